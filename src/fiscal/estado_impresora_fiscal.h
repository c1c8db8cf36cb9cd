#pragma once
// The state of the fiscal module for the sale in progress: one instance per process. The
// device facade keeps the connection and ticket flags; electronic invoicing keeps the voucher
// it is building and, after the close, the CAE it was granted, until the next voucher starts.
#include <QMap>
#include <QString>
#include <QtGlobal>
#include <cstdint>

#include "core/decimal_exacto.h"

namespace Impresora_Fiscal {

struct Estado {
    QString IF_conectado = QStringLiteral("No");
    QString IF_ticket_abierto = QStringLiteral("No");
    // The letter of the receipt last opened (A, B or C): an A receipt takes its prices without
    // VAT and adds it, B and C receipts take the final prices.
    QString IF_letra_comprobante;
    // Whether the receipt last opened is a credit note: the printers number those apart.
    bool IF_nota_de_credito = false;
    // The AFIP code of the receipt last opened on the Epson TM-T900FA: the type whose last
    // number its close asks for.
    qint32 IF_tipo_comprobante = 0;

    QString FE_CAE_request;
    double FE_importe_total = 0;
    double FE_importe_IVA = 0;
    // The Epson TM-T900FA ticket's amounts with VAT as the printer charges them, in cents by
    // the rate in hundredths of a percent: its "IVA Contenido" is worked from them.
    QMap<std::int64_t, std::int64_t> IF_importes_por_tasa;
    double FE_importe_neto = 0;
    double FE_neto_IVA21 = 0;
    double FE_neto_IVA105 = 0;
    double FE_facsimil_neto_IVA21 = 0;
    double FE_facsimil_neto_IVA105 = 0;
    // The voucher's amounts VAT included, by rate in percent: each item's amount (quantity ×
    // price to the cent, what the item adds to the sale) summed exactly as the items were added.
    QMap<double, Numeros::Importe> FE_brutos_por_tasa;
    // Why the voucher in preparation cannot be sent (shown once; the close then refuses).
    QString FE_rechazo;
    bool FE_rechazo_mostrado = false;
    qint32 FE_numero_comprobante = 0;
    QString FE_CAE;
    QString FE_CAE_vencimiento;

    // The printer's number of the voucher the last close read (Epson TM-T900FA), kept
    // for the sale being stored until the next receipt is opened; "" when none was read.
    QString IF_numero_comprobante;
};

Estado& estado();

}  // namespace Impresora_Fiscal
