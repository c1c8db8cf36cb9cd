// Carts: re-pricing a 500-line cart whose prices all went up against a lists database of
// 1,000,000 articles (target under 1 s), and recalculating the amounts and total of a
// 5,000-line cart (target under 50 ms).
#include <benchmark/benchmark.h>

#include <QLabel>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "entorno_bench.h"
#include "carts/carritos.h"
#include "carts/grilla_carrito.h"
#include "carts/precio_por_id.h"
#include "carts/recalcular_precios.h"
#include "core/ini.h"
#include "core/numeros.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"

namespace {

constexpr qint64 kMillon = 1000000;
constexpr int kLineasRecalculo = 500;
constexpr int kLineasTotales = 5000;

// Shared working folder, silent dialogs and prepared cart lines. listo becomes true at the end of
// the constructor, so an early return leaves it false and the re-pricing benchmark skips with an
// error.
struct Entorno {
    QTemporaryDir carpeta;
    DialogosMudos dialogos;
    QStringList lineas;  // the cart's lines, at half today's price
    bool listo = false;

    Entorno() {
        Dialogos::instalar(&dialogos);
        if (!preparar_carpeta_bench(carpeta, kMillon)) return;
        // These parameters are saved before the loop below works out any price, so the starting
        // prices and the timed re-pricing run under the same settings.
        for (const auto& [clave, valor] : {std::pair{"iva", "21"}, {"decimales", "2"}, {"redondeo", "1"}, {"Valor_Dolar", "1000"}})
            INI_Functions::grabar_parametro_ini(QString::fromLatin1(clave), QString::fromLatin1(valor));

        Carritos::LecturaListas listas;
        const Tab_Listas::ReglasPrecio reglas;
        for (qint64 i = 0; i < kLineasRecalculo; ++i) {
            // Steps of 1999 spread the lines over the whole table instead of reading neighbouring
            // rows: i = 0 gives id 1, i = 1 gives 2000 and i = 499 gives 997502. With 500 lines
            // the product stays below a million, so no id repeats.
            const qint64 id = (i * 1999) % kMillon + 1;
            const auto a = listas.por_id(double(id));
            // An id with no article is left out, so the cart can hold fewer than 500 lines; the
            // "lineas" counter reports how many there really are.
            if (!a) continue;
            const double hoy = Carritos::precio_venta_articulo(a, reglas, QStringLiteral("21"), QStringLiteral("1000"));
            // Half of today's price makes the re-pricing change the line: an article selling at
            // 121 goes in at 60.5.
            const QString viejo = Numeros::texto_numero(Numeros::redondear(hoy / 2, 2));
            // One grid row as tab-separated cells, in the column order the cart grid expects. The
            // quantity is 1, so the same text serves as unit price and as amount.
            lineas << QStringList{QStringLiteral("1"), a->descripcion, viejo, viejo, QStringLiteral("21"), QString::number(id),
                                  QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QString(), a->codigo, a->grupo, a->proveedor}
                          .join(QLatin1Char('\t'));
        }
        listo = true;
    }
    // Runs before the members are destroyed, so the dialog hook is cleared while dialogos still
    // exists.
    ~Entorno() { Dialogos::instalar(nullptr); }
};

// Built on the first call and kept until the process ends; a failed preparation is not tried
// again.
Entorno& entorno() {
    static Entorno e;
    return e;
}

// A cart with its own grid and total label. carrito points at its sibling members, so an object of
// this type must stay where it was built: a copy or move would leave those pointers on the old
// one.
struct CarritoBench {
    ListGrid grilla;
    QLabel total;
    Carritos::Carrito carrito;
    CarritoBench() {
        Carritos::preparar_grilla_carrito(grilla);
        carrito.numero = 1;
        carrito.grilla = &grilla;
        carrito.total = &total;
    }
};

void BM_RecalcularPreciosQuinientasLineas(benchmark::State& state) {
    Entorno& e = entorno();
    if (!e.listo) {
        state.SkipWithError("no se pudo preparar la base de un millón");
        return;
    }
    for (auto _ : state) {
        // Every iteration needs a new cart, since re-pricing leaves the old one at today's prices;
        // building and filling it is kept off the clock.
        state.PauseTiming();
        auto c = std::make_unique<CarritoBench>();
        for (const QString& linea : e.lineas) c->grilla.AddItem(linea);
        state.ResumeTiming();
        // The reader is created inside the timed part, so nothing it keeps from one iteration can
        // speed up the next.
        Carritos::LecturaListas listas;
        Carritos::recalcular_precios_carrito(c->carrito, listas, Tab_Listas::ReglasPrecio());
        benchmark::DoNotOptimize(c->total.text());
    }
    state.counters["lineas"] = double(e.lineas.size());
}
BENCHMARK(BM_RecalcularPreciosQuinientasLineas)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RecalcularTotalesCincoMilLineas(benchmark::State& state) {
    CarritoBench c;
    for (int i = 0; i < kLineasTotales; ++i)
        c.grilla.AddItem(QStringLiteral("%1\tArtículo %2\t%3,25\t0\t21").arg(i % 7 + 1).arg(i).arg(i % 1000));
    for (auto _ : state) {
        Carritos::recalcular_totales_carrito(c.grilla, c.total);
        benchmark::DoNotOptimize(c.total.text());
    }
}
BENCHMARK(BM_RecalcularTotalesCincoMilLineas)->Unit(benchmark::kMillisecond);

}  // namespace
