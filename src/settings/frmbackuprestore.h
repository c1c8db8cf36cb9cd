#pragma once
// "Exportar / Importar Configuración": the dialog in which the user ticks what to restore
// from a backup file, and for eight categories whether to overwrite or append.
#include <QDialog>
#include <QPixmap>
#include <array>

#include "settings/restauracion_backup.h"

class frmMain;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

// The dialog's 22 pictures (16 × 16): odd positions grey, even ones coloured.
namespace ImageList_backup {
inline constexpr int kCantidad = 22;
QPixmap imagen(int indice);  // 1 to 22; null for any other
}  // namespace ImageList_backup

class frmBackupRestore : public QDialog {
    Q_OBJECT
public:
    explicit frmBackupRestore(frmMain* ventana, const QString& backup_file);

    QString backup_file;
    qint16 cantidad = 0;

    QCheckBox* check(int categoria) const { return checks_.at(std::size_t(categoria)); }
    QComboBox* combo(int categoria) const { return combos_.at(std::size_t(categoria)); }
    int imagen_icono(int categoria) const { return imagenes_.at(std::size_t(categoria)); }
    QLabel* Label_progeso = nullptr;
    QProgressBar* ProgressBar_progreso = nullptr;
    QPushButton* Command_Agregar = nullptr;
    QPushButton* Command_cerrar = nullptr;

    void Command_Agregar_Click();
    // A started restore cannot be left: closing waits for its end.
    void reject() override;

private:
    void cargar();
    void Check_Click(int categoria);
    void fijar_icono(int categoria, int imagen);
    void refrescar_ventana();
    // Paints the dialog and lets pending window events run (the busy state disables the
    // windows as they do), so that what it shows is on the screen before the next long step.
    void mostrar_ahora();

    frmMain* ventana_;
    std::array<QCheckBox*, Restauracion_Backup::kCategorias> checks_{};
    std::array<QComboBox*, Restauracion_Backup::kCategorias> combos_{};
    std::array<QLabel*, Restauracion_Backup::kCategorias> iconos_{};
    std::array<int, Restauracion_Backup::kCategorias> imagenes_{};
    bool restaurando_ = false;
    QString fuera_;  // the categories the backup cannot give, and why; "" when none
};

namespace Tab_Configuracion {
// The file dialog and the name check: the chosen backup's path, or "" (the user was told why).
QString elegir_archivo_backup();
// "Importar Backup": asks for the backup file, checks its name and opens the restore dialog.
void importar_backup(frmMain& ventana);
}  // namespace Tab_Configuracion
