#include "app/enlaces.h"

#include <QDateTime>
#include <QLineEdit>
#include <optional>

#include "core/internet.h"
#include "core/uso_backend.h"
#include "shell/frmlog.h"
#include "shell/frmmain.h"

namespace {

// The report of the session's end, kept by the main window's unload until every window
// has gone: a server slow to answer then keeps nothing on the screen waiting.
struct InformeSalida {
    QString tipo;
    QDateTime inicio;
};

std::optional<InformeSalida>& informe_salida() {
    static std::optional<InformeSalida> informe;
    return informe;
}

}  // namespace

void enviar_informe_salida() {
    if (!informe_salida()) return;
    const InformeSalida informe = *informe_salida();
    informe_salida().reset();
    Internet_functions::handshake_backend(informe.tipo, informe.inicio);
}

void enlazar_subsistemas() {
    // Each subsystem registers its part of the main window in frmMain::enganches() here
    // as it lands; a call nobody has registered is skipped by the window.
    Enganches_frmMain& main = frmMain::enganches();
    main.hay_conexion_internet = &Internet_functions::hay_conexion_internet;
    main.mostrar_log_errores = [](frmMain& ventana) { FrmLog::mostrar_errores(&ventana); };
    main.handshake_backend = [](frmMain&, const QString& tipo, const QDateTime& inicio) {
        if (tipo == QLatin1String("inicio")) {
            Internet_functions::handshake_backend(tipo, inicio);
        } else {
            informe_salida() = {tipo, inicio};
        }
    };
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
