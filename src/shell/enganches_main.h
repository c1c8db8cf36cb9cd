#pragma once
// What the main window calls of later subsystems: each tab's set-up, the calls of its
// load, its status-bar clicks and its shutdown. The program's wiring (src/app) fills
// these once at start; an empty one is a call point that nothing has taken yet, and the
// window goes on without it (a tab without its set-up shows an empty page).
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class frmMain;
class ListGrid;

struct Enganches_frmMain {
    using Paso = std::function<void(frmMain&)>;

    // Load, in the order the window calls them.
    Paso Inicializar_ListGrid_listas;
    Paso Inicializar_ListGrid_carritos;
    // The shared grid loader: fills (or, with an empty query, prepares) the named grid.
    std::function<void(frmMain&, const QString& sql, const QString& grilla)> cargar_grilla;
    Paso Inicializar_tab_novedades;
    Paso Inicializar_tab_configuracion;
    Paso Inicializar_ListGrid_pedidos;
    Paso cargar_combo_reportes;
    Paso Inicializar_grillas_control_precios;
    Paso Inicializar_ListGrid_clipro;
    Paso Inicializar_controles_clipro;
    Paso Inicializar_DataGridViewPagos;
    Paso Inicializar_controles_pagos;
    Paso mostrar_tooltips;       // opens the tips window when its option is ticked
    Paso IF_Configurar_Puerto;   // starts the fiscal device
    // Once the window has loaded: stores the sales left pending by an earlier run.
    Paso guardar_ventas_pendientes;

    // Cart 1 (the carts' set-up fills it): appends one line, its 13 cells in the cart grid's
    // column order, as a new line; enables the cart's invoicing button and shows the cart's
    // total. While empty nothing is added.
    std::function<void(frmMain&, const QStringList& celdas)> agregar_linea_carrito1;
    // The merge rule on cart 1 for an article about to be added: the line that takes the
    // quantity, or -1 for a new line (it tells the user which). -1 while empty.
    std::function<int(frmMain&, const QString& descripcion, const QString& id_lista, const QString& referencia,
                      const QString& grupo, double precio)>
        agregar_o_sumar_en_carrito1;
    // One more unit on line `fila` of cart 1 (quantity and amount), then as
    // agregar_linea_carrito1 the invoicing button and the total.
    std::function<void(frmMain&, int fila)> sumar_unidad_carrito1;
    // Removes every line of cart 1 without a question; totals and labels stay as they were.
    Paso vaciar_lineas_carrito1;

    // "Listas": the dialogs and operations of later subsystems that the tab's buttons and
    // its results grid open. A control whose call is empty stays disabled.
    // The units-per-price dialog for the selected result: modal, a new instance owned by the
    // window (right click); modeless, the one shared instance (the panel's button).
    std::function<void(frmMain&, bool modal)> frmAgregarUdeM;
    // The invoicing dialog, its shared instance, shown modally for cart `carrito` (0: none).
    std::function<void(frmMain&, int carrito)> frmFacturar;
    // The print comment dialog (mode "Printer"): false when the user left it with its back
    // button; otherwise `comentario` holds the comment typed.
    std::function<bool(frmMain&, QString& comentario)> frmComentarioReport;
    // Orders: adds the lists article with that ID to the pending orders.
    std::function<void(frmMain&, const QString& id)> agregar_pedido;
    // Price control: tells the user when a cheaper equivalent of the article exists.
    std::function<void(frmMain&, const QString& proveedor, const QString& codigo)> mostrar_articulo_mas_economico;

    // Web client: connectivity and the usage report ("inicio" with a null start time,
    // "salida" with the time the window began loading).
    std::function<bool()> hay_conexion_internet;
    std::function<void(frmMain&, const QString& tipo, const QDateTime& inicio)> handshake_backend;

    // Status bar: the log viewer showing only errors (error panel), the fiscal settings
    // dialog (printer panel, only while a fiscal device is configured).
    Paso mostrar_log_errores;
    Paso mostrar_conf_impresora;

    // The administrator-password dialog, shown modally in the mode the caller has just
    // written into frmMain::set_pass (the price-detail box asks for a temporary unlock
    // with it: the dialog shows the detailed price pane when the password is right and
    // unticks preciodetalle when it closes without one). While empty nothing is shown.
    Paso mostrar_frmPassword;

    // "Clientes / Prov.": the handlers of the tab's controls. The search box and its button,
    // the add button stay disabled while their call is empty.
    std::function<void(frmMain&, int& KeyAscii)> buscar_clipro;  // keys of the search box; the button as Enter
    Paso ListGrid_clipro_selection_changed;
    Paso habilitar_salvar_clipro;     // a field or the document kind changed
    Paso Combo_tipoivaCliente_Click;  // a new VAT condition
    // Leaving the discount or the number box: false keeps the focus in the box.
    std::function<bool(frmMain&)> TextBox_descuentoCliente_Validate;
    std::function<bool(frmMain&)> TextBox_doccliente_Validate;
    Paso eliminar_clipro;         // Command_clipro_borrar
    Paso modificar_clipro;        // Command_clipro_salvar
    Paso Command_addClipro_Click; // opens the add dialog

    // "Egresos": the keys of the search box (Enter searches), the user's selection in the
    // list, and the ten action buttons by index (each disabled while its call is empty).
    std::function<void(frmMain&, int& KeyAscii)> buscar_pagos;
    Paso DataGridViewPagos_SelectionChanged;
    std::array<Paso, 10> Pagos_Acciones;
    // The spreadsheet export: mode ("listas", "novedades", "pedidos", "pagos", "reportes",
    // "carrito"...), the grid (nullptr where the mode names its own) and two extra texts.
    // Asks for the file, writes it and opens it. The export buttons stay disabled while it is empty.
    std::function<void(frmMain&, const QString& modo, ListGrid* grilla, const QString& texto1, const QString& texto2)>
        exportar_a_excel;

    // Shutdown: the backup reminder, shown before the exit question.
    Paso recordatorio_backup;
    // The carts that hold lines, named for the exit question (they are lost at exit).
    std::function<QStringList(const frmMain&)> carritos_con_lineas;
    // The sales waiting in "Ventas pendientes" (a voucher the device has not decided, a
    // printed ticket not stored yet), each as the clerk reads it, for the exit question.
    std::function<QStringList(const frmMain&)> ventas_pendientes;
};
