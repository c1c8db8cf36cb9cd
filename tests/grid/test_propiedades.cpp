// Appearance and behaviour properties: fresh defaults and what setting them does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>

#include "support/grilla_prueba.h"

using namespace ListGridCodigos;

// Every value is read before any setter has run, so a changed default fails on its own line.
// Redraw starts off, which is why the paint-count test below must switch it on before it sees a
// paint.
TEST(Propiedades, ValoresDeUnaGrillaNueva) {
    GrillaPrueba g;
    EXPECT_FALSE(g.Redraw());
    EXPECT_FALSE(g.RedrawOn());
    EXPECT_EQ(g.EditTrigger(), 52);
    EXPECT_EQ(g.FreezeAtCol(), -1);
    EXPECT_EQ(g.ThemeColor(), 6);
    EXPECT_EQ(g.MinVerticalOffset(), 2);
    EXPECT_EQ(g.ColumnHeaderLines(), 1);
    EXPECT_EQ(g.CacheIncrement(), 10);
    EXPECT_EQ(g.BackColor(), ole(0x80000005));
    EXPECT_EQ(g.BackColorEvenRows(), 0xEDEBE0);
    EXPECT_EQ(g.SBLargeChange(0), 5);
    EXPECT_EQ(g.SBLargeChange(1), 5);
    EXPECT_TRUE(g.AllowColumnResizing());
    EXPECT_FALSE(g.AllowEdit());
    // The expected font is the parent's when the grid has a parent and the application's
    // otherwise. Dereferencing compares the fonts by value, not the pointers.
    EXPECT_EQ(*g.Font(), g.parentWidget() ? g.parentWidget()->font() : QApplication::font());
    EXPECT_EQ(*g.FontHeader(), *g.Font());
    EXPECT_GT(g.DefaultRowHeight(), 4);
    EXPECT_TRUE(g.Enabled());
}

// Turning swap on clears drag, so the last one set wins. Turning swap off again does not bring
// drag back: both end up false.
TEST(Propiedades, ArrastrarEIntercambiarSeExcluyen) {
    GrillaPrueba g;
    g.SetAllowColumnDrag(true);
    g.SetAllowColumnSwap(true);
    EXPECT_FALSE(g.AllowColumnDrag());
    EXPECT_TRUE(g.AllowColumnSwap());
    g.SetAllowColumnSwap(false);
    EXPECT_FALSE(g.AllowColumnDrag());
    EXPECT_FALSE(g.AllowColumnSwap());
}

TEST(Propiedades, EditarEnmarcaLaCeldaActual) {
    // Pairs of mode before and mode after editing is allowed: 0 becomes 2, while 1 is already
    // accepted and stays 1.
    const std::pair<int, int> casos[] = {{0, 2}, {1, 1}};
    for (const auto& [antes, despues] : casos) {
        GrillaPrueba g;
        g.SetFocusRectMode(antes);
        g.SetAllowEdit(true);
        EXPECT_EQ(g.FocusRectMode(), despues) << antes;
    }
}

TEST(Propiedades, CorreccionesDeValores) {
    GrillaPrueba g;
    // A negative increment leaves the reading at 10, but 0 is a legal value and is kept.
    g.SetCacheIncrement(-5);
    EXPECT_EQ(g.CacheIncrement(), 10);
    g.SetCacheIncrement(0);
    EXPECT_EQ(g.CacheIncrement(), 0);
    QSignalSpy avisos(&g, &ListGrid::PropertyChanged);
    // Zero header lines reads back as 1, the value already held, so no notice goes out. The change
    // to 2 is real and raises exactly one.
    g.SetColumnHeaderLines(0);
    EXPECT_EQ(g.ColumnHeaderLines(), 1);
    EXPECT_EQ(avisos.count(), 0);
    g.SetColumnHeaderLines(2);
    EXPECT_EQ(avisos.count(), 1);
}

// The notified name often differs from the setter's, as with SetRowCheckBoxes and "CheckBoxes".
// Listeners compare these strings, so renaming a setter must not alter them.
TEST(Propiedades, NombresConQueSeAvisaElCambio) {
    struct Caso {
        std::function<void(ListGrid&)> poner;
        QString clave;
    };
    const Caso casos[] = {
        {[](ListGrid& g) { g.SetRowCheckBoxes(true); }, QStringLiteral("CheckBoxes")},
        {[](ListGrid& g) { g.SetAllowEdit(true); }, QStringLiteral("Editable")},
        {[](ListGrid& g) { g.SetFocusRectHide(true); }, QStringLiteral("HideSelection")},
        {[](ListGrid& g) { g.SetFocusRowHighlight(false); }, QStringLiteral("FullRowSelect")},
        {[](ListGrid& g) { g.SetColumnHeaders(false); }, QStringLiteral("ShowColumnHeaders")},
        {[](ListGrid& g) { g.SetCellProgressBarColor(1); }, QStringLiteral("ProgressBarColor")},
        {[](ListGrid& g) { g.SetAllowColumnHover(false); }, QStringLiteral("HotHeaderTracking")},
        {[](ListGrid& g) { g.SetThemeCustomColorFrom(1); }, QStringLiteral("ThemeColorFrom")},
        {[](ListGrid& g) { g.SetRedraw(true); }, QStringLiteral("Redraw")},
        {[](ListGrid& g) { g.SetGridColor(3); }, QStringLiteral("GridColor")},
    };
    for (const Caso& c : casos) {
        GrillaPrueba g;
        QSignalSpy avisos(&g, &ListGrid::PropertyChanged);
        c.poner(g);
        // This has to be an ASSERT: with no notice recorded, at(0) on the next line would index an
        // empty list.
        ASSERT_EQ(avisos.count(), 1) << c.clave.toStdString();
        EXPECT_EQ(avisos.at(0).at(0).toString(), c.clave);
    }
    // These two setters are the silent ones: neither emits PropertyChanged.
    GrillaPrueba g;
    QSignalSpy avisos(&g, &ListGrid::PropertyChanged);
    g.SetColumnHeaderSmall(true);
    g.SetImageList(std::make_shared<ListaImagenes>());
    EXPECT_EQ(avisos.count(), 0);
}

TEST(Propiedades, ConElRepintadoApagadoSePintaUnaSolaVez) {
    GrillaPrueba g;
    g.AddColumn();
    // The baseline is taken after AddColumn, so any paint during setup stays out of the
    // comparison.
    const int antes = g.PintadasRealizadas();
    g.SetBackColorSel(0x00FF00);
    g.AddItem(QStringLiteral("a"));
    g.AddItem(QStringLiteral("b"));
    g.SetGridColor(0x808080);
    g.SetCellText(0, 0, QStringLiteral("c"));
    EXPECT_EQ(g.PintadasRealizadas(), antes);
    EXPECT_TRUE(g.RepaintPending());
    // The five changes above only left a repaint pending; switching redraw on settles them with
    // one paint and clears the flag.
    g.SetRedraw(true);
    EXPECT_EQ(g.PintadasRealizadas(), antes + 1);
    EXPECT_FALSE(g.RepaintPending());
    g.SetRedraw(false);
    g.SetGridColor(0x404040);
    g.SetRedraw(false);  // switching it off again forgets what was pending
    EXPECT_FALSE(g.RepaintPending());
    // With nothing pending, switching on paints nothing, so the count stays at antes + 1 despite
    // the new grid color.
    g.SetRedraw(true);
    EXPECT_EQ(g.PintadasRealizadas(), antes + 1);
}

TEST(Propiedades, NumerosDeFilaNoCambianConUnaEdicionAbierta) {
    GrillaPrueba g;
    g.llenar({kTipoTexto}, {QStringLiteral("a")});
    // While this edit is open both setters below are ignored, so the flags still read false.
    g.abrir_edicion(QStringLiteral("x"));
    g.SetShowRowNumbers(true);
    g.SetShowRowNumbersVary(true);
    EXPECT_FALSE(g.ShowRowNumbers());
    EXPECT_FALSE(g.ShowRowNumbersVary());
}

TEST(Propiedades, SeleccionSimpleDejaSoloLaFilaActual) {
    GrillaPrueba g;
    g.SetMultiSelect(1);
    g.llenar({kTipoTexto}, {"a", "b", "c", "d"});
    g.RowColSet(2, -1);
    g.SetRowSelected(0, true);
    g.SetRowSelected(3, true);
    ASSERT_EQ(g.SelectedCount(), 3);
    // The counter is reset so that only SetMultiSelect is measured. Going from rows 0, 2 and 3 to
    // row 2 alone drops two rows but raises a single event.
    g.cuenta["SelectionChanged"] = 0;
    g.SetMultiSelect(0);
    EXPECT_EQ(g.SelectedCount(), 1);
    EXPECT_TRUE(g.RowSelected(2));
    EXPECT_EQ(g.cuenta["SelectionChanged"], 1);
}

TEST(Propiedades, ImagenDeExpansion) {
    GrillaPrueba g;
    g.SetExpandRowImage(QStringLiteral("menos"));
    EXPECT_EQ(g.ExpandRowImage().toInt(), 0);  // no image list yet
    g.poner_imagenes({"mas", "menos"});
    // A name resolves to its one-based position in the list, so "menos" gives 2. An unknown name
    // such as "otra" leaves the previous image in place.
    g.SetExpandRowImage(QStringLiteral("menos"));
    EXPECT_EQ(g.ExpandRowImage().toInt(), 2);
    g.SetExpandRowImage(QStringLiteral("otra"));
    EXPECT_EQ(g.ExpandRowImage().toInt(), 2);
    // After -1 the getter returns text instead of a position, here the first key, "mas".
    g.SetExpandRowImage(-1);
    EXPECT_EQ(g.ExpandRowImage().toString(), QStringLiteral("mas"));
}

TEST(Propiedades, FuenteCompartidaConElAnfitrion) {
    GrillaPrueba g;
    auto fuente = std::make_shared<QFont>(QStringLiteral("Sans"), 10);
    g.SetFont(fuente);
    // The grid holds the same font object as the host, so a size changed through the shared
    // pointer shows up in Font(). The header font is a separate object and does not follow.
    fuente->setPointSizeF(20);
    g.Refresh();
    EXPECT_EQ(g.Font()->pointSizeF(), 20);
    EXPECT_NE(g.FontHeader()->pointSizeF(), 20);
}

TEST(Propiedades, AlturaMinimaRecalculaLaAlturaDeFila) {
    GrillaPrueba g;
    const int antes = g.DefaultRowHeight();
    g.SetMinRowHeight(1500);  // 100 pixels in twips
    // At 15 twips per pixel 1500 gives 100; the vertical offset of 2 counts twice and 2 more are
    // added, 106 in all. With offset 0 the same sum gives 102.
    EXPECT_EQ(g.DefaultRowHeight(), 100 + 2 * 2 + 2);
    g.SetMinVerticalOffset(0);
    EXPECT_EQ(g.DefaultRowHeight(), 102);
    g.SetMinRowHeight(0);
    // Without a minimum the height returns to its starting value, less the 2 * 2 of offset that
    // was included in antes and is now 0.
    EXPECT_EQ(g.DefaultRowHeight(), antes - 4);
}

TEST(Propiedades, HabilitadoLlegaALaSuperficie) {
    GrillaPrueba g;
    // Enabled is not just a stored flag: the widget's own isEnabled must change with it.
    g.SetEnabled(false);
    EXPECT_FALSE(g.Enabled());
    EXPECT_FALSE(g.isEnabled());
    g.SetBorderStyle(0);
    EXPECT_EQ(g.frameShape(), QFrame::NoFrame);
    g.SetAppearance(0);
    EXPECT_EQ(g.Appearance(), 0);
}
