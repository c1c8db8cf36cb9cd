#pragma once
// Names as people write them: "JUAN PÉREZ" becomes "Juan Pérez".
#include <QString>

namespace General_Functions {

// Every word's first letter in upper case and its other letters in lower case (accented
// letters and ñ included); a word starts after anything that is not a letter, a digit or
// an apostrophe.
QString caso_propio(const QString& texto);

}  // namespace General_Functions
