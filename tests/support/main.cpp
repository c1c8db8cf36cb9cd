// Test main: an offscreen QApplication, es_AR regional formats, GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <optional>

#include "core/db_functions.h"
#include "core/regional.h"

#if defined(__SANITIZE_ADDRESS__)
// Leaks the sanitizer build's tests do not fail on: allocations made and lost inside Qt. Qt's
// accessibility makes an interface for a button whose text is set while it is built
// (QAbstractButton::setText); the shared count of the guarded pointer it keeps there (16 bytes
// a button) is never freed, though the button and the interface are. The sanitizer's fast stack
// walk stops inside Qt at the count's own allocation, so that frame is the one named; an object
// of ours that leaks with a guarded pointer in it is still reported by its own allocation.
extern "C" const char* __lsan_default_suppressions() { return "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"; }
#endif

namespace {

// The tests' temporary folders in memory where there is room for them (not in a container
// whose /dev/shm is a few megabytes): every test makes a shop whose databases and files are
// written and synced, and on a busy disk the syncs were most of the suite's waiting. What the
// program writes and syncs is the same; only a power cut, which no test makes, would tell.
void carpetas_temporales_en_memoria() {
    const QString memoria = QStringLiteral("/dev/shm");
    const QFileInfo info(memoria);
    if (info.isDir() && info.isWritable() && QStorageInfo(memoria).bytesAvailable() > (qint64(512) << 20))
        qputenv("TMPDIR", memoria.toUtf8());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    carpetas_temporales_en_memoria();
    // Qt wants a private runtime folder; CI and test shells have none. A test's child process
    // inherits its parent's (made here only when there is none: a child killed on purpose
    // leaves no folder behind).
    std::optional<QTemporaryDir> runtime;
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") && runtime.emplace().isValid()) {
        QFile::setPermissions(runtime->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime->path().toUtf8());
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brisolvek"));
    Regional::fijar(Regional::es_AR());
    const int resultado = RUN_ALL_TESTS();
    DB_Functions::cerrar_conexiones_del_hilo();
    return resultado;
}
