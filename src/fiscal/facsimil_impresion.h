#pragma once
// The print copy of an electronic-invoice facsimile: the filled page laid out by
// QTextDocument and printed to an A4 PDF. A browser draws the page's bar code with its
// script and has no QR image; the print copy leaves every script out and puts in their
// place the Interleaved 2 of 5 image of the bar-code digits (zint) and the QR image of
// the tax authority's QR page address (qrcodegen).
#include <QImage>
#include <QString>

class QTextDocument;

namespace Impresora_Fiscal {

// Names under which the print copy's document holds the two images.
inline const QString kImagenCodigoBarras = QStringLiteral("brisolvek:codigo-barras");
inline const QString kImagenQr = QStringLiteral("brisolvek:qr");

// The digits as Interleaved 2 of 5 bars, the last digit being the voucher's own check
// digit (none is added). A null image for an empty or odd-length string or one that is
// not all digits.
QImage imagen_codigo_barras(const QString& digitos);
// The text as a QR code (medium error correction, a quiet zone of four modules); null for
// an empty text or one too long for a QR code.
QImage imagen_qr(const QString& texto);

// The page's markup for QTextDocument: scripts removed, the bar-code drawing and the QR
// data element replaced by the two images (only those that exist are placed).
QString copia_impresion(const QString& pagina, bool con_codigo_barras, bool con_qr);

// Fills a document with the print copy and its images.
void preparar_documento(QTextDocument& documento, const QString& pagina, const QString& digitos, const QString& direccion_qr);

// Prints the copy to an A4 PDF at `ruta`, through a temporary name beside it that is
// renamed into place once the whole file is written. False when it could not be written
// (nothing is left under either name).
bool imprimir_pdf(const QString& pagina, const QString& digitos, const QString& direccion_qr, const QString& ruta);

}  // namespace Impresora_Fiscal
