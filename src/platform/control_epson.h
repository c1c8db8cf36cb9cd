#pragma once
// The Epson fiscal-printer control hosted by the main window: one method per member that
// the fiscal facade calls (its dispatch identifier beside each). A member that fails raises
// ErrorDispositivo; a command the printer refuses answers false, a property or a query it
// refuses raises.
#include <QString>
#include <QStringList>
#include <QtGlobal>

class ControlEpson {
public:
    virtual ~ControlEpson() = default;

    virtual void Puerto(qint16 puerto) = 0;             // property 0x68030015
    virtual void Velocidad(const QString& velocidad) = 0;  // property 0x68030014
    virtual bool Estado() = 0;                           // method 0x6003001B, status test
    // Method 0x60030031: opens a receipt; 19 texts (kind "T"/"M", "C", letter, ...).
    virtual bool AbrirComprobante(const QStringList& campos) = 0;
    // Method 0x60030032: one item; 12 texts, fixed-width digit fields with implied decimals.
    virtual bool ImprimirItem(const QStringList& campos) = 0;
    // Method 0x60030037: closes the receipt (kind "T"/"M", closing text, footer).
    virtual bool CerrarComprobante(const QString& tipo, const QString& texto, const QString& pie) = 0;
    // Method 0x60030016: "Z" for the daily closing, "X", "P" for the X report.
    virtual bool CierreFiscal(const QStringList& argumentos) = 0;
    // The number of the last voucher of this letter and kind (a credit note or an invoice) the
    // printer closed, as its status reports it, as text ("" when none). The printer numbers
    // letter A apart from B and C, which share one count, and credit notes apart from invoices.
    // A query the printer refused raises: it is no answer, never "none".
    virtual QString UltimoComprobante(const QString& letra, bool nota_de_credito) = 0;
    // Ends whatever voucher the printer holds open without issuing it; with none open it does
    // nothing. False when the printer refused the cancel.
    virtual bool Cancelar() = 0;
};
