#pragma once
// The search part of the "Listas" tab: the search box and button with the results grid
// `DataGridViewListas` above the cart tab strip, and the article panel on its page 0.
// The window's load builds it (Inicializar_ListGrid_listas); later subsystems reach its
// controls and procedures through ListasBusqueda::de.
#include <QObject>
#include <QString>

#include "pricelists/busqueda_articulos.h"
#include "pricelists/reglas_precio.h"

class frmMain;
class ListGrid;
class QLineEdit;
class QPushButton;

namespace Tab_Listas {

class PanelArticulo;

class ListasBusqueda : public QObject {
    Q_OBJECT
public:
    // Places the controls the first time; every call empties the results grid and sets
    // its columns again.
    static void Inicializar_ListGrid_listas(frmMain& ventana);
    // The tab's search of this window; nullptr before its set-up.
    static ListasBusqueda* de(const frmMain& ventana);

    frmMain& ventana() const { return ventana_; }
    ListGrid* DataGridViewListas() const { return DataGridViewListas_; }
    QPushButton* Btn_BuscarListas() const { return Btn_BuscarListas_; }
    QLineEdit* TextBox_Buscar() const;
    PanelArticulo* panel() const { return panel_; }

    // Enter (13) in the search box runs the search; other keys do nothing. The button
    // does exactly what Enter does. Other subsystems re-run the current search this way.
    void TextBox_Buscar_KeyPress(int& KeyAscii);
    void Btn_BuscarListas_Click();
    void buscar_articulos(int& KeyAscii);

    // Fills the results grid from the search's query (see ListasBusqueda's source).
    void populate_grilla_listas(const ConsultaBusqueda& consulta);

    // The article of the grid's current row into the panel. A failure before the prices
    // (the VAT setting, the article's row, its marks) is thrown as ErrorBrisolvek. The first
    // fill of a search leaves the panel as emptying it first would.
    void mostrar_detalle_articulo();
    void limpiar_detalle_articulo();
    // The article the panel shows, priced again with the settings as they are now (dollar
    // rate, VAT, card surcharge, rounding): its list price in pesos and every price box. A
    // list price the clerk typed for an article without one, and a margin or discount typed
    // in the panel, stay. Nothing while the panel shows no article.
    void actualizar_precios_articulo();
    // A margin or discount rule changed: the panel's article takes the formulas these rules
    // give it, as a new search would, and is priced again; a margin or discount the clerk
    // typed in the panel (a box that holds another text than the rules gave it) stays, and
    // the article is priced with it. Nothing while the panel shows no article.
    void aplicar_reglas_articulo(const QList<FilaRegla>& filas);

    // Grid handlers: a row change shows its article; a press on the more-results row
    // searches again (without the limit after a limited search).
    void DataGridViewListas_RowColChanged();
    void DataGridViewListas_MouseDown(int Button);

    // The last query the search built.
    const ConsultaBusqueda& ultima_consulta() const { return ultima_; }

private:
    explicit ListasBusqueda(frmMain& ventana);
    void crear_controles();
    void fijar_columnas();
    void cargar_filas(const ConsultaBusqueda& consulta);
    void agregar_automaticamente();

    frmMain& ventana_;
    ListGrid* DataGridViewListas_ = nullptr;
    QPushButton* Btn_BuscarListas_ = nullptr;
    PanelArticulo* panel_ = nullptr;
    ConsultaBusqueda ultima_;
    bool llenando_ = false;  // the filler selects the first row itself
    // Set by the search until the panel is filled or emptied: the panel counts as emptied.
    bool vaciar_panel_ = false;
    // The formulas the rules gave the panel's article when it was loaded or the rules last
    // changed.
    FormulasArticulo formulas_de_reglas_;
};

}  // namespace Tab_Listas
