// Connecting, disconnecting and configuring every model on the simulated printer: the
// calls each model makes, the state it leaves, the CONN001 frame, and the Hasar names.
#include <gtest/gtest.h>

#include "core/errores.h"
#include "fiscal/impresora_fiscal.h"
#include "fiscal/impresora_prueba.h"
#include "fiscal/reglas_conf_impresora.h"

namespace IF = Impresora_Fiscal;

namespace {

const QString kCajaConexion = QStringLiteral("ERR CONN001: Se produjo un error de conexión. Intente nuevamente.");
// A port the library cannot open: its own description and code, a connection error.
const QString kCajaPuerto = QStringLiteral("ERR CONN001: Se produjo un error de conexión con la impresora fiscal: No se pudo abrir el puerto "
                                           "de la impresora (código 0x01000001). Intente nuevamente.");

TEST(ImpresoraFiscalConexion, CadaModeloConectaConSusLlamadas) {
    const struct {
        QString modelo;
        QStringList llamadas;
        QString conectado;
        QString ticket;
    } casos[] = {
        {QString(), {}, "No", "Si"},
        {"Sin impresora", {}, "No", "Si"},
        {"Olivetti", {}, "No", "Si"},
        {"epson", {}, "No", "Si"},  // the model text is compared exactly
        {"Factura Electronica A.F.I.P.", {}, "No", "Si"},
        {"Epson", {"Puerto", "Velocidad"}, "No", "Si"},
        {"Hasar", {"Puerto", "Velocidad", "Miembro85", "Miembro28", "Propiedad26", "Miembro36", "Modelo"}, "No", "Si"},
        {"Epson TM-T900FA", {"ConfigurarVelocidad", "ConfigurarPuerto", "Conectar"}, "Si", "No"},
    };
    for (const auto& c : casos) {
        ImpresoraPrueba p(c.modelo);
        // Left from an earlier sale: only an accepted library connection resets the ticket.
        IF::estado().IF_ticket_abierto = QStringLiteral("Si");
        IF::estado().IF_conectado = QStringLiteral("Si");
        EXPECT_TRUE(IF::IF_Connect()) << c.modelo.toStdString();
        EXPECT_EQ(p.sim().funciones(), c.llamadas) << c.modelo.toStdString();
        EXPECT_EQ(IF::estado().IF_conectado, c.conectado) << c.modelo.toStdString();
        EXPECT_EQ(IF::estado().IF_ticket_abierto, c.ticket) << c.modelo.toStdString();
        EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista) << c.modelo.toStdString();
        EXPECT_TRUE(p.dialogos.llamadas.isEmpty()) << c.modelo.toStdString();
    }
}

// The models the facade names as printing a sale's ticket are exactly those of the configuration
// window's list whose sale connects to a device: a model added to the one is in the other (the
// tables of a sale's faults run on that list).
TEST(ImpresoraFiscalConexion, LosModelosDeImpresoraSonLosQueVendenPorUnDispositivo) {
    const QStringList ofrecidos = Conf_Impresora::kModelos.split(QLatin1Char(','));
    QStringList por_dispositivo;
    for (const QString& modelo : ofrecidos) {
        ImpresoraPrueba p(modelo);
        if (IF::IF_Connect() && !p.sim().funciones().isEmpty()) por_dispositivo << modelo;
    }
    QStringList modelos = IF::modelos_de_impresora();
    modelos.sort();
    por_dispositivo.sort();
    EXPECT_EQ(modelos, por_dispositivo);
}

// The TM-U220AFII prints no tickets from the program: a sale stops at its connection with
// a message that says so plainly, nothing sent to the printer; the closings connect it.
TEST(ImpresoraFiscalConexion, TM220NoImprimeVentasYLoDice) {
    ImpresoraPrueba p(QStringLiteral("Epson TM-U220AFII"));
    EXPECT_FALSE(IF::IF_Connect());
    EXPECT_TRUE(p.sim().funciones().isEmpty());
    ASSERT_EQ(p.dialogos.llamadas.size(), 1);
    EXPECT_EQ(p.dialogos.llamadas[0].texto,
              QStringLiteral("La impresora fiscal Epson TM-U220AFII no imprime tickets desde Brisolvek: con este modelo el programa solo "
                             "hace el cierre Z y la verificación de la configuración. No se imprimió ni se guardó nada; el carrito queda "
                             "como estaba. Para guardar la venta sin ticket fiscal, desmarque \"Habilitar Facturación\" en "
                             "\"Configuración\"."));
    EXPECT_EQ(p.dialogos.llamadas[0].icono, Dialogos::Icono::Critico);
    EXPECT_EQ(IF::estado().IF_conectado, QStringLiteral("No"));
    EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista);
    // The library connection of the closings does connect it.
    EXPECT_TRUE(IF::IF_Conectar_biblioteca());
    EXPECT_EQ(p.sim().funciones(), QStringList({"ConfigurarVelocidad", "ConfigurarPuerto", "Conectar"}));
    EXPECT_EQ(IF::estado().IF_conectado, QStringLiteral("Si"));
}

TEST(ImpresoraFiscalConexion, ValoresQueRecibeCadaDispositivo) {
    {
        ImpresoraPrueba p(QStringLiteral("Epson"), QStringLiteral("COM3"), QStringLiteral("19200"));
        ASSERT_TRUE(IF::IF_Connect());
        EXPECT_EQ(p.argumentos("Puerto"), QList<QStringList>({{"3"}}));
        EXPECT_EQ(p.argumentos("Velocidad"), QList<QStringList>({{"19200"}}));
    }
    {
        ImpresoraPrueba p(QStringLiteral("Hasar"), QStringLiteral("COM4"), QStringLiteral("9600"));
        ASSERT_TRUE(IF::IF_Connect());
        EXPECT_EQ(p.argumentos("Puerto"), QList<QStringList>({{"4"}}));
        EXPECT_EQ(p.argumentos("Velocidad"), QList<QStringList>({{"9600"}}));
        EXPECT_EQ(p.argumentos("Propiedad26"), QList<QStringList>({{"False"}}));
        EXPECT_TRUE(p.log("PRN").contains("IMP HASAR001 - Se detecto la impresora Hasar modelo: 9"));
    }
    {
        // The speed's leading number; "COM" removed with its case, so "com5" goes as it is
        // and the printer cannot open it.
        ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"), QStringLiteral("COM5"), QStringLiteral("38400 baudios"));
        ASSERT_TRUE(IF::IF_Connect());
        EXPECT_EQ(p.argumentos("ConfigurarVelocidad"), QList<QStringList>({{"38400"}}));
        EXPECT_EQ(p.argumentos("ConfigurarPuerto"), QList<QStringList>({{"5"}}));
        EXPECT_TRUE(p.log("PRN").contains("Epson TM-T900FA - Se conecto con la impresora (dentro la funcion de Conectar)."));
    }
}

TEST(ImpresoraFiscalConexion, CodigosDeConectarQueValenComoConexion) {
    for (const qint32 codigo : {0x1000003, 0x1000005}) {
        ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
        p.sim().fallar(QStringLiteral("Conectar"), codigo);
        EXPECT_TRUE(IF::IF_Connect()) << codigo;
        EXPECT_EQ(IF::estado().IF_conectado, QStringLiteral("Si"));
    }
}

TEST(ImpresoraFiscalConexion, ConectarRechazadoCorreElMarcoConLaDescripcionDeLaBiblioteca) {
    ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"), QStringLiteral("com2"), QStringLiteral("9600"));
    EXPECT_FALSE(IF::IF_Connect());
    EXPECT_EQ(p.argumentos("ConfigurarPuerto"), QList<QStringList>({{"com2"}}));
    const QString descripcion = ImpresoraFiscalSimulada::descripcion_error(ImpresoraFiscalSimulada::kPuertoInvalido);
    // One box: the library's description is in it; no second box repeats it.
    EXPECT_EQ(p.dialogos.mensajes(), QStringList({kCajaPuerto}));
    EXPECT_EQ(p.dialogos.llamadas[0].titulo, QStringLiteral("Error en la conexión con la Impresora Fiscal"));
    EXPECT_EQ(p.dialogos.llamadas[0].icono, Dialogos::Icono::Critico);
    EXPECT_EQ(p.log("ERR"), QStringList({"ERR CONN001 - 0  0 ",
                                         "ERR CONN001 - Impresora 'Epson TM-T900FA' en el puerto 'com2' con velocidad '9600'"}));
    const QStringList prn = p.log("PRN");
    EXPECT_TRUE(prn.contains("Epson TM-T900FA - El error aparece en el momento de llamar al comando 'Conectar'."));
    EXPECT_TRUE(prn.contains("ERR CONN001 - Error impresora modelo Epson TM-T900FA' en el puerto 'com2' con velocidad '9600' dio "
                             "error = '" + descripcion + "'"));
    EXPECT_TRUE(prn.contains("    Codigo de error    : " + QString::number(ImpresoraFiscalSimulada::kPuertoInvalido)));
    EXPECT_FALSE(prn.filter("Ticket abierto").size());
    EXPECT_EQ(p.sim().funciones().mid(2),
              QStringList({"Conectar", "ConsultarDescripcionDeError", "Desconectar"}));
    EXPECT_EQ(IF::estado().IF_conectado, QStringLiteral("No"));
    EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista);
}

TEST(ImpresoraFiscalConexion, LaImpresoraSimuladaSeNombraEnLugarDeSuPuerto) {
    ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"), QStringLiteral("com2"), QStringLiteral("9600"));
    IF::dispositivos().simulada = true;
    EXPECT_FALSE(IF::IF_Connect());
    const QString descripcion = ImpresoraFiscalSimulada::descripcion_error(ImpresoraFiscalSimulada::kPuertoInvalido);
    // One box, the library's own description in it, no port named in a second one.
    EXPECT_EQ(p.dialogos.mensajes(), QStringList({kCajaPuerto}));
    EXPECT_TRUE(kCajaPuerto.contains(descripcion));
    // The log says it is the simulated printer.
    EXPECT_TRUE(p.log("PRN").contains("Impresora fiscal simulada (modelo 'Epson TM-T900FA'): sus comprobantes no son fiscales"));
}

TEST(ImpresoraFiscalConexion, ErroresQueNoLleganALaBiblioteca) {
    {
        // An empty port cannot be a port number: the frame, without the library's part.
        ImpresoraPrueba p(QStringLiteral("Epson"), QString());
        EXPECT_FALSE(IF::IF_Connect());
        EXPECT_EQ(p.dialogos.mensajes(), QStringList({kCajaConexion}));
        ASSERT_EQ(p.log("ERR").size(), 2);
        EXPECT_TRUE(p.log("ERR")[0].startsWith("ERR CONN001 - 13 ")) << p.log("ERR")[0].toStdString();
        EXPECT_TRUE(p.sim().funciones().isEmpty());
    }
    {
        // A library that cannot be loaded: the box, the two lines, False, the indicator back.
        ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
        p.sim().biblioteca_no_disponible(true);
        IF::estado().IF_conectado = QStringLiteral("Si");
        EXPECT_FALSE(IF::IF_Connect());
        EXPECT_EQ(p.dialogos.mensajes(), QStringList({kCajaConexion}));
        ASSERT_EQ(p.log("ERR").size(), 2);
        EXPECT_TRUE(p.log("ERR")[0].startsWith("ERR CONN001 - 53 No se puede cargar la biblioteca EpsonFiscalInterface.dll 0 "));
        EXPECT_EQ(IF::estado().IF_conectado, QStringLiteral("No"));
        EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista);
    }
    {
        // A Hasar whose model query fails is still connected.
        ImpresoraPrueba p(QStringLiteral("Hasar"));
        p.sim().lanzar(QStringLiteral("Modelo"), 1000, QStringLiteral("Sin respuesta"));
        EXPECT_TRUE(IF::IF_Connect());
        EXPECT_TRUE(p.log("PRN").contains("IMP HASAR001 - Se detecto la impresora Hasar modelo: 0"));
        EXPECT_TRUE(p.dialogos.llamadas.isEmpty());
    }
    {
        // ... but not one that fails in its set-up.
        ImpresoraPrueba p(QStringLiteral("Hasar"));
        p.sim().lanzar(QStringLiteral("Miembro28"), 1000, QStringLiteral("Sin respuesta"));
        EXPECT_FALSE(IF::IF_Connect());
        EXPECT_TRUE(p.log("ERR")[0].startsWith("ERR CONN001 - 1000 Sin respuesta 0 FiscalPrinterLibCtl.HASAR"));
    }
}

TEST(ImpresoraFiscalConexion, Desconectar) {
    const struct {
        QString modelo;
        qint32 codigo;
        QStringList llamadas;
        QStringList errores;
    } casos[] = {
        {"Epson TM-T900FA", 0, {"Desconectar"}, {}},
        {"Epson TM-U220AFII", 0, {"Desconectar"}, {}},
        {"Epson TM-T900FA", 7, {"Desconectar"}, {"Brisolvek no pudo desconectarse de la impresora fiscal correctamente"}},
        {"Epson", 0, {}, {}},
        {"Hasar", 0, {}, {}},
        {"Sin impresora", 0, {}, {}},
    };
    for (const auto& c : casos) {
        ImpresoraPrueba p(c.modelo);
        IF::estado().IF_conectado = QStringLiteral("Si");
        if (c.codigo) p.sim().fallar(QStringLiteral("Desconectar"), c.codigo);
        EXPECT_TRUE(IF::IF_Disconnect()) << c.modelo.toStdString();
        EXPECT_EQ(p.sim().funciones(), c.llamadas) << c.modelo.toStdString();
        EXPECT_EQ(p.log("ERR"), c.errores) << c.modelo.toStdString();
        EXPECT_EQ(IF::estado().IF_conectado, QStringLiteral("No"));
        EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista);
    }
    // A library that raises an error passes it on, with the indicator back to ready.
    ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
    p.sim().biblioteca_no_disponible(true);
    EXPECT_THROW(IF::IF_Disconnect(), ErrorBrisolvek);
    EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista);
}

TEST(ImpresoraFiscalConexion, ConfigurarPuerto) {
    const QString kLineaA = QStringLiteral("FACTURA - Parámetros del controlador modificados");
    const struct {
        QString modelo;
        QStringList llamadas;
    } casos[] = {
        {"Epson", {"Puerto", "Velocidad"}},
        {"Hasar", {"Puerto", "Velocidad", "Miembro85", "Miembro119", "Propiedad26", "Miembro36"}},
        {"Epson TM-T900FA", {"ConfigurarVelocidad", "ConfigurarPuerto"}},
        {"Epson TM-U220AFII", {"ConfigurarVelocidad", "ConfigurarPuerto"}},
        {"Factura Electronica A.F.I.P.", {}},
        {QString(), {}},
    };
    for (const auto& c : casos) {
        ImpresoraPrueba p(c.modelo);
        const int cambios = p.paneles.cambios;
        IF::IF_Configurar_Puerto();
        EXPECT_EQ(p.sim().funciones(), c.llamadas) << c.modelo.toStdString();
        EXPECT_EQ(p.log("ACT"), QStringList({kLineaA})) << c.modelo.toStdString();
        EXPECT_EQ(p.paneles.cambios, cambios) << "no indicator: " << c.modelo.toStdString();
    }
    {
        // The library's errors are ignored; each step still runs.
        ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
        p.sim().biblioteca_no_disponible(true);
        IF::IF_Configurar_Puerto();
        EXPECT_EQ(p.sim().funciones(), QStringList({"ConfigurarVelocidad", "ConfigurarPuerto"}));
        EXPECT_EQ(p.log("ACT"), QStringList({kLineaA}));
    }
    {
        ImpresoraPrueba p(QStringLiteral("Hasar"));
        p.sim().lanzar(QStringLiteral("Miembro85"), 1000, QStringLiteral("Sin respuesta"));
        IF::IF_Configurar_Puerto();
        EXPECT_EQ(p.sim().funciones().size(), 6);
    }
    // A port or speed a control cannot take passes to the caller.
    for (const QString& modelo : {QStringLiteral("Epson"), QStringLiteral("Hasar")}) {
        ImpresoraPrueba p(modelo, QString());
        EXPECT_THROW(IF::IF_Configurar_Puerto(), ErrorBrisolvek) << modelo.toStdString();
        EXPECT_TRUE(p.log("ACT").isEmpty());
    }
    ImpresoraPrueba p(QStringLiteral("Hasar"), QStringLiteral("COM1"), QString());
    EXPECT_THROW(IF::IF_Configurar_Puerto(), ErrorBrisolvek);
    // A control that fails while taking its port.
    ImpresoraPrueba q(QStringLiteral("Epson"));
    q.sim().lanzar(QStringLiteral("Puerto"), 8002, QStringLiteral("Puerto ocupado"));
    EXPECT_THROW(IF::IF_Configurar_Puerto(), ErrorBrisolvek);
}

TEST(ImpresoraFiscalConexion, CampoVacioYModelosHasar) {
    EXPECT_EQ(IF::IF_campo_vacio(QString()), QString(QChar(127)));
    EXPECT_EQ(IF::IF_campo_vacio(QStringLiteral(" ")), QStringLiteral(" "));
    EXPECT_EQ(IF::IF_campo_vacio(QStringLiteral("Calle 1")), QStringLiteral("Calle 1"));

    const std::pair<const char*, const char*> modelos[] = {
        {"1", "P-614F"},   {"9", "P-715F"},   {"25", "P-715F"}, {"40", "P-715F"},        {"17", "PL-8F"},
        {"35", "P-1120F"}, {"41", "P-340F"},  {"36", "PL-23F"}, {"0", "Indeterminado"}, {"01", "Indeterminado"},
        {"42", "Indeterminado"}, {"", "Indeterminado"},
    };
    for (const auto& [codigo, nombre] : modelos) EXPECT_EQ(IF::IF_Modelo_Hasar(codigo), QString::fromLatin1(nombre)) << codigo;
    for (int codigo = 1; codigo <= 41; ++codigo)
        EXPECT_NE(IF::IF_Modelo_Hasar(QString::number(codigo)), QStringLiteral("Indeterminado")) << codigo;
}

}  // namespace
