#pragma once
// A power cut under the database files. While an object lives, an SQLite file layer (VFS)
// over the system's own is the engine's default: every connection opened meanwhile writes
// through it. For each file the engine changes it keeps what a power cut would leave of it,
// by the rules of a POSIX disk with a write-back cache:
// - a file's bytes last when the file is synced (fsync); anything written or cut off since
//   is lost;
// - a file's name lasts when its folder is synced after the name was made or removed: a
//   file made and not yet named on the disk is gone after a cut, a file deleted without a
//   folder sync comes back with its last synced bytes.
// The system's layer syncs the folder itself in two places, which this one follows: at the
// first sync of a journal it has just made (main, super journal or write-ahead log), and
// in a deletion the engine asks to be synced (its `syncDir`).
// `foto` is what a cut at that instant would leave; `dejar` puts it in place of the files,
// as the disk would be found at the next start.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

class CorteDeLuz {
public:
    struct Archivo {
        bool existe = false;  // the name is on the disk
        QByteArray bytes;     // what lasts of it
    };
    // Path → what would be left there; only the files the engine changed.
    using Foto = QMap<QString, Archivo>;

    CorteDeLuz();
    ~CorteDeLuz();
    CorteDeLuz(const CorteDeLuz&) = delete;
    CorteDeLuz& operator=(const CorteDeLuz&) = delete;

    // Called before each change the engine makes to a file (a write, a cut, a sync, a
    // deletion, a new file), while nothing of it has happened yet.
    std::function<void()> antes_de_cada_cambio;

    Foto foto() const;
    static void dejar(const Foto& foto);

    struct Estado;

private:
    std::unique_ptr<Estado> estado_;
};
