/*
 * Signs a byte string with a PEM certificate and key through libcrypto, and reads when a
 * certificate ends. Files are loaded whole and parsed from memory, and the libcrypto objects sit
 * in unique_ptr types that free them on every return. Signing goes through certificate, key, match
 * of the two and signature; the first step that fails clears libcrypto's error queue, so a later
 * call does not find stale errors, and gives a message naming the files.
 */
#include "fiscal/firma_cms.h"

#include <QFile>
#include <memory>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace Firma_CMS {
namespace {

// libcrypto's objects must go back through their own free functions, never through delete; these
// deleters tie each type to its function.
struct LiberarBio {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct LiberarX509 {
    void operator()(X509* x) const { X509_free(x); }
};
struct LiberarLlave {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct LiberarCms {
    void operator()(CMS_ContentInfo* c) const { CMS_ContentInfo_free(c); }
};
using Bio = std::unique_ptr<BIO, LiberarBio>;
using X509Ptr = std::unique_ptr<X509, LiberarX509>;
using Llave = std::unique_ptr<EVP_PKEY, LiberarLlave>;
using Cms = std::unique_ptr<CMS_ContentInfo, LiberarCms>;

// The whole file, or nullopt when it cannot be read.
std::optional<QByteArray> leer_bytes(const QString& ruta) {
    if (ruta.isEmpty()) return std::nullopt;
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) return std::nullopt;
    return archivo.readAll();
}

// An encrypted key asks for a pass phrase; none is given, so it is refused.
int sin_frase(char*, int, int, void*) { return 0; }

X509Ptr certificado_de(const QByteArray& pem) {
    // The BIO reads straight from pem's bytes without copying them, so pem must outlive it.
    Bio bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())));
    if (!bio) return nullptr;
    return X509Ptr(PEM_read_bio_X509(bio.get(), nullptr, sin_frase, nullptr));
}

X509Ptr cargar_certificado(const QString& ruta) {
    const std::optional<QByteArray> pem = leer_bytes(ruta);
    if (!pem) return nullptr;
    return certificado_de(*pem);
}

Llave cargar_llave(const QString& ruta) {
    std::optional<QByteArray> pem = leer_bytes(ruta);
    if (!pem) return nullptr;
    Llave llave;
    {
        // The inner block ends the BIO before the bytes it points to are wiped. sin_frase replaces
        // libcrypto's default callback, which would ask for a pass phrase on the terminal.
        Bio bio(BIO_new_mem_buf(pem->constData(), static_cast<int>(pem->size())));
        if (bio) llave.reset(PEM_read_bio_PrivateKey(bio.get(), nullptr, sin_frase, nullptr));
    }
    // Runs whether or not the key could be parsed. A plain memset could be dropped by the compiler
    // as a write to memory about to be freed. Do not copy pem before this: data() would detach,
    // and only one of the two copies would be wiped.
    OPENSSL_cleanse(pem->data(), static_cast<size_t>(pem->size()));
    return llave;
}

QString texto_bio(BIO* bio) {
    BUF_MEM* memoria = nullptr;
    // The memory still belongs to the BIO and has no closing zero, hence the copy by explicit
    // length.
    BIO_get_mem_ptr(bio, &memoria);
    if (!memoria || !memoria->data) return QString();
    return QString::fromLatin1(memoria->data, static_cast<qsizetype>(memoria->length));
}

}  // namespace

ResultadoFirma firmar(const QByteArray& contenido, const QString& rutaCertificado, const QString& rutaLlave) {
    ResultadoFirma resultado;
    const X509Ptr certificado = cargar_certificado(rutaCertificado);
    if (!certificado) {
        ERR_clear_error();
        resultado.error = QStringLiteral("No se pudo leer el certificado del archivo '") + rutaCertificado +
                          QStringLiteral("' (falta, no se puede leer o no es un certificado PEM)");
        return resultado;
    }
    const Llave llave = cargar_llave(rutaLlave);
    if (!llave) {
        ERR_clear_error();
        resultado.error = QStringLiteral("No se pudo leer la llave privada del archivo '") + rutaLlave +
                          QStringLiteral("' (falta, no se puede leer, está cifrada o no es una llave PEM)");
        return resultado;
    }
    // Tells a mismatched pair apart from other signing failures, so the message can name both
    // files.
    if (X509_check_private_key(certificado.get(), llave.get()) != 1) {
        ERR_clear_error();
        resultado.error = QStringLiteral("La llave privada del archivo '") + rutaLlave +
                          QStringLiteral("' no corresponde al certificado '") + rutaCertificado + QStringLiteral("'");
        return resultado;
    }
    Bio entrada(BIO_new_mem_buf(contenido.constData(), static_cast<int>(contenido.size())));
    // CMS_BINARY keeps the content byte for byte; without it line ends would be rewritten as CRLF.
    // As CMS_DETACHED is not given, the content travels inside the signature.
    const Cms cms(entrada ? CMS_sign(certificado.get(), llave.get(), nullptr, entrada.get(), CMS_BINARY) : nullptr);
    Bio salida(BIO_new(BIO_s_mem()));
    if (!cms || !salida || i2d_CMS_bio(salida.get(), cms.get()) != 1) {
        ERR_clear_error();
        resultado.error = QStringLiteral("No se pudo firmar el pedido con el certificado '") + rutaCertificado +
                          QStringLiteral("' y la llave '") + rutaLlave + QStringLiteral("'");
        return resultado;
    }
    BUF_MEM* memoria = nullptr;
    BIO_get_mem_ptr(salida.get(), &memoria);
    // Copies the bytes, since the BIO frees its own on return.
    resultado.der = QByteArray(memoria->data, static_cast<qsizetype>(memoria->length));
    return resultado;
}

std::optional<DatosCertificado> leer_certificado(const QString& ruta) {
    const X509Ptr certificado = cargar_certificado(ruta);
    if (!certificado) {
        ERR_clear_error();
        return std::nullopt;
    }
    // Points inside the certificate and is not freed apart; it is valid only while certificado
    // lives.
    const ASN1_TIME* fin = X509_get0_notAfter(certificado.get());
    DatosCertificado datos;
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || ASN1_TIME_print(bio.get(), fin) != 1) return std::nullopt;
    datos.finValidez = texto_bio(bio.get());
    int dias = 0;
    int segundos = 0;
    // The null start means the present moment. Days and seconds carry the same sign: 1 day and
    // 3600 s give 90000, and an end two hours ago gives 0 and -7200.
    if (ASN1_TIME_diff(&dias, &segundos, nullptr, fin) != 1) return std::nullopt;
    // Widened before multiplying, as an int would overflow beyond 24855 days.
    datos.segundosRestantes = static_cast<long long>(dias) * 86400 + segundos;
    return datos;
}

}  // namespace Firma_CMS
