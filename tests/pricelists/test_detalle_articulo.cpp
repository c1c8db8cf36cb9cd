// What the article panel shows, without the panel: marks and order states, VAT and list
// price by currency and units, and the older price of an article without one.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/ini.h"
#include "listas_busqueda_prueba.h"
#include "pricelists/detalle_articulo.h"
#include "support/ayudas_prueba.h"

using namespace Tab_Listas;

namespace {

// Pictures 0 to 7 as a text: "1" shown, "0" hidden, "-" unchanged.
QString imagenes(const EstadoMarcas& e) {
    QString s;
    // Each picture is an optional bool: the outer test asks whether there is an instruction at
    // all, and the inner one whether it says show or hide. An empty value must not be taken for
    // hidden.
    for (const auto& i : e.imagen) s += !i ? QLatin1Char('-') : (*i ? QLatin1Char('1') : QLatin1Char('0'));
    return s;
}

// Each row feeds estado_marcas() a code, a supplier, a repeat count and a set of marks, and
// compares the whole state it returns. No database or window is involved, so a new rule can be
// tried by adding a row.
TEST(EstadoMarcasArticulo, TablaDeCasos) {
    struct Caso {
        const char* nombre;
        const char* codigo;
        const char* proveedor;
        int repetido;
        MarcasArticulo marcas;
        const char* imagenes;
        const char* favorito;
        bool favoritoHabilitado;
        const char* control;
        bool controlHabilitado;
        // std::nullopt expects that no instruction is given for that control, which differs from
        // false, an order to disable or hide it.
        std::optional<bool> faltante;
        std::optional<bool> etiqueta22;
        bool comentarios;
    };
    MarcasArticulo nada;
    MarcasArticulo favorito;
    favorito.favorito = 1;
    MarcasArticulo centinelaTestigo;
    centinelaTestigo.centinela = 1, centinelaTestigo.testigo = 1;
    MarcasArticulo dosFaltantes;
    dosFaltantes.faltantes = 2, dosFaltantes.faltantes_desc = 2;
    // Used with a repeated code, a unique code and no supplier, so the differences between those
    // rows come from the article and not from its marks.
    MarcasArticulo unFaltante;
    unFaltante.faltantes = 1, unFaltante.faltantes_desc = 1, unFaltante.pedidos = 2, unFaltante.pedidos_desc = 2;
    // With these marks a unique code gives 00011000 and a repeated one 00010011: picture 3 stays,
    // while 4 gives way to 6 and 7. Among repeated codes, one pending line shows picture 3 and
    // disables the pending control, whereas two leave that control enabled and show picture 5.
    // Without a supplier, pictures 3 to 6 are left as they were, and without a code, pictures 0
    // and 1.
    const Caso casos[] = {
        {"sin código", "", "Ferro", 0, nada, "--000001", "Agregar a favoritos", false, "Controlar Precio", false, true, std::nullopt, false},
        {"favorito", "A1", "Ferro", 1, favorito, "10000000", "Eliminar de favoritos", true, "Controlar Precio", true, true, std::nullopt, true},
        {"centinela y testigo", "A1", "Ferro", 1, centinelaTestigo, "01100000", "Agregar a favoritos", true, "Controlar Precio", false, true,
         std::nullopt, true},
        {"código repetido, dos faltantes", "B1", "Ferro", 2, dosFaltantes, "00000101", "Agregar a favoritos", true, "Controlar Precio", true,
         true, std::nullopt, false},
        {"código repetido, un faltante, pedidos", "B1", "Ferro", 2, unFaltante, "00010011", "Agregar a favoritos", true, "Controlar Precio",
         true, false, std::nullopt, false},
        {"código único con faltante y pedido", "A1", "Ferro", 1, unFaltante, "00011000", "Agregar a favoritos", true, "Controlar Precio", true,
         false, false, true},
        {"sin proveedor", "A1", "", 1, unFaltante, "000----0", "Agregar a favoritos", true, "Controlar Precio", true, std::nullopt,
         std::nullopt, true},
    };
    for (const Caso& c : casos) {
        const EstadoMarcas e = estado_marcas(t(c.codigo), t(c.proveedor), c.repetido, c.marcas);
        EXPECT_EQ(imagenes(e), t(c.imagenes)) << c.nombre;
        EXPECT_EQ(e.caption_favorito, t(c.favorito)) << c.nombre;
        EXPECT_EQ(e.favorito_habilitado, c.favoritoHabilitado) << c.nombre;
        EXPECT_EQ(e.caption_control, t(c.control)) << c.nombre;
        EXPECT_EQ(e.control_habilitado, c.controlHabilitado) << c.nombre;
        EXPECT_EQ(e.faltante_habilitado, c.faltante) << c.nombre;
        EXPECT_EQ(e.etiqueta_repetido, c.etiqueta22) << c.nombre;
        EXPECT_EQ(e.comentarios_habilitado, c.comentarios) << c.nombre;
        // The units control has no column of its own because it follows the comments one. The
        // optional is built from a bool, so a state that left units unset would fail.
        EXPECT_EQ(e.unidades_habilitado, std::optional<bool>(c.comentarios)) << c.nombre;
    }
}

TEST(EstadoPrecioArticulo, MonedaIvaYUnidades) {
    CarpetaTemporal carpeta;
    struct Caso {
        const char* moneda;
        double iva;
        const char* dolar;
        // An invalid QVariant stands for an article with no units recorded; 0 must give the same
        // result.
        QVariant unidades;
        const char* label50;
        double ivaArticulo;
        const char* plista;
        const char* grillaUnidad;
        const char* big;
        bool editable;
    };
    // Codes 101 and 102 behave like 1 and 2 with half the VAT: 21 becomes 10,5 and 10,5 becomes
    // 5,25. Codes 2 and 102 multiply by the exchange rate, 100.5 * 1000 = 100500. When the rate is
    // empty or not a number, the price is 0 and the field becomes editable. With 12 units, 100.5 /
    // 12 = 8.375 is shown as 8,38, while the grid's unit price keeps 8,375.
    const Caso casos[] = {
        {"1", 21, "", QVariant(), "(IVA 21%)", 21, "100,5", "100,5", "", false},
        {"2", 21, "1000", QVariant(), "(IVA 21%)", 21, "100500", "100500", "", false},
        {"102", 21, "1000", QVariant(), "(IVA 10,5%)", 10.5, "100500", "100500", "", false},
        {"101", 10.5, "", QVariant(), "(IVA 5,25%)", 5.25, "100,5", "100,5", "", false},
        {"1", 10.5, "", QVariant(), "(IVA 10,5%)", 10.5, "100,5", "100,5", "", false},  // 10,5 is not 10
        {"2", 21, "", QVariant(), "(IVA 21%)", 21, "0", "0", "", true},
        {"2", 21, "caro", QVariant(), "(IVA 21%)", 21, "0", "0", "", true},
        {"X", 21, "1000", QVariant(), "(IVA 21%)", 21, "100,5", "100,5", "", false},  // not a number: pesos, full rate
        {"1", 21, "", QVariant(12.0), "(IVA 21%)", 21, "8,38", "8,375", "Precio unitario en base a 12 unidades", false},
        {"1", 21, "", QVariant(1.0), "(IVA 21%)", 21, "100,50", "100,5", "(Precio unitario en base a 1 unidad)", false},
        {"1", 21, "", QVariant(0.0), "(IVA 21%)", 21, "100,5", "100,5", "", false},
    };
    // estado_precio() is not passed these settings, so they must be saved before the loop. The two
    // decimals show in the unit prices, 8,38 and 100,50; no price in the table is moved to a
    // multiple of ten.
    INI_Functions::grabar_parametro_ini(t("decimales"), t("2"));
    INI_Functions::grabar_parametro_ini(t("redondeo"), t("1"));
    INI_Functions::grabar_parametro_ini(t("redondeo_tipo"), t("De 10 en 10"));
    for (const Caso& c : casos) {
        DatosArticulo a;
        a.moneda = t(c.moneda);
        a.precio = 100.5;
        const EstadoPrecio e = estado_precio(a, c.iva, t(c.dolar), c.unidades);
        const QString nombre = QString::fromUtf8(c.moneda) + QLatin1Char('/') + QString::number(c.iva) + QLatin1Char('/') + c.unidades.toString();
        EXPECT_EQ(e.label50, t(c.label50)) << nombre.toStdString();
        // mid(5) drops "(IVA " from the short label, so "(IVA 21%)" leaves "21%)" and the long
        // label ends in "IVA (21%)".
        EXPECT_EQ(e.label_iva, t("Precio de Venta con IVA (") + t(c.label50).mid(5)) << nombre.toStdString();
        EXPECT_DOUBLE_EQ(e.iva_articulo, c.ivaArticulo) << nombre.toStdString();
        EXPECT_EQ(e.plista, t(c.plista)) << nombre.toStdString();
        EXPECT_EQ(e.plista_grilla_unidad, t(c.grillaUnidad)) << nombre.toStdString();
        // value_or() lets a label that was not set match the empty text in the table.
        EXPECT_EQ(e.label_unidades_big.value_or(QString()), t(c.big)) << nombre.toStdString();
        EXPECT_EQ(e.plista_editable, c.editable) << nombre.toStdString();
    }
    // An article whose price was never filled in shows 0 and not an empty text.
    DatosArticulo sinPrecio;
    sinPrecio.moneda = t("1");
    EXPECT_EQ(estado_precio(sinPrecio, 21, QString(), QVariant()).plista, t("0"));
    EXPECT_EQ(color_moneda(t("102")), QColor(255, 0, 0));
    EXPECT_EQ(color_moneda(t("101")), QColor(0, 0, 0));
    EXPECT_EQ(color_moneda(t("3")), QColor(0, 0, 255));
}

// Every count belongs to its own article and kind alone: another article's marks, an order
// line without code and the other order state never count. Kinds, states, codes and
// descriptions compare as the shop's tables compare them: without regard to case in the
// program's own tables, with it in tables whose columns were made without that rule.
TEST(DetalleArticuloConsultas, CadaCuentaDeMarcasYPedidosEsDeSuArticuloYSuClase) {
    struct Caso {
        const char* codigo;
        const char* descripcion;
        std::array<int, 7> cuentas;  // favourite, control, witness, pending, pending with description, ordered, ordered with description
    };
    struct Tablas {
        const char* nombre;
        bool conMayusculas;  // the marks' tables made again with columns that compare with case
        std::vector<Caso> casos;
    };
    // In the program's own tables, K1 has two favourites, since 'f' and 'F' as well as 'Agua' and
    // 'AGUA' match. In the tables that compare with case it has none: one row has the wrong case
    // in its kind, the other in its supplier and code. Likewise, of the two pending lines only the
    // one spelt 'Pedido Pendiente' counts there, and its description is another, which gives 1 and
    // 0.
    const Tablas tablas[] = {
        {"propias",
         false,
         {{"K1", "canilla", {2, 0, 1, 2, 1, 2, 2}},
          {"K1", "Nada", {2, 0, 1, 2, 0, 2, 0}},
          {"K2", "Canilla", {0, 1, 0, 0, 0, 1, 1}},
          {"", "Canilla", {0, 0, 0, 0, 0, 0, 0}}}},
        {"con mayúsculas",
         true,
         {{"K1", "canilla", {0, 0, 1, 1, 0, 2, 0}},
          {"K1", "Canilla", {0, 0, 1, 1, 0, 2, 1}},
          {"K2", "Canilla", {0, 1, 0, 0, 0, 1, 1}},
          {"", "Canilla", {0, 0, 0, 0, 0, 0, 0}}}},
    };
    for (const Tablas& forma : tablas) {
        // New databases for each form, so the tables dropped for one do not affect the other.
        ListasBusquedaPrueba bases;
        // SQLite compares TEXT columns with case unless they are declared otherwise, and these are
        // not. The tables must be replaced before the rows go in, or the rows would be lost with
        // them.
        if (forma.conMayusculas)
            for (const char* sql : {"DROP TABLE Brisolvek_articulos_testigo", "DROP TABLE Brisolvek_pedidos",
                                    "CREATE TABLE Brisolvek_articulos_testigo (ID INTEGER PRIMARY KEY AUTOINCREMENT, Codigo TEXT, "
                                    "Proveedor TEXT, Descripcion TEXT, Tipo TEXT, ID_Testigo DOUBLE)",
                                    "CREATE TABLE Brisolvek_pedidos (ID INTEGER PRIMARY KEY AUTOINCREMENT, Codigo TEXT, Marca TEXT, "
                                    "Descripcion TEXT, Grupo TEXT, Precio DOUBLE, Proveedor TEXT, Fecha TEXT, Estado TEXT, Descuento "
                                    "DOUBLE, Cantidad INTEGER, unidaddemedida TEXT)"})
                DB_Functions::ejecutar_sql(t(sql), t("internal"));
        // Both forms get the same rows. Some exist to be left out: the control mark of 'Otra', the
        // 'Entregado' line, and the order line with an empty code, which must not count even for
        // an article without a code.
        const char* filas[] = {
            "INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('Agua', 'K1', 'f'), ('AGUA', 'k1', 'F'), "
            "('Agua', 'K1', 'T'), ('Agua', 'K2', 'C'), ('Otra', 'K1', 'C')",
            "INSERT INTO Brisolvek_pedidos (Proveedor, Codigo, Descripcion, Estado) VALUES "
            "('Agua', 'K1', 'Canilla', 'pedido pendiente'), ('Agua', 'K1', 'Otra cosa', 'Pedido Pendiente'), "
            "('Agua', 'K1', 'CANILLA', 'Pedido'), ('Agua', 'K1', 'Canilla', 'Pedido'), ('Agua', 'K1', 'Canilla', 'Entregado'), "
            "('Agua', 'K2', 'Canilla', 'Pedido'), ('Agua', '', 'Canilla', 'Pedido')",
        };
        for (const char* sql : filas) DB_Functions::ejecutar_sql(t(sql), t("internal"));
        for (const Caso& c : forma.casos) {
            const MarcasArticulo m = leer_marcas(t(c.codigo), t("Agua"), t(c.descripcion));
            // The order must match the one given beside cuentas in Caso, because the arrays are
            // compared position by position.
            const std::array<int, 7> cuentas = {m.favorito, m.centinela, m.testigo, m.faltantes, m.faltantes_desc, m.pedidos, m.pedidos_desc};
            EXPECT_EQ(cuentas, c.cuentas) << forma.nombre << ": " << c.codigo << " " << c.descripcion;
        }
    }
}

TEST(DetalleArticuloConsultas, ArticuloMarcasYPrecioViejo) {
    ListasBusquedaPrueba bases;
    const DatosArticulo repetido = leer_articulo(t("3"));
    EXPECT_EQ(repetido.descripcion, t("Llave D'Angelo [x]"));
    EXPECT_EQ(repetido.codigo_repetido, 2);
    // An article may come back with a repeat count of 0, so callers cannot rely on it being at
    // least 1.
    EXPECT_EQ(leer_articulo(t("5")).codigo_repetido, 0);
    // An identifier that is not found throws instead of returning an empty article, and so does a
    // text that is no identifier at all.
    EXPECT_THROW(leer_articulo(t("999")), ErrorBrisolvek);
    EXPECT_THROW(leer_articulo(t("...BRISOLVEK...")), ErrorBrisolvek);

    // Quotes are data: the description with its quote still finds its order lines.
    DB_Functions::ejecutar_sql(t("INSERT INTO Brisolvek_pedidos (Proveedor, Codigo, Descripcion, Grupo, Estado) "
                                 "VALUES ('Ferro', 'B1', 'Llave D''Angelo [x]', 'Herramientas', 'Pedido')"),
                               t("internal"));
    // The description goes in exactly as it was read, with its apostrophe. Both the count by code
    // and the narrower one by description must find the line just inserted.
    const MarcasArticulo m = leer_marcas(t("B1"), t("Ferro"), repetido.descripcion);
    EXPECT_EQ(m.favorito, 1);
    EXPECT_EQ(m.pedidos, 1);
    EXPECT_EQ(m.pedidos_desc, 1);
    // Apostrophes in the code and the supplier simply match nothing; they must not break the
    // query.
    EXPECT_EQ(leer_marcas(t("C5'"), t("Lu'z"), t("x")).favorito, 0);
    const MarcasArticulo unidades = leer_marcas(t("C5"), t("Luz"), t("Cable unipolar"));
    // Units and comment come from the same read as the counts, and the percent sign in the comment
    // must arrive unchanged.
    EXPECT_EQ(unidades.unidades.toDouble(), 12.0);
    EXPECT_EQ(unidades.comentario.toString(), t("el preferido del 50%"));

    INI_Functions::grabar_parametro_ini(t("decimales"), t("2"));
    INI_Functions::grabar_parametro_ini(t("redondeo"), t("1"));
    // With no code or description, the supplier alone is enough to find an older price here. It
    // comes back as text already formatted with the two decimals set above.
    const std::optional<PrecioViejo> viejo = leer_precio_viejo(t("Ferro"), QString(), QString());
    // Must stop the test when nothing was found, since viejo is dereferenced below.
    ASSERT_TRUE(viejo);
    EXPECT_EQ(viejo->precio, t("123,46"));
    EXPECT_TRUE(texto_precio_viejo(t("Ferro"), QString(), *viejo)
                    .contains(t("     Precio de Lista:  $123,46 (Pesos Argentinos)\r\n\r\nDesea utilizar este precio para realizar la venta?")));
    // When there is no older price the result is empty, not a price of 0.
    EXPECT_FALSE(leer_precio_viejo(t("Luz"), t("C1"), QString()));
}

}  // namespace
