// The install databases written by tools/semillas: the same bytes at every run, and the
// content the rest of the program reads from them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/db_functions.h"
#include "support/bases_demo.h"

using namespace DB_Functions;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so two missing files
// would compare as equal. Check that one side is not empty before trusting a comparison.
QByteArray contenido(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the generator program found in the folder of the test executable and waits for it to end.
// QProcess::execute gives a negative value when the program cannot start or crashes, so the test
// for 0 covers those cases as well as a failing exit code.
bool generar(const QString& carpeta) {
    return QProcess::execute(QCoreApplication::applicationDirPath() + QStringLiteral("/generar_semillas"), {carpeta}) == 0;
}

TEST(Semillas, CadaCorridaEscribeLosMismosBytes) {
    QTemporaryDir una, otra;
    ASSERT_TRUE(generar(una.path()));
    ASSERT_TRUE(generar(otra.path()));
    for (const char* nombre : {"Brisolvek.install", "clientes.install"}) {
        const QByteArray primero = contenido(una.filePath(QString::fromLatin1(nombre)));
        // Rules out the case where both runs left no file, which the comparison below would
        // accept.
        ASSERT_FALSE(primero.isEmpty()) << nombre;
        EXPECT_EQ(primero, contenido(otra.filePath(QString::fromLatin1(nombre)))) << nombre;
    }
    // The files in `una` are known not to be empty by now, so a missing seed file fails here
    // instead of matching.
    EXPECT_EQ(contenido(una.filePath(QStringLiteral("Brisolvek.install"))), contenido(BasesDemo::semilla_listas()));
    EXPECT_EQ(contenido(una.filePath(QStringLiteral("clientes.install"))), contenido(BasesDemo::semilla_clientes()));
}

TEST(Semillas, LaBaseDeListasTraeLoQueElProgramaLee) {
    // Kept in a named variable so that it lives until the end of the test; a temporary would be
    // destroyed before the first query.
    BasesDemo bases(BasesDemo::Clientes::Semilla);
    const QString listas = kSelectorListas;
    const struct {
        const char* tabla;
        const char* columnas;
    } lecturas[] = {
        {"xls_listas", "ID, Proveedor, FechaLista, Grupo, Codigo, Descripcion, Marca, UnidaddeMedida, Precio, Moneda, Observaciones"},
        {"xls_listas_viejos", "ID, Proveedor, FechaLista, Grupo, Codigo, Descripcion, Marca, UnidaddeMedida, Precio, Moneda, Observaciones"},
        {"xls_Proveedores", "Proveedor, codigo_interno, Ult_Actualizacion"},
        {"xls_Novedades", "id, Proveedor, Codigo, alta, baja, cambiotexto, cambioprecio, FechaLisAnt, FechaLisNva, GrupoLisAnt, "
                          "GrupoLisNva, DescripLisAnt, DescripLisNva, MarcaLisAnt, MarcaLisNva, MonedaLisAnt, MonedaLisNva, UMLisAnt, "
                          "UMLisNva, PrecioLisAnt, PrecioLisNva, ObsLisAnt, ObsLisNva"},
        {"xls_parametros", "CLAVE, VALOR"},
        {"xls_reportes", "report_nombre, report_descripcion, report_filtro, report_query_grafico, report_db, report_grafico_titulo, "
                         "report_tipo_grafico, report_totales, report_tabla_query"},
        {"xls_tips", "tip, version"},
    };
    // Naming each column makes the database refuse the query when one is missing or renamed, which
    // SELECT * would hide. One row is enough for that.
    for (const auto& l : lecturas) {
        const Filas filas = obtener_filas(QStringLiteral("SELECT ") + QString::fromLatin1(l.columnas) + QStringLiteral(" FROM ") +
                                              QString::fromLatin1(l.tabla) + QStringLiteral(" LIMIT 1"),
                                          listas);
        EXPECT_NE(filas.resultado(), Filas::Resultado::Nada) << l.tabla;
    }

    const QString parametro = QStringLiteral("SELECT VALOR FROM xls_parametros WHERE CLAVE = ?");
    EXPECT_EQ(obtener_valor(parametro, listas, {QStringLiteral("CLIENTE")}), QStringLiteral("Ferretería Demo"));
    EXPECT_EQ(obtener_valor(parametro, listas, {QStringLiteral("VERSION")}), QStringLiteral(BRISOLVEK_VERSION));
    // Only the ten characters of the date are compared; whatever follows them is left unchecked.
    EXPECT_EQ(obtener_valor(parametro, listas, {QStringLiteral("FECHA")}).left(10), QStringLiteral("15/03/2025"));
    // The stored total is compared with a real count, so this holds for any number of articles.
    EXPECT_EQ(obtener_valor(parametro, listas, {QStringLiteral("TOTREG")}), obtener_valor(QStringLiteral("SELECT count(*) FROM xls_listas"), listas));

    // The codes sort as text, not as numbers, which is why 2 comes after 102.
    EXPECT_EQ(obtener_valor(QStringLiteral("SELECT group_concat(Moneda) FROM (SELECT DISTINCT Moneda FROM xls_listas ORDER BY Moneda)"), listas),
              QStringLiteral("1,101,102,2"));
    EXPECT_EQ(obtener_valor(QStringLiteral("SELECT count(*) FROM xls_listas WHERE Proveedor NOT IN (SELECT Proveedor FROM xls_Proveedores)"),
                            listas),
              QStringLiteral("0"));
    // An article without a remark must hold empty text, not NULL.
    EXPECT_EQ(obtener_valor(QStringLiteral("SELECT count(*) FROM xls_listas WHERE Observaciones IS NULL OR Codigo IS NULL"), listas),
              QStringLiteral("0"));
    // Every kind of news, and each one agrees with the two lists.
    for (const char* bandera : {"alta", "baja", "cambiotexto", "cambioprecio"})
        EXPECT_NE(obtener_valor(QStringLiteral("SELECT count(*) FROM xls_Novedades WHERE ") + QString::fromLatin1(bandera) +
                                    QStringLiteral(" = 'x'"),
                                listas),
                  QStringLiteral("0"))
            << bandera;
    // Counts the news rows that contradict the previous list. %1 takes the flag to test and, for
    // articles that left, a NOT that turns EXISTS around.
    const QString enViejos = QStringLiteral(
        "SELECT count(*) FROM xls_Novedades n WHERE %1 EXISTS (SELECT 1 FROM xls_listas_viejos v WHERE v.Proveedor = n.Proveedor AND "
        "v.Codigo = n.Codigo)");
    EXPECT_EQ(obtener_valor(enViejos.arg(QStringLiteral("alta = 'x' AND")), listas), QStringLiteral("0"));
    EXPECT_EQ(obtener_valor(enViejos.arg(QStringLiteral("baja = 'x' AND NOT")), listas), QStringLiteral("0"));
    // a.ID < b.ID counts each pair once and keeps a row from pairing with itself. With 3000
    // articles over six suppliers, each supplier has one repeated code, hence 6.
    EXPECT_EQ(obtener_valor(QStringLiteral("SELECT count(*) FROM xls_listas a JOIN xls_listas b ON a.Proveedor = b.Proveedor AND "
                                           "a.Codigo = b.Codigo AND a.ID < b.ID"),
                            listas),
              QStringLiteral("6"));  // the deliberately repeated codes
}

}  // namespace
