#include "core/filtros_teclado.h"

#include "core/decimales.h"
#include "core/numeros.h"
#include "core/pitido.h"
#include "platform/dialogos.h"

namespace General_Functions {
namespace {

bool es_digito(int codigo) { return codigo >= '0' && codigo <= '9'; }

int codigo_separador() { return separador_decimal().at(0).unicode(); }

void rechazar_tecla(int& codigo, const QString& motivo) {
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
    rechazar_tecla(codigo, QString());
}

void filtrar_tecla_numerica(const QString& texto, int& codigo, const QString& tipo) {
    if (codigo == 0) {
        rechazar_tecla(codigo, QString());
        return;
    }
    const bool real = tipo == QLatin1String("real");
    // "." types the separator (on es_AR, as spreadsheet programs do).
    if (real && codigo == '.') codigo = codigo_separador();
    const QString motivo = rechazo_numerico(texto, codigo, real);
    if (!motivo.isEmpty()) rechazar_tecla(codigo, motivo);
}

QString motivo_no_es_numero(const ReglasNumero& reglas) {
    return reglas.enteros ? QStringLiteral("Aquí se escriben solo dígitos.")
                          : QStringLiteral("Aquí se escriben solo dígitos y ") + Numeros::nombre_separador() + QStringLiteral(" decimal.");
}

TeclaEnNumero juzgar_tecla_numero(const QString& texto, int desde, int largo, int codigo, bool decimal_del_teclado,
                                  const ReglasNumero& reglas) {
    const QChar separador = separador_decimal().at(0);
    const QChar otro = separador == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    TeclaEnNumero juicio;
    const auto rechaza = [&juicio](TeclaEnNumero::Juicio j, const QString& motivo) {
        juicio.juicio = j;
        juicio.motivo = motivo;
        return juicio;
    };
    const auto con = [&](QChar c) { return QString(texto).replace(desde, largo, c); };
    const bool digito = es_digito(codigo);
    const bool esSeparador = decimal_del_teclado || codigo == separador.unicode();
    if (!digito && !esSeparador && codigo != otro.unicode()) {
        if (codigo == '-')
            return rechaza(reglas.descarta_menos ? TeclaEnNumero::Descarta : TeclaEnNumero::RechazaEntrada,
                           QStringLiteral("Aquí no se admiten números negativos."));
        return rechaza(TeclaEnNumero::Descarta, motivo_no_es_numero(reglas));
    }
    if (esSeparador && reglas.enteros)
        return rechaza(TeclaEnNumero::RechazaEntrada, QStringLiteral("Aquí van solo números enteros, sin decimales (los miles se separan con \"") +
                                                          otro + QStringLiteral("\": 1") + otro + QStringLiteral("234)."));
    QString nuevo = con(digito ? QChar(codigo) : esSeparador ? separador : otro);
    const QString motivo = Numeros::motivo_escritura_invalida(nuevo, reglas.enteros, reglas.decimales);
    if (!motivo.isEmpty()) return rechaza(TeclaEnNumero::RechazaEntrada, QStringLiteral("El número ") + motivo + QLatin1Char('.'));
    // The other separator shows what it means as soon as it can only be the decimal one.
    if (Numeros::se_lee_como_decimal(nuevo)) nuevo.replace(otro, separador);
    juicio.texto = nuevo;
    juicio.cursor = desde + 1;
    return juicio;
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
