#include "pricelists/tab_listas_busqueda.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTabWidget>
#include <map>
#include <optional>
#include <utility>

#include "core/db_functions.h"
#include "core/errores.h"
#include "core/indicadores.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "grid/letra_grilla.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "pricelists/acciones_listas.h"
#include "pricelists/articulo_panel.h"
#include "pricelists/cuadro_reglas.h"
#include "pricelists/detalle_articulo.h"
#include "pricelists/fondo_retenido.h"
#include "pricelists/indice_busqueda.h"
#include "pricelists/operaciones_listas.h"
#include "pricelists/precio_venta.h"
#include "pricelists/redondeo.h"
#include "pricelists/reglas_precio.h"
#include "pricelists/resultados_listas.h"
#include "shell/frmmain.h"

namespace Tab_Listas {
namespace {

const QString kNombreObjeto = QStringLiteral("Tab_Listas_busqueda");
const QString kCero = QStringLiteral("0");

void mostrar(QWidget* w, const std::optional<bool>& visible) {
    if (visible) w->setVisible(*visible);
}

// Empties a box or caption. One already empty is left alone: emptying a caption again
// would still lay the panel out anew, and the cart tabs around it repaint whole.
template <class Control>
void vaciar(Control* c) {
    if (!c->text().isEmpty()) c->clear();
}

using Campo = PanelPrecioVenta::Campo;

// The panel as an article's fill and its sale price read and write it, with the texts of
// the boxes they write more than once held back: the margin and discounts start at 0 until
// the rules give theirs, and the sale price writes the list price and its original again
// (the one rounded, the other worked out anew); a box written twice lays out and draws its
// text twice. They read the held texts; what is held when they end (a fill or calculation
// cut short) is written then, and all of it before a message shows the panel.
class PanelConTextosRetenidos final : public PanelPrecioVenta {
public:
    explicit PanelConTextosRetenidos(PanelArticulo& panel) : panel_(panel) {}
    ~PanelConTextosRetenidos() override { escribir_retenidos(); }
    PanelConTextosRetenidos(const PanelConTextosRetenidos&) = delete;
    PanelConTextosRetenidos& operator=(const PanelConTextosRetenidos&) = delete;

    void retener(Campo campo, const QString& texto) { retenidos_.insert_or_assign(campo, texto); }
    void escribir_retenidos() {
        for (const auto& [campo, texto] : std::exchange(retenidos_, {})) panel_.escribir_texto(campo, texto);
    }

    QString texto(Campo campo) const override {
        const auto r = retenidos_.find(campo);
        return r != retenidos_.end() ? r->second : panel_.texto(campo);
    }
    void escribir_texto(Campo campo, const QString& texto) override {
        retenidos_.erase(campo);
        panel_.escribir_texto(campo, texto);
    }
    void escribir_ayuda(Campo campo, const QString& ayuda) override { panel_.escribir_ayuda(campo, ayuda); }
    void publicar_precio(const PrecioPanel& precio) override { panel_.publicar_precio(precio); }
    void antes_de_un_mensaje() override { escribir_retenidos(); }

private:
    PanelArticulo& panel_;
    std::map<Campo, QString> retenidos_;
};

// The article's list price in the panel's boxes, and its units captions; the list price and
// its original held back in `retenida` when given.
void poner_precio_lista(PanelArticulo& p, const EstadoPrecio& precio, PanelConTextosRetenidos* retenida = nullptr) {
    if (retenida) {
        retenida->retener(Campo::PLista, precio.plista);
        retenida->retener(Campo::PListaOriginal, precio.plista_grilla);
    } else {
        poner_texto(*p.TextBox_PLista, precio.plista);
        poner_texto(*p.TextBox_PLista_original, precio.plista_grilla);
    }
    poner_texto(*p.TextBox_PLista_grilla, precio.plista_grilla);
    poner_texto(*p.TextBox_PLista_grilla_unidad, precio.plista_grilla_unidad);
    if (precio.label_unidades_big) p.Label_PListacustomBig->setText(*precio.label_unidades_big);
    if (precio.label_unidades) p.Label_PListacustom->setText(*precio.label_unidades);
}

}  // namespace

ListasBusqueda::ListasBusqueda(frmMain& ventana) : QObject(&ventana), ventana_(ventana) {
    setObjectName(kNombreObjeto);
    crear_controles();
}

ListasBusqueda* ListasBusqueda::de(const frmMain& ventana) {
    return ventana.findChild<ListasBusqueda*>(kNombreObjeto, Qt::FindDirectChildrenOnly);
}

void ListasBusqueda::Inicializar_ListGrid_listas(frmMain& ventana) {
    ListasBusqueda* listas = de(ventana);
    if (!listas) listas = new ListasBusqueda(ventana);
    AccionesListas::instalar(*listas);
    listas->fijar_columnas();
    // The search index is brought up to date with the lists file in the background.
    Indice_Busqueda::actualizar_en_segundo_plano();
}

QLineEdit* ListasBusqueda::TextBox_Buscar() const { return ventana_.TextBox_Buscar(); }

void ListasBusqueda::crear_controles() {
    QWidget* pagina = ventana_.pagina_SSTab1(frmMain::kListas);
    auto* columna = qobject_cast<QBoxLayout*>(pagina->layout());

    auto* busqueda = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Buscar artículos:"), pagina);
    QLineEdit* caja = ventana_.TextBox_Buscar();
    caja->setPlaceholderText(QStringLiteral("Escriba una o más palabras y presione Enter"));
    caja->show();
    Btn_BuscarListas_ = new QPushButton(kCaptionBuscarTodos, pagina);
    Btn_BuscarListas_->setObjectName(QStringLiteral("Btn_BuscarListas"));
    // Both captions in the same room: a caption that changed the button's size would lay
    // the tab out again after a search, and its tab strip would paint it whole again.
    Btn_BuscarListas_->setFixedSize(Btn_BuscarListas_->sizeHint());
    Btn_BuscarListas_->setText(kCaptionBuscar);
    // Its caption changes with most searches, and the box's cursor goes when the grid takes
    // the focus: each of these paints what lies under it itself.
    auto* fondo = new FondoRetenido(pagina);
    fondo->agregar(Btn_BuscarListas_);
    fondo->agregar(caja);
    busqueda->addWidget(rotulo);
    busqueda->addWidget(caja, 1);
    busqueda->addWidget(Btn_BuscarListas_);

    DataGridViewListas_ = new ListGrid(pagina);
    // Refilled at every search, also while another tab is in front.
    DataGridViewListas_->SetDibujarAlVerse(true);
    DataGridViewListas_->setObjectName(QStringLiteral("DataGridViewListas"));
    // Its frame shows the focus, which it takes after every search.
    fondo->agregar(DataGridViewListas_);
    if (columna) {
        columna->insertLayout(0, busqueda);
        columna->insertWidget(1, DataGridViewListas_, 3);
        columna->setStretchFactor(ventana_.TabChangos(), 2);
    }

    // The article panel comes first on its page, before the carts' add buttons, whichever of
    // the two is made first (a second layout given to the page would never be installed).
    QWidget* articulo = ventana_.pagina_TabChangos(0);
    panel_ = new PanelArticulo(ventana_.preciodetalle(), articulo);
    auto* disposicion = qobject_cast<QBoxLayout*>(articulo->layout());
    if (!disposicion) disposicion = new QHBoxLayout(articulo);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->insertWidget(0, panel_);

    connect(caja, &QLineEdit::returnPressed, this, [this] {
        int tecla = 13;
        TextBox_Buscar_KeyPress(tecla);
    });
    connect(Btn_BuscarListas_, &QPushButton::clicked, this, [this] { Btn_BuscarListas_Click(); });
    DataGridViewListas_->eventos.RowColChanged = [this] { DataGridViewListas_RowColChanged(); };
    DataGridViewListas_->eventos.MouseDown = [this](int& Button, int&, float&, float&) { DataGridViewListas_MouseDown(Button); };
}

void ListasBusqueda::fijar_columnas() {
    ListGrid& g = *DataGridViewListas_;
    g.ClearAll();
    g.SetImageList(ventana_.ImageList());
    g.AddColumn(QStringLiteral("ID"), 0, 6, 1, QStringLiteral("#"));
    // The supplier's texts as written, on screen and printed.
    const QString& texto = ListGridCodigos::kFormatoTexto;
    g.AddColumn(QStringLiteral("Proveedor"), 1500, 4, 0, texto);
    g.AddColumn(QStringLiteral("Rubro"), 2000, 4, 1, texto);
    g.AddColumn(QStringLiteral("Descripción"), 4100, 4, 0, texto);
    g.AddColumn(QStringLiteral("Moneda"), 0, 4, 0, texto);
    g.AddColumn(QStringLiteral("Marca"), 0, 4, 0, texto);
    g.AddColumn(QStringLiteral("Precio"), 800, 4, 1);
    g.SetRedraw(true);
    g.SetAjusteAlAncho(true);
    g.ColForceFit();
}

// --- Search ---

void ListasBusqueda::TextBox_Buscar_KeyPress(int& KeyAscii) { buscar_articulos(KeyAscii); }

void ListasBusqueda::Btn_BuscarListas_Click() {
    int tecla = 13;
    TextBox_Buscar_KeyPress(tecla);
}

void ListasBusqueda::buscar_articulos(int& KeyAscii) {
    if (KeyAscii != 13) return;
    // The search's settings, the article's and its prices' are read from the file as it is
    // when the search begins.
    const INI_Functions::PasoDeLectura paso;
    const QString texto = TextBox_Buscar()->text();
    const AjustesBusqueda ajustes = AjustesBusqueda::leer();
    const Rechazo rechazo = revisar_texto(texto, ajustes);
    if (!rechazo.texto.isEmpty()) {
        Dialogos::instancia().mensaje(rechazo.texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, rechazo.titulo);
        return;
    }
    // The panel is not emptied before the rows are read but counted as emptied: the first
    // row's fill writes each box once, from the article shown to its own, and a search that
    // fills no article empties it.
    const QScopedValueRollback<bool> vaciado(vaciar_panel_, true);
    ultima_ = armar_consulta(texto, ajustes, Btn_BuscarListas_->text());
    Btn_BuscarListas_->setText(ultima_.caption);
    populate_grilla_listas(ultima_);
    if (std::exchange(vaciar_panel_, false)) limpiar_detalle_articulo();
    // An empty grid alone looks like a search still running or a fault: the status bar says
    // why it is empty until the next search.
    if (DataGridViewListas_->Rows() == 0)
        ventana_.StatusBar()->showMessage(QStringLiteral("No se encontraron artículos para la búsqueda: ") + texto);
    else
        ventana_.StatusBar()->clearMessage();
    General_Functions::escribir_log(QStringLiteral("Listas - se busco el término: ") + texto, QStringLiteral("A"));
}

// --- Filling the results ---

void ListasBusqueda::cargar_filas(const ConsultaBusqueda& consulta) {
    ListGrid& g = *DataGridViewListas_;
    const bool masResultados = consultar_resultados(consulta, [&](FilaResultado&& f) {
        if (f.favorito) {
            g.AddRow(std::move(f.texto), 0, false, true);
            if (f.imagen) g.SetCellImage(0, 1, f.imagen);
        } else {
            g.AddRow(std::move(f.texto), -1, false, true);
            if (f.imagen) g.SetCellImage(g.Rows() - 1, 1, f.imagen);
        }
    });
    if (masResultados) {
        g.AddItem(kTextoMasResultados, -1, false, true);
        g.SetRowFontBold(g.Rows() - 1, true);
    } else {
        Btn_BuscarListas_->setText(kCaptionBuscar);
    }
}

void ListasBusqueda::populate_grilla_listas(const ConsultaBusqueda& consulta) {
    ListGrid& g = *DataGridViewListas_;
    const INI_Functions::PasoDeLectura paso;
    General_Functions::modo_ocupado(true);
    // The first row's article is read in the rows' own read of the files (ended before
    // anything that writes or waits on the clerk).
    LecturaDeBusqueda lectura;
    try {
        // Painting off before the rows go: the grid paints once, filled, not emptied first.
        g.SetRedraw(false);
        g.VaciarParaLlenar();
        cargar_filas(consulta);
        if (g.Rows() > 0) {
            // Font and widths set before painting resumes: the grid paints once, not three times.
            General_Functions::aplicar_tamanio_letra_grilla(g);
            g.ColForceFit();
        }
    } catch (const ErrorBrisolvek& e) {
        LecturaDeBusqueda::terminar();
        g.SetRedraw(true);
        // No article is filled: a search's panel is empty under the message.
        if (std::exchange(vaciar_panel_, false)) limpiar_detalle_articulo();
        Dialogos::instancia().mensaje(
            QStringLiteral("ER GRA01: Se produjo un error al cargar la información en la Grilla de Artículos. Cierre Brisolvek e intente nuevamente."),
            Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error al intentar cargar las Grillas."));
        General_Functions::escribir_log(QStringLiteral("ER GRA01 - ") + DB_Functions::detalle_error(e), QStringLiteral("E"));
        General_Functions::modo_ocupado(false);
        return;
    }
    if (g.Rows() > 0) {
        // Row 0 is chosen before painting resumes, so that the grid paints once, with it.
        g.SelectedClearAll();
        llenando_ = true;
        g.RowColSet(0, 1);
        g.SetRowSelected(0, true);
        llenando_ = false;
    }
    g.SetRedraw(true);
    if (g.Rows() > 0) {
        // From here on a failure is passed over: the rows are there.
        try {
            mostrar_detalle_articulo();
        } catch (const ErrorBrisolvek&) {
            // The panel stays as the failed fill left it.
        }
        LecturaDeBusqueda::terminar();
        agregar_automaticamente();
    }
    General_Functions::modo_ocupado(false);
    // The grid takes the focus once the windows are enabled again.
    if (g.Rows() > 0) g.setFocus();
}

void ListasBusqueda::agregar_automaticamente() {
    ListGrid& g = *DataGridViewListas_;
    const auto& agregar = frmMain::enganches().agregar_linea_carrito1;
    if (!agregar || g.Rows() != 1) return;
    if (INI_Functions::leer_parametro_ini(QStringLiteral("busqueda_agregar_automaticamente")) != QLatin1String("1")) return;
    if (ventana_.Check_carritos()->isChecked()) return;
    const int r = g.row() < 0 ? 0 : g.row();
    if (g.CellText(r, 0) == kFilaMasResultados) return;
    const PrecioPanel& v = panel_->precio();
    if (!precio_admitido_en_carrito(v)) return;
    const ArticuloCarrito a = articulo_de_fila(g, r, v, panel_->TextBox_articulo[1]->text());
    agregar(ventana_, celdas_carrito(a));
    ventana_.TabChangos()->setCurrentIndex(1);
    General_Functions::escribir_log(QStringLiteral("Se agregó un artículo de la grilla automáticamente al carrito"), QStringLiteral("A"));
}

// --- Grid handlers ---

void ListasBusqueda::DataGridViewListas_RowColChanged() {
    if (llenando_) return;
    ListGrid& g = *DataGridViewListas_;
    // The highlight is on the row whose article the panel shows, also when the row moved
    // without the selection: the grid's type-ahead search over the ID column, which the
    // digits the clerk types while the grid has the focus run.
    if (g.row() >= 0 && !g.RowSelected(g.row())) {
        g.SelectedClearAll();
        g.SetRowSelected(g.row(), true);
    }
    if (g.CellText(g.row(), 0) == kFilaMasResultados) return;
    try {
        mostrar_detalle_articulo();
    } catch (const ErrorBrisolvek&) {
        // A failed fill ends here without a message; the panel keeps what it reached.
    }
}

void ListasBusqueda::DataGridViewListas_MouseDown(int) {
    const ListGrid& g = *DataGridViewListas_;
    if (g.row() >= 0 && g.CellText(g.row(), 0) == kFilaMasResultados) {
        int tecla = 13;
        TextBox_Buscar_KeyPress(tecla);
    }
}

// --- Article panel ---

void ListasBusqueda::mostrar_detalle_articulo() {
    PanelArticulo& p = *panel_;
    // Over the panel a search counts as emptied, what the fill leaves as it was is as emptying
    // leaves it, and a fill cut short empties what it has not reached; the panel ends as
    // emptying it and then filling it would leave it.
    const bool sobreVacio = std::exchange(vaciar_panel_, false);
    // First stage: a failure here ends the fill and reaches the caller.
    double iva = 0;
    DatosArticulo a;
    QString id;
    try {
        iva = Numeros::a_numero(INI_Functions::leer_parametro_ini(QStringLiteral("iva")));
        // An edited margin or discount of the article still shown is offered as a rule first
        // (it asks and writes: outside the search's read).
        if (ventana_.cambio_descuento) {
            LecturaDeBusqueda::terminar();
            salvar_ganancia_descuento_articulo(*this);
        }
        // Until this row's article is priced, the panel has no price anyone can take.
        p.publicar_precio(precio_sin_articulo());
        const ListGrid& g = *DataGridViewListas_;
        id = g.CellText(g.row(), 0);
        a = leer_articulo(id);
    } catch (const ErrorBrisolvek&) {
        // The panel no longer prices the row shown: its price is not this row's article's.
        p.publicar_precio(precio_sin_articulo());
        if (sobreVacio) limpiar_detalle_articulo();
        throw;
    }

    const auto poner_primeros_campos = [&] {
        poner_texto(*p.TextBox_ID, id);
        ventana_.TabChangos()->setCurrentIndex(0);
        poner_texto(*p.TextBox_articulo[0], a.grupo);
        poner_texto(*p.TextBox_articulo[3], a.descripcion);
        poner_texto(*p.TextBox_articulo[1], a.codigo);
    };
    poner_primeros_campos();
    vaciar(p.Label_PListacustom);
    vaciar(p.Label_PListacustomBig);
    vaciar(p.TextBox_articulo[9]);
    PanelConTextosRetenidos cajas(p);
    for (const Campo campo : {Campo::Descuento, Campo::Ganancia, Campo::DescuentoCliente}) cajas.retener(campo, kCero);
    // The prices the clear empties stay empty until the sale price writes them.
    if (sobreVacio)
        for (const Campo campo : {Campo::PLista, Campo::Costo, Campo::PTotal, Campo::PTotalConIva, Campo::PrecioSolo, Campo::PrecioSoloTarjeta})
            cajas.retener(campo, QString());
    p.fijar_color_precios(color_moneda(a.moneda));

    MarcasArticulo m;
    try {
        m = leer_marcas(p.TextBox_articulo[1]->text(), a.proveedor, p.TextBox_articulo[3]->text());
    } catch (const ErrorBrisolvek&) {
        // What emptying and then this fill would leave: the first fields over an empty panel.
        if (sobreVacio) {
            limpiar_detalle_articulo();
            poner_primeros_campos();
        }
        throw;
    }
    // What follows may ask the clerk: the search's read ends with the last statement it served.
    LecturaDeBusqueda::terminar();
    EstadoMarcas e = estado_marcas(p.TextBox_articulo[1]->text(), a.proveedor, a.codigo_repetido, m);
    if (sobreVacio) {
        // What the marks leave as it was is as the clear leaves it.
        for (int i = 0; i < 7; ++i) e.imagen[i] = e.imagen[i].value_or(false);
        e.faltante_habilitado = e.faltante_habilitado.value_or(false);
    }
    for (int i = 0; i < 8; ++i) mostrar(p.Picture_testigo[i], e.imagen[i]);
    if (e.imagen[7] && *e.imagen[7]) p.Picture_testigo[7]->setEnabled(e.imagen7_habilitada);
    else if (sobreVacio) p.Picture_testigo[7]->setEnabled(false);
    p.Command_testigo[0]->setText(e.caption_favorito);
    p.Command_testigo[0]->setEnabled(e.favorito_habilitado);
    p.Command_testigo[1]->setText(e.caption_control);
    p.Command_testigo[1]->setEnabled(e.control_habilitado);
    p.Command_user_comments->setEnabled(e.comentarios_habilitado);
    p.TextBox_articulo[9]->setReadOnly(false);
    if (e.etiqueta_repetido) p.articulo_label_22->setVisible(*e.etiqueta_repetido);
    ajustar_botones_panel(p, e.unidades_habilitado, e.faltante_habilitado);

    // Second stage: every step runs; the sale price is always computed.
    const QString valorDolar = INI_Functions::leer_parametro_ini(QStringLiteral("Valor_Dolar"));
    const EstadoPrecio precio = estado_precio(a, iva, valorDolar, m.unidades);
    p.Label50->setText(precio.label50);
    p.articulo_label_16->setText(precio.label_iva);
    fijar_iva_articulo(precio.iva_articulo);
    for (QLineEdit* caja : {p.TextBox_Descuento, p.TextBox_Ganancia}) fijar_color(*caja, Qt::black, {QPalette::Text});
    poner_texto(*p.TextBox_articulo[5], nombre_moneda(a.moneda));
    poner_texto(*p.TextBox_articulo[2], a.marca);
    poner_texto(*p.TextBox_articulo[8], a.proveedor);
    poner_texto(*p.TextBox_articulo[4], a.unidad);
    poner_texto(*p.TextBox_articulo[7], a.observaciones);
    poner_texto(*p.TextBox_articulo[6], a.fechalista);
    cajas.retener(Campo::DescuentoCliente, kCero);
    poner_precio_lista(p, precio, &cajas);
    p.TextBox_PLista->setReadOnly(!precio.plista_editable);

    const ListGrid* grillaReglas = ventana_.DataGridViewProveedores();
    const FormulasArticulo formulas =
        ReglasPrecio(grillaReglas ? filas_reglas(*grillaReglas) : QList<FilaRegla>()).buscar(a.proveedor, a.grupo, a.codigo);
    cajas.retener(Campo::Ganancia, formulas.ganancia);
    cajas.retener(Campo::Descuento, formulas.descuento);
    formulas_de_reglas_ = formulas;

    if (precio.plista_editable) {
        // The clerk may be asked about an older price, and may type one: the boxes show it now.
        cajas.escribir_retenidos();
        try {
            const QString proveedor = p.TextBox_articulo[8]->text();
            const QString codigo = p.TextBox_articulo[1]->text();
            if (const std::optional<PrecioViejo> viejo = leer_precio_viejo(proveedor, codigo, valorDolar)) {
                DataGridViewListas_->Refresh();
                const auto respuesta = Dialogos::instancia().mensaje(texto_precio_viejo(proveedor, codigo, *viejo),
                                                                     Dialogos::Botones::AceptarCancelar, Dialogos::Icono::Ninguno,
                                                                     QStringLiteral("Artículo sin precio"));
                if (respuesta == Dialogos::Respuesta::Aceptar) {
                    for (QLineEdit* caja : {p.TextBox_PLista, p.TextBox_PLista_original, p.TextBox_PLista_grilla_unidad, p.TextBox_PLista_grilla})
                        caja->setText(viejo->precio);
                }
            }
        } catch (const ErrorBrisolvek&) {
            // Without the previous lists the price stays 0 and the sale price goes on.
        }
    }
    if (!p.TextBox_articulo[1]->text().isEmpty()) {
        if (!m.comentario.isNull()) p.TextBox_articulo[9]->setText(m.comentario.toString());
    } else {
        p.TextBox_articulo[9]->clear();
    }
    calcular_precio_venta(cajas);
}

void ListasBusqueda::actualizar_precios_articulo() {
    PanelArticulo& p = *panel_;
    const QString id = p.TextBox_ID->text();
    if (id.isEmpty()) return;
    try {
        const double iva = Numeros::a_numero(INI_Functions::leer_parametro_ini(QStringLiteral("iva")));
        const DatosArticulo a = leer_articulo(id);
        const MarcasArticulo m = leer_marcas(a.codigo, a.proveedor, a.descripcion);
        const EstadoPrecio precio = estado_precio(a, iva, INI_Functions::leer_parametro_ini(QStringLiteral("Valor_Dolar")), m.unidades);
        p.Label50->setText(precio.label50);
        p.articulo_label_16->setText(precio.label_iva);
        fijar_iva_articulo(precio.iva_articulo);
        if (!precio.plista_editable) {
            poner_precio_lista(p, precio);
        }
    } catch (const ErrorBrisolvek&) {
        // The article or a setting cannot be read now: the prices are worked from what the panel holds.
    }
    calcular_precio_venta(p);
}

void ListasBusqueda::aplicar_reglas_articulo(const QList<FilaRegla>& filas) {
    PanelArticulo& p = *panel_;
    const QString id = p.TextBox_ID->text();
    if (id.isEmpty()) return;
    try {
        const DatosArticulo a = leer_articulo(id);
        const FormulasArticulo formulas = ReglasPrecio(filas).buscar(a.proveedor, a.grupo, a.codigo);
        // A box that shows what the rules gave follows them; one the clerk typed in keeps his
        // formula, which stays his to offer as a rule.
        if (p.TextBox_Ganancia->text() == formulas_de_reglas_.ganancia) p.TextBox_Ganancia->setText(formulas.ganancia);
        if (p.TextBox_Descuento->text() == formulas_de_reglas_.descuento) p.TextBox_Descuento->setText(formulas.descuento);
        formulas_de_reglas_ = formulas;
    } catch (const ErrorBrisolvek&) {
        // The article cannot be read now: its formulas stay as the panel shows them.
    }
    actualizar_precios_articulo();
}

void ListasBusqueda::limpiar_detalle_articulo() {
    PanelArticulo& p = *panel_;
    formulas_de_reglas_ = {};
    p.publicar_precio(precio_sin_articulo());
    p.TextBox_ID->clear();
    for (QLineEdit* caja : p.TextBox_articulo) caja->clear();
    for (QLineEdit* caja : {p.Textbox_desusr, p.TextBox_PLista, p.TextBox_Ganancia, p.TextBox_Descuento}) caja->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{p.Command_Faltante, p.Command_testigo[1], p.Command_testigo[0], p.Picture_testigo[7],
                                                      p.Command_unudaddemedida})
        w->setEnabled(false);
    p.articulo_label_22->hide();
    for (QLineEdit* caja : {p.TextBox_PLista, p.TextBox_Descuento, p.TextBox_Costo, p.TextBox_Ganancia, p.Textbox_desusr, p.TextBox_PTotal,
                            p.TextBox_PTotal_civa})
        caja->clear();
    p.lPrecioSolo->clear();
    p.lPrecioSolotarjeta->clear();
    for (int i = 0; i <= 6; ++i) p.Picture_testigo[i]->hide();
}

}  // namespace Tab_Listas

#include "moc_tab_listas_busqueda.cpp"
