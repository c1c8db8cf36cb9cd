#pragma once
// Whether a start must read the customer database whole (the engine's quick check) before
// anything writes to it. Reading every page costs seconds on a file of years of sales, so
// it is done only where the file can have been damaged: the program did not close cleanly
// last time (a kill, a power cut, a crash), another version of the program wrote it last
// (an upgrade), the file changed while the program was closed (put back from a copy, touched
// by another program), or a restore or an import wrote it.
//
// A clean close leaves a small marker beside the file ("clientes.cierre") with the program's
// version and the file's stamp as it closed it (its size, its times, its identity on the disk
// and the engine's change counter: a copy of the folder, or a page changed in place with the
// time of change put back, is not the file it describes); the start reads it and removes it
// at once, so that a run that does not end cleanly leaves none behind. Only a small regular
// file is read as a marker: anything else under its name is none.
#include <QString>

namespace Marca_Cierre {

enum class Motivo {
    Ninguno,           // the last close was clean and the file is as it left it
    CierreIncompleto,  // no marker (or a lock left behind): the last run did not end cleanly
    OtraVersion,       // the marker is another version's
    ArchivoCambiado,   // the file is not the one the marker describes
    Pedido,            // the run that wrote the marker asked for it (a restore)
};

struct Revision {
    Motivo motivo = Motivo::Ninguno;
    QString porque;  // the reason as the log says it; "" for Ninguno
    bool completa() const { return motivo != Motivo::Ninguno; }
};

// The marker of the database file `base`: beside it, its name ending in ".cierre".
QString ruta_marca(const QString& base);

// At the start, once this copy holds the working folder's lock: what the marker says of
// `base` for a program of `version`, the marker removed. A marker that cannot be removed
// asks for the check, since it could not tell the next start about this run.
Revision tomar(const QString& base, const QString& version);

// The next start checks the file whole whatever this run does: a restore or an import
// wrote it. `porque` goes to that start's log.
void pedir_revision(const QString& porque);

// At a clean close, after the last write to `base`: the marker written (through a temporary
// file and a rename). 0, or the system's error number (the next start then checks).
int dejar(const QString& base, const QString& version);

namespace pruebas {
// Forgets a check asked for by pedir_revision, as a new process starts.
void olvidar_pedido();
}  // namespace pruebas

}  // namespace Marca_Cierre
