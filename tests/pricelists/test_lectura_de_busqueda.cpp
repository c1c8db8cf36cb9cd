// The article panel's first fill read inside the search's own read of the files: the same
// article and marks as the database layer gives, and no read left open while the clerk is
// asked something or anything is written.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

#include "core/db_functions.h"
#include "core/ini.h"
#include "grid/listgrid.h"
#include "listas_busqueda_prueba.h"
#include "pricelists/busqueda_articulos.h"
#include "pricelists/articulo_panel.h"
#include "pricelists/detalle_articulo.h"
#include "pricelists/panel_precio_venta.h"
#include "pricelists/resultados_listas.h"
#include "pricelists/tab_listas_busqueda.h"
#include "shell/frmmain.h"
#include "support/ayudas_prueba.h"
#include "support/dialogos_guion.h"

using namespace Tab_Listas;

namespace {

// Runs `sql` on the file with a connection of its own; whether the engine took it.
bool ejecutar_en(const QString& archivo, const char* sql) {
    sqlite3* base = nullptr;
    bool hecho = sqlite3_open_v2(QFile::encodeName(archivo).constData(), &base, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                 sqlite3_exec(base, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(base);
    return hecho;
}

// Whether another program could write both files now: no read of this one holds them.
bool se_pueden_escribir(const ListasBusquedaPrueba& bases) {
    bool libres = true;
    for (const QString& nombre : {DB_Functions::kArchivoListas, DB_Functions::kArchivoClientes})
        libres = ejecutar_en(bases.archivo(nombre), "BEGIN EXCLUSIVE; ROLLBACK") && libres;
    return libres;
}

// The article and its marks as the panel reads them, every value with its type.
QStringList leido(const QString& id) {
    const DatosArticulo a = leer_articulo(id);
    const MarcasArticulo m = leer_marcas(a.codigo, a.proveedor, a.descripcion);
    QStringList s{a.grupo, a.descripcion, a.codigo, a.moneda, a.marca, a.unidad, a.observaciones, a.fechalista, a.proveedor};
    for (const QVariant& v : {a.precio, m.unidades, m.comentario}) s << QString::fromLatin1(v.typeName()) + t(":") + v.toString();
    for (const int n : {a.codigo_repetido, m.favorito, m.centinela, m.testigo, m.faltantes, m.faltantes_desc, m.pedidos, m.pedidos_desc})
        s << QString::number(n);
    return s;
}

ConsultaBusqueda todo() { return armar_consulta(t(" "), AjustesBusqueda{}, kCaptionBuscar); }

// Every article of the lists, read inside the search's read and by the database layer: the
// same texts, numbers and types. The lists file also holds tables named as the shop's marks
// (a careless or crafted file): inside the search's read the marks still come from the
// customer database, as the layer reads them.
TEST(LecturaDeBusqueda, ElArticuloYSusMarcasSonLosQueDaLaCapaDeDatos) {
    ListasBusquedaPrueba bases;
    ASSERT_TRUE(ejecutar_en(bases.archivo(DB_Functions::kArchivoListas),
                            "CREATE TABLE Brisolvek_articulos_testigo (Proveedor TEXT, Codigo TEXT, Tipo TEXT, Descripcion TEXT);"
                            "INSERT INTO Brisolvek_articulos_testigo VALUES ('Luz', 'C2', 'F', NULL), ('Luz', 'C5', 'U', 'ajeno');"
                            "CREATE TABLE Brisolvek_unidades_articulo (Proveedor TEXT, Codigo TEXT, Unidades INTEGER);"
                            "INSERT INTO Brisolvek_unidades_articulo VALUES ('Luz', 'C5', 99);"
                            "CREATE TABLE Brisolvek_pedidos (Proveedor TEXT, Codigo TEXT, Descripcion TEXT, Grupo TEXT, Estado TEXT);"
                            "INSERT INTO Brisolvek_pedidos VALUES ('Ferro', 'B1', 'x', 'y', 'Pedido');"));
    QStringList ids;
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(t("SELECT ID FROM xls_listas ORDER BY ID"), DB_Functions::kSelectorListas);
    ASSERT_TRUE(filas.es_tabla());
    for (int f = 0; f < filas.cantidad_filas(); ++f) ids << filas.valor(0, f).toString();
    ASSERT_EQ(ids.size(), 10);

    QList<QStringList> porLaCapa;
    for (const QString& id : ids) porLaCapa << leido(id);
    QList<QStringList> enLaBusqueda;
    {
        const LecturaDeBusqueda lectura;
        ASSERT_FALSE(consultar_resultados(todo()).filas.isEmpty());
        for (const QString& id : ids) {
            ASSERT_TRUE(LecturaDeBusqueda::abierta()) << "antes del artículo " << id.toStdString();
            enLaBusqueda << leido(id);
        }
        EXPECT_FALSE(se_pueden_escribir(bases));
    }
    EXPECT_FALSE(LecturaDeBusqueda::abierta());
    EXPECT_TRUE(se_pueden_escribir(bases));
    for (qsizetype i = 0; i < ids.size(); ++i) EXPECT_EQ(enLaBusqueda[i], porLaCapa[i]) << "artículo " << ids[i].toStdString();
    // The marks of the shop's own database, not of the lists file's tables: C5's units and
    // comment, no favourite mark on C2.
    EXPECT_EQ(porLaCapa[9][10], t("double:12"));
    EXPECT_EQ(porLaCapa[9][11], t("QString:el preferido del 50%"));
    EXPECT_EQ(porLaCapa[6][13], t("0"));  // C2: no favourite mark in the shop's database
}

// A search that asks the clerk something, or writes, has ended its read by then: the old
// price's question, the margin-rule questions, a discount rule's error, the automatic add to
// the cart; and every search ends it.
TEST(LecturaDeBusqueda, NingunaPreguntaNiEscrituraLaEncuentraAbierta) {
    ListasBusquedaPrueba bases;
    frmMain::enganches() = {};
    for (const auto& [clave, valor] :
         {std::pair{"iva", "21"}, {"decimales", "2"}, {"redondeo", "1"}, {"redondeo_tipo", "De 10 en 10"}, {"recargo_tarjeta", "0"}})
        INI_Functions::grabar_parametro_ini(t(clave), t(valor));
    DialogosGuion dialogos;
    QStringList vistos;  // each message's title, with whether both files could be written then
    dialogos.al_mostrar = [&](const QString&) { vistos << (se_pueden_escribir(bases) ? t("libres") : t("tomados")); };
    auto ventana = std::make_unique<frmMain>();
    ListasBusqueda::Inicializar_ListGrid_listas(*ventana);
    QStringList agregados;
    frmMain::enganches().agregar_linea_carrito1 = [&](frmMain&, const QStringList&) {
        agregados << (se_pueden_escribir(bases) ? t("libres") : t("tomados"));
    };
    const auto buscar = [&](const char* texto) {
        QLineEdit* caja = ventana->findChild<QLineEdit*>(t("TextBox_Buscar"));
        caja->setText(t(texto));
        QTest::keyClick(caja, Qt::Key_Return);
        EXPECT_FALSE(LecturaDeBusqueda::abierta()) << texto;
        EXPECT_TRUE(se_pueden_escribir(bases)) << texto;
    };

    // The older price of an article without one.
    dialogos.respuestas << Dialogos::Respuesta::Aceptar;
    buscar("pinza");
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Artículo sin precio"));

    // The margin edited on the article shown is offered as a rule before the next one loads
    // (the search's fill itself, the panel as the clerk left it).
    PanelArticulo& panel = *ListasBusqueda::de(*ventana)->panel();
    panel.TextBox_Ganancia->setText(t("50"));
    calcular_precio_venta(panel);
    ventana->cambio_descuento = true;
    ListasBusqueda::de(*ventana)->populate_grilla_listas(armar_consulta(t("cobre"), AjustesBusqueda::leer(), kCaptionBuscar));
    EXPECT_FALSE(LecturaDeBusqueda::abierta());
    ASSERT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_TRUE(dialogos.llamadas[1].texto.contains(t("grupo 'Herramientas'"))) << dialogos.llamadas[1].texto.toStdString();

    // A discount rule the price cannot take.
    ListGrid& reglas = *ventana->DataGridViewProveedores();
    for (int i = 0; i < 5; ++i) reglas.AddColumn(QString(), 1000, 4, 0);
    reglas.AddItem(t("Ñandú SA\tGeneral para la lista\tTodos los articulos del grupo\t150\t"));
    const qsizetype antes = dialogos.llamadas.size();
    buscar("cobre");
    ASSERT_GT(dialogos.llamadas.size(), antes);
    EXPECT_EQ(dialogos.llamadas.last().titulo, t("Error en el valor total del descuento"));

    // A lone result added to cart 1.
    INI_Functions::grabar_parametro_ini(t("busqueda_agregar_automaticamente"), t("1"));
    buscar("tubo");
    EXPECT_EQ(agregados, QStringList{t("libres")});

    EXPECT_EQ(vistos, QStringList(vistos.size(), t("libres")));
    ventana.reset();
    frmMain::enganches() = {};
}

}  // namespace
