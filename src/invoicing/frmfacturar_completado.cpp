/*
 * Shows the result of an authorised invoice and records what the clerk wants done next. One dialog
 * serves each invoice: mostrar_factura_completada fills its input fields, mostrar loads the
 * controls from them and blocks until the dialog closes, and eleccion then packs the outcome. The
 * buttons meet in elegir, which sets the flags and accepts; the close box and Escape go through
 * the question in closeEvent and leave the flags false. The fields must be set before mostrar,
 * because Form_Load reads them and resets the previous choice.
 */
#include "invoicing/frmfacturar_completado.h"

#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWindow>
#include <algorithm>

#include "core/ini.h"
#include "core/log.h"
#include "core/simbolo_qr.h"
#include "invoicing/factura_completada.h"
#include "invoicing/log_facturacion.h"
#include "platform/comprobacion_salida.h"
#include "platform/dialogos.h"

using namespace Facturacion;

namespace {

// Sizes in twips, 1440 to the inch, turned into pixels by px. At 96 dpi the dialog is 604 pixels
// wide and 357 high, or 438 high with the certificate warning.
constexpr int kAncho = 9060;
constexpr int kAlto = 5355;
constexpr int kAltoConAviso = 6570;

// The small picture beside the environment note: a green leaf, 40 × 37 pixels.
QPixmap hoja() {
    QPixmap p(40, 37);
    // A new pixmap's content is undefined, so it is cleared before anything is painted on it.
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setBrush(QColor(46, 139, 87));
    pintor.setPen(Qt::NoPen);
    pintor.drawEllipse(QRectF(6, 4, 28, 29));
    pintor.setPen(QPen(QColor(240, 255, 240), 2));
    pintor.drawLine(QPointF(12, 30), QPointF(30, 8));
    return p;
}

}  // namespace

FrmFacturar_Completado& FrmFacturar_Completado::instancia() {
    // Held by a pointer that is not deleted, so no widget is destroyed at exit after the
    // application object has gone. It is built on the first call, which therefore needs a running
    // QApplication.
    static FrmFacturar_Completado* dialogo = new FrmFacturar_Completado();
    return *dialogo;
}

FrmFacturar_Completado::FrmFacturar_Completado(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmFacturar_Completado"));
    setWindowTitle(QStringLiteral("Resumen del documento"));
    setModal(true);
    crear_controles();
}

// At 96 dpi one pixel is 15 twips, so 1935 twips give 129 pixels. The result follows the screen's
// logical resolution.
int FrmFacturar_Completado::px(int twips) const { return qRound(twips * logicalDpiX() / 1440.0); }

// Builds the controls once, from the constructor; texts that depend on the invoice are filled in
// by Form_Load at each show.
void FrmFacturar_Completado::crear_controles() {
    setFixedSize(px(kAncho), px(kAlto));
    // The twip layout holds its texts at the 8-point size it was drawn for.
    QFont letra = font();
    letra.setPointSizeF(8);
    setFont(letra);
    // Positions are relative to the widget's parent: a label inside a frame counts from the
    // frame's corner, not from the dialog's.
    const auto colocar = [this](QWidget* w, const char* nombre, int x, int y, int ancho, int alto) {
        w->setObjectName(QString::fromLatin1(nombre));
        w->setGeometry(px(x), px(y), px(ancho), px(alto));
    };
    auto* Frame_text = new QGroupBox(this);
    colocar(Frame_text, "Frame_text", 120, 120, 8775, 735);
    Label_text_ = new QLabel(Frame_text);
    colocar(Label_text_, "Label_text", 120, 240, 8550, 375);
    Label_text_->setAlignment(Qt::AlignCenter);
    QFont grande = Label_text_->font();
    grande.setPointSizeF(13.5);
    Label_text_->setFont(grande);

    auto* Frame_AFIP = new QGroupBox(this);
    colocar(Frame_AFIP, "Frame_AFIP", 120, 840, 8775, 3495);
    Image1_ = new QLabel(Frame_AFIP);
    // Starts with no size; dibujar_qr gives it the size of the picture.
    colocar(Image1_, "Image1", 720, 240, 0, 0);
    Label_CAE_ = new QLabel(Frame_AFIP);
    colocar(Label_CAE_, "Label_CAE", 720, 3120, 2775, 255);
    Label_CAE_->setAlignment(Qt::AlignCenter);
    auto* Label_mail = new QLabel(QStringLiteral("Email"), Frame_AFIP);
    colocar(Label_mail, "Label_mail", 4440, 240, 855, 375);
    Text_email_ = new QLineEdit(Frame_AFIP);
    colocar(Text_email_, "Text_email", 4440, 480, 4095, 285);
    auto* Label1 = new QLabel(QStringLiteral("Teléfono *"), Frame_AFIP);
    colocar(Label1, "Label1", 4440, 960, 855, 375);
    Text_telefono_ = new QLineEdit(Frame_AFIP);
    colocar(Text_telefono_, "Text_telefono", 4440, 1320, 4095, 285);
    auto* Image2 = new QLabel(Frame_AFIP);
    colocar(Image2, "Image2", 4440, 1800, 600, 555);
    Image2->setPixmap(hoja());
    auto* Label3 = new QLabel(QStringLiteral("Cuidemos el medio ambiente"), Frame_AFIP);
    colocar(Label3, "Label3", 5160, 1800, 3375, 375);  // as wide as the note below, so the bold line is not cut
    QFont negrita = Label3->font();
    negrita.setBold(true);
    Label3->setFont(negrita);
    auto* Label2 =
        new QLabel(QStringLiteral("Enviar la factura por Emaill o Whatsapp son las soluciones más ecologicas."), Frame_AFIP);
    colocar(Label2, "Label2", 5160, 2040, 3375, 855);
    Label2->setWordWrap(true);
    // Its box reaches into the note below: the text starts at the top, as drawn.
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* Label4 = new QLabel(QStringLiteral("* Para enviar la factura por Whatsapp tiene que tener el cliente de whasapp instalado "
                                             "en esta computadora."),
                              Frame_AFIP);
    colocar(Label4, "Label4", 4440, 2640, 4095, 495);
    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // This font wraps the note to three lines: the box takes them all (the frame has room).
    Label4->resize(Label4->width(), std::max(Label4->height(), Label4->heightForWidth(Label4->width())));

    // Takes the member pointer by reference and fills it. Buttons start 2280 twips apart, 1935
    // wide with a gap of 345, so the last ends at 8895, level with the frames' right edge.
    const auto boton = [&](QPushButton*& b, const char* nombre, const QString& texto, int x) {
        b = new QPushButton(texto, this);
        colocar(b, nombre, x, 4440, 1935, 375);
        // A QDialog clicks an auto-default button on Enter; with this off, Enter in a text box
        // does not choose an action and close the dialog.
        b->setAutoDefault(false);
    };
    boton(Command_aceptar_, "Command_aceptar", QStringLiteral("Aceptar y Cerrar"), 120);
    boton(Command_facsimil_, "Command_facsimil", QStringLiteral("Imprimir Facsimil"), 2400);
    boton(Command_whatsapp_, "Command_whatsapp", QStringLiteral("Enviar por Whastapp"), 4680);
    boton(Command_mail_, "Command_mail", QStringLiteral("Enviar por e-mail"), 6960);

    Label_certificado_ = new QLabel(kPlantillaAvisoCertificado, this);
    // The warning runs from 5040 to 6015 twips, past the normal height of 5355, which is why
    // Form_Load makes the dialog taller when it is shown.
    colocar(Label_certificado_, "Label_certificado", 120, 5040, 8550, 975);
    Label_certificado_->setWordWrap(true);
    Label_certificado_->setFont(negrita);
    Label_certificado_->setStyleSheet(QStringLiteral("color: red;"));

    // Each call places the second control right after the first, so the calls must follow the
    // chain: e-mail, facsimile, accept, send by mail, telephone, WhatsApp.
    setTabOrder(Text_email_, Command_facsimil_);
    setTabOrder(Command_facsimil_, Command_aceptar_);
    setTabOrder(Command_aceptar_, Command_mail_);
    setTabOrder(Command_mail_, Text_telefono_);
    setTabOrder(Text_telefono_, Command_whatsapp_);

    connect(Command_aceptar_, &QPushButton::clicked, this, [this] { Command_aceptar_Click(); });
    connect(Command_facsimil_, &QPushButton::clicked, this, [this] { Command_facsimil_Click(); });
    connect(Command_mail_, &QPushButton::clicked, this, [this] { Command_mail_Click(); });
    connect(Command_whatsapp_, &QPushButton::clicked, this, [this] { Command_whatsapp_Click(); });
    ComprobacionSalida::instalar(Text_email_, [this] { return Text_email_Validate(); });
    ComprobacionSalida::instalar(Text_telefono_, [this] { return Text_telefono_Validate(); });
}

// Loads the dialog, places it over the owner's window and returns once it is closed. Without an
// owner it is shown where the window system puts it.
void FrmFacturar_Completado::mostrar(QWidget* duenio) {
    // The one instance outlives every window: the owner is only the window it stands over.
    QWidget* ventana = duenio ? duenio->window() : nullptr;
    if (ventana && ventana->windowHandle()) {
        // Forces the native window into being; before the first show windowHandle() would be null
        // and the owner could not be set.
        winId();
        if (windowHandle()) windowHandle()->setTransientParent(ventana->windowHandle());
    }
    // The load comes before the move, because it fixes the height and the centring uses that size.
    Form_Load();
    if (ventana) move(ventana->frameGeometry().center() - rect().center());
    exec();
}

// Prepares the reused dialog for the current invoice. The flags are cleared first, so that a
// choice made for the previous invoice cannot be read as the answer for this one.
void FrmFacturar_Completado::Form_Load() {
    log(QStringLiteral("Inicializo el formulario FrmFacturar_Completado."));
    cierrePorBoton_ = false;
    print_facsimil = sendbymail = sendbywhatsapp = false;
    log(QStringLiteral("cargo los datos del cliente '") + QString::number(Cliente_ID) + QStringLiteral("'. con teléfono '") +
        Cliente_Telefono + QStringLiteral("' y email '") + Cliente_mail + QStringLiteral("'."));
    Text_email_->setText(Cliente_mail);
    Text_telefono_->setText(Cliente_Telefono);
    dibujar_qr();
    Dialogos::texto_plano(*Label_CAE_, QStringLiteral("CAE: ") + CAE);
    // An empty text means there is nothing to warn about: the dialog then returns to its normal
    // height, which matters when the previous show had the taller one.
    const QString aviso = aviso_certificado(INI_Functions::leer_parametro_ini(QStringLiteral("FE_cert_vence_en_30")),
                                            INI_Functions::leer_parametro_ini(QStringLiteral("FE_cert_fcha_vto")));
    if (!aviso.isEmpty()) {
        setFixedSize(px(kAncho), px(kAltoConAviso));
        Dialogos::texto_plano(*Label_certificado_, aviso);
        log(QStringLiteral("ATENCION: El certificado esta por vencer."));
    } else {
        setFixedSize(px(kAncho), px(kAlto));
        Dialogos::texto_plano(*Label_certificado_, kPlantillaAvisoCertificado);
    }
    // The window's height here is its inside: the warning's top would show below the buttons.
    Label_certificado_->setVisible(!aviso.isEmpty());
    Dialogos::texto_plano(*Label_text_, texto_comprobante_generado(CAE));
    // At the load only emptiness decides whether the two send buttons are enabled; the form of the
    // address and number is checked by the validators below.
    Command_mail_->setEnabled(!Text_email_->text().isEmpty());
    Command_whatsapp_->setEnabled(!Text_telefono_->text().isEmpty());
    Text_email_->setFocus();
    log(QStringLiteral("Inicializado el formulario FrmFacturar_Completado."));
}

// Draws the QR for the current CAE and keeps its text for texto_qr. When there is no text or no
// image, the label is emptied and shrunk to nothing; otherwise the previous invoice's QR would
// remain in the reused dialog.
void FrmFacturar_Completado::dibujar_qr() {
    textoQr_ = texto_qr_factura(CAE);
    const QImage imagen = textoQr_.isEmpty() ? QImage() : Simbolo_QR::crear_imagen_QR(textoQr_, logicalDpiX());
    if (imagen.isNull()) {
        Image1_->clear();
        Image1_->resize(0, 0);
        return;
    }
    Image1_->setPixmap(QPixmap::fromImage(imagen));
    Image1_->resize(imagen.size());  // the picture's own size, never stretched
}

// Checks the address and enables sending by mail only for a text that passes and is not empty.
// Cliente_mail takes the typed text in either case, so the field follows the box.
bool FrmFacturar_Completado::Text_email_Validate() {
    const bool pasa = email_aceptable(Text_email_->text());
    if (!pasa)
        Dialogos::instancia().mensaje(QStringLiteral("El contenido del campo 'Email' no parece ser válido."), Dialogos::Botones::Aceptar,
                                      Dialogos::Icono::Ninguno, Dialogos::kTitulo);
    Command_mail_->setEnabled(pasa && !Text_email_->text().isEmpty());
    Cliente_mail = Text_email_->text();
    return pasa;
}

// Works like the e-mail check, for the telephone and the WhatsApp button; Cliente_Telefono also
// takes the text when it does not pass.
bool FrmFacturar_Completado::Text_telefono_Validate() {
    const bool pasa = telefono_aceptable(Text_telefono_->text());
    if (!pasa)
        Dialogos::instancia().mensaje(QStringLiteral("Ingrese solo números en el campo del Teléfono"), Dialogos::Botones::Aceptar,
                                      Dialogos::Icono::Ninguno, Dialogos::kTitulo);
    Command_whatsapp_->setEnabled(pasa && !Text_telefono_->text().isEmpty());
    Cliente_Telefono = Text_telefono_->text();
    return pasa;
}

// Can be read after the dialog has closed: the values stay until the next load or until a caller
// sets new ones.
EleccionCompletado FrmFacturar_Completado::eleccion() const {
    EleccionCompletado e;
    e.print_facsimil = print_facsimil;
    e.sendbymail = sendbymail;
    e.sendbywhatsapp = sendbywhatsapp;
    e.Cliente_mail = Cliente_mail;
    e.Cliente_Telefono = Cliente_Telefono;
    return e;
}

// Common end of the four buttons. Only the three flags are taken from the button's choice; the
// e-mail and telephone keep what the boxes gave them.
void FrmFacturar_Completado::elegir(BotonCompletado boton) {
    const EleccionCompletado e = eleccion_boton(boton);
    print_facsimil = e.print_facsimil;
    sendbymail = e.sendbymail;
    sendbywhatsapp = e.sendbywhatsapp;
    // Set before accept(), so that a close event from here on does not ask whether to leave
    // without a choice.
    cierrePorBoton_ = true;
    accept();
}

void FrmFacturar_Completado::Command_aceptar_Click() { elegir(BotonCompletado::Aceptar); }
void FrmFacturar_Completado::Command_facsimil_Click() { elegir(BotonCompletado::Facsimil); }
void FrmFacturar_Completado::Command_mail_Click() { elegir(BotonCompletado::Mail); }

// The prefixed number goes to the box and to Cliente_Telefono before the dialog closes, so
// eleccion hands the caller the number with its prefix.
void FrmFacturar_Completado::Command_whatsapp_Click() {
    Text_telefono_->setText(telefono_con_prefijo(Text_telefono_->text()));
    Cliente_Telefono = Text_telefono_->text();
    elegir(BotonCompletado::Whatsapp);
}

// Asks only when no button has chosen. Any answer but Si keeps the dialog open; after Si the flags
// are still false from the load, which the caller reads as nothing to print or send.
void FrmFacturar_Completado::closeEvent(QCloseEvent* evento) {
    if (!cierrePorBoton_ &&
        Dialogos::instancia().mensaje(QStringLiteral("La factura generada no será impresa ni enviada al cliente en este momento - Está "
                                                     "de acuerdo?"),
                                      Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta,
                                      QStringLiteral("Cerrar ventana")) != Dialogos::Respuesta::Si) {
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}

// QDialog would reject on Escape without asking; close() sends it through closeEvent and its
// question instead.
void FrmFacturar_Completado::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(evento);
}

namespace Facturacion {

// Copies the inputs into the shared dialog, overwriting those of the previous invoice, and returns
// the choice by value, so a later show does not change a result already handed back. FdP is not
// among the fields set here.
Carritos::ResultadoCompletado mostrar_factura_completada(QWidget* duenio, const Carritos::DatosCompletado& datos) {
    FrmFacturar_Completado& d = FrmFacturar_Completado::instancia();
    d.Tipo_formulario = datos.Tipo_formulario;
    d.CAE = datos.CAE;
    d.Cliente_mail = datos.Cliente_mail;
    d.Cliente_Telefono = datos.Cliente_Telefono;
    d.Cliente_ID = datos.Cliente_ID;
    d.texto = datos.texto;
    d.mostrar(duenio);
    return d.eleccion();
}

}  // namespace Facturacion

#include "moc_frmfacturar_completado.cpp"
