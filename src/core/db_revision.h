#pragma once
// Checks of a database file before the program relies on it: whether it is a database at
// all, whole, holds the tables the program reads, is free of another program's lock and
// takes a change. A failing file is named with its cause; the check never changes it, but
// for rolling back a change that was cut short.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct sqlite3;

namespace DB_Functions {

enum class FallaBase {
    Ninguna,
    NoExiste,
    Vacia,        // 0 bytes
    NoEsBase,     // not an SQLite file
    Danada,       // truncated, damaged pages or header
    Incompleta,   // a database without a table the program reads
    Bloqueada,    // another program holds a lock longer than the check waits
    SoloLectura,  // the file (or its folder) cannot be changed
    SinPermiso,   // the system refuses to read or write it
    SinEspacio,   // no room for the change
    DiarioAjeno,  // beside it a journal of another copy of the file that could not be set aside
    Otra,
};

struct RevisionBase {
    FallaBase falla = FallaBase::Ninguna;
    QString causa;    // as a message says it after the file's name: "está dañado"
    QString detalle;  // the engine's or the system's own words, for the log
    bool correcta() const { return falla == FallaBase::Ninguna; }
};

enum class Integridad {
    Ninguna,
    Rapida,    // the engine's quick check: every page and record readable
    Completa,  // the engine's full integrity check, indexes included
};

struct AlcanceRevision {
    QStringList tablas;  // tables that must be readable
    Integridad integridad = Integridad::Ninguna;
    bool escritura = false;  // must take a change: no other writer, not read-only, room for its journal
    // Statements that must compile on the file: the columns the program reads. One that
    // does not makes the file Incompleta.
    QStringList sentencias;
    // The integrity check takes seconds on a file of years: with `espera`, the whole check runs
    // on a thread of its own while this one hears the milliseconds gone (Trabajo_Aparte).
    std::function<void(qint64 milisegundos)> espera = {};
};

// The engine's check of the file `ruta` alone, on a read-only connection of its own that
// changes nothing (a journal beside it is not played): Danada with the engine's words when it
// fails. With `espera`, as AlcanceRevision::espera.
RevisionBase revisar_integridad_archivo(const QString& ruta, Integridad integridad,
                                        const std::function<void(qint64 milisegundos)>& espera = {});

// The first 100 bytes and the size only: exists, not empty, starts as an SQLite file,
// and is not shorter than its header says. Cheap for a file of any size.
RevisionBase revisar_encabezado(const QString& ruta);

// The header, then the file opened by the engine as far as `alcance` asks. A change that a
// kill cut short (its journal still beside the file) is first rolled back by one
// read-write open, as the engine would at its next write: the file is then judged whole; a
// journal of another copy of the file is set aside, never played (DiarioAjeno when it cannot
// be). A lock of
// another program is waited for `espera_bloqueo_ms` before the file counts as locked.
RevisionBase revisar_base(const QString& ruta, const AlcanceRevision& alcance);

int espera_bloqueo_ms();

// A change cut short (a kill during a commit) leaves its journal beside the file, and the
// file itself may then be shorter or longer than its header says until the engine puts the
// old pages back. That happens at the first read of a connection that may write; a
// read-only one refuses the file instead. This does it once; nothing when there is no
// journal or the file cannot be opened for writing. A journal of another copy of the file
// is set aside instead (apartar_diario_ajeno).
void recuperar_diario(const QString& ruta);

// Whether the rollback journal beside `ruta` ("<ruta>-journal") was written for that very
// file: a kill during a change leaves it, and the engine plays it back at the next open. A
// file put back from another copy (yesterday's, a backup) beside it is not the file the
// journal was written for: played into it, the journal mixes pages of two files. Told by
// the journal's own copy of page 1 against the file's (the engine moves the file's change
// counter on by one when it writes page 1 back), else by the file's size in pages.
enum class PertenenciaDiario { SinDiario, Propio, Ajeno };
PertenenciaDiario pertenencia_diario(const QString& ruta);

// A journal that does not belong to the file beside it renamed out of the engine's sight
// ("<ruta>-journal-ajeno-yyyyMMdd-HHmmss"); the name it got, or "" when there was none to
// set aside or the rename failed.
QString apartar_diario_ajeno(const QString& ruta);

// What a failing engine call on an open file says about it, worded as the checks word it.
RevisionBase falla_del_motor(sqlite3* base, int codigo);

// An engine connection opened for a check or a change outside the database layer's own
// connections, closed on every way out.
struct CerrarBaseMotor {
    void operator()(sqlite3* base) const;
};
using BaseMotor = std::unique_ptr<sqlite3, CerrarBaseMotor>;

namespace pruebas {
// The wait for another program's lock in milliseconds (0 restores the normal wait).
void fijar_espera_bloqueo(int milisegundos);
}  // namespace pruebas

}  // namespace DB_Functions
