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
        // The control cannot say whether a voucher is left open: whatever it holds is cancelled.
        {"Epson", {"Cancelar", "CierreFiscal"}, true},
        // The printer is asked first whether a voucher is left open.
        {"Hasar", {"ComprobanteAbierto", "CierreZ"}, true},
        // The connection runs whatever the state; the library is disconnected once the
        // closing is made.
        {"Epson TM-T900FA",
         {"ConfigurarVelocidad", "ConfigurarPuerto", "Conectar", "ConsultarTipoComprobanteActual", "ImprimirCierreZ", "Desconectar"},
         true},
        // Not connected: the library connection first, as for the TM-T900FA, then the closing.
        {"Epson TM-U220AFII",
         {"ConfigurarVelocidad", "ConfigurarPuerto", "Conectar", "ConsultarTipoComprobanteActual", "ImprimirCierreZ", "Desconectar"},
         true},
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
        {"Epson", {"Cancelar", "CierreFiscal"}, true},
        {"Hasar", {"ComprobanteAbierto", "CierreX"}, true},
        {"Epson TM-T900FA",
         {"ConfigurarVelocidad", "ConfigurarPuerto", "Conectar", "ConsultarTipoComprobanteActual", "ImprimirCierreX", "Desconectar"},
         true},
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
        // A control that raises: the CLO00X frame with the control's own words, no library
        // part, no end line.
        ImpresoraPrueba p(QStringLiteral("Hasar"));
        p.sim().lanzar(QStringLiteral("CierreX"), 5, QStringLiteral("Puerto ocupado"));
        EXPECT_FALSE(IF::IF_Cierre_X());
        EXPECT_EQ(p.dialogos.mensajes(), QStringList{"ERR CLO00X: La impresora fiscal respondió con un error: Puerto ocupado (código 5)."});
        ASSERT_EQ(p.log("ERR").size(), 1);
        EXPECT_TRUE(p.log("ERR")[0].startsWith("ERR CLO00X - 5 Puerto ocupado 0 ")) << p.log("ERR")[0].toStdString();
        EXPECT_FALSE(p.log("PRN").contains(kFinX));
        EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista);
        EXPECT_TRUE(IF::IF_Cierre_falla_informada());
    }
}

// The simulated Hasar that cannot write makes no report: the control raises, the closing
// is a failure said once in the frame's box with the printer's cause, never a success, and
// no report file exists.
TEST(ImpresoraFiscalInformes, HasarSinEspacioNoAnunciaElCierre) {
    for (const bool es_z : {true, false}) {
        ImpresoraPrueba p(QStringLiteral("Hasar"));
        // A file where the printer's folder should be: nothing can be written there.
        QFile f(p.carpeta_impresora());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        const QString letra = es_z ? QStringLiteral("Z") : QStringLiteral("X");
        EXPECT_FALSE(es_z ? IF::IF_Cierre_Z() : IF::IF_Cierre_X());
        EXPECT_EQ(p.dialogos.mensajes(), QStringList({"ERR CLO00" + letra +
                                                      ": La impresora fiscal respondió con un error: La impresora no pudo guardar el "
                                                      "comprobante (código 33554438)."}));
        EXPECT_EQ(p.dialogos.llamadas.value(0).titulo, QStringLiteral("Error de la Impresora Fiscal"));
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
    EXPECT_EQ(p.sim().funciones(), QStringList({"ConfigurarVelocidad", "ConfigurarPuerto", "Conectar", "ConsultarTipoComprobanteActual",
                                                "ImprimirCierreZ", "Desconectar"}));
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
    for (const auto& llamada : p.sim().diario())
        if (llamada.funcion == QLatin1String("Conectar")) {
            EXPECT_EQ(llamada.resultado, QStringLiteral("0"));
        }
}

// A printer that does not connect: one try, said once in the connection's box with the
// library's description; no closing is asked of it and none is announced.
TEST(ImpresoraFiscalInformes, TM900QueNoConectaAntesDeUnCierre) {
    for (const bool es_z : {true, false}) {
        ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
        p.sim().fallar(QStringLiteral("Conectar"), ImpresoraFiscalSimulada::kPuertoInvalido);
        const QString letra = es_z ? QStringLiteral("Z") : QStringLiteral("X");
        EXPECT_FALSE(es_z ? IF::IF_Cierre_Z() : IF::IF_Cierre_X());
        EXPECT_EQ(p.sim().funciones(),
                  QStringList({"ConfigurarVelocidad", "ConfigurarPuerto", "Conectar", "ConsultarDescripcionDeError", "Desconectar"}));
        EXPECT_EQ(p.dialogos.mensajes(),
                  QStringList({"ERR CONN001: Se produjo un error de conexión con la impresora fiscal: No se pudo abrir el puerto de la "
                               "impresora (código 0x01000001). Intente nuevamente."}));
        EXPECT_EQ(p.dialogos.llamadas.value(0).titulo, QStringLiteral("Error en la conexión con la Impresora Fiscal"));
        EXPECT_TRUE(IF::IF_Cierre_falla_informada());
        const QStringList prn = p.log("PRN");
        EXPECT_FALSE(prn.contains(es_z ? kFinZ : kFinX));
        EXPECT_TRUE(prn.contains(es_z ? kNoZ : kNoX));
        EXPECT_EQ(p.log("ERR").filter(QStringLiteral("ERR CLO00") + letra).size(), 0);
        EXPECT_EQ(IF::estado().IF_conectado, QStringLiteral("No"));
        EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista);
    }
}

// A voucher left open (a sale stopped halfway) does not hold the closings back: the printer
// cancels it first, the clerk is told so once, and the closing is made; the voucher takes no
// number and its items are in no total.
TEST(ImpresoraFiscalInformes, CierreConUnComprobanteAbiertoLoCancelaYLoDice) {
    const struct {
        const char* modelo;
        bool es_z;
        const char* aviso;
    } casos[] = {
        {"Epson TM-T900FA", true, "La impresora tenía un comprobante abierto (Tique Factura B) que no se emitió: se canceló antes del cierre Z."},
        {"Epson TM-T900FA", false, "La impresora tenía un comprobante abierto (Tique Factura B) que no se emitió: se canceló antes del cierre X."},
        {"Hasar", true, "La impresora tenía un comprobante abierto que no se emitió: se canceló antes del cierre Z."},
        {"Hasar", false, "La impresora tenía un comprobante abierto que no se emitió: se canceló antes del cierre X."},
        // The Epson control cannot tell one is open: it is cancelled all the same, without a word.
        {"Epson", true, nullptr},
        {"Epson", false, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.modelo) + (c.es_z ? " Z" : " X"));
        ImpresoraPrueba p(QString::fromUtf8(c.modelo));
        ASSERT_TRUE(IF::IF_Connect());
        QString nombre = QStringLiteral("Cliente"), domicilio = QStringLiteral("Calle 1"), numero = QStringLiteral("20123456"),
                iva = QStringLiteral("F"), iva_comercio = QStringLiteral("I");
        ASSERT_TRUE(IF::IF_Open(QStringLiteral("B"), nombre, domicilio, QStringLiteral("DNI"), numero, iva, iva_comercio, false, false));
        ASSERT_TRUE(IF::IF_ADD_ELEMENT(QStringLiteral("Tornillo"), QStringLiteral("2"), QStringLiteral("121"), QStringLiteral("F"), 21));
        ASSERT_TRUE(p.sim().comprobante_abierto());
        p.dialogos.llamadas.clear();

        EXPECT_TRUE(c.es_z ? IF::IF_Cierre_Z() : IF::IF_Cierre_X());
        EXPECT_EQ(p.dialogos.mensajes(), c.aviso ? QStringList({QString::fromUtf8(c.aviso)}) : QStringList());
        if (c.aviso) {
            EXPECT_EQ(p.dialogos.llamadas.value(0).titulo, QStringLiteral("Comprobante cancelado"));
        }
        EXPECT_FALSE(p.sim().comprobante_abierto());
        EXPECT_EQ(c.es_z ? p.sim().cierres_z() : p.sim().informes_x(), 1);
        EXPECT_EQ(p.sim().comprobantes_del_dia(), 0);
        EXPECT_EQ(p.sim().total_del_dia(), 0);
        EXPECT_TRUE(p.log("PRN").contains(c.es_z ? kFinZ : kFinX));
        // A later sale is a ticket of its own, number 1.
        p.dialogos.llamadas.clear();
        ASSERT_TRUE(IF::IF_Connect());
        ASSERT_TRUE(IF::IF_Open(QStringLiteral("B"), nombre, domicilio, QStringLiteral("DNI"), numero, iva, iva_comercio, false, false));
        ASSERT_TRUE(IF::IF_ADD_ELEMENT(QStringLiteral("Arandela"), QStringLiteral("1"), QStringLiteral("110,5"), QStringLiteral("F"), 10.5));
        ASSERT_TRUE(IF::IF_Close(QStringLiteral("B"), QStringLiteral("110,50"), QStringLiteral("B"), false, 0, 0));
        EXPECT_DOUBLE_EQ(p.sim().total_del_dia(), 110.5);
        EXPECT_EQ(p.sim().comprobantes_del_dia(), 1);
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

// A download with nothing pending says so: no report is announced for an empty folder.
TEST(ImpresoraFiscalInformes, DescargaSinReportesPendientesLoDice) {
    ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
    IF::dispositivos().simulada = true;
    const QString carpeta = IF::carpeta_reportes();
    EXPECT_TRUE(IF::IF_Generar_Reportes_Fiscales());
    EXPECT_EQ(p.dialogos.mensajes(),
              QStringList{QStringLiteral("La impresora no tenía reportes pendientes de descarga: no se generó ningún reporte en el "
                                         "directorio ") + carpeta});
    EXPECT_TRUE(QDir(carpeta).entryList(QDir::Files).isEmpty());
    // After a Z closing there is one, and the simulated printer says what it is.
    ASSERT_TRUE(IF::IF_Cierre_Z());
    p.dialogos.llamadas.clear();
    EXPECT_TRUE(IF::IF_Generar_Reportes_Fiscales());
    EXPECT_EQ(p.dialogos.mensajes(), QStringList{QStringLiteral("Se generarón los reportes en el directorio: ") + carpeta +
                                                 "\nLos generó la impresora fiscal simulada: no son reportes fiscales."});
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files), QStringList{"Periodo Z 0001 a 0001.txt"});
    // The same download again: nothing new.
    p.dialogos.llamadas.clear();
    EXPECT_TRUE(IF::IF_Generar_Reportes_Fiscales());
    EXPECT_TRUE(p.dialogos.mensajes().value(0).startsWith("La impresora no tenía reportes pendientes")) << p.dialogos.mensajes().value(0).toStdString();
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
