#pragma once
// The vouchers of the Epson TM-T900FA as its library counts them: by AFIP voucher code, the
// number of the last one closed of each code.
#include <QString>
#include <QtGlobal>
#include <optional>

class BibliotecaEpsonFiscal;

namespace Impresora_Fiscal {

// Whether Conectar's result leaves the printer connected (connected now, or already).
bool conexion_aceptada(qint32 codigo);

// The AFIP code of the receipt IF_Open opens: 81, 82 or 111 for a letter A, B or C invoice
// ticket; 83 (a plain ticket, no buyer loaded) for a credit note.
qint32 tipo_afip_TM900(const QString& letra, bool nota_de_credito);
// The AFIP code in a type text the library reported ("81", "082"); nullopt for any other text.
std::optional<qint32> tipo_informado_TM900(const QString& texto);
// The voucher of an AFIP code as the printer heads it ("Tique Factura A", "Tique"), "" for
// a code it does not issue.
QString nombre_tipo_TM900(qint32 tipo);
// The letter of a Tique Factura's AFIP code (81 A, 82 B, 111 C), "" for any other code.
QString letra_tipo_TM900(qint32 tipo);

// Asks the library for the number of the last voucher of that AFIP code the printer closed,
// with an answer buffer of its own: the library's result (0: `numero` holds the number). A
// run-time error passes to the caller.
qint32 consultar_ultimo_TM900(BibliotecaEpsonFiscal& b, qint32 tipo, QString& numero);

// Ends the voucher in progress without issuing it (Cancelar): once the library accepts, the
// receipt is no longer open. A refusal or an error is logged and changes nothing. Never raises.
// True only when the library accepted the cancel: a query afterwards cannot tell a voucher
// cancelled from a printer that stopped answering.
// A sale's voucher in flight is told first (Facturacion::antes_de_cancelar) and may forbid
// the cancel: a close whose answer was lost may have printed, and a number that moves after
// a cancel never counts as printed.
bool cancelar_comprobante(BibliotecaEpsonFiscal& b);

// The number of the last voucher the TM-T900FA closed of the type a receipt of this letter
// takes, asked over a connection of its own that ends after it: "" when the model is
// another one or the printer does not tell (logged). Never raises.
QString IF_ultimo_comprobante(const QString& letra);
// The number of the last voucher of the type a receipt of this letter and kind takes,
// nullopt when the printer did not answer (the number "0" when it closed none of that type).
// While a receipt is in progress the query goes over that connection, which stays.
std::optional<QString> IF_consultar_ultimo(const QString& letra, bool nota_de_credito);

}  // namespace Impresora_Fiscal
