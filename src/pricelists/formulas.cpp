/*
 * Turns a chain of percentages into an arithmetic expression, evaluates it and keeps the result by
 * formula text. Validation evaluates the chain as written, the percentage comes from the rewritten
 * expression, and a non-empty chain must pass the first to reach the second. The rule check runs
 * both on the text its reader returns, then applies the range limits.
 */
#include "pricelists/formulas.h"

#include <QHash>
#include <optional>

#include "core/decimales.h"
#include "core/filtros_teclado.h"
#include "pricelists/expresion.h"

namespace Tab_Listas {
namespace {

constexpr double kFormulaInvalida = -1000;

bool validar_sin_cache(const QString& formula) {
    const std::optional<double> valor = evaluar_expresion(General_Functions::punto_decimal(formula));
    return valor && *valor != kFormulaInvalida;
}

double porcentaje_sin_cache(const QString& formula, bool esGanancia) {
    if (!formula.isEmpty() && !validar_sin_cache(formula)) return 0;
    return evaluar_expresion(General_Functions::punto_decimal(expresion_porcentaje_compuesto(formula, esGanancia))).value_or(0);
}

// Prices are computed again and again from a handful of formula texts: the results are
// kept by text. The limit only guards against an unbounded stream of distinct texts.
template <typename T>
class Memoria {
public:
    template <typename F>
    T valor(const QString& clave, F calcular) {
        const auto it = valores_.constFind(clave);
        if (it != valores_.cend()) return *it;
        // A full store is emptied whole before the next new text goes in, so it never exceeds 4096
        // results; a dropped text is simply computed again.
        if (valores_.size() >= kLimite) valores_.clear();
        const T v = calcular();
        valores_.insert(clave, v);
        return v;
    }

private:
    static constexpr qsizetype kLimite = 4096;
    QHash<QString, T> valores_;
};

}  // namespace

QString expresion_porcentaje_compuesto(const QString& formula, bool esGanancia) {
    QString texto = formula;
    if (texto.startsWith(QLatin1Char('+'))) texto.remove(0, 1);
    if (esGanancia) {
        texto.replace(QLatin1Char('-'), QStringLiteral("/100)*(1-"));
        texto.replace(QLatin1Char('+'), QStringLiteral("/100)*(1+"));
        // "10+5" becomes (1+1*10/100)*(1+5/100)*100-100, that is 1.1 * 1.05 * 100 - 100 = 15.5.
        return QStringLiteral("(1+1*") + texto + QStringLiteral("/100)*100-100");
    }
    // The new minus signs wait as MENOS until the chain's own "-" are replaced; written directly,
    // the next line would turn them into "+". "20-10" becomes 100 - (1-1*20/100)*(1+10/100)*100,
    // which is 12.
    texto.replace(QLatin1Char('+'), QStringLiteral("/100)*(1MENOS"));
    texto.replace(QLatin1Char('-'), QStringLiteral("/100)*(1+"));
    texto.replace(QStringLiteral("MENOS"), QStringLiteral("-"));
    return QStringLiteral("100 - (1-1*") + texto + QStringLiteral("/100)*100");
}

bool validar_formula(const QString& formula) {
    // Each thread has its own store, so no lock is needed.
    thread_local Memoria<bool> memoria;
    return memoria.valor(formula, [&] { return validar_sin_cache(formula); });
}

double calcular_porcentaje_compuesto(const QString& formula, const QString& tipo) {
    thread_local Memoria<double> ganancias;
    thread_local Memoria<double> descuentos;
    const bool esGanancia = tipo == kTipoGanancia;
    // The stores are separate because one text has a different value for each kind.
    return (esGanancia ? ganancias : descuentos).valor(formula, [&] { return porcentaje_sin_cache(formula, esGanancia); });
}

QString motivo_formula_regla(QString& formula, const QString& tipo) {
    const bool ganancia = tipo == kTipoGanancia;
    if (formula.trimmed().isEmpty()) return {};
    const Numeros::NumeroEscrito leida = General_Functions::leer_formula_escrita(formula, tipo, true);
    if (!leida.valido()) return leida.error;
    if (!validar_formula(leida.texto)) return QStringLiteral("no es una fórmula de porcentajes");
    const double porcentaje = calcular_porcentaje_compuesto(leida.texto, tipo);
    // "10-20" gives 1.1 * 0.8 * 100 - 100 = -12 and is refused here.
    if (ganancia && porcentaje < 0) return QStringLiteral("la ganancia tiene que ser mayor o igual a 0");
    if (!ganancia && (porcentaje < 0 || porcentaje > 100)) return QStringLiteral("el descuento tiene que estar entre 0 y 100");
    // Written only after the checks pass, so a refused formula stays as the caller gave it.
    formula = leida.texto;
    return {};
}

}  // namespace Tab_Listas
