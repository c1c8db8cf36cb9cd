// The margin and discount rules over a lists database of a million articles: the warning
// about rules for groups the lists no longer hold (500 group rules, half of them for such
// groups), and choosing a supplier in the rules box (its groups and the articles of its
// first group, about 55,000, listed).
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/esquema_clientes.h"
#include "grid/listgrid.h"
#include "pricelists/cargar_grilla.h"
#include "pricelists/cuadro_reglas.h"
#include "pricelists/reglas_descuento.h"

namespace {

// Measures two jobs of the margin and discount rules against a generated lists database. Both
// benchmarks first call the same preparation, which fills a temporary folder, points the program
// at it and stores the rules; its outcome is remembered, so whichever runs first pays for it,
// outside the timed loop. The second benchmark also builds a small window holding the controls the
// rules box works with.
constexpr int kReglas = 500;

// The working folder of the run: a million articles, the customer seed upgraded, and the
// 500 group rules. Made once.
bool preparar() {
    static QTemporaryDir dir;
    // -1 means not tried yet, 0 failed and 1 ready. It is set to 0 before the work starts, so a
    // failed return is remembered and the slow generation is not tried again.
    static int listo = -1;
    if (listo >= 0) return listo == 1;
    listo = 0;
    // Set before the first database call, so that the program's own functions work on this folder.
    qputenv("BRISOLVEK_HOME", dir.path().toUtf8());
    const QString listas = dir.filePath(DB_Functions::kArchivoListas);
    if (QProcess::execute(QCoreApplication::applicationDirPath() + QStringLiteral("/generar_semillas"),
                          {QStringLiteral("--listas"), listas, QStringLiteral("--articulos"), QStringLiteral("1000000")}) != 0)
        return false;
    const QString clientes = dir.filePath(DB_Functions::kArchivoClientes);
    QFile::copy(Carpetas::ruta_instalacion(QStringLiteral("clientes.install")), clientes);
    // The copy takes over the seed's permissions, and a read-only seed would keep the upgrade and
    // the inserts from writing.
    QFile::setPermissions(clientes, QFile::ReadOwner | QFile::WriteOwner);
    Esquema_Clientes::actualizar_esquema();

    const DB_Functions::Filas pares = DB_Functions::obtener_filas(
        QStringLiteral("SELECT DISTINCT Proveedor, Grupo FROM xls_listas ORDER BY 1, 2"), DB_Functions::kSelectorListas);
    if (!pares.es_tabla()) return false;
    QList<DB_Functions::Sentencia> reglas;
    for (int i = 0; i < kReglas; ++i) {
        // Wraps around when there are fewer supplier and group pairs than rules.
        const int par = i % pares.cantidad_filas();
        // Even rules keep a group the lists hold, odd ones get an invented name: rule 0 takes the
        // first pair's group, rule 1 the second pair's supplier with "Grupo retirado 1". That
        // makes 250 of each.
        const QString grupo = i % 2 == 0 ? pares.valor(1, par).toString() : QStringLiteral("Grupo retirado %1").arg(i);
        reglas.append({QStringLiteral("INSERT INTO Brisolvek_descuentos (Proveedor, Grupo, Articulo, Descuento, Ganancia, borrable) "
                                      "VALUES (?,?,?,'10','30','true')"),
                       {pares.valor(0, par), grupo, QStringLiteral("ART-%1 - Artículo").arg(i)}});
    }
    // One transaction stores all 500 rules or none, so a failure never leaves a partial set to be
    // measured.
    if (!DB_Functions::ejecutar_en_transaccion(reglas, QStringLiteral("internal"))) return false;
    listo = 1;
    return true;
}

void BM_advertir_descuentos_sin_grupo(benchmark::State& state) {
    if (!preparar()) {
        state.SkipWithError("no se pudo preparar la base");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(Reglas_Descuento::informe_descuentos_sin_grupo());
}
BENCHMARK(BM_advertir_descuentos_sin_grupo)->Unit(benchmark::kMillisecond);

// A window with the rules box's controls, as the main window has them.
struct VentanaReglas : QWidget {
    VentanaReglas() {
        // Parenting hands each control to the window, which deletes it. The rules box is given
        // only the window, so the object names are what tells the controls apart.
        auto nombrar = [this](QWidget* w, const char* nombre) { w->setParent(this); w->setObjectName(QString::fromLatin1(nombre)); };
        grilla = new ListGrid;
        nombrar(grilla, "DataGridViewProveedores");
        proveedor = new QComboBox;
        nombrar(proveedor, "Combo_proveedor");
        grupo = new QComboBox;
        nombrar(grupo, "Combo_grupo");
        articulo = new QComboBox;
        nombrar(articulo, "Combo_articulo");
        nombrar(new QLineEdit, "agregar_Descuento");
        nombrar(new QLineEdit, "agregar_ganancia");
        nombrar(new QPushButton, "Command_agregar_provedor");
        nombrar(new QPushButton, "Command_borrar_provedor");
    }
    // These pointers own nothing; they only spare the benchmark from looking the controls up
    // again.
    ListGrid* grilla;
    QComboBox* proveedor;
    QComboBox* grupo;
    QComboBox* articulo;
};

void BM_elegir_proveedor_en_el_cuadro_de_reglas(benchmark::State& state) {
    if (!preparar()) {
        state.SkipWithError("no se pudo preparar la base");
        return;
    }
    VentanaReglas ventana;
    Tab_Listas::Inicializar_grilla_reglas(*ventana.grilla);
    Tab_Listas::CuadroReglas::de(ventana);
    DB_Functions::llenar_combo(QStringLiteral("SELECT DISTINCT Proveedor FROM xls_proveedores ORDER BY Proveedor"), ventana.proveedor,
                               QString(), DB_Functions::kSelectorListas);
    Tab_Listas::cargar_grilla(ventana, QString(), Tab_Listas::kGrillaProveedores);
    int elegido = 0;
    for (auto _ : state) {
        // Alternates between indexes 1 and 0, because a combo box signals no change when its
        // current index is set again and such a pass would time nothing.
        elegido = 1 - elegido;
        ventana.proveedor->setCurrentIndex(elegido);
    }
    // Counts the articles listed by the last choice, which shows how much work a pass did.
    state.counters["articulos"] = ventana.articulo->count();
}
BENCHMARK(BM_elegir_proveedor_en_el_cuadro_de_reglas)->Unit(benchmark::kMillisecond);

}  // namespace
