#pragma once
// The invoice-completed dialog without windows: the QR text of an authorised invoice, the
// certificate warning, the field checks, the choice each button records and the country
// prefix of WhatsApp; then what a finished sale does with the facsimile once the dialog
// has closed (shown, or saved and, when a sending was chosen, uploaded and sent).
#include <QString>
#include <functional>

#include "carts/documentos_busqueda.h"

namespace Facturacion {

// The tax authority's QR page and "?p=" followed by the Base64 form of the QR payload
// of the stored invoice whose CAE is `cae`. "" when the payload cannot be built (no such
// invoice, or the fiscal points are not there); the reason is logged.
QString texto_qr_factura(const QString& cae);

// The dialog's line on the voucher: "Factura generada en AFIP con CAE " and the CAE; for a
// stored credit note of that CAE, the note named by its letter, point of sale and number
// ("Nota de crédito A 00001-00000007 generada en AFIP con CAE …").
QString texto_comprobante_generado(const QString& cae);

// The warning text when the certificate setting says "False" (any letter case), with
// the stored end date in place of %VTO%; "" when no warning is due.
QString aviso_certificado(const QString& vence_en_30, const QString& fecha_vencimiento);
inline const QString kPlantillaAvisoCertificado = QStringLiteral(
    "Atención, el certificado AFIP vence en menos de 30 días (Ultimo vencimiento %VTO%). Despues de esta fecha no podrá "
    "utilizar la facturación electrónica. Contactese con su contador para generar un nuevo certificado.");

// The field checks: an empty field passes; an e-mail needs an "@", a phone a number.
bool email_aceptable(const QString& email);
bool telefono_aceptable(const QString& telefono);

// The phone as WhatsApp takes it: "+" in front of a number that starts with 54, "+54" in
// front of any other.
QString telefono_con_prefijo(const QString& telefono);

// What the dialog hands back: at most one flag set, and the fields as the user left them.
using EleccionCompletado = Carritos::ResultadoCompletado;
enum class BotonCompletado { Aceptar, Facsimil, Mail, Whatsapp };
// The flags a button sets (the phone's prefix is put on by the dialog).
EleccionCompletado eleccion_boton(BotonCompletado boton);

// After the dialog of a fresh sale. `facsimil(abrir)` makes the facsimile (opened when
// asked). Shown when the facsimile was chosen; otherwise saved, and only when mail or
// WhatsApp was chosen uploaded (the newest file of "Facturas") and its link sent to the
// customer `nombre`. A failed upload ("ERROR") sends nothing.
void entregar_factura(const EleccionCompletado& eleccion, const std::function<void(bool abrir)>& facsimil, const QString& nombre);

}  // namespace Facturacion
