// The device test on the simulated printer: what each model calls and answers, the lines
// and the box of a good test connection, and the TEST001 frame.
#include <gtest/gtest.h>

#include "fiscal/impresora_fiscal.h"
#include "fiscal/impresora_prueba.h"

namespace IF = Impresora_Fiscal;

namespace {

constexpr int kPanelImpresoraOcupada = 5;
constexpr int kImagenOcupada = 27;
constexpr int kImagenLibre = 26;

const QString kCajaTest = QStringLiteral("ERR TEST001: Se produjo un error de conexión. Intente nuevamente. ");

TEST(ImpresoraFiscalVerificacion, CadaModelo) {
    const struct {
        QString modelo;
        QStringList llamadas;
        bool resultado;
        int cajas;
    } casos[] = {
        {QString(), {}, false, 0},
        {"Sin impresora", {}, false, 0},
        {"NCR 3140", {}, false, 0},
        {"Epson", {"Estado"}, true, 0},
        {"Hasar", {"Estado"}, true, 0},
        // Connected, the library is asked whether a voucher is open; nothing is closed.
        {"Epson TM-T900FA",
         {"ConsultarVersionDll", "ConfigurarVelocidad", "ConfigurarPuerto", "Conectar", "ConsultarTipoComprobanteActual", "Desconectar"},
         true,
         1},
        {"Epson TM-U220AFII",
         {"ConsultarVersionDll", "ConfigurarVelocidad", "ConfigurarPuerto", "Conectar", "ConsultarTipoComprobanteActual", "Desconectar"},
         true,
         1},
    };
    for (const auto& c : casos) {
        ImpresoraPrueba p(c.modelo);
        const std::string m = c.modelo.toStdString();
        IF::estado().IF_conectado = QStringLiteral("Si");
        IF::estado().IF_ticket_abierto = QStringLiteral("Si");
        EXPECT_EQ(IF::IF_Test(), c.resultado) << m;
        EXPECT_EQ(p.sim().funciones(), c.llamadas) << m;
        EXPECT_EQ(p.dialogos.llamadas.size(), c.cajas) << m;
        EXPECT_EQ(IF::estado().IF_conectado, QStringLiteral("No")) << m;
        // The test closes no voucher and marks none closed.
        EXPECT_EQ(IF::estado().IF_ticket_abierto, QStringLiteral("Si")) << m;
        EXPECT_EQ(p.paneles.imagenes.value(kPanelImpresoraOcupada), kImagenLibre) << m;
        EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista) << m;
        EXPECT_TRUE(p.log("ERR").isEmpty()) << m;
    }
}

TEST(ImpresoraFiscalVerificacion, ControlesQueNoContestan) {
    {
        ImpresoraPrueba p(QStringLiteral("Epson"), QStringLiteral("COM1"), QStringLiteral("9600"));
        p.sim().fallar(QStringLiteral("Estado"), 1);
        EXPECT_FALSE(IF::IF_Test());
        EXPECT_EQ(p.log("PRN"), QStringList{"Conexión con la impresora 'Epson' en el puerto 'COM1' con velocidad '9600' dio resultado = 'False'"});
    }
    {
        // A failing call is no error for the control models: False and the same line.
        ImpresoraPrueba p(QStringLiteral("Hasar"));
        p.sim().lanzar(QStringLiteral("Estado"), 8005, QStringLiteral("Puerto cerrado"));
        EXPECT_FALSE(IF::IF_Test());
        EXPECT_TRUE(p.dialogos.llamadas.isEmpty());
        EXPECT_EQ(p.log("PRN"), QStringList{"Conexión con la impresora 'Hasar' en el puerto 'COM2' con velocidad '9600' dio resultado = 'False'"});
        EXPECT_EQ(p.paneles.imagenes.value(kPanelImpresoraOcupada), kImagenLibre);
    }
}

TEST(ImpresoraFiscalVerificacion, ConexionDePruebaExitosa) {
    ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"), QStringLiteral("COM3"), QStringLiteral("19200"));
    ASSERT_TRUE(IF::IF_Test());
    EXPECT_EQ(p.argumentos("ConfigurarPuerto"), QList<QStringList>({{"3"}}));
    EXPECT_EQ(p.argumentos("ConfigurarVelocidad"), QList<QStringList>({{"19200"}}));
    EXPECT_EQ(ImpresoraPrueba::texto(p.log("PRN")),
              ImpresoraPrueba::texto({
                  "Se intenta conectar a la impresora Epson TM-T900FA con la DLL version: 1.0",
                  "Conexión con la impresora 'Epson TM-T900FA' en el puerto 'COM3' con velocidad '19200' dio resultado = 'False'",
                  "Conexión con la impresora Epson TM-T900FA' en el puerto 'COM3' con velocidad '19200' dio resultado = 'True' "
                  "efectuada con exito.",
              }));
    // The clerk reads it in words.
    EXPECT_EQ(p.dialogos.mensajes(),
              QStringList{"Conexión con la impresora 'Epson TM-T900FA' en el puerto 'COM3' con velocidad '19200' efectuada con éxito."});
    EXPECT_EQ(p.dialogos.llamadas[0].icono, Dialogos::Icono::Ninguno);
    EXPECT_EQ(p.dialogos.llamadas[0].titulo, Dialogos::kTitulo);
}

// On the simulated printer the check says so, and never answers in English.
TEST(ImpresoraFiscalVerificacion, ImpresoraSimuladaLoDice) {
    ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
    IF::dispositivos().simulada = true;
    ASSERT_TRUE(IF::IF_Test());
    EXPECT_EQ(p.dialogos.mensajes(),
              QStringList{"Conexión con la impresora fiscal simulada (modelo 'Epson TM-T900FA') efectuada con éxito. Es la impresora "
                          "fiscal simulada: sus tickets y cierres no son fiscales."});
    EXPECT_FALSE(p.dialogos.mensajes()[0].contains(QStringLiteral("True")));
}

TEST(ImpresoraFiscalVerificacion, RechazosQueTerminanEnElMarco) {
    const struct {
        QString nombre;
        QString funcion;
        qint32 codigo;
        QStringList llamadas;
        QString caja;  // what the clerk reads first: the library's description and the code
    } casos[] = {
        // The connection codes IF_Connect accepts fail the test.
        {"ya conectada", "Conectar", 0x1000003,
         {"ConsultarVersionDll", "ConfigurarVelocidad", "ConfigurarPuerto", "Conectar", "ConsultarDescripcionDeError", "Desconectar"},
         "ERR TEST001: Se produjo un error de conexión con la impresora fiscal: La impresora ya estaba conectada (código 0x01000003). "
         "Intente nuevamente."},
        {"conexion 0x1000005", "Conectar", 0x1000005,
         {"ConsultarVersionDll", "ConfigurarVelocidad", "ConfigurarPuerto", "Conectar", "ConsultarDescripcionDeError", "Desconectar"},
         "ERR TEST001: Se produjo un error de conexión con la impresora fiscal: Error desconocido de la impresora (código 16777221) "
         "(código 0x01000005). Intente nuevamente."},
        {"version", "ConsultarVersionDll", ImpresoraFiscalSimulada::kCampoInvalido,
         {"ConsultarVersionDll", "ConsultarDescripcionDeError", "Desconectar"},
         "ERR TEST001: La impresora fiscal rechazó la operación: Un campo no tiene el formato que la impresora espera (código "
         "0x02000004). Intente nuevamente."},
    };
    for (const auto& c : casos) {
        ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
        const std::string n = c.nombre.toStdString();
        p.sim().fallar(c.funcion, c.codigo);
        EXPECT_FALSE(IF::IF_Test()) << n;
        EXPECT_EQ(p.sim().funciones(), c.llamadas) << n;
        EXPECT_EQ(p.argumentos("ConsultarDescripcionDeError"), QList<QStringList>({{QString::number(c.codigo), "200"}})) << n;
        // Said once: the library's description in the frame's box, no second box repeating it.
        EXPECT_EQ(p.dialogos.mensajes(), QStringList({c.caja})) << n;
        EXPECT_EQ(p.log("ERR"), QStringList{"ERR TEST001 - 0  0 "}) << n;
        const QStringList prn = p.log("PRN");
        EXPECT_EQ(prn.last(), "    Mensaje de error   : " + ImpresoraFiscalSimulada::descripcion_error(c.codigo)) << n;
        EXPECT_FALSE(prn.filter("    Ticket abierto").size()) << n;
        EXPECT_EQ(IF::estado().IF_conectado, QStringLiteral("No")) << n;
        EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista) << n;
        // The frame leaves the busy state to the caller (its picture shows when the event loop turns).
        EXPECT_EQ(General_Functions::imagen_panel_estado(kPanelImpresoraOcupada), kImagenOcupada) << n;
    }
}

// A voucher the TM-T900FA holds open is said in the check's box and left as it is: the
// check closes nothing (closing it would print a ticket no sale stands for).
TEST(ImpresoraFiscalVerificacion, TM900ConUnComprobanteAbiertoLoDice) {
    ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
    ASSERT_TRUE(IF::IF_Connect());
    QString nombre = QStringLiteral("Cliente"), domicilio = QStringLiteral("Calle 1"), numero = QStringLiteral("20123456"),
            iva = QStringLiteral("F"), iva_comercio = QStringLiteral("I");
    ASSERT_TRUE(IF::IF_Open(QStringLiteral("B"), nombre, domicilio, QStringLiteral("DNI"), numero, iva, iva_comercio, false, false));
    ASSERT_TRUE(IF::IF_Disconnect());
    p.sim().limpiar_diario();
    EXPECT_TRUE(IF::IF_Test());
    EXPECT_EQ(p.dialogos.mensajes(),
              QStringList({"Conexión con la impresora 'Epson TM-T900FA' en el puerto 'COM2' con velocidad '9600' efectuada con éxito.\n\n"
                           "La impresora tiene un comprobante abierto (Tique Factura B) que no se emitió. Un cierre X o Z lo cancela "
                           "antes de hacerse."}));
    EXPECT_FALSE(p.sim().funciones().contains("CerrarComprobante"));
    EXPECT_TRUE(p.sim().comprobante_abierto());
    EXPECT_EQ(p.sim().ultimo_numero(QStringLiteral("Tique Factura B")), 0);
}

TEST(ImpresoraFiscalVerificacion, BibliotecaQueNoSePuedeCargar) {
    ImpresoraPrueba p(QStringLiteral("Epson TM-U220AFII"));
    p.sim().biblioteca_no_disponible(true);
    EXPECT_FALSE(IF::IF_Test());
    // The box and the "E" line carry the error; the library's part cannot run.
    const QStringList cajas = p.dialogos.mensajes();
    ASSERT_EQ(cajas.size(), 1);
    EXPECT_TRUE(cajas[0].startsWith(kCajaTest + "53 No se puede cargar la biblioteca EpsonFiscalInterface.dll 0 ")) << cajas[0].toStdString();
    ASSERT_EQ(p.log("ERR").size(), 1);
    EXPECT_TRUE(p.log("ERR")[0].startsWith("ERR TEST001 - 53 No se puede cargar la biblioteca"));
    EXPECT_TRUE(p.log("PRN").isEmpty());
    EXPECT_EQ(IF::estado().IF_conectado, QStringLiteral("No"));
    EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista);
}

}  // namespace
