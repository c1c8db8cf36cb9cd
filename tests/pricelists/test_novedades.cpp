// The "Novedades" tab over a small news table: each kind's condition, the supplier bound,
// the old and new sides of new, gone and changed entries, the price change and its colour,
// the detail emptied by "Buscar", print and export through their call points, and the
// calculator button.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/ini.h"
#include "grid/listgrid.h"
#include "platform/calculadora.h"
#include "pricelists/novedades.h"
#include "pricelists/redondeo.h"
#include "pricelists/tab_novedades.h"
#include "shell/frmmain.h"
#include "support/base_listas_prueba.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/paleta_oscura.h"
#include "support/ayudas_prueba.h"

using namespace Tab_Novedades;

namespace {

// id, supplier, code, alta, baja, texts changed, price changed, old and new description,
// old and new currency, old price, new price (SQL literals).
QString novedad(int id, const char* proveedor, const char* codigo, const char* alta, const char* baja, const char* texto, const char* precio,
                const char* descAnt, const char* descNva, const char* monAnt, const char* monNva, const char* precioAnt, const char* precioNva) {
    // Builds one INSERT. The texts are quoted here, so an apostrophe must arrive doubled
    // (D''Angelo), while prices go in bare so that NULL can be passed. A non-empty alta blanks the
    // old side and a non-empty baja the new one: for N1, FechaLisAnt is '' and FechaLisNva
    // '01/02/2025'. QString::arg fills the lowest marker left, so the calls must keep the order of
    // the columns.
    return QStringLiteral(
               "INSERT INTO xls_Novedades (id, Proveedor, Codigo, alta, baja, cambiotexto, cambioprecio, FechaLisAnt, FechaLisNva, GrupoLisAnt, "
               "GrupoLisNva, DescripLisAnt, DescripLisNva, MarcaLisAnt, MarcaLisNva, MonedaLisAnt, MonedaLisNva, UMLisAnt, UMLisNva, PrecioLisAnt, "
               "PrecioLisNva, ObsLisAnt, ObsLisNva) VALUES (%1, '%2', '%3', '%4', '%5', '%6', '%7', %8, %9, %10, %11, '%12', '%13', %14, %15, '%16', "
               "'%17', %18, %19, %20, %21, %22, %23)")
        .arg(id)
        .arg(t(proveedor), t(codigo), t(alta), t(baja), t(texto), t(precio))
        .arg(*alta ? t("''") : t("'01/01/2025'"), *baja ? t("''") : t("'01/02/2025'"))
        .arg(*alta ? t("''") : t("'Grupo viejo'"), *baja ? t("''") : t("'Grupo nuevo'"))
        .arg(t(descAnt), t(descNva))
        .arg(*alta ? t("''") : t("'Marca vieja'"), *baja ? t("''") : t("'Marca nueva'"))
        .arg(t(monAnt), t(monNva))
        .arg(*alta ? t("''") : t("'Caja'"), *baja ? t("''") : t("'Unidad'"))
        .arg(t(precioAnt), t(precioNva))
        .arg(*alta ? t("''") : t("'obs vieja'"), *baja ? t("''") : t("'obs nueva'"));
}

// Each test gets its own databases with seven news rows, and calls abrir() itself, so that hooks
// and settings can be put in place before the window is built.
class NovedadesTest : public ::testing::Test {
protected:
    NovedadesTest() {
        frmMain::enganches() = {};
        // Fixed rounding settings, since the expected prices are worked out with redondear_precio
        // and must not depend on what another test stored.
        for (const auto& [clave, valor] : {std::pair{"decimales", "2"}, {"redondeo", "1"}, {"redondeo_tipo", "Sin redondeo"}})
            INI_Functions::grabar_parametro_ini(t(clave), t(valor));
        // The news table is emptied first, so that the lists of codes expected below are complete.
        // The seven rows cover new, gone, text changed, price changed and both, plus a price that
        // was 0 and one that is NULL.
        crear_base_listas({
            QStringLiteral("DELETE FROM xls_Novedades"),
            QStringLiteral("INSERT INTO xls_listas (Proveedor, Grupo, Codigo, Descripcion, Precio, Moneda) VALUES ('D''Angelo', 'G', 'Z1', 'Z', 60, '1')"),
            QStringLiteral("INSERT INTO xls_listas (Proveedor, Grupo, Codigo, Descripcion, Precio, Moneda) VALUES ('Luz', 'G', 'C2', 'L', 110, '1')"),
            novedad(1, "Luz", "N1", "x", "", "", "", "", "Lámpara nueva", "", "1", "0", "50"),
            novedad(2, "Ferro", "B9", "", "x", "", "", "Pinza ida", "", "2", "", "40", "NULL"),
            novedad(3, "Luz", "C2", "", "", "", "x", "Lámpara", "Lámpara", "1", "1", "100", "110"),
            novedad(4, "D''Angelo", "Z1", "", "", "", "x", "Llave", "Llave", "1", "1", "80", "60"),
            novedad(5, "Luz", "C3", "", "", "x", "", "Tubo", "Tubo LED", "1", "1", "40", "40"),
            novedad(6, "Ferro", "B1", "", "", "x", "x", "Llave", "Llave ''inglesa''", "1", "102", "10", "12"),
            novedad(7, "Luz", "C4", "", "", "", "x", "Cable", "Cable", "1", "1", "0", "30"),
        });
    }
    // The window goes before the hooks are cleared. The hooks are shared by all windows and the
    // print test stores lambdas holding references to its own locals, so none may stay behind for
    // the next test.
    ~NovedadesTest() override {
        ventana.reset();
        frmMain::enganches() = {};
    }
    // Initialises the tab before asking for it; tab points into the window and is stale once
    // ventana is replaced.
    void abrir() {
        ventana = std::make_unique<frmMain>();
        SolapaNovedades::Inicializar_tab_novedades(*ventana);
        tab = SolapaNovedades::de(*ventana);
    }
    // Runs a search through the real controls and returns "code:kind" for each grid row, sorted so
    // that the order of the grid plays no part.
    QStringList buscar(const QString& proveedor, const QString& tipo) {
        tab->ComboBox_Proveedores()->setCurrentText(proveedor);
        // A combo box that is not editable ignores setCurrentText for a text it does not list.
        // Reading it back keeps a misspelt or absent entry from passing as a search with the
        // former choice.
        EXPECT_EQ(tab->ComboBox_Proveedores()->currentText(), proveedor);
        tab->ComboBox_TN()->setCurrentText(tipo);
        EXPECT_EQ(tab->ComboBox_TN()->currentText(), tipo);
        // The filter button is reached by its object name, so renaming the widget breaks this
        // helper.
        ventana->findChild<QPushButton*>(t("filtrar_novedades"))->click();
        QStringList codigos;
        const ListGrid& g = *tab->DataGridViewNovedades();
        for (int r = 0; r < g.Rows(); ++r) codigos << g.CellText(r, 3) + QLatin1Char(':') + g.CellText(r, 2);
        codigos.sort();
        return codigos;
    }
    // Moving the grid to the row is what fills the detail boxes, as a click would. FAIL leaves
    // this helper alone: the calling test goes on, with the detail of the row chosen before.
    void elegir(const char* codigo) {
        ListGrid& g = *tab->DataGridViewNovedades();
        for (int r = 0; r < g.Rows(); ++r)
            if (g.CellText(r, 3) == t(codigo)) {
                g.RowColSet(r, 1);
                return;
            }
        FAIL() << codigo;
    }
    // The boxes in field order: group, code, brand, description, notes, unit, currency, price,
    // date. The expected lists below must keep it.
    QStringList lado(bool actual) const {
        QStringList s;
        for (int i = 0; i < kCamposNovedad; ++i) s << (actual ? tab->caja_actual(i) : tab->caja_anterior(i))->text();
        return s;
    }

    BasesDemo bases;
    DialogosGuion dialogos;
    std::unique_ptr<frmMain> ventana;
    SolapaNovedades* tab = nullptr;
};

TEST_F(NovedadesTest, CadaTipoYProveedor) {
    abrir();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->ComboBox_Proveedores()->currentText(), t("Todos"));
    EXPECT_EQ(tab->ComboBox_TN()->currentText(), t("Todas"));
    EXPECT_EQ(tab->DataGridViewNovedades()->Cols(), 7);
    struct Caso {
        const char* proveedor;
        const char* tipo;
        QStringList esperado;
    };
    // Expected entries in the form buscar() returns, code first and then the kind shown in column
    // 2.
    const QString a = t("N1:Alta"), b = t("B9:Baja"), p1 = t("C2:Cambio de Precio"), p2 = t("Z1:Cambio de Precio"),
                  p3 = t("C4:Cambio de Precio"), d = t("C3:Cambio de Descripción"), dp = t("B1:Cambio de Descripción y Precio");
    const Caso casos[] = {
        {"Todos", "Todas", {a, b, p1, p2, p3, d, dp}},
        {"Todos", "Alta", {a}},
        {"Todos", "Baja", {b}},
        {"Todos", "Cambio de Descripción", {d}},
        {"Todos", "Cambio de Precio", {p1, p2, p3}},
        {"Todos", "Cambio de Descripción y Precio", {dp}},
        {"Todos", "Todos los Cambios de Precio", {p1, p2, p3, dp}},
        {"Todos", "Todos los Cambios de Descripción", {d, dp}},
        {"D'Angelo", "Todas", {p2}},
        {"Luz", "Todos los Cambios de Precio", {p1, p3}},
    };
    for (const Caso& c : casos) {
        QStringList esperado = c.esperado;
        // Sorted like the result of buscar(), since the table above lists the codes in another
        // order.
        esperado.sort();
        EXPECT_EQ(buscar(t(c.proveedor), t(c.tipo)), esperado) << c.proveedor << " / " << c.tipo;
    }
    const QString log = QString::fromUtf8(bases.leer(t("Brisolvek.log")));
    // With neither supplier nor kind chosen the condition is just 1=1; otherwise that term closes
    // the chain of ANDs, as in the next line. The double spaces belong to the logged text.
    EXPECT_TRUE(log.contains(t("Novedades - se realizo una búsqueda de novedades con la siguiente condicion:  1=1")));
    EXPECT_TRUE(log.contains(t("condicion:  Proveedor='Luz' AND  (cambioprecio = 'x') AND  1=1")));
}

TEST_F(NovedadesTest, LadosAnteriorYActual) {
    const PaletaOscura paleta;  // the change's colours read on a dark desktop too
    abrir();
    buscar(t("Todos"), t("Todas"));
    // Both lambdas read the box when called, so they follow the row chosen last.
    const auto variacion = [&] { return tab->tvariacionn()->text(); };
    const auto color = [&] { return tab->tvariacionn()->palette().color(QPalette::Text); };

    elegir("N1");  // new: the old side empty
    EXPECT_EQ(lado(false), QStringList(kCamposNovedad, QString()));
    EXPECT_EQ(lado(true), (QStringList{t("Grupo nuevo"), t("N1"), t("Marca nueva"), t("Lámpara nueva"), t("obs nueva"), t("Unidad"),
                                       t("Pesos Argentinos (ARS)"), Tab_Listas::redondear_precio(50), t("01/02/2025")}));
    // From 0 to 50 and yet no change: a new entry has no earlier price to compare with. C4 below
    // also starts from 0, but is a price change and shows 100.
    EXPECT_EQ(variacion(), Tab_Listas::redondear_precio(0));
    EXPECT_EQ(color(), QColor(0, 0, 0));
    // The change's colour is fixed, and so is its background.
    EXPECT_EQ(tab->tvariacionn()->palette().color(QPalette::Base), QColor(Qt::white));

    elegir("B9");  // gone: the new side empty but for the price and its change
    EXPECT_EQ(lado(false), (QStringList{t("Grupo viejo"), t("B9"), t("Marca vieja"), t("Pinza ida"), t("obs vieja"), t("Caja"),
                                        t("Dolares (U$D)"), Tab_Listas::redondear_precio(40), t("01/01/2025")}));
    QStringList vacioConPrecio(kCamposNovedad, QString());
    // The new price of B9 is NULL in the table and is shown as a rounded 0, not as an empty box.
    vacioConPrecio[kPrecio] = Tab_Listas::redondear_precio(0);
    EXPECT_EQ(lado(true), vacioConPrecio);
    EXPECT_EQ(variacion(), Tab_Listas::redondear_precio(0));

    struct Cambio {
        const char* codigo;
        double porcentaje;
        QColor color;
    };
    // Change over the old price: C2 (110 - 100) / 100 = 10 in red, Z1 (60 - 80) / 80 = -25 in
    // green, C3 40 to 40 in black. C4 rises from 0, which cannot be divided by, and counts as 100.
    for (const Cambio& c : {Cambio{"C2", 10, QColor(255, 0, 0)}, Cambio{"Z1", -25, QColor(0, 255, 0)}, Cambio{"C4", 100, QColor(255, 0, 0)},
                            Cambio{"C3", 0, QColor(0, 0, 0)}}) {
        elegir(c.codigo);
        EXPECT_EQ(variacion(), Tab_Listas::redondear_precio(c.porcentaje)) << c.codigo;
        EXPECT_EQ(color(), c.color) << c.codigo;
    }
    elegir("B1");  // both sides, the new description and currency
    EXPECT_EQ(tab->caja_anterior(kDescripcion)->text(), t("Llave"));
    EXPECT_EQ(tab->caja_actual(kDescripcion)->text(), t("Llave 'inglesa'"));
    EXPECT_EQ(tab->caja_actual(kMoneda)->text(), t("Dolares (U$D)"));
    // From 10 to 12 is 20 per cent. The currency code went from 1 to 102 and the change is worked
    // on the bare figures, without conversion.
    EXPECT_EQ(variacion(), Tab_Listas::redondear_precio(20));

    // "Buscar" empties every detail box before the grid is filled again (here with nothing).
    EXPECT_TRUE(buscar(t("D'Angelo"), t("Alta")).isEmpty());
    EXPECT_EQ(lado(false), QStringList(kCamposNovedad, QString()));
    EXPECT_EQ(lado(true), QStringList(kCamposNovedad, QString()));
    EXPECT_TRUE(variacion().isEmpty());

    // An id without a row leaves the detail empty.
    const DetalleNovedad d = leer_detalle_novedad(t("9999"));
    EXPECT_EQ(QStringList(d.actual.begin(), d.actual.end()), QStringList(kCamposNovedad, QString()));
    EXPECT_TRUE(d.variacion.isEmpty());
}

TEST_F(NovedadesTest, ImprimirExportarYCalculadora) {
    abrir();
    auto* imprimir = ventana->findChild<QPushButton*>(t("Btn_Print_novedades"));
    auto* exportar = ventana->findChild<QPushButton*>(t("Command2"));
    // No hooks are set yet, and without them there is nothing for these buttons to call.
    EXPECT_FALSE(imprimir->isEnabled());
    EXPECT_FALSE(exportar->isEnabled());

    QStringList modos;
    int comentarios = 0;
    frmMain::enganches().exportar_a_excel = [&](frmMain&, const QString& modo, ListGrid*, const QString&, const QString&) { modos << modo; };
    frmMain::enganches().frmComentarioReport = [&](frmMain&, QString&) {
        ++comentarios;
        return false;  // cancelled
    };
    // A second window, because the first was built without the hooks and has its buttons disabled.
    // The new one is made before the old one is destroyed; imprimir and exportar belonged to the
    // old one, so the buttons are looked up again.
    ventana = std::make_unique<frmMain>();
    SolapaNovedades::Inicializar_tab_novedades(*ventana);
    tab = SolapaNovedades::de(*ventana);
    ventana->findChild<QPushButton*>(t("Command2"))->click();
    ventana->findChild<QPushButton*>(t("Btn_Print_novedades"))->click();
    // Still one mode after both clicks: the cancelled report exports nothing.
    EXPECT_EQ(modos, QStringList{t("novedades")});
    EXPECT_EQ(comentarios, 1);

    // The calculator: started detached, or a clear message when none is installed.
    QStringList lanzados;
    // Nothing is really started: the launcher notes the path and reports success. It holds a
    // reference to lanzados, so it must be removed before this test ends.
    Calculadora::fijar_lanzador([&](const QString& programa) {
        lanzados << programa;
        return true;
    });
    // The finder knows one program and gives an empty path for the others, as on a computer where
    // just that calculator is installed.
    Calculadora::fijar_buscador([](const QString& programa) { return programa == t("galculator") ? t("/usr/bin/galculator") : QString(); });
    ventana->findChild<QPushButton*>(t("btn_calc"))->click();
    EXPECT_EQ(lanzados, QStringList{t("/usr/bin/galculator")});
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
    Calculadora::fijar_buscador([](const QString&) { return QString(); });
    ventana->findChild<QPushButton*>(t("btn_calc"))->click();
    // Still the one launch from before: with no path found the launcher is not called, and the
    // message takes its place.
    EXPECT_EQ(lanzados.size(), 1);
    EXPECT_EQ(dialogos.mensajes(), QStringList{t("No se encontró una calculadora instalada en este equipo.")});
    // Launcher and finder outlive the test, so both are put back. The checks above are EXPECTs,
    // which do not leave the test early, so these lines are reached after a failed one too.
    Calculadora::fijar_lanzador({});
    Calculadora::fijar_buscador({});
}

}  // namespace
