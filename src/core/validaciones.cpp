/*
 * Judges CUIT and DNI numbers and discount percentages given as text, and converts a document
 * number when its kind changes. validar_cuit and validar_dni show a message box when they refuse;
 * comprobar_documento builds on them to tell its caller whether to keep or empty the text.
 * documento_para_tipo and the two discount functions show nothing and hand their answer back as
 * text.
 */
#include "core/validaciones.h"

#include "core/decimales.h"
#include "core/numeros.h"
#include "platform/dialogos.h"

namespace General_Functions {
namespace {

bool rechazar(const QString& mensaje) {
    Dialogos::instancia().mensaje(mensaje, Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion);
    return false;
}

int valor_digito(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0; }

bool solo_digitos(const QString& texto, int cantidad) {
    if (texto.size() != cantidad) return false;
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

}  // namespace

// For "2012345678" the weighted sum is 148, the remainder by 11 is 5 and the digit is 6, so
// 20-12345678-6 is accepted.
int digito_verificador_cuit(const QString& diez) {
    static constexpr int kPesos[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    int suma = 0;
    for (int i = 0; i < 10 && i < diez.size(); ++i) suma += valor_digito(diez.at(i)) * kPesos[i];
    const int resto = suma % 11;
    return resto <= 1 ? resto : 11 - resto;
}

bool validar_cuit(const QString& cuit) {
    // The eleven characters are read from the hyphen-free text, so a CUIT typed
    // without hyphens or with them misplaced is judged on its own digits.
    const QString digitos = QString(cuit).remove(QLatin1Char('-'));
    // This test must come first: it guarantees the eleven characters that at(10) and left(10) rely
    // on below.
    if (!solo_digitos(digitos, 11)) return rechazar(kMensajeCuitLargo);
    if (valor_digito(digitos.at(10)) != digito_verificador_cuit(digitos.left(10))) return rechazar(kMensajeCuitDigito);
    return true;
}

bool validar_dni(const QString& dni) {
    // The length counts characters, not digits, so "1.234.567" with its nine is refused before the
    // number test runs.
    if (dni.size() > 6 && dni.size() < 9 && es_numerico(dni)) return true;
    return rechazar(kMensajeDni);
}

Documento comprobar_documento(const QString& tipo, const QString& numero) {
    if (numero.isEmpty()) return Documento::Valido;
    if (tipo == QLatin1String("CUIT")) {
        if (validar_cuit(numero)) return Documento::Valido;
        // validar_cuit does not say which test failed, so the digit count is asked again:
        // "20-12345678-5" is kept, "20-1234" is emptied.
        return solo_digitos(QString(numero).remove(QLatin1Char('-')), 11) ? Documento::Conservar : Documento::Vaciar;
    }
    if (tipo == QLatin1String("DNI") && !validar_dni(numero)) return Documento::Vaciar;
    return Documento::Valido;
}

QString documento_para_tipo(const QString& tipo, const QString& numero) {
    const bool guion = numero.contains(QLatin1Char('-'));
    if (tipo == QLatin1String("CUIT") && !guion) {
        const QString digitos = numero.trimmed();
        // "20123456786" comes out as "20-12345678-6"; a failure gives an empty text without a
        // message box.
        if (solo_digitos(digitos, 11) && valor_digito(digitos.at(10)) == digito_verificador_cuit(digitos.left(10)))
            return digitos.left(2) + QLatin1Char('-') + digitos.mid(2, 8) + QLatin1Char('-') + digitos.right(1);
        return QString();
    }
    if (tipo == QLatin1String("DNI") && guion) return QString();
    return numero;
}

QString motivo_descuento(const QString& texto, const QString& de_que) {
    if (!Numeros::es_numerico(texto)) return QStringLiteral("El valor del descuento ") + de_que + QStringLiteral(" no es un númerico.");
    return descuento_fuera_de_rango(texto, de_que);
}

QString descuento_fuera_de_rango(const QString& texto, const QString& de_que) {
    // Repeated although motivo_descuento has already tested it, because this function is also
    // called on its own, where a text that is no number passes.
    if (!Numeros::es_numerico(texto)) return QString();
    const double valor = Numeros::a_numero(texto);
    // Both ends pass: 0 and 100 give "", while -1 and 100.5 give the message.
    if (valor >= 0.0 && valor <= 100.0) return QString();
    return QStringLiteral("El valor del descuento ") + de_que + QStringLiteral(" tiene que ser positivo y menor de 100.");
}

}  // namespace General_Functions
