/*
 * Takes a date, two payment methods, an amount and notes, and passes them to the ledger store as
 * one transfer. Form_Load fills both method boxes from the same query and clears the other inputs,
 * after the caller has set TIPO_FORM. The amount and the methods are checked twice: when the user
 * leaves a box, where unfinished input is let through, and again on confirming, where it is not.
 * The confirm handler stores only after its own checks have passed, and the cancel handler closes
 * without storing.
 */
#include "accounts/frmpagostransferencias.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/controles.h"
#include "accounts/entrada_pagos.h"
#include "accounts/tab_pagos_almacen.h"
#include "core/db_functions.h"
#include "core/decimal_exacto.h"
#include "core/filtro_caja_texto.h"
#include "platform/comprobacion_salida.h"
#include "platform/dialogos.h"
#include "platform/pregunta_al_cerrar.h"

namespace {

using Controles::aviso;
using Controles::con_nombre;
using Controles::log;
using Numeros::Decimal;

// The one TIPO_FORM value Form_Load accepts without logging an error. The comparison is exact,
// including case.
const QString kAgregar = QStringLiteral("AGREGAR_TRANSFERENCIA");

}  // namespace

// Builds the window and installs the input filter and the leave checks. The method boxes stay
// empty until Form_Load queries them.
FrmPagosTransferencias::FrmPagosTransferencias(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmPagosTransferencias"));
    setWindowTitle(QStringLiteral("Transferencias"));
    PreguntaAlCerrar::instalar(this);
    auto* columna = new QVBoxLayout(this);
    Frame_Datos_ = con_nombre<QGroupBox>(this, "Frame_Datos");
    Frame_Datos_->setTitle(QStringLiteral("Agregar Transferencia"));
    auto* rejilla = new QGridLayout(Frame_Datos_);
    DTPicker_fecha_transferencia_ = con_nombre<QDateEdit>(Frame_Datos_, "DTPicker_fecha_transferencia");
    DTPicker_fecha_transferencia_->setCalendarPopup(true);
    DTPicker_fecha_transferencia_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Combo_origen_mdp_ = con_nombre<QComboBox>(Frame_Datos_, "Combo_origen_mdp");
    Combo_destino_mdp_ = con_nombre<QComboBox>(Frame_Datos_, "Combo_destino_mdp");
    Text_Total_transferencia_ = con_nombre<QLineEdit>(Frame_Datos_, "Text_Total_transferencia");
    rejilla->addWidget(new QLabel(QStringLiteral("Fecha Transferencia"), Frame_Datos_), 0, 0);
    rejilla->addWidget(DTPicker_fecha_transferencia_, 0, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Origen del Dinero"), Frame_Datos_), 1, 0);
    rejilla->addWidget(Combo_origen_mdp_, 1, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Destino del Dinero"), Frame_Datos_), 2, 0);
    rejilla->addWidget(Combo_destino_mdp_, 2, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Total a Transferir"), Frame_Datos_), 3, 0);
    rejilla->addWidget(Text_Total_transferencia_, 3, 1);
    auto* notas = con_nombre<QGroupBox>(this, "Frame_Notas");
    notas->setTitle(QStringLiteral("Notas"));
    auto* notasDisp = new QVBoxLayout(notas);
    Text_Notas_ = con_nombre<QPlainTextEdit>(notas, "Text_Notas");
    Text_Notas_->setMaximumHeight(80);
    notasDisp->addWidget(Text_Notas_);
    auto* botones = new QHBoxLayout;
    Command_Agregar_ = con_nombre<QPushButton>(this, "Command_Agregar");
    Command_Agregar_->setText(QStringLiteral("Agregar"));
    Command_cancelar_ = con_nombre<QPushButton>(this, "Command_cancelar");
    Command_cancelar_->setText(QStringLiteral("Cancelar"));
    botones->addStretch();
    botones->addWidget(Command_Agregar_);
    botones->addWidget(Command_cancelar_);
    columna->addWidget(Frame_Datos_);
    columna->addWidget(notas);
    columna->addLayout(botones);
    resize(420, 300);

    // The ledger keeps pesos and cents.
    General_Functions::instalar_filtro_numerico(Text_Total_transferencia_, QStringLiteral("real"), 2, General_Functions::Menos::SeDescarta);
    ComprobacionSalida::instalar(Text_Total_transferencia_, [this] { return Text_Total_transferencia_Validate(); });
    // Both method boxes share one check, because the rule concerns the pair and either box may be
    // the last one changed.
    ComprobacionSalida::instalar(Combo_origen_mdp_, [this] { return medios_Validate(); });
    ComprobacionSalida::instalar(Combo_destino_mdp_, [this] { return medios_Validate(); });
    // Lets the user go from a box with a rejected value straight to Cancelar, without first having
    // to correct it.
    ComprobacionSalida::sin_comprobacion(Command_cancelar_);
    connect(Command_Agregar_, &QPushButton::clicked, this, [this] { Command_Agregar_Click(); });
    connect(Command_cancelar_, &QPushButton::clicked, this, [this] { Command_cancelar_Click(); });
}

// TIPO_FORM is set before Form_Load, which picks the captions from it. The dialog lives on the
// stack, so each call starts with fresh widgets and they are gone once exec has returned.
bool FrmPagosTransferencias::mostrar(const QString& tipo_form) {
    FrmPagosTransferencias dialogo;
    dialogo.TIPO_FORM = tipo_form;
    dialogo.Form_Load();
    return dialogo.exec() == QDialog::Accepted;
}

// Resets the inputs to today's date, no methods, no amount and no notes.
void FrmPagosTransferencias::Form_Load() {
    log(QStringLiteral("Inicializando el formulario de Transferencias"), "I");
    log(QStringLiteral("Cargo los dropdown de la seccion 'Transferencia'"), "I");
    // Leaves out the methods whose tipo is 'Solo Cobro'. In SQL a NULL tipo does not satisfy <>
    // either, so such a method isn't listed.
    const QString sql = QStringLiteral("SELECT forma_de_pago   FROM Brisolvek_FormasDePago  WHERE tipo <> 'Solo Cobro'     ORDER by forma_de_pago  ");
    for (QComboBox* combo : {Combo_origen_mdp_, Combo_destino_mdp_}) {
        // The try sits inside the loop, so a failure with one box is logged and the other box is
        // still filled. The dialog opens either way.
        try {
            DB_Functions::llenar_combo(sql, combo, QString(), DB_Functions::kSelectorClientes);
        } catch (const ErrorBrisolvek& error) {
            log(QStringLiteral("ER TRANSF01 - ") + DB_Functions::detalle_error(error), "E");
        }
        // Placed after the catch so that it applies to both outcomes. Without it a filled box
        // could start on its first entry, which would look like a choice the user had made.
        combo->setCurrentIndex(-1);  // no method chosen at the start
    }
    DTPicker_fecha_transferencia_->setDate(QDate::currentDate());
    Text_Notas_->clear();
    Text_Total_transferencia_->clear();
    // Any other value is logged, and the captions given by the constructor stay as they are.
    if (TIPO_FORM == kAgregar) {
        const QString titulo = QStringLiteral("Agregar Transferencia");
        Frame_Datos_->setTitle(titulo);
        Command_Agregar_->setText(titulo);
        setWindowTitle(titulo);
        Command_cancelar_->setText(QStringLiteral("Cancelar"));
    } else {
        log(QStringLiteral("el formulario se llamo con un valor del campo TIPO FORM =  '") + TIPO_FORM + QStringLiteral("' y este valor no es admitido."),
            "E");
    }
    log(QStringLiteral("Inicializando el formulario de Transferencias"), "I");
}

// Tests run from general to specific: is it a number, is it above zero, does it meet the ledger's
// amount rule. The first one that fails shows its message and returns false, so the user sees a
// single warning.
bool FrmPagosTransferencias::Text_Total_transferencia_Validate() {
    const QString texto = Text_Total_transferencia_->text();
    // An empty box may be left, so the user can fill the form in any order. Command_Agregar_Click
    // refuses it later as a total of zero.
    if (texto.isEmpty()) return true;
    const std::optional<Decimal> total = Decimal::leer(texto);
    const QString titulo = QStringLiteral("Error en los datos ingresados");
    if (!total) {
        aviso(QStringLiteral("El valor del campo 'Total' no es numerico, por favor intente nuevamente."), titulo, Dialogos::Icono::Exclamacion);
        return false;
    }
    // Decimal() is zero, so both 0 and -5 stop here.
    if (*total <= Decimal()) {
        aviso(QStringLiteral("El valor del campo 'Total' es menor o igual a cero."), titulo, Dialogos::Icono::Exclamacion);
        return false;
    }
    // A returned value is the message to show; no value means the amount is accepted. It gets the
    // text as typed, not the parsed number.
    if (const auto rechazo = Entrada_Pagos::rechazo_importe(texto, QStringLiteral("Total"))) {
        aviso(*rechazo, titulo, Dialogos::Icono::Exclamacion);
        return false;
    }
    return true;
}

// Refuses only two chosen methods with the same text. While either index is -1 the check passes,
// otherwise choosing the first method could already hold the user in the box.
bool FrmPagosTransferencias::medios_Validate() {
    // Judged once both are chosen.
    if (Combo_origen_mdp_->currentIndex() < 0 || Combo_destino_mdp_->currentIndex() < 0 ||
        Combo_origen_mdp_->currentText() != Combo_destino_mdp_->currentText())
        return true;
    // Changing either box is enough to resolve this.
    aviso(QStringLiteral("El Origen y el Destino de la Transferencia no pueden ser iguales."), QStringLiteral("Error en los Datos"),
          Dialogos::Icono::Informacion);
    return false;
}

// Checks everything again before storing, because the leave checks alone don't stop every click.
// Each refusal returns with the dialog open and the inputs intact.
void FrmPagosTransferencias::Command_Agregar_Click() {
    log(QStringLiteral("Se salvan los datos"), "A");
    const QDate fecha = DTPicker_fecha_transferencia_->date();
    // An empty box counts as 0; a text that is not a number too.
    const std::optional<Decimal> leido = Decimal::leer(QStringLiteral("0") + Text_Total_transferencia_->text());
    // With the leading zero, "150" is read as "0150" and gives 150, and an empty box is read as
    // "0". A text such as "abc" becomes "0abc", has no value and falls back to zero, so the test
    // below refuses it.
    const Decimal total = leido.value_or(Decimal());
    const QString titulo = QStringLiteral("Error en los Datos");
    // Comes before the box's own check because that one accepts an empty text.
    if (!(total > Decimal())) {
        aviso(QStringLiteral("El total a Transferir tiene que ser mayor que cero."), titulo, Dialogos::Icono::Informacion);
        return;
    }
    // What is stored passes the box's rule again: a refused leave lets the next click through.
    if (!Text_Total_transferencia_Validate()) {
        // Puts the cursor back on the rejected amount with its text selected, so typing replaces
        // it.
        Text_Total_transferencia_->setFocus(Qt::OtherFocusReason);
        Text_Total_transferencia_->selectAll();
        return;
    }
    // Unlike medios_Validate, this doesn't look at the indexes: two boxes without a choice both
    // give an empty text, count as equal and are refused here.
    if (Combo_origen_mdp_->currentText() == Combo_destino_mdp_->currentText()) {
        aviso(QStringLiteral("El Origen y el Destino de la Transferencia no pueden ser iguales."), titulo, Dialogos::Icono::Informacion);
        return;
    }
    log(QStringLiteral("Command_Agregar --> SE AGREGA UNA TRANSFERENCIA"), "I");
    // The method the money leaves is the row's own method; the other row names it as origin.
    const QString respuesta = Tab_Pagos::agregar_transferencia(fecha, Combo_origen_mdp_->currentText(), Combo_destino_mdp_->currentText(), total,
                                                               Text_Notas_->toPlainText());
    // The store answers with a text, and "0" is the one that leads to the error message. Any other
    // answer is reported as a stored transfer.
    if (respuesta != QLatin1String("0"))
        aviso(QStringLiteral("Se agrego una Transferencia Correctamente"), QStringLiteral("Salvar Datos"), Dialogos::Icono::Informacion);
    else
        aviso(QStringLiteral("Se produjo un error al agregar una Transferencia: ") + respuesta, QStringLiteral("Salvar Datos"),
              Dialogos::Icono::Informacion);
    accept();
}

// Clears the hand-over fields before closing, then ends with reject, so mostrar returns false.
void FrmPagosTransferencias::Command_cancelar_Click() {
    RECUPERAR_ID = -1;
    TIPO_FORM.clear();
    reject();
}

#include "moc_frmpagostransferencias.cpp"
