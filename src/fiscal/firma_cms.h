#pragma once
// The shop's certificate and key through libcrypto: the CMS signature of a login ticket
// request and the certificate's end date. The key is read into memory only (never
// copied to another file, a command line or the log) and wiped after use.
#include <QByteArray>
#include <QString>
#include <optional>

namespace Firma_CMS {

struct ResultadoFirma {
    QByteArray der;  // the CMS SignedData in DER form, the content inside (not detached)
    QString error;   // empty on success; names the file at fault, never its content
    bool ok() const { return error.isEmpty(); }
};

// Signs contenido with the PEM certificate and the PEM private key (unencrypted) of
// those files. A missing, unreadable or encrypted file, or a key that is not the
// certificate's, gives an error.
ResultadoFirma firmar(const QByteArray& contenido, const QString& rutaCertificado, const QString& rutaLlave);

struct DatosCertificado {
    QString finValidez;  // notAfter as "Mmm dd hh:mm:ss yyyy GMT" (day padded with a blank)
    long long segundosRestantes = 0;  // from now to notAfter (negative once ended)
};
// nullopt when the file is missing or holds no PEM certificate.
std::optional<DatosCertificado> leer_certificado(const QString& ruta);

}  // namespace Firma_CMS
