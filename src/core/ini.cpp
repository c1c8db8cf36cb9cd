#include "core/ini.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include "core/carpetas.h"

namespace INI_Functions {
namespace {

QStringList leer_lineas(const QString& archivo, bool* existe = nullptr) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        if (existe) *existe = false;
        return {};
    }
    if (existe) *existe = true;
    QString texto = QString::fromUtf8(f.readAll());
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lineas = texto.split(QLatin1Char('\n'));
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    return lineas;
}

// "[name]" → name, trimmed; otherwise a null string.
QString nombre_seccion(const QString& linea) {
    const QString t = linea.trimmed();
    if (!t.startsWith(QLatin1Char('['))) return {};
    const int cierre = t.indexOf(QLatin1Char(']'));
    if (cierre < 0) return {};
    return t.mid(1, cierre - 1).trimmed();
}

bool es_clave(const QString& linea, const QString& clave, QString* valor = nullptr) {
    const int igual = linea.indexOf(QLatin1Char('='));
    if (igual < 0) return false;
    if (linea.left(igual).trimmed().compare(clave.trimmed(), Qt::CaseInsensitive) != 0) return false;
    if (valor) *valor = linea.mid(igual + 1).trimmed();
    return true;
}

}  // namespace

QString ruta_configuracion() { return Carpetas::ruta_programa(QStringLiteral("Config.zvqa")); }

void proteger_configuracion(QFileDevice& archivo) {
    archivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString leer_ini_archivo(const QString& archivo, const QString& seccion, const QString& clave) {
    const QStringList lineas = leer_lineas(archivo);
    bool enSeccion = false;
    for (const QString& linea : lineas) {
        const QString s = nombre_seccion(linea);
        if (!s.isNull()) {
            enSeccion = s.compare(seccion.trimmed(), Qt::CaseInsensitive) == 0;
            continue;
        }
        QString valor;
        if (enSeccion && es_clave(linea, clave, &valor)) return valor.left(kLargoMaximoValor);
    }
    return {};
}

bool escribir_ini_archivo(const QString& archivo, const QString& seccion, const QString& clave, const QString& valor) {
    QStringList lineas = leer_lineas(archivo);
    const QString nueva = clave.trimmed() + QLatin1Char('=') + valor;
    int inicioSeccion = -1;
    int ultimaDeSeccion = -1;  // last non-blank line of the section
    bool escrito = false;
    for (int i = 0; i < lineas.size() && !escrito; ++i) {
        const QString s = nombre_seccion(lineas[i]);
        if (!s.isNull()) {
            if (inicioSeccion >= 0) break;  // the section ended without the key
            if (s.compare(seccion.trimmed(), Qt::CaseInsensitive) == 0) inicioSeccion = ultimaDeSeccion = i;
            continue;
        }
        if (inicioSeccion < 0) continue;
        if (es_clave(lineas[i], clave)) {
            lineas[i] = nueva;
            escrito = true;
        } else if (!lineas[i].trimmed().isEmpty()) {
            ultimaDeSeccion = i;
        }
    }
    if (!escrito) {
        if (inicioSeccion >= 0) {
            lineas.insert(ultimaDeSeccion + 1, nueva);
        } else {
            lineas << QLatin1Char('[') + seccion.trimmed() + QLatin1Char(']') << nueva;
        }
    }
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (QFileInfo(archivo).absoluteFilePath() == QFileInfo(ruta_configuracion()).absoluteFilePath())
        proteger_configuracion(f);
    f.write((lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return f.commit();
}

QString leer_ini(const QString& seccion, const QString& clave) {
    return leer_ini_archivo(ruta_configuracion(), seccion, clave);
}

void escribir_ini(const QString& seccion, const QString& clave, const QString& valor) {
    escribir_ini_archivo(ruta_configuracion(), seccion, clave, valor);
}

QString leer_parametro_ini(const QString& clave) { return leer_ini(QStringLiteral("PARAMETROS"), clave); }

void grabar_parametro_ini(const QString& clave, const QString& valor) {
    escribir_ini(QStringLiteral("PARAMETROS"), clave, valor);
}

}  // namespace INI_Functions
