#pragma once
// A scripted dialog service for tests: records every call and answers as the test chose.
#include <QList>
#include <QString>
#include <functional>

#include "platform/dialogos.h"

class DialogosGuion : public Dialogos {
public:
    struct Llamada {
        QString tipo;  // "mensaje", "entrada", "abrir_archivo", "guardar_archivo", "elegir_carpeta", "abrir_documento"
        QString texto;
        QString titulo;
        Botones botones = Botones::Aceptar;
        Icono icono = Icono::Ninguno;
        QString extra;  // filter, default or suggested text
        std::optional<Respuesta> porDefecto;  // a message box's Enter answer, when the caller chose one
    };

    // Installs itself for the test's lifetime.
    DialogosGuion() { Dialogos::instalar(this); }
    ~DialogosGuion() override { Dialogos::instalar(nullptr); }

    // Answers given in order; when none is queued, a message box answers with its
    // first button and the other dialogs answer "" (cancelled).
    QList<Respuesta> respuestas;
    QList<QString> textos;  // answers of entrada and the file and folder dialogs
    bool abrir_resultado = true;

    // Called with each message box's text as it is shown, before its answer.
    std::function<void(const QString&)> al_mostrar;

    QList<Llamada> llamadas;
    // The notices shown beside a control (refused keystrokes), in order; kept apart from the
    // dialogs, which wait for an answer.
    QStringList avisos;

    Respuesta mensaje(const QString& texto, Botones botones, Icono icono, const QString& titulo,
                      std::optional<Respuesta> porDefecto) override;
    QString entrada(const QString& texto, const QString& titulo, const QString& defecto) override;
    QString abrir_archivo(const QString& titulo, const QString& filtro, const QString& carpeta) override;
    QString guardar_archivo(const QString& titulo, const QString& filtro, const QString& sugerido) override;
    QString elegir_carpeta(const QString& titulo, const QString& carpeta) override;
    bool abrir_documento(const QString& rutaOUrl) override;
    void aviso(const QString& texto, QWidget* junto_a) override;

    // The texts of the message boxes shown, in order.
    QStringList mensajes() const;

private:
    QString siguiente_texto();
};
