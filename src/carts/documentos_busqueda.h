#pragma once
// The electronic invoice's documents reached from the saved sales search: the credit note,
// and the facsimile regenerated and then shown, or uploaded and its link shared by mail
// or WhatsApp through the invoice-completed dialog. Those windows belong to invoicing,
// which fills the points below when the program starts; a point still empty hides its
// button.
#include <QString>
#include <functional>

class QWidget;

namespace Carritos {

// What the invoice-completed dialog gets and gives back.
struct DatosCompletado {
    QString Cliente_mail;
    QString Cliente_Telefono;
    qint64 Cliente_ID = 0;
    QString CAE;
    QString Tipo_formulario;
    QString texto;
};
struct ResultadoCompletado {
    bool print_facsimil = false;
    bool sendbymail = false;
    bool sendbywhatsapp = false;
    QString Cliente_mail;
    QString Cliente_Telefono;
};

struct Enganches_busqueda_facturas {
    // The credit-note dialog for stored invoice `id`, modal over `duenio`.
    std::function<void(QWidget* duenio, qint32 id)> nota_de_credito;
    // The facsimile of stored document `id` made from the database, opened when `abrir`,
    // with the text of the invoice a credit note credits.
    std::function<void(qint32 id, bool abrir, const QString& referencia_acreditada)> imprimir_facsimil;
    // The invoice-completed dialog, modal over `duenio`. While it is empty the facsimile is
    // made and shown at once.
    std::function<ResultadoCompletado(QWidget* duenio, const DatosCompletado& datos)> factura_completada;
};
Enganches_busqueda_facturas& enganches_busqueda();

// "Fac. " and the letter, point of sale and voucher number of the invoice that stored
// credit note `id` credits; "" for any other kind or when it cannot be read.
QString factura_asociada(const QString& id, const QString& tipo);

// The row of the search whose facsimile is asked for.
struct FilaFacsimil {
    QString id;
    QString nombre;
    QString tipo;
    QString cae;
};
// Makes the facsimile of the stored document and shows it, or uploads it and shares its
// link as the invoice-completed dialog asks. Nothing is uploaded when the dialog was only
// closed; a failed upload stops after its own message.
void recuperar_facsimil(QWidget* duenio, const FilaFacsimil& fila);

}  // namespace Carritos
