#include "core/filtros_teclado.h"

#include "core/decimales.h"
#include "core/pitido.h"

namespace General_Functions {
namespace {

bool es_digito(int codigo) { return codigo >= '0' && codigo <= '9'; }

int codigo_separador() { return separador_decimal().at(0).unicode(); }

bool pasa_formula(int codigo, const QString& tipo) {
    const bool digitoOBorrar = es_digito(codigo) || codigo == kTeclaBorrar;
    const bool separador = codigo == codigo_separador();
    if (tipo == QLatin1String("ganancia")) return digitoOBorrar || separador || codigo == '+';
    if (tipo == QLatin1String("descuento")) return digitoOBorrar || separador || codigo == '+' || codigo == '-';
    if (tipo == QLatin1String("enteros")) return digitoOBorrar;
    if (tipo == QLatin1String("reales")) return digitoOBorrar || separador;
    return false;
}

}  // namespace

void filtrar_tecla_formula(const QString&, int& codigo, const QString& tipo) {
    if (pasa_formula(codigo, tipo)) return;
    codigo = 0;
    sonar_pitido();
}

void filtrar_tecla_numerica(const QString& texto, int& codigo, const QString& tipo) {
    if (es_digito(codigo) || codigo == kTeclaBorrar || codigo == kTeclaTabulador) {
        // passes unchanged
    } else if (codigo == codigo_separador()) {
        if (!(permite_separador_decimal(texto) && tipo == QLatin1String("real"))) codigo = 0;
    } else {
        codigo = 0;
    }
    if (codigo == 0) sonar_pitido();
}

bool permite_separador_decimal(const QString& texto) {
    const QChar separador = separador_decimal().at(0);
    bool permite = true;
    for (const QChar c : texto) {
        if (c == QLatin1Char('+') || c == QLatin1Char('-')) permite = true;
        else if (c == separador) permite = false;
    }
    return permite;
}

}  // namespace General_Functions
