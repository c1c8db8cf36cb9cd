#pragma once
// The administrator-password dialog "Password": sets a password (locks the economic data),
// removes it (unlocks for good) or opens the detailed price view once, by the mode the
// caller wrote into frmMain::set_pass just before showing it. Modal; every opening starts
// with empty boxes, and the boxes are emptied again when it closes.
#include <QDialog>

class frmMain;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmPassword : public QDialog {
    Q_OBJECT
public:
    inline static const QString kEstablecer = QStringLiteral("establecer_password");
    inline static const QString kSacar = QStringLiteral("sacar_el_password");
    inline static const QString kTemporal = QStringLiteral("desbloquo_temporal_para_precio");

    // The load: the frame and captions of the mode in ventana.set_pass.
    explicit frmPassword(frmMain& ventana);
    ~frmPassword() override;

    // Shows a new dialog modally in the mode of ventana.set_pass.
    static void mostrar(frmMain& ventana);

    // The accept button's action (also Enter in the second or the unlock box).
    void Cmd_Aceptar_Click();

    QGroupBox* set_Password = nullptr;
    QGroupBox* try_Password = nullptr;
    QLabel* Label_psw1 = nullptr;
    QLineEdit* Text_pass = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Text_pass1 = nullptr;
    QLabel* Label_contrasena = nullptr;
    QLineEdit* Text_pass_unblock = nullptr;
    QLabel* Label_warning = nullptr;
    QPushButton* Cmd_Aceptar = nullptr;
    QPushButton* cmd_cerrar = nullptr;

protected:
    void done(int resultado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void vaciar_cajas();
    void Form_Unload();

    frmMain& ventana_;
    bool descargado_ = false;
};
