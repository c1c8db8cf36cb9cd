#pragma once
// A supplier invoice of the outgoings ledger as the entry dialog stores it, for the tests that
// fill a shop's ledger.
#include <QDate>
#include <QString>

#include "accounts/tab_pagos_almacen.h"

inline Tab_Pagos::DatosFactura factura_de_proveedor(const QDate& fecha, const QString& proveedor, int neto, int iva, const QString& sucursal,
                                                     const QString& numero) {
    Tab_Pagos::DatosFactura f;
    f.fecha = fecha;
    f.proveedor = proveedor;
    f.neto = Tab_Pagos::Decimal::de_enteros(neto);
    f.iva = Tab_Pagos::Decimal::de_enteros(iva);
    f.letra = QStringLiteral("A");
    f.sucursal = sucursal;
    f.numero = numero;
    f.proximo_vencimiento = fecha.addDays(30);
    return f;
}
