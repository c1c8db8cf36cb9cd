/*
 * Builds the modal dialog that closes a cart's sale, loads it and keeps the total to charge in
 * step with the customer's discount and the payment method. The constructor creates the controls
 * and then connects them; Form_Load fills them afterwards and reads the cart chosen by `carrito`.
 * A saved cart gets its stored customer, document and payment method back before the layout is
 * applied. Handlers drive most of the rules, so code that fills a box either blocks its signals or
 * relies on them to run the matching rule. The total is held in cents in total_ and is
 * recalculated from the cart's own totals, not from the previous figure.
 */
#include "invoicing/frmfacturar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <optional>
#include <utility>

#include "carts/carritos.h"
#include "carts/grilla_carrito.h"
#include "core/db_functions.h"
#include "core/decimal_exacto.h"
#include "core/filtro_caja_texto.h"
#include "core/indicadores.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/validaciones.h"
#include "grid/listgrid.h"
#include "invoicing/carrito_venta_pendiente.h"
#include "invoicing/clientes_venta.h"
#include "invoicing/controles_twips.h"
#include "invoicing/disposicion_facturar.h"
#include "invoicing/letra_totales.h"
#include "invoicing/log_facturacion.h"
#include "invoicing/total_venta.h"
#include "invoicing/venta_guardada.h"
#include "platform/comprobacion_salida.h"
#include "platform/dialogos.h"
#include "platform/pregunta_al_cerrar.h"

using namespace Facturacion;

namespace {

// The parent owns the label, so a caller that needs no later access can ignore the returned
// pointer.
QLabel* rotulo(QWidget* padre, const QString& texto, int x, int y, int ancho, int alto = 255) {
    auto* l = new QLabel(texto, padre);
    l->setGeometry(tw(x), tw(y), tw(ancho), tw(alto));
    return l;
}

// The name passed here matters beyond construction: dar_lugar_a_las_formas_de_pago finds the
// frames of the right-hand column by it.
QGroupBox* marco(QWidget* padre, const char* nombre, const QString& titulo, int x, int y, int ancho, int alto) {
    auto* m = control<QGroupBox>(padre, nombre, x, y, ancho, alto);
    m->setTitle(titulo);
    return m;
}

// A payment method with its surcharge ("Tarjeta de Crédito (Con recargo del 10%)") may be
// wider than its list: the right-hand column of frames, what spans them and the window grow by
// what the list lacks, so every method reads whole. Only ever grows.
void dar_lugar_a_las_formas_de_pago(QDialog& dialogo, QComboBox& lista, QWidget& volver) {
    // With this policy the size hint follows the widest entry currently in the list; the default
    // policy fixes it at the first show, which would make the measure below stale after a reload.
    lista.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The missing width in pixels. A list 264 wide whose hint is 300 gives 36, and everything
    // below moves or grows by 36. The list itself is among what grows, so a second load with the
    // same methods finds nothing missing.
    const int falta = lista.sizeHint().width() - lista.width();
    if (falta <= 0) return;
    for (const char* nombre : {"Frame_pago", "Frame_notas", "Frame_totales"}) {
        auto* marco = dialogo.findChild<QGroupBox*>(QString::fromLatin1(nombre), Qt::FindDirectChildrenOnly);
        if (!marco) continue;
        // What reaches the frame's right margin grows with it.
        for (QWidget* w : marco->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->geometry().right() >= marco->width() - tw(240)) w->resize(w->width() + falta, w->height());
        // Resized after its children, because the margin test above compares them with the frame's
        // old width.
        marco->resize(marco->width() + falta, marco->height());
    }
    // The back button is aligned with the right edge of the column, so it shifts by the same
    // amount instead of growing.
    volver.move(volver.x() + falta, volver.y());
    dialogo.setFixedSize(dialogo.width() + falta, dialogo.height());
}

// Widths of the document number box, in design units. The box starts at 3840: the first width ends
// it at 6840, leaving room for the lookup button at 6900, and the second ends it at 7200, over the
// place of that button.
constexpr int kAnchoCuitDiseno = 3000;
constexpr int kAnchoCuitAncho = 3360;

}  // namespace

// The controls must exist before conectar, which dereferences them. No data is read here:
// `carrito` has to be set before Form_Load runs, or the dialog loads without a cart.
frmFacturar::frmFacturar(GrillasCarritos grillas, QWidget* parent) : QDialog(parent), grillas_(std::move(grillas)) {
    setObjectName(QStringLiteral("frmFacturar"));
    setWindowTitle(QStringLiteral("Imprimir Ticket"));
    setModal(true);
    crear_controles();
    conectar();
}

// The body runs while the child controls still exist; the QDialog base deletes them only
// afterwards.
frmFacturar::~frmFacturar() { General_Functions::soltar_manejadores(*this); }

// Creates every control with its design position and fixed texts, without touching the database or
// the settings. The parent given to each control owns it, so the member pointers need no deletion.
void frmFacturar::crear_controles() {
    setFixedSize(tw(12000), tw(7320));

    // Customer.
    QGroupBox* c = Frame_cliente_ = marco(this, "Frame_cliente", QStringLiteral("Datos del Cliente"), 120, 60, 7440, 6360);
    rotulo(c, QStringLiteral("Búsqueda"), 240, 330, 1200);
    Text_buscar_ = control<QLineEdit>(c, "Text_buscar", 1440, 300, 5760, 315);
    DataGridViewClientes_ = control<ListGrid>(c, "DataGridViewClientes", 240, 720, 6960, 1560);
    int y = 2400;
    // Writes the label of the next customer row and returns the row's top for its box, then
    // advances `y` by 420: the rows fall at 2400, 2820, 3240 and so on. The label sits 30 lower to
    // line up with the text in the box. A new row only needs a call in its place, as the following
    // ones move down by themselves.
    const auto renglon = [&](const QString& texto) {
        rotulo(c, texto, 240, y + 30, 2280);
        const int actual = y;
        y += 420;
        return actual;
    };
    int r = renglon(QStringLiteral("Nombre o Razón Social"));
    Text_rz_ = control<QLineEdit>(c, "Text_rz", 2580, r, 4620, 315);
    r = renglon(QStringLiteral("Tipo y número de doc"));
    Combo_tipo_doc_ = control<QComboBox>(c, "Combo_tipo_doc", 2580, r, 1200, 315);
    Text_cuit_ = control<QLineEdit>(c, "Text_cuit", 3840, r, kAnchoCuitDiseno, 315);
    Command_recuperar_datos_CUIT_ = boton(c, "Command_recuperar_datos_CUIT", QString(), QStyle::SP_FileDialogContentsView,
                                          6900, r, 300, 315);
    Command_recuperar_datos_CUIT_->setToolTip(QStringLiteral("Recuperar datos del CUIT"));
    r = renglon(QStringLiteral("Condición IVA"));
    Combo_iva_ = control<QComboBox>(c, "Combo_iva", 2580, r, 4620, 315);
    r = renglon(QStringLiteral("Domicilio"));
    Text_dom_ = control<QLineEdit>(c, "Text_dom", 2580, r, 4620, 315);
    r = renglon(QStringLiteral("Loc. -  Provincia"));
    Text_loc_ = control<QLineEdit>(c, "Text_loc", 2580, r, 4620, 315);
    r = renglon(QStringLiteral("Descuento Habitual (%)"));
    Text_dh_ = control<QLineEdit>(c, "Text_dh", 2580, r, 960, 315);
    Text_dh_->setText(QStringLiteral("0"));
    r = renglon(QStringLiteral("Email"));
    Text_email_ = control<QLineEdit>(c, "Text_email", 2580, r, 4620, 315);
    r = renglon(QStringLiteral("Teléfono"));
    Text_telefono_ = control<QLineEdit>(c, "Text_telefono", 2580, r, 3300, 315);
    Command_agregarrs_ = boton(c, "Command_agregarrs", QString(), QStyle::SP_DialogSaveButton, 6240, r - 60, 960, 420);
    Command_agregarrs_->setToolTip(QStringLiteral("Agregar Cliente"));

    // Payment.
    QGroupBox* p = marco(this, "Frame_pago", QStringLiteral("Forma de pago"), 7680, 60, 4200, 1260);
    rotulo(p, QStringLiteral("Forma de Pago:"), 120, 300, 1800);
    Combo_FdP_ = control<QComboBox>(p, "Combo_FdP", 120, 560, 3960, 315);
    Check_CC_ = control<QCheckBox>(p, "Check_CC", 120, 920, 3960, 255);
    Check_CC_->setText(QStringLiteral("en Cuenta Corriente"));

    // Notes.
    QGroupBox* n = marco(this, "Frame_notas", QStringLiteral("Notas"), 7680, 1380, 4200, 1140);
    rotulo(n, QStringLiteral("Notas:"), 120, 300, 1800);
    Text_Notas_ = control<QLineEdit>(n, "Text_Notas", 120, 600, 3960, 375);

    // Totals.
    QGroupBox* t = marco(this, "Frame_totales", QStringLiteral("Totales"), 7680, 2580, 4200, 3840);
    rotulo(t, QStringLiteral("Cantidad de Artículos"), 120, 330, 2400);
    Label_articulos_ = control<QLabel>(t, "Label_articulos", 2640, 330, 1440, 255);
    Label_articulos_->setText(QStringLiteral("0"));
    Label_articulos_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label_total_ = control<QLabel>(t, "Label_total", 120, 720, 3960, 720);
    Label_total_->setText(QStringLiteral("TOTAL"));
    Label_total_->setAlignment(Qt::AlignCenter);
    QFont grande = Label_total_->font();
    grande.setPointSizeF(20);
    grande.setBold(true);
    Label_total_->setFont(grande);
    Label_total_->setFrameShape(QFrame::Panel);
    Label_total_->setFrameShadow(QFrame::Sunken);
    rotulo(t, QStringLiteral("Número de referencia:"), 120, 1620, 2000);
    Text_referenciaExterna_ = control<QLineEdit>(t, "Text_referenciaExterna", 2160, 1590, 1920, 315);
    // No box takes more than its column stores: a longer text would only be refused when the sale is stored.
    for (QLineEdit* caja : {Text_rz_, Text_dom_, Text_loc_, Text_email_, Text_telefono_, Text_Notas_, Text_referenciaExterna_})
        caja->setMaxLength(Facturacion::kAnchoTexto);
    Check_Imprimir_ = control<QCheckBox>(t, "Check_Imprimir", 120, 2160, 3960, 255);
    Check_Imprimir_->setText(QStringLiteral("Imprimir factura"));
    // Ticked means an itemised voucher and unticked a grouped one, as the caption says and
    // contrary to what the member's name suggests.
    Check_resumido_ = control<QCheckBox>(t, "Check_resumido", 120, 2520, 3960, 255);
    Check_resumido_->setText(QStringLiteral("Factura con detalle"));
    // Takes the same rectangle as Check_resumido_, so showing both at once would overlap them.
    // Their visibility is set in aplicar_disposicion and in Check_Imprimir_Click.
    Check_NDV_ = control<QCheckBox>(t, "Check_NDV", 120, 2520, 3960, 255);
    Check_NDV_->setText(QStringLiteral("Imprimir nota de venta"));

    // Buttons.
    Command_imprimir_ = boton(this, "Command_imprimir", QStringLiteral("Imprimir Ticket"), QStyle::SP_DialogApplyButton, 120,
                              6540, 3000, 600);
    Command_registrar_pedido_ = boton(this, "Command_registrar_pedido", QStringLiteral("Guardar Carrito"),
                                      QStyle::SP_DialogSaveButton, 3240, 6540, 3000, 600);
    // Shares its place with Command_registrar_pedido_. It starts hidden, and Check_CC_Click swaps
    // the two.
    Command_nota_credito_ = boton(this, "Command_nota_credito", QStringLiteral("Registrar Crédito"),
                                  QStyle::SP_FileDialogDetailedView, 3240, 6540, 3000, 600);
    Command_nota_credito_->hide();
    Command2_ = boton(this, "Command2", QStringLiteral("Volver"), QStyle::SP_ArrowBack, 8880, 6540, 3000, 600);

    // Each call places the second control right after the first, so the pairs have to be set in
    // chain order; a control inserted in the middle needs both of its neighbours' pairs changed.
    setTabOrder(Text_buscar_, DataGridViewClientes_);
    setTabOrder(DataGridViewClientes_, Text_rz_);
    setTabOrder(Text_rz_, Combo_tipo_doc_);
    setTabOrder(Combo_tipo_doc_, Text_cuit_);
    setTabOrder(Text_cuit_, Combo_iva_);
    setTabOrder(Combo_iva_, Text_dom_);
    setTabOrder(Text_dom_, Text_loc_);
    setTabOrder(Text_loc_, Text_dh_);
    setTabOrder(Text_dh_, Text_email_);
    setTabOrder(Text_email_, Text_telefono_);
    setTabOrder(Text_telefono_, Command_agregarrs_);
    setTabOrder(Command_agregarrs_, Combo_FdP_);
    setTabOrder(Combo_FdP_, Check_CC_);
    setTabOrder(Check_CC_, Text_Notas_);
}

void frmFacturar::conectar() {
    // These signals also fire when code changes the selection, not only the user. Form_Load blocks
    // them while it refills the lists, and seleccionar counts on them to run the rules.
    connect(Combo_iva_, &QComboBox::currentIndexChanged, this, [this] { Combo_iva_Click(); });
    connect(Combo_tipo_doc_, &QComboBox::currentIndexChanged, this, [this] { Combo_tipo_doc_Click(); });
    connect(Combo_FdP_, &QComboBox::currentIndexChanged, this, [this] { Combo_FdP_Click(); });
    connect(Check_CC_, &QCheckBox::toggled, this, [this] { Check_CC_Click(); });
    connect(Check_Imprimir_, &QCheckBox::toggled, this, [this] { Check_Imprimir_Click(); });
    connect(Check_resumido_, &QCheckBox::toggled, this, [this] { Check_resumido_Click(); });
    connect(Command2_, &QPushButton::clicked, this, [this] { reject(); });
    connect(Command_agregarrs_, &QPushButton::clicked, this, [this] { Command_agregarrs_Click(); });
    connect(Command_recuperar_datos_CUIT_, &QPushButton::clicked, this, [this] { Command_recuperar_datos_CUIT_Click(); });
    // The three buttons that finish a sale go through pulsar, so an ErrorLog raised halfway leaves
    // the dialog usable. The other buttons call their handler directly.
    connect(Command_imprimir_, &QPushButton::clicked, this, [this] { pulsar([this] { Command_imprimir_Click(); }); });
    connect(Command_nota_credito_, &QPushButton::clicked, this, [this] { pulsar([this] { Command_nota_credito_Click(); }); });
    connect(Command_registrar_pedido_, &QPushButton::clicked, this, [this] { pulsar([this] { Command_registrar_pedido_Click(); }); });
    // A change in one of these boxes clears that field's bit in sin_cargar_ and leaves the other
    // bits alone. textChanged also fires for setText, so code that wants a bit to stay set must
    // set it after filling the box.
    for (const auto& [caja, campo] : {std::pair{Text_dom_, kCampoDireccion}, std::pair{Text_loc_, kCampoProvincia},
                                      std::pair{Text_dh_, kCampoDescuento}, std::pair{Text_email_, kCampoEmail},
                                      std::pair{Text_telefono_, kCampoTelefono}})
        connect(caja, &QLineEdit::textChanged, this, [this, campo = campo] { sin_cargar_ &= ~unsigned(campo); });
    // A second, independent connection on the same signal. Index -1 means that no condition is
    // selected, which does not count as the field having been filled in.
    connect(Combo_iva_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) sin_cargar_ &= ~unsigned(kCampoTipo);
    });
    DataGridViewClientes_->eventos.Click = [this] { DataGridViewClientes_Click(); };
    // The dialog itself receives the search box's events first, through its eventFilter.
    Text_buscar_->installEventFilter(this);
    PreguntaAlCerrar::instalar(this);
    PreguntaAlCerrar::sin_pregunta(Text_buscar_);
    General_Functions::instalar_filtro_numerico(Text_dh_, QStringLiteral("real"));
    // The checks on leaving a box return a bool; for the discount, false means that the value was
    // refused and the user has been told why.
    ComprobacionSalida::instalar(Text_dh_, [this] { return Text_dh_Validate(); });
    ComprobacionSalida::instalar(Text_cuit_, [this] { return Text_cuit_LostFocus(); });
    ComprobacionSalida::instalar(Text_email_, [this] { return Text_email_Validate(); });
    ComprobacionSalida::sin_comprobacion(Command2_);
}

// Runs a button's action and turns an ErrorLog into a notice. Other exception types are not caught
// and go on to the caller.
void frmFacturar::pulsar(const std::function<void()>& accion) {
    try {
        accion();
    } catch (const General_Functions::ErrorLog& error) {
        // The action may have stopped after setting the busy state or disabling the dialog or the
        // print button, so all three are restored whatever the point of failure, and before the
        // notice is shown.
        General_Functions::modo_ocupado(false);
        setEnabled(true);
        Command_imprimir_->setEnabled(true);
        General_Functions::avisar_error_log(error);
    }
}

// Null when the cart number is outside 1 to kCantidad or when no grid provider was given. The
// provider's own result is passed on as it is, so callers test the pointer before using it.
ListGrid* frmFacturar::grilla_carrito() const {
    if (carrito < 1 || carrito > Carritos::kCantidad || !grillas_) return nullptr;
    return grillas_(carrito);
}

// Selects the entry with exactly this text and makes its handlers run. Returns false, with the
// selection untouched and no signal, when the list has no such entry.
bool frmFacturar::seleccionar(QComboBox* combo, const QString& texto) {
    const int indice = combo->findText(texto, Qt::MatchExactly);
    if (indice < 0) return false;
    if (combo->currentIndex() == indice) {
        // Qt emits nothing when the index does not change, so the signal is raised by hand.
        // Without it, choosing the entry that is already current would skip the rules and the
        // recalculation that callers expect.
        Q_EMIT combo->currentIndexChanged(indice);
    } else {
        combo->setCurrentIndex(indice);
    }
    return true;
}

// Compares names without their surcharge, so "Tarjeta de Crédito" finds the entry "Tarjeta de
// Crédito (Con recargo del 10%)". The first match wins.
bool frmFacturar::seleccionar_forma_de_pago(const QString& nombre) {
    for (int i = 0; i < Combo_FdP_->count(); ++i)
        if (nombre_forma_de_pago(Combo_FdP_->itemText(i)) == nombre) return seleccionar(Combo_FdP_, Combo_FdP_->itemText(i));
    return false;
}

// ---- Load ----

void frmFacturar::Form_Load() {
    // The order of the load matters: the lists are filled first, then the default payment method
    // is chosen, then the cart is read and, if it was saved, its data restored. The layout comes
    // after that because it depends on the current account tick, and the limits are read last.
    log(QStringLiteral("Se abre el formulario de Facturación."));
    iguales_avisados_.clear();
    log(QStringLiteral("Cargo los combobox del formulario."));
    {
        // Blocked so that clearing and refilling does not run the rules on a half-filled list;
        // Combo_iva_Click is called explicitly further down. If the final consumer entry were not
        // in the list, indexOf would give -1 and no condition would be selected.
        const QSignalBlocker bloqueo(Combo_iva_);
        Combo_iva_->clear();
        Combo_iva_->addItems(condiciones_iva());
        // A sale starts as one to a final consumer: with no condition the fiscal device
        // would take the prices as net of VAT, and the consumer's data rule would not apply.
        Combo_iva_->setCurrentIndex(int(condiciones_iva().indexOf(kConsumidorFinal)));
    }
    {
        const QSignalBlocker bloqueo(Combo_tipo_doc_);
        Combo_tipo_doc_->clear();
        Combo_tipo_doc_->addItems({QStringLiteral("CUIT"), QStringLiteral("DNI")});
    }
    {
        const QSignalBlocker bloqueo(Combo_FdP_);
        Combo_FdP_->clear();
        // Methods meant only for paying out are left out by the two accepted types, and the ID
        // order is the order the user sees. A result that is not a table leaves the list empty.
        const DB_Functions::Filas filas = DB_Functions::obtener_filas(
            QStringLiteral("SELECT Forma_de_pago, Recargo FROM Brisolvek_FormasDePago "
                           "WHERE (Tipo = ? OR Tipo = ?) ORDER BY ID"),
            QStringLiteral("Internal"), {QStringLiteral("Cobro y Pago"), QStringLiteral("Solo Cobro")});
        if (filas.es_tabla())
            for (int i = 0; i < filas.cantidad_filas(); ++i) {
                // A method without a stored surcharge counts as 0%.
                const QVariant recargo = filas.valor(1, i);
                Combo_FdP_->addItem(entrada_forma_de_pago(DB_Functions::texto_o_vacio(filas.valor(0, i)),
                                                          recargo.isNull() ? 0.0 : recargo.toDouble()));
            }
        // Qt makes the first item added to an empty list current. Resetting the index means that,
        // if the cash method is not in the catalogue, nothing is selected rather than whichever
        // method comes first.
        Combo_FdP_->setCurrentIndex(-1);
    }
    dar_lugar_a_las_formas_de_pago(*this, *Combo_FdP_, *Command2_);
    // The signals are no longer blocked, so this runs Combo_FdP_Click. It comes after the
    // widening, which measures the full list.
    seleccionar_forma_de_pago(kEfectivo);

    log(QStringLiteral("Pongo los controles visibles y locked."));
    Command_recuperar_datos_CUIT_->hide();
    for (QLineEdit* caja : {Text_rz_, Text_cuit_, Text_dom_, Text_loc_, Text_dh_}) caja->setReadOnly(false);
    Text_buscar_->setEnabled(true);
    // Applies the document rule for the condition selected above, whose signal was blocked.
    Combo_iva_Click();

    // Cart 1 only provides a starting count; the chosen cart's own count replaces it below when
    // its grid is available.
    ListGrid* uno = grillas_ ? grillas_(1) : nullptr;
    // The articles as the cart's "Cant. Art.:" counts them: the sum of the quantities.
    Label_articulos_->setText(Numeros::texto_numero(uno ? uno->TotalsCol(Carritos::kColCantidad) : 0));
    log(QStringLiteral("Se preparo el layout del formulario por default."));
    Text_rz_->clear();

    log(QStringLiteral("traigo los datos del carrito de compras."));
    if (ListGrid* grilla = grilla_carrito()) {
        Label_articulos_->setText(Numeros::texto_numero(grilla->TotalsCol(Carritos::kColCantidad)));
        fijar_total(calcular_totales_carrito(*grilla).centavos());
        // The caption in the totals line tells a saved cart from a new one, and it decides first.
        // With a caption the reference comes from it and the stored sale is reloaded; without one,
        // a pending sale keeps its reference, and otherwise a new reference is made from the
        // clock.
        const QString marca = grilla->TotalsLineCaption(Carritos::kColArticulo);
        // A cart whose sale waits for the tax authority's decision is still that sale.
        const QString pendiente = referencia_pendiente_del_carrito(*grilla);
        if (marca.isEmpty() && !pendiente.isEmpty()) {
            Text_referenciaExterna_->setText(pendiente);
            log(QStringLiteral("El carrito es la venta ") + pendiente + QStringLiteral(", que espera la respuesta de la AFIP."));
        } else if (marca.isEmpty()) {
            Text_referenciaExterna_->setText(referencia_desde_reloj(QDateTime::currentDateTime()));
        } else {
            const QString referencia = referencia_desde_marca(marca);
            Text_referenciaExterna_->setText(referencia);
            // Within this load only a cart with a caption sets this; a pending or new sale leaves
            // it as it was.
            referencia_cargada_ = referencia;
            log(QStringLiteral("Se intenta recuperar un carrito con ID = ") + referencia);
            if (referencia.isEmpty()) {
                log(QStringLiteral("Se intento recuperar un carrito pero el ID carrito esta vacio."), "E");
            } else {
                recuperar_carrito_guardado(referencia);
            }
        }
    }

    log(QStringLiteral("Se selecciono el carrito de donde sacar los datos a factuar."));
    log(QStringLiteral("desactivo el boton si no tiene impresora configurada"));
    log(QStringLiteral("Se rearma el formulario en base al parametro impresora_fiscal y IF_modelo."));
    // Has to follow the recovery of a saved cart: it reads the current account tick to decide
    // which of the two overlapping buttons shows.
    aplicar_disposicion();

    Command_agregarrs_->setEnabled(true);
    log(QStringLiteral("Se controlan los limites de IF_MAX_EFECTIVO y TARJETA."));
    leer_limites();
}

void frmFacturar::recuperar_carrito_guardado(const QString& referencia) {
    // When no header is found, the empty record is used instead: the text boxes below are emptied,
    // while a list that has no matching entry keeps its selection. Without a customer name the
    // client record is not looked up.
    const CabeceraGuardada cab = leer_cabecera_guardada(referencia).value_or(CabeceraGuardada{});
    // The client record gives what the sale does not keep (e-mail, phone) or left empty.
    const std::optional<ClienteVenta> registro =
        cab.razon_social.isEmpty() ? std::nullopt : cliente_registrado(cab.razon_social, cab.cuit);
    // Picks the sale's own value when it has one, and otherwise the registered client's field
    // given by the member pointer. With neither, the result is empty.
    const auto o = [&](const QString& venta, QString ClienteVenta::*campo) {
        return venta.isEmpty() && registro ? (*registro).*campo : venta;
    };
    // The condition goes before the kind of document because its handler may force CUIT and lock
    // that list.
    seleccionar(Combo_iva_, cab.cliente);
    Text_rz_->setText(cab.razon_social);
    Text_dom_->setText(o(cab.domicilio, &ClienteVenta::direccion));
    // Set before the payment method, whose selection recalculates the total with the discount
    // found in this box.
    Text_dh_->setText(cab.descuento_habitual);
    Text_loc_->setText(o(cab.provincia, &ClienteVenta::provincia));
    Text_Notas_->setText(cab.notas);
    seleccionar(Combo_tipo_doc_, cab.tipo_doc.isEmpty() ? QStringLiteral("CUIT") : cab.tipo_doc);
    // The number after its kind, whose rule empties a CUIT written without hyphens.
    Text_cuit_->setText(cab.cuit);
    // The empty first argument makes the client record the only source for these two fields.
    Text_email_->setText(o(QString(), &ClienteVenta::email));
    Text_telefono_->setText(o(QString(), &ClienteVenta::telefono));
    // A sale on current account stores that as its payment method and keeps the method chosen in
    // the list in fdp_cc. So the tick comes from the first field and the list from the second, the
    // reverse of obtener_forma_de_pago and forma_de_pago_CC.
    const bool cc = cab.forma_de_pago == kCuentaCorriente;
    Check_CC_->setChecked(cc);
    seleccionar_forma_de_pago_vendida(cc ? cab.fdp_cc : cab.forma_de_pago, cab.recargo);
}

// The reloaded cart lost the surcharge the sale was priced with; the sale's method gets it
// back at that same value, whatever the catalogue says now or whether it still lists the
// method. A sale stored before its surcharge was kept takes the method as the catalogue has it.
void frmFacturar::seleccionar_forma_de_pago_vendida(const QString& nombre, const QString& recargo) {
    // Example: the sale was priced with "Tarjeta" at 10% and the catalogue now says 15%. The entry
    // is found by name, its text is rewritten with 10% and it is selected again. A method no
    // longer listed is added at the end with its old surcharge, and an empty name applies the
    // surcharge to the method currently selected.
    const bool hallada = seleccionar_forma_de_pago(nombre);
    if (recargo.isEmpty() || !Numeros::es_numerico(recargo)) return;
    const QString entrada = entrada_forma_de_pago(hallada || nombre.isEmpty() ? nombre_forma_de_pago(Combo_FdP_->currentText()) : nombre,
                                                  Numeros::a_numero(recargo));
    if (hallada || nombre.isEmpty()) Combo_FdP_->setItemText(Combo_FdP_->currentIndex(), entrada);
    else Combo_FdP_->addItem(entrada);
    // Rewriting an entry's text does not change the index, so Combo_FdP_Click would not run by
    // itself. seleccionar makes it run, and the total is recalculated with the restored surcharge.
    seleccionar(Combo_FdP_, entrada);
}

// Turns the fiscal settings into captions, ticks and visible controls, and builds the columns of
// the customer grid. Without a grid the cart counts as having a single VAT rate.
void frmFacturar::aplicar_disposicion() {
    const AjustesFiscales ajustes = AjustesFiscales::leer();
    const ListGrid* grilla = grilla_carrito();
    const bool distintos = grilla && Carritos::carrito_con_distintos_iva(*grilla);
    const Disposicion d = disposicion_inicial(ajustes, distintos);
    Command_imprimir_->setText(d.caption);
    Command_recuperar_datos_CUIT_->setVisible(d.consulta_cuit);
    Check_Imprimir_->setVisible(d.imprimir);
    // If this changes the tick, Check_Imprimir_Click runs at once and may replace the caption set
    // above. The visibility of the detail and delivery note boxes is assigned after it, so the
    // layout's values for those prevail.
    Check_Imprimir_->setChecked(d.imprimir);
    Check_resumido_->setVisible(d.resumido_visible);
    // Unticking goes through Check_resumido_Click, which warns and ticks the box again when the
    // cart mixes VAT rates.
    if (d.resumido_visible) Check_resumido_->setChecked(d.resumido_tildado);
    // The credit button hides as designed, but a saved cart reloaded on current account has
    // already swapped it in: exactly one of the two buttons stays in their place.
    if (d.nota_credito_oculta) Check_CC_Click();
    if (d.cuit_ancho) Text_cuit_->resize(tw(kAnchoCuitAncho), Text_cuit_->height());

    log(QStringLiteral("Se configura la grilla de los clientes."));
    DataGridViewClientes_->SetRedraw(false);
    // The old columns go first, since Form_Load can run again and AddColumn would otherwise add a
    // second set.
    DataGridViewClientes_->ClearAll();
    const QString formato = QStringLiteral("#");
    DataGridViewClientes_->AddColumn(QStringLiteral("Razón Social"), 1500, 4, 0, formato);
    DataGridViewClientes_->AddColumn(QStringLiteral("CUIT"), 1500, 5, 0, formato);
    DataGridViewClientes_->AddColumn(QStringLiteral("Domicilio"), 2000, 4, 0, formato);
    // These columns have width 0: the row carries the rest of the client's data without showing
    // it. Their order fixes their positions, 3 to 8, so a new one belongs at the end.
    for (const char* oculta : {"Localidad", "Descuento", "Tipo", "Tipo_DOC", "mail", "telefono"})
        DataGridViewClientes_->AddColumn(QString::fromLatin1(oculta), 0, 4, 0, formato);
    DataGridViewClientes_->SetRedraw(true);
    DataGridViewClientes_->ColForceFit();

    log(QStringLiteral("Se agrega el check de nota de venta."));
    Check_NDV_->setVisible(d.ndv_visible);
    Check_NDV_->setChecked(d.ndv_tildado);
}

// Reads one amount limit from the settings. A text that is not a number is logged; a limit of 0 is
// logged and also shown to the user, but it does not stop the load and 0 is returned. The caller
// chooses the log type of each case.
int frmFacturar::leer_limite(const QString& clave, const char* tipoNoNumerico, const char* tipoCero) {
    const QString texto = INI_Functions::leer_parametro_ini(clave);
    bool numerico = false;
    const int limite = limite_desde_ajuste(texto, numerico);
    if (!numerico)
        log(QStringLiteral("El valor del parametro %1 (%2) no es numerico, se pone 0 de default.").arg(clave, texto),
            tipoNoNumerico);
    if (limite == 0) {
        Dialogos::instancia().mensaje(
            QStringLiteral("El limite de facturación para el cual se necesita cargar los datos del cliente no resulta "
                           "presente. Por favor modifique el valor desde el panel de configuración."),
            Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Attención"));
        log(QStringLiteral("El valor del parametro %1 es 0, se tendria que modificar el parametro por el utente.").arg(clave),
            tipoCero);
    }
    return limite;
}

void frmFacturar::leer_limites() {
    // The two log types are swapped between the limits: for cash a zero is logged as "E" and a
    // non-numeric text as "I", and for cards the other way round.
    max_efectivo_ = leer_limite(QStringLiteral("IF_max_efectivo"), "I", "E");
    max_tarjeta_ = leer_limite(QStringLiteral("IF_max_tarjeta"), "E", "I");
}

// ---- Rules of the boxes ----

bool frmFacturar::es_venta_en_CC() const { return Check_CC_->isChecked(); }

// A condition that does not admit a DNI forces CUIT and locks the list. seleccionar runs
// Combo_tipo_doc_Click even if CUIT was already selected, so the number is checked again on each
// change of condition.
void frmFacturar::Combo_iva_Click() {
    if (admite_dni(Combo_iva_->currentText())) {
        Combo_tipo_doc_->setEnabled(true);
    } else {
        seleccionar(Combo_tipo_doc_, QStringLiteral("CUIT"));
        Combo_tipo_doc_->setEnabled(false);
    }
}

void frmFacturar::Combo_tipo_doc_Click() {
    // Adapts the number already typed to the newly chosen kind of document; one written without
    // hyphens is emptied when the kind becomes CUIT. The box is written only if the text differs,
    // which avoids a needless change signal and keeps the cursor in place.
    const QString numero = General_Functions::documento_para_tipo(Combo_tipo_doc_->currentText(), Text_cuit_->text());
    if (numero != Text_cuit_->text()) Text_cuit_->setText(numero);
}

// Keeps exactly one of the two overlapping buttons visible. It depends only on the tick, so it can
// also be called directly to restore that state, as aplicar_disposicion does.
void frmFacturar::Check_CC_Click() {
    const bool cc = Check_CC_->isChecked();
    Command_nota_credito_->setVisible(cc);
    Command_registrar_pedido_->setVisible(!cc);
}

// The settings are read afresh at each click, and without a print route nothing changes.
void frmFacturar::Check_Imprimir_Click() {
    const AjustesFiscales ajustes = AjustesFiscales::leer();
    if (!ajustes.ruta_impresion()) return;
    // isHidden reports the box's own flag. isVisible would be false for every control while the
    // dialog is not on screen, and this handler can run during the load.
    const OpcionImprimir o = opcion_imprimir(ajustes, Check_Imprimir_->isChecked(), !Check_NDV_->isHidden(),
                                             Check_NDV_->isChecked());
    Command_imprimir_->setText(o.caption);
    Check_resumido_->setVisible(o.resumido_visible);
    Check_NDV_->setVisible(o.ndv_visible);
    Check_NDV_->setChecked(o.ndv_tildado);
}

void frmFacturar::Check_resumido_Click() {
    // Ticking needs no check. This also ends the nested call that setChecked(true) causes below.
    if (Check_resumido_->isChecked()) return;
    const ListGrid* grilla = grilla_carrito();
    // A grouped voucher carries one "Varios" item with a single VAT rate, so a cart with several
    // rates cannot be grouped.
    if (!grilla || !Carritos::carrito_con_distintos_iva(*grilla)) return;
    Dialogos::instancia().mensaje(QStringLiteral("El ticket no puede ser agrupado porque hay productos con diferente tasa de IVA"),
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Advertencia"));
    Check_resumido_->setChecked(true);
}

// ---- Amount to charge ----

QString frmFacturar::recargo_forma_de_pago() const { return Facturacion::recargo_forma_de_pago(Combo_FdP_->currentText()); }

// The conversion may correct the text it receives. The corrected text goes back to the box only
// when it differs, so an unchanged discount raises no textChanged.
double frmFacturar::obtener_descuento_habitual() {
    QString texto = Text_dh_->text();
    const double descuento = descuento_habitual(texto);
    if (texto != Text_dh_->text()) Text_dh_->setText(texto);
    return descuento;
}

namespace {

// Gives the reason why the text is out of range, or an empty string when it is acceptable, with
// the discount named as the habitual one.
QString descuento_fuera_de_rango(const QString& texto) {
    return General_Functions::descuento_fuera_de_rango(texto, QStringLiteral("habitual"));
}

}  // namespace

// Tells the user why the discount is refused. recalcular_desde makes the same test without a
// message, so the recalculation itself does not interrupt.
bool frmFacturar::descuento_habitual_aceptado() {
    const QString motivo = descuento_fuera_de_rango(Text_dh_->text());
    if (motivo.isEmpty()) return true;
    log(QStringLiteral("Se rechaza el descuento habitual '") + Text_dh_->text() + QStringLiteral("': ") + motivo);
    Dialogos::instancia().mensaje(motivo, Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Descuento Habitual"));
    return false;
}

// On current account this is the account itself, whatever the list shows; forma_de_pago_CC then
// gives the method from the list, and is empty for any other sale.
QString frmFacturar::obtener_forma_de_pago() const {
    return es_venta_en_CC() ? kCuentaCorriente : nombre_forma_de_pago(Combo_FdP_->currentText());
}

QString frmFacturar::forma_de_pago_CC() const {
    return es_venta_en_CC() ? nombre_forma_de_pago(Combo_FdP_->currentText()) : QString();
}

// Both arguments are percentages. Each call starts from the cart's own totals, so repeated changes
// of method or discount do not accumulate. Without a grid the previous total stays.
void frmFacturar::recalcular_carrito(double descuento, double recargo) {
    log(QStringLiteral("Recalculo el carrito '%1' con un descuento habitual de '%2' y un recargo de '%3'.")
            .arg(QString::number(carrito), Numeros::texto_numero(descuento), Numeros::texto_numero(recargo)));
    ListGrid* grilla = grilla_carrito();
    if (!grilla) return;
    fijar_total(total_con_recargo_y_descuento(calcular_totales_carrito(*grilla), descuento, recargo));
}

// The stored cents and the label change together here, so the figure the user reads is the one
// held in total_.
void frmFacturar::fijar_total(std::int64_t centavos) {
    total_ = centavos;
    Label_total_->setText(Numeros::texto_dinero_centavos(centavos));
}

void frmFacturar::recalcular_desde(const QString& lineaLog) {
    log(lineaLog);
    // A discount out of range is never applied: the total keeps its last figure until the
    // box holds one that is (nothing is stored meanwhile).
    if (const QString motivo = descuento_fuera_de_rango(Text_dh_->text()); !motivo.isEmpty()) {
        log(QStringLiteral("No se recalcula el total: ") + motivo);
        return;
    }
    const QString fp = obtener_forma_de_pago();
    // The surcharge comes from the method in the list even on current account, where `fp` names
    // the account. A surcharge that is not a number counts as 0.
    const double recargo = Numeros::a_numero_o_cero(recargo_forma_de_pago());
    const double descuento = obtener_descuento_habitual();
    log(QStringLiteral("Se determino que la forma de pago es '%1' con un recargo de '%2'% y un descuento habitual de '%3'%.")
            .arg(fp, Numeros::texto_numero(recargo), Numeros::texto_numero(descuento)));
    recalcular_carrito(descuento, recargo);
    log(QStringLiteral("Se termino de calcular el nuevo total en base a la forma de pago seleccionada."));
}

void frmFacturar::Combo_FdP_Click() {
    // The surcharge raises the total the sale charges: a method that makes it a figure no price
    // carries is refused here, and the method taken before stays.
    if (const ListGrid* grilla = grilla_carrito()) {
        // For this check alone, a discount out of range counts as 0. recalcular_desde rejects it
        // later by itself and leaves the total as it was.
        const double descuento = descuento_fuera_de_rango(Text_dh_->text()).isEmpty() ? obtener_descuento_habitual() : 0;
        const std::int64_t centavos =
            total_con_recargo_y_descuento(calcular_totales_carrito(*grilla), descuento, Numeros::a_numero_o_cero(recargo_forma_de_pago()));
        if (!Numeros::cabe_en_un_precio(Numeros::Importe::de_centavos(centavos))) {
            const QString texto = QStringLiteral("No se tomó la forma de pago '") + Combo_FdP_->currentText() +
                                  QStringLiteral("': el total con su recargo (") + Numeros::texto_dinero_centavos(centavos) +
                                  QStringLiteral(") ") + Numeros::texto_demasiadas_cifras() +
                                  QStringLiteral(". Elija otra forma de pago o quite artículos del carrito.");
            log(texto);
            {
                // Blocked so that going back does not run this handler again. The remembered index
                // may exceed a list that has since been refilled: index 5 with 4 entries gives -1,
                // no selection.
                const QSignalBlocker bloqueo(Combo_FdP_);
                Combo_FdP_->setCurrentIndex(indice_fdp_ < Combo_FdP_->count() ? indice_fdp_ : -1);
            }
            Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Forma de pago"));
            return;
        }
    }
    // Remembered only once the method has been accepted, since this is the index a later refusal
    // returns to.
    indice_fdp_ = Combo_FdP_->currentIndex();
    recalcular_desde(QStringLiteral("Se modifica la forma de pago a '") + Combo_FdP_->currentText() + QStringLiteral("'."));
}

bool frmFacturar::Text_dh_Validate() {
    // The recalculation comes first and skips a discount out of range; the check that follows
    // shows the reason and returns false, so a refused discount never reaches the total.
    recalcular_desde(QStringLiteral("Se modifica el descuento a  '") + Text_dh_->text() + QStringLiteral("'."));
    return descuento_habitual_aceptado();
}

#include "moc_frmfacturar.cpp"
