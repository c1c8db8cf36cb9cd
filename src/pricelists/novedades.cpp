/*
 * Builds the conditions and queries that list the news of the lists, and reads one entry as an old
 * and a new side ready to show. A supplier and a kind become a condition with its bound values,
 * and that condition is then put behind either of two SELECTs over the same subquery. The detail
 * takes a separate path: two queries by ID whose columns stand in the same order, so one mapping
 * fills both sides. Prices and the percentage are rounded to text at the end, and the colour
 * follows from the rounded percentage.
 */
#include "pricelists/novedades.h"

#include "core/errores.h"
#include "core/numeros.h"
#include "pricelists/precio_venta.h"
#include "pricelists/redondeo.h"

namespace Tab_Novedades {
namespace {

using DB_Functions::Filas;

// Reads the first row only, and gives an empty text when the result holds no row.
QString texto(const Filas& f, int columna) { return f.es_tabla() ? DB_Functions::texto_o_vacio(f.valor(columna, 0)) : QString(); }

// A price or percentage as a number: Null, empty or not a number counts 0.
double numero(const Filas& f, int columna) {
    if (!f.es_tabla()) return 0;
    const QVariant& v = f.valor(columna, 0);
    if (v.isNull()) return 0;
    bool ok = false;
    const double n = v.toDouble(&ok);
    return ok ? n : 0;
}

// Tells a failed query from an empty one: a failure throws, while a result without rows is
// returned and the caller recognises it by es_tabla().
Filas leer(const QString& sql, const QString& id) {
    Filas f = DB_Functions::obtener_filas(sql, DB_Functions::kSelectorListas, {id});
    if (f.resultado() == Filas::Resultado::Nada)
        throw ErrorBrisolvek(ErrorBrisolvek::kBaseDeDatos, QStringLiteral("No se pudo leer la novedad"), QStringLiteral("Tab_Novedades"));
    return f;
}

// The price change: 100 from a price of 0, else (new / old - 1) × 100; only for price changes.
const QString kPorcentaje = QStringLiteral(
    "iif(cambioprecio<>'x','',iif(PrecioLisAnt=0,100,(CAST(PrecioLisNva AS REAL)/PrecioLisAnt-1)*100))");

}  // namespace

QStringList tipos_novedad() {
    // These texts are also the keys filtro_novedades compares with, so a caption changed here
    // alone would silently stop filtering. A caption cannot contain a comma, as the list is split
    // there.
    return QStringLiteral("Todas,Alta,Baja,Cambio de Descripción,Cambio de Precio,Cambio de Descripción y Precio,Todos los Cambios de Precio,"
                          "Todos los Cambios de Descripción")
        .split(QLatin1Char(','));
}

FiltroNovedades filtro_novedades(const QString& proveedor, const QString& tipo) {
    FiltroNovedades f;
    // Both texts are built in step, one with the supplier written in and one with a placeholder.
    // The value is appended only together with its placeholder, so the count of values always fits
    // condicion_sql.
    if (proveedor != kTodosProveedores) {
        f.condicion += QStringLiteral(" Proveedor='") + proveedor + QStringLiteral("' AND ");
        f.condicion_sql += QStringLiteral(" Proveedor=? AND ");
        f.valores << proveedor;
    }
    // Stays empty for "Todas" and for a text that matches no kind, and then every kind is let
    // through.
    QString tipoSql;
    // The captions with an accent are compared through QStringLiteral, because QLatin1String would
    // take the UTF-8 bytes of "ó" for two characters and never match.
    if (tipo == QLatin1String("Alta")) tipoSql = QStringLiteral(" (alta='x') AND ");
    else if (tipo == QLatin1String("Baja")) tipoSql = QStringLiteral(" (baja='x') AND ");
    else if (tipo == QStringLiteral("Cambio de Descripción")) tipoSql = QStringLiteral(" (cambiotexto='x' and cambioprecio <> 'x') AND ");
    else if (tipo == QLatin1String("Cambio de Precio")) tipoSql = QStringLiteral(" (cambiotexto <> 'x' and cambioprecio = 'x') AND ");
    else if (tipo == QStringLiteral("Cambio de Descripción y Precio")) tipoSql = QStringLiteral(" (cambiotexto = 'x' and cambioprecio = 'x') AND ");
    else if (tipo == QLatin1String("Todos los Cambios de Precio")) tipoSql = QStringLiteral(" (cambioprecio = 'x') AND ");
    else if (tipo == QStringLiteral("Todos los Cambios de Descripción")) tipoSql = QStringLiteral(" (cambiotexto = 'x') AND ");
    // Each part before this ends in AND, and 1=1 closes the chain even when there is no part at
    // all. A supplier with "Baja" gives "Proveedor=? AND (baja='x') AND 1=1".
    f.condicion += tipoSql + QStringLiteral(" 1=1");
    f.condicion_sql += tipoSql + QStringLiteral(" 1=1");
    return f;
}

namespace {
// The news with all their fields, as the subquery "a", and the WHERE of the condition.
QString origen_novedades(const QString& condicion_sql) {
    // The join sits inside a subquery so that the condition can say Proveedor without ambiguity,
    // although both joined tables have that column. The left join keeps news whose supplier has no
    // row in xls_Proveedores. The kind is decided in order, alta first, and whatever no test
    // catches becomes "Cambio de Descripción y Precio".
    return QStringLiteral(
               " FROM (SELECT n.id as id, n.Proveedor as Proveedor, iif(alta='x','Alta', iif(baja='x','Baja',iif(cambiotexto='x' and "
               "cambioprecio <> 'x' , 'Cambio de Descripción', iif(  cambiotexto <> 'x' and cambioprecio = 'x',  'Cambio de Precio'   ,  "
               "'Cambio de Descripción y Precio' ) )))  as TipodeNovedad,"
               "Codigo, iif(alta='x', GrupoLisNva, GrupoLisAnt) as Grupo, iif(alta='x', DescripLisNva, DescripLisAnt) as [Descripción], "
               "iif(alta='x', MarcaLisNva, MarcaLisAnt) as Marca, DescripLisNva as [Descripción Nueva], PrecioLisAnt as [Precio Anterior], "
               "PrecioLisNva as [Precio Nuevo], GrupoLisNva, GrupoLisAnt, DescripLisNva, DescripLisAnt, MarcaLisNva, MarcaLisAnt, "
               "p.codigo_interno as codigo_interno, alta, baja, cambioprecio, cambiotexto FROM xls_Novedades n left join xls_Proveedores p on "
               "(p.Proveedor = n.Proveedor)) a WHERE ") +
           condicion_sql;
}
}  // namespace

QString consulta_novedades(const QString& condicion_sql) {
    // The grid shows the first seven fields; only those are read.
    return QStringLiteral("select id, Proveedor, TipodeNovedad, Codigo, Grupo, [Descripción], Marca") + origen_novedades(condicion_sql);
}

QString consulta_novedades_completa(const QString& condicion_sql) {
    // The field order comes from the subquery's own column list, so reordering that list moves the
    // fields for whoever reads them by position.
    return QStringLiteral("select *") + origen_novedades(condicion_sql);
}

DetalleNovedad leer_detalle_novedad(const QString& id) {
    DetalleNovedad d;
    // A new article has no old side, so alta blanks each column but the percentage.
    const Filas viejo = leer(QStringLiteral("SELECT iif(alta='x','', Proveedor) as Arriba_Proveedor, iif(alta='x','',Codigo) as Arriba_Codigo, "
                                            "iif(alta='x','',FechaLisAnt) AS Arriba_Fecha, iif(alta='x','',GrupoLisAnt) AS Arriba_Grupo, "
                                            "iif(alta='x','',DescripLisAnt) AS Arriba_Descrip, iif(alta='x','',MarcaLisAnt) AS Arriba_Marca, "
                                            "iif(alta='x','',MonedaLisAnt) AS Arriba_Moneda, iif(alta='x','',UMLisAnt) AS Arriba_UM, "
                                            "iif(alta='x','',PrecioLisAnt) AS Arriba_Precio, ") +
                                 kPorcentaje +
                                 QStringLiteral(" AS Arriba_Porcentaje, iif(alta='x','',xls_Novedades.ObsLisAnt) as Arriba_Obs "
                                                "FROM xls_Novedades WHERE id=?"),
                             id);
    // An article that is gone blanks this side in the same way. For the others an empty new value
    // falls back to the old one: with an empty DescripLisNva the box shows DescripLisAnt. The
    // price falls back on Null instead, so a new price of 0 is kept.
    const Filas nuevo = leer(
        QStringLiteral("SELECT iif(baja='x','',Proveedor) as Abajo_Proveedor, iif(baja='x','',Codigo) as Abajo_Codigo, "
                       "iif(baja='x','',FechaLisNva) AS Abajo_Fecha, iif(baja='x', '', iif(GrupoLisNva='',GrupoLisAnt,GrupoLisNva)) AS Abajo_Grupo, "
                       "iif(baja='x', '', iif( DescripLisNva = '',DescripLisAnt,DescripLisNva)) AS Abajo_Descrip, "
                       "iif(baja='x', '',  iif(MarcaLisNva='',MarcaLisAnt, MarcaLisNva)) AS Abajo_Marca, "
                       "iif(baja='x','',  iif( MonedaLisNva='',MonedaLisAnt, MonedaLisNva)) AS Abajo_Moneda, "
                       "iif(baja='x', '', iif(UMLisNva='',UMLisAnt,UMLisNva)) AS Abajo_UM, "
                       "iif(baja='x', '', iif(PrecioLisNva is null,PrecioLisAnt,PrecioLisNva)) AS Abajo_Precio, ") +
            kPorcentaje +
            QStringLiteral(" AS Abajo_Porcentaje, iif(baja='x', '',  iif(ObsLisNva='',ObsLisAnt, ObsLisNva)) as Abajo_Obs FROM xls_Novedades WHERE id=?"),
        id);
    if (!viejo.es_tabla() || !nuevo.es_tabla()) return d;

    // Fields: 0 supplier, 1 code, 2 date, 3 group, 4 description, 5 brand, 6 currency,
    // 7 unit, 8 price, 9 percentage, 10 observations.
    const auto lado = [](const Filas& f, std::array<QString, kCamposNovedad>& cajas) {
        // The column numbers follow the SELECT lists above and the boxes follow CampoNovedad, so a
        // column added to one query has to be added to both. The price is left out because the two
        // sides treat it differently.
        cajas[kGrupo] = texto(f, 3);
        cajas[kCodigo] = texto(f, 1);
        cajas[kMarca] = texto(f, 5);
        cajas[kDescripcion] = texto(f, 4);
        cajas[kObservaciones] = texto(f, 10);
        cajas[kUnidad] = texto(f, 7);
        cajas[kMoneda] = Tab_Listas::nombre_moneda(texto(f, 6));
        cajas[kLista] = texto(f, 2);
    };
    lado(viejo, d.anterior);
    d.anterior[kPrecio] = texto(viejo, 8);
    // An empty price stays empty, so a new article shows no old price instead of a rounded 0.
    if (!d.anterior[kPrecio].isEmpty()) d.anterior[kPrecio] = Tab_Listas::redondear_precio(numero(viejo, 8));

    lado(nuevo, d.actual);
    d.actual[kPrecio] = Tab_Listas::redondear_precio(numero(nuevo, 8));
    // From 80 to 100 the query gives (100/80 - 1) × 100 = 25, shown in red. Without a price change
    // the column is empty, which numero turns into 0.
    d.variacion = Tab_Listas::redondear_precio(numero(nuevo, 9));
    // The sign is taken from the rounded text, not from the raw number, so the colour agrees with
    // the figure shown: a change that rounds to 0 is black.
    const double signo = Numeros::a_numero_o_cero(d.variacion);
    d.color_variacion = signo > 0 ? QColor(255, 0, 0) : signo < 0 ? QColor(0, 255, 0) : QColor(0, 0, 0);
    return d;
}

}  // namespace Tab_Novedades
