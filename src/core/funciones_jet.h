#pragma once
// The functions that report definitions written for the original engine call, with that
// engine's meaning, as SQL functions of every connection:
//   jet_cdbl(x)            a number; a text is read in the regional number format
//   jet_clng(x)            a whole number, halves rounded to even
//   jet_left(s, n), jet_right(s, n), jet_mid(s, inicio [, largo]), jet_trim(s)
//   jet_format(x, patron)  a date written by a date pattern ("yyyymmddhhnnss", "dd/mm/yyyy")
//   jet_datediff(i, a, b)  whole days ("d"), months ("m") or years ("yyyy") from a to b
//   jet_date()             today's date, as ISO text
// A Null argument gives Null, except for the conversions, which fail as the original does.
// The aggregates sum(x) and total(x) are installed with them, exact (core/suma_exacta.h).
// Dates are read as ISO texts ("yyyy-MM-dd", with or without time) or in the regional short
// date form ("dd/MM/yyyy", with or without time).
#include <QDate>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

struct sqlite3;

namespace Funciones_Jet {

// Installs every function (and the exact sums) on a connection. False when the engine refused one.
bool registrar(sqlite3* conexion);

// The fields a date text names, as written: no time zone takes part, so an hour that a
// change of clocks skips or repeats reads as it stands.
struct Momento {
    int anio = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0;
    QDate fecha() const { return QDate(anio, mes, dia); }
    QTime tiempo() const { return QTime(hora, minuto, segundo); }
    bool operator==(const Momento&) const = default;
};

// A date (and time) read from a text in either stored form; nothing when it is none.
std::optional<Momento> leer_momento(QByteArrayView utf8);
std::optional<QDateTime> leer_fecha(const QString& texto);
// A date written by a pattern of the original ("yyyy", "yy", "mm" (minutes after "hh"),
// "dd", "hh", "nn", "ss"; any other character is copied).
QString formatear_fecha(const QDateTime& momento, const QString& patron);
QByteArray formatear_momento(const Momento& momento, QByteArrayView patron);

// The day a text names as a number yyyymmdd (years 1000 to 9999); nothing for any other text.
std::optional<qint64> clave_dia(const QString& texto);
// The same key of a stored sale's date, as an SQLite expression over `columna` that needs no
// function of ours (so an index on it serves every connection): for a text
// "dd/mm/yyyy hh:nn:ss" of a real day and hour, its day as clave_dia reads it where the
// regional date reads the day first; Null for any other text.
QString clave_dia_sql(const QString& columna);
// Whether the regional short date reads the month first ("MM/dd/yyyy").
bool lee_mes_primero();

// The date jet_date() answers (today unless a test fixes it; an empty function restores it).
void fijar_hoy(std::function<QDate()> hoy);
QDate hoy();

}  // namespace Funciones_Jet
