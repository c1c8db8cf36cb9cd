#pragma once
// How much of the stored sales a period of days holds, for a reading to choose its way: a
// period that holds few of the days the sales span is read through the index of the sales
// by day; a longer one in one pass over the table, which then costs less than fetching most
// sales one by one through the index (the same rows either way).
#include <QDate>

namespace Dias_De_Ventas {

// Whether the stored sales dated from `inicio` to `fin` (an invalid date leaves that side
// open) are few enough among all (a quarter of the days the sales span, or less) to be taken
// through the index of the sales by day. The first and the last day are each read at one end
// of that index; false when no sale has a day there.
bool pocas_entre(const QDate& inicio, const QDate& fin = QDate());

}  // namespace Dias_De_Ventas
