#pragma once
// A small sale for the stored-sale tests, and reads of what the database and the log hold.
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <memory>
#include <sqlite3.h>

#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/decimal_exacto.h"
#include "core/sentencia_sqlite.h"
#include "invoicing/finalizar_venta.h"
#include "invoicing/venta_guardada.h"

namespace {

inline Facturacion::DatosCabecera cabecera_prueba(const QString& referencia, const QString& tipo = QStringLiteral("Factura a emitir")) {
    Facturacion::DatosCabecera c;
    c.fecha = QDateTime(QDate(2025, 3, 5), QTime(9, 7, 3));
    c.letra = QStringLiteral("B");
    c.Puntoventa = QStringLiteral("3");
    c.tipo = tipo;
    c.cliente = QStringLiteral("F - CONSUMIDOR FINAL");
    c.cuit = QStringLiteral("20123456786");
    c.razon_social = QStringLiteral("Juan Pérez");
    c.Total_facturado = c.Total = QStringLiteral("242");
    c.Iva = QStringLiteral("21");
    c.total_neto = QStringLiteral("200");
    c.Total_iva = QStringLiteral("42");
    c.forma_de_pago = QStringLiteral("Efectivo");
    c.carro = QStringLiteral("Carrito 1");
    c.nro_referencia = referencia;
    c.TIPO_DOC = QStringLiteral("CUIT");
    return c;
}

inline Facturacion::DatosItem item_prueba(const QString& descripcion) {
    Facturacion::DatosItem i;
    i.Proveedor = QStringLiteral("Pinturería Andina");
    i.Codigo = QStringLiteral("A-1");
    i.Descripcion = i.descripcion_nueva = descripcion;
    i.Costo_siva = QStringLiteral("50");
    i.venta_siva = QStringLiteral("100");
    i.cantidad = QStringLiteral("1");
    i.iva = QStringLiteral("21");
    i.Precio_final = QStringLiteral("121");
    i.ganancia = QStringLiteral("100");
    i.descuento = QStringLiteral("0");
    return i;
}

// The sale's line of a cart's line as the fiscal tests sell it: code "X", `venta_siva` the unit
// price without VAT (the line's price when not given), Precio_final the line's amount (its
// price when it has none), as the items of a stored sale add up to its total.
inline Facturacion::DatosItem item_de_linea(const Facturacion::LineaVenta& l, const QString& venta_siva = QString()) {
    Facturacion::DatosItem i;
    i.Codigo = QStringLiteral("X");
    i.Descripcion = i.descripcion_nueva = l.articulo;
    i.cantidad = l.cantidad;
    i.iva = l.iva;
    i.Precio_final = l.importe.isEmpty() ? l.precio : l.importe;
    i.venta_siva = venta_siva.isEmpty() ? l.precio : venta_siva;
    return i;
}

// `cantidad` lines that add up to `total` (cabecera_prueba's), in equal parts: the items a
// stored sale holds add up to its total.
inline QList<Facturacion::DatosItem> items_prueba(int cantidad, const QString& total = QStringLiteral("242")) {
    QList<Facturacion::DatosItem> items;
    const QString parte = Numeros::Importe::leer(total)->dividido(Numeros::Importe::de_enteros(cantidad)).texto();
    for (int i = 0; i < cantidad; ++i) {
        items << item_prueba(QStringLiteral("Artículo %1").arg(i + 1));
        items.back().Precio_final = parte;
    }
    return items;
}

// Every row of a query on the customer database, each row's fields joined by "|" (Null as "<null>").
// The statement is the one the connection keeps prepared: the fault tables ask the same few
// thousands of times.
inline QStringList filas_clientes(const QString& sql, const DB_Functions::Parametros& parametros = {}) {
    DB_Functions::Conexion conexion;
    conexion.abrir(QStringLiteral("internal"));
    conexion.preparar(sql);
    const std::unique_ptr<DB_Functions::SentenciaSqlite> sentencia = conexion.sentencia(sql, parametros);
    QStringList filas;
    while (sentencia->fila()) {
        QStringList campos;
        for (int c = 0; c < sqlite3_column_count(sentencia->s()); ++c) {
            const QVariant v = DB_Functions::valor_columna(sentencia->s(), c);
            campos << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        filas << campos.join(QLatin1Char('|'));
    }
    return filas;
}

inline QString valor_clientes(const QString& sql, const DB_Functions::Parametros& parametros = {}) {
    return filas_clientes(sql, parametros).value(0);
}

// The log lines that carry a tag ("ERR", "INF").
inline QStringList lineas_log(const QString& etiqueta) {
    QFile archivo(Carpetas::ruta_programa(QStringLiteral("Brisolvek.log")));
    if (!archivo.open(QIODevice::ReadOnly)) return {};
    QStringList lineas;
    for (const QString& l : QString::fromUtf8(archivo.readAll()).split(QLatin1Char('\n')))
        if (l.contains(QLatin1Char('[') + etiqueta + QLatin1Char(']'))) lineas << l;
    return lineas;
}

}  // namespace
