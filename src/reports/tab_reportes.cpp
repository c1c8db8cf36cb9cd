/*
 * Runs the reports tab: a chooser filled from stored report definitions, a filter panel, a chart
 * and a table. Choosing a report reads its definition, prepares the filter it asks for and then
 * draws the chart first and the table second; changed dates, a chosen filter value or the refresh
 * button draw again. Both drawings pass their query through reemplazar_filtros_reporte, which puts
 * in the filter values and leaves the result in one shared statement that other modules can read.
 * The drawing steps run inside paso, which turns an ErrorBrisolvek into an emptied report and a
 * message, so a failed chart also stops the table. Definitions without filter text get their table
 * from functions registered by another module.
 */
#include "reports/tab_reportes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "carts/frmcomentarioreport.h"
#include "core/db_functions.h"
#include "core/funciones_jet.h"
#include "core/indicadores.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/regional.h"
#include "grid/clsgridprint.h"
#include "grid/listgrid.h"
#include "platform/chartkit.h"
#include "platform/dialogos.h"
#include "reports/definicion_reporte.h"
#include "reports/grafico_reporte.h"
#include "reports/tabla_reporte.h"
#include "shell/frmmain.h"

namespace {

// The constructor gives the tab this name and de() finds it by the same one, so both must use this
// constant.
const QString kNombreObjeto = QStringLiteral("TabReportes");
const QString kListas = DB_Functions::kSelectorListas;
const QString kClientes = QStringLiteral("Interno");

void log(const QString& texto, const char* tipo) { General_Functions::escribir_log(texto, QString::fromLatin1(tipo)); }

// One statement for the whole program, created on first use. The functions here write it through
// this reference; others get a const view from ultima_query_reporte.
Traduccion_Jet::Sentencia& ultima() {
    static Traduccion_Jet::Sentencia s;
    return s;
}

void cerrar_compartidas() {
    // The query is closed before the connection it runs on.
    DB_Functions::consulta_compartida().cerrar();
    DB_Functions::conexion_compartida().cerrar();
}

}  // namespace

// The window becomes the Qt parent: it deletes this object with itself, and de() can find it among
// the window's direct children.
TabReportes::TabReportes(frmMain& ventana) : QObject(&ventana), ventana_(ventana) {
    setObjectName(kNombreObjeto);
    crear_controles();
}

TabReportes* TabReportes::de(const frmMain& ventana) {
    return ventana.findChild<TabReportes*>(kNombreObjeto, Qt::FindDirectChildrenOnly);
}

void TabReportes::cargar_combo_reportes(frmMain& ventana) {
    TabReportes* tab = de(ventana);
    // Creates the tab's object on the first call; later calls find it and just refill the chooser.
    if (!tab) tab = new TabReportes(ventana);
    tab->cargar_combo_reportes();
}

QString TabReportes::texto_combo_reportes() {
    frmMain* ventana = frmMain::principal();
    TabReportes* tab = ventana ? de(*ventana) : nullptr;
    // Gives an empty text while there is no main window or no reports tab, so callers need not
    // check for either.
    return tab ? tab->Combo_reportes_->currentText() : QString();
}

Reportes::ClaveReporte TabReportes::clave_elegida() const {
    const QVariant clave = Combo_reportes_->currentData();
    // The prompt is added without data, and an empty chooser has none either, so both give nullopt
    // rather than a key of 0.
    if (clave.isNull()) return std::nullopt;
    return clave.toLongLong();
}

// Holds the function that fills this built-in report. The reference lets another module assign it
// at start-up; until then it is empty, and generar_tabla_reporte tests for that before calling.
std::function<void(TabReportes&)>& TabReportes::reporte_control_precios() {
    static std::function<void(TabReportes&)> f;
    return f;
}

std::function<void(TabReportes&)>& TabReportes::reporte_control_precios_detalle() {
    static std::function<void(TabReportes&)> f;
    return f;
}

// The reference is to the shared statement, so its content changes with the next drawing; whoever
// needs it longer must copy it.
const Traduccion_Jet::Sentencia& TabReportes::ultima_query_reporte() { return ultima(); }

// Called once, by the constructor. The signals are connected at the end, so that filling in the
// controls does not set off a drawing.
void TabReportes::crear_controles() {
    QWidget* pagina = ventana_.pagina_SSTab1(frmMain::kReportes);
    // Returns the pointer it was given with its own type, so a control can be created, named and
    // stored in one expression.
    auto nombrar = [](auto* control, const char* nombre) {
        control->setObjectName(QString::fromLatin1(nombre));
        return control;
    };
    auto* columna = new QVBoxLayout(pagina);
    auto* arriba = new QHBoxLayout();

    auto* marcoReportes = new QGroupBox(QStringLiteral("Reportes"), pagina);
    auto* r = new QVBoxLayout(marcoReportes);
    Combo_reportes_ = nombrar(new QComboBox(marcoReportes), "Combo_reportes");
    Combo_reportes_->setMinimumWidth(260);
    r->addWidget(Combo_reportes_);
    arriba->addWidget(marcoReportes);

    auto* marcoDescripcion = new QGroupBox(QStringLiteral("Descripción"), pagina);
    auto* d = new QVBoxLayout(marcoDescripcion);
    Label_rep_desc_ = nombrar(new QLabel(marcoDescripcion), "Label_rep_desc");
    Label_rep_desc_->setWordWrap(true);
    d->addWidget(Label_rep_desc_);
    arriba->addWidget(marcoDescripcion, 1);

    Frame_filtro_ = nombrar(new QGroupBox(QStringLiteral("Filtro"), pagina), "Frame_filtro");
    auto* f = new QGridLayout(Frame_filtro_);
    DTPicker_start_ = nombrar(new QDateEdit(Frame_filtro_), "DTPicker_start");
    DTPicker_end_ = nombrar(new QDateEdit(Frame_filtro_), "DTPicker_end");
    for (QDateEdit* p : {DTPicker_start_, DTPicker_end_}) {
        p->setCalendarPopup(true);
        p->setDisplayFormat(Regional::formatos().fecha_corta);
    }
    Combo_reportes_clientes_ = nombrar(new QComboBox(Frame_filtro_), "Combo_reportes_clientes");
    Combo_reportes_clientes_->setMinimumWidth(200);
    f->addWidget(new QLabel(QStringLiteral("Desde"), Frame_filtro_), 0, 0);
    f->addWidget(DTPicker_start_, 0, 1);
    f->addWidget(new QLabel(QStringLiteral("Hasta"), Frame_filtro_), 0, 2);
    f->addWidget(DTPicker_end_, 0, 3);
    // Row 1, column 0, spanning 1 row and 4 columns: the chooser lies below both dates at full
    // width.
    f->addWidget(Combo_reportes_clientes_, 1, 0, 1, 4);
    Frame_filtro_->hide();
    arriba->addWidget(Frame_filtro_);

    auto* marcoAcciones = new QGroupBox(QStringLiteral("Acciones"), pagina);
    auto* a = new QGridLayout(marcoAcciones);
    Command_rep_refresh_ = nombrar(new QPushButton(QStringLiteral("Actualizar"), marcoAcciones), "Command_rep_refresh");
    Command_rep_imprimir_ = nombrar(new QPushButton(QStringLiteral("Imprimir"), marcoAcciones), "Command_rep_imprimir");
    Command_rep_export_ = nombrar(new QPushButton(QStringLiteral("Exportar"), marcoAcciones), "Command_rep_export");
    Command_rep_savegif_ = nombrar(new QPushButton(QStringLiteral("Guardar gráfico"), marcoAcciones), "Command_rep_savegif");
    a->addWidget(Command_rep_refresh_, 0, 0);
    a->addWidget(Command_rep_imprimir_, 0, 1);
    a->addWidget(Command_rep_export_, 1, 0);
    a->addWidget(Command_rep_savegif_, 1, 1);
    arriba->addWidget(marcoAcciones);
    columna->addLayout(arriba);

    RMChartX1_ = nombrar(new ChartKit(pagina), "RMChartX1");
    RMChartX1_->setMinimumHeight(305);
    RMChartX1_->SetDecimalSeparator(Regional::separador_decimal());
    columna->addWidget(RMChartX1_, 3);
    ListGrid_reportes_ = nombrar(new ListGrid(pagina), "ListGrid_reportes");
    columna->addWidget(ListGrid_reportes_, 2);

    // The export waits for the spreadsheet writer.
    Command_rep_export_->setEnabled(bool(frmMain::enganches().exportar_a_excel));

    // currentIndexChanged also fires when code changes the index, and cargar_combo_reportes relies
    // on that to run the first selection.
    connect(Combo_reportes_, &QComboBox::currentIndexChanged, this, [this] { Combo_reportes_Click(); });
    // activated fires for a choice by the user alone, including the item already shown, so picking
    // the same value again redraws the report.
    connect(Combo_reportes_clientes_, &QComboBox::activated, this, [this] { Combo_reportes_clientes_Click(); });
    connect(DTPicker_start_, &QDateEdit::dateChanged, this, [this] { controlar_fechas_reporte(); });
    connect(DTPicker_end_, &QDateEdit::dateChanged, this, [this] { controlar_fechas_reporte(); });
    connect(Command_rep_refresh_, &QPushButton::clicked, this, [this] { Command_rep_refresh_Click(); });
    connect(Command_rep_imprimir_, &QPushButton::clicked, this, [this] { Command_rep_imprimir_Click(); });
    connect(Command_rep_export_, &QPushButton::clicked, this, [this] { Command_rep_export_Click(); });
    connect(Command_rep_savegif_, &QPushButton::clicked, this, [this] { Command_rep_savegif_Click(); });
}

void TabReportes::fijar_fecha(QDateEdit* picker, const QDate& fecha) {
    // setDate would raise dateChanged and so draw too early. It could even show the date error:
    // with the start already moved to this month and the end still at an old date, the range would
    // be reversed for a moment.
    const QSignalBlocker bloqueo(picker);
    picker->setDate(fecha);
}

// --- The chooser and the filter panel ---

void TabReportes::cargar_combo_reportes() {
    // Each name keeps its definition's key beside it: a name read from the file is shown,
    // never looked up again (bytes that are no UTF-8 would not read back as the same text).
    const DB_Functions::Filas entradas = DB_Functions::obtener_filas(Reportes::sentencia_combo_reportes(), kListas);
    {
        // Lives until the closing brace, so clearing and filling the list select no report along
        // the way.
        const QSignalBlocker bloqueo(Combo_reportes_);
        Combo_reportes_->clear();
        Combo_reportes_->addItem(Reportes::kSeleccione);
        if (entradas.es_tabla())
            for (int r = 0; r < entradas.cantidad_filas(); ++r)
                Combo_reportes_->addItem(DB_Functions::texto_o_vacio(entradas.valor(1, r)), entradas.valor(0, r));
        // Adding the first item to an empty chooser makes it current. Going back to -1 turns the
        // later step to 0 into a real change, which raises the signal once.
        Combo_reportes_->setCurrentIndex(-1);
    }
    // One selection of the filled list, as the first item is chosen.
    Combo_reportes_->setCurrentIndex(0);
    // The chooser's change ran the selection; a chooser that did not change still starts empty.
    if (Combo_reportes_->currentText() == Reportes::kSeleccione) seleccionar_reporte();
}

void TabReportes::Combo_reportes_Click() { seleccionar_reporte(); }

void TabReportes::seleccionar_reporte() {
    const QString n = Combo_reportes_->currentText();
    const Reportes::ClaveReporte clave = clave_elegida();
    // The prompt is no report: the filter, the chart and the table are cleared, and no definition
    // is read.
    if (n == Reportes::kSeleccione) {
        Frame_filtro_->hide();
        RMChartX1_->ShowEmptyChart();
        ListGrid_reportes_->ClearAll();
        ListGrid_reportes_->Refresh();
        return;
    }
    // By default a QLabel shows text that looks like markup as rich text. The description comes
    // from stored data, so it goes through texto_plano.
    Dialogos::texto_plano(*Label_rep_desc_, Reportes::campo_reporte(QStringLiteral("report_descripcion"), clave));
    // The filter field does double duty: it names the kind of filter, and for Custom the statement
    // that fills the chooser is taken from the same text.
    const QString filtro = Reportes::campo_reporte(QStringLiteral("report_filtro"), clave);
    const Reportes::Filtro tipo = Reportes::tipo_filtro(filtro);
    // Read once, so that the start and the end rest on the same day even when midnight passes in
    // between.
    const QDate hoy = Funciones_Jet::hoy();
    if (tipo == Reportes::Filtro::Nada) {
        Frame_filtro_->hide();
    } else {
        Frame_filtro_->show();
        fijar_fecha(DTPicker_start_, Reportes::inicio_por_filtro(tipo, hoy));
        fijar_fecha(DTPicker_end_, hoy);
        switch (tipo) {
        case Reportes::Filtro::Dia:
        case Reportes::Filtro::Mes:
        // These three kinds filter by date alone, so the value chooser is hidden.
        case Reportes::Filtro::Ano: Combo_reportes_clientes_->hide(); break;
        case Reportes::Filtro::ClienteMes:
            Combo_reportes_clientes_->show();
            // On failure paso has already told the user and emptied the report, so the method
            // leaves without drawing.
            if (!llenar_filtro(QStringLiteral("SELECT distinct razon_social FROM Brisolvek_facturas"),
                               QStringLiteral("Seleccione un cliente"), kClientes, nullptr))
                return;
            break;
        case Reportes::Filtro::Custom: {
            Combo_reportes_clientes_->show();
            log(QStringLiteral("Reportes - Se carga el tipo filtro CUSTOM"), "I");
            Traduccion_Jet::Sentencia definida;
            // Extracting and translating the statement belongs inside paso as well: a definition
            // without a usable SELECT is then reported like a failed query. The result leaves the
            // lambda through definida.
            if (!paso([&] {
                    const QString sql = Reportes::sentencia_custom(filtro);
                    if (sql.isEmpty())
                        throw DB_Functions::ErrorBaseDatos(ErrorBrisolvek::kBaseDeDatos,
                                                           QStringLiteral("El filtro CUSTOM no tiene una sentencia SELECT"),
                                                           Traduccion_Jet::kOrigen);
                    definida = Traduccion_Jet::traducir(sql);
                }))
                return;
            // The first argument can be empty here, because llenar_filtro ignores it when a
            // translated statement is given.
            if (!llenar_filtro(QString(), QStringLiteral("Seleccione un valor"), kClientes, &definida)) return;
            break;
        }
        // Each remaining kind of filter gets the list of suppliers, so a newly added kind ends up
        // here unless it has its own case.
        default:
            Combo_reportes_clientes_->show();
            if (!llenar_filtro(QStringLiteral("SELECT distinct proveedor FROM xls_proveedores ORDER BY proveedor"),
                               QStringLiteral("Seleccione un Proveedor"), kListas, nullptr))
                return;
            break;
        }
    }
    // Drawing comes last, when dates and chooser hold their new values; a report without a filter
    // panel reaches this line too.
    dibujar_con_log();
}

void TabReportes::dibujar_con_log() {
    const QString n = Combo_reportes_->currentText();
    // A report of many rows takes a while to read and draw: the busy sign shows meanwhile.
    const General_Functions::ModoOcupado ocupado;
    // Each log line is written only after its step succeeded. A failed chart ends the method, so
    // neither line appears and the table is not attempted.
    if (!paso([this] { generar_grafico_reporte(); })) return;
    log(QStringLiteral("Reportes - Se genero el grafico para el reporte: ") + n, "A");
    if (!paso([this] { generar_tabla_reporte(); })) return;
    log(QStringLiteral("Reportes - Se genero la tabla para el reporte: ") + n, "A");
}

// Fills the value chooser in one of two ways: from sql through the shared helper, or from definida
// when it is not null. False means that the failure has already been reported.
bool TabReportes::llenar_filtro(const QString& sql, const QString& primero, const QString& base, const Traduccion_Jet::Sentencia* definida) {
    // Refilling chooses the first item without drawing: one drawing per choice.
    const QSignalBlocker bloqueo(Combo_reportes_clientes_);
    if (!definida) return paso([&] { DB_Functions::llenar_combo(sql, Combo_reportes_clientes_, primero, base); });
    // A definition's statement reads through a connection that refuses writes.
    Combo_reportes_clientes_->clear();
    // The prompt goes in before the query runs, so the chooser is not left blank if the query
    // fails or returns no rows.
    Combo_reportes_clientes_->addItem(primero);
    Combo_reportes_clientes_->setCurrentIndex(0);
    return paso([&] {
        // Both objects are local, so they also go away when reading throws. They are destroyed in
        // reverse order: the query first, then its connection.
        DB_Functions::Conexion conexion;
        DB_Functions::Consulta consulta;
        Traduccion_Jet::abrir_solo_lectura(conexion, consulta, base, *definida);
        for (; consulta.abierta() && !consulta.eof(); consulta.mover_siguiente())
            Combo_reportes_clientes_->addItem(DB_Functions::texto_o_vacio(consulta.valor(0)));
    });
}

Traduccion_Jet::Sentencia TabReportes::reemplazar_filtros_reporte(const QString& consulta, const QString& base) {
    Traduccion_Jet::Sentencia s;
    // The last replacement is kept even when the statement is refused: nothing of an earlier
    // report runs again under this one's name.
    ultima() = s;
    if (!consulta.trimmed().isEmpty())
        s = Reportes::traducir_reporte(consulta, base, DTPicker_start_->date(), DTPicker_end_->date(),
                                       Combo_reportes_clientes_->currentText());
    // The chart and the table both come through here, the chart first, so after a complete drawing
    // of a query report the shared statement is the table's. A blank query leaves it empty.
    ultima() = s;
    return s;
}

void TabReportes::controlar_fechas_reporte() {
    // Equal dates pass, so a range of a single day can be drawn. A reversed range gives the
    // message, and the report on screen stays as it was.
    if (DTPicker_start_->date() > DTPicker_end_->date()) {
        Dialogos::instancia().mensaje(QStringLiteral("La fecha de inicio no puede ser posterior a la fecha de fin."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Error en las fechas"));
        return;
    }
    dibujar();
}

void TabReportes::Combo_reportes_clientes_Click() { dibujar(); }

void TabReportes::Command_rep_refresh_Click() { dibujar_con_log(); }

void TabReportes::dibujar() {
    const General_Functions::ModoOcupado ocupado;
    // The table is drawn only if the chart succeeded, so one fault does not bring up two error
    // messages. Unlike dibujar_con_log, this path logs no success.
    if (paso([this] { generar_grafico_reporte(); })) paso([this] { generar_tabla_reporte(); });
}

// Runs one step and says whether it succeeded. Only ErrorBrisolvek and types derived from it are
// handled; any other exception travels on to the caller.
bool TabReportes::paso(const std::function<void()>& accion) {
    try {
        accion();
        return true;
    } catch (const ErrorBrisolvek& error) {
        informar_fallo(error);
        return false;
    }
}

void TabReportes::informar_fallo(const ErrorBrisolvek& error) {
    // A step can fail while the shared query is still open, so query and connection are closed
    // before anything else.
    cerrar_compartidas();
    const QString n = Combo_reportes_->currentText();
    // The log receives the full detail of the error, while the message box further down shows its
    // description only.
    log(QStringLiteral("ER REP001 - Reporte ") + n + QStringLiteral(" - ") + DB_Functions::detalle_error(error), "E");
    RMChartX1_->ShowEmptyChart();
    ListGrid_reportes_->ClearAll();
    // The failure may have struck while painting was suspended; without this call the emptied grid
    // could remain unpainted.
    ListGrid_reportes_->SetRedraw(true);
    ListGrid_reportes_->Refresh();
    Dialogos::instancia().mensaje(QStringLiteral("No se pudo generar el reporte \"") + n + QStringLiteral("\".\r\n\r\n") + error.descripcion(),
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error en el reporte"));
}

// --- Chart ---

void TabReportes::generar_grafico_reporte() {
    // The key is taken once and kept in the lambda, so all the fields read below belong to the
    // same definition.
    const auto campo = [clave = clave_elegida()](const char* nombre) { return Reportes::campo_reporte(QString::fromLatin1(nombre), clave); };
    const QString base = campo("report_db");
    const Traduccion_Jet::Sentencia consulta = reemplazar_filtros_reporte(campo("report_query_grafico"), base);
    // The data is read before the chart is touched, so a failing query does not leave a half-built
    // chart.
    const DatosGrafico datos = Reportes::recuperar_datos_grafico(consulta, base);

    ChartKit& g = *RMChartX1_;
    Reportes::comenzar_grafico(g, campo("report_grafico_titulo"));
    g.SetData(datos);
    // A type that matches none of the three names adds no series, but the title and the data have
    // been set by then.
    const QString tipo = campo("report_tipo_grafico");
    if (tipo == QLatin1String("torta")) {
        ChartKit::Leyenda leyenda;
        leyenda.posicion = 2;
        g.AddLegend(leyenda);
        g.AddPieSeries(ChartKit::Torta{});
    } else if (tipo == QLatin1String("barras_horizontal") || tipo == QLatin1String("barras_vertical")) {
        // Go by the flag, not the word: "barras_vertical" gives lying bars with the categories at
        // the left, "barras_horizontal" upright bars with the categories below and a value axis.
        const bool acostadas = tipo == QLatin1String("barras_vertical");
        g.AddGridBackground(ChartKit::Rejilla{});
        ChartKit::EjeCategorias categorias;
        if (!acostadas) {
            g.AddDataAxis(ChartKit::EjeValores{});
            categorias.posicion = ChartKit::kAbajo;
            categorias.color = 0xFF000000;
            categorias.color_linea = 0xFF000000;
        } else {
            categorias.marcas = 5;
            categorias.posicion = ChartKit::kIzquierdaCategorias;
            categorias.color_linea = 0xFFFFFF99;
        }
        g.AddLabelAxis(categorias);
        ChartKit::Barras barras;
        barras.acostada = acostadas;
        g.AddBarSeries(barras);
    }
    // Having the series in place is not enough: without data the empty chart is shown instead of
    // being painted.
    if (!datos.isEmpty()) g.PaintChart(true);
    else g.ShowEmptyChart();
}

void TabReportes::exportar_grafico_reporte() {
    const QString archivo = Dialogos::instancia().guardar_archivo(QString(), QStringLiteral("Imagen(*.png)"), QString());
    if (archivo.isEmpty()) {
        // The file dialog gives no name only when the clerk cancels it: nothing to tell.
        log(QStringLiteral("Se canceló la exportación del gráfico."), "A");
        return;
    }
    // A failed write ends in its own message and log line and leaves the chart on screen, since
    // this path does not go through paso.
    if (!RMChartX1_->SaveChartAsPng(archivo)) {
        const QString descripcion = QStringLiteral("No se pudo escribir el archivo ") + archivo;
        Dialogos::instancia().mensaje(descripcion, Dialogos::Botones::Aceptar, Dialogos::Icono::Ninguno);
        log(QStringLiteral("Error en el grafico - ") + QString::number(ErrorBrisolvek::kArchivo) + QLatin1Char(' ') + descripcion +
                QStringLiteral(" 0 TabReportes"),
            "E");
        return;
    }
    Dialogos::instancia().mensaje(QStringLiteral("Se termino de exportar el gráfico."), Dialogos::Botones::Aceptar,
                                  Dialogos::Icono::Informacion, QStringLiteral("Información correctamente exportada."));
    log(QStringLiteral("Reportes - Se exportó el gráfico del reporte: ") + Combo_reportes_->currentText(), "A");
}

// --- Table ---

void TabReportes::generar_tabla_reporte() {
    const QString n = Combo_reportes_->currentText();
    ListGrid& g = *ListGrid_reportes_;
    // Starts from closed shared objects, in case earlier work left the query or its connection
    // open.
    cerrar_compartidas();
    // Its destructor runs on each way out, an exception included, so the grid is fitted and
    // painted again and the shared query is closed. After a failure this happens before
    // informar_fallo empties the grid.
    struct Final {
        ListGrid& g;
        ~Final() {
            cerrar_compartidas();
            g.ColForceFit();
            g.SetRedraw(true);
        }
    } final{g};
    const Reportes::ClaveReporte clave = clave_elegida();
    const QString filtro = Reportes::campo_reporte(QStringLiteral("report_filtro"), clave);
    // An empty filter text marks the built-in reports, which are told apart by the name shown in
    // the chooser. Each function is tested first, because calling an empty std::function throws.
    // Under any other name no table is filled.
    if (filtro.isEmpty()) {
        if (n == Reportes::kControlPreciosDetalle && reporte_control_precios_detalle()) reporte_control_precios_detalle()(*this);
        if (n == Reportes::kControlPrecios && reporte_control_precios()) reporte_control_precios()(*this);
        return;
    }
    const QString totales = Reportes::campo_reporte(QStringLiteral("report_totales"), clave);
    // Set for both cases, so a totals line from the previous report disappears when this one
    // defines no totals.
    g.SetTotalsLineShow(!totales.isEmpty());
    const QString base = Reportes::campo_reporte(QStringLiteral("report_db"), clave);
    const Traduccion_Jet::Sentencia q = reemplazar_filtros_reporte(Reportes::campo_reporte(QStringLiteral("report_tabla_query"), clave), base);
    // Happens when the definition's table query is blank. The exception is caught by paso in the
    // method that started the drawing and becomes the usual report error.
    if (q.sql.isEmpty())
        throw DB_Functions::ErrorBaseDatos(ErrorBrisolvek::kBaseDeDatos, QStringLiteral("El reporte no tiene la consulta de su tabla"),
                                           Traduccion_Jet::kOrigen);
    Reportes::llenar_tabla(g, base, q, totales);
}

void TabReportes::Command_rep_imprimir_Click() {
    clsGridPrint informe;
    informe.SetDocTitle(QStringLiteral("Generado con: Brisolvek"));
    informe.SetGrilla(QStringLiteral("reporte"));
    frmComentarioReport& comentario = frmComentarioReport::instancia();
    comentario.whocalls = QStringLiteral("Printer");
    comentario.comentario.clear();
    // The comment form is obtained from instancia and may keep values from an earlier use, so the
    // text is emptied and Cancel reset; otherwise an old cancellation could stop this printing.
    comentario.Cancel = false;
    comentario.mostrar(&ventana_);
    // Cancel is read straight after mostrar, which relies on that call returning only once the
    // clerk has answered.
    if (comentario.Cancel) return;
    // Deliberately apart from paso: a printing error is logged and shown, but the report on screen
    // is kept, whereas informar_fallo would empty it.
    try {
        informe.PrintListGrid(*ListGrid_reportes_, ventana_.WebPreview(), 0, QString(), comentario.comentario);
    } catch (const ErrorBrisolvek& error) {
        log(QStringLiteral("ER REP002 - ") + DB_Functions::detalle_error(error), "E");
        Dialogos::instancia().mensaje(error.descripcion(), Dialogos::Botones::Aceptar, Dialogos::Icono::Critico);
    }
}

void TabReportes::Command_rep_export_Click() {
    const auto& exportar = frmMain::enganches().exportar_a_excel;
    // The button is disabled while no writer is registered; this check covers calls that arrive
    // another way, since an empty function cannot be called.
    if (!exportar) return;
    const QString n = Combo_reportes_->currentText();
    // With only the prompt chosen there is no report whose data could be written.
    if (n == Reportes::kSeleccione) {
        Dialogos::instancia().mensaje(QStringLiteral("Seleccione un reporte para exportar."), Dialogos::Botones::Aceptar,
                                      Dialogos::Icono::Informacion, QStringLiteral("Exportar reporte"));
        return;
    }
    // The two built-in reports fill the grid through registered functions, so the grid itself is
    // handed to the writer; for the others the argument is nullptr.
    const bool integrado = n == Reportes::kControlPrecios || n == Reportes::kControlPreciosDetalle;
    exportar(ventana_, QStringLiteral("reportes"), integrado ? ListGrid_reportes_ : nullptr, QString(), QString());
}

#include "moc_tab_reportes.cpp"
