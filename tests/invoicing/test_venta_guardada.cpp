// The stored sale: every column in its form, document numbers, the one-transaction store
// with its replacements, and what a refused row leaves behind.
#include <gtest/gtest.h>

#include <functional>

#include "core/ini.h"
#include "core/sistema.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/venta_guardada.h"
#include "support/bases_demo.h"
#include "venta_prueba.h"

using namespace Facturacion;

namespace {

// Gives each test its own BasesDemo, which gtest builds with the fixture and destroys after the
// test. The tests lean on a store without invoices at the start: several expect a count of 0 or
// list the whole table.
class VentaGuardada : public ::testing::Test {
protected:
    BasesDemo bases;

    // Builds the sale and stores it in one go. armar_venta is the step that takes the document
    // number and guardar_venta the one that writes, so tests that need to look between the two
    // call them apart. Without reemplaza no earlier document is named for replacement.
    qint32 guardar(const DatosCabecera& c, const QList<DatosItem>& items, const VentaReemplazada& reemplaza = {}) {
        return guardar_venta(armar_venta(c, items, reemplaza));
    }
    static QString ini(const char* clave) { return INI_Functions::leer_parametro_ini(QString::fromLatin1(clave)); }
    static void poner(const char* clave, const QString& valor) { INI_Functions::grabar_parametro_ini(QString::fromLatin1(clave), valor); }
};

}  // namespace

// Checks a header's columns after a round trip through the database. The values are chosen to be
// changed or to be at risk on the way: quotes in the texts, spaces in FE_CAE_ID, an empty amount,
// and a number with more digits than are kept.
TEST_F(VentaGuardada, CadaColumnaDeLaCabeceraEnSuForma) {
    DatosCabecera c = cabecera_prueba(QStringLiteral("250305-090703"));
    c.razon_social = QStringLiteral("O'Higgins SRL");
    c.Domicilio = QStringLiteral("Av. D'Amico 12");
    c.Provincia = QStringLiteral("San Luis");
    c.NOTAS = QStringLiteral("Entregar 'antes' del lunes");
    c.FE_CAE_numero = QStringLiteral("75123456789012");
    c.FE_CAE_fechaVencimiento = QStringLiteral("20250315");
    c.FE_CAE_ID = QStringLiteral(" 0003 - 00000042 ");
    c.Total_facturado = c.Total = QStringLiteral("1210,5");  // regional form under es_AR
    c.Descuentos = QString();                                 // empty counts 0
    c.total_neto = QStringLiteral("1000,41322314049587");     // 18 digits: kept at 15
    c.Total_iva = QStringLiteral("210,09");
    c.Descuento_habitual = QStringLiteral("-5");
    c.FDP_CC = QStringLiteral("Efectivo");
    // The row is stamped with the minute it was stored in. Taking the minute before and after the
    // store allows for the clock passing to the next one in between.
    const QString antes = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmm"));
    // The line has to carry the same amount as the header's changed total, or the sale would be
    // refused as not adding up.
    const qint32 id = guardar(c, items_prueba(1, c.Total));
    const QString despues = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmm"));

    ASSERT_GT(id, 0);
    // The date is worked from the reference and not from the clock: 250305-090703 becomes
    // 05/03/2025 09:07:03. IFNULL tells an empty codigo, stored as an empty text, from a NULL.
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT fecha || '|' || letra || '|' || Puntoventa || '|' || tipo || '|' || cliente || '|' || "
                                            "IFNULL(codigo, '<null>') || '|' || cuit FROM Brisolvek_facturas WHERE id = ?"),
                             {id}),
              QStringLiteral("05/03/2025 09:07:03|B|3|Factura a emitir|F - CONSUMIDOR FINAL||20123456786"));
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT razon_social || '|' || Domicilio || '|' || Provincia || '|' || NOTAS || '|' || FDP_CC "
                                            "FROM Brisolvek_facturas WHERE id = ?"),
                             {id}),
              QStringLiteral("O'Higgins SRL|Av. D'Amico 12|San Luis|Entregar 'antes' del lunes|Efectivo"));
    // FE_CAE_ID loses its inner and outer spaces, so " 0003 - 00000042 " is stored as
    // 0003-00000042. FE_CAE_fechaEmision, which this test does not set, stays NULL.
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT FE_CAE_numero || '|' || FE_CAE_fechaVencimiento || '|' || FE_CAE_ID || '|' || "
                                            "IFNULL(FE_CAE_fechaEmision, '<null>') FROM Brisolvek_facturas WHERE id = ?"),
                             {id}),
              QStringLiteral("75123456789012|20250315|0003-00000042|<null>"));
    // Numbers are stored as numbers, read from their regional text.
    const QStringList numeros = filas_clientes(QStringLiteral("SELECT typeof(Total_facturado), Total_facturado, Total, Descuentos, "
                                                              "total_neto, Total_iva, Descuento_habitual, Iva, typeof(nro_ticket) "
                                                              "FROM Brisolvek_facturas WHERE id = ?"),
                                               {id});
    ASSERT_EQ(numeros.size(), 1);
    // total_neto shows the cut to 15 significant digits: 1000,41322314049587 has four before the
    // comma, so eleven follow, and .41322314049587 rounds to .41322314050, written without its
    // last zero.
    EXPECT_EQ(numeros.first(), QStringLiteral("real|1210.5|1210.5|0|1000.4132231405|210.09|-5|21|integer"));
    const QStringList sello = filas_clientes(QStringLiteral("SELECT maquina, insert_timestamp, nro_referencia FROM Brisolvek_facturas WHERE id = ?"), {id});
    ASSERT_EQ(sello.size(), 1);
    const QStringList partes = sello.first().split(QLatin1Char('|'));
    EXPECT_EQ(partes[0], General_Functions::obtener_nombre_equipo());
    EXPECT_TRUE(partes[1] == antes || partes[1] == despues) << partes[1].toStdString();
    EXPECT_EQ(partes[2], QStringLiteral("250305-090703"));
}

TEST_F(VentaGuardada, LosNumerosSeGuardanSinRuidoBinario) {
    DatosCabecera c = cabecera_prueba(QStringLiteral("R1"));
    // What a caller's sum of doubles writes with 17 digits is stored as its 15-digit value.
    c.Total_iva = QString::number(0.1 + 0.2, 'g', 17).replace(QLatin1Char('.'), QLatin1Char(','));
    // Guards the premise: if the sum did not carry its binary noise into the text, the final
    // comparison would prove nothing.
    ASSERT_EQ(c.Total_iva, QStringLiteral("0,30000000000000004"));
    const qint32 id = guardar(c, items_prueba(1));
    // The column is read as a double and compared exactly with 0.3; a text of it could round away
    // the very difference looked for.
    DB_Functions::Conexion conexion;
    conexion.abrir(QStringLiteral("internal"));
    DB_Functions::Consulta consulta;
    consulta.abrir(QStringLiteral("SELECT Total_iva FROM Brisolvek_facturas WHERE id = ?"), conexion, {id});
    EXPECT_EQ(consulta.valor(0).toDouble(), 0.3);
}

// A line amount keeps every digit beside its number column, which an older release reads
// (fifteen of them); a file's exact text that is not the row's amount is refused.
TEST_F(VentaGuardada, ElImporteDeLaLineaSeGuardaExacto) {
    DatosCabecera c = cabecera_prueba(QStringLiteral("R16"));
    c.Total = c.Total_facturado = QStringLiteral("195278166021,24");
    // The line has four decimals and the total two; they agree because the sum of the lines is
    // rounded to cents before it is compared: 195278166021,2448 gives 195278166021,24.
    const VentaArmada venta = armar_venta(c, items_prueba(1, QStringLiteral("195278166021,2448")));
    EXPECT_EQ(motivo_forma(venta), QString());
    const qint32 id = guardar_venta(venta);
    // Twelve digits stand before the point, so the number column has room for three after it and
    // .2448 becomes .245; the exact column keeps all four.
    EXPECT_EQ(filas_clientes(QStringLiteral("SELECT Precio_final, Precio_final_exacto FROM Brisolvek_factura_items WHERE Factura_Id = ?"), {id}),
              QStringList{QStringLiteral("195278166021.245|195278166021.2448")});

    // A line's values begin two columns later than the list of columnas_items, hence the 2 taken
    // from the index. A change to those leading columns has to be followed here.
    const qsizetype exacto = columnas_items().indexOf(QStringLiteral("Precio_final_exacto")) - 2;
    // The first text is a valid number one cent too high, the second no number at all; both get
    // the same refusal.
    for (const char* otro : {"195278166021.2548", "no es un número"}) {
        VentaArmada alterada = venta;
        alterada.items[0][exacto] = QString::fromUtf8(otro);
        EXPECT_EQ(motivo_forma(alterada), QStringLiteral("el valor de Precio_final_exacto (línea 1) no es el importe de Precio_final")) << otro;
    }
}

TEST_F(VentaGuardada, LosItemsEnOrdenBajoSuCabecera) {
    QList<DatosItem> items = items_prueba(3);
    items[0].Precio_final = items[2].Precio_final = QStringLiteral("121");
    items[1].Proveedor = QString();
    items[1].Codigo = QStringLiteral("X");
    items[1].Descripcion = items[1].descripcion_nueva = QStringLiteral("Flete a d'Elía");
    items[1].Costo_siva = QStringLiteral("0");
    items[1].venta_siva = QStringLiteral("99,1735537190083");
    items[1].cantidad = QStringLiteral("2,5");
    items[1].iva = QStringLiteral("10,5");
    items[1].Precio_final = QStringLiteral("-119,79");
    items[1].ganancia = QString();
    DatosCabecera c = cabecera_prueba(QStringLiteral("R2"));
    // The total of 122,21 is 121 - 119,79 + 121: a line may be negative as long as the sum fits
    // the header.
    c.Total = c.Total_facturado = QStringLiteral("122,21");
    const qint32 id = guardar(c, items);
    // Offset counts from 0 in the order of the list, so sorting by it gives the lines back as they
    // were passed. In the middle row the empty Proveedor stays an empty text and the empty
    // ganancia becomes 0: text and number columns treat an empty value differently.
    EXPECT_EQ(filas_clientes(QStringLiteral("SELECT Offset, Proveedor, Codigo, Descripcion, Costo_siva, venta_siva, cantidad, iva, "
                                            "Precio_final, descripcion_nueva, ganancia, descuento FROM Brisolvek_factura_items "
                                            "WHERE Factura_Id = ? ORDER BY Offset"),
                             {id}),
              (QStringList{
                  QStringLiteral("0|Pinturería Andina|A-1|Artículo 1|50|100|1|21|121|Artículo 1|100|0"),
                  QStringLiteral("1||X|Flete a d'Elía|0|99.1735537190083|2.5|10.5|-119.79|Flete a d'Elía|0|0"),
                  QStringLiteral("2|Pinturería Andina|A-1|Artículo 3|50|100|1|21|121|Artículo 3|100|0"),
              }));
}

TEST_F(VentaGuardada, ElIdEsElDeLaFilaInsertadaAunqueHayaOtrosMayores) {
    // A row with a higher ID that is gone again: MAX(ID) would name nothing, the insert names its own row.
    const qint32 primero = guardar(cabecera_prueba(QStringLiteral("R3")), items_prueba(1));
    const qint32 segundo = guardar(cabecera_prueba(QStringLiteral("R4")), items_prueba(2));
    EXPECT_GT(segundo, primero);
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT nro_referencia FROM Brisolvek_facturas WHERE id = ?"), {segundo}), QStringLiteral("R4"));
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT count(*) FROM Brisolvek_factura_items WHERE Factura_Id = ?"), {segundo}), QStringLiteral("2"));
}

// ---------------------------------------------------------------------------------------
// Document numbers

namespace {
struct CasoNumero {
    const char* modelo;
    const char* impresora;  // the printer's last voucher number; nullptr: no printer registered
    const char* letra;
    const char* tipo;
    const char* clave;      // the counter it reads, "" none
    const char* antes;      // the counter before
    const char* numero;     // the number taken; nullptr: refused
    const char* despues;    // the counter after
};

// A counter holds the next number to give, not the last one given: with 2 the document takes 2 and
// leaves 3, and an empty counter counts as 1. "Factura" reads IF_ticket_ and "Nota de Crédito"
// IF_nc_, each followed by the letter; another kind gets 1 and moves no counter, unless the
// printer's number applies to it. A text that is no whole number is refused, from the counter or
// from the printer, and the counter keeps what it held.
const CasoNumero kCasosNumero[] = {
    {"", nullptr, "B", "Factura", "IF_ticket_B", "", "1", "2"},
    {"", nullptr, "B", "Factura", "IF_ticket_B", "2", "2", "3"},
    {"", nullptr, "A", "Nota de Crédito", "IF_nc_A", "7", "7", "8"},
    {"", nullptr, "C", "Nota de Crédito", "IF_nc_C", "", "1", "2"},
    {"", nullptr, "A", "Factura a emitir", "IF_ticket_A", "5", "1", "5"},
    {"", nullptr, "A", "Crédito", "IF_ticket_A", "5", "1", "5"},
    {"", nullptr, "B", "Carrito", "IF_ticket_B", "5", "1", "5"},
    {"", nullptr, "a", "Factura", "IF_ticket_A", "5", "1", "5"},            // letters compared with case
    {"", nullptr, "B", "factura", "IF_ticket_B", "5", "1", "5"},            // kinds too
    {"", nullptr, "B", "Factura", "IF_ticket_B", "doce", nullptr, "doce"},  // not a number: refused, untouched
    {"", nullptr, "B", "Factura", "IF_ticket_B", "12,5", nullptr, "12,5"},  // not a whole number
    {"Epson", "123", "B", "Factura", "IF_ticket_B", "9", "123", "9"},      // the printer's number, whatever the kind
    {"Epson", "123", "B", "Carrito", "IF_ticket_B", "9", "123", "9"},
    {"Epson", "", "B", "Factura", "IF_ticket_B", "9", "9", "10"},           // none reported: the counter
    {"Epson", nullptr, "B", "Factura", "IF_ticket_B", "9", "9", "10"},      // no printer: the counter
    {"Epson TM-T900FA", "123", "B", "Factura", "IF_ticket_B", "9", "9", "10"},
    {"Epson", "12A", "B", "Factura", "IF_ticket_B", "9", nullptr, "9"},
    // The Hasar's printed ticket takes the printer's number and its counter follows it; its
    // other kinds keep their counters.
    {"Hasar", "123", "B", "Factura", "IF_ticket_B", "9", "123", "124"},
    {"Hasar", "123", "A", "Factura", "IF_ticket_A", "", "123", "124"},
    {"Hasar", "123", "B", "Carrito", "IF_ticket_B", "9", "1", "9"},
    {"Hasar", "123", "B", "Nota de Crédito", "IF_nc_B", "4", "4", "5"},
    {"Hasar", "", "B", "Factura", "IF_ticket_B", "9", "9", "10"},  // none reported: the counter
    {"Hasar", "12A", "B", "Factura", "IF_ticket_B", "9", nullptr, "9"},
};
}  // namespace

TEST_F(VentaGuardada, NumeroDeDocumento) {
    // The printer is a replaceable function in the shared services, taken by reference so that the
    // assignments below reach the one obtener_nro_ticket asks.
    auto& impresora = servicios_fiscales().ultimo_comprobante_impresora;
    for (const CasoNumero& caso : kCasosNumero) {
        SCOPED_TRACE(std::string(caso.modelo) + " " + caso.letra + " " + caso.tipo + " " + caso.antes);
        poner("IF_Modelo", QString::fromUtf8(caso.modelo));
        poner(caso.clave, QString::fromUtf8(caso.antes));
        // The lambda keeps its own copy of the text; assigning nullptr leaves the function empty,
        // which stands for no printer.
        if (caso.impresora) impresora = [n = QString::fromLatin1(caso.impresora)] { return n; };
        else impresora = nullptr;
        const QString letra = QString::fromUtf8(caso.letra), tipo = QString::fromUtf8(caso.tipo);
        if (caso.numero) {
            EXPECT_EQ(obtener_nro_ticket(letra, tipo), QString::fromLatin1(caso.numero));
        } else {
            EXPECT_THROW(obtener_nro_ticket(letra, tipo), ErrorVenta);
        }
        EXPECT_EQ(ini(caso.clave), QString::fromUtf8(caso.despues));
    }
    // The services are not part of the fixture, so the last answer is taken out before another
    // test asks for a number.
    impresora = nullptr;
}

// Follows the counter through a failure: R5 takes 41 and leaves 42, R6 takes 42 when it is built
// and leaves 43, its store fails, and R7 gets 43. Number 42 ends up on no stored sale, and that
// gap is the expected result.
TEST_F(VentaGuardada, ElContadorAvanzaAntesDeGuardarYUnFalloDejaUnHueco) {
    poner("IF_ticket_B", QStringLiteral("41"));
    const qint32 id = guardar(cabecera_prueba(QStringLiteral("R5"), QStringLiteral("Factura")), items_prueba(1));
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT nro_ticket FROM Brisolvek_facturas WHERE id = ?"), {id}), QStringLiteral("41"));
    EXPECT_EQ(ini("IF_ticket_B"), QStringLiteral("42"));

    // The number is taken when the sale is built: a store that fails does not give it back.
    const VentaArmada venta = armar_venta(cabecera_prueba(QStringLiteral("R6"), QStringLiteral("Factura")), items_prueba(1));
    EXPECT_EQ(ini("IF_ticket_B"), QStringLiteral("43"));
    // The trigger makes the database refuse any header insert, so the failure comes after the
    // number was taken.
    ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON Brisolvek_facturas "
                                                          "BEGIN SELECT RAISE(ABORT, 'cabecera rechazada'); END"),
                                           QStringLiteral("internal")));
    EXPECT_THROW(guardar_venta(venta), ErrorVenta);
    ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("DROP TRIGGER rechazo"), QStringLiteral("internal")));
    const qint32 siguiente = guardar(cabecera_prueba(QStringLiteral("R7"), QStringLiteral("Factura")), items_prueba(1));
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT nro_ticket FROM Brisolvek_facturas WHERE id = ?"), {siguiente}), QStringLiteral("43"));
}

// ---------------------------------------------------------------------------------------
// Checks before anything is written

TEST_F(VentaGuardada, LaVerificacionPreviaRechazaSinTomarNumeroNiEscribir) {
    struct Caso {
        const char* nombre;
        std::function<void(DatosCabecera&, QList<DatosItem>&)> cambiar;
        const char* menciona;
    };
    // Line numbers in the refusals count from 1, so the change to i[1] is named línea 2. The last
    // case spoils the counter and not the sale: verificar_venta looks at it too, so a bad counter
    // is found before anything is taken.
    const Caso casos[] = {
        {"notas de 256", [](DatosCabecera& c, QList<DatosItem>&) { c.NOTAS = QString(256, QLatin1Char('n')); }, "NOTAS"},
        {"referencia de 256", [](DatosCabecera& c, QList<DatosItem>&) { c.nro_referencia = QString(256, QLatin1Char('r')); }, "nro_referencia"},
        {"descripción de 256", [](DatosCabecera&, QList<DatosItem>& i) { i[1].descripcion_nueva = QString(256, QLatin1Char('d')); },
         "descripcion_nueva (línea 2)"},
        {"total que no es número", [](DatosCabecera& c, QList<DatosItem>&) { c.Total = QStringLiteral("12a"); }, "Total"},
        {"cantidad que no es número", [](DatosCabecera&, QList<DatosItem>& i) { i[0].cantidad = QStringLiteral("dos"); }, "cantidad (línea 1)"},
        {"contador que no es número", [](DatosCabecera&, QList<DatosItem>&) { poner("IF_ticket_B", QStringLiteral("x7")); }, "IF_ticket_B"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        poner("IF_ticket_B", QStringLiteral("7"));
        DatosCabecera c = cabecera_prueba(QStringLiteral("R8"), QStringLiteral("Factura"));
        QList<DatosItem> items = items_prueba(2);
        caso.cambiar(c, items);
        // Read after cambiar, which may itself have written the counter; the comparison below is
        // with this state and not with 7.
        const QString contador = ini("IF_ticket_B");
        try {
            verificar_venta(c, items);
            ADD_FAILURE() << "verificar_venta aceptó";
        } catch (const ErrorVenta& e) {
            EXPECT_TRUE(e.descripcion().contains(QString::fromUtf8(caso.menciona))) << e.descripcion().toStdString();
        }
        // armar_venta makes the refusal on its own as well, and before it takes a number: the
        // counter read next has to be unchanged.
        EXPECT_THROW(armar_venta(c, items), ErrorVenta);
        EXPECT_EQ(ini("IF_ticket_B"), contador);
    }
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT count(*) FROM Brisolvek_facturas")), QStringLiteral("0"));

    // 255 characters fit.
    DatosCabecera c = cabecera_prueba(QStringLiteral("R9"));
    c.NOTAS = QString(255, QLatin1Char('n'));
    EXPECT_NO_THROW(verificar_venta(c, items_prueba(1)));
}

// A sale of any kind is never stored with a total below zero, whatever discount brought it
// there: refused before a number is taken; only a credit carries a negative total.
TEST_F(VentaGuardada, SoloUnCreditoLlevaUnTotalNegativo) {
    const struct {
        const char* tipo;
        const char* total;
        bool guarda;
    } casos[] = {
        {"Factura", "-744,27", false},     {"Factura a emitir", "-0,01", false}, {"Carrito", "-1243,5", false},
        {"Factura a emitir", "0", true},   {"Crédito", "-270", true},            {"Nota de Crédito", "-242", true},
    };
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.tipo) + " " + caso.total);
        poner("IF_ticket_B", QStringLiteral("7"));
        DatosCabecera c = cabecera_prueba(QStringLiteral("N%1").arg(++n), QString::fromUtf8(caso.tipo));
        c.Total = c.Total_facturado = QString::fromLatin1(caso.total);
        const QString antes = valor_clientes(QStringLiteral("SELECT count(*) FROM Brisolvek_facturas"));
        if (caso.guarda) {
            // The single line gets the same amount as the total, negative ones included, so that
            // the sum agrees and only the sign rule is tried.
            EXPECT_GT(guardar(c, items_prueba(1, c.Total)), 0);
            continue;
        }
        try {
            // These lines do not add up to the negative total, yet the refusal expected is the one
            // for the sign: that check speaks first.
            verificar_venta(c, items_prueba(1));
            ADD_FAILURE() << "verificar_venta aceptó";
        } catch (const ErrorVenta& e) {
            // The message writes the amount with two decimals. Of the refused totals only -1243,5
            // has a single one, so the replace turns it into -1243,50 and leaves the others as
            // they are.
            EXPECT_EQ(e.descripcion(), QStringLiteral("El total de la venta es negativo ($ ") + QString::fromLatin1(caso.total).replace(QStringLiteral("-1243,5"), QStringLiteral("-1243,50")) +
                                           QStringLiteral(") y una venta no se guarda con un total menor que cero. Revise el descuento "
                                                          "habitual (tiene que ser positivo y menor de 100) y los importes del carrito."));
        }
        EXPECT_THROW(guardar(c, items_prueba(1)), ErrorVenta);
        EXPECT_EQ(ini("IF_ticket_B"), QStringLiteral("7"));
        EXPECT_EQ(valor_clientes(QStringLiteral("SELECT count(*) FROM Brisolvek_facturas")), antes);
    }
}

// ---------------------------------------------------------------------------------------
// One transaction

// A sale replaces what stands under the reference it names when it is stored, whatever IDs a
// restore gave those rows: a saved cart and a sale stored without a fiscal document go, a
// voucher or a credit under that reference (as a restore may leave one) stays, and so does
// every other reference's record; the sale keeps the reference it replaced.
TEST_F(VentaGuardada, ReemplazaLoQueUnaVentaReemplazaBajoSuReferencia) {
    const auto lineas = [](qint32 id) {
        return valor_clientes(QStringLiteral("SELECT count(*) FROM Brisolvek_factura_items WHERE Factura_Id = ?"), {id}).toInt();
    };
    // Four kinds under R10 and one cart under R11. None of these stores names a reference to
    // replace; only the sale after them does.
    const qint32 carrito = guardar(cabecera_prueba(QStringLiteral("R10"), QStringLiteral("Carrito")), items_prueba(3));
    const qint32 aEmitir = guardar(cabecera_prueba(QStringLiteral("R10"), QStringLiteral("Factura a emitir")), items_prueba(2));
    const qint32 factura = guardar(cabecera_prueba(QStringLiteral("R10"), QStringLiteral("Factura")), items_prueba(2));
    const qint32 credito = guardar(cabecera_prueba(QStringLiteral("R10"), QStringLiteral("Crédito")), items_prueba(1));
    const qint32 otro = guardar(cabecera_prueba(QStringLiteral("R11"), QStringLiteral("Carrito")), items_prueba(2));
    // The sale is known as R12 and names R10. Replacement goes by reference and kind, not by ID:
    // of the R10 rows the Carrito and the Factura a emitir are removed together with their lines.
    const qint32 venta = guardar(cabecera_prueba(QStringLiteral("R12")), items_prueba(1), VentaReemplazada{QStringLiteral("R10")});
    EXPECT_EQ(filas_clientes(QStringLiteral("SELECT id FROM Brisolvek_facturas ORDER BY id")),
              (QStringList{QString::number(factura), QString::number(credito), QString::number(otro), QString::number(venta)}));
    EXPECT_EQ(lineas(carrito) + lineas(aEmitir), 0);
    EXPECT_EQ(lineas(factura), 2);
    EXPECT_EQ(lineas(credito), 1);
    EXPECT_EQ(lineas(otro), 2);
    EXPECT_EQ(lineas(venta), 1);
    // Known by another reference, the sale keeps the one it replaced: what it sold reads so
    // through a restore of a backup that still holds the cart.
    EXPECT_EQ(filas_clientes(QStringLiteral("SELECT id, reemplaza_referencia FROM Brisolvek_facturas WHERE reemplaza_referencia IS NOT NULL")),
              QStringList{QString::number(venta) + QStringLiteral("|R10")});
}

TEST_F(VentaGuardada, UnaFilaRechazadaNoDejaNadaDeLaVenta) {
    // The replaced document must survive any refusal of the sale that replaces it.
    const qint32 anterior = guardar(cabecera_prueba(QStringLiteral("R12"), QStringLiteral("Carrito")), items_prueba(4));
    // The offsets are the first, the middle and the last of five lines. The lines need their
    // header's ID, so the header is already inserted when one of them is refused, and the rollback
    // has something to undo even at 0.
    for (int rechazada : {0, 2, 4}) {
        SCOPED_TRACE(rechazada);
        // The trigger refuses the one line whose Offset matches and lets the header and the other
        // lines in.
        ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON Brisolvek_factura_items "
                                                              "WHEN NEW.Offset = %1 BEGIN SELECT RAISE(ABORT, 'línea rechazada'); END")
                                                   .arg(rechazada),
                                               QStringLiteral("internal")));
        // The log may hold earlier errors, also from the rounds before; remembering their number
        // lets mid() take out just the new ones.
        const int errores = lineas_log(QStringLiteral("ERR")).size();
        try {
            // The new sale carries the very reference it replaces, so old and new would share R12;
            // the ID and the kind Carrito tell below which one survived.
            guardar(cabecera_prueba(QStringLiteral("R12")), items_prueba(5), VentaReemplazada{QStringLiteral("R12")});
            ADD_FAILURE() << "la venta se guardó";
        } catch (const ErrorVenta& e) {
            // The message counts lines from 1 while Offset counts from 0: the refused offset 2 is
            // reported as línea 3. It also passes on the trigger's own text.
            EXPECT_TRUE(e.descripcion().contains(QStringLiteral("línea %1").arg(rechazada + 1))) << e.descripcion().toStdString();
            EXPECT_TRUE(e.descripcion().contains(QStringLiteral("línea rechazada"))) << e.descripcion().toStdString();
        }
        const QStringList nuevos = lineas_log(QStringLiteral("ERR")).mid(errores);
        ASSERT_EQ(nuevos.size(), 1);
        EXPECT_TRUE(nuevos.first().contains(QStringLiteral("ER VTA001"))) << nuevos.first().toStdString();
        // The one row left is the old cart with its old ID, so it was neither removed for good nor
        // stored again as a new row.
        EXPECT_EQ(filas_clientes(QStringLiteral("SELECT id, tipo FROM Brisolvek_facturas")),
                  QStringList{QString::number(anterior) + QStringLiteral("|Carrito")});
        // Gives a count of 4, the old cart's lines without any of the new five, and the old
        // header's ID as the lowest owner.
        EXPECT_EQ(valor_clientes(QStringLiteral("SELECT count(*) || '/' || min(Factura_Id) FROM Brisolvek_factura_items")),
                  QStringLiteral("4/") + QString::number(anterior));
        // The next round creates a trigger of the same name, which would fail if this one still
        // stood.
        ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("DROP TRIGGER rechazo"), QStringLiteral("internal")));
    }
}

// A stored sale's items add up to its total (the lines unrounded, their sum rounded once): a
// line of a figure no price carries, or lines that sum to another total, leave nothing stored
// and no number taken, and say what is wrong with which line.
TEST_F(VentaGuardada, LosItemsSumanElTotalOLaVentaNoSeGuarda) {
    // The sum is rounded, not the lines. Three times 333,333333333333 is 999,999999999999, which
    // rounds to 1000,00; rounding each line first would give 999,99 and refuse the sale. The other
    // way, 500 + 500,015 = 1000,015 rounds up to 1000,02 and is refused against 1000.
    const struct {
        const char* nombre;
        const char* total;
        QStringList lineas;   // Precio_final of each line
        const char* rechazo;  // nullptr: stored; else a part of the refusal
    } casos[] = {
        {"suman el total", "1000", {"400,004", "599,996"}, nullptr},
        {"suman medio centavo menos", "1000", {"333,333333333333", "333,333333333333", "333,333333333333"}, nullptr},
        {"con punto decimal, como se guardan", "1000,5", {"500.25", "500.25"}, nullptr},
        {"un crédito, en negativo", "-242", {"-121", "-121"}, nullptr},
        {"una línea enorme bajo un total de 1000", "1000", {"1,49E+30", "1000"}, "línea 1 (Artículo 1) es '1,49E+30'"},
        {"una línea de 57 cifras", "1000", {"1000", "1,52E+57"}, "línea 2 (Artículo 2)"},
        {"suman otro total", "1000", {"600", "600"}, "suman $ 1200,00 y su total es $ 1000,00"},
        {"un centavo y medio de más", "1000", {"500", "500,015"}, "suman $ 1000,02"},
        // Lines that each fit, and a surcharge, may make a total no price carries: refused.
        {"un total de 13 cifras", "1200000000000", {"600000000000", "600000000000"},
         "El total de la venta ($ 1200000000000,00) tiene más de 12 cifras antes de la coma: ningún precio lleva un número tan grande"},
        // A credit note repeats the figures of an invoice AFIP authorised: never bounded.
        {"la nota de crédito de una factura de 13 cifras", "-1234567890123,45", {"-1234567890123,45"}, nullptr},
    };
    int n = 0;
    // Set once before the loop, unlike in the tests above: the counter moves on with each stored
    // Factura, which is why the loop reads it anew.
    poner("IF_ticket_B", QStringLiteral("7"));
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Each stored sale takes the next number; a refused one takes none.
        const QString contador = ini("IF_ticket_B");
        // The sign of the total chooses the kind: a negative total is refused for a Factura, so
        // those cases go in as Nota de Crédito, which takes its number from another counter than
        // IF_ticket_B.
        DatosCabecera c = cabecera_prueba(QStringLiteral("S%1").arg(++n), QString::fromUtf8(caso.total).startsWith(QLatin1Char('-'))
                                                                              ? QStringLiteral("Nota de Crédito")
                                                                              : QStringLiteral("Factura"));
        c.Total = c.Total_facturado = QString::fromUtf8(caso.total);
        QList<DatosItem> items = items_prueba(int(caso.lineas.size()));
        // The case's amounts replace the ones from items_prueba. Precio_final takes the point as
        // well as the comma for its decimal sign: two lines of 500.25 add up to 1000,5.
        for (int i = 0; i < items.size(); ++i) items[i].Precio_final = caso.lineas[i];
        const QString antes = valor_clientes(QStringLiteral("SELECT count(*) FROM Brisolvek_facturas"));
        if (!caso.rechazo) {
            EXPECT_GT(guardar(c, items), 0);
            continue;
        }
        try {
            verificar_venta(c, items);
            ADD_FAILURE() << "verificar_venta aceptó";
        } catch (const ErrorVenta& e) {
            EXPECT_TRUE(e.descripcion().contains(QString::fromUtf8(caso.rechazo))) << e.descripcion().toStdString();
        }
        EXPECT_THROW(guardar(c, items), ErrorVenta);
        EXPECT_EQ(ini("IF_ticket_B"), contador);
        EXPECT_EQ(valor_clientes(QStringLiteral("SELECT count(*) FROM Brisolvek_facturas")), antes);
    }
}
