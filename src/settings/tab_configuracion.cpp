/*
 * Builds the settings page of the main window, fills it from the lists database and the stored
 * configuration, and writes the clerk's changes back. Construction gathers controls the window
 * already owns together with new ones into numbered frames, then conectar ties them to handlers;
 * cargar must follow, because it selects the stored values. Check boxes save on toggling, lists
 * when the focus leaves them, number boxes on Enter or on leaving. The table of number options and
 * the one in Check_Click link a control's object name to its key and pictogram, so names, keys and
 * picture numbers have to stay in step. The administrator lock is the presence of text under one
 * key, and two opposite routines show or hide the protected parts by it.
 */
#include "settings/tab_configuracion.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "accounts/botones_catalogos.h"
#include "carts/carritos.h"
#include "carts/nombres_carrito.h"
#include "core/actualizacion.h"
#include "core/db_functions.h"
#include "core/errores.h"
#include "core/filtro_caja_texto.h"
#include "core/indicadores.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/regional.h"
#include "core/subidas.h"
#include "fiscal/frmafip.h"
#include "fiscal/impresora_fiscal.h"
#include "grid/letra_grilla.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "pricelists/articulo_panel.h"
#include "pricelists/cuadro_reglas.h"
#include "pricelists/precio_venta.h"
#include "pricelists/tab_listas_busqueda.h"
#include "pricelists/ubicacion_cuadro_reglas.h"
#include "settings/depuracion.h"
#include "settings/frmpassword.h"
#include "settings/imagelist_configuracion.h"
#include "settings/opciones_configuracion.h"
#include "settings/redondeo_inicial.h"
#include "shell/frmlog.h"
#include "shell/frmmain.h"
#include "shell/frmtip.h"

using INI_Functions::grabar_parametro_ini;
using INI_Functions::leer_parametro_ini;
using namespace Tab_Configuracion;

namespace {

// Both the constructor and de() use this name: a tab that did not carry it would not be found
// again, and para() would build a second page over the first.
const QString kNombre = QStringLiteral("Tab_configuracion");
// The lock has no flag of its own: text under this key means locked, an empty value means
// unlocked. The backup buttons, the price detail, the load and the lock box all test it that way.
const QString kClaveBloqueo = QStringLiteral("admin_block");

// One check box of the option table: its key and its pictogram (element, image on / off;
// element -1: none).
struct OpcionCheck {
    const char* clave;
    int icono;
    int encendido;
    int apagado;
};

// One number box: its name, key, caption and pictogram (element, coloured image).
struct OpcionNumero {
    const char* caja;
    const char* clave;
    const char* rotulo;
    int icono;
    int imagen;
};

// Layout, saving and display all read this table. Text_IVA, for instance, is stored under "iva"
// and uses element 11, which starts with grey picture 29 and gets picture 30 from mostrar_numero.
// The captions hold accented letters and are therefore decoded as UTF-8, while the keys are plain
// ASCII.
const OpcionNumero kNumeros[] = {
    {"Text_dolar", "Valor_Dolar", "Cotización Dolar: 1 Dolar igual a", 5, 14},
    {"Tex_tarjeta", "recargo_tarjeta", "Recargo por pago con tarjeta (%)", 10, 28},
    {"Text_IVA", "iva", "Tasa I.V.A. General (%)", 11, 30},
};

// Finds the option by the box's object name and answers nullptr for a box that is not in the
// table, which eventFilter uses as its test. The load uses the answer for its three boxes without
// checking it, so their object names must remain those of kNumeros.
const OpcionNumero* opcion_numero(const QLineEdit* caja) {
    for (const OpcionNumero& o : kNumeros)
        if (caja->objectName() == QLatin1String(o.caja)) return &o;
    return nullptr;
}

// The grey picture each pictogram shows until its handler runs.
constexpr int kImagenInicial[Tab_configuracion::kIconos] = {1, 3, 5, 7, 9, 13, 19, 21, 23, 25, 27, 29, 11, 15, 31, 17};

// Reads the first row only. A result that is no table, has no rows or is too narrow gives an empty
// text, so a lists file without data leaves boxes empty instead of stopping the load. Note that
// valor takes the column first and the row second.
QString texto_celda(const DB_Functions::Filas& filas, int columna) {
    if (!filas.es_tabla() || filas.cantidad_filas() == 0 || columna >= filas.cantidad_columnas()) return QString();
    return DB_Functions::texto_o_vacio(filas.valor(columna, 0));
}

QLineEdit* caja_lectura(QWidget* padre, const QString& nombre) {
    auto* caja = new QLineEdit(padre);
    caja->setObjectName(nombre);
    caja->setReadOnly(true);
    return caja;
}

// The number in the object name is the frame's index in form_Operaciones_ as well. Index 5 is also
// how crear_pagina recognises the frame that arrives ready made.
QGroupBox* marco(QWidget* padre, int indice, const QString& titulo) {
    auto* g = new QGroupBox(titulo, padre);
    g->setObjectName(QStringLiteral("form_Operaciones_%1").arg(indice));
    return g;
}

// The object name given here is what Check_Click looks up to find the key to write; a box whose
// name is not in that table saves nothing.
QCheckBox* casilla(QWidget* padre, const char* nombre, const QString& texto) {
    auto* c = new QCheckBox(texto, padre);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
}

// Not editable, so the current text is one of the entries, or empty when nothing is selected. The
// handlers that turn the text into a stored value rely on this.
QComboBox* lista_desplegable(QWidget* padre, const char* nombre) {
    auto* c = new QComboBox(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    c->setEditable(false);
    return c;
}

QPushButton* crear_boton(QWidget* padre, const char* nombre, const QString& texto) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    return b;
}

// The controls Tab stops at inside `disposicion`, in the order the page shows them: the
// layouts' own order (rows of a grid, then columns), into every frame.
void controles_en_orden(const QLayout* disposicion, QList<QWidget*>& controles) {
    // Recursion follows the layouts, not the widget tree, because the window's own controls were
    // created in another order than the one seen on the page.
    for (int i = 0; i < disposicion->count(); ++i) {
        QLayoutItem* item = disposicion->itemAt(i);
        if (const QLayout* hija = item->layout()) {
            controles_en_orden(hija, controles);
        } else if (QWidget* w = item->widget()) {
            // A control that takes the Tab focus is added whole and its inner layout is not
            // entered; a container that does not take it, such as a frame, is opened through its
            // layout. Spacers have neither a layout nor a widget and drop out.
            if (w->focusPolicy() & Qt::TabFocus) controles << w;
            else if (w->layout()) controles_en_orden(w->layout(), controles);
        }
    }
}

// Runs one step of the load's tolerant part; a failing step is skipped.
template <typename F>
void paso_tolerante(F&& paso) {
    // Only exceptions derived from std::exception are absorbed. What the step had done before it
    // failed stays done, so steps are kept small and independent of each other.
    try {
        paso();
    } catch (const std::exception&) {
        // The load goes on with the next step.
    }
}

// setChecked emits toggled only when the state really changes. A load that ticks an unticked box
// therefore runs Check_Click, which stores the value again and sets the coloured picture; a mark
// that already matches runs nothing, and whatever depends on it has to be set separately.
void fijar_marca(QCheckBox* caja, bool marcada) { caja->setChecked(marcada); }

}  // namespace

// --- Construction ---

Enganches_configuracion& Tab_configuracion::enganches() {
    // One set of hooks for the whole program, created at the first call. The backup buttons are
    // enabled from it when the page is built, so a hook assigned later needs another call of
    // habilitar_backup before its button can be clicked.
    static Enganches_configuracion e;
    return e;
}

// Looks only among the window's direct children, where the constructor puts the tab, and answers
// nullptr while none has been built.
Tab_configuracion* Tab_configuracion::de(const frmMain& ventana) {
    return ventana.findChild<Tab_configuracion*>(kNombre, Qt::FindDirectChildrenOnly);
}

// Gives the window's existing tab or builds it on first use. The window is the QObject parent and
// deletes it, so callers must neither delete the result nor keep it beyond the window's life.
Tab_configuracion& Tab_configuracion::para(frmMain& ventana) {
    if (Tab_configuracion* tab = de(ventana)) return *tab;
    return *new Tab_configuracion(ventana);
}

// The order matters: crear_pagina makes the controls that conectar dereferences, and only a
// finished page is registered as the place where update progress is shown.
Tab_configuracion::Tab_configuracion(frmMain& ventana) : QObject(&ventana), ventana_(ventana) {
    setObjectName(kNombre);
    crear_pagina();
    conectar();
    Internet_functions::registrar_area_actualizacion(this);
    // Withdraws the registration when the tab dies, so the update code keeps no pointer to a
    // deleted object. The signal comes from the QObject destructor, when the members of this class
    // are already gone; the lambda captures nothing for that reason.
    connect(this, &QObject::destroyed, [] { Internet_functions::registrar_area_actualizacion(nullptr); });
}

// Takes apart the layout the page had, wraps the page in a scroll area and lays the old pieces out
// again among the new frames. The controls obtained from the window are moved and not copied, so
// other code holding them keeps working with the same objects.
void Tab_configuracion::crear_pagina() {
    frmMain& v = ventana_;
    QWidget* pagina = v.pagina_SSTab1(frmMain::kConfiguracion);
    // The rules box and the setting buttons of the lower parts lay themselves out first;
    // their pieces are then moved into this tab's frames.
    Tab_Listas::ubicar_cuadro_reglas(v);
    Botones_Catalogos::ubicar(v);
    QList<QLayoutItem*> piezas;
    if (QLayout* anterior = pagina->layout()) {
        // takeAt hands over the item without deleting its contents. A nested layout must also lose
        // its parent, because addLayout refuses a layout that still has one, and deleting the old
        // outer layout would destroy its children.
        while (QLayoutItem* item = anterior->takeAt(0)) {
            if (item->layout()) item->layout()->setParent(nullptr);
            piezas.append(item);
        }
        // A widget accepts a single layout: the old one has to go before the QVBoxLayout below is
        // created on the page, or the new one would not be installed. The pieces survive because
        // they were taken out first.
        delete anterior;
    }

    auto* desplazable = new QScrollArea(pagina);
    desplazable->setObjectName(QStringLiteral("Scroll_configuracion"));
    // The contents stretch with the visible area, and scroll bars appear only when the frames'
    // minimum size no longer fits.
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    auto* contenido = new QWidget(desplazable);
    desplazable->setWidget(contenido);
    auto* columnaPagina = new QVBoxLayout(pagina);
    columnaPagina->setContentsMargins(0, 0, 0, 0);
    columnaPagina->addWidget(desplazable);

    for (int i = 0; i < kIconos; ++i) {
        auto* icono = new QLabel(contenido);
        icono->setObjectName(QStringLiteral("Picture_icon_%1").arg(i));
        icono->setFixedSize(ImageList_configuracion::kLado, ImageList_configuracion::kLado);
        // The label is stored before fijar_icono is called, since that routine paints on the
        // stored pointer.
        Picture_icon_[std::size_t(i)] = icono;
        fijar_icono(i, kImagenInicial[i]);
    }

    // 4 "Configuración": the general options.
    QGroupBox* opciones = marco(contenido, 4, QStringLiteral("Configuración"));
    auto* rej = new QGridLayout(opciones);
    int fila = 0;
    // Adds one row to the options grid: the pictogram in column 0, unless the number is negative,
    // and the controls in column 1, pushed to the left by the stretch. It advances fila, so the
    // order of the calls below is the order on the page, and the pieces added later continue from
    // the same counter.
    const auto renglon = [&](int icono, QWidget* control, QWidget* extra = nullptr, QWidget* extra2 = nullptr) {
        if (icono >= 0) rej->addWidget(Picture_icon_[std::size_t(icono)], fila, 0);
        auto* h = new QHBoxLayout;
        h->addWidget(control);
        if (extra) h->addWidget(extra);
        if (extra2) h->addWidget(extra2);
        h->addStretch(1);
        rej->addLayout(h, fila, 1);
        ++fila;
    };
    Combo_digitos_significativos = lista_desplegable(opciones, "Combo_digitos_significativos");
    Combo_modo_redondeo = lista_desplegable(opciones, "Combo_modo_redondeo");
    Combo_tipo_redondeo = lista_desplegable(opciones, "Combo_tipo_redondeo");
    Combo_precioantiguo = lista_desplegable(opciones, "Combo_precioantiguo");
    renglon(0, new QLabel(QStringLiteral("Digitos significativos:"), opciones), Combo_digitos_significativos);
    renglon(13, new QLabel(QStringLiteral("Redondear numeros:"), opciones), Combo_modo_redondeo, Combo_tipo_redondeo);
    Check_precioantiguo = casilla(opciones, "Check_precioantiguo", QStringLiteral("Notificar listas no actualizadas en  "));
    renglon(1, Check_precioantiguo, Combo_precioantiguo, new QLabel(QStringLiteral("días."), opciones));
    Check_pestanalistas = casilla(opciones, "Check_pestanalistas", QStringLiteral("Al Abrir el programa, ir a la pestaña \"Listas Completas\"."));
    renglon(2, Check_pestanalistas);
    Check_salir = casilla(opciones, "Check_salir", QStringLiteral("Preguntar al Salir."));
    renglon(3, Check_salir);
    Check_tips = casilla(opciones, "Check_tips", QStringLiteral("Mostrar \"consejos de uso\" al iniciar."));
    renglon(4, Check_tips);
    Check_descuentos = casilla(opciones, "Check_descuentos", QStringLiteral("Notificar descuentos no utilizados."));
    renglon(6, Check_descuentos);
    v.Check_carritos()->setText(QStringLiteral("Permitir varios \"Carritos de compra\"."));
    renglon(7, v.Check_carritos());
    Check_precios = casilla(opciones, "Check_precios", QStringLiteral("Mostrar detalle del precio."));
    renglon(8, Check_precios);
    Check_letra = casilla(opciones, "Check_letra", QStringLiteral("Tamaño de Letra Grande"));
    renglon(9, Check_letra);
    v.Check_controlar_repetidos()->setText(QStringLiteral("Verificar códigos repetidos en el \"Controls de Precios\""));
    renglon(14, v.Check_controlar_repetidos());
    Check_actualizarOnline = casilla(opciones, "Check_actualizarOnline", QStringLiteral("Controlar actualizaciones al abrir el programa"));
    renglon(15, Check_actualizarOnline);
    v.Check_password()->setText(QStringLiteral("Bloquear con password los datos económicos."));
    renglon(12, v.Check_password());
    const auto numero = [&](int icono, const QString& rotulo, QLineEdit* caja) {
        caja->setMaximumWidth(90);
        renglon(icono, new QLabel(rotulo, opciones), caja);
    };
    // This list sets the order on the page (I.V.A., card, dollar); the table only supplies caption
    // and pictogram.
    for (QLineEdit* caja : {v.Text_IVA(), v.Tex_tarjeta(), v.Text_dolar()})
        if (const OpcionNumero* o = opcion_numero(caja)) numero(o->icono, QString::fromUtf8(o->rotulo), caja);
    for (QWidget* w : {static_cast<QWidget*>(v.Check_carritos()), static_cast<QWidget*>(v.Check_controlar_repetidos()),
                       static_cast<QWidget*>(v.Check_password()), static_cast<QWidget*>(v.Text_IVA()),
                       static_cast<QWidget*>(v.Tex_tarjeta()), static_cast<QWidget*>(v.Text_dolar())})
        w->show();
    // The row of setting buttons (search, payment methods, destinations) below the options.
    QWidget* reglas = nullptr;
    // Sorts the pieces taken from the old layout. Nested layouts become full-width rows below the
    // options; of the widgets, the one named form_Operaciones_5 is the box for adding rules and
    // the other is taken as the frame of the rules grid. Both pointers stay null when no such
    // piece came, and the code below allows for that.
    QWidget* agregar = nullptr;
    for (QLayoutItem* item : piezas) {
        if (QLayout* l = item->layout()) {
            rej->addLayout(l, fila++, 0, 1, 2);
        } else if (QWidget* w = item->widget()) {
            if (w->objectName() == QLatin1String("form_Operaciones_5")) agregar = w;
            else reglas = w;
        }
        // The item around a widget is only a wrapper and is deleted once the widget has been
        // noted; the widget itself lives on. A layout is its own item, so deleting it here would
        // destroy the row just inserted.
        if (!item->layout()) delete item;
    }
    rej->setColumnStretch(1, 1);
    // The empty row after the last one takes the spare height, which keeps the options together at
    // the top.
    rej->setRowStretch(fila, 1);

    // 0: the fiscal printer.
    QGroupBox* fiscal = marco(contenido, 0, QString());
    // The box above its buttons, and the purge date below its caption, so the page fits a
    // 1024-pixel screen without a horizontal scroll bar.
    auto* columnaFiscal = new QVBoxLayout(fiscal);
    auto* filaFiscal = new QHBoxLayout;
    v.Check_impresora()->setText(QStringLiteral("Habilitar Facturación"));
    v.Check_impresora()->show();
    cmd_configurar_impresora = crear_boton(fiscal, "cmd_configurar_impresora", QStringLiteral("Configurar"));
    cmd_cierrez = crear_boton(fiscal, "cmd_cierrez", QStringLiteral("C. Diario Z"));
    cmd_cierrex = crear_boton(fiscal, "cmd_cierrex", QStringLiteral("C. Cajero X"));
    Command_reporte_Impresora = crear_boton(fiscal, "Command_reporte_Impresora", QStringLiteral("Reportes"));
    columnaFiscal->addWidget(v.Check_impresora());
    columnaFiscal->addLayout(filaFiscal);
    for (QPushButton* b : {cmd_configurar_impresora, cmd_cierrez, cmd_cierrex, Command_reporte_Impresora}) filaFiscal->addWidget(b);
    filaFiscal->addStretch(1);

    // 1 "Datos de la Aplicación".
    QGroupBox* datos = marco(contenido, 1, QStringLiteral("Datos de la Aplicación"));
    auto* rejDatos = new QGridLayout(datos);
    text_listasactivas = caja_lectura(datos, QStringLiteral("text_listasactivas"));
    fecha_listas_ = caja_lectura(datos, QStringLiteral("text_uactualizacion_configuracion"));
    Text_Cliente = caja_lectura(datos, QStringLiteral("Text_Cliente"));
    text_cantart = caja_lectura(datos, QStringLiteral("text_cantart"));
    text_version = caja_lectura(datos, QStringLiteral("text_version"));
    text_db = caja_lectura(datos, QStringLiteral("text_db"));
    const std::pair<QString, QLineEdit*> filasDatos[] = {
        {QStringLiteral("Listas de Precios Activas"), text_listasactivas}, {QStringLiteral("Fecha de actualización"), fecha_listas_},
        {QStringLiteral("Listas generadas para usuario"), Text_Cliente},   {QStringLiteral("Cantidad de Articulos"), text_cantart},
        {QStringLiteral("Version del Programa"), text_version},           {QStringLiteral("Version del DB"), text_db},
    };
    int r = 0;
    for (const auto& [rotulo, caja] : filasDatos) {
        rejDatos->addWidget(new QLabel(rotulo, datos), r, 0);
        rejDatos->addWidget(caja, r++, 1);
    }
    // The window's own date box stays on "Inicio"; this one shows the same text.
    fecha_listas_->setText(v.text_uactualizacion()->text());
    // The line before copies the text already present; the signal reports later changes only, such
    // as the date that cargar writes into the window's box.
    connect(v.text_uactualizacion(), &QLineEdit::textChanged, fecha_listas_, &QLineEdit::setText);
    rejDatos->addWidget(new QLabel(QStringLiteral("Listas cargadas:"), datos), r++, 0, 1, 2);
    Text_listas = new QPlainTextEdit(datos);
    Text_listas->setObjectName(QStringLiteral("Text_listas"));
    Text_listas->setReadOnly(true);
    Text_listas->setMinimumHeight(90);
    rejDatos->addWidget(Text_listas, r++, 0, 1, 2);
    auto* filaLog = new QHBoxLayout;
    auto* rotuloLog = new QLabel(QStringLiteral("Log de la Applicación"), datos);
    rotuloLog->setObjectName(QStringLiteral("Config_Label_6"));
    filaLog->addWidget(rotuloLog);
    const std::pair<int, QString> enlaces[] = {{8, QStringLiteral("Abrir")}, {14, QStringLiteral("Nivel")}, {15, QStringLiteral("Enviar")}};
    for (const auto& [indice, texto] : enlaces) {
        // The "#" target leads nowhere: it only makes the text a link, so that a click emits
        // linkActivated with the handler connected below.
        auto* enlace = new QLabel(QStringLiteral("<a href=\"#\">") + texto + QStringLiteral("</a>"), datos);
        enlace->setObjectName(QStringLiteral("Config_Label_%1").arg(indice));
        enlace->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        // Before C++20 a lambda cannot capture a structured binding, hence the plain copy. The
        // numbers 8, 14 and 15 are the cases Config_Label_Click distinguishes.
        const int i = indice;
        connect(enlace, &QLabel::linkActivated, this, [this, i] { Config_Label_Click(i); });
        filaLog->addWidget(enlace);
    }
    filaLog->addStretch(1);
    rejDatos->addLayout(filaLog, r++, 0, 1, 2);
    rejDatos->setColumnStretch(1, 1);

    // 2: the lock notice.
    QGroupBox* aviso = marco(contenido, 2, QStringLiteral("Configuración bloqueada por el administrador de Brisolvek"));
    auto* filaAviso = new QHBoxLayout(aviso);
    Command_desbloquear = crear_boton(aviso, "Command_desbloquear", QStringLiteral("Desbloquear Configuración"));
    filaAviso->addWidget(Command_desbloquear);
    filaAviso->addStretch(1);
    // Stays hidden until estado_bloqueado shows it. It carries the unlock button, which has to
    // remain reachable when the options frame is hidden.
    aviso->hide();

    // 3 "Depurar datos".
    QGroupBox* depurar = marco(contenido, 3, QStringLiteral("Depurar datos"));
    auto* columnaDepurar = new QVBoxLayout(depurar);
    auto* filaDepurar = new QHBoxLayout;
    auto* rotuloDepurar = new QLabel(QStringLiteral("Borrar datos de facturación y pedidos anteriores al:"), depurar);
    rotuloDepurar->setObjectName(QStringLiteral("Config_Label_9"));
    DTPicker_depurar = new QDateEdit(QDate::currentDate(), depurar);
    DTPicker_depurar->setObjectName(QStringLiteral("DTPicker_depurar"));
    DTPicker_depurar->setCalendarPopup(true);
    DTPicker_depurar->setDisplayFormat(Regional::formatos().fecha_corta);
    Command_depurar = crear_boton(depurar, "Command_depurar", QStringLiteral("Depurar"));
    columnaDepurar->addWidget(rotuloDepurar);
    columnaDepurar->addLayout(filaDepurar);
    filaDepurar->addWidget(DTPicker_depurar);
    filaDepurar->addWidget(Command_depurar);
    filaDepurar->addStretch(1);

    // 6 "Actualizar programa".
    QGroupBox* actualizar = marco(contenido, 6, QStringLiteral("Actualizar programa"));
    auto* colActualizar = new QVBoxLayout(actualizar);
    Label_actualizar[0] = new QLabel(QStringLiteral("Verificar actualizaciones de Brisolvek en Internet"), actualizar);
    Label_actualizar[0]->setObjectName(QStringLiteral("Label_actualizar_0"));
    Progress_download = new QProgressBar(actualizar);
    Progress_download->setObjectName(QStringLiteral("Progress_download"));
    Progress_download->setRange(0, 100);
    Label_actualizar[1] = new QLabel(QStringLiteral("XXXX/YYYYY"), actualizar);
    Label_actualizar[1]->setObjectName(QStringLiteral("Label_actualizar_1"));
    Command_actualizar = crear_boton(actualizar, "Command_actualizar", QStringLiteral("Actualizar"));
    colActualizar->addWidget(Label_actualizar[0]);
    colActualizar->addWidget(Progress_download);
    auto* filaActualizar = new QHBoxLayout;
    filaActualizar->addWidget(Label_actualizar[1], 1);
    filaActualizar->addWidget(Command_actualizar);
    colActualizar->addLayout(filaActualizar);

    // 7 "Backup de la configuración".
    QGroupBox* backup = marco(contenido, 7, QStringLiteral("Backup de la configuración"));
    auto* filaBackup = new QHBoxLayout(backup);
    Command_bck_o = crear_boton(backup, "Command_bck_o", QStringLiteral("Generar Backup"));
    Command_bck_i = crear_boton(backup, "Command_bck_i", QStringLiteral("Importar Backup"));
    filaBackup->addWidget(Command_bck_o);
    filaBackup->addWidget(Command_bck_i);
    filaBackup->addStretch(1);

    // 5 "Agregar " (the rules box) comes made, with the rules grid's frame.
    if (!agregar) agregar = marco(contenido, 5, QStringLiteral("Agregar "));
    // The position in this array is the frame number used by the lock routines: 0 printer, 1 data,
    // 2 lock notice, 3 purge, 4 options, 5 rule entry, 6 update, 7 backup. The cast gives null
    // when piece 5 is no QGroupBox, which is why those routines test that entry before using it.
    form_Operaciones_ = {fiscal, static_cast<QGroupBox*>(datos), aviso, depurar, opciones, qobject_cast<QGroupBox*>(agregar), actualizar, backup};

    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(opciones, 1);
    auto* derecha = new QVBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(aviso), static_cast<QWidget*>(fiscal), static_cast<QWidget*>(depurar),
                       static_cast<QWidget*>(actualizar), static_cast<QWidget*>(backup)})
        derecha->addWidget(w);
    derecha->addWidget(datos, 1);
    auto* arriba = new QHBoxLayout;
    // The stretches 3 and 2 share the spare width, about three fifths for the options and two
    // fifths for the column of frames beside them.
    arriba->addLayout(izquierda, 3);
    arriba->addLayout(derecha, 2);
    auto* todo = new QVBoxLayout(contenido);
    todo->addLayout(arriba);
    todo->addWidget(agregar);
    if (reglas) {
        // Set only when the old layout contained the rules grid's frame; both lock routines check
        // the pointer before showing or hiding it.
        marco_reglas_ = reglas;
        reglas->setMinimumHeight(220);
        todo->addWidget(reglas, 1);
    }
    // The window's own controls placed here were made long before the page's: Tab follows
    // the page as it is seen, down the options and then down the frames beside them.
    QList<QWidget*> orden;
    controles_en_orden(todo, orden);
    // Each call places one control directly after its predecessor, so walking the list from the
    // front builds one unbroken chain. It has to run after the last frame has joined the layout,
    // or that frame's controls would be missing from the order.
    for (qsizetype i = 1; i < orden.size(); ++i) QWidget::setTabOrder(orden[i - 1], orden[i]);
}

void Tab_configuracion::conectar() {
    frmMain& v = ventana_;
    // The lists are watched for the loss of focus and not for a change of selection, so moving
    // through the entries with the arrow keys stores nothing until the clerk leaves the list.
    for (QComboBox* combo : {Combo_digitos_significativos, Combo_modo_redondeo, Combo_tipo_redondeo, Combo_precioantiguo})
        v.filtrar_eventos(combo, this);
    for (QCheckBox* caja : {Check_precioantiguo, Check_pestanalistas, Check_salir, Check_tips, Check_descuentos, v.Check_carritos(),
                            Check_precios, Check_letra, v.Check_controlar_repetidos(), Check_actualizarOnline, v.Check_impresora()})
        connect(caja, &QCheckBox::toggled, this, [this, caja] { Check_Click(caja); });
    // A number box writes when its value is complete: on Enter and when the focus leaves it.
    // The number filter goes last so it sees the focus leave first: the box then holds the
    // number meant ("1.234,5" read as 1234,5) or the stored value back.
    for (QLineEdit* caja : {v.Text_dolar(), v.Tex_tarjeta(), v.Text_IVA()}) {
        // Enter saves through this signal and leaving the box through eventFilter. Doing both in
        // succession is harmless: after the first save the box equals the stored value and
        // guardar_numero returns at once.
        connect(caja, &QLineEdit::returnPressed, this, [this, caja] { guardar_numero(caja); });
        v.filtrar_eventos(caja, this);
        General_Functions::instalar_filtro_numerico(caja, QStringLiteral("real"));
    }
    // The lock box reacts to the user's clicks only.
    connect(v.Check_password(), &QCheckBox::clicked, this, &Tab_configuracion::Check_password_Click);
    connect(Command_desbloquear, &QPushButton::clicked, this, &Tab_configuracion::Command_desbloquear_Click);
    connect(Command_actualizar, &QPushButton::clicked, this, &Tab_configuracion::Command_actualizar_Click);
    connect(cmd_configurar_impresora, &QPushButton::clicked, this, [this] {
        // The hook is read at the moment of the click, so one assigned after the page was built
        // works too; without a hook the click does nothing.
        if (const auto& paso = frmMain::enganches().mostrar_conf_impresora) paso(ventana_);
    });
    // With electronic invoicing the fiscal reports give way to the cross-check against the authority.
    connect(Command_reporte_Impresora, &QPushButton::clicked, this, &Tab_configuracion::Command_reporte_Impresora_Click);
    connect(cmd_cierrez, &QPushButton::clicked, this, [this] { cierre(true); });
    connect(cmd_cierrex, &QPushButton::clicked, this, [this] { cierre(false); });
    connect(Command_depurar, &QPushButton::clicked, this, &Tab_configuracion::Command_depurar_Click);
    connect(Command_bck_o, &QPushButton::clicked, this, [this] {
        if (enganches().exportar_backup) enganches().exportar_backup(ventana_);
    });
    connect(Command_bck_i, &QPushButton::clicked, this, [this] {
        if (enganches().importar_backup) enganches().importar_backup(ventana_);
    });
    habilitar_backup();
}

// Exporting needs only its hook, while importing also needs the lock key to be empty. Run at
// construction and again on unlocking, it reads the stored key itself, so the key must already be
// updated when it is called.
void Tab_configuracion::habilitar_backup() {
    Command_bck_o->setEnabled(bool(enganches().exportar_backup));
    Command_bck_i->setEnabled(bool(enganches().importar_backup) && leer_parametro_ini(kClaveBloqueo).isEmpty());
}

bool Tab_configuracion::eventFilter(QObject* objeto, QEvent* evento) {
    // Opening a list's drop-down also takes the focus from the control, with the popup reason.
    // That is not leaving the list, and treating it so would run the save before the clerk had
    // chosen.
    if (evento->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(evento)->reason() != Qt::PopupFocusReason) {
        if (objeto == Combo_digitos_significativos) Combo_digitos_significativos_LostFocus();
        else if (objeto == Combo_modo_redondeo) Combo_modo_redondeo_LostFocus();
        else if (objeto == Combo_tipo_redondeo) Combo_tipo_redondeo_LostFocus();
        else if (objeto == Combo_precioantiguo) Combo_precioantiguo_LostFocus();
        else if (auto* caja = qobject_cast<QLineEdit*>(objeto); caja && opcion_numero(caja)) {
            // Saving comes first: it leaves in the box either the accepted number or the stored
            // one put back, and Tex_tarjeta_Validate then copies that text to the payment method.
            // In the reverse order a rejected number could reach the payment method.
            guardar_numero(caja);
            if (caja == ventana_.Tex_tarjeta()) Tex_tarjeta_Validate();
        }
    }
    // The base class answers false, so the event goes on to the control, which still needs its own
    // focus handling.
    return QObject::eventFilter(objeto, evento);
}

// --- Pictograms ---

void Tab_configuracion::fijar_icono(int indice, int imagen) {
    // Numbers outside 0 to kIconos - 1 are ignored, which lets an option without a pictogram use
    // -1. The picture's number is remembered beside the label because a pixmap cannot tell which
    // one it is; imagen_icono reads it back and answers 0 for a wrong index.
    if (indice < 0 || indice >= kIconos) return;
    imagenes_[std::size_t(indice)] = imagen;
    Picture_icon_[std::size_t(indice)]->setPixmap(ImageList_configuracion::imagen(imagen));
}

int Tab_configuracion::imagen_icono(int indice) const {
    return indice >= 0 && indice < kIconos ? imagenes_[std::size_t(indice)] : 0;
}

// --- The load ---

void Tab_configuracion::Inicializar_tab_configuracion(frmMain& ventana) { para(ventana).cargar(); }

// Fills each list before selecting its stored entry, and sets the marks before the steps that
// depend on them. Since changed marks run Check_Click, a load can also write keys and pictures.
// The tolerant steps come last, so a failure in one of them leaves the rest of the page loaded.
void Tab_configuracion::cargar() {
    frmMain& v = ventana_;
    // 1, 2: the rules grid and the supplier list of the rules box.
    Tab_Listas::CuadroReglas::de(v);
    Tab_Listas::Inicializar_grilla_reglas(*v.DataGridViewProveedores());
    // The supplier list fills the group and article lists of its first supplier, which
    // takes a while on large lists: done when the tab first shows.
    v.al_mostrar_solapa(frmMain::kConfiguracion, [this] {
        // This runs later, when the tab is first shown and cargar has long returned, so it needs
        // its own protection against a failing query.
        paso_tolerante([&] {
            DB_Functions::llenar_combo(QStringLiteral("SELECT DISTINCT Proveedor FROM xls_proveedores ORDER BY Proveedor"),
                                       ventana_.Combo_proveedor(), QString(), DB_Functions::kSelectorListas);
        });
    });

    // 3: the data of the lists database. A lists file without parameter rows shows them empty.
    const DB_Functions::Filas datos = DB_Functions::obtener_filas(
        QStringLiteral("SELECT (SELECT valor FROM xls_parametros WHERE clave = 'FECHA') AS fecha_lista, "
                       "(SELECT count(*) FROM xls_Proveedores) AS proveedores, "
                       "(SELECT valor FROM xls_parametros WHERE clave = 'TOTREG') AS tot_reg, "
                       "(SELECT valor FROM xls_parametros WHERE clave = 'VERSION') AS ver, "
                       "(SELECT valor FROM xls_parametros WHERE clave = 'CLIENTE') AS cli"),
        DB_Functions::kSelectorListas);
    // The five subqueries always produce a single row, with a null in the place of a missing
    // parameter; columns 0 to 4 follow their order in the SELECT. Setting this box also updates
    // the copy on this page through the textChanged connection.
    v.text_uactualizacion()->setText(texto_celda(datos, 0));
    if (QLabel* panel = v.panel(1)) Dialogos::texto_plano(*panel, QStringLiteral("Base de Datos Actualizada al: ") + v.text_uactualizacion()->text());
    text_listasactivas->setText(texto_celda(datos, 1));
    text_cantart->setText(texto_celda(datos, 2));
    text_db->setText(texto_celda(datos, 3));
    Text_Cliente->setText(texto_celda(datos, 4));
    // 4.
    text_version->setText(Internet_functions::version_programa());
    // 5: the loaded lists.
    const DB_Functions::Filas listas =
        DB_Functions::obtener_filas(QStringLiteral("SELECT Proveedor, substr(Ult_Actualizacion, 1, 10) AS Data FROM xls_Proveedores"),
                                    DB_Functions::kSelectorListas);
    // One line per supplier in the form "[date] supplier": the date is column 1, cut by the query
    // to its first ten characters, and the name is column 0.
    QStringList lineas;
    if (listas.es_tabla())
        for (int f = 0; f < listas.cantidad_filas(); ++f)
            lineas << QStringLiteral("[") + DB_Functions::texto_o_vacio(listas.valor(1, f)) + QStringLiteral("] ") +
                          DB_Functions::texto_o_vacio(listas.valor(0, f));
    Text_listas->setPlainText(lineas.join(QLatin1Char('\n')));
    // 6: the update area.
    Progress_download->hide();
    Label_actualizar[1]->clear();
    // 7: the stale-age list.
    paso_tolerante([&] { DB_Functions::llenar_combo(QString(), Combo_precioantiguo, kDiasPrecioAntiguo, DB_Functions::kSelectorListas); });
    // This key holds a position in the list and not a number of days:
    // Combo_precioantiguo_LostFocus stores the current index. Reordering the entries would
    // therefore change the meaning of values already stored.
    Combo_precioantiguo->setCurrentIndex(posicion_dias(leer_parametro_ini(QStringLiteral("advertencia_precio_antiguo_dias"))));
    // 8.
    aplicar_detalle_precios();
    // 9: decimals.
    paso_tolerante([&] { DB_Functions::llenar_combo(QString(), Combo_digitos_significativos, kDigitosSignificativos, DB_Functions::kSelectorListas); });
    // On a list that is not editable, setCurrentText selects the matching entry and leaves the
    // selection alone when there is none.
    Combo_digitos_significativos->setCurrentText(texto_decimales(leer_parametro_ini(QStringLiteral("decimales"))));
    // 10: rounding.
    paso_tolerante([&] { DB_Functions::llenar_combo(QString(), Combo_modo_redondeo, kModosRedondeo, DB_Functions::kSelectorListas); });
    paso_tolerante([&] { DB_Functions::llenar_combo(QString(), Combo_tipo_redondeo, kTiposRedondeo, DB_Functions::kSelectorListas); });
    completar_redondeo();
    Combo_modo_redondeo->setCurrentText(texto_redondeo(leer_parametro_ini(QStringLiteral("redondeo"))));
    {
        const QString tipo = leer_parametro_ini(QStringLiteral("redondeo_tipo"));
        // A stored text that is not in the list gives -1, which clears the selection. The list
        // then shows empty, and leaving it untouched does not overwrite the stored text.
        Combo_tipo_redondeo->setCurrentIndex(Combo_tipo_redondeo->findText(tipo));
    }
    habilitar_redondeo(Combo_digitos_significativos->currentText());
    // Taken after the selections above, so that combo_cambiado compares with what the load
    // displayed. Without this record, the first time the focus left a list would count as a change
    // and write its key.
    for (QComboBox* combo : {Combo_precioantiguo, Combo_digitos_significativos, Combo_modo_redondeo, Combo_tipo_redondeo})
        combo_guardado_[combo] = combo->currentText();
    // 11.
    fijar_marca(Check_precioantiguo, marcada_salvo_cero(leer_parametro_ini(QStringLiteral("advertencia_precio_antiguo"))));
    fijar_marca(Check_salir, marcada_salvo_cero(leer_parametro_ini(QStringLiteral("preguntar_al_salir"))));
    // 12: the start tab.
    const bool enListas = marcada_salvo_cero(leer_parametro_ini(QStringLiteral("comenzar_en_listas")));
    fijar_marca(Check_pestanalistas, enListas);
    // Chosen here explicitly, since the handler of the box only stores the option and changes its
    // picture.
    v.SSTab1()->setCurrentIndex(enListas ? frmMain::kListas : frmMain::kInicio);
    // 13.
    fijar_marca(Check_tips, es_numero_uno(leer_parametro_ini(QStringLiteral("tooltips"))));
    fijar_marca(v.Check_carritos(), marcada_salvo_cero(leer_parametro_ini(QStringLiteral("carritos"))));
    // Called directly because the handler runs only if the mark changed; the carts must follow the
    // stored option also when the box already had the right state.
    aplicar_cantidad_carritos();
    fijar_marca(v.Check_controlar_repetidos(), leer_parametro_ini(QStringLiteral("CP_Controlar_repetidos")) == QLatin1String("1"));
    // 14: the fiscal printer.
    const bool fiscal = es_numero_uno(leer_parametro_ini(QStringLiteral("impresora_fiscal")));
    fijar_marca(v.Check_impresora(), fiscal);
    // An unchanged mark runs no handler, so the buttons are set here in both cases. The lock step
    // comes later and may disable the configuration button again.
    for (QPushButton* b : {cmd_configurar_impresora, cmd_cierrez, cmd_cierrex, Command_reporte_Impresora}) b->setEnabled(fiscal);
    // 15.
    if (leer_parametro_ini(QStringLiteral("advertencia_precio_antiguo")) == QLatin1String("1")) advertir_listas_desactualizadas();
    // 16 to 21.
    pasos_tolerantes();
}

// Collects name and last update of each supplier and lets texto_listas_desactualizadas pick those
// beyond the limit as of the current date. An empty answer means that none is too old, and no
// message appears. The limit comes from the stored list position through limite_dias.
void Tab_configuracion::advertir_listas_desactualizadas() {
    const int limite = limite_dias(leer_parametro_ini(QStringLiteral("advertencia_precio_antiguo_dias")));
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(QStringLiteral("SELECT Proveedor, Ult_actualizacion FROM xls_proveedores"),
                                                                  DB_Functions::kSelectorListas);
    QList<ListaProveedor> listas;
    if (filas.es_tabla())
        for (int f = 0; f < filas.cantidad_filas(); ++f)
            listas.append({DB_Functions::texto_o_vacio(filas.valor(0, f)), DB_Functions::texto_o_vacio(filas.valor(1, f))});
    const QString texto = texto_listas_desactualizadas(listas, limite, fecha_actual());
    if (texto.isEmpty()) return;
    Dialogos::instancia().mensaje(mensaje_listas_desactualizadas(texto), Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion,
                                  QStringLiteral("Listas desactualizadas"));
}

// Completes the load with steps that each fail on their own: a bad number or a failed query does
// not keep the lock step from running. That step must stay after the marks of cargar, because it
// relies on the printer box being loaded.
void Tab_configuracion::pasos_tolerantes() {
    frmMain& v = ventana_;
    // 17.
    paso_tolerante([&] {
        const std::optional<int> estado = como_entero(leer_parametro_ini(QStringLiteral("advertencia_descuentos_no_utilizados")));
        if (!estado) return;
        // The value 1 ticks the box and another integer, such as 0 or 2, unticks it. A text that
        // is no integer has already returned, leaving the box as it was and giving no warning.
        fijar_marca(Check_descuentos, *estado == 1);
        if (Check_descuentos->isChecked()) Tab_Listas::advertir_descuentos_sin_grupo();
    });
    // 18.
    for (QLineEdit* caja : {v.Text_dolar(), v.Tex_tarjeta(), v.Text_IVA()})
        paso_tolerante([&] {
            // Writing the text from the program does not save it, since saving hangs on Enter and
            // on the focus; mostrar_numero then brings the caption and the pictogram into line
            // with it.
            caja->setText(leer_parametro_ini(QString::fromLatin1(opcion_numero(caja)->clave)));
            mostrar_numero(caja);
        });
    // 19.
    paso_tolerante([&] {
        const std::optional<int> estado = como_entero(leer_parametro_ini(QStringLiteral("actualizar_online")));
        if (estado) fijar_marca(Check_actualizarOnline, *estado == 1);
    });
    paso_tolerante([&] { fijar_marca(Check_letra, marcada_salvo_cero(leer_parametro_ini(QStringLiteral("letraGrande")))); });
    // 20: the administrator lock.
    paso_tolerante([&] {
        // The locked state has to win over the printer step of cargar, which may have enabled the
        // configuration button; the unlocked state reads the printer mark to decide on that same
        // button.
        if (!leer_parametro_ini(kClaveBloqueo).isEmpty()) estado_bloqueado();
        else estado_desbloqueado();
    });
    // 21: a downloaded update that waits.
    paso_tolerante([&] {
        if (!Internet_functions::descarga_lista_para_instalar()) return;
        Progress_download->hide();
        Label_actualizar[0]->show();
        Label_actualizar[0]->setText(QStringLiteral("La nueva versión esta lista para instalarse"));
        Label_actualizar[1]->hide();
        // The caption carries state: "Instalar" marks a download that is waiting, and texto_boton
        // gives the caption to whoever asks.
        Command_actualizar->setText(QStringLiteral("Instalar"));
        Command_actualizar->setEnabled(true);
        General_Functions::escribir_log(QStringLiteral("Cuando se cargo Brisolvek, habia una actualización bajada y no instalada"),
                                        QStringLiteral("I"));
    });
}

// --- Routines shared with the option handlers ---

void Tab_configuracion::aplicar_cantidad_carritos() {
    // Does nothing to the carts while their window does not exist. The log line is left out while
    // the window's dontlogcheckchanges is set, so that changes made by the program are not logged
    // as the clerk's.
    if (Carritos::CarritosVentana* carritos = Carritos::CarritosVentana::de(ventana_)) Carritos::mostrar_cantidad_carritos(*carritos);
    if (!ventana_.dontlogcheckchanges)
        General_Functions::escribir_log(QStringLiteral("Configuración - se cambio la cantidad de carritos a mostrar"), QStringLiteral("A"));
}

void Tab_configuracion::aplicar_detalle_precios() {
    // The detail needs both the option at 1 and no lock: with the option at 1 and a password
    // stored, the plain price is shown. The panel is set directly afterwards, because an unchanged
    // mark would not run the handler that does it.
    const bool detallado = es_numero_uno(leer_parametro_ini(QStringLiteral("detalle_precios"))) && leer_parametro_ini(kClaveBloqueo).isEmpty();
    fijar_marca(Check_precios, detallado);
    mostrar_panel_precio(detallado);
}

void Tab_configuracion::mostrar_panel_precio(bool detallado) {
    // Exactly one of the two frames is meant to be visible. They are looked up by name in the
    // window, and one that does not exist is skipped.
    if (QWidget* solo = ventana_.findChild<QWidget*>(QStringLiteral("framepreciosolo"))) solo->setVisible(!detallado);
    if (QWidget* detalle = ventana_.findChild<QWidget*>(QStringLiteral("framepreciodetalle"))) detalle->setVisible(detallado);
}

// Hides or disables what the administrator protects. The lock box lies in frame 4, which
// disappears here, so the notice in frame 2 with its unlock button is the way back on this page.
// Marking the box opens no password dialog, because that hangs on clicked, which setChecked does
// not emit.
void Tab_configuracion::estado_bloqueado() {
    frmMain& v = ventana_;
    fijar_marca(v.Check_password(), true);
    v.DataGridViewProveedores()->hide();
    if (marco_reglas_) marco_reglas_->hide();
    v.Check_impresora()->setEnabled(false);
    cmd_configurar_impresora->setEnabled(false);
    form_Operaciones(2)->show();
    form_Operaciones(3)->setEnabled(false);
    // A restore would replace the password and the rules.
    Command_bck_i->setEnabled(false);
    form_Operaciones(4)->hide();
    if (form_Operaciones(5)) form_Operaciones(5)->hide();
    // A hidden tab can be reached neither by a click nor by its shortcut.
    if (v.SSTab1()->currentIndex() == frmMain::kControlPrecios || v.SSTab1()->currentIndex() == frmMain::kReportes)
        v.SSTab1()->setCurrentIndex(frmMain::kConfiguracion);
    // The clerk has been moved off these tabs first; hiding the current one would leave the choice
    // of the next tab to the widget.
    v.SSTab1()->setTabVisible(frmMain::kControlPrecios, false);
    v.SSTab1()->setTabVisible(frmMain::kReportes, false);
    mostrar_panel_precio(false);
    v.preciodetalle()->setChecked(false);
}

// Undoes estado_bloqueado. The lock key must be emptied before the call: habilitar_backup reads
// it, and with the old text still stored the import button would stay disabled.
void Tab_configuracion::estado_desbloqueado() {
    frmMain& v = ventana_;
    v.DataGridViewProveedores()->show();
    if (marco_reglas_) marco_reglas_->show();
    v.Check_impresora()->setEnabled(true);
    form_Operaciones(0)->setEnabled(true);
    // Only a ticked printer box brings the button back, since without fiscal printing there is
    // nothing to configure.
    if (v.Check_impresora()->isChecked()) cmd_configurar_impresora->setEnabled(true);
    form_Operaciones(2)->hide();
    form_Operaciones(3)->setEnabled(true);
    habilitar_backup();
    form_Operaciones(4)->show();
    if (form_Operaciones(5)) form_Operaciones(5)->show();
    v.SSTab1()->setTabVisible(frmMain::kControlPrecios, true);
    v.SSTab1()->setTabVisible(frmMain::kReportes, true);
    fijar_marca(v.Check_password(), false);
}

// Goes by the box and not by the stored key, so the tab must have been loaded before; without a
// tab, or with the box unticked, no tip opens and no line is logged.
void Tab_configuracion::mostrar_tooltips(frmMain& ventana) {
    Tab_configuracion* tab = de(ventana);
    if (!tab || !tab->Check_tips->isChecked()) return;
    frmTip::mostrar(&ventana);
    General_Functions::escribir_log(QStringLiteral("Ventana con tooltips abierta"), QStringLiteral("A"));
}

void Tab_configuracion::mostrar_frmPassword(frmMain& ventana) { frmPassword::mostrar(ventana); }

// --- Option handlers ---

// A list writes only what the clerk changed: leaving it as it was stores nothing, and no
// list changes what another one shows or stores.
bool Tab_configuracion::combo_cambiado(QComboBox* combo) {
    const QString texto = combo->currentText();
    if (combo_guardado_.value(combo) == texto) return false;
    // The new text becomes the reference at once, so a second call for the same change answers
    // false. Handlers therefore call this once, at their start.
    combo_guardado_[combo] = texto;
    return true;
}

// Mode and type exclude each other: the choice of decimals enables exactly one of the two lists.
// It is applied at the load and whenever the decimals change.
void Tab_configuracion::habilitar_redondeo(const QString& decimales) {
    const bool conModo = decimales_con_modo(decimales);
    Combo_modo_redondeo->setEnabled(conModo);
    Combo_tipo_redondeo->setEnabled(!conModo);
}

// Has the search tab price its article again after an option has changed; without that tab there
// is nothing to refresh.
void Tab_configuracion::actualizar_panel_articulo() {
    if (Tab_Listas::ListasBusqueda* listas = Tab_Listas::ListasBusqueda::de(ventana_)) listas->actualizar_precios_articulo();
}

// The overflow text of the price now on the panel, or empty when there is no search tab, no panel
// or no overflow. It describes the last calculation, so after a change of rate the panel has to be
// refreshed before asking.
QString Tab_configuracion::desborde_panel_articulo() const {
    const Tab_Listas::ListasBusqueda* listas = Tab_Listas::ListasBusqueda::de(ventana_);
    return listas && listas->panel() ? listas->panel()->precio().desborde : QString();
}

void Tab_configuracion::Combo_digitos_significativos_LostFocus() {
    if (!combo_cambiado(Combo_digitos_significativos)) return;
    const QString texto = Combo_digitos_significativos->currentText();
    const QString valor = valor_decimales(texto);
    // A text without a stored equivalent gives an empty value and is not written, so the key keeps
    // its previous setting. The panel is refreshed last, when the new value is already stored.
    if (!valor.isEmpty()) grabar_parametro_ini(QStringLiteral("decimales"), valor);
    fijar_icono(0, texto == QLatin1String("Todos") ? 2 : 1);
    habilitar_redondeo(texto);
    actualizar_panel_articulo();
}

void Tab_configuracion::Combo_modo_redondeo_LostFocus() {
    if (!combo_cambiado(Combo_modo_redondeo)) return;
    const QString texto = Combo_modo_redondeo->currentText();
    const QString valor = valor_redondeo(texto);
    if (!valor.isEmpty()) grabar_parametro_ini(QStringLiteral("redondeo"), valor);
    // "Standard" shows the initial grey picture 15, any other mode picture 16; 13 is the row's
    // element and not a picture.
    fijar_icono(13, texto == QLatin1String("Standard") ? 15 : 16);
    actualizar_panel_articulo();
}

void Tab_configuracion::Combo_tipo_redondeo_LostFocus() {
    if (!combo_cambiado(Combo_tipo_redondeo)) return;
    // The entry's own text is stored, and the load looks it up again with findText: renaming an
    // entry would leave the stored choice without a match.
    grabar_parametro_ini(QStringLiteral("redondeo_tipo"), Combo_tipo_redondeo->currentText());
    actualizar_panel_articulo();
}

void Tab_configuracion::Combo_precioantiguo_LostFocus() {
    if (!combo_cambiado(Combo_precioantiguo)) return;
    // Stores the position counted from zero, so choosing the third entry writes "2".
    grabar_parametro_ini(QStringLiteral("advertencia_precio_antiguo_dias"), QString::number(Combo_precioantiguo->currentIndex()));
}

// Looks up the box by name, writes its key, reads it back and only then applies the effect on the
// rest of the window. This order keeps screen and configuration equal when a write does not take
// place.
void Tab_configuracion::Check_Click(QCheckBox* caja) {
    frmMain& v = ventana_;
    // Each row gives key, pictogram element, picture when ticked and picture when not: Check_salir
    // writes "preguntar_al_salir" and puts picture 8 or 7 on element 3. The printer box has no
    // pictogram, hence -1, and its branch below never draws one.
    static const std::pair<const char*, OpcionCheck> tabla[] = {
        {"Check_precioantiguo", {"advertencia_precio_antiguo", 1, 4, 3}},
        {"Check_pestanalistas", {"comenzar_en_listas", 2, 6, 5}},
        {"Check_salir", {"preguntar_al_salir", 3, 8, 7}},
        {"Check_tips", {"tooltips", 4, 10, 9}},
        {"Check_descuentos", {"advertencia_descuentos_no_utilizados", 6, 20, 19}},
        {"Check_carritos", {"carritos", 7, 22, 21}},
        {"Check_precios", {"detalle_precios", 8, 24, 23}},
        {"Check_letra", {"letraGrande", 9, 26, 25}},
        {"Check_controlar_repetidos", {"CP_Controlar_repetidos", 14, 32, 31}},
        {"Check_actualizarOnline", {"actualizar_online", 15, 18, 17}},
        {"Check_impresora", {"impresora_fiscal", -1, 0, 0}},
    };
    const OpcionCheck* opcion = nullptr;
    for (const auto& [nombre, o] : tabla)
        if (caja->objectName() == QLatin1String(nombre)) opcion = &o;
    if (!opcion) return;
    const bool on = caja->checkState() == Qt::Checked;
    const QString clave = QString::fromLatin1(opcion->clave);
    const QString valor = on ? QStringLiteral("1") : QStringLiteral("0");
    grabar_parametro_ini(clave, valor);
    // Reading the key back is how a refused write is noticed, as grabar_parametro_ini's result is
    // not used here.
    if (leer_parametro_ini(clave) != valor) {
        // The write was refused (the user has been told why): the box goes back to the state
        // still stored, and nothing of the new one is applied.
        const QSignalBlocker bloqueo(caja);
        // The signals are blocked for this correction; otherwise the change would enter this
        // routine again and try to write the opposite value.
        caja->setChecked(!on);
        return;
    }
    const auto icono = [&] { fijar_icono(opcion->icono, on ? opcion->encendido : opcion->apagado); };
    if (caja == Check_precioantiguo) {
        Combo_precioantiguo->setEnabled(on);
        icono();
    } else if (caja == v.Check_carritos()) {
        icono();
        aplicar_cantidad_carritos();
    } else if (caja == Check_precios) {
        // The price-detail box runs its own behaviour (it asks for the password while a lock is set).
        v.preciodetalle()->setChecked(on);
        mostrar_panel_precio(on);
        icono();
    } else if (caja == Check_letra) {
        icono();
        // The size is applied to each grid found under these names; carts or lists that do not
        // exist yet are skipped. The option is already stored at this point.
        for (const char* nombre : {"DataGridViewProveedores", "DataGridView_carrito1", "DataGridView_carrito2", "DataGridView_carrito3",
                                   "DataGridView_carrito4", "DataGridViewListas", "DataGridViewNovedades", "DataGridViewPedidos"})
            if (auto* grilla = v.findChild<ListGrid*>(QString::fromLatin1(nombre))) General_Functions::aplicar_tamanio_letra_grilla(*grilla);
    } else if (caja == v.Check_impresora()) {
        for (QPushButton* b : {cmd_configurar_impresora, cmd_cierrez, cmd_cierrex, Command_reporte_Impresora}) b->setEnabled(on);
        General_Functions::icono_estado(on ? QStringLiteral("impresora_on") : QStringLiteral("impresora_off"));
    } else {
        icono();
    }
}

// Validates, stores, reads back, and takes the number back if it makes the shown article's price
// overflow. With 21 stored and 27 typed, 27 is written and the panel recalculated; if that price
// overflows and did not before, 21 returns to the store, the box and the panel, and a message
// gives the reason.
void Tab_configuracion::guardar_numero(QLineEdit* caja) {
    const OpcionNumero* opcion = opcion_numero(caja);
    if (!opcion) return;
    const QString clave = QString::fromLatin1(opcion->clave);
    const QString guardado = leer_parametro_ini(clave);
    const QString texto = caja->text();
    if (texto == guardado) return;
    const Numeros::NumeroEscrito numero = leer_numero_opcion(clave, texto);
    if (!numero.valido()) {
        // Back to what is stored before the message, so the box never shows a value that is not in force.
        caja->setText(guardado);
        Dialogos::instancia().mensaje(mensaje_numero_rechazado(QString::fromUtf8(opcion->rotulo), texto, numero.error, guardado),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Valor no válido"));
        return;
    }
    // Asked before the write, to tell an overflow caused by this number from one that was there
    // already. In the second case the number is kept, or the clerk could not change any rate while
    // such an article is shown.
    const bool yaDesbordaba = !desborde_panel_articulo().isEmpty();
    grabar_parametro_ini(clave, numero.texto);
    // A write the store refused (the user has been told why) leaves the stored value in the box.
    caja->setText(leer_parametro_ini(clave) == numero.texto ? numero.texto : guardado);
    mostrar_numero(caja);
    // Equal texts mean that the write was refused or that the clerk typed the stored number in
    // another form; in both cases the prices stay as they are.
    if (caja->text() == guardado) return;
    actualizar_panel_articulo();
    // A rate that prices the panel's article beyond any price is refused here, where it was typed.
    const QString desborde = desborde_panel_articulo();
    if (yaDesbordaba || desborde.isEmpty()) return;
    // The rollback covers all the places the number had reached: the key, the box, the caption
    // with the pictogram, and the article panel. The message comes last, when the old value is in
    // force again.
    grabar_parametro_ini(clave, guardado);
    caja->setText(guardado);
    mostrar_numero(caja);
    actualizar_panel_articulo();
    Dialogos::instancia().mensaje(mensaje_numero_rechazado(QString::fromUtf8(opcion->rotulo), texto,
                                                           QStringLiteral("con ese valor ") + desborde, guardado),
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Valor no válido"));
}

// Must follow each change of text made by the program. For the card surcharge it also rewrites the
// caption of the price panel, so a box with 10 gives "Pago con tarjeta (+10%)"; the other two
// boxes only get their pictogram.
void Tab_configuracion::mostrar_numero(QLineEdit* caja) {
    const OpcionNumero* opcion = opcion_numero(caja);
    if (!opcion) return;
    if (caja == ventana_.Tex_tarjeta())
        if (auto* etiqueta = ventana_.findChild<QLabel*>(QStringLiteral("Label39")))
            Dialogos::texto_plano(*etiqueta, QStringLiteral("Pago con tarjeta (+") + caja->text() + QStringLiteral("%)"));
    fijar_icono(opcion->icono, opcion->imagen);
}

// Carries the surcharge over to the payment method, which keeps its own copy in the customer
// database. It runs whenever the focus leaves the box, even if the number did not change, and so
// writes the same value again in that case.
void Tab_configuracion::Tex_tarjeta_Validate() {
    const QString texto = ventana_.Tex_tarjeta()->text();
    General_Functions::escribir_log(QStringLiteral("se procede a modificar el recargo de la tarjeta a: ") + texto, QStringLiteral("A"));
    if (Numeros::es_numerico(texto)) {
        // The number is bound as a parameter, so its decimal sign never becomes part of the SQL
        // text. The row is found by the name of the payment method; if none has that name, the
        // statement changes nothing.
        DB_Functions::ejecutar_sql(QStringLiteral("UPDATE Brisolvek_FormasDePago SET Recargo = ? WHERE Forma_de_Pago = 'Tarjeta de Crédito'"),
                                   QStringLiteral("internal"), {Numeros::a_numero(texto)});
    } else {
        Dialogos::instancia().mensaje(QStringLiteral("El recargo por pago con tarjeta debe ser un número. El recargo de la forma de pago "
                                                     "\"Tarjeta de Crédito\" no se modificó."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Recargo no válido"));
    }
    General_Functions::escribir_log(QStringLiteral("se modificar el recargo de la tarjeta a: ") + texto, QStringLiteral("A"));
}

// --- Lock ---

void Tab_configuracion::Check_password_Click() {
    // The purpose has to be set before the dialog opens, as mostrar receives only the window. The
    // click has already switched the box by now, which is why its mark is set again from the
    // stored key afterwards.
    ventana_.set_pass = frmPassword::kEstablecer;
    frmPassword::mostrar(ventana_);
    // The mark shows whether a password locks the data: a cancelled dialog stored none.
    fijar_marca(ventana_.Check_password(), !leer_parametro_ini(kClaveBloqueo).isEmpty());
}

void Tab_configuracion::Command_desbloquear_Click() {
    // Same dialog with the opposite purpose: it asks for the password in order to remove the lock.
    ventana_.set_pass = frmPassword::kSacar;
    frmPassword::mostrar(ventana_);
}

// --- Fiscal printer and purge ---

void Tab_configuracion::Command_reporte_Impresora_Click() {
    // With electronic invoicing the fiscal reports give way to the cross-check against the authority.
    if (INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")) == QLatin1String("Factura Electronica A.F.I.P."))
        FrmAFIP::mostrar(&ventana_);
    else
        Impresora_Fiscal::IF_Generar_Reportes_Fiscales();
}

// True stands for the daily Z close and false for the cashier's X close, as the two buttons pass
// it.
void Tab_configuracion::cierre(bool diario) { cierre_fiscal(ventana_, diario); }

// The date goes on exactly as picked. The picker starts at the day the page was built, so an
// untouched picker means that day.
void Tab_configuracion::Command_depurar_Click() { depurar(DTPicker_depurar->date()); }

// --- Log links and update ---

void Tab_configuracion::Config_Label_Click(int indice) {
    // The number comes from the link's label: 8 opens the log, 14 raises its level, 15 uploads it,
    // and another number does nothing. The handler covers all three, so a failed upload, for
    // example, does not reach the event loop as an exception.
    try {
        if (indice == 8) {
            FrmLog::mostrar(&ventana_);
        } else if (indice == 14) {
            Dialogos::instancia().mensaje(
                QStringLiteral("Se incremento el nivel de detalle en el log. La configuración se mantendra hasta que reinicie Brisolvek."),
                Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Nivel de detalle en el log incrementado"));
            DB_Functions::establecer_nivel_log(QStringLiteral("High"));
        } else if (indice == 15) {
            Internet_functions::upload_log_file();
        }
    } catch (const std::exception&) {
        // Errors of the log links are ignored.
    }
}

// The same call serves for both captions of the button, "Actualizar" and "Instalar"; this handler
// does not tell them apart.
void Tab_configuracion::Command_actualizar_Click() { Internet_functions::buscar_actualizacion(); }

// This and the methods below are what the update code drives through the registered area. The
// value is a percentage: the bar was given the range 0 to 100, and QProgressBar ignores values
// outside its range.
void Tab_configuracion::progreso(int valor) { Progress_download->setValue(valor); }
void Tab_configuracion::mostrar_progreso(bool visible) { Progress_download->setVisible(visible); }
void Tab_configuracion::etiqueta(int indice, const QString& texto) {
    // Label 0 is the line above the bar and label 1 the one beside the button. Another index is
    // ignored, which protects the access to the array of two.
    if (indice == 0 || indice == 1) Dialogos::texto_plano(*Label_actualizar[std::size_t(indice)], texto);
}
void Tab_configuracion::mostrar_etiqueta(int indice, bool visible) {
    if (indice == 0 || indice == 1) Label_actualizar[std::size_t(indice)]->setVisible(visible);
}
QString Tab_configuracion::texto_boton() const { return Command_actualizar->text(); }
void Tab_configuracion::boton(const QString& texto, bool habilitado) {
    Command_actualizar->setText(texto);
    Command_actualizar->setEnabled(habilitado);
}

#include "moc_tab_configuracion.cpp"
