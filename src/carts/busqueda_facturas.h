#pragma once
// The saved sales search without its window: the search of stored sales by text, kind and
// start date, which buttons a result row offers, the total of the selected rows, and the
// two changes the search makes to stored sales (deleting a saved cart or a sale stored
// without printing; merging saved carts of one customer into a new saved cart).
// Messages go through the dialog service; every change runs in one transaction.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/db_functions.h"

class ListGrid;
class QWidget;

namespace Carritos {

// The title of the search's messages.
inline const QString kTituloCarritos = QStringLiteral("Búsqueda de Carritos");

// The result grid's columns, counted from 0.
enum ColumnaBusqueda {
    kBusId = 0,
    kBusFecha = 1,
    kBusNombre = 2,
    kBusReferencia = 3,
    kBusTipo = 4,
    kBusNeto = 5,
    kBusTotal = 6,
    kBusCae = 7,
    kBusNroFactCae = 8,
    kBusColumnas = 9
};

// The kinds the search offers, as the list box shows them.
const QStringList& tipos_busqueda();

// The statement of the search for the kind chosen; the start date (yyyymmdd) and the text
// pattern are its two bound values, ?1 and ?2. `por_dia`: the sales of the period are taken
// through the index of the sales by day (the same rows), else one pass over all of them.
QString sentencia_busqueda(const QString& tipo, bool por_dia = true);
// A date as the number yyyymmdd.
qint64 numero_fecha(const QDate& fecha);
// The rows of the search: id, fecha, nombre, nuref, tipo, total_neto, total_facturado,
// FE_CAE_numero, FE_CAE_ID and cuit. A failing statement is reported as the query layer
// reports one ("ER EXECQ1 - ...") and gives nothing.
DB_Functions::Filas buscar_facturas(const QString& texto, const QDate& inicio, const QString& tipo);
// The same rows put in `grilla` (its columns set, its rows emptied by the caller), cells
// kBusId to kBusCae as text, read once and added in one block with the grid's room for them
// taken at once. Answers the rows added; a failure is reported as above and adds none.
int llenar_busqueda(ListGrid& grilla, const QString& texto, const QDate& inicio, const QString& tipo);

// Whether this copy invoices electronically: "impresora_fiscal" reads as the number 1 (an
// empty or non-numeric setting is not 1) and "IF_Modelo" is the electronic invoice's.
bool es_factura_electronica();

// Which of the two document buttons a result row shows. A button whose service is not
// available in this program stays hidden.
struct BotonesFila {
    bool facsimil = false;
    bool nota_de_credito = false;
};
BotonesFila botones_fila(const QString& cae, const QString& tipo, bool factura_electronica, bool hay_facsimil, bool hay_nota_de_credito);

// "Total seleccionado: $ " and the sum of the totals given; one that is empty or not a
// number counts 0.
QString texto_total_seleccionado(const QStringList& totales);

// A selected row of the grid, as the changes read it.
struct FilaElegida {
    QString id;
    QString nombre;
    QString tipo;
};

// Deletes the stored sale of the one selected row (header and items in one change) when it
// is a saved cart or a sale stored without printing; refuses anything else with its
// message. `rebuscar` runs the search again after a deletion, before the notice.
// True when the sale was deleted.
bool eliminar_comprobante(const QList<FilaElegida>& seleccion, const std::function<void()>& rebuscar);

// Merges the selected saved carts of one customer into a new saved cart, the refusals and
// the failure shown as messages. `ahora` dates the new cart. Answers the new cart's id,
// or 0 when nothing changed. `rebuscar` runs after a merge, before the notice.
qint64 unir_carritos(const QList<FilaElegida>& seleccion, const QDateTime& ahora, const std::function<void()>& rebuscar);

}  // namespace Carritos
