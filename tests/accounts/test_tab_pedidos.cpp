// The "Pedidos" tab offscreen: the filters and state buttons, adding an article from the
// panel, the supplier count, the state step (all lines or none), deleting, editing price and
// quantity in the grid, the mail to one supplier and the purchase-invoice hand-over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "accounts/frmpagos.h"
#include "accounts/tab_pedidos.h"
#include "core/db_functions.h"
#include "core/ini.h"
#include "core/numeros.h"
#include "core/regional.h"
#include "grid/listgrid.h"
#include "grid/listgrid_formato.h"
#include "pricelists/articulo_panel.h"
#include "pricelists/cargar_grilla.h"
#include "pricelists/panel_precio_venta.h"
#include "pricelists/tab_listas_busqueda.h"
#include "shell/frmmain.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/ayudas_prueba.h"

namespace {

using Respuesta = Dialogos::Respuesta;

// Each test stores its order lines first and then calls cargar(), which builds a main window with
// just the hooks this tab needs. The hooks are static state shared by all windows, so the fixture
// has to empty them again when a test ends.
class TabPedidosTest : public ::testing::Test {
protected:
    // The body of a destructor runs before the members are destroyed, so the window is released by
    // hand here. Otherwise the hooks would be emptied while it was still alive.
    ~TabPedidosTest() override {
        ventana.reset();
        frmMain::enganches() = {};
    }
    // The hooks are filled in before the window is built and loaded, so that loading finds them.
    // It can be called again within a test: the new window then replaces the old one.
    void cargar() {
        frmMain::enganches() = {};
        Enganches_frmMain& e = frmMain::enganches();
        e.Inicializar_ListGrid_listas = &Tab_Listas::ListasBusqueda::Inicializar_ListGrid_listas;
        e.cargar_grilla = [](frmMain& v, const QString& sql, const QString& grilla) { Tab_Listas::cargar_grilla(v, sql, grilla); };
        Tab_Pedidos::enganchar(e);
        ventana = std::make_unique<frmMain>();
        ventana->cargar();
        // Drops the messages recorded while loading, so that tests count only the ones they cause.
        dialogos.llamadas.clear();
    }
    // Dereferences the page without checking it, so cargar() must have run first.
    Tab_Pedidos::PaginaPedidos& p() const { return *Tab_Pedidos::pagina(*ventana); }
    ListGrid& g() const { return *p().DataGridViewPedidos; }
    // The values are bound in column order (price, quantity, state), which is not the order of the
    // parameters. The fixed old date lets a test tell whether a state change has rewritten it.
    void linea(const QString& proveedor, const QString& codigo, const QString& estado, int cantidad, double precio = 2) {
        ASSERT_TRUE(DB_Functions::ejecutar_sql(
            QStringLiteral("INSERT INTO Brisolvek_pedidos (Proveedor, Grupo, Codigo, Descripcion, Marca, Precio, Descuento, Cantidad, Fecha, "
                           "Estado, unidaddemedida) VALUES (?, 'G', ?, 'Art', 'M', ?, 0, ?, '01/01/2024', ?, 'u')"),
            kConexionClientes, {proveedor, codigo, precio, cantidad, estado}));
    }
    void filtrar(const QString& proveedor, const QString& estado) {
        QComboBox* c = p().ComboBox_Pedidos_Proveedores;
        // A combo box that is not editable ignores setCurrentText for a text it does not hold, so
        // a missing supplier is added first. Without this the search would silently run with the
        // previous supplier.
        if (c->findText(proveedor) < 0) c->addItem(proveedor);
        c->setCurrentText(proveedor);
        p().ComboBox_Pedidos_Estados->setCurrentText(estado);
        p().filtrar_pedidos->click();
    }
    // In order: the step from "Pedido Pendiente" to "Pedido", the step from "Pedido" to
    // "Entregado", and the purchase invoice.
    QList<bool> botones() const { return {p().Command1->isEnabled(), p().Command_confirmar_pedido->isEnabled(), p().Command_Pedido_factura->isEnabled()}; }

    BasesDemo bases;
    DialogosGuion dialogos;
    std::unique_ptr<frmMain> ventana;
};

// The quantities matter as much as the states: a search checks the rows with a quantity above 0,
// and the checks decide how many suppliers count for the buttons.
TEST_F(TabPedidosTest, InicioYFiltros) {
    linea(QStringLiteral("A"), QStringLiteral("a1"), QStringLiteral("Pedido Pendiente"), 1);
    linea(QStringLiteral("A"), QStringLiteral("a2"), QStringLiteral("Pedido"), 0);
    linea(QStringLiteral("D'Angelo"), QStringLiteral("d1"), QStringLiteral("Pedido Pendiente"), 0);
    linea(QStringLiteral("B"), QStringLiteral("b1"), QStringLiteral("Entregado"), 2);
    cargar();
    ASSERT_NE(Tab_Pedidos::pagina(*ventana), nullptr);
    EXPECT_EQ(p().ComboBox_Pedidos_Proveedores->currentText(), QStringLiteral("Todos"));
    EXPECT_EQ(p().ComboBox_Pedidos_Estados->currentText(), QStringLiteral("Pedido Pendiente"));
    // Loading the window does not search, so the grid stays empty, although there are pending
    // lines, until the filter button is pressed.
    EXPECT_EQ(g().Rows(), 0);
    EXPECT_EQ(botones(), (QList<bool>{false, false, false}));

    struct Caso {
        const char* proveedor;
        const char* estado;
        int filas;
        QList<bool> botones;
    };
    const Caso casos[] = {
        // Row 0 is checked (quantity 1) and D'Angelo's line is not: one supplier.
        {"Todos", "Pedido Pendiente", 2, {true, false, true}},
        {"A", "Pedido", 1, {false, true, true}},  // nothing checked: row 0's supplier alone
        {"D'Angelo", "Pedido Pendiente", 1, {true, false, true}},
        {"B", "Entregado", 1, {false, false, true}},
        {"B", "Pedido", 0, {false, false, true}},  // no rows: count 0
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.proveedor) + " / " + c.estado);
        filtrar(QString::fromUtf8(c.proveedor), QString::fromUtf8(c.estado));
        EXPECT_EQ(g().Rows(), c.filas);
        // A step button is on when its own state is shown and the count is exactly one supplier.
        // The invoice button is on after each of these searches, even the one that finds no rows.
        EXPECT_EQ(botones(), c.botones);
        for (int r = 0; r < g().Rows(); ++r) EXPECT_EQ(g().CellText(r, 10), QString::fromUtf8(c.estado));
    }
}

// The line order A, B, A is deliberate: the supplier of row 0 comes back after another one, which
// tells counting changes apart from counting names.
TEST_F(TabPedidosTest, CantidadDeProveedores) {
    linea(QStringLiteral("A"), QStringLiteral("a1"), QStringLiteral("Pedido Pendiente"), 0);
    linea(QStringLiteral("B"), QStringLiteral("b1"), QStringLiteral("Pedido Pendiente"), 3);
    linea(QStringLiteral("A"), QStringLiteral("a2"), QStringLiteral("Pedido Pendiente"), 0);
    cargar();
    EXPECT_EQ(Tab_Pedidos::cantidad_proveedores_pedidos(g()), 0);
    filtrar(QStringLiteral("Todos"), QStringLiteral("Pedido Pendiente"));
    ASSERT_EQ(g().Rows(), 3);
    ASSERT_EQ(g().CellText(0, 0), QStringLiteral("A"));
    struct Caso {
        QList<bool> marcas;
        int cantidad;
    };
    // The results fit a count that starts at 1 for row 0's supplier, checked or not, and adds 1 at
    // each checked row whose supplier differs from the last one. With everything checked, A, B, A
    // gives 1 + 1 + 1 = 3, though there are two names.
    const Caso casos[] = {
        {{false, true, false}, 2},  // A (unchecked), B (checked)
        {{true, false, true}, 1},
        {{false, false, false}, 1},
        {{true, true, true}, 3},
    };
    for (const Caso& c : casos) {
        for (int r = 0; r < 3; ++r) g().SetRowChecked(r, c.marcas[r]);
        EXPECT_EQ(Tab_Pedidos::cantidad_proveedores_pedidos(g()), c.cantidad);
        // The overload without arguments finds the grid by itself and must agree with the one that
        // is given it.
        EXPECT_EQ(Tab_Pedidos::cantidad_proveedores_pedidos(), c.cantidad);
    }
    // Two suppliers checked: the state step buttons are off after a search.
    EXPECT_EQ(botones(), (QList<bool>{false, false, true}));
}

TEST_F(TabPedidosTest, AgregarDesdeElPanel) {
    cargar();
    // Takes whichever article comes first in the lists database, so the test does not depend on a
    // particular code being there.
    const QString id = DB_Functions::obtener_valor(QStringLiteral("SELECT ID FROM xls_listas ORDER BY ID LIMIT 1"), DB_Functions::kSelectorListas);
    ASSERT_FALSE(id.isEmpty());
    const QString codigo =
        DB_Functions::obtener_valor(QStringLiteral("SELECT Codigo FROM xls_listas WHERE ID = ") + id, DB_Functions::kSelectorListas);
    Tab_Listas::PanelArticulo* panel = Tab_Listas::ListasBusqueda::de(*ventana)->panel();
    for (QLineEdit* caja : {panel->TextBox_PLista, panel->TextBox_PLista_grilla_unidad, panel->TextBox_PLista_grilla})
        caja->setText(QStringLiteral("100"));
    // A chained discount: 100 less 10% is 90, and 90 less 5% is 85.5. That equals a single
    // discount of 14.5%, the figure the order line must store.
    panel->TextBox_Descuento->setText(QStringLiteral("10+5"));
    // Without a price worked out by the panel nothing is added.
    ASSERT_TRUE(frmMain::enganches().agregar_pedido);
    frmMain::enganches().agregar_pedido(*ventana, id);
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_pedidos")), QStringLiteral("0"));
    // Priced, the line takes the panel's cost of the whole list item and its discount.
    for (const auto& [clave, valor] : {std::pair{"decimales", "2"}, {"redondeo", "1"}, {"recargo_tarjeta", "0"}})
        INI_Functions::grabar_parametro_ini(QString::fromUtf8(clave), QString::fromUtf8(valor));
    // Needs the settings written just above. It is what makes the panel's price valid, the
    // condition the first attempt to add the article did not meet.
    Tab_Listas::calcular_precio_venta(*panel);
    ASSERT_TRUE(panel->precio().valido);
    frmMain::enganches().agregar_pedido(*ventana, id);
    // Adding the same article twice gives two lines; they are not merged into one with a larger
    // quantity.
    frmMain::enganches().agregar_pedido(*ventana, id);
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_pedidos")), QStringLiteral("2"));
    // The quantity starts at 0, to be filled in by the clerk in the grid, and the date is today's
    // in the short regional format.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT Codigo || '|' || Precio || '|' || Descuento || '|' || Cantidad || '|' || Estado || '|' || Fecha "
                                   "FROM Brisolvek_pedidos LIMIT 1")),
              codigo + QStringLiteral("|85.5|14.5|0|Pedido Pendiente|") + Regional::fecha_corta(QDate::currentDate()));
    // An identifier with no article (or not a number) adds nothing.
    frmMain::enganches().agregar_pedido(*ventana, QStringLiteral("999999999"));
    // Joined into a query as it stands, this text would match every article, so the identifier has
    // to be checked as a number first.
    frmMain::enganches().agregar_pedido(*ventana, QStringLiteral("1 OR 1=1"));
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_pedidos")), QStringLiteral("2"));
    // Shown unchecked at the next search.
    filtrar(QStringLiteral("Todos"), QStringLiteral("Pedido Pendiente"));
    ASSERT_EQ(g().Rows(), 2);
    // A quantity of 0 leaves the row unchecked, so a line just added does not take part in a state
    // change until it has a quantity.
    EXPECT_FALSE(g().RowChecked(0));
}

// Follows the lines of one supplier through both state changes, and tries the two refusals between
// and after them.
TEST_F(TabPedidosTest, CambioDeEstado) {
    linea(QStringLiteral("A"), QStringLiteral("a1"), QStringLiteral("Pedido Pendiente"), 1);
    linea(QStringLiteral("A"), QStringLiteral("a2"), QStringLiteral("Pedido Pendiente"), 2);
    linea(QStringLiteral("A"), QStringLiteral("a3"), QStringLiteral("Pedido Pendiente"), 0);
    linea(QStringLiteral("A"), QStringLiteral("e1"), QStringLiteral("Entregado"), 1);
    cargar();
    filtrar(QStringLiteral("A"), QStringLiteral("Pedido Pendiente"));
    ASSERT_EQ(g().Rows(), 3);
    dialogos.llamadas.clear();
    // The search checked a1 and a2 because of their quantities; a3 has 0 and has to stay behind.
    p().Command1->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Se movieron 2 articulos al estado \"Pedido\".")});
    const QString hoy = Regional::fecha_corta(QDate::currentDate());
    // The inner ORDER BY fixes the order in which GROUP_CONCAT receives the rows, and the LIKE
    // leaves e1 out. Moved lines take today's date, while a3 keeps 01/01/2024.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT GROUP_CONCAT(Codigo || ':' || Estado || ':' || Fecha, ',') FROM (SELECT * FROM Brisolvek_pedidos "
                                   "WHERE Codigo LIKE 'a%' ORDER BY Codigo)")),
              QStringLiteral("a1:Pedido:%1,a2:Pedido:%1,a3:Pedido Pendiente:01/01/2024").arg(hoy));

    // Nothing checked: the no-selection message, nothing stored.
    for (int r = 0; r < g().Rows(); ++r) g().SetRowChecked(r, false);
    dialogos.llamadas.clear();
    // Called directly because the filter still stands at "Pedido Pendiente", where the button for
    // this step is off, and click() does nothing on a disabled button.
    Tab_Pedidos::confirmar_pedido(*ventana);
    EXPECT_EQ(dialogos.mensajes(),
              QStringList{QStringLiteral("No hay ningún valor seleccionado. Seleccione almenos un elemento antes de confirmar el pedido.")});

    // One line on to "Entregado".
    filtrar(QStringLiteral("A"), QStringLiteral("Pedido"));
    ASSERT_EQ(g().Rows(), 2);
    // Sets both marks explicitly, since both lines have a quantity and the search has just checked
    // them.
    g().SetRowChecked(0, true);
    g().SetRowChecked(1, false);
    dialogos.llamadas.clear();
    p().Command_confirmar_pedido->click();
    // One line uses the singular wording, unlike the plural message of the first step.
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Se movio 1 articulo al estado \"Entregado\".")});
    // The line just moved plus e1, which was stored as "Entregado" from the start.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_pedidos WHERE Estado = 'Entregado'")), QStringLiteral("2"));

    // "Entregado" in row 0 is refused whatever is checked.
    filtrar(QStringLiteral("A"), QStringLiteral("Entregado"));
    for (int r = 0; r < g().Rows(); ++r) g().SetRowChecked(r, true);
    dialogos.llamadas.clear();
    // Direct again, as both step buttons are off for "Entregado". The function has to refuse by
    // itself and not rely on the button being off.
    Tab_Pedidos::confirmar_pedido(*ventana);
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Los artículos en estado \"Entregado\" no pueden confirmarse nuevamente. Seleccione "
                                                              "otro estado e intente nuevamente.")});
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_pedidos WHERE Estado = 'Entregado'")), QStringLiteral("2"));
}

TEST_F(TabPedidosTest, PasoDeEstadoTodoONada) {
    linea(QStringLiteral("A"), QStringLiteral("a1"), QStringLiteral("Pedido Pendiente"), 1);
    linea(QStringLiteral("A"), QStringLiteral("a2"), QStringLiteral("Pedido Pendiente"), 1);
    cargar();
    filtrar(QStringLiteral("A"), QStringLiteral("Pedido Pendiente"));
    ASSERT_EQ(g().Rows(), 2);
    // The second line's update fails: neither line moves.
    ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("CREATE TRIGGER falla BEFORE UPDATE ON Brisolvek_pedidos WHEN OLD.Codigo = 'a2' "
                                                          "BEGIN SELECT RAISE(ABORT, 'no'); END"),
                                           kConexionClientes));
    // The trigger rejects a2 alone, and its ABORT undoes only that one update. For a1 to stay
    // pending as well, both updates must belong to one transaction that is rolled back.
    p().Command1->click();
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_pedidos WHERE Estado = 'Pedido Pendiente'")), QStringLiteral("2"));
}

TEST_F(TabPedidosTest, Eliminar) {
    linea(QStringLiteral("A"), QStringLiteral("a1"), QStringLiteral("Pedido Pendiente"), 1);
    linea(QStringLiteral("A"), QStringLiteral("a2"), QStringLiteral("Pedido Pendiente"), 1);
    linea(QStringLiteral("A"), QStringLiteral("a3"), QStringLiteral("Pedido Pendiente"), 0);
    cargar();
    const QString sin_seleccion = QStringLiteral("No hay ningún valor seleccionado. Seleccione almenos un elemento antes de intentar eliminar.");
    // Before any search there is nothing to delete, and the answer is the same message as for a
    // grid with nothing checked.
    p().Cmd_Pedidos_removeall->click();  // empty grid
    EXPECT_EQ(dialogos.mensajes(), QStringList{sin_seleccion});

    filtrar(QStringLiteral("Todos"), QStringLiteral("Pedido Pendiente"));
    dialogos.llamadas.clear();
    // Scripts the answer to the next question; without one the test could not choose between the
    // two outcomes.
    dialogos.respuestas = {Respuesta::No};
    p().Cmd_Pedidos_removeall->click();
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    // The question counts the checked rows, 2 of the 3, because a3 has quantity 0.
    EXPECT_EQ(dialogos.llamadas[0].texto, QStringLiteral("Está a punto de borrar 2 artículos de sus pedidos. ¿Está seguro que desea continuar?"));
    EXPECT_EQ(dialogos.llamadas[0].titulo, QStringLiteral("Eliminar datos de Pedidos"));
    // The default button is "No", so pressing Enter by habit deletes nothing.
    EXPECT_EQ(dialogos.llamadas[0].porDefecto, Dialogos::Respuesta::No);
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_pedidos")), QStringLiteral("3"));

    dialogos.llamadas.clear();
    dialogos.respuestas = {Respuesta::Si};
    p().Cmd_Pedidos_removeall->click();
    // Message 0 is the question and message 1 the result. value() returns an empty string when
    // there is no second message, so a missing one fails the comparison instead of crashing.
    EXPECT_EQ(dialogos.mensajes().value(1), QStringLiteral("Se eliminaron 2 artículos de sus pedidos."));
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT GROUP_CONCAT(Codigo) FROM Brisolvek_pedidos")), QStringLiteral("a3"));
    // The grid is refreshed after the deletion and shows just the line that remains.
    EXPECT_EQ(g().Rows(), 1);

    g().SetRowChecked(0, false);
    dialogos.llamadas.clear();
    p().Cmd_Pedidos_removeall->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{sin_seleccion});
}

TEST_F(TabPedidosTest, EdicionDePrecioYCantidad) {
    linea(QStringLiteral("A"), QStringLiteral("a1"), QStringLiteral("Pedido Pendiente"), 1, 4);
    cargar();
    filtrar(QStringLiteral("A"), QStringLiteral("Pedido Pendiente"));
    ASSERT_EQ(g().Rows(), 1);
    // Calls the grid's handler as if an edit had just ended. The text goes in by reference, and
    // the handler replaces it with the old value when it refuses, so the returned text is what the
    // cell would keep.
    auto editar = [&](int columna, const QString& texto) {
        QString nuevo = texto;
        bool cancelar = false;
        g().eventos.AfterEdit(0, columna, nuevo, cancelar);
        return nuevo;
    };
    EXPECT_EQ(editar(6, QStringLiteral("2,5")), QStringLiteral("2,5"));
    EXPECT_EQ(editar(7, QStringLiteral("3")), QStringLiteral("3"));
    // Column 6 is the price, 7 the quantity and 8 the total, worked out again after each edit: 2,5
    // × 3 = 7,5.
    EXPECT_EQ(g().CellText(0, 8), QStringLiteral("7,5"));
    EXPECT_TRUE(g().RowChecked(0));
    // The cell uses a decimal comma, but the database must hold a plain number with a point.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT Precio || '|' || Cantidad FROM Brisolvek_pedidos")), QStringLiteral("2.5|3"));

    // Not a number (typed or pasted): refused as a number box refuses it, saying why; the cell
    // and the row stay as they were.
    const struct {
        int columna;
        const char* texto;
        const char* motivo;
    } rechazos[] = {
        {6, "1,,2", "tiene más de una coma decimal"},
        {7, "2a", "tiene \"a\", que no es parte de un número"},
        {7, "1,5", "tiene decimales, y aquí van solo números enteros"},
        {7, "12.5", "tiene decimales, y aquí van solo números enteros"},
    };
    for (const auto& r : rechazos) {
        dialogos.llamadas.clear();
        const QString texto = QString::fromUtf8(r.texto);
        // What comes back is the value from the accepted edits above, 2,5 for the price or 3 for
        // the quantity, not the one the line was created with.
        EXPECT_EQ(editar(r.columna, texto), r.columna == 6 ? QStringLiteral("2,5") : QStringLiteral("3"));
        // A refusal is a notice, recorded in avisos, and not a message box, which would be
        // recorded among the messages.
        EXPECT_EQ(dialogos.mensajes(), QStringList());
        EXPECT_EQ(dialogos.avisos, QStringList{QStringLiteral("El número \"") + texto + QStringLiteral("\" ") + QString::fromUtf8(r.motivo) +
                                               QStringLiteral(". No se tomó lo escrito: la celda queda como estaba. Para escribir otro "
                                                              "número, borre con Retroceso.")});
        dialogos.avisos.clear();
    }
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT Precio || '|' || Cantidad FROM Brisolvek_pedidos")), QStringLiteral("2.5|3"));

    // Quantity 0: total 0, unchecked.
    editar(7, QStringLiteral("0"));
    // The check follows the quantity on edits as it does on a search, so a line set to 0 drops out
    // of the next state change.
    EXPECT_EQ(g().CellText(0, 8), QStringLiteral("0"));
    EXPECT_FALSE(g().RowChecked(0));

    // A failed update puts the cell back.
    ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("CREATE TRIGGER falla BEFORE UPDATE ON Brisolvek_pedidos BEGIN SELECT RAISE(ABORT, 'no'); END"),
                                           kConexionClientes));
    // The rejected 9 must not stay on screen while the database still holds 0; the total beside it
    // must not change either.
    EXPECT_EQ(editar(7, QStringLiteral("9")), QStringLiteral("0"));
    EXPECT_EQ(g().CellText(0, 7), QStringLiteral("0"));
    EXPECT_EQ(g().CellText(0, 8), QStringLiteral("0"));
}

// Price and quantity typed into the grid with real keys, then Enter, as a clerk types them:
// the cell takes the number meant or refuses at the key (Enter included) saying what it takes,
// and no message box stops the clerk.
TEST_F(TabPedidosTest, CeldasTecleadasComoUnaCajaDeNumeros) {
    const int precio = 6, cantidad = 7;
    // Each case starts from quantity 1 and price 4, so a refused entry shows one of those in
    // queda. A point is read by what follows it: "1.234" is 1234 in the quantity, while "12.5" is
    // 12,5 in the price and is refused in the quantity. "1.234,5" uses both signs and gives
    // 1234,5.
    const struct {
        int columna;
        const char* teclas;
        const char* queda;
        const char* aviso;  // part of the first notice; nullptr: none
    } casos[] = {
        {cantidad, "12.5", "1", "\"12.5\" tiene decimales, y aquí van solo números enteros"},
        {cantidad, "12,", "1", "Aquí van solo números enteros, sin decimales (los miles se separan con \".\": 1.234)."},
        {cantidad, "12,5", "1", "sin decimales"},  // the 5 after the refusal is not taken either
        {cantidad, "1.234", "1234", nullptr},
        {cantidad, "1.2345", "1", "tiene decimales"},
        {cantidad, "25", "25", nullptr},
        {precio, "12.5", "12,5", nullptr},
        {precio, "1.234,5", "1234,5", nullptr},
        {precio, "2,5,5", "4", "más de una coma decimal"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.columna) + " " + c.teclas);
        // Each case gets a fresh line and a new window, so that neither an edit left open nor a
        // changed value reaches the next one.
        ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_pedidos"), kConexionClientes));
        linea(QStringLiteral("A"), QStringLiteral("a1"), QStringLiteral("Pedido Pendiente"), 1, 4);
        cargar();
        ventana->SSTab1()->setCurrentIndex(frmMain::kPedidos);
        ventana->show();
        QApplication::setActiveWindow(ventana.get());
        // Keyboard focus needs an active window. Without waiting for it, focusWidget() could be
        // null and the keys would go nowhere.
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
        filtrar(QStringLiteral("A"), QStringLiteral("Pedido Pendiente"));
        ASSERT_EQ(g().Rows(), 1);
        g().RowColSet(0, c.columna);
        g().setFocus();
        dialogos.llamadas.clear();
        dialogos.avisos.clear();
        // The focus widget is asked for again at each key, because the first key may open an
        // editor that takes the focus from the grid.
        for (const char* k = c.teclas; *k; ++k) QTest::keyClick(QApplication::focusWidget(), *k);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // An edit still open after Enter is closed here, so that the cell is read in its final
        // state.
        if (g().EditPending()) g().UpdateCell(false);
        EXPECT_EQ(g().CellText(0, c.columna), QString::fromUtf8(c.queda));
        if (c.aviso) {
            ASSERT_FALSE(dialogos.avisos.isEmpty());
            // Looks at the first notice only, since later keys and Enter may be refused too and
            // add more.
            EXPECT_TRUE(dialogos.avisos[0].contains(QString::fromUtf8(c.aviso))) << dialogos.avisos[0].toStdString();
        } else {
            EXPECT_EQ(dialogos.avisos, QStringList());
        }
        EXPECT_EQ(dialogos.mensajes(), QStringList());
    }
}

// The mail goes to a single supplier, so the test goes through nothing selected, two suppliers
// checked, and finally one.
TEST_F(TabPedidosTest, MailAlProveedor) {
    linea(QStringLiteral("A"), QStringLiteral("a1"), QStringLiteral("Pedido Pendiente"), 1);
    linea(QStringLiteral("B"), QStringLiteral("b1"), QStringLiteral("Pedido Pendiente"), 1);
    cargar();
    p().Cmd_Pedidos_email->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral(
                                       "No hay ningún valor seleccionado. Seleccione almenos un elemento antes de generar un correo electrónico.")});

    filtrar(QStringLiteral("Todos"), QStringLiteral("Pedido Pendiente"));
    dialogos.llamadas.clear();
    // Both lines have a quantity and so are checked, but they belong to A and B: an error appears
    // and no document is opened.
    p().Cmd_Pedidos_email->click();
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].titulo, QStringLiteral("Error al enviar mail con pedido."));

    filtrar(QStringLiteral("A"), QStringLiteral("Pedido Pendiente"));
    dialogos.llamadas.clear();
    p().Cmd_Pedidos_email->click();
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    // Opening the mail link goes through the dialog layer, so the script records the address and
    // no mail program starts.
    EXPECT_EQ(dialogos.llamadas[0].tipo, QStringLiteral("abrir_documento"));
    // The body is percent-encoded (%20 a space, %2C a comma, %09 a tab), so a supplier name or
    // description cannot break the link apart. The greeting carries the supplier's name.
    EXPECT_TRUE(dialogos.llamadas[0].texto.startsWith(QStringLiteral("mailto:?subject=Pedido de artículos.&body=Estimados%20A%2C")));
    EXPECT_TRUE(dialogos.llamadas[0].texto.contains(QStringLiteral("%09a1%09%09%20Art%09")));
}

TEST_F(TabPedidosTest, AsociarFactura) {
    linea(QStringLiteral("Proveedor X"), QStringLiteral("a1"), QStringLiteral("Pedido Pendiente"), 0);
    cargar();
    // Called directly because the invoice button is off until the first search.
    Tab_Pedidos::asociar_factura_pedido(*ventana);
    EXPECT_EQ(dialogos.mensajes(),
              QStringList{QStringLiteral("La grilla esta vacía. Seleccione almenos un elemento antes de querer asociarle una factura.")});

    filtrar(QStringLiteral("Todos"), QStringLiteral("Pedido Pendiente"));
    QString tipo, proveedor, destino;
    // The click below blocks inside the modal invoice form, so the reading has to be queued
    // beforehand; it runs in the form's own event loop. Capturing by reference works because the
    // click returns after this has run.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<FrmPagos*>(QApplication::activeModalWidget())) {
            tipo = d->TIPO_FORM;
            proveedor = d->DEFAULT_PROVEEDOR;
            destino = d->DEFAULT_DESTINO;
            // Closes the form so that the click can return; without it the test would hang. If no
            // form opens, the three texts stay empty and the comparisons fail.
            d->reject();
        }
    });
    p().Command_Pedido_factura->click();
    EXPECT_EQ(tipo, QStringLiteral("AGREGAR_FACTURA"));
    // The only line has quantity 0 and is therefore unchecked, yet its supplier is still handed to
    // the form.
    EXPECT_EQ(proveedor, QStringLiteral("Proveedor X"));
    EXPECT_EQ(destino, QStringLiteral("Compra de mercadería"));
    // Cancelling the form leaves the order line where it was.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_pedidos")), QStringLiteral("1"));
}

}  // namespace

TEST_F(TabPedidosTest, ElIdNoSeVeYElTotalSeLeeEntero) {
    linea(QStringLiteral("A"), QStringLiteral("a1"), QStringLiteral("Pedido Pendiente"), 3, 3421.2);
    linea(QStringLiteral("A"), QStringLiteral("a2"), QStringLiteral("Pedido Pendiente"), 2, 1676.14);
    cargar();
    // The window is shown and its events are processed before the search, so that columns are
    // measured on a laid-out grid.
    ventana->show();
    ventana->SSTab1()->setCurrentIndex(frmMain::kPedidos);
    QApplication::processEvents();
    filtrar(QStringLiteral("Todos"), QStringLiteral("Pedido Pendiente"));
    QApplication::processEvents();
    ASSERT_EQ(g().Rows(), 2);
    // 3 × 3421.2 = 10263.6 and 2 × 1676.14 = 3352.28, together 13615.88. The tolerance allows for
    // the rounding of doubles in the sum.
    EXPECT_NEAR(g().TotalsCol(8), 13615.88, 1e-9);
    // The ID is hidden by its width: less than a pixel.
    EXPECT_LT(g().ColWidth(11), ListGridCodigos::kTwipsPorPixel);
    // The total's column is as wide as its sum with the caption needs.
    const double ancho = g().ColWidth(8);
    // The width set by the page is read first, then the grid fits the column itself. The page's
    // width has to be at least as large, or the sum would be cut off.
    g().ColWidthAutoSize(8);
    EXPECT_GE(ancho, g().ColWidth(8));
}

// An order's total is money as the clerk reads it, two decimals, also for a quantity of 0
// and in the totals line.
TEST_F(TabPedidosTest, ElTotalSeMuestraConDosDecimales) {
    linea(QStringLiteral("A"), QStringLiteral("a1"), QStringLiteral("Pedido Pendiente"), 0, 3421.2);
    linea(QStringLiteral("A"), QStringLiteral("a2"), QStringLiteral("Pedido Pendiente"), 2, 1676.1);
    cargar();
    filtrar(QStringLiteral("Todos"), QStringLiteral("Pedido Pendiente"));
    ASSERT_EQ(g().Rows(), 2);
    // CellText gives the stored text without the display format, so the column's format is applied
    // here to obtain what the clerk reads.
    const auto mostrado = [this](const QString& texto) { return ListGridFormato::formatear(texto, g().ColFormat(8)); };
    QStringList totales;
    for (int r = 0; r < g().Rows(); ++r) totales << mostrado(g().CellText(r, 8));
    // Sorted so that the check does not depend on the order of the rows. The totals are 0 ×
    // 3421.2, shown as 0,00, and 2 × 1676.1, shown as 3352,20.
    totales.sort();
    EXPECT_EQ(totales, (QStringList{QStringLiteral("0,00"), QStringLiteral("3352,20")}));
    EXPECT_EQ(mostrado(Numeros::texto_numero(g().TotalsCol(8))), QStringLiteral("3352,20"));
}

// An order line's total is price × quantity: a cell that makes it a figure no price carries is
// refused (9,99999999998E+23 was shown); texts that are no number are left to the cell's check.
TEST(LineaPedido, UnTotalQuePasaElLimiteDeUnPrecio) {
    // The limit is twelve digits before the comma. 600000000000 × 2 has thirteen and is refused,
    // while 499999999999,99 × 2 = 999999999999,98 just fits. The product must be exact, because
    // the message quotes all of its digits.
    const struct {
        const char* precio;
        const char* cantidad;
        const char* motivo;  // "" when the line stands
    } casos[] = {
        {"999999999999", "999999999999", "el total de la línea (999999999998000000000001) tiene más de 12 cifras antes de la coma"},
        {"600000000000", "2", "el total de la línea (1200000000000) tiene más de 12 cifras"},
        {"499999999999,99", "2", ""},
        {"1234,5", "", ""},
        {"", "7", ""},
        {"abc", "7", ""},
    };
    for (const auto& c : casos) {
        // An empty result means the line stands. An empty or non-numeric text gives that too, so
        // an empty result does not prove that both cells hold numbers.
        const QString motivo = Tab_Pedidos::desborde_linea_pedido(QString::fromUtf8(c.precio), QString::fromUtf8(c.cantidad));
        if (*c.motivo) EXPECT_TRUE(motivo.startsWith(QString::fromUtf8(c.motivo))) << motivo.toStdString();
        else EXPECT_TRUE(motivo.isEmpty()) << c.precio << " x " << c.cantidad << ": " << motivo.toStdString();
    }
}
