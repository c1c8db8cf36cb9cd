#pragma once
// Which margin and discount formulas apply to an article: the rows of the configuration
// tab's rules grid, most specific first — an article row, else a group row (article
// "Todos los articulos del grupo"), else the supplier's whole-list row (group
// "General para la lista"). Comparisons are exact and case-sensitive.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>
#include <unordered_map>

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
    // Looked up level by level with the caller's own texts, so a lookup copies nothing;
    // hashed with the standard library's fast hash of the UTF-16 characters.
    struct HashTexto {
        size_t operator()(const QString& texto) const noexcept {
            return std::hash<std::u16string_view>{}(std::u16string_view(reinterpret_cast<const char16_t*>(texto.utf16()), size_t(texto.size())));
        }
    };
    template <typename V>
    using PorTexto = std::unordered_map<QString, V, HashTexto>;
    struct Grupo {
        std::optional<Valores> todos;  // the group's row
        PorTexto<Valores> articulos;   // by article code
    };
    struct Proveedor {
        std::optional<Valores> lista;  // the whole-list row
        PorTexto<Grupo> grupos;
    };
    PorTexto<Proveedor> proveedores_;
};

// The discount formula (column 3) and the margin formula (column 4) that apply to the
// article with this code, of this supplier and group; "0" when none does.
QString obtener_descuento_proveedor(const QList<FilaRegla>& filas, const QString& proveedor, const QString& grupo,
                                    const QString& articulo);
QString obtener_ganancia_proveedor(const QList<FilaRegla>& filas, const QString& proveedor, const QString& grupo,
                                   const QString& articulo);

}  // namespace Tab_Listas
