#pragma once
// The tax authority's codes that the electronic vouchers carry: the voucher type of a
// letter and kind, and the buyer's VAT condition of a condition letter; and what its
// answers mean to the clerk, in words.
#include <QString>

namespace Factura_Electronica {

// "001"/"006"/"011" for an invoice A/B/C, "003"/"008"/"013" for a credit note A/B/C;
// "N/A" for another letter of those two kinds; empty for any other kind.
QString FE_codigo_tipo_comprobante(const QString& letra, const QString& tipo);

// The receptor's VAT-condition code for the first letter of the buyer's condition
// (F 5, I 1, N 3, M 6, E 4, S 7, A 15), compared exactly; empty for anything else.
QString FE_codigo_condicion_IVA(const QString& letra);

// What the clerk can do about a code of the service's answer whose cause is not in the
// voucher's data ("" for any other code), as the service's manual gives its meaning: 10016
// (the number is not the next to authorise: another voucher took it meanwhile; or, when its
// message `mensaje` names its range ("rango N-5 y N+5"), the voucher's date is too far from the
// request's), 10017 (the date is before the last voucher's), 601 (the CUIT is not one the
// access ticket represents).
QString FE_consejo_codigo(const QString& codigo, const QString& mensaje = QString());

// A post that got no answer ("Error: <number> - <description>" of the transport) in words:
// "la AFIP no respondió a tiempo" for the wait that ended, the cause for the others.
QString FE_falla_de_comunicacion(const QString& respuesta);

// A SOAP fault of the service in words, as a clause that another sentence may go on
// from: "la AFIP respondió con una falla de su servicio: <its text without a final period>".
QString FE_falla_del_servicio(const QString& falla);

// An answer that is not the service's: a page of an error of the way there ("502 Bad
// Gateway") named by its title, else said to be cut or foreign.
QString FE_respuesta_ajena(const QString& respuesta);

}  // namespace Factura_Electronica
