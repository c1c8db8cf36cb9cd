#include "fiscal/servicios_venta.h"

#include "core/log.h"
#include "fiscal/comprobante_abierto.h"
#include "fiscal/comprobante_tm900.h"
#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "fiscal/factura_electronica_venta.h"
#include "fiscal/importe_item_impresora.h"
#include "fiscal/impresora_fiscal.h"
#include "fiscal/marco_error_fiscal.h"
#include "fiscal/parametros_impresora_fiscal.h"
#include "invoicing/servicios_fiscales.h"
#include "platform/control_epson.h"
#include "platform/control_hasar.h"

namespace Impresora_Fiscal {
namespace {

// The last number of a letter and kind, as the Epson or Hasar control answers it ("" when the
// printer closed none); nullopt when it did not answer (logged) or for another model.
std::optional<QString> consultar_ultimo_control(const QString& letra, bool nota_de_credito) {
    const QString m = modelo();
    if (m != kModeloEpson && m != kModeloHasar) return std::nullopt;
    QString numero;
    const auto falla = capturar([&] {
        numero = (m == kModeloEpson ? control_epson().UltimoComprobante(letra, nota_de_credito)
                                    : control_hasar().UltimoComprobante(letra, nota_de_credito))
                     .trimmed();
    });
    if (!falla) return numero;
    capturar([&] {
        General_Functions::escribir_log(QStringLiteral("La impresora fiscal no informó su último comprobante: ") +
                                            QString::number(falla->numero) + QLatin1Char(' ') + falla->descripcion,
                                        QStringLiteral("E"));
    });
    return std::nullopt;
}

}  // namespace

void enlazar_servicios_venta() {
    Facturacion::Servicios_Fiscales& s = Facturacion::servicios_fiscales();
    s.IF_Connect = &IF_Connect;
    s.IF_Open = &IF_Open;
    s.IF_ADD_ELEMENT = &IF_ADD_ELEMENT;
    s.IF_importe_item = &IF_importe_item;
    s.IF_item_no_admitido = &IF_item_no_admitido;
    s.IF_Close = &IF_Close;
    s.FE_get_CAE = &Factura_Electronica::FE_get_CAE;
    s.IF_Disconnect = &IF_Disconnect;
    // The number of the voucher just printed, as the device in use reports it: the controls'
    // last one of the letter and kind of the receipt last opened, the TM-T900FA's close reads it.
    s.ultimo_comprobante_impresora = []() -> QString {
        if (modelo() == kModeloTM900) return estado().IF_numero_comprobante;
        return consultar_ultimo_control(estado().IF_letra_comprobante, estado().IF_nota_de_credito).value_or(QString());
    };
    s.ultimo_comprobante_de_letra = &IF_ultimo_comprobante;
    s.consultar_ultimo_impresora = [](const QString& letra, bool nota_de_credito) -> std::optional<QString> {
        if (modelo() == kModeloTM900) return IF_consultar_ultimo(letra, nota_de_credito);
        return consultar_ultimo_control(letra, nota_de_credito);
    };
    s.numero_comprobante_cerrado = [] { return estado().IF_numero_comprobante; };
    s.cancelar_comprobante_liberado = &cancelar_comprobante_liberado;
    s.impresora_simulada = [] { return es_simulada(modelo()); };
}

}  // namespace Impresora_Fiscal
