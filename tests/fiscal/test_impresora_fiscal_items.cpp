// One item on each model: the Epson control's fixed-width fields, the Hasar's numbers, the
// Epson library's item and its guards, and the ADD001 frame.
#include <gtest/gtest.h>

#include "fiscal/impresora_fiscal.h"
#include "fiscal/impresora_prueba.h"
#include "fiscal/servicios_venta.h"
#include "invoicing/finalizar_venta.h"
#include "invoicing/servicios_fiscales.h"

namespace IF = Impresora_Fiscal;

namespace {

// Box text without a cause. It is expected for figures that cannot be read and for the TM-T900FA's
// closed-ticket and not-connected guards; refusals with a known reason share the ERR ADD001 code
// but carry their own wording.
const QString kCajaItem = QStringLiteral("ERR ADD001: Se produjo un error. Intente nuevamente.");
// This line is no proof that an item was printed: models without a device log it too, while
// IF_ADD_ELEMENT returns false.
const QString kLineaAgregado = QStringLiteral("FACTURA - Elemento agregado (artículo)");

// A receipt open on the Epson control, ready for items.
void abrir_epson(const QString& letra = QStringLiteral("B")) {
    QString nombre = QStringLiteral("Cliente"), domicilio = QStringLiteral("Calle 1"), numero = QStringLiteral("123"),
            iva = QStringLiteral("F"), iva_comercio = QStringLiteral("I");
    // ASSERT_TRUE leaves only this helper when it fails. The calling test is marked as failed but
    // keeps running, so its later expectations may fail as a consequence of the opening.
    ASSERT_TRUE(IF::IF_Open(letra, nombre, domicilio, QStringLiteral("DNI"), numero, iva, iva_comercio, false, false));
}

TEST(ImpresoraFiscalItems, CamposDeAnchoFijoDelControlEpson) {
    const struct {
        QString letra;
        QString cantidad;
        QString precio;
        QString sujeto;
        double tasa;
        // Thousandths, padded with zeros to 8 digits: 2,5 is 2500 thousandths, sent as 00002500.
        QString campo_cantidad;
        // Cents, padded with zeros to 9 digits. On an A receipt the rate is taken out first: 121 /
        // 1.21 = 100,00, sent as 000010000; on a B receipt the same 121 goes as 000012100.
        QString campo_precio;
        // Hundredths of a percent in 4 digits: 10.5 becomes 1050, and a zero rate is still sent,
        // as 0000.
        QString campo_tasa;
    } casos[] = {
        {"B", "1", "121", "F", 21, "00001000", "000012100", "2100"},
        {"A", "2,5", "121", "I", 21, "00002500", "000010000", "2100"},  // the A receipt takes the net price
        {"A", "1", "110,5", "M", 10.5, "00001000", "000010000", "1050"},
        {"B", "0,125", "110,5", "E", 10.5, "00000125", "000011050", "1050"},
        {"B", "1,001", "10,125", "S", 27, "00001001", "000001013", "2700"},  // 1012,5 cents: half away from zero
        {"B", "1", "121", "A", 21, "00001000", "000012100", "2100"},
        {"C", "3", "99,99", "M", 0, "00003000", "000009999", "0000"},
        {"C", "1", "121", "I", 21, "00001000", "000012100", "2100"},  // B and C receipts take the final price
    };
    for (const auto& c : casos) {
        // A new printer for each row, so the first ImprimirItem in its journal is the one this row
        // sent.
        ImpresoraPrueba p(QStringLiteral("Epson"));
        abrir_epson(c.letra);
        EXPECT_TRUE(IF::IF_ADD_ELEMENT(QStringLiteral("Tornillo"), c.cantidad, c.precio, c.sujeto, c.tasa)) << c.cantidad.toStdString();
        // value(0) gives an empty list when no item was sent, so the comparison below fails with a
        // message instead of reading out of range.
        const QStringList campos = p.argumentos("ImprimirItem").value(0);
        // Twelve fields in a fixed order. Only the second, third and fourth follow the row; the
        // rest must stay the same whatever the letter, the sujeto or the rate. QChar(127) is the
        // DEL control character, which has no visible form to type.
        EXPECT_EQ(ImpresoraPrueba::texto(campos),
                  ImpresoraPrueba::texto({"Tornillo", c.campo_cantidad, c.campo_precio, c.campo_tasa, "M", "00001", "00000000",
                                          QString(QChar(127)), QString(QChar(127)), QString(QChar(127)), "0000",
                                          "000000000000000"}))
            << c.cantidad.toStdString();
        EXPECT_EQ(p.log("PRN").last(), kLineaAgregado);
        EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista);
    }
}

// An empty description goes out as a single space on both controls. The Epson needs two cuts
// because the change of letters can lengthen the text: the first 20 characters are "Caño de cobre
// ½ pulg", ½ turns into 1/2 and makes them 22, and the second cut leaves "Cano de cobre 1/2 pu".
// The Hasar gets all 30 converted characters.
TEST(ImpresoraFiscalItems, DescripcionesDeLosControles) {
    const QString conEnie = QStringLiteral("Caño de cobre ½ pulgada x 3m");  // 28 characters
    const struct {
        QString modelo;
        QString descripcion;
        QString enviada;
    } casos[] = {
        {"Epson", "", " "},
        {"Epson", conEnie, "Cano de cobre 1/2 pu"},  // cut to 20, in the printer's letters, cut again
        {"Hasar", "", " "},
        {"Hasar", conEnie, "Cano de cobre 1/2 pulgada x 3m"},  // no letter dropped
    };
    for (const auto& c : casos) {
        ImpresoraPrueba p(c.modelo);
        ASSERT_TRUE(IF::IF_Connect());
        abrir_epson();
        EXPECT_TRUE(IF::IF_ADD_ELEMENT(c.descripcion, QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("F"), 21));
        // The description is the first argument of ImprimirItem on both controls, so one check
        // serves for both.
        EXPECT_EQ(p.argumentos("ImprimirItem").value(0).value(0), c.enviada) << c.modelo.toStdString();
    }
}

// The Hasar takes numbers; an item the printer refuses stops the sale with the printer's
// own words and the receipt it was refused on is cancelled, so no later close prints it.
TEST(ImpresoraFiscalItems, HasarRechazaElArticuloYCancelaElComprobante) {
    ImpresoraPrueba p(QStringLiteral("Hasar"));
    abrir_epson();  // the Hasar's opening: the same facade call
    // Establishes that a receipt is open; without this, the check after the refusal would also
    // pass if none had ever been opened.
    ASSERT_TRUE(p.sim().comprobante_abierto());
    EXPECT_TRUE(IF::IF_ADD_ELEMENT(QStringLiteral("Tornillo"), QStringLiteral("2,5"), QStringLiteral("121,5"), QStringLiteral("I"), 10.5));
    // The decimal comma is read and the figures go as plain numbers, with no scaling or padding:
    // 2,5 is 2.5 and the rate is 10.5, where the Epson control would get 00002500 and 1050.
    EXPECT_EQ(p.argumentos("ImprimirItem").value(0), QStringList({"Tornillo", "2.5", "121.5", "10.5", "0"}));
    // Forgets the opening and the accepted item, so the list of calls below holds only what the
    // refused item caused.
    p.sim().limpiar_diario();

    p.sim().fallar(QStringLiteral("ImprimirItem"), ImpresoraFiscalSimulada::kCampoInvalido);
    EXPECT_FALSE(IF::IF_ADD_ELEMENT(QStringLiteral("Arandela"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("I"), 21));
    // The cancellation comes straight after the refused item, within the same IF_ADD_ELEMENT call;
    // the caller does not have to ask for it.
    EXPECT_EQ(p.sim().funciones(), QStringList({"ImprimirItem", "Cancelar"}));
    EXPECT_FALSE(p.sim().comprobante_abierto());
    // The Hasar's box gives the code in decimal. 33554436 is the same kCampoInvalido that the
    // TM-T900FA's box writes as 0x02000004.
    EXPECT_EQ(p.dialogos.mensajes(), QStringList({"ERR ADD001: La impresora fiscal respondió con un error: Un campo no tiene el formato "
                                                  "que la impresora espera (código 33554436)."}));
    EXPECT_EQ(p.dialogos.llamadas[0].titulo, QStringLiteral("Error de la Impresora Fiscal"));
    EXPECT_TRUE(p.log("PRN").contains("Hasar - Se cancelo el comprobante en curso"));
    // The first item had been accepted, yet the cancelled receipt must not count as issued: the
    // control has no last B receipt to report.
    EXPECT_EQ(p.sim().control_hasar().UltimoComprobante("B", false), QString());
}

// The result alone tells the caller that nothing was printed: there is no call to a device and no
// box, and the log still gets the line for an added item.
TEST(ImpresoraFiscalItems, ModelosSinDispositivoDevuelvenFalso) {
    for (const QString& modelo : {QStringLiteral("Epson TM-U220AFII"), QStringLiteral("Sin impresora"), QString()}) {
        ImpresoraPrueba p(modelo);
        EXPECT_FALSE(IF::IF_ADD_ELEMENT(QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("F"), 21));
        EXPECT_TRUE(p.sim().diario().isEmpty());
        EXPECT_TRUE(p.dialogos.llamadas.isEmpty());
        EXPECT_EQ(p.log("PRN"), QStringList({kLineaAgregado}));
    }
}

TEST(ImpresoraFiscalItems, NumeroQueNoEsNumeroCorreElMarco) {
    for (const QString& modelo : {QStringLiteral("Epson"), QStringLiteral("Hasar"), QStringLiteral("Epson TM-T900FA"),
                                  QStringLiteral("Factura Electronica A.F.I.P.")}) {
        // One bad figure at a time, so each is shown to be enough by itself: a word as the
        // quantity, then an empty price beside a valid quantity.
        for (const auto& [cantidad, precio] : {std::pair{QStringLiteral("dos"), QStringLiteral("10")},
                                               std::pair{QStringLiteral("1"), QStringLiteral("")}}) {
            ImpresoraPrueba p(modelo);
            // The state is set by hand, without opening anything on the printer, so a ticket
            // marked as closed is not what stops the item.
            IF::estado().IF_ticket_abierto = QStringLiteral("Si");
            EXPECT_FALSE(IF::IF_ADD_ELEMENT(QStringLiteral("x"), cantidad, precio, QStringLiteral("F"), 21)) << modelo.toStdString();
            EXPECT_EQ(p.dialogos.mensajes(), QStringList({kCajaItem})) << modelo.toStdString();
            // Stops the test here if the log is empty, since the next line indexes its first
            // entry.
            ASSERT_FALSE(p.log("ERR").isEmpty());
            EXPECT_TRUE(p.log("ERR")[0].startsWith("ERR ADD001 - 13 ")) << p.log("ERR")[0].toStdString();
            // The figures are read before the device is asked for anything, so a bad one never
            // leaves half an item on the receipt.
            EXPECT_FALSE(p.sim().funciones().contains("ImprimirItem"));
            EXPECT_EQ(p.imagen_impresora(), ImpresoraPrueba::kImagenLista);
        }
    }
}

// A TM-T900FA sale connected and opened.
void abrir_tm() {
    // This model needs the connection before the opening. As in abrir_epson, a failed ASSERT_TRUE
    // leaves only the helper.
    ASSERT_TRUE(IF::IF_Connect());
    QString nombre = QStringLiteral("Cliente"), domicilio = QStringLiteral("Calle 1"), numero = QStringLiteral("0"),
            iva = QStringLiteral("F"), iva_comercio = QStringLiteral("I");
    ASSERT_TRUE(IF::IF_Open(QStringLiteral("B"), nombre, domicilio, QStringLiteral("DNI"), numero, iva, iva_comercio, false, false));
}

// The TM-T900FA gets the net price even on a B receipt, unlike the Epson control: 121 / 1.21 = 100
// and 110,5 / 1.105 = 100. The rate travels as the library's identifier, 5 or 4, not as a
// percentage.
TEST(ImpresoraFiscalItems, TM900ImprimeElItemConPrecioSinIva) {
    const struct {
        QString cantidad;
        QString precio;
        double tasa;
        QStringList enviado;  // quantity, net price, VAT identifier
    } casos[] = {
        {"2", "121", 21, {"2", "100", "5"}},
        {"1,5", "110,5", 10.5, {"1.5", "100", "4"}},
        {"1", "100", 10.5, {"1", "90.4977", "4"}},  // 90.497737…: four decimals, as the library takes them
    };
    for (const auto& c : casos) {
        ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
        abrir_tm();
        EXPECT_TRUE(IF::IF_ADD_ELEMENT(QStringLiteral("Tuerca ñ"), c.cantidad, c.precio, QStringLiteral("F"), c.tasa));
        const QStringList a = p.argumentos("ImprimirItem").value(0);
        // Eleven arguments, of which only the quantity, the price and the VAT identifier follow
        // the row. The journal shows the figures without padding, "2" and "100", where the
        // program's log writes '00002.0000' and '0000100.0000' for the same item.
        EXPECT_EQ(ImpresoraPrueba::texto(a), ImpresoraPrueba::texto({"200", "Tuerca n", c.enviado[0], c.enviado[1], c.enviado[2], "0",
                                                                      "0000000.0000", "1", "CodigoInterno1234", "", "7"}))
            << c.precio.toStdString();
    }
    // The VAT the ticket contains, summed for its trailer.
    ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
    abrir_tm();
    ASSERT_TRUE(IF::IF_ADD_ELEMENT(QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("121"), QStringLiteral("F"), 21));
    ASSERT_TRUE(IF::IF_ADD_ELEMENT(QStringLiteral("b"), QStringLiteral("1"), QStringLiteral("110,5"), QStringLiteral("F"), 10.5));
    // The VAT is added up per line as quantity times final minus net price: 2 x (121 - 100) = 42
    // and 1 x (110,5 - 100) = 10,5, together 52,5. The sum is a double, hence the tolerance.
    EXPECT_NEAR(IF::estado().FE_importe_IVA, 52.5, 1e-9);
    EXPECT_TRUE(p.log("PRN").contains(
        "Epson TM-T900FA - Intento agregar un articulo al ticket (en funcion IF_ADD_ELEMENT) con descripcion: 'a';; cantidad: "
        "'00002.0000' y precio unitario (sin IVA) '0000100.0000' y precio con iva '0000121.0000' y un valor de IVA de '21'."));
}

// Both guards end in the same box, so only the log line tells which one stopped the item. The
// state is written directly, without connecting or opening, to reach each combination.
TEST(ImpresoraFiscalItems, TM900TicketCerradoOImpresoraDesconectada) {
    const struct {
        QString conectado;
        QString ticket;
        QString linea;
    } casos[] = {
        {"Si", "No", "Epson TM-T900FA - se intento agregar un articulo y el ticket no esta abierto (en funcion IF_ADD_ELEMENT)"},
        {"No", "Si", "Epson TM-T900FA - se intento agregar un articulo y la impresora no esta conectada (en funcion IF_ADD_ELEMENT)"},
    };
    for (const auto& c : casos) {
        ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
        IF::estado().IF_conectado = c.conectado;
        IF::estado().IF_ticket_abierto = c.ticket;
        EXPECT_FALSE(IF::IF_ADD_ELEMENT(QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("121"), QStringLiteral("F"), 21));
        // 2 x (121 - 100) = 42 although the item was not printed: after a failed item this sum
        // does not match what is on the ticket.
        EXPECT_NEAR(IF::estado().FE_importe_IVA, 42, 1e-9);  // counted before the check
        const QStringList prn = p.log("PRN");
        EXPECT_TRUE(prn.contains(c.linea));
        EXPECT_TRUE(prn.contains("    Ticket abierto     : " + c.ticket));
        // Code 0, because the program's own check stopped the item and the library never refused
        // anything.
        EXPECT_TRUE(prn.contains("    Codigo de error    : 0"));
        EXPECT_EQ(p.dialogos.mensajes(), QStringList({kCajaItem}));
        // No ImprimirItem reaches the printer, yet the error path still asks for the description
        // and disconnects, even in the row whose state already says not connected. Nor is there a
        // Cancelar here, unlike after an item the printer itself refuses.
        EXPECT_EQ(p.sim().funciones(), QStringList({"ConsultarDescripcionDeError", "Desconectar"}));
        EXPECT_EQ(IF::estado().IF_conectado, QStringLiteral("No"));
    }
}

TEST(ImpresoraFiscalItems, TM900ItemRechazadoMuestraLaDescripcionYLosDetalles) {
    ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
    abrir_tm();
    p.sim().fallar(QStringLiteral("ImprimirItem"), ImpresoraFiscalSimulada::kCampoInvalido);
    EXPECT_FALSE(IF::IF_ADD_ELEMENT(QStringLiteral("Tornillo"), QStringLiteral("2,5"), QStringLiteral("121"), QStringLiteral("F"), 21));
    const QString descripcion = ImpresoraFiscalSimulada::descripcion_error(ImpresoraFiscalSimulada::kCampoInvalido);
    const QStringList prn = p.log("PRN");
    const qsizetype desde = prn.indexOf("Epson TM-T900FA - no se pudo agregar un articulo al ticket (en funcion IF_ADD_ELEMENT)");
    // indexOf gives -1 when the line is missing; the slice below would then start at 0 and compare
    // the whole log.
    ASSERT_GE(desde, 0);
    // Everything logged after that line must match, in this order and with nothing behind it. The
    // details still say Si for the connection and the ticket because they are written before the
    // cancellation and the disconnection. Decimal commas appear as ;; so 2,5 reads 2;;5, and the
    // "tasa iva" entry holds the identifier 5, not 21.
    EXPECT_EQ(ImpresoraPrueba::texto(prn.mid(desde + 1)),
              ImpresoraPrueba::texto(
                  {"ERR ADD001 - Error impresora modelo Epson TM-T900FA' en el puerto 'COM2' con velocidad '9600' dio error = '" +
                       descripcion + "'",
                   "    Modelo Impresora   : Epson TM-T900FA", "    Puerta             : COM2", "    Velocidad          : 9600",
                   "    Conectado          : Si", "    Ticket abierto     : Si",
                   "    Codigo de error    : " + QString::number(ImpresoraFiscalSimulada::kCampoInvalido),
                   "    Mensaje de error   : " + descripcion, "    id Modificador     : 200", "    Descripcion (Impr) : Tornillo",
                   "    Separador          : ;;", "    precio      (cp)   : 121", "    cantidad    (cp)   : 2.5",
                   "    precio      (Impr) : 0000100.0000", "    cantidad    (Impr) : 00002.5000", "    precio      (Cdbl) : 121",
                   "    cantidad    (Cdbl) : 2;;5", "    precio      (Orig) : 121", "    cantidad    (Orig) : 2;;5",
                   "    precio             : 0000100.0000", "    tasa iva           : 5", "    impuestos extra    : 0",
                   "    unidad de medida   : 7", "Epson TM-T900FA - Se cancelo el comprobante en curso"}));
    // The receipt the item was refused on is cancelled: no later close can print it.
    EXPECT_EQ(p.sim().funciones().mid(p.sim().funciones().size() - 3),
              QStringList({"ConsultarDescripcionDeError", "Cancelar", "Desconectar"}));
    EXPECT_FALSE(p.sim().comprobante_abierto());
    // The program's state has to follow the printer's: were it left at Si, the guard against a
    // closed ticket would let the next item through.
    EXPECT_EQ(IF::estado().IF_ticket_abierto, QStringLiteral("No"));
    EXPECT_EQ(IF::estado().IF_conectado, QStringLiteral("No"));
    EXPECT_EQ(p.dialogos.mensajes(), QStringList({"ERR ADD001: La impresora fiscal rechazó la operación: Un campo no tiene el formato "
                                                  "que la impresora espera (código 0x02000004). Intente nuevamente."}));
}

// The library is sent only the rates it has an identifier for (5: 21 %, 4: 10,5 %); an item
// at any other rate is not sent at all, and the box names the rate.
TEST(ImpresoraFiscalItems, TM900SoloLasTasasDeLaBiblioteca) {
    const struct {
        double tasa;
        const char* precio;
        const char* enviado;  // the rate identifier sent, or nullptr: refused
        // The rate as the box writes it, with a decimal comma and no trailing zeros: 5.25 becomes
        // 5,25 and 27 stays 27.
        const char* en_la_caja;
    } casos[] = {
        {21, "121", "5", nullptr},     {10.5, "110,5", "4", nullptr}, {0, "100", nullptr, "0"},
        {27, "127", nullptr, "27"},    {13.5, "113,5", nullptr, "13,5"}, {5.25, "105,25", nullptr, "5,25"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tasa);
        ImpresoraPrueba p(QStringLiteral("Epson TM-T900FA"));
        abrir_tm();
        const bool ok = IF::IF_ADD_ELEMENT(QStringLiteral("Tuerca"), QStringLiteral("1"), QString::fromLatin1(c.precio),
                                           QStringLiteral("F"), c.tasa);
        // A rate of 0 is refused like 27 or 13,5; it is not sent as an item without VAT.
        EXPECT_EQ(ok, c.enviado != nullptr);
        if (c.enviado) {
            EXPECT_EQ(p.argumentos("ImprimirItem").value(0).value(4), QString::fromLatin1(c.enviado));
            // Both accepted rows have a net price of 100, so a wrong divisor would show here even
            // if the identifier were right.
            EXPECT_EQ(p.argumentos("ImprimirItem").value(0).value(3), QStringLiteral("100"));
            continue;
        }
        EXPECT_TRUE(p.argumentos("ImprimirItem").isEmpty());
        EXPECT_EQ(p.dialogos.mensajes(),
                  QStringList({"ERR ADD001: La impresora fiscal no puede imprimir el artículo 'Tuerca' porque tiene IVA " +
                               QString::fromLatin1(c.en_la_caja) +
                               " % y Brisolvek envía a la impresora Epson TM-T900FA solo artículos con IVA 21 % o 10,5 %."}));
        EXPECT_EQ(p.dialogos.llamadas.value(0).titulo, QStringLiteral("Error de la Impresora Fiscal"));
    }
}

// The Epson control's fields are 8 digits of thousandths and 9 digits of cents: a figure
// that does not fit is not sent (never cut to its last digits), and the box says which.
TEST(ImpresoraFiscalItems, ControlEpsonNoRecortaLasCifras) {
    // The rows stand on both sides of each limit. 9999999,99 is 999999999 cents and fills the 9
    // digits, while 10000000,50 needs ten, and its last nine would read as 0,50. 99999,999 is
    // 99999999 thousandths and fills the 8 digits, while 100000 needs nine, and its last eight
    // would all be zeros.
    const struct {
        const char* cantidad;
        const char* precio;
        const char* campo_cantidad;  // sent, or nullptr: refused
        const char* campo_precio;
        const char* en_la_caja;
    } casos[] = {
        {"1", "9999999,99", "00001000", "999999999", nullptr},
        {"1", "10000000,50", nullptr, nullptr, "su precio unitario de $ 10000000,50 no cabe en el campo de precio de la impresora Epson "
                                              "(hasta $ 9999999,99)"},
        {"99999,999", "1", "99999999", "000000100", nullptr},
        {"100000", "1", nullptr, nullptr, "su cantidad 100000 no cabe en el campo de cantidad de la impresora Epson (hasta 99999,999)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.cantidad) + " x " + c.precio);
        ImpresoraPrueba p(QStringLiteral("Epson"));
        abrir_epson();
        const bool ok = IF::IF_ADD_ELEMENT(QStringLiteral("Tornillo"), QString::fromLatin1(c.cantidad), QString::fromLatin1(c.precio),
                                           QStringLiteral("F"), 21);
        EXPECT_EQ(ok, c.campo_cantidad != nullptr);
        if (c.campo_cantidad) {
            // Positions 1 and 2 are the quantity and the price, after the description.
            EXPECT_EQ(p.argumentos("ImprimirItem").value(0).mid(1, 2),
                      QStringList({QString::fromLatin1(c.campo_cantidad), QString::fromLatin1(c.campo_precio)}));
            continue;
        }
        EXPECT_TRUE(p.argumentos("ImprimirItem").isEmpty());
        EXPECT_EQ(p.dialogos.mensajes(), QStringList({"ERR ADD001: La impresora fiscal no puede imprimir el artículo 'Tornillo' porque " +
                                                      QString::fromLatin1(c.en_la_caja) + "."}));
        EXPECT_EQ(p.dialogos.llamadas.value(0).titulo, QStringLiteral("Error de la Impresora Fiscal"));
    }
    // An item the control itself refuses is a failure the clerk reads, with the reason the
    // printer's status gives.
    ImpresoraPrueba p(QStringLiteral("Epson"));
    abrir_epson();
    // This item fits its fields and does reach the control, so the box says the printer rejected
    // it and gives the reason in brackets, instead of naming a figure that does not fit.
    p.sim().fallar(QStringLiteral("ImprimirItem"), ImpresoraFiscalSimulada::kCampoInvalido);
    EXPECT_FALSE(IF::IF_ADD_ELEMENT(QStringLiteral("Tornillo"), QStringLiteral("1"), QStringLiteral("121"), QStringLiteral("F"), 21));
    EXPECT_EQ(p.dialogos.mensajes(), QStringList({"ERR ADD001: La impresora fiscal rechazó el artículo 'Tornillo' (Un campo no tiene el "
                                                  "formato que la impresora espera)."}));
    EXPECT_EQ(p.dialogos.llamadas.value(0).titulo, QStringLiteral("Error de la Impresora Fiscal"));
}

// The ticket is planned before anything is printed: a sale of 10.000.000,50, detailed or as
// one summary item, is refused on the Epson control with the figure that does not fit, and
// a line at a rate the TM-T900FA is not sent is refused naming the rate; the Hasar takes both,
// and the TM-T900FA a line of millions of units.
TEST(ImpresoraFiscalItems, VentaQueLaImpresoraNoPuedeImprimirSeRechazaAntes) {
    // Links the sale services for this test only. The destructor puts the earlier ones back even
    // when a failed assertion leaves the test early, so later tests do not run with these links.
    struct Servicios {
        Servicios() { Impresora_Fiscal::enlazar_servicios_venta(); }
        ~Servicios() { Facturacion::servicios_fiscales() = previos; }
        // A copy, not a reference. Member initializers run before the constructor's body, so it is
        // taken before enlazar_servicios_venta is called.
        Facturacion::Servicios_Fiscales previos = Facturacion::servicios_fiscales();
    } servicios;
    const auto linea = [](const char* cantidad, const char* precio, const char* importe, const char* iva) {
        Facturacion::LineaVenta l;
        l.cantidad = QString::fromLatin1(cantidad);
        l.articulo = QStringLiteral("Grupo electrógeno");
        l.precio = QString::fromLatin1(precio);
        l.importe = QString::fromLatin1(importe);
        l.iva = QString::fromLatin1(iva);
        return l;
    };
    const struct {
        const char* modelo;
        // True plans the sale line by line. False plans a single item named Varios at the sale's
        // total, so a sale can fail only as a summary: 2 x 5233041,10 has a unit price that fits,
        // but its summary item of 10466082,20 does not.
        bool detallado;
        Facturacion::LineaVenta linea;
        // In cents, on 64 bits: 607596473,36 is 60759647336, beyond what 32 bits hold.
        std::int64_t total;
        const char* motivo;  // nullptr: planned
    } casos[] = {
        {"Epson", true, linea("1", "10000000,5", "10000000,5", "21"), 1000000050,
         "su precio unitario de $ 10000000,50 no cabe en el campo de precio de la impresora Epson (hasta $ 9999999,99)"},
        {"Epson", false, linea("2", "5233041,1", "10466082,2", "21"), 1046608220,
         "su precio unitario de $ 10466082,20 no cabe en el campo de precio de la impresora Epson (hasta $ 9999999,99)"},
        {"Epson", true, linea("1", "9999999,99", "9999999,99", "21"), 999999999, nullptr},
        {"Hasar", true, linea("1", "10000000,5", "10000000,5", "21"), 1000000050, nullptr},
        {"Hasar", false, linea("2", "5233041,1", "10466082,2", "21"), 1046608220, nullptr},
        // Millions of units are planned at once.
        {"Epson TM-T900FA", true, linea("7321321,525", "82,99", "607596473,36", "21"), 60759647336, nullptr},
        {"Epson TM-T900FA", true, linea("1", "127", "127", "27"), 12700,
         "tiene IVA 27 % y Brisolvek envía a la impresora Epson TM-T900FA solo artículos con IVA 21 % o 10,5 %"},
        {"Epson TM-T900FA", false, linea("1", "100", "100", "0"), 10000,
         "tiene IVA 0 % y Brisolvek envía a la impresora Epson TM-T900FA solo artículos con IVA 21 % o 10,5 %"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.modelo) + (c.detallado ? " detallado" : " resumido"));
        ImpresoraPrueba p(QString::fromLatin1(c.modelo));
        Facturacion::Impresion im;
        im.cliente.letra = QStringLiteral("B");
        im.detallado = c.detallado;
        im.total = c.total;
        // An empty text means the ticket was planned and im.items is filled; otherwise it is the
        // message for the clerk.
        const QString mensaje = Facturacion::preparar_items(im, {c.linea});
        if (!c.motivo) {
            EXPECT_EQ(mensaje, QString());
            // The planned items must add up to the sale's total to the cent, whether they come
            // from the lines or from the summary.
            std::int64_t suma = 0;
            for (const auto& item : im.items) suma += item.importe;
            EXPECT_EQ(suma, c.total);
            continue;
        }
        // The message names the item as it would be printed, so a refused summary speaks of Varios
        // and not of the article sold.
        const QString articulo = c.detallado ? QStringLiteral("Grupo electrógeno") : QStringLiteral("Varios");
        EXPECT_EQ(mensaje, "El ticket no se puede imprimir: la impresora fiscal no puede imprimir el artículo '" + articulo +
                               "' porque " + QString::fromUtf8(c.motivo) + ". No se imprimió ni se guardó nada.");
        // The refusal comes from the plan alone: the printer has received no call, so there is no
        // receipt to cancel.
        EXPECT_TRUE(p.sim().diario().isEmpty());
    }
}

}  // namespace
