// The "Control Precios" tab offscreen on the demo databases with a few articles of two
// small suppliers added: the sentinel search (costs, legend, repeated codes, literal
// words, a failing query), the witness list, the cheapest mark, the tab's actions and
// the add-witness dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/db_functions.h"
#include "core/ini.h"
#include "grid/listgrid.h"
#include "pricelists/indice_busqueda.h"
#include "pricelists/marcas_articulo.h"
#include "reports/frmcontrolpreciosaa.h"
#include "reports/tab_control_precios.h"
#include "shell/frmmain.h"
#include "support/base_listas_prueba.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/ayudas_prueba.h"

namespace {

using namespace Control_Precios;
using Respuesta = Dialogos::Respuesta;

// Suppliers whose names sort after every demo supplier, so the lists' index keeps its order.
const QStringList kArticulos = {
    t("INSERT INTO xls_listas (Proveedor, Grupo, Codigo, Descripcion, Marca, Observaciones, Precio, Moneda, FechaLista) VALUES "
      "('Zeta', 'Llaves', 'Z-1', 'Llave [10%] ''pico'' ancho_fijo', 'ZM', '', 100, '1', '2024-03-15'),"
      "('Zorro', 'Llaves', 'ZR-1', 'Llave zorro chica', 'ZM', '', 90, '1', '10/03/2025'),"
      "('Zorro', 'Llaves', 'ZR-2', 'Llave zorro grande', 'ZM', '', 110, '1', '10/03/2025'),"
      "('Zorro', 'Llaves', 'ZR-3', 'Llave zorro sin precio', 'ZM', '', 0, '1', '10/03/2025'),"
      "('Zorro', 'Llaves', 'ZR-4', 'Llave zorro nueva', 'ZM', '', 95, '1', '10/03/2025'),"
      "('Zorro', 'Llaves', 'ZR-5', 'Llave zorro favorita', 'ZM', '', 99, '1', '10/03/2025'),"
      "('Zeta', 'Cajas', 'Z-2', 'Caja por doce', 'ZM', '', 120, '1', '10/03/2025'),"
      "('Zeta', 'Importados', 'Z-3', 'Taladro importado', 'ZM', '', 10, '2', '10/03/2025'),"
      "('Zeta', 'Repetidos', 'Z-9', 'Codigo repetido', 'ZM', '', 5, '1', '10/03/2025'),"
      "('Zeta', 'Repetidos', 'Z-9', 'Codigo repetido bis', 'ZM', '', 6, '1', '10/03/2025')"),
};

// Fixture for the price-control tab. SetUp writes settings, articles and marks and opens a main
// window over them; the helpers work the page's own widgets and read its grids back as strings. A
// test that changes data behind the page has to search again before it looks at the sentinel grid.
class TabControlPreciosPrueba : public ::testing::Test {
protected:
    // The order matters: settings and data have to be there before the window loads, and the tab's
    // hooks before the window is built. An ASSERT that fails here keeps gtest from running the
    // test body, so the tests use p without checking it.
    void SetUp() override {
        // Decimals and rounding are fixed because the expected strings depend on them, such as
        // "90,00" and "-10,00 %" in the witness list.
        for (const auto& [clave, valor] : {std::pair{"decimales", "2"}, {"redondeo", "1"}, {"redondeo_tipo", "Sin redondeo"}, {"Valor_Dolar", ""}})
            INI_Functions::grabar_parametro_ini(t(clave), t(valor));
        crear_base_listas(kArticulos);
        using Tab_Listas::agregar_marca_articulo;
        // Type C marks a sentinel and stores its description, T marks a witness and takes the
        // sentinel's ID as fourth argument, and some tests add F for a favourite. The description
        // given here equals the list's text: the doubled quotes in the SQL literal are single ones
        // in the data.
        ASSERT_TRUE(agregar_marca_articulo(t("Zeta"), t("Z-1"), t("C"), 0, t("Llave [10%] 'pico' ancho_fijo")));
        // Read back at once because the three witness marks below are tied to the sentinel by this
        // number.
        id_llave = id_de(t("Zeta"), t("Z-1"), t("C"));
        ASSERT_TRUE(agregar_marca_articulo(t("Zorro"), t("ZR-1"), t("T"), id_llave, QString()));
        ASSERT_TRUE(agregar_marca_articulo(t("Zorro"), t("ZR-2"), t("T"), id_llave, QString()));
        // ZR-3 has price 0 in the list, which gives the witness list its "Sin Precio" row and must
        // not count as the cheapest offer.
        ASSERT_TRUE(agregar_marca_articulo(t("Zorro"), t("ZR-3"), t("T"), id_llave, QString()));
        ASSERT_TRUE(agregar_marca_articulo(t("Zeta"), t("Z-2"), t("C"), 0, t("Caja por doce")));
        ASSERT_TRUE(agregar_marca_articulo(t("Zeta"), t("Z-3"), t("C"), 0, t("Taladro importado")));
        // One mark, but two list rows with this supplier and code: this is the repeated code of
        // the first test.
        ASSERT_TRUE(agregar_marca_articulo(t("Zeta"), t("Z-9"), t("C"), 0, t("Codigo repetido")));
        // kArticulos has no row with this code, so the mark stands for an article that has left
        // the list.
        ASSERT_TRUE(agregar_marca_articulo(t("Zeta"), t("Z-404"), t("C"), 0, t("Perdido")));
        // Twelve units turn the list price of Z-2 into a unit cost: 120 / 12 = 10, the figure the
        // sentinel grid is expected to show.
        ASSERT_TRUE(DB_Functions::ejecutar_sql(t("INSERT INTO Brisolvek_unidades_articulo (Proveedor, Codigo, Unidades) VALUES ('Zeta', 'Z-2', 12)"),
                                               t("internal")));
        // The hooks are shared by the whole process, so they are emptied before the tab registers
        // its own; a window built earlier would not find them while loading.
        frmMain::enganches() = {};
        enganchar(frmMain::enganches());
        ventana = std::make_unique<frmMain>();
        ventana->cargar();
        // The page belongs to the window: p is good only until TearDown resets ventana.
        p = pagina(*ventana);
        ASSERT_NE(p, nullptr);
    }
    void TearDown() override {
        // A search may have started building the lists' search index in the background.
        Tab_Listas::Indice_Busqueda::esperar();
        // The dialog is a child of the window, which would delete it too. Deleting it first takes
        // it off the window's children, so it is destroyed once and while the window still exists.
        if (FrmControlPreciosAA* d = FrmControlPreciosAA::cargado()) delete d;
        ventana.reset();
        // Left filled, the hooks would reach the next test in the same process.
        frmMain::enganches() = {};
    }

    // Returns the mark's ID as a double, the form in which the dialog's ID and ID_Testigo are
    // compared. The three values are bound in the order of the question marks; a result that is no
    // number reads as 0.
    static double id_de(const QString& proveedor, const QString& codigo, const QString& tipo) {
        return DB_Functions::obtener_valor(t("SELECT ID FROM Brisolvek_articulos_testigo WHERE Proveedor = ? AND Codigo = ? AND Tipo = ?"),
                                           t("internal"), {proveedor, codigo, tipo})
            .toDouble();
    }
    // Counts the marks of one type over all suppliers and sentinels. SetUp leaves three of type T,
    // the figure the removal test starts from.
    static int marcas(const char* tipo) {
        return DB_Functions::obtener_valor(t("SELECT count(*) FROM Brisolvek_articulos_testigo WHERE Tipo = ?"), t("internal"), {t(tipo)}).toInt();
    }

    // Goes through the button as a user would. Qt's click() does nothing on a disabled button, so
    // a search that left it disabled would make the next call silently show the old rows.
    void buscar(const QString& texto) {
        p->Text_buscarCentinela->setText(texto);
        p->Command_buscar_centinela->click();
    }
    // "code cost color picture" of each sentinel row.
    QStringList centinelas() const {
        QStringList filas;
        // The colour is read from the supplier cell and the picture from the mark cell. Z-2
        // without witnesses reads "Z-2 10 ", then the number of the grey, then " 6".
        const ListGrid& g = *p->DataGridViewControl;
        for (int r = 0; r < g.Rows(); ++r)
            filas << g.CellText(r, kColCodigo) + QLatin1Char(' ') + g.CellText(r, kColCosto) + QLatin1Char(' ') +
                         QString::number(g.CellForeColor(r, kColProveedor)) + QLatin1Char(' ') + g.CellImage(r, kColMarca).toString();
        return filas;
    }
    // Gives the first row with that code, or -1 when it is not shown. With a repeated code the
    // second row is never reached.
    int fila_de(const QString& codigo) const {
        const ListGrid& g = *p->DataGridViewControl;
        for (int r = 0; r < g.Rows(); ++r)
            if (g.CellText(r, kColCodigo) == codigo) return r;
        return -1;
    }
    // Makes the sentinel's row current, upon which the page fills the witness list and sets its
    // two buttons. The ASSERT leaves just this helper: the calling test goes on with whatever row
    // was current before.
    void elegir(const QString& codigo) {
        const int r = fila_de(codigo);
        ASSERT_GE(r, 0) << codigo.toStdString();
        p->DataGridViewControl->RowColSet(r, -1);
    }
    // Code, cost and variation of the witness grid from top to bottom, so a comparison also checks
    // the sort order.
    QStringList testigos() const {
        QStringList filas;
        const ListGrid& g = *p->DataGridViewControl_testigo;
        for (int r = 0; r < g.Rows(); ++r) filas << g.CellText(r, kTesCodigo) + QLatin1Char(' ') + g.CellText(r, kTesCosto) + QLatin1Char(' ') + g.CellText(r, kTesVariacion);
        return filas;
    }

    BasesDemo bases;
    // Stands in for the message boxes: llamadas records what was shown, and respuestas holds the
    // answers to give to questions.
    DialogosGuion dialogos;
    // Declared after bases and dialogos and therefore destroyed before them, should TearDown not
    // have reset it already.
    std::unique_ptr<frmMain> ventana;
    PaginaControlPrecios* p = nullptr;
    double id_llave = 0;
};

// These strings hide the numeric constants of the same namespace brought in by the using
// directive. Inside this file plain kGris is the text; the number needs the Control_Precios::
// prefix.
const QString kGris = QString::number(Control_Precios::kGris);
const QString kRojoTexto = QString::number(Control_Precios::kRojo);

TEST_F(TabControlPreciosPrueba, BusquedaMuestraCostosLeyendaYRepetidos) {
    // The box is read when searching, so it has to be ticked before the search.
    ventana->Check_controlar_repetidos()->setChecked(true);
    buscar(QString());
    // The sentinel without its list row still shows; the repeated code is left out and named.
    EXPECT_EQ(centinelas(), QStringList({"Z-1 100 " + kRojoTexto + " 5", "Z-2 10 " + kGris + " 6", "Z-3 0 " + kGris + " 6", "Z-404 0 " + kGris + " 6"}));
    // Z-404 has a stored description but no list row to compare it with, and it gets the
    // "description changed" picture. Z-1, whose stored text equals the list's, must not.
    EXPECT_EQ(p->DataGridViewControl->CellImage(fila_de(t("Z-404")), kColArticulo).toInt(), kImagenDescripcionCambiada);
    EXPECT_FALSE(p->DataGridViewControl->CellImage(fila_de(t("Z-1")), kColArticulo).toInt() == kImagenDescripcionCambiada);
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Se Detectaron códigos duplicados"));
    // One line per list row, but with the description stored in the mark. That is why the second
    // line does not say "Codigo repetido bis", the text of the second row.
    EXPECT_TRUE(dialogos.llamadas[0].texto.contains(t("\r\n\r\n  Zeta - Z-9 - Codigo repetido\r\n  Zeta - Z-9 - Codigo repetido\r\n\r\nComuníquese")));
    EXPECT_EQ(p->DataGridViewControl->toolTip(),
              t("Negro = control de precio OK || Rojo = su artículo no es el más barato || Gris = faltan definir artículos para comparar."));

    // Unticked, nothing is left out; a dollar list takes the rate of the configuration tab.
    ventana->Check_controlar_repetidos()->setChecked(false);
    // The list price of Z-3 is 10 dollars. With the rate "15,5", read with a decimal comma, the
    // cost is 10 * 15.5 = 155; a text that is no number gives cost 0, not an error.
    for (const auto& [tasa, costo] : {std::pair{"15,5", "155"}, {"", "0"}, {"abc", "0"}}) {
        ventana->Text_dolar()->setText(t(tasa));
        buscar(t("Taladro"));
        EXPECT_EQ(centinelas(), QStringList({t("Z-3 ") + t(costo) + QLatin1Char(' ') + kGris + t(" 6")})) << tasa;
    }
    // Both list rows of the repeated code join the sentinel's mark.
    buscar(t("repetido"));
    EXPECT_EQ(centinelas().size(), 2);
    // Still the one warning from the first search: with the box unticked, repeated codes are shown
    // and not announced.
    EXPECT_EQ(dialogos.llamadas.size(), 1);
}

TEST_F(TabControlPreciosPrueba, PalabrasBuscadasLiteralmente) {
    // Each case pairs a typed text with the codes expected in grid order; an empty list means that
    // no sentinel may appear.
    const struct {
        const char* texto;
        QStringList codigos;
    } casos[] = {
        {"[10%]", {"Z-1"}}, {"'pico'", {"Z-1"}}, {"ancho_fijo", {"Z-1"}}, {"ancho%fijo", {}}, {"10%]", {"Z-1"}},
        {"ancho_", {"Z-1"}}, {"a_c", {}},  // "_" is no wildcard
        // A witness's supplier finds the witness rows only: they change no sentinel not shown.
        {"zeta caja", {"Z-2"}}, {"zorro", {}},
    };
    // The characters %, _ and [ ] mean something in LIKE patterns. "a_c" shows the difference: as
    // a pattern it would match the "anc" of "ancho_fijo" and bring up Z-1. In "zeta caja" both
    // words must match, or the other Zeta sentinels would come along.
    for (const auto& caso : casos) {
        buscar(t(caso.texto));
        QStringList codigos;
        for (int r = 0; r < p->DataGridViewControl->Rows(); ++r) codigos << p->DataGridViewControl->CellText(r, kColCodigo);
        EXPECT_EQ(codigos, caso.codigos) << caso.texto;
    }
}

TEST_F(TabControlPreciosPrueba, ConsultaFallidaDejaLaGrillaVacia) {
    buscar(QString());
    // Makes sure there are rows to lose; otherwise the empty grid below would prove nothing.
    ASSERT_GT(p->DataGridViewControl->Rows(), 0);
    // The search reads the units per article from this table, so renaming it makes the query fail
    // without touching the data.
    ASSERT_TRUE(DB_Functions::ejecutar_sql(t("ALTER TABLE Brisolvek_unidades_articulo RENAME TO otra"), t("internal")));
    buscar(QString());
    EXPECT_EQ(p->DataGridViewControl->Rows(), 0);
    // The button must come back after a failure too, or the user could not repeat the search.
    EXPECT_TRUE(p->Command_buscar_centinela->isEnabled());
    // With the table's name restored, the same window has to find its rows again without being
    // reopened.
    ASSERT_TRUE(DB_Functions::ejecutar_sql(t("ALTER TABLE otra RENAME TO Brisolvek_unidades_articulo"), t("internal")));
    buscar(QString());
    EXPECT_GT(p->DataGridViewControl->Rows(), 0);
}

TEST_F(TabControlPreciosPrueba, ListaDeTestigosYMarcaDelCentinela) {
    // Index 0 adds a witness and index 1 removes one. Before a sentinel is chosen neither has
    // anything to work on.
    EXPECT_FALSE(p->Command_testigo_AB[0]->isEnabled());
    EXPECT_FALSE(p->Command_testigo_AB[1]->isEnabled());
    buscar(QString());
    elegir(t("Z-1"));
    // Sorted by cost with the sentinel's own row among them. The variation is measured against the
    // sentinel: (90 - 100) / 100 = -10 % and (110 - 100) / 100 = +10 %. The price of 0 sorts first
    // but gets "Sin Precio" instead of -100 %.
    EXPECT_EQ(testigos(), QStringList({"ZR-3 0,00 Sin Precio", "ZR-1 90,00 -10,00 %", "Z-1 100,00  - ", "ZR-2 110,00 +10,00 %"}));
    const ListGrid& g = *p->DataGridViewControl_testigo;
    // The sentinel's own row is made current, so the remove button at first points at a row it has
    // to refuse.
    EXPECT_EQ(g.row(), 2);
    EXPECT_TRUE(g.CellFontBold(2, kTesProveedor));
    EXPECT_FALSE(g.CellFontBold(1, kTesProveedor));
    EXPECT_EQ(g.CellForeColor(1, kTesCosto), Control_Precios::kVerde);
    EXPECT_EQ(g.CellForeColor(3, kTesVariacion), Control_Precios::kRojo);
    // The list stores this date as 2024-03-15 and the others as day/month/year; the grid shows
    // both forms as day/month/year.
    EXPECT_EQ(g.CellText(2, kTesFecha), t("15/03/2024"));
    EXPECT_TRUE(p->Command_testigo_AB[0]->isEnabled());
    EXPECT_TRUE(p->Command_testigo_AB[1]->isEnabled());

    marcar_centinela(*ventana);
    // "No" because ZR-1 at 90 is cheaper than the sentinel at 100.
    EXPECT_EQ(p->DataGridViewControl->CellText(fila_de(t("Z-1")), kColMarca), t("No"));
    elegir(t("Z-2"));
    // Without witnesses two outcomes are accepted: no rows, or just the sentinel's own row at its
    // unit cost of 10,00.
    EXPECT_TRUE(testigos().isEmpty() || testigos() == QStringList({"Z-2 10,00  - "}));
    marcar_centinela(*ventana);
    EXPECT_EQ(p->DataGridViewControl->CellText(fila_de(t("Z-2")), kColMarca), t("Vacío"));
    // Having nothing to compare with is a state apart from "No", with its own text and picture.
    EXPECT_EQ(p->DataGridViewControl->CellImage(fila_de(t("Z-2")), kColMarca).toInt(), kImagenSinTestigos);
    // A sentinel whose list row is gone and without witnesses: an empty list, no current row.
    elegir(t("Z-404"));
    EXPECT_TRUE(testigos().isEmpty());
    EXPECT_FALSE(p->Command_testigo_AB[0]->isEnabled());
}

TEST_F(TabControlPreciosPrueba, QuitarTestigoMensajesYConfirmacion) {
    buscar(QString());
    elegir(t("Z-1"));
    ListGrid& g = *p->DataGridViewControl_testigo;
    // The sentinel's own row.
    p->Command_testigo_AB[1]->click();
    // The current row is still the sentinel's, set when the list was filled.
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_TRUE(dialogos.llamadas.last().texto.startsWith(t("No se puede eliminar el artículo controlado desde aqui.")));
    // Two rows selected.
    g.SetRowSelected(0, true);
    // Removal works on a single witness. Two selected rows are answered like none, and the count
    // below shows that neither was deleted.
    g.SetRowSelected(1, true);
    p->Command_testigo_AB[1]->click();
    EXPECT_EQ(dialogos.llamadas.last().texto, t("No se seleccionaron artículos Testigo para eliminar"));
    EXPECT_EQ(marcas("T"), 3);
    // ZR-2, the dearest: No keeps it, Yes removes it.
    g.SelectedClearAll();
    // The selection is cleared first because the two rows marked above would still count. Row 3 is
    // ZR-2 at 110, the last in cost order.
    g.RowColSet(3, -1);
    // The answer has to be in place before the click, because the question is asked and answered
    // inside it.
    dialogos.respuestas = {Respuesta::No};
    p->Command_testigo_AB[1]->click();
    EXPECT_EQ(dialogos.llamadas.last().texto, t("¿Está seguro de eliminar el artículo 'Llave zorro grande - 10/03/2025' como testigo?"));
    EXPECT_EQ(marcas("T"), 3);
    dialogos.respuestas = {Respuesta::Si};
    p->Command_testigo_AB[1]->click();
    EXPECT_EQ(marcas("T"), 2);
    // Three rows remain: the sentinel's own, ZR-1 and ZR-3. The mark below stays "No" since the
    // cheaper ZR-1 is still there.
    EXPECT_EQ(testigos().size(), 3);
    EXPECT_EQ(p->DataGridViewControl->CellText(fila_de(t("Z-1")), kColMarca), t("No"));
}

TEST_F(TabControlPreciosPrueba, EliminarCentinelaNombraSusTestigos) {
    // Gives Z-2 a single witness, so that the cases below cover none, one and several, each worded
    // differently in the question.
    ASSERT_TRUE(Tab_Listas::agregar_marca_articulo(t("Zorro"), t("ZR-4"), t("T"), id_de(t("Zeta"), t("Z-2"), t("C")), QString()));
    const struct {
        const char* codigo;
        const char* frase;
    } casos[] = {{"Z-3", "que no tiene testigos configurados"}, {"Z-2", "un testigo"}, {"Z-1", "sus 3 testigos"}};
    for (const auto& caso : casos) {
        // Searching again gives each case a freshly read grid after the previous deletion.
        buscar(QString());
        elegir(t(caso.codigo));
        dialogos.respuestas = {Respuesta::Si};
        p->Command_centinela_eliminar->click();
        EXPECT_TRUE(dialogos.llamadas.last().texto.endsWith(t("' como controlado y ") + t(caso.frase) + t("?"))) << caso.codigo;
        EXPECT_EQ(fila_de(t(caso.codigo)), -1) << caso.codigo;
    }
    // Deleting a sentinel takes its witnesses with it: the one of Z-2 and the three of Z-1.
    EXPECT_EQ(marcas("T"), 0);
    // An empty grid: nothing selected.
    buscar(t("nada que encontrar"));
    p->Command_centinela_eliminar->click();
    EXPECT_EQ(dialogos.llamadas.last().texto, t("No se seleccionaron artículos a controlar para eliminar"));
}

TEST_F(TabControlPreciosPrueba, DialogoAgregaTestigosFavoritosArriba) {
    // ZR-5 comes after ZR-4 in the list, so finding it first below can only be due to the
    // favourite mark.
    ASSERT_TRUE(Tab_Listas::agregar_marca_articulo(t("Zorro"), t("ZR-5"), t("F"), 0, QString()));
    buscar(QString());
    elegir(t("Z-1"));
    p->Command_testigo_AB[0]->click();
    FrmControlPreciosAA* d = FrmControlPreciosAA::cargado();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    // Not modal, so the main window stays usable and another sentinel can be chosen while the
    // dialog is open, as the end of this test does.
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->parentWidget(), ventana.get());
    EXPECT_EQ(d->ID, id_llave);
    // The search box starts with the sentinel's description as a first guess at similar articles.
    EXPECT_EQ(d->TextBox_Buscar()->text(), t("Llave [10%] 'pico' ancho_fijo"));

    d->TextBox_Buscar()->setText(t("llave zorro"));
    d->Btn_BuscarListas()->click();
    ListGrid& g = *d->DataGridarticulosagregar();
    // Sentinels and witnesses of any group are never offered; the favourite comes first.
    ASSERT_EQ(g.Rows(), 2);
    // In this grid column 7 is the code, column 6 the price and column 1 the favourite picture, 1
    // for a favourite.
    EXPECT_EQ(g.CellText(0, 7), t("ZR-5"));
    EXPECT_EQ(g.CellImage(0, 1).toInt(), 1);
    EXPECT_EQ(g.CellText(1, 7), t("ZR-4"));
    EXPECT_EQ(g.CellText(1, 6), t("95,00"));
    // With the lists' search index in place the same articles are offered.
    Tab_Listas::Indice_Busqueda::esperar();
    // Built explicitly so that the second search runs with the index for certain, not depending on
    // whether a background build had finished.
    ASSERT_TRUE(Tab_Listas::Indice_Busqueda::construir());
    d->Btn_BuscarListas()->click();
    ASSERT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.CellText(0, 7), t("ZR-5"));
    EXPECT_EQ(g.CellText(1, 7), t("ZR-4"));

    g.RowColSet(1, -1);
    d->Command_Agregar()->click();
    EXPECT_EQ(dialogos.llamadas.last().texto, t("Se agrego el artículo 'Llave zorro nueva' como testigo."));
    EXPECT_EQ(id_de(t("Zorro"), t("ZR-4"), t("T")) > 0, true);
    // The new witness must hang from the sentinel the dialog was opened for.
    EXPECT_EQ(DB_Functions::obtener_valor(t("SELECT ID_Testigo FROM Brisolvek_articulos_testigo WHERE Codigo = 'ZR-4'"), t("internal")).toDouble(),
              id_llave);
    // Once added, the article is a witness and leaves the offer, while the page behind the dialog
    // already lists it: (95 - 100) / 100 = -5 %.
    ASSERT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.CellText(0, 7), t("ZR-5"));
    EXPECT_TRUE(testigos().contains(t("ZR-4 95,00 -5,00 %")));

    // Nothing current: refused.
    d->populate_grilla_agregar_articulos({});
    d->Command_Agregar()->click();
    EXPECT_EQ(dialogos.llamadas.last().texto, t("No hay ningún artículo seleccionado."));

    // A second click hands the same dialog the sentinel now current.
    elegir(t("Z-2"));
    // Enabled by hand because click() has no effect on a disabled button, and the state for a
    // sentinel without witnesses is not what is tested here.
    p->Command_testigo_AB[0]->setEnabled(true);
    p->Command_testigo_AB[0]->click();
    // There is one dialog at a time: its ID and search text are replaced and no second window
    // opens.
    EXPECT_EQ(FrmControlPreciosAA::cargado(), d);
    EXPECT_EQ(d->ID, id_de(t("Zeta"), t("Z-2"), t("C")));
    EXPECT_EQ(d->TextBox_Buscar()->text(), t("Caja por doce"));
}

// The empty search offers every coded article that is no sentinel or witness; each
// favourite goes above the ones read before it. A narrowing that fails gives way to the
// whole query; a query that fails leaves the grid empty with its message.
TEST_F(TabControlPreciosPrueba, DialogoOrdenDeFavoritosYConsultasFallidas) {
    for (const char* codigo : {"ZR-4", "ZR-5"}) ASSERT_TRUE(Tab_Listas::agregar_marca_articulo(t("Zorro"), t(codigo), t("F"), 0, QString()));
    FrmControlPreciosAA& d = FrmControlPreciosAA::instancia(*ventana);
    ListGrid& g = *d.DataGridarticulosagregar();
    // Code and favourite picture of each row, so one comparison covers both order and marks.
    const auto codigos = [&g] {
        QStringList lista;
        for (int r = 0; r < g.Rows(); ++r) lista << g.CellText(r, 7) + QLatin1Char(' ') + g.CellImage(r, 1).toString();
        return lista;
    };
    // The expected count comes from the lists themselves because the demo articles are offered
    // too. Z-404 is not among the exclusions: it has no list row to leave out.
    const int ofrecidos = DB_Functions::obtener_valor(t("SELECT count(*) FROM xls_listas WHERE Codigo <> '' AND NOT (Proveedor = 'Zeta' AND "
                                                       "Codigo IN ('Z-1','Z-2','Z-3','Z-9')) AND NOT (Proveedor = 'Zorro' AND Codigo IN "
                                                       "('ZR-1','ZR-2','ZR-3'))"),
                                                    DB_Functions::kSelectorListas)
                              .toInt();
    d.TextBox_Buscar()->clear();
    d.Btn_BuscarListas()->click();
    ASSERT_EQ(g.Rows(), ofrecidos);
    const QStringList todos = codigos();
    // ZR-4 is read first and goes on top, then ZR-5 is put above it; favourites therefore end up
    // in reverse reading order.
    EXPECT_EQ(todos.mid(0, 2), QStringList({"ZR-5 1", "ZR-4 1"}));
    EXPECT_EQ(todos.filter(QStringLiteral(" 1")).size(), 2);
    EXPECT_EQ(dialogos.llamadas.size(), 0);

    const Consulta todas = consulta_agregar(QString());
    // The second argument produces a narrowed query. This one names a table that does not exist,
    // and the result must equal the full query's, with no message.
    d.populate_grilla_agregar_articulos(todas, [](sqlite3*) { return Consulta{t("SELECT * FROM tabla_que_no_existe"), {}}; });
    EXPECT_EQ(codigos(), todos);
    EXPECT_EQ(dialogos.llamadas.size(), 0);

    d.populate_grilla_agregar_articulos({t("SELECT ID FROM tabla_que_no_existe"), {}});
    EXPECT_EQ(g.Rows(), 0);
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_TRUE(dialogos.llamadas[0].texto.startsWith(t("ER GRCP001")));
    // A failure after the first rows were read (an overflow from the fourth row on) leaves nothing behind either.
    d.populate_grilla_agregar_articulos(
        {todas.sql + t(" AND CASE WHEN l.ID > 3 THEN abs(l.ID - l.ID - 9223372036854775807 - 1) ELSE 1 END > 0"), todas.valores});
    // abs() of the smallest 64-bit integer, 0 - 9223372036854775807 - 1, has no positive
    // counterpart and SQLite raises an error. Rows with ID up to 3 take the ELSE branch and are
    // read before that happens.
    EXPECT_EQ(g.Rows(), 0);
    EXPECT_EQ(dialogos.llamadas.size(), 2);
    d.Btn_BuscarListas()->click();
    EXPECT_EQ(g.Rows(), ofrecidos);
}

// Which articles the dialog offers follows their marks as the databases compare texts:
// case (ñ/Ñ too) ignored, accents told apart, a Null supplier matching nothing; only an
// article with exactly one favourite mark goes on top.
TEST_F(TabControlPreciosPrueba, DialogoMarcasComparadasSinMayusculas) {
    // The lists are rebuilt with articles of one group, whose name is the word searched for below.
    crear_base_listas({t("INSERT INTO xls_listas (Proveedor, Grupo, Codigo, Descripcion, Precio, Moneda) VALUES "
                         "('Zorro', 'Marcasprueba', 'M-1', 'uno', 1, '1'), ('Zorro', 'Marcasprueba', 'M-2', 'dos', 2, '1'),"
                         "('Zorro', 'Marcasprueba', 'M-3', 'tres', 3, '1'), ('Zorro', 'Marcasprueba', 'M-4', 'cuatro', 4, '1'),"
                         "('Zorro', 'Marcasprueba', 'M-5', 'cinco', 5, '1'), ('Zorro', 'Marcasprueba', 'M-6', 'seis', 6, '1'),"
                         "('Zorro', 'Marcasprueba', 'M-7Ñ', 'siete', 7, '1')")});
    // The supplier is a QVariant so that one case can store Null.
    const struct {
        QVariant proveedor;
        const char* codigo;
        const char* tipo;
    } marcas_prueba[] = {
        {t("ZORRO"), "m-1", "t"},                                      // hidden
        {t("Zorro"), "M-2", "F"},  {t("zorro"), "m-2", "f"},           // two favourite marks: a plain row
        {t("Zorro"), "M-3", "f"},                                      // on top
        {t("Zórro"), "M-4", "C"},                                      // another supplier
        {t("Zorro"), "M-5", "F"},  {t("Zorro"), "M-5", "C"},           // hidden
        {QVariant(), "M-6", "C"},  {t("Zorro"), "M-6", "X"},           // neither counts
        {t("zorro"), "m-7ñ", "T"},                                     // hidden
    };
    // Written straight into the table, to get exactly the letter case, the Null and the unknown
    // type X that the cases need.
    for (const auto& m : marcas_prueba)
        ASSERT_TRUE(DB_Functions::ejecutar_sql(t("INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES (?, ?, ?)"), t("internal"),
                                               {m.proveedor, t(m.codigo), t(m.tipo)}));
    FrmControlPreciosAA& d = FrmControlPreciosAA::instancia(*ventana);
    ListGrid& g = *d.DataGridarticulosagregar();
    d.TextBox_Buscar()->setText(t("marcasprueba"));
    d.Btn_BuscarListas()->click();
    QStringList filas;
    for (int r = 0; r < g.Rows(); ++r) filas << g.CellText(r, 7) + QLatin1Char(' ') + g.CellImage(r, 1).toString();
    // M-3 leads with its single favourite mark and the rest keep list order. M-1, M-5 and M-7Ñ are
    // missing because a C or T mark matches them.
    EXPECT_EQ(filas, QStringList({"M-3 1", "M-2 0", "M-4 0", "M-6 0"}));

    // The engine, asked per article, agrees.
    const QString marcas = DB_Functions::tabla_articulos_testigo_externa();
    // The same rule in plain SQL: no C or T mark, and a favourite when the count of F marks is
    // exactly 1. With one favourite in the data, ORDER BY 2 DESC, l.ID gives the dialog's order
    // too.
    const DB_Functions::Filas motor = DB_Functions::obtener_filas(
        t("SELECT l.codigo, (SELECT count(*) FROM ") + marcas +
            t(" t WHERE l.proveedor = t.proveedor AND l.codigo = t.codigo AND t.tipo = 'F') = 1 AS favorito FROM xls_listas l "
              "WHERE l.Grupo = 'Marcasprueba' AND NOT EXISTS (SELECT 1 FROM ") +
            marcas + t(" t WHERE l.proveedor = t.proveedor AND l.codigo = t.codigo AND (t.tipo = 'C' OR t.tipo = 'T')) ORDER BY 2 DESC, l.ID"),
        DB_Functions::kSelectorListas);
    QStringList esperadas;
    // valor() takes the column first and then the row.
    for (int r = 0; r < motor.cantidad_filas(); ++r) esperadas << motor.valor(0, r).toString() + QLatin1Char(' ') + motor.valor(1, r).toString();
    EXPECT_EQ(filas, esperadas);
}

TEST_F(TabControlPreciosPrueba, MensajeDelArticuloMasEconomico) {
    // A favourite mark on the sentinel no longer hides the message.
    ASSERT_TRUE(Tab_Listas::agregar_marca_articulo(t("Zeta"), t("Z-1"), t("F"), 0, QString()));
    mostrar_articulo_mas_economico(*ventana, t("Zeta"), t("Z-1"));
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    // ZR-1 at 90 wins although ZR-3 has price 0: an article without a price is no offer.
    EXPECT_EQ(dialogos.llamadas[0].texto, t("El proveedor 'Zorro' tiene el artículo 'ZR-1 - Llave zorro chica' a $90,00"));
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Artículo más económico encontrado"));
    EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Exclamacion);
    // A witness, and an article without marks.
    mostrar_articulo_mas_economico(*ventana, t("Zorro"), t("ZR-2"));
    mostrar_articulo_mas_economico(*ventana, t("Zorro"), t("ZR-4"));
    // The count has not moved: neither a witness nor an unmarked article brings up a message.
    EXPECT_EQ(dialogos.llamadas.size(), 1);
}

}  // namespace
