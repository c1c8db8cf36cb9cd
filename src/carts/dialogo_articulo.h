#pragma once
// What the add-article and units dialogs have in common: the "Información Artículo"
// frame filled from the current row of the lists tab's results grid, the units-per-price
// box with its stepper, and the state both keep from loading to storing.
#include <QDialog>
#include <QString>

#include "carts/unidades_articulo.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class frmMain;

namespace Carritos {

// Up and down buttons bound to a text box: each press writes the box's number plus or
// minus 1 (kept between 1 and kMaximo) into its text, so the box's own text rules apply.
class PasosCaja : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMaximo = 99999;
    PasosCaja(QLineEdit* caja, QWidget* parent);
    void subir() { paso(1); }
    void bajar() { paso(-1); }

Q_SIGNALS:
    void usado();

private:
    void paso(int sentido);
    QLineEdit* caja_;
};

// The lists tab's article as the dialogs read it when they load.
struct FilaListas {
    QString id;      // cell 0 of the results grid's current row
    QString grupo;   // cell 2
    QString precio;  // the panel's unrounded sale price with VAT of one price unit; empty without one
    QString motivo;  // why the panel has no price (empty when it has one)
    // The formulas and cost the panel's price was worked from.
    QString ganancia, descuento, descuento_cliente, costo;
};
FilaListas leer_fila_listas(const frmMain& ventana);

// A box that only the dialog fills (button-face background, read-only).
QLineEdit* caja_de_lectura(const QString& nombre, QWidget* parent);
// Red or the given colour as the box's text colour.
void color_texto(QLineEdit* caja, const QColor& color);

class DialogoArticulo : public QDialog {
    Q_OBJECT
public:
    QLineEdit* Text_artdesc = nullptr;
    QLineEdit* text_articulos = nullptr;
    QLineEdit* Text_pventa_display = nullptr;
    QLineEdit* Text_marc = nullptr;
    QLineEdit* Text_UM = nullptr;
    QLabel* Label_Dolares = nullptr;
    QLineEdit* Text_pventa = nullptr;  // hidden: the working price
    QLineEdit* cant_unidades = nullptr;
    PasosCaja* ud_cant_unidades = nullptr;
    QLineEdit* Text_cantxprecio = nullptr;

    // The state kept from loading to storing.
    QString cotizacion;
    ArticuloUnidades articulo;
    FilaListas fila;

protected:
    DialogoArticulo(frmMain& ventana, QWidget* parent);
    QGroupBox* crear_marco();
    // Steps 1 to 3 of every load: the frame, then (after the caller's own boxes) the
    // dollar notice and the stored units, which answers the stored text.
    void cargar_marco();
    void aviso_dolar();
    QString buscar_unidades_guardadas();
    // Recomputes the displays (each dialog has its own).
    virtual void recalcular() = 0;
    // The panel shows the article of the results grid's current row again.
    void refrescar_panel();

    frmMain& ventana_;
    QString moneda_;
};

}  // namespace Carritos
