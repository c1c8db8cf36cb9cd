/*
 * Redirects BRISOLVEK_HOME to the temporary folder and puts the earlier value back on destruction,
 * so objects that nest must end in reverse order.
 */
#include "support/carpeta_temporal.h"

#include <QFile>

CarpetaTemporal::CarpetaTemporal() : anterior_(qgetenv("BRISOLVEK_HOME")), habiaAnterior_(qEnvironmentVariableIsSet("BRISOLVEK_HOME")) {
    qputenv("BRISOLVEK_HOME", dir_.path().toUtf8());
}

CarpetaTemporal::~CarpetaTemporal() {
    // An unset variable also reads as empty bytes; the flag tells the two apart.
    if (habiaAnterior_) qputenv("BRISOLVEK_HOME", anterior_);
    else qunsetenv("BRISOLVEK_HOME");
}

void CarpetaTemporal::escribir(const QString& nombre, const QByteArray& contenido) const {
    QFile f(archivo(nombre));
    if (f.open(QIODevice::WriteOnly)) f.write(contenido);
}

QByteArray CarpetaTemporal::leer(const QString& nombre) const {
    QFile f(archivo(nombre));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
