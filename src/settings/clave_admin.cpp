/*
 * Turns the administrator password into the text that is stored, and checks a typed password
 * against such a text. Both directions share one derivation: the password's characters are
 * shifted, then hashed with a salt by PBKDF2. The stored text carries its own iteration count and
 * salt, so a check repeats the derivation with those values and compares the two hashes. Nothing
 * is kept between calls.
 */
#include "settings/clave_admin.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "core/ansi.h"
#include "core/errores.h"

namespace Tab_Configuracion {

namespace {

const QString kPrefijo = QStringLiteral("pbkdf2-sha256");
// Used for new values only. A check takes the count from the stored text, so changing this leaves
// passwords already stored valid.
constexpr int kIteraciones = 200000;
constexpr int kLargoSal = 16;
// Unlike the count and the salt, this length is not taken from the stored text: after a change
// here, password_coincide would refuse hashes stored with the old length.
constexpr int kLargoHash = 32;

// The hash of the shifted password; empty on a failure of the library.
QByteArray derivar(const QString& password, const QByteArray& sal, int iteraciones) {
    const QByteArray entrada = desplazar_caracteres(password, kDesplazamiento).toUtf8();
    QByteArray salida(kLargoHash, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(entrada.constData(), int(entrada.size()), reinterpret_cast<const unsigned char*>(sal.constData()),
                                     int(sal.size()), iteraciones, EVP_sha256(), kLargoHash, reinterpret_cast<unsigned char*>(salida.data()));
    return ok == 1 ? salida : QByteArray();
}

// Two empty arrays do not match: derivar returns an empty one when the library fails, and that
// must not pass as a correct password.
bool iguales(const QByteArray& a, const QByteArray& b) {
    return a.size() == b.size() && !a.isEmpty() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

}  // namespace

QString desplazar_caracteres(const QString& texto, const int& desplazamiento) {
    QString salida;
    // Going by whole code points keeps a surrogate pair together as one character. With a shift of
    // 3, "a" (97) becomes "d" (100), while "ÿ" (255) gives 258 and takes the branch for U+0102.
    for (const uint codigo : texto.toUcs4()) {
        int ansi = codigo <= 0xFFFF ? General_Functions::codigo_ansi(QChar(char16_t(codigo))) : -1;
        const char32_t base = ansi >= 0 ? char32_t(ansi) : char32_t(codigo);
        const char32_t nuevo = base + char32_t(desplazamiento);
        if (ansi >= 0 && nuevo <= 255) {
            // The five unassigned codes stand for the control characters of the same value.
            const QChar c = General_Functions::caracter_ansi(int(nuevo));
            salida += c == QChar::ReplacementCharacter ? QChar(char16_t(nuevo)) : c;
        } else {
            salida += QString::fromUcs4(&nuevo, 1);
        }
    }
    return salida;
}

QString forma_guardada(const QString& password) {
    QByteArray sal(kLargoSal, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), kLargoSal) != 1)
        throw ErrorBrisolvek(0, QStringLiteral("No se pudo generar la clave"), QStringLiteral("clave_admin"));
    const QByteArray hash = derivar(password, sal, kIteraciones);
    if (hash.isEmpty()) throw ErrorBrisolvek(0, QStringLiteral("No se pudo generar la clave"), QStringLiteral("clave_admin"));
    return kPrefijo + QLatin1Char('$') + QString::number(kIteraciones) + QLatin1Char('$') + QString::fromLatin1(sal.toBase64()) +
           QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

bool password_coincide(const QString& password, const QString& guardado) {
    const QStringList partes = guardado.split(QLatin1Char('$'));
    if (partes.size() == 4 && partes.at(0) == kPrefijo) {
        bool ok = false;
        const int iteraciones = partes.at(1).toInt(&ok);
        // The count comes from stored text, so it is bounded before use: a damaged value is
        // refused here instead of keeping the check running for a very long time.
        if (!ok || iteraciones < 1 || iteraciones > 10000000) return false;
        const QByteArray sal = QByteArray::fromBase64(partes.at(2).toLatin1());
        const QByteArray esperado = QByteArray::fromBase64(partes.at(3).toLatin1());
        if (sal.isEmpty() || esperado.size() != kLargoHash) return false;
        return iguales(derivar(password, sal, iteraciones), esperado);
    }
    // A value stored as the plain shift by an earlier installation.
    return iguales(desplazar_caracteres(password, kDesplazamiento).toUtf8(), guardado.toUtf8());
}

}  // namespace Tab_Configuracion
