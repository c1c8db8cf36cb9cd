#include "fiscal/facsimil_fe.h"

#include <QDate>

#include <QDir>
#include <QHash>
#include <QMap>
#include <cmath>

#include "core/archivos.h"
#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/decimal_exacto.h"
#include "core/esquema_clientes.h"
#include "core/decimales.h"
#include "core/entidades_html.h"
#include "core/escritura_archivos.h"
#include "core/errores.h"
#include "core/indicadores.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/servicios_afip.h"
#include "core/soap.h"
#include "core/texto.h"
#include "fiscal/cabecera_guardada.h"
#include "fiscal/codigo_barras_afip.h"
#include "fiscal/codigos_afip.h"
#include "fiscal/comprobante_afip.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "fiscal/facsimil_impresion.h"
#include "fiscal/qr_afip.h"
#include "invoicing/letra_totales.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"

namespace CF = Configuracion_Fiscal;
using General_Functions::escribir_log;

namespace Impresora_Fiscal {
namespace {

// The CAE due date as the clerk and the buyer read it: the service's "yyyymmdd" as
// dd/mm/yyyy (a stored text that is no such date as it stands).
QString fecha_cae(const QString& vencimiento) {
    const QDate fecha = QDate::fromString(vencimiento.trimmed(), QStringLiteral("yyyyMMdd"));
    return fecha.isValid() ? fecha.toString(QStringLiteral("dd/MM/yyyy")) : vencimiento;
}

const QString kTituloErrorFactura = QStringLiteral("Error al generar la factura");

// The six cell styles of the line table.
const QString kEstiloCantidad = QStringLiteral("width: 79px ;height: 20px;background:#FFFFFF;color: #000000; text-align: center;");
const QString kEstiloDescripcion = QStringLiteral("width: 490px;height: 20px;background:#FFFFFF;color: #000000; text-align: left;");
const QString kEstiloUnitario = QStringLiteral("width: 114px;height: 20px;background:#FFFFFF;color: #000000; text-align: right;");
const QString kEstiloImporte = QStringLiteral("width: 109px;height: 20px;background:#FFFFFF;color: #000000; text-align: right;");
const QString kEstiloMonoTexto = QStringLiteral(
    "width: 79px ;height: 20px;background:#FFFFFF;color: #000000; text-align: left;font-family: monospace;font-size: 15px;");
const QString kEstiloMonoImporte = QStringLiteral(
    "width: 109px;height: 20px;background:#FFFFFF;color: #000000; text-align: right;font-family: monospace;font-size: 15px;");
const QString kFila = QStringLiteral("<tr style=\"height: 25px;\">");
const QString kRayaHtml = QStringLiteral("<hr style=\"margin-bottom:0;padding-top:0;\">");

void log_i(const QString& texto) { escribir_log(texto, QStringLiteral("I")); }

QString celda(const QString& estilo, const QString& contenido) {
    return QStringLiteral("<td style=\"") + estilo + QStringLiteral("\">") + contenido + QStringLiteral("</td>");
}

// A value from the sale or the settings as page text: markup characters escaped (the page
// is opened in a browser and shared), then the accented letters as entities when asked.
QString escapar(const QString& texto) { return General_Functions::texto_html(texto); }
QString html(const QString& texto) { return Internet_functions::html_entities_encode(escapar(texto)); }

// "####0.00": two decimals, the regional separator, rounded to cents by the rule of money
// totals (half away from zero).
QString importe_texto(double valor) { return Numeros::texto_dinero_centavos(Numeros::centavos(valor)); }

// A whole number padded with zeros to `digitos`; a text that is not a number stays as it is.
QString con_ceros_texto(const QString& texto, int digitos) {
    const QString t = texto.trimmed();
    if (!Numeros::es_numerico(t)) return texto;
    const double valor = Numeros::redondear(Numeros::a_numero(t), 0);
    const QString numero = QString::number(static_cast<qint64>(std::fabs(valor)));
    return (valor < 0 ? QStringLiteral("-") : QString()) + numero.rightJustified(digitos, QLatin1Char('0'));
}

// A cart cell as a number (regional form); a cell that is not one throws.
double numero_celda(const ListGrid* grilla, int fila, int columna) { return Numeros::a_numero(grilla->CellText(fila, columna)); }

// A cart cell's figure exactly as its text reads; a text that is no number throws as a_numero does.
Numeros::Importe importe_celda(const ListGrid* grilla, int fila, int columna) {
    const QString texto = grilla->CellText(fila, columna);
    if (const auto cifra = Numeros::Importe::leer(texto)) return *cifra;
    return Numeros::Importe::de_double(Numeros::a_numero(texto));
}

// A stored amount as a number, whichever decimal separator its text holds; false when it is none.
bool numero_guardado(const QVariant& valor, double& destino) {
    if (valor.isNull()) return false;
    if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Int || valor.typeId() == QMetaType::LongLong) {
        destino = valor.toDouble();
        return true;
    }
    const QString separador = General_Functions::separador_decimal();
    const QString otro = separador == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");
    const QString texto = valor.toString().replace(otro, separador);
    if (!Numeros::es_numerico(texto)) return false;
    destino = Numeros::a_numero(texto);
    return true;
}

// Where the block takes the rates other than 10,5 and 21 % that the voucher carries: their
// headings (the only marker of the monospace form) and their values.
const QString kMarcaOtrasTasas = QStringLiteral("<!-- IVA otras tasas -->");
const QString kMarcaOtrasValores = QStringLiteral("<!-- IVA otras tasas, importes -->");

QString bloque_iva_discriminado(bool comandera) {
    if (comandera)
        return kRayaHtml + QStringLiteral("<p style=\"font-family: monospace;font-size: 15px;text-align: left;margin-bottom:0;\">") +
               QStringLiteral("SubTotal (I): %VTA_STOT1%</br>Impuesto (II): %VTA_IBR%</br>Subtotal (I+II): %VTA_STOT2%<br>"
                              "IVA 10,5%: %VTA_IVA105%</br>IVA 21,0: %VTA_IVA21%</br>") +
               kMarcaOtrasTasas + QStringLiteral("IVA Total:%VTA_IVA%</p>");
    const QString valor124 = QStringLiteral("width: 124px;border-radius: 10px;border: 1px solid #F4F4F4;background:#FFFFFF;text-align: center;");
    const QString valor125 = QStringLiteral("width: 125px;border-radius: 10px;border: 1px solid #F4F4F4;background:#FFFFFF;text-align: center;");
    const QString t124 = QStringLiteral("width: 124px;");
    const QString t125 = QStringLiteral("width: 125px;");
    return QStringLiteral("<table style=\"height: 8px;width: 1000px; border-radius: 0px 0px 0px 0px;border: 2px solid #000000;"
                          "background:#F4F4F4;\" cellspacing=\"10\" cellpadding=\"7\" ><tbody><tr>") +
           celda(t124, QStringLiteral("&nbsp;SubTotal (I)")) + celda(t124, QStringLiteral("Impuesto (II)")) +
           celda(t125, QStringLiteral("&nbsp;Subtotal (I+II)")) + celda(t125, QStringLiteral("&nbsp; IVA 10,5%&nbsp;")) +
           celda(t125, QStringLiteral("&nbsp; IVA 21,0%&nbsp;")) + kMarcaOtrasTasas + celda(t125, QStringLiteral("&nbsp; IVA Total&nbsp;")) +
           QStringLiteral("</tr><tr>") + celda(valor124, QStringLiteral("%VTA_STOT1%&nbsp;")) + celda(valor124, QStringLiteral("%VTA_IBR%&nbsp;")) +
           celda(valor125, QStringLiteral("%VTA_STOT2%&nbsp;")) + celda(valor125, QStringLiteral("%VTA_IVA105%&nbsp;")) +
           celda(valor125, QStringLiteral("%VTA_IVA21%&nbsp;")) + kMarcaOtrasValores + celda(valor125, QStringLiteral("%VTA_IVA%&nbsp;")) +
           QStringLiteral("</tr></tbody></table>");
}

// The buyer's number as the page prints it: a CUIT (eleven digits) as NN-NNNNNNNN-N, whether
// it was stored with its dashes or without; any other number as stored.
QString documento_impreso(const QString& numero) {
    const QString digitos = numero.trimmed().remove(QLatin1Char('-'));
    if (digitos.size() != 11 || !General_Functions::son_digitos(digitos)) return numero;
    return digitos.left(2) + QLatin1Char('-') + digitos.mid(2, 8) + QLatin1Char('-') + digitos.right(1);
}

// The description a cart line shows under the setting IF_desc_art.
QString descripcion_carrito(const ListGrid* grilla, int fila, const QString& ajuste) {
    const QString descripcion = grilla->CellText(fila, 1);
    QString texto;
    if (ajuste == QStringLiteral("Descripción") || ajuste.isEmpty()) texto = descripcion;
    else if (ajuste == QStringLiteral("Grupo + Descripción")) texto = grilla->CellText(fila, 11) + QLatin1Char(' ') + descripcion;
    else if (ajuste == QStringLiteral("Código + Grupo + Descripción"))
        texto = grilla->CellText(fila, 10) + QLatin1Char(' ') + grilla->CellText(fila, 11) + QLatin1Char(' ') + descripcion;
    else if (ajuste == QStringLiteral("Código")) texto = grilla->CellText(fila, 10);
    const auto vacia = [](const QString& t) { return t.trimmed().isEmpty() || t.trimmed() == QLatin1String("0"); };
    if (vacia(texto)) texto = descripcion;
    if (vacia(texto)) texto = QStringLiteral("Art. S/D");
    return texto;
}

// The voucher's figures, worked as the sale stored them and the request carried them: the
// stored total split over the lines in proportion to their amounts (to the cent); per rate
// the base is the rate's amount over 1 + rate, rounded, and the VAT the rest; each rate's
// base split over its lines the same way, for the net amounts of a letter-A voucher.
struct LineaFiscal {
    Numeros::Importe importe;   // the line's amount with VAT, as the cart or the store has it
    double tasa = 0;
    Numeros::Importe cantidad;
};
struct TasaFiscal {
    double tasa = 0;
    std::int64_t importe = 0, base = 0;
    std::int64_t iva() const { return importe - base; }
};
struct Reparto {
    QList<std::int64_t> con_iva, neto;  // per line, cents
    QMap<std::int64_t, TasaFiscal> tasas;  // by the rate in hundredths of a percent
};


// The tax authority's VAT split kept with the voucher ("Id|BaseImp|Importe" joined by ";"), by
// the rate in hundredths of a percent, each rate's amount its base plus its VAT; empty when
// none is kept or a part cannot be read.
QMap<std::int64_t, TasaFiscal> tasas_autorizadas(const QString& guardadas) {
    QMap<std::int64_t, TasaFiscal> tasas;
    for (const QString& bloque : guardadas.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList partes = bloque.split(QLatin1Char('|'));
        if (partes.size() != 3) return {};
        const std::optional<double> tasa = Factura_Electronica::FE_tasa_alicuota(partes[0].trimmed().toInt());
        const auto base = Numeros::Importe::leer_punto(partes[1].trimmed());
        const auto iva = Numeros::Importe::leer_punto(partes[2].trimmed());
        if (!tasa.has_value() || !base || !iva) return {};
        const double valor = tasa.value();
        TasaFiscal& t = tasas[Numeros::centesimas_tasa(valor)];
        t.tasa = valor;
        t.base += base->centavos();
        t.importe += base->centavos() + iva->centavos();
    }
    return tasas;
}

// `neto` is the stored net (cents, without sign; 0 when none): the voucher as authorised, which
// may split its one rate's total other than this working does (AFIP's own rounding, taken
// when the clerk said the voucher AFIP holds was this sale). `autorizadas` is the split per
// rate the tax authority authorised, kept with the voucher: when it names the lines' rates,
// each rate's amount and base are its own, shared over that rate's lines, so the lines, the
// rates and their sums are the voucher's figures. Otherwise each rate is worked as above.
Reparto repartir(const QList<LineaFiscal>& lineas, std::int64_t total, std::int64_t neto,
                 const QMap<std::int64_t, TasaFiscal>& autorizadas = {}) {
    using Numeros::Importe;
    Reparto r;
    QList<Importe> pesos;
    for (const LineaFiscal& l : lineas) pesos << (l.importe.negativo() ? Importe() - l.importe : l.importe);
    r.con_iva = Numeros::repartir_centavos(total, pesos);
    r.neto = QList<std::int64_t>(lineas.size(), 0);
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        TasaFiscal& t = r.tasas[Numeros::centesimas_tasa(lineas[i].tasa)];
        t.tasa = lineas[i].tasa;
        t.importe += r.con_iva[i];
    }
    const bool de_la_afip = !autorizadas.isEmpty() && autorizadas.keys() == r.tasas.keys();
    if (de_la_afip) {
        r.tasas = autorizadas;
        for (auto it = r.tasas.cbegin(); it != r.tasas.cend(); ++it) {
            QList<qsizetype> de_la_tasa;
            QList<Importe> partes;
            for (qsizetype i = 0; i < lineas.size(); ++i)
                if (Numeros::centesimas_tasa(lineas[i].tasa) == it.key()) {
                    de_la_tasa << i;
                    partes << pesos[i];
                }
            const QList<std::int64_t> importes = Numeros::repartir_centavos(it->importe, partes);
            for (qsizetype k = 0; k < de_la_tasa.size(); ++k) r.con_iva[de_la_tasa[k]] = importes[k];
        }
    }
    const bool neto_guardado = !de_la_afip && r.tasas.size() == 1 && neto > 0 && neto < total;
    for (auto it = r.tasas.begin(); it != r.tasas.end(); ++it) {
        if (!de_la_afip) it->base = neto_guardado ? neto : Numeros::base_sin_iva(it->importe, it.key());
        QList<qsizetype> de_la_tasa;
        QList<Importe> partes;
        for (qsizetype i = 0; i < lineas.size(); ++i)
            if (Numeros::centesimas_tasa(lineas[i].tasa) == it.key()) {
                de_la_tasa << i;
                partes << Importe::de_centavos(r.con_iva[i]);
            }
        const QList<std::int64_t> netos = Numeros::repartir_centavos(it->base, partes);
        for (qsizetype k = 0; k < de_la_tasa.size(); ++k) r.neto[de_la_tasa[k]] = netos[k];
    }
    return r;
}

// The VAT split kept with the stored voucher ("" when none, or when it cannot be read: the
// facsimile is then worked from the lines).
QString alicuotas_guardadas(qint32 id_factura) {
    try {
        return DB_Functions::obtener_valor(QStringLiteral("SELECT FE_alicuotas FROM Brisolvek_facturas WHERE ID = ?"),
                                           QStringLiteral("internal"), {id_factura});
    } catch (const ErrorBrisolvek& e) {
        log_i(QStringLiteral("imprimir_facsimil_FE - no se pudieron leer las alícuotas de IVA guardadas: ") + e.descripcion());
        return QString();
    }
}

struct Contexto {
    bool letra_a = false;
    bool sin_iva = false;  // letter C: the voucher states no VAT, neither discriminated nor contained
    bool comandera = false;
    QString desc_art;
    QString tabla;
    std::int64_t total = 0;  // the stored total, cents, without sign
    std::int64_t neto = 0;   // the stored net, cents, without sign
    QMap<std::int64_t, TasaFiscal> autorizadas;  // the tax authority's split kept with the voucher
    Reparto reparto;
    Estado* estado = nullptr;
};

// One row of the line table; `cantidad` and `descripcion` as the page shows them.
void fila(Contexto& c, const QString& cantidad, const QString& descripcion, const QString& unitario, const QString& importe_linea) {
    if (!c.comandera)
        c.tabla += QStringLiteral("</tr>") + kFila + celda(kEstiloCantidad, cantidad) + celda(kEstiloDescripcion, descripcion) +
                   celda(kEstiloUnitario, unitario) + celda(kEstiloImporte, importe_linea) + QStringLiteral("</tr>");
    else
        c.tabla += QStringLiteral("</tr>") + kFila +
                   celda(kEstiloMonoTexto, cantidad + QStringLiteral(" x ") + unitario + QStringLiteral("<br>") + descripcion) +
                   celda(kEstiloMonoImporte, importe_linea) + QStringLiteral("</tr>");
}

// The line's amount as the voucher shows it (net for letter A) and its unit price, so that
// the quantity times the price gives the amount and the amounts add up to the total.
std::pair<QString, QString> cifras_linea(const Contexto& c, qsizetype i, const Numeros::Importe& cantidad) {
    const std::int64_t monto = c.letra_a ? c.reparto.neto.value(i) : c.reparto.con_iva.value(i);
    return {Numeros::texto_precio_unitario(monto, cantidad), Numeros::texto_dinero_centavos(monto)};
}

// The working sums of the sale state: the net at 21 % and at every other rate.
void sumas_de_estado(Contexto& c) {
    c.estado->FE_facsimil_neto_IVA21 = c.estado->FE_facsimil_neto_IVA105 = 0;
    for (auto it = c.reparto.tasas.cbegin(); it != c.reparto.tasas.cend(); ++it)
        (it.key() == 2100 ? c.estado->FE_facsimil_neto_IVA21 : c.estado->FE_facsimil_neto_IVA105) += static_cast<double>(it->base) / 100;
}

void lineas_carrito_detalle(Contexto& c, const ListGrid* grilla) {
    QList<LineaFiscal> lineas;
    for (int r = 0; r < grilla->Rows(); ++r)
        lineas << LineaFiscal{importe_celda(grilla, r, 3), numero_celda(grilla, r, 4), importe_celda(grilla, r, 0)};
    c.reparto = repartir(lineas, c.total, c.neto, c.autorizadas);
    for (int r = 0; r < grilla->Rows(); ++r) {
        const QString descripcion = descripcion_carrito(grilla, r, c.desc_art);
        const QString tasa = c.sin_iva ? QString() : QStringLiteral("  (IVA ") + Numeros::texto_numero(lineas[r].tasa) + QStringLiteral("%)");
        const QString d = html(descripcion + tasa);
        const auto [unitario, monto] = cifras_linea(c, r, lineas[r].cantidad);
        fila(c, escapar(grilla->CellText(r, 0)), d, unitario, monto);
    }
    sumas_de_estado(c);
}

// The one "Varios" row of a voucher issued without detail: the total, or for letter A its net.
void fila_varios(Contexto& c, const QList<LineaFiscal>& lineas) {
    c.reparto = repartir(lineas, c.total, c.neto, c.autorizadas);
    std::int64_t neto = 0;
    for (const std::int64_t n : c.reparto.neto) neto += n;
    const QString p = Numeros::texto_dinero_centavos(c.letra_a ? neto : c.total);
    if (!c.comandera)
        c.tabla += QStringLiteral("</tr>") + kFila + celda(kEstiloCantidad, QString()) + celda(kEstiloDescripcion, html(QStringLiteral("Varios"))) +
                   celda(kEstiloUnitario, p) + celda(kEstiloImporte, p) + QStringLiteral("</tr>");
    else
        c.tabla += QStringLiteral("</tr><tr>") + celda(kEstiloMonoTexto, QStringLiteral("1 x ") + p + QStringLiteral("<br>") + QStringLiteral("Varios")) +
                   celda(kEstiloMonoImporte, p) + QStringLiteral("</tr>");
    sumas_de_estado(c);
}

void lineas_carrito_resumen(Contexto& c, const ListGrid* grilla) {
    QList<LineaFiscal> lineas;
    for (int r = 0; r < grilla->Rows(); ++r)
        lineas << LineaFiscal{importe_celda(grilla, r, 3), numero_celda(grilla, r, 4), Numeros::Importe()};
    fila_varios(c, lineas);
}

// The stored lines, one row each, or the one "Varios" row of a voucher issued without detail.
// A quantity or amount that cannot be read counts 0.
void lineas_guardadas(Contexto& c, qint32 id_factura, bool sin_detalle) {
    log_i(QStringLiteral("imprimir_facsimil_FE - recupero de la base de datos"));
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(
        QStringLiteral("SELECT cantidad, Descripcion_nueva, precio_final, iva, Codigo, ") + Esquema_Clientes::kColumnaPrecioFinalExacto +
            QStringLiteral(" FROM brisolvek_Factura_items WHERE Factura_ID = ? ORDER BY \"Offset\""),
        QStringLiteral("internal"), {id_factura});
    const int cantidad_filas = filas.es_tabla() ? filas.cantidad_filas() : 0;
    log_i(QStringLiteral("imprimir_facsimil_FE - armo el html del cuerpo de la factura ('") + QString::number(cantidad_filas) +
          QStringLiteral("' elementos)"));
    QList<LineaFiscal> lineas;
    for (int i = 0; i < cantidad_filas; ++i) {
        double cantidad = 0, tasa = 0;
        numero_guardado(filas.valor(0, i), cantidad);
        numero_guardado(filas.valor(3, i), tasa);
        // The line amount as it was formed: its exact text where the row keeps one.
        const Numeros::Importe monto = Numeros::importe_guardado(filas.valor(2, i), filas.valor(5, i)).value_or(Numeros::Importe());
        lineas << LineaFiscal{monto, tasa, Numeros::Importe::de_double(std::fabs(cantidad))};
    }
    if (sin_detalle) {
        fila_varios(c, lineas);
        return;
    }
    c.reparto = repartir(lineas, c.total, c.neto, c.autorizadas);
    for (int i = 0; i < cantidad_filas; ++i) {
        log_i(QStringLiteral("agrego item '") + QString::number(i) + QStringLiteral("'."));
        const auto texto = [&](int campo) { return DB_Functions::texto_o_vacio(filas.valor(campo, i)); };
        QString descripcion;
        if (c.desc_art == QStringLiteral("Descripción") || c.desc_art.isEmpty() || c.desc_art == QStringLiteral("Grupo + Descripción"))
            descripcion = texto(1);
        else if (c.desc_art == QStringLiteral("Código + Grupo + Descripción"))
            descripcion = texto(4) + QStringLiteral(" - ") + texto(1);
        else if (c.desc_art == QStringLiteral("Código"))
            descripcion = texto(4);
        const QString tasa = texto(3);
        const auto [unitario, monto] = cifras_linea(c, i, lineas[i].cantidad);
        const QString d = c.sin_iva     ? html(descripcion)
                          : c.comandera ? html(descripcion + QStringLiteral("  (IVA ") + tasa + QStringLiteral("%)"))
                                        : html(descripcion) + QStringLiteral("  (IVA ") + escapar(tasa) + QStringLiteral("%)");
        fila(c, escapar(texto(0)), d, unitario, monto);
    }
    sumas_de_estado(c);
}

// The rates the voucher carries, as its page names them ("21%", "10,5% y 21%").
QString texto_tasas(const Reparto& r) {
    QStringList tasas;
    for (const TasaFiscal& t : r.tasas) tasas << Numeros::texto_numero(t.tasa) + QLatin1Char('%');
    if (tasas.isEmpty()) return QStringLiteral("21%");
    const QString ultima = tasas.takeLast();
    return tasas.isEmpty() ? ultima : tasas.join(QStringLiteral(", ")) + QStringLiteral(" y ") + ultima;
}

void falta_plantilla() {
    escribir_log(QStringLiteral("imprimir_facsimil_FE - NO SE ENCONTRO EL TEMPLATE DE LA FACTURA"), QStringLiteral("E"));
    const QString texto = QStringLiteral("Brisolvek no puede encontrar el archivo de template de factura. El archivo no se encuentra en la ruta "
                                         "esperada: ") +
                          Carpetas::carpeta_programa() + QStringLiteral(". Por favor pongase en contacto con Brisolvek para ayudarlo.");
    Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, kTituloErrorFactura);
    escribir_log(QStringLiteral("imprimir_facsimil_FE - ") + texto, QStringLiteral("E"));
    General_Functions::icono_estado(QStringLiteral("impresora_on"));
}

void plantilla_rechazada(const Problema_Plantilla& problema) {
    const QString ruta = Carpetas::carpeta_programa() + QStringLiteral("/factura.html");
    escribir_log(QStringLiteral("imprimir_facsimil_FE - La plantilla ") + ruta + QStringLiteral(" no se puede usar: ") + problema.motivo,
                 QStringLiteral("E"));
    Dialogos::instancia().mensaje(QStringLiteral("La plantilla de factura ") + ruta + QStringLiteral(" no se puede usar: ") + problema.motivo +
                                      QStringLiteral(".\n\nCorrija la línea %1 de la plantilla. La factura está guardada; su facsímil puede "
                                                     "imprimirse otra vez desde la Búsqueda de Facturas.")
                                          .arg(problema.linea),
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, kTituloErrorFactura);
    General_Functions::icono_estado(QStringLiteral("impresora_on"));
}

// Each placeholder ("%NAME%") of the page that `marcadores` names, filled with its value in one
// pass over the page's own text: a value is never read again, so a placeholder or any other
// text inside it prints as written.
QString llenar_marcadores(QStringView pagina, const QHash<QString, QString>& marcadores) {
    QString llena;
    llena.reserve(pagina.size());
    qsizetype copiado = 0;
    for (qsizetype i = pagina.indexOf(u'%'); i >= 0;) {
        const qsizetype j = pagina.indexOf(u'%', i + 1);
        if (j < 0) break;
        const auto valor = marcadores.constFind(pagina.sliced(i, j + 1 - i).toString());
        if (valor == marcadores.cend()) {
            i = j;  // that "%" may open the next one
            continue;
        }
        llena += pagina.sliced(copiado, i - copiado);
        llena += *valor;
        copiado = j + 1;
        i = pagina.indexOf(u'%', copiado);
    }
    llena += pagina.sliced(copiado);
    return llena;
}

// The page into place through a temporary file; "" or what went wrong.
QString guardar_pagina(const QString& ruta, const QString& pagina) {
    return Escritura_Archivos::causa(Escritura_Archivos::escribir(ruta, (pagina + QStringLiteral("\r\n")).toUtf8()));
}

}  // namespace

namespace {

// The placeholders `marcador` of a page from the shop's template, each taken out with what
// holds it: the paragraph, whole (with the blanks before it and its own line end), or, with
// `celdas`, the content of a table cell, whose tags stay so that its row keeps its other cells
// in place; where neither holds it, the placeholder alone. The page is read forward once and
// written anew: an opening is looked for back only as far as what is done, and the first close
// of each kind ahead is kept while it lies ahead.
void quitar_con_lo_que_lo_tiene(QString& pagina, const QString& marcador, bool celdas) {
    if (marcador.isEmpty()) return;
    const QStringView p(pagina);
    const auto es = [&](qsizetype i, QLatin1String texto) { return p.mid(i, texto.size()).compare(texto, Qt::CaseInsensitive) == 0; };
    // "<p" or "<td" at i, followed by a blank or ">".
    const auto abre = [&](qsizetype i, QLatin1String inicio) {
        const qsizetype tras = i + inicio.size();
        return tras < p.size() && es(i, inicio) && (Internet_functions::es_blanco(p.at(tras)) || p.at(tras) == u'>');
    };
    struct Cierre {
        QLatin1String etiqueta;
        qsizetype posicion = -1, buscado_desde = -1;
        qsizetype tras(QStringView p, qsizetype en) {
            if (buscado_desde < 0 || en < buscado_desde || (posicion >= 0 && en > posicion)) {
                buscado_desde = en;
                posicion = p.indexOf(etiqueta, en, Qt::CaseInsensitive);
            }
            return posicion;
        }
    };
    Cierre fin_parrafo{QLatin1String("</p>")}, fin_celda{QLatin1String("</td>")};
    QString resultado;
    qsizetype copiado = 0;
    for (qsizetype en = p.indexOf(marcador); en >= 0; en = p.indexOf(marcador, copiado)) {
        // The nearest paragraph (or cell) opened before the placeholder and not closed since.
        qsizetype desde = -1;
        bool celda = false, sin_parrafo = false, sin_celda = !celdas;
        for (qsizetype i = en - 1; i >= copiado && !(sin_parrafo && sin_celda); --i) {
            if (p.at(i) != u'<') continue;
            if (es(i, QLatin1String("</p>"))) {
                sin_parrafo = true;
            } else if (es(i, QLatin1String("</td>"))) {
                sin_celda = true;
            } else if (!sin_parrafo && abre(i, QLatin1String("<p"))) {
                desde = i;
                break;
            } else if (!sin_celda && abre(i, QLatin1String("<td"))) {
                desde = i;
                celda = true;
                break;
            }
        }
        const qsizetype cierre = desde < 0 ? -1 : (celda ? fin_celda : fin_parrafo).tras(p, en);
        const qsizetype contenido = celda ? p.mid(desde, en - desde).indexOf(u'>') : 0;
        if (cierre < 0 || contenido < 0) {
            resultado += p.mid(copiado, en - copiado);
            copiado = en + marcador.size();
        } else if (celda) {
            resultado += p.mid(copiado, desde + contenido + 1 - copiado);
            copiado = cierre;
        } else {
            while (desde > copiado && (p.at(desde - 1) == u' ' || p.at(desde - 1) == u'\t')) --desde;
            resultado += p.mid(copiado, desde - copiado);
            if (desde == copiado)
                while (!resultado.isEmpty() && (resultado.back() == u' ' || resultado.back() == u'\t')) resultado.chop(1);
            qsizetype hasta = cierre + 4;
            if (p.mid(hasta, 2) == QLatin1String("\r\n")) hasta += 2;
            else if (p.mid(hasta, 1) == QLatin1String("\n")) hasta += 1;
            copiado = hasta;
        }
    }
    if (copiado == 0) return;
    resultado += p.mid(copiado);
    pagina = resultado;
}

}  // namespace

void linea_opcional(QString& pagina, const QString& marcador, const QString& valor) {
    if (!valor.isEmpty()) pagina.replace(marcador, valor);
    else quitar_con_lo_que_lo_tiene(pagina, marcador, false);
}

void sin_documento_del_comprador(QString& pagina) {
    quitar_con_lo_que_lo_tiene(pagina, QStringLiteral("%COMP_CUIT%"), true);
    pagina.replace(QStringLiteral("%COMP_T_DOC%:"), QString());
}

QString nombre_archivo_facsimil(const QString& razon_social) {
    QString nombre = razon_social;
    for (const QString& quitar : {QStringLiteral("\""), QStringLiteral("/"), QStringLiteral("\\"), QStringLiteral("#")}) nombre.remove(quitar);
    const QList<QPair<QString, QString>> cambios = {
        {QStringLiteral("ñ"), QStringLiteral("n")}, {QStringLiteral("Ñ"), QStringLiteral("N")}, {QStringLiteral("á"), QStringLiteral("a")},
        {QStringLiteral("é"), QStringLiteral("e")}, {QStringLiteral("í"), QStringLiteral("i")}, {QStringLiteral("ó"), QStringLiteral("o")},
        {QStringLiteral("ú"), QStringLiteral("u")}, {QStringLiteral("ü"), QStringLiteral("u")}, {QStringLiteral(" "), QStringLiteral("_")},
        {QStringLiteral("-"), QStringLiteral("_")}, {QStringLiteral("'"), QString()},            {QStringLiteral(":"), QStringLiteral("_")},
    };
    for (const auto& [de, a] : cambios) nombre.replace(de, a);
    return General_Functions::limpiar_nombre_archivo(nombre);
}

std::optional<Facsimil> armar_facsimil_FE(const ListGrid* grilla, qint32 id_factura, double, double, bool con_detalle,
                                          bool desde_base, const QString& tipo_documento, const QString& comprobante_de_origen) {
    log_i(QStringLiteral("imprimir_facsimil_FE - Inicializo la funcion"));
    QString pagina;
    try {
        pagina = General_Functions::leer_archivo(Carpetas::carpeta_programa() + QStringLiteral("/factura.html"));
    } catch (const ErrorBrisolvek&) {
        pagina.clear();
    }
    if (pagina.isEmpty()) {
        falta_plantilla();
        return std::nullopt;
    }
    // A template the print copy could not be laid out from in reasonable time is refused here,
    // before anything is written: the clerk learns what to fix and where.
    if (const std::optional<Problema_Plantilla> problema = revisar_plantilla(pagina)) {
        plantilla_rechazada(*problema);
        return std::nullopt;
    }

    log_i(QStringLiteral("imprimir_facsimil_FE - Hago la query para levantar los datos de la factura encabezados"));
    const DB_Functions::Filas cabecera = cabecera_por_id(id_factura, QStringLiteral("imprimir_facsimil_FE"));
    const auto campo = [&](int i) { return DB_Functions::texto_o_vacio(cabecera.valor(i, 0)); };
    const auto monto = [&](int i) { return cabecera.valor(i, 0).isNull() ? 0.0 : cabecera.valor(i, 0).toDouble(); };
    const QString letra = campo(kCampoLetra), tipo = campo(kCampoTipo), numero = campo(kCampoCaeId);
    const QString razon_social = campo(kCampoRazonSocial), cliente = campo(kCampoCliente), forma_de_pago = campo(kCampoFormaDePago);
    const QString cae = campo(kCampoCae), vencimiento = campo(kCampoCaeVencimiento), marca = campo(kCampoInsertTimestamp);
    const double total_neto = monto(kCampoTotalNeto), total = monto(kCampoTotal), total_iva = monto(kCampoTotalIva);
    const QString documento = campo(kCampoTipoDoc).isEmpty() ? tipo_documento : campo(kCampoTipoDoc);

    Contexto c;
    c.letra_a = letra == QLatin1String("A");
    c.sin_iva = !Facturacion::letra_con_iva(letra);
    c.comandera = CF::leer(CF::kComandera).toUpper() == QLatin1String("SI");
    c.desc_art = CF::leer(CF::kDescripcionArticulo);
    c.estado = &estado();

    QString bloque;
    if (c.letra_a) {
        log_i(QStringLiteral("imprimir_facsimil_FE - Hago que salga el IVA Discriminado"));
        bloque = bloque_iva_discriminado(c.comandera);
    }
    log_i(QStringLiteral("imprimir_facsimil_FE - Reemplazo los token del HTML de mas de 255 caracteres Con los valores verdaderos"));
    pagina = General_Functions::replace_more255(pagina, QStringLiteral("%SUBTOTAL_DISCRIMINANDO_IVA%"), bloque);

    log_i(QStringLiteral("imprimir_facsimil_FE - Reemplazo los token del HTML Con los valores verdaderos"));
    const QString cuit_comercio = CF::leer(CF::kCuit);
    // The voucher's own point of sale, as stored with it (the setting may have changed since).
    QString punto_de_venta = campo(kCampoPuntoVenta).trimmed();
    if (punto_de_venta.isEmpty()) punto_de_venta = CF::leer(CF::kPuntoDeVenta);
    // A voucher of the testing environment has no fiscal value whatever the setting says now; one
    // that does not say its environment is taken as of the one configured.
    const qint64 homologacion = cabecera.valor(kCampoHomologacion, 0).toLongLong();
    const bool de_prueba = homologacion < 0 ? !CF::modo_produccion() : homologacion != 0;
    const QString tipo_visible = !de_prueba ? html(tipo) : html(tipo.toUpper()) + QStringLiteral(" SIN VALOR FISCAL");
    const QString codigo_barras = armar_codigo_de_barras_AFIP(cuit_comercio, letra, punto_de_venta, cae, vencimiento, tipo);
    // The issuer, as the printed form of an electronic voucher names it (a template without
    // these placeholders is filled as before).
    const CF::Emisor emisor = CF::emisor(letra);
    // Until the end the page is changed only by what its own text and the program's markup hold;
    // the values of the sale and the settings wait here, and go in once, in one pass over it.
    QHash<QString, QString> marcadores;
    const auto opcional = [&](const QString& marcador, const QString& valor) {
        if (valor.isEmpty()) linea_opcional(pagina, marcador, valor);
        else marcadores.insert(marcador, valor);
    };
    opcional(QStringLiteral("%EMISOR_TEL%"), html(emisor.telefono));
    opcional(QStringLiteral("%EMISOR_IIBB%"), html(emisor.ingresos_brutos));
    opcional(QStringLiteral("%EMISOR_INICIO_ACT%"), html(emisor.inicio_actividades));
    const QString documento_comprador = campo(kCampoCuit);
    if (Factura_Electronica::FE_sin_documento(documento_comprador)) sin_documento_del_comprador(pagina);
    pagina.replace(QStringLiteral("Total: $ %VTA_TOTAL%"), QStringLiteral("Total: ") + importe_texto(total));
    const QList<QPair<QString, QString>> reemplazos = {
        {QStringLiteral("%EMISOR_RS%"), html(emisor.razon_social)},
        {QStringLiteral("%EMISOR_DOM%"), html(emisor.domicilio)},
        {QStringLiteral("%EMISOR_T_IVA%"), escapar(emisor.condicion_iva)},
        {QStringLiteral("%T_FAC%"), escapar(letra)},
        {QStringLiteral("%C_FAC%"), Factura_Electronica::FE_codigo_tipo_comprobante(letra, tipo)},
        {QStringLiteral("%T_DOC%"), tipo_visible},
        {QStringLiteral("%NRO_FACTURA%"), escapar(con_ceros_texto(numero, 8))},
        {QStringLiteral("%NRO_PTO_VENTA%"), escapar(con_ceros_texto(punto_de_venta, 5))},
        {QStringLiteral("%DD%"), escapar(marca.mid(6, 2))},
        {QStringLiteral("%MM%"), escapar(marca.mid(4, 2))},
        {QStringLiteral("%YYYY%"), escapar(marca.mid(0, 4))},
        {QStringLiteral("%NRO_CUIT%"), escapar(cuit_comercio)},
        {QStringLiteral("%COMP_RS%"), html(razon_social)},
        {QStringLiteral("%COMP_DOM%"), html(campo(kCampoDomicilio))},
        {QStringLiteral("%COMP_LOC%"), html(campo(kCampoProvincia))},
        {QStringLiteral("%COMP_T_IVA%"), escapar(cliente.mid(4))},
        {QStringLiteral("%COMP_CUIT%"), escapar(documento_impreso(documento_comprador))},
        {QStringLiteral("%VTA_COND%"), html(forma_de_pago)},
        {QStringLiteral("%VTA_STOT1%"), importe_texto(total_neto)},
        {QStringLiteral("%VTA_IBR%"), Numeros::texto_dinero_centavos(0)},
        {QStringLiteral("%VTA_STOT2%"), importe_texto(total_neto)},
        {QStringLiteral("%VTA_CAE%"), escapar(cae)},
        {QStringLiteral("%VTA_CAE_CONFECHAYCUIT_ESPACIO%"), codigo_barras},
        {QStringLiteral("%VTA_CAE_FV%"), escapar(fecha_cae(vencimiento))},
        {QStringLiteral("%COMP_T_DOC%"), escapar(documento)},
        {QStringLiteral("%ID_DOC_ORIG%"), escapar(comprobante_de_origen)},
        {QStringLiteral("%SUJETO_A_RETENCION%"), c.letra_a ? QStringLiteral("Operaci&oacute;n Sujeta a Retenci&oacute;n") : QString()},
    };
    for (const auto& [marcador, valor] : reemplazos) marcadores.insert(marcador, valor);

    const QString json = armar_QR_AFIP(cae);
    const QString base64 = encode_base64(json);
    // The payload sits inside a script element: no "<" may close it.
    marcadores.insert(QStringLiteral("%JSON%"), QString(json).replace(QLatin1Char('<'), QStringLiteral("\\u003c")));
    marcadores.insert(QStringLiteral("%JSON_ENCODED%"), base64);
    log_i(QStringLiteral("imprimir_facsimil_FE - terimno de armar el QR"));

    log_i(QStringLiteral("imprimir_facsimil_FE - me fijo si me pasaron un carrito o tengo que recuperar la factura de la base de datos"));
    // The lines share the stored total (the cart's surcharge and discount are in it already).
    c.total = Numeros::centavos(std::fabs(total));
    c.neto = Numeros::centavos(std::fabs(total_neto));
    c.autorizadas = tasas_autorizadas(alicuotas_guardadas(id_factura));
    if (desde_base) {
        lineas_guardadas(c, id_factura, cabecera.valor(kCampoSinDetalle, 0).toInt() == 1);
    } else {
        log_i(QStringLiteral("imprimir_facsimil_FE - recupero del carrito"));
        if (!grilla)
            throw ErrorBrisolvek(ErrorBrisolvek::kArchivo, QStringLiteral("No hay un carrito del que tomar las líneas de la factura."),
                                 QStringLiteral("imprimir_facsimil_FE"));
        if (con_detalle) lineas_carrito_detalle(c, grilla);
        else lineas_carrito_resumen(c, grilla);
    }

    // The VAT per rate as the voucher carried it; its total is the stored one.
    std::int64_t suma_iva = 0;
    QString titulos, valores, renglones;
    for (auto it = c.reparto.tasas.cbegin(); it != c.reparto.tasas.cend(); ++it) {
        suma_iva += it->iva();
        if (it.key() == 1050 || it.key() == 2100) continue;
        const QString tasa = Numeros::texto_numero(it->tasa);
        const QString iva = Numeros::texto_dinero_centavos(it->iva());
        titulos += celda(QStringLiteral("width: 125px;"), QStringLiteral("&nbsp; IVA ") + tasa + QStringLiteral("%&nbsp;"));
        valores += celda(QStringLiteral("width: 125px;border-radius: 10px;border: 1px solid #F4F4F4;background:#FFFFFF;text-align: center;"),
                         iva + QStringLiteral("&nbsp;"));
        renglones += QStringLiteral("IVA ") + tasa + QStringLiteral("%: ") + iva + QStringLiteral("</br>");
    }
    const std::int64_t iva_guardado = Numeros::centavos(std::fabs(total_iva));
    const QString texto_iva = Numeros::texto_dinero_centavos(iva_guardado != 0 || c.reparto.tasas.isEmpty() ? iva_guardado : suma_iva);
    pagina.replace(kMarcaOtrasTasas, c.comandera ? renglones : titulos);
    pagina.replace(kMarcaOtrasValores, valores);
    marcadores.insert(QStringLiteral("%VTA_IVA105%"), Numeros::texto_dinero_centavos(c.reparto.tasas.value(1050).iva()));
    marcadores.insert(QStringLiteral("%VTA_IVA21%"), Numeros::texto_dinero_centavos(c.reparto.tasas.value(2100).iva()));
    marcadores.insert(QStringLiteral("%VTA_IVA%"), texto_iva);
    opcional(QStringLiteral("%COMP_T_IVA COMP_IVA%"), c.sin_iva ? QString() : texto_tasas(c.reparto));

    log_i(QStringLiteral("imprimir_facsimil_FE - Pongo el texto para los monotributistas"));
    if (c.letra_a && cliente.startsWith(QLatin1Char('M')))
        c.tabla += QStringLiteral("</tr>") + kFila + QStringLiteral("<td colspan=4 style=\"background:#FFFFFF;color: #000000;\"></td></tr>") + kFila +
                   QStringLiteral("<td colspan=4 style=\"width: 79px ;height: 20px;background:#FFFFFF;color: #000000;font-weight:bold\">"
                                  "El cr&eacute;dito fiscal discriminado en el presente comprobante, s&oacute;lo podr&aacute; ser computado a "
                                  "efectos del R&eacute;gimen de Sostenimiento e Inclusi&oacute;n Fiscal para Peque&ntilde;os Contribuyentes de "
                                  "la Ley Nro. 27.618.</td></tr>");

    // The VAT contained in a consumer's price, which only a letter-B voucher states.
    if (!c.letra_a && !c.sin_iva) {
        if (!c.comandera) {
            pagina = General_Functions::replace_more255(pagina, QStringLiteral("Recibi(mos) la suma de:"),
                                                        QStringLiteral("R&eacute;gimen de Transparencia Fiscal al Consumidor (Ley 27.743)"));
            pagina.replace(QStringLiteral("%FORMA_DE_PAGO%"), Internet_functions::html_entities_encode(QStringLiteral("IVA Contenido")));
            pagina.replace(QStringLiteral("%VTA_TOTAL%"), texto_iva);
        } else {
            pagina.replace(QStringLiteral("<!-- CAE -->"),
                           kRayaHtml + QStringLiteral("<p style=\"font-family: monospace;font-size: 15px;text-align: left;text-decoration:bold;"
                                                  "margin-bottom:0;\">R&eacute;gimen de Transparencia Fiscal al Consumidor (Ley 27.743)<br>"
                                                  "&nbsp;&nbsp;&nbsp;IVA Contenido: ") +
                               texto_iva + QStringLiteral("<!-- CAE -->"));
        }
    }
    marcadores.insert(QStringLiteral("%FORMA_DE_PAGO%"), html(forma_de_pago));
    marcadores.insert(QStringLiteral("%VTA_TOTAL%"), importe_texto(total));
    marcadores.insert(QStringLiteral("%TABLA_ARTICULOS%"), c.tabla);

    pagina.replace(QStringLiteral("Administración Federal"), QStringLiteral("Agencia"));
    pagina.replace(QStringLiteral("Administraci&oacute;n Federal"), QStringLiteral("Agencia"));
    for (const char* ancho : {"80", "140"})
        pagina.replace(QStringLiteral("<img id=\"logo\" style=\"width: %1px;\"").arg(QLatin1String(ancho)),
                       QStringLiteral("ARCA<img id=\"logo\" style=\"width: 0px;\""));
    pagina = llenar_marcadores(pagina, marcadores);
    log_i(QStringLiteral("imprimir_facsimil_FE - Se termino de reemplazar los token"));

    Facsimil facsimil;
    facsimil.pagina = pagina;
    facsimil.ruta = Carpetas::carpeta_programa() + QStringLiteral("/Facturas/Factura_Electronica_") + QString::number(id_factura) +
                    QLatin1Char('_') + con_ceros_texto(numero, 7) + QLatin1Char('_') + nombre_archivo_facsimil(razon_social) + QStringLiteral(".html");
    facsimil.codigo_barras = codigo_barras;
    facsimil.qr_base64 = base64;
    facsimil.lineas = c.tabla;
    return facsimil;
}

void imprimir_facsimil_FE(const ListGrid* grilla, qint32 id_factura, bool abrir, double recargo, double descuento, bool con_detalle,
                          bool desde_base, const QString& tipo_documento, const QString& comprobante_de_origen) {
    const std::optional<Facsimil> facsimil =
        armar_facsimil_FE(grilla, id_factura, recargo, descuento, con_detalle, desde_base, tipo_documento, comprobante_de_origen);
    if (!facsimil) return;

    log_i(QStringLiteral("imprimir_facsimil_FE - Intento salvar la factura"));
    const QString carpeta = Carpetas::carpeta_programa() + QStringLiteral("/Facturas");
    Escritura_Archivos::crear_carpeta(carpeta);
    const QString ruta_pdf = facsimil->ruta.left(facsimil->ruta.size() - 5) + QStringLiteral(".pdf");
    QString falla;
    // The print copy first: the page stays the newest file of the folder.
    if (!imprimir_pdf(facsimil->pagina, facsimil->lineas, facsimil->codigo_barras, Internet_functions::kUrlPaginaQr + facsimil->qr_base64, ruta_pdf))
    {
        // The printer does not say why: a probe of the folder as large as a copy does (a full
        // disk, no permission, a file in place of the folder).
        const int error = Escritura_Archivos::probar_carpeta(carpeta, 1024 * 1024);
        falla = QStringLiteral("no se pudo escribir ") + ruta_pdf + (error != 0 ? QStringLiteral(" (") + Escritura_Archivos::causa(error) + QLatin1Char(')') : QString());
    }
    else if (const QString error = guardar_pagina(facsimil->ruta, facsimil->pagina); !error.isEmpty())
        falla = QStringLiteral("no se pudo escribir ") + facsimil->ruta + QStringLiteral(" (") + error + QLatin1Char(')');
    if (!falla.isEmpty()) {
        escribir_log(QStringLiteral("imprimir_facsimil_FE - ") + falla, QStringLiteral("E"));
        if (!desde_base)
            throw ErrorBrisolvek(ErrorBrisolvek::kArchivo, falla, QStringLiteral("imprimir_facsimil_FE"));
    }
    log_i(QStringLiteral("imprimir_facsimil_FE - se salvo a factura: ") + facsimil->ruta);
    log_i(QStringLiteral("imprimir_facsimil_FE - Abro el internet explorer o el chrome."));
    if (abrir) Dialogos::instancia().abrir_documento(ruta_pdf);
}

namespace {

// The stored credit note a facsimile's file belongs to ("Factura_Electronica_<ID>_…"), named
// as the clerk knows it ("nota de crédito A 00001-00000007"); "" for an invoice or a file
// whose sale cannot be read.
QString nota_del_facsimil(const QString& pdf) {
    const QString prefijo = QStringLiteral("Factura_Electronica_");
    if (!pdf.startsWith(prefijo)) return QString();
    bool ok = false;
    const qint32 id = pdf.mid(prefijo.size()).section(QLatin1Char('_'), 0, 0).toInt(&ok);
    if (!ok) return QString();
    try {
        const DB_Functions::Filas filas = cabecera_por_id(id, QStringLiteral("avisar_facsimiles_interrumpidos"));
        if (DB_Functions::texto_o_vacio(filas.valor(kCampoTipo, 0)) != QStringLiteral("Nota de Crédito")) return QString();
        return QStringLiteral("nota de crédito ") + DB_Functions::texto_o_vacio(filas.valor(kCampoLetra, 0)).trimmed() + QLatin1Char(' ') +
               con_ceros_texto(DB_Functions::texto_o_vacio(filas.valor(kCampoPuntoVenta, 0)).trimmed(), 5) + QLatin1Char('-') +
               con_ceros_texto(DB_Functions::texto_o_vacio(filas.valor(kCampoCaeId, 0)).trimmed(), 8);
    } catch (const ErrorBrisolvek&) {
        return QString();
    }
}

}  // namespace

void avisar_facsimiles_interrumpidos() {
    const QString carpeta = Carpetas::ruta_programa(QStringLiteral("Facturas"));
    const QStringList faltan = pdf_interrumpidos(carpeta);
    if (faltan.isEmpty()) return;
    // Each file named with the voucher it is of when that is a credit note, which the clerk
    // looks for as such.
    QStringList lista;
    int notas = 0;
    for (const QString& pdf : faltan) {
        const QString nota = nota_del_facsimil(pdf);
        notas += !nota.isEmpty();
        lista << (nota.isEmpty() ? pdf : pdf + QStringLiteral(" (") + nota + QLatin1Char(')'));
        escribir_log(QStringLiteral("Falta el facsímil ") + pdf +
                         (nota.isEmpty() ? QStringLiteral(" de una factura guardada") : QStringLiteral(" de la ") + nota + QStringLiteral(" guardada")) +
                         QStringLiteral(": su escritura se interrumpió"),
                     QStringLiteral("E"));
    }
    const bool una = faltan.size() == 1;
    const bool solo_facturas = notas == 0, solo_notas = notas == faltan.size();
    const QString que = una ? (solo_notas ? QStringLiteral("esta nota de crédito guardada, que quedó sin él:\n- ")
                                          : QStringLiteral("esta factura guardada, que quedó sin él:\n- "))
                            : solo_facturas ? QStringLiteral("estas facturas guardadas, que quedaron sin él:\n- ")
                            : solo_notas    ? QStringLiteral("estas notas de crédito guardadas, que quedaron sin él:\n- ")
                                            : QStringLiteral("estos comprobantes guardados, que quedaron sin él:\n- ");
    const QString cierre = una ? (solo_notas ? QStringLiteral("\n\nLa nota de crédito está guardada; su facsímil puede imprimirse otra vez "
                                                              "desde la Búsqueda de Facturas.")
                                             : QStringLiteral("\n\nLa factura está guardada; su facsímil puede imprimirse otra vez desde la "
                                                              "Búsqueda de Facturas."))
                               : solo_facturas ? QStringLiteral("\n\nLa factura está guardada; su facsímil puede imprimirse otra vez desde la "
                                                                "Búsqueda de Facturas.")
                                               : QStringLiteral("\n\nLos comprobantes están guardados; sus facsímiles pueden imprimirse otra "
                                                                "vez desde la Búsqueda de Facturas.");
    Dialogos::instancia().mensaje(QStringLiteral("Se interrumpió la escritura del facsímil de ") + que + lista.join(QStringLiteral("\n- ")) + cierre,
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Brisolvek"));
    // Forgotten only once the clerk has seen them: a start ended while the message is open
    // (closed from outside, a power cut) leaves them for the next start to tell again.
    olvidar_pdf_interrumpidos(carpeta, faltan);
}

}  // namespace Impresora_Fiscal
