#pragma once
// ChartKit: the chart control of the reports, over Qt Charts. A chart is described part by
// part after StartChart (control settings, one plot area with its footer, a title, and by
// kind a legend with a pie series, or a background grid, axes and one bar series) and is
// drawn by PaintChart; ShowEmptyChart shows no chart. The data arrive as label and value
// pairs (SetData), one per bar or slice: the labels name the pie's legend entries or the
// bars' categories. Value labels (on bars and pie slices) show each value in the form set by
// SetValueFormat, or its text as it arrived when none is set. Colours are 0xAARRGGBB; a
// background of -2 means none (transparent).
//
// Every text is shown as written: Qt Charts lays its titles, axis labels, legend entries and
// slice labels out as rich text, so the kit hands it each text with its markup signs escaped
// and its spaces, tabs and line breaks kept. A text longer than kLetrasMaximas letters, more
// than any chart can show, is cut there and ends in "..." as Qt Charts ends one that does not
// fit: Qt Charts works out what fits in time that grows with the square of a text's length.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/dato_grafico.h"

class QAbstractBarSeries;
class QChart;
class QChartView;

class ChartKit : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kSinColor = -2;

    // Axis and legend position codes of the kit.
    enum Posicion { kIzquierda = 1, kDerecha = 2, kArriba = 3, kIzquierdaCategorias = 5, kAbajo = 8 };

    struct Leyenda {
        int posicion = kDerecha;
        qint64 fondo = kSinColor;
        int estilo = 1;
        quint32 color = 0xFF000000;
        int tamanio = 8;
        bool negrita = false;
    };
    struct Torta {
        int estilo = 52;
        int disposicion = 1;
        int separacion = -2;
        bool translucida = false;
        int etiquetas = 7;  // value labels shown
        int trama = 0;
    };
    struct Rejilla {
        qint64 fondo = kSinColor;
        int degradado = 0;
        quint32 segundo_color = 0;
    };
    struct EjeValores {
        int posicion = kIzquierda;
        int tamanio = 8;
        quint32 color = 0xFF000000;
        quint32 color_linea = 0xFF000000;
        int estilo_linea = 2;
        int decimales = 0;
        QString unidad;
        QString titulo;
    };
    struct EjeCategorias {
        int posicion = kAbajo;
        int marcas = 0;
        int tamanio = 8;
        std::optional<quint32> color;  // the kit's default when not set
        int alineacion = 0;
        quint32 color_linea = 0xFF000000;
        int estilo_linea = 6;
        QString titulo;
    };
    struct Barras {
        int tipo = 1;
        int estilo = 3;
        bool translucida = true;
        qint64 color = kSinColor;   // one colour for every bar; -2: the kit's own
        bool acostada = false;      // bars laid across from a left category axis
        bool etiquetas = true;      // each bar labelled with its value
        int puntos_por_columna = 1;
        int trama = 0;
        QList<quint32> colores;     // one per bar, overriding `color` (two colours at most)
    };

    explicit ChartKit(QWidget* parent = nullptr);
    ~ChartKit() override;

    // The decimal separator of the values the kit writes itself ("," by default).
    void SetDecimalSeparator(QChar separador) { separador_ = separador; }
    // The text of a value label.
    void SetValueFormat(std::function<QString(double)> formato) { formato_ = std::move(formato); }

    // Removes everything built before.
    void StartChart();
    // Control settings.
    void SetBackColor(qint64 argb) { fondo_ = argb; }
    void SetFrameStyle(int estilo) { marco_ = estilo; }
    void SetBackImage(const QString& ruta) { imagen_ = ruta; }
    void SetFontName(const QString& nombre) { fuente_ = nombre; }
    // The plot area: left, top, width, height in pixels (a negative width or height leaves
    // that many pixels free to the right or bottom edge) and its footer.
    void AddPlotArea();
    void SetPlotArea(int izquierda, int arriba, int ancho, int alto);
    void SetFooter(const QString& texto) { pie_ = texto; }
    void AddTitle(const QString& texto, quint32 color, int tamanio, bool negrita);
    void AddLegend(const Leyenda& leyenda) { leyenda_ = leyenda; }
    void AddPieSeries(const Torta& torta) { torta_ = torta; }
    void AddGridBackground(const Rejilla& rejilla) { rejilla_ = rejilla; }
    void AddDataAxis(const EjeValores& eje) { ejeValores_ = eje; }
    void AddLabelAxis(const EjeCategorias& eje) { ejeCategorias_ = eje; }
    void AddBarSeries(const Barras& barras) { barras_ = barras; }
    // The bars or slices, in order.
    void SetData(DatosGrafico datos) { datos_ = std::move(datos); }

    // Draws what was built. Nothing happens with `pintar` false.
    void PaintChart(bool pintar);
    // The control shows no chart.
    void ShowEmptyChart();
    // Writes the chart as shown as a PNG picture at `ruta`, exactly as named. False when the
    // file could not be written.
    bool SaveChartAsPng(const QString& ruta);

    // What is shown, for its readers: the chart (never null), whether it is empty, its footer.
    QChart* grafico() const;
    bool vacio() const { return vacio_; }
    QString pie() const { return pie_; }
    // The longest text the kit shows whole.
    static constexpr qsizetype kLetrasMaximas = 300;

    // A pie shows this many slices at most, each with its legend entry: of more values it
    // shows the largest but one in the order they came, and one slice "Otros (n)" last with
    // the sum of the n others.
    static constexpr qsizetype kPorcionesMaximas = 20;
    // The indexes of the values a pie shows on their own slices, in order.
    static QList<qsizetype> porciones_mostradas(const QList<double>& valores);
    // The category labels told apart: a repeated text followed by invisible marks, a few for
    // each, so that every bar keeps its own category (the axis keeps one per distinct text).
    static QStringList distinguir(QStringList etiquetas);

private:
    void pintar_torta(QChart& grafico);
    void pintar_barras(QChart& grafico);
    void etiquetar_barras(QChart& grafico, QAbstractBarSeries& serie, const QFont& fuente);
    QString texto_valor(const DatoGrafico& dato) const;
    void poner(QChart* grafico, bool vacio);

    QChartView* vista_ = nullptr;
    QChar separador_ = QLatin1Char(',');
    std::function<QString(double)> formato_;
    bool vacio_ = true;
    bool hayArea_ = false;
    qint64 fondo_ = kSinColor;
    int marco_ = 0;
    QString imagen_;
    QString fuente_;
    QMargins area_;
    QString pie_;
    struct Titulo {
        QString texto;
        quint32 color = 0xFF000000;
        int tamanio = 12;
        bool negrita = true;
    };
    std::optional<Titulo> titulo_;
    std::optional<Leyenda> leyenda_;
    std::optional<Torta> torta_;
    std::optional<Rejilla> rejilla_;
    std::optional<EjeValores> ejeValores_;
    std::optional<EjeCategorias> ejeCategorias_;
    std::optional<Barras> barras_;
    DatosGrafico datos_;
};
