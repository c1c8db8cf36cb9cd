// The main of every benchmark: the program's memory keeping, an offscreen QApplication and
// es_AR regional formats, as the tests use; after the run, each benchmark's ratio to its
// bare-engine floor (piso_motor.h). A run in which a benchmark stopped on an error (rows that
// differ from its floor's, a base it could not prepare) exits with 1.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <charconv>
#include <map>
#include <string>
#include <vector>

#include "core/memoria.h"
#include "core/regional.h"
#include "piso_motor.h"

namespace {

// A ratio with two decimals and a point whatever the process's locale (printf would
// follow the locale the application set: "1,64" under es_AR).
std::string texto_razon(double razon) {
    char texto[32];
    const auto r = std::to_chars(texto, texto + sizeof texto, razon, std::chars_format::fixed, 2);
    return std::string(texto, r.ptr);
}

// The console's report, keeping each benchmark's real time per iteration (the median of
// its repetitions when it has them) for the ratios.
class ReporteConPiso : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& corridas) override {
        ConsoleReporter::ReportRuns(corridas);
        for (const Run& r : corridas) {
            if (r.error_occurred) {
                fallidos_.push_back(r.benchmark_name() + ": " + r.error_message);
                continue;
            }
            const bool mediana = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !mediana) continue;
            const std::string nombre = r.run_name.function_name + (r.run_name.args.empty() ? std::string() : "/" + r.run_name.args);
            const double segundos = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            if (mediana || !medianas_.count(nombre)) {
                tiempos_[nombre] = segundos;
                if (const auto razon = r.counters.find("razon"); razon != r.counters.end()) {
                    const auto medias = r.counters.find("razon_medias");
                    en_turnos_[nombre] = {razon->second, medias == r.counters.end() ? 0.0 : medias->second.value};
                }
            }
            if (mediana) medianas_[nombre] = true;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [medido, piso] : Piso_Motor::pares()) {
            const auto m = tiempos_.find(medido), p = tiempos_.find(piso);
            if (m == tiempos_.end() || p == tiempos_.end() || p->second <= 0) continue;
            GetOutputStream() << "Razón al piso del motor: " << medido << " / " << piso << " = " << texto_razon(m->second / p->second)
                              << std::endl;
        }
        for (const auto& [nombre, razones] : en_turnos_) {
            GetOutputStream() << "Razón al piso, en turnos: " << nombre << " = " << texto_razon(razones.first);
            if (razones.second > 0) GetOutputStream() << " (mediana de los turnos; de las medias: " << texto_razon(razones.second) << ")";
            GetOutputStream() << std::endl;
        }
        for (const std::string& fallido : fallidos_) GetErrorStream() << "No se pudo medir: " << fallido << std::endl;
    }

    // A benchmark that stopped on an error measured nothing: the run fails.
    bool hubo_fallas() const { return !fallidos_.empty(); }

private:
    std::vector<std::string> fallidos_;
    std::map<std::string, double> tiempos_;
    std::map<std::string, bool> medianas_;
    // Benchmarks that take their floor in turns: "razon" (the turns' median) and "razon_medias".
    std::map<std::string, std::pair<double, double>> en_turnos_;
};

}  // namespace

int main(int argc, char** argv) {
    // As the program's main does.
    Memoria::conservar_liberada();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Regional::fijar(Regional::es_AR());
    benchmark::Initialize(&argc, argv);
    ReporteConPiso reporte;
    benchmark::RunSpecifiedBenchmarks(&reporte);
    benchmark::Shutdown();
    return reporte.hubo_fallas() ? 1 : 0;
}
