/*
 * Modal dialog that adds a customer or supplier. mostrar builds it, fills it through Form_Load and
 * runs it; the constructor creates the controls and connects them, so the combo handlers already
 * run while the lists are being filled. Each leave check answers true to accept its box and false
 * to refuse it, after a lookup or a rule in Registro_Clipro or General_Functions. Saving tests the
 * required boxes and the discount again, gathers the boxes into a Registro and closes the dialog
 * only when the insert succeeds.
 */
#include "accounts/frmagregarcliente.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "accounts/registro_clipro.h"
#include "core/db_functions.h"
#include "core/filtro_caja_texto.h"
#include "accounts/controles.h"
#include "core/numeros.h"
#include "core/validaciones.h"
#include "platform/comprobacion_salida.h"
#include "platform/dialogos.h"
#include "platform/pregunta_al_cerrar.h"

namespace {

using Controles::log;

// The field checks' messages: an OK button, no icon, the program's title.
void aviso_campo(const QString& texto) { Dialogos::instancia().mensaje(texto); }

using Controles::con_nombre;

}  // namespace

// Keeps the preset type for Form_Load, which has to run before the dialog is shown: until then the
// combos are empty.
FrmAgregarCliente::FrmAgregarCliente(const QString& tipoPreset, QWidget* parent) : QDialog(parent), tipoPreset_(tipoPreset) {
    setObjectName(QStringLiteral("FrmAgregarCliente"));
    setWindowTitle(QStringLiteral("Agregar Cliente / Proveedor"));
    crear_controles();
    PreguntaAlCerrar::instalar(this);
}

// Creates the controls row by row, then sets the tab order, and connects the signals and leave
// checks last, when every control they use exists.
void FrmAgregarCliente::crear_controles() {
    auto* disposicion = new QVBoxLayout(this);
    auto* marco = new QGroupBox(QStringLiteral("Nuevo Cliente / Proveedor"), this);
    auto* rejilla = new QGridLayout(marco);
    int fila = 0;
    // Adds one labelled row and moves `fila` on. A single control spans columns 1 and 2; with a
    // second one, each takes a column, as the document type and number do. The label is returned
    // because the discount's label must be enabled and disabled along with its box.
    const auto renglon = [&](const QString& rotulo, QWidget* c, QWidget* segundo = nullptr) {
        auto* l = new QLabel(rotulo, marco);
        l->setBuddy(c);
        rejilla->addWidget(l, fila, 0);
        if (segundo) {
            rejilla->addWidget(c, fila, 1);
            rejilla->addWidget(segundo, fila, 2);
        } else {
            rejilla->addWidget(c, fila, 1, 1, 2);
        }
        ++fila;
        return l;
    };
    Combo_tipo_cliente_ = con_nombre<QComboBox>(marco, "Combo_tipo_cliente");
    renglon(QStringLiteral("Tipo"), Combo_tipo_cliente_);
    Text_razonsocialcliente_ = con_nombre<QLineEdit>(marco, "Text_razonsocialcliente");
    renglon(QStringLiteral("Razón Social"), Text_razonsocialcliente_);
    Combo_tipodocCliente_ = con_nombre<QComboBox>(marco, "Combo_tipodocCliente");
    TextBox_doccliente_ = con_nombre<QLineEdit>(marco, "TextBox_doccliente");
    renglon(QStringLiteral("Tipo y nro Doc"), Combo_tipodocCliente_, TextBox_doccliente_);
    Combo_tipoivaCliente_ = con_nombre<QComboBox>(marco, "Combo_tipoivaCliente");
    renglon(QStringLiteral("Posicion frente al IVA"), Combo_tipoivaCliente_);
    TextBox_domicilioCliente_ = con_nombre<QLineEdit>(marco, "TextBox_domicilioCliente");
    renglon(QStringLiteral("Domicilio"), TextBox_domicilioCliente_);
    TextBox_localidadCliente_ = con_nombre<QLineEdit>(marco, "TextBox_localidadCliente");
    renglon(QStringLiteral("Localidad"), TextBox_localidadCliente_);
    TextBox_descuentoCliente_ = con_nombre<QLineEdit>(marco, "TextBox_descuentoCliente");
    Label_descuentoCliente_ = renglon(QStringLiteral("Descuento"), TextBox_descuentoCliente_);
    Label_descuentoCliente_->setObjectName(QStringLiteral("Label_descuentoCliente"));
    TextBox_emailCliente_ = con_nombre<QLineEdit>(marco, "TextBox_emailCliente");
    renglon(QStringLiteral("Email"), TextBox_emailCliente_);
    Command_clipro_salvar_ = con_nombre<QPushButton>(marco, "Command_clipro_salvar");
    Command_clipro_salvar_->setText(QStringLiteral("Salvar"));
    Command_clipro_salvar_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    // Without this, Enter in a text box could press the button and save a half-filled form, since
    // push buttons in a QDialog are auto-default.
    Command_clipro_salvar_->setAutoDefault(false);
    // `fila` already points past the last row here, so the button gets a row of its own below the
    // email.
    rejilla->addWidget(Command_clipro_salvar_, fila, 2, Qt::AlignRight);
    rejilla->setColumnStretch(2, 1);
    disposicion->addWidget(marco);
    setMinimumWidth(480);

    // Each call places its second control right after its first, so the chain has to be built from
    // the first control to the last; calls in another order would break links already made.
    QWidget::setTabOrder(Combo_tipo_cliente_, Text_razonsocialcliente_);
    QWidget::setTabOrder(Text_razonsocialcliente_, Combo_tipodocCliente_);
    QWidget::setTabOrder(Combo_tipodocCliente_, TextBox_doccliente_);
    QWidget::setTabOrder(TextBox_doccliente_, Combo_tipoivaCliente_);
    QWidget::setTabOrder(Combo_tipoivaCliente_, TextBox_domicilioCliente_);
    QWidget::setTabOrder(TextBox_domicilioCliente_, TextBox_localidadCliente_);
    QWidget::setTabOrder(TextBox_localidadCliente_, TextBox_descuentoCliente_);
    QWidget::setTabOrder(TextBox_descuentoCliente_, TextBox_emailCliente_);
    QWidget::setTabOrder(TextBox_emailCliente_, Command_clipro_salvar_);

    // These fire on changes made by code as well as by the user, and Form_Load relies on that.
    // Selecting the entry that is already current fires nothing.
    connect(Combo_tipo_cliente_, &QComboBox::currentIndexChanged, this, [this] { Combo_tipo_cliente_Click(); });
    connect(Combo_tipoivaCliente_, &QComboBox::currentIndexChanged, this, [this] { Combo_tipoivaCliente_Click(); });
    connect(Command_clipro_salvar_, &QPushButton::clicked, this, [this] { Command_clipro_salvar_Click(); });
    ComprobacionSalida::instalar(Text_razonsocialcliente_, [this] { return Text_razonsocialcliente_Validate(); });
    General_Functions::instalar_filtro_numerico(TextBox_descuentoCliente_, QStringLiteral("real"));
    ComprobacionSalida::instalar(TextBox_descuentoCliente_, [this] { return TextBox_descuentoCliente_Validate(); });
    ComprobacionSalida::instalar(TextBox_doccliente_, [this] { return TextBox_doccliente_Validate(); });
    ComprobacionSalida::instalar(Combo_tipodocCliente_, [this] { return Combo_tipodocCliente_Validate(); });
    ComprobacionSalida::instalar(TextBox_emailCliente_, [this] { return TextBox_emailCliente_Validate(); });
}

// The dialog lives on the stack and exec blocks until it closes. Nothing is returned, so the
// caller does not learn whether a record was added.
void FrmAgregarCliente::mostrar(const QString& tipoPreset) {
    FrmAgregarCliente dialogo(tipoPreset);
    dialogo.Form_Load();
    dialogo.exec();
}

// Puts the form in its starting state. The order matters, because selecting an entry in a combo
// runs its handler, which changes other controls.
void FrmAgregarCliente::Form_Load() {
    log(QStringLiteral("Inicializando los controles del alta de Cli/pro"), "I");
    Combo_tipo_cliente_->clear();
    Combo_tipo_cliente_->addItems(Registro_Clipro::tipos_registro());
    // The default goes first and the preset over it. A combo that is not editable ignores a text
    // missing from its list, so an empty or unknown preset leaves the default selected.
    Combo_tipo_cliente_->setCurrentText(Registro_Clipro::kCliente);
    Combo_tipo_cliente_->setCurrentText(tipoPreset_);
    if (!Registro_Clipro::lleva_descuento(Combo_tipo_cliente_->currentText())) {
        TextBox_descuentoCliente_->setEnabled(false);
        Label_descuentoCliente_->setEnabled(false);
        TextBox_descuentoCliente_->clear();
    }
    Combo_tipodocCliente_->clear();
    // Filled before the IVA conditions: their handler may select the CUIT in this list, and on an
    // empty list that selection would be lost.
    Combo_tipodocCliente_->addItems(Registro_Clipro::tipos_documento());
    Combo_tipodocCliente_->setCurrentText(Registro_Clipro::kCuit);
    DB_Functions::llenar_combo(QString(), Combo_tipoivaCliente_, Registro_Clipro::condiciones_iva_alta_texto(), QStringLiteral("Internal"));
    // When this changes the selection, Combo_tipoivaCliente_Click runs and settles whether the
    // document type can be chosen.
    Combo_tipoivaCliente_->setCurrentText(Registro_Clipro::kConsumidorFinal);
    for (QLineEdit* caja : {Text_razonsocialcliente_, TextBox_doccliente_, TextBox_domicilioCliente_, TextBox_localidadCliente_,
                            TextBox_emailCliente_})
        caja->clear();
    // Set last because the type handler empties this box whenever the type changes. A disabled box
    // gets the "0" too, and saving reads it from there.
    TextBox_descuentoCliente_->setText(QStringLiteral("0"));
    log(QStringLiteral("Se terminaron de inicializar los controles del alta de  Cli/pro"), "I");
}

// Opens or closes the discount for the chosen type. The box is emptied in both cases, so that a
// figure typed for one type is not carried over to another.
void FrmAgregarCliente::Combo_tipo_cliente_Click() {
    const bool descuento = Registro_Clipro::lleva_descuento(Combo_tipo_cliente_->currentText());
    TextBox_descuentoCliente_->setEnabled(descuento);
    Label_descuentoCliente_->setEnabled(descuento);
    TextBox_descuentoCliente_->clear();
}

// Lets the user choose the document type only for the conditions that allow it. For the others the
// CUIT is selected before the combo is disabled; saving still reads the current text of a disabled
// combo. Going back to a condition with a choice leaves the CUIT selected.
void FrmAgregarCliente::Combo_tipoivaCliente_Click() {
    if (Registro_Clipro::tipo_doc_elegible(Combo_tipoivaCliente_->currentText())) {
        Combo_tipodocCliente_->setEnabled(true);
    } else {
        Combo_tipodocCliente_->setCurrentText(Registro_Clipro::kCuit);
        Combo_tipodocCliente_->setEnabled(false);
    }
}

// Looks for a record with the same name and, when the lookup brings a document number, tells the
// user which one. Two records may share a name, so the box is accepted either way.
bool FrmAgregarCliente::Text_razonsocialcliente_Validate() {
    const QString nombre = Text_razonsocialcliente_->text();
    const QString cuit = Registro_Clipro::cuit_por_nombre(nombre);
    if (!cuit.isEmpty()) aviso_campo(Registro_Clipro::mensaje_nombre_existente(nombre, cuit));
    return true;  // a warning only
}

// The check answers the message to show, empty when the discount passes. A refused text is left in
// the box for the user to correct.
bool FrmAgregarCliente::TextBox_descuentoCliente_Validate() {
    const QString mensaje = Registro_Clipro::comprobar_descuento_alta(TextBox_descuentoCliente_->text());
    if (mensaje.isEmpty()) return true;
    aviso_campo(mensaje);
    return false;
}

// Tells whether no record has this number with this document type, and warns when one does. The
// pair is what must be unique, so both the number box and the type combo call it. The count is
// compared as text because a conversion to a number would turn a failed, empty answer into 0 and
// let the document through.
bool FrmAgregarCliente::documento_libre() {
    const QString numero = TextBox_doccliente_->text();
    const QString tipoDoc = Combo_tipodocCliente_->currentText();
    // A failed count answers "": refused as if the number existed.
    if (Registro_Clipro::cantidad_con_documento(numero, tipoDoc) == QLatin1String("0")) return true;
    aviso_campo(Registro_Clipro::mensaje_documento_existente(tipoDoc, numero));
    return false;
}

bool FrmAgregarCliente::TextBox_doccliente_Validate() {
    using General_Functions::Documento;
    const Documento d = General_Functions::comprobar_documento(Combo_tipodocCliente_->currentText(), TextBox_doccliente_->text());
    // A number to be emptied is also a refused one: the box is cleared and the next line still
    // answers false, since the result was taken from the text before clearing.
    if (d == Documento::Vaciar) TextBox_doccliente_->clear();
    if (d != Documento::Valido) return false;
    // An empty number passes without a query, so the user can move on and fill it in later; saving
    // is what requires it.
    return TextBox_doccliente_->text().isEmpty() || documento_libre();
}

// Changing the type can make a free number a taken one, so the pair is looked up again. Without a
// number there is no pair to look up.
bool FrmAgregarCliente::Combo_tipodocCliente_Validate() {
    if (TextBox_doccliente_->text().isEmpty()) return true;
    return documento_libre();
}

bool FrmAgregarCliente::TextBox_emailCliente_Validate() {
    const QString mensaje = Registro_Clipro::comprobar_email(TextBox_emailCliente_->text());
    if (mensaje.isEmpty()) return true;
    aviso_campo(mensaje);
    return false;
}

// Checks, inserts and closes, in that order. Each early return leaves the dialog open with what
// was typed, so the user can correct it and press the button again.
void FrmAgregarCliente::Command_clipro_salvar_Click() {
    log(QStringLiteral("El usuario quiere seguir insertar un nuevo cliente / proveedor."), "A");
    const QString titulo = QStringLiteral("Error al insertar datos");
    // The leave check lets an empty number pass, so this is where a record without a document is
    // stopped.
    if (TextBox_doccliente_->text().isEmpty()) {
        Dialogos::instancia().mensaje(QStringLiteral("No se pueden insertar los datos con el número de documento vacío."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, titulo);
        return;
    }
    if (Text_razonsocialcliente_->text().isEmpty()) {
        Dialogos::instancia().mensaje(QStringLiteral("No se pueden insertar los datos con la razón social vacía."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, titulo);
        return;
    }
    // A discount that is not a number is saved as 0 instead of stopping the user. This comes
    // before the check below, which then sees the "0" and not the discarded text.
    if (!Numeros::es_numerico(TextBox_descuentoCliente_->text())) TextBox_descuentoCliente_->setText(QStringLiteral("0"));
    // A discount refused on leaving its box may still be there: nothing is saved with it.
    if (const QString motivo = Registro_Clipro::comprobar_descuento_alta(TextBox_descuentoCliente_->text()); !motivo.isEmpty()) {
        log(QStringLiteral("No se inserta el cliente / proveedor: ") + motivo, "A");
        aviso_campo(motivo);
        return;
    }
    log(QStringLiteral("Se procede a insertar los datos."), "I");

    // The fields go in as the texts on screen, the discount included; the three combos give the
    // text of their current entry.
    Registro_Clipro::Registro r;
    r.nombre = Text_razonsocialcliente_->text();
    r.direccion = TextBox_domicilioCliente_->text();
    r.cuit = TextBox_doccliente_->text();
    r.provincia = TextBox_localidadCliente_->text();
    r.descuento = TextBox_descuentoCliente_->text();
    r.tipo = Combo_tipoivaCliente_->currentText();
    r.tipo_doc = Combo_tipodocCliente_->currentText();
    r.tipo_record = Combo_tipo_cliente_->currentText();
    r.email = TextBox_emailCliente_->text();
    if (!Registro_Clipro::insertar(r)) return;  // the statement runner has told the user

    // Built from the record and not from the boxes, so the log and the message name what was
    // inserted.
    const QString hecho = QStringLiteral("Se registro correctamente el ") + r.tipo_record + QStringLiteral(" '") + r.nombre + QStringLiteral("'.");
    log(hecho, "A");
    Dialogos::instancia().mensaje(hecho, Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion,
                                  QStringLiteral("Agregar Cliente / Proveedor"));
    // Reached only after a successful insert; it ends the exec call in mostrar.
    accept();
}

#include "moc_frmagregarcliente.cpp"
