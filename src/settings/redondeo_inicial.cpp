/*
 * Fills each empty rounding setting on its own, so one already set does not keep the other from
 * being completed.
 */
#include "settings/redondeo_inicial.h"

#include "core/ini.h"

namespace Tab_Configuracion {

void completar_redondeo() {
    using INI_Functions::grabar_parametro_ini;
    using INI_Functions::leer_parametro_ini;
    // A stored "0" (shown as "Abajo") is not empty, so it stays.
    if (leer_parametro_ini(QStringLiteral("redondeo")).isEmpty()) grabar_parametro_ini(QStringLiteral("redondeo"), QStringLiteral("1"));
    if (leer_parametro_ini(QStringLiteral("redondeo_tipo")).isEmpty())
        grabar_parametro_ini(QStringLiteral("redondeo_tipo"), QStringLiteral("De 10 en 10"));
}

}  // namespace Tab_Configuracion
