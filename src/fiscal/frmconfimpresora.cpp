/*
 * Builds the modal settings window of the fiscal printer and keeps it in step with the stored
 * configuration, read and written through CF. The constructor creates the controls, loads the
 * stored values and only then connects the signals; cargado_ stays false during the load, so
 * filling a control is not taken for a change by the clerk. After that each control writes its own
 * setting, on typing, on a pick or when the focus leaves, and there is no save button. A change of
 * model also reconfigures the port, refreshes the simulated-printer notice and rearranges the
 * lower half of the window. The VAT condition decides which voucher counters can be edited, and
 * the test button tries the printer with what is stored.
 */
#include "fiscal/frmconfimpresora.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <exception>
#include <functional>
#include <tuple>

#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/filtro_caja_texto.h"
#include "core/indicadores.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/impresora_fiscal.h"
#include "fiscal/marco_error_fiscal.h"
#include "fiscal/parametros_impresora_fiscal.h"
#include "fiscal/reglas_conf_impresora.h"
#include "invoicing/letra_totales.h"
#include "invoicing/ventas_pendientes.h"
#include "platform/control_hasar.h"
#include "platform/impresora_fiscal_simulada.h"
#include "platform/puertos_serie.h"
#include "platform/dialogos.h"

namespace CF = Configuracion_Fiscal;
namespace CI = Conf_Impresora;

namespace {

// The one dialog alive, or null. instancia() sets it and the destructor clears it, because closing
// the window deletes it.
frmConfImpresora* g_instancia = nullptr;

using General_Functions::kCrLf;
// Height in pixels of the rectangle shared by the two lower frames; the buttons and the window
// height are computed from it.
const int kAltoFrames = 150;
// Wide enough for the VAT conditions and the final message to read whole on a 1024-pixel screen.
const int kAncho = 760;

void log_a(const QString& texto) { General_Functions::escribir_log(texto, QStringLiteral("A")); }

// Lets a widget take the wheel only while it has the focus.
class RuedaConFoco : public QObject {
public:
    using QObject::QObject;
    // Returning false lets the event go on to the other filters and to the list itself. Qt runs
    // the filter installed last first, so on the lists that also have the dialog's filter this one
    // sees each event before it and must let the focus events through.
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::Wheel) return false;
        const auto* control = qobject_cast<QWidget*>(objeto);
        if (!control || control->hasFocus()) return false;
        evento->ignore();  // the window under it gets the wheel instead
        return true;
    }
};

// A load step that fails is skipped; the load goes on with the next one.
void paso(const std::function<void()>& f) {
    // Only std::exception is caught here. What the step did before throwing stays done, and the
    // rest of that step is skipped, so values that must not depend on each other belong in
    // separate steps.
    try {
        f();
    } catch (const std::exception& e) {
        General_Functions::escribir_log(QStringLiteral("ER CONFIMP - ") + QString::fromUtf8(e.what()), QStringLiteral("E"));
    }
}

// The list is editable, so lineEdit() is not null, which cargar() and conectar() rely on, and a
// stored value missing from the list can still be shown. NoInsert keeps typed text from becoming a
// new entry. The layout it is added to gives it a parent.
QComboBox* combo(const QString& nombre) {
    auto* c = new QComboBox;
    c->setObjectName(nombre);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// The box has no parent until its layout is placed in a widget, which then owns it.
QLineEdit* caja(const QString& nombre) {
    auto* c = new QLineEdit;
    c->setObjectName(nombre);
    return c;
}

// With autoDefault off, Enter in a text box does not press a button of the dialog. Enter is how a
// maximum is completed, so it must not start a test or close the window as well.
QPushButton* boton(const QString& nombre, const QString& texto) {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Creates the dialog without a parent at the first call, and again at the first call after a
// close, which reads the settings afresh. The reference is good only while the window lives, so
// callers should not keep it.
frmConfImpresora& frmConfImpresora::instancia() {
    if (!g_instancia) g_instancia = new frmConfImpresora;
    return *g_instancia;
}

// Unlike instancia(), this never creates the dialog: null means that none is alive.
frmConfImpresora* frmConfImpresora::cargado() { return g_instancia; }

// Blocks until the window is closed.
void frmConfImpresora::mostrar(QWidget* padre) {
    frmConfImpresora& dialogo = instancia();
    // setParent() needs the window flags passed again: without them the dialog would turn into a
    // child widget drawn inside the parent. A null parent leaves the current one as it is.
    if (padre && dialogo.parentWidget() != padre) dialogo.setParent(padre, dialogo.windowFlags() | Qt::Dialog);
    dialogo.setModal(true);
    // The dialog deletes itself on closing, so the reference must not be used once exec() has
    // returned.
    dialogo.exec();
}

// The order of the three calls matters: cargar() fills controls that must exist and may already
// move the buttons, and conectar() comes last so that the load reaches none of the handlers.
frmConfImpresora::frmConfImpresora(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frmConfImpresora"));
    setWindowTitle(QStringLiteral("Configuración Impresora Fiscal"));
    setAttribute(Qt::WA_DeleteOnClose);
    crear_controles();
    cargar();
    conectar();
}

frmConfImpresora::~frmConfImpresora() {
    General_Functions::soltar_manejadores(*this);
    // Only the dialog the pointer refers to clears it; the destruction of another object of this
    // class would leave the shared one reachable.
    if (g_instancia == this) g_instancia = nullptr;
}

// The upper part is laid out by Qt in a column of fixed width and then measured; the lower frames
// and the buttons are placed by coordinates under it. That is why the upper part must be complete
// before arriba is taken.
void frmConfImpresora::crear_controles() {
    superior_ = new QWidget(this);
    auto* columna = new QVBoxLayout(superior_);

    auto* configuracion = new QGroupBox(QStringLiteral("Configuración"));
    configuracion->setObjectName(QStringLiteral("frame_configuracion"));
    auto* rejilla = new QGridLayout(configuracion);
    Combo_modelo_Impresora = combo(QStringLiteral("Combo_modelo_Impresora"));
    Combo_port = combo(QStringLiteral("Combo_port"));
    Combo_vel = combo(QStringLiteral("Combo_vel"));
    Combo_iva = combo(QStringLiteral("Combo_iva"));
    // The entries arrive later, in cargar(), and the list's width follows the longest of them.
    Combo_iva->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Combo_desc_art = combo(QStringLiteral("Combo_desc_art"));
    identificacion_fiscal_ = new QPlainTextEdit;
    identificacion_fiscal_->setObjectName(QStringLiteral("identificacion_fiscal"));
    identificacion_fiscal_->setFixedHeight(60);
    identificacion_fiscal_->setTabChangesFocus(true);  // Tab goes on through the dialog, typing nothing
    punto_de_venta = caja(QStringLiteral("punto_de_venta"));
    IF_mensaje = caja(QStringLiteral("IF_mensaje"));
    Text_cuit = caja(QStringLiteral("Text_cuit"));
    Check_factura_simplificada = new QCheckBox(QStringLiteral("Factura simplificada para ticketeadoras"));
    Check_factura_simplificada->setObjectName(QStringLiteral("Check_factura_simplificada"));
    Picture_logo = new QLabel;
    Picture_logo->setObjectName(QStringLiteral("Picture_logo"));
    Picture_logo->setFixedSize(120, 90);
    Picture_logo->setFrameShape(QFrame::Box);
    Picture_logo->setScaledContents(true);
    Picture_logo->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so the press on the logo reaches eventFilter() as a mouse
    // release and opens the file choice from there.
    Picture_logo->installEventFilter(this);

    // Makes a pair of exclusive options whose ids are 0 for the first text and 1 for the second.
    // cargar() and conectar() work with those ids: in FA_detalle 0 is "Detallada", while in FA_NDV
    // 0 is "No" and 1 is "Si". Swapping the two texts would therefore store the opposite value.
    auto opciones = [](const QString& nombre, const QString& a, const QString& b, QButtonGroup*& grupo) {
        auto* contenedor = new QWidget;
        contenedor->setObjectName(nombre);
        auto* fila = new QHBoxLayout(contenedor);
        fila->setContentsMargins(0, 0, 0, 0);
        grupo = new QButtonGroup(contenedor);
        int indice = 0;
        for (const QString& texto : {a, b}) {
            auto* opcion = new QRadioButton(texto);
            // The options are named after the group and their id, as in FA_detalle_0 and
            // FA_detalle_1.
            opcion->setObjectName(nombre + QLatin1Char('_') + QString::number(indice));
            grupo->addButton(opcion, indice++);
            fila->addWidget(opcion);
        }
        return contenedor;
    };

    int f = 0;
    // Puts a label and its control on the current row without moving on; the caller advances f.
    // That lets two pairs share a row, as the article description in column 0 and the CUIT in
    // column 2 do.
    auto fila = [&](const QString& etiqueta, QWidget* control, int columna_ = 0) {
        rejilla->addWidget(new QLabel(etiqueta), f, columna_);
        rejilla->addWidget(control, f, columna_ + 1);
    };
    fila(QStringLiteral("Modelo Impresora"), Combo_modelo_Impresora);
    // The logo takes rows 0 to 3 of columns 2 and 3, so the first free place on the right is row
    // 4, where the invoice options go. A row added above them has to keep that count.
    rejilla->addWidget(Picture_logo, f, 2, 4, 2, Qt::AlignCenter);
    ++f;
    fila(QStringLiteral("Port"), Combo_port), ++f;
    fila(QStringLiteral("Velocidad"), Combo_vel), ++f;
    fila(QStringLiteral("Ticket Tipo:"), Combo_iva), ++f;
    fila(QStringLiteral("Identificación Fiscal"), identificacion_fiscal_);
    rejilla->addWidget(new QLabel(QStringLiteral("Imprimir factura")), f, 2);
    rejilla->addWidget(opciones(QStringLiteral("FA_detalle"), QStringLiteral("Detallada"), QStringLiteral("Agrupada"), FA_detalle), f, 3);
    ++f;
    fila(QStringLiteral("Punto de Venta"), punto_de_venta);
    rejilla->addWidget(new QLabel(QStringLiteral("Imprimir nota de venta")), f, 2);
    rejilla->addWidget(opciones(QStringLiteral("FA_NDV"), QStringLiteral("No"), QStringLiteral("Si"), FA_NDV), f, 3);
    ++f;
    fila(QStringLiteral("Mensaje Final"), IF_mensaje);
    rejilla->addWidget(Check_factura_simplificada, f, 2, 1, 2);
    ++f;
    fila(QStringLiteral("Descripción Art."), Combo_desc_art);
    fila(QStringLiteral("CUIT"), Text_cuit, 2);
    ++f;
    // Said wherever the model runs on the simulated printer, so no practice ticket passes for a fiscal one.
    Label_simulada = new QLabel;
    Label_simulada->setObjectName(QStringLiteral("Label_simulada"));
    Label_simulada->setWordWrap(true);
    Label_simulada->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    rejilla->addWidget(Label_simulada, f, 0, 1, 4);
    columna->addWidget(configuracion);

    auto* maximos = new QGroupBox(QStringLiteral("Importes máximos sobre los cuales se necesita ingresar los datos del cliente"));
    maximos->setObjectName(QStringLiteral("Frame_AFIP_Maximos_facturacion"));
    auto* filaMaximos = new QHBoxLayout(maximos);
    Text_maximo_efectivo = caja(QStringLiteral("Text_maximo_efectivo"));
    Text_maximo_tarjeta = caja(QStringLiteral("Text_maximo_tarjeta"));
    filaMaximos->addWidget(new QLabel(QStringLiteral("Máximo en Efectivo")));
    filaMaximos->addWidget(Text_maximo_efectivo);
    filaMaximos->addWidget(new QLabel(QStringLiteral("Máximo con Tarjeta")));
    filaMaximos->addWidget(Text_maximo_tarjeta);
    columna->addWidget(maximos);
    superior_->setFixedWidth(kAncho);
    // The width is fixed first so that the height is worked out for it. Nothing is on screen yet,
    // so without adjustSize() height() would not be the one the contents need.
    superior_->adjustSize();
    const int arriba = superior_->height();

    // The two lower frames share one rectangle, the electronic-invoice one in front.
    Frame1 = new QGroupBox(QStringLiteral("Próximos números de Comprobante"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* contadores = new QGridLayout(Frame1);
    t_ticket_A = caja(QStringLiteral("t_ticket_A"));
    T_ticket_B = caja(QStringLiteral("T_ticket_B"));
    T_ticket_C = caja(QStringLiteral("T_ticket_C"));
    T_nc_A = caja(QStringLiteral("T_nc_A"));
    T_nc_b = caja(QStringLiteral("T_nc_b"));
    T_nc_c = caja(QStringLiteral("T_nc_c"));
    contadores->addWidget(new QLabel(QStringLiteral("A")), 0, 1);
    contadores->addWidget(new QLabel(QStringLiteral("B")), 0, 2);
    contadores->addWidget(new QLabel(QStringLiteral("C")), 0, 3);
    contadores->addWidget(new QLabel(QStringLiteral("Ticket/Factura")), 1, 0);
    contadores->addWidget(t_ticket_A, 1, 1);
    contadores->addWidget(T_ticket_B, 1, 2);
    contadores->addWidget(T_ticket_C, 1, 3);
    contadores->addWidget(new QLabel(QStringLiteral("Nota de Cédito")), 2, 0);
    contadores->addWidget(T_nc_A, 2, 1);
    contadores->addWidget(T_nc_b, 2, 2);
    contadores->addWidget(T_nc_c, 2, 3);
    // Nine pixels are left free on each side: 760 - 18 gives a frame 742 wide.
    Frame1->setGeometry(9, arriba, kAncho - 18, kAltoFrames);

    Frame_FE = new QGroupBox(QStringLiteral("Factura Electronica"), this);
    Frame_FE->setObjectName(QStringLiteral("Frame_FE"));
    auto* fe = new QGridLayout(Frame_FE);
    Text_FE_Certificado = caja(QStringLiteral("Text_FE_Certificado"));
    Text_FE_Contrasena = caja(QStringLiteral("Text_FE_Contrasena"));
    Text_FE_OPENSSL = caja(QStringLiteral("Text_FE_OPENSSL"));
    Combo_FE_opracion = combo(QStringLiteral("Combo_FE_opracion"));
    FE_Cert_abrir = boton(QStringLiteral("FE_Cert_abrir"), QStringLiteral("..."));
    Command_key_abrir = boton(QStringLiteral("Command_key_abrir"), QStringLiteral("..."));
    Command_ssl_abrir = boton(QStringLiteral("Command_ssl_abrir"), QStringLiteral("..."));
    fe->addWidget(new QLabel(QStringLiteral("Certificado")), 0, 0);
    fe->addWidget(Text_FE_Certificado, 0, 1);
    fe->addWidget(FE_Cert_abrir, 0, 2);
    fe->addWidget(new QLabel(QStringLiteral("Clave")), 1, 0);
    fe->addWidget(Text_FE_Contrasena, 1, 1);
    fe->addWidget(Command_key_abrir, 1, 2);
    fe->addWidget(new QLabel(QStringLiteral("Modo Operación")), 2, 0);
    fe->addWidget(Combo_FE_opracion, 2, 1);
    fe->addWidget(new QLabel(QStringLiteral("Directorio openSSL")), 3, 0);
    fe->addWidget(Text_FE_OPENSSL, 3, 1);
    fe->addWidget(Command_ssl_abrir, 3, 2);
    Frame_FE->setGeometry(Frame1->geometry());
    Frame_FE->raise();

    // The buttons start 158 pixels under the upper part (150 of the frames and 8 of gap), and the
    // window ends 40 below that, at arriba + 198. achicar_o_agrandar() later shifts these
    // positions, so they are the ones of the full-size window.
    const int botones = arriba + kAltoFrames + 8;
    cmd_test = boton(QStringLiteral("cmd_test"), QStringLiteral("Verificar Configuración"));
    // The two buttons belong to no layout, so their parent is set by hand; otherwise they would be
    // windows of their own and nothing would delete them.
    cmd_test->setParent(this);
    cmd_test->setGeometry(kAncho - 360, botones, 200, 30);
    cmd_volver = boton(QStringLiteral("cmd_volver"), QStringLiteral("Volver"));
    cmd_volver->setParent(this);
    cmd_volver->setGeometry(kAncho - 150, botones, 140, 30);
    setFixedSize(kAncho, botones + 40);
}

// Each paso() is independent, so a setting that cannot be read leaves the others loaded. Within
// the sequence the lists are filled before their values are set, and the VAT list before
// aplicar_iva() reads it. Steps that correct a setting write with CF::grabar(), since guardar()
// does nothing while the flag is clear.
void frmConfImpresora::cargar() {
    // 1-2. The values put into the controls while the flag is clear are not user changes.
    cargado_ = false;
    paso([&] {
        DB_Functions::llenar_combo(QString(), Combo_FE_opracion, CI::kModosOperacion, QString());
        DB_Functions::llenar_combo(QString(), Combo_modelo_Impresora, CI::kModelos, QString());
        DB_Functions::llenar_combo(QString(), Combo_port, CI::kPuertos, QString());
        // Epson's USB port and the devices of this computer, after the Windows names.
        Combo_port->addItem(Puertos_Serie::kUSB);
        Combo_port->addItems(Puertos_Serie::puertos());
        DB_Functions::llenar_combo(QString(), Combo_vel, CI::kVelocidades, QString());
        DB_Functions::llenar_combo(QString(), Combo_desc_art, CI::kDescripciones, QString());
    });
    // Has to match the full-size window left by crear_controles(): achicar_o_agrandar() moves the
    // buttons only when this state changes.
    estado = QStringLiteral("grande");
    paso([&] {
        // In an editable list setCurrentText() shows the stored text even when no entry matches
        // it, so an unusual port or model is not lost on opening.
        Combo_modelo_Impresora->setCurrentText(CF::leer(CF::kModelo));
        Combo_port->setCurrentText(CF::leer(CF::kPuerto));
        Combo_vel->setCurrentText(CF::leer(CF::kVelocidad));
        punto_de_venta->setText(CF::leer(CF::kPuntoDeVenta));
        IF_mensaje->setText(CF::leer(CF::kMensaje));
        IF_mensaje->setCursorPosition(0);  // its start shows when the box is narrower than the text
        Combo_desc_art->setCurrentText(CF::leer(CF::kDescripcionArticulo));
    });
    // Only the exact text "Si" ticks the box; an empty setting or any other spelling leaves it
    // clear.
    paso([&] { Check_factura_simplificada->setChecked(CF::leer(CF::kComandera) == QLatin1String("Si")); });
    // Any value other than "Detallada", an empty one included, selects "Agrupada". The stored
    // value is left as it was until the clerk clicks an option.
    paso([&] { FA_detalle->button(CF::leer(CF::kDetalleFactura) == QLatin1String("Detallada") ? 0 : 1)->setChecked(true); });
    // Shows the stored maximum. When it is empty or not a number, the default goes to the box, to
    // the configuration and to the log, so that maximo_cambiado() has a usable value to return to
    // after a refused entry.
    auto maximo = [&](QLineEdit* caja_, const QString& clave, const QString& defecto) {
        caja_->setText(CF::leer(clave));
        if (Numeros::es_numerico(caja_->text())) return;
        caja_->setText(defecto);
        CF::grabar(clave, defecto);
        General_Functions::escribir_log(
            QStringLiteral("se modificó el valor del parametro de configuración ") + clave + QStringLiteral(" a ") + defecto,
            QStringLiteral("I"));
    };
    paso([&] { maximo(Text_maximo_efectivo, CF::kMaximoEfectivo, CF::kDefectoMaximoEfectivo); });
    paso([&] { maximo(Text_maximo_tarjeta, CF::kMaximoTarjeta, CF::kDefectoMaximoTarjeta); });
    // The stored text separates its lines with kCrLf and the editor with a single line feed.
    // identificacion_fiscal() does the reverse when it is saved, so both conversions must change
    // together.
    paso([&] { identificacion_fiscal_->setPlainText(CF::id_fiscal().replace(kCrLf, QStringLiteral("\n"))); });
    paso([&] {
        // The entries offered depend on the stored condition, and the text left selected is
        // written back at once. From here the setting and the list agree, which iva_elegido()
        // needs to tell a real change from the same entry picked again.
        DB_Functions::llenar_combo(QString(), Combo_iva, CI::entradas_iva(CF::leer(CF::kTipoIva)), QString());
        CF::grabar(CF::kTipoIva, Combo_iva->currentText());
        Combo_iva->lineEdit()->setCursorPosition(0);
    });
    paso([&] {
        // Read without regard to case and written back in one spelling: "SI" or "si" selects
        // option 1 and becomes "Si", while an empty or unknown value selects option 0 and becomes
        // "No".
        const bool si = CF::leer(CF::kNotaDeVenta).toUpper() == QLatin1String("SI");
        FA_NDV->button(si ? 1 : 0)->setChecked(true);
        CF::grabar(CF::kNotaDeVenta, si ? QStringLiteral("Si") : QStringLiteral("No"));
    });
    paso([&] { aplicar_iva(Combo_iva->currentText()); });
    paso([&] {
        t_ticket_A->setText(CF::leer(CF::kTicketA));
        T_ticket_B->setText(CF::leer(CF::kTicketB));
        T_ticket_C->setText(CF::leer(CF::kTicketC));
        T_nc_A->setText(CF::leer(CF::kNotaCreditoA));
        T_nc_b->setText(CF::leer(CF::kNotaCreditoB));
        T_nc_c->setText(CF::leer(CF::kNotaCreditoC));
    });
    paso([&] {
        // Without a logo.jpg the box stays empty and nothing is logged. A file that exists but is
        // not an image makes mostrar_logo() throw, and paso() logs it.
        if (QFileInfo::exists(Carpetas::ruta_programa(QStringLiteral("logo.jpg")))) mostrar_logo();
    });
    paso([&] {
        Combo_FE_opracion->setCurrentText(CF::leer(CF::kModoOperacion));
        // An empty mode is replaced by "Homologación", both on screen and in the configuration, so
        // the setting does not stay blank after the window has opened.
        if (Combo_FE_opracion->currentText().isEmpty()) {
            Combo_FE_opracion->setCurrentText(QStringLiteral("Homologación"));
            CF::grabar(CF::kModoOperacion, QStringLiteral("Homologación"));
        }
    });
    paso([&] {
        Text_FE_Contrasena->setText(CF::leer(CF::kLlave));
        Text_FE_Certificado->setText(CF::leer(CF::kCertificado));
        Text_FE_OPENSSL->setText(CF::leer(CF::kCarpetaOpenssl));
    });
    paso([&] {
        // On opening only kAchicar changes the size. With any other layout the electronic-invoice
        // frame is shown and the counters stay hidden; these appear when a change of model asks
        // for kAgrandar.
        const QString modo = CI::disposicion_al_cargar(Combo_modelo_Impresora->currentText());
        if (modo == CI::kAchicar) achicar_o_agrandar(modo);
        else {
            Frame_FE->show();
            Frame1->hide();
        }
    });
    paso([&] { Text_cuit->setText(CF::leer(CF::kCuit)); });
    paso([&] { mostrar_simulada(); });
    // Set even if some steps failed, so the window still takes changes. From here on every handler
    // writes to the configuration.
    cargado_ = true;
}

// The common way from a control to its setting: silent during the load, then stored, then logged
// if asked. Callers pass con_log as false when the change goes unlogged or, as with the VAT
// condition, when they write their own line.
void frmConfImpresora::guardar(const QString& clave, const QString& valor, bool con_log) {
    if (!cargado_) return;
    CF::grabar(clave, valor);
    if (con_log) log_a(CI::linea_modificado(clave, valor));
}

// Called once, from the constructor; a second call would connect the handlers twice and store and
// log each change double.
void frmConfImpresora::conectar() {
    // Combos: text typed (edits of the user) and focus lost (the event filter).
    for (QComboBox* c : {Combo_modelo_Impresora, Combo_port, Combo_vel, Combo_desc_art, Combo_FE_opracion})
        c->installEventFilter(this);
    // textEdited comes only from typing, not from setCurrentText(). Each key stores the name as it
    // stands, and that must happen before modelo_cambiado(), which takes the layout from the
    // stored model.
    connect(Combo_modelo_Impresora->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& texto) {
        if (!cargado_) return;
        guardar(CF::kModelo, texto, true);
        modelo_cambiado();
    });
    // A model picked from the list applies its layout at once, so the electronic invoice's
    // certificate and key boxes are there to fill before anything is tried.
    connect(Combo_modelo_Impresora, &QComboBox::activated, this, [this](int) {
        if (!cargado_) return;
        // The box also reports its text as picked when the focus merely passes through it.
        if (Combo_modelo_Impresora->currentText() != CF::leer(CF::kModelo)) CF::grabar(CF::kModelo, Combo_modelo_Impresora->currentText());
        modelo_cambiado();
        Facturacion::avisar_tickets_de_otra_impresora();
    });
    // The article description and the operation mode are stored as they are typed, and an entry
    // picked from their lists when the focus leaves. The port and the speed have no handler here:
    // they are stored only on leaving, so a half-typed port is not tried on the device.
    connect(Combo_desc_art->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& texto) { guardar(CF::kDescripcionArticulo, texto, true); });
    connect(Combo_FE_opracion->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& texto) { guardar(CF::kModoOperacion, texto, true); });
    // activated comes from the user's choice and not from setCurrentIndex(), so putting the old
    // entry back in iva_elegido() does not ask the question again.
    connect(Combo_iva, &QComboBox::activated, this, [this](int) { iva_elegido(); });
    // A list of this window changes only under the clerk's hand: a wheel turned over it on the
    // way elsewhere scrolls past it unless the list was given the focus first.
    auto* rueda = new RuedaConFoco(this);
    for (QComboBox* lista : findChildren<QComboBox*>()) {
        // StrongFocus takes the focus by Tab or click but not by the wheel. With the wheel allowed
        // to give focus, the filter below would find the list focused and let its value change.
        lista->setFocusPolicy(Qt::StrongFocus);
        lista->installEventFilter(rueda);
    }

    const QList<std::pair<QLineEdit*, QString>> cajas = {
        {punto_de_venta, CF::kPuntoDeVenta}, {IF_mensaje, CF::kMensaje},          {Text_cuit, CF::kCuit},
        {t_ticket_A, CF::kTicketA},          {T_ticket_B, CF::kTicketB},          {T_ticket_C, CF::kTicketC},
        {T_nc_A, CF::kNotaCreditoA},         {T_nc_c, CF::kNotaCreditoC},         {Text_FE_Certificado, CF::kCertificado},
        {Text_FE_Contrasena, CF::kLlave},    {Text_FE_OPENSSL, CF::kCarpetaOpenssl},
    };
    // textChanged also fires for setText(), so a path put in its box by elegir_archivo() or
    // elegir_openssl() passes through here and is logged. The key is captured by value because the
    // loop variable is gone when the signal arrives.
    for (const auto& [c, clave] : cajas)
        connect(c, &QLineEdit::textChanged, this, [this, clave](const QString& texto) { guardar(clave, texto, true); });
    // This box's log line names its key as the box is spelled.
    connect(T_nc_b, &QLineEdit::textChanged, this, [this](const QString& texto) {
        if (!cargado_) return;
        CF::grabar(CF::kNotaCreditoB, texto);
        log_a(CI::linea_modificado(QStringLiteral("IF_nc_b"), texto));
    });
    connect(identificacion_fiscal_, &QPlainTextEdit::textChanged, this, [this] {
        // Written at each edit, with the line breaks of the stored form, and without a log line.
        if (cargado_) CF::grabar_id_fiscal(identificacion_fiscal());
    });
    // A maximum is written when its number is complete (Enter, or the focus leaving the box),
    // never key by key: "12.5" half typed is not 12 and then 5.
    for (const auto& [caja, clave, nombre] : {std::tuple{Text_maximo_efectivo, CF::kMaximoEfectivo, QStringLiteral("Máximo Efectivo")},
                                              std::tuple{Text_maximo_tarjeta, CF::kMaximoTarjeta, QStringLiteral("Máximo Tarjeta")}}) {
        General_Functions::instalar_filtro_numerico(caja, QStringLiteral("real"), -1, General_Functions::Menos::SeDescarta);
        connect(caja, &QLineEdit::editingFinished, this, [this, caja, clave, nombre] { maximo_cambiado(caja, clave, nombre); });
    }
    // clicked answers only to the user, whereas toggled would also answer to setChecked(). This
    // setting is stored without a log line.
    connect(Check_factura_simplificada, &QCheckBox::clicked, this, [this](bool marcado) {
        guardar(CF::kComandera, marcado ? QStringLiteral("Si") : QStringLiteral("No"), false);
    });
    // The ids are those given in crear_controles(): 0 is "Detallada" and 1 is "Agrupada".
    connect(FA_detalle, &QButtonGroup::idClicked, this, [this](int indice) {
        if (!cargado_) return;
        const QString valor = indice == 0 ? QStringLiteral("Detallada") : QStringLiteral("Agrupada");
        CF::grabar(CF::kDetalleFactura, valor);
        log_a(CI::linea_modificado(CF::kDetalleFactura, valor));
    });
    connect(FA_NDV, &QButtonGroup::idClicked, this, [this](int indice) {
        guardar(CF::kNotaDeVenta, indice == 1 ? QStringLiteral("Si") : QStringLiteral("No"), false);
    });

    // The point of sale and the six counters take whole numbers, unlike the maximums above, which
    // accept decimals.
    for (QLineEdit* c : {punto_de_venta, t_ticket_A, T_ticket_B, T_ticket_C, T_nc_A, T_nc_b, T_nc_c})
        General_Functions::instalar_filtro_numerico(c, QStringLiteral("integer"));

    // The argument tells the two files apart: true for the certificate, false for its key.
    connect(FE_Cert_abrir, &QPushButton::clicked, this, [this] { if (cargado_) elegir_archivo(true); });
    connect(Command_key_abrir, &QPushButton::clicked, this, [this] { if (cargado_) elegir_archivo(false); });
    connect(Command_ssl_abrir, &QPushButton::clicked, this, [this] { if (cargado_) elegir_openssl(); });
    connect(cmd_test, &QPushButton::clicked, this, [this] { if (cargado_) probar(); });
    connect(cmd_volver, &QPushButton::clicked, this, [this] { close(); });
}

// Receives the events of the five lists registered in conectar() and of the logo. Focus events are
// acted on and then passed along, so the lists still handle them; only the click on the logo is
// consumed.
bool frmConfImpresora::eventFilter(QObject* objeto, QEvent* evento) {
    if (cargado_ && evento->type() == QEvent::FocusOut) {
        // Leaving a list writes its setting only when the clerk changed it: tabbing through
        // leaves the configuration file's lines as they are.
        const auto cambiada = [objeto](const QComboBox* lista, const QString& clave) {
            // The object is compared first, so the configuration is read only for the list that
            // lost the focus. With 9600 stored, leaving the speed list at 9600 writes nothing,
            // while leaving it at 19200 stores the new value and configures the port.
            return objeto == lista && lista->currentText() != CF::leer(clave);
        };
        if (cambiada(Combo_modelo_Impresora, CF::kModelo)) {
            // Stored before modelo_cambiado(), which reads the model back from the configuration
            // to choose the layout.
            CF::grabar(CF::kModelo, Combo_modelo_Impresora->currentText());
            modelo_cambiado();
            Facturacion::avisar_tickets_de_otra_impresora();
        } else if (cambiada(Combo_port, CF::kPuerto)) {
            guardar(CF::kPuerto, Combo_port->currentText(), true);
            // Also after the write, so the device is configured once the new port is in force.
            configurar_puerto();
            Facturacion::avisar_tickets_de_otra_impresora();
        } else if (cambiada(Combo_vel, CF::kVelocidad)) {
            guardar(CF::kVelocidad, Combo_vel->currentText(), true);
            configurar_puerto();
        } else if (cambiada(Combo_desc_art, CF::kDescripcionArticulo)) {
            guardar(CF::kDescripcionArticulo, Combo_desc_art->currentText(), true);
        } else if (cambiada(Combo_FE_opracion, CF::kModoOperacion)) {
            guardar(CF::kModoOperacion, Combo_FE_opracion->currentText(), true);
        }
    }
    if (cargado_ && objeto == Picture_logo && evento->type() == QEvent::MouseButtonRelease) {
        elegir_logo();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Every caller stores the changed setting before coming here. capturar() hands back the failure of
// the call, if there was one, so it ends in the log and does not interrupt the clerk.
void frmConfImpresora::configurar_puerto() {
    // A device that does not take the port or the speed is logged; the setting stays stored.
    if (const auto falla = Impresora_Fiscal::capturar([] { Impresora_Fiscal::IF_Configurar_Puerto(); }))
        General_Functions::escribir_log(QStringLiteral("ERROR IN FRMCONFIMPRESORA - ") + QString::number(falla->numero) +
                                            QLatin1Char(' ') + falla->descripcion + QStringLiteral(" 0 ") + falla->origen,
                                        QStringLiteral("E"));
}

// Picks one of four outcomes from the model shown in the list: the simulated TM-U220AFII, another
// simulated model, a real TM model whose library has a problem, or no notice at all. The
// TM-U220AFII has to be tested before the general simulated case, which would otherwise take it
// with a text that promises tickets.
void frmConfImpresora::mostrar_simulada() {
    const QString modelo = Combo_modelo_Impresora->currentText();
    const bool simulada = Impresora_Fiscal::es_simulada(modelo);
    // An Epson library that is installed but does not load is said with its reason.
    const QString problema = !simulada && Impresora_Fiscal::es_modelo_TM(modelo) ? Impresora_Fiscal::problema_biblioteca() : QString();
    QString texto;
    // What the simulated printer keeps is what the model does: the TM-U220AFII prints no
    // tickets from the program (a sale is refused), only its Z closing.
    if (simulada && modelo == Impresora_Fiscal::kModeloTM220)
        texto = QStringLiteral("Impresora fiscal simulada: el modelo '") + modelo +
                QStringLiteral("' no imprime tickets desde Brisolvek, así que las ventas con impresión se rechazan; su cierre Z "
                               "queda como archivo en la carpeta \"") +
                ImpresoraFiscalSimulada::kCarpeta + QStringLiteral("\" y no es un cierre fiscal.");
    else if (simulada)
        texto = QStringLiteral("Impresora fiscal simulada: el modelo '") + modelo +
                QStringLiteral("' no imprime comprobantes fiscales en esta computadora; los tickets y cierres quedan como archivos en "
                               "la carpeta \"") +
                ImpresoraFiscalSimulada::kCarpeta + QStringLiteral("\".");
    else if (!problema.isEmpty())
        texto = QStringLiteral("Biblioteca de Epson: ") + problema +
                QStringLiteral(". Las ventas y los cierres con el modelo '") + modelo +
                QStringLiteral("' dan error hasta que se instale la biblioteca para esta computadora.");
    Dialogos::texto_plano(*Label_simulada, texto);
    // With nothing to say the label is hidden; it shows again as soon as a model needs the notice.
    Label_simulada->setVisible(!texto.isEmpty());
}

// The new model must already be stored: the notice uses the text of the list, but the layout is
// decided from the configuration.
void frmConfImpresora::modelo_cambiado() {
    mostrar_simulada();
    configurar_puerto();
    achicar_o_agrandar(CI::disposicion_al_cambiar(CF::leer(CF::kModelo)));
}

// Handles a pick in the VAT list. The same condition again does nothing, and a new one of the same
// class is stored directly. One that changes the class is stored only after a yes; until then
// neither the configuration nor the counters are touched.
void frmConfImpresora::iva_elegido() {
    if (!cargado_) return;
    const QString anterior = CF::leer(CF::kTipoIva);
    const QString nueva = Combo_iva->currentText();
    // cargar() wrote the selected entry back, so equal texts here mean that the clerk picked the
    // condition already in force.
    if (nueva == anterior) return;
    // The shop's class decides every voucher's letter and VAT from the next one on: its
    // change is asked, never made by a key or a wheel in passing.
    const bool monotributo = Facturacion::comercio_monotributo(nueva);
    // Only crossing between monotributo and the rest asks. Between two conditions that are both
    // outside monotributo the two results are false and equal, so the block is skipped.
    if (monotributo != Facturacion::comercio_monotributo(anterior)) {
        const QString texto =
            QStringLiteral("¿Cambiar la condición frente al IVA del comercio de \"") + anterior + QStringLiteral("\" a \"") + nueva +
            QStringLiteral("\"?\n\nDesde la próxima venta, las facturas se emitirán ") +
            (monotributo ? QStringLiteral("con la letra C, sin IVA") : QStringLiteral("con las letras A o B, con IVA")) +
            QStringLiteral(". Los comprobantes ya emitidos no cambian, y la nota de crédito de cada uno lleva su misma letra.\n\n"
                           "Cámbiela sólo si la condición del comercio cambió en la AFIP.");
        if (Dialogos::instancia().mensaje(texto, Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta,
                                          QStringLiteral("Condición frente al IVA del comercio"),
                                          Dialogos::Respuesta::No) != Dialogos::Respuesta::Si) {
            // Keeps the list from announcing the return to the old entry as a change.
            const QSignalBlocker bloqueo(Combo_iva);
            const int i = Combo_iva->findText(anterior);
            // findText() gives -1 when the former condition is not an entry of the list; its text
            // is then put in the edit box, so the screen shows what is stored either way.
            if (i >= 0) Combo_iva->setCurrentIndex(i);
            else Combo_iva->setEditText(anterior);
            log_a(QStringLiteral("No se cambió la condición frente al IVA del comercio a ") + nueva + QStringLiteral(": el usuario no lo confirmó"));
            return;
        }
        // Logged here because guardar() below is told not to log. A change within the same class
        // therefore leaves no line.
        log_a(CI::linea_modificado(CF::kTipoIva, nueva));
    }
    guardar(CF::kTipoIva, nueva, false);
    aplicar_iva(nueva);
}

// Enables either the A and B counters or the C ones, never both sets. With true the four A and B
// boxes open and the two C boxes close; false does the opposite. When the condition yields no
// answer the boxes stay as they were. Closed boxes keep their numbers.
void frmConfImpresora::aplicar_iva(const QString& condicion) {
    const auto ab = CI::contadores_ab_habilitados(condicion);
    if (!ab) return;
    for (QLineEdit* c : {t_ticket_A, T_ticket_B, T_nc_A, T_nc_b}) {
        c->setEnabled(*ab);
        c->setReadOnly(!*ab);
    }
    for (QLineEdit* c : {T_ticket_C, T_nc_c}) {
        c->setEnabled(!*ab);
        c->setReadOnly(*ab);
    }
}

// Runs on Enter and whenever the focus leaves the box, changed or not. A valid number is shown and
// stored in the form leer_numero_escrito() returns, so the box and the configuration hold the same
// text.
void frmConfImpresora::maximo_cambiado(QLineEdit* caja_, const QString& clave, const QString& nombre) {
    if (!cargado_) return;
    const QString guardado = CF::leer(clave);
    const QString texto = caja_->text();
    // Passing through the box without editing it ends here, with no write and no log line.
    if (texto == guardado) return;
    const Numeros::NumeroEscrito numero = Numeros::leer_numero_escrito(texto);
    if (numero.valido()) {
        caja_->setText(numero.texto);
        guardar(clave, numero.texto, true);
        return;
    }
    // Refused, the box shows the maximum in force again.
    caja_->setText(guardado);
    // The message comes after the box was put back. If opening it takes the focus away and the box
    // reports the end of editing again, its text already equals the stored one and the method
    // returns at the comparison above.
    Dialogos::instancia().mensaje(QStringLiteral("El valor del campo '") + nombre + QStringLiteral("' tiene que ser un valor numerico: \"") +
                                      texto + QStringLiteral("\" ") + numero.error + QStringLiteral(". Queda el valor guardado: ") +
                                      guardado + QLatin1Char('.'),
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Error en los datos"));
}

// Shared by the certificate and its key. A cancelled choice gives a message, a path that is not a
// file gives a log line, and neither touches the stored path.
void frmConfImpresora::elegir_archivo(bool certificado) {
    Dialogos& dialogos = Dialogos::instancia();
    const QString ruta = dialogos.abrir_archivo(
        QString(), certificado ? QStringLiteral("Certificados (*.crt)") : QStringLiteral("Llave de Cifrado (*.key)"));
    if (ruta.isEmpty()) {
        dialogos.mensaje(QStringLiteral("Es necesario seleccionar un archivo."), Dialogos::Botones::Aceptar, Dialogos::Icono::Ninguno,
                         QStringLiteral("Error al Abrir Certificado"));
        return;
    }
    // The key's log lines carry the name of its box, while its path is stored under CF::kLlave.
    const QString nombre_log = certificado ? CF::kCertificado : QStringLiteral("Text_FE_Contrasena");
    if (!QFileInfo(ruta).isFile()) {
        log_a(QStringLiteral("no se modificó el valor del parametro de configuración ") + nombre_log +
              QStringLiteral(" dado que el usuario no selecciono ningún archivo valido"));
        return;
    }
    QLineEdit* caja_ = certificado ? Text_FE_Certificado : Text_FE_Contrasena;
    caja_->setText(ruta);
    // setText() signals only when the text changes. This write stores the path also when the same
    // file is chosen again.
    CF::grabar(certificado ? CF::kCertificado : CF::kLlave, caja_->text());
    log_a(QStringLiteral("se modificó el valor del parametro de configuración ") + nombre_log + QStringLiteral(" a: ") + ruta);
    // The whole path is searched, folders included, so "C:/Mis datos/a.crt" gives the warning too.
    // It is only a warning: the path is already stored and stays in use.
    if (ruta.contains(QLatin1Char(' '))) {
        dialogos.mensaje(QStringLiteral("El nombre del archivo que contiene el certificado contiene espacios (") + ruta +
                             QStringLiteral("), eso puede traer problemas a Brisolvek. Renombre el certificado sin espacios y carguelo "
                                            "nuevamente."),
                         Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Error en el certificado"));
        General_Functions::escribir_log(
            certificado ? QStringLiteral("El nombre del certificado contiene espacios, eso puede traer problemas a Brisolvek. renombre el "
                                         "certificado sin espacios y carguelo nuevament. ")
                        : QStringLiteral("El nombre de la llave de cifrado contiene espacios, eso puede traer problemas a Brisolvek. "
                                         "renombre el certificado sin espacios y carguelo nuevament. "),
            QStringLiteral("E"));
    }
}

// An empty result is what elegir_openssl() takes as no folder chosen.
QString frmConfImpresora::OpenDirectoryTV(const QString& titulo) { return Dialogos::instancia().elegir_carpeta(titulo); }

void frmConfImpresora::elegir_openssl() {
    const QString carpeta = OpenDirectoryTV(QStringLiteral("Seleccionar carpeta"));
    if (carpeta.isEmpty()) {
        Dialogos::instancia().mensaje(QStringLiteral("Es necesario seleccionar un directorio valido."), Dialogos::Botones::Aceptar,
                                      Dialogos::Icono::Ninguno, QStringLiteral("Error al Abrir directorio"));
        return;
    }
    // The log line of this change comes from the textChanged handler, which this call triggers
    // when the folder is a different one.
    Text_FE_OPENSSL->setText(carpeta);
    CF::grabar(CF::kCarpetaOpenssl, Text_FE_OPENSSL->text());
}

void frmConfImpresora::mostrar_logo() {
    QPixmap imagen(Carpetas::ruta_programa(QStringLiteral("logo.jpg")));
    // Throwing leaves the answer to the caller: during the load paso() writes it to the log, and
    // in elegir_logo() it ends in the clerk's error message.
    if (imagen.isNull()) throw std::runtime_error("El logo no es una imagen que se pueda cargar");
    // Drawn stretched over the whole box; the ratio of width to height is not kept.
    Picture_logo->setPixmap(imagen);
}

// Copies the chosen image over logo.jpg in the program folder, whatever its extension, and then
// shows that copy. Qt can recognise an image by its content, so a PNG kept under this name can
// still load. Every failure in the block goes to the single handler below.
void frmConfImpresora::elegir_logo() {
    Dialogos& dialogos = Dialogos::instancia();
    const QString ruta =
        dialogos.abrir_archivo(QString(), QStringLiteral("Todos los archivos (*);;Imagenes (*.jpg *.gif *.png *.bmp)"));
    if (ruta.isEmpty()) {
        dialogos.mensaje(QStringLiteral("Para cargar el logo de su empresa, es necesario seleccionar archivo."),
                         Dialogos::Botones::Aceptar, Dialogos::Icono::Ninguno, QStringLiteral("Error en los datos ingresados"));
        return;
    }
    try {
        const QString destino = Carpetas::ruta_programa(QStringLiteral("logo.jpg"));
        // Choosing the logo.jpg already in use skips the copy: the removal below would delete the
        // very file that is to be copied.
        if (QFileInfo(ruta).absoluteFilePath() != QFileInfo(destino).absoluteFilePath()) {
            // Checked before anything is removed, so a choice that is not a file leaves the
            // present logo in place.
            if (!QFileInfo(ruta).isFile()) throw std::runtime_error("No se encontró el archivo elegido");
            // QFile::copy() does not overwrite, so the old logo has to go first.
            if (QFile::exists(destino) && !QFile::remove(destino)) throw std::runtime_error("No se pudo reemplazar logo.jpg");
            if (!QFile::copy(ruta, destino)) throw std::runtime_error("No se pudo copiar el archivo elegido");
        }
        mostrar_logo();
        // Reached only when the new image was copied and could be loaded.
        log_a(QStringLiteral("El usuario cambio el logo del negocio a: ") + ruta);
    } catch (const std::exception& e) {
        dialogos.mensaje(QStringLiteral("ER IM008: Se produjo un error al cargar el logo del cliente. Cierre Brisolvek e intente nuevamente."),
                         Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error al intentar cargar logo."));
        General_Functions::escribir_log(QStringLiteral("ER IM008 - 0 ") + QString::fromUtf8(e.what()) + QStringLiteral(" 0 frmConfImpresora"),
                                        QStringLiteral("E"));
        General_Functions::modo_ocupado(false);
    }
}

// kAgrandar shows the counters and kFacturaElectronica the electronic-invoice frame, both at full
// size; any other mode hides the two frames and shortens the window.
void frmConfImpresora::achicar_o_agrandar(const QString& modo) {
    const bool reducido = modo != CI::kAgrandar && modo != CI::kFacturaElectronica;
    // estado makes the move happen once per change of size. Two reduced models in a row shift
    // nothing the second time, and going from the counters to the electronic invoice only swaps
    // the frames.
    if (reducido && estado == QLatin1String("grande")) {
        estado = QStringLiteral("chico");
        cmd_volver->move(cmd_volver->x(), cmd_volver->y() - CI::kDesplazamiento);
        cmd_test->move(cmd_test->x(), cmd_test->y() - CI::kDesplazamiento);
        // The window has a fixed size, so it is fixed again at the new height. The buttons and the
        // height change by the same amount in both directions, which brings them back to exactly
        // where they were.
        setFixedSize(width(), height() - CI::kDesplazamiento);
    } else if (!reducido && estado == QLatin1String("chico")) {
        estado = QStringLiteral("grande");
        cmd_volver->move(cmd_volver->x(), cmd_volver->y() + CI::kDesplazamiento);
        cmd_test->move(cmd_test->x(), cmd_test->y() + CI::kDesplazamiento);
        setFixedSize(width(), height() + CI::kDesplazamiento);
    }
    Frame1->setVisible(modo == CI::kAgrandar);
    Frame_FE->setVisible(modo == CI::kFacturaElectronica);
    // isVisible() is false until the dialog itself is on screen, so nothing is raised during the
    // load; crear_controles() already left this frame in front.
    if (Frame_FE->isVisible()) Frame_FE->raise();
}

// The counterpart of the conversion in cargar(): toPlainText() gives single line feeds, and the
// stored form needs kCrLf.
QString frmConfImpresora::identificacion_fiscal() const {
    return identificacion_fiscal_->toPlainText().replace(QLatin1Char('\n'), kCrLf);
}

// Tests the connection with the stored settings, not with text still unsaved in a list. Success is
// announced and logged for the models "Epson" and "Hasar"; with other models a successful test
// adds nothing here.
void frmConfImpresora::probar() {
    General_Functions::modo_ocupado(true);
    Dialogos& dialogos = Dialogos::instancia();
    if (Impresora_Fiscal::IF_Test()) {
        const QString modelo = CF::leer(CF::kModelo);
        const bool hasar = modelo == QLatin1String("Hasar");
        if (modelo == QLatin1String("Epson") || hasar) {
            auto nombre_hasar = [] {
                qint32 codigo = 0;
                // If the device does not answer, the failure is dropped and codigo stays 0, so the
                // name is looked up for "0" and the message still appears.
                Impresora_Fiscal::capturar([&] { codigo = Impresora_Fiscal::control_hasar().Modelo(); });
                return Impresora_Fiscal::IF_Modelo_Hasar(QString::number(codigo));
            };
            // The text closes the quote opened before the model and leaves its own open for
            // whatever follows. In the log this reads 'Hasar', modelo 'X' en el puerto, where X is
            // the name obtained above.
            const QString detalle = hasar ? QStringLiteral("', modelo '") + nombre_hasar() : QString();
            dialogos.mensaje(QStringLiteral("Los parámetros de configuración son correctos.") + kCrLf + kCrLf +
                                 QStringLiteral("Brisolvek se pudo comunicar con ") +
                                 Impresora_Fiscal::impresora_para_mensaje(modelo + detalle),
                             Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Conexión Exitosa."));
            // Read again once the message is closed, so the log line describes the settings of the
            // second test.
            const QString modelo2 = CF::leer(CF::kModelo);
            const QString puerto2 = CF::leer(CF::kPuerto);
            const QString velocidad2 = CF::leer(CF::kVelocidad);
            // This second test is the one whose result is logged; the clerk was told of the first.
            // The Hasar name is asked for again as well, so the whole line belongs to the same
            // moment.
            const bool segundo = Impresora_Fiscal::IF_Test();
            const QString detalle2 = hasar ? QStringLiteral("', modelo '") + nombre_hasar() : QString();
            log_a((hasar ? QStringLiteral("Conexión con la impresora con la impresora '") : QStringLiteral("Conexión con la impresora '")) +
                  modelo2 + detalle2 + QStringLiteral("' en el puerto '") + puerto2 + QStringLiteral("' con velocidad '") + velocidad2 +
                  QStringLiteral("' dio resultado = '") + CF::texto_booleano(segundo) +
                  QStringLiteral("'"));
        }
    } else if (const QString m = CF::leer(CF::kModelo); m != Impresora_Fiscal::kModeloFE && !Impresora_Fiscal::es_modelo_TM(m)) {
        // The electronic invoice has no printer: its diagnostics told the clerk what failed;
        // the test of an Epson TM model has said it in its own box, with the library's
        // description (a library that does not load included). Otherwise the advice names
        // the real cause: a simulated printer that is neither on nor off.
        const QString texto =
            Impresora_Fiscal::es_simulada(m)
                ? QStringLiteral("La impresora fiscal simulada no aceptó la configuración. Por favor compruebe que el puerto y la "
                                 "velocidad sean correctos.")
                : QStringLiteral("No se puede conectar con la impresora. Por favor compruebe que la impresora esta conectada y "
                                 "encendida y que el modelo, puerto y velocidad sean correctos.");
        dialogos.mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error de conexión con la Impresora."));
    }
    // No branch above returns early, so the busy state set at the start is cleared after success
    // and failure alike. A return added in between would have to clear it too.
    General_Functions::modo_ocupado(false);
}

#include "moc_frmconfimpresora.cpp"
