// The search on the "Listas" tab of the main window: Enter in the search box fills the
// results grid and the article panel; the limit, the more-results row and the button's
// caption; the zero-price question; the automatic add to cart 1; a failing query; the panel
// a search leaves over the article shown before, and under its messages.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "core/ini.h"
#include "core/numeros.h"
#include "grid/listgrid.h"
#include "listas_busqueda_prueba.h"
#include "pricelists/articulo_panel.h"
#include "pricelists/busqueda_articulos.h"
#include "pricelists/fondo_retenido.h"
#include "pricelists/tab_listas_busqueda.h"
#include "shell/frmmain.h"
#include "support/dialogos_guion.h"
#include "support/paleta_oscura.h"
#include "support/ayudas_prueba.h"

using namespace Tab_Listas;

namespace {

class TabListasBusqueda : public ::testing::Test {
protected:
    TabListasBusqueda() {
        frmMain::enganches() = {};
        for (const auto& [clave, valor] : {std::pair{"iva", "21"}, {"decimales", "2"}, {"redondeo", "1"}, {"redondeo_tipo", "De 10 en 10"},
                                           {"busqueda_cantidad_resultados", "1"}, {"busqueda_cantidad_resultados_combo", "2"},
                                           {"recargo_tarjeta", "0"}})
            INI_Functions::grabar_parametro_ini(t(clave), t(valor));
        ventana = std::make_unique<frmMain>();
        ListasBusqueda::Inicializar_ListGrid_listas(*ventana);
        listas = ListasBusqueda::de(*ventana);
    }
    ~TabListasBusqueda() override {
        ventana.reset();
        frmMain::enganches() = {};
    }

    void buscar(const char* texto) {
        QLineEdit* caja = ventana->findChild<QLineEdit*>(t("TextBox_Buscar"));
        caja->setText(t(texto));
        QTest::keyClick(caja, Qt::Key_Return);
    }
    ListGrid& grilla() const { return *ventana->findChild<ListGrid*>(t("DataGridViewListas")); }
    QString boton() const { return ventana->findChild<QPushButton*>(t("Btn_BuscarListas"))->text(); }
    QStringList columna(int c) const {
        QStringList s;
        for (int r = 0; r < grilla().Rows(); ++r) s << grilla().CellText(r, c);
        return s;
    }
    QString caja(const char* nombre) const { return ventana->findChild<QLineEdit*>(t(nombre))->text(); }
    // The window on screen with the "Listas" tab in front, as the clerk searches it.
    void en_pantalla() {
        ventana->resize(1024, 740);
        ventana->show();
        ventana->SSTab1()->setCurrentIndex(frmMain::kListas);
    }

    ListasBusquedaPrueba bases;
    DialogosGuion dialogos;
    std::unique_ptr<frmMain> ventana;
    ListasBusqueda* listas = nullptr;
};

TEST_F(TabListasBusqueda, LimiteFilaDeMasResultadosYCaption) {
    ASSERT_NE(listas, nullptr);
    buscar(" ");
    // Favourites on top, the later one first; the limit reached; the bold more-results row.
    EXPECT_EQ(columna(0), (QStringList{t("8"), t("4"), t("3"), kFilaMasResultados}));
    EXPECT_EQ(grilla().CellImage(0, 1).toInt(), 9);
    EXPECT_EQ(grilla().CellImage(2, 1).toInt(), 1);
    EXPECT_EQ(boton(), kCaptionBuscarTodos);
    EXPECT_EQ(caja("TextBox_ID"), t("8"));
    EXPECT_EQ(caja("TextBox_articulo_3"), t("Tubo LED 50%"));

    // Moving to the more-results row leaves the panel; pressing it lists everything.
    grilla().RowColSet(3, 1);
    EXPECT_EQ(caja("TextBox_ID"), t("8"));
    listas->DataGridViewListas_MouseDown(1);
    EXPECT_EQ(grilla().Rows(), 10);
    EXPECT_FALSE(columna(0).contains(kFilaMasResultados));
    EXPECT_EQ(boton(), kCaptionBuscar);

    // A search whose rows all fit offers no wider search.
    buscar("cobre");
    EXPECT_EQ(columna(0), (QStringList{t("1"), t("2")}));
    EXPECT_EQ(boton(), kCaptionBuscar);
}

// Moving to another article whose box shows the same text still shows its start.
TEST_F(TabListasBusqueda, PanelConElMismoTextoMuestraSuComienzo) {
    buscar("llave");
    ASSERT_GE(grilla().Rows(), 2);
    QLineEdit* moneda = ventana->findChild<QLineEdit*>(t("TextBox_articulo_5"));
    const QString antes = moneda->text();
    grilla().RowColSet(1, 1);
    ASSERT_EQ(moneda->text(), antes);
    EXPECT_EQ(moneda->cursorPosition(), 0);
}

TEST_F(TabListasBusqueda, PanelDelArticuloYPrecioAntiguo) {
    buscar("llave repetida");
    EXPECT_EQ(caja("TextBox_articulo_8"), t("Ferro"));
    EXPECT_EQ(caja("TextBox_articulo_5"), t("Dolares (U$D)"));
    // Boxes show the start of a text wider than themselves (the currency's name, not its tail).
    EXPECT_EQ(ventana->findChild<QLineEdit*>(t("TextBox_articulo_5"))->cursorPosition(), 0);
    EXPECT_FALSE(ventana->findChild<QLabel*>(t("Picture_testigo_7"))->isHidden());  // code B1 twice
    EXPECT_FALSE(ventana->findChild<QPushButton*>(t("Command_user_comments"))->isEnabled());
    EXPECT_EQ(ventana->findChild<QPushButton*>(t("Command_testigo_0"))->text(), t("Eliminar de favoritos"));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());

    // An article without price: the older price is offered and taken.
    dialogos.respuestas << Dialogos::Respuesta::Aceptar;
    buscar("pinza");
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Artículo sin precio"));
    EXPECT_EQ(caja("TextBox_PLista"), t("123,46"));
    EXPECT_EQ(caja("TextBox_PLista_original"), t("149,3866"));  // 123,46 × 1,21, priced
    EXPECT_FALSE(ventana->findChild<QLineEdit*>(t("TextBox_PLista"))->isReadOnly());
    EXPECT_FALSE(ventana->findChild<QPushButton*>(t("Command_testigo_0"))->isEnabled());

    // Cancelled: the price stays 0.
    dialogos.respuestas << Dialogos::Respuesta::Cancelar;
    buscar("pinza");
    EXPECT_EQ(caja("TextBox_PLista"), t("0,00"));

    // Units per price and the own comment.
    buscar("C5");
    EXPECT_EQ(caja("TextBox_articulo_9"), t("el preferido del 50%"));
    EXPECT_EQ(ventana->findChild<QLabel*>(t("Label_PListacustom"))->text(), t("(Por 12 unidades)"));
}

// One article after another, by a new search or by moving along the grid's rows: the panel
// shows each one's texts, its units caption or none, and the colour of its currency on the
// prices, whatever the one before showed.
TEST_F(TabListasBusqueda, ElPanelSigueAlArticuloQueCambia) {
    struct Paso {
        const char* busqueda;  // nullptr: the grid's row `fila` chosen
        int fila;
        const char* descripcion;
        const char* proveedor;
        const char* unidades;
        QColor color;
    };
    const QColor negro(0, 0, 0), rojo(255, 0, 0), azul(0, 0, 255);
    const Paso pasos[] = {
        {"cable", 0, "Cable [unipolar]", "Luz", "", negro},
        {nullptr, 1, "Cable unipolar", "Luz", "(Por 12 unidades)", negro},
        {nullptr, 0, "Cable [unipolar]", "Luz", "", negro},
        {" ", 0, "Tubo LED 50%", "Luz", "", negro},
        {nullptr, 1, "Llave repetida", "Ferro", "", rojo},
        {nullptr, 2, "Llave D'Angelo [x]", "Ferro", "", rojo},
        {nullptr, 0, "Tubo LED 50%", "Luz", "", negro},
        {"LED 9", 0, "Lámpara LED 9 W", "Luz", "", azul},
        {"C5", 0, "Cable unipolar", "Luz", "(Por 12 unidades)", negro},
        {"C5", 0, "Cable unipolar", "Luz", "(Por 12 unidades)", negro},
    };
    for (const Paso& p : pasos) {
        const std::string paso = p.busqueda ? std::string(p.busqueda) : "fila " + std::to_string(p.fila);
        if (p.busqueda) buscar(p.busqueda);
        else grilla().RowColSet(p.fila, 1);
        QLineEdit* descripcion = ventana->findChild<QLineEdit*>(t("TextBox_articulo_3"));
        EXPECT_EQ(descripcion->text(), QString::fromUtf8(p.descripcion)) << paso;
        EXPECT_EQ(descripcion->cursorPosition(), 0) << paso;
        EXPECT_EQ(caja("TextBox_articulo_8"), QString::fromUtf8(p.proveedor)) << paso;
        EXPECT_EQ(ventana->findChild<QLabel*>(t("Label_PListacustom"))->text(), QString::fromUtf8(p.unidades)) << paso;
        for (const char* precio : {"TextBox_PTotal", "TextBox_PTotal_civa", "TextBox_PLista", "TextBox_Costo"})
            EXPECT_EQ(ventana->findChild<QLineEdit*>(t(precio))->palette().color(QPalette::Text), p.color) << paso << " " << precio;
        EXPECT_EQ(ventana->findChild<QLabel*>(t("lPrecioSolo"))->palette().color(QPalette::WindowText), p.color) << paso;
    }
}

// The formula boxes of the next article, when it shows the same formulas, are as a new
// article leaves them, whatever the clerk did in them before: cursor at the end, nothing
// selected, nothing to undo, not edited.
TEST_F(TabListasBusqueda, LasCajasDeFormulaQuedanComoLasDejaUnArticuloNuevo) {
    struct Caso {
        const char* que;
        void (*hacer)(QLineEdit&);
    };
    const Caso casos[] = {
        {"cursor al comienzo", [](QLineEdit& c) { c.setCursorPosition(0); }},
        {"texto elegido", [](QLineEdit& c) { c.selectAll(); }},
        {"tecleado y borrado", [](QLineEdit& c) {
             c.insert(t("5"));
             c.backspace();
         }},
        {"marcada como editada", [](QLineEdit& c) { c.setModified(true); }},
    };
    buscar("cable");
    ASSERT_GE(grilla().Rows(), 2);
    PanelArticulo* panel = listas->panel();
    for (const Caso& caso : casos) {
        for (int fila : {1, 0}) {
            for (QLineEdit* caja : {panel->TextBox_Ganancia, panel->TextBox_Descuento, panel->Textbox_desusr}) {
                ASSERT_EQ(caja->text(), t("0")) << caso.que;
                caso.hacer(*caja);
            }
            grilla().RowColSet(fila, 1);
            for (QLineEdit* caja : {panel->TextBox_Ganancia, panel->TextBox_Descuento, panel->Textbox_desusr}) {
                const std::string donde = std::string(caso.que) + " " + caja->objectName().toStdString();
                EXPECT_EQ(caja->text(), t("0")) << donde;
                EXPECT_EQ(caja->cursorPosition(), 1) << donde;
                EXPECT_FALSE(caja->hasSelectedText()) << donde;
                EXPECT_FALSE(caja->isUndoAvailable()) << donde;
                EXPECT_FALSE(caja->isModified()) << donde;
            }
        }
    }
}

// The list price and discount boxes of the article shown, whatever the article before left
// in them: when the sale price is cut short before it reaches them (a card surcharge that is
// no number), and when a message about the article's formulas shows the panel before the
// prices.
TEST_F(TabListasBusqueda, LasCajasDelPrecioDeListaSonLasDelArticuloMostrado) {
    // Every message shows the list price and the discount the panel holds at that moment.
    class DialogosQueMiran : public DialogosGuion {
    public:
        DialogosQueMiran(const QLineEdit* lista, const QLineEdit* descuento) : lista(lista), descuento(descuento) {}
        Respuesta mensaje(const QString& texto, Botones botones, Icono icono, const QString& titulo,
                          std::optional<Respuesta> porDefecto) override {
            vistos << titulo + t(": ") + lista->text() + t(" ") + descuento->text();
            return DialogosGuion::mensaje(texto, botones, icono, titulo, porDefecto);
        }
        const QLineEdit* lista;
        const QLineEdit* descuento;
        QStringList vistos;
    };
    QLineEdit* lista = ventana->findChild<QLineEdit*>(t("TextBox_PLista"));

    // A surcharge that is no number prices nothing: no box keeps the list price the fill put
    // there for anyone to take.
    INI_Functions::grabar_parametro_ini(t("recargo_tarjeta"), t("x"));
    buscar("cobre");  // 100.125 and 200 in the lists
    ASSERT_EQ(columna(0), (QStringList{t("1"), t("2")}));
    EXPECT_EQ(caja("TextBox_PLista_original"), QString());
    grilla().RowColSet(1, 1);
    EXPECT_EQ(caja("TextBox_PLista_original"), QString());
    EXPECT_FALSE(listas->panel()->precio().valido);
    EXPECT_EQ(lista->text(), t("200,00"));
    INI_Functions::grabar_parametro_ini(t("recargo_tarjeta"), t("10"));

    // A discount of 150% for the supplier of both: its message comes before the prices.
    ListGrid& reglas = *ventana->DataGridViewProveedores();
    for (int i = 0; i < 5; ++i) reglas.AddColumn(QString(), 1000, 4, 0);
    reglas.AddItem(t("Ñandú SA\tGeneral para la lista\tTodos los articulos del grupo\t150\t"));
    {
        DialogosQueMiran mirados(lista, ventana->findChild<QLineEdit*>(t("TextBox_Descuento")));
        buscar("llave");
        buscar("cobre");
        ASSERT_FALSE(mirados.vistos.isEmpty());
        EXPECT_EQ(mirados.vistos.first(), t("Error en el valor total del descuento: 100,125 150"));
    }
    Dialogos::instalar(&dialogos);
}

TEST_F(TabListasBusqueda, TextoVacioNoBusca) {
    buscar("cobre");
    buscar("");
    EXPECT_EQ(dialogos.mensajes(), (QStringList{t("Por favor ingrese al menos un término en la búsqueda.")}));
    EXPECT_EQ(caja("TextBox_ID"), t("1"));
}

TEST_F(TabListasBusqueda, UnaBusquedaSinResultadosLoDiceEnLaBarraDeEstado) {
    buscar("nada parecido");
    EXPECT_EQ(grilla().Rows(), 0);
    EXPECT_EQ(ventana->StatusBar()->currentMessage(), t("No se encontraron artículos para la búsqueda: nada parecido"));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
    // The next search that finds rows takes the message away.
    buscar("cobre");
    EXPECT_EQ(grilla().Rows(), 2);
    EXPECT_TRUE(ventana->StatusBar()->currentMessage().isEmpty());
}

TEST_F(TabListasBusqueda, AgregadoAutomaticoAlCarrito) {
    std::vector<QStringList> lineas;
    frmMain::enganches().agregar_linea_carrito1 = [&lineas](frmMain&, const QStringList& celdas) { lineas.push_back(celdas); };
    INI_Functions::grabar_parametro_ini(t("busqueda_agregar_automaticamente"), t("1"));
    buscar("tubo");
    ASSERT_EQ(lineas.size(), 1u);
    const QStringList celdas = lineas[0];
    ASSERT_EQ(celdas.size(), 13);
    EXPECT_EQ(celdas[0], t("1"));
    EXPECT_EQ(celdas[1], t("Tubo LED 50%"));
    EXPECT_EQ(celdas[2], celdas[3]);
    EXPECT_EQ(celdas[2], Numeros::texto_numero(Numeros::a_numero_o_cero(caja("TextBox_PTotal_civa"))));
    EXPECT_EQ(celdas[4], t("21"));
    EXPECT_EQ(celdas[5], t("8"));
    EXPECT_EQ(celdas.mid(10), (QStringList{t("C3"), t("Iluminación"), t("Luz")}));
    EXPECT_EQ(ventana->TabChangos()->currentIndex(), 1);

    // Several rows, or four carts: nothing is added.
    buscar("cobre");
    ventana->Check_carritos()->setChecked(true);
    buscar("tubo");
    EXPECT_EQ(lineas.size(), 1u);
}

TEST_F(TabListasBusqueda, ConsultaFallidaAvisaYDejaLaGrillaUsable) {
    QFile::remove(bases.archivo(DB_Functions::kArchivoClientes));
    buscar("cobre");
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].texto,
              t("ER GRA01: Se produjo un error al cargar la información en la Grilla de Artículos. Cierre Brisolvek e intente nuevamente."));
    EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Critico);
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Error al intentar cargar las Grillas."));
    EXPECT_TRUE(QString::fromUtf8(bases.leer(t("Brisolvek.log"))).contains(t("ER GRA01 - ")));
    EXPECT_TRUE(grilla().Redraw());
    EXPECT_EQ(grilla().Rows(), 0);
}

}  // namespace

// The article panel keeps its height whether the article shown has mark pictures or not, so
// the results grid above it keeps its size and its rows stay under the pointer.
TEST_F(TabListasBusqueda, LasMarcasDelArticuloNoCambianElAltoDelPanel) {
    ventana->show();
    ventana->SSTab1()->setCurrentIndex(frmMain::kListas);
    buscar("led");  // the favourite under price control first, then articles without marks
    QApplication::processEvents();
    ListGrid& g = grilla();
    PanelArticulo* panel = listas->panel();
    auto marcas_a_la_vista = [&] {
        int n = 0;
        for (QLabel* imagen : panel->Picture_testigo) n += imagen->isVisible();
        return n;
    };
    ASSERT_GT(marcas_a_la_vista(), 0);
    const int altoPanel = panel->minimumSizeHint().height();
    const int altoGrilla = g.height();
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(marcas_a_la_vista(), 0);
    EXPECT_EQ(panel->minimumSizeHint().height(), altoPanel);
    EXPECT_EQ(g.height(), altoGrilla);
}

namespace {

// The region painted of some widgets while it lives, each in its own coordinates.
class Pinturas : public QObject {
public:
    explicit Pinturas(std::initializer_list<QWidget*> vigilados) : Pinturas(QList<QWidget*>(vigilados)) {}
    explicit Pinturas(const QList<QWidget*>& vigilados) {
        for (QWidget* w : vigilados) {
            vigilados_ << w;
            w->installEventFilter(this);
        }
    }
    ~Pinturas() override {
        for (const QPointer<QWidget>& w : std::as_const(vigilados_))
            if (w) w->removeEventFilter(this);
    }
    QRegion de(QWidget* w) const { return pintado_.value(w); }

protected:
    // On screen: not what a box's kept background has its ancestors paint into it.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !FondoRetenido::dibujando()) pintado_[o] += static_cast<QPaintEvent*>(e)->region();
        return false;
    }

private:
    QList<QPointer<QWidget>> vigilados_;  // a search may delete some
    QHash<QObject*, QRegion> pintado_;
};

}  // namespace

// A clerk's search, by Enter or by moving to another row, changes the grid, the panel's
// texts and the button's caption, and leaves the panel's size as it was: the window paints
// what changed, never the whole of the tab strips around them (a caption that asked the
// layouts above for room it already had made each tab strip paint itself whole, the
// window's included).
TEST_F(TabListasBusqueda, UnaBusquedaNoPintaEnterasLasSolapas) {
    en_pantalla();
    buscar(" ");
    vaciar_eventos();
    QTabBar* solapasVentana = ventana->SSTab1()->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    QTabBar* solapasCarrito = ventana->TabChangos()->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(solapasVentana, nullptr);
    ASSERT_NE(solapasCarrito, nullptr);
    PanelArticulo* panel = listas->panel();
    const QSize sugerido = panel->sizeHint(), minimo = panel->minimumSizeHint();
    struct Paso {
        const char* busqueda;  // nullptr: the grid's row `fila` chosen
        int fila;
        const char* boton;     // the caption the search leaves
    };
    // Each step shows another article than the one before, with other texts.
    const Paso pasos[] = {{nullptr, 1, "Buscar Todos"}, {nullptr, 2, "Buscar Todos"}, {"llave", 0, "Buscar"},
                          {" ", 0, "Buscar Todos"}, {nullptr, 1, "Buscar Todos"}};
    for (const Paso& p : pasos) {
        const std::string paso = p.busqueda ? std::string(p.busqueda) : "fila " + std::to_string(p.fila);
        const QString antes = caja("TextBox_ID");
        const Pinturas pinturas{solapasVentana, solapasCarrito, panel->TextBox_articulo[3]};
        if (p.busqueda) buscar(p.busqueda);
        else grilla().RowColSet(p.fila, 1);
        vaciar_eventos();
        ASSERT_NE(caja("TextBox_ID"), antes) << paso;
        ASSERT_EQ(panel->sizeHint(), sugerido) << paso;
        ASSERT_EQ(panel->minimumSizeHint(), minimo) << paso;
        EXPECT_EQ(boton(), QString::fromUtf8(p.boton)) << paso;
        EXPECT_FALSE(pinturas.de(panel->TextBox_articulo[3]).isEmpty()) << paso;
        for (QTabBar* solapas : {solapasVentana, solapasCarrito})
            EXPECT_FALSE(pinturas.de(solapas).contains(solapas->rect())) << paso << " " << solapas->parentWidget()->objectName().toStdString();
    }
}

// Whatever a search repaints (the panel's boxes and prices, the buttons' captions) paints
// what lies under it itself, and the search lays out no more than the panel: no widget of
// the window paints again under another that the search repainted (the window, the tab
// strips' panes, the price's group box, the page under a button), but where a widget
// moved, was shown or hidden, and the window looks as it does when they let Qt paint it.
// The searches show articles with and without marks, and prices of other lengths.
TEST_F(TabListasBusqueda, UnaBusquedaNoPintaLoQueHayBajoLoQueCambia) {
    // Without it every sale price fails, and the status bar shows the error's picture.
    INI_Functions::grabar_parametro_ini(t("recargo_tarjeta"), t("10"));
    en_pantalla();
    buscar("cobre");
    vaciar_eventos();
    QWidget* const v = ventana.get();
    // Where each widget of the window is, in the window, and whether it is seen (a hidden
    // one is shown again where it last was before its layout moves it).
    const auto lugares = [&] {
        QHash<QWidget*, std::pair<bool, QRect>> l;
        for (QWidget* w : v->findChildren<QWidget*>())
            if (w->window() == v) l.insert(w, {w->isVisible(), QRect(w->mapTo(v, QPoint(0, 0)), w->size())});
        return l;
    };
    QLineEdit* texto = listas->TextBox_Buscar();
    QSet<QAbstractButton*> conOtroCaption;
    for (const char* busqueda : {"llave repetida", "led", "cobre", "led"}) {
        // The clerk back in the search box, typing.
        texto->setFocus();
        texto->setText(t(busqueda));
        vaciar_eventos();
        ASSERT_TRUE(texto->hasFocus());
        QList<QWidget*> todos = v->findChildren<QWidget*>();
        todos << v;
        QHash<QAbstractButton*, QString> captions;
        for (QAbstractButton* b : v->findChildren<QAbstractButton*>()) captions.insert(b, b->text());
        const auto antes = lugares();
        const Pinturas pinturas(todos);
        QTest::keyClick(texto, Qt::Key_Return);
        vaciar_eventos();
        for (auto it = captions.cbegin(); it != captions.cend(); ++it)
            if (it.key()->text() != it.value()) conOtroCaption << it.key();
        // The grid took the focus: the box's cursor went.
        EXPECT_TRUE(grilla().hasFocus()) << busqueda;
        // What may be painted anew: where a widget moved, was shown or hidden.
        QRegion libre;
        const auto despues = lugares();
        for (auto it = despues.cbegin(); it != despues.cend(); ++it) {
            const auto previo = antes.value(it.key());
            if (previo != it.value() && (previo.first || it.value().first)) libre += QRegion(previo.second) + it.value().second;
        }
        const auto pintado = [&](QWidget* w) {
            if (w != v && w->window() != v) return QRegion();
            return pinturas.de(w) - libre.translated(-w->mapTo(v, QPoint(0, 0)));
        };
        int pintados = 0;
        for (QWidget* w : v->findChildren<QWidget*>()) {
            if (pintado(w).isEmpty()) continue;
            ++pintados;
            for (QWidget* a = w->parentWidget(); a; a = a->parentWidget()) {
                const QRect bajo(w->mapTo(a, QPoint(0, 0)), w->size());
                EXPECT_FALSE(pintado(a).intersects(bajo))
                    << busqueda << ": " << a->objectName().toStdString() << " bajo " << w->objectName().toStdString();
            }
        }
        EXPECT_GE(pintados, 4) << busqueda;
    }
    // The search button's caption and the favourite button's.
    EXPECT_GE(conOtroCaption.size(), 2);
    const QImage conFondo = v->grab().toImage();
    qDeleteAll(v->findChildren<FondoRetenido*>());
    EXPECT_EQ(v->grab().toImage(), conFondo);
}

// A search whose texts fit where they are (articles without marks, sale prices of other
// lengths) lays nothing out again: no layout of the window is asked for a new layout, which
// would lay out all it holds and pass the request on up to the window.
TEST_F(TabListasBusqueda, UnaBusquedaQueCabeNoVuelveAAcomodarLaVentana) {
    INI_Functions::grabar_parametro_ini(t("recargo_tarjeta"), t("10"));
    en_pantalla();
    buscar("cobre 1/2");
    vaciar_eventos();
    // The widgets of the window a layout request reaches, while it lives.
    class Pedidos : public QObject {
    public:
        explicit Pedidos(QWidget* ventana) {
            for (QWidget* w : ventana->findChildren<QWidget*>())
                if (w->layout()) w->installEventFilter(this);
            if (ventana->layout()) ventana->installEventFilter(this);
        }
        QStringList pedidos;

    protected:
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::LayoutRequest) pedidos << o->objectName() + QLatin1Char('/') + QString::fromUtf8(o->metaObject()->className());
            return false;
        }
    };
    PanelArticulo* panel = listas->panel();
    QSet<qsizetype> largos{panel->lPrecioSolo->text().size()};
    for (const char* busqueda : {"cable [unipolar]", "cobre 1/2", "cable [unipolar]"}) {
        const Pedidos pedidos(ventana.get());
        buscar(busqueda);
        vaciar_eventos();
        ASSERT_EQ(grilla().Rows(), 1) << busqueda;
        largos << panel->lPrecioSolo->text().size() << panel->lPrecioSolotarjeta->text().size();
        EXPECT_TRUE(pedidos.pedidos.isEmpty()) << busqueda << ": " << pedidos.pedidos.join(t(", ")).toStdString();
    }
    EXPECT_GE(largos.size(), 2);
}

// A search ends before the event loop turns: the busy picture is never shown, and its
// panel does not paint it on and off again.
TEST_F(TabListasBusqueda, UnaBusquedaNoPintaLaBarraDeEstado) {
    en_pantalla();
    buscar("cobre");
    vaciar_eventos();
    QLabel* ocupado = ventana->panel(5);
    ASSERT_NE(ocupado, nullptr);
    const Pinturas pinturas{ocupado};
    buscar("llave repetida");
    vaciar_eventos();
    EXPECT_TRUE(pinturas.de(ocupado).isEmpty());
}

// A caption that needs more room than the panel had still gets it: the layouts above give
// the panel its new height, taken from the results grid.
TEST_F(TabListasBusqueda, UnTextoMasAltoDelPanelLeDaLugar) {
    en_pantalla();
    buscar("cable");
    vaciar_eventos();
    PanelArticulo* panel = listas->panel();
    const int altoPanel = panel->height(), altoGrilla = grilla().height();
    panel->Label_PListacustomBig->setText(QStringList(30, t("renglón")).join(QLatin1Char('\n')));
    vaciar_eventos();
    EXPECT_GT(panel->height(), altoPanel);
    EXPECT_LT(grilla().height(), altoGrilla);
}

// So does one wider than the window: the window grows to show it. Narrower widths the panel
// has room for reach no layout above it (see UnaBusquedaNoPintaLoQueHayBajoLoQueCambia).
TEST_F(TabListasBusqueda, UnTextoMasAnchoQueLaVentanaLeDaLugar) {
    en_pantalla();
    buscar("cable");
    vaciar_eventos();
    PanelArticulo* panel = listas->panel();
    const int anchoPanel = panel->width();
    panel->Label_PListacustomBig->setText(QString(3 * ventana->width() / panel->fontMetrics().horizontalAdvance(u'W'), u'W'));
    vaciar_eventos();
    EXPECT_GT(panel->width(), anchoPanel);
    EXPECT_GE(panel->width(), panel->minimumSizeHint().width());
}

// The panel's boxes hold what a search sets whether the panel is on screen or not, and show
// it once it is: searched with the window hidden, then with another tab in front.
TEST_F(TabListasBusqueda, LasCajasMuestranLoQueGuardanAlVerseElPanel) {
    PanelArticulo* panel = listas->panel();
    const QList<QLineEdit*> cajas = panel->findChildren<QLineEdit*>();
    // Every box the panel shows displays the value it holds, and the value is the article's.
    const auto se_ven = [&](const char* paso) {
        vaciar_eventos();
        ASSERT_TRUE(panel->isVisible()) << paso;
        int vistas = 0;
        for (const QLineEdit* c : cajas) {
            if (!c->isVisibleTo(panel)) continue;
            ++vistas;
            EXPECT_EQ(c->displayText(), c->text()) << paso << " " << c->objectName().toStdString();
        }
        EXPECT_GE(vistas, 10) << paso;
    };
    buscar("llave repetida");
    const QString id = caja("TextBox_ID"), proveedor = caja("TextBox_articulo_8"), precio = caja("TextBox_PLista_original");
    EXPECT_EQ(proveedor, t("Ferro"));
    EXPECT_FALSE(id.isEmpty());
    EXPECT_FALSE(precio.isEmpty());
    ventana->resize(1024, 740);
    ventana->SSTab1()->setCurrentIndex(frmMain::kListas);
    ventana->show();
    se_ven("ventana mostrada");
    EXPECT_EQ(caja("TextBox_ID"), id);
    EXPECT_EQ(caja("TextBox_PLista_original"), precio);

    ventana->SSTab1()->setCurrentIndex(frmMain::kNovedades);
    vaciar_eventos();
    ASSERT_FALSE(panel->isVisible());
    buscar("cobre");
    EXPECT_NE(caja("TextBox_ID"), id);
    EXPECT_EQ(caja("TextBox_PLista_original"), t("121,15125"));  // 100,125 × 1,21
    ventana->SSTab1()->setCurrentIndex(frmMain::kListas);
    se_ven("solapa al frente otra vez");
    // The boxes that only hold values for the program are never shown.
    for (const QLineEdit* c : {panel->TextBox_ID, panel->TextBox_PLista_grilla, panel->TextBox_PLista_original, panel->TextBox_PLista_grilla_unidad})
        EXPECT_FALSE(c->isVisible()) << c->objectName().toStdString();

    // The detailed price view, searched while the short one is in front, then shown by the
    // clerk's "ver detalle (F12)", and searched again.
    ASSERT_FALSE(panel->TextBox_PTotal_civa->isVisible());
    buscar("llave repetida");
    const QString conIva = panel->TextBox_PTotal_civa->text();
    EXPECT_FALSE(conIva.isEmpty());
    panel->preciodetalle->click();
    ASSERT_TRUE(panel->framepreciodetalle->isVisible());
    se_ven("detalle a la vista");
    EXPECT_EQ(panel->TextBox_PTotal_civa->displayText(), conIva);
    buscar("cobre");
    se_ven("detalle a la vista, otra búsqueda");
    panel->preciodetalle->click();
    ASSERT_FALSE(panel->framepreciodetalle->isVisible());
    buscar("llave repetida");
    se_ven("detalle oculto otra vez");
    ventana->hide();
}

namespace {

// Beside a button in a row, as the article page holds it, the panel takes the room its
// boxes want to grow into and the button keeps its own width, as when the panel laid its
// controls out itself.
TEST(PanelArticuloEnSuPagina, ElPanelTomaElLugarYElBotonSuAncho) {
    QWidget pagina;
    auto* fila = new QHBoxLayout(&pagina);
    auto* detalle = new QCheckBox(&pagina);
    auto* panel = new Tab_Listas::PanelArticulo(detalle, &pagina);
    auto* boton = new QPushButton(QStringLiteral("Agregar a Carrito 1"), &pagina);
    fila->addWidget(panel);
    fila->addWidget(boton, 0, Qt::AlignTop);
    pagina.resize(1000, 320);
    pagina.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(boton->width(), boton->sizeHint().width());
    EXPECT_GT(panel->width(), panel->sizeHint().width());
}

}  // namespace

namespace {

// One control of the article panel as the clerk sees it.
struct VistaControl {
    QString nombre;  // its objectName, or its class and place when it has none
    QString texto;   // a box's, caption's or button's
    bool oculto = false;
    bool habilitado = false;
    bool editable = false;  // a box
    qint64 imagen = 0;      // a caption's picture
    QString ayuda;
    QString colores;
    bool operator==(const VistaControl&) const = default;
};

void PrintTo(const VistaControl& v, std::ostream* os) {
    *os << v.nombre.toStdString() << " \"" << v.texto.toStdString() << "\"" << (v.oculto ? " oculto" : "")
        << (v.habilitado ? "" : " deshabilitado") << (v.editable ? " editable" : "") << " imagen " << v.imagen << " ayuda \""
        << v.ayuda.toStdString() << "\" colores " << v.colores.toStdString();
}

// Every control of the panel, in the panel's own order.
QList<VistaControl> vista_panel(const PanelArticulo& panel) {
    QList<VistaControl> vista;
    for (const QWidget* w : panel.findChildren<QWidget*>()) {
        VistaControl v;
        v.nombre = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) + QString::number(vista.size()) : w->objectName();
        if (const auto* caja = qobject_cast<const QLineEdit*>(w)) {
            v.texto = caja->text();
            v.editable = !caja->isReadOnly();
        } else if (const auto* rotulo = qobject_cast<const QLabel*>(w)) {
            v.texto = rotulo->text();
            v.imagen = rotulo->pixmap().cacheKey();
        } else if (const auto* boton = qobject_cast<const QAbstractButton*>(w)) {
            v.texto = boton->text();
        }
        v.oculto = w->isHidden();
        v.habilitado = w->isEnabled();
        v.ayuda = w->toolTip();
        v.colores = w->palette().color(QPalette::Text).name() + QLatin1Char('/') + w->palette().color(QPalette::WindowText).name();
        vista << v;
    }
    return vista;
}

// The messages shown, each with the panel as it stood under it.
class DialogosQueVenElPanel : public DialogosGuion {
public:
    explicit DialogosQueVenElPanel(const PanelArticulo& panel) : panel_(panel) {}
    Respuesta mensaje(const QString& texto, Botones botones, Icono icono, const QString& titulo, std::optional<Respuesta> porDefecto) override {
        vistas << vista_panel(panel_);
        return DialogosGuion::mensaje(texto, botones, icono, titulo, porDefecto);
    }
    QList<QList<VistaControl>> vistas;

private:
    const PanelArticulo& panel_;
};

// A search over the article shown, with every mark button connected and an article of no
// supplier among the lists.
class BusquedaSobreUnArticulo : public TabListasBusqueda {
protected:
    BusquedaSobreUnArticulo() {
        // The order and units buttons follow the article only when their dialogs are there.
        frmMain::enganches().agregar_pedido = [](frmMain&, const QString&) {};
        frmMain::enganches().frmAgregarUdeM = [](frmMain&, bool) {};
        DB_Functions::PermisoEscrituraListas permiso;
        EXPECT_TRUE(DB_Functions::ejecutar_sql(t("INSERT INTO xls_listas (ID, Proveedor, Grupo, Codigo, Descripcion, Marca, Precio, Moneda) "
                                                 "VALUES (11, '', 'Varios', 'D1', 'Tornillo suelto', 'Fischer', 5, '1')"),
                                               DB_Functions::kSelectorListas));
    }
    // A new search as the clerk starts one: limited, by Enter.
    void buscar_de_nuevo(const char* texto) {
        listas->Btn_BuscarListas()->setText(kCaptionBuscar);
        buscar(texto);
    }
    static void cambiar_nombre(const char* tabla, const char* nombre) {
        ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(t(tabla), t(nombre)), DB_Functions::kSelectorClientes));
    }
};

}  // namespace

// A search that shows another article over the one shown leaves the panel exactly as
// emptying it and then filling it did: every control's text, picture, tip, colours and
// state, whatever each of the two articles has or lacks, with no rows, and when the fill
// stops part way.
TEST_F(BusquedaSobreUnArticulo, DejaElPanelComoVaciarloYLlenarlo) {
    const auto parametro = [](const char* clave, const char* valor) { return [=] { INI_Functions::grabar_parametro_ini(t(clave), t(valor)); }; };
    struct Caso {
        const char* que;
        const char* antes;     // the search of the article shown first
        const char* busqueda;  // the search over it
        int filas;             // the rows it finds
        const char* id;        // the article the panel then shows
        std::function<void()> preparar, deshacer;  // around the search
    };
    const Caso casos[] = {
        {"sin código ni precio sobre un favorito bajo control", "tubo", "pinza", 1, "5", {}, {}},
        {"código único sobre uno repetido", "llave repetida", "cobre", 2, "1", {}, {}},
        {"sin proveedor sobre uno con faltante", "led 12", "tornillo", 1, "11", {}, {}},
        {"sin proveedor sobre uno que puede pedirse", "cobre", "tornillo", 1, "11", {}, {}},
        {"repetido sobre uno con unidades y comentario", "C5", "llave repetida", 1, "4", {}, {}},
        {"sin filas", "C5", "nada parecido", 0, "", {}, {}},
        {"solo la fila de más resultados", "tubo", "cobre", 1, "", parametro("busqueda_cantidad_resultados_combo", "0"),
         parametro("busqueda_cantidad_resultados_combo", "2")},
        {"IVA que no es un número", "C5", "tubo", 1, "", parametro("iva", "x"), parametro("iva", "21")},
        {"marcas que no se leen", "C5", "tubo", 1, "8", [] { cambiar_nombre("Brisolvek_unidades_articulo", "unidades_aparte"); },
         [] { cambiar_nombre("unidades_aparte", "Brisolvek_unidades_articulo"); }},
    };
    for (const Caso& caso : casos) {
        // The program.
        buscar_de_nuevo(caso.antes);
        ASSERT_FALSE(caja("TextBox_ID").isEmpty()) << caso.que;
        if (caso.preparar) caso.preparar();
        qsizetype mensajes = dialogos.llamadas.size();
        buscar_de_nuevo(caso.busqueda);
        mensajes = dialogos.llamadas.size() - mensajes;
        const QList<VistaControl> programa = vista_panel(*listas->panel());
        const QStringList filas = columna(0);
        const ConsultaBusqueda consulta = listas->ultima_consulta();
        if (caso.deshacer) caso.deshacer();
        EXPECT_EQ(filas.size(), caso.filas) << caso.que;
        EXPECT_EQ(caja("TextBox_ID"), t(caso.id)) << caso.que;

        // The same search over the same article, the panel emptied first.
        buscar_de_nuevo(caso.antes);
        if (caso.preparar) caso.preparar();
        const qsizetype antes = dialogos.llamadas.size();
        listas->limpiar_detalle_articulo();
        listas->populate_grilla_listas(consulta);
        const QList<VistaControl> vaciado = vista_panel(*listas->panel());
        if (caso.deshacer) caso.deshacer();
        EXPECT_EQ(columna(0), filas) << caso.que;
        EXPECT_EQ(dialogos.llamadas.size() - antes, mensajes) << caso.que;
        ASSERT_EQ(programa.size(), vaciado.size());
        for (qsizetype i = 0; i < programa.size(); ++i) EXPECT_EQ(programa[i], vaciado[i]) << caso.que;
    }
}

// Under the messages of a search the panel shows nothing of the article shown before that
// the new one has not written: under the older-price question, the new article and none of
// the marks or prices of the one before; under a failed query's message, the panel emptied.
TEST_F(BusquedaSobreUnArticulo, BajoSusMensajesNoQuedaElArticuloAnterior) {
    DialogosQueVenElPanel vistos(*listas->panel());
    buscar_de_nuevo("tubo");  // a favourite under price control
    const QList<VistaControl> anterior = vista_panel(*listas->panel());
    buscar_de_nuevo("pinza");  // without code or price: its older price is offered
    ASSERT_EQ(vistos.llamadas.size(), 1);
    ASSERT_EQ(vistos.llamadas[0].titulo, t("Artículo sin precio"));
    const QList<VistaControl> pregunta = vistos.vistas[0], final = vista_panel(*listas->panel());
    ASSERT_EQ(pregunta.size(), anterior.size());
    ASSERT_EQ(final.size(), anterior.size());
    for (qsizetype i = 0; i < anterior.size(); ++i) {
        const VistaControl &a = anterior[i], &p = pregunta[i], &f = final[i];
        const std::string nombre = a.nombre.toStdString();
        if (!a.texto.isEmpty() && a.texto != f.texto) {
            EXPECT_NE(p.texto, a.texto) << nombre;
        }
        if (a.oculto != f.oculto) {
            EXPECT_NE(p.oculto, a.oculto) << nombre;
        }
        if (a.habilitado != f.habilitado) {
            EXPECT_NE(p.habilitado, a.habilitado) << nombre;
        }
    }

    buscar_de_nuevo("tubo");
    listas->limpiar_detalle_articulo();
    const QList<VistaControl> vacio = vista_panel(*listas->panel());
    buscar_de_nuevo("tubo");
    cambiar_nombre("Brisolvek_pedidos", "pedidos_aparte");
    buscar_de_nuevo("cobre");
    cambiar_nombre("pedidos_aparte", "Brisolvek_pedidos");
    ASSERT_EQ(vistos.llamadas.size(), 2);
    ASSERT_EQ(vistos.llamadas[1].titulo, t("Error al intentar cargar las Grillas."));
    ASSERT_EQ(vistos.vistas[1].size(), vacio.size());
    for (qsizetype i = 0; i < vacio.size(); ++i) EXPECT_EQ(vistos.vistas[1][i], vacio[i]);
    Dialogos::instalar(&dialogos);
}

namespace {

// How far apart, in grey, the text of a control's picture lies from the background it is
// drawn on: the commonest colour inside its frame against the pixel most unlike it.
int contraste_del_texto(QWidget& w) {
    const QImage imagen = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect dentro = imagen.rect().adjusted(4, 3, -4, -3);
    QHash<QRgb, int> cuenta;
    for (int y = dentro.top(); y <= dentro.bottom(); ++y)
        for (int x = dentro.left(); x <= dentro.right(); ++x) ++cuenta[imagen.pixel(x, y)];
    QRgb fondo = 0;
    int maximo = -1;
    for (auto it = cuenta.cbegin(); it != cuenta.cend(); ++it)
        if (it.value() > maximo) {
            maximo = it.value();
            fondo = it.key();
        }
    int contraste = 0;
    for (auto it = cuenta.cbegin(); it != cuenta.cend(); ++it) contraste = std::max(contraste, std::abs(qGray(it.key()) - qGray(fondo)));
    return contraste;
}

}  // namespace

// With "Tamaño de Letra Grande", a window narrower than the one the results were laid out in
// still shows every column: the grid fits its columns again when its width changes, so the
// price is never cut off at the right.
TEST_F(TabListasBusqueda, AlAngostarLaVentanaLaGrillaMuestraTodasSusColumnas) {
    INI_Functions::grabar_parametro_ini(t("letraGrande"), t("1"));
    en_pantalla();
    buscar(" ");
    vaciar_eventos();
    ASSERT_GT(grilla().Rows(), 0);
    // The grid narrowed as a narrower window narrows it; held by its own width, so that a
    // screen too small to narrow the window (a scale of 1,5) still narrows the grid.
    const int anchoInicial = grilla().width();
    for (const int ancho : {anchoInicial - 60, anchoInicial - 100, anchoInicial}) {
        grilla().setMaximumWidth(ancho == anchoInicial ? QWIDGETSIZE_MAX : ancho);
        vaciar_eventos();
        ASSERT_EQ(grilla().width() < anchoInicial, ancho < anchoInicial);
        double suma = 0;
        for (int c = 0; c < grilla().Cols(); ++c)
            if (grilla().ColVisible(c)) suma += grilla().ColWidth(c);
        EXPECT_LE(suma, grilla().VisibleWidth() + 15) << ancho;  // a pixel of rounding
        EXPECT_GE(suma, grilla().VisibleWidth() - 15 * grilla().Cols()) << ancho;
    }
}

// A price's colour is fixed (black, red or blue by its currency): so is its background, and
// with a desktop palette made for dark windows every price still reads.
TEST_F(TabListasBusqueda, ConUnaPaletaOscuraLosPreciosSeLeen) {
    PaletaOscura paleta;
    en_pantalla();
    int vistos = 0;
    for (const char* busqueda : {"cable", "llave repetida"}) {
        // The short view and the detailed one.
        ventana->preciodetalle()->setChecked(QString::fromLatin1(busqueda) == QLatin1String("cable"));
        buscar(busqueda);
        vaciar_eventos();
        for (const char* nombre : {"TextBox_PTotal", "TextBox_PTotal_civa", "TextBox_PLista", "TextBox_Costo", "lPrecioSolo"}) {
            QWidget* w = ventana->findChild<QWidget*>(t(nombre));
            ASSERT_NE(w, nullptr) << nombre;
            if (!w->isVisible() || w->width() < 20) continue;
            ++vistos;
            EXPECT_GT(contraste_del_texto(*w), 120) << busqueda << " " << nombre;
        }
    }
    EXPECT_GE(vistos, 3);
}
