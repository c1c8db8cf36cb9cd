#include "invoicing/asiento_venta_pendiente.h"

#include <QFile>

#include "core/db_functions.h"
#include "core/ini.h"
#include "invoicing/archivo_venta_pendiente.h"
#include "invoicing/carrito_venta_pendiente.h"
#include "invoicing/comprobante_de_otro_ambiente.h"
#include "invoicing/mensajes_ventas_pendientes.h"
#include "invoicing/registro_impresora.h"
#include "invoicing/veredictos_dispositivo.h"

namespace Facturacion {
namespace En_Vuelo {
namespace {

// Numbers a printed sale under the printer's own number, of the letter it printed when that is
// another (`letra_impresa`): the TM-T900FA's also goes into its reference, as a sale printed
// on it is known by it.
// `modelo`: the printer's that printed it when it is not the configured one.
void numerar_por_impresora(VentaArmada& venta, const QString& numero, const QString& letra_impresa, const QString& punto_de_venta,
                           const QString& modelo = QString()) {
    if (!letra_impresa.isEmpty()) poner_columna(venta, "letra", letra_impresa);
    if (!punto_de_venta.isEmpty()) poner_columna(venta, "Puntoventa", punto_de_venta);
    const QString letra = columna(venta, "letra").toString();
    const QString tipo = columna(venta, "tipo").toString();
    venta.cabecera[0] =
        (numerada_por_impresora(tipo, modelo) ? tomar_nro_impresora(letra, tipo, numero) : obtener_nro_ticket(letra, tipo)).toLongLong();
    if ((modelo.isEmpty() ? INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")) : modelo) == kModeloTM900)
        poner_columna(venta, "nro_referencia", numero);
}

// A printed sale stored under the printer's number goes into the printers' record, which a
// restore of the books does not take back; `referencia` the sale's own before numbering gave it
// another. Only once stored: a store that did not last leaves the printer's number to decide.
void anotar_impresa(const VentaArmada& venta, const QString& modelo, const QString& referencia) {
    if (numerada_por_impresora(columna(venta, "tipo").toString(), modelo)) Registro_Impresora::anotar(venta, modelo, referencia);
}

void registrar_sin_comprobante(const VentaArmada& venta, const QString& causa) {
    registrar(QStringLiteral("ER VTA007 - La nota de crédito pendiente (") + descripcion(venta) +
                  QStringLiteral(") sigue esperando: su archivo no dice qué factura acredita y ") + causa +
                  QStringLiteral("; se vuelve a consultar más adelante"),
              "E");
}

}  // namespace

bool numerada_por_impresora(const QString& tipo, const QString& de_modelo) {
    const QString modelo = de_modelo.isEmpty() ? INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")) : de_modelo;
    return modelo == kModeloTM900 || modelo == QLatin1String("Epson") || (modelo == QLatin1String("Hasar") && tipo == QLatin1String("Factura"));
}

namespace {

// Why a store failed, for the clerk: the database's cause in words (a full disk), else the error's own.
QString causa_de(const ErrorBrisolvek& error) {
    const QString causa = DB_Functions::causa_para_usuario(error);
    return causa.isEmpty() ? error.descripcion() : causa;
}

// An authorised voucher whose number a stored sale of its environment holds under another CAE
// waits while the tax authority does not say that sale is the other environment's
// (reconocer_comprobante_de_otro_ambiente): answers whether it waits, `r` then saying why.
bool espera_por_otro_ambiente(const VentaArmada& venta, Resolucion& r) {
    const QString causa = reconocer_comprobante_de_otro_ambiente(venta);
    if (causa.isEmpty()) return false;
    r.decision = Decision::NoGuardada;
    r.causa = causa;
    registrar(QStringLiteral("ER VTA008 - La venta pendiente (") + descripcion(venta) + QStringLiteral(") no se guardó: ") + causa, "E");
    return true;
}

// Stores an issued voucher's sale exactly once: numbered (`numerar`), its file rewritten as
// the finished sale (a store that fails then keeps it finished for the next time), stored, the
// file gone with the commit. The cart still holding it is finished unless `su_carrito` is false.
Resolucion asentar_emitido(const QString& ruta, VentaArmada& venta, const std::function<void(VentaArmada&)>& numerar, bool su_carrito) {
    Resolucion r;
    const QString referencia = venta.nro_referencia();
    r.carrito = terminar_carrito_pendiente(referencia, su_carrito);
    try {
        if (numerar) numerar(venta);
    } catch (const ErrorBrisolvek& error) {
        r.decision = Decision::NoGuardada;
        r.causa = error.descripcion();
        registrar(QStringLiteral("ER VTA003 - ") + error.descripcion() + QStringLiteral(" (") + descripcion(venta) + QLatin1Char(')'), "E");
        return r;
    }
    try {
        escribir_en(ruta, objeto_venta(venta));
    } catch (const ErrorBrisolvek& error) {
        registrar(QStringLiteral("ER VTA002 - ") + error.descripcion() + QStringLiteral(" (") + descripcion(venta) + QLatin1Char(')'), "E");
    }
    if (espera_por_otro_ambiente(venta, r)) return r;
    try {
        bool yaGuardada = false;
        const qint32 id = guardar_venta(venta, &yaGuardada);
        QFile::remove(ruta);
        r.decision = yaGuardada ? Decision::YaGuardada : Decision::Guardada;
        registrar(QStringLiteral("Se guardó la venta pendiente (") + descripcion(venta) + QStringLiteral(") con el ID '") + QString::number(id) +
                      QLatin1Char('\''),
                  "I");
    } catch (const ErrorBrisolvek& error) {
        // guardar_venta has logged the failure; the finished file stays for the next time.
        r.decision = Decision::NoGuardada;
        r.causa = causa_de(error);
    }
    return r;
}

// The finished sale written over its pending file (when it cannot be, the file as written
// before the device was asked stands, and `queda` says so in the log), stored, the file gone.
// Throws as guardar_venta does, the file left.
qint32 guardar_terminada(const QString& ruta, const VentaArmada& venta, const QString& queda) {
    try {
        escribir_en(ruta, objeto_venta(venta));
    } catch (const ErrorBrisolvek& e) {
        registrar(QStringLiteral("ER VTA002 - ") + e.descripcion() + QStringLiteral(" (") + descripcion(venta) + QStringLiteral("); ") + queda,
                  "E");
    }
    const qint32 id = guardar_venta(venta);
    QFile::remove(ruta);
    return id;
}

}  // namespace

namespace {

// Settles a ticket in flight by the verdict `v` on it (see asentar_ticket); `modelo` the printer's
// that printed it when it is not the configured one.
Resolucion asentar_veredicto(const QString& ruta, Pendiente& p, const Veredicto& v, const QString& respondido, bool su_carrito,
                             const QString& modelo = QString()) {
    Resolucion r;
    r.causa = v.causa;
    if (v.estado == Estado::SinSaber) {
        r.para_mas_tarde = v.para_mas_tarde;
        // The number the printer answered for it now stays the ticket's, whatever comes later.
        if (p.numero_respondido != respondido) {
            try {
                escribir_en(ruta, objeto_pendiente(p));
            } catch (const ErrorBrisolvek& error) {
                registrar(QStringLiteral("ER VTA002 - ") + error.descripcion() + QStringLiteral(" (") + descripcion(p.venta) + QLatin1Char(')'), "E");
            }
        }
        registrar(QStringLiteral("ER VTA004 - La venta pendiente (") + descripcion(p.venta) +
                      QStringLiteral(") quedó sin saber si se imprimió su ticket: ") + v.causa + QStringLiteral("; se vuelve a consultar al volver a facturar"),
                  "E");
        return r;
    }
    if (v.estado == Estado::NoEmitido) {
        QFile::remove(ruta);
        terminar_carrito_pendiente(p.venta.nro_referencia(), false);
        r.decision = Decision::NoRegistrada;
        r.por_el_usuario = v.por_el_usuario;
        registrar(QStringLiteral("La venta (") + descripcion(p.venta) + QStringLiteral(") no se guardó: ") +
                      (v.por_el_usuario ? QString() : QStringLiteral("la impresora fiscal no imprimió su ticket (")) + v.causa +
                      (v.por_el_usuario ? QString() : QStringLiteral(")")) + QStringLiteral("; se borra su archivo ") + ruta,
                  "I");
        return r;
    }
    const QString referencia = p.venta.nro_referencia();
    r = asentar_emitido(
        ruta, p.venta, [&](VentaArmada& venta) { numerar_por_impresora(venta, v.numero, v.letra, v.punto_de_venta, modelo); }, su_carrito);
    if (r.decision == Decision::Guardada || r.decision == Decision::YaGuardada) anotar_impresa(p.venta, modelo, referencia);
    r.numero = v.numero;
    r.letra = v.letra;
    r.punto_de_venta = v.punto_de_venta;
    return r;
}

}  // namespace

Resolucion asentar_ticket(const QString& ruta, Pendiente& p, bool su_carrito) {
    const QString respondido = p.numero_respondido;
    const Veredicto v = decidir_ticket(p);
    return asentar_veredicto(ruta, p, v, respondido, su_carrito);
}

Resolucion asentar_ticket_de_otra_impresora(const QString& ruta, Pendiente& p, const QString& configurada, bool su_carrito) {
    const Veredicto v = decidir_ticket_de_otra_impresora(p, configurada);
    return asentar_veredicto(ruta, p, v, p.numero_respondido, su_carrito, p.dispositivo.section(QLatin1Char('|'), 0, 0));
}

Resolucion asentar_solicitud(const QString& ruta, Pendiente& pendiente, bool su_carrito) {
    VentaArmada& venta = pendiente.venta;
    const ComprobanteSolicitado& pedido = *pendiente.afip;
    const Veredicto v = decidir_afip(pendiente);
    Resolucion r;
    r.causa = v.causa;
    if (v.estado == Estado::SinSaber) {
        registrar(QStringLiteral("ER VTA006 - No se sabe todavía si la AFIP autorizó el comprobante ") + pedido.nombre() +
                      QStringLiteral(" de la venta pendiente (") + descripcion(venta) + QStringLiteral("): ") + v.causa +
                      QStringLiteral("; se vuelve a consultar más adelante"),
                  "E");
        return r;
    }
    if (v.estado == Estado::NoEmitido) {
        r.decision = Decision::NoRegistrada;
        r.por_el_usuario = v.por_el_usuario;
        QFile::remove(ruta);
        r.carrito = terminar_carrito_pendiente(venta.nro_referencia(), false);
        registrar((v.por_el_usuario ? QStringLiteral("Se liberó el comprobante ") : QStringLiteral("La AFIP no registró el comprobante ")) +
                      pedido.nombre() + QStringLiteral(" de la venta pendiente (") +
                      descripcion(venta) + QStringLiteral("): ") + r.causa + QStringLiteral("; la venta no se guardó y se borra su archivo ") + ruta,
                  "I");
        return r;
    }
    // A note whose file names no invoice credits the one the service's record names (stored on
    // the row that stands for it then, by guardar_venta).
    if (nota_de_version_anterior(venta, true)) {
        if (!v.acredita.valida()) {
            r.causa = QStringLiteral("la AFIP no dice qué factura acredita");
            registrar_sin_comprobante(venta, r.causa);
            return r;
        }
        venta.acredita = v.acredita;
    }
    poner_columna(venta, "FE_CAE_numero", v.cae);
    poner_columna(venta, "FE_CAE_fechaVencimiento", v.vencimiento);
    poner_columna(venta, "FE_CAE_ID", QString::number(pedido.numero.toLongLong()));
    // The environment it was asked of, whatever the setting says now.
    poner_columna(venta, "FE_homologacion", pedido.homologacion ? 1 : 0);
    // The voucher's own point of sale, whatever the setting says now.
    if (!pedido.punto_de_venta.isEmpty()) poner_columna(venta, "Puntoventa", pedido.punto_de_venta);
    // Its net and VAT as the service holds them (the clerk may have taken a record that split
    // the same total otherwise), with the sign the sale keeps (a credit note's is negative).
    if (v.neto_afip && v.iva_afip) {
        const double signo = columna(venta, "Total").toDouble() < 0 ? -1 : 1;
        poner_columna(venta, "total_neto", signo * static_cast<double>(*v.neto_afip) / 100);
        poner_columna(venta, "Total_iva", signo * static_cast<double>(*v.iva_afip) / 100);
    }
    // And its VAT split per rate, which its facsimile prints.
    if (!v.alicuotas_afip.isEmpty()) poner_columna(venta, "FE_alicuotas", v.alicuotas_afip.join(QLatin1Char(';')));
    r = asentar_emitido(
        ruta, venta,
        [](VentaArmada& v) {
            if (v.cabecera.value(0).toLongLong() == 0)
                v.cabecera[0] = obtener_nro_ticket(columna(v, "letra").toString(), columna(v, "tipo").toString()).toLongLong();
        },
        su_carrito);
    r.cae = v.cae;
    r.numero = pedido.numero;
    if (r.decision == Decision::Guardada || r.decision == Decision::YaGuardada)
        registrar(QStringLiteral("La AFIP autorizó el comprobante ") + pedido.nombre() + QStringLiteral(" de la venta pendiente (") +
                      descripcion(venta) + QLatin1Char(')'),
                  "I");
    return r;
}

Resolucion asentar_archivo(const QString& ruta, VentaArmada venta) {
    Resolucion r;
    if (nota_de_version_anterior(venta, false)) {
        QString causa;
        const ClaveComprobante clave = acreditada_segun_afip(venta, causa);
        if (!clave.valida()) {
            r.causa = QStringLiteral("no se sabe qué factura acredita: ") + causa;
            registrar_sin_comprobante(venta, causa);
            return r;
        }
        venta.acredita = clave;
    }
    if (espera_por_otro_ambiente(venta, r)) return r;
    try {
        bool yaGuardada = false;
        const qint32 id = guardar_venta(venta, &yaGuardada);
        QFile::remove(ruta);
        if (yaGuardada) {
            r.decision = Decision::YaGuardada;
            registrar(QStringLiteral("La venta pendiente (") + descripcion(venta) + QStringLiteral(") ya estaba guardada con el ID '") +
                          QString::number(id) + QStringLiteral("'; se borra su archivo ") + ruta,
                      "I");
            return r;
        }
        r.decision = Decision::Guardada;
        registrar(QStringLiteral("Se guardó la venta pendiente (") + descripcion(venta) + QStringLiteral(") con el ID '") +
                      QString::number(id) + QStringLiteral("'"),
                  "I");
        // A printed ticket whose first store failed: its number goes into the printers' record now.
        if (venta.cae().trimmed().isEmpty()) anotar_impresa(venta, QString(), QString());
    } catch (const ErrorBrisolvek& error) {
        // guardar_venta has logged the failure; the file stays for the next time.
        r.decision = Decision::NoGuardada;
        r.causa = causa_de(error);
    }
    return r;
}

qint32 guardar_venta_impresa(const QString& ruta, const DatosCabecera& cabecera, const QList<DatosItem>& items,
                             const VentaReemplazada& reemplaza, const QString& numero, const QString& letra_impresa,
                             const QString& punto_de_venta, const QString& referencia_pedida) {
    VentaArmada venta = armar_venta_numerada(cabecera, items, 0, reemplaza);
    numerar_por_impresora(venta, numero, letra_impresa, punto_de_venta);
    // The file written before the print still stands for the sale, and its number decides it.
    const qint32 id = guardar_terminada(ruta, venta, QStringLiteral("queda el archivo escrito antes de imprimir"));
    anotar_impresa(venta, QString(), referencia_pedida.isEmpty() ? cabecera.nro_referencia : referencia_pedida);
    return id;
}

qint32 guardar_venta_autorizada(const QString& ruta, const DatosCabecera& cabecera, const QList<DatosItem>& items,
                                const VentaReemplazada& reemplaza, const QString& punto_de_venta) {
    VentaArmada venta = armar_venta(cabecera, items, reemplaza);
    if (ruta.isEmpty()) return guardar_venta_con_documento_fiscal(venta);
    // The voucher's own point of sale, as the request named it.
    if (!punto_de_venta.isEmpty()) poner_columna(venta, "Puntoventa", punto_de_venta);
    // The VAT split the service authorised: the request's, as written down before it was sent.
    try {
        const Pendiente pedido = leer_pendiente(ruta);
        if (pedido.afip && !pedido.afip->alicuotas.isEmpty())
            poner_columna(venta, "FE_alicuotas", pedido.afip->alicuotas.join(QLatin1Char(';')));
        if (pedido.afip) poner_columna(venta, "FE_homologacion", pedido.afip->homologacion ? 1 : 0);
    } catch (const ErrorBrisolvek& e) {
        registrar(QStringLiteral("ER VTA003 - ") + e.descripcion() + QStringLiteral(" (") + descripcion(venta) +
                      QStringLiteral("); se guarda sin las alícuotas de IVA de la AFIP"),
                  "E");
    }
    return guardar_terminada(ruta, venta, QStringLiteral("queda el archivo escrito antes de pedir el comprobante"));
}

}  // namespace En_Vuelo

using namespace En_Vuelo;

qint32 guardar_venta_con_documento_fiscal(const VentaArmada& venta) {
    QString ruta;
    try {
        ruta = escribir_venta_pendiente(venta);
    } catch (const ErrorBrisolvek& error) {
        registrar(QStringLiteral("ER VTA002 - ") + error.descripcion() + QStringLiteral(" (") + descripcion(venta) +
                QStringLiteral("); se guarda la venta sin él"),
            "E");
    }
    const qint32 id = guardar_venta(venta);
    if (!ruta.isEmpty()) QFile::remove(ruta);
    return id;
}

}  // namespace Facturacion
