/*
 * Builds the price-control page inside its tab of the main window and runs two linked grids:
 * sentinel articles above, the witnesses of the current sentinel below. A search sends its query
 * to the shared grid loader, and llenar_grilla_centinelas, which enganchar registers with it,
 * turns the rows into cells, colours and pictures. Moving to another sentinel reloads the
 * witnesses, and a confirmed deletion removes the mark before the grids and the lists tab are read
 * again. The procedures take the window and look the page up through pagina, so the state they
 * share sits in the grids' current rows and in testigos_cargados.
 * Inicializar_grillas_control_precios has to run first, since without a page the grid procedures
 * return at once.
 */
#include "reports/tab_control_precios.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "grid/letra_grilla.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "pricelists/busqueda_articulos.h"
#include "pricelists/cargar_grilla.h"
#include "pricelists/cuadro_reglas.h"
#include "pricelists/marcas_articulo.h"
#include "pricelists/precio_venta.h"
#include "pricelists/redondeo.h"
#include "pricelists/reglas_precio.h"
#include "pricelists/tab_listas_busqueda.h"
#include "reports/frmcontrolpreciosaa.h"
#include "shell/enganches_main.h"
#include "shell/frmmain.h"
#include "shell/pagina_solapa.h"

namespace Control_Precios {
namespace {

using Botones = Dialogos::Botones;
using Icono = Dialogos::Icono;
using DB_Functions::Filas;

const QString kClientes = QStringLiteral("internal");
const QString kTituloEliminar = QStringLiteral("Error al eliminar artículo testigo");
const QString kTituloPregunta = QStringLiteral("Eliminar Testigo");
// Codes that ListGrid::AddColumn receives for a column's alignment and, on the next line, for its
// type; the column tables below go through them.
constexpr int kIzquierda = 4, kCentro = 5, kDerecha = 6;
constexpr int kTexto = 0, kNumero = 1;

void log_accion(const QString& texto) { General_Functions::escribir_log(texto, QStringLiteral("A")); }

template <class T>
T* control(QWidget* padre, const QString& nombre) {
    auto* c = new T(padre);
    // For the sentinel grid the name is more than a label: buscar_centinelas gives the shared
    // loader kGrillaCentinelas, not a pointer.
    c->setObjectName(nombre);
    return c;
}

// One entry of a column table, in the order of the braces that fill it: {"Costo", 1000, kDerecha,
// kTexto}. The title is held as UTF-8 bytes, hence the fromUtf8 in armar_grilla.
struct Columna {
    const char* titulo;
    double ancho;
    int alineacion;
    int tipo;
};

// Columns are added in table order, and the procedures read cells by the kCol and kTes numbers, so
// a column moved in a table must move in its enum too. ClearAll comes first because the set-up may
// run again on a grid that already has columns.
void armar_grilla(ListGrid& g, const frmMain& ventana, std::initializer_list<Columna> columnas) {
    g.ClearAll();
    g.SetImageList(ventana.ImageList());
    for (const Columna& c : columnas) g.AddColumn(QString::fromUtf8(c.titulo), c.ancho, c.alineacion, c.tipo);
    g.SetRedraw(true);
    g.ColForceFit();
}

// The current row of the sentinel grid, -1 when there is none.
int fila_centinela(const PaginaControlPrecios& p) {
    const ListGrid& g = *p.DataGridViewControl;
    const int fila = g.row();
    // With 3 rows, 0 to 2 pass and 3 gives -1, so callers need to test for a negative value and
    // nothing else.
    return fila >= 0 && fila < g.Rows() ? fila : -1;
}

// The setting is asked for at each call and not kept here. buscar_centinelas differs: it takes its
// rate from the text of the window's rate box.
double dolar_testigos() { return Tab_Listas::cotizacion_dolar(INI_Functions::leer_parametro_ini(QStringLiteral("Valor_Dolar"))); }

// The lists tab's search again, so its mark pictures follow.
void refrescar_listas(frmMain& ventana) {
    Tab_Listas::ListasBusqueda* listas = Tab_Listas::ListasBusqueda::de(ventana);
    // There is nothing to renew while the lists tab has no search object or grid, or while its
    // grid has no rows.
    if (!listas || !listas->DataGridViewListas() || listas->DataGridViewListas()->Rows() == 0) return;
    int tecla = 13;
    listas->buscar_articulos(tecla);
}

void habilitar_botones_testigo(PaginaControlPrecios& p, bool habilitar) {
    for (QPushButton* b : p.Command_testigo_AB) b->setEnabled(habilitar);
}

// The sentinel grid's rows for the shared grid loader.
QString llenar_grilla_centinelas(ListGrid& grilla, const Filas& filas) {
    frmMain* ventana = qobject_cast<frmMain*>(grilla.window());
    // window() gives the top-level widget that holds the grid. If that is no frmMain, the main
    // window serves instead, and the settings come from there.
    if (!ventana) ventana = frmMain::principal();
    // With no window at all the rows can still be built: each discount counts as 0 and the
    // rounding is the one redondear_precio applies by default. Otherwise the settings are taken
    // once, before the rows, so that one search prices its rows by the same rules.
    const Precios precios = ventana ? precios_de(*ventana) : Precios{[](const QString&, const QString&, const QString&) { return 0.0; },
                                                                      [](double v) { return Tab_Listas::redondear_precio(v); }};
    const Centinelas centinelas = llenar_centinelas(filas, precios);
    for (const FilaCentinela& f : centinelas.filas) {
        const int fila = grilla.AddRow(f.celdas);
        grilla.SetRowForeColor(fila, f.color);
        grilla.SetCellImage(fila, kColMarca, f.imagen_estado);
        // The status picture goes in the mark column, this one in the article column, so a row can
        // show both.
        if (f.descripcion_cambiada) grilla.SetCellImage(fila, kColArticulo, kImagenDescripcionCambiada);
    }
    // The text about omitted rows is not shown here but handed back to the loader that asked for
    // the rows.
    return centinelas.omitidos;
}

// Must run once for each page, as Inicializar_grillas_control_precios ensures: a second run would
// connect the signals twice, and one click would then search or ask about a deletion twice.
void conectar(frmMain& ventana, PaginaControlPrecios& p) {
    // The lambdas outlive this call, so they copy a pointer to the window. With the page as
    // context object, Qt drops the signal connections when the page is destroyed.
    frmMain* v = &ventana;
    QObject::connect(p.Text_buscarCentinela, &QLineEdit::returnPressed, &p, [v] {
        int tecla = 13;
        buscar_centinelas(*v, tecla);
    });
    QObject::connect(p.Command_buscar_centinela, &QPushButton::clicked, &p, [v] {
        // buscar_centinelas takes the key by non-const reference and acts on 13 alone, so a click
        // has to pass a variable holding that value.
        int tecla = 13;
        buscar_centinelas(*v, tecla);
    });
    QObject::connect(p.grupo_centinela_eliminar, &QButtonGroup::idClicked, &p, [v](int) { eliminar_centinela(*v); });
    QObject::connect(p.grupo_testigo_AB, &QButtonGroup::idClicked, &p, [v](int indice) { Command_testigo_AB_Click(*v, indice); });
    p.DataGridViewControl->eventos.RowColChanged = [v] { DataGridViewControl_RowColChanged(*v); };
    p.DataGridViewControl_testigo->eventos.RowColChanged = [v] { DataGridViewControl_testigo_RowColChanged(*v); };
    // The page has no width until it is first shown: the columns are fitted then.
    ListGrid* centinelas = p.DataGridViewControl;
    ListGrid* testigos = p.DataGridViewControl_testigo;
    // The signal belongs to the window's tab widget and arrives for each tab change, hence the
    // test of the index. Passing the page as context keeps the grid pointers from being used after
    // the page is gone.
    QObject::connect(ventana.SSTab1(), &QTabWidget::currentChanged, &p, [centinelas, testigos](int solapa) {
        if (solapa != frmMain::kControlPrecios) return;
        centinelas->ColForceFit();
        testigos->ColForceFit();
    });
}

}  // namespace

PaginaControlPrecios::PaginaControlPrecios(QWidget* pagina) : QWidget(pagina) {
    setObjectName(QStringLiteral("PaginaControlPrecios"));
    const QStyle* estilo = style();
    auto* columna = new QVBoxLayout(this);

    Frame_centinelas = control<QGroupBox>(this, QStringLiteral("Frame_centinelas"));
    Frame_centinelas->setTitle(QStringLiteral("Listado de Artículos Controlados"));
    auto* marco1 = new QVBoxLayout(Frame_centinelas);
    auto* busqueda = new QHBoxLayout;
    Text_buscarCentinela = control<QLineEdit>(Frame_centinelas, QStringLiteral("Text_buscarCentinela"));
    Command_buscar_centinela = control<QPushButton>(Frame_centinelas, QStringLiteral("Command_buscar_centinela"));
    Command_buscar_centinela->setText(QStringLiteral("Buscar"));
    Command_buscar_centinela->setToolTip(QStringLiteral("Buscar artículo"));
    Command_centinela_eliminar = control<QPushButton>(Frame_centinelas, QStringLiteral("Command_centinela_eliminar"));
    Command_centinela_eliminar->setIcon(estilo->standardIcon(QStyle::SP_TrashIcon));
    Command_centinela_eliminar->setToolTip(QStringLiteral("Eliminar artículo Centinela"));
    grupo_centinela_eliminar = new QButtonGroup(this);
    grupo_centinela_eliminar->addButton(Command_centinela_eliminar, 0);
    busqueda->addWidget(Text_buscarCentinela, 1);
    busqueda->addWidget(Command_buscar_centinela);
    busqueda->addWidget(Command_centinela_eliminar);
    DataGridViewControl = control<ListGrid>(Frame_centinelas, kGrillaCentinelas);
    marco1->addLayout(busqueda);
    marco1->addWidget(DataGridViewControl, 1);

    Frame_testigos = control<QGroupBox>(this, QStringLiteral("Frame_testigos"));
    Frame_testigos->setTitle(QStringLiteral("Listado de Artículos Testigo "));
    auto* marco2 = new QHBoxLayout(Frame_testigos);
    DataGridViewControl_testigo = control<ListGrid>(Frame_testigos, kGrillaTestigos);
    auto* botones = new QVBoxLayout;
    grupo_testigo_AB = new QButtonGroup(this);
    const QStyle::StandardPixmap imagenes[2] = {QStyle::SP_FileDialogNewFolder, QStyle::SP_DialogDiscardButton};
    // This table and the pictures above share one index with the buttons: 0 adds a witness, 1
    // removes one. Command_testigo_AB_Click decides by the same number, so the order cannot change
    // in one place alone.
    const char* ayudas[2] = {"Agregar artículo Testigo", "Eliminar artículo Testigo"};
    for (int i = 0; i < 2; ++i) {
        Command_testigo_AB[i] = control<QPushButton>(Frame_testigos, QStringLiteral("Command_testigo_AB_%1").arg(i));
        Command_testigo_AB[i]->setIcon(estilo->standardIcon(imagenes[i]));
        Command_testigo_AB[i]->setToolTip(QString::fromUtf8(ayudas[i]));
        // Both buttons start disabled, because there is no witness list yet; cargar_testigos is
        // the first to enable them.
        Command_testigo_AB[i]->setEnabled(false);
        // The id given here is the value that idClicked later delivers as indice.
        grupo_testigo_AB->addButton(Command_testigo_AB[i], i);
        botones->addWidget(Command_testigo_AB[i]);
    }
    botones->addStretch(1);
    marco2->addWidget(DataGridViewControl_testigo, 1);
    marco2->addLayout(botones);

    // The stretch factors divide the height 3 to 2: of 500 pixels to share, about 300 go to the
    // sentinels and 200 to the witnesses, as far as minimum sizes allow.
    columna->addWidget(Frame_centinelas, 3);
    columna->addWidget(Frame_testigos, 2);
    Pagina_Solapa::colocar(pagina, this);
}

// Only stores function pointers, so it needs neither a window nor a page; the controls appear when
// the set-up hook is called.
void enganchar(Enganches_frmMain& e) {
    e.Inicializar_grillas_control_precios = &Inicializar_grillas_control_precios;
    e.mostrar_articulo_mas_economico = &mostrar_articulo_mas_economico;
    Tab_Listas::registrar_llenado_control(&llenar_grilla_centinelas);
}

PaginaControlPrecios* pagina(const frmMain& ventana) {
    QWidget* p = ventana.pagina_SSTab1(frmMain::kControlPrecios);
    // The empty name matches any object name, so the type decides. Only direct children are
    // searched, which relies on the page widget being parented straight to the tab's page, as its
    // constructor does.
    return p ? p->findChild<PaginaControlPrecios*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

Precios precios_de(const frmMain& ventana) {
    const ListGrid* grilla = ventana.DataGridViewProveedores();
    // The rules are read from the grid into a snapshot, and the lambdas below share ownership of
    // it. The returned Precios therefore stays usable after this call, but edits made to the rules
    // later need a new call. Without a grid the rule list is empty.
    auto reglas = std::make_shared<Tab_Listas::ReglasPrecio>(grilla ? Tab_Listas::filas_reglas(*grilla) : QList<Tab_Listas::FilaRegla>());
    auto redondeo = std::make_shared<Tab_Listas::AjustesRedondeo>(Tab_Listas::AjustesRedondeo::leer());
    Precios p;
    p.descuento = [reglas](const QString& proveedor, const QString& grupo, const QString& codigo) {
        return reglas->buscar(proveedor, grupo, codigo).porcentaje_descuento;
    };
    p.redondear = [redondeo](double valor) { return Tab_Listas::redondear_precio(valor, *redondeo); };
    return p;
}

// May be called again: the page and its connections are made the first time and kept, while the
// columns of both grids are built anew each time.
void Inicializar_grillas_control_precios(frmMain& ventana) {
    PaginaControlPrecios* p = pagina(ventana);
    if (!p) {
        p = new PaginaControlPrecios(ventana.pagina_SSTab1(frmMain::kControlPrecios));
        conectar(ventana, *p);
    }
    // The ID column has width 0: it is not meant to be seen, but the procedures read the article's
    // key from it through kColId.
    armar_grilla(*p->DataGridViewControl, ventana,
                 {{"ID", 0, kDerecha, kNumero},
                  {"Proveedor", 1500, kIzquierda, kTexto},
                  {"Grupo", 2500, kIzquierda, kTexto},
                  {"Código", 1000, kIzquierda, kTexto},
                  {"Artículo", 2500, kIzquierda, kTexto},
                  {"Costo", 1000, kDerecha, kTexto},
                  {" ", 200, kCentro, kTexto}});
    Inicializar_grilla_testigos(ventana);
    // These two steps come after the grids are rebuilt, so the page ends with no list loaded and
    // its witness buttons disabled, whatever row changes the rebuilding raised.
    p->testigos_cargados = false;
    habilitar_botones_testigo(*p, false);
}

void Inicializar_grilla_testigos(frmMain& ventana) {
    PaginaControlPrecios* p = pagina(ventana);
    if (!p) return;
    armar_grilla(*p->DataGridViewControl_testigo, ventana,
                 {{"ID", 0, kDerecha, kNumero},
                  {"Proveedor", 1500, kIzquierda, kTexto},
                  {"Grupo", 2500, kIzquierda, kTexto},
                  {"Código", 1000, kIzquierda, kTexto},
                  {"Artículo", 2500, kIzquierda, kTexto},
                  {"Fecha Lista", 1500, kIzquierda, kTexto},
                  {"Costo", 1000, kDerecha, kNumero},
                  {"Variación", 800, kDerecha, kTexto}});
}

void buscar_centinelas(frmMain& ventana, int& KeyAscii) {
    if (KeyAscii != 13) return;
    PaginaControlPrecios* p = pagina(ventana);
    if (!p) return;
    const QString texto = p->Text_buscarCentinela->text();
    // A window without this check box counts as unticked, just as a missing rate box below counts
    // as empty text.
    const bool repetidos = ventana.Check_controlar_repetidos() && ventana.Check_controlar_repetidos()->isChecked();
    const double dolar = tasa_dolar(ventana.Text_dolar() ? ventana.Text_dolar()->text() : QString());
    const Consulta c = consulta_centinelas(texto, repetidos, dolar);
    // The statement and its values travel separately, so the values are bound to the query and not
    // written into its text.
    Tab_Listas::cargar_grilla(ventana, c.sql, kGrillaCentinelas, c.valores);
    log_accion(QStringLiteral("Control Precios - se busco el término: ") + Tab_Listas::escapar_texto_like(texto));
}

void cargar_testigos(frmMain& ventana) {
    PaginaControlPrecios* p = pagina(ventana);
    if (!p) return;
    ListGrid& g = *p->DataGridViewControl_testigo;
    const int s = fila_centinela(*p);
    const ListGrid& centinelas = *p->DataGridViewControl;
    // When there is no current sentinel, s is -1 and the numbers read here go unused by any
    // database query: the line that fetches the rows tests s first.
    const double id = Numeros::a_numero_o_cero(centinelas.CellText(s, kColId));
    const double costo_centinela = Numeros::a_numero_o_cero(centinelas.CellText(s, kColCosto));
    const Consulta c = consulta_testigos(id);
    // The rows are fetched before the grid is touched, so a failing query leaves the earlier
    // witness list standing and painted.
    const Filas filas = s >= 0 ? DB_Functions::obtener_filas(c.sql, kClientes, c.valores) : Filas();

    g.SetRedraw(false);
    if (g.Rows() > 0) g.RowColSet(0, 0);
    g.Clear();
    // Without a result table the grid stays empty, and painting has to be switched on again here
    // because the normal path below is skipped.
    if (!filas.es_tabla()) {
        g.SetRedraw(true);
        p->testigos_cargados = true;
        habilitar_botones_testigo(*p, g.row() >= 0);
        return;
    }
    const std::vector<FilaTestigo> testigos = filas_testigos(filas, id, costo_centinela, dolar_testigos(), precios_de(ventana));
    for (const FilaTestigo& f : testigos) {
        const int fila = g.AddRow(f.celdas);
        g.SetRowFontBold(fila, f.negrita);
        // The colour marks the cost and variation cells alone, while the bold type set above
        // applies to the whole row.
        g.SetCellForeColor(fila, kTesCosto, f.color);
        g.SetCellForeColor(fila, kTesVariacion, f.color);
    }
    // Sorting moves rows, so it has to precede the search for the sentinel's row below; an index
    // taken from AddRow would no longer be reliable.
    g.Sort(kTesCosto, 2);
    g.SetRedraw(true);
    g.SelectedClearAll();
    g.setFocus();
    // The flag is raised before RowColSet moves the row, so a row change that this causes is
    // already heeded by DataGridViewControl_testigo_RowColChanged.
    p->testigos_cargados = true;
    habilitar_botones_testigo(*p, true);
    for (int r = 0; r < g.Rows(); ++r) {
        // The controlled article can itself be among the listed rows, and kVariacionCentinela in
        // its variation cell tells it apart. The first match becomes the current row; without a
        // match the row stays where it was.
        if (g.CellText(r, kTesVariacion) == kVariacionCentinela) {
            g.RowColSet(r, -1);
            break;
        }
    }
    // From the first list on, the buttons follow the witness grid's current row.
    habilitar_botones_testigo(*p, g.row() >= 0);
    General_Functions::aplicar_tamanio_letra_grilla(g);
    g.ColForceFit();
    log_accion(QStringLiteral("Control Precios - se actualizarion la lista de testigos"));
}

// Works out the state of the current sentinel again and repaints that one row, which spares a new
// search after a witness has been removed.
void marcar_centinela(frmMain& ventana) {
    PaginaControlPrecios* p = pagina(ventana);
    if (!p) return;
    ListGrid& g = *p->DataGridViewControl;
    const int s = fila_centinela(*p);
    if (s < 0) return;
    const double id = Numeros::a_numero_o_cero(g.CellText(s, kColId));
    // The cost comes from the cell on screen, so the comparison uses the figure the clerk sees, as
    // it stood at the last search.
    const double costo = Numeros::a_numero_o_cero(g.CellText(s, kColCosto));
    const Consulta c = consulta_mas_economico(id);
    const QString resultado = es_centinela_mas_economico(DB_Functions::obtener_filas(c.sql, kClientes, c.valores), costo,
                                                         dolar_testigos(), precios_de(ventana));
    g.SetCellText(s, kColMarca, resultado);
    if (resultado == kNo) {
        g.SetRowForeColor(s, kRojo);
        g.SetCellImage(s, kColMarca, kImagenTestigoMasBarato);
    } else if (resultado == kSi) {
        g.SetRowForeColor(s, kNegro);
        g.SetCellImage(s, kColMarca, kImagenMasEconomico);
    } else {
        // Any result other than kNo and kSi ends here, so a new result value would also be shown
        // in grey until it gets its own branch.
        g.SetRowForeColor(s, kGris);
        g.SetCellImage(s, kColMarca, kImagenSinTestigos);
    }
}

void mostrar_articulo_mas_economico(frmMain& ventana, const QString& proveedor, const QString& codigo) {
    // Needs no page, so it works for the lists tab before this tab has been set up. An empty
    // optional means there is nothing to tell, and no box appears.
    const Consulta c = consulta_grupo_articulo(proveedor, codigo);
    const std::optional<QString> mensaje = mensaje_mas_economico(DB_Functions::obtener_filas(c.sql, kClientes, c.valores), proveedor,
                                                                 codigo, dolar_testigos(), precios_de(ventana));
    if (mensaje) Dialogos::instancia().mensaje(*mensaje, Botones::Aceptar, Icono::Exclamacion, kTituloMasEconomico);
}

// ---- Actions ----

void Command_testigo_AB_Click(frmMain& ventana, int indice) {
    // The button group issues only the ids 0 and 1, so the else branch stands for 1.
    if (indice == 0) agregar_testigo(ventana);
    else eliminar_testigo(ventana);
}

void agregar_testigo(frmMain& ventana) {
    PaginaControlPrecios* p = pagina(ventana);
    if (!p) return;
    const int s = fila_centinela(*p);
    // Without a current sentinel there is nobody to give witnesses to.
    if (s < 0) return;
    FrmControlPreciosAA& dialogo = FrmControlPreciosAA::instancia(ventana);
    // The dialog is obtained by reference and may have served another sentinel, so the ID, the
    // search text and the flag are set again before it is shown.
    dialogo.ID = Numeros::a_numero_o_cero(p->DataGridViewControl->CellText(s, kColId));
    dialogo.TextBox_Buscar()->setText(p->DataGridViewControl->CellText(s, kColArticulo));
    dialogo.refrescar = false;
    // show() does not wait for the dialog to close, so this procedure ends while it is still open
    // and does not reload the witnesses itself.
    dialogo.show();
    dialogo.raise();
    dialogo.activateWindow();
}

void eliminar_testigo(frmMain& ventana) {
    PaginaControlPrecios* p = pagina(ventana);
    if (!p) return;
    ListGrid& testigos = *p->DataGridViewControl_testigo;
    const ListGrid& centinelas = *p->DataGridViewControl;
    Dialogos& d = Dialogos::instancia();
    // Exactly one row must be selected: 0 and 2 both end here, because the deletion below works on
    // the single current row.
    if (testigos.SelectedCount() != 1) {
        d.mensaje(QStringLiteral("No se seleccionaron artículos Testigo para eliminar"), Botones::Aceptar, Icono::Informacion, kTituloEliminar);
        return;
    }
    const int w = testigos.row();
    const int s = fila_centinela(*p);
    // Equal IDs mean the row is the controlled article itself, which the witness list can contain.
    // It has to be deleted through eliminar_centinela, which removes a different mark.
    if (testigos.CellText(w, kTesId) == centinelas.CellText(s, kColId)) {
        d.mensaje(QStringLiteral("No se puede eliminar el artículo controlado desde aqui. Use el botón de \"Eliminar\" en el listado de "
                                 "artículos controlados."),
                  Botones::Aceptar, Icono::Informacion, kTituloEliminar);
        return;
    }
    const QString pregunta = QStringLiteral("¿Está seguro de eliminar el artículo '") + testigos.CellText(w, kTesArticulo) +
                             QStringLiteral(" - ") + testigos.CellText(w, kTesFecha) + QStringLiteral("' como testigo?");
    // No is the preselected answer, and anything other than an explicit Si leaves the marks as
    // they are.
    if (d.mensaje(pregunta, Botones::SiNo, Icono::Ninguno, kTituloPregunta, Dialogos::Respuesta::No) != Dialogos::Respuesta::Si) return;
    Tab_Listas::eliminar_marca_articulo(testigos.CellText(w, kTesProveedor), testigos.CellText(w, kTesCodigo), Tab_Listas::kMarcaTestigo);
    // The order counts: the mark is gone from the database before the lists are read again, and
    // the sentinel's row is still current when marcar_centinela judges it.
    cargar_testigos(ventana);
    marcar_centinela(ventana);
    refrescar_listas(ventana);
}

void eliminar_centinela(frmMain& ventana) {
    PaginaControlPrecios* p = pagina(ventana);
    if (!p) return;
    const ListGrid& g = *p->DataGridViewControl;
    Dialogos& d = Dialogos::instancia();
    // A negative current row is tried as row 0, but the row must also be selected. In an empty
    // grid 0 >= 0 holds, so the message appears and RowSelected is not asked.
    const int s = g.row() >= 0 ? g.row() : 0;
    if (s >= g.Rows() || !g.RowSelected(s)) {
        d.mensaje(QStringLiteral("No se seleccionaron artículos a controlar para eliminar"), Botones::Aceptar, Icono::Informacion,
                  kTituloEliminar);
        return;
    }
    // The count serves the question alone and arrives as text, so it is compared as text: "1"
    // gives "un testigo", "3" gives "sus 3 testigos".
    const QString n = DB_Functions::obtener_valor(
        QStringLiteral("SELECT count(*) FROM Brisolvek_articulos_testigo WHERE ID_Testigo = ? AND Tipo = 'T'"), kClientes,
        {Numeros::a_numero_o_cero(g.CellText(s, kColId))});
    QString frase;
    if (n == QLatin1String("0")) frase = QStringLiteral("que no tiene testigos configurados");
    else if (n == QLatin1String("1")) frase = QStringLiteral("un testigo");
    else frase = QStringLiteral("sus ") + n + QStringLiteral(" testigos");
    const QString pregunta = QStringLiteral("¿Está seguro de eliminar el artículo '") + g.CellText(s, kColArticulo) +
                             QStringLiteral("' como controlado y ") + frase + QStringLiteral("?");
    if (d.mensaje(pregunta, Botones::SiNo, Icono::Ninguno, kTituloPregunta, Dialogos::Respuesta::No) != Dialogos::Respuesta::Si) return;
    Tab_Listas::eliminar_marca_articulo(g.CellText(s, kColProveedor), g.CellText(s, kColCodigo), Tab_Listas::kMarcaCentinela);
    int tecla = 13;
    // Searches with whatever text the box holds now, which may differ from the text that produced
    // the list on screen.
    buscar_centinelas(ventana, tecla);
    refrescar_listas(ventana);
}

void DataGridViewControl_RowColChanged(frmMain& ventana) {
    // The grid loader moves to the first row of the old rows before it empties the grid,
    // with painting suspended: that is no sentinel chosen.
    PaginaControlPrecios* p = pagina(ventana);
    if (!p || !p->DataGridViewControl->Redraw()) return;
    // A failure while the witnesses load ends the loading quietly.
    try {
        cargar_testigos(ventana);
    } catch (const std::exception&) {
    }
}

void DataGridViewControl_testigo_RowColChanged(frmMain& ventana) {
    PaginaControlPrecios* p = pagina(ventana);
    // Row changes raised before a first list is loaded are ignored, so they cannot enable the
    // buttons early.
    if (!p || !p->testigos_cargados) return;
    habilitar_botones_testigo(*p, p->DataGridViewControl_testigo->row() >= 0);
}

}  // namespace Control_Precios

#include "moc_tab_control_precios.cpp"
