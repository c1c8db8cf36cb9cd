/*
 * Builds and sends the usage report that the program makes to its server at the start and end of a
 * session. The main window registers a reader, which is called when a report is composed, so the
 * values are those of that moment. The request's text is put together apart from the sending, with
 * both session times passed in, and the sending step adds the connectivity check, the time limit
 * and the log lines.
 */
#include "core/uso_backend.h"

#include <QFileInfo>

#include "core/carpetas.h"
#include "core/consultas_web.h"
#include "core/internet.h"
#include "core/log.h"
#include "core/regional.h"

namespace Internet_functions {
namespace {

// The static lives inside the function, so it is constructed on first use, whichever caller comes
// first. It stays empty until a reader is registered.
std::function<DatosVentanaPrincipal()>& lector_ventana() {
    static std::function<DatosVentanaPrincipal()> lector;
    return lector;
}

QString fecha_hora(const QDateTime& momento) {
    return Regional::fecha_corta(momento.date()) + QLatin1Char(' ') + Regional::hora_larga(momento.time());
}

}  // namespace

void registrar_datos_ventana_principal(std::function<DatosVentanaPrincipal()> lector) {
    lector_ventana() = std::move(lector);
}

// Each entry ends in " - ", the last one included; with no counts the text is empty.
QString get_funcionalidades_usadas() {
    QString texto;
    for (const auto& [etiqueta, cantidad] : conteos_funcionalidades())
        texto += etiqueta + QStringLiteral(": ") + cantidad + QStringLiteral(" - ");
    return texto;
}

// Hours, minutes and seconds are not zero-padded: 90061 seconds leave 1 day and 3661 seconds,
// giving "1 día y 1:1:1".
QString texto_horas_uso(const QDateTime& inicio, const QDateTime& fin) {
    // A clock set back during the session would give a negative span; it counts as zero.
    const qint64 segundos = std::max<qint64>(0, inicio.secsTo(fin));
    const qint64 dias = segundos / 86400;
    const qint64 resto = segundos % 86400;
    return QString::number(dias) + (dias == 1 ? QStringLiteral(" día y ") : QStringLiteral(" días y ")) +
           QString::number(resto / 3600) + QLatin1Char(':') + QString::number(resto % 3600 / 60) + QLatin1Char(':') +
           QString::number(resto % 60);
}

// Any type other than "inicio" is treated as a close, and only then are the session times used.
QString consulta_handshake(const QString& tipo, const QDateTime& inicio_sesion, const QDateTime& ahora) {
    // Without a registered reader the default values are sent instead, since calling an empty
    // std::function throws.
    const DatosVentanaPrincipal ventana = lector_ventana() ? lector_ventana()() : DatosVentanaPrincipal{};
    const bool inicio = tipo == QLatin1String("inicio");
    // QFileInfo gives size 0 when the file does not exist, so the request is still built.
    QList<QPair<QString, QString>> valores = {
        {QStringLiteral("curr_ver"), version_programa()},
        {QStringLiteral("db_size"), QString::number(QFileInfo(Carpetas::ruta_programa(QStringLiteral("clientes.zvqa"))).size())},
        {QStringLiteral("db_date"), ventana.text_uactualizacion},
        {QStringLiteral("user_name"), ventana.usuario},
    };
    if (inicio) {
        valores.append({QStringLiteral("func_usadas"), get_funcionalidades_usadas()});
    } else {
        valores.append({QStringLiteral("horas_uso"), texto_horas_uso(inicio_sesion, ahora)});
        valores.append({QStringLiteral("inicio_sesion"), fecha_hora(inicio_sesion)});
        valores.append({QStringLiteral("fin_sesion"), fecha_hora(ahora)});
    }
    return consulta_info(inicio ? QStringLiteral("KEEP_ALIVE") : QStringLiteral("KEEP_ALIVE_CLOSE"), valores);
}

void handshake_backend(const QString& tipo, const QDateTime& inicio_sesion) {
    if (!hay_conexion_internet()) {
        General_Functions::escribir_log(QStringLiteral("Salteando Handshake con el Backend por falta de conectividad"),
                                        QStringLiteral("I"));
        return;
    }
    const QString url = url_servidor(consulta_handshake(tipo, inicio_sesion, QDateTime::currentDateTime()));
    // Nobody waits for this answer: a silent server costs a few seconds at most. A failed
    // fetch has written its own error line; success is logged only when it worked.
    const int limite = tipo == QLatin1String("inicio") ? kLimiteConsultaInicioMs : kLimiteConsultaSalidaMs;
    if (!leer_pagina(url, limite)) return;
    General_Functions::escribir_log(QStringLiteral("Handshake de tipo \"") + tipo + QStringLiteral("\" efectuado con éxito"),
                                    QStringLiteral("I"));
}

}  // namespace Internet_functions
