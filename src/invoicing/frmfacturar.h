#pragma once
// The invoicing dialog: one cart becomes a sale. It shows the cart's article count and
// total, the sale's reference, the customer block (search, pick, checks, save), the
// payment method with its current-account box and the amount to charge, the notes and
// the print options; the finishing buttons sit below.
//
// The caller sets `carrito` (1 to 4; any other number: no cart), calls Form_Load and
// shows the dialog. The carts are reached through the grids the caller hands over.
#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <functional>

class ListGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace Facturacion {
struct ResultadoImpresion;
}

class frmFacturar : public QDialog {
    Q_OBJECT
public:
    // The grid of cart n (1 to 4), or nullptr.
    using GrillasCarritos = std::function<ListGrid*(int)>;

    explicit frmFacturar(GrillasCarritos grillas, QWidget* parent = nullptr);
    ~frmFacturar() override;

    int carrito = 0;

    // The load: lists, layout, the cart's total and reference, a saved cart's header, the
    // customer grid and the two limits.
    void Form_Load();

    bool es_venta_en_CC() const;

    // Amount to charge (see total_venta.h for the rules).
    void recalcular_carrito(double descuento, double recargo);
    QString recargo_forma_de_pago() const;
    double obtener_descuento_habitual();
    // Whether the usual discount may be applied: a number out of 0 to 100 is told to the
    // clerk and false is answered.
    bool descuento_habitual_aceptado();
    QString obtener_forma_de_pago() const;
    QString forma_de_pago_CC() const;

    // Customer block.
    void populate_grilla_clientes(const QString& filtro);
    // Replaces the register's client row with the typed customer; false when it failed.
    bool salvar_cliente();

    // The finishing buttons and the routine they call (guardar, imprimir, nota de crédito,
    // carrito). It closes the dialog once the sale is stored; after a failed print or a
    // failed store without a fiscal document it leaves dialog and cart as they were.
    void Command_imprimir_Click();
    void Command_nota_credito_Click();
    void Command_registrar_pedido_Click();
    void imprimir_y_guardar(bool guardar, bool imprimir, bool nota_credito, bool carrito_guardado);

    // Set by the opener: empties cart n (its lines, total label and mark) and names it
    // (its tab's caption). Without them the cart is left as it is and the name is empty.
    std::function<void(int)> vaciar_carrito;
    std::function<QString(int)> nombre_carrito;

    int max_efectivo() const { return max_efectivo_; }
    int max_tarjeta() const { return max_tarjeta_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void crear_controles();
    void conectar();
    ListGrid* grilla_carrito() const;
    void recuperar_carrito_guardado(const QString& referencia);
    void aplicar_disposicion();
    void leer_limites();
    // Keeps the sale's total and shows it.
    void fijar_total(std::int64_t centavos);
    int leer_limite(const QString& clave, const char* tipoNoNumerico, const char* tipoCero);

    // A selection made by program: runs the box's handler even when the entry stays.
    // Answers false (box untouched) when no entry has that text.
    bool seleccionar(QComboBox* combo, const QString& texto);
    bool seleccionar_forma_de_pago(const QString& nombre);
    void seleccionar_forma_de_pago_vendida(const QString& nombre, const QString& recargo);

    // A finishing button's work: a log that cannot take a line stops it there, and the
    // dialog comes back usable (its button, the windows, the cursor) with the cause said once.
    void pulsar(const std::function<void()>& accion);

    // Handlers.
    void Combo_iva_Click();
    void Combo_tipo_doc_Click();
    void Combo_FdP_Click();
    bool Text_dh_Validate();
    void recalcular_desde(const QString& lineaLog);
    void Check_CC_Click();
    void Check_Imprimir_Click();
    void Check_resumido_Click();
    void Text_buscar_KeyPress(const QString& antes, int codigo, const QString& despues);
    void DataGridViewClientes_Click();
    bool Text_cuit_LostFocus();
    bool Text_email_Validate();
    void Command_agregarrs_Click();
    // The lookup of the typed CUIT in the tax authority's taxpayer register.
    void Command_recuperar_datos_CUIT_Click();
    // The stored half of imprimir_y_guardar, which runs `imprimir_ahora` (when set) once the
    // sale is built; false when the sale was not stored and the dialog stays open.
    bool guardar_y_terminar(const std::function<Facturacion::ResultadoImpresion()>& imprimir_ahora, bool nota_credito,
                            bool carrito_guardado, double recargo, double descuento, const QString& forma_de_pago);

    GrillasCarritos grillas_;
    // The reference of the stored sale the cart was loaded from (its saved-cart mark at the
    // load); the only stored sale a finishing button may replace.
    QString referencia_cargada_;
    // The undecided vouchers with this cart's lines and total the clerk was told of at the last
    // "Guardar Venta": pressed again, the cart is another sale.
    QStringList iguales_avisados_;
    // The customer fields (CampoCliente) neither loaded nor typed since the dialog opened:
    // a save keeps what the register holds for them.
    unsigned sin_cargar_ = ~0u;
    int max_efectivo_ = 0;
    int max_tarjeta_ = 0;
    // The sale's total in cents: the figure every finishing step takes; Label_total shows it.
    std::int64_t total_ = 0;

    QGroupBox* Frame_cliente_ = nullptr;
    QLineEdit* Text_buscar_ = nullptr;
    ListGrid* DataGridViewClientes_ = nullptr;
    QLineEdit* Text_rz_ = nullptr;
    QComboBox* Combo_tipo_doc_ = nullptr;
    QLineEdit* Text_cuit_ = nullptr;
    QPushButton* Command_recuperar_datos_CUIT_ = nullptr;
    QComboBox* Combo_iva_ = nullptr;
    QLineEdit* Text_dom_ = nullptr;
    QLineEdit* Text_loc_ = nullptr;
    QLineEdit* Text_dh_ = nullptr;
    QLineEdit* Text_email_ = nullptr;
    QLineEdit* Text_telefono_ = nullptr;
    QPushButton* Command_agregarrs_ = nullptr;
    QComboBox* Combo_FdP_ = nullptr;
    // The payment method last taken: a choice whose surcharge makes a total no price carries
    // goes back to it.
    int indice_fdp_ = -1;
    QCheckBox* Check_CC_ = nullptr;
    QLineEdit* Text_Notas_ = nullptr;
    QLabel* Label_articulos_ = nullptr;
    QLabel* Label_total_ = nullptr;
    QLineEdit* Text_referenciaExterna_ = nullptr;
    QCheckBox* Check_Imprimir_ = nullptr;
    QCheckBox* Check_resumido_ = nullptr;
    QCheckBox* Check_NDV_ = nullptr;
    QPushButton* Command_imprimir_ = nullptr;
    QPushButton* Command_registrar_pedido_ = nullptr;
    QPushButton* Command_nota_credito_ = nullptr;
    QPushButton* Command2_ = nullptr;
};
