// Rows and cells: adding from tab-separated texts, removing, emptying, cell texts and values,
// change marks, selection after removals, and the number reader.
#include <gtest/gtest.h>

#include "core/errores.h"
#include "grid/bloque_filas.h"
#include "support/grilla_prueba.h"

using namespace ListGridCodigos;

TEST(Filas, AddItemRepartaLosTextosPorColumna) {
    struct Caso {
        int columnas;
        QString item;
        QStringList celdas;
        double total1;
    };
    const Caso casos[] = {
        {2, QStringLiteral("a\t12,5\tx"), {QStringLiteral("a"), QStringLiteral("12,5")}, 12.5},
        {3, QStringLiteral("a"), {QStringLiteral("a"), QString(), QString()}, 0},
        {2, QString(), {QString(), QString()}, 0},
        {2, QStringLiteral("\t$ 1.500"), {QString(), QStringLiteral("$ 1.500")}, 1500},
        {1, QStringLiteral("uno\tdos"), {QStringLiteral("uno")}, 0},
        // More TABs than the maker of a row counts: fewer columns than those, or more.
        {3, QStringLiteral("a\t7\tc\td\te\tf\tg\th\ti\tj\tk"), {QStringLiteral("a"), QStringLiteral("7"), QStringLiteral("c")}, 7},
        {10, QStringLiteral("0\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10"),
         {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
          QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")},
         1},
        {3, QStringLiteral("\t\t"), {QString(), QString(), QString()}, 0},
    };
    // The same cells whether the grid finds the TABs or is given them, and whether the row
    // has a text of its own or a stretch of a block shared with other rows.
    enum class Forma { Texto, ConTabs, EnBloque };
    for (const Forma forma : {Forma::Texto, Forma::ConTabs, Forma::EnBloque}) {
        for (const Caso& c : casos) {
            GrillaPrueba g;
            for (int k = 0; k < c.columnas; ++k) g.AddColumn(QString(), 500, 4, kTipoNumero);
            g.AddItem(QStringLiteral("primera"));
            const QString antes = QStringLiteral("otra\t9\n"), despues = QStringLiteral("\t8\tmas");
            const int fila = forma == Forma::Texto     ? g.AddItem(c.item)
                             : forma == Forma::ConTabs ? g.AddRow(TextoFila{c.item, 0, -1, CortesFila::de_tabs(c.item)})
                                                       : g.AddRow(TextoFila{antes + c.item + despues, antes.size(), c.item.size(), CortesFila::de_tabs(c.item)});
            g.AddRow(TextoFila{antes + despues, antes.size(), despues.size(), {}});
            EXPECT_EQ(fila, 1) << c.item.toStdString();
            for (int k = 0; k < c.columnas; ++k) EXPECT_EQ(g.CellText(1, k), c.celdas[k]) << c.item.toStdString() << " forma " << int(forma);
            if (c.columnas > 1) {
                EXPECT_DOUBLE_EQ(g.TotalsCol(1), c.total1 + 8) << c.item.toStdString();
            }
            // A cell changed afterwards leaves the other rows of the block as they were.
            g.SetCellText(1, 0, QStringLiteral("nuevo"));
            EXPECT_EQ(g.CellText(1, 0), QStringLiteral("nuevo"));
            if (c.columnas > 1) {
                EXPECT_EQ(g.CellText(1, 1), c.celdas[1]) << c.item.toStdString();
            }
            EXPECT_EQ(g.CellText(2, 0), QString());
            if (c.columnas > 1) {
                EXPECT_EQ(g.CellText(2, 1), QStringLiteral("8"));
            }
        }
    }
}

// A row given as its cells, or as a text with where its cells end, keeps each cell whole
// whatever it holds: a TAB or a line break inside one moves no other cell, and the column
// totals read each number from its own cell.
TEST(Filas, CeldasEnterasAunqueTenganTabs) {
    const QStringList casos[] = {
        {QStringLiteral("Cable\t3x1,5"), QStringLiteral("Acindar"), QStringLiteral("3421,2")},
        {QStringLiteral("\t"), QStringLiteral("\t\t"), QStringLiteral("7")},
        {QStringLiteral("a\nb\r\nc"), QString(), QStringLiteral("1")},
        {QString(), QStringLiteral("x\ty\tz\tw\tv\tu\tt\ts\tr"), QStringLiteral("2")},
        {QStringLiteral("solo")},  // fewer cells than columns: the rest empty
    };
    enum class Forma { Celdas, Cortes, EnBloque };
    for (const Forma forma : {Forma::Celdas, Forma::Cortes, Forma::EnBloque}) {
        for (const QStringList& celdas : casos) {
            GrillaPrueba g;
            g.AddColumn(QString(), 500, 4, kTipoTexto);
            g.AddColumn(QString(), 500, 4, kTipoTexto);
            g.AddColumn(QString(), 500, 4, kTipoNumero);
            TextoFila texto = TextoFila::de_celdas(celdas);
            if (forma == Forma::EnBloque) {
                // The places count from the row's start, not the block's.
                const QString antes = QStringLiteral("otra\t9\t");
                texto.bloque.prepend(antes);
                texto.desde = antes.size();
                texto.largo = texto.bloque.size() - antes.size();
            }
            const int fila = forma == Forma::Celdas ? g.AddRow(celdas) : g.AddRow(std::move(texto));
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(g.CellText(fila, k), celdas.value(k)) << int(forma) << " " << celdas.join(QLatin1Char('|')).toStdString();
            EXPECT_DOUBLE_EQ(g.TotalsCol(2), ListGrid::rVal(celdas.value(2))) << int(forma);
        }
    }
    // Rows of more cells than a row keeps in line (a cart's thirteen).
    GrillaPrueba g;
    QStringList trece;
    for (int k = 0; k < 13; ++k) {
        g.AddColumn(QString(), 100, 4, kTipoTexto);
        trece << QStringLiteral("c%1\t").arg(k);
    }
    g.AddRow(trece);
    for (int k = 0; k < 13; ++k) EXPECT_EQ(g.CellText(0, k), trece[k]);
}

// The rows of one fill written into one block and handed over at once: every row in its
// order with each cell whole, a row written again in its place, the grid's totals read from
// them, and a change to one cell leaving the rows that share the block as they were.
TEST(Filas, UnBloqueDeFilasLlegaEnOrdenConCadaCeldaEntera) {
    const QList<QStringList> filas = {
        {QStringLiteral("Cable\t3x1,5"), QStringLiteral("Acindar"), QStringLiteral("3421,2")},
        {QStringLiteral("\t"), QStringLiteral("\t\t"), QStringLiteral("7")},
        {QString(), QString(), QString()},
        {QStringLiteral("a\nb"), QStringLiteral("x\ty\tz\tw\tv\tu\tt\ts\tr"), QStringLiteral("2")},
        {QStringLiteral("se reescribe"), QString(), QStringLiteral("1000")},
    };
    const QStringList reescrita = {QStringLiteral("otra\tvez"), QStringLiteral("y"), QStringLiteral("5")};
    GrillaPrueba g;
    g.AddColumn(QString(), 500, 4, kTipoTexto);
    g.AddColumn(QString(), 500, 4, kTipoTexto);
    g.AddColumn(QString(), 500, 4, kTipoNumero);
    g.AddItem(QStringLiteral("previa\t\t1"));
    BloqueFilas bloque;
    for (const QStringList& celdas : filas) {
        for (qsizetype k = 0; k < celdas.size(); ++k) {
            if (k > 0) bloque.siguiente_celda();
            bloque.texto() += celdas[k];
        }
        bloque.fin_fila();
    }
    ASSERT_EQ(bloque.filas(), filas.size());
    EXPECT_EQ(bloque.celdas(3), filas[3]);
    bloque.reemplazar(4, reescrita);
    EXPECT_EQ(bloque.celdas(4), reescrita);
    bloque.pasar_a(g);
    EXPECT_EQ(bloque.filas(), 0);
    ASSERT_EQ(g.Rows(), 1 + filas.size());
    for (qsizetype r = 0; r < filas.size(); ++r) {
        const QStringList& esperada = r == 4 ? reescrita : filas[r];
        for (int k = 0; k < 3; ++k) EXPECT_EQ(g.CellText(int(r) + 1, k), esperada[k]) << r << " " << k;
    }
    EXPECT_DOUBLE_EQ(g.TotalsCol(2), 1 + 3421.2 + 7 + 2 + 5);
    g.SetCellText(1, 0, QStringLiteral("nuevo"));
    EXPECT_EQ(g.CellText(1, 1), QStringLiteral("Acindar"));
    EXPECT_EQ(g.CellText(2, 1), QStringLiteral("\t\t"));
}

// A fill much longer than one stretch of the block's text: the rows on either side of each
// stretch's end, rows written again in a full stretch and in the last one, every row in its
// order and whole, and a change to one cell leaving its neighbours as they were.
TEST(Filas, UnBloqueDeMuchasFilasLlegaEnteroPorTramos) {
    const int n = 20000;  // some 400,000 characters
    const auto celdas = [](int r) {
        return QStringList{QStringLiteral("fila %1\tcon tab").arg(r), QString(r % 7, QLatin1Char('x')), QString::number(r)};
    };
    const QStringList primera = {QStringLiteral("reescrita"), QStringLiteral("en un tramo lleno"), QStringLiteral("1")};
    const QStringList ultima = {QStringLiteral("reescrita"), QStringLiteral("en el último"), QStringLiteral("2")};
    GrillaPrueba g;
    for (int k = 0; k < 3; ++k) g.AddColumn(QString(), 500, 4, kTipoTexto);
    BloqueFilas bloque;
    for (int r = 0; r < n; ++r) {
        const QStringList c = celdas(r);
        for (qsizetype k = 0; k < c.size(); ++k) {
            if (k > 0) bloque.siguiente_celda();
            bloque.texto() += c[k];
        }
        bloque.fin_fila();
    }
    ASSERT_EQ(bloque.filas(), n);
    for (const int r : {0, 3276, 3277, n / 2, n - 2}) EXPECT_EQ(bloque.celdas(r), celdas(r)) << r;
    bloque.reemplazar(10, primera);
    bloque.reemplazar(n - 1, ultima);
    EXPECT_EQ(bloque.celdas(n - 1), ultima);
    bloque.pasar_a(g);
    ASSERT_EQ(g.Rows(), n);
    int distintas = 0;
    for (int r = 0; r < n; ++r) {
        const QStringList esperada = r == 10 ? primera : r == n - 1 ? ultima : celdas(r);
        for (int k = 0; k < 3; ++k) distintas += g.CellText(r, k) != esperada[k];
    }
    EXPECT_EQ(distintas, 0);
    g.SetCellText(5000, 1, QStringLiteral("nuevo"));
    EXPECT_EQ(g.CellText(4999, 1), celdas(4999)[1]);
    EXPECT_EQ(g.CellText(5001, 0), celdas(5001)[0]);
}

TEST(Filas, AddItemSinColumnasCreaUnaDelAnchoVisible) {
    GrillaPrueba g;
    const int visible = g.VisibleWidth();
    EXPECT_EQ(g.AddItem(QStringLiteral("hola\tmundo")), 0);
    EXPECT_EQ(g.Cols(), 1);
    EXPECT_EQ(g.ColWidth(0), visible + 1);
    EXPECT_EQ(g.CellText(0, 0), QStringLiteral("hola"));
    EXPECT_EQ(g.cuenta["RowCountChanged"], 1);
}

TEST(Filas, InsertarEnUnaPosicionReescribeSoloElMapa) {
    GrillaPrueba g;
    g.llenar({kTipoTexto}, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_EQ(g.AddItem(QStringLiteral("nueva"), 0), 0);
    EXPECT_EQ(g.RowMapTabla(), (std::vector<int>{3, 0, 1, 2}));
    EXPECT_EQ(g.RowTabla()[3].texto(0), QStringLiteral("nueva"));
    EXPECT_EQ(g.columna(0), (QStringList{"nueva", "a", "b", "c"}));
    EXPECT_EQ(g.AddItem(QStringLiteral("fin"), 4), 4);  // not below the row count appends
}

TEST(Filas, CasillaMarcadaSegunElTexto) {
    const std::pair<QString, bool> casos[] = {
        {QStringLiteral("1"), true}, {QStringLiteral("0"), false}, {QString(), false},
        {QStringLiteral("Verdadero"), true}, {QStringLiteral("x"), false},
    };
    for (const auto& [texto, marcada] : casos) {
        GrillaPrueba g;
        g.llenar({kTipoTexto, kTipoCasilla}, {QStringLiteral("a\t") + texto});
        EXPECT_EQ(g.CellChecked(0, 1), marcada) << texto.toStdString();
        EXPECT_EQ(g.CellValue(0, 1).toBool(), marcada) << texto.toStdString();
    }
}

TEST(Filas, LectorDeNumeros) {
    const std::pair<QString, double> casos[] = {
        {QStringLiteral("&HFF"), 255},  {QStringLiteral("&O17"), 15},     {QStringLiteral("$ 1.500"), 1500},
        {QStringLiteral("12abc"), 12},  {QStringLiteral("abc"), 0},       {QStringLiteral("true"), -1},
        {QStringLiteral("Verdadero"), -1}, {QStringLiteral("Falso"), 0},  {QString(), 0},
        {QStringLiteral("  12,5  "), 12.5}, {QStringLiteral("-3,25"), -3.25}, {QStringLiteral("1.234,5"), 1234.5},
        {QStringLiteral("1E3"), 1000},   {QStringLiteral("£ 7"), 7},       {QStringLiteral("12/5"), 125},
        {QStringLiteral("-"), 0},        {QStringLiteral("1,2,3"), 0},
    };
    for (const auto& [texto, valor] : casos) EXPECT_DOUBLE_EQ(ListGrid::rVal(texto), valor) << texto.toStdString();
}

TEST(Filas, CellTextMarcaCambiosYLlevaElTotal) {
    GrillaPrueba g;
    g.llenar({kTipoTexto, kTipoNumero}, {QStringLiteral("a\t10"), QStringLiteral("b\t5")});
    EXPECT_FALSE(g.CellsChanged());
    EXPECT_FALSE(g.CellChanged(0, 1));
    g.SetCellText(0, 1, QStringLiteral("2,5"));
    g.SetCellText(0, 1, QStringLiteral("2,5"));
    EXPECT_DOUBLE_EQ(g.TotalsCol(1), 7.5);
    EXPECT_TRUE(g.CellChanged(0, 1));
    EXPECT_FALSE(g.CellChanged(0, 0));
    EXPECT_TRUE(g.RowChanged(0));
    EXPECT_FALSE(g.RowChanged(1));
    EXPECT_TRUE(g.CellsChanged());
    // A cell text with a tab stays one cell.
    g.SetCellText(1, 0, QStringLiteral("x\ty"));
    EXPECT_EQ(g.CellText(1, 0), QStringLiteral("x\ty"));
    EXPECT_EQ(g.CellText(1, 1), QStringLiteral("5"));
}

TEST(Filas, CellValue) {
    GrillaPrueba g;
    EXPECT_FALSE(g.CellValue(0, 0).isValid());
    g.llenar({kTipoNumero, kTipoCasilla}, {QStringLiteral("3,5\t")});
    EXPECT_DOUBLE_EQ(g.CellValue(0, 0).toDouble(), 3.5);
    EXPECT_FALSE(g.CellValue(0, 5).isValid());
    g.SetCellValue(0, 0, QStringLiteral("1.234,50"));
    EXPECT_EQ(g.CellText(0, 0), QStringLiteral("1234,5"));
    g.SetCellValue(0, 0, 2.25);
    EXPECT_EQ(g.CellText(0, 0), QStringLiteral("2,25"));
    EXPECT_DOUBLE_EQ(g.TotalsCol(0), 2.25);
    g.SetCellValue(0, 1, true);
    EXPECT_TRUE(g.CellChecked(0, 1));
    EXPECT_EQ(g.CellText(0, 1), QStringLiteral("-1"));
    EXPECT_DOUBLE_EQ(g.TotalsCol(1), -1);
    g.SetCellChecked(0, 1, false);
    EXPECT_EQ(g.CellText(0, 1), QStringLiteral("Falso"));
    EXPECT_DOUBLE_EQ(g.TotalsCol(1), 0);
}

TEST(Filas, GrillaVaciaRespondeValoresVacios) {
    GrillaPrueba g;
    g.AddColumn();
    EXPECT_EQ(g.CellText(), QString());
    EXPECT_EQ(g.CellTag(3, 0), QString());
    EXPECT_EQ(g.RowData(), 0);
    EXPECT_FALSE(g.RowVisible());
    EXPECT_TRUE(g.RowLocked());
    EXPECT_FALSE(g.RowSelected());
    EXPECT_EQ(g.row(), -1);
    EXPECT_EQ(g.Rows(), 0);
    EXPECT_EQ(g.SelectedCount(), 0);
    g.SetCellText(0, 0, QStringLiteral("nada"));
    g.RemoveRow(0);
    EXPECT_EQ(g.Rows(), 0);
    EXPECT_THROW(g.CellChanged(0, 0), ErrorBrisolvek);
    EXPECT_THROW(g.RowAdded(0), ErrorBrisolvek);
    GrillaPrueba sinColumnas;
    EXPECT_EQ(sinColumnas.Col(), 0);
}

TEST(Filas, ArgumentosDeFilaYColumna) {
    GrillaPrueba g;
    g.llenar({kTipoTexto, kTipoTexto}, {QStringLiteral("a\tA"), QStringLiteral("b\tB"), QStringLiteral("c\tC")});
    EXPECT_EQ(g.CellText(-1, -1), QStringLiteral("a"));  // no current cell: row 0, column 0
    EXPECT_EQ(g.CellText(99, 1), QStringLiteral("C"));   // past the end: the last row
    EXPECT_EQ(g.CellText(0, 2), QString());              // past the last column: nothing
    g.RowColSet(1, 1);
    EXPECT_EQ(g.CellText(), QStringLiteral("B"));
    EXPECT_EQ(g.row(), 1);
    EXPECT_EQ(g.Col(), 1);
}

TEST(Filas, QuitarLaUnicaFilaVaciaLaGrillaYApagaElRepintado) {
    GrillaPrueba g;
    g.llenar({kTipoNumero}, {QStringLiteral("4")});
    g.SetRedraw(true);
    g.RemoveRow(0);
    EXPECT_EQ(g.Rows(), 0);
    EXPECT_FALSE(g.Redraw());
    EXPECT_EQ(g.TotalsCol(0), 0);
    EXPECT_EQ(g.CellFormatsTabla().size(), 1u);
}

TEST(Filas, SeleccionTrasQuitarEnSeleccionSimple) {
    struct Caso {
        int quitar;
        int seleccionadaTras;
        QString textoSeleccionado;
    };
    const Caso casos[] = {
        {1, 1, QStringLiteral("c")},  // the row that moves into its place
        {3, 2, QStringLiteral("c")},  // the last one: the new last row
    };
    for (const Caso& c : casos) {
        GrillaPrueba g;
        g.llenar({kTipoNumero}, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
        g.RowColSet(c.quitar, -1);
        g.RemoveRow(c.quitar);
        EXPECT_EQ(g.SelectedCount(), 1);
        EXPECT_TRUE(g.RowSelected(c.seleccionadaTras));
        EXPECT_EQ(g.CellText(c.seleccionadaTras, 0), c.textoSeleccionado);
        EXPECT_LE(g.row(), g.Rows() - 1);
    }
}

// Totals read between additions, edits and removals stay the sums of the cells, whether
// the rows were summed as they came or only when a total was asked for.
TEST(Filas, TotalesEnCualquierOrdenDeCambios) {
    GrillaPrueba g;
    g.llenar({kTipoTexto, kTipoNumero}, {QStringLiteral("a\t1"), QStringLiteral("b\t2")});
    EXPECT_DOUBLE_EQ(g.TotalsCol(1), 3);
    g.SetCellText(0, 1, QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(g.TotalsCol(1), 12);
    g.AddItem(QStringLiteral("c\t4"));
    g.SetCellText(1, 1, QStringLiteral("20"));
    g.RemoveRow(0);
    EXPECT_DOUBLE_EQ(g.TotalsCol(1), 24);
    g.RemoveRow(0);
    EXPECT_DOUBLE_EQ(g.TotalsCol(1), 4);
    g.Clear();
    EXPECT_DOUBLE_EQ(g.TotalsCol(1), 0);
    g.AddItem(QStringLiteral("d\t7"));
    EXPECT_DOUBLE_EQ(g.TotalsCol(1), 7);
    EXPECT_DOUBLE_EQ(g.TotalsCol(0), 0);
}

TEST(Filas, QuitarMantieneFormatosYTotales) {
    GrillaPrueba g;
    g.llenar({kTipoNumero, kTipoNumero}, {QStringLiteral("1\t2"), QStringLiteral("3\t4"), QStringLiteral("5\t6")});
    g.SetCellForeColor(1, 0, 0xFF);
    g.RemoveRow(1);
    EXPECT_DOUBLE_EQ(g.TotalsCol(0), 6);
    EXPECT_DOUBLE_EQ(g.TotalsCol(1), 8);
    EXPECT_EQ(g.CellFormatsTabla()[static_cast<std::size_t>(g.FormatIndexDe(0, 0))].RefCount, 4);
    EXPECT_EQ(g.RowMapTabla(), (std::vector<int>{0, 1}));
    EXPECT_EQ(g.columna(1), (QStringList{"2", "6"}));
}

TEST(Filas, DeleteSelectedEnSeleccionMultiple) {
    GrillaPrueba g;
    g.SetMultiSelect(1);
    g.llenar({kTipoTexto}, {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    g.SetRowSelected(1, true);
    g.SetRowSelected(2, true);
    g.DeleteSelected();
    EXPECT_EQ(g.columna(0), (QStringList{"0", "3", "4"}));
    EXPECT_EQ(g.row(), 0);
    EXPECT_EQ(g.cuenta["RowCountChanged"], 7);
}

TEST(Filas, DeleteSelectedEnSeleccionSimpleQuitaLaFilaActual) {
    GrillaPrueba g;
    g.llenar({kTipoTexto}, {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    g.RowColSet(1, -1);
    g.DeleteSelected();
    EXPECT_EQ(g.columna(0), (QStringList{"0", "2"}));
}

TEST(Filas, PropiedadesDeFila) {
    GrillaPrueba g;
    g.poner_imagenes({"uno", "dos"});
    g.llenar({kTipoTexto}, {QStringLiteral("a")});
    g.AddItem(QStringLiteral("b"), -1, true, true, true, false, 42);
    EXPECT_TRUE(g.RowChecked(1));
    EXPECT_TRUE(g.RowAdded(1));
    EXPECT_FALSE(g.RowAdded(0));
    EXPECT_TRUE(g.RowLocked(1));
    EXPECT_FALSE(g.RowVisible(1));
    EXPECT_EQ(g.RowData(1), 42);
    EXPECT_EQ(g.CheckedCount(), 1);
    g.SetRowImage(0, QStringLiteral("dos"));
    EXPECT_EQ(g.RowImage(0).toString(), QStringLiteral("dos"));
    g.SetRowImage(0, QStringLiteral("tres"));  // unknown key: unchanged
    EXPECT_EQ(g.RowImage(0).toString(), QStringLiteral("dos"));
    g.SetRowImage(0, 1);
    EXPECT_EQ(g.RowImage(0).toInt(), 1);
    g.SetRowHeight(0, 30.4);
    EXPECT_EQ(g.RowHeight(0), 30);
    g.SetRowHeight(0, -1);  // without word wrap: unchanged
    EXPECT_EQ(g.RowHeight(0), 30);
    g.SetCellTag(0, 0, QStringLiteral("etiqueta"));
    g.SetRowTag(0, QStringLiteral("fila"));
    EXPECT_EQ(g.CellTag(0, 0), QStringLiteral("etiqueta"));
    EXPECT_EQ(g.RowTag(0), QStringLiteral("fila"));
}

TEST(Filas, ClearConservaColumnasYClearAllLasQuita) {
    GrillaPrueba g;
    g.llenar({kTipoTexto, kTipoNumero}, {QStringLiteral("a\t1")});
    g.SetRedraw(true);
    g.Clear();
    EXPECT_EQ(g.Rows(), 0);
    EXPECT_EQ(g.Cols(), 2);
    EXPECT_FALSE(g.Redraw());
    EXPECT_FALSE(g.CellsChanged());
    g.ClearAll();
    EXPECT_EQ(g.Cols(), 0);
    EXPECT_EQ(g.AddItem(QStringLiteral("x")), 0);
}

// Emptying for a fill paints nothing until painting resumes, then paints once, whether
// rows came in between or none did; Clear paints the empty grid at once.
TEST(Filas, VaciarParaLlenarPintaUnaVezAlVolverElRepintado) {
    struct Caso {
        bool paraLlenar;
        QStringList nuevas;
        int alVaciar, alVolver;
    };
    const Caso casos[] = {
        {true, {QStringLiteral("b\t2"), QStringLiteral("c\t3")}, 0, 1},
        {true, {}, 0, 1},
        {false, {}, 1, 0},
    };
    for (const Caso& c : casos) {
        GrillaPrueba g;
        g.llenar({kTipoTexto, kTipoNumero}, {QStringLiteral("a\t1"), QStringLiteral("z\t9")});
        g.SetRedraw(true);
        const int antes = g.PintadasRealizadas();
        g.SetRedraw(false);
        if (c.paraLlenar) g.VaciarParaLlenar();
        else g.Clear();
        EXPECT_EQ(g.PintadasRealizadas() - antes, c.alVaciar) << c.paraLlenar;
        EXPECT_EQ(g.Rows(), 0);
        EXPECT_EQ(g.Cols(), 2);
        EXPECT_FALSE(g.Redraw());
        for (const QString& fila : c.nuevas) g.AddItem(fila);
        g.SetRedraw(true);
        EXPECT_EQ(g.PintadasRealizadas() - antes, c.alVaciar + c.alVolver) << c.paraLlenar << c.nuevas.size();
        ASSERT_EQ(g.Rows(), c.nuevas.size());
        for (int i = 0; i < c.nuevas.size(); ++i) EXPECT_EQ(g.CellText(i, 0) + QLatin1Char('\t') + g.CellText(i, 1), c.nuevas[i]);
    }
}

TEST(Filas, CacheIncrementCeroSigueAgregando) {
    GrillaPrueba g;
    g.SetCacheIncrement(0);
    g.AddColumn();
    for (int i = 0; i < 50; ++i) g.AddItem(QString::number(i));
    EXPECT_EQ(g.Rows(), 50);
    EXPECT_EQ(g.CellText(49, 0), QStringLiteral("49"));
}
