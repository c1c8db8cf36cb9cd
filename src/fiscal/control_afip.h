#pragma once
// The rules of the cross-check of stored electronic invoices against the tax authority's
// records, without windows: the query of the invoices, the voucher type of a letter, the
// voucher number as shown, and the verdict on the authority's amounts.
#include <QDate>
#include <QString>
#include <QVariantList>

namespace Control_AFIP {

// The buyer VAT conditions offered as a filter ("Todos" first: no filter).
inline const QString kCondiciones = QStringLiteral(
    "Todos,F - CONSUMIDOR FINAL,I - IVA RESPONSABLE INSCRIPTO,N - IVA NO RESPONSABLE,E - IVA EXENTO,M - RESPONSABLE "
    "MONOTRIBUTO,S - SUJETO NO CATEGORIZADO");

struct Consulta {
    QString sql;
    QVariantList parametros;
};

// The stored invoices with a CAE and a voucher number whose name or CUIT contains `buscar`
// (as typed), of the VAT condition `condicion` ("Todos": any), dated on or after `desde`, authorised by
// the environment configured now (the one the control asks).
// Columns: ID, date, name, letter, total without VAT, total, CAE, voucher number, point of sale.
Consulta consulta_facturas(const QString& buscar, const QString& condicion, const QDate& desde);

// "1" for the letter A, "6" for B, "11" for any other.
QString tipo_comprobante(const QString& letra);

// The point of sale as 5 digits and the voucher number as 8, joined by " - ".
QString numero_cae(const QString& punto_de_venta, const QString& numero);

// The verdict on a stored invoice of `letra`: "OK" when the authority's total and net (texts
// with a decimal point) are within 0.02 of the stored ones rounded to 2 decimals; otherwise
// "Error: " and what differs, a missing or unreadable amount included. A Factura C whose
// total agrees and which the authority holds without VAT, as a C is, but which was stored
// with its lines' VAT (as the program once did), is "OK" with that said.
QString estado(const QString& letra, double total, double neto, const QString& imp_total, const QString& imp_neto);

}  // namespace Control_AFIP
