#pragma once
// The document dialog of a print: before a grid is printed it asks for a comment (and, for a
// cart, the customer). One shared instance; the caller sets the public fields, shows it
// modally and reads them back:
//     frmComentarioReport& d = frmComentarioReport::instancia();
//     d.whocalls = "Printer"; d.comentario = ""; d.Cancel = false;
//     d.mostrar(ventana);
//     if (!d.Cancel) ... print with d.comentario
// The spreadsheet output goes through the main window's export point and stays disabled
// while it is empty; the template output fills the chosen template with the cart `carrito`
// (Exportacion_Word::replace_word) and keeps the dialog open when no document was made.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>

class QComboBox;
class QKeyEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class ListGrid;

class frmComentarioReport : public QDialog {
    Q_OBJECT
public:
    static frmComentarioReport& instancia();

    // --- Public fields (kept between uses) ---
    int carrito = 0;
    QString whocalls;
    QString comentario;
    bool Cancel = false;
    QString documento;  // the document the template output saved at the last confirmation; "" when none
    QString razonSocial;
    QString tipodoc;
    QString nrodoc;
    QString Domicilio;
    QString Provincia;
    QString descuento;
    // A sale note: the payment's surcharge (percentage) and the stored sale's total in cents.
    QString recargo;
    std::optional<std::int64_t> total_venta;

    // Loads the dialog afresh and shows it modally, owned by `dueno`.
    void mostrar(QWidget* dueno);
    // The load, on its own (mostrar runs it).
    void Form_Load();

    // Handlers, also run by code exactly as the user raises them.
    void Option_exp_imp_Click();
    void Option_exp_excel_Click();
    void Option_exp_template_Click();
    void cmd_next_Click();
    void cmd_volver_Click();
    void Text_buscar_KeyPress(int KeyAscii);
    void DataGridViewClientes_Click();
    void Text_cuit_Validate();
    void Command_agregarrs_Click();

    // The customer grid reloaded with a search text (empty: left empty).
    void cargar_clientes(const QString& busqueda);

protected:
    void closeEvent(QCloseEvent* evento) override;
    // Escape goes back, as the back button does: nothing is printed.
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    explicit frmComentarioReport(QWidget* parent = nullptr);
    ~frmComentarioReport() override;
    void crear_controles();
    void cerrar();
    // The customer fields handed over are emptied by both buttons.
    void vaciar_cliente();
    // An output option: the template part enabled or not, the confirm caption, the output.
    void elegir_salida(bool plantilla, const QString& boton, const QString& salida);
    void llenar_templates();
    QString texto_templates() const;
    // The template output: true when the document was saved.
    bool exportar_con_template();
    // Whether the additional discount is a number from 0 to 100 or no number (applied as
    // none); otherwise the clerk is told and false is answered.
    bool descuento_aceptado();

    QGroupBox* Frame1_ = nullptr;
    QGroupBox* Frame2_ = nullptr;
    QGroupBox* Frame3_ = nullptr;
    QGroupBox* Frame4_ = nullptr;
    QRadioButton* Option_exp_imp_ = nullptr;
    QRadioButton* Option_exp_excel_ = nullptr;
    QRadioButton* Option_exp_template_ = nullptr;
    QLabel* Label_template_name_ = nullptr;
    QComboBox* Combo_templates_ = nullptr;
    QLineEdit* Text_buscar_ = nullptr;
    ListGrid* DataGridViewClientes_ = nullptr;
    QLineEdit* Text_rz_ = nullptr;
    QComboBox* Combo_tipo_doc_ = nullptr;
    QLineEdit* Text_cuit_ = nullptr;
    QLineEdit* Text_dom_ = nullptr;
    QLineEdit* Text_loc_ = nullptr;
    QLineEdit* Text_descuento_ = nullptr;
    QPushButton* Command_agregarrs_ = nullptr;
    QPlainTextEdit* t_comentarios_ = nullptr;
    QPushButton* cmd_next_ = nullptr;
    QPushButton* cmd_volver_ = nullptr;
    bool salidaImpresion_ = false;  // left by the print option's confirmation
    bool cierrePorBoton_ = false;   // the close comes from one of the two buttons
    bool notaDeVenta_ = false;      // loaded in sale-note mode
    std::optional<QString> antesDelRemito_;  // whocalls before a confirmation turned it into "REMITOS"
};
