#pragma once
// What a fiscal printer's control tells of the last command the printer refused, read from
// the status it answered with; a control that keeps no such status does not offer it.
#include <QString>

#include "platform/control_epson.h"

class MotivoRechazo {
public:
    virtual ~MotivoRechazo() = default;
    // Why the printer refused the last command it answered false ("" when it did not say).
    virtual QString motivo_rechazo() const = 0;
};

// The reason the control in use gives for its last refusal; "" when it gives none.
inline QString motivo_rechazo(const ControlEpson& control) {
    const auto* motivo = dynamic_cast<const MotivoRechazo*>(&control);
    return motivo ? motivo->motivo_rechazo() : QString();
}
