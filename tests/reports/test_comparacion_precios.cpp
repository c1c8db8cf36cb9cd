// The price control without windows over a small lists database: the supplier comparison
// case by case (ties, zero costs, the reference cost, dollar rates, units, discount rules,
// a quote in the supplier's name), the detail rows group by group, and the dollar rate box.
#include <gtest/gtest.h>

#include "core/db_functions.h"
#include "pricelists/reglas_precio.h"
#include "reports/comparacion_precios.h"
#include "reports/control_precios.h"
#include "reports/comparacion_precios_prueba.h"

namespace {

using namespace control_precios_prueba;
using Tab_Listas::FilaRegla;

// The supplier is given as it is stored, with one quote for "D'Alva"; the doubled quote in the
// seed statements is SQL escaping. marcar binds these texts as parameters, so they need no
// escaping here.
Articulo art(const char* proveedor, const char* codigo) { return {QString::fromUtf8(proveedor), QString::fromUtf8(codigo)}; }
// Fills the sentinel and leaves its description empty. A group without a sentinel can't be built
// here: it starts from a default Grupo, whose centinela is unset.
Grupo grupo(const Articulo& centinela, const QList<Articulo>& testigos) { return {centinela, testigos, QString()}; }

// The columns a case states: supplier, the four counts, P's total, both partial differences,
// the alternative's total, the weighted difference and the recommendation.
const int kColumnas[] = {0, 1, 2, 3, 4, 5, 8, 11, 12, 13, 14};

// Copies the cells in the order of kColumnas, so the expected rows must follow that order and not
// the full row's. value() gives an empty string for a missing column, which would hide a short
// row; that is why the caller checks the row size first.
QStringList proyectar(const QStringList& fila) {
    QStringList celdas;
    for (int c : kColumnas) celdas << fila.value(c);
    return celdas;
}

class ControlPreciosComparacion : public ::testing::Test {
protected:
    // Takes the whole path from typed rate to finished rows: the rate text becomes a number for
    // the statement, while the discount rules go to the comparison that reads the result. The
    // query object is declared after the connection, so it is destroyed before it.
    QList<QStringList> comparar(const QString& elegido, const QString& tasa, const QList<FilaRegla>& reglas = {}) {
        DB_Functions::Conexion conexion;
        DB_Functions::Consulta consulta;
        conexion.abrir(QStringLiteral("internal"));
        const DB_Functions::Sentencia s = Comparacion_Precios::query_control_precios(elegido, Control_Precios::tasa_dolar(tasa));
        consulta.abrir(s.sql, conexion, s.parametros);
        return Comparacion_Precios::comparar(consulta, Comparacion_Precios::proveedores_de_listas(), elegido, Tab_Listas::ReglasPrecio(reglas));
    }
    // As a fixture member it is built anew for each test, before the body runs, so the lists,
    // suppliers and units exist by the time marks are written or a connection is opened.
    BaseControlPrecios base;
};

// All cases run one after another on the same database. Lists and units stay fixed; a case varies
// the marks, the chosen supplier, the rate and the rules.
TEST_F(ControlPreciosComparacion, TablaDeCasos) {
    struct Caso {
        const char* nombre;
        QList<Grupo> grupos;
        QString elegido;
        QString tasa;
        QList<FilaRegla> reglas;
        QList<QStringList> esperado;
    };
    const QString acme = QStringLiteral("Acme");
    // Differences are relative to the chosen supplier's cost: 60 against 50 gives 10/60, or 16,67
    // %, and 31 (2 dollars at 15,5) against 40 gives -9/31, or -29,03 %. The weighted one uses the
    // totals: 10 + 10 + 1000 = 1020 against 12 + 12 + 900 = 924 leaves 96/1020, or 9,41 %,
    // although two of the three articles favour Acme. Composed discounts multiply: 100 less 10 %
    // is 90, less 5 % is 85,5. Per pack, 30 / 6 = 5.
    const QList<Caso> casos = {
        {"un empate lo gana el elegido; sin perdidas ni ganadas se lee 0 %; ponderada 0 recomienda al elegido",
         {grupo(art("Acme", "A100"), {art("Beta", "B100")})},
         acme,
         {},
         {},
         {{"Beta", "1", "1", "0", "1", "100", "0 %", "0 %", "100", "0 %", "Acme es más económico que Beta"}}},
        {"un costo cero no participa, ni del elegido ni del otro",
         {grupo(art("Acme", "A0"), {art("Beta", "B100")}), grupo(art("Acme", "A100"), {art("Gamma", "GNULL")})},
         acme,
         {},
         {},
         {}},
        {"el elegido no tiene fila y su testigo fija el costo de referencia",
         {grupo(art("Acme", "A100"), {art("Acme", "A60"), art("Beta", "B50")})},
         acme,
         {},
         {},
         {{"Beta", "1", "0", "1", "-1", "60", "0 %", "16,6666666666667 %", "50", "16,6666666666667 %",
           "Beta es más económico que Acme"}}},
        {"una lista en dolares a 15,5",
         {grupo(art("Acme", "AUSD"), {art("Beta", "B40")})},
         acme,
         QStringLiteral("15,5"),
         {},
         {{"Beta", "1", "1", "0", "1", "31", "-29,0322580645161 %", "0 %", "40", "-29,0322580645161 %",
           "Acme es más económico que Beta"}}},
        {"sin cotizacion el dolar vale 0 y el articulo no participa", {grupo(art("Acme", "AUSD"), {art("Beta", "B40")})}, acme, {}, {}, {}},
        {"una cotizacion que no es numero vale 0", {grupo(art("Acme", "AUSD"), {art("Beta", "B40")})}, acme, QStringLiteral("abc"), {}, {}},
        {"un testigo del elegido bajo el centinela de otro se compara con todo el grupo",
         {grupo(art("Beta", "B50"), {art("Acme", "A60"), art("D'Alva", "D55")})},
         acme,
         {},
         {},
         {{"Beta", "1", "0", "1", "-1", "60", "0 %", "16,6666666666667 %", "50", "16,6666666666667 %", "Beta es más económico que Acme"},
          {"D'Alva", "1", "0", "1", "-1", "60", "0 %", "8,33333333333333 %", "55", "8,33333333333333 %",
           "D'Alva es más económico que Acme"}}},
        {"la recomendacion sigue a la ponderada aunque el puntaje diga lo contrario",
         {grupo(art("Acme", "A10"), {art("Beta", "B12")}), grupo(art("Acme", "A10"), {art("Beta", "B12")}),
          grupo(art("Acme", "A1000"), {art("Beta", "B900")})},
         acme,
         {},
         {},
         {{"Beta", "3", "2", "1", "1", "1020", "-20 %", "10 %", "924", "9,41176470588235 %", "Beta es más económico que Acme"}}},
        {"un proveedor con comilla en el nombre",
         {grupo(art("D'Alva", "D55"), {art("Beta", "B50"), art("Acme", "A60")})},
         QStringLiteral("D'Alva"),
         {},
         {},
         {{"Acme", "1", "1", "0", "1", "55", "-9,09090909090909 %", "0 %", "60", "-9,09090909090909 %", "D'Alva es más económico que Acme"},
          {"Beta", "1", "0", "1", "-1", "55", "0 %", "9,09090909090909 %", "50", "9,09090909090909 %", "Beta es más económico que D'Alva"}}},
        {"cero unidades o unidades sin precio no participan; el precio por unidad si",
         {grupo(art("Acme", "A10"), {art("Beta", "B20U0"), art("Gamma", "G30U6"), art("Gamma", "GSIN")})},
         acme,
         {},
         {},
         {{"Gamma", "1", "0", "1", "-1", "10", "0 %", "50 %", "5", "50 %", "Gamma es más económico que Acme"}}},
        {"los descuentos de las reglas: el general de la lista compuesto y el del grupo",
         {grupo(art("Acme", "A100"), {art("Beta", "B100"), art("Gamma", "G80")})},
         acme,
         {},
         {FilaRegla{QStringLiteral("Beta"), Tab_Listas::kGrupoGeneral, QString(), QStringLiteral("10+5"), QStringLiteral("0")},
          FilaRegla{QStringLiteral("Gamma"), QStringLiteral("Caños"), Tab_Listas::kTodosLosArticulos, QStringLiteral("50"),
                    QStringLiteral("0")}},
         {{"Beta", "1", "0", "1", "-1", "100", "0 %", "14,5 %", "85,5", "14,5 %", "Beta es más económico que Acme"},
          {"Gamma", "1", "0", "1", "-1", "100", "0 %", "60 %", "40", "60 %", "Gamma es más económico que Acme"}}},
        {"un proveedor sin marcas no trae nada", {grupo(art("Acme", "A100"), {art("Beta", "B100")})}, QStringLiteral("Sin Marcas"), {}, {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // marcar deletes the previous marks before it inserts, so no group of an earlier case can
        // reach this one.
        BaseControlPrecios::marcar(c.grupos);
        const QList<QStringList> filas = comparar(c.elegido, c.tasa, c.reglas);
        QList<QStringList> obtenido;
        for (const QStringList& f : filas) {
            // Guards the at(15) and at(13) below, which need a full row. Being an ASSERT in the
            // test body, a failure ends the whole table and not just this case.
            ASSERT_EQ(f.size(), 16);
            // The hidden sort column is the weighted difference without " %".
            EXPECT_EQ(f.at(15) + QStringLiteral(" %"), f.at(13));
            obtenido << proyectar(f);
        }
        // Compares number, order and content of the rows. The expected rows stand in order of
        // supplier name, and a supplier with no comparable article must give no row at all: in the
        // discount case D'Alva is missing because it has no mark.
        EXPECT_EQ(obtenido, c.esperado);
    }
}

class ControlPreciosDetalle : public ::testing::Test {
protected:
    // Uses a dollar rate of 0 and an empty set of rules, so the costs expected below are the plain
    // list prices. That holds because no mark in these tests is priced in dollars; one that was
    // would need a rate.
    QList<Comparacion_Precios::FilaDetalle> detallar(const QString& elegido) {
        DB_Functions::Conexion conexion;
        DB_Functions::Consulta consulta;
        conexion.abrir(QStringLiteral("internal"));
        const DB_Functions::Sentencia s = Comparacion_Precios::query_control_precios_detalle(elegido, 0);
        consulta.abrir(s.sql, conexion, s.parametros);
        return Comparacion_Precios::detallar(consulta, elegido, Tab_Listas::ReglasPrecio());
    }
    BaseControlPrecios base;
};

// Four groups are written but three are expected: the last, Gamma with Beta, has no article of
// Acme and must leave no rows. The others cover Acme as a witness, as the sentinel, and as a
// witness without a sentinel.
TEST_F(ControlPreciosDetalle, GruposConSeparadorNegritaYColor) {
    Grupo propio = grupo(art("Beta", "B50"), {art("Acme", "A60"), art("D'Alva", "D55")});
    // Differs from the list's "Lista B50" on purpose: if the detail took the mark's description,
    // the first expected row would fail.
    propio.descripcion_centinela = QStringLiteral("descripción propia de la marca");
    // With centinela unset, marcar writes the witness with the ID 99999, which matches no mark,
    // and so imitates a group whose sentinel was deleted.
    Grupo sinCentinela;
    sinCentinela.testigos = {art("Acme", "A10")};
    BaseControlPrecios::marcar({propio, grupo(art("Acme", "A0"), {art("Beta", "B100"), art("Gamma", "GSIN")}), sinCentinela,
                                grupo(art("Gamma", "G80"), {art("Beta", "B12")})});
    struct Esperada {
        QStringList celdas;
        bool negrita;
        bool elegido;
    };
    // Eight rows: three of the first group, a blank one, three of the second and one orphan
    // witness. The blank row has an empty cell list, not six empty cells, and neither flag set.
    const QList<Esperada> esperadas = {
        // The first group: no blank row before it; the list's description, not the mark's.
        {{"Beta", "Caños", "B50", "Lista B50", "50", "Controlado"}, true, false},
        {{"Acme", "Caños", "A60", "Lista A60", "60", "Alternativo"}, false, true},
        {{"D'Alva", "Caños", "D55", "Lista D55", "55", "Alternativo"}, false, false},
        {{}, false, false},
        // A cost of 0 is listed; an article without list row shows no group or description.
        {{"Acme", "Caños", "A0", "Lista A0", "0", "Controlado"}, true, true},
        {{"Beta", "Caños", "B100", "Lista B100", "100", "Alternativo"}, false, false},
        {{"Gamma", "", "GSIN", "", "0", "Alternativo"}, false, false},
        // The group whose sentinel is gone follows without a blank row.
        {{"Acme", "Caños", "A10", "Lista A10", "10", "Alternativo"}, false, true},
    };
    const QList<Comparacion_Precios::FilaDetalle> filas = detallar(QStringLiteral("Acme"));
    // Must stop the test when the sizes differ, since the loop indexes esperadas by the position
    // in filas.
    ASSERT_EQ(filas.size(), esperadas.size());
    for (int i = 0; i < filas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(filas[i].celdas, esperadas[i].celdas);
        EXPECT_EQ(filas[i].negrita, esperadas[i].negrita);
        EXPECT_EQ(filas[i].del_elegido, esperadas[i].elegido);
    }
}

TEST_F(ControlPreciosDetalle, ColorSoloConElNombreExacto) {
    BaseControlPrecios::marcar({grupo(art("Acme", "A100"), {art("Beta", "B100")})});
    // The statement finds the marks whatever the case, the colour wants the name as written.
    const QList<Comparacion_Precios::FilaDetalle> filas = detallar(QStringLiteral("ACME"));
    ASSERT_EQ(filas.size(), 2);
    EXPECT_FALSE(filas[0].del_elegido);
    // Bold depends on the row being the sentinel, not on the chosen supplier, so it stays set
    // while the colour flag is lost.
    EXPECT_TRUE(filas[0].negrita);
}

}  // namespace
