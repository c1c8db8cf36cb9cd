/*
 * Turns the gross amounts of a sale, grouped by VAT rate, into nets and taxes in whole cents, and
 * writes them into the text of an AFIP authorisation request along with the buyer's details.
 * FE_calcular_importes does the arithmetic and its result goes to FE_completar_importes, which
 * fills the placeholders; a non-empty `rechazo` must stop that step, because the amounts are then
 * all zero. The checks answer a message for the user, or an empty text when there is nothing to
 * object to. Elements are placed by searching for literal marks in the template, not by parsing
 * XML, so a template must spell those marks exactly.
 */
#include "fiscal/comprobante_afip.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>

#include "core/archivos.h"
#include "core/carpetas.h"
#include "core/decimal_exacto.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "fiscal/codigos_afip.h"
#include "fiscal/configuracion_fiscal.h"
#include "invoicing/letra_totales.h"

namespace Factura_Electronica {
namespace {

using General_Functions::kCrLf;

struct IdAlicuota {
    double tasa;
    int id;
};
// Both lookups, rate to Id and Id to rate, read this table. The list of admitted rates in the
// message of FE_revisar_alicuotas is written by hand, so a change here has to be repeated there.
constexpr IdAlicuota kAlicuotas[] = {{0, 3}, {10.5, 4}, {21, 5}, {27, 6}, {5, 8}, {2.5, 9}};

QString texto_tasa(double tasa) { return Numeros::texto_numero(tasa) + QStringLiteral(" %"); }

}  // namespace

qint64 FE_centavos(double valor) { return Numeros::centavos(valor); }

QString FE_texto_centavos(qint64 centavos) {
    // The sign is set aside first because / and % would otherwise carry it into both parts: -307
    // becomes 307, then "3" and ".07", and ends as "-3.07".
    const qint64 absoluto = centavos < 0 ? -centavos : centavos;
    QString texto = QString::number(absoluto / 100);
    const qint64 resto = absoluto % 100;
    if (resto != 0) {
        // Padding to two digits keeps 5 cents as ".05" instead of ".5". One chop is enough
        // afterwards, since a non-zero remainder can end in a single zero at most: 12150 gives
        // "121.50", then "121.5".
        texto += QLatin1Char('.') + QStringLiteral("%1").arg(resto, 2, 10, QLatin1Char('0'));
        if (texto.endsWith(QLatin1Char('0'))) texto.chop(1);
    }
    return centavos < 0 ? QLatin1Char('-') + texto : texto;
}

// The comparison has a tolerance so that a rate that comes out of a computation with binary noise
// still finds its entry. The answer 0 cannot be mistaken for an Id, as the table has none with
// that value.
int FE_id_alicuota(double tasa) {
    for (const IdAlicuota& a : kAlicuotas)
        if (std::fabs(a.tasa - tasa) < 1e-9) return a.id;
    return 0;
}

std::optional<double> FE_tasa_alicuota(int id) {
    for (const IdAlicuota& a : kAlicuotas)
        if (a.id == id) return a.tasa;
    // Zero is a real rate (Id 3), so an unknown Id needs an answer that is not a number.
    return std::nullopt;
}

ImportesComprobante FE_calcular_importes(const QMap<double, Numeros::Importe>& brutos_por_tasa, bool monotributo,
                                         std::optional<qint64> total) {
    using Numeros::Importe;
    ImportesComprobante r;
    Importe suma;
    for (const Importe& bruto : brutos_por_tasa) suma += bruto;
    // This case leaves before the rates are looked at, so an unknown rate cannot refuse a voucher
    // without VAT. `iva` stays 0 and no blocks are made, which later removes the <Iva> element.
    if (monotributo) {
        r.total = r.neto = total.value_or(suma.centavos());
        return r;
    }
    QList<double> desconocidas;
    for (auto it = brutos_por_tasa.cbegin(); it != brutos_por_tasa.cend(); ++it)
        if (FE_id_alicuota(it.key()) == 0) desconocidas << it.key();
    if (!desconocidas.isEmpty()) {
        r.rechazo = FE_revisar_alicuotas(desconocidas);
        return r;
    }
    // The amount of each rate in cents, so that they add up to the rounded sum of all of them:
    // the voucher's total is then the sale's total, whatever the mix of rates.
    QList<double> tasas = brutos_por_tasa.keys();
    QList<qint64> brutos;
    for (const double tasa : tasas) brutos << brutos_por_tasa.value(tasa).centavos();
    // Rounding each rate alone can miss the total. With 10.004 at 10.5 % and 10.004 at 21 %, each
    // gives 1000 cents, but the sum 20.008 gives 2001, so one cent is left to hand out.
    qint64 diferencia = total.value_or(suma.centavos());
    for (const qint64 b : brutos) diferencia -= b;
    while (diferencia != 0) {
        // The cent goes to the rate whose rounding gave away most in that direction.
        const int paso = diferencia > 0 ? 1 : -1;
        qsizetype elegido = 0;
        std::optional<Importe> mayor;
        for (qsizetype i = 0; i < tasas.size(); ++i) {
            // The remainder is measured against the cents already adjusted, so a rate that has
            // just received a cent drops back and the next one goes elsewhere if another rate lost
            // more. When cents are taken away the sign is turned, so that the largest value marks
            // the rate rounded up the most.
            Importe resto = brutos_por_tasa.value(tasas[i]) - Importe::de_centavos(brutos[i]);
            if (paso < 0) resto = Importe() - resto;
            // The strict comparison leaves a tie with the first rate, which is the lowest because
            // QMap keeps its keys sorted. The result is therefore the same on every run.
            if (!mayor || resto > *mayor) {
                mayor = resto;
                elegido = i;
            }
        }
        brutos[elegido] += paso;
        diferencia -= paso;
    }
    for (qsizetype i = 0; i < tasas.size(); ++i) {
        AlicuotaIva a;
        a.tasa = tasas[i];
        a.id = FE_id_alicuota(a.tasa);
        a.base = Numeros::base_sin_iva(brutos[i], Numeros::centesimas_tasa(a.tasa));
        // Taking the VAT by subtraction keeps base plus VAT equal to the gross amount: 1000 cents
        // at 21 % give a base of 826 and a VAT of 174. Rounding both separately could lose or add
        // a cent.
        a.importe = brutos[i] - a.base;
        if (brutos[i] == 0) continue;  // nothing at that rate: no block
        r.alicuotas << a;
        r.neto += a.base;
        r.iva += a.importe;
    }
    // The map runs by rate, and Ids do not follow that order: 0, 2.5, 5 and 10.5 % would come out
    // as 3, 9, 8, 4.
    std::sort(r.alicuotas.begin(), r.alicuotas.end(), [](const AlicuotaIva& x, const AlicuotaIva& y) { return x.id < y.id; });
    r.total = r.neto + r.iva;
    return r;
}

QString FE_bloques_alicuotas(const ImportesComprobante& importes) {
    const QString s31(31, QLatin1Char(' '));
    QString texto;
    for (const AlicuotaIva& a : importes.alicuotas) {
        texto += QStringLiteral("<AlicIva>") + kCrLf + s31 + QStringLiteral("<Id>") + QString::number(a.id) + QStringLiteral("</Id>") + kCrLf +
                 s31 + QStringLiteral("<BaseImp>") + FE_texto_centavos(a.base) + QStringLiteral("</BaseImp>") + kCrLf + s31 +
                 QStringLiteral("<Importe>") + FE_texto_centavos(a.importe) + QStringLiteral("</Importe>") + kCrLf +
                 QString(27, QLatin1Char(' ')) + QStringLiteral("</AlicIva>") + kCrLf;
    }
    return texto;
}

void FE_completar_importes(QString& pedido, const ImportesComprobante& importes) {
    pedido.replace(QStringLiteral("%IMPORTE_NETO%"), FE_texto_centavos(importes.neto));
    pedido.replace(QStringLiteral("%IMPORTE_IVA%"), FE_texto_centavos(importes.iva));
    pedido.replace(QStringLiteral("%IMPORTE_TOTAL%"), FE_texto_centavos(importes.total));
    pedido.replace(QStringLiteral("%IVA21%"), FE_bloques_alicuotas(importes));
    // All the blocks, whatever their rates, have gone into the first mark. The second is only
    // emptied, so that its text does not stay in the request.
    pedido.replace(QStringLiteral("%IVA105%"), QString());
    if (importes.alicuotas.isEmpty()) {
        // This has to run after the replacement: only then does the element hold nothing but white
        // space, which is what the pattern looks for.
        static const QRegularExpression vacio(QStringLiteral("<Iva>\\s*</Iva>|<Iva\\s*/>"));
        pedido.remove(vacio);
    }
}

QString FE_completar_importes_por_tasa(QString& pedido, const QMap<double, Numeros::Importe>& brutos_por_tasa, const QString& letra) {
    const ImportesComprobante importes = FE_calcular_importes(brutos_por_tasa, !Facturacion::letra_con_iva(letra));
    // On a refusal `pedido` keeps its placeholders untouched, so the caller must look at the
    // answer before using it.
    if (importes.rechazo.isEmpty()) FE_completar_importes(pedido, importes);
    return importes.rechazo;
}

bool FE_condicion_IVA_valida(const QString& codigo) {
    // Codes are compared as text, so "05" or "5 " is not accepted where "5" is.
    static const QSet<QString> validos = {QStringLiteral("1"),  QStringLiteral("4"),  QStringLiteral("5"),  QStringLiteral("6"),
                                          QStringLiteral("7"),  QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"),
                                          QStringLiteral("13"), QStringLiteral("15"), QStringLiteral("16")};
    return validos.contains(codigo);
}

QString FE_revisar_condicion_IVA(const QString& letra) {
    if (FE_condicion_IVA_valida(FE_codigo_condicion_IVA(letra))) return QString();
    return QStringLiteral("La condición frente al IVA del comprador ('") + letra +
           QStringLiteral("') no tiene un código que la AFIP acepte para el receptor de un comprobante electrónico. Elija la "
                          "condición del IVA que corresponde al cliente e intente nuevamente. No se envió nada a la AFIP.");
}

QString FE_revisar_alicuotas(const QList<double>& tasas) {
    QStringList desconocidas;
    for (const double tasa : tasas)
        if (FE_id_alicuota(tasa) == 0 && !desconocidas.contains(texto_tasa(tasa))) desconocidas << texto_tasa(tasa);
    if (desconocidas.isEmpty()) return QString();
    return QStringLiteral("La AFIP no admite la alícuota de IVA ") + desconocidas.join(QStringLiteral(", ")) +
           QStringLiteral(" (admite 0 %, 2,5 %, 5 %, 10,5 %, 21 % y 27 %). Corrija el IVA de los artículos del carrito e intente "
                          "nuevamente. No se envió nada a la AFIP.");
}

QString FE_revisar_comprobante(const QString& letra, const QString& letra_iva_comprador, const QList<double>& tasas) {
    // Two different letters come in: `letra` is the voucher's and decides whether rates matter,
    // while `letra_iva_comprador` is the buyer's VAT condition and is checked for every voucher.
    const QString condicion = FE_revisar_condicion_IVA(letra_iva_comprador);
    if (!condicion.isEmpty()) return condicion;
    // A voucher without VAT (letter C) does not report the rates of its lines.
    if (!Facturacion::letra_con_iva(letra)) return QString();
    return FE_revisar_alicuotas(tasas);
}

QString FE_lineas_documento(const QString& tipo, const QString& numero) {
    const QString sangria(15, QLatin1Char(' '));
    return sangria + QStringLiteral("<DocTipo>") + tipo + QStringLiteral("</DocTipo>") + kCrLf + sangria + QStringLiteral("<DocNro>") +
           numero + QStringLiteral("</DocNro>");
}

bool FE_sin_documento(const QString& numero) {
    // Blanks around the number do not count, so " 0 " is no document, while "00" is taken as a
    // number.
    const QString n = numero.trimmed();
    return n.isEmpty() || n == QLatin1String("0");
}

QString FE_codigo_documento(const QString& tipo_documento) {
    return tipo_documento == QLatin1String("DNI") ? QStringLiteral("96") : QStringLiteral("80");
}

QString FE_documento_legible(const QString& codigo, const QString& numero) {
    const QString tipo = codigo.trimmed(), nro = numero.trimmed();
    if (tipo == QLatin1String("99")) return QStringLiteral("consumidor final sin identificar");
    // The codes are obtained from FE_codigo_documento, so what is read back here follows what the
    // request was given.
    if (tipo == FE_codigo_documento(QStringLiteral("CUIT"))) {
        // Eleven digits as a CUIT is written: "20-12345678-9".
        const QString digitos = QString(nro).remove(QLatin1Char('-'));
        // Hyphens are removed before counting, so "20123456789" and "20-12345678-9" read the same.
        // A number that is not eleven digits is shown as it came.
        const bool once = digitos.size() == 11 && std::all_of(digitos.begin(), digitos.end(), [](QChar c) { return c.isDigit(); });
        return QStringLiteral("CUIT ") +
               (once ? digitos.left(2) + QLatin1Char('-') + digitos.mid(2, 8) + QLatin1Char('-') + digitos.right(1) : nro);
    }
    if (tipo == FE_codigo_documento(QStringLiteral("DNI"))) return QStringLiteral("DNI ") + nro;
    return QStringLiteral("documento tipo ") + tipo + QStringLiteral(" número ") + nro;
}

QString FE_bloque_documento(const QString& tipo_documento, const QString& numero) {
    // The number is tested before the type: a "DNI" with number "0" goes out as type 99, not 96.
    if (FE_sin_documento(numero)) return FE_lineas_documento(QStringLiteral("99"), QStringLiteral("0"));
    return FE_lineas_documento(FE_codigo_documento(tipo_documento), QString(numero).remove(QLatin1Char('-')));
}

void FE_asegurar_condicion_receptor(QString& pedido) {
    // Either the placeholder or the element counts as present, so a second call adds nothing.
    if (pedido.contains(QStringLiteral("%CONDICIONIVARECEPTOR%")) || pedido.contains(QStringLiteral("<CondicionIVAReceptorId>"))) return;
    const QString marca = QStringLiteral("</MonCotiz>");
    const qsizetype i = pedido.indexOf(marca);
    if (i >= 0)
        pedido.insert(i + marca.size(), QStringLiteral("<CondicionIVAReceptorId>%CONDICIONIVARECEPTOR%</CondicionIVAReceptorId>"));
}

QString FE_leer_plantilla(const QString& archivo) {
    QString texto = General_Functions::leer_archivo(Carpetas::ruta_programa(archivo));
    if (archivo == QLatin1String("wsaa_cae.xml")) FE_asegurar_condicion_receptor(texto);
    return texto;
}

QString FE_poner_comprobante_asociado(const QString& pedido, const QString& bloque) {
    // The order of the marks matters. Where the template has both, the condition element follows
    // "</MonCotiz>", and looking for that one first would put the block between the two.
    for (const QString& marca : {QStringLiteral("</CondicionIVAReceptorId>"), QStringLiteral("</MonCotiz>")}) {
        const qsizetype i = pedido.indexOf(marca);
        if (i >= 0) return QString(pedido).insert(i + marca.size(), bloque);
    }
    return pedido;
}

}  // namespace Factura_Electronica
