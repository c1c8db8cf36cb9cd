#pragma once
// The add dialog of the register of clients and providers: one new record, each field
// checked as the user leaves it, stored when name and number are given.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmAgregarCliente : public QDialog {
    Q_OBJECT
public:
    // `tipoPreset`: the record kind chosen in the tab's kind list.
    explicit FrmAgregarCliente(const QString& tipoPreset, QWidget* parent = nullptr);

    // Shows the dialog modally, without owner, loaded afresh.
    static void mostrar(const QString& tipoPreset);

    // The load: lists, preset kind, empty fields and a discount of "0".
    void Form_Load();

    // Leaving a field: false keeps the focus in it.
    bool Text_razonsocialcliente_Validate();
    bool TextBox_descuentoCliente_Validate();
    bool TextBox_doccliente_Validate();
    bool Combo_tipodocCliente_Validate();
    bool TextBox_emailCliente_Validate();
    void Command_clipro_salvar_Click();

private:
    void crear_controles();
    void Combo_tipo_cliente_Click();
    void Combo_tipoivaCliente_Click();
    // The duplicate test of a number with its kind; false (after its message) when refused.
    bool documento_libre();

    QString tipoPreset_;
    QComboBox* Combo_tipo_cliente_ = nullptr;
    QLineEdit* Text_razonsocialcliente_ = nullptr;
    QComboBox* Combo_tipodocCliente_ = nullptr;
    QLineEdit* TextBox_doccliente_ = nullptr;
    QComboBox* Combo_tipoivaCliente_ = nullptr;
    QLineEdit* TextBox_domicilioCliente_ = nullptr;
    QLineEdit* TextBox_localidadCliente_ = nullptr;
    QLabel* Label_descuentoCliente_ = nullptr;
    QLineEdit* TextBox_descuentoCliente_ = nullptr;
    QLineEdit* TextBox_emailCliente_ = nullptr;
    QPushButton* Command_clipro_salvar_ = nullptr;
};
