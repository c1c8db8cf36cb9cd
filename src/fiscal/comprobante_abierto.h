#pragma once
// A voucher a printer holds open outside a sale (a sale that stopped halfway, a program that
// was closed meanwhile): found before a closing or a configuration check, said to the clerk
// and, before a closing, cancelled; never closed, which would print a ticket no sale stands
// for.
#include <QString>

class BibliotecaEpsonFiscal;

namespace Impresora_Fiscal {

// The type of the voucher the Epson library holds open, named as the printer heads it ("" when
// none is, or the library does not tell). Never raises.
QString comprobante_en_curso(BibliotecaEpsonFiscal& b);

// What the configuration check says of an open voucher of that type (a type "" is not
// named).
QString aviso_comprobante_abierto(const QString& tipo);

// Before the X or Z closing (letra): a voucher the configured printer holds open (Epson TM
// models, their library connected; Hasar) is cancelled and the clerk is told so. One the
// printer did not let cancel (it stopped answering, or refused) may still be open: the clerk
// is told so, and false says the closing is not to be made. Never raises.
bool cancelar_comprobante_abierto(const QString& modelo, const QString& letra);

// After a close the printer never confirmed, whose ticket the clerk released by the printer's
// paper: the voucher it may still hold open is cancelled (the TM-T900FA's through a connection
// of its own, closed after), so that the next ticket opens its own. Never raises, says nothing.
void cancelar_comprobante_liberado();

}  // namespace Impresora_Fiscal
