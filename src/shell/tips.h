#pragma once
// Where the usage tips come from: the lists database's table xls_tips (the tips whose
// version sorts, as text, at or before the program's) or, when the lists have no such
// table, a text file with one tip per line.
#include <QString>
#include <QStringList>

namespace Tips {

struct Origen {
    bool hayTabla = false;  // the lists database has xls_tips
    bool cargados = false;  // tips were read: the file existed, or the query gave rows
    QStringList tips;
};

// Reads the tips for the program version `version` (major.minor.revision), the file
// `archivo` standing in when there is no table. An empty or missing file loads nothing.
Origen leer_tips(const QString& archivo, const QString& version);

}  // namespace Tips
