#pragma once
// The administrator password's stored form. The key `admin_block` holds text while a lock
// is set; what it holds is a salted PBKDF2-HMAC-SHA256 hash of the password's character
// shift, so neither the password nor its shift can be read from the configuration or a
// backup. Readers elsewhere only test the key for emptiness.
#include <QString>

namespace Tab_Configuracion {

// The shift amount of desplazar_caracteres.
inline constexpr int kDesplazamiento = 3;

// Each character's Windows-1252 code raised by `desplazamiento`, as the character of the
// raised code. A character outside Windows-1252 is raised from its own code point, and a
// raised code past 255 stands for the character with that code point, so two different
// passwords never give the same text.
QString desplazar_caracteres(const QString& texto, const int& desplazamiento);

// The value stored for a password: "pbkdf2-sha256$" iterations "$" salt "$" hash (salt and
// hash in base 64), with a new random salt each time. Throws ErrorBrisolvek when the
// system gives no random salt.
QString forma_guardada(const QString& password);

// Whether the password matches the stored value (constant-time comparison). A stored value
// of an earlier installation that holds the plain shift is still recognised.
bool password_coincide(const QString& password, const QString& guardado);

}  // namespace Tab_Configuracion
