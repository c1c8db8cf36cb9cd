// The backup of a customer database of 100,000 stored sales (with their vouchers) with
// 400,000 lines, 20,000 clients and 50,000 marks (target under 3 s), and the append restore
// of every category of that backup into a copy of the same database (under 10 s: every
// identity test finds its row).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/carpetas.h"
#include "core/ini.h"
#include "entorno_bench.h"
#include "settings/archivo_backup.h"
#include "settings/restauracion_backup.h"

namespace {

// With kLineasPorVenta, 100,000 sales × 4 lines gives the 400,000 lines inserted.
constexpr int kVentas = 100000;
constexpr int kLineasPorVenta = 4;
constexpr int kClientes = 20000;
constexpr int kMarcas = 50000;

// Prepared once and shared by both benchmarks. Member order matters: members are destroyed in
// reverse, so the temporary folder goes last.
struct Entorno {
    QTemporaryDir carpeta;
    DialogosMudos dialogos;
    QString base;
    QString original;  // the database as made, copied back before each restore
    QString backup;
    // Stays false when the constructor returns early, and the benchmarks then skip instead of
    // timing a half-made database.
    bool listo = false;

    Entorno() {
        Dialogos::instalar(&dialogos);
        if (!preparar_carpeta_demo(carpeta)) return;
        INI_Functions::grabar_parametro_ini(QStringLiteral("IF_CUIT"), QStringLiteral("20111111112"));
        // All the bulk inserts share this one transaction, which confirmar() ends before the
        // database file is copied.
        DB_Functions::Transaccion t(QStringLiteral("cliente"));
        // The sales carry a shop's vouchers: invoices and credit notes of three letters, half
        // printer tickets and half AFIP vouchers, numbered by sale; every 20,000th repeats the
        // voucher of the sale 30 before it (same kind, letter and device), as a file from
        // before the one-voucher rule may hold. The rules come back over them.
        for (const QString& indice : {Esquema_Clientes::kIndiceTicketUnico, Esquema_Clientes::kIndiceComprobanteAfipUnico})
            t.ejecutar(QStringLiteral("DROP INDEX ") + indice);
        // Yields i = 1 up to the count. The count is filled into this prefix alone, before the
        // SELECT text with its own printf percent signs is joined to it.
        const QString n = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
        // The step of 30 is a multiple of 2, 3 and 10, the divisors that choose device, letter and
        // kind, so a repeat matches on all of them. Sale 20,000 takes v = 19,970: both are
        // 'Factura', letter C, device 0002, nro_ticket 19970. Repeats fall on even i, so they are
        // printer tickets with an empty CAE, never AFIP vouchers.
        t.ejecutar(n.arg(kVentas) +
                   QStringLiteral("INSERT INTO Brisolvek_facturas (fecha, letra, PuntoVenta, Tipo, CUIT, razon_social, carro, maquina, "
                                  "nro_ticket, insert_timestamp, forma_de_pago, Total, total_neto, total_iva, Simulado, FE_CAE_numero, "
                                  "FE_CAE_ID) "
                                  "SELECT printf('%02d/%02d/2024 %02d:%02d:00', 1 + i % 28, 1 + i % 12, i % 24, i % 60), "
                                  "char(65 + i % 3), CASE WHEN i % 2 = 0 THEN '0002' ELSE '0003' END, "
                                  "CASE WHEN i % 10 < 6 THEN 'Factura' WHEN i % 10 < 8 THEN 'Nota de Crédito' WHEN i % 10 = 8 THEN "
                                  "'Carrito' ELSE 'Factura a emitir' END, "
                                  "CASE WHEN i % 10 = 0 THEN NULL ELSE '20' || (10000000 + i % 5000) END, 'Cliente ' || (i % 5000), "
                                  "'Carrito 1', 'caja', v, printf('2024%02d%02d%02d%02d', 1 + i % 12, 1 + i % 28, i % 24, i % 60), 'Efectivo', "
                                  "i * 1.21, i, i * 0.21, 0, CASE WHEN i % 2 = 0 THEN '' ELSE 75000000000000 + v END, "
                                  "CASE WHEN i % 2 = 0 THEN '' ELSE v END "
                                  "FROM (SELECT i, CASE WHEN i % 20000 = 0 THEN i - 30 ELSE i END AS v FROM n)"));
        // The join has no condition, so each sale present gets every k from 0 to 3, with codes
        // ART0 to ART3. It has to run after the sales insert, whose IDs it reads.
        t.ejecutar(QStringLiteral("WITH RECURSIVE l(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM l WHERE k < %1) "
                                  "INSERT INTO Brisolvek_factura_items (Factura_Id, Offset, Proveedor, Codigo, Descripcion, Costo_siva, "
                                  "venta_siva, cantidad, iva, Precio_final, ganancia, descuento) SELECT f.ID, l.k, 'Proveedor', "
                                  "'ART' || l.k, 'Artículo ' || l.k, 10, 12, 1, 21, 14.52, 20, 0 FROM Brisolvek_facturas f, l")
                       .arg(kLineasPorVenta - 1));
        // Every 50th client has an empty CUIT, 400 of the 20,000; the others get distinct ones,
        // such as 2720000001 for i = 1.
        t.ejecutar(n.arg(kClientes) + QStringLiteral("INSERT INTO Brisolvek_clientes (Nombre, Direccion, CUIT, TIPO) SELECT 'Cliente ' || i, "
                                                     "'Calle ' || i, CASE WHEN i % 50 = 0 THEN '' ELSE '27' || (20000000 + i) END, "
                                                     "'Cliente' FROM n"));
        // The remainder by 4 splits the marks evenly, 12,500 of each Tipo.
        t.ejecutar(n.arg(kMarcas) + QStringLiteral("INSERT INTO Brisolvek_articulos_testigo (Codigo, Proveedor, Descripcion, Tipo) "
                                                   "SELECT 'COD' || i, 'Proveedor ' || (i % 40), 'Marca ' || i, "
                                                   "CASE i % 4 WHEN 0 THEN 'F' WHEN 1 THEN 'C' WHEN 2 THEN 'T' ELSE 'U' END FROM n"));
        t.confirmar();
        Esquema_Clientes::crear_comprobantes_unicos();
        base = Carpetas::ruta_programa(DB_Functions::kArchivoClientes);
        original = carpeta.filePath(QStringLiteral("original.zvqa"));
        backup = carpeta.filePath(Backup_Brisolvek::nombre_backup(QDate(2025, 1, 15)));
        // QFile::copy returns false when it cannot make the copy, an existing target included;
        // listo then stays false.
        if (!QFile::copy(base, original)) return;
        Backup_Brisolvek::escribir_backup(base, Backup_Brisolvek::texto_configuracion(INI_Functions::ruta_configuracion()), backup);
        listo = true;
    }
    // Runs before the members are destroyed, so the installed pointer never outlives dialogos.
    ~Entorno() { Dialogos::instalar(nullptr); }
};

// Built on the first call, which both benchmarks make before their timed loop, so the preparation
// is not measured.
Entorno& entorno() {
    static Entorno e;
    return e;
}

// The configuration text is read once, outside the timing. The separate folder and the later date
// keep these files apart from e.backup, which the restore benchmark reads.
void BM_ExportarBackup(benchmark::State& state) {
    Entorno& e = entorno();
    if (!e.listo) return state.SkipWithError("no se pudo preparar la base");
    const QString destino = e.carpeta.filePath(QStringLiteral("copias"));
    QDir().mkpath(destino);
    const QString texto = Backup_Brisolvek::texto_configuracion(INI_Functions::ruta_configuracion());
    for (auto _ : state)
        Backup_Brisolvek::escribir_backup(e.base, texto, destino + QLatin1Char('/') + Backup_Brisolvek::nombre_backup(QDate(2025, 1, 16)));
}
BENCHMARK(BM_ExportarBackup)->Unit(benchmark::kMillisecond)->Iterations(3);

// Leaves e.base as the last restore left it, not as it was made.
void BM_RestaurarTodoAgregando(benchmark::State& state) {
    Entorno& e = entorno();
    if (!e.listo) return state.SkipWithError("no se pudo preparar la base");
    QList<Restauracion_Backup::Pedido> pedidos;
    // The "ini" category is left out, so only the other categories are requested, each in append
    // mode.
    for (const Restauracion_Backup::Categoria& c : Restauracion_Backup::categorias())
        if (QString::fromLatin1(c.nombre) != QLatin1String("ini"))
            pedidos.append({QString::fromLatin1(c.nombre), Restauracion_Backup::Modo::Agregar});
    // Each iteration starts from the same database, otherwise the second would run on what the
    // first restore left. The reset is kept out of the measured time.
    for (auto _ : state) {
        state.PauseTiming();
        // QFile::copy does not overwrite, so the old file has to go first.
        QFile::remove(e.base);
        QFile::copy(e.original, e.base);
        QFile::setPermissions(e.base, QFile::ReadOwner | QFile::WriteOwner);
        state.ResumeTiming();
        Restauracion_Backup::restaurar_tablas(e.backup, pedidos);
    }
}
BENCHMARK(BM_RestaurarTodoAgregando)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
