#pragma once
// The electronic-invoice diagnostics: the shop's certificate, the Internet connection, the
// invoicing service's answer to its ping and the access ticket, each reported as OK,
// ATENCION or ERROR in one box, with advice for each failure.
#include <QString>

namespace Factura_Electronica {

// Runs every check, shows the report and answers the verdict: true when no check failed
// (a certificate ending within 30 days is only a warning). An error raised inside a check
// (a missing request file, a file that cannot be read) passes to the caller, with no report.
bool FE_verificar_conexion_AFIP();

// Sends "wefe_dummy.xml" to the invoicing service's FEDummy in the current mode: true unless
// the transport answered its error text. A missing request file passes its error on.
bool FE_test_Dummy();

}  // namespace Factura_Electronica
