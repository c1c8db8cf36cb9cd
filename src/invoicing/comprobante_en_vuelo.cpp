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

// A credit note as the clerk asked it: what it credits at the general rate its header names
// (the first box), and what at the other rates together (the second box). The second box is
// split over what is left of the invoice at each other rate, which the waiting note itself
// changes, so a request typed again splits a cent apart; the boxes' amounts do not move.
std::pair<qint64, qint64> pedido_de_nota(const VentaArmada& nota) {
    // A sale's item rows lack the first two columns of the insert (the header's ID and the offset).
    static const qsizetype iva = columnas_items().indexOf(QStringLiteral("iva")) - 2;
    static const qsizetype precio = columnas_items().indexOf(QStringLiteral("Precio_final")) - 2;
    const qint64 general = std::llround(columna(nota, "Iva").toDouble() * 100);
    qint64 a_la_general = 0, a_las_otras = 0;
    for (const QVariantList& item : nota.items)
        (std::llround(item.value(iva).toDouble() * 100) == general ? a_la_general : a_las_otras) +=
            std::llround(item.value(precio).toDouble() * 100);
    return {a_la_general, a_las_otras};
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
    if (nota && a.acredita.valida() && b.acredita.valida()) return a.acredita == b.acredita && pedido_de_nota(a) == pedido_de_nota(b);
    if (a.nro_referencia().isEmpty() || a.nro_referencia() != b.nro_referencia()) return false;
    return !nota || pedido_de_nota(a) == pedido_de_nota(b);
}

}  // namespace En_Vuelo
}  // namespace Facturacion
