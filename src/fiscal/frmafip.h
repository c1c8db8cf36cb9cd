#pragma once
// "Control cruzado Facturas Brisolvek vs AFIP": the stored electronic invoices, each asked
// of the tax authority (FECompConsultar) and its totals compared. Reads only.
#include <QDialog>

class ListGrid;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class FrmAFIP : public QDialog {
    Q_OBJECT
public:
    explicit FrmAFIP(QWidget* padre = nullptr);
    // Opens the dialog modally.
    static void mostrar(QWidget* padre);

    // The control: lists the invoices of the search and checks each one.
    void Btn_BuscarListas_Click();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void controlar();

    QLineEdit* Text_buscar = nullptr;
    QDateEdit* DTP_Inicio = nullptr;
    QComboBox* Combo_referencia = nullptr;
    QPushButton* Btn_BuscarListas = nullptr;
    ListGrid* DataGridViewFacturas = nullptr;
};
