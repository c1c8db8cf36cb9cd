/*
 * Builds payment-method entries and splits them again by the same suffix constants, and turns
 * typed or stored texts into the figures a sale uses. Text that is not a number falls back to 0.
 * The total goes through exact decimals, so binary rounding does not reach the cents.
 */
#include "invoicing/total_venta.h"

#include <cmath>
#include <limits>

#include "core/numeros.h"

namespace Facturacion {

QString entrada_forma_de_pago(const QString& nombre, double recargo) {
    if (recargo == 0) return nombre;
    return nombre + kSufijoRecargo + Numeros::texto_numero(recargo) + kCierreRecargo;
}

QString nombre_forma_de_pago(const QString& entrada) {
    const qsizetype pos = entrada.indexOf(kSufijoRecargo, 0, Qt::CaseInsensitive);
    return pos < 0 ? entrada : entrada.left(pos);
}

QString recargo_forma_de_pago(const QString& entrada) {
    const qsizetype pos = entrada.indexOf(kSufijoRecargo, 0, Qt::CaseInsensitive);
    if (pos < 0) return QStringLiteral("0");
    const qsizetype inicio = pos + kSufijoRecargo.size();
    const qsizetype fin = entrada.indexOf(kCierreRecargo, 0, Qt::CaseInsensitive);
    // A missing closing mark gives -1, which is below any start position, so this one test covers
    // it too.
    if (fin < inicio) return QStringLiteral("0");
    const QString numero = entrada.mid(inicio, fin - inicio);
    if (!Numeros::es_numerico(numero)) return QStringLiteral("0");
    return Numeros::texto_numero(Numeros::a_numero(numero));
}

double descuento_habitual(QString& texto) {
    if (texto.isEmpty()) return 0;
    if (Numeros::es_numerico(texto)) return Numeros::a_numero(texto);
    texto = QStringLiteral("0");
    return 0;
}

namespace {

// A percentage taken to four decimals; 0 when it does not fit an exact amount.
Numeros::Importe porcentaje(double valor) { return Numeros::Decimal::leer_punto(Numeros::texto_sql(valor)).value_or(Numeros::Decimal()); }

}  // namespace

std::int64_t total_con_recargo_y_descuento(const Numeros::Importe& total_carrito, double descuento, double recargo) {
    // A cart of 1000 with discount 5 and surcharge 10 gives 1.10 × 1000 × 0.95 = 1045.00, returned
    // as 104500.
    return Numeros::total_con_recargo_y_descuento(total_carrito, porcentaje(descuento), porcentaje(recargo));
}

QString referencia_desde_reloj(const QDateTime& momento) { return momento.toString(QStringLiteral("yyMMdd-HHmmss")); }

QString referencia_desde_marca(const QString& marca) {
    QString referencia = marca;
    return referencia.remove(QStringLiteral("Carrito guardado: "), Qt::CaseSensitive);
}

int limite_desde_ajuste(const QString& texto, bool& numerico) {
    // Cleared first so each early return reports failure; the returned 0 alone could be a real
    // limit.
    numerico = false;
    if (!Numeros::es_numerico(texto)) return 0;
    const double redondeado = std::nearbyint(Numeros::a_numero(texto));
    // Written as a negated range so NaN, which fails both comparisons, is rejected too; casting an
    // out-of-range double to int is undefined.
    if (!(redondeado >= std::numeric_limits<qint32>::min() && redondeado <= std::numeric_limits<qint32>::max())) return 0;
    numerico = true;
    return static_cast<int>(redondeado);
}

}  // namespace Facturacion
