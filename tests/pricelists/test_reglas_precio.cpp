// Which margin and discount rule applies to an article.
#include <gtest/gtest.h>

#include "pricelists/formulas.h"
#include "pricelists/reglas_precio.h"

using namespace Tab_Listas;

namespace {

const QString kProv = QStringLiteral("ACME");
const QString kGrupoReglas = QStringLiteral("TORNILLOS");

// A row for the whole price list: kGrupoGeneral in the group cell marks it, and the article cell
// stays empty. The supplier is a parameter so that a test can also build a row that must not
// match.
FilaRegla lista(const QString& proveedor, const char* descuento, const char* ganancia) {
    return {proveedor, kGrupoGeneral, QString(), QString::fromUtf8(descuento), QString::fromUtf8(ganancia)};
}
// A row for a whole group: kTodosLosArticulos in the article cell tells it apart from a row for
// one article.
FilaRegla grupo(const QString& nombre, const char* descuento, const char* ganancia) {
    return {kProv, nombre, kTodosLosArticulos, QString::fromUtf8(descuento), QString::fromUtf8(ganancia)};
}
// A row for one article of kGrupoReglas; celda is the grid's text, either the code alone or the
// code, " - " and a description.
FilaRegla articulo(const char* celda, const char* descuento, const char* ganancia) {
    return {kProv, kGrupoReglas, QString::fromUtf8(celda), QString::fromUtf8(descuento), QString::fromUtf8(ganancia)};
}

// The formula texts a lookup must give, not their percentages; "0" stands for no discount or no
// margin.
struct Esperado {
    const char* descuento;
    const char* ganancia;
};

// Runs one lookup through the two free functions and through ReglasPrecio, so the two ways cannot
// come to differ without a test failing.
void comprobar(const QList<FilaRegla>& filas, const QString& proveedor, const QString& grupoArticulo, const char* codigo,
               Esperado esperado) {
    const QString c = QString::fromUtf8(codigo);
    EXPECT_EQ(obtener_descuento_proveedor(filas, proveedor, grupoArticulo, c), QString::fromUtf8(esperado.descuento));
    EXPECT_EQ(obtener_ganancia_proveedor(filas, proveedor, grupoArticulo, c), QString::fromUtf8(esperado.ganancia));
    const FormulasArticulo f = ReglasPrecio(filas).buscar(proveedor, grupoArticulo, c);
    EXPECT_EQ(f.descuento, QString::fromUtf8(esperado.descuento));
    EXPECT_EQ(f.ganancia, QString::fromUtf8(esperado.ganancia));
    // The percentages must be those of the formula texts checked just above, each computed with
    // its own type, so a compound one such as "25+5" is covered too.
    EXPECT_EQ(f.porcentaje_descuento, calcular_porcentaje_compuesto(f.descuento, kTipoDescuento));
    EXPECT_EQ(f.porcentaje_ganancia, calcular_porcentaje_compuesto(f.ganancia, kTipoGanancia));
}

}  // namespace

TEST(ReglasPrecio, LaReglaMasEspecificaGana) {
    QList<FilaRegla> filas{lista(kProv, "10", "30")};
    {
        SCOPED_TRACE("solo la lista");
        comprobar(filas, kProv, kGrupoReglas, "A12", {"10", "30"});
    }
    filas.append(grupo(kGrupoReglas, "20", "40"));
    {
        SCOPED_TRACE("grupo sobre lista");
        comprobar(filas, kProv, kGrupoReglas, "A12", {"20", "40"});
        // An article of another group passes over the TORNILLOS row and gets the list's 10 and 30.
        comprobar(filas, kProv, QStringLiteral("OTRO"), "A12", {"10", "30"});
    }
    // The article row stands above the group row in the grid: order does not matter between kinds.
    filas.prepend(articulo("A12 - Tornillo 3/8", "5", "25+5"));
    {
        SCOPED_TRACE("artículo sobre grupo");
        comprobar(filas, kProv, kGrupoReglas, "A12", {"5", "25+5"});
        // A13 has no row of its own, so the group's 20 and 40 still hold for it.
        comprobar(filas, kProv, kGrupoReglas, "A13", {"20", "40"});
    }
}

TEST(ReglasPrecio, CeldasVaciasYFaltaDeReglas) {
    SCOPED_TRACE("sin filas");
    // Without a matching row the result is the text "0", not an empty one.
    comprobar({}, kProv, kGrupoReglas, "A12", {"0", "0"});
    {
        SCOPED_TRACE("sin fila que coincida");
        comprobar({lista(QStringLiteral("OTRO"), "10", "30")}, kProv, kGrupoReglas, "A12", {"0", "0"});
    }
    {
        SCOPED_TRACE("fila de artículo vacía vale 0");
        // A matching article row ends the search even when its cells are empty: neither the
        // group's 20 and 40 nor the list's 10 and 30 are used.
        comprobar({lista(kProv, "10", "30"), grupo(kGrupoReglas, "20", "40"), articulo("A12", "", "")}, kProv, kGrupoReglas, "A12",
                  {"0", "0"});
    }
    {
        SCOPED_TRACE("fila de grupo vacía cae a la lista, cada columna por su lado");
        // Unlike an article row, a group row with an empty discount lets the list's 10 through,
        // while its own margin of 40 stays.
        comprobar({lista(kProv, "10", "30"), grupo(kGrupoReglas, "", "40")}, kProv, kGrupoReglas, "A12", {"10", "40"});
    }
    {
        SCOPED_TRACE("lista vacía y nada más");
        comprobar({lista(kProv, "", "")}, kProv, kGrupoReglas, "A12", {"0", "0"});
    }
}

TEST(ReglasPrecio, LaFilaMasBajaDeUnMismoTipoGana) {
    {
        SCOPED_TRACE("dos filas de lista");
        comprobar({lista(kProv, "10", "30"), lista(kProv, "15", "35")}, kProv, kGrupoReglas, "A12", {"15", "35"});
    }
    {
        SCOPED_TRACE("la fila de grupo más baja, aunque vacía, deja pasar a la lista");
        // Only the lowest group row counts: its empty cells lead to the list's 10 and 30, not back
        // to the 20 and 40 of the group row above.
        comprobar({lista(kProv, "10", "30"), grupo(kGrupoReglas, "20", "40"), grupo(kGrupoReglas, "", "")}, kProv, kGrupoReglas, "A12",
                  {"10", "30"});
    }
    {
        SCOPED_TRACE("dos filas del mismo artículo con descripciones distintas");
        // Both cells give the code A12, since what follows " - " takes no part in the match; the
        // lower row then wins.
        comprobar({articulo("A12 - viejo", "1", "2"), articulo("A12 - nuevo", "3", "4")}, kProv, kGrupoReglas, "A12", {"3", "4"});
    }
}

TEST(ReglasPrecio, LasComparacionesSonExactas) {
    // Each row has its own number, so a wrong match shows in the failure which row was taken.
    const QList<FilaRegla> filas{
        lista(QStringLiteral("ACME "), "1", "1"),
        lista(QStringLiteral("acme"), "2", "2"),
        grupo(QStringLiteral("tornillos"), "3", "3"),
        articulo("a12 - minúscula", "4", "4"),
        articulo("B7", "5", "5"),
        articulo("C9-sin blancos", "6", "6"),
    };
    // A trailing blank or another case in supplier, group or code is enough to keep a row from
    // matching.
    comprobar(filas, kProv, kGrupoReglas, "A12", {"0", "0"});
    // The code cell without " - " is the code itself; "-" without blanks is part of it.
    comprobar(filas, kProv, kGrupoReglas, "B7", {"5", "5"});
    comprobar(filas, kProv, kGrupoReglas, "C9", {"0", "0"});
    comprobar(filas, kProv, kGrupoReglas, "C9-sin blancos", {"6", "6"});
}

TEST(ReglasPrecio, FilaDesdeLasCeldasDeLaGrilla) {
    // The cells come in the grid's column order: supplier, group, article, discount, margin.
    const FilaRegla f = FilaRegla::desde_celdas({kProv, kGrupoReglas, QStringLiteral("A12 - x"), QStringLiteral("10"), QStringLiteral("30")});
    EXPECT_EQ(f.proveedor, kProv);
    EXPECT_EQ(f.grupo, kGrupoReglas);
    EXPECT_EQ(f.articulo, QStringLiteral("A12 - x"));
    EXPECT_EQ(f.descuento, QStringLiteral("10"));
    EXPECT_EQ(f.ganancia, QStringLiteral("30"));
    // A row with fewer than five cells is accepted, and the fields it lacks stay empty.
    const FilaRegla corta = FilaRegla::desde_celdas({kProv, kGrupoGeneral});
    EXPECT_TRUE(corta.articulo.isEmpty() && corta.descuento.isEmpty() && corta.ganancia.isEmpty());
}
