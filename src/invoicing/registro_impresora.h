#pragma once
// What each fiscal printer has printed, kept apart from the sales books: for each printer
// (its model, on the simulated printer or a real one), point of sale, kind of voucher and
// letter, the highest ticket number a sale was stored under, and that sale's reference. The
// books can go back (a copy of them restored, an older one appended); the printer's count
// never does, and an answer of the printer that is not above the highest number it printed is
// behind its time. The record lives in its own small file of the working folder
// ("impresoras.numeros"), which no backup holds nor a restore writes back; written whole under
// a temporary name, synced and renamed. A file missing, unreadable or that is no regular file
// knows nothing, and the books alone judge as before it existed.
#include <QString>

namespace Facturacion {

struct VentaArmada;

namespace Registro_Impresora {

inline const QString kArchivo = QStringLiteral("impresoras.numeros");

// Notes the sale `venta`, numbered by the printer (its nro_ticket, letter, kind, point of sale
// and simulated flag as it will be stored), as printed by the printer model `modelo` (the
// configured one when empty); `referencia` the sale's own reference before numbering gave it
// another (the sale's when empty). Only a number above the one kept for the same printer,
// point of sale, kind and letter changes the file. A failure to write is logged, never raised:
// the sale is stored whatever becomes of its note here.
void anotar(const VentaArmada& venta, const QString& modelo = QString(), const QString& referencia = QString());

// The highest ticket number kept for the series of the sale's letter and kind (the letters
// letras_de_serie counts together), at `punto_de_venta` (the sale's own when empty), on a
// printer that may be of the model `modelo` (the configured one when empty; the Epson and
// Hasar controls count as one), of the sale's simulated flag; the sale's own number (its
// reference) is not counted. 0 when none is kept or the file cannot be read.
qlonglong mayor_anotado(const VentaArmada& venta, const QString& punto_de_venta = QString(), const QString& modelo = QString());

// The highest number the series has used at that point of sale as far as the program knows:
// the books' (mayor_guardado_de_serie) or, when higher, the record's. The parameters as there.
qlonglong mayor_conocido_de_serie(const VentaArmada& venta, const QString& punto_de_venta = QString(), const QString& modelo = QString());

}  // namespace Registro_Impresora
}  // namespace Facturacion
