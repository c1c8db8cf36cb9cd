#pragma once
// A fiscal printer's series: the count its tickets of one kind are numbered on. The Epson and
// Hasar controls number B and C tickets of a kind on one count (a printer issues either as its
// owner is registered, and keeps counting across a change of class), letter A apart; the
// TM-T900FA numbers each voucher type, so each letter, apart. A printer is known in the books
// by its point of sale: which numbers its series has used is read from every stored ticket of
// that point of sale and series, whatever its date. The check of a printer's answer, the store
// (a number another sale holds) and the boxes all take the series from here.
#include <QString>
#include <QStringList>

namespace Facturacion {

struct VentaArmada;

// The letters numbered on one count with `letra` on the printer model `modelo` (the configured
// one when empty): {B, C} for B or C on the Epson and Hasar controls, else the letter alone.
QStringList letras_de_serie(const QString& letra, const QString& modelo = QString());
// The series as the clerk reads it: "letra B" or "letras B y C".
QString serie_legible(const QString& letra, const QString& modelo = QString());

// The highest ticket number stored in the series of the sale's letter and kind, on its kind of
// printer (simulated or real), at `punto_de_venta` (the sale's own when empty), other than the
// sale itself (its reference); 0 when none. The series as the model `modelo` numbers it (the
// configured one when empty). Through the series' index.
qlonglong mayor_guardado_de_serie(const VentaArmada& venta, const QString& punto_de_venta = QString(), const QString& modelo = QString());

}  // namespace Facturacion
