#include "core/log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "core/carpetas.h"
#include "core/errores.h"
#include "core/escritura_archivos.h"
#include "core/indicadores.h"
#include "core/regional.h"
#include "platform/dialogos.h"

namespace General_Functions {
namespace {

QMap<QString, QString>& secretos() {
    static QMap<QString, QString> valores;  // value → mask
    return valores;
}

// The line's local date and time as text. Turning the system's clock into local time looks
// the time zone up again each time, as much as the rest of a line; lines come many to a
// second, and within one second the local time only moves on by the milliseconds (a zone's
// changes fall on whole seconds). So the second and its text are worked out once a second,
// for the formats in use.
QString fecha_y_hora() {
    struct Segundo {
        qint64 desde = -1;  // seconds since the epoch
        QDate fecha;
        QTime hora;  // at the start of that second
        QString formatoFecha, formatoHora, texto;
    };
    thread_local Segundo segundo;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const qint64 desde = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    if (desde != segundo.desde) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(desde * 1000);
        segundo = {desde, local.date(), local.time(), QString(), QString(), QString()};
    }
    const Regional::Formatos& formatos = Regional::formatos();
    // A time that shows the milliseconds changes within the second.
    if (formatos.hora_larga.contains(QLatin1Char('z')))
        return Regional::fecha_corta(segundo.fecha) + QLatin1Char(' ') +
               Regional::hora_larga(segundo.hora.addMSecs(static_cast<int>(ms - desde * 1000)));
    if (segundo.texto.isNull() || segundo.formatoFecha != formatos.fecha_corta || segundo.formatoHora != formatos.hora_larga) {
        segundo.formatoFecha = formatos.fecha_corta;
        segundo.formatoHora = formatos.hora_larga;
        segundo.texto = Regional::fecha_corta(segundo.fecha) + QLatin1Char(' ') + Regional::hora_larga(segundo.hora);
    }
    return segundo.texto;
}

// One event is one line of the file: a line break still in the message (a description, a
// name, a server's answer can hold one) is written as the two characters "\r" or "\n", so
// that nothing after it can read as an entry of its own.
QString en_una_linea(QString texto) {
    if (!texto.contains(QLatin1Char('\r')) && !texto.contains(QLatin1Char('\n'))) return texto;
    texto.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    texto.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return texto;
}

QString linea_log(const QString& mensaje, const QString& etiqueta) {
    return QStringLiteral("[") + fecha_y_hora() + QStringLiteral("] [") + etiqueta + QStringLiteral("] - ") + mensaje +
           QStringLiteral(".");
}

// The log file kept open between lines: opening and closing it for every line cost more
// than the line. Before each line its path is looked at again, and a path that names
// another file or none (the log viewer removed it, another program moved or replaced it)
// is opened again. Each line goes to the system in one write, as before.
class LogAbierto {
public:
    // 0, or the system's error number of the failure.
    int agregar(const QString& ruta, const QByteArray& datos) {
        const std::lock_guard<std::mutex> cerrojo(mutex_);
        const QByteArray camino = QFile::encodeName(ruta);
        struct stat actual {};
        const bool mismo = fd_ >= 0 && camino == camino_ && ::stat(camino.constData(), &actual) == 0 && actual.st_dev == dev_ &&
                           actual.st_ino == ino_;
        if (!mismo) {
            if (const int error = abrir(camino)) return error;
        }
        for (qsizetype hecho = 0; hecho < datos.size();) {
            const ssize_t n = ::write(fd_, datos.constData() + hecho, static_cast<size_t>(datos.size() - hecho));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                const int error = n < 0 ? errno : EIO;
                quitar_final(hecho);
                return error;
            }
            hecho += n;
        }
        return 0;
    }

private:
    // A new file is its owner's alone: it holds what the program did, with names and amounts.
    int abrir(const QByteArray& camino) {
        cerrar();
        fd_ = ::open(camino.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
        struct stat abierto {};
        if (fd_ < 0 || ::fstat(fd_, &abierto) != 0) {
            const int error = errno;
            cerrar();
            return error;
        }
        camino_ = camino;
        dev_ = abierto.st_dev;
        ino_ = abierto.st_ino;
        return 0;
    }
    void cerrar() noexcept {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    // The start of a line that could not be written whole (the disk filled, the file hit
    // its size limit) comes off again: the next line would go on after it.
    void quitar_final(qsizetype escritos) noexcept {
        struct stat datos {};
        if (escritos <= 0 || ::fstat(fd_, &datos) != 0 || datos.st_size < escritos) return;
        // When this fails too, nothing more can be done for the file.
        [[maybe_unused]] const int quitado = ::ftruncate(fd_, datos.st_size - escritos);
    }

    std::mutex mutex_;
    int fd_ = -1;
    QByteArray camino_;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
};

// Appends a line; 0, or the system's error number of the failure.
int agregar_linea(const QString& linea) {
    // Never destroyed: a line may still be written while the program ends.
    static LogAbierto* abierto = new LogAbierto;
    return abierto->agregar(ruta_log(), (linea + QStringLiteral("\r\n")).toUtf8());
}

bool escribir_linea(const QString& linea, QIODevice::OpenMode modo) {
    if (!modo.testFlag(QIODevice::Truncate)) return agregar_linea(linea) == 0;
    const QByteArray datos = (linea + QStringLiteral("\r\n")).toUtf8();
    // Started again, as its owner's alone like a new file.
    QFile archivo(ruta_log());
    if (!archivo.open(modo)) return false;
    archivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool ok = archivo.write(datos) == datos.size();
    archivo.close();
    return ok && archivo.error() == QFileDevice::NoError;
}

}  // namespace

QString ruta_log() { return Carpetas::ruta_programa(QStringLiteral("Brisolvek.log")); }
QString ruta_log_anterior() { return Carpetas::ruta_programa(QStringLiteral("Brisolvek.old")); }

QString etiqueta_log(const QString& tipo) {
    if (tipo == QLatin1String("I")) return QStringLiteral("INF");
    if (tipo == QLatin1String("T")) return QString();
    if (tipo == QLatin1String("P")) return QStringLiteral("PRN");
    if (tipo == QLatin1String("A")) return QStringLiteral("ACT");
    if (tipo == QLatin1String("Q")) return QStringLiteral("SQL");
    if (tipo == QLatin1String("X")) return QStringLiteral("XML");
    if (tipo == QLatin1String("E")) return QStringLiteral("ERR");
    return tipo;
}

void registrar_secreto(const QString& valor, const QString& mascara) {
    if (!valor.isEmpty()) secretos().insert(valor, mascara);
}

void olvidar_secreto(const QString& valor) { secretos().remove(valor); }

QString preparar_mensaje_log(const QString& mensaje) {
    QString texto = mensaje;
    // Secrets are masked before anything else changes the text: a secret that holds a
    // comma or a line break would no longer be found once those are rewritten.
    // Longest secrets first, so one that contains another is masked whole.
    QList<QString> valores = secretos().keys();
    std::sort(valores.begin(), valores.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& valor : valores) texto.replace(valor, secretos().value(valor), Qt::CaseSensitive);
    texto.remove(QStringLiteral("\r\n"));
    texto.remove(QStringLiteral("\r\n"));
    texto.replace(QLatin1Char(','), QStringLiteral(";;"));
    return en_una_linea(texto);
}

QString texto_error_log(const QString& descripcion) {
    return descripcion + QStringLiteral(". La operación en curso se interrumpió; corrija la causa y vuelva a intentarla.");
}

void avisar_error_log(const ErrorLog& error) {
    Dialogos::instancia().mensaje(texto_error_log(error.descripcion()), Dialogos::Botones::Aceptar, Dialogos::Icono::Critico);
}

void escribir_log(const QString& mensaje, const QString& tipo) {
    if (mensaje.isEmpty()) return;
    const bool esError = tipo == QLatin1String("E");
    if (esError) icono_estado(QStringLiteral("bug_on"));
    const QString linea = linea_log(preparar_mensaje_log(mensaje), etiqueta_log(tipo));
    const int error = agregar_linea(linea);
    if (error && !esError) {
        const QString motivo = Escritura_Archivos::causa(error);
        throw ErrorLog(QStringLiteral("No se puede escribir el archivo de log ") + ruta_log() +
                       (motivo.isEmpty() ? QString() : QStringLiteral(" (") + motivo + QLatin1Char(')')));
    }
}

void iniciar_log(const QString& mensaje, const QString& tipo) {
    static const QStringList mapeados = {QStringLiteral("I"), QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("Q"),
                                         QStringLiteral("E")};
    if (tipo == QLatin1String("E")) icono_estado(QStringLiteral("bug_on"));
    const QString etiqueta = mapeados.contains(tipo) ? etiqueta_log(tipo) : tipo;
    // Secrets are masked here too, though the start line carries the text otherwise unchanged.
    QString texto = mensaje;
    for (auto it = secretos().cbegin(); it != secretos().cend(); ++it) texto.replace(it.key(), it.value());
    texto = en_una_linea(texto);

    const QFileInfo info(ruta_log());
    const qint64 tamano = info.exists() ? info.size() : 0;
    if (tamano >= kTamanoMaximoLog) {
        // Restart only when the old lines are safe in "Brisolvek.old".
        QFile::remove(ruta_log_anterior());
        if (!QFile::copy(ruta_log(), ruta_log_anterior())) {
            if (!texto.isEmpty()) escribir_linea(linea_log(texto, etiqueta), QIODevice::WriteOnly | QIODevice::Append);
            return;
        }
        escribir_linea(texto.isEmpty() ? QString() : linea_log(texto, etiqueta), QIODevice::WriteOnly | QIODevice::Truncate);
        return;
    }
    if (!texto.isEmpty()) escribir_linea(linea_log(texto, etiqueta), QIODevice::WriteOnly | QIODevice::Append);
}

}  // namespace General_Functions
