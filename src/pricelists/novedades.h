#pragma once
// The news of the lists (xls_Novedades of the lists database: new articles, articles gone,
// changed descriptions and prices), without widgets: the filter of the news tab and the old
// and new sides of one entry. The supplier is bound; the kind only picks a fixed condition.
#include <QColor>
#include <QString>
#include <QStringList>
#include <array>

#include "core/db_functions.h"

namespace Tab_Novedades {

inline const QString kTodosProveedores = QStringLiteral("Todos");

// The kinds of the kind list, in order ("Todas" first).
QStringList tipos_novedad();

// The filter for a supplier (or "Todos") and a kind.
struct FiltroNovedades {
    QString condicion;                 // as the log shows it, the supplier written in
    QString condicion_sql;             // the same with the supplier as a placeholder
    DB_Functions::Parametros valores;  // the supplier, when there is one
};
FiltroNovedades filtro_novedades(const QString& proveedor, const QString& tipo);

// The news query with a filter's condition: the grid's seven fields (id, supplier, kind,
// code, group, description, brand).
QString consulta_novedades(const QString& condicion_sql);
// The same query with all 21 fields: id, supplier, kind, code, group, description, brand,
// new description, old price, new price, new and old group, description and brand, the
// supplier's internal code, and the flags alta, baja, cambioprecio, cambiotexto.
QString consulta_novedades_completa(const QString& condicion_sql);

// The detail boxes of one entry. The old side: group, code, brand, description,
// observations, unit, currency name, price, list date. The new side the same, then the
// price change in percent, coloured (red up, green down, black unchanged).
enum CampoNovedad { kGrupo, kCodigo, kMarca, kDescripcion, kObservaciones, kUnidad, kMoneda, kPrecio, kLista, kCamposNovedad };
struct DetalleNovedad {
    std::array<QString, kCamposNovedad> anterior;
    std::array<QString, kCamposNovedad> actual;
    QString variacion;
    QColor color_variacion = QColor(0, 0, 0);
};
// Every box empty for an id without a row. A failing query throws ErrorBrisolvek.
DetalleNovedad leer_detalle_novedad(const QString& id);

}  // namespace Tab_Novedades
