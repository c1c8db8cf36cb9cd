#pragma once
// Each device's verdict on a voucher in flight (see comprobante_en_vuelo.h): only its own
// answer decides. A printer by its last number of the ticket's letter and kind, asked a few
// times; the tax authority by its record of the voucher asked (FECompConsultar).
#include <QString>
#include <optional>

#include "invoicing/comprobante_en_vuelo.h"

namespace Facturacion {
namespace En_Vuelo {

// The printer that keeps its last voucher number, as the configuration names it ("" for any
// other device): the model and its port.
QString impresora_configurada();
// Whether a ticket asked of the printer `antes` may have been printed by `ahora` (both as
// impresora_configurada names them): the same model on another port, or the Epson and Hasar
// controls, which the simulated printer serves both. The simulated printer is never a
// TM-T900FA, nor is a device that keeps no number ("") any printer.
bool puede_ser_la_misma(const QString& antes, const QString& ahora);
// Whether the model drives no fiscal device at all ("Sin impresora", "NCR", "Olivetti"…).
bool modelo_sin_dispositivo(const QString& modelo);
// The printer's last number of the letter and kind, asked a few times with a short pause
// between when it does not answer; nullopt when it never did.
std::optional<QString> ultimo_de_impresora(const QString& letra, bool nota_de_credito);
// The same number: "" (a control that printed none) and "0" (the library's) are one.
bool mismo_numero(const QString& a, const QString& b);
// Whether `ahora` is the number a ticket printed after `antes` takes: the next one (1 after none).
bool es_el_siguiente(const QString& ahora, const QString& antes);
// The printer's last number of the letter and kind after a print from `antes`: asked again, a
// few times, while it answers neither `antes` nor the next one (a stale answer), nor `antes`
// either when `hasta_que_se_mueva` (a close that may have printed); the next one is asked once
// more, and a higher answer then is taken as the later one. The last answer when none did,
// nullopt when it never answered.
std::optional<QString> ultimo_tras_imprimir(const QString& letra, bool nota_de_credito, const QString& antes, bool hasta_que_se_mueva = false);
// The printer decides a ticket in flight: its number of the ticket's letter and kind moved on
// by one since (the ticket exists under the next number), or did not (never printed), or the
// printer does not answer (a number that went back or moved by more than one is no answer).
// A ticket the printer opened under another letter than the one asked is decided by that
// letter's number, from the one it had before the close. The number the close reported for the
// ticket stores it when the number asked since still answers the one from before the print.
// The highest number the printer answers after the print is kept in `p` (numero_respondido): a
// later, lower answer is behind its time, and the ticket waits for one that is not. A
// number the series of the ticket's letter (serie_impresora.h) holds at the sale's point of sale
// is not stored there: under the point of sale configured now when that one's series has not
// passed it (a new printer), else the ticket waits, the clerk told why.
Veredicto decidir_ticket(Pendiente& p);
// A ticket left in flight on a printer that is not the one configured now (`configurada`) and
// cannot answer: the clerk, with that printer's paper at hand, says whether it printed it as its
// next number (or the one it answered for it), which then stores it (preguntar_ticket_de_otra_impresora
// in decision_comprobante.h); not printed, it is released; or it stays.
Veredicto decidir_ticket_de_otra_impresora(Pendiente& p, const QString& configurada);
// The tax authority decides a voucher asked of it by its record (FECompConsultar).
Veredicto decidir_afip(const Pendiente& p);
// The invoice a note's record names as its associated voucher (an invoice's type code: A, B
// or C); empty when it names none.
ClaveComprobante factura_asociada(const ComprobanteConsultado& c);
// The invoice a stored-to-be credit note credits, asked of the tax authority by the note's
// own voucher (its letter's note code, its point of sale and number): for a note whose file
// names none. Empty, with `causa` saying why, when the service does not tell.
ClaveComprobante acreditada_segun_afip(const VentaArmada& nota, QString& causa);

}  // namespace En_Vuelo
}  // namespace Facturacion
