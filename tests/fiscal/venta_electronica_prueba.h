#pragma once
// Stored electronic sales for the fiscal tests: a header and its lines written by the
// stored-sale writer into the demo customer database, with a fixed insertion time.
#include <QList>
#include <QString>

#include "core/db_functions.h"
#include "core/decimal_exacto.h"
#include "fiscal/configuracion_fiscal.h"
#include "invoicing/venta_guardada.h"

namespace {

// The stored insertion time of every test sale: 5 March 2025, 10:12.
const QString kMarcaPrueba = QStringLiteral("202503051012");

struct LineaPrueba {
    QString cantidad, descripcion, venta_siva, iva, precio_final, codigo;
};

inline Facturacion::DatosCabecera cabecera_electronica(const QString& letra, const QString& tipo, const QString& cae) {
    Facturacion::DatosCabecera c;
    c.fecha = QDateTime(QDate(2025, 3, 5), QTime(10, 12, 0));
    c.letra = letra;
    c.Puntoventa = QStringLiteral("3");
    c.tipo = tipo;
    c.cliente = QStringLiteral("F - CONSUMIDOR FINAL");
    c.cuit = QStringLiteral("28123456");
    c.TIPO_DOC = QStringLiteral("DNI");
    c.razon_social = QStringLiteral("Juan Pérez");
    c.Domicilio = QStringLiteral("Mitre 10");
    c.Provincia = QStringLiteral("Córdoba");
    c.Total_facturado = c.Total = QStringLiteral("242");
    c.total_neto = QStringLiteral("200");
    c.Total_iva = QStringLiteral("42");
    c.forma_de_pago = QStringLiteral("Efectivo");
    c.carro = QStringLiteral("Carrito 1");
    c.nro_referencia = QStringLiteral("ref-") + cae;
    c.FE_CAE_numero = cae;
    c.FE_CAE_fechaVencimiento = QStringLiteral("20250315");
    c.FE_CAE_ID = QStringLiteral("42");
    return c;
}

// The header with another total (its lines' sum: the items of a stored sale add up to its total).
inline Facturacion::DatosCabecera con_total(Facturacion::DatosCabecera c, const QString& total) {
    c.Total = c.Total_facturado = total;
    return c;
}

inline Facturacion::DatosItem item_electronico(const LineaPrueba& l) {
    Facturacion::DatosItem i;
    i.Proveedor = QStringLiteral("Pinturería Andina");
    i.Codigo = l.codigo.isEmpty() ? QStringLiteral("A-1") : l.codigo;
    i.Descripcion = i.descripcion_nueva = l.descripcion;
    i.Costo_siva = QStringLiteral("1");
    i.venta_siva = l.venta_siva;
    i.cantidad = l.cantidad;
    i.iva = l.iva;
    i.Precio_final = l.precio_final;
    i.ganancia = QStringLiteral("0");
    i.descuento = QStringLiteral("0");
    return i;
}

// Stores the sale and answers its ID. The file holds a voucher once: a sale of an earlier
// case under the same one (kind, letter, point of sale, number) gives way to it. A header left
// at cabecera_electronica's total takes its lines' sum, as a stored sale's items add up to its
// total.
inline qint32 guardar_electronica(Facturacion::DatosCabecera c, const QList<LineaPrueba>& lineas) {
    QList<Facturacion::DatosItem> items;
    Numeros::Importe suma;
    for (const LineaPrueba& l : lineas) {
        items << item_electronico(l);
        suma += Numeros::Importe::leer(l.precio_final).value_or(Numeros::Importe());
    }
    if (!lineas.isEmpty() && c.Total == QLatin1String("242")) c = con_total(c, suma.texto());
    const QString misma = QStringLiteral(
        "SELECT ID FROM Brisolvek_facturas WHERE tipo = ? AND letra = ? AND CAST(TRIM(IFNULL(Puntoventa, '')) AS INTEGER) = ? "
        "AND CAST(TRIM(IFNULL(FE_CAE_ID, '')) AS INTEGER) = ? AND IFNULL(FE_CAE_numero, '') <> ''");
    const QVariantList clave{c.tipo, c.letra, c.Puntoventa.trimmed().toLongLong(), c.FE_CAE_ID.trimmed().toLongLong()};
    DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_factura_items WHERE Factura_Id IN (") + misma + QLatin1Char(')'),
                               QStringLiteral("internal"), clave);
    DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_facturas WHERE ID IN (") + misma + QLatin1Char(')'), QStringLiteral("internal"),
                               clave);
    static qlonglong numero = 1000;
    const qint32 id = Facturacion::guardar_venta(Facturacion::armar_venta_numerada(c, items, ++numero));
    DB_Functions::ejecutar_sql(QStringLiteral("UPDATE Brisolvek_facturas SET insert_timestamp = ? WHERE ID = ?"), QStringLiteral("internal"),
                               {kMarcaPrueba, id});
    return id;
}

// The shop's settings the documents read.
inline void comercio_electronico() {
    namespace CF = Configuracion_Fiscal;
    CF::grabar(CF::kCuit, QStringLiteral("20-12345678-6"));
    CF::grabar(CF::kPuntoDeVenta, QStringLiteral("3"));
}

}  // namespace
