// The outgoings list over a ledger of 100,000 expenses and invoices with 150,000 payments and
// 2,000 transfers: an empty search over a range covering them all (target under 1.5 s), the
// same with "Sólo Impagos" (under 1.5 s), and a search matching one entry in 100 (under 300 ms).
#include <benchmark/benchmark.h>

#include <QDate>
#include <QTemporaryDir>

#include "accounts/listado_pagos.h"
#include "accounts/tab_pagos_almacen.h"
#include "entorno_bench.h"

namespace {

constexpr int kEntradas = 100000;
constexpr int kPagos = 150000;
constexpr int kTransferencias = 2000;
const QDate kInicio(2020, 1, 1);

struct Entorno {
    QTemporaryDir carpeta;
    DialogosMudos dialogos;
    bool listo = false;

    Entorno() {
        Dialogos::instalar(&dialogos);
        if (!preparar_carpeta_bench(carpeta, 1000)) return;
        DB_Functions::Transaccion t(QStringLiteral("cliente"));
        // Every hundredth provider is "Objetivo", the rest one of 99 others.
        for (int i = 0; i < kEntradas; ++i) {
            const bool factura = i % 2 == 1;
            const QString proveedor = i % 100 == 0 ? QStringLiteral("Objetivo") : QStringLiteral("Proveedor %1").arg(i % 99);
            t.ejecutar(QStringLiteral("INSERT INTO Brisolvek_Pagos (TIPO, Fecha, Proveedor, Medio_de_pago, Destino_de_pago, Pagado, Notas, "
                                      "Total_Pago, factura_letra, Factura_sucursal, factura_numero, proximo_vencimiento) "
                                      "VALUES (?, ?, ?, 'Efectivo', 'Servicios', 'No', '', ?, ?, ?, ?, ?)"),
                       {factura ? QStringLiteral("FACTURA") : QStringLiteral("GASTO"), kInicio.addDays(i % 1800).toString(Qt::ISODate), proveedor,
                        QStringLiteral("%1.50").arg(1000 + i % 500), factura ? QStringLiteral("A") : QString(),
                        factura ? QStringLiteral("3") : QString(), factura ? QString::number(i) : QString(),
                        kInicio.addDays(i % 1800 + 30).toString(Qt::ISODate)});
        }
        // Payments against the first entries: one or two each, some paying in full.
        for (int i = 0; i < kPagos; ++i) {
            const qint64 entrada = 1 + (i % kEntradas);
            t.ejecutar(QStringLiteral("INSERT INTO Brisolvek_Pagos (TIPO, Fecha, ID_Factura_pagos, Medio_de_pago, Total_Pago) "
                                      "VALUES ('PAGO', ?, ?, 'Efectivo', ?)"),
                       {kInicio.addDays(i % 1800).toString(Qt::ISODate), entrada, QStringLiteral("-%1.25").arg(300 + i % 400)});
        }
        t.confirmar();
        for (int i = 0; i < kTransferencias; ++i)
            Tab_Pagos::agregar_transferencia(kInicio.addDays(i % 1800), QStringLiteral("Efectivo"), QStringLiteral("Ajustes"),
                                             Numeros::Decimal::de_enteros(100 + i), QString());
        listo = true;
    }
    ~Entorno() { Dialogos::instalar(nullptr); }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

void correr(benchmark::State& estado, const QString& texto, bool solo_impagos) {
    if (!entorno().listo) {
        estado.SkipWithError("no se pudo preparar el libro de egresos");
        return;
    }
    Listado_Pagos::Busqueda b;
    b.texto = texto;
    b.desde = kInicio;
    b.hasta = kInicio.addDays(2000);
    b.solo_impagos = solo_impagos;
    for (auto _ : estado) {
        const auto filas = Listado_Pagos::buscar(b);
        benchmark::DoNotOptimize(filas);
        estado.counters["filas"] = filas ? double(filas->size()) : 0;
    }
}

void BM_EgresosTodos(benchmark::State& estado) { correr(estado, QString(), false); }
void BM_EgresosSoloImpagos(benchmark::State& estado) { correr(estado, QString(), true); }
void BM_EgresosUnoEnCien(benchmark::State& estado) { correr(estado, QStringLiteral("Objetivo"), false); }

BENCHMARK(BM_EgresosTodos)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EgresosSoloImpagos)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EgresosUnoEnCien)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
