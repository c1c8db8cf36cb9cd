/*
 * Turns markup into a small word-processor package and back into something a test can compare.
 * Text passes through documento into the main XML, partes surrounds it with the other package
 * parts, and escribir_zip stores that map; the other way, leer_zip returns a map of the same shape
 * and contenido reduces one XML part to paragraphs and tables. The functions keep no state between
 * calls, and trouble shows in what they return: false, an empty map, or a filled Contenido::error.
 */
#pragma once
// Word-processor documents for tests: a template written with libzip from its parts, the
// parts of a saved document read back, and the paragraphs and tables of a main text.
#include <zip.h>

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <vector>

namespace DocumentoWordPrueba {

// Declared on the root element by documento, so a body can use the w: and r: prefixes without
// declaring them.
inline const char* kNsDeclaraciones =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// A main text with `cuerpo` inside w:body.
inline QByteArray documento(const QString& cuerpo) {
    // The body is pasted in as raw markup, so it must already be well-formed XML. The w:sectPr
    // closes the body; when the body ends in a table, contenido therefore reports "sectPr" as the
    // element after it.
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document ") +
            QString::fromLatin1(kNsDeclaraciones) + QStringLiteral("><w:body>") + cuerpo +
            QStringLiteral("<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>"))
        .toUtf8();
}

// The text is not escaped: an ampersand or a less-than sign has to arrive as an XML entity.
inline QString parrafo(const QString& texto) { return QStringLiteral("<w:p><w:r><w:t>") + texto + QStringLiteral("</w:t></w:r></w:p>"); }

// The parts of a minimal document, the main text given.
inline QMap<QString, QByteArray> partes(const QByteArray& principal) {
    QMap<QString, QByteArray> p;
    // QMap sorts by key and "[" comes before "_" and "w", so escribir_zip puts this part first in
    // the container.
    p[QStringLiteral("[Content_Types].xml")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/header1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
        "</Types>";
    p[QStringLiteral("_rels/.rels")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>";
    // Relationship ids count only within their own .rels part, so this rId1 does not clash with
    // the one in "_rels/.rels".
    p[QStringLiteral("word/_rels/document.xml.rels")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" "
        "Target=\"header1.xml\"/></Relationships>";
    p[QStringLiteral("word/header1.xml")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:hdr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:p><w:r><w:t>Cabecera %BVK_FECHA%</w:t></w:r></w:p></w:hdr>";
    p[QStringLiteral("word/document.xml")] = principal;
    return p;
}

// Writes a zip container with the parts in the map's order.
inline bool escribir_zip(const QString& ruta, const QMap<QString, QByteArray>& partes) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return false;
    for (auto it = partes.begin(); it != partes.end(); ++it) {
        // With the last argument 0, libzip neither copies nor frees the bytes; they are read when
        // the archive is closed, so the map must stay unchanged until then.
        zip_source_t* s = zip_source_buffer(z, it.value().constData(), zip_uint64_t(it.value().size()), 0);
        if (!s || zip_file_add(z, it.key().toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
            // A successful zip_file_add takes over the source; after a failed one it still belongs
            // to this function.
            if (s) zip_source_free(s);
            zip_discard(z);
            return false;
        }
    }
    // The file is written here, not in the loop, so a disk error shows only in this result.
    return zip_close(z) == 0;
}

// Every part of a zip container; empty when it cannot be opened or a part cannot be read.
inline QMap<QString, QByteArray> leer_zip(const QString& ruta) {
    QMap<QString, QByteArray> partes;
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!z) return partes;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (!f) {
            // Parts read so far are dropped too, so a caller never gets a partial map from here.
            zip_discard(z);
            return {};
        }
        QByteArray datos(qsizetype(st.size), '\0');
        zip_fread(f, datos.data(), st.size);
        zip_fclose(f);
        partes[QString::fromUtf8(st.name)] = datos;
    }
    zip_discard(z);
    return partes;
}

// What a reader sees of a main text: the body's paragraphs outside tables (line breaks
// "\n", tabs "\t") and each table as rows of cell texts, with its declared grid columns and
// whether it has borders.
struct Tabla {
    std::vector<QStringList> filas;
    int columnas_grilla = 0;
    bool bordes = false;
    // Counts cells of outermost tables that close without any w:p; an empty paragraph is enough
    // for a cell not to count.
    int celdas_sin_parrafo = 0;
};
struct Contenido {
    QStringList parrafos;
    std::vector<Tabla> tablas;
    QString error;  // the parser's complaint, empty when the text is well-formed
    // The element that follows each table in the body: "p" for a paragraph.
    QStringList despues_de_tabla;
};

// Reads in one pass, matching local names, so other parts work too: the header from partes gives
// the single paragraph "Cabecera %BVK_FECHA%".
inline Contenido contenido(const QByteArray& xml) {
    Contenido c;
    QXmlStreamReader r(xml);
    // 0 outside tables, 1 in an outermost table, more in nested ones. Rows, cells, grid columns
    // and borders are recorded only at 1, so a nested table adds just its text to the cell around
    // it.
    int profundidadTabla = 0;
    bool enParrafo = false;
    bool enTexto = false;
    bool esperandoTrasTabla = false;
    QString texto;
    QString celda;
    bool celdaConTexto = false;
    while (!r.atEnd()) {
        r.readNext();
        const QString n = r.name().toString();
        if (r.isStartElement()) {
            // Tested before the element itself is handled, so of two adjacent tables the first
            // gets "tbl".
            if (esperandoTrasTabla) {
                c.despues_de_tabla << n;
                esperandoTrasTabla = false;
            }
            if (n == QLatin1String("tbl")) {
                if (profundidadTabla++ == 0) c.tablas.push_back({});
            } else if (n == QLatin1String("tr") && profundidadTabla == 1) {
                c.tablas.back().filas.push_back({});
            } else if (n == QLatin1String("tc") && profundidadTabla == 1) {
                celda.clear();
                celdaConTexto = false;
            } else if (n == QLatin1String("gridCol") && profundidadTabla == 1) {
                ++c.tablas.back().columnas_grilla;
            } else if (n == QLatin1String("tblBorders") && profundidadTabla == 1) {
                // True at first if w:tblBorders carries no attributes; a later insideV other than
                // "single" turns it false.
                c.tablas.back().bordes = r.attributes().isEmpty();
            } else if (n == QLatin1String("insideV") && profundidadTabla == 1) {
                c.tablas.back().bordes = c.tablas.back().bordes && r.attributes().value(QStringLiteral("w:val")) == QLatin1String("single");
            } else if (n == QLatin1String("p")) {
                enParrafo = true;
                texto.clear();
            } else if (n == QLatin1String("t")) {
                enTexto = true;
            } else if (n == QLatin1String("br") && enParrafo) {
                texto += QLatin1Char('\n');
            } else if (n == QLatin1String("tab") && enParrafo) {
                texto += QLatin1Char('\t');
            }
        } else if (r.isCharacters() && enTexto) {
            // Appended because the reader may deliver one text in pieces; characters outside w:t,
            // such as indentation, are skipped.
            texto += r.text();
        } else if (r.isEndElement()) {
            if (n == QLatin1String("t")) {
                enTexto = false;
            } else if (n == QLatin1String("p")) {
                enParrafo = false;
                if (profundidadTabla == 0) c.parrafos << texto;
                else {
                    // Paragraphs of a cell join without a separator: "a" and "b" give "ab".
                    celda += texto;
                    celdaConTexto = true;
                }
            } else if (n == QLatin1String("tc") && profundidadTabla == 1) {
                if (!celdaConTexto) ++c.tablas.back().celdas_sin_parrafo;  // a cell without a paragraph
                c.tablas.back().filas.back() << celda;
            } else if (n == QLatin1String("tbl")) {
                if (--profundidadTabla == 0) esperandoTrasTabla = true;
            }
        }
    }
    // A parse error also ends the loop, so the result then holds only what was completed before
    // it.
    if (r.hasError()) c.error = r.errorString();
    return c;
}

}  // namespace DocumentoWordPrueba
