/*
 * Reads report definitions, prepares their statements with dates and client filled in, and turns
 * results into text and chart points. A definition's filter text is classified by tipo_filtro,
 * which can settle the start date through inicio_por_filtro; traducir_reporte then fills the
 * markers and has the query translated, and recuperar_datos_grafico runs the translated statement.
 * That last step uses the shared query and connection and leaves both closed, so no caller may
 * hold them open across it.
 */
#include "reports/definicion_reporte.h"

#include "core/db_functions.h"
#include "core/decimal_exacto.h"
#include "core/errores.h"
#include "core/dias_de_ventas.h"
#include "core/numeros.h"
#include "core/sentencia_sqlite.h"
#include "core/suma_exacta.h"

#include <sqlite3.h>

#include <cmath>

namespace Reportes {

// A column name cannot be bound, so `campo` enters the statement as text and must be a column of
// xls_reportes. Without a key the answer is empty and no query runs.
QString campo_reporte(const QString& campo, ClaveReporte clave) {
    if (!clave) return QString();
    return DB_Functions::obtener_valor(QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM xls_reportes WHERE rowid = ?"),
                                       DB_Functions::kSelectorListas, {QVariant(*clave)});
}

// MIN(rowid) lists a repeated name once, under its first row; the built-in reports have no row and
// carry Null. The Null names must be filtered inside NOT IN, since a single one there would make
// the test never true and hide the built-in names. The second sort key settles names that differ
// only in case.
QString sentencia_combo_reportes() {
    // The built-in names are offered only over a table with a row, and a definition of the
    // same name stands in their place.
    return QStringLiteral(
        "SELECT MIN(rowid), report_nombre FROM xls_reportes WHERE report_nombre IS NOT NULL GROUP BY report_nombre "
        "UNION ALL SELECT NULL, n FROM (SELECT 'Control de Precios' AS n UNION ALL SELECT 'Control de Precios (Detalle)') "
        "WHERE EXISTS (SELECT 1 FROM xls_reportes) "
        "AND n NOT IN (SELECT report_nombre FROM xls_reportes WHERE report_nombre IS NOT NULL) "
        "ORDER BY 2 COLLATE NOCASE, 2");
}

// Names must match in exact case, except the "CUSTOM" prefix; whatever is not recognised, the
// empty text included, counts as Proveedor.
Filtro tipo_filtro(const QString& f) {
    if (f == QLatin1String("nada")) return Filtro::Nada;
    if (f == QLatin1String("dia")) return Filtro::Dia;
    if (f == QLatin1String("mes")) return Filtro::Mes;
    if (f == QLatin1String("ano")) return Filtro::Ano;
    if (f == QLatin1String("Cliente_mes")) return Filtro::ClienteMes;
    if (f.left(6).toUpper() == QLatin1String("CUSTOM")) return Filtro::Custom;
    return Filtro::Proveedor;
}

// Drops whatever precedes the first SELECT, in any case: "CUSTOM:select a" gives "select a".
QString sentencia_custom(const QString& filtro) {
    const qsizetype i = filtro.indexOf(QLatin1String("SELECT"), 0, Qt::CaseInsensitive);
    return i < 0 ? QString() : filtro.mid(i);
}

// Qt moves a missing day to the month's last one, so a month back from 31 March is the end of
// February. Filters other than Mes and Ano go back one day.
QDate inicio_por_filtro(Filtro filtro, const QDate& hoy) {
    switch (filtro) {
    case Filtro::Mes: return hoy.addMonths(-1);
    case Filtro::Ano: return hoy.addYears(-1);
    default: return hoy.addDays(-1);
    }
}

QList<Traduccion_Jet::Marcador> marcadores(const QDate& inicio, const QDate& fin, const QString& valor_filtro) {
    const QString formato = QStringLiteral("dd/MM/yyyy");
    return {{kInicio, inicio.toString(formato)},
            {kFin, fin.toString(formato)},
            {kCliente, valor_filtro.toUpper() == QLatin1String("TODOS") ? QString() : valor_filtro}};
}

Traduccion_Jet::Sentencia traducir_reporte(const QString& consulta, const QString& base, const QDate& inicio, const QDate& fin,
                                           const QString& valor_filtro) {
    // The single pass is chosen only for a base other than the lists one and a date range that
    // pocas_entre does not count as short.
    const bool largo = !DB_Functions::es_selector_listas(base) && !Dias_De_Ventas::pocas_entre(inicio, fin);
    return Traduccion_Jet::traducir(consulta, marcadores(inicio, fin, valor_filtro),
                                    largo ? Traduccion_Jet::Periodos::EnUnaPasada : Traduccion_Jet::Periodos::PorClaveDelDia);
}

bool es_columna_total(const QString& totales, const QString& campo) {
    // The semicolons on both sides prevent partial matches: "Total" is not found in ";Subtotal;".
    // The first and last names in `totales` therefore need their outer semicolons too.
    return totales.contains(QLatin1Char(';') + campo + QLatin1Char(';'), Qt::CaseInsensitive);
}

bool es_dinero(const QVariant& valor) {
    // Integers are not money; a sum held as text is.
    return !valor.isNull() && (valor.typeId() == QMetaType::Double || Suma_Exacta::suma_en_texto(valor));
}

QString texto_dinero_reporte(double valor) {
    // Below 10^13 fifteen digits reach past the cents: the money text as every figure has it.
    if (!(std::fabs(valor) >= 1e13)) return Numeros::texto_dinero(valor);
    try {
        // From 10^13 on there are fourteen digits before the point, and 12345678901234.56 needs
        // sixteen in all, so the full double is converted to cents instead.
        return Numeros::texto_dinero_centavos(Numeros::Importe::de_double_completo(valor).centavos());
    } catch (const ErrorBrisolvek&) {
        return Numeros::texto_dinero(valor);  // beyond any figure: as the double reads
    }
}

QString texto_reporte(const QVariant& valor) {
    if (!valor.isNull() && valor.typeId() == QMetaType::Double) return texto_dinero_reporte(valor.toDouble());
    if (const auto suma = Suma_Exacta::suma_en_texto(valor)) return suma->texto_fijo(2);
    return DB_Functions::texto_o_vacio(valor);
}

DatosGrafico recuperar_datos_grafico(const Traduccion_Jet::Sentencia& consulta, const QString& base) {
    DatosGrafico datos;
    DB_Functions::Consulta& rs = DB_Functions::consulta_compartida();
    DB_Functions::Conexion& cn = DB_Functions::conexion_compartida();
    rs.cerrar();
    cn.cerrar();
    if (consulta.sql.isEmpty()) return datos;
    struct Cierre {
        // Runs on every exit from here on, exceptions included. It is declared before the
        // statement, so it is destroyed after it: the statement is released first and the
        // connection closed next.
        ~Cierre() {
            DB_Functions::consulta_compartida().cerrar();
            DB_Functions::conexion_compartida().cerrar();
        }
    } cierre;
    // Read once, forward: the rows are counted as they are read.
    const std::unique_ptr<DB_Functions::SentenciaSqlite> sentencia = Traduccion_Jet::leer_solo_lectura(cn, base, consulta);
    sqlite3_stmt* s = sentencia->s();
    bool primeroNulo = false;
    for (bool hay = sentencia->fila(); hay; hay = sentencia->fila()) {
        if (sqlite3_column_count(s) < 2)
            throw DB_Functions::ErrorBaseDatos(3021, QStringLiteral("No hay un registro actual o el campo no existe"), Traduccion_Jet::kOrigen);
        const QVariant etiqueta = DB_Functions::valor_columna(s, 0);
        // Must be read before the row is added, while an empty list still identifies the first
        // row.
        if (datos.isEmpty()) primeroNulo = etiqueta.isNull();
        const QVariant valor = DB_Functions::valor_columna(s, 1);
        const QString texto = texto_reporte(valor);
        const bool numero = valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::LongLong;
        const std::optional<Numeros::Importe> suma = numero ? std::nullopt : Suma_Exacta::suma_en_texto(valor);
        // Numbers are plotted directly and exact text sums through their own conversion; other
        // values are parsed from the displayed text, giving 0 when that is not a number.
        const double cifra = numero ? valor.toDouble() : suma ? suma->a_double() : Numeros::a_numero_o_cero(texto);
        datos << DatoGrafico{DB_Functions::texto_o_vacio(etiqueta), cifra, texto};
    }
    // One row whose first field is Null is an aggregate over no rows: none.
    if (datos.size() == 1 && primeroNulo) datos.clear();
    return datos;
}

}  // namespace Reportes
