#include "pricelists/redondeo.h"

#include <cmath>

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
        desplazamiento_ = 0.00499999;
    } else if (d == QLatin1String("1")) {
        decimales_ = Decimales::Uno;
        desplazamiento_ = 0.04999999;
    } else if (d == QLatin1String("0")) {
        decimales_ = Decimales::Cero;
    } else if (d == QLatin1String("-1")) {
        decimales_ = Decimales::Decenas;
    } else if (d == QLatin1String("-2")) {
        decimales_ = Decimales::Centenas;
    } else {
        return;
    }
    if (direccion == 0) desplazamiento_ = -desplazamiento_;
    else if (direccion == 1) desplazamiento_ = 0;
    deCinco_ = ajustes.tipo == QLatin1String("De 5 en 5");
    tolerancia_ = leer_tolerancia(ajustes.tolerancia);
}

std::pair<double, int> ReglaRedondeo::redondeado(double precio) const {
    using Numeros::redondear;
    double r = 0;
    int mostrados = 0;
    switch (decimales_) {
    case Decimales::Sin:
        return {precio, 3};
    case Decimales::Dos:
        r = redondear(precio + desplazamiento_, 2);
        mostrados = 2;
        break;
    case Decimales::Uno:
        r = redondear(precio + desplazamiento_, 1);
        mostrados = 1;
        break;
    case Decimales::Cero:
        r = deCinco_ ? redondear(precio / 5, 0) * 5 : redondear(precio, 0);
        break;
    case Decimales::Decenas:
        r = deCinco_ ? redondear(precio / 50, 0) * 50 : redondear(precio / 10, 0) * 10;
        break;
    case Decimales::Centenas:
        r = deCinco_ ? redondear(precio / 500, 0) * 500 : redondear(precio / 100, 0) * 100;
        break;
    }
    if (r == 0) r = precio;  // a small price is never shown as 0
    else if (tolerancia_ && std::fabs(r - precio) / precio > *tolerancia_) r = precio;
    return {r, mostrados};
}

QString ReglaRedondeo::aplicar(double precio) const {
    const auto [r, mostrados] = redondeado(precio);
    return Numeros::formato_fijo(r, mostrados);
}

double ReglaRedondeo::aplicar_numero(double precio) const {
    const auto [r, mostrados] = redondeado(precio);
    return Numeros::valor_fijo(r, mostrados);
}

QString redondear_precio(double precio, const AjustesRedondeo& ajustes) { return ReglaRedondeo(ajustes).aplicar(precio); }

QString redondear_precio(double precio) { return redondear_precio(precio, AjustesRedondeo::leer()); }

}  // namespace Tab_Listas
