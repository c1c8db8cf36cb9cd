#pragma once
// The main text of a word-processor document (the part "word/document.xml") filled in:
// placeholders replaced and table placeholders turned into tables. Only this part is
// touched; headers, footers and every other part are left to the caller to copy as they are.
//
// A placeholder is looked for in the joined text of each paragraph, so one that the word
// processor split over several runs (around proofing or bookmark marks) is still found;
// the value takes the run where the placeholder starts and the covered text of the other
// runs goes. Values are written as text (escaped); a line break becomes a w:br and a tab a
// w:tab.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace Documento_Word {

// A placeholder and its value, replaced everywhere in the main text.
using Reemplazo = std::pair<QString, QString>;

// A placeholder whose every occurrence becomes a table: `filas` (the caption row
// first), each of `columnas` cells. The table goes where the placeholder's paragraph is,
// and that paragraph, without the placeholder, follows it.
struct TablaMarcador {
    QString marcador;
    std::vector<QStringList> filas;
    int columnas = 0;
};

// The part filled in: every placeholder, text or table, found in the template's own text
// and replaced once (a value that holds a placeholder keeps it as text; where two could
// start at one place the longer is taken). Throws ErrorBrisolvek when the text
// is not well-formed XML or nests elements deeper than a word processor ever does.
QByteArray rellenar_documento(const QByteArray& xml, const std::vector<Reemplazo>& reemplazos,
                              const std::vector<TablaMarcador>& tablas);

}  // namespace Documento_Word
