/*
 * Builds two SQLite files from nothing: a lists database filled with demo articles, and a customer
 * database whose tables are empty. Both go through ArchivoNuevo, which opens a temporary file
 * inside one transaction and replaces the destination only when terminar() runs; leaving early
 * drops the temporary file. For the lists, the tables come first, then the rows through prepared
 * Insercion statements, then the indexes. Agregados changes the demo texts on their way into the
 * rows. The Insercion objects must be gone before terminar() closes the connection.
 */
#include "semillas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/comparacion_texto.h"
#include "core/db_archivo.h"
#include "core/db_functions.h"
#include "datos_demo.h"

namespace Semillas {
namespace {

// The leading space lets the type be glued straight onto a column name: "Grupo" becomes "Grupo
// TEXT(255) COLLATE NOCASE". SQLite does not enforce the 255.
const QString kTexto = QStringLiteral(" TEXT(255) COLLATE NOCASE");
const QString kMemo = QStringLiteral(" TEXT COLLATE NOCASE");
// Customer tables never hand out an ID twice; the lists tables are written once, in order.
const QString kId = QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT");
// Without AUTOINCREMENT SQLite still gives the highest ID plus one, so an empty table filled in
// order gets 1, 2, 3 and so on without gaps.
const QString kIdListas = QStringLiteral("ID INTEGER PRIMARY KEY");

// The message starts with the SQL or the path that failed, so whoever catches the exception can
// tell which step stopped the build.
[[noreturn]] void fallar(const QString& que, const QSqlError& error) {
    throw std::runtime_error((que + QStringLiteral(": ") + error.text()).toStdString());
}

// For xls_tips this yields "CREATE TABLE xls_tips (ID INTEGER PRIMARY KEY, tip TEXT COLLATE
// NOCASE, version TEXT COLLATE NOCASE)". The column list must not be empty, or the statement would
// end in a stray comma.
QString tabla(const QString& nombre, const QString& id, const QStringList& columnas) {
    return QStringLiteral("CREATE TABLE ") + nombre + QStringLiteral(" (") + id + QStringLiteral(", ") +
           columnas.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// Gives all the names the same type. A type passed in must begin with a space, like kTexto,
// because nothing is put between name and type. Lists of different types are chained with << to
// keep the column order.
QStringList textos(std::initializer_list<const char*> nombres, const QString& tipo = kTexto) {
    QStringList columnas;
    for (const char* n : nombres) columnas << QString::fromLatin1(n) + tipo;
    return columnas;
}

// The file is built beside its destination and moved into place when complete.
class ArchivoNuevo {
public:
    // Leaves an open transaction on a fresh temporary file. Until terminar() runs, a file already
    // standing at ruta is not touched.
    explicit ArchivoNuevo(const QString& ruta) : ruta_(ruta), temporal_(ruta + QStringLiteral(".tmp")) {
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        // A temporary file left by an interrupted run would already hold tables, and the CREATE
        // TABLE statements would then fail.
        QFile::remove(temporal_);
        // Qt finds connections by name, and adding one under a name in use replaces the earlier
        // one. The counter gives each object its own: semilla_1, semilla_2 and so on.
        static int contador = 0;
        nombre_ = QStringLiteral("semilla_%1").arg(++contador);
        {
            QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre_);
            base.setDatabaseName(temporal_);
            if (!base.open()) fallar(temporal_, base.lastError());
            // Done before any table or index exists, so that all the work on this connection runs
            // with the comparison registered. A failure here stops the build.
            if (!Comparacion_Texto::registrar(DB_Functions::manejador_sqlite(base)))
                throw std::runtime_error("No se pudo registrar la comparación de textos");
        }
        // No rollback journal is kept, so a failed build cannot be undone inside the file. That is
        // acceptable because the destructor deletes the unfinished file. These settings come
        // before BEGIN, since SQLite refuses to change some of them, such as synchronous, within a
        // transaction.
        ejecutar(QStringLiteral("PRAGMA journal_mode=OFF"));
        ejecutar(QStringLiteral("PRAGMA synchronous=OFF"));
        // A negative size counts KiB instead of pages: 131072 KiB is 128 MiB of cache.
        ejecutar(QStringLiteral("PRAGMA cache_size=-131072"));
        ejecutar(QStringLiteral("PRAGMA temp_store=MEMORY"));
        // One transaction spans the whole build; otherwise each INSERT would commit by itself,
        // which is far slower for many rows.
        ejecutar(QStringLiteral("BEGIN"));
    }
    // Runs after success and after an exception alike. After terminar() the connection is already
    // closed and closing it again does nothing. The handle used for closing is a temporary that
    // ends with its statement, because removeDatabase() expects no handle to the connection to be
    // alive.
    ~ArchivoNuevo() {
        QSqlDatabase::database(nombre_, false).close();
        QSqlDatabase::removeDatabase(nombre_);
        if (!terminado_) QFile::remove(temporal_);
    }

    // The false keeps Qt from reopening the connection when it is closed. Callers should use the
    // returned handle briefly and not store it, since it must not outlive this object.
    QSqlDatabase base() const { return QSqlDatabase::database(nombre_, false); }

    // The query object dies on return, so no statement of its own stays open to hinder the later
    // COMMIT and close.
    void ejecutar(const QString& sql) {
        QSqlQuery q(base());
        if (!q.exec(sql)) fallar(sql, q.lastError());
    }

    // The order matters: COMMIT first, because closing would abandon the open transaction; then
    // close, so that the file is released before it is renamed. No statement may still be alive on
    // the connection.
    void terminar() {
        ejecutar(QStringLiteral("COMMIT"));
        base().close();
        // QFile::rename() does not overwrite, so an existing destination has to go first.
        QFile::remove(ruta_);
        if (!QFile::rename(temporal_, ruta_)) throw std::runtime_error(("No se pudo escribir " + ruta_).toStdString());
        terminado_ = true;
    }

private:
    QString ruta_;
    QString temporal_;
    QString nombre_;
    // Turns true only after the rename, so an exception at any earlier point makes the destructor
    // delete the temporary file.
    bool terminado_ = false;
};

// One prepared INSERT used for many rows, on the engine's own interface (the fastest way
// to write a million rows).
class Insercion {
public:
    // Puts one question mark per column: for tip and version the statement is "INSERT INTO
    // xls_tips (tip, version) VALUES (?, ?)". If preparing fails, SQLite leaves the statement
    // null, so the exception leaks nothing although the destructor will not run.
    Insercion(const QSqlDatabase& base, const QString& tabla, const QStringList& columnas) : conexion_(DB_Functions::manejador_sqlite(base)) {
        QStringList marcas;
        for (int i = 0; i < columnas.size(); ++i) marcas << QStringLiteral("?");
        const QByteArray sql = (QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + columnas.join(QStringLiteral(", ")) +
                                QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) + QStringLiteral(")"))
                                   .toUtf8();
        if (sqlite3_prepare_v2(conexion_, sql.constData(), int(sql.size()), &sentencia_, nullptr) != SQLITE_OK) fallar_sqlite();
    }
    // Must happen while the connection is still open, so objects of this class live in a scope
    // that ends before ArchivoNuevo::terminar().
    ~Insercion() { sqlite3_finalize(sentencia_); }
    // A copy would share the statement pointer, and both destructors would finalize it.
    Insercion(const Insercion&) = delete;
    Insercion& operator=(const Insercion&) = delete;

    // One value of a row: a UTF-8 text, a number or Null.
    struct Valor {
        // The constructors are implicit so that callers can list strings, numbers and nullptr side
        // by side in one braced row.
        enum class Tipo { Texto, Numero, Nulo } tipo;
        // A view, not a copy: the string it was made from must stay alive until fila() returns.
        // Temporaries written inside the braces of the call do.
        std::string_view texto;
        double numero = 0;
        Valor(const std::string& t) : tipo(Tipo::Texto), texto(t) {}
        // The pointer must not be null, as its length is measured here. A literal nullptr picks
        // the overload below and stores Null.
        Valor(const char* t) : tipo(Tipo::Texto), texto(t) {}
        Valor(double n) : tipo(Tipo::Numero), numero(n) {}
        Valor(std::nullptr_t) : tipo(Tipo::Nulo) {}
    };

    // Values are matched to columns by position alone, so a row must give one value per column, in
    // the order passed to the constructor. A shorter row would leave the previous row's bindings
    // in place, because a reset does not clear them.
    void fila(std::initializer_list<Valor> valores) {
        int i = 0;
        for (const Valor& v : valores) {
            // SQLite numbers its parameters from 1, hence the increment before the first bind.
            ++i;
            int r = SQLITE_OK;
            switch (v.tipo) {
            case Valor::Tipo::Nulo: r = sqlite3_bind_null(sentencia_, i); break;
            case Valor::Tipo::Numero: r = sqlite3_bind_double(sentencia_, i, v.numero); break;
            // SQLITE_STATIC tells SQLite not to copy the bytes, which holds because the row is
            // written before this method returns. The explicit length keeps zero bytes inside a
            // text, and an empty string is stored as empty text, not as Null.
            case Valor::Tipo::Texto: r = sqlite3_bind_text(sentencia_, i, v.texto.data(), int(v.texto.size()), SQLITE_STATIC); break;
            }
            if (r != SQLITE_OK) fallar_sqlite();
        }
        if (sqlite3_step(sentencia_) != SQLITE_DONE) fallar_sqlite();
        // Makes the statement ready for the next row. The old bindings remain but are replaced
        // before the next step.
        sqlite3_reset(sentencia_);
    }

private:
    // Reads the connection's latest error, so it has to be called straight after the call that
    // failed.
    [[noreturn]] void fallar_sqlite() const { throw std::runtime_error(std::string("INSERT: ") + sqlite3_errmsg(conexion_)); }
    // Borrowed from the QSqlDatabase connection; this class never closes it.
    sqlite3* conexion_;
    sqlite3_stmt* sentencia_ = nullptr;
};

// This order is shared by the two list tables, their INSERT statements and the values in
// insertar_lista(); a change here needs the same change there.
const QStringList kColumnasListas = {QStringLiteral("Proveedor"), QStringLiteral("FechaLista"), QStringLiteral("Grupo"),
                                     QStringLiteral("Codigo"),    QStringLiteral("Descripcion"), QStringLiteral("Marca"),
                                     QStringLiteral("UnidaddeMedida"), QStringLiteral("Precio"), QStringLiteral("Moneda"),
                                     QStringLiteral("Observaciones")};

QStringList columnas_listas() {
    QStringList columnas;
    for (const QString& c : kColumnasListas) columnas << c + (c == QLatin1String("Precio") ? QStringLiteral(" DOUBLE") : kTexto);
    return columnas;
}

// Puts the added texts, in turn, at the end of the texts of articles and suppliers.
class Agregados {
public:
    // Only a reference is kept, so the vector must outlive this object. In generar_listas() it
    // belongs to the caller.
    explicit Agregados(const TextosAgregados& textos) : textos_(textos) {}

    // The supplier's position in the demo list picks the text, so a name gets the same ending
    // wherever it is written: with 3 texts, position 4 takes text 4 % 3 = 1. Pass the plain demo
    // name; one that already carries its text would not be found, and k would end at the size of
    // the list.
    std::string proveedor(const std::string& nombre) const {
        if (textos_.empty()) return nombre;
        std::size_t k = 0;
        for (const Datos_Demo::Proveedor& p : Datos_Demo::proveedores()) {
            if (p.nombre == nombre) break;
            ++k;
        }
        return nombre + textos_[k % textos_.size()];
    }
    // Article number n takes the same texts in every list, so that the lists differ as the
    // demo's do; each field of the next article the next text, so that any run of as many
    // articles as texts brings every text in every field.
    Datos_Demo::Articulo articulo(Datos_Demo::Articulo a, qint64 n) const {
        // With no texts the article passes through unchanged, which also avoids a remainder by
        // zero below.
        if (textos_.empty()) return a;
        a.proveedor = proveedor(a.proveedor);
        // With n = 7 and 3 texts, the group, description, brand, unit and remark take texts 1, 2,
        // 0, 1 and 2. Code, date, currency and price are left alone.
        std::size_t turno = static_cast<std::size_t>(n);
        for (std::string* campo : {&a.grupo, &a.descripcion, &a.marca, &a.unidad, &a.observaciones})
            *campo += textos_[turno++ % textos_.size()];
        return a;
    }
    // A report definition's name, description and chart title, each its own text in turn.
    std::string texto(const std::string& texto, std::size_t turno) const {
        return textos_.empty() ? texto : texto + textos_[turno % textos_.size()];
    }

private:
    const TextosAgregados& textos_;
};

// The order follows kColumnasListas. It serves the current and the previous list, as both tables
// have the same columns.
void insertar_lista(Insercion& insercion, const Datos_Demo::Articulo& a) {
    insercion.fila({a.proveedor, a.fecha_lista, a.grupo, a.codigo, a.descripcion, a.marca, a.unidad, a.precio, a.moneda, a.observaciones});
}

// The order must match the 22 values bound in insertar_novedad(). Names that begin with "Precio"
// also become DOUBLE columns in crear_tablas_listas().
const QStringList kColumnasNovedades = {
    QStringLiteral("Proveedor"),     QStringLiteral("Codigo"),        QStringLiteral("alta"),         QStringLiteral("baja"),
    QStringLiteral("cambiotexto"),   QStringLiteral("cambioprecio"),  QStringLiteral("FechaLisAnt"),  QStringLiteral("FechaLisNva"),
    QStringLiteral("GrupoLisAnt"),   QStringLiteral("GrupoLisNva"),   QStringLiteral("DescripLisAnt"), QStringLiteral("DescripLisNva"),
    QStringLiteral("MarcaLisAnt"),   QStringLiteral("MarcaLisNva"),   QStringLiteral("MonedaLisAnt"), QStringLiteral("MonedaLisNva"),
    QStringLiteral("UMLisAnt"),      QStringLiteral("UMLisNva"),      QStringLiteral("PrecioLisAnt"), QStringLiteral("PrecioLisNva"),
    QStringLiteral("ObsLisAnt"),     QStringLiteral("ObsLisNva")};

// One news row: the previous and the current article (either may be missing).
void insertar_novedad(Insercion& insercion, const Datos_Demo::Articulo* antes, const Datos_Demo::Articulo* ahora) {
    using A = Datos_Demo::Articulo;
    // Static, so that campo can return a reference to it for a missing article.
    static const std::string vacio;
    // At least one of the two pointers must be set. When both are, supplier and code come from the
    // previous article.
    const A& uno = antes ? *antes : *ahora;
    // Flags are stored as the text "x" or as empty text; the price change report selects on
    // cambioprecio = 'x'.
    const auto x = [](bool si) { return si ? "x" : ""; };
    const auto campo = [](const A* a, std::string A::*m) -> const std::string& { return a ? a->*m : vacio; };
    // A change needs both articles, so an addition or a removal carries only its own flag.
    const bool cambioTexto = antes && ahora && antes->descripcion != ahora->descripcion;
    const bool cambioPrecio = antes && ahora && antes->precio != ahora->precio;
    // The missing side has empty texts, but prices differ: an addition stores 0 as its previous
    // price, while a removal stores Null as its new one. The two branches of the new price are
    // wrapped in Valor because a double and nullptr have no common type.
    insercion.fila({uno.proveedor, uno.codigo, x(!antes), x(!ahora), x(cambioTexto), x(cambioPrecio), campo(antes, &A::fecha_lista),
                    campo(ahora, &A::fecha_lista), campo(antes, &A::grupo), campo(ahora, &A::grupo), campo(antes, &A::descripcion),
                    campo(ahora, &A::descripcion), campo(antes, &A::marca), campo(ahora, &A::marca), campo(antes, &A::moneda),
                    campo(ahora, &A::moneda), campo(antes, &A::unidad), campo(ahora, &A::unidad), antes ? antes->precio : 0.0,
                    ahora ? Insercion::Valor(ahora->precio) : Insercion::Valor(nullptr), campo(antes, &A::observaciones),
                    campo(ahora, &A::observaciones)});
}

void crear_tablas_listas(ArchivoNuevo& archivo) {
    archivo.ejecutar(tabla(QStringLiteral("xls_listas"), kIdListas, columnas_listas()));
    archivo.ejecutar(tabla(QStringLiteral("xls_listas_viejos"), kIdListas, columnas_listas()));
    archivo.ejecutar(tabla(QStringLiteral("xls_Proveedores"), kIdListas,
                           textos({"Proveedor", "codigo_interno"}) << QStringLiteral("Ult_Actualizacion DATE")));
    QStringList novedades;
    // The test is case-sensitive and looks at the start only: PrecioLisAnt and PrecioLisNva become
    // DOUBLE, while the flag cambioprecio stays text.
    for (const QString& c : kColumnasNovedades)
        novedades << c + (c.startsWith(QLatin1String("Precio")) ? QStringLiteral(" DOUBLE") : kTexto);
    archivo.ejecutar(tabla(QStringLiteral("xls_Novedades"), QStringLiteral("id INTEGER PRIMARY KEY"), novedades));
    // The key is a text with NOCASE, so two parameter names that the collation holds equal cannot
    // both be stored.
    archivo.ejecutar(QStringLiteral("CREATE TABLE xls_parametros (CLAVE") + kTexto + QStringLiteral(" PRIMARY KEY, VALOR") + kTexto +
                     QStringLiteral(")"));
    archivo.ejecutar(tabla(QStringLiteral("xls_reportes"), kIdListas,
                           textos({"report_nombre", "report_descripcion", "report_filtro", "report_query_grafico", "report_db",
                                   "report_grafico_titulo", "report_tipo_grafico", "report_totales", "report_tabla_query"},
                                  kMemo)));
    archivo.ejecutar(tabla(QStringLiteral("xls_tips"), kIdListas, textos({"tip", "version"}, kMemo)));
}

// The demo report definitions, written as the maker writes them for the original engine
// (translated by the program before they run): every filter kind, every chart kind, both
// databases, totals, and each statement form the program accepts. Sales reports read the
// stored sales only: a saved cart is no sale, nor is a credit on a client's current account
// (what the client paid into it); a credit note, stored negative, subtracts. No total or
// average adds prices of lists in dollars to prices in pesos.
#define BVK_SOLO_VENTAS "tipo IN ('Factura', 'Factura a emitir', 'Nota de Crédito')"
// What a stored sale is: a sale kept without a fiscal voucher, a ticket of the simulated
// printer, a fiscal ticket, an electronic invoice or credit note, with its number; a voucher of
// the tax authority's testing environment says so (production numbers its own apart).
#define BVK_PRUEBA "IIF(FE_homologacion = 1, 'de prueba (Homologación) ', '') & "
// The order of the tests decides the label. Credit notes are caught before the CAE test, which
// would otherwise call one with a CAE an invoice. A non-test invoice with letter B, point of sale
// 3 and FE_CAE_ID 12 reads "Factura electrónica B-3-12".
#define BVK_COMPROBANTE                                                                                              \
    "IIF(tipo = 'Factura a emitir', 'Venta sin comprobante fiscal', "                                                 \
    "IIF(tipo = 'Nota de Crédito', 'Nota de crédito electrónica ' & " BVK_PRUEBA "letra & '-' & Puntoventa & '-' & FE_CAE_ID, " \
    "IIF(FE_CAE_numero <> '', 'Factura electrónica ' & " BVK_PRUEBA "letra & '-' & Puntoventa & '-' & FE_CAE_ID, "  \
    "IIF(Simulado = 1, 'Ticket simulado, no fiscal ', 'Ticket fiscal ') & letra & '-' & Puntoventa & '-' & nro_ticket)))"
// The outer parentheses keep the OR together wherever the macro is placed in a larger condition.
#define BVK_EN_DOLARES "(Moneda = \"2\" OR Moneda = \"102\")"
// The fields stand in the order of the columns listed in insertar_reportes(). They point at string
// literals, which live as long as the program.
struct Reporte {
    const char* nombre;
    const char* descripcion;
    // Either a single word such as "nada" or "mes", or "CUSTOM" with a label, a colon and the
    // SELECT that lists the choices.
    const char* filtro;
    // Each chart query selects a label first and a number second.
    const char* grafico;
    // "external" goes with queries on the xls_ tables, "Interno" with those on Brisolvek_facturas.
    const char* db;
    const char* titulo;
    const char* tipo;
    // Column aliases of the table query, with a semicolon before, between and after them, as in
    // ";Total;Iva;"; empty when nothing is totalled.
    const char* totales;
    const char* tabla;
};

// The position here sets each report's ID and its turn for added texts. Marks such as #CLIENTE#
// and #FECHA_INICIO# are stored as written. Date conditions include both end days. The variation
// in price changes is a percentage: from 100 to 110 gives (110 / 100 - 1) * 100 = 10.
constexpr Reporte kReportes[] = {
    {"Artículos por proveedor", "Cantidad de artículos de cada proveedor y suma de sus precios de lista en pesos y en dólares.", "nada",
     "SELECT Proveedor, COUNT(*) FROM xls_listas GROUP BY Proveedor ORDER BY Proveedor", "external",
     "Artículos por proveedor", "torta", ";Articulos;Suma_Pesos;Suma_Dolares;",
     "SELECT Proveedor, COUNT(*) AS Articulos, SUM(IIF(" BVK_EN_DOLARES ", 0, Precio)) AS Suma_Pesos, "
     "SUM(IIF(" BVK_EN_DOLARES ", Precio, 0)) AS Suma_Dolares FROM xls_listas GROUP BY Proveedor ORDER BY Proveedor"},
    {"Precio promedio por grupo", "Precio promedio de cada grupo del proveedor elegido (en pesos; \"U$D\" los de listas en dólares) y "
     "sus artículos más caros.", "proveedor",
     "SELECT Grupo & IIF(" BVK_EN_DOLARES ", ' (U$D)', ''), CLng(AVG(Precio)) FROM xls_listas WHERE Proveedor = '#CLIENTE#' "
     "GROUP BY Grupo, IIF(" BVK_EN_DOLARES ", ' (U$D)', '') ORDER BY Grupo", "external",
     "Precio promedio por grupo", "barras_horizontal", "",
     "SELECT TOP 50 Codigo, Trim(Descripcion) AS Articulo, Left(Grupo, 12) AS Grupo, Precio, "
     "IIF(Moneda = \"2\" OR Moneda = \"102\", \"Dólares\", \"Pesos\") AS Moneda "
     "FROM xls_listas WHERE Proveedor LIKE '%#CLIENTE#%' ORDER BY Precio DESC"},
    {"Artículos más caros y más baratos", "Los cinco artículos más caros y los cinco más baratos de todas las listas.", "nada",
     "SELECT TOP 5 Left(Descripcion, 25) & \" (\" & Proveedor & \")\", Precio FROM xls_listas ORDER BY Precio DESC "
     "UNION ALL SELECT * FROM (SELECT TOP 5 Left(Descripcion, 25) & \" (\" & Proveedor & \")\", Precio FROM xls_listas "
     "WHERE Precio > 0 ORDER BY Precio)",
     "external", "Extremos de precio", "barras_vertical", "",
     "SELECT Codigo, Mid(Descripcion, 1, 30) AS Descripcion, Right(Codigo, 3) AS Sufijo, Precio FROM xls_listas "
     "WHERE Precio >= (SELECT MIN(Precio) FROM (SELECT TOP 10 Precio FROM xls_listas ORDER BY Precio DESC)) ORDER BY Precio DESC"},
    {"Actualización de proveedores", "Días desde la última actualización de la lista de cada proveedor.", "ano",
     "SELECT Proveedor, DateDiff('d', Ult_Actualizacion, Date()) FROM xls_Proveedores WHERE Ult_Actualizacion > #1/1/2000# "
     "ORDER BY Proveedor",
     "external", "Días sin actualizar", "barras_vertical", ";dias;",
     "SELECT Proveedor, codigo_interno AS Codigo, Format(Ult_Actualizacion, \"dd/mm/yyyy hh:nn\") AS Actualizado, "
     "DateDiff(\"d\", Ult_Actualizacion, Date()) AS Dias, "
     "IIF(DateDiff('d', Ult_Actualizacion, '#FECHA_INICIO#') > 0, 'Anterior al período', 'En el período') AS Estado "
     "FROM xls_Proveedores ORDER BY Proveedor"},
    {"Cambios de precio", "Artículos cuyo precio cambió respecto de la lista anterior (TODOS: todos los proveedores).", "Proveedor",
     "SELECT TOP 10 Codigo, PrecioLisNva - PrecioLisAnt FROM xls_Novedades WHERE cambioprecio = 'x' AND Proveedor LIKE '%#CLIENTE#%' "
     "ORDER BY PrecioLisNva - PrecioLisAnt DESC",
     "external", "Mayores aumentos", "barras_horizontal", "",
     "SELECT Proveedor, Codigo, DescripLisAnt & ' / ' & DescripLisNva AS Descripcion, PrecioLisAnt AS Anterior, PrecioLisNva AS Nuevo, "
     "CLng((CDbl(PrecioLisNva) / PrecioLisAnt - 1) * 100) AS Variacion FROM xls_Novedades "
     "WHERE cambioprecio = 'x' AND Proveedor LIKE '%#CLIENTE#%' ORDER BY Proveedor, Codigo"},
    {"Ventas por día", "Total vendido por día entre las fechas elegidas.", "dia",
     "SELECT Format(fecha, \"dd/mm\"), SUM(Total) FROM Brisolvek_facturas WHERE " BVK_SOLO_VENTAS " "
     "AND Format(fecha, \"yyyymmdd\") BETWEEN Format('#FECHA_INICIO#', \"yyyymmdd\") AND Format('#FECHA_FIN#', \"yyyymmdd\") "
     "GROUP BY Format(fecha, \"yyyymmdd\"), Format(fecha, \"dd/mm\") ORDER BY Format(fecha, \"yyyymmdd\")",
     "Interno", "Ventas por día", "barras_horizontal", ";Total;",
     "SELECT fecha AS Fecha, " BVK_COMPROBANTE " AS Comprobante, razon_social AS Cliente, Total FROM Brisolvek_facturas "
     "WHERE " BVK_SOLO_VENTAS " "
     "AND Format(fecha, \"yyyymmdd\") BETWEEN Format('#FECHA_INICIO#', \"yyyymmdd\") AND Format('#FECHA_FIN#', \"yyyymmdd\") "
     "ORDER BY ID"},
    {"Ventas del mes por forma de pago", "Total vendido con cada forma de pago en el último mes.", "mes",
     "SELECT forma_de_pago, SUM(Total) FROM Brisolvek_facturas WHERE " BVK_SOLO_VENTAS " "
     "AND DateDiff('d', '#FECHA_INICIO#', fecha) >= 0 AND DateDiff('d', fecha, '#FECHA_FIN#') >= 0 GROUP BY forma_de_pago",
     "Interno", "Ventas por forma de pago", "barras_vertical", ";Total;",
     "SELECT forma_de_pago AS Forma, SUM(IIF(tipo = 'Factura' OR tipo = 'Factura a emitir', 1, 0)) AS Ventas, "
     "SUM(Total) AS Total FROM Brisolvek_facturas WHERE " BVK_SOLO_VENTAS " "
     "AND DateDiff('d', '#FECHA_INICIO#', fecha) >= 0 AND DateDiff('d', fecha, '#FECHA_FIN#') >= 0 GROUP BY forma_de_pago"},
    {"Ventas a un cliente", "Ventas al cliente elegido entre las fechas elegidas.", "Cliente_mes",
     "SELECT forma_de_pago, SUM(Total) FROM Brisolvek_facturas WHERE " BVK_SOLO_VENTAS " AND razon_social LIKE '%#CLIENTE#%' "
     "AND DateDiff('d', '#FECHA_INICIO#', fecha) >= 0 AND DateDiff('d', fecha, '#FECHA_FIN#') >= 0 GROUP BY forma_de_pago",
     "Interno", "Ventas al cliente por forma de pago", "torta", ";Total;Iva;",
     "SELECT nro_ticket AS Ticket, Left(fecha, 10) AS Fecha, razon_social AS Cliente, Total_iva AS Iva, Total FROM Brisolvek_facturas "
     "WHERE " BVK_SOLO_VENTAS " AND razon_social LIKE '%#CLIENTE#%' AND DateDiff('d', '#FECHA_INICIO#', fecha) >= 0 "
     "AND DateDiff('d', fecha, '#FECHA_FIN#') >= 0 ORDER BY ID"},
    {"Ventas con una forma de pago", "Ventas cobradas con la forma de pago elegida entre las fechas elegidas.",
     "CUSTOM Forma de pago: SELECT Forma_de_Pago FROM Brisolvek_FormasDePago ORDER BY Forma_de_Pago",
     "SELECT razon_social, SUM(Total) FROM Brisolvek_facturas WHERE " BVK_SOLO_VENTAS " AND forma_de_pago = '#CLIENTE#' "
     "AND DateDiff('d', '#FECHA_INICIO#', fecha) >= 0 AND DateDiff('d', fecha, '#FECHA_FIN#') >= 0 GROUP BY razon_social",
     "Interno", "Ventas por cliente", "torta", ";Total;",
     "SELECT nro_ticket AS Ticket, fecha AS Fecha, razon_social AS Cliente, Total FROM Brisolvek_facturas "
     "WHERE " BVK_SOLO_VENTAS " AND forma_de_pago = '#CLIENTE#' AND DateDiff('d', '#FECHA_INICIO#', fecha) >= 0 "
     "AND DateDiff('d', fecha, '#FECHA_FIN#') >= 0 ORDER BY ID"},
};

#undef BVK_SOLO_VENTAS
#undef BVK_COMPROBANTE
#undef BVK_EN_DOLARES

// Only the name, description and chart title receive added texts; filters and queries are stored
// untouched, since extra bytes would alter their meaning.
void insertar_reportes(const QSqlDatabase& base, const Agregados& agregados) {
    Insercion reportes(base, QStringLiteral("xls_reportes"),
                       {QStringLiteral("report_nombre"), QStringLiteral("report_descripcion"), QStringLiteral("report_filtro"),
                        QStringLiteral("report_query_grafico"), QStringLiteral("report_db"), QStringLiteral("report_grafico_titulo"),
                        QStringLiteral("report_tipo_grafico"), QStringLiteral("report_totales"), QStringLiteral("report_tabla_query")});
    std::size_t turno = 0;
    for (const Reporte& r : kReportes) {
        reportes.fila({agregados.texto(r.nombre, turno), agregados.texto(r.descripcion, turno + 1), r.filtro, r.grafico, r.db,
                       agregados.texto(r.titulo, turno + 2), r.tipo, r.totales, r.tabla});
        // Three texts are used per report: the first takes turns 0, 1 and 2, the second 3, 4 and
        // 5. With 2 texts, the second report gets texts 1, 0 and 1.
        turno += 3;
    }
}

// Every row of the lists file. Its statements are finalized when it returns, before the
// file is closed.
void insertar_filas(ArchivoNuevo& archivo, qint64 articulos, const Agregados& agregados) {
    Insercion proveedores(archivo.base(), QStringLiteral("xls_Proveedores"),
                          {QStringLiteral("Proveedor"), QStringLiteral("codigo_interno"), QStringLiteral("Ult_Actualizacion")});
    // Names pass through the same function as those of the articles, so rows of both tables still
    // match by supplier.
    for (const Datos_Demo::Proveedor& p : Datos_Demo::proveedores())
        proveedores.fila({agregados.proveedor(p.nombre), p.codigo_interno, p.ult_actualizacion});

    Insercion listas(archivo.base(), QStringLiteral("xls_listas"), kColumnasListas);
    Insercion viejos(archivo.base(), QStringLiteral("xls_listas_viejos"), kColumnasListas);
    Insercion novedades(archivo.base(), QStringLiteral("xls_Novedades"), kColumnasNovedades);
    // Each turn adds one row to xls_listas, so article n gets ID n + 1. The previous list and the
    // news are filled in the same pass, without holding the articles in memory.
    for (qint64 n = 0; n < articulos; ++n) {
        const Datos_Demo::Articulo demo = Datos_Demo::articulo(n);
        const Datos_Demo::Articulo actual = agregados.articulo(demo, n);
        insertar_lista(listas, actual);
        // Built from the plain demo article, as its texts are added on the next line. Both
        // versions use the same n and so the same endings, which means the texts never cause a
        // difference in the comparison below.
        Datos_Demo::Anterior previo = Datos_Demo::anterior(n, demo);
        previo.articulo = agregados.articulo(previo.articulo, n);
        if (!previo.existia) {
            insertar_novedad(novedades, nullptr, &actual);
        } else {
            insertar_lista(viejos, previo.articulo);
            // Only a new price or description makes a news row; an article whose brand alone
            // changed goes into both lists without one.
            if (previo.articulo.precio != actual.precio || previo.articulo.descripcion != actual.descripcion)
                insertar_novedad(novedades, &previo.articulo, &actual);
        }
        // A removed article is an extra one, present in the previous list only, so it does not
        // count towards the requested number of articles.
        if (Datos_Demo::hay_baja(n)) {
            const Datos_Demo::Articulo ido = agregados.articulo(Datos_Demo::baja(n), n);
            insertar_lista(viejos, ido);
            insertar_novedad(novedades, &ido, nullptr);
        }
    }

    Insercion tips(archivo.base(), QStringLiteral("xls_tips"), {QStringLiteral("tip"), QStringLiteral("version")});
    for (const Datos_Demo::Tip& t : Datos_Demo::tips()) tips.fila({t.texto, t.version});
    insertar_reportes(archivo.base(), agregados);

    Insercion parametros(archivo.base(), QStringLiteral("xls_parametros"), {QStringLiteral("CLAVE"), QStringLiteral("VALOR")});
    parametros.fila({"CLIENTE", "Ferretería Demo"});
    // A fixed date instead of the clock, so that two runs do not differ.
    parametros.fila({"FECHA", "15/03/2025 09:30:00"});
    parametros.fila({"VERSION", BRISOLVEK_VERSION});
    // Stored as text like the other parameters. The temporary string lives until the call ends,
    // which is as long as the binding needs it.
    parametros.fila({"TOTREG", std::to_string(articulos)});
}

}  // namespace

// If anything throws, the destructor of archivo removes the temporary file. The INSERT statements
// live inside insertar_filas(), so they are finalized before terminar() closes the file.
void generar_listas(const QString& ruta, qint64 articulos, const TextosAgregados& textos) {
    ArchivoNuevo archivo(ruta);
    crear_tablas_listas(archivo);
    const Agregados agregados(textos);
    insertar_filas(archivo, articulos, agregados);
    // Indexes are created after the rows, because building one over a full table costs less than
    // updating it at each INSERT.
    archivo.ejecutar(QStringLiteral("CREATE INDEX idx_listas_proveedor_codigo ON xls_listas (Proveedor, Codigo)"));
    archivo.ejecutar(QStringLiteral("CREATE INDEX idx_viejos_proveedor_codigo ON xls_listas_viejos (Proveedor, Codigo)"));
    for (const char* sql : DB_Functions::kIndiceNovedades) archivo.ejecutar(QString::fromLatin1(sql));
    archivo.terminar();
}

// An empty file gives an empty vector, with which Agregados leaves the demo texts as they are.
TextosAgregados leer_textos_agregados(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) throw std::runtime_error(("No se pudo leer " + ruta).toStdString());
    TextosAgregados textos;
    for (const QByteArray& linea : archivo.readAll().split('\n')) {
        // Trimming also drops the carriage return of files with Windows line ends.
        const QByteArray hex = linea.trimmed();
        if (hex.isEmpty()) continue;
        const auto bytes = QByteArray::fromHex(hex);
        // fromHex() skips characters that are not hex digits, so converting back reveals them:
        // "zz41" comes back as "41" and is refused. An odd count fails too, as "c3b" comes back as
        // "0c3b". Capital digits are accepted.
        if (bytes.toHex() != hex.toLower()) throw std::runtime_error(("Texto que no es hexadecimal en " + ruta).toStdString());
        // The length is given explicitly because a text may hold zero bytes: "00" becomes a string
        // of one byte.
        textos.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    return textos;
}

// Follows the same path as the lists but inserts no rows, so it needs no prepared statements.
void generar_clientes(const QString& ruta) {
    ArchivoNuevo archivo(ruta);
    // The chained lists keep the columns in the order written, changing the type from text to
    // DOUBLE and back to text.
    archivo.ejecutar(tabla(QStringLiteral("Brisolvek_facturas"), kId,
                           QStringList{QStringLiteral("nro_ticket INTEGER")}
                               << textos({"fecha", "letra", "Puntoventa", "tipo", "cliente", "codigo", "cuit", "razon_social", "Domicilio"})
                               << textos({"Total_facturado", "Descuentos", "Iva", "Total", "Descuento_habitual", "total_neto",
                                          "Total_iva"},
                                         QStringLiteral(" DOUBLE"))
                               << textos({"forma_de_pago", "carro", "maquina", "insert_timestamp"})));
    // Factura_Id holds the ID of a row in Brisolvek_facturas. The schema declares no foreign key,
    // so the code that writes the rows must keep the two in step.
    archivo.ejecutar(tabla(QStringLiteral("Brisolvek_factura_items"), kId,
                           textos({"Factura_Id", "Offset"}, QStringLiteral(" INTEGER"))
                               << textos({"Proveedor", "Codigo", "Descripcion"})
                               << textos({"Costo_siva", "venta_siva", "cantidad", "iva", "Precio_final"}, QStringLiteral(" DOUBLE"))
                               << textos({"descripcion_nueva"})
                               << textos({"ganancia", "descuento"}, QStringLiteral(" DOUBLE"))));
    archivo.ejecutar(tabla(QStringLiteral("Brisolvek_clientes"), kId,
                           textos({"NOMBRE", "DIRECCION", "CUIT", "PROVINCIA"}) << QStringLiteral("DESCUENTO DOUBLE")));
    // Descuento and Ganancia are text columns here, unlike the DOUBLE ones of the sale items.
    archivo.ejecutar(tabla(QStringLiteral("Brisolvek_descuentos"), kId, textos({"Proveedor", "Grupo", "Descuento", "Ganancia", "borrable"})));
    // Lets the items of one sale be found without reading the whole table.
    archivo.ejecutar(QStringLiteral("CREATE INDEX idx_items_factura ON Brisolvek_factura_items (Factura_Id)"));
    // Without this call the destructor would discard the file.
    archivo.terminar();
}

}  // namespace Semillas
