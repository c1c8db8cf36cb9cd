/*
 * Logs each dialog call in llamadas and answers at once, without showing anything. Message boxes
 * take from respuestas, while the text, file and folder dialogs share textos, so a test must queue
 * those answers in the order the dialogs will open.
 */
#include "support/dialogos_guion.h"

#include <QStringList>

namespace {
// The answer when respuestas is empty: SiNoCancelar gives Si, and AceptarCancelar falls to the
// default and gives Aceptar.
Dialogos::Respuesta primera(Dialogos::Botones b) {
    switch (b) {
        case Dialogos::Botones::SiNo:
        case Dialogos::Botones::SiNoCancelar: return Dialogos::Respuesta::Si;
        case Dialogos::Botones::ReintentarCancelar: return Dialogos::Respuesta::Reintentar;
        case Dialogos::Botones::AbortarReintentarIgnorar: return Dialogos::Respuesta::Abortar;
        default: return Dialogos::Respuesta::Aceptar;
    }
}
}  // namespace

QString DialogosGuion::siguiente_texto() { return textos.isEmpty() ? QString() : textos.takeFirst(); }

Dialogos::Respuesta DialogosGuion::mensaje(const QString& texto, Botones botones, Icono icono, const QString& titulo,
                                           std::optional<Respuesta> porDefecto) {
    // porDefecto is only recorded; it does not influence the answer.
    llamadas.append({QStringLiteral("mensaje"), texto, titulo, botones, icono, {}, porDefecto});
    // The call is already logged and its answer not yet taken, so al_mostrar can still queue the
    // reply to this very box.
    if (al_mostrar) al_mostrar(texto);
    return respuestas.isEmpty() ? primera(botones) : respuestas.takeFirst();
}

QString DialogosGuion::entrada(const QString& texto, const QString& titulo, const QString& defecto) {
    llamadas.append({QStringLiteral("entrada"), texto, titulo, Botones::AceptarCancelar, Icono::Ninguno, defecto, {}});
    return siguiente_texto();
}

// The filter is kept in extra; the starting folder is not recorded.
QString DialogosGuion::abrir_archivo(const QString& titulo, const QString& filtro, const QString&) {
    llamadas.append({QStringLiteral("abrir_archivo"), {}, titulo, Botones::AceptarCancelar, Icono::Ninguno, filtro, {}});
    return siguiente_texto();
}

QString DialogosGuion::guardar_archivo(const QString& titulo, const QString& filtro, const QString& sugerido) {
    llamadas.append({QStringLiteral("guardar_archivo"), sugerido, titulo, Botones::AceptarCancelar, Icono::Ninguno, filtro, {}});
    return siguiente_texto();
}

QString DialogosGuion::elegir_carpeta(const QString& titulo, const QString& carpeta) {
    llamadas.append({QStringLiteral("elegir_carpeta"), carpeta, titulo, Botones::AceptarCancelar, Icono::Ninguno, {}, {}});
    return siguiente_texto();
}

bool DialogosGuion::abrir_documento(const QString& rutaOUrl) {
    llamadas.append({QStringLiteral("abrir_documento"), rutaOUrl, {}, Botones::Aceptar, Icono::Ninguno, {}, {}});
    return abrir_resultado;
}

void DialogosGuion::aviso(const QString& texto, QWidget*) { avisos << texto; }

QStringList DialogosGuion::mensajes() const {
    QStringList textos;
    for (const Llamada& l : llamadas)
        if (l.tipo == QLatin1String("mensaje")) textos << l.texto;
    return textos;
}
