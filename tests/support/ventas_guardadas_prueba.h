#pragma once
// Stored sales for tests: header and item rows written straight into the customer
// database's columns, as the sale writer leaves them, without going through invoicing.
#include <QString>
#include <QVariant>

#include "core/db_functions.h"

namespace VentasGuardadasPrueba {

// A header; every column as the writer stores it, with the values a test usually leaves alone.
struct Cabecera {
    QString fecha = QStringLiteral("01/03/2025 10:00:00");
    QString letra = QStringLiteral("B");
    QString Puntoventa = QStringLiteral("3");
    QString tipo = QStringLiteral("Carrito");
    QString cliente = QStringLiteral("F - CONSUMIDOR FINAL");
    QString cuit;
    QString razon_social;
    QString Domicilio;
    QVariant Total_facturado = 100.0;
    QVariant Descuentos = 0.0;
    QVariant Iva = 21.0;
    QVariant Total = 100.0;
    QVariant Descuento_habitual = 0.0;
    QVariant total_neto = 82.645;
    QVariant Total_iva = 17.355;
    QString forma_de_pago = QStringLiteral("Efectivo");
    QString carro = QStringLiteral("Carrito 1");
    QString maquina = QStringLiteral("CAJA1");
    QString insert_timestamp = QStringLiteral("202503011000");
    QString nro_referencia;  // none: the program keeps one saved cart per reference
    QString Provincia;
    QString FE_CAE_numero;
    QString FE_CAE_fechaVencimiento;
    QString FE_CAE_ID;
    QString TIPO_DOC = QStringLiteral("CUIT");
    qint64 nro_ticket = 1;
    QString FDP_CC;
    QVariant Recargo;  // Null, as on a sale stored before the surcharge was kept
    QVariant Simulado;  // Null, as on a sale stored before the simulated printer was told apart
};

// An item; numbers as numbers (a text stands for what a damaged row may hold).
struct Item {
    qint64 Offset = 0;
    QString Proveedor;
    QString Codigo = QStringLiteral("X");
    QString Descripcion;
    QVariant Costo_siva = 0.0;
    QVariant venta_siva = 0.0;
    QVariant cantidad = 1.0;
    QVariant iva = 21.0;
    QVariant Precio_final = 0.0;
    QString descripcion_nueva;
    QVariant ganancia = 0.0;
    QVariant descuento = 0.0;
    QVariant Unidades_por_precio;  // Null, as on an item stored before the units were kept
};

inline qint64 guardar(const Cabecera& c) {
    DB_Functions::Transaccion t(QStringLiteral("cliente"));
    t.ejecutar(QStringLiteral("INSERT INTO Brisolvek_facturas (nro_ticket, fecha, letra, Puntoventa, tipo, cliente, codigo, cuit, "
                              "razon_social, Domicilio, Provincia, Total_facturado, Descuentos, Iva, Total, Descuento_habitual, total_neto, "
                              "Total_iva, forma_de_pago, carro, maquina, insert_timestamp, nro_referencia, FE_CAE_numero, "
                              "FE_CAE_fechaVencimiento, FE_CAE_ID, TIPO_DOC, FDP_CC, Recargo, Simulado) VALUES (?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, "
                              "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {c.nro_ticket, c.fecha, c.letra, c.Puntoventa, c.tipo, c.cliente, c.cuit, c.razon_social, c.Domicilio, c.Provincia,
                c.Total_facturado, c.Descuentos, c.Iva, c.Total, c.Descuento_habitual, c.total_neto, c.Total_iva, c.forma_de_pago, c.carro,
                c.maquina, c.insert_timestamp, c.nro_referencia, c.FE_CAE_numero, c.FE_CAE_fechaVencimiento, c.FE_CAE_ID, c.TIPO_DOC,
                c.FDP_CC, c.Recargo, c.Simulado});
    const qint64 id = t.ultimo_id();
    t.confirmar();
    return id;
}

inline void guardar(qint64 factura, const Item& i) {
    DB_Functions::Transaccion t(QStringLiteral("cliente"));
    t.ejecutar(QStringLiteral("INSERT INTO Brisolvek_factura_items (Factura_Id, Offset, Proveedor, Codigo, Descripcion, Costo_siva, "
                              "venta_siva, cantidad, iva, Precio_final, descripcion_nueva, ganancia, descuento, Unidades_por_precio) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {factura, i.Offset, i.Proveedor, i.Codigo, i.Descripcion, i.Costo_siva, i.venta_siva, i.cantidad, i.iva, i.Precio_final,
                i.descripcion_nueva, i.ganancia, i.descuento, i.Unidades_por_precio});
    t.confirmar();
}

// A single value of the customer database, for checks ("" when no row).
inline QString valor(const QString& sql, const DB_Functions::Parametros& parametros = {}) {
    return DB_Functions::obtener_valor(sql, QStringLiteral("cliente"), parametros);
}

}  // namespace VentasGuardadasPrueba
