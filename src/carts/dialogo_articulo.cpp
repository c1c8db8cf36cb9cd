/*
 * Builds and fills the article frame that the derived dialogs share, and steps the units box.
 * crear_marco must run first, since the other steps write to the boxes it creates. cargar_marco
 * then reads the current row and the panel's price into fila, articulo, moneda_ and the hidden
 * Text_pventa. aviso_dolar relies on that currency and price, and buscar_unidades_guardadas on
 * that supplier and code, so both come after it.
 */
#include "carts/dialogo_articulo.h"

#include <limits>
#include <QApplication>
#include <QGridLayout>
#include <algorithm>
#include <cmath>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/errores.h"
#include "core/log.h"
#include "core/numeros.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "pricelists/articulo_panel.h"
#include "pricelists/redondeo.h"
#include "pricelists/tab_listas_busqueda.h"
#include "shell/frmmain.h"

namespace Carritos {

PasosCaja::PasosCaja(QLineEdit* caja, QWidget* parent) : QWidget(parent), caja_(caja) {
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    auto* arriba = new QToolButton(this);
    arriba->setArrowType(Qt::UpArrow);
    arriba->setObjectName(QStringLiteral("arriba"));
    auto* abajo = new QToolButton(this);
    abajo->setArrowType(Qt::DownArrow);
    abajo->setObjectName(QStringLiteral("abajo"));
    for (QToolButton* b : {arriba, abajo}) {
        // Holding a button down repeats its clicked signal, so each repeat makes a full step and
        // emits usado again.
        b->setAutoRepeat(true);
        // Keeps the keyboard focus where it was, so pressing an arrow does not take it out of the
        // text box.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(12);
        capa->addWidget(b);
    }
    connect(arriba, &QToolButton::clicked, this, &PasosCaja::subir);
    connect(abajo, &QToolButton::clicked, this, &PasosCaja::bajar);
}

void PasosCaja::paso(int sentido) {
    // From 2.5, up gives floor 2 plus 1 = 3 and down gives ceil 3 minus 1 = 2; from a whole 3 the
    // results are 4 and 2.
    double valor = Numeros::a_numero_o_cero(caja_->text());
    // A fraction steps to the next whole number in that direction.
    valor = sentido > 0 ? std::floor(valor) + 1 : std::ceil(valor) - 1;
    // Stepping down from 1 would give 0 and is held at 1; stepping up from 99999 stays there.
    valor = std::clamp(valor, 1.0, kMaximo);
    caja_->setText(Numeros::texto_numero(valor));
    // Emitted after the text is written, so a listener reads the new number. It is emitted at the
    // limits too, when the value has not changed.
    Q_EMIT usado();
}

// Each part is filled on its own: without the lists tab everything stays empty, without a current
// row only id and grupo do, and without a valid price motivo is set in place of the price,
// formulas and cost.
FilaListas leer_fila_listas(const frmMain& ventana) {
    FilaListas f;
    const Tab_Listas::ListasBusqueda* listas = Tab_Listas::ListasBusqueda::de(ventana);
    if (!listas) return f;
    const ListGrid& g = *listas->DataGridViewListas();
    if (g.row() >= 0) {
        f.id = g.CellText(g.row(), 0);
        f.grupo = g.CellText(g.row(), 2);
    }
    // The price the panel worked out, never what one of its boxes holds.
    const Tab_Listas::PrecioPanel precio = listas->panel() ? listas->panel()->precio() : Tab_Listas::precio_sin_articulo();
    if (precio.valido) {
        // The exact text is preferred because it has not gone through a double; the number is
        // formatted only when there is no such text.
        f.precio = precio.precio_item_exacto.isEmpty() ? Numeros::texto_numero(precio.precio_item) : precio.precio_item_exacto;
        f.ganancia = precio.ganancia;
        f.descuento = precio.descuento;
        f.descuento_cliente = precio.descuento_cliente;
        f.costo = precio.costo;
    } else {
        f.motivo = precio.motivo;
    }
    return f;
}

QLineEdit* caja_de_lectura(const QString& nombre, QWidget* parent) {
    auto* caja = new QLineEdit(parent);
    caja->setObjectName(nombre);
    caja->setReadOnly(true);
    // The article's texts whole, however long: the box's own limit would cut what the line takes.
    caja->setMaxLength(std::numeric_limits<int>::max());
    // Neither Tab nor a click stops at the box, so the focus moves only among the boxes the clerk
    // can fill in.
    caja->setFocusPolicy(Qt::NoFocus);
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    caja->setPalette(p);
    return caja;
}

void color_texto(QLineEdit* caja, const QColor& color) {
    QPalette p = caja->palette();
    p.setColor(QPalette::Text, color);
    // A colour of its own reads on a fixed background (a dark desktop palette would hide it);
    // the desktop's text colour goes back to the desktop's background.
    const QPalette escritorio = QApplication::palette(caja);
    // With the desktop's own text colour, a read-only box keeps its present background, so the
    // button-face colour given by caja_de_lectura is not replaced by that of an editable box.
    if (color != escritorio.color(QPalette::Text)) p.setColor(QPalette::Base, Qt::white);
    else if (!caja->isReadOnly()) p.setColor(QPalette::Base, escritorio.color(QPalette::Base));
    caja->setPalette(p);
}

DialogoArticulo::DialogoArticulo(frmMain& ventana, QWidget* parent) : QDialog(parent), ventana_(ventana) {}

QGroupBox* DialogoArticulo::crear_marco() {
    auto* marco = new QGroupBox(QString::fromUtf8("Información Artículo"), this);
    auto* capa = new QGridLayout(marco);
    Text_artdesc = caja_de_lectura(QStringLiteral("Text_artdesc"), marco);
    text_articulos = caja_de_lectura(QStringLiteral("text_articulos"), marco);
    Text_pventa_display = caja_de_lectura(QStringLiteral("Text_pventa_display"), marco);
    Text_marc = caja_de_lectura(QStringLiteral("Text_marc"), marco);
    Text_UM = caja_de_lectura(QStringLiteral("Text_UM"), marco);
    // Any colour other than the desktop's text colour also turns the background white, so this box
    // normally stands out from the other read-only ones.
    color_texto(Text_UM, Qt::red);
    Label_Dolares = new QLabel(marco);
    Label_Dolares->setObjectName(QStringLiteral("Label_Dolares"));
    Label_Dolares->setStyleSheet(QStringLiteral("color: red"));
    Label_Dolares->setWordWrap(true);
    // The working price is kept as text in a box that is never shown or laid out; the clerk sees
    // Text_pventa_display instead.
    Text_pventa = new QLineEdit(marco);
    Text_pventa->setObjectName(QStringLiteral("Text_pventa"));
    Text_pventa->setVisible(false);
    capa->addWidget(Text_artdesc, 0, 0, 1, 4);
    capa->addWidget(new QLabel(QString::fromUtf8("Código:"), marco), 1, 0);
    capa->addWidget(text_articulos, 1, 1);
    capa->addWidget(new QLabel(QStringLiteral("Precio de Venta:"), marco), 1, 2);
    capa->addWidget(Text_pventa_display, 1, 3);
    capa->addWidget(new QLabel(QStringLiteral("Marca:"), marco), 2, 0);
    capa->addWidget(Text_marc, 2, 1);
    capa->addWidget(new QLabel(QStringLiteral("Unidad de Medida:"), marco), 2, 2);
    capa->addWidget(Text_UM, 2, 3);
    capa->addWidget(Label_Dolares, 3, 0, 1, 4);

    // These three belong to the dialog, not to the frame, and get no place in a layout here: the
    // derived dialog has to position them.
    cant_unidades = new QLineEdit(this);
    cant_unidades->setObjectName(QStringLiteral("cant_unidades"));
    ud_cant_unidades = new PasosCaja(cant_unidades, this);
    ud_cant_unidades->setObjectName(QStringLiteral("ud_cant_unidades"));
    Text_cantxprecio = caja_de_lectura(QStringLiteral("Text_cantxprecio"), this);
    return marco;
}

// Overwrites what an earlier load left in the frame, fila and articulo. It does not call
// recalcular, so the derived dialog's own displays are not refreshed by this step.
void DialogoArticulo::cargar_marco() {
    fila = leer_fila_listas(ventana_);
    const MarcoArticulo m = leer_marco_articulo(fila.id);
    text_articulos->setText(m.codigo);
    Text_artdesc->setText(m.descripcion);
    Text_marc->setText(m.marca);
    Text_UM->setText(m.unidad_medida);
    moneda_ = m.moneda;
    articulo.codigo = m.codigo;
    articulo.proveedor = m.proveedor;
    // Cleared so that a match from an earlier article does not carry over;
    // buscar_unidades_guardadas sets it again for this one.
    articulo.fila_encontrada = false;
    // The working box takes the unrounded price, while the rounded figure for one unit goes only
    // to the display box, so later calculations do not start from a rounded number.
    Text_pventa->setText(fila.precio);
    // A price that is not a number is shown as it is.
    Text_pventa_display->setText(fila.precio);
    // Shown as the shop shows a price (unrounded: three decimals of the exact figure).
    if (const std::optional<PrecioUnidad> unidad = precio_por_unidad(fila.precio, QStringLiteral("1")))
        Text_pventa_display->setText(unidad->redondeado);
}

// For a list that is not in dollars it only clears the notice: cotizacion keeps its value, the
// price is not rounded and recalcular is not called. A caller that needs the displays worked out
// in that case must do it itself.
void DialogoArticulo::aviso_dolar() {
    if (!es_lista_dolares(moneda_)) {
        Label_Dolares->clear();
        return;
    }
    cotizacion = cotizacion_dolar_aviso();
    Dialogos::texto_plano(*Label_Dolares, texto_aviso_dolares(cotizacion));
    // The panel's price is in pesos already: it is only rounded once more.
    if (Numeros::es_numerico(Text_pventa->text())) {
        // If the rounding fails, the error is dropped and the box keeps the price it had, so the
        // load goes on.
        try {
            Text_pventa->setText(Tab_Listas::redondear_precio(Numeros::a_numero(Text_pventa->text())));
        } catch (const ErrorBrisolvek&) {
        }
    }
    // Comes last so that the displays are worked out from the price just rounded.
    recalcular();
}

// An empty answer means that no units are stored for this supplier and code, and fila_encontrada
// records that for the storing step.
QString DialogoArticulo::buscar_unidades_guardadas() {
    const QString guardadas = buscar_unidades(articulo.proveedor, articulo.codigo);
    articulo.fila_encontrada = !guardadas.isEmpty();
    return guardadas;
}

void DialogoArticulo::refrescar_panel() {
    Tab_Listas::ListasBusqueda* listas = Tab_Listas::ListasBusqueda::de(ventana_);
    if (!listas) return;
    // Failing to redraw the panel must not stop the dialog, so an ErrorBrisolvek is written to the
    // log with its number, description and origin and goes no further. Other exception types still
    // reach the caller.
    try {
        listas->mostrar_detalle_articulo();
    } catch (const ErrorBrisolvek& e) {
        General_Functions::escribir_log(QStringLiteral("Agregar Artículo - ") + QString::number(e.numero()) + QLatin1Char(' ') + e.descripcion() +
                                            QStringLiteral(" 0 ") + e.origen(),
                                        QStringLiteral("E"));
    }
}

}  // namespace Carritos

#include "moc_dialogo_articulo.cpp"
