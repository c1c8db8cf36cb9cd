/*
 * Fetches a component file that is missing and reports which run-time parts are present. A file
 * found in either folder ends the work; otherwise the connection, the https rule and the download
 * follow in turn, and the outcome is judged by what lies on disk afterwards. An ErrorBrisolvek
 * from the download ends up in the log, not with the caller.
 */
#include "core/componentes.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlDatabase>

#include "core/actualizacion.h"
#include "core/carpetas.h"
#include "core/errores.h"
#include "core/internet.h"
#include "core/log.h"

namespace Internet_functions {

void descargar_dll(const QString& archivo) {
    for (const QString& carpeta : {Carpetas::carpeta_instalacion(), Carpetas::carpeta_programa()}) {
        if (QFileInfo(carpeta + QLatin1Char('/') + archivo).isFile()) {
            General_Functions::escribir_log(archivo + QStringLiteral(" No me bajo la DLL '") + archivo +
                    QStringLiteral("' porque ya se encuentra presente en el directorio ") + carpeta,
                "I");
            return;
        }
    }
    if (!hay_conexion_internet()) {
        General_Functions::escribir_log(QStringLiteral("Brisolvek no puede contectarse a Internet para descargar la DLL:") + archivo, "E");
        return;
    }
    const QString url = url_servidor(QStringLiteral("/brisolvek_dll/") + codificar_valor_consulta(archivo));
    General_Functions::escribir_log(QStringLiteral("Intento descargar la dll de: ") + url, "I");
    const QString destino = Carpetas::ruta_programa(archivo);
    if (!descarga_segura(url)) {
        General_Functions::escribir_log(QStringLiteral("Los componentes solo se descargan por una conexión segura (https): ") + url, "E");
    } else {
        try {
            download_file(url, destino);
        } catch (const ErrorBrisolvek& e) {
            General_Functions::escribir_log(QStringLiteral("No se pudo descargar la DLL ") + archivo + QStringLiteral(": ") + e.descripcion(), "E");
        }
    }
    // A refused or failed download also comes through here. The loop above found no such file in
    // this folder, so one present now is taken as downloaded; below 2 bytes it counts as a
    // failure.
    const QFileInfo descargado(destino);
    if (descargado.isFile() && descargado.size() >= 2) {
        General_Functions::escribir_log(QStringLiteral("Brisolvek descargó la DLL: ") + archivo + QStringLiteral(" en el directorio: ") +
                Carpetas::carpeta_programa(),
            "I");
        return;
    }
    General_Functions::escribir_log(QStringLiteral("Brisolvek no puede se conecto a Internet para descargar la DLL:") + archivo +
            QStringLiteral(" pero algo salio mal y no se pudo descargar"),
        "E");
}

QList<ComponenteEjecucion> componentes_ejecucion() {
    // Qt loads the platform plugin while QGuiApplication is constructed, so a non-empty name means
    // it is already running; before that the name is empty.
    const QString plataforma = QGuiApplication::platformName();
    return {{QStringLiteral("QSQLITE"), QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))},
            {QStringLiteral("platforms/") + plataforma, !plataforma.isEmpty()}};
}

}  // namespace Internet_functions
