#pragma once
// The add-witness dialog of the price control: searches the lists for articles that are
// neither a sentinel nor a witness yet (the shop's favourites on top) and makes the chosen
// one a witness of the sentinel `ID`, refreshing the tab's witness list and the sentinel's
// mark; it stays open for more. Modeless, one instance at a time, owned by the main window;
// "Volver" unloads it, so the next showing starts with an empty grid.
#include <QDialog>
#include <QString>
#include <functional>

#include "reports/control_precios.h"

class frmMain;
class ListGrid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct sqlite3;

class FrmControlPreciosAA : public QDialog {
    Q_OBJECT
public:
    // The dialog of the window, loaded (and its grid set up) when first asked for.
    static FrmControlPreciosAA& instancia(frmMain& ventana);
    // The loaded dialog, nullptr when none is.
    static FrmControlPreciosAA* cargado();

    // Set by the caller before showing it.
    double ID = 0;           // the sentinel mark that receives the witnesses
    bool refrescar = false;  // not read here

    void Inicializar_grilla_agregar_articulos();
    // Searches on Enter (13); other keys are left as they are.
    void buscar_articulos_para_agregar(int& KeyAscii);
    // `acotar`, when given, makes the same query narrowed on the open lists connection
    // (an empty one when it cannot); a narrowed query that fails gives way to `consulta`.
    void populate_grilla_agregar_articulos(const Control_Precios::Consulta& consulta,
                                           const std::function<Control_Precios::Consulta(sqlite3*)>& acotar = {});
    // "Agregar" and a double click on the grid.
    void Command_Agregar_Click();
    void cmd_volver_Click();

    QLineEdit* TextBox_Buscar() const { return TextBox_Buscar_; }
    QPushButton* Btn_BuscarListas() const { return Btn_BuscarListas_; }
    ListGrid* DataGridarticulosagregar() const { return DataGridarticulosagregar_; }
    QPushButton* Command_Agregar() const { return Command_Agregar_; }
    QPushButton* cmd_volver() const { return cmd_volver_; }

private:
    explicit FrmControlPreciosAA(frmMain& ventana);
    frmMain& ventana_;
    QGroupBox* Frame3_ = nullptr;
    QLabel* articulo_label_ = nullptr;
    QLineEdit* TextBox_Buscar_ = nullptr;
    QPushButton* Btn_BuscarListas_ = nullptr;
    ListGrid* DataGridarticulosagregar_ = nullptr;
    QPushButton* Command_Agregar_ = nullptr;
    QPushButton* cmd_volver_ = nullptr;
};
