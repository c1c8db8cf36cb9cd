#include "core/db_functions.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringListModel>
#include <QUrl>
#include <cerrno>

#include "core/carpetas.h"
#include "core/comparacion_texto.h"
#include "core/escritura_archivos.h"
#include "core/funciones_jet.h"
#include "core/indicadores.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/regional.h"
#include "core/sentencia_sqlite.h"
#include "platform/dialogos.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace DB_Functions {
namespace {

// The engine keeps no memory statistics: they take one lock for the whole program on
// every allocation, which the threads reading a long search would all wait on. Set
// before the engine starts, which is when the program's objects are made.
const bool kSinEstadisticasDeMemoria = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

const QString kOrigen = QStringLiteral("DB_Functions");
// How long a statement waits for another program's lock before it fails as busy: room for
// that program's commit, short enough that the user hears at once of a lock held longer
// (the engine driver's own default is 5 s, and a change may meet the lock more than once).
constexpr int kEsperaOcupadaMs = 1000;

// What the clerk is told is stored survives a power cut. The files keep the engine's
// rollback journal, and every connection (the layer's, and those of the engine's own
// interface that check, import, back up or restore a file) commits with
// synchronous=EXTRA: the commit is the journal's deletion, and EXTRA syncs the folder
// after it, so the journal cannot come back after a cut and undo the change at the next
// start. A write-ahead log with synchronous=FULL would be durable too, but it keeps
// committed changes in a second file until a checkpoint, so the whole-file steps (the
// lists import renaming its finished copy into place, a backup or an older copy put in
// place of a file) would have to carry both files; and it needs memory shared by every
// process on the file, which two tills on one network folder do not have. With the
// journal, the file alone holds every commit, and copies of it are taken under the
// engine's lock (the backup reads through the engine; the restore writes in one
// transaction).
// The setting belongs to each file of a connection, not to the connection: a file attached
// to it keeps the engine's default (FULL, whose commit deletes the journal without syncing
// the folder) unless it is given the setting too (adjuntar_archivo).
// The setting reads the file's schema, so it waits for another program's commit as any
// statement does. A file held by another program past the wait does not open (the engine
// gives the opening that failure), never as a connection that would commit without it. A
// file that cannot be read as a database, which nothing can write either, opens as before,
// and its first statement tells why.
int commit_duradero(sqlite3* base, const QByteArray& esquema) {
    return sqlite3_exec(base, QByteArray("PRAGMA \"" + esquema + "\".synchronous = EXTRA").constData(), nullptr, nullptr, nullptr);
}

int conexion_duradera(sqlite3* base, const char**, const sqlite3_api_routines*) {
    sqlite3_busy_timeout(base, kEsperaOcupadaMs);
    const int codigo = commit_duradero(base, "main");
    if ((codigo & 0xff) == SQLITE_BUSY || (codigo & 0xff) == SQLITE_LOCKED) return codigo;
    // The connection's last error is what the opening reports: a statement that reads no
    // file clears it.
    if (codigo != SQLITE_OK) sqlite3_exec(base, "SELECT 1", nullptr, nullptr, nullptr);
    return SQLITE_OK;
}
// Registered once, before any connection opens: the engine runs it on every connection.
const bool kConexionesDuraderas = sqlite3_auto_extension(reinterpret_cast<void (*)()>(&conexion_duradera)) == SQLITE_OK;

const QString kNivelAlto = QStringLiteral("High");

QString& nivel() {
    static QString valor;
    return valor;
}

int& permisos_escritura_listas() {
    static int cantidad = 0;
    return cantidad;
}

RedibujoGrilla& redibujo_grilla() {
    static RedibujoGrilla redibujo;
    return redibujo;
}

// The query log of the raised level: the statement before it runs, its seconds after.
class RegistroConsulta {
public:
    explicit RegistroConsulta(const QString& sql) : activo_(nivel_log() == kNivelAlto) {
        if (!activo_) return;
        General_Functions::escribir_log(sql, QStringLiteral("Q"));
        inicio_ = QDateTime::currentSecsSinceEpoch();
    }
    void terminar() const {
        if (!activo_) return;
        General_Functions::escribir_log(
            QStringLiteral("Tiempo de ejecución de la query: ") + QString::number(QDateTime::currentSecsSinceEpoch() - inicio_),
            QStringLiteral("Q"));
    }

private:
    bool activo_;
    qint64 inicio_ = 0;
};

// Switches the results grid's painting off while it lives.
class GrillaSinRedibujo {
public:
    GrillaSinRedibujo() {
        if (redibujo_grilla()) redibujo_grilla()(false);
    }
    ~GrillaSinRedibujo() {
        if (redibujo_grilla()) redibujo_grilla()(true);
    }
};

ErrorBaseDatos error_archivo(const QString& ruta) {
    return ErrorBaseDatos(SQLITE_CANTOPEN, QStringLiteral("No se puede abrir el archivo de base de datos ") + ruta,
                          QStringLiteral("SQLite"));
}

// Runs `sql` with its values bound to the "?" placeholders; without values the text runs as it is.
bool ejecutar_en(QSqlQuery& query, const QString& sql, const Parametros& parametros) {
    if (parametros.isEmpty()) return query.exec(sql);
    if (!query.prepare(sql)) return false;
    for (const QVariant& p : parametros) query.addBindValue(p);
    return query.exec();
}

void mostrar_error_ejecutar(const ErrorBrisolvek& error) {
    const QString causa = causa_para_usuario(error);
    Dialogos::instancia().mensaje(
        causa.isEmpty() ? QStringLiteral("Se produjo un error al intentar ejecutar una query en la base de datos (no un Select)")
                        : QStringLiteral("No se pudieron guardar los datos: ") + causa + QLatin1Char('.'),
        Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error al acceder a la base de datos"));
}

void registrar_error(const QString& prefijo, const ErrorBrisolvek& error) {
    General_Functions::escribir_log(prefijo + detalle_error(error), QStringLiteral("E"));
}

}  // namespace

QString detalle_error(const ErrorBrisolvek& error) {
    const auto* deBase = dynamic_cast<const ErrorBaseDatos*>(&error);
    const int sistema = deBase ? deBase->codigo_sistema() : 0;
    return QString::number(error.numero()) + QLatin1Char(' ') + error.descripcion() + QLatin1Char(' ') +
           QString::number(sistema) + QLatin1Char(' ') + error.origen();
}

QString causa_para_usuario(const ErrorBrisolvek& error) {
    // A caller that passes the failure on in its own words keeps the engine's code and origin.
    const auto* deBase = dynamic_cast<const ErrorBaseDatos*>(&error);
    if (!deBase && error.origen() != QLatin1String("SQLite")) return {};
    return causa_del_motor(int(error.numero()), deBase ? deBase->codigo_sistema() : 0);
}

QString causa_del_motor(int codigo, int sistema) {
    switch (codigo & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("la base de datos está en uso por otro programa");
    case SQLITE_FULL: return Escritura_Archivos::causa(ENOSPC);
    case SQLITE_READONLY: return QStringLiteral("la base de datos es de solo lectura");
    // A read or write the system refused, whose own cause the engine did not keep: still
    // said in the program's words, never the engine's English "disk I/O error".
    case SQLITE_IOERR:
        if (sistema == 0) return Escritura_Archivos::causa(EIO);
        break;
    default: break;
    }
    return Escritura_Archivos::causa(sistema);
}

bool es_conflicto(const ErrorBrisolvek& error) {
    const auto* deBase = dynamic_cast<const ErrorBaseDatos*>(&error);
    if (!deBase && error.origen() != QLatin1String("SQLite")) return false;
    return (error.numero() & 0xff) == SQLITE_CONSTRAINT;
}

int espera_ocupada_ms() { return kEsperaOcupadaMs; }

sqlite3* manejador_sqlite(const QSqlDatabase& base) {
    if (!base.isValid() || base.driver() == nullptr) return nullptr;
    const QVariant h = base.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

bool es_selector_listas(const QString& selector) { return selector == kSelectorListas; }

int adjuntar_archivo(sqlite3* base, const QString& esquema, const QString& uri) {
    const QByteArray nombre = esquema.toUtf8();
    const QByteArray ruta = uri.toUtf8();
    sqlite3_stmt* s = nullptr;
    int codigo = sqlite3_prepare_v2(base, QByteArray("ATTACH DATABASE ? AS \"" + nombre + '"').constData(), -1, &s, nullptr);
    if (codigo == SQLITE_OK) codigo = sqlite3_bind_text(s, 1, ruta.constData(), int(ruta.size()), SQLITE_TRANSIENT);
    if (codigo == SQLITE_OK) codigo = sqlite3_step(s);
    sqlite3_finalize(s);
    if (codigo != SQLITE_DONE) return codigo;
    return commit_duradero(base, nombre);
}

QString cadena_conexion_listas() { return Carpetas::ruta_programa(kArchivoListas); }
QString cadena_conexion_clientes() { return Carpetas::ruta_programa(kArchivoClientes); }

QString tabla_listas_externa() { return kEsquemaListas + QStringLiteral(".xls_listas"); }
QString tabla_articulos_testigo_externa() { return kEsquemaClientes + QStringLiteral(".Brisolvek_articulos_testigo"); }
QString tabla_pedidos_externa() { return kEsquemaClientes + QStringLiteral(".Brisolvek_pedidos"); }
QString tabla_descuentos_externa() { return kEsquemaClientes + QStringLiteral(".Brisolvek_descuentos"); }
QString tabla_clientes_externa() { return kEsquemaClientes + QStringLiteral(".Brisolvek_clientes"); }

PermisoEscrituraListas::PermisoEscrituraListas() { ++permisos_escritura_listas(); }
PermisoEscrituraListas::~PermisoEscrituraListas() { --permisos_escritura_listas(); }

// ---------------------------------------------------------------------------------------
// Conexion

// Which file a path names now (its device and inode) and its state (size, and times of
// its last write and last change of rights). While a connection is open the engine holds
// its file open, so no other file can have that inode: another file moved in under the
// same name (an import, a restore) always tells apart from it, and so does a write by any
// other program or a change of the file's rights (a connection opened now could not write).
// Named outside the anonymous namespace: a connection (Conexion::Abierta) holds one.
struct Identidad {
    dev_t dispositivo = 0;
    ino_t nodo = 0;
    off_t tamano = 0;
    qint64 escrito = 0;  // nanoseconds
    qint64 cambiado = 0;
    bool mismo_archivo(const Identidad& otra) const { return dispositivo == otra.dispositivo && nodo == otra.nodo; }
    bool operator==(const Identidad&) const = default;
};

namespace {

std::optional<Identidad> identidad_de(const QByteArray& ruta_local) {
    struct stat datos {};
    if (::stat(ruta_local.constData(), &datos) != 0 || !S_ISREG(datos.st_mode)) return std::nullopt;
    return Identidad{datos.st_dev, datos.st_ino, datos.st_size, qint64(datos.st_mtim.tv_sec) * 1000000000 + datos.st_mtim.tv_nsec,
                     qint64(datos.st_ctim.tv_sec) * 1000000000 + datos.st_ctim.tv_nsec};
}

std::optional<Identidad> identidad_de(const QString& ruta) { return identidad_de(QFile::encodeName(ruta)); }

std::atomic<quint64> contador_conexiones{0};
thread_local quint64 aperturas_hilo = 0;

}  // namespace

struct Conexion::Abierta {
    struct Adjunto {
        QString esquema;
        Identidad identidad;
        bool escribible = false;
        bool propio = false;  // the caller's own file, separated when it hands the connection back
    };
    QString nombre;  // Qt's name of the connection
    QString ruta;
    QByteArray ruta_local;  // the path as the system takes it
    sqlite3* manejador = nullptr;  // the engine's handle while it is open
    Identidad identidad;
    QList<Adjunto> adjuntos;
    bool guardada = false;  // kept by the layer for its thread
    bool en_uso = false;
    int cambios = 0;  // the engine's count of rows changed through it, when it was taken

    // The statements read through it lately, prepared once (the panel of an article asks
    // the same few on every row shown), the last used first.
    QList<std::pair<QString, sqlite3_stmt*>> sentencias;

    QSqlDatabase base() const { return QSqlDatabase::database(nombre, false); }
    bool adjunto(const QString& esquema) const {
        return std::any_of(adjuntos.begin(), adjuntos.end(), [&](const Adjunto& a) { return a.esquema == esquema; });
    }
    void separar(const QString& esquema) noexcept {
        finalizar_sentencias();
        QSqlQuery query(base());
        query.exec(QStringLiteral("DETACH DATABASE ") + esquema);
        adjuntos.removeIf([&](const Adjunto& a) { return a.esquema == esquema; });
    }
    // The kept statement of `sql`, or nullptr when none is kept; `ocupada` tells one that
    // is running already.
    sqlite3_stmt* sentencia_guardada(const QString& sql, bool& ocupada) {
        ocupada = false;
        for (qsizetype i = 0; i < sentencias.size(); ++i) {
            if (sentencias.at(i).first != sql) continue;
            if (sqlite3_stmt_busy(sentencias.at(i).second)) {
                ocupada = true;
                return nullptr;
            }
            if (i > 0) sentencias.move(i, 0);
            return sentencias.first().second;
        }
        return nullptr;
    }
    // `sql` prepared and kept; nullptr when it cannot be prepared (the caller then
    // prepares its own and learns why).
    sqlite3_stmt* preparar_y_guardar(const QString& sql) {
        constexpr qsizetype kGuardadas = 32;
        sqlite3* h = manejador;
        sqlite3_stmt* s = nullptr;
        const QByteArray texto = sql.toUtf8();
        if (!h || sqlite3_prepare_v3(h, texto.constData(), int(texto.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            return nullptr;
        }
        if (sentencias.size() >= kGuardadas && !sqlite3_stmt_busy(sentencias.last().second))
            sqlite3_finalize(sentencias.takeLast().second);
        sentencias.prepend({sql, s});
        return s;
    }
    void finalizar_sentencias() noexcept {
        for (const auto& [sql, s] : std::as_const(sentencias)) sqlite3_finalize(s);
        sentencias.clear();
    }
    void cerrar() noexcept {
        // The engine closes only a connection without statements.
        finalizar_sentencias();
        manejador = nullptr;
        {
            QSqlDatabase b = base();
            b.close();
        }
        QSqlDatabase::removeDatabase(nombre);
    }
};

namespace {

// The connections the layer keeps open on this thread: the lists file read-only and the
// customer file. Those still in use when the thread ends stay with their holders.
struct Guardadas {
    std::shared_ptr<Conexion::Abierta> listas, clientes;
    ~Guardadas() {
        for (const auto* g : {&listas, &clientes})
            if (*g && !(*g)->en_uso) (*g)->cerrar();
    }
};

Guardadas& guardadas() {
    thread_local Guardadas g;
    return g;
}

}  // namespace

void cerrar_conexiones_del_hilo() noexcept {
    for (auto* g : {&guardadas().listas, &guardadas().clientes}) {
        if (*g && !(*g)->en_uso) {
            (*g)->cerrar();
            g->reset();
        }
    }
}

namespace {

// Whether a kept connection still reads the file under its name as it left it, with the
// files attached to it: an attached file that was replaced, or the lists attached with
// other rights than the import's permission gives now, is separated (attached again when
// a statement names it).
bool vigente(Conexion::Abierta& abierta, const QString& ruta) {
    if (!abierta.manejador || abierta.ruta != ruta || identidad_de(abierta.ruta_local) != abierta.identidad) return false;
    const QList<Conexion::Abierta::Adjunto> adjuntos = abierta.adjuntos;
    for (const Conexion::Abierta::Adjunto& a : adjuntos) {
        const bool listas = a.esquema == kEsquemaListas;
        const std::optional<Identidad> actual = identidad_de(listas ? cadena_conexion_listas() : cadena_conexion_clientes());
        if (!actual || !actual->mismo_archivo(a.identidad) || (listas && a.escribible != (permisos_escritura_listas() > 0)))
            abierta.separar(a.esquema);
    }
    return true;
}

}  // namespace

Conexion::Conexion() = default;

Conexion::~Conexion() { cerrar(); }

quint64 Conexion::aperturas_del_hilo() { return aperturas_hilo; }

void Conexion::abrir(const QString& selector) {
    cerrar();
    listas_ = es_selector_listas(selector);
    const QString ruta = listas_ ? cadena_conexion_listas() : cadena_conexion_clientes();
    // The lists file opened for writing is never kept: it is written only by the import.
    if (listas_ && permisos_escritura_listas() > 0) return abrir_ruta(ruta, false);
    std::shared_ptr<Abierta>& guardada = listas_ ? guardadas().listas : guardadas().clientes;
    if (guardada && guardada->en_uso) return abrir_ruta(ruta, listas_);
    if (guardada && vigente(*guardada, ruta)) {
        guardada->en_uso = true;
        guardada->cambios = sqlite3_total_changes(guardada->manejador);
        abierta_ = guardada;
        return;
    }
    if (guardada) guardada->cerrar();
    guardada.reset();
    abrir_ruta(ruta, listas_);
    abierta_->guardada = true;
    abierta_->en_uso = true;
    abierta_->cambios = sqlite3_total_changes(abierta_->manejador);
    guardada = abierta_;
}

void Conexion::abrir_propia(const QString& selector) {
    cerrar();
    listas_ = es_selector_listas(selector);
    abrir_ruta(listas_ ? cadena_conexion_listas() : cadena_conexion_clientes(), listas_ && permisos_escritura_listas() == 0);
}

void Conexion::abrir_archivo_listas(const QString& ruta) {
    cerrar();
    listas_ = true;
    abrir_ruta(ruta, true);
}

void Conexion::abrir_ruta(const QString& ruta, bool soloLectura) {
    // Read before the file is opened: a file moved in meanwhile shows as replaced later.
    const std::optional<Identidad> identidad = identidad_de(ruta);
    if (!identidad) throw error_archivo(ruta);

    auto abierta = std::make_shared<Abierta>();
    abierta->nombre = QStringLiteral("bvk_db_%1").arg(++contador_conexiones);
    abierta->ruta = ruta;
    abierta->ruta_local = QFile::encodeName(ruta);
    abierta->identidad = *identidad;
    ++aperturas_hilo;
    std::optional<ErrorBaseDatos> fallo;
    {
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), abierta->nombre);
        base.setDatabaseName(ruta);
        base.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kEsperaOcupadaMs) +
                               (soloLectura ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
        if (!base.open()) {
            fallo = error_de(base.lastError());
        } else if (!Comparacion_Texto::registrar(manejador_sqlite(base))) {
            fallo = ErrorBaseDatos(ErrorBrisolvek::kBaseDeDatos, QStringLiteral("No se pudo preparar la comparación de textos"), kOrigen);
        } else if (!Funciones_Jet::registrar(manejador_sqlite(base))) {
            fallo = ErrorBaseDatos(ErrorBrisolvek::kBaseDeDatos, QStringLiteral("No se pudieron preparar las funciones de las consultas"), kOrigen);
        } else {
            // Reading the schema tells a database from any other file.
            QSqlQuery prueba(base);
            if (!prueba.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) fallo = error_de(prueba.lastError());
            else abierta->manejador = manejador_sqlite(base);
        }
    }
    if (fallo) {
        abierta->cerrar();
        throw *fallo;
    }
    abierta_ = std::move(abierta);
}

void Conexion::cerrar() noexcept {
    if (!abierta_) return;
    const QList<Consulta*> abiertas = consultas_;
    for (Consulta* c : abiertas) c->cerrar();
    consultas_.clear();
    std::shared_ptr<Abierta> abierta = std::move(abierta_);
    abierta_.reset();
    const bool solo = std::exchange(solo_consultas_, false);
    if (!abierta->guardada) {
        abierta->cerrar();
        return;
    }
    // Handed back as it was taken: no change left open, writes allowed, no file of the caller's.
    sqlite3* h = abierta->manejador;
    bool limpia = h != nullptr;
    if (limpia && !sqlite3_get_autocommit(h)) limpia = sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (limpia && solo) limpia = sqlite3_exec(h, "PRAGMA query_only = 0", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (limpia) {
        const QList<Abierta::Adjunto> adjuntos = abierta->adjuntos;
        for (const Abierta::Adjunto& a : adjuntos)
            if (a.propio) abierta->separar(a.esquema);
    }
    // What it wrote itself moved the file's time: taken as the state it leaves.
    if (limpia && sqlite3_total_changes(h) != abierta->cambios) {
        const std::optional<Identidad> ahora = identidad_de(abierta->ruta);
        if (ahora && ahora->mismo_archivo(abierta->identidad)) abierta->identidad = *ahora;
    }
    abierta->en_uso = false;
    if (limpia) return;
    std::shared_ptr<Abierta>& guardada = listas_ ? guardadas().listas : guardadas().clientes;
    if (guardada == abierta) guardada.reset();
    abierta->cerrar();
}

bool Conexion::abierta() const { return abierta_ && base().isOpen(); }

std::unique_ptr<SentenciaSqlite> Conexion::sentencia(const QString& sql, const Parametros& parametros) {
    bool ocupada = false;
    if (sqlite3_stmt* guardada = abierta_ ? abierta_->sentencia_guardada(sql, ocupada) : nullptr)
        return std::make_unique<SentenciaSqlite>(abierta_->manejador, guardada, parametros);
    sqlite3* h = manejador_sqlite(base());
    if (sqlite3_stmt* preparada = abierta_ && !ocupada ? abierta_->preparar_y_guardar(sql) : nullptr)
        return std::make_unique<SentenciaSqlite>(h, preparada, parametros);
    return std::make_unique<SentenciaSqlite>(h, sql, parametros);
}

QSqlDatabase Conexion::base() const { return abierta_ ? abierta_->base() : QSqlDatabase(); }

void Conexion::solo_consultas() {
    ejecutar(QStringLiteral("PRAGMA query_only = 1"));
    solo_consultas_ = true;
}

ErrorBaseDatos Conexion::error_de(const QSqlError& error) const {
    bool ok = false;
    long numero = error.nativeErrorCode().toLong(&ok);
    if (!ok) numero = ErrorBrisolvek::kBaseDeDatos;
    const QString descripcion = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    sqlite3* h = abierta_ ? manejador_sqlite(base()) : nullptr;
    return ErrorBaseDatos(numero, descripcion, QStringLiteral("SQLite"), h ? sqlite3_system_errno(h) : 0);
}

namespace {

// Whether `sql` names a table of `esquema` ("esquema." in any case). Every statement run
// asks it twice: the few dots of the text are found first, and only the name before each
// is compared, instead of comparing the name ignoring case at every character; the
// character just before the dot first, as most dots follow a table's alias, not a schema.
bool menciona_esquema(QStringView sql, QStringView esquema) {
    const char16_t ultima = esquema.back().toCaseFolded().unicode();
    for (qsizetype punto = sql.indexOf(u'.', esquema.size()); punto >= 0; punto = sql.indexOf(u'.', punto + 1))
        if (sql[punto - 1].toCaseFolded().unicode() == ultima &&
            sql.sliced(punto - esquema.size(), esquema.size()).compare(esquema, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

void Conexion::preparar(const QString& sql) {
    if (menciona_esquema(sql, kEsquemaListas)) adjuntar(kEsquemaListas, cadena_conexion_listas());
    if (menciona_esquema(sql, kEsquemaClientes)) adjuntar(kEsquemaClientes, cadena_conexion_clientes());
}

void Conexion::adjuntar(const QString& esquema, const QString& archivo) {
    // The lists file is writable only by permission; the customer file as much as this
    // connection allows (an attachment never opens wider than its connection).
    const bool escribible = esquema == kEsquemaListas ? permisos_escritura_listas() > 0
                                                      : (!listas_ || permisos_escritura_listas() > 0);
    if (!abierta_) throw ErrorBaseDatos(ErrorBrisolvek::kBaseDeDatos, QStringLiteral("La conexión no está abierta"), kOrigen);
    for (const Abierta::Adjunto& a : std::as_const(abierta_->adjuntos)) {
        if (a.esquema != esquema) continue;
        if (a.escribible == escribible) return;
        // Attached before with other rights (the import's permission came or went).
        abierta_->separar(esquema);
        break;
    }
    adjuntar_ruta(esquema, archivo, escribible, false);
}

void Conexion::adjuntar_solo_lectura(const QString& esquema, const QString& ruta) {
    if (abierta_ && abierta_->adjunto(esquema)) separar(esquema);
    adjuntar_ruta(esquema, QFileInfo(ruta).absoluteFilePath(), false, true);
}

void Conexion::separar(const QString& esquema) noexcept {
    if (!abierta_ || !abierta_->adjunto(esquema)) return;
    abierta_->separar(esquema);
}

void Conexion::adjuntar_ruta(const QString& esquema, const QString& archivo, bool escribible, bool propio) {
    if (!abierta_) throw ErrorBaseDatos(ErrorBrisolvek::kBaseDeDatos, QStringLiteral("La conexión no está abierta"), kOrigen);
    const std::optional<Identidad> identidad = identidad_de(archivo);
    if (!identidad) throw error_archivo(archivo);
    const QString uri = QUrl::fromLocalFile(archivo).toString(QUrl::FullyEncoded) +
                        (escribible ? QStringLiteral("?mode=rw") : QStringLiteral("?mode=ro"));
    sqlite3* h = abierta_->manejador;
    const int codigo = adjuntar_archivo(h, esquema, uri);
    QSqlQuery query(base());
    if (codigo != SQLITE_OK || !query.exec(QStringLiteral("SELECT count(*) FROM ") + esquema + QStringLiteral(".sqlite_master"))) {
        const ErrorBaseDatos error = codigo != SQLITE_OK ? ErrorBaseDatos(codigo, QString::fromUtf8(sqlite3_errmsg(h)),
                                                                          QStringLiteral("SQLite"), sqlite3_system_errno(h))
                                                         : error_de(query.lastError());
        query.exec(QStringLiteral("DETACH DATABASE ") + esquema);
        throw error;
    }
    abierta_->adjuntos.append({esquema, *identidad, escribible, propio});
}

void Conexion::ejecutar(const QString& sql, const Parametros& parametros) {
    if (!abierta())
        throw ErrorBaseDatos(ErrorBrisolvek::kBaseDeDatos, QStringLiteral("La conexión no está abierta"), kOrigen);
    preparar(sql);
    QSqlQuery query(base());
    if (!ejecutar_en(query, sql, parametros)) throw error_de(query.lastError());
}

// ---------------------------------------------------------------------------------------
// Consulta

Consulta::~Consulta() { cerrar(); }

void Consulta::abrir(const QString& sql, Conexion& conexion, const Parametros& parametros) {
    cerrar();
    if (!conexion.abierta())
        throw ErrorBaseDatos(ErrorBrisolvek::kBaseDeDatos, QStringLiteral("La conexión no está abierta"), kOrigen);
    conexion.preparar(sql);
    QSqlQuery query(conexion.base());
    query.setForwardOnly(false);
    if (!ejecutar_en(query, sql, parametros)) throw conexion.error_de(query.lastError());
    query_ = std::move(query);
    campos_ = query_->record().count();  // the record is rebuilt on every call: read it once
    conexion_ = &conexion;
    conexion.consultas_.append(this);
    if (query_->isSelect()) revisar(query_->first());
}

void Consulta::cerrar() noexcept {
    if (!query_) return;
    query_.reset();
    if (conexion_) conexion_->consultas_.removeAll(this);
    conexion_ = nullptr;
}

void Consulta::revisar(bool movido) {
    if (!movido && query_->lastError().isValid() && query_->lastError().type() != QSqlError::NoError) {
        const ErrorBaseDatos error = conexion_ ? conexion_->error_de(query_->lastError())
                                               : ErrorBaseDatos(ErrorBrisolvek::kBaseDeDatos, query_->lastError().text(), kOrigen);
        throw error;
    }
}

bool Consulta::eof() const { return !query_ || !query_->isValid(); }

void Consulta::mover_primero() {
    if (query_) revisar(query_->first());
}

void Consulta::mover_siguiente() {
    if (query_) revisar(query_->next());
}

void Consulta::mover_ultimo() {
    if (query_) revisar(query_->last());
}

int Consulta::posicion() const { return query_ ? query_->at() : -1; }

void Consulta::ir_a(int posicion) {
    if (query_) revisar(query_->seek(posicion));
}

int Consulta::cantidad_campos() const { return query_ ? campos_ : 0; }

QString Consulta::nombre_campo(int indice) const { return query_ ? query_->record().fieldName(indice) : QString(); }

QVariant Consulta::valor(int indice) const {
    if (!query_ || !query_->isValid() || indice < 0 || indice >= cantidad_campos())
        throw ErrorBaseDatos(3021, QStringLiteral("No hay un registro actual o el campo no existe"), kOrigen);
    return query_->isNull(indice) ? QVariant() : query_->value(indice);
}

QVariant Consulta::valor(const QString& campo) const {
    const int indice = query_ ? query_->record().indexOf(campo) : -1;
    if (indice < 0) throw ErrorBaseDatos(3265, QStringLiteral("No se encuentra el campo ") + campo, kOrigen);
    return valor(indice);
}

// ---------------------------------------------------------------------------------------
// Helpers

// Never destroyed: they may still be open when the program ends.
Conexion& conexion_compartida() {
    static Conexion* conexion = new Conexion;
    return *conexion;
}

Consulta& consulta_compartida() {
    static Consulta* consulta = new Consulta;
    return *consulta;
}

void abrir_conexion(Conexion& conexion, const QString& selector) { conexion.abrir(selector); }

void abrir_consulta(Consulta& consulta, const QString& sql, Conexion& conexion, int, int, int, const Parametros& parametros) {
    consulta.cerrar();
    if (!sql.isEmpty()) consulta.abrir(sql, conexion, parametros);
}

qint32 cantidad_registros(Consulta& consulta) {
    try {
        if (!consulta.abierta()) return 0;
        const int antes = consulta.posicion();
        consulta.mover_ultimo();
        if (consulta.eof()) return 0;
        const qint32 cantidad = consulta.posicion() + 1;
        const bool unicoNulo = cantidad == 1 && consulta.valor(0).isNull();
        if (antes >= 0) {
            consulta.ir_a(antes);
        } else if (antes == QSql::AfterLastRow) {
            consulta.mover_siguiente();
        } else {
            consulta.mover_primero();
        }
        return unicoNulo ? 0 : cantidad;
    } catch (const ErrorBrisolvek&) {
        return 0;
    }
}

bool ejecutar_sql(const QString& sql, const QString& selector, const Parametros& parametros) {
    Conexion conexion;
    const RegistroConsulta registro(sql);
    conexion.abrir(selector);
    try {
        conexion.ejecutar(sql, parametros);
        registro.terminar();
        return true;
    } catch (const ErrorBrisolvek& error) {
        informar_error_ejecutar(error);
        return false;
    }
}

Transaccion::Transaccion(const QString& selector, const QStringList& adjuntos) : conexion_(&propia_) {
    propia_.abrir(selector);
    comenzar(adjuntos);
}

Transaccion::Transaccion(Conexion& conexion, const QStringList& adjuntos) : conexion_(&conexion) { comenzar(adjuntos); }

void Transaccion::comenzar(const QStringList& adjuntos) {
    for (const QString& sql : adjuntos) conexion_->preparar(sql);
    // The write lock now, not at the first write: a busy or read-only file fails here,
    // before anything of the change has run.
    conexion_->ejecutar(QStringLiteral("BEGIN IMMEDIATE"));
    activa_ = true;
}

Transaccion::~Transaccion() { deshacer(); }

void Transaccion::deshacer() noexcept {
    if (!activa_) return;
    activa_ = false;
    if (!conexion_->abierta()) return;
    QSqlQuery query(conexion_->base());
    query.exec(QStringLiteral("ROLLBACK"));
}

void Transaccion::ejecutar(const QString& sql, const Parametros& parametros) {
    if (!activa_) throw ErrorBaseDatos(ErrorBrisolvek::kBaseDeDatos, QStringLiteral("La transacción no está abierta"), kOrigen);
    const RegistroConsulta registro(sql);
    QSqlQuery query(conexion_->base());
    if (!ejecutar_en(query, sql, parametros)) throw conexion_->error_de(query.lastError());
    const QVariant id = query.lastInsertId();
    if (id.isValid()) ultimoId_ = id.toLongLong();
    registro.terminar();
}

QList<QVariantList> Transaccion::filas(const QString& sql, const Parametros& parametros) {
    if (!activa_) throw ErrorBaseDatos(ErrorBrisolvek::kBaseDeDatos, QStringLiteral("La transacción no está abierta"), kOrigen);
    const RegistroConsulta registro(sql);
    QSqlQuery query(conexion_->base());
    query.setForwardOnly(true);
    if (!ejecutar_en(query, sql, parametros)) throw conexion_->error_de(query.lastError());
    QList<QVariantList> resultado;
    const int campos = query.record().count();
    while (query.next()) {
        QVariantList fila;
        fila.reserve(campos);
        for (int c = 0; c < campos; ++c) fila.append(query.isNull(c) ? QVariant() : query.value(c));
        resultado.append(std::move(fila));
    }
    if (query.lastError().isValid() && query.lastError().type() != QSqlError::NoError) throw conexion_->error_de(query.lastError());
    registro.terminar();
    return resultado;
}

void Transaccion::confirmar() {
    if (!activa_) throw ErrorBaseDatos(ErrorBrisolvek::kBaseDeDatos, QStringLiteral("La transacción no está abierta"), kOrigen);
    QSqlQuery query(conexion_->base());
    if (!query.exec(QStringLiteral("COMMIT"))) {
        const ErrorBaseDatos error = conexion_->error_de(query.lastError());
        deshacer();
        throw error;
    }
    activa_ = false;
}

bool ejecutar_en_transaccion(const QList<Sentencia>& sentencias, const QString& selector) {
    try {
        QStringList adjuntos;
        for (const Sentencia& s : sentencias) adjuntos << s.sql;
        Transaccion transaccion(selector, adjuntos);
        for (const Sentencia& s : sentencias) transaccion.ejecutar(s.sql, s.parametros);
        transaccion.confirmar();
        return true;
    } catch (const ErrorBaseDatos& error) {
        // A file that cannot be opened is the caller's, as for ejecutar_sql.
        if (error.numero() == SQLITE_CANTOPEN) throw;
        informar_error_ejecutar(error);
        return false;
    }
}

void informar_error_ejecutar(const ErrorBrisolvek& error) {
    mostrar_error_ejecutar(error);
    registrar_error(QStringLiteral("ER EXECNQ - "), error);
}

void informar_error_valor(const ErrorBrisolvek& error) {
    registrar_error(QStringLiteral("ER EXECQ1 - "), error);
    General_Functions::modo_ocupado(false);
}

std::unique_ptr<RecordsetAbierto> abrir_recordset(const QString& sql, const QString& selector, const QString& devolver,
                                                   const Parametros& parametros) {
    auto recordset = std::make_unique<RecordsetAbierto>();
    recordset->conexion.abrir(selector);
    try {
        const RegistroConsulta registro(sql);
        recordset->consulta.abrir(sql, recordset->conexion, parametros);
        if (recordset->consulta.eof())
            throw ErrorBaseDatos(3021, QStringLiteral("No hay un registro actual"), kOrigen);
        registro.terminar();
        if (devolver == QLatin1String("si")) return recordset;
        return nullptr;
    } catch (const ErrorBrisolvek& error) {
        registrar_error(QStringLiteral("ER EXECQ - "), error);
        return nullptr;
    }
}

namespace {

// Where the statement's log line goes: before the connection opens or after.
enum class RegistroAntes { DeConectar, DeConsultar };

// The shared connection and result set opened on `sql`, with the query log around it.
Consulta& consultar_compartida(const QString& sql, const QString& selector, const Parametros& parametros, RegistroAntes cuando) {
    std::optional<RegistroConsulta> registro;
    if (cuando == RegistroAntes::DeConectar) registro.emplace(sql);
    abrir_conexion(conexion_compartida(), selector);
    if (cuando == RegistroAntes::DeConsultar) registro.emplace(sql);
    abrir_consulta(consulta_compartida(), sql, conexion_compartida(), kCursorEstatico, kBloqueoOptimista, -1, parametros);
    registro->terminar();
    return consulta_compartida();
}

void cerrar_compartidas() {
    consulta_compartida().cerrar();
    conexion_compartida().cerrar();
}

// Every row from the first, in order.
template <typename Fila>
void recorrer(Consulta& consulta, Fila fila) {
    for (consulta.mover_primero(); !consulta.eof(); consulta.mover_siguiente()) fila();
}

}  // namespace

void llenar_combo(const QString& sql, QComboBox* combo, const QString& itemsFijos, const QString& selector,
                  const Parametros& parametros) {
    QSignalBlocker bloqueo(combo);
    combo->clear();
    for (const QString& item : itemsFijos.split(QLatin1Char(',')))
        if (!item.isEmpty()) combo->addItem(item);
    if (!sql.isEmpty()) {
        Consulta& consulta = consultar_compartida(sql, selector, parametros, RegistroAntes::DeConectar);
        if (cantidad_registros(consulta) != 0) {
            const GrillaSinRedibujo sinRedibujo;
            // Added in one step: a list of tens of thousands of items fills at once. A combo
            // whose items are a plain list of texts takes them whole, without an item
            // object made for each.
            QStringList textos;
            recorrer(consulta, [&] { textos.append(texto_valor(consulta.valor(0))); });
            if (auto* lista = qobject_cast<QStringListModel*>(combo->model())) lista->setStringList(lista->stringList() + textos);
            else combo->addItems(textos);
        }
        cerrar_compartidas();
    }
    // Qt selects the first item added on its own; the caller's change handler must see
    // one selection of the filled list, as the first item is chosen.
    combo->setCurrentIndex(-1);
    bloqueo.unblock();
    if (combo->count() > 0) combo->setCurrentIndex(0);
}

QString obtener_valor(const QString& sql, const QString& selector, const Parametros& parametros) {
    if (sql.isEmpty()) return QString();
    QString resultado;
    try {
        Conexion& conexion = conexion_compartida();
        abrir_conexion(conexion, selector);
        consulta_compartida().cerrar();
        const RegistroConsulta registro(sql);
        conexion.preparar(sql);
        {
            // Only the first field of the first row is read, straight from the engine.
            const std::unique_ptr<SentenciaSqlite> sentencia = conexion.sentencia(sql, parametros);
            if (sentencia->fila() && sqlite3_column_count(sentencia->s()) > 0) {
                const QVariant valor = valor_columna(sentencia->s(), 0);
                // A Null counts as no value only when it is the only row.
                if (!valor.isNull() || sentencia->fila()) resultado = texto_valor(valor);
            }
        }
        registro.terminar();
        cerrar_compartidas();
    } catch (const ErrorBrisolvek& error) {
        informar_error_valor(error);
    }
    return resultado;
}

Filas leer_filas(SentenciaSqlite& sentencia) {
    // The columns counted after the first step: a kept statement whose tables changed is
    // prepared again by it.
    QList<QVariantList> columnas;
    bool hay = sentencia.fila();
    columnas.resize(sqlite3_column_count(sentencia.s()));
    for (; hay; hay = sentencia.fila())
        for (int c = 0; c < columnas.size(); ++c) columnas[c].append(valor_columna(sentencia.s(), c));
    // One row whose first field is Null counts as none, as for cantidad_registros.
    const qsizetype filas = columnas.isEmpty() ? 0 : columnas.first().size();
    if (filas == 0 || (filas == 1 && columnas.first().first().isNull())) return Filas(Filas::Resultado::TextoVacio);
    return Filas(std::move(columnas));
}

Filas obtener_filas(const QString& sql, const QString& selector, const Parametros& parametros) {
    if (sql.isEmpty()) return Filas(Filas::Resultado::TextoVacio);
    Filas resultado;
    try {
        // Read once, forward, straight from the engine: a look-up by key is mostly the
        // engine's own work.
        const RegistroConsulta registro(sql);
        Conexion& conexion = conexion_compartida();
        abrir_conexion(conexion, selector);
        consulta_compartida().cerrar();
        conexion.preparar(sql);
        resultado = leer_filas(*conexion.sentencia(sql, parametros));
        registro.terminar();
        cerrar_compartidas();
    } catch (const ErrorBrisolvek& error) {
        registrar_error(QStringLiteral("ER EXECQ1 - "), error);
    }
    return resultado;
}

namespace {
bool se_puede_leer(const QString& sql, const QString& selector) {
    Conexion& conexion = conexion_compartida();
    abrir_conexion(conexion, selector);
    bool ok = true;
    try {
        conexion.ejecutar(sql);
    } catch (const ErrorBrisolvek&) {
        ok = false;
    }
    conexion.cerrar();
    return ok;
}
}  // namespace

bool existe_tabla(const QString& tabla, const QString& selector) {
    return se_puede_leer(QStringLiteral("SELECT 1 FROM [") + tabla + QStringLiteral("] WHERE 0=1"), selector);
}

bool existe_campo(const QString& tabla, const QString& campo) {
    return se_puede_leer(QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM [") + tabla + QStringLiteral("] WHERE 0=1"),
                         QStringLiteral("internal"));
}

QString escapar_comillas(const QString& valor) {
    QString texto = valor;
    return texto.replace(QLatin1Char('\''), QStringLiteral("''"));
}

QString escapar_comillas(QVariant& valor) {
    if (!valor.isValid() || valor.isNull()) return QString();
    const QString texto = escapar_comillas(texto_valor(valor));
    valor = texto;
    return texto;
}

QString texto_valor(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull()) throw ErrorBaseDatos(94, QStringLiteral("Uso no válido de Null"), kOrigen);
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return Numeros::texto_numero(valor.toDouble());
    case QMetaType::Bool: return Regional::texto_booleano(valor.toBool());
    case QMetaType::QDate: return Regional::fecha_corta(valor.toDate());
    case QMetaType::QDateTime: {
        const QDateTime momento = valor.toDateTime();
        QString texto = Regional::fecha_corta(momento.date());
        if (momento.time() != QTime(0, 0)) texto += QLatin1Char(' ') + Regional::hora_larga(momento.time());
        return texto;
    }
    case QMetaType::QByteArray: return QString::fromUtf8(valor.toByteArray());
    default: return valor.toString();
    }
}

QString texto_o_vacio(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull()) return QString();
    return texto_valor(valor);
}

QString probar_conexion_db() {
    try {
        Conexion conexion;
        conexion.abrir(kSelectorListas);
        return QStringLiteral("OK");
    } catch (const ErrorBrisolvek& error) {
        // What this platform has in place of the installed database drivers.
        QString drivers = QStringLiteral("SQLite -- ") + QString::fromLatin1(sqlite3_libversion()) + QStringLiteral("\r\n");
        for (const QString& driver : QSqlDatabase::drivers())
            drivers += driver + QStringLiteral(" -- Qt SQL ") + QString::fromLatin1(qVersion()) + QStringLiteral("\r\n");
        General_Functions::escribir_log(
            QStringLiteral("ER DBCONN001 - No se puede encontrar un controlador/driver para conectarse a la base de datos.") +
                detalle_error(error) + QStringLiteral("\r\n") + QStringLiteral("los driver instalados de 32 bit son: ") +
                QStringLiteral("\r\n") + drivers,
            QStringLiteral("E"));
        return QString();
    }
}

QString nivel_log() { return nivel(); }
void establecer_nivel_log(const QString& valor) { nivel() = valor; }

void registrar_redibujo_grilla_listas(RedibujoGrilla redibujo) { redibujo_grilla() = std::move(redibujo); }

}  // namespace DB_Functions
