#include "core/actualizacion.h"

#include <QByteArray>
#include <QSaveFile>

#include "core/carpetas.h"
#include "core/errores.h"

namespace Internet_functions {

QByteArray texto_update_bat() {
    static const char* const kLineas[] = {
        "@ECHO OFF",
        "ping 1.0.0.0 -n 1 -w 500 >NUL",
        "goto :foo2",
        ": foo",
        "    ping 1.0.0.0 -n 1 -w 100 >NUL",
        ": foo2",
        "del Brisolvekv2.exe > NUL",
        "if exist Brisolvekv2.exe (",
        "     goto :foo",
        ") else (",
        "    rename prg_download.tmp Brisolvekv2.exe",
        ") ",
        "Brisolvekv2.exe",
        "exit 0",
    };
    QByteArray texto;
    for (const char* linea : kLineas) texto += QByteArray(linea) + "\r\n";
    return texto;
}

void crear_update_bat() {
    const QString ruta = Carpetas::ruta_programa(QStringLiteral("update.bat"));
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(texto_update_bat()) < 0 || !archivo.commit())
        throw ErrorBrisolvek(ErrorBrisolvek::kArchivo, QStringLiteral("No se pudo escribir ") + ruta,
                             QStringLiteral("crear_update_bat"));
}

}  // namespace Internet_functions
