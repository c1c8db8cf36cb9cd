#pragma once
// The tax authority's codes that the electronic vouchers carry: the voucher type of a
// letter and kind, and the buyer's VAT condition of a condition letter.
#include <QString>

namespace Factura_Electronica {

// "001"/"006"/"011" for an invoice A/B/C, "003"/"008"/"013" for a credit note A/B/C;
// "N/A" for another letter of those two kinds; empty for any other kind.
QString FE_codigo_tipo_comprobante(const QString& letra, const QString& tipo);

// The receptor's VAT-condition code for the first letter of the buyer's condition
// (F 5, I 1, N 3, M 6, E 4, S 7, A 15), compared exactly; empty for anything else.
QString FE_codigo_condicion_IVA(const QString& letra);

}  // namespace Factura_Electronica
