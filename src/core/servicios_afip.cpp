#include "core/servicios_afip.h"

#include "core/ini.h"

namespace Internet_functions {
namespace {

QString base(const QString& claveProduccion, const QString& defectoProduccion, const QString& claveHomologacion,
             const QString& defectoHomologacion) {
    const bool produccion = modo_produccion();
    QString valor = INI_Functions::leer_parametro_ini(produccion ? claveProduccion : claveHomologacion).trimmed();
    if (valor.isEmpty()) valor = produccion ? defectoProduccion : defectoHomologacion;
    while (valor.endsWith(QLatin1Char('/'))) valor.chop(1);
    return valor;
}

}  // namespace

bool modo_produccion() { return INI_Functions::leer_parametro_ini(kClaveModoOperacion) == kModoProduccion; }

QString base_wsaa() {
    return base(kClaveUrlWsaaProduccion, kUrlWsaaProduccion, kClaveUrlWsaaHomologacion, kUrlWsaaHomologacion);
}
QString base_wsfe() {
    return base(kClaveUrlWsfeProduccion, kUrlWsfeProduccion, kClaveUrlWsfeHomologacion, kUrlWsfeHomologacion);
}
QString base_padron() {
    return base(kClaveUrlPadronProduccion, kUrlPadronProduccion, kClaveUrlPadronHomologacion, kUrlPadronHomologacion);
}

QString url_wsaa() { return base_wsaa() + kRutaWsaa; }
QString url_wsfe(const QString&) { return base_wsfe() + kRutaWsfe; }
QString accion_wsfe(const QString& operacion) { return kNsWsfe + operacion; }
QString url_padron() { return base_padron() + kRutaPadron; }

}  // namespace Internet_functions
