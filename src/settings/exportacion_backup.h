#pragma once
// The configuration tab's "Generar Backup" and the backup reminder at the main window's close.
#include <QDateTime>

class frmMain;

namespace Tab_Configuracion {

// Asks for the destination folder and writes the backup of today there. On success it
// says so and stores ultimo_backup; on a failure it says why and leaves ultimo_backup.
void exportar_backup(frmMain& ventana);
void exportar_backup(const QDateTime& ahora);

// Reminds the user to make a backup when none is known or the last is more than a week away.
void recordatorio_backup();
void recordatorio_backup(const QDateTime& ahora);

}  // namespace Tab_Configuracion
