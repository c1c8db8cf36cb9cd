// Opening a receipt on each model: what each device receives, what comes back to the
// caller, and the OPE001 frame.
#include <gtest/gtest.h>

#include <QDir>

#include "fiscal/configuracion_fiscal.h"
#include "fiscal/impresora_fiscal.h"
#include "fiscal/impresora_prueba.h"

namespace IF = Impresora_Fiscal;
namespace CF = Configuracion_Fiscal;

namespace {

// One character, code 127, that the Epson open sends where a text field is blank; built from its
// code because it has no visible form in a literal. An empty buyer name also comes back to the
// caller as this mark.
const QString kMarca = QString(QChar(127));
// Whole text of the box for a fault that has no reason from the printer to show. The printer tests
// below expect boxes that name the cause instead.
const QString kCajaApertura = QStringLiteral("ERR OPE001: Se produjo un error de conexión. Intente nuevamente.");

// One buyer as the invoicing dialog passes it; the by-reference fields come back here.
struct Comprador {
    // Defaults make a complete buyer on letter B, so a test sets just the fields it is about. The
    // dashes in the number and the accent in the name are deliberate: they make the clean-up
    // visible in what the device receives.
    QString letra = QStringLiteral("B");
    QString nombre = QStringLiteral("Juan Pérez");
    QString domicilio = QStringLiteral("Belgrano 100 Rosario");
    QString tipo = QStringLiteral("DNI");
    QString numero = QStringLiteral("20-123-456");
    QString iva = QStringLiteral("F");
    QString iva_comercio = QStringLiteral("I");
    bool credito = false;

    // Passes the members themselves, so after the call they hold what IF_Open wrote back, not what
    // the test set. A second abrir() on the same object starts from those values.
    bool abrir() { return IF::IF_Open(letra, nombre, domicilio, tipo, numero, iva, iva_comercio, credito, false); }
};

// Follows one open with blank and overlong fields through the whole argument list, then repeats it
// with different numbers. No IF_Connect comes first: on this model the open succeeds without one.
TEST(ImpresoraFiscalApertura, EpsonRecibeLosDiecinueveCamposYDevuelveLosNormalizados) {
    ImpresoraPrueba p(QStringLiteral("Epson"));
    Comprador c;
    c.nombre.clear();
    c.domicilio = QStringLiteral("Avenida Pellegrini 1234 Piso 5 Depto B Rosario Santa Fe");  // 55 characters
    c.iva.clear();
    c.iva_comercio.clear();
    ASSERT_TRUE(c.abrir());
    // The address is cut into 20-character lines and two are sent: "Avenida Pellegrini 1" and "234
    // Piso 5 Depto B R". The last 15 of its 55 characters are dropped, and the third line carries
    // the mark. Both blank VAT conditions go out as "I", and the number loses its dashes.
    EXPECT_EQ(p.argumentos("AbrirComprobante"),
              QList<QStringList>({{"T", "C", "B", "1", "F", "12", "I", "I", kMarca, kMarca, "DNI", "20123456", "N",
                                   "Avenida Pellegrini 1", "234 Piso 5 Depto B R", kMarca, kMarca, kMarca, "C"}}));
    EXPECT_EQ(c.nombre, kMarca);
    // The caller gets back the first 20-character line alone, so the rest of the address is gone
    // from its variable after the open.
    EXPECT_EQ(c.domicilio, QStringLiteral("Avenida Pellegrini 1"));
    EXPECT_EQ(c.numero, QStringLiteral("20123456"));
    EXPECT_EQ(c.iva, QStringLiteral("I"));
    EXPECT_EQ(c.iva_comercio, QStringLiteral("I"));
    EXPECT_TRUE(p.log("PRN").contains("FACTURA - Inicializada"));
    // The printer picture must be back to ready once the open ends; the rejected-buyer test checks
    // the same after a failure.
    EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista);

    // A credit note; a final consumer whose number was only dashes; an empty number.
    const struct {
        QString numero;
        QString iva;
        bool credito;
        // The type given is CUIT in all three cases, so a different value here is IF_Open's
        // choice. "--" has no digits left once the dashes go, and becomes a DNI of eight zeros; an
        // empty number stays a CUIT, with eleven zeros. "30-7000-1" becomes 3070001, without
        // padding to CUIT length.
        QString tipo_enviado;
        QString numero_enviado;
    } casos[] = {
        {"--", "F", false, "DNI", "00000000"},
        {"", "F", false, "CUIT", "00000000000"},
        {"30-7000-1", "I", true, "CUIT", "3070001"},
    };
    for (const auto& caso : casos) {
        // A new fixture per case keeps its journal to a single open, so entry 0 below belongs to
        // this case.
        ImpresoraPrueba q(QStringLiteral("Epson"));
        Comprador d;
        d.tipo = QStringLiteral("CUIT");
        d.numero = caso.numero;
        d.iva = caso.iva;
        d.credito = caso.credito;
        ASSERT_TRUE(d.abrir());
        // value() gives an empty list or string when the entry is missing, so an open that sent
        // nothing fails the comparisons instead of reading out of range.
        const QStringList campos = q.argumentos("AbrirComprobante").value(0);
        EXPECT_EQ(campos.value(0), caso.credito ? QStringLiteral("M") : QStringLiteral("T"));
        EXPECT_EQ(campos.value(10), caso.tipo_enviado) << caso.numero.toStdString();
        EXPECT_EQ(campos.value(11), caso.numero_enviado) << caso.numero.toStdString();
        EXPECT_EQ(d.numero, caso.numero_enviado);
    }
}

// This model takes the buyer in a call of its own, DatosComprador, and AbrirComprobante then
// carries just the voucher code. The name arrives as "Juan Perez", without its accent, and the
// buyer's iva stays "F" in all the rows.
TEST(ImpresoraFiscalApertura, HasarComprador_ResponsabilidadEIdentificacion) {
    const struct {
        QString iva_comercio;
        QString tipo;
        QString letra;
        bool credito;
        QString id_fiscal;
        // Document code: 67 for a CUIT, while a DNI and a passport share 50.
        QString tipo_doc;
        QString responsabilidad;
        // Voucher code, chosen by letter and credit flag together: an invoice A is 48 and a B is
        // 49, while a credit note A is 82 and a C is 83.
        QString comprobante;
    } casos[] = {
        {"I", "CUIT", "A", false, "Comercio S.A.|CUIT 30-70000000-1", "67", "73", "48"},
        {"M", "DNI", "B", false, "", "50", "67", "49"},
        {"I", "Pasaporte", "A", true, "", "50", "73", "82"},
        {"E", "DNI", "C", true, "", "50", "67", "83"},
    };
    for (const auto& c : casos) {
        ImpresoraPrueba p(QStringLiteral("Hasar"));
        // Written even when empty, so that each case states its own value, and before the open,
        // which takes the identification lines from it.
        CF::grabar(CF::kIdFiscal, c.id_fiscal);
        Comprador d;
        d.letra = c.letra;
        d.tipo = c.tipo;
        d.iva_comercio = c.iva_comercio;
        d.credito = c.credito;
        ASSERT_TRUE(d.abrir());
        EXPECT_EQ(p.argumentos("DatosComprador"),
                  QList<QStringList>({{"Juan Perez", "20123456", c.tipo_doc, c.responsabilidad, "Belgrano 100 Rosario"}}))
            << c.tipo.toStdString();
        EXPECT_EQ(p.argumentos("AbrirComprobante"), QList<QStringList>({{c.comprobante}}));
        // The identification lines, from the setting, with each "|" as a line break.
        if (c.id_fiscal.isEmpty()) EXPECT_TRUE(p.argumentos("Identificacion").isEmpty());
        else EXPECT_EQ(p.argumentos("Identificacion"), QList<QStringList>({{"Comercio S.A.\r\nCUIT 30-70000000-1"}}));
    }
    // A final consumer with no number: code 32 and eight zeros.
    ImpresoraPrueba p(QStringLiteral("Hasar"));
    Comprador d;
    d.numero = QStringLiteral("-");
    ASSERT_TRUE(d.abrir());
    // mid(1, 2) picks the number and the document code. The type is still DNI, which gave 50 in
    // the table above; with no digits left after the dash is removed, 32 is sent instead.
    EXPECT_EQ(p.argumentos("DatosComprador").value(0).mid(1, 2), QStringList({"00000000", "32"}));
}

// Checks the three things an open does here in turn: write the receipt trailer, load the buyer,
// open the voucher. The table varies letter, document and VAT condition, and the voucher type
// stays 2 throughout.
TEST(ImpresoraFiscalApertura, TM900CargaElCompradorSegunLetraYCondicion) {
    // The open writes all seven trailer lines, blank ones included, so an exact comparison also
    // catches a missing or extra line.
    const QStringList kColaInicial = {"147 TELEFONO GRATUITO CABA", "AREA DE DEFENSA Y PROT AL CONSUMIDOR", "", "", "", "", ""};
    const struct {
        const char* caso;
        QString letra;
        QString tipo;
        QString numero;
        QString nombre;
        QString iva;
        QStringList cliente;  // the eight values CargarDatosCliente receives
        QString nombre_devuelto;
    } casos[] = {
        {"consumidor anónimo", "B", "DNI", "0", "", "F",
         {"CONSUMIDOR FINAL", "", "Belgrano 100 Rosario", "", "", "1", "00000000", "5"}, "CONSUMIDOR FINAL"},
        {"A a un inscripto", "A", "CUIT", "30-70000000-1", "Cliente SA", "I",
         {"Cliente SA", "", "Belgrano 100 Rosario", "", "", "3", "30700000001", "1"}, "Cliente SA"},
        {"A a un monotributista", "A", "CUIT", "20-12345678-3", "Cliente", "M",
         {"Cliente", "", "Belgrano 100 Rosario", "", "Receptor del comprobante Responsable Monotributo", "3", "20123456783", "1"},
         "Cliente"},
        {"B a un exento", "B", "CUIT", "30-1", "Cliente", "E",
         {"Cliente", "", "Belgrano 100 Rosario", "", "", "3", "301", "6"}, "Cliente"},
        // B and C carry the buyer's own condition, in the library's codes of VAT responsibility.
        {"B a un no responsable", "B", "DNI", "123", "Cliente", "N",
         {"Cliente", "", "Belgrano 100 Rosario", "", "", "1", "123", "3"}, "Cliente"},
        {"B a un sujeto no categorizado", "B", "DNI", "123", "Cliente", "S",
         {"Cliente", "", "Belgrano 100 Rosario", "", "", "1", "123", "7"}, "Cliente"},
        {"B a un monotributista", "B", "CUIT", "20-12345678-3", "Cliente", "M",
         {"Cliente", "", "Belgrano 100 Rosario", "", "", "3", "20123456783", "4"}, "Cliente"},
        {"C con DNI", "C", "DNI", "12345678", "Cliente", "F",
         {"Cliente", "", "Belgrano 100 Rosario", "", "", "3", "12345678", "5"}, "Cliente"},
        {"C a un exento", "C", "CUIT", "30-1", "Cliente", "E",
         {"Cliente", "", "Belgrano 100 Rosario", "", "", "3", "301", "6"}, "Cliente"},
        {"C a un inscripto", "C", "CUIT", "30-1", "Cliente", "I",
         {"Cliente", "", "Belgrano 100 Rosario", "", "", "3", "301", "1"}, "Cliente"},
    };
    for (const auto& c : casos) {
        ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
        ASSERT_TRUE(IF::IF_Connect());
        // Starts at a non-zero amount so that the zero checked after the open proves a reset, not
        // a value that was never touched.
        IF::estado().FE_importe_IVA = 5;
        Comprador d;
        d.letra = c.letra;
        d.tipo = c.tipo;
        d.numero = c.numero;
        d.nombre = c.nombre;
        d.iva = c.iva;
        EXPECT_TRUE(d.abrir()) << c.caso;
        EXPECT_EQ(p.argumentos("CargarDatosCliente"), QList<QStringList>({c.cliente})) << c.caso;
        EXPECT_EQ(p.argumentos("AbrirComprobante"), QList<QStringList>({{"2"}})) << c.caso;
        EXPECT_EQ(d.nombre, c.nombre_devuelto) << c.caso;
        EXPECT_EQ(IF::estado().IF_ticket_abierto, QStringLiteral("Si")) << c.caso;
        EXPECT_EQ(IF::estado().FE_importe_IVA, 0) << c.caso;
        // The consumer-defence trailer; the monotributo legend's trailer replaces it.
        QStringList cola;
        // The second argument of EstablecerCola is the text of the line; collecting it in call
        // order gives the trailer as written.
        for (const QStringList& a : p.argumentos("EstablecerCola")) cola << a.value(1);
        // For a monotributista on letter A the trailer is written twice: the usual seven lines,
        // then seven more with the legend. mid(7) skips the first pass. The legend is split by
        // length, in mid-word ("pre" / "sente"), and takes four lines; a blank and the two
        // consumer-defence lines complete the seven.
        if (c.iva == QLatin1String("M") && c.letra == QLatin1String("A"))
            EXPECT_EQ(cola.mid(7), QStringList({"El credito fiscal discriminado en el pre", "sente comprobante, solo podra ser compu",
                                                "tado a efectos del Regimen de Sosteni", "miento e Inclusion Fiscal.", "",
                                                "147 TELEFONO GRATUITO CABA", "AREA DE DEFENSA Y PROT AL CONSUMIDOR"}));
        else EXPECT_EQ(cola, kColaInicial) << c.caso;
        EXPECT_TRUE(p.sim().comprobante_abierto());
    }
}

// A buyer "IVA NO ALCANZADO" has no code in the library: nothing is sent for the voucher,
// and the box names the condition; with a CUIT, a DNI, or no number left (the CUIT box of
// that condition empties a DNI typed into it): never an anonymous final consumer instead.
TEST(ImpresoraFiscalApertura, TM900CondicionSinCodigoDeLaBibliotecaNoSeEnvia) {
    const struct {
        const char* tipo;
        const char* numero;
    } casos[] = {{"CUIT", "20-12345678-3"}, {"DNI", "28123456"}, {"CUIT", ""}};
    for (const auto& c : casos) {
        // Names the case in each failure message of this pass, as the checks below print no label
        // of their own.
        SCOPED_TRACE(std::string(c.tipo) + " " + c.numero);
        ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
        ASSERT_TRUE(IF::IF_Connect());
        Comprador d;
        d.letra = QStringLiteral("B");
        d.tipo = QString::fromLatin1(c.tipo);
        d.numero = QString::fromLatin1(c.numero);
        d.nombre = QStringLiteral("Cliente");
        d.iva = QStringLiteral("A");
        EXPECT_FALSE(d.abrir());
        // Both calls must be absent: the condition is checked before the buyer is loaded, so the
        // printer has no half-entered voucher to cancel.
        EXPECT_TRUE(p.argumentos("CargarDatosCliente").isEmpty());
        EXPECT_TRUE(p.argumentos("AbrirComprobante").isEmpty());
        EXPECT_EQ(p.dialogos.mensajes().value(0),
                  QStringLiteral("ERR OPE001: No se puede abrir el ticket: la biblioteca de Epson no tiene un código para la condición de "
                                 "IVA del comprador (A - IVA NO ALCANZADO). No se imprimió nada."));
        // Refused before anything was sent: nothing of the connection failed.
        EXPECT_EQ(p.dialogos.llamadas.value(0).titulo, QStringLiteral("Error de la Impresora Fiscal"));
        EXPECT_FALSE(p.sim().comprobante_abierto());
    }
}

// The credit flag alone skips the buyer: the same default buyer without it would be loaded first.
// The voucher type sent is 2, as for an invoice.
TEST(ImpresoraFiscalApertura, TM900NotaDeCreditoNoCargaComprador) {
    ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
    ASSERT_TRUE(IF::IF_Connect());
    Comprador d;
    d.credito = true;
    EXPECT_TRUE(d.abrir());
    EXPECT_TRUE(p.argumentos("CargarDatosCliente").isEmpty());
    EXPECT_EQ(p.argumentos("AbrirComprobante"), QList<QStringList>({{"2"}}));
    EXPECT_TRUE(p.log("PRN").contains("Epson TM-T900FA - Abro el comprobante con tipo factura= 0..."));
}

TEST(ImpresoraFiscalApertura, TM900CompradorRechazadoCancelaYDesconecta) {
    ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
    ASSERT_TRUE(IF::IF_Connect());
    // Set after IF_Connect, so that the connection succeeds and the first failure is the buyer.
    // Clearing the journal next removes the connection's calls, which the position count below
    // relies on.
    p.sim().fallar(QStringLiteral("CargarDatosCliente"), ImpresoraFiscalSimulada::kCampoInvalido);
    p.sim().limpiar_diario();
    Comprador d;
    d.nombre = QStringLiteral("Cliente");
    d.domicilio = QStringLiteral("Calle 1");
    d.numero = QStringLiteral("123");
    EXPECT_FALSE(d.abrir());
    EXPECT_TRUE(p.argumentos("AbrirComprobante").isEmpty());
    // A voucher left in progress is cancelled, never closed (a close would print it).
    EXPECT_EQ(p.sim().funciones().mid(8), QStringList({"CargarDatosCliente", "ConsultarDescripcionDeError", "Cancelar",
                                                       "Desconectar"}));
    EXPECT_EQ(p.dialogos.mensajes(), QStringList({"ERR OPE001: La impresora fiscal rechazó la operación: Un campo no tiene el "
                                                  "formato que la impresora espera (código 0x02000004). Intente nuevamente."}));
    // Taken from the simulator, so the expected log follows its wording. The same error code
    // appears in hexadecimal in the box, 0x02000004, and in decimal in the log, 33554436.
    const QString descripcion = ImpresoraFiscalSimulada::descripcion_error(ImpresoraFiscalSimulada::kCampoInvalido);
    const QStringList prn = p.log("PRN");
    const qsizetype desde = prn.indexOf("Error al cargar los datos del cliente");
    // Without this stop, a missing line would give -1 and the comparison below would run over the
    // whole log. It takes everything after that line, so it also proves that the cancellation is
    // the last entry.
    ASSERT_GE(desde, 0);
    EXPECT_EQ(ImpresoraPrueba::texto(prn.mid(desde + 1)),
              ImpresoraPrueba::texto({"ERR OPE001 - Error impresora modelo Epson TM-T900FA' en el puerto 'COM2' con velocidad '9600' dio error = '" +
                               descripcion + "'",
                           "    Modelo Impresora   : Epson TM-T900FA", "    Puerta             : COM2",
                           "    Velocidad          : 9600", "    Conectado          : Si",
                           "    Codigo de error    : " + QString::number(ImpresoraFiscalSimulada::kCampoInvalido),
                           "    Mensaje de error   : " + descripcion, "    Tipo factura a usar: 82", "    Letra factura      : B",
                           "    Nota de Credito    : False", "    CUIT               : 123", "    Nombre comprador   : Cliente",
                           "    Direccion 1        : Calle 1", "    Direccion 2        : ",
                           "Epson TM-T900FA - Se cancelo el comprobante en curso"}));
    // The connection flag stays as it was; the ticket is not open.
    EXPECT_EQ(IF::estado().IF_conectado, QStringLiteral("Si"));
    EXPECT_EQ(IF::estado().IF_ticket_abierto, QStringLiteral("No"));
    EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista);
}

// A voucher the printer still holds open (a sale that stopped halfway, a cancel that did not
// get through) is cancelled before the next open, never closed: nothing of it is printed. That
// open stops there with one box that says why, and the next one opens.
TEST(ImpresoraFiscalApertura, TM900ComprobanteQueQuedoAbiertoSeCancela) {
    ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
    ASSERT_TRUE(IF::IF_Connect());
    // Opens the voucher and sells an item straight through the library, bypassing IF_Open, so the
    // printer holds a sale that the module's own state knows nothing about.
    BibliotecaEpsonFiscal& b = p.sim().biblioteca();
    ASSERT_EQ(b.AbrirComprobante(2), 0);
    ASSERT_EQ(b.ImprimirItem(200, "Olvidado", "1", "100", 5, 0, "", 1, "", "", 7), 0);
    p.sim().limpiar_diario();
    Comprador d;
    EXPECT_FALSE(d.abrir());
    EXPECT_EQ(p.dialogos.mensajes(),
              QStringList({"ERR OPE001: No se puede abrir el ticket: la impresora fiscal tenía abierto un comprobante (Tique"
                           ") de una venta que no se emitió, y se canceló. No se imprimió nada de esta venta: presione de nuevo para "
                           "imprimir su ticket."}));
    EXPECT_TRUE(p.argumentos("CargarDatosCliente").isEmpty());
    EXPECT_FALSE(p.sim().funciones().contains("CerrarComprobante"));
    EXPECT_FALSE(p.sim().comprobante_abierto());
    // Looks for a printed receipt in the simulated printer's folder; together with the day's count
    // of zero, it shows that the forgotten sale was cancelled and not issued.
    EXPECT_TRUE(QDir(p.carpeta_impresora()).entryList({"Tique*"}, QDir::Files).isEmpty());
    EXPECT_EQ(p.sim().comprobantes_del_dia(), 0);
    p.dialogos.llamadas.clear();
    // The retry begins with a new connection, because a failed open can end by disconnecting, as
    // the rejected-buyer test shows. The same buyer object is passed again, as when the clerk
    // presses the button a second time.
    ASSERT_TRUE(IF::IF_Connect());
    EXPECT_TRUE(d.abrir());
    EXPECT_TRUE(p.dialogos.llamadas.isEmpty());
    EXPECT_TRUE(p.sim().comprobante_abierto());
}

// A missing connection is logged but does not stop the steps: the seven trailer lines and the
// buyer are still sent, and it is the refused buyer that ends the open. The warning about opening
// the ticket is in the log even so, which means it is written before the buyer is loaded.
TEST(ImpresoraFiscalApertura, TM900SinConexionAvisaYLlamaIgual) {
    ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
    Comprador d;
    EXPECT_FALSE(d.abrir());  // the printer refuses a buyer while not connected
    const QStringList prn = p.log("PRN");
    EXPECT_TRUE(prn.contains("Epson TM-T900FA - Intento modificar el contenido de la cola del ticket sin abrir antes a conexion a la "
                             "impresora."));
    EXPECT_TRUE(prn.contains("Epson TM-T900FA - Intento abrir un ticket sin abrir antes a conexion a la impresora."));
    EXPECT_EQ(p.argumentos("EstablecerCola").size(), 7);
    EXPECT_EQ(p.argumentos("CargarDatosCliente").size(), 1);
    EXPECT_EQ(IF::estado().IF_ticket_abierto, QStringLiteral("No"));
}

TEST(ImpresoraFiscalApertura, AbrirComprobanteRechazado) {
    ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
    ASSERT_TRUE(IF::IF_Connect());
    // The call returns 99 instead of raising, and the buyer has already been accepted by then. The
    // code must reach the log, and the ticket must stay marked as not open.
    p.sim().fallar(QStringLiteral("AbrirComprobante"), 99);
    Comprador d;
    EXPECT_FALSE(d.abrir());
    EXPECT_TRUE(p.log("PRN").contains("Epson TM-T900FA - Error al abrir ticket (en funcion IF_OPEN)"));
    EXPECT_TRUE(p.log("PRN").contains("    Codigo de error    : 99"));
    EXPECT_EQ(IF::estado().IF_ticket_abierto, QStringLiteral("No"));
}

TEST(ImpresoraFiscalApertura, ModelosSinDispositivoYErroresDeLosControles) {
    // Two models without a device here, and no model at all: the open reports success and logs the
    // start of the invoice, but sends no call.
    for (const QString& modelo : {QStringLiteral("Epson TM-U220AFII"), QStringLiteral("NCR"), QString()}) {
        ImpresoraPrueba p(modelo);
        Comprador d;
        EXPECT_TRUE(d.abrir()) << modelo.toStdString();
        EXPECT_TRUE(p.sim().diario().isEmpty());
        EXPECT_TRUE(p.log("PRN").contains("FACTURA - Inicializada"));
    }
    // A control that raises an error: the frame without the library's part, in the control's
    // own words; whatever the printer holds open is cancelled.
    ImpresoraPrueba p(QStringLiteral("Hasar"));
    // lanzar makes the control raise an error, where fallar makes a call return a code. The number
    // and text travel with the error, so the library is not asked for a description afterwards.
    p.sim().lanzar(QStringLiteral("AbrirComprobante"), 1001, QStringLiteral("Impresora apagada"));
    // Set to open beforehand, so the final "No" shows that the failed open cleared it.
    IF::estado().IF_ticket_abierto = QStringLiteral("Si");
    Comprador d;
    EXPECT_FALSE(d.abrir());
    EXPECT_EQ(p.dialogos.mensajes(), QStringList({"ERR OPE001: La impresora fiscal respondió con un error: Impresora apagada (código 1001)."}));
    EXPECT_EQ(p.sim().funciones().last(), QStringLiteral("Cancelar"));
    // The error log holds the number, the text, a zero and the name of the control that raised it,
    // on one line after the OPE001 prefix.
    EXPECT_EQ(p.log("ERR"), QStringList({"ERR OPE001 - 1001 Impresora apagada 0 FiscalPrinterLibCtl.HASAR"}));
    EXPECT_FALSE(p.sim().funciones().contains("ConsultarDescripcionDeError"));
    EXPECT_EQ(IF::estado().IF_ticket_abierto, QStringLiteral("No"));
}

// The Epson control refuses a receipt while another is open: the clerk reads the printer's
// reason, not a fault of the connection.
TEST(ImpresoraFiscalApertura, EpsonQueRechazaDiceElMotivoDeLaImpresora) {
    // The first receipt is left open on purpose, and the second buyer meets it. Unlike the
    // TM-T900FA, which cancels what it finds open, this model refuses the new receipt.
    ImpresoraPrueba p(QStringLiteral("Epson"));
    Comprador c;
    ASSERT_TRUE(c.abrir());
    ASSERT_TRUE(p.sim().comprobante_abierto());
    Comprador otro;
    EXPECT_FALSE(otro.abrir());
    EXPECT_EQ(p.dialogos.mensajes(), QStringList({"ERR OPE001: No se puede abrir el ticket: la impresora fiscal lo rechazó (Ya hay un "
                                                  "comprobante abierto). No se imprimió nada."}));
    EXPECT_EQ(p.dialogos.llamadas.value(0).titulo, QStringLiteral("Error de la Impresora Fiscal"));
}

TEST(ImpresoraFiscalApertura, FacturaElectronicaPasaPorLaPreparacionDelPedido) {
    // The request preparation's own fault (here: the electronic invoice not being available
    // in this build, or a missing request template) reaches the OPE001 frame.
    ImpresoraPrueba p(QStringLiteral("Factura Electronica A.F.I.P."));
    // Nothing of this test may reach the tax authority's real hosts.
    for (const QString& clave : CF::kClavesUrl) CF::grabar(clave, QStringLiteral("https://127.0.0.1:9/"));
    ASSERT_TRUE(IF::IF_Connect());
    Comprador d;
    // Either result is accepted, since it depends on what the build and its templates provide. If
    // the open fails, there must be one box with the general text and one error entry; the cause
    // after the prefix is left unchecked because it varies.
    if (!d.abrir()) {
        EXPECT_EQ(p.dialogos.mensajes(), QStringList({kCajaApertura}));
        // Stops the test unless there is exactly one entry, because the next line reads entry 0
        // directly.
        ASSERT_EQ(p.log("ERR").size(), 1);
        EXPECT_TRUE(p.log("ERR")[0].startsWith("ERR OPE001 - ")) << p.log("ERR")[0].toStdString();
    }
    // Checked after the open and again after the disconnection: this model works without a
    // printer, so neither step may call one.
    EXPECT_TRUE(p.sim().diario().isEmpty());
    EXPECT_TRUE(IF::IF_Disconnect());
    EXPECT_TRUE(p.sim().diario().isEmpty());
}

}  // namespace
