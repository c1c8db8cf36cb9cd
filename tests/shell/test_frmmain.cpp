// The main window: tab strips, load order and its log lines, shortcuts, status-bar
// clicks, the window picture, the agreement and the shutdown.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include "core/errores.h"
#include "core/indicadores.h"
#include "core/ini.h"
#include "core/log.h"
#include "shell/contrato.h"
#include "shell/frmmain.h"
#include "shell/frmtip.h"
#include "shell/imagelist_carritos.h"
#include "shell/imagelist_tabs.h"
#include "shell/picture1.h"
#include "support/base_listas_prueba.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"

namespace {

// The messages of the log, in order, as "TAG|message" without the closing ".".
QStringList lineas_log(const CarpetaTemporal& carpeta) {
    // A log line must carry both markers looked for below. For "[x] [INF] - Hola." the first is
    // found at 2 and the second at 8, so the tag is the 3 characters from 5 ("INF") and the
    // message starts at 12; the result is "INF|Hola".
    QStringList salida;
    const QString texto = QString::fromUtf8(carpeta.leer(QStringLiteral("Brisolvek.log")));
    // The split is on CRLF, and SkipEmptyParts drops the empty piece that a closing CRLF leaves
    // after the last line. Without it the loop would cut up an empty string and add a bogus entry.
    for (const QString& linea : texto.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const int etiqueta = linea.indexOf(QStringLiteral("] ["));
        // The search starts at the first marker, so a "] - " earlier in the line can't be taken
        // for the end of the tag.
        const int guion = linea.indexOf(QStringLiteral("] - "), etiqueta);
        QString mensaje = linea.mid(guion + 4);
        mensaje.chop(1);
        salida << linea.mid(etiqueta + 3, guion - etiqueta - 3) + QLatin1Char('|') + mensaje;
    }
    return salida;
}

// Compares pixels, not pixmap identity: the icon is drawn at the size of the expected picture and
// both sides are converted to ARGB32, because QImage's == also takes size and format into account.
bool misma_imagen(const QIcon& icono, const QPixmap& esperada) {
    return icono.pixmap(esperada.size()).toImage().convertToFormat(QImage::Format_ARGB32) ==
           esperada.toImage().convertToFormat(QImage::Format_ARGB32);
}

// The hooks in frmMain::enganches() are shared by the whole process, so they are emptied before
// each test and again after it. A test that wants a hook sets it itself. Windows declared in a
// test body, or as a member of a derived fixture, are gone by the time this destructor runs.
class FrmMainTest : public ::testing::Test {
protected:
    FrmMainTest() { frmMain::enganches() = {}; }
    ~FrmMainTest() override {
        // The tips window has no parent widget, so no main window deletes it. Left alive, it would
        // be the instance that the next test finds.
        if (frmTip* tip = frmTip::instancia()) delete tip;
        frmMain::enganches() = {};
    }
    // Some tests make a second folder or dialog script of their own while these are alive; they
    // then read their log lines and recorded questions from that newer object.
    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
};

// --- Tab strips ---

TEST_F(FrmMainTest, LasSolapasTienenSusTitulosEnOrdenYSusControlesConNombre) {
    // Controls are looked up by object name, so renaming one breaks this test even when its
    // accessor still works. The titles are compared as a whole list: order counts, since shortcuts
    // and icons go by tab index.
    frmMain ventana;
    auto* tabs = ventana.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    ASSERT_NE(tabs, nullptr);
    const QStringList esperadas = {"Inicio",  "Listas",          "Novedades", "Pedidos",      "Reportes",
                                   "Control Precios", "Clientes / Prov.", "Egresos", "Configuración"};
    QStringList titulos;
    for (int i = 0; i < tabs->count(); ++i) titulos << tabs->tabText(i);
    EXPECT_EQ(titulos, esperadas);

    auto* changos = ventana.findChild<QTabWidget*>(QStringLiteral("TabChangos"));
    ASSERT_NE(changos, nullptr);
    EXPECT_EQ(changos->count(), 5);
    EXPECT_EQ(changos->tabText(0), QStringLiteral("Articulo"));
    // The cart strip must sit inside the lists page, not beside the main strip; isAncestorOf
    // accepts any depth of nesting.
    EXPECT_TRUE(tabs->widget(frmMain::kListas)->isAncestorOf(changos));

    for (const char* nombre : {"Label1", "text_uactualizacion", "preciodetalle", "TextBox_Buscar", "Check_impresora",
                               "Check_carritos", "Check_password", "WebPreview", "Picture1", "StatusBar"})
        EXPECT_NE(ventana.findChild<QWidget*>(QString::fromLatin1(nombre)), nullptr) << nombre;
    EXPECT_EQ(frmMain::principal(), &ventana);
}

// Each tab has a plain and a selected picture. In the main strip the checked tabs follow index + 1
// for plain and index + 10 for selected: tab 3 uses 4 and 13, and tab 8 uses 18 when selected. A
// change has to redraw two tabs, the one left and the one entered, so both are checked.
TEST_F(FrmMainTest, CambiarDeSolapaCambiaLasImagenesDeAmbas) {
    frmMain ventana;
    QTabWidget* tabs = ventana.SSTab1();
    EXPECT_TRUE(misma_imagen(tabs->tabIcon(0), ImageList_tabs::imagen(10)));
    EXPECT_TRUE(misma_imagen(tabs->tabIcon(3), ImageList_tabs::imagen(4)));
    tabs->setCurrentIndex(3);
    EXPECT_TRUE(misma_imagen(tabs->tabIcon(0), ImageList_tabs::imagen(1)));
    EXPECT_TRUE(misma_imagen(tabs->tabIcon(3), ImageList_tabs::imagen(13)));
    tabs->setCurrentIndex(8);
    EXPECT_TRUE(misma_imagen(tabs->tabIcon(3), ImageList_tabs::imagen(4)));
    EXPECT_TRUE(misma_imagen(tabs->tabIcon(8), ImageList_tabs::imagen(18)));

    QTabWidget* changos = ventana.TabChangos();
    // The cart strip doesn't follow the main strip's numbering: tab 0 has its own pair, 1 plain
    // and 2 selected, while tab 2 goes between 3 and 4.
    EXPECT_TRUE(misma_imagen(changos->tabIcon(0), ImageList_carritos::imagen(2)));
    changos->setCurrentIndex(2);
    EXPECT_TRUE(misma_imagen(changos->tabIcon(0), ImageList_carritos::imagen(1)));
    EXPECT_TRUE(misma_imagen(changos->tabIcon(2), ImageList_carritos::imagen(4)));
    changos->setCurrentIndex(0);
    EXPECT_TRUE(misma_imagen(changos->tabIcon(2), ImageList_carritos::imagen(3)));
    EXPECT_TRUE(misma_imagen(changos->tabIcon(0), ImageList_carritos::imagen(2)));
}

// --- Load ---

// Registers every call of the load; each writes its own log line, so the log shows the
// order of calls and lines together.
void registrar_todos(QStringList& llamadas, frmMain* ventana, bool internet) {
    Enganches_frmMain& e = frmMain::enganches();
    // Builds a hook that records its own name. The name is copied into the returned lambda, which
    // outlives this call; the list is held by reference, so the caller must declare it before the
    // window and keep it alive while hooks can run.
    const auto paso = [&llamadas, ventana](const QString& nombre) {
        return [&llamadas, ventana, nombre](frmMain& v) {
            EXPECT_EQ(&v, ventana);
            // A "*" after the name means that dontlogcheckchanges was up at the time of the call,
            // which lets a test tell work done under the load flag from work done after it.
            llamadas << nombre + (v.dontlogcheckchanges ? QStringLiteral("*") : QString());
            General_Functions::escribir_log(QStringLiteral("> ") + nombre, QStringLiteral("I"));
        };
    };
    e.Inicializar_ListGrid_listas = paso(QStringLiteral("Inicializar_ListGrid_listas"));
    e.Inicializar_ListGrid_carritos = paso(QStringLiteral("Inicializar_ListGrid_carritos"));
    // This hook takes the SQL and the grid's name as well. The load is expected to pass empty SQL
    // and to tell the grids apart by name, so the name goes into the record.
    e.cargar_grilla = [&llamadas](frmMain&, const QString& sql, const QString& grilla) {
        EXPECT_TRUE(sql.isEmpty());
        llamadas << QStringLiteral("cargar_grilla ") + grilla;
        General_Functions::escribir_log(QStringLiteral("> cargar_grilla ") + grilla, QStringLiteral("I"));
    };
    e.Inicializar_tab_novedades = paso(QStringLiteral("Inicializar_tab_novedades"));
    e.Inicializar_tab_configuracion = paso(QStringLiteral("Inicializar_tab_configuracion"));
    e.Inicializar_ListGrid_pedidos = paso(QStringLiteral("Inicializar_ListGrid_pedidos"));
    e.cargar_combo_reportes = paso(QStringLiteral("cargar_combo_reportes"));
    e.Inicializar_grillas_control_precios = paso(QStringLiteral("Inicializar_grillas_control_precios"));
    e.Inicializar_ListGrid_clipro = paso(QStringLiteral("Inicializar_ListGrid_clipro"));
    e.Inicializar_controles_clipro = paso(QStringLiteral("Inicializar_controles_clipro"));
    e.Inicializar_DataGridViewPagos = paso(QStringLiteral("Inicializar_DataGridViewPagos"));
    e.Inicializar_controles_pagos = paso(QStringLiteral("Inicializar_controles_pagos"));
    e.mostrar_tooltips = paso(QStringLiteral("mostrar_tooltips"));
    e.IF_Configurar_Puerto = paso(QStringLiteral("IF_Configurar_Puerto"));
    // Writes no log line, and neither does the handshake below; both show up in the list of calls
    // alone. The answer given here decides the state of the internet indicator.
    e.hay_conexion_internet = [&llamadas, internet] {
        llamadas << QStringLiteral("hay_conexion_internet");
        return internet;
    };
    // " hora" is added when a valid time comes with the call, so the plain record
    // "handshake_backend inicio" also proves that the start passes none. The handshake must come
    // before load_completed goes up; a test using this set of hooks therefore can't close its
    // window, as the exit handshake would find the flag set.
    e.handshake_backend = [&llamadas](frmMain& v, const QString& tipo, const QDateTime& inicio) {
        llamadas << QStringLiteral("handshake_backend ") + tipo + (inicio.isValid() ? QStringLiteral(" hora") : QString());
        EXPECT_FALSE(v.load_completed);
    };
}

TEST_F(FrmMainTest, LaCargaInicializaCadaSolapaEnOrdenYRegistraCadaPaso) {
    QStringList llamadas;
    frmMain ventana;
    registrar_todos(llamadas, &ventana, true);
    // With the box ticked the printer indicator must end at 22; the test without connection leaves
    // it clear and expects 21.
    ventana.Check_impresora()->setChecked(true);
    EXPECT_FALSE(ventana.load_completed);

    ventana.cargar();

    // Lines with "> " come from the hooks and the rest from the load itself. A set-up's hook must
    // come before the line that reports its tab as initialised, so moving either one changes this
    // list.
    const QStringList esperado = {
        "INF|INICIO - Load form FrmMain",
        "INF|TAB Disclaimer inicializado",
        "INF|> Inicializar_ListGrid_listas",
        "INF|TAB Listas inicializado",
        "INF|> Inicializar_ListGrid_carritos",
        "INF|Carritos de Compra inicializados",
        "INF|> cargar_grilla DataGridViewListas",
        "INF|> Inicializar_tab_novedades",
        "INF|TAB Novedades inicializado",
        "INF|> cargar_grilla DataGridViewNovedades",
        "INF|> Inicializar_tab_configuracion",
        "INF|TAB Configuración inicializado",
        "INF|> cargar_grilla DataGridViewProveedores",
        "INF|> Inicializar_ListGrid_pedidos",
        "INF|TAB Proveedores inicializado",
        "INF|> cargar_grilla DataGridViewPedidos",
        "INF|TAB Pedidos inicializado",
        "INF|> cargar_combo_reportes",
        "INF|TAB Reprotes inicializado",
        "INF|> Inicializar_grillas_control_precios",
        "INF|TAB Control Precios inicializado",
        "INF|> Inicializar_ListGrid_clipro",
        "INF|> Inicializar_controles_clipro",
        "INF|TAB Cliente / Proveedores inicializado",
        "INF|> Inicializar_DataGridViewPagos",
        "INF|> Inicializar_controles_pagos",
        "INF|TAB Pagos inicializado",
        "INF|Se puso el logo de Brisolvek correspondiente",
        "INF|Web Preview Inicializado",
        "INF|> mostrar_tooltips",
        "INF|> IF_Configurar_Puerto",
        "INF|Impresora Fiscal inicializada",
        "INF|FIN - Load form FrmMain",
    };
    // The lists database is missing here: reading its date logs a failure, which is
    // not a step of the load.
    QStringList lineas = lineas_log(carpeta);
    // Every ERR line is dropped, not just the one for the database. A step that fails is still
    // noticed, because its INF line and those of the steps after it would be absent from the
    // comparison.
    lineas.erase(std::remove_if(lineas.begin(), lineas.end(), [](const QString& l) { return l.startsWith("ERR|"); }),
                 lineas.end());
    EXPECT_EQ(lineas, esperado);

    // Set-ups run while the load flag is up; the tips and the fiscal start after it.
    EXPECT_EQ(llamadas.first(), QStringLiteral("Inicializar_ListGrid_listas*"));
    EXPECT_TRUE(llamadas.contains(QStringLiteral("Inicializar_controles_pagos*")));
    EXPECT_TRUE(llamadas.contains(QStringLiteral("mostrar_tooltips")));
    EXPECT_TRUE(llamadas.contains(QStringLiteral("IF_Configurar_Puerto")));
    // The connection is tested before the backend is called, and nothing registered comes after
    // the handshake.
    EXPECT_EQ(llamadas.mid(llamadas.size() - 2),
              QStringList({"hay_conexion_internet", "handshake_backend inicio"}));
    EXPECT_FALSE(ventana.dontlogcheckchanges);
    EXPECT_TRUE(ventana.load_completed);
    EXPECT_TRUE(ventana.opening_time.isValid());

    // Start state of the indicators, then internet and printer on.
    EXPECT_EQ(General_Functions::imagen_panel_estado(2), 24);
    EXPECT_EQ(General_Functions::imagen_panel_estado(3), 22);
    EXPECT_EQ(General_Functions::imagen_panel_estado(5), 26);
    EXPECT_FALSE(ventana.panel(3)->pixmap().isNull());

    // The load runs once: showing the window afterwards does not repeat it.
    const int lineasAntes = lineas_log(carpeta).size();
    ventana.show();
    EXPECT_EQ(lineas_log(carpeta).size(), lineasAntes);
}

TEST_F(FrmMainTest, SinConexionNiImpresoraLosIndicadoresDicenLaVerdad) {
    QStringList llamadas;
    frmMain ventana;
    registrar_todos(llamadas, &ventana, false);
    // Both indicators are switched on first so that the load has to switch them off. Starting from
    // off, the test would pass even if the load never touched them.
    General_Functions::icono_estado(QStringLiteral("internet_on"));
    General_Functions::icono_estado(QStringLiteral("impresora_on"));
    ventana.cargar();
    EXPECT_EQ(General_Functions::imagen_panel_estado(2), 23);  // "internet_off"
    EXPECT_EQ(General_Functions::imagen_panel_estado(3), 21);
    // The green bug only when errors were logged.
    const bool errores = lineas_log(carpeta).filter(QStringLiteral("ERR|")).size() > 0;
    // The expected picture is worked out from the log, since errors may or may not have been
    // logged by then: 20 with at least one ERR line, 19 with none.
    EXPECT_EQ(General_Functions::imagen_panel_estado(4), errores ? 20 : 19);
}

TEST_F(FrmMainTest, UnaFallaEnUnaSolapaTerminaLaCargaYSeRegistra) {
    QStringList llamadas;
    frmMain ventana;
    registrar_todos(llamadas, &ventana, true);
    // Must come after registrar_todos, which would otherwise overwrite this hook with the
    // recording one.
    frmMain::enganches().Inicializar_tab_novedades = [](frmMain&) {
        throw ErrorBrisolvek(3021, QStringLiteral("No hay registro actual"), QStringLiteral("Tab_Novedades"));
    };
    ventana.show();  // the window is shown all the same

    const QStringList lineas = lineas_log(carpeta);
    // The logged text is built from the exception: its number 3021, its message, a 0 and its
    // source, all after the fixed prefix.
    EXPECT_TRUE(lineas.contains(
        QStringLiteral("ERR|ERROR IN FRMMAIN SCREEN - 3021 No hay registro actual 0 Tab_Novedades")));
    EXPECT_FALSE(lineas.contains(QStringLiteral("INF|TAB Novedades inicializado")));
    // One failure ends the rest of the load: no later set-up, no handshake, no closing line.
    // load_completed goes up even so, and the window stays usable.
    EXPECT_FALSE(lineas.contains(QStringLiteral("INF|FIN - Load form FrmMain")));
    EXPECT_FALSE(llamadas.contains(QStringLiteral("Inicializar_tab_configuracion*")));
    EXPECT_FALSE(llamadas.contains(QStringLiteral("handshake_backend inicio")));
    EXPECT_TRUE(ventana.load_completed);
    EXPECT_TRUE(ventana.isVisible());
}

// Every hook is empty here, so the load has to test each one before calling it; calling an empty
// std::function would throw. The page without children shows that a tab's content comes from its
// hook and not from the window.
TEST_F(FrmMainTest, SinNingunaSolapaRegistradaLaVentanaCargaIgual) {
    frmMain ventana;
    ventana.cargar();
    EXPECT_TRUE(ventana.load_completed);
    EXPECT_TRUE(lineas_log(carpeta).contains(QStringLiteral("INF|FIN - Load form FrmMain")));
    EXPECT_EQ(ventana.pagina_SSTab1(frmMain::kNovedades)->children().size(), 0);
}

// A tab's fills wait for its first showing when the start loads the window, and run at
// once when the load runs directly (or once the tab has shown).
TEST_F(FrmMainTest, LasCargasDeUnaSolapaEsperanASuPrimeraVistaSoloEnElArranque) {
    // Both ways of loading run the same hooks. Each pass has its own window and list and sets the
    // hooks again, because those of the previous pass refer to objects that no longer exist.
    for (const bool arranque : {false, true}) {
        SCOPED_TRACE(arranque ? "arranque" : "carga directa");
        QStringList hechas;
        frmMain ventana;
        // Makes a set-up hook that does no work itself but hands its fill to al_mostrar_solapa,
        // which decides between running it now and keeping it for later. The fill holds the window
        // by reference, so it can't be run once the window is gone.
        const auto al_mostrar = [&hechas](int solapa, const QString& nombre) {
            return [&hechas, solapa, nombre](frmMain& v) {
                v.al_mostrar_solapa(solapa, [&hechas, &v, nombre] {
                    // The name is recorded before the throw below, so the "egresos" fill appears
                    // in the list even though it fails.
                    hechas << nombre + (v.dontlogcheckchanges ? QStringLiteral("*") : QString());
                    if (nombre == QLatin1String("egresos")) throw ErrorBrisolvek(5, QStringLiteral("Falla de prueba"), QStringLiteral("Egresos"));
                });
            };
        };
        Enganches_frmMain& e = frmMain::enganches();
        e.Inicializar_tab_novedades = al_mostrar(frmMain::kNovedades, QStringLiteral("novedades"));
        e.Inicializar_ListGrid_pedidos = al_mostrar(frmMain::kPedidos, QStringLiteral("pedidos"));
        e.Inicializar_DataGridViewPagos = al_mostrar(frmMain::kEgresos, QStringLiteral("egresos"));
        // Stands in for a set-up that changes the tab in view: it registers the fill for the lists
        // tab and then selects that tab during the load. With a deferred load this makes the lists
        // tab, not the first one, the tab to fill on show().
        e.Inicializar_tab_configuracion = [&al_mostrar](frmMain& v) {
            al_mostrar(frmMain::kListas, QStringLiteral("listas"))(v);
            v.SSTab1()->setCurrentIndex(frmMain::kListas);
        };
        if (!arranque) {
            ventana.cargar();
            // A direct load runs the fills in the order of their hooks: configuration, which asks
            // for the lists fill, comes between novedades and pedidos. All carry "*" because they
            // run inside the load.
            EXPECT_EQ(hechas, QStringList({"novedades*", "listas*", "pedidos*", "egresos*"}));
            continue;
        }
        ventana.cargar_al_mostrar();
        // The load counts as complete although no fill has run yet, so load_completed doesn't mean
        // that every tab has its data.
        EXPECT_TRUE(ventana.load_completed);
        EXPECT_TRUE(hechas.isEmpty());
        // The tab in view is filled before the window first paints.
        ventana.show();
        EXPECT_EQ(hechas, QStringList({"listas*"}));
        QTabBar* barra = ventana.SSTab1()->tabBar();
        // The click goes to the tab bar itself, at the centre of the tab's rectangle, so the fill
        // is reached the way a user reaches it.
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(frmMain::kPedidos).center());
        EXPECT_EQ(ventana.SSTab1()->currentIndex(), int(frmMain::kPedidos));
        EXPECT_EQ(hechas, QStringList({"listas*", "pedidos*"}));
        // The deferred fill was recorded with "*", so the flag is raised again around it. It has
        // to come down afterwards, or later changes made by the user would be treated as part of
        // the load.
        EXPECT_FALSE(ventana.dontlogcheckchanges);
        // Once: showing the tab again fills nothing more; a fill asked for a tab already
        // shown runs at once.
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(frmMain::kInicio).center());
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(frmMain::kPedidos).center());
        EXPECT_EQ(hechas, QStringList({"listas*", "pedidos*"}));
        e.Inicializar_ListGrid_pedidos(ventana);
        // The last entry has no "*": the tab had been shown already, so the fill ran directly
        // inside the hook's call, with the flag down.
        EXPECT_EQ(hechas, QStringList({"listas*", "pedidos*", "pedidos"}));
        // A failing fill is logged as the load's failures are; the window goes on.
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(frmMain::kEgresos).center());
        EXPECT_EQ(hechas.last(), QStringLiteral("egresos*"));
        EXPECT_TRUE(lineas_log(carpeta).contains(QStringLiteral("ERR|ERROR IN FRMMAIN SCREEN - 5 Falla de prueba 0 Egresos")));
        // The novedades tab was never brought into view, so its fill is still waiting at the end.
        EXPECT_FALSE(hechas.contains(QStringLiteral("novedades*")));
    }
}

// --- Agreement and list date ---

TEST_F(FrmMainTest, InicioMuestraElContratoYLaFechaTalComoEstaGuardada) {
    // The date has a weekday in brackets after it, so any parsing or reformatting on the way to
    // the box would alter the text and fail the comparison.
    crear_base_listas({"CREATE TABLE xls_parametros (CLAVE TEXT, VALOR TEXT)",
                       "INSERT INTO xls_parametros VALUES ('CLIENTE', 'Ferretería Sur')",
                       "INSERT INTO xls_parametros VALUES ('FECHA', '2024-03-15 (lunes)')"});
    frmMain ventana;
    cargar_contrato_y_fecha(ventana);
    EXPECT_EQ(ventana.text_uactualizacion()->text(), QStringLiteral("2024-03-15 (lunes)"));
    const QString contrato = ventana.Label1()->toPlainText();
    EXPECT_EQ(contrato, Contrato::texto_contrato());
    EXPECT_TRUE(contrato.startsWith(QStringLiteral("CONTRATO DE LICENCIA")));
    // The numbered heading must stand on its own line after a blank one; this catches line breaks
    // lost when the text goes into the control.
    EXPECT_TRUE(contrato.contains(QStringLiteral("\n\n1. LICENCIA\n")));
}

TEST_F(FrmMainTest, SinFechaEnLasListasLaCajaQuedaVaciaYElContratoSeMuestra) {
    // Two ways to have no date: a parameters table without a FECHA row, and no database created at
    // all. Each pass has a new folder, so the second can't find the database of the first.
    for (bool conBase : {true, false}) {
        CarpetaTemporal otra;
        if (conBase) crear_base_listas({"CREATE TABLE xls_parametros (CLAVE TEXT, VALOR TEXT)"});
        frmMain ventana;
        // The old text makes the test tell a box that was cleared from one that was just left
        // alone.
        ventana.text_uactualizacion()->setText(QStringLiteral("anterior"));
        cargar_contrato_y_fecha(ventana);
        EXPECT_EQ(ventana.text_uactualizacion()->text(), QString()) << conBase;
        EXPECT_EQ(ventana.Label1()->toPlainText(), Contrato::texto_contrato());
    }
}

// --- Keyboard shortcuts ---

class AtajosTest : public FrmMainTest {
protected:
    // The base fixture is built first, so hooks are empty before the window exists. The window
    // must be shown here because tecla() uses its native handle, which a window not yet shown may
    // lack. EXPECT is used since gtest's ASSERT macros don't work in constructors.
    AtajosTest() {
        ventana.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    }
    // The key is sent to the window, not to a chosen widget, so it passes through the window's
    // shortcut handling and then to whatever has the focus.
    void tecla(Qt::Key k) { QTest::keyClick(ventana.windowHandle(), k); }
    frmMain ventana;
};

// F6 to F11 select main tabs 1 to 6 whatever the carts setting. F1 opens cart tab 1 even with "0",
// but F2 to F4 need the setting to be exactly "1": "0", an empty value and "uno" leave the strip
// where it was. Cart keys leave the main tab unchanged.
TEST_F(AtajosTest, LasTeclasDeFuncionMuestranSuSolapa) {
    struct Caso {
        Qt::Key tecla;
        QString carritos;
        int solapa;  // SSTab1 afterwards (starting from 0)
        int chango;  // TabChangos afterwards (starting from 0)
    };
    const Caso casos[] = {
        {Qt::Key_F6, "0", 1, 0},  {Qt::Key_F7, "0", 2, 0},  {Qt::Key_F8, "0", 3, 0},  {Qt::Key_F9, "0", 4, 0},
        {Qt::Key_F10, "0", 5, 0}, {Qt::Key_F11, "0", 6, 0}, {Qt::Key_F1, "0", 0, 1},  {Qt::Key_F2, "1", 0, 2},
        {Qt::Key_F3, "1", 0, 3},  {Qt::Key_F4, "1", 0, 4},  {Qt::Key_F2, "0", 0, 0},  {Qt::Key_F4, "", 0, 0},
        {Qt::Key_F3, "uno", 0, 0}, {Qt::Key_A, "1", 0, 0},
    };
    for (const Caso& c : casos) {
        ventana.SSTab1()->setCurrentIndex(0);
        ventana.TabChangos()->setCurrentIndex(0);
        // Saved after the window has loaded, so the shortcut has to read the setting at the time
        // of the key press, not keep the value from the load.
        INI_Functions::grabar_parametro_ini(QStringLiteral("carritos"), c.carritos);
        tecla(c.tecla);
        EXPECT_EQ(ventana.SSTab1()->currentIndex(), c.solapa) << c.tecla << " " << c.carritos.toStdString();
        EXPECT_EQ(ventana.TabChangos()->currentIndex(), c.chango) << c.tecla << " " << c.carritos.toStdString();
    }
    // F5 leads to cart tab 0, where the cases above start, so it is tried from tab 3, where a key
    // that did nothing would be noticed.
    ventana.TabChangos()->setCurrentIndex(3);
    tecla(Qt::Key_F5);
    EXPECT_EQ(ventana.TabChangos()->currentIndex(), 0);
}

TEST_F(AtajosTest, UnaSolapaOcultaNoSeMuestraConSuTecla) {
    ventana.SSTab1()->setTabVisible(frmMain::kReportes, false);
    ventana.SSTab1()->setTabVisible(frmMain::kControlPrecios, false);
    // Hiding a tab doesn't renumber the others: F9 and F10 still aim at 4 and 5. Tab 2 is visible
    // and is neither target, so any move would show.
    ventana.SSTab1()->setCurrentIndex(2);
    tecla(Qt::Key_F9);
    EXPECT_EQ(ventana.SSTab1()->currentIndex(), 2);
    tecla(Qt::Key_F10);
    EXPECT_EQ(ventana.SSTab1()->currentIndex(), 2);
}

TEST_F(AtajosTest, UnAtajoCambiaLasImagenesComoUnClic) {
    // F7 selects main tab 2, whose selected picture is 12 (2 + 10), and tab 0 goes back to its
    // plain picture, 1.
    tecla(Qt::Key_F7);
    EXPECT_TRUE(misma_imagen(ventana.SSTab1()->tabIcon(0), ImageList_tabs::imagen(1)));
    EXPECT_TRUE(misma_imagen(ventana.SSTab1()->tabIcon(2), ImageList_tabs::imagen(12)));
    tecla(Qt::Key_F1);
    EXPECT_TRUE(misma_imagen(ventana.TabChangos()->tabIcon(1), ImageList_carritos::imagen(4)));
}

TEST_F(AtajosTest, F12PulsaElDetalleDePrecios) {
    int clics = 0;
    // QCheckBox emits clicked for a click and not for setChecked(), so counting it proves that F12
    // acts as a press of the box and that whatever listens to clicks runs too.
    QObject::connect(ventana.preciodetalle(), &QCheckBox::clicked, [&clics] { ++clics; });
    const bool inicial = ventana.preciodetalle()->isChecked();
    tecla(Qt::Key_F12);
    EXPECT_NE(ventana.preciodetalle()->isChecked(), inicial);
    tecla(Qt::Key_F12);
    EXPECT_EQ(ventana.preciodetalle()->isChecked(), inicial);
    EXPECT_EQ(clics, 2);
}

TEST_F(AtajosTest, LaTeclaDeBusquedaElegidaLlevaAlBuscadorSinConsumirse) {
    QLineEdit* buscar = ventana.TextBox_Buscar();
    buscar->show();  // as the lists tab's set-up places it
    // Placed on the first page to hold the focus before each key. The page is its parent, but it
    // is a local object: it is destroyed before the window in the fixture and takes itself off the
    // page's children, so it isn't deleted twice.
    QLineEdit otra(ventana.pagina_SSTab1(frmMain::kInicio));
    otra.show();
    // Focus checks need an active window; hasFocus() stays false while the window is merely
    // visible.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));

    struct Caso {
        QString activa, combo;
        Qt::Key tecla;
        bool lleva;
    };
    // The jump needs three things together: the option set to exactly "1", a combo text matching
    // in full, capitals included, and the key that belongs to that text. Each false case breaks
    // one of them: "fin (end)" fails on case and an empty option counts as off.
    const Caso casos[] = {
        {"1", "Fin (END)", Qt::Key_End, true},
        {"1", "Fin (END)", Qt::Key_Home, false},
        {"1", "Inicio (HOME)", Qt::Key_Home, true},
        {"1", "Escape (ESC)", Qt::Key_Escape, true},
        {"1", "Signo de Pregunta (?)", Qt::Key_Question, true},
        {"1", "Escape (ESC)", Qt::Key_End, false},
        {"0", "Fin (END)", Qt::Key_End, false},
        {"", "Fin (END)", Qt::Key_End, false},
        {"1", "", Qt::Key_End, false},
        {"1", "fin (end)", Qt::Key_End, false},
    };
    for (const Caso& c : casos) {
        INI_Functions::grabar_parametro_ini(QStringLiteral("busqueda_search"), c.activa);
        INI_Functions::grabar_parametro_ini(QStringLiteral("busqueda_search_combo"), c.combo);
        // The page is selected before its box gets the focus, since a widget on a hidden page
        // can't take it at once. This also undoes the jump of the previous case.
        ventana.SSTab1()->setCurrentIndex(0);
        otra.setFocus();
        tecla(c.tecla);
        const std::string caso = (c.activa + "/" + c.combo).toStdString();
        EXPECT_EQ(ventana.SSTab1()->currentIndex(), c.lleva ? 1 : 0) << caso;
        EXPECT_EQ(buscar->hasFocus(), c.lleva) << caso;
    }

    // The key still reaches the focused control: End moves the cursor of the search box.
    INI_Functions::grabar_parametro_ini(QStringLiteral("busqueda_search_combo"), QStringLiteral("Fin (END)"));
    INI_Functions::grabar_parametro_ini(QStringLiteral("busqueda_search"), QStringLiteral("1"));
    buscar->setText(QStringLiteral("tornillo"));
    buscar->setFocus();
    buscar->setCursorPosition(0);
    tecla(Qt::Key_End);
    // 8 is the length of "tornillo". Had the shortcut swallowed the key, the cursor would have
    // stayed at 0.
    EXPECT_EQ(buscar->cursorPosition(), 8);
}

// --- Status bar and picture ---

TEST_F(FrmMainTest, ClicsEnLaBarraDeEstado) {
    int visor = 0, impresora = 0;
    frmMain::enganches().mostrar_log_errores = [&visor](frmMain&) { ++visor; };
    frmMain::enganches().mostrar_conf_impresora = [&impresora](frmMain&) { ++impresora; };
    frmMain ventana;
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));

    // Panel 4 opens the error viewer without conditions, while panel 3 depends on the printer box,
    // read at the moment of the click: the same panel does nothing at first and works once the box
    // is ticked.
    QTest::mouseClick(ventana.panel(4), Qt::LeftButton);
    EXPECT_EQ(visor, 1);
    QTest::mouseClick(ventana.panel(3), Qt::LeftButton);
    EXPECT_EQ(impresora, 0);  // no fiscal device configured
    ventana.Check_impresora()->setChecked(true);
    QTest::mouseClick(ventana.panel(3), Qt::LeftButton);
    EXPECT_EQ(impresora, 1);
    // The remaining panels must trigger neither hook, so both counters keep their values.
    for (int n : {1, 2, 5}) QTest::mouseClick(ventana.panel(n), Qt::LeftButton);
    EXPECT_EQ(visor, 1);
    EXPECT_EQ(impresora, 1);
}

TEST_F(FrmMainTest, ElClicEnLaImagenAbreLaVentanaDeConsejosUnaSolaVez) {
    frmMain ventana;
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    QTest::mouseClick(ventana.Picture1()->elemento(0), Qt::LeftButton);
    frmTip* tip = frmTip::instancia();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    // Without a parent the tips window has a life of its own apart from the main window; the
    // fixture deletes it.
    EXPECT_EQ(tip->parentWidget(), nullptr);
    ventana.Picture1_Click();
    // A second click must reuse the open window. A new one would change the pointer returned by
    // instancia().
    EXPECT_EQ(frmTip::instancia(), tip);
}

// --- Shutdown ---

// The backup reminder comes once the clerk is leaving: after the exit question's "Sí", never
// after its "No", and not from a working folder made this session.
TEST_F(FrmMainTest, SalirConYSinPregunta) {
    struct Caso {
        QString preguntar;
        bool pregunta;
        Dialogos::Respuesta respuesta;
        bool cierra;
        bool carpeta_nueva = false;
    };
    // Only the exact value "1" asks; "0", an empty value and "si" close straight away, leaving the
    // scripted answer unused. In the last two cases the working folder is new, which skips the
    // backup step but not the exit handshake.
    const Caso casos[] = {
        {"1", true, Dialogos::Respuesta::Si, true},
        {"1", true, Dialogos::Respuesta::No, false},
        {"0", false, Dialogos::Respuesta::Si, true},
        {"", false, Dialogos::Respuesta::Si, true},
        {"si", false, Dialogos::Respuesta::Si, true},
        {"1", true, Dialogos::Respuesta::Si, true, true},
        {"0", false, Dialogos::Respuesta::Si, true, true},
    };
    for (const Caso& c : casos) {
        CarpetaTemporal otra;
        DialogosGuion guion;
        guion.respuestas = {c.respuesta};
        INI_Functions::grabar_parametro_ini(QStringLiteral("preguntar_al_salir"), c.preguntar);
        QStringList pasos;
        frmMain::enganches().recordatorio_backup = [&pasos, &guion, &c](frmMain&) {
            // By the time of the reminder the question must already have been recorded, or none at
            // all when the option is off.
            EXPECT_EQ(guion.llamadas.size(), c.pregunta ? 1 : 0) << "the question comes first";
            pasos << QStringLiteral("backup");
        };
        frmMain::enganches().handshake_backend = [&pasos](frmMain& v, const QString& tipo, const QDateTime& inicio) {
            if (tipo == QLatin1String("salida")) {
                // The exit handshake carries the time at which this window opened, unlike the one
                // at the start.
                EXPECT_EQ(inicio, v.opening_time);
            }
            pasos << tipo;
        };
        // A second top-level window, to check that leaving closes the program's other windows as
        // well and that answering No leaves them open.
        QWidget otraVentana;
        otraVentana.show();
        frmMain ventana;
        ventana.carpeta_nueva = c.carpeta_nueva;
        ventana.show();
        // Showing the window runs the load, which may record a start handshake; only the steps of
        // the exit are to be compared.
        pasos.clear();

        ventana.close();
        const std::string caso = c.preguntar.toStdString();
        // ASSERT rather than EXPECT, because the checks below read the first recorded question and
        // would index an empty list.
        ASSERT_EQ(guion.llamadas.size(), c.pregunta ? 1 : 0) << caso;
        if (c.pregunta) {
            EXPECT_EQ(guion.llamadas[0].texto, QStringLiteral("¿Está seguro que desea salir de Brisolvek?"));
            EXPECT_EQ(guion.llamadas[0].titulo, QStringLiteral("¿Salir del programa?"));
            EXPECT_EQ(guion.llamadas[0].botones, Dialogos::Botones::SiNo);
            EXPECT_EQ(guion.llamadas[0].icono, Dialogos::Icono::Pregunta);
        }
        EXPECT_EQ(ventana.isVisible(), !c.cierra) << caso;
        EXPECT_EQ(otraVentana.isVisible(), !c.cierra) << caso;
        const QStringList cierre = c.carpeta_nueva ? QStringList({"salida"}) : QStringList({"backup", "salida"});
        // After a No the list must be empty: neither the reminder nor the handshake may run for an
        // exit that was called off.
        EXPECT_EQ(pasos, c.cierra ? cierre : QStringList()) << caso;
        EXPECT_EQ(lineas_log(otra).contains(QStringLiteral("INF|Cerrando aplicación Brisolvek")), c.cierra) << caso;
    }
}

// A cart's lines are lost at exit: the question names the carts even with the exit question
// off, Enter answers No and the program stays open; answered Yes it closes.
TEST_F(FrmMainTest, SalirConCarritosConArticulosPregunta) {
    for (const char* preguntar : {"0", "1"}) {
        for (const auto respuesta : {Dialogos::Respuesta::No, Dialogos::Respuesta::Si}) {
            CarpetaTemporal otra;
            DialogosGuion guion;
            guion.respuestas = {respuesta};
            INI_Functions::grabar_parametro_ini(QStringLiteral("preguntar_al_salir"), QString::fromLatin1(preguntar));
            // The window joins these texts with ", " and puts them into the question as they come;
            // the hook is the one that words the number of lines.
            frmMain::enganches().carritos_con_lineas = [](const frmMain&) {
                return QStringList{QStringLiteral("Carrito 1 (2 renglones)"), QStringLiteral("Mostrador (1 renglón)")};
            };
            frmMain ventana;
            ventana.show();
            ventana.close();
            ASSERT_EQ(guion.llamadas.size(), 1) << preguntar;
            // With the option at "1" there is still a single dialog: the warning and the usual
            // question share one text instead of being asked one after the other.
            EXPECT_EQ(guion.llamadas[0].texto,
                      QStringLiteral("Hay artículos en Carrito 1 (2 renglones), Mostrador (1 renglón). Los carritos no se guardan al "
                                     "salir: se perderán.\n\n¿Está seguro que desea salir de Brisolvek?"));
            EXPECT_EQ(guion.llamadas[0].titulo, QStringLiteral("¿Salir del programa?"));
            EXPECT_EQ(guion.llamadas[0].botones, Dialogos::Botones::SiNo);
            EXPECT_EQ(guion.llamadas[0].porDefecto, std::optional(Dialogos::Respuesta::No));
            EXPECT_EQ(ventana.isVisible(), respuesta == Dialogos::Respuesta::No) << preguntar;
        }
    }
    // Empty carts: only the usual question, as its option says.
    DialogosGuion guion;
    INI_Functions::grabar_parametro_ini(QStringLiteral("preguntar_al_salir"), QStringLiteral("0"));
    // An empty list must count as no carts at all. With the option off, no question is recorded
    // and the window closes.
    frmMain::enganches().carritos_con_lineas = [](const frmMain&) { return QStringList(); };
    frmMain ventana;
    ventana.show();
    ventana.close();
    EXPECT_TRUE(guion.llamadas.isEmpty());
    EXPECT_FALSE(ventana.isVisible());
}

// A sale waiting in "Ventas pendientes" is named in the exit question, with the exit question
// off too, alone or after the carts; Enter answers No. The question's whole text is checked.
TEST_F(FrmMainTest, SalirConVentasPendientesLasNombra) {
    const QString venta = QStringLiteral("ticket de la referencia R1 del 16/12/2026 10:00:00, total $ 23,00");
    const QString ventas = QStringLiteral("Estas ventas esperan en \"Ventas pendientes\":\n- ") + venta +
                           QStringLiteral("\nSe decidirán al abrir el programa otra vez o al volver a facturar; no las facture de nuevo.");
    const QString carritos =
        QStringLiteral("Hay artículos en Carrito 1 (2 renglones). Los carritos no se guardan al salir: se perderán.");
    const QString pregunta = QStringLiteral("\n\n¿Está seguro que desea salir de Brisolvek?");
    const struct {
        bool con_carrito;
        // The carts' paragraph comes first when there is one, then the sales, then the question,
        // with a blank line between them. The option is off in both cases, so the waiting sale
        // alone is enough to make the program ask.
        QString texto;
    } casos[] = {{false, ventas + pregunta}, {true, carritos + QStringLiteral("\n\n") + ventas + pregunta}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.con_carrito);
        CarpetaTemporal otra;
        DialogosGuion guion;
        guion.respuestas = {Dialogos::Respuesta::No};
        INI_Functions::grabar_parametro_ini(QStringLiteral("preguntar_al_salir"), QStringLiteral("0"));
        frmMain::enganches().carritos_con_lineas = [&c](const frmMain&) {
            return c.con_carrito ? QStringList{QStringLiteral("Carrito 1 (2 renglones)")} : QStringList();
        };
        // Passed on word for word: the window adds the "- " before the sale and the sentences
        // around it.
        frmMain::enganches().ventas_pendientes = [&venta](const frmMain&) { return QStringList{venta}; };
        frmMain ventana;
        ventana.show();
        ventana.close();
        // The hook refers to a local text of this test, so it is emptied as soon as the close has
        // been tried.
        frmMain::enganches().ventas_pendientes = nullptr;
        ASSERT_EQ(guion.llamadas.size(), 1);
        EXPECT_EQ(guion.llamadas[0].texto, c.texto);
        EXPECT_EQ(guion.llamadas[0].porDefecto, std::optional(Dialogos::Respuesta::No));
        EXPECT_TRUE(ventana.isVisible());
    }
}

// --- Screen ---

TEST_F(FrmMainTest, EnUnaPantallaMasChicaCabeConSuBarraDeEstado) {
    frmMain ventana;
    ventana.show();
    const QRect libre = ventana.screen()->availableGeometry();
    // The test platform's screen is smaller than the window's design (800×600).
    ASSERT_TRUE(libre.width() < 1200 || libre.height() < 760);
    EXPECT_TRUE(libre.contains(ventana.geometry())) << ventana.geometry().width() << "x" << ventana.geometry().height();
    // The panel's corner is mapped to screen coordinates, the ones availableGeometry() uses. Panel
    // 5 is checked on its own because a window that fits could still have its status bar cut off.
    const QRect ultimo(ventana.panel(5)->mapToGlobal(QPoint(0, 0)), ventana.panel(5)->size());
    EXPECT_TRUE(libre.contains(ultimo));
}

// --- Caption ---

TEST_F(FrmMainTest, ElTituloLlevaElComercioDeLasListas) {
    frmMain ventana;
    // An empty name gives the bare title, without the " - " that joins the two parts.
    ventana.poner_cliente(QString());
    EXPECT_EQ(ventana.windowTitle(), QStringLiteral("Brisolvek"));
    ventana.poner_cliente(QStringLiteral("Ferretería Sur"));
    EXPECT_EQ(ventana.windowTitle(), QStringLiteral("Brisolvek - Ferretería Sur"));
    // The name is also kept by itself in usuario, without the program's name in front.
    EXPECT_EQ(ventana.usuario, QStringLiteral("Ferretería Sur"));
}

}  // namespace
