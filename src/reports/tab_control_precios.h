#pragma once
// The "Control Precios" tab of the main window: the sentinel search and grid, the witness
// grid of the current sentinel, the buttons that add and remove witnesses and delete a
// sentinel, and the cheapest-article message that the lists tab asks for. The rules,
// queries and rows come from control_precios.h; this module places the controls and runs
// the procedures on them.
#include <QString>
#include <QWidget>

#include "reports/control_precios.h"

class frmMain;
class ListGrid;
class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
struct Enganches_frmMain;

namespace Control_Precios {

inline const QString kGrillaCentinelas = QStringLiteral("DataGridViewControl");
inline const QString kGrillaTestigos = QStringLiteral("DataGridViewControl_testigo");

// Columns of the sentinel grid read by the procedures.
enum ColumnaCentinela { kColId = 0, kColProveedor = 1, kColGrupo = 2, kColCodigo = 3, kColArticulo = 4, kColCosto = 5, kColMarca = 6 };
// Columns of the witness grid.
enum ColumnaTestigo { kTesId = 0, kTesProveedor = 1, kTesGrupo = 2, kTesCodigo = 3, kTesArticulo = 4, kTesFecha = 5, kTesCosto = 6, kTesVariacion = 7 };

// The tab's controls, created on its page by the first set-up.
class PaginaControlPrecios : public QWidget {
    Q_OBJECT
public:
    explicit PaginaControlPrecios(QWidget* pagina);

    QGroupBox* Frame_centinelas = nullptr;  // "Listado de Artículos Controlados"
    QLineEdit* Text_buscarCentinela = nullptr;
    QPushButton* Command_buscar_centinela = nullptr;
    QPushButton* Command_centinela_eliminar = nullptr;  // index 0 of its group
    ListGrid* DataGridViewControl = nullptr;
    QGroupBox* Frame_testigos = nullptr;  // "Listado de Artículos Testigo "
    QPushButton* Command_testigo_AB[2] = {nullptr, nullptr};
    ListGrid* DataGridViewControl_testigo = nullptr;
    QButtonGroup* grupo_testigo_AB = nullptr;
    QButtonGroup* grupo_centinela_eliminar = nullptr;
    // A witness list has been loaded: from then on the witness buttons follow the witness
    // grid's current row.
    bool testigos_cargados = false;
};

// Registers the tab's set-up, the sentinel grid's rows for the shared grid loader and
// the cheapest-article message.
void enganchar(Enganches_frmMain& e);

// The page of the window (nullptr before the first set-up).
PaginaControlPrecios* pagina(const frmMain& ventana);

// The costs' settings as they stand: the rules of the configuration tab's rules grid and
// the sale-price rounding.
Precios precios_de(const frmMain& ventana);

// ---- Procedures ----
void Inicializar_grillas_control_precios(frmMain& ventana);
void Inicializar_grilla_testigos(frmMain& ventana);
// Searches on Enter (13); any other key does nothing. The key is not changed.
void buscar_centinelas(frmMain& ventana, int& KeyAscii);
void cargar_testigos(frmMain& ventana);
void marcar_centinela(frmMain& ventana);
void mostrar_articulo_mas_economico(frmMain& ventana, const QString& proveedor, const QString& codigo);

// ---- Actions of the tab ----
void Command_testigo_AB_Click(frmMain& ventana, int indice);
void agregar_testigo(frmMain& ventana);
void eliminar_testigo(frmMain& ventana);
void eliminar_centinela(frmMain& ventana);
void DataGridViewControl_RowColChanged(frmMain& ventana);
void DataGridViewControl_testigo_RowColChanged(frmMain& ventana);

}  // namespace Control_Precios
