#pragma once
// The payment-destinations catalogue: lists the destinations, adds one and deletes those
// that are not fixed. Destinations are not edited in place.
#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class ListGrid;
class ListaImagenes;

class FrmDestinosDePago : public QDialog {
    Q_OBJECT
public:
    explicit FrmDestinosDePago(QWidget* parent = nullptr);

    // Shows the catalogue modally over `owner`, loaded afresh.
    static void mostrar(QWidget* owner);

    void Form_Load();
    void Inicializar_DataGridViewFdP();
    void vaciar_Controles();
    void Command_clipro_salvar_Click();
    void DataGridViewFdP_CellClick(int row, int col);

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void crear_controles();

    QLineEdit* Text_mediodepago_ = nullptr;
    QLineEdit* Text_descripcion_ = nullptr;
    QComboBox* Combo_proveedor_ = nullptr;
    QPushButton* Command_clipro_salvar_ = nullptr;
    ListGrid* DataGridViewFdP_ = nullptr;
    std::shared_ptr<ListaImagenes> ImageList1_;
};
