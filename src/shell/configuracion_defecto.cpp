/*
 * Builds the text of a fresh configuration file, writes that file, and raises two stored limits
 * that still hold a known old pair of values. The text and the raise share the key names and the
 * amount declared in the header, so a file written here already carries the raised limits and the
 * raise leaves it alone. Writing replaces nothing key by key: it hands over the whole text, while
 * the raise goes through the settings store one key at a time.
 */
#include "shell/configuracion_defecto.h"

#include <QStringList>

#include "core/escritura_archivos.h"
#include "core/ini.h"
#include "core/log.h"

namespace Configuracion_Defecto {

// Each element is one line of the file, and an empty element gives a blank line. A key belongs to
// the section header above it, so a new setting must come after [PARAMETROS] to be stored there.
QString texto_configuracion_defecto(const QString& version) {
    // Blanks are part of the file as shipped; the store ignores them when reading.
    const QStringList lineas = {
        QStringLiteral("[PROVEEDORES]"),
        QString(),
        QStringLiteral("[PARAMETROS]"),
        QString(),
        QStringLiteral("detalle_precios = 0"),
        QStringLiteral("advertencia_precio_antiguo = 0 "),
        QStringLiteral("preguntar_al_salir = 1 "),
        QStringLiteral("comenzar_en_listas = 0 "),
        QStringLiteral("decimales = 2 "),
        QStringLiteral("advertencia_precio_antiguo_dias=0"),
        QStringLiteral("tooltips = 0"),
        QStringLiteral("carritos = 0"),
        QStringLiteral("Impresora_Fiscal = 0"),
        QStringLiteral("Valor_Dolar=1"),
        QStringLiteral("iva = 21"),
        QStringLiteral("recargo_tarjeta=0"),
        QStringLiteral("letraGrande = 0"),
        QStringLiteral("IF_PuntoDeVenta = 1"),
        QStringLiteral("IF_Modelo = Epson"),
        QStringLiteral("IF_IDFiscal="),
        QStringLiteral("IF_Mensaje=GRACIAS POR SU COMPRA"),
        QStringLiteral("IF_Port = COM2"),
        QStringLiteral("IF_velocidad = 9600"),
        QStringLiteral("version=") + version,
        QStringLiteral("IF_desc_art=Descripción"),
        QStringLiteral("busqueda_limite_caracteres = 0"),
        QStringLiteral(" busqueda_cantidad_resultados = 1"),
        QStringLiteral(" busqueda_terminos_similares = 0"),
        QStringLiteral("busqueda_ortografia = 0"),
        QStringLiteral("busqueda_autocompletar = 0"),
        QStringLiteral("cantidad_filas=100"),
        QStringLiteral("busqueda_sugerencias = 0"),
        QStringLiteral("busqueda_ignorarPreposiciones = 1"),
        QStringLiteral("actualizar_online = 1"),
        QStringLiteral("busqueda_limite_caracteres_combo = 3"),
        QStringLiteral("busqueda_cantidad_resultados_combo = 10"),
        kClaveLimiteTarjeta + QStringLiteral(" = ") + kLimiteConsumidorFinal,
        kClaveLimiteEfectivo + QStringLiteral(" = ") + kLimiteConsumidorFinal,
    };
    // The join puts CR LF only between elements, so the last line gets its own: "a" and "b" give
    // "a", CR LF, "b", CR LF.
    return lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool crear_configuracion_defecto(const QString& version) {
    // The configuration holds access tickets: its owner's alone.
    return Escritura_Archivos::escribir(INI_Functions::ruta_configuracion(), texto_configuracion_defecto(version).toUtf8(), 0600) == 0;
}

bool actualizar_limites_consumidor_final() {
    // Both limits must match, compared as text: 10000 cash with 15000 for other payments is kept
    // whole, and so is "10000.00". Once both hold 10000000 the test fails, so a later call changes
    // nothing.
    if (INI_Functions::leer_parametro_ini(kClaveLimiteEfectivo) != QLatin1String("10000") ||
        INI_Functions::leer_parametro_ini(kClaveLimiteTarjeta) != QLatin1String("20000"))
        return false;
    INI_Functions::grabar_parametro_ini(kClaveLimiteEfectivo, kLimiteConsumidorFinal);
    INI_Functions::grabar_parametro_ini(kClaveLimiteTarjeta, kLimiteConsumidorFinal);
    General_Functions::escribir_log(QStringLiteral("Los límites de consumidor final tenían los valores de fábrica anteriores (10000 en "
                                                   "efectivo y 20000 con otras formas de pago); se llevaron a ") +
                                        kLimiteConsumidorFinal + QStringLiteral(" para ambos, el monto desde el cual AFIP exige identificar "
                                                                                "al consumidor final."),
                                    QStringLiteral("A"));
    return true;
}

}  // namespace Configuracion_Defecto
