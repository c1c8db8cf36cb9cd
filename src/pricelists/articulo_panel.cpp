#include "pricelists/articulo_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <limits>
#include <QVBoxLayout>
#include <algorithm>

#include "pricelists/fondo_retenido.h"

namespace Tab_Listas {
namespace {

// The mark pictures: a coloured disc with a sign.
QPixmap imagen_marca(int indice) {
    struct Dibujo {
        QColor color;
        const char* signo;
    };
    static const Dibujo kDibujos[8] = {{QColor(240, 180, 0), "\u2605"}, {QColor(40, 110, 210), "C"}, {QColor(40, 150, 70), "T"},
                                       {QColor(230, 120, 20), "F"},     {QColor(20, 140, 150), "P"}, {QColor(230, 120, 20), "F?"},
                                       {QColor(20, 140, 150), "P?"},    {QColor(200, 40, 40), "!"}};
    QPixmap p(18, 18);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(kDibujos[indice].color);
    g.drawEllipse(QRectF(1, 1, 16, 16));
    QFont letra = g.font();
    letra.setPixelSize(QString::fromUtf8(kDibujos[indice].signo).size() > 1 ? 8 : 11);
    letra.setBold(true);
    g.setFont(letra);
    g.setPen(Qt::white);
    g.drawText(QRectF(1, 1, 16, 16), Qt::AlignCenter, QString::fromUtf8(kDibujos[indice].signo));
    return p;
}

template <typename T>
T* control(QWidget* padre, const QString& nombre) {
    auto* c = new T(padre);
    c->setObjectName(nombre);
    return c;
}

// A label whose text changes from one article to the next, in a Recinto of its own: its
// group box and the panel do not lay themselves out again at every search.
QWidget* en_recinto(QLabel* etiqueta) {
    auto* recinto = new Recinto(etiqueta->parentWidget());
    recinto->contener(etiqueta);
    return recinto;
}

QLineEdit* caja_texto(QWidget* padre, const QString& nombre, bool soloLectura) {
    auto* c = control<QLineEdit>(padre, nombre);
    c->setReadOnly(soloLectura);
    // A box that shows what the lists hold keeps the whole text, however long: the box's own
    // limit would cut it, and the cut text would reach the cart.
    if (soloLectura) c->setMaxLength(std::numeric_limits<int>::max());
    // A text wider than a read-only box shows its start ("Pesos Argentinos…"), not its
    // end; a box the user types in keeps its cursor. The same text set again changes no
    // text but still moves the cursor to its end; a cursor the user moves in the box
    // stays where the user put it.
    QObject::connect(c, &QLineEdit::textChanged, c, [c] {
        if (c->isReadOnly()) c->setCursorPosition(0);
    });
    QObject::connect(c, &QLineEdit::cursorPositionChanged, c, [c] {
        if (c->isReadOnly() && !c->hasFocus()) c->setCursorPosition(0);
    });
    return c;
}

// A box never shown, that only holds a value for the rest of the program: it shows nothing
// (NoEcho), so the value each article sets in it lays out no text.
QLineEdit* caja_oculta(QWidget* padre, const QString& nombre) {
    auto* c = control<QLineEdit>(padre, nombre);
    c->setReadOnly(true);
    c->setEchoMode(QLineEdit::NoEcho);
    c->hide();
    return c;
}

}  // namespace

PanelArticulo::PanelArticulo(QCheckBox* detalle, QWidget* parent) : Recinto(parent), preciodetalle(detalle) {
    setObjectName(QStringLiteral("PanelArticulo"));
    contenido_ = new QWidget(this);
    auto* fila = new QHBoxLayout(contenido_);
    fila->setContentsMargins(4, 4, 4, 4);

    // The article's data.
    auto* datos = new QWidget(contenido_);
    auto* rejilla = new QGridLayout(datos);
    rejilla->setContentsMargins(0, 0, 0, 0);
    static const char* const kRotulos[10] = {"Rubro", "Código", "Marca", "Descripción", "U. de Medida",
                                              "Moneda", "Ultima Lista", "Obervaciones", "Proveedor", "Comentarios"};
    // Placed two a line (row, left 0 or right 1, across); description, observations and comments across.
    static const int kLugar[10][3] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 1}, {3, 0, 0}, {3, 1, 0}, {4, 0, 0}, {5, 0, 1}, {0, 0, 0}, {6, 0, 1}};
    for (int i = 0; i < 10; ++i) {
        TextBox_articulo[i] = caja_texto(datos, QStringLiteral("TextBox_articulo_%1").arg(i), i != 9);
        const int columna = kLugar[i][1] * 2;
        rejilla->addWidget(new QLabel(QString::fromUtf8(kRotulos[i]), datos), kLugar[i][0], columna);
        rejilla->addWidget(TextBox_articulo[i], kLugar[i][0], columna + 1, 1, kLugar[i][2] ? 3 : 1);
    }
    rejilla->setColumnStretch(1, 2);
    rejilla->setColumnStretch(3, 1);
    // The currency's longest name reads whole ("Pesos Argentinos (ARS)").
    QLineEdit* moneda = TextBox_articulo[5];
    moneda->setMinimumWidth(moneda->fontMetrics().horizontalAdvance(QStringLiteral("Pesos Argentinos (ARS)")) + 16);
    TextBox_ID = caja_oculta(datos, QStringLiteral("TextBox_ID"));

    // The marks' line keeps its height with no mark shown: the panel does not grow and shrink
    // from one article to the next, and the results grid above keeps its size.
    auto* lineaMarcas = new QWidget(datos);
    auto* marcas = new QHBoxLayout(lineaMarcas);
    marcas->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 8; ++i) {
        Picture_testigo[i] = control<QLabel>(datos, QStringLiteral("Picture_testigo_%1").arg(i));
        Picture_testigo[i]->setPixmap(imagen_marca(i));
        Picture_testigo[i]->hide();
        marcas->addWidget(Picture_testigo[i]);
    }
    Picture_testigo[7]->setToolTip(QStringLiteral("Código Repetido"));
    articulo_label_22 = control<QLabel>(datos, QStringLiteral("articulo_label_22"));
    articulo_label_22->setText(QStringLiteral("Código Repetido"));
    articulo_label_22->hide();
    marcas->addWidget(articulo_label_22);
    marcas->addStretch(1);
    int altoMarcas = articulo_label_22->sizeHint().height();
    for (QLabel* imagen : Picture_testigo) altoMarcas = std::max(altoMarcas, imagen->sizeHint().height());
    lineaMarcas->setMinimumHeight(altoMarcas);
    rejilla->addWidget(lineaMarcas, 7, 0, 1, 4);

    // Three a line, so the panel fits a 1024-pixel screen beside the prices.
    auto* botones = new QGridLayout;
    Command_testigo[0] = control<QPushButton>(datos, QStringLiteral("Command_testigo_0"));
    Command_testigo[0]->setText(QStringLiteral("Marcar como Favorito"));
    Command_testigo[0]->setToolTip(QStringLiteral("Los artículos marcados como favoritos aparecerán primeros en los resultados"));
    Command_testigo[1] = control<QPushButton>(datos, QStringLiteral("Command_testigo_1"));
    Command_testigo[1]->setText(QStringLiteral("Controlar Precio"));
    Command_testigo[1]->setToolTip(QStringLiteral("Controlar el precio de este artículo contra otros similares"));
    Command_Faltante = control<QPushButton>(datos, QStringLiteral("Command_Faltante"));
    Command_Faltante->setText(QStringLiteral("Registrar faltante"));
    Command_unudaddemedida = control<QPushButton>(datos, QStringLiteral("Command_unudaddemedida"));
    Command_unudaddemedida->setText(QStringLiteral("Unidades por precio"));
    Command_user_comments = control<QPushButton>(datos, QStringLiteral("Command_user_comments"));
    Command_user_comments->setText(QStringLiteral("Guardar comentario"));
    int n = 0;
    for (QPushButton* b : {Command_testigo[0], Command_testigo[1], Command_Faltante, Command_unudaddemedida, Command_user_comments}) {
        b->setEnabled(false);
        botones->addWidget(b, n / 3, n % 3);
        ++n;
    }
    botones->setColumnStretch(3, 1);
    rejilla->addLayout(botones, 8, 0, 1, 4);
    rejilla->setRowStretch(9, 1);
    fila->addWidget(datos, 3);

    // The prices: the short view and the detailed one.
    auto* precios = new QVBoxLayout;
    framepreciosolo = control<QGroupBox>(contenido_, QStringLiteral("framepreciosolo"));
    framepreciosolo->setTitle(QStringLiteral("Precio"));
    auto* solo = new QGridLayout(framepreciosolo);
    lPrecioSolo = control<QLabel>(framepreciosolo, QStringLiteral("lPrecioSolo"));
    QFont grande = lPrecioSolo->font();
    grande.setPointSize(22);
    grande.setBold(true);
    lPrecioSolo->setFont(grande);
    Label50 = control<QLabel>(framepreciosolo, QStringLiteral("Label50"));
    Label50->setText(QStringLiteral(" (I.V.A. Incluido)"));
    lPrecioSolotarjeta = control<QLabel>(framepreciosolo, QStringLiteral("lPrecioSolotarjeta"));
    Label_PListacustomBig = control<QLabel>(framepreciosolo, QStringLiteral("Label_PListacustomBig"));
    solo->addWidget(en_recinto(lPrecioSolo), 0, 0, 1, 2);
    solo->addWidget(Label50, 1, 0, 1, 2);
    // The configuration's card surcharge box captions it by name.
    auto* Label39 = new QLabel(QStringLiteral("Pago con tarjeta"), framepreciosolo);
    Label39->setObjectName(QStringLiteral("Label39"));
    solo->addWidget(Label39, 2, 0);
    solo->addWidget(en_recinto(lPrecioSolotarjeta), 2, 1);
    solo->addWidget(en_recinto(Label_PListacustomBig), 3, 0, 1, 2);
    precios->addWidget(framepreciosolo);

    framepreciodetalle = control<QGroupBox>(contenido_, QStringLiteral("framepreciodetalle"));
    framepreciodetalle->setTitle(QStringLiteral("Precio"));
    auto* detalleRejilla = new QGridLayout(framepreciodetalle);
    TextBox_PLista = caja_texto(framepreciodetalle, QStringLiteral("TextBox_PLista"), true);
    TextBox_Descuento = caja_texto(framepreciodetalle, QStringLiteral("TextBox_Descuento"), false);
    TextBox_Costo = caja_texto(framepreciodetalle, QStringLiteral("TextBox_Costo"), true);
    TextBox_Ganancia = caja_texto(framepreciodetalle, QStringLiteral("TextBox_Ganancia"), false);
    Textbox_desusr = caja_texto(framepreciodetalle, QStringLiteral("Textbox_desusr"), false);
    TextBox_PTotal = caja_texto(framepreciodetalle, QStringLiteral("TextBox_PTotal"), true);
    TextBox_PTotal_civa = caja_texto(framepreciodetalle, QStringLiteral("TextBox_PTotal_civa"), true);
    articulo_label_16 = control<QLabel>(framepreciodetalle, QStringLiteral("articulo_label_16"));
    articulo_label_16->setText(QStringLiteral("Precio de Venta con IVA"));
    Label_PListacustom = control<QLabel>(framepreciodetalle, QStringLiteral("Label_PListacustom"));
    const std::pair<QWidget*, QString> kFilas[] = {{TextBox_PLista, QStringLiteral("P. Lista")},
                                                  {TextBox_Descuento, QStringLiteral("Bonif. Prov. (%)")},
                                                  {TextBox_Costo, QStringLiteral("Costo")},
                                                  {TextBox_Ganancia, QStringLiteral("Ganancia (%)")},
                                                  {Textbox_desusr, QStringLiteral("Desc. Especial (%)")},
                                                  {TextBox_PTotal, QStringLiteral("Precio de Venta sin IVA")}};
    // The boxes show a whole amount; a long caption wraps instead of narrowing them.
    const int anchoImporte = TextBox_PLista->fontMetrics().horizontalAdvance(QStringLiteral("0000000000,00")) + 12;
    int r = 0;
    for (const auto& [caja, rotulo] : kFilas) {
        auto* etiqueta = new QLabel(rotulo, framepreciodetalle);
        etiqueta->setWordWrap(true);
        detalleRejilla->addWidget(etiqueta, r, 0);
        detalleRejilla->addWidget(caja, r++, 1);
    }
    for (QLineEdit* caja : {TextBox_PLista, TextBox_Descuento, TextBox_Costo, TextBox_Ganancia, Textbox_desusr, TextBox_PTotal, TextBox_PTotal_civa})
        caja->setMinimumWidth(anchoImporte);
    articulo_label_16->setWordWrap(true);
    Label_PListacustom->setWordWrap(true);
    detalleRejilla->setColumnStretch(0, 1);
    detalleRejilla->addWidget(articulo_label_16, r, 0);
    detalleRejilla->addWidget(TextBox_PTotal_civa, r++, 1);
    detalleRejilla->addWidget(Label_PListacustom, r, 0, 1, 2);
    precios->addWidget(framepreciodetalle);
    if (preciodetalle) {
        preciodetalle->setParent(contenido_);
        preciodetalle->setText(QStringLiteral("ver detalle (F12)"));
        preciodetalle->show();
        precios->addWidget(preciodetalle);
    }
    precios->addStretch(1);
    fila->addLayout(precios, 2);

    TextBox_PLista_grilla = caja_oculta(this, QStringLiteral("TextBox_PLista_grilla"));
    TextBox_PLista_original = caja_oculta(this, QStringLiteral("TextBox_PLista_original"));
    TextBox_PLista_grilla_unidad = caja_oculta(this, QStringLiteral("TextBox_PLista_grilla_unidad"));
    // Not on screen until it is shown; nor the boxes of the price view hidden.
    mostrar_textos(false);
    framepreciosolo->installEventFilter(this);
    framepreciodetalle->installEventFilter(this);
    // A search writes the boxes, captions, prices, buttons and pictures: each control paints
    // the panel under it itself.
    auto* fondo = new FondoRetenido(this);
    for (QWidget* w : contenido_->findChildren<QWidget*>())
        if (w->findChildren<QWidget*>().isEmpty()) fondo->agregar(w);
    contener(contenido_);
}

bool PanelArticulo::event(QEvent* e) {
    const bool hecho = Recinto::event(e);
    if (e->type() == QEvent::Show || e->type() == QEvent::Hide) mostrar_textos(e->type() == QEvent::Show);
    return hecho;
}

bool PanelArticulo::eventFilter(QObject* objeto, QEvent* e) {
    // One of the two price views shown or hidden ("ver detalle (F12)", the configuration).
    if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && (objeto == framepreciosolo || objeto == framepreciodetalle))
        mostrar_textos(isVisible());
    return Recinto::eventFilter(objeto, e);
}

void PanelArticulo::mostrar_textos(bool mostrar) {
    const QLineEdit* soloValor[] = {TextBox_ID, TextBox_PLista_grilla, TextBox_PLista_original, TextBox_PLista_grilla_unidad};
    for (QLineEdit* c : contenido_->findChildren<QLineEdit*>())
        if (std::find(std::begin(soloValor), std::end(soloValor), c) == std::end(soloValor))
            c->setEchoMode(mostrar && c->isVisibleTo(this) ? QLineEdit::Normal : QLineEdit::NoEcho);
}

QLineEdit* PanelArticulo::caja(Campo campo) const {
    switch (campo) {
    case Campo::Ganancia: return TextBox_Ganancia;
    case Campo::Descuento: return TextBox_Descuento;
    case Campo::DescuentoCliente: return Textbox_desusr;
    case Campo::PListaUnidad: return TextBox_PLista_grilla_unidad;
    case Campo::PListaItem: return TextBox_PLista_grilla;
    case Campo::PLista: return TextBox_PLista;
    case Campo::PListaOriginal: return TextBox_PLista_original;
    case Campo::Costo: return TextBox_Costo;
    case Campo::PTotalConIva: return TextBox_PTotal_civa;
    case Campo::PTotal: return TextBox_PTotal;
    case Campo::PrecioSolo:
    case Campo::PrecioSoloTarjeta: return nullptr;
    }
    return nullptr;
}

QLabel* PanelArticulo::etiqueta(Campo campo) const {
    if (campo == Campo::PrecioSolo) return lPrecioSolo;
    if (campo == Campo::PrecioSoloTarjeta) return lPrecioSolotarjeta;
    return nullptr;
}

QString PanelArticulo::texto(Campo campo) const {
    if (QLineEdit* c = caja(campo)) return c->text();
    if (QLabel* e = etiqueta(campo)) return e->text();
    return {};
}

void PanelArticulo::escribir_texto(Campo campo, const QString& valor) {
    if (QLineEdit* c = caja(campo)) poner_texto(*c, valor);
    else if (QLabel* e = etiqueta(campo)) e->setText(valor);
}

void PanelArticulo::escribir_ayuda(Campo campo, const QString& ayuda) {
    // A tip set again as it stands still sends its change to the control.
    QWidget* w = caja(campo);
    if (!w) w = etiqueta(campo);
    if (w && w->toolTip() != ayuda) w->setToolTip(ayuda);
}

void fijar_color(QWidget& w, const QColor& color, std::initializer_list<QPalette::ColorRole> roles) {
    const QPalette& actual = w.palette();
    QPalette paleta = actual;
    for (const QPalette::ColorRole rol : roles) paleta.setColor(rol, color);
    if (paleta == actual && paleta.resolveMask() == actual.resolveMask()) return;
    w.setPalette(paleta);
}

void poner_texto(QLineEdit& caja, const QString& texto) {
    if (caja.text() == texto) {
        if (caja.isReadOnly()) return;
        // A box the clerk types in gets its cursor at the end, no selection, no undo steps and
        // no edited mark from setText: one already so is left alone.
        if (caja.cursorPosition() == texto.size() && !caja.hasSelectedText() && !caja.isUndoAvailable() &&
            !caja.isRedoAvailable() && !caja.isModified())
            return;
    }
    caja.setText(texto);
}

void PanelArticulo::fijar_color_precios(const QColor& color) {
    // The currency's colour is a fixed one: the prices' background is fixed with it (white, as
    // the currencies' colours are made to read on), so a dark desktop palette still shows them.
    for (QWidget* w : std::initializer_list<QWidget*>{TextBox_PTotal, TextBox_PTotal_civa, TextBox_PLista, TextBox_Costo, lPrecioSolo}) {
        fijar_color(*w, color, {QPalette::Text, QPalette::WindowText});
        fijar_color(*w, QColor(Qt::white), {QPalette::Base});
    }
    // The label's place paints the background under it.
    QWidget* lugar = lPrecioSolo->parentWidget();
    fijar_color(*lugar, QColor(Qt::white), {QPalette::Window});
    if (!lugar->autoFillBackground()) lugar->setAutoFillBackground(true);
}

}  // namespace Tab_Listas

#include "moc_articulo_panel.cpp"
