/*
 * Builds the carts' controls on the main window, wires their buttons and serves the lists tab's
 * calls into cart 1. The first initialization makes the CarritosVentana, creates the controls and
 * then connects them; that order matters because the connections use the control pointers stored
 * in each Carrito. Later initializations keep the controls and set grids, totals, names, enabled
 * states and the number of carts again. Clicks go either straight to the cart operations or
 * through the hooks of enganches(), looked up at the click. The cart 1 functions find the same
 * CarritosVentana through the window and do nothing while there is none.
 */
#include "carts/tab_carritos.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>

#include "carts/carritos.h"
#include "carts/grilla_carrito.h"
#include "carts/nombres_carrito.h"
#include "carts/operaciones_carrito.h"
#include "carts/precio_por_id.h"
#include "carts/recalcular_precios.h"
#include "core/ini.h"
#include "grid/listgrid.h"
#include "shell/frmmain.h"

namespace Carritos {

namespace {

// The desktop theme's icon wins; the style's standard icon is the fallback where the theme has no
// icon of that name.
QIcon icono(const char* tema, QStyle::StandardPixmap alternativa) {
    return QIcon::fromTheme(QString::fromLatin1(tema), QApplication::style()->standardIcon(alternativa));
}

// An empty `ayuda` leaves the button without a tooltip. The button belongs to `padre`, which
// deletes it.
QPushButton* boton(QWidget* padre, const QString& nombre, const QString& caption, const QIcon& imagen, const QString& ayuda) {
    auto* b = new QPushButton(imagen, caption, padre);
    b->setObjectName(nombre);
    if (!ayuda.isEmpty()) b->setToolTip(ayuda);
    return b;
}

// The page's own layout, made when it has none.
QBoxLayout* disposicion(QWidget* pagina, QBoxLayout::Direction direccion) {
    // `direccion` counts only when the layout is made here: a box layout the page already has
    // keeps its own direction, and the new widget just joins it.
    if (auto* existente = qobject_cast<QBoxLayout*>(pagina->layout())) return existente;
    auto* nueva = new QBoxLayout(direccion, pagina);
    nueva->setContentsMargins(2, 2, 2, 2);
    return nueva;
}

// Creates one cart's frame, grid, buttons and total label and stores the pointers in `c`, where
// conectar and the initialization pick them up. Qt's parent chain owns the widgets, so `c` must
// not delete them. The cart's add button is not made here but in crear_controles, since it stands
// on another page.
void crear_carrito(frmMain& ventana, Carrito& c) {
    const int n = c.numero;
    const QString k = QString::number(n);
    // Only cart 1's buttons carry tooltips; the arrays' one tooltip is on element 0.
    auto ayuda = [n](const char* texto) { return n == 1 ? QString::fromUtf8(texto) : QString(); };
    QWidget* pagina = ventana.pagina_TabChangos(c.solapa());

    c.frame = new QGroupBox(pagina);
    c.frame->setObjectName(QStringLiteral("Frame_chango_") + k);
    auto* columna = new QVBoxLayout(c.frame);
    columna->setContentsMargins(4, 4, 4, 4);
    c.grilla = new ListGrid(c.frame);
    c.grilla->setObjectName(c.nombre_grilla());
    // Stretch 1 gives the grid all the spare height; the button row below keeps its natural
    // height.
    columna->addWidget(c.grilla, 1);

    auto* fila = new QHBoxLayout;
    c.agregar = boton(c.frame, QStringLiteral("c%1_agregar").arg(n), QString(), icono("list-add", QStyle::SP_FileIcon),
                      ayuda("Agregar Artículo especial"));
    c.eliminar = boton(c.frame, QStringLiteral("c%1_eliminar").arg(n), QString(), icono("list-remove", QStyle::SP_DialogDiscardButton),
                       ayuda("Eliminar Artículo"));
    c.vaciar = boton(c.frame, QStringLiteral("c%1_vaciar").arg(n), QStringLiteral("Vaciar "), icono("edit-clear", QStyle::SP_TrashIcon),
                     ayuda("Vaciar Carrito"));
    // Two numberings live side by side in the object names: `c%1_` names count from 1, while the
    // c_abrir_ and c_recalcular_ names count from 0. Cart 3 thus has "c3_vaciar" but "c_abrir_2".
    // Code that looks widgets up by name must use the right base.
    c.abrir = boton(c.frame, QStringLiteral("c_abrir_%1").arg(n - 1), QString(), icono("document-open", QStyle::SP_DialogOpenButton),
                    ayuda("Búsqueda de Comprobantes"));
    c.recalcular = boton(c.frame, QStringLiteral("c_recalcular_%1").arg(n - 1), QString(), icono("view-refresh", QStyle::SP_BrowserReload),
                         ayuda("Recalcular precios del carrito"));
    c.imprimir = boton(c.frame, QStringLiteral("c%1_imprimir").arg(n), QString(), icono("document-print", QStyle::SP_FileDialogDetailedView),
                       ayuda("Imprimir Carrito / Presupuesto"));
    c.mail = boton(c.frame, QStringLiteral("C%1_mail").arg(n), QString(), icono("mail-send", QStyle::SP_ArrowForward),
                   ayuda("Enviar Carrito por mail"));
    c.facturar = boton(c.frame, QStringLiteral("c%1_facturar").arg(n), QStringLiteral("Emitir comprobante"), QIcon(), QString());
    c.total = new QLabel(c.frame);
    c.total->setObjectName(QStringLiteral("c%1_text_Total").arg(n));
    c.total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c.total->setMinimumWidth(120);
    // The total's font is derived from the label's own, so it follows the application font: a 10
    // point label becomes 14 point bold.
    QFont letra = c.total->font();
    letra.setBold(true);
    letra.setPointSizeF(letra.pointSizeF() * 1.4);
    c.total->setFont(letra);
    for (QPushButton* b : {c.agregar, c.eliminar, c.vaciar, c.abrir, c.recalcular, c.imprimir, c.mail}) fila->addWidget(b);
    // The stretch pushes the invoice button and the total to the right edge, away from the editing
    // buttons.
    fila->addStretch(1);
    fila->addWidget(c.facturar);
    fila->addWidget(c.total);
    columna->addLayout(fila);

    disposicion(pagina, QBoxLayout::TopToBottom)->addWidget(c.frame);
}

}  // namespace

// Must run once per window, before conectar. The cart pages are filled first, then one column of
// add buttons, in cart order, is placed on page 0 with the single-cart button last.
void TabCarritos::crear_controles(CarritosVentana& carritos) {
    frmMain& ventana = carritos.ventana();
    for (int n = 1; n <= kCantidad; ++n) crear_carrito(ventana, *carritos.carrito(n));

    // The add buttons stand on the article panel, beside the article.
    QWidget* articulo = ventana.pagina_TabChangos(0);
    auto* botones = new QWidget(articulo);
    botones->setObjectName(QStringLiteral("botones_agregar_carrito"));
    auto* columna = new QVBoxLayout(botones);
    columna->setContentsMargins(2, 2, 2, 2);
    for (int n = 1; n <= kCantidad; ++n) {
        Carrito& c = *carritos.carrito(n);
        c.Command_add = new QPushButton(botones);
        c.Command_add->setObjectName(QStringLiteral("Command_add_carrito%1").arg(n));
        columna->addWidget(c.Command_add);
    }
    carritos.Command_add_carritoUnico_ = new QPushButton(botones);
    carritos.Command_add_carritoUnico_->setObjectName(QStringLiteral("Command_add_carritoUnico"));
    columna->addWidget(carritos.Command_add_carritoUnico_);
    columna->addStretch(1);
    // Left to right puts the column beside what the article page already holds, provided the page
    // has no box layout of its own with another direction.
    disposicion(articulo, QBoxLayout::LeftToRight)->addWidget(botones);
}

// Must run once only: a second run would connect each button again and every click would act
// twice. `carritos` is the context object of the lambda connections, so they end with it; this
// matters because the lambdas hold references to its carts and to the window.
void TabCarritos::conectar(CarritosVentana& carritos) {
    frmMain& ventana = carritos.ventana();
    for (int n = 1; n <= kCantidad; ++n) {
        const Carrito& c = *carritos.carrito(n);
        const QString nro = QString::number(n);
        enganchar_eventos(c);
        QObject::connect(c.agregar, &QPushButton::clicked, &carritos, [&c] { operacion_carrito(c, QStringLiteral("agregar"), QString(), true); });
        QObject::connect(c.eliminar, &QPushButton::clicked, &carritos, [&c] { operacion_carrito(c, QStringLiteral("borrar"), QString(), true); });
        QObject::connect(c.vaciar, &QPushButton::clicked, &carritos, [&c, nro] { operacion_carrito(c, QStringLiteral("vaciar"), nro, true); });
        // Each click starts with a fresh LecturaListas and asks for the window's rules again, so
        // nothing read for an earlier recalculation is carried over in these locals.
        QObject::connect(c.recalcular, &QPushButton::clicked, &carritos, [&c, &ventana] {
            LecturaListas listas;
            c_recalcular_Click(c, listas, reglas_de(ventana));
        });
        // Builds a click handler for one hook, given as a pointer to member. The hook is read at
        // the click and not now, so one registered after the connection still works; an empty hook
        // does nothing.
        const auto llamar = [&ventana, n](Enganches_carritos::Accion Enganches_carritos::*punto) {
            return [&ventana, n, punto] {
                if (const auto& accion = enganches().*punto) accion(ventana, n);
            };
        };
        QObject::connect(c.facturar, &QPushButton::clicked, &carritos, llamar(&Enganches_carritos::facturar));
        QObject::connect(c.imprimir, &QPushButton::clicked, &carritos, llamar(&Enganches_carritos::imprimir));
        QObject::connect(c.mail, &QPushButton::clicked, &carritos, llamar(&Enganches_carritos::mail));
        QObject::connect(c.abrir, &QPushButton::clicked, &carritos, llamar(&Enganches_carritos::abrir));
        QObject::connect(c.Command_add, &QPushButton::clicked, &carritos, llamar(&Enganches_carritos::abrir_agregar_articulo));
        // The single-cart button has no action of its own: it clicks cart 1's add button and so
        // takes the same path. Qt's click() does nothing on a disabled button, so both must be
        // enabled together, as the initialization does.
        if (n == 1)
            QObject::connect(carritos.Command_add_carritoUnico(), &QPushButton::clicked, c.Command_add, &QPushButton::click);
    }
}

// May be called again at any time after the first: the controls are built only when the window has
// no CarritosVentana yet, while everything below that test runs on every call.
void TabCarritos::Inicializar_ListGrid_carritos(frmMain& ventana) {
    CarritosVentana* carritos = CarritosVentana::de(ventana);
    if (!carritos) {
        carritos = new CarritosVentana(ventana);
        crear_controles(*carritos);
        conectar(*carritos);
    }
    const Enganches_carritos& e = enganches();
    for (int n = 1; n <= kCantidad; ++n) {
        Carrito& c = *carritos->carrito(n);
        preparar_grilla_carrito(*c.grilla);
        // The grid has just been prepared afresh, so the old total would no longer match it.
        c.total->clear();
        // A button that a later part of the program answers waits disabled until it does.
        c.facturar->setEnabled(bool(e.facturar));
        c.imprimir->setEnabled(bool(e.imprimir));
        c.mail->setEnabled(bool(e.mail));
        c.abrir->setEnabled(bool(e.abrir));
        c.Command_add->setEnabled(bool(e.abrir_agregar_articulo));
    }
    carritos->Command_add_carritoUnico()->setEnabled(bool(e.abrir_agregar_articulo));
    poner_nombres_carritos(*carritos);
    // The configuration box follows the stored number of carts until the configuration
    // tab shows and keeps it.
    {
        // Ticking the box from code must not look like a user's click: with its signals blocked,
        // the slots connected to it do not run. The blocker ends with this block, before the carts
        // are shown. Only the stored text "1" ticks the box.
        const QSignalBlocker bloqueo(ventana.Check_carritos());
        ventana.Check_carritos()->setChecked(INI_Functions::leer_parametro_ini(QStringLiteral("carritos")) == QLatin1String("1"));
    }
    mostrar_cantidad_carritos(*carritos);
}

// --- Cart 1 from the lists tab ---

namespace {
// Null until the carts have been initialized for this window; each caller tests for it.
Carrito* carrito1(frmMain& ventana) {
    CarritosVentana* carritos = CarritosVentana::de(ventana);
    return carritos ? carritos->carrito(1) : nullptr;
}
}  // namespace

// The row goes in first, so that the total shown afterwards counts it.
void TabCarritos::agregar_linea_carrito1(frmMain& ventana, const QStringList& celdas) {
    Carrito* c = carrito1(ventana);
    if (!c) return;
    c->grilla->AddRow(celdas);
    mostrar_total_desde_listas(*c);
}

// Returns -1 when the window has no carts yet, otherwise the result of agregar_o_sumar_en_carrito.
// No call here refreshes the total label, which the two functions around it do themselves.
int TabCarritos::agregar_o_sumar_en_carrito1(frmMain& ventana, const QString& descripcion, const QString& id_lista, const QString& referencia,
                                             const QString& grupo, double precio) {
    Carrito* c = carrito1(ventana);
    if (!c) return -1;
    return agregar_o_sumar_en_carrito(*c->grilla, descripcion, id_lista, referencia, grupo, precio);
}

void TabCarritos::sumar_unidad_carrito1(frmMain& ventana, int fila) {
    Carrito* c = carrito1(ventana);
    if (!c) return;
    sumar_unidad(*c->grilla, fila);
    mostrar_total_desde_listas(*c);
}

void TabCarritos::vaciar_lineas_carrito1(frmMain& ventana) {
    if (Carrito* c = carrito1(ventana)) c->grilla->Clear();
}

}  // namespace Carritos
