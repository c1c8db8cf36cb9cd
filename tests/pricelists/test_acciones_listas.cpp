// The actions of the "Listas" tab with fakes on every call point: the double click into
// cart 1 (merging or adding), the right click's units dialog, the tab's buttons, print,
// the pending order, and the controls that stay disabled while their points are empty.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>

#include "core/db_functions.h"
#include "core/ini.h"
#include "core/numeros.h"
#include "grid/clsgridprint.h"
#include "grid/listgrid.h"
#include "grid/listgrid_formato.h"
#include "listas_busqueda_prueba.h"
#include "pricelists/acciones_listas.h"
#include "pricelists/articulo_panel.h"
#include "pricelists/cuadro_reglas.h"
#include "pricelists/operaciones_listas.h"
#include "pricelists/redondeo.h"
#include "pricelists/resultados_listas.h"
#include "pricelists/tab_listas_busqueda.h"
#include "shell/frmmain.h"
#include "support/dialogos_guion.h"
#include "support/ayudas_prueba.h"

using namespace Tab_Listas;

namespace {

// What the fakes were asked.
struct Registro {
    std::vector<QStringList> lineas;  // agregar_linea_carrito1
    int fusiones = 0;            // agregar_o_sumar_en_carrito1
    QList<int> sumas;            // sumar_unidad_carrito1: line
    QList<bool> udem;            // frmAgregarUdeM: modal
    QList<int> facturas;         // frmFacturar: cart
    QStringList exportaciones;   // exportar_a_excel: mode
    QStringList pedidos;         // agregar_pedido: id
    QStringList economicos;      // mostrar_articulo_mas_economico: supplier|code
    bool cancelar_comentario = true;
    int impresos = 0;
    QString pagina;
};

class AccionesListasTest : public ::testing::Test {
protected:
    AccionesListasTest() {
        frmMain::enganches() = {};
        for (const auto& [clave, valor] : {std::pair{"iva", "21"}, {"decimales", "2"}, {"redondeo", "1"}, {"redondeo_tipo", "Sin redondeo"}, {"recargo_tarjeta", "0"}})
            INI_Functions::grabar_parametro_ini(t(clave), t(valor));
        clsGridPrint::fijar_mostrador([this](QTextDocument& pagina, int) {
            ++registro.impresos;
            registro.pagina = pagina.toPlainText();
        });
    }
    ~AccionesListasTest() override {
        ventana.reset();
        frmMain::enganches() = {};
        clsGridPrint::fijar_mostrador({});
    }

    // Every call point filled with a fake; cart 1 a grid of 13 columns with its total box
    // and invoicing button, as the carts set them up.
    void enganchar() {
        Enganches_frmMain& e = frmMain::enganches();
        e.agregar_linea_carrito1 = [this](frmMain& v, const QStringList& celdas) {
            registro.lineas.push_back(celdas);
            ListGrid* c = carrito();
            c->AddRow(celdas);
            v.findChild<QPushButton*>(t("c1_facturar"))->setEnabled(true);
        };
        e.agregar_o_sumar_en_carrito1 = [this](frmMain&, const QString& descripcion, const QString& id, const QString&,
                                              const QString& grupo, double precio) {
            ++registro.fusiones;
            const ListGrid& g = *carrito();
            for (int r = 0; r < g.Rows(); ++r)
                if (g.CellText(r, 5) == id && g.CellText(r, 1) == descripcion && g.CellText(r, 11) == grupo &&
                    redondear_precio(Numeros::a_numero_o_cero(g.CellText(r, 2))) == redondear_precio(precio))
                    return r;
            return -1;
        };
        e.sumar_unidad_carrito1 = [this](frmMain&, int fila) { registro.sumas << fila; };
        e.vaciar_lineas_carrito1 = [this](frmMain&) { carrito()->Clear(); };
        e.frmAgregarUdeM = [this](frmMain&, bool modal) { registro.udem << modal; };
        e.frmFacturar = [this](frmMain&, int carrito) { registro.facturas << carrito; };
        e.frmComentarioReport = [this](frmMain&, QString& comentario) {
            comentario = t("para el mostrador");
            return !registro.cancelar_comentario;
        };
        e.exportar_a_excel = [this](frmMain&, const QString& modo, ListGrid* grilla, const QString& a, const QString& b) {
            EXPECT_EQ(grilla, nullptr);
            EXPECT_TRUE(a.isEmpty() && b.isEmpty());
            registro.exportaciones << modo;
        };
        e.agregar_pedido = [this](frmMain&, const QString& id) { registro.pedidos << id; };
        e.mostrar_articulo_mas_economico = [this](frmMain&, const QString& p, const QString& c) { registro.economicos << p + QLatin1Char('|') + c; };
    }
    void abrir() {
        ventana = std::make_unique<frmMain>();
        QWidget* pagina = ventana->pagina_TabChangos(1);
        auto* c = new ListGrid(pagina);
        c->setObjectName(t("DataGridView_carrito1"));
        for (int i = 0; i < 13; ++i) c->AddColumn(QString(), 800, 4, i == 0 || i == 2 || i == 3 ? 1 : 0);
        (new QLineEdit(pagina))->setObjectName(t("c1_text_Total"));
        auto* facturar = new QPushButton(pagina);
        facturar->setObjectName(t("c1_facturar"));
        facturar->setEnabled(false);
        ListasBusqueda::Inicializar_ListGrid_listas(*ventana);
        listas = ListasBusqueda::de(*ventana);
        acciones = AccionesListas::de(*listas);
        panel = listas->panel();
    }
    void buscar(const char* texto) {
        ventana->TextBox_Buscar()->setText(t(texto));
        int tecla = 13;
        listas->TextBox_Buscar_KeyPress(tecla);
    }
    ListGrid* carrito() const { return ventana->findChild<ListGrid*>(t("DataGridView_carrito1")); }
    ListGrid& grilla() const { return *listas->DataGridViewListas(); }
    QString total() const { return ventana->findChild<QLineEdit*>(t("c1_text_Total"))->text(); }

    ListasBusquedaPrueba bases;
    DialogosGuion dialogos;
    Registro registro;
    std::unique_ptr<frmMain> ventana;
    ListasBusqueda* listas = nullptr;
    AccionesListas* acciones = nullptr;
    PanelArticulo* panel = nullptr;
};

TEST_F(AccionesListasTest, SinEnganchesLosControlesQuedanDeshabilitados) {
    abrir();
    for (QPushButton* b : {acciones->btn_cerrar_chango(), acciones->btn_facturar(), acciones->Btn_ExcelExport(), acciones->Btn_Print_listas()})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    buscar("lampara led 12");  // an article whose buttons the panel would enable
    EXPECT_TRUE(panel->Command_testigo[0]->isEnabled());
    EXPECT_FALSE(panel->Command_unudaddemedida->isEnabled());
    EXPECT_FALSE(panel->Command_Faltante->isEnabled());
    acciones->DataGridViewListas_DblClick();
    acciones->DataGridViewListas_MouseDown(2);
    EXPECT_EQ(carrito()->Rows(), 0);

    enganchar();
    abrir();
    for (QPushButton* b : {acciones->btn_cerrar_chango(), acciones->btn_facturar(), acciones->Btn_ExcelExport(), acciones->Btn_Print_listas()})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    buscar("lampara led 12");
    EXPECT_TRUE(panel->Command_unudaddemedida->isEnabled());
    EXPECT_FALSE(panel->Command_Faltante->isEnabled());  // already pending in the orders
}

TEST_F(AccionesListasTest, DobleClicAgregaYLuegoSumaAlCarrito1) {
    enganchar();
    abrir();
    buscar("cobre");
    acciones->DataGridViewListas_DblClick();
    ASSERT_EQ(registro.lineas.size(), 1u);
    const QStringList celdas = registro.lineas[0];
    ASSERT_EQ(celdas.size(), 13);
    EXPECT_EQ(celdas[0], t("1"));
    EXPECT_EQ(celdas[1], t("Caño de cobre 1/2\""));
    EXPECT_EQ(celdas[2], Numeros::texto_numero(Numeros::a_numero_o_cero(panel->TextBox_PTotal_civa->text())));
    EXPECT_EQ(celdas[3], celdas[2]);
    EXPECT_EQ(celdas[4], t("21"));
    EXPECT_EQ(celdas[5], t("1"));
    EXPECT_EQ(celdas.mid(10), (QStringList{t("A1"), t("Caños"), t("Ñandú SA")}));
    EXPECT_EQ(ventana->TabChangos()->currentIndex(), 1);

    // The same article at the same price: one line of two units.
    acciones->DataGridViewListas_DblClick();
    EXPECT_EQ(registro.lineas.size(), 1u);
    EXPECT_EQ(registro.fusiones, 2);
    EXPECT_EQ(registro.sumas, QList<int>{0});
    ASSERT_EQ(carrito()->Rows(), 1);

    // Another price since (a rule changed): a second line.
    panel->TextBox_Ganancia->setText(t("50"));
    INI_Functions::grabar_parametro_ini(t("recargo_tarjeta"), t("0"));
    frmMain::enganches().agregar_o_sumar_en_carrito1 = [](frmMain&, const QString&, const QString&, const QString&, const QString&,
                                                           double) { return -1; };
    acciones->DataGridViewListas_DblClick();
    EXPECT_EQ(registro.lineas.size(), 2u);
}

TEST_F(AccionesListasTest, DobleClicQueNoAgrega) {
    enganchar();
    abrir();
    // Four carts: the cart buttons add instead, and the double click says so.
    buscar("cobre");
    ventana->Check_carritos()->setChecked(true);
    dialogos.llamadas.clear();
    acciones->DataGridViewListas_DblClick();
    EXPECT_EQ(dialogos.mensajes(), QStringList{t("Hay varios carritos de compra: para agregar el artículo use el botón \"Agregar a\" del "
                                                 "carrito que corresponda.")});
    ventana->Check_carritos()->setChecked(false);
    dialogos.llamadas.clear();
    // The more-results row.
    INI_Functions::grabar_parametro_ini(t("busqueda_cantidad_resultados"), t("1"));
    INI_Functions::grabar_parametro_ini(t("busqueda_cantidad_resultados_combo"), t("2"));
    buscar(" ");
    ASSERT_EQ(grilla().CellText(grilla().Rows() - 1, 0), kFilaMasResultados);
    grilla().RowColSet(grilla().Rows() - 1, 1);
    grilla().SetRowSelected(grilla().Rows() - 1, true);
    acciones->DataGridViewListas_DblClick();
    // A panel fill that fails.
    buscar("cobre");
    INI_Functions::grabar_parametro_ini(t("iva"), t("veintiuno"));
    acciones->DataGridViewListas_DblClick();
    EXPECT_TRUE(registro.lineas.empty());
    EXPECT_EQ(carrito()->Rows(), 0);
    EXPECT_TRUE(dialogos.mensajes().isEmpty());  // only the carts' case has something to tell
}

// A supplier's rule out of range (a discount of 125 %) leaves the panel without a price: neither
// the double click nor the automatic add of a lone result puts a line in the cart (at 0 or
// below), and the clerk is told why: by the panel's own range message.
TEST_F(AccionesListasTest, SinPrecioEnLaFichaNingunaLineaLlegaAlCarrito) {
    enganchar();
    abrir();
    ListGrid& reglas = *ventana->DataGridViewProveedores();
    Inicializar_grilla_reglas(reglas);
    reglas.AddItem(t("Luz\tGeneral para la lista\t\t125\t0"));
    INI_Functions::grabar_parametro_ini(t("busqueda_agregar_automaticamente"), t("1"));
    const QString sin_precio =
        t("El valor del descuento debe estar entre 0 y 100.  Por favor modifique el descuento y vuelva a intentarlo.");
    buscar("tubo");  // one result: the automatic add
    ASSERT_EQ(grilla().Rows(), 1);
    EXPECT_TRUE(panel->TextBox_PTotal_civa->text().isEmpty());
    EXPECT_TRUE(dialogos.mensajes().contains(sin_precio));
    dialogos.llamadas.clear();
    acciones->DataGridViewListas_DblClick();
    EXPECT_TRUE(dialogos.mensajes().contains(sin_precio));
    EXPECT_TRUE(registro.lineas.empty());
    EXPECT_EQ(registro.fusiones, 0);
    EXPECT_EQ(carrito()->Rows(), 0);

    // Back in range, the same double click adds the article at its price.
    reglas.SetCellText(0, 3, t("10"));
    acciones->DataGridViewListas_DblClick();
    ASSERT_EQ(registro.lineas.size(), 1u);
    EXPECT_GT(Numeros::a_numero(registro.lineas[0][2]), 0);
}

TEST_F(AccionesListasTest, ClicDerechoAbreLasUnidadesSoloConCodigoUnico) {
    enganchar();
    {
        DB_Functions::PermisoEscrituraListas permiso;
        // Supplier and code as another row of the lists has them, but in other letter case.
        DB_Functions::ejecutar_sql(QStringLiteral("INSERT INTO xls_listas (ID, Proveedor, Grupo, Codigo, Descripcion, Precio, Moneda) "
                                                  "VALUES (11, 'LUZ', 'Iluminación', 'c4', 'Cable otro', 9, '1')"),
                                   DB_Functions::kSelectorListas);
    }
    abrir();
    EXPECT_EQ(cantidad_mismo_proveedor_codigo(t("9")), t("2"));
    EXPECT_EQ(cantidad_mismo_proveedor_codigo(t("999")), t("0"));
    buscar("llave repetida");  // B1 twice
    acciones->DataGridViewListas_MouseDown(2);
    buscar("lampara led 12");
    acciones->DataGridViewListas_MouseDown(1);  // left button
    EXPECT_TRUE(registro.udem.isEmpty());
    acciones->DataGridViewListas_MouseDown(2);
    EXPECT_EQ(registro.udem, QList<bool>{true});
    panel->Command_unudaddemedida->click();
    EXPECT_EQ(registro.udem, (QList<bool>{true, false}));
}

TEST_F(AccionesListasTest, BotonesDeLaSolapa) {
    enganchar();
    abrir();
    buscar("cobre");
    acciones->DataGridViewListas_DblClick();
    ventana->findChild<QLineEdit*>(t("c1_text_Total"))->setText(t("99"));
    acciones->btn_cerrar_chango()->click();
    EXPECT_EQ(carrito()->Rows(), 0);
    EXPECT_EQ(total(), t("99"));  // the total is not touched
    acciones->btn_facturar()->click();
    EXPECT_EQ(registro.facturas, QList<int>{0});
    acciones->Btn_ExcelExport()->click();
    EXPECT_EQ(registro.exportaciones, QStringList{t("listas")});

    // Print: cancelled prints nothing; otherwise the results with the comment.
    acciones->Btn_Print_listas()->click();
    EXPECT_EQ(registro.impresos, 0);
    registro.cancelar_comentario = false;
    acciones->Btn_Print_listas()->click();
    EXPECT_EQ(registro.impresos, 1);
    EXPECT_TRUE(registro.pagina.contains(t("para el mostrador")));
    EXPECT_TRUE(registro.pagina.contains(t("Caño de cobre 1/2\"")));
}

TEST_F(AccionesListasTest, ImpresionSinLaFilaDeMasResultados) {
    // The results cut at the limit end with the row the clerk presses for more: the printed
    // list carries the articles only.
    for (const auto& [clave, valor] : {std::pair{"busqueda_cantidad_resultados", "1"}, {"busqueda_cantidad_resultados_combo", "2"}})
        INI_Functions::grabar_parametro_ini(t(clave), t(valor));
    enganchar();
    abrir();
    registro.cancelar_comentario = false;
    buscar(" ");
    ASSERT_GE(grilla().Rows(), 2);
    ASSERT_EQ(grilla().CellText(grilla().Rows() - 1, 0), kFilaMasResultados);
    acciones->Btn_Print_listas()->click();
    ASSERT_EQ(registro.impresos, 1);
    EXPECT_FALSE(registro.pagina.contains(t("Haga click"))) << registro.pagina.toStdString();
    EXPECT_FALSE(registro.pagina.contains(t("BRISOLVEK..."))) << registro.pagina.toStdString();
    EXPECT_TRUE(registro.pagina.contains(t("Tubo LED 50%"))) << registro.pagina.toStdString();
}

// A supplier's texts that look like numbers are shown and printed as written in every text
// column of the results (supplier, group, description, brand), never through a number format.
TEST_F(AccionesListasTest, TextosDelProveedorSeMuestranEImprimenComoSeEscribieron) {
    enganchar();
    abrir();
    registro.cancelar_comentario = false;
    buscar(" ");
    ASSERT_GE(grilla().Rows(), 3);
    const QStringList textos[] = {{t("0,10"), t("1.234,56"), t("&H1F")}, {t("00123"), t("1E5"), t("-5")},
                                  {t("7790001234567890ABCD"), t("12.345.678.901,23"), t("1234567890123,456789")}};
    const int columnas[] = {1, 2, 3};  // supplier, group, description: the printed texts
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) grilla().SetCellText(r, columnas[c], textos[r][c]);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(ListGridFormato::formatear(grilla().CellText(r, columnas[c]), grilla().ColFormat(columnas[c])), textos[r][c]) << r << " " << c;
    // The brand, not printed, is shown as written too.
    EXPECT_EQ(ListGridFormato::formatear(t("00123"), grilla().ColFormat(5)), t("00123"));
    acciones->Btn_Print_listas()->click();
    ASSERT_EQ(registro.impresos, 1);
    QStringList celdas;
    for (const QString& l : registro.pagina.split(QLatin1Char('\n'))) celdas << l.trimmed();
    for (const QStringList& fila : textos)
        for (const QString& texto : fila) EXPECT_TRUE(celdas.contains(texto)) << texto.toStdString() << "\n" << registro.pagina.toStdString();
}

TEST_F(AccionesListasTest, AgregarALosPedidos) {
    enganchar();
    abrir();
    acciones->Command_Faltante_Click();  // nothing on the panel
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("No hay un artículo seleccionado"));
    EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Exclamacion);
    EXPECT_TRUE(registro.pedidos.isEmpty());

    buscar("cobre");
    ASSERT_TRUE(panel->Command_Faltante->isEnabled());
    panel->Command_Faltante->click();
    EXPECT_EQ(registro.economicos, QStringList{t("Ñandú SA|A1")});
    EXPECT_EQ(registro.pedidos, QStringList{t("1")});
    ASSERT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_EQ(dialogos.llamadas[1].texto, t("Se agregó el artículo Caño de cobre 1/2\" a los pedidos."));
    EXPECT_EQ(dialogos.llamadas[1].titulo, t("Artículo agregado a los pedidos."));
    EXPECT_FALSE(panel->Picture_testigo[3]->isHidden());
    EXPECT_FALSE(panel->Command_Faltante->isEnabled());
    EXPECT_EQ(grilla().CellImage(grilla().row(), 1).toInt(), 8);

    // Without the cheapest-article check the order is still added.
    frmMain::enganches().mostrar_articulo_mas_economico = nullptr;
    acciones->Command_Faltante_Click();
    EXPECT_EQ(registro.pedidos.size(), 2);
}


}  // namespace
