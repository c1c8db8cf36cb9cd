// The article panel's part of the "Listas" tab's actions: the price boxes, the price-detail
// box, the mark buttons, the comment, units and pending-order buttons.
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "core/filtro_caja_texto.h"
#include "core/indicadores.h"
#include "core/ini.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "pricelists/acciones_listas.h"
#include "pricelists/articulo_panel.h"
#include "pricelists/cargar_grilla.h"
#include "pricelists/cuadro_reglas.h"
#include "pricelists/edicion_precios.h"
#include "pricelists/marcas_articulo.h"
#include "pricelists/tab_listas_busqueda.h"
#include "shell/frmmain.h"

namespace Tab_Listas {
namespace {

// These captions also hold the button's state: Command_testigo_Click compares the button's text
// with the removal captions to decide between removing and adding a mark. A caption set elsewhere
// must match them exactly.
const QString kAgregarFavorito = QStringLiteral("Agregar a favoritos");
const QString kEliminarFavorito = QStringLiteral("Eliminar de favoritos");
const QString kControlar = QStringLiteral("Controlar Precio");
const QString kNoControlar = QStringLiteral("No Controlar Precio");

}  // namespace

void AccionesListas::conectar_panel() {
    PanelArticulo& p = panel_;
    General_Functions::instalar_filtro_numerico(p.TextBox_PLista, QStringLiteral("real"), -1, General_Functions::Menos::SeDescarta);
    const std::pair<QLineEdit*, const char*> formulas[] = {
        {p.TextBox_Ganancia, "ganancia"}, {p.TextBox_Descuento, "descuento"}, {p.Textbox_desusr, "descuento"}};
    // The init-capture copies the pointer, as a structured binding cannot be captured directly in
    // C++17. The filter's callback recalculates with that box as the one just written, so an
    // overflowing entry can be put back.
    for (const auto& [caja, tipo] : formulas)
        General_Functions::instalar_filtro_formula(caja, QString::fromLatin1(tipo), [this, caja = caja] { calcular(caja); });
    // Sends these four boxes' events to eventFilter below, which depends on them both to remember
    // the text on entry and to recalculate on leaving.
    for (QLineEdit* caja : {p.TextBox_PLista, p.TextBox_Ganancia, p.TextBox_Descuento, p.Textbox_desusr}) ventana_.filtrar_eventos(caja, this);

    if (p.preciodetalle) {
        connect(p.preciodetalle, &QCheckBox::toggled, this, [this] { preciodetalle_Click(); });
        // toggled is emitted only on a change, so the first call is made by hand to match the
        // visible pane to the box's initial state.
        preciodetalle_Click();
    }
    // The index is captured by value: 0 is the favourite button and 1 the price control button.
    for (int i = 0; i < 2; ++i) connect(p.Command_testigo[i], &QPushButton::clicked, this, [this, i] { Command_testigo_Click(i); });
    connect(p.Command_user_comments, &QPushButton::clicked, this, [this] { Command_user_comments_Click(); });
    connect(p.Command_unudaddemedida, &QPushButton::clicked, this, [this] { Command_unudaddemedida_Click(); });
    connect(p.Command_Faltante, &QPushButton::clicked, this, [this] { Command_Faltante_Click(); });
}

bool AccionesListas::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::FocusIn) {
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
        // Coming back from another window or a popup is the same visit to the box. Taking the text
        // again then would replace the entry value with a half-finished one, and a refused entry
        // could no longer be undone.
        if (auto* caja = qobject_cast<QLineEdit*>(objeto); caja && razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
            al_entrar_[caja] = caja->text();
    }
    if (evento->type() == QEvent::FocusOut) {
        // Focus taken by another window (a message, a list's popup) is not leaving the box,
        // nor is the focus the box loses while the busy state disables the window: the
        // prices are being computed then, and computing them again from inside that would
        // leave the window half disabled.
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
        const auto* caja = qobject_cast<QWidget*>(objeto);
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason && caja && caja->isEnabled()) {
            if (objeto == panel_.TextBox_PLista) TextBox_PLista_LostFocus();
            else TextBox_formula_LostFocus(qobject_cast<QLineEdit*>(objeto));
        }
    }
    // The base class returns false, so the box still handles its own focus event.
    return QObject::eventFilter(objeto, evento);
}

void AccionesListas::calcular(QLineEdit* escrita) {
    // The busy state of the calculation takes the focus away; the user goes on typing
    // where he was.
    QPointer<QWidget> foco = QApplication::focusWidget();
    // Leaves its result in panel_.precio(), so the overflow test below must come after it.
    calcular_precio_venta(panel_);
    if (escrita) {
        if (!panel_.precio().desborde.isEmpty()) rechazar_desborde(*escrita);
        else al_entrar_[escrita] = escrita->text();
    }
    // The QPointer is null if the widget was destroyed meanwhile, and a disabled or hidden widget
    // is left alone. OtherFocusReason counts as a real entry in eventFilter, so a price box's
    // remembered text is taken again here.
    if (foco && foco->isEnabled() && foco->isVisible() && !foco->hasFocus()) foco->setFocus(Qt::OtherFocusReason);
}

void AccionesListas::rechazar_desborde(QLineEdit& escrita) {
    const QString escrito = escrita.text();
    const auto antes = al_entrar_.constFind(&escrita);
    // Only what the clerk typed is refused: an article or a setting that prices beyond any
    // price shows no price, and says why when something takes it.
    if (antes == al_entrar_.constEnd() || *antes == escrito) return;
    // Both texts are copied before anything changes: the second calculation replaces the overflow
    // reason, and a focus event during it may write to al_entrar_ and leave the iterator invalid.
    const QString queda = *antes;
    const QString por_que = panel_.precio().desborde;
    escrita.setText(queda);
    // The list price is repeated in other boxes of the panel, so those must go back too before the
    // price is worked out again.
    if (&escrita == panel_.TextBox_PLista) copiar_precio_lista();
    calcular_precio_venta(panel_);
    panel_.antes_de_un_mensaje();
    // The three-argument arg() replaces the markers in one pass, so a "%2" inside the typed text
    // is shown as typed. With 30 on entry and 9999999 refused, the message quotes 9999999 as not
    // taken and 30 as what stays.
    Dialogos::instancia().mensaje(QStringLiteral("No se tomó \"%1\": con ese valor %2. Queda \"%3\".").arg(escrito, por_que, queda),
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Valor no válido"));
}

// --- Price boxes ---

void AccionesListas::TextBox_PLista_LostFocus() {
    // The copies are refreshed before the calculation, the same order rechazar_desborde keeps when
    // it puts a value back.
    copiar_precio_lista();
    calcular(panel_.TextBox_PLista);
}

void AccionesListas::copiar_precio_lista() {
    PanelArticulo& p = panel_;
    const QString precio = p.TextBox_PLista->text();
    p.TextBox_PLista_grilla_unidad->setText(precio);
    p.TextBox_PLista_grilla->setText(precio);
    p.TextBox_PLista_original->setText(precio);
    const ListGrid& g = *listas_.DataGridViewListas();
    // With no current row the supplier is empty, and the unit price is asked for with the code
    // alone.
    const QString proveedor = g.row() >= 0 ? g.CellText(g.row(), 1) : QString();
    // Replaces the plain price set above in the unit box with the price per unit for this supplier
    // and code; the other two boxes keep the price as entered.
    p.TextBox_PLista_grilla_unidad->setText(precio_lista_unidad(precio, proveedor, p.TextBox_articulo[1]->text()));
}

void AccionesListas::TextBox_formula_LostFocus(QLineEdit* caja) {
    // Set before the calculation and lowered by salvar_ganancia_descuento_articulo when the offer
    // is made. Leaving the list price box does not set it, since a list price is no margin or
    // discount rule.
    ventana_.cambio_descuento = true;
    calcular(caja);
}

void AccionesListas::preciodetalle_Click() {
    PanelArticulo& p = panel_;
    if (!p.preciodetalle) return;
    if (p.preciodetalle->isChecked()) {
        // Any text in the parameter blocks the detail, even "0"; only an empty one leaves it open.
        const bool bloqueado = !INI_Functions::leer_parametro_ini(QStringLiteral("admin_block")).isEmpty();
        // The block applies once load_completed is set; before that, the first call from
        // conectar_panel follows the box directly.
        if (bloqueado && ventana_.load_completed) {
            const auto& password = frmMain::enganches().mostrar_frmPassword;
            if (password) {
                // Set before the dialog opens, so that the dialog can tell which request it was
                // opened for.
                ventana_.set_pass = QStringLiteral("desbloquo_temporal_para_precio");
                try {
                    password(ventana_);
                } catch (const std::exception&) {
                    // The panel stays as it was.
                }
            } else {
                // Nothing can unlock the detail: the box goes back and the simple pane stays.
                p.preciodetalle->setChecked(false);
            }
            // The panes are not switched here after the password dialog. Where the box was
            // unticked instead, its toggled signal has already run this method again and shown the
            // simple pane.
            return;
        }
        p.framepreciosolo->hide();
        p.framepreciodetalle->show();
        return;
    }
    p.framepreciosolo->show();
    p.framepreciodetalle->hide();
}

// --- Marks ---

int AccionesListas::estado_iconos_testigo() const {
    std::array<bool, 5> imagenes{};
    // isHidden() tells whether the picture itself was hidden. isVisible() would also be false
    // while a parent, such as another tab's page, is not showing, and the marks would be lost from
    // the code.
    for (int i = 0; i < 5; ++i) imagenes[i] = !panel_.Picture_testigo[i]->isHidden();
    return Tab_Listas::estado_iconos_testigo(imagenes);
}

void AccionesListas::Command_testigo_Click(int Index) {
    PanelArticulo& p = panel_;
    ListGrid& g = *listas_.DataGridViewListas();
    const int r = g.row();
    const QString proveedor = r >= 0 ? g.CellText(r, 1) : QString();
    const QString codigo = p.TextBox_articulo[1]->text();
    QPushButton* boton = p.Command_testigo[Index];
    // Index 0 works on favourites and any other index on price control; the picture, captions,
    // mark type and messages below follow from this one choice.
    const bool favorito = Index == 0;
    const QString tipo = favorito ? kMarcaFavorito : kMarcaCentinela;
    const auto reflejar = [&](bool marcado) {
        p.Picture_testigo[favorito ? 0 : 1]->setVisible(marcado);
        boton->setText(favorito ? (marcado ? kEliminarFavorito : kAgregarFavorito) : (marcado ? kNoControlar : kControlar));
        // The picture must be changed first, because estado_iconos_testigo reads the pictures to
        // build the row's icon code.
        if (r >= 0) g.SetCellImage(r, 1, estado_iconos_testigo());
    };
    // The caption, the picture and the row's icon change only once the mark is stored.
    if (boton->text() == (favorito ? kEliminarFavorito : kNoControlar)) {
        // Removal comes before the repeated-code check, so a mark can be taken off even if the
        // code has since become repeated.
        if (eliminar_marca_articulo(proveedor, codigo, tipo)) reflejar(false);
        return;
    }
    // A mark is stored by supplier and code, which cannot tell apart two articles that share both.
    if (codigo_no_unico_en_lista(proveedor, codigo)) {
        if (favorito)
            Dialogos::instancia().mensaje(QStringLiteral("El artículo no puede agregarse a Favoritos por que su código está repetido"),
                                          Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Error al asignar favoritos"));
        else
            Dialogos::instancia().mensaje(
                QStringLiteral("El artículo no puede agregarse al control de precios por que su código está repetido"), Dialogos::Botones::Aceptar,
                Dialogos::Icono::Exclamacion, QStringLiteral("Error al agregar a control de precios"));
        return;
    }
    // Only a price control mark carries the description, taken from the grid row; a favourite, or
    // an article with no current row, gets an empty one.
    const QString descripcion = favorito || r < 0 ? QString() : g.CellText(r, 3);
    if (agregar_marca_articulo(proveedor, codigo, tipo, 0, descripcion)) reflejar(true);
}

void AccionesListas::Command_user_comments_Click() {
    PanelArticulo& p = panel_;
    const ListGrid& g = *listas_.DataGridViewListas();
    const QString proveedor = g.row() >= 0 ? g.CellText(g.row(), 1) : QString();
    // The check takes the supplier from the grid row, while the comment saved below takes it from
    // the panel's box.
    if (codigo_no_unico_en_lista(proveedor, p.TextBox_articulo[1]->text())) {
        Dialogos::instancia().mensaje(QStringLiteral("El artículo no puede tener comentarios por que su código está repetido"),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Error al agregar comentario"));
        return;
    }
    ComentarioArticulo c;
    c.codigo = p.TextBox_articulo[1]->text();
    c.descripcion = p.TextBox_articulo[3]->text();
    c.proveedor = p.TextBox_articulo[8]->text();
    c.comentario = p.TextBox_articulo[9]->text();
    salvar_comentario_articulo(c, ventana_.Check_password()->isChecked());
}

// --- Units and orders ---

void AccionesListas::Command_unudaddemedida_Click() {
    // Passes false where the grid's right click passes true, which lets the dialog tell the two
    // callers apart.
    if (const auto& udem = frmMain::enganches().frmAgregarUdeM) udem(ventana_, false);
}

void AccionesListas::Command_Faltante_Click() {
    const Enganches_frmMain& e = frmMain::enganches();
    if (!e.agregar_pedido) return;
    PanelArticulo& p = panel_;
    if (p.TextBox_ID->text().isEmpty()) {
        Dialogos::instancia().mensaje(QStringLiteral("No hay un artículo cargado. Seleccione un artículo e intentelo nuevamente."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("No hay un artículo seleccionado"));
        return;
    }
    // An article the panel could not price goes to no order: the clerk is told why, as the
    // panel told it.
    if (!p.precio().valido) {
        Dialogos::instancia().mensaje(p.precio().motivo, Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion,
                                      QStringLiteral("No se agregó el artículo a los pedidos"));
        return;
    }
    // Optional step, run before the order is added; the order goes ahead whether or not this call
    // is registered.
    if (e.mostrar_articulo_mas_economico) e.mostrar_articulo_mas_economico(ventana_, p.TextBox_articulo[8]->text(), p.TextBox_articulo[1]->text());
    e.agregar_pedido(ventana_, p.TextBox_ID->text());
    Dialogos::instancia().mensaje(QStringLiteral("Se agregó el artículo ") + p.TextBox_articulo[3]->text() + QStringLiteral(" a los pedidos."),
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Artículo agregado a los pedidos."));
    p.Picture_testigo[3]->show();
    // Keeps a second click from ordering the same article again; ajustar_botones_panel sets the
    // button anew on a later fill.
    p.Command_Faltante->setEnabled(false);
    ListGrid& g = *listas_.DataGridViewListas();
    // Comes after the order picture is shown, so that the row's icon code includes it.
    if (g.row() >= 0) g.SetCellImage(g.row(), 1, estado_iconos_testigo());
}

// --- The save offer ---

void salvar_ganancia_descuento_articulo(ListasBusqueda& listas) {
    frmMain& ventana = listas.ventana();
    // Lowered before the early return below, so that an edit is offered once even when its
    // percentages are out of range.
    ventana.cambio_descuento = false;
    const PanelArticulo& p = *listas.panel();
    // The formulas the panel priced the article with; formulas out of range priced nothing
    // and are no rule for an article, let alone a group.
    const PrecioPanel& precio = p.precio();
    if (!precio.porcentajes_validos) return;
    EdicionArticulo e;
    e.proveedor = p.TextBox_articulo[8]->text();
    e.grupo = p.TextBox_articulo[0]->text();
    e.codigo = p.TextBox_articulo[1]->text();
    e.descripcion = p.TextBox_articulo[3]->text();
    // Margin and discount come from the calculated price and not from the boxes, whose text may
    // have changed since the calculation.
    e.ganancia = precio.ganancia;
    e.descuento = precio.descuento;
    QList<FilaRegla> reglas;
    // Without a rules grid the list stays empty and the offer is still made.
    if (const ListGrid* grilla = ventana.DataGridViewProveedores()) reglas = filas_reglas(*grilla);

    // Lives until the function returns, so the busy state also covers the reloads that follow the
    // questions.
    General_Functions::ModoOcupado ocupado;
    try {
        salvar_ganancia_descuento(e, reglas);
    } catch (const std::exception&) {
        // A step that failed has told the user; the rules are reloaded all the same.
    }
    cargar_grilla(ventana, QString(), kGrillaProveedores);
    // The rules box may not exist, in which case only the grid is reloaded. If loading the groups
    // fails, the articles list is not loaded either.
    if (CuadroReglas* cuadro = CuadroReglas::de(ventana)) {
        try {
            cuadro->cargar_combo_grupos();
            cuadro->cargar_combo_articulos();
        } catch (const std::exception&) {
        }
    }
}

void ajustar_botones_panel(PanelArticulo& p, std::optional<bool> unidades, std::optional<bool> faltante) {
    const Enganches_frmMain& e = frmMain::enganches();
    const auto ajustar = [](QPushButton* boton, std::optional<bool> articulo, bool conectado) {
        // A missing operation wins over the article: wanted but not connected gives a disabled
        // button. Connected with no value given leaves the button as it was.
        if (!conectado) boton->setEnabled(false);
        else if (articulo) boton->setEnabled(*articulo);
    };
    ajustar(p.Command_unudaddemedida, unidades, bool(e.frmAgregarUdeM));
    ajustar(p.Command_Faltante, faltante, bool(e.agregar_pedido));
}

}  // namespace Tab_Listas
