#include "pricelists/redondeo.h"

#include <cmath>

#include "core/errores.h"
#include "core/ini.h"
#include "core/numeros.h"
#include "core/regional.h"

namespace Tab_Listas {
namespace {

// Nothing in the program writes the tolerance, so both decimal separators are taken.
std::optional<double> leer_tolerancia(QString texto) {
    const QChar separador = Regional::separador_decimal();
    texto.replace(QLatin1Char('.'), separador);
    texto.replace(QLatin1Char(','), separador);
    if (!Numeros::es_numerico(texto)) return std::nullopt;
    return Numeros::a_numero(texto);
}

// The price to whole steps of 10^-decimales (0 to 2 decimals) by the double arithmetic
// alone, when that gives the step the exact decimal gives. The price's 15 significant
// digits and the double product lie within 10^-14 of the step count, relatively, and the
// exact way's twelfth decimal within 10^-9 of a step: a count farther than both from a
// half rounds alike. Nothing near a half, for a count beyond the doubles' whole numbers,
// or for a price that rounds to 0 (the exact way decides those). The result is the double
// nearest to the rounded decimal, as the exact way's.
std::optional<double> redondeo_directo(double precio, int decimales) {
    static constexpr double kEscalas[] = {1, 10, 100};
    const double escala = kEscalas[decimales];
    const double pasos = precio * escala;
    if (!(std::fabs(pasos) < 1e15)) return std::nullopt;
    const double abajo = std::floor(pasos);
    const double fraccion = pasos - abajo;  // exact below 2^52
    if (std::fabs(fraccion - 0.5) <= std::fabs(pasos) * 1e-14 + 1e-9) return std::nullopt;
    const double entero = fraccion > 0.5 ? abajo + 1 : abajo;
    if (entero == 0) return std::nullopt;
    return entero / escala;
}

}  // namespace

AjustesRedondeo AjustesRedondeo::leer() {
    return {INI_Functions::leer_parametro_ini(QStringLiteral("decimales")),
            INI_Functions::leer_parametro_ini(QStringLiteral("redondeo")),
            INI_Functions::leer_parametro_ini(QStringLiteral("redondeo_tipo")),
            INI_Functions::leer_parametro_ini(QStringLiteral("redondeo_tolerancia"))};
}

ReglaRedondeo::ReglaRedondeo(const AjustesRedondeo& ajustes) {
    const double direccion = Numeros::a_numero(ajustes.redondeo);
    const QString& d = ajustes.decimales;
    if (d == QLatin1String("2")) {
        decimales_ = Decimales::Dos;
        desplazamiento_ = *Numeros::Importe::leer_punto(QStringLiteral("0.00499999"));
    } else if (d == QLatin1String("1")) {
        decimales_ = Decimales::Uno;
        desplazamiento_ = *Numeros::Importe::leer_punto(QStringLiteral("0.04999999"));
    } else if (d == QLatin1String("0")) {
        decimales_ = Decimales::Cero;
    } else if (d == QLatin1String("-1")) {
        decimales_ = Decimales::Decenas;
    } else if (d == QLatin1String("-2")) {
        decimales_ = Decimales::Centenas;
    } else {
        return;
    }
    if (direccion == 0) desplazamiento_ = Numeros::Importe() - desplazamiento_;
    else if (direccion == 1) desplazamiento_ = Numeros::Importe();
    deCinco_ = ajustes.tipo == QLatin1String("De 5 en 5");
    // To the nearest step of 1, 0,1 or 0,01, as most shops round.
    alMasCercano_ = !deCinco_ && (decimales_ == Decimales::Cero ||
                                  ((decimales_ == Decimales::Dos || decimales_ == Decimales::Uno) && direccion == 1));
    tolerancia_ = leer_tolerancia(ajustes.tolerancia);
}

ReglaRedondeo::Redondeado ReglaRedondeo::redondeado(double precio) const {
    using Numeros::Importe;
    constexpr int kSinRedondeo = 3;  // the decimals "Todos" shows
    if (decimales_ == Decimales::Sin) return {precio, kSinRedondeo, false};
    // Steps of 5, 50 and 500: twice the price to tens, hundreds or thousands, halved.
    const auto de_a = [this](const Importe& p, int decimales) {
        return deCinco_ ? p.por_fraccion(2, 1).redondeado_par(decimales - 1).por_fraccion(1, 2) : p.redondeado_par(decimales);
    };
    Importe r;
    const int mostrados = decimales_ == Decimales::Dos ? 2 : decimales_ == Decimales::Uno ? 1 : 0;
    if (const std::optional<double> directo = alMasCercano_ ? redondeo_directo(precio, mostrados) : std::nullopt) {
        if (tolerancia_ && std::fabs(*directo - precio) / precio > *tolerancia_) return {precio, kSinRedondeo, false};
        return {*directo, mostrados, true};
    }
    try {
        const Importe p = Importe::de_double(precio);
        switch (decimales_) {
        case Decimales::Sin:
            break;
        case Decimales::Dos:
            r = (p + desplazamiento_).redondeado_par(2);
            break;
        case Decimales::Uno:
            r = (p + desplazamiento_).redondeado_par(1);
            break;
        case Decimales::Cero:
            r = de_a(p, 0);
            break;
        case Decimales::Decenas:
            r = de_a(p, -1);
            break;
        case Decimales::Centenas:
            r = de_a(p, -2);
            break;
        }
    } catch (const ErrorBrisolvek&) {
        return {precio, mostrados, false};  // beyond any price: as it is
    }
    const double valor = r.a_double();
    // A small price is never shown as 0, nor a price moved by more than the tolerance: such a
    // price stays unrounded.
    if (valor == 0 && precio != 0) return {precio, kSinRedondeo, false};
    if (valor != 0 && tolerancia_ && std::fabs(valor - precio) / precio > *tolerancia_) return {precio, kSinRedondeo, false};
    return {valor, mostrados, true};
}

QString ReglaRedondeo::aplicar(double precio) const {
    const Redondeado r = redondeado(precio);
    return Numeros::formato_fijo(r.valor, r.mostrados);
}

double ReglaRedondeo::aplicar_numero(double precio) const {
    const Redondeado r = redondeado(precio);
    // A rounded price below 10^13 is a decimal of at most 15 significant digits: its text
    // at 15 digits shows that decimal, which reads back as the same double. The text is
    // spared for the prices an export rounds by the million.
    if (r.decimal && std::fabs(r.valor) < 1e13) return r.valor;
    return Numeros::valor_fijo(r.valor, r.mostrados);
}

QString redondear_precio(double precio, const AjustesRedondeo& ajustes) { return ReglaRedondeo(ajustes).aplicar(precio); }

QString redondear_precio(double precio) { return redondear_precio(precio, AjustesRedondeo::leer()); }

}  // namespace Tab_Listas
