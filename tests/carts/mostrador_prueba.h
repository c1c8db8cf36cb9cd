#pragma once
// The counter as a clerk works it, offscreen: the main window with the lists tab (search and
// article panel) and the carts, the add-article dialog wired as the program wires it. The
// lists hold the test's own articles of one supplier without rules, so that an article's
// sale price is its list price with VAT, rounded by the shop's settings.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStringList>
#include <QtTest/QTest>
#include <memory>
#include <vector>

#include "carts/carritos.h"
#include "carts/carritos_prueba.h"
#include "carts/frm_agregar_articulo.h"
#include "carts/tab_carritos.h"
#include "core/numeros.h"
#include "grid/listgrid.h"
#include "grid/listgrid_formato.h"
#include "pricelists/articulo_panel.h"
#include "pricelists/indice_busqueda.h"
#include "pricelists/tab_listas_busqueda.h"
#include "shell/frmmain.h"
#include "support/base_listas_prueba.h"
#include "support/bases_demo.h"

namespace MostradorPrueba {

// An article of the lists: its ID, its description (what the search finds), its list price
// with a decimal point and its currency code ("1" pesos; "101" pesos at half the VAT rate).
struct ArticuloLista {
    int id;
    const char* descripcion;
    const char* precio;
    const char* moneda = "1";
};

// The lists of the working folder of the moment become `articulos`, all of supplier
// "Corralon" (which has no rules).
inline void escribir_listas(const std::vector<ArticuloLista>& articulos) {
    QStringList filas{QStringLiteral("DELETE FROM xls_listas"), QStringLiteral("DELETE FROM xls_listas_viejos")};
    for (const ArticuloLista& a : articulos)
        filas << QStringLiteral("INSERT INTO xls_listas (ID, Proveedor, Grupo, Codigo, Descripcion, Marca, Precio, Moneda, "
                                "Observaciones, FechaLista, UnidaddeMedida) VALUES (%1, 'Corralon', 'Varios', 'K%1', '%2', 'M', %3, "
                                "'%4', '', '10/03/2025', 'Unidad')")
                     .arg(a.id)
                     .arg(QString::fromUtf8(a.descripcion), QString::fromLatin1(a.precio), QString::fromLatin1(a.moneda));
    crear_base_listas(filas);
}

// A fresh working folder with the demo databases and these lists; the search index built
// meanwhile is waited for before the folder goes.
class ListasPropias : public BasesDemo {
public:
    explicit ListasPropias(const std::vector<ArticuloLista>& articulos) { escribir_listas(articulos); }
    ~ListasPropias() { Tab_Listas::Indice_Busqueda::esperar(); }
};

// The main window of the counter with one cart. Create it after the working folder and the
// shop's settings.
class Mostrador {
public:
    Mostrador() {
        frmMain::enganches() = {};
        Carritos::enganches() = {};
        CarritosPrueba::ajustes({{"carritos", "1"}, {"IF_desc_art", "Descripción"}});
        Carritos::enganches().abrir_agregar_articulo = &Carritos::abrir_agregar_articulo;
        ventana = std::make_unique<frmMain>();
        Carritos::TabCarritos::Inicializar_ListGrid_carritos(*ventana);
        Tab_Listas::ListasBusqueda::Inicializar_ListGrid_listas(*ventana);
        listas = Tab_Listas::ListasBusqueda::de(*ventana);
        carritos = Carritos::CarritosVentana::de(*ventana);
    }
    ~Mostrador() {
        ventana.reset();
        frmMain::enganches() = {};
        Carritos::enganches() = {};
    }

    // Searches the article and makes its row the current, selected one (the panel shows it).
    void elegir(const QString& busqueda, const QString& id) {
        ventana->TextBox_Buscar()->setText(busqueda);
        int tecla = 13;
        listas->TextBox_Buscar_KeyPress(tecla);
        ListGrid& g = *listas->DataGridViewListas();
        for (int r = 0; r < g.Rows(); ++r)
            if (g.CellText(r, 0) == id) {
                g.SetRow(r);
                g.SetRowSelected(r, true);
                return;
            }
        ADD_FAILURE() << "no row " << id.toStdString() << " for '" << busqueda.toStdString() << "'";
    }
    // The add-article dialog for cart 1 with `cantidad` typed into "Cantidad a agregar".
    std::unique_ptr<Carritos::frmAgregarArticulo> dialogo(const QString& cantidad) const {
        auto d = std::make_unique<Carritos::frmAgregarArticulo>(*ventana, ventana.get());
        d->boton = 1;
        d->show();
        d->cant_agregar->setFocus();
        d->cant_agregar->selectAll();
        QTest::keyClicks(d->cant_agregar, cantidad);
        return d;
    }
    const Tab_Listas::PanelArticulo& panel() const { return *listas->panel(); }
    Carritos::Carrito& carrito() const { return *carritos->carrito(1); }
    // The amount shown under the line totals, as the grid paints it.
    QString linea_de_totales() const {
        const ListGrid& g = *carrito().grilla;
        return g.TotalsLineText(Carritos::kColImporte);
    }

    std::unique_ptr<frmMain> ventana;
    Tab_Listas::ListasBusqueda* listas = nullptr;
    Carritos::CarritosVentana* carritos = nullptr;
};

}  // namespace MostradorPrueba
