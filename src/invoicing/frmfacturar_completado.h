#pragma once
// The invoice-completed dialog: the CAE and the QR of an authorised invoice, the warning of
// a certificate about to expire, and the choice of what follows (nothing, the facsimile on
// screen, the link by e-mail or by WhatsApp). It prints and sends nothing itself: the
// caller reads the result fields after the modal show and acts on them.
//
// One instance for the run; the caller sets the input fields and calls mostrar:
//     FrmFacturar_Completado& d = FrmFacturar_Completado::instancia();
//     d.CAE = …; d.Cliente_mail = …; d.mostrar(ventana);
//     if (d.print_facsimil) … else if (d.sendbymail) … d.Cliente_mail …
#include <QDialog>
#include <QString>

#include "carts/documentos_busqueda.h"
#include "invoicing/factura_completada.h"

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmFacturar_Completado : public QDialog {
    Q_OBJECT
public:
    static FrmFacturar_Completado& instancia();

    // --- Public fields, kept after the dialog closes ---
    QString Tipo_formulario;   // in: "AFIP" (not read)
    QString CAE;               // in
    QString Cliente_mail;      // in and out
    QString Cliente_Telefono;  // in and out (with its country prefix after WhatsApp)
    qint64 Cliente_ID = 0;     // in: only logged
    QString FdP;               // in (not read)
    QString texto;             // in (not shown)
    bool print_facsimil = false;
    bool sendbymail = false;
    bool sendbywhatsapp = false;

    // Loads the dialog from the fields and shows it modally, centred on `duenio`.
    void mostrar(QWidget* duenio);
    // The load on its own (mostrar runs it).
    void Form_Load();

    // The result fields as one value.
    Facturacion::EleccionCompletado eleccion() const;

    // The QR text built at the last load ("" when none).
    const QString& texto_qr() const { return textoQr_; }

    // Handlers, as the buttons run them.
    void Command_aceptar_Click();
    void Command_facsimil_Click();
    void Command_mail_Click();
    void Command_whatsapp_Click();

protected:
    // The close box asks before the dialog goes without a choice.
    void closeEvent(QCloseEvent* evento) override;
    // Escape is the close box.
    void keyPressEvent(QKeyEvent* evento) override;

private:
    explicit FrmFacturar_Completado(QWidget* parent = nullptr);
    void crear_controles();
    int px(int twips) const;
    void dibujar_qr();
    bool Text_email_Validate();
    bool Text_telefono_Validate();
    void elegir(Facturacion::BotonCompletado boton);

    QString textoQr_;
    bool cierrePorBoton_ = false;

    QLabel* Label_text_ = nullptr;
    QLabel* Image1_ = nullptr;
    QLabel* Label_CAE_ = nullptr;
    QLineEdit* Text_email_ = nullptr;
    QLineEdit* Text_telefono_ = nullptr;
    QPushButton* Command_aceptar_ = nullptr;
    QPushButton* Command_facsimil_ = nullptr;
    QPushButton* Command_whatsapp_ = nullptr;
    QPushButton* Command_mail_ = nullptr;
    QLabel* Label_certificado_ = nullptr;
};

namespace Facturacion {
// Shows the one instance with these inputs, owned by `duenio`, and hands back the choice.
Carritos::ResultadoCompletado mostrar_factura_completada(QWidget* duenio, const Carritos::DatosCompletado& datos);
}  // namespace Facturacion
