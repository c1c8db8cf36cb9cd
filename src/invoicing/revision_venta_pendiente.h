#pragma once
// A pending file checked as it is read back (see archivo_venta_pendiente.h): what cannot be
// stored as the voucher it names is never stored; the start keeps such a file aside, under
// a name the listing of pending files does not take, untouched, and tells the clerk.
#include <QJsonObject>
#include <QString>

#include "invoicing/venta_guardada.h"

namespace Facturacion {
namespace En_Vuelo {

// A pending file whose contents are no sale this program stores: not JSON, too large, a key
// missing or of another kind, a value not of its column's form. Reading it again gives the
// same; a file that could not be opened or read is an ErrorVenta of another kind.
class ArchivoDefectuoso : public ErrorVenta {
public:
    ArchivoDefectuoso(const QString& descripcion, const QString& origen, const QString& motivo, const QString& nombrado)
        : ErrorVenta(ErrorBrisolvek::kArchivo, descripcion, origen), motivo_(motivo), nombrado_(nombrado) {}
    // What is wrong with it, for the clerk.
    const QString& motivo() const { return motivo_; }
    // The voucher the file names, as far as its readable keys tell ("" when they tell nothing).
    const QString& nombrado() const { return nombrado_; }

private:
    QString motivo_, nombrado_;
};

// The largest pending file read: many times the widest sale a shop makes.
inline constexpr qint64 kTamanoMaximoArchivo = 64 * 1024 * 1024;
// The most lines, and documents replaced, a pending sale holds.
inline constexpr qsizetype kMaximoLineas = 100000;
inline constexpr qsizetype kMaximoReemplazos = 1000;

// Why a pending file's object is no sale as this program writes it ("" when it is one): a key
// missing (the header, the lines, the documents it replaces; the voucher asked of the tax
// authority while one is), a key of another kind, an unknown state, more values than its
// columns or an absurd number of them. The values' forms are venta_guardada's motivo_forma.
QString defecto_del_objeto(const QJsonObject& objeto);

// Why the sale read from a pending file holds values this program never writes ("" when it
// holds none): a figure beyond what a typed figure can carry, lines that do not add up to its
// total (to the cent, as the sale rounds them), or documents replaced under another reference
// than its own sale's (a sale numbered by its printer keeps the printer's number there
// instead, digits alone). Read after its keys and forms (defecto_del_objeto, motivo_forma).
QString defecto_de_valores(const VentaArmada& venta);

// The voucher a pending file names, for the clerk, from whatever of it reads as written: a
// voucher asked of the tax authority, the sale's kind, letter, number, reference, date, CAE
// and total, the invoice a note credits, the printer a ticket was asked of. "" when nothing does.
QString comprobante_nombrado(const QJsonObject& objeto);

// The name a defective pending file is kept under, beside it: its own with this ending (and
// a number after it when one was kept under that name before).
inline const QString kSufijoApartado = QStringLiteral(".apartado");
QString nombre_apartado(const QString& ruta);
// Renames it so, without replacing any file; answers the new path, or "" with `error` set.
QString apartar_archivo(const QString& ruta, int* error = nullptr);
// Keeps the defective file `ruta` aside and logs it; answers the clerk's line for it: the
// voucher it names, what is wrong, and where it was kept (or why it stays).
QString apartar_defectuoso(const QString& ruta, const ArchivoDefectuoso& defecto);
// The invoice a kept-aside file's credit note credits, as its text names it: the voucher under
// "acredita" with a letter and a number, whatever else in the file is wrong. None (not
// valida) when the file cannot be read, is larger than any pending file read, is no object
// or names no such voucher.
ClaveComprobante acreditada_por_apartado(const QString& ruta);

}  // namespace En_Vuelo
}  // namespace Facturacion
