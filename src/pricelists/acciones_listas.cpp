/*
 * Connects the results grid and the tab's buttons to operations registered as call points on the
 * main window. On construction it creates the buttons, wires the article panel and takes over the
 * grid's double-click and press handlers. A double click loads the row into the panel, checks the
 * price worked out there, and then raises an existing cart line or adds a new one. The handlers
 * test a call point before using it, but the buttons are enabled from them only on construction,
 * so they must be registered before the tab gets its actions.
 */
#include "pricelists/acciones_listas.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "core/errores.h"
#include "core/numeros.h"
#include "grid/listgrid.h"
#include "pricelists/articulo_panel.h"
#include "pricelists/impresion_grilla.h"
#include "pricelists/operaciones_listas.h"
#include "pricelists/panel_precio_venta.h"
#include "pricelists/redondeo.h"
#include "pricelists/resultados_listas.h"
#include "pricelists/tab_listas_busqueda.h"
#include "platform/dialogos.h"
#include "shell/frmmain.h"

namespace Tab_Listas {
namespace {

// de() finds the actions by this object name, so it must stay the one the constructor sets.
const QString kNombreObjetoAcciones = QStringLiteral("Tab_Listas_acciones");

QPushButton* boton(QWidget* padre, const QString& nombre, const QString& texto, const QString& ayuda, bool habilitado) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setToolTip(ayuda);
    b->setEnabled(habilitado);
    return b;
}

}  // namespace

AccionesListas::AccionesListas(ListasBusqueda& listas)
    : QObject(&listas), listas_(listas), ventana_(listas.ventana()), panel_(*listas.panel()) {
    setObjectName(kNombreObjetoAcciones);
    crear_botones();
    conectar_panel();
    ListGrid& g = *listas_.DataGridViewListas();
    g.eventos.DblClick = [this] { DataGridViewListas_DblClick(); };
    // The search's own handler first (a press on the more-results row searches again).
    g.eventos.MouseDown = [this](int& Button, int&, float&, float&) {
        // Read before the search's handler runs, because that handler may refill the grid and the
        // current row would no longer be the one pressed.
        const ListGrid& grilla = *listas_.DataGridViewListas();
        const bool masResultados = grilla.row() >= 0 && grilla.CellText(grilla.row(), 0) == kFilaMasResultados;
        listas_.DataGridViewListas_MouseDown(Button);
        if (!masResultados) DataGridViewListas_MouseDown(Button);
    };
}

AccionesListas* AccionesListas::instalar(ListasBusqueda& listas) {
    // A second call returns the existing object; building another would add the buttons again and
    // replace the grid's handlers.
    if (AccionesListas* hechas = de(listas)) return hechas;
    return new AccionesListas(listas);
}

AccionesListas* AccionesListas::de(const ListasBusqueda& listas) {
    return listas.findChild<AccionesListas*>(kNombreObjetoAcciones, Qt::FindDirectChildrenOnly);
}

void AccionesListas::crear_botones() {
    QWidget* pagina = ventana_.pagina_SSTab1(frmMain::kListas);
    const Enganches_frmMain& e = frmMain::enganches();
    cerrar_ = boton(pagina, QStringLiteral("btn_cerrar_chango"), QStringLiteral("Vaciar carrito"), QStringLiteral("Quitar todos los artículos del carrito 1"),
                    bool(e.vaciar_lineas_carrito1));
    facturar_ = boton(pagina, QStringLiteral("btn_facturar"), QStringLiteral("Facturar"), QStringLiteral("Abrir la facturación"), bool(e.frmFacturar));
    exportar_ = boton(pagina, QStringLiteral("Btn_ExcelExport"), QStringLiteral("Excel"), QStringLiteral("Exportar la búsqueda a una planilla"),
                      bool(e.exportar_a_excel));
    imprimir_ = boton(pagina, QStringLiteral("Btn_Print_listas"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir los resultados"),
                      impresion_disponible());
    // Beside the search button.
    auto* columna = qobject_cast<QBoxLayout*>(pagina->layout());
    QBoxLayout* fila = nullptr;
    // itemAt(0)->layout() is null when the first item is a widget; the buttons then exist with the
    // page as parent but join no row.
    if (columna && columna->count() > 0) fila = qobject_cast<QBoxLayout*>(columna->itemAt(0)->layout());
    for (QPushButton* b : {cerrar_, facturar_, exportar_, imprimir_}) {
        if (fila) fila->addWidget(b);
        // b is captured by value, since the loop variable is gone by the time a click arrives.
        connect(b, &QPushButton::clicked, this, [this, b] {
            if (b == cerrar_) btn_cerrar_chango_Click();
            else if (b == facturar_) btn_facturar_Click();
            else if (b == exportar_) Btn_ExcelExport_Click();
            else Btn_Print_listas_Click();
        });
    }
}

// --- Results grid ---

void AccionesListas::DataGridViewListas_DblClick() {
    const Enganches_frmMain& e = frmMain::enganches();
    if (!e.agregar_linea_carrito1) return;
    ListGrid& g = *listas_.DataGridViewListas();
    if (g.SelectedCount() < 1) return;
    const int r = g.row();
    // A negative row means there is no current row; the more-results row carries its marker in
    // column 0 and holds no article.
    if (r < 0 || g.CellText(r, 0) == kFilaMasResultados) return;
    if (ventana_.Check_carritos()->isChecked()) {
        // With several carts a double click cannot tell which one the article goes to.
        Dialogos::instancia().mensaje(QStringLiteral("Hay varios carritos de compra: para agregar el artículo use el botón \"Agregar a\" "
                                                     "del carrito que corresponda."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion);
        return;
    }
    try {
        // Loads the row into the panel first, because the price, group and code used below are the
        // panel's.
        listas_.mostrar_detalle_articulo();
    } catch (const ErrorBrisolvek&) {
        return;  // the panel does not show this article: nothing goes into the cart
    }
    ventana_.TabChangos()->setCurrentIndex(1);

    PanelArticulo& p = panel_;
    // A panel that priced nothing (a formula out of range, a step that failed) puts no line
    // in the cart; the line takes the price the panel worked out, not a box's text.
    const PrecioPanel& v = p.precio();
    if (!precio_admitido_en_carrito(v)) return;
    int k = -1;
    if (e.agregar_o_sumar_en_carrito1)
        k = e.agregar_o_sumar_en_carrito1(ventana_, g.CellText(r, 3), g.CellText(r, 0), g.CellText(r, 6), p.TextBox_articulo[0]->text(),
                                          Numeros::a_numero_o_cero(v.precio));
    if (k >= 0 && e.sumar_unidad_carrito1) {
        e.sumar_unidad_carrito1(ventana_, k);
        return;
    }
    const ArticuloCarrito a = articulo_de_fila(g, r, v, p.TextBox_articulo[1]->text());
    e.agregar_linea_carrito1(ventana_, celdas_carrito(a));
}

void AccionesListas::DataGridViewListas_MouseDown(int Button) {
    const auto& udem = frmMain::enganches().frmAgregarUdeM;
    const ListGrid& g = *listas_.DataGridViewListas();
    if (Button != 2 || !udem || g.SelectedCount() < 1 || g.row() < 0) return;
    if (g.CellText(g.row(), 0) == kFilaMasResultados) return;
    // The count comes back as text, so a single match is "1"; with any other count the dialog does
    // not open.
    if (cantidad_mismo_proveedor_codigo(g.CellText(g.row(), 0)) == QLatin1String("1")) udem(ventana_, true);
}

// --- Tab buttons ---

void AccionesListas::btn_cerrar_chango_Click() {
    if (const auto& vaciar = frmMain::enganches().vaciar_lineas_carrito1) vaciar(ventana_);
}

void AccionesListas::btn_facturar_Click() {
    if (const auto& facturar = frmMain::enganches().frmFacturar) facturar(ventana_, 0);
}

void AccionesListas::Btn_ExcelExport_Click() {
    if (const auto& exportar = frmMain::enganches().exportar_a_excel) exportar(ventana_, QStringLiteral("listas"), nullptr, QString(), QString());
}

void AccionesListas::Btn_Print_listas_Click() { imprimir_grilla(ventana_, *listas_.DataGridViewListas(), QStringLiteral("listas")); }

}  // namespace Tab_Listas

#include "moc_acciones_listas.cpp"
