#pragma once
// A TLS server for tests that offers only what old servers still do: TLS 1.2 with the
// DHE-RSA suites and a 1024-bit Diffie-Hellman group (RFC 2409's second group). It is
// written on libssl and runs on its own thread, because Qt's server cannot be given such a
// group. It listens on 127.0.0.1 at a random port, with the fixture RSA certificate for
// 127.0.0.1 (signed by the test authority), and answers every request "200 ok" and closes.
// Sessions are never resumed, so every connection goes through the whole key exchange.
#include <QString>
#include <atomic>
#include <thread>

struct ssl_ctx_st;

class ServidorDhPrueba {
public:
    ServidorDhPrueba();
    ~ServidorDhPrueba();
    ServidorDhPrueba(const ServidorDhPrueba&) = delete;
    ServidorDhPrueba& operator=(const ServidorDhPrueba&) = delete;

    int puerto() const { return puerto_; }
    QString url(const QString& ruta = QString()) const;
    // Requests read whole so far (each one over a DHE suite); each is answered.
    int peticiones() const { return peticiones_; }

private:
    void atender();

    ssl_ctx_st* ctx_ = nullptr;
    int escucha_ = -1;
    int puerto_ = 0;
    std::atomic<bool> parar_{false};
    std::atomic<int> peticiones_{0};
    std::thread hilo_;
};
