#include "app/enlaces.h"

#include <QLineEdit>
#include <QMap>
#include <functional>

#include "core/internet.h"
#include "core/uso_backend.h"
#include "fiscal/afip_login.h"
#include "fiscal/plantillas_afip.h"
#include "shell/frmlog.h"
#include "shell/frmmain.h"
#include "shell/secuencia_inicio.h"

void enlazar_subsistemas() {
    // Each subsystem registers its part of the main window in frmMain::enganches() here
    // as it lands; a call nobody has registered is skipped by the window.
    Enganches_frmMain& main = frmMain::enganches();
    main.hay_conexion_internet = &Internet_functions::hay_conexion_internet;
    main.mostrar_log_errores = [](frmMain& ventana) { FrmLog::mostrar_errores(&ventana); };
    main.handshake_backend = [](frmMain&, const QString& tipo, const QDateTime& inicio) {
        Internet_functions::handshake_backend(tipo, inicio);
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

    // The start-up writes each request template that is missing.
    const QMap<QString, std::function<void()>> escritores = {
        {QStringLiteral("wefe_dummy.xml"), &General_Functions::crear_wefe_dummy_xml},
        {QStringLiteral("wsaa_cae.xml"), &General_Functions::crear_wsaa_cae_xml},
        {QStringLiteral("wsfe_cae_fact_request.xml"), &General_Functions::crear_wsfe_cae_fact_request_xml},
        {QStringLiteral("wsaa_token.xml"), &General_Functions::crear_wsaa_token_xml},
        {QStringLiteral("wsaa_token_pers.xml"), &General_Functions::crear_wsaa_token_pers_xml},
    };
    for (SecuenciaInicio::Plantilla& plantilla : SecuenciaInicio::plantillas())
        plantilla.second = escritores.value(plantilla.first);
    // Access tickets cached by an earlier run never reach the log.
    Factura_Electronica::registrar_secretos_guardados();
}
