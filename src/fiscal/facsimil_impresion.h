#pragma once
// The print copy of an electronic-invoice facsimile: the filled page laid out by
// QTextDocument and printed to an A4 PDF. A browser draws the page's bar code with its
// script and has no QR image; the print copy leaves every script out and puts in their
// place the Interleaved 2 of 5 image of the bar-code digits (zint) and the QR image of
// the tax authority's QR page address (qrcodegen).
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTextDocument>

class QPainter;
class QPaintDevice;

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

// The print copy laid out once, without pages, on the device it is printed on, then cut
// into pages between lines of text: a table's rows are never split, and a table with a
// head row that runs on over a page shows its head again at the top of the next one.
// Laying out the sale's lines as one long table spares the cost of letting the document
// paginate a table nested in another. Margins and page numbers as QTextDocument::print.
class Copia_Paginada {
public:
    // What one page shows, in the laid-out document's coordinates: the head strip of the
    // table it continues (empty when none), then the slice [desde, hasta).
    struct Pagina {
        qreal desde = 0;
        qreal hasta = 0;
        qreal cabecera_desde = 0;
        qreal cabecera_hasta = 0;
    };

    // The device's whole width and height (a printer's printable area) make one page's body.
    Copia_Paginada(const QString& pagina, const QString& digitos, const QString& direccion_qr, QPaintDevice& dispositivo);
    Copia_Paginada(const Copia_Paginada&) = delete;
    Copia_Paginada& operator=(const Copia_Paginada&) = delete;

    const QTextDocument& documento() const { return documento_; }
    const QList<Pagina>& paginas() const { return paginas_; }
    // Paints page `indice` (from 0) on the device the copy was laid out on.
    void pintar(QPainter& pintor, qsizetype indice) const;

private:
    QTextDocument documento_;
    QSizeF cuerpo_;
    qreal margen_superior_ = 0;
    QPointF numero_;
    QList<Pagina> paginas_;
};

// Prints the copy to an A4 PDF at `ruta`, through a temporary name beside it that is
// renamed into place once the whole file is written. False when it could not be written
// (nothing is left under either name).
bool imprimir_pdf(const QString& pagina, const QString& digitos, const QString& direccion_qr, const QString& ruta);

}  // namespace Impresora_Fiscal
