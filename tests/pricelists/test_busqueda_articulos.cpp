// The article search without windows: the text functions, the query with its bound
// patterns, and the same rows, order and pictures with and without the search index.
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <algorithm>
#include <string>
#include <vector>

#include "core/carpetas.h"
#include "core/ini.h"
#include "listas_busqueda_prueba.h"
#include "pricelists/busqueda_articulos.h"
#include "pricelists/indice_busqueda.h"
#include "pricelists/resultados_listas.h"
#include "support/base_listas_prueba.h"
#include "support/carpeta_temporal.h"
#include "support/grilla_prueba.h"
#include "support/ayudas_prueba.h"

using namespace Tab_Listas;

namespace {

TEST(TextosBusqueda, EscaparPreposicionesYPlurales) {
    struct Caso {
        QString (*funcion)(const QString&);
        const char* entrada;
        const char* salida;
    };
    const Caso casos[] = {
        {escapar_texto_like, "D'ANGELO", "D''ANGELO"},
        {escapar_texto_like, "[x]", "[[]x[]]"},
        {escapar_texto_like, "50%", "50[%]"},
        {escapar_texto_like, "a_b ñ", "a_b ñ"},
        {quitar_preposiciones, "caño de cobre", "CAÑO COBRE"},
        {quitar_preposiciones, "de caño para agua con rosca / codo \\ te", "DE CAÑO AGUA ROSCA CODO TE"},
        {quitar_preposiciones, "tubo de", "TUBO DE"},
        {quitar_plurales, "TUBOS PVC", " TUBO PVC"},
        {quitar_plurales, "LLAVES", " LLAV"},
        {quitar_plurales, "llaves  gas", " llav  gas"},
        {quitar_plurales, "mes", " mes"},
    };
    for (const Caso& c : casos) EXPECT_EQ(c.funcion(t(c.entrada)), t(c.salida)) << c.entrada;
}

TEST(TextosBusqueda, CondicionLigaCadaPalabra) {
    const Condicion c = armar_condicion_busqueda(escapar_texto_like(t(" d'angelo  [x] ")), t("''"));
    EXPECT_EQ(c.sql.count(t("LIKE ?")), 2);
    EXPECT_FALSE(c.sql.contains(t("angelo")));
    EXPECT_EQ(c.valores, (QVariantList{t("%d'angelo%"), t("%[[]x[]]%")}));
    EXPECT_TRUE(c.sql.endsWith(t("AND 1")));

    const Condicion vacia = armar_condicion_busqueda(t("   "), t("''"));
    EXPECT_EQ(vacia.sql, t("1"));
    EXPECT_TRUE(vacia.valores.isEmpty());
}

TEST(TextosBusqueda, FormasDeOrtografia) {
    EXPECT_EQ(formas_ortografia(t("vino")), (QStringList{t("VINO"), t("BINO")}));
    QStringList casa = formas_ortografia(t("casa"));
    EXPECT_EQ(casa.mid(0, 3), (QStringList{t("CASA"), t("CACA"), t("CAZA")}));
    EXPECT_EQ(casa.removeDuplicates(), 0);
    // Many letters with variants: the walk stops at the cap.
    EXPECT_EQ(formas_ortografia(t("sszzccvvbbyyllss")).size(), kMaximoFormasOrtografia);

    const Condicion c = armar_condicion_ortografia(t("vino d''a"), false);
    EXPECT_EQ(c.valores, (QVariantList{t("%vino%"), t("%BINO%"), t("%d'a%")}));
    EXPECT_EQ(c.sql.count(t(" 0) AND ")), 2);
}

TEST(TextosBusqueda, LimiteYCaptionDelBoton) {
    AjustesBusqueda a;
    a.cantidad_resultados = true;
    a.cantidad_resultados_combo = t("10");
    const ConsultaBusqueda limitada = armar_consulta(t("tornillo"), a, kCaptionBuscar);
    EXPECT_EQ(limitada.limite, 10);
    EXPECT_EQ(limitada.caption, kCaptionBuscarTodos);
    EXPECT_TRUE(limitada.sql.contains(t("LIMIT 11)")));
    const ConsultaBusqueda todas = armar_consulta(t("tornillo"), a, kCaptionBuscarTodos);
    EXPECT_EQ(todas.limite, 100000);
    EXPECT_EQ(todas.caption, kCaptionBuscar);
    a.cantidad_resultados_combo = t("muchos");
    EXPECT_EQ(armar_consulta(t("tornillo"), a, kCaptionBuscar).caption, kCaptionBuscar);
}

TEST(TextosBusqueda, RechazoDeTextosCortos) {
    AjustesBusqueda a;
    EXPECT_EQ(revisar_texto(QString(), a).texto, t("Por favor ingrese al menos un término en la búsqueda."));
    EXPECT_TRUE(revisar_texto(t("ab"), a).texto.isEmpty());
    a.limite_caracteres = true;
    a.limite_caracteres_combo = t("3");
    EXPECT_EQ(revisar_texto(t("abc"), a).texto,
              t("El texto a buscar es muy corto. Por favor ingrese un texto de más de 3 caracteres."));
    EXPECT_TRUE(revisar_texto(t("abcd"), a).texto.isEmpty());
}

TEST(TextosBusqueda, TrigramasDeLosPatrones) {
    EXPECT_EQ(Indice_Busqueda::consulta_trigramas({t("%cobre%")}), t("\"cob\" AND \"obr\" AND \"bre\""));
    // Sets of one character are that character; "_" and wider sets cut the run.
    EXPECT_EQ(Indice_Busqueda::consulta_trigramas({t("%[[]x[]]%")}), t("\"[x]\""));
    EXPECT_EQ(Indice_Busqueda::consulta_trigramas({t("%ab_cd%"), t("%w%")}), QString());
    EXPECT_EQ(Indice_Busqueda::consulta_trigramas({t("%a\"b%")}), t("\"a\"\"b\""));
    // Lower case, as the index keeps them, and each once.
    EXPECT_EQ(Indice_Busqueda::consulta_trigramas({t("%CAÑO%"), t("%caño%")}), t("\"cañ\" AND \"año\""));
}

// Each word offers its rarest trigram; the rarer words' trigrams join while they are
// expected to rule out more rows than they cost.
TEST(TextosBusqueda, TrigramasElegidosPorSuRareza) {
    const QHash<QString, qint64> filas = {{t("cin"), 60000}, {t("int"), 180000}, {t("nta"), 250000}, {t("mét"), 9000},
                                          {t("étr"), 9100},  {t("tri"), 300000}, {t("ric"), 320000}, {t("ica"), 270000},
                                          {t("rar"), 0},     {t("led"), 400000}};
    const auto cuantas = [&](const QString& trigrama) { return filas.value(trigrama, 500000); };
    struct Caso {
        QStringList patrones;
        const char* esperada;
    };
    const Caso casos[] = {
        {{t("%métrica%")}, "\"mét\""},
        {{t("%cinta%"), t("%métrica%")}, "\"mét\" AND \"cin\""},
        // A common word is not worth its entries next to a rare one.
        {{t("%led%"), t("%métrica%")}, "\"mét\""},
        {{t("%led%")}, "\"led\""},
        // A trigram found in no row ends the search at once.
        {{t("%cinta%"), t("%rara%")}, "\"rar\""},
        {{t("%w%"), t("%mm%")}, ""},
        {{t("%w%"), t("%cinta%")}, "\"cin\""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Indice_Busqueda::consulta_elegida(c.patrones, cuantas, 1000000), t(c.esperada)) << c.patrones.join(t(" ")).toStdString();
}

// --- Searches on the fixture ---

QStringList ids(const ResultadoListas& r) {
    QStringList salida;
    for (const FilaResultado& f : r.filas) salida << f.texto.copia().section(QLatin1Char('\t'), 0, 0);
    return salida;
}

class BusquedaListas : public ::testing::Test {
protected:
    ResultadoListas buscar(const QString& texto, bool indice, bool* conIndice = nullptr, const AjustesBusqueda& a = {}) {
        return consultar_resultados(armar_consulta(texto, a, kCaptionBuscar), indice, conIndice);
    }
    ListasBusquedaPrueba bases;
};

TEST_F(BusquedaListas, MismasFilasConYSinIndice) {
    ASSERT_TRUE(Indice_Busqueda::construir());
    struct Caso {
        const char* texto;
        QStringList ids;
        bool narrowed;
    };
    const Caso casos[] = {
        {"caño", {"1", "2"}, true},
        {"CAÑO cobre", {"1", "2"}, true},
        {"cobre 3/4", {"2"}, true},
        {"d'angelo", {"3"}, true},
        {"[x]", {"3"}, true},
        {"50%", {"3", "8"}, true},
        {"lámpara", {"6"}, true},
        {"LAMPARA", {"7"}, true},
        {"uso_general", {"9"}, true},
        {"a_b", {"4", "5"}, false},  // "_" is any one character: "repetida Bahco"; favourites first
        {"[unipolar]", {"9"}, true},
        {"unipolar", {"9", "10"}, true},
        {"ñandú", {"1", "2"}, true},
        {"zzz nada", {}, true},
        {"w", {"6", "7"}, false},
    };
    for (const Caso& c : casos) {
        bool conIndice = false;
        const ResultadoListas sin = buscar(t(c.texto), false);
        const ResultadoListas con = buscar(t(c.texto), true, &conIndice);
        EXPECT_EQ(ids(sin), c.ids) << c.texto;
        EXPECT_EQ(conIndice, c.narrowed) << c.texto;
        ASSERT_EQ(con.filas.size(), sin.filas.size()) << c.texto;
        for (qsizetype i = 0; i < con.filas.size(); ++i) {
            EXPECT_EQ(con.filas[i].texto.copia(), sin.filas[i].texto.copia()) << c.texto;
            EXPECT_EQ(con.filas[i].imagen, sin.filas[i].imagen) << c.texto;
        }
    }
}

// The marks looked up for each hit give the rows, order and pictures the whole query
// gives with the engine counting them: favourites with two marks, marks written in
// another case, an article without code, orders by description and group.
TEST_F(BusquedaListas, LecturaRapidaComoLaConsultaCompleta) {
    for (const char* sql : {
             "INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('Luz', 'C3', 'F')",
             "INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('luz', 'c4', 'f')",
             "INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('ÑANDÚ SA', 'a1', 't')",
             "INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('Ferro', '', 'F')",
             "INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('Ferro', NULL, 'C')",
             "INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('Luz', 'C5', 'C')",
             "INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('Luz', 'C5', 'C')",
             "INSERT INTO Brisolvek_pedidos (Proveedor, Codigo, Descripcion, Grupo, Estado) "
             "VALUES ('LUZ', 'c5', 'CABLE UNIPOLAR', 'iluminación', 'pedido')",
             "INSERT INTO Brisolvek_pedidos (Proveedor, Codigo, Descripcion, Grupo, Estado) "
             "VALUES ('Luz', 'C4', 'Cable unipolar', 'Iluminación', 'Pedido')",
             "INSERT INTO Brisolvek_pedidos (Proveedor, Codigo, Descripcion, Grupo, Estado) "
             "VALUES ('Ferro', 'B1', NULL, 'Herramientas', 'Pedido Pendiente')",
         })
        ASSERT_TRUE(DB_Functions::ejecutar_sql(t(sql), QStringLiteral("internal")));
    ASSERT_TRUE(Indice_Busqueda::construir());
    AjustesBusqueda limitada;
    limitada.cantidad_resultados = true;
    limitada.cantidad_resultados_combo = t("2");
    AjustesBusqueda soloFavoritos;
    soloFavoritos.solo_favoritos = true;
    const AjustesBusqueda ajustes[] = {AjustesBusqueda{}, limitada, soloFavoritos};
    for (const char* texto : {" ", "luz", "cable", "ferro", "caño", "led", "zzz nada", "w", "a_b", "cobre 1/2", "sa_caños", "led 12"}) {
        for (const AjustesBusqueda& a : ajustes) {
            const ConsultaBusqueda c = armar_consulta(t(texto), a, kCaptionBuscar);
            const ResultadoListas completa = consultar_resultados(c, false, nullptr, Lectura::ConsultaCompleta);
            for (const bool indice : {false, true}) {
                const ResultadoListas rapida = consultar_resultados(c, indice, nullptr, Lectura::Rapida);
                const std::string caso = std::string(texto) + (indice ? " con índice" : "") + (a.cantidad_resultados ? " limitada" : "") +
                                         (a.solo_favoritos ? " solo favoritos" : "");
                EXPECT_EQ(rapida.mas_resultados, completa.mas_resultados) << caso;
                ASSERT_EQ(rapida.filas.size(), completa.filas.size()) << caso;
                for (qsizetype i = 0; i < rapida.filas.size(); ++i) {
                    EXPECT_EQ(rapida.filas[i].texto.copia(), completa.filas[i].texto.copia()) << caso;
                    EXPECT_EQ(rapida.filas[i].imagen, completa.filas[i].imagen) << caso << " " << rapida.filas[i].texto.copia().toStdString();
                    EXPECT_EQ(rapida.filas[i].favorito, completa.filas[i].favorito) << caso;
                }
            }
        }
    }
    // Two favourite marks count 2: the article shows once among the others (first in the
    // result, marked but not favourite) and once on top as a favourite.
    const ResultadoListas tubo = buscar(t("tubo"), true);
    ASSERT_EQ(tubo.filas.size(), 2);
    EXPECT_FALSE(tubo.filas[0].favorito);
    EXPECT_EQ(tubo.filas[0].imagen, kImagenMarcado);
    EXPECT_TRUE(tubo.filas[1].favorito);
    EXPECT_EQ(tubo.filas[1].imagen, kImagenFavoritoMarcado);
}

// A long search gives the whole query's rows, order, texts and pictures, with favourites
// and marks spread over its length and limits that cut it part-way.
TEST_F(BusquedaListas, LecturaLargaComoLaConsultaCompleta) {
    crear_base_listas({t("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 1299) "
                         "INSERT INTO xls_listas (ID, Proveedor, Grupo, Codigo, Descripcion, Marca, Precio, Moneda) "
                         "SELECT i, CASE i % 3 WHEN 0 THEN 'Luz' WHEN 1 THEN 'Ferro' ELSE i END, 'Grupo ' || (i % 7), 'M' || i, "
                         "'Manguera serie ' || i, CASE WHEN i % 50 = 0 THEN i * 0.5 ELSE 'Marca' END, i * 1.005, '1' FROM n")});
    for (const char* sql : {"INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('Luz', 'M300', 'F')",
                            "INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('ferro', 'm1000', 'F')",
                            "INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('Luz', 'M1203', 'C')",
                            "INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('302', 'M302', 'F')",
                            "INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('Ferro', 'M700', 'T')",
                            // beyond where the limited searches below cut the reading
                            "INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('Luz', 'M1290', 'F')"})
        ASSERT_TRUE(DB_Functions::ejecutar_sql(t(sql), QStringLiteral("internal")));
    ASSERT_TRUE(Indice_Busqueda::construir());
    // Without a limit, and with a limit that cuts the long reading short in its second half.
    const struct {
        const char* texto;
        const char* limite;
    } casos[] = {{"manguera", nullptr}, {"serie 1", nullptr}, {"grupo 3", nullptr}, {" ", nullptr}, {"manguera", "1000"}, {"serie", "1100"}};
    for (const auto& [texto, limite] : casos) {
        AjustesBusqueda ajustes;
        ajustes.cantidad_resultados = limite != nullptr;
        ajustes.cantidad_resultados_combo = limite ? t(limite) : QString();
        const ConsultaBusqueda c = armar_consulta(t(texto), ajustes, kCaptionBuscar);
        const ResultadoListas completa = consultar_resultados(c, false, nullptr, Lectura::ConsultaCompleta);
        ASSERT_GT(completa.filas.size(), 300) << texto;
        EXPECT_EQ(completa.mas_resultados, limite != nullptr) << texto;
        for (const bool indice : {false, true}) {
            const ResultadoListas rapida = consultar_resultados(c, indice);
            const std::string caso = std::string(texto) + (indice ? " con índice" : "") + (limite ? " hasta " + std::string(limite) : "");
            EXPECT_EQ(rapida.mas_resultados, completa.mas_resultados) << caso;
            ASSERT_EQ(rapida.filas.size(), completa.filas.size()) << caso;
            for (qsizetype i = 0; i < rapida.filas.size(); ++i) {
                ASSERT_EQ(rapida.filas[i].texto.copia(), completa.filas[i].texto.copia()) << caso << " fila " << i;
                EXPECT_EQ(rapida.filas[i].imagen, completa.filas[i].imagen) << caso << " fila " << i;
                EXPECT_EQ(rapida.filas[i].favorito, completa.filas[i].favorito) << caso << " fila " << i;
            }
        }
    }
    // Numbers written into the text columns show as the engine keeps them there.
    QHash<QString, QString> por_id;
    for (const FilaResultado& f : buscar(t("manguera"), true).filas) por_id.insert(f.texto.copia().section(QLatin1Char('\t'), 0, 0), f.texto.copia());
    EXPECT_EQ(por_id.value(t("500")), t("500\t500\tGrupo 3\tManguera serie 500\tPesos\t250.0\t502,5\t+"));
    EXPECT_EQ(por_id.value(t("1150")), t("1150\tFerro\tGrupo 2\tManguera serie 1150\tPesos\t575.0\t1155,75\t+"));
}

// A limited search gives the whole query's rows, pictures and more-results row for every
// limit around the number of favourites that hold the words: none, one before the cut,
// some on both sides of it, more than the limit, and one with two favourite marks (which
// also shows among the others when the cut reaches it).
TEST_F(BusquedaListas, LimitesAlrededorDeLosFavoritos) {
    crear_base_listas({t("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
                         "INSERT INTO xls_listas (ID, Proveedor, Grupo, Codigo, Descripcion, Marca, Precio, Moneda) "
                         "SELECT 100 + i, 'Riego', 'Mangueras', 'R' || i, 'Manguera serie ' || i, 'Marca', i * 1.5, '1' FROM n")});
    bases.tocar_listas();
    ASSERT_TRUE(Indice_Busqueda::construir());
    const std::vector<std::vector<int>> favoritos = {
        {},
        {3},
        {3, 12, 25, 38},
        {2, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25},
        {4, 4, 30},  // the fourth twice a favourite
        {1, 4, 4, 10, 11, 14, 16, 18},
    };
    for (const std::vector<int>& marcados : favoritos) {
        ASSERT_TRUE(DB_Functions::ejecutar_sql(t("DELETE FROM Brisolvek_articulos_testigo WHERE Proveedor = 'Riego'"), QStringLiteral("internal")));
        std::string nombre = "favoritos";
        for (const int id : marcados) {
            ASSERT_TRUE(DB_Functions::ejecutar_sql(
                t("INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('Riego', 'R%1', 'F')").arg(id), QStringLiteral("internal")));
            nombre += " " + std::to_string(id);
        }
        // "serie 1" holds the first and the tenth to the nineteenth only.
        for (const char* texto : {"manguera", "serie 1"}) {
            for (const int limite : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 50}) {
                AjustesBusqueda a;
                a.cantidad_resultados = true;
                a.cantidad_resultados_combo = QString::number(limite);
                const ConsultaBusqueda c = armar_consulta(t(texto), a, kCaptionBuscar);
                const ResultadoListas completa = consultar_resultados(c, false, nullptr, Lectura::ConsultaCompleta);
                for (const bool indice : {false, true}) {
                    const ResultadoListas rapida = consultar_resultados(c, indice);
                    const std::string caso = nombre + ", \"" + texto + "\" hasta " + std::to_string(limite) + (indice ? " con índice" : "");
                    EXPECT_EQ(ids(rapida), ids(completa)) << caso;
                    EXPECT_EQ(rapida.mas_resultados, completa.mas_resultados) << caso;
                    for (qsizetype i = 0; i < std::min(rapida.filas.size(), completa.filas.size()); ++i) {
                        EXPECT_EQ(rapida.filas[i].favorito, completa.filas[i].favorito) << caso << " fila " << i;
                        EXPECT_EQ(rapida.filas[i].imagen, completa.filas[i].imagen) << caso << " fila " << i;
                        EXPECT_EQ(rapida.filas[i].texto.copia(), completa.filas[i].texto.copia()) << caso << " fila " << i;
                    }
                }
            }
        }
    }
}

// Lists IDs can be any 64-bit whole number: from the lowest to the highest, across zero,
// every article is found, in ID order, with and without the index and a limit.
TEST_F(BusquedaListas, IdsEnLosExtremosDeSesentaYCuatroBits) {
    const QStringList extremos = {t("-9223372036854775808"), t("-9223372036854775807"), t("-1"), t("0"),
                                  t("1"), t("2"), t("9223372036854775806"), t("9223372036854775807")};
    QStringList sentencias = {t("DELETE FROM xls_listas")};
    for (const QString& id : extremos)
        sentencias << t("INSERT INTO xls_listas (ID, Proveedor, Grupo, Codigo, Descripcion, Marca, Precio, Moneda) "
                        "VALUES (%1, 'Borde', 'Extremos', 'E%1', 'Tornillo extremo', 'Marca', 1, '1')").arg(id);
    crear_base_listas(sentencias);
    bases.tocar_listas();
    ASSERT_TRUE(Indice_Busqueda::construir());
    AjustesBusqueda limitada;
    limitada.cantidad_resultados = true;
    limitada.cantidad_resultados_combo = t("5");
    for (const char* texto : {"tornillo extremo", "borde", " "}) {
        for (const bool indice : {false, true}) {
            const std::string caso = std::string(texto) + (indice ? " con índice" : "");
            const ResultadoListas todos = buscar(t(texto), indice);
            EXPECT_EQ(ids(todos), extremos) << caso;
            EXPECT_FALSE(todos.mas_resultados) << caso;
            const ResultadoListas cinco = buscar(t(texto), indice, nullptr, limitada);
            EXPECT_EQ(ids(cinco), extremos.mid(0, 5)) << caso;
            EXPECT_TRUE(cinco.mas_resultados) << caso;
        }
    }
}

// With the index, the words are checked on the rows it gives outside the engine: the
// answers are the engine's LIKE on the joined fields, a "_" across two fields, a blob, a
// letter beyond the ones the index keeps and rows the index gives that the words rule out.
TEST_F(BusquedaListas, PalabrasDecididasSobreLasFilasDelIndice) {
    crear_base_listas({
        t("INSERT INTO xls_listas (ID, Proveedor, Grupo, Codigo, Descripcion, Marca, Precio, Moneda, Observaciones) "
          "VALUES (11, 'Otro', 'Varios', 'D1', 'Artículo de prueba', X'426C6F62', 5, '1', 'uso general')"),
        t("INSERT INTO xls_listas (ID, Proveedor, Grupo, Codigo, Descripcion, Marca, Precio, Moneda, Observaciones) "
          "VALUES (12, 'Otro', 'Varios', 'D2', 'Resistencia 10 Ω', 'Ohmite', 6, '1', 'usoXgeneral')"),
    });
    bases.tocar_listas();
    ASSERT_TRUE(Indice_Busqueda::construir());
    struct Caso {
        const char* texto;
        QStringList ids;
    };
    const Caso casos[] = {
        {"sa_caños", {"1", "2"}},      // supplier and group, the blank between them taken by "_"
        {"cobre 1/2", {"1"}},          // the index gives both copper pipes
        {"led 12", {"7"}},
        {"LÁMPARA", {"6"}},            // accents told apart, case not
        {"blob", {"11"}},              // a blob joins the text as its bytes
        {"uso_gen", {"9", "11", "12"}},
        {"resistencia ω", {"12"}},     // Ω folds to ω outside the index's letters
        {"ohm 10", {"12"}},
        {"prueba zzz", {}},
    };
    for (const Caso& c : casos) {
        const QStringList& esperados = c.ids;
        bool conIndice = false;
        const ResultadoListas sin = buscar(t(c.texto), false);
        const ResultadoListas con = buscar(t(c.texto), true, &conIndice);
        EXPECT_EQ(ids(sin), esperados) << c.texto;
        EXPECT_TRUE(conIndice) << c.texto;
        ASSERT_EQ(con.filas.size(), sin.filas.size()) << c.texto;
        for (qsizetype i = 0; i < con.filas.size(); ++i) {
            EXPECT_EQ(con.filas[i].texto.copia(), sin.filas[i].texto.copia()) << c.texto;
            EXPECT_EQ(con.filas[i].imagen, sin.filas[i].imagen) << c.texto;
        }
    }
    // A limit counts only the rows the words keep.
    AjustesBusqueda limitada;
    limitada.cantidad_resultados = true;
    limitada.cantidad_resultados_combo = t("2");
    const ConsultaBusqueda c = armar_consulta(t("uso_gen"), limitada, kCaptionBuscar);
    const ResultadoListas completa = consultar_resultados(c, false, nullptr, Lectura::ConsultaCompleta);
    const ResultadoListas rapida = consultar_resultados(c, true);
    EXPECT_EQ(ids(rapida), (QStringList{t("9"), t("11")}));
    EXPECT_EQ(ids(rapida), ids(completa));
    EXPECT_TRUE(rapida.mas_resultados);
    EXPECT_EQ(rapida.mas_resultados, completa.mas_resultados);
}

// The marks are read again after the shop changed them, the lists after a new file.
TEST_F(BusquedaListas, MarcasYListasNuevasEntreBusquedas) {
    ASSERT_TRUE(Indice_Busqueda::construir());
    ResultadoListas r = buscar(t("unipolar"), true);
    ASSERT_EQ(ids(r), (QStringList{t("9"), t("10")}));
    EXPECT_EQ(r.filas[1].imagen, 0);
    ASSERT_TRUE(DB_Functions::ejecutar_sql(t("INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('Luz', 'C5', 'C')"),
                                           QStringLiteral("internal")));
    r = buscar(t("unipolar"), true);
    ASSERT_EQ(r.filas.size(), 2);
    EXPECT_EQ(r.filas[1].imagen, kImagenMarcado);
    ASSERT_TRUE(DB_Functions::ejecutar_sql(t("INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('Luz', 'C5', 'F')"),
                                           QStringLiteral("internal")));
    r = buscar(t("unipolar"), true);
    EXPECT_EQ(ids(r), (QStringList{t("10"), t("9")}));
    EXPECT_EQ(r.filas[0].imagen, kImagenFavoritoMarcado);
}

// A search without a limit reads the lists in stretches of IDs: a row written in place
// beyond the last ID, the file's size and time left as they were, is read at the next one.
TEST_F(BusquedaListas, FilaNuevaEnElLugarEntreBusquedasSinLimite) {
    ASSERT_EQ(ids(buscar(t("unipolar"), false)), (QStringList{t("9"), t("10")}));
    const QString listas = bases.archivo(DB_Functions::kArchivoListas);
    const QDateTime hora = QFileInfo(listas).lastModified();
    const qint64 tamanio = QFileInfo(listas).size();
    crear_base_listas({t("INSERT INTO xls_listas (ID, Proveedor, Grupo, Codigo, Descripcion, Precio, Moneda) "
                         "VALUES (40, 'Luz', 'Iluminación', 'C40', 'Cable unipolar rojo', 12, '1')")});
    {
        QFile f(listas);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(hora, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(QFileInfo(listas).size(), tamanio);
    EXPECT_EQ(ids(buscar(t("unipolar"), false)), (QStringList{t("9"), t("10"), t("40")}));
}

// A row text reads as QString::fromUtf8 reads the whole row, whichever way the search goes
// (a byte-order mark, bytes that are no UTF-8), the rows around it untouched.
TEST_F(BusquedaListas, TextosQueNoSonUtf8ComoLosLeeQt) {
    const QByteArray descripcion("\xEF\xBB\xBF" "cable \xC3( \xFF unipolar \xE2\x82");
    crear_base_listas({t("INSERT INTO xls_listas (ID, Proveedor, Grupo, Codigo, Descripcion, Precio, Moneda) "
                         "VALUES (30, 'Luz', 'Iluminación', 'C30', CAST(X'") +
                       QString::fromLatin1(descripcion.toHex()) + t("' AS TEXT), 12, '1')")});
    bases.tocar_listas();
    ASSERT_TRUE(Indice_Busqueda::construir());
    AjustesBusqueda limitada;
    limitada.cantidad_resultados = true;
    limitada.cantidad_resultados_combo = t("1");
    for (const bool indice : {false, true}) {
        for (const AjustesBusqueda& a : {AjustesBusqueda{}, limitada}) {
            const ResultadoListas r = buscar(t("unipolar"), indice, nullptr, a);
            QStringList descripciones;
            for (const FilaResultado& f : r.filas) descripciones << f.texto.copia().section(QLatin1Char('\t'), 3, 3);
            EXPECT_EQ(descripciones.size(), a.cantidad_resultados ? 1 : 3) << indice;
            if (!a.cantidad_resultados) {
                // Read within the whole row, where the mark is no longer at the start.
                const QString leida = QString::fromUtf8("30\t" + descripcion).mid(3);
                EXPECT_EQ(descripciones, (QStringList{t("Cable [unipolar]"), t("Cable unipolar"), leida})) << indice;
            }
        }
    }
}

// Each row's text, and where the grid is told its TABs stand, are those of the whole row
// read by QString::fromUtf8, whatever its cells hold: characters of two and three bytes,
// three-byte ones past the surrogates, four-byte ones, TABs inside a cell, more TABs than
// the grid is told of.
TEST_F(BusquedaListas, TextoYTabsDeCadaFila) {
    const QByteArray descripciones[] = {
        "sondeo simple",
        "sondeo \xC3\xB1" "and\xC3\xBA \xE2\x82\xAC" "uro \xE0\xA4\x85",
        "sondeo \xED\x95\x9C\xEA\xB8\x80 \xEF\xBF\xBD \xEF\xBB\xBF",
        "sondeo \xF0\x9F\x98\x80 fin",
        "sondeo\tcon\ttabs",
        "sondeo\t1\t2\t3\t4\t5",
        "sondeo roto \xE2\x82",
        "sondeo\t\xC3\t\xE2\x82\t",
    };
    QStringList sql;
    for (int i = 0; i < int(std::size(descripciones)); ++i)
        sql << t("INSERT INTO xls_listas (ID, Proveedor, Grupo, Codigo, Descripcion, Precio, Moneda) VALUES (%1, 'Luz', 'Iluminación', 'S%1', "
                 "CAST(X'%2' AS TEXT), 12.5, '1')")
                   .arg(50 + i)
                   .arg(QString::fromLatin1(descripciones[i].toHex()));
    crear_base_listas(sql);
    bases.tocar_listas();
    ASSERT_TRUE(Indice_Busqueda::construir());
    AjustesBusqueda limitada;
    limitada.cantidad_resultados = true;
    limitada.cantidad_resultados_combo = t("10");
    for (const bool indice : {false, true}) {
        for (const AjustesBusqueda& a : {AjustesBusqueda{}, limitada}) {
            const ResultadoListas r = buscar(t("sondeo"), indice, nullptr, a);
            ASSERT_EQ(r.filas.size(), qsizetype(std::size(descripciones))) << indice;
            for (qsizetype i = 0; i < r.filas.size(); ++i) {
                const TextoFila& texto = r.filas[i].texto;
                const QString esperada =
                    QString::fromUtf8(QByteArray::number(50 + i) + "\tLuz\tIluminaci\xC3\xB3n\t" + descripciones[i] + "\tPesos\t\t12,5\t+");
                EXPECT_EQ(texto.vista(), esperada) << i;
                // Each value whole in its cell: a TAB of a description, or a broken UTF-8
                // sequence before a separator, moves no cell.
                const QStringList celdas = {QString::number(50 + i), t("Luz"), t("Iluminación"), QString::fromUtf8(descripciones[i]),
                                            t("Pesos"), QString(), t("12,5"), t("+")};
                GrillaPrueba g;
                for (int k = 0; k < celdas.size(); ++k) g.AddColumn();
                TextoFila copia = texto;
                g.AddRow(std::move(copia));
                EXPECT_TRUE(texto.cortes.todas) << i;
                ASSERT_EQ(texto.cortes.cantidad, celdas.size() - 1) << i;
                for (int k = 0; k < celdas.size(); ++k) EXPECT_EQ(g.CellText(0, k), celdas[k]) << i << " " << k;
            }
        }
    }
}

// A limited search cut before its favourites finds them apart: a favourite added or
// removed, or an article of the lists changed in its file, shows at the next search.
TEST_F(BusquedaListas, FavoritosFueraDelLimiteCambiadosEntreBusquedas) {
    AjustesBusqueda a;
    a.cantidad_resultados = true;
    a.cantidad_resultados_combo = t("1");
    const auto buscar_limitada = [&] {
        const ConsultaBusqueda c = armar_consulta(t(" "), a, kCaptionBuscar);
        const ResultadoListas rapida = consultar_resultados(c, true);
        const ResultadoListas completa = consultar_resultados(c, false, nullptr, Lectura::ConsultaCompleta);
        EXPECT_EQ(ids(rapida), ids(completa));
        for (qsizetype i = 0; i < std::min(rapida.filas.size(), completa.filas.size()); ++i)
            EXPECT_EQ(rapida.filas[i].imagen, completa.filas[i].imagen) << ids(rapida).join(t(",")).toStdString();
        EXPECT_TRUE(rapida.mas_resultados);
        return ids(rapida);
    };
    const auto marcas = [](const char* sql) { ASSERT_TRUE(DB_Functions::ejecutar_sql(t(sql), QStringLiteral("internal"))); };
    EXPECT_EQ(buscar_limitada(), (QStringList{t("3"), t("4"), t("8")}));
    // Another mark of a favourite beyond the cut changes its picture at the next search.
    marcas("DELETE FROM Brisolvek_articulos_testigo WHERE Proveedor = 'Luz' AND Codigo = 'C3' AND Tipo = 'C'");
    EXPECT_EQ(buscar_limitada(), (QStringList{t("3"), t("4"), t("8")}));
    EXPECT_EQ(consultar_resultados(armar_consulta(t(" "), a, kCaptionBuscar), true).filas.at(2).imagen, kImagenFavorito);
    marcas("INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('Luz', 'C3', 'C')");
    marcas("INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('luz', 'c5', 'f')");
    EXPECT_EQ(buscar_limitada(), (QStringList{t("3"), t("4"), t("8"), t("10")}));
    marcas("DELETE FROM Brisolvek_articulos_testigo WHERE Proveedor = 'Ferro' AND Tipo = 'F'");
    EXPECT_EQ(buscar_limitada(), (QStringList{t("8"), t("10")}));
    // Written in place with the file's size and time left as they were.
    const QString listas = bases.archivo(DB_Functions::kArchivoListas);
    const QDateTime hora = QFileInfo(listas).lastModified();
    const qint64 tamanio = QFileInfo(listas).size();
    crear_base_listas({t("UPDATE xls_listas SET Codigo = 'C5' WHERE ID = 9"), t("UPDATE xls_listas SET Codigo = 'C9' WHERE ID = 8")});
    {
        QFile f(listas);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(hora, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(QFileInfo(listas).size(), tamanio);
    EXPECT_EQ(buscar_limitada(), (QStringList{t("9"), t("10")}));
    bases.tocar_listas();
    marcas("INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('Luz', 'C9', 'F')");
    EXPECT_EQ(buscar_limitada(), (QStringList{t("8"), t("9"), t("10")}));
}

// A limited search cut before its favourites decides the typed words on them as the whole
// query does: accents and case, missing fields, "%" and "_" patterns, favourites inside
// and outside the cut.
TEST_F(BusquedaListas, PalabrasDecididasEnLosFavoritosFueraDelLimite) {
    ASSERT_TRUE(Indice_Busqueda::construir());
    for (const char* sql : {"INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('LUZ', 'c1', 'F')",
                            "INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('Ñandú SA', 'A2', 'F')",
                            "INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('Ñandú SA', 'A2', 'F')"})
        ASSERT_TRUE(DB_Functions::ejecutar_sql(t(sql), QStringLiteral("internal")));
    AjustesBusqueda a;
    a.cantidad_resultados = true;
    a.cantidad_resultados_combo = t("1");
    const char* textos[] = {"led", "LED w", "caño", "ÑANDÚ cobre 3/4", "50%", "llave", "lámpara", "a_b", "luz iluminación", "zzz", " "};
    for (const bool soloFavoritos : {false, true}) {
        a.solo_favoritos = soloFavoritos;  // the favourites' pictures then show no other mark
        for (const char* texto : textos) {
            const ConsultaBusqueda c = armar_consulta(t(texto), a, kCaptionBuscar);
            const ResultadoListas completa = consultar_resultados(c, false, nullptr, Lectura::ConsultaCompleta);
            for (const bool indice : {false, true}) {
                const ResultadoListas rapida = consultar_resultados(c, indice);
                EXPECT_EQ(ids(rapida), ids(completa)) << texto << " índice " << indice << " solo favoritos " << soloFavoritos;
                EXPECT_EQ(rapida.mas_resultados, completa.mas_resultados) << texto;
                for (qsizetype i = 0; i < std::min(rapida.filas.size(), completa.filas.size()); ++i) {
                    EXPECT_EQ(rapida.filas[i].imagen, completa.filas[i].imagen) << texto << " solo favoritos " << soloFavoritos;
                    EXPECT_EQ(rapida.filas[i].texto.copia(), completa.filas[i].texto.copia()) << texto;
                }
            }
        }
    }
    a.solo_favoritos = false;
    // "led": the cut reads 6 and 7; the favourite 8 beyond it is found apart.
    EXPECT_EQ(ids(consultar_resultados(armar_consulta(t("led"), a, kCaptionBuscar), true)), (QStringList{t("6"), t("8")}));
}

TEST_F(BusquedaListas, FilasPicturesYPrecio) {
    const ResultadoListas r = buscar(t(" "), false);
    QHash<QString, FilaResultado> por_id;
    for (const FilaResultado& f : r.filas) por_id.insert(f.texto.copia().section(QLatin1Char('\t'), 0, 0), f);
    EXPECT_EQ(por_id[t("8")].imagen, kImagenFavoritoMarcado);  // favourite and sentinel
    EXPECT_EQ(por_id[t("3")].imagen, kImagenFavorito);
    EXPECT_EQ(por_id[t("2")].imagen, kImagenMarcado);           // witness
    EXPECT_EQ(por_id[t("7")].imagen, kImagenMarcado);           // pending order
    EXPECT_EQ(por_id[t("10")].imagen, 0);
    // Price to two decimals, halves to even, regional separator; missing values empty.
    EXPECT_EQ(por_id[t("1")].texto.copia(), t("1\tÑandú SA\tCaños\tCaño de cobre 1/2\"\tPesos\tÑandú\t100,12\t+"));
    EXPECT_EQ(por_id[t("3")].texto.copia().section(QLatin1Char('\t'), 6, 6), t("50,38"));
    EXPECT_EQ(por_id[t("6")].texto.copia(), t("6\tLuz\tIluminación\tLámpara LED 9 W\tX\t\t\t+"));
    EXPECT_EQ(por_id[t("2")].texto.copia().section(QLatin1Char('\t'), 4, 4), t("Pesos"));
    EXPECT_EQ(por_id[t("3")].texto.copia().section(QLatin1Char('\t'), 4, 4), t("Dolares"));
}

TEST_F(BusquedaListas, LimiteFavoritosYMasResultados) {
    AjustesBusqueda a;
    a.cantidad_resultados = true;
    a.cantidad_resultados_combo = t("2");
    // Every article matches a blank-only text.
    const ResultadoListas r = consultar_resultados(armar_consulta(t(" "), a, kCaptionBuscar), true);
    // The three favourites always come; they count toward the limit.
    EXPECT_EQ(ids(r), (QStringList{t("3"), t("4"), t("8")}));
    EXPECT_TRUE(r.mas_resultados);

    a.cantidad_resultados_combo = t("20");
    const ResultadoListas todo = consultar_resultados(armar_consulta(t(" "), a, kCaptionBuscar), true);
    EXPECT_EQ(todo.filas.size(), 10);
    EXPECT_FALSE(todo.mas_resultados);
}

TEST_F(BusquedaListas, ComentariosYSoloFavoritos) {
    AjustesBusqueda a;
    a.buscar_en_comentarios = true;
    EXPECT_EQ(ids(consultar_resultados(armar_consulta(t("preferido"), a, kCaptionBuscar), true)), (QStringList{t("10")}));
    AjustesBusqueda solo;
    solo.solo_favoritos = true;
    const ResultadoListas r = consultar_resultados(armar_consulta(t("tubo"), solo, kCaptionBuscar), true);
    ASSERT_EQ(r.filas.size(), 1);
    EXPECT_EQ(r.filas[0].imagen, kImagenFavorito);
}

TEST_F(BusquedaListas, IndiceViejoFaltanteODanado) {
    const QString ruta = Carpetas::ruta_programa(Indice_Busqueda::kArchivo);
    bool conIndice = true;
    // Missing: the plain query, and a build starts.
    buscar(t("cobre"), true, &conIndice);
    EXPECT_FALSE(conIndice);
    Indice_Busqueda::esperar();
    EXPECT_TRUE(QFileInfo::exists(ruta));
    // Its owner's alone, as every file of the working folder.
    EXPECT_EQ(QFile::permissions(ruta) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    buscar(t("cobre"), true, &conIndice);
    EXPECT_TRUE(conIndice);

    // Stale: the lists file changed after the build.
    bases.tocar_listas();
    EXPECT_EQ(ids(buscar(t("cobre"), true, &conIndice)), (QStringList{t("1"), t("2")}));
    EXPECT_FALSE(conIndice);
    Indice_Busqueda::esperar();
    buscar(t("cobre"), true, &conIndice);
    EXPECT_TRUE(conIndice);

    // Damaged: set aside, the plain query answers, and it is built again.
    Indice_Busqueda::esperar();
    QFile::remove(ruta);
    bases.escribir(Indice_Busqueda::kArchivo, QByteArray("no es un índice").repeated(200));
    EXPECT_EQ(ids(buscar(t("cobre"), true, &conIndice)), (QStringList{t("1"), t("2")}));
    EXPECT_FALSE(conIndice);
    EXPECT_TRUE(QFileInfo::exists(ruta + t(".danado")));
    Indice_Busqueda::esperar();
    buscar(t("cobre"), true, &conIndice);
    EXPECT_TRUE(conIndice);
}

}  // namespace
