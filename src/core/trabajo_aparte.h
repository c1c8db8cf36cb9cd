#pragma once
// A wait of seconds the program must not spend with a still screen: the work runs on a
// thread of its own while the calling thread goes on painting and telling how long it has
// been. The work must use nothing of the calling thread's (its own database connection, no
// window, no connection of the database layer).
#include <QtGlobal>
#include <functional>

namespace Trabajo_Aparte {

// Runs `trabajo` on a thread of its own and waits for its end, calling `espera` on this
// thread with the milliseconds gone: at once, then every few tenths of a second until the
// work ends. An exception of the work reaches the caller once it has ended. Without `espera`
// the work runs here.
void esperar(const std::function<void()>& trabajo, const std::function<void(qint64 milisegundos)>& espera);

}  // namespace Trabajo_Aparte
