/*
 * Pure string rules with no state: each function maps a stored or chosen setting text to list
 * entries, a layout mode, counter access or a log line.
 */
#include "fiscal/reglas_conf_impresora.h"

#include "invoicing/letra_totales.h"

namespace Conf_Impresora {

QString entradas_iva(const QString& guardado) {
    // Neither entry contains a comma, so the joined text splits back into exactly two.
    if (Facturacion::comercio_monotributo(guardado)) return kMonotributo + QLatin1Char(',') + kInscripto;
    return kInscripto + QLatin1Char(',') + kMonotributo;
}

QString disposicion_al_cargar(const QString& modelo) {
    // Only the exact electronic invoicing text gets past this test; "NCR" or an empty model is
    // reduced.
    if (modelo.contains(QLatin1String("Epson")) || modelo.contains(QLatin1String("Hasar")) ||
        modelo != QLatin1String("Factura Electronica A.F.I.P."))
        return kAchicar;
    return kFacturaElectronica;
}

QString disposicion_al_cambiar(const QString& modelo) {
    // "Epson TM-T900FA" equals neither text, so it falls through to kAgrandar, whereas on loading
    // it gives kAchicar.
    if (modelo == QLatin1String("Epson") || modelo == QLatin1String("Hasar")) return kAchicar;
    if (modelo == QLatin1String("Factura Electronica A.F.I.P.")) return kFacturaElectronica;
    return kAgrandar;
}

std::optional<bool> contadores_ab_habilitados(const QString& condicion_iva) {
    if (condicion_iva == kInscripto) return true;
    if (condicion_iva == kMonotributo) return false;
    // Reached by any text other than the two full entries, a bare "M" or an empty one included.
    return std::nullopt;
}

QString linea_modificado(const QString& clave, const QString& valor) {
    return QStringLiteral("se modificó el valor del parametro de configuración ") + clave + QStringLiteral(" a: ") + valor;
}

}  // namespace Conf_Impresora
