#pragma once
// "Búsqueda de Facturas": the modal dialog in which the counter staff find stored sales by
// text, kind and start date and act on them: take one into a cart, delete a saved cart,
// merge saved carts, and (when invoicing registered them) the electronic invoice's credit
// note and facsimile. One instance serves the whole run; its public fields keep their
// values after it closes, and it loads again each time it is shown.
#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>

#include "carts/busqueda_facturas.h"
#include "carts/documentos_busqueda.h"

class ListGrid;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Carritos {

struct Carrito;

class FrmBuscarFacturas : public QDialog {
    Q_OBJECT
public:
    // The one instance, owned by `duenio` (made the first time).
    static FrmBuscarFacturas& instancia(QWidget* duenio);

    explicit FrmBuscarFacturas(QWidget* parent = nullptr);

    // Loads the dialog (fields reset, grid empty) and shows it modal.
    int mostrar();
    // The load alone: start date a month back, kind "Todos", result fields reset, grid empty.
    void cargar();

    // Public fields, read by the cart's open button after the dialog closes.
    QString ID_Factura = QStringLiteral("0");
    QString nro_referencia;
    bool cancelado = true;
    // The cart a taken sale goes to, set by its open button (nullptr: none named). A cart
    // that has lines is replaced only when the user says so.
    const Carrito* destino = nullptr;

    // Runs the search of the search box, start date and kind into the grid.
    void populate_grilla_facturas();

    // Controls, for the program and its tests.
    QLineEdit* Text_buscar() const { return Text_buscar_; }
    QComboBox* Combo_referencia() const { return Combo_referencia_; }
    QDateEdit* DTP_Inicio() const { return DTP_Inicio_; }
    ListGrid* DataGridViewFacturas() const { return grilla_; }
    QLabel* Label_tot_sel() const { return Label_tot_sel_; }
    QPushButton* Command_Factura_Electronica() const { return Command_Factura_Electronica_; }
    QPushButton* Command_notadecredito() const { return Command_notadecredito_; }

private:
    // The terms of a search, kept for the one the grid shows.
    struct Busqueda {
        QString texto;
        QDate inicio;
        QString tipo;
    };

    void crear_controles();
    void buscar();
    void llenar_grilla(const Busqueda& busqueda);
    void repetir_busqueda();
    void fila_cambiada();
    void seleccion_cambiada();
    void cargar_carrito(bool revisar_seleccion);
    void recuperar_facsimil();
    void nota_de_credito();
    bool una_fila(const QString& titulo);
    QList<FilaElegida> seleccion() const;

    QGroupBox* Frame1_ = nullptr;
    QLineEdit* Text_buscar_ = nullptr;
    QComboBox* Combo_referencia_ = nullptr;
    QDateEdit* DTP_Inicio_ = nullptr;
    QPushButton* Btn_BuscarListas_ = nullptr;
    ListGrid* grilla_ = nullptr;
    QLabel* Label_tot_sel_ = nullptr;
    QPushButton* Command_ponerenelcarrito_ = nullptr;
    QPushButton* Command_borrar_ = nullptr;
    QPushButton* Command_unir_carritos_ = nullptr;
    QPushButton* Command_Factura_Electronica_ = nullptr;
    QPushButton* Command_notadecredito_ = nullptr;
    QPushButton* Command2_ = nullptr;
    Busqueda mostrada_;  // the search whose rows the grid shows
    bool es_factura_electronica_ = false;
};

// The cart's open button: the search over `duenio`, then the chosen stored sale loaded
// into `carrito` (its lines replaced only after the user said so in the search).
void abrir_carrito_guardado(QWidget* duenio, const Carrito& carrito);

}  // namespace Carritos
