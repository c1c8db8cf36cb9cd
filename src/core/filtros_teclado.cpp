/*
 * Judges what may go into number and formula boxes. The filtrar_ functions work on the character
 * code in place and beep or show a notice themselves; the juzgar_ functions touch nothing and
 * return a verdict with the new text or a reason. Both juzgar_ functions end in juzgar_tecla,
 * which puts the key into the text, cuts the text at the joining signs and checks each number, and
 * leer_formula_escrita cuts a finished formula the same way. No state is kept between calls: the
 * regional separator is asked for again each time.
 */
#include "core/filtros_teclado.h"

#include <QStringList>

#include "core/decimales.h"
#include "core/numeros.h"
#include "core/pitido.h"
#include "platform/dialogos.h"

namespace General_Functions {
namespace {

bool es_digito(int codigo) { return codigo >= '0' && codigo <= '9'; }

// A UTF-16 unit can be compared with a key's ANSI code here because the two agree for ASCII
// separators such as "," and ".".
int codigo_separador() { return separador_decimal().at(0).unicode(); }

// The code is already 0 when the notice opens. An empty motivo means a beep without a notice.
void rechazar_tecla(int& codigo, const QString& motivo) {
    codigo = 0;
    sonar_pitido();
    if (!motivo.isEmpty()) Dialogos::instancia().aviso(motivo);
}

// Why a key may not go into a numeric box; empty when it may.
QString rechazo_numerico(const QString& texto, int codigo, bool real) {
    const bool separador = codigo == codigo_separador();
    const QString coma = Numeros::nombre_separador();
    // Backspace, Tab and Enter leave here before any test of the text, so a box whose content is
    // already wrong can still be corrected or left.
    if (es_digito(codigo) || codigo == kTeclaBorrar || codigo == kTeclaTabulador || codigo == kTeclaEnter) return {};
    // Comes before the separator tests so that a whole-number box gives this reason for "," and
    // "." alike, whichever of them is the regional separator.
    if (!real && (separador || codigo == ',' || codigo == '.'))
        return QStringLiteral("Aquí van solo números enteros, sin decimales ni separador de miles.");
    if (separador && !permite_separador_decimal(texto)) return QStringLiteral("El número ya tiene ") + coma + QStringLiteral(" decimal.");
    if (separador) return {};
    if (codigo == '-') return QStringLiteral("Aquí no se admiten números negativos.");
    // The regional separator has already returned above, so this is the other one, such as ","
    // where decimals are written with ".".
    if (codigo == ',' || codigo == '.') return QStringLiteral("Escriba el número sin separador de miles.");
    return real ? QStringLiteral("Aquí se escriben solo dígitos y ") + coma + QStringLiteral(" decimal.")
                : QStringLiteral("Aquí se escriben solo dígitos.");
}

// Enter and Tab belong to no kind, so they count as refused too: filtrar_tecla_formula turns a 13
// into 0 and beeps.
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
    // Any tipo other than exactly "real" is treated as a whole-number box.
    const bool real = tipo == QLatin1String("real");
    // "." types the separator (on es_AR, as spreadsheet programs do).
    if (real && codigo == '.') codigo = codigo_separador();
    // Judged after "." has become the separator, so with "," as separator a "." typed after "1,5"
    // is refused as a second decimal separator.
    const QString motivo = rechazo_numerico(texto, codigo, real);
    if (!motivo.isEmpty()) rechazar_tecla(codigo, motivo);
}

QString motivo_no_es_numero(const ReglasNumero& reglas) {
    return reglas.enteros ? QStringLiteral("Aquí se escriben solo dígitos.")
                          : QStringLiteral("Aquí se escriben solo dígitos y ") + Numeros::nombre_separador() + QStringLiteral(" decimal.");
}

namespace {

QChar otro_separador() { return separador_decimal().at(0) == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','); }

// The signs that join the numbers of a formula of kind tipo.
QString signos_formula(const QString& tipo) {
    // A kind without signs yields an empty text, which makes partes return the whole text as one
    // number.
    if (tipo == QLatin1String("ganancia")) return QStringLiteral("+");
    if (tipo == QLatin1String("descuento")) return QStringLiteral("+-");
    return {};
}

bool es_tipo_formula(const QString& tipo) {
    return tipo == QLatin1String("ganancia") || tipo == QLatin1String("descuento") || tipo == QLatin1String("enteros") ||
           tipo == QLatin1String("reales");
}

// The text cut at the signs: the numbers at even places, each sign between two of them at odd ones.
QStringList partes(const QString& texto, const QString& signos) {
    // Starting with one empty piece keeps the count odd, so even places hold numbers even when
    // they are empty: "10+5" gives "10", "+", "5", and "+10" gives "", "+", "10". Joining the
    // pieces gives the text back.
    QStringList p{QString()};
    for (const QChar c : texto) {
        if (signos.contains(c)) p << QString(c) << QString();
        else p.last() += c;
    }
    return p;
}

// A chain that starts with "-" is no discount: its formula would be worth 0 whatever follows.
bool empieza_negativa(const QStringList& p) { return p.size() > 1 && p[0].isEmpty() && p[1] == QLatin1String("-"); }

// A key in a chain of numbers joined by `signos` (none: a number box), each number with `reglas`.
TeclaEnNumero juzgar_tecla(const QString& texto, int desde, int largo, int codigo, bool decimal_del_teclado, const ReglasNumero& reglas,
                           const QString& signos, const QString& motivo_otro) {
    const QChar separador = separador_decimal().at(0);
    const QChar otro = otro_separador();
    TeclaEnNumero juicio;
    const auto rechaza = [&juicio](TeclaEnNumero::Juicio j, const QString& motivo) {
        juicio.juicio = j;
        juicio.motivo = motivo;
        return juicio;
    };
    const bool digito = es_digito(codigo);
    // The keypad's decimal key counts as the separator whatever code it brings.
    const bool esSeparador = decimal_del_teclado || codigo == separador.unicode();
    // The range test comes first because ANSI codes above 127 are not Unicode values and must not
    // be looked up as a QChar.
    const bool signo = codigo > 0 && codigo < 128 && signos.contains(QChar(codigo));
    if (!digito && !esSeparador && !signo && codigo != otro.unicode()) {
        // A "-" that joins numbers of this kind was caught as signo, so this one has no meaning in
        // the box: it is dropped or ends the entry, as the rules say.
        if (codigo == '-')
            return rechaza(reglas.descarta_menos ? TeclaEnNumero::Descarta : TeclaEnNumero::RechazaEntrada,
                           QStringLiteral("Aquí no se admiten números negativos."));
        return rechaza(TeclaEnNumero::Descarta, motivo_otro);
    }
    // Refused before the text is built. The other separator is let through even in a whole number,
    // since it may group thousands.
    if (esSeparador && reglas.enteros)
        return rechaza(TeclaEnNumero::RechazaEntrada, QStringLiteral("Aquí van solo números enteros, sin decimales (los miles se separan con \"") +
                                                          otro + QStringLiteral("\": 1") + otro + QStringLiteral("234)."));
    // The whole resulting text is judged, not the key alone, because a character typed in the
    // middle or over a selection can spoil what stands around it.
    QStringList p = partes(QString(texto).replace(desde, largo, digito || signo ? QChar(codigo) : esSeparador ? separador : otro), signos);
    // Also catches a "-" typed in front of an existing number: "10" would become "-10", cut as "",
    // "-", "10".
    if (empieza_negativa(p)) return rechaza(TeclaEnNumero::RechazaEntrada, QStringLiteral("Aquí no se admiten números negativos."));
    // Steps of two visit the numbers and skip the signs between them.
    for (int i = 0; i < p.size(); i += 2) {
        const QString motivo = Numeros::motivo_escritura_invalida(p[i], reglas.enteros, reglas.decimales);
        if (!motivo.isEmpty()) return rechaza(TeclaEnNumero::RechazaEntrada, QStringLiteral("El número ") + motivo + QLatin1Char('.'));
        // The other separator shows what it means as soon as it can only be the decimal one.
        if (Numeros::se_lee_como_decimal(p[i])) p[i].replace(otro, separador);
    }
    juicio.texto = p.join(QString());
    // One character replaced the selection, and changing the other separator for the decimal one
    // keeps the length, so the cursor belongs right after the typed character.
    juicio.cursor = desde + 1;
    return juicio;
}

}  // namespace

TeclaEnNumero juzgar_tecla_numero(const QString& texto, int desde, int largo, int codigo, bool decimal_del_teclado,
                                  const ReglasNumero& reglas) {
    // With no joining signs the text is a chain of a single number.
    return juzgar_tecla(texto, desde, largo, codigo, decimal_del_teclado, reglas, QString(), motivo_no_es_numero(reglas));
}

TeclaEnNumero juzgar_tecla_formula(const QString& texto, int desde, int largo, int codigo, bool decimal_del_teclado,
                                   const QString& tipo) {
    const QString signos = signos_formula(tipo);
    const bool enteros = tipo == QLatin1String("enteros");
    QString motivo = enteros ? QStringLiteral("Aquí se escriben solo dígitos")
                             : QStringLiteral("Aquí se escriben solo dígitos, ") + Numeros::nombre_separador() + QStringLiteral(" decimal");
    motivo += signos.size() == 2 ? QStringLiteral(" y los signos + y -.") : signos.isEmpty() ? QStringLiteral(".") : QStringLiteral(" y el signo +.");
    // Without this test an unknown kind would be judged as a plain decimal number, since it has no
    // signs and is not "enteros".
    if (!es_tipo_formula(tipo)) {
        TeclaEnNumero juicio;
        juicio.juicio = TeclaEnNumero::Descarta;
        juicio.motivo = QStringLiteral("Aquí no se puede escribir.");
        return juicio;
    }
    // Formula numbers have no limit on decimals, and a minus that does not fit refuses the entry
    // instead of being dropped.
    return juzgar_tecla(texto, desde, largo, codigo, decimal_del_teclado, {enteros, -1, false}, signos, motivo);
}

Numeros::NumeroEscrito leer_formula_escrita(const QString& texto, const QString& tipo, bool entera) {
    const bool enteros = tipo == QLatin1String("enteros");
    QStringList p = partes(texto.trimmed(), signos_formula(tipo));
    Numeros::NumeroEscrito leido;
    if (empieza_negativa(p)) {
        leido.error = QStringLiteral("es un número negativo");
        return leido;
    }
    // With entera false, empty numbers are skipped, so "10+" keeps its trailing sign. With entera
    // true, just the empty piece before a leading sign is skipped, and any other goes on to
    // leer_numero_escrito to be judged.
    for (int i = 0; i < p.size(); i += 2) {
        // A chain may start with "+" ("+10" is 10).
        if ((!entera || (i == 0 && p.size() > 1)) && p[i].isEmpty()) continue;
        // A number as typed without the other separator stays as typed.
        if (!entera && !p[i].contains(otro_separador())) {
            // Checked but not rewritten, so the clerk's own digits stay in the box.
            const QString motivo = Numeros::motivo_escritura_invalida(p[i], enteros);
            if (!motivo.isEmpty()) {
                leido.error = motivo;
                return leido;
            }
            continue;
        }
        // Pasted numbers, and typed ones holding the other separator, are rewritten in the box's
        // form. The first that cannot be read ends the loop, and its error is returned in place of
        // the chain.
        const Numeros::NumeroEscrito numero = Numeros::leer_numero_escrito(p[i], enteros);
        if (!numero.valido()) return numero;
        p[i] = numero.texto;
    }
    leido.texto = p.join(QString());
    return leido;
}

bool permite_separador_decimal(const QString& texto) {
    const QChar separador = separador_decimal().at(0);
    // A sign starts a new number and allows a separator again: "1,5" gives false, "1,5+2" gives
    // true.
    bool permite = true;
    for (const QChar c : texto) {
        if (c == QLatin1Char('+') || c == QLatin1Char('-')) permite = true;
        else if (c == separador) permite = false;
    }
    return permite;
}

}  // namespace General_Functions
