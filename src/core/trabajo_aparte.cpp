/*
 * Runs the given work on a second thread while the calling one polls its future and reports the
 * time gone; the future also carries back the work's exception.
 */
#include "core/trabajo_aparte.h"

#include <QElapsedTimer>
#include <chrono>
#include <exception>
#include <future>
#include <thread>

namespace Trabajo_Aparte {
namespace {
constexpr auto kIntervalo = std::chrono::milliseconds(200);
}  // namespace

void esperar(const std::function<void()>& trabajo, const std::function<void(qint64 milisegundos)>& espera) {
    if (!espera) {
        trabajo();
        return;
    }
    QElapsedTimer reloj;
    reloj.start();
    std::packaged_task<void()> tarea(trabajo);
    std::future<void> fin = tarea.get_future();
    std::thread hilo(std::move(tarea));
    // The thread is joined on every way out, also when `espera` throws.
    struct Unir {
        std::thread& hilo;
        // join() waits for the work's own end; destroying a thread that is still joinable would
        // call std::terminate.
        ~Unir() { hilo.join(); }
    } unir{hilo};
    espera(0);
    while (fin.wait_for(kIntervalo) != std::future_status::ready) espera(reloj.elapsed());
    fin.get();
}

}  // namespace Trabajo_Aparte
