#include "core/internet.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <functional>

#include "core/ansi.h"
#include "core/errores.h"
#include "core/indicadores.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/servicios_afip.h"
#include "core/texto.h"
#include "core/texto_pagina.h"

namespace Internet_functions {
namespace {

constexpr int kLimiteNormalMs = 30000;
constexpr qint64 kTamanoBloque = 1024;

struct Estado {
    int conexionFija = -1;
    int limiteMs = kLimiteNormalMs;
    int limitePropioMs = 0;  // tests only: bounds the exchanges that carry their own limit
    bool enCurso = false;
    QList<QPointer<QNetworkReply>> esperadas;  // the replies being waited for, innermost last
    AreaActualizacion* area = nullptr;
    QSslCertificate confiable;  // tests only
    std::function<std::optional<QHostAddress>(const QString&)> resolver;  // tests only
};

Estado& estado() {
    static Estado e;
    return e;
}

QPointer<QNetworkAccessManager>& gestor() {
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

// The system's ids of this process's threads whose name starts with `nombre` (cut, as the system
// keeps it, to 15 bytes).
QStringList hilos_llamados(const QByteArray& nombre) {
    QStringList ids;
    const QDir tareas(QStringLiteral("/proc/self/task"));
    for (const QString& id : tareas.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tareas.filePath(id + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith(nombre.left(15))) ids << id;
    }
    return ids;
}

// Ends the manager and its thread. The manager hands each exchange to a thread of its own, which
// deletes what it kept for the exchange (the request, its connection and TLS session) through
// events once it stops: events are still delivered while the application's clean-up routines
// run, and no longer once its object is being torn down, when the manager would otherwise go
// with the application's children.
//
// Deleting the manager waits for that thread's event loop to end, not for the thread itself: Qt
// does not join its threads, and the thread still runs the C library's per-thread clean-up
// afterwards (the TLS library's per-thread state among it). The process's exit then runs the TLS
// library's own clean-up, which takes no account of a thread still on its way out and leaves that
// thread's state behind: wait, briefly, until the system no longer lists the thread.
void terminar_red() {
    const QStringList hilos = hilos_llamados(QByteArrayLiteral("QNetworkAccessManager thread"));
    delete gestor().data();
    QDeadlineTimer limite(2000);
    const auto vivo = [&] {
        return std::any_of(hilos.begin(), hilos.end(),
                           [](const QString& id) { return QFileInfo::exists(QStringLiteral("/proc/self/task/") + id); });
    };
    while (vivo() && !limite.hasExpired()) QThread::msleep(1);
}

QNetworkAccessManager& red() {
    QPointer<QNetworkAccessManager>& manager = gestor();
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        qAddPostRoutine(terminar_red);
    }
    return *manager;
}

// Marks a web operation as running for its lifetime; a nested one is refused.
class Turno {
public:
    Turno() {
        if (estado().enCurso)
            throw ErrorBrisolvek(kEnCurso, QStringLiteral("Ya hay una operación en Internet en curso"),
                                 QStringLiteral("Internet_functions"));
        estado().enCurso = true;
    }
    ~Turno() { estado().enCurso = false; }
    Turno(const Turno&) = delete;
    Turno& operator=(const Turno&) = delete;
};

QNetworkRequest peticion(const QString& url, int limiteMs) {
    QNetworkRequest req(QUrl::fromEncoded(url.toUtf8()));
    // Without data for this long the request is aborted (certificate checks stay on).
    req.setTransferTimeout(limiteMs);
    const bool afip = es_direccion_afip(url);
    if (!estado().confiable.isNull() || afip) {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        if (!estado().confiable.isNull()) conf.addCaCertificate(estado().confiable);
        // The tax authority's hosts still offer Diffie-Hellman groups that the system's default
        // security level refuses: level 1 for them alone. Certificates and names are checked
        // as for any host.
        if (afip) conf.setBackendConfigurationOption(QByteArrayLiteral("CipherString"), QByteArrayLiteral("DEFAULT:@SECLEVEL=1"));
        req.setSslConfiguration(conf);
    }
    return req;
}

QNetworkRequest peticion(const QString& url) { return peticion(url, estado().limiteMs); }

// Waits for the reply with a local event loop. limiteTotalMs > 0 also bounds the whole
// exchange; alLeer runs whenever data arrives.
void esperar(QNetworkReply* reply, int limiteTotalMs, const std::function<void()>& alLeer = {},
             QEventLoop::ProcessEventsFlags banderas = QEventLoop::AllEvents) {
    QEventLoop bucle;
    QObject::connect(reply, &QNetworkReply::finished, &bucle, &QEventLoop::quit);
    if (alLeer) QObject::connect(reply, &QIODevice::readyRead, &bucle, alLeer);
    QTimer limite;
    limite.setSingleShot(true);
    if (limiteTotalMs > 0) {
        QObject::connect(&limite, &QTimer::timeout, reply, &QNetworkReply::abort);
        limite.start(limiteTotalMs);
    }
    estado().esperadas.append(reply);
    if (!reply->isFinished()) bucle.exec(banderas);
    estado().esperadas.removeAll(reply);
    if (alLeer) alLeer();
}

int estado_http(QNetworkReply* reply) { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

// Empty when the exchange worked and the server answered with a success status.
QString problema(QNetworkReply* reply) {
    const int codigo = estado_http(reply);
    if (codigo >= 400) return QStringLiteral("El servidor respondió con el estado HTTP %1").arg(codigo);
    if (reply->error() != QNetworkReply::NoError) return reply->errorString();
    if (codigo == 0) return QStringLiteral("El servidor no respondió");
    return QString();
}

// The answer's text: a page's text content (what a browser shows of it), any other answer the
// text itself; decoded by the charset the answer names, or else the one a page names in its
// head, or else UTF-8.
QString texto_respuesta(QNetworkReply* reply, const QByteArray& cuerpo) {
    const QString tipo = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
    const QRegularExpressionMatch charset = QRegularExpression(QStringLiteral("charset=\"?([a-z0-9_.:-]+)")).match(tipo);
    const auto decodificar = [&cuerpo](const QString& nombre) {
        QStringDecoder decodificador(nombre.toLatin1().constData());
        return decodificador.isValid() ? decodificador.decode(cuerpo) : QString();
    };
    QString texto;
    if (charset.hasMatch()) texto = decodificar(charset.captured(1));
    if (texto.isNull()) texto = QString::fromUtf8(cuerpo);
    const QStringView recortado = QStringView(texto).trimmed();
    const QStringView inicio = recortado.first(std::min<qsizetype>(recortado.size(), 14));
    const bool pagina = tipo.contains(QLatin1String("html")) ||
                        (tipo.isEmpty() && (inicio.startsWith(u"<!doctype html", Qt::CaseInsensitive) || inicio.startsWith(u"<html", Qt::CaseInsensitive)));
    if (!pagina) return texto.trimmed();
    if (!charset.hasMatch()) {
        // Its head names the charset only in ASCII, the same in any charset it may name.
        if (const QString propio = juego_de_caracteres_de_pagina(QString::fromLatin1(cuerpo.first(std::min<qsizetype>(cuerpo.size(), 1024))));
            !propio.isEmpty()) {
            if (const QString releido = decodificar(propio); !releido.isNull()) texto = releido;
        }
    }
    return texto_de_pagina(texto);
}

// The leading number of a header value (0 when there is none).
qint64 numero_inicial(const QByteArray& texto) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\s*(\\d+)")).match(QString::fromLatin1(texto));
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

void mostrar_avance(qint64 recibido, qint64 total) {
    AreaActualizacion* area = estado().area;
    if (!area) return;
    if (total > 0) {
        const double porcentaje = Numeros::redondear(static_cast<double>(recibido) / static_cast<double>(total) * 100.0, 0);
        if (porcentaje >= 0 && porcentaje <= 100) area->progreso(static_cast<int>(porcentaje));
    }
    area->etiqueta(1, General_Functions::formato_tamano(recibido) + QLatin1Char('/') +
                         General_Functions::formato_tamano(total));
}

}  // namespace

QString direccion_servidor() {
    QString base = INI_Functions::leer_parametro_ini(kClaveServidor).trimmed();
    if (base.isEmpty()) base = kServidorPorDefecto;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base;
}

QString url_servidor(const QString& ruta) { return direccion_servidor() + ruta; }

QString codificar_valor_consulta(const QString& valor) {
    QByteArray bytes;
    bytes.reserve(valor.size());
    for (QChar c : valor) {
        const int codigo = General_Functions::codigo_ansi(c);
        bytes += codigo < 0 ? '?' : static_cast<char>(codigo);
    }
    return QString::fromLatin1(bytes.toPercentEncoding());
}

QString consulta_info(const QString& accion, const QList<QPair<QString, QString>>& valores) {
    QString consulta = QStringLiteral("/get_info.php?action=") + codificar_valor_consulta(accion);
    for (const auto& [clave, valor] : valores)
        consulta += QLatin1Char('&') + clave + QLatin1Char('=') + codificar_valor_consulta(valor);
    return consulta;
}

QString version_programa() {
    const QStringList partes = QStringLiteral(BRISOLVEK_VERSION).split(QLatin1Char('.'));
    QStringList tres;
    for (int i = 0; i < 3; ++i) tres << QString::number(i < partes.size() ? partes[i].toInt() : 0);
    return tres.join(QLatin1Char('.'));
}

bool hay_conexion_internet() {
    if (estado().conexionFija >= 0) return estado().conexionFija == 1;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interfaz : interfaces) {
        const auto banderas = interfaz.flags();
        if (!banderas.testFlag(QNetworkInterface::IsUp) || !banderas.testFlag(QNetworkInterface::IsRunning) ||
            banderas.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entrada : interfaz.addressEntries()) {
            const QHostAddress ip = entrada.ip();
            if (!ip.isLoopback() && !ip.isLinkLocal() && !ip.isNull()) return true;
        }
    }
    return false;
}

Alcance alcanzar_servidor(const QString& url) {
    const QUrl direccion(url);
    const quint16 puerto = quint16(direccion.port(direccion.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ? 80 : 443));
    std::optional<Turno> turno;
    try {
        turno.emplace();
    } catch (const ErrorBrisolvek& error) {
        General_Functions::escribir_log(QStringLiteral("No se pudo probar la conexión con ") + direccion.host() + QStringLiteral(": ") +
                                            error.descripcion(),
                                        QStringLiteral("E"));
        return Alcance::SinRespuesta;
    }
    QTcpSocket conexion;
    QEventLoop espera;
    QTimer limite;
    limite.setSingleShot(true);
    bool terminado = false;
    const auto terminar = [&] {
        terminado = true;
        espera.quit();
    };
    QObject::connect(&conexion, &QTcpSocket::connected, &espera, terminar);
    QObject::connect(&conexion, &QTcpSocket::errorOccurred, &espera, terminar);
    QObject::connect(&limite, &QTimer::timeout, &espera, &QEventLoop::quit);
    if (estado().resolver) {
        const std::optional<QHostAddress> ip = estado().resolver(direccion.host());
        if (!ip) return Alcance::NoEncontrado;
        conexion.connectToHost(*ip, puerto);
    } else {
        conexion.connectToHost(direccion.host(), puerto);
    }
    limite.start(estado().limiteMs);
    if (!terminado) espera.exec();
    if (conexion.state() == QAbstractSocket::ConnectedState) return Alcance::Alcanzado;
    switch (conexion.error()) {
        case QAbstractSocket::HostNotFoundError: return Alcance::NoEncontrado;
        // The server's machine answered: the way to it works, whatever runs on it.
        case QAbstractSocket::ConnectionRefusedError: return Alcance::Alcanzado;
        default: return Alcance::SinRespuesta;
    }
}

QString get_url_text(const QString& url) { return leer_pagina(url).value_or(QString()); }

std::optional<QString> leer_pagina(const QString& url) { return leer_pagina(url, estado().limiteMs); }

std::optional<QString> leer_pagina(const QString& url, int limiteMs) {
    // A shorter limit set for tests still applies.
    const int limite = std::max(1, std::min(limiteMs, estado().limiteMs));
    QString descripcion;
    long numero = kRed;
    int codigo = 0;
    try {
        Turno turno;
        QCoreApplication::processEvents();
        QNetworkReply* reply = red().get(peticion(url, limite));
        esperar(reply, limite);
        const QByteArray cuerpo = reply->readAll();
        codigo = estado_http(reply);
        descripcion = problema(reply);
        numero = codigo >= 400 ? kRespuestaHttp : static_cast<long>(reply->error());
        const QString texto = descripcion.isEmpty() ? texto_respuesta(reply, cuerpo) : QString();
        reply->deleteLater();
        if (descripcion.isEmpty()) {
            General_Functions::icono_estado(QStringLiteral("internet_on"));
            return texto;
        }
    } catch (const ErrorBrisolvek& e) {
        numero = e.numero();
        descripcion = e.descripcion();
    }
    // No answer at all (no name, no route, no server) is no connection; an error page is.
    General_Functions::icono_estado(codigo == 0 ? QStringLiteral("internet_off") : QStringLiteral("internet_on"));
    General_Functions::escribir_log(QStringLiteral("ER IEXPLORER001 - ") + QString::number(numero) + QLatin1Char(' ') +
                                        descripcion + QLatin1Char(' ') + QString::number(codigo) +
                                        QStringLiteral(" get_url_text"),
                                    QStringLiteral("E"));
    General_Functions::modo_ocupado(false);
    return std::nullopt;
}

void download_file(const QString& url, const QString& ruta) {
    Turno turno;
    QCoreApplication::processEvents();
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly))
        throw ErrorBrisolvek(ErrorBrisolvek::kArchivo, QStringLiteral("No se puede escribir ") + ruta,
                             QStringLiteral("download_file"));

    QNetworkRequest req = peticion(url);
    req.setRawHeader("Range", "bytes=0-");
    QNetworkReply* reply = red().get(req);
    qint64 total = 0;
    qint64 recibido = 0;
    bool escrituraFallida = false;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                     [&] { total = numero_inicial(reply->rawHeader("Content-Length")); });
    const auto leer = [&] {
        if (estado_http(reply) >= 400) return;  // an error page never reaches the file
        while (reply->bytesAvailable() > 0) {
            const QByteArray bloque = reply->read(kTamanoBloque);
            if (archivo.write(bloque) != bloque.size()) escrituraFallida = true;
            recibido += bloque.size();
            mostrar_avance(recibido, total);
        }
    };
    esperar(reply, 0, leer);
    reply->disconnect();  // the handlers above refer to this call's locals
    const QString falla = problema(reply);
    const int codigo = estado_http(reply);
    const long numero = codigo >= 400 ? kRespuestaHttp : kRed;
    reply->deleteLater();
    if (!falla.isEmpty()) {
        archivo.cancelWriting();
        throw ErrorBrisolvek(numero, falla, QStringLiteral("download_file"));
    }
    if (escrituraFallida || !archivo.commit())
        throw ErrorBrisolvek(ErrorBrisolvek::kArchivo, QStringLiteral("No se puede escribir ") + ruta,
                             QStringLiteral("download_file"));
}

RespuestaHttp enviar_post(const QString& url, const QByteArray& tipoContenido, const QByteArray& cuerpo,
                          const OpcionesPost& opciones) {
    Turno turno;
    // An exchange with its own limit waits that long for data too, not the normal limit.
    int limite = opciones.limiteMs > 0 ? opciones.limiteMs : estado().limiteMs;
    if (opciones.limiteMs > 0 && estado().limitePropioMs > 0) limite = std::min(limite, estado().limitePropioMs);
    QNetworkRequest req = peticion(url, limite);
    req.setHeader(QNetworkRequest::ContentTypeHeader, tipoContenido);
    for (const auto& [nombre, valor] : opciones.encabezados)
        if (!valor.isNull()) req.setRawHeader(nombre, valor);
    QNetworkReply* reply = red().post(req, cuerpo);
    esperar(reply, limite, {},
            opciones.sinEntradaUsuario ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    RespuestaHttp respuesta;
    respuesta.cuerpo = reply->readAll();
    respuesta.estado = estado_http(reply);
    if (reply->error() != QNetworkReply::NoError && respuesta.estado == 0) {
        respuesta.error = reply->errorString();
        respuesta.numero = static_cast<long>(reply->error());
    }
    reply->deleteLater();
    return respuesta;
}

void registrar_area_actualizacion(AreaActualizacion* area) { estado().area = area; }

AreaActualizacion* area_actualizacion() { return estado().area; }

QString id_instalacion() {
    const QString clave = QStringLiteral("id_instalacion");
    QString id = INI_Functions::leer_parametro_ini(clave).trimmed();
    static const QRegularExpression soloDigitos(QStringLiteral("^[0-9]{1,18}$"));
    if (!soloDigitos.match(id).hasMatch()) {
        id = QString::number(QRandomGenerator::system()->bounded(1, 2147483647));
        INI_Functions::grabar_parametro_ini(clave, id);
    }
    return id;
}

namespace pruebas {
void fijar_conexion(int valor) { estado().conexionFija = valor; }
void fijar_tiempo_limite(int milisegundos) { estado().limiteMs = milisegundos > 0 ? milisegundos : kLimiteNormalMs; }
void confiar_certificado(const QSslCertificate& certificado) { estado().confiable = certificado; }
void fijar_resolver(std::function<std::optional<QHostAddress>(const QString&)> resolver) { estado().resolver = std::move(resolver); }
void fijar_limite_propio(int milisegundos) { estado().limitePropioMs = std::max(0, milisegundos); }
void vencer_esperas() {
    // A copy: aborting a reply ends its wait, which takes it off the list.
    const QList<QPointer<QNetworkReply>> esperadas = estado().esperadas;
    for (const QPointer<QNetworkReply>& reply : esperadas)
        if (reply && !reply->isFinished()) reply->abort();
}
}  // namespace pruebas

}  // namespace Internet_functions
