#pragma once
// What a ListGrid's drawing shares: rectangles in surface pixels, the text-drawing flags of
// column alignments and formats, the layout metrics of the last measuring, and the state
// of the retained drawing surface (the painter open on it, its font and text colour).
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class QPainter;
class QRect;

namespace ListGridCodigos {

// Text-drawing flags (column and cell alignments, caption alignment, header formats).
inline constexpr int kDtCenter = 0x1;
inline constexpr int kDtRight = 0x2;
inline constexpr int kDtVCenter = 0x4;
inline constexpr int kDtBottom = 0x8;
inline constexpr int kDtWordBreak = 0x10;
inline constexpr int kDtSingleLine = 0x20;
inline constexpr int kDtCalcRect = 0x400;
inline constexpr int kDtNoPrefix = 0x800;
inline constexpr int kDtEndEllipsis = 0x8000;
inline constexpr int kDtWordEllipsis = 0x40000;

// Where a header face is drawn (DrawHeaderFace).
inline constexpr int kCaraEncabezado = 0;
inline constexpr int kCaraTitulo = 1;
inline constexpr int kCaraTotales = 2;

}  // namespace ListGridCodigos

// A rectangle of the surface: right and bottom are exclusive.
struct Rectangulo {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int ancho() const { return right - left; }
    int alto() const { return bottom - top; }
    QRect q() const;
    bool operator==(const Rectangulo&) const = default;
};

// Layout metrics, recomputed by UpdateMetrics.
struct GridMetrics {
    int TextFormatFlags = ListGridCodigos::kDtWordEllipsis;
    int CheckBoxSize = 16;
    bool HasImageList = false;
    int ImageHeight = 0;
    int ImageWidth = 0;
    int RowImageLeft = 3;
    int RowTextLeft = 3;
    int HeaderAreaHeight = 0;
    int HeaderTextHeight = 0;
    int CaptionHeight = 0;
};

// A font ready for drawing texts: its raw form (glyphs and advances without shaping, as
// the grid's one-line cell texts need) and its line metrics.
struct FuenteLista {
    QFont fuente;
    QRawFont cruda;
    int ascenso = 0;
    int altoLinea = 0;
    std::array<quint32, 256> glifos{};  // glyph and advance of each Latin-1 character
    std::array<qreal, 256> avances{};
    // A glyph run in this font (raw font, underline, strike-out set), given each line's glyphs
    // as it is drawn.
    mutable QGlyphRun corrida;
};

// What the header band (caption bar and column headers) of a repaint is drawn from: the
// grid's own properties, and of its window what reaches the style's drawing. Two repaints
// with equal keys draw the same band.
struct ColumnaEncabezado {
    int indice = 0;
    int ancho = 0;
    int alineacion = 0;
    int orden = 0;
    QString titulo;
    bool operator==(const ColumnaEncabezado&) const = default;
};
struct ClaveEncabezado {
    int ancho = -1;  // surface width
    int alto = 0;    // the band: HeaderAreaHeight
    int alturaTitulo = 0;
    int fondo = 0;   // BackColorBkg as RGB, under what the faces leave uncovered
    int formatoTexto = 0;
    QString titulo;
    int alineacionTitulo = 0;
    int derechaTitulo = 0;
    QFont fuente;
    int tinta = 0;
    int tema = 0;
    int colorDesde = 0;
    int colorHasta = 0;
    bool estilosDelSistema = true;
    const void* estilo = nullptr;
    qint64 paleta = 0;
    qint64 paletaAplicacion = 0;
    int entorno = 0;  // EstadoPintura::entorno
    bool habilitada = true;
    bool activa = true;
    int anchoNumeros = 0;
    bool numeros = false;
    bool cabeceras = true;
    int lineas = 0;
    int clave1 = -1;
    int clave2 = -1;
    bool interactiva = false;
    int origen = -1;
    int raton = -1;
    std::vector<ColumnaEncabezado> columnas;
    bool operator==(const ClaveEncabezado&) const = default;
};

// The drawing state kept between repaints.
struct EstadoPintura {
    EstadoPintura();
    ~EstadoPintura();
    EstadoPintura(const EstadoPintura&) = delete;
    EstadoPintura& operator=(const EstadoPintura&) = delete;

    GridMetrics metricas;
    std::unique_ptr<QPainter> pintor;  // open on the surface while something is drawn on it
    // While a repaint draws straight in the window: its painter, which every drawing step
    // then takes instead of the surface's.
    QPainter* directo = nullptr;
    // The window shows rows the surface does not hold (they were drawn straight in it): the
    // surface is drawn again whole before anything else is drawn on it or copied from it.
    bool superficieVieja = false;
    QFont fuente;                      // the surface font
    const FuenteLista* lista = nullptr;  // the surface font ready for drawing (from `fuentes`)
    std::vector<std::unique_ptr<FuenteLista>> fuentes;  // every font used so far
    int tinta = 0;                     // the surface text colour (RGB)
    // The platform's style draws the themed parts (header items, check boxes, cell buttons);
    // when false they take their drawn look.
    bool IsXPOrLater = true;
    QString ThemeSchemeName;

    bool repintando = false;  // a full repaint is drawing
    // From this y down the surface holds nothing but `fondoLimpio` (RGB), as the last full
    // repaint left it; kSinLimpiar when unknown (drawing outside a repaint may land anywhere).
    static constexpr int kSinLimpiar = 1 << 30;
    int limpioDesde = kSinLimpiar;
    int fondoLimpio = 0;
    // The top of the surface as the header phase of the last full repaint left it (before
    // the rows), and what it was drawn from.
    QImage encabezado;
    ClaveEncabezado claveEncabezado;
    // Changes of the window's style, palette, fonts or direction seen so far.
    int entorno = 0;
};
