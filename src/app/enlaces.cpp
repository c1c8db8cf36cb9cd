#include "app/enlaces.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QMap>
#include <functional>
#include <optional>

#include "core/db_functions.h"
#include "accounts/tab_clipro.h"
#include "accounts/acciones_pagos.h"
#include "accounts/tab_pagos.h"
#include "accounts/tab_pedidos.h"
#include "carts/frmcomentarioreport.h"
#include "carts/frm_agregar_articulo.h"
#include "carts/frm_agregar_udem.h"
#include "carts/carritos.h"
#include "carts/frm_buscar_facturas.h"
#include "carts/impresion_carrito.h"
#include "carts/presupuesto_mail.h"
#include "carts/tab_carritos.h"
#include "core/internet.h"
#include "core/uso_backend.h"
#include "grid/clsgridprint.h"
#include "grid/listgrid.h"
#include "pricelists/tab_listas_busqueda.h"
#include "pricelists/tab_novedades.h"
#include "pricelists/cargar_grilla.h"
#include "core/archivos.h"
#include "core/carpetas.h"
#include "core/log.h"
#include "reports/tab_control_precios.h"
#include "reports/reporte_control_precios.h"
#include "reports/tab_reportes.h"
#include "fiscal/afip_login.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "fiscal/enlace_facturacion.h"
#include "fiscal/facsimil_fe.h"
#include "fiscal/frmconfimpresora.h"
#include "invoicing/letra_totales.h"
#include "fiscal/factura_electronica_venta.h"
#include "fiscal/impresora_fiscal.h"
#include "fiscal/marco_error_fiscal.h"
#include "fiscal/qr_afip.h"
#include "platform/biblioteca_epson_enlazada.h"
#include "platform/impresora_fiscal_simulada.h"
#include "fiscal/plantillas_afip.h"
#include "fiscal/servicios_venta.h"
#include "invoicing/apertura_facturar.h"
#include "invoicing/carrito_venta_pendiente.h"
#include "invoicing/frmfacturar_completado.h"
#include "invoicing/frmnotadecredito.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/ventas_pendientes.h"
#include "invoicing/ventas_pendientes_al_salir.h"
#include "settings/exportacion_backup.h"
#include "settings/frmbackuprestore.h"
#include "settings/tab_configuracion.h"
#include "export/export_excel.h"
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

// Epson's own library, looked for in the folder IF_Carpeta_Epson names, then beside the program.
BibliotecaEpsonEnlazada& biblioteca_epson() {
    static BibliotecaEpsonEnlazada biblioteca([] { return Configuracion_Fiscal::leer(Configuracion_Fiscal::kCarpetaEpson); },
                                              QCoreApplication::applicationDirPath());
    return biblioteca;
}

// The library of the Epson TM models at this moment; the log tells each change of choice.
std::pair<BibliotecaEpsonFiscal*, bool> elegir_biblioteca_epson() {
    static std::optional<bool> anterior;
    BibliotecaEpsonEnlazada& epson = biblioteca_epson();
    const bool simulada = !epson.instalada();
    if (anterior != simulada) {
        anterior = simulada;
        // An installed library that does not load is said with its reason, not taken for absent.
        const QString problema = simulada ? QString() : epson.problema();
        General_Functions::escribir_log(
            simulada ? QStringLiteral("Los modelos Epson TM usan la impresora fiscal simulada: no está instalada ") +
                           BibliotecaEpsonEnlazada::kArchivo + QStringLiteral(" (se buscó en: ") + epson.lugares_en_palabras() +
                           QStringLiteral("); sus tickets y cierres no son fiscales")
            : !problema.isEmpty() ? QStringLiteral("Los modelos Epson TM no pueden usar la biblioteca fiscal de Epson: ") + problema +
                                        QStringLiteral("; las ventas y los cierres con esos modelos dan error hasta que se instale una "
                                                       "que cargue")
                                  : QStringLiteral("Los modelos Epson TM usan la biblioteca fiscal de Epson ") +
                                        (epson.ruta().isEmpty() ? epson.lugares().first() : epson.ruta()),
            QStringLiteral("P"));
    }
    if (simulada) return {&impresora_simulada().biblioteca(), true};
    return {&epson, false};
}

void enlazar_impresora_fiscal(Enganches_frmMain& main) {
    enlazar_dispositivos_fiscales();

    // The window's load goes on when the device does not take its port or speed.
    main.IF_Configurar_Puerto = [](frmMain&) {
        if (const auto falla = Impresora_Fiscal::capturar([] { Impresora_Fiscal::IF_Configurar_Puerto(); }))
            General_Functions::escribir_log(QStringLiteral("ERROR IN FRMMAIN SCREEN - ") + QString::number(falla->numero) +
                                                QLatin1Char(' ') + falla->descripcion + QStringLiteral(" 0 ") + falla->origen,
                                            QStringLiteral("E"));
    };

    // The fiscal settings dialog, from the status bar's printer panel and the configuration tab.
    main.mostrar_conf_impresora = [](frmMain& ventana) { frmConfImpresora::mostrar(&ventana); };
}

}  // namespace

ImpresoraFiscalSimulada& impresora_simulada() {
    static ImpresoraFiscalSimulada impresora([] { return Carpetas::ruta_programa(ImpresoraFiscalSimulada::kCarpeta); });
    return impresora;
}

void enlazar_dispositivos_fiscales() {
    ImpresoraFiscalSimulada& simulada = impresora_simulada();
    // The printer issues C as the shop is registered, by the one rule of the shop's class.
    simulada.emisor_monotributo = [] { return Facturacion::comercio_monotributo(); };
    // The Epson and Hasar controls exist only on Windows: those models stay on the simulated printer.
    Impresora_Fiscal::dispositivos() = {nullptr, &simulada.control_epson(), &simulada.control_hasar(), true, &elegir_biblioteca_epson,
                                        [] { return biblioteca_epson().problema(); }};
    // The sale sequence and the voucher numbers invoicing reads.
    Impresora_Fiscal::enlazar_servicios_venta();
}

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
    main.carritos_con_lineas = &Carritos::carritos_con_lineas;
    main.ventas_pendientes = [](const frmMain&) { return Facturacion::ventas_pendientes_al_salir(); };
    // "Novedades": the news tab (the backup restore sets it up again through this call).
    main.Inicializar_tab_novedades = &Tab_Novedades::SolapaNovedades::Inicializar_tab_novedades;
    // The article panel's add buttons, and the units per price of the lists tab.
    Carritos::enganches().abrir_agregar_articulo = &Carritos::abrir_agregar_articulo;
    main.frmAgregarUdeM = &Carritos::abrir_unidades_articulo;
    // The carts' print and mail buttons.
    Carritos::enganches().imprimir = &Impresion_Carrito::imprimir_carrito;
    Impresion_Carrito::enganches().mostrar_dialogo_documento = &Impresion_Carrito::mostrar_frmComentarioReport;
    Carritos::enganches().mail = [](frmMain& ventana, int nro) {
        if (Carritos::CarritosVentana* carritos = Carritos::CarritosVentana::de(ventana))
            if (Carritos::Carrito* carrito = carritos->carrito(nro)) Presupuesto_Mail::enviar_presupuesto_por_mail(*carrito->grilla);
    };
    // Each cart's invoice button opens the invoicing dialog on that cart.
    Carritos::enganches().facturar = &Facturacion::facturar_carrito;
    Carritos::enganches().venta_sin_decidir = &Facturacion::venta_sin_decidir_del_carrito;
    Carritos::enganches().carrito_vaciado = &Facturacion::carrito_vaciado;
    // The lists tab's invoice button: the same dialog without a cart.
    main.frmFacturar = [](frmMain& ventana, int nro_carrito) {
        if (nro_carrito == 0) Facturacion::facturar_sin_carrito(ventana);
        else Facturacion::facturar_carrito(ventana, nro_carrito);
    };
    main.hay_conexion_internet = &Internet_functions::hay_conexion_internet;
    main.cargar_grilla = [](frmMain& ventana, const QString& sql, const QString& grilla) {
        Tab_Listas::cargar_grilla(ventana, sql, grilla);
    };
    // The "Configuración" tab: options, rules box, setting buttons, log links, update area
    // and the administrator lock (also asked for by the price-detail box).
    main.Inicializar_tab_configuracion = &Tab_configuracion::Inicializar_tab_configuracion;
    main.mostrar_tooltips = &Tab_configuracion::mostrar_tooltips;
    main.mostrar_frmPassword = &Tab_configuracion::mostrar_frmPassword;
    // Its backup buttons, and the reminder shown when the main window closes.
    Tab_configuracion::enganches().exportar_backup = [](frmMain& ventana) { Tab_Configuracion::exportar_backup(ventana); };
    Tab_configuracion::enganches().importar_backup = &Tab_Configuracion::importar_backup;
    main.recordatorio_backup = [](frmMain&) { Tab_Configuracion::recordatorio_backup(); };
    // The comment asked before a grid is printed; false when the user went back.
    main.frmComentarioReport = [](frmMain& ventana, QString& comentario) {
        frmComentarioReport& dialogo = frmComentarioReport::instancia();
        dialogo.whocalls = QStringLiteral("Printer");
        dialogo.comentario.clear();
        dialogo.Cancel = false;
        dialogo.mostrar(&ventana);
        if (dialogo.Cancel) return false;
        comentario = dialogo.comentario;
        return true;
    };
    main.mostrar_log_errores = [](frmMain& ventana) { FrmLog::mostrar_errores(&ventana); };
    main.handshake_backend = [](frmMain&, const QString& tipo, const QDateTime& inicio) {
        if (tipo == QLatin1String("inicio")) {
            Internet_functions::handshake_backend(tipo, inicio);
        } else {
            informe_salida() = {tipo, inicio};
        }
    };
    main.guardar_ventas_pendientes = [](frmMain&) { Facturacion::guardar_ventas_pendientes(true); };
    // The fiscal device and the sale sequence invoicing runs on it.
    enlazar_impresora_fiscal(main);
    // What invoicing asks of electronic invoicing, as each part of it lands.
    Facturacion::Servicios_Fiscales& fiscales = Facturacion::servicios_fiscales();
    fiscales.imprimir_facsimil_FE = [](ListGrid* carrito, qint32 id, bool abrir, double recargo, double descuento, bool detallado,
                                       bool desde_base, const QString& tipo_doc, const QString& referencia) {
        Impresora_Fiscal::imprimir_facsimil_FE(carrito, id, abrir, recargo, descuento, detallado, desde_base, tipo_doc, referencia);
    };
    // The saved sales search: the cart's open button, and the facsimile of a stored
    // electronic invoice made again from the database.
    Carritos::enganches().abrir = [](frmMain& ventana, int nro_carrito) {
        if (Carritos::CarritosVentana* carritos = Carritos::CarritosVentana::de(ventana))
            if (const Carritos::Carrito* carrito = carritos->carrito(nro_carrito)) Carritos::abrir_carrito_guardado(&ventana, *carrito);
    };
    Carritos::enganches_busqueda().imprimir_facsimil = [](qint32 id, bool abrir, const QString& referencia) {
        if (const auto& facsimil = Facturacion::servicios_fiscales().imprimir_facsimil_FE)
            facsimil(nullptr, id, abrir, 0, 0, false, true, QStringLiteral("CUIT"), referencia);
    };
    // The invoice-completed dialog of a stored electronic invoice reopened from the search.
    Carritos::enganches_busqueda().factura_completada = &Facturacion::mostrar_factura_completada;
    fiscales.armar_QR_AFIP = &Impresora_Fiscal::armar_QR_AFIP;
    fiscales.encode_base64 = &Impresora_Fiscal::encode_base64;
    // The transport, tag reader, request templates and shared CAE steps that the credit
    // note and the lookup by CUIT take from electronic invoicing.
    Factura_Electronica::enlazar_solicitudes_afip(fiscales);
    // The saved sales search credits a stored electronic invoice in a new dialog each time.
    Carritos::enganches_busqueda().nota_de_credito = [](QWidget* duenio, qint32 id) {
        FrmNotadeCredito dialogo(duenio);
        dialogo.ID_Factura = id;
        if (dialogo.Form_Load()) dialogo.exec();
    };
    // "Clientes / Prov.": the register of clients and providers.
    tab_clipro::enganchar(main);
    // "Egresos": the outgoings list and the entry dialog it opens.
    Tab_Pagos::enganchar(main);
    Tab_Pagos::enganchar_acciones(main);
    // "Pedidos": the supplier orders, fed by the article panel's add-to-orders button.
    Tab_Pedidos::enganchar(main);
    // "Reportes": the chooser, chart and table; the print heading names the chosen report.
    main.cargar_combo_reportes = [](frmMain& ventana) { TabReportes::cargar_combo_reportes(ventana); };
    clsGridPrint::enganches().texto_combo_reportes = &TabReportes::texto_combo_reportes;
    // "Control Precios": sentinels, witnesses, the add-witness dialog, and the cheapest
    // equivalent that the article panel's add-to-orders button tells about.
    Control_Precios::enganchar(main);
    // The two built-in price-control reports of the chooser.
    TabReportes::reporte_control_precios() = &Comparacion_Precios::reporte_control_precios;
    TabReportes::reporte_control_precios_detalle() = &Comparacion_Precios::reporte_control_precios_detalle;
    // The spreadsheet export of the lists, news, reports and cart views.
    main.exportar_a_excel = &Export_Excel::exportar_a_excel;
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
    // A facsimile PDF a kill cut short: removed, and its invoice named.
    SecuenciaInicio::recuperaciones() = {&Impresora_Fiscal::avisar_facsimiles_interrumpidos};
    // Access tickets cached by an earlier run never reach the log.
    Factura_Electronica::registrar_secretos_guardados();
}
