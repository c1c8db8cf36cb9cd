#include "core/db_revision.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "core/comparacion_texto.h"
#include "core/escritura_archivos.h"
#include "core/trabajo_aparte.h"

namespace DB_Functions {
namespace {

constexpr int kEsperaNormalMs = 3000;

int& espera_fijada() {
    static int milisegundos = 0;
    return milisegundos;
}

const QString kNoEsBase = QStringLiteral("no es una base de datos");
const QString kDanada = QStringLiteral("está dañado");

quint32 entero_32(const uchar* p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]); }

// What a failing engine call says about the file.
RevisionBase por_codigo(sqlite3* base, int codigo) {
    const int extendido = base ? sqlite3_extended_errcode(base) : codigo;
    const int sistema = base ? sqlite3_system_errno(base) : 0;
    QString detalle = QString::fromUtf8(base ? sqlite3_errmsg(base) : sqlite3_errstr(codigo)) + QStringLiteral(" (") +
                      QString::number(extendido);
    if (sistema != 0) detalle += QStringLiteral(", ") + Escritura_Archivos::causa(sistema);
    detalle += QLatin1Char(')');
    switch (extendido & 0xff) {
    case SQLITE_NOTADB: return {FallaBase::NoEsBase, kNoEsBase, detalle};
    case SQLITE_CORRUPT: return {FallaBase::Danada, kDanada, detalle};
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return {FallaBase::Bloqueada, QStringLiteral("está bloqueado por otro programa"), detalle};
    case SQLITE_READONLY:
        if (extendido == SQLITE_READONLY_DIRECTORY)
            return {FallaBase::SoloLectura, QStringLiteral("no se puede modificar porque su carpeta es de solo lectura"), detalle};
        return {FallaBase::SoloLectura, QStringLiteral("es de solo lectura"), detalle};
    case SQLITE_FULL: return {FallaBase::SinEspacio, QStringLiteral("no se puede modificar porque el disco está lleno"), detalle};
    case SQLITE_PERM:
    case SQLITE_AUTH: return {FallaBase::SinPermiso, QStringLiteral("no se puede usar: permiso denegado"), detalle};
    default: break;
    }
    switch (sistema) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return {FallaBase::SinEspacio, QStringLiteral("no se puede modificar: ") + Escritura_Archivos::causa(sistema), detalle};
    case EACCES:
    case EPERM: return {FallaBase::SinPermiso, QStringLiteral("no se puede usar: permiso denegado"), detalle};
    case EROFS: return {FallaBase::SoloLectura, QStringLiteral("es de solo lectura: ") + Escritura_Archivos::causa(sistema), detalle};
    case 0: return {FallaBase::Otra, QStringLiteral("no se puede abrir"), detalle};
    default: return {FallaBase::Otra, QStringLiteral("no se puede usar: ") + Escritura_Archivos::causa(sistema), detalle};
    }
}

RevisionBase ejecutar_revisado(sqlite3* base, const char* sql) {
    const int codigo = sqlite3_exec(base, sql, nullptr, nullptr, nullptr);
    return codigo == SQLITE_OK ? RevisionBase{} : por_codigo(base, codigo);
}

// The engine's own check: "ok" as its only row, else the first problem it found.
RevisionBase revisar_integridad(sqlite3* base, Integridad integridad) {
    sqlite3_stmt* sentencia = nullptr;
    const char* sql = integridad == Integridad::Completa ? "PRAGMA integrity_check" : "PRAGMA quick_check";
    int codigo = sqlite3_prepare_v2(base, sql, -1, &sentencia, nullptr);
    if (codigo != SQLITE_OK) return por_codigo(base, codigo);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> liberar(sentencia, sqlite3_finalize);
    codigo = sqlite3_step(sentencia);
    if (codigo != SQLITE_ROW) return por_codigo(base, codigo);
    const QString primera = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sentencia, 0)));
    if (primera == QLatin1String("ok")) return {};
    return {FallaBase::Danada, kDanada, primera};
}

RevisionBase revisar_tabla(sqlite3* base, const QString& tabla) {
    const QByteArray sql = (QStringLiteral("SELECT 1 FROM \"") + QString(tabla).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                            QStringLiteral("\" WHERE 0=1"))
                               .toUtf8();
    sqlite3_stmt* sentencia = nullptr;
    const int codigo = sqlite3_prepare_v2(base, sql.constData(), -1, &sentencia, nullptr);
    sqlite3_finalize(sentencia);
    if (codigo == SQLITE_OK) return {};
    // A plain SQL error here is the missing table; anything else is the file's own fault.
    if ((sqlite3_extended_errcode(base) & 0xff) == SQLITE_ERROR)
        return {FallaBase::Incompleta,
                QStringLiteral("no contiene la tabla ") + tabla + QStringLiteral(" (no es una base de datos de Brisolvek o está incompleto)"),
                QString::fromUtf8(sqlite3_errmsg(base))};
    return por_codigo(base, codigo);
}

RevisionBase revisar_sentencia(sqlite3* base, const QString& sql) {
    sqlite3_stmt* sentencia = nullptr;
    const int codigo = sqlite3_prepare_v2(base, sql.toUtf8().constData(), -1, &sentencia, nullptr);
    sqlite3_finalize(sentencia);
    if (codigo == SQLITE_OK) return {};
    if ((sqlite3_extended_errcode(base) & 0xff) == SQLITE_ERROR)
        return {FallaBase::Incompleta,
                QStringLiteral("no tiene los datos que el programa lee (no es una base de datos de Brisolvek o está incompleto)"),
                QString::fromUtf8(sqlite3_errmsg(base))};
    return por_codigo(base, codigo);
}

// A change that is never kept: takes the write lock and writes the journal, then rolls back.
RevisionBase revisar_escritura(sqlite3* base) {
    if (sqlite3_db_readonly(base, "main") == 1)
        return {FallaBase::SoloLectura, QStringLiteral("es de solo lectura"), QStringLiteral("abierto por el motor solo para lectura")};
    RevisionBase r = ejecutar_revisado(base, "BEGIN IMMEDIATE");
    if (!r.correcta()) return r;
    r = ejecutar_revisado(base, "CREATE TABLE bvk_prueba_escritura (x)");
    sqlite3_exec(base, "ROLLBACK", nullptr, nullptr, nullptr);
    return r;
}

// The engine's rollback journal: a header (magic, record count, nonce, the database's size
// in pages when the change began, sector size, page size) padded to a sector, then records
// of page number, the page as it was, checksum; a journal may hold several such segments.
constexpr uchar kMagiaDiario[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

struct LecturaDiario {
    bool valido = false;        // a header of the engine: anything else is never played
    quint32 tamano_pagina = 0;
    quint32 paginas_inicio = 0;  // the database's size when the change began
    QByteArray pagina1;          // page 1 as it was, when the journal holds it
};

LecturaDiario leer_diario(QFile& diario) {
    LecturaDiario lectura;
    const qint64 tamano = diario.size();
    qint64 segmento = 0;
    while (segmento + 28 <= tamano && lectura.pagina1.isEmpty()) {
        if (!diario.seek(segmento)) break;
        const QByteArray cabecera = diario.read(28);
        if (cabecera.size() < 28 || !cabecera.startsWith(QByteArrayView(kMagiaDiario, sizeof kMagiaDiario))) break;
        const auto* b = reinterpret_cast<const uchar*>(cabecera.constData());
        const quint32 registros = entero_32(b + 8);
        const quint32 sector = entero_32(b + 20);
        const quint32 pagina = entero_32(b + 24);
        if (pagina < 512 || pagina > 65536 || (pagina & (pagina - 1)) != 0 || sector < 512 || sector > 65536) break;
        if (segmento == 0) {
            lectura.valido = true;
            lectura.tamano_pagina = pagina;
            lectura.paginas_inicio = entero_32(b + 16);
        } else if (pagina != lectura.tamano_pagina) {
            break;
        }
        const qint64 largoRegistro = qint64(pagina) + 8;
        qint64 registro = segmento + sector;
        // 0xffffffff: as many records as the file holds.
        const qint64 cuantos = registros == 0xffffffffu ? (tamano - registro) / largoRegistro : qint64(registros);
        for (qint64 i = 0; i < cuantos && registro + largoRegistro <= tamano; ++i, registro += largoRegistro) {
            if (!diario.seek(registro)) return lectura;
            const QByteArray numero = diario.read(4);
            if (numero.size() == 4 && entero_32(reinterpret_cast<const uchar*>(numero.constData())) == 1) {
                lectura.pagina1 = diario.read(pagina);
                break;
            }
        }
        // The next segment starts at the sector after this one's records.
        const qint64 fin = registro;
        segmento = (fin + sector - 1) / sector * sector;
        if (registros == 0 || registros == 0xffffffffu) break;
    }
    return lectura;
}

}  // namespace

PertenenciaDiario pertenencia_diario(const QString& ruta) {
    QFile diario(ruta + QStringLiteral("-journal"));
    if (!diario.exists() || diario.size() == 0) return PertenenciaDiario::SinDiario;
    if (!diario.open(QIODevice::ReadOnly)) return PertenenciaDiario::Propio;  // the engine meets it as it meets it
    const LecturaDiario lectura = leer_diario(diario);
    if (!lectura.valido) return PertenenciaDiario::SinDiario;  // the engine plays no such journal back
    QFile base(ruta);
    if (!base.open(QIODevice::ReadOnly)) return PertenenciaDiario::Propio;
    const QByteArray cabecera = base.read(100);
    // A file whose header a kill left unreadable needs its journal most.
    if (cabecera.size() < 100 || !cabecera.startsWith(QByteArrayView("SQLite format 3\0", 16))) return PertenenciaDiario::Propio;
    const auto* b = reinterpret_cast<const uchar*>(cabecera.constData());
    quint32 pagina = quint32(b[16]) << 8 | b[17];
    if (pagina == 1) pagina = 65536;
    if (pagina != lectura.tamano_pagina) return PertenenciaDiario::Ajeno;
    const quint32 contador = entero_32(b + 24);
    if (!lectura.pagina1.isEmpty()) {
        // Page 1 goes back to the file with the change counter moved on by one; until then
        // the file's page 1 is the journal's own copy, byte for byte.
        const quint32 contadorDiario = entero_32(reinterpret_cast<const uchar*>(lectura.pagina1.constData()) + 24);
        if (contador == contadorDiario + 1) return PertenenciaDiario::Propio;
        if (contador != contadorDiario) return PertenenciaDiario::Ajeno;
        if (!base.seek(0)) return PertenenciaDiario::Propio;
        return base.read(pagina) == lectura.pagina1 ? PertenenciaDiario::Propio : PertenenciaDiario::Ajeno;
    }
    // Page 1 never changed: the file's size in its header is still the one the change began with.
    const quint32 paginas = entero_32(b + 28);
    if (paginas > 0 && contador == entero_32(b + 92) && lectura.paginas_inicio > 0 && paginas != lectura.paginas_inicio)
        return PertenenciaDiario::Ajeno;
    return PertenenciaDiario::Propio;
}

QString apartar_diario_ajeno(const QString& ruta) {
    if (pertenencia_diario(ruta) != PertenenciaDiario::Ajeno) return {};
    const QString diario = ruta + QStringLiteral("-journal");
    // A name the engine never looks for, kept for whoever wants to see it.
    const QString base = diario + QStringLiteral("-ajeno-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString apartado = base;
    for (int n = 2; QFileInfo::exists(apartado); ++n) apartado = base + QStringLiteral("-%1").arg(n);
    if (std::rename(QFile::encodeName(diario).constData(), QFile::encodeName(apartado).constData()) != 0) {
        // Left where it is, it would be played into the file: the file is not opened.
        return {};
    }
    Escritura_Archivos::sincronizar_carpeta(QFileInfo(ruta).absolutePath());
    return apartado;
}

void recuperar_diario(const QString& ruta) {
    const QFileInfo diario(ruta + QStringLiteral("-journal"));
    if (!diario.exists() || diario.size() == 0) return;
    // A journal of another copy of the file is never played into it.
    if (pertenencia_diario(ruta) == PertenenciaDiario::Ajeno && apartar_diario_ajeno(ruta).isEmpty()) return;
    if (!QFileInfo::exists(diario.filePath())) return;
    sqlite3* abierta = nullptr;
    const int codigo = sqlite3_open_v2(QFile::encodeName(ruta).constData(), &abierta, SQLITE_OPEN_READWRITE, nullptr);
    const BaseMotor base(abierta);
    if (codigo != SQLITE_OK) return;  // the checks below name the cause
    sqlite3_busy_timeout(abierta, espera_bloqueo_ms());
    sqlite3_exec(abierta, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

RevisionBase falla_del_motor(sqlite3* base, int codigo) { return por_codigo(base, codigo); }

void CerrarBaseMotor::operator()(sqlite3* base) const { sqlite3_close_v2(base); }

int espera_bloqueo_ms() { return espera_fijada() > 0 ? espera_fijada() : kEsperaNormalMs; }

void pruebas::fijar_espera_bloqueo(int milisegundos) { espera_fijada() = milisegundos; }

RevisionBase revisar_integridad_archivo(const QString& ruta, Integridad integridad, const std::function<void(qint64)>& espera) {
    RevisionBase r;
    Trabajo_Aparte::esperar(
        [&] {
            sqlite3* abierta = nullptr;
            const int codigo = sqlite3_open_v2(QFile::encodeName(ruta).constData(), &abierta, SQLITE_OPEN_READONLY, nullptr);
            const BaseMotor base(abierta);
            if (codigo != SQLITE_OK) {
                r = por_codigo(abierta, codigo);
                return;
            }
            sqlite3_extended_result_codes(abierta, 1);
            sqlite3_busy_timeout(abierta, espera_bloqueo_ms());
            Comparacion_Texto::registrar(abierta);
            r = revisar_integridad(abierta, integridad);
        },
        espera);
    return r;
}

RevisionBase revisar_encabezado(const QString& ruta) {
    const QFileInfo info(ruta);
    if (!info.exists()) return {FallaBase::NoExiste, QStringLiteral("no existe"), {}};
    if (!info.isFile()) return {FallaBase::NoEsBase, kNoEsBase, QStringLiteral("no es un archivo")};
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return {FallaBase::SinPermiso, QStringLiteral("no se puede leer"), archivo.errorString()};
    const qint64 tamano = archivo.size();
    if (tamano == 0) return {FallaBase::Vacia, QStringLiteral("está vacío (0 bytes)"), {}};
    const QByteArray cabecera = archivo.read(100);
    if (cabecera.size() < 100 || !cabecera.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return {FallaBase::NoEsBase, kNoEsBase, QStringLiteral("no empieza como un archivo de SQLite")};
    const auto* b = reinterpret_cast<const uchar*>(cabecera.constData());
    quint32 pagina = quint32(b[16]) << 8 | b[17];
    if (pagina == 1) pagina = 65536;
    if (pagina < 512 || pagina > 65536 || (pagina & (pagina - 1)) != 0)
        return {FallaBase::Danada, kDanada, QStringLiteral("tamaño de página no válido en la cabecera: %1").arg(pagina)};
    // The page count of the header counts only when the engine marked it current.
    const quint32 paginas = entero_32(b + 28);
    if (paginas > 0 && entero_32(b + 24) == entero_32(b + 92) && tamano < qint64(paginas) * pagina)
        return {FallaBase::Danada, kDanada,
                QStringLiteral("el archivo mide %1 bytes y su cabecera indica %2").arg(tamano).arg(qint64(paginas) * pagina)};
    return {};
}

RevisionBase revisar_base(const QString& ruta, const AlcanceRevision& alcance) {
    if (alcance.espera && alcance.integridad != Integridad::Ninguna) {
        // All of it on a thread of its own: its connection is its own from the open on.
        AlcanceRevision aparte = alcance;
        aparte.espera = {};
        RevisionBase r;
        Trabajo_Aparte::esperar([&] { r = revisar_base(ruta, aparte); }, alcance.espera);
        return r;
    }
    recuperar_diario(ruta);
    if (pertenencia_diario(ruta) == PertenenciaDiario::Ajeno)
        return {FallaBase::DiarioAjeno,
                QStringLiteral("tiene junto a él un diario de cambios (") + QFileInfo(ruta).fileName() +
                    QStringLiteral("-journal) que no le corresponde y no se pudo apartar"),
                {}};
    RevisionBase r = revisar_encabezado(ruta);
    if (!r.correcta()) return r;
    sqlite3* abierta = nullptr;
    const int banderas = alcance.escritura ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    const int codigo = sqlite3_open_v2(QFile::encodeName(ruta).constData(), &abierta, banderas, nullptr);
    const BaseMotor base(abierta);
    if (codigo != SQLITE_OK) return por_codigo(abierta, codigo);
    sqlite3_extended_result_codes(abierta, 1);
    sqlite3_busy_timeout(abierta, espera_bloqueo_ms());
    // The indexes were built with the program's comparison of texts; checked with another
    // they would look out of order.
    Comparacion_Texto::registrar(abierta);
    // Reading the schema tells a database from any other file and meets another writer's lock.
    r = ejecutar_revisado(abierta, "SELECT count(*) FROM sqlite_master");
    if (!r.correcta()) return r;
    if (alcance.integridad != Integridad::Ninguna) {
        r = revisar_integridad(abierta, alcance.integridad);
        if (!r.correcta()) return r;
    }
    for (const QString& tabla : alcance.tablas) {
        r = revisar_tabla(abierta, tabla);
        if (!r.correcta()) return r;
    }
    for (const QString& sql : alcance.sentencias) {
        r = revisar_sentencia(abierta, sql);
        if (!r.correcta()) return r;
    }
    if (alcance.escritura) return revisar_escritura(abierta);
    return {};
}

}  // namespace DB_Functions
