#pragma once
// The text content of an HTML page, as a browser gives it for the page shown: what the page
// shows, without its markup.
#include <QString>
#include <QStringView>

namespace Internet_functions {

// Tags left out, entities decoded, the content of scripts, styles and the title dropped, blanks
// run together as a browser shows them (kept inside "pre"), a line break where a block ends or a
// "br" stands and a TAB between a row's cells; no blanks around the whole. One pass over the
// page, in time linear in its size.
QString texto_de_pagina(QStringView pagina);

// The charset a page names in its first 1024 characters ("<meta charset=…>" or the
// "content" of "<meta http-equiv=…>"), lower case; "" when it names none.
QString juego_de_caracteres_de_pagina(QStringView pagina);

}  // namespace Internet_functions
