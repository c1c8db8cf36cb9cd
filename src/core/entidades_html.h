#pragma once
// HTML named entities of the Latin-1 letters and signs (U+00A1 to U+00FF, without the
// soft hyphen): 94 characters, each with its standard name ("&Eacute;" for É).
// "&", "<", ">" and the double quote are not in the set.
#include <QString>

namespace Internet_functions {

// Every character of the set replaced by its entity; nothing else touched.
QString html_entities_encode(const QString& texto);

// "&amp;" first becomes "&"; then every entity of the set (with case) its character.
// Other entities ("&lt;", "&nbsp;", numeric references) stay as they are.
QString html_entities_decode(const QString& texto);

// The character of an entity's name as a page writes it between "&" and ";" (with case): the
// set's names and "amp", "lt", "gt", "quot", "apos", "nbsp", "shy"; a null QChar for another.
QChar caracter_de_entidad(QStringView nombre);

}  // namespace Internet_functions
