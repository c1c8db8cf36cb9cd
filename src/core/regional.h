#pragma once
// Regional formats: decimal separator, short date and long time.
// Taken from the system locale, or es_AR when the system has none (C/POSIX); tests fix es_AR.
#include <QChar>
#include <QDateTime>
#include <QString>

namespace Regional {

struct Formatos {
    QChar separador_decimal;
    QString fecha_corta;  // QDate format, e.g. "dd/MM/yyyy"
    QString hora_larga;   // QTime format, e.g. "HH:mm:ss"
    QString verdadero;    // the system's words for true and false
    QString falso;
    QString idioma;       // the English name of the system's language ("Spanish")
};

// The formats in use (read from the system once, unless fixed).
const Formatos& formatos();
// Fixes the formats for the rest of the run (tests call fijar(es_AR())).
void fijar(const Formatos& formatos);
Formatos es_AR();

QChar separador_decimal();
QString fecha_corta(const QDate& fecha);
QString hora_larga(const QTime& hora);
QString texto_booleano(bool valor);
QString idioma();

// Qt's own texts (file, print and colour dialogs, standard buttons, network errors) in
// Spanish, and es_AR for every widget's own formats (a date editor's month names). Once,
// at start; false when Qt's Spanish translations are not installed.
bool poner_qt_en_espanol();

}  // namespace Regional
