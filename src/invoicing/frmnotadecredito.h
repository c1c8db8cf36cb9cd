#pragma once
// "Generar una Nota de Crédito": credits a stored electronic invoice in full or in part, by
// VAT rate. The caller makes a new dialog per use, sets ID_Factura, calls Form_Load and
// shows it modal. Nothing is stored unless the tax authority authorised the credit note.
#include <QDialog>

#include "invoicing/nota_credito.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FrmNotadeCredito : public QDialog {
    Q_OBJECT
public:
    explicit FrmNotadeCredito(QWidget* parent = nullptr);
    ~FrmNotadeCredito() override;

    qint32 ID_Factura = 0;

    // The opening: the invoice's data, the VAT rates of the labels, the maxima. False, with
    // the cause told, when the invoice could not be read: the dialog is not to be shown.
    bool Form_Load();

    // The two steps of the issue button, on the dialog's state.
    // The request splits the amounts by `factura`, the invoice as the store read it.
    bool AFIP_Nota_de_Credito(double lleno, double mitad, qint32 id_factura, const QString& codigo,
                              const Facturacion::FacturaAcreditada& factura);
    Facturacion::NotaGuardada salvar_Nota_de_Credito_en_DB(double lleno, double mitad, qint32 id_factura, const QString& codigo);

    const Facturacion::FacturaAcreditada& factura() const { return factura_; }
    const Facturacion::NotaAutorizada& nota() const { return nota_; }

private:
    void crear_controles();
    void Command_notadecredito_Click();
    // The issue once confirmed and checked: asked, stored, told, the facsimile offered.
    void emitir_y_guardar(double lleno, double mitad);
    // The press while notes whose invoice only the tax authority tells may be this invoice's:
    // they are settled by its record, the clerk told, and what is left proposed once known.
    void consultar_notas_anteriores();
    void salir_de_importe(QLineEdit* caja, double maximo, bool lleno);
    // How a box's messages name it after "El total de la nota de crédito": " para el IVA
    // COMPLETO" (with `ante_iva` "para el ") for an A or B; nothing or " del resto de la
    // factura" for a C.
    QString caja_en_mensaje(bool lleno, const char* ante_iva) const;
    // The description follows the amounts while it is the one the dialog proposed: the
    // invoice's annulment when they credit all of it, a partial credit of it otherwise.
    void proponer_descripcion();
    // The maxima and what earlier notes credited, as factura_ holds them; the boxes set to the
    // maxima when `proponer`, else only those over them, and emptied while the tax authority
    // must first be asked about notes that may be this invoice's (said in their place).
    void mostrar_maximos(bool proponer);

    Facturacion::FacturaAcreditada factura_;
    Facturacion::NotaAutorizada nota_;
    bool afip_avisada_ = false;  // the request to the tax authority ended in a message of its own
    QString descripcion_propuesta_;

    QGroupBox* Frame_ndc_ = nullptr;
    QLineEdit* Text_tipoNDC_ = nullptr;
    QLineEdit* Text_Cliente_ = nullptr;
    QLabel* Label_IVA_lleno_ = nullptr;
    QLineEdit* Text_iva_lleno_ = nullptr;
    QLabel* Label_de_IVA_LLENO_ = nullptr;
    QLabel* Label_IVA_Mitad_ = nullptr;
    QLineEdit* Text_iva_mitad_ = nullptr;
    QLabel* Label_de_IVA_MITAD_ = nullptr;
    QPlainTextEdit* Text_descripcion_ = nullptr;
    QLabel* Label_acreditado_ = nullptr;  // what earlier notes credited of the invoice
    QPushButton* Command_cerrar_ = nullptr;
    QPushButton* Command_notadecredito_ = nullptr;
};
