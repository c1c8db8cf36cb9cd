#pragma once
// One bar or one pie slice of a chart: its label and its value travel together, so that no
// character of a label can move a value to another label.
#include <QList>
#include <QString>

struct DatoGrafico {
    QString etiqueta;
    double valor = 0;
    // The value as its label shows it ("18728,40"); empty: the value in the chart's own form.
    QString texto;
};

using DatosGrafico = QList<DatoGrafico>;
