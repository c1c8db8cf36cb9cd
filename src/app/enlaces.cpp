#include "app/enlaces.h"

#include "core/internet.h"
#include "shell/frmlog.h"
#include "shell/frmmain.h"

void enlazar_subsistemas() {
    // Each subsystem registers its part of the main window in frmMain::enganches() here
    // as it lands; a call nobody has registered is skipped by the window.
    Enganches_frmMain& main = frmMain::enganches();
    main.hay_conexion_internet = &Internet_functions::hay_conexion_internet;
    main.mostrar_log_errores = [](frmMain& ventana) { FrmLog::mostrar_errores(&ventana); };
}
