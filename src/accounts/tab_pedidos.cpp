/*
 * Keeps a grid in step with the order lines stored in Brisolvek_pedidos.
 * Inicializar_ListGrid_pedidos must run first: it builds the page, wires its buttons and lays out
 * the columns, and the operations that need the page find it through pagina() and stop when it is
 * missing. The working state is in the grid's cells and check marks, and the zero-width ID cell
 * ties a row to its record. Deletions and state moves go to the database and then buscar_pedidos
 * reloads the grid; a cell edit is stored in place and undone on screen if the store fails.
 */
#include "accounts/tab_pedidos.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "accounts/controles.h"
#include "accounts/cuerpo_mail.h"
#include "accounts/frmpagos.h"
#include "core/ansi.h"
#include "core/db_functions.h"
#include "core/decimal_exacto.h"
#include "core/decimales.h"
#include "core/errores.h"
#include "core/filtros_teclado.h"
#include "core/numeros.h"
#include "core/regional.h"
#include "grid/celda_numerica.h"
#include "grid/clsgridprint.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "pricelists/articulo_panel.h"
#include "pricelists/impresion_grilla.h"
#include "pricelists/tab_listas_busqueda.h"
#include "shell/enganches_main.h"
#include "shell/frmmain.h"
#include "shell/pagina_solapa.h"

namespace Tab_Pedidos {
namespace {

using Controles::con_nombre;
using Controles::log;
using Botones = Dialogos::Botones;
using Icono = Dialogos::Icono;

// Database selector for the statements that write orders. The articles are read through
// DB_Functions::kSelectorListas instead, so the two must not be swapped.
const QString kCliente = QStringLiteral("Internal");
// Name under which the shared loader is told which grid to fill; the constructor gives the grid
// this same object name.
const QString kGrilla = QStringLiteral("DataGridViewPedidos");
// Positions follow the order of the AddColumn calls in Inicializar_ListGrid_pedidos, so a column
// inserted there shifts these. modificar_pedido also reads columns 1, 4 and 5 (Rubro, U.M., Marca)
// by bare number.
constexpr int kColProveedor = 0, kColCodigo = 2, kColDescripcion = 3, kColPrecio = 6, kColCantidad = 7, kColTotal = 8,
              kColEstado = 10, kColId = 11;

Dialogos::Respuesta aviso(const QString& texto, const QString& titulo, Icono icono = Icono::Exclamacion, Botones botones = Botones::Aceptar) {
    return Dialogos::instancia().mensaje(texto, botones, icono, titulo);
}

// Orders keep their date as this regional short text: agregar_pedido and confirmar_pedido both
// bind the string, not a date value.
QString hoy() { return Regional::fecha_corta(QDate::currentDate()); }

// The quantity ordered is a whole number, the price a regional number.
General_Functions::ReglasNumero reglas_celda(int columna) { return {columna == kColCantidad, -1, false}; }

// The lists tab's search again, so its order marks follow the orders.
void refrescar_listas(frmMain& ventana) {
    Tab_Listas::ListasBusqueda* listas = Tab_Listas::ListasBusqueda::de(ventana);
    // With no articles listed there are no marks to bring up to date, so no search is started on
    // the user's behalf.
    if (!listas || !listas->DataGridViewListas() || listas->DataGridViewListas()->Rows() == 0) return;
    // The search is entered as a key press and takes the key from a variable; 13 is the ASCII
    // carriage return.
    int tecla = 13;
    listas->buscar_articulos(tecla);
}

// The square has room for a letter or a short abbreviation, so the tooltip has to carry the
// button's meaning.
QPushButton* boton_accion(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda) {
    auto* b = con_nombre<QPushButton>(padre, nombre);
    b->setText(texto);
    b->setToolTip(ayuda);
    b->setFixedSize(33, 33);
    return b;
}

// Accepts just the ASCII digits 0 to 9, which shuts out signs, separators and spaces: "12" passes,
// while "-3", "1,5" and the empty text do not.
bool solo_digitos(const QString& texto) {
    if (texto.isEmpty()) return false;
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Must run once per page, since a second run would make each click act twice. The page is the
// context object of the connections, so they end when it is destroyed.
void conectar(frmMain& ventana, PaginaPedidos& p) {
    frmMain* v = &ventana;
    QObject::connect(p.filtrar_pedidos, &QPushButton::clicked, &p, [v] { buscar_pedidos(*v); });
    QObject::connect(p.Cmd_Pedidos_Imprimir, &QPushButton::clicked, &p, [v] { imprimir_pedidos(*v); });
    QObject::connect(p.Cmd_Pedidos_Exportar, &QPushButton::clicked, &p, [v] {
        // The export hook is looked up at the click, not when connecting, so one registered later
        // still works and an empty one does nothing.
        if (const auto& exportar = frmMain::enganches().exportar_a_excel) exportar(*v, QStringLiteral("pedidos"), nullptr, QString(), QString());
    });
    QObject::connect(p.Cmd_Pedidos_email, &QPushButton::clicked, &p, [v] { mandar_mail_pedido(*v); });
    // This button and the next share one handler. What differs is when buscar_pedidos enables
    // them; confirmar_pedido works out the target state from the grid.
    QObject::connect(p.Command1, &QPushButton::clicked, &p, [v] { confirmar_pedido(*v); });
    QObject::connect(p.Command_confirmar_pedido, &QPushButton::clicked, &p, [v] { confirmar_pedido(*v); });
    QObject::connect(p.Command_Pedido_factura, &QPushButton::clicked, &p, [v] { asociar_factura_pedido(*v); });
    ListGrid* g = p.DataGridViewPedidos;
    // The page has no width until it is first shown: the columns are fitted then.
    QObject::connect(ventana.SSTab1(), &QTabWidget::currentChanged, &p, [g](int solapa) {
        if (solapa == frmMain::kPedidos) g->ColForceFit();
    });
    QObject::connect(p.Command_select, &QPushButton::clicked, &p, [g] {
        for (int r = 0; r < g->Rows(); ++r) g->SetRowChecked(r, true);
    });
    QObject::connect(p.Command_desellect, &QPushButton::clicked, &p, [g] {
        for (int r = 0; r < g->Rows(); ++r) g->SetRowChecked(r, false);
    });
    QObject::connect(p.Cmd_Pedidos_removeall, &QPushButton::clicked, &p, [v] { eliminar_pedidos(*v); });

    // Price and quantity are typed in the grid as in a number box: a whole number for the
    // quantity, a regional number for the price; the edit is read as the number it means
    // ("1.500" is 1500) or refused, also what a paste brings.
    g->eventos.EditKeyPress = [g](int columna, int& KeyAscii) {
        if (columna == kColCantidad || columna == kColPrecio) General_Functions::filtrar_tecla_celda_numerica(*g, KeyAscii, reglas_celda(columna));
    };
    // An edit passes through four stages: read as a number, checked for its column, checked for
    // the size of the line total, then stored. A refusal at any stage hands the old text back
    // through nuevo.
    g->eventos.AfterEdit = [v, g](int fila, int columna, QString& nuevo, bool& Cancel) {
        Q_UNUSED(Cancel);
        // Taken before anything is written, because this is the text that each refusal below
        // restores.
        const QString anterior = g->CellText(fila, columna);
        // An empty text skips the number reading and goes on to validar_celda_pedido, which
        // refuses it for the quantity.
        if ((columna == kColCantidad || columna == kColPrecio) && !nuevo.isEmpty() &&
            !General_Functions::tomar_numero_celda(*g, nuevo, reglas_celda(columna))) {
            nuevo = anterior;
            return;
        }
        if (!validar_celda_pedido(nuevo, columna)) {
            aviso(QStringLiteral("Hay un error en los datos ingresados. El formato no es numérico."), QStringLiteral("Error en los Datos"));
            nuevo = anterior;
            return;
        }
        if (columna == kColCantidad || columna == kColPrecio) {
            // The cell still holds its old text here, so the edited side comes from nuevo and the
            // other from the grid. Changing the quantity from 2 to 5 at a price of 10 tests 5 x 10
            // = 50, not 20.
            const QString motivo = desborde_linea_pedido(columna == kColPrecio ? nuevo : g->CellText(fila, kColPrecio),
                                                         columna == kColCantidad ? nuevo : g->CellText(fila, kColCantidad));
            if (!motivo.isEmpty()) {
                aviso(QStringLiteral("No se tomó lo escrito en la celda: ") + motivo + QStringLiteral(". La celda queda como estaba."),
                      QStringLiteral("Error en los Datos"));
                nuevo = anterior;
                return;
            }
        }
        // The new text has to be in the grid before the next call, which takes price and quantity
        // from the cells and not from arguments.
        g->SetCellText(fila, columna, nuevo);
        if (!DataGridViewPedidos_cell_changed(*v, fila)) {
            // The row was not stored. The callee has already put the total back, and the edited
            // cell is restored here, so the screen again matches the record.
            g->SetCellText(fila, columna, anterior);
            nuevo = anterior;
        }
    };
}

}  // namespace

// Builds the controls without any behaviour; conectar adds that afterwards. The widgets are owned
// through Qt's parent links, so the public pointers are valid as long as the page and must not be
// deleted by hand.
PaginaPedidos::PaginaPedidos(QWidget* pagina) : QWidget(pagina) {
    setObjectName(QStringLiteral("PaginaPedidos"));
    auto* columna = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Proveedor"), this));
    ComboBox_Pedidos_Proveedores = con_nombre<QComboBox>(this, "ComboBox_Pedidos_Proveedores");
    ComboBox_Pedidos_Proveedores->setMinimumWidth(200);
    filtros->addWidget(ComboBox_Pedidos_Proveedores);
    filtros->addWidget(new QLabel(QStringLiteral("Estado del Pedido"), this));
    ComboBox_Pedidos_Estados = con_nombre<QComboBox>(this, "ComboBox_Pedidos_Estados");
    ComboBox_Pedidos_Estados->setMinimumWidth(150);
    filtros->addWidget(ComboBox_Pedidos_Estados);
    filtrar_pedidos = con_nombre<QPushButton>(this, "filtrar_pedidos");
    filtrar_pedidos->setText(QStringLiteral("Buscar"));
    filtros->addWidget(filtrar_pedidos);
    filtros->addStretch();

    auto* acciones = con_nombre<QGroupBox>(this, "form_Operaciones");
    acciones->setTitle(QStringLiteral(" Acciones "));
    auto* fila = new QHBoxLayout(acciones);
    Cmd_Pedidos_Imprimir = boton_accion(acciones, "Cmd_Pedidos_Imprimir", QStringLiteral("Imp"), QStringLiteral("Imprimir"));
    Cmd_Pedidos_Exportar = boton_accion(acciones, "Cmd_Pedidos_Exportar", QStringLiteral("Exp"), QStringLiteral("Exportar"));
    Cmd_Pedidos_email = boton_accion(acciones, "Cmd_Pedidos_email", QStringLiteral("@"), QStringLiteral("Enviar por mail"));
    Command1 = boton_accion(acciones, "Command1", QStringLiteral("P"), QStringLiteral("Marcar como Pedido"));
    Command_confirmar_pedido = boton_accion(acciones, "Command_confirmar_pedido", QStringLiteral("R"), QStringLiteral("Marcar como Recibido"));
    Command_Pedido_factura = boton_accion(acciones, "Command_Pedido_factura", QStringLiteral("$"), QStringLiteral("Asociar una factura al pedido"));
    Command_select = boton_accion(acciones, "Command_select", QStringLiteral("✓"), QStringLiteral("Seleccionar todos"));
    Command_desellect = boton_accion(acciones, "Command_desellect", QStringLiteral("○"), QStringLiteral("Deseleccionar todos"));
    Cmd_Pedidos_removeall = boton_accion(acciones, "Cmd_Pedidos_removeall", QStringLiteral("X"), QStringLiteral("Eliminar"));
    for (QPushButton* b : {Cmd_Pedidos_Imprimir, Cmd_Pedidos_Exportar, Cmd_Pedidos_email, Command1, Command_confirmar_pedido,
                           Command_Pedido_factura, Command_select, Command_desellect, Cmd_Pedidos_removeall})
        fila->addWidget(b);
    fila->addStretch();
    // These three depend on the state being shown, so they stay off until buscar_pedidos has run a
    // search and can judge.
    Command1->setEnabled(false);
    Command_confirmar_pedido->setEnabled(false);
    Command_Pedido_factura->setEnabled(false);

    DataGridViewPedidos = con_nombre<ListGrid>(this, "DataGridViewPedidos");
    columna->addLayout(filtros);
    columna->addWidget(acciones);
    columna->addWidget(DataGridViewPedidos, 1);
    Pagina_Solapa::colocar(pagina, this);
}

// Looks the page up by type among the direct children of the tab instead of keeping a pointer. If
// it were nested deeper it would not be found, and the next set-up would build a second page.
PaginaPedidos* pagina(const frmMain& ventana) {
    QWidget* p = ventana.pagina_SSTab1(frmMain::kPedidos);
    return p ? p->findChild<PaginaPedidos*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Stores callbacks without touching a window. The two for the print report look up the main window
// when called, so this can run before any window exists, and they then answer 0 or nullptr.
void enganchar(Enganches_frmMain& e) {
    e.Inicializar_ListGrid_pedidos = &Inicializar_ListGrid_pedidos;
    e.agregar_pedido = &agregar_pedido;
    clsGridPrint::enganches().cantidad_proveedores_pedidos = [] { return cantidad_proveedores_pedidos(); };
    clsGridPrint::enganches().DataGridViewPedidos = []() -> ListGrid* {
        frmMain* v = frmMain::principal();
        PaginaPedidos* p = v ? pagina(*v) : nullptr;
        return p ? p->DataGridViewPedidos : nullptr;
    };
}

// Can be called again: the page and its connections are made once, while the columns, the button
// states and the state list are set afresh each time.
void Inicializar_ListGrid_pedidos(frmMain& ventana) {
    PaginaPedidos* p = pagina(ventana);
    if (!p) {
        p = new PaginaPedidos(ventana.pagina_SSTab1(frmMain::kPedidos));
        conectar(ventana, *p);
    }
    const Enganches_frmMain& e = frmMain::enganches();
    // Export and print are offered only if something is there to carry them out, as found at this
    // moment of the set-up.
    p->Cmd_Pedidos_Exportar->setEnabled(bool(e.exportar_a_excel));
    p->Cmd_Pedidos_Imprimir->setEnabled(Tab_Listas::impresion_disponible());

    ListGrid& g = *p->DataGridViewPedidos;
    // Emptied first, so that a repeated set-up adds the columns to a bare grid and their positions
    // agree with the kCol constants.
    g.ClearAll();
    // The supplier's texts as written ("00123" stays so); the ID a number.
    auto fija = [&](const char* titulo, double ancho, int alineacion, int tipo) {
        g.AddColumn(QString::fromUtf8(titulo), ancho, alineacion, tipo, tipo == 0 ? ListGridCodigos::kFormatoTexto : QStringLiteral("#"), QString(),
                    4, false, 0, true, true);
    };
    fija("Proveedor", 1400, 4, 0);
    fija("Rubro", 1000, 4, 0);
    fija("Codigo", 800, 4, 0);
    // Price and total take room from the description: both hold whole amounts, and the total's
    // column carries the sum of the orders under it; so do the code's header and the dates.
    fija("Descripción", 2550, 4, 0);
    fija("U.M.", 600, 4, 0);
    fija("Marca", 600, 4, 0);
    g.AddColumn(QStringLiteral("Precio"), 800, 4, 0);
    g.AddColumn(QStringLiteral("Cant."), 600, 4, 0);
    g.AddColumn(QStringLiteral("Total"), 1300, 4, 1, QStringLiteral("0.00"), QString(), 4, false, 0, true, true);
    fija("Fecha", 950, 4, 0);
    fija("Estado", 1200, 4, 0);
    // Zero width keeps the ID out of sight while CellText can still read it. Deleting, confirming
    // and editing all take the record's key from this cell.
    fija("ID", 0, 6, 1);
    g.SetRowCheckBoxes(true);
    g.SetAllowEdit(true);
    g.SetRedraw(true);
    g.ColForceFit();
    g.SetTotalsLineShow(true);
    g.SetTotalsLineCaption(0, QStringLiteral("Total "));
    g.SetTotalsLineCaption(kColTotal, QStringLiteral("$ "));

    // The suppliers of a million articles take a while: listed when the tab first shows.
    ventana.al_mostrar_solapa(frmMain::kPedidos, [p] {
        // A failed read is logged and goes no further, so the tab still opens and orders can be
        // searched without a supplier filter.
        try {
            DB_Functions::llenar_combo(QStringLiteral("SELECT DISTINCT Proveedor FROM xls_listas ORDER BY Proveedor"),
                                       p->ComboBox_Pedidos_Proveedores, QStringLiteral("Todos"), DB_Functions::kSelectorListas);
        } catch (const ErrorBrisolvek& error) {
            log(QStringLiteral("ER PED001 - ") + DB_Functions::detalle_error(error), "E");
            // Cleared first, because the failure may have come after some suppliers were already
            // added.
            p->ComboBox_Pedidos_Proveedores->clear();
            p->ComboBox_Pedidos_Proveedores->addItem(QStringLiteral("Todos"));
        }
    });
    p->ComboBox_Pedidos_Estados->clear();
    // There is no entry for all states, so a search brings lines of a single state.
    // confirmar_pedido relies on this when it reads the state of row 0 for the whole grid.
    p->ComboBox_Pedidos_Estados->addItems({kPendiente, kPedido, kEntregado});
    p->ComboBox_Pedidos_Estados->setCurrentIndex(0);
}

// Serves the search button and also the reload after a deletion or a state move. It reads the
// filters as they stand in the combos, so the user stays on the same selection.
void buscar_pedidos(frmMain& ventana) {
    PaginaPedidos* p = pagina(ventana);
    if (!p) return;
    const QString proveedor = p->ComboBox_Pedidos_Proveedores->currentText();
    const QString estado = p->ComboBox_Pedidos_Estados->currentText();
    // The shared loader takes a finished statement: the two filter texts go in quoted, so a
    // supplier such as D'Angelo is searched as it is written.
    QString condicion;
    if (proveedor != QLatin1String("Todos"))
        condicion = QStringLiteral(" Proveedor='") + DB_Functions::escapar_comillas(proveedor) + QStringLiteral("' AND ");
    condicion += QStringLiteral(" Estado='") + DB_Functions::escapar_comillas(estado) + QStringLiteral("' AND");
    condicion += QStringLiteral(" 1=1");
    // The fields do not come in the grid's order: ID is first here and last there, and Descuento
    // has no column. The total is worked out by the query and is not a stored field.
    const QString sql = QStringLiteral(
                            "SELECT ID, Proveedor, Grupo, Codigo, Descripcion, Marca, Precio, Descuento, Cantidad, (Precio * Cantidad) as total, "
                            "Fecha, Estado, unidaddemedida FROM Brisolvek_pedidos  WHERE ") +
                        condicion;
    if (const auto& cargar = frmMain::enganches().cargar_grilla) cargar(ventana, sql, kGrilla);

    // Each button matches the one step possible from the state searched: pending lines can become
    // ordered, and ordered lines delivered.
    p->Command1->setEnabled(estado == kPendiente);
    p->Command_confirmar_pedido->setEnabled(estado == kPedido);
    p->Command_Pedido_factura->setEnabled(estado == kPendiente || estado == kPedido || estado == kEntregado);
    // Comparing with 1 covers two cases: several suppliers among the checked rows, and an empty
    // grid, whose count is 0. Either one turns off both state buttons.
    if (cantidad_proveedores_pedidos(*p->DataGridViewPedidos) != 1) {
        p->Command_confirmar_pedido->setEnabled(false);
        p->Command1->setEnabled(false);
    }
    log(QStringLiteral("Pedidos - se realizo una búsqueda de pedidos con al siguiente condición:") + condicion, "A");
}

// Combines two sources: the article's texts come from the price list by ID, and its price and
// discount from the panel of the lists tab. An ID that is not a whole number ends the call without
// a message.
void agregar_pedido(frmMain& ventana, const QString& id) {
    bool numero = false;
    const qlonglong fila_id = id.trimmed().toLongLong(&numero);
    if (!numero) return;
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(
        QStringLiteral("SELECT Proveedor, Grupo, Codigo, Descripcion, Marca, precio, unidaddemedida FROM xls_listas WHERE ID = ?"),
        DB_Functions::kSelectorListas, {fila_id});
    if (!filas.es_tabla() || filas.cantidad_filas() == 0) return;  // no such article: nothing is added
    auto texto = [&](int c) { return DB_Functions::texto_o_vacio(filas.valor(c, 0)); };

    // The price and discount the panel worked out for the article, never worked again here
    // from its boxes: a panel without a price adds nothing.
    const Tab_Listas::ListasBusqueda* listas = Tab_Listas::ListasBusqueda::de(ventana);
    // Covers a missing tab, a missing panel and a panel whose price is not valid. The log gets the
    // panel's own reason when there is a panel to ask.
    if (!listas || !listas->panel() || !listas->panel()->precio().valido) {
        log(QStringLiteral("Pedidos - no se agrego el artículo '") + texto(2) + QStringLiteral("' a los pedidos: ") +
                (listas && listas->panel() ? listas->panel()->precio().motivo : QString()),
            "I");
        return;
    }
    const Tab_Listas::PrecioPanel& valor = listas->panel()->precio();
    const double descuento = valor.porcentaje_descuento;
    // This cost goes into the order's Precio. The discount is stored beside it, but the line total
    // is Precio * Cantidad and does not take it off again.
    const double precio = valor.costo_item;
    // The two texts are for the log line; the insert binds the numbers themselves, so it does not
    // depend on how they are formatted.
    const QString precio_texto = General_Functions::punto_decimal(precio);
    const QString descuento_texto = General_Functions::punto_decimal(descuento);
    // A new line starts with quantity 0, and so with total 0, until someone types the quantity in
    // the grid. The state literal must stay equal to kPendiente, or the search for pending orders
    // would miss the line.
    const bool ok = DB_Functions::ejecutar_sql(
        QStringLiteral("INSERT INTO Brisolvek_pedidos ( Proveedor, Grupo, Codigo, Descripcion, Marca, Precio, Descuento, Cantidad, Fecha, Estado, "
                       "unidaddemedida) VALUES (?,?,?,?,?,?,?,0,?,'Pedido Pendiente',?)"),
        kCliente, {texto(0), texto(1), texto(2), texto(3), texto(4), precio, descuento, hoy(), texto(6)});
    if (!ok) return;
    log(QStringLiteral("Pedidos - se agrego el artículo '") + texto(2) + QStringLiteral("' con precio $ ") + precio_texto +
            QStringLiteral(" y descuento ") + descuento_texto + QStringLiteral(" % a los pedidos"),
        "A");
}

// Deletes the checked rows with one statement. The IDs are gathered before the question is asked,
// so the number the user confirms is the number sent.
void eliminar_pedidos(frmMain& ventana) {
    PaginaPedidos* p = pagina(ventana);
    if (!p) return;
    const ListGrid& g = *p->DataGridViewPedidos;
    const QString sin_seleccion = QStringLiteral("No hay ningún valor seleccionado. Seleccione almenos un elemento antes de intentar eliminar.");
    const QString titulo_error = QStringLiteral("Error al eliminar pedido.");
    QVariantList ids;
    for (int r = 0; r < g.Rows(); ++r)
        if (g.RowChecked(r)) ids << g.CellText(r, kColId).toLongLong();
    if (ids.isEmpty()) {
        aviso(sin_seleccion, titulo_error);
        return;
    }
    const int cantidad = int(ids.size());
    // Any answer other than Si leaves the orders untouched.
    if (Dialogos::instancia().mensaje(QStringLiteral("Está a punto de borrar ") + QString::number(cantidad) + QStringLiteral(" artículo") +
                                          (cantidad > 1 ? QStringLiteral("s") : QString()) +
                                          QStringLiteral(" de sus pedidos. ¿Está seguro que desea continuar?"),
                                      Botones::SiNo, Icono::Ninguno, QStringLiteral("Eliminar datos de Pedidos"),
                                      Dialogos::Respuesta::No) != Dialogos::Respuesta::Si)
        return;
    // One placeholder per ID, with the values bound apart: three checked rows give "?,?,?". The
    // list has at least one entry, since an empty selection has already returned.
    QStringList marcas(cantidad, QStringLiteral("?"));
    const bool ok = DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_pedidos WHERE ID in (") + marcas.join(QLatin1Char(',')) +
                                                   QStringLiteral(")"),
                                               kCliente, ids);
    // Reloaded whether or not the deletion worked, and before the message, so the user reads it
    // over what the database now holds.
    buscar_pedidos(ventana);
    if (ok) {
        aviso(cantidad > 1 ? QStringLiteral("Se eliminaron %1 artículos de sus pedidos.").arg(cantidad)
                           : QStringLiteral("Se elimino %1 artículo de sus pedidos.").arg(cantidad),
              QStringLiteral("Eliminación de articulos en un pedido."), Icono::Informacion);
        log(QStringLiteral("Pedidos - Se cancelo uno o mas artículos de pedido"), "A");
    }
    // The lists tab marks the articles that are on order, so its search is repeated once lines may
    // have gone.
    refrescar_listas(ventana);
}

// Counts changes from one checked row to the next, not distinct suppliers: checked rows A, B, A
// give 3. With rows but none checked the result is 1. The search and the mail ask only whether it
// is 1.
int cantidad_proveedores_pedidos(const ListGrid& g) {
    if (g.Rows() == 0) return 0;
    int cantidad = 1;
    QString ultimo = g.CellText(0, kColProveedor);
    for (int r = 0; r < g.Rows(); ++r) {
        if (!g.RowChecked(r)) continue;
        const QString proveedor = g.CellText(r, kColProveedor);
        if (proveedor != ultimo) {
            ++cantidad;
            ultimo = proveedor;
        }
    }
    return cantidad;
}

int cantidad_proveedores_pedidos() {
    // Without a main window or a page the answer is 0, the same as for an empty grid.
    frmMain* v = frmMain::principal();
    PaginaPedidos* p = v ? pagina(*v) : nullptr;
    return p ? cantidad_proveedores_pedidos(*p->DataGridViewPedidos) : 0;
}

// Moves the checked lines one state on. The target is derived from the lines shown and not from
// the button pressed, which is why both buttons can call it.
void confirmar_pedido(frmMain& ventana) {
    PaginaPedidos* p = pagina(ventana);
    if (!p) return;
    const ListGrid& g = *p->DataGridViewPedidos;
    const QString sin_seleccion =
        QStringLiteral("No hay ningún valor seleccionado. Seleccione almenos un elemento antes de confirmar el pedido.");
    const QString titulo_error = QStringLiteral("Error al confirmar pedido.");
    if (g.Rows() == 0) {
        aviso(sin_seleccion, titulo_error);
        return;
    }
    // Row 0 speaks for the whole grid, checked or not, because a search loads a single state.
    const QString actual = g.CellText(0, kColEstado);
    QString destino;
    // Pending goes to ordered and ordered to delivered. Delivered is the end of the chain, so any
    // other text is refused before a statement is built.
    if (actual == kPendiente) destino = kPedido;
    else if (actual == kPedido) destino = kEntregado;
    else {
        aviso(QStringLiteral("Los artículos en estado \"Entregado\" no pueden confirmarse nuevamente. Seleccione otro estado e intente nuevamente."),
              titulo_error);
        return;
    }
    // Every checked line moves, or none does.
    QList<DB_Functions::Sentencia> sentencias;
    const QString fecha = hoy();
    for (int r = 0; r < g.Rows(); ++r) {
        if (!g.RowChecked(r)) continue;
        // Fecha is overwritten with today, so after a move it holds the day of the latest step and
        // no longer the day the line was added.
        sentencias.append({QStringLiteral("UPDATE Brisolvek_pedidos SET Estado=?, Fecha=? WHERE ID=?"),
                           {destino, fecha, g.CellText(r, kColId).toLongLong()}});
    }
    if (sentencias.isEmpty()) {
        aviso(sin_seleccion, titulo_error);
        return;
    }
    const bool ok = DB_Functions::ejecutar_en_transaccion(sentencias, kCliente);
    // Both grids are refreshed even after a failed transaction, so the screen shows the stored
    // states before the function gives up.
    buscar_pedidos(ventana);
    refrescar_listas(ventana);
    if (!ok) return;
    // Counted from the statements, because the grid has just been reloaded and no longer shows
    // which rows were moved.
    const int cantidad = int(sentencias.size());
    const QString parte =
        cantidad > 1 ? QStringLiteral("Se movieron %1 articulos").arg(cantidad) : QStringLiteral("Se movio 1 articulo");
    aviso(parte + QStringLiteral(" al estado \"") + destino + QStringLiteral("\"."), QStringLiteral("Cambio de estado de un pedido."),
          Icono::Informacion);
    log(QStringLiteral("Pedidos - ") + parte + QStringLiteral(" al estado \"") + destino, "A");
}

QString desborde_linea_pedido(const QString& precio, const QString& cantidad) {
    // A blank cell is read as 0, so a line whose price or quantity is not filled in yet is not
    // refused on account of its total.
    const auto p = Numeros::Importe::leer(precio.trimmed().isEmpty() ? QStringLiteral("0") : precio);
    const auto c = Numeros::Importe::leer(cantidad.trimmed().isEmpty() ? QStringLiteral("0") : cantidad);
    if (!p || !c) return QString();  // the cell's own check names a text that is no number
    try {
        // The product is taken in the exact amount type, not in floating point. 1500 by 2 gives
        // 3000, and the returned text is empty when that total fits in a price.
        const Numeros::Importe total = *p * *c;
        if (Numeros::cabe_en_un_precio(total)) return QString();
        return QStringLiteral("el total de la línea (") + total.texto() + QStringLiteral(") ") + Numeros::texto_demasiadas_cifras();
    } catch (const ErrorBrisolvek&) {
        // The amount type itself raised the error, so there is no total to quote and the message
        // goes without the figure.
        return QStringLiteral("el total de la línea ") + Numeros::texto_demasiadas_cifras();
    }
}

// Columns other than quantity and price pass unchecked. The quantity rule is the strict one:
// digits alone, at least one.
bool validar_celda_pedido(const QString& nuevo, int columna) {
    if (columna == kColCantidad) return solo_digitos(nuevo);
    if (columna == kColPrecio) return General_Functions::es_numerico(nuevo);
    return true;
}

// Expects the edited text to be in the grid already. It restores the total alone when the store
// fails; putting back the edited cell is left to the AfterEdit handler.
bool DataGridViewPedidos_cell_changed(frmMain& ventana, int fila) {
    PaginaPedidos* p = pagina(ventana);
    if (!p) return false;
    ListGrid& g = *p->DataGridViewPedidos;
    const QString total_anterior = g.CellText(fila, kColTotal);
    g.SetRedraw(false);
    // A blank or non-numeric cell counts as 0 in the product, so clearing either side brings the
    // total to 0.
    g.SetCellText(fila, kColTotal,
                  Numeros::texto_numero(Numeros::a_numero_o_cero(g.CellText(fila, kColPrecio)) *
                                        Numeros::a_numero_o_cero(g.CellText(fila, kColCantidad))));
    g.SetRedraw(true);
    if (!modificar_pedido(g, fila)) {
        g.SetCellText(fila, kColTotal, total_anterior);
        return false;
    }
    // The check mark follows the quantity after a successful store: a line with 5 units becomes
    // selected, and one set to 0 is deselected. Editing the price applies the same rule again.
    g.SetRowChecked(fila, Numeros::a_numero_o_cero(g.CellText(fila, kColCantidad)) > 0);
    return true;
}

// Writes the row back by its ID, all the listed fields and not just the edited one. It returns
// false without reaching the database when quantity or price is malformed.
bool modificar_pedido(const ListGrid& g, int fila) {
    const QString cantidad = g.CellText(fila, kColCantidad);
    // The key filter keeps the quantity to digits, but a paste does not pass through it.
    if (!cantidad.isEmpty() && !solo_digitos(cantidad)) return false;
    const QString precio = g.CellText(fila, kColPrecio);
    if (!precio.isEmpty() && !General_Functions::es_numerico(precio)) return false;
    // The values must keep the order of the placeholders, which is not the order of the columns.
    // Supplier, date and state are left alone, the total is not stored, and an empty quantity is
    // saved as 0.
    return DB_Functions::ejecutar_sql(
        QStringLiteral("UPDATE Brisolvek_pedidos SET codigo = ?, marca = ?, descripcion = ?, grupo = ?, precio = ?, cantidad = ?, "
                       "unidaddemedida = ? WHERE ID=?"),
        kCliente,
        {g.CellText(fila, kColCodigo), g.CellText(fila, 5), g.CellText(fila, kColDescripcion), g.CellText(fila, 1),
         Numeros::a_numero_o_cero(precio), cantidad.isEmpty() ? 0LL : cantidad.toLongLong(), g.CellText(fila, 4),
         g.CellText(fila, kColId).toLongLong()});
}

// One mail goes to one supplier, so the text is prepared only when the count is 1; an empty grid
// and mixed suppliers each get their own message.
void mandar_mail_pedido(frmMain& ventana) {
    PaginaPedidos* p = pagina(ventana);
    if (!p) return;
    const ListGrid& g = *p->DataGridViewPedidos;
    if (g.Rows() == 0) {
        aviso(QStringLiteral("No hay ningún valor seleccionado. Seleccione almenos un elemento antes de generar un correo electrónico."),
              QStringLiteral("Error al enviar mail."));
    } else if (cantidad_proveedores_pedidos(g) == 1) {
        const QString cuerpo = General_Functions::armar_cuerpo_mail(General_Functions::kGrillaMailPedidos);
        // The mailto link carries subject and body but no recipient, so the user has to fill in
        // the supplier's address in the mail program.
        Dialogos::instancia().abrir_documento(QStringLiteral("mailto:?subject=Pedido de artículos.&body=") + cuerpo);
    } else {
        aviso(QStringLiteral("Hay más de un proveedor en la grilla de pedidos. La funcionalidad de enviar mail solo esta disponible cuando hay "
                             "un solo proveedor seleccionado. Filtre la grilla y seleccione un proveedor antes de continuar."),
              QStringLiteral("Error al enviar mail con pedido."));
    }
    // Reached from all three branches, so the entry records that the function was used, not that a
    // mail was opened.
    log(QStringLiteral("Pedidos - Se ejecuto la funcionalidad para mandar mail"), "A");
}

// Opens the payments form for a new purchase invoice with the supplier filled in. No order line is
// read beyond its supplier, and none is changed here.
void asociar_factura_pedido(frmMain& ventana) {
    PaginaPedidos* p = pagina(ventana);
    if (!p) return;
    const ListGrid& g = *p->DataGridViewPedidos;
    if (g.Rows() == 0) {
        aviso(QStringLiteral("La grilla esta vacía. Seleccione almenos un elemento antes de querer asociarle una factura."),
              QStringLiteral("Error asociar factura."));
        log(QStringLiteral("Pedidos - intento asociar una factura con la grilla vacía."), "A");
        return;
    }
    // The search selects row 0 without making it current.
    const int fila = g.row() >= 0 ? g.row() : (g.SelectedCount() > 0 ? 0 : -1);
    // With neither a current nor a selected row the form still opens, with an empty supplier.
    const QString proveedor = fila >= 0 ? g.CellText(fila, kColProveedor) : QString();
    FrmPagos::mostrar(QStringLiteral("AGREGAR_FACTURA"), 0, QStringLiteral("Compra de mercadería"), proveedor);
}

// Hands the grid to the print routine shared with the lists tab; the set-up enables the button
// only while that routine reports printing as available.
void imprimir_pedidos(frmMain& ventana) {
    PaginaPedidos* p = pagina(ventana);
    if (!p) return;
    Tab_Listas::imprimir_grilla(ventana, *p->DataGridViewPedidos, QStringLiteral("pedido"));
}

}  // namespace Tab_Pedidos

#include "moc_tab_pedidos.cpp"
