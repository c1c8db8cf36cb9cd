// The shared grid loader on named test grids over the demo databases.
#include <gtest/gtest.h>

#include <QFile>
#include <QWidget>

#include "core/db_functions.h"
#include "core/indicadores.h"
#include "core/log.h"
#include "grid/listgrid.h"
#include "pricelists/cargar_grilla.h"
#include "pricelists/reglas_precio.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"

namespace {

using Tab_Listas::cargar_grilla;

// The value panel 5 must hold once a load is over. It is compared after a filled grid, a failed
// query and a call that does nothing, so each of those exits has to leave the same state.
constexpr int kOcupadoApagado = 26;

// A log that cannot be opened reads as an empty string, so a count on it gives 0 and a contains
// check gives false instead of stopping the test.
QString leer_log() {
    QFile archivo(General_Functions::ruta_log());
    if (!archivo.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(archivo.readAll());
}

// Values go through parametros, not into the SQL text. The helper returns void because ASSERT_TRUE
// needs it, and a failed assertion leaves only this helper: the calling test carries on.
void en_clientes(const QString& sql, const DB_Functions::Parametros& parametros = {}) {
    ASSERT_TRUE(DB_Functions::ejecutar_sql(sql, QStringLiteral("internal"), parametros)) << sql.toStdString();
}

// The permiso object has to be alive while the statement runs, so it is declared first and lives
// until the helper returns. Writes through the "internal" selector do without it.
void en_listas(const QString& sql, const DB_Functions::Parametros& parametros = {}) {
    DB_Functions::PermisoEscrituraListas permiso;
    ASSERT_TRUE(DB_Functions::ejecutar_sql(sql, DB_Functions::kSelectorListas, parametros)) << sql.toStdString();
}

// A window holding one grid of each name the loader knows, each with enough columns.
class VentanaGrillas : public QWidget {
public:
    // The object name is what findChild matches, so it must be the loader's own constant. Twelve
    // columns cover the widest row read here, the orders row with cells 0 to 11. Row check boxes
    // are on because the orders test reads RowChecked. The window is the parent of the grids and
    // deletes them.
    VentanaGrillas() {
        for (const QString& nombre : {Tab_Listas::kGrillaListas, Tab_Listas::kGrillaNovedades, Tab_Listas::kGrillaProveedores,
                                      Tab_Listas::kGrillaPedidos, Tab_Listas::kGrillaControl}) {
            auto* grilla = new ListGrid(this);
            grilla->setObjectName(nombre);
            for (int c = 0; c < 12; ++c) grilla->AddColumn(QString(), 800);
            grilla->SetRowCheckBoxes(true);
        }
    }
    // findChild returns null for a name it does not find and the result is dereferenced, so pass
    // only the five names created in the constructor.
    ListGrid& grilla(const QString& nombre) { return *findChild<ListGrid*>(nombre); }
    QStringList fila(const QString& nombre, int f, int columnas) {
        QStringList celdas;
        for (int c = 0; c < columnas; ++c) celdas << grilla(nombre).CellText(f, c);
        return celdas;
    }
};

class CargarGrillaTest : public ::testing::Test {
protected:
    // The registered fill outlives a single test, and the control test registers a lambda that
    // captures a local by reference. Clearing it here keeps a later test from calling into a stack
    // frame that is gone.
    ~CargarGrillaTest() override { Tab_Listas::registrar_llenado_control({}); }
    // Members are destroyed in reverse order, so the window and its grids go first, while the demo
    // databases still exist.
    BasesDemo bases;
    DialogosGuion dialogos;
    VentanaGrillas ventana;
};

TEST_F(CargarGrillaTest, NovedadesMuestraCadaRegistroYSeleccionaLaPrimera) {
    ListGrid& g = ventana.grilla(Tab_Listas::kGrillaNovedades);
    // A leftover row, so that zero rows after the next call proves the grid was cleared and not
    // merely never filled.
    g.AddItem(QStringLiteral("viejo"));
    cargar_grilla(ventana, QString(), Tab_Listas::kGrillaNovedades);
    EXPECT_EQ(g.Rows(), 0);
    EXPECT_FALSE(g.Redraw()) << "an empty query leaves the grid unpainted";

    cargar_grilla(ventana,
                  QStringLiteral("SELECT id, Proveedor, 'Alta', Codigo, GrupoLisNva, DescripLisNva, NULL FROM xls_Novedades "
                                 "WHERE alta = 'x' ORDER BY id LIMIT 3"),
                  Tab_Listas::kGrillaNovedades);
    ASSERT_EQ(g.Rows(), 3);
    // The query returns seven fields but eight cells are read: cell 7, the "+", comes from the
    // loader and not from the database.
    const QStringList primera = ventana.fila(Tab_Listas::kGrillaNovedades, 0, 8);
    EXPECT_EQ(primera.at(2), QStringLiteral("Alta"));
    EXPECT_EQ(primera.at(6), QString()) << "a Null field is an empty cell";
    EXPECT_EQ(primera.at(7), QStringLiteral("+"));
    EXPECT_TRUE(g.Redraw());
    EXPECT_TRUE(g.RowSelected(0));
    EXPECT_EQ(General_Functions::imagen_panel_estado(5), kOcupadoApagado);

    // Unlike the empty string above, this is a valid query that runs and matches nothing; it must
    // not raise a dialog either.
    cargar_grilla(ventana, QStringLiteral("SELECT id, Proveedor, '', Codigo, '', '', '' FROM xls_Novedades WHERE 0=1"),
                  Tab_Listas::kGrillaNovedades);
    EXPECT_EQ(g.Rows(), 0) << "a result without rows leaves the grid empty";
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(CargarGrillaTest, LaGrillaDeListasSoloSeVacia) {
    ListGrid& g = ventana.grilla(Tab_Listas::kGrillaListas);
    g.AddItem(QStringLiteral("1\tuno"));
    // The query would give one row, yet the grid stays at zero: for this name the loader clears
    // and leaves painting off, and the rows are not its job.
    cargar_grilla(ventana, QStringLiteral("SELECT 1"), Tab_Listas::kGrillaListas);
    EXPECT_EQ(g.Rows(), 0);
    EXPECT_FALSE(g.Redraw());
}

// The rules grid: the order per supplier, the bold cells, and the whole-list rule that a
// supplier without rules receives once (its name bound, an apostrophe included).
TEST_F(CargarGrillaTest, ReglasEnOrdenConSusNegritasYUnaReglaGeneralPorProveedorFaltante) {
    en_listas(QStringLiteral("INSERT INTO xls_Proveedores (Proveedor, codigo_interno) VALUES (?, 'DA07')"), {QStringLiteral("D'Amico")});
    const QString prov = QStringLiteral("Ferretería El Tornillo");
    const QString todos = Tab_Listas::kTodosLosArticulos;
    // The rules go in with the general one last, so the expected order cannot come from insertion.
    // They carry borrable 'true', which keeps them out of the count of 'false' rules further down.
    for (const QStringList& r : {QStringList{prov, QStringLiteral("Tornillería"), QStringLiteral("FT-000010 - Tuerca"), "1", "2"},
                                 QStringList{prov, QStringLiteral("cerrajería"), todos, "3", "4"},
                                 QStringList{prov, QStringLiteral("Tornillería"), todos, "5", "6"},
                                 QStringList{prov, QString(), todos, "7", "8"},
                                 QStringList{prov, Tab_Listas::kGrupoGeneral, todos, "10", "30"}})
        en_clientes(QStringLiteral("INSERT INTO Brisolvek_descuentos (Proveedor, Grupo, Articulo, Descuento, Ganancia, borrable) "
                                   "VALUES (?,?,?,?,?,'true')"),
                    {r.at(0), r.at(1), r.at(2), r.at(3), r.at(4)});
    // A rule of a supplier the lists no longer hold is kept but not shown.
    en_clientes(QStringLiteral("INSERT INTO Brisolvek_descuentos (Proveedor, Grupo, Articulo) VALUES ('Ausente', 'X', 'Y')"));

    cargar_grilla(ventana, QString(), Tab_Listas::kGrillaProveedores);
    ListGrid& g = ventana.grilla(Tab_Listas::kGrillaProveedores);
    // Six demo suppliers and D'Amico: every one but El Tornillo got its whole-list rule.
    ASSERT_EQ(g.Rows(), 6 + 5);
    // Five demo suppliers plus D'Amico make 6 added rules; with the five of El Tornillo that gives
    // the 11 rows. The rule of 'Ausente' is in the table but in neither figure.
    EXPECT_EQ(DB_Functions::obtener_valor(QStringLiteral("SELECT count(*) FROM Brisolvek_descuentos WHERE borrable = 'false'"),
                                          QStringLiteral("internal")),
              QStringLiteral("6"));
    EXPECT_EQ(ventana.fila(Tab_Listas::kGrillaProveedores, 0, 5),
              (QStringList{QStringLiteral("D'Amico"), Tab_Listas::kGrupoGeneral, todos, QString(), QString()}));

    int primera = -1;
    for (int i = 0; i < g.Rows(); ++i)
        if (g.CellText(i, 0) == prov && primera < 0) primera = i;
    ASSERT_GE(primera, 0);
    // The general group comes before the empty one, though an empty text would sort first. Then
    // "cerrajería" precedes "Tornillería", which a plain byte comparison would reverse because 'T'
    // is below 'c'. Within a group the whole-list rule comes before the one for a single article.
    const QStringList esperadas[] = {
        {prov, Tab_Listas::kGrupoGeneral, todos, "10", "30"}, {prov, QString(), todos, "7", "8"},
        {prov, QStringLiteral("cerrajería"), todos, "3", "4"}, {prov, QStringLiteral("Tornillería"), todos, "5", "6"},
        {prov, QStringLiteral("Tornillería"), QStringLiteral("FT-000010 - Tuerca"), "1", "2"}};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(ventana.fila(Tab_Listas::kGrillaProveedores, primera + k, 5), esperadas[k]) << k;
    // Bold follows the content of the row: the general rule has its first three cells bold, the
    // "cerrajería" row has the article cell bold but not the group, and the rule for one article
    // has a plain article cell.
    EXPECT_TRUE(g.CellFontBold(primera, 0));
    EXPECT_TRUE(g.CellFontBold(primera, 1));
    EXPECT_TRUE(g.CellFontBold(primera, 2));
    EXPECT_FALSE(g.CellFontBold(primera + 2, 1));
    EXPECT_TRUE(g.CellFontBold(primera + 2, 2));
    EXPECT_FALSE(g.CellFontBold(primera + 4, 2));

    const QString linea = QStringLiteral("Se agrego el proveedor 'D'Amico' con grupo generico");
    EXPECT_EQ(leer_log().count(linea), 1);
    // The second load finds the rules stored by the first, so rows stay at 11 and the log line at
    // one occurrence.
    cargar_grilla(ventana, QString(), Tab_Listas::kGrillaProveedores);
    EXPECT_EQ(g.Rows(), 11);
    EXPECT_EQ(leer_log().count(linea), 1) << "a supplier that has a rule gets no second one";
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(CargarGrillaTest, PedidosColoreaElEstadoYMarcaLasFilasConCantidad) {
    const QString sql = QStringLiteral(
        "SELECT 7, 'Prov', 'G', 'C1', 'Desc', 'Marca', 10.5, 0, 2, 21, '01/01/2025', 'Pedido Pendiente', 'u' "
        "UNION ALL SELECT 8, 'Prov', 'G', 'C2', 'Desc', 'Marca', 1, 0, 0, 0, '01/01/2025', 'Pedido', 'u' "
        "UNION ALL SELECT 9, 'Prov', 'G', 'C3', 'Desc', 'Marca', 1, 0, 0, 0, '01/01/2025', 'Entregado', 'u' "
        "UNION ALL SELECT 10, 'Prov', 'G', 'C4', 'Desc', 'Marca', 1, 0, 3, 3, '01/01/2025', 'Otro', 'u'");
    cargar_grilla(ventana, sql, Tab_Listas::kGrillaPedidos);
    ListGrid& g = ventana.grilla(Tab_Listas::kGrillaPedidos);
    ASSERT_EQ(g.Rows(), 4);
    // Thirteen fields become twelve cells in another order. The first field, 7, moves to the last
    // cell, the last field 'u' moves to cell 4, the 0 after the price is dropped, and 10.5 is
    // shown with a decimal comma.
    EXPECT_EQ(ventana.fila(Tab_Listas::kGrillaPedidos, 0, 12),
              (QStringList{"Prov", "G", "C1", "Desc", "u", "Marca", "10,5", "2", "21", "01/01/2025", "Pedido Pendiente", "7"}));
    struct Caso {
        int fila;
        int color;
        bool marcada;
    };
    // Row 3 has the state 'Otro', which gets no colour of its own, so its state cell must match an
    // ordinary cell of the same row.
    const int defecto = g.CellForeColor(3, 0);
    // The check mark depends on the amount and not on the state: rows 0 and 3, with 2 and 3, are
    // checked, while rows 1 and 2, with 0, are not.
    for (const Caso& c : {Caso{0, 0x0000FF, true}, Caso{1, 0xFF0000, false}, Caso{2, 0x00FF00, false}, Caso{3, defecto, true}}) {
        EXPECT_EQ(g.CellForeColor(c.fila, 10), c.color) << c.fila;
        EXPECT_EQ(g.RowChecked(c.fila), c.marcada) << c.fila;
    }
    EXPECT_TRUE(g.RowSelected(0));
}

TEST_F(CargarGrillaTest, UnaConsultaQueFallaAvisaRegistraYApagaElModoOcupado) {
    ListGrid& g = ventana.grilla(Tab_Listas::kGrillaNovedades);
    g.AddItem(QStringLiteral("queda"));
    cargar_grilla(ventana, QStringLiteral("SELECT * FROM tabla_que_no_existe"), Tab_Listas::kGrillaNovedades);
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas.at(0).texto, Tab_Listas::kMensajeErrorGrillas);
    EXPECT_EQ(dialogos.llamadas.at(0).titulo, Tab_Listas::kTituloErrorGrillas);
    EXPECT_EQ(dialogos.llamadas.at(0).icono, Dialogos::Icono::Critico);
    EXPECT_TRUE(leer_log().contains(QStringLiteral("ER GR001 - ")));
    EXPECT_EQ(General_Functions::imagen_panel_estado(5), kOcupadoApagado);
    // The row "queda" is gone although the query failed, so a failure leaves an empty grid and not
    // the old contents.
    EXPECT_EQ(g.Rows(), 0);
}

TEST_F(CargarGrillaTest, UnNombreDesconocidoOUnaGrillaAusenteNoHacenNada) {
    QWidget vacia;
    // Three ways to miss: an unknown name, a name in lower case only, and a known name in a window
    // that lacks the grid. The query would fail if it ran, so the absence of dialogs shows that
    // the loader stops without reporting anything.
    for (auto [raiz, nombre] : {std::pair<QWidget*, QString>{&ventana, QStringLiteral("DataGridViewOtra")},
                                std::pair<QWidget*, QString>{&ventana, QStringLiteral("datagridviewnovedades")},
                                std::pair<QWidget*, QString>{&vacia, Tab_Listas::kGrillaNovedades}}) {
        cargar_grilla(*raiz, QStringLiteral("SELECT * FROM tabla_que_no_existe"), nombre);
        EXPECT_EQ(General_Functions::imagen_panel_estado(5), kOcupadoApagado);
    }
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(CargarGrillaTest, ControlEntregaSusFilasAlLlenadoRegistradoYAvisaLosRepetidos) {
    ListGrid& g = ventana.grilla(Tab_Listas::kGrillaControl);
    const QString sql = QStringLiteral("SELECT 1, 'G', 'Prov', 'C1', 'd', 10, 'd', NULL, 1, 'C' UNION ALL "
                                       "SELECT 2, 'G', 'Prov', 'C2', 'e', 9, 'e', NULL, 1, 'T'");
    cargar_grilla(ventana, sql, Tab_Listas::kGrillaControl);
    EXPECT_EQ(g.Rows(), 0) << "nothing fills the grid while no fill is registered";

    int filasRecibidas = 0;
    // The fill gets the grid with painting off and adds the rows itself: two rows are received and
    // one is added, so the grid ends with one. The text it returns lists the duplicates.
    Tab_Listas::registrar_llenado_control([&](ListGrid& grilla, const DB_Functions::Filas& filas) {
        filasRecibidas = filas.cantidad_filas();
        EXPECT_FALSE(grilla.Redraw());
        grilla.AddItem(QStringLiteral("1\tProv\tG\tC1\td\t10\t"));
        return QStringLiteral("  Prov - C9 - repetido\r\n");
    });
    cargar_grilla(ventana, sql, Tab_Listas::kGrillaControl);
    EXPECT_EQ(filasRecibidas, 2);
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_TRUE(g.RowSelected(0));
    EXPECT_EQ(g.toolTip(), Tab_Listas::kLeyendaControl);
    // One dialog over both loads: the earlier one, with no fill registered, opened none. The
    // returned text is placed inside the message, with a blank line before it and another after
    // it.
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas.at(0).titulo, QStringLiteral("Se Detectaron códigos duplicados"));
    EXPECT_TRUE(dialogos.llamadas.at(0).texto.contains(QStringLiteral("\r\n\r\n  Prov - C9 - repetido\r\n\r\nComuníquese")));
}

}  // namespace
