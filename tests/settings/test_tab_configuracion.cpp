// The "Configuración" tab on the main window, loaded as the window's load runs it on the
// demo databases with a fixed date: stored options into controls (odd values included),
// the option handlers, the administrator lock, the log links and the waiting update.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "carts/carritos.h"
#include "carts/tab_carritos.h"
#include "core/db_functions.h"
#include "core/ini.h"
#include "core/regional.h"
#include "core/actualizacion.h"
#include "core/internet.h"
#include "grid/listgrid.h"
#include "pricelists/cargar_grilla.h"
#include "pricelists/cuadro_reglas.h"
#include "pricelists/tab_listas_busqueda.h"
#include "support/limites_prueba.h"
#include "settings/clave_admin.h"
#include "core/carpetas.h"
#include "settings/archivo_backup.h"
#include "settings/frmbackuprestore.h"
#include "settings/frmpassword.h"
#include "settings/opciones_configuracion.h"
#include "settings/tab_configuracion.h"
#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "platform/impresora_fiscal_simulada.h"
#include "shell/frmlog.h"
#include "shell/frmmain.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/ayudas_prueba.h"

using INI_Functions::grabar_parametro_ini;
using INI_Functions::leer_parametro_ini;

namespace {

// The load test walks this list and expects a box to be ticked exactly when its name is in the
// case's marcadas. A box listed here therefore has to be named in each case that ticks it.
// Check_descuentos and Check_password are in no case's list, so all three cases expect them
// unticked.
const char* const kCasillas[] = {"Check_precioantiguo", "Check_salir",      "Check_pestanalistas", "Check_tips",
                                 "Check_carritos",      "Check_controlar_repetidos", "Check_impresora", "Check_descuentos",
                                 "Check_actualizarOnline", "Check_letra",    "Check_precios",       "Check_password"};

// Shared ground of the tests below: a test writes Config.zvqa, opens the window on it, works the
// controls, and then reads back the file, the log and the recorded dialogs. State that outlives
// one window, such as the hooks, the fixed date and the log level, is set or cleared here so that
// no test inherits it from the one before.
class TabConfiguracion : public ::testing::Test {
protected:
    // The hooks are emptied before being filled, so the window finds exactly the ones assigned
    // here. Those left empty are plugged in by the tests that need them, as the lock test does
    // with mostrar_conf_impresora.
    TabConfiguracion() {
        limpiar_enganches();
        // With this date a list's age does not depend on the day the tests run. Ferretería El
        // Tornillo's list, dated 2025-03-10, is then exactly seven days old, and the case with the
        // limit of 7 days does not expect that supplier in the stale-list warning.
        Tab_Configuracion::pruebas::fijar_fecha_actual([] { return QDate(2025, 3, 17); });
        Enganches_frmMain& e = frmMain::enganches();
        e.Inicializar_ListGrid_listas = &Tab_Listas::ListasBusqueda::Inicializar_ListGrid_listas;
        e.Inicializar_ListGrid_carritos = &Carritos::TabCarritos::Inicializar_ListGrid_carritos;
        e.cargar_grilla = [](frmMain& v, const QString& sql, const QString& g) { Tab_Listas::cargar_grilla(v, sql, g); };
        e.Inicializar_tab_configuracion = &Tab_configuracion::Inicializar_tab_configuracion;
        e.mostrar_tooltips = &Tab_configuracion::mostrar_tooltips;
        e.mostrar_frmPassword = &Tab_configuracion::mostrar_frmPassword;
    }
    // The order matters: other windows still open, such as the log window, are closed while the
    // main one lives, then the main window goes, and the hooks are emptied last so that its
    // destruction still finds them. The date and the log level are put back because one test
    // raises the level to "High".
    ~TabConfiguracion() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != ventana.get()) w->close();
        // Destroyed here by hand: left to the member's own destruction, the window would go after
        // the hooks had been emptied.
        ventana.reset();
        limpiar_enganches();
        Tab_Configuracion::pruebas::fijar_fecha_actual({});
        DB_Functions::establecer_nivel_log(QString());
    }
    // Assigning {} puts each set of hooks back to its empty state. It runs at both ends of a test,
    // so neither a hook left by earlier code nor one added inside a test reaches the next window.
    static void limpiar_enganches() {
        frmMain::enganches() = {};
        Carritos::enganches() = {};
        Tab_configuracion::enganches() = {};
    }
    // The whole configuration: the section and one "key=value" per line.
    void configuracion(const char* lineas) {
        // Lines are written with "\n" in the tests and stored with "\r\n": "a=1\nb=2" becomes the
        // section line, "a=1" and "b=2", each ended by "\r\n". Empty text leaves the section
        // followed by one blank line. Call it before abrir(), which is when the window reads the
        // file.
        bases.escribir(QStringLiteral("Config.zvqa"), QByteArray("[PARAMETROS]\r\n") + QByteArray(lineas).replace("\n", "\r\n") + "\r\n");
    }
    // A second call acts as a restart: the files stay and the window is built again. The old
    // window is destroyed first, because assigning straight from make_unique would build the new
    // one while the old one still lived. Pointers to controls of the old window, tab included, are
    // dead afterwards. The assertion leaves this helper, not the test that called it.
    void abrir() {
        ventana.reset();
        ventana = std::make_unique<frmMain>();
        ventana->cargar();
        tab = Tab_configuracion::de(*ventana);
        ASSERT_NE(tab, nullptr);
    }
    // Finds a control by object name anywhere below the main window. The result is null when the
    // name or the type does not match, and most callers use it without checking, so a renamed
    // control shows up as a crash of the test. Dialogs built by a test are reached through their
    // own members instead.
    template <class T>
    T* control(const char* nombre) const {
        return ventana->findChild<T*>(QString::fromLatin1(nombre));
    }
    QCheckBox* casilla(const char* nombre) const { return control<QCheckBox>(nombre); }
    // The window loaded with `lineas`, on screen and active, the panel showing the first
    // article a search for "llave" finds; the results grid.
    ListGrid* con_un_articulo(const char* lineas) {
        // Runs the whole path to a filled panel: write the file, load, show, search. A null result
        // means that the window never became active or the search gave too few rows, so callers
        // assert on it before they go on.
        configuracion(lineas);
        abrir();
        ventana->show();
        QApplication::setActiveWindow(ventana.get());
        // Keyboard focus works in an active window, and the callers go on to type and press Tab in
        // it.
        if (!QTest::qWaitForWindowActive(ventana.get())) return nullptr;
        QLineEdit* buscar = ventana->TextBox_Buscar();
        buscar->setText(t("llave"));
        QTest::keyClick(buscar, Qt::Key_Return);
        auto* grilla = ventana->findChild<ListGrid*>(t("DataGridViewListas"));
        // Two rows are needed because callers refresh the panel by moving to the other row and
        // back.
        return grilla && grilla->Rows() >= 2 ? grilla : nullptr;
    }
    // Reads the log from its beginning each time, so it also holds what earlier loads of the same
    // test wrote. A test interested in new lines remembers the length and cuts with mid().
    QString log() const { return QString::fromUtf8(bases.leer(QStringLiteral("Brisolvek.log"))); }
    // Counts since the test last cleared dialogos.llamadas, not since the window was opened.
    int mensajes_titulados(const QString& titulo) const {
        int n = 0;
        for (const auto& l : dialogos.llamadas)
            if (l.titulo == titulo) ++n;
        return n;
    }
    // The whole locked state at once. It is not the negation of desbloqueado(): a lock applied
    // halfway, say with the reports tab hidden and the supplier grid still showing, makes both
    // false. isHidden() is used because it tells whether a control was itself hidden, which also
    // holds while the window has not been shown, when isVisible() would be false for all of them.
    bool bloqueado() const {
        return ventana->Check_password()->isChecked() && !ventana->SSTab1()->isTabVisible(frmMain::kReportes) &&
               !ventana->SSTab1()->isTabVisible(frmMain::kControlPrecios) && !tab->form_Operaciones(2)->isHidden() &&
               tab->form_Operaciones(4)->isHidden() && tab->form_Operaciones(5)->isHidden() &&
               ventana->DataGridViewProveedores()->isHidden() && !tab->form_Operaciones(3)->isEnabled();
    }
    // The same eight conditions as bloqueado(), each reversed. A control added to the lock belongs
    // in both.
    bool desbloqueado() const {
        return !ventana->Check_password()->isChecked() && ventana->SSTab1()->isTabVisible(frmMain::kReportes) &&
               ventana->SSTab1()->isTabVisible(frmMain::kControlPrecios) && tab->form_Operaciones(2)->isHidden() &&
               !tab->form_Operaciones(4)->isHidden() && !tab->form_Operaciones(5)->isHidden() &&
               !ventana->DataGridViewProveedores()->isHidden() && tab->form_Operaciones(3)->isEnabled();
    }
    // A password dialog in `modo`, its boxes filled, accepted.
    void aceptar_password(const QString& modo, const QString& clave, const QString& repetida = QString()) {
        // The mode is set before the dialog is built, since the dialog takes its texts and its
        // visible frame from it at construction.
        ventana->set_pass = modo;
        frmPassword dialogo(*ventana);
        if (modo == frmPassword::kEstablecer) {
            dialogo.Text_pass->setText(clave);
            // Null and empty differ here: without a third argument the repetition is a copy of
            // clave, while QString("") leaves the repetition box truly empty, which the
            // empty-password check needs.
            dialogo.Text_pass1->setText(repetida.isNull() ? clave : repetida);
        } else {
            dialogo.Text_pass_unblock->setText(clave);
        }
        dialogo.Cmd_Aceptar_Click();
        // The dialog is never shown here, so what tells is its result: it starts as Rejected and
        // becomes Accepted when the password is taken. A refused password therefore reads as
        // "still open".
        ultimo_abierto = dialogo.isVisible() || dialogo.result() != QDialog::Accepted;
        // The texts are copied out because the dialog is destroyed when this helper returns, and
        // the tests check whether a refusal emptied the boxes.
        ultimo_unblock = dialogo.Text_pass_unblock->text();
        ultimo_pass = dialogo.Text_pass->text();
    }

    // Members are built in this order, so the demo databases and the dialog recorder exist before
    // any window is opened and outlive it.
    BasesDemo bases;
    // Takes the place of the message boxes: llamadas records each one with its title, text, icon
    // and buttons, and respuestas holds the answers a test prepares in advance.
    DialogosGuion dialogos;
    std::unique_ptr<frmMain> ventana;
    // Owned by the window, not by the fixture. It is valid from one abrir() until the window is
    // next destroyed.
    Tab_configuracion* tab = nullptr;
    bool ultimo_abierto = false;
    QString ultimo_unblock, ultimo_pass;
};

TEST_F(TabConfiguracion, CargaDeLosAjustesGuardados) {
    const struct {
        const char* nombre;
        const char* config;
        // An index into the list and not a number of days: 0 is the entry "7", and -1 means that
        // no entry is chosen.
        int dias;
        const char* decimales;
        const char* modo;
        const char* tipo;
        QStringList marcadas;
        // An expected "" says that the load left the key without a value: an empty file gains
        // redondeo=1 but no iva.
        QList<std::pair<const char*, const char*>> claves;  // after the load
        bool cuatroCarritos;
        int solapa;
        bool fiscal;
        QStringList listasViejas;  // suppliers named by the stale-list warning
    } casos[] = {
        {"vacía", "", -1, "Todos", "Standard", "De 10 en 10",
         {t("Check_precioantiguo"), t("Check_salir"), t("Check_pestanalistas"), t("Check_carritos"), t("Check_letra")},
         {{"redondeo", "1"}, {"redondeo_tipo", "De 10 en 10"}, {"advertencia_precio_antiguo", "1"}, {"preguntar_al_salir", "1"},
          {"comenzar_en_listas", "1"}, {"carritos", "1"}, {"letraGrande", "1"}, {"iva", ""}, {"recargo_tarjeta", ""},
          {"Valor_Dolar", ""}, {"tooltips", ""}, {"decimales", ""}, {"impresora_fiscal", ""}},
         true, frmMain::kListas, false, {t("Máquinas Agrícolas del Oeste")}},
        {"sin números",
         "advertencia_precio_antiguo_dias=xx\ndecimales=abc\ntooltips=si\nimpresora_fiscal=x\ndetalle_precios=x\n"
         "advertencia_precio_antiguo=0\ncarritos=0\ncomenzar_en_listas=0\nletraGrande=0\nactualizar_online=dos\n"
         "advertencia_descuentos_no_utilizados=x\niva=abc\npreguntar_al_salir=0\nredondeo=7\nredondeo_tipo=De 3 en 3",
         -1, "Todos", "Standard", "", {},
         {{"iva", "abc"}, {"redondeo", "7"}, {"decimales", "abc"}, {"carritos", "0"}},
         false, frmMain::kInicio, false, {}},
        {"elegidos",
         "advertencia_precio_antiguo=1\nadvertencia_precio_antiguo_dias=0\ndecimales=-2\nredondeo=0\nredondeo_tipo=De 5 en 5\n"
         "tooltips=1\ncarritos=1\nCP_Controlar_repetidos=1\nimpresora_fiscal=1\nactualizar_online=1\nletraGrande=1\n"
         "Valor_Dolar=1250,5\nrecargo_tarjeta=10\niva=21\ncomenzar_en_listas=1\npreguntar_al_salir=1\ndetalle_precios=1\n"
         "advertencia_descuentos_no_utilizados=0",
         0, "Centenas", "Abajo", "De 5 en 5",
         {t("Check_precioantiguo"), t("Check_salir"), t("Check_pestanalistas"), t("Check_tips"), t("Check_carritos"),
          t("Check_controlar_repetidos"), t("Check_impresora"), t("Check_actualizarOnline"), t("Check_letra"), t("Check_precios")},
         {{"Valor_Dolar", "1250,5"}, {"recargo_tarjeta", "10"}, {"iva", "21"}, {"CP_Controlar_repetidos", "1"}, {"redondeo", "0"}},
         true, frmMain::kListas, true,
         {t("Sanitarios Ñandú"), t("Importadora Herramientas Pro"), t("Máquinas Agrícolas del Oeste")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // One recorder serves all the cases, and the stale-list warning is counted exactly below,
        // so the calls of the case before must go.
        dialogos.llamadas.clear();
        configuracion(c.config);
        abrir();
        EXPECT_TRUE(ventana->load_completed);
        // The log is not emptied between cases, so an error in an earlier load would also fail
        // here.
        EXPECT_FALSE(log().contains(t("ERROR IN FRMMAIN SCREEN")));
        EXPECT_EQ(tab->Combo_precioantiguo->count(), 6);
        EXPECT_EQ(tab->Combo_precioantiguo->currentIndex(), c.dias);
        EXPECT_EQ(tab->Combo_digitos_significativos->currentText(), t(c.decimales));
        EXPECT_EQ(tab->Combo_modo_redondeo->currentText(), t(c.modo));
        EXPECT_EQ(tab->Combo_tipo_redondeo->currentText(), t(c.tipo));
        for (const char* nombre : kCasillas)
            EXPECT_EQ(casilla(nombre)->isChecked(), c.marcadas.contains(QString::fromLatin1(nombre))) << nombre;
        // Read after the load on purpose: this is where defaults written by the load, and odd
        // values it must leave alone, are told apart.
        for (const auto& [clave, valor] : c.claves) EXPECT_EQ(leer_parametro_ini(QString::fromLatin1(clave)), t(valor)) << clave;
        // Tabs 2 to 4 are the carts that the option adds. With carritos=0 they are hidden, not
        // removed, so their indexes stay the same.
        for (int n = 2; n <= 4; ++n) EXPECT_EQ(ventana->TabChangos()->isTabVisible(n), c.cuatroCarritos) << n;
        EXPECT_EQ(ventana->SSTab1()->currentIndex(), c.solapa);
        for (const char* b : {"cmd_configurar_impresora", "cmd_cierrez", "cmd_cierrex", "Command_reporte_Impresora"})
            EXPECT_EQ(control<QPushButton>(b)->isEnabled(), c.fiscal) << b;
        // The lists' data, and the steps after the first ones ran.
        EXPECT_EQ(tab->text_listasactivas->text(), t("6"));
        EXPECT_EQ(tab->Text_Cliente->text(), t("Ferretería Demo"));
        EXPECT_EQ(ventana->text_uactualizacion()->text(), t("15/03/2025 09:30:00"));
        // The box shows the stored text even when it is no number: in the second case both are
        // "abc".
        EXPECT_EQ(ventana->Text_IVA()->text(), leer_parametro_ini(t("iva")));
        // None of the three files has a password stored, so each load has to end unlocked.
        EXPECT_TRUE(desbloqueado());
        const QList<DialogosGuion::Llamada> avisos = [&] {
            QList<DialogosGuion::Llamada> l;
            for (const auto& llamada : dialogos.llamadas)
                if (llamada.titulo == t("Listas desactualizadas")) l << llamada;
            return l;
        }();
        // With nothing to report there must be no dialog at all, not an empty one. With stale
        // lists there is a single dialog for all suppliers.
        ASSERT_EQ(avisos.size(), c.listasViejas.isEmpty() ? 0 : 1);
        if (!avisos.isEmpty()) {
            EXPECT_EQ(avisos[0].icono, Dialogos::Icono::Exclamacion);
            // The count of the opening words and the search for each name work together: three
            // openings and three expected names leave no room for a fourth supplier. Limit "7"
            // gives those three, while the empty file names one.
            EXPECT_EQ(int(avisos[0].texto.count(t("  Las listas de '"))), c.listasViejas.size());
            for (const QString& p : c.listasViejas) EXPECT_TRUE(avisos[0].texto.contains(t("'") + p + t("'"))) << p.toStdString();
        }
    }
}

// Tab from the card surcharge goes on down the page, to the dollar rate below it and then
// to controls of the page the clerk sees, scrolled into view, never to a far corner.
TEST_F(TabConfiguracion, TabDesdeElRecargoSigueLaPagina) {
    configuracion("advertencia_precio_antiguo=0");
    abrir();
    // A fixed size keeps the part of the page that needs scrolling the same from run to run.
    ventana->resize(1024, 768);
    ventana->SSTab1()->setCurrentIndex(frmMain::kConfiguracion);
    ventana->show();
    QApplication::setActiveWindow(ventana.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    auto* desplazable = control<QScrollArea>("Scroll_configuracion");
    ASSERT_NE(desplazable, nullptr);
    ventana->Tex_tarjeta()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(ventana->Tex_tarjeta()->hasFocus());
    // A real Tab key is sent, so that the window's own focus order decides where it lands.
    QTest::keyClick(ventana->Tex_tarjeta(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ventana->Text_dolar());
    for (int paso = 1; paso <= 8; ++paso) {
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr) << paso;
        SCOPED_TRACE(foco->objectName().toStdString());
        // A control on another tab or outside the scrolled page fails here, even if it can take
        // the focus.
        EXPECT_TRUE(desplazable->widget()->isAncestorOf(foco)) << paso;
        EXPECT_TRUE(foco->isVisible()) << paso;
        const QRect visto = desplazable->viewport()->rect();
        // Brings the control's rectangle into the coordinates of the visible area. Touching that
        // area is enough: in a viewport 600 high, a control 20 high passes at y = 590 and fails at
        // y = 610.
        const QRect lugar(foco->mapTo(desplazable->viewport(), QPoint(0, 0)), foco->size());
        EXPECT_TRUE(visto.intersects(lugar)) << paso;
        // Sent to the control that has the focus now, so each pass starts from where the previous
        // Tab ended.
        QTest::keyClick(foco, Qt::Key_Tab);
    }
}

// Loading ticks the boxes from code, and that must not be logged as if the clerk had changed them.
// The click further down shows that the same box does log when it is really used.
TEST_F(TabConfiguracion, LaCargaNoEscribeLineasDeCarritosNiLetra) {
    configuracion("advertencia_precio_antiguo=0\ncarritos=1\nletraGrande=1\ntooltips=1");
    abrir();
    EXPECT_FALSE(log().contains(t("se cambio la cantidad de carritos")));
    EXPECT_FALSE(log().contains(t("Se modifico el tamaño de la letra")));
    // The tips window comes after the tabs, once the flag is cleared.
    EXPECT_TRUE(log().contains(t("Ventana con tooltips abierta")));
    // The file had carritos=1, so one click unticks the box: "0" is stored, tab 2 disappears at
    // once and the line is written to the log.
    casilla("Check_carritos")->click();
    EXPECT_EQ(leer_parametro_ini(t("carritos")), t("0"));
    EXPECT_FALSE(ventana->TabChangos()->isTabVisible(2));
    EXPECT_TRUE(log().contains(t("Configuración - se cambio la cantidad de carritos a mostrar")));
}

TEST_F(TabConfiguracion, UnaSegundaCargaMuestraTodoUnaVez) {
    configuracion("advertencia_precio_antiguo=0");
    abrir();
    // Run again on the same window, without abrir(). Lists and texts must be refilled and not
    // appended to: six suppliers stay six lines, where a load that only added would give twelve.
    Tab_configuracion::Inicializar_tab_configuracion(*ventana);
    EXPECT_EQ(tab->Text_listas->toPlainText().split(QLatin1Char('\n')).size(), 6);
    EXPECT_TRUE(tab->Text_listas->toPlainText().startsWith(t("[2025-03-10] Ferretería El Tornillo")));
    EXPECT_EQ(ventana->panel(1)->text(), t("Base de Datos Actualizada al: 15/03/2025 09:30:00"));
    EXPECT_EQ(tab->Combo_digitos_significativos->count(), 6);
    EXPECT_EQ(tab->Combo_modo_redondeo->count(), 3);
    EXPECT_EQ(ventana->DataGridViewProveedores()->Cols(), 5);
    EXPECT_EQ(ventana->Combo_proveedor()->count(), 6);
    // The second load keeps the same tab object, so pointers taken before it stay valid.
    EXPECT_EQ(tab, Tab_configuracion::de(*ventana));
}

TEST_F(TabConfiguracion, ListasAlPerderElFoco) {
    configuracion("advertencia_precio_antiguo=0\ndecimales=2\nredondeo=2");
    abrir();
    const struct {
        const char* texto;
        const char* decimales;
        int icono;
        bool tipoHabilitado;
        bool modoHabilitado;
    } casos[] = {
        {"Decenas", "-1", 1, true, false},
        {"Todos", "3", 2, false, true},
        {"Dos decimales", "2", 1, false, true},
        {"Centenas", "-2", 1, true, false},
    };
    for (const auto& c : casos) {
        tab->Combo_digitos_significativos->setCurrentText(t(c.texto));
        // The handler is called directly because the window is not shown here and no real focus
        // change takes place.
        tab->Combo_digitos_significativos_LostFocus();
        EXPECT_EQ(leer_parametro_ini(t("decimales")), t(c.decimales)) << c.texto;
        EXPECT_EQ(tab->imagen_icono(0), c.icono) << c.texto;
        EXPECT_EQ(tab->Combo_tipo_redondeo->isEnabled(), c.tipoHabilitado) << c.texto;
        EXPECT_EQ(tab->Combo_modo_redondeo->isEnabled(), c.modoHabilitado) << c.texto;
        // Holds in each pass, also when the list is disabled: switching between tens and decimals
        // must not disturb the type already chosen.
        EXPECT_EQ(tab->Combo_tipo_redondeo->currentText(), t("De 10 en 10"));
    }
    // The other lists keep showing what is stored; only the one that applies is enabled.
    EXPECT_EQ(tab->Combo_modo_redondeo->currentText(), t("Arriba"));
    EXPECT_EQ(leer_parametro_ini(t("redondeo")), t("2"));
    // Nothing chosen writes nothing.
    tab->Combo_digitos_significativos->setCurrentIndex(-1);
    // The last pass stored -2 for "Centenas". With no entry chosen that value stays, and so does
    // the enabled type list.
    tab->Combo_digitos_significativos_LostFocus();
    EXPECT_EQ(leer_parametro_ini(t("decimales")), t("-2"));
    EXPECT_TRUE(tab->Combo_tipo_redondeo->isEnabled());

    // Codes of the mode list: "Abajo" is 0, "Standard" 1 and "Arriba" 2, the last being what the
    // file at the start of the test held.
    tab->Combo_modo_redondeo->setCurrentText(t("Abajo"));
    tab->Combo_modo_redondeo_LostFocus();
    EXPECT_EQ(leer_parametro_ini(t("redondeo")), t("0"));
    EXPECT_EQ(tab->imagen_icono(13), 16);
    tab->Combo_modo_redondeo->setCurrentText(t("Standard"));
    tab->Combo_modo_redondeo_LostFocus();
    EXPECT_EQ(tab->imagen_icono(13), 15);
    tab->Combo_modo_redondeo->setCurrentIndex(-1);
    // With no entry chosen the 1 stored for "Standard" stays, while the picture goes back to 16,
    // the one also shown for "Abajo".
    tab->Combo_modo_redondeo_LostFocus();
    EXPECT_EQ(leer_parametro_ini(t("redondeo")), t("1"));
    EXPECT_EQ(tab->imagen_icono(13), 16);

    // Choosing alone writes nothing, nor does the list's own popup taking the focus;
    // leaving the list does.
    tab->Combo_tipo_redondeo->setCurrentText(t("De 5 en 5"));
    EXPECT_EQ(leer_parametro_ini(t("redondeo_tipo")), t("De 10 en 10"));
    QFocusEvent alPopup(QEvent::FocusOut, Qt::PopupFocusReason);
    // sendEvent delivers the event before it returns, so the file can be checked on the next line.
    // It needs neither a visible window nor a real popup.
    QApplication::sendEvent(tab->Combo_tipo_redondeo, &alPopup);
    EXPECT_EQ(leer_parametro_ini(t("redondeo_tipo")), t("De 10 en 10"));
    QFocusEvent alSalir(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(tab->Combo_tipo_redondeo, &alSalir);
    EXPECT_EQ(leer_parametro_ini(t("redondeo_tipo")), t("De 5 en 5"));

    // What is stored is the index, not the days: "7" is entry 0 and "90" is entry 5. The empty
    // text matches no entry, so findText gives -1. Unlike the rounding lists, this one does store
    // its "nothing chosen" as -1, and limite_dias turns that into 90 days.
    for (const auto& [entrada, guardado, limite] :
         {std::tuple{"7", "0", 7}, std::tuple{"90", "5", 90}, std::tuple{"", "-1", 90}}) {
        tab->Combo_precioantiguo->setCurrentIndex(tab->Combo_precioantiguo->findText(t(entrada)));
        tab->Combo_precioantiguo_LostFocus();
        EXPECT_EQ(leer_parametro_ini(t("advertencia_precio_antiguo_dias")), t(guardado));
        EXPECT_EQ(Tab_Configuracion::limite_dias(leer_parametro_ini(t("advertencia_precio_antiguo_dias"))), limite);
    }
}

// A list changes only when the clerk changes it: leaving one as it was writes nothing (the
// file stays byte for byte), leaving "Digitos significativos" changes no other list, and
// the rounding lists that apply are the enabled ones from the start and after a restart.
TEST_F(TabConfiguracion, SalirDeUnaListaSinCambiarlaNoGuardaNada) {
    // decimales=-1 stands for tens, so the type list applies and the mode list, though it holds a
    // 2, is disabled.
    configuracion("advertencia_precio_antiguo=1\nadvertencia_precio_antiguo_dias=3\ndecimales=-1\nredondeo=2\nredondeo_tipo=De 5 en 5");
    abrir();
    ventana->SSTab1()->setCurrentIndex(frmMain::kConfiguracion);
    ventana->show();
    QApplication::setActiveWindow(ventana.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    EXPECT_TRUE(tab->Combo_tipo_redondeo->isEnabled());   // "Decenas": by 10 or by 5
    EXPECT_FALSE(tab->Combo_modo_redondeo->isEnabled());
    // Taken after the load, which may itself write defaults. From here on, any byte that differs
    // comes from leaving a list.
    const QByteArray antes = bases.leer(t("Config.zvqa"));
    // Each list entered and left with Tab, and with a click elsewhere.
    for (QComboBox* combo : {tab->Combo_digitos_significativos, tab->Combo_tipo_redondeo, tab->Combo_precioantiguo}) {
        SCOPED_TRACE(combo->objectName().toStdString());
        // The mode list is missing from the loop because it is disabled with this file and could
        // not take the focus.
        ASSERT_TRUE(combo->isEnabled());
        combo->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(combo->hasFocus());
        QTest::keyClick(combo, Qt::Key_Tab);
        EXPECT_FALSE(combo->hasFocus());
        combo->setFocus(Qt::TabFocusReason);
        // The second way out. The focus is given back first, since the Tab above has already moved
        // it away, and the click lands in a box that accepts it.
        QTest::mouseClick(control<QLineEdit>("Text_IVA"), Qt::LeftButton);
        EXPECT_FALSE(combo->hasFocus());
        EXPECT_EQ(bases.leer(t("Config.zvqa")), antes);
    }
    EXPECT_EQ(tab->Combo_tipo_redondeo->currentText(), t("De 5 en 5"));
    EXPECT_EQ(tab->Combo_modo_redondeo->currentText(), t("Arriba"));

    // The clerk chooses "Dos decimales": that alone is stored, the mode list is the one enabled.
    tab->Combo_digitos_significativos->setFocus(Qt::TabFocusReason);
    // Changing the text from code stores nothing yet; the Tab after it makes the list lose the
    // focus, which runs the handler as for a clerk.
    tab->Combo_digitos_significativos->setCurrentText(t("Dos decimales"));
    QTest::keyClick(tab->Combo_digitos_significativos, Qt::Key_Tab);
    EXPECT_EQ(leer_parametro_ini(t("decimales")), t("2"));
    EXPECT_EQ(leer_parametro_ini(t("redondeo_tipo")), t("De 5 en 5"));
    EXPECT_EQ(leer_parametro_ini(t("redondeo")), t("2"));
    EXPECT_EQ(tab->Combo_tipo_redondeo->currentText(), t("De 5 en 5"));
    EXPECT_TRUE(tab->Combo_modo_redondeo->isEnabled());
    EXPECT_FALSE(tab->Combo_tipo_redondeo->isEnabled());

    // After a restart the same lists are enabled.
    abrir();
    EXPECT_EQ(tab->Combo_digitos_significativos->currentText(), t("Dos decimales"));
    EXPECT_TRUE(tab->Combo_modo_redondeo->isEnabled());
    EXPECT_FALSE(tab->Combo_tipo_redondeo->isEnabled());
}

// The article in the panel follows a change of the settings that price it, without another
// row being clicked: what it shows is what a fresh click on its row shows.
TEST_F(TabConfiguracion, ElPanelDelArticuloSigueALosAjustes) {
    ListGrid* grilla = con_un_articulo("advertencia_precio_antiguo=0\niva=21\nrecargo_tarjeta=10\nValor_Dolar=1000\ndecimales=2\nredondeo=1\n"
                                       "redondeo_tipo=De 10 en 10\nbusqueda_cantidad_resultados=1\nbusqueda_cantidad_resultados_combo=2");
    ASSERT_NE(grilla, nullptr);
    const int fila = 0;
    // Selecting the row is what fills the panel with its article.
    grilla->RowColSet(fila, 1);
    const auto panel = [this] {
        return QStringList{control<QLabel>("lPrecioSolo")->text(), control<QLabel>("lPrecioSolotarjeta")->text(),
                           control<QLineEdit>("TextBox_PLista")->text(), control<QLineEdit>("TextBox_Costo")->text()};
    };
    // Leaves the row and comes back so that the panel is filled afresh. It changes what panel()
    // returns, so the text to be judged must be read before calling it.
    const auto al_hacer_clic = [&] {
        grilla->RowColSet(fila == 0 ? 1 : 0, 1);
        grilla->RowColSet(fila, 1);
        return panel();
    };
    ventana->SSTab1()->setCurrentIndex(frmMain::kConfiguracion);
    const struct {
        const char* caja;
        const char* teclas;
    } cambios[] = {{"Text_IVA", "10,5"}, {"Tex_tarjeta", "15"}};
    for (const auto& c : cambios) {
        SCOPED_TRACE(c.caja);
        const QStringList antes = panel();
        auto* caja = control<QLineEdit>(c.caja);
        caja->setFocus();
        // Ctrl+A selects the old text, so the keys that follow replace it: "21" becomes "10,5" and
        // not "2110,5".
        QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(caja, t(c.teclas));
        QTest::keyClick(caja, Qt::Key_Return);
        const QStringList despues = panel();
        // Without this check the next one could pass for nothing: if the setting had no effect on
        // this article, the old panel and a fresh one would be equal as well.
        EXPECT_NE(despues, antes);
        EXPECT_EQ(despues, al_hacer_clic());
    }
    // Rounding to tens.
    const QStringList antes = panel();
    // The same comparison for a list instead of a box: here leaving with Tab stores the choice and
    // reprices the panel.
    tab->Combo_digitos_significativos->setFocus(Qt::TabFocusReason);
    tab->Combo_digitos_significativos->setCurrentText(t("Decenas"));
    QTest::keyClick(tab->Combo_digitos_significativos, Qt::Key_Tab);
    const QStringList despues = panel();
    EXPECT_NE(despues, antes);
    EXPECT_TRUE(despues[0].endsWith(t("0,00")) || despues[0].endsWith(t("0"))) << despues[0].toStdString();
    EXPECT_EQ(despues, al_hacer_clic());
}

// Shared by the rules test and the refused-setting test. The latter relies on recargo_tarjeta=10
// being the value that comes back, so a change here has to be followed there. The first key keeps
// the stale-list warning out of the recorded dialogs.
const char* const kConfiguracionDelPanel = "advertencia_precio_antiguo=0\niva=21\nrecargo_tarjeta=10\nValor_Dolar=1000\ndecimales=2\n"
                                          "redondeo=1\nbusqueda_cantidad_resultados=1\nbusqueda_cantidad_resultados_combo=2";

// A margin or discount rule changed in the rules grid or added or deleted in the rules box
// prices the panel's article as a new search does: "Agregar" sells what a search shows.
TEST_F(TabConfiguracion, ElPanelDelArticuloSigueALasReglas) {
    ListGrid* grilla = con_un_articulo(kConfiguracionDelPanel);
    ASSERT_NE(grilla, nullptr);
    grilla->RowColSet(0, 1);
    // Supplier and group are read from the panel and not written into the test, so the rules
    // changed below are certain to concern the article on display.
    const QString proveedor = control<QLineEdit>("TextBox_articulo_8")->text();
    const QString grupo = control<QLineEdit>("TextBox_articulo_0")->text();
    ASSERT_FALSE(proveedor.isEmpty());
    const auto panel = [this] {
        return QStringList{control<QLabel>("lPrecioSolo")->text(), control<QLabel>("lPrecioSolotarjeta")->text(),
                           control<QLineEdit>("TextBox_Ganancia")->text(), control<QLineEdit>("TextBox_Descuento")->text(),
                           control<QLineEdit>("TextBox_Costo")->text()};
    };
    const auto al_hacer_clic = [&] {
        grilla->RowColSet(1, 1);
        grilla->RowColSet(0, 1);
        return panel();
    };
    ventana->SSTab1()->setCurrentIndex(frmMain::kConfiguracion);
    Tab_Listas::CuadroReglas* cuadro = Tab_Listas::CuadroReglas::de(*ventana);
    ASSERT_NE(cuadro, nullptr);
    ListGrid& reglas = *ventana->DataGridViewProveedores();
    // Finds the row of a rule that covers all articles of group g of this supplier, or -1. It is
    // asked again each time it is needed, because adding or deleting a rule can move the others.
    const auto fila_de = [&](const QString& g) {
        for (int i = 0; i < reglas.Rows(); ++i)
            if (reglas.CellText(i, 0) == proveedor && reglas.CellText(i, 1) == g && reglas.CellText(i, 2) == Tab_Listas::kTodosLosArticulos)
                return i;
        return -1;
    };
    // Each change, then the panel against a new look at the article.
    const auto comprobar = [&](const char* que, const QStringList& antes) {
        SCOPED_TRACE(que);
        // The panel is read before al_hacer_clic() refreshes it. The first check shows that the
        // rule matters for this article, the second that the panel already had the new prices
        // without a click.
        const QStringList despues = panel();
        EXPECT_NE(despues, antes);
        EXPECT_EQ(despues, al_hacer_clic());
    };

    // The supplier's whole-list margin edited in the grid, as the grid hands it over.
    const int general = fila_de(Tab_Listas::kGrupoGeneral);
    ASSERT_GE(general, 0);
    QStringList antes = panel();
    // Two edits of the same row: "150" in column 4, then "10+5", a formula and not a plain number,
    // in column 3.
    for (const auto& [columna, formula] : {std::pair{4, "150"}, std::pair{3, "10+5"}}) {
        QString valor = t(formula);
        bool cancelar = false;
        // The handler runs before the cell holds the new text and can rewrite valor or refuse
        // through cancelar. Called directly, nothing puts the text in the grid afterwards, so the
        // test stores valor as the handler left it.
        cuadro->DataGridViewProveedores_AfterEdit(general, columna, valor, cancelar);
        ASSERT_FALSE(cancelar);
        reglas.SetCellText(general, columna, valor);
        comprobar(formula, antes);
        // The starting point moves along with each step. Compared with the very first panel, a
        // later change without effect would go unnoticed.
        antes = panel();
    }

    // A rule of the article's group added in the box, then deleted.
    const Tab_Listas::CuadroReglas::Controles& c = cuadro->controles();
    c.Combo_proveedor->setCurrentText(proveedor);
    c.Combo_grupo->setCurrentText(grupo);
    c.Combo_articulo->setCurrentText(Tab_Listas::kTodosLosArticulos);
    c.agregar_Descuento->setText(t("0"));
    c.agregar_ganancia->setText(t("7"));
    c.Command_agregar_provedor->click();
    // Confirms that the button really added the rule before the panel is judged by it.
    ASSERT_GE(fila_de(grupo), 0);
    comprobar("agregada", antes);
    antes = panel();
    // The row is made current and also selected, so that the delete button has this rule to act
    // on.
    reglas.RowColSet(fila_de(grupo), 0);
    reglas.SetRowSelected(fila_de(grupo), true);
    // The deletion asks first, so the answer must be in place before the click.
    dialogos.respuestas = {Dialogos::Respuesta::Si};
    c.Command_borrar_provedor->click();
    ASSERT_LT(fila_de(grupo), 0);
    // antes was read with the group's rule in force, so this shows the panel leaving that rule as
    // soon as it is gone.
    comprobar("borrada", antes);
}

// A margin the clerk typed in the panel survives a rule added for another supplier in the
// rules box and keeps pricing the article; the offer at the next article asks about it alone.
TEST_F(TabConfiguracion, UnMargenTecleadoSobreviveAUnaReglaDeOtroProveedor) {
    ListGrid* grilla = con_un_articulo("advertencia_precio_antiguo=0\niva=21\nrecargo_tarjeta=10\nValor_Dolar=1000\ndecimales=2\nredondeo=1\n"
                                       "busqueda_cantidad_resultados=1\nbusqueda_cantidad_resultados_combo=2");
    ASSERT_NE(grilla, nullptr);
    grilla->RowColSet(0, 1);
    const QString proveedor = control<QLineEdit>("TextBox_articulo_8")->text();
    auto* ganancia = control<QLineEdit>("TextBox_Ganancia");
    auto* precio = control<QLabel>("lPrecioSolo");
    // The price under the stored rule, kept to show that the typed margin really changes it.
    const QString conLaRegla = precio->text();
    // Typed as the clerk types it, then left for another box.
    ganancia->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(ganancia->hasFocus());
    QTest::keyClick(ganancia, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(ganancia, t("77"));
    QTest::keyClick(ganancia, Qt::Key_Tab);
    const QString conLoTecleado = precio->text();
    // If 77 gave the same price as the rule, the checks at the end could not tell a surviving
    // margin from a lost one.
    ASSERT_NE(conLoTecleado, conLaRegla);

    // Another supplier's rule, added in the rules box.
    ventana->SSTab1()->setCurrentIndex(frmMain::kConfiguracion);
    Tab_Listas::CuadroReglas* cuadro = Tab_Listas::CuadroReglas::de(*ventana);
    ASSERT_NE(cuadro, nullptr);
    const Tab_Listas::CuadroReglas::Controles& c = cuadro->controles();
    QString otro;
    // Takes the first supplier in the list that is not the article's own. The loop stops once otro
    // is filled, and an empty otro fails the test instead of adding a rule for the wrong supplier.
    for (int i = 0; i < c.Combo_proveedor->count() && otro.isEmpty(); ++i)
        if (c.Combo_proveedor->itemText(i) != proveedor) otro = c.Combo_proveedor->itemText(i);
    ASSERT_FALSE(otro.isEmpty());
    c.Combo_proveedor->setCurrentText(otro);
    c.Combo_grupo->setCurrentIndex(0);
    c.Combo_articulo->setCurrentText(Tab_Listas::kTodosLosArticulos);
    c.agregar_Descuento->setText(t("3"));
    c.agregar_ganancia->setText(t("45"));
    dialogos.llamadas.clear();
    c.Command_agregar_provedor->click();
    ventana->SSTab1()->setCurrentIndex(frmMain::kListas);
    // Both are checked: the box could keep its 77 while the price had gone back to the rule.
    EXPECT_EQ(ganancia->text(), t("77"));
    EXPECT_EQ(precio->text(), conLoTecleado);

    // The next article: the offer names the typed margin only.
    dialogos.llamadas.clear();
    // Moving to another article with a typed margin raises a question, and No is prepared so that
    // nothing is kept from it.
    dialogos.respuestas = {Dialogos::Respuesta::No};
    grilla->RowColSet(1, 1);
    ASSERT_EQ(mensajes_titulados(t("Valores de Ganancia y Descuento modificados")), 1);
    // The text has to open with the margin and its typed value. Had the other supplier's rule
    // touched the discount too, the question would not concern the margin alone.
    EXPECT_TRUE(dialogos.llamadas.last().texto.startsWith(t("Usted modificó el valor de la ganancia (77) configurada"))) << dialogos.llamadas.last().texto.toStdString();
}

// A card surcharge or a dollar rate that prices the panel's article beyond any price is
// refused where it was typed, saying why: the stored value and the panel stay.
TEST_F(TabConfiguracion, UnAjusteQuePoneUnPrecioQueNoCabeSeRechaza) {
    ASSERT_NE(con_un_articulo(kConfiguracionDelPanel), nullptr);
    const auto panel = [this] { return QStringList{control<QLabel>("lPrecioSolo")->text(), control<QLabel>("lPrecioSolotarjeta")->text()}; };
    const QStringList antes = panel();
    ASSERT_FALSE(antes[0].isEmpty());
    ventana->SSTab1()->setCurrentIndex(frmMain::kConfiguracion);
    auto* caja = control<QLineEdit>("Tex_tarjeta");
    dialogos.llamadas.clear();
    caja->setFocus();
    QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
    // The number is well formed and fails through the price it leads to, so the refusal depends on
    // the article in the panel. That is why the test starts by filling one.
    QTest::keyClicks(caja, t("999999999999"));
    QTest::keyClick(caja, Qt::Key_Return);
    // Three things must go back together: the file, the box and the panel, which would otherwise
    // show a price the stored settings do not give.
    EXPECT_EQ(leer_parametro_ini(t("recargo_tarjeta")), t("10"));
    EXPECT_EQ(caja->text(), t("10"));
    EXPECT_EQ(panel(), antes);
    ASSERT_EQ(mensajes_titulados(t("Valor no válido")), 1);
    EXPECT_TRUE(dialogos.llamadas.last().texto.contains(t("ningún precio lleva un número tan grande"))) << dialogos.llamadas.last().texto.toStdString();
    // One that fits is stored.
    QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
    // The refused attempt leaves the box usable: the same keys with a value that fits store it.
    QTest::keyClicks(caja, t("12"));
    QTest::keyClick(caja, Qt::Key_Return);
    EXPECT_EQ(leer_parametro_ini(t("recargo_tarjeta")), t("12"));
}

TEST_F(TabConfiguracion, CasillasGuardanYAplican) {
    configuracion("advertencia_precio_antiguo=0\ncarritos=0\nletraGrande=0\nimpresora_fiscal=0\npreguntar_al_salir=0\ncomenzar_en_listas=0");
    abrir();
    // icono is the position of a picture on the page, encendido and apagado the pictures for
    // ticked and unticked. Check_letra, for example, shows picture 26 or 25 at position 9.
    const struct {
        const char* casilla;
        const char* clave;
        int icono;
        int encendido;
        int apagado;
    } casos[] = {
        {"Check_precioantiguo", "advertencia_precio_antiguo", 1, 4, 3},
        {"Check_pestanalistas", "comenzar_en_listas", 2, 6, 5},
        {"Check_salir", "preguntar_al_salir", 3, 8, 7},
        {"Check_tips", "tooltips", 4, 10, 9},
        {"Check_descuentos", "advertencia_descuentos_no_utilizados", 6, 20, 19},
        {"Check_carritos", "carritos", 7, 22, 21},
        {"Check_precios", "detalle_precios", 8, 24, 23},
        {"Check_letra", "letraGrande", 9, 26, 25},
        {"Check_controlar_repetidos", "CP_Controlar_repetidos", 14, 32, 31},
        {"Check_actualizarOnline", "actualizar_online", 15, 18, 17},
    };
    for (const auto& c : casos) {
        QCheckBox* caja = casilla(c.casilla);
        // A box signals a change of state and not the call itself, so it is first unticked for
        // certain. The tick that follows is then a real change and runs the handler.
        caja->setChecked(false);
        caja->setChecked(true);
        EXPECT_EQ(leer_parametro_ini(t(c.clave)), t("1")) << c.casilla;
        EXPECT_EQ(tab->imagen_icono(c.icono), c.encendido) << c.casilla;
        caja->setChecked(false);
        EXPECT_EQ(leer_parametro_ini(t(c.clave)), t("0")) << c.casilla;
        EXPECT_EQ(tab->imagen_icono(c.icono), c.apagado) << c.casilla;
        // The same state again runs nothing.
        grabar_parametro_ini(t(c.clave), t("x"));
        // The "x" put in the file by hand is a marker: a handler that ran again would overwrite it
        // with "0".
        caja->setChecked(false);
        EXPECT_EQ(leer_parametro_ini(t(c.clave)), t("x")) << c.casilla;
    }
    // The loop left each box unticked, and the list of days follows its box.
    EXPECT_FALSE(tab->Combo_precioantiguo->isEnabled());
    casilla("Check_precioantiguo")->setChecked(true);
    EXPECT_TRUE(tab->Combo_precioantiguo->isEnabled());

    casilla("Check_carritos")->setChecked(true);
    for (int n = 2; n <= 4; ++n) EXPECT_TRUE(ventana->TabChangos()->isTabVisible(n));

    ListGrid* reglas = ventana->DataGridViewProveedores();
    casilla("Check_letra")->setChecked(true);
    // The size of the letters is checked on the rules grid: 12 points with the option on, 8.25
    // with it off.
    EXPECT_DOUBLE_EQ(reglas->Font()->pointSizeF(), 12.0);
    casilla("Check_letra")->setChecked(false);
    EXPECT_DOUBLE_EQ(reglas->Font()->pointSizeF(), 8.25);

    QWidget* solo = ventana->findChild<QWidget*>(t("framepreciosolo"));
    QWidget* detalle = ventana->findChild<QWidget*>(t("framepreciodetalle"));
    // The two price frames are alternatives, and the panel's own detail box has to follow the
    // option as well. isHidden() is asked because this window is never shown.
    casilla("Check_precios")->setChecked(true);
    EXPECT_TRUE(ventana->preciodetalle()->isChecked());
    EXPECT_TRUE(solo->isHidden());
    EXPECT_FALSE(detalle->isHidden());
    casilla("Check_precios")->setChecked(false);
    EXPECT_FALSE(ventana->preciodetalle()->isChecked());
    EXPECT_FALSE(solo->isHidden());

    // The printer box enables configure, Z, X and the reports at once, without a restart.
    const char* const fiscales[] = {"cmd_configurar_impresora", "cmd_cierrez", "cmd_cierrex", "Command_reporte_Impresora"};
    casilla("Check_impresora")->setChecked(true);
    EXPECT_EQ(leer_parametro_ini(t("impresora_fiscal")), t("1"));
    for (const char* b : fiscales) EXPECT_TRUE(control<QPushButton>(b)->isEnabled()) << b;
    casilla("Check_impresora")->setChecked(false);
    for (const char* b : fiscales) EXPECT_FALSE(control<QPushButton>(b)->isEnabled()) << b;
}

TEST_F(TabConfiguracion, UnaCasillaQueNoSePuedeGuardarMuestraLoGuardado) {
    configuracion("preguntar_al_salir=0\ncarritos=0");
    abrir();
    for (const auto& [nombre, clave] : {std::pair{"Check_salir", "preguntar_al_salir"}, std::pair{"Check_carritos", "carritos"}}) {
        SCOPED_TRACE(nombre);
        QCheckBox* caja = casilla(nombre);
        ASSERT_FALSE(caja->isChecked());
        dialogos.llamadas.clear();
        {
            // The limit lasts as long as this object, so the braces confine it to the click.
            // Reading the results and clicking again happen with writing allowed.
            const LimiteTamanoArchivos discoLleno(1);
            caja->click();
        }
        // Exactly one message: putting the box back to its stored state must not count as another
        // change, which would try to save and complain again.
        ASSERT_EQ(dialogos.llamadas.size(), 1);
        EXPECT_TRUE(dialogos.llamadas[0].texto.startsWith(t("No se pudo guardar la configuración: ")));
        EXPECT_FALSE(caja->isChecked());
        EXPECT_EQ(leer_parametro_ini(t(clave)), t("0"));
        // This matters for the second box, whose handler shows the extra carts: they must not
        // appear when the choice could not be saved.
        EXPECT_FALSE(ventana->TabChangos()->isTabVisible(2));  // nothing of the refused state applied

        // With room again the same click is kept.
        caja->click();
        EXPECT_TRUE(caja->isChecked());
        EXPECT_EQ(leer_parametro_ini(t(clave)), t("1"));
    }
    EXPECT_TRUE(ventana->TabChangos()->isTabVisible(2));
}

// The number boxes write when the value is complete (Enter, Tab, a click elsewhere) and
// valid; a refused value is told, never reaches Config.zvqa, and the box shows the stored
// value again.
TEST_F(TabConfiguracion, CajasDeNumerosGuardanSoloUnValorCompletoYValido) {
    configuracion("advertencia_precio_antiguo=0\niva=21\nrecargo_tarjeta=5\nValor_Dolar=1000");
    abrir();
    ventana->SSTab1()->setCurrentIndex(frmMain::kConfiguracion);
    ventana->show();
    QApplication::setActiveWindow(ventana.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    const auto archivo = [this] { return QString::fromUtf8(bases.leer(t("Config.zvqa"))); };
    // One entry in a box: what is typed, how the box is left, and what the file and the box hold
    // afterwards. A null motivo means that no dialog appears. That covers stored values and also
    // entries such as "-5" or "2,5,5", which leave the earlier value without a dialog.
    struct Caso {
        const char* caja;
        const char* clave;
        const char* teclas;  // typed over the whole text; "K" is the keypad's decimal key
        Qt::Key fin;         // Enter, or Tab to leave the box
        const char* guardado;
        const char* motivo;  // part of the refusal message; nullptr when stored
    };
    // The order counts, because a refused entry expects the value the row before left: "250" is
    // refused and "10,5" stays from the first row. Accepted numbers are stored in one form, with a
    // decimal comma and no thousands points or leading zeros: "10.5" gives "10,5", "1.234,56"
    // gives "1234,56" and "01100" gives "1100".
    const Caso casos[] = {
        {"Text_IVA", "iva", "10.5", Qt::Key_Return, "10,5", nullptr},
        {"Text_IVA", "iva", "250", Qt::Key_Tab, "10,5", "la tasa de I.V.A. va de 0 a 100"},
        {"Text_IVA", "iva", "", Qt::Key_Return, "10,5", "no tiene ningún número"},
        {"Text_IVA", "iva", "0", Qt::Key_Tab, "0", nullptr},
        {"Text_IVA", "iva", "-5", Qt::Key_Tab, "0", nullptr},
        {"Text_IVA", "iva", "2,5,5", Qt::Key_Return, "0", nullptr},
        {"Text_dolar", "Valor_Dolar", "1450K75", Qt::Key_Tab, "1450,75", nullptr},
        {"Text_dolar", "Valor_Dolar", "", Qt::Key_Tab, "1450,75", "no tiene ningún número"},
        {"Text_dolar", "Valor_Dolar", "0", Qt::Key_Return, "1450,75", "la cotización tiene que ser mayor que cero"},
        {"Text_dolar", "Valor_Dolar", "01100", Qt::Key_Return, "1100", nullptr},
        // Typed the Argentine way, the rate is the number written, not a thousandth of it.
        {"Text_dolar", "Valor_Dolar", "1.234,56", Qt::Key_Return, "1234,56", nullptr},
        {"Text_dolar", "Valor_Dolar", "1.450", Qt::Key_Tab, "1450", nullptr},
        {"Text_dolar", "Valor_Dolar", "1.234,5,6", Qt::Key_Return, "1450", nullptr},
        {"Text_dolar", "Valor_Dolar", "1.23.4", Qt::Key_Tab, "1450", nullptr},
        {"Tex_tarjeta", "recargo_tarjeta", ",", Qt::Key_Tab, "5", "no tiene dígitos"},
        // A minus would make the surcharge a discount: what was typed is refused, the stored value stays.
        {"Tex_tarjeta", "recargo_tarjeta", "-3", Qt::Key_Return, "5", nullptr},
        {"Tex_tarjeta", "recargo_tarjeta", "12,5", Qt::Key_Tab, "12,5", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.caja) + " \"" + c.teclas + "\"");
        dialogos.llamadas.clear();
        auto* caja = control<QLineEdit>(c.caja);
        const QString anterior = leer_parametro_ini(t(c.clave));
        caja->setFocus();
        QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
        // The text is deleted explicitly, since the rows with nothing to type need an empty box
        // and not a selected old value.
        QTest::keyClick(caja, Qt::Key_Backspace);
        for (const char* k = c.teclas; *k; ++k) {
            // The keypad's decimal key arrives as a period with the keypad modifier, so "1450K75"
            // has to end as "1450,75".
            if (*k == 'K') QTest::keyClick(caja, Qt::Key_Period, Qt::KeypadModifier);
            else QTest::keyClick(caja, *k);
        }
        EXPECT_EQ(leer_parametro_ini(t(c.clave)), anterior);  // nothing is written while typing
        QTest::keyClick(caja, c.fin);
        EXPECT_EQ(leer_parametro_ini(t(c.clave)), t(c.guardado));
        // The line end is part of the search: without it "Valor_Dolar=1450" would also be found in
        // "Valor_Dolar=1450,75".
        EXPECT_TRUE(archivo().contains(t(c.clave) + QLatin1Char('=') + t(c.guardado) + t("\r\n")));
        EXPECT_EQ(caja->text(), t(c.guardado));
        const QStringList mensajes = dialogos.mensajes();
        if (c.motivo) {
            ASSERT_EQ(mensajes.size(), 1);
            EXPECT_TRUE(mensajes[0].contains(t(c.motivo))) << mensajes[0].toStdString();
            EXPECT_EQ(dialogos.llamadas[0].titulo, t("Valor no válido"));
        } else {
            EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(t(" | ")).toStdString();
        }
    }
    // The label follows the last accepted surcharge, 12,5, not the refused ones before it.
    EXPECT_EQ(control<QLabel>("Label39")->text(), t("Pago con tarjeta (+12,5%)"));
    EXPECT_EQ(tab->imagen_icono(11), 30);
    EXPECT_EQ(tab->imagen_icono(5), 14);
}

// A number typed and not yet left is not the clerk leaving the box: the window going
// away (the program closing with the focus in the box) stores nothing and asks nothing.
TEST_F(TabConfiguracion, UnNumeroEscritoNoSeGuardaAlCerrarseLaVentana) {
    configuracion("advertencia_precio_antiguo=0\niva=21\nrecargo_tarjeta=5\nValor_Dolar=1000");
    for (const char* nombre : {"Text_dolar", "Text_IVA", "Tex_tarjeta"}) {
        SCOPED_TRACE(nombre);
        // Each box gets a window of its own, since the test ends by destroying it.
        abrir();
        ventana->SSTab1()->setCurrentIndex(frmMain::kConfiguracion);
        ventana->show();
        QApplication::setActiveWindow(ventana.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
        auto* caja = control<QLineEdit>(nombre);
        caja->setFocus();
        ASSERT_TRUE(caja->hasFocus());
        QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(caja, "7");
        // Read after typing and just before the window goes, so any difference comes from the
        // closing alone.
        const std::string antes = bases.leer(t("Config.zvqa")).toStdString();
        dialogos.llamadas.clear();
        // The tab dies with the window, so the pointer is cleared first and cannot be used by
        // mistake before the next abrir().
        tab = nullptr;
        // Destroying the window takes the focus from the box while it holds an unfinished number.
        // That loss of focus must not be treated like the Tab or click that completes a value.
        ventana.reset();
        EXPECT_EQ(bases.leer(t("Config.zvqa")).toStdString(), antes);
        EXPECT_TRUE(dialogos.llamadas.isEmpty()) << dialogos.mensajes().join(t(" | ")).toStdString();
    }
}

TEST_F(TabConfiguracion, RecargoDeTarjetaAlSalirDeLaCaja) {
    configuracion("advertencia_precio_antiguo=0\niva=21\nrecargo_tarjeta=5\nValor_Dolar=1000");
    abrir();
    // The surcharge is kept in two places, the configuration file and this payment method's row.
    // The test reads both, because they have to change together.
    const auto recargo = [] {
        return DB_Functions::obtener_valor(t("SELECT Recargo FROM Brisolvek_FormasDePago WHERE Forma_de_Pago = 'Tarjeta de Crédito'"),
                                           t("internal"));
    };
    ventana->Tex_tarjeta()->setText(t("10,5"));
    EXPECT_EQ(leer_parametro_ini(t("recargo_tarjeta")), t("5"));  // not yet: the value is complete when the box is left
    // Remembers the length of the log so that mid() later leaves just the lines written from here
    // on.
    const qsizetype antes = log().size();
    QFocusEvent alSalir(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(ventana->Tex_tarjeta(), &alSalir);
    EXPECT_EQ(leer_parametro_ini(t("recargo_tarjeta")), t("10,5"));
    EXPECT_EQ(tab->imagen_icono(10), 28);
    EXPECT_EQ(recargo(), t("10,5"));
    const QString nuevas = log().mid(antes);
    // The log writes a comma as ";;", so the value 10,5 appears as "10;;5".
    EXPECT_TRUE(nuevas.contains(t("se procede a modificar el recargo de la tarjeta a: 10;;5")));
    EXPECT_TRUE(nuevas.contains(t("se modificar el recargo de la tarjeta a: 10;;5")));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());

    // A stored value that is no number (an older file) is never sent to the database, and the user is told.
    grabar_parametro_ini(t("recargo_tarjeta"), t("10'; DROP TABLE x"));
    // The box is given the same text the file holds, so the value reaches the handler as one
    // already stored and not as something newly typed.
    ventana->Tex_tarjeta()->setText(t("10'; DROP TABLE x"));
    tab->Tex_tarjeta_Validate();
    // The row still has the earlier 10,5, which shows that the text was stopped before the
    // statement was run.
    EXPECT_EQ(recargo(), t("10,5"));
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_TRUE(dialogos.llamadas[0].texto.contains(t("debe ser un número")));
    EXPECT_TRUE(log().mid(antes).contains(t("se modificar el recargo de la tarjeta a: 10'; DROP TABLE x")));
}

TEST_F(TabConfiguracion, BloqueoConPassword) {
    // With the stale-list warning switched off no dialog comes from the load, so the exact message
    // counts below start from zero.
    configuracion("advertencia_precio_antiguo=0\nimpresora_fiscal=1");
    bool confFiscal = false;
    // Notes whether the printer panel was asked for. It is set before abrir(), and the same click
    // is tried twice, once locked and once unlocked, so the flag is shown to work both ways.
    frmMain::enganches().mostrar_conf_impresora = [&](frmMain&) { confFiscal = true; };
    Tab_configuracion::enganches().importar_backup = [](frmMain&) {};
    abrir();
    ASSERT_TRUE(desbloqueado());
    EXPECT_TRUE(control<QPushButton>("Command_bck_i")->isEnabled());

    // Mismatch and empty: messages, nothing stored, the boxes keep their text.
    aceptar_password(frmPassword::kEstablecer, t("Clave1"), t("clave1"));
    // "Clave1" and "clave1" do not match: letter case counts in the repetition too.
    EXPECT_TRUE(ultimo_abierto);
    EXPECT_EQ(ultimo_pass, t("Clave1"));
    aceptar_password(frmPassword::kEstablecer, QString(), QString(""));
    EXPECT_EQ(dialogos.mensajes().size(), 2);
    EXPECT_TRUE(dialogos.mensajes()[0].startsWith(t("Las contraseñas no coinciden.")));
    EXPECT_TRUE(dialogos.mensajes()[1].contains(t("vacía")));
    EXPECT_EQ(mensajes_titulados(t("Error en la contraseña")), 2);
    EXPECT_TRUE(leer_parametro_ini(t("admin_block")).isEmpty());

    aceptar_password(frmPassword::kEstablecer, t("Clave1"));
    EXPECT_FALSE(ultimo_abierto);
    EXPECT_EQ(dialogos.mensajes().last(), t("La Contraseña se guardo con éxito"));
    const QString primera = leer_parametro_ini(t("admin_block"));
    EXPECT_FALSE(primera.isEmpty());
    // What is stored is neither the password itself nor the password with its characters shifted,
    // which the check after the next one looks for.
    EXPECT_NE(primera, t("Clave1"));
    EXPECT_FALSE(primera.contains(Tab_Configuracion::desplazar_caracteres(t("Clave1"), Tab_Configuracion::kDesplazamiento)));
    EXPECT_TRUE(bloqueado());
    EXPECT_FALSE(ventana->Check_impresora()->isEnabled());
    EXPECT_FALSE(control<QPushButton>("cmd_configurar_impresora")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("Command_bck_i")->isEnabled());
    // Neither the hidden tabs nor the printer panel can be reached.
    ventana->SSTab1()->setCurrentIndex(frmMain::kListas);
    // These keys lead to tabs that the lock hides. Starting from the lists tab, an unchanged index
    // shows that neither key got through.
    ventana->Form_KeyDown(Qt::Key_F9);
    ventana->Form_KeyDown(Qt::Key_F10);
    EXPECT_EQ(ventana->SSTab1()->currentIndex(), frmMain::kListas);
    ventana->StatusBar_PanelClick(3);
    EXPECT_FALSE(confFiscal);

    // The same password locked again is stored differently.
    aceptar_password(frmPassword::kEstablecer, t("Clave1"));
    // Two stored forms of one password differ, so comparing the stored texts is no way to check a
    // password.
    EXPECT_NE(leer_parametro_ini(t("admin_block")), primera);
    EXPECT_FALSE(log().contains(t("Clave1")));

    // A restart comes up locked, with the detailed price view closed.
    grabar_parametro_ini(t("detalle_precios"), t("1"));
    // The file asks for the detailed view, but on loading the lock wins over that option and the
    // box comes up unticked.
    abrir();
    EXPECT_TRUE(bloqueado());
    EXPECT_FALSE(casilla("Check_precios")->isChecked());
    EXPECT_FALSE(ventana->findChild<QWidget*>(t("framepreciosolo"))->isHidden());
    EXPECT_FALSE(control<QPushButton>("cmd_configurar_impresora")->isEnabled());

    // Removing it: a wrong password and one in other letter case are refused and emptied.
    for (const char* mala : {"clave1", "", "Clave2"}) {
        // The empty text is tried as well: it must be refused like any other wrong password and
        // not be taken as "no password".
        aceptar_password(frmPassword::kSacar, t(mala));
        EXPECT_TRUE(ultimo_abierto) << mala;
        EXPECT_TRUE(ultimo_unblock.isEmpty()) << mala;
        EXPECT_EQ(dialogos.mensajes().last(), t("La Contraseña ingresada no es válida. Por favor intente nuevamente")) << mala;
        EXPECT_TRUE(bloqueado()) << mala;
    }
    // A successful removal is silent, so the count before it is what shows that no message was
    // added.
    const qsizetype mensajes = dialogos.mensajes().size();
    aceptar_password(frmPassword::kSacar, t("Clave1"));
    EXPECT_FALSE(ultimo_abierto);
    EXPECT_EQ(dialogos.mensajes().size(), mensajes);  // no message
    // An empty admin_block is the unlocked state that a restart would find.
    EXPECT_TRUE(leer_parametro_ini(t("admin_block")).isEmpty());
    EXPECT_TRUE(desbloqueado());
    EXPECT_TRUE(control<QPushButton>("cmd_configurar_impresora")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("Command_bck_i")->isEnabled());
    // The same click that did nothing while locked now opens the printer panel.
    ventana->StatusBar_PanelClick(3);
    EXPECT_TRUE(confFiscal);
    EXPECT_FALSE(log().contains(t("Clave1")));
}

// Ticks a box without its handlers hearing of it. The blocker has to live until setChecked has
// run, and leaving the function lets signals through again.
void tildar_sin_avisar(QCheckBox* casilla) {
    const QSignalBlocker sin_avisar(casilla);
    casilla->setChecked(true);
}

TEST_F(TabConfiguracion, DesbloqueoTemporalDelDetalle) {
    configuracion("advertencia_precio_antiguo=0");
    abrir();
    aceptar_password(frmPassword::kEstablecer, t("Ñandú"));
    // Kept to show at the end that a temporary unlock leaves the stored password untouched.
    const QString guardada = leer_parametro_ini(t("admin_block"));
    QWidget* solo = ventana->findChild<QWidget*>(t("framepreciosolo"));
    QWidget* detalle = ventana->findChild<QWidget*>(t("framepreciodetalle"));
    QCheckBox* preciodetalle = ventana->preciodetalle();

    {
        ventana->set_pass = frmPassword::kTemporal;
        frmPassword dialogo(*ventana);
        EXPECT_EQ(dialogo.try_Password->title(), t("Desbloquear detalle de precios"));
        EXPECT_TRUE(dialogo.Label_warning->text().startsWith(t("Este desbloqueo es solo temporal.")));
        EXPECT_EQ(dialogo.Cmd_Aceptar->text(), t("Desbloquear configuración"));
        EXPECT_EQ(dialogo.cmd_cerrar->text(), t("Volver"));
        // The box as the panel leaves it while this dialog is open (ticking it by hand
        // would open a second dialog).
        tildar_sin_avisar(preciodetalle);
        // The password differs in the case of an accented letter, so the comparison must tell "Ñ"
        // from "ñ" as it does plain letters.
        dialogo.Text_pass_unblock->setText(t("ñandú"));
        dialogo.Cmd_Aceptar_Click();
        EXPECT_TRUE(dialogo.Text_pass_unblock->text().isEmpty());
        dialogo.cmd_cerrar->click();
        // Closed without the password: the detail box is unticked again.
        EXPECT_FALSE(preciodetalle->isChecked());
    }
    {
        // A mode the dialog does not know behaves as the temporary unlock: it opens the detail and
        // leaves the lock in place.
        ventana->set_pass = t("cualquier otro");
        frmPassword dialogo(*ventana);
        tildar_sin_avisar(preciodetalle);
        dialogo.Text_pass_unblock->setText(t("Ñandú"));
        // Accepts through the Enter key and not the button's handler, which covers the second way
        // in.
        QTest::keyClick(dialogo.Text_pass_unblock, Qt::Key_Return);
        EXPECT_FALSE(detalle->isHidden());
        EXPECT_TRUE(solo->isHidden());
        EXPECT_TRUE(preciodetalle->isChecked());
        EXPECT_TRUE(preciodetalle->property("Tag").toString().isEmpty());  // read and emptied at close
        EXPECT_TRUE(dialogo.Text_pass_unblock->text().isEmpty());
    }
    // Showing the detail is all that changed: the password is still stored and the rest of the
    // window is still locked.
    EXPECT_EQ(leer_parametro_ini(t("admin_block")), guardada);
    EXPECT_TRUE(bloqueado());
}

TEST_F(TabConfiguracion, LaCasillaDelBloqueoAbreElDialogoSoloAlPulsarla) {
    configuracion("advertencia_precio_antiguo=0");
    abrir();
    QString marcoVisible;
    int abiertos = 0;
    // Runs inside the modal dialog's own event loop. It counts the dialog, notes which of its two
    // frames shows, and rejects it so that the waiting click can return. If no password dialog is
    // active it does nothing, and the count reveals it.
    const auto cerrar_dialogo = [&] {
        if (auto* d = qobject_cast<frmPassword*>(QApplication::activeModalWidget())) {
            ++abiertos;
            marcoVisible = !d->set_Password->isHidden() ? t("set") : t("try");
            d->reject();
        }
    };
    // Scheduled before the click, because the click does not return until the dialog closes. The
    // timer fires once the dialog's loop is running.
    QTimer::singleShot(0, cerrar_dialogo);
    ventana->Check_password()->click();
    EXPECT_EQ(abiertos, 1);
    EXPECT_EQ(marcoVisible, t("set"));
    EXPECT_EQ(ventana->set_pass, frmPassword::kEstablecer);
    // Cancelled: nothing is locked, and the mark does not say otherwise.
    EXPECT_FALSE(ventana->Check_password()->isChecked());
    EXPECT_TRUE(leer_parametro_ini(t("admin_block")).isEmpty());
    EXPECT_TRUE(desbloqueado());
    // Code changing the box opens nothing.
    ventana->Check_password()->setChecked(true);
    // No timer is waiting at this point, so a dialog opened by these two changes would stay open
    // and block the test.
    ventana->Check_password()->setChecked(false);
    EXPECT_EQ(abiertos, 1);

    // Enter in the repetition box accepts; the price-detail box's point opens the dialog too.
    ventana->set_pass = frmPassword::kEstablecer;
    {
        frmPassword dialogo(*ventana);
        dialogo.Text_pass->setText(t("abc"));
        dialogo.Text_pass1->setText(t("abc"));
        QTest::keyClick(dialogo.Text_pass1, Qt::Key_Return);
    }
    EXPECT_TRUE(bloqueado());
    ventana->set_pass = frmPassword::kSacar;
    QTimer::singleShot(0, cerrar_dialogo);
    // Calls the hook that the window uses for the dialog. In the mode for removing the password
    // the other frame has to show.
    frmMain::enganches().mostrar_frmPassword(*ventana);
    EXPECT_EQ(abiertos, 2);
    EXPECT_EQ(marcoVisible, t("try"));
}

TEST_F(TabConfiguracion, ActualizacionEnEspera) {
    configuracion("advertencia_precio_antiguo=0");
    abrir();
    // The load registers this tab as the place where the update's progress is shown.
    EXPECT_EQ(Internet_functions::area_actualizacion(), tab);
    EXPECT_EQ(tab->Command_actualizar->text(), t("Actualizar"));
    EXPECT_FALSE(log().contains(t("habia una actualización bajada")));

    bases.escribir(t("prg_download.tmp"), QByteArray(1234, 'x'));
    // The stored size equals the 1234 bytes just written, so the download counts as complete and
    // waiting to be installed.
    grabar_parametro_ini(Internet_functions::kClaveTamanoDescarga, t("1234"));
    // The waiting file is looked for during the load, so a new window is needed to see it.
    abrir();
    EXPECT_EQ(tab->Command_actualizar->text(), t("Instalar"));
    EXPECT_TRUE(tab->Command_actualizar->isEnabled());
    EXPECT_EQ(tab->Label_actualizar[0]->text(), t("La nueva versión esta lista para instalarse"));
    EXPECT_TRUE(tab->Label_actualizar[1]->isHidden());
    EXPECT_TRUE(tab->Progress_download->isHidden());
    EXPECT_TRUE(log().contains(t("[INF] - Cuando se cargo Brisolvek;; habia una actualización bajada y no instalada")));
    EXPECT_EQ(tab->texto_boton(), t("Instalar"));
}

TEST_F(TabConfiguracion, EnlacesDelLog) {
    configuracion("advertencia_precio_antiguo=0");
    abrir();
    // Labels 3 and 6 are ordinary captions that share the handler with the links: clicking them
    // must neither show a message nor open the log window.
    tab->Config_Label_Click(3);
    tab->Config_Label_Click(6);
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
    EXPECT_EQ(FrmLog::instancia(), nullptr);
    // Clicked twice, since the second click finds the level already at "High" and must still
    // answer with its message.
    for (int vez = 1; vez <= 2; ++vez) {
        tab->Config_Label_Click(14);
        ASSERT_EQ(dialogos.llamadas.size(), vez);
        EXPECT_EQ(dialogos.llamadas.last().titulo, t("Nivel de detalle en el log incrementado"));
        EXPECT_EQ(dialogos.llamadas.last().icono, Dialogos::Icono::Informacion);
        EXPECT_EQ(DB_Functions::nivel_log(), t("High"));
    }
    tab->Config_Label_Click(8);
    ASSERT_NE(FrmLog::instancia(), nullptr);
    EXPECT_TRUE(FrmLog::instancia()->isVisible());
    // The log window is not modal, so the clerk can keep working with it open.
    EXPECT_FALSE(FrmLog::instancia()->isModal());
    FrmLog::instancia()->close();
}

// The fiscal buttons reach the device: reports for a printer model, the closings, and the
// purge button is live while the tab is unlocked, its date shown with a four-digit year.
TEST_F(TabConfiguracion, BotonesDeLaImpresoraFiscalYDepurar) {
    configuracion("advertencia_precio_antiguo=0\nimpresora_fiscal=1\nIF_Modelo=Hasar\nIF_Puerto=COM2\nIF_Velocidad=9600");
    ImpresoraFiscalSimulada simulada(bases.archivo(ImpresoraFiscalSimulada::kCarpeta));
    // The table receives pointers into simulada, a local of this test, so it has to be emptied
    // before the test ends.
    Impresora_Fiscal::dispositivos() = {&simulada.biblioteca(), &simulada.control_epson(), &simulada.control_hasar()};
    Impresora_Fiscal::estado() = Impresora_Fiscal::Estado{};
    abrir();
    EXPECT_TRUE(tab->Command_depurar->isEnabled());
    // The purge date comes from the real clock and not from the date the fixture fixes, so it is
    // compared with today.
    const QDate hoy = QDate::currentDate();
    EXPECT_EQ(tab->DTPicker_depurar->text(), Regional::fecha_corta(hoy));
    EXPECT_TRUE(tab->DTPicker_depurar->text().endsWith(QLatin1Char('/') + QString::number(hoy.year()))) << tab->DTPicker_depurar->text().toStdString();
    for (QPushButton* b : {tab->Command_reporte_Impresora, tab->cmd_cierrex, tab->cmd_cierrez}) ASSERT_TRUE(b->isEnabled());
    dialogos.llamadas.clear();
    tab->Command_reporte_Impresora->click();
    tab->cmd_cierrex->click();
    // No answer was prepared, yet this closing goes through although the question's default is No:
    // the recorder does not answer with the default. A refusal has to be asked for, as is done
    // below.
    tab->cmd_cierrez->click();
    const QString pregunta = t("¿Desea realizar el cierre Z (diario)? El cierre Z cierra la jornada fiscal de la impresora y no se puede "
                               "deshacer.");
    EXPECT_EQ(dialogos.mensajes(), QStringList({t("Las impresoras Fiscales de primera generación no disponen de reportes para descargar"),
                                                t("Cierre X (Turno) Realizado con éxito."), pregunta,
                                                t("Cierre Z (Diario) Realizado con éxito.")}));
    // The window must be usable again once the device has finished, after a completed closing here
    // and after a refused one below.
    EXPECT_TRUE(ventana->isEnabled());
    EXPECT_EQ(simulada.informes_x(), 1);
    EXPECT_EQ(simulada.cierres_z(), 1);

    // The Z closing is final: it asks first, Enter answers No, and No closes nothing.
    const DialogosGuion::Llamada& llamada = dialogos.llamadas.at(2);
    // llamada refers to an entry inside dialogos.llamadas, the third call, so it is read before
    // that list is cleared.
    EXPECT_EQ(llamada.botones, Dialogos::Botones::SiNo);
    EXPECT_EQ(llamada.porDefecto, Dialogos::Respuesta::No);
    dialogos.llamadas.clear();
    // The record of commands is emptied so that an empty one after the No proves that nothing was
    // sent. The count of Z closings is not reset by this and stays at 1.
    simulada.limpiar_diario();
    dialogos.respuestas = {Dialogos::Respuesta::No};
    tab->cmd_cierrez->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList({pregunta}));
    EXPECT_TRUE(simulada.diario().isEmpty());
    EXPECT_EQ(simulada.cierres_z(), 1);
    EXPECT_TRUE(ventana->isEnabled());
    // Takes back the pointers to the simulated devices before simulada is destroyed, and leaves
    // the next test a fresh printer state.
    Impresora_Fiscal::dispositivos() = {};
    Impresora_Fiscal::estado() = Impresora_Fiscal::Estado{};
}

// After a restore the window is set up again from what was restored: the configuration tab,
// the cart names (an empty one named by its number), and the "Clientes / Prov." tab shown.
TEST_F(TabConfiguracion, UnaRestauracionVuelveACargarLaVentana) {
    // Cart 2 has an empty name in what will be the backup, to see that restoring it replaces a
    // real name and does not merely skip the key.
    configuracion("advertencia_precio_antiguo=0\ncarritos=1\nnombre_carrito_1=Mostrador\nnombre_carrito_2=\nletraGrande=1");
    abrir();
    const QString backup = bases.archivo(t("Backup_Brisolvek_20250101.zvqabup"));
    Backup_Brisolvek::escribir_backup(Carpetas::ruta_programa(DB_Functions::kArchivoClientes),
                                      Backup_Brisolvek::texto_configuracion(INI_Functions::ruta_configuracion()), backup);
    // After the backup is written the three values are changed, so each check at the end can tell
    // restored from current.
    grabar_parametro_ini(t("nombre_carrito_1"), t("Otro"));
    grabar_parametro_ini(t("nombre_carrito_2"), t("Depósito"));
    grabar_parametro_ini(t("letraGrande"), t("0"));
    // Opened again so that the window really shows the changed values: without it, the ticked box
    // at the end could be left over from the first load.
    abrir();
    ASSERT_FALSE(casilla("Check_letra")->isChecked());
    // Starts from another tab, so that arriving at the clients tab is the restore's doing.
    ventana->SSTab1()->setCurrentIndex(frmMain::kConfiguracion);

    frmBackupRestore dialogo(ventana.get(), backup);
    dialogo.check(0)->setChecked(true);  // "Parametros generales"
    dialogos.llamadas.clear();
    dialogo.Command_Agregar_Click();
    EXPECT_EQ(dialogos.mensajes().last(), t("Se importaron los datos del backup exitosamente."));
    EXPECT_EQ(ventana->SSTab1()->currentIndex(), int(frmMain::kClientes));
    EXPECT_TRUE(casilla("Check_letra")->isChecked());
    EXPECT_EQ(ventana->TabChangos()->tabText(1), t("Mostrador"));
    // The restored name is empty, so the number takes its place: neither "Depósito" nor a blank
    // tab may remain.
    EXPECT_EQ(ventana->TabChangos()->tabText(2), t("Carrito 2"));
    EXPECT_TRUE(ventana->isEnabled());
}

}  // namespace

