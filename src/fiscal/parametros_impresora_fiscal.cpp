/*
 * Reads the configured model, port and speed, and converts values into the forms that the printer
 * interfaces and the log take. The settings are fetched on each call and nothing is cached, so a
 * changed setting counts from the next use. Numeric texts are rounded first and range-checked
 * before they are narrowed; entero raises an error on overflow, while velocidad_biblioteca answers
 * 0.
 */
#include "fiscal/parametros_impresora_fiscal.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "core/ansi.h"
#include "core/errores.h"
#include "core/log.h"
#include "core/numeros.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/dispositivos_fiscales.h"
#include "platform/puertos_serie.h"

namespace Impresora_Fiscal {
namespace {

constexpr long kDesbordamiento = 6;

}  // namespace

QString modelo() { return Configuracion_Fiscal::leer(Configuracion_Fiscal::kModelo); }
QString puerto() { return Configuracion_Fiscal::leer(Configuracion_Fiscal::kPuerto); }
QString velocidad() { return Configuracion_Fiscal::leer(Configuracion_Fiscal::kVelocidad); }

bool es_modelo_TM(const QString& m) { return m == kModeloTM900 || m == kModeloTM220; }

QString impresora_para_mensaje(const QString& m) {
    if (es_simulada(modelo())) return QStringLiteral("la impresora fiscal simulada (modelo '") + m + QStringLiteral("')");
    return QStringLiteral("la impresora '") + m + QStringLiteral("' en el puerto '") + puerto() + QStringLiteral("' con velocidad '") +
           velocidad() + QLatin1Char('\'');
}

// Tries the whole text first and goes character by character only when that fails, so one
// character without an equivalent costs a single "?" and the rest survives.
QByteArray ansi(const QString& texto) {
    if (const auto bytes = General_Functions::bytes_ansi(texto)) return *bytes;
    QByteArray bytes;
    for (const QChar c : texto) {
        const auto uno = General_Functions::bytes_ansi(QString(c));
        bytes += uno ? *uno : QByteArray("?");
    }
    return bytes;
}

qint32 velocidad_biblioteca(const QString& v) {
    const double valor = std::nearbyint(Numeros::val(v));
    // A double outside the range of the target type has no defined conversion, so the check must
    // come before the cast: "3000000000" gives 0.
    if (valor > std::numeric_limits<qint32>::max() || valor < std::numeric_limits<qint32>::min()) return 0;
    return static_cast<qint32>(valor);
}

QByteArray puerto_biblioteca(const QString& p) { return ansi(Puertos_Serie::para_biblioteca(p)); }

QString booleano(bool valor) { return valor ? QStringLiteral("True") : QStringLiteral("False"); }

qint32 entero(const QString& texto, int bits) {
    // Rounding comes before the range check: 2.5 becomes 2, while 32767.5 becomes 32768 and is
    // refused for 16 bits. A value of bits other than 16 is treated as 32.
    const double valor = std::nearbyint(Numeros::a_numero(texto));
    const double maximo = bits == 16 ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
    const double minimo = bits == 16 ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min();
    if (valor > maximo || valor < minimo) throw ErrorBrisolvek(kDesbordamiento, QStringLiteral("Desbordamiento"));
    return static_cast<qint32>(valor);
}

qint32 numero_puerto(const QString& p, int bits) { return entero(p.right(1), bits); }

QString con_ceros(double valor, int enteros, int decimales) {
    QString texto = Numeros::formato_fijo(std::fabs(valor), decimales);
    // Counts the characters before the separator. For 12.5 with 5 and 4, "12,5000" has 7
    // characters, 7 - 4 - 1 gives 2, and three zeros are added: "00012,5000". A longer whole part
    // is never cut.
    const qsizetype separador = decimales > 0 ? texto.size() - decimales - 1 : texto.size();
    if (separador < enteros) texto.prepend(QString(enteros - separador, QLatin1Char('0')));
    static const QRegularExpression noCero(QStringLiteral("[1-9]"));
    // The sign goes in front after the padding and does not count among the integer digits. A
    // negative value that rounds to all zeros gets none, so -0.00001 with 4 decimals is not
    // written as minus zero.
    return valor < 0 && texto.contains(noCero) ? QLatin1Char('-') + texto : texto;
}

void log_P(const QString& mensaje) { General_Functions::escribir_log(mensaje, QStringLiteral("P")); }

void log_si_simulada(const QString& m) {
    if (es_simulada(m))
        log_P(QStringLiteral("Impresora fiscal simulada (modelo '") + m + QStringLiteral("'): sus comprobantes no son fiscales"));
}
void log_I(const QString& mensaje) { General_Functions::escribir_log(mensaje, QStringLiteral("I")); }
void log_E(const QString& mensaje) { General_Functions::escribir_log(mensaje, QStringLiteral("E")); }

}  // namespace Impresora_Fiscal
