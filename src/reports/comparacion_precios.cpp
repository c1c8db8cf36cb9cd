/*
 * Compares the prices of one chosen supplier, P, with those of the others, using the marks that
 * tie equivalent articles together. A query brings the marks of the groups P takes part in, with
 * prices in pesos; leer_marca turns a row into a Marca and costo takes off the discount of the
 * rules. comparar adds these costs up per rival in a Comparacion, which gives one table row for
 * each rival it could compare, while detallar lists the marks one by one. The two need different
 * row orders, so each has its own query function.
 */
#include "reports/comparacion_precios.h"

#include <QLocale>
#include <cmath>

#include "core/numeros.h"
#include "pricelists/reglas_precio.h"

namespace Comparacion_Precios {
namespace {

// Only the index statement uses this constant; the queries below spell the table name out, so a
// new name has to be changed there too.
const QString kTablaMarcas = QStringLiteral("Brisolvek_articulos_testigo");

// The groups where P takes part: P's marks and the marks they point to.
QString grupos_del_elegido() {
    // Holds two placeholders, both for P. The query uses this text twice, which makes four of its
    // values.
    return QStringLiteral("SELECT b.ID FROM Brisolvek_articulos_testigo b WHERE b.Proveedor = ? OR b.ID IN "
                          "(SELECT c.ID_Testigo FROM Brisolvek_articulos_testigo c WHERE c.Proveedor = ?)");
}

// The rows carry prices in pesos: 10 dollars at a rate of 1000 with 4 units gives 10 * 1000 / 4 =
// 2500. An article that the lists no longer hold still gives a row, with price 0, because of the
// left join. A mark without ID_Testigo is the head of its own group, so id_test is its own ID.
DB_Functions::Sentencia sentencia(const QString& proveedor, double tasa, const QString& orden) {
    // precio_f: with a units row the price per unit; a Null price or zero units give 0 (the
    // division by zero is Null here). Without a units row a Null price counts 0. A currency
    // whose code does not start with "1" is in dollars.
    const QString sql =
        QStringLiteral("SELECT a.ID, IFNULL(a.ID_Testigo, a.ID) AS id_test, l.Grupo, a.Proveedor, a.Codigo, "
                       "CASE WHEN a.Descripcion = '' THEN l.Descripcion ELSE a.Descripcion END, "
                       "CASE WHEN u.Unidades IS NOT NULL THEN IFNULL("
                       "CASE WHEN substr(l.Moneda, 1, 1) = '1' THEN CAST(l.Precio AS REAL) / CAST(u.Unidades AS REAL) "
                       "ELSE CAST(l.Precio AS REAL) * ? / CAST(u.Unidades AS REAL) END, 0) "
                       "ELSE CASE WHEN substr(l.Moneda, 1, 1) = '1' THEN CAST(IFNULL(l.Precio, 0) AS REAL) "
                       "ELSE CAST(IFNULL(l.Precio, 0) AS REAL) * ? END END AS precio_f, "
                       "CASE WHEN a.Proveedor = ? THEN 0 ELSE 1 END AS prov, a.Tipo, l.Descripcion "
                       "FROM Brisolvek_articulos_testigo AS a "
                       "LEFT JOIN ") +
        DB_Functions::tabla_listas_externa() +
        QStringLiteral(" l ON (a.Codigo = l.Codigo AND a.Proveedor = l.Proveedor) "
                       "LEFT JOIN Brisolvek_unidades_articulo u ON (a.Codigo = u.Codigo AND a.Proveedor = u.Proveedor) "
                       "WHERE (a.Tipo = 'C' OR a.Tipo = 'T') AND (a.ID IN (") +
        grupos_del_elegido() + QStringLiteral(") OR a.ID_Testigo IN (") + grupos_del_elegido() + QStringLiteral(")) ORDER BY ") +
        orden;
    // Values go by position: the rate for the price with units and for the one without, P for the
    // prov column, then P four times for the two group lists. A placeholder added to the text
    // needs its value at the same place here.
    return {sql, {tasa, tasa, proveedor, proveedor, proveedor, proveedor, proveedor}};
}

// (base - otro) / base in per cent; 0 when either sum is 0 (nothing to set against).
double porcentaje(double base, double otro) { return base != 0 && otro != 0 ? (base - otro) / base * 100 : 0; }

QString entero(int n) { return QString::number(n); }

}  // namespace

// The numbers are result columns: group, P's marks first (prov 0), kind, mark ID.
// Comparacion::agregar depends on P coming before its rivals within the group.
DB_Functions::Sentencia query_control_precios(const QString& proveedor, double tasa) {
    return sentencia(proveedor, tasa, QStringLiteral("2, 8, 9, 1"));
}

// Here the kind follows the group directly, so "C" comes before the "T" marks, whoever the
// supplier is; detallar starts a new block at each "C".
DB_Functions::Sentencia query_control_precios_detalle(const QString& proveedor, double tasa) {
    return sentencia(proveedor, tasa, QStringLiteral("2, 9, 1"));
}

void crear_indice_testigos(DB_Functions::Conexion& conexion) noexcept {
    try {
        conexion.ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_articulos_testigo_id_testigo ON ") + kTablaMarcas +
                          QStringLiteral(" (ID_Testigo)"));
    } catch (const ErrorBrisolvek&) {
        // Only a speed-up: the statement finds the same marks without it.
    }
}

// The column constants have to match the order of the SELECT list in sentencia.
Marca leer_marca(const DB_Functions::Consulta& consulta) {
    Marca m;
    m.grupo = consulta.valor(kGrupo).toString();
    m.proveedor = consulta.valor(kProveedor).toString();
    m.codigo = consulta.valor(kCodigo).toString();
    m.precio = consulta.valor(kPrecio).toDouble();
    m.del_elegido = consulta.valor(kDeOtroProveedor).toInt() == 0;
    m.tipo = consulta.valor(kTipo).toString();
    m.descripcion_lista = consulta.valor(kDescripcionLista).toString();
    return m;
}

// A price of 200 with a discount of 10 costs 200 * (1 - 0.1) = 180.
double costo(const Marca& marca, const Tab_Listas::ReglasPrecio& reglas) {
    const double descuento = reglas.buscar(marca.proveedor, marca.grupo, marca.codigo).porcentaje_descuento;
    return marca.precio * (1 - descuento / 100);
}

// Negative when P is cheaper: sums of 100 for P and 125 for the rival give -25, while 100 and 80
// give 20. As sums are compared, dear articles weigh more than cheap ones.
double Resultado::diferencia_ganados() const { return porcentaje(referencia_ganados, alternativo_ganados); }
double Resultado::diferencia_perdidos() const { return porcentaje(referencia_perdidos, alternativo_perdidos); }
double Resultado::diferencia_ponderada() const { return porcentaje(referencia, alternativo); }

Comparacion::Comparacion(const QStringList& proveedores) {
    filas_.reserve(proveedores.size());
    for (const QString& p : proveedores) {
        // Maps the name to its position in filas_. A name given twice points to the later row; the
        // earlier one stays without comparisons and resultados drops it.
        indice_.insert(p, filas_.size());
        Resultado r;
        r.proveedor = p;
        filas_.append(r);
    }
}

// P's cost stays in referencia_ until the next mark of P, so the rivals of a group are measured
// against the last P mark before them. A P cost of 0 therefore leaves out the rivals that follow
// it, and a rival with cost 0 is left out alone.
void Comparacion::agregar(const Marca& marca, double costo) {
    if (marca.del_elegido) referencia_ = costo;
    if (referencia_ == 0 || costo == 0 || marca.del_elegido) return;
    const auto fila = indice_.constFind(marca.proveedor);
    if (fila == indice_.cend()) return;
    Resultado& r = filas_[*fila];
    ++r.comparados;
    r.referencia += referencia_;
    r.alternativo += costo;
    // An equal cost counts as won by P.
    if (costo >= referencia_) {
        ++r.ganados;
        r.referencia_ganados += referencia_;
        r.alternativo_ganados += costo;
    } else {
        ++r.perdidos;
        r.referencia_perdidos += referencia_;
        r.alternativo_perdidos += costo;
    }
}

QList<Resultado> Comparacion::resultados() const {
    QList<Resultado> con;
    for (const Resultado& r : filas_)
        if (r.comparados > 0) con.append(r);
    return con;
}

QList<QStringList> Comparacion::filas(const QString& elegido) const {
    QList<QStringList> tabla;
    const QString porCiento = QStringLiteral(" %");
    const QString economico = QStringLiteral(" es más económico que ");
    for (const Resultado& r : resultados()) {
        // Goes out twice, with " %" for reading and as the bare number in the last cell. At
        // exactly 0 the recommendation names P.
        const QString ponderada = Numeros::texto_numero(r.diferencia_ponderada());
        tabla.append(QStringList{r.proveedor, entero(r.comparados), entero(r.ganados), entero(r.perdidos), entero(r.puntaje()),
                      Numeros::texto_numero(r.referencia), Numeros::texto_numero(r.referencia_ganados),
                      Numeros::texto_numero(r.alternativo_ganados), Numeros::texto_numero(r.diferencia_ganados()) + porCiento,
                      Numeros::texto_numero(r.referencia_perdidos), Numeros::texto_numero(r.alternativo_perdidos),
                      Numeros::texto_numero(r.diferencia_perdidos()) + porCiento, Numeros::texto_numero(r.alternativo),
                      ponderada + porCiento,
                      r.diferencia_ponderada() <= 0 ? elegido + economico + r.proveedor : r.proveedor + economico + elegido,
                      ponderada});
    }
    return tabla;
}

// Sixteen columns in the order of the cells that Comparacion::filas writes; a change in one needs
// the same change in the other.
QList<Columna> columnas_comparacion(const QString& elegido) {
    return {
        {QStringLiteral("Proveedor Alternativo"), 800, 4, 0},
        {QStringLiteral("Cant de Art. Comparados"), 450, 6, 1},
        {elegido + QStringLiteral(" es mejor en"), 450, 6, 1},
        {elegido + QStringLiteral(" es peor en"), 450, 6, 1},
        {QStringLiteral("Puntaje Parcial"), 450, 6, 0},
        {QStringLiteral("$ de los Art. Comparados a ") + elegido, 500, 6, 1},
        {QStringLiteral("$ prov donde gana prov"), 0, 6, 1},
        {QStringLiteral("$ contr donde gana prov"), 0, 6, 1},
        {QStringLiteral("% Diferencia en los mejores"), 500, 6, 0},
        {QStringLiteral("$ prov donde pierde prov"), 0, 6, 1},
        {QStringLiteral("$ contr donde pierde prov"), 0, 6, 1},
        {QStringLiteral("% Diferencia en los peores"), 500, 6, 0},
        {QStringLiteral("$ de los Art. Comparados a contrincante"), 0, 6, 1},
        {QStringLiteral("% de diferencia ponderada"), 500, 6, 0},
        {QStringLiteral("Recomendación"), 1200, 4, 0},
        {QStringLiteral("Diferencia Ponderada (Porcentaje Numerico)"), 0, 4, 1},
    };
}

// In the order of the cells in detallar.
QList<Columna> columnas_detalle() {
    return {
        {QStringLiteral("Proveedor"), 800, 4, 0}, {QStringLiteral("Grupo"), 1000, 4, 0}, {QStringLiteral("Código"), 400, 4, 0},
        {QStringLiteral("Artículo"), 1200, 4, 0}, {QStringLiteral("Costo"), 400, 6, 1},   {QStringLiteral("Tipo"), 500, 4, 0},
    };
}

QStringList proveedores_de_listas() {
    const DB_Functions::Filas filas =
        DB_Functions::obtener_filas(QStringLiteral("SELECT DISTINCT Proveedor FROM xls_Proveedores ORDER BY Proveedor"),
                                    DB_Functions::kSelectorListas);
    QStringList nombres;
    if (!filas.es_tabla()) return nombres;
    for (int i = 0; i < filas.cantidad_filas(); ++i) nombres << filas.valor(0, i).toString();
    return nombres;
}

// Reads the query to its end and expects the order of query_control_precios. A query that is not
// open gives an empty table.
QList<QStringList> comparar(DB_Functions::Consulta& consulta, const QStringList& proveedores, const QString& elegido,
                            const Tab_Listas::ReglasPrecio& reglas) {
    Comparacion comparacion(proveedores);
    for (; consulta.abierta() && !consulta.eof(); consulta.mover_siguiente()) {
        const Marca m = leer_marca(consulta);
        comparacion.agregar(m, costo(m, reglas));
    }
    return comparacion.filas(elegido);
}

QList<FilaDetalle> detallar(DB_Functions::Consulta& consulta, const QString& elegido, const Tab_Listas::ReglasPrecio& reglas) {
    QList<FilaDetalle> filas;
    for (; consulta.abierta() && !consulta.eof(); consulta.mover_siguiente()) {
        const Marca m = leer_marca(consulta);
        const bool centinela = m.tipo == QLatin1String("C");
        // An empty row separates the blocks, but none stands at the top: the kinds C, T, T, C, T
        // give 5 rows plus 1 separator.
        if (centinela && !filas.isEmpty()) filas.append(FilaDetalle{});
        FilaDetalle f;
        f.celdas = {m.proveedor,
                    m.grupo,
                    m.codigo,
                    m.descripcion_lista,
                    Numeros::texto_numero(costo(m, reglas)),
                    centinela ? QStringLiteral("Controlado") : QStringLiteral("Alternativo")};
        f.negrita = centinela;
        f.del_elegido = m.proveedor == elegido;
        filas.append(f);
    }
    return filas;
}

}  // namespace Comparacion_Precios
