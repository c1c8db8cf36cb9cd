#pragma once
// The electronic credit note without its window: what it takes from the stored invoice it
// credits, the two maxima by VAT rate, the texts the dialog shows and the stored credit
// note (a "Nota de Crédito" sale with negative amounts and the credited invoice's ID as
// its reference).
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "invoicing/letra_totales.h"
#include "invoicing/venta_guardada.h"

namespace Facturacion {

// The title of the credit note's boxes.
inline const QString kTituloNotaCredito = QStringLiteral("Generar Nota de Crédito");

// The invoice being credited, read once when the dialog opens. An ID without a row leaves
// every text empty and the letter, kind and code "ERROR".
struct FacturaAcreditada {
    qint32 id = 0;
    bool encontrada = false;
    QString numero;          // "B 00003-00000042"
    QString FE_CAE_ID;       // the invoice's voucher number as stored
    QString punto_venta;     // the point of sale the invoice was issued from, as stored
    QString cae;             // the invoice's CAE as stored
    bool homologacion = false;  // authorised by the tax authority's testing environment: its notes are that environment's
    QString letra;           // first character of numero, or "ERROR"
    QString tipo_nota;       // "Nota de Crédito A" … or "ERROR"
    QString codigo;          // "003", "008", "013" or "ERROR"
    QString fecha;           // the invoice's date as yyyymmdd
    QString cliente;         // the buyer's VAT condition text
    QString tipo_doc;        // "CUIT" or "DNI"
    QString cuit;            // document number without hyphens
    QString razon_social, domicilio, provincia, forma_de_pago;
    QString linea_cliente;   // razon_social " (" cuit ")" as stored
    // The invoice's stored total split over its lines (in proportion to their Precio_final,
    // to the cent, as the sale split it), by VAT rate: what the invoice charged at each rate.
    struct ImporteTasa {
        double tasa = 0;           // percent
        std::int64_t centavos = 0;
    };
    QList<ImporteTasa> por_tasa;  // by rate, ascending
    // What the credit notes against it credited, by rate, ascending: those stored and those
    // waiting in a pending file (a note the tax authority may hold).
    QList<ImporteTasa> acreditado;
    double maximo_lleno = 0; // what is left to credit at the general rate
    double maximo_mitad = 0; // what is left to credit at the other rates
    QString error_lectura;   // why the invoice or its lines could not be read, in the user's words; "" when read

    // Waiting notes whose file names no invoice's voucher (written before notes named one), as
    // the clerk reads them: what they credit is not known until the tax authority says it.
    QStringList notas_sin_comprobante;
    // Files of notes of this invoice's voucher kept aside as defective, by name: such a note
    // may be issued, and is no longer counted.
    QStringList notas_apartadas;
    // Notes of the invoice's letter whose invoice only the tax authority's record tells (stored
    // without it, or waiting in a file of the previous release), as the clerk reads them: until
    // the service is asked, what is left of this invoice is not known.
    QStringList por_consultar;

    // The invoice's voucher, what its notes credit; empty (not valida) for an invoice without a number.
    ClaveComprobante comprobante() const { return {letra, punto_venta, FE_CAE_ID, cae}; }
    // The invoice number without its blank.
    QString numero_sin_blancos() const { return QString(numero).remove(QLatin1Char(' ')); }
    // A voucher C, as its invoice: it states no VAT.
    bool sin_iva() const { return !letra_con_iva(letra); }
};

// The VAT setting as the credit note reads it: its text with a decimal point, and its
// value when it is a number.
struct IvaNotaCredito {
    QString texto;
    std::optional<double> valor;
    // The rate as a fraction: the setting / 100, or 0.21 when it is not a number.
    double tasa() const { return valor ? *valor / 100.0 : 0.21; }
};
IvaNotaCredito leer_iva_nota_credito();

// The opening's three reads, in the order the dialog logs them: the invoice's row, the VAT
// setting, and the maxima (each line's rate compared with the setting as numbers).
FacturaAcreditada leer_factura_acreditada(qint32 id);
void calcular_maximos(FacturaAcreditada& factura, const IvaNotaCredito& iva);

// What the credit notes of the invoice's voucher credited, by rate, into `acreditado`: the
// stored ones read by the voucher through its index, each note's own voucher counted once
// whatever rows hold it, and those waiting in pending files that name it (one stored already
// counted once); the waiting ones that name none into `notas_sin_comprobante`, and the files
// kept aside that name it into `notas_apartadas`, and the notes of its letter only the tax
// authority can tell the invoice of into `por_consultar`. Throws ErrorBrisolvek when the stored
// notes cannot be read.
void leer_acreditado(FacturaAcreditada& factura);
// Why no note of the invoice is asked in the environment configured now: the invoice is of the
// other one, which alone holds its voucher ("" when they are the same).
QString motivo_otro_ambiente(const FacturaAcreditada& factura);
// Why no note is issued while waiting notes name no voucher (`notas`, as the clerk reads them).
QString motivo_nota_sin_comprobante(const QStringList& notas);
// Why no note of the invoice is issued while files of its notes are kept aside (`archivos`).
QString motivo_nota_apartada(const QStringList& archivos);
// What is left to credit of the invoice at a rate (cents): what it charged less what its
// notes credited, never below 0.
std::int64_t por_acreditar(const FacturaAcreditada& factura, double tasa);
// What the earlier notes credited, in the clerk's words ("$ 9832,35 con IVA al 21 % y
// $ 10000,00 con IVA al 10,5 %"); "" when none.
QString texto_acreditado(const FacturaAcreditada& factura);
// Why a credit note of F at the general rate and H at the others cannot be issued against
// the invoice: at some rate it would credit more than is left of it ("" when it can).
QString motivo_exceso(double lleno, double mitad, const FacturaAcreditada& factura, const IvaNotaCredito& iva);

// The general rate as a percentage: the setting, or 21 when it is not a number.
double tasa_general(const IvaNotaCredito& iva);
// The rates of the invoice other than the general one, as the "other rate" box's label names
// them ("0", "10,5 y 27"); half the general rate when it has none.
QString texto_otras_tasas(const FacturaAcreditada& factura, const IvaNotaCredito& iva);

// What a credit note of F at the general rate and H at the others credits per rate (cents):
// F at the general rate; H over the invoice's other rates in proportion to what is left to
// credit at each (to what the invoice charged at each when nothing is left at any; all of it
// at half the general rate when it has none). Crediting what the
// invoice charged gives back its own amounts per rate. Rates without an amount are left out;
// the general rate comes first, the others follow by rate.
QList<FacturaAcreditada::ImporteTasa> importes_nota_credito(double lleno, double mitad, const FacturaAcreditada& factura,
                                                            const IvaNotaCredito& iva);

// What the credit note authorised by the tax authority carries.
struct NotaAutorizada {
    QString cae;
    QString vencimiento;
    qint64 numero = 0;
    bool solicitada = false;  // the request went out to the tax authority (it may hold a note)
    // Before asking, notes of the tax authority were settled instead (said to the clerk): what is
    // left of the invoice is to be read again.
    bool asentadas = false;
};

// The stored rows of a credit note of F at the general rate and H at the others: one item
// per rate, and per rate the base is the amount over 1 + rate rounded to cents (half away
// from zero) and the VAT the rest, as the invoice's own. The credit note's CAE, due date and
// number are empty in the check made before asking the tax authority.
DatosCabecera cabecera_nota_credito(double lleno, double mitad, const FacturaAcreditada& factura, const NotaAutorizada& nota,
                                    const IvaNotaCredito& iva);
QList<DatosItem> items_nota_credito(double lleno, double mitad, const FacturaAcreditada& factura, const QString& descripcion,
                                    const IvaNotaCredito& iva);

// How an issue ended: the new ID (0 when not stored now), whether the tax authority holds the
// note, whether the clerk has been told how an unclear answer was settled, and when the
// store failed the reason and whether the note waits in its pending file.
struct NotaGuardada {
    qint32 id = 0;
    bool autorizada = false;
    bool informada = false;
    NotaAutorizada nota;
    QString error;
    bool pendiente = false;
};

// Issues the credit note and stores it through the one sale writer: written down as pending
// before the tax authority is asked (`autorizar` runs the request and fills the note), then
// stored as solicitar_y_guardar_venta does. The notes of the invoice's letter whose invoice only
// the tax authority tells are settled first by its record (asentar_antes_de_nota): when any is,
// or one stays unknown, the clerk is told, nothing is asked and `informada` is set. What the
// invoice's notes credited is read again then: a note that would credit more than is left of
// the invoice at some rate is refused, nothing asked, the reason in `error`. `autorizar` is given the invoice as read again, so
// that the amounts it asks for are split as the stored note's.
NotaGuardada salvar_Nota_de_Credito_en_DB(double lleno, double mitad, const FacturaAcreditada& factura, const QString& descripcion,
                                          const std::function<bool(const FacturaAcreditada&, NotaAutorizada&)>& autorizar);

}  // namespace Facturacion
