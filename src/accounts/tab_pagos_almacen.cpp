/*
 * Writes expenses, invoices, payments and transfers into a single table, where ID_Factura_pagos
 * links a payment to its entry and the two halves of a transfer to each other. The storing
 * procedures pass their statements as a lambda to como_transaccion, which commits, logs and turns
 * a failure into "0". Payments go through insertar_pago inside the caller's transaction, so an
 * entry and its first payment are stored together or not at all. The deletions follow the same
 * links and answer a bool instead. The cause of the last failed storing procedure is kept in a
 * variable shared by the whole file until the next one starts.
 */
#include "accounts/tab_pagos_almacen.h"

#include <QVariant>

#include "core/db_functions.h"
#include "core/log.h"

namespace Tab_Pagos {
namespace {

using DB_Functions::Transaccion;

// ISO text such as "2024-03-05" sorts in date order when compared as text. An invalid date becomes
// a null QVariant, which is bound as Null.
QVariant valor_fecha(const QDate& fecha) { return fecha.isValid() ? QVariant(fecha.toString(Qt::ISODate)) : QVariant(); }
QVariant valor_importe(Decimal importe) { return importe.texto_punto(); }

// Runs one procedure as one transaction with its start and end lines. `cuerpo` answers the
// procedure's result; any failure rolls everything back and answers "0".
QString causaUltimoFallo;

// The body must throw ErrorBrisolvek to signal failure, because whatever text it returns is
// committed and handed back. Other exception types are not caught here and pass on to the caller.
template <class Cuerpo>
QString como_transaccion(const QString& nombre, Cuerpo&& cuerpo) {
    // Cleared at the start so that a cause left by an earlier failure is not reported for this
    // run.
    causaUltimoFallo.clear();
    General_Functions::escribir_log(nombre + QStringLiteral(" - inicia la funcion '") + nombre + QStringLiteral("'."), QStringLiteral("A"));
    try {
        Transaccion transaccion(DB_Functions::kSelectorClientes);
        const QString resultado = cuerpo(transaccion);
        // The commit comes before the success line and the return, so a commit that throws
        // ErrorBrisolvek is logged as an error and answers "0" like a failed statement.
        transaccion.confirmar();
        General_Functions::escribir_log(nombre + QStringLiteral(" - termino la funcion '") + nombre + QStringLiteral("' correctamente."),
                                        QStringLiteral("A"));
        return resultado;
    } catch (const ErrorBrisolvek& error) {
        causaUltimoFallo = DB_Functions::causa_para_usuario(error);
        DB_Functions::informar_error_ejecutar(error);
        General_Functions::escribir_log(nombre + QStringLiteral(" - termino la funcion '") + nombre + QStringLiteral("' con errores."),
                                        QStringLiteral("E"));
        return QStringLiteral("0");
    }
}

// Adds the payment row and moves the due date of the entry it pays, using the caller's transaction
// and leaving the commit to it. The sign is flipped on storing: an importe of 150 is kept as -150,
// so adding an entry's total and its payments gives what is still owed.
qint64 insertar_pago(Transaccion& t, qint64 id_factura_pagos, const QDate& fecha, const QString& destino_de_pago, const QString& proveedor,
                     const QString& medio_de_pago, const QString& notas, Decimal importe, const QDate& proximo_vencimiento) {
    t.ejecutar(QStringLiteral("INSERT INTO Brisolvek_Pagos (ID_Factura_pagos, Fecha, Proveedor, Medio_de_pago, Destino_de_pago, Pagado, "
                              "Notas, Total_Pago, Tipo, Proximo_Vencimiento) VALUES (?, ?, ?, ?, ?, 'Si', ?, ?, 'PAGO', ?)"),
               {id_factura_pagos, valor_fecha(fecha), proveedor, medio_de_pago, destino_de_pago, notas, valor_importe(-importe),
                valor_fecha(proximo_vencimiento)});
    const qint64 id = t.ultimo_id();
    // The date is written to the entry as well as to the payment. The copy on the payment is what
    // lets eliminar_pago restore an earlier due date; an invalid date sets the entry's to Null.
    t.ejecutar(QStringLiteral("UPDATE Brisolvek_Pagos SET Proximo_Vencimiento = ? WHERE ID = ?"),
               {valor_fecha(proximo_vencimiento), id_factura_pagos});
    General_Functions::escribir_log(
        QStringLiteral("agregar_pago - se actualizaron las fechas de proximo vencimiento para el GASTO o FACTURA  ID =") +
            QString::number(id_factura_pagos) + QStringLiteral("."),
        QStringLiteral("A"));
    return id;
}

// Without a payment this does nothing. The entry must be inserted first, since its new ID is what
// the payment row points to.
void pagar_al_agregar(Transaccion& t, qint64 id, const std::optional<PagoInicial>& pago) {
    if (!pago) return;
    insertar_pago(t, id, pago->fecha, pago->destino_de_pago, pago->proveedor, pago->medio_de_pago, pago->notas, pago->importe,
                  pago->proximo_vencimiento);
}

// These fourteen values are bound by position, so their order must match the placeholders of both
// the invoice INSERT and UPDATE; note that descuentos comes before otros_impuestos. The total is
// computed here: neto 1000, iva 210, otros_impuestos 30 and descuentos 50 store 1190. Both callers
// build the list inside their transaction body, so an out-of-range total is reported like a failed
// statement.
DB_Functions::Parametros valores_factura(const DatosFactura& f) {
    return {valor_fecha(f.fecha),       f.proveedor,
            f.notas,                    valor_importe(f.neto),
            valor_importe(f.iva),       valor_importe(f.descuentos),
            valor_importe(f.otros_impuestos), valor_importe(f.total()),
            f.letra,                    f.sucursal,
            f.numero,                   f.destino_de_pago,
            f.medio_de_pago,            valor_fecha(f.proximo_vencimiento)};
}

}  // namespace

// Read it right after a storing procedure answers "0", since the next one clears it. The deletions
// neither clear nor set it.
QString causa_del_ultimo_fallo() { return causaUltimoFallo; }

QString agregar_gasto(const QDate& fecha, const QString& destino_de_pago, const QString& proveedor, const QString& medio_de_pago,
                      const QString& notas, Decimal importe, const QDate& proximo_vencimiento, const QString& pagado,
                      const std::optional<PagoInicial>& pago) {
    // Capturing by reference is sound because como_transaccion runs the lambda before it returns
    // and does not keep it.
    return como_transaccion(QStringLiteral("agregar_gasto"), [&](Transaccion& t) {
        t.ejecutar(QStringLiteral("INSERT INTO Brisolvek_Pagos (Fecha, Medio_de_pago, proveedor, Destino_de_pago, Pagado, Notas, "
                                  "Total_Pago, Tipo, proximo_Vencimiento) VALUES (?, ?, ?, ?, ?, ?, ?, 'GASTO', ?)"),
                   {valor_fecha(fecha), medio_de_pago, proveedor, destino_de_pago, pagado, notas, valor_importe(importe),
                    valor_fecha(proximo_vencimiento)});
        const qint64 id = t.ultimo_id();
        // A payment that fails here throws out of the lambda, so the expense inserted just above
        // is rolled back with it.
        pagar_al_agregar(t, id, pago);
        return QString::number(id);
    });
}

QString modificar_gasto(qint64 id, const QDate& fecha, const QString& destino_de_pago, const QString& proveedor,
                        const QString& medio_de_pago, const QString& notas, Decimal importe, const QDate& proximo_vencimiento) {
    return como_transaccion(QStringLiteral("modificar_gasto"), [&](Transaccion& t) {
        // Pagado and Tipo are not in the list, so editing an expense leaves its paid mark alone,
        // and payments already linked to it are not touched.
        t.ejecutar(QStringLiteral("UPDATE Brisolvek_Pagos SET Fecha = ?, Medio_de_pago = ?, proveedor = ?, Destino_de_pago = ?, "
                                  "Notas = ?, Total_Pago = ?, proximo_Vencimiento = ? WHERE ID = ?"),
                   {valor_fecha(fecha), medio_de_pago, proveedor, destino_de_pago, notas, valor_importe(importe),
                    valor_fecha(proximo_vencimiento), id});
        return QString::number(id);
    });
}

QString agregar_factura(const DatosFactura& factura, const std::optional<PagoInicial>& pago) {
    return como_transaccion(QStringLiteral("agregar_factura"), [&](Transaccion& t) {
        // 'No' and 'FACTURA' are literals between the placeholders and take no value from the
        // list. The row is stored as 'No' even when a first payment comes with it.
        t.ejecutar(QStringLiteral("INSERT INTO Brisolvek_Pagos (Fecha, Proveedor, Pagado, Notas, factura_neto, factura_iva, "
                                  "factura_descuentos, factura_otrosimpuestos, Total_Pago, Tipo, Factura_Letra, Factura_sucursal, "
                                  "Factura_numero, Destino_de_pago, Medio_de_pago, proximo_vencimiento) "
                                  "VALUES (?, ?, 'No', ?, ?, ?, ?, ?, ?, 'FACTURA', ?, ?, ?, ?, ?, ?)"),
                   valores_factura(factura));
        const qint64 id = t.ultimo_id();
        pagar_al_agregar(t, id, pago);
        return QString::number(id);
    });
}

QString modificar_factura(qint64 id, const DatosFactura& factura) {
    return como_transaccion(QStringLiteral("modificar_factura"), [&](Transaccion& t) {
        DB_Functions::Parametros valores = valores_factura(factura);
        // The ID goes last because the WHERE placeholder follows the fourteen columns being set.
        valores << id;
        t.ejecutar(QStringLiteral("UPDATE Brisolvek_Pagos SET Fecha = ?, Proveedor = ?, Notas = ?, factura_neto = ?, factura_iva = ?, "
                                  "factura_descuentos = ?, factura_otrosimpuestos = ?, Total_Pago = ?, Factura_Letra = ?, "
                                  "Factura_sucursal = ?, Factura_numero = ?, Destino_de_pago = ?, Medio_de_pago = ?, "
                                  "proximo_vencimiento = ? WHERE ID = ?"),
                   valores);
        return QString::number(id);
    });
}

QString agregar_pago(qint64 id_factura_pagos, const QDate& fecha, const QString& destino_de_pago, const QString& proveedor,
                     const QString& medio_de_pago, const QString& notas, Decimal importe, QDate& proximo_vencimiento) {
    // The default is set before the transaction starts, so the caller's date is changed even if
    // storing then fails.
    if (!proximo_vencimiento.isValid()) proximo_vencimiento = QDate::currentDate();
    const QString resultado = como_transaccion(QStringLiteral("agregar_pago"), [&](Transaccion& t) {
        insertar_pago(t, id_factura_pagos, fecha, destino_de_pago, proveedor, medio_de_pago, notas, importe, proximo_vencimiento);
        // Success is an empty string here, not an ID as in the other storing procedures, so
        // callers must compare with "0" and not test for emptiness.
        return QString();
    });
    return resultado;
}

// Stores four rows that cancel out in pairs. Moving 100 gives row a +100 on medio_de_pago and row
// b -100 on medio_de_pago_origen; the payment against a is then stored as -100 and the one against
// b as +100. Each half and its own payment therefore sum to zero.
QString agregar_transferencia(const QDate& fecha, const QString& medio_de_pago, const QString& medio_de_pago_origen, Decimal importe,
                              const QString& notas) {
    return como_transaccion(QStringLiteral("agregar_transferencia"), [&](Transaccion& t) {
        t.ejecutar(QStringLiteral("INSERT INTO Brisolvek_Pagos (Fecha, Pagado, Notas, Total_Pago, Tipo, Medio_de_pago, "
                                  "Medio_de_pago_origen) VALUES (?, 'Si', ?, ?, 'TRANSFERENCIA', ?, ?)"),
                   {valor_fecha(fecha), notas, valor_importe(importe), medio_de_pago, medio_de_pago_origen});
        const qint64 a = t.ultimo_id();
        // The second half swaps the two payment means and negates the amount. It can name a at
        // once, because a already has its ID.
        t.ejecutar(QStringLiteral("INSERT INTO Brisolvek_Pagos (Fecha, Pagado, Notas, Total_Pago, Tipo, Medio_de_pago, "
                                  "Medio_de_pago_origen, ID_Factura_pagos) VALUES (?, 'Si', ?, ?, 'TRANSFERENCIA', ?, ?, ?)"),
                   {valor_fecha(fecha), notas, valor_importe(-importe), medio_de_pago_origen, medio_de_pago, a});
        const qint64 b = t.ultimo_id();
        // Row a was inserted before b existed, so its link can only be filled in now.
        // eliminar_transferencia relies on this link to start from either half.
        t.ejecutar(QStringLiteral("UPDATE Brisolvek_Pagos SET ID_Factura_pagos = ? WHERE ID = ?"), {b, a});
        const QDate hoy = QDate::currentDate();
        insertar_pago(t, a, fecha, QString(), QString(), medio_de_pago, notas, importe, hoy);
        // The amount is passed already negated, and insertar_pago negates it again, so this
        // payment is stored as positive. Both calls also set the due date of their half to today.
        insertar_pago(t, b, fecha, QString(), QString(), medio_de_pago_origen, notas, -importe, hoy);
        return QString::number(b);
    });
}

bool eliminar_entrada(qint64 id) {
    // The same ID is bound twice: once for the entry itself and once for the rows that point at
    // it.
    return DB_Functions::ejecutar_en_transaccion(
        {{QStringLiteral("DELETE FROM Brisolvek_Pagos WHERE ID = ? OR ID_Factura_pagos = ?"), {id, id}}}, DB_Functions::kSelectorClientes);
}

bool eliminar_transferencia(qint64 id) {
    try {
        Transaccion t(DB_Functions::kSelectorClientes);
        // The link to the other half has to be read before the first delete, which removes the row
        // that holds it.
        const QList<QVariantList> gemela =
            t.filas(QStringLiteral("SELECT ID_Factura_pagos FROM Brisolvek_Pagos WHERE ID = ?"), {id});
        const QString borrar = QStringLiteral("DELETE FROM Brisolvek_Pagos WHERE ID = ? OR ID_Factura_pagos = ?");
        t.ejecutar(borrar, {id, id});
        if (!gemela.isEmpty() && !gemela.first().value(0).isNull()) {
            const qint64 otra = gemela.first().value(0).toLongLong();
            // The first delete already took the other half, since that row points at id. This one
            // is still needed for the payment linked to the other half: with halves 10 and 11,
            // deleting from 10 removes 10, 11 and the payment of 10, and this removes the payment
            // of 11.
            t.ejecutar(borrar, {otra, otra});
        }
        t.confirmar();
        return true;
    } catch (const ErrorBrisolvek& error) {
        DB_Functions::informar_error_ejecutar(error);
        return false;
    }
}

bool eliminar_pago(qint64 id, qint64 id_entrada) {
    try {
        Transaccion t(DB_Functions::kSelectorClientes);
        // Deleting before the query below keeps this payment from being found as the newest one
        // remaining.
        t.ejecutar(QStringLiteral("DELETE FROM Brisolvek_Pagos WHERE ID = ?"), {id});
        // Newest means the highest ID, the last one entered, whatever its Fecha. If payments 21,
        // 22 and 25 exist and 25 is deleted, the date of 22 goes back to the entry; if 21 is
        // deleted, the date of 25 is written again.
        const QList<QVariantList> ultimo = t.filas(
            QStringLiteral("SELECT ID, Proximo_Vencimiento FROM Brisolvek_Pagos WHERE ID_Factura_pagos = ? ORDER BY ID DESC LIMIT 1"),
            {id_entrada});
        const QVariant idUltimo = ultimo.isEmpty() ? QVariant() : ultimo.first().value(0);
        const QVariant fecha = ultimo.isEmpty() ? QVariant() : ultimo.first().value(1);
        General_Functions::escribir_log(QStringLiteral("Pagos - El ID que contiene la nueva fecha de vencimiento es el  = ") +
                                            (idUltimo.isNull() ? QString() : QString::number(idUltimo.toLongLong())),
                                        QStringLiteral("I"));
        General_Functions::escribir_log(QStringLiteral("Pagos - la fecha a reemplazar es el valor  = ") + fecha.toString(), QStringLiteral("I"));
        // With no payment left, or a newest one without a date, the entry keeps the due date it
        // has. The deletion is still committed.
        if (!fecha.isNull() && !fecha.toString().isEmpty())
            t.ejecutar(QStringLiteral("UPDATE Brisolvek_Pagos SET Proximo_Vencimiento = ? WHERE ID = ?"), {fecha, id_entrada});
        t.confirmar();
        return true;
    } catch (const ErrorBrisolvek& error) {
        DB_Functions::informar_error_ejecutar(error);
        return false;
    }
}

void crear_indices() {
    try {
        // Uses a plain connection, not a Transaccion, so the two statements do not depend on a
        // shared commit. IF NOT EXISTS lets this run at every set-up of the grid; if the first
        // statement throws, the second is skipped until the next call.
        DB_Functions::Conexion conexion;
        conexion.abrir(DB_Functions::kSelectorClientes);
        conexion.ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS Brisolvek_Pagos_ID_Factura_pagos ON Brisolvek_Pagos (ID_Factura_pagos)"));
        conexion.ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS Brisolvek_Pagos_Fecha ON Brisolvek_Pagos (Fecha)"));
    } catch (const ErrorBrisolvek&) {
        // Only a speed-up for the readers: the ledger works without them.
    }
}

}  // namespace Tab_Pagos
