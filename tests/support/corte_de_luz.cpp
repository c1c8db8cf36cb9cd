/*
 * Registers a default SQLite VFS that forwards to the system's own and keeps, per path, the state
 * that would survive a power cut. Writes, truncations, syncs, deletions and the creation of named
 * files first call antes under one lock: it runs the test's hook and records the file's earlier
 * state before the real operation goes ahead. A successful sync or synced deletion then updates
 * that record. foto copies the records and dejar puts such a copy on disk. Close the connections
 * before the object goes, because their open files point into its Estado.
 */
#include "support/corte_de_luz.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <mutex>

namespace {

struct Duradero {
    CorteDeLuz::Archivo queda;   // what a cut leaves
    bool sincroniza_carpeta = false;  // its next sync also makes its name last
};

}  // namespace

struct CorteDeLuz::Estado {
    sqlite3_vfs vfs{};
    sqlite3_vfs* sistema = nullptr;
    CorteDeLuz* dueno = nullptr;
    // Recursive because the hook runs with the lock held and may call foto, which takes it again
    // on the same thread.
    mutable std::recursive_mutex cerrojo;
    QMap<QString, Duradero> archivos;

    // The file as it stands on the disk now, as lasting: a file that was there before any
    // change the engine made is taken as already synced.
    Duradero& seguir(const QString& ruta) {
        // A path already recorded is returned untouched; reading the disk again would count
        // unsynced writes as lasting. A file that cannot be opened, such as one about to be
        // created, is recorded with existe false.
        auto it = archivos.find(ruta);
        if (it != archivos.end()) return *it;
        Duradero d;
        QFile archivo(ruta);
        if (archivo.open(QIODevice::ReadOnly)) {
            d.queda.existe = true;
            d.queda.bytes = archivo.readAll();
        }
        return archivos[ruta] = d;
    }
    void antes(const QString& ruta) {
        // The hook runs before the path is recorded, so a foto taken inside it does not list a
        // file that is about to change for the first time.
        if (dueno->antes_de_cada_cambio) dueno->antes_de_cada_cambio();
        if (!ruta.isEmpty()) seguir(ruta);
    }
};

namespace {


// SQLite allocates szOsFile raw bytes and uses them as an sqlite3_file, so base must stay the
// first member. No constructor or destructor runs on that block, which is why ruta is a plain
// pointer made in abrir and deleted by hand. The system's own file object lies directly behind
// this struct.
struct ArchivoEnvuelto {
    sqlite3_file base;
    CorteDeLuz::Estado* estado;
    QString* ruta;  // empty for the engine's nameless temporary files
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<ArchivoEnvuelto*>(f)->real; }
CorteDeLuz::Estado& estado(sqlite3_file* f) { return *reinterpret_cast<ArchivoEnvuelto*>(f)->estado; }
const QString& ruta(sqlite3_file* f) { return *reinterpret_cast<ArchivoEnvuelto*>(f)->ruta; }

QByteArray leer(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

int cerrar(sqlite3_file* f) {
    auto* e = reinterpret_cast<ArchivoEnvuelto*>(f);
    const int r = e->real->pMethods ? e->real->pMethods->xClose(e->real) : SQLITE_OK;
    delete e->ruta;
    e->ruta = nullptr;
    return r;
}
int leer_bytes(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); }
int escribir(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    const std::lock_guard<std::recursive_mutex> c(estado(f).cerrojo);
    // This must come before the real write: on a file's first change antes reads the disk, and
    // afterwards it would record the new bytes as already synced.
    estado(f).antes(ruta(f));
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
int cortar(sqlite3_file* f, sqlite3_int64 n) {
    const std::lock_guard<std::recursive_mutex> c(estado(f).cerrojo);
    estado(f).antes(ruta(f));
    return real(f)->pMethods->xTruncate(real(f), n);
}
int sincronizar(sqlite3_file* f, int banderas) {
    const std::lock_guard<std::recursive_mutex> c(estado(f).cerrojo);
    estado(f).antes(ruta(f));
    const int r = real(f)->pMethods->xSync(real(f), banderas);
    // A failed sync leaves the record as it was, and nameless files have none. Otherwise the whole
    // file is read back: with 4096 bytes synced and 4096 more written, the record holds 4096 until
    // this point and 8192 after it. The bytes are stored even while existe is false, since the
    // name lasts by a separate rule.
    if (r != SQLITE_OK || ruta(f).isEmpty()) return r;
    Duradero& d = estado(f).archivos[ruta(f)];
    d.queda.bytes = leer(ruta(f));
    if (d.sincroniza_carpeta) {
        d.queda.existe = true;
        d.sincroniza_carpeta = false;
    }
    return r;
}
int tamano(sqlite3_file* f, sqlite3_int64* n) { return real(f)->pMethods->xFileSize(real(f), n); }
int bloquear(sqlite3_file* f, int n) { return real(f)->pMethods->xLock(real(f), n); }
int desbloquear(sqlite3_file* f, int n) { return real(f)->pMethods->xUnlock(real(f), n); }
int reservado(sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); }
int control(sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); }
int sector(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int caracteristicas(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
// The shared-memory calls go straight through, without hook or lock, and add nothing to the
// records.
int shm_map(sqlite3_file* f, int i, int n, int b, void volatile** p) { return real(f)->pMethods->xShmMap(real(f), i, n, b, p); }
int shm_lock(sqlite3_file* f, int o, int n, int b) { return real(f)->pMethods->xShmLock(real(f), o, n, b); }
void shm_barrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int shm_unmap(sqlite3_file* f, int b) { return real(f)->pMethods->xShmUnmap(real(f), b); }
int fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return real(f)->pMethods->xFetch(real(f), o, n, p); }
int unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

// Version 3 tells SQLite that the shared-memory and xFetch/xUnfetch entries may be called.
const sqlite3_io_methods kMetodos = {3,        cerrar,  leer_bytes, escribir,  cortar,   sincronizar,     tamano,
                                     bloquear, desbloquear, reservado, control, sector, caracteristicas, shm_map,
                                     shm_lock, shm_barrier, shm_unmap, fetch,  unfetch};

int abrir(sqlite3_vfs* vfs, sqlite3_filename nombre, sqlite3_file* f, int banderas, int* salida) {
    auto* e = static_cast<CorteDeLuz::Estado*>(vfs->pAppData);
    auto* envuelto = reinterpret_cast<ArchivoEnvuelto*>(f);
    // SQLite calls xClose after a failed xOpen only if pMethods is set. It stays null until the
    // real open succeeds, so the failure path below has to free ruta itself.
    envuelto->base.pMethods = nullptr;
    envuelto->estado = e;
    envuelto->ruta = new QString(nombre ? QString::fromUtf8(nombre) : QString());
    envuelto->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(ArchivoEnvuelto));
    // Must be worked out before xOpen, which creates the file. Opening an existing file changes
    // nothing, so it is not recorded here.
    const bool nuevo = (banderas & SQLITE_OPEN_CREATE) && nombre && !QFileInfo::exists(*envuelto->ruta);
    {
        const std::lock_guard<std::recursive_mutex> c(e->cerrojo);
        if (nuevo) e->antes(*envuelto->ruta);
        const int r = e->sistema->xOpen(e->sistema, nombre, envuelto->real, banderas, salida);
        if (r != SQLITE_OK) {
            delete envuelto->ruta;
            envuelto->ruta = nullptr;
            return r;
        }
        // The system's layer syncs the folder of a journal it has just made at its first sync.
        if (nuevo && (banderas & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL)))
            e->archivos[*envuelto->ruta].sincroniza_carpeta = true;
    }
    envuelto->base.pMethods = &kMetodos;
    return SQLITE_OK;
}

int borrar(sqlite3_vfs* vfs, const char* nombre, int sincronizarCarpeta) {
    auto* e = static_cast<CorteDeLuz::Estado*>(vfs->pAppData);
    const std::lock_guard<std::recursive_mutex> c(e->cerrojo);
    const QString r = QString::fromUtf8(nombre);
    e->antes(r);
    const int resultado = e->sistema->xDelete(e->sistema, nombre, sincronizarCarpeta);
    // Without a folder sync the old record stays, so a cut brings the file back. After a synced
    // deletion the entry is emptied but kept: its existe of false is what makes dejar remove the
    // file.
    if (resultado == SQLITE_OK && sincronizarCarpeta) {
        Duradero& d = e->archivos[r];
        d.queda = {};
        d.sincroniza_carpeta = false;
    }
    return resultado;
}

// The forwarders below hand the system's functions their own VFS pointer rather than v, whose
// pAppData holds an Estado.
sqlite3_vfs* sistema(sqlite3_vfs* vfs) { return static_cast<CorteDeLuz::Estado*>(vfs->pAppData)->sistema; }
int acceder(sqlite3_vfs* v, const char* n, int b, int* r) { return sistema(v)->xAccess(sistema(v), n, b, r); }
int ruta_completa(sqlite3_vfs* v, const char* n, int t, char* s) { return sistema(v)->xFullPathname(sistema(v), n, t, s); }
void* dl_abrir(sqlite3_vfs* v, const char* n) { return sistema(v)->xDlOpen(sistema(v), n); }
void dl_error(sqlite3_vfs* v, int n, char* s) { sistema(v)->xDlError(sistema(v), n, s); }
void (*dl_simbolo(sqlite3_vfs* v, void* p, const char* s))(void) { return sistema(v)->xDlSym(sistema(v), p, s); }
void dl_cerrar(sqlite3_vfs* v, void* p) { sistema(v)->xDlClose(sistema(v), p); }
int azar(sqlite3_vfs* v, int n, char* s) { return sistema(v)->xRandomness(sistema(v), n, s); }
int dormir(sqlite3_vfs* v, int n) { return sistema(v)->xSleep(sistema(v), n); }
int hora(sqlite3_vfs* v, double* r) { return sistema(v)->xCurrentTime(sistema(v), r); }
int ultimo_error(sqlite3_vfs* v, int n, char* s) { return sistema(v)->xGetLastError(sistema(v), n, s); }
int hora64(sqlite3_vfs* v, sqlite3_int64* r) { return sistema(v)->xCurrentTimeInt64(sistema(v), r); }
int poner_llamada(sqlite3_vfs* v, const char* n, sqlite3_syscall_ptr p) { return sistema(v)->xSetSystemCall(sistema(v), n, p); }
sqlite3_syscall_ptr tomar_llamada(sqlite3_vfs* v, const char* n) { return sistema(v)->xGetSystemCall(sistema(v), n); }
const char* siguiente_llamada(sqlite3_vfs* v, const char* n) { return sistema(v)->xNextSystemCall(sistema(v), n); }

}  // namespace

CorteDeLuz::CorteDeLuz() : estado_(std::make_unique<Estado>()) {
    Estado& e = *estado_;
    e.dueno = this;
    // Look this up before registering below; afterwards the default would be this very VFS and
    // each call would forward to itself.
    e.sistema = sqlite3_vfs_find(nullptr);
    e.vfs.iVersion = 3;
    // Room for both file objects in one block: the wrapper, then the system's, as abrir lays them
    // out.
    e.vfs.szOsFile = int(sizeof(ArchivoEnvuelto)) + e.sistema->szOsFile;
    e.vfs.mxPathname = e.sistema->mxPathname;
    e.vfs.zName = "corte_de_luz";
    e.vfs.pAppData = &e;
    e.vfs.xOpen = abrir;
    e.vfs.xDelete = borrar;
    e.vfs.xAccess = acceder;
    e.vfs.xFullPathname = ruta_completa;
    e.vfs.xDlOpen = dl_abrir;
    e.vfs.xDlError = dl_error;
    e.vfs.xDlSym = dl_simbolo;
    e.vfs.xDlClose = dl_cerrar;
    e.vfs.xRandomness = azar;
    e.vfs.xSleep = dormir;
    e.vfs.xCurrentTime = hora;
    e.vfs.xGetLastError = ultimo_error;
    e.vfs.xCurrentTimeInt64 = hora64;
    e.vfs.xSetSystemCall = poner_llamada;
    e.vfs.xGetSystemCall = tomar_llamada;
    e.vfs.xNextSystemCall = siguiente_llamada;
    sqlite3_vfs_register(&e.vfs, 1);
}

// Registering the system's VFS again with 1 makes it the default for connections opened later.
CorteDeLuz::~CorteDeLuz() {
    sqlite3_vfs_unregister(&estado_->vfs);
    sqlite3_vfs_register(estado_->sistema, 1);
}

CorteDeLuz::Foto CorteDeLuz::foto() const {
    const std::lock_guard<std::recursive_mutex> c(estado_->cerrojo);
    Foto f;
    for (auto it = estado_->archivos.cbegin(); it != estado_->archivos.cend(); ++it) f.insert(it.key(), it->queda);
    return f;
}

// Works through QFile, outside the VFS, so neither the hook nor the records notice. Being static,
// it can run after the object has gone. Files that the foto does not list are left as they are.
void CorteDeLuz::dejar(const Foto& foto) {
    for (auto it = foto.cbegin(); it != foto.cend(); ++it) {
        if (!it->existe) {
            QFile::remove(it.key());
            continue;
        }
        QFile archivo(it.key());
        if (archivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) archivo.write(it->bytes);
    }
}
