// generar_plantillas CARPETA
//     writes the three document templates that ship with the program into CARPETA (the
//     build's shipped folder): "Presupuesto.docx", "Remito.docx" and "Nota de venta.docx".
//
// The templates are made here from text, the same at every build (fixed part order and
// dates), so no binary document is kept in the tree. Each one carries every placeholder that
// the cart document export fills; the quotation and the sale note take the table with
// prices, the delivery note the one without.
#include <zip.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QXmlStreamWriter>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

namespace {

// Passing this namespace to the writer calls gives elements and attributes the w prefix that
// documento() declares.
const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// One paragraph of a template: its text, and how it is set.
struct Parrafo {
    // Empty text makes a blank line: documento() then writes the paragraph without a run.
    QString texto;
    bool negrita = false;
    int medios_puntos = 0;  // font size in half points; 0 keeps the document's default
    bool centrado = false;
};

// The name of the file to write and its paragraphs, in the order they appear on the page.
struct Plantilla {
    QString archivo;
    std::vector<Parrafo> parrafos;
};

// 32 half points are 16 points; the last value centres the line.
Parrafo titulo(const QString& texto) { return {texto, true, 32, true}; }
Parrafo linea(const QString& texto) { return {texto}; }
// 24 half points are 12 points, bold and aligned as the document's default.
Parrafo resaltado(const QString& texto) { return {texto, true, 24}; }

// The heading every kind shares: the shop, the title, the date, the cart and the customer.
std::vector<Parrafo> encabezado(const QString& nombre_documento) {
    // Each placeholder sits whole inside the text of one paragraph, and documento() writes that
    // text as a single run, so no placeholder is split by markup. Keep it that way when adding
    // styled text.
    return {
        resaltado(QStringLiteral("%BVK_REGISTRADO_A_NOMBRE_DE%")),
        titulo(nombre_documento),
        linea(QStringLiteral("Fecha: %BVK_FECHA%")),
        linea(QStringLiteral("Carrito: %BVK_CARRITO_NOMBRE%    Carrito guardado: %BVK_CARRITO_NUMERO%")),
        linea(QString()),
        resaltado(QStringLiteral("Cliente")),
        linea(QStringLiteral("Nombre o razón social: %BVK_CLIENTE_NOMBRE%")),
        linea(QStringLiteral("%BVK_TIPO_DOC%: %BVK_CLIENTE_CUIT%")),
        linea(QStringLiteral("Domicilio: %BVK_CLIENTE_DIRECCION%, %BVK_CLIENTE_PARTIDO%")),
        linea(QString()),
    };
}

std::vector<Plantilla> plantillas() {
    std::vector<Plantilla> lista;
    // The quotation and the sale note share all their paragraphs; only the file name and the title
    // differ, so a change in this loop reaches both.
    for (const auto& [archivo, nombre] : {std::pair{QStringLiteral("Presupuesto.docx"), QStringLiteral("PRESUPUESTO")},
                                          std::pair{QStringLiteral("Nota de venta.docx"), QStringLiteral("NOTA DE VENTA")}}) {
        Plantilla p{archivo, encabezado(nombre)};
        p.parrafos.push_back(linea(QStringLiteral("%BVK_CARRITO_TABLA%")));
        p.parrafos.push_back(linea(QStringLiteral("Cantidad de artículos: %BVK_CARRITO_ARTICULOS%")));
        p.parrafos.push_back(resaltado(QStringLiteral("Total: $ %BVK_CARRITO_TOTAL%")));
        p.parrafos.push_back(linea(QString()));
        p.parrafos.push_back(linea(QStringLiteral("Observaciones: %BVK_COMENTARIOS%")));
        lista.push_back(std::move(p));
    }
    // Built apart because it takes the other table placeholder, shows the total as a declared
    // value and ends with a line for the signature.
    Plantilla remito{QStringLiteral("Remito.docx"), encabezado(QStringLiteral("REMITO"))};
    for (const Parrafo& p : {linea(QStringLiteral("%BVK_CARRITO_TABLA_SP%")),
                             linea(QStringLiteral("Cantidad de artículos: %BVK_CARRITO_ARTICULOS%")),
                             linea(QStringLiteral("Valor declarado: $ %BVK_CARRITO_TOTAL%")), linea(QString()),
                             linea(QStringLiteral("Observaciones: %BVK_COMENTARIOS%")), linea(QString()), linea(QString()),
                             linea(QStringLiteral("Recibí conforme: ______________________    Aclaración: ______________________"))})
        remito.parrafos.push_back(p);
    lista.push_back(std::move(remito));
    return lista;
}

// Builds the main part of the document as UTF-8 XML. The order of the calls is the order of the
// elements, and WordprocessingML fixes much of it: paragraph properties before the runs, run
// properties before the text, and the section properties last in the body.
QByteArray documento(const std::vector<Parrafo>& parrafos) {
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    // Called before any element is open, so the declaration lands on the root element and holds
    // for everything inside it.
    w.writeNamespace(kW, QStringLiteral("w"));
    w.writeStartElement(kW, QStringLiteral("document"));
    w.writeStartElement(kW, QStringLiteral("body"));
    for (const Parrafo& p : parrafos) {
        w.writeStartElement(kW, QStringLiteral("p"));
        if (p.centrado) {
            w.writeStartElement(kW, QStringLiteral("pPr"));
            // An empty element needs no closing call, and the attribute written next still belongs
            // to it. The writeEndElement below therefore closes pPr, not jc.
            w.writeEmptyElement(kW, QStringLiteral("jc"));
            w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("center"));
            w.writeEndElement();
        }
        if (!p.texto.isEmpty()) {
            w.writeStartElement(kW, QStringLiteral("r"));
            // Without bold or a size there is no rPr at all, and the run takes the defaults from
            // the styles part.
            if (p.negrita || p.medios_puntos) {
                w.writeStartElement(kW, QStringLiteral("rPr"));
                if (p.negrita) w.writeEmptyElement(kW, QStringLiteral("b"));
                if (p.medios_puntos) {
                    w.writeEmptyElement(kW, QStringLiteral("sz"));
                    w.writeAttribute(kW, QStringLiteral("val"), QString::number(p.medios_puntos));
                }
                w.writeEndElement();
            }
            w.writeStartElement(kW, QStringLiteral("t"));
            // Without this attribute a word processor may drop spaces at the ends of the text. The
            // xml prefix is predefined in XML, so it is written by hand and needs no declaration.
            w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            // Escapes characters such as & and <, so the texts above can be written plainly.
            w.writeCharacters(p.texto);
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    // A4 with 2 cm margins.
    w.writeStartElement(kW, QStringLiteral("sectPr"));
    // Page measures are in twentieths of a point, about 567 to the centimetre: 11906 is 21 cm
    // wide, 16838 is 29.7 cm high, and the 1134 of the margins is 2 cm.
    w.writeEmptyElement(kW, QStringLiteral("pgSz"));
    w.writeAttribute(kW, QStringLiteral("w"), QStringLiteral("11906"));
    w.writeAttribute(kW, QStringLiteral("h"), QStringLiteral("16838"));
    w.writeEmptyElement(kW, QStringLiteral("pgMar"));
    for (const char* lado : {"top", "right", "bottom", "left"}) w.writeAttribute(kW, QString::fromLatin1(lado), QStringLiteral("1134"));
    // Header and footer start 1 cm from the edge of the page, inside the 2 cm margin.
    for (const char* margen : {"header", "footer"}) w.writeAttribute(kW, QString::fromLatin1(margen), QStringLiteral("567"));
    w.writeAttribute(kW, QStringLiteral("gutter"), QStringLiteral("0"));
    // This and the next two calls close sectPr, body and document, in that order.
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

// Gives the content type of the parts in the package. The .rels parts are covered by their
// extension; the document and the styles need an Override because plain application/xml does not
// say what they are. A new kind of part written by escribir() needs its entry here too.
const QByteArray kTipos =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "</Types>";

// The package's entry point: it leads a reader to the main document. The target is relative to the
// root of the package.
const QByteArray kRelaciones =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

// Links the document to its styles. The target is relative to the word folder, so styles.xml means
// word/styles.xml.
const QByteArray kRelacionesDocumento =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";

// The document's default letter (Arial 10 points) and spacing; the tables come with their own borders.
const QByteArray kEstilos =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>"
    "<w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/><w:lang w:val=\"es-AR\"/></w:rPr></w:rPrDefault>"
    "<w:pPrDefault><w:pPr><w:spacing w:after=\"60\"/></w:pPr></w:pPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
    "</w:styles>";

// Packs `principal` and the fixed parts into a .docx, which is a zip archive. Returns true only
// once the archive has been written to disk in full.
bool escribir(const QString& ruta, const QByteArray& principal) {
    // Parts in a fixed order, each with the same date, so every build writes the same bytes.
    const std::vector<std::pair<const char*, QByteArray>> partes = {{"[Content_Types].xml", kTipos},
                                                                    {"_rels/.rels", kRelaciones},
                                                                    {"word/_rels/document.xml.rels", kRelacionesDocumento},
                                                                    {"word/styles.xml", kEstilos},
                                                                    {"word/document.xml", principal}};
    const time_t fecha = 1704067200;  // 2024-01-01 00:00 UTC
    int error = 0;
    // ZIP_TRUNCATE ignores what an existing file holds, so a second run replaces the template
    // instead of adding parts to it.
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return false;
    for (const auto& [nombre, datos] : partes) {
        // The last argument, 0, tells libzip not to free the buffer. It does not copy it either,
        // so `partes` must stay alive until zip_close has read the data.
        zip_source_t* s = zip_source_buffer(z, datos.constData(), zip_uint64_t(datos.size()), 0);
        const zip_int64_t indice = s ? zip_file_add(z, nombre, s, ZIP_FL_ENC_UTF_8) : -1;
        if (indice < 0 || zip_file_set_mtime(z, zip_uint64_t(indice), fecha, 0) != 0) {
            // Once zip_file_add succeeds the archive owns the source, and zip_discard releases it.
            // It is freed by hand only when the add failed; doing so after a failed date change
            // would free it twice.
            if (s && indice < 0) zip_source_free(s);
            zip_discard(z);
            return false;
        }
    }
    // libzip compresses and writes at this point, so a full disk or an unwritable folder shows up
    // here and not in the loop.
    return zip_close(z) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Wrong usage ends with 2 and a failure to write with 1, so a build script can tell them
    // apart.
    if (args.size() != 1) {
        std::fputs("uso: generar_plantillas CARPETA\n", stderr);
        return 2;
    }
    const QDir carpeta(args[0]);
    // mkpath also creates the missing parent folders.
    if (!carpeta.exists() && !QDir().mkpath(carpeta.path())) {
        std::fprintf(stderr, "no se pudo crear la carpeta %s\n", qPrintable(carpeta.path()));
        return 1;
    }
    // Stops at the first template that fails; those already written stay in the folder.
    for (const Plantilla& p : plantillas()) {
        const QString ruta = carpeta.filePath(p.archivo);
        if (!escribir(ruta, documento(p.parrafos))) {
            std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(ruta));
            return 1;
        }
    }
    return 0;
}
