// The customer block of the invoicing dialog: the search on every key, the pick of a grid
// row, the checks of the number and the e-mail, and the save.
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "core/errores.h"
#include "core/filtro_caja_texto.h"
#include "core/filtros_teclado.h"
#include "core/log.h"
#include "core/validaciones.h"
#include "grid/listgrid.h"
#include "invoicing/clientes_venta.h"
#include "invoicing/frmfacturar.h"
#include "invoicing/log_facturacion.h"
#include "invoicing/total_venta.h"
#include "platform/dialogos.h"

using namespace Facturacion;

// Feeds the search box's keys to the search. A key without a code (0) goes on to the box the usual
// way and starts no search. For the others, the text before the key is kept, the box handles the
// key through a direct event() call, which does not pass through this filter again, and the search
// runs on the new text.
bool frmFacturar::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == Text_buscar_ && evento->type() == QEvent::KeyPress) {
        const int codigo = General_Functions::codigo_tecla(*static_cast<QKeyEvent*>(evento));
        if (codigo == 0) return false;
        const QString antes = Text_buscar_->text();
        // The box takes the key first, so the search sees the text as it now stands.
        static_cast<QObject*>(Text_buscar_)->event(evento);
        Text_buscar_KeyPress(antes, codigo, Text_buscar_->text());
        // The box has already handled the key above; answering false would deliver it a second
        // time and type the character twice.
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Opens the customer boxes for typing once the search has begun, then refills the grid. The first
// key in an empty box leaves them as they are; with "P" already there, the next key enables them.
void frmFacturar::Text_buscar_KeyPress(const QString& antes, int codigo, const QString& despues) {
    const bool borrar = codigo == General_Functions::kTeclaBorrar;
    const bool enter = codigo == General_Functions::kTeclaEnter;
    // Only the log uses this. Typing "z" after "Pe" logs "Pez"; Backspace on "Pe" logs "Pe", while
    // the search itself runs on "P".
    const QString tecleado = borrar || enter ? QString() : QString(QChar(codigo));
    // The key itself counts as one character, Backspace and Enter too.
    if (!antes.isEmpty()) {
        for (QLineEdit* caja : {Text_rz_, Text_cuit_, Text_dom_, Text_loc_, Text_dh_, Text_buscar_}) {
            caja->setEnabled(true);
            // A default palette drops the colours set on the box, so it takes the inherited ones
            // again.
            caja->setPalette(QPalette());
        }
        // The detail box shares its place with the sale-note box, which a plain save shows.
        if (Check_NDV_->isHidden()) Check_resumido_->setVisible(true);
        Command_agregarrs_->setEnabled(true);
    }
    log(QStringLiteral("Se busca el Cliente con nombre:") + antes + tecleado);
    populate_grilla_clientes(despues);
}

// Refills the customer grid with the matches for the filter. The rows are cleared before the
// search, so a search that throws leaves the grid empty and the clerk gets a message instead of
// stale customers.
void frmFacturar::populate_grilla_clientes(const QString& filtro) {
    ListGrid& g = *DataGridViewClientes_;
    g.SetRedraw(false);
    if (g.Rows() > 0) g.RowColSet(0, 0);
    g.Clear();
    try {
        for (const ClienteVenta& cliente : buscar_clientes(filtro)) g.AddRow(cliente.celdas_grilla());
    } catch (const ErrorBrisolvek& error) {
        Dialogos::instancia().mensaje(
            QStringLiteral("ER FA002: Se produjo un error al cargar la información de los clientes en la Grilla."),
            Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error al intentar cargar las Grillas."));
        // The last two values go in with one arg() call, so a "%3" inside the error's description
        // is not taken for a placeholder.
        log(QStringLiteral("ER FA002 - %1 %2 0 %3").arg(error.numero()).arg(error.descripcion(), error.origen()), "E");
    }
    // Reached after a failure too; otherwise the grid would stay unpainted.
    g.SetRedraw(true);
}

// Copies the picked row into the customer block. Columns 0 to 8 have the same order as the fields
// salvar_cliente hands over, so a change to one order must be made in the other.
void frmFacturar::DataGridViewClientes_Click() {
    ListGrid& g = *DataGridViewClientes_;
    const int fila = g.row();
    if (fila < 0 || fila >= g.Rows()) return;
    const auto celda = [&](int c) { return g.CellText(fila, c); };
    const QString cuit = celda(1);
    Text_rz_->setText(celda(0));
    Text_cuit_->setText(cuit);
    Text_dom_->setText(celda(2));
    Text_loc_->setText(celda(3));
    Text_dh_->setText(celda(4));
    seleccionar(Combo_iva_, condicion_para_lista(celda(5)));
    seleccionar(Combo_tipo_doc_, celda(6));
    // The tax condition decides over the row's document type: where it does not admit a DNI, the
    // type is forced to CUIT and locked, even if the row says DNI.
    if (admite_dni(Combo_iva_->currentText())) {
        Combo_tipo_doc_->setEnabled(true);
        seleccionar(Combo_tipo_doc_, celda(6));
    } else {
        seleccionar(Combo_tipo_doc_, QStringLiteral("CUIT"));
        Combo_tipo_doc_->setEnabled(false);
    }
    // The selections above run the boxes' handlers even when the entry stays the same, so the
    // row's number is written again to stand whatever they did to it.
    Text_cuit_->setText(cuit);
    // A customer whose last payment was on current account gets the box ticked, the total
    // recalculated and a reminder to confirm it. The payment method itself stays as chosen; for
    // the others it goes back to cash.
    if (ultima_forma_de_pago(cuit) == kCuentaCorriente) {
        Check_CC_->setChecked(true);
        recalcular_desde(QStringLiteral("Se modifica la forma de pago a '") + Combo_FdP_->currentText() + QStringLiteral("'."));
        Dialogos::instancia().mensaje(
            QStringLiteral("Confirmar si corresponde registro en Cuenta Corriente para el cliente ") + celda(0),
            Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Pago en Cuenta Corriente"));
    } else {
        seleccionar_forma_de_pago(kEfectivo);
        Check_CC_->setChecked(false);
    }
    Text_email_->setText(celda(7));
    Text_telefono_->setText(celda(8));
}

// Checks the number against the chosen document type. Only Valido answers true; Vaciar also
// empties the box, and another result leaves the text for correction.
bool frmFacturar::Text_cuit_LostFocus() {
    using General_Functions::Documento;
    const Documento d = General_Functions::comprobar_documento(Combo_tipo_doc_->currentText(), Text_cuit_->text());
    if (d == Documento::Vaciar) Text_cuit_->clear();
    return d == Documento::Valido;
}

// An empty address passes, since the e-mail is optional here. Beyond that only the "@" counts:
// "ana@" passes, "ana" is refused.
bool frmFacturar::Text_email_Validate() {
    const QString email = Text_email_->text();
    if (email.isEmpty() || email.contains(QLatin1Char('@'))) return true;
    Dialogos::instancia().mensaje(QStringLiteral("El contenido del campo 'Email' no parece ser válido."));
    return false;
}

// Saves the typed customer after three checks in order: the discount, a customer already holding
// the number, and the required data. The first that fails ends the save. An empty number skips the
// duplicate search but still reaches the data check.
void frmFacturar::Command_agregarrs_Click() {
    if (!descuento_habitual_aceptado()) return;
    const QString cuit = Text_cuit_->text();
    const QString titulo = QStringLiteral("Error en los datos");
    if (!cuit.isEmpty()) {
        const QString existente = nombre_con_documento(cuit);
        if (!existente.isEmpty()) {
            Dialogos::instancia().mensaje(QStringLiteral("No se guarda el nuevo cliente porque existe \"%1\" con el mismo %2 %3")
                                              .arg(existente, Combo_tipo_doc_->currentText(), cuit),
                                          Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, titulo);
            return;
        }
    }
    const QString motivo = motivo_rechazo_cliente(Combo_iva_->currentText(), Text_rz_->text(), cuit, Text_dom_->text());
    if (!motivo.isEmpty()) {
        Dialogos::instancia().mensaje(motivo, Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, titulo);
        return;
    }
    if (salvar_cliente())
        Dialogos::instancia().mensaje(QStringLiteral("Se guardaron los datos del cliente: ") + Text_rz_->text(),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Datos Guardados"));
}

// The values are matched to the fields by position, and swapping two texts would still compile.
// The qualified call is needed because this method's name hides the free function.
bool frmFacturar::salvar_cliente() {
    const ClienteVenta cliente{Text_rz_->text(),   Text_cuit_->text(),          Text_dom_->text(),
                               Text_loc_->text(),  Text_dh_->text(),            Combo_iva_->currentText(),
                               Combo_tipo_doc_->currentText(), Text_email_->text(), Text_telefono_->text()};
    return Facturacion::salvar_cliente(cliente, Combo_iva_->currentIndex(), sin_cargar_);
}
