#pragma once
// Database access: the lists database "Brisolvek.zvqadb" (read-only) and the customer
// database "clientes.zvqa" of the working folder, both SQLite files reached through Qt SQL.
//
// Selector: exactly "external" (with case) names the lists database; any other text
// ("internal", "Internal", "External", "cliente") the customer database.
// A table of the other file is named with the reference helpers below ("schema.table");
// a statement that names one attaches that file under its fixed schema name.
// Every connection compares text without regard to case (Comparacion_Texto) and knows the
// functions of report definitions (Funciones_Jet).
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "core/errores.h"

class QComboBox;
struct sqlite3;

namespace DB_Functions {

// Values bound to the "?" placeholders of a statement, in order.
using Parametros = QVariantList;

inline const QString kSelectorListas = QStringLiteral("external");
// Any other selector names the customer database; this is the one its readers pass.
inline const QString kSelectorClientes = QStringLiteral("cliente");
inline const QString kArchivoListas = QStringLiteral("Brisolvek.zvqadb");
inline const QString kArchivoClientes = QStringLiteral("clientes.zvqa");
// Schema names under which the other file is attached.
inline const QString kEsquemaListas = QStringLiteral("bvk_listas");
inline const QString kEsquemaClientes = QStringLiteral("bvk_clientes");

// A failure of the engine: number (SQLite result code), description, source, and the
// operating system's last error code as the engine saw it.
class ErrorBaseDatos : public ErrorBrisolvek {
public:
    ErrorBaseDatos(long numero, const QString& descripcion, const QString& origen, int codigoSistema = 0)
        : ErrorBrisolvek(numero, descripcion, origen), codigo_sistema_(codigoSistema) {}
    int codigo_sistema() const { return codigo_sistema_; }

private:
    int codigo_sistema_;
};

// "numero descripcion codigo_sistema origen", the four parts of every failure line.
QString detalle_error(const ErrorBrisolvek& error);

// What a database failure means for the user, in the program's words ("la base de datos
// está en uso por otro programa", "el disco está lleno"); "" when the engine's code names
// no cause the user can act on. The engine's own text is for the log.
QString causa_para_usuario(const ErrorBrisolvek& error);
// The same for the engine's result `codigo` and the system's error number `sistema` (0 when
// none), for a caller of the engine's own interface.
QString causa_del_motor(int codigo, int sistema);

// Whether the engine refused a change because a row would break a rule of the table (a
// unique index above all): the change may be tried again with other values.
bool es_conflicto(const ErrorBrisolvek& error);

// Closes the connections this thread keeps open (those no caller holds): called before the
// application object goes, while the SQL drivers can still close them.
void cerrar_conexiones_del_hilo() noexcept;

// How long a connection waits for another program's lock before a statement fails as busy.
int espera_ocupada_ms();

bool es_selector_listas(const QString& selector);

// The engine's own handle of an open QSQLITE connection (nullptr for any other).
sqlite3* manejador_sqlite(const QSqlDatabase& base);

// Attaches the database file of `uri` (bound, never pasted) to an engine connection under
// `esquema`, with the durable commit every connection gives its main file: an attached file
// has a setting of its own, which would otherwise stay at the engine's default. Every file
// a connection may write through is attached here. SQLITE_OK, or the engine's code with the
// connection's message (the file may then stay attached: the caller detaches it).
int adjuntar_archivo(sqlite3* base, const QString& esquema, const QString& uri);

// The database files (in place of connection strings).
QString cadena_conexion_listas();
QString cadena_conexion_clientes();

// References to a table of the other file, for statements run on the named database.
QString tabla_listas_externa();             // on the customer database
QString tabla_articulos_testigo_externa();  // on the lists database
QString tabla_pedidos_externa();            // on the lists database
QString tabla_descuentos_externa();         // on the lists database
QString tabla_clientes_externa();           // on the lists database

// While an object of this class lives, the lists database opens for writing (the
// import of a new lists file is the only writer). Nests.
class PermisoEscrituraListas {
public:
    PermisoEscrituraListas();
    ~PermisoEscrituraListas();
    PermisoEscrituraListas(const PermisoEscrituraListas&) = delete;
    PermisoEscrituraListas& operator=(const PermisoEscrituraListas&) = delete;
};

class Consulta;
class SentenciaSqlite;

// One open connection to one of the two files. The layer keeps one connection for each
// of the two files and each thread open between uses: `abrir` takes it when no other
// Conexion of the thread holds it (else it opens one of its own, closed by `cerrar`),
// and `cerrar` hands it back with no statement, transaction or file of the caller's left
// on it. A kept connection whose file was replaced by another one under the same name
// (an import, a restore) is closed and the file opened again.
class Conexion {
public:
    Conexion();
    ~Conexion();
    Conexion(const Conexion&) = delete;
    Conexion& operator=(const Conexion&) = delete;

    // Opens the selected file (closing what was open). A missing file, a file that is not
    // a database or one the engine cannot open throws ErrorBaseDatos.
    void abrir(const QString& selector);
    // Opens the selected file on a connection of its own, never the kept one: for a
    // reader that stays open and tells the changes of others by the engine's data
    // version (the changes made through the same connection do not move it).
    void abrir_propia(const QString& selector);
    // Opens a lists file that is not the program's own (a file offered for import),
    // read-only, by its path. Fails as abrir.
    void abrir_archivo_listas(const QString& ruta);
    void cerrar() noexcept;
    bool abierta() const;
    bool es_listas() const { return listas_; }
    // Refuses every write until `cerrar` (also through an attached file).
    void solo_consultas();

    // Attaches the files that `sql` names through the reference helpers. Throws.
    void preparar(const QString& sql);
    // Attaches another database file (a backup) read-only under `esquema`, a fixed name of
    // the caller's; the path is bound, never pasted into a statement. Outside a transaction.
    // Throws ErrorBaseDatos when the file is missing or no database.
    void adjuntar_solo_lectura(const QString& esquema, const QString& ruta);
    void separar(const QString& esquema) noexcept;
    // Runs a statement that returns no rows. Throws ErrorBaseDatos.
    void ejecutar(const QString& sql, const Parametros& parametros = {});
    // `sql` with its values bound, to read forward straight from the engine: a statement
    // the connection keeps prepared while it stays open, when it can. Throws ErrorBaseDatos.
    std::unique_ptr<SentenciaSqlite> sentencia(const QString& sql, const Parametros& parametros);

    QSqlDatabase base() const;
    ErrorBaseDatos error_de(const QSqlError& error) const;

    // The engine's connections opened so far by this thread (the kept ones reused are
    // not counted again), for the tests of their reuse.
    static quint64 aperturas_del_hilo();

    struct Abierta;  // an engine connection, with the files attached to it

private:
    friend class Consulta;
    void adjuntar(const QString& esquema, const QString& archivo);
    void adjuntar_ruta(const QString& esquema, const QString& archivo, bool escribible, bool propio);
    void abrir_ruta(const QString& ruta, bool soloLectura);
    QList<Consulta*> consultas_;  // result sets open on it, closed with it
    std::shared_ptr<Abierta> abierta_;
    bool listas_ = false;
    bool solo_consultas_ = false;
};

// A result set: every row of a statement, walked forward or moved at will (a static cursor).
class Consulta {
public:
    Consulta() = default;
    ~Consulta();
    Consulta(const Consulta&) = delete;
    Consulta& operator=(const Consulta&) = delete;

    // Runs the statement on the connection and stands on its first row. Throws ErrorBaseDatos.
    void abrir(const QString& sql, Conexion& conexion, const Parametros& parametros = {});
    void cerrar() noexcept;
    bool abierta() const { return query_.has_value(); }

    bool eof() const;  // no current row: no rows at all, or moved past the last
    void mover_primero();
    void mover_siguiente();
    void mover_ultimo();
    int posicion() const;  // 0-based; negative when there is no current row
    void ir_a(int posicion);

    int cantidad_campos() const;
    QString nombre_campo(int indice) const;
    QVariant valor(int indice) const;  // a Null value is a null QVariant
    QVariant valor(const QString& campo) const;

private:
    void revisar(bool movido);
    std::optional<QSqlQuery> query_;
    int campos_ = 0;
    Conexion* conexion_ = nullptr;
};

// Cursor and lock kinds the callers name; every result set here is a static snapshot.
enum TipoCursor { kCursorDinamico = 2, kCursorEstatico = 3 };
enum TipoBloqueo { kBloqueoOptimista = 3 };

// The connection and result set shared by the grid loaders and the helpers below.
Conexion& conexion_compartida();
Consulta& consulta_compartida();

// Replaces `conexion` with a new one open on the selected file. Throws.
void abrir_conexion(Conexion& conexion, const QString& selector);
// Replaces `consulta` with a new result set; an empty statement leaves it closed. Throws.
void abrir_consulta(Consulta& consulta, const QString& sql, Conexion& conexion, int cursor = kCursorEstatico,
                    int bloqueo = kBloqueoOptimista, int opciones = -1, const Parametros& parametros = {});
// Rows of the result set (its position kept). One row whose first field is Null counts 0.
// Never fails: 0 on any failure.
qint32 cantidad_registros(Consulta& consulta);

// Runs a statement that returns no rows on a connection of its own. A failing statement
// shows "Error al acceder a la base de datos", logs "ER EXECNQ - ..." and answers false;
// a file that cannot be opened throws.
bool ejecutar_sql(const QString& sql, const QString& selector, const Parametros& parametros = {});

// Several statements as one change: all or none. Failure as ejecutar_sql (one message).
struct Sentencia {
    QString sql;
    Parametros parametros;
};
bool ejecutar_en_transaccion(const QList<Sentencia>& sentencias, const QString& selector);

// How ejecutar_sql and obtener_valor report a failing statement, for their callers that
// run the same statements in a transaction: the message box and "ER EXECNQ - ...", or
// "ER EXECQ1 - ..." and the end of the busy state.
void informar_error_ejecutar(const ErrorBrisolvek& error);
void informar_error_valor(const ErrorBrisolvek& error);

// One change of several statements on one connection of its own: the write lock is taken
// when it starts, every statement runs with its values bound, and nothing stays unless
// confirmar() ends it; leaving the scope otherwise rolls everything back. Failures throw
// ErrorBaseDatos with the engine's text and are left to the caller to report.
class Transaccion {
public:
    // `adjuntos`: statements that will run inside, so the files they name are attached
    // before the transaction starts (the engine refuses it inside one).
    explicit Transaccion(const QString& selector, const QStringList& adjuntos = {});
    // The same change on a connection the caller keeps open (and keeps afterwards).
    explicit Transaccion(Conexion& conexion, const QStringList& adjuntos = {});
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;

    // Runs a statement that returns no rows; an insert leaves its row's ID in ultimo_id().
    void ejecutar(const QString& sql, const Parametros& parametros = {});
    // Every row of a query inside the change, indexed [row][column].
    QList<QVariantList> filas(const QString& sql, const Parametros& parametros = {});
    // The ID of the row the last insert added (the engine's own, never MAX(ID)).
    qint64 ultimo_id() const { return ultimoId_; }
    // Ends the change keeping everything. Throws when the engine refuses (then rolled back).
    void confirmar();
    bool activa() const { return activa_; }

private:
    void comenzar(const QStringList& adjuntos);
    void deshacer() noexcept;
    Conexion propia_;
    Conexion* conexion_;
    qint64 ultimoId_ = 0;
    bool activa_ = false;
};

// An open result set with the connection it lives on.
struct RecordsetAbierto {
    Conexion conexion;
    Consulta consulta;
};
// Opens a result set on a connection of its own and hands it back when `devolver` is
// exactly "si". No row or a failing statement logs "ER EXECQ - ..." and gives nothing;
// a file that cannot be opened throws.
std::unique_ptr<RecordsetAbierto> abrir_recordset(const QString& sql, const QString& selector, const QString& devolver,
                                                   const Parametros& parametros = {});

// Empties the combo, adds each non-empty item of `itemsFijos` (split at ","), then the
// first field of every row of `sql`, and selects the first item (raising its change
// signal once). A failure (a Null field included) is passed to the caller.
void llenar_combo(const QString& sql, QComboBox* combo, const QString& itemsFijos, const QString& selector,
                  const Parametros& parametros = {});

// The first field of the first row as text; "" for an empty statement, no row, a Null
// single value, or a failure (logged "ER EXECQ1 - ...", and the busy state ends).
QString obtener_valor(const QString& sql, const QString& selector, const Parametros& parametros = {});

// Every row of a query, indexed [column][row]. Three outcomes: a table, the empty text
// (no row), or nothing (a failure, logged "ER EXECQ1 - ...").
class Filas {
public:
    enum class Resultado { Nada, TextoVacio, Tabla };
    Filas() = default;
    explicit Filas(Resultado resultado) : resultado_(resultado) {}
    Filas(QList<QVariantList> columnas) : resultado_(Resultado::Tabla), columnas_(std::move(columnas)) {}

    Resultado resultado() const { return resultado_; }
    bool es_tabla() const { return resultado_ == Resultado::Tabla; }
    int cantidad_columnas() const { return int(columnas_.size()); }
    int cantidad_filas() const { return columnas_.isEmpty() ? 0 : int(columnas_.first().size()); }
    const QVariant& valor(int columna, int fila) const { return columnas_.at(columna).at(fila); }

private:
    Resultado resultado_ = Resultado::Nada;
    QList<QVariantList> columnas_;
};
Filas obtener_filas(const QString& sql, const QString& selector, const Parametros& parametros = {});
// Every row a statement steps through, as obtener_filas gives them. Throws ErrorBaseDatos.
Filas leer_filas(SentenciaSqlite& sentencia);

// Whether a table can be read in the selected database / a column of a customer table.
// A file that cannot be opened throws; anything else answers false.
bool existe_tabla(const QString& tabla, const QString& selector);
bool existe_campo(const QString& tabla, const QString& campo);

// A value as text for a quoted SQL literal, every single quote doubled.
QString escapar_comillas(const QString& valor);
// The same for a variable that also receives the doubled text; a Null gives "" and stays.
QString escapar_comillas(QVariant& valor);

// A value as text in the regional formats (numbers with the regional decimal separator).
// A Null cannot be turned into text: throws ErrorBaseDatos.
QString texto_valor(const QVariant& valor);
// The same, with Null as the empty text (as a field joined into a text shows it).
QString texto_o_vacio(const QVariant& valor);
// The other way: a text as a statement's value, a null text bound as the empty text, not Null.
inline QVariant valor_o_vacio(const QString& texto) { return texto.isNull() ? QVariant(QStringLiteral("")) : QVariant(texto); }

// "OK" when the lists database opens; "" and the line "ER DBCONN001 - ..." when not.
QString probar_conexion_db();

// The query log: at "High" every statement is logged (kind "Q") before it runs and its
// duration in whole seconds after it. Empty at start; raised by the configuration tab.
QString nivel_log();
void establecer_nivel_log(const QString& nivel);

// The results grid of the lists tab stops and resumes painting while a combo is filled.
// The main window registers what does it; nothing is called while none is registered.
using RedibujoGrilla = std::function<void(bool activo)>;
void registrar_redibujo_grilla_listas(RedibujoGrilla redibujo);

}  // namespace DB_Functions
