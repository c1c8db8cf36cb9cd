#pragma once
// The actions of the "Listas" tab: the results grid's double click (one unit into cart 1)
// and right click (units per price), the tab's buttons (empty cart 1, invoice, spreadsheet,
// print), and the article panel's edits and buttons (price boxes and their leave handlers,
// the price-detail box, favourite, price control, comment, units, pending order).
// Operations of later subsystems are reached through the main window's call points; a
// button whose call is empty stays disabled.
#include <QHash>
#include <QObject>
#include <QString>
#include <optional>

class frmMain;
class QLineEdit;
class QPushButton;

namespace Tab_Listas {

class ListasBusqueda;
class PanelArticulo;

class AccionesListas : public QObject {
    Q_OBJECT
public:
    // Gives the tab of `listas` its actions, once.
    static AccionesListas* instalar(ListasBusqueda& listas);
    static AccionesListas* de(const ListasBusqueda& listas);

    // --- Results grid ---
    void DataGridViewListas_DblClick();
    // The right button on an article row whose supplier and code occur once opens the
    // units dialog. (A press on the more-results row is the search's own.)
    void DataGridViewListas_MouseDown(int Button);

    // --- Tab buttons ---
    void btn_cerrar_chango_Click();
    void btn_facturar_Click();
    void Btn_ExcelExport_Click();
    void Btn_Print_listas_Click();

    // --- Article panel ---
    void TextBox_PLista_LostFocus();
    // Leaving the margin, discount or customer-discount box.
    void TextBox_formula_LostFocus(QLineEdit* caja = nullptr);
    void preciodetalle_Click();
    void Command_testigo_Click(int Index);
    void Command_user_comments_Click();
    void Command_unudaddemedida_Click();
    void Command_Faltante_Click();

    // The results grid's icon code from the panel's mark pictures.
    int estado_iconos_testigo() const;

    QPushButton* btn_cerrar_chango() const { return cerrar_; }
    QPushButton* btn_facturar() const { return facturar_; }
    QPushButton* Btn_ExcelExport() const { return exportar_; }
    QPushButton* Btn_Print_listas() const { return imprimir_; }

private:
    explicit AccionesListas(ListasBusqueda& listas);
    void crear_botones();
    void conectar_panel();
    // The prices worked out again; `escrita`, the box whose entry just ended, goes back to
    // what it held when the clerk entered it if a price worked from it is one no price can carry.
    void calcular(QLineEdit* escrita = nullptr);
    void rechazar_desborde(QLineEdit& escrita);
    void copiar_precio_lista();
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    ListasBusqueda& listas_;
    frmMain& ventana_;
    PanelArticulo& panel_;
    QPushButton* cerrar_ = nullptr;
    QPushButton* facturar_ = nullptr;
    QPushButton* exportar_ = nullptr;
    QPushButton* imprimir_ = nullptr;
    QHash<const QLineEdit*, QString> al_entrar_;  // each price box's text when the clerk entered it
};

// The offer to keep the panel's edited margin and discount as a rule (the flag cleared,
// the questions, the rules grid and the rules box's lists reloaded, all in the busy state).
// The panel runs it before it loads another article while frmMain::cambio_descuento is set.
// It offers the formulas the panel's price was worked from (PrecioPanel), and nothing when
// their percentages are out of range.
void salvar_ganancia_descuento_articulo(ListasBusqueda& listas);

// A fill's units and pending-order buttons: enabled as the article asks (as they were when
// it does not say), disabled while their operations are not wired in. Each is set once: a
// button switched off and on again within a fill would be drawn again unchanged.
void ajustar_botones_panel(PanelArticulo& panel, std::optional<bool> unidades, std::optional<bool> faltante);

}  // namespace Tab_Listas
