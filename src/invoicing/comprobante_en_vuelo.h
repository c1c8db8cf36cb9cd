#pragma once
// A voucher in flight. A fiscal voucher exists outside the program the moment the device
// issues it; between that and the stored sale its file holds one state, the same for the
// tax authority (invoices and credit notes) and the printers that keep a last number (the
// Epson and Hasar controls, the TM-T900FA by voucher type):
//   pedido      written before the device is asked, with what it is asked (the voucher the
//               request names; the printer, the letter and kind of the ticket and the
//               printer's last number of that letter and kind, which must be known: a printer
//               that does not tell it prints nothing);
//   emitido     the device's own answer shows the voucher (its number moved on, its record
//               holds it with the same amounts): stored once, under the device's number,
//               its cart finished; a store that fails keeps the file, finished;
//   no emitido  the device's answer shows none (a clean refusal, the same number as before,
//               no such record): the file goes;
//   sin saber   the device does not answer after a few tries: the file stays, never guessed,
//               and no other voucher is asked of that device (the same printer, the same
//               point of sale) until it answers, at the next sale, at the start or when the
//               clerk presses again; the clerk is told not to issue that cart again.
// A cancel the program makes while a ticket is in flight is noted in the file before the
// call, and a number that moves after it is never a printed ticket. A voucher the printer
// opened under another letter than the one asked (the TM-T900FA reports its type) is noted,
// with the printer's last number of that letter, before it is closed: that letter and number
// decide it, and the sale is stored under them. A number still the one from before the print
// is never a ticket's. Every number the printer answered as the ticket's is kept: an answer
// lower than it, later (after midnight, after a restore), is behind its time, never the
// ticket's number. A press that settles an earlier voucher stops there: asking a new one is
// the next press.
//
// The machinery lives in namespace En_Vuelo, one job a file, each below this header:
//   archivo_venta_pendiente   the pending record's file form (pedido as written, read back)
//   veredictos_dispositivo    each device's verdict (the printer's number of the ticket's
//                             letter, the tax authority's record of the voucher asked)
//   asiento_venta_pendiente   storing what a verdict says was issued, exactly once
//   mensajes_ventas_pendientes  what the clerk is told
// and the flows of a sale (ventas_pendientes.h) use them from above.
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>

#include "core/log.h"
#include "invoicing/ventas_pendientes.h"

namespace Facturacion {
namespace En_Vuelo {

// The devices as the configuration names them.
inline const QString kModeloElectronico = QStringLiteral("Factura Electronica A.F.I.P.");
// The printer that numbers each voucher type apart, through its library; its number goes
// into the sale's reference.
inline const QString kModeloTM900 = QStringLiteral("Epson TM-T900FA");

// One pending file read back: the sale and, while its voucher is in flight, that state.
struct Pendiente {
    VentaArmada venta;
    bool imprimiendo = false;   // asked of a printer that keeps its last number
    QString ultimo_impresora;   // that number before the print ("" in older files: none printed)
    QString letra;              // the letter whose number that is
    bool nota_de_credito = false;  // and whether of the credit notes'
    QString dispositivo;        // the printer asked ("" in older files: the configured one)
    bool cancelado = false;     // the program cancelled a voucher and the number since is not known
    bool cerrado = false;       // the printer answered the close as done
    // The printer was asked to close the ticket and gave no clear answer (a port's timeout, a
    // refusal, an error raised): it may have printed, so a number that has not moved since says
    // nothing.
    bool cierre_sin_respuesta = false;
    // The press that printed it never asked the printer to close the ticket (an open, an item or
    // a payment refused, the printer silent before the close): no ticket was issued, and a number
    // that moved since is no ticket of this sale (the one asked before the print was behind).
    bool sin_cierre = false;
    // In memory: the sale is the one the invoicing window shows (its boxes say "esta venta").
    bool de_la_ventana = false;
    // The letter of the ticket as the printer reported its type at that close ("" when it did
    // not), which may be another than the one asked, and the number it reported for it.
    QString letra_impresa, numero_impreso;
    QString ultimo_impresa;     // another letter's: the printer's last number of it before the close
    // The highest number of the ticket's letter the printer answered after the print that moved
    // on from the one before it (or that its close reported as the ticket's), kept across presses
    // and starts: a later, lower answer is behind its time, never the ticket's number. "" while
    // it answered none.
    QString numero_respondido;
    std::optional<ComprobanteSolicitado> afip;  // asked of the tax authority, not decided yet
};

// The letter whose number tells a ticket in flight, and that number before it: the letter the
// printer opened the voucher with when it is another than the one asked.
inline bool otra_letra(const Pendiente& p) { return !p.letra_impresa.isEmpty() && p.letra_impresa != p.letra; }
inline QString letra_del_ticket(const Pendiente& p) { return otra_letra(p) ? p.letra_impresa : p.letra; }
inline const QString& ultimo_del_ticket(const Pendiente& p) { return otra_letra(p) ? p.ultimo_impresa : p.ultimo_impresora; }
inline QString& ultimo_del_ticket(Pendiente& p) { return otra_letra(p) ? p.ultimo_impresa : p.ultimo_impresora; }

// Where a device's answer moves a voucher asked of it (pedido is its file, written before).
enum class Estado { Emitido, NoEmitido, SinSaber };

// What the device answered about one voucher in flight.
struct Veredicto {
    Estado estado = Estado::SinSaber;
    QString numero;   // Emitido: the device's own number
    QString letra;    // Emitido under another letter than the one asked: that letter
    // Emitido by a printer whose number its series holds at the sale's point of sale already,
    // but not at the one configured now: that point of sale (a new printer's, set after it
    // printed), which the sale is stored under.
    QString punto_de_venta;
    QString cae, vencimiento;
    // Emitido by the tax authority's record: its net and VAT in cents (nullopt when it gave
    // none), which the stored sale takes.
    std::optional<qint64> neto_afip, iva_afip;
    QStringList alicuotas_afip;  // and its VAT split, each "Id|BaseImp|Importe", which the sale keeps
    ClaveComprobante acredita;   // Emitido, a credit note: the invoice the service's record names as its associated voucher
    QString causa;    // why not issued, or why it is not known
    bool por_el_usuario = false;  // the device's answer left it open and the clerk settled it
    bool para_mas_tarde = false;  // the device's answer left it open and the clerk left it so
};

// How the state was settled for the clerk: the stored sale, the reason, the cart.
struct Resolucion {
    enum class Decision { Guardada, YaGuardada, NoRegistrada, SinSaber, NoGuardada };
    Decision decision = Decision::SinSaber;
    QString cae;
    QString numero;
    QString letra;    // a ticket printed under another letter than the one asked: that letter
    QString punto_de_venta;  // a ticket stored under another point of sale than its sale's (Veredicto::punto_de_venta)
    QString causa;
    QString carrito;  // what became of the cart that held the sale ("" when none did)
    bool por_el_usuario = false;  // released by the clerk (Veredicto::por_el_usuario)
    bool para_mas_tarde = false;  // left undecided by the clerk (Veredicto::para_mas_tarde)
    bool emitido() const { return decision == Decision::Guardada || decision == Decision::YaGuardada || decision == Decision::NoGuardada; }
};
using Decision = Resolucion::Decision;

// The voucher being asked of a device right now: its file and state, kept as the device's
// facade reports a cancel, an unclear answer or a refusal.
struct EnVuelo {
    Pendiente pendiente;
    QString ruta;  // its pending file, once written
    bool incierta = false;   // the tax authority's answer did not tell
    bool rechazada = false;  // the tax authority refused it, cleanly
    QString motivo;
};

// The voucher in flight now, nullptr when none.
EnVuelo*& en_vuelo();
// Runs `pedir` with `vuelo` as the voucher in flight; an error it raises is answered apart.
bool con_vuelo(EnVuelo& vuelo, const std::function<bool()>& pedir, std::exception_ptr& error);

// What the clerk reads of the earlier vouchers a press settled.
struct Previas {
    std::optional<Resolucion> propia;  // this same sale's
    QStringList guardadas;             // each stored one: its voucher, total and lines
    QStringList notas_guardadas;       // each credit note stored, as the clerk reads it
    QStringList sin_decidir;           // those still undecided on this device
    QStringList notas_sin_decidir;     // the credit notes among them, as the clerk reads them
    QStringList de_otra_impresora;     // those undecided on another printer, left so
    bool de_otra_preguntable = false;  // and whether the printer configured now may be that one
    bool informado = false;
};

// A header column of the sale by name, and set.
QVariant columna(const VentaArmada& venta, const char* nombre);
void poner_columna(VentaArmada& venta, const char* nombre, const QVariant& valor);
// Whether a printed sale of this kind is stored under the printer's own number (else under the
// program's counter): the configured printer's, or the model `modelo`'s when given.
bool numerada_por_impresora(const QString& tipo, const QString& modelo = QString());
// Whether a sale of this kind is a credit note, which the printers number apart.
inline bool es_nota_de_credito(const QString& tipo) { return tipo == QStringLiteral("Nota de Crédito"); }
// An electronic credit note written down by the previous release (`pedida` to the tax authority,
// else authorised with its CAE): it names its invoice only by the row ID its reference holds,
// which a restore may have given to another; the tax authority's record of the note tells its
// invoice's voucher. A printer's note, or one whose file names the voucher, is none.
bool nota_de_version_anterior(const VentaArmada& venta, bool pedida);

// The same sale: its own reference on the same machine. Another customer's cart with the
// same lines and total is another sale. Every credit note of an invoice holds the invoice's
// reference: a note is the same one only when the clerk asked the same amounts, at the
// general rate and at the other rates together (however the latter split over the invoice's rates).
bool misma_venta(const VentaArmada& a, const VentaArmada& b);

inline void registrar(const QString& mensaje, const char* tipo) { General_Functions::escribir_log(mensaje, QString::fromLatin1(tipo)); }

}  // namespace En_Vuelo
}  // namespace Facturacion
