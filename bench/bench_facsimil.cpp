// The electronic-invoice facsimile of a stored sale of 1,000 lines: the page alone, and the
// page with its PDF print copy written into "Facturas".
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/esquema_clientes.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/facsimil_fe.h"
#include "invoicing/venta_guardada.h"
#include "platform/dialogos.h"

namespace {

constexpr int kLineas = 1000;
const QString kCae = QStringLiteral("75123456789012");

// Answers every dialog without showing it and opens nothing.
class DialogosMudos : public Dialogos {
public:
    // Each answer returns at once, so the timed code never waits for a person: messages count as
    // accepted and the questions for a text or a path get a null string.
    Respuesta mensaje(const QString&, Botones, Icono, const QString&, std::optional<Respuesta>) override { return Respuesta::Aceptar; }
    QString entrada(const QString&, const QString&, const QString&) override { return QString(); }
    QString abrir_archivo(const QString&, const QString&, const QString&) override { return QString(); }
    QString guardar_archivo(const QString&, const QString&, const QString&) override { return QString(); }
    QString elegir_carpeta(const QString&, const QString&) override { return QString(); }
    bool abrir_documento(const QString&) override { return true; }
    void aviso(const QString&, QWidget*) override {}
};

// One working folder and one stored sale for the whole run; the sale's ID, or 0.
qint32 preparar() {
    // Static, so the folder outlives this call and is removed only when the program ends; both
    // benchmarks work in it.
    static QTemporaryDir dir;
    static DialogosMudos dialogos;
    // -1 means not tried yet, 0 a failed preparation, and a positive number the stored sale. It
    // turns 0 before the work starts, so after a failed copy the second benchmark gets 0 at once
    // and does not copy again.
    static qint32 id = -1;
    if (id >= 0) return id;
    id = 0;
    qputenv("BRISOLVEK_HOME", dir.path().toUtf8());
    // Only the address is handed over, so the object must be static to remain valid after this
    // function returns.
    Dialogos::instalar(&dialogos);
    const QString clientes = dir.filePath(DB_Functions::kArchivoClientes);
    if (!QFile::copy(Carpetas::ruta_instalacion(QStringLiteral("Brisolvek.install")), dir.filePath(DB_Functions::kArchivoListas)) ||
        !QFile::copy(Carpetas::ruta_instalacion(QStringLiteral("clientes.install")), clientes) ||
        !QFile::copy(Carpetas::ruta_instalacion(QStringLiteral("factura.install")), dir.filePath(QStringLiteral("factura.html"))))
        return id;
    // QFile::copy carries the source's permissions over, and an installed file may be read-only;
    // the copy is made writable before the schema and settings calls.
    QFile::setPermissions(clientes, QFile::ReadOwner | QFile::WriteOwner);
    Esquema_Clientes::actualizar_esquema();
    Configuracion_Fiscal::grabar(Configuracion_Fiscal::kCuit, QStringLiteral("20-12345678-6"));
    Configuracion_Fiscal::grabar(Configuracion_Fiscal::kPuntoDeVenta, QStringLiteral("3"));

    Facturacion::DatosCabecera c;
    c.fecha = QDateTime::currentDateTime();
    c.letra = QStringLiteral("A");
    c.tipo = QStringLiteral("Factura");
    c.cliente = QStringLiteral("I - RESPONSABLE INSCRIPTO");
    c.cuit = QStringLiteral("30-71234567-1");
    c.TIPO_DOC = QStringLiteral("CUIT");
    c.razon_social = QStringLiteral("Pinturería del Centro SRL");
    // Written by hand to suit the items below: 1,000 lines at 242 give 242000, and 1,000 lines of
    // 2 units at 100 give 200000. They do not follow kLineas, so change them together.
    c.Total = c.Total_facturado = QStringLiteral("242000");
    c.total_neto = QStringLiteral("200000");
    c.FE_CAE_numero = kCae;
    c.FE_CAE_fechaVencimiento = QStringLiteral("20250315");
    c.FE_CAE_ID = QStringLiteral("42");
    QList<Facturacion::DatosItem> items;
    for (int i = 0; i < kLineas; ++i) {
        Facturacion::DatosItem item;
        item.Codigo = QStringLiteral("A-%1").arg(i);
        item.Descripcion = item.descripcion_nueva = QStringLiteral("Látex interior blanco %1 l").arg(i % 20 + 1);
        item.venta_siva = QStringLiteral("100");
        item.cantidad = QStringLiteral("2");
        item.iva = i % 3 == 0 ? QStringLiteral("10,5") : QStringLiteral("21");
        item.Precio_final = QStringLiteral("242");
        items << item;
    }
    id = Facturacion::guardar_venta(Facturacion::armar_venta_numerada(c, items, 1));
    return id;
}

void BM_pagina_facsimil_1000_lineas(benchmark::State& state) {
    // Runs before the loop, so storing the sale is not part of the measured time.
    const qint32 id = preparar();
    if (id <= 0) return state.SkipWithError("no se pudo preparar la venta");
    for (auto _ : state)
        benchmark::DoNotOptimize(Impresora_Fiscal::armar_facsimil_FE(nullptr, id, 0, 0, false, true, QStringLiteral("CUIT"), QString()));
}
BENCHMARK(BM_pagina_facsimil_1000_lineas)->Unit(benchmark::kMillisecond);

void BM_pagina_y_pdf_facsimil_1000_lineas(benchmark::State& state) {
    const qint32 id = preparar();
    if (id <= 0) return state.SkipWithError("no se pudo preparar la venta");
    for (auto _ : state) Impresora_Fiscal::imprimir_facsimil_FE(nullptr, id, false, 0, 0, false, true, QStringLiteral("CUIT"), QString());
}
// Fixed at three passes, as the library would otherwise choose the count itself.
BENCHMARK(BM_pagina_y_pdf_facsimil_1000_lineas)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
