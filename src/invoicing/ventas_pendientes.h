#pragma once
// Sales whose fiscal document already exists (a printed ticket, a granted CAE) must not be
// lost if the program dies before they are stored: each is first written whole to a file
// of the working folder's "Ventas pendientes", then stored; the commit removes the file.
// Files left behind are stored later, each in its own transaction.
//
// A voucher asked of the tax authority is written, not yet numbered and marked as being
// asked for with the voucher the request names (point of sale, type, number, amounts,
// buyer's document), right before the request is posted: an answer that does not tell
// whether the voucher was authorised, or a program that dies meanwhile, leaves it behind,
// and the service's own record of that voucher (FECompConsultar) then decides it.
//
// A ticket on a fiscal printer that keeps its last voucher number (the Epson and Hasar
// controls; the Epson TM-T900FA, by voucher type) is written before the printer is asked,
// not yet numbered and marked as being printed, with that number: a program that dies while
// or just after the printer prints leaves it behind, and the printer's number then tells
// whether the ticket exists.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "invoicing/servicios_fiscales.h"
#include "invoicing/venta_guardada.h"

namespace Facturacion {

inline const QString kCarpetaVentasPendientes = QStringLiteral("Ventas pendientes");

QString carpeta_ventas_pendientes();
// The pending files, oldest first.
QStringList archivos_ventas_pendientes();

// Writes the sale to a new pending file (whole under a temporary name, then renamed) and
// answers its path. Throws ErrorVenta when it cannot be written.
QString escribir_venta_pendiente(const VentaArmada& venta);
// Reads a pending file back. Throws ErrorVenta when it cannot be read or is not a sale.
VentaArmada leer_venta_pendiente(const QString& ruta);

// For a sale with a fiscal document: the pending file, then the store; the file goes once
// the sale is committed and stays when the store fails (the error is thrown as
// guardar_venta throws it). A pending file that cannot be written is logged and the store
// still runs.
qint32 guardar_venta_con_documento_fiscal(const VentaArmada& venta);

// Writes a sale not numbered yet as being printed, with the printer's last voucher number
// before the print, and answers its path. Throws ErrorVenta when it cannot be written.
QString anotar_venta_imprimiendo(const VentaArmada& venta, const QString& ultimo_impresora);

// A sale whose document the printer (or the tax authority) issues: with a printer that
// keeps its last voucher number, the pending file marked as being printed goes first (not
// written: ErrorVenta, nothing printed); one such file left undecided before is decided
// first (guardar_ventas_pendientes). Then `imprimir` runs the print and, when it
// printed, puts what the print gave (CAE, the printer's closed number) into the header.
// A refused print removes the file and answers nullopt, unless the printer's last number
// moved on all the same: that ticket exists, so the file is stored as a pending one (its
// message included), `impresa` is set and the answer is still nullopt. A print that raises
// ErrorBrisolvek is decided the same way, and the error passes on unless the sale got
// stored (with `impresa` set when the ticket exists: the sale then waits in its file). A printed sale is numbered (as
// armar_venta does), its file rewritten as the finished sale (or, without one, written
// now) and stored; the file goes with the commit. `impresa` tells, also when ErrorVenta is
// thrown, whether the document exists; the sale is then pending. With electronic invoicing
// as the device, the sale goes as solicitar_y_guardar_venta says.
std::optional<qint32> imprimir_y_guardar_venta(DatosCabecera cabecera, const QList<DatosItem>& items,
                                               const QList<qint64>& reemplaza,
                                               const std::function<bool(DatosCabecera&)>& imprimir, bool* impresa = nullptr);

// The voucher an authorisation request asks for, read from the request as it is posted.
struct ComprobanteSolicitado {
    QString punto_de_venta, tipo, numero;
    QString imp_total, imp_neto, imp_iva, doc_tipo, doc_nro;
    QString fecha;          // CbteFch "yyyymmdd" ("" in records written before it was kept)
    QStringList alicuotas;  // each AlicIva as "Id|BaseImp|Importe" (see alicuotas_de)
    static ComprobanteSolicitado del_pedido(const QString& pedido);
    // "00003-00000001": the point of sale and the number as the clerk reads them.
    QString nombre() const;
};

// The VAT blocks (AlicIva) of a request or of the service's record, each "Id|BaseImp|Importe".
QStringList alicuotas_de(const QString& xml);

// Whether the service's record of a voucher is the one asked for: the same total, net,
// VAT, buyer's document, date and amounts per VAT rate (each when both tell it).
bool mismo_comprobante(const ComprobanteSolicitado& pedido, const ComprobanteConsultado& consultado);

// Whether the sale under `referencia` waits for the service's decision on its voucher.
bool hay_solicitud_pendiente(const QString& referencia);

// The vouchers asked of the tax authority still undecided, each as the clerk reads it.
QStringList solicitudes_sin_decidir();

// Called by electronic invoicing right before it posts an authorisation request: while a
// sale is being issued (solicitar_y_guardar_venta), writes its pending file marked as being
// asked for with the voucher of `pedido`; otherwise does nothing. Throws ErrorVenta when the
// file cannot be written: the request must then not be sent.
void anotar_solicitud_cae(const QString& pedido);
// Called by electronic invoicing when the answer to that request did not tell whether the
// voucher was authorised (RespuestaCae::Estado::Incierto), with what made it unclear. True
// when a sale being issued will settle it (and tell the clerk); false when none is.
bool anotar_respuesta_incierta(const QString& motivo);

// A sale whose voucher the tax authority authorises (an electronic invoice or credit note).
// Every earlier request left without a clear answer is decided first (see
// guardar_ventas_pendientes); when it was this same sale (its reference and machine)
// nothing is asked again: stored, it sets `emitido` and answers nullopt; still undecided,
// it is said and nullopt answered. While any other stays undecided nothing is asked either
// (a new request could be given its number): the clerk is told so and that the sale can be
// stored without invoice. Then `solicitar` runs the request, which writes the
// pending file through anotar_solicitud_cae, and when granted puts the CAE, its due date and
// the voucher number into the header: the sale is numbered, its file rewritten as the
// finished sale and stored (the file goes with the commit). A clean refusal removes the
// file; an unclear answer is settled at once by the service's record: authorised with the
// same amounts and document, the sale is stored with that CAE ("AFIP autorizó el
// comprobante N; la venta se guardó", `emitido` set, nullopt); not held, the file goes ("AFIP
// no lo registró; puede intentar de nuevo"); no answer, the file stays for the next time.
// `emitido` tells, also when ErrorVenta is thrown, whether the voucher exists; `informado`,
// whether the clerk has been told how an earlier or this request was settled.
std::optional<qint32> solicitar_y_guardar_venta(DatosCabecera cabecera, const QList<DatosItem>& items,
                                                const QList<qint64>& reemplaza,
                                                const std::function<bool(DatosCabecera&)>& solicitar, bool* emitido = nullptr,
                                                bool* informado = nullptr);

// Stores every pending sale, oldest first, each in its own transaction. One stored already
// (same CAE, or same reference, date and machine) only loses its file. Each stored one is
// logged and named in one information message; one that fails again keeps its file and
// is logged (kind "E"). One marked as being printed is numbered and stored only when the
// printer's last voucher number moved on from the one it holds (the ticket was printed;
// on the Epson TM-T900FA that number becomes its reference, as a printed sale's does),
// removed when it says what it said before the print (no voucher at all included), and
// kept while it does not tell; each case is logged. One marked as being asked of the tax
// authority is decided by the service's record of its voucher: held with the same amounts
// and document, the sale is numbered and stored with that CAE; not held, its file goes and
// the clerk is told the sale was not stored; no answer, it stays. A sale decided this way
// finishes the cart still holding it (see carrito_venta_pendiente.h).
// With `preguntar`, before the tax authority is asked about any voucher the clerk is told
// which ones wait and how long the question may take, and asked whether to ask now; when
// not, those stay for later and the clerk is told that selling without invoice works.
// Answers the references of the sales stored now.
QStringList guardar_ventas_pendientes(bool preguntar = false);

}  // namespace Facturacion
