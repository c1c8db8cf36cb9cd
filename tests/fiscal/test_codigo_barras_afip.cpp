// The voucher codes and the bar-code digits: the tables, the parts checked one by one, the
// check digit worked by hand and the point of sale written back.
#include <gtest/gtest.h>

#include "core/errores.h"
#include "fiscal/codigo_barras_afip.h"
#include "fiscal/codigos_afip.h"
#include "support/dialogos_guion.h"

using namespace Impresora_Fiscal;
using Factura_Electronica::FE_codigo_condicion_IVA;
using Factura_Electronica::FE_codigo_tipo_comprobante;

// Checks the numeric codes that voucher letters and VAT conditions map to, then the check digit
// alone, then the whole bar-code string those two feed. The string is built from the CUIT, voucher
// type, point of sale, CAE and expiry date, with the check digit of those digits at the end. The
// point of sale goes in by reference and comes back padded to five digits. A part that does not
// hold gives an empty string, one critical dialog, and a point of sale left as it was.
TEST(CodigosAfip, TipoDeComprobanteYCondicionDelComprador) {
    // Two different failures: a known type with a letter it has no code for gives N/A, while an
    // unknown type gives an empty string whatever the letter. Both columns match exactly, so a
    // lower-case letter, "factura" or a missing accent fails.
    const struct {
        const char* letra;
        const char* tipo;
        const char* codigo;
    } tipos[] = {
        {"A", "Factura", "001"}, {"B", "Factura", "006"}, {"C", "Factura", "011"}, {"D", "Factura", "N/A"},
        {"a", "Factura", "N/A"}, {"A", "Nota de Crédito", "003"}, {"B", "Nota de Crédito", "008"}, {"C", "Nota de Crédito", "013"},
        {"M", "Nota de Crédito", "N/A"}, {"A", "Carrito", ""}, {"B", "factura", ""}, {"A", "Nota de Credito", ""},
    };
    for (const auto& t : tipos)
        EXPECT_EQ(FE_codigo_tipo_comprobante(QString::fromLatin1(t.letra), QString::fromUtf8(t.tipo)), QString::fromLatin1(t.codigo))
            << t.letra << " " << t.tipo;
    // The whole text must be the letter: "FF" gets no code even though "F" has one.
    const struct {
        const char* letra;
        const char* codigo;
    } condiciones[] = {{"F", "5"}, {"I", "1"}, {"N", "3"}, {"M", "6"}, {"E", "4"}, {"S", "7"}, {"A", "15"}, {"f", ""}, {"", ""}, {"FF", ""}};
    for (const auto& c : condiciones) EXPECT_EQ(FE_codigo_condicion_IVA(QString::fromLatin1(c.letra)), QString::fromLatin1(c.codigo)) << c.letra;
}

TEST(DigitoVerificador, CalculadoAMano) {
    EXPECT_EQ(digito_verificador(QStringLiteral("1234")), QStringLiteral("2"));   // (1+3)*3 + 2+4 = 18
    EXPECT_EQ(digito_verificador(QStringLiteral("0000")), QStringLiteral("0"));
    EXPECT_EQ(digito_verificador(QStringLiteral("7")), QStringLiteral("9"));      // 21 → 9
    EXPECT_EQ(digito_verificador(QStringLiteral("55")), QStringLiteral("0"));     // 15 + 5 = 20
    // 41 digits: odd positions sum 2+2+… as written below.
    const QString digitos = QStringLiteral("20123456786006000037512345678901220250315");
    // The weights count positions from one, so index 0 belongs to the odd ones. Here the odd
    // positions add up to 67 and the even ones to 64: 67*3 + 64 = 265, which gives 5.
    int impares = 0, pares = 0;
    for (int i = 0; i < digitos.size(); ++i) (i % 2 == 0 ? impares : pares) += digitos.at(i).digitValue();
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten, as with 55
    // above.
    EXPECT_EQ(digito_verificador(digitos), QString::number((10 - (impares * 3 + pares) % 10) % 10));
    // A character that is not a digit throws instead of being skipped, so separators have to be
    // gone before the call.
    EXPECT_THROW(digito_verificador(QStringLiteral("12-4")), ErrorBrisolvek);
}

TEST(CodigoBarras, CadenaCompletaYPuntoDeVentaDevuelto) {
    // It is never passed to the function, yet it records the dialogs shown, so it has to exist
    // before the call.
    DialogosGuion dialogos;
    QString punto = QStringLiteral("12");
    // The CUIT arrives with hyphens and the date with slashes; neither may reach the code.
    const QString codigo = armar_codigo_de_barras_AFIP(QStringLiteral("20-12345678-6"), QStringLiteral("A"), punto,
                                                       QStringLiteral("75123456789012"), QStringLiteral("2025/03/15"),
                                                       QStringLiteral("Nota de Crédito"));
    // CUIT, type 003, point of sale 00012, CAE, date, then (…)*3 + … → check digit.
    const QString partes = QStringLiteral("20123456786") + QStringLiteral("003") + QStringLiteral("00012") + QStringLiteral("75123456789012") +
                           QStringLiteral("20250315");
    // Odd positions add up to 66 and even ones to 62: 198 + 62 = 260, so the check digit is 0.
    EXPECT_EQ(codigo, partes + digito_verificador(partes));
    // 11 + 3 + 5 + 14 + 8 digits, plus the check digit.
    EXPECT_EQ(codigo.size(), 42);
    EXPECT_EQ(punto, QStringLiteral("00012"));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());

    QString largo = QStringLiteral("123456");  // longer than five: unchanged
    // The point of sale starts at 14, after the 11 digits of the CUIT and the 3 of the type.
    EXPECT_EQ(armar_codigo_de_barras_AFIP(QStringLiteral("20123456786"), QStringLiteral("B"), largo, QStringLiteral("75123456789012"),
                                          QStringLiteral("20250315"), QStringLiteral("Factura"))
                  .mid(14, 6),
              QStringLiteral("123456"));
    EXPECT_EQ(largo, QStringLiteral("123456"));
}

TEST(CodigoBarras, CadaParteMalaConSuMensaje) {
    // Each row spoils one part and leaves the others good, so the message can only come from that
    // part. The CUIT is quoted as typed, hyphens included, but the date is quoted after its
    // slashes are removed, which is why N/A shows as NA. Hyphens in a date are not removed, so
    // 2025-03-15 is refused.
    const struct {
        const char* cuit;
        const char* letra;
        const char* punto;
        const char* cae;
        const char* vencimiento;
        const char* tipo;
        const char* mensaje;
    } casos[] = {
        {"20-1234567A-6", "B", "3", "75123456789012", "20250315", "Factura",
         "El cuit ingresado como parámetro a la funcion (20-1234567A-6) no es correcto."},
        {"+20123456786", "B", "3", "75123456789012", "20250315", "Factura",
         "El cuit ingresado como parámetro a la funcion (+20123456786) no es correcto."},
        {"20123456786", "M", "3", "75123456789012", "20250315", "Factura",
         "El tipo de comprobante ingresado como parámetro a la funcion (M) no es correcto o no pudo ser mapeado a un valor numerico (N/A) "
         "que tenga 3 caracteres numericos."},
        {"20123456786", "B", "3", "75123456789012", "20250315", "Carrito",
         "El tipo de comprobante ingresado como parámetro a la funcion (B) no es correcto o no pudo ser mapeado a un valor numerico () que "
         "tenga 3 caracteres numericos."},
        {"20123456786", "B", "", "75123456789012", "20250315", "Factura",
         "El punto de venta ingresado como parámetro a la funcion () no es correcto."},
        {"20123456786", "B", " 3", "75123456789012", "20250315", "Factura",
         "El punto de venta ingresado como parámetro a la funcion ( 3) no es correcto."},
        {"20123456786", "B", "3", "7512345678901", "20250315", "Factura",
         "El tipo CAE ingresado como parámetro a la funcion (7512345678901) no es correcto o no es un valor numerico de 14 digitos."},
        // A sign inside the CAE would pass a numeric test and then break the check digit.
        {"20123456786", "B", "3", "7512345-789012", "20250315", "Factura",
         "El tipo CAE ingresado como parámetro a la funcion (7512345-789012) no es correcto o no es un valor numerico de 14 digitos."},
        {"20123456786", "B", "3", "75123456789012", "2025-03-15", "Factura",
         "La fecha de vencimiento del CAE ingresada como parámetro a la funcion (2025-03-15) no es correcta o no es una fecha de 8 digitos "
         "(aaaammdd)."},
        {"20123456786", "B", "3", "75123456789012", "N/A", "Factura",
         "La fecha de vencimiento del CAE ingresada como parámetro a la funcion (NA) no es correcta o no es una fecha de 8 digitos (aaaammdd)."},
    };
    for (const auto& c : casos) {
        // A new recorder for each row, so the count below covers that row's dialogs alone.
        DialogosGuion dialogos;
        QString punto = QString::fromLatin1(c.punto);
        EXPECT_EQ(armar_codigo_de_barras_AFIP(QString::fromLatin1(c.cuit), QString::fromLatin1(c.letra), punto, QString::fromLatin1(c.cae),
                                              QString::fromLatin1(c.vencimiento), QString::fromLatin1(c.tipo)),
                  QString());
        // Stops the test here, because first() must not be called on an empty list. More than one
        // dialog for a single bad part fails too.
        ASSERT_EQ(dialogos.llamadas.size(), 1) << c.mensaje;
        // toStdString gives UTF-8, so the accents match only while this source is saved and
        // compiled as UTF-8.
        EXPECT_EQ(dialogos.llamadas.first().texto.toStdString(), std::string(c.mensaje));
        EXPECT_EQ(dialogos.llamadas.first().titulo, QStringLiteral("Error al generar la factura"));
        EXPECT_EQ(dialogos.llamadas.first().icono, Dialogos::Icono::Critico);
        EXPECT_EQ(punto, QString::fromLatin1(c.punto));  // a refused string writes nothing back
    }
}
