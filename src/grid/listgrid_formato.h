#pragma once
// A column's display format applied to a cell text, as the grid shows it: number patterns
// ("#", "0.00", "#,##0.00", "0%", sections for positive;negative;zero), date and time
// patterns ("dd/mm/yyyy", "hh:nn:ss") and the named formats "General Number", "Fixed",
// "Standard", "Percent", "Short Date", "Long Date", "Short Time", "Long Time". A text the
// pattern cannot read (a word under a number pattern) is shown as it is. The text format "@"
// (ListGridCodigos::kFormatoTexto) shows every text as it is written. Without a format a
// number text is shown with every digit it has, free only of the binary arithmetic's noise in
// a double's fifteen digits (Numeros::texto_mostrado); the cell keeps its text.
#include <QString>
#include <QStringView>

namespace ListGridFormato {

QString formatear(QStringView texto, const QString& formato);

}  // namespace ListGridFormato
