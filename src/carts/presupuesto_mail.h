#pragma once
// A cart sent as a quotation by mail: a plain-text body with the cart's lines in columns and
// its total, handed to the user's mail program as one "mailto:" link.
#include <QString>
#include <QStringList>
#include <vector>

class ListGrid;

namespace Presupuesto_Mail {

// The body before encoding: greeting, the header and item lines chosen by the article
// naming (setting IF_desc_art; "" counts as "Descripción"), and the total line.
// `filas` holds the 13 cells of each cart line as the grid shows them; a cell's line break,
// tab or other control character goes into its line as a blank, so each cart line is one
// line of the mail. A column is as wide as its widest text: no code, text or figure is cut.
QString cuerpo_presupuesto(const std::vector<QStringList>& filas, const QString& nombrado, const QString& total);

// The link: the shop's name in the subject and the closing, the body between them. The
// body and the shop's name are encoded as link values, so that no "&" or "=" in them can
// add or cut the link's parameters.
QString enlace_presupuesto(const QString& cuerpo, const QString& comercio);

// The mail buttons of the carts: opens the mail program on the cart's quotation (an
// empty cart gets a warning instead); logs the use in both cases.
void enviar_presupuesto_por_mail(const ListGrid& carrito);

}  // namespace Presupuesto_Mail
