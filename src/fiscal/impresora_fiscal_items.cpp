// One item of the receipt, per model.
#include <cmath>

#include "core/decimal_exacto.h"
#include "core/decimales.h"
#include "core/indicadores.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "fiscal/comprobante_tm900.h"
#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "fiscal/factura_electronica_venta.h"
#include "fiscal/importe_item_impresora.h"
#include "fiscal/impresora_fiscal.h"
#include "fiscal/marco_error_fiscal.h"
#include "platform/biblioteca_epson_fiscal.h"
#include "platform/control_epson.h"
#include "platform/motivo_rechazo.h"
#include "platform/control_hasar.h"

namespace Impresora_Fiscal {
namespace {

QString descripcion_control(const QString& descripcion, int largo) {
    const QString d = descripcion.isEmpty() ? QStringLiteral(" ") : descripcion;
    return General_Functions::texto_impresora_fiscal(d.left(largo), largo);
}

QString entero_texto(double valor) { return Numeros::texto_numero(Numeros::redondear(valor, 0)); }

// The Epson control's twelve fields: digits with implied decimals, quantity with three. The
// control adds the VAT to the prices of an A receipt only, so only there the net price goes;
// whatever the buyer's condition, the receipt then totals what the sale charges.
QStringList campos_epson(const QString& descripcion, double cantidad, const QString& precio, const QString& letra, double tasa_iva) {
    const std::optional<std::int64_t> centavos = centavos_precio_epson(precio, letra, tasa_iva);
    if (!centavos) Numeros::a_numero(precio);  // not a number: the conversion error of the frame
    return {descripcion_control(descripcion, 20),
            General_Functions::rellenar_ceros(entero_texto(cantidad * 1000), 8),
            General_Functions::rellenar_ceros(QString::number(centavos.value_or(0)), 9),
            General_Functions::rellenar_ceros(Numeros::texto_numero(tasa_iva * 100), 4),
            QStringLiteral("M"),
            QStringLiteral("00001"),
            QStringLiteral("00000000"),
            kMarcaVacio,
            kMarcaVacio,
            kMarcaVacio,
            QStringLiteral("0000"),
            QStringLiteral("000000000000000")};
}

}  // namespace

bool IF_ADD_ELEMENT(const QString& descripcion, const QString& cantidad, const QString& precio, const QString& sujeto_iva,
                    double tasa_iva) {
    General_Functions::icono_estado(kOcupada);
    Estado& e = estado();
    const QString m = modelo();
    bool resultado = false;
    bool rechazado = false;
    qint32 codigo = 0;
    QString neto;  // the unit price without VAT as text (Epson TM-T900FA)
    bool enviado = false;  // the item went to the library (Epson TM-T900FA)
    // An item the model cannot take as such is not sent: no field goes out cut or at another rate.
    const QString no_admitido = IF_item_no_admitido(cantidad, precio, e.IF_letra_comprobante, tasa_iva);
    QString motivo_control;  // the Epson control's refusal of the item, as por_que_rechazo words it

    const auto falla = capturar([&] {
        if (!no_admitido.isEmpty()) {
            log_P(QStringLiteral("El articulo '") + descripcion + QStringLiteral("' no se envia a la impresora: ") + no_admitido);
            rechazado = true;
        } else if (m == kModeloEpson) {
            const double q = Numeros::a_numero(cantidad);
            resultado = control_epson().ImprimirItem(campos_epson(descripcion, q, precio, e.IF_letra_comprobante, tasa_iva));
            // The control answers a refused item with false: the sale stops and says why, as the
            // printer's status tells it.
            rechazado = !resultado;
            if (const QString porque = rechazado ? motivo_rechazo(control_epson()) : QString(); !porque.isEmpty())
                motivo_control = por_que_rechazo(porque);
        } else if (m == kModeloHasar) {
            // The control raises an item the printer refused: the sale stops and says so.
            const QString d = descripcion_control(descripcion, 100);
            control_hasar().ImprimirItem(d, Numeros::a_numero(cantidad), Numeros::a_numero(precio), tasa_iva, 0);
            resultado = true;
        } else if (m == kModeloFE) {
            Factura_Electronica::FE_sumar_item(Numeros::a_numero(cantidad), Numeros::a_numero(precio), tasa_iva);
            resultado = true;
        } else if (m == kModeloTM900) {
            const double p = Numeros::a_numero(precio);
            neto = neto_biblioteca(precio, tasa_iva);
            const double n = Numeros::a_numero(neto);
            const double q = Numeros::a_numero(cantidad);
            // The VAT contained is the stored sale's: per rate, the amount less its base (the
            // amount over 1 + rate, to the cent), not one rounding of the items' VAT.
            const std::int64_t tasa_centesimas = std::llround(tasa_iva * 100);
            e.IF_importes_por_tasa[tasa_centesimas] += IF_importe_item(cantidad, precio, e.IF_letra_comprobante, tasa_iva).value_or(0);
            std::int64_t iva = 0;
            for (auto it = e.IF_importes_por_tasa.cbegin(); it != e.IF_importes_por_tasa.cend(); ++it)
                iva += it.value() - Numeros::base_sin_iva(it.value(), it.key());
            e.FE_importe_IVA = static_cast<double>(iva) / 100;
            if (e.IF_ticket_abierto == kNo) {
                log_P(QStringLiteral("Epson TM-T900FA - se intento agregar un articulo y el ticket no esta abierto (en funcion "
                                     "IF_ADD_ELEMENT)"));
                rechazado = true;
                return;
            }
            if (e.IF_conectado != kSi) {
                log_P(QStringLiteral("Epson TM-T900FA - se intento agregar un articulo y la impresora no esta conectada (en funcion "
                                     "IF_ADD_ELEMENT)"));
                rechazado = true;
                return;
            }
            const QString limpia = General_Functions::texto_impresora_fiscal(descripcion, 20);
            log_P(QStringLiteral("Epson TM-T900FA - Intento agregar un articulo al ticket (en funcion IF_ADD_ELEMENT) con descripcion: '") +
                  limpia + QStringLiteral("', cantidad: '") + General_Functions::punto_decimal(con_ceros(q, 5, 4)) +
                  QStringLiteral("' y precio unitario (sin IVA) '") + General_Functions::punto_decimal(con_ceros(n, 7, 4)) +
                  QStringLiteral("' y precio con iva '") + General_Functions::punto_decimal(con_ceros(p, 7, 4)) +
                  QStringLiteral("' y un valor de IVA de '") + Numeros::texto_numero(tasa_iva) + QStringLiteral("'."));
            log_P(QStringLiteral("Epson TM-T900FA - los valores originales (en funcion IF_ADD_ELEMENT) son: descripcion: '") + descripcion +
                  QStringLiteral("', cantidad: '") + cantidad + QStringLiteral("' y precio '") + neto +
                  QStringLiteral("'. El sujeto del IVA es: '") + sujeto_iva + QStringLiteral("'."));
            const qint32 tasa = id_tasa_biblioteca(tasa_iva).value_or(0);
            enviado = true;
            codigo = biblioteca().ImprimirItem(kIdModificador, ansi(limpia), ansi(General_Functions::punto_decimal(cantidad)),
                                               ansi(General_Functions::punto_decimal(neto)), tasa, 0,
                                               QByteArrayLiteral("0000000.0000"), 1, QByteArrayLiteral("CodigoInterno1234"),
                                               QByteArray(), 7);
            if (codigo == 0) {
                log_P(QStringLiteral("Epson TM-T900FA - se agrego un articulo al ticket (en funcion IF_ADD_ELEMENT)"));
                resultado = true;
            } else {
                log_P(QStringLiteral("Epson TM-T900FA - no se pudo agregar un articulo al ticket (en funcion IF_ADD_ELEMENT)"));
                rechazado = true;
            }
        }
    });

    if (falla || rechazado) {
        const double p = Numeros::a_numero_o_cero(precio);
        const double q = Numeros::a_numero_o_cero(cantidad);
        const double n = neto.isEmpty() ? 0 : Numeros::a_numero_o_cero(neto);
        const QString precio_impr = General_Functions::punto_decimal(con_ceros(n, 7, 4));
        MarcoError marco;
        marco.codigo = QStringLiteral("ADD001");
        marco.mensaje = !no_admitido.isEmpty()
                            ? QStringLiteral("ERR ADD001: La impresora fiscal no puede imprimir el artículo '") + descripcion +
                                  QStringLiteral("' porque ") + no_admitido + QLatin1Char('.')
                        : !motivo_control.isEmpty()
                            ? QStringLiteral("ERR ADD001: La impresora fiscal rechazó el artículo '") + descripcion + QLatin1Char('\'') +
                                  motivo_control + QLatin1Char('.')
                            : QStringLiteral("ERR ADD001: Se produjo un error. Intente nuevamente.");
        marco.codigo_biblioteca = codigo;
        marco.rechazo_propio = !no_admitido.isEmpty() || !motivo_control.isEmpty();
        marco.linea_ticket_abierto = true;
        marco.detalle << QStringLiteral("    id Modificador     : ") + QString::number(kIdModificador)
                      << QStringLiteral("    Descripcion (Impr) : ") + General_Functions::texto_impresora_fiscal(descripcion, 20)
                      << QStringLiteral("    Separador          : ") + General_Functions::separador_decimal()
                      << QStringLiteral("    precio      (cp)   : ") + General_Functions::punto_decimal(precio)
                      << QStringLiteral("    cantidad    (cp)   : ") + General_Functions::punto_decimal(cantidad)
                      << QStringLiteral("    precio      (Impr) : ") + precio_impr
                      << QStringLiteral("    cantidad    (Impr) : ") + General_Functions::punto_decimal(con_ceros(q, 5, 4))
                      << QStringLiteral("    precio      (Cdbl) : ") + Numeros::texto_numero(p)
                      << QStringLiteral("    cantidad    (Cdbl) : ") + Numeros::texto_numero(q)
                      << QStringLiteral("    precio      (Orig) : ") + precio
                      << QStringLiteral("    cantidad    (Orig) : ") + cantidad
                      << QStringLiteral("    precio             : ") + precio_impr << QStringLiteral("    tasa iva           : 5")
                      << QStringLiteral("    impuestos extra    : 0") << QStringLiteral("    unidad de medida   : 7");
        // The receipt the item was refused on (by the library, or here before sending it) is
        // cancelled: a later close must not print it.
        const bool cancelar = enviado || (m == kModeloTM900 && !no_admitido.isEmpty());
        marco.limpieza = [cancelar](BibliotecaEpsonFiscal& b, const QString&) {
            if (cancelar) cancelar_comprobante(b);
            capturar([&] { b.Desconectar(); });
            estado().IF_conectado = kNo;
        };
        // A control's receipt the item was refused on is cancelled too: the retry opens a new one,
        // and no later sale prints into this one.
        cancelar_comprobante_control(m);
        return marco_error(marco, falla.value_or(Falla{}));
    }
    General_Functions::icono_estado(kLista);
    log_P(QStringLiteral("FACTURA - Elemento agregado (artículo)"));
    return resultado;
}

}  // namespace Impresora_Fiscal
