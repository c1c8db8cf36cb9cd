#pragma once
// The body of a "mailto:" link that carries a grid as a plain-text table: the orders grid
// (the checked lines, for the supplier) or the outgoings grid (every row), a closing with
// the shop's name and the footer, already percent-encoded.
#include <QString>

class ListGrid;

namespace General_Functions {

inline const QString kGrillaMailPedidos = QStringLiteral("DataGridViewPedidos");
inline const QString kGrillaMailPagos = QStringLiteral("DataGridViewPagos");

// The body for the grid named nombre_grilla ("DataGridViewPedidos" or "DataGridViewPagos"),
// read from grilla (nullptr counts as an empty grid); the empty text for any other name.
// comercio is the shop's name. The grid texts and the shop's name have "&" and "=" encoded
// too, so that no text can cut or extend the link, and their line breaks, tabs and other
// control characters made blanks, so that each grid row is one line of the mail. A column
// grows to its widest text: no figure, code or description reaches the supplier cut.
QString armar_cuerpo_mail(const QString& nombre_grilla, const ListGrid* grilla, const QString& comercio);

// The same with the grid of that name in the main window and the shop's name of the lists
// database.
QString armar_cuerpo_mail(const QString& nombre_grilla);

}  // namespace General_Functions
