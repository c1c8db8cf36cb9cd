#include "core/filtros_teclado.h"

#include "core/decimales.h"
#include "core/numeros.h"
#include "core/pitido.h"
#include "platform/dialogos.h"

namespace General_Functions {
namespace {

bool es_digito(int codigo) { return codigo >= '0' && codigo <= '9'; }

int codigo_separador() { return separador_decimal().at(0).unicode(); }

void rechazar(int& codigo, const QString& motivo) {
    codigo = 0;
    sonar_pitido();
    if (!motivo.isEmpty()) Dialogos::instancia().aviso(motivo);
}

// Why a key may not go into a numeric box; empty when it may.
QString rechazo_numerico(const QString& texto, int codigo, bool real) {
    const bool separador = codigo == codigo_separador();
    const QString coma = Numeros::nombre_separador();
    if (es_digito(codigo) || codigo == kTeclaBorrar || codigo == kTeclaTabulador || codigo == kTeclaEnter) return {};
    if (!real && (separador || codigo == ',' || codigo == '.'))
        return QStringLiteral("Aquí van solo números enteros, sin decimales ni separador de miles.");
    if (separador && !permite_separador_decimal(texto)) return QStringLiteral("El número ya tiene ") + coma + QStringLiteral(" decimal.");
    if (separador) return {};
    if (codigo == '-') return QStringLiteral("Aquí no se admiten números negativos.");
    if (codigo == ',' || codigo == '.') return QStringLiteral("Escriba el número sin separador de miles.");
    return real ? QStringLiteral("Aquí se escriben solo dígitos y ") + coma + QStringLiteral(" decimal.")
                : QStringLiteral("Aquí se escriben solo dígitos.");
}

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
    rechazar(codigo, QString());
}

void filtrar_tecla_numerica(const QString& texto, int& codigo, const QString& tipo) {
    if (codigo == 0) {
        rechazar(codigo, QString());
        return;
    }
    const bool real = tipo == QLatin1String("real");
    // "." types the separator (on es_AR, as spreadsheet programs do).
    if (real && codigo == '.') codigo = codigo_separador();
    const QString motivo = rechazo_numerico(texto, codigo, real);
    if (!motivo.isEmpty()) rechazar(codigo, motivo);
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
