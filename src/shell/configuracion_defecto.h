#pragma once
// The default "Config.zvqa", written once by the start-up when the file is missing.
#include <QString>

namespace Configuracion_Defecto {

// The final-consumer limits: a sale to a final consumer from this amount on (cash,
// IF_max_efectivo, or any other payment, IF_max_tarjeta) must name the buyer. AFIP asks it
// from $ 10.000.000 whatever the payment; a shop may set other amounts.
inline const QString kClaveLimiteEfectivo = QStringLiteral("IF_max_efectivo");
inline const QString kClaveLimiteTarjeta = QStringLiteral("IF_max_tarjeta");
inline const QString kLimiteConsumidorFinal = QStringLiteral("10000000");

// The whole default text for the given program version (lines joined by CR LF, ending in CR LF).
QString texto_configuracion_defecto(const QString& version);

// Writes the default file into the working folder; returns false when it could not be written.
// The caller decides whether it is needed (only when no file exists).
bool crear_configuracion_defecto(const QString& version);

// A configuration that still holds the limits an earlier version wrote by default (exactly
// 10000 cash and 20000 other) is moved to kLimiteConsumidorFinal for both, with a log line;
// any other value is the shop's and stays. Returns whether the limits were moved.
bool actualizar_limites_consumidor_final();

}  // namespace Configuracion_Defecto
