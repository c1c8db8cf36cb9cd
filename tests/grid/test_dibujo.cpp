// Colour arithmetic, cell and item rectangles, text fitting, automatic row heights and the
// column display formats.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QFontMetricsF>

#include "grid/listgrid_formato.h"
#include "support/grilla_prueba.h"
#include "support/paleta_fija.h"

using namespace ListGridCodigos;

namespace {

// Checks the numbers behind the grid's drawing by calling ListGrid helpers directly and comparing
// what they return; no painted pixels are read. This derived class re-exports the helpers and
// writes column and row sizes straight into the grid's tables, so that a rectangle can be worked
// out by hand from known pixels. The colour helpers are static and run without a grid, under a
// fixed palette. Where a result depends on the font, the expected value is measured at run time
// with the grid's own font. The format table goes round the grid and calls
// ListGridFormato::formatear.
class GrillaDibujo : public GrillaPrueba {
public:
    using ListGrid::AdjustColor;
    using ListGrid::AutoRowHeight;
    using ListGrid::BlendColor;
    using ListGrid::FitCellText;
    using ListGrid::TextoConPuntos;
    using ListGrid::GetCellRect;
    using ListGrid::GetItemRect;
    using ListGrid::ShiftColor;
    using ListGrid::ToSignedShort;
    using ListGrid::TranslateColor;
    using ListGrid::UpdateMetrics;
    const GridMetrics& metricas() const { return m_Pintura.metricas; }
    // Writes the pixel width into the column's entry itself, so a test works with exactly this
    // number. The column must already exist, so llenar comes first; a negative index would turn
    // into a huge unsigned one in the cast.
    void poner_ancho_px(int col, int px) { m_ColumnTable[static_cast<std::size_t>(col)].WidthPx = px; }
    void poner_izquierda(int col, int px) { m_ColumnTable[static_cast<std::size_t>(col)].LeftPx = px; }
    void poner_alto(int fila, int alto) { FilaEn(fila).Height = alto; }
    int alto(int fila) const { return FilaEn(fila).Height; }
    // Whole pixels, good enough to choose a column width. ancho_exacto keeps the fractions, which
    // the dots test needs because its tolerance is a single pixel.
    int ancho_texto(const QString& t) const { return QFontMetrics(m_Pintura.fuente).horizontalAdvance(t); }
    qreal ancho_exacto(const QString& t) const { return QFontMetricsF(m_Pintura.fuente).horizontalAdvance(t); }
};

struct CasoColor {
    const char* nombre;
    // A plain function pointer, so the lambdas in the table can't capture anything. The call is
    // put off until the loop runs, when the palette object already exists.
    int (*calcular)();
    int esperado;
};

}  // namespace

TEST(Colores, AritmeticaComoTabla) {
    // Has to outlive the loop: the cases with 0x800000xx colours expect fixed values for the
    // system colours, whatever the desktop uses.
    PaletaFija paleta;
    // Colours hold red in the low byte and blue in the high one. The weight belongs to the first
    // colour, out of 255: red 255 * 128 / 255 = 0x80 and blue 255 * 127 / 255 = 0x7F give
    // 0x7F0080. Shifts work on each channel separately and stop at 0 and 255: 0x00FF10 plus 20
    // gives 0x14, 0xFF and 0x24. TranslateColor returns -1 when there is no colour, and BlendColor
    // takes that -1 as white.
    const CasoColor casos[] = {
        {"blend rojo azul 128", [] { return GrillaDibujo::BlendColor(0x0000FF, 0xFF0000, 128); }, 0x7F0080},
        {"blend peso 255 da a", [] { return GrillaDibujo::BlendColor(0x123456, 0xABCDEF, 255); }, 0x123456},
        {"blend peso 0 da b", [] { return GrillaDibujo::BlendColor(0x123456, 0xABCDEF, 0); }, 0xABCDEF},
        {"blend con -1 es blanco", [] { return GrillaDibujo::BlendColor(-1, 0x000000, 128); }, 0x808080},
        {"shift tope 255", [] { return GrillaDibujo::ShiftColor(0xC0C0C0, 100); }, 0xFFFFFF},
        {"shift piso 0", [] { return GrillaDibujo::ShiftColor(0x101010, -40); }, 0x000000},
        {"shift 0 sin cambio", [] { return GrillaDibujo::ShiftColor(0x102030, 0); }, 0x102030},
        {"shift por canal", [] { return GrillaDibujo::ShiftColor(0x00FF10, 20); }, 0x14FF24},
        {"adjust cara de boton -50", [] { return GrillaDibujo::AdjustColor(ole(0x8000000F), -50); }, 0xA6B7BA},
        {"adjust +25 tope", [] { return GrillaDibujo::AdjustColor(0x928282, 25); }, 0xAB9B9B},
        {"translate rgb", [] { return GrillaDibujo::TranslateColor(0x123456); }, 0x123456},
        {"translate ventana", [] { return GrillaDibujo::TranslateColor(ole(0x80000005)); }, 0xFFFFFF},
        {"translate resaltado", [] { return GrillaDibujo::TranslateColor(ole(0x8000000D)); }, 0xC56A31},
        {"translate cara de boton", [] { return GrillaDibujo::TranslateColor(ole(0x8000000F)); }, 0xD8E9EC},
        {"translate espacio de trabajo", [] { return GrillaDibujo::TranslateColor(ole(0x8000000C)); }, 0xABABAB},
        {"translate indice sin color", [] { return GrillaDibujo::TranslateColor(ole(0x80000019)); }, -1},
        {"translate indice fuera", [] { return GrillaDibujo::TranslateColor(ole(0x80000040)); }, -1},
        {"translate byte alto invalido", [] { return GrillaDibujo::TranslateColor(0x05123456); }, -1},
        {"signed short alto", [] { return GrillaDibujo::ToSignedShort(0xFF00); }, -256},
        {"signed short bajo", [] { return GrillaDibujo::ToSignedShort(0x7F00); }, 0x7F00},
    };
    for (const CasoColor& c : casos) EXPECT_EQ(c.calcular(), c.esperado) << c.nombre;
}

TEST(Geometria, RectanguloDeCasillaEImagen) {
    GrillaDibujo g;
    g.llenar({kTipoCasilla}, {QStringLiteral("1")});
    // An 80 by 20 cell at the left edge; the rectangles expected below are worked out from these
    // sizes.
    g.poner_ancho_px(0, 80);
    g.poner_izquierda(0, 0);
    g.poner_alto(0, 20);
    g.UpdateMetrics();
    // Fatal, because the expected rectangles have this box size built into them.
    ASSERT_EQ(g.metricas().CheckBoxSize, 16);
    Rectangulo r;
    g.SetColAlignment(0, 5);
    // Alignment 5 centres the box both ways: left (80 - 16) / 2 = 32 and top (20 - 16) / 2 = 2,
    // hence right 48 and bottom 18.
    g.GetItemRect(0, 0, 0, r, 1);
    EXPECT_EQ(r, (Rectangulo{32, 2, 48, 18}));
    g.SetColAlignment(0, 36);  // not a placement: the box goes to the origin
    g.GetItemRect(0, 0, 0, r, 1);
    EXPECT_EQ(r, (Rectangulo{0, 0, 16, 16}));
    g.SetColAlignment(0, 10);  // right and bottom
    // With 0 as the last argument the rectangle is as large as the cell. Its right edge is 80 - 1
    // = 79 and its bottom 20 - 2 = 18, which pushes left and top out to -1 and -2.
    g.GetItemRect(0, 0, 0, r, 0);
    EXPECT_EQ(r, (Rectangulo{-1, -2, 79, 18}));
}

TEST(Geometria, CeldaConCasillaDeFilaEmpiezaTrasLaCasilla) {
    GrillaDibujo g;
    g.llenar({kTipoTexto, kTipoTexto}, {QStringLiteral("a\tb")});
    g.SetRowCheckBoxes(true);
    g.UpdateMetrics();
    Rectangulo r;
    g.GetCellRect(0, r);
    // The row's check box takes its room from inside the first column: the left edge moves in, the
    // right edge stays, and the second column starts where it would without boxes.
    EXPECT_EQ(r.left, g.metricas().CheckBoxSize + 2);
    EXPECT_EQ(r.right, g.ColumnTabla()[0].WidthPx);
    g.GetCellRect(1, r);
    EXPECT_EQ(r.left, g.ColumnTabla()[0].WidthPx);
}

TEST(TextoAjustado, CortesYPuntos) {
    GrillaDibujo g;
    // Just wide enough for the first two words, so the third has to wrap, whatever the font.
    const int ancho = g.ancho_texto(QStringLiteral("abc def")) + 1;
    EXPECT_EQ(g.FitCellText(QStringLiteral("abc def ghi"), ancho, -1), QStringLiteral("abc def\r\nghi"));
    // The last argument limits the lines and -1 sets no limit. On a single line the dots need room
    // too, so "def" is given up and the text ends after "abc".
    EXPECT_EQ(g.FitCellText(QStringLiteral("abc def ghi"), ancho, 1), QStringLiteral("abc..."));
    // A word without break characters stays whole.
    EXPECT_EQ(g.FitCellText(QStringLiteral("palabralarguisima"), 5, -1), QStringLiteral("palabralarguisima"));
    // Line ends become spaces; outer spaces go.
    EXPECT_EQ(g.FitCellText(QStringLiteral("  uno\r\ndos  "), 10000, -1), QStringLiteral("uno dos"));
}

TEST(TextoAjustado, PuntosEnUnaLineaMuyLarga) {
    GrillaDibujo g;
    const int ancho = 200;
    struct Caso {
        const char* nombre;
        QString linea;
    };
    // Two lines of over 32,000 characters (19 * 1800 = 34,200 in the second) and one of just 60,
    // so the cut is tried both very far from the end of the text and near it.
    const Caso casos[] = {
        {"una palabra del largo máximo de un campo", QString(32767, QLatin1Char('W'))},
        {"texto con espacios", QStringLiteral("Artículo de prueba ").repeated(1800)},
        {"apenas más ancha que la columna", QStringLiteral("abcdefghij").repeated(6)},
    };
    // The cut depends on the font, so the loop checks properties of the result instead of a fixed
    // string.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString r = g.TextoConPuntos(c.linea, ancho);
        ASSERT_TRUE(r.endsWith(QStringLiteral("...")));
        // Without the three dots, what remains must be an unaltered start of the line.
        const QString inicio = r.chopped(3);
        ASSERT_TRUE(c.linea.startsWith(inicio));
        // The longest start that fits with the dots: one character more would not (the grid
        // measures with the font's raw advances, a fraction of a pixel off the layout's).
        EXPECT_LE(g.ancho_exacto(r), ancho + 1.0);
        EXPECT_GT(g.ancho_exacto(c.linea.left(inicio.size() + 1) + QStringLiteral("...")), ancho - 1.0);
    }
    // A long word without break characters stays whole when wrapped.
    const QString palabra(32767, QLatin1Char('x'));
    EXPECT_EQ(g.FitCellText(palabra, ancho, -1), palabra);
}

TEST(AltoAutomatico, TopeDeLineas) {
    GrillaDibujo g;
    g.llenar({kTipoTexto}, {QStringLiteral("x")});
    g.SetAllowWordWrap(true);
    g.SetMaxLineCount(2);
    g.SetCellWordWrap(0, 0, true);
    // Five lines against a limit of two, so the height must come from the limit and not from the
    // text.
    g.SetCellText(0, 0, QStringLiteral("uno\r\ndos\r\ntres\r\ncuatro\r\ncinco"));
    g.AutoRowHeight(0);
    // The height of one text line, derived from the default row. If that were 24 with an offset of
    // 2, base would be 24 - 4 - 2 = 18 and the two lines would need 2 * 18 + 4 = 40.
    const int base = g.DefaultRowHeight() - 2 * g.MinVerticalOffset() - 2;
    EXPECT_EQ(g.alto(0), 2 * base + 2 * g.MinVerticalOffset());
    // Texts on one line (no wrapped cell): two pixels lower than a default row.
    g.SetCellWordWrap(0, 0, false);
    g.SetCellText(0, 0, QStringLiteral("x"));
    g.AutoRowHeight(0);
    // The same sum for one line: base plus both offsets is the default height less 2, or 22 with
    // the numbers above.
    EXPECT_EQ(g.alto(0), g.DefaultRowHeight() - 2);
}

TEST(FormatoDeColumna, Patrones) {
    // Texts use a comma for decimals and a dot for thousands, while the patterns use them the
    // other way round. Halves round away from zero here, 12,5 giving 13. A second section after
    // the semicolon formats negatives and replaces the sign, so -2,5 becomes (2,5). Dates are read
    // day first, and nn stands for minutes. Text that doesn't suit the pattern comes back
    // unchanged.
    struct Caso {
        const char* texto;
        const char* formato;
        const char* esperado;
    } casos[] = {
        {"12,5", "#", "13"},
        {"0", "#", ""},
        {"Proveedor uno", "#", "Proveedor uno"},
        {"3,14159", "0.00", "3,14"},
        {"1234567,891", "#,##0.00", "1.234.567,89"},
        {"-2,5", "0.0", "-2,5"},
        {"-2,5", "0.0;(0.0)", "(2,5)"},
        {"0,25", "0%", "25%"},
        {"5", "#.##", "5,"},
        {"5/3/2024", "dd/mm/yyyy", "05/03/2024"},
        {"5/3/2024 14:07:09", "hh:nn:ss", "14:07:09"},
        {"no es fecha", "dd/mm/yyyy", "no es fecha"},
        {"1234,5", "Standard", "1.234,50"},
        {"154141,034832", "0.00", "154141,03"},
        // Without a format a number keeps its text, save for the noise of the binary arithmetic.
        {"74831,5500000001", "", "74831,55"},
        {"-99,9999999999986", "", "-100"},
        {"0,333333333333333", "", "0,333333333333333"},
        // Figures of fourteen, sixteen and seventeen digits are shown whole, as is one of
        // fifteen whose last digits are no noise.
        {"123456789012,34", "", "123456789012,34"},
        {"195278166021,2448", "", "195278166021,2448"},
        {"54262289139,772481", "", "54262289139,772481"},
        {"10999999999999,89", "", "10999999999999,89"},
        {"1234567890123,45", "", "1234567890123,45"},
        {"12,50", "", "12,50"},
        {"7791234567890123", "", "7791234567890123"},
        {"Proveedor 1,000000000000001", "", "Proveedor 1,000000000000001"},
        // A column of texts shows each as written, whatever it looks like.
        {"0,10", "@", "0,10"},
        {"1.234,56", "@", "1.234,56"},
        {"&H1F", "@", "&H1F"},
        {"00123", "@", "00123"},
        {"1E5", "@", "1E5"},
        {"1234567890123,456789", "@", "1234567890123,456789"},
        {"05/03/2024", "@", "05/03/2024"},
        {"", "@", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ListGridFormato::formatear(QString::fromUtf8(c.texto), QString::fromUtf8(c.formato)), QString::fromUtf8(c.esperado))
            << c.texto << " con " << c.formato;
}
