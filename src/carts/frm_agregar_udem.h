#pragma once
// "Establecer Cantidad de Unidades por Precio para un Artículo": sets the units per price
// of the article of the lists tab's current results row. The results grid's right click
// opens a new instance modally; the panel's button shows the one shared instance without
// blocking the main window (brought forward when it is already open).
#include "carts/dialogo_articulo.h"

class QPushButton;

namespace Carritos {

class frmAgregarUdeM : public DialogoArticulo {
    Q_OBJECT
public:
    explicit frmAgregarUdeM(frmMain& ventana, QWidget* parent = nullptr);
    ~frmAgregarUdeM() override;

    QPushButton* Command1 = nullptr;  // "Guardar"
    QPushButton* Command2 = nullptr;  // "Volver"

    // Fills the dialog from the lists tab (done each time it is shown after closing).
    void cargar();
    void Command1_Click();

    // The shared instance of `ventana` (made on first use).
    static frmAgregarUdeM& compartido(frmMain& ventana);

protected:
    void recalcular() override;
    void showEvent(QShowEvent* evento) override;
};

// What the lists tab asks for: a new modal instance, or the shared one modeless.
void abrir_unidades_articulo(frmMain& ventana, bool modal);

}  // namespace Carritos
