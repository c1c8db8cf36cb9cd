// Prices tried on the article panel: the save questions and the rules they store, the unit
// list price of a typed price, the key filters and leave handlers of the price boxes, and
// the price-detail box with and without the administrator lock.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "core/db_functions.h"
#include "core/ini.h"
#include "grid/listgrid.h"
#include "listas_busqueda_prueba.h"
#include "pricelists/acciones_listas.h"
#include "pricelists/articulo_panel.h"
#include "pricelists/cargar_grilla.h"
#include "pricelists/cuadro_reglas.h"
#include "pricelists/edicion_precios.h"
#include "pricelists/tab_listas_busqueda.h"
#include "shell/frmmain.h"
#include "support/dialogos_guion.h"
#include "support/pitidos_contados.h"
#include "support/ayudas_prueba.h"

using namespace Tab_Listas;

namespace {

const QString kTitulo = QStringLiteral("Valores de Ganancia y Descuento modificados");

using R = Dialogos::Respuesta;

// The rules stored for a supplier, as "grupo|articulo|descuento|ganancia|borrable".
QStringList reglas_de(const QString& proveedor) {
    const DB_Functions::Filas f = DB_Functions::obtener_filas(
        QStringLiteral("SELECT grupo, articulo, descuento, ganancia, borrable FROM Brisolvek_descuentos WHERE proveedor=? ORDER BY articulo"),
        QStringLiteral("internal"), {proveedor});
    QStringList filas;
    for (int r = 0; f.es_tabla() && r < f.cantidad_filas(); ++r) {
        QStringList celdas;
        for (int c = 0; c < 5; ++c) celdas << DB_Functions::texto_o_vacio(f.valor(c, r));
        filas << celdas.join(QLatin1Char('|'));
    }
    return filas;
}

class EdicionPreciosDatos : public ::testing::Test {
protected:
    ListasBusquedaPrueba bases;
    DialogosGuion dialogos;
};

struct CasoGuardado {
    const char* grupo;
    const char* codigo;
    QList<R> respuestas;
    int preguntas;
    const char* guardada;  // "grupo|articulo" of the rule stored, "" for none
};

TEST_F(EdicionPreciosDatos, PreguntasYReglaGuardadaSegunGrupoCodigoYRespuestas) {
    const CasoGuardado casos[] = {
        {"", "", {}, 0, ""},
        {"Caños", "", {R::Si}, 1, "Caños|Todos los articulos del grupo"},
        {"Caños", "", {R::No}, 1, ""},
        {"", "A1", {R::Si}, 1, "|A1 - Caño de cobre"},
        {"", "A1", {R::No}, 1, ""},
        {"Caños", "A1", {R::Si, R::Si}, 2, "Caños|Todos los articulos del grupo"},
        {"Caños", "A1", {R::Si, R::No}, 2, "Caños|A1 - Caño de cobre"},
        {"Caños", "A1", {R::No}, 1, ""},
    };
    for (const CasoGuardado& caso : casos) {
        SCOPED_TRACE(std::string(caso.grupo) + "/" + caso.codigo);
        DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_descuentos"), QStringLiteral("internal"));
        dialogos.llamadas.clear();
        dialogos.respuestas = caso.respuestas;
        const EdicionArticulo e{t("Ñandú SA"), t(caso.grupo), t(caso.codigo), t("Caño de cobre"), t("25"), t("5+3")};
        const ReglaGuardada hecho = salvar_ganancia_descuento(e, {});
        ASSERT_EQ(dialogos.llamadas.size(), caso.preguntas);
        for (const auto& llamada : dialogos.llamadas) {
            EXPECT_EQ(llamada.titulo, kTitulo);
            EXPECT_EQ(llamada.botones, Dialogos::Botones::SiNo);
        }
        const QStringList reglas = reglas_de(t("Ñandú SA"));
        if (QString::fromUtf8(caso.guardada).isEmpty()) {
            EXPECT_EQ(hecho, ReglaGuardada::Ninguna);
            EXPECT_TRUE(reglas.isEmpty());
        } else {
            EXPECT_NE(hecho, ReglaGuardada::Ninguna);
            // The formulas are stored as typed; only margin and discount; deletable.
            EXPECT_EQ(reglas, QStringList{t(caso.guardada) + t("|5+3|25|true")});
        }
    }
}

// A margin or discount that prices nothing is never offered as a rule, not for the article and
// not for its whole group.
TEST_F(EdicionPreciosDatos, UnPorcentajeQueNoPoneOtroPrecioNoSeOfreceComoRegla) {
    const struct {
        const char* ganancia;
        const char* descuento;
    } casos[] = {{"25", "150"}, {"25", "-5"}, {"-5", "5"}, {"25", "123456789012345678901234567890"}, {"123456789012345678901234567890", "5"}};
    for (const auto& c : casos) {
        DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_descuentos"), QStringLiteral("internal"));
        dialogos.llamadas.clear();
        dialogos.respuestas = {R::Si, R::Si};
        const EdicionArticulo e{t("Ñandú SA"), t("Caños"), t("A1"), t("Caño de cobre"), t(c.ganancia), t(c.descuento)};
        EXPECT_EQ(salvar_ganancia_descuento(e, {}), ReglaGuardada::Ninguna) << c.ganancia << " " << c.descuento;
        EXPECT_TRUE(dialogos.llamadas.isEmpty()) << c.ganancia << " " << c.descuento;
        EXPECT_TRUE(reglas_de(t("Ñandú SA")).isEmpty()) << c.ganancia << " " << c.descuento;
    }
    // In range, the same offer stores it.
    dialogos.respuestas = {R::Si, R::Si};
    EXPECT_EQ(salvar_ganancia_descuento({t("Ñandú SA"), t("Caños"), t("A1"), t("Caño de cobre"), t("25"), t("100")}, {}), ReglaGuardada::Grupo);
}

TEST_F(EdicionPreciosDatos, NotasDeLasPreguntas) {
    dialogos.respuestas = {R::Si, R::No};
    const EdicionArticulo e{t("Ñandú SA"), t("Caños"), t("A1"), t("Caño de cobre"), t("25"), t("0")};
    salvar_ganancia_descuento(e, {});
    ASSERT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_EQ(dialogos.llamadas[0].texto,
              t("Usted modificó el valor de la ganancia (25) configurada para el artículo 'A1 - Caño de cobre'.\r\n Desea guardar estos "
                "datos en la configuración del artículo?\r\n"));
    EXPECT_EQ(dialogos.llamadas[1].texto,
              t("Desea que esta configuración se convierta en \"general\" para todo el grupo 'Caños'?\r\n\r\n2 articulos forman parte del "
                "grupo 'Caños'. Todos ellos se verán afectados por este cambio (excepto aquellos que tuvieran una configuración partiuclar)."));

    // Against the rule in force: the discount only, both, or nothing changed.
    const QList<FilaRegla> reglas = {FilaRegla::desde_celdas({t("Ñandú SA"), t("Caños"), kTodosLosArticulos, t("5"), t("25")})};
    EXPECT_EQ(nota_cambio({t("Ñandú SA"), t("Caños"), t("A1"), t("Caño"), t("25"), t("7")}, t("25"), t("5")),
              t("Usted modificó el valor de descuento (7) configurado para el artículo 'A1 - Caño'.\r\n"));
    EXPECT_EQ(nota_cambio({t("Ñandú SA"), t("Caños"), t("A1"), t("Caño"), t("30"), t("7")}, t("25"), t("5")),
              t("Usted modificó el valor de descuento (7) y ganancia (30) configurada para el artículo 'A1 - Caño'.\r\n"));
    EXPECT_EQ(nota_grupo(t("1"), t("Caños")), t("1 articulo forma parte del grupo 'Caños'."));
}

// The offer asks only about formulas that differ from the rules in force: the rules' own
// formulas (the group's here, or none: "0") ask nothing and store nothing, whatever the answer
// would have been; one that differs is asked about, naming only what differs.
TEST_F(EdicionPreciosDatos, SoloSeOfreceLoQueDifiereDeLaRegla) {
    const QList<FilaRegla> reglas = {FilaRegla::desde_celdas({t("Ñandú SA"), t("Caños"), kTodosLosArticulos, t("5"), t("25")})};
    const struct {
        const char* grupo;
        const char* ganancia;
        const char* descuento;
        const char* nota;  // the first question's start, "" for none
    } casos[] = {
        {"Caños", "25", "5", ""},
        {"Otros", "0", "0", ""},
        {"Caños", "25", "7", "Usted modificó el valor de descuento (7) configurado"},
        {"Caños", "30", "5", "Usted modificó el valor de la ganancia (30) configurada"},
        {"Otros", "25", "5", "Usted modificó el valor de descuento (5) y ganancia (25)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.grupo) + " " + c.ganancia + " " + c.descuento);
        DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_descuentos"), QStringLiteral("internal"));
        dialogos.llamadas.clear();
        dialogos.respuestas = {R::Si, R::No};
        const ReglaGuardada hecho = salvar_ganancia_descuento({t("Ñandú SA"), t(c.grupo), t("A1"), t("Caño"), t(c.ganancia), t(c.descuento)}, reglas);
        if (QString::fromUtf8(c.nota).isEmpty()) {
            EXPECT_TRUE(dialogos.llamadas.isEmpty());
            EXPECT_EQ(hecho, ReglaGuardada::Ninguna);
            EXPECT_TRUE(reglas_de(t("Ñandú SA")).isEmpty());
        } else {
            ASSERT_EQ(dialogos.llamadas.size(), 2);
            EXPECT_TRUE(dialogos.llamadas[0].texto.startsWith(t(c.nota))) << dialogos.llamadas[0].texto.toStdString();
            EXPECT_EQ(hecho, ReglaGuardada::Articulo);
        }
    }
}

TEST_F(EdicionPreciosDatos, GuardarDosVecesActualizaLaMismaFilaAunConApostrofes) {
    const EdicionArticulo primera{t("D'Angelo"), t("Llaves 'T'"), t("X'1"), t("Llave 'francesa'"), t("10"), t("2")};
    EdicionArticulo segunda = primera;
    segunda.ganancia = t("40");
    dialogos.respuestas = {R::Si, R::No, R::Si, R::No};
    EXPECT_EQ(salvar_ganancia_descuento(primera, {}), ReglaGuardada::Articulo);
    EXPECT_EQ(salvar_ganancia_descuento(segunda, {}), ReglaGuardada::Articulo);
    EXPECT_EQ(reglas_de(t("D'Angelo")), QStringList{t("Llaves 'T'|X'1 - Llave 'francesa'|2|40|true")});
    const QString log = QString::fromUtf8(bases.leer(t("Brisolvek.log")));
    EXPECT_TRUE(log.contains(t("Se inserto un nuevo porcentaje de ganancia/descuento del grupo'Llaves 'T'' y Artículo 'X'1'")));
    EXPECT_TRUE(log.contains(t("Se modifico el porcentaje de ganancia/descuento de del grupo 'Llaves 'T'' y Artículo 'X'1'")));
}

TEST_F(EdicionPreciosDatos, PrecioDeUnaUnidad) {
    DB_Functions::ejecutar_sql(QStringLiteral("INSERT INTO Brisolvek_unidades_articulo (Proveedor, Codigo, Unidades) VALUES ('Luz', 'C4', 0)"),
                               QStringLiteral("internal"));
    EXPECT_EQ(precio_lista_unidad(t("120"), t("Luz"), t("C5")), t("10"));     // 12 units per price
    EXPECT_EQ(precio_lista_unidad(t("100"), t("Luz"), t("C5")), t("8,33333333333333"));
    EXPECT_EQ(precio_lista_unidad(t("120"), t("Luz"), t("C4")), t("120"));    // 0 units
    EXPECT_EQ(precio_lista_unidad(t("120"), t("Luz"), t("C3")), t("120"));    // none stored
    EXPECT_EQ(precio_lista_unidad(t("12a"), t("Luz"), t("C5")), t("12a"));    // not a number
}

// The panel of the main window.
class EdicionPreciosPanel : public ::testing::Test {
protected:
    EdicionPreciosPanel() {
        frmMain::enganches() = {};
        for (const auto& [clave, valor] : {std::pair{"iva", "21"}, {"decimales", "2"}, {"redondeo", "1"}, {"redondeo_tipo", "Sin redondeo"},
                                           {"recargo_tarjeta", "0"}})
            INI_Functions::grabar_parametro_ini(t(clave), t(valor));
        {
            // The rules grid shows the rules of the suppliers the lists name.
            DB_Functions::PermisoEscrituraListas permiso;
            DB_Functions::ejecutar_sql(QStringLiteral("INSERT INTO xls_Proveedores (Proveedor, codigo_interno) VALUES ('Luz', 'LZ')"),
                                       DB_Functions::kSelectorListas);
        }
        ventana = std::make_unique<frmMain>();
        Inicializar_grilla_reglas(*ventana->DataGridViewProveedores());
        cargar_grilla(*ventana, QString(), kGrillaProveedores);
        ListasBusqueda::Inicializar_ListGrid_listas(*ventana);
        listas = ListasBusqueda::de(*ventana);
        acciones = AccionesListas::de(*listas);
        panel = listas->panel();
    }
    ~EdicionPreciosPanel() override {
        ventana.reset();
        frmMain::enganches() = {};
    }
    void buscar(const char* texto) {
        ventana->TextBox_Buscar()->setText(t(texto));
        int tecla = 13;
        listas->TextBox_Buscar_KeyPress(tecla);
    }
    // The window on screen and active, the "Listas" tab in front, as the clerk works in it.
    bool mostrar_en_listas() {
        ventana->SSTab1()->setCurrentIndex(frmMain::kListas);
        ventana->show();
        ventana->activateWindow();
        return QTest::qWaitForWindowActive(ventana.get());
    }
    bool regla_en_grilla(const QString& articulo, const QString& ganancia) const {
        const ListGrid& g = *ventana->DataGridViewProveedores();
        for (int r = 0; r < g.Rows(); ++r)
            if (g.CellText(r, 2) == articulo && g.CellText(r, 4) == ganancia) return true;
        return false;
    }

    ListasBusquedaPrueba bases;
    DialogosGuion dialogos;
    std::unique_ptr<frmMain> ventana;
    ListasBusqueda* listas = nullptr;
    AccionesListas* acciones = nullptr;
    PanelArticulo* panel = nullptr;
};

TEST_F(EdicionPreciosPanel, MargenEditadoSeOfreceAlCambiarDeArticuloYQuedaComoRegla) {
    buscar("led");
    ListGrid& g = *listas->DataGridViewListas();
    ASSERT_GE(g.Rows(), 2);
    ASSERT_EQ(panel->TextBox_ID->text(), t("8"));  // the favourite first
    const QString antes = panel->TextBox_PTotal->text();
    panel->TextBox_Ganancia->setText(t("50"));
    acciones->TextBox_formula_LostFocus();
    EXPECT_TRUE(ventana->cambio_descuento);
    EXPECT_NE(panel->TextBox_PTotal->text(), antes);  // recomputed on leaving

    dialogos.respuestas = {R::Si, R::No};  // the article's own rule
    g.RowColSet(1, 1);
    EXPECT_FALSE(ventana->cambio_descuento);
    ASSERT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_TRUE(dialogos.llamadas[0].texto.startsWith(t("Usted modificó el valor de la ganancia (50) configurada para el artículo 'C3 - Tubo LED 50%'.")));
    EXPECT_EQ(panel->TextBox_ID->text(), g.CellText(1, 0));  // then the new article
    EXPECT_TRUE(regla_en_grilla(t("C3 - Tubo LED 50%"), t("50")));
    const QStringList guardadas = reglas_de(t("Luz"));
    g.RowColSet(0, 1);
    EXPECT_EQ(panel->TextBox_Ganancia->text(), t("50"));
    EXPECT_EQ(dialogos.llamadas.size(), 2);  // nothing edited since

    // Leaving a box without typing leaves the rule's own formulas: nothing to offer.
    acciones->TextBox_formula_LostFocus();
    dialogos.respuestas = {R::Si, R::Si};
    g.RowColSet(1, 1);
    EXPECT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_FALSE(ventana->cambio_descuento);
    EXPECT_EQ(reglas_de(t("Luz")), guardadas);
}

// A margin the clerk typed stays through a change of the rules, his own supplier's or
// another's, and prices the article; a box he did not type in follows the new rule. The offer
// at the next article then asks about what he typed, against the rules now in force.
TEST_F(EdicionPreciosPanel, MargenTecleadoSigueTrasUnCambioDeReglas) {
    buscar("led");
    ListGrid& g = *listas->DataGridViewListas();
    ASSERT_GE(g.Rows(), 2);
    ASSERT_EQ(panel->TextBox_ID->text(), t("8"));
    ASSERT_EQ(panel->TextBox_Ganancia->text(), t("0"));
    panel->TextBox_Ganancia->setText(t("50"));
    acciones->TextBox_formula_LostFocus();
    ASSERT_TRUE(ventana->cambio_descuento);
    const QString conCincuenta = panel->TextBox_PTotal->text();

    // A rule stored and the grid reloaded, then the panel told, as the rules box does.
    const auto cambiar_reglas = [this](const char* proveedor, const char* descuento, const char* ganancia) {
        ASSERT_TRUE(DB_Functions::ejecutar_sql(
            t("INSERT INTO Brisolvek_descuentos (Proveedor, Grupo, Articulo, Descuento, Ganancia, borrable) VALUES (?, ?, ?, ?, ?, 'true')"),
            t("internal"), {t(proveedor), kGrupoGeneral, kTodosLosArticulos, t(descuento), t(ganancia)}));
        cargar_grilla(*ventana, QString(), kGrillaProveedores);
        listas->aplicar_reglas_articulo(filas_reglas(*ventana->DataGridViewProveedores()));
    };
    cambiar_reglas("Ferro", "30", "80");
    EXPECT_EQ(panel->TextBox_Ganancia->text(), t("50"));
    EXPECT_EQ(panel->TextBox_Descuento->text(), t("0"));
    EXPECT_EQ(panel->TextBox_PTotal->text(), conCincuenta);
    EXPECT_TRUE(ventana->cambio_descuento);

    cambiar_reglas("Luz", "10", "20");
    EXPECT_EQ(panel->TextBox_Ganancia->text(), t("50"));
    EXPECT_EQ(panel->TextBox_Descuento->text(), t("10"));
    EXPECT_EQ(panel->precio().ganancia, t("50"));
    EXPECT_EQ(panel->precio().descuento, t("10"));
    EXPECT_NE(panel->TextBox_PTotal->text(), conCincuenta);

    dialogos.respuestas = {R::No};
    g.RowColSet(1, 1);
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_TRUE(dialogos.llamadas[0].texto.startsWith(t("Usted modificó el valor de la ganancia (50) configurada para el artículo 'C3 - Tubo LED 50%'.")))
        << dialogos.llamadas[0].texto.toStdString();
    // The next article takes the rules as they are.
    EXPECT_EQ(panel->TextBox_Ganancia->text(), t("20"));
    EXPECT_EQ(panel->TextBox_Descuento->text(), t("10"));
}

// A margin typed for the article shown, then the clerk goes to the search box and searches
// again: the offer is about the article he edited, and its rule is stored as his.
TEST_F(EdicionPreciosPanel, MargenEditadoSeOfreceAlBuscarOtraVez) {
    buscar("tubo");
    ASSERT_EQ(panel->TextBox_ID->text(), t("8"));
    ASSERT_TRUE(mostrar_en_listas());
    QLineEdit* ganancia = panel->TextBox_Ganancia;
    ganancia->setFocus();
    ganancia->selectAll();
    QTest::keyClicks(ganancia, QStringLiteral("50"));
    QLineEdit* caja = ventana->TextBox_Buscar();
    QTest::mouseClick(caja, Qt::LeftButton);
    ASSERT_TRUE(caja->hasFocus());
    ASSERT_TRUE(ventana->cambio_descuento);

    dialogos.respuestas = {R::Si, R::No};  // the article's own rule
    caja->selectAll();
    QTest::keyClicks(caja, QStringLiteral("cobre"));
    QTest::keyClick(caja, Qt::Key_Return);
    ASSERT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_EQ(dialogos.llamadas[0].titulo, kTitulo);
    EXPECT_TRUE(dialogos.llamadas[0].texto.startsWith(t("Usted modificó el valor de la ganancia (50) configurada para el artículo 'C3 - Tubo LED 50%'.")))
        << dialogos.llamadas[0].texto.toStdString();
    EXPECT_TRUE(dialogos.llamadas[1].texto.contains(t("todo el grupo 'Iluminación'"))) << dialogos.llamadas[1].texto.toStdString();
    const QStringList reglas = reglas_de(t("Luz"));
    EXPECT_TRUE(reglas.contains(t("Iluminación|C3 - Tubo LED 50%|0|50|true"))) << reglas.join(t("; ")).toStdString();
    EXPECT_FALSE(ventana->cambio_descuento);
    // Then the search's first article.
    EXPECT_EQ(panel->TextBox_ID->text(), t("1"));
    EXPECT_EQ(panel->TextBox_Ganancia->text(), t("0"));
    ventana->hide();
}

// A dismissed save question leaves the grid with the focus the row click gave it: digits the
// clerk types then run the grid's type-ahead search over the ID column, which moves the row
// and so the article the panel shows. The highlight moves with it: grid and panel show one
// article.
TEST_F(EdicionPreciosPanel, TrasUnaPreguntaDescartadaLaGrillaResaltaElArticuloDelPanel) {
    buscar("led");
    ASSERT_TRUE(mostrar_en_listas());
    ListGrid& g = *listas->DataGridViewListas();
    ASSERT_GE(g.Rows(), 3);
    panel->TextBox_Ganancia->setText(t("50"));
    acciones->TextBox_formula_LostFocus();
    dialogos.respuestas = {R::No};
    g.RowColSet(1, 1);
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    ASSERT_EQ(panel->TextBox_ID->text(), g.CellText(1, 0));
    g.setFocus();
    const QString id = g.CellText(2, 0);
    QTest::keyClicks(&g, id);
    ASSERT_EQ(g.row(), 2);
    EXPECT_EQ(panel->TextBox_ID->text(), id);
    EXPECT_TRUE(g.RowSelected(2));
    EXPECT_EQ(g.SelectedCount(), 1);
    ventana->hide();
}

TEST_F(EdicionPreciosPanel, TeclasDeLasCajasDePrecio) {
    PitidosContados pitidos;
    buscar("tubo");
    QLineEdit* ganancia = panel->TextBox_Ganancia;
    ganancia->setFocus();
    ganancia->setText(t("10"));
    const QString antes = panel->TextBox_PTotal->text();
    QTest::keyClick(ganancia, Qt::Key_A);  // refused, and the prices follow the box
    EXPECT_EQ(ganancia->text(), t("10"));
    EXPECT_EQ(pitidos.cantidad, 1);
    EXPECT_NE(panel->TextBox_PTotal->text(), antes);
    ganancia->setText(t("20"));
    const QString con10 = panel->TextBox_PTotal->text();
    QTest::keyClick(ganancia, Qt::Key_Return);
    EXPECT_EQ(pitidos.cantidad, 2);
    EXPECT_NE(panel->TextBox_PTotal->text(), con10);
    QTest::keyClick(ganancia, Qt::Key_5);
    EXPECT_EQ(ganancia->text(), t("205"));

    // The list price box: Enter acts as in any box (no beep) and prices nothing; leaving it
    // prices the typed list price.
    QLineEdit* lista = panel->TextBox_PLista;
    lista->setReadOnly(false);
    lista->setText(t("100"));
    const QString sinSalir = panel->TextBox_PTotal->text();
    QTest::keyClick(lista, Qt::Key_Return);
    EXPECT_EQ(pitidos.cantidad, 2);
    QTest::keyClick(lista, Qt::Key_X);
    EXPECT_EQ(pitidos.cantidad, 3);
    EXPECT_EQ(panel->TextBox_PTotal->text(), sinSalir);
    EXPECT_EQ(lista->text(), t("100"));
}

// A margin or a list price whose price no price can carry is refused where it was typed, on
// leaving its box or with Enter, saying why: the box and every price go back to what they were.
TEST_F(EdicionPreciosPanel, UnNumeroCuyoPrecioNoCabeSeRechazaDondeSeEscribe) {
    buscar("tubo");
    ASSERT_TRUE(mostrar_en_listas());
    panel->TextBox_PLista->setReadOnly(false);
    const struct {
        QLineEdit* caja;
        const char* teclas;
        Qt::Key fin;
    } casos[] = {
        {panel->TextBox_Ganancia, "999999999999+200", Qt::Key_Tab},
        {panel->TextBox_Ganancia, "99999999999+999999", Qt::Key_Return},
        {panel->TextBox_PLista, "999999999999", Qt::Key_Tab},
    };
    const auto precios = [this] {
        return QStringList{panel->TextBox_PTotal_civa->text(), panel->TextBox_PTotal->text(), panel->lPrecioSolo->text(),
                           panel->lPrecioSolotarjeta->text(), panel->TextBox_Costo->text()};
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caja->objectName().toStdString() + " " + c.teclas);
        dialogos.llamadas.clear();
        c.caja->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(c.caja->hasFocus());
        const QString antes = c.caja->text();
        const QStringList antesPrecios = precios();
        ASSERT_TRUE(panel->precio().valido);
        QTest::keyClick(c.caja, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(c.caja, t(c.teclas));
        QTest::keyClick(c.caja, c.fin);
        EXPECT_EQ(c.caja->text(), antes);
        EXPECT_EQ(precios(), antesPrecios);
        EXPECT_TRUE(panel->precio().valido);
        ASSERT_EQ(dialogos.llamadas.size(), 1);
        EXPECT_TRUE(dialogos.llamadas[0].texto.startsWith(t("No se tomó \"")));
        EXPECT_TRUE(dialogos.llamadas[0].texto.contains(t("ningún precio lleva un número tan grande"))) << dialogos.llamadas[0].texto.toStdString();
    }
    // A figure that fits is taken.
    QLineEdit* ganancia = panel->TextBox_Ganancia;
    ganancia->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ganancia, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(ganancia, t("35"));
    dialogos.llamadas.clear();
    QTest::keyClick(ganancia, Qt::Key_Tab);
    EXPECT_EQ(ganancia->text(), t("35"));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
    ventana->hide();
}

TEST_F(EdicionPreciosPanel, EnterEnUnaCajaConFocoDejaLaVentanaHabilitada) {
    buscar("tubo");
    panel->preciodetalle->setChecked(true);
    ASSERT_TRUE(mostrar_en_listas());
    QLineEdit* ganancia = panel->TextBox_Ganancia;
    ganancia->setFocus();
    ASSERT_TRUE(ganancia->hasFocus());
    ganancia->setText(t("30"));
    // The busy state of the calculation takes the focus from the box; that is not leaving it.
    QTest::keyClick(ganancia, Qt::Key_Return);
    EXPECT_FALSE(ventana->cambio_descuento);
    EXPECT_TRUE(ganancia->hasFocus());
    for (QWidget* w : std::initializer_list<QWidget*>{ventana.get(), ganancia, panel->Textbox_desusr, panel->TextBox_Descuento,
                                                      listas->Btn_BuscarListas(), ventana->TextBox_Buscar()})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // Leaving it for another box is.
    panel->Textbox_desusr->setFocus();
    EXPECT_TRUE(ventana->cambio_descuento);
    EXPECT_TRUE(panel->Textbox_desusr->isEnabled());
}

TEST_F(EdicionPreciosPanel, PrecioDeListaTecleadoSeDividePorLasUnidades) {
    buscar("C5");  // 12 units per price
    panel->TextBox_PLista->setText(t("120"));
    acciones->TextBox_PLista_LostFocus();
    EXPECT_EQ(panel->TextBox_PLista_grilla->text(), t("120"));
    EXPECT_EQ(panel->TextBox_PLista_grilla_unidad->text(), t("10"));
    EXPECT_EQ(panel->TextBox_Costo->text(), t("10,00"));
}

// On a screen smaller than the window's design (the test platform's), a search with the
// price detail shown keeps the window inside the free area, every tab of the main strip
// in view, and the detail boxes wide enough for a whole amount.
TEST_F(EdicionPreciosPanel, ConElDetalleYUnaBusquedaLaVentanaCabeEnLaPantalla) {
    ventana->show();
    ventana->SSTab1()->setCurrentIndex(frmMain::kListas);
    panel->preciodetalle->setChecked(true);
    buscar("C5");
    QApplication::processEvents();
    const QRect libre = ventana->screen()->availableGeometry();
    EXPECT_LE(ventana->width(), libre.width());
    EXPECT_LE(ventana->height(), libre.height());
    const QTabBar* solapas = ventana->SSTab1()->tabBar();
    EXPECT_LE(solapas->tabRect(solapas->count() - 1).right(), solapas->width());
    const int importe = panel->TextBox_PLista->fontMetrics().horizontalAdvance(t("000000000,00"));
    for (QLineEdit* caja : {panel->TextBox_PLista, panel->TextBox_Costo, panel->TextBox_PTotal, panel->TextBox_PTotal_civa})
        EXPECT_GE(caja->width(), importe) << caja->objectName().toStdString();
}

TEST_F(EdicionPreciosPanel, CasillaDeDetalleConYSinBloqueo) {
    QCheckBox* detalle = panel->preciodetalle;
    EXPECT_TRUE(panel->framepreciodetalle->isHidden());
    detalle->setChecked(true);  // no lock: the detail at once
    EXPECT_FALSE(panel->framepreciodetalle->isHidden());
    EXPECT_TRUE(panel->framepreciosolo->isHidden());
    detalle->setChecked(false);
    EXPECT_TRUE(panel->framepreciodetalle->isHidden());

    INI_Functions::grabar_parametro_ini(t("admin_block"), t("x"));
    // While the window loads, ticking raises no question.
    detalle->setChecked(true);
    EXPECT_FALSE(panel->framepreciodetalle->isHidden());
    detalle->setChecked(false);

    // Loaded, with nothing to ask for the password: the box goes back, the simple pane stays.
    ventana->load_completed = true;
    detalle->setChecked(true);
    EXPECT_FALSE(detalle->isChecked());
    EXPECT_TRUE(panel->framepreciodetalle->isHidden());
    EXPECT_FALSE(panel->framepreciosolo->isHidden());

    // With the password dialog: it is shown in the price mode; a wrong password unticks.
    QStringList modos;
    frmMain::enganches().mostrar_frmPassword = [&](frmMain& v) {
        modos << v.set_pass;
        v.preciodetalle()->setChecked(false);
    };
    ventana->Form_KeyDown(Qt::Key_F12);
    EXPECT_EQ(modos, QStringList{t("desbloquo_temporal_para_precio")});
    EXPECT_FALSE(detalle->isChecked());
    EXPECT_TRUE(panel->framepreciodetalle->isHidden());
}

}  // namespace
