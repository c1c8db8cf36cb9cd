/*
 * Builds the addresses of the tax authority's services from the settings and recognises an address
 * that belongs to them. The mode chooses between two keys and two defaults in base; the base_
 * functions name those four values for a service, and the url_ functions append its path. Nothing
 * is kept here between calls: mode and address are asked from the settings each time.
 */
#include "core/servicios_afip.h"

#include <QUrl>

#include "core/ini.h"

namespace Internet_functions {
namespace {

QString base(const QString& claveProduccion, const QString& defectoProduccion, const QString& claveHomologacion,
             const QString& defectoHomologacion) {
    const bool produccion = modo_produccion();
    QString valor = INI_Functions::leer_parametro_ini(produccion ? claveProduccion : claveHomologacion).trimmed();
    // A setting of blanks only is empty after the trim and takes the default. Slashes at the end
    // are then cut, because the paths bring their own.
    if (valor.isEmpty()) valor = produccion ? defectoProduccion : defectoHomologacion;
    while (valor.endsWith(QLatin1Char('/'))) valor.chop(1);
    return valor;
}

}  // namespace

// Compared without trimming or ignoring case, unlike the address settings.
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

bool es_direccion_afip(const QString& url) {
    const QUrl direccion(url);
    // A relative or unreadable address has no host and belongs to no service.
    if (direccion.host().isEmpty()) return false;
    const auto mismo_origen = [&](const QUrl& base) {
        // A missing port counts as 443 on both sides, so writing ":443" makes no difference; path
        // and query are not compared.
        return base.scheme().compare(direccion.scheme(), Qt::CaseInsensitive) == 0 &&
               base.host().compare(direccion.host(), Qt::CaseInsensitive) == 0 && base.port(443) == direccion.port(443);
    };
    const QList<QPair<QString, QString>> servicios = {
        {kClaveUrlWsaaProduccion, kUrlWsaaProduccion},     {kClaveUrlWsaaHomologacion, kUrlWsaaHomologacion},
        {kClaveUrlWsfeProduccion, kUrlWsfeProduccion},     {kClaveUrlWsfeHomologacion, kUrlWsfeHomologacion},
        {kClaveUrlPadronProduccion, kUrlPadronProduccion}, {kClaveUrlPadronHomologacion, kUrlPadronHomologacion}};
    for (const auto& [clave, defecto] : servicios) {
        const QString valor = INI_Functions::leer_parametro_ini(clave).trimmed();
        // A configured address takes the place of its default, whose host then no longer matches
        // through this entry.
        if (mismo_origen(QUrl(valor.isEmpty() ? defecto : valor))) return true;
    }
    return false;
}

}  // namespace Internet_functions
