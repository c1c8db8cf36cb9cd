// Epson's fiscal library bound by name: the facade drives a stand-in of ours built as
// "libEpsonFiscalInterface.so" (tests/fiscal/sustitutas), which answers as Epson documents the
// calls and keeps the bytes of every call and what it printed. A whole sale, the X and Z closings, a refused
// command, a library lacking a function, built for another computer or not there at all
// (named with its reason wherever it lies), the device test that asks the library the
// sales use, and the ports of this computer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <functional>

#include "fiscal/configuracion_fiscal.h"
#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "fiscal/impresora_fiscal.h"
#include "fiscal/impresora_prueba.h"
#include "fiscal/marco_error_fiscal.h"
#include "platform/biblioteca_epson_enlazada.h"
#include "platform/bibliotecas_sistema.h"
#include "platform/puertos_serie.h"

namespace {

namespace CFE = Configuracion_Fiscal;

const QString kSustitutas = QStringLiteral(BRISOLVEK_SUSTITUTAS);
const QString kCompleta = kSustitutas + QStringLiteral("/completa");
const QString kSinCierreX = kSustitutas + QStringLiteral("/sin_cierre_x");

// The facade on the TM-T900FA with the real binding, which finds the library in the folder
// the setting names; the program's folder is another one unless the test says.
struct EnlazadaPrueba {
    explicit EnlazadaPrueba(const QString& carpeta, const QString& programa = QString(),
                            const QString& modelo = QStringLiteral("Epson TM-T900FA"), const QString& puerto = QStringLiteral("COM2"))
        : p(modelo, puerto),
          biblioteca([] { return CFE::leer(CFE::kCarpetaEpson); }, programa.isEmpty() ? vacia.path() : programa) {
        CFE::grabar(CFE::kCarpetaEpson, carpeta);
        Impresora_Fiscal::dispositivos() = {&biblioteca, nullptr, nullptr};
        // The loaded stand-in outlives a test: the suite's tests share its process.
        borrar_diario();
        quitar_rechazos();
    }

    // The stand-in's journal lines (the very library the binding loaded).
    QStringList diario() const {
        QLibrary l(QDir(kCompleta).filePath(BibliotecaEpsonEnlazada::kArchivo));
        const auto leer = reinterpret_cast<const char* (*)()>(l.resolve("SustitutaDiario"));
        return leer ? QString::fromLatin1(leer()).split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
    }
    static void borrar_diario() {
        QLibrary l(QDir(kCompleta).filePath(BibliotecaEpsonEnlazada::kArchivo));
        if (const auto borrar = reinterpret_cast<void (*)()>(l.resolve("SustitutaBorrarDiario"))) borrar();
    }
    static void rechazar(const char* funcion, qint32 codigo) {
        QLibrary l(QDir(kCompleta).filePath(BibliotecaEpsonEnlazada::kArchivo));
        const auto r = reinterpret_cast<void (*)(const char*, qint32)>(l.resolve("SustitutaRechazar"));
        ASSERT_NE(r, nullptr);
        r(funcion, codigo);
    }
    static void quitar_rechazos() {
        QLibrary l(QDir(kCompleta).filePath(BibliotecaEpsonEnlazada::kArchivo));
        const auto q = reinterpret_cast<void (*)()>(l.resolve("SustitutaQuitarRechazos"));
        ASSERT_NE(q, nullptr);
        q();
    }
    // What the printer printed: the document whose first line is `titulo` ("" when none), and
    // the titles of all.
    static QStringList papel() {
        QLibrary l(QDir(kCompleta).filePath(BibliotecaEpsonEnlazada::kArchivo));
        const auto leer = reinterpret_cast<const char* (*)()>(l.resolve("SustitutaPapel"));
        return leer ? QString::fromLatin1(leer()).split(QLatin1Char('\f'), Qt::SkipEmptyParts) : QStringList();
    }
    static QString documento(const QString& titulo) {
        for (const QString& d : papel())
            if (d.section(QLatin1Char('\n'), 0, 0) == titulo) return d;
        return QString();
    }
    static QStringList tiques() {
        QStringList titulos;
        for (const QString& d : papel())
            if (d.startsWith(QLatin1String("Tique"))) titulos << d.section(QLatin1Char('\n'), 0, 0);
        return titulos;
    }
    // The journal lines of one function.
    QStringList llamadas(const QString& funcion) const {
        QStringList lineas;
        for (const QString& l : diario())
            if (l.startsWith(funcion + QLatin1Char('|')) || l.startsWith(funcion + QLatin1Char('='))) lineas << l;
        return lineas;
    }

    QTemporaryDir vacia;
    ImpresoraPrueba p;
    BibliotecaEpsonEnlazada biblioteca;
};

bool vender_enlazada(QString nombre, QString domicilio, double credito = 0) {
    QString tipo = QStringLiteral("DNI");
    QString numero = QStringLiteral("12345678");
    QString iva = QStringLiteral("F");
    QString iva_comercio = QStringLiteral("I");
    bool ok = Impresora_Fiscal::IF_Connect();
    if (ok) ok = Impresora_Fiscal::IF_Open(QStringLiteral("B"), nombre, domicilio, tipo, numero, iva, iva_comercio, false, false);
    if (ok) ok = Impresora_Fiscal::IF_ADD_ELEMENT(QStringLiteral("Tornillo ñandú"), QStringLiteral("2"), QStringLiteral("121"), iva, 21);
    if (ok) ok = Impresora_Fiscal::IF_Close(QStringLiteral("B"), QStringLiteral("242"), QStringLiteral("B"), false, credito, 0);
    if (ok) ok = Impresora_Fiscal::IF_Disconnect();
    return ok;
}

TEST(BibliotecaEpsonEnlazada, VentaEnteraPorLaBibliotecaDeEpson) {
    EnlazadaPrueba e(kCompleta);
    ASSERT_TRUE(vender_enlazada(QStringLiteral("Juan Pérez"), QStringLiteral("Güemes 1234, 2º B"), 242)) << e.p.dialogos.mensajes().join('\n').toStdString();
    EXPECT_EQ(e.biblioteca.ruta(), QDir(kCompleta).filePath(BibliotecaEpsonEnlazada::kArchivo));
    EXPECT_TRUE(e.p.dialogos.llamadas.isEmpty());

    // The calls in the order the facade makes them, with the bytes the library received:
    // names and addresses in the printer's characters, accents turned into plain letters.
    QStringList funciones;
    for (const QString& l : e.diario()) funciones << l.section(QLatin1Char('|'), 0, 0).section(QLatin1Char('='), 0, 0);
    funciones.removeDuplicates();
    EXPECT_EQ(ImpresoraPrueba::texto(funciones),
              ImpresoraPrueba::texto({"ConfigurarVelocidad", "ConfigurarPuerto", "Conectar", "ConsultarTipoComprobanteActual",
                                      "EstablecerCola", "CargarDatosCliente", "AbrirComprobante", "ImprimirItem", "CargarPago",
                                      "CerrarComprobante", "ConsultarNumeroComprobanteUltimo", "Desconectar"}));
    EXPECT_EQ(e.llamadas("ConfigurarVelocidad"), QStringList({"ConfigurarVelocidad|9600=0"}));
    EXPECT_EQ(e.llamadas("ConfigurarPuerto"), QStringList({"ConfigurarPuerto|2=0"}));
    EXPECT_EQ(e.llamadas("CargarDatosCliente"), QStringList({"CargarDatosCliente|Juan Perez||Guemes 1234, 2o B|||1|12345678|5=0"}));
    EXPECT_EQ(e.llamadas("ImprimirItem"),
              QStringList({"ImprimirItem|200|Tornillo nandu|2|100|5|0|0000000.0000|1|CodigoInterno1234||7=0"}));
    EXPECT_EQ(e.llamadas("CargarPago"), QStringList({"CargarPago|200|20|1|242||||=0"}));
    // Asked once the close answered 0, with the AFIP code of the ticket just closed (82, a
    // letter B invoice ticket): the last voucher closed is the one printed.
    EXPECT_EQ(e.llamadas("ConsultarNumeroComprobanteUltimo"), QStringList({"ConsultarNumeroComprobanteUltimo|82|200=0"}));
    EXPECT_EQ(Impresora_Fiscal::estado().IF_numero_comprobante, QStringLiteral("1"));

    const QString ticket = EnlazadaPrueba::documento("Tique Factura B 0001-00000001");
    EXPECT_TRUE(ticket.contains("Juan Perez")) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains("TOTAL 242,00")) << ticket.toStdString();
}

TEST(BibliotecaEpsonEnlazada, CierresXYZ) {
    EnlazadaPrueba e(kCompleta);
    ASSERT_TRUE(vender_enlazada(QStringLiteral("Ana"), QStringLiteral("Mitre 1")));
    EnlazadaPrueba::borrar_diario();
    EXPECT_TRUE(Impresora_Fiscal::IF_Cierre_X());
    EXPECT_TRUE(Impresora_Fiscal::IF_Cierre_Z());
    EXPECT_EQ(e.llamadas("ImprimirCierreX"), QStringList({"ImprimirCierreX=0"}));
    EXPECT_EQ(e.llamadas("ImprimirCierreZ"), QStringList({"ImprimirCierreZ=0"}));
    EXPECT_FALSE(EnlazadaPrueba::documento("Informe X 0001").isEmpty()) << EnlazadaPrueba::papel().join('\n').toStdString();
    const QString z = EnlazadaPrueba::documento("Cierre Z 0001");
    EXPECT_TRUE(z.contains("Comprobantes: 1")) << z.toStdString();
    EXPECT_TRUE(e.p.dialogos.llamadas.isEmpty());
}

TEST(BibliotecaEpsonEnlazada, ComandoRechazadoConLaDescripcionDeLaBiblioteca) {
    EnlazadaPrueba e(kCompleta);
    EnlazadaPrueba::rechazar("AbrirComprobante", 0x05000003);
    EXPECT_FALSE(vender_enlazada(QStringLiteral("Ana"), QStringLiteral("Mitre 1")));
    // The clerk reads the library's own description with the code.
    EXPECT_EQ(e.p.dialogos.mensajes(),
              QStringList({"ERR OPE001: La impresora fiscal rechazó la operación: Campo invalido (código 0x05000003). Intente nuevamente."}));
    EXPECT_EQ(e.llamadas("AbrirComprobante"), QStringList({"AbrirComprobante|2=" + QString::number(0x05000003)}));
    // The voucher left open, if any, is cancelled, never closed.
    EXPECT_EQ(e.llamadas("Cancelar"), QStringList({"Cancelar=0"}));
    EXPECT_TRUE(e.llamadas("CerrarComprobante").isEmpty());
    // The frame asked the library for the code's description, and logged it.
    EXPECT_EQ(e.llamadas("ConsultarDescripcionDeError").size(), 1);
    EXPECT_TRUE(e.p.log("PRN").contains("    Mensaje de error   : Campo invalido"))
        << ImpresoraPrueba::texto(e.p.log("PRN"));
    EXPECT_TRUE(e.llamadas("ImprimirItem").isEmpty());
    EXPECT_TRUE(EnlazadaPrueba::tiques().isEmpty());
}

// Every result is the library's `int`: a code above 16 bits comes back whole, and "Error
// interno" (0x0FFFFFFF) is a code, never the -1 of a call that did not answer.
TEST(BibliotecaEpsonEnlazada, ResultadosEnterosDeLaBiblioteca) {
    EnlazadaPrueba e(kCompleta);
    BibliotecaEpsonEnlazada& b = e.biblioteca;
    QByteArray buffer(200, '\0');
    const struct {
        const char* funcion;
        qint32 codigo;
        std::function<qint32()> llamada;
    } casos[] = {
        {"ConsultarTipoComprobanteActual", 0x0500001C, [&] { return b.ConsultarTipoComprobanteActual(buffer, 200); }},
        {"ConsultarNumeroComprobanteUltimo", 0x0FFFFFFF, [&] { return b.ConsultarNumeroComprobanteUltimo("82", buffer, 200); }},
        {"CerrarComprobante", 0x0500001C, [&] { return b.CerrarComprobante(); }},
        {"Cancelar", 0x0500001D, [&] { return b.Cancelar(); }},
        {"CargarPago", 0x05000003, [&] { return b.CargarPago(200, 20, 1, "10", "", "", "", ""); }},
    };
    for (const auto& c : casos) {
        EnlazadaPrueba::rechazar(c.funcion, c.codigo);
        EXPECT_EQ(c.llamada(), c.codigo) << c.funcion;
    }

    // Through the facade: a close refused with 0x0500001C reaches the log and the clerk whole.
    EnlazadaPrueba& f = e;
    EXPECT_FALSE(vender_enlazada(QStringLiteral("Ana"), QStringLiteral("Mitre 1")));
    EXPECT_TRUE(f.p.log("PRN").contains("    Codigo de error    : 83886108")) << ImpresoraPrueba::texto(f.p.log("PRN"));
    ASSERT_EQ(f.p.dialogos.mensajes().size(), 1);
    EXPECT_TRUE(f.p.dialogos.mensajes()[0].startsWith("ERR CLO001: La impresora fiscal rechazó la operación: "))
        << f.p.dialogos.mensajes()[0].toStdString();
    EXPECT_TRUE(f.p.dialogos.mensajes()[0].endsWith(" (código 0x0500001C). Intente nuevamente."))
        << f.p.dialogos.mensajes()[0].toStdString();
    EXPECT_TRUE(EnlazadaPrueba::tiques().isEmpty());
}

// "Conexión" only for the port errors (0x010000xx); any other refusal is the printer's.
TEST(BibliotecaEpsonEnlazada, ConexionSoloParaErroresDelPuerto) {
    EXPECT_EQ(Impresora_Fiscal::mensaje_con_codigo("CONN001", 0x01000004, "Puerto ocupado"),
              QStringLiteral("ERR CONN001: Se produjo un error de conexión con la impresora fiscal: Puerto ocupado (código 0x01000004). "
                             "Intente nuevamente."));
    EXPECT_EQ(Impresora_Fiscal::mensaje_con_codigo("OPE001", 0x05000003, "Nombre invalido"),
              QStringLiteral("ERR OPE001: La impresora fiscal rechazó la operación: Nombre invalido (código 0x05000003). Intente "
                             "nuevamente."));
    EXPECT_EQ(Impresora_Fiscal::mensaje_con_codigo("ADD001", 0x0FFFFFFF, ""),
              QStringLiteral("ERR ADD001: La impresora fiscal rechazó la operación (código 0x0FFFFFFF). Intente nuevamente."));

    // A connection the library refuses at the port, through the facade.
    EnlazadaPrueba e(kCompleta);
    EnlazadaPrueba::rechazar("Conectar", 0x01000004);
    EXPECT_FALSE(Impresora_Fiscal::IF_Connect());
    const QString caja = e.p.dialogos.mensajes().value(0);
    EXPECT_TRUE(caja.startsWith("ERR CONN001: Se produjo un error de conexión con la impresora fiscal: ")) << caja.toStdString();
    EXPECT_TRUE(caja.endsWith(" (código 0x01000004). Intente nuevamente.")) << caja.toStdString();
}

// Through Epson's own calls: a refused item and a refused close cancel the voucher in
// progress (Cancelar), never close it; the try after prints one ticket, numbered 1.
TEST(BibliotecaEpsonEnlazada, RechazoCancelaYElSegundoIntentoImprimeUnTicket) {
    for (const char* funcion : {"ImprimirItem", "CerrarComprobante"}) {
        SCOPED_TRACE(funcion);
        EnlazadaPrueba e(kCompleta);
        EnlazadaPrueba::quitar_rechazos();
        EnlazadaPrueba::rechazar(funcion, 0x05000003);
        EXPECT_FALSE(vender_enlazada(QStringLiteral("Ana"), QStringLiteral("Mitre 1")));
        EXPECT_EQ(e.llamadas("Cancelar"), QStringList({"Cancelar=0"}));
        EXPECT_EQ(e.llamadas("CerrarComprobante").size(), QLatin1String(funcion) == QLatin1String("CerrarComprobante") ? 1 : 0);
        EXPECT_TRUE(EnlazadaPrueba::tiques().isEmpty());

        EnlazadaPrueba::quitar_rechazos();
        EnlazadaPrueba::borrar_diario();
        ASSERT_TRUE(vender_enlazada(QStringLiteral("Ana"), QStringLiteral("Mitre 1")));
        EXPECT_EQ(e.llamadas("CerrarComprobante"), QStringList({"CerrarComprobante=0"}));
        EXPECT_EQ(e.llamadas("ConsultarNumeroComprobanteUltimo"), QStringList({"ConsultarNumeroComprobanteUltimo|82|200=0"}));
        EXPECT_EQ(Impresora_Fiscal::estado().IF_numero_comprobante, QStringLiteral("1"));
        EXPECT_EQ(EnlazadaPrueba::tiques(), QStringList({"Tique Factura B 0001-00000001"}));
        const QString ticket = EnlazadaPrueba::documento("Tique Factura B 0001-00000001");
        EXPECT_TRUE(ticket.contains("TOTAL 242,00")) << ticket.toStdString();
    }
}

// A file named as the library whose ELF header is of the other word size than this program:
// a library built for another kind of computer.
QString biblioteca_de_otra_arquitectura(const QString& carpeta) {
    QByteArray cabecera(64, '\0');
    cabecera.replace(0, 4, QByteArray("\x7f" "ELF"));
    cabecera[4] = sizeof(void*) == 8 ? 1 : 2;  // 32 bits for a 64-bit program, and the other way round
    cabecera[5] = 1;                           // little-endian
    cabecera[6] = 1;
    cabecera[16] = 3;                          // a shared object
    cabecera[18] = sizeof(void*) == 8 ? 3 : 62;  // i386 / x86-64
    const QString ruta = QDir(carpeta).filePath(BibliotecaEpsonEnlazada::kArchivo);
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly)) f.write(cabecera);
    return ruta;
}

TEST(BibliotecaEpsonEnlazada, BibliotecaQueNoSePuedeCargar) {
    QTemporaryDir sin_biblioteca;
    QTemporaryDir otra;
    const QString de_otra_arquitectura = biblioteca_de_otra_arquitectura(otra.path());
    const struct {
        QString carpeta;
        QStringList en_el_log;
    } casos[] = {
        // No library anywhere: every place looked in is named.
        {sin_biblioteca.path(),
         {"no se encontró la biblioteca libEpsonFiscalInterface.so; se buscó en: " +
              QDir(sin_biblioteca.path()).filePath("libEpsonFiscalInterface.so"),
          "la ruta de bibliotecas del sistema"}},
        // A library that lacks one of the eighteen functions is not used at all.
        {kSinCierreX, {"no se pudo cargar " + QDir(kSinCierreX).filePath("libEpsonFiscalInterface.so") +
                       ": le falta la función ImprimirCierreX"}},
        // One built for another kind of computer says so.
        {otra.path(), {"no se pudo cargar " + de_otra_arquitectura + ": otra arquitectura"}},
    };
    for (const auto& c : casos) {
        EnlazadaPrueba e(c.carpeta);
        e.biblioteca.carpetas_del_sistema([] { return QStringList(); });
        EXPECT_TRUE(e.biblioteca.instalada()) << "a named folder is a library the shop means to use";
        EXPECT_FALSE(Impresora_Fiscal::IF_Connect());
        EXPECT_EQ(e.p.dialogos.mensajes(), QStringList({"ERR CONN001: Se produjo un error de conexión. Intente nuevamente."}));
        const QString error = e.p.log("ERR").value(0);
        EXPECT_TRUE(error.startsWith("ERR CONN001 - 53 ")) << error.toStdString();
        for (const QString& parte : c.en_el_log) EXPECT_TRUE(error.contains(parte)) << error.toStdString();
        EXPECT_EQ(Impresora_Fiscal::estado().IF_conectado, QStringLiteral("No"));
        EXPECT_EQ(e.p.imagen_impresora(), ImpresoraPrueba::kImagenLista);
    }
    // Without a named folder and without the library in the program's folder or on the
    // system's path, the library is not installed: the program uses the simulated printer.
    EnlazadaPrueba ninguna{QString()};
    ninguna.biblioteca.carpetas_del_sistema([&] { return QStringList{sin_biblioteca.path()}; });
    EXPECT_FALSE(ninguna.biblioteca.instalada());
    EXPECT_EQ(ninguna.biblioteca.problema(), QString());
}

// A library in one of the system loader's folders that does not load is installed all the
// same (never taken for absent, so never the simulated printer in its place), and its
// reason is told; one that loads from there is used.
TEST(BibliotecaEpsonEnlazada, BibliotecaDelSistemaQueNoCargaDiceElMotivo) {
    QTemporaryDir vacia;
    QTemporaryDir otra;
    const QString de_otra_arquitectura = biblioteca_de_otra_arquitectura(otra.path());
    const struct {
        QStringList carpetas;
        QString problema;
    } casos[] = {
        {{vacia.path(), otra.path()}, "no se pudo cargar " + de_otra_arquitectura + ": otra arquitectura"},
        {{kSinCierreX}, "no se pudo cargar " + QDir(kSinCierreX).filePath("libEpsonFiscalInterface.so") +
                            ": le falta la función ImprimirCierreX"},
        {{vacia.path(), kCompleta}, QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.carpetas.join(' ').toStdString());
        EnlazadaPrueba e{QString()};
        e.biblioteca.carpetas_del_sistema([&] { return c.carpetas; });
        EXPECT_TRUE(e.biblioteca.instalada());
        EXPECT_EQ(e.biblioteca.problema(), c.problema);
        EXPECT_EQ(Impresora_Fiscal::IF_Connect(), c.problema.isEmpty());
        if (!c.problema.isEmpty()) EXPECT_TRUE(e.p.log("ERR").value(0).contains(c.problema)) << e.p.log("ERR").value(0).toStdString();
        else EXPECT_EQ(e.biblioteca.ruta(), QDir(kCompleta).filePath(BibliotecaEpsonEnlazada::kArchivo));
    }
}

// The loader's folders: LD_LIBRARY_PATH, the configuration file and those it includes, then
// the default ones.
TEST(BibliotecaEpsonEnlazada, CarpetasDelCargadorDelSistema) {
    QTemporaryDir conf;
    QDir(conf.path()).mkpath("ld.so.conf.d");
    const auto escribir = [&](const QString& nombre, const QByteArray& texto) {
        QFile f(QDir(conf.path()).filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    };
    escribir("ld.so.conf", "include ld.so.conf.d/*.conf\n/opt/epson/lib # Epson\n");
    escribir("ld.so.conf.d/x86_64-linux-gnu.conf", "# Multiarch support\n/usr/local/lib/x86_64-linux-gnu\n/lib/x86_64-linux-gnu\n");
    const QByteArray antes = qgetenv("LD_LIBRARY_PATH");
    qputenv("LD_LIBRARY_PATH", "/tmp/a:/tmp/b");
    const QStringList carpetas = Bibliotecas_Sistema::carpetas(QDir(conf.path()).filePath("ld.so.conf"));
    qputenv("LD_LIBRARY_PATH", antes);
    EXPECT_EQ(carpetas, QStringList({"/tmp/a", "/tmp/b", "/usr/local/lib/x86_64-linux-gnu", "/lib/x86_64-linux-gnu", "/opt/epson/lib",
                                     "/lib", "/usr/lib", "/lib64", "/usr/lib64", "/usr/local/lib"}));
    QTemporaryDir otra;
    EXPECT_TRUE(Bibliotecas_Sistema::otra_arquitectura(biblioteca_de_otra_arquitectura(otra.path())));
    EXPECT_FALSE(Bibliotecas_Sistema::otra_arquitectura(QDir(kCompleta).filePath(BibliotecaEpsonEnlazada::kArchivo)));
    EXPECT_FALSE(Bibliotecas_Sistema::otra_arquitectura(QDir(conf.path()).filePath("ld.so.conf")));
}

// The configuration check asks the library the sales use, wherever it was found; one that
// cannot be loaded is described by its own error, never as the library's "no error".
TEST(BibliotecaEpsonEnlazada, VerificacionConLaBibliotecaDeLasVentas) {
    for (const QString& programa : {kCompleta, QString()}) {
        EnlazadaPrueba e(kCompleta, programa);
        EXPECT_TRUE(Impresora_Fiscal::IF_Test()) << ImpresoraPrueba::texto(e.p.dialogos.mensajes());
        EXPECT_EQ(e.llamadas("ConsultarVersionDll"), QStringList({"ConsultarVersionDll|200=0"}));
        EXPECT_EQ(e.llamadas("Conectar"), QStringList({"Conectar=0"}));
    }
    EnlazadaPrueba e(kSinCierreX);
    EXPECT_FALSE(Impresora_Fiscal::IF_Test());
    const QStringList cajas = e.p.dialogos.mensajes();
    ASSERT_FALSE(cajas.isEmpty());
    EXPECT_TRUE(cajas[0].contains("le falta la función ImprimirCierreX")) << ImpresoraPrueba::texto(cajas);
    for (const QString& caja : cajas) EXPECT_FALSE(caja.contains(QStringLiteral("Sin error"))) << caja.toStdString();
}

TEST(BibliotecaEpsonEnlazada, PuertoDeLinuxEnLaFormaDeLaBiblioteca) {
    EnlazadaPrueba e(kCompleta, QString(), QStringLiteral("Epson TM-T900FA"), QStringLiteral("/dev/ttyUSB0"));
    ASSERT_TRUE(vender_enlazada(QStringLiteral("Ana"), QStringLiteral("Mitre 1")));
    EXPECT_EQ(e.llamadas("ConfigurarPuerto"), QStringList({"ConfigurarPuerto|serial:/dev/ttyUSB0=0"}));
    EXPECT_EQ(Puertos_Serie::para_biblioteca("COM7"), QStringLiteral("7"));
    EXPECT_EQ(Puertos_Serie::para_biblioteca("com7"), QStringLiteral("com7"));
}

// A USB printer: "USB" and the usblp devices go to the library as Epson's USB port, "0",
// which it takes; the library finds the /dev/usb/lp device itself.
TEST(BibliotecaEpsonEnlazada, ImpresoraUsbEnLaFormaDeLaBiblioteca) {
    for (const char* puerto : {"USB", "/dev/usb/lp0", "/dev/usb/lp1"}) {
        SCOPED_TRACE(puerto);
        EnlazadaPrueba e(kCompleta, QString(), QStringLiteral("Epson TM-T900FA"), QString::fromLatin1(puerto));
        ASSERT_TRUE(vender_enlazada(QStringLiteral("Ana"), QStringLiteral("Mitre 1"))) << ImpresoraPrueba::texto(e.p.dialogos.mensajes());
        EXPECT_EQ(e.llamadas("ConfigurarPuerto"), QStringList({"ConfigurarPuerto|0=0"}));
        EXPECT_EQ(e.llamadas("Conectar"), QStringList({"Conectar=0"}));
    }
}

TEST(BibliotecaEpsonEnlazada, PuertosSerieDeEstaComputadora) {
    QTemporaryDir dev;
    QTemporaryDir clases;
    ASSERT_TRUE(QDir(dev.path()).mkdir("usb"));
    for (const char* nombre : {"ttyS0", "ttyS1", "ttyS2", "ttyS10", "ttyUSB0", "ttyACM1", "tty0", "ttyprintk", "sda", "usb/lp1",
                               "usb/lp0", "usb/hiddev0"}) {
        QFile f(dev.filePath(QString::fromLatin1(nombre)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The kernel's nodes without a port behind them report type 0.
    for (const auto& [nombre, tipo] : {std::pair{"ttyS0", "4\n"}, std::pair{"ttyS1", "0\n"}, std::pair{"ttyS10", "4\n"}}) {
        ASSERT_TRUE(QDir(clases.path()).mkpath(QString::fromLatin1(nombre)));
        QFile f(QDir(clases.path()).filePath(QString::fromLatin1(nombre) + "/type"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tipo);
    }
    QStringList esperados;
    for (const char* nombre : {"ttyACM1", "ttyS0", "ttyS10", "ttyUSB0", "usb/lp0", "usb/lp1"})
        esperados << QDir(dev.path()).filePath(QString::fromLatin1(nombre));
    EXPECT_EQ(ImpresoraPrueba::texto(Puertos_Serie::puertos(dev.path(), clases.path())), ImpresoraPrueba::texto(esperados));
}

}  // namespace
