// Closing the receipt and whole sales as the invoicing dialog runs them (connect, open,
// items, close, disconnect) on the simulated printer: its tickets, its numbers across
// restarts, the card payments, the TM-T900FA voucher number and the CLO001 frame.
#include <gtest/gtest.h>

#include <QDir>
#include <optional>

#include "fiscal/configuracion_fiscal.h"
#include "fiscal/factura_electronica_venta.h"
#include "fiscal/impresora_fiscal.h"
#include "fiscal/impresora_prueba.h"
#include "support/limites_prueba.h"

namespace IF = Impresora_Fiscal;
namespace CF = Configuracion_Fiscal;

namespace {

// The general box text of a failed close. On the TM-T900FA the tests expect it when there is no
// error code from the printer to explain, as with a close stopped by the guards or an error raised
// by the library. A refusal that returns a code shows the library's description and the code
// instead.
const QString kCajaCierre = QStringLiteral("ERR CLO001: Se produjo un error de conexión. Intente nuevamente.");

// Quantity and price are text with a decimal comma, as in "110,5", while the rate is a number.
// Venta::items fills these fields by position, so their order matters.
struct ItemTicket {
    QString descripcion;
    QString cantidad;
    QString precio;
    double tasa;
};

// One sale as the invoicing dialog runs it, one success flag through every step.
struct Venta {
    QString letra = QStringLiteral("B");
    QString nombre = QStringLiteral("Juan Pérez");
    QString domicilio = QStringLiteral("Belgrano 100");
    QString tipo = QStringLiteral("DNI");
    QString numero = QStringLiteral("12345678");
    QString iva = QStringLiteral("F");
    QString iva_comercio = QStringLiteral("I");
    // The default cart adds up to 2 x 121 + 110,50 = 352,50, the total that cerrar() sends and
    // that the tickets are searched for. A change here has to be carried to both.
    QList<ItemTicket> items = {{"Tornillo", "2", "121", 21}, {"Arandela", "1", "110,5", 10.5}};
    // Amounts paid by credit and debit card. Zero means no card payment: the TM-T900FA then gets
    // no CargarPago call.
    double credito = 0;
    double debito = 0;

    bool abrir() { return IF::IF_Open(letra, nombre, domicilio, tipo, numero, iva, iva_comercio, false, false); }
    // The total is a fixed text, not the sum of items, so it only fits a cart worth 352,50.
    bool cerrar() { return IF::IF_Close(letra, QStringLiteral("352,50"), letra, false, credito, debito); }
    // Each step runs only while the earlier ones succeeded. The first failure skips the rest,
    // IF_Disconnect included, so a Desconectar seen after a failed sale was made by the failing
    // step itself. The steps share IF::estado() and the simulated printer, so the test's
    // ImpresoraPrueba has to be built before the sale.
    bool vender() {
        bool ok = IF::IF_Connect();
        if (ok) ok = abrir();
        for (const ItemTicket& i : items)
            if (ok) ok = IF::IF_ADD_ELEMENT(i.descripcion, i.cantidad, i.precio, iva, i.tasa);
        if (ok) ok = cerrar();
        if (ok) ok = IF::IF_Disconnect();
        return ok;
    }
};

// A file that cannot be opened reads as an empty string, so a search for text in a ticket that was
// never written fails as an ordinary expectation.
QString leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(ImpresoraFiscalCierre, VentaCompletaEnLaTM900) {
    ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
    Venta v;
    // The whole total goes on the credit card, so exactly one payment call is expected below.
    v.credito = 352.5;
    ASSERT_TRUE(v.vender());
    EXPECT_EQ(IF::estado().IF_numero_comprobante, QStringLiteral("1"));
    EXPECT_EQ(IF::estado().IF_conectado, QStringLiteral("No"));
    EXPECT_EQ(IF::estado().IF_ticket_abierto, QStringLiteral("No"));
    EXPECT_TRUE(p.dialogos.llamadas.isEmpty());
    EXPECT_EQ(p.argumentos("CargarPago"), QList<QStringList>({{"200", "20", "1", "352.5", "", "", "", ""}}));

    const QString ticket = leer(QDir(p.carpeta_impresora()).filePath("Tique Factura B 0001-00000001.txt"));
    // The customer is "Juan Pérez" in the sale; the name reaches the ticket without its accent.
    EXPECT_TRUE(ticket.contains("Juan Perez")) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains("TOTAL 352,50")) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains("Tarjeta de crédito 352,50")) << ticket.toStdString();
    // The tax inside the prices: 242 at 21% holds 242 - 242 / 1.21 = 42, and 110,50 at 10,5% holds
    // 110,50 - 110,50 / 1.105 = 10,50. Together they give 52,50.
    EXPECT_TRUE(ticket.contains("IVA Contenido:52,50")) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains("147 TELEFONO GRATUITO CABA")) << ticket.toStdString();
    const QStringList prn = p.log("PRN");
    EXPECT_TRUE(prn.contains("Epson TM-T900FA - se pudo recuperar el numero de comprobante: '1'."));
    EXPECT_TRUE(prn.contains("FACTURA - Fin"));

    // The next sale takes the next number, and so does one after a restart.
    Venta w;
    ASSERT_TRUE(w.vender());
    EXPECT_EQ(IF::estado().IF_numero_comprobante, QStringLiteral("2"));
    p.reiniciar();
    Venta x;
    ASSERT_TRUE(x.vender());
    EXPECT_EQ(IF::estado().IF_numero_comprobante, QStringLiteral("3"));
    // The state keeps the number as text and the simulated printer keeps its own count for each
    // kind of voucher; the two have to agree after the restart.
    EXPECT_EQ(p.sim().ultimo_numero(QStringLiteral("Tique Factura B")), 3);
    // Only finished files in the printer's folder.
    QStringList archivos = QDir(p.carpeta_impresora()).entryList(QDir::Files);
    // This sort tells capitals from small letters, so "T" comes before "c" and contadores.json
    // ends the list. QDir's default order ignores case and would put it first.
    archivos.sort();
    EXPECT_EQ(ImpresoraPrueba::texto(archivos),
              ImpresoraPrueba::texto({"Tique Factura B 0001-00000001.txt", "Tique Factura B 0001-00000002.txt",
                                      "Tique Factura B 0001-00000003.txt", "contadores.json"}));

    // The number stays until the next receipt is opened.
    Venta y;
    ASSERT_TRUE(IF::IF_Connect());
    EXPECT_EQ(IF::estado().IF_numero_comprobante, QStringLiteral("3"));
    ASSERT_TRUE(y.abrir());
    EXPECT_TRUE(IF::estado().IF_numero_comprobante.isEmpty());
}

// One case without cards and one that splits the total over both, 100.25 + 252.25 = 352.50. Each
// case has its own ImpresoraPrueba, so the calls and log lines counted are of that sale alone.
TEST(ImpresoraFiscalCierre, TM900PagosConTarjeta) {
    const struct {
        double credito;
        double debito;
        QList<QStringList> pagos;
        QStringList lineas;
    } casos[] = {
        {0, 0, {}, {"Epson TM-T900FA - No tengo que poner el pago con tarjeta de credito: 0",
                    "Epson TM-T900FA - No tengo que poner el pago con tarjeta de debito: 0"}},
        {100.25, 252.25, {{"200", "20", "1", "100.25", "", "", "", ""}, {"200", "21", "1", "252.25", "", "", "", ""}},
         {"Epson TM-T900FA - Intento agregar un pago con tarjeta credito de 000000100,25",
          "Epson TM-T900FA - se agrego un pago con tarjeta debito de 000000252,25"}},
    };
    for (const auto& c : casos) {
        ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
        Venta v;
        v.credito = c.credito;
        v.debito = c.debito;
        ASSERT_TRUE(v.vender());
        // One argument list for each call, in order: credit goes first with "20", debit second
        // with "21". The amount travels with a decimal point, unlike the comma of the item prices.
        // An empty list means that no call was made.
        EXPECT_EQ(p.argumentos("CargarPago"), c.pagos);
        QStringList prn;
        // The log keeps a comma inside a message as ";;". It is turned back here so that the
        // expected lines can be written with plain commas.
        for (QString l : p.log("PRN")) prn << l.replace(";;", ",");
        for (const QString& l : c.lineas) EXPECT_TRUE(prn.contains(l)) << l.toStdString();
    }
}

TEST(ImpresoraFiscalCierre, TM900LetraANoCambiaLaColaDeLaApertura) {
    ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
    Venta v;
    // A letter A sale also changes the customer's document to a CUIT and the tax condition to "I";
    // the defaults of Venta belong to letter B.
    v.letra = QStringLiteral("A");
    v.tipo = QStringLiteral("CUIT");
    v.numero = QStringLiteral("30-70000000-1");
    v.iva = QStringLiteral("I");
    ASSERT_TRUE(v.vender());
    EXPECT_EQ(p.argumentos("EstablecerCola").size(), 7);  // those of the opening only
    EXPECT_TRUE(p.log("INF").contains("Establece una cola de factura con el numero 147 de area de defensa al consumidor."));
    const QString ticket = leer(QDir(p.carpeta_impresora()).filePath("Tique Factura A 0001-00000001.txt"));
    // The contained tax is printed on the letter B ticket of the first test and must be absent
    // from a letter A one.
    EXPECT_FALSE(ticket.contains("IVA Contenido")) << ticket.toStdString();
}

// The state is set by hand, without connecting or opening, so that each case lacks exactly one of
// the two conditions a close needs: an open ticket in the first, a connection in the second.
TEST(ImpresoraFiscalCierre, TM900GuardasSinLlamarALaBiblioteca) {
    const struct {
        QString conectado;
        QString ticket;
        QString linea;
    } casos[] = {
        {"Si", "No", "Epson TM-T900FA - se intento cerrar un ticket y el ticket no esta abierto (en funcion IF_CLOSE)"},
        {"No", "Si", "Epson TM-T900FA - se intento cerrar un ticket y la impresora no esta conectada (en funcion IF_CLOSE)"},
    };
    for (const auto& c : casos) {
        ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
        IF::estado().IF_conectado = c.conectado;
        IF::estado().IF_ticket_abierto = c.ticket;
        Venta v;
        EXPECT_FALSE(v.cerrar());
        // Only the failure's own calls are made, the error description and the disconnection.
        // Neither a payment nor CerrarComprobante is tried, and there is no Cancelar either, as no
        // voucher was opened on the printer.
        EXPECT_EQ(p.sim().funciones(), QStringList({"ConsultarDescripcionDeError", "Desconectar"}));
        EXPECT_EQ(p.dialogos.mensajes(), QStringList({kCajaCierre}));
        const QStringList prn = p.log("PRN");
        EXPECT_TRUE(prn.contains(c.linea));
        const qsizetype codigo = prn.indexOf("    Codigo de error    : 0");
        // Without this stop, a missing line would give -1 and the comparison below would start at
        // the wrong place.
        ASSERT_GE(codigo, 0);
        // The comparison starts two lines after the start of the code line, which leaves out the
        // code and the line that follows it. It runs to the end of the log, so nothing may be
        // written after the two payment lines.
        EXPECT_EQ(ImpresoraPrueba::texto(prn.mid(codigo + 2)),
                  ImpresoraPrueba::texto({"    id Modificador     : 200", "    pago T. Credito    : 0", "    pago T. Debito     : 0"}));
        EXPECT_EQ(IF::estado().IF_conectado, QStringLiteral("No"));
        // The connection always ends as "No" here, but the ticket flag keeps the value it had.
        // Compare the refusals of the next test, which cancel the voucher and set the flag to
        // "No".
        EXPECT_EQ(IF::estado().IF_ticket_abierto, c.ticket);
        EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista);
    }
}

TEST(ImpresoraFiscalCierre, TM900RechazosAlCerrar) {
    {
        // A refused payment: the frame with the library's description, told to the clerk; the
        // voucher is cancelled, so no later close can print it.
        ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
        // fallar makes the named call answer with an error code, while lanzar, used further down,
        // makes it raise an error. The other calls keep working, so this sale opens its ticket and
        // adds its items before it fails.
        p.sim().fallar(QStringLiteral("CargarPago"), ImpresoraFiscalSimulada::kCampoInvalido);
        Venta v;
        v.credito = 121;
        EXPECT_FALSE(v.vender());
        const QString descripcion = ImpresoraFiscalSimulada::descripcion_error(ImpresoraFiscalSimulada::kCampoInvalido);
        const QStringList prn = p.log("PRN");
        EXPECT_TRUE(prn.contains("Epson TM-T900FA - Error al agregar el pago con tarjeta credito (en funcion IF_CLOSE)"));
        EXPECT_TRUE(prn.contains("    Mensaje de error   : " + descripcion));
        EXPECT_TRUE(prn.contains("    pago T. Credito    : 121"));
        EXPECT_EQ(p.dialogos.mensajes(), QStringList({"ERR CLO001: La impresora fiscal rechazó la operación: Un campo no tiene el "
                                                      "formato que la impresora espera (código 0x02000004). Intente nuevamente."}));
        EXPECT_FALSE(p.sim().funciones().contains("CerrarComprobante"));
        const QStringList llamadas = p.sim().funciones();
        // Comparing everything from the payment onwards fixes the order as well: the description
        // is asked for first, then the voucher is cancelled, and the disconnection comes last.
        EXPECT_EQ(ImpresoraPrueba::texto(llamadas.mid(llamadas.indexOf("CargarPago"))),
                  ImpresoraPrueba::texto({"CargarPago", "ConsultarDescripcionDeError", "Cancelar", "Desconectar"}));
        EXPECT_FALSE(p.sim().comprobante_abierto());
        EXPECT_EQ(IF::estado().IF_ticket_abierto, QStringLiteral("No"));
        EXPECT_EQ(IF::estado().IF_conectado, QStringLiteral("No"));
        // A cancelled voucher uses up no number, so the count is still 0.
        EXPECT_EQ(p.sim().ultimo_numero(QStringLiteral("Tique Factura B")), 0);
    }
    {
        // The voucher number cannot be read after the close: the ticket is printed all the same.
        ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
        p.sim().fallar(QStringLiteral("ConsultarNumeroComprobanteUltimo"), 5);
        Venta v;
        EXPECT_TRUE(v.vender());
        EXPECT_TRUE(p.log("PRN").contains(
            "Epson TM-T900FA - NO se pudo recuperar el numero de comprobante;; igual sigo para adelante..."));
        // The sale has no number to show although the printer did close the voucher and counted it
        // as 1. An unread number is logged, not treated as a failed sale.
        EXPECT_TRUE(IF::estado().IF_numero_comprobante.isEmpty());
        EXPECT_EQ(p.sim().ultimo_numero(QStringLiteral("Tique Factura B")), 1);
        EXPECT_TRUE(p.dialogos.llamadas.isEmpty());
    }
    {
        // A close the printer refuses, and one that raises an error, fail the sale and cancel
        // the voucher: no ticket.
        for (const bool lanza : {false, true}) {
            ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
            // The same close fails in two ways: by raising error 1002, or by returning a code. The
            // box, its title and the logged code differ, but the cancellation and the state left
            // behind are the same.
            if (lanza) p.sim().lanzar(QStringLiteral("CerrarComprobante"), 1002, QStringLiteral("Papel agotado"));
            else p.sim().fallar(QStringLiteral("CerrarComprobante"), ImpresoraFiscalSimulada::kSinArchivo);
            Venta v;
            EXPECT_FALSE(v.vender()) << lanza;
            EXPECT_EQ(p.dialogos.mensajes(),
                      QStringList({lanza ? kCajaCierre
                                         : QStringLiteral("ERR CLO001: La impresora fiscal rechazó la operación: La impresora no "
                                                          "pudo guardar el comprobante (código 0x02000006). Intente nuevamente.")}));
            // Only a fault of the connection is titled as one; a full disk is the printer's.
            EXPECT_EQ(p.dialogos.llamadas.value(0).titulo, lanza ? QStringLiteral("Error en la conexión con la Impresora Fiscal")
                                                                 : QStringLiteral("Error de la Impresora Fiscal"));
            // The log writes the code in decimal and the box in hexadecimal: 0x02000006 is
            // 33554432 + 6 = 33554438. A raised error returns no code, so 0 is logged.
            EXPECT_TRUE(p.log("PRN").contains(lanza ? "    Codigo de error    : 0" : "    Codigo de error    : 33554438")) << lanza;
            if (lanza) {
                // The raised number and text go to the error log only; the clerk sees the general
                // box.
                EXPECT_EQ(p.log("ERR").value(0), QStringLiteral("ERR CLO001 - 1002 Papel agotado 0 EpsonFiscalInterface"));
            }
            EXPECT_TRUE(p.sim().funciones().contains("Cancelar")) << lanza;
            EXPECT_FALSE(p.sim().comprobante_abierto()) << lanza;
            EXPECT_EQ(IF::estado().IF_ticket_abierto, QStringLiteral("No"));
            EXPECT_EQ(p.sim().ultimo_numero(QStringLiteral("Tique Factura B")), 0);
        }
    }
}

// Once the printer closed the ticket, nothing after it is a failed close: the log that a full
// disk refuses right after the close neither fails IF_Close nor loses the number.
TEST(ImpresoraFiscalCierre, TM900CierreHechoNoFallaAunqueElLogNoEscriba) {
    ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
    Venta v;
    // The steps are written out instead of calling vender() because the limit must be lifted right
    // after the close, before anything else runs.
    ASSERT_TRUE(IF::IF_Connect());
    ASSERT_TRUE(v.abrir());
    for (const ItemTicket& i : v.items) ASSERT_TRUE(IF::IF_ADD_ELEMENT(i.descripcion, i.cantidad, i.precio, v.iva, i.tasa));
    // Holding the limit in an optional lets it begin inside the callback below and end at the
    // reset.
    std::optional<LimiteTamanoArchivos> lleno;
    p.sim().tras_llamada = [&](const QString& funcion) {
        // The limit starts only once CerrarComprobante has run. Any earlier and it would hit the
        // writing of the ticket itself, which is a refused close and another case. The second
        // condition keeps it from being set twice.
        if (funcion == QLatin1String("CerrarComprobante") && !lleno) lleno.emplace(0);
    };
    // The result is kept and checked after the reset, so that the expectations run with files
    // writable again.
    const bool cerrado = v.cerrar();
    lleno.reset();
    EXPECT_TRUE(cerrado);
    EXPECT_EQ(IF::estado().IF_numero_comprobante, QStringLiteral("1"));
    EXPECT_EQ(IF::estado().IF_ticket_abierto, QStringLiteral("No"));
    EXPECT_TRUE(p.dialogos.llamadas.isEmpty());
    // Cancelling belongs to a close that failed; here the ticket is already printed and numbered.
    EXPECT_FALSE(p.sim().funciones().contains("Cancelar"));
    EXPECT_EQ(p.sim().ultimo_numero(QStringLiteral("Tique Factura B")), 1);
}

TEST(ImpresoraFiscalCierre, VentaCompletaEnElControlEpson) {
    ImpresoraPrueba p(QStringLiteral("Epson"));
    CF::grabar(CF::kMensaje, QStringLiteral("GRACIAS POR SU COMPRA, VUELVA PRONTO"));
    Venta v;
    ASSERT_TRUE(v.vender());
    // The message is cut to its first 20 characters, which ends it at "COMPR". The letter is sent
    // with a space after it.
    EXPECT_EQ(p.argumentos("CerrarComprobante"), QList<QStringList>({{"T", "B ", "GRACIAS POR SU COMPR"}}));
    const QString ticket = leer(QDir(p.carpeta_impresora()).filePath("Factura B 0001-00000001.txt"));
    EXPECT_TRUE(ticket.contains("TOTAL 352,50")) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains("GRACIAS POR SU COMPR")) << ticket.toStdString();
    EXPECT_EQ(p.sim().control_epson().UltimoComprobante("B", false), QStringLiteral("1"));

    // An empty message goes as the empty-field marker; the number goes on after a restart.
    CF::grabar(CF::kMensaje, QString());
    p.reiniciar();
    Venta w;
    ASSERT_TRUE(w.vender());
    // After the restart the recorded calls begin anew, so the first one is this sale's close.
    // Character 127 is what IF_campo_vacio gives for an empty text.
    EXPECT_EQ(p.argumentos("CerrarComprobante").value(0).value(2), QString(QChar(127)));
    EXPECT_EQ(p.sim().control_epson().UltimoComprobante("B", false), QStringLiteral("2"));

    // A close the printer refuses (nothing open, or a full disk) answers False and says so, once.
    for (const bool lleno : {false, true}) {
        ImpresoraPrueba q(QStringLiteral("Epson"));
        Venta x;
        if (lleno) {
            // A plain file takes the path where the printer's folder should be, so the ticket
            // cannot be stored there. It has to be in place before the close.
            QFile bloqueo(q.carpeta_impresora());
            ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
            bloqueo.close();
            ASSERT_TRUE(IF::IF_Connect());
            ASSERT_TRUE(x.abrir());
        }
        EXPECT_FALSE(x.cerrar());
        EXPECT_EQ(q.dialogos.mensajes(),
                  QStringList({"ERR CLO001: La impresora fiscal no cerró el ticket. No se guardó la venta; el carrito queda como estaba."}));
        EXPECT_TRUE(q.log("PRN").filter("FACTURA - Fin").isEmpty());
        // With no voucher closed on this printer the answer is an empty text, not "0".
        EXPECT_EQ(q.sim().control_epson().UltimoComprobante("B", false), QString());
    }
}

TEST(ImpresoraFiscalCierre, VentaCompletaEnElControlHasar) {
    ImpresoraPrueba p(QStringLiteral("Hasar"));
    // The "|" separates the shop's lines: each part is printed on a line of its own at the head of
    // the ticket.
    CF::grabar(CF::kIdFiscal, QStringLiteral("Ferretería El Tornillo|CUIT 30-70000000-1"));
    Venta v;
    ASSERT_TRUE(v.vender());
    const QString ticket = leer(QDir(p.carpeta_impresora()).filePath("Factura B 0001-00000001.txt"));
    // The simulated printer's mark, then the shop's lines in the printer's letters.
    EXPECT_TRUE(ticket.startsWith("*** NO FISCAL - IMPRESORA FISCAL SIMULADA ***\nFerreteria El Tornillo\nCUIT 30-70000000-1\nFactura B"))
        << ticket.toStdString();
    EXPECT_TRUE(ticket.contains("TOTAL 352,50")) << ticket.toStdString();
    EXPECT_EQ(p.sim().control_hasar().UltimoComprobante("B", false), QStringLiteral("1"));
    EXPECT_TRUE(p.dialogos.llamadas.isEmpty());
}

// A close the Hasar could not make is a failed sale, said in the printer's own words (no
// receipt open, its folder not writable, a full disk), and the receipt is cancelled: a retry
// prints a ticket of its own, never this cart with the next.
TEST(ImpresoraFiscalCierre, HasarQueNoCierraFallaLaVentaYCancela) {
    {
        ImpresoraPrueba p(QStringLiteral("Hasar"));
        Venta w;
        EXPECT_FALSE(w.cerrar());
        // The Hasar box gives the code in decimal, where the TM-T900FA gives it in hexadecimal:
        // 33554434 is 0x02000002.
        EXPECT_EQ(p.dialogos.mensajes(),
                  QStringList({"ERR CLO001: La impresora fiscal respondió con un error: No hay un comprobante abierto (código 33554434)."}));
        EXPECT_EQ(p.log("ERR").value(0), QStringLiteral("ERR CLO001 - ") + QString::number(ImpresoraFiscalSimulada::kSinComprobante) +
                                             QStringLiteral(" No hay un comprobante abierto 0 FiscalPrinterLibCtl.HASAR"));
    }
    const struct {
        const char* caso;
        bool disco_lleno;  // else a file where the printer's folder should be
        const char* causa;
    } casos[] = {
        {"carpeta", false, "La impresora no pudo guardar el comprobante (código 33554438)"},
        // What the simulated printer answers on a full disk (the log would not take a line either).
        {"disco lleno", true, "La impresora no pudo guardar el comprobante: no queda espacio en el disco (código 33554439)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ImpresoraPrueba p(QStringLiteral("Hasar"));
        if (c.disco_lleno) {
            // The full disk is played by the answer to the close alone, so the log can still be
            // written and checked.
            p.sim().fallar(QStringLiteral("CerrarComprobante"), ImpresoraFiscalSimulada::kSinEspacio);
        } else {
            QFile bloqueo(p.carpeta_impresora());
            ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
            bloqueo.close();
        }
        Venta v;
        EXPECT_FALSE(v.vender());
        // The forced failure is lifted before the printer is questioned below. The file that
        // blocks the folder in the other case stays.
        p.sim().quitar_fallas();
        EXPECT_EQ(p.dialogos.mensajes(),
                  QStringList({QStringLiteral("ERR CLO001: La impresora fiscal respondió con un error: ") + QString::fromUtf8(c.causa) + "."}));
        // The fault is the printer's own, so the box is not titled as a connection error.
        EXPECT_EQ(p.dialogos.llamadas.value(0).titulo, QStringLiteral("Error de la Impresora Fiscal"));
        EXPECT_TRUE(p.log("PRN").filter("FACTURA - Fin").isEmpty());
        EXPECT_EQ(p.sim().control_hasar().UltimoComprobante("B", false), QString());
        EXPECT_TRUE(p.sim().funciones().contains("Cancelar"));
        // Nothing may stay open on the printer, or the next sale would find this cart's items in
        // it.
        EXPECT_FALSE(p.sim().comprobante_abierto());
    }
}

// For these models, the empty one included, the close answers False without a box, since there is
// no device to report on. The closing log line is still written, and it is the only one.
TEST(ImpresoraFiscalCierre, ModelosSinDispositivoNoCierran) {
    for (const QString& modelo : {QStringLiteral("Epson TM-U220AFII"), QStringLiteral("Samsung Bixolon"), QString()}) {
        ImpresoraPrueba p(modelo);
        Venta v;
        EXPECT_FALSE(v.cerrar()) << modelo.toStdString();
        EXPECT_TRUE(p.dialogos.llamadas.isEmpty());
        EXPECT_EQ(p.log("PRN"), QStringList({"FACTURA - Fin"}));
        EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista);
    }
}

TEST(ImpresoraFiscalCierre, CAEAntesDeConcederse) {
    ImpresoraPrueba p(QStringLiteral("Factura Electronica A.F.I.P."));
    // The three texts start with marks so that any change to them, even clearing them, would show:
    // a request that is not granted must leave the caller's values alone.
    QString cae = QStringLiteral("x"), numero = QStringLiteral("y"), vencimiento = QStringLiteral("z");
    EXPECT_FALSE(Factura_Electronica::FE_get_CAE(cae, numero, vencimiento));
    EXPECT_EQ(cae + numero + vencimiento, QStringLiteral("xyz"));
}

}  // namespace
