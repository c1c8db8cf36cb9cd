#pragma once
// "Configuración Impresora Fiscal": every fiscal and electronic-invoice setting in one
// window. Each control stores its own setting the moment its handler runs; "Volver" closes
// and unloads the window, and its next opening loads the settings again.
#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class frmConfImpresora : public QDialog {
    Q_OBJECT
public:
    // The one instance, loaded (hidden) when it is not loaded yet.
    static frmConfImpresora& instancia();
    // The loaded instance, or nullptr.
    static frmConfImpresora* cargado();
    // Shows the one instance modally, loading it first when needed.
    static void mostrar(QWidget* padre);

    ~frmConfImpresora() override;

    // The layout in force: "grande" or "chico".
    QString estado;

    // The chosen folder's full path, or "" when the user cancelled.
    QString OpenDirectoryTV(const QString& titulo);
    // Applies the layout the mode names ("achicar", "agrandar", "Factura Electronica").
    void achicar_o_agrandar(const QString& modo);
    // The shop's identification lines, separated by CR LF, as the box holds them.
    QString identificacion_fiscal() const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    explicit frmConfImpresora(QWidget* padre = nullptr);
    void crear_controles();
    void cargar();
    void conectar();

    void guardar(const QString& clave, const QString& valor, bool con_log);
    void modelo_cambiado();
    // The notice that the model runs on the simulated printer, shown only then.
    void mostrar_simulada();
    void configurar_puerto();
    void aplicar_iva(const QString& condicion);
    void iva_elegido();
    void maximo_cambiado(QLineEdit* caja, const QString& clave, const QString& nombre);
    void elegir_archivo(bool certificado);
    void elegir_openssl();
    void elegir_logo();
    void mostrar_logo();
    void probar();

    bool cargado_ = false;

    QComboBox* Combo_modelo_Impresora = nullptr;
    QComboBox* Combo_port = nullptr;
    QComboBox* Combo_vel = nullptr;
    QComboBox* Combo_iva = nullptr;
    QComboBox* Combo_desc_art = nullptr;
    QComboBox* Combo_FE_opracion = nullptr;
    QPlainTextEdit* identificacion_fiscal_ = nullptr;
    QLineEdit* punto_de_venta = nullptr;
    QLineEdit* IF_mensaje = nullptr;
    QLineEdit* Text_cuit = nullptr;
    QButtonGroup* FA_detalle = nullptr;
    QButtonGroup* FA_NDV = nullptr;
    QCheckBox* Check_factura_simplificada = nullptr;
    QLabel* Picture_logo = nullptr;
    QLabel* Label_simulada = nullptr;
    QLineEdit* Text_maximo_efectivo = nullptr;
    QLineEdit* Text_maximo_tarjeta = nullptr;
    QLineEdit* t_ticket_A = nullptr;
    QLineEdit* T_ticket_B = nullptr;
    QLineEdit* T_ticket_C = nullptr;
    QLineEdit* T_nc_A = nullptr;
    QLineEdit* T_nc_b = nullptr;
    QLineEdit* T_nc_c = nullptr;
    QLineEdit* Text_FE_Certificado = nullptr;
    QLineEdit* Text_FE_Contrasena = nullptr;
    QLineEdit* Text_FE_OPENSSL = nullptr;
    QPushButton* FE_Cert_abrir = nullptr;
    QPushButton* Command_key_abrir = nullptr;
    QPushButton* Command_ssl_abrir = nullptr;
    QPushButton* cmd_test = nullptr;
    QPushButton* cmd_volver = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame_FE = nullptr;
    QWidget* superior_ = nullptr;
};
