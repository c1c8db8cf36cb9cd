// One saved-sales search in a process of its own, as the first search after the program
// starts: the customer database open (as the start leaves it) but its sales not yet read.
// Run by bench_ventas_guardadas, which drops the file's pages from the system's cache before
// each run. With --piso, the bare engine runs the same statement on a fresh connection and
// reads every row's cells that the search's grid shows as one block of text.
//   busqueda_en_frio CARPETA DESDE(yyyy-mm-dd) TEXTO [--piso POR_DIA(0|1)]
// Prints one line: "ms=<time of the search> filas=<cells or rows> antes_mb=<resident peak
// before it> pico_mb=<resident peak after it> disco_mb=<read from the disk by the process>"
// (VmHWM, megabytes); exits 1 on a failure.
#include <sqlite3.h>

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <clocale>
#include <cstdio>

#include "carts/busqueda_facturas.h"
#include "carts/frm_buscar_facturas.h"
#include "core/comparacion_texto.h"
#include "core/db_functions.h"
#include "core/funciones_jet.h"
#include "core/memoria.h"
#include "core/regional.h"
#include "entorno_bench.h"
#include "grid/listgrid.h"
#include "piso_motor.h"

namespace {

// What this process has read from the disk so far, in megabytes (Linux).
double leido_del_disco_mb() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& linea : io.readAll().split('\n'))
        if (linea.startsWith("read_bytes:")) return linea.mid(11).trimmed().toDouble() / (1024.0 * 1024.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Memoria::conservar_liberada();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc < 4) return 1;
    qputenv("BRISOLVEK_HOME", argv[1]);
    QApplication app(argc, argv);
    Regional::fijar(Regional::es_AR());
    DialogosMudos dialogos;
    Dialogos::instalar(&dialogos);
    const QDate desde = QDate::fromString(QString::fromUtf8(argv[2]), Qt::ISODate);
    const QString texto = QString::fromUtf8(argv[3]);
    const bool piso = argc >= 6 && QByteArray(argv[4]) == "--piso";
    QElapsedTimer reloj;
    qint64 filas = -1;
    double antes = 0, ns = 0;
    if (piso) {
        const QString archivo = QDir(QString::fromUtf8(argv[1])).filePath(DB_Functions::kArchivoClientes);
        Piso_Motor::BaseDesnuda base(archivo);
        // The same text comparison and functions as the program's connection.
        Comparacion_Texto::registrar(base.base());
        Funciones_Jet::registrar(base.base());
        // The schema read, as an open connection has it.
        base.filas("SELECT count(*) FROM sqlite_master");
        const bool por_dia = QByteArray(argv[5]) == "1";
        antes = pico_mb();
        reloj.start();
        Piso_Motor::SentenciaDesnuda s(base.base(), Carritos::sentencia_busqueda(QStringLiteral("Todos"), por_dia).toUtf8());
        if (s.valida())
            filas = s.filas_en_texto({Carritos::numero_fecha(desde), QStringLiteral("%") + texto + QStringLiteral("%")}, Carritos::kBusCae + 1);
        ns = double(reloj.nsecsElapsed());
    } else {
        // The connection open, as the start leaves it.
        DB_Functions::obtener_filas(QStringLiteral("SELECT count(*) FROM sqlite_master"), DB_Functions::kSelectorClientes);
        Carritos::FrmBuscarFacturas f;
        f.cargar();
        f.Text_buscar()->setText(texto);
        f.DTP_Inicio()->setDate(desde);
        antes = pico_mb();
        reloj.start();
        f.populate_grilla_facturas();
        ns = double(reloj.nsecsElapsed());
        filas = f.DataGridViewFacturas()->Rows();
    }
    Dialogos::instalar(nullptr);
    if (filas < 0) return 1;
    std::setlocale(LC_NUMERIC, "C");  // the reader takes a point
    std::printf("ms=%.3f filas=%lld antes_mb=%.1f pico_mb=%.1f disco_mb=%.1f\n", ns / 1e6, static_cast<long long>(filas), antes, pico_mb(),
                leido_del_disco_mb());
    return 0;
}
