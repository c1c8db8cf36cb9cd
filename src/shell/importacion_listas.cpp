#include "shell/importacion_listas.h"

#include <QFile>
#include <QStringList>

namespace Importacion_Listas {

QString archivo_a_importar(const QString& lineaComandos) {
    const QStringList partes = lineaComandos.split(QLatin1Char('.'));
    if (partes.size() < 2) return {};
    QString ultima = partes.last();
    ultima.remove(QLatin1Char('"'));
    if (ultima != QLatin1String("zvqadb")) return {};
    QString ruta = lineaComandos;
    return ruta.remove(QLatin1Char('"'));
}

bool CanAccessDir(const QString& carpeta) {
    QFile sonda(carpeta + QStringLiteral("/000.$000000000000000000000000000$"));
    if (!sonda.open(QIODevice::NewOnly | QIODevice::WriteOnly)) return false;
    sonda.close();
    return sonda.remove();
}

}  // namespace Importacion_Listas
