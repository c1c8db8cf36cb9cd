// Cell formats shared by reference count, cell looks, blocks of cells and the totals line.
#include <gtest/gtest.h>

#include <QFont>
#include <functional>
#include <memory>

#include "core/errores.h"
#include "core/numeros.h"
#include "support/grilla_prueba.h"

using namespace ListGridCodigos;

namespace {

// The index has to be a position in the table, such as FormatIndexDe gives; the cast would turn a
// negative one into a huge index.
int referencias(const ListGrid& g, int indice) { return g.CellFormatsTabla()[static_cast<std::size_t>(indice)].RefCount; }

}  // namespace

// 100 rows of 5 columns make 500 references to entry 0. Only entries with references are counted
// as used, since the table may also hold free ones.
TEST(Formatos, TodasLasCeldasComunesUsanUnaEntrada) {
    GrillaPrueba g;
    for (int k = 0; k < 5; ++k) g.AddColumn();
    for (int i = 0; i < 100; ++i) g.AddItem(QStringLiteral("a\tb\tc\td\te"));
    ASSERT_EQ(g.FormatIndexDe(0, 0), 0);
    EXPECT_EQ(referencias(g, 0), 500);
    int usadas = 0;
    for (const CellFormat& f : g.CellFormatsTabla()) usadas += f.RefCount > 0 ? 1 : 0;
    EXPECT_EQ(usadas, 1);
}

// Four cells start on entry 0. Red takes one away and leaves 3; going back to the grid's colour
// returns it, so 0 has 4 again and the red entry none. The next new format must land on that free
// entry without the table growing.
TEST(Formatos, UnaEntradaLiberadaSeReusa) {
    GrillaPrueba g;
    g.llenar({kTipoTexto, kTipoTexto}, {QStringLiteral("a\tb"), QStringLiteral("c\td")});
    g.SetCellBackColor(0, 0, 0x0000FF);
    const int rojo = g.FormatIndexDe(0, 0);
    EXPECT_NE(rojo, 0);
    EXPECT_EQ(g.CellBackColor(0, 0), 0x0000FF);
    EXPECT_EQ(referencias(g, 0), 3);
    const std::size_t tamanio = g.CellFormatsTabla().size();

    // The cell's format now equals the common one again, so it has to rejoin entry 0 instead of
    // keeping an equal entry of its own.
    g.SetCellBackColor(0, 0, g.BackColor());
    EXPECT_EQ(g.FormatIndexDe(0, 0), 0);
    EXPECT_EQ(referencias(g, rojo), 0);
    EXPECT_EQ(referencias(g, 0), 4);

    g.SetCellForeColor(1, 1, 0x00FF00);
    EXPECT_EQ(g.FormatIndexDe(1, 1), rojo);  // the freed entry, not a new one
    EXPECT_EQ(g.CellFormatsTabla().size(), tamanio);
}

// A row added takes the grid's defaults as they are then, whatever changed since the last
// row: the colours, the font, or the defaults' entry freed and given to another format.
TEST(Formatos, LaFilaNuevaTomaLosValoresPorDefectoDeEseMomento) {
    struct Caso {
        const char* nombre;
        std::function<void(GrillaPrueba&)> cambio;
    };
    const Caso casos[] = {
        {"nada", [](GrillaPrueba&) {}},
        {"color de fondo", [](GrillaPrueba& g) { g.SetBackColor(0x00AA00); }},
        {"color de letra", [](GrillaPrueba& g) { g.SetForeColor(0x0000AA); }},
        {"otra letra", [](GrillaPrueba& g) {
             // The font is copied before it is changed, so the grid learns of the new family only
             // through SetFont and not through the object it already holds.
             auto fuente = std::make_shared<QFont>(*g.Font());
             fuente->setFamily(QStringLiteral("Courier"));
             g.SetFont(fuente);
         }},
        {"entrada liberada y tomada", [](GrillaPrueba& g) {
             // The only cell leaves the defaults' entry (left free) for red, then takes
             // the free entry for green.
             g.SetCellBackColor(0, 0, 0x0000FF);
             g.SetCellBackColor(0, 0, 0x00FF00);
         }},
    };
    for (const Caso& c : casos) {
        GrillaPrueba g;
        g.llenar({kTipoTexto}, {QStringLiteral("a")});
        c.cambio(g);
        g.AddItem(QStringLiteral("b"));
        // The contents of the entry are compared, not its index, because the defaults need not be
        // at entry 0 after the change. In the last case the old defaults' entry holds green, and a
        // new row that still pointed there would come out green.
        const CellFormat& f = g.CellFormatsTabla()[static_cast<std::size_t>(g.FormatIndexDe(1, 0))];
        EXPECT_EQ(f.BackColor, g.BackColor()) << c.nombre;
        EXPECT_EQ(f.ForeColor, g.ForeColor()) << c.nombre;
        EXPECT_EQ(f.FontName, g.Font()->family()) << c.nombre;
        EXPECT_FALSE(f.HandPointer) << c.nombre;
        EXPECT_EQ(f.Image, 0) << c.nombre;
    }
}

// Writing the colour a cell already has must neither take a second reference nor release the one
// held: both entries stay at 1.
TEST(Formatos, ElMismoColorNoTocaLasCuentas) {
    GrillaPrueba g;
    g.llenar({kTipoTexto}, {QStringLiteral("a"), QStringLiteral("b")});
    g.SetCellForeColor(0, 0, 0x123456);
    const int indice = g.FormatIndexDe(0, 0);
    g.SetCellForeColor(0, 0, 0x123456);
    EXPECT_EQ(g.FormatIndexDe(0, 0), indice);
    EXPECT_EQ(referencias(g, indice), 1);
    EXPECT_EQ(referencias(g, 0), 1);
}

TEST(Formatos, BanderasDeCelda) {
    GrillaPrueba g;
    g.llenar({kTipoTexto}, {QStringLiteral("a")});
    g.SetCellFontBold(0, 0, true);
    g.SetCellFontItalic(0, 0, true);
    g.SetCellFontUnderline(0, 0, true);
    // Taking italic off must leave the bold and underline set around it.
    g.SetCellFontItalic(0, 0, false);
    EXPECT_TRUE(g.CellFontBold(0, 0));
    EXPECT_FALSE(g.CellFontItalic(0, 0));
    EXPECT_TRUE(g.CellFontUnderline(0, 0));
    g.SetCellHandPointer(0, 0, true);
    EXPECT_TRUE(g.CellHandPointer(0, 0));
    g.SetCellFontName(0, 0, QStringLiteral("Courier"));
    EXPECT_EQ(g.CellFontName(0, 0), QStringLiteral("Courier"));
    g.SetCellAlignment(0, 0, 7);
    EXPECT_EQ(g.CellAlignment(0, 0), 7);
    // Readers index the tables directly.
    EXPECT_THROW(g.CellFontBold(3, 0), ErrorBrisolvek);
    // Here -1 does not fall back to row 0 and column 0 as it does in CellText; it throws, like the
    // row past the end above.
    EXPECT_THROW(g.CellForeColor(-1, -1), ErrorBrisolvek);
}

TEST(Formatos, ValorDeProgreso) {
    struct Caso {
        int tipo;
        int escrito;
        int leido;
    };
    // Progress is held within 0 to 100, so 150 reads 100 and -5 reads 0. In a text column the
    // value written reads back as 0.
    const Caso casos[] = {{kTipoProgreso, 150, 100}, {kTipoProgreso, -5, 0}, {kTipoProgreso, 42, 42}, {kTipoTexto, 42, 0}};
    for (const Caso& c : casos) {
        GrillaPrueba g;
        g.llenar({c.tipo}, {QStringLiteral("x")});
        g.SetCellProgressValue(0, 0, c.escrito);
        EXPECT_EQ(g.CellProgressValue(0, 0), c.leido) << c.tipo << " " << c.escrito;
    }
}

// A key is turned into its place in the image list counting from 1, so "dos" reads 2. An unknown
// key leaves the image as it was.
TEST(Formatos, ImagenPorNumeroOClave) {
    GrillaPrueba g;
    g.poner_imagenes({"uno", "dos"});
    g.llenar({kTipoTexto}, {QStringLiteral("a")});
    g.SetCellImage(0, 0, QStringLiteral("dos"));
    EXPECT_EQ(g.CellImage(0, 0).toInt(), 2);
    g.SetCellImage(0, 0, QStringLiteral("no está"));
    EXPECT_EQ(g.CellImage(0, 0).toInt(), 2);
    g.SetCellImage(0, 0, 1);
    EXPECT_EQ(g.CellImage(0, 0).toInt(), 1);
}

TEST(Formatos, FormatCellsPorModo) {
    GrillaPrueba g;
    g.llenar({kTipoTexto, kTipoTexto}, {QStringLiteral("a\tb"), QStringLiteral("c\td")});
    const QString fuente = g.CellFontName(0, 0);
    // A last row or column of -1 reaches to the end, so cell (1, 1) is within the block. A font
    // name of blanks only is ignored.
    g.FormatCells(0, -1, 0, -1, kModoFuente, QStringLiteral("   "));
    EXPECT_EQ(g.CellFontName(1, 1), fuente);
    // The value travels as text whatever the mode, so the colour is written as a decimal number.
    g.FormatCells(0, -1, 0, -1, kModoFondo, QString::number(ole(0x80000005)));
    EXPECT_EQ(g.CellBackColor(1, 1), ole(0x80000005));
    // The order is first row, last row, first column, last column: this block is the single cell
    // (0, 1).
    g.FormatCells(0, 0, 1, 1, kModoNegrita, QStringLiteral("1"));
    EXPECT_TRUE(g.CellFontBold(0, 1));
    EXPECT_FALSE(g.CellFontBold(0, 0));
    g.FormatCells(0, -1, 0, -1, kModoAlineacion, QString(), 9);
    EXPECT_EQ(g.CellAlignment(1, 0), 9);
    g.SetCellImage(1, 1, 3);
    // With no arguments the whole grid is reset, images included.
    g.FormatCells();
    EXPECT_EQ(g.CellImage(1, 1).toInt(), 0);
    // With a column but no rows the call must simply return; the test passes if nothing is thrown.
    GrillaPrueba vacia;
    vacia.AddColumn();
    vacia.FormatCells();
}

TEST(Formatos, FormatCellsAlignmentUsaIndicesDeFila) {
    GrillaPrueba g;
    g.llenar({kTipoTexto}, {QStringLiteral("a"), QStringLiteral("b")});
    g.AddItem(QStringLiteral("c"), 0);  // row index 2 shown first
    // The grid shows c, a, b, and c has index 2, so the call changes the row shown first. Read as
    // a position, 2 would have meant b. CellAlignment does take the shown position, hence the
    // check at 0.
    g.FormatCellsAlignment(2, 2, 0, -1, 6);
    EXPECT_EQ(g.CellAlignment(0, 0), 6);
    EXPECT_EQ(g.CellAlignment(1, 0), 4);
}

// After the sort "a" is shown first although it was added second. The row setters take the shown
// position, unlike FormatCellsAlignment, so the format must land on the row whose second cell is
// "2".
TEST(Formatos, FilaEnNegritaSobreGrillaOrdenada) {
    GrillaPrueba g;
    g.llenar({kTipoTexto, kTipoTexto}, {QStringLiteral("b\t1"), QStringLiteral("a\t2")});
    g.Sort(0, kAscendente);
    g.SetRowFontBold(0, true);
    g.SetRowForeColor(0, 0xFF);
    EXPECT_TRUE(g.CellFontBold(0, 1));
    EXPECT_EQ(g.CellText(0, 1), QStringLiteral("2"));
    EXPECT_EQ(g.CellForeColor(0, 0), 0xFF);
    EXPECT_FALSE(g.CellFontBold(1, 0));
}

// The point groups thousands and the comma marks decimals: 1,5 + 1000,25 + 0 for "x" gives
// 1001,75. A column that does not exist reads as 0 or an empty text, and setting its average flag
// does not throw.
TEST(Formatos, TotalesConSeparadorRegional) {
    GrillaPrueba g;
    g.llenar({kTipoTexto, kTipoNumero}, {QStringLiteral("a\t1,5"), QStringLiteral("b\t1.000,25"), QStringLiteral("c\tx")});
    EXPECT_DOUBLE_EQ(g.TotalsCol(1), 1001.75);
    EXPECT_EQ(g.TotalsCol(5), 0);
    g.SetTotalsLineCaption(1, QStringLiteral("Total"));
    g.SetTotalsLineColAvg(1, true);
    EXPECT_EQ(g.TotalsLineCaption(1), QStringLiteral("Total"));
    EXPECT_TRUE(g.TotalsLineColAvg(1));
    EXPECT_EQ(g.TotalsLineCaption(9), QString());
    g.SetTotalsLineColAvg(9, true);
}

TEST(Formatos, TotalesSinRuidoDeLaAritmetica) {
    // A thousand amounts of 0,1: their binary sum reads 99,9999999999986, their total 100.
    GrillaPrueba g;
    QStringList filas;
    for (int i = 0; i < 1000; ++i) filas << QStringLiteral("a\t0,1\t1,123456789");
    g.llenar({kTipoTexto, kTipoNumero, kTipoNumero}, filas);
    double suma = 0;
    for (int i = 0; i < 1000; ++i) suma += 0.1;
    ASSERT_NE(Numeros::texto_numero(suma), QStringLiteral("100"));  // the noise the total must not show
    // Compared exactly, as the total has to be 100 itself and not a value close to it.
    EXPECT_EQ(g.TotalsCol(1), 100.0);
    EXPECT_EQ(Numeros::texto_numero(g.TotalsCol(2)), QStringLiteral("1123,456789"));
    // Edited cells keep the total at the decimals of its numbers, more of them included.
    g.SetCellText(0, 1, QStringLiteral("0,15"));
    // 100 - 0,1 + 0,15 = 100,05: the total goes from one decimal to two.
    EXPECT_EQ(Numeros::texto_numero(g.TotalsCol(1)), QStringLiteral("100,05"));
    g.SetCellText(1, 1, QStringLiteral("0,1001"));
    // 100,05 - 0,1 + 0,1001 = 100,0501, now with four decimals.
    EXPECT_EQ(Numeros::texto_numero(g.TotalsCol(1)), QStringLiteral("100,0501"));
    // Row 0 holds the 0,15 written above, so 100,0501 falls to 99,9001.
    g.RemoveItem(0);
    EXPECT_EQ(Numeros::texto_numero(g.TotalsCol(1)), QStringLiteral("99,9001"));
}

TEST(Formatos, Imagenes) {
    GrillaPrueba g;
    g.llenar({kTipoTexto}, {QStringLiteral("a")});
    QPixmap imagen(4, 4);
    imagen.fill(Qt::red);
    g.CellPicture(imagen, 0, 0);
    EXPECT_EQ(g.CellPictureGet(0, 0).size(), QSize(4, 4));
    // A null pixmap takes the cell's picture away.
    g.CellPicture(QPixmap(), 0, 0);
    EXPECT_TRUE(g.CellPictureGet(0, 0).isNull());
}
