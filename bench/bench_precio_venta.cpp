// The full sale price of 1,000,000 articles: rule lookup among 500 rules, margin and
// discount formulas of up to four terms, the price chain and the rounded price text.
// Target: under 1 s for the million.
#include <benchmark/benchmark.h>

#include <QList>
#include <QString>
#include <random>

#include "pricelists/precio_venta.h"
#include "pricelists/redondeo.h"
#include "pricelists/reglas_precio.h"

using namespace Tab_Listas;

namespace {

// Prices a generated list of articles the way a whole price list would be: each article's
// supplier, group and code pick its formulas, the price is turned into pesos, the formulas and the
// currency's VAT give the final price, and that is rounded to text. The articles and rules are
// made before timing starts and share the same name builders, so their keys can match.
struct Articulo {
    QString proveedor;
    QString grupo;
    QString codigo;
    double precio;
    QString moneda;
};

constexpr int kProveedores = 20;
constexpr int kGrupos = 10;
constexpr int kArticulosConRegla = 14;  // 20 × (1 + 10 + 14) = 500 rules
constexpr int kArticulos = 1000000;

QString proveedor(int i) { return QStringLiteral("Proveedor %1").arg(i); }
QString grupo(int i) { return QStringLiteral("GRUPO %1").arg(i); }
QString codigo(int i) { return QStringLiteral("A%1").arg(i); }

const QStringList kFormulas = {QStringLiteral("30"), QStringLiteral("10+5"), QStringLiteral("20+10+5"),
                               QStringLiteral("25+10+5+2,5"), QStringLiteral("15,5-2"), QStringLiteral("40+5+5+5")};

QList<FilaRegla> reglas() {
    QList<FilaRegla> filas;
    int n = 0;
    // Each call takes the next formula and wraps after six. A rule uses two, so the first gets
    // "30" and "10+5", and the fourth rule starts over.
    auto formula = [&] { return kFormulas[n++ % kFormulas.size()]; };
    for (int p = 0; p < kProveedores; ++p) {
        filas.append({proveedor(p), kGrupoGeneral, QString(), formula(), formula()});
        for (int g = 0; g < kGrupos; ++g) filas.append({proveedor(p), grupo(g), kTodosLosArticulos, formula(), formula()});
        // Article rules spread over the groups by remainder: article 13 falls in "GRUPO 3".
        for (int a = 0; a < kArticulosConRegla; ++a)
            filas.append({proveedor(p), grupo(a % kGrupos), codigo(a) + QStringLiteral(" - Artículo"), formula(), formula()});
    }
    return filas;
}

QList<Articulo> articulos() {
    // The fixed seed repeats the same articles on every run, so timings stay comparable.
    std::mt19937 azar(12345);
    // The ranges go past the rules on purpose: groups 10 to 12 have no rule of their own and only
    // codes 0 to 13 appear in article rules, so many look-ups must settle for a broader rule.
    std::uniform_int_distribution<int> prov(0, kProveedores - 1), grp(0, kGrupos + 2), cod(0, 5000);
    std::uniform_real_distribution<double> precio(1, 100000);
    const QString monedas[] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("101"), QStringLiteral("102")};
    QList<Articulo> lista;
    lista.reserve(kArticulos);
    for (int i = 0; i < kArticulos; ++i)
        lista.append({proveedor(prov(azar)), grupo(grp(azar)), codigo(cod(azar)), precio(azar), monedas[i % 4]});
    return lista;
}

void BM_PrecioVentaMillonDeArticulos(benchmark::State& state) {
    const QList<Articulo> lista = articulos();
    const QList<FilaRegla> filas = reglas();
    const AjustesRedondeo ajustes{QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("De 10 en 10"), QString()};
    const double dolar = cotizacion_dolar(QStringLiteral("1000"));
    for (auto _ : state) {
        // Built inside the loop, so indexing the 500 rules and reading the rounding settings count
        // in the measured time.
        const ReglasPrecio indice(filas);
        const ReglaRedondeo redondeo(ajustes);
        qsizetype largo = 0;
        for (const Articulo& a : lista) {
            const FormulasArticulo f = indice.buscar(a.proveedor, a.grupo, a.codigo);
            Porcentajes p;
            p.ganancia = f.porcentaje_ganancia;
            p.descuento = f.porcentaje_descuento;
            const double pesos = precio_en_pesos(a.precio, a.moneda, dolar);
            const PreciosCalculados precios = calcular_precios(pesos, p, iva_de_moneda(21, a.moneda));
            // Adding up the text lengths gives every rounded price a use, so the compiler cannot
            // drop the work.
            largo += redondeo.aplicar(precios.con_iva).size();
        }
        benchmark::DoNotOptimize(largo);
    }
    state.SetItemsProcessed(state.iterations() * lista.size());
}
BENCHMARK(BM_PrecioVentaMillonDeArticulos)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
