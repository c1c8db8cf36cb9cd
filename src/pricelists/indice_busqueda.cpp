#include "pricelists/indice_busqueda.h"

#include <sqlite3.h>

#include <QHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <optional>
#include <filesystem>
#include <mutex>
#include <thread>

#include "core/archivos.h"
#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/log.h"

namespace Tab_Listas::Indice_Busqueda {
namespace {

// The text the search's condition matches, as the index stores it for each row.
const char* const kTextoFila =
    "IFNULL(Proveedor,'') || ' ' || IFNULL(Grupo,'') || ' ' || IFNULL(observaciones,'') || ' ' || "
    "IFNULL(Descripcion,'') || ' ' || IFNULL(Marca,'') || ' ' || IFNULL(codigo,'') || ' '";

// Trigrams kept for one search: enough to narrow well, few enough to stay quick.
constexpr int kMaximoTrigramas = 16;

// The layout of the index file; an index of another layout is rebuilt.
const QString kFormato = QStringLiteral("|formato 2");

// Reading one more row of the lists costs about as much as this many entries of a
// trigram's row list: a trigram joins the narrowing while it saves more than it costs.
constexpr double kCostoFilaEnEntradas = 30.0;

// Characters the index folds exactly as the databases' LIKE does: plain ASCII and the
// Latin-1 letters (ñ, accented vowels). Any other character ends a run.
bool caracter_seguro(char32_t c) { return c < 0x80 || (c >= 0xC0 && c <= 0xFE && c != 0xD7 && c != 0xF7); }

struct Construccion {
    std::mutex mutex;
    std::thread hilo;
    std::atomic<bool> corriendo{false};
    std::atomic<bool> cancelar{false};
    ~Construccion() {
        cancelar = true;
        if (hilo.joinable()) hilo.join();
    }
};

Construccion& construccion() {
    static Construccion c;
    return c;
}

QString uri_solo_lectura(const QString& ruta) {
    return QUrl::fromLocalFile(ruta).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro");
}

bool ejecutar(sqlite3* base, const char* sql) { return sqlite3_exec(base, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The stamp an index file holds; "" when it has none or cannot be read.
QString sello_de(const QString& ruta) {
    if (!QFileInfo(ruta).isFile()) return QString();
    sqlite3* base = nullptr;
    QString sello;
    if (sqlite3_open_v2(uri_solo_lectura(ruta).toUtf8().constData(), &base, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(base, "SELECT valor FROM sello WHERE clave='listas'", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            sello = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
    }
    sqlite3_close(base);
    return sello;
}

QString sello_de_listas(const QString& listas) { return General_Functions::tamanio_y_hora(listas); }

// The stamp an index built from lists of stamp `sello` carries: the lists file and the layout.
QString sello_con_formato(const QString& sello) { return sello.isEmpty() ? sello : sello + kFormato; }

QString sello_indice(const QString& listas) { return sello_con_formato(sello_de_listas(listas)); }

int progreso(void*) { return construccion().cancelar ? 1 : 0; }

bool construir_en(const QString& listas, const QString& destino) {
    const QString sello = sello_indice(listas);
    if (sello.isEmpty()) return false;
    static std::atomic<int> numero{0};
    const QString temporal = destino + QStringLiteral(".tmp%1").arg(++numero);
    QFile::remove(temporal);
    sqlite3* base = nullptr;
    bool ok = sqlite3_open_v2(temporal.toUtf8().constData(), &base, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI,
                              nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_progress_handler(base, 10000, &progreso, nullptr);
        ok = ejecutar(base, "PRAGMA journal_mode=OFF") && ejecutar(base, "PRAGMA synchronous=OFF") &&
             ejecutar(base, "CREATE TABLE sello (clave TEXT PRIMARY KEY, valor TEXT)") &&
             ejecutar(base, "CREATE VIRTUAL TABLE trigramas USING fts5(texto, tokenize='trigram', detail='none', content='')") &&
             ejecutar(base, "CREATE TABLE frecuencias (trigrama TEXT PRIMARY KEY, filas INTEGER) WITHOUT ROWID");
    }
    if (ok) {
        sqlite3_stmt* s = nullptr;
        ok = sqlite3_prepare_v2(base, "ATTACH DATABASE ? AS listas", -1, &s, nullptr) == SQLITE_OK;
        const QByteArray uri = uri_solo_lectura(listas).toUtf8();
        if (ok) ok = sqlite3_bind_text(s, 1, uri.constData(), int(uri.size()), SQLITE_TRANSIENT) == SQLITE_OK && sqlite3_step(s) == SQLITE_DONE;
        sqlite3_finalize(s);
    }
    if (ok) {
        const QByteArray sql = QByteArray("INSERT INTO trigramas (rowid, texto) SELECT ID, ") + kTextoFila + " FROM listas.xls_listas";
        ok = ejecutar(base, "BEGIN") && ejecutar(base, sql.constData()) &&
             // How many rows hold each trigram, to narrow a search by its rarest ones.
             ejecutar(base, "CREATE VIRTUAL TABLE temp.vocabulario USING fts5vocab(main, trigramas, row)") &&
             ejecutar(base, "INSERT INTO frecuencias (trigrama, filas) SELECT term, doc FROM temp.vocabulario") &&
             ejecutar(base, "DROP TABLE temp.vocabulario") &&
             ejecutar(base, "INSERT INTO sello (clave, valor) SELECT 'filas', count(*) FROM listas.xls_listas");
    }
    if (ok) {
        sqlite3_stmt* s = nullptr;
        const QByteArray valor = sello.toUtf8();
        ok = sqlite3_prepare_v2(base, "INSERT INTO sello (clave, valor) VALUES ('listas', ?)", -1, &s, nullptr) == SQLITE_OK &&
             sqlite3_bind_text(s, 1, valor.constData(), int(valor.size()), SQLITE_TRANSIENT) == SQLITE_OK && sqlite3_step(s) == SQLITE_DONE;
        sqlite3_finalize(s);
        ok = ok && ejecutar(base, "COMMIT") && ejecutar(base, "DETACH DATABASE listas");
    }
    ok = (sqlite3_close(base) == SQLITE_OK) && ok;
    // A lists file replaced while the index was built makes the new index stale already.
    ok = ok && sello_indice(listas) == sello;
    // Owner-only, as every file of the working folder (the engine creates it readable by all).
    ok = ok && QFile::setPermissions(temporal, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (ok) {
        std::error_code error;
        std::filesystem::rename(temporal.toStdString(), destino.toStdString(), error);
        ok = !error;
    }
    if (!ok) QFile::remove(temporal);
    return ok;
}

// The plain runs of a LIKE pattern as the databases' LIKE reads it: "%" and "_" end a
// run, a one-character set "[x]" is the character x, "[]" takes no character, a wider
// set ends a run, an unclosed "[" is a plain character.
QList<std::u32string> tramos(const QString& patron) {
    QList<std::u32string> salida;
    std::u32string actual;
    const auto cortar = [&] {
        if (actual.size() >= 3) salida << actual;
        actual.clear();
    };
    const QList<uint> p = patron.toUcs4();
    for (qsizetype i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        if (c == U'%' || c == U'_') {
            cortar();
        } else if (c == U'[') {
            const qsizetype cierre = p.indexOf(U']', i + 1);
            if (cierre < 0) {
                actual.push_back(c);
                continue;
            }
            const qsizetype largo = cierre - i - 1;
            const char32_t unico = largo == 1 ? p[i + 1] : 0;
            i = cierre;
            if (largo == 0) continue;
            if (largo == 1 && unico != U'!' && caracter_seguro(unico)) actual.push_back(unico);
            else cortar();
        } else if (caracter_seguro(c)) {
            actual.push_back(c);
        } else {
            cortar();
        }
    }
    cortar();
    return salida;
}

}  // namespace

QString sello_listas() { return sello_de_listas(DB_Functions::cadena_conexion_listas()); }

bool construir() { return construir_en(DB_Functions::cadena_conexion_listas(), Carpetas::ruta_programa(kArchivo)); }

void actualizar_en_segundo_plano() {
    Construccion& c = construccion();
    const std::lock_guard<std::mutex> cerrojo(c.mutex);
    if (c.corriendo) return;
    const QString listas = DB_Functions::cadena_conexion_listas();
    const QString destino = Carpetas::ruta_programa(kArchivo);
    const QString actual = sello_indice(listas);
    if (actual.isEmpty()) return;
    const QString sello = sello_de(destino);
    if (sello == actual) return;
    if (sello.isEmpty() && QFileInfo(destino).exists()) apartar();
    if (c.hilo.joinable()) c.hilo.join();
    c.corriendo = true;
    c.hilo = std::thread([listas, destino] {
        construir_en(listas, destino);
        construccion().corriendo = false;
    });
}

void esperar() {
    Construccion& c = construccion();
    const std::lock_guard<std::mutex> cerrojo(c.mutex);
    if (c.hilo.joinable()) c.hilo.join();
}

void apartar() {
    const QString ruta = Carpetas::ruta_programa(kArchivo);
    if (!QFileInfo::exists(ruta)) return;
    const QString aparte = ruta + QStringLiteral(".danado");
    QFile::remove(aparte);
    if (!QFile::rename(ruta, aparte)) QFile::remove(ruta);
    General_Functions::escribir_log(QStringLiteral("Índice de búsqueda dañado; se apartó y se volverá a generar"), QStringLiteral("I"));
}

QList<QStringList> trigramas_de(const QStringList& patrones) {
    QList<QStringList> salida;
    int cantidad = 0;
    for (const QString& p : patrones) {
        QStringList propios;
        for (const std::u32string& tramo : tramos(p)) {
            for (size_t i = 0; i + 3 <= tramo.size() && cantidad < kMaximoTrigramas; ++i) {
                // Lower case, as the index keeps its trigrams (the letters it folds are
                // exactly the ones a run may hold).
                const QString t = QString::fromUcs4(tramo.data() + i, 3).toLower();
                bool repetido = propios.contains(t);
                for (const QStringList& otros : salida) repetido = repetido || otros.contains(t);
                if (!repetido) {
                    propios << t;
                    ++cantidad;
                }
            }
        }
        salida << propios;
    }
    return salida;
}

namespace {

QString termino(QString trigrama) {
    trigrama.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + trigrama + QLatin1Char('"');
}

}  // namespace

QString consulta_trigramas(const QStringList& patrones) {
    QStringList terminos;
    for (const QStringList& propios : trigramas_de(patrones))
        for (const QString& t : propios) terminos << termino(t);
    return terminos.join(QStringLiteral(" AND "));
}

QString consulta_elegida(const QStringList& patrones, const std::function<qint64(const QString&)>& filas, qint64 total) {
    // Trigrams of one word come together in nearly every row; the words, far less.
    // So each word offers its rarest trigram, and those join from the rarest on while
    // the rows they are expected to rule out outweigh the entries they add.
    QList<std::pair<qint64, QString>> candidatos;
    for (const QStringList& propios : trigramas_de(patrones)) {
        std::optional<std::pair<qint64, QString>> mejor;
        for (const QString& t : propios) {
            const qint64 n = filas(t);
            if (!mejor || n < mejor->first) mejor = std::pair{n, t};
        }
        if (mejor) candidatos << *mejor;
    }
    if (candidatos.isEmpty()) return QString();
    std::sort(candidatos.begin(), candidatos.end());
    QStringList terminos{termino(candidatos.first().second)};
    double esperadas = double(candidatos.first().first);
    for (qsizetype i = 1; i < candidatos.size(); ++i) {
        const double n = double(candidatos.at(i).first);
        const double fraccion = total > 0 ? std::min(1.0, n / double(total)) : 1.0;
        if (n >= kCostoFilaEnEntradas * esperadas * (1.0 - fraccion)) break;
        terminos << termino(candidatos.at(i).second);
        esperadas *= fraccion;
    }
    return terminos.join(QStringLiteral(" AND "));
}

namespace {

bool ejecutar_valor(sqlite3* base, const QString& sql, const QString& valor) {
    sqlite3_stmt* s = nullptr;
    const QByteArray texto = valor.toUtf8();
    bool ok = sqlite3_prepare_v2(base, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK &&
              sqlite3_bind_text(s, 1, texto.constData(), int(texto.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
              sqlite3_step(s) == SQLITE_DONE;
    sqlite3_finalize(s);
    return ok;
}

// One text of the attached index's stamp table; nothing when it cannot be read.
std::optional<QString> leer_sello(sqlite3* base, const char* clave) {
    sqlite3_stmt* s = nullptr;
    const QByteArray sql = QStringLiteral("SELECT valor FROM %1.sello WHERE clave=?").arg(kEsquema).toUtf8();
    std::optional<QString> valor;
    if (sqlite3_prepare_v2(base, sql.constData(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_bind_text(s, 1, clave, -1, SQLITE_STATIC) == SQLITE_OK) {
        const int paso = sqlite3_step(s);
        if (paso == SQLITE_ROW) valor = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        else if (paso == SQLITE_DONE) valor = QString();
    }
    sqlite3_finalize(s);
    return valor;
}

}  // namespace

namespace {

// The index attached to a search connection, left attached between searches while its
// file stays the same.
struct Adjunto {
    sqlite3* base = nullptr;
    QString huella;  // the file's path, size and time, and the stamp it was checked for
    qint64 total = 0;
    // The rows of each trigram asked for, as the attached file gives them.
    QHash<QString, qint64> frecuencias;
    // The query chosen for each search's patterns: a clerk repeats a few searches.
    QHash<QStringList, QString> elegidas;
};

// Bounds the queries kept against an endless stream of different searches.
constexpr qsizetype kMaximoElegidas = 4096;

Adjunto& adjunto() {
    static Adjunto a;
    return a;
}

QString huella_de(const QString& ruta, const QString& archivo, const QString& sello) {
    return ruta + QLatin1Char('|') + archivo + QLatin1Char('#') + sello;
}

}  // namespace

namespace {

// The lists rows `l` whose IDs the attached index gives for a bound FTS query.
QString condicion_trigramas() {
    return QStringLiteral("l.ID IN (SELECT rowid FROM ") + kEsquema + QStringLiteral(".trigramas WHERE trigramas MATCH ?)");
}

}  // namespace

QString lectura_ordenada(const QString& columnas) {
    // The index's row list walked in its own order drives the reading; each row is looked
    // up by its ID.
    return QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM ") + kEsquema +
           QStringLiteral(".trigramas AS t CROSS JOIN xls_listas AS l ON l.ID = t.rowid WHERE t.trigramas MATCH ? ORDER BY t.rowid");
}

Condicion filtro(sqlite3* base, const QStringList& patrones) { return filtro(base, patrones, sello_listas()); }

Condicion filtro(sqlite3* base, const QStringList& patrones, const QString& listas) {
    // Whether the patterns give any trigram (each run of three characters gives one).
    if (std::all_of(patrones.cbegin(), patrones.cend(), [](const QString& p) { return tramos(p).isEmpty(); })) return {};
    const QString ruta = Carpetas::ruta_programa(kArchivo);
    const QString actual = sello_con_formato(listas);
    // One look at the index file answers whether it is there and what it is now.
    const QString indice = General_Functions::tamanio_y_hora(ruta);
    if (indice.isEmpty() || actual.isEmpty()) {
        soltar(base);
        actualizar_en_segundo_plano();
        return {};
    }
    Adjunto& a = adjunto();
    const QString huella = huella_de(ruta, indice, actual);
    const QByteArray esquema = kEsquema.toUtf8();
    if (a.base != base || a.huella != huella || !sqlite3_db_filename(base, esquema.constData())) {
        soltar(base);
        if (!ejecutar_valor(base, QStringLiteral("ATTACH DATABASE ? AS ") + kEsquema, uri_solo_lectura(ruta))) {
            // A file the engine will not even attach is damaged.
            apartar();
            actualizar_en_segundo_plano();
            return {};
        }
        const std::optional<QString> sello = leer_sello(base, "listas");
        if (!sello || *sello != actual) {
            soltar(base);
            // An index that cannot be read is damaged: it goes aside and is built again.
            // One of another lists file or layout is only built again.
            if (!sello) apartar();
            actualizar_en_segundo_plano();
            return {};
        }
        a = {base, huella, leer_sello(base, "filas").value_or(QString()).toLongLong(), {}, {}};
    }
    if (const auto elegida = a.elegidas.constFind(patrones); elegida != a.elegidas.cend()) return {condicion_trigramas(), {*elegida}};
    sqlite3_stmt* s = nullptr;
    const QByteArray sql = QStringLiteral("SELECT filas FROM %1.frecuencias WHERE trigrama=?").arg(kEsquema).toUtf8();
    bool legible = true;
    const auto filas = [&](const QString& trigrama) -> qint64 {
        if (const auto hallada = a.frecuencias.constFind(trigrama); hallada != a.frecuencias.cend()) return *hallada;
        if (legible && !s) legible = sqlite3_prepare_v2(base, sql.constData(), -1, &s, nullptr) == SQLITE_OK;
        if (!legible) return 0;
        const QByteArray t = trigrama.toUtf8();
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        const int paso = sqlite3_step(s);
        const qint64 n = paso == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
        if (paso != SQLITE_ROW && paso != SQLITE_DONE) legible = false;
        else a.frecuencias.insert(trigrama, n);
        return n;
    };
    const QString consulta = consulta_elegida(patrones, filas, a.total);
    sqlite3_finalize(s);
    if (!legible) {
        soltar(base);
        apartar();
        actualizar_en_segundo_plano();
        return {};
    }
    if (a.elegidas.size() >= kMaximoElegidas) a.elegidas.clear();
    a.elegidas.insert(patrones, consulta);
    return {condicion_trigramas(), {consulta}};
}

void soltar(sqlite3* base) {
    const QByteArray sql = QStringLiteral("DETACH DATABASE ").toUtf8() + kEsquema.toUtf8();
    sqlite3_exec(base, sql.constData(), nullptr, nullptr, nullptr);
    if (adjunto().base == base) adjunto() = {};
}

}  // namespace Tab_Listas::Indice_Busqueda
