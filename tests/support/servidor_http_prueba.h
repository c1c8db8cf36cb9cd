#pragma once
// A small HTTP/1.x server for tests, listening on 127.0.0.1 at a random port, in the
// test's own thread: it answers while the code under test waits in its event loop.
//
// Use:
//   ServidorHttpPrueba servidor;                       // listens at once
//   servidor.responder("/get_info.php", {200, "2.5.14"});  // by path (query ignored)
//   servidor.responder_con([](const PeticionHttp& p) { … return RespuestaPrueba{…}; });
//   … code under test calls servidor.url("/get_info.php?action=GET_VERSION") …
//   servidor.peticiones()  // every request received, in order
//
// Each request is read whole (request line, headers, a body of Content-Length bytes)
// and recorded before it is answered. Answers: a fixed one per path, else the handler,
// else 404. An answer can also be withheld (the connection stays open, silent) to test
// time limits, sent late, cut halfway (the connection closes before the body it announced
// is whole), or sent without Content-Length (the body then ends when the connection
// closes). Every answer closes the connection.
//
// Given a certificate and its key, the server speaks TLS (https) instead: url() then
// gives "https://127.0.0.1:<port>…", and only clients that trust that certificate get
// through the handshake.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <functional>
#include <memory>

class QTcpSocket;

struct PeticionHttp {
    QByteArray metodo;       // "GET", "POST"
    QByteArray destino;      // the request target as sent: path and query, bytes unchanged
    QByteArray ruta;         // the path alone
    QByteArray consulta;     // the query after "?", bytes unchanged ("" when none)
    QByteArray version;      // "HTTP/1.1"
    QList<QPair<QByteArray, QByteArray>> encabezados;  // in order, names as sent
    QByteArray cuerpo;

    // The first header of that name (case-insensitive), "" when absent.
    QByteArray encabezado(const QByteArray& nombre) const;
    // The query's key=value pairs in order, values still percent-encoded.
    QList<QPair<QByteArray, QByteArray>> pares_consulta() const;
};

struct RespuestaPrueba {
    int estado = 200;
    QByteArray cuerpo;
    QList<QPair<QByteArray, QByteArray>> encabezados;  // added after the status line
    bool sin_largo = false;     // no Content-Length: the body ends with the connection
    bool sin_respuesta = false; // never answer (the client's time limit must end the wait)
    bool cortada = false;       // the connection closes after half the body (Content-Length says all of it)
    int demoraMs = 0;           // the answer leaves this long after the request arrived
};

class ServidorHttpPrueba : public QObject {
public:
    ServidorHttpPrueba();
    // A TLS server with this certificate and key.
    ServidorHttpPrueba(const QSslCertificate& certificado, const QSslKey& llave);
    ~ServidorHttpPrueba() override;

    quint16 puerto() const { return servidor_->serverPort(); }
    bool tls() const { return tls_; }
    // "http://127.0.0.1:<port>" (https for a TLS server) followed by ruta.
    QString url(const QString& ruta = QString()) const;
    // Listens at this port instead of the random one (a server tried by hand, whose address
    // is typed into a program's settings once). Throws when the port is taken.
    void escuchar_en(quint16 puerto);

    // A fixed answer for every request whose path is ruta.
    void responder(const QString& ruta, const RespuestaPrueba& respuesta);
    // The answer for requests that no fixed answer covers.
    void responder_con(std::function<RespuestaPrueba(const PeticionHttp&)> manejador);

    // A withheld answer ends the client's wait at once, as its time limit would, instead of
    // leaving the limit to end it: for a peer whose silence stands for a lost answer, not for
    // the client's limit under test.
    void vencer_al_retener(bool vencer) { vencerAlRetener_ = vencer; }

    const QList<PeticionHttp>& peticiones() const { return peticiones_; }
    // The requests to that path, in order.
    QList<PeticionHttp> peticiones_a(const QString& ruta) const;

private:
    void nueva_conexion();
    void leer(QTcpSocket* socket);
    void contestar(QTcpSocket* socket, const PeticionHttp& peticion);

    void escuchar();

    std::unique_ptr<QTcpServer> servidor_;
    bool tls_ = false;
    bool vencerAlRetener_ = false;
    QMap<QByteArray, RespuestaPrueba> fijas_;
    std::function<RespuestaPrueba(const PeticionHttp&)> manejador_;
    QMap<QTcpSocket*, QByteArray> pendientes_;
    QList<PeticionHttp> peticiones_;
};
