/*
 * Builds a single-file backup: a copy of the client database taken through SQLite's online backup,
 * with the configuration text added as one more table. escribir_backup drives it: escribir_en
 * fills and checks a temporary file, and a rename then gives that file its final name, so a
 * failure before the rename leaves an earlier backup of that name as it was. Failures travel as
 * ErrorBackup, with a message in Spanish for the user. The remaining functions prepare what
 * surrounds the copy: the configuration text without its tickets, the file name, and the reminder
 * drawn from the last backup's date.
 */
#include "settings/archivo_backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/ansi.h"
#include "core/db_functions.h"
#include "core/db_revision.h"
#include "core/marca_cierre.h"
#include "core/escritura_archivos.h"
#include "core/funciones_jet.h"
#include "core/ini.h"
#include "core/regional.h"
#include "fiscal/afip_login.h"
#include "fiscal/configuracion_fiscal.h"

namespace Backup_Brisolvek {
namespace {

// The engine's failure in the user's words, as the database layer words it; the engine's
// own text only for a failure it names no cause of.
QString motivo_sqlite(sqlite3* base, int codigo) {
    // Without a handle the errno counts as 0 and the text comes from the code alone.
    // sqlite3_errmsg describes the latest call on the handle, so ask for the reason before making
    // another call on it.
    const QString causa = DB_Functions::causa_del_motor(codigo, base ? sqlite3_system_errno(base) : 0);
    if (!causa.isEmpty()) return causa;
    return QString::fromUtf8(base ? sqlite3_errmsg(base) : sqlite3_errstr(codigo));
}

// An engine handle closed on every path.
struct Base {
    // sqlite3_open_v2 can hand back a handle even when it fails, so the destructor closes after a
    // failed open too.
    sqlite3* h = nullptr;
    ~Base() { cerrar(); }
    int cerrar() {
        // The handle is forgotten only once it is really closed: while a statement is still open
        // sqlite3_close answers busy, h stays set and the destructor tries again. A second call
        // after a success does nothing.
        const int r = h ? sqlite3_close(h) : SQLITE_OK;
        if (r == SQLITE_OK) h = nullptr;
        return r;
    }
};

// Finalizing a null statement is harmless, so a failed prepare needs no special case. An object of
// this type must end before its Base is closed, hence the inner blocks in escribir_en.
struct Sentencia {
    sqlite3_stmt* s = nullptr;
    ~Sentencia() { sqlite3_finalize(s); }
};

// Row and done count as success because step results pass through here as well as open, prepare
// and close codes. `base` may be null when no handle is left to ask.
void revisar(sqlite3* base, int codigo, const QString& paso) {
    if (codigo == SQLITE_OK || codigo == SQLITE_DONE || codigo == SQLITE_ROW) return;
    throw ErrorBackup(paso + QStringLiteral(": ") + motivo_sqlite(base, codigo));
}

// Pages copied at a time: a few hundred milliseconds' work between two reports.
constexpr int kPaginasPorPaso = 4096;

const QString kPasoCopia = QStringLiteral("Generando el backup: copiando los datos del cliente");

// A step of the backup that reads a whole file, with the time gone (no count is known).
std::function<void(qint64)> espera_de(const Avance& avance, const QString& paso) {
    // An empty function tells the integrity check that nobody is listening. Otherwise the two
    // zeros stand for an unknown count, and 7400 milliseconds show as "(7 s)". Both values are
    // captured by copy, so the result may outlive the arguments.
    if (!avance) return {};
    return [avance, paso](qint64 milisegundos) { avance(paso + QStringLiteral(" (") + QString::number(milisegundos / 1000) + QStringLiteral(" s)"), 0, 0); };
}

// The check of the copy failed: when the shop's own file fails it too, that file is what is
// damaged, and the clerk is told so and what to do; the next start reads it whole as well.
void revisar_origen(const QString& base_clientes, const Avance& avance) {
    const DB_Functions::RevisionBase revision = DB_Functions::revisar_integridad_archivo(
        base_clientes, DB_Functions::Integridad::Rapida,
        espera_de(avance, QStringLiteral("Generando el backup: revisando el archivo de los datos del cliente")));
    // Returning normally means the shop's file was not found damaged, which includes a check that
    // could not be completed; the caller then throws its own message about the copy.
    if (revision.falla != DB_Functions::FallaBase::Danada) return;
    Marca_Cierre::pedir_revision(QStringLiteral("un backup encontró el archivo dañado"));
    throw ErrorBackup(QStringLiteral("El archivo que contiene los datos del cliente (") + QDir::toNativeSeparators(base_clientes) +
                      QStringLiteral(") está dañado (") + revision.detalle +
                      QStringLiteral("), y una copia de él también lo estaría. Cierre Brisolvek y reemplace ese archivo por el de un "
                                     "backup anterior, o envíelo para pedir ayuda. Los backups anteriores no se modificaron"));
}

// Writes the copy into `temporal` (an existing, empty file) and checks it.
void escribir_en(const QString& base_clientes, const QString& texto_ini, const QString& temporal, const Avance& avance) {
    Base origen;
    const QByteArray rutaOrigen = QFile::encodeName(base_clientes);
    int r = sqlite3_open_v2(rutaOrigen.constData(), &origen.h, SQLITE_OPEN_READONLY, nullptr);
    revisar(origen.h, r, QStringLiteral("No se pudo abrir la base de clientes"));
    sqlite3_busy_timeout(origen.h, DB_Functions::espera_ocupada_ms());

    Base destino;
    const QByteArray rutaDestino = QFile::encodeName(temporal);
    // Without the create flag this open fails if the temporary file has vanished, rather than
    // making a new one. An empty file is a valid empty database to SQLite.
    r = sqlite3_open_v2(rutaDestino.constData(), &destino.h, SQLITE_OPEN_READWRITE, nullptr);
    revisar(destino.h, r, QStringLiteral("No se pudo crear el archivo de backup"));
    sqlite3_busy_timeout(destino.h, DB_Functions::espera_ocupada_ms());

    // A consistent copy even while the program itself keeps the database open.
    sqlite3_backup* copia = sqlite3_backup_init(destino.h, "main", origen.h, "main");
    // A null backup object leaves its error in the destination handle, so the reason is read from
    // there and not from the source.
    if (!copia) revisar(destino.h, sqlite3_errcode(destino.h), QStringLiteral("No se pudo copiar la base de clientes"));
    if (avance) avance(kPasoCopia, 0, 0);
    QElapsedTimer desdeAviso;
    desdeAviso.start();
    do {
        // With nobody to report to, -1 copies all the pages in one step. Otherwise the source is
        // unlocked between steps, and a write by another connection can make the copy start over,
        // so the reported count may go backwards.
        r = sqlite3_backup_step(copia, avance ? kPaginasPorPaso : -1);
        if (r == SQLITE_OK && avance && desdeAviso.elapsed() >= 200) {
            const int total = sqlite3_backup_pagecount(copia);
            // For 10000 pages, two steps leave 1808 to copy, so 8192 of 10000 is reported. The
            // last step answers done and reports nothing.
            avance(kPasoCopia, total - sqlite3_backup_remaining(copia), total);
            desdeAviso.restart();
        }
    } while (r == SQLITE_OK);
    // Finished before either result is examined, because revisar throws: an unfinished backup
    // would leak and keep the destination from closing.
    const int fin = sqlite3_backup_finish(copia);
    if (r != SQLITE_DONE) revisar(destino.h, r == SQLITE_OK ? SQLITE_ERROR : r, QStringLiteral("No se pudo copiar la base de clientes"));
    revisar(destino.h, fin, QStringLiteral("No se pudo copiar la base de clientes"));
    origen.cerrar();

    // The configuration text, bound as a value.
    revisar(destino.h,
            sqlite3_exec(destino.h, "DROP TABLE IF EXISTS Brisolvek_INI; CREATE TABLE Brisolvek_INI([INI] TEXT, [INI_SHA256] TEXT)", nullptr,
                         nullptr, nullptr),
            QStringLiteral("No se pudo guardar la configuración en el backup"));
    {
        // The table has just been created again, so this insert gives it exactly one row, which
        // the check further down relies on.
        Sentencia insertar;
        revisar(destino.h, sqlite3_prepare_v2(destino.h, "INSERT INTO Brisolvek_INI (INI, INI_SHA256) VALUES (?, ?)", -1, &insertar.s, nullptr),
                QStringLiteral("No se pudo guardar la configuración en el backup"));
        const QByteArray texto = texto_ini.toUtf8();
        // The digest covers the UTF-8 bytes stored in the row, which may differ from the bytes of
        // the configuration file when that is in another encoding.
        const QByteArray resumen = resumen_configuracion(texto).toLatin1();
        sqlite3_bind_text(insertar.s, 1, texto.constData(), int(texto.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insertar.s, 2, resumen.constData(), int(resumen.size()), SQLITE_TRANSIENT);
        revisar(destino.h, sqlite3_step(insertar.s), QStringLiteral("No se pudo guardar la configuración en el backup"));
    }

    {
        // Reads the text back through the engine. With a single row max(INI) is simply that row's
        // text, and the count shows there is no other.
        Sentencia control;
        revisar(destino.h, sqlite3_prepare_v2(destino.h, "SELECT count(*), max(INI) FROM Brisolvek_INI", -1, &control.s, nullptr),
                QStringLiteral("No se pudo verificar el backup"));
        r = sqlite3_step(control.s);
        revisar(destino.h, r, QStringLiteral("No se pudo verificar el backup"));
        const QString leido = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(control.s, 1)),
                                                sqlite3_column_bytes(control.s, 1));
        if (r != SQLITE_ROW || sqlite3_column_int(control.s, 0) != 1 || leido != texto_ini)
            throw ErrorBackup(QStringLiteral("La configuración guardada en el backup no coincide con el archivo de configuración"));
    }
    // Closed by hand because the destructor would drop the result. The handle is gone after a
    // success, so revisar gets null and words any failure from the code.
    r = destino.cerrar();
    revisar(nullptr, r, QStringLiteral("No se pudo cerrar el archivo de backup"));
    // The whole file as it will be read back, from the disk.
    const DB_Functions::RevisionBase control = DB_Functions::revisar_integridad_archivo(
        temporal, DB_Functions::Integridad::Rapida, espera_de(avance, QStringLiteral("Generando el backup: verificando la copia")));
    if (control.falla == DB_Functions::FallaBase::Danada) {
        // Throws if the source is damaged too; coming back from it means only the copy is bad, and
        // the next line says so.
        revisar_origen(base_clientes, avance);
        throw ErrorBackup(QStringLiteral("El backup generado no pasó la verificación de integridad"));
    }
    if (!control.correcta()) throw ErrorBackup(QStringLiteral("No se pudo verificar el backup: ") + control.causa);
}

// Makes a rename survive a power cut: the folder's entry reaches the disk.
void sincronizar_carpeta(const QString& carpeta) {
    const int fd = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename has already happened by now, so a folder that cannot be opened does not turn the
    // backup into a failure.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

QString resumen_configuracion(const QByteArray& texto) {
    return QString::fromLatin1(QCryptographicHash::hash(texto, QCryptographicHash::Sha256).toHex());
}

// Tells whether the text seems to end on a complete line. A final newline settles it; otherwise
// the last line must be blank, a [section], a comment or contain "=". A text ending in "FE_to" is
// refused, one ending in "FE_token=" passes, and an empty text passes.
bool termina_entera(const QByteArray& texto) {
    if (texto.endsWith('\n')) return true;
    const QString ultima = QString::fromUtf8(texto.mid(texto.lastIndexOf('\n') + 1)).trimmed();
    return ultima.isEmpty() || (ultima.startsWith(QLatin1Char('[')) && ultima.endsWith(QLatin1Char(']'))) ||
           ultima.startsWith(QLatin1Char(';')) || ultima.contains(QLatin1Char('='));
}

// The year comes first and the digits have fixed width, so names sort by date. Two backups of the
// same day get the same name.
QString nombre_backup(const QDate& fecha) {
    return kMarcaNombre + QLatin1Char('_') + fecha.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".zvqabup");
}

QString texto_configuracion(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        throw ErrorBackup(QStringLiteral("No se pudo leer el archivo de configuración (") + archivo.errorString() + QLatin1Char(')'));
    QByteArray bytes = archivo.readAll();
    // The tax authority's access ticket is a credential of this computer for a few hours:
    // it never travels in a backup (a restore keeps the current one anyway).
    QList<QPair<QString, QString>> sinSecretos;
    for (const char* clave : {"FE_token", "FE_sign"})
        if (!INI_Functions::leer_ini_archivo(ruta, QStringLiteral("PARAMETROS"), QString::fromLatin1(clave)).isEmpty())
            sinSecretos.append({QString::fromLatin1(clave), QString()});
    // The values are replaced in the bytes held in memory. When neither key holds anything, the
    // bytes stay exactly as read.
    if (!sinSecretos.isEmpty()) bytes = INI_Functions::texto_con_valores(bytes, QStringLiteral("PARAMETROS"), sinSecretos);
    // Nor do the tickets kept for other settings.
    QList<QPair<QString, QString>> guardados;
    for (const QString& clave : Factura_Electronica::claves_secretas_guardadas(
             [&](const QString& c) { return INI_Functions::leer_ini_archivo(ruta, Configuracion_Fiscal::kSeccionTickets, c); }))
        guardados.append({clave, QString()});
    if (!guardados.isEmpty()) bytes = INI_Functions::texto_con_valores(bytes, Configuracion_Fiscal::kSeccionTickets, guardados);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8.decode(bytes);
    // hasError means something only after the decoding. Bytes that are not valid UTF-8, such as
    // accented letters saved in an ANSI code page, make the whole text be read again as ANSI.
    return utf8.hasError() ? General_Functions::texto_ansi(bytes) : texto;
}

void escribir_backup(const QString& base_clientes, const QString& texto_ini, const QString& destino, const Avance& avance) {
    const QString carpeta = QFileInfo(destino).absolutePath();
    // The folder is remembered before anything is written there, its probe included, so
    // that the next start removes what a kill left.
    const QString plantilla = Escritura_Archivos::temporal_para(Escritura_Archivos::EnCarpeta::Backup, destino);
    if (const int error = Escritura_Archivos::probar_carpeta(carpeta))
        throw ErrorBackup(QStringLiteral("No se puede escribir en la carpeta \"") + QDir::toNativeSeparators(carpeta) + QStringLiteral("\": ") +
                          Escritura_Archivos::causa(error));
    QTemporaryFile temporal(plantilla);
    if (!temporal.open())
        throw ErrorBackup(QStringLiteral("No se pudo crear el archivo de backup: ") + temporal.errorString());
    // Closing keeps the file and its name while `temporal` lives, so SQLite can open it by path.
    // Until auto-removal is switched off, every exit deletes it.
    temporal.close();
    const QString rutaTemporal = temporal.fileName();
    // SQLite names its side files after the database, and QTemporaryFile removes only its own
    // file. Removing one that does not exist simply fails and is ignored.
    const auto limpiar = [&] {
        QFile::remove(rutaTemporal + QStringLiteral("-journal"));
        QFile::remove(rutaTemporal + QStringLiteral("-wal"));
        QFile::remove(rutaTemporal + QStringLiteral("-shm"));
    };
    try {
        escribir_en(base_clientes, texto_ini, rutaTemporal, avance);
    } catch (...) {
        // Unwinding has already closed both engine handles of escribir_en, so the side files are
        // no longer in use.
        limpiar();
        throw;  // the temporary file goes with `temporal`
    }
    limpiar();
    // Replaces an existing backup of that name in one step. This works only within one file
    // system, so the template must place the temporary file on the same one as `destino`.
    if (std::rename(QFile::encodeName(rutaTemporal).constData(), QFile::encodeName(destino).constData()) != 0)
        throw ErrorBackup(QStringLiteral("No se pudo guardar el backup con su nombre: ") + Escritura_Archivos::causa(errno));
    temporal.setAutoRemove(false);
    sincronizar_carpeta(carpeta);
}

QString texto_fecha_hora(const QDateTime& momento) {
    return Regional::fecha_corta(momento.date()) + QLatin1Char(' ') + Regional::hora_larga(momento.time());
}

std::optional<QDateTime> leer_fecha_hora(const QString& texto) {
    const QString limpio = texto.trimmed();
    if (limpio.isEmpty()) return std::nullopt;
    const Regional::Formatos& f = Regional::formatos();
    // Each format must match the whole text, so a time without seconds, such as 9:07, is passed
    // over by "H:mm:ss" and taken by "H:mm". A date alone reads as midnight, and what no format
    // fits goes to the Jet reader.
    for (const QString& formato : {f.fecha_corta + QLatin1Char(' ') + f.hora_larga, f.fecha_corta + QStringLiteral(" H:mm:ss"),
                                   f.fecha_corta + QStringLiteral(" H:mm"), f.fecha_corta}) {
        const QDateTime leido = QDateTime::fromString(limpio, formato);
        if (leido.isValid()) return leido;
    }
    return Funciones_Jet::leer_fecha(limpio);
}

// An empty answer means no reminder is due.
QString mensaje_recordatorio(const QString& ultimo_backup, const QDateTime& ahora) {
    if (ultimo_backup.isEmpty())
        return QStringLiteral("No hay evidencia de un resguardo de información (backup). Brisolvek le sugiere que haga un resguardo "
                              "desde la solapa de \"Configuración\".");
    const std::optional<QDateTime> momento = leer_fecha_hora(ultimo_backup);
    // Whole calendar days are compared: 7 apart is still quiet, 8 reminds. The absolute value
    // makes a date far in the future remind as well, and so does a text that cannot be read as a
    // date.
    if (momento && std::abs(momento->date().daysTo(ahora.date())) <= 7) return QString();
    return QStringLiteral("Hace más de una semana que no se realiza un resguardo de información (backup). Brisolvek le sugiere que haga "
                          "un resguardo desde la solapa de \"Configuración\".");
}

}  // namespace Backup_Brisolvek
