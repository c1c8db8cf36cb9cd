#pragma once
// The lock of the working folder ("Brisolvek.lock"): which running copy of the program owns
// the folder. The system's advisory lock on the file decides it, held for the life of the
// process and let go by the system when the process ends however it ends: a lock file that
// no live process holds is left over, whatever it says. What the file says (the owner's
// process, program and computer, written once the lock is held) only tells the user whose
// it was. On a folder shared over a network the lock reaches the other computers where the
// file system carries it (NFS does); where it does not, what the file says of another
// computer is for the start to ask the user about.
#include <QString>
#include <functional>

namespace Bloqueo_Carpeta {

// Whose the lock file says it is (empty fields when it says nothing readable).
struct Dueno {
    qint64 pid = 0;
    QString programa;
    QString equipo;
    bool vacio() const { return pid <= 0 && programa.isEmpty() && equipo.isEmpty(); }
};

class Bloqueo {
public:
    enum class Estado {
        Libre,       // not tried yet, or let go
        Tomado,      // this process holds it
        Ocupado,     // a live process holds it
        NoEsArchivo, // something other than a regular file stands under the lock's name
        Error,       // the system refused (`error`)
    };

    Bloqueo() = default;
    ~Bloqueo();
    Bloqueo(const Bloqueo&) = delete;
    Bloqueo& operator=(const Bloqueo&) = delete;

    // Tries once, without waiting, to take the lock of the file `ruta` (made, its owner's
    // alone, when missing). Tomado: this copy holds the folder; the file is not yet written.
    Estado tomar(const QString& ruta);
    Estado estado() const { return estado_; }
    int error() const { return error_; }

    // Once taken: whether the file was there before (a run that did not end cleanly left it)
    // and the owner it named then.
    bool habia() const { return habia_; }
    const Dueno& dueno_anterior() const { return anterior_; }

    // Writes this process as the owner. 0, or the system's error number (the lock is held
    // all the same).
    int escribir_dueno();

    // Lets the lock go. `borrar`: the file is removed first, while still held (a clean end),
    // so that the next start finds none; otherwise it stays as it is.
    void soltar(bool borrar);

private:
    QString ruta_;
    int fd_ = -1;
    Estado estado_ = Estado::Libre;
    int error_ = 0;
    bool habia_ = false;
    bool escrito_ = false;
    Dueno anterior_;
};

// What the lock file at `ruta` says of its owner, read as a small regular file; nothing
// when it says nothing readable.
Dueno leer_dueno(const QString& ruta);

namespace pruebas {
// Runs once, at the next write of an owner, between taking the lock and writing (a start whose
// write stalls).
void antes_de_escribir(std::function<void()> accion);
}  // namespace pruebas

}  // namespace Bloqueo_Carpeta
