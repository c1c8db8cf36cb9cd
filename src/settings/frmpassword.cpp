/*
 * Runs one modal password dialog that does one of three jobs, chosen by the text in the main
 * window's `set_pass`: store a password, remove it, or open the price detail for the moment. The
 * constructor builds both groups of boxes and shows the one the mode needs. Cmd_Aceptar_Click
 * reads the mode again and does the work through the ini parameter and the configuration tab, so
 * `set_pass` has to be set before construction and stay the same while the dialog is open.
 * Accepting and cancelling both end in done(), which empties the boxes and settles the
 * price-detail check box by its "Tag" property.
 */
#include "settings/frmpassword.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ini.h"
#include "platform/dialogos.h"
#include "settings/clave_admin.h"
#include "settings/tab_configuracion.h"
#include "shell/frmmain.h"

namespace {

// The ini parameter with the password in the form that forma_guardada returns. An empty value
// means that no password is set.
const QString kClave = QStringLiteral("admin_block");
const QString kTituloError = QStringLiteral("Error en la contraseña");

// `padre` owns the box and deletes it; the echo mode masks what is typed.
QLineEdit* caja_password(QWidget* padre, const QString& nombre) {
    auto* caja = new QLineEdit(padre);
    caja->setObjectName(nombre);
    caja->setEchoMode(QLineEdit::Password);
    return caja;
}

void error(const QString& texto) { Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, kTituloError); }

}  // namespace

// Both groups are built in every mode and the mode only hides one of them, so all three box
// pointers can be used by eventFilter and vaciar_cajas without asking for the mode.
frmPassword::frmPassword(frmMain& ventana) : QDialog(&ventana), ventana_(ventana) {
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Password"));
    setModal(true);
    // mostrar() keeps the dialog on the stack, so Qt must not delete it when it closes.
    setAttribute(Qt::WA_DeleteOnClose, false);

    set_Password = new QGroupBox(QStringLiteral("Establecer una nueva contraseña"), this);
    set_Password->setObjectName(QStringLiteral("set_Password"));
    auto* rejilla = new QGridLayout(set_Password);
    Label_psw1 = new QLabel(QStringLiteral("Contraseña"), set_Password);
    Label_psw1->setObjectName(QStringLiteral("Label_psw1"));
    Text_pass = caja_password(set_Password, QStringLiteral("Text_pass"));
    Label1 = new QLabel(QStringLiteral("Repita la Contraseña"), set_Password);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text_pass1 = caja_password(set_Password, QStringLiteral("Text_pass1"));
    rejilla->addWidget(Label_psw1, 0, 0);
    rejilla->addWidget(Text_pass, 0, 1);
    rejilla->addWidget(Label1, 1, 0);
    rejilla->addWidget(Text_pass1, 1, 1);

    try_Password = new QGroupBox(QStringLiteral("Desbloquear tab de configuración"), this);
    try_Password->setObjectName(QStringLiteral("try_Password"));
    auto* prueba = new QGridLayout(try_Password);
    Label_contrasena = new QLabel(QStringLiteral("Contraseña"), try_Password);
    Label_contrasena->setObjectName(QStringLiteral("Label_contrasena"));
    Text_pass_unblock = caja_password(try_Password, QStringLiteral("Text_pass_unblock"));
    Label_warning = new QLabel(try_Password);
    Label_warning->setObjectName(QStringLiteral("Label_warning"));
    Label_warning->setWordWrap(true);
    prueba->addWidget(Label_contrasena, 0, 0);
    prueba->addWidget(Text_pass_unblock, 0, 1);
    prueba->addWidget(Label_warning, 1, 0, 1, 2);

    Cmd_Aceptar = new QPushButton(QStringLiteral("Guardar Contraseña"), this);
    Cmd_Aceptar->setObjectName(QStringLiteral("Cmd_Aceptar"));
    // QDialog would otherwise let Enter press an auto-default button; what Enter does in the boxes
    // is decided in eventFilter.
    Cmd_Aceptar->setAutoDefault(false);
    cmd_cerrar = new QPushButton(QStringLiteral("Cancelar"), this);
    cmd_cerrar->setObjectName(QStringLiteral("cmd_cerrar"));
    cmd_cerrar->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(Cmd_Aceptar);
    botones->addWidget(cmd_cerrar);

    auto* columna = new QVBoxLayout(this);
    columna->addWidget(set_Password);
    columna->addWidget(try_Password);
    columna->addLayout(botones);

    connect(Cmd_Aceptar, &QPushButton::clicked, this, &frmPassword::Cmd_Aceptar_Click);
    connect(cmd_cerrar, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit* caja : {Text_pass, Text_pass1, Text_pass_unblock}) caja->installEventFilter(this);

    // The load, by the mode.
    const QString modo = ventana_.set_pass;
    if (modo == kEstablecer) {
        set_Password->show();
        try_Password->hide();
        Label_warning->clear();
        setTabOrder(Text_pass, Text_pass1);
        Text_pass->setFocus();
    } else {
        // Any mode other than kEstablecer comes here, and any but kSacar gets the texts of the
        // temporary unlock.
        set_Password->hide();
        try_Password->show();
        Cmd_Aceptar->setText(QStringLiteral("Desbloquear configuración"));
        cmd_cerrar->setText(QStringLiteral("Volver"));
        Text_pass_unblock->setFocus();
        if (modo == kSacar) {
            prueba->setContentsMargins(prueba->contentsMargins() + QMargins(0, 20, 0, 0));
            Label_warning->clear();
            Label_warning->hide();
        } else {
            Label_warning->setText(QStringLiteral("Este desbloqueo es solo temporal. Para volverlo permanente, quite la contraseña de la "
                                                  "solapa \"configuración\"."));
            try_Password->setTitle(QStringLiteral("Desbloquear detalle de precios"));
        }
    }
}

// Covers a dialog destroyed without passing through done(). The boxes still exist here, because
// the base class deletes its children later.
frmPassword::~frmPassword() { vaciar_cajas(); }

// exec() returns once the dialog is closed. Its result is not passed on: callers see the effect in
// the ini parameter, the tab and the check box.
void frmPassword::mostrar(frmMain& ventana) {
    frmPassword dialogo(ventana);
    dialogo.exec();
}

bool frmPassword::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad. Returning true keeps the
        // key from the box and from QDialog's own handling of Enter.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (objeto == Text_pass) Text_pass1->setFocus();
            else Cmd_Aceptar_Click();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// A refused entry returns early and leaves the dialog open for another try; accept() is reached
// only after the work is done.
void frmPassword::Cmd_Aceptar_Click() {
    const QString modo = ventana_.set_pass;
    if (modo == kEstablecer) {
        if (Text_pass->text() != Text_pass1->text()) {
            error(QStringLiteral("Las contraseñas no coinciden. Modifique ambas contraseñas para que sean identicas e intente nuevamente"));
            return;
        }
        // Two empty boxes are equal and pass the test above, so emptiness needs its own test.
        if (Text_pass->text().isEmpty()) {
            error(QStringLiteral("La contraseña no puede quedar vacía. Escriba una contraseña en ambas casillas e intente nuevamente"));
            return;
        }
        INI_Functions::grabar_parametro_ini(kClave, Tab_Configuracion::forma_guardada(Text_pass->text()));
        Dialogos::instancia().mensaje(QStringLiteral("La Contraseña se guardo con éxito"), Dialogos::Botones::Aceptar,
                                      Dialogos::Icono::Informacion, QStringLiteral("Contraseña guardada"));
        // de() may give no tab; the password is stored by then, and only the change of the tab's
        // state is left out.
        if (Tab_configuracion* tab = Tab_configuracion::de(ventana_)) tab->estado_bloqueado();
        accept();
        return;
    }
    const QString guardado = INI_Functions::leer_parametro_ini(kClave);
    // With no password stored there is nothing to protect.
    if (!guardado.isEmpty() && !Tab_Configuracion::password_coincide(Text_pass_unblock->text(), guardado)) {
        error(QStringLiteral("La Contraseña ingresada no es válida. Por favor intente nuevamente"));
        Text_pass_unblock->clear();
        return;
    }
    if (modo == kSacar) {
        // The empty value is what the test above takes as "no password", so this write makes the
        // unlock permanent.
        INI_Functions::grabar_parametro_ini(kClave, QString());
        if (Tab_configuracion* tab = Tab_configuracion::de(ventana_)) tab->estado_desbloqueado();
    } else if (Tab_configuracion* tab = Tab_configuracion::de(ventana_)) {
        tab->mostrar_panel_precio(true);
        // Has to be set before accept(), which runs done() and with it Form_Unload: without "OK"
        // there, the price-detail box would be unticked again.
        ventana_.preciodetalle()->setProperty("Tag", QStringLiteral("OK"));
    }
    accept();
}

void frmPassword::done(int resultado) {
    Form_Unload();
    QDialog::done(resultado);
}

// Runs once per dialog. A second pass would find the Tag already emptied and untick a box that the
// first pass had left ticked.
void frmPassword::Form_Unload() {
    if (descargado_) return;
    descargado_ = true;
    vaciar_cajas();
    QCheckBox* detalle = ventana_.preciodetalle();
    // Cancelling a temporary unlock leaves no "OK", so the tick goes back off. After a successful
    // one the tick stays, and the Tag is emptied so that the permission does not carry over to the
    // next dialog.
    if (detalle->property("Tag").toString() != QLatin1String("OK")) detalle->setChecked(false);
    detalle->setProperty("Tag", QString());
}

void frmPassword::vaciar_cajas() {
    for (QLineEdit* caja : {Text_pass, Text_pass1, Text_pass_unblock})
        if (caja) caja->clear();
}

#include "moc_frmpassword.cpp"
