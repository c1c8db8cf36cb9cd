/*
 * Chooses the body font size of the list grids from the letraGrande setting and applies it through
 * GrillaConLetra, logging the change unless the main window is still loading.
 */
#include "core/fuente_grilla.h"

#include "core/ini.h"
#include "core/log.h"

namespace General_Functions {
namespace {

// Starts false, so changes are logged until fijar_dontlogcheckchanges(true) is called, and again
// after it is called with false.
bool& cargando_ventana_principal() {
    static bool cargando = false;
    return cargando;
}

}  // namespace

double tamanio_letra_grilla() {
    return INI_Functions::leer_parametro_ini(QStringLiteral("letraGrande")) == QLatin1String("1") ? kLetraGrande : kLetraNormal;
}

void aplicar_tamanio_letra_grilla(GrillaConLetra& grilla) {
    grilla.fijar_tamanio_letra(tamanio_letra_grilla());
    if (!dontlogcheckchanges())
        escribir_log(QStringLiteral("Configuración - Se modifico el tamaño de la letra en la grilla ") + grilla.titulo_grilla(),
                     QStringLiteral("A"));
}

void fijar_dontlogcheckchanges(bool cargando) { cargando_ventana_principal() = cargando; }
bool dontlogcheckchanges() { return cargando_ventana_principal(); }

}  // namespace General_Functions
