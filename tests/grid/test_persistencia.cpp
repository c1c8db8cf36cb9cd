// Saved grid settings: the bag's rules, loading with missing keys, and a save-load round trip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>

#include "grid/listgrid_persistencia.h"
#include "support/grilla_prueba.h"

using namespace ListGridCodigos;

namespace {

// Gives the tests the grid's own enabled flag, which is kept apart from the enabled state of the
// Qt widget.
class GrillaBolsa : public GrillaPrueba {
public:
    bool teclado() const { return m_EnabledFlag; }
};

BolsaPropiedades bolsa(const QString& json) { return BolsaPropiedades::desde_texto(json); }

}  // namespace

// A value equal to the default given on writing leaves no entry, so reading it returns whatever
// default the reader passes: "A" was 5 but reads as 7. Writer and reader must therefore agree on
// the default of a key. A value written without a default is stored whatever it is, as the false
// of "C" shows. Text that is not JSON gives an empty bag, not an error.
TEST(BolsaPropiedades, UnValorIgualASuDefectoNoSeGuardaSalvoSinDefecto) {
    BolsaPropiedades b;
    b.WriteProperty(QStringLiteral("A"), 5, 5);
    b.WriteProperty(QStringLiteral("B"), 6, 5);
    b.WriteProperty(QStringLiteral("C"), false);
    EXPECT_FALSE(b.contiene(QStringLiteral("A")));
    EXPECT_EQ(b.ReadProperty(QStringLiteral("A"), 7).toInt(), 7);
    const BolsaPropiedades copia = bolsa(b.a_texto());
    EXPECT_EQ(copia.ReadProperty(QStringLiteral("B"), 0).toInt(), 6);
    ASSERT_TRUE(copia.contiene(QStringLiteral("C")));
    EXPECT_FALSE(copia.ReadProperty(QStringLiteral("C"), true).toBool());
    EXPECT_TRUE(bolsa(QStringLiteral("no es json")).entradas().isEmpty());
}

TEST(Persistencia, UnaBolsaVaciaDaCadaDefectoYDejaLaGrillaSinFilas) {
    GrillaBolsa g;
    g.llenar({0, 0}, {"a\tb", "c\td"});
    g.SetRedraw(true);
    // State that differs from the loading defaults.
    g.SetShowRowNumbersVary(false);
    g.SetMultiSelect(1);
    g.SetFontHeader(std::make_shared<QFont>(QStringLiteral("Serif"), 30));
    // The spy is attached after the setters above, so it counts only the notices raised by
    // loading, and there must be none.
    QSignalSpy avisos(&g, &ListGrid::PropertyChanged);

    g.UserControl_ReadProperties(BolsaPropiedades());

    EXPECT_EQ(avisos.count(), 0);
    // Loading drops the rows but keeps the columns, and leaves painting off although it was on
    // before. Whoever loads settings has to turn it on again.
    EXPECT_EQ(g.Rows(), 0);
    EXPECT_EQ(g.Cols(), 2);
    EXPECT_FALSE(g.Redraw());
    EXPECT_FALSE(g.AllowColumnResizing());  // fresh grids allow it; a loaded one does not
    EXPECT_TRUE(g.ShowRowNumbersVary());
    EXPECT_EQ(g.MultiSelect(), 0);
    EXPECT_EQ(g.EditTrigger(), 52);
    EXPECT_EQ(g.FreezeAtCol(), -1);
    EXPECT_EQ(g.BackColorEdit(), ole(0x80000018));
    EXPECT_EQ(g.ThemeCustomColorFrom(), 0x404080);
    EXPECT_EQ(g.CaptionAlignment(), 5);
    EXPECT_TRUE(g.AllowColumnHover());
    EXPECT_TRUE(g.FocusRowHighlight());
    EXPECT_EQ(g.SBLargeChange(0), 5);
    EXPECT_EQ(g.SBLargeChange(1), 5);
    EXPECT_TRUE(g.Enabled());
    EXPECT_TRUE(g.teclado());
    // The ambient font for both, one shared object.
    EXPECT_EQ(*g.Font(), QApplication::font());
    // This compares the pointers, not the fonts: the 30-point header font set earlier is replaced
    // by the very object the body uses.
    EXPECT_EQ(g.Font(), g.FontHeader());
}

TEST(Persistencia, IdaYVueltaConClavesPropiasYEntradasSiempreEscritas) {
    GrillaBolsa a;
    a.SetRowCheckBoxes(true);
    a.SetShowRowNumbersVary(false);
    a.SetAllowColumnDrag(true);
    a.SetAllowEdit(true);
    a.SetFocusRectHide(true);
    a.SetAllowColumnHover(false);
    a.SetCellProgressBarColor(0x123456);
    a.SetThemeColor(5);
    a.SetThemeCustomColorTo(0x00FF00);
    a.SetGridColor(0x0000FF);
    a.SetCaption(QStringLiteral("Lista, de precios"));
    a.SetFreezeAtCol(2);
    a.SetEditTrigger(4);
    a.SetColumnHeaderLines(3);
    a.SetAppearance(0);
    a.SetFont(std::make_shared<QFont>(QStringLiteral("Serif"), 13, QFont::Bold));

    BolsaPropiedades escrita;
    a.UserControl_WriteProperties(escrita);
    const auto& e = escrita.entradas();
    // Several settings are stored under a key that differs from the property's name, and keys are
    // case-sensitive. Changing one of these spellings would make settings already saved under it
    // load as their defaults.
    EXPECT_TRUE(e.value(QStringLiteral("Checkboxes")).toBool());
    EXPECT_FALSE(e.contains(QStringLiteral("CheckBoxes")));
    EXPECT_TRUE(e.contains(QStringLiteral("ColumnDrag")));
    EXPECT_TRUE(e.contains(QStringLiteral("HideSelection")));
    EXPECT_TRUE(e.contains(QStringLiteral("ProgressBarColor")));
    EXPECT_TRUE(e.contains(QStringLiteral("CustomColorTo")));
    EXPECT_FALSE(e.contains(QStringLiteral("ThemeColorTo")));
    // Written without a default: stored even at their reading default.
    for (const char* clave : {"ColumnHeaderSmall", "TotalsLineShow", "FocusRowHighlightKeepTextForecolor", "ShowRowNumbers"})
        EXPECT_TRUE(e.contains(QString::fromLatin1(clave))) << clave;
    // Loading takes a missing ShowRowNumbersVary as true, so the false has to be in the bag to
    // survive the round trip.
    EXPECT_FALSE(e.value(QStringLiteral("ShowRowNumbersVary")).toBool());
    // At their default: not stored.
    for (const char* clave : {"BackColor", "ScrollBars", "Enabled", "MultiSelect", "FontHeader"})
        EXPECT_FALSE(e.contains(QString::fromLatin1(clave))) << clave;

    GrillaBolsa b;
    // The bag goes through its text form on the way, so colours, flags, texts and fonts must also
    // survive being written as JSON and read back.
    b.UserControl_ReadProperties(BolsaPropiedades::desde_texto(escrita.a_texto()));
    EXPECT_TRUE(b.RowCheckBoxes());
    EXPECT_FALSE(b.ShowRowNumbersVary());
    EXPECT_TRUE(b.AllowColumnDrag());
    EXPECT_TRUE(b.AllowEdit());
    EXPECT_EQ(b.FocusRectMode(), a.FocusRectMode());
    EXPECT_TRUE(b.FocusRectHide());
    EXPECT_FALSE(b.AllowColumnHover());
    EXPECT_EQ(b.CellProgressBarColor(), 0x123456);
    EXPECT_EQ(b.ThemeColor(), 5);
    EXPECT_EQ(b.ThemeCustomColorTo(), 0x00FF00);
    EXPECT_EQ(b.GridColor(), 0x0000FF);  // theme 5 keeps the stored colours
    EXPECT_EQ(b.BackColorEvenRows(), 0xEDEBE0);
    EXPECT_EQ(b.Caption(), QStringLiteral("Lista, de precios"));
    EXPECT_EQ(b.FreezeAtCol(), 2);
    EXPECT_EQ(b.EditTrigger(), 4);
    EXPECT_EQ(b.ColumnHeaderLines(), 3);
    EXPECT_EQ(b.Appearance(), 0);
    EXPECT_EQ(b.Font()->family(), QStringLiteral("Serif"));
    EXPECT_EQ(b.Font()->pointSize(), 13);
    EXPECT_TRUE(b.Font()->bold());
    // Loading also hands the saved font to the widget itself, so Qt's font() and the grid's Font()
    // agree.
    EXPECT_EQ(b.font(), *b.Font());
    EXPECT_EQ(b.Font(), b.FontHeader());  // no header font saved: the grid font's object
}

TEST(Persistencia, ValoresLeidosQueLaCargaCorrige) {
    struct Caso {
        const char* json;
        int gridLines;
        int multiSelect;
        int scrollBars;
    };
    // Negative numbers load without their sign: -2 becomes 2 and -1 becomes 1. The first case has
    // no ScrollBars entry and gets 2, the same value that the unusable "abc" falls back to in the
    // third.
    const Caso casos[] = {
        {R"({"GridLines":-2,"MultiSelect":-1})", 2, 1, 2},
        {R"({"GridLines":3,"MultiSelect":2,"ScrollBars":1})", 3, 2, 1},
        {R"({"ScrollBars":"abc","GridLines":true})", 1, 0, 2},  // the wrong kind reads as the default
    };
    for (const Caso& c : casos) {
        GrillaBolsa g;
        g.UserControl_ReadProperties(bolsa(QString::fromLatin1(c.json)));
        EXPECT_EQ(g.GridLines(), c.gridLines) << c.json;
        EXPECT_EQ(g.MultiSelect(), c.multiSelect) << c.json;
        EXPECT_EQ(g.ScrollBars(), c.scrollBars) << c.json;
    }
}

TEST(Persistencia, EnabledFalsoApagaVentanaYTeclado) {
    GrillaBolsa g;
    // One stored false has to switch off both the widget and the grid's own flag; with only one of
    // them off, the grid would be half enabled.
    g.UserControl_ReadProperties(bolsa(QStringLiteral(R"({"Enabled":false})")));
    EXPECT_FALSE(g.isEnabled());
    EXPECT_FALSE(g.teclado());

    // Either half switched off is saved as the one stored false.
    GrillaBolsa h;
    // Only the widget is disabled here. The bag must still get an entry, because a missing Enabled
    // loads as true and the grid would come back enabled.
    h.setEnabled(false);
    BolsaPropiedades escrita;
    h.UserControl_WriteProperties(escrita);
    ASSERT_TRUE(escrita.contiene(QStringLiteral("Enabled")));
    EXPECT_FALSE(escrita.ReadProperty(QStringLiteral("Enabled"), true).toBool());
}

TEST(Persistencia, UnaFuenteDeEncabezadoGuardadaEsOtroObjeto) {
    GrillaBolsa a;
    a.SetFontHeader(std::make_shared<QFont>(QStringLiteral("Serif"), 17));
    BolsaPropiedades escrita;
    a.UserControl_WriteProperties(escrita);
    // The body font was never changed, so it is not stored. The grid that loads this bag takes the
    // application's font for its body.
    EXPECT_FALSE(escrita.contiene(QStringLiteral("Font")));

    GrillaBolsa b;
    b.UserControl_ReadProperties(escrita);
    // With a header font in the bag the two are separate objects, so a later change made in one
    // font object does not alter the other. Without one they share a single object.
    EXPECT_NE(b.Font(), b.FontHeader());
    EXPECT_EQ(b.FontHeader()->pointSize(), 17);
    EXPECT_EQ(*b.Font(), QApplication::font());
}
