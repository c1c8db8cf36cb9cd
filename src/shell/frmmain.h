#pragma once
// The main window: the tab strip of the program's areas, the cart tab strip of the
// "Listas" tab, the status bar with the list date and the four indicators, the
// window's picture, the keyboard shortcuts, the load that sets up every tab in a fixed
// order, and the shutdown. What each tab shows belongs to the subsystem that owns it:
// it fills the tab's page through the accessors here, from the set-up registered in
// enganches().
#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/indicadores.h"
#include "shell/controles_reglas.h"
#include "shell/enganches_main.h"
#include "shell/solapa_clientes.h"
#include "shell/solapa_egresos.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;
class QTabWidget;
class QTextBrowser;
class ArregloPicture1;
class ListaImagenes;

class frmMain : public QMainWindow, public PanelesEstado {
    Q_OBJECT
public:
    // Tabs of SSTab1, in order.
    enum Solapa { kInicio, kListas, kNovedades, kPedidos, kReportes, kControlPrecios, kClientes, kEgresos, kConfiguracion };
    static constexpr int kSolapas = 9;
    static constexpr int kSolapasChangos = 5;  // 0 the article panel, 1 to 4 the carts

    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The one main window of the run (nullptr before it exists and after it is gone).
    static frmMain* principal();
    // The calls into later subsystems, registered once by the program's wiring.
    static Enganches_frmMain& enganches();

    // The load: sets up every tab in order, logging each step. Runs once; showing the
    // window runs it when nobody has yet.
    void cargar();
    // The same load as the program's start runs it: what the tabs leave for their first
    // showing (al_mostrar_solapa) waits until then, so the window comes up sooner.
    void cargar_al_mostrar();
    // Runs `carga` (a tab's fill that only that tab shows) when tab `solapa` first shows,
    // before it paints, when the load was started by cargar_al_mostrar and the tab has not
    // shown yet; otherwise at once. A failure is logged as the load's failures are.
    void al_mostrar_solapa(int solapa, std::function<void()> carga);
    // usuario takes the shop the lists were prepared for; a non-empty one names the
    // caption "Brisolvek - " + cliente.
    void poner_cliente(const QString& cliente);

    // --- Public fields ---
    QString set_pass;                   // mode handed to the administrator-password dialog
    QString usuario;                    // the shop the lists were prepared for
    bool cambio_descuento = false;      // margin or discount edited in the article panel
    QDateTime opening_time;             // when the window began loading
    bool carpeta_nueva = false;         // the working folder was made this session: nothing to back up before it
    bool dontlogcheckchanges = false;   // true while the window loads
    QString comentario;                 // comment stored by the document dialog
    bool load_completed = false;        // the load has ended (normally or after a failure)

    // --- Controls ---
    QTabWidget* SSTab1() const { return SSTab1_; }
    QWidget* pagina_SSTab1(int solapa) const;
    // On the "Listas" tab: 0 "Articulo" (the article panel), 1 to 4 the carts.
    QTabWidget* TabChangos() const { return TabChangos_; }
    QWidget* pagina_TabChangos(int solapa) const;
    // "Inicio": the agreement text and the date of the lists.
    QPlainTextEdit* Label1() const { return Label1_; }
    QLineEdit* text_uactualizacion() const { return text_uactualizacion_; }
    // Controls that the window's own behaviour uses and that their tab's owner lays out:
    // each waits hidden on its page until that set-up places it in its layout and shows it.
    QCheckBox* preciodetalle() const { return preciodetalle_; }   // article panel; F12 clicks it
    QLineEdit* TextBox_Buscar() const { return TextBox_Buscar_; } // "Listas"; the search keys focus it
    QCheckBox* Check_impresora() const { return Check_impresora_; } // "Configuración": a fiscal device is set
    QCheckBox* Check_carritos() const { return Check_carritos_; }   // "Configuración": four carts in use
    QCheckBox* Check_password() const { return Check_password_; }   // "Configuración": administrator lock set
    QCheckBox* Check_controlar_repetidos() const { return Check_controlar_repetidos_; }  // "Configuración": price control
    QLineEdit* Text_dolar() const { return Text_dolar_; }   // "Configuración": the dollar rate
    QLineEdit* Text_IVA() const { return Text_IVA_; }       // "Configuración": the general VAT percent
    QLineEdit* Tex_tarjeta() const { return Tex_tarjeta_; } // "Configuración": the card surcharge percent
    // The shared picture list of the list grids (marks of the results grid).
    std::shared_ptr<ListaImagenes> ImageList() const { return ImageList_; }
    // "Configuración": the margin and discount rules box (the rules grid, the supplier,
    // group and article lists, the discount and margin formula boxes, add and delete).
    ListGrid* DataGridViewProveedores() const { return reglas_.DataGridViewProveedores; }
    QComboBox* Combo_proveedor() const { return reglas_.Combo_proveedor; }
    QComboBox* Combo_grupo() const { return reglas_.Combo_grupo; }
    QComboBox* Combo_articulo() const { return reglas_.Combo_articulo; }
    QLineEdit* agregar_Descuento() const { return reglas_.agregar_Descuento; }
    QLineEdit* agregar_ganancia() const { return reglas_.agregar_ganancia; }
    QPushButton* Command_agregar_provedor() const { return reglas_.Command_agregar_provedor; }
    QPushButton* Command_borrar_provedor() const { return reglas_.Command_borrar_provedor; }
    // The hidden page in which the grid print report shows and prints its pages.
    QTextBrowser* WebPreview() const { return WebPreview_; }
    ArregloPicture1* Picture1() const { return Picture1_; }
    // "Clientes / Prov.": the search, its grid and the record panel.
    const ControlesClipro& clipro() const { return clipro_; }
    // "Egresos": the search, the outgoings list and its action buttons.
    const ControlesPagos& pagos() const { return pagos_; }
    QStatusBar* StatusBar() const { return StatusBar_; }
    // Panel `n` of the status bar, counted from 1 (1 the list date, 2 to 5 the indicators).
    QLabel* panel(int n) const;

    void mostrar_imagen_panel(int panel, int imagen) override;

    // Installs `filtro` (a tab's object) as an event filter of `control`, one of this
    // window's controls, until this window's destruction begins. A tab's filter reaches this
    // window and its other controls; the controls' own destruction comes later and moves the
    // focus among them, and a box losing it then must not be taken for the clerk leaving it.
    void filtrar_eventos(QObject* control, QObject* filtro);

    // Window events, also run by code exactly as the user would raise them.
    void Form_KeyDown(int tecla);
    void StatusBar_PanelClick(int panel);
    void Picture1_Click();

protected:
    void closeEvent(QCloseEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void crear_controles();
    void crear_barra_estado();
    void crear_cuadro_reglas();
    void SSTab1_Click(int nueva);
    void TabChangos_Click(int nueva);
    void pasos_de_carga();
    // Runs `paso` of the load; a failure is logged and answers false.
    bool paso_protegido(const std::function<void()>& paso);
    // The fills left for tab `solapa`, run now that it shows.
    void completar_solapa(int solapa);
    // Fits the window to the free area of its screen, centred (a screen smaller than the
    // window's size, 1024×768 say, would otherwise hide its right side and status bar).
    void ajustar_a_pantalla();
    // The shutdown; false when the user chose to stay.
    bool Form_Unload();

    QTabWidget* SSTab1_ = nullptr;
    QTabWidget* TabChangos_ = nullptr;
    QPlainTextEdit* Label1_ = nullptr;
    QLineEdit* text_uactualizacion_ = nullptr;
    QCheckBox* preciodetalle_ = nullptr;
    QLineEdit* TextBox_Buscar_ = nullptr;
    QCheckBox* Check_impresora_ = nullptr;
    QCheckBox* Check_carritos_ = nullptr;
    QCheckBox* Check_password_ = nullptr;
    QCheckBox* Check_controlar_repetidos_ = nullptr;
    QLineEdit* Text_dolar_ = nullptr;
    QLineEdit* Text_IVA_ = nullptr;
    QLineEdit* Tex_tarjeta_ = nullptr;
    std::shared_ptr<ListaImagenes> ImageList_;
    ControlesReglas reglas_;
    QTextBrowser* WebPreview_ = nullptr;
    ArregloPicture1* Picture1_ = nullptr;
    QStatusBar* StatusBar_ = nullptr;
    std::array<QLabel*, 5> paneles_{};
    ControlesClipro clipro_;
    ControlesPagos pagos_;

    int solapaAnterior_ = 0;
    int changoAnterior_ = 0;
    bool cargado_ = false;
    bool cerrado_ = false;
    bool teclasEnganchadas_ = false;
    bool ajustada_ = false;
    // The tabs' fills waiting for their tab's first showing (a start-up load), and the tabs
    // already shown (their fills run at once).
    bool diferir_ = false;
    std::array<QList<std::function<void()>>, kSolapas> pendientes_;
    std::array<bool, kSolapas> mostradas_{};
    std::vector<std::pair<QPointer<QObject>, QPointer<QObject>>> filtros_;  // control, filter
};
