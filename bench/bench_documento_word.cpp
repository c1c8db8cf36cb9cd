// Cart documents: filling a three-page template (about 150 paragraphs, every placeholder)
// with a 2,000-line cart and saving it as a new document (target under 1 s).
#include <benchmark/benchmark.h>
#include <zip.h>

#include <QFile>
#include <QTemporaryDir>

#include "carts/documento_word_xml.h"
#include "carts/documento_word_zip.h"
#include "carts/exportacion_word.h"

namespace {

constexpr int kLineas = 2000;
constexpr int kParrafos = 150;

// Builds the body as one string: 150 filler paragraphs, a table placeholder partway through and a
// closing line with the totals. It is encoded as UTF-8 at the end, to match the XML declaration
// and keep the accented letters valid.
QByteArray principal() {
    QString cuerpo;
    // The customer's name placeholder is split over two runs with spelling marks between them, so
    // filling it means matching text across run boundaries. arg() replaces just %1, since a
    // percent sign followed by a letter is no place marker.
    const QString parrafo = QStringLiteral(
        "<w:p><w:r><w:t xml:space=\"preserve\">Texto de la condición de venta número %1, %BVK_CLIENTE_</w:t></w:r>"
        "<w:proofErr w:type=\"spellStart\"/><w:r><w:t>NOMBRE%</w:t></w:r><w:proofErr w:type=\"spellEnd\"/>"
        "<w:r><w:t xml:space=\"preserve\"> del %BVK_FECHA%.</w:t></w:r></w:p>");
    for (int i = 0; i < kParrafos; ++i) {
        cuerpo += parrafo.arg(i);
        // With 150 paragraphs this holds at i = 50, so the table's placeholder follows the 51st,
        // alone in its own paragraph.
        if (i == kParrafos / 3) cuerpo += QStringLiteral("<w:p><w:r><w:t>%BVK_CARRITO_TABLA%</w:t></w:r></w:p>");
    }
    cuerpo += QStringLiteral("<w:p><w:r><w:t>Total %BVK_CARRITO_TOTAL% (%BVK_CARRITO_ARTICULOS% artículos)</w:t></w:r></w:p>");
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>") +
            cuerpo + QStringLiteral("</w:body></w:document>"))
        .toUtf8();
}

// libzip does not copy these buffers (the last argument of zip_source_buffer is 0) and reads them
// in zip_close, so `documento` must outlive the whole call.
void escribir_plantilla(const QString& ruta, const QByteArray& documento) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    static const QByteArray tipos =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    zip_file_add(z, "[Content_Types].xml", zip_source_buffer(z, tipos.constData(), zip_uint64_t(tipos.size()), 0), 0);
    zip_file_add(z, "word/document.xml", zip_source_buffer(z, documento.constData(), zip_uint64_t(documento.size()), 0), 0);
    zip_close(z);
}

void BM_PlantillaTresPaginasDosMilLineas(benchmark::State& state) {
    QTemporaryDir dir;
    const QString plantilla = dir.filePath(QStringLiteral("Presupuesto.docx"));
    escribir_plantilla(plantilla, principal());
    std::vector<Exportacion_Word::LineaCarrito> lineas;
    // Quantities cycle from 1 to 7 and each amount is quantity times 1234.5, with a decimal comma:
    // i = 6 gives "7" and "8641,5".
    for (int i = 0; i < kLineas; ++i)
        lineas.push_back({QString::number(i % 7 + 1), QStringLiteral("C%1").arg(i), QStringLiteral("Artículo de prueba %1").arg(i),
                          QStringLiteral("1234,5"), QString::number((i % 7 + 1) * 1234.5, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','))});
    Exportacion_Word::DatosDocumento datos;
    datos.fecha = QDate(2026, 3, 5);
    // The ampersand is reserved in XML, so this name also exercises escaping.
    datos.cliente_nombre = QStringLiteral("Pérez & Hijos");
    int n = 0;
    // The template and cart lines are made outside the timed loop; working out the figures,
    // reading the template, filling and saving are all timed.
    for (auto _ : state) {
        const auto cifras = Exportacion_Word::calcular_cifras(lineas, 0.9, QStringLiteral("21"));
        const QByteArray documento = Documento_Word::rellenar_documento(
            Documento_Word::leer_documento(plantilla), Exportacion_Word::reemplazos(datos, cifras), Exportacion_Word::tablas(cifras));
        // The counter gives each iteration a new file name, so no save overwrites an earlier one.
        Documento_Word::guardar_documento(plantilla, documento, dir.filePath(QStringLiteral("salida%1.docx").arg(n++)));
    }
}
BENCHMARK(BM_PlantillaTresPaginasDosMilLineas)->Unit(benchmark::kMillisecond);

}  // namespace
