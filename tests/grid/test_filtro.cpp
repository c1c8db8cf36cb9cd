// Finding and filtering rows by the text of one column.
#include <gtest/gtest.h>

#include "support/grilla_prueba.h"

using namespace ListGridCodigos;

TEST(Filtro, FindItemPorModo) {
    struct Caso {
        QStringList textos;
        QString buscado;
        int modo;
        bool mayusculas;
        int inicio;
        int esperado;
    };
    // Case is ignored unless mayusculas is true, which is why "AB" misses "ab" in the second row.
    // Mode 1 stops at the first text not below the one sought: N for M. Mode 4 stops at CB for CA
    // although CA itself follows, yet B does not answer A, so coming later in the order is not
    // enough.
    const Caso casos[] = {
        {{"xx", "ab"}, "AB", 0, false, 0, 1},
        {{"xx", "ab"}, "AB", 0, true, 0, -1},
        {{"A", "K", "N", "Z"}, "M", 1, false, 0, 2},
        {{"xy", "mañana", "ñ"}, "ÑA", 2, false, 0, 1},
        {{"BZ", "CB", "CA", "D"}, "CA", 4, false, 0, 1},
        {{"", "AB"}, "A", 4, false, 0, 1},
        {{"B"}, "A", 4, false, 0, -1},
        {{"arbol", "pared", "ARCO", "ar"}, "AR", 5, false, 1, 2},
        {{"a", "r"}, "AR", 5, false, 0, -1},
        {{"casa", "mesa", "sa"}, "SA", 6, false, 0, 0},
        {{"casa"}, "CASAS", 6, false, 0, -1},
        {{"a", "b", "ab", "x", "y", "z"}, "AB", 0, false, 5, -1},  // no wrap-around
        {{"a", "b"}, "B", 0, false, 9, 1},                        // a start out of range: row 0
        {{"a", "b"}, "A", 3, false, 0, -1},
        {{"a", "b"}, "A", 7, false, 0, -1},
        {{"a", "b"}, "", 2, false, 0, -1},
    };
    for (const Caso& c : casos) {
        GrillaPrueba g;
        g.llenar({kTipoTexto}, c.textos);
        EXPECT_EQ(g.FindItem(c.buscado, 0, c.modo, c.mayusculas, c.inicio), c.esperado)
            << c.buscado.toStdString() << " modo " << c.modo;
    }
}

// With no column given, the search reads the search column: "y" is found only while that is column
// 1. Without columns the answer is -1, not an error.
TEST(Filtro, FindItemUsaLaColumnaDeBusqueda) {
    GrillaPrueba g;
    EXPECT_EQ(g.FindItem(QStringLiteral("x")), -1);
    g.llenar({kTipoTexto, kTipoTexto}, {QStringLiteral("a\tx"), QStringLiteral("b\ty")});
    EXPECT_EQ(g.FindItem(QStringLiteral("y")), -1);
    g.SetSearchColumn(1);
    EXPECT_EQ(g.FindItem(QStringLiteral("y")), 1);
    g.SetSearchColumn(-1);
    EXPECT_EQ(g.FindItem(QStringLiteral("y")), -1);
}

TEST(Filtro, FilterOnOcultaYFilterOffMuestra) {
    GrillaPrueba g;
    g.llenar({kTipoTexto}, {"ARCO", "pera", "arbol", "Mar", "ar"});
    g.SetRowVisible(4, false);
    // Mode 5 keeps texts that begin with "ar" in either case, so "Mar" goes although it contains
    // it.
    g.FilterOn(QStringLiteral("ar"), 0, 5);
    const bool visibles[] = {true, false, true, false, false};  // a row hidden before stays hidden
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g.RowVisible(i), visibles[i]) << i;
    EXPECT_EQ(g.FindItem(QStringLiteral("MAR")), 3);  // hidden rows can be found
    // FilterOff also shows row 4, which SetRowVisible had hidden, not the filter.
    g.FilterOff();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(g.RowVisible(i)) << i;
}

TEST(Filtro, FilterOnDesdeUnaFilaYModosExtremos) {
    GrillaPrueba g;
    g.llenar({kTipoTexto}, {"a", "b", "c", "d", "e"});
    // The last argument is the first row filtered: rows 0 to 2 keep their state though none
    // matches.
    g.FilterOn(QStringLiteral("x"), 0, 3, false, 3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g.RowVisible(i), i < 3) << i;
    g.FilterOff(99);  // past the end: only the last row
    EXPECT_FALSE(g.RowVisible(3));
    EXPECT_TRUE(g.RowVisible(4));
    g.FilterOff(-3);
    EXPECT_TRUE(g.RowVisible(3));
    // FindItem differs here: an empty text in mode 2 finds nothing.
    g.FilterOn(QString(), 0, 2);  // an empty text is in every cell
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(g.RowVisible(i)) << i;
    g.FilterOn(QString(), 0, 0);  // only empty cells equal it
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(g.RowVisible(i)) << i;
}
