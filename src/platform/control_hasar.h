#pragma once
// The Hasar fiscal-printer control hosted by the main window: one method per member that
// the fiscal facade calls (its dispatch identifier beside each). The facade passes fixed
// values to members 85, 28, 119, 36 and property 26 whose meaning is the control's own.
// A member that fails raises ErrorDispositivo, and so does a command the printer refuses
// (the control reports the error the printer answers in its status): a refused item, close
// or report changed nothing, and the voucher in progress stays open until it is closed or
// cancelled.
#include <QString>
#include <QtGlobal>

class ControlHasar {
public:
    virtual ~ControlHasar() = default;

    virtual void Puerto(qint32 puerto) = 0;        // property 1
    virtual void Velocidad(qint32 velocidad) = 0;  // property 84
    virtual void Propiedad26(bool valor) = 0;      // property 26
    virtual void Miembro85() = 0;
    virtual void Miembro28() = 0;
    virtual void Miembro119() = 0;
    virtual void Miembro36() = 0;
    virtual qint32 Modelo() = 0;  // member 3: the printer's model code
    virtual qint32 Estado() = 0;  // member 82: not 0 when the printer answered
    // Member 30: buyer name, document number, document type code, VAT responsibility code, address.
    virtual void DatosComprador(const QString& nombre, const QString& numero_documento, qint32 tipo_documento,
                                qint32 responsabilidad_iva, const QString& domicilio) = 0;
    virtual void AbrirComprobante(qint32 tipo) = 0;                // member 8
    virtual void Identificacion(const QString& texto) = 0;         // member 12: the shop's lines
    // Member 10: description, quantity, unit price with VAT, VAT rate, and 0.
    virtual void ImprimirItem(const QString& descripcion, double cantidad, double precio, double tasa_iva, double extra) = 0;
    virtual void CerrarComprobante() = 0;  // member 9; raises when the receipt was not closed
    virtual void CierreZ() = 0;            // member 19; raises when the report was not made
    virtual void CierreX() = 0;            // member 20; raises when the report was not made
    // The number of the last voucher of this letter and kind (a credit note or an invoice) the
    // printer closed, as its status reports it, as text ("" when none). The printer numbers
    // letter A apart from B and C, which share one count, and credit notes apart from invoices.
    // A query the printer refused raises: it is no answer, never "none".
    virtual QString UltimoComprobante(const QString& letra, bool nota_de_credito) = 0;
    // Whether the printer's status says a fiscal voucher is open.
    virtual bool ComprobanteAbierto() = 0;
    // Ends whatever voucher the printer holds open without issuing it (the control's
    // TratarDeCancelarTodo); with none open it does nothing.
    virtual void Cancelar() = 0;
};
