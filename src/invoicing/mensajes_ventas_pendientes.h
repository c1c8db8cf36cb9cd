#pragma once
// What the clerk reads about a voucher in flight (see comprobante_en_vuelo.h): the sale as
// the clerk recognises it, how a voucher was settled, and the boxes that say it.
#include <QString>

#include "invoicing/comprobante_en_vuelo.h"
#include "platform/dialogos.h"

namespace Facturacion {
namespace En_Vuelo {

// A voucher asked of the tax authority, as the clerk reads it: a credit note is named as such,
// under its own title, never read as the invoice of the same number.
bool es_nota_de_credito(const ComprobanteSolicitado& c);
QString el_comprobante(const ComprobanteSolicitado& c);
QString del_comprobante(const ComprobanteSolicitado& c);
QString titulo_afip(const ComprobanteSolicitado& c);
// A request that waited, as the clerk reads it in a list: a credit note by its voucher
// ("nota de crédito A 00003-00000007"), a sale as descripcion names it.
QString nombre_pedido(const VentaArmada& venta, const ComprobanteSolicitado& c);
// The sale as the log and the clerk name it: its reference, date and CAE.
QString descripcion(const VentaArmada& venta);
// Its total as money ("$ 1234,50"; with `con_miles`, "$ 1.234,50").
QString total_de(const VentaArmada& venta, bool con_miles = false);
// The sale as the clerk recognises it: its total and its lines (the total's thousands grouped
// with `con_miles`, as in a box that sets it beside other amounts).
QString detalle_venta(const VentaArmada& venta, bool con_miles = false);

// Only other sales: the one waiting, stored that way too, would be stored twice.
inline const QString kVenderSinFactura = QStringLiteral(
    "Mientras tanto puede seguir vendiendo otros carritos sin factura electrónica: en la facturación destilde \"Imprimir factura\" y "
    "use \"Guardar Venta\". La venta que espera la respuesta no se guarda así: quedaría guardada dos veces.");

// The sentence that says how a voucher was decided, and what became of its cart. It names the
// voucher, once, except where the tax authority did not register an invoice ("no lo registró").
QString texto_decision(const Resolucion& r, const ComprobanteSolicitado& pedido);
// The box of a request whose answer did not tell (`motivo`), settled by asking the tax
// authority for its record: the voucher named once.
QString texto_consultado(const QString& motivo, const Resolucion& r, const ComprobanteSolicitado& pedido);
// A box with the clerk's one button.
void informar(const QString& texto, Dialogos::Icono icono, const QString& titulo = QStringLiteral("Factura electrónica"));
// Information for a sale stored, a warning otherwise.
Dialogos::Icono icono_decision(Decision d);

// Before the tax authority is asked at the start about the vouchers that wait: which ones (and
// the stored credit notes whose invoice only its record tells, `sin_factura`), and how long the
// question may take (with how to go on selling when `ventas`: a sale waits, not only credit
// notes). Whether to ask now.
bool preguntar_consulta_afip(const QStringList& esperan, bool ventas = true, const QStringList& sin_factura = {});

// What the start settled, each kind in its box: the sales stored, those the tax authority
// did not register, and (when the clerk chose to wait for them) the vouchers still undecided.
// `notas_guardadas`, `notas_no_registradas` and `notas_sin_respuesta` of the first three lists
// are credit notes: the box then speaks of them as such.
void informar_ventas_pendientes(const QStringList& guardadas, const QStringList& no_registradas, const QStringList& sin_respuesta,
                                const QStringList& tickets_sin_saber, qsizetype notas_guardadas = 0, qsizetype notas_no_registradas = 0,
                                qsizetype notas_sin_respuesta = 0);

// A voucher whose file waits to be stored, as the clerk reads it in a list: a credit note by
// its own voucher ("nota de crédito B 00003-00000001"), a sale as descripcion names it.
QString comprobante_guardable(const VentaArmada& venta);

// What the start could not store though the voucher is issued (each line with its cause): the
// files stay, and the clerk is told what to do. `notas` of them are credit notes.
void informar_no_guardadas(const QStringList& no_guardadas, qsizetype notas);

// The pending files kept aside because they cannot be stored as the voucher they name (each
// line from apartar_defectuoso), what the tax authority then said of the credit notes it holds
// (`segun_afip`, "" when nothing), and what the clerk does about them.
void informar_apartados(const QStringList& apartados, const QString& segun_afip = QString());

// A box of the printed sale, under the printer's title.
void informar_impresora(const QString& texto, Dialogos::Icono icono);

// A press that stored earlier tickets instead of printing this one.
void informar_ticket_tras_guardadas(const QStringList& guardadas);

// A press that found earlier tickets on the printer still undecided.
void informar_ticket_tras_sin_decidir(const QStringList& sin_decidir);

// A printer as the clerk reads its identity ("model|port" of impresora_configurada):
// "«Hasar» en el puerto «COM1»".
QString impresora_legible(const QString& dispositivo);
// A ticket left undecided on the printer configured before (`antes`), found when a sale would
// print on the one configured now (`ahora`): the configuration cannot tell whether they are one
// printer. Whether the clerk says they are (then that printer's number decides the ticket); until
// then nothing prints.
bool preguntar_misma_impresora(const QString& venta, const QString& antes, const QString& ahora);
// After the printer's model or port changed in the settings: the tickets still undecided on
// another printer (each with where it waits and estado_ticket_de_otra), and what follows.
void informar_tickets_de_otra_impresora(const QStringList& tickets);
// What gets a ticket undecided on another printer decided, to follow its line after ": ":
// the question at the next sale when the printer configured now may be that one, else that
// printer configured again.
QString estado_ticket_de_otra(bool preguntable);
// A press that found earlier tickets undecided on another printer: nothing prints, and how the
// block ends (`preguntable`: the printer configured now may be that one, puede_ser_la_misma).
void informar_ticket_tras_otra_impresora(const QStringList& tickets, bool preguntable);
// The printer the clerk said is the one a ticket waited on says it never printed it: the sale
// is not stored, and what became of its cart.
void informar_ticket_no_impreso(const QString& venta, const QString& carrito);
// "Imprimir Ticket" with a model that drives no fiscal device: nothing printed nor stored.
void informar_modelo_sin_dispositivo(const QString& modelo);

// A ticket the printer had printed without its sale being stored, found before the next print
// and stored now (or waiting, `r` says): `antes` the sale as its file named it, `venta` as
// stored; `de_este_carrito` when it is the sale being pressed, not an earlier one.
void informar_ticket_recuperado(const Resolucion& r, const VentaArmada& antes, const VentaArmada& venta, bool de_este_carrito);

// A press that found this cart's own ticket still undecided on the printer (`causa`: why).
void informar_ticket_propio_sin_decidir(const QString& causa);

// The printer did not tell its number before the print: nothing printed.
void informar_impresora_sin_numero();

// The printer did not tell whether it printed the ticket (`ok`: it said it closed it;
// `cierre_pedido`: the close was asked, without it no ticket was issued), or told a number
// (`numero_informado`) its series at this point of sale holds already, so the sale could not be
// stored yet (`causa` says why). That number may be an answer behind its time as well as a new
// printer's: the box never names it as the ticket's.
void informar_ticket_sin_saber(bool ok, bool cierre_pedido, const QString& causa, bool numero_informado = false);

// The printer said it closed the ticket and its number did not move, or its number moved past
// the next one (`causa` says so); asked, the clerk left it for later.
void informar_ticket_para_mas_tarde(const QString& causa);

// The printer reported an error but printed the ticket, stored under its number.
void informar_ticket_con_error(const QString& numero);

// What the clerk reads of a ticket the printer printed under another letter than the one the
// shop's configuration gave the sale (`pedida`), stored under the printer's letter and number.
QString aviso_otra_letra(const QString& pedida, const QString& letra, const QString& numero);
// That, in its own box, for the sale being pressed.
void informar_ticket_otra_letra(const QString& pedida, const QString& letra, const QString& numero);

}  // namespace En_Vuelo
}  // namespace Facturacion
