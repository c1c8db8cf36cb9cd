#pragma once
// The books against the devices: one check, shared by every table that sells, of what must hold
// between the fiscal vouchers the devices issued (the simulated printer's tickets, the Epson
// stand-in's paper, the fake tax authority's authorised vouchers) and the sales stored in the
// customer database:
// - every voucher issued is exactly one stored record under its own kind, letter, point of sale
//   (the tax authority's) and number, with its own total and, where the device tells them, its
//   net, its VAT and its amount at each VAT rate;
// - where the devices given are all the shop's, no stored voucher is one they did not issue;
// - no voucher is stored twice (printer tickets by kind, letter and number; authorised vouchers
//   by kind, letter, point of sale and number);
// - a stored header's net and VAT add up to its total, and a class C voucher has net = total and
//   VAT 0 (a header that holds no net or VAT is not judged on them);
// - the credit notes stored against an invoice's voucher (read by the voucher, each note once
//   however many rows hold it) never credit more than it charged at any rate, nor do the notes
//   the tax authority authorised against an invoice; a stored note credits the voucher the tax
//   authority holds as its associated voucher, whether or not its invoice's rows are there;
// - each Z closing's total is, letter by letter, what the books hold of the tickets of its day;
// - a shop's past taken as given (tomar_historia): its vouchers are judged by none of the rules
//   above, only kept, each voucher key with as many records and the same totals as before.
// The check reads the devices and the books as they are; it keeps between calls only which
// tickets earlier Z closings took, so a table calls it after every Z (before the next sale).
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

class ServidorAfipPrueba;

class VerificadorLibros {
public:
    // A voucher as the device that issued it tells it.
    struct Comprobante {
        bool afip = false;     // authorised by the tax authority, else printed
        bool nota = false;     // a credit note, else an invoice
        QString letra;         // "A", "B", "C" ("" for a ticket without a letter)
        int punto = 0;         // the tax authority's point of sale; a printer's, where the table tells it (tickets_por_punto)
        qint64 numero = 0;
        qint64 total = 0;      // cents, as issued (positive)
        std::optional<qint64> neto, iva;  // cents, where the device tells them
        // The amount with VAT at each rate (the rate in hundredths of a percent), in cents;
        // empty where the device does not tell it.
        QMap<qint64, qint64> por_tasa;
        // A note authorised by the tax authority: the invoice it names as its associated
        // voucher (letter, point of sale, number); empty where the device does not tell it.
        QString factura_letra;
        int factura_punto = 0;
        qint64 factura_numero = 0;
        // "ticket Factura B 12", "AFIP Nota de Crédito A 00003-00000007".
        QString nombre() const;
    };
    // A Z closing as the printer reports it.
    struct CierreZ {
        int numero = 0;
        int comprobantes = 0;
        qint64 total = 0;  // cents
    };
    // What a printer issued: its vouchers and its Z closings.
    struct Impreso {
        QList<Comprobante> comprobantes;
        QList<CierreZ> cierres;
    };

    // The simulated printer whose folder this is: its ticket files and Z reports (a ticket file
    // read once, as it never changes once in place); `punto` the point of sale its tickets are
    // known by in the books (see tickets_por_punto).
    Impreso impresora_simulada(const QString& carpeta, int punto = 0);
    // The Epson stand-in's paper (SustitutaPapel): its vouchers (the cancelled ones are none)
    // and its Z closings.
    static Impreso papel_sustituta(const QString& papel);
    // The vouchers the fake tax authority authorised.
    static QList<Comprobante> autorizados(const ServidorAfipPrueba& afip);

    // The stored records the devices answer for: a condition on Brisolvek_facturas (a table's
    // own fixtures, stored without a device, left out).
    QString alcance = QStringLiteral("1 = 1");
    // Whether the devices given issued every stored voucher in scope, so that one they did not
    // issue is one too many; false when the table's own stored sales stand for vouchers whose
    // devices it does not hold.
    bool todos_los_dispositivos = true;
    // Whether the table's own sale writer stores headers without their net and VAT (both 0, a
    // form the program never writes for an amount): such a header is not judged on them.
    bool cabeceras_sin_reparto = false;
    // Whether a class C header is held to net = total and VAT 0 (a table that still meets C
    // headers stored with the VAT of their lines turns it off by name, until they are not).
    bool clase_c_sin_iva = true;
    // How many vouchers issued may be missing from the books because their sales wait in
    // pending files, undecided (the count of those files).
    qsizetype pendientes = 0;
    // Whether a printer's tickets are known by their point of sale too (a shop whose printer was
    // replaced: the new one numbers from 1 again, under a point of sale of its own); the
    // printers' tickets then carry it (Comprobante::punto).
    bool tickets_por_punto = false;

    // A copy of the books from earlier restored over them: every voucher issued that the books
    // lack now is gone with what the copy did not hold. It may stay missing (the Z closings
    // count it as printed), and is still the only one its key may be stored as.
    void perder_los_que_faltan(const Impreso& impreso, const QList<Comprobante>& autorizados = {});

    // The stored vouchers in scope, as they are now, become the shop's past: from here on a
    // record under one of their keys is theirs, not a device's; the devices give numbers of
    // their own after them.
    void tomar_historia();
    // The greatest number the past holds: of the printer's tickets (every kind and letter), or of
    // the tax authority's vouchers of a point of sale, kind and letter; 0 for none.
    qint64 ultimo_ticket_historia() const;
    qint64 ultimo_afip_historia(int punto, bool nota, const QString& letra) const;
    // How many stored records the past holds.
    qsizetype registros_historia() const;

    // The breaches, one line each ("" for none): `impreso` by the printer(s), `autorizados` by
    // the tax authority.
    QStringList revisar(const Impreso& impreso, const QList<Comprobante>& autorizados = {});
    // The breaches joined, for a test's message; empty when the books hold.
    QString revisar_texto(const Impreso& impreso, const QList<Comprobante>& autorizados = {}) {
        return revisar(impreso, autorizados).join(QLatin1Char('\n'));
    }

private:
    QMap<QString, Comprobante> leidos_;  // ticket files already read, by path, point of sale and when written
    QMap<QString, qint64> perdidos_;     // vouchers a restore took from the books, by key: their totals as issued (signed)
    QSet<QString> asentados_;            // tickets an earlier Z closing took, by name
    int cierres_vistos_ = 0;
    // The past: by voucher key, the totals (cents) of its records, in order.
    QMap<QString, QList<qint64>> historia_;
};
