#pragma once
// The margin and discount rules box: supplier, group and article lists that narrow each
// other, the discount and margin formula boxes, the add and delete buttons, and the rules
// grid whose discount and margin cells are edited in place. The controls belong to the
// window that holds them (found there by objectName); this object gives them their
// behaviour. The rules grid is the working copy that the price lookup reads
// (filas_reglas): every add, edit and delete is seen by the next lookup.
#include <QList>
#include <QObject>
#include <QString>

#include "pricelists/reglas_precio.h"
#include "shell/controles_reglas.h"

class QWidget;

namespace Tab_Listas {

class ListasBusqueda;

// The rules grid's rows as the price lookup takes them.
QList<FilaRegla> filas_reglas(const ListGrid& grilla);

// Sets up the rules grid for the rules: no rows, the columns "Proveedor", "Grupo",
// "Articulo" (locked against editing), "Descuento" and "Ganancia", edited with a click.
void Inicializar_grilla_reglas(ListGrid& grilla);

// Tells about rules for groups the lists no longer hold (an information message), or
// nothing when there are none.
void advertir_descuentos_sin_grupo();

class CuadroReglas : public QObject {
    Q_OBJECT
public:
    using Controles = ControlesReglas;

    // The box of `ventana`, made and connected the first time; nullptr when the window
    // lacks one of the controls.
    static CuadroReglas* de(QWidget& ventana);

    // Fills the group list for the chosen supplier, then the article list.
    void cargar_combo_grupos();
    // Fills the article list: "Todos los articulos del grupo", then the group's articles
    // that have no rule of their own yet.
    void cargar_combo_articulos();
    // Whether the rule chosen in the three lists exists, in the grid or else in the table
    // (the grid is then reloaded, as it lacked the rule).
    bool existe_configuracion_descuento();
    // Adds the chosen rule with the two formulas, after their checks.
    void Command_agregar_provedor_Click();
    // Deletes the grid's selected rule after asking.
    void borrar_configuracion_descuento();
    // An in-place edit of the grid: columns 3 and 4 store a valid formula, refuse others.
    void DataGridViewProveedores_AfterEdit(int fila, int columna, QString& valor, bool& cancelar);

    const Controles& controles() const { return c_; }

private:
    CuadroReglas(QWidget& ventana, const Controles& controles);
    void recargar_grilla();
    ListasBusqueda* listas() const;
    // The panel's article priced with these rules, as a new search would price it.
    void repreciar_panel(const QList<FilaRegla>& filas);
    // Why the panel has no price, when it is that a price worked out is too large.
    QString desborde_panel() const;

    QWidget& ventana_;
    Controles c_;
    int articulosCargados_ = 0;  // fillings of the article list so far
};

}  // namespace Tab_Listas
