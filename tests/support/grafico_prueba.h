#pragma once
// Reading a drawn chart control back: the value labels over its bars, and where a part of
// the chart lands on the control's own picture.
#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QList>
#include <QRect>
#include <QRectF>
#include <algorithm>

#include "platform/chartkit.h"

namespace grafico_prueba {

// The value labels drawn over the bars, left to right (bottom to top for laid bars); the
// footer is not one of them.
inline QList<QGraphicsSimpleTextItem*> etiquetas_de_valores(const ChartKit& kit) {
    QList<QGraphicsSimpleTextItem*> etiquetas;
    for (QGraphicsItem* item : kit.grafico()->childItems()) {
        auto* texto = dynamic_cast<QGraphicsSimpleTextItem*>(item);
        if (texto && texto->text() != kit.pie()) etiquetas << texto;
    }
    bool acostadas = false;
    for (QAbstractSeries* s : kit.grafico()->series()) acostadas = acostadas || s->type() == QAbstractSeries::SeriesTypeHorizontalBar;
    std::sort(etiquetas.begin(), etiquetas.end(), [acostadas](QGraphicsSimpleTextItem* a, QGraphicsSimpleTextItem* b) {
        const QPointF pa = a->mapToScene(a->boundingRect().center()), pb = b->mapToScene(b->boundingRect().center());
        return acostadas ? pa.y() > pb.y() : pa.x() < pb.x();
    });
    return etiquetas;
}

inline QStringList textos_de_valores(const ChartKit& kit) {
    QStringList textos;
    for (QGraphicsSimpleTextItem* e : etiquetas_de_valores(kit)) textos << e->text();
    return textos;
}

// A rectangle in the chart's coordinates, as it lands on the control's picture (kit.grab()).
inline QRect en_el_control(const ChartKit& kit, const QRectF& rect) {
    auto* vista = kit.findChild<QChartView*>(QStringLiteral("ChartKit_vista"));
    const QRect enVista = vista->mapFromScene(kit.grafico()->mapToScene(rect)).boundingRect();
    return enVista.translated(vista->viewport()->mapTo(&kit, QPoint(0, 0)));
}

}  // namespace grafico_prueba
