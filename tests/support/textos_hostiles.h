#pragma once
// Texts as a supplier's lists file, a client's data or an outside answer bring them, to try
// every place that shows, prints or stores such text: separators the program uses inside
// itself, placeholders of its documents and pages, markup, line breaks, a very long text,
// bytes that are no UTF-8, control characters, right-to-left marks and the workbook format's
// own escapes ("_x000D_", "_x005F_"). One table, so that
// a new kind of text reaches every test that uses it.
#include <QByteArray>
#include <QString>
#include <vector>

namespace TextosHostiles {

struct TextoHostil {
    const char* nombre;
    QByteArray bytes;  // as the file brings it (UTF-8, or not)
};

const std::vector<TextoHostil>& tabla();

// A text as the program reads it from a file or a database (QString::fromUtf8).
QString leido(const TextoHostil& texto);

// Writes a lists database of `articulos` articles at `ruta` with the lists-file generator
// (generar_semillas beside the test program), every text of its articles, suppliers and
// report definitions (name, description, chart title) ending with a text of the table, in turn. False when the generator failed.
bool generar_listas_hostiles(const QString& ruta, int articulos);

}  // namespace TextosHostiles
