#pragma once
// The clerk's decision on a voucher in flight that the device's own answer leaves undecided:
// the tax authority holds the number asked with the same document, date and total but other
// VAT amounts, or the printer said it closed the ticket while its last number for the letter
// did not move. The program does not guess which sale that voucher is; the clerk, shown what
// was asked beside what the device holds, says whether it is this sale (stored once under the
// device's number and CAE, with the tax authority's net and VAT, its cart finished), not this
// sale (the record released, nothing stored), or leaves it for later (it stays undecided and
// keeps blocking that device). Each answer is logged. A number a stored sale of the same point
// of sale, letter and kind already holds (both compared by value, in whatever form the sale
// keeps them) is never offered as this sale's: a voucher is stored once, so the clerk is told which
// sale holds it and may only release the request or leave it for later. Neither is a printer
// that holds no ticket of the letter at all ("0"): there is no number to store the sale under.
#include <QString>

#include "invoicing/servicios_fiscales.h"

namespace Facturacion {

struct ComprobanteSolicitado;
struct VentaArmada;

enum class DecisionCajero { EsEstaVenta, NoEsEstaVenta, MasTarde };

// The stored sale, other than `venta` (another reference), of the same letter and kind that
// already holds the voucher, as the clerk reads it (its reference, date, CAE and total); ""
// when none does. The printer's number in the series of the sale's letter (serie_impresora.h)
// at the sale's point of sale, or at `punto_de_venta` when given:
QString venta_guardada_con_ticket(const VentaArmada& venta, const QString& numero, const QString& punto_de_venta = QString());
// The tax authority's number asked in `pedido` at its point of sale:
QString venta_guardada_con_comprobante(const VentaArmada& venta, const ComprobanteSolicitado& pedido);

// The voucher of the tax authority: `venta` the sale as the clerk reads it (reference, total,
// lines) and `letra` its letter, `motivo` why it stays undecided, `guardada` the stored sale
// that already holds its number ("" when none). A credit note is spoken of as such. Both
// sides' amounts, VAT rates and buyer are shown as the clerk reads them.
DecisionCajero decidir_comprobante_afip(const QString& venta, const QString& letra, const ComprobanteSolicitado& pedido,
                                        const ComprobanteConsultado& afip, const QString& motivo, const QString& guardada);

// An amount of the tax authority (decimal point) as the clerk reads money ("$ 10644,70"); a
// text that is no number as it came.
QString importe_afip_legible(const QString& importe);
// A VAT block "Id|BaseImp|Importe" as the clerk reads it ("IVA 21 %: base $ 100,00, IVA $ 21,00").
QString alicuota_afip_legible(const QString& bloque);

// The printer's ticket of a receipt of `letra`: its last number before the print and now. A
// number now that is the one from before the print is never offered as this sale's: a ticket
// printed after it has another.
DecisionCajero decidir_ticket_impresora(const QString& venta, const QString& letra, const QString& ultimo_antes, const QString& ultimo_ahora,
                                        const QString& motivo, const QString& guardada);

// A ticket left undecided on a printer that is not the one configured now and that the clerk
// says is gone (`impresora` and `configurada` as the clerk reads them): only that printer tells
// whether it printed, and the clerk, with its paper at hand, says. Yes: it is its ticket `ticket`
// ("B 38 del punto de venta 3", the next number after the one before the print), stored once;
// no: the sale is released, which leaves that ticket out of the books if it was printed after
// all; or later. `guardada` names the stored sale that holds that number already ("" when none):
// then only releasing or waiting is offered. `de_la_ventana`: the sale is the one the invoicing
// window shows ("esta venta"), else another ("esa venta"). `reemplazada`: the printer configured
// now is one of that model put in its place, which may have printed the ticket itself before its
// point of sale was set (then it is stored with its number once it answers it).
DecisionCajero preguntar_ticket_de_otra_impresora(const QString& venta, const QString& letra, const QString& ultimo_antes, const QString& impresora,
                                                const QString& configurada, const QString& ticket, const QString& guardada,
                                                bool de_la_ventana = true, bool reemplazada = false);

}  // namespace Facturacion
