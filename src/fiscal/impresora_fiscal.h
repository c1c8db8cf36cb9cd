#pragma once
// The fiscal device facade: the one way the rest of the program drives the shop's fiscal
// device. Every operation reads the model (IF_Modelo) when it is called and branches on
// its exact text; the state between the calls of one sale is in estado_impresora_fiscal.h.
// An operation that fails has shown its message box and logged (error frame) and answers
// false. Arguments passed by reference may come back normalised, as the device took them.
#include <QString>
#include <QStringList>

namespace Impresora_Fiscal {

// The modifier identifier sent to the Epson library with every item and payment.
inline constexpr qint32 kIdModificador = 200;

// Prepares the configured device for a receipt: true unless the error frame ran. The
// TM-U220AFII, which prints no tickets from the program, refuses the sale here with a
// message that says so (false, nothing sent).
bool IF_Connect();
// The models whose printer prints a sale's ticket through this facade (IF_Connect to
// IF_Close), each on a device of its own (Epson's library or a control).
QStringList modelos_de_impresora();
// The library connection of either Epson TM model (what IF_Connect does for the
// TM-T900FA), with the same frame: the closings connect both models through it.
bool IF_Conectar_biblioteca();
// Ends the library connection of the Epson TM models. Always true; an error raised by the
// library passes to the caller.
bool IF_Disconnect();
// Hands the port and speed settings to the configured device. An error raised while a
// control takes the port or the speed passes to the caller.
void IF_Configurar_Puerto();
// The Epson library's empty-field marker for an empty text; any other text unchanged.
QString IF_campo_vacio(const QString& texto);
// The name of a Hasar model code ("Indeterminado" for an unknown one).
QString IF_Modelo_Hasar(const QString& codigo);

// Opens the receipt with the buyer's data. razon_social, domicilio, numero_documento and
// the two VAT letters come back as they were sent.
bool IF_Open(const QString& letra, QString& razon_social, QString& domicilio, const QString& tipo_documento,
             QString& numero_documento, QString& condicion_IVA_comprador, QString& condicion_IVA_vendedor, bool nota_de_credito,
             bool no_usado);
// One item: quantity and price (VAT included) as regional number texts, the buyer's VAT
// letter, the VAT rate in percent. The Epson control gets the net price on an A receipt
// (it adds the VAT there) and the price as given on B and C receipts, whatever the buyer.
bool IF_ADD_ELEMENT(const QString& descripcion, const QString& cantidad, const QString& precio, const QString& sujeto_iva,
                    double tasa_iva);
// Closes the receipt; the card amounts are registered as payments (Epson TM-T900FA). Once
// the printer closed it the close succeeds whatever follows (the TM-T900FA then reads the
// ticket's number: the last voucher of its type closed); a refused payment or close cancels
// the TM-T900FA's voucher, as a refused item does, so that no later close prints it.
bool IF_Close(const QString& letra_comprobante, const QString& total_mostrado, const QString& texto_cierre, bool nota_de_credito,
              double pago_credito, double pago_debito);


// The daily Z closing and the X report: true when the device confirmed it. The caller keeps
// its window disabled meanwhile and tells the user the result.
bool IF_Cierre_Z();
bool IF_Cierre_X();
// Whether the last closing that failed has already told the user why (its error frame, or
// the message of a model that does not make it): the caller then adds no box of its own.
bool IF_Cierre_falla_informada();
// Downloads the fiscal reports still pending in the printer into carpeta_reportes():
// true when they were downloaded. The busy state lasts the whole operation.
bool IF_Generar_Reportes_Fiscales();
// The folder that receives the downloaded reports ("AFIP_Reportes" of the working folder,
// with its closing separator, as the library takes it).
QString carpeta_reportes();

// Checks that the configured device answers, without printing: true when it did (for
// electronic invoicing, when the diagnostics report came out well). It switches the busy
// state on; its error frame leaves it on, so the caller switches it off after the call.
bool IF_Test();

}  // namespace Impresora_Fiscal
