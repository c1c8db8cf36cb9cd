#pragma once
// Small helpers of the dialogs of this folder: a control created with its object name, a
// catalogue's way out, and a log line of one kind.
#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "platform/comprobacion_salida.h"
#include "platform/dialogos.h"
#include "platform/pregunta_al_cerrar.h"

#include "core/log.h"

namespace Controles {

template <class T>
T* con_nombre(QWidget* padre, const char* nombre) {
    auto* c = new T(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
}

// A catalogue dialog's way out: "Volver" at the bottom right, closing it without a leave
// check; Escape and the title bar close it too. Each asks first when typed text would be lost.
inline QPushButton* boton_volver(QDialog* dialogo, QBoxLayout* disposicion) {
    auto* volver = con_nombre<QPushButton>(dialogo, "Command_volver");
    volver->setText(QStringLiteral("Volver"));
    volver->setAutoDefault(false);
    ComprobacionSalida::sin_comprobacion(volver);
    QObject::connect(volver, &QPushButton::clicked, dialogo, &QDialog::reject);
    disposicion->addWidget(volver, 0, Qt::AlignRight);
    PreguntaAlCerrar::instalar(dialogo);
    return volver;
}

// A message with an OK button, titled `titulo`.
inline void aviso(const QString& texto, const QString& titulo, Dialogos::Icono icono = Dialogos::Icono::Exclamacion) {
    Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, icono, titulo);
}

inline void log(const QString& mensaje, const char* tipo) { General_Functions::escribir_log(mensaje, QString::fromLatin1(tipo)); }

}  // namespace Controles
