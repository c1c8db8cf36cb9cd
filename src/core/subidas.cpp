/*
 * Two upload paths share the same steps: read a file whole, wrap its bytes in a hand-built
 * multipart body, post it and judge the HTTP status. The log path reports failure as false with a
 * reason, while the invoice path throws for a failed read or exchange and returns "ERROR" for a
 * refused status. The functions that talk to the user sit on top: they test the connection first,
 * keep a busy-mode object alive during the transfer, and turn each outcome into a log entry and a
 * dialog.
 */
#include "core/subidas.h"

#include <QFile>

#include "core/carpetas.h"
#include "core/consultas_web.h"
#include "core/errores.h"
#include "core/indicadores.h"
#include "core/internet.h"
#include "core/log.h"
#include "platform/dialogos.h"

namespace Internet_functions {
namespace {

const QString kTituloSinConexion = QStringLiteral("Error al conectarse a Internet");
const QString kMensajeSinConexion =
    QStringLiteral("Brisolvek no puede conectarse a Internet. Por favor conéctese a internet e inténtelo nuevamente");

QByteArray leer_bytes(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        throw ErrorBrisolvek(ErrorBrisolvek::kArchivo, QStringLiteral("No se puede leer ") + ruta,
                             QStringLiteral("leer_archivo_completo"));
    return archivo.readAll();
}

void avisar_sin_conexion() {
    Dialogos::instancia().mensaje(kMensajeSinConexion, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico,
                                  kTituloSinConexion);
    General_Functions::escribir_log(QStringLiteral("No se puede conectar a Internet"), QStringLiteral("E"));
}


}  // namespace

// Both separators count, whichever stands last: "C:\datos/x.xml" gives "x.xml". A path that ends
// in a separator gives an empty name.
QString nombre_para_subida(const QString& ruta) {
    const qsizetype separador = std::max(ruta.lastIndexOf(QLatin1Char('/')), ruta.lastIndexOf(QLatin1Char('\\')));
    return separador < 0 ? ruta : ruta.mid(separador + 1);
}

// The boundary stands bare in the request's Content-Type; in the body each delimiter is "--" plus
// the boundary, and the closing one has "--" after it too. The CRLF after the content belongs to
// the delimiter, not to the file. This layout ends without a final line break, unlike the
// invoice's.
QByteArray cuerpo_multipart_log(const QString& ruta, const QByteArray& contenido) {
    return "--" + kLimiteLog + "\r\n" +
           "Content-Disposition: multipart/form-data; name=\"uploadfile\"; filename=\"" +
           nombre_para_subida(ruta).toUtf8() + "\"\r\n" + "Content-Type: application/octet-stream\r\n" + "\r\n" +
           contenido + "\r\n" + "--" + kLimiteLog + "--";
}

QByteArray cuerpo_multipart_factura(const QString& ruta, const QByteArray& contenido) {
    return "--" + kLimiteFactura + "\r\n" + "Content-Disposition: form-data; name=\"uploadfile\"; filename=\"" +
           nombre_para_subida(ruta).toUtf8() + "\"\r\n" + "Content-Type: text/xml\r\n" + "\r\n" + contenido + "\r\n" +
           "--" + kLimiteFactura + "--\r\n";
}

QString leer_archivo_completo(const QString& ruta) { return QString::fromUtf8(leer_bytes(ruta)); }

// An unreadable file ends here as false with its description, so the caller needs no try of its
// own.
bool upload_file_multipart(const QString& url, const QString& ruta, QString* detalle) {
    QString motivo;
    try {
        const RespuestaHttp r = enviar_post(url, "multipart/form-data; boundary=" + kLimiteLog,
                                            cuerpo_multipart_log(ruta, leer_bytes(ruta)));
        // 204 counts as success and 302 does not. When the exchange left no error text, the reason
        // names the status instead.
        if (r.estado >= 200 && r.estado < 300) return true;
        motivo = r.error.isEmpty() ? QStringLiteral("El servidor respondió con el estado HTTP %1").arg(r.estado) : r.error;
    } catch (const ErrorBrisolvek& e) {
        motivo = e.descripcion();
    }
    // Written on failure only; after a success the caller's string keeps what it held.
    if (detalle) *detalle = motivo;
    return false;
}

QString upload_file_winhttp(const QString& url, const QString& ruta) {
    // The file's bytes travel unchanged.
    const RespuestaHttp r = enviar_post(url, "multipart/form-data; boundary=" + kLimiteFactura,
                                        cuerpo_multipart_factura(ruta, leer_bytes(ruta)));
    // The exchange error is tested before the status, so "ERROR" is left for a server that did
    // answer. Only exactly 200 passes: a 201 also gives "ERROR".
    if (!r.error.isEmpty()) throw ErrorBrisolvek(kRed, r.error, QStringLiteral("upload_file_winhttp"));
    if (r.estado != 200) return QStringLiteral("ERROR");
    return QString::fromUtf8(r.cuerpo);
}

void upload_log_file() {
    if (!hay_conexion_internet()) {
        avisar_sin_conexion();
        General_Functions::modo_ocupado(false);
        return;
    }
    // Lives until the function returns, so it still exists while the dialogs below are shown.
    General_Functions::ModoOcupado ocupado;
    QString detalle;
    const bool enviado = upload_file_multipart(
        url_servidor(QStringLiteral("/upload_errors.php?id=") + codificar_valor_consulta(id_instalacion())),
        General_Functions::ruta_log(), &detalle);
    if (enviado) {
        General_Functions::escribir_log(QStringLiteral("Se subio el log"), QStringLiteral("I"));
        Dialogos::instancia().mensaje(
            QStringLiteral("Se enviaron los datos del log al soporte técnico de Brisolvek. Ninguna información de "
                           "facturación o porcentajes de costos y ganancias fue enviada."),
            Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Información de log enviada"));
        return;
    }
    General_Functions::escribir_log(QStringLiteral("upload_log_file error: No se pudo cargar el log al FTP"),
                                    QStringLiteral("E"));
    Dialogos::instancia().mensaje(
        QStringLiteral("Se produjo un error y no se pudo enviar la información del log de errores. ") + detalle,
        Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Información de log no enviada"));
}

QString upload_factura(const QString& archivo) {
    // Logs, tells the user and hands back "ERROR", so that each failing branch can simply return
    // its result.
    const auto fallar = [&archivo](const QString& detalle) {
        General_Functions::escribir_log(QStringLiteral("upload_factura error: No se pudo cargar el archio al FTP ") + archivo,
                                        QStringLiteral("E"));
        Dialogos::instancia().mensaje(
            QStringLiteral("Se produjo un error y no se pudo enviar la información al servidor. ") + detalle,
            Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Información no enviada"));
        return QStringLiteral("ERROR");
    };
    QString comercio;
    // The shop name goes into the address, so without it the upload stops before the connection is
    // even tested.
    try {
        comercio = nombre_comercio_listas();
    } catch (const ErrorBrisolvek& e) {
        return fallar(e.descripcion());
    }
    if (!hay_conexion_internet()) {
        avisar_sin_conexion();
        return QStringLiteral("ERROR");
    }
    General_Functions::ModoOcupado ocupado;
    try {
        const QString respuesta = upload_file_winhttp(
            url_servidor(QStringLiteral("/upload_factura.php?cliente=") + codificar_valor_consulta(comercio)),
            Carpetas::ruta_programa(QStringLiteral("Facturas/") + archivo));
        // A 200 answer whose body is just "ERROR" takes this branch too, since both cases arrive
        // as the same text.
        if (respuesta == QLatin1String("ERROR")) return fallar(QStringLiteral("El servidor no aceptó el archivo."));
        General_Functions::escribir_log(
            QStringLiteral("Se subio el archivo ") + archivo + QStringLiteral(" a la URL ") + respuesta, QStringLiteral("I"));
        return respuesta;
    } catch (const ErrorBrisolvek& e) {
        return fallar(e.descripcion());
    }
}

}  // namespace Internet_functions
