#include "shell/tips.h"

#include <QFile>
#include <QFileInfo>

#include "core/db_functions.h"

namespace Tips {
namespace {

// Every line of the file is one tip, empty lines included; the break that ends the
// last line starts no further tip.
QStringList lineas_archivo(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString texto = QString::fromUtf8(f.readAll());
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (texto.isEmpty()) return {};
    if (texto.endsWith(QLatin1Char('\n'))) texto.chop(1);
    return texto.split(QLatin1Char('\n'));
}

// A lists database that cannot be opened has no tips table either.
bool hay_tabla_tips() {
    try {
        return DB_Functions::existe_tabla(QStringLiteral("xls_tips"), DB_Functions::kSelectorListas);
    } catch (const ErrorBrisolvek&) {
        return false;
    }
}

}  // namespace

Origen leer_tips(const QString& archivo, const QString& version) {
    Origen origen;
    origen.hayTabla = hay_tabla_tips();
    if (!origen.hayTabla) {
        if (archivo.isEmpty() || !QFileInfo(archivo).isFile()) return origen;
        origen.tips = lineas_archivo(archivo);
        origen.cargados = true;
        return origen;
    }
    // The versions compare as texts: 2.10.0 comes before 2.3.17.
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(
        QStringLiteral("SELECT tip FROM xls_tips WHERE version <= ?"), DB_Functions::kSelectorListas, {version});
    if (!filas.es_tabla()) return origen;
    for (int fila = 0; fila < filas.cantidad_filas(); ++fila)
        if (!filas.valor(0, fila).isNull()) origen.tips << filas.valor(0, fila).toString();
    origen.cargados = true;
    return origen;
}

}  // namespace Tips
