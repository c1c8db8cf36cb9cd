#pragma once
// What the benchmarks over a generated lists database share: message boxes that answer at
// once with their first button, and a working folder (BRISOLVEK_HOME) holding a lists
// database of the given size and the customer database brought up to date.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
#include <fstream>
#include <string>

#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/esquema_clientes.h"
#include "piso_motor.h"
#include "platform/dialogos.h"
#include "pricelists/indice_busqueda.h"

class DialogosMudos : public DialogosQt {
public:
    Respuesta mensaje(const QString&, Botones botones, Icono, const QString&, std::optional<Respuesta>) override {
        switch (botones) {
        case Botones::SiNo:
        case Botones::SiNoCancelar: return Respuesta::Si;
        case Botones::ReintentarCancelar: return Respuesta::Reintentar;
        case Botones::AbortarReintentarIgnorar: return Respuesta::Abortar;
        default: return Respuesta::Aceptar;
        }
    }
};

// False when the generator failed.
inline bool preparar_carpeta_bench(const QTemporaryDir& carpeta, qint64 articulos) {
    qputenv("BRISOLVEK_HOME", carpeta.path().toUtf8());
    const QString generador = QCoreApplication::applicationDirPath() + QStringLiteral("/generar_semillas");
    const QString archivoListas = carpeta.filePath(DB_Functions::kArchivoListas);
    if (QProcess::execute(generador, {QStringLiteral("--listas"), archivoListas, QStringLiteral("--articulos"), QString::number(articulos)}) != 0)
        return false;
    const QString clientes = carpeta.filePath(DB_Functions::kArchivoClientes);
    QFile::copy(Carpetas::ruta_instalacion(QStringLiteral("clientes.install")), clientes);
    QFile::setPermissions(clientes, QFile::ReadOwner | QFile::WriteOwner);
    Esquema_Clientes::actualizar_esquema();
    return true;
}

// A working folder (BRISOLVEK_HOME) holding copies of the shipped demo databases, the
// customer database brought up to date. False when a copy failed.
inline bool preparar_carpeta_demo(const QTemporaryDir& carpeta) {
    qputenv("BRISOLVEK_HOME", carpeta.path().toUtf8());
    for (const auto& [semilla, archivo] : {std::pair{QStringLiteral("Brisolvek.install"), DB_Functions::kArchivoListas},
                                           std::pair{QStringLiteral("clientes.install"), DB_Functions::kArchivoClientes}}) {
        const QString destino = carpeta.filePath(archivo);
        if (!QFile::copy(Carpetas::ruta_instalacion(semilla), destino) ||
            !QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner))
            return false;
    }
    Esquema_Clientes::actualizar_esquema();
    return true;
}

// The working folder: BRISOLVEK_BENCH_CARPETA keeps the generated databases between runs
// (they are made only when missing there); otherwise a temporary folder.
inline QString carpeta_de_trabajo(QTemporaryDir& temporal) {
    const QString fija = qEnvironmentVariable("BRISOLVEK_BENCH_CARPETA");
    if (fija.isEmpty()) return temporal.path();
    QDir().mkpath(fija);
    return QDir(fija).absolutePath();
}

// The lists database of `articulos` articles in `carpeta`, generated only when missing (under
// a partial name first, so a cut run never leaves half a file); false when the generator failed.
inline bool listas_en_carpeta(const QDir& carpeta, qint64 articulos) {
    const QString archivoListas = carpeta.filePath(DB_Functions::kArchivoListas);
    if (QFile::exists(archivoListas)) return true;
    const QString generador = QCoreApplication::applicationDirPath() + QStringLiteral("/generar_semillas");
    const QString parcial = archivoListas + QStringLiteral(".parcial");
    QFile::remove(parcial);
    return QProcess::execute(generador, {QStringLiteral("--listas"), parcial, QStringLiteral("--articulos"), QString::number(articulos)}) == 0 &&
           QFile::rename(parcial, archivoListas);
}

// The customer database in `carpeta`, the shipped copy's, when it has none; true when it was
// put there now.
inline bool clientes_en_carpeta(const QDir& carpeta) {
    const QString clientes = carpeta.filePath(DB_Functions::kArchivoClientes);
    if (QFileInfo::exists(clientes)) return false;
    QFile::copy(Carpetas::ruta_instalacion(QStringLiteral("clientes.install")), clientes);
    QFile::setPermissions(clientes, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

// Whether the working folder's search index is there and current (it then narrows a search);
// a stale one, being built again in the background, is waited for.
inline bool indice_busqueda_al_dia() {
    const Piso_Motor::BaseDesnuda base(Carpetas::ruta_programa(DB_Functions::kArchivoListas));
    const bool al_dia = !Tab_Listas::Indice_Busqueda::filtro(base.base(), {QStringLiteral("%cinta%")}).sql.isEmpty();
    Tab_Listas::Indice_Busqueda::soltar(base.base());
    Tab_Listas::Indice_Busqueda::esperar();
    return al_dia;
}

// The number of stored sales a sales benchmark asks for: BRISOLVEK_BENCH_VENTAS, else 100,000
// (a busy shop's year; 1,000,000 is its tenth).
inline qint64 ventas_pedidas() {
    bool ok = false;
    const qint64 pedidas = qEnvironmentVariable("BRISOLVEK_BENCH_VENTAS").toLongLong(&ok);
    return ok && pedidas > 0 ? pedidas : 100000;
}

// Vouchers stored twice in the generated previous release's file.
constexpr int kVentasRepetidas = 5;

// The moment of the generator's last sale of `ventas`: sale n is dated 2 January 2023 09:00
// plus n times five minutes.
inline QDateTime ultima_venta(qint64 ventas) { return QDateTime(QDate(2023, 1, 2), QTime(9, 0, 0)).addSecs((ventas - 1) * 300); }

// The folder that keeps the generated customer databases of `ventas` sales between runs
// (generating a million sales takes the better part of an hour): under BRISOLVEK_BENCH_CACHE,
// else the user's cache folder. It holds "anterior.zvqa", in the previous release's layout
// with a few vouchers stored twice, "clientes.zvqa", the same brought up to date, and the
// lists database of 1,000 articles they were made from. Made only when missing, in a
// partial folder renamed when whole, so a cut run never leaves half of it; "" when a
// generator failed.
inline QString ventas_en_cache(qint64 ventas) {
    QString raiz = qEnvironmentVariable("BRISOLVEK_BENCH_CACHE");
    if (raiz.isEmpty()) raiz = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/brisolvek-bench");
    const QDir cache(raiz);
    const QString nombre = QStringLiteral("ventas-%1").arg(ventas);
    const QString hecha = cache.filePath(nombre);
    if (QFile::exists(QDir(hecha).filePath(DB_Functions::kArchivoClientes))) return hecha;
    const QString parcial = hecha + QStringLiteral(".parcial");
    QDir(parcial).removeRecursively();
    if (!QDir().mkpath(parcial)) return QString();
    const QDir p(parcial);
    const QString bin = QCoreApplication::applicationDirPath();
    const QString clientes = p.filePath(DB_Functions::kArchivoClientes);
    if (QProcess::execute(bin + QStringLiteral("/generar_semillas"),
                          {QStringLiteral("--listas"), p.filePath(DB_Functions::kArchivoListas), QStringLiteral("--articulos"), QStringLiteral("1000")}) != 0 ||
        !QFile::copy(Carpetas::ruta_instalacion(QStringLiteral("clientes.install")), clientes) ||
        !QFile::setPermissions(clientes, QFile::ReadOwner | QFile::WriteOwner))
        return QString();
    const QString generador = bin + QStringLiteral("/generar_ventas");
    if (QProcess::execute(generador, {parcial, QString::number(ventas), QStringLiteral("--repetidos"), QString::number(kVentasRepetidas),
                                      QStringLiteral("--formato-anterior")}) != 0 ||
        !QFile::copy(clientes, p.filePath(QStringLiteral("anterior.zvqa"))))
        return QString();
    // No sales more: the file brought up to date as a start does, the voucher rules made.
    if (QProcess::execute(generador, {parcial, QStringLiteral("0")}) != 0) return QString();
    if (!QDir().rename(parcial, hecha)) return QString();
    return hecha;
}

// A copy of the file `archivo` of the cache folder `cache` as `destino`, the owner's alone.
inline bool copiar_de_cache(const QString& cache, const QString& archivo, const QString& destino) {
    QFile::remove(destino);
    return QFile::copy(QDir(cache).filePath(archivo), destino) && QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
}

// The file `archivo` out of the system's cache, as after the computer is switched on: its
// pages written, then dropped (only this file's; other files and processes keep theirs).
inline bool olvidar_en_cache(const QString& archivo) {
    const int fd = ::open(QFile::encodeName(archivo).constData(), O_RDONLY);
    if (fd < 0) return false;
    const bool bien = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return bien;
}

// The resident-set peak of this process, in megabytes (Linux).
inline double pico_mb() {
    std::ifstream estado("/proc/self/status");
    std::string linea;
    while (std::getline(estado, linea))
        if (linea.rfind("VmHWM:", 0) == 0) return std::strtod(linea.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

// Lets the peak start again from the present resident set (Linux).
inline void reiniciar_pico() {
    std::ofstream borrar("/proc/self/clear_refs");
    borrar << "5";
}

// How far above the resident set at its start `trabajo` takes this process's peak, in
// megabytes; the memory freed by earlier work is given back first, so that the work's own
// shows (glibc).
template <class Trabajo>
double memoria_de(Trabajo&& trabajo) {
    malloc_trim(0);
    reiniciar_pico();
    const double antes = pico_mb();
    trabajo();
    return pico_mb() - antes;

}
