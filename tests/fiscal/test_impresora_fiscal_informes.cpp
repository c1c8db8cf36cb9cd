// The Z and X closings and the download of the pending reports on the simulated printer:
// the calls of each model, the results, the log lines and message boxes, the frames.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "fiscal/impresora_fiscal.h"
#include "fiscal/impresora_prueba.h"

namespace IF = Impresora_Fiscal;

namespace {

constexpr int kPanelOcupado = 5;
constexpr int kImagenOcupadoOff = 26;

const QString kFinZ = QStringLiteral("FACTURA - Cierre Z efectuado con éxito");
const QString kFinX = QStringLiteral("FACTURA - Cierre X efectuado con éxito");
const QString kNoZ = QStringLiteral("FACTURA - Cierre Z no efectuado");
const QString kNoX = QStringLiteral("FACTURA - Cierre X no efectuado");

struct CasoCierre {
    QString modelo;
    QStringList llamadas;
    bool resultado;
};

TEST(ImpresoraFiscalInformes, CierreZDeCadaModelo) {
    const CasoCierre casos[] = {
        {QString(), {}, false},
        {"Sin impresora", {}, false},
        {"Factura Electronica A.F.I.P.", {}, false},
        {"Epson", {"CierreFiscal"}, true},
        {"Hasar", {"CierreZ"}, true},
        // The connection runs whatever the state; a second one only when the first failed; the
        // library is disconnected once the closing is made.
        {"Epson TM-T900FA", {"ConfigurarVelocidad", "ConfigurarPuerto", "Conectar", "ImprimirCierreZ", "Desconectar"}, true},
        // Not connected: the library connection first, as for the TM-T900FA, then the closing.
        {"Epson TM-U220AFII", {"ConfigurarVelocidad", "ConfigurarPuerto", "Conectar", "ImprimirCierreZ", "Desconectar"}, true},
    };
    for (const auto& c : casos) {
        ImpresoraPrueba p(c.modelo);
        const std::string m = c.modelo.toStdString();
        EXPECT_EQ(IF::IF_Cierre_Z(), c.resultado) << m;
        EXPECT_EQ(p.sim().funciones(), c.llamadas) << m;
        EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista) << m;
        // Only a closing made is logged as done.
        EXPECT_TRUE(p.log("PRN").contains(c.resultado ? kFinZ : kNoZ)) << m;
        EXPECT_FALSE(p.log("PRN").contains(c.resultado ? kNoZ : kFinZ)) << m;
        EXPECT_EQ(p.sim().cierres_z(), c.resultado ? 1 : 0) << m;
        EXPECT_EQ(IF::estado().IF_conectado, QStringLiteral("No")) << m;
        EXPECT_TRUE(p.dialogos.llamadas.isEmpty()) << m;
    }
}

TEST(ImpresoraFiscalInformes, CierreXDeCadaModelo) {
    const CasoCierre casos[] = {
        {QString(), {}, false},
        {"Sin impresora", {}, false},
        {"Epson", {"CierreFiscal"}, true},
        {"Hasar", {"CierreX"}, true},
        {"Epson TM-T900FA", {"ConfigurarVelocidad", "ConfigurarPuerto", "Conectar", "ImprimirCierreX", "Desconectar"}, true},
    };
    for (const auto& c : casos) {
        ImpresoraPrueba p(c.modelo);
        const std::string m = c.modelo.toStdString();
        EXPECT_EQ(IF::IF_Cierre_X(), c.resultado) << m;
        EXPECT_EQ(p.sim().funciones(), c.llamadas) << m;
        EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista) << m;
        EXPECT_TRUE(p.log("PRN").contains(c.resultado ? kFinX : kNoX)) << m;
        EXPECT_EQ(p.sim().informes_x(), c.resultado ? 1 : 0) << m;
        EXPECT_TRUE(p.dialogos.llamadas.isEmpty()) << m;
        EXPECT_FALSE(IF::IF_Cierre_falla_informada()) << m;
    }
    // The TM-U220AFII makes no X report from the program: it says so, once, and the closing
    // is not logged as done.
    ImpresoraPrueba p(QStringLiteral("Epson TM-U220AFII"));
    EXPECT_FALSE(IF::IF_Cierre_X());
    EXPECT_TRUE(p.sim().funciones().isEmpty());
    EXPECT_EQ(p.dialogos.mensajes(), QStringList({"La impresora fiscal Epson TM-U220AFII no hace el cierre X desde Brisolvek: con este "
                                                  "modelo el programa solo hace el cierre Z."}));
    EXPECT_TRUE(IF::IF_Cierre_falla_informada());
    EXPECT_TRUE(p.log("PRN").contains(kNoX));
    EXPECT_FALSE(p.log("PRN").contains(kFinX));
}

TEST(ImpresoraFiscalInformes, ArgumentosDelControlEpsonYSuNegativa) {
    {
        ImpresoraPrueba p(QStringLiteral("Epson"));
        ASSERT_TRUE(IF::IF_Cierre_Z());
        ASSERT_TRUE(IF::IF_Cierre_X());
        EXPECT_EQ(p.argumentos("CierreFiscal"), QList<QStringList>({{"Z"}, {"X", "P"}}));
    }
    {
        // A closing the control refuses is no error frame: result False, the caller says it.
        ImpresoraPrueba p(QStringLiteral("Epson"));
        p.sim().fallar(QStringLiteral("CierreFiscal"), 1);
        EXPECT_FALSE(IF::IF_Cierre_Z());
        EXPECT_TRUE(p.dialogos.llamadas.isEmpty());
        EXPECT_FALSE(IF::IF_Cierre_falla_informada());
        EXPECT_TRUE(p.log("PRN").contains(kNoZ));
        EXPECT_FALSE(p.log("PRN").contains(kFinZ));
    }
    {
        // A control that raises: the CLO00X frame, no library part, no end line.
        ImpresoraPrueba p(QStringLiteral("Hasar"));
        p.sim().lanzar(QStringLiteral("CierreX"), 5, QStringLiteral("Puerto ocupado"));
        EXPECT_FALSE(IF::IF_Cierre_X());
        EXPECT_EQ(p.dialogos.mensajes(), QStringList{"ERR CLO00X: Se produjo un error de conexión. Intente nuevamente."});
        ASSERT_EQ(p.log("ERR").size(), 1);
        EXPECT_TRUE(p.log("ERR")[0].startsWith("ERR CLO00X - 5 Puerto ocupado 0 ")) << p.log("ERR")[0].toStdString();
        EXPECT_FALSE(p.log("PRN").contains(kFinX));
        EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista);
        EXPECT_TRUE(IF::IF_Cierre_falla_informada());
    }
}

// The simulated Hasar whose disk is full makes no report: the control raises, the closing
// is a failure said in the frame's box, never a success, and no report file exists.
TEST(ImpresoraFiscalInformes, HasarSinEspacioNoAnunciaElCierre) {
    for (const bool es_z : {true, false}) {
        ImpresoraPrueba p(QStringLiteral("Hasar"));
        // A file where the printer's folder should be: nothing can be written there.
        QFile f(p.carpeta_impresora());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        const QString letra = es_z ? QStringLiteral("Z") : QStringLiteral("X");
        EXPECT_FALSE(es_z ? IF::IF_Cierre_Z() : IF::IF_Cierre_X());
        EXPECT_EQ(p.dialogos.mensajes(),
                  QStringList({"ERR CLO00" + letra + ": Se produjo un error de conexión. Intente nuevamente."}));
        EXPECT_TRUE(IF::IF_Cierre_falla_informada());
        const QString error = p.log("ERR").value(0);
        EXPECT_TRUE(error.startsWith("ERR CLO00" + letra + " - " + QString::number(ImpresoraFiscalSimulada::kSinArchivo) +
                                     " La impresora no pudo guardar el comprobante"))
            << error.toStdString();
        EXPECT_FALSE(p.log("PRN").contains(es_z ? kFinZ : kFinX));
        EXPECT_EQ(es_z ? p.sim().cierres_z() : p.sim().informes_x(), 0);
    }
}

TEST(ImpresoraFiscalInformes, CierreZEnTM900YaConectadaLineasDelLog) {
    ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
    ASSERT_TRUE(IF::IF_Connect());
    p.sim().limpiar_diario();
    ASSERT_TRUE(IF::IF_Cierre_Z());
    // IF_Connect still runs once: the printer answers "already connected", which counts.
    EXPECT_EQ(p.sim().funciones(), QStringList({"ConfigurarVelocidad", "ConfigurarPuerto", "Conectar", "ImprimirCierreZ", "Desconectar"}));
    const QStringList log = p.log("PRN");
    const QStringList esperadas = {
        "Epson TM-T900FA - Intento hacer un cierre Z",
        "Epson TM-T900FA - Intento conectarme con la impresora.",
        "Epson TM-T900FA - Se conecto con la impresora (dentro la funcion de Conectar).",
        "Epson TM-T900FA - la impresora esta ya conectada (Desde el cierre Z)",
        "Epson TM-T900FA - procedo con un cierre Z",
        "Epson TM-T900FA - se efectuo el cierre Z con exito",
        "Brisolvek se desconecto de la impresora fiscal correctamente",
        kFinZ,
    };
    EXPECT_EQ(ImpresoraPrueba::texto(log.mid(log.size() - esperadas.size())), ImpresoraPrueba::texto(esperadas));
    // The closing ends the connection: the configuration check then finds the port free.
    EXPECT_EQ(IF::estado().IF_conectado, QStringLiteral("No"));
    p.sim().limpiar_diario();
    p.dialogos.llamadas.clear();
    EXPECT_TRUE(IF::IF_Test());
    EXPECT_EQ(p.argumentos("Conectar"), QList<QStringList>({{}}));
    EXPECT_EQ(p.sim().diario().value(p.sim().diario().size() - 2).resultado, QStringLiteral("0"));
}

TEST(ImpresoraFiscalInformes, TM900QueNoConectaAntesDeUnCierre) {
    for (const bool es_z : {true, false}) {
        ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
        p.sim().fallar(QStringLiteral("Conectar"), ImpresoraFiscalSimulada::kPuertoInvalido);
        const QString letra = es_z ? QStringLiteral("Z") : QStringLiteral("X");
        EXPECT_FALSE(es_z ? IF::IF_Cierre_Z() : IF::IF_Cierre_X());
        // Two connection attempts, each with its own frame, then the closing and its frame.
        EXPECT_EQ(p.sim().funciones(),
                  QStringList({"ConfigurarVelocidad", "ConfigurarPuerto", "Conectar", "ConsultarDescripcionDeError", "Desconectar",
                               "ConfigurarVelocidad", "ConfigurarPuerto", "Conectar", "ConsultarDescripcionDeError", "Desconectar",
                               es_z ? "ImprimirCierreZ" : "ImprimirCierreX", "ConsultarDescripcionDeError"}));
        const QString conn = QStringLiteral("ERR CONN001: Se produjo un error de conexión con la impresora fiscal: No se pudo abrir el "
                                            "puerto de la impresora (código 0x01000001). Intente nuevamente.");
        const QString erroneo = QStringLiteral("Conexión con la impresora 'Epson TM-T900FA' en el puerto 'COM2' con velocidad '9600' dio "
                                               "resultado erroneo = '");
        const QStringList cajas = p.dialogos.mensajes();
        ASSERT_EQ(cajas.size(), 6);
        EXPECT_EQ(cajas[0], conn);
        EXPECT_EQ(cajas[2], conn);
        EXPECT_EQ(cajas[4], QStringLiteral("ERR CLO00") + letra +
                                QStringLiteral(": La impresora fiscal rechazó la operación: La impresora no está conectada (código "
                                               "0x02000001). Intente nuevamente."));
        EXPECT_EQ(cajas[5], erroneo + QStringLiteral("La impresora no está conectada'"));
        const QStringList prn = p.log("PRN");
        EXPECT_TRUE(prn.contains(QStringLiteral("Epson TM-T900FA - Intento conectarme con la impresora (Desde el cierre ") + letra + ")"));
        EXPECT_TRUE(prn.contains(QStringLiteral("ERR CLO00") + letra +
                                 QStringLiteral(" - Error impresora modelo Epson TM-T900FA' en el puerto 'COM2' con velocidad '9600' "
                                                "dio error = 'La impresora no está conectada'")));
        // The closing's frame writes no detail lines: only those of the two connection frames.
        EXPECT_EQ(prn.filter(QStringLiteral("    Modelo Impresora   : ")).size(), 2);
        EXPECT_FALSE(prn.contains(es_z ? kFinZ : kFinX));
        EXPECT_EQ(p.log("ERR").filter(QStringLiteral("ERR CLO00") + letra + " - ").size(), 1);
        EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista);
    }
}

TEST(ImpresoraFiscalInformes, DescargaDeReportesEnTM900) {
    enum class Carpeta { Presente, Ausente, Imposible };
    for (const Carpeta caso : {Carpeta::Presente, Carpeta::Ausente, Carpeta::Imposible}) {
        ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
        ASSERT_TRUE(IF::IF_Cierre_Z());
        const QString carpeta = IF::carpeta_reportes();
        ASSERT_TRUE(carpeta.endsWith(QStringLiteral("/AFIP_Reportes/")));
        if (caso == Carpeta::Presente) {
            ASSERT_TRUE(QDir().mkdir(carpeta));
        }
        if (caso == Carpeta::Imposible) {
            // A file where the folder should be: it cannot be created.
            QFile f(carpeta.chopped(1));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        p.sim().limpiar_diario();
        p.dialogos.llamadas.clear();
        const bool r = IF::IF_Generar_Reportes_Fiscales();
        EXPECT_EQ(p.paneles.imagenes.value(kPanelOcupado), kImagenOcupadoOff);
        EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista);
        if (caso == Carpeta::Imposible) {
            EXPECT_FALSE(r);
            EXPECT_EQ(p.dialogos.mensajes(), QStringList{"ERR REPO01: Se produjo un error de conexión. Intente nuevamente."});
            // The closing left the port free: the download connected before the folder failed.
            EXPECT_EQ(p.sim().funciones(), QStringList({"ConfigurarVelocidad", "ConfigurarPuerto", "Conectar",
                                                        "ConsultarDescripcionDeError", "Desconectar"}));
            EXPECT_EQ(p.argumentos("ConsultarDescripcionDeError"), QList<QStringList>({{"0", "200"}}));
            EXPECT_EQ(p.log("PRN").last(), QStringLiteral("    Path               : ") + carpeta);
            EXPECT_EQ(IF::estado().IF_conectado, QStringLiteral("No"));
            continue;
        }
        EXPECT_TRUE(r);
        EXPECT_EQ(p.dialogos.mensajes(), QStringList{QStringLiteral("Se generarón los reportes en el directorio: ") + carpeta});
        EXPECT_EQ(p.dialogos.llamadas[0].titulo, QStringLiteral("Reportes"));
        // The closing before left the port free: the download connects, and disconnects after.
        EXPECT_EQ(p.sim().funciones(),
                  QStringList({"ConfigurarVelocidad", "ConfigurarPuerto", "Conectar", "DescargarPeriodoPendiente", "Desconectar"}));
        EXPECT_EQ(p.argumentos("DescargarPeriodoPendiente"), QList<QStringList>({{carpeta}}));
        EXPECT_EQ(QDir(carpeta).entryList(QDir::Files), QStringList{"Periodo Z 0001 a 0001.txt"});
        EXPECT_EQ(IF::estado().IF_conectado, QStringLiteral("No"));
    }
}

TEST(ImpresoraFiscalInformes, DescargaRechazadaPorLaImpresora) {
    ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
    p.sim().fallar(QStringLiteral("DescargarPeriodoPendiente"), ImpresoraFiscalSimulada::kSinArchivo);
    EXPECT_FALSE(IF::IF_Generar_Reportes_Fiscales());
    // Not connected: it connects first, then the refused download, its frame, the disconnection.
    EXPECT_EQ(p.sim().funciones(), QStringList({"ConfigurarVelocidad", "ConfigurarPuerto", "Conectar", "DescargarPeriodoPendiente",
                                                "ConsultarDescripcionDeError", "Desconectar"}));
    const QString carpeta = IF::carpeta_reportes();
    const QStringList prn = p.log("PRN");
    const QStringList detalle = {
        "    Modelo Impresora   : Epson TM-T900FA",
        "    Puerta             : COM2",
        "    Velocidad          : 9600",
        "    Conectado          : Si",
        "    Ticket abierto     : No",
        "    Codigo de error    : " + QString::number(ImpresoraFiscalSimulada::kSinArchivo),
        "    Mensaje de error   : La impresora no pudo guardar el comprobante",
        "    Path               : " + carpeta,
    };
    EXPECT_EQ(ImpresoraPrueba::texto(prn.mid(prn.size() - detalle.size())), ImpresoraPrueba::texto(detalle));
    EXPECT_TRUE(prn.contains("Epson TM-T900FA - Intento conectarme con la impresora (Desde el IF_Generar_Reportes_Fiscales)"));
    EXPECT_TRUE(prn.contains("Epson TM-T900FA - Intento crear el directorio " + carpeta));
    EXPECT_TRUE(QFileInfo(carpeta).isDir());
    EXPECT_EQ(IF::estado().IF_conectado, QStringLiteral("No"));
    EXPECT_EQ(p.paneles.imagenes.value(kPanelOcupado), kImagenOcupadoOff);
    EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista);
}

TEST(ImpresoraFiscalInformes, DescargaEnModelosSinReportes) {
    const struct {
        QString modelo;
        QString caja;
        QString titulo;
        Dialogos::Icono icono;
    } casos[] = {
        {"Epson", "Las impresoras Fiscales de primera generación no disponen de reportes para descargar",
         "No hay reportes para descargar", Dialogos::Icono::Informacion},
        {"Hasar", "Las impresoras Fiscales de primera generación no disponen de reportes para descargar",
         "No hay reportes para descargar", Dialogos::Icono::Informacion},
        {"Epson TM-U220AFII", "Brisolvek no dispone al momento los reportes de la impresora Epson TM-U220AFII.",
         "Reportes no disponibles", Dialogos::Icono::Critico},
        {"Sin impresora", QString(), QString(), Dialogos::Icono::Ninguno},
    };
    for (const auto& c : casos) {
        ImpresoraPrueba p(c.modelo);
        const std::string m = c.modelo.toStdString();
        EXPECT_FALSE(IF::IF_Generar_Reportes_Fiscales()) << m;
        EXPECT_TRUE(p.sim().funciones().isEmpty()) << m;
        if (c.caja.isEmpty()) {
            EXPECT_TRUE(p.dialogos.llamadas.isEmpty()) << m;
        } else {
            ASSERT_EQ(p.dialogos.llamadas.size(), 1) << m;
            EXPECT_EQ(p.dialogos.llamadas[0].texto, c.caja) << m;
            EXPECT_EQ(p.dialogos.llamadas[0].titulo, c.titulo) << m;
            EXPECT_EQ(p.dialogos.llamadas[0].icono, c.icono) << m;
        }
        const bool primera = c.modelo == QLatin1String("Epson") || c.modelo == QLatin1String("Hasar");
        EXPECT_EQ(p.log("ERR"), primera ? QStringList{"Se intento generar un reporte con una impresora fiscal de primera generación:" +
                                                      c.modelo}
                                        : QStringList{})
            << m;
        EXPECT_EQ(p.paneles.imagenes.value(kPanelOcupado), kImagenOcupadoOff) << m;
        EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista) << m;
    }
}

}  // namespace
