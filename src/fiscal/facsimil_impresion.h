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
#include <QStringList>
#include <QTextDocument>
#include <optional>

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

// The deepest a page may hold tables one inside another. QTextDocument lays out a nested
// table again for each pass over the table that holds it, so its time about doubles with each
// level (a dozen levels take seconds, sixteen minutes); the shipped template has two and the
// program adds one more at most.
inline constexpr int kTablasAnidadas = 6;

// What makes a shop's template unfit for the print copy: why, and the line (from 1) to fix.
struct Problema_Plantilla {
    QString motivo;
    int linea = 0;
};
// Checks the template as read, before anything is filled or printed, in one pass over its
// text: nullopt when the layout can carry it. The tables' nesting is read as QTextDocument reads
// the print copy's markup (what the copy leaves out left out), never below what it builds.
std::optional<Problema_Plantilla> revisar_plantilla(const QString& pagina);

// The page's markup for QTextDocument: scripts removed, the bar-code drawing and the QR
// data element replaced by the two images (only those that exist are placed).
QString copia_impresion(const QString& pagina, bool con_codigo_barras, bool con_qr);

// Fills a document with the print copy and its images.
void preparar_documento(QTextDocument& documento, const QString& pagina, const QString& digitos, const QString& direccion_qr);

// The print copy laid out once, without pages, on the device it is printed on, then cut
// into pages between lines of text: a table's rows are never split, a table that fits on a
// page is not cut, and a table with a head row that runs on over a page shows its head
// again at the top of the next one. The sheet takes the device's whole width, as the page
// is drawn for it; a copy that fits one page is one page, and the pages of a longer one
// are numbered at their foot. Each line of text is drawn once, on the page that shows it.
// When `lineas` (the rows of the lines table, as placed in the page) are found in the page,
// the page keeps only the first of them and the rest are laid out apart, in a table of
// their own that is not nested in the sheet's, drawn in line with the first: QTextDocument
// lays out a table nested in another several times over, which for a long sale is most of
// the time the copy takes. The sheet's side borders beside them are its own, drawn from
// the strip under the first line.
class Copia_Paginada {
public:
    // What one page shows, in the run of all pages laid end to end: the head strip of the
    // table it continues (empty when none), then the slice [desde, hasta).
    struct Pagina {
        qreal desde = 0;
        qreal hasta = 0;
        qreal cabecera_desde = 0;
        qreal cabecera_hasta = 0;
    };

    // The device's whole width and height (a printer's printable area) make one page's body.
    Copia_Paginada(const QString& pagina, const QString& lineas, const QString& digitos, const QString& direccion_qr, QPaintDevice& dispositivo);
    Copia_Paginada(const Copia_Paginada&) = delete;
    Copia_Paginada& operator=(const Copia_Paginada&) = delete;

    const QList<Pagina>& paginas() const { return paginas_; }
    // Whether the lines were laid out apart from the page.
    bool lineas_aparte() const { return aparte_; }
    // The text of each block page `indice` shows whole, top to bottom, and how many blocks it
    // shows only in part.
    QStringList textos(qsizetype indice, int& cortados) const;
    // Paints page `indice` (from 0) on the device the copy was laid out on.
    void pintar(QPainter& pintor, qsizetype indice) const;

private:
    struct Bloque {
        qreal desde;
        qreal hasta;
        QString texto;
    };
    bool separar_lineas(qreal escala);
    QList<Bloque> bloques() const;
    void pintar_tramo(QPainter& pintor, qreal desde, qreal hasta, qreal en) const;

    QTextDocument documento_;
    QTextDocument lineas_;
    bool aparte_ = false;
    qreal corte_ = 0;            // in documento_, the end of the first line's text
    qreal desde_lineas_ = 0;     // in lineas_, the same
    qreal largo_ = 0;            // how far the other lines reach below it
    QPointF desplazamiento_;     // from lineas_ to documento_
    qreal borde_ = 0;            // the strip under corte_ that shows only the sheet's sides
    QSizeF cuerpo_;
    bool numeradas_ = false;     // several pages, each with its number
    QPointF numero_;
    QList<Pagina> paginas_;
};

// Whether the file is a whole PDF: not empty and ending with its end-of-file marker.
bool pdf_completo(const QString& ruta);

// The ending of the temporary name a PDF is written under: such a file is a write a kill cut short.
inline const QString kSufijoPdfParcial = QStringLiteral(".parcial");

// Prints the copy to an A4 PDF at `ruta`, through a temporary name beside it that is
// synced and renamed into place once the whole file is written, its folder synced. False
// when it could not be written (nothing is left under either name). `lineas` as for
// Copia_Paginada.
bool imprimir_pdf(const QString& pagina, const QString& lineas, const QString& digitos, const QString& direccion_qr, const QString& ruta);

// For the start, while no other instance is at work: the names of the PDFs of `carpeta` that
// are missing because a kill cut their write short. Their cut files stay until the clerk has
// been told (olvidar_pdf_interrumpidos); a cut write whose PDF is there whole is removed.
QStringList pdf_interrumpidos(const QString& carpeta);
// Removes the cut files of those PDFs.
void olvidar_pdf_interrumpidos(const QString& carpeta, const QStringList& pdfs);

}  // namespace Impresora_Fiscal
