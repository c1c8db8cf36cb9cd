#pragma once
// Reading a drawn chart control back: its texts as Qt Charts shows them, the value labels over
// its bars, and where a part of the chart lands on the control's own picture.
#include <QAbstractSeries>
#include <QBarCategoryAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QTextDocument>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QList>
#include <QRect>
#include <QRectF>
#include <algorithm>

#include "platform/chartkit.h"

namespace grafico_prueba {

// A text handed to Qt Charts as it shows it: Qt Charts reads every title, axis label, legend
// entry and slice label as rich text.
inline QString leido(const QString& dado) {
    QTextDocument documento;
    documento.setHtml(dado);
    return documento.toPlainText();
}

inline QString titulo(const ChartKit& kit) { return leido(kit.grafico()->title()); }

// The bars' categories in order, as shown (with the invisible marks that tell repeated ones
// apart).
inline QStringList categorias(const ChartKit& kit) {
    for (QAbstractAxis* a : kit.grafico()->axes())
        if (auto* c = qobject_cast<QBarCategoryAxis*>(a)) {
            QStringList textos;
            for (const QString& t : c->categories()) textos << leido(t);
            return textos;
        }
    return {};
}

inline QPieSeries* torta(const ChartKit& kit) { return qobject_cast<QPieSeries*>(kit.grafico()->series().value(0)); }

// The pie's legend entries and its slices' labels, in order.
inline QStringList leyenda(const ChartKit& kit) {
    QStringList textos;
    if (QPieSeries* serie = torta(kit))
        for (QLegendMarker* m : kit.grafico()->legend()->markers(serie)) textos << leido(m->label());
    return textos;
}
inline QStringList porciones(const ChartKit& kit) {
    QStringList textos;
    if (QPieSeries* serie = torta(kit))
        for (QPieSlice* p : serie->slices()) textos << leido(p->label());
    return textos;
}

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
