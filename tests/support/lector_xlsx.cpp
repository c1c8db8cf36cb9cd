/*
 * Unpacks an .xlsx, which is a zip archive of XML parts, with libzip and turns its first worksheet
 * into a HojaXlsx. leer_xlsx copies the parts it needs into memory and closes the archive before
 * parsing them. Styles and shared strings are read first, because the cells refer to both by
 * index. The sheet is then walked once, forwards: a cell's opening tag sets the reference and type
 * that the value or text inside it relies on.
 */
#include "support/lector_xlsx.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <zip.h>

namespace {

// Returns a copy of the whole part, so the result outlives the archive. A part that is absent,
// cannot be opened or gives fewer bytes than its recorded size yields nothing, never a shortened
// text.
std::optional<QByteArray> entrada(zip_t* zip, const char* nombre) {
    zip_stat_t info;
    if (zip_stat(zip, nombre, 0, &info) != 0) return std::nullopt;
    zip_file_t* archivo = zip_fopen(zip, nombre, 0);
    if (!archivo) return std::nullopt;
    QByteArray datos(static_cast<qsizetype>(info.size), '\0');
    const zip_int64_t leidos = zip_fread(archivo, datos.data(), info.size);
    zip_fclose(archivo);
    if (leidos != static_cast<zip_int64_t>(info.size)) return std::nullopt;
    return datos;
}

// One text element as a spreadsheet program reads it: each "_x" with four hexadecimal digits
// and "_" is the character it names ("_x000D_" a carriage return, "_x005F_" an underscore).
QString sin_escapes(const QString& texto) {
    if (!texto.contains(QStringLiteral("_x"))) return texto;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString salida;
    qsizetype desde = 0;
    // `desde` is the end of the last escape, and the text between escapes is copied as it stands.
    // In "a_x000D_b" the match covers 1 to 7, so "a" and a carriage return go out, `desde` becomes
    // 8 and "b" follows after the loop. Decoded characters are not scanned again: "_x005F_x000D_"
    // gives the literal "_x000D_".
    for (auto it = escape.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        salida += texto.mid(desde, m.capturedStart() - desde) + QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        desde = m.capturedEnd();
    }
    return salida + texto.mid(desde);
}

// Column number, 1-based, from the capital letters that open a reference. It is base 26 without a
// zero digit: A is 1, Z is 26, and "AB7" gives 1 * 26 + 2 = 28, stopping at the 7.
int columna_de(const QString& ref) {
    int columna = 0;
    for (QChar c : ref) {
        if (!c.isLetter()) break;
        columna = columna * 26 + (c.toLatin1() - 'A' + 1);
    }
    return columna;
}

struct Estilo {
    bool negrita = false;
    QString color;
    QString formato;
};

// The position in the returned list is the position of the xf inside cellXfs, which is the number
// a cell's "s" attribute holds. Fonts and number formats must come before cellXfs in the part, as
// the format orders them, since each xf is resolved when it is met.
QList<Estilo> leer_estilos(const QByteArray& xml) {
    QHash<int, QString> formatos;
    struct Fuente { bool negrita = false; QString color; };
    QList<Fuente> fuentes;
    QList<Estilo> estilos;
    QXmlStreamReader r(xml);
    // The same element names appear elsewhere in the part (xf in cellStyleXfs, font in dxfs).
    // Taking those in too would shift the indexes.
    bool enFuentes = false, enXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        const auto n = r.name();
        if (r.isStartElement()) {
            if (n == u"numFmt") formatos.insert(r.attributes().value("numFmtId").toInt(), r.attributes().value("formatCode").toString());
            else if (n == u"fonts") enFuentes = true;
            else if (n == u"cellXfs") enXfs = true;
            else if (enFuentes && n == u"font") fuentes.append(Fuente{});
            else if (enFuentes && n == u"b") fuentes.last().negrita = true;
            else if (enFuentes && n == u"color" && r.attributes().hasAttribute("rgb"))
                fuentes.last().color = r.attributes().value("rgb").toString().right(6);
            else if (enXfs && n == u"xf") {
                // An unknown fontId gives a plain font, and a numFmtId with no numFmt entry, as
                // the built-in formats have, leaves the format empty.
                const Fuente f = fuentes.value(r.attributes().value("fontId").toInt());
                estilos.append({f.negrita, f.color, formatos.value(r.attributes().value("numFmtId").toInt())});
            }
        } else if (r.isEndElement()) {
            if (n == u"fonts") enFuentes = false;
            if (n == u"cellXfs") enXfs = false;
        }
    }
    return estilos;
}

// Each si adds an entry even when it holds no text, so that positions keep matching the indexes in
// the cells. The pieces of a rich text are joined, each one decoded on its own.
QStringList leer_compartidas(const QByteArray& xml) {
    QStringList textos;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"si") textos.append(QString());
        else if (r.isStartElement() && r.name() == u"t" && !textos.isEmpty()) textos.last() += sin_escapes(r.readElementText());
    }
    return textos;
}

}  // namespace

// The map is sorted by reference as text ("AA1" before "B1"), so values are placed by column
// number, not appended. With only A3 and C3 filled, row 3 gives three values, the middle one
// empty; empty values at the end are dropped.
QStringList HojaXlsx::fila(int numero) const {
    QStringList valores;
    for (auto it = celdas.cbegin(); it != celdas.cend(); ++it) {
        QString digitos = it.key();
        digitos.remove(0, digitos.indexOf(QRegularExpression(QStringLiteral("[0-9]"))));
        if (digitos.toInt() != numero) continue;
        const int columna = columna_de(it.key());
        while (valores.size() < columna) valores.append(QString());
        valores[columna - 1] = it.value().valor;
    }
    while (!valores.isEmpty() && valores.last().isEmpty()) valores.removeLast();
    return valores;
}

std::optional<QByteArray> parte_xlsx(const QString& ruta, const char* nombre) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY, &error);
    if (!zip) return std::nullopt;
    auto parte = entrada(zip, nombre);
    zip_close(zip);
    return parte;
}

std::optional<HojaXlsx> leer_xlsx(const QString& ruta) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY, &error);
    if (!zip) return std::nullopt;
    const auto libro = entrada(zip, "xl/workbook.xml");
    const auto hoja = entrada(zip, "xl/worksheets/sheet1.xml");
    const auto estilosXml = entrada(zip, "xl/styles.xml");
    const auto compartidasXml = entrada(zip, "xl/sharedStrings.xml");
    HojaXlsx resultado;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        if (QString::fromUtf8(zip_get_name(zip, i, 0)).startsWith(QStringLiteral("xl/media/"))) ++resultado.imagenes;
    zip_close(zip);
    // Shared strings may be absent, as in a workbook that keeps its texts inside the cells; the
    // other three parts are required.
    if (!libro || !hoja || !estilosXml) return std::nullopt;

    QXmlStreamReader rl(*libro);
    while (!rl.atEnd())
        if (rl.readNext() == QXmlStreamReader::StartElement && rl.name() == u"sheet" && resultado.nombre.isEmpty())
            resultado.nombre = rl.attributes().value("name").toString();

    const QList<Estilo> estilos = leer_estilos(*estilosXml);
    const QStringList compartidas = compartidasXml ? leer_compartidas(*compartidasXml) : QStringList();
    QXmlStreamReader r(*hoja);
    // Kept across turns of the loop: the v and t elements arrive after their c element and carry
    // neither.
    QString ref, tipo;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        const auto n = r.name();
        const auto a = r.attributes();
        if (n == u"sheetView") resultado.seleccionada = a.value("tabSelected") == u"1";
        else if (n == u"pane")
            resultado.panel = QStringLiteral("%1,%2,%3").arg(a.value("xSplit"), a.value("ySplit"), a.value("state"));
        else if (n == u"sheetProtection") resultado.protegida = true;
        else if (n == u"mergeCell") resultado.combinadas.append(a.value("ref").toString());
        else if (n == u"c") {
            ref = a.value("r").toString();
            tipo = a.value("t").toString();
            // Without an "s" attribute the index is 0, the first style.
            const Estilo e = estilos.value(a.value("s").toInt());
            // Creates the entry even for a blank cell, so its style can be checked and its row
            // counts for ultima_fila.
            CeldaXlsx& celda = resultado.celdas[ref];
            celda.negrita = e.negrita;
            celda.color = e.color;
            celda.formato = e.formato;
            celda.numero = false;  // until a value shows it (a blank cell has none)
            QString digitos = ref;
            digitos.remove(0, digitos.indexOf(QRegularExpression(QStringLiteral("[0-9]"))));
            resultado.ultima_fila = std::max(resultado.ultima_fila, digitos.toInt());
        } else if (n == u"v") {
            const QString v = r.readElementText();
            // For type "s" the stored value is an index into the shared strings; otherwise it is
            // kept as written.
            resultado.celdas[ref].valor = tipo == u"s" ? compartidas.value(v.toInt()) : v;
            resultado.celdas[ref].numero = tipo.isEmpty() || tipo == u"n";
        } else if (n == u"t" && tipo == u"inlineStr") {
            resultado.celdas[ref].valor += sin_escapes(r.readElementText());
        }
    }
    return resultado;
}
