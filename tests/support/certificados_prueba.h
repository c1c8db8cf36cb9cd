#pragma once
// Certificates and keys for tests, made by libcrypto when first asked for (nothing binary
// is kept in the sources): a test authority, RSA keys for the shop, certificates of
// any validity signed by the authority, and the TLS certificate of the local servers.
#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace CertificadosPrueba {

// The authority's certificate (PEM); every certificate below is signed by it.
QByteArray autoridad_pem();
QSslCertificate autoridad();

// An RSA key in PEM, unencrypted; the same indice gives the same key for the whole run.
QByteArray llave(int indice);
// The same key encrypted with a pass phrase.
QByteArray llave_cifrada(int indice, const QByteArray& frase);

// A certificate (PEM) for llave(indiceLlave), valid from desde to hasta seconds from now.
QByteArray certificado(int indiceLlave, qint64 desde, qint64 hasta, const QString& nombre = QStringLiteral("Comercio de prueba"));

// The TLS certificate and key of a local server at 127.0.0.1.
QSslCertificate certificado_servidor();
QSslKey llave_servidor();
// The same for an RSA key, in PEM (for servers that offer only RSA cipher suites).
QByteArray certificado_servidor_rsa_pem();
QByteArray llave_servidor_rsa_pem();

}  // namespace CertificadosPrueba
