#pragma once
// Seasonal pictures: around Easter and five fixed dates of the year a window shows a
// seasonal picture of its Picture1 array instead of its everyday picture.
#include <QDate>
#include <QString>

namespace Decoracion {

// Easter Sunday of `anio` (Gregorian calendar). A year outside 1000 to 9999 gives the
// zero date, 30 December 1899, which never matches the seasonal table.
QDate fecha_de_pascua(int anio);

// The seasonal picture (1 to 5) for the day `hoy`, or 0 when no row of the table lies
// within 6 days of it. Rows, in the order tested: Easter → 2, 25 May → 3, 9 July → 3,
// 3 September → 5, 21 September → 4, 20 December → 1, all of the year of `hoy`.
int imagen_por_fecha(const QDate& hoy);

// Shows the seasonal picture of the day on the window named exactly "frmMain" or
// "frmSplash" (case matters); any other name, or a day without a seasonal picture,
// changes nothing.
void decoracion_por_fecha(const QString& ventana, const QDate& hoy = QDate::currentDate());

}  // namespace Decoracion
