#pragma once
// The "Novedades" tab: the supplier and kind lists with "Buscar", the news grid that the
// shared grid loader fills, the old and new values of the selected entry side by side with
// the price change, print and spreadsheet buttons and the calculator button.
#include <QObject>
#include <QString>
#include <array>

#include "pricelists/novedades.h"

class frmMain;
class ListGrid;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace Tab_Novedades {

class SolapaNovedades : public QObject {
    Q_OBJECT
public:
    // Places the controls the first time; every call empties the grid, sets its columns
    // and fills the two lists ("Todos" and "Todas" chosen). The backup restore runs it too.
    static void Inicializar_tab_novedades(frmMain& ventana);
    // The tab of this window; nullptr before its set-up.
    static SolapaNovedades* de(const frmMain& ventana);

    // "Buscar": the detail emptied, the grid loaded with the lists' filter, the log line.
    void buscar_novedades();
    // The detail of the grid's current row.
    void mostrar_detalle_novedad();
    void Btn_Print_novedades_Click();
    void Command2_Click();
    void btn_calc_Click();

    ListGrid* DataGridViewNovedades() const { return grilla_; }
    QComboBox* ComboBox_Proveedores() const { return proveedores_; }
    QComboBox* ComboBox_TN() const { return tipos_; }
    // The detail boxes: old side, new side (CampoNovedad order), and tvariacionn.
    QLineEdit* caja_anterior(int campo) const { return anterior_[campo]; }
    QLineEdit* caja_actual(int campo) const { return actual_[campo]; }
    QLineEdit* tvariacionn() const { return variacion_; }

private:
    explicit SolapaNovedades(frmMain& ventana);
    void crear_controles();
    void vaciar_detalle();

    frmMain& ventana_;
    ListGrid* grilla_ = nullptr;
    QComboBox* proveedores_ = nullptr;
    QComboBox* tipos_ = nullptr;
    QPushButton* filtrar_ = nullptr;
    QPushButton* imprimir_ = nullptr;
    QPushButton* exportar_ = nullptr;
    QPushButton* calculadora_ = nullptr;
    std::array<QLineEdit*, kCamposNovedad> anterior_{};
    std::array<QLineEdit*, kCamposNovedad> actual_{};
    QLineEdit* variacion_ = nullptr;
    bool cargando_ = false;  // the grid is being loaded
};

}  // namespace Tab_Novedades
