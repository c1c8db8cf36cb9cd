#include "pricelists/indice_busqueda.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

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

QString sello_de_listas(const QString& listas) {
    const QFileInfo info(listas);
    if (!info.isFile()) return QString();
    return QString::number(info.size()) + QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch());
}

int progreso(void*) { return construccion().cancelar ? 1 : 0; }

bool construir_en(const QString& listas, const QString& destino) {
    const QString sello = sello_de_listas(listas);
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
             ejecutar(base, "CREATE VIRTUAL TABLE trigramas USING fts5(texto, tokenize='trigram', detail='none', content='')");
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
        ok = ejecutar(base, "BEGIN") && ejecutar(base, sql.constData());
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
    ok = ok && sello_de_listas(listas) == sello;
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
    const QString actual = sello_de_listas(listas);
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

QString consulta_trigramas(const QStringList& patrones) {
    QStringList trigramas;
    for (const QString& p : patrones) {
        for (const std::u32string& tramo : tramos(p)) {
            for (size_t i = 0; i + 3 <= tramo.size() && trigramas.size() < kMaximoTrigramas; ++i) {
                QString t = QString::fromUcs4(tramo.data() + i, 3);
                t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                t = QLatin1Char('"') + t + QLatin1Char('"');
                if (!trigramas.contains(t, Qt::CaseInsensitive)) trigramas << t;
            }
        }
    }
    return trigramas.join(QStringLiteral(" AND "));
}

Condicion filtro(DB_Functions::Conexion& conexion, const QStringList& patrones) {
    const QString consulta = consulta_trigramas(patrones);
    if (consulta.isEmpty()) return {};
    const QString ruta = Carpetas::ruta_programa(kArchivo);
    const QString actual = sello_listas();
    if (!QFileInfo(ruta).isFile() || actual.isEmpty()) {
        actualizar_en_segundo_plano();
        return {};
    }
    bool adjunto = false;
    try {
        conexion.ejecutar(QStringLiteral("ATTACH DATABASE ? AS ") + kEsquema, {uri_solo_lectura(ruta)});
        adjunto = true;
        DB_Functions::Consulta sello;
        sello.abrir(QStringLiteral("SELECT valor FROM ") + kEsquema + QStringLiteral(".sello WHERE clave='listas'"), conexion);
        if (!sello.eof() && sello.valor(0).toString() == actual)
            return {QStringLiteral("l.ID IN (SELECT rowid FROM ") + kEsquema + QStringLiteral(".trigramas WHERE trigramas MATCH ?)"), {consulta}};
    } catch (const ErrorBrisolvek&) {
        // An index that cannot be read is damaged: it goes aside and is built again.
        if (adjunto) {
            try {
                conexion.ejecutar(QStringLiteral("DETACH DATABASE ") + kEsquema);
            } catch (const ErrorBrisolvek&) {
            }
        }
        apartar();
        actualizar_en_segundo_plano();
        return {};
    }
    try {
        conexion.ejecutar(QStringLiteral("DETACH DATABASE ") + kEsquema);
    } catch (const ErrorBrisolvek&) {
    }
    actualizar_en_segundo_plano();
    return {};
}

}  // namespace Tab_Listas::Indice_Busqueda
