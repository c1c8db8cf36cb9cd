// Units per price without windows: the article's frame read from the lists, the dollar
// notice, the stored units and the table that decides what storing writes.
#include <gtest/gtest.h>

#include "carritos_prueba.h"
#include "carts/unidades_articulo.h"
#include "core/db_functions.h"
#include "support/base_listas_prueba.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"

using namespace Carritos;
using CarritosPrueba::t;

namespace {

// The tests call the unit functions directly on demo databases, with a lists table reduced to two
// known rows. leer_marco_articulo reads an article from that table, while guardar_unidades and
// buscar_unidades work on Brisolvek_unidades_articulo in the "cliente" database. The fixture
// writes the settings and the rows before each test, and filas() and log() let a test compare what
// was stored and what was logged. Dialogs are scripted, so a notice shows up as an entry in
// dialogos.llamadas.
class UnidadesArticulo : public ::testing::Test {
protected:
    UnidadesArticulo() {
        CarritosPrueba::ajustes_base();
        // Row 1 is complete. Row 2 gathers the awkward values: quotes in supplier and code,
        // currency 102, and no group, brand or unit of measure.
        crear_base_listas({
            t("DELETE FROM xls_listas"),
            t("INSERT INTO xls_listas (ID, Proveedor, Grupo, Codigo, Descripcion, Marca, Precio, Moneda, UnidaddeMedida) "
              "VALUES (1, 'Ferro', 'Herr', 'P1', 'Pinza', 'Bahco', 100, '1', 'Caja x 12')"),
            t("INSERT INTO xls_listas (ID, Proveedor, Grupo, Codigo, Descripcion, Marca, Precio, Moneda, UnidaddeMedida) "
              "VALUES (2, 'O''Brien', NULL, 'Q''1', 'Taladro', NULL, 10, '102', NULL)"),
        });
    }
    // Every stored row as "proveedor|codigo|unidades" (units as the engine keeps them).
    QStringList filas() const {
        // typeof() is put before the value because SQLite keeps a type per value: 12,5 saved as
        // text would read "text:12,5", while the number reads "real:12.5". Ordering by ID keeps
        // the comparison stable.
        const DB_Functions::Filas f = DB_Functions::obtener_filas(
            t("select proveedor, codigo, typeof(unidades) || ':' || unidades from Brisolvek_unidades_articulo order by ID"), t("cliente"));
        QStringList s;
        for (int r = 0; r < f.cantidad_filas(); ++r)
            s << f.valor(0, r).toString() + QLatin1Char('|') + f.valor(1, r).toString() + QLatin1Char('|') + f.valor(2, r).toString();
        return s;
    }
    QString log() const { return QString::fromUtf8(bases.leer(t("Brisolvek.log"))); }
    void guardar_fila(const char* proveedor, const char* codigo, const char* unidades) {
        DB_Functions::ejecutar_sql(t("INSERT INTO Brisolvek_unidades_articulo (proveedor, codigo, unidades) VALUES (?, ?, ?)"), t("cliente"),
                                   {t(proveedor), t(codigo), t(unidades).toDouble()});
    }

    BasesDemo bases;
    DialogosGuion dialogos;
};

TEST_F(UnidadesArticulo, MarcoSegunLaDescripcionElegida) {
    // Of these values, just "Descripción" drops the group; another value or an empty one joins
    // group, space and description. That is why row 2, with no group, keeps its leading space.
    const struct {
        const char* desc_art;
        const char* id;
        const char* esperado;
    } casos[] = {
        {"Descripción", "1", "Pinza"},
        {"Grupo + Descripción", "1", "Herr Pinza"},
        {"Código", "1", "Herr Pinza"},
        {"", "1", "Herr Pinza"},
        {"", "2", " Taladro"},  // a missing group joins as empty
    };
    for (const auto& c : casos) {
        // Rewritten on each pass, so the function has to read the setting at the time of the call,
        // not once per run.
        CarritosPrueba::ajustes({{"IF_desc_art", c.desc_art}});
        EXPECT_EQ(leer_marco_articulo(t(c.id)).descripcion, t(c.esperado)) << c.desc_art << " " << c.id;
    }
    const MarcoArticulo m = leer_marco_articulo(t("1"));
    EXPECT_EQ(m.codigo, t("P1"));
    EXPECT_EQ(m.marca, t("Bahco"));
    EXPECT_EQ(m.unidad_medida, t("Caja x 12"));
    EXPECT_EQ(m.proveedor, t("Ferro"));
    EXPECT_FALSE(es_lista_dolares(m.moneda));
    const MarcoArticulo q = leer_marco_articulo(t("2"));
    EXPECT_EQ(q.codigo, t("Q'1"));
    EXPECT_EQ(q.proveedor, t("O'Brien"));
    EXPECT_TRUE(es_lista_dolares(q.moneda));
    // No such row: every field empty.
    EXPECT_TRUE(leer_marco_articulo(t("99")).codigo.isEmpty());
    // The whole text is taken as one id, so it matches no row and does not return row 1.
    EXPECT_TRUE(leer_marco_articulo(t("1 or 1=1")).descripcion.isEmpty());
}

TEST_F(UnidadesArticulo, MonedasDeListasEnDolares) {
    for (const char* m : {"2", "102"}) EXPECT_TRUE(es_lista_dolares(t(m))) << m;
    // Empty, non-numeric and unlisted codes count as not being in dollars.
    for (const char* m : {"1", "101", "", "X", "3"}) EXPECT_FALSE(es_lista_dolares(t(m))) << m;
}

TEST_F(UnidadesArticulo, AvisoDolarConYSinCotizacion) {
    // The base settings carry a rate of 1000, which is returned as text and without a notice.
    EXPECT_EQ(cotizacion_dolar_aviso(), t("1000"));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
    for (const char* vacia : {"", "0"}) {
        // Cleared on each pass, so the size check below means one notice per call. An empty rate
        // and "0" both warn and then return "1", so the caller still gets a usable number.
        dialogos.llamadas.clear();
        CarritosPrueba::ajustes({{"Valor_Dolar", vacia}});
        EXPECT_EQ(cotizacion_dolar_aviso(), t("1"));
        ASSERT_EQ(dialogos.llamadas.size(), 1);
        EXPECT_EQ(dialogos.llamadas[0].texto, t("El valor de la cotización del dolar esta vacío. Por favor configurela."));
        EXPECT_EQ(dialogos.llamadas[0].titulo, Dialogos::kTitulo);
    }
    EXPECT_EQ(texto_aviso_dolares(t("1")), t("El precio original en dólares. Tipo de cambio 1 USD = 1"));
}

TEST_F(UnidadesArticulo, PrecioPorUnidad) {
    const auto p = precio_por_unidad(t("120"), t("12"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->redondeado, t("10,00"));
    EXPECT_EQ(p->numero, 10);
    // 100 / 3 shows the two texts apart: redondeado has two decimals, while ayuda keeps 15
    // significant digits and adds " c/u".
    const auto q = precio_por_unidad(t("100"), t("3"));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->redondeado, t("33,33"));
    EXPECT_EQ(q->ayuda, t("33,3333333333333 c/u"));
    // No result for zero, negative, empty or unreadable units, nor for an unreadable price, so
    // callers must test the optional before using it.
    for (const auto& [precio, unidades] : {std::pair{"100", "0"}, {"100", "-2"}, {"100", ""}, {"100", "x"}, {"x", "2"}})
        EXPECT_FALSE(precio_por_unidad(t(precio), t(unidades))) << precio << " / " << unidades;
}

TEST_F(UnidadesArticulo, TablaDeGuardado) {
    const QString actualizo = t("Agregar Artículo - Se actualizo la cantidad de unidades por precio para el artículo Pinza");
    const QString guardo = t("Agregar Artículo - Se guardo la cantidad de unidades por precio para el artículo Pinza");
    // fila says whether a row with 12 units exists beforehand, and linea is null when nothing may
    // be logged. One unit is represented by having no row: with a row, "1" deletes it and still
    // logs an update; without one, "1" writes and logs nothing.
    const struct {
        bool fila;
        const char* unidades;
        QStringList despues;
        const QString* linea;
    } casos[] = {
        {true, "24", {t("Ferro|P1|real:24.0")}, &actualizo},
        {true, "12", {t("Ferro|P1|real:12.0")}, &actualizo},  // unchanged: still updated
        {true, "1", {}, &actualizo},
        {false, "12,5", {t("Ferro|P1|real:12.5")}, &guardo},  // regional comma stored as a number
        {false, "1", {}, nullptr},
    };
    // Both variants are held to the same table, so a change meant for one of them shows up here.
    for (const VarianteGuardado variante : {VarianteGuardado::AgregarArticulo, VarianteGuardado::Unidades}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.unidades) + (variante == VarianteGuardado::Unidades ? " unidades" : " agregar"));
            DB_Functions::ejecutar_sql(t("DELETE FROM Brisolvek_unidades_articulo"), t("cliente"));
            // The same flag goes into the key passed to guardar_unidades, so what the caller
            // claims and what the table holds agree.
            if (c.fila) guardar_fila("Ferro", "P1", "12");
            // The log keeps growing through the passes. Remembering its length lets mid() cut out
            // what this call added, so a line from an earlier case cannot satisfy the check.
            const qsizetype antes = log().size();
            guardar_unidades(variante, {t("Ferro"), t("P1"), c.fila}, t(c.unidades), t("Pinza"));
            EXPECT_EQ(filas(), c.despues);
            const QString nuevo = log().mid(antes);
            if (c.linea)
                EXPECT_TRUE(nuevo.contains(*c.linea)) << nuevo.toStdString();
            else
                EXPECT_TRUE(nuevo.isEmpty()) << nuevo.toStdString();
        }
    }
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(UnidadesArticulo, ProveedorYCodigoConComillas) {
    guardar_unidades(VarianteGuardado::Unidades, {t("O'Brien"), t("Q'1"), false}, t("6"), t("Taladro"));
    EXPECT_EQ(filas(), QStringList{t("O'Brien|Q'1|real:6.0")});
    // The engine holds 6.0, but the units come back as "6", ready to show.
    EXPECT_EQ(buscar_unidades(t("O'Brien"), t("Q'1")), t("6"));
    // QString compares null and empty as equal, so this proves that there is no text, not which of
    // the two is returned.
    EXPECT_EQ(buscar_unidades(t("O'Brien"), t("Q'2")), QString());
    // The flag is now true because the first call stored the row; with one unit that row is
    // deleted, which also proves that the quoted key finds it.
    guardar_unidades(VarianteGuardado::AgregarArticulo, {t("O'Brien"), t("Q'1"), true}, t("1"), t("Taladro"));
    EXPECT_TRUE(filas().isEmpty());
}

}  // namespace
