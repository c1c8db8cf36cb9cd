// The simulated fiscal printer: what it refuses (and that a refusal changes nothing), the
// descriptions of its codes, its counters and reports across restarts, its files, and the
// failures a test can ask of it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "platform/error_dispositivo.h"
#include "platform/impresora_fiscal_simulada.h"
#include "support/limites_prueba.h"

namespace {

using Sim = ImpresoraFiscalSimulada;

// Gives empty bytes when the file cannot be opened, so a missing ticket and an empty one look
// alike here. The tests that search the text then fail on contains, and the ones that care about
// existence ask QFile::exists.
QByteArray leer_archivo_sim(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the printer keeps on disk: every file's name and content.
QMap<QString, QByteArray> contenido(const QString& carpeta) {
    // Two of these maps are equal only if the same names hold the same bytes, so comparing one
    // taken before a call with one taken after it shows a file added, removed or rewritten.
    // Subfolders are left out, and a folder that does not exist yet gives an empty map.
    QMap<QString, QByteArray> archivos;
    for (const QString& n : QDir(carpeta).entryList(QDir::Files)) archivos[n] = leer_archivo_sim(QDir(carpeta).filePath(n));
    return archivos;
}

// A connected library with one ticket sold, so that counters exist.
struct Conectada {
    // The order of these members matters: sim takes its folder from dir, and b is a reference into
    // sim. Members are built in this order and destroyed in reverse, so the temporary folder is
    // still there while the printer is being destroyed.
    QTemporaryDir dir;
    Sim sim{dir.filePath(Sim::kCarpeta)};
    BibliotecaEpsonFiscal& b = sim.biblioteca();

    // The results of the first two calls are not looked at here; if the connection failed, the
    // checks in vender would report it. The ticket sold is 2 × 100 net plus 21 %, that is 242,00.
    Conectada() {
        b.ConfigurarPuerto("2");
        b.Conectar();
        vender(QByteArrayLiteral("100"));
    }
    // Sells two units at the given net price to a buyer of VAT code 5, which makes the voucher a
    // "Tique Factura B". Rate code 5 adds 21 %, so a net of 10 gives 2 × 10 × 1.21 = 24,20.
    void vender(const QByteArray& neto) {
        // The buyer goes in before the opening because the opening decides the voucher's kind:
        // with no buyer loaded the same AbrirComprobante(2) gives a plain "Tique".
        EXPECT_EQ(b.CargarDatosCliente("Cliente", "", "Calle 1", "", "", 1, "12345678", 5), 0);
        EXPECT_EQ(b.AbrirComprobante(2), 0);
        EXPECT_EQ(b.ImprimirItem(200, "Tornillo", "2", neto, 5, 0, "0000000.0000", 1, "X", "", 7), 0);
        EXPECT_EQ(b.CerrarComprobante(), 0);
    }
    QString carpeta() const { return sim.carpeta(); }
};

// Each row puts a connected printer in the state that makes one call wrong, makes that call and
// expects its code. A row whose wrong call needs no more than the connected state has no
// preparation.
TEST(ImpresoraFiscalSimulada, RechazosDeLaBibliotecaNoCambianNada) {
    const struct {
        const char* caso;
        std::function<qint32(BibliotecaEpsonFiscal&)> preparar;  // run first, must succeed
        std::function<qint32(BibliotecaEpsonFiscal&)> llamada;
        // The exact code expected, so that a call refused for another reason than the row's own
        // also fails the test.
        qint32 codigo;
    } casos[] = {
        {"item sin comprobante", nullptr,
         [](auto& b) { return b.ImprimirItem(200, "x", "1", "10", 5, 0, "", 1, "", "", 7); }, Sim::kSinComprobante},
        {"pago sin comprobante", nullptr, [](auto& b) { return b.CargarPago(200, 20, 1, "10", "", "", "", ""); }, Sim::kSinComprobante},
        {"cierre sin comprobante", nullptr, [](auto& b) { return b.CerrarComprobante(); }, Sim::kSinComprobante},
        {"segunda apertura", [](auto& b) { return b.AbrirComprobante(2); }, [](auto& b) { return b.AbrirComprobante(2); },
         Sim::kComprobanteAbierto},
        {"cierre Z con comprobante", [](auto& b) { return b.AbrirComprobante(2); }, [](auto& b) { return b.ImprimirCierreZ(); },
         Sim::kComprobanteAbierto},
        {"cantidad con coma", [](auto& b) { return b.AbrirComprobante(2); },
         [](auto& b) { return b.ImprimirItem(200, "x", "1,5", "10", 5, 0, "", 1, "", "", 7); }, Sim::kCampoInvalido},
        {"tasa desconocida", [](auto& b) { return b.AbrirComprobante(2); },
         [](auto& b) { return b.ImprimirItem(200, "x", "1", "10", 3, 0, "", 1, "", "", 7); }, Sim::kCampoInvalido},
        {"pago de otra clase", [](auto& b) { return b.AbrirComprobante(2); },
         [](auto& b) { return b.CargarPago(200, 22, 1, "10", "", "", "", ""); }, Sim::kCampoInvalido},
        {"documento con letras", nullptr, [](auto& b) { return b.CargarDatosCliente("x", "", "", "", "", 1, "12A", 5); },
         Sim::kCampoInvalido},
        {"desconectada", [](auto& b) { return b.Desconectar(); }, [](auto& b) { return b.AbrirComprobante(2); }, Sim::kNoConectada},
    };
    for (const auto& c : casos) {
        // A new printer for each row: several preparations leave a voucher open or the library
        // disconnected, and that would change the answer of the next row.
        Conectada p;
        // A row's nullptr becomes an empty std::function, and calling an empty one throws
        // std::bad_function_call.
        if (c.preparar) {
            ASSERT_EQ(c.preparar(p.b), 0) << c.caso;
        }
        // Taken after the preparation, so that only what the refused call does can make a
        // difference.
        const auto antes = contenido(p.carpeta());
        const bool abierto = p.sim.comprobante_abierto();
        EXPECT_EQ(c.llamada(p.b), c.codigo) << c.caso;
        EXPECT_EQ(contenido(p.carpeta()), antes) << c.caso;
        EXPECT_EQ(p.sim.comprobante_abierto(), abierto) << c.caso;
        // The refused call is still written in the printer's journal, as its last entry, with the
        // code in decimal text. Files and open voucher stay as they were, but the journal does
        // grow.
        EXPECT_EQ(p.sim.diario().last().resultado, QString::number(c.codigo)) << c.caso;
    }
}

TEST(ImpresoraFiscalSimulada, DescripcionesYVersion) {
    Conectada p;
    // 12345 stands for a code the printer has no constant for in this test: it too must be
    // answered with 0 and a text that is not empty.
    for (const qint32 codigo : {Sim::kNoConectada, Sim::kSinComprobante, Sim::kCampoInvalido, 12345}) {
        QByteArray buffer(200, '\0');
        EXPECT_EQ(p.b.ConsultarDescripcionDeError(codigo, buffer, 200), 0);
        ASSERT_EQ(buffer.size(), 200);
        // The text ends at the first zero byte. It is compared as Latin-1, where an accented
        // letter takes one byte, so the text's size here is also its length in characters.
        const QByteArray texto = buffer.left(buffer.indexOf('\0'));
        EXPECT_FALSE(texto.isEmpty());
        EXPECT_EQ(QString::fromLatin1(texto), Sim::descripcion_error(codigo));
        EXPECT_EQ(buffer.mid(texto.size()), QByteArray(200 - texto.size(), '\0')) << "the rest stays code 0";
    }
    // A short buffer keeps its last byte for the end mark.
    QByteArray corto(10, 'x');
    // The buffer starts full of 'x', so the zero in its tenth byte can only have been written by
    // the call. Nine characters of the description fit before it.
    p.b.ConsultarDescripcionDeError(Sim::kSinComprobante, corto, 10);
    EXPECT_EQ(corto, Sim::descripcion_error(Sim::kSinComprobante).toLatin1().left(9) + '\0');

    QByteArray version(200, '\0');
    // Both start at a value the library does not answer: with 0 as the start, the expected minor
    // version 0 would pass even if the call wrote nothing.
    qint32 mayor = -1, menor = -1;
    EXPECT_EQ(p.b.ConsultarVersionDll(version, 200, mayor, menor), 0);
    EXPECT_TRUE(version.startsWith("Impresora fiscal simulada"));
    EXPECT_EQ(mayor, 1);
    EXPECT_EQ(menor, 0);
}

// Three printers are built one after another on the same folder, each destroyed or finished with
// before the next starts, so what a later one knows of the earlier ones it can only have read from
// that folder.
TEST(ImpresoraFiscalSimulada, ContadoresYCierresSiguenTrasReiniciar) {
    QTemporaryDir dir;
    const QString carpeta = dir.filePath(Sim::kCarpeta);
    // The port is set before connecting. The first Conectar must succeed on each new object, which
    // shows that being connected is not kept in the folder, and a second one is refused with its
    // own code.
    auto abrir = [&](Sim& sim) {
        sim.biblioteca().ConfigurarPuerto("2");
        EXPECT_EQ(sim.biblioteca().Conectar(), 0);
        EXPECT_EQ(sim.biblioteca().Conectar(), Sim::kYaConectada);
    };
    {
        Sim sim(carpeta);
        abrir(sim);
        BibliotecaEpsonFiscal& b = sim.biblioteca();
        // Buyer code 1 makes both vouchers "Tique Factura A". With 21 % added they are 121,00 and
        // 60,50, which gives the 181,50 checked below.
        for (const char* neto : {"100", "50"}) {
            ASSERT_EQ(b.CargarDatosCliente("Cliente", "", "", "", "", 3, "30700000001", 1), 0);
            ASSERT_EQ(b.AbrirComprobante(2), 0);
            ASSERT_EQ(b.ImprimirItem(200, "x", "1", neto, 5, 0, "", 1, "", "", 7), 0);
            ASSERT_EQ(b.CerrarComprobante(), 0);
        }
        EXPECT_EQ(sim.ultimo_numero("Tique Factura A"), 2);
        EXPECT_DOUBLE_EQ(sim.total_del_dia(), 181.5);
        ASSERT_EQ(b.ImprimirCierreX(), 0);
        EXPECT_EQ(sim.comprobantes_del_dia(), 2);  // an X report keeps the day
    }
    {
        Sim sim(carpeta);  // a restart
        abrir(sim);
        BibliotecaEpsonFiscal& b = sim.biblioteca();
        ASSERT_EQ(b.AbrirComprobante(2), 0);  // no buyer: a plain ticket
        // Rate code 4 adds 10,5 %: 10 becomes 11,05, the second term of the total expected further
        // down.
        ASSERT_EQ(b.ImprimirItem(200, "x", "1", "10", 4, 0, "", 1, "", "", 7), 0);
        ASSERT_EQ(b.CerrarComprobante(), 0);
        // This third "Tique Factura A" is left open on purpose while the queries below run: they
        // must go on answering 2 until it is closed.
        ASSERT_EQ(b.CargarDatosCliente("Cliente", "", "", "", "", 3, "30700000001", 1), 0);
        ASSERT_EQ(b.AbrirComprobante(2), 0);
        // "Último" is the last voucher CLOSED of the AFIP type asked, never the open one.
        const auto ultimo = [&](const QByteArray& tipo) {
            // Filled with 'x' so that the zero byte that ends the answer has to come from the
            // call.
            QByteArray respuesta(200, 'x');
            const qint32 r = b.ConsultarNumeroComprobanteUltimo(tipo, respuesta, 200);
            // A refusal comes back as its code in text, so that one comparison serves both for a
            // number and for an error.
            return r == 0 ? respuesta.left(respuesta.indexOf('\0')) : QByteArray::number(r);
        };
        EXPECT_EQ(ultimo("81"), QByteArray("2"));
        EXPECT_EQ(ultimo("83"), QByteArray("1"));
        EXPECT_EQ(ultimo("82"), QByteArray("0"));  // none of the type yet
        // The query takes the AFIP type's number; the name that ultimo_numero accepts is refused
        // here as an invalid field.
        EXPECT_EQ(ultimo("Tique Factura A"), QByteArray::number(Sim::kCampoInvalido));
        // The voucher is closed without a single item. It still takes number 3 and counts as one
        // of the day's four vouchers, but adds 0 to the total.
        ASSERT_EQ(b.CerrarComprobante(), 0);
        EXPECT_EQ(ultimo("81"), QByteArray("3"));
        EXPECT_DOUBLE_EQ(sim.total_del_dia(), 181.5 + 11.05 + 0);
        // The closing sets the day's total and count back to zero, while the voucher numbers run
        // on: the next restart still finds 3 as the last "Tique Factura A".
        ASSERT_EQ(b.ImprimirCierreZ(), 0);
        EXPECT_EQ(sim.cierres_z(), 1);
        EXPECT_EQ(sim.total_del_dia(), 0);
        EXPECT_EQ(sim.comprobantes_del_dia(), 0);
        const QString z = QString::fromUtf8(leer_archivo_sim(QDir(carpeta).filePath("Cierre Z 0001.txt")));
        // Four vouchers: two from before the restart, the plain ticket and the empty one. The
        // total is 181,50 + 11,05 = 192,55, so the closing covers the whole day and not only what
        // this object sold.
        EXPECT_TRUE(z.contains("Comprobantes: 4")) << z.toStdString();
        EXPECT_TRUE(z.contains("Total: 192,55")) << z.toStdString();
        EXPECT_TRUE(QFile::exists(QDir(carpeta).filePath("Informe X 0001.txt")));
        EXPECT_TRUE(QFile::exists(QDir(carpeta).filePath("Tique 0001-00000001.txt")));
    }
    // The counters are asked before connecting: these queries go to the simulator itself and not
    // through the library, so they need no connection.
    Sim sim(carpeta);
    EXPECT_EQ(sim.ultimo_numero("Tique Factura A"), 3);
    EXPECT_EQ(sim.cierres_z(), 1);

    // The pending period: the Z closings not yet downloaded, once.
    abrir(sim);
    const QString reportes = dir.filePath("Reportes");
    ASSERT_EQ(sim.biblioteca().DescargarPeriodoPendiente(reportes.toUtf8()), 0);
    EXPECT_EQ(QDir(reportes).entryList(QDir::Files), QStringList({"Periodo Z 0001 a 0001.txt"}));
    // With nothing pending the call still succeeds, but writes no second file. The file's name
    // carries the first and last Z number it covers, here both 0001.
    ASSERT_EQ(sim.biblioteca().DescargarPeriodoPendiente(reportes.toUtf8()), 0);
    EXPECT_EQ(QDir(reportes).entryList(QDir::Files).size(), 1);
}

// A query that lags behind the close answers this printer's own number from before its last
// close, also after a restart; never one another printer had. A new printer (another folder, or
// the old one's folder set aside and a new one in its place) has closed nothing to lag behind
// on and answers its own count.
TEST(ImpresoraFiscalSimulada, ElNumeroAtrasadoEsDeEstaImpresora) {
    QTemporaryDir dir;
    QString carpeta = dir.filePath(Sim::kCarpeta);
    // The printer is given a function instead of a fixed path. The function reads carpeta by
    // reference, so assigning carpeta later changes the printer's folder under the same object,
    // without building or connecting it again.
    Sim sim([&carpeta] { return carpeta; });
    BibliotecaEpsonFiscal& b = sim.biblioteca();
    b.ConfigurarPuerto("2");
    ASSERT_EQ(b.Conectar(), 0);
    // An ASSERT inside this lambda leaves only the lambda, not the test; the counts checked after
    // each sale would then show the missing one.
    const auto vender = [&] {
        ASSERT_EQ(b.CargarDatosCliente("Cliente", "", "", "", "", 3, "30700000001", 1), 0);
        ASSERT_EQ(b.AbrirComprobante(2), 0);
        ASSERT_EQ(b.ImprimirItem(200, "x", "1", "100", 5, 0, "", 1, "", "", 7), 0);
        ASSERT_EQ(b.CerrarComprobante(), 0);
    };
    // The last "Tique Factura A", lagging or not.
    const auto ultimo = [&](bool atrasado) {
        // Set before each query, in both senses, so that the answer does not depend on whether an
        // earlier query used up the lag it was given.
        sim.consultas_atrasadas = atrasado ? 1 : 0;
        QByteArray respuesta(200, '\0');
        EXPECT_EQ(b.ConsultarNumeroComprobanteUltimo("81", respuesta, 200), 0);
        return respuesta.left(respuesta.indexOf('\0'));
    };
    // Ten closes: the number before the last close is 9 and the current one 10.
    for (int i = 0; i < 10; ++i) vender();
    EXPECT_EQ(ultimo(true), QByteArray("9"));
    EXPECT_EQ(ultimo(false), QByteArray("10"));
    {
        // A second object on the same folder plays the restarted printer. It only queries and
        // sells nothing, so the first one's count is not disturbed.
        Sim reiniciada(carpeta);
        reiniciada.biblioteca().ConfigurarPuerto("2");
        ASSERT_EQ(reiniciada.biblioteca().Conectar(), 0);
        reiniciada.consultas_atrasadas = 1;
        QByteArray respuesta(200, '\0');
        ASSERT_EQ(reiniciada.biblioteca().ConsultarNumeroComprobanteUltimo("81", respuesta, 200), 0);
        EXPECT_EQ(respuesta.left(respuesta.indexOf('\0')), QByteArray("9")) << "after a restart";
    }

    const struct {
        const char* caso;
        // Changes the printer under the running simulator, either by pointing carpeta elsewhere or
        // by moving the folder away from the path it keeps.
        std::function<void()> cambiar;
    } nuevas[] = {
        {"otra carpeta", [&] { carpeta = dir.filePath("otra impresora"); }},
        {"la carpeta apartada y otra en su lugar",
         [&] { ASSERT_TRUE(QDir().rename(carpeta, carpeta + " reemplazada")); }},
    };
    for (const auto& n : nuevas) {
        // The first case leaves carpeta on its own folder, so each case starts again from the
        // printer with ten vouchers. The case that renames this folder has to come last, as
        // nothing is left at the path for another one to start from.
        carpeta = dir.filePath(Sim::kCarpeta);
        n.cambiar();
        // Before any sale on the new printer, a lagging query must not bring back the 9 or the 10
        // of the previous one.
        EXPECT_EQ(ultimo(true), QByteArray("0")) << n.caso;
        vender();
        // After its first sale the new printer has a close to lag behind on, and the number before
        // that close is 0.
        EXPECT_EQ(ultimo(true), QByteArray("0")) << n.caso;
        EXPECT_EQ(ultimo(false), QByteArray("1")) << n.caso;
    }
}

// Cancelar ends the voucher in progress, with its loaded buyer, without issuing it: no
// number, no total, no file; the next voucher takes the number the cancelled one would have.
TEST(ImpresoraFiscalSimulada, CancelarTerminaElComprobanteSinEmitirlo) {
    Conectada p;
    // Taken with one ticket sold and no voucher open, the state to which the cancelled voucher
    // must bring the printer back.
    const QMap<QString, QByteArray> antes = contenido(p.carpeta());
    EXPECT_EQ(p.b.Cancelar(), 0);  // nothing in progress: nothing to end
    ASSERT_EQ(p.b.CargarDatosCliente("Otro", "", "Calle 2", "", "", 1, "87654321", 5), 0);
    ASSERT_EQ(p.b.AbrirComprobante(2), 0);
    ASSERT_EQ(p.b.ImprimirItem(200, "Tuerca", "1", "50", 5, 0, "", 1, "", "", 7), 0);
    EXPECT_EQ(p.b.Cancelar(), 0);
    EXPECT_FALSE(p.sim.comprobante_abierto());
    EXPECT_EQ(contenido(p.carpeta()), antes);
    // The cancelled voucher is really gone: there is nothing left to close, and the answer is the
    // same as if none had been opened.
    EXPECT_EQ(p.b.CerrarComprobante(), Sim::kSinComprobante);
    // A buyer loaded and then cancelled does not reach the next voucher, a plain ticket.
    ASSERT_EQ(p.b.CargarDatosCliente("Otro", "", "Calle 2", "", "", 1, "87654321", 5), 0);
    EXPECT_EQ(p.b.Cancelar(), 0);
    ASSERT_EQ(p.b.AbrirComprobante(2), 0);
    ASSERT_EQ(p.b.ImprimirItem(200, "Tuerca", "1", "50", 5, 0, "", 1, "", "", 7), 0);
    ASSERT_EQ(p.b.CerrarComprobante(), 0);
    // Had the cancelled buyer, with VAT code 5, stayed loaded, this voucher would have been a
    // "Tique Factura B" and the count of plain ones would still be 0.
    EXPECT_EQ(p.sim.ultimo_numero("Tique"), 1);
    p.vender(QByteArrayLiteral("10"));
    // The fixture sold number 1 and the cancelled voucher would have been number 2, so this sale
    // getting 2 shows that no number was lost.
    EXPECT_EQ(p.sim.ultimo_numero("Tique Factura B"), 2);
    EXPECT_DOUBLE_EQ(p.sim.total_del_dia(), 326.7);  // 242 + 60,50 + 24,20: nothing of the cancelled one
    p.b.Desconectar();
    // With no connection Cancelar is refused, unlike the call with nothing in progress at the
    // start, which succeeds.
    EXPECT_EQ(p.b.Cancelar(), Sim::kNoConectada);
}

// What the buyer reads on each interface's ticket: the document named by its kind, and every
// quantity, price, rate and amount with a decimal comma (2,5 × 80 + 10,5 % = 221,00).
TEST(ImpresoraFiscalSimulada, ElTicketSeLeeEnLaFormaArgentina) {
    QTemporaryDir dir;
    Sim sim(dir.filePath(Sim::kCarpeta));
    const auto ticket = [&sim](const QString& nombre) { return QString::fromUtf8(leer_archivo_sim(QDir(sim.carpeta()).filePath(nombre))); };
    // A point between two digits anywhere in the text makes this false, be it a decimal point or
    // one that groups thousands.
    const auto sin_puntos = [](const QString& t) {
        static const QRegularExpression decimal_con_punto(QStringLiteral("\\d\\.\\d"));
        return !decimal_con_punto.match(t).hasMatch();
    };

    BibliotecaEpsonFiscal& b = sim.biblioteca();
    b.ConfigurarPuerto("2");
    b.Conectar();
    ASSERT_EQ(b.CargarDatosCliente("Obras SA", "", "Mitre 10", "", "", 3, "20123456786", 1), 0);
    ASSERT_EQ(b.AbrirComprobante(2), 0);
    // The quantity and the net price go in with a decimal point, the form the library takes, and
    // must come out on the ticket with a comma. Rate code 4 is the 10,5 % of the example above.
    ASSERT_EQ(b.ImprimirItem(200, "Cable", "2.5", "80.0000", 4, 0, "", 1, "", "", 7), 0);
    // The payment is loaded after the items and before the close, and its line must stand directly
    // under the total.
    ASSERT_EQ(b.CargarPago(200, 20, 1, "221.00", "", "", "", ""), 0);
    ASSERT_EQ(b.CerrarComprobante(), 0);
    const QString tique = ticket(QStringLiteral("Tique Factura A 0001-00000001.txt"));
    EXPECT_TRUE(tique.contains(QStringLiteral("\nCUIT: 20123456786\n"))) << tique.toStdString();
    EXPECT_TRUE(tique.contains(QStringLiteral("  2,5 x 80,0000 (IVA 10,5 %)  221,00\n"))) << tique.toStdString();
    EXPECT_TRUE(tique.contains(QStringLiteral("TOTAL 221,00\nTarjeta de crédito 221,00"))) << tique.toStdString();
    EXPECT_TRUE(sin_puntos(tique)) << tique.toStdString();

    ControlHasar& hasar = sim.control_hasar();
    hasar.DatosComprador(QStringLiteral("Juan Pérez"), QStringLiteral("28123456"), 50, 67, QStringLiteral("Mitre 10"));
    hasar.AbrirComprobante(49);
    // The Hasar control takes the price with VAT included, so nothing is added to it: 2.5 × 96.80
    // = 242.00.
    hasar.ImprimirItem(QStringLiteral("Cable"), 2.5, 96.8, 21, 0);
    hasar.CerrarComprobante();
    const QString factura = ticket(QStringLiteral("Factura B 0001-00000001.txt"));
    EXPECT_TRUE(factura.contains(QStringLiteral("\nDNI: 28123456\n"))) << factura.toStdString();
    EXPECT_TRUE(factura.contains(QStringLiteral("  2,5 x 96,80 (IVA 21 %)  242,00\n"))) << factura.toStdString();
    EXPECT_TRUE(sin_puntos(factura)) << factura.toStdString();

    // Both interfaces work on one printer and one day, so the closing made through the Hasar
    // control also holds the library's ticket: 221,00 + 242,00 = 463,00.
    hasar.CierreZ();
    const QString z = ticket(QStringLiteral("Cierre Z 0001.txt"));
    EXPECT_TRUE(z.contains(QStringLiteral("Total: 463,00"))) << z.toStdString();
}

TEST(ImpresoraFiscalSimulada, CamposDeAnchoFijoDelControlEpson) {
    // Twelve fields whose digits carry no decimal point: the quantity "00001000" has three implied
    // decimals and is 1, and the price "000012100" has two and is 121.00. On this B voucher the
    // price already includes VAT, so the total is 121,00.
    const QStringList bueno = {"Tornillo", "00001000", "000012100", "2100", "M", "00001", "00000000", "\x7f", "\x7f", "\x7f", "0000",
                               "000000000000000"};
    const struct {
        // Position in bueno, counted from 0, of the one field the row spoils. The bad values are
        // too short for the field or hold a character that is not a digit.
        int campo;
        QString valor;
    } malos[] = {{1, "1000"}, {1, "0000100A"}, {2, "12100"}, {2, "0000121.0"}, {3, "21"}, {5, "1"}, {6, "0"}, {10, "00"}, {11, "0"}};
    QTemporaryDir dir;
    Sim sim(dir.filePath(Sim::kCarpeta));
    ControlEpson& epson = sim.control_epson();
    // The opening takes 19 fields. Those this test gives no value keep \x7f, and fields 0 and 2
    // choose the voucher, here one kept as "Factura B".
    QStringList apertura(19, QStringLiteral("\x7f"));
    apertura[0] = "T";
    apertura[2] = "B";
    ASSERT_TRUE(epson.AbrirComprobante(apertura));
    EXPECT_FALSE(epson.AbrirComprobante(apertura)) << "a second opening";
    for (const auto& m : malos) {
        // A copy of the accepted item with a single field changed, so that a refusal can only come
        // from that field. The item is printed unchanged after the loop, which proves the rest
        // valid.
        QStringList campos = bueno;
        campos[m.campo] = m.valor;
        EXPECT_FALSE(epson.ImprimirItem(campos)) << m.campo << " " << m.valor.toStdString();
    }
    // The same valid values with the last field left out: a list of eleven is refused too.
    EXPECT_FALSE(epson.ImprimirItem(bueno.mid(0, 11)));
    ASSERT_TRUE(epson.ImprimirItem(bueno));
    ASSERT_TRUE(epson.CerrarComprobante("T", "B ", "Gracias"));
    const QString ticket = QString::fromUtf8(leer_archivo_sim(QDir(sim.carpeta()).filePath("Factura B 0001-00000001.txt")));
    // One line and the total of one item: none of the refused calls, nor the refused second
    // opening, left a trace on the voucher.
    EXPECT_EQ(ticket.count("Tornillo"), 1) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains("TOTAL 121,00")) << ticket.toStdString();
    EXPECT_FALSE(epson.CerrarComprobante("T", "B ", "Gracias")) << "nothing open";
    EXPECT_FALSE(epson.ImprimirItem(bueno)) << "nothing open";
    // The refused kind makes no closing, so the count below is 1 and not 2.
    EXPECT_FALSE(epson.CierreFiscal({"Y"}));
    EXPECT_TRUE(epson.CierreFiscal({"Z"}));
    EXPECT_EQ(sim.cierres_z(), 1);
}

TEST(ImpresoraFiscalSimulada, FallasPedidasPorLaPrueba) {
    Conectada p;
    // Taken before the opening and compared while the voucher is open: opening one writes nothing
    // to the folder, only closing it does.
    const auto antes = contenido(p.carpeta());
    ASSERT_EQ(p.b.AbrirComprobante(2), 0);

    // The call answers the code it was asked to without doing its work: the voucher stays open and
    // no file changes. The code can be any number, not only one of the printer's own.
    p.sim.fallar("CerrarComprobante", 4242);
    EXPECT_EQ(p.b.CerrarComprobante(), 4242);
    EXPECT_TRUE(p.sim.comprobante_abierto());
    EXPECT_EQ(contenido(p.carpeta()), antes);

    // Asked of the same call with no quitar_fallas in between; from here on it must raise instead
    // of answering the 4242.
    p.sim.lanzar("CerrarComprobante", 1002, "Papel agotado");
    try {
        p.b.CerrarComprobante();
        // Reached only if the call returns, which would otherwise let the test pass without the
        // catch having checked anything.
        ADD_FAILURE() << "no error raised";
    } catch (const ErrorDispositivo& e) {
        EXPECT_EQ(e.numero(), 1002);
        EXPECT_EQ(e.descripcion(), QStringLiteral("Papel agotado"));
        EXPECT_EQ(e.origen(), QStringLiteral("EpsonFiscalInterface"));
    }
    // A call that raised is written in the journal with the word "error" and not with the number
    // it carried.
    EXPECT_EQ(p.sim.diario().last().resultado, QStringLiteral("error"));

    p.sim.quitar_fallas();
    p.sim.biblioteca_no_disponible(true);
    EXPECT_THROW(p.b.Conectar(), ErrorDispositivo);
    EXPECT_NO_THROW(p.sim.control_epson().Estado());  // the controls are no library
    p.sim.quitar_fallas();
    // The voucher opened at the start has lived through both failed closes and the unavailable
    // library, and closes normally once the failures are withdrawn.
    EXPECT_EQ(p.b.CerrarComprobante(), 0);

    // The Epson control's refused command answers false; the Hasar's raises the printer's error.
    p.sim.fallar("Estado", 1);
    EXPECT_FALSE(p.sim.control_epson().Estado());
    p.sim.lanzar("Modelo", 9, "Sin respuesta");
    EXPECT_THROW(p.sim.control_hasar().Modelo(), ErrorDispositivo);
    p.sim.fallar("ImprimirItem", Sim::kCampoInvalido);
    EXPECT_THROW(p.sim.control_hasar().ImprimirItem("x", 1, 1, 21, 0), ErrorDispositivo);
}

// A call whose answer is lost on the port: it did its work (the ticket printed, its number moved
// on), and the library answers its port's timeout, the controls raise it.
TEST(ImpresoraFiscalSimulada, UnaRespuestaPerdidaTrasHacerLaLlamada) {
    Conectada p;
    // Read before the sale, so that the check below measures one step and does not depend on what
    // the fixture sold.
    const qint32 antes = p.sim.ultimo_numero(QStringLiteral("Tique Factura B"));
    p.sim.perder_respuesta(QStringLiteral("CerrarComprobante"));
    ASSERT_EQ(p.b.CargarDatosCliente("Cliente", "", "Calle 1", "", "", 1, "12345678", 5), 0);
    ASSERT_EQ(p.b.AbrirComprobante(2), 0);
    ASSERT_EQ(p.b.ImprimirItem(200, "Tornillo", "2", "100", 5, 0, "0000000.0000", 1, "X", "", 7), 0);
    // The code alone does not say that nothing was printed: the voucher is closed and its number
    // taken. A caller that meets it has to ask the printer for its last number before it sells
    // again.
    EXPECT_EQ(p.b.CerrarComprobante(), Sim::kSinRespuesta);
    EXPECT_FALSE(p.sim.comprobante_abierto());
    EXPECT_EQ(p.sim.ultimo_numero(QStringLiteral("Tique Factura B")), antes + 1);
    EXPECT_EQ(p.sim.diario().last().resultado, QStringLiteral("sin respuesta"));

    // First the call succeeds, so that the error expected next can only come from the lost answer.
    ASSERT_TRUE(p.sim.control_hasar().Modelo() > 0);
    p.sim.perder_respuesta(QStringLiteral("Modelo"));
    EXPECT_THROW(p.sim.control_hasar().Modelo(), ErrorDispositivo);
    p.sim.quitar_fallas();
    EXPECT_NO_THROW(p.sim.control_hasar().Modelo());
}

// The members a device interface declares, as its header reads (every "virtual … Name(" but the
// destructor): a member added later is in the tables below, or they fail.
QStringList miembros_de(const QString& cabecera) {
    // The macro holds the folder of the interface headers. If the header cannot be opened the
    // check fails here and the list comes back empty, which the test using it also refuses.
    QFile f(QDir(QStringLiteral(BRISOLVEK_INTERFACES_DISPOSITIVOS)).filePath(cabecera));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << cabecera.toStdString();
    // Between "virtual" and the name only words, colons, angle brackets, ampersands and spaces may
    // stand. The "~" is not among them, which is what leaves the destructor out; a return type
    // written with any other character, such as "*" or a comma, would need adding here.
    static const QRegularExpression declarado(QStringLiteral("\\bvirtual\\s+[\\w:<>&\\s]*?\\b(\\w+)\\s*\\("));
    QStringList nombres;
    for (auto it = declarado.globalMatch(QString::fromUtf8(f.readAll())); it.hasNext();) nombres << it.next().captured(1);
    return nombres;
}

// One call of a control's member with arguments the printer takes. A command whose false
// says "refused" answers it; any other member answers nothing (its value is an answer, so a
// refusal must raise).
struct Miembro {
    bool con_abierto;  // called on a voucher in progress (with one item), as it succeeds
    std::function<std::optional<bool>(Sim&)> llamar;
};

// Shared by the AbrirComprobante row and by the step that opens a voucher for the other rows, so
// both use an opening known to be accepted.
QStringList apertura_epson() {
    QStringList campos(19, QStringLiteral("\x7f"));
    campos[0] = "T";
    campos[2] = "B";
    return campos;
}
const QStringList kItemEpson = {"Tornillo", "00001000", "000012100", "2100", "M", "00001", "00000000", "\x7f", "\x7f", "\x7f", "0000",
                                "000000000000000"};

// The keys must be spelled as in the header, since they are matched against its members and also
// passed to fallar. In the rows for members that return no success flag, the comma operator makes
// the call, drops its value and returns an empty optional.
const QMap<QString, Miembro> kMiembrosEpson = {
    {"Puerto", {false, [](Sim& s) { return s.control_epson().Puerto(2), std::optional<bool>(); }}},
    {"Velocidad", {false, [](Sim& s) { return s.control_epson().Velocidad("9600"), std::optional<bool>(); }}},
    {"Estado", {false, [](Sim& s) { return std::optional<bool>(s.control_epson().Estado()); }}},
    {"AbrirComprobante", {false, [](Sim& s) { return std::optional<bool>(s.control_epson().AbrirComprobante(apertura_epson())); }}},
    {"ImprimirItem", {true, [](Sim& s) { return std::optional<bool>(s.control_epson().ImprimirItem(kItemEpson)); }}},
    {"CerrarComprobante", {true, [](Sim& s) { return std::optional<bool>(s.control_epson().CerrarComprobante("T", "B ", "Gracias")); }}},
    {"CierreFiscal", {false, [](Sim& s) { return std::optional<bool>(s.control_epson().CierreFiscal({"Z"})); }}},
    {"UltimoComprobante", {false, [](Sim& s) { return s.control_epson().UltimoComprobante("B", false), std::optional<bool>(); }}},
    {"Cancelar", {true, [](Sim& s) { return std::optional<bool>(s.control_epson().Cancelar()); }}},
};

// No Hasar row passes on a boolean, so a refusal here has to raise. This includes
// ComprobanteAbierto, whose false means that no voucher is open and would be taken for a true
// answer.
const QMap<QString, Miembro> kMiembrosHasar = {
    {"Puerto", {false, [](Sim& s) { return s.control_hasar().Puerto(2), std::optional<bool>(); }}},
    {"Velocidad", {false, [](Sim& s) { return s.control_hasar().Velocidad(9600), std::optional<bool>(); }}},
    {"Propiedad26", {false, [](Sim& s) { return s.control_hasar().Propiedad26(false), std::optional<bool>(); }}},
    {"Miembro85", {false, [](Sim& s) { return s.control_hasar().Miembro85(), std::optional<bool>(); }}},
    {"Miembro28", {false, [](Sim& s) { return s.control_hasar().Miembro28(), std::optional<bool>(); }}},
    {"Miembro119", {false, [](Sim& s) { return s.control_hasar().Miembro119(), std::optional<bool>(); }}},
    {"Miembro36", {false, [](Sim& s) { return s.control_hasar().Miembro36(), std::optional<bool>(); }}},
    {"Modelo", {false, [](Sim& s) { return s.control_hasar().Modelo(), std::optional<bool>(); }}},
    {"Estado", {false, [](Sim& s) { return s.control_hasar().Estado(), std::optional<bool>(); }}},
    {"DatosComprador",
     {false, [](Sim& s) { return s.control_hasar().DatosComprador("Juan", "28123456", 50, 67, "Mitre 10"), std::optional<bool>(); }}},
    {"AbrirComprobante", {false, [](Sim& s) { return s.control_hasar().AbrirComprobante(49), std::optional<bool>(); }}},
    {"Identificacion", {true, [](Sim& s) { return s.control_hasar().Identificacion("Ferretería"), std::optional<bool>(); }}},
    {"ImprimirItem", {true, [](Sim& s) { return s.control_hasar().ImprimirItem("Tornillo", 1, 121, 21, 0), std::optional<bool>(); }}},
    {"CerrarComprobante", {true, [](Sim& s) { return s.control_hasar().CerrarComprobante(), std::optional<bool>(); }}},
    {"CierreZ", {false, [](Sim& s) { return s.control_hasar().CierreZ(), std::optional<bool>(); }}},
    {"CierreX", {false, [](Sim& s) { return s.control_hasar().CierreX(), std::optional<bool>(); }}},
    {"UltimoComprobante", {false, [](Sim& s) { return s.control_hasar().UltimoComprobante("B", false), std::optional<bool>(); }}},
    {"ComprobanteAbierto", {false, [](Sim& s) { return s.control_hasar().ComprobanteAbierto(), std::optional<bool>(); }}},
    {"Cancelar", {true, [](Sim& s) { return s.control_hasar().Cancelar(), std::optional<bool>(); }}},
};

// Every member of each control, refused by the printer: a command answers false or raises,
// anything else raises (a refused query is no answer: never an empty number, a zero or "none
// open"), and the refusal changes nothing the printer holds. Each call succeeds unrefused.
TEST(ImpresoraFiscalSimulada, CadaMiembroDeLosControlesRechazadoNoContesta) {
    const struct {
        const char* cabecera;
        const QMap<QString, Miembro>& tabla;
        // Opens a voucher and prints one item through the control under test, for the members that
        // only succeed with one in progress.
        std::function<void(Sim&)> abrir;
    } controles[] = {
        {"control_epson.h", kMiembrosEpson,
         [](Sim& s) {
             ASSERT_TRUE(s.control_epson().AbrirComprobante(apertura_epson()));
             ASSERT_TRUE(s.control_epson().ImprimirItem(kItemEpson));
         }},
        {"control_hasar.h", kMiembrosHasar,
         [](Sim& s) {
             s.control_hasar().AbrirComprobante(49);
             s.control_hasar().ImprimirItem("Arandela", 1, 110.5, 10.5, 0);
         }},
    };
    for (const auto& control : controles) {
        const QStringList miembros = miembros_de(QString::fromLatin1(control.cabecera));
        // Without this check an expression that matched nothing would leave the loop below with no
        // members to try.
        EXPECT_FALSE(miembros.isEmpty()) << control.cabecera;
        // This direction finds a row left behind after its member was renamed or removed; the loop
        // below finds a member that has no row.
        for (const QString& nombre : control.tabla.keys())
            EXPECT_TRUE(miembros.contains(nombre)) << control.cabecera << ": " << nombre.toStdString();
        for (const QString& nombre : miembros) {
            SCOPED_TRACE(std::string(control.cabecera) + ": " + nombre.toStdString());
            const auto m = control.tabla.constFind(nombre);
            if (m == control.tabla.cend()) {
                ADD_FAILURE() << "un miembro que la prueba no llama";
                continue;
            }
            // A printer with one ticket sold: counters and a file to keep.
            const auto preparada = [&](Sim& s) {
                // The first sale goes through the Hasar control whichever control is being tested,
                // since both drive the same printer. The second voucher, if the member needs one,
                // is opened only after this one is closed.
                s.control_hasar().AbrirComprobante(49);
                s.control_hasar().ImprimirItem("Tuerca", 2, 50, 21, 0);
                s.control_hasar().CerrarComprobante();
                if (m->con_abierto) control.abrir(s);
            };
            {
                // First the call with no failure asked, on a printer of its own. It proves the
                // row's arguments and state acceptable, so that the refusal in the second half is
                // due to fallar alone.
                QTemporaryDir dir;
                Sim sim(dir.filePath(Sim::kCarpeta));
                preparada(sim);
                std::optional<bool> r;
                EXPECT_NO_THROW(r = m->llamar(sim)) << "sin rechazo";
                // Both true and an empty optional pass; only a plain false means the printer
                // refused.
                EXPECT_NE(r, std::optional<bool>(false)) << "sin rechazo";
            }
            // Another new printer, as the successful call may have closed the voucher or moved a
            // counter on the first one.
            QTemporaryDir dir;
            Sim sim(dir.filePath(Sim::kCarpeta));
            preparada(sim);
            // Taken once the sale and the voucher in progress are in place, so that any difference
            // comes from the refused call.
            const auto antes = contenido(sim.carpeta());
            const bool abierto = sim.comprobante_abierto();
            sim.fallar(nombre, Sim::kCampoInvalido);
            try {
                const std::optional<bool> r = m->llamar(sim);
                // An empty optional lands here as well: it means that a member whose value is an
                // answer returned one instead of raising.
                if (r != std::optional<bool>(false)) ADD_FAILURE() << "contestó como si la impresora lo hubiera aceptado";
            } catch (const ErrorDispositivo& e) {
                EXPECT_EQ(e.numero(), Sim::kCampoInvalido);
            }
            EXPECT_EQ(contenido(sim.carpeta()), antes);
            EXPECT_EQ(sim.comprobante_abierto(), abierto);
        }
    }
}

// The Hasar control reports every command the printer refuses with the printer's error, as
// the maker's control does; the refusal changes nothing, the voucher stays open until it is
// closed or cancelled, and a cancelled voucher takes no number.
TEST(ImpresoraFiscalSimulada, HasarInformaCadaRechazoYCancelaElComprobante) {
    QTemporaryDir dir;
    Sim sim(dir.filePath(Sim::kCarpeta));
    ControlHasar& h = sim.control_hasar();
    // Runs an order and turns its refusal into the code it raised, or 0 if it raised nothing. Each
    // refusal that passes through here is also checked for the printer's own description and the
    // control's name as origin.
    const auto codigo = [](const std::function<void()>& orden) -> qint64 {
        try {
            orden();
        } catch (const ErrorDispositivo& e) {
            EXPECT_EQ(e.descripcion(), Sim::descripcion_error(static_cast<qint32>(e.numero())));
            EXPECT_EQ(e.origen(), QStringLiteral("FiscalPrinterLibCtl.HASAR"));
            return e.numero();
        }
        return 0;
    };
    EXPECT_EQ(codigo([&] { h.ImprimirItem("Tornillo", 1, 10, 21, 0); }), Sim::kSinComprobante);
    EXPECT_EQ(codigo([&] { h.CerrarComprobante(); }), Sim::kSinComprobante);
    EXPECT_EQ(codigo([&] { h.AbrirComprobante(7); }), Sim::kCampoInvalido);
    // The refused opening must not leave a voucher half open.
    EXPECT_FALSE(h.ComprobanteAbierto());

    h.AbrirComprobante(49);
    EXPECT_TRUE(h.ComprobanteAbierto());
    // The price has three decimals and this control takes two, so the item is refused while the
    // voucher stays open.
    EXPECT_EQ(codigo([&] { h.ImprimirItem("Tornillo", 1, 10.005, 21, 0); }), Sim::kCampoInvalido);
    // The buyer can only be given before the opening, and this one is refused because a voucher is
    // already in progress.
    EXPECT_EQ(codigo([&] { h.DatosComprador("Juan", "20123456", 50, 67, "x"); }), Sim::kComprobanteAbierto);
    EXPECT_EQ(codigo([&] { h.AbrirComprobante(49); }), Sim::kComprobanteAbierto);
    EXPECT_EQ(codigo([&] { h.CierreZ(); }), Sim::kComprobanteAbierto);
    EXPECT_EQ(codigo([&] { h.CierreX(); }), Sim::kComprobanteAbierto);
    EXPECT_TRUE(h.ComprobanteAbierto());
    // An accepted item after the five refusals shows that the voucher is still usable. It is also
    // the one the next voucher must not contain.
    h.ImprimirItem("Tornillo", 2, 121, 21, 0);

    h.Cancelar();
    EXPECT_FALSE(h.ComprobanteAbierto());
    // No voucher of this letter has been issued, and the control answers that with an empty text
    // and not with "0".
    EXPECT_EQ(h.UltimoComprobante("B", false), QString());
    EXPECT_TRUE(QDir(sim.carpeta()).entryList({"Factura*"}, QDir::Files).isEmpty());
    EXPECT_NO_THROW(h.Cancelar());  // nothing open: nothing to do

    // The next voucher is number 1 and holds only its own items.
    h.AbrirComprobante(49);
    h.ImprimirItem("Arandela", 1, 110.5, 10.5, 0);
    h.CerrarComprobante();
    EXPECT_EQ(h.UltimoComprobante("B", false), QStringLiteral("1"));
    const QString factura = QString::fromUtf8(leer_archivo_sim(QDir(sim.carpeta()).filePath("Factura B 0001-00000001.txt")));
    EXPECT_FALSE(factura.contains("Tornillo")) << factura.toStdString();
    EXPECT_TRUE(factura.contains("TOTAL 110,50")) << factura.toStdString();
}

// A full disk is told as such, by every interface: the voucher is not kept and stays open.
TEST(ImpresoraFiscalSimulada, DiscoLlenoSeNombra) {
    // The fixture connects and sells its ticket before the limit is set, since that sale has to
    // write its files.
    Conectada p;
    ControlHasar& h = p.sim.control_hasar();
    ASSERT_EQ(p.b.AbrirComprobante(2), 0);
    {
        // Writing fails for as long as this object lives, so the calls that are to meet a full
        // disk stay inside its block.
        LimiteTamanoArchivos lleno(0);
        EXPECT_EQ(p.b.CerrarComprobante(), Sim::kSinEspacio);
        // The answer is the open voucher and not the disk, so that check comes first. It also
        // shows that the failed close left the voucher in progress.
        EXPECT_EQ(p.b.ImprimirCierreX(), Sim::kComprobanteAbierto);
        // Cancelling works even with no space left, and it clears the way for the Z closing, which
        // would otherwise be refused for the open voucher.
        ASSERT_EQ(p.b.Cancelar(), 0);
        EXPECT_EQ(p.b.ImprimirCierreZ(), Sim::kSinEspacio);
        h.AbrirComprobante(49);
        try {
            h.CerrarComprobante();
            ADD_FAILURE() << "no error raised";
        } catch (const ErrorDispositivo& e) {
            EXPECT_EQ(e.numero(), Sim::kSinEspacio);
        }
        EXPECT_TRUE(h.ComprobanteAbierto());
    }
    EXPECT_EQ(Sim::descripcion_error(Sim::kSinEspacio),
              QStringLiteral("La impresora no pudo guardar el comprobante: no queda espacio en el disco"));
    // Neither the closing nor the voucher that could not be written moved its counter, so no
    // number is skipped once there is space again.
    EXPECT_EQ(p.sim.cierres_z(), 0);
    EXPECT_EQ(p.sim.ultimo_numero("Factura B"), 0);
}

TEST(ImpresoraFiscalSimulada, LetraDeLosComprobantesQueEligeLaImpresora) {
    // Each row tries two separate things on one printer: condicion decides the library's voucher
    // and hasar the control's. The last row repeats values seen above, where buyer code 1 gave an
    // A and kind 49 a B, and both become C because the seller is a monotributo.
    const struct {
        bool monotributo;
        qint32 condicion;  // the buyer's VAT code; 0: no buyer
        qint32 hasar;      // the Hasar's voucher kind
        QString tique;
        QString factura;
    } casos[] = {
        {false, 1, 48, "Tique Factura A", "Factura A"},
        {false, 5, 49, "Tique Factura B", "Factura B"},
        {false, 0, 83, "Tique", "Nota de Crédito B"},
        {true, 1, 49, "Tique Factura C", "Factura C"},
    };
    for (const auto& c : casos) {
        QTemporaryDir dir;
        Sim sim(dir.filePath(Sim::kCarpeta));
        // The printer asks this function for the seller's condition. Holding c by reference is
        // sound because sim is destroyed at the end of the same turn of the loop.
        sim.emisor_monotributo = [&c] { return c.monotributo; };
        BibliotecaEpsonFiscal& b = sim.biblioteca();
        b.ConfigurarPuerto("1");
        ASSERT_EQ(b.Conectar(), 0);
        if (c.condicion) {
            ASSERT_EQ(b.CargarDatosCliente("Cliente", "", "", "", "", 3, "30700000001", c.condicion), 0);
        }
        ASSERT_EQ(b.AbrirComprobante(2), 0);
        // A voucher with no items can be closed and takes its number, which is all this test needs
        // to see which kind it was.
        ASSERT_EQ(b.CerrarComprobante(), 0);
        EXPECT_EQ(sim.ultimo_numero(c.tique), 1) << c.tique.toStdString();
        sim.control_hasar().AbrirComprobante(c.hasar);
        sim.control_hasar().CerrarComprobante();
        EXPECT_EQ(sim.ultimo_numero(c.factura), 1) << c.factura.toStdString();
    }
}

TEST(ImpresoraFiscalSimulada, CarpetaQueNoSePuedeEscribir) {
    QTemporaryDir dir;
    // A plain file stands where the parent folder should be, so the printer's folder cannot be
    // created whatever rights the account running the test has.
    const QString archivo = dir.filePath("no es carpeta");
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Sim sim(archivo + "/" + Sim::kCarpeta);
    BibliotecaEpsonFiscal& b = sim.biblioteca();
    b.ConfigurarPuerto("1");
    // Connecting and opening a voucher need no folder; the failure only shows when the close has a
    // ticket to keep.
    ASSERT_EQ(b.Conectar(), 0);
    ASSERT_EQ(b.AbrirComprobante(2), 0);
    EXPECT_EQ(b.CerrarComprobante(), Sim::kSinArchivo);
    EXPECT_TRUE(sim.comprobante_abierto());  // the voucher waits to be closed again
    EXPECT_EQ(sim.ultimo_numero("Tique"), 0);
    EXPECT_EQ(b.ImprimirCierreX(), Sim::kComprobanteAbierto);
    // The Hasar control reports a report it could not make, as it reports a close.
    Sim hasar(archivo + "/" + Sim::kCarpeta);
    EXPECT_THROW(hasar.control_hasar().CierreZ(), ErrorDispositivo);
    EXPECT_THROW(hasar.control_hasar().CierreX(), ErrorDispositivo);
    EXPECT_EQ(hasar.cierres_z(), 0);
}

// The library's USB port is "0"; its codes of VAT responsibility are 1 and 3 to 11.
TEST(ImpresoraFiscalSimulada, PuertoUsbYCondicionesDeIva) {
    QTemporaryDir dir;
    Sim sim(dir.filePath(Sim::kCarpeta));
    BibliotecaEpsonFiscal& b = sim.biblioteca();
    b.ConfigurarPuerto("0");
    ASSERT_EQ(b.Conectar(), 0);
    // The values next to the accepted ones: below the first, in the gap between 1 and 3, and above
    // the last. The other arguments are those of the accepted calls, so only the code can be the
    // cause.
    for (const qint32 codigo : {0, 2, 12}) EXPECT_EQ(b.CargarDatosCliente("x", "", "", "", "", 1, "1", codigo), Sim::kCampoInvalido) << codigo;
    for (const qint32 codigo : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11}) EXPECT_EQ(b.CargarDatosCliente("x", "", "", "", "", 1, "1", codigo), 0) << codigo;
}

}  // namespace

// Each interface takes the decimals its model takes and prints each item's amount in cents
// (quantity × price, with the VAT added to a price without it); the ticket, the day and the
// Z closing add those amounts, never a fraction of a cent.
TEST(ImpresoraFiscalSimulada, ItemsAlCentavoYTotalDelDiaExacto) {
    QTemporaryDir dir;
    Sim sim(dir.filePath(Sim::kCarpeta));
    BibliotecaEpsonFiscal& b = sim.biblioteca();
    b.ConfigurarPuerto("2");
    ASSERT_EQ(b.Conectar(), 0);
    // The two refused rows sit between accepted ones in the same voucher and must add nothing:
    // 109.99 + 109.98 + 30.25 = 250.22. Added without rounding each item, the first two would come
    // to 219.969893 and not 219.97.
    const struct {
        const char* cantidad;
        const char* neto;
        qint32 codigo;
    } biblioteca[] = {
        {"1", "90.9008", 0},              // 109.989968: 109.99
        {"3", "30.2975", 0},              // 109.979925: 109.98
        {"1", "90.90082644628", Sim::kCampoInvalido},  // more than four decimals
        {"0.33333", "10", Sim::kCampoInvalido},
        {"2.5", "10.0000", 0},            // 30.25
    };
    ASSERT_EQ(b.AbrirComprobante(2), 0);
    for (const auto& i : biblioteca) EXPECT_EQ(b.ImprimirItem(200, "x", i.cantidad, i.neto, 5, 0, "", 1, "", "", 7), i.codigo) << i.neto;
    ASSERT_EQ(b.CerrarComprobante(), 0);
    const QString tique = QString::fromUtf8(leer_archivo_sim(QDir(sim.carpeta()).filePath("Tique 0001-00000001.txt")));
    EXPECT_TRUE(tique.contains("TOTAL 250,22")) << tique.toStdString();
    EXPECT_DOUBLE_EQ(sim.total_del_dia(), 250.22);

    // The Epson control: three decimals of quantity, two of price; an A voucher's net prices.
    ControlEpson& epson = sim.control_epson();
    // The third field asks for an A voucher this time, whose prices are net: VAT is added to them,
    // unlike the B voucher of the fixed-width test.
    QStringList apertura(19, QStringLiteral("\x7f"));
    apertura[0] = "T";
    apertura[2] = "A";
    ASSERT_TRUE(epson.AbrirComprobante(apertura));
    const QStringList item = {"Lija", "00010000", "000008264", "2100", "M", "00001", "00000000", "\x7f", "\x7f", "\x7f", "0000",
                              "000000000000000"};
    ASSERT_TRUE(epson.ImprimirItem(item));  // 10 × 82.64 × 1.21 = 999.944
    ASSERT_TRUE(epson.CerrarComprobante("T", "A ", "Gracias"));
    // The item's 999.944 is printed as 999.94 and joins the library's ticket in the same day:
    // 250.22 + 999.94.
    EXPECT_DOUBLE_EQ(sim.total_del_dia(), 1250.16);

    // The Hasar control: three decimals of quantity, two of price (VAT included).
    ControlHasar& hasar = sim.control_hasar();
    hasar.AbrirComprobante(49);
    EXPECT_THROW(hasar.ImprimirItem("Cinta", 3, 36.663, 21, 0), ErrorDispositivo);  // three decimals of price
    // VAT is already in these prices: 73.32 + 36.67 + 1845.00 = 1954.99.
    hasar.ImprimirItem("Cinta", 2, 36.66, 21, 0);
    hasar.ImprimirItem("Cinta", 1, 36.67, 21, 0);
    hasar.ImprimirItem("Cable", 1.5, 1230, 21, 0);
    hasar.CerrarComprobante();
    // Counting back from the end of the journal: the close, the three accepted items, then the
    // refused one in fifth place. Another call added between them would move this index.
    EXPECT_EQ(sim.diario()[sim.diario().size() - 5].resultado, QString::number(Sim::kCampoInvalido));
    const QString factura = QString::fromUtf8(leer_archivo_sim(QDir(sim.carpeta()).filePath("Factura B 0001-00000001.txt")));
    EXPECT_TRUE(factura.contains("TOTAL 1954,99")) << factura.toStdString();
    // Three items named "Cinta" were sent and one was refused, so only two lines may appear.
    EXPECT_EQ(factura.count("Cinta"), 2) << factura.toStdString();

    hasar.CierreZ();
    const QString z = QString::fromUtf8(leer_archivo_sim(QDir(sim.carpeta()).filePath("Cierre Z 0001.txt")));
    EXPECT_TRUE(z.contains("Total: 3205,15")) << z.toStdString();  // 250.22 + 999.94 + 1954.99
}
