#include "invoicing/comprobante_en_vuelo.h"

#include <cmath>

namespace Facturacion {
namespace En_Vuelo {

EnVuelo*& en_vuelo() {
    static EnVuelo* actual = nullptr;
    return actual;
}

bool con_vuelo(EnVuelo& vuelo, const std::function<bool()>& pedir, std::exception_ptr& error) {
    en_vuelo() = &vuelo;
    struct Fin {
        ~Fin() { en_vuelo() = nullptr; }
    } fin;
    try {
        return pedir();
    } catch (const ErrorBrisolvek&) {
        error = std::current_exception();
    }
    return false;
}

QVariant columna(const VentaArmada& venta, const char* nombre) {
    return venta.cabecera.value(columnas_cabecera().indexOf(QLatin1String(nombre)));
}

void poner_columna(VentaArmada& venta, const char* nombre, const QVariant& valor) {
    const qsizetype i = columnas_cabecera().indexOf(QLatin1String(nombre));
    if (i >= 0 && i < venta.cabecera.size()) venta.cabecera[i] = valor;
}

namespace {

// A credit note's amounts: each line's rate and amount, in cents and hundredths of a percent.
QList<std::pair<qint64, qint64>> importes_nota(const VentaArmada& nota) {
    // A sale's item rows lack the first two columns of the insert (the header's ID and the offset).
    static const qsizetype iva = columnas_items().indexOf(QStringLiteral("iva")) - 2;
    static const qsizetype precio = columnas_items().indexOf(QStringLiteral("Precio_final")) - 2;
    QList<std::pair<qint64, qint64>> importes;
    for (const QVariantList& item : nota.items)
        importes << std::pair{std::llround(item.value(iva).toDouble() * 100), std::llround(item.value(precio).toDouble() * 100)};
    return importes;
}

}  // namespace

bool nota_de_version_anterior(const VentaArmada& venta, bool pedida) {
    bool numero = false;
    return es_nota_de_credito(columna(venta, "tipo").toString()) && venta.acredita.vacia() &&
           venta.nro_referencia().trimmed().toLongLong(&numero) > 0 && numero && (pedida || !venta.cae().isEmpty());
}

bool misma_venta(const VentaArmada& a, const VentaArmada& b) {
    const bool nota = es_nota_de_credito(columna(a, "tipo").toString());
    if (nota != es_nota_de_credito(columna(b, "tipo").toString()) || a.maquina() != b.maquina()) return false;
    // Notes of one voucher: their reference is whichever row stands for it now.
    if (nota && a.acredita.valida() && b.acredita.valida()) return a.acredita == b.acredita && importes_nota(a) == importes_nota(b);
    if (a.nro_referencia().isEmpty() || a.nro_referencia() != b.nro_referencia()) return false;
    return !nota || importes_nota(a) == importes_nota(b);
}

}  // namespace En_Vuelo
}  // namespace Facturacion
