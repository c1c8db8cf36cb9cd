#pragma once
// The price control over the article marks: a sentinel mark (kind 'C') and its witness marks
// (kind 'T', ID_Testigo = the sentinel's ID) form one group. For a chosen supplier P the
// statement brings every mark of the groups where P takes part, each with its list price in
// pesos per unit; the cost of a mark is that price less the supplier discount that applies
// to it. Two readings of those marks: the comparison of P with every other supplier (one
// row per supplier, summed over the groups) and the detail (one row per mark, group by
// group). Widget-free: the "Reportes" tab writes the results into its grid.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/db_functions.h"

namespace Tab_Listas {
class ReglasPrecio;
}

namespace Comparacion_Precios {

inline const QString kSeleccioneProveedor = QStringLiteral("Seleccione un Proveedor");
inline const QString kDescripcionComparacion =
    QStringLiteral("El reporte muestra los resultados del control de precios, comparando los artículos controlados contra los "
                   "testigos de otros proveedores.\r\n\r\nNota: El reporte basa sus recomendaciones SOLO en los artículos "
                   "controlados.");
inline const QString kDescripcionDetalle =
    QStringLiteral("El reporte muestra los resultados del control de precios, artículo por artículo.\r\n\r\nNota: El reporte "
                   "basa sus conclusiones SOLO en los artículos controlados.");

// The statement over the marks for supplier `proveedor` with the dollar rate `tasa`, both
// bound. Comparison order: group, the chosen supplier's marks first, sentinel before witness;
// detail order: group, sentinel before witness; marks alike in these keys in the order they
// were made. Result fields are listed by Campo.
DB_Functions::Sentencia query_control_precios(const QString& proveedor, double tasa);
DB_Functions::Sentencia query_control_precios_detalle(const QString& proveedor, double tasa);
enum Campo {
    kId = 0,
    kClaveGrupo = 1,         // the sentinel's ID of the mark's group
    kGrupo = 2,              // the list's group (Null without a list row)
    kProveedor = 3,
    kCodigo = 4,
    kDescripcion = 5,        // the mark's description, else the list's
    kPrecio = 6,             // precio_f: list price in pesos per unit, 0 when it cannot be had
    kDeOtroProveedor = 7,    // prov: 0 for a mark of the chosen supplier, 1 otherwise
    kTipo = 8,
    kDescripcionLista = 9,
};

// The index the statement's groups are found by, created quietly when missing.
void crear_indice_testigos(DB_Functions::Conexion& conexion) noexcept;

// One record of the statement as the reports read it.
struct Marca {
    QString grupo;        // "" for Null
    QString proveedor;
    QString codigo;
    double precio = 0;
    bool del_elegido = false;
    QString tipo;
    QString descripcion_lista;  // "" for Null
};
Marca leer_marca(const DB_Functions::Consulta& consulta);

// The mark's cost: its price less the compound discount of the rule that applies to its
// supplier, group and code (no rule: no discount).
double costo(const Marca& marca, const Tab_Listas::ReglasPrecio& reglas);

// What the comparison sums for one alternative supplier.
struct Resultado {
    QString proveedor;
    int comparados = 0;
    int ganados = 0;     // the chosen supplier cheaper or equal
    int perdidos = 0;    // the alternative cheaper
    double referencia = 0;              // the chosen supplier's costs, every comparison
    double referencia_ganados = 0;
    double alternativo_ganados = 0;
    double referencia_perdidos = 0;
    double alternativo_perdidos = 0;
    double alternativo = 0;             // the alternative's costs, every comparison
    int puntaje() const { return ganados - perdidos; }
    // The differences in per cent (0 where there is nothing to compare).
    double diferencia_ganados() const;
    double diferencia_perdidos() const;
    double diferencia_ponderada() const;
};

// The comparison of the chosen supplier with the suppliers of the lists, fed record by
// record in the statement's comparison order.
class Comparacion {
public:
    explicit Comparacion(const QStringList& proveedores);
    void agregar(const Marca& marca, double costo);
    // The suppliers that had at least one comparison, in the order they were given.
    QList<Resultado> resultados() const;
    // Their rows of the report: the 16 cells as the table shows them.
    QList<QStringList> filas(const QString& elegido) const;

private:
    QList<Resultado> filas_;
    QHash<QString, qsizetype> indice_;  // supplier name, exactly -> its place
    double referencia_ = 0;
};

// The grid columns of the two reports.
struct Columna {
    QString titulo;
    double ancho;
    int alineacion;
    int tipo;
};
QList<Columna> columnas_comparacion(const QString& elegido);
QList<Columna> columnas_detalle();
// Columns of the comparison the chart reads.
inline constexpr int kColProveedor = 0;
inline constexpr int kColPonderada = 13;
inline constexpr int kColPonderadaNumero = 15;

// The suppliers of the lists in name order ("" for none, or when they cannot be read).
QStringList proveedores_de_listas();

// The comparison over the open result set of query_control_precios.
QList<QStringList> comparar(DB_Functions::Consulta& consulta, const QStringList& proveedores, const QString& elegido,
                            const Tab_Listas::ReglasPrecio& reglas);

// One row of the detail: a blank row between groups, or a mark's six cells with its style.
struct FilaDetalle {
    QStringList celdas;  // empty for a blank row
    bool negrita = false;
    bool del_elegido = false;
};
// The detail over the open result set of query_control_precios_detalle.
QList<FilaDetalle> detallar(DB_Functions::Consulta& consulta, const QString& elegido, const Tab_Listas::ReglasPrecio& reglas);

}  // namespace Comparacion_Precios
