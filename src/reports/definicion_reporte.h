#pragma once
// Reports defined as data: each row of `xls_reportes` in the lists database names a report,
// its filter kind, the statements of its chart and of its table (written for the original
// engine, translated before they run), the database they read, the chart's title and kind,
// and the result columns with a total. Nothing is cached: every use reads the row again.
// Widget-free; the "Reportes" tab drives it.
#include <QDate>
#include <QString>
#include <optional>

#include "core/traduccion_jet.h"
#include "platform/dato_grafico.h"

namespace Reportes {

inline const QString kSeleccione = QStringLiteral("Seleccione un reporte");
inline const QString kControlPrecios = QStringLiteral("Control de Precios");
inline const QString kControlPreciosDetalle = QStringLiteral("Control de Precios (Detalle)");
inline const QString kInicio = QStringLiteral("#FECHA_INICIO#");
inline const QString kFin = QStringLiteral("#FECHA_FIN#");
inline const QString kCliente = QStringLiteral("#CLIENTE#");

// A definition's key: its rowid in xls_reportes. The lists database is only replaced whole,
// by an import that reloads the chooser, so the key holds while the chooser shows it. The
// built-in reports and the prompt have none.
using ClaveReporte = std::optional<qint64>;

// One field of the definition with that key, as text; "" without a key, without its row or
// on a failure. `campo` is one of the column names of xls_reportes; the key is bound.
QString campo_reporte(const QString& campo, ClaveReporte clave);

// The chooser's entries, key (Null for a built-in one) then name: every defined name once,
// with the key of its first row, and the two built-in ones (only when the table has a row
// and no definition takes their name), in name order.
QString sentencia_combo_reportes();

// The filter kinds of a definition, compared as the definitions write them.
enum class Filtro { Nada, Dia, Mes, Ano, ClienteMes, Custom, Proveedor };
Filtro tipo_filtro(const QString& filtro);
// The statement of a CUSTOM filter: from its first "SELECT" (any case) to the end; "" when
// it has none.
QString sentencia_custom(const QString& filtro);
// The start date a filter kind proposes for a range ending `hoy` (calendar steps).
QDate inicio_por_filtro(Filtro filtro, const QDate& hoy);

// The values put in place of the placeholders: dates as "dd/MM/yyyy", the filter value as
// it stands ("" for "TODOS" in any case).
QList<Traduccion_Jet::Marcador> marcadores(const QDate& inicio, const QDate& fin, const QString& valor_filtro);

// A definition's statement translated with those values, to run on `base`. Over the customer
// file a period that holds more than a quarter of the days the stored sales span is read in
// one pass over the sales, a shorter one through the index of the sales by day: the same
// rows, each the cheaper way. Throws as Traduccion_Jet::traducir does.
Traduccion_Jet::Sentencia traducir_reporte(const QString& consulta, const QString& base, const QDate& inicio, const QDate& fin,
                                           const QString& valor_filtro);

// Whether a result field is a totals column: ";" + name + ";" in the list, case ignored.
bool es_columna_total(const QString& totales, const QString& campo);

// A result value as a person reads it: a number the database keeps with a fraction (a sum
// of amounts, a price) is money, with two decimals ("18728,40"), and so is a sum that no
// double holds, which the database gives as its exact text (Suma_Exacta::cifra_de_texto);
// whole numbers (counts, CLng, days) and other texts as they are; a Null as "".
QString texto_reporte(const QVariant& valor);
// Money the database gives as a double (a sum of amounts), to the cent with every digit it has:
// a sum of 10^13 or more keeps its cents ("10999999999999,89").
QString texto_dinero_reporte(double valor);
// Whether a result value is money in that sense.
bool es_dinero(const QVariant& valor);

// The chart's data from a translated statement run (read-only) on `base`: one label and value
// pair per row, the first column the label and the second the value (a number, or a text in
// the regional form; any other text counts 0), with the value's text as texto_reporte gives
// it. An empty statement gives none. Failures of the statement are passed to the caller.
DatosGrafico recuperar_datos_grafico(const Traduccion_Jet::Sentencia& consulta, const QString& base);

}  // namespace Reportes
