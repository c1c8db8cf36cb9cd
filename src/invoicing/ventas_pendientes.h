#pragma once
// Sales whose fiscal document already exists (a printed ticket, a granted CAE) must not be
// lost if the program dies before they are stored: each is first written whole to a file
// of the working folder's "Ventas pendientes", then stored; the commit removes the file.
// Files left behind are stored later, each in its own transaction.
//
// While its device is asked, a sale's voucher is in flight: its one state, and the files
// that keep, decide, store and tell it, are in comprobante_en_vuelo.h.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "invoicing/servicios_fiscales.h"
#include "invoicing/venta_guardada.h"

namespace Facturacion {

inline const QString kCarpetaVentasPendientes = QStringLiteral("Ventas pendientes");

QString carpeta_ventas_pendientes();
// The pending files, oldest first; with `apartados`, the same listing adds there the files
// kept aside as defective (En_Vuelo::apartar_defectuoso).
QStringList archivos_ventas_pendientes(QStringList* apartados = nullptr);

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

// How a device query that got no answer waits before it is asked again (a local event loop
// by default); tests set an instant one.
std::function<void(int ms)>& espera_consulta_dispositivo();

// Writes a sale not numbered yet as being printed, with the printer's last voucher number of
// the sale's letter and kind before the print, and answers its path. Throws ErrorVenta when it cannot be written.
QString anotar_venta_imprimiendo(const VentaArmada& venta, const QString& ultimo_impresora);

// A sale whose document the printer (or the tax authority) issues. With a printer that
// keeps its last voucher number: tickets left in flight on it are decided first (a press that
// stores one, or finds one still undecided, stops there and says so); then its number of the
// sale's letter and kind is asked (not known: nothing printed, the clerk told) and the pending file written as pedido
// (not written: ErrorVenta, nothing printed). `imprimir` runs the print and, when it printed,
// puts what the print gave into the header. Whatever it answered, the printer's number then
// decides: moved on, the sale is stored under it (`impresa` and `numero` set); the same, the
// file goes (a failure `imprimir` raised passes on); not known, the file stays and the clerk
// is told not to issue the cart again (`impresa` tells whether the printer said it closed the
// ticket). With a device that keeps no number, the print's answer alone decides. With
// electronic invoicing as the device, the sale goes as solicitar_y_guardar_venta says.
std::optional<qint32> imprimir_y_guardar_venta(DatosCabecera cabecera, const QList<DatosItem>& items,
                                               const VentaReemplazada& reemplaza,
                                               const std::function<bool(DatosCabecera&)>& imprimir, bool* impresa = nullptr,
                                               QString* numero = nullptr);

// Called by the printer's facade right before it cancels the voucher in progress: while a
// ticket is in flight, the printer's number is asked and the cancel noted in its file. False
// (do not cancel) when the number moved on (the close printed: nothing is open) or is not
// known (the voucher stays as it is, so that the number still tells).
bool antes_de_cancelar();
// Called right after that cancel: the number it left becomes the one before the ticket.
void despues_de_cancelar();
// Called by the printer's facade when it asked the printer to close the ticket and the answer
// was not a plain success (a port's timeout, a refusal, an error raised): while a ticket is in
// flight, its file notes that it may have printed. A number that has not moved since says
// nothing, and no cancel is made on its word.
void cierre_sin_respuesta();
// Called by the printer's facade right before it closes a voucher it found opened under another
// letter than the one asked, with the printer's last number of that letter: while a ticket is
// in flight, its file is rewritten to be decided by that letter and number (the number of the
// letter asked never shows the ticket). False (do not close) when the file cannot be written.
bool antes_de_cerrar_otra_letra(const QString& letra, const QString& ultimo);
// Called by the printer's facade once a close printed a ticket and the printer reported the
// ticket's letter and number: while a ticket is in flight, its record keeps them.
void ticket_cerrado(const QString& letra, const QString& numero);

// The voucher an authorisation request asks for, read from the request as it is posted.
struct ComprobanteSolicitado {
    QString punto_de_venta, tipo, numero;
    QString imp_total, imp_neto, imp_iva, doc_tipo, doc_nro;
    QString fecha;          // CbteFch "yyyymmdd" ("" in records written before it was kept)
    QStringList alicuotas;  // each AlicIva as "Id|BaseImp|Importe" (see alicuotas_de)
    // Asked of the testing environment ("Homologación"): the environment configured when it was
    // asked (records written before it was kept: the one configured when read).
    bool homologacion = false;
    // The request as sent, of the environment configured now.
    static ComprobanteSolicitado del_pedido(const QString& pedido);
    // "00003-00000001": the point of sale and the number as the clerk reads them.
    QString nombre() const;
};

// The VAT blocks (AlicIva) of a request or of the service's record, each "Id|BaseImp|Importe".
QStringList alicuotas_de(const QString& xml);

// Whether the service's record of a voucher is the one asked for: the same total, net,
// VAT, buyer's document, date and amounts per VAT rate (each when both tell it).
bool mismo_comprobante(const ComprobanteSolicitado& pedido, const ComprobanteConsultado& consultado);

// Whether the sale under `referencia` has a voucher in flight (asked of the tax authority or
// of a printer, and undecided).
bool hay_solicitud_pendiente(const QString& referencia);

// After the fiscal printer's model or port changed: the clerk is told of each ticket left
// undecided on a printer that is not the one configured now (nothing prints while one stays).
void avisar_tickets_de_otra_impresora();

// A waiting credit note whose file names no invoice's voucher (written before notes named
// one), as the clerk reads it.
QString nota_sin_comprobante_legible(const VentaArmada& nota);
// Why such notes wait, for the clerk after a restore ("" when none waits): what they credit is
// known only by the tax authority's record of them, which the start asks.
QString aviso_notas_sin_comprobante();

// The vouchers asked of the tax authority still undecided, and the credit notes whose file
// names no invoice (the service's record of them tells it), each as the clerk reads it; how
// many of them are credit notes into `notas` when given.
QStringList solicitudes_sin_decidir(qsizetype* notas = nullptr);

// The undecided vouchers (of the tax authority or of a printer) whose sale has the same total
// and lines as `venta`, each as the clerk reads it: a cart typed again after a restart is that
// sale to the clerk, and stored another way it would be stored twice once the device answers.
QStringList solicitudes_iguales_sin_decidir(const VentaArmada& venta);

// Called by electronic invoicing right before it posts an authorisation request: while a
// sale is being issued (solicitar_y_guardar_venta), writes its pending file marked as being
// asked for with the voucher of `pedido`; otherwise does nothing. Throws ErrorVenta when the
// file cannot be written: the request must then not be sent.
void anotar_solicitud_cae(const QString& pedido);
// Called by electronic invoicing when the answer to that request did not tell whether the
// voucher was authorised (RespuestaCae::Estado::Incierto), with what made it unclear. True
// when a sale being issued will settle it (and tell the clerk); false when none is.
bool anotar_respuesta_incierta(const QString& motivo);
// Called by electronic invoicing when the service refused that request cleanly (a whole
// answer that grants nothing): the only answer after which the pending file goes. Any other
// end of a posted request, an error raised after it included, is settled by the service's
// record.
void anotar_rechazo_afip();

// A sale whose voucher the tax authority authorises (an electronic invoice or credit note).
// Every earlier request left without a clear answer is decided first (see
// guardar_ventas_pendientes), each told to the clerk. When it was this same sale (its
// reference and machine) nothing is asked again: stored, it sets `emitido`; undecided, it
// stays. When another one got stored, the press stops there too (the clerk reads its
// voucher, total and lines; the next press asks). While another one of the same point of
// sale stays undecided nothing is asked either (a new request could be given its number).
// Then `solicitar` runs the request, which writes the pending file through
// anotar_solicitud_cae, and when granted puts the CAE, its due date and the voucher number
// into the header: the sale is numbered, its file rewritten as the finished sale and stored
// (the file goes with the commit). A clean refusal (anotar_rechazo_afip) removes the file;
// any other end of a posted request (an unclear answer, an error raised after posting) is
// settled at once by the service's record: authorised with the same amounts and document, the
// sale is stored with that CAE (`emitido` set, nullopt); not held, the file goes ("AFIP no lo
// registró; puede intentar de nuevo"); held with the same document, date and total but other
// amounts, or no answer, the file stays undecided and the clerk is told how. `emitido` tells,
// also when ErrorVenta is thrown, whether the voucher exists; `informado`, whether the clerk
// has been told how an earlier or this request was settled.
std::optional<qint32> solicitar_y_guardar_venta(DatosCabecera cabecera, const QList<DatosItem>& items,
                                                const VentaReemplazada& reemplaza,
                                                const std::function<bool(DatosCabecera&)>& solicitar, bool* emitido = nullptr,
                                                bool* informado = nullptr);

// Stores every pending sale, oldest first, each in its own transaction. One stored already
// (same CAE, or same reference, date and machine) only loses its file. Each stored one is
// logged and named in one information message; one that fails again keeps its file and
// is logged (kind "E"). One marked as being printed (on the printer configured now) is
// numbered with the printer's number and stored only when that number moved on from the one
// it holds (on the Epson TM-T900FA the number is also its reference, as a printed sale's is),
// removed when it says what it said before the print (or moved after a cancel the program
// made), and kept while it does not tell; each case is logged. One marked as being asked of the tax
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
