/*
 * Builds the main window, loads it in a fixed order, and asks before letting it close. The
 * constructor only creates controls and panels; the load starts from cargar, cargar_al_mostrar or
 * the first show, and calls the set-ups registered in enganches(), skipping those not registered.
 * In a load begun by cargar_al_mostrar, fills passed to al_mostrar_solapa wait in pendientes_
 * until completar_solapa runs them as their tab comes into view. Failures inside the load or a
 * waiting fill go through paso_protegido, which logs them and lets the window carry on. Keys and
 * status bar clicks both arrive through eventFilter and are handed to Form_KeyDown and
 * StatusBar_PanelClick.
 */
#include "shell/frmmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>
#include <utility>

#include "core/errores.h"
#include "core/fuente_grilla.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "shell/ajuste_pantalla.h"
#include "shell/contrato.h"
#include "shell/decoracion.h"
#include "shell/frmtip.h"
#include "shell/imagelist_carritos.h"
#include "shell/imagelist_listas.h"
#include "shell/imagelist_tabs.h"
#include "shell/picture1.h"

namespace {

// Returns a reference to the pointer, so the constructor and destructor assign through the same
// call that principal() reads.
frmMain*& ventana_principal() {
    static frmMain* ventana = nullptr;
    return ventana;
}

// Indexed by tab number, so the order must follow the Solapa enum: pagina_SSTab1(kPedidos) and the
// caption "Pedidos" both depend on position 3.
const QString kCaptions[frmMain::kSolapas] = {
    QStringLiteral("Inicio"),          QStringLiteral("Listas"),  QStringLiteral("Novedades"),
    QStringLiteral("Pedidos"),         QStringLiteral("Reportes"), QStringLiteral("Control Precios"),
    QStringLiteral("Clientes / Prov."), QStringLiteral("Egresos"), QStringLiteral("Configuración"),
};

void log_info(const QString& mensaje) { General_Functions::escribir_log(mensaje, QStringLiteral("I")); }

// A switch setting read as a number: true only for a numeric value equal to 1.
bool parametro_es_uno(const QString& clave) {
    // The numeric test comes first, so text that is not a number answers false without being
    // converted. The comparison is exact: 2 is false too.
    const QString valor = INI_Functions::leer_parametro_ini(clave);
    return Numeros::es_numerico(valor) && Numeros::a_numero(valor) == 1.0;
}

// The search-box keys and the name the search settings give each.
QString nombre_tecla_busqueda(int tecla) {
    // Returns the text that Form_KeyDown compares with the stored setting, so changing one of
    // these strings would stop a saved choice from matching.
    switch (tecla) {
        case Qt::Key_Escape: return QStringLiteral("Escape (ESC)");
        // Both keys give the same name, so the shortcut works whether or not Shift is held on
        // keyboards where "?" shares the slash key.
        case Qt::Key_Question:
        case Qt::Key_Slash: return QStringLiteral("Signo de Pregunta (?)");
        case Qt::Key_Home: return QStringLiteral("Inicio (HOME)");
        case Qt::Key_End: return QStringLiteral("Fin (END)");
        // An empty name means that the key is not a search key, and Form_KeyDown then skips
        // reading the search settings.
        default: return QString();
    }
}

// The style's tabs with half its side padding, so every tab of the main strip shows on a
// 1024-pixel screen.
class EstiloSolapas : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metrica, const QStyleOption* opcion, const QWidget* control) const override {
        // The base style is asked first, and only the horizontal tab padding is changed. The
        // division is whole: 24 becomes 12 and 25 also becomes 12.
        const int valor = QProxyStyle::pixelMetric(metrica, opcion, control);
        return metrica == PM_TabBarTabHSpace ? valor / 2 : valor;
    }
};

// Runs a registered call when there is one.
void llamar(const Enganches_frmMain::Paso& paso, frmMain& ventana) {
    // Calling an empty std::function throws, so this test is what lets the window load with some
    // steps not registered.
    if (paso) paso(ventana);
}

}  // namespace

// The window registers itself for status pictures only after crear_barra_estado has made the
// panels they are drawn on. No tab is set up here; that waits for the load.
frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Brisolvek"));
    resize(1200, 760);
    crear_controles();
    crear_barra_estado();
    ventana_principal() = this;
    General_Functions::registrar_paneles_estado(this);
}

// Filters come off here, while the members still exist; the child controls are destroyed later by
// the base class. The QPointers read as null for objects already gone, so those pairs are skipped.
frmMain::~frmMain() {
    for (const auto& [control, filtro] : filtros_)
        if (control && filtro) control->removeEventFilter(filtro);
    General_Functions::registrar_paneles_estado(nullptr);
    // Clears the pointer only if it still names this window, so destroying one window cannot
    // unregister another created after it.
    if (ventana_principal() == this) ventana_principal() = nullptr;
}

frmMain* frmMain::principal() { return ventana_principal(); }

// Neither argument may be null, because the control is used at once. The pair is kept as
// QPointers, so either object may be destroyed before the window.
void frmMain::filtrar_eventos(QObject* control, QObject* filtro) {
    control->installEventFilter(filtro);
    filtros_.emplace_back(control, filtro);
}

// Created on the first call and independent of any window, so the calls can be registered before a
// frmMain exists.
Enganches_frmMain& frmMain::enganches() {
    static Enganches_frmMain e;
    return e;
}

// Builds both strips before anything placed on their pages, since pagina_SSTab1 and
// pagina_TabChangos need the strips to exist.
void frmMain::crear_controles() {
    auto* central = new QWidget(this);
    auto* disposicion = new QVBoxLayout(central);
    disposicion->setContentsMargins(4, 4, 4, 0);
    setCentralWidget(central);

    SSTab1_ = new QTabWidget(central);
    SSTab1_->setObjectName(QStringLiteral("SSTab1"));
    SSTab1_->setIconSize(QSize(ImageList_tabs::kLado, ImageList_tabs::kLado));
    auto* estilo = new EstiloSolapas;
    // QWidget::setStyle does not take ownership of the style, so the tab widget is made its parent
    // and deletes it.
    estilo->setParent(SSTab1_);
    SSTab1_->tabBar()->setStyle(estilo);
    // Narrower still, the captions shorten rather than hide tabs behind arrows.
    SSTab1_->setElideMode(Qt::ElideRight);
    SSTab1_->setUsesScrollButtons(false);
    for (int t = 0; t < kSolapas; ++t) {
        auto* pagina = new QWidget(SSTab1_);
        pagina->setObjectName(QStringLiteral("SSTab1_solapa%1").arg(t));
        // Tab t uses picture t + 1 when at rest and t + 10 when selected. The first tab starts
        // selected, so it gets 10, while tab 3 starts with 4. SSTab1_Click keeps the same pairing.
        SSTab1_->addTab(pagina, ImageList_tabs::imagen(t == 0 ? 10 : t + 1), kCaptions[t]);
    }
    Picture1_ = new ArregloPicture1(QSize(130, 28), SSTab1_);
    SSTab1_->setCornerWidget(Picture1_, Qt::TopRightCorner);
    disposicion->addWidget(SSTab1_);

    // "Inicio": the agreement and the date of the lists.
    QWidget* inicio = pagina_SSTab1(kInicio);
    auto* rejilla = new QGridLayout(inicio);
    Label1_ = new QPlainTextEdit(inicio);
    Label1_->setObjectName(QStringLiteral("Label1"));
    Label1_->setReadOnly(true);
    rejilla->addWidget(Label1_, 0, 0, 1, 3);
    auto* rotulo = new QLabel(QStringLiteral("Fecha de actualización de las listas:"), inicio);
    text_uactualizacion_ = new QLineEdit(inicio);
    text_uactualizacion_->setObjectName(QStringLiteral("text_uactualizacion"));
    text_uactualizacion_->setReadOnly(true);
    // Wide enough for a date with its time ("dd/mm/yyyy hh:mm:ss").
    text_uactualizacion_->setMinimumWidth(text_uactualizacion_->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + 16);
    text_uactualizacion_->setMaximumWidth(260);
    rejilla->addWidget(rotulo, 1, 0);
    rejilla->addWidget(text_uactualizacion_, 1, 1);
    // The empty third column takes the spare width, which keeps the label and the date box
    // together on the left.
    rejilla->setColumnStretch(2, 1);

    // "Listas": the cart tab strip; the search and its results are laid out above it
    // by the tab's own set-up.
    QWidget* listas = pagina_SSTab1(kListas);
    auto* columna = new QVBoxLayout(listas);
    TabChangos_ = new QTabWidget(listas);
    TabChangos_->setObjectName(QStringLiteral("TabChangos"));
    TabChangos_->setIconSize(QSize(ImageList_tabs::kLado, ImageList_tabs::kLado));
    for (int t = 0; t < kSolapasChangos; ++t) {
        auto* pagina = new QWidget(TabChangos_);
        pagina->setObjectName(QStringLiteral("TabChangos_solapa%1").arg(t));
        // The same idea with other numbers: the article tab starts selected with picture 2, and
        // the four carts start at rest with picture 3 and no caption.
        TabChangos_->addTab(pagina, ImageList_carritos::imagen(t == 0 ? 2 : 3),
                            t == 0 ? QStringLiteral("Articulo") : QString());
    }
    columna->addWidget(TabChangos_, 1);

    // This box and the others below are in no layout yet. Without hide() they would appear with
    // their page, piled up at its top left corner.
    TextBox_Buscar_ = new QLineEdit(listas);
    TextBox_Buscar_->setObjectName(QStringLiteral("TextBox_Buscar"));
    TextBox_Buscar_->hide();
    preciodetalle_ = new QCheckBox(pagina_TabChangos(0));
    preciodetalle_->setObjectName(QStringLiteral("preciodetalle"));
    preciodetalle_->hide();
    // Only creates the controls of these two tabs; pasos_de_carga calls the matching enlazar
    // later, just before their registered set-ups.
    clipro_ = Solapa_Clientes::crear(pagina_SSTab1(kClientes));
    pagos_ = Solapa_Egresos::crear(pagina_SSTab1(kEgresos));
    Check_impresora_ = new QCheckBox(pagina_SSTab1(kConfiguracion));
    Check_impresora_->setObjectName(QStringLiteral("Check_impresora"));
    Check_impresora_->hide();
    Check_carritos_ = new QCheckBox(pagina_SSTab1(kConfiguracion));
    Check_carritos_->setObjectName(QStringLiteral("Check_carritos"));
    Check_carritos_->hide();
    Check_password_ = new QCheckBox(pagina_SSTab1(kConfiguracion));
    Check_password_->setObjectName(QStringLiteral("Check_password"));
    Check_password_->hide();
    Check_controlar_repetidos_ = new QCheckBox(pagina_SSTab1(kConfiguracion));
    Check_controlar_repetidos_->setObjectName(QStringLiteral("Check_controlar_repetidos"));
    Check_controlar_repetidos_->hide();
    // Pointers to the members let one loop create the three boxes. The two arrays are matched by
    // position, so their order must stay the same.
    QLineEdit** const numeros[] = {&Text_dolar_, &Text_IVA_, &Tex_tarjeta_};
    const char* const nombres[] = {"Text_dolar", "Text_IVA", "Tex_tarjeta"};
    for (int i = 0; i < 3; ++i) {
        *numeros[i] = new QLineEdit(pagina_SSTab1(kConfiguracion));
        (*numeros[i])->setObjectName(QString::fromLatin1(nombres[i]));
        (*numeros[i])->hide();
    }
    ImageList_ = ImageList_listas::crear();
    crear_cuadro_reglas();

    WebPreview_ = new QTextBrowser(central);
    WebPreview_->setObjectName(QStringLiteral("WebPreview"));
    WebPreview_->hide();

    // Connected last because adding the first page to a QTabWidget already raises currentChanged,
    // and the handlers should not run while the window is half built.
    connect(SSTab1_, &QTabWidget::currentChanged, this, &frmMain::SSTab1_Click);
    connect(TabChangos_, &QTabWidget::currentChanged, this, &frmMain::TabChangos_Click);
    // The picture's index is dropped: a click on whichever picture does the same thing.
    connect(Picture1_, &ArregloPicture1::pulsada, this, [this](int) { Picture1_Click(); });
}

void frmMain::crear_cuadro_reglas() {
    QWidget* pagina = pagina_SSTab1(kConfiguracion);
    // A generic lambda that returns the pointer with its own type, so each control can be created,
    // named, hidden and stored in one statement without a cast.
    auto nombrar = [](auto* control, const char* nombre) {
        control->setObjectName(QString::fromLatin1(nombre));
        control->hide();
        return control;
    };
    reglas_.DataGridViewProveedores = nombrar(new ListGrid(pagina), "DataGridViewProveedores");
    reglas_.Combo_proveedor = nombrar(new QComboBox(pagina), "Combo_proveedor");
    reglas_.Combo_grupo = nombrar(new QComboBox(pagina), "Combo_grupo");
    reglas_.Combo_articulo = nombrar(new QComboBox(pagina), "Combo_articulo");
    reglas_.agregar_Descuento = nombrar(new QLineEdit(pagina), "agregar_Descuento");
    reglas_.agregar_ganancia = nombrar(new QLineEdit(pagina), "agregar_ganancia");
    reglas_.Command_agregar_provedor = nombrar(new QPushButton(pagina), "Command_agregar_provedor");
    reglas_.Command_borrar_provedor = nombrar(new QPushButton(pagina), "Command_borrar_provedor");
}

void frmMain::crear_barra_estado() {
    StatusBar_ = new QStatusBar(this);
    StatusBar_->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(StatusBar_);
    // Panels are named and numbered from 1 but stored from 0: StatusBar_panel4 is paneles_[3]. The
    // first one stretches, and the other four sit at the right.
    for (int i = 0; i < 5; ++i) {
        auto* etiqueta = new QLabel(StatusBar_);
        etiqueta->setObjectName(QStringLiteral("StatusBar_panel%1").arg(i + 1));
        if (i == 0) {
            StatusBar_->addWidget(etiqueta, 1);
        } else {
            // A fixed size keeps the indicators in place when a picture changes or is absent.
            etiqueta->setFixedSize(ImageList_tabs::kLado + 8, ImageList_tabs::kLado + 4);
            etiqueta->setAlignment(Qt::AlignCenter);
            StatusBar_->addPermanentWidget(etiqueta);
        }
        // QLabel has no click signal, so the window watches the label's events and eventFilter
        // turns a mouse release into a panel click.
        etiqueta->installEventFilter(this);
        paneles_[i] = etiqueta;
    }
}

// QTabWidget::widget answers nullptr for an index out of range, so callers with a computed index
// must check the result.
QWidget* frmMain::pagina_SSTab1(int solapa) const { return SSTab1_->widget(solapa); }

QWidget* frmMain::pagina_TabChangos(int solapa) const { return TabChangos_->widget(solapa); }

QLabel* frmMain::panel(int n) const { return (n >= 1 && n <= 5) ? paneles_[n - 1] : nullptr; }

// A panel number outside 1 to 5 is ignored, because panel() answers nullptr for it.
void frmMain::mostrar_imagen_panel(int n, int imagen) {
    if (QLabel* p = panel(n)) p->setPixmap(ImageList_tabs::imagen(imagen));
}

// An empty name still clears usuario but leaves the previous caption in place.
void frmMain::poner_cliente(const QString& cliente) {
    usuario = cliente;
    if (!cliente.isEmpty()) setWindowTitle(QStringLiteral("Brisolvek - ") + cliente);
}

// --- Load ---

void frmMain::cargar() {
    // The flag is raised before the steps run, so a step that shows the window does not start a
    // second load. It is never lowered: a failed load is not tried again.
    if (cargado_) return;
    cargado_ = true;
    opening_time = QDateTime::currentDateTime();
    // On success pasos_de_carga has already set load_completed as its last act; this line sets it
    // after a failure, so code waiting for the end of the load is not left waiting.
    if (!paso_protegido([this] { pasos_de_carga(); })) load_completed = true;
}

// diferir_ must be set before cargar(), because fills are handed over during the load. The early
// return keeps a finished load from switching to deferred mode afterwards.
void frmMain::cargar_al_mostrar() {
    if (cargado_) return;
    diferir_ = true;
    cargar();
}

// Both kinds of error are logged in one shape: number, description, 0 and origin. Error 13 "abc"
// from "xyz" gives "13 abc 0 xyz". Exceptions of other types are not caught and go on to the
// caller.
bool frmMain::paso_protegido(const std::function<void()>& paso) {
    QString detalle;
    try {
        paso();
        return true;
    } catch (const ErrorBrisolvek& e) {
        detalle = QString::number(e.numero()) + QLatin1Char(' ') + e.descripcion() + QStringLiteral(" 0 ") + e.origen();
    } catch (const std::exception& e) {
        detalle = QStringLiteral("0 ") + QString::fromLocal8Bit(e.what()) + QStringLiteral(" 0 frmMain");
    }
    General_Functions::escribir_log(QStringLiteral("ERROR IN FRMMAIN SCREEN - ") + detalle, QStringLiteral("E"));
    return false;
}

void frmMain::al_mostrar_solapa(int solapa, std::function<void()> carga) {
    if (!carga) return;
    // An index outside the tabs fails this test, so its fill runs at once instead of indexing past
    // the arrays.
    if (diferir_ && solapa >= 0 && solapa < kSolapas && !mostradas_[std::size_t(solapa)]) {
        // Fills queue in the order they were handed over, and completar_solapa runs them in that
        // order.
        pendientes_[std::size_t(solapa)] << std::move(carga);
        return;
    }
    // Run directly, a fill that throws is not caught here: the exception goes to the caller, and
    // within the load it can reach paso_protegido in cargar.
    carga();
}

void frmMain::completar_solapa(int solapa) {
    if (solapa < 0 || solapa >= kSolapas) return;
    // Marked as shown before the fills run, so a fill that hands over another for the same tab has
    // it run immediately rather than left in a queue already taken.
    mostradas_[std::size_t(solapa)] = true;
    // Takes the list and leaves an empty one behind, so a fill runs at most once even if this
    // method is entered again meanwhile.
    const QList<std::function<void()>> cargas = std::exchange(pendientes_[std::size_t(solapa)], {});
    if (cargas.isEmpty()) return;
    // As during the load: the fills set controls whose change handlers log user changes.
    const bool antes = dontlogcheckchanges;
    dontlogcheckchanges = true;
    General_Functions::fijar_dontlogcheckchanges(true);
    // The first failure stops the rest of this tab's fills. They have already left the queue, so
    // showing the tab again does not retry them.
    for (const auto& carga : cargas)
        if (!paso_protegido(carga)) break;
    // Puts back the earlier value instead of false: if a tab is shown in the middle of the load,
    // the load's own true must survive. The window's field and the copy in General_Functions are
    // changed together.
    dontlogcheckchanges = antes;
    General_Functions::fijar_dontlogcheckchanges(antes);
}

// An exception in one step skips the ones after it. Each log line follows its step, so the last
// line written shows how far the load got.
void frmMain::pasos_de_carga() {
    Enganches_frmMain& e = enganches();
    // Does nothing when cargar_grilla is not registered; otherwise it passes the grid's name with
    // an empty string as the second argument.
    const auto grilla = [&](const QString& nombre) {
        if (e.cargar_grilla) e.cargar_grilla(*this, QString(), nombre);
    };

    dontlogcheckchanges = true;
    General_Functions::fijar_dontlogcheckchanges(true);
    log_info(QStringLiteral("INICIO - Load form FrmMain"));
    cargar_contrato_y_fecha(*this);
    log_info(QStringLiteral("TAB Disclaimer inicializado"));
    llamar(e.Inicializar_ListGrid_listas, *this);
    log_info(QStringLiteral("TAB Listas inicializado"));
    llamar(e.Inicializar_ListGrid_carritos, *this);
    log_info(QStringLiteral("Carritos de Compra inicializados"));
    grilla(QStringLiteral("DataGridViewListas"));
    llamar(e.Inicializar_tab_novedades, *this);
    log_info(QStringLiteral("TAB Novedades inicializado"));
    grilla(QStringLiteral("DataGridViewNovedades"));
    llamar(e.Inicializar_tab_configuracion, *this);
    log_info(QStringLiteral("TAB Configuración inicializado"));
    grilla(QStringLiteral("DataGridViewProveedores"));
    llamar(e.Inicializar_ListGrid_pedidos, *this);
    log_info(QStringLiteral("TAB Proveedores inicializado"));
    grilla(QStringLiteral("DataGridViewPedidos"));
    log_info(QStringLiteral("TAB Pedidos inicializado"));
    llamar(e.cargar_combo_reportes, *this);
    log_info(QStringLiteral("TAB Reprotes inicializado"));
    llamar(e.Inicializar_grillas_control_precios, *this);
    log_info(QStringLiteral("TAB Control Precios inicializado"));
    Solapa_Clientes::enlazar(*this);
    llamar(e.Inicializar_ListGrid_clipro, *this);
    llamar(e.Inicializar_controles_clipro, *this);
    log_info(QStringLiteral("TAB Cliente / Proveedores inicializado"));
    Solapa_Egresos::enlazar(*this);
    llamar(e.Inicializar_DataGridViewPagos, *this);
    llamar(e.Inicializar_controles_pagos, *this);
    log_info(QStringLiteral("TAB Pagos inicializado"));
    Decoracion::decoracion_por_fecha(QStringLiteral("frmMain"));
    log_info(QStringLiteral("Se puso el logo de Brisolvek correspondiente"));
    // Lowered before the tooltips and the fiscal port, so changes made from here on are treated as
    // ordinary ones.
    dontlogcheckchanges = false;
    General_Functions::fijar_dontlogcheckchanges(false);
    WebPreview_->setGeometry(0, 0, 0, 0);
    WebPreview_->hide();
    log_info(QStringLiteral("Web Preview Inicializado"));
    llamar(e.mostrar_tooltips, *this);
    llamar(e.IF_Configurar_Puerto, *this);
    log_info(QStringLiteral("Impresora Fiscal inicializada"));
    log_info(QStringLiteral("FIN - Load form FrmMain"));

    // The start state, then what is known: the connection test's answer, and the green
    // bug only when an error was logged before the window loaded.
    const bool habiaErrores = General_Functions::imagen_panel_estado(4) == 20;
    General_Functions::icono_estado(QString());
    // With no connection test registered the indicator shows offline.
    const bool enLinea = e.hay_conexion_internet && e.hay_conexion_internet();
    General_Functions::icono_estado(enLinea ? QStringLiteral("internet_on") : QStringLiteral("internet_off"));
    General_Functions::icono_estado(habiaErrores ? QStringLiteral("bug_on") : QStringLiteral("bug_off"));
    if (Check_impresora_->isChecked()) General_Functions::icono_estado(QStringLiteral("impresora_on"));
    // The start call passes a null date, whereas the "salida" call in Form_Unload passes
    // opening_time.
    if (e.handshake_backend) e.handshake_backend(*this, QStringLiteral("inicio"), QDateTime());
    llamar(e.guardar_ventas_pendientes, *this);
    load_completed = true;
}

void frmMain::showEvent(QShowEvent* evento) {
    // The load and the current tab's fill come before the fitting, because their contents affect
    // the minimum size used there. After the first time cargar() returns at once.
    cargar();
    // The tab in view shows filled from its first paint.
    completar_solapa(SSTab1_->currentIndex());
    if (!ajustada_) {
        // Fitted on the first show only, so hiding and showing the window again keeps the size and
        // place the user gave it.
        ajustada_ = true;
        ajustar_a_pantalla();
    }
    // Keys are previewed on the window's native window, so each key is seen once,
    // before the focused control receives it.
    if (!teclasEnganchadas_ && windowHandle()) {
        // windowHandle() is null until the native window exists; the flag is raised only once the
        // filter is installed, so a later show tries again.
        windowHandle()->installEventFilter(this);
        teclasEnganchadas_ = true;
    }
    QMainWindow::showEvent(evento);
}

void frmMain::ajustar_a_pantalla() {
    const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!pantalla) return;
    // Before the window manager has framed the window its frame is unknown: allow for a
    // usual title bar and border.
    QMargins marco = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // With these margins a free area of 1024×728 leaves 1016×694 for the window: 8 less in width
    // and 34 less in height. A larger minimum size still wins over that limit.
    if (marco.isNull()) marco = QMargins(4, 30, 4, 4);
    // Contents that ask for more room (a search's results, the price detail) never push
    // the window past the free area of the screen.
    setMaximumSize(pantalla->availableGeometry().size().shrunkBy(marco).expandedTo(minimumSize()));
    // A maximised or full-screen window keeps the geometry its state gives it; only the size limit
    // above applies.
    if (isMaximized() || isFullScreen()) return;
    setGeometry(Ajuste_Pantalla::geometria(size(), minimumSizeHint().expandedTo(minimumSize()), marco,
                                           pantalla->availableGeometry()));
}

// --- Tab strips ---

void frmMain::SSTab1_Click(int nueva) {
    // While the window is hidden a tab change does not count as a showing; showEvent later
    // completes whichever tab is current then.
    if (isVisible()) completar_solapa(nueva);
    const int anterior = solapaAnterior_;
    solapaAnterior_ = nueva;
    // Going from tab 1 to tab 3 gives tab 1 picture 2 and tab 3 picture 13. The range tests cover
    // the index -1, which Qt uses when no tab is current.
    if (anterior >= 0 && anterior < kSolapas) SSTab1_->setTabIcon(anterior, ImageList_tabs::imagen(anterior + 1));
    if (nueva >= 0 && nueva < kSolapas) SSTab1_->setTabIcon(nueva, ImageList_tabs::imagen(nueva + 10));
}

void frmMain::TabChangos_Click(int nueva) {
    // Article tab pictures are 1 at rest and 2 selected; the carts use 3 and 4. Going from tab 0
    // to tab 2 sets picture 1 on the first and 4 on the other.
    const int anterior = changoAnterior_;
    changoAnterior_ = nueva;
    if (anterior >= 0 && anterior < kSolapasChangos)
        TabChangos_->setTabIcon(anterior, ImageList_carritos::imagen(anterior == 0 ? 1 : 3));
    if (nueva >= 0 && nueva < kSolapasChangos)
        TabChangos_->setTabIcon(nueva, ImageList_carritos::imagen(nueva == 0 ? 2 : 4));
}

// --- Keys ---

void frmMain::Form_KeyDown(int tecla) {
    // F1 to F5 move only the cart strip; the main strip stays on the tab it shows.
    if (tecla == Qt::Key_F1) TabChangos_->setCurrentIndex(1);
    if (tecla == Qt::Key_F2 || tecla == Qt::Key_F3 || tecla == Qt::Key_F4) {
        // Qt numbers the function keys consecutively, so F2, F3 and F4 give tabs 2, 3 and 4. They
        // work only while the "carritos" setting equals 1.
        if (parametro_es_uno(QStringLiteral("carritos"))) TabChangos_->setCurrentIndex(tecla - Qt::Key_F2 + 2);
    }
    if (tecla == Qt::Key_F5) TabChangos_->setCurrentIndex(0);
    if (tecla == Qt::Key_F6) SSTab1_->setCurrentIndex(kListas);
    if (tecla == Qt::Key_F7) SSTab1_->setCurrentIndex(kNovedades);
    if (tecla == Qt::Key_F8) SSTab1_->setCurrentIndex(kPedidos);
    // This tab and the next may be hidden, and the visibility test keeps their keys from opening
    // them.
    if (tecla == Qt::Key_F9 && SSTab1_->isTabVisible(kReportes)) SSTab1_->setCurrentIndex(kReportes);
    if (tecla == Qt::Key_F10 && SSTab1_->isTabVisible(kControlPrecios)) SSTab1_->setCurrentIndex(kControlPrecios);
    if (tecla == Qt::Key_F11) SSTab1_->setCurrentIndex(kClientes);
    // A click, so the box runs its own behaviour exactly as when the user clicks it.
    if (tecla == Qt::Key_F12) preciodetalle_->click();

    const QString nombre = nombre_tecla_busqueda(tecla);
    // The name is tested first, so ordinary typing does not read the settings. The switch must be
    // exactly the text "1" here, unlike in parametro_es_uno, which compares numbers.
    if (!nombre.isEmpty() && INI_Functions::leer_parametro_ini(QStringLiteral("busqueda_search")) == QLatin1String("1")) {
        const QString elegida = INI_Functions::leer_parametro_ini(QStringLiteral("busqueda_search_combo"));
        if (!elegida.isEmpty() && elegida == nombre) {
            // The tab is brought forward before the focus is set, because a box on a page out of
            // view cannot take the keyboard focus.
            SSTab1_->setCurrentIndex(kListas);
            TextBox_Buscar_->setFocus();
        }
    }
}

bool frmMain::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress && objeto == windowHandle()) {
        // Never consumed: the focused control still receives the key.
        Form_KeyDown(static_cast<QKeyEvent*>(evento)->key());
        return false;
    }
    // A release of whichever mouse button counts as a click. The event then goes on to the base
    // class, so the label still receives it.
    if (evento->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < static_cast<int>(paneles_.size()); ++i)
            if (objeto == paneles_[i]) StatusBar_PanelClick(i + 1);
    }
    return QMainWindow::eventFilter(objeto, evento);
}

// --- Status bar and picture ---

void frmMain::StatusBar_PanelClick(int n) {
    // Panels 1, 2 and 5 have no action.
    if (n == 4) llamar(enganches().mostrar_log_errores, *this);
    // While the administrator lock is set the fiscal settings stay closed.
    if (n == 3 && Check_impresora_->isChecked() && INI_Functions::leer_parametro_ini(QStringLiteral("admin_block")).isEmpty())
        llamar(enganches().mostrar_conf_impresora, *this);
}

void frmMain::Picture1_Click() { frmTip::mostrar(nullptr); }

// --- Shutdown ---

bool frmMain::Form_Unload() {
    Enganches_frmMain& e = enganches();
    // A cart's lines live only in its grid: exiting loses them, so that is asked even when
    // the exit question is off, and Enter keeps the program open.
    // A sale waiting to be decided is told too: the clerk must not sell it again meanwhile.
    const QStringList carritos = e.carritos_con_lineas ? e.carritos_con_lineas(*this) : QStringList();
    // A list whose call is not registered counts as empty and adds no warning.
    const QStringList ventas = e.ventas_pendientes ? e.ventas_pendientes(*this) : QStringList();
    QStringList avisos;
    if (!carritos.isEmpty())
        avisos << QStringLiteral("Hay artículos en ") + carritos.join(QStringLiteral(", ")) +
                      QStringLiteral(". Los carritos no se guardan al salir: se perderán.");
    if (!ventas.isEmpty())
        avisos << QStringLiteral("Estas ventas esperan en \"Ventas pendientes\":\n- ") + ventas.join(QStringLiteral("\n- ")) +
                      QStringLiteral("\nSe decidirán al abrir el programa otra vez o al volver a facturar; no las facture de nuevo.");
    if (!avisos.isEmpty()) {
        // Carts and waiting sales share one question, separated by a blank line, so the user is
        // asked once even when both apply.
        const QString texto = avisos.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n¿Está seguro que desea salir de Brisolvek?");
        const auto respuesta = Dialogos::instancia().mensaje(texto, Dialogos::Botones::SiNo, Dialogos::Icono::Exclamacion,
                                                             QStringLiteral("¿Salir del programa?"), Dialogos::Respuesta::No);
        // Only an explicit yes leaves when there is something to warn about; in the plain question
        // below, only an explicit no stays.
        if (respuesta != Dialogos::Respuesta::Si) return false;
    } else if (parametro_es_uno(QStringLiteral("preguntar_al_salir"))) {
        const auto respuesta = Dialogos::instancia().mensaje(QStringLiteral("¿Está seguro que desea salir de Brisolvek?"),
                                                             Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta,
                                                             QStringLiteral("¿Salir del programa?"));
        if (respuesta == Dialogos::Respuesta::No) return false;
    }
    // Only once the clerk is leaving, and not from a working folder this session made.
    if (!carpeta_nueva) llamar(e.recordatorio_backup, *this);
    log_info(QStringLiteral("Cerrando aplicación Brisolvek"));
    if (e.handshake_backend) e.handshake_backend(*this, QStringLiteral("salida"), opening_time);
    return true;
}

void frmMain::closeEvent(QCloseEvent* evento) {
    // Once the exit has been agreed, a further close event is accepted without asking or running
    // the shutdown again.
    if (cerrado_) {
        evento->accept();
        return;
    }
    if (!Form_Unload()) {
        evento->ignore();
        return;
    }
    // Raised before the other windows are closed, so if closing one of them closes this window
    // again, the test at the top lets it through.
    cerrado_ = true;
    evento->accept();
    // Every other window of the program goes too, one after the other.
    for (QWidget* ventana : QApplication::topLevelWidgets())
        if (ventana != this) ventana->close();
}

#include "moc_frmmain.cpp"
