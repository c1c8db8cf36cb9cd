/*
 * Brings the books into line with the credit notes the tax service holds, so that a new note is
 * asked for only once the earlier ones are accounted for. Stored notes that name no invoice are
 * looked up and tied to one, authorised numbers above the highest stored are fetched and saved
 * from the service's record, and notes left waiting in pending files are settled. These passes
 * collect their outcome in a NotasSegunAfip: asentadas for what was resolved, sin_saber for what
 * stays open and why. The text functions turn that result into what the clerk reads. The number
 * searches keep to the configured environment, since testing and production number their vouchers
 * apart.
 */
#include "invoicing/notas_segun_afip.h"

#include <QDate>
#include <QSet>

#include "core/db_functions.h"
#include "core/decimal_exacto.h"
#include "core/esquema_clientes.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/servicios_afip.h"
#include "invoicing/archivo_venta_pendiente.h"
#include "invoicing/asiento_venta_pendiente.h"
#include "invoicing/comprobante_en_vuelo.h"
#include "invoicing/mensajes_ventas_pendientes.h"
#include "invoicing/nota_credito.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/ventas_pendientes.h"
#include "invoicing/veredictos_dispositivo.h"

namespace Facturacion {
namespace {

using En_Vuelo::columna;
using En_Vuelo::registrar;

// Compares as numbers, so "00003" and "3" are the same point of sale. Text that is no number reads
// as 0, and two such texts therefore match each other.
bool mismo_punto_de_venta(const QVariant& a, const QString& b) { return a.toString().trimmed().toLongLong() == b.trimmed().toLongLong(); }

// A note of the service as the clerk reads it: "la nota de crédito B 00003-00000002".
QString la_nota(const QString& letra, const QString& punto, qint64 numero) {
    // Only the three fields that name a voucher are filled. Some callers cut the leading "la "
    // from the result with mid(3) to fit it into a longer sentence, so that article has to stay in
    // front.
    ComprobanteSolicitado nota;
    nota.punto_de_venta = punto.trimmed();
    nota.tipo = codigo_nota_credito(letra);
    nota.numero = QString::number(numero);
    return En_Vuelo::el_comprobante(nota);
}

// The environment configured now as the voucher column keeps it (1 testing, 0 production): the
// service asked is that one's, and the other's numbers are apart.
QString ambiente_configurado() { return Internet_functions::modo_produccion() ? QStringLiteral("0") : QStringLiteral("1"); }

// A query on the customer database, read whole. Throws ErrorBrisolvek when it cannot be read.
DB_Functions::Filas leer_ventas(const QString& sql, const DB_Functions::Parametros& parametros) {
    // The connection lasts only for this call: the rows are read into memory before it goes out of
    // scope, so callers can walk them while they ask the service or write to the same database.
    DB_Functions::Conexion conexion;
    conexion.abrir(DB_Functions::kSelectorClientes);
    return DB_Functions::leer_filas(*conexion.sentencia(sql, parametros));
}

// The stored notes of the letter whose row names no invoice and that the service was not asked
// about: ID, letter, point of sale, number and CAE, read through the index of the credited vouchers.
DB_Functions::Filas filas_sin_factura(const QString& letra) {
    using namespace Esquema_Clientes;
    // Callers read these columns by position (0 ID, 1 letter, 2 point of sale, 3 number, 4 CAE),
    // so a change of order here must be followed there. A row that already carries
    // kSinFacturaSegunAfip as its credited type is left out, and IFNULL keeps the rows whose type
    // is still NULL, which a plain <> would drop.
    const QString sql = QStringLiteral("SELECT ID, letra, Puntoventa, FE_CAE_ID, FE_CAE_numero FROM Brisolvek_facturas WHERE ") +
                        kColumnaAcreditaNumero + QStringLiteral(" IS NULL AND IFNULL(") + kColumnaAcreditaTipo +
                        QStringLiteral(", '') <> ? AND tipo = 'Nota de Crédito' AND IFNULL(FE_CAE_numero, '') <> '' AND ") +
                        sql_numero_afip_de(QString()) + QStringLiteral(" > 0 AND ") + sql_homologacion_de(QString()) + QStringLiteral(" = ") +
                        ambiente_configurado() + (letra.isEmpty() ? QString() : QStringLiteral(" AND ") + sql_letra_de(QString()) + QStringLiteral(" = upper(trim(?))")) +
                        QStringLiteral(" ORDER BY ID");
    // Parameters bind by position: the marker first, then the letter. The letter's placeholder is
    // in the SQL only when letra is not empty, so both are added under the same condition; an
    // empty letra reads the notes of every letter.
    DB_Functions::Parametros parametros{kSinFacturaSegunAfip};
    if (!letra.isEmpty()) parametros << letra;
    return leer_ventas(sql, parametros);
}

// The highest number of a note of the letter the books hold at the point of sale (0 when
// none): one seek in the index that keeps each voucher of the service once. Throws ErrorBrisolvek.
qint64 mayor_nota_guardada(const QString& punto, const QString& letra) {
    using namespace Esquema_Clientes;
    // The letter and the point of sale are normalised inside the query, so " b " and "00003" find
    // the same notes as "B" and "3". The environment can be joined in as text because
    // ambiente_configurado gives only 0 or 1.
    const DB_Functions::Filas filas =
        leer_ventas(QStringLiteral("SELECT MAX(") + sql_numero_afip_de(QString()) +
                        QStringLiteral(") FROM Brisolvek_facturas WHERE tipo = 'Nota de Crédito' AND IFNULL(FE_CAE_numero, '') <> '' AND ") +
                        sql_numero_afip_de(QString()) + QStringLiteral(" > 0 AND letra = upper(trim(?)) AND ") + sql_punto_de(QString()) +
                        QStringLiteral(" = CAST(trim(?) AS INTEGER) AND ") + sql_homologacion_de(QString()) + QStringLiteral(" = ") +
                        ambiente_configurado(),
                    {letra, punto});
    // MAX over no matching rows still gives one row, holding NULL, and that converts to 0. The
    // caller relies on this: 0 makes its search start at number 1.
    return filas.cantidad_filas() > 0 ? filas.valor(0, 0).toLongLong() : 0;
}

// The numbers of notes of the letter at the point of sale that a pending file waits with:
// asked of the service, or authorised and not stored yet.
QSet<qint64> numeros_en_espera(const QString& punto, const QString& letra) {
    // The search for notes missing from the books skips these numbers, because each already has a
    // file that will settle it; storing it from the service's record as well would handle the same
    // note twice.
    QSet<qint64> numeros;
    const QString codigo = codigo_nota_credito(letra);
    for (const auto& [ruta, p] : En_Vuelo::pendientes_legibles()) {
        // A file that holds its request is judged by the request alone, whether or not it matches;
        // the sale's own columns are looked at only when there is no request.
        if (p.afip) {
            // The codes are compared as numbers, so "008" equals "8". The homologacion flag is
            // true for testing while modo_produccion is true for production, so the two being
            // different is what says that the file belongs to the configured environment.
            if (p.afip->tipo.toInt() == codigo.toInt() && mismo_punto_de_venta(p.afip->punto_de_venta, punto) &&
                p.afip->homologacion != Internet_functions::modo_produccion())
                numeros << p.afip->numero.trimmed().toLongLong();
            continue;
        }
        // Without a request, the file counts only if it is a credit note that is not being printed
        // and already has its CAE: its number is then in FE_CAE_ID and only the storing is left.
        if (!p.imprimiendo && En_Vuelo::es_nota_de_credito(columna(p.venta, "tipo").toString()) &&
            columna(p.venta, "letra").toString().trimmed().compare(letra.trimmed(), Qt::CaseInsensitive) == 0 &&
            mismo_punto_de_venta(columna(p.venta, "Puntoventa"), punto) && !p.venta.cae().isEmpty() &&
            de_homologacion(p.venta) != Internet_functions::modo_produccion())
            numeros << columna(p.venta, "FE_CAE_ID").toString().trimmed().toLongLong();
    }
    return numeros;
}

// An amount as the service writes it (decimal point), in cents; 0 when it is no number.
std::int64_t centavos_de(const QString& texto) {
    const std::optional<Numeros::Importe> importe = Numeros::Importe::leer_punto(texto.trimmed());
    return importe ? importe->centavos() : 0;
}

// One rate's share of a note, in cents and positive as the service gives it; the sign is turned
// only when the sale is built. bruto includes the VAT and neto does not, so they are equal where
// no VAT is told apart.
struct ParteNota {
    double tasa = 0;
    std::int64_t bruto = 0, neto = 0;
};

// What the note credits per rate: the service's VAT blocks (base and VAT); a note that has
// none (a C) splits its total over what is left of its invoice at each rate (over what the
// invoice charged when nothing is left), or at the general rate when its invoice is not stored.
QList<ParteNota> partes_de(const ComprobanteConsultado& c, const FacturaAcreditada* factura, const IvaNotaCredito& iva) {
    QList<ParteNota> partes;
    const auto& tasa_de = servicios_fiscales().FE_tasa_alicuota;
    // Each block is "id|base|VAT". With "5|100.00|21.00" the base is 10000 cents and the VAT 2100,
    // which gives neto 10000 and bruto 12100. If the rate of the id cannot be found the part keeps
    // its amounts under rate 0, so the sum of the parts does not lose them.
    for (const QString& bloque : c.alicuotas) {
        const std::optional<double> tasa = tasa_de ? tasa_de(bloque.section(QLatin1Char('|'), 0, 0).trimmed().toInt()) : std::nullopt;
        const std::int64_t base = centavos_de(bloque.section(QLatin1Char('|'), 1, 1)), monto = centavos_de(bloque.section(QLatin1Char('|'), 2, 2));
        partes << ParteNota{tasa.value_or(0), base + monto, base};
    }
    if (!partes.isEmpty()) return partes;
    const std::int64_t total = centavos_de(c.imp_total);
    // With no invoice, or one without amounts per rate, there is nothing to split over: the whole
    // total becomes a single part, with net and gross equal because the record shows no VAT.
    if (!factura || factura->por_tasa.isEmpty()) return {ParteNota{tasa_general(iva), total, total}};
    QList<Numeros::Importe> pesos;
    bool queda = false;
    // The choice is made once for the whole invoice: if any rate has something left, every weight
    // is what is left, and a used up rate weighs 0. With 3000 cents left at one rate and 0 at
    // another the weights are 3000 and 0; only when both are 0 do the charged amounts take their
    // place, so the weights are not all zero merely because the invoice is used up.
    for (const FacturaAcreditada::ImporteTasa& t : factura->por_tasa) queda = queda || por_acreditar(*factura, t.tasa) > 0;
    for (const FacturaAcreditada::ImporteTasa& t : factura->por_tasa)
        pesos << Numeros::Importe::de_centavos(queda ? por_acreditar(*factura, t.tasa) : t.centavos);
    const QList<std::int64_t> montos = Numeros::repartir_centavos(total, pesos);
    // Weights were added one per rate in the order of por_tasa, so index i means the same rate in
    // both lists. Rates that received no cents are dropped, which avoids item lines of zero.
    for (qsizetype i = 0; i < montos.size(); ++i)
        if (montos[i] != 0) partes << ParteNota{factura->por_tasa[i].tasa, montos[i], montos[i]};
    return partes;
}

// The note of the service's record `c` as the books keep a credit note: its voucher, CAE,
// date and amounts as the service holds them, the invoice it credits and that invoice's
// buyer (the record's document when the invoice is not stored). Throws ErrorVenta.
VentaArmada nota_del_registro(const QString& punto, const QString& letra, qint64 numero, const ComprobanteConsultado& c,
                              const ClaveComprobante& acredita) {
    const IvaNotaCredito iva = leer_iva_nota_credito();
    std::optional<FacturaAcreditada> factura;
    // The invoice is looked up in the configured environment, as its number may also exist in the
    // other one. When the key finds no ID, or the ID cannot be read back as an invoice, factura
    // stays empty and the buyer is taken from the service's record instead.
    if (const std::optional<qint64> id = id_de_comprobante(acredita, !Internet_functions::modo_produccion())) {
        factura = leer_factura_acreditada(static_cast<qint32>(*id));
        calcular_maximos(*factura, iva);
        if (!factura->encontrada) factura.reset();
    }
    DatosCabecera cabecera;
    const QDate fecha = QDate::fromString(c.fecha.trimmed(), QStringLiteral("yyyyMMdd"));
    // The service gives a day without an hour, so the note is dated at midnight. A date that
    // cannot be read falls back to the current moment instead of leaving the sale with an invalid
    // one.
    cabecera.fecha = fecha.isValid() ? QDateTime(fecha, QTime(0, 0)) : QDateTime::currentDateTime();
    cabecera.letra = letra.trimmed().toUpper();
    cabecera.Puntoventa = punto.trimmed();
    cabecera.tipo = QStringLiteral("Nota de Crédito");
    if (factura) {
        cabecera.cliente = factura->cliente;
        cabecera.cuit = factura->cuit;
        cabecera.TIPO_DOC = factura->tipo_doc;
        cabecera.razon_social = factura->razon_social;
        cabecera.Domicilio = factura->domicilio;
        cabecera.Provincia = factura->provincia;
        cabecera.forma_de_pago = factura->forma_de_pago;
        // This is the invoice's ID in the books, not its voucher number; the voucher travels
        // separately in cabecera.acredita.
        cabecera.nro_referencia = QString::number(factura->id);
    } else {
        // The service's document types: 80 a CUIT, 96 a DNI, 99 an unidentified consumer.
        const int tipo = c.doc_tipo.trimmed().toInt();
        // A document of any other type keeps its number but has no type name. For the unidentified
        // consumer the number is dropped as well.
        cabecera.TIPO_DOC = tipo == 80 ? QStringLiteral("CUIT") : tipo == 96 ? QStringLiteral("DNI") : QString();
        cabecera.cuit = tipo == 99 ? QString() : c.doc_nro.trimmed();
    }
    cabecera.acredita = acredita;
    // A credit note is kept with negative amounts while the service reports positive ones, hence
    // the minus: a total of 12100 cents goes in as -12100. The item lines below follow the same
    // sign, so header and items must be changed together.
    cabecera.Total_facturado = cabecera.Total = Numeros::texto_centavos_punto(-centavos_de(c.imp_total));
    cabecera.total_neto = Numeros::texto_centavos_punto(-centavos_de(c.imp_neto));
    cabecera.Total_iva = Numeros::texto_centavos_punto(-centavos_de(c.imp_iva));
    cabecera.Descuentos = cabecera.Descuento_habitual = QStringLiteral("0");
    cabecera.Iva = Numeros::texto_sql(tasa_general(iva));
    cabecera.FE_CAE_numero = c.cae;
    cabecera.FE_CAE_fechaVencimiento = c.vencimiento;
    cabecera.FE_CAE_ID = QString::number(numero);
    // Blocks are joined with ';' because '|' already separates the fields inside each of them.
    cabecera.FE_alicuotas = c.alicuotas.join(QLatin1Char(';'));
    const QString descripcion = QStringLiteral("Nota de crédito ") +
                                (acredita.valida() ? QStringLiteral("de la factura ") + acredita.texto() + QLatin1Char(' ') : QString()) +
                                QStringLiteral("registrada en la AFIP");
    QList<DatosItem> items;
    // The record has no articles, only amounts, so each rate becomes one line of quantity 1 with a
    // general description. Its unit price without VAT is the part's net and its final price the
    // gross, both negative.
    for (const ParteNota& parte : partes_de(c, factura ? &*factura : nullptr, iva)) {
        DatosItem i;
        i.Codigo = QStringLiteral("X");
        i.Descripcion = i.descripcion_nueva = descripcion;
        i.Costo_siva = i.ganancia = i.descuento = QStringLiteral("0");
        i.venta_siva = Numeros::texto_centavos_punto(-parte.neto);
        i.cantidad = QStringLiteral("1");
        i.iva = Numeros::texto_sql(parte.tasa);
        i.Precio_final = Numeros::texto_centavos_punto(-parte.bruto);
        items << i;
    }
    return armar_venta(cabecera, items);
}

// A waiting note of the previous release as the clerk reads it: by its voucher when its file
// holds one (authorised), else by what it holds.
QString nota_en_espera(const En_Vuelo::Pendiente& p) {
    // A file without a request is named by its voucher only if it has a number above 0 and a
    // letter with a credit note code; without either, la_nota would give a name that points to no
    // real voucher.
    if (p.afip) return En_Vuelo::el_comprobante(*p.afip);
    const qint64 numero = columna(p.venta, "FE_CAE_ID").toString().trimmed().toLongLong();
    if (numero > 0 && !codigo_nota_credito(columna(p.venta, "letra").toString()).isEmpty())
        return la_nota(columna(p.venta, "letra").toString(), columna(p.venta, "Puntoventa").toString(), numero);
    return QStringLiteral("la ") + nota_sin_comprobante_legible(p.venta);
}

// Starts with a space so that it can be added straight after a note's name; with no valid invoice
// it adds nothing and the sentence still reads well.
QString de_la_factura(const ClaveComprobante& clave) { return clave.valida() ? QStringLiteral(" de la factura ") + clave.texto() : QString(); }

}  // namespace

// Empty for any letter other than A, B or C, ignoring case and outer spaces. Callers treat the
// empty code as "the service cannot be asked about this" and test it before consulting.
QString codigo_nota_credito(const QString& letra) {
    const QString l = letra.trimmed().toUpper();
    return l == QLatin1String("A")   ? QStringLiteral("003")
           : l == QLatin1String("B") ? QStringLiteral("008")
           : l == QLatin1String("C") ? QStringLiteral("013")
                                     : QString();
}

// Reads only the books and asks the service nothing. A failed read is not caught here: the
// ErrorBrisolvek goes on to the caller.
QStringList notas_guardadas_sin_factura(const QString& letra) {
    QStringList notas;
    const DB_Functions::Filas filas = filas_sin_factura(letra);
    for (int fila = 0; fila < filas.cantidad_filas(); ++fila)
        notas << la_nota(filas.valor(1, fila).toString(), filas.valor(2, fila).toString(), filas.valor(3, fila).toString().trimmed().toLongLong()) +
                     QStringLiteral(", guardada sin su factura");
    return notas;
}

// Goes through the notes one by one, and a note that cannot be consulted or written down does not
// stop the others: it goes to sin_saber and the loop continues. Failure to read the list itself
// ends the pass with a single entry, since no note can then be named.
NotasSegunAfip asentar_notas_sin_factura(const QString& letra) {
    NotasSegunAfip resultado;
    const auto& consultar = servicios_fiscales().FE_consultar_comprobante;
    DB_Functions::Filas filas;
    try {
        filas = filas_sin_factura(letra);
    } catch (const ErrorBrisolvek& e) {
        registrar(QStringLiteral("ER VTA008 - No se pudieron leer las notas de crédito guardadas sin su factura: ") + e.descripcion(), "E");
        resultado.sin_saber << QStringLiteral("las notas de crédito guardadas sin su factura (no se pudieron leer: ") +
                                   DB_Functions::causa_para_usuario(e) + QLatin1Char(')');
        return resultado;
    }
    for (int fila = 0; fila < filas.cantidad_filas(); ++fila) {
        const qint64 id = filas.valor(0, fila).toLongLong();
        const QString letra_nota = filas.valor(1, fila).toString().trimmed().toUpper(), punto = filas.valor(2, fila).toString().trimmed();
        const qint64 numero = filas.valor(3, fila).toString().trimmed().toLongLong();
        const QString nota = la_nota(letra_nota, punto, numero);
        const QString codigo = codigo_nota_credito(letra_nota);
        // Tested inside the loop, so a missing consultation point is reported only when there is a
        // note that needed it.
        if (!consultar || codigo.isEmpty()) {
            resultado.sin_saber << nota + QStringLiteral(" (la consulta a la AFIP no está disponible)");
            continue;
        }
        const ComprobanteConsultado c = consultar(punto, codigo, numero);
        if (c.estado == ComprobanteConsultado::Estado::SinRespuesta) {
            registrar(QStringLiteral("ER VTA008 - No se sabe qué factura acredita ") + nota + QStringLiteral(", guardada sin su factura: ") + c.causa,
                      "E");
            resultado.sin_saber << nota + QStringLiteral(" (") + c.causa + QLatin1Char(')');
            continue;
        }
        // Another voucher's record under that number says nothing of this note: it credits no invoice the service knows.
        const bool suya = c.estado == ComprobanteConsultado::Estado::Autorizado && c.cae.trimmed() == filas.valor(4, fila).toString().trimmed();
        // The CAE decides whether the record is really this note's, as number and type alone could
        // match a different voucher. If it is not, or the service has none, the key stays empty.
        const ClaveComprobante clave = suya ? En_Vuelo::factura_asociada(c) : ClaveComprobante{};
        try {
            // Called with an empty key too: that the service names no invoice is itself an answer
            // to write down, and differs from not having received one.
            acreditar_nota_guardada(id, clave);
        } catch (const ErrorBrisolvek& e) {
            registrar(QStringLiteral("ER VTA008 - No se pudo anotar qué factura acredita ") + nota + QStringLiteral(": ") + e.descripcion(), "E");
            resultado.sin_saber << nota + QStringLiteral(" (no se pudo anotar qué factura acredita: ") + DB_Functions::causa_para_usuario(e) +
                                       QLatin1Char(')');
            continue;
        }
        // Only logged, not added to the result. A result with any entry makes the issuing of a new
        // note stop, and a note that credits no invoice changes nothing the clerk would have to
        // check.
        if (!clave.valida()) {
            registrar(QStringLiteral("La AFIP no nombra una factura para ") + nota + QStringLiteral(", guardada sin su factura (") +
                          (suya ? QStringLiteral("su registro no tiene comprobante asociado") : QStringLiteral("no la tiene con su CAE")) +
                          QStringLiteral("): no acredita ninguna factura"),
                      "I");
            continue;
        }
        registrar(QStringLiteral("Según la AFIP, ") + nota + QStringLiteral(", guardada sin su factura, acredita la factura ") + clave.texto(), "I");
        resultado.asentadas << nota + QStringLiteral(", guardada sin su factura: según la AFIP acredita la factura ") + clave.texto();
    }
    return resultado;
}

// Looks between the highest stored number and ultimo, the last one the service authorised. With 5
// as the highest stored and ultimo 8, it goes through 8, 7 and 6. An unknown letter, or an ultimo
// of 0, means there is nothing to look for and gives an empty result.
NotasSegunAfip asentar_notas_no_guardadas(const QString& punto, const QString& letra, qint64 ultimo) {
    NotasSegunAfip resultado;
    const auto& consultar = servicios_fiscales().FE_consultar_comprobante;
    const QString codigo = codigo_nota_credito(letra);
    if (codigo.isEmpty() || ultimo <= 0) return resultado;
    qint64 desde = 0;
    QSet<qint64> en_espera;
    try {
        // The books may hold a number as high as a number can be (a text of more digits reads
        // so): nothing is above it.
        const qint64 mayor = mayor_nota_guardada(punto, letra);
        if (mayor >= ultimo) return resultado;
        desde = mayor + 1;
        en_espera = numeros_en_espera(punto, letra);
    } catch (const ErrorBrisolvek& e) {
        registrar(QStringLiteral("ER VTA008 - No se pudieron leer las notas de crédito guardadas: ") + e.descripcion(), "E");
        // mid(3) cuts the "la " that la_nota puts in front, as this sentence supplies its own
        // article.
        resultado.sin_saber << QStringLiteral("las notas de crédito de la AFIP hasta la ") + la_nota(letra, punto, ultimo).mid(3) +
                                   QStringLiteral(" (no se pudieron leer las guardadas: ") + DB_Functions::causa_para_usuario(e) + QLatin1Char(')');
        return resultado;
    }
    // From the last one down: the service numbers its notes one after another, so below a
    // number it does not hold there is none to look for.
    int consultadas = 0;
    for (qint64 numero = ultimo; numero >= desde; --numero) {
        // Comes before the count of consultations, so notes waiting in a file use up none of the
        // allowance.
        if (en_espera.contains(numero)) continue;
        const QString nota = la_nota(letra, punto, numero);
        // Without the consultation point every remaining number would fail alike, so one entry is
        // enough and the loop ends.
        if (!consultar) {
            resultado.sin_saber << nota + QStringLiteral(" (la consulta a la AFIP no está disponible)");
            break;
        }
        // The current number has not been asked about when the limit is reached, so the range
        // reported runs from desde up to and including it. If the limit were 3, with ultimo 10,
        // desde 5 and none waiting, 10, 9 and 8 are consulted and the range is 5 to 7.
        if (consultadas == kNotasPorConsulta) {
            const QString rango = QStringLiteral("las notas de crédito de la AFIP de la ") + la_nota(letra, punto, desde).mid(3) +
                                  QStringLiteral(" a la ") + nota.mid(3);
            // Where the books hold none of the letter here, those before are another program's:
            // they credit no invoice of the books, and are only logged.
            registrar(QStringLiteral("ER VTA008 - No se consultaron ") + rango + QStringLiteral(", que no están guardadas"), "E");
            // desde is 1 only when mayor_nota_guardada found nothing, so this condition is how the
            // code tells that the books hold a note of this letter here.
            if (desde > 1)
                resultado.sin_saber << rango + QStringLiteral(" (se consultan de a ") + QString::number(kNotasPorConsulta) +
                                           QStringLiteral(": presione otra vez)");
            break;
        }
        ++consultadas;
        const ComprobanteConsultado c = consultar(punto, codigo, numero);
        if (c.estado == ComprobanteConsultado::Estado::Inexistente) break;
        // No answer is kept apart from "does not exist": the note may well be there, so it is
        // reported as unknown, which holds back the new note.
        if (c.estado == ComprobanteConsultado::Estado::SinRespuesta) {
            registrar(QStringLiteral("ER VTA008 - La AFIP autorizó notas de crédito hasta el número ") + QString::number(ultimo) +
                          QStringLiteral(" y no respondió la consulta de ") + nota + QStringLiteral(", que no está guardada: ") + c.causa,
                      "E");
            resultado.sin_saber << nota + QStringLiteral(" (") + c.causa + QLatin1Char(')');
            break;
        }
        const ClaveComprobante acredita = En_Vuelo::factura_asociada(c);
        try {
            bool ya = false;
            // guardar_venta sets ya when the voucher was stored already and gives the ID it has.
            // That case is logged but left out of asentadas, because the books did not change and
            // the clerk has nothing new to look at.
            const qint32 id = guardar_venta(nota_del_registro(punto, letra, numero, c, acredita), &ya);
            registrar(QStringLiteral("La AFIP tiene ") + nota + de_la_factura(acredita) + QStringLiteral(" con el CAE ") + c.cae +
                          (ya ? QStringLiteral(", que ya estaba guardada con el ID '")
                              : QStringLiteral(", que no estaba guardada: se guardó con el ID '")) +
                          QString::number(id) + QLatin1Char('\''),
                      "I");
            if (!ya)
                resultado.asentadas << nota + de_la_factura(acredita) + QStringLiteral(", que la AFIP autorizó con el CAE ") + c.cae +
                                           QStringLiteral(" y no estaba guardada: se guardó como la tiene la AFIP");
        } catch (const ErrorBrisolvek& e) {
            registrar(QStringLiteral("ER VTA008 - No se pudo guardar ") + nota + QStringLiteral(", que tiene la AFIP: ") + e.descripcion(), "E");
            QString causa = DB_Functions::causa_para_usuario(e);
            // The clerk's version of the cause can be empty; the raw description then takes its
            // place, so the parentheses in the message are never left without a reason.
            if (causa.isEmpty()) causa = e.descripcion();
            resultado.sin_saber << nota + de_la_factura(acredita) + QStringLiteral(" (la tiene la AFIP y no se pudo guardar: ") + causa +
                                       QLatin1Char(')');
            break;
        }
    }
    return resultado;
}

// Runs the search for the three letters at the configured point of sale. With another printer
// model, or without the point that gives the last number, it returns an empty result and reports
// nothing.
NotasSegunAfip asentar_notas_no_guardadas() {
    NotasSegunAfip resultado;
    if (INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")) != En_Vuelo::kModeloElectronico) return resultado;
    const auto& ultimo_de = servicios_fiscales().FE_ultimo_autorizado;
    if (!ultimo_de) return resultado;
    const QString punto = INI_Functions::leer_parametro_ini(QStringLiteral("IF_PuntoDeVenta")).trimmed();
    for (const QString& letra : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
        QString causa;
        // An absent value means the service did not say, with the reason in causa; it is not the
        // same as 0, which means no note yet and makes the search return at once. One letter's
        // failure does not keep the next from being asked.
        const std::optional<qint64> ultimo = ultimo_de(codigo_nota_credito(letra), causa);
        if (!ultimo) {
            registrar(QStringLiteral("ER VTA008 - La AFIP no dijo su última nota de crédito ") + letra + QStringLiteral(": ") + causa, "E");
            resultado.sin_saber << QStringLiteral("las notas de crédito ") + letra + QStringLiteral(" del punto de venta ") + punto +
                                       QStringLiteral(" (la AFIP no dijo cuál es la última: ") + causa + QLatin1Char(')');
            continue;
        }
        resultado += asentar_notas_no_guardadas(punto, letra, *ultimo);
    }
    return resultado;
}

// To be run before a note of this letter is requested: first the stored notes without an invoice,
// then the pending files of the previous release. Both may reveal credits against the invoice that
// the books did not show, which would change what is left to credit.
NotasSegunAfip asentar_antes_de_nota(const QString& letra) {
    NotasSegunAfip resultado = asentar_notas_sin_factura(letra);
    for (auto& [ruta, p] : En_Vuelo::pendientes_legibles()) {
        // A file marked as printing is left alone, and so are notes that the current release
        // wrote, which are not settled here.
        if (p.imprimiendo || !En_Vuelo::nota_de_version_anterior(p.venta, p.afip.has_value())) continue;
        if (columna(p.venta, "letra").toString().trimmed().compare(letra.trimmed(), Qt::CaseInsensitive) != 0) continue;
        const QString nota = nota_en_espera(p);
        // With a request in the file, the voucher it asked for is what gets settled; otherwise the
        // file is settled from the sale it holds.
        const En_Vuelo::Resolucion r = p.afip ? En_Vuelo::asentar_solicitud(ruta, p, false) : En_Vuelo::asentar_archivo(ruta, p.venta);
        if (r.decision == En_Vuelo::Decision::SinSaber || r.decision == En_Vuelo::Decision::NoGuardada) {
            resultado.sin_saber << nota + QStringLiteral(", que esperaba la respuesta de la AFIP (") + r.causa + QLatin1Char(')');
            continue;
        }
        // A note the service did not register counts as resolved too, since its outcome is now
        // known. The invoice is added only to the "se guardó" branch: the conditional takes the
        // whole sum after the colon as its second value.
        resultado.asentadas << nota + QStringLiteral(", que esperaba la respuesta de la AFIP: ") +
                                   (r.decision == En_Vuelo::Decision::NoRegistrada
                                        ? QStringLiteral("la AFIP no la registró")
                                        : QStringLiteral("se guardó") + (p.venta.acredita.valida()
                                                                             ? QStringLiteral(" contra la factura ") + p.venta.acredita.texto()
                                                                             : QString()));
    }
    return resultado;
}

// Lists what asentar_antes_de_nota would have to settle, without asking the service or changing a
// file. The conditions on the pending files are the same as there and have to stay so, or the list
// would announce notes that are not dealt with, or miss some.
QStringList notas_por_consultar(const QString& letra) {
    QStringList notas = notas_guardadas_sin_factura(letra);
    for (const auto& [ruta, p] : En_Vuelo::pendientes_legibles())
        if (!p.imprimiendo && En_Vuelo::nota_de_version_anterior(p.venta, p.afip.has_value()) &&
            columna(p.venta, "letra").toString().trimmed().compare(letra.trimmed(), Qt::CaseInsensitive) == 0)
            notas << nota_en_espera(p) + QStringLiteral(", que espera la respuesta de la AFIP");
    return notas;
}

QString texto_notas_segun_afip(const NotasSegunAfip& notas) {
    if (notas.vacio()) return QString();
    QString texto = QStringLiteral(
        "No se pidió todavía esta nota de crédito: antes se consultó a la AFIP por las notas de crédito que podían "
        "acreditar la misma factura.");
    // Entries carry no full stop of their own: the separator closes each one and the last is
    // closed here. Those in sin_saber end in a parenthesis and are joined without it.
    if (!notas.asentadas.isEmpty()) texto += QStringLiteral("\n\n- ") + notas.asentadas.join(QStringLiteral(".\n- ")) + QLatin1Char('.');
    // The text before ends in "acredita", and the plural option starts with "n" to complete
    // "acreditan", so the two pieces must be edited together. The invitation to press again for
    // the note belongs to the else, so it appears only when nothing is left unknown.
    if (!notas.sin_saber.isEmpty())
        texto += QStringLiteral("\n\nNo se sabe todavía qué factura acredita") +
                 (notas.sin_saber.size() == 1 ? QStringLiteral(" esta nota de crédito") : QStringLiteral("n estas notas de crédito")) +
                 QStringLiteral(" de la AFIP:\n- ") + notas.sin_saber.join(QStringLiteral("\n- ")) +
                 QStringLiteral(
                     "\n\nMientras tanto no se emiten notas de crédito de esa letra: vuelva a presionar cuando la AFIP responda, o "
                     "consulte esa nota de crédito en el control de la AFIP y al soporte técnico.");
    else
        texto += QStringLiteral("\n\nRevise lo que queda por acreditar de la factura y presione otra vez para pedir la nota de crédito.");
    return texto;
}

// Each part is added only if it has notes, and join puts the blank line between them only when
// both are there. With neither, the text is empty.
QString texto_notas_al_iniciar(const NotasSegunAfip& notas) {
    QStringList partes;
    if (!notas.asentadas.isEmpty())
        partes << QStringLiteral("Se consultó a la AFIP por sus notas de crédito:\n- ") + notas.asentadas.join(QStringLiteral(".\n- ")) +
                      QLatin1Char('.');
    if (!notas.sin_saber.isEmpty())
        partes << QStringLiteral("No se sabe todavía qué factura acredita") +
                      (notas.sin_saber.size() == 1 ? QStringLiteral(" esta nota de crédito") : QStringLiteral("n estas notas de crédito")) +
                      QStringLiteral(
                          " de la AFIP, y no se emiten notas de crédito de su letra hasta saberlo (se vuelve a consultar al emitir "
                          "una):\n- ") +
                      notas.sin_saber.join(QStringLiteral("\n- "));
    return partes.join(QStringLiteral("\n\n"));
}

// Shows no box for an empty result. One unknown note is enough for the critical icon, because it
// keeps notes of that letter from being issued; resolved ones alone only call for a second look.
void informar_notas_segun_afip(const NotasSegunAfip& notas) {
    if (notas.vacio()) return;
    En_Vuelo::informar(texto_notas_segun_afip(notas), notas.sin_saber.isEmpty() ? Dialogos::Icono::Exclamacion : Dialogos::Icono::Critico,
                       kTituloNotaCredito);
}

}  // namespace Facturacion
