// The saved sales search without its window: what the search finds, the buttons a row
// offers, the selected total, and deleting and merging stored sales.
#include <gtest/gtest.h>

#include "carritos_prueba.h"
#include "carts/busqueda_facturas.h"
#include "core/esquema_clientes.h"
#include "grid/listgrid.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/ventas_guardadas_prueba.h"

using namespace Carritos;
using CarritosPrueba::ajustes;
using CarritosPrueba::t;
using VentasGuardadasPrueba::Cabecera;
using VentasGuardadasPrueba::Item;

namespace {

// Gives the search, delete and merge tests a demo database and scripted dialogs. A test stores
// sales with guardar, passes the ids it gets back to the function under test, then reads the
// tables through contar or VentasGuardadasPrueba::valor and the messages through dialogos. The
// aliases below name this same fixture again so that tests are grouped under their own suite
// names, while the merge fixture derives from it to add stored carts. GoogleTest builds a new
// fixture for each TEST_F, so stored sales do not pass from one test to the next, but they do stay
// between the cases of a loop inside one test.
class BusquedaFacturasBase : public ::testing::Test {
protected:
    // The ids the search finds, in order.
    static QStringList ids(const DB_Functions::Filas& f) {
        QStringList s;
        // valor takes the column first and the row second, the reverse of ListGrid::CellText used
        // further down. Both can be plain integers, so a swap would still compile.
        for (int r = 0; r < f.cantidad_filas(); ++r) s << f.valor(kBusId, r).toString();
        return s;
    }
    static QString n(qint64 id) { return QString::number(id); }
    // Stores one sale and returns its id. The texts are positional, so a caller that wants only a
    // reference must still pass "" for the name and the CUIT before it.
    static qint64 guardar(const char* tipo, const char* fecha, const char* nombre = "", const char* cuit = "", const char* referencia = "",
                          const char* cae = "", const char* cae_id = "") {
        // Fields not assigned here, such as the totals, keep the defaults of Cabecera.
        Cabecera c;
        c.tipo = t(tipo);
        c.fecha = t(fecha);
        c.razon_social = t(nombre);
        c.cuit = t(cuit);
        c.nro_referencia = t(referencia);
        c.FE_CAE_numero = t(cae);
        c.FE_CAE_ID = t(cae_id);
        return VentasGuardadasPrueba::guardar(c);
    }
    // The table name is joined into the statement because SQL takes no placeholder for an
    // identifier, so pass literals only. The count comes back as text, which is why callers
    // compare it with t("5") and not with a number.
    static QString contar(const char* tabla) {
        return VentasGuardadasPrueba::valor(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(tabla));
    }
    // Reads the whole log again on each call, so call it after the action whose line is looked
    // for.
    QString log() const { return QString::fromUtf8(bases.leer(t("Brisolvek.log"))); }

    // Declared before dialogos, so it is built first and destroyed last.
    BasesDemo bases;
    DialogosGuion dialogos;
};

using BusquedaFacturasTexto = BusquedaFacturasBase;

// Five sales share one date and differ in the field that carries the searched text, so each search
// shows which columns are looked at. Later steps add a sixth sale, so the count of five must be
// checked before that.
TEST_F(BusquedaFacturasTexto, CadaCampoQueElTextoEncuentra) {
    // Earlier than the date of each sale below, so the start date drops nothing and only text and
    // type decide.
    const QDate inicio(2025, 1, 1);
    // The only one of the first five with a CAE. Its CAE id 125 is what the search shows as the
    // voucher number, padded to eight digits: 00000125.
    const qint64 cae = guardar("Factura", "01/03/2025 10:00:00", "Ferretería Sur", "20111111112", "250301-100000", "71234567890123", "125");
    const qint64 nombre = guardar("Carrito", "01/03/2025 10:00:00", "Pintureria 125 SA", "", "250301-1");
    const qint64 cuit = guardar("Carrito", "01/03/2025 10:00:00", "Otro", "20125000003", "250301-2");
    const qint64 sin_nombre = guardar("Carrito", "01/03/2025 10:00:00", "", "", "250301-3");
    const qint64 comilla = guardar("Carrito", "01/03/2025 10:00:00", "O'Higgins SRL", "", "250301-4");

    // The reference of a document with a CAE: letter, point of sale and voucher number.
    const DB_Functions::Filas f = buscar_facturas(t("B 00003-00000125"), inicio, t("Todos"));
    // An ASSERT, because row 0 is read next and must exist.
    ASSERT_EQ(ids(f), QStringList{n(cae)});
    EXPECT_EQ(f.valor(kBusReferencia, 0).toString(), t("B 00003-00000125"));
    // Cells are addressed by the position constants kBus..., so a column added to or taken from
    // the search has to be matched here.
    EXPECT_EQ(f.cantidad_columnas(), 10);
    // "125" is found in three places: the voucher number of the first sale, the name "Pintureria
    // 125 SA" and the middle of the CUIT 20125000003. The other two sales hold it in none of their
    // texts.
    EXPECT_EQ(ids(buscar_facturas(t("125"), inicio, t("Todos"))), (QStringList{n(cae), n(nombre), n(cuit)}));
    // The VAT condition stands for a missing name, and is searched as the name.
    const DB_Functions::Filas consumidor = buscar_facturas(t("consumidor"), inicio, t("Carritos"));
    // Typed in lower case and found in "F - CONSUMIDOR FINAL", so case does not count. The sale
    // was stored with an empty name.
    ASSERT_EQ(ids(consumidor), QStringList{n(sin_nombre)});
    EXPECT_EQ(consumidor.valor(kBusNombre, 0).toString(), t("F - CONSUMIDOR FINAL"));
    // A quote is one more character of the text.
    EXPECT_EQ(ids(buscar_facturas(t("o'higgins"), inicio, t("Todos"))), QStringList{n(comilla)});
    // The whole string has to be taken as text to look for: it matches no sale, and the count that
    // follows shows that the table still holds its five rows.
    EXPECT_EQ(ids(buscar_facturas(t("'; DELETE FROM Brisolvek_facturas; --"), inicio, t("Todos"))), QStringList{});
    EXPECT_EQ(contar("Brisolvek_facturas"), t("5"));
    // The id itself.
    EXPECT_TRUE(ids(buscar_facturas(n(comilla), inicio, t("Carritos"))).contains(n(comilla)));

    // A test sale of the testing environment holds a number production gives again: its reference says which it is.
    ASSERT_TRUE(DB_Functions::ejecutar_sql(t("UPDATE Brisolvek_facturas SET FE_homologacion = 1 WHERE ID = ?"), t("cliente"), {cae}));
    // Has the same voucher number 125 as the first sale but its own CAE, so the two references can
    // differ only by the suffix that FE_homologacion adds.
    const qint64 produccion =
        guardar("Factura", "01/03/2025 10:00:00", "Ferretería Sur", "20111111112", "250301-100001", "71234567890124", "125");
    ASSERT_TRUE(DB_Functions::ejecutar_sql(t("UPDATE Brisolvek_facturas SET FE_homologacion = 0 WHERE ID = ?"), t("cliente"), {produccion}));
    // Both sales are stored with type "Factura", so the "Facturas" filter keeps both and they come
    // in the order they were saved.
    const DB_Functions::Filas ambas = buscar_facturas(t("B 00003-00000125"), inicio, t("Facturas"));
    ASSERT_EQ(ids(ambas), (QStringList{n(cae), n(produccion)}));
    EXPECT_EQ(ambas.valor(kBusReferencia, 0).toString(), t("B 00003-00000125 (Homologación)"));
    EXPECT_EQ(ambas.valor(kBusReferencia, 1).toString(), t("B 00003-00000125"));
    // The suffix belongs to the searched text too: only the sale flagged 1 is found, although
    // neither sale has the word in a stored field.
    EXPECT_EQ(ids(buscar_facturas(t("homologación"), inicio, t("Todos"))), QStringList{n(cae)});
}

// All six sales carry the name "Cliente", so the text matches each of them and the results depend
// on the start date and the type alone.
TEST_F(BusquedaFacturasTexto, FechaDeInicioYTipos) {
    // One second before the start date of 1 March 2025, while the next sale falls one second after
    // that midnight: together they fix the edge as the start of the day.
    const qint64 antes = guardar("Carrito", "28/02/2025 23:59:59", "Cliente");
    const qint64 justo = guardar("Factura", "01/03/2025 00:00:01", "Cliente");
    const qint64 emitir = guardar("Factura a emitir", "15/04/2025 10:00:00", "Cliente");
    const qint64 nota = guardar("Nota de Crédito", "15/04/2025 10:00:00", "Cliente");
    // Has to be compared as a date. As text, "01/01/2026" sorts before "01/03/2025" and this sale
    // would be lost.
    const qint64 carrito = guardar("Carrito", "01/01/2026 10:00:00", "Cliente");
    const qint64 credito = guardar("Crédito", "15/04/2025 10:00:00", "Cliente");
    const QDate inicio(2025, 3, 1);
    // The order is that of saving, not of the date: the cart of January 2026 comes before the
    // credit of April 2025.
    EXPECT_EQ(ids(buscar_facturas(t("Cliente"), inicio, t("Todos"))), (QStringList{n(justo), n(emitir), n(nota), n(carrito), n(credito)}));
    // With an earlier start the sale of 28 February comes back too, which makes six.
    EXPECT_EQ(ids(buscar_facturas(t("Cliente"), QDate(2024, 1, 1), t("Todos"))).size(), 6);
    EXPECT_EQ(ids(buscar_facturas(t("Cliente"), QDate(2027, 1, 1), t("Todos"))), QStringList{});
    struct Caso {
        const char* tipo;
        QStringList esperados;
    };
    const Caso casos[] = {{"Facturas", {n(justo)}},        {"Facturas a emitir", {n(emitir)}}, {"Nota de Crédito", {n(nota)}},
                          {"Carritos", {n(carrito)}},      {"Créditos", {n(credito)}},         {"cualquier otro", {n(justo), n(emitir), n(nota), n(carrito), n(credito)}}};
    for (const Caso& c : casos) {
        // Adds the case to a failure message, since the same check line runs for each of them.
        SCOPED_TRACE(c.tipo);
        EXPECT_EQ(ids(buscar_facturas(t("Cliente"), inicio, t(c.tipo))), c.esperados);
    }
    (void)antes;
}

// Sales dated in every form a file may hold: from each start date the same rows with the
// index of the sales by day and without it, the index read where it exists, and the grid
// given exactly those rows, each with its cells.
TEST_F(BusquedaFacturasTexto, LaFechaDaLasMismasFilasConYSinIndiceYLaGrillaLasMismasCeldas) {
    // The expectations below refer to these by position, so add new forms at the end. Besides
    // plain dates there are one-digit days, year-first order, surrounding blanks, a 31 February,
    // an hour 24, an empty text and a Null.
    const char* const fechas[] = {"28/02/2025 23:59:59", "01/03/2025 00:00:00", "31/03/2025 23:59:59", "5/3/2025 10:00:00",
                                  "2025-03-20",          " 10/03/2025 10:00:00 ", "31/02/2025 10:00:00", "01/03/2025 24:00:00",
                                  "01/03/2024 10:00:00", "",                      "NULL",               "15/04/2026 10:00:00"};
    QStringList guardadas;
    for (const char* fecha : fechas) {
        // Type, name and reference are the same for each sale, so a search for "REF" matches all
        // of them and only the date can drop one.
        const qint64 id = guardar("Factura a emitir", fecha, "Cliente\tcon tab", "20111111112", "REF-1");
        guardadas << n(id);
        // "NULL" is only a marker in the table: the sale is saved with that text first and then
        // set to a real SQL Null. qstrcmp is needed because == on two const char* would compare
        // addresses.
        if (qstrcmp(fecha, "NULL") == 0) {
            ASSERT_TRUE(DB_Functions::ejecutar_sql(t("UPDATE Brisolvek_facturas SET fecha = NULL WHERE ID = ?"), t("cliente"), {id}));
        }
    }
    // Positions 1 and 4 are read by index below, so keep the order.
    const QDate inicios[] = {QDate(2020, 1, 1), QDate(2025, 3, 1), QDate(2025, 3, 2), QDate(2025, 4, 1), QDate(2027, 1, 1)};
    // The search as the program runs it (through the index or by one pass, as it chooses)
    // and each of the two ways, the same rows.
    const auto buscar_todas = [&] {
        QList<QStringList> resultados;
        for (const QDate& inicio : inicios) {
            // The result of the real search is the reference that the two explicit statements are
            // compared with.
            resultados << ids(buscar_facturas(t("REF"), inicio, t("Todos")));
            // The statement is run directly, with its two values bound in order: the start day as
            // a number, then the text between % signs. A change to the order of its placeholders
            // has to be followed here and in the query plan below.
            for (const bool porDia : {true, false})
                EXPECT_EQ(ids(DB_Functions::obtener_filas(sentencia_busqueda(t("Todos"), porDia), t("cliente"),
                                                          {numero_fecha(inicio), t("%REF%")})),
                          resultados.last())
                    << inicio.toString().toStdString() << porDia;
        }
        return resultados;
    };
    // Must be taken before the index is dropped, since it is the result that the second run has to
    // repeat.
    const QList<QStringList> conIndice = buscar_todas();
    // Asks SQLite how it would run the statement instead of running it. The same two values are
    // bound, because the text is the same apart from its prefix.
    const DB_Functions::Filas pasos = DB_Functions::obtener_filas(t("EXPLAIN QUERY PLAN ") + sentencia_busqueda(t("Todos")), t("cliente"),
                                                                  {numero_fecha(QDate(2025, 3, 1)), t("%REF%")});
    QString plan;
    // SQLite puts the readable description in the last column of each plan row. The rows are
    // joined because the index may be named in any of them.
    for (int r = 0; r < pasos.cantidad_filas(); ++r) plan += pasos.valor(pasos.cantidad_columnas() - 1, r).toString() + t(" / ");
    EXPECT_TRUE(plan.contains(Esquema_Clientes::kIndiceFacturasDia)) << plan.toStdString();
    // From here on the sales have no index by day. The same lambda then runs all three searches
    // again for each start date.
    ASSERT_TRUE(DB_Functions::ejecutar_sql(t("DROP INDEX ") + Esquema_Clientes::kIndiceFacturasDia, t("cliente")));
    EXPECT_EQ(buscar_todas(), conIndice);
    // Read by the date as written: the day's number from its places, a day that is none too.
    EXPECT_EQ(conIndice[1], (QStringList{guardadas[1], guardadas[2], guardadas[7], guardadas[11]}));
    // The latest sale is of April 2026, so a start in 2027 finds nothing. Dates that are empty,
    // Null or in another form must not slip in either.
    EXPECT_EQ(conIndice[4], QStringList{});

    ListGrid grilla;
    // The columns must exist before the grid is filled.
    for (int c = 0; c < kBusColumnas; ++c) grilla.AddColumn();
    const DB_Functions::Filas filas = buscar_facturas(t("REF"), QDate(2020, 1, 1), t("Todos"));
    // llenar_busqueda returns the number of rows it put in the grid, and the row count of the grid
    // must agree with it.
    EXPECT_EQ(llenar_busqueda(grilla, t("REF"), QDate(2020, 1, 1), t("Todos")), filas.cantidad_filas());
    ASSERT_EQ(grilla.Rows(), filas.cantidad_filas());
    // Compares the cells from column 0 up to kBusCae with the values of the same search.
    for (int r = 0; r < filas.cantidad_filas(); ++r)
        for (int c = 0; c <= kBusCae; ++c)
            EXPECT_EQ(grilla.CellText(r, c), DB_Functions::texto_o_vacio(filas.valor(c, r))) << r << " " << c;
    // The tab has to stay inside its cell. If a row were handed over as tab-separated text, "con
    // tab" would land in the next column.
    EXPECT_EQ(grilla.CellText(0, kBusNombre), t("Cliente\tcon tab"));
    // The grid still holds the rows of the earlier search here; a text that matches nothing gives
    // 0.
    EXPECT_EQ(llenar_busqueda(grilla, t("nada así"), QDate(2020, 1, 1), t("Todos")), 0);
}

// Checks which buttons a row of the results offers, without a database or a window: botones_fila
// gets everything it decides on as arguments.
TEST(BusquedaFacturasBotones, SegunCaeTipoYFacturaElectronica) {
    struct Caso {
        const char* cae;
        const char* tipo;
        bool fe, hay_facsimil, hay_nota;
        bool facsimil, nota;
    };
    // After the two texts come fe, hay_facsimil and hay_nota, and then the two expected buttons. A
    // row without a CAE offers none. With a CAE the facsimile needs only hay_facsimil, whatever
    // the type; the credit note needs hay_nota, electronic invoicing and type "Factura" as well.
    // The last row separates the two buttons: facsimile yes, note no.
    const Caso casos[] = {
        {"", "Factura", true, true, true, false, false},
        {"7123", "Factura", true, true, true, true, true},
        {"7123", "Factura", false, true, true, true, false},
        {"7123", "Nota de Crédito", true, true, true, true, false},
        {"7123", "Carrito", true, true, true, true, false},
        {"7123", "Factura", true, false, false, false, false},
        {"7123", "Factura", true, true, false, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cae) + " " + c.tipo + (c.fe ? " FE" : ""));
        const BotonesFila b = botones_fila(t(c.cae), t(c.tipo), c.fe, c.hay_facsimil, c.hay_nota);
        EXPECT_EQ(b.facsimil, c.facsimil);
        EXPECT_EQ(b.nota_de_credito, c.nota);
    }
}

TEST(BusquedaFacturasBotones, FacturaElectronicaSegunAjustes) {
    CarpetaTemporal carpeta;
    struct Caso {
        const char* impresora;
        const char* modelo;
        bool esperado;
    };
    // Both settings have to agree. The first is read as a number with a decimal comma, so "1" and
    // "1,0" turn it on, while "0", an empty text and the word "sí" do not. With it on, another
    // model still gives false.
    const Caso casos[] = {{"1", "Factura Electronica A.F.I.P.", true}, {"1,0", "Factura Electronica A.F.I.P.", true},
                          {"0", "Factura Electronica A.F.I.P.", false}, {"", "Factura Electronica A.F.I.P.", false},
                          {"sí", "Factura Electronica A.F.I.P.", false}, {"1", "Epson", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.impresora);
        // Writes both keys in each case, so nothing from the case before is left to decide the
        // result.
        ajustes({{"impresora_fiscal", c.impresora}, {"IF_Modelo", c.modelo}});
        EXPECT_EQ(es_factura_electronica(), c.esperado);
    }
}

TEST(BusquedaFacturasTotal, SumaLaSeleccionYCuentaCeroLoIlegible) {
    // Amounts are read with a decimal comma: 100 + 250,5 = 350,50, always shown with two decimals.
    EXPECT_EQ(texto_total_seleccionado({t("100"), t("250,5")}), t("Total seleccionado: $ 350,50"));
    // An empty or unreadable amount adds zero and does not spoil the rest of the sum.
    EXPECT_EQ(texto_total_seleccionado({t("100"), t(""), t("abc")}), t("Total seleccionado: $ 100,00"));
    EXPECT_EQ(texto_total_seleccionado({}), t("Total seleccionado: $ 0,00"));
    // The sum is 0,305 and shows as 0,31: the half cent goes up and is not cut off.
    EXPECT_EQ(texto_total_seleccionado({t("0,1"), t("0,2"), t("0,005")}), t("Total seleccionado: $ 0,31"));
}

using BusquedaFacturasEliminar = BusquedaFacturasBase;

// For each type, deletes one sale while a second one stands beside it. A sale that may be deleted
// goes with its lines and the search runs again; the others stay whole and only a message appears.
TEST_F(BusquedaFacturasEliminar, SoloCarritosYFacturasAEmitir) {
    struct Caso {
        const char* tipo;
        bool borra;
    };
    const Caso casos[] = {{"Carrito", true}, {"Factura a emitir", true}, {"Factura", false}, {"Crédito", false}, {"Nota de Crédito", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        // dialogos lives for the whole test, so without this the check for exactly one message
        // would also count those of earlier cases.
        dialogos.llamadas.clear();
        const qint64 id = guardar(c.tipo, "01/03/2025 10:00:00", "X");
        // A cart with one line that must survive each deletion, which shows that the lines are
        // deleted for the chosen sale only.
        const qint64 otro = guardar("Carrito", "01/03/2025 10:00:00", "Y");
        VentasGuardadasPrueba::guardar(id, Item{});
        VentasGuardadasPrueba::guardar(otro, Item{});
        // Counts the calls to the callback that repeats the search: one after a deletion, none
        // after a refusal.
        int busquedas = 0;
        EXPECT_EQ(eliminar_comprobante({{n(id), t("X"), t(c.tipo)}}, [&] { ++busquedas; }), c.borra);
        // Header and lines are counted apart, because lines left without their header would not
        // show in the search.
        const QString cabeceras = VentasGuardadasPrueba::valor(t("SELECT COUNT(*) FROM Brisolvek_facturas WHERE ID = ?"), {id});
        const QString items = VentasGuardadasPrueba::valor(t("SELECT COUNT(*) FROM Brisolvek_factura_items WHERE Factura_Id = ?"), {id});
        EXPECT_EQ(cabeceras, c.borra ? t("0") : t("1"));
        EXPECT_EQ(items, c.borra ? t("0") : t("1"));
        EXPECT_EQ(VentasGuardadasPrueba::valor(t("SELECT COUNT(*) FROM Brisolvek_factura_items WHERE Factura_Id = ?"), {otro}), t("1"));
        EXPECT_EQ(busquedas, c.borra ? 1 : 0);
        ASSERT_EQ(dialogos.llamadas.size(), 1);
        EXPECT_EQ(dialogos.llamadas[0].texto, c.borra ? t("Se eliminó el comprobante seleccionado.")
                                                      : t("Solo se pueden borrar 'Carritos'. Las Facturas no pueden ser eliminadas."));
    }
}

TEST_F(BusquedaFacturasEliminar, UnaSolaFila) {
    const qint64 a = guardar("Carrito", "01/03/2025 10:00:00");
    const qint64 b = guardar("Carrito", "01/03/2025 10:00:00");
    EXPECT_FALSE(eliminar_comprobante({}, {}));
    // Each of the two carts could be deleted alone, so it is their number that causes the refusal.
    // Both must still be stored at the end.
    EXPECT_FALSE(eliminar_comprobante({{n(a), {}, t("Carrito")}, {n(b), {}, t("Carrito")}}, {}));
    EXPECT_EQ(dialogos.mensajes(), (QStringList{t("Por favor seleccione un resultado de la grilla."),
                                                t("Por favor seleccione SOLO un resultado de la grilla.")}));
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Borrar Carritos"));
    EXPECT_EQ(contar("Brisolvek_facturas"), t("2"));
}

// Adds the stored sales a merge needs: two carts of "Obras SA" with two lines each, and a third of
// another customer without lines. A test therefore starts with three headers and four lines.
class BusquedaFacturasUnir : public BusquedaFacturasBase {
protected:
    // Two saved carts of one customer, with two lines each.
    BusquedaFacturasUnir() {
        Cabecera a;
        a.razon_social = t("Obras SA");
        // The amounts are chosen so that a sum cannot be taken for a maximum: the totals give 100
        // + 50 = 150 and the nets 82 + 41 = 123, while the discounts 0 and 5 must give 5 as the
        // larger.
        a.Total_facturado = a.Total = 100.0;
        a.total_neto = 82.0;
        a.nro_referencia = t("250301-100000");
        a.Descuento_habitual = 0.0;
        // Starts as a copy, so customer and type are equal and only the fields assigned below
        // differ.
        Cabecera b = a;
        b.Total_facturado = b.Total = 50.0;
        b.total_neto = 41.0;
        b.nro_referencia = t("250302-090000");
        b.Descuento_habitual = 5.0;
        primero = VentasGuardadasPrueba::guardar(a);
        segundo = VentasGuardadasPrueba::guardar(b);
        for (qint64 id : {primero, segundo})
            for (qint64 offset : {0, 1}) {
                Item i;
                i.Offset = offset;
                // Made of sale id and offset, so each line has its own text: sale 7 would get
                // "7-0" and "7-1".
                i.descripcion_nueva = QStringLiteral("%1-%2").arg(id).arg(offset);
                VentasGuardadasPrueba::guardar(id, i);
            }
        ajeno = guardar("Carrito", "01/03/2025 10:00:00", "Otro cliente");
    }
    // The selection as the grid would hand it over: id, shown name and type. Name and type are
    // written by hand, so they have to match what the constructor stored.
    QList<FilaElegida> ambos() const { return {{n(primero), t("Obras SA"), t("Carrito")}, {n(segundo), t("Obras SA"), t("Carrito")}}; }
    // Everything stored, to compare before and after.
    static QString foto() {
        // The LEFT JOIN keeps sales without lines, such as the other customer's cart. The ORDER BY
        // is needed because two snapshots are compared as text and SQL promises no order without
        // it. A test that has to guard another column must add it to the list.
        const DB_Functions::Filas f = DB_Functions::obtener_filas(
            t("SELECT f.ID, f.Total, f.nro_referencia, i.ID, i.Factura_Id FROM Brisolvek_facturas f LEFT JOIN Brisolvek_factura_items i "
              "ON i.Factura_Id = f.ID ORDER BY f.ID, i.ID"),
            t("cliente"));
        QStringList s;
        for (int r = 0; r < f.cantidad_filas(); ++r)
            for (int c = 0; c < f.cantidad_columnas(); ++c) s << f.valor(c, r).toString();
        return s.join(QLatin1Char('|'));
    }
    qint64 primero = 0, segundo = 0, ajeno = 0;
};

TEST_F(BusquedaFacturasUnir, SumasMaximosItemsYCabecerasViejas) {
    int busquedas = 0;
    // A fixed moment passed in, so that the date and the timestamp of the merged cart can be
    // compared exactly.
    const QDateTime ahora(QDate(2025, 3, 5), QTime(9, 7, 3));
    const qint64 nuevo = unir_carritos(ambos(), ahora, [&] { ++busquedas; });
    // The merged cart is a new sale with a higher id, not one of the two old ones with changed
    // totals.
    ASSERT_GT(nuevo, segundo);
    // Reads one column of the merged cart. The column name goes into the text, as it cannot be
    // bound; the id is bound.
    auto campo = [&](const char* c) {
        return VentasGuardadasPrueba::valor(QStringLiteral("SELECT %1 FROM Brisolvek_facturas WHERE ID = ?").arg(QString::fromLatin1(c)), {nuevo});
    };
    EXPECT_EQ(campo("Total"), t("150"));
    EXPECT_EQ(campo("Total_facturado"), t("150"));
    EXPECT_EQ(campo("total_neto"), t("123"));
    EXPECT_EQ(campo("Descuento_habitual"), t("5"));
    // The later of the two references, 250302-090000 against 250301-100000.
    EXPECT_EQ(campo("nro_referencia"), t("250302-090000"));
    EXPECT_EQ(campo("tipo"), t("Carrito"));
    EXPECT_EQ(campo("razon_social"), t("Obras SA"));
    EXPECT_EQ(campo("nro_ticket"), t("1"));
    // The hour is written without a leading zero here, while the timestamp checked next pads it to
    // 09 and leaves out the seconds.
    EXPECT_EQ(campo("fecha"), t("05/03/2025 9:07:03"));
    // The purge compares the 12-digit text every stored sale carries.
    EXPECT_EQ(campo("insert_timestamp"), t("202503050907"));
    EXPECT_EQ(VentasGuardadasPrueba::valor(t("SELECT COUNT(*) FROM Brisolvek_facturas WHERE ID IN (?, ?)"), {primero, segundo}), t("0"));
    EXPECT_EQ(VentasGuardadasPrueba::valor(t("SELECT COUNT(*) FROM Brisolvek_factura_items WHERE Factura_Id = ?"), {nuevo}), t("4"));
    // Four lines in the whole table, the same four now under the new id: they were moved, not
    // copied.
    EXPECT_EQ(contar("Brisolvek_factura_items"), t("4"));
    EXPECT_EQ(busquedas, 1);
    EXPECT_EQ(dialogos.mensajes(), QStringList{t("Se unieron los carritos seleccionados.")});
}

// The surcharge and the current-account method go to the merged cart only when every cart
// agrees on them, so that its reload takes out what its lines carry.
TEST_F(BusquedaFacturasUnir, RecargoYMedioSoloSiTodosCoinciden) {
    // The first cart always has "Tarjeta de Crédito", so each case names only the method of the
    // second. An empty QVariant stands for a surcharge that was never stored. It counts as a
    // disagreement with 10, so the surcharge is dropped while the method, equal in both, stays.
    const struct {
        const char* nombre;
        QVariant recargo_primero, recargo_segundo;
        const char* medio_segundo;
        const char* recargo;  // of the merged cart; "" for Null
        const char* medio;
    } casos[] = {
        {"iguales", 10.0, 10.0, "Tarjeta de Crédito", "10.0", "Tarjeta de Crédito"},
        {"distintos", 10.0, 5.0, "Efectivo", "", ""},
        {"uno guardado antes de guardar el recargo", 10.0, QVariant(), "Tarjeta de Crédito", "", "Tarjeta de Crédito"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const qint64 a = VentasGuardadasPrueba::guardar([&] {
            Cabecera c;
            c.razon_social = t("Obras SA");
            c.Recargo = caso.recargo_primero;
            c.FDP_CC = t("Tarjeta de Crédito");
            return c;
        }());
        const qint64 b = VentasGuardadasPrueba::guardar([&] {
            Cabecera c;
            c.razon_social = t("Obras SA");
            c.Recargo = caso.recargo_segundo;
            c.FDP_CC = t(caso.medio_segundo);
            return c;
        }());
        // The empty callback is accepted even when the merge goes through, as it does in each of
        // these cases.
        const qint64 nuevo = unir_carritos({{n(a), t("Obras SA"), t("Carrito")}, {n(b), t("Obras SA"), t("Carrito")}},
                                           QDateTime(QDate(2025, 3, 5), QTime(9, 7, 3)), {});
        ASSERT_GT(nuevo, 0);
        // ifnull is needed because joining a Null with || gives Null for the whole text, which
        // would hide which of the two is missing. The expected texts are "10.0|Tarjeta de
        // Crédito", "|" and "|Tarjeta de Crédito".
        EXPECT_EQ(VentasGuardadasPrueba::valor(t("SELECT ifnull(Recargo, '') || '|' || ifnull(FDP_CC, '') FROM Brisolvek_facturas "
                                                 "WHERE ID = ?"),
                                               {nuevo}),
                  t(caso.recargo) + t("|") + t(caso.medio));
    }
}

TEST_F(BusquedaFacturasUnir, Rechazos) {
    // Belongs to the same customer as the two carts, so in its case only the type can cause the
    // refusal.
    const qint64 emitir = guardar("Factura a emitir", "01/03/2025 10:00:00", "Obras SA");
    const qint64 consumidor1 = guardar("Carrito", "01/03/2025 10:00:00");
    const qint64 consumidor2 = guardar("Carrito", "01/03/2025 10:00:00");
    // Taken after the extra sales are stored and before the first attempt, so one snapshot serves
    // all the cases.
    const QString antes = foto();
    struct Caso {
        const char* nombre;
        QList<FilaElegida> seleccion;
        const char* mensaje;
    };
    // Each selection breaks one rule: too few rows, a row that is not a cart, or another customer.
    // The last two start from a valid cart, so the second row alone is to blame.
    const Caso casos[] = {
        {"ninguna", {}, "Para usar esta funcionalidad tiene que seleccionar almenos dos carritos associados al mismo cliente."},
        {"una", {ambos().first()}, "Para usar esta funcionalidad tiene que seleccionar almenos dos carritos associados al mismo cliente."},
        {"otro tipo",
         {ambos().first(), {n(emitir), t("Obras SA"), t("Factura a emitir")}},
         "Para usar esta funcionalidad todas las filas seleccionadas tienen que ser de tipo carrito. No se pueden unir facturas ya emitidas."},
        {"otro cliente",
         {ambos().first(), {n(ajeno), t("Otro cliente"), t("Carrito")}},
         "Para usar esta funcionalidad todas las filas seleccionadas tienen que pertenecer al mismo cliente (Razón Social)."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        dialogos.llamadas.clear();
        // 0 means that nothing was merged; a successful merge returns the id of the new cart.
        EXPECT_EQ(unir_carritos(c.seleccion, QDateTime::currentDateTime(), {}), 0);
        EXPECT_EQ(dialogos.mensajes(), QStringList{t(c.mensaje)});
        EXPECT_EQ(dialogos.llamadas[0].titulo, t("Error al intentar unir carritos."));
        EXPECT_EQ(foto(), antes);
    }
    // Two consumers without a name show the same VAT condition: one customer.
    EXPECT_GT(unir_carritos({{n(consumidor1), t("F - CONSUMIDOR FINAL"), t("Carrito")}, {n(consumidor2), t("F - CONSUMIDOR FINAL"), t("Carrito")}},
                            QDateTime::currentDateTime(), {}),
              0);
}

// The merged cart's total is a sum the sale will charge: two carts of 600.000.000.000,00 are
// never merged, and the clerk is told why; two that add up to just under the bound are.
TEST_F(BusquedaFacturasUnir, UnTotalQuePasaElLimiteDeUnPrecioNoSeUne) {
    // Stores a cart of the same customer with the given total, so that only the sum can stop the
    // merge.
    const auto carrito = [](double total) {
        Cabecera c;
        c.razon_social = t("Grandes SA");
        c.Total_facturado = c.Total = total;
        c.total_neto = total / 2;
        return VentasGuardadasPrueba::guardar(c);
    };
    const qint64 a = carrito(600000000000.0), b = carrito(600000000000.0);
    const QString antes = foto();
    // Each cart is within the limit, but 600000000000 + 600000000000 = 1200000000000 has 13 digits
    // before the decimal comma.
    EXPECT_EQ(unir_carritos({{n(a), t("Grandes SA"), t("Carrito")}, {n(b), t("Grandes SA"), t("Carrito")}}, QDateTime::currentDateTime(), {}), 0);
    EXPECT_EQ(foto(), antes);
    EXPECT_EQ(dialogos.mensajes(),
              QStringList{t("No se unieron los carritos: el total del carrito unido (1200000000000,00) tiene más de 12 cifras antes de la coma: "
                            "ningún precio lleva un número tan grande. Una menos carritos por vez o quite artículos de alguno.")});
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Error al intentar unir carritos."));

    // The sum is 999999999999,98, still 12 digits, so this merge has to go through.
    const qint64 c = carrito(499999999999.99), d = carrito(499999999999.99);
    const qint64 nuevo = unir_carritos({{n(c), t("Grandes SA"), t("Carrito")}, {n(d), t("Grandes SA"), t("Carrito")}}, QDateTime::currentDateTime(), {});
    ASSERT_GT(nuevo, 0);
    // printf fixes two decimals, so the check does not depend on how SQLite writes a large real as
    // text.
    EXPECT_EQ(VentasGuardadasPrueba::valor(t("SELECT printf('%.2f', Total) FROM Brisolvek_facturas WHERE ID = ?"), {nuevo}), t("999999999999.98"));
}

// A failure at any step leaves every stored sale as it was.
TEST_F(BusquedaFacturasUnir, FallaEnCadaPasoNoCambiaNada) {
    struct Caso {
        const char* paso;
        const char* disparador;
        const char* linea;
    };
    // Each trigger makes one write of the merge fail: inserting the new header, moving the lines
    // to it, or deleting the old headers. In the last case, a header already inserted and lines
    // already moved have to be undone as well.
    const Caso casos[] = {
        {"cabecera", "CREATE TRIGGER falla BEFORE INSERT ON Brisolvek_facturas BEGIN SELECT RAISE(ABORT, 'forzado'); END",
         "ER BUS005 - Se produjo un error al intentar unir los encabezados de las facturas en unir carrito."},
        {"items", "CREATE TRIGGER falla BEFORE UPDATE ON Brisolvek_factura_items BEGIN SELECT RAISE(ABORT, 'forzado'); END",
         "ER BUS005 - Se produjo un error al intentar unir los encabezados de las facturas en unir carrito."},
        {"borrado", "CREATE TRIGGER falla BEFORE DELETE ON Brisolvek_facturas BEGIN SELECT RAISE(ABORT, 'forzado'); END",
         "ER BUS005 - Se produjo un error al intentar unir eliminar los ID no en uso ("},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.paso);
        // All the triggers are called falla, so each must be dropped at the end of its round or
        // the next CREATE would fail.
        ASSERT_TRUE(DB_Functions::ejecutar_sql(t(c.disparador), t("cliente")));
        const QString antes = foto();
        dialogos.llamadas.clear();
        int busquedas = 0;
        EXPECT_EQ(unir_carritos(ambos(), QDateTime::currentDateTime(), [&] { ++busquedas; }), 0);
        EXPECT_EQ(foto(), antes);
        // The search is not repeated after a failure, since nothing stored has changed.
        EXPECT_EQ(busquedas, 0);
        // Stops the test here if there was no message, because last() must not be called on an
        // empty list.
        ASSERT_FALSE(dialogos.llamadas.isEmpty());
        EXPECT_EQ(dialogos.llamadas.last().texto,
                  t("ER BUS005: Se produjo un error al unir carritos de la Grilla de búsqueda de Carritos salvados. Cierre Brisolvek e intente "
                    "nuevamente."));
        EXPECT_EQ(dialogos.llamadas.last().icono, Dialogos::Icono::Critico);
        // The line expected for the deletion ends at the open parenthesis, where the ids follow,
        // so only its beginning is compared.
        EXPECT_TRUE(log().contains(t(c.linea)));
        ASSERT_TRUE(DB_Functions::ejecutar_sql(t("DROP TRIGGER falla"), t("cliente")));
    }
}

}  // namespace
