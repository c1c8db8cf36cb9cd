// CUIT and DNI checks: the answer and the exact message box each input gets.
#include <gtest/gtest.h>

#include "core/validaciones.h"
#include "support/dialogos_guion.h"

using namespace General_Functions;

namespace {

struct CasoDocumento {
    const char* numero;
    bool valido;
    const QString* mensaje;  // nullptr: no message box
};

void PrintTo(const CasoDocumento& c, std::ostream* os) { *os << '"' << c.numero << '"'; }

const CasoDocumento kCuits[] = {
    {"20-12345678-6", true, nullptr},   // sum 148, remainder 5, check 6
    {"20-00000001-1", true, nullptr},   // remainder 1: check digit 1, not 10
    {"20-00000006-0", true, nullptr},   // remainder 0
    {"20-00000000-1", true, nullptr},   // sum 10, check 11 - 10
    {"30-71234567-1", true, nullptr},
    {"20123456786", true, nullptr},     // without hyphens: judged on its eleven digits
    {"2-01234567-86", true, nullptr},   // misplaced hyphens: the same digits
    {"20-12345678-5", false, &kMensajeCuitDigito},
    {"20-12345678-X", false, &kMensajeCuitLargo},   // a letter is a wrong format
    {"20-1234567A-6", false, &kMensajeCuitLargo},
    {"20-1234567-6", false, &kMensajeCuitLargo},    // ten digits
    {"20-123456789-6", false, &kMensajeCuitLargo},  // twelve digits
    {"", false, &kMensajeCuitLargo},
    {"-----------", false, &kMensajeCuitLargo},
};

const CasoDocumento kDnis[] = {
    {"1234567", true, nullptr},
    {"12345678", true, nullptr},
    {"123456", false, &kMensajeDni},
    {"123456789", false, &kMensajeDni},
    {"123A567", false, &kMensajeDni},
    {"", false, &kMensajeDni},
    {"12.345.678", false, &kMensajeDni},  // ten characters
};

class ValidarCuit : public ::testing::TestWithParam<CasoDocumento> {};
class ValidarDni : public ::testing::TestWithParam<CasoDocumento> {};

void comprobar(bool (*validar)(const QString&), const CasoDocumento& c) {
    DialogosGuion dialogos;
    const QString numero = QString::fromUtf8(c.numero);
    EXPECT_EQ(validar(numero), c.valido);
    if (!c.mensaje) {
        EXPECT_TRUE(dialogos.llamadas.isEmpty());
        return;
    }
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    const DialogosGuion::Llamada& caja = dialogos.llamadas.first();
    EXPECT_EQ(caja.tipo, QStringLiteral("mensaje"));
    EXPECT_EQ(caja.texto, *c.mensaje);
    EXPECT_EQ(caja.botones, Dialogos::Botones::Aceptar);
    EXPECT_EQ(caja.icono, Dialogos::Icono::Informacion);
    EXPECT_EQ(caja.titulo, QStringLiteral("Brisolvek"));
}

TEST_P(ValidarCuit, RespuestaYMensaje) { comprobar(validar_cuit, GetParam()); }
TEST_P(ValidarDni, RespuestaYMensaje) { comprobar(validar_dni, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Casos, ValidarCuit, ::testing::ValuesIn(kCuits));
INSTANTIATE_TEST_SUITE_P(Casos, ValidarDni, ::testing::ValuesIn(kDnis));

TEST(MensajesDocumento, TextosExactos) {
    EXPECT_EQ(kMensajeCuitLargo, QStringLiteral("El CUIT ingresado es Incorrecto. Ingrese el cuit con el formato:") +
                                     QStringLiteral("\r\n\r\n") + QStringLiteral("NN-NNNNNNNN-N"));
    EXPECT_EQ(kMensajeCuitDigito,
              QStringLiteral("El d\u00edgito verificador del CUIT ingresado es Incorrecto. Revise el n\u00famero ingresado."));
    EXPECT_EQ(kMensajeDni, QStringLiteral("El DNI ingresado es Incorrecto. Controle que sea un valor numer\u00edco."));
}

// The leave check of a document box: an empty box passes untold; a slip in the check
// digit keeps what was typed; a wrong format or DNI is emptied; other kinds pass.
TEST(ComprobarDocumento, QueHaceLaCajaYCuantosMensajes) {
    struct Caso {
        const char* tipo;
        const char* numero;
        Documento resultado;
        int mensajes;
    };
    const Caso casos[] = {
        {"CUIT", "", Documento::Valido, 0},
        {"DNI", "", Documento::Valido, 0},
        {"CUIT", "20-12345678-6", Documento::Valido, 0},
        {"CUIT", "20-12345678-5", Documento::Conservar, 1},
        {"CUIT", "20123456785", Documento::Conservar, 1},
        {"CUIT", "20-1234567-6", Documento::Vaciar, 1},
        {"CUIT", "20-12345678-X", Documento::Vaciar, 1},
        {"DNI", "123", Documento::Vaciar, 1},
        {"DNI", "12345678", Documento::Valido, 0},
        {"Pasaporte", "X1", Documento::Valido, 0},
    };
    for (const Caso& c : casos) {
        DialogosGuion dialogos;
        EXPECT_EQ(comprobar_documento(QString::fromUtf8(c.tipo), QString::fromUtf8(c.numero)), c.resultado) << c.tipo << " " << c.numero;
        EXPECT_EQ(dialogos.llamadas.size(), c.mensajes) << c.tipo << " " << c.numero;
    }
}

}  // namespace

// A discount is a number from 0 to 100 (both allowed) in the regional form; the box that
// counts a text that is no number as 0 refuses only a number out of range.
TEST(Descuento, UnNumeroDeCeroACien) {
    const QString fuera = QStringLiteral("El valor del descuento habitual tiene que ser positivo y menor de 100.");
    const QString noNumero = QStringLiteral("El valor del descuento habitual no es un númerico.");
    const struct {
        const char* texto;
        QString motivo;        // motivo_descuento
        QString fueraDeRango;  // descuento_fuera_de_rango
    } casos[] = {
        {"0", QString(), QString()},          {"100", QString(), QString()},  {"99,99", QString(), QString()},
        {"100,01", fuera, fuera},             {"150", fuera, fuera},          {"1234,56", fuera, fuera},
        {"-0,5", fuera, fuera},               {"-100", fuera, fuera},         {"", noNumero, QString()},
        {"abc", noNumero, QString()},         {"12.5", noNumero, QString()},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(motivo_descuento(QString::fromLatin1(c.texto), QStringLiteral("habitual")), c.motivo) << c.texto;
        EXPECT_EQ(descuento_fuera_de_rango(QString::fromLatin1(c.texto), QStringLiteral("habitual")), c.fueraDeRango) << c.texto;
    }
}
