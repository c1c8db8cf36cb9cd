#include "app/enlaces.h"

#include <QDateTime>
#include <QLineEdit>
#include <QMap>
#include <functional>
#include <optional>

#include "core/db_functions.h"
#include "accounts/botones_catalogos.h"
#include "accounts/tab_clipro.h"
#include "carts/carritos.h"
#include "carts/tab_carritos.h"
#include "core/internet.h"
#include "core/uso_backend.h"
#include "grid/listgrid.h"
#include "pricelists/tab_listas_busqueda.h"
#include "pricelists/cargar_grilla.h"
#include "pricelists/ubicacion_cuadro_reglas.h"
#include "fiscal/afip_login.h"
#include "fiscal/plantillas_afip.h"
#include "invoicing/apertura_facturar.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/ventas_pendientes.h"
#include "settings/redondeo_inicial.h"
#include "shell/frmlog.h"
#include "shell/frmmain.h"
#include "shell/secuencia_inicio.h"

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
    main.Inicializar_ListGrid_listas = &Tab_Listas::ListasBusqueda::Inicializar_ListGrid_listas;
    // The results grid stops painting while the database layer fills a list box.
    DB_Functions::registrar_redibujo_grilla_listas([](bool activo) {
        if (frmMain* ventana = frmMain::principal())
            if (Tab_Listas::ListasBusqueda* listas = Tab_Listas::ListasBusqueda::de(*ventana)) listas->DataGridViewListas()->SetRedraw(activo);
    });
    // The four carts, and cart 1 as the lists tab reaches it.
    main.Inicializar_ListGrid_carritos = &Carritos::TabCarritos::Inicializar_ListGrid_carritos;
    main.agregar_linea_carrito1 = &Carritos::TabCarritos::agregar_linea_carrito1;
    main.agregar_o_sumar_en_carrito1 = &Carritos::TabCarritos::agregar_o_sumar_en_carrito1;
    main.sumar_unidad_carrito1 = &Carritos::TabCarritos::sumar_unidad_carrito1;
    main.vaciar_lineas_carrito1 = &Carritos::TabCarritos::vaciar_lineas_carrito1;
    // Each cart's invoice button opens the invoicing dialog on that cart.
    Carritos::enganches().facturar = &Facturacion::facturar_carrito;
    main.hay_conexion_internet = &Internet_functions::hay_conexion_internet;
    main.cargar_grilla = [](frmMain& ventana, const QString& sql, const QString& grilla) {
        Tab_Listas::cargar_grilla(ventana, sql, grilla);
    };
    // The rules box and the search settings button on the "Configuración" page.
    main.Inicializar_tab_configuracion = [](frmMain& ventana) {
        Tab_Listas::ubicar_cuadro_reglas(ventana);
        Tab_Configuracion::completar_redondeo();
        Tab_Listas::Inicializar_cuadro_reglas(ventana);
        Botones_Catalogos::ubicar(ventana);
    };
    main.mostrar_log_errores = [](frmMain& ventana) { FrmLog::mostrar_errores(&ventana); };
    main.handshake_backend = [](frmMain&, const QString& tipo, const QDateTime& inicio) {
        if (tipo == QLatin1String("inicio")) {
            Internet_functions::handshake_backend(tipo, inicio);
        } else {
            informe_salida() = {tipo, inicio};
        }
    };
    main.guardar_ventas_pendientes = [](frmMain&) { Facturacion::guardar_ventas_pendientes(); };
    // What invoicing asks of electronic invoicing, as each part of it lands.
    Facturacion::servicios_fiscales().FE_get_TRA = &Factura_Electronica::FE_get_TRA;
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
