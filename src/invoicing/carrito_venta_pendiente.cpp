/*
 * Ties each open cart grid, in a list held in memory, to the sale whose voucher is undecided, with
 * a snapshot of the cart's text taken when it was linked. Asking for a cart's sale compares that
 * snapshot with the grid's present cells. Settling the sale takes its link out first, then empties
 * the cart only if the snapshot still matches. Links last no longer than the program runs.
 */
#include "invoicing/carrito_venta_pendiente.h"

#include <QList>
#include <QPointer>

#include "grid/listgrid.h"
#include "invoicing/ventas_pendientes.h"

namespace Facturacion {
namespace {

struct Enlace {
    // Turns null when the grid is destroyed, which is how olvidar_cerrados finds dead links.
    QPointer<ListGrid> grilla;
    QString referencia, nombre, huella;
    std::function<void()> vaciar;
};

QList<Enlace>& enlaces() {
    static QList<Enlace> lista;
    return lista;
}

// Every cell of every line: a cart edited since the link no longer holds that sale.
QString huella(const ListGrid& grilla) {
    QString texto;
    for (int fila = 0; fila < grilla.Rows(); ++fila) {
        // The separators keep cell borders in the text: "1","23" and "12","3" would otherwise look
        // the same.
        for (int col = 0; col < grilla.Cols(); ++col) texto += grilla.CellText(fila, col) + QChar(0x1f);
        texto += QChar(0x1e);
    }
    return texto;
}

void olvidar_cerrados() {
    enlaces().removeIf([](const Enlace& e) { return e.grilla.isNull(); });
}

}  // namespace

void recordar_carrito_pendiente(ListGrid& grilla, const QString& referencia, const QString& nombre, std::function<void()> vaciar) {
    olvidar_cerrados();
    // One link per grid and per reference, so the searches below can stop at their first match.
    enlaces().removeIf([&](const Enlace& e) { return e.grilla == &grilla || e.referencia == referencia; });
    enlaces().append({&grilla, referencia, nombre, huella(grilla), std::move(vaciar)});
}

QString referencia_pendiente_del_carrito(const ListGrid& grilla) {
    olvidar_cerrados();
    // An edited cart answers "" but stays linked: undoing the edit brings the reference back.
    for (const Enlace& e : enlaces())
        if (e.grilla == &grilla) return e.huella == huella(grilla) && hay_solicitud_pendiente(e.referencia) ? e.referencia : QString();
    return QString();
}

QString venta_sin_decidir_del_carrito(const ListGrid& grilla) {
    const QString referencia = referencia_pendiente_del_carrito(grilla);
    if (referencia.isEmpty()) return QString();
    return QStringLiteral("La venta de este carrito (referencia ") + referencia +
           QStringLiteral(") espera saber si se emitió su comprobante.");
}

void carrito_vaciado(const ListGrid& grilla) {
    enlaces().removeIf([&](const Enlace& e) { return e.grilla == &grilla; });
}

QString terminar_carrito_pendiente(const QString& referencia, bool emitido) {
    olvidar_cerrados();
    QString dicho;
    for (qsizetype i = 0; i < enlaces().size(); ++i) {
        if (enlaces()[i].referencia != referencia) continue;
        // Copied out before `vaciar` runs, so a callback that changes the list cannot disturb this
        // link.
        const Enlace e = enlaces().takeAt(i);
        if (!emitido || !e.grilla) break;
        const QString carrito = e.nombre.isEmpty() ? QStringLiteral("el carrito de esa venta") : QStringLiteral("el carrito \"") + e.nombre + QLatin1Char('"');
        if (e.huella != huella(*e.grilla)) {
            dicho = carrito.at(0).toUpper() + carrito.mid(1) +
                    QStringLiteral(" cambió después de pedir el comprobante y no se vació: revíselo antes de volver a facturarlo.");
            break;
        }
        if (e.vaciar) e.vaciar();
        dicho = QStringLiteral("Se vació ") + carrito + QLatin1Char('.');
        break;
    }
    return dicho;
}

}  // namespace Facturacion
