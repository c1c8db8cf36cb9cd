#include "core/ini.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

#include "core/ansi.h"
#include "core/carpetas.h"

namespace INI_Functions {
namespace {

const QByteArray kBomUtf8("\xEF\xBB\xBF");

// The file as text, line by line, with what it takes to write it back unchanged: each
// line's own end and the encoding of its bytes. Files written by this program are UTF-8;
// files of earlier Windows versions hold Windows-1252 bytes, which are no valid UTF-8.
// Both readings keep every byte, so the lines a write does not touch keep their bytes.
struct Contenido {
    bool legible = true;  // false: the file is there but cannot be read
    bool ansi = false;
    bool bom = false;
    QStringList lineas;
    QStringList finales;  // "\r\n", "\n", or "" for a last line without one

    // A line end after the last line, before more lines go after it.
    void terminar_ultima() {
        if (!finales.isEmpty() && finales.last().isEmpty()) finales.last() = QStringLiteral("\r\n");
    }
    void insertar(qsizetype posicion, const QString& linea) {
        if (posicion == lineas.size()) terminar_ultima();
        lineas.insert(posicion, linea);
        finales.insert(posicion, QStringLiteral("\r\n"));
    }
    // In the file's own encoding when every character has a code there, else in UTF-8.
    QByteArray bytes() const {
        QString texto;
        for (qsizetype i = 0; i < lineas.size(); ++i) texto += lineas[i] + finales[i];
        if (ansi) {
            if (const auto enAnsi = General_Functions::bytes_ansi(texto)) return *enAnsi;
        }
        return (bom ? kBomUtf8 : QByteArray()) + texto.toUtf8();
    }
};

QString decodificar(QByteArray bytes, Contenido& contenido) {
    contenido.bom = bytes.startsWith(kBomUtf8);
    if (contenido.bom) bytes.remove(0, kBomUtf8.size());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString texto = utf8.decode(bytes);
    if (!utf8.hasError()) return texto;
    contenido.ansi = true;
    if (contenido.bom) bytes.prepend(kBomUtf8);  // not UTF-8 after all: those bytes are text too
    contenido.bom = false;
    return General_Functions::texto_ansi(bytes);
}

Contenido leer_contenido(const QString& archivo) {
    Contenido contenido;
    QFile f(archivo);
    if (!f.exists()) return contenido;
    if (!f.open(QIODevice::ReadOnly)) {
        contenido.legible = false;
        return contenido;
    }
    const QString texto = decodificar(f.readAll(), contenido);
    qsizetype inicio = 0;
    while (inicio < texto.size()) {
        qsizetype fin = texto.indexOf(QLatin1Char('\n'), inicio);
        QString finLinea;
        if (fin < 0) {
            fin = texto.size();
        } else if (fin > inicio && texto.at(fin - 1) == QLatin1Char('\r')) {
            finLinea = QStringLiteral("\r\n");
            --fin;
        } else {
            finLinea = QStringLiteral("\n");
        }
        contenido.lineas << texto.mid(inicio, fin - inicio);
        contenido.finales << finLinea;
        inicio = fin + finLinea.size();
    }
    return contenido;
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
    const QStringList lineas = leer_contenido(archivo).lineas;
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
    Contenido contenido = leer_contenido(archivo);
    // A file that is there but cannot be read is never replaced by one holding a single key.
    if (!contenido.legible) return false;
    const QStringList& lineas = contenido.lineas;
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
            contenido.lineas[i] = nueva;
            escrito = true;
        } else if (!lineas[i].trimmed().isEmpty()) {
            ultimaDeSeccion = i;
        }
    }
    if (!escrito) {
        if (inicioSeccion >= 0) {
            contenido.insertar(ultimaDeSeccion + 1, nueva);
        } else {
            contenido.insertar(lineas.size(), QLatin1Char('[') + seccion.trimmed() + QLatin1Char(']'));
            contenido.insertar(lineas.size(), nueva);
        }
    }
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (QFileInfo(archivo).absoluteFilePath() == QFileInfo(ruta_configuracion()).absoluteFilePath())
        proteger_configuracion(f);
    f.write(contenido.bytes());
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
