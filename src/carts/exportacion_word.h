#pragma once
// The rules of a cart document made from a word-processor template, without windows: the
// figures worked out from the cart's lines, the placeholders and their values, the kind of
// document and the saved file's name.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "carts/documento_word_xml.h"

namespace Exportacion_Word {

// The cells of one cart line that the document uses, as the grid shows them.
struct LineaCarrito {
    QString cantidad;
    QString codigo;    // the supplier's code
    QString articulo;
    QString precio;    // unit price with VAT
    QString importe;   // line total with VAT
};

// 1 − discount / 100 when the text is a number, else 1.
double factor_descuento(const QString& texto_descuento);

struct Cifras {
    double total = 0;                 // the total: the lines' sum times the factor, rounded once to cents
    double articulos = 0;             // sum of the quantities, as the cart counts them
    std::vector<QStringList> tabla;   // caption row and one row per line: 5 cells
    std::vector<QStringList> tabla_sp;  // caption row and one row per line: 3 cells
};

// The figures of the cart. `iva` is the setting's text. The lines' amounts share the total
// to the cent; each line's unit price times its quantity gives its amount (the price with the
// factor to cents, or the price per unit the amount charged, with up to four decimals); `total_venta` (cents), when given, is the stored sale's total, which the
// document then shows. Throws ErrorBrisolvek when `iva` or a quantity, price or line total
// is not a number.
Cifras calcular_cifras(const std::vector<LineaCarrito>& lineas, double factor, const QString& iva,
                       std::optional<std::int64_t> total_venta = std::nullopt);

// What fills the placeholders, besides the figures.
struct DatosDocumento {
    QDate fecha;
    QString comentarios;
    QString cliente_nombre;
    QString cliente_CUIT;
    QString cliente_direccion;
    QString cliente_partido;
    QString usuario_bvk;
    QString carrito_nombre;
    QString tipo_doc;          // the dialog's document-kind text
    QString leyenda_carrito;   // the totals-line caption under the cart's article column
};

// The text placeholders with their values, in the order in which they are replaced.
std::vector<Documento_Word::Reemplazo> reemplazos(const DatosDocumento& datos, const Cifras& cifras);
// The two table placeholders with their tables.
std::vector<Documento_Word::TablaMarcador> tablas(const Cifras& cifras);

// The date as "dd/mm/yyyy" with the system's date separator.
QString fecha_documento(const QDate& fecha);

// The kind of document chosen by the dialog's mode text (any case).
struct TipoDocumento {
    QString carpeta;   // "Notas de venta", "Remitos" or "Presupuestos"
    QString prefijo;   // "Nota de venta_", "Remito_" or "Presupuesto_"
    bool nota_de_venta = false;
};
TipoDocumento tipo_documento(const QString& whocalls);

// Year, month, day, hour, minute and second run together without leading zeros.
QString sello_tiempo(const QDateTime& momento);

// Why a customer name cannot be part of a file name (a folder separator, a control
// character or one of <>:"|?*); empty when it can.
QString motivo_nombre_invalido(const QString& nombre);

// The saved document's full name.
QString ruta_documento(const QString& carpeta_programa, const TipoDocumento& tipo, const QDateTime& momento,
                       const QString& nombre_cliente);

}  // namespace Exportacion_Word
