#pragma once
// What one press that prints a ticket hears from the printer's facade: the boxes of its faults,
// and whether the ticket's close was asked for. The printer's
// error frame hands its box here instead of showing it; once the ticket is decided the press
// shows the first one only when nothing was issued and nothing waits, where it is the one true
// box. When the ticket exists or its sale waits, the press has said so in its own box, and the
// printer's "try again" would contradict it (the log keeps every fault).
#include <QList>
#include <QString>

#include "platform/dialogos.h"

namespace Facturacion {

class MensajesRetenidos {
public:
    // Holds the printer's boxes from now until it goes (one press at a time).
    MensajesRetenidos();
    ~MensajesRetenidos();
    MensajesRetenidos(const MensajesRetenidos&) = delete;
    MensajesRetenidos& operator=(const MensajesRetenidos&) = delete;

    // Shows the first box held, once.
    void mostrar();

    // Called by the printer's error frame: true when a press holds the boxes (it took this one).
    static bool retener(const QString& texto, Dialogos::Icono icono, const QString& titulo);

    // Called by the printer's facade right before it asks the printer to close the ticket.
    static void anotar_cierre();
    // Whether the press asked the printer to close its ticket; true outside a press (not known).
    static bool cierre_pedido();

private:
    struct Caja {
        QString texto;
        Dialogos::Icono icono;
        QString titulo;
    };
    QList<Caja> cajas_;
    bool cierre_ = false;
    MensajesRetenidos* anterior_;
};

}  // namespace Facturacion
