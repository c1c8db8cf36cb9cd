#pragma once
// Which margin and discount formulas apply to an article: the rows of the configuration
// tab's rules grid, most specific first — an article row, else a group row (article
// "Todos los articulos del grupo"), else the supplier's whole-list row (group
// "General para la lista"). Comparisons are exact and case-sensitive.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace Tab_Listas {

inline const QString kGrupoGeneral = QStringLiteral("General para la lista");
inline const QString kTodosLosArticulos = QStringLiteral("Todos los articulos del grupo");

// One row of the rules grid, its cells as they show (columns 0 to 4).
struct FilaRegla {
    QString proveedor;  // column 0
    QString grupo;      // column 1: a group, or "General para la lista"
    QString articulo;   // column 2: "Todos los articulos del grupo", or code " - " description
    QString descuento;  // column 3: discount formula
    QString ganancia;   // column 4: margin formula

    // From the five cell texts of a grid row in column order (missing cells count as empty).
    static FilaRegla desde_celdas(const QStringList& celdas);
};

// The formulas that apply to one article ("0" where no rule sets one) and their compound
// percentages, computed once per rule when the rules are made ready.
struct FormulasArticulo {
    QString descuento;
    QString ganancia;
    double porcentaje_descuento = 0;
    double porcentaje_ganancia = 0;
};

// The rules grid's rows made ready for many lookups; a lookup answers what a scan of the
// rows from first to last would: among rows of the same kind the lower one wins.
class ReglasPrecio {
public:
    ReglasPrecio() = default;
    explicit ReglasPrecio(const QList<FilaRegla>& filas);

    FormulasArticulo buscar(const QString& proveedor, const QString& grupo, const QString& codigo) const;

private:
    struct Valor {
        QString formula;
        double porcentaje = 0;
    };
    struct Valores {
        Valor descuento;
        Valor ganancia;
    };
    static Valores valores(const QString& descuento, const QString& ganancia);
    struct Clave {
        QString proveedor;
        QString grupo;
        QString articulo;
        bool operator==(const Clave&) const = default;
    };
    friend size_t qHash(const Clave& clave, size_t semilla);

    QHash<QString, Valores> listas_;  // by supplier
    QHash<Clave, Valores> grupos_;    // by supplier and group
    QHash<Clave, Valores> articulos_; // by supplier, group and article code
};

// The discount formula (column 3) and the margin formula (column 4) that apply to the
// article with this code, of this supplier and group; "0" when none does.
QString obtener_descuento_proveedor(const QList<FilaRegla>& filas, const QString& proveedor, const QString& grupo,
                                    const QString& articulo);
QString obtener_ganancia_proveedor(const QList<FilaRegla>& filas, const QString& proveedor, const QString& grupo,
                                   const QString& articulo);

}  // namespace Tab_Listas
