#pragma once
// The "Configuración" tab (tab 8 of SSTab1): its frames `form_Operaciones` 0 to 7, the
// shop's options with their pictograms, the data of the lists database, the log links,
// the update area and the administrator lock. The load puts every stored option into its
// control; each check box and list writes its option back the moment it changes and
// applies it; a number box when its value is complete (Enter, leaving the box) and valid.
#include <QHash>
#include <QObject>
#include <QString>
#include <array>
#include <functional>

#include "core/internet.h"

class frmMain;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// What the tab's backup buttons call; a button whose call is empty stays disabled.
struct Enganches_configuracion {
    std::function<void(frmMain&)> exportar_backup;  // Command_bck_o
    std::function<void(frmMain&)> importar_backup;  // Command_bck_i
};

class Tab_configuracion : public QObject, public AreaActualizacion {
    Q_OBJECT
public:
    static constexpr int kFrames = 8;
    static constexpr int kIconos = 16;

    static Enganches_configuracion& enganches();

    // The tab of `ventana`, made (and its page laid out) the first time.
    static Tab_configuracion& para(frmMain& ventana);
    // The tab of `ventana`, or nullptr before its first load.
    static Tab_configuracion* de(const frmMain& ventana);

    // The load; runs at the window's load and again after a restore.
    static void Inicializar_tab_configuracion(frmMain& ventana);
    // The tips window at start, when its option is ticked.
    static void mostrar_tooltips(frmMain& ventana);
    // The password dialog in the mode just written into ventana.set_pass.
    static void mostrar_frmPassword(frmMain& ventana);

    void aplicar_cantidad_carritos();
    void aplicar_detalle_precios();
    // The administrator lock on screen (shared by the load and the password dialog).
    void estado_bloqueado();
    void estado_desbloqueado();
    // The article panel's simple (false) or detailed (true) price view.
    void mostrar_panel_precio(bool detallado);

    // Option handlers, also run by code as the user would raise them.
    void Combo_digitos_significativos_LostFocus();
    void Combo_modo_redondeo_LostFocus();
    void Combo_tipo_redondeo_LostFocus();
    void Combo_precioantiguo_LostFocus();
    void Tex_tarjeta_Validate();
    void Config_Label_Click(int indice);
    void Command_actualizar_Click();
    void Check_password_Click();
    void Command_desbloquear_Click();
    // The fiscal closings (true: the daily Z, false: the X of the shift), the fiscal reports
    // and the purge of old sales and orders.
    void cierre(bool diario);
    void Command_reporte_Impresora_Click();
    void Command_depurar_Click();

    // The update area.
    void progreso(int valor) override;
    void mostrar_progreso(bool visible) override;
    void etiqueta(int indice, const QString& texto) override;
    void mostrar_etiqueta(int indice, bool visible) override;
    QString texto_boton() const override;
    void boton(const QString& texto, bool habilitado) override;

    // Controls (each also found by its objectName).
    QGroupBox* form_Operaciones(int indice) const { return form_Operaciones_.at(std::size_t(indice)); }
    QLabel* Picture_icon(int indice) const { return Picture_icon_.at(std::size_t(indice)); }
    // The picture (1 to 32) a pictogram shows now; 0 when none.
    int imagen_icono(int indice) const;
    QComboBox* Combo_precioantiguo = nullptr;
    QComboBox* Combo_digitos_significativos = nullptr;
    QComboBox* Combo_modo_redondeo = nullptr;
    QComboBox* Combo_tipo_redondeo = nullptr;
    QCheckBox* Check_precioantiguo = nullptr;
    QCheckBox* Check_pestanalistas = nullptr;
    QCheckBox* Check_salir = nullptr;
    QCheckBox* Check_tips = nullptr;
    QCheckBox* Check_descuentos = nullptr;
    QCheckBox* Check_precios = nullptr;
    QCheckBox* Check_letra = nullptr;
    QCheckBox* Check_actualizarOnline = nullptr;
    QLineEdit* text_listasactivas = nullptr;
    QLineEdit* Text_Cliente = nullptr;
    QLineEdit* text_cantart = nullptr;
    QLineEdit* text_version = nullptr;
    QLineEdit* text_db = nullptr;
    QPlainTextEdit* Text_listas = nullptr;
    QPushButton* cmd_configurar_impresora = nullptr;
    QPushButton* cmd_cierrez = nullptr;
    QPushButton* cmd_cierrex = nullptr;
    QPushButton* Command_reporte_Impresora = nullptr;
    QPushButton* Command_desbloquear = nullptr;
    QPushButton* Command_depurar = nullptr;
    QDateEdit* DTPicker_depurar = nullptr;
    QPushButton* Command_actualizar = nullptr;
    QProgressBar* Progress_download = nullptr;
    std::array<QLabel*, 2> Label_actualizar{};
    QPushButton* Command_bck_o = nullptr;
    QPushButton* Command_bck_i = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    explicit Tab_configuracion(frmMain& ventana);
    void crear_pagina();
    void conectar();
    void cargar();
    void pasos_tolerantes();
    void advertir_listas_desactualizadas();
    void fijar_icono(int indice, int imagen);
    void Check_Click(QCheckBox* caja);
    // Whether the clerk changed the list since it was loaded or last stored; takes it as stored.
    bool combo_cambiado(QComboBox* combo);
    // The rounding lists that apply to the decimals chosen are the ones enabled.
    void habilitar_redondeo(const QString& decimales);
    // The article shown in the panel takes prices worked with the settings as they are now.
    void actualizar_panel_articulo();
    // Why the panel's article has no price, when it is that a price worked out is too large.
    QString desborde_panel_articulo() const;
    // A number box's value, when complete (Enter, leaving the box): stored when valid; a
    // refused one is told and the box shows the stored value again.
    void guardar_numero(QLineEdit* caja);
    // What shows a number box's value besides the box: the card label, the pictogram.
    void mostrar_numero(QLineEdit* caja);
    void habilitar_backup();

    frmMain& ventana_;
    std::array<QGroupBox*, kFrames> form_Operaciones_{};
    std::array<QLabel*, kIconos> Picture_icon_{};
    std::array<int, kIconos> imagenes_{};
    QWidget* marco_reglas_ = nullptr;    // the frame around the rules grid
    QLineEdit* fecha_listas_ = nullptr;  // beside "Fecha de actualización": the window's text_uactualizacion
    QHash<QComboBox*, QString> combo_guardado_;  // each list's text as loaded or last stored
};
