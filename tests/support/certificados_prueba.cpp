/*
 * Makes keys and X.509 certificates in memory with OpenSSL and hands them out as PEM bytes or Qt
 * objects. One self-signed P-256 authority, built on first use, signs the server certificates and
 * those from certificado(), so they all chain to autoridad(). The authority, the server pairs and
 * the RSA keys kept by index last as long as the process, while certificado() signs a new
 * certificate on each call.
 */
#include "support/certificados_prueba.h"

#include <QMap>
#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace CertificadosPrueba {
namespace {

// The three deleters let unique_ptr free OpenSSL objects even when exigir() throws halfway through
// building one.
struct LiberarLlave {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct LiberarX509 {
    void operator()(X509* x) const { X509_free(x); }
};
struct LiberarBio {
    void operator()(BIO* b) const { BIO_free(b); }
};
using Llave = std::unique_ptr<EVP_PKEY, LiberarLlave>;
using Certificado = std::unique_ptr<X509, LiberarX509>;
using Bio = std::unique_ptr<BIO, LiberarBio>;

void exigir(bool ok, const char* que) {
    if (!ok) throw std::runtime_error(std::string("fixture certificate: ") + que);
}

// BIO_get_mem_data only lends a pointer into the BIO's buffer; the QByteArray copies the bytes, so
// they outlive the BIO.
QByteArray contenido(BIO* bio) {
    char* datos = nullptr;
    const long largo = BIO_get_mem_data(bio, &datos);
    return QByteArray(datos, static_cast<qsizetype>(largo));
}

// With no cipher the key is written unencrypted and the phrase is ignored.
QByteArray pem_llave(EVP_PKEY* llave, const EVP_CIPHER* cifra = nullptr, const QByteArray& frase = {}) {
    Bio bio(BIO_new(BIO_s_mem()));
    exigir(PEM_write_bio_PrivateKey(bio.get(), llave, cifra,
                                    cifra ? reinterpret_cast<const unsigned char*>(frase.constData()) : nullptr,
                                    cifra ? static_cast<int>(frase.size()) : 0, nullptr, nullptr) == 1,
           "key to PEM");
    return contenido(bio.get());
}

QByteArray pem_certificado(X509* x) {
    Bio bio(BIO_new(BIO_s_mem()));
    exigir(PEM_write_bio_X509(bio.get(), x) == 1, "certificate to PEM");
    return contenido(bio.get());
}

// A self-signed certificate passes itself as emisor. X509_add_ext stores a copy, at the end for
// -1, so the extension made here must still be freed.
void extension(X509* x, X509* emisor, int nid, const char* valor) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, emisor, x, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
    exigir(ext != nullptr, "extension");
    X509_add_ext(x, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for llave, signed by firmante (itself when emisor is null).
Certificado hacer(EVP_PKEY* llave, const QString& nombre, qint64 desde, qint64 hasta, X509* emisor, EVP_PKEY* firmante,
                  bool autoridad, bool servidor) {
    Certificado x(X509_new());
    exigir(x != nullptr, "X509_new");
    // The version field counts from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(x.get(), 2);
    unsigned char serie[8];
    RAND_bytes(serie, sizeof serie);
    // Clearing the top bit (0xFF becomes 0x7F) keeps the serial's DER form within eight bytes,
    // with no leading zero byte.
    serie[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serie, sizeof serie, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(x.get()));
    BN_free(bn);
    // Both limits are seconds from now and may be negative: desde -7200 with hasta -3600 gives a
    // certificate that expired an hour ago.
    X509_gmtime_adj(X509_getm_notBefore(x.get()), static_cast<long>(desde));
    X509_gmtime_adj(X509_getm_notAfter(x.get()), static_cast<long>(hasta));
    X509_set_pubkey(x.get(), llave);
    X509_NAME* sujeto = X509_get_subject_name(x.get());
    const QByteArray cn = nombre.toUtf8();
    X509_NAME_add_entry_by_txt(sujeto, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.constData()), -1, -1, 0);
    // The issuer name must equal the signer's subject for the chain to be found. When self-signed
    // it copies sujeto, so the CN has to be added before this.
    X509_set_issuer_name(x.get(), emisor ? X509_get_subject_name(emisor) : sujeto);
    X509* ctxEmisor = emisor ? emisor : x.get();
    if (autoridad) {
        extension(x.get(), ctxEmisor, NID_basic_constraints, "critical,CA:TRUE");
        extension(x.get(), ctxEmisor, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        extension(x.get(), ctxEmisor, NID_basic_constraints, "critical,CA:FALSE");
    }
    // Clients match the host against these names; the address is listed both as an IP and as a DNS
    // entry.
    if (servidor) extension(x.get(), ctxEmisor, NID_subject_alt_name, "IP:127.0.0.1,DNS:127.0.0.1");
    // The signature covers everything set above, so signing comes last. X509_sign returns the
    // signature's size, or 0 on failure.
    exigir(X509_sign(x.get(), firmante, EVP_sha256()) > 0, "sign");
    return x;
}

struct Autoridad {
    Llave llave;
    Certificado certificado;
};

// If the build throws, the static stays unset and the next call tries again.
const Autoridad& la_autoridad() {
    static const Autoridad a = [] {
        Autoridad nueva;
        nueva.llave.reset(EVP_EC_gen("P-256"));
        exigir(nueva.llave != nullptr, "authority key");
        // Valid from a day ago, so the server certificates, which start one hour back, fall within
        // the authority's own period.
        nueva.certificado = hacer(nueva.llave.get(), QStringLiteral("Autoridad de prueba"), -86400, 10 * 365 * 86400LL,
                                  nullptr, nueva.llave.get(), true, false);
        return nueva;
    }();
    return a;
}

// The same index gives the same key, which is what makes llave(1) match a certificado(1, ...). The
// map keeps ownership: callers borrow the pointer and must not free it.
EVP_PKEY* llave_rsa(int indice) {
    static QMap<int, std::shared_ptr<EVP_PKEY>> llaves;
    if (!llaves.contains(indice)) {
        EVP_PKEY* nueva = EVP_RSA_gen(2048);
        exigir(nueva != nullptr, "RSA key");
        llaves.insert(indice, std::shared_ptr<EVP_PKEY>(nueva, EVP_PKEY_free));
    }
    return llaves.value(indice).get();
}

struct Servidor {
    QSslCertificate certificado;
    QSslKey llave;
};

const Servidor& el_servidor() {
    static const Servidor s = [] {
        Llave llave(EVP_EC_gen("P-256"));
        exigir(llave != nullptr, "server key");
        const Autoridad& a = la_autoridad();
        Certificado x = hacer(llave.get(), QStringLiteral("127.0.0.1"), -3600, 30 * 86400LL, a.certificado.get(),
                              a.llave.get(), false, true);
        // The algorithm given to QSslKey has to match the P-256 key made above.
        return Servidor{QSslCertificate(pem_certificado(x.get()), QSsl::Pem), QSslKey(pem_llave(llave.get()), QSsl::Ec)};
    }();
    return s;
}

// Holds the certificate first and its key second, both as PEM; the RSA key is separate from those
// of llave_rsa().
const QPair<QByteArray, QByteArray>& el_servidor_rsa() {
    static const QPair<QByteArray, QByteArray> s = [] {
        Llave llave(EVP_RSA_gen(2048));
        exigir(llave != nullptr, "server RSA key");
        const Autoridad& a = la_autoridad();
        Certificado x = hacer(llave.get(), QStringLiteral("127.0.0.1"), -3600, 30 * 86400LL, a.certificado.get(),
                              a.llave.get(), false, true);
        return QPair<QByteArray, QByteArray>(pem_certificado(x.get()), pem_llave(llave.get()));
    }();
    return s;
}

}  // namespace

QByteArray autoridad_pem() { return pem_certificado(la_autoridad().certificado.get()); }
QSslCertificate autoridad() { return QSslCertificate(autoridad_pem(), QSsl::Pem); }

QByteArray llave(int indice) { return pem_llave(llave_rsa(indice)); }

QByteArray llave_cifrada(int indice, const QByteArray& frase) {
    return pem_llave(llave_rsa(indice), EVP_aes_256_cbc(), frase);
}

// Signed by the authority as an end-entity certificate, without the server's alternative names.
QByteArray certificado(int indiceLlave, qint64 desde, qint64 hasta, const QString& nombre) {
    const Autoridad& a = la_autoridad();
    Certificado x = hacer(llave_rsa(indiceLlave), nombre, desde, hasta, a.certificado.get(), a.llave.get(), false, false);
    return pem_certificado(x.get());
}

QSslCertificate certificado_servidor() { return el_servidor().certificado; }
QSslKey llave_servidor() { return el_servidor().llave; }
QByteArray certificado_servidor_rsa_pem() { return el_servidor_rsa().first; }
QByteArray llave_servidor_rsa_pem() { return el_servidor_rsa().second; }

}  // namespace CertificadosPrueba
