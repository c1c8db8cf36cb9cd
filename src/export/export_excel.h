#pragma once
// The spreadsheet export: one procedure turns a view of the main window into an .xlsx
// workbook chosen by the user, opens it with the desktop's spreadsheet program and reports
// the outcome. The mode names the view: "reportes" (the report of the Reportes tab, or its
// grid for the built-in price-control reports), "carrito" (a cart as a quotation).
#include <QString>
#include <functional>

#include "core/traduccion_jet.h"

class frmMain;
class ListGrid;

namespace Export_Excel {

class LibroExcel;

// A mode's body: writes its rows into the open workbook; true when it wrote its own footer.
using Cuerpo = std::function<bool(LibroExcel&)>;

// The export of the main window's point: chooses the body of `modo` and runs the frame.
void exportar_a_excel(frmMain& ventana, const QString& modo, ListGrid* grilla, const QString& texto1, const QString& texto2);

// The frame shared by every mode: the save dialog, the overwrite question, the busy state,
// the workbook written beside the chosen file and renamed into place, the final message,
// the desktop's program, the log line, and the failure path. Returns the path written, or
// "" when nothing was (cancelled, refused or failed).
QString exportar(const Cuerpo& cuerpo);

// The bodies, each on an open workbook. A text is written as the text it is wherever it
// comes from; numbers come only from what holds figures.
// A report defined as data: its statement run again, read-only, on its database; a value the
// engine holds as a number is a number, one it holds as a text a text.
void escribir_reporte(LibroExcel& libro, const QString& nombre, const QString& base, const Traduccion_Jet::Sentencia& sentencia);
// A report grid (the built-in price-control reports) as shown; its columns of figures (sorted
// as numbers or right-aligned) give numbers rounded to two decimals.
void escribir_grilla_reporte(LibroExcel& libro, const ListGrid& grilla);
// A cart as a quotation: customer block, comment, and its first five columns (the article's
// text a text; quantity, prices and VAT numbers).
void escribir_carrito(LibroExcel& libro, const ListGrid& grilla, const QString& comentario, const QString& cliente);

}  // namespace Export_Excel
