#pragma once
// The payment-methods catalogue: lists the methods, adds one, deletes those that are not
// fixed, and edits instalments, surcharge and use in the grid.
#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class ListGrid;
class ListaImagenes;

class frmMediosDePago : public QDialog {
    Q_OBJECT
public:
    explicit frmMediosDePago(QWidget* parent = nullptr);

    // Shows the catalogue modally over `owner`, loaded afresh.
    static void mostrar(QWidget* owner);

    void Form_Load();
    void Inicializar_DataGridViewFdP();
    void vaciar_Controles();

    // Leaving a box: false keeps the focus in it.
    bool Text_mediodepago_Validate();
    bool Text_cuotas_Validate();
    bool Text_recargo_Validate();
    void Command_clipro_salvar_Click();

    // The grid's events.
    void DataGridViewFdP_CellClick(int row, int col);
    void DataGridViewFdP_BeforeEdit(int row, int col, bool& cancelar);
    void DataGridViewFdP_AfterEdit(int row, int col, QString& nuevo, bool& cancelar);

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void crear_controles();

    QLineEdit* Text_mediodepago_ = nullptr;
    QLineEdit* Text_descripcion_ = nullptr;
    QLineEdit* Text_cuotas_ = nullptr;
    QLineEdit* Text_recargo_ = nullptr;
    QComboBox* Combo_tipo_de_medio_ = nullptr;
    QPushButton* Command_clipro_salvar_ = nullptr;
    ListGrid* DataGridViewFdP_ = nullptr;
    QComboBox* Combo_tipo_medio_edit_ = nullptr;
    std::shared_ptr<ListaImagenes> ImageList1_;
};
