#pragma once
// Epson's fiscal library for the models "Epson TM-T900FA" and "Epson TM-U220AFII": one
// method per function of the library. Texts are 8-bit character strings (the caller
// encodes them), numbers and lengths the library's `int`; a result of 0 is success and any
// other result is a code that ConsultarDescripcionDeError explains. A library that cannot be
// loaded, or a call that fails, raises ErrorDispositivo.
#include <QByteArray>
#include <QtGlobal>

class BibliotecaEpsonFiscal {
public:
    virtual ~BibliotecaEpsonFiscal() = default;

    virtual qint32 ConfigurarVelocidad(qint32 velocidad) = 0;
    // The port number as text ("2" for the second serial port).
    virtual qint32 ConfigurarPuerto(const QByteArray& puerto) = 0;
    virtual qint32 Conectar() = 0;
    virtual qint32 Desconectar() = 0;
    // Fills buffer (largo bytes, the rest left as code 0) with the description of codigo.
    virtual qint32 ConsultarDescripcionDeError(qint32 codigo, QByteArray& buffer, qint32 largo) = 0;
    virtual qint32 ConsultarVersionDll(QByteArray& buffer, qint32 largo, qint32& mayor, qint32& menor) = 0;
    // Trailer line 1 to 7 of the next voucher.
    virtual qint32 EstablecerCola(qint32 linea, const QByteArray& texto) = 0;
    virtual qint32 CargarDatosCliente(const QByteArray& nombre, const QByteArray& nombre2, const QByteArray& domicilio,
                                      const QByteArray& domicilio2, const QByteArray& leyenda, qint32 tipo_documento,
                                      const QByteArray& numero_documento, qint32 condicion_iva) = 0;
    virtual qint32 AbrirComprobante(qint32 tipo) = 0;
    // Quantity and unit price without VAT as decimal text with a point; VAT rate identifier
    // 5 (21 %) or 4 (10.5 %).
    virtual qint32 ImprimirItem(qint32 id_modificador, const QByteArray& descripcion, const QByteArray& cantidad,
                                const QByteArray& precio, qint32 tasa_iva, qint32 impuestos_extra, const QByteArray& valor7,
                                qint32 valor8, const QByteArray& codigo_interno, const QByteArray& valor10,
                                qint32 unidad_medida) = 0;
    // Payment code 20 (credit card) or 21 (debit card); the amount as decimal text with a point.
    virtual qint32 CargarPago(qint32 id_modificador, qint32 codigo_pago, qint32 cuotas, const QByteArray& monto,
                              const QByteArray& texto1, const QByteArray& texto2, const QByteArray& texto3,
                              const QByteArray& texto4) = 0;
    // The type of the voucher in progress, into buffer.
    virtual qint32 ConsultarTipoComprobanteActual(QByteArray& buffer, qint32 largo) = 0;
    // The number of the last voucher CLOSED of the AFIP type tipo ("81", "82", "83", "111"),
    // into buffer; the voucher in progress is not counted.
    virtual qint32 ConsultarNumeroComprobanteUltimo(const QByteArray& tipo, QByteArray& buffer, qint32 largo) = 0;
    virtual qint32 CerrarComprobante() = 0;
    // Ends any voucher or document in progress without issuing it.
    virtual qint32 Cancelar() = 0;
    virtual qint32 ImprimirCierreZ() = 0;
    virtual qint32 ImprimirCierreX() = 0;
    virtual qint32 DescargarPeriodoPendiente(const QByteArray& carpeta) = 0;
};
