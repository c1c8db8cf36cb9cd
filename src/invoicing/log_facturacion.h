#pragma once
// The log line of the invoicing sources: one line of the given kind, information unless told.
#include <QString>

#include "core/log.h"

namespace Facturacion {

inline void log(const QString& mensaje, const char* tipo = "I") { General_Functions::escribir_log(mensaje, tipo); }

}  // namespace Facturacion
