// The finishing buttons of the invoicing dialog and the print-and-store routine.
#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>

#include "carts/frmcomentarioreport.h"
#include "core/db_functions.h"
#include "core/decimal_exacto.h"
#include "core/esquema_clientes.h"
#include "core/indicadores.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "grid/listgrid.h"
#include "invoicing/carrito_venta_pendiente.h"
#include "invoicing/clientes_venta.h"
#include "invoicing/disposicion_facturar.h"
#include "invoicing/factura_completada.h"
#include "invoicing/finalizar_venta.h"
#include "invoicing/frmfacturar.h"
#include "invoicing/frmfacturar_completado.h"
#include "invoicing/letra_totales.h"
#include "invoicing/log_facturacion.h"
#include "invoicing/mensajes_retenidos.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/total_venta.h"
#include "invoicing/venta_guardada.h"
#include "invoicing/ventas_pendientes.h"
#include "platform/dialogos.h"

using namespace Facturacion;

namespace {

QString booleano(bool valor) { return valor ? QStringLiteral("True") : QStringLiteral("False"); }

void informar_venta(const QString& titulo, const QString& texto, Dialogos::Icono icono = Dialogos::Icono::Informacion) {
    Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, icono, titulo);
}

const QString kTituloFaltanDatos = QStringLiteral("Faltan los datos del cliente");
const QString kTituloCredito = QStringLiteral("Crédito en cuenta corriente");

// The number the fiscal printer gave the ticket it printed last ("" when it does not tell).
QString numero_ticket_impreso() {
    const auto& ultimo = servicios_fiscales().ultimo_comprobante_impresora;
    return ultimo ? ultimo() : QString();
}

// The kinds of the stored documents under a reference.
QStringList tipos_con_referencia(const QString& referencia) {
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(
        QStringLiteral("select tipo from Brisolvek_facturas WHERE nro_referencia = ?"), QStringLiteral("internal"), {referencia});
    QStringList tipos;
    if (filas.es_tabla())
        for (int i = 0; i < filas.cantidad_filas(); ++i) tipos << DB_Functions::texto_o_vacio(filas.valor(0, i));
    return tipos;
}

bool hay_carrito_guardado(const QString& referencia) {
    return tipos_con_referencia(referencia).contains(QStringLiteral("Carrito"));
}

// Whether a sale the printer numbered keeps `referencia` as the cart it sold: a new cart under
// it would pass for sold, and a restore or an append would drop it.
bool referencia_vendida(const QString& referencia) {
    const DB_Functions::Filas filas =
        DB_Functions::obtener_filas(QStringLiteral("SELECT 1 FROM Brisolvek_facturas WHERE ") + Esquema_Clientes::kColumnaReemplaza +
                                        QStringLiteral(" = ? LIMIT 1"),
                                    QStringLiteral("internal"), {referencia});
    return filas.es_tabla() && filas.cantidad_filas() > 0;
}

// The reference of `desde` or, when a stored sale, the cart a printed sale replaced or a sale
// waiting for the tax authority has it, of the next free second.
QString referencia_libre(QDateTime desde) {
    QString referencia = referencia_desde_reloj(desde);
    while (!tipos_con_referencia(referencia).isEmpty() || referencia_vendida(referencia) || hay_solicitud_pendiente(referencia)) {
        desde = desde.addSecs(1);
        referencia = referencia_desde_reloj(desde);
    }
    return referencia;
}

// Stores a saved cart under `referencia`. The database keeps saved carts' references
// unique, whoever saves at the same instant (another till on the same folder): when it
// refuses the cart for that, the cart takes a free reference a few seconds on, chosen at
// random, and is stored again: two tills saving in step would otherwise both take the same
// next free one again and again. `referencia` ends as the one it was stored under.
qint32 guardar_carrito(DatosCabecera cabecera, const QList<DatosItem>& items, const VentaReemplazada& reemplaza, QString& referencia) {
    constexpr int kIntentos = 10;
    for (int intento = 1;; ++intento) {
        cabecera.nro_referencia = referencia;
        try {
            return guardar_venta(armar_venta(cabecera, items, reemplaza));
        } catch (const ErrorBrisolvek& e) {
            if (intento == kIntentos || !DB_Functions::es_conflicto(e)) throw;
            const int adelanto = int(QRandomGenerator::global()->bounded(quint32(intento) + 1));
            referencia = referencia_libre(QDateTime::currentDateTime().addSecs(adelanto));
        }
    }
}

}  // namespace

void frmFacturar::Command_imprimir_Click() {
    log(QStringLiteral("Accion del boton 'Imprimir y Guardar'."));
    if (!descuento_habitual_aceptado()) return;
    Command_imprimir_->setEnabled(false);
    log(QStringLiteral("Controlo si es necesario guardar los datos del cliente."));
    if (!Text_rz_->text().isEmpty() && !Text_cuit_->text().isEmpty()) {
        log(QStringLiteral("Es necesario guardar los datos del cliente. Procedo a borrarlo e insertarlo nuevamente."));
        salvar_cliente();
    }
    log(QStringLiteral("calculo la forma de pago, los recargos y el descuento habitual."));
    const QString fp = obtener_forma_de_pago();
    log(QStringLiteral("Evaluo si tiene que ingresar los datos del cliente aunque la venta sea en efectivo (ya que supera el "
                       "maximo permitido por AFIP)."));
    const auto alcanza = [this](int limite) { return total_ >= std::int64_t{limite} * 100; };
    const auto dinero = [](int limite) { return Numeros::texto_dinero_centavos(std::int64_t{limite} * 100); };
    const bool efectivo = fp == kEfectivo || Check_CC_->isChecked();
    const QString faltan = datos_faltantes(Text_rz_->text(), Text_cuit_->text(), Text_dom_->text());
    const auto rechazar = [&](const QString& texto) {
        informar_venta(kTituloFaltanDatos, texto + faltan + QStringLiteral("."), Dialogos::Icono::Exclamacion);
        log(QStringLiteral("Se intento guardar una factura a consumidor final de importe mayor al permitido sin cargar los datos "
                           "del consumidor final."));
        Command_imprimir_->setEnabled(true);
    };
    const bool consumidor = Combo_iva_->currentText() == kConsumidorFinal;
    if (consumidor && ((efectivo && alcanza(max_efectivo_)) || (!efectivo && alcanza(max_tarjeta_))) && !faltan.isEmpty()) {
        rechazar(QStringLiteral("Los datos del consumidor final son obligatorios cuando el importe a facturar alcanza o supera los $") +
                 dinero(max_efectivo_) + QStringLiteral(" en efectivo o $") + dinero(max_tarjeta_) +
                 QStringLiteral(" con medios eletrónicos. Falta llenar los datos de:"));
        return;
    }
    const QString caption = Command_imprimir_->text();
    if (alcanza(max_efectivo_) && caption == QStringLiteral("Factura Electrónica") && !faltan.isEmpty()) {
        rechazar(QStringLiteral("Los datos del consumidor final son obligatorios cuando el importe a facturar alcanza o supera los $") +
                 dinero(max_efectivo_) +
                 QStringLiteral(" para la facturación electrónica. Falta llenar los datos de:"));
        return;
    }
    log(QStringLiteral("Determino exactamente si hay que imprimir la factura, guardarla o ambas cosas."));
    if (caption == QStringLiteral("Imprimir Ticket") || caption == QStringLiteral("Factura Electrónica")) {
        log(QStringLiteral("La factura hay que imprimirla y guardarla."));
        imprimir_y_guardar(true, true, false, false);
    } else {
        log(QStringLiteral("La factura hay que guardarla solamente (no hay necesidad de imprimirla)."));
        imprimir_y_guardar(true, false, false, false);
    }
    Command_imprimir_->setEnabled(true);
    log(QStringLiteral("Se terminaron las acciones relacionadas con salvar e imprimir la factura. El sistema vuelve a estar "
                       "disponible."));
}

void frmFacturar::Command_nota_credito_Click() {
    if (!descuento_habitual_aceptado()) return;
    // The credit goes on a client's current account, found by the document number: without
    // the client it would credit nobody.
    if (const QString faltan = datos_faltantes(Text_rz_->text().trimmed(), Text_cuit_->text().trimmed(), QStringLiteral("-"));
        !faltan.isEmpty()) {
        informar_venta(kTituloCredito,
                 QStringLiteral("Un crédito se registra en la cuenta corriente de un cliente: elija el cliente en la búsqueda o "
                                "escriba su nombre y su número de documento. Falta llenar los datos de:") +
                     faltan + QStringLiteral("."),
                 Dialogos::Icono::Exclamacion);
        log(QStringLiteral("Se intento registrar un crédito en cuenta corriente sin los datos del cliente."));
        return;
    }
    double guardado = 0;
    const QString dh = Text_dh_->text();
    if (!(dh == QLatin1String("0") || dh == QLatin1String("0.0") || dh.isEmpty())) {
        guardado = Numeros::a_numero_o_cero(dh);
        // The amount without the usual discount still carries the payment's surcharge: it is
        // what the sale charges without the discount, and header, items and VAT follow it.
        const ListGrid* grilla = grilla_carrito();
        const std::int64_t sin_descuento =
            grilla ? total_con_recargo_y_descuento(calcular_totales_carrito(*grilla), 0, Numeros::a_numero_o_cero(recargo_forma_de_pago()))
                   : 0;
        const QString crlf = QStringLiteral("\r\n");
        const auto r = Dialogos::instancia().mensaje(
            QStringLiteral("Esta intentando generar una nota de crédito con un cliente que posee un Descuento habitual configurado "
                           "del ") + dh + QStringLiteral("%. ") + crlf + crlf + QStringLiteral("    Importe con Descuento: $ ") +
                Numeros::texto_dinero_centavos(total_) + crlf + QStringLiteral("    Importe sin Descuento: $ ") +
                Numeros::texto_dinero_centavos(sin_descuento) +
                crlf + crlf +
                QStringLiteral("Presione 'SI' para continuar con el valor descontado y 'NO' para utilizar el valor sin aplicar el "
                               "descuento."),
            Dialogos::Botones::SiNoCancelar, Dialogos::Icono::Pregunta, QStringLiteral("Nota de crédito con descuento habitual"));
        if (r == Dialogos::Respuesta::No) {
            fijar_total(sin_descuento);
            Text_dh_->setText(QStringLiteral("0"));
        } else if (r != Dialogos::Respuesta::Si) {
            Text_dh_->setText(Numeros::texto_numero(guardado));
            return;
        }
    }
    imprimir_y_guardar(true, false, true, false);
    Text_dh_->setText(Numeros::texto_numero(guardado));
}

void frmFacturar::Command_registrar_pedido_Click() {
    if (!descuento_habitual_aceptado()) return;
    if (Combo_iva_->currentText() != kConsumidorFinal && !Text_rz_->text().isEmpty() && !Text_cuit_->text().isEmpty() &&
        !Text_dom_->text().isEmpty())
        salvar_cliente();
    imprimir_y_guardar(true, false, false, true);
}

void frmFacturar::imprimir_y_guardar(bool guardar, bool imprimir, bool nota_credito, bool carrito_guardado) {
    General_Functions::modo_ocupado(true);
    const QString parametros = QStringLiteral("guardar datos = ") + booleano(guardar) + QStringLiteral(" e imprimir = ") +
                               booleano(imprimir);
    log(QStringLiteral("Se llamo a la funcion 'Imprimir y guardar' con parametros: ") + parametros);
    log(QStringLiteral("Se extraen los datos del carrito número: ") + QString::number(carrito));
    const auto fallar = [&] {
        setEnabled(true);
        General_Functions::modo_ocupado(false);
        log(QStringLiteral("ERROR Al llamar a la funcion 'Imprimir y guardar' con parametros: ") + parametros, "E");
    };
    ListGrid* grilla = grilla_carrito();
    if (!grilla) {
        informar_venta(QStringLiteral("Brisolvek"),
                 QStringLiteral("No hay un carrito para facturar. Abra la facturación desde el botón 'Emitir comprobante' de un "
                                "carrito."),
                 Dialogos::Icono::Critico);
        fallar();
        return;
    }
    const double descuento = factor_descuento(obtener_descuento_habitual());
    const double recargo = factor_recargo(Numeros::a_numero_o_cero(recargo_forma_de_pago()));
    const QString fp = obtener_forma_de_pago();
    log(QStringLiteral("Se utilizará para hacer los calculos un descuento habitual (ya calculado) de: ") +
        Numeros::texto_numero(descuento) + QStringLiteral(" y un recargo (ya calculado) de: ") + Numeros::texto_numero(recargo));

    // The print runs from guardar_y_terminar once the sale is built, so the sale can be
    // kept before the printer is asked.
    std::function<ResultadoImpresion()> imprimir_ahora;
    if (imprimir) {
        // The counter and text widths are checked before any fiscal document exists.
        const QList<LineaVenta> lineas = lineas_venta(*grilla);
        try {
            Venta v;
            v.tipo = QStringLiteral("Factura");
            v.condicion_iva = Combo_iva_->currentText();
            v.cuit = Text_cuit_->text();
            v.razon_social = Text_rz_->text();
            v.domicilio = Text_dom_->text();
            v.provincia = Text_loc_->text();
            v.total = total_;
            v.tipo_doc = Combo_tipo_doc_->currentText();
            v.notas = Text_Notas_->text();
            v.referencia = Text_referenciaExterna_->text();
            v.recargo = recargo;
            v.descuento = descuento;
            const VentaCalculada c = calcular_venta(v, lineas);
            verificar_venta(c.cabecera, c.items);
        } catch (const ErrorVenta& e) {
            informar_venta(QStringLiteral("Error"), e.descripcion(), Dialogos::Icono::Critico);
            fallar();
            return;
        }
        log(QStringLiteral("Se comienza a ejecutar la rutina para imprimir los datos"));
        Impresion im;
        im.cliente = cliente_fiscal(Combo_iva_->currentText(), Text_rz_->text(), Text_dom_->text(), Text_loc_->text(),
                                    Text_cuit_->text(), Combo_tipo_doc_->currentText(),
                                    INI_Functions::leer_parametro_ini(QStringLiteral("IF_tipo_IVA")));
        im.credito = nota_credito;
        im.detallado = Check_resumido_->isChecked();
        im.electronica = INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")) == kModeloFacturaElectronica;
        im.total = total_;
        im.forma_de_pago = fp;
        im.desc_art = INI_Functions::leer_parametro_ini(QStringLiteral("IF_desc_art"));
        im.recargo = recargo;
        im.descuento = descuento;
        // What the tax authority would refuse stops the sale here: nothing sent, nothing stored.
        if (const QString motivo = revisar_comprobante_electronico(im, lineas); !motivo.isEmpty()) {
            informar_venta(QStringLiteral("Error en los datos de la facturación"), motivo, Dialogos::Icono::Critico);
            fallar();
            return;
        }
        // A ticket that would not total the sale's figure is not printed at all.
        if (const QString motivo = preparar_items(im, lineas); !motivo.isEmpty()) {
            informar_venta(QStringLiteral("El ticket no se puede imprimir"), motivo, Dialogos::Icono::Critico);
            fallar();
            return;
        }
        imprimir_ahora = [this, im, lineas] {
            setEnabled(false);
            const ResultadoImpresion impreso = imprimir_comprobante(im, lineas);
            setEnabled(true);
            log(QStringLiteral("Se termino de ejecutar la rutina para imprimir los datos"));
            return impreso;
        };
    }
    if (!guardar_y_terminar(imprimir_ahora, nota_credito, carrito_guardado, recargo, descuento, fp)) {
        fallar();
        return;
    }
    General_Functions::modo_ocupado(false);
    accept();
}

bool frmFacturar::guardar_y_terminar(const std::function<ResultadoImpresion()>& imprimir_ahora, bool nota_credito,
                                     bool carrito_guardado, double recargo, double descuento, const QString& forma_de_pago) {
    const bool imprimir = static_cast<bool>(imprimir_ahora);
    ListGrid* grilla = grilla_carrito();
    log(QStringLiteral("Se comienza a ejecutar la rutina para guardar la venta"));
    const QString referencia_previa = Text_referenciaExterna_->text();
    QString tipo = imprimir ? QStringLiteral("Factura") : QStringLiteral("Factura a emitir");
    if (nota_credito) tipo = QStringLiteral("Crédito");
    const double factor = recargo * descuento;
    log(QStringLiteral("Se utilizará un recargo total de '") + Numeros::texto_numero(factor) +
        QStringLiteral("' calculado como la multiplciacion del descuento habitual '") + Numeros::texto_numero(descuento) +
        QStringLiteral("' y el recargo con tarjeta '") + Numeros::texto_numero(recargo) + QStringLiteral("' para la forma de pago '") +
        forma_de_pago + QStringLiteral("'."));

    // Reference and the stored documents the sale replaces. Only the stored sale the cart
    // was loaded from is replaced, and never a printed, authorised or credit document; any
    // other reference already taken (two sales in the same second) gives way to a free one.
    const auto nueva_referencia = [this] { Text_referenciaExterna_->setText(referencia_libre(QDateTime::currentDateTime())); };
    VentaReemplazada reemplaza;
    if (carrito_guardado) {
        if (!hay_carrito_guardado(Text_referenciaExterna_->text())) nueva_referencia();
        tipo = QStringLiteral("Carrito");
    }
    // Another sale waiting for the tax authority under this reference (opened in the same
    // second) is not this cart's: this one takes a free reference.
    if (hay_solicitud_pendiente(Text_referenciaExterna_->text()) &&
        (!grilla || referencia_pendiente_del_carrito(*grilla) != Text_referenciaExterna_->text()))
        nueva_referencia();
    const QString referencia = Text_referenciaExterna_->text();
    const QStringList tipos = tipos_con_referencia(referencia);
    if (!tipos.isEmpty()) {
        const bool cargada = !referencia_cargada_.isEmpty() && referencia == referencia_cargada_;
        bool reemplazar = cargada;
        if (cargada && carrito_guardado)
            reemplazar = Dialogos::instancia().mensaje(
                             QStringLiteral("El carrito que intenta guardar con el número ") + referencia +
                                 QStringLiteral(" se encuentra presente en el sistema. ¿Desea Sobreescribirlo? (SI - sobreescribe, "
                                                "NO - lo guarda con un nuevo número)."),
                             Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta, QStringLiteral("Sobreescribir carrito"),
                                                           Dialogos::Respuesta::No) ==
                         Dialogos::Respuesta::Si;
        const bool protegido = std::any_of(tipos.begin(), tipos.end(), documento_protegido);
        if (reemplazar && protegido)
            log(QStringLiteral("El número de referencia ") + referencia +
                QStringLiteral(" pertenece a un comprobante fiscal o un crédito, que no se reemplaza: la venta toma un número nuevo."));
        else if (!cargada)
            log(QStringLiteral("El número de referencia ") + referencia +
                QStringLiteral(" ya pertenece a otra venta guardada: la venta toma un número nuevo."));
        if (reemplazar && !protegido) reemplaza = VentaReemplazada{referencia};
        else nueva_referencia();
    } else if (referencia_vendida(referencia)) {
        log(QStringLiteral("El número de referencia ") + referencia +
            QStringLiteral(" ya pertenece al carrito de una venta impresa: la venta toma un número nuevo."));
        nueva_referencia();
    }

    log(QStringLiteral("Se procede a agregar los datos en la tabla de factura cabecera"));
    Venta v;
    v.tipo = tipo;
    v.credito = nota_credito;
    v.condicion_iva = Combo_iva_->currentText();
    v.punto_venta = INI_Functions::leer_parametro_ini(QStringLiteral("IF_PuntoDeVenta"));
    v.cuit = Text_cuit_->text();
    v.razon_social = Text_rz_->text();
    v.domicilio = Text_dom_->text();
    v.provincia = Text_loc_->text();
    v.total = nota_credito ? -total_ : total_;
    v.iva_ajuste = INI_Functions::leer_parametro_ini(QStringLiteral("iva"));
    v.descuento_habitual = Text_dh_->text();
    v.forma_de_pago = forma_de_pago;
    v.carro = nombre_carrito ? nombre_carrito(carrito) : QString();
    v.referencia = Text_referenciaExterna_->text();
    v.tipo_doc = Combo_tipo_doc_->currentText();
    v.notas = Text_Notas_->text();
    // Any sale on current account keeps the method it was priced by, for its reload.
    v.fdp_cc = forma_de_pago_CC();
    v.recargo = recargo;
    v.descuento = descuento;
    v.sin_detalle = imprimir && !Check_resumido_->isChecked();
    if (imprimir && INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")) != kModeloFacturaElectronica) {
        const auto& simulada = servicios_fiscales().impresora_simulada;
        v.simulado = simulada && simulada();
    }

    // While a voucher asked for this cart is undecided, the cart is that sale: stored any other
    // way it would be stored twice once the device answers.
    if (!imprimir && grilla) {
        if (const QString pendiente = referencia_pendiente_del_carrito(*grilla); !pendiente.isEmpty()) {
            informar_venta(QStringLiteral("Guardar venta"),
                     QStringLiteral("Este carrito es la venta ") + pendiente +
                         QStringLiteral(", cuyo comprobante se pidió y todavía no se sabe si se emitió. No se guardó de otra forma: se "
                                        "guardaría dos veces. Para saberlo, tilde \"Imprimir factura\" y presione el botón otra vez: se "
                                        "consulta sin pedir otro comprobante. Si quiere vender otra cosa, use otro carrito."),
                     Dialogos::Icono::Exclamacion);
            Text_referenciaExterna_->setText(referencia_previa);
            return false;
        }
    }
    const QList<LineaVenta> lineas = lineas_venta(*grilla);
    qint32 id = 0;
    ResultadoImpresion impreso;
    bool emitido = false;
    QString numero_emitido;
    const auto deshacer = [&] { Text_referenciaExterna_->setText(referencia_previa); };
    try {
        const VentaCalculada calculada = calcular_venta(v, lineas);
        if (imprimir) {
            MensajesRetenidos retenidos;
            const auto guardada = imprimir_y_guardar_venta(
                calculada.cabecera, calculada.items, reemplaza,
                [&](DatosCabecera& cabecera) {
                    impreso = imprimir_ahora();
                    if (!impreso.ok) return false;
                    // The voucher number the printer's close read belongs to this sale.
                    if (const auto& cerrado = servicios_fiscales().numero_comprobante_cerrado)
                        if (const QString numero = cerrado(); !numero.isEmpty()) cabecera.nro_referencia = v.referencia = numero;
                    cabecera.FE_CAE_numero = impreso.cae;
                    cabecera.FE_CAE_fechaVencimiento = impreso.vencimiento;
                    cabecera.FE_CAE_ID = impreso.numero;
                    return true;
                },
                &emitido, &numero_emitido);
            if (!guardada) {
                // Printed all the same: already stored from its pending file, and said so;
                // the cart goes so it cannot be printed twice.
                if (emitido) {
                    if (vaciar_carrito) vaciar_carrito(carrito);
                    return true;
                }
                // Still waiting for the device's decision: the cart stays this sale, under the
                // reference its record was written with (not a number the close read, which
                // did not turn out to be its ticket), until that record is settled.
                if (const QString pedida = calculada.cabecera.nro_referencia; hay_solicitud_pendiente(pedida)) {
                    const auto vaciar = vaciar_carrito;
                    const int numero = carrito;
                    recordar_carrito_pendiente(*grilla, pedida, nombre_carrito ? nombre_carrito(carrito) : QString(),
                                               [vaciar, numero] {
                                                   if (vaciar) vaciar(numero);
                                               });
                    return false;
                }
                // Nothing was issued and nothing waits: the printer's own words are the true ones.
                retenidos.mostrar();
                deshacer();
                return false;
            }
            id = *guardada;
        } else {
            const VentaArmada venta = armar_venta(calculada.cabecera, calculada.items, reemplaza);
            // The same lines and total as a sale whose voucher is undecided (typed again after a
            // restart): stored this way as well, it would be stored twice once the device answers.
            // The clerk is told once; pressed again, it is another sale. A saved cart or a
            // credit is no second sale.
            const QStringList iguales = tipo == QLatin1String("Factura a emitir") ? solicitudes_iguales_sin_decidir(venta) : QStringList();
            if (!iguales.isEmpty() && iguales != iguales_avisados_) {
                iguales_avisados_ = iguales;
                informar_venta(QStringLiteral("Guardar venta"),
                         QStringLiteral("No se guardó: este carrito tiene los mismos artículos y total que una venta cuyo comprobante se "
                                        "pidió y todavía no se sabe si se emitió:\n- ") +
                             iguales.join(QStringLiteral("\n- ")) +
                             QStringLiteral("\n\nSi es la misma venta, no la guarde: se guardaría dos veces. Para saber si se emitió, tilde "
                                            "\"Imprimir factura\" y presione el botón: se consulta antes de pedir otro comprobante. Si es "
                                            "otra venta, presione \"Guardar Venta\" otra vez."),
                         Dialogos::Icono::Exclamacion);
                deshacer();
                return false;
            }
            iguales_avisados_.clear();
            if (carrito_guardado) {
                id = guardar_carrito(calculada.cabecera, calculada.items, reemplaza, v.referencia);
                Text_referenciaExterna_->setText(v.referencia);
            } else {
                id = guardar_venta(venta);
            }
        }
    } catch (const ErrorBrisolvek& e) {
        log(QStringLiteral("No se pudo guardar la venta: ") + DB_Functions::detalle_error(e), "E");
        General_Functions::modo_ocupado(false);
        // The user is told the cause in the program's words; the engine's text is in the log.
        const QString causa = DB_Functions::causa_para_usuario(e);
        const QString motivo = causa.isEmpty() ? e.descripcion() : causa + QLatin1Char('.');
        // Nothing issued and the log itself refused a line: that is the one cause, told once
        // by the press with what it means (it stopped there).
        if (!emitido && dynamic_cast<const General_Functions::ErrorLog*>(&e)) {
            deshacer();
            throw;
        }
        if (!emitido) {
            informar_venta(QStringLiteral("Error al guardar la venta"),
                     General_Functions::unir_oraciones(QStringLiteral("No se pudo guardar la venta: ") + motivo,
                                                       QStringLiteral("No se guardó nada; el carrito queda como estaba.")),
                     Dialogos::Icono::Critico);
            deshacer();
            return false;
        }
        // The document exists: the sale stays in its pending file and is stored at the
        // next opening; the cart goes so it cannot be printed or authorised twice.
        const QString ticket = numero_emitido.isEmpty() ? numero_ticket_impreso() : numero_emitido;
        const QString documento = !impreso.cae.isEmpty() ? QStringLiteral("el CAE ") + impreso.cae
                                  : ticket.isEmpty()     ? QStringLiteral("el ticket")
                                                         : QStringLiteral("el ticket número ") + ticket;
        informar_venta(QStringLiteral("Error al guardar la venta"),
                 General_Functions::unir_oraciones(QStringLiteral("Se emitió ") + documento + QStringLiteral(" pero no se pudo guardar la venta: ") + motivo,
                                                   QStringLiteral("La venta queda pendiente y se guardará al volver a facturar.")),
                 Dialogos::Icono::Critico);
        if (vaciar_carrito) vaciar_carrito(carrito);
        return true;
    }
    log(QStringLiteral("Se creo el ID '") + QString::number(id) + QStringLiteral("' en la tabla de factura cabecera"));

    if (imprimir) {
        if (INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")) == kModeloFacturaElectronica) {
            General_Functions::modo_ocupado(false);
            FrmFacturar_Completado& completado = FrmFacturar_Completado::instancia();
            completado.Tipo_formulario = QStringLiteral("AFIP");
            completado.CAE = impreso.cae;
            completado.Cliente_mail = Text_email_->text();
            completado.Cliente_Telefono = Text_telefono_->text();
            completado.Cliente_ID = 0;
            completado.FdP = Combo_FdP_->currentText();
            completado.texto = QStringLiteral("La AFIP guardo la venta correctamente con el número de CAE '") + impreso.cae + QStringLiteral(".");
            completado.mostrar(this);
            const double dh = Numeros::a_numero_o_cero(Text_dh_->text());
            const bool detallado = Check_resumido_->isChecked();
            const QString tipo_doc = Combo_tipo_doc_->currentText();
            try {
                entregar_factura(
                    completado.eleccion(),
                    [&](bool abrir) {
                        if (const auto& facsimil = servicios_fiscales().imprimir_facsimil_FE)
                            facsimil(grilla, id, abrir, recargo, dh, detallado, false, tipo_doc, QString());
                    },
                    Text_rz_->text());
            } catch (const ErrorBrisolvek& e) {
                // The voucher is authorised and the sale stored: only its document is missing,
                // and the search of stored sales makes it again. The sale is finished.
                log(QStringLiteral("No se pudo escribir el facsímil de la venta con ID '") + QString::number(id) + QStringLiteral("': ") +
                        DB_Functions::detalle_error(e),
                    "E");
                const QString causa = e.descripcion();
                informar_venta(QStringLiteral("Factura electrónica"),
                         QStringLiteral("La factura está autorizada y guardada; no se pudo escribir el facsímil: ") + causa +
                             QStringLiteral(". Para imprimirlo o enviarlo, búsquelo en \"Búsqueda de Comprobantes\" y use \"Recuperar "
                                            "Facsímil\"."),
                         Dialogos::Icono::Exclamacion);
            }
        } else {
            const auto& simulada = servicios_fiscales().impresora_simulada;
            // The ticket by its letter, as the sale was stored (the printer may have given another).
            const QString letra = DB_Functions::obtener_valor(QStringLiteral("SELECT letra FROM Brisolvek_facturas WHERE ID = ?"),
                                                              QStringLiteral("internal"), {id})
                                      .trimmed();
            informar_venta(QStringLiteral("Impresión Correcta"),
                     QStringLiteral("Se imprimió el Ticket Factura ") + (letra.isEmpty() ? QString() : letra + QLatin1Char(' ')) +
                         (numero_emitido.isEmpty() ? numero_ticket_impreso() : numero_emitido) +
                         (simulada && simulada() ? QStringLiteral(" en la impresora fiscal simulada (no es un comprobante fiscal)")
                                                 : QString()));
        }
    } else if (carrito_guardado) {
        informar_venta(QStringLiteral("Salvar carrito"),
                 QStringLiteral("Se guardaron los datos del carrito correctamente con número de referencia: ") + v.referencia);
    } else if (nota_credito) {
        // No credit note: a credit on the client's account, without a voucher.
        informar_venta(kTituloCredito, QStringLiteral("Se registró un crédito de $ ") + Numeros::texto_dinero_centavos(total_) +
                                     QStringLiteral(" en la cuenta corriente de ") + Text_rz_->text().trimmed() +
                                     QStringLiteral(" (") + Text_cuit_->text().trimmed() + QStringLiteral(")."));
    } else if (!Check_NDV_->isHidden() && Check_NDV_->isChecked()) {
        grilla->SetTotalsLineCaption(1, QStringLiteral("Carrito guardado: ") + v.referencia);
        frmComentarioReport& nota = frmComentarioReport::instancia();
        nota.carrito = carrito;
        nota.whocalls = QStringLiteral("NOTADEVENTA");
        nota.comentario.clear();
        nota.Cancel = false;
        nota.razonSocial = Text_rz_->text();
        nota.tipodoc = Combo_tipo_doc_->currentText();
        nota.nrodoc = Text_cuit_->text();
        nota.Domicilio = Text_dom_->text();
        nota.Provincia = Text_loc_->text();
        nota.descuento = Text_dh_->text();
        nota.recargo = recargo_forma_de_pago();
        nota.total_venta = v.total;
        General_Functions::modo_ocupado(false);
        nota.mostrar(this);
        // The note is a document saved in its folder, not printed: the message says where it is.
        informar_venta(QStringLiteral("Nota de Venta"),
                 nota.Cancel ? QStringLiteral("Se guardó la venta correctamente y NO se imprimió la nota de venta a pedido del "
                                              "usuario.")
                 : nota.documento.isEmpty()
                     ? QStringLiteral("Se guardó la venta correctamente. No se generó la nota de venta.")
                     : QStringLiteral("Se guardó la venta correctamente y se generó la nota de venta en el archivo: ") +
                           QDir::toNativeSeparators(nota.documento));
    } else {
        informar_venta(QStringLiteral("Guardar venta"), QStringLiteral("Se guardó la venta correctamente."));
    }
    if (vaciar_carrito) vaciar_carrito(carrito);
    return true;
}
