#pragma once
// The cart document dialog's word-processor output: a cart, its customer and its figures
// written into a copy of a template ("Presupuestos", "Remitos" or "Notas de venta" under
// the working folder). The template is only read; the new document is never opened.
//
//     Exportacion_Word::DialogoDocumento dialogo{Text_descuento, Combo_tipo_doc, Text_rz, whocalls};
//     if (Exportacion_Word::replace_word(plantilla, grilla, nombre, cuit, direccion, partido,
//                                        usuario, solapa, comentario, dialogo))
//         close();   // the document was saved: the dialog goes
#include <QString>
#include <cstdint>
#include <optional>

class ListGrid;

namespace Exportacion_Word {

// What the export reads from the dialog that calls it, besides its arguments.
struct DialogoDocumento {
    QString Text_descuento;   // additional discount, a percentage
    QString Combo_tipo_doc;   // "CUIT" or "DNI"
    QString Text_rz;          // the customer name as the file name takes it
    QString whocalls;         // the mode text that chooses the kind of document
    // A sale note: the surcharge of the sale's payment (a percentage, "" for none) that its
    // prices carry, and the stored sale's total in cents, which the document shows (none for
    // a cart).
    QString recargo;
    std::optional<std::int64_t> total_venta;
};

// Fills the template `file_name_with_path` and saves the document. True when it was saved
// (the completion message, except for a sale note, and the "Reportes - " log line are
// done; the dialog then closes); false after any failure, which is logged with kind "E"
// (a failed save also shows the save-error message) and leaves the dialog open.
// An empty `usuario_bvk` takes the setting IF_IDFiscal, also in the caller's variable.
// `guardado_en`, when given, gets the saved document's full name ("" when none was saved).
bool replace_word(const QString& file_name_with_path, const ListGrid& carrito, const QString& cliente_nombre,
                  const QString& cliente_CUIT, const QString& cliente_direccion, const QString& cliente_partido,
                  QString& usuario_bvk, const QString& carrito_nombre, const QString& comentarios,
                  const DialogoDocumento& dialogo, QString* guardado_en = nullptr);

}  // namespace Exportacion_Word
