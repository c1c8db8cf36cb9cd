/*
 * Runs an HTTPS server on loopback whose TLS 1.2 key exchange uses finite-field Diffie-Hellman
 * over a 1024-bit group, for testing how a client reacts to it. The constructor prepares the TLS
 * context and the listening socket, then starts a thread that serves one connection at a time.
 * Each complete request is counted and answered with a fixed 200. The destructor raises the stop
 * flag and joins the thread before releasing the socket and context that the thread uses.
 */
#include "support/servidor_dh_prueba.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <QByteArray>
#include <stdexcept>
#include <string>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include "support/certificados_prueba.h"

namespace {

void exigir(bool ok, const char* que) {
    if (!ok) throw std::runtime_error(std::string("DH test server: ") + que);
}

// The 1024-bit group of RFC 2409 with generator 2, as key parameters.
EVP_PKEY* grupo_1024() {
    BIGNUM* p = BN_get_rfc2409_prime_1024(nullptr);
    BIGNUM* g = BN_new();
    BN_set_word(g, 2);
    OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
    OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_FFC_P, p);
    OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_FFC_G, g);
    OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(bld);
    EVP_PKEY_CTX* pctx = EVP_PKEY_CTX_new_from_name(nullptr, "DH", nullptr);
    EVP_PKEY* grupo = nullptr;
    // The outcome is kept in a flag so that the frees below run before exigir can throw.
    const bool ok = pctx && params && EVP_PKEY_fromdata_init(pctx) == 1 &&
                    EVP_PKEY_fromdata(pctx, &grupo, EVP_PKEY_KEY_PARAMETERS, params) == 1;
    EVP_PKEY_CTX_free(pctx);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(bld);
    BN_free(g);
    BN_free(p);
    exigir(ok, "1024-bit group");
    return grupo;
}

// The BIO reads pem's own bytes without copying them, so pem must outlive the read. The result is
// null when parsing fails; otherwise the caller owns it.
template <typename T, typename Leer>
T* desde_pem(const QByteArray& pem, Leer leer) {
    BIO* bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
    T* objeto = leer(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return objeto;
}

// Reads a request's head and the body its Content-Length announces.
bool leer_peticion(SSL* ssl) {
    QByteArray datos;
    char bloque[4096];
    qsizetype fin = -1;
    while ((fin = datos.indexOf("\r\n\r\n")) < 0) {
        const int n = SSL_read(ssl, bloque, sizeof bloque);
        if (n <= 0) return false;
        datos.append(bloque, n);
    }
    // Stays 0 without a Content-Length header, so such a request ends at its blank line.
    qsizetype largo = 0;
    for (const QByteArray& linea : datos.left(fin).split('\n'))
        if (linea.toLower().startsWith("content-length:")) largo = linea.mid(15).trimmed().toLongLong();
    // The 4 is the blank line's "\r\n\r\n": with fin at 100 and a length of 20, reading goes on
    // until 124 bytes are held. Body bytes that arrived with the head already count.
    while (datos.size() < fin + 4 + largo) {
        const int n = SSL_read(ssl, bloque, sizeof bloque);
        if (n <= 0) return false;
        datos.append(bloque, n);
    }
    return true;
}

}  // namespace

ServidorDhPrueba::ServidorDhPrueba() {
    ctx_ = SSL_CTX_new(TLS_server_method());
    exigir(ctx_ != nullptr, "SSL_CTX_new");
    // Level 0: this server must be able to offer what clients' defaults refuse.
    SSL_CTX_set_security_level(ctx_, 0);
    // Pinned to 1.2 because TLS 1.3 ignores this cipher list and negotiates its groups separately.
    SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
    SSL_CTX_set_max_proto_version(ctx_, TLS1_2_VERSION);
    exigir(SSL_CTX_set_cipher_list(ctx_, "DHE-RSA-AES128-GCM-SHA256:DHE-RSA-AES256-GCM-SHA384") == 1, "ciphers");
    // With neither cache nor tickets, no session is resumed, so each connection goes through the
    // DH exchange again.
    SSL_CTX_set_session_cache_mode(ctx_, SSL_SESS_CACHE_OFF);
    SSL_CTX_set_options(ctx_, SSL_OP_NO_TICKET);
    EVP_PKEY* grupo = grupo_1024();
    // On success the context takes ownership of the group, so it is freed here just on failure.
    if (SSL_CTX_set0_tmp_dh_pkey(ctx_, grupo) != 1) {
        EVP_PKEY_free(grupo);
        exigir(false, "tmp DH");
    }
    X509* certificado = desde_pem<X509>(CertificadosPrueba::certificado_servidor_rsa_pem(), PEM_read_bio_X509);
    EVP_PKEY* llave = desde_pem<EVP_PKEY>(CertificadosPrueba::llave_servidor_rsa_pem(), PEM_read_bio_PrivateKey);
    const bool ok = certificado && llave && SSL_CTX_use_certificate(ctx_, certificado) == 1 &&
                    SSL_CTX_use_PrivateKey(ctx_, llave) == 1;
    // The context holds its own references, so these are dropped whether or not loading worked.
    X509_free(certificado);
    EVP_PKEY_free(llave);
    exigir(ok, "certificate");

    escucha_ = socket(AF_INET, SOCK_STREAM, 0);
    exigir(escucha_ >= 0, "socket");
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back for url().
    direccion.sin_port = 0;
    socklen_t largo = sizeof direccion;
    exigir(bind(escucha_, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion) == 0 && listen(escucha_, 8) == 0 &&
               getsockname(escucha_, reinterpret_cast<sockaddr*>(&direccion), &largo) == 0,
           "listen");
    puerto_ = ntohs(direccion.sin_port);
    hilo_ = std::thread([this] { atender(); });
}

ServidorDhPrueba::~ServidorDhPrueba() {
    parar_ = true;
    hilo_.join();
    close(escucha_);
    SSL_CTX_free(ctx_);
}

QString ServidorDhPrueba::url(const QString& ruta) const {
    return QStringLiteral("https://127.0.0.1:%1").arg(puerto_) + ruta;
}

void ServidorDhPrueba::atender() {
    while (!parar_) {
        pollfd espera{escucha_, POLLIN, 0};
        // The 50 ms timeout bounds how long an idle thread takes to notice parar_.
        if (poll(&espera, 1, 50) <= 0) continue;
        const int conexion = accept(escucha_, nullptr, nullptr);
        if (conexion < 0) continue;
        // A client that stops talking cannot hold the thread (and the test's end) for long.
        timeval limite{2, 0};
        setsockopt(conexion, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
        setsockopt(conexion, SOL_SOCKET, SO_SNDTIMEO, &limite, sizeof limite);
        SSL* ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, conexion);
        // A client may still drop the connection after the handshake (its own certificate check).
        if (SSL_accept(ssl) == 1) {
            if (leer_peticion(ssl)) {
                // Counted before answering, so a client holding its answer has already been
                // counted.
                ++peticiones_;
                static const char respuesta[] =
                    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                SSL_write(ssl, respuesta, sizeof respuesta - 1);
            }
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        close(conexion);
    }
}
