#pragma once
// The tax authority's authorisation of an electronic credit note: a valid access ticket,
// the next number of the credit note's voucher type, the request filled from the shared
// template with the credited invoice as its associated voucher, and the answer read. It
// reaches electronic invoicing only through the fiscal service points, so the request is
// built by the same steps as an invoice's.
#include <QString>

#include "invoicing/nota_credito.h"

namespace Facturacion {

// True when the credit note of F (full rate) and H (other rate) was authorised; `nota`
// then holds its CAE, due date and number. Every failure is reported here (boxes and log
// lines); nothing is stored.
bool AFIP_Nota_de_Credito(double lleno, double mitad, qint32 ID_Factura, const QString& codigo, const FacturaAcreditada& factura,
                          NotaAutorizada& nota);

}  // namespace Facturacion
