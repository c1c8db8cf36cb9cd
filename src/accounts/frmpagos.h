#pragma once
// The outgoing entry dialog: adds an expense, a supplier invoice or a payment against a
// stored one, or edits a stored expense or invoice. One window, five modes: each shows some
// of its frames stacked from the top, disables what may not change and shrinks to fit.
// Boxes are checked as the user leaves them; the confirm button stores through the ledger
// store and closes.
#include <QDate>
#include <QDialog>
#include <array>

#include "core/decimal_exacto.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FrmPagos : public QDialog {
    Q_OBJECT
public:
    explicit FrmPagos(QWidget* parent = nullptr);

    // Shows the dialog modally, without owner, loaded for one showing; true when it stored.
    static bool mostrar(const QString& tipo_form, qint32 recuperar_id, const QString& default_destino = QString(),
                        const QString& default_proveedor = QString());

    // Hand-over fields, set before Form_Load.
    QString TIPO_FORM;
    QString DEFAULT_DESTINO;
    QString DEFAULT_PROVEEDOR;
    qint32 RECUPERAR_ID = 0;

    void Form_Load();
    void recuperar_pagos_anteriores();
    // flags: datos, factura, economicos, parciales, pagos.
    void acomodar_frames(bool datos, bool factura, bool economicos, bool parciales, bool pagos);
    void Pagos_Acciones_Click();
    void Command_Agregar_Click();

    // Leave checks (false keeps the focus in the box).
    bool importe_factura_Validate(QLineEdit* caja);
    bool Text_Total_Gasto_Validate();
    bool Text_total_pago_Validate();
    bool importes_guardables();
    // The payment's number rule and its ceiling (what is owed), read into `pago` and `adeudado`.
    bool pago_admitido(Numeros::Decimal& pago, Numeros::Decimal& adeudado);
    bool numero_factura_Validate(QLineEdit* caja);
    bool Combo_letra_factura_factura_Validate();
    bool ComboBox_Proveedores_factura_Validate();
    // Whether the invoice shown is already stored for its provider (after its message).
    bool existe_factura_proveedor();

private:
    void crear_controles();
    QGroupBox* marco(const char* nombre, const QString& titulo, int alto_twips);
    QLabel* rotulo(int indice, const QString& texto, QWidget* padre);
    void aplicar_modo();
    void recuperar_gasto();
    void recuperar_factura();
    void proponer_pago();
    void calcular_total_factura();
    void Combo_destinosdepago_gasto_Click();
    void Combo_pagada_pago_Click();
    void Combo_pagada_factura_Click();
    bool guardar(const QString& tipo_palabra);
    // Unless `causaDicha` is false, nothing is shown when the database layer's message already named the cause.
    void error_al_guardar(const QString& que, bool causaDicha = true);

    std::array<QLabel*, 22> Standard_label_{};
    QGroupBox* Frame_Datos_ = nullptr;
    QGroupBox* Frame_datos_factura_ = nullptr;
    QGroupBox* Frame_datos_Economicos_ = nullptr;
    QGroupBox* Frame_pagos_parciales_ = nullptr;
    QGroupBox* Frame_Pagos_ = nullptr;
    QGroupBox* Frame_Notas_ = nullptr;

    QDateEdit* DTPicker_fecha_pago_ = nullptr;
    QComboBox* Combo_destinosdepago_gasto_ = nullptr;
    QComboBox* ComboBox_Proveedores_gasto_ = nullptr;
    QLineEdit* Text_Total_Gasto_ = nullptr;
    QComboBox* Combo_pagada_pago_ = nullptr;
    QComboBox* Combo_mediosdePago_Gasto_ = nullptr;

    QDateEdit* DTPicker_fecha_factura_ = nullptr;
    QComboBox* Combo_destinosdepago_factura_ = nullptr;
    QComboBox* ComboBox_Proveedores_factura_ = nullptr;
    QComboBox* Combo_letra_factura_factura_ = nullptr;
    QLineEdit* Text_factura_sucursal_factura_ = nullptr;
    QLineEdit* Text_numero_factura_Factura_ = nullptr;
    QComboBox* Combo_pagada_factura_ = nullptr;
    QComboBox* Combo_mediosdePago_factura_ = nullptr;
    QDateEdit* DTPicker_factura_prox_vto_ = nullptr;

    QLineEdit* Text_neto_ = nullptr;
    QLineEdit* Text_descuentos_ = nullptr;
    QLineEdit* Text_IVA_ = nullptr;
    QLineEdit* Text_OtrosImpuestos_ = nullptr;
    QLineEdit* Text_total_ = nullptr;

    QLineEdit* Text_pagos_anteriores_ = nullptr;
    QPushButton* Pagos_Acciones_ = nullptr;

    QDateEdit* DTPicker_Pago_ = nullptr;
    QComboBox* Combo_mediosdePago_Pago_ = nullptr;
    QLineEdit* Text_total_pago_ = nullptr;
    QDateEdit* DTPicker_proximo_vencimiento_ = nullptr;

    QPlainTextEdit* Text_Notas_ = nullptr;
    QPushButton* Command_cancelar_ = nullptr;
    QPushButton* Command_Agregar_ = nullptr;

    // The stored next due date of the row being edited (read again when saving), kept unless
    // the user picks another.
    QDate vencimientoGuardado_;
    bool vencimientoElegido_ = false;
    bool cargando_ = false;
};
