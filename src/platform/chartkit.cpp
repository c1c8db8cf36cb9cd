#include "platform/chartkit.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFont>
#include <QGraphicsSimpleTextItem>
#include <QHash>
#include <QSet>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLocale>
#include <QPen>
#include <QPieSeries>
#include <QPieSlice>
#include <QPixmap>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <numeric>

namespace {

QColor color_de(qint64 argb) {
    if (argb == ChartKit::kSinColor) return Qt::transparent;
    return QColor::fromRgba(static_cast<QRgb>(static_cast<quint32>(argb)));
}

Qt::Alignment lado(int posicion) {
    switch (posicion) {
    case ChartKit::kIzquierda:
    case ChartKit::kIzquierdaCategorias: return Qt::AlignLeft;
    case ChartKit::kDerecha: return Qt::AlignRight;
    case ChartKit::kArriba: return Qt::AlignTop;
    default: return Qt::AlignBottom;
    }
}

// A text cut to the longest the kit shows, never between the two halves of a letter.
QString recortado(const QString& texto) {
    if (texto.size() <= ChartKit::kLetrasMaximas) return texto;
    qsizetype corte = ChartKit::kLetrasMaximas;
    if (texto.at(corte - 1).isHighSurrogate()) --corte;
    return texto.left(corte) + QStringLiteral("...");
}

// A text (already cut) as Qt Charts' rich text shows it as written: the signs that start markup
// or an entity escaped ("&", "<", and ">", which Qt Charts takes for a tag's end when it cuts a
// text to fit), and spaces, tabs and line breaks kept as they are, not run together. Rich text
// breaks a line at a line feed only and drops a carriage return, so a CR LF pair or a CR alone
// (the line end of older files) is written as one line feed. A double quote needs no escape
// outside a tag, and each letter more is paid for squared.
QString en_html(const QString& texto) {
    QString html = QStringLiteral("<span style=\"white-space:pre\">");
    html.reserve(html.size() + texto.size() + texto.size() / 4 + 8);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('\r')) {
            if (i + 1 == texto.size() || texto.at(i + 1) != QLatin1Char('\n')) html += QLatin1Char('\n');
        } else if (c == QLatin1Char('&')) html += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<')) html += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>')) html += QStringLiteral("&gt;");
        else html += c;
    }
    return html + QStringLiteral("</span>");
}

// Every text from the kit's callers reaches Qt Charts through here.
QString mostrado(const QString& texto) { return en_html(recortado(texto)); }

// The kit's line-style codes: 2 a solid line, 6 a dotted one; any other code solid.
Qt::PenStyle trazo(int estilo) { return estilo == 6 ? Qt::DotLine : Qt::SolidLine; }

// The footer, kept at the bottom right of the chart whatever its size.
class Pie : public QGraphicsSimpleTextItem {
public:
    Pie(const QString& texto, const QFont& fuente, QChart* grafico) : QGraphicsSimpleTextItem(texto, grafico), grafico_(grafico) {
        setFont(fuente);
        ubicar();
        QObject::connect(grafico, &QChart::geometryChanged, grafico, [this] { ubicar(); });
    }
    void ubicar() {
        const QRectF r = boundingRect();
        setPos(grafico_->size().width() - r.width() - 8, grafico_->size().height() - r.height() - 4);
    }

private:
    QChart* grafico_;
};

}  // namespace

ChartKit::ChartKit(QWidget* parent) : QWidget(parent) {
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    vista_ = new QChartView(this);
    vista_->setObjectName(QStringLiteral("ChartKit_vista"));
    vista_->setRenderHint(QPainter::Antialiasing);
    disposicion->addWidget(vista_);
    ShowEmptyChart();
}

ChartKit::~ChartKit() = default;

void ChartKit::StartChart() {
    fondo_ = kSinColor;
    marco_ = 0;
    imagen_.clear();
    fuente_.clear();
    hayArea_ = false;
    area_ = QMargins();
    pie_.clear();
    titulo_.reset();
    leyenda_.reset();
    torta_.reset();
    rejilla_.reset();
    ejeValores_.reset();
    ejeCategorias_.reset();
    barras_.reset();
    datos_.clear();
}

void ChartKit::AddPlotArea() {
    hayArea_ = true;
    area_ = QMargins();
}

void ChartKit::SetPlotArea(int izquierda, int arriba, int ancho, int alto) {
    // A positive width or height is the kit's own size; only the free margins count here.
    area_ = QMargins(qMax(0, izquierda), qMax(0, arriba), ancho < 0 ? -ancho : 0, alto < 0 ? -alto : 0);
}

void ChartKit::AddTitle(const QString& texto, quint32 color, int tamanio, bool negrita) {
    titulo_ = Titulo{texto, color, tamanio, negrita};
}

void ChartKit::PaintChart(bool pintar) {
    if (!pintar) return;
    auto* grafico = new QChart();
    grafico->setBackgroundBrush(color_de(fondo_));
    grafico->setBackgroundRoundness(0);
    grafico->setBackgroundPen(marco_ != 0 ? QPen(Qt::darkGray) : QPen(Qt::NoPen));
    grafico->legend()->hide();
    // Value labels and scales in the same decimal form as the values arrived.
    grafico->setLocalizeNumbers(true);
    grafico->setLocale(separador_ == QLatin1Char(',') ? QLocale(QLocale::Spanish, QLocale::Argentina) : QLocale::c());
    if (hayArea_) grafico->setMargins(area_ + QMargins(0, 0, 0, 14));
    QFont base(fuente_.isEmpty() ? font().family() : fuente_);
    if (titulo_) {
        QFont f = base;
        f.setPointSize(titulo_->tamanio);
        f.setBold(titulo_->negrita);
        grafico->setTitleFont(f);
        grafico->setTitleBrush(color_de(titulo_->color));
        grafico->setTitle(mostrado(titulo_->texto));
    }
    if (torta_) pintar_torta(*grafico);
    if (barras_) pintar_barras(*grafico);
    if (hayArea_ && !pie_.isEmpty()) {
        QFont f = base;
        f.setPointSize(8);
        new Pie(pie_, f, grafico);
    }
    poner(grafico, false);
}

QList<qsizetype> ChartKit::porciones_mostradas(const QList<double>& valores) {
    QList<qsizetype> indices(valores.size());
    std::iota(indices.begin(), indices.end(), qsizetype(0));
    if (valores.size() <= kPorcionesMaximas) return indices;
    // The largest ones, an equal value going to the one that comes first; found in one pass
    // over the values, then kept in the order they came.
    const auto mayor = [&valores](qsizetype a, qsizetype b) { return valores.at(a) > valores.at(b) || (valores.at(a) == valores.at(b) && a < b); };
    const auto corte = indices.begin() + (kPorcionesMaximas - 1);
    std::nth_element(indices.begin(), corte, indices.end(), mayor);
    indices.erase(corte, indices.end());
    std::sort(indices.begin(), indices.end());
    return indices;
}

void ChartKit::pintar_torta(QChart& grafico) {
    auto* serie = new QPieSeries(&grafico);
    DatosGrafico porciones = datos_;
    // A pie of more slices than it can show, each with its legend entry, keeps the largest and
    // gathers the rest into one slice that says how many it holds.
    if (porciones.size() > kPorcionesMaximas) {
        QList<double> valores;
        valores.reserve(datos_.size());
        for (const DatoGrafico& d : datos_) valores << d.valor;
        const QList<qsizetype> mostradas = porciones_mostradas(valores);
        QList<bool> mostrada(valores.size(), false);
        for (qsizetype i : mostradas) mostrada[i] = true;
        double resto = 0;
        for (qsizetype i = 0; i < valores.size(); ++i)
            if (!mostrada.at(i)) resto += valores.at(i);
        porciones.clear();
        for (qsizetype i : mostradas) porciones << datos_.at(i);
        porciones << DatoGrafico{QStringLiteral("Otros (%1)").arg(valores.size() - mostradas.size()), resto, QString()};
    }
    for (const DatoGrafico& d : porciones) {
        QPieSlice* porcion = serie->append(mostrado(d.etiqueta), d.valor);
        if (torta_->etiquetas != 0) {
            porcion->setLabel(en_html(texto_valor(d)));
            porcion->setLabelVisible(true);
        }
    }
    grafico.addSeries(serie);
    if (leyenda_) {
        QLegend* leyenda = grafico.legend();
        leyenda->show();
        leyenda->setAlignment(lado(leyenda_->posicion));
        leyenda->setBackgroundVisible(leyenda_->fondo != kSinColor);
        leyenda->setBrush(color_de(leyenda_->fondo));
        QFont f(fuente_.isEmpty() ? font().family() : fuente_);
        f.setPointSize(leyenda_->tamanio);
        f.setBold(leyenda_->negrita);
        leyenda->setFont(f);
        leyenda->setLabelColor(color_de(leyenda_->color));
        // The legend names the slices by their labels, not by the value labels drawn on them.
        const QList<QLegendMarker*> marcas = leyenda->markers(serie);
        // (An empty text would give the marker its slice's label back: a blank stands for it.)
        for (int i = 0; i < marcas.size() && i < porciones.size(); ++i) {
            const QString& texto = porciones.at(i).etiqueta;
            marcas.at(i)->setLabel(texto.isEmpty() ? QStringLiteral(" ") : mostrado(texto));
        }
    }
}

QStringList ChartKit::distinguir(QStringList etiquetas) {
    // The n-th repetition of a text gets n written in binary with two invisible marks: a few
    // marks each, never a mark per earlier repetition. A text that arrived with such marks of
    // its own is skipped over like any other text already taken.
    static const QChar kCero(0x200B), kUno(0x2060);  // zero-width space, word joiner
    QSet<QString> tomadas;
    tomadas.reserve(etiquetas.size());
    QHash<QString, qsizetype> repeticiones;
    for (QString& etiqueta : etiquetas) {
        if (!tomadas.contains(etiqueta)) {
            tomadas << etiqueta;
            continue;
        }
        qsizetype& n = repeticiones[etiqueta];
        QString propia;
        do {
            ++n;
            QString marcas;
            for (qsizetype k = n; k > 0; k >>= 1) marcas.prepend(k & 1 ? kUno : kCero);
            propia = etiqueta + marcas;
        } while (tomadas.contains(propia));
        tomadas << propia;
        etiqueta = propia;
    }
    return etiquetas;
}

void ChartKit::pintar_barras(QChart& grafico) {
    QList<double> valores;
    valores.reserve(datos_.size());
    for (const DatoGrafico& d : datos_) valores << d.valor;
    auto* conjunto = new QBarSet(QString());
    conjunto->append(valores);
    QColor propio = barras_->color == kSinColor ? QColor(0x4F, 0x81, 0xBD) : color_de(barras_->color);
    if (barras_->translucida) propio.setAlpha(200);
    conjunto->setColor(propio);
    conjunto->setBorderColor(propio.darker(130));
    if (!barras_->colores.isEmpty()) {
        // Per-bar colours: the first bar's colour for the set, the other one for the bars
        // that carry it. The outline is the set's own, one colour for every bar: it would
        // draw each bar in the first one's colour, a short bar wholly, so there is none.
        const QColor primero = color_de(barras_->colores.first());
        conjunto->setColor(primero);
        conjunto->setPen(Qt::NoPen);
        for (int i = 0; i < barras_->colores.size() && i < valores.size(); ++i) {
            const QColor c = color_de(barras_->colores.at(i));
            if (c == primero) continue;
            conjunto->setSelectedColor(c);
            conjunto->selectBar(i);
        }
    }
    QAbstractBarSeries* serie = barras_->acostada ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries(&grafico))
                                                  : static_cast<QAbstractBarSeries*>(new QBarSeries(&grafico));
    serie->append(conjunto);
    // Qt's own value labels give six significant digits: the kit draws its own.
    serie->setLabelsVisible(false);
    grafico.addSeries(serie);

    QFont f(fuente_.isEmpty() ? font().family() : fuente_);
    if (rejilla_) grafico.setPlotAreaBackgroundVisible(rejilla_->fondo != kSinColor);
    if (rejilla_ && rejilla_->fondo != kSinColor) grafico.setPlotAreaBackgroundBrush(color_de(rejilla_->fondo));

    if (ejeCategorias_) {
        auto* eje = new QBarCategoryAxis(&grafico);
        eje->setObjectName(QStringLiteral("eje_categorias"));
        // The axis keeps one category per distinct text: a repeated label (or two long ones
        // cut alike) is told apart by invisible marks so that every bar keeps its own.
        QStringList etiquetas;
        etiquetas.reserve(datos_.size());
        for (const DatoGrafico& d : datos_) etiquetas << recortado(d.etiqueta);
        QStringList categorias;
        categorias.reserve(etiquetas.size());
        for (const QString& e : distinguir(etiquetas)) categorias << en_html(e);
        eje->append(categorias);
        f.setPointSize(ejeCategorias_->tamanio);
        eje->setLabelsFont(f);
        if (ejeCategorias_->color) eje->setLabelsColor(color_de(*ejeCategorias_->color));
        eje->setLinePen(QPen(color_de(ejeCategorias_->color_linea), 1, trazo(ejeCategorias_->estilo_linea)));
        eje->setGridLineVisible(rejilla_.has_value());
        eje->setTitleText(mostrado(ejeCategorias_->titulo));
        grafico.addAxis(eje, lado(ejeCategorias_->posicion));
        serie->attachAxis(eje);
    }
    // The value scale: shown when the chart has a value axis, kept hidden otherwise so the
    // bars still start at zero.
    auto* escala = new QValueAxis(&grafico);
    escala->setObjectName(QStringLiteral("eje_valores"));
    double maximo = 0, minimo = 0;
    for (double v : valores) {
        maximo = qMax(maximo, v);
        minimo = qMin(minimo, v);
    }
    escala->setRange(minimo, maximo > minimo ? maximo * 1.1 : minimo + 1);
    if (ejeValores_) {
        f.setPointSize(ejeValores_->tamanio);
        escala->setLabelsFont(f);
        escala->setLabelsColor(color_de(ejeValores_->color));
        escala->setLinePen(QPen(color_de(ejeValores_->color_linea), 1, trazo(ejeValores_->estilo_linea)));
        escala->setLabelFormat(QStringLiteral("%.") + QString::number(ejeValores_->decimales) + QStringLiteral("f") +
                               ejeValores_->unidad);
        escala->setTitleText(mostrado(ejeValores_->titulo));
        escala->setGridLineVisible(rejilla_.has_value());
        escala->applyNiceNumbers();
    } else {
        escala->setVisible(false);
    }
    const Qt::Alignment ladoEscala = barras_->acostada ? Qt::AlignBottom : lado(ejeValores_ ? ejeValores_->posicion : kIzquierda);
    grafico.addAxis(escala, ladoEscala);
    serie->attachAxis(escala);
    if (barras_->etiquetas) etiquetar_barras(grafico, *serie, conjunto->labelFont());
}

// Each bar's value just beyond its end (above a standing bar, to the right of a laid one; the
// other side for a value below zero), placed again whenever the plot area moves.
void ChartKit::etiquetar_barras(QChart& grafico, QAbstractBarSeries& serie, const QFont& fuente) {
    QList<QGraphicsSimpleTextItem*> etiquetas;
    QList<double> valores;
    for (const DatoGrafico& d : datos_) {
        valores << d.valor;
        // Plain text: a simple text item reads no markup.
        auto* etiqueta = new QGraphicsSimpleTextItem(texto_valor(d), &grafico);
        etiqueta->setFont(fuente);
        etiqueta->setBrush(Qt::black);
        etiqueta->setZValue(1000);  // over the bars
        etiquetas << etiqueta;
    }
    const bool acostada = barras_->acostada;
    auto ubicar = [&grafico, &serie, etiquetas, valores, acostada] {
        constexpr qreal kSeparacion = 3;
        const QRectF area = grafico.rect();
        for (int i = 0; i < etiquetas.size(); ++i) {
            const double v = valores.at(i);
            const QPointF punta = grafico.mapToPosition(acostada ? QPointF(v, i) : QPointF(i, v), &serie);
            const QRectF caja = etiquetas.at(i)->boundingRect();
            // A figure wider than the room left beyond its bar goes over the bar's end instead
            // of past the chart's edge, where it would be cut.
            etiquetas.at(i)->setPos(
                acostada ? QPointF(v < 0 ? qMax(punta.x() - caja.width() - kSeparacion, area.left())
                                         : qMin(punta.x() + kSeparacion, area.right() - caja.width()),
                                   punta.y() - caja.height() / 2)
                         : QPointF(punta.x() - caja.width() / 2, v < 0 ? qMin(punta.y() + kSeparacion, area.bottom() - caja.height())
                                                                       : qMax(punta.y() - caja.height() - kSeparacion, area.top())));
        }
    };
    ubicar();
    QObject::connect(&grafico, &QChart::plotAreaChanged, &grafico, ubicar);
}

QString ChartKit::texto_valor(const DatoGrafico& dato) const {
    if (formato_) return formato_(dato.valor);
    if (!dato.texto.isEmpty()) return recortado(dato.texto);
    QString texto = QString::number(dato.valor, 'g', 15);
    std::replace(texto.begin(), texto.end(), QChar(QLatin1Char('.')), separador_);
    return texto;
}

void ChartKit::ShowEmptyChart() {
    auto* grafico = new QChart();
    grafico->legend()->hide();
    grafico->setBackgroundBrush(color_de(fondo_));
    grafico->setBackgroundRoundness(0);
    poner(grafico, true);
}

void ChartKit::poner(QChart* grafico, bool vacio) {
    QChart* anterior = vista_->chart();
    vista_->setChart(grafico);
    delete anterior;
    vacio_ = vacio;
}

QChart* ChartKit::grafico() const { return vista_->chart(); }

bool ChartKit::SaveChartAsPng(const QString& ruta) {
    if (ruta.isEmpty()) return false;
    const QPixmap imagen = vista_->grab();
    return imagen.save(ruta, "PNG");
}

#include "moc_chartkit.cpp"
