// The cross-check of stored electronic invoices against the fake tax authority: what is
// listed, each outcome of a row, the search filters, and a failure before the first answer.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstring>

#include "fiscal/configuracion_fiscal.h"
#include "fiscal/frmafip.h"
#include "fiscal/plantillas_afip.h"
#include "grid/listgrid.h"
#include "support/bases_demo.h"
#include "support/certificados_prueba.h"
#include "support/cliente_web_prueba.h"
#include "support/servidor_afip_prueba.h"
#include "support/ventas_guardadas_prueba.h"
#include "invoicing/finalizar_venta.h"
#include "core/ini.h"
#include "core/db_functions.h"

namespace CF = Configuracion_Fiscal;

namespace {

// Holds the world of one test: the fake web client, the fake tax service, a temporary folder for
// the key files and the dialog under test. The members are built in this order and destroyed in
// reverse, so the dialog goes first and the client last. The constructor's body runs when the
// dialog already exists, so the settings it writes reach the dialog through a later read, at
// search time. A test stores its sales with factura(), runs buscar() and compares whole grid
// columns.
struct ControlAfip {
    ClienteWebPrueba web{3000, std::make_unique<BasesDemo>()};
    ServidorAfipPrueba afip;
    QTemporaryDir claves;
    FrmAFIP dialogo;

    ControlAfip() {
        General_Functions::crear_wsaa_token_xml();
        CF::grabar(CF::kModelo, QStringLiteral("Factura Electronica A.F.I.P."));
        CF::grabar(CF::kCuit, QStringLiteral("20-11111111-2"));
        // The setting holds a path and not the certificate itself, so the bytes go to a file
        // first. The certificate and the key are both asked for with index 0; they have to belong
        // together.
        CF::grabar(CF::kCertificado, escribir("c.crt", CertificadosPrueba::certificado(0, -86400, 86400 * 365)));
        CF::grabar(CF::kLlave, escribir("c.key", CertificadosPrueba::llave(0)));
        // A ticket is in place before the first search, so a search that finds it accepted needs
        // no login. It does not count in afip.logins: the renewal test expects exactly one entry
        // there after one renewal.
        afip.emitir_ticket();
    }
    // Returns the full path inside the temporary folder, ready to be stored as a setting. The
    // QFile closes, and so flushes, when it goes out of scope on return; the file then lasts as
    // long as the fixture's folder.
    QString escribir(const char* nombre, const QByteArray& datos) {
        QFile f(claves.filePath(QString::fromLatin1(nombre)));
        f.open(QIODevice::WriteOnly);
        f.write(datos);
        return f.fileName();
    }
    // A stored sale; authorised by the fake service with the given amounts when imp_total is not empty.
    void factura(const char* nombre, const char* cuit, const char* letra, const char* nro, double total, double iva,
                 const char* imp_total = "", const char* imp_neto = "", const char* tipo = "Factura",
                 const char* cliente = "F - CONSUMIDOR FINAL", const QDate& fecha = QDate::currentDate()) {
        VentasGuardadasPrueba::Cabecera c;
        c.razon_social = QString::fromUtf8(nombre);
        c.cuit = QString::fromLatin1(cuit);
        c.letra = QString::fromLatin1(letra);
        c.tipo = QString::fromLatin1(tipo);
        c.cliente = QString::fromLatin1(cliente);
        // The date is stored as text with a fixed hour, so the date filter has to understand
        // "dd/MM/yyyy 10:00:00".
        c.fecha = fecha.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 10:00:00");
        c.Total_facturado = total;
        c.Total = total;
        c.Total_iva = iva;
        // The net is derived, so a sale is consistent in itself: 121.0 with 21.0 of VAT stores a
        // net of 100.0.
        c.total_neto = total - iva;
        c.FE_CAE_numero = QStringLiteral("71234567890123");
        // The voucher number is what tells the sales apart for the service, since the CAE above is
        // the same for them all. Two sales with the same letter and number would share one entry
        // in afip.autorizados.
        c.FE_CAE_ID = QString::fromLatin1(nro);
        VentasGuardadasPrueba::guardar(c);
        // An empty imp_total leaves the sale stored but unknown to the service, so the argument
        // must be "" and not a null pointer. Otherwise the voucher is filed under point of sale 3,
        // its type code (A gives 1, B gives 6, another letter gives 11) and its number.
        if (*imp_total)
            afip.autorizados[ServidorAfipPrueba::comprobante(QStringLiteral("3"), QString::fromLatin1(std::strcmp(letra, "A") == 0 ? "1" : std::strcmp(letra, "B") == 0 ? "6" : "11"), QString::fromLatin1(nro))] = {
                QString::fromLatin1(imp_total), QString::fromLatin1(imp_neto), QString(), QStringLiteral("99"), QStringLiteral("0"),
                QDate::currentDate().toString(QStringLiteral("yyyyMMdd")), c.FE_CAE_numero,
                QDate::currentDate().addDays(10).toString(QStringLiteral("yyyyMMdd")), QString()};
    }
    // Sets the text and the VAT condition on every call, so a filter from the previous search does
    // not linger; the dates keep whatever the test left in them. click() runs the connected slot
    // before returning, and the tests read the grid right after it, so a search has to be finished
    // by then.
    void buscar(const QString& texto, const QString& condicion = QStringLiteral("Todos")) {
        dialogo.findChild<QLineEdit*>(QStringLiteral("Text_buscar"))->setText(texto);
        dialogo.findChild<QComboBox*>(QStringLiteral("Combo_referencia"))->setCurrentText(condicion);
        dialogo.findChild<QPushButton*>(QStringLiteral("Btn_BuscarListas"))->click();
    }
    ListGrid& grilla() const { return *dialogo.findChild<ListGrid*>(QStringLiteral("DataGridViewFacturas")); }
    // Gathers one text per row in grid order, so comparing the list also checks how many rows
    // there are and their order. An empty grid gives an empty list.
    QStringList columna(int c) const {
        QStringList l;
        for (int r = 0; r < grilla().Rows(); ++r) l << grilla().CellText(r, c);
        return l;
    }
};

// Five sales go in and four rows come out, because the credit note is not listed. The amounts
// given to the service decide the outcome of the others: equal, three cents apart, absent, and a
// Factura C whose VAT only the stored sale has.
TEST(FrmAfipControl, CadaResultadoDeUnaFila) {
    ControlAfip t;
    t.factura("Ana", "20-1", "A", "7", 121.0, 21.0, "121.00", "100.00");
    // The stored sale is coherent, 82.64 plus 17.36 is 100.00, and the service holds 100.03. The
    // three cents are enough for an error.
    t.factura("Beto", "20-2", "B", "8", 100.0, 17.36, "100.03", "82.64");
    t.factura("Caro", "20-3", "C", "9", 50.0, 0.0);
    t.factura("Nota", "20-4", "B", "10", -10.0, -1.74, "", "", "Nota de Crédito");
    // A Factura C the program once stored with its lines' VAT.
    t.factura("Dora", "20-5", "C", "11", 121.0, 21.0, "121.00", "121.00");
    t.buscar(QString());
    EXPECT_EQ(t.columna(2), (QStringList{"Ana", "Beto", "Caro", "Dora"}));
    EXPECT_EQ(t.columna(10),
              (QStringList{"OK", "Error: el total guardado es $ 100,00 y el de la AFIP $ 100,03; revise el comprobante en la AFIP y la venta guardada",
                           "Error: la AFIP no tiene este comprobante; revise que el punto de venta y el ambiente configurados sean los de la factura",
                           "OK: la AFIP tiene esta Factura C sin IVA, como corresponde; se guardó con el IVA de sus artículos ($ 21,00), como "
                           "lo hacía una versión anterior del programa. No hay nada que corregir"}));
    // This column has the service's total with a decimal point, while the message in column 10
    // writes the same 100.03 as 100,03. A voucher the service does not have reads N/A.
    EXPECT_EQ(t.columna(9), (QStringList{"121.00", "100.03", "N/A", "121.00"}));
    // The point of sale is padded to five digits and the number to eight, so 3 and 7 become 00003
    // and 00000007.
    EXPECT_EQ(t.columna(7).first(), QStringLiteral("00003 - 00000007"));
    EXPECT_TRUE(t.web.log().contains(QStringLiteral("no se tienen registros del comprobante 'Caro'")));
    // A bad row is reported in its own cell and in the log. A dialog for each would stop the clerk
    // in the middle of the list.
    EXPECT_TRUE(t.web.dialogos.llamadas.isEmpty());
}

TEST(FrmAfipControl, FiltrosDeLaBusqueda) {
    ControlAfip t;
    // The name carries a quote and a percent sign, which mean something in an SQL text and in a
    // LIKE pattern, so the search must treat both as plain characters.
    t.factura("O'Brien 50%", "30-55555555-1", "A", "1", 121.0, 21.0, "121.00", "100.00");
    t.factura("Inscripto SA", "30-66666666-1", "A", "2", 121.0, 21.0, "121.00", "100.00", "Factura", "I - IVA RESPONSABLE INSCRIPTO");
    t.factura("Viejo", "30-77777777-1", "A", "3", 121.0, 21.0, "121.00", "100.00", "Factura", "F - CONSUMIDOR FINAL",
              QDate::currentDate().addMonths(-3));
    t.buscar(QStringLiteral("O'Brien 50%"));
    EXPECT_EQ(t.columna(2), QStringList{"O'Brien 50%"});
    // These digits are in the CUIT 30-66666666-1 and in no name, so the same box also searches the
    // CUIT, and by a part of it.
    t.buscar(QStringLiteral("666666"));
    EXPECT_EQ(t.columna(2), QStringList{"Inscripto SA"});
    t.buscar(QString(), QStringLiteral("I - IVA RESPONSABLE INSCRIPTO"));
    EXPECT_EQ(t.columna(2), QStringList{"Inscripto SA"});
    // The start date leaves the old invoice out until it is moved back.
    t.buscar(QStringLiteral("Viejo"));
    EXPECT_EQ(t.grilla().Rows(), 0);
    EXPECT_EQ(t.web.dialogos.llamadas.last().titulo, QStringLiteral("Error en la búsqueda"));
    t.dialogo.findChild<QDateEdit*>(QStringLiteral("DTP_Inicio"))->setDate(QDate::currentDate().addYears(-1));
    t.buscar(QStringLiteral("Viejo"));
    EXPECT_EQ(t.columna(2), QStringList{"Viejo"});
    // A "%" typed is a character, not a wildcard.
    t.buscar(QStringLiteral("%Brien"));
    // Read as a wildcard, "%Brien" would match "O'Brien 50%". Read as text, it is in no stored
    // sale.
    EXPECT_EQ(t.grilla().Rows(), 0);
}

// Each environment numbers its own vouchers: the cross-check asks only about the stored invoices
// of the environment configured (and those that do not say), never a test invoice of production.
TEST(FrmAfipControl, SoloLasFacturasDelAmbienteElegido) {
    ControlAfip t;
    t.factura("Prueba", "20-1", "B", "7", 121.0, 21.0, "121.00", "100.00");
    t.factura("Real", "20-2", "B", "8", 121.0, 21.0);
    t.factura("Sin decir", "20-3", "B", "9", 121.0, 21.0);
    // Only two of the three sales are marked, 1 for the test environment and 0 for production. The
    // third keeps what the sale writer left, which stands for an invoice that does not say.
    for (const auto& [nombre, homologacion] : {std::pair{"Prueba", 1}, std::pair{"Real", 0}})
        ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("UPDATE Brisolvek_facturas SET FE_homologacion = ? WHERE razon_social = ?"),
                                               QStringLiteral("internal"), {homologacion, QString::fromLatin1(nombre)}));
    t.buscar(QString());
    EXPECT_EQ(t.columna(2), (QStringList{"Prueba", "Sin decir"}));
    // The mode changes under a dialog already open, so it has to be read again for the second
    // search. "Sin decir" stays in both lists.
    CF::grabar(CF::kModoOperacion, QStringLiteral("Producción"));
    t.buscar(QString());
    EXPECT_EQ(t.columna(2), (QStringList{"Real", "Sin decir"}));
}

// The service no longer takes the cached ticket (600): a new one is obtained and the question
// asked again, so an authorised invoice reads "OK". An error of another kind is no "unknown
// voucher".
TEST(FrmAfipControl, TicketRechazadoSeRenuevaYOtrosErroresNoSonComprobanteDesconocido) {
    ControlAfip t;
    t.factura("Ana", "20-1", "A", "7", 121.0, 21.0, "121.00", "100.00");
    // The service now refuses the ticket that the program still holds as good, so the refusal
    // comes as the answer to the question and not from the local expiry date.
    t.afip.vencer_tickets();
    t.buscar(QString());
    EXPECT_EQ(t.columna(10), QStringList{"OK"});
    EXPECT_EQ(t.columna(9), QStringList{"121.00"});
    EXPECT_EQ(t.afip.logins.size(), 1);
    EXPECT_FALSE(t.web.log().contains(QStringLiteral("no se tienen registros")));
    EXPECT_TRUE(t.web.dialogos.llamadas.isEmpty());

    t.afip.guionWsfe = {{ServidorAfipPrueba::GuionWsfe::Forma::Falla, QStringLiteral("Server was unable to process request.")}};
    t.buscar(QString());
    // value(0) gives an empty text when there is no row, so a missing row fails the checks below
    // and does not crash the test.
    const QString estado = t.columna(10).value(0);
    EXPECT_TRUE(estado.startsWith(QStringLiteral("Error: no se pudo consultar a la AFIP (")) && estado.contains(QStringLiteral("falla de su servicio")) &&
                estado.endsWith(QStringLiteral("busque de nuevo más tarde")))
        << estado.toStdString();
    EXPECT_EQ(t.columna(9), QStringList{"N/A"});
    // The log covers both searches, so neither the refused ticket nor the fault may have been
    // taken for an unknown voucher. Column 9 reads N/A in both situations and cannot tell them
    // apart.
    EXPECT_FALSE(t.web.log().contains(QStringLiteral("no se tienen registros")));
    EXPECT_TRUE(t.web.log().contains(QStringLiteral("no se pudo controlar: la AFIP respondió con una falla de su servicio")));
}

TEST(FrmAfipControl, SinTicketFallaAntesDeConsultar) {
    ControlAfip t;
    t.factura("Ana", "20-1", "A", "7", 121.0, 21.0, "121.00", "100.00");
    // Without an expiration time the cached ticket cannot be used, so a login is needed before the
    // first voucher is asked about. Three failures are queued, so a repeated try would fail as
    // well.
    CF::grabar(CF::kExpirationTime, QString());
    t.afip.guion = {{QStringLiteral("caído"), {}}, {QStringLiteral("caído"), {}}, {QStringLiteral("caído"), {}}};
    t.buscar(QString());
    EXPECT_EQ(t.grilla().Rows(), 0);
    ASSERT_FALSE(t.web.dialogos.llamadas.isEmpty());
    EXPECT_EQ(t.web.dialogos.llamadas.last().titulo, QStringLiteral("Error al intentar cargar la Grilla."));
    EXPECT_TRUE(t.web.log().contains(QStringLiteral("Control AFIP - ERROR al intentar obtener un TRA (Token) Valido")));
}

}  // namespace

// A monotributo shop's Factura C as the program stores it (the sale writer's own header) and
// as the service holds it, 231,50 with no VAT: the control finds them equal.
TEST(FrmAfipControl, UnaFacturaCGuardadaPorElProgramaCoincideConLaAfip) {
    ControlAfip t;
    INI_Functions::grabar_parametro_ini(QStringLiteral("IF_tipo_IVA"), QStringLiteral("M - RESPONSABLE MONOTRIBUTO"));
    // Builds a line of quantity 1, which is why its amount equals its price. The figures are texts
    // with a decimal comma, as in "110,5".
    const auto linea = [](const char* precio, const char* iva) {
        Facturacion::LineaVenta l;
        l.cantidad = QStringLiteral("1");
        l.articulo = QStringLiteral("Pintura");
        l.precio = l.importe = QString::fromLatin1(precio);
        l.iva = QString::fromLatin1(iva);
        l.id_lista = l.costo = QStringLiteral("0");
        return l;
    };
    Facturacion::Venta v;
    v.tipo = QStringLiteral("Factura");
    v.condicion_iva = QStringLiteral("F - CONSUMIDOR FINAL");
    v.punto_venta = QStringLiteral("3");
    v.razon_social = QStringLiteral("Caro");
    // The total is in cents: 121 and 110,5 add up to 231,50, that is 23150.
    v.total = 23150;
    v.cae = QStringLiteral("71234567890123");
    v.vencimiento_cae = QDate::currentDate().addDays(10).toString(QStringLiteral("yyyyMMdd"));
    v.numero_cae = QStringLiteral("9");
    // Each line is a net of 100 plus its VAT figure, 21 and 10,5. Had the stored header kept that
    // VAT, the row would read the long "OK: ..." message of the first test and not the bare "OK"
    // expected below.
    Facturacion::VentaCalculada venta = Facturacion::calcular_venta(v, {linea("121", "21"), linea("110,5", "10,5")});
    Facturacion::guardar_venta(Facturacion::armar_venta_numerada(venta.cabecera, venta.items, 9));
    t.afip.autorizados[ServidorAfipPrueba::comprobante(QStringLiteral("3"), QStringLiteral("11"), QStringLiteral("9"))] = {
        QStringLiteral("231.50"), QStringLiteral("231.50"), QStringLiteral("0"), QStringLiteral("99"), QStringLiteral("0"),
        QDate::currentDate().toString(QStringLiteral("yyyyMMdd")), v.cae, v.vencimiento_cae, QString()};
    t.buscar(QString());
    EXPECT_EQ(t.columna(2), QStringList{"Caro"});
    EXPECT_EQ(t.columna(3), QStringList{"C"});
    EXPECT_EQ(t.columna(4), QStringList{"231.5"});
    EXPECT_EQ(t.columna(8), QStringList{"231.50"});
    EXPECT_EQ(t.columna(10), QStringList{"OK"});
}
