#pragma once
// What a ListGrid's drawing shares: rectangles in surface pixels, the text-drawing flags of
// column alignments and formats, the layout metrics of the last measuring, and the state
// of the retained drawing surface (the painter open on it, its font and text colour).
#include <QFont>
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
};

// The drawing state kept between repaints.
struct EstadoPintura {
    EstadoPintura();
    ~EstadoPintura();
    EstadoPintura(const EstadoPintura&) = delete;
    EstadoPintura& operator=(const EstadoPintura&) = delete;

    GridMetrics metricas;
    std::unique_ptr<QPainter> pintor;  // open on the surface while something is drawn on it
    QFont fuente;                      // the surface font
    const FuenteLista* lista = nullptr;  // the surface font ready for drawing (from `fuentes`)
    std::vector<std::unique_ptr<FuenteLista>> fuentes;  // every font used so far
    int tinta = 0;                     // the surface text colour (RGB)
    // The platform's style draws the themed parts (header items, check boxes, cell buttons);
    // when false they take their drawn look.
    bool IsXPOrLater = true;
    QString ThemeSchemeName;
};
