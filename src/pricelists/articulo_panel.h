#pragma once
// The article panel on page 0 of the cart tab strip: the article's list data, its mark
// pictures and buttons, and the two price views (short and detailed) that the sale-price
// calculation writes. Every control carries the name the rest of the program uses.
#include <QPalette>
#include <QWidget>
#include <array>
#include <initializer_list>

#include "pricelists/panel_precio_venta.h"
#include "pricelists/precio_venta.h"
#include "pricelists/recinto.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Tab_Listas {

// Sets `roles` of `w`'s palette to `color`. A palette set again as it stands changes
// nothing, yet the widget works its whole palette out anew: only a change is set.
void fijar_color(QWidget& w, const QColor& color, std::initializer_list<QPalette::ColorRole> roles);

// Sets the text of a box. A box that already shows it is left alone where setting it again
// would change nothing the clerk can see or use (a read-only box; a box he types in whose
// cursor, selection and undo steps are as setText leaves them): the box would lay its text
// out again, move a read-only box's cursor to the end and back, and draw it all again unchanged.
void poner_texto(QLineEdit& caja, const QString& texto);

// Its controls are laid out on one widget that fills it: a search's captions and pictures ask
// no layout above it for room it has (see Recinto).
class PanelArticulo : public Recinto, public PanelPrecioVenta {
    Q_OBJECT
public:
    // preciodetalle: the main window's "ver detalle (F12)" box, placed here.
    PanelArticulo(QCheckBox* preciodetalle, QWidget* parent);

    QString texto(Campo campo) const override;
    void escribir_texto(Campo campo, const QString& texto) override;
    void escribir_ayuda(Campo campo, const QString& ayuda) override;
    void publicar_precio(const PrecioPanel& precio) override { precio_ = precio; }
    // The price of the article shown as its last calculation left it: what a cart line, the
    // add dialog or an order line takes, never a box's text. Not valid while no article is
    // priced (none shown, a fill under way or cut short).
    const PrecioPanel& precio() const { return precio_; }

    // The text colour of the price fields (by the article's currency).
    void fijar_color_precios(const QColor& color);

    QLineEdit* TextBox_ID = nullptr;  // hidden: the lists row ID of the article shown
    std::array<QLineEdit*, 10> TextBox_articulo{};
    QLineEdit* TextBox_PLista = nullptr;
    QLineEdit* TextBox_PLista_grilla = nullptr;          // hidden
    QLineEdit* TextBox_PLista_original = nullptr;        // hidden
    QLineEdit* TextBox_PLista_grilla_unidad = nullptr;   // hidden
    QLineEdit* TextBox_Descuento = nullptr;
    QLineEdit* TextBox_Ganancia = nullptr;
    QLineEdit* Textbox_desusr = nullptr;
    QLineEdit* TextBox_Costo = nullptr;
    QLineEdit* TextBox_PTotal = nullptr;
    QLineEdit* TextBox_PTotal_civa = nullptr;
    QLabel* lPrecioSolo = nullptr;
    QLabel* lPrecioSolotarjeta = nullptr;
    QLabel* Label50 = nullptr;
    QLabel* articulo_label_16 = nullptr;
    QLabel* articulo_label_22 = nullptr;
    QLabel* Label_PListacustomBig = nullptr;
    QLabel* Label_PListacustom = nullptr;
    std::array<QLabel*, 8> Picture_testigo{};
    std::array<QPushButton*, 2> Command_testigo{};
    QPushButton* Command_Faltante = nullptr;
    QPushButton* Command_unudaddemedida = nullptr;
    QPushButton* Command_user_comments = nullptr;
    QGroupBox* framepreciosolo = nullptr;
    QGroupBox* framepreciodetalle = nullptr;
    QCheckBox* preciodetalle = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    QLineEdit* caja(Campo campo) const;
    QLabel* etiqueta(Campo campo) const;
    // A box lays its text out whenever it is set, on screen or not. Off screen (another tab
    // in front, the window hidden, the price view it belongs to hidden) the boxes show
    // nothing (NoEcho) and a search only stores their values, which every reader gets as
    // ever; shown, they lay out what they hold.
    void mostrar_textos(bool mostrar);

    QWidget* contenido_ = nullptr;  // the controls are laid out on it
    PrecioPanel precio_ = precio_sin_articulo();
};

}  // namespace Tab_Listas
