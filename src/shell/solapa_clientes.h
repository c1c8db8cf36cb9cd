#pragma once
// The controls of the main window's "Clientes / Prov." tab: the search with its list of
// matches, and the panel of the record loaded from it. The window owns and lays them out;
// their handlers are the tab's calls registered in Enganches_frmMain, and a control whose
// call nobody registered stays disabled.
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class ListGrid;
class frmMain;

struct ControlesClipro {
    // "Listado de Clientes y Proveedores"
    QPushButton* Command_addClipro = nullptr;
    QComboBox* Combo_clienteoproveedor = nullptr;
    QLineEdit* Text_clienteproveedorbuscar = nullptr;
    QPushButton* Command_buscarClipro = nullptr;
    ListGrid* ListGrid_clipro = nullptr;
    // "Cliente / Proveedor"
    QLineEdit* Text_tipocliente = nullptr;
    QLineEdit* Text_razonsocialcliente = nullptr;
    QComboBox* Combo_tipodocCliente = nullptr;
    QLineEdit* TextBox_doccliente = nullptr;
    QComboBox* Combo_tipoivaCliente = nullptr;
    QLineEdit* TextBox_domicilioCliente = nullptr;
    QLineEdit* TextBox_localidadCliente = nullptr;
    QLabel* Label_descuentoCliente = nullptr;
    QLineEdit* TextBox_descuentoCliente = nullptr;
    QLineEdit* TextBox_emailCliente = nullptr;
    QLineEdit* TextBox_telefono = nullptr;
    QPushButton* Command_clipro_salvar = nullptr;
    QPushButton* Command_clipro_borrar = nullptr;
};

namespace Solapa_Clientes {

// Creates and lays out the controls on the tab's page.
ControlesClipro crear(QWidget* pagina);

// Connects the controls to the registered calls and enables those that have one.
void enlazar(frmMain& ventana);

}  // namespace Solapa_Clientes
