// Sorting: text, number, date, check-box and host-ordered columns, the state cycle, the
// second key, the current row, an edit refused before the sort, very long equal runs, and
// large text columns in the user's collation.
#include <gtest/gtest.h>

#include <QCollator>
#include <algorithm>

#include "core/errores.h"
#include "support/grilla_prueba.h"

using namespace ListGridCodigos;

// Sort with no direction moves the column one step along its cycle: ascending, descending, then
// unsorted, which brings back the order of adding. SortComplete is raised on all three passes, the
// one that undoes the sort included, so the count ends at 3.
TEST(Orden, CicloAscendenteDescendenteYOrdenDeCarga) {
    GrillaPrueba g;
    g.llenar({kTipoTexto}, {"b", "c", "a"});
    const QStringList esperados[] = {{"a", "b", "c"}, {"c", "b", "a"}, {"b", "c", "a"}};
    const int estados[] = {kAscendente, kDescendente, kSinOrden};
    for (int paso = 0; paso < 3; ++paso) {
        g.Sort(0);
        EXPECT_EQ(g.columna(0), esperados[paso]) << paso;
        EXPECT_EQ(g.ColumnTabla()[0].SortOrder, estados[paso]) << paso;
    }
    // Reaching the unsorted state also clears the stored keys; -1 means that no column is a key.
    EXPECT_EQ(g.SortKey1(), -1);
    EXPECT_EQ(g.SortKey2(), -1);
    EXPECT_EQ(g.cuenta["SortComplete"], 3);
}

TEST(Orden, ClicsEnCabecera) {
    GrillaPrueba g;
    g.llenar({kTipoTexto, kTipoNumero}, {"b\t2", "a\t2", "c\t1", "a\t1"});
    struct Paso {
        int cabecera;
        bool ctrl;
        QStringList primera;
        QStringList segunda;
    };
    // The steps run on one grid, so each starts from what the previous one left and their order
    // matters. The last step shows that sorting starts from the displayed order, not the order of
    // adding: step five leaves a1, a2, b2, c1, and sorting that by number keeps a before c among
    // the ones. Starting from the order of adding would put c first.
    const Paso pasos[] = {
        {0, false, {"a", "a", "b", "c"}, {"2", "1", "2", "1"}},
        {0, false, {"c", "b", "a", "a"}, {"1", "2", "2", "1"}},
        {0, false, {"b", "a", "c", "a"}, {"2", "2", "1", "1"}},  // back to the order of adding
        {0, false, {"a", "a", "b", "c"}, {"2", "1", "2", "1"}},
        {1, true, {"a", "a", "b", "c"}, {"1", "2", "2", "1"}},   // second key, same direction
        {1, false, {"a", "c", "a", "b"}, {"1", "1", "2", "2"}},  // another header: ascending, one key
    };
    for (const Paso& p : pasos) {
        g.SortByHeader(p.cabecera, p.ctrl);
        EXPECT_EQ(g.columna(0), p.primera) << p.cabecera << p.ctrl;
        EXPECT_EQ(g.columna(1), p.segunda) << p.cabecera << p.ctrl;
        EXPECT_EQ(g.Col(), p.cabecera);
    }
    // A click without ctrl drops the second key that the ctrl click had stored.
    EXPECT_EQ(g.SortKey2(), -1);
}

// A direction passed by the caller is applied as given and does not advance the cycle, so
// repeating the call leaves the column ascending instead of turning it round.
TEST(Orden, TipoExplicitoSeMantiene) {
    GrillaPrueba g;
    g.llenar({kTipoTexto}, {"b", "a"});
    g.Sort(0, kAscendente);
    g.Sort(0, kAscendente);
    EXPECT_EQ(g.columna(0), (QStringList{"a", "b"}));
}

TEST(Orden, PorTipoDeColumna) {
    struct Caso {
        int tipo;
        int estado;
        QStringList textos;
        QStringList esperados;
    };
    // Each case fails if its column is compared as plain text or with the wrong reading of a
    // value. In numbers the comma is the decimal sign and the point groups thousands: "1.000"
    // ranks above "1,5", which it would not as 1. Texts that are no date tie with empty ones,
    // before the dates ascending and after them descending, and "x" stays ahead of "" both ways
    // because ties keep their order. Check boxes ascending put "1" first.
    const Caso casos[] = {
        {kTipoNumero, kAscendente, {"10", "9", "abc"}, {"abc", "9", "10"}},
        {kTipoNumero, kDescendente, {"1,5", "-2", "1.000"}, {"1.000", "1,5", "-2"}},
        {kTipoFecha, kAscendente, {"01/01/2024", "x", "31/12/2023", ""}, {"x", "", "31/12/2023", "01/01/2024"}},
        {kTipoFecha, kDescendente, {"x", "31/12/2023", "", "01/01/2024"}, {"01/01/2024", "31/12/2023", "x", ""}},
        {kTipoFecha, kAscendente, {"15/03/2024 10:00:00", "15/03/2024 09:30:00", "2024-03-14"},
         {"2024-03-14", "15/03/2024 09:30:00", "15/03/2024 10:00:00"}},
        {kTipoCasilla, kAscendente, {"0", "1", "0", "1"}, {"1", "1", "0", "0"}},
        {kTipoCasilla, kDescendente, {"1", "0"}, {"0", "1"}},
        {kTipoTexto, kAscendente, {"Zeta", "Ñu", "nube", "Oso", "árbol"}, {"árbol", "nube", "Ñu", "Oso", "Zeta"}},
        {kTipoProgreso, kAscendente, {"b", "a"}, {"a", "b"}},
    };
    for (const Caso& c : casos) {
        GrillaPrueba g;
        g.llenar({c.tipo}, c.textos);
        g.Sort(0, c.estado);
        EXPECT_EQ(g.columna(0), c.esperados) << c.tipo << " " << c.estado;
    }
}

// Only the letters are checked, because "A" and "a" compare equal and their relative order is not
// the point here. An order by character code would give A, B, a, b and fail at the second
// position.
TEST(Orden, TextoSinDistinguirMayusculas) {
    GrillaPrueba g;
    g.llenar({kTipoTexto}, {"b", "A", "a", "B"});
    g.Sort(0, kAscendente);
    const QStringList t = g.columna(0);
    EXPECT_EQ(t[0].toUpper(), QStringLiteral("A"));
    EXPECT_EQ(t[1].toUpper(), QStringLiteral("A"));
    EXPECT_EQ(t[2].toUpper(), QStringLiteral("B"));
    EXPECT_EQ(t[3].toUpper(), QStringLiteral("B"));
}

TEST(Orden, SegundaClave) {
    struct Caso {
        QStringList filas;
        QStringList esperadas;
    };
    // The second key reorders rows only inside a run of the first. In the last case "a" and "A"
    // tie on the first key and so keep their order of adding; were they one run, the number would
    // move "A\t1" to the top.
    const Caso casos[] = {
        {{"A\t2", "B\t1", "A\t1"}, {"A\t1", "A\t2", "B\t1"}},
        {{"A\t2", "B\t3", "B\t1"}, {"A\t2", "B\t1", "B\t3"}},
        {{"a\t2", "A\t1"}, {"a\t2", "A\t1"}},  // keys differing in case are separate runs
    };
    for (const Caso& c : casos) {
        GrillaPrueba g;
        g.llenar({kTipoTexto, kTipoNumero}, c.filas);
        g.Sort(0, kAscendente, 1);
        QStringList filas;
        for (int i = 0; i < g.Rows(); ++i) filas << g.CellText(i, 0) + QLatin1Char('\t') + g.CellText(i, 1);
        EXPECT_EQ(filas, c.esperadas) << c.filas.join(QLatin1Char('|')).toStdString();
        // The second column was given no direction of its own, yet it ends up marked ascending
        // like the first.
        EXPECT_EQ(g.ColumnTabla()[1].SortOrder, kAscendente);
    }
}

TEST(Orden, OrdenPropioDelAnfitrion) {
    GrillaPrueba g;
    g.llenar({kTipoOrdenPropio}, {"ccc", "a", "bb"});
    QList<bool> ascendentes;
    // The handler decides the order through Swap: set for a shorter Value1, it yields shortest to
    // longest under kDescendente.
    g.eventos.CustomSort = [&](bool& Ascending, int& Col, QString& Value1, QString& Value2, bool& Swap) {
        ascendentes << Ascending;
        EXPECT_EQ(Col, 0);
        Swap = Value1.size() < Value2.size();  // shorter first
    };
    g.Sort(0, kDescendente);
    EXPECT_EQ(g.columna(0), (QStringList{"a", "bb", "ccc"}));
    ASSERT_FALSE(ascendentes.isEmpty());
    EXPECT_TRUE(ascendentes.front());  // told Ascending for state 1
}

TEST(Orden, ElManejadorQueCambiaValoresCambiaLasCeldas) {
    GrillaPrueba g;
    g.llenar({kTipoOrdenPropio, kTipoNumero}, {"2\t2", "1\t1"});
    g.SetColType(1, kTipoOrdenPropio);
    // The arguments are references, and what the handler writes in them reaches the grid. With two
    // rows, one comparison turns both cells into "7", and the column total follows: 7 + 7 = 14
    // instead of the original 2 + 1 = 3.
    g.eventos.CustomSort = [](bool&, int& Col, QString& Value1, QString& Value2, bool& Swap) {
        Value1 = QStringLiteral("7");
        Value2 = QStringLiteral("7");
        Col = 1;
        Swap = false;
    };
    g.Sort(1, kAscendente);
    EXPECT_EQ(g.columna(1), (QStringList{"7", "7"}));
    EXPECT_DOUBLE_EQ(g.TotalsCol(1), 14);
}

TEST(Orden, ElManejadorNoPuedeCambiarLasFilas) {
    GrillaPrueba g;
    g.llenar({kTipoOrdenPropio}, {"b", "a"});
    g.eventos.CustomSort = [&](bool&, int&, QString&, QString&, bool&) { g.AddItem(QStringLiteral("z")); };
    // Adding a row while the sort is running raises an error that leaves through Sort, and the row
    // is not added. The handler is removed before the second Sort, which would otherwise fail in
    // the same way.
    EXPECT_THROW(g.Sort(0, kAscendente), ErrorBrisolvek);
    EXPECT_EQ(g.Rows(), 2);
    g.eventos.CustomSort = nullptr;
    g.Sort(0, kAscendente);  // the grid sorts again afterwards
    EXPECT_EQ(g.Rows(), 2);
}

TEST(Orden, LaFilaActualSigueSiendoLaMisma) {
    GrillaPrueba g;
    g.llenar({kTipoTexto}, {"c", "a", "b"});
    g.RowColSet(0, 0);
    g.Sort(0, kAscendente);
    // The current row follows its data, not its position: "c" was current at 0 and is still
    // current at 2, where the sort put it.
    EXPECT_EQ(g.row(), 2);
    EXPECT_EQ(g.CellText(), QStringLiteral("c"));

    GrillaPrueba sinActual;
    sinActual.llenar({kTipoTexto}, {"c", "a", "b"});
    sinActual.Sort(0, kAscendente);
    EXPECT_EQ(sinActual.CellText(sinActual.row(), 0), QStringLiteral("c"));  // the row added first
}

TEST(Orden, UnaEdicionRechazadaDetieneElOrden) {
    for (const bool cancelar : {true, false}) {
        GrillaPrueba g;
        g.llenar({kTipoTexto}, {"c", "a", "b"});
        g.RowColSet(2, 0);
        g.abrir_edicion(QStringLiteral("z"));
        g.eventos.AfterEdit = [&](int, int, QString&, bool& Cancel) { Cancel = cancelar; };
        // Sort first tries to close the open edit, which would turn "b" into "z". If AfterEdit
        // refuses, nothing is sorted, SortComplete is not raised and the edit stays open. If it
        // accepts, the new text takes part in the sort, hence a, c, z.
        g.Sort(0, kAscendente);
        if (cancelar) {
            EXPECT_EQ(g.columna(0), (QStringList{"c", "a", "b"}));
            EXPECT_EQ(g.cuenta["SortComplete"], 0);
            EXPECT_TRUE(g.EditPending());
        } else {
            EXPECT_EQ(g.columna(0), (QStringList{"a", "c", "z"}));
            EXPECT_EQ(g.cuenta["SortComplete"], 1);
        }
    }
}

TEST(Orden, GrillaVaciaYSinClave) {
    GrillaPrueba g;
    g.AddColumn();
    g.Sort(0);
    EXPECT_EQ(g.cuenta["SortComplete"], 0);
    g.AddItem(QStringLiteral("a"));
    // The earlier Sort(0) on the empty grid must not have left a key behind, or this call would
    // sort and raise SortComplete.
    g.Sort();  // no key stored: nothing to sort by
    EXPECT_EQ(g.cuenta["SortComplete"], 0);
    EXPECT_THROW(g.Sort(4), ErrorBrisolvek);
}

TEST(Orden, MuchosValoresIgualesNoAgotanLaPila) {
    GrillaPrueba g;
    g.AddColumn(QString(), 500, 4, kTipoNumero);
    g.AddColumn(QString(), 500, 4, kTipoTexto);
    // One row in 1000 is a "2", which gives 300 of them and 299700 equal ones. Descending, the
    // twos fill positions 0 to 299, so position 300 holds the first "1". A recursive sort that
    // splits badly on equal values would go very deep here.
    for (int i = 0; i < 300000; ++i) g.AddItem(i % 1000 == 0 ? QStringLiteral("2\tb") : QStringLiteral("1\ta"));
    g.Sort(0, kDescendente);
    EXPECT_EQ(g.CellText(0, 0), QStringLiteral("2"));
    EXPECT_EQ(g.CellText(300, 0), QStringLiteral("1"));
    // Equal values keep their order: the map stays increasing inside each run.
    EXPECT_LT(g.RowMapTabla()[300], g.RowMapTabla()[301]);
    g.Sort(1, kAscendente);
    EXPECT_EQ(g.CellText(0, 1), QStringLiteral("a"));
}

TEST(Orden, TextosComoLaColacionDelUsuario) {
    // Case, accents, ñ, signs, digits, blanks, texts that begin another one and long
    // shared beginnings; enough rows that their keys are made on several threads.
    const QStringList base = {QStringLiteral("Ñandú"), QStringLiteral("nandu"), QStringLiteral("ñandu"), QStringLiteral("Nandú"),
                              QStringLiteral("árbol"), QStringLiteral("Arbol"), QStringLiteral("ARBOL"), QStringLiteral("arbola"),
                              QStringLiteral(""), QStringLiteral(" "), QStringLiteral("-5"), QStringLiteral("10"),
                              QStringLiteral("9"), QStringLiteral("a-b"), QStringLiteral("ab"), QStringLiteral("a b"),
                              QStringLiteral("Artículo de prueba 12"), QStringLiteral("Artículo de prueba 120"),
                              QStringLiteral("artículo de prueba 12"), QStringLiteral("Articulo de prueba 12"),
                              QStringLiteral("Zeta"), QStringLiteral("ß"), QStringLiteral("😀"), QStringLiteral("ü")};
    QStringList textos;
    // Suffixes repeat every 97 rows and one row in seven has none, so the list holds many exact
    // duplicates as well as near ones. Row 1 is "nandu1" and row 7 is plain "arbola".
    for (int i = 0; i < 50000; ++i)
        textos << base[i % base.size()] + (i % 7 == 0 ? QString() : QString::number(i % 97));
    const QLocale sistema;
    // Under the C locale the reference uses Argentine Spanish, so that ñ and accents still have
    // language rules. It must match the grid's own choice of collation.
    QCollator colador{sistema.language() == QLocale::C ? QLocale(QLocale::Spanish, QLocale::Argentina) : sistema};
    colador.setCaseSensitivity(Qt::CaseInsensitive);
    for (const int estado : {kAscendente, kDescendente}) {
        std::vector<int> esperado(static_cast<std::size_t>(textos.size()));
        for (std::size_t i = 0; i < esperado.size(); ++i) esperado[i] = int(i);
        // Descending reverses the comparison, not the finished list: reversing the list would also
        // turn round the rows that tie, which have to stay in the order of adding.
        std::stable_sort(esperado.begin(), esperado.end(), [&](int a, int b) {
            const int c = colador.compare(textos[a], textos[b]);
            return estado == kDescendente ? c > 0 : c < 0;
        });
        GrillaPrueba g;
        g.llenar({kTipoTexto}, textos);
        g.Sort(0, estado);
        // Row maps are compared instead of texts, so two equal texts in the wrong order also fail.
        // The map must hold at least as many entries as the expected list, since its end is not
        // passed.
        EXPECT_TRUE(std::equal(esperado.begin(), esperado.end(), g.RowMapTabla().begin())) << estado;
    }
}
