/*
 * Builds a duplicate-free list of folders and compares ELF headers. carpetas fills the list in
 * search order and hands it to leer_configuracion, which appends to it and calls itself for
 * include lines. otra_arquitectura does not use that list: it reads the header of the given file
 * and that of the running program. Neither raises an error: an unreadable file adds no folders, or
 * gives false.
 */
#include "platform/bibliotecas_sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

namespace Bibliotecas_Sistema {
namespace {

// The folders of one loader configuration file, its includes followed (each file once).
void leer_configuracion(const QString& archivo, QStringList& carpetas, QStringList& leidos) {
    // The canonical path is empty for a file that does not exist, and it resolves links, so files
    // that include each other end the recursion here.
    const QString canonico = QFileInfo(archivo).canonicalFilePath();
    if (canonico.isEmpty() || leidos.contains(canonico)) return;
    leidos << canonico;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QString base = QFileInfo(archivo).absolutePath();
    for (QString linea : QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'))) {
        linea = linea.section(QLatin1Char('#'), 0, 0).trimmed();
        if (linea.isEmpty()) continue;
        if (linea.startsWith(QLatin1String("include")) && linea.size() > 7 && linea.at(7).isSpace()) {
            const QString patron = linea.mid(8).trimmed();
            const QFileInfo donde(QDir(base), patron);
            const QDir carpeta = donde.absoluteDir();
            QStringList nombres = carpeta.entryList({donde.fileName()}, QDir::Files, QDir::Name);
            for (const QString& nombre : std::as_const(nombres)) leer_configuracion(carpeta.filePath(nombre), carpetas, leidos);
            continue;
        }
        if (linea.startsWith(QLatin1Char('/')) && !carpetas.contains(linea)) carpetas << linea;
    }
}

// The first twenty bytes of an ELF file (through its machine field), or nullopt.
std::optional<QByteArray> cabecera_elf(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = f.read(20);
    if (bytes.size() < 20 || !bytes.startsWith("\x7f" "ELF")) return std::nullopt;
    return bytes;
}

}  // namespace

QStringList carpetas(const QString& configuracion) {
    static const QRegularExpression separador(QStringLiteral("[:;]"));
    QStringList lista;
    for (const QString& c : qEnvironmentVariable("LD_LIBRARY_PATH").split(separador, Qt::SkipEmptyParts))
        if (!lista.contains(c)) lista << c;
    QStringList leidos;
    leer_configuracion(configuracion, lista, leidos);
    for (const char* c : {"/lib", "/usr/lib", "/lib64", "/usr/lib64", "/usr/local/lib"})
        if (!lista.contains(QString::fromLatin1(c))) lista << QString::fromLatin1(c);
    return lista;
}

bool otra_arquitectura(const QString& archivo) {
    const auto suya = cabecera_elf(archivo);
    // The running program's own file is the reference: an AArch64 library (machine 183) beside an
    // x86-64 program (62) already differs at byte 18.
    const auto propia = cabecera_elf(QStringLiteral("/proc/self/exe"));
    if (!suya || !propia) return false;
    // Class (byte 4), byte order (5) and machine (18 and 19).
    for (const int i : {4, 5, 18, 19})
        if (suya->at(i) != propia->at(i)) return true;
    return false;
}

}  // namespace Bibliotecas_Sistema
