#pragma once
// Stored sales for benchmarks, trials and generated shop days: a shop's kinds of sale, each
// fiscal voucher as the shop's devices give them, the same sales for the same options.
#include <QString>
#include <QtGlobal>

namespace Generador_Ventas {

struct Opciones {
    qint64 cantidad = 0;
    // Vouchers stored a second time under a later sale, as files from before the customer
    // database refused them may hold (a few; spread over the sales).
    int repetidos = 0;
    // The customer database left as the previous release kept it: without the column of
    // AFIP's VAT split (FE_alicuotas), the columns of the voucher a credit note credits and
    // their indexes, the indexes of one sale per voucher, the indexes of the sales by day
    // and by CAE and the index of a printer's series by its tickets' numbers.
    bool formato_anterior = false;
};

// Adds the sales to the customer database "clientes.zvqa" of the working folder
// (BRISOLVEK_HOME, which also holds the lists database they take their articles from),
// after bringing it up to date; all in one transaction. Every kind, 1 to 20 lines each.
// Sale n (from 0) is dated 2 January 2023 09:00 plus n times five minutes and carries that
// moment as its reference ("yyMMdd-hhmmss"), but for a credit note, which carries its
// invoice's ID; its buyer's CUIT is cuit_cliente of the buyer's number (0 to 4999). An invoice or credit note is either a printer's ticket (point
// of sale 2, the letter's next number of its kind) or an AFIP voucher (point of sale 3, a
// CAE, the letter's next number of its kind); a credit note credits an earlier invoice of
// its letter and device, for no more than is left of it. Throws ErrorBrisolvek.
void generar_ventas(const Opciones& opciones);

// The CUIT of the generator's buyer number `cliente`: a prefix, 10000000 plus the number, and
// the check digit, valid for the tax authority.
QString cuit_cliente(quint64 cliente);

}  // namespace Generador_Ventas
