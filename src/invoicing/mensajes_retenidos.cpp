/*
 * Keeps one process-wide pointer to the current holder, through which the static calls reach the
 * press in progress. Without a holder, retener refuses the box and cierre_pedido answers true.
 */
#include "invoicing/mensajes_retenidos.h"

namespace Facturacion {
namespace {

MensajesRetenidos*& actual() {
    static MensajesRetenidos* m = nullptr;
    return m;
}

}  // namespace

// The previous holder is read before it is replaced, so the destructor can put it back.
MensajesRetenidos::MensajesRetenidos() : anterior_(actual()) { actual() = this; }

MensajesRetenidos::~MensajesRetenidos() { actual() = anterior_; }

void MensajesRetenidos::mostrar() {
    if (cajas_.isEmpty()) return;
    const Caja caja = cajas_.first();
    // Emptied before the box opens, so another call shows nothing.
    cajas_.clear();
    Dialogos::instancia().mensaje(caja.texto, Dialogos::Botones::Aceptar, caja.icono, caja.titulo);
}

bool MensajesRetenidos::retener(const QString& texto, Dialogos::Icono icono, const QString& titulo) {
    MensajesRetenidos* m = actual();
    if (!m) return false;
    m->cajas_.append({texto, icono, titulo});
    return true;
}

void MensajesRetenidos::anotar_cierre() {
    if (MensajesRetenidos* m = actual()) m->cierre_ = true;
}

bool MensajesRetenidos::cierre_pedido() {
    const MensajesRetenidos* m = actual();
    return !m || m->cierre_;
}

}  // namespace Facturacion
