/*
 * Points the program's web calls at a local test server through the INI, and overrides
 * connectivity and time limit until the destructor resets both.
 */
#include "support/cliente_web_prueba.h"

#include "core/ini.h"
#include "core/internet.h"
#include "core/log.h"

// Members initialise in declaration order, so carpeta_ already owns a folder when the reference
// carpeta binds to it.
ClienteWebPrueba::ClienteWebPrueba(int limiteMs, std::unique_ptr<CarpetaTemporal> carpetaPreparada)
    : carpeta_(carpetaPreparada ? std::move(carpetaPreparada) : std::make_unique<CarpetaTemporal>()), carpeta(*carpeta_) {
    INI_Functions::grabar_parametro_ini(Internet_functions::kClaveServidor, servidor.url());
    Internet_functions::pruebas::fijar_conexion(1);
    Internet_functions::pruebas::fijar_tiempo_limite(espera_prueba(limiteMs));
}

ClienteWebPrueba::~ClienteWebPrueba() {
    Internet_functions::pruebas::fijar_conexion(-1);
    Internet_functions::pruebas::fijar_tiempo_limite(0);
}

QString ClienteWebPrueba::log() const { return QString::fromUtf8(carpeta.leer(QStringLiteral("Brisolvek.log"))); }
