/*
 * Serves HTTP requests for tests out of Qt signals, over plain or TLS sockets. A new connection
 * gets an empty buffer in pendientes_, and arriving bytes collect there until the headers and the
 * announced body are whole. The request is then recorded and handed to contestar(), which picks
 * the answer and closes the connection. The buffer lasts until the socket disconnects, and that
 * same signal schedules the socket's deletion. Nothing here starts a thread, so requests are
 * served only while an event loop runs.
 */
#include "support/servidor_http_prueba.h"

#include "core/internet.h"

#include <QHostAddress>
#include <QPointer>
#include <QTimer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>
#include <stdexcept>

QByteArray PeticionHttp::encabezado(const QByteArray& nombre) const {
    for (const auto& [clave, valor] : encabezados)
        if (clave.compare(nombre, Qt::CaseInsensitive) == 0) return valor;
    return QByteArray();
}

QList<QPair<QByteArray, QByteArray>> PeticionHttp::pares_consulta() const {
    QList<QPair<QByteArray, QByteArray>> pares;
    // Splitting an empty array gives one empty item, which would come out as a pair with no key
    // and no value.
    if (consulta.isEmpty()) return pares;
    for (const QByteArray& par : consulta.split('&')) {
        // Only the first "=" divides a pair: "a=1&b&c=x=y" gives (a, 1), (b, empty) and (c, x=y).
        const qsizetype igual = par.indexOf('=');
        if (igual < 0) pares.append({par, QByteArray()});
        else pares.append({par.left(igual), par.mid(igual + 1)});
    }
    return pares;
}

ServidorHttpPrueba::ServidorHttpPrueba() : servidor_(std::make_unique<QTcpServer>()) { escuchar(); }

ServidorHttpPrueba::ServidorHttpPrueba(const QSslCertificate& certificado, const QSslKey& llave) : tls_(true) {
    // Kept under its own type until it is configured, because servidor_ is a QTcpServer pointer
    // and does not reach the TLS settings.
    auto servidor = std::make_unique<QSslServer>();
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificate(certificado);
    conf.setPrivateKey(llave);
    conf.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients show no certificate
    servidor->setSslConfiguration(conf);
    servidor_ = std::move(servidor);
    escuchar();
}

void ServidorHttpPrueba::escuchar() {
    if (!servidor_->listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("the test server cannot listen");
    // A TLS connection is pending only once its handshake is done.
    QObject::connect(servidor_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] { nueva_conexion(); });
}

void ServidorHttpPrueba::escuchar_en(quint16 puerto) {
    // The same server object listens again, so the connection made in escuchar() still delivers
    // its signal.
    servidor_->close();
    if (!servidor_->listen(QHostAddress::LocalHost, puerto)) throw std::runtime_error("the test server cannot listen at that port");
}

ServidorHttpPrueba::~ServidorHttpPrueba() {
    // keys() is a copy, which the loop needs: abort() on a connected socket emits disconnected,
    // and that handler removes the entry from pendientes_.
    for (QTcpSocket* socket : pendientes_.keys()) socket->abort();
}

QString ServidorHttpPrueba::url(const QString& ruta) const {
    // ruta is joined after arg() has run, so a percent sequence in it is never taken for a place
    // marker.
    return (tls_ ? QStringLiteral("https://127.0.0.1:%1") : QStringLiteral("http://127.0.0.1:%1")).arg(puerto()) + ruta;
}

// The key is compared with the path bytes as the client sent them, so a path that travels
// percent-encoded has to be given encoded here.
void ServidorHttpPrueba::responder(const QString& ruta, const RespuestaPrueba& respuesta) { fijas_[ruta.toUtf8()] = respuesta; }

void ServidorHttpPrueba::responder_con(std::function<RespuestaPrueba(const PeticionHttp&)> manejador) {
    manejador_ = std::move(manejador);
}

QList<PeticionHttp> ServidorHttpPrueba::peticiones_a(const QString& ruta) const {
    QList<PeticionHttp> lista;
    for (const PeticionHttp& p : peticiones_)
        if (p.ruta == ruta.toUtf8()) lista.append(p);
    return lista;
}

void ServidorHttpPrueba::nueva_conexion() {
    while (QTcpSocket* socket = servidor_->nextPendingConnection()) {
        pendientes_.insert(socket, QByteArray());
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { leer(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            pendientes_.remove(socket);
            socket->deleteLater();
        });
    }
}

void ServidorHttpPrueba::leer(QTcpSocket* socket) {
    QByteArray& datos = pendientes_[socket];
    datos += socket->readAll();
    const qsizetype finEncabezados = datos.indexOf("\r\n\r\n");
    if (finEncabezados < 0) return;

    PeticionHttp peticion;
    const QList<QByteArray> lineas = datos.left(finEncabezados).split('\n');
    const QList<QByteArray> primera = lineas.value(0).trimmed().split(' ');
    peticion.metodo = primera.value(0);
    peticion.destino = primera.value(1);
    peticion.version = primera.value(2);
    const qsizetype pregunta = peticion.destino.indexOf('?');
    peticion.ruta = pregunta < 0 ? peticion.destino : peticion.destino.left(pregunta);
    peticion.consulta = pregunta < 0 ? QByteArray() : peticion.destino.mid(pregunta + 1);
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        const QByteArray linea = lineas[i].trimmed();
        const qsizetype dosPuntos = linea.indexOf(':');
        if (dosPuntos > 0) peticion.encabezados.append({linea.left(dosPuntos), linea.mid(dosPuntos + 1).trimmed()});
    }
    const qsizetype largo = peticion.encabezado("Content-Length").toLongLong();
    // With the blank line found at 34 and a Content-Length of 5, the body starts at 38 and the
    // request is whole at 43 bytes. Without that header largo is 0 and the request ends at the
    // blank line.
    if (datos.size() - finEncabezados - 4 < largo) return;  // the body is still arriving
    peticion.cuerpo = datos.mid(finEncabezados + 4, largo);
    // The buffer is let go before answering: a disconnection during contestar() removes the entry
    // that datos refers to, so datos must not be used after that call.
    datos.clear();
    peticiones_.append(peticion);
    contestar(socket, peticion);
}

void ServidorHttpPrueba::contestar(QTcpSocket* socket, const PeticionHttp& peticion) {
    RespuestaPrueba respuesta;
    if (fijas_.contains(peticion.ruta)) respuesta = fijas_.value(peticion.ruta);
    else if (manejador_) respuesta = manejador_(peticion);
    else respuesta = RespuestaPrueba{404, "no encontrado", {}, false, false};
    if (respuesta.sin_respuesta) {
        if (vencerAlRetener_) Internet_functions::pruebas::vencer_esperas();
        return;
    }

    QByteArray salida = "HTTP/1.1 " + QByteArray::number(respuesta.estado) + " Estado\r\n";
    for (const auto& [clave, valor] : respuesta.encabezados) salida += clave + ": " + valor + "\r\n";
    if (!respuesta.sin_largo) salida += "Content-Length: " + QByteArray::number(respuesta.cuerpo.size()) + "\r\n";
    salida += "Connection: close\r\n\r\n" + (respuesta.cortada ? respuesta.cuerpo.left(respuesta.cuerpo.size() / 2) : respuesta.cuerpo);
    // A late answer may find its socket already deleted because the client hung up. The QPointer
    // is null by then and enviar does nothing.
    const QPointer<QTcpSocket> destino(socket);
    const auto enviar = [destino, salida] {
        if (!destino) return;
        destino->write(salida);
        destino->disconnectFromHost();
    };
    if (respuesta.demoraMs > 0) QTimer::singleShot(respuesta.demoraMs, this, enviar);
    else enviar();
}
