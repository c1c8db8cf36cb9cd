#include "app/enlaces.h"

#include <QLineEdit>

#include "accounts/tab_clipro.h"
#include "core/internet.h"
#include "core/uso_backend.h"
#include "shell/frmlog.h"
#include "shell/frmmain.h"

void enlazar_subsistemas() {
    // Each subsystem registers its part of the main window in frmMain::enganches() here
    // as it lands; a call nobody has registered is skipped by the window.
    Enganches_frmMain& main = frmMain::enganches();
    main.hay_conexion_internet = &Internet_functions::hay_conexion_internet;
    main.mostrar_log_errores = [](frmMain& ventana) { FrmLog::mostrar_errores(&ventana); };
    main.handshake_backend = [](frmMain&, const QString& tipo, const QDateTime& inicio) {
        Internet_functions::handshake_backend(tipo, inicio);
    };
    // "Clientes / Prov.": the register of clients and providers.
    tab_clipro::enganchar(main);
    // The usage report sends the shop name and the list date as the main window shows them.
    Internet_functions::registrar_datos_ventana_principal([] {
        Internet_functions::DatosVentanaPrincipal datos;
        if (frmMain* ventana = frmMain::principal()) {
            datos.usuario = ventana->usuario;
            datos.text_uactualizacion = ventana->text_uactualizacion()->text();
        }
        return datos;
    });
}
