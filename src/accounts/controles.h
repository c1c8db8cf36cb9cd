#pragma once
// Small helpers of the dialogs of this folder: a control created with its object name, and
// a log line of one kind.
#include <QString>
#include <QWidget>

#include "core/log.h"

namespace Controles {

template <class T>
T* con_nombre(QWidget* padre, const char* nombre) {
    auto* c = new T(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
}

inline void log(const QString& mensaje, const char* tipo) { General_Functions::escribir_log(mensaje, QString::fromLatin1(tipo)); }

}  // namespace Controles
