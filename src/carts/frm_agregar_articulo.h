#pragma once
// "Agregar Artículo al carrito de compras": puts the article of the lists tab's current
// results row into cart `boton`, counted in units when its price covers several; stores
// its units per price when asked; renames the cart while it is empty.
#include "carts/agregar_articulo.h"
#include "carts/dialogo_articulo.h"

class QCheckBox;
class QPushButton;

namespace Carritos {

class frmAgregarArticulo : public DialogoArticulo {
    Q_OBJECT
public:
    explicit frmAgregarArticulo(frmMain& ventana, QWidget* parent = nullptr);
    ~frmAgregarArticulo() override;

    int boton = 0;  // the target cart, set before showing

    QLineEdit* Text_nombre_Carrito = nullptr;
    QLineEdit* cant_agregar = nullptr;
    PasosCaja* ud_cant_agregar = nullptr;
    QLineEdit* total_por_articulos = nullptr;
    QCheckBox* Check_guardar = nullptr;
    QPushButton* Command1 = nullptr;  // "Agregar al carrito"
    QPushButton* Command2 = nullptr;  // "Cancelar"

    void cargar();
    void Command1_Click();
    void Command2_Click();
    // Renames the cart from the name box.
    void Text_nombre_Carrito_LostFocus();

    void reject() override;

protected:
    void recalcular() override;
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void cambio_cantidad(QLineEdit* caja);
    // The rename runs before a button acts from the keyboard, while the box has the focus.
    void renombrar_si_tiene_foco(QPushButton* boton_accion);
    bool moviendo_foco_ = false;
    ArticuloAgregar datos_agregar() const;
};

// The add buttons of the article panel: a new modal dialog for cart `nro_carrito` when
// the results grid has a selection, then the cart's tab in front.
void abrir_agregar_articulo(frmMain& ventana, int nro_carrito);

}  // namespace Carritos
