#pragma once
// The transfer dialog: moves an amount from one payment method to another on a date, with
// notes, stored as the ledger's two cross-linked transfer rows.
#include <QDialog>
#include <QString>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FrmPagosTransferencias : public QDialog {
    Q_OBJECT
public:
    explicit FrmPagosTransferencias(QWidget* parent = nullptr);

    // Shows the dialog modally, loaded anew for one showing; true when it stored.
    static bool mostrar(const QString& tipo_form);

    QString TIPO_FORM;
    qint32 RECUPERAR_ID = 0;

    void Form_Load();
    // Leave checks (false keeps the focus in the box).
    bool Text_Total_transferencia_Validate();
    bool medios_Validate();
    void Command_Agregar_Click();
    void Command_cancelar_Click();

    QDateEdit* DTPicker_fecha_transferencia() const { return DTPicker_fecha_transferencia_; }
    QComboBox* Combo_origen_mdp() const { return Combo_origen_mdp_; }
    QComboBox* Combo_destino_mdp() const { return Combo_destino_mdp_; }
    QLineEdit* Text_Total_transferencia() const { return Text_Total_transferencia_; }
    QPlainTextEdit* Text_Notas() const { return Text_Notas_; }
    QPushButton* Command_Agregar() const { return Command_Agregar_; }
    QPushButton* Command_cancelar() const { return Command_cancelar_; }

private:
    QGroupBox* Frame_Datos_ = nullptr;
    QDateEdit* DTPicker_fecha_transferencia_ = nullptr;
    QComboBox* Combo_origen_mdp_ = nullptr;
    QComboBox* Combo_destino_mdp_ = nullptr;
    QLineEdit* Text_Total_transferencia_ = nullptr;
    QPlainTextEdit* Text_Notas_ = nullptr;
    QPushButton* Command_Agregar_ = nullptr;
    QPushButton* Command_cancelar_ = nullptr;
};
