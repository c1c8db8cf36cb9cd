/*
 * Runs one dialog for five jobs: adding an expense or an invoice, editing either, and adding a
 * payment to a stored one. TIPO_FORM picks the job and RECUPERAR_ID the record; mostrar sets both
 * before Form_Load, which fills the lists, recovers the record and lets aplicar_modo arrange the
 * frames. The boxes hold the working data as text: field rules check them on leaving, and
 * Command_Agregar_Click checks the amounts again before guardar writes through Tab_Pagos.
 * Validation and saving ask which frames are shown and which controls are enabled, so both are
 * state and not just appearance.
 */
#include "accounts/frmpagos.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <functional>
#include <utility>

#include "accounts/controles.h"
#include "accounts/entrada_pagos.h"
#include "accounts/frmpagos_anteriores.h"
#include "accounts/tab_pagos_almacen.h"
#include "core/db_functions.h"
#include "core/filtro_caja_texto.h"
#include "core/numeros.h"
#include "core/regional.h"
#include "platform/comprobacion_salida.h"
#include "platform/dialogos.h"
#include "platform/pregunta_al_cerrar.h"

namespace {

using Controles::aviso;
using Controles::con_nombre;
using Controles::log;
using Numeros::Decimal;

// An inch has 1440 twips, and at 96 pixels to the inch that gives 15 twips for each pixel.
constexpr int kTwipsPorPixel = 15;
constexpr int kSeparacion = 105;  // twips between frames
const QString kTituloDatosIngresados = QStringLiteral("Error en los datos ingresados");
const QString kIncompletos = QStringLiteral("Datos incompletos");
const QString kCampoGasto = QStringLiteral("Total Gasto");
const QString kCampoPago = QStringLiteral("Total Pago");
constexpr int kDecimalesImporte = 2;

// Rounds to the nearest pixel by adding half a pixel before the integer division: 112 gives 119 /
// 15 = 7 and 113 gives 120 / 15 = 8. It is meant for sizes of zero or more, since the division
// cuts towards zero.
int px(int twips) { return (twips + kTwipsPorPixel / 2) / kTwipsPorPixel; }

// Shows `texto` in the list box, added as an entry when the list lacks it.
void mostrar_entrada(QComboBox* combo, const QString& texto) {
    // A stored record can carry a name that its catalogue no longer lists. Adding it keeps the
    // record's own value on screen, and so in what is saved, instead of swapping it for another
    // entry.
    int i = combo->findText(texto, Qt::MatchExactly);
    if (i < 0) {
        combo->addItem(texto);
        i = combo->count() - 1;
    }
    // A changed index raises currentIndexChanged, so calling this function on a connected list
    // also runs that list's selection rule.
    combo->setCurrentIndex(i);
}

// An amount box; empty counts as 0, anything that is not a number too (only boxes that
// passed their leave check are added).
Decimal importe(const QLineEdit* caja) { return Entrada_Pagos::importe_o_cero(caja->text()).value_or(Decimal()); }

// An accepted amount as money is read, with two decimals ("1000,5" shows "1000,50").
void como_dinero(QLineEdit* caja) {
    // An empty box stays empty and does not become "0,00": importes_guardables skips empty boxes,
    // so the difference between nothing typed and a typed zero matters later.
    if (caja->text().trimmed().isEmpty()) return;
    if (const auto valor = Entrada_Pagos::importe_o_cero(caja->text())) caja->setText(valor->texto_dinero());
}

QDateEdit* selector_fecha(QWidget* padre, const char* nombre) {
    auto* d = con_nombre<QDateEdit>(padre, nombre);
    d->setCalendarPopup(true);
    // The regional format is for display alone; the code reads the picker as a QDate, never as
    // text.
    d->setDisplayFormat(Regional::formatos().fecha_corta);
    return d;
}

// Everyone whose kind is not 'Cliente' counts as a provider, so other kinds are listed too. In SQL
// a NULL kind does not satisfy <>, and such a record is left out.
const QString kSqlProveedores =
    QStringLiteral("SELECT Nombre FROM Brisolvek_clientes WHERE tipo_record <> 'Cliente' ORDER by Nombre");
// Methods reserved for collecting are left out, because this window only pays.
const QString kSqlMedios = QStringLiteral("SELECT forma_de_pago FROM Brisolvek_FormasDePago WHERE tipo <> 'Solo Cobro' ORDER by forma_de_pago");
const QString kSqlDestinos = QStringLiteral("SELECT Destino_de_Pago FROM Brisolvek_DestinosDePago ORDER by Destino_de_Pago");

}  // namespace

// Builds the window without any data. The mode members are still unset here, so the real start is
// Form_Load, which mostrar calls once it has set them.
FrmPagos::FrmPagos(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmPagos"));
    setWindowTitle(QStringLiteral("Pagos"));
    crear_controles();
    PreguntaAlCerrar::instalar(this);
}

// Creates a label and files its pointer in Standard_label_ under its number, so that the modes and
// field rules can grey or rename it later. Each number may be used once, since a second label
// would replace the first pointer; crear_controles uses 0 to 21.
QLabel* FrmPagos::rotulo(int indice, const QString& texto, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QStringLiteral("Standard_label_%1").arg(indice));
    Standard_label_[indice] = l;
    return l;
}

// The height is fixed in twips, while the width is left to the layout, which gives all the frames
// the same one.
QGroupBox* FrmPagos::marco(const char* nombre, const QString& titulo, int alto_twips) {
    auto* m = con_nombre<QGroupBox>(this, nombre);
    m->setTitle(titulo);
    m->setFixedHeight(px(alto_twips));
    return m;
}

void FrmPagos::crear_controles() {
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(px(120), px(120), px(120), px(120));
    disposicion->setSpacing(px(kSeparacion));
    // Ties the window to the size its layout asks for: it follows the frames as they are shown or
    // hidden, and the user cannot stretch it.
    disposicion->setSizeConstraint(QLayout::SetFixedSize);

    // Expense.
    Frame_Datos_ = marco("Frame_Datos", QStringLiteral("Agregar Gasto"), 2775);
    {
        auto* g = new QGridLayout(Frame_Datos_);
        DTPicker_fecha_pago_ = selector_fecha(Frame_Datos_, "DTPicker_fecha_pago");
        Combo_destinosdepago_gasto_ = con_nombre<QComboBox>(Frame_Datos_, "Combo_destinosdepago_gasto");
        ComboBox_Proveedores_gasto_ = con_nombre<QComboBox>(Frame_Datos_, "ComboBox_Proveedores_gasto");
        Text_Total_Gasto_ = con_nombre<QLineEdit>(Frame_Datos_, "Text_Total_Gasto");
        Combo_pagada_pago_ = con_nombre<QComboBox>(Frame_Datos_, "Combo_pagada_pago");
        Combo_mediosdePago_Gasto_ = con_nombre<QComboBox>(Frame_Datos_, "Combo_mediosdePago_Gasto");
        g->addWidget(rotulo(7, QStringLiteral("Fecha Gasto"), Frame_Datos_), 0, 0);
        g->addWidget(DTPicker_fecha_pago_, 0, 1);
        g->addWidget(rotulo(9, QStringLiteral("Destino del Gasto"), Frame_Datos_), 0, 2);
        g->addWidget(Combo_destinosdepago_gasto_, 0, 3);
        g->addWidget(rotulo(0, QStringLiteral("Proveedor"), Frame_Datos_), 1, 0);
        g->addWidget(ComboBox_Proveedores_gasto_, 1, 1, 1, 3);
        g->addWidget(rotulo(13, QStringLiteral("Total Gasto"), Frame_Datos_), 2, 0);
        g->addWidget(Text_Total_Gasto_, 2, 1);
        g->addWidget(rotulo(16, QStringLiteral("Pagado?"), Frame_Datos_), 3, 0);
        g->addWidget(Combo_pagada_pago_, 3, 1);
        g->addWidget(rotulo(8, QStringLiteral("Medio de Pago"), Frame_Datos_), 3, 2);
        g->addWidget(Combo_mediosdePago_Gasto_, 3, 3);
    }
    // Invoice.
    Frame_datos_factura_ = marco("Frame_datos_factura", QStringLiteral("Datos de la Factura"), 2775);
    {
        auto* g = new QGridLayout(Frame_datos_factura_);
        QWidget* f = Frame_datos_factura_;
        DTPicker_fecha_factura_ = selector_fecha(f, "DTPicker_fecha_factura");
        Combo_destinosdepago_factura_ = con_nombre<QComboBox>(f, "Combo_destinosdepago_factura");
        ComboBox_Proveedores_factura_ = con_nombre<QComboBox>(f, "ComboBox_Proveedores_factura");
        Combo_letra_factura_factura_ = con_nombre<QComboBox>(f, "Combo_letra_factura_factura");
        Text_factura_sucursal_factura_ = con_nombre<QLineEdit>(f, "Text_factura_sucursal_factura");
        Text_numero_factura_Factura_ = con_nombre<QLineEdit>(f, "Text_numero_factura_Factura");
        Combo_pagada_factura_ = con_nombre<QComboBox>(f, "Combo_pagada_factura");
        Combo_mediosdePago_factura_ = con_nombre<QComboBox>(f, "Combo_mediosdePago_factura");
        DTPicker_factura_prox_vto_ = selector_fecha(f, "DTPicker_factura_prox_vto");
        g->addWidget(rotulo(12, QStringLiteral("Fecha Factura"), f), 0, 0);
        g->addWidget(DTPicker_fecha_factura_, 0, 1);
        g->addWidget(rotulo(21, QStringLiteral("Destino de la Compra"), f), 0, 2);
        g->addWidget(Combo_destinosdepago_factura_, 0, 3);
        g->addWidget(rotulo(14, QStringLiteral("Proveedor"), f), 1, 0);
        g->addWidget(ComboBox_Proveedores_factura_, 1, 1, 1, 3);
        g->addWidget(rotulo(15, QStringLiteral("Número de Factura"), f), 2, 0);
        // Letter, point of sale and number share one cell because together they identify the
        // invoice; the duplicate message writes them the same way, as in A-00012-00000345.
        auto* numero = new QHBoxLayout;
        numero->addWidget(Combo_letra_factura_factura_);
        numero->addWidget(Text_factura_sucursal_factura_);
        numero->addWidget(Text_numero_factura_Factura_, 1);
        g->addLayout(numero, 2, 1, 1, 3);
        g->addWidget(rotulo(10, QStringLiteral("Pagada?"), f), 3, 0);
        g->addWidget(Combo_pagada_factura_, 3, 1);
        g->addWidget(rotulo(19, QStringLiteral("Medio de Pago"), f), 3, 2);
        // The method box and the due-date picker share one place.
        auto* lugar = new QHBoxLayout;
        // No margins, so the shared place lines up with the other cells.
        // Combo_pagada_factura_Click shows one of the two controls at a time.
        lugar->setContentsMargins(0, 0, 0, 0);
        lugar->addWidget(Combo_mediosdePago_factura_, 1);
        lugar->addWidget(DTPicker_factura_prox_vto_, 1);
        g->addLayout(lugar, 3, 3);
    }
    // Invoice amounts.
    Frame_datos_Economicos_ = marco("Frame_datos_Economicos", QStringLiteral("Datos Económicos Factura"), 2295);
    {
        auto* g = new QGridLayout(Frame_datos_Economicos_);
        QWidget* f = Frame_datos_Economicos_;
        Text_neto_ = con_nombre<QLineEdit>(f, "Text_neto");
        Text_descuentos_ = con_nombre<QLineEdit>(f, "Text_descuentos");
        Text_IVA_ = con_nombre<QLineEdit>(f, "Text_IVA");
        Text_OtrosImpuestos_ = con_nombre<QLineEdit>(f, "Text_OtrosImpuestos");
        Text_total_ = con_nombre<QLineEdit>(f, "Text_total");
        Text_total_->setReadOnly(true);  // worked out from the four amounts
        // Without focus the total drops out of the Tab order, and the keyboard goes from the
        // amounts straight to the next box that can be filled.
        Text_total_->setFocusPolicy(Qt::NoFocus);
        g->addWidget(rotulo(2, QStringLiteral("Importe Neto"), f), 0, 0);
        g->addWidget(Text_neto_, 0, 1);
        g->addWidget(rotulo(6, QStringLiteral("Descuentos (en $)"), f), 0, 2);
        g->addWidget(Text_descuentos_, 0, 3);
        g->addWidget(rotulo(3, QStringLiteral("IVA (en $)"), f), 1, 0);
        g->addWidget(Text_IVA_, 1, 1);
        g->addWidget(rotulo(4, QStringLiteral("Otros Impuestos (en $)"), f), 1, 2);
        g->addWidget(Text_OtrosImpuestos_, 1, 3);
        g->addWidget(rotulo(5, QStringLiteral("Total"), f), 2, 2);
        g->addWidget(Text_total_, 2, 3);
    }
    // Earlier payments.
    Frame_pagos_parciales_ = marco("Frame_pagos_parciales", QStringLiteral("Pagos Parciales Anteriores"), 855);
    {
        auto* g = new QHBoxLayout(Frame_pagos_parciales_);
        QWidget* f = Frame_pagos_parciales_;
        Text_pagos_anteriores_ = con_nombre<QLineEdit>(f, "Text_pagos_anteriores");
        // Written by recuperar_pagos_anteriores and read back as a number by the payment rules, so
        // the user must not be able to change it.
        Text_pagos_anteriores_->setReadOnly(true);
        Text_pagos_anteriores_->setFocusPolicy(Qt::NoFocus);
        Pagos_Acciones_ = con_nombre<QPushButton>(f, "Pagos_Acciones");
        Pagos_Acciones_->setText(QStringLiteral("Historial"));
        Pagos_Acciones_->setToolTip(QStringLiteral("Historial de Pagos"));
        Pagos_Acciones_->setAutoDefault(false);
        g->addWidget(rotulo(11, QStringLiteral("Pagos Antariores"), f));
        g->addWidget(Text_pagos_anteriores_, 1);
        g->addWidget(Pagos_Acciones_);
    }
    // Payment.
    Frame_Pagos_ = marco("Frame_Pagos", QStringLiteral("Pago"), 1935);
    {
        auto* g = new QGridLayout(Frame_Pagos_);
        QWidget* f = Frame_Pagos_;
        DTPicker_Pago_ = selector_fecha(f, "DTPicker_Pago");
        Combo_mediosdePago_Pago_ = con_nombre<QComboBox>(f, "Combo_mediosdePago_Pago");
        Text_total_pago_ = con_nombre<QLineEdit>(f, "Text_total_pago");
        DTPicker_proximo_vencimiento_ = selector_fecha(f, "DTPicker_proximo_vencimiento");
        g->addWidget(rotulo(1, QStringLiteral("Fecha Pago"), f), 0, 0);
        g->addWidget(DTPicker_Pago_, 0, 1);
        g->addWidget(rotulo(17, QStringLiteral("Medio de Pago"), f), 0, 2);
        g->addWidget(Combo_mediosdePago_Pago_, 0, 3);
        g->addWidget(rotulo(18, QStringLiteral("Total"), f), 1, 0);
        g->addWidget(Text_total_pago_, 1, 1);
        g->addWidget(rotulo(20, QStringLiteral("Próximo Vencimiento"), f), 1, 2);
        g->addWidget(DTPicker_proximo_vencimiento_, 1, 3);
    }
    Frame_Notas_ = marco("Frame_Notas", QStringLiteral("Notas"), 1095);
    {
        auto* g = new QVBoxLayout(Frame_Notas_);
        Text_Notas_ = con_nombre<QPlainTextEdit>(Frame_Notas_, "Text_Notas");
        // Otherwise Tab would put a tab character in the notes and the keyboard could not move
        // past them.
        Text_Notas_->setTabChangesFocus(true);
        g->addWidget(Text_Notas_);
    }
    // The order of this list is the order of the frames from top to bottom.
    for (QGroupBox* m : {Frame_Datos_, Frame_datos_factura_, Frame_datos_Economicos_, Frame_pagos_parciales_, Frame_Pagos_, Frame_Notas_}) {
        m->setMinimumWidth(px(6015));  // wider when the font needs it
        disposicion->addWidget(m);
    }
    auto* botones = new QHBoxLayout;
    Command_cancelar_ = con_nombre<QPushButton>(this, "Command_cancelar");
    Command_cancelar_->setText(QStringLiteral("Volver"));
    Command_cancelar_->setFixedSize(px(2895), px(735));
    Command_cancelar_->setAutoDefault(false);
    Command_Agregar_ = con_nombre<QPushButton>(this, "Command_Agregar");
    Command_Agregar_->setFixedSize(px(2895), px(735));
    // An auto-default button takes over Enter when it has the focus. It is off on the buttons made
    // here, and the next line names the save as the one default.
    Command_Agregar_->setAutoDefault(false);
    Command_Agregar_->setDefault(true);  // Enter saves
    botones->addWidget(Command_cancelar_);
    botones->addStretch(1);
    botones->addWidget(Command_Agregar_);
    disposicion->addLayout(botones);

    // Key filter of the amount boxes: the ledger keeps pesos and cents.
    for (QLineEdit* caja : {Text_neto_, Text_IVA_, Text_OtrosImpuestos_, Text_descuentos_, Text_Total_Gasto_, Text_total_pago_})
        General_Functions::instalar_filtro_numerico(caja, QStringLiteral("real"), kDecimalesImporte, General_Functions::Menos::SeDescarta);
    // The four invoice amounts share one rule. The lambda captures the box pointer by value, and
    // the rule works out from it which field it is judging.
    for (QLineEdit* caja : {Text_neto_, Text_IVA_, Text_OtrosImpuestos_, Text_descuentos_})
        ComprobacionSalida::instalar(caja, [this, caja] { return importe_factura_Validate(caja); });
    ComprobacionSalida::instalar(Text_Total_Gasto_, [this] { return Text_Total_Gasto_Validate(); });
    ComprobacionSalida::instalar(Text_total_pago_, [this] { return Text_total_pago_Validate(); });
    for (QLineEdit* caja : {Text_factura_sucursal_factura_, Text_numero_factura_Factura_}) {
        General_Functions::instalar_filtro_numerico(caja, QStringLiteral("integer"));
        ComprobacionSalida::instalar(caja, [this, caja] { return numero_factura_Validate(caja); });
    }
    ComprobacionSalida::instalar(Combo_letra_factura_factura_, [this] { return Combo_letra_factura_factura_Validate(); });
    ComprobacionSalida::instalar(ComboBox_Proveedores_factura_, [this] { return ComboBox_Proveedores_factura_Validate(); });
    // The button that leaves the window is exempt from the leave checks, so a refused field does
    // not hold the user in the dialog.
    ComprobacionSalida::sin_comprobacion(Command_cancelar_);

    // currentIndexChanged also fires when code changes the choice, so loading and recovering a
    // record set these three rules going as well. Each rule reads its list afresh and ignores the
    // index in the signal.
    connect(Combo_destinosdepago_gasto_, &QComboBox::currentIndexChanged, this, [this] { Combo_destinosdepago_gasto_Click(); });
    connect(Combo_pagada_pago_, &QComboBox::currentIndexChanged, this, [this] { Combo_pagada_pago_Click(); });
    connect(Combo_pagada_factura_, &QComboBox::currentIndexChanged, this, [this] { Combo_pagada_factura_Click(); });
    connect(DTPicker_factura_prox_vto_, &QDateEdit::dateChanged, this, [this] {
        // Form_Load sets this picker too, and cargando_ keeps that from counting. Without the
        // test, opening an invoice would look like a newly picked due date, and an edit would
        // replace the stored one.
        if (!cargando_) vencimientoElegido_ = true;
    });
    connect(Pagos_Acciones_, &QPushButton::clicked, this, [this] { Pagos_Acciones_Click(); });
    connect(Command_cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command_Agregar_, &QPushButton::clicked, this, [this] { Command_Agregar_Click(); });
}

// The four members must be set before Form_Load, which reads them all. An id of 0 means there is
// no stored record to recover. The result is true when the save reached accept, and false when the
// window was left with its other button.
bool FrmPagos::mostrar(const QString& tipo_form, qint32 recuperar_id, const QString& default_destino, const QString& default_proveedor) {
    FrmPagos dialogo;
    dialogo.TIPO_FORM = tipo_form;
    dialogo.RECUPERAR_ID = recuperar_id;
    dialogo.DEFAULT_DESTINO = default_destino;
    dialogo.DEFAULT_PROVEEDOR = default_proveedor;
    dialogo.Form_Load();
    return dialogo.exec() == QDialog::Accepted;
}

// The order is needed: first lists, dates and defaults, then the stored record, then the mode. The
// record is shown by looking its values up in the lists, and aplicar_modo disables and blanks
// controls that the recovery or a selection rule may just have enabled or filled.
void FrmPagos::Form_Load() {
    cargando_ = true;
    log(QStringLiteral("Inicializando el formulario de Pagos"), "I");
    Text_pagos_anteriores_->setText(Decimal().texto_dinero());
    Text_numero_factura_Factura_->clear();
    Text_Notas_->clear();

    log(QStringLiteral("Cargo los dropdown de la seccion 'Agregar'"), "I");
    // An error stops the filling at the list where it happened, so the later ones in this block
    // stay empty. After the message the load goes on and the window still opens.
    try {
        // Each filled list raises its choice once, so the selection rules start from it.
        DB_Functions::llenar_combo(kSqlProveedores, ComboBox_Proveedores_gasto_, QString(), DB_Functions::kSelectorClientes);
        DB_Functions::llenar_combo(kSqlProveedores, ComboBox_Proveedores_factura_, QString(), DB_Functions::kSelectorClientes);
        DB_Functions::llenar_combo(kSqlMedios, Combo_mediosdePago_Gasto_, QString(), DB_Functions::kSelectorClientes);
        DB_Functions::llenar_combo(kSqlMedios, Combo_mediosdePago_Pago_, QString(), DB_Functions::kSelectorClientes);
        DB_Functions::llenar_combo(kSqlMedios, Combo_mediosdePago_factura_, QString(), DB_Functions::kSelectorClientes);
        DB_Functions::llenar_combo(kSqlDestinos, Combo_destinosdepago_gasto_, QString(), DB_Functions::kSelectorClientes);
        DB_Functions::llenar_combo(kSqlDestinos, Combo_destinosdepago_factura_, QString(), DB_Functions::kSelectorClientes);
    } catch (const ErrorBrisolvek& error) {
        DB_Functions::informar_error_ejecutar(error);
    }
    // These lists come from literal texts and run no query, so they are filled even when the block
    // above failed.
    for (QComboBox* pagada : {Combo_pagada_pago_, Combo_pagada_factura_})
        DB_Functions::llenar_combo(QString(), pagada, QStringLiteral("No,Si"), DB_Functions::kSelectorClientes);
    DB_Functions::llenar_combo(QString(), Combo_letra_factura_factura_, QStringLiteral("A,B,C,X"), DB_Functions::kSelectorClientes);

    const QDate hoy = QDate::currentDate();
    for (QDateEdit* d : {DTPicker_fecha_pago_, DTPicker_fecha_factura_, DTPicker_Pago_, DTPicker_proximo_vencimiento_, DTPicker_factura_prox_vto_})
        d->setDate(hoy);
    // No new due date can be picked in the past. A stored one may well have passed, and a picker
    // would push it up to today, so the recover methods keep it in vencimientoGuardado_ instead.
    DTPicker_proximo_vencimiento_->setMinimumDate(hoy);
    DTPicker_factura_prox_vto_->setMinimumDate(hoy);
    // A next due date makes sense only after a partial payment. Text_total_pago_Validate opens the
    // picker then, and guardar takes today's date while it is disabled.
    Standard_label_[20]->setEnabled(false);
    DTPicker_proximo_vencimiento_->setEnabled(false);
    // On a list that cannot be typed in, setCurrentText does nothing when the text is missing. A
    // catalogue without "Efectivo" therefore keeps its own choice, where mostrar_entrada would
    // have added the entry.
    for (QComboBox* medio : {Combo_mediosdePago_Gasto_, Combo_mediosdePago_Pago_, Combo_mediosdePago_factura_})
        medio->setCurrentText(QStringLiteral("Efectivo"));
    // A single space stands for no provider chosen. The save and the provider's leave check
    // compare with exactly this text, so it has to stay the same in all these places.
    mostrar_entrada(ComboBox_Proveedores_gasto_, QStringLiteral(" "));
    mostrar_entrada(ComboBox_Proveedores_factura_, QStringLiteral(" "));

    log(QStringLiteral("Controllo si hay que poner un destino por default"), "I");
    if (!DEFAULT_DESTINO.isEmpty()) {
        log(QStringLiteral("Se selecciona por defecto el destino= '") + DEFAULT_DESTINO + QStringLiteral("'."), "A");
        // The default destination goes to the invoice's list only; the expense's list keeps its
        // own first choice.
        mostrar_entrada(Combo_destinosdepago_factura_, DEFAULT_DESTINO);
    } else {
        log(QStringLiteral("No selecciona un destino por defecto."), "A");
    }
    log(QStringLiteral("Controllo si hay que poner un proveedor por default"), "I");
    if (!DEFAULT_PROVEEDOR.isEmpty()) {
        log(QStringLiteral("Se selecciona por defecto el proveedor= '") + DEFAULT_PROVEEDOR + QStringLiteral("'."), "A");
        mostrar_entrada(ComboBox_Proveedores_gasto_, DEFAULT_PROVEEDOR);
        // A provider given by the caller is not for the user to change, so both lists are locked.
        // aplicar_modo opens the invoice's list again when a new invoice is added.
        ComboBox_Proveedores_gasto_->setEnabled(false);
        ComboBox_Proveedores_factura_->setEnabled(false);
        mostrar_entrada(ComboBox_Proveedores_factura_, DEFAULT_PROVEEDOR);
    } else {
        log(QStringLiteral("No selecciona un proveedor por defecto."), "A");
    }

    log(QStringLiteral("Controlo si hay que recuperar los datos de un GASTO o una FACTURA"), "I");
    const QString id = QString::number(RECUPERAR_ID);
    if (RECUPERAR_ID != 0) {
        log(QStringLiteral("Se intentan recuperar datos asociados al GASTO/FACTURA con ID pago= '") + id + QStringLiteral("'."), "A");
        // The stored kind picks the reader, not TIPO_FORM, because AGREGAR_PAGO serves expenses
        // and invoices alike. Any kind other than GASTO is read as an invoice.
        if (Entrada_Pagos::recuperar_tipo_pago(RECUPERAR_ID) == QLatin1String("GASTO")) {
            log(QStringLiteral("El ID pago= '") + id + QStringLiteral("' es una GASTO."), "A");
            recuperar_gasto();
        } else {
            log(QStringLiteral("El ID pago= '") + id + QStringLiteral("' es un FACTURA."), "A");
            recuperar_factura();
        }
    } else {
        log(QStringLiteral("No se recuperaron datos asociados a un GASTO/FACTURA ya que no se paso un ID pago"), "A");
    }

    log(QStringLiteral("el formulario se carga con el siguente tipo '") + TIPO_FORM + QStringLiteral("'."), "I");
    aplicar_modo();
    log(QStringLiteral("Inicializando el formulario de Pagos"), "I");
    // From here on a change in the invoice's due-date picker counts as the user's own.
    cargando_ = false;
}

// Turns TIPO_FORM into titles, button texts, locked controls and visible frames. The flags given
// to acomodar_frames stand for expense, invoice, invoice amounts, earlier payments and payment, in
// that order. It has to run after the record is recovered, since setting the lists fires rules
// that would enable again what is locked here.
void FrmPagos::aplicar_modo() {
    const auto botones = [this](const QString& ventana, const QString& agregar, const QString& cancelar) {
        setWindowTitle(ventana);
        Command_Agregar_->setText(agregar);
        Command_cancelar_->setText(cancelar);
    };
    // Labels are named by their number in Standard_label_ and greyed together with the controls
    // they describe.
    const auto deshabilitar = [this](std::initializer_list<int> rotulos, std::initializer_list<QWidget*> controles) {
        for (int i : rotulos) Standard_label_[i]->setEnabled(false);
        for (QWidget* c : controles) c->setEnabled(false);
    };
    if (TIPO_FORM == QLatin1String("AGREGAR_GASTO")) {
        botones(QStringLiteral("Agregar Gasto"), QStringLiteral("Agregar Gasto"), QStringLiteral("Cancelar"));
        Frame_Datos_->setTitle(QStringLiteral("Agregar Gasto"));
        acomodar_frames(true, false, false, false, false);
    } else if (TIPO_FORM == QLatin1String("AGREGAR_FACTURA")) {
        botones(QStringLiteral("Agregar Factura"), QStringLiteral("Agregar Factura"), QStringLiteral("Cancelar"));
        ComboBox_Proveedores_factura_->setEnabled(true);
        acomodar_frames(false, true, true, false, false);
    } else if (TIPO_FORM == QLatin1String("AGREGAR_PAGO")) {
        botones(QStringLiteral("Agregar Pago"), QStringLiteral("Agregar Pago"), QStringLiteral("Cancelar"));
        // A payment belongs to either an expense or an invoice. The stored kind decides which of
        // them is shown, locked, above the payment frame.
        if (Entrada_Pagos::recuperar_tipo_pago(RECUPERAR_ID) == QLatin1String("GASTO")) {
            Frame_Datos_->setTitle(QStringLiteral("Datos del Gasto"));
            Frame_Datos_->setEnabled(false);
            // Locking has an effect on the save as well: the provider test and importes_guardables
            // pass over disabled controls, so only the new payment is judged and not the record it
            // belongs to.
            deshabilitar({7, 8, 9, 0, 13, 16}, {DTPicker_fecha_pago_, Combo_destinosdepago_gasto_, ComboBox_Proveedores_gasto_,
                                                Text_Total_Gasto_, Combo_pagada_pago_, Combo_mediosdePago_Gasto_});
            acomodar_frames(true, false, false, true, true);
        } else {
            deshabilitar({12, 14, 15, 10, 19, 21, 2, 3, 4, 5, 6},
                         {DTPicker_fecha_factura_, ComboBox_Proveedores_factura_, Combo_letra_factura_factura_,
                          Text_factura_sucursal_factura_, Text_numero_factura_Factura_, Combo_pagada_factura_, Combo_mediosdePago_factura_,
                          Combo_destinosdepago_factura_, Text_neto_, Text_descuentos_, Text_IVA_, Text_OtrosImpuestos_, Text_total_});
            acomodar_frames(false, true, true, true, true);
        }
    } else if (TIPO_FORM == QLatin1String("MODIFICAR_GASTO")) {
        botones(QStringLiteral("Editar Gasto"), QStringLiteral("Modificar Datos"), QStringLiteral("Volver"));
        Frame_Datos_->setTitle(QStringLiteral("Datos del Gasto"));
        Text_Total_Gasto_->setEnabled(true);
        // Whether an expense is paid follows from its payments, which this mode does not touch, so
        // both lists are locked and blanked. Blanking the first one fires Combo_pagada_pago_Click,
        // which leaves the method list disabled because a space is not "Si".
        for (QComboBox* c : {Combo_pagada_pago_, Combo_mediosdePago_Gasto_}) {
            c->setEnabled(false);
            mostrar_entrada(c, QStringLiteral(" "));
        }
        acomodar_frames(true, false, false, true, false);
    } else if (TIPO_FORM == QLatin1String("MODIFICAR_FACTURA")) {
        botones(QStringLiteral("Editar Factura"), QStringLiteral("Modificar Datos"), QStringLiteral("Volver"));
        // The frame's title carries the id, so the user can see which stored invoice is being
        // changed.
        Frame_datos_Economicos_->setTitle(QStringLiteral("Datos Económicos de la factura ID='") + QString::number(RECUPERAR_ID) +
                                          QStringLiteral("'"));
        acomodar_frames(false, true, true, true, false);
    } else {
        log(QStringLiteral("el formulario se llamo con un valor del campo TIPO FORM =  '") + TIPO_FORM +
                QStringLiteral("' y este valor no es admitido."),
            "E");
    }
}

void FrmPagos::acomodar_frames(bool datos, bool factura, bool economicos, bool parciales, bool pagos) {
    // The frames stand in a vertical layout in this order, 105 twips apart: a hidden one
    // takes no room, and the window shrinks to what is shown.
    Frame_Datos_->setVisible(datos);
    Frame_datos_factura_->setVisible(factura);
    Frame_datos_Economicos_->setVisible(economicos);
    Frame_pagos_parciales_->setVisible(parciales);
    Frame_Pagos_->setVisible(pagos);
    Frame_Notas_->setVisible(true);
    // The layout has to take in the hidden frames first; adjustSize then works from the new size
    // and not from the one before the change.
    layout()->activate();
    adjustSize();
}

// Fills the expense frame from the stored record. The total and the earlier payments have to be in
// their boxes before proponer_pago, which works out the debt from those boxes.
void FrmPagos::recuperar_gasto() {
    const QString id = QString::number(RECUPERAR_ID);
    log(QStringLiteral("busco el gasto  con ID =  '") + id + QStringLiteral("'."), "I");
    const std::optional<Entrada_Pagos::Entrada> e = Entrada_Pagos::leer(RECUPERAR_ID);
    // With no record, or one without a valid date, the frame keeps what Form_Load put there.
    if (!e || !e->fecha.isValid()) return;
    DTPicker_fecha_pago_->setDate(e->fecha);
    mostrar_entrada(ComboBox_Proveedores_gasto_, e->proveedor);
    mostrar_entrada(Combo_mediosdePago_Gasto_, e->medio_de_pago);
    // Comes after the provider on purpose of the rule it fires: when the choice changes to a
    // destination that needs no provider, Combo_destinosdepago_gasto_Click blanks and locks the
    // provider list, and that has the last word.
    mostrar_entrada(Combo_destinosdepago_gasto_, e->destino_de_pago);
    Text_Total_Gasto_->setText(e->total.texto_dinero());
    Text_Notas_->setPlainText(e->notas);
    // The expense frame has no picker for this date, so it is kept aside and handed back unchanged
    // when the expense is edited.
    vencimientoGuardado_ = e->proximo_vencimiento;
    recuperar_pagos_anteriores();
    proponer_pago();
    // The paid state is worked out from the total and the sum of the payments, not read as a field
    // of the record.
    const QString estado = Entrada_Pagos::estado_pagado(e->total, importe(Text_pagos_anteriores_));
    mostrar_entrada(Combo_pagada_pago_, estado);
    log(QStringLiteral("se cargaron los datos  del pago con ID =  '") + id + QStringLiteral("'."), "I");
}

void FrmPagos::recuperar_factura() {
    const QString id = QString::number(RECUPERAR_ID);
    log(QStringLiteral("busco la factura con ID =  '") + id + QStringLiteral("'."), "I");
    const std::optional<Entrada_Pagos::Entrada> e = Entrada_Pagos::leer(RECUPERAR_ID);
    if (!e || !e->fecha.isValid()) return;
    DTPicker_fecha_factura_->setDate(e->fecha);
    mostrar_entrada(ComboBox_Proveedores_factura_, e->proveedor);
    mostrar_entrada(Combo_mediosdePago_factura_, e->medio_de_pago);
    mostrar_entrada(Combo_destinosdepago_factura_, e->destino_de_pago);
    // The total is shown as stored. The amounts below are set by code, which runs no leave check,
    // so calcular_total_factura replaces this figure only after a later check of an amount or of
    // the letter.
    Text_total_->setText(e->total.texto_dinero());
    Text_Notas_->setPlainText(e->notas);
    Combo_letra_factura_factura_->setCurrentText(e->letra);
    Text_factura_sucursal_factura_->setText(e->sucursal);
    Text_numero_factura_Factura_->setText(e->numero);
    Text_neto_->setText(e->neto.texto_dinero());
    Text_descuentos_->setText(e->descuentos.texto_dinero());
    Text_IVA_->setText(e->iva.texto_dinero());
    Text_OtrosImpuestos_->setText(e->otros_impuestos.texto_dinero());
    vencimientoGuardado_ = e->proximo_vencimiento;
    recuperar_pagos_anteriores();
    proponer_pago();
    // This fires Combo_pagada_factura_Click: "Si" shows the method box, and any other state shows
    // the due-date picker in its place.
    mostrar_entrada(Combo_pagada_factura_, Entrada_Pagos::estado_pagado(e->total, importe(Text_pagos_anteriores_)));
    log(QStringLiteral("se cargaron los datos  del pago con ID =  '") + id + QStringLiteral("'."), "I");
}

// Reads the sum of the record's payments into its box. proponer_pago and the expense and payment
// rules take the sum from that box and not from the database, so this has to run first whenever a
// payment may have changed.
void FrmPagos::recuperar_pagos_anteriores() {
    const QString id = QString::number(RECUPERAR_ID);
    log(QStringLiteral("se recuperan los pagos anteriores del pago con ID = '") + id + QStringLiteral("'."), "I");
    const QString suma = Entrada_Pagos::pagos_anteriores(RECUPERAR_ID).texto_dinero();
    log(QStringLiteral("se encontraron pagos anteriores por un total de = '") + suma + QStringLiteral("'."), "I");
    Text_pagos_anteriores_->setText(suma);
    log(QStringLiteral("se recuperaron los pagos anteriores del pago con ID = '") + id + QStringLiteral("'."), "I");
}

void FrmPagos::proponer_pago() {
    // Only one of the two totals is filled: the invoice's or the expense's.
    try {
        // The debt is proposed as the payment: an expense of 1000,00 with 300,00 already paid
        // gives 0 + 1000,00 - 300,00 = 700,00, the empty invoice total counting as 0.
        Text_total_pago_->setText((importe(Text_total_) + importe(Text_Total_Gasto_) - importe(Text_pagos_anteriores_)).texto_dinero());
    } catch (const ErrorBrisolvek&) {
        // When the sum cannot be worked out, the box is emptied so that no earlier proposal stays
        // in it.
        Text_total_pago_->clear();
    }
}

void FrmPagos::Pagos_Acciones_Click() {
    // A record that is not stored yet has no history to show; the click is just logged.
    if (RECUPERAR_ID == 0) {
        log(QStringLiteral("Se intento ver el historial de pagos sin un ID FACTURA o ID."), "I");
        return;
    }
    // On false nothing is read again. On true the sum may have changed, so it is refreshed and a
    // new debt proposed, which replaces any payment amount typed meanwhile.
    if (!FrmPagos_anteriores::mostrar(RECUPERAR_ID)) return;
    recuperar_pagos_anteriores();
    proponer_pago();
}

// ---- Field rules ----

void FrmPagos::calcular_total_factura() {
    try {
        // Net plus VAT plus other taxes minus discounts: 1000,00 + 210,00 + 50,00 - 60,00 =
        // 1200,00. Discounts are typed as positive amounts, since the key filter drops the minus
        // sign.
        Text_total_->setText((importe(Text_neto_) + importe(Text_IVA_) + importe(Text_OtrosImpuestos_) - importe(Text_descuentos_)).texto_dinero());
    } catch (const ErrorBrisolvek&) {
        Text_total_->clear();
    }
}

// One rule for the four invoice amounts. The text must pass on its own, then the total it leads to
// must fit; only after both is the box rewritten as money and the total refreshed. A refusal
// leaves the box and the total as they were.
bool FrmPagos::importe_factura_Validate(QLineEdit* caja) {
    // The field name for the messages is found from the pointer. Whatever is not one of the three
    // compared boxes is called discounts, so a further amount box needs its own branch here.
    const QString campo = caja == Text_neto_  ? QStringLiteral("Importe Neto")
                          : caja == Text_IVA_ ? QStringLiteral("IVA")
                          : caja == Text_OtrosImpuestos_ ? QStringLiteral("Otros Impuestos")
                                                         : QStringLiteral("Otros Descuentos");
    if (const auto rechazo = Entrada_Pagos::rechazo_importe(caja->text(), campo)) {
        aviso(*rechazo, kTituloDatosIngresados);
        return false;
    }
    // The invoice's total is a sum of its boxes: one that makes it a figure no price carries is
    // refused in the box that makes it so.
    try {
        // The box already holds the new text, so this sum judges the new amount together with the
        // other three before Text_total_ shows it.
        const Decimal total = importe(Text_neto_) + importe(Text_IVA_) + importe(Text_OtrosImpuestos_) - importe(Text_descuentos_);
        if (!Numeros::cabe_en_un_precio(Numeros::Importe(total))) {
            aviso(QStringLiteral("El total de la factura con este importe (") + total.texto_dinero() + QStringLiteral(") ") +
                      Numeros::texto_demasiadas_cifras() + QStringLiteral(". Revise el campo '") + campo + QStringLiteral("'."),
                  kTituloDatosIngresados);
            return false;
        }
    } catch (const ErrorBrisolvek&) {
        // Here the sum itself failed, so there is no figure to quote and the message goes without
        // one.
        aviso(QStringLiteral("El total de la factura con este importe ") + Numeros::texto_demasiadas_cifras() +
                  QStringLiteral(". Revise el campo '") + campo + QStringLiteral("'."),
              kTituloDatosIngresados);
        return false;
    }
    como_dinero(caja);
    calcular_total_factura();
    return true;
}

bool FrmPagos::Text_Total_Gasto_Validate() {
    if (const auto rechazo = Entrada_Pagos::rechazo_importe(Text_Total_Gasto_->text(), kCampoGasto)) {
        aviso(*rechazo, kTituloDatosIngresados);
        return false;
    }
    const std::optional<Decimal> total = Decimal::leer(Text_Total_Gasto_->text());
    // An edited expense may not fall below what has been paid: with 300,00 paid, 250,00 is refused
    // and 300,00 passes. A new expense has no payments and skips this test.
    if (TIPO_FORM == QLatin1String("MODIFICAR_GASTO") && *total < importe(Text_pagos_anteriores_)) {
        aviso(QStringLiteral("El valor del campo '") + kCampoGasto +
                  QStringLiteral("' es inferior a los pagos ya realizados. Si desea modificar el total del gasto a este valor, primero "
                                 "elimine los pagos existentes."),
              kTituloDatosIngresados);
        return false;
    }
    como_dinero(Text_Total_Gasto_);
    return true;
}

// Judges the payment without changing any control, which lets the leave check and the save share
// it. On true, pago holds the amount typed and adeudado what is still owed; after false the two
// must not be used.
bool FrmPagos::pago_admitido(Decimal& pago, Decimal& adeudado) {
    if (const auto rechazo = Entrada_Pagos::rechazo_importe(Text_total_pago_->text(), kCampoPago)) {
        aviso(*rechazo, kTituloDatosIngresados);
        return false;
    }
    pago = *Decimal::leer(Text_total_pago_->text());
    try {
        adeudado = importe(Text_total_) + importe(Text_Total_Gasto_) - importe(Text_pagos_anteriores_);
    } catch (const ErrorBrisolvek&) {
        return false;
    }
    // Paying the exact debt is allowed: with 700,00 owed, 700,00 passes and 700,01 is refused.
    if (pago > adeudado) {
        aviso(QStringLiteral("El total del pago supera al importe adeudado ($ ") + adeudado.texto_dinero() +
                  QStringLiteral("), por favor intente nuevamente."),
              kTituloDatosIngresados);
        return false;
    }
    return true;
}

bool FrmPagos::Text_total_pago_Validate() {
    Decimal pago, adeudado;
    if (!pago_admitido(pago, adeudado)) return false;
    como_dinero(Text_total_pago_);
    // A payment below the debt leaves a rest, so the next due date opens; one that settles it
    // closes the picker again. guardar looks at that enabled state to decide whether the picked
    // date counts.
    const bool parcial = pago < adeudado;
    Standard_label_[20]->setEnabled(parcial);
    DTPicker_proximo_vencimiento_->setEnabled(parcial);
    // Each successful check sets the date back to today. That would undo the user's choice during
    // a save, so importes_guardables calls pago_admitido and not this method.
    if (parcial) DTPicker_proximo_vencimiento_->setDate(QDate::currentDate());
    return true;
}

// What a save stores passes the rules of its boxes again, whatever happened on leaving
// them: a refused leave lets the next attempt through, and code fills boxes too. An empty
// box stores 0, which the callers judge.
bool FrmPagos::importes_guardables() {
    // Each box is paired with its rule, and the boxes are judged in this order. The rules capture
    // this and run at once, inside this call.
    const std::pair<QLineEdit*, std::function<bool()>> reglas[] = {
        {Text_Total_Gasto_, [this] { return Text_Total_Gasto_Validate(); }},
        {Text_neto_, [this] { return importe_factura_Validate(Text_neto_); }},
        {Text_descuentos_, [this] { return importe_factura_Validate(Text_descuentos_); }},
        {Text_IVA_, [this] { return importe_factura_Validate(Text_IVA_); }},
        {Text_OtrosImpuestos_, [this] { return importe_factura_Validate(Text_OtrosImpuestos_); }},
        // The payment's own check only: the due date picked stays.
        {Text_total_pago_, [this] {
             Decimal pago, adeudado;
             return pago_admitido(pago, adeudado);
         }},
    };
    for (const auto& [caja, regla] : reglas) {
        // Hidden, locked and empty boxes are passed over. isVisibleTo asks whether the box shows
        // within the dialog, so the mode's frames decide: when a payment is added to an invoice,
        // only the payment's amount is judged.
        if (!caja->isVisibleTo(this) || !caja->isEnabled() || caja->text().isEmpty()) continue;
        if (regla()) continue;
        // The rule has already shown its message. The refused box gets the focus with its text
        // selected, so the next key replaces the amount.
        caja->setFocus(Qt::OtherFocusReason);
        caja->selectAll();
        return false;
    }
    return true;
}

// One rule for both parts of the invoice number: the point of sale is 5 digits wide and the number
// 8. A refusal comes either from the characters typed or from an equal invoice already stored.
bool FrmPagos::numero_factura_Validate(QLineEdit* caja) {
    // A locked box shows a stored invoice, whose number is not up for checking.
    if (!caja->isEnabled()) return true;
    const bool sucursal = caja == Text_factura_sucursal_factura_;
    const int ancho = sucursal ? 5 : 8;
    bool aceptado = true;
    const QString texto = caja->text();
    // Only digits: "1e3", "-5" or "12,5" are no point of sale and no number, though they read as numbers.
    if (!texto.isEmpty() && !Entrada_Pagos::es_numero_de_factura(texto)) {
        aviso(sucursal ? QStringLiteral("El punto de venta de la factura tiene que ser un valor numérico")
                       : QStringLiteral("El número de la factura tiene que ser un valor numérico"),
              QStringLiteral("Error en los datos"), Dialogos::Icono::Informacion);
        return false;
    }
    // Short texts are filled with zeros on the left: 12 becomes 00012 as a point of sale and
    // 00000012 as a number; longer ones stay as typed. It has to happen before the duplicate
    // search, which must compare the text that guardar will store.
    if (!texto.isEmpty() && texto.size() < ancho) caja->setText(texto.rightJustified(ancho, QLatin1Char('0')));
    if (existe_factura_proveedor()) aceptado = false;
    return aceptado;
}

// The result speaks of the duplicate test alone. The tax boxes are adjusted to the letter in
// either case, so they match the letter shown even when the focus is held.
bool FrmPagos::Combo_letra_factura_factura_Validate() {
    if (!Combo_letra_factura_factura_->isEnabled()) return true;
    const bool aceptado = !existe_factura_proveedor();
    const bool a = Combo_letra_factura_factura_->currentText() == QLatin1String("A");
    // Only letter A leaves room for VAT and other taxes. With B, C or X both are set to zero and
    // locked, and amounts typed there are lost; going back to A opens the boxes but does not bring
    // them back.
    if (!a) {
        Text_IVA_->setText(Decimal().texto_dinero());
        Text_OtrosImpuestos_->setText(Decimal().texto_dinero());
    }
    // The boxes and labels are of different classes, and a braced list in a range-for needs one
    // common type, hence the casts.
    for (QWidget* w : {static_cast<QWidget*>(Text_IVA_), static_cast<QWidget*>(Text_OtrosImpuestos_),
                       static_cast<QWidget*>(Standard_label_[3]), static_cast<QWidget*>(Standard_label_[4])})
        w->setEnabled(a);
    // The two taxes may just have become zero, so the total has to be worked out again.
    calcular_total_factura();
    return aceptado;
}

bool FrmPagos::ComboBox_Proveedores_factura_Validate() {
    const QString proveedor = ComboBox_Proveedores_factura_->currentText();
    // With no provider chosen there is nothing to compare; the save asks for one later.
    if (proveedor == QLatin1String(" ") || proveedor.isEmpty()) return true;
    return !existe_factura_proveedor();
}

// Returns true after showing its own message, so the callers just turn that into a refusal and add
// no second one.
bool FrmPagos::existe_factura_proveedor() {
    const QString numero = Text_numero_factura_Factura_->text();
    const QString sucursal = Text_factura_sucursal_factura_->text();
    // An incomplete number cannot be a duplicate yet. The provider, the letter and both parts of
    // the number each call this on leaving, so whichever is completed last still meets the test.
    if (numero.isEmpty() || sucursal.isEmpty()) return false;
    const QString proveedor = ComboBox_Proveedores_factura_->currentText();
    const QString letra = Combo_letra_factura_factura_->currentText();
    // An edited invoice does not count itself.
    const qint64 excluir = TIPO_FORM == QLatin1String("MODIFICAR_FACTURA") ? RECUPERAR_ID : 0;
    if (Entrada_Pagos::facturas_iguales(proveedor, letra, sucursal, numero, excluir) == 0) return false;
    aviso(QStringLiteral("Existe ya una factura con número '") + letra + QStringLiteral("-") + sucursal + QStringLiteral("-") + numero +
              QStringLiteral("' asociada al proveedor '") + proveedor + QStringLiteral("'."),
          QStringLiteral("Error en los Datos"));
    return true;
}

// Opens or locks the provider list according to the chosen destination. The save demands a
// provider only while that list is enabled, so this rule also decides whether one is required.
void FrmPagos::Combo_destinosdepago_gasto_Click() {
    const QString destino = Combo_destinosdepago_gasto_->currentText();
    if (Entrada_Pagos::requiere_proveedor(destino)) {
        log(QStringLiteral("El destino de pago seleccionado '") + destino +
                QStringLiteral("' requiere proveedor y por lo tanto se habilitara el combo."),
            "I");
        ComboBox_Proveedores_gasto_->setEnabled(true);
    } else {
        log(QStringLiteral("El destino de pago seleccionado '") + destino +
                QStringLiteral("' no requiere proveedor y por lo tanto se deshabilitara el combo."),
            "I");
        ComboBox_Proveedores_gasto_->setEnabled(false);
        // The blank entry replaces an earlier choice, which would otherwise be stored with an
        // expense whose destination needs no provider.
        mostrar_entrada(ComboBox_Proveedores_gasto_, QStringLiteral(" "));
    }
}

// The payment method counts only for an expense paid on the spot. The list is just locked and
// keeps its choice; guardar reads it when the answer is "Si".
void FrmPagos::Combo_pagada_pago_Click() {
    const bool si = Combo_pagada_pago_->currentText() == QLatin1String("Si");
    Standard_label_[8]->setEnabled(si);
    Combo_mediosdePago_Gasto_->setEnabled(si);
}

// Swaps the two controls that share one place: "Si" shows the payment method, any other text the
// due-date picker, and the label is renamed to match. The enabled state is set along with the
// visible one because guardar reads it to decide whether the invoice carries a method.
void FrmPagos::Combo_pagada_factura_Click() {
    const bool si = Combo_pagada_factura_->currentText() == QLatin1String("Si");
    Standard_label_[19]->setText(si ? QStringLiteral("Medio de Pago") : QStringLiteral("Próximo Vencimiento"));
    Combo_mediosdePago_factura_->setEnabled(si);
    Combo_mediosdePago_factura_->setVisible(si);
    DTPicker_factura_prox_vto_->setEnabled(!si);
    DTPicker_factura_prox_vto_->setVisible(!si);
}

// ---- Saving ----

void FrmPagos::error_al_guardar(const QString& que, bool causaDicha) {
    if (causaDicha && !Tab_Pagos::causa_del_ultimo_fallo().isEmpty()) return;  // the layer's message named it: one message
    Dialogos::instancia().mensaje(QStringLiteral("Atención, se produjeron errores al intentar ") + que + QStringLiteral(". consulte el log"),
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("ERROR"));
}

// Goes through the checks in a fixed order: provider, rules of the amounts, totals above zero,
// parts of the invoice number. The first failure shows its message and leaves the window open.
// After that it names what is to be added, saves it and closes.
void FrmPagos::Command_Agregar_Click() {
    log(QStringLiteral("Command_Agregar - Me preparo para salvar o modificar un pago o una factura"), "I");
    log(QStringLiteral("Command_Agregar - Valido los datos"), "I");
    // Boxes left with the click still owe their check (a box can be filled by code too).
    const bool gasto = Frame_Datos_->isVisibleTo(this);
    // These flags tell which parts the mode opened. They ask about visibility within the dialog,
    // so they do not depend on the window itself being on screen.
    const bool factura = Frame_datos_factura_->isVisibleTo(this);
    const bool economicos = Frame_datos_Economicos_->isVisibleTo(this);
    const bool pago = Frame_Pagos_->isVisibleTo(this);
    // The lambda returns nothing, so the lines below can show a message and leave the handler in
    // one statement.
    const auto falla = [](const QString& texto, const QString& titulo) {
        aviso(texto, titulo, Dialogos::Icono::Informacion);
        return;
    };
    const QString sinProveedor = QStringLiteral("Por favor seleccione un proveedor antes de continuar.");
    const QString mayorQueCero = QStringLiteral("El total tiene que ser mayor que cero.");
    if (gasto && ComboBox_Proveedores_gasto_->isEnabled() && ComboBox_Proveedores_gasto_->currentText() == QLatin1String(" "))
        return falla(sinProveedor, kIncompletos);
    // A locked list is not tested: its provider was fixed by the caller or belongs to the stored
    // invoice that a payment is being added to.
    if (factura && ComboBox_Proveedores_factura_->isEnabled() && ComboBox_Proveedores_factura_->currentText() == QLatin1String(" "))
        return falla(sinProveedor, kIncompletos);
    // Runs before the tests against zero because it passes over empty boxes. Those read as 0
    // afterwards: an empty total or payment is refused just below, while an empty tax or discount
    // is accepted as nothing.
    if (!importes_guardables()) return;
    if (gasto && importe(Text_Total_Gasto_) <= Decimal()) return falla(mayorQueCero, kIncompletos);
    if (pago && importe(Text_total_pago_) <= Decimal()) return falla(mayorQueCero, kIncompletos);
    if (factura) {
        const QString numero = Text_numero_factura_Factura_->text();
        const QString sucursal = Text_factura_sucursal_factura_->text();
        // The parts are judged as a pair. A point of sale without a number fails here, a number
        // without a point of sale fails in the next test, and two empty boxes get the last
        // message.
        if ((numero.isEmpty() && !sucursal.isEmpty()) || (!numero.isEmpty() && !Numeros::es_numerico(numero)))
            return falla(QStringLiteral("Por favor seleccione un número de factura válido."), kIncompletos);
        if ((sucursal.isEmpty() && !numero.isEmpty()) || (!sucursal.isEmpty() && !Numeros::es_numerico(sucursal)))
            return falla(QStringLiteral("Por favor seleccione un punto de venta válido para el número de factura."), kIncompletos);
        if (sucursal.isEmpty() && numero.isEmpty())
            return falla(QStringLiteral("Por complete el punto de venta y el número de fa."), kIncompletos);
    }
    // The single amounts may be fine and still leave nothing to pay: a net of 100,00 with a
    // discount of 100,00 gives 0 and is refused.
    if (economicos && importe(Text_total_) <= Decimal()) return falla(mayorQueCero, QStringLiteral("Salvar Datos"));

    log(QStringLiteral("Command_Agregar - Determino la accion a efectuar (AGREGAR o MODIFICAR)"), "I");
    // Stays empty for an edit. For an addition it both completes the closing message and picks the
    // branch in guardar by its exact text, so its wording must be changed in both methods
    // together.
    QString palabra;
    if (TIPO_FORM == QLatin1String("MODIFICAR_GASTO") || TIPO_FORM == QLatin1String("MODIFICAR_FACTURA")) {
        log(QStringLiteral("Command_Agregar - La accion a hacer es MODIFICAR"), "I");
    } else {
        log(QStringLiteral("Command_Agregar - La accion a hacer es AGREGAR"), "I");
        // A payment for an expense also shows the expense frame. The payment frame tells the two
        // apart: without it the job is a new expense, with it the next line makes it a payment.
        if (gasto && ComboBox_Proveedores_gasto_->isVisibleTo(this) && !pago) palabra = QStringLiteral("un Gasto");
        else if (TIPO_FORM == QLatin1String("AGREGAR_PAGO")) palabra = QStringLiteral("un Pago");
        else if (TIPO_FORM == QLatin1String("AGREGAR_FACTURA")) palabra = QStringLiteral("una Factura");
        if (palabra.isEmpty()) {
            Dialogos::instancia().mensaje(
                QStringLiteral("Verifique los datos ingresados. Esta combinación no corresponde a ningun dato a agregar"));
            log(QStringLiteral("Command_Agregar - no se pudo determina la accion a realizar"), "E");
            return;
        }
    }
    // Nothing stored: the window stays open with what was typed, so it can be saved again.
    if (!guardar(palabra)) return;
    Dialogos::instancia().mensaje(palabra.isEmpty() ? QStringLiteral("Se modificaron los datos correctamente")
                                                    : QStringLiteral("Se agrego ") + palabra + QStringLiteral(" correctamente"),
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Salvar Datos"));
    // Reached only after a successful save; it makes mostrar return true.
    accept();
}

// Collects the values from the controls and calls the one Tab_Pagos function that fits the job:
// the edits are picked by TIPO_FORM, the additions by palabra, and what remains is a payment. The
// text "0" in place of an id means failure; it is reported here and turned into false, so the
// caller adds no message.
bool FrmPagos::guardar(const QString& palabra) {
    using Tab_Pagos::PagoInicial;
    const QDate hoy = QDate::currentDate();
    // The picker is enabled only after a partial payment has been accepted. In the other cases
    // today stands in as the due date of the payment or the new expense.
    const QDate vencimiento = DTPicker_proximo_vencimiento_->isEnabled() ? DTPicker_proximo_vencimiento_->date() : hoy;
    const QString notas = Text_Notas_->toPlainText();
    // The stored due date as it is now: deleting a payment in the history meanwhile moves it.
    if (const std::optional<Entrada_Pagos::Entrada> guardada = Entrada_Pagos::leer(RECUPERAR_ID))
        vencimientoGuardado_ = guardada->proximo_vencimiento;
    // Gathers the invoice frames into one structure for adding and for editing; modificar changes
    // nothing but the way the due date is chosen.
    const auto datos_factura = [&](bool modificar) {
        Tab_Pagos::DatosFactura f;
        f.fecha = DTPicker_fecha_factura_->date();
        f.proveedor = ComboBox_Proveedores_factura_->currentText();
        f.notas = notas;
        f.neto = importe(Text_neto_);
        f.iva = importe(Text_IVA_);
        f.otros_impuestos = importe(Text_OtrosImpuestos_);
        f.descuentos = importe(Text_descuentos_);
        f.letra = Combo_letra_factura_factura_->currentText();
        f.sucursal = Text_factura_sucursal_factura_->text();
        f.numero = Text_numero_factura_Factura_->text();
        f.destino_de_pago = Combo_destinosdepago_factura_->currentText();
        // An unpaid invoice has its method list disabled and is stored with an empty method,
        // whatever the hidden list still holds.
        f.medio_de_pago = Combo_mediosdePago_factura_->isEnabled() ? Combo_mediosdePago_factura_->currentText() : QString();
        // For a new invoice, "No" takes the date from the picker, and any other state stores a
        // null QDate, that is, no due date.
        const bool no = Combo_pagada_factura_->currentText() == QLatin1String("No");
        // An edit keeps the stored due date unless the user picked another one.
        if (modificar) f.proximo_vencimiento = no && vencimientoElegido_ ? DTPicker_factura_prox_vto_->date() : vencimientoGuardado_;
        else f.proximo_vencimiento = no ? DTPicker_factura_prox_vto_->date() : QDate();
        return f;
    };

    try {
        if (TIPO_FORM == QLatin1String("MODIFICAR_GASTO")) {
            log(QStringLiteral("Command_Agregar - La accion a hacer es MODIFICAR UN GASTO con ID= & RECUPERAR_ID"), "I");
            const QString r = Tab_Pagos::modificar_gasto(RECUPERAR_ID, DTPicker_fecha_pago_->date(), Combo_destinosdepago_gasto_->currentText(),
                                                         ComboBox_Proveedores_gasto_->currentText(), QString(), notas,
                                                         importe(Text_Total_Gasto_), vencimientoGuardado_);
            // The comma shows the message first and then yields false as the result, all in one
            // statement. The other failing branches use the same form.
            if (r == QLatin1String("0")) return error_al_guardar(QStringLiteral("modificar los datos")), false;
            return true;
        }
        if (TIPO_FORM == QLatin1String("MODIFICAR_FACTURA")) {
            log(QStringLiteral("Command_Agregar - La accion a hacer es MODIFICAR UNA FACTURA ID= & RECUPERAR_ID"), "I");
            const QString r = Tab_Pagos::modificar_factura(RECUPERAR_ID, datos_factura(true));
            if (r == QLatin1String("0")) return error_al_guardar(QStringLiteral("modificar los datos")), false;
            return true;
        }
        if (palabra == QLatin1String("un Gasto")) {
            log(QStringLiteral("Command_Agregar - La accion a hacer es AGREGAR -> GASTO"), "I");
            // The values are read once, so the expense and its first payment are sure to carry the
            // same date, destination, provider and total.
            const Decimal total = importe(Text_Total_Gasto_);
            const QDate fecha = DTPicker_fecha_pago_->date();
            const QString destino = Combo_destinosdepago_gasto_->currentText();
            const QString proveedor = ComboBox_Proveedores_gasto_->currentText();
            // Left empty, it means the expense is stored unpaid. With "Si" the payment covers the
            // whole total.
            std::optional<PagoInicial> pago;
            if (Combo_pagada_pago_->currentText() == QLatin1String("Si")) {
                log(QStringLiteral("Command_Agregar - La accion AGREGAR -> GASTO tiene asociado un pago, procedo a agregarlo"), "I");
                pago = PagoInicial{fecha, destino, proveedor, Combo_mediosdePago_Gasto_->currentText(), notas, total, vencimiento};
            }
            // The expense and its payment are stored together or not at all.
            const QString r = Tab_Pagos::agregar_gasto(fecha, destino, proveedor, QString(), notas, total, vencimiento,
                                                       Combo_pagada_pago_->currentText(), pago);
            log(QStringLiteral("Command_Agregar - La accion a hacer es AGREGAR -> GASTO genero el ID=") + r, "I");
            if (r == QLatin1String("0")) return error_al_guardar(QStringLiteral("agregar el gasto")), false;
            return true;
        }
        if (palabra == QLatin1String("una Factura")) {
            log(QStringLiteral("Command_Agregar - La accion a hacer es AGREGAR -> FACTURA"), "I");
            const Tab_Pagos::DatosFactura f = datos_factura(false);
            std::optional<PagoInicial> pago;
            if (Combo_pagada_factura_->currentText() == QLatin1String("Si")) {
                log(QStringLiteral("Command_Agregar - La accion AGREGAR -> GASTO tiene asociado un pago, procedo a agregarlo"), "I");
                // The payment takes its amount, date, destination and provider from f and not from
                // the controls, so it agrees with the invoice stored beside it.
                pago = PagoInicial{f.fecha, f.destino_de_pago, f.proveedor, Combo_mediosdePago_factura_->currentText(), notas,
                                   f.total(), vencimiento};
            }
            const QString r = Tab_Pagos::agregar_factura(f, pago);
            if (r == QLatin1String("0")) error_al_guardar(QStringLiteral("agregar la factura"));
            log(QStringLiteral("Command_Agregar - La accion a hacer es AGREGAR -> FACTURA genero el ID=") + r, "I");
            return r != QLatin1String("0");
        }
        log(QStringLiteral("Command_Agregar - La accion a hacer es AGREGAR -> PAGO (tanto para un gasto como para una factura)"), "I");
        // The visible frame tells which kind of record the payment belongs to, since aplicar_modo
        // showed just one of the two.
        const bool deFactura = Frame_datos_factura_->isVisibleTo(this);
        log(deFactura ? QStringLiteral("Command_Agregar - La accion a hacer es AGREGAR -> SOLO PAGO (para una FACTURA)")
                      : QStringLiteral("Command_Agregar - La accion a hacer es AGREGAR -> SOLO PAGO (para un GASTO)"),
            "I");
        // Provider and destination come from the locked frame of the stored record, so the payment
        // carries those of its expense or invoice.
        const QString proveedor = (deFactura ? ComboBox_Proveedores_factura_ : ComboBox_Proveedores_gasto_)->currentText();
        const QString destino = (deFactura ? Combo_destinosdepago_factura_ : Combo_destinosdepago_gasto_)->currentText();
        QDate proximo = vencimiento;
        // RECUPERAR_ID ties the payment to its record. The notes box was filled from that record,
        // so its text, with any changes by the user, goes in with the payment.
        const QString r = Tab_Pagos::agregar_pago(RECUPERAR_ID, DTPicker_Pago_->date(), destino, proveedor,
                                                  Combo_mediosdePago_Pago_->currentText(), notas, importe(Text_total_pago_), proximo);
        if (r == QLatin1String("0")) return error_al_guardar(QStringLiteral("agregar el pago")), false;
        return true;
    } catch (const ErrorBrisolvek&) {
        // An invoice total out of range: nothing was stored.
        error_al_guardar(QStringLiteral("guardar los datos"), false);
        return false;
    }
}

#include "moc_frmpagos.cpp"
