// The outgoings list over a ledger of ten years, 100,000 expenses and invoices with 150,000
// payments and 2,000 transfers: an empty search over a range covering them all (target under
// 1.5 s), the same with "Sólo Impagos" (under 1.5 s), a search matching one entry in 100 (under
// 300 ms), and the empty search of the last month, in turns with the bare engine reading the
// same rows through the ledger's index by date and each one's payments through their index
// (target: within 1.5 times its floor, as linear in the month's rows as it).
#include <benchmark/benchmark.h>

#include <QDate>
#include <QTemporaryDir>
#include <memory>

#include "accounts/listado_pagos.h"
#include "accounts/tab_pagos_almacen.h"
#include "entorno_bench.h"
#include "piso_motor.h"

namespace {

constexpr int kEntradas = 100000;
constexpr int kPagos = 150000;
constexpr int kTransferencias = 2000;
constexpr int kDias = 3650;  // ten years
const QDate kInicio(2020, 1, 1);

struct Entorno {
    QTemporaryDir carpeta;
    DialogosMudos dialogos;
    std::unique_ptr<Piso_Motor::BaseDesnuda> desnuda;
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
                       {factura ? QStringLiteral("FACTURA") : QStringLiteral("GASTO"), kInicio.addDays(i % kDias).toString(Qt::ISODate), proveedor,
                        QStringLiteral("%1.50").arg(1000 + i % 500), factura ? QStringLiteral("A") : QString(),
                        factura ? QStringLiteral("3") : QString(), factura ? QString::number(i) : QString(),
                        kInicio.addDays(i % kDias + 30).toString(Qt::ISODate)});
        }
        // Payments against the first entries: one or two each, some paying in full.
        for (int i = 0; i < kPagos; ++i) {
            const qint64 entrada = 1 + (i % kEntradas);
            t.ejecutar(QStringLiteral("INSERT INTO Brisolvek_Pagos (TIPO, Fecha, ID_Factura_pagos, Medio_de_pago, Total_Pago) "
                                      "VALUES ('PAGO', ?, ?, 'Efectivo', ?)"),
                       {kInicio.addDays(i % kDias).toString(Qt::ISODate), entrada, QStringLiteral("-%1.25").arg(300 + i % 400)});
        }
        t.confirmar();
        for (int i = 0; i < kTransferencias; ++i)
            Tab_Pagos::agregar_transferencia(kInicio.addDays(i % kDias), QStringLiteral("Efectivo"), QStringLiteral("Ajustes"),
                                             Numeros::Decimal::de_enteros(100 + i), QString());
        // As the outgoings tab makes them at the start.
        Tab_Pagos::crear_indices();
        desnuda = std::make_unique<Piso_Motor::BaseDesnuda>(carpeta.filePath(DB_Functions::kArchivoClientes));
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
    b.hasta = kInicio.addDays(kDias + 100);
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

// The empty search of the ledger's last month, in turns with its floor: the bare engine
// stepping the month's entries through the index by date, each one's payments summed through
// the index by entry, every column the list is made of read as the values the program's
// layer hands its caller.
void BM_EgresosUnMes_y_piso_en_turnos(benchmark::State& estado) {
    if (!entorno().listo) return estado.SkipWithError("no se pudo preparar el libro de egresos");
    Listado_Pagos::Busqueda b;
    b.desde = kInicio.addDays(kDias - 31);
    b.hasta = kInicio.addDays(kDias - 1);
    Piso_Motor::SentenciaDesnuda piso(
        entorno().desnuda->base(),
        "SELECT FA.ID, FA.Fecha, FA.TIPO, FA.Proveedor, FA.Medio_de_pago_origen, FA.Medio_de_pago, FA.Factura_Letra, FA.Factura_sucursal, "
        "FA.Factura_numero, FA.Destino_de_pago, FA.Total_Pago, FA.Proximo_Vencimiento, "
        "(SELECT SUM(PA.Total_Pago) FROM Brisolvek_Pagos PA INDEXED BY Brisolvek_Pagos_ID_Factura_pagos WHERE PA.ID_Factura_pagos = FA.ID) "
        "FROM Brisolvek_Pagos FA INDEXED BY Brisolvek_Pagos_Fecha WHERE FA.Fecha >= ? AND FA.Fecha < ? "
        "AND FA.TIPO IN ('FACTURA', 'GASTO', 'TRANSFERENCIA') ORDER BY FA.ID");
    if (!piso.valida()) return estado.SkipWithError("el piso no se pudo preparar");
    const QVariantList valores{b.desde.toString(Qt::ISODate), b.hasta.addDays(1).toString(Qt::ISODate)};
    constexpr int kColumnasPiso = 13;
    qsizetype filas = 0, delPiso = 0;
    const auto en_el_programa = [&] {
        const auto hallado = Listado_Pagos::buscar(b);
        filas = hallado ? hallado->size() : -1;
    };
    const auto en_el_piso = [&] { delPiso = piso.filas_en_variantes(valores); };
    en_el_programa();
    en_el_piso();
    if (filas * kColumnasPiso != delPiso) return estado.SkipWithError("el programa y el piso no leen las mismas filas");
    Piso_Motor::en_turnos(estado, 1, en_el_programa, en_el_piso);
    estado.counters["filas"] = double(filas);
}
BENCHMARK(BM_EgresosUnMes_y_piso_en_turnos)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
