#pragma once
// What the tax authority holds of the electronic credit notes decides what they credit,
// whatever a waiting file, an upgrade or a purge left. Before a credit note of a letter is
// asked, every note of that letter the service authorised at the point of sale is in the
// books, each against the invoice its record names as its associated voucher
// (FECompConsultar): a note the books lack is stored from that record, a stored one that names
// no invoice takes the one the record names, a waiting note of the previous release is decided
// by its record. A note the service does not tell about stops the notes of its letter, the
// clerk told which one and what to do.
#include <QString>
#include <QStringList>

namespace Facturacion {

// How the notes were settled, each as the clerk reads it.
struct NotasSegunAfip {
    // Stored now from the service's record, or given now the invoice it names.
    QStringList asentadas;
    // Those the service did not tell about (each with why): no note of their letter is asked.
    QStringList sin_saber;
    bool vacio() const { return asentadas.isEmpty() && sin_saber.isEmpty(); }
    NotasSegunAfip& operator+=(const NotasSegunAfip& otras) {
        asentadas << otras.asentadas;
        sin_saber << otras.sin_saber;
        return *this;
    }
};

// The service's code of a credit note of the letter ("003", "008", "013"; "" for another).
QString codigo_nota_credito(const QString& letra);

// The stored electronic notes of the letter (of every letter when "") whose row names no
// invoice's voucher and has not been asked yet (an upgrade found their invoice's row gone),
// each as the clerk reads it. Throws ErrorBrisolvek when the sales cannot be read.
QStringList notas_guardadas_sin_factura(const QString& letra = QString());

// Those notes, each asked of the service by its own voucher: given the invoice its record
// names; one it holds without an associated voucher, or does not hold with its CAE, credits no
// invoice and is not asked again; one it gives no answer about is sin_saber.
NotasSegunAfip asentar_notas_sin_factura(const QString& letra = QString());

// The notes of the letter the service authorised at the point of sale up to `ultimo` (its last
// number) that the books lack and no pending file waits with: those above the highest number
// the books hold there, each asked of the service, from the last one down, and stored from its
// record (amounts, VAT split, CAE, date, the invoice it credits and that invoice's buyer); a
// number the service holds no note under ends the look. At most kNotasPorConsulta are asked at
// a time: the rest are sin_saber until the next time, except where the books hold no note of
// the letter there (those are another program's, and are logged).
inline constexpr int kNotasPorConsulta = 20;
NotasSegunAfip asentar_notas_no_guardadas(const QString& punto, const QString& letra, qint64 ultimo);

// The same for every letter at the configured point of sale, each letter's last number asked
// of the service (FE_ultimo_autorizado), where the configured device is electronic invoicing:
// at the start, after a pending file could not be read.
NotasSegunAfip asentar_notas_no_guardadas();

// What a press settles before it asks a note of the letter: the stored notes without their
// invoice, and the waiting notes of the previous release (whose file names their invoice only
// by a row), each by the service's record.
NotasSegunAfip asentar_antes_de_nota(const QString& letra);

// The notes of the letter that the service must be asked about before what is left of an
// invoice is known (those asentar_antes_de_nota settles), as the clerk reads them.
QStringList notas_por_consultar(const QString& letra);

// What the clerk reads of the notes settled before a note was asked (nothing was asked), or
// "" when none: what was stored, what stays unknown and what to do.
QString texto_notas_segun_afip(const NotasSegunAfip& notas);
// That in a box of the credit note's, when there is anything to say.
void informar_notas_segun_afip(const NotasSegunAfip& notas);
// What the start settled so, as lines of its boxes ("" when none).
QString texto_notas_al_iniciar(const NotasSegunAfip& notas);

}  // namespace Facturacion
