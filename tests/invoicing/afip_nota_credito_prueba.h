#pragma once
// A shop set up for electronic credit notes: the demo customer database, the request
// templates, the fake tax-authority server with a ticket it issued, and the fiscal service
// points filled as the program fills them. Stored electronic invoices to credit.
#include <QDate>
#include <QMap>
#include <memory>

#include "core/ini.h"
#include "core/soap.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/enlace_facturacion.h"
#include "fiscal/plantillas_afip.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/venta_guardada.h"
#include "support/bases_demo.h"
#include "support/cliente_web_prueba.h"
#include "support/servidor_afip_prueba.h"
#include "support/tienda_afip_prueba.h"

namespace {

struct TiendaNotaCredito {
    Facturacion::Servicios_Fiscales previos = Facturacion::servicios_fiscales();
    ClienteWebPrueba web{3000, std::make_unique<BasesDemo>()};
    ServidorAfipPrueba afip;

    TiendaNotaCredito() {
        preparar_tienda_afip();
        INI_Functions::grabar_parametro_ini(QStringLiteral("iva"), QStringLiteral("21"));
        afip.emitir_ticket();
        Factura_Electronica::enlazar_solicitudes_afip(Facturacion::servicios_fiscales());
        actual() = &afip;
    }
    ~TiendaNotaCredito() {
        Facturacion::servicios_fiscales() = previos;
        actual() = nullptr;
    }
    // The fake service of the shop that lives now (none outside one).
    static ServidorAfipPrueba*& actual() {
        static ServidorAfipPrueba* servidor = nullptr;
        return servidor;
    }

    QString log() const { return web.log(); }
    QStringList cajas() const { return web.dialogos.mensajes(); }
    QStringList titulos() const {
        QStringList t;
        for (const auto& l : web.dialogos.llamadas) t << l.titulo;
        return t;
    }
    // What the last call of an operation sent ("" when none).
    QString enviado(const QString& operacion) const {
        for (qsizetype i = afip.llamadasWsfe.size() - 1; i >= 0; --i)
            if (afip.llamadasWsfe.at(i).operacion == operacion) return afip.llamadasWsfe.at(i).cuerpo;
        return QString();
    }
    QString valor(const QString& tag) const { return Internet_functions::leer_tag_xml(tag, enviado(QStringLiteral("FECAESolicitar"))); }
    int llamadas(const QString& operacion) const {
        int n = 0;
        for (const auto& l : afip.llamadasWsfe) n += l.operacion == operacion;
        return n;
    }
};

// An electronic invoice as the sale writer stores it, with one line per (rate, amount).
struct LineaFactura {
    double iva;
    double precio_final;
};
inline qint32 factura_electronica(const QString& letra, const QList<LineaFactura>& lineas, const QString& tipo_doc = QStringLiteral("DNI"),
                                  const QString& cuit = QStringLiteral("28123456")) {
    Facturacion::DatosCabecera c;
    c.fecha = QDateTime(QDate(2025, 3, 5), QTime(10, 12, 0));
    c.letra = letra;
    c.Puntoventa = QStringLiteral("3");
    c.tipo = QStringLiteral("Factura");
    // A class A invoice went to a registered buyer.
    c.cliente = letra == QLatin1String("A") ? QStringLiteral("I - RESPONSABLE INSCRIPTO") : QStringLiteral("F - CONSUMIDOR FINAL");
    c.cuit = cuit;
    c.TIPO_DOC = tipo_doc;
    c.razon_social = QStringLiteral("Juan Pérez");
    c.Domicilio = QStringLiteral("Mitre 10");
    c.Provincia = QStringLiteral("Córdoba");
    double total = 0;
    QList<Facturacion::DatosItem> items;
    for (const LineaFactura& l : lineas) {
        Facturacion::DatosItem i;
        i.Proveedor = QStringLiteral("Pinturería Andina");
        i.Codigo = QStringLiteral("A-1");
        i.Descripcion = i.descripcion_nueva = QStringLiteral("Látex blanco");
        i.Costo_siva = i.ganancia = i.descuento = QStringLiteral("0");
        i.venta_siva = QString::number(l.precio_final / (1 + l.iva / 100), 'g', 15);
        i.cantidad = QStringLiteral("1");
        i.iva = QString::number(l.iva);
        i.Precio_final = QString::number(l.precio_final, 'g', 15);
        items << i;
        total += l.precio_final;
    }
    // Every digit of the figures: the items a stored sale holds add up to its total.
    c.Total_facturado = c.Total = QString::number(total, 'g', 15);
    c.total_neto = c.Total_iva = c.Descuentos = c.Descuento_habitual = c.Iva = QStringLiteral("0");
    c.forma_de_pago = QStringLiteral("Efectivo");
    c.nro_referencia = QStringLiteral("250305-101200");
    c.FE_CAE_numero = QStringLiteral("75000000000001");
    c.FE_CAE_fechaVencimiento = QStringLiteral("20250315");
    c.FE_CAE_ID = QStringLiteral("42");
    // The file holds a voucher once: stored again by a later case, the invoice replaces the one
    // an earlier case left. That one is retired under a number of its own, for the books and for
    // the service alike: the earlier case's notes credit it, no longer the new one.
    static qlonglong retirada = 100000;
    ++retirada;
    DB_Functions::ejecutar_sql(QStringLiteral("UPDATE Brisolvek_facturas SET acredita_numero = ? WHERE tipo = 'Nota de Crédito' AND "
                                              "acredita_letra = ? AND acredita_numero = 42"),
                               QStringLiteral("internal"), {retirada, letra});
    if (ServidorAfipPrueba* afip = TiendaNotaCredito::actual()) {
        static const QMap<QString, QString> codigos = {{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral("B"), QStringLiteral("6")},
                                                      {QStringLiteral("C"), QStringLiteral("11")}};
        for (QString& asociado : afip->asociados) {
            const QStringList partes = asociado.split(QLatin1Char('/'));
            if (partes.size() == 3 && partes[0].toLongLong() == 3 && partes[1].toLongLong() == codigos.value(letra).toLongLong() &&
                partes[2].toLongLong() == 42)
                asociado = ServidorAfipPrueba::comprobante(partes[0], partes[1], QString::number(retirada));
        }
    }
    const QString misma = QStringLiteral("SELECT id FROM Brisolvek_facturas WHERE tipo = 'Factura' AND letra = ? AND FE_CAE_ID = '42'");
    DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_factura_items WHERE Factura_Id IN (") + misma + QLatin1Char(')'),
                               QStringLiteral("internal"), {letra});
    DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_facturas WHERE id IN (") + misma + QLatin1Char(')'), QStringLiteral("internal"),
                               {letra});
    static qlonglong numero = 500;
    return Facturacion::guardar_venta(Facturacion::armar_venta_numerada(c, items, ++numero));
}

}  // namespace
