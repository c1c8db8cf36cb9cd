/*
 * Checks stored fiscal records against the vouchers that devices issued. Printed files, paper text
 * and the tax authority's records become Comprobante values, database rows become Registro values,
 * and both sides meet through the same text key with amounts in whole cents. tomar_historia() has
 * to run before the activity under test if older rows are to be kept apart. revisar() returns the
 * breaches as texts and remembers which closings and tickets it has counted, so the result of a
 * call depends on earlier ones. perder_los_que_faltan() notes vouchers whose absence later calls
 * accept.
 */
#include "support/verificador_libros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "core/db_functions.h"
#include "platform/impresora_fiscal_simulada.h"
#include "support/servidor_afip_prueba.h"

namespace {

// An amount as a device or a stored column writes it ("1210", "109,99", "8797.3", a number), in
// cents; nullopt for an empty or unreadable one.
std::optional<qint64> centavos(const QVariant& v) {
    // An absent amount stays distinct from zero, because the checks on net and VAT treat a column
    // without a value differently from one that holds 0.
    if (v.isNull()) return std::nullopt;
    QString texto = v.toString().trimmed();
    if (texto.isEmpty()) return std::nullopt;
    texto.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = texto.toDouble(&ok);
    if (!ok) return std::nullopt;
    // Rounded and not truncated: 109.99 * 100 can fall just below 10999 in floating point, and
    // truncation would lose a cent.
    return std::llround(d * 100);
}

// A VAT rate ("21", "10,5", "10.5") in hundredths of a percent.
qint64 centesimas(const QString& tasa) {
    QString t = tasa.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // A whole number makes a dependable map key: "10,5" and "10.50" both give 1050. A text that
    // cannot be read gives 0, the same key as a rate of 0 %.
    return std::llround(t.toDouble() * 100);
}

// The sign is written apart because dividing would lose it for small amounts: -5 has 0 whole units
// and must read "-0,05".
QString dinero(qint64 c) {
    const qint64 m = c < 0 ? -c : c;
    return (c < 0 ? QStringLiteral("-") : QString()) + QString::number(m / 100) + QLatin1Char(',') +
           QStringLiteral("%1").arg(m % 100, 2, 10, QLatin1Char('0'));
}

QString tasas(const QMap<qint64, qint64>& por_tasa) {
    QStringList partes;
    for (auto it = por_tasa.cbegin(); it != por_tasa.cend(); ++it)
        partes << QString::number(static_cast<double>(it.key()) / 100) + QStringLiteral(" %: ") + dinero(it.value());
    return partes.join(QStringLiteral(", "));
}

// Identifies a ticket on both sides of the comparison, such as "ticket|0|B|0|15" for invoice B 15
// with no point of sale. ultimo_ticket_historia() reads the first and last fields, so the word
// must stay first and the number last.
QString clave_ticket(bool nota, const QString& letra, qint64 numero, int punto = 0) {
    return QStringLiteral("ticket|%1|%2|%3|%4").arg(nota ? 1 : 0).arg(letra).arg(punto).arg(numero);
}
// The number must stay the last field here too, since ultimo_afip_historia() cuts it off to get a
// prefix. The leading word keeps these vouchers apart from tickets with the same letter and
// number.
QString clave_afip(bool nota, const QString& letra, int punto, qint64 numero) {
    return QStringLiteral("AFIP|%1|%2|%3|%4").arg(nota ? 1 : 0).arg(letra).arg(punto).arg(numero);
}

// A stored fiscal record: header and, from its items, the weight of each VAT rate.
struct Registro {
    qint64 id = 0;
    QString tipo, letra, referencia;
    QString acredita;  // a note: the key of the invoice voucher it credits ("" for none)
    bool nota = false;
    // Whether the row meets the caller's condition. revisar() also clears it on rows of the
    // remembered past, so that its later checks pass over them while the row can still be found as
    // a credited invoice.
    bool en_alcance = false;
    QString clave;
    QString nombre;  // as the breaches name it
    // In cents and signed: a credit note is expected to be negative. An empty or unreadable column
    // counts as 0.
    qint64 total = 0;
    // Without a value when the column is empty or unreadable. The check that the header adds up is
    // then skipped, but a device voucher that states the amount is still reported as differing.
    std::optional<qint64> neto, iva;
    QMap<qint64, double> pesos;  // |Precio_final| by rate
};

// The record's total split over its rates by its items' weights: to the cent as the items add
// up when they do (`exacto`), else in proportion, the cents left to the largest remainders.
QMap<qint64, qint64> repartir(qint64 total, const QMap<qint64, double>& pesos, bool* exacto) {
    // The total must not be negative. With weights 1.00 and 2.00 and a total of 1000 cents, the
    // rounded weights add up to 300, so the total is shared out: 333.33 and 666.67 become 333 and
    // 666, and the missing cent goes to the larger remainder, giving 333 and 667.
    QMap<qint64, qint64> partes;
    qint64 redondeado = 0;
    double suma = 0;
    for (auto it = pesos.cbegin(); it != pesos.cend(); ++it) {
        partes[it.key()] = std::llround(it.value() * 100);
        redondeado += partes[it.key()];
        suma += it.value();
    }
    *exacto = redondeado == total;
    // Weights that add up to nothing cannot carry a proportion, so the rounded weights are
    // returned as they are and exacto stays false unless the total is 0 as well.
    if (*exacto || suma <= 0) return partes;
    QList<std::pair<double, qint64>> restos;
    qint64 dado = 0;
    for (auto it = pesos.cbegin(); it != pesos.cend(); ++it) {
        const double parte = static_cast<double>(total) * it.value() / suma;
        partes[it.key()] = static_cast<qint64>(std::floor(parte));
        dado += partes[it.key()];
        restos << std::pair{parte - std::floor(parte), it.key()};
    }
    std::sort(restos.begin(), restos.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (qsizetype i = 0; dado < total && i < restos.size(); ++i, ++dado) ++partes[restos[i].second];
    return partes;
}

QList<Registro> leer_libros(const QString& alcance, bool tickets_por_punto) {
    QList<Registro> registros;
    // The voucher a note credits, where the books keep it.
    const bool conAcredita = DB_Functions::existe_campo(QStringLiteral("Brisolvek_facturas"), QStringLiteral("acredita_numero"));
    // Rows outside the scope are read as well and only marked, because a note within it may credit
    // an invoice outside it. The order by id is relied on by revisar() to find a voucher's oldest
    // row. Both texts go into one arg() call, so a percent sign in alcance is not expanded again.
    // alcance itself must be an SQL condition on this table.
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(
        QStringLiteral("SELECT id, tipo, letra, Puntoventa, nro_ticket, FE_CAE_ID, FE_CAE_numero, Total, total_neto, Total_iva, "
                       "nro_referencia, CASE WHEN (%1) THEN 1 ELSE 0 END, %2 FROM Brisolvek_facturas "
                       "WHERE tipo IN ('Factura', 'Nota de Crédito', 'Crédito') ORDER BY id")
            .arg(alcance, conAcredita ? QStringLiteral("IFNULL(acredita_letra, '') || '|' || IFNULL(acredita_punto_venta, '') || '|' || "
                                                       "IFNULL(acredita_numero, '')")
                                      : QStringLiteral("''")),
        QStringLiteral("internal"));
    QMap<qint64, qsizetype> porId;
    for (int f = 0; f < filas.cantidad_filas(); ++f) {
        Registro r;
        r.id = filas.valor(0, f).toLongLong();
        r.tipo = filas.valor(1, f).toString();
        r.letra = filas.valor(2, f).toString().trimmed();
        r.nota = r.tipo != QLatin1String("Factura");
        const int punto = filas.valor(3, f).toString().trimmed().toInt();
        const QString numeroAfip = filas.valor(5, f).toString().trimmed();
        // A row counts as authorised only when it has both the CAE and the voucher number. Its
        // number is then taken from FE_CAE_ID, otherwise from nro_ticket.
        const bool afip = !filas.valor(6, f).toString().trimmed().isEmpty() && !numeroAfip.isEmpty();
        const qint64 numero = afip ? numeroAfip.toLongLong() : filas.valor(4, f).toString().trimmed().toLongLong();
        // A ticket's point of sale enters the key only with tickets_por_punto. The printer's
        // vouchers must then carry the same point, or no key would match.
        r.clave = afip ? clave_afip(r.nota, r.letra, punto, numero) : clave_ticket(r.nota, r.letra, numero, tickets_por_punto ? punto : 0);
        r.nombre = QStringLiteral("%1 %2 %3 (ID %4)")
                       .arg(r.tipo, r.letra,
                            afip || tickets_por_punto ? QStringLiteral("%1-%2").arg(punto, 5, 10, QLatin1Char('0')).arg(numero, 8, 10, QLatin1Char('0'))
                                                      : QString::number(numero))
                       .arg(r.id);
        r.total = centavos(filas.valor(7, f)).value_or(0);
        r.neto = centavos(filas.valor(8, f));
        r.iva = centavos(filas.valor(9, f));
        r.referencia = filas.valor(10, f).toString().trimmed();
        r.en_alcance = filas.valor(11, f).toInt() == 1;
        // The three columns arrive joined, so "B|3|15" becomes the key of invoice B 15 at point 3.
        // Empty columns give "||", whose number reads as 0 and leaves acredita empty, as does a
        // database without those columns.
        if (const QStringList acredita = filas.valor(12, f).toString().split(QLatin1Char('|')); acredita.size() == 3 && acredita[2].toLongLong() > 0)
            r.acredita = clave_afip(false, acredita[0].trimmed().toUpper(), acredita[1].toInt(), acredita[2].toLongLong());
        // Positions are kept instead of pointers because the list may move its elements as it
        // grows.
        porId.insert(r.id, registros.size());
        registros << r;
    }
    const DB_Functions::Filas items = DB_Functions::obtener_filas(
        QStringLiteral("SELECT i.Factura_Id, i.iva, i.Precio_final FROM Brisolvek_factura_items i JOIN Brisolvek_facturas f ON f.id = i.Factura_Id "
                       "WHERE f.tipo IN ('Factura', 'Nota de Crédito', 'Crédito')"),
        QStringLiteral("internal"));
    for (int f = 0; f < items.cantidad_filas(); ++f) {
        const auto it = porId.constFind(items.valor(0, f).toLongLong());
        const std::optional<qint64> precio = centavos(items.valor(2, f));
        // An item without a readable price gives no weight, and neither does one whose header was
        // not among the rows read.
        if (it == porId.cend() || !precio) continue;
        QString texto = items.valor(2, f).toString().trimmed();
        texto.replace(QLatin1Char(','), QLatin1Char('.'));
        // The price is added with all its decimals and rounded only in repartir(): three items of
        // 0.004 make 0.012, one cent, while rounding each one first would give none. The sign is
        // dropped, as weights only measure proportions.
        registros[*it].pesos[centesimas(items.valor(1, f).toString())] += std::fabs(texto.toDouble());
    }
    return registros;
}

}  // namespace

QString VerificadorLibros::Comprobante::nombre() const {
    const QString clase = nota ? QStringLiteral("Nota de Crédito") : QStringLiteral("Factura");
    // Gives for example "AFIP Factura B 00003-00000015". revisar() also uses the name to remember
    // which tickets a closing has already counted, so tickets that differ must keep different
    // names.
    if (afip)
        return QStringLiteral("AFIP %1 %2 %3-%4").arg(clase, letra).arg(punto, 5, 10, QLatin1Char('0')).arg(numero, 8, 10, QLatin1Char('0'));
    if (punto > 0) return QStringLiteral("ticket %1 %2 %3-%4").arg(clase, letra).arg(punto, 5, 10, QLatin1Char('0')).arg(numero, 8, 10, QLatin1Char('0'));
    return QStringLiteral("ticket %1 %2 %3").arg(clase, letra).arg(numero);
}

VerificadorLibros::Impreso VerificadorLibros::impresora_simulada(const QString& carpeta, int punto) {
    // "Tique Factura B 0003-00000012.txt" gives the type "Tique Factura B ", the class "Factura",
    // the letter B and the number 12. A plain "Tique 0003-00000012.txt" leaves class and letter
    // empty and is taken as an invoice without a letter.
    static const QRegularExpression archivo(QStringLiteral("^((?:Tique ?)?(?:(Factura|Nota de Crédito) ([ABC]) )?)\\d+-(\\d+)\\.txt$"));
    // A line such as "  2 x 60,50 (IVA 21 %)  121,00" gives the rate 21 and the line's amount
    // 121,00. The unit price is not used.
    static const QRegularExpression item(QStringLiteral("^  \\S+ x \\S+ \\(IVA ([\\d,]+) %\\)  (-?\\d+,\\d\\d)$"));
    static const QRegularExpression total(QStringLiteral("^TOTAL (-?\\d+,\\d\\d)$"));
    static const QRegularExpression cierre(QStringLiteral("^Cierre Z (\\d+)\\.txt$"));
    static const QRegularExpression linea_z(QStringLiteral("^(Comprobantes|Total): (-?[\\d,]+)$"));
    Impreso impreso;
    const QDir dir(carpeta);
    // A file the printer wrote and did not count (the process that ran it died in between) is
    // no ticket: the printer prints that number again.
    const ImpresoraFiscalSimulada contadores(carpeta);
    // Each type of ticket has its own counter, read from the printer once per type and call.
    QMap<QString, qint32> ultimos;
    const auto ultimo = [&](const QString& tipo) {
        if (!ultimos.contains(tipo)) ultimos.insert(tipo, contadores.ultimo_numero(tipo));
        return ultimos.value(tipo);
    };
    for (const QString& nombre : dir.entryList(QDir::Files, QDir::Name)) {
        const QString ruta = dir.filePath(nombre);
        if (const auto m = archivo.match(nombre); m.hasMatch()) {
            if (m.captured(4).toLongLong() > ultimo(m.captured(1).trimmed())) continue;
            // A file is known by its path and when it was written: a printer put in another's
            // place writes its own tickets under the same names.
            const QFileInfo info(ruta);
            // The point of sale is part of the key because the remembered voucher carries it. A
            // file whose time or size changed gets another key and is read again.
            const QString leido = ruta + QStringLiteral("|%1|%2|%3").arg(punto).arg(info.lastModified().toMSecsSinceEpoch()).arg(info.size());
            if (const auto visto = leidos_.constFind(leido); visto != leidos_.cend()) {
                impreso.comprobantes << *visto;
                continue;
            }
            Comprobante c;
            c.nota = m.captured(2) == QStringLiteral("Nota de Crédito");
            c.letra = m.captured(3);
            c.numero = m.captured(4).toLongLong();
            c.punto = punto;
            QFile f(ruta);
            // A file that cannot be opened is not remembered, so the next call tries it again.
            if (!f.open(QIODevice::ReadOnly)) continue;
            for (const QString& linea : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
                // Several items at one rate add up under the same key, which is how repartir()
                // groups the stored items too.
                if (const auto i = item.match(linea); i.hasMatch()) c.por_tasa[centesimas(i.captured(1))] += centavos(i.captured(2)).value_or(0);
                if (const auto t = total.match(linea); t.hasMatch()) c.total = centavos(t.captured(1)).value_or(0);
            }
            leidos_.insert(leido, c);
            impreso.comprobantes << c;
        } else if (const auto z = cierre.match(nombre); z.hasMatch()) {
            CierreZ c;
            c.numero = z.captured(1).toInt();
            QFile f(ruta);
            if (!f.open(QIODevice::ReadOnly)) continue;
            for (const QString& linea : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
                const auto l = linea_z.match(linea);
                if (!l.hasMatch()) continue;
                // The pattern admits two labels, so a match that is not the total is the count of
                // vouchers.
                if (l.captured(1) == QLatin1String("Total")) c.total = centavos(l.captured(2)).value_or(0);
                else c.comprobantes = l.captured(2).toInt();
            }
            impreso.cierres << c;
        }
    }
    return impreso;
}

VerificadorLibros::Impreso VerificadorLibros::papel_sustituta(const QString& papel) {
    static const QRegularExpression titulo(QStringLiteral("^Tique(?: Factura ([ABC]))? \\d+-(\\d+)$"));
    // The multiline option lets ^ and $ match at any line of the sheet. Without it the total would
    // be found only if it were the whole sheet.
    static const QRegularExpression total(QStringLiteral("^TOTAL (-?\\d+,\\d\\d)$"), QRegularExpression::MultilineOption);
    static const QRegularExpression cierre(QStringLiteral("^Cierre Z (\\d+)\nComprobantes: (\\d+)\nTotal: (-?\\d+,\\d\\d)"));
    Impreso impreso;
    // Each sheet ends with a form feed. A closing is recognised first, by its opening lines, and
    // any other sheet needs both a ticket title on its first line and a total to count as a
    // voucher.
    for (const QString& hoja : papel.split(QLatin1Char('\f'), Qt::SkipEmptyParts)) {
        if (const auto z = cierre.match(hoja); z.hasMatch()) {
            impreso.cierres << CierreZ{z.captured(1).toInt(), z.captured(2).toInt(), centavos(z.captured(3)).value_or(0)};
            continue;
        }
        const auto m = titulo.match(hoja.section(QLatin1Char('\n'), 0, 0));
        const auto t = total.match(hoja);
        if (!m.hasMatch() || !t.hasMatch()) continue;  // a report, or a voucher closed as cancelled
        // No amounts by rate are taken from the paper, so revisar() compares these vouchers by
        // their total and not rate by rate.
        Comprobante c;
        c.letra = m.captured(1);
        c.numero = m.captured(2).toLongLong();
        c.total = centavos(t.captured(1)).value_or(0);
        impreso.comprobantes << c;
    }
    return impreso;
}

QList<VerificadorLibros::Comprobante> VerificadorLibros::autorizados(const ServidorAfipPrueba& afip) {
    static const QRegularExpression alicuota(
        QStringLiteral("<(?:\\w+:)?Id>(\\d+)</(?:\\w+:)?Id>\\s*<(?:\\w+:)?BaseImp>([^<]*)</(?:\\w+:)?BaseImp>\\s*<(?:\\w+:)?Importe>([^<]*)<"));
    // AFIP's codes of the VAT rates, in hundredths of a percent.
    static const QMap<int, qint64> tasas = {{3, 0}, {4, 1050}, {5, 2100}, {6, 2700}, {8, 500}, {9, 250}};
    QList<Comprobante> lista;
    for (auto it = afip.autorizados.cbegin(); it != afip.autorizados.cend(); ++it) {
        // The key reads point/type/number: "3/6/15" is an invoice of letter B, number 15, at point
        // 3.
        const QStringList partes = it.key().split(QLatin1Char('/'));
        const int tipo = partes.value(1).toInt();
        Comprobante c;
        c.afip = true;
        c.punto = partes.value(0).toInt();
        c.numero = partes.value(2).toLongLong();
        // Types up to 5 are letter A, 6 to 10 letter B and the rest C. The credit notes among them
        // are 3, 8 and 13.
        c.letra = tipo <= 5 ? QStringLiteral("A") : tipo <= 10 ? QStringLiteral("B") : QStringLiteral("C");
        c.nota = tipo == 3 || tipo == 8 || tipo == 13;
        c.total = centavos(it->impTotal).value_or(0);
        c.neto = centavos(it->impNeto);
        c.iva = centavos(it->impIva);
        QRegularExpressionMatchIterator bloques = alicuota.globalMatch(it->iva);
        while (bloques.hasNext()) {
            const auto b = bloques.next();
            // Base and tax are added because stored items are weighed by their final price: Id 5
            // with 100.00 and 21.00 gives 12100 cents at 2100. A code that is not in the table
            // goes under -1.
            c.por_tasa[tasas.value(b.captured(1).toInt(), -1)] += centavos(b.captured(2)).value_or(0) + centavos(b.captured(3)).value_or(0);
        }
        // A class C voucher carries no VAT block: its whole total is at no rate.
        if (const QStringList asociado = afip.asociados.value(it.key()).split(QLatin1Char('/')); asociado.size() == 3) {
            // The associated voucher's key has the same form, so "3/1/20" names invoice A 20 at
            // point 3. revisar() takes a factura_numero of 0 as a note that names no invoice.
            const int tipoFactura = asociado.value(1).toInt();
            c.factura_letra = tipoFactura <= 5 ? QStringLiteral("A") : tipoFactura <= 10 ? QStringLiteral("B") : QStringLiteral("C");
            c.factura_punto = asociado.value(0).toInt();
            c.factura_numero = asociado.value(2).toLongLong();
        }
        lista << c;
    }
    return lista;
}

void VerificadorLibros::tomar_historia() {
    // A new call replaces the earlier snapshot. Only totals are kept, one for each row, so a
    // voucher stored in two rows has two.
    historia_.clear();
    for (const Registro& r : leer_libros(alcance, tickets_por_punto))
        if (r.en_alcance) historia_[r.clave] << r.total;
    // Sorted so that revisar() can compare the lists whatever order the rows come in.
    for (QList<qint64>& totales : historia_) std::sort(totales.begin(), totales.end());
}

qint64 VerificadorLibros::ultimo_ticket_historia() const {
    // The highest number over all letters, kinds and points of sale together, or 0 when the
    // snapshot holds no ticket.
    qint64 ultimo = 0;
    for (auto it = historia_.cbegin(); it != historia_.cend(); ++it)
        if (const QStringList partes = it.key().split(QLatin1Char('|')); partes.first() == QLatin1String("ticket"))
            ultimo = std::max(ultimo, partes.last().toLongLong());
    return ultimo;
}

qint64 VerificadorLibros::ultimo_afip_historia(int punto, bool nota, const QString& letra) const {
    qint64 ultimo = 0;
    // The key for number 0 without its last character, such as "AFIP|0|B|3|". The closing bar
    // keeps point 3 from also matching point 30.
    const QString prefijo = clave_afip(nota, letra, punto, 0).chopped(1);
    for (auto it = historia_.cbegin(); it != historia_.cend(); ++it)
        if (it.key().startsWith(prefijo)) ultimo = std::max(ultimo, it.key().mid(prefijo.size()).toLongLong());
    return ultimo;
}

qsizetype VerificadorLibros::registros_historia() const {
    qsizetype n = 0;
    // Counts rows and not vouchers, so a key held by two rows adds two.
    for (const QList<qint64>& totales : historia_) n += totales.size();
    return n;
}

// Besides returning the breaches, a call that sees new Z closings updates cierres_vistos_ and
// asentados_, so the same closings are not checked again by the next call.
QStringList VerificadorLibros::revisar(const Impreso& impreso, const QList<Comprobante>& autorizados) {
    QStringList faltas;
    QList<Registro> libros = leer_libros(alcance, tickets_por_punto);
    // The past's records are kept as they were, and judged by nothing else.
    QMap<QString, QList<qint64>> pasado;
    for (Registro& r : libros)
        if (r.en_alcance && historia_.contains(r.clave)) {
            // A new row that reuses a past key lands here as well. It makes the list longer than
            // the remembered one and is reported below as a change to the past.
            pasado[r.clave] << r.total;
            r.en_alcance = false;
        }
    for (auto it = historia_.cbegin(); it != historia_.cend(); ++it) {
        // A past voucher whose rows are all gone gives an empty list, which is reported as 0
        // sales.
        QList<qint64> ahora = pasado.value(it.key());
        std::sort(ahora.begin(), ahora.end());
        if (ahora == it.value()) continue;
        QStringList antes, despues;
        for (const qint64 c : it.value()) antes << dinero(c);
        for (const qint64 c : ahora) despues << dinero(c);
        faltas << QStringLiteral("el comprobante anterior al día %1 tenía %2 venta(s) por %3 y ahora %4 por %5")
                      .arg(it.key())
                      .arg(it.value().size())
                      .arg(antes.join(QStringLiteral(", ")))
                      .arg(ahora.size())
                      .arg(despues.join(QStringLiteral(", ")));
    }
    // Both maps hold pointers into libros, so that list must not grow or be reassigned from here
    // to the end of the method.
    QMap<QString, QList<const Registro*>> porClave;
    QMap<qint64, const Registro*> porId;
    for (const Registro& r : libros) {
        porId.insert(r.id, &r);
        if (r.en_alcance) porClave[r.clave] << &r;
    }
    // The absolute total is split because the weights have no sign, so notes and invoices give
    // amounts that can be compared directly.
    const auto split = [](const Registro& r, bool* exacto) { return repartir(r.total < 0 ? -r.total : r.total, r.pesos, exacto); };

    // Every voucher issued: one record, its own amounts.
    QSet<QString> emitidas;
    QStringList sinGuardar;
    for (const QList<Comprobante>* lista : {&impreso.comprobantes, &autorizados}) {
        for (const Comprobante& c : *lista) {
            const QString clave = c.afip ? clave_afip(c.nota, c.letra, c.punto, c.numero) : clave_ticket(c.nota, c.letra, c.numero, c.punto);
            // Recorded before any of the exits below, so that a voucher missing from the books or
            // stored twice still counts as issued.
            emitidas.insert(clave);
            const QList<const Registro*> guardados = porClave.value(clave);
            if (guardados.isEmpty() && perdidos_.contains(clave)) continue;
            if (guardados.isEmpty()) {
                sinGuardar << c.nombre() + QStringLiteral(" (") + dinero(c.total) + QStringLiteral(") no está en los libros");
                continue;
            }
            if (guardados.size() > 1) continue;  // said below, with every stored voucher twice
            const Registro& r = *guardados.first();
            // Devices state a note's amounts as positive and the books store them as negative: a
            // note of 121000 cents must be stored as -121000.
            const qint64 signo = c.nota ? -1 : 1;
            if (r.total != signo * c.total)
                faltas << c.nombre() + QStringLiteral(" por ") + dinero(c.total) + QStringLiteral(" está guardado como ") + r.nombre +
                              QStringLiteral(" por ") + dinero(r.total);
            // Compared only if the device states a net amount. A stored row without one then
            // differs from it and is reported as "ninguno".
            if (c.neto && r.neto != signo * *c.neto)
                faltas << c.nombre() + QStringLiteral(" tiene neto ") + dinero(*c.neto) + QStringLiteral(" y los libros ") +
                              (r.neto ? dinero(*r.neto) : QStringLiteral("ninguno"));
            if (c.iva && r.iva != signo * *c.iva)
                faltas << c.nombre() + QStringLiteral(" tiene IVA ") + dinero(*c.iva) + QStringLiteral(" y los libros ") +
                              (r.iva ? dinero(*r.iva) : QStringLiteral("ninguno"));
            // Needs rates on both sides: a ticket read from paper has none, and neither does a
            // record without readable items.
            if (!c.por_tasa.isEmpty() && !r.pesos.isEmpty()) {
                bool exacto = false;
                const QMap<qint64, qint64> guardado = split(r, &exacto);
                QMap<qint64, qint64> emitido;
                for (auto it = c.por_tasa.cbegin(); it != c.por_tasa.cend(); ++it)
                    if (it.value() != 0) emitido[it.key()] = it.value();
                // A class C voucher's amount is at no rate of the tax authority's: only its total counts.
                if (!(c.afip && c.letra == QLatin1String("C")) && guardado != emitido)
                    faltas << c.nombre() + QStringLiteral(" por tasa: ") + tasas(emitido) + QStringLiteral("; en los libros: ") + tasas(guardado);
            }
        }
    }

    // Up to pendientes vouchers may be missing without a word. One more and all of them are
    // listed, ahead of the other breaches: with pendientes at 1, one missing voucher passes and
    // two are both named.
    if (sinGuardar.size() > pendientes) faltas = sinGuardar + faltas;

    // Each note the tax authority holds against an invoice it authorised: within what that
    // invoice charged at each rate (a cent at a rate where a split had to round), and stored
    // pointing at that invoice (a table's own invoices, stored without a device, left out).
    QMap<QString, QMap<qint64, qint64>> acreditadoAfip;
    QMap<QString, QMap<qint64, qint64>> cobradoAfip;
    QMap<QString, QString> nombreAfip;
    for (const Comprobante& c : autorizados)
        if (!c.nota) {
            // The whole total of a class C invoice goes under the key -1, as it does for its notes
            // below, so that the two can be compared although neither has rates.
            cobradoAfip[clave_afip(false, c.letra, c.punto, c.numero)] = c.letra == QLatin1String("C") ? QMap<qint64, qint64>{{-1, c.total}} : c.por_tasa;
            nombreAfip[clave_afip(false, c.letra, c.punto, c.numero)] = c.nombre();
        }
    for (const Comprobante& c : autorizados) {
        if (!c.nota || c.factura_numero == 0) continue;
        const QString factura = clave_afip(false, c.factura_letra, c.factura_punto, c.factura_numero);
        // An invoice that is not in the list given cannot be measured, so its notes are left out
        // of this check.
        if (!cobradoAfip.contains(factura)) continue;
        const QMap<qint64, qint64> partes = c.letra == QLatin1String("C") ? QMap<qint64, qint64>{{-1, c.total}} : c.por_tasa;
        // Notes against one invoice add up, since each may fit by itself while together they
        // exceed what was charged.
        for (auto p = partes.cbegin(); p != partes.cend(); ++p) acreditadoAfip[factura][p.key()] += p.value();
        const QList<const Registro*> guardadas = porClave.value(clave_afip(true, c.letra, c.punto, c.numero));
        if (guardadas.size() != 1) continue;  // said above
        // A note credits the voucher, whatever rows hold it or whether they are there now.
        const Registro& nota = *guardadas.first();
        if (nota.acredita != factura)
            faltas << c.nombre() + QStringLiteral(" acredita en la AFIP la factura ") + c.factura_letra + QLatin1Char(' ') +
                          QStringLiteral("%1-%2").arg(c.factura_punto, 5, 10, QLatin1Char('0')).arg(c.factura_numero, 8, 10, QLatin1Char('0')) +
                          QStringLiteral(" y en los libros acredita ") +
                          (nota.acredita.isEmpty() ? QStringLiteral("ninguna (referencia '") + nota.referencia + QStringLiteral("')") : nota.acredita);
    }
    for (auto it = acreditadoAfip.cbegin(); it != acreditadoAfip.cend(); ++it) {
        // With 12100 cents charged at a rate, notes for 12101 pass and notes for 12102 do not. A
        // rate that the invoice lacks counts as 0 charged.
        const QMap<qint64, qint64> cobrado = cobradoAfip.value(it.key());
        for (auto p = it.value().cbegin(); p != it.value().cend(); ++p)
            if (p.value() > cobrado.value(p.key()) + 1) {
                faltas << QStringLiteral("la AFIP autorizó notas de crédito contra ") + nombreAfip.value(it.key(), it.key()) +
                              QStringLiteral(" por ") + tasas(it.value()) + QStringLiteral(" y la factura cobró ") + tasas(cobrado);
                // One rate is enough, as the text already lists every rate of that invoice.
                break;
            }
    }

    // No voucher stored twice; none stored that no device issued.
    for (auto it = porClave.cbegin(); it != porClave.cend(); ++it) {
        if (it.value().size() > 1) {
            QStringList nombres;
            for (const Registro* r : it.value()) nombres << r->nombre + QStringLiteral(" por ") + dinero(r->total);
            faltas << QStringLiteral("un comprobante guardado %1 veces: ").arg(it.value().size()) + nombres.join(QStringLiteral(", "));
        }
        // Judged only when the caller says that the vouchers given come from all the devices.
        // Otherwise a record could belong to a device that was not consulted.
        if (todos_los_dispositivos && !emitidas.contains(it.key()))
            for (const Registro* r : it.value()) faltas << r->nombre + QStringLiteral(" está en los libros sin que se emitiera");
    }

    for (const Registro& r : libros) {
        if (!r.en_alcance) continue;
        // Each header adds up, and a C has no VAT.
        const bool sinReparto = cabeceras_sin_reparto && r.neto.value_or(0) == 0 && r.iva.value_or(0) == 0;
        // A total of 0 passes for either class.
        if ((r.nota && r.total > 0) || (!r.nota && r.total < 0))
            faltas << r.nombre + QStringLiteral(" tiene el total ") + dinero(r.total) + QStringLiteral(" con el signo de la otra clase");
        // Exact to the cent: 1000,00 plus 210,00 must be 1210,00. With cabeceras_sin_reparto, a
        // header whose net and VAT are both zero or empty is excused.
        if (!sinReparto && r.neto && r.iva && *r.neto + *r.iva != r.total)
            faltas << r.nombre + QStringLiteral(": neto ") + dinero(*r.neto) + QStringLiteral(" más IVA ") + dinero(*r.iva) +
                          QStringLiteral(" no es el total ") + dinero(r.total);
        if (clase_c_sin_iva && !sinReparto && r.letra == QLatin1String("C") && ((r.neto && *r.neto != r.total) || (r.iva && *r.iva != 0)))
            faltas << r.nombre + QStringLiteral(" es de clase C y tiene neto ") + (r.neto ? dinero(*r.neto) : QStringLiteral("ninguno")) +
                          QStringLiteral(" e IVA ") + (r.iva ? dinero(*r.iva) : QStringLiteral("ninguno")) + QStringLiteral(" por un total de ") +
                          dinero(r.total);
    }

    // The notes against an invoice, rate by rate, within what it charged (a cent more at a rate
    // where a split in proportion had to round): a note of a voucher against the voucher (its
    // oldest row), each note once however many rows hold it; a note that names none (a
    // printer's) against the row its reference names.
    QMap<qint64, QList<const Registro*>> notasDe;
    QMap<QString, qint64> facturaDe;  // an invoice voucher's oldest row
    // Rows come ordered by id, so the first one seen for a key is the oldest. Rows outside the
    // scope take part, which lets a note of today be measured against an earlier invoice.
    for (const Registro& r : libros)
        if (!r.nota && !facturaDe.contains(r.clave)) facturaDe.insert(r.clave, r.id);
    QSet<QString> contadas;
    for (const Registro& r : libros) {
        if (!r.en_alcance || !r.nota) continue;
        if (!r.acredita.isEmpty()) {
            // The key is noted after its first row, so further rows of the same note add nothing
            // to the credited amount.
            if (facturaDe.contains(r.acredita) && !contadas.contains(r.clave)) notasDe[facturaDe.value(r.acredita)] << &r;
            contadas.insert(r.clave);
            continue;
        }
        bool numero = false;
        // The reference counts only if it is entirely a number and names the row id of an invoice.
        // An empty or textual one leaves the note unmeasured here.
        const qint64 factura = r.referencia.toLongLong(&numero);
        if (numero && porId.contains(factura) && !porId.value(factura)->nota) notasDe[factura] << &r;
    }
    for (auto it = notasDe.cbegin(); it != notasDe.cend(); ++it) {
        const Registro& factura = *porId.value(it.key());
        bool exacta = false;
        const QMap<qint64, qint64> cobrado = split(factura, &exacta);
        QMap<qint64, qint64> acreditado;
        bool exactas = true;
        for (const Registro* n : it.value()) {
            bool exacto = false;
            const QMap<qint64, qint64> partes = split(*n, &exacto);
            // A single note that had to be split in proportion is enough to allow the extra cent.
            exactas = exactas && exacto;
            for (auto p = partes.cbegin(); p != partes.cend(); ++p) acreditado[p.key()] += p.value();
        }
        // With 12100 cents charged at a rate and every split exact, 12101 credited is a breach. If
        // any split was in proportion, 12101 passes and 12102 does not.
        const qint64 margen = exacta && exactas ? 0 : 1;
        for (auto p = acreditado.cbegin(); p != acreditado.cend(); ++p)
            if (p.value() > cobrado.value(p.key()) + margen) {
                faltas << QStringLiteral("las notas de crédito contra ") + factura.nombre + QStringLiteral(" acreditan ") + tasas(acreditado) +
                              QStringLiteral(" y la factura cobró ") + tasas(cobrado);
                break;
            }
    }

    // Each new Z closing: the tickets since the one before, letter by letter as the books hold them.
    if (impreso.cierres.size() > cierres_vistos_) {
        // Closings that are new since the last call are added together, because the tickets are
        // not told apart by closing. cierres_vistos_ is a position in the list, so closings must
        // keep their order and new ones must come at the end.
        qint64 totalZ = 0;
        int cuantosZ = 0;
        for (qsizetype i = cierres_vistos_; i < impreso.cierres.size(); ++i) {
            totalZ += impreso.cierres[i].total;
            cuantosZ += impreso.cierres[i].comprobantes;
        }
        QMap<QString, qint64> impresoPorLetra, guardadoPorLetra;
        int cuantos = 0;
        for (const Comprobante& c : impreso.comprobantes) {
            const QString nombre = c.nombre();
            // Every ticket not counted before is assigned to these closings. revisar() therefore
            // has to run after a closing and before the next ticket is printed, or that ticket
            // would be counted with the wrong day.
            if (asentados_.contains(nombre)) continue;
            asentados_.insert(nombre);
            ++cuantos;
            // Notes subtract, to agree with the negative totals that the books hold. Plain tickets
            // gather under the empty letter.
            impresoPorLetra[c.letra] += c.nota ? -c.total : c.total;
            const QString clave = clave_ticket(c.nota, c.letra, c.numero, c.punto);
            const QList<const Registro*> guardados = porClave.value(clave);
            // A ticket a restore took from the books is counted as the printer printed it.
            if (guardados.isEmpty() && perdidos_.contains(clave)) guardadoPorLetra[c.letra] += perdidos_.value(clave);
            // All rows of a ticket are added, so one stored twice also shows as a difference in
            // its letter.
            for (const Registro* r : guardados) guardadoPorLetra[c.letra] += r->total;
        }
        qint64 guardado = 0;
        for (const qint64 t : guardadoPorLetra) guardado += t;
        for (auto it = impresoPorLetra.cbegin(); it != impresoPorLetra.cend(); ++it)
            if (guardadoPorLetra.value(it.key()) != it.value())
                faltas << QStringLiteral("el cierre Z lleva de la letra %1 %2 y los libros %3")
                              .arg(it.key(), dinero(it.value()), dinero(guardadoPorLetra.value(it.key())));
        // The letters are compared with what was printed, while this compares the amount that the
        // closing itself states with the books.
        if (totalZ != guardado)
            faltas << QStringLiteral("el cierre Z suma %1 y los libros de su día %2").arg(dinero(totalZ), dinero(guardado));
        if (cuantosZ != cuantos)
            faltas << QStringLiteral("el cierre Z cuenta %1 comprobantes y la impresora imprimió %2 en su día").arg(cuantosZ).arg(cuantos);
        // Moved on even when breaches were found, so each closing is reported once.
        cierres_vistos_ = static_cast<int>(impreso.cierres.size());
    }
    return faltas;
}

// Meant for after the books went back to an earlier state: whatever is missing at this moment is
// accepted as missing by later calls of revisar(). A voucher stored again later is compared as
// usual, because perdidos_ is consulted only when no row is found.
void VerificadorLibros::perder_los_que_faltan(const Impreso& impreso, const QList<Comprobante>& autorizados) {
    QSet<QString> guardadas;
    for (const Registro& r : leer_libros(alcance, tickets_por_punto))
        if (r.en_alcance) guardadas.insert(r.clave);
    for (const QList<Comprobante>* lista : {&impreso.comprobantes, &autorizados})
        for (const Comprobante& c : *lista) {
            const QString clave = c.afip ? clave_afip(c.nota, c.letra, c.punto, c.numero) : clave_ticket(c.nota, c.letra, c.numero, c.punto);
            // The total is kept with the sign that the books would give it, ready to be added to a
            // closing's sum by letter.
            if (!guardadas.contains(clave)) perdidos_.insert(clave, c.nota ? -c.total : c.total);
        }
}
