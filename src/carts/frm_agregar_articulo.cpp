/*
 * Runs the dialog that adds the article selected in the price lists to one cart, and lets an empty
 * cart be renamed on the way. abrir_agregar_articulo sets the cart's number in `boton` and runs
 * the dialog, whose first showing loads the boxes through cargar. From then on each change of a
 * quantity recalculates the amounts. Command1_Click checks price, quantities and resulting amount
 * before the line reaches the cart. The name is stored when its box loses the focus, and
 * renombrar_si_tiene_foco covers the ways out that leave the focus in it.
 */
#include "carts/frm_agregar_articulo.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "carts/agregar_articulo.h"
#include "carts/carritos.h"
#include "core/filtro_caja_texto.h"
#include "core/ini.h"
#include "core/numeros.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "platform/pregunta_al_cerrar.h"
#include "pricelists/articulo_panel.h"
#include "pricelists/panel_precio_venta.h"
#include "pricelists/tab_listas_busqueda.h"
#include "shell/frmmain.h"

namespace Carritos {

frmAgregarArticulo::frmAgregarArticulo(frmMain& ventana, QWidget* parent) : DialogoArticulo(ventana, parent) {
    setObjectName(QStringLiteral("frmAgregarArticulo"));
    setWindowTitle(QString::fromUtf8("Agregar Artículo al carrito de compras"));
    auto* capa = new QVBoxLayout(this);

    auto* fila_nombre = new QHBoxLayout;
    fila_nombre->addWidget(new QLabel(QStringLiteral("Nombre del carrito"), this));
    Text_nombre_Carrito = new QLineEdit(this);
    Text_nombre_Carrito->setObjectName(QStringLiteral("Text_nombre_Carrito"));
    // The dialog watches this box itself: eventFilter renames the cart when the focus leaves it.
    Text_nombre_Carrito->installEventFilter(this);
    fila_nombre->addWidget(Text_nombre_Carrito);
    capa->addLayout(fila_nombre);
    capa->addWidget(crear_marco());

    auto* marco = new QGroupBox(QStringLiteral("Argregar al carrito de compras"), this);
    auto* grilla = new QGridLayout(marco);
    cant_agregar = new QLineEdit(marco);
    cant_agregar->setObjectName(QStringLiteral("cant_agregar"));
    ud_cant_agregar = new PasosCaja(cant_agregar, marco);
    ud_cant_agregar->setObjectName(QStringLiteral("ud_cant_agregar"));
    total_por_articulos = caja_de_lectura(QStringLiteral("total_por_articulos"), marco);
    Check_guardar = new QCheckBox(QStringLiteral("Guardar"), marco);
    Check_guardar->setObjectName(QStringLiteral("Check_guardar"));
    grilla->addWidget(new QLabel(QStringLiteral("Cantidad de Unidades por Precio:"), marco), 0, 0);
    // cant_unidades, its step control and Text_cantxprecio are not created in this constructor's
    // own lines, so they must already exist here; crear_marco has to stay above.
    grilla->addWidget(cant_unidades, 0, 1);
    grilla->addWidget(ud_cant_unidades, 0, 2);
    grilla->addWidget(Text_cantxprecio, 0, 3);
    grilla->addWidget(Check_guardar, 0, 4);
    grilla->addWidget(new QLabel(QStringLiteral("Cantidad a agregar:"), marco), 1, 0);
    grilla->addWidget(cant_agregar, 1, 1);
    grilla->addWidget(ud_cant_agregar, 1, 2);
    grilla->addWidget(total_por_articulos, 1, 3);
    capa->addWidget(marco);

    auto* botones = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("Agregar al carrito"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // As the default button it is also pressed with Enter, which does not move the focus out of
    // the name box; Command1_Click allows for that.
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("Cancelar"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    botones->addStretch();
    botones->addWidget(Command1);
    botones->addWidget(Command2);
    capa->addLayout(botones);

    for (QLineEdit* caja : {cant_unidades, cant_agregar}) {
        General_Functions::instalar_filtro_numerico(caja, QStringLiteral("real"));
        // textChanged also fires for texts set by code, so cargar's own changes to these boxes
        // recalculate the amounts too.
        connect(caja, &QLineEdit::textChanged, this, [this, caja] { cambio_cantidad(caja); });
    }
    // Red marks a number of units that came from storage; once the steps are used, the number is
    // the user's own and turns black.
    connect(ud_cant_unidades, &PasosCaja::usado, this, [this] { color_texto(cant_unidades, Qt::black); });
    connect(Command1, &QPushButton::clicked, this, &frmAgregarArticulo::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmAgregarArticulo::Command2_Click);
    // A quantity typed and not added is asked about before closing; the cart's name is
    // stored when its box is left, also on the way out.
    PreguntaAlCerrar::instalar(this);
    PreguntaAlCerrar::sin_pregunta(Text_nombre_Carrito);
}

// The destructor's body runs while the child boxes still exist; Qt deletes them only afterwards.
frmAgregarArticulo::~frmAgregarArticulo() { General_Functions::soltar_manejadores(*this); }

void frmAgregarArticulo::showEvent(QShowEvent* evento) {
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Loading again then would wipe what the user has typed.
    if (!evento->spontaneous()) cargar();
    DialogoArticulo::showEvent(evento);
}

void frmAgregarArticulo::cargar() {
    cargar_marco();
    cant_unidades->setText(QStringLiteral("1"));
    cant_agregar->setText(QStringLiteral("1"));
    aviso_dolar();
    // Units stored earlier for this article replace the default of 1 and are shown in red, so that
    // the user notices the number is not the usual one.
    const QString guardadas = buscar_unidades_guardadas();
    if (guardadas.isEmpty()) {
        cant_unidades->setText(QStringLiteral("1"));
        color_texto(cant_unidades, Qt::black);
    } else {
        cant_unidades->setText(guardadas);
        color_texto(cant_unidades, Qt::red);
    }
    Check_guardar->setChecked(false);
    // Storing the units has to be chosen anew at each load. It is offered only when the
    // "admin_block" setting is empty and the article has a code.
    Check_guardar->setEnabled(INI_Functions::leer_parametro_ini(QStringLiteral("admin_block")).isEmpty() && !articulo.codigo.isEmpty());
    const CarritosVentana* carritos = CarritosVentana::de(ventana_);
    // Either pointer may be null; the name box is then empty and disabled.
    const Carrito* carrito = carritos ? carritos->carrito(boton) : nullptr;
    Text_nombre_Carrito->setText(carrito ? ventana_.TabChangos()->tabText(carrito->solapa()) : QString());
    // The name can be edited only while the cart's grid has no rows, so a cart already in use
    // keeps its name.
    Text_nombre_Carrito->setEnabled(carrito && carrito->grilla && carrito->grilla->Rows() == 0);
    cant_agregar->setFocus();
}

void frmAgregarArticulo::recalcular() {
    // Works from the texts as they stand in the boxes, half-typed ones included, so
    // calcular_pantallas has to cope with any text.
    const Pantallas p = calcular_pantallas(Text_pventa->text(), cant_unidades->text(), cant_agregar->text());
    Text_cantxprecio->setText(p.precio_unidad.texto);
    Text_cantxprecio->setToolTip(p.precio_unidad.ayuda);
    total_por_articulos->setText(p.total.texto);
    total_por_articulos->setToolTip(p.total.ayuda);
}

void frmAgregarArticulo::cambio_cantidad(QLineEdit* caja) {
    recalcular();
    // Setting "1" fires textChanged and enters this method again, which recalculates with the new
    // value. That ends only because "1" itself must not count as a text to be reset.
    if (debe_volver_a_uno(caja->text())) caja->setText(QStringLiteral("1"));
}

bool frmAgregarArticulo::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == Text_nombre_Carrito && evento->type() == QEvent::FocusOut) {
        // Only a move of the focus inside the dialog, not a switch to another window.
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
        // Opening a popup such as the box's context menu is not leaving it either. While
        // moviendo_foco_ is set the rename is left to renombrar_si_tiene_foco, which otherwise
        // would cause it twice.
        if (!moviendo_foco_ && razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason) Text_nombre_Carrito_LostFocus();
    }
    return DialogoArticulo::eventFilter(objeto, evento);
}

void frmAgregarArticulo::Text_nombre_Carrito_LostFocus() {
    // Does nothing when the main window has no carts window. The text goes over as typed, so any
    // rule on names belongs to renombrar_carrito.
    if (CarritosVentana* carritos = CarritosVentana::de(ventana_)) renombrar_carrito(*carritos, boton, Text_nombre_Carrito->text());
}

void frmAgregarArticulo::renombrar_si_tiene_foco(QPushButton* boton_accion) {
    // With the focus elsewhere eventFilter has already seen it leave the box, and a disabled box
    // holds a name that may not change.
    if (focusWidget() != Text_nombre_Carrito || !Text_nombre_Carrito->isEnabled()) return;
    // The focus leaves the box for the button first, as it does when the button is clicked.
    moviendo_foco_ = true;
    boton_accion->setFocus(Qt::OtherFocusReason);
    moviendo_foco_ = false;
    // Called directly because eventFilter ignored the move made under the flag: one action, one
    // rename.
    Text_nombre_Carrito_LostFocus();
}

ArticuloAgregar frmAgregarArticulo::datos_agregar() const {
    ArticuloAgregar a;
    // The id and group are read from the lists' current row at the moment of adding, while texts
    // and price come from the dialog. The dialog is modal, so the user cannot pick another row in
    // between.
    const FilaListas actual = leer_fila_listas(ventana_);
    a.id = actual.id;
    a.grupo = actual.grupo;
    a.descripcion = Text_artdesc->text();
    a.codigo = text_articulos->text();
    a.proveedor = articulo.proveedor;
    a.precio = Text_pventa->text();
    a.unidades = cant_unidades->text();
    a.agregar = cant_agregar->text();
    // The formulas and cost of the price the dialog took when it loaded.
    a.ganancia = fila.ganancia;
    a.descuento = fila.descuento;
    a.descuento_cliente = fila.descuento_cliente;
    a.costo = fila.costo;
    a.iva = Tab_Listas::iva_articulo();
    return a;
}

void frmAgregarArticulo::Command1_Click() {
    // Comes before the checks, so the new name stays even when the article is then refused.
    renombrar_si_tiene_foco(Command1);
    // A panel without a price says why; the price it gave is the one the dialog took.
    std::optional<QString> rechazo;
    // The first refusal found is the one shown: the panel's own reason, then the price, then the
    // quantities. The dialog stays open for a correction.
    if (!fila.motivo.isEmpty()) rechazo = fila.motivo;
    if (!rechazo) rechazo = rechazo_precio_agregar(Text_pventa->text());
    if (!rechazo) rechazo = rechazo_agregar(cant_unidades->text(), cant_agregar->text());
    if (rechazo) {
        Dialogos::instancia().mensaje(*rechazo, Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, kTituloRechazo);
        return;
    }
    CarritosVentana* carritos = CarritosVentana::de(ventana_);
    if (const Carrito* carrito = carritos ? carritos->carrito(boton) : nullptr) {
        const ArticuloAgregar a = datos_agregar();
        // This check needs the cart's grid as well as the article, so it waits until the cart is
        // found and the data gathered. Nothing has been added yet when it refuses.
        if (carrito->grilla) rechazo = rechazo_importe_agregar(*carrito->grilla, a);
        if (rechazo) {
            Dialogos::instancia().mensaje(*rechazo, Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, kTituloRechazo);
            cant_agregar->setFocus();
            // With the whole quantity selected, the next key typed replaces it.
            cant_agregar->selectAll();
            return;
        }
        agregar_articulo_en_carrito(*carrito, a);
        // The units are stored only after the line is in the cart, so a refused article leaves the
        // stored number untouched. The panel is then refreshed to show it.
        if (Check_guardar->isChecked()) {
            guardar_unidades(VarianteGuardado::AgregarArticulo, articulo, cant_unidades->text(), Text_artdesc->text());
            refrescar_panel();
        }
    }
    accept();
}

void frmAgregarArticulo::Command2_Click() { reject(); }

// Esc reaches this method as well as the Cancelar button, so a name being typed is stored on both
// ways out: cancelling gives up the article, not the name.
void frmAgregarArticulo::reject() {
    renombrar_si_tiene_foco(Command2);
    DialogoArticulo::reject();
}

void abrir_agregar_articulo(frmMain& ventana, int nro_carrito) {
    const Tab_Listas::ListasBusqueda* listas = Tab_Listas::ListasBusqueda::de(ventana);
    // Without the lists or a selected row there is no article to offer, and the dialog is not
    // opened.
    if (!listas || listas->DataGridViewListas()->SelectedCount() < 1) return;
    {
        frmAgregarArticulo dialogo(ventana, &ventana);
        // Has to be set before exec, because cargar looks up the cart by this number as the dialog
        // is shown.
        dialogo.boton = nro_carrito;
        dialogo.exec();
    }
    // The cart's number is also the index of its tab. The tab is brought forward after a cancel
    // too, once the inner block has destroyed the dialog.
    ventana.TabChangos()->setCurrentIndex(nro_carrito);
}

}  // namespace Carritos

#include "moc_frm_agregar_articulo.cpp"
