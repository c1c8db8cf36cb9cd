#include "core/log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include "core/carpetas.h"
#include "core/errores.h"
#include "core/indicadores.h"
#include "core/regional.h"

namespace General_Functions {
namespace {

QMap<QString, QString>& secretos() {
    static QMap<QString, QString> valores;  // value → mask
    return valores;
}

QString linea_log(const QString& mensaje, const QString& etiqueta) {
    const QDateTime ahora = QDateTime::currentDateTime();
    return QStringLiteral("[") + Regional::fecha_corta(ahora.date()) + QLatin1Char(' ') + Regional::hora_larga(ahora.time()) +
           QStringLiteral("] [") + etiqueta + QStringLiteral("] - ") + mensaje + QStringLiteral(".");
}

bool escribir_linea(const QString& linea, QIODevice::OpenMode modo) {
    QFile archivo(ruta_log());
    const bool nuevo = !archivo.exists();
    if (!archivo.open(modo)) return false;
    // What the program did, with names and amounts: its owner's alone.
    if (nuevo || modo.testFlag(QIODevice::Truncate)) archivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray datos = (linea + QStringLiteral("\r\n")).toUtf8();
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
    return texto;
}

void escribir_log(const QString& mensaje, const QString& tipo) {
    if (mensaje.isEmpty()) return;
    const bool esError = tipo == QLatin1String("E");
    if (esError) icono_estado(QStringLiteral("bug_on"));
    const QString linea = linea_log(preparar_mensaje_log(mensaje), etiqueta_log(tipo));
    const bool ok = escribir_linea(linea, QIODevice::WriteOnly | QIODevice::Append);
    if (!ok && !esError)
        throw ErrorBrisolvek(ErrorBrisolvek::kArchivo, QStringLiteral("No se puede escribir el archivo de log ") + ruta_log(),
                             QStringLiteral("escribir_log"));
}

void iniciar_log(const QString& mensaje, const QString& tipo) {
    static const QStringList mapeados = {QStringLiteral("I"), QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("Q"),
                                         QStringLiteral("E")};
    if (tipo == QLatin1String("E")) icono_estado(QStringLiteral("bug_on"));
    const QString etiqueta = mapeados.contains(tipo) ? etiqueta_log(tipo) : tipo;
    // Secrets are masked here too, though the start line carries the text otherwise unchanged.
    QString texto = mensaje;
    for (auto it = secretos().cbegin(); it != secretos().cend(); ++it) texto.replace(it.key(), it.value());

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
