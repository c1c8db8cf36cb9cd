/*
 * Builds the digits of a voucher's bar code. The parts are tested in turn, and the first bad one
 * ends the work with a message box and an empty string, which is how a caller tells failure. When
 * all pass, they are joined in a fixed order and the check digit is computed over the whole, so
 * nothing may be reordered afterwards.
 */
#include "fiscal/codigo_barras_afip.h"

#include "core/errores.h"
#include "core/texto.h"
#include "fiscal/codigos_afip.h"
#include "platform/dialogos.h"

namespace Impresora_Fiscal {
namespace {

const QString kTitulo = QStringLiteral("Error al generar la factura");

QString rechazar(const QString& mensaje) {
    Dialogos::instancia().mensaje(mensaje, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, kTitulo);
    return QString();
}

// At least five digits, zeros in front.
QString cinco_digitos(const QString& digitos) {
    // Existing zeros go first, so an overlong "000001" becomes "00001"; the last digit is kept, so
    // "0" gives "00000". A number above 99999 stays longer than five.
    QString sin_ceros = digitos;
    while (sin_ceros.size() > 1 && sin_ceros.front() == QLatin1Char('0')) sin_ceros.remove(0, 1);
    return sin_ceros.rightJustified(5, QLatin1Char('0'));
}

}  // namespace

QString armar_codigo_de_barras_AFIP(const QString& cuit, const QString& letra, QString& punto_de_venta, const QString& cae,
                                    const QString& vencimiento_cae, const QString& tipo) {
    const QString cuit_digitos = QString(cuit).remove(QLatin1Char('-'));
    // Digits only: signs, separators and blanks would pass a numeric test and then break the check digit.
    if (!General_Functions::son_digitos(cuit_digitos))
        return rechazar(QStringLiteral("El cuit ingresado como parámetro a la funcion (") + cuit + QStringLiteral(") no es correcto."));

    const QString codigo = Factura_Electronica::FE_codigo_tipo_comprobante(letra, tipo);
    // Both tests are needed: an unknown letter gives "N/A", which has three characters, and an
    // unknown kind gives an empty string.
    if (codigo.size() != 3 || !General_Functions::son_digitos(codigo))
        return rechazar(QStringLiteral("El tipo de comprobante ingresado como parámetro a la funcion (") + letra +
                        QStringLiteral(") no es correcto o no pudo ser mapeado a un valor numerico (") + codigo +
                        QStringLiteral(") que tenga 3 caracteres numericos."));

    if (!General_Functions::son_digitos(punto_de_venta))
        return rechazar(QStringLiteral("El punto de venta ingresado como parámetro a la funcion (") + punto_de_venta +
                        QStringLiteral(") no es correcto."));

    if (cae.size() != 14 || !General_Functions::son_digitos(cae))
        return rechazar(QStringLiteral("El tipo CAE ingresado como parámetro a la funcion (") + cae +
                        QStringLiteral(") no es correcto o no es un valor numerico de 14 digitos."));

    const QString vencimiento = QString(vencimiento_cae).remove(QLatin1Char('/'));
    if (vencimiento.size() != 8 || !General_Functions::son_digitos(vencimiento))
        return rechazar(QStringLiteral("La fecha de vencimiento del CAE ingresada como parámetro a la funcion (") + vencimiento +
                        QStringLiteral(") no es correcta o no es una fecha de 8 digitos (aaaammdd)."));

    // This changes the caller's own variable, and only after all the tests passed, so a refused
    // call leaves it as it was.
    if (punto_de_venta.size() != 5) punto_de_venta = cinco_digitos(punto_de_venta);

    // With an 11-digit CUIT this is 11 + 3 + 5 + 14 + 8 = 41 digits, and the check digit is the
    // 42nd.
    const QString digitos = cuit_digitos + codigo + punto_de_venta + cae + vencimiento;
    return digitos + digito_verificador(digitos);
}

QString digito_verificador(const QString& digitos) {
    int impares = 0;
    int pares = 0;
    for (qsizetype i = 0; i < digitos.size(); ++i) {
        const QChar c = digitos.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw ErrorBrisolvek(ErrorBrisolvek::kConversion, QStringLiteral("No coinciden los tipos"), QStringLiteral("digito_verificador"));
        const int valor = c.unicode() - '0';
        if (i % 2 == 0) impares += valor;  // position i + 1 is odd
        else pares += valor;
    }
    const int total = impares * 3 + pares;
    // For "12345" the odd positions give 1 + 3 + 5 = 9, times 3 is 27, plus 2 + 4 makes 33; the
    // digit is 7, which brings it to 40. The outer modulo turns the 10 of an exact multiple into
    // 0, so the result stays one digit.
    return QString::number((10 - total % 10) % 10);
}

}  // namespace Impresora_Fiscal
