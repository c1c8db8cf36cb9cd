#pragma once
// Small helpers that many tests share: a literal as UTF-8 text, an exact decimal from dotted
// text, one value read from the customer database, the event queue emptied.
#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include "core/db_functions.h"
#include "core/decimal_exacto.h"

// Line end of the texts the tax-authority services and fiscal files use.
inline const QString kCrLf = QStringLiteral("\r\n");

// The customer database's connection.
inline const QString kConexionClientes = QStringLiteral("Internal");

inline QString t(const char* texto) { return QString::fromUtf8(texto); }

inline Numeros::Decimal dec(const char* texto) { return Numeros::Decimal::leer_punto(QString::fromLatin1(texto)).value(); }

// Amounts by VAT rate written as short literals ({{21, 121}, {10.5, 110.5}}), as exact figures.
inline QMap<double, Numeros::Importe> importes_por_tasa(const QMap<double, double>& importes) {
    QMap<double, Numeros::Importe> r;
    for (auto it = importes.cbegin(); it != importes.cend(); ++it) r[it.key()] = Numeros::Importe::de_double(it.value());
    return r;
}

inline QString valor_interno(const QString& sql, const DB_Functions::Parametros& parametros = {}) {
    return DB_Functions::obtener_valor(sql, kConexionClientes, parametros);
}

// The permission bits of a file or folder (07777), -1 when it is not there.
// Every row an open statement gives, its cells (Null as "<null>") joined by "|".
inline QStringList filas_unidas(DB_Functions::Consulta& consulta) {
    QStringList salida;
    for (; !consulta.eof(); consulta.mover_siguiente()) {
        QStringList celdas;
        for (int i = 0; i < consulta.cantidad_campos(); ++i) {
            const QVariant v = consulta.valor(i);
            celdas << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        salida << celdas.join(QLatin1Char('|'));
    }
    return salida;
}

inline int modo_archivo(const QString& ruta) {
    struct stat datos {};
    return ::stat(QFile::encodeName(ruta).constData(), &datos) == 0 ? int(datos.st_mode & 07777) : -1;
}

// Every event waiting handled, and the ones they post in turn: a layout passes its change up
// one level per event.
inline void vaciar_eventos() { QCoreApplication::processEvents(QEventLoop::AllEvents, 1000); }
