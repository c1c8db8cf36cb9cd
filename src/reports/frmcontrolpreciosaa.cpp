/*
 * Fills a grid with articles found in the price lists and turns the selected row into a witness
 * mark. A search builds the full query from the text box and, through a callback run on the open
 * connection, possibly a narrower one; llenar runs one of them, drops or promotes rows by their
 * marks and adds them to the grid. Adding a mark ends by running the search again, so the grid
 * follows the stored marks. The grid's columns, the query's columns and the kCol constants must
 * agree, because rows are copied by position.
 */
#include "reports/frmcontrolpreciosaa.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <vector>

#include "core/db_functions.h"
#include "core/sentencia_sqlite.h"
#include "core/log.h"
#include "grid/letra_grilla.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "pricelists/busqueda_articulos.h"
#include "pricelists/indice_busqueda.h"
#include "pricelists/marcas_articulo.h"
#include "pricelists/redondeo.h"
#include "reports/marcas_agregar.h"
#include "reports/tab_control_precios.h"
#include "shell/frmmain.h"

namespace {

using Botones = Dialogos::Botones;
using Icono = Dialogos::Icono;

// Grid positions, equal to the query's: Inicializar_grilla_agregar_articulos adds the columns in
// this order and llenar copies result column n into cell n, so a column moved in one place must
// move in all of them.
constexpr int kColProveedor = 1, kColDescripcion = 3, kColCodigo = 7;
constexpr int kImagenFavorito = 1;

// A QPointer goes null by itself when the dialog is destroyed, by its own close or together with
// its parent window, so instancia then builds a new one instead of returning a dangling pointer.
QPointer<FrmControlPreciosAA>& unico() {
    static QPointer<FrmControlPreciosAA> dialogo;
    return dialogo;
}

// The parent given here owns the widget and deletes it, so the dialog keeps plain pointers and
// needs no clean-up for them.
template <class T>
T* control(QWidget* padre, const char* nombre) {
    auto* c = new T(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
}

// Runs `acotada` (the search narrowed by the lists' index) when given, else or when it
// fails `consulta`, and adds the articles read that are neither a sentinel nor a witness:
// favourites on top, each one read put above the ones before it. Read once, forward,
// straight from the engine, the marks looked up outside it: the empty search gives every
// coded article of the lists. Throws ErrorBrisolvek.
void llenar(ListGrid& g, DB_Functions::Conexion& conexion, sqlite3* base, const Control_Precios::Consulta& consulta,
            const Control_Precios::Consulta& acotada) {
    using DB_Functions::SentenciaSqlite;
    // Held by pointer because the statement may be built twice: once narrowed and, if that fails,
    // again in full.
    std::unique_ptr<SentenciaSqlite> sentencia;
    // Keeps the result of a step already taken; the loop below uses it before stepping again,
    // otherwise the first row would be lost.
    bool hayFila = false;
    if (!acotada.sql.isEmpty()) {
        try {
            conexion.preparar(acotada.sql);
            sentencia = std::make_unique<SentenciaSqlite>(base, acotada.sql, acotada.valores);
            // The first step belongs inside the try because a statement can be accepted when
            // prepared and still fail when it runs. A narrowed query that runs and finds nothing
            // is a valid answer: the statement stays set and the full query is not tried. An error
            // on a later row is not caught here and goes to the caller.
            hayFila = sentencia->fila();
        } catch (const ErrorBrisolvek&) {
            // The narrowing failed, not the search: the whole list is read instead.
            sentencia.reset();
            Tab_Listas::Indice_Busqueda::soltar(base);
        }
    }
    if (!sentencia) {
        conexion.preparar(consulta.sql);
        sentencia = std::make_unique<SentenciaSqlite>(base, consulta.sql, consulta.valores);
        hayFila = sentencia->fila();
    }
    // The marks are read on the same connection while the search is already on its first row;
    // SQLite allows several open statements on one connection.
    Control_Precios::MarcasAgregar marcas(conexion, base);
    // The rounding settings made ready once; while they are not valid the price stays empty.
    std::optional<Tab_Listas::ReglaRedondeo> redondeo;
    try {
        redondeo.emplace(Tab_Listas::AjustesRedondeo::leer());
    } catch (const ErrorBrisolvek&) {
    }
    // The other rows wait until every favourite is known, so that none is inserted above
    // a million rows one by one.
    std::vector<QStringList> favoritos;
    std::vector<QStringList> resto;
    for (sqlite3_stmt* s = sentencia->s(); hayFila; hayFila = sentencia->fila()) {
        // Decided on the raw UTF-8 columns, so hidden rows are dropped before any QString is made
        // for them.
        const auto estado = marcas.estado(DB_Functions::utf8_columna(s, 1), DB_Functions::utf8_columna(s, 7));
        if (estado == Control_Precios::MarcasAgregar::Estado::Oculto) continue;
        QStringList celdas;
        celdas.reserve(8);
        // Columns 0 to 5 are copied as text, 6 is the price, read as a number so it can be
        // rounded, and 7 is the code; the cells end up in grid order.
        for (int c = 0; c < 6; ++c) {
            QString celda;
            DB_Functions::agregar_texto_columna(s, c, celda);
            celdas << celda;
        }
        celdas << (redondeo ? redondeo->aplicar(DB_Functions::numero_columna(s, 6)) : QString());
        QString codigo;
        DB_Functions::agregar_texto_columna(s, 7, codigo);
        celdas << codigo;
        (estado == Control_Precios::MarcasAgregar::Estado::Favorito ? favoritos : resto).push_back(std::move(celdas));
    }
    // Every row kept is in memory by now, so the statement is released before the grid is filled.
    sentencia.reset();
    // Each new favourite above the ones before it.
    for (auto f = favoritos.rbegin(); f != favoritos.rend(); ++f) g.SetCellImage(g.AddRow(*f, -1, false, true), kColProveedor, kImagenFavorito);
    // Favourites read as A, B, C are in the grid as C, B, A by now; these rows follow in the order
    // the query gave them.
    for (const QStringList& celdas : resto) g.AddRow(celdas, -1, false, true);
}

}  // namespace

// `ventana` counts only when the dialog is built; while one is loaded, that one is returned
// whatever window is passed.
FrmControlPreciosAA& FrmControlPreciosAA::instancia(frmMain& ventana) {
    if (!unico()) {
        unico() = new FrmControlPreciosAA(ventana);
        unico()->Inicializar_grilla_agregar_articulos();
    }
    return *unico();
}

// Unlike instancia, this never creates the dialog, so a caller can ask whether one is loaded
// without loading it.
FrmControlPreciosAA* FrmControlPreciosAA::cargado() { return unico(); }

FrmControlPreciosAA::FrmControlPreciosAA(frmMain& ventana) : QDialog(&ventana), ventana_(ventana) {
    setObjectName(QStringLiteral("FrmControlPreciosAA"));
    setWindowTitle(QStringLiteral("Argegar artículo para control de precio"));
    setModal(false);
    // Closing destroys the dialog, and `ID`, the search text and the rows go with it, so the
    // caller must set `ID` again for the next showing.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 480);

    auto* columna = new QVBoxLayout(this);
    Frame3_ = control<QGroupBox>(this, "Frame3");
    auto* marco = new QVBoxLayout(Frame3_);
    auto* busqueda = new QHBoxLayout;
    articulo_label_ = control<QLabel>(Frame3_, "articulo_label");
    articulo_label_->setText(QStringLiteral("Buscar"));
    TextBox_Buscar_ = control<QLineEdit>(Frame3_, "TextBox_Buscar");
    Btn_BuscarListas_ = control<QPushButton>(Frame3_, "Btn_BuscarListas");
    Btn_BuscarListas_->setText(QStringLiteral("Buscar"));
    busqueda->addWidget(articulo_label_);
    busqueda->addWidget(TextBox_Buscar_, 1);
    busqueda->addWidget(Btn_BuscarListas_);
    DataGridarticulosagregar_ = control<ListGrid>(Frame3_, "DataGridarticulosagregar");
    auto* botones = new QHBoxLayout;
    Command_Agregar_ = control<QPushButton>(Frame3_, "Command_Agregar");
    Command_Agregar_->setText(QStringLiteral("Agregar"));
    Command_Agregar_->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    cmd_volver_ = control<QPushButton>(Frame3_, "cmd_volver");
    cmd_volver_->setText(QStringLiteral("Volver"));
    cmd_volver_->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    botones->addStretch(1);
    botones->addWidget(Command_Agregar_);
    botones->addWidget(cmd_volver_);
    marco->addLayout(busqueda);
    marco->addWidget(DataGridarticulosagregar_, 1);
    marco->addLayout(botones);
    columna->addWidget(Frame3_);

    // Enter in the box searches; it must not press a default button of the dialog.
    Command_Agregar_->setAutoDefault(false);
    cmd_volver_->setAutoDefault(false);
    Btn_BuscarListas_->setAutoDefault(false);
    // The search takes its key by non-const reference, so a named variable has to carry the 13;
    // the search button goes the same way.
    connect(TextBox_Buscar_, &QLineEdit::returnPressed, this, [this] {
        int tecla = 13;
        buscar_articulos_para_agregar(tecla);
    });
    connect(Btn_BuscarListas_, &QPushButton::clicked, this, [this] {
        int tecla = 13;
        buscar_articulos_para_agregar(tecla);
    });
    connect(Command_Agregar_, &QPushButton::clicked, this, [this] { Command_Agregar_Click(); });
    connect(cmd_volver_, &QPushButton::clicked, this, [this] { cmd_volver_Click(); });
    DataGridarticulosagregar_->eventos.DblClick = [this] { Command_Agregar_Click(); };
}

// Columns of width 0 carry data for the code rather than for reading: the one in column 7 is what
// Command_Agregar_Click stores in the mark. ClearAll comes first so that a second call does not
// add the eight columns again.
void FrmControlPreciosAA::Inicializar_grilla_agregar_articulos() {
    ListGrid& g = *DataGridarticulosagregar_;
    g.ClearAll();
    g.SetImageList(ventana_.ImageList());
    // The supplier's texts as written.
    const QString& texto = ListGridCodigos::kFormatoTexto;
    g.AddColumn(QStringLiteral("ID"), 0, 6, 1, QStringLiteral("#"));
    g.AddColumn(QStringLiteral("Proveedor"), 1500, 4, 0, texto);
    g.AddColumn(QStringLiteral("Rubro"), 2000, 4, 0, texto);
    g.AddColumn(QStringLiteral("Descripción"), 4100, 4, 0, texto);
    g.AddColumn(QStringLiteral("Moneda"), 0, 4, 0, texto);
    g.AddColumn(QStringLiteral("Marca"), 0, 4, 0, texto);
    g.AddColumn(QStringLiteral("Precio"), 0, 4, 0);
    g.AddColumn(QStringLiteral("Codigo"), 0, 4, 0);
    g.SetRedraw(true);
    g.ColForceFit();
}

void FrmControlPreciosAA::buscar_articulos_para_agregar(int& KeyAscii) {
    if (KeyAscii != 13) return;
    const QString texto = TextBox_Buscar_->text();
    // The lists' search index narrows the rows when it is current; the words decide.
    populate_grilla_agregar_articulos(Control_Precios::consulta_agregar(texto), [texto](sqlite3* base) {
        // Runs inside populate_grilla_agregar_articulos, because the index can only be asked on
        // the open connection. An empty condition becomes an empty Consulta, which makes llenar
        // run the full query.
        const Tab_Listas::Condicion filtro = Tab_Listas::Indice_Busqueda::filtro(base, Control_Precios::patrones_agregar(texto));
        return filtro.sql.isEmpty() ? Control_Precios::Consulta{} : Control_Precios::consulta_agregar(texto, {filtro.sql, filtro.valores});
    });
    // Written also when the load failed with an ErrorBrisolvek, since the method above reports
    // that itself and returns normally.
    General_Functions::escribir_log(
        QStringLiteral("Control Precios - Agregar art Control Precio - se busco el término: ") + Tab_Listas::escapar_texto_like(texto),
        QStringLiteral("A"));
}

void FrmControlPreciosAA::populate_grilla_agregar_articulos(const Control_Precios::Consulta& consulta,
                                                             const std::function<Control_Precios::Consulta(sqlite3*)>& acotar) {
    ListGrid& g = *DataGridarticulosagregar_;
    // Painting stays off while the rows change; both the error return and the normal end must turn
    // it on again.
    g.SetRedraw(false);
    if (g.Rows() > 0) g.RowColSet(0, 0);
    g.Clear();
    // A Consulta without a statement just empties the grid, and the lists are not opened.
    if (!consulta.sql.isEmpty()) {
        DB_Functions::Conexion conexion;
        // Declared outside the try so that the handler can tell whether a usable handle was ever
        // obtained.
        sqlite3* base = nullptr;
        try {
            DB_Functions::abrir_conexion(conexion, DB_Functions::kSelectorListas);
            base = DB_Functions::manejador_sqlite(conexion.base());
            // Thrown inside the try so that a missing handle takes the same path as the other
            // database errors.
            if (!base) throw DB_Functions::ErrorBaseDatos(ErrorBrisolvek::kBaseDeDatos, QStringLiteral("La conexión no está abierta"), QStringLiteral("SQLite"));
            llenar(g, conexion, base, consulta, acotar ? acotar(base) : Control_Precios::Consulta{});
        } catch (const ErrorBrisolvek& error) {
            // Rows read before a failure are not shown: the grid stays empty and usable.
            if (base) Tab_Listas::Indice_Busqueda::soltar(base);
            g.Clear();
            // Back on before the message box opens, so the emptied grid can repaint while the user
            // reads the message.
            g.SetRedraw(true);
            Dialogos::instancia().mensaje(QStringLiteral("ER GRCP001: Se produjo un error al cargar la información en las Grillas. Cierre "
                                                         "Brisolvek e intente nuevamente."),
                                          Botones::Aceptar, Icono::Critico, QStringLiteral("Error al intentar cargar las Grillas."));
            General_Functions::escribir_log(QStringLiteral("ER GR001 - ") + DB_Functions::detalle_error(error), QStringLiteral("E"));
            return;
        }
        // The handle is good only until cerrar, so this has to come first.
        Tab_Listas::Indice_Busqueda::soltar(base);
        conexion.cerrar();
    }
    g.SetRedraw(true);
    if (g.Rows() > 0) {
        g.RowColSet(0, -1);
        g.setFocus();
        g.SelectedClearAll();
    }
    General_Functions::aplicar_tamanio_letra_grilla(g);
    g.ColForceFit();
    g.Refresh();
}

// The article is taken from the grid's cells, not read again from the lists. `ID` ties the new
// mark to its sentinel, so it must be set before this runs.
void FrmControlPreciosAA::Command_Agregar_Click() {
    ListGrid& g = *DataGridarticulosagregar_;
    const int fila = g.row();
    // Also covers an empty grid: with Rows() at 0 no row number passes.
    if (fila < 0 || fila >= g.Rows()) {
        Dialogos::instancia().mensaje(QStringLiteral("No hay ningún artículo seleccionado."), Botones::Aceptar, Icono::Informacion,
                                      QStringLiteral("Error al agregar artículo testigo"));
        return;
    }
    const QString descripcion = g.CellText(fila, kColDescripcion);
    Tab_Listas::agregar_marca_articulo(g.CellText(fila, kColProveedor), g.CellText(fila, kColCodigo), Tab_Listas::kMarcaTestigo, ID, QString());
    Dialogos::instancia().mensaje(QStringLiteral("Se agrego el artículo '") + descripcion + QStringLiteral("' como testigo."), Botones::Aceptar,
                                  Icono::Informacion, QStringLiteral("Agregar artículo testigo"));
    g.RemoveRow(fila);
    // The main window is refreshed only after the mark is stored, so that its witness list and
    // sentinel can take the new one into account.
    Control_Precios::cargar_testigos(ventana_);
    Control_Precios::marcar_centinela(ventana_);
    // Searches with the text now in the box, which may differ from the one that filled the grid.
    // The marks are read afresh, so the article just added is left out.
    int tecla = 13;
    buscar_articulos_para_agregar(tecla);
}

// Closing is enough to unload the dialog, because of WA_DeleteOnClose.
void FrmControlPreciosAA::cmd_volver_Click() { close(); }

#include "moc_frmcontrolpreciosaa.cpp"
