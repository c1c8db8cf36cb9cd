/*
 * Holds one set of regional formats for the process and writes dates, times and truth values with
 * it. The set is filled at the first request, from the system locale or with the es_AR values,
 * unless fijar has stored one before. The small getters all go through formatos(), so they agree
 * with each other. Qt's own language is set apart, by poner_qt_en_espanol, which leaves this set
 * alone.
 */
#include "core/regional.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <optional>

namespace Regional {
namespace {

std::optional<Formatos>& actuales() {
    static std::optional<Formatos> formatos;
    return formatos;
}

// Qt's short formats use one-letter fields ("d/M/yy"); the system shows full ones.
QString ampliar_fecha(QString formato) {
    QString salida;
    // Takes each run of equal characters whole: "d/M/yy" comes out as "dd/MM/yyyy", while "MMM" or
    // "dddd" (names) stay as they are.
    for (int i = 0; i < formato.size();) {
        const QChar c = formato[i];
        int n = 1;
        while (i + n < formato.size() && formato[i + n] == c) ++n;
        if (c == QLatin1Char('d') && n <= 2) salida += QStringLiteral("dd");
        else if (c == QLatin1Char('M') && n <= 2) salida += QStringLiteral("MM");
        else if (c == QLatin1Char('y')) salida += QStringLiteral("yyyy");
        else salida += QString(n, c);
        i += n;
    }
    return salida;
}

Formatos desde_sistema() {
    const QLocale sistema = QLocale::system();
    if (sistema.language() == QLocale::C) return es_AR();
    Formatos f;
    f.separador_decimal = sistema.decimalPoint().isEmpty() ? QLatin1Char(',') : sistema.decimalPoint().at(0);
    f.fecha_corta = ampliar_fecha(sistema.dateFormat(QLocale::ShortFormat));
    // The long format carries a time zone field: "HH:mm:ss t" becomes "HH:mm:ss". " t" goes first
    // so that its blank goes with it.
    f.hora_larga = sistema.timeFormat(QLocale::LongFormat).remove(QStringLiteral(" t")).remove(QLatin1Char('t')).trimmed();
    if (f.hora_larga.isEmpty()) f.hora_larga = QStringLiteral("HH:mm:ss");
    const bool espanol = sistema.language() == QLocale::Spanish;
    f.verdadero = espanol ? QStringLiteral("Verdadero") : QStringLiteral("True");
    f.falso = espanol ? QStringLiteral("Falso") : QStringLiteral("False");
    f.idioma = QLocale::languageToString(sistema.language());
    return f;
}

}  // namespace

Formatos es_AR() {
    return Formatos{QLatin1Char(','), QStringLiteral("dd/MM/yyyy"), QStringLiteral("HH:mm:ss"), QStringLiteral("Verdadero"),
                    QStringLiteral("Falso"), QStringLiteral("Spanish")};
}

const Formatos& formatos() {
    if (!actuales()) actuales() = desde_sistema();
    // The reference is to the stored set itself, so one that a caller keeps shows the new values
    // after fijar.
    return *actuales();
}

void fijar(const Formatos& f) { actuales() = f; }

QChar separador_decimal() { return formatos().separador_decimal; }

QString fecha_corta(const QDate& fecha) { return fecha.toString(formatos().fecha_corta); }

QString hora_larga(const QTime& hora) { return hora.toString(formatos().hora_larga); }

QString texto_booleano(bool valor) { return valor ? formatos().verdadero : formatos().falso; }

QString idioma() { return formatos().idioma; }

bool poner_qt_en_espanol() {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    static QTranslator* traductor = nullptr;
    // Set only after a successful load, so a failed call can be repeated. The default locale is
    // changed even when the load fails.
    if (traductor) return true;
    auto* nuevo = new QTranslator(QCoreApplication::instance());
    if (!nuevo->load(QLocale(QLocale::Spanish, QLocale::Argentina), QStringLiteral("qt"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete nuevo;
        return false;
    }
    QCoreApplication::installTranslator(nuevo);
    traductor = nuevo;
    return true;
}

}  // namespace Regional
