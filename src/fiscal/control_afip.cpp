/*
 * Supplies the rules for checking stored invoices against the tax authority's figures, without
 * touching the database or the network itself. consulta_facturas hands back SQL text with the
 * values to bind, tipo_comprobante and numero_cae convert what a row holds, and estado words the
 * verdict on the amounts. Nothing is kept between calls, though the query also depends on the
 * operating mode in force.
 */
#include "fiscal/control_afip.h"

#include <cmath>

#include "core/esquema_clientes.h"
#include "core/numeros.h"
#include "core/servicios_afip.h"
#include "invoicing/letra_totales.h"

namespace Control_AFIP {

Consulta consulta_facturas(const QString& buscar, const QString& condicion, const QDate& desde) {
    Consulta c;
    // The stored date is "dd/mm/yyyy hh:nn:ss": compared as yyyymmdd.
    c.sql = QStringLiteral(
        "SELECT ID, substr(fecha,1,10), razon_social, Letra, total_facturado - total_iva, total_facturado, FE_CAE_numero, "
        "FE_CAE_ID, Puntoventa FROM Brisolvek_facturas WHERE FE_CAE_numero <> '' AND FE_CAE_ID <> '' AND tipo = 'Factura' "
        "AND IFNULL(razon_social,'')||IFNULL(CUIT,'') LIKE ? ESCAPE '\\' "
        "AND substr(fecha,7,4)||substr(fecha,4,2)||substr(fecha,1,2) >= ?");
    // Only the vouchers of the environment asked (those that do not say taken as its): the other
    // one numbers its own apart.
    c.sql += QStringLiteral(" AND ") + Esquema_Clientes::sql_homologacion_de(QString()) +
             (Internet_functions::modo_produccion() ? QStringLiteral(" = 0") : QStringLiteral(" = 1"));
    // The backslash is doubled first; done last, it would also double the ones added before % and
    // _. A search for "50%" ends up as "%50\%%" and finds a literal percent sign.
    QString patron = buscar;
    patron.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%")).replace(QLatin1Char('_'), QStringLiteral("\\_"));
    // Values are bound by position: the search text, the date, then the condition if there is one.
    // A date of 5 March 2024 is bound as "20240305", and a stored "05/03/2024" is rearranged to
    // the same text, so comparing strings follows the calendar.
    c.parametros << QLatin1Char('%') + patron + QLatin1Char('%') << desde.toString(QStringLiteral("yyyyMMdd"));
    if (condicion != QLatin1String("Todos")) {
        // The placeholder and its value are added together, or the count would no longer match.
        // IFNULL makes a row without a condition compare as empty text.
        c.sql += QStringLiteral(" AND IFNULL(cliente,'') = ?");
        c.parametros << condicion;
    }
    c.sql += QStringLiteral(" ORDER BY ID");
    return c;
}

QString tipo_comprobante(const QString& letra) {
    if (letra == QLatin1String("A")) return QStringLiteral("1");
    if (letra == QLatin1String("B")) return QStringLiteral("6");
    return QStringLiteral("11");
}

QString numero_cae(const QString& punto_de_venta, const QString& numero) {
    QString pv = punto_de_venta;
    QString nro = numero;
    pv.remove(QLatin1Char(' '));
    nro.remove(QLatin1Char(' '));
    // Padding never shortens: "3" and "125" give "00003 - 00000125", while a longer number is kept
    // whole.
    return pv.rightJustified(5, QLatin1Char('0')) + QStringLiteral(" - ") + nro.rightJustified(8, QLatin1Char('0'));
}

QString estado(const QString& letra, double total, double neto, const QString& imp_total, const QString& imp_neto) {
    bool ok_total = false;
    bool ok_neto = false;
    const double afip_total = imp_total.toDouble(&ok_total);
    const double afip_neto = imp_neto.toDouble(&ok_neto);
    if (!ok_total || !ok_neto) return QStringLiteral("Error: la AFIP no informó el total y el neto del comprobante; busque de nuevo más tarde");
    const auto dinero = [](double valor) { return QStringLiteral("$ ") + Numeros::texto_dinero_con_miles(valor); };
    // A hair above 0.02 is a difference; floating-point noise of a 0.02 difference is not.
    const double tolerancia = 0.02 + 1e-9;
    // Only the stored amount is rounded. A stored 100.004 counts as 100.00, so 100.02 from the
    // authority agrees and 100.03 differs.
    const auto difiere = [&](double guardado, double afip) { return std::abs(Numeros::redondear(guardado, 2) - afip) > tolerancia; };
    const QString revisar = QStringLiteral("; revise el comprobante en la AFIP y la venta guardada");
    // The total is judged first, so the net is looked at only once the totals agree.
    if (difiere(total, afip_total))
        return QStringLiteral("Error: el total guardado es ") + dinero(total) + QStringLiteral(" y el de la AFIP ") + dinero(afip_total) + revisar;
    if (difiere(neto, afip_neto)) {
        // Example for a C: stored total 121 and net 100, authority 121 for both. The net differs
        // by 21, but the stored total equals the authority's net, so the verdict is OK and
        // mentions $ 21 of IVA. For a letter with IVA the same figures are an error.
        if (!Facturacion::letra_con_iva(letra) && !difiere(total, afip_neto))
            return QStringLiteral("OK: la AFIP tiene esta Factura C sin IVA, como corresponde; se guardó con el IVA de sus artículos (") +
                   dinero(total - neto) + QStringLiteral("), como lo hacía una versión anterior del programa. No hay nada que corregir");
        return QStringLiteral("Error: el total sin IVA guardado es ") + dinero(neto) + QStringLiteral(" y el de la AFIP ") + dinero(afip_neto) + revisar;
    }
    return QStringLiteral("OK");
}

}  // namespace Control_AFIP
