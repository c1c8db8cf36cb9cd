// The exports of the article search, the news, the orders and the outgoings: each workbook
// written through the real library over the demo databases (with a few articles of our own)
// and read back.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <cmath>
#include <memory>

#include "core/db_functions.h"
#include "core/errores.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/regional.h"
#include "core/sentencia_sqlite.h"
#include "export/columnas_excel.h"
#include "export/cuerpos_excel.h"
#include "export/export_excel.h"
#include "export/libro_excel.h"
#include "grid/listgrid.h"
#include "core/numeros.h"
#include "pricelists/indice_busqueda.h"
#include "pricelists/precio_venta.h"
#include "pricelists/redondeo.h"
#include "reports/tab_reportes.h"
#include "shell/frmmain.h"
#include "shell/solapa_egresos.h"
#include "support/base_listas_prueba.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/grilla_prueba.h"
#include "support/lector_xlsx.h"
#include "lector_openpyxl.h"
#include "support/ayudas_prueba.h"

using namespace Export_Excel;

namespace {

const QString kNumero = t("#,##0.00_ ;[Red]-#,##0.00 ");

void ajustar(std::initializer_list<std::pair<const char*, const char*>> claves) {
    for (const auto& [clave, valor] : claves) INI_Functions::grabar_parametro_ini(t(clave), t(valor));
}

QString log_completo() {
    QFile log(General_Functions::ruta_log());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QString fecha_hoy() { return Regional::fecha_corta(QDate::currentDate()); }

// A price as the workbook stores it after the shop's rounding ("12.71" for 12.705).
QString redondeado(double precio) { return QString::number(Numeros::a_numero(Tab_Listas::redondear_precio(precio)), 'g', 15); }

// Runs a body through the frame into `nombre` of the folder: the workbook read back, or
// nothing when the export wrote none.
std::optional<HojaXlsx> exportar_a(const CarpetaTemporal& carpeta, DialogosGuion& dialogos, const QString& nombre, const Cuerpo& cuerpo) {
    dialogos.llamadas.clear();
    const QString ruta = carpeta.archivo(nombre);
    QFile::remove(ruta);
    dialogos.textos = {ruta};
    return exportar(cuerpo).isEmpty() ? std::nullopt : leer_xlsx(ruta);
}

// The demo databases with the rounding set and three articles of a supplier of our own:
// 90001 a dollar article with code 007, a comment with parts and every mark; 90002 an
// article without code (its marks must not show) of currency 3; 90003 without list price.
class ExportListasTest : public ::testing::Test {
protected:
    ExportListasTest() {
        ajustar({{"decimales", "2"}, {"redondeo", "1"}, {"redondeo_tipo", "Sin redondeo"}});
        {
            DB_Functions::PermisoEscrituraListas permiso;
            crear_base_listas({
                t("INSERT INTO xls_listas (ID, Proveedor, FechaLista, Grupo, Codigo, Descripcion, Marca, UnidaddeMedida, Precio, Moneda, "
                  "Observaciones) VALUES (90001, 'Zeta Export', '01/12/2026', 'Tubos', '007', 'Caño zeta', 'ZX', 'Metro', 10.5, '2', '')"),
                t("INSERT INTO xls_listas (ID, Proveedor, FechaLista, Grupo, Codigo, Descripcion, Marca, UnidaddeMedida, Precio, Moneda, "
                  "Observaciones) VALUES (90002, 'Zeta Export', '01/12/2026', 'Tubos', '', 'Codo zeta', 'ZX', 'Unidad', 20, '3', 'sin código')"),
                t("INSERT INTO xls_listas (ID, Proveedor, FechaLista, Grupo, Codigo, Descripcion, Marca, UnidaddeMedida, Precio, Moneda, "
                  "Observaciones) VALUES (90003, 'Zeta Export', '01/12/2026', 'Llaves', 'SINPRECIO', 'Llave zeta', 'ZX', 'Unidad', NULL, '1', '')"),
            });
        }
        for (const char* tipo : {"F", "C", "T"})
            for (const char* codigo : {"007", ""})
                marcar(t(codigo), t(tipo), QString());
        marcar(t("007"), t("U"), t("Caja x 12 %%K21%% ##fragil##"));
        marcar(QString(), t("U"), t("no se ve"));
        EXPECT_TRUE(DB_Functions::ejecutar_sql(t("INSERT INTO Brisolvek_pedidos (Codigo, Proveedor, Estado) VALUES ('007', 'Zeta Export', "
                                                 "'Pedido Pendiente')"),
                                               t("internal")));
        entrada.busqueda = t("zeta export");
        entrada.cajas = cajas_configuracion(t("21"), t("10"), t("1000"));
        entrada.reglas = {{t("Zeta Export"), t("General para la lista"), t("Todos los articulos del grupo"), t("10"), t("10+5")},
                          {t("Zeta Export"), t("Llaves"), t("Todos los articulos del grupo"), t("20"), t("30")}};
    }

    static void marcar(const QString& codigo, const QString& tipo, const QString& descripcion) {
        EXPECT_TRUE(DB_Functions::ejecutar_sql(t("INSERT INTO Brisolvek_articulos_testigo (Codigo, Proveedor, Tipo, Descripcion) VALUES (?, ?, ?, ?)"),
                                               t("internal"), {codigo, t("Zeta Export"), tipo, descripcion}));
    }

    std::optional<HojaXlsx> exportar_listas(const EntradaListas& e) {
        return exportar_a(bases, dialogos, t("listas.xlsx"), [&e](LibroExcel& libro) {
            escribir_listas(libro, e);
            return true;
        });
    }

    BasesDemo bases;
    DialogosGuion dialogos;
    EntradaListas entrada;
};

}  // namespace

TEST(ExcelColumnas, ListaDeColumnas) {
    struct Caso {
        const char* valor;
        int posiciones;
        QList<int> numeros;  // empty: refused
    };
    const QList<Caso> casos = {
        {"", 19, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {" 1 , 1,8", 19, {1, 1, 8}},
        {"2, 106,999", 21, {2, 106, 999}},
        {"100,125,500,1000", 19, {100, 125, 500, 1000}},
        {"18,20", 21, {18, 20}},
        {"1,", 19, {}},
        {"1,,2", 19, {}},
        {"uno", 19, {}},
        {"1.5", 19, {}},
        {"19", 19, {}},
        {"21", 21, {}},
        {"99", 21, {}},
        {"-1", 19, {}},
    };
    for (const Caso& c : casos) {
        const QString valor = t(c.valor);
        if (c.numeros.isEmpty()) {
            EXPECT_THROW(lista_columnas(valor, t("1,2,3,4,5,6,7,8,9,10"), c.posiciones), ErrorBrisolvek) << c.valor;
        } else {
            EXPECT_EQ(lista_columnas(valor, t("1,2,3,4,5,6,7,8,9,10"), c.posiciones), c.numeros) << c.valor;
        }
    }
}

TEST(ExcelColumnas, CatalogosDeTitulosYCeldas) {
    struct Caso {
        Catalogo catalogo;
        int numero;
        std::optional<const char*> titulo;
        bool celda;
    };
    const QList<Caso> casos = {
        {Catalogo::Listas, 0, "ID", true},
        {Catalogo::Listas, 3, "Grupo del Artículo", true},
        {Catalogo::Listas, 18, "Tiene un Pedido", true},
        {Catalogo::Listas, 104, "Cotiazción Dolar", true},
        {Catalogo::Listas, 115, "Precio de Venta en Pesos C/IVA", true},
        {Catalogo::Listas, 120, "Código de Barras", true},
        {Catalogo::Listas, 124, "Código de Barras", true},
        {Catalogo::Listas, 999, "", true},
        {Catalogo::Listas, 100, std::nullopt, false},
        {Catalogo::Listas, 125, std::nullopt, false},
        {Catalogo::Listas, 500, std::nullopt, false},
        {Catalogo::Novedades, 1, "Nombre del Proveedor", true},
        {Catalogo::Novedades, 16, "ID Proveedor según cliente", true},
        {Catalogo::Novedades, 17, std::nullopt, true},
        {Catalogo::Novedades, 20, std::nullopt, true},
        {Catalogo::Novedades, 113, "Porcentaje de Descuento (Calculado)", true},
        {Catalogo::Novedades, 114, std::nullopt, false},
        {Catalogo::Novedades, 999, "", true},
    };
    for (const Caso& c : casos) {
        const std::optional<QString> esperado = c.titulo ? std::optional<QString>(t(*c.titulo)) : std::nullopt;
        EXPECT_EQ(titulo_columna(c.catalogo, c.numero), esperado) << c.numero;
        EXPECT_EQ(da_celda(c.catalogo, c.numero), c.celda) << c.numero;
    }
}

// The computed columns agree with the pricing core's chain, and fail only for the terms
// they use.
TEST(ExcelColumnas, ColumnasCalculadasContraElNucleoDePrecios) {
    const CajasConfiguracion cajas = cajas_configuracion(t("21"), t("10,5"), t("1050,5"));
    TerminosFila f;
    f.precio = 1234.56;
    f.precio_anterior = 1000;
    f.ganancia = 15.5;
    f.descuento = 14.5;
    f.cajas = &cajas;
    const Tab_Listas::PreciosCalculados nucleo = Tab_Listas::calcular_precios(1234.56, {15.5, 14.5, 0}, 21);
    const Tab_Listas::PreciosCalculados anterior = Tab_Listas::calcular_precios(1000, {15.5, 14.5, 0}, 21);
    EXPECT_DOUBLE_EQ(valor_calculado(Catalogo::Listas, 109, f), nucleo.costo);
    EXPECT_DOUBLE_EQ(valor_calculado(Catalogo::Listas, 107, f), nucleo.sin_iva);
    EXPECT_DOUBLE_EQ(valor_calculado(Catalogo::Listas, 108, f), nucleo.con_iva);
    EXPECT_DOUBLE_EQ(valor_calculado(Catalogo::Listas, 112, f), nucleo.con_iva * 1.105);
    EXPECT_DOUBLE_EQ(valor_calculado(Catalogo::Listas, 110, f), (1.155 * 1.105 - 1) * 100);
    EXPECT_DOUBLE_EQ(valor_calculado(Catalogo::Listas, 115, f), nucleo.con_iva);  // a peso row is not converted
    f.dolares = true;
    EXPECT_DOUBLE_EQ(valor_calculado(Catalogo::Listas, 115, f), nucleo.con_iva * 1050.5);
    EXPECT_DOUBLE_EQ(valor_calculado(Catalogo::Listas, 108, f), nucleo.con_iva);  // only 115 converts
    EXPECT_DOUBLE_EQ(valor_calculado(Catalogo::Novedades, 108, f), nucleo.con_iva);
    EXPECT_DOUBLE_EQ(valor_calculado(Catalogo::Novedades, 111, f), anterior.con_iva);
    EXPECT_DOUBLE_EQ(valor_calculado(Catalogo::Novedades, 112, f), 15.5);

    // No list price: the price columns fail, the percentages do not.
    f.precio.reset();
    for (int n : {106, 107, 108, 109, 111, 112, 115}) EXPECT_THROW(valor_calculado(Catalogo::Listas, n, f), ErrorBrisolvek) << n;
    EXPECT_NO_THROW(valor_calculado(Catalogo::Listas, 110, f));
    EXPECT_NO_THROW(valor_calculado(Catalogo::Listas, 113, f));
    EXPECT_NO_THROW(valor_calculado(Catalogo::Novedades, 111, f));  // the old price is there

    // A box that is no number fails the columns that read it.
    const CajasConfiguracion malas = cajas_configuracion(t("veintiuno"), t(""), t("mil"));
    f.precio = 100;
    f.cajas = &malas;
    for (int n : {106, 108, 110, 111, 112, 115}) EXPECT_THROW(valor_calculado(Catalogo::Listas, n, f), ErrorBrisolvek) << n;
    EXPECT_DOUBLE_EQ(valor_calculado(Catalogo::Listas, 107, f), 100 * 1.155 * 0.855);
}

TEST(ExcelColumnas, LimiteDeFilasDeLaHoja) {
    EXPECT_NO_THROW(revisar_filas(kMaximoFilas - 12));
    EXPECT_THROW(revisar_filas(kMaximoFilas - 11), ErrorBrisolvek);
}

TEST_F(ExportListasTest, ColumnasElegidasMarcasComentarioYPrecios) {
    ajustar({{"excel_campos_listas", "0,1,4,8,9,13,14,16,17,18,101,102,106,115,116,117,119,120,124,999,500"}});
    const std::optional<HojaXlsx> hoja = exportar_listas(entrada);
    ASSERT_TRUE(hoja);
    EXPECT_EQ(hoja->valor(t("A1")), t("Lista generada automáticamente con Brisolvek el ") + fecha_hoy() + t("."));
    EXPECT_EQ(hoja->valor(t("A3")), t("Proveedores Varios."));
    // 21 items, the 500 among them, span the title block and the footer.
    EXPECT_TRUE(hoja->combinadas.contains(t("A1:U1")));
    EXPECT_EQ(hoja->fila(5), (QStringList{t("ID"), t("Proveedor"), t("Código del Artículo"), t("Precio de Lista"), t("Moneda"), t("Es Favorito?"),
                                          t("Es Centinela?"), t("Comentario"), t("Tiene un Pedido Pendiente"), t("Tiene un Pedido"),
                                          t("Porcentaje Ganancia (Texto)"), t("Porcentaje Descuento (Texto)"), t("Precio de Lista con IVA"),
                                          t("Precio de Venta en Pesos C/IVA"), t("Comentario entre (%%)"), t("Comentario entre (**)"),
                                          t("Comentario entre (##)"), t("Código de Barras"), t("Código de Barras")}));
    EXPECT_TRUE(hoja->celdas.contains(t("T5")));  // 999: an empty caption
    EXPECT_FALSE(hoja->celdas.contains(t("U5")));

    // 90001: code 007 as written, a dollar row converted only in 115.
    EXPECT_EQ(hoja->fila(6), (QStringList{t("90001"), t("Zeta Export"), t("007"), t("10.5"), t("Dolares"), t("Si"), t("Si"),
                                          t("Caja x 12 %%K21%% ##fragil##"), t("Si"), QString(), t("10+5"), t("10"), redondeado(10.5 * 1.21),
                                          redondeado(10.5 * 1000 * 1.155 * 0.9 * 1.21), t("K21"), QString(), t("fragil"), t("K21"),
                                          t("Caja x 12 %%K21%% ##fragil##")}));
    for (const char* ref : {"A6", "D6", "M6", "N6"}) {
        EXPECT_TRUE(hoja->celdas[t(ref)].numero) << ref;
        EXPECT_EQ(hoja->celdas[t(ref)].formato, kNumero) << ref;
    }
    // The code, the formulas ("10+5", "10") and the comment's parts are texts.
    for (const char* ref : {"C6", "K6", "L6", "O6"}) EXPECT_FALSE(hoja->celdas[t(ref)].numero) << ref;

    // 90002: no code, so no marks, comment or orders; currency 3 as written.
    EXPECT_EQ(hoja->fila(7), (QStringList{t("90002"), t("Zeta Export"), QString(), t("20"), t("3"), QString(), QString(), QString(), QString(),
                                          QString(), t("10+5"), t("10"), redondeado(20 * 1.21), redondeado(20 * 1.155 * 0.9 * 1.21)}));
    // 90003: the group rule wins; without list price its price cells are empty, the row
    // keeps its columns.
    const QStringList sinPrecio = hoja->fila(8);
    ASSERT_GE(sinPrecio.size(), 12);
    EXPECT_EQ(sinPrecio[2], t("SINPRECIO"));
    EXPECT_EQ(sinPrecio[3], QString());
    EXPECT_EQ(sinPrecio.mid(10, 2), (QStringList{t("30"), t("20")}));
    EXPECT_EQ(hoja->valor(t("M8")), QString());
    EXPECT_EQ(hoja->valor(t("N8")), QString());
    EXPECT_EQ(hoja->ultima_fila, 10);
    EXPECT_TRUE(hoja->valor(t("A10")).startsWith(t("Puede descargar Brisolvek")));
    EXPECT_TRUE(hoja->combinadas.contains(t("A10:U10")));
}

// A supplier's texts that read as numbers reach the workbook as written, in every text
// column (group, code, description, brand, unit, remarks, formula); numbers come only from
// the columns of figures (the row's ID, the list price). Read back by openpyxl as well.
TEST_F(ExportListasTest, TextosQueParecenNumerosQuedanComoSeEscribieron) {
    const struct {
        const char* id;
        const char* textos[6];  // group, code, description, brand, unit, remarks
        double precio;
    } articulos[] = {
        {"91001", {"001", "00123", "12345", "1E5", "-5", "12345678901234567890"}, 10.5},
        {"91002", {"0,5", "1E5", "-5", "+7", "1.000", "007"}, 20},
        {"91003", {"-0", "12345678901234567890", "3,14", " 42 ", "1e-3", "(5)"}, 1234.5},
    };
    {
        DB_Functions::PermisoEscrituraListas permiso;
        for (const auto& a : articulos) {
            DB_Functions::Parametros valores{t(a.id)};
            for (const char* texto : a.textos) valores << t(texto);
            valores << a.precio;
            ASSERT_TRUE(DB_Functions::ejecutar_sql(t("INSERT INTO xls_listas (ID, Proveedor, FechaLista, Grupo, Codigo, Descripcion, Marca, "
                                                     "UnidaddeMedida, Observaciones, Precio, Moneda) "
                                                     "VALUES (CAST(? AS INTEGER), 'Cifras SA', '01/12/2026', ?, ?, ?, ?, ?, ?, ?, '1')"),
                                                   DB_Functions::kSelectorListas, valores));
        }
    }
    ajustar({{"excel_campos_listas", "0,3,4,5,6,7,10,8,101"}});
    EntradaListas e = entrada;
    e.busqueda = t("cifras");
    const std::optional<HojaXlsx> hoja = exportar_listas(e);
    ASSERT_TRUE(hoja) << dialogos.mensajes().join(t(" / ")).toStdString();
    QString motivo;
    const QJsonObject leida = leida_por_openpyxl(bases.archivo(t("listas.xlsx")), motivo);
    ASSERT_FALSE(leida.isEmpty()) << motivo.toStdString();
    const QJsonObject celdas = leida[t("celdas")].toObject();
    const auto celda = [&](char columna, int fila) { return celdas[QStringLiteral("%1%2").arg(QLatin1Char(columna)).arg(fila)].toObject(); };

    int vistos = 0;
    for (int fila = 6; fila <= hoja->ultima_fila; ++fila) {
        for (const auto& a : articulos) {
            if (hoja->valor(QStringLiteral("A%1").arg(fila)) != t(a.id)) continue;
            SCOPED_TRACE(a.id);
            ++vistos;
            for (int i = 0; i < 6; ++i) {
                const QJsonObject texto = celda(char('B' + i), fila);
                EXPECT_EQ(texto[t("tipo")].toString(), t("s")) << a.textos[i];
                EXPECT_EQ(texto[t("valor")].toString(), t(a.textos[i]));
            }
            for (char columna : {'A', 'H'}) EXPECT_EQ(celda(columna, fila)[t("tipo")].toString(), t("n")) << columna;
            EXPECT_EQ(celda('A', fila)[t("valor")].toDouble(), t(a.id).toDouble());
            EXPECT_EQ(celda('H', fila)[t("valor")].toDouble(), a.precio);
            EXPECT_EQ(celda('H', fila)[t("formato")].toString(), kNumero);
            // No rule for the supplier: the margin's formula "0", a text like any formula.
            EXPECT_EQ(celda('I', fila)[t("tipo")].toString(), t("s"));
            EXPECT_EQ(celda('I', fila)[t("valor")].toString(), t("0"));
        }
    }
    EXPECT_EQ(vistos, 3);
}

// The condition is the search's own: its settings apply, typed quotes and brackets are
// values, and the comment is searched when the setting says so.
TEST_F(ExportListasTest, CondicionDeLaBusqueda) {
    ajustar({{"excel_campos_listas", "0"}});
    struct Caso {
        const char* texto;
        QList<std::pair<const char*, const char*>> ajustes;
        QStringList ids;
    };
    const QList<Caso> casos = {
        {"zeta export", {}, {t("90001"), t("90002"), t("90003")}},
        {"ZETA llaves", {}, {t("90003")}},
        {"fragil", {}, {}},
        {"fragil", {{"busqueda_buscar_en_comentarios", "1"}}, {t("90001")}},
        {"fragil", {{"busqueda_buscar_en_comentarios", "1"}, {"busqueda_ortografia", "1"}}, {t("90001")}},
        {"seta codo", {{"busqueda_ortografia", "1"}}, {t("90002")}},
        {"llaves de zeta", {{"busqueda_ignorarPreposiciones", "1"}, {"busqueda_terminos_similares", "1"}}, {t("90003")}},
        {"zeta' OR 1=1 --", {}, {}},
        {"[zeta]", {}, {}},
    };
    // Without the search index and with it: the same rows.
    for (const bool conIndice : {false, true})
    for (const Caso& c : casos) {
        if (conIndice) {
            ASSERT_TRUE(Tab_Listas::Indice_Busqueda::construir());
        }
        SCOPED_TRACE(conIndice ? "con el índice de búsqueda" : "sin índice");
        for (const char* clave : {"busqueda_buscar_en_comentarios", "busqueda_ortografia", "busqueda_ignorarPreposiciones",
                                  "busqueda_terminos_similares"})
            ajustar({{clave, "0"}});
        for (const auto& [clave, valor] : c.ajustes) ajustar({{clave, valor}});
        EntradaListas e = entrada;
        e.busqueda = t(c.texto);
        const std::optional<HojaXlsx> hoja = exportar_listas(e);
        ASSERT_TRUE(hoja) << c.texto;
        QStringList ids;
        for (int fila = 6; fila < hoja->ultima_fila - 1; ++fila) ids << hoja->valor(QStringLiteral("A%1").arg(fila));
        EXPECT_EQ(ids, c.ids) << c.texto;
        if (c.ids.isEmpty()) {
            // No rows: the title block and the footer, no header row.
            EXPECT_EQ(hoja->valor(t("A5")), QString()) << c.texto;
            EXPECT_TRUE(hoja->valor(t("A6")).startsWith(t("Puede descargar"))) << c.texto;
        }
    }
}

// With the search index current, a search's export (its count and its rows) reads the
// articles the index gives, never every article; a search the index cannot narrow reads them
// all.
TEST_F(ExportListasTest, LaBusquedaSeLeePorElIndiceDeBusqueda) {
    ASSERT_TRUE(Tab_Listas::Indice_Busqueda::construir());
    DB_Functions::Conexion conexion;
    DB_Functions::abrir_conexion(conexion, DB_Functions::kSelectorListas);
    sqlite3* base = DB_Functions::manejador_sqlite(conexion.base());
    const auto plan = [&](const QString& texto) {
        EntradaListas e = entrada;
        e.busqueda = texto;
        const DB_Functions::Sentencia s = consulta_exportacion_listas(e, base);
        conexion.preparar(s.sql);
        QStringList pasos;
        auto sentencia = conexion.sentencia(t("EXPLAIN QUERY PLAN ") + s.sql, s.parametros);
        while (sentencia->fila()) pasos << DB_Functions::texto_columna(sentencia->s(), 3);
        return pasos.join(QLatin1Char('\n'));
    };
    const QString porIndice = plan(t("zeta llaves"));
    EXPECT_TRUE(porIndice.contains(t("trigramas VIRTUAL TABLE"))) << porIndice.toStdString();
    EXPECT_FALSE(porIndice.contains(t("SCAN l"))) << porIndice.toStdString();
    ajustar({{"busqueda_ortografia", "1"}});
    EXPECT_TRUE(plan(t("zeta llaves")).contains(t("SCAN l")));
    Tab_Listas::Indice_Busqueda::soltar(base);
}

// The export of every article with the default columns: one row per list row, no limit,
// favourites in their place.
TEST_F(ExportListasTest, BusquedaVaciaExportaTodaLaLista) {
    ajustar({{"busqueda_cantidad_resultados", "1"}, {"busqueda_cantidad_resultados_combo", "10"}, {"mostrar_solo_favoritos", "1"}});
    EntradaListas e = entrada;
    e.busqueda = QString();
    const std::optional<HojaXlsx> hoja = exportar_listas(e);
    ASSERT_TRUE(hoja);
    const int articulos = DB_Functions::obtener_valor(t("SELECT COUNT(*) FROM xls_listas"), DB_Functions::kSelectorListas).toInt();
    EXPECT_EQ(hoja->ultima_fila, 5 + articulos + 2);
    EXPECT_EQ(hoja->fila(5), (QStringList{t("Proveedor"), t("Fecha Lista"), t("Grupo del Artículo"), t("Código del Artículo"),
                                          t("Descripción del Artículo"), t("Marca del Artículo"), t("Unidad de Medida"), t("Precio de Lista"),
                                          t("Moneda"), t("Observaciones")}));
    EXPECT_EQ(hoja->fila(6).value(0), t("Ferretería El Tornillo"));
    EXPECT_TRUE(hoja->celdas[t("H6")].numero);
    EXPECT_EQ(hoja->valor(t("H6")), t("3421.2"));
}

// Until the first row is complete a failure ends the export with its message and leaves no
// file; a bad setting fails only the export that needs it.
TEST_F(ExportListasTest, FallasAntesDeLaPrimeraFila) {
    struct Caso {
        const char* columnas;
        const char* busqueda;
        const char* iva;
        const char* mensaje;  // the start of the message; empty: exported
    };
    const QList<Caso> casos = {
        {"1,2,", "zeta", "21", "La lista de columnas para exportar a Excel"},
        {"1,25", "zeta", "21", "La lista de columnas para exportar a Excel"},
        {"1,106", "sinprecio", "21", "Hay un artículo sin precio de lista"},
        {"1,106", "zeta", "veintiuno", "El valor de \"I.V.A.\" de la configuración"},
        {"1,107", "zeta", "veintiuno", ""},
        {"1,106", "nada de esto existe", "veintiuno", ""},
    };
    for (const Caso& c : casos) {
        ajustar({{"excel_campos_listas", c.columnas}});
        EntradaListas e = entrada;
        e.busqueda = t(c.busqueda);
        e.cajas = cajas_configuracion(t(c.iva), t("10"), t("1000"));
        const std::optional<HojaXlsx> hoja = exportar_listas(e);
        if (*c.mensaje == 0) {
            EXPECT_TRUE(hoja) << c.columnas << " " << c.busqueda;
            continue;
        }
        EXPECT_FALSE(hoja) << c.columnas << " " << c.busqueda;
        EXPECT_FALSE(QFile::exists(bases.archivo(t("listas.xlsx"))));
        ASSERT_EQ(dialogos.mensajes().size(), 1) << c.columnas;
        EXPECT_TRUE(dialogos.mensajes()[0].startsWith(t(c.mensaje))) << dialogos.mensajes()[0].toStdString();
        EXPECT_TRUE(log_completo().contains(t("ER EX001 - 13 ") + t(c.mensaje)));
    }
}

// After the first row the export ends without messages: the desktop's refusal to open the
// file is passed over, and the log line still written.
TEST_F(ExportListasTest, TrasLaPrimeraFilaTerminaSinAvisos) {
    dialogos.abrir_resultado = false;
    const std::optional<HojaXlsx> hoja = exportar_listas(entrada);
    ASSERT_TRUE(hoja);
    EXPECT_EQ(dialogos.mensajes(), QStringList{t("Se termino de exportar a Excel.")});
    EXPECT_EQ(dialogos.llamadas.last().tipo, t("abrir_documento"));
    EXPECT_TRUE(log_completo().contains(t("Se termino de exportar a Excel")));
}

// The main window's point: the search box, the configuration boxes and the rules grid as
// they read when the button is pressed.
TEST_F(ExportListasTest, DesdeLaVentanaPrincipal) {
    ajustar({{"excel_campos_listas", "0,105,106,101"}});
    auto ventana = std::make_unique<frmMain>();
    ventana->TextBox_Buscar()->setText(t("zeta tubos"));
    ventana->Text_IVA()->setText(t("10,5"));
    ListGrid& reglas = *ventana->DataGridViewProveedores();
    for (int i = 0; i < 5; ++i) reglas.AddColumn(QString(), 1000, 4, 0);
    reglas.AddItem(t("Zeta Export\tGeneral para la lista\tTodos los articulos del grupo\t5\t25"));
    const QString ruta = bases.archivo(t("ventana.xlsx"));
    dialogos.textos = {ruta};
    Export_Excel::exportar_a_excel(*ventana, t("listas"), nullptr, QString(), QString());
    const std::optional<HojaXlsx> hoja = leer_xlsx(ruta);
    ASSERT_TRUE(hoja);
    EXPECT_EQ(hoja->fila(6), (QStringList{t("90001"), t("10.5"), redondeado(10.5 * 1.105), t("25")}));
    EXPECT_EQ(hoja->fila(7), (QStringList{t("90002"), t("10.5"), redondeado(20 * 1.105), t("25")}));
    EXPECT_EQ(hoja->ultima_fila, 9);
}

namespace {

// The workbook of a data report defined over the lists database with that table statement,
// chosen in the window by its name and exported as the clerk does.
std::optional<HojaXlsx> exportar_reporte_definido(BasesDemo& bases, DialogosGuion& dialogos, const QByteArray& nombre,
                                                  const QString& tabla) {
    {
        DB_Functions::PermisoEscrituraListas permiso;
        EXPECT_TRUE(DB_Functions::ejecutar_sql(
            t("INSERT INTO xls_reportes (report_nombre, report_filtro, report_query_grafico, report_db, report_tipo_grafico, "
              "report_tabla_query) VALUES (CAST(? AS TEXT), 'nada', 'SELECT proveedor, 1 FROM xls_proveedores', "
              "'external', 'torta', ?)"),
            DB_Functions::kSelectorListas, {nombre, tabla}));
    }
    frmMain::enganches() = {};
    frmMain::enganches().cargar_combo_reportes = [](frmMain& v) { TabReportes::cargar_combo_reportes(v); };
    auto ventana = std::make_unique<frmMain>();
    ventana->cargar();
    TabReportes& tab = *TabReportes::de(*ventana);
    tab.Combo_reportes()->setCurrentIndex(tab.Combo_reportes()->findText(QString::fromUtf8(nombre)));
    const QString ruta = bases.archivo(t("reporte.xlsx"));
    dialogos.textos = {ruta};
    Export_Excel::exportar_a_excel(*ventana, t("reportes"), nullptr, QString(), QString());
    frmMain::enganches() = {};
    return leer_xlsx(ruta);
}

}  // namespace

// A data report chosen in the window is written from its own definition's database, even when
// its name is bytes that are no UTF-8 (read back as text it would name no definition).
TEST(ExportReporteElegido, LeeLaBaseDeSuDefinicion) {
    BasesDemo bases;
    DialogosGuion dialogos;
    const QByteArray nombre("Proveedores \xFF al d\xED" "a");
    const DB_Functions::Filas proveedores =
        DB_Functions::obtener_filas(t("SELECT proveedor FROM xls_proveedores ORDER BY proveedor"), DB_Functions::kSelectorListas);
    ASSERT_GT(proveedores.cantidad_filas(), 0);
    QStringList esperados, escritos;
    for (int r = 0; r < proveedores.cantidad_filas(); ++r) esperados << DB_Functions::texto_o_vacio(proveedores.valor(0, r));
    const std::optional<HojaXlsx> hoja =
        exportar_reporte_definido(bases, dialogos, nombre, t("SELECT Proveedor FROM xls_proveedores ORDER BY Proveedor"));
    ASSERT_TRUE(hoja) << dialogos.mensajes().join(t(" / ")).toStdString();
    EXPECT_EQ(hoja->valor(t("A3")), QString::fromUtf8(nombre));
    EXPECT_EQ(hoja->fila(5), QStringList{t("Proveedor")});
    for (int r = 0; r < proveedores.cantidad_filas(); ++r) escritos << hoja->fila(6 + r).value(0);
    EXPECT_EQ(escritos, esperados);
}

// A sum that no number cell holds to its last digit is written as its exact figure, in the
// form a person reads, not cut to fifteen digits: 500 prices of 999.999.999.999,9913 (a sum no
// double holds) and 500 of 99.999.999.999,9913 (its cents the fifteenth and sixteenth digits);
// a sum of fifteen digits stays a number.
TEST(ExportReporteElegido, UnaSumaQueNingunNumeroLlevaSeEscribeExacta) {
    BasesDemo bases;
    DialogosGuion dialogos;
    ASSERT_EQ(DB_Functions::obtener_valor(t("SELECT COUNT(*) FROM xls_listas WHERE Proveedor = 'Pinturería Andina'"),
                                          DB_Functions::kSelectorListas),
              t("500"));
    const std::optional<HojaXlsx> hoja = exportar_reporte_definido(
        bases, dialogos, "Suma grande",
        t("SELECT Proveedor, SUM(999999999999.9913) AS Total, SUM(99999999999.9913) AS Parte, SUM(123.45) AS Chica FROM xls_listas "
          "WHERE Proveedor = 'Pinturería Andina' GROUP BY Proveedor"));
    ASSERT_TRUE(hoja) << dialogos.mensajes().join(t(" / ")).toStdString();
    EXPECT_EQ(hoja->fila(6), (QStringList{t("Pinturería Andina"), t("499999999999995,65"), t("49999999999995,65"), t("61725")}));
}

// --- News ---

namespace {

class ExportNovedadesTest : public ::testing::Test {
protected:
    ExportNovedadesTest() {
        ajustar({{"decimales", "2"}, {"redondeo", "1"}, {"redondeo_tipo", "Sin redondeo"}});
        entrada.proveedor = t("Todos");
        entrada.tipo = t("Todas");
        entrada.cajas = cajas_configuracion(t("21"), t("10"), t("1000"));
        entrada.reglas = {{t("Sanitarios Ñandú"), t("Griferías"), t("Todos los articulos del grupo"), t("5"), t("40")}};
    }

    std::optional<HojaXlsx> exportar_novedades(const EntradaListas& e) {
        return exportar_a(bases, dialogos, t("novedades.xlsx"), [&e](LibroExcel& libro) {
            escribir_novedades(libro, e);
            return true;
        });
    }

    static int contar(const QString& condicion) {
        return DB_Functions::obtener_valor(t("SELECT COUNT(*) FROM xls_Novedades WHERE ") + condicion, DB_Functions::kSelectorListas).toInt();
    }

    BasesDemo bases;
    DialogosGuion dialogos;
    EntradaListas entrada;
};

}  // namespace

TEST_F(ExportNovedadesTest, TodasConLasColumnasPorDefecto) {
    const std::optional<HojaXlsx> hoja = exportar_novedades(entrada);
    ASSERT_TRUE(hoja);
    EXPECT_EQ(hoja->valor(t("A1")), t("Novedades generadas automáticamente con Brisolvek el ") + fecha_hoy() + t("."));
    EXPECT_EQ(hoja->valor(t("A3")), t("Proveedores Varios."));
    EXPECT_TRUE(hoja->combinadas.contains(t("A1:F1")));
    EXPECT_EQ(hoja->fila(5), (QStringList{t("Tipo de Novedad"), t("Código del artículo"), t("Grupo del artículo"),
                                          t("Descripción del artículo (Anterior)"), t("Marca del artículo"), t("Descripción del artículo (Nueva)")}));
    EXPECT_EQ(hoja->ultima_fila, 5 + contar(t("1=1")) + 2);
    EXPECT_EQ(hoja->fila(6), (QStringList{t("Cambio de Precio"), t("FT-000001"), t("Cerrajería"), t("Picaporte doble balancín cromado"),
                                          t("Acindar"), t("Picaporte doble balancín cromado")}));
}

TEST_F(ExportNovedadesTest, FiltrosYColumnasCalculadas) {
    ajustar({{"excel_campos_novedades", "0,1,3,8,9,17,19,101,102,106,109,112,113,999,114"}});
    EntradaListas e = entrada;
    e.proveedor = t("Sanitarios Ñandú");
    e.tipo = t("Cambio de Precio");
    const std::optional<HojaXlsx> hoja = exportar_novedades(e);
    ASSERT_TRUE(hoja);
    // The supplier filter does not change the title; 15 items span it.
    EXPECT_EQ(hoja->valor(t("A3")), t("Proveedores Varios."));
    EXPECT_TRUE(hoja->combinadas.contains(t("A1:O1")));
    // 17 and 19 give cells but no caption, 114 neither: the header is shorter than the rows.
    EXPECT_EQ(hoja->fila(5), (QStringList{t("ID"), t("Nombre del Proveedor"), t("Código del artículo"), t("Precio de Lista (Anterior)"),
                                          t("Precio de Lista (Nuevo)"), t("Porcentaje Ganancia (Texto)"), t("Porcentaje Descuento (Texto)"),
                                          t("Precio de Lista C/IVA (Nuevo)"), t("Precio de Lista C/IVA (Anterior)"),
                                          t("Porcentaje de Ganancia (Calculada)"), t("Porcentaje de Descuento (Calculado)")}));
    EXPECT_TRUE(hoja->celdas.contains(t("L5")));
    EXPECT_FALSE(hoja->celdas.contains(t("M5")));
    EXPECT_EQ(hoja->fila(6), (QStringList{t("2"), t("Sanitarios Ñandú"), t("SN-000001"), t("147762.58"), t("155150.71"), QString(), t("x"),
                                          t("40"), t("5"), redondeado(155150.71 * 1.21), redondeado(147762.58 * 1.21), t("40"), t("5")}));
    EXPECT_TRUE(hoja->celdas.contains(t("N6")));
    EXPECT_FALSE(hoja->celdas.contains(t("O6")));
    EXPECT_EQ(hoja->ultima_fila,
              5 + contar(t("Proveedor='Sanitarios Ñandú' AND cambiotexto <> 'x' AND cambioprecio = 'x'")) + 2);
}

// A new article whose code, group, description and brand read as numbers: each as written;
// the new price a number.
TEST_F(ExportNovedadesTest, TextosQueParecenNumerosQuedanComoSeEscribieron) {
    {
        DB_Functions::PermisoEscrituraListas permiso;
        ASSERT_TRUE(DB_Functions::ejecutar_sql(
            t("INSERT INTO xls_Novedades (Proveedor, Codigo, alta, baja, cambiotexto, cambioprecio, GrupoLisNva, DescripLisNva, MarcaLisNva, "
              "PrecioLisAnt, PrecioLisNva) VALUES ('Cifras SA', '00123', 'x', '', '', '', '001', '12345', '-5', 0, 10.5)"),
            DB_Functions::kSelectorListas));
    }
    ajustar({{"excel_campos_novedades", "3,4,5,6,7,9"}});
    EntradaListas e = entrada;
    e.proveedor = t("Cifras SA");
    const std::optional<HojaXlsx> hoja = exportar_novedades(e);
    ASSERT_TRUE(hoja);
    EXPECT_EQ(hoja->fila(6), (QStringList{t("00123"), t("001"), t("12345"), t("-5"), t("12345"), t("10.5")}));
    for (const char* ref : {"A6", "B6", "C6", "D6", "E6"}) EXPECT_FALSE(hoja->celdas[t(ref)].numero) << ref;
    EXPECT_TRUE(hoja->celdas[t("F6")].numero);
}

TEST_F(ExportNovedadesTest, SinFilasSoloElPieYFallas) {
    // A quote in the supplier is a value: no rows, so only the footer.
    EntradaListas e = entrada;
    e.proveedor = t("O'Brien");
    std::optional<HojaXlsx> hoja = exportar_novedades(e);
    ASSERT_TRUE(hoja);
    EXPECT_EQ(hoja->ultima_fila, 2);
    EXPECT_TRUE(hoja->valor(t("A2")).startsWith(t("Puede descargar Brisolvek")));
    EXPECT_EQ(hoja->valor(t("A1")), QString());

    struct Caso {
        const char* tipo;
        const char* columnas;
        const char* mensaje;
    };
    for (const Caso& c : {Caso{"Baja", "2,106", "Hay un artículo sin precio de lista"},
                          Caso{"Todas", "2,21", "La lista de columnas para exportar a Excel"},
                          Caso{"Todas", "2 3", "La lista de columnas para exportar a Excel"}}) {
        ajustar({{"excel_campos_novedades", c.columnas}});
        e = entrada;
        e.tipo = t(c.tipo);
        EXPECT_FALSE(exportar_novedades(e)) << c.columnas;
        EXPECT_FALSE(QFile::exists(bases.archivo(t("novedades.xlsx"))));
        ASSERT_EQ(dialogos.mensajes().size(), 1);
        EXPECT_TRUE(dialogos.mensajes()[0].startsWith(t(c.mensaje))) << dialogos.mensajes()[0].toStdString();
    }
}

// --- Orders and outgoings ---

namespace {

// An orders grid of 12 columns: supplier, group, code, description, unit, brand, price,
// quantity, total, date, state, ID; `marcadas` the ticked rows.
void llenar_pedidos(GrillaPrueba& grilla, const QStringList& proveedores, const QList<int>& marcadas) {
    for (int c = 0; c < 12; ++c) grilla.AddColumn(QString(), 1000, 4, 0);
    for (int i = 0; i < proveedores.size(); ++i)
        grilla.AddItem(proveedores[i] + QStringLiteral("\tGrupo\t00%1\tArtículo %1\tUnidad\tMarca\t10,50\t%2\t21\t01/12/2026\tPedido\t%1")
                                            .arg(i + 1)
                                            .arg(i + 2),
                       -1, marcadas.contains(i));
}

}  // namespace

TEST(ExcelCuentas, PedidosMarcados) {
    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    struct Caso {
        QStringList proveedores;
        QList<int> marcadas;
        const char* titulo;
    };
    const QList<Caso> casos = {
        {{}, {}, "Proveedores Varios."},
        {{t("Acme"), t("Beta")}, {}, "Acme."},
        {{t("Acme"), t("Beta"), t("Acme")}, {0, 2}, "Acme."},
        {{t("Beta"), t("Acme"), t("Acme")}, {1, 2}, "Proveedores Varios."},
        {{t("Acme"), t("Beta")}, {0, 1}, "Proveedores Varios."},
    };
    for (const Caso& c : casos) {
        GrillaPrueba grilla;
        llenar_pedidos(grilla, c.proveedores, c.marcadas);
        const std::optional<HojaXlsx> hoja = exportar_a(carpeta, dialogos, t("pedidos.xlsx"), [&grilla](LibroExcel& libro) {
            escribir_pedidos(libro, grilla);
            return false;
        });
        ASSERT_TRUE(hoja) << c.titulo;
        EXPECT_TRUE(hoja->valor(t("A1")).startsWith(t("Pedido generado automáticamente con Brisolvek el "))) << c.titulo;
        EXPECT_TRUE(hoja->combinadas.contains(t("A1:G1")));
        EXPECT_EQ(hoja->valor(t("A3")), t(c.titulo));
        EXPECT_EQ(hoja->fila(5), (QStringList{t("Proveedor"), t("Rubro"), t("Código"), t("Descripción"), t("U.M."), t("Marca"), t("Cantidad")}));
        // One row per ticked line, in grid order; the frame's footer spans 8 columns.
        for (int k = 0; k < c.marcadas.size(); ++k) {
            const int i = c.marcadas[k];
            EXPECT_EQ(hoja->fila(6 + k), (QStringList{c.proveedores[i], t("Grupo"), QStringLiteral("00%1").arg(i + 1),
                                                      QStringLiteral("Artículo %1").arg(i + 1), t("Unidad"), t("Marca"), QString::number(i + 2)}));
            EXPECT_FALSE(hoja->celdas.value(QStringLiteral("C%1").arg(6 + k)).numero);
            // The quantity is a count: a number without money's two decimals.
            const CeldaXlsx cantidad = hoja->celdas.value(QStringLiteral("G%1").arg(6 + k));
            EXPECT_TRUE(cantidad.numero);
            EXPECT_EQ(cantidad.formato, t("#,##0"));
        }
        const int pie = 6 + int(c.marcadas.size()) + 1;
        EXPECT_EQ(hoja->ultima_fila, pie) << c.titulo;
        EXPECT_TRUE(hoja->combinadas.contains(QStringLiteral("A%1:H%1").arg(pie))) << c.titulo;
    }
}

TEST(ExcelCuentas, EgresosDesdeLaVentana) {
    BasesDemo bases;
    DialogosGuion dialogos;
    auto ventana = std::make_unique<frmMain>();
    ListGrid& grilla = *ventana->pagos().DataGridViewPagos;
    grilla.ClearAll();
    for (int c = 0; c < 9; ++c) grilla.AddColumn(QString(), 1000, 4, 0);
    grilla.AddItem(t("17\t03/12/2026\tGasto\tLuz del Sur S.A.\tFactura 0001-00000017\t15300,50\t0\tSi\t10/12/2026"));
    grilla.AddItem(t("18\t04/12/2026\tPago\t007\t1E5\t-200\t\tNo\t"));
    const QString ruta = bases.archivo(t("egresos"));
    dialogos.textos = {ruta};
    Export_Excel::exportar_a_excel(*ventana, t("pagos"), nullptr, QString(), QString());
    const std::optional<HojaXlsx> hoja = leer_xlsx(ruta + t(".xlsx"));
    ASSERT_TRUE(hoja);
    EXPECT_EQ(hoja->valor(t("A1")), t("Egresos generados  automáticamente con Brisolvek el ") + fecha_hoy() + t("."));
    EXPECT_EQ(hoja->valor(t("A3")), t("Grilla de Egresos"));
    EXPECT_EQ(hoja->fila(5), (QStringList{t("Fecha"), t("Movimiento"), t("razón Social"), t("Operación"), t("Monto"), t("Adeudado"), t("Pagado"),
                                          t("Próximo Vto.")}));
    EXPECT_EQ(hoja->fila(6), (QStringList{t("03/12/2026"), t("Gasto"), t("Luz del Sur S.A."), t("Factura 0001-00000017"), t("15300.5"), t("0"),
                                          t("Si"), t("10/12/2026")}));
    EXPECT_TRUE(hoja->celdas[t("E6")].numero);
    EXPECT_TRUE(hoja->celdas[t("F6")].numero);
    EXPECT_EQ(hoja->fila(7), (QStringList{t("04/12/2026"), t("Pago"), t("007"), t("1E5"), t("-200"), QString(), t("No")}));
    // A name or an operation that reads as a number stays the text it is.
    for (const char* ref : {"A6", "C7", "D7", "G6"}) EXPECT_FALSE(hoja->celdas[t(ref)].numero) << ref;
    EXPECT_TRUE(hoja->combinadas.contains(t("A9:H9")));
    EXPECT_EQ(dialogos.llamadas.last().tipo, t("abrir_documento"));
}

// A mode that is none of the six: the frame's footer alone, then the usual end.
TEST(ExcelCuentas, ModoDesconocido) {
    BasesDemo bases;
    DialogosGuion dialogos;
    auto ventana = std::make_unique<frmMain>();
    const QString ruta = bases.archivo(t("otro.xlsx"));
    dialogos.textos = {ruta};
    Export_Excel::exportar_a_excel(*ventana, t("Listas"), nullptr, QString(), QString());
    const std::optional<HojaXlsx> hoja = leer_xlsx(ruta);
    ASSERT_TRUE(hoja);
    EXPECT_EQ(hoja->ultima_fila, 2);
    EXPECT_TRUE(hoja->combinadas.contains(t("A2:H2")));
    EXPECT_EQ(dialogos.mensajes(), QStringList{t("Se termino de exportar a Excel.")});
}
