// Columns: adding with and without a display position, defaults, settings, measuring, fitting.
#include <gtest/gtest.h>


#include "core/errores.h"
#include "support/grilla_prueba.h"

using namespace ListGridCodigos;

TEST(Columnas, AddColumnSinArgumentosDaUnaColumnaDeTextoAnchoMasUno) {
    GrillaPrueba g;
    EXPECT_EQ(g.Cols(), 0);
    EXPECT_EQ(g.AddColumn(), 0);
    EXPECT_EQ(g.Cols(), 1);
    EXPECT_EQ(g.ColWidth(0), 501);
    EXPECT_EQ(g.ColAlignment(0), 4);
    EXPECT_EQ(g.ColImageAlignment(0), 4);
    EXPECT_EQ(g.ColType(0), kTipoTexto);
    EXPECT_TRUE(g.ColVisible(0));
    EXPECT_FALSE(g.ColLocked(0));
    EXPECT_EQ(g.ColHeading(0), QString());
}

TEST(Columnas, PosicionDeVisualizacionYMapa) {
    struct Caso {
        int index;
        int respuesta;
        std::vector<int> orden;
    };
    const Caso casos[] = {
        {1, 1, {0, 3, 1, 2}},
        {2, 2, {0, 1, 3, 2}},
        {0, 3, {0, 1, 2, 3}},   // 0 appends: nothing goes before the first column
        {3, 3, {0, 1, 2, 3}},   // not below the count appends
        {-4, 3, {0, 1, 2, 3}},
    };
    for (const Caso& c : casos) {
        GrillaPrueba g;
        for (int i = 0; i < 3; ++i) g.AddColumn(QStringLiteral("c%1").arg(i));
        EXPECT_EQ(g.AddColumn(QStringLiteral("nueva"), 500, 4, 0, {}, {}, 4, false, c.index), c.respuesta) << c.index;
        EXPECT_EQ(g.ColOrderTabla(), c.orden) << c.index;
    }
}

TEST(Columnas, FiltrosDeEntradaPorTipo) {
    struct Caso {
        int tipo;
        QString filtro;
        QString esperado;
    };
    const Caso casos[] = {
        {kTipoNumero, {}, QStringLiteral("1234567890.-,")},
        {kTipoFecha, {}, QStringLiteral("1234567890./-")},
        {kTipoTexto, {}, QString()},
        {kTipoNumero, QStringLiteral("0123"), QStringLiteral("0123")},
    };
    for (const Caso& c : casos) {
        GrillaPrueba g;
        g.AddColumn(QString(), 500, 4, c.tipo, QString(), c.filtro);
        EXPECT_EQ(g.ColInputFilter(0), c.esperado) << c.tipo;
    }
}

TEST(Columnas, AddColumnConFilasDaCeldasVaciasConElFormatoComun) {
    GrillaPrueba g;
    g.llenar({kTipoNumero}, {QStringLiteral("5"), QStringLiteral("7")});
    g.SetCellForeColor(0, 0, 0xFF);
    g.AddColumn(QStringLiteral("b"), 500, 1, kTipoNumero);
    EXPECT_EQ(g.CellText(0, 1), QString());
    EXPECT_EQ(g.CellAlignment(1, 1), 1);
    EXPECT_EQ(g.CellForeColor(0, 1), g.ForeColor());
    EXPECT_EQ(g.CellForeColor(0, 0), 0xFF);
    EXPECT_EQ(g.CellText(1, 0), QStringLiteral("7"));
    EXPECT_EQ(g.TotalsCol(0), 12);
    EXPECT_EQ(g.TotalsCol(1), 0);
    // Both new cells share the entry of the grid's defaults.
    EXPECT_EQ(g.FormatIndexDe(0, 1), g.FormatIndexDe(1, 1));
    EXPECT_EQ(g.FormatIndexDe(1, 0), g.FormatIndexDe(1, 1));
}

TEST(Columnas, AnchoEnUnidadesYPixeles) {
    GrillaPrueba g;
    g.AddColumn(QString(), 1000);
    EXPECT_EQ(g.ColWidth(0), 1001);
    EXPECT_EQ(g.ColumnTabla()[0].WidthPx, 67);  // 1001 twips at 15 per pixel
    g.SetColWidth(0, 1000);
    EXPECT_EQ(g.ColWidth(0), 1000);
    g.SetScaleUnits(3);
    g.SetColWidth(0, 40);
    EXPECT_EQ(g.ColumnTabla()[0].WidthPx, 40);
}

TEST(Columnas, AutoSizeSegunTipo) {
    GrillaPrueba g;
    g.llenar({kTipoCasilla, kTipoProgreso, kTipoBoton, kTipoTexto}, {QStringLiteral("1\t50\tbotón\tun texto bastante largo")});
    g.ColWidthAutoSize(-1);
    EXPECT_EQ(g.ColWidth(0), 480);
    EXPECT_EQ(g.ColWidth(1), 1001);
    EXPECT_EQ(g.ColWidth(2), 1001);
    EXPECT_GT(g.ColWidth(3), 1001);

    GrillaPrueba vacia;
    vacia.AddColumn(QString(), 1000);
    vacia.ColWidthAutoSize(0);
    EXPECT_EQ(vacia.ColWidth(0), 1001);
    GrillaPrueba sinColumnas;
    EXPECT_THROW(sinColumnas.ColWidthAutoSize(-1), ErrorBrisolvek);
}

TEST(Columnas, ForceFitReparteElAnchoVisible) {
    GrillaPrueba g;
    g.SetBorderStyle(0);
    g.resize(801, 300);  // 800 pixels of columns: 12000 twips
    ASSERT_EQ(g.VisibleWidth(), 12000);
    g.AddColumn(QString(), 1499);
    g.AddColumn(QString(), 4499);
    g.ColForceFit();
    EXPECT_EQ(g.ColWidth(0), 3000);
    EXPECT_EQ(g.ColWidth(1), 9000);

    // Hidden columns are scaled by the same ratio but do not count in the sum.
    GrillaPrueba h;
    h.SetBorderStyle(0);
    h.resize(801, 300);
    h.AddColumn(QString(), 5999);
    h.AddColumn(QString(), 999, 4, 0, {}, {}, 4, false, 0, false);
    h.ColForceFit();
    EXPECT_EQ(h.ColWidth(0), 12000);
    EXPECT_EQ(h.ColWidth(1), 2000);
}

TEST(Columnas, ForceFitConLaGrillaOcultaSeRepiteAlMostrarseUnaVez) {
    GrillaPrueba g;
    g.SetBorderStyle(0);
    g.resize(201, 300);  // the size a page behind another tab has before its first layout
    g.AddColumn(QString(), 1499);
    g.AddColumn(QString(), 4499);
    g.ColForceFit();
    EXPECT_EQ(g.ColWidth(0) + g.ColWidth(1), 3000);

    g.resize(801, 300);
    g.show();
    EXPECT_EQ(g.ColWidth(0), 3000);
    EXPECT_EQ(g.ColWidth(1), 9000);

    // Once fitted on screen, the user's widths survive hiding and showing again.
    g.SetColWidth(0, 4500);
    g.hide();
    g.show();
    EXPECT_EQ(g.ColWidth(0), 4500);
}

TEST(Columnas, ForceFitOcultoPintaAlMostrarseAunqueUnaCargaVaciaSuspendaElPintado) {
    // The start-up fits a grid behind another tab with painting on, then an empty load
    // suspends painting until the first search. When the tab shows, the headers must be
    // painted at the real width, not left as they were drawn at the hidden size.
    GrillaPrueba g;
    g.SetBorderStyle(0);
    g.resize(101, 300);
    g.SetRedraw(true);
    g.AddColumn(QStringLiteral("Proveedor"), 1499);
    g.AddColumn(QStringLiteral("Descripción"), 4499);
    g.ColForceFit();
    g.SetRedraw(false);
    g.Clear();
    g.ColForceFit();

    g.resize(801, 300);
    const int antes = g.PintadasRealizadas();
    g.show();
    EXPECT_EQ(g.ColWidth(0), 3000);
    EXPECT_EQ(g.ColWidth(1), 9000);
    EXPECT_GT(g.PintadasRealizadas(), antes);
    EXPECT_FALSE(g.Redraw());  // still suspended for what follows

    // A grid that was never painted stays unpainted until its host resumes painting.
    GrillaPrueba nunca;
    nunca.resize(101, 300);
    nunca.AddColumn(QString(), 1499);
    nunca.ColForceFit();
    nunca.resize(801, 300);
    const int sin_pintar = nunca.PintadasRealizadas();
    nunca.show();
    EXPECT_EQ(nunca.PintadasRealizadas(), sin_pintar);
}

TEST(Columnas, ForceFitConAnchosCeroNoCambiaNadaYRepinta) {
    GrillaPrueba g;
    g.AddColumn(QString(), -1);
    g.SetRedraw(true);
    const int antes = g.PintadasRealizadas();
    g.ColForceFit();
    EXPECT_EQ(g.ColWidth(0), 0);
    EXPECT_GT(g.PintadasRealizadas(), antes);
}

TEST(Columnas, AccesoresFueraDeLaTabla) {
    GrillaPrueba g;
    g.AddColumn();
    EXPECT_TRUE(g.ColLocked(-1));
    // The tolerant ones answer an empty value.
    EXPECT_EQ(g.ColHeading(5), QString());
    EXPECT_FALSE(g.ColVisible(5));
    EXPECT_EQ(g.ColWidth(5), 0);
    g.SetColWidth(5, 100);
    g.SetColHeading(5, QStringLiteral("x"));
    // The plain ones pass the subscript error to the host.
    EXPECT_THROW(g.ColAlignment(5), ErrorBrisolvek);
    EXPECT_THROW(g.SetColTag(5, QStringLiteral("t")), ErrorBrisolvek);
    EXPECT_THROW(g.ColType(-2), ErrorBrisolvek);
}

TEST(Columnas, WordWrapSoloParaCeldasNuevas) {
    GrillaPrueba g;
    g.AddColumn(QString(), 500, 4, 0, {}, {}, 4, true);
    g.AddItem(QStringLiteral("a"));
    g.SetColWordWrap(0, false);
    g.AddItem(QStringLiteral("b"));
    EXPECT_TRUE(g.CellWordWrap(0, 0));
    EXPECT_FALSE(g.CellWordWrap(1, 0));
    EXPECT_FALSE(g.ColWordWrap(0));
}

// A grid fitted to its width fits again when the width changes: narrowed, no column ends
// outside the view; widened, none leaves room unused. Without the setting the widths stay.
TEST(Columnas, AjusteAlAnchoVuelveAAjustarCuandoCambiaElAncho) {
    for (const bool ajusta : {true, false}) {
        GrillaPrueba g;
        g.SetBorderStyle(0);
        g.SetAjusteAlAncho(ajusta);
        g.resize(801, 300);
        g.AddColumn(QString(), 1500);
        g.AddColumn(QString(), 4500);
        g.AddColumn(QString(), 800);
        g.show();
        g.ColForceFit();
        const double antes = g.ColWidth(2);
        for (const int ancho : {501, 1101}) {
            g.resize(ancho, 300);
            const double suma = g.ColWidth(0) + g.ColWidth(1) + g.ColWidth(2);
            if (ajusta) {
                EXPECT_NEAR(suma, g.VisibleWidth(), 3) << ancho;
                EXPECT_NEAR(g.ColWidth(2) / suma, 800.0 / 6800.0, 0.01) << ancho;
            } else {
                EXPECT_EQ(g.ColWidth(2), antes) << ancho;
            }
        }
    }
}
