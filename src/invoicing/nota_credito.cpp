#include "invoicing/nota_credito.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <cmath>

#include "core/db_functions.h"
#include "core/decimal_exacto.h"
#include "core/decimales.h"
#include "core/esquema_clientes.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/servicios_afip.h"
#include "core/texto.h"
#include "invoicing/archivo_venta_pendiente.h"
#include "invoicing/comprobante_en_vuelo.h"
#include "invoicing/letra_totales.h"
#include "invoicing/log_facturacion.h"
#include "invoicing/notas_segun_afip.h"
#include "invoicing/revision_venta_pendiente.h"
#include "invoicing/ventas_pendientes.h"

namespace Facturacion {
namespace {

const QString kError = QStringLiteral("ERROR");

// A number as the stored sale's columns take it (a point, no grouping).
QString texto_sql_de(double valor) { return Numeros::texto_sql(valor); }

// Whether a pending file holds the sale of that CAE.
bool en_archivo_pendiente(const QString& cae) {
    for (const QString& ruta : archivos_ventas_pendientes()) {
        try {
            if (leer_venta_pendiente(ruta).cae() == cae) return true;
        } catch (const ErrorBrisolvek&) {
            // Another unreadable file is not this one.
        }
    }
    return false;
}

// Every row of a query on the customer database, each a list of its fields. A failure to
// read (another program's lock, a damaged file) throws: read as no row, it would offer a
// credit note for an invoice "ERROR" and a total of 0.
QList<QVariantList> leer_filas(const QString& sql, const DB_Functions::Parametros& parametros) {
    DB_Functions::Conexion conexion;
    conexion.abrir(DB_Functions::kSelectorClientes);
    DB_Functions::Consulta consulta;
    consulta.abrir(sql, conexion, parametros);
    QList<QVariantList> filas;
    for (; !consulta.eof(); consulta.mover_siguiente()) {
        QVariantList fila;
        for (int c = 0; c < consulta.cantidad_campos(); ++c) fila << consulta.valor(c);
        filas << fila;
    }
    return filas;
}

QString motivo(const ErrorBrisolvek& error) {
    const QString causa = DB_Functions::causa_para_usuario(error);
    return causa.isEmpty() ? error.descripcion() : causa;
}

}  // namespace

IvaNotaCredito leer_iva_nota_credito() {
    IvaNotaCredito iva;
    iva.texto = General_Functions::punto_decimal(INI_Functions::leer_parametro_ini(QStringLiteral("iva")));
    bool ok = false;
    const double valor = QLocale::c().toDouble(iva.texto.trimmed(), &ok);
    if (ok && std::isfinite(valor)) {
        iva.valor = valor;
    } else {
        log(QStringLiteral("El valor del parametro de la configuracion IVA no es numerico (") + iva.texto + QStringLiteral(")."), "E");
    }
    return iva;
}

FacturaAcreditada leer_factura_acreditada(qint32 id) {
    FacturaAcreditada f;
    f.id = id;
    log(QStringLiteral("Inicializo el formulario con el ID =") + QString::number(id) + QLatin1Char('.'));
    QList<QVariantList> filas;
    try {
        filas = leer_filas(QStringLiteral("SELECT letra, Puntoventa, FE_CAE_ID, cliente, TIPO_DOC, cuit, razon_social, Domicilio, Provincia, "
                                          "fecha, Forma_de_pago, FE_CAE_numero, ") + Esquema_Clientes::sql_homologacion_de(QString()) +
                               QStringLiteral(" FROM Brisolvek_facturas WHERE ID = ?"),
                           {id});
    } catch (const ErrorBrisolvek& e) {
        f.error_lectura = motivo(e);
        log(QStringLiteral("No se pudo leer la factura ID =") + QString::number(id) + QStringLiteral(": ") + e.descripcion(), "E");
    }
    const auto campo = [&](int columna) { return DB_Functions::texto_o_vacio(filas.first().value(columna)); };
    if (!filas.isEmpty()) {
        f.encontrada = true;
        f.FE_CAE_ID = campo(2);
        f.punto_venta = campo(1).trimmed();
        f.numero = campo(0) + QLatin1Char(' ') + General_Functions::rellenar_ceros(campo(1), 5) + QLatin1Char('-') +
                   General_Functions::rellenar_ceros(f.FE_CAE_ID, 8);
        f.cliente = campo(3);
        f.tipo_doc = campo(4);
        f.cuit = QString(campo(5)).remove(QLatin1Char('-'));
        f.razon_social = campo(6);
        f.domicilio = campo(7);
        f.provincia = campo(8);
        const QDateTime fecha = QDateTime::fromString(campo(9), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        f.fecha = fecha.isValid() ? fecha.toString(QStringLiteral("yyyyMMdd")) : QString();
        f.forma_de_pago = campo(10);
        f.cae = campo(11);
        f.homologacion = filas.first().value(12).toLongLong() != 0;
        // Only what the invoice holds: no empty name or "()" for a consumer it did not identify.
        const QString documento = campo(5).trimmed() == QLatin1String("0") ? QString() : campo(5).trimmed();
        f.linea_cliente = (f.razon_social.trimmed() + (documento.isEmpty() ? QString() : QStringLiteral(" (") + documento + QLatin1Char(')')))
                              .trimmed();
    } else if (f.error_lectura.isEmpty()) {
        log(QStringLiteral("El numero de factura pasado como parametro al formulario no produjo resultados (") + QString::number(id) +
                QStringLiteral(")."),
            "E");
    }
    const QString letra = f.numero.left(1);
    static const QStringList letras = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    static const QStringList codigos = {QStringLiteral("003"), QStringLiteral("008"), QStringLiteral("013")};
    if (const qsizetype i = letras.indexOf(letra); i >= 0) {
        f.letra = letra;
        f.tipo_nota = QStringLiteral("Nota de Crédito ") + letra;
        f.codigo = codigos.at(i);
    } else {
        f.letra = f.tipo_nota = f.codigo = kError;
    }
    return f;
}

namespace {

using Numeros::Importe;

// A rate in hundredths of a percent, the key rates are compared and grouped by.
std::int64_t centesimas(double tasa) { return std::llround(tasa * 100); }

std::int64_t base_de(std::int64_t centavos, double tasa) { return Numeros::base_sin_iva(centavos, centesimas(tasa)); }

// A typed amount in cents.
std::int64_t en_centavos(double importe) { return Numeros::centavos(importe); }

}  // namespace

namespace {

// What the invoice charged at each rate, into `por_tasa`: its stored total (the sum of its
// lines for one stored without it) split over its lines in proportion to their Precio_final.
// Throws ErrorBrisolvek when its lines cannot be read.
void leer_por_tasa(FacturaAcreditada& f) {
    f.por_tasa.clear();
    const QList<QVariantList> filas =
        leer_filas(QStringLiteral("SELECT iva, Precio_final, ") + Esquema_Clientes::kColumnaPrecioFinalExacto +
                       QStringLiteral(" FROM Brisolvek_factura_items WHERE Factura_Id = ? ORDER BY Offset, ID"),
                   {f.id});
    QList<double> tasas;
    QList<Importe> pesos;
    Importe suma;
    for (const QVariantList& fila : filas) {
        const QVariant tasa = fila.value(0);
        const QVariant precio = fila.value(1);
        if (precio.isNull()) continue;
        bool ok = false;
        const double valor_tasa = tasa.isNull() ? 0 : QLocale::c().toDouble(General_Functions::punto_decimal(tasa), &ok);
        // The line amount as it was formed: its exact text where the row keeps one.
        const Importe monto = Numeros::importe_guardado(precio, fila.value(2)).value_or(Importe());
        const Importe peso = monto.negativo() ? Importe() - monto : monto;
        tasas << (ok ? valor_tasa : 0);
        pesos << peso;
        suma += peso;
    }
    std::int64_t total = suma.centavos();
    const QString guardado =
        DB_Functions::obtener_valor(QStringLiteral("SELECT Total FROM Brisolvek_facturas WHERE ID = ?"), DB_Functions::kSelectorClientes, {f.id});
    if (const auto t = Importe::leer_punto(General_Functions::punto_decimal(guardado)); t && !guardado.trimmed().isEmpty())
        total = t->centavos() < 0 ? -t->centavos() : t->centavos();
    const QList<std::int64_t> partes = Numeros::repartir_centavos(total, pesos);
    QMap<std::int64_t, FacturaAcreditada::ImporteTasa> por_tasa;
    for (qsizetype i = 0; i < partes.size(); ++i) {
        FacturaAcreditada::ImporteTasa& t = por_tasa[centesimas(tasas[i])];
        t.tasa = tasas[i];
        t.centavos += partes[i];
    }
    for (auto it = por_tasa.cbegin(); it != por_tasa.cend(); ++it) f.por_tasa << it.value();
}

}  // namespace

void calcular_maximos(FacturaAcreditada& f, const IvaNotaCredito& iva) {
    f.maximo_lleno = f.maximo_mitad = 0;
    f.por_tasa.clear();
    // Each reading goes on after the other's failure; the first failure is the one the clerk reads.
    const auto leer = [&f](void (*paso)(FacturaAcreditada&), const QString& que) {
        try {
            paso(f);
        } catch (const ErrorBrisolvek& e) {
            if (f.error_lectura.isEmpty()) f.error_lectura = motivo(e);
            log(QStringLiteral("No se pudieron leer ") + que + QStringLiteral(" de la factura ID =") + QString::number(f.id) + QStringLiteral(": ") +
                    e.descripcion(),
                "E");
        }
    };
    leer(leer_por_tasa, QStringLiteral("las líneas"));
    leer(leer_acreditado, QStringLiteral("las notas de crédito"));
    // What is left of the invoice at each rate, after the notes that credited it.
    const std::int64_t general = centesimas(tasa_general(iva));
    std::int64_t lleno = 0, mitad = 0;
    for (const FacturaAcreditada::ImporteTasa& t : std::as_const(f.por_tasa))
        (iva.valor && centesimas(t.tasa) == general ? lleno : mitad) += por_acreditar(f, t.tasa);
    f.maximo_lleno = static_cast<double>(lleno) / 100;
    f.maximo_mitad = static_cast<double>(mitad) / 100;
    log(QStringLiteral("El valor del del iva completo maximo para la nota de venta es  (") + Numeros::texto_numero(f.maximo_lleno) +
        QStringLiteral(")."));
    log(QStringLiteral("El valor del del iva a mitad maximo para la nota de venta es  (") + Numeros::texto_numero(f.maximo_mitad) +
        QStringLiteral(")."));
}

double tasa_general(const IvaNotaCredito& iva) { return iva.tasa() * 100; }

void leer_acreditado(FacturaAcreditada& f) {
    f.acreditado.clear();
    f.notas_sin_comprobante.clear();
    f.notas_apartadas.clear();
    f.por_consultar = f.letra == kError ? QStringList() : notas_por_consultar(f.letra);
    QMap<std::int64_t, FacturaAcreditada::ImporteTasa> por_tasa;
    const auto sumar = [&](const QVariant& tasa, const QVariant& precio) {
        if (precio.isNull()) return;
        bool ok = false;
        const double valor_tasa = tasa.isNull() ? 0 : QLocale::c().toDouble(General_Functions::punto_decimal(tasa), &ok);
        const Importe importe = Importe::de_double(std::fabs(QLocale::c().toDouble(General_Functions::punto_decimal(precio))));
        FacturaAcreditada::ImporteTasa& t = por_tasa[centesimas(ok ? valor_tasa : 0)];
        t.tasa = ok ? valor_tasa : 0;
        t.centavos += importe.centavos();
    };
    const ClaveComprobante clave = f.comprobante();
    // A note's own voucher, as its rows and its pending file name it: one note, counted once.
    const auto propio = [](const QVariant& letra, const QVariant& punto, const QVariant& numero) {
        return letra.toString().trimmed().toUpper() + QLatin1Char('|') + QString::number(punto.toString().trimmed().toLongLong()) +
               QLatin1Char('|') + QString::number(numero.toString().trimmed().toLongLong());
    };
    QSet<QString> guardadas;  // the stored notes' own vouchers and CAEs
    if (clave.valida()) {
        using namespace Esquema_Clientes;
        // One row per note: where a voucher of a note stands on two rows, its oldest.
        static const QString nota_propia =
            QStringLiteral("CASE WHEN IFNULL(n.FE_CAE_numero, '') <> '' AND ") + sql_numero_afip_de(QStringLiteral("n")) +
            QStringLiteral(" > 0 THEN ") + sql_letra_de(QStringLiteral("n")) + QStringLiteral(" || '|' || ") + sql_punto_de(QStringLiteral("n")) +
            QStringLiteral(" || '|' || ") + sql_numero_afip_de(QStringLiteral("n")) + QStringLiteral(" ELSE 'fila ' || n.ID END");
        // Asked at every opening of the window and every press: a statement the connection
        // keeps prepared. Its first column is never Null, so no row reads as none.
        static const QString sql =
            QStringLiteral("SELECT n.propio, n.cae, i.iva, i.Precio_final FROM (SELECT MIN(n.ID) AS ID, MIN(IFNULL(n.FE_CAE_numero, '')) AS cae, ") +
            nota_propia + QStringLiteral(" AS propio FROM Brisolvek_facturas n WHERE n.") + kColumnaAcreditaNumero +
            QStringLiteral(" = CAST(trim(?) AS INTEGER) AND n.") + kColumnaAcreditaPunto + QStringLiteral(" = CAST(trim(?) AS INTEGER) AND n.") +
            kColumnaAcreditaLetra + QStringLiteral(" = upper(trim(?)) AND n.") + kColumnaAcreditaTipo +
            QStringLiteral(" = ? AND n.tipo = 'Nota de Crédito' AND ") + sql_homologacion_de(QStringLiteral("n"), QStringLiteral("?")) +
            QStringLiteral(" = ? GROUP BY propio) n JOIN Brisolvek_factura_items i ON i.Factura_Id = n.ID");
        DB_Functions::Conexion conexion;
        conexion.abrir(DB_Functions::kSelectorClientes);
        const DB_Functions::Filas filas =
            DB_Functions::leer_filas(*conexion.sentencia(sql, {clave.numero, clave.punto_venta, clave.letra, kTipoAcreditado, f.homologacion ? 1 : 0,
                                                                      f.homologacion ? 1 : 0}));
        for (int fila = 0; fila < filas.cantidad_filas(); ++fila) {
            sumar(filas.valor(2, fila), filas.valor(3, fila));
            if (const QString cae = filas.valor(1, fila).toString(); !cae.isEmpty()) guardadas.insert(cae);
            guardadas.insert(filas.valor(0, fila).toString());
        }
    }
    // A note waiting in its pending file may be held by the tax authority: it counts until it
    // is settled.
    // A sale's item rows lack the first two columns of the insert (the header's ID and the offset).
    const int columna_iva = static_cast<int>(columnas_items().indexOf(QStringLiteral("iva"))) - 2;
    const int columna_precio = static_cast<int>(columnas_items().indexOf(QStringLiteral("Precio_final"))) - 2;
    QStringList apartados;
    const QStringList rutas = archivos_ventas_pendientes(&apartados);
    for (const auto& [ruta, pendiente] : En_Vuelo::pendientes_legibles(rutas)) {
        const VentaArmada& nota = pendiente.venta;
        if (!En_Vuelo::es_nota_de_credito(En_Vuelo::columna(nota, "tipo").toString())) continue;
        if (En_Vuelo::nota_de_version_anterior(nota, pendiente.afip.has_value())) {
            // One still asked of the tax authority is settled by its query, which says it, before the press asks anything.
            if (!pendiente.afip) f.notas_sin_comprobante << nota_sin_comprobante_legible(nota);
            continue;
        }
        if (!clave.valida() || !(nota.acredita == clave)) continue;
        // A note of the other environment credits that environment's voucher of this number.
        if ((pendiente.afip ? pendiente.afip->homologacion : de_homologacion(nota)) != f.homologacion) continue;
        // Stored already (a store whose file was not removed yet): counted with the stored ones.
        const QString letra = En_Vuelo::columna(nota, "letra").toString();
        const QString suyo = pendiente.afip ? propio(letra, pendiente.afip->punto_de_venta, pendiente.afip->numero)
                                            : propio(letra, En_Vuelo::columna(nota, "Puntoventa"), En_Vuelo::columna(nota, "FE_CAE_ID"));
        if ((!nota.cae().isEmpty() && guardadas.contains(nota.cae())) || guardadas.contains(suyo)) continue;
        guardadas.insert(suyo);
        for (const QVariantList& item : std::as_const(nota.items)) sumar(item.value(columna_iva), item.value(columna_precio));
    }
    for (auto it = por_tasa.cbegin(); it != por_tasa.cend(); ++it)
        if (it.value().centavos != 0) f.acreditado << it.value();
    // A note whose file was kept aside as defective is not counted, yet the tax authority may
    // hold it: while its file names this voucher, no other note of it is asked.
    if (clave.valida())
        for (const QString& ruta : std::as_const(apartados))
            if (En_Vuelo::acreditada_por_apartado(ruta) == clave) f.notas_apartadas << QFileInfo(ruta).fileName();
}

QString motivo_otro_ambiente(const FacturaAcreditada& factura) {
    if (!factura.comprobante().valida() || factura.homologacion == !Internet_functions::modo_produccion()) return QString();
    return QStringLiteral("la factura ") + factura.numero_sin_blancos() +
           (factura.homologacion ? QStringLiteral(" se emitió en Homologación (una venta de prueba, sin validez fiscal) y el modo de operación es "
                                                  "Producción")
                                 : QStringLiteral(" se emitió en Producción y el modo de operación es Homologación")) +
           QStringLiteral(": la AFIP de cada ambiente tiene solo sus propios comprobantes, y la nota de crédito se pide al mismo que "
                          "autorizó la factura");
}

QString motivo_nota_sin_comprobante(const QStringList& notas) {
    return QStringLiteral("antes hay que saber por la AFIP qué factura acredita la ") + notas.join(QStringLiteral(" y la ")) +
           QStringLiteral(": reinicie el programa y acepte consultar a la AFIP");
}

QString motivo_nota_apartada(const QStringList& archivos) {
    return QStringLiteral("una nota de crédito de esta factura pudo quedar emitida y su archivo se apartó por defectuoso (") +
           archivos.join(QStringLiteral(", ")) +
           QStringLiteral(", en la carpeta \"Ventas pendientes\"): consúltela en la AFIP y al soporte técnico con ese archivo; mientras "
                          "siga allí no se emite otra nota de crédito de esta factura");
}

std::int64_t por_acreditar(const FacturaAcreditada& f, double tasa) {
    std::int64_t resto = 0;
    for (const FacturaAcreditada::ImporteTasa& t : f.por_tasa)
        if (centesimas(t.tasa) == centesimas(tasa)) resto += t.centavos;
    for (const FacturaAcreditada::ImporteTasa& t : f.acreditado)
        if (centesimas(t.tasa) == centesimas(tasa)) resto -= t.centavos;
    return resto < 0 ? 0 : resto;
}

QString texto_acreditado(const FacturaAcreditada& f) {
    // A C states no VAT: what its notes credited, as one amount.
    if (f.sin_iva()) {
        std::int64_t total = 0;
        for (const FacturaAcreditada::ImporteTasa& t : f.acreditado) total += t.centavos;
        return total == 0 ? QString() : QStringLiteral("$ ") + Numeros::texto_dinero_centavos(total);
    }
    QStringList partes;
    for (const FacturaAcreditada::ImporteTasa& t : f.acreditado)
        partes << QStringLiteral("$ ") + Numeros::texto_dinero_centavos(t.centavos) + QStringLiteral(" con IVA al ") +
                      Numeros::texto_numero(t.tasa) + QStringLiteral(" %");
    if (partes.isEmpty()) return QString();
    const QString ultima = partes.takeLast();
    return partes.isEmpty() ? ultima : partes.join(QStringLiteral(", ")) + QStringLiteral(" y ") + ultima;
}

namespace {

// The invoice's amounts at rates other than the general one: what is left of each, or what
// it charged when nothing is left at any of them.
QList<FacturaAcreditada::ImporteTasa> otras_tasas(const FacturaAcreditada& f, const IvaNotaCredito& iva, bool restantes = true) {
    QList<FacturaAcreditada::ImporteTasa> otras;
    bool queda = false;
    for (const FacturaAcreditada::ImporteTasa& t : f.por_tasa)
        if (!(iva.valor && centesimas(t.tasa) == centesimas(tasa_general(iva))) && t.centavos != 0) {
            otras << FacturaAcreditada::ImporteTasa{t.tasa, restantes ? por_acreditar(f, t.tasa) : t.centavos};
            queda = queda || otras.last().centavos != 0;
        }
    return !restantes || queda ? otras : otras_tasas(f, iva, false);
}

}  // namespace

QString motivo_exceso(double lleno, double mitad, const FacturaAcreditada& f, const IvaNotaCredito& iva) {
    for (const FacturaAcreditada::ImporteTasa& t : importes_nota_credito(lleno, mitad, f, iva)) {
        const std::int64_t resto = por_acreditar(f, t.tasa);
        if (t.centavos <= resto) continue;
        // A C states no VAT: the part is named by its box (the first, or the rest of the invoice).
        const bool general = centesimas(t.tasa) == centesimas(tasa_general(iva));
        const QString parte = f.sin_iva() ? (general ? QStringLiteral(" del primer total") : QStringLiteral(" del resto de la factura"))
                                          : QStringLiteral(" con IVA al ") + Numeros::texto_numero(t.tasa) + QStringLiteral(" %");
        const QString esa = f.sin_iva() ? QStringLiteral(" de esa parte") : QStringLiteral(" con ese IVA");
        const QString antes = texto_acreditado(f);
        return QStringLiteral("la nota de crédito acredita $ ") + Numeros::texto_dinero_centavos(t.centavos) + parte +
               QStringLiteral(" y de la factura ") + f.numero + QStringLiteral(" ") +
               (resto == 0 ? QStringLiteral("no queda nada por acreditar") + esa
                           : QStringLiteral("quedan por acreditar $ ") + Numeros::texto_dinero_centavos(resto) + esa) +
               (antes.isEmpty() ? QString() : QStringLiteral(" (las notas de crédito anteriores acreditaron ") + antes + QLatin1Char(')'));
    }
    return QString();
}

QString texto_otras_tasas(const FacturaAcreditada& f, const IvaNotaCredito& iva) {
    QStringList textos;
    for (const FacturaAcreditada::ImporteTasa& t : otras_tasas(f, iva)) textos << Numeros::texto_numero(t.tasa);
    if (textos.isEmpty()) return Numeros::texto_numero(tasa_general(iva) / 2);
    const QString ultima = textos.takeLast();
    return textos.isEmpty() ? ultima : textos.join(QStringLiteral(", ")) + QStringLiteral(" y ") + ultima;
}

QList<FacturaAcreditada::ImporteTasa> importes_nota_credito(double lleno, double mitad, const FacturaAcreditada& f,
                                                            const IvaNotaCredito& iva) {
    QList<FacturaAcreditada::ImporteTasa> importes;
    if (en_centavos(lleno) != 0) importes << FacturaAcreditada::ImporteTasa{tasa_general(iva), en_centavos(lleno)};
    const std::int64_t resto = en_centavos(mitad);
    if (resto == 0) return importes;
    const QList<FacturaAcreditada::ImporteTasa> otras = otras_tasas(f, iva);
    if (otras.isEmpty()) {
        importes << FacturaAcreditada::ImporteTasa{tasa_general(iva) / 2, resto};
    } else {
        QList<Importe> pesos;
        for (const FacturaAcreditada::ImporteTasa& t : otras) pesos << Importe::de_centavos(t.centavos);
        const QList<std::int64_t> partes = Numeros::repartir_centavos(resto, pesos);
        for (qsizetype i = 0; i < otras.size(); ++i)
            if (partes[i] != 0) importes << FacturaAcreditada::ImporteTasa{otras[i].tasa, partes[i]};
    }
    return importes;
}

DatosCabecera cabecera_nota_credito(double lleno, double mitad, const FacturaAcreditada& factura, const NotaAutorizada& nota,
                                    const IvaNotaCredito& iva) {
    std::int64_t total = 0, neto = 0;
    for (const FacturaAcreditada::ImporteTasa& t : importes_nota_credito(lleno, mitad, factura, iva)) {
        total += t.centavos;
        neto += base_de(t.centavos, t.tasa);
    }
    // A note C, as its invoice, states no VAT: its net is its total.
    if (factura.sin_iva()) neto = total;
    DatosCabecera c;
    c.fecha = QDateTime::currentDateTime();
    c.letra = factura.letra;
    c.Puntoventa = INI_Functions::leer_parametro_ini(QStringLiteral("IF_PuntoDeVenta"));
    c.tipo = QStringLiteral("Nota de Crédito");
    c.cliente = factura.cliente;
    c.cuit = factura.cuit;
    c.razon_social = factura.razon_social;
    c.Domicilio = factura.domicilio;
    c.Provincia = factura.provincia;
    c.Total_facturado = c.Total = Numeros::texto_centavos_punto(-total);
    c.Descuentos = c.Descuento_habitual = QStringLiteral("0");
    c.Iva = texto_sql_de(tasa_general(iva));
    c.total_neto = Numeros::texto_centavos_punto(-neto);
    c.Total_iva = Numeros::texto_centavos_punto(neto - total);
    c.forma_de_pago = factura.forma_de_pago;
    c.nro_referencia = QString::number(factura.id);
    // Its voucher names the invoice through a restore; one without a number names none.
    if (factura.comprobante().valida()) c.acredita = factura.comprobante();
    c.FE_CAE_numero = nota.cae;
    c.FE_CAE_fechaVencimiento = nota.vencimiento;
    c.FE_CAE_ID = nota.numero ? QString::number(nota.numero) : QString();
    c.TIPO_DOC = factura.tipo_doc;
    return c;
}

QList<DatosItem> items_nota_credito(double lleno, double mitad, const FacturaAcreditada& factura, const QString& descripcion,
                                    const IvaNotaCredito& iva) {
    QList<DatosItem> items;
    for (const FacturaAcreditada::ImporteTasa& t : importes_nota_credito(lleno, mitad, factura, iva)) {
        if (t.centavos <= 0) continue;
        DatosItem i;
        i.Codigo = QStringLiteral("X");
        i.Descripcion = i.descripcion_nueva = descripcion;
        i.Costo_siva = i.ganancia = i.descuento = QStringLiteral("0");
        i.venta_siva = Numeros::texto_centavos_punto(-base_de(t.centavos, t.tasa));
        i.cantidad = QStringLiteral("1");
        i.iva = texto_sql_de(t.tasa);
        i.Precio_final = Numeros::texto_centavos_punto(-t.centavos);
        items << i;
    }
    return items;
}

NotaGuardada salvar_Nota_de_Credito_en_DB(double lleno, double mitad, const FacturaAcreditada& leida, const QString& descripcion,
                                          const std::function<bool(const FacturaAcreditada&, NotaAutorizada&)>& autorizar) {
    const IvaNotaCredito iva = leer_iva_nota_credito();
    NotaGuardada resultado;
    // A note whose invoice only the tax authority tells may be this invoice's: its record
    // settles it first, and the press stops there (what is left is read again by the clerk).
    if (const NotasSegunAfip antes = asentar_antes_de_nota(leida.letra); !antes.vacio()) {
        informar_notas_segun_afip(antes);
        log(QStringLiteral("salvar_Nota_de_Credito_en_DB: no se genera la nota de crédito: antes se consultaron a la AFIP ") +
                QString::number(antes.asentadas.size() + antes.sin_saber.size()) + QStringLiteral(" nota(s) de crédito."),
            "E");
        resultado.informada = true;
        return resultado;
    }
    // What the invoice's notes credited now (another note may have been issued since it was
    // read): no note credits more than is left of it at any rate.
    FacturaAcreditada factura = leida;
    try {
        leer_por_tasa(factura);
        leer_acreditado(factura);
    } catch (const ErrorBrisolvek& e) {
        resultado.error = motivo(e);
        log(QStringLiteral("salvar_Nota_de_Credito_en_DB: no se pudo leer la factura ID =") +
                QString::number(factura.id) + QStringLiteral(": ") + e.descripcion(),
            "E");
        return resultado;
    }
    if (const QString otro = motivo_otro_ambiente(factura); !otro.isEmpty()) {
        resultado.error = otro;
        log(QStringLiteral("salvar_Nota_de_Credito_en_DB: no se genera la nota de crédito: ") + otro + QLatin1Char('.'), "E");
        return resultado;
    }
    // A waiting note that names no voucher may be this invoice's: until the tax authority says
    // which one it credits, no note is asked that could credit the same one twice.
    if (!factura.notas_sin_comprobante.isEmpty()) {
        resultado.error = motivo_nota_sin_comprobante(factura.notas_sin_comprobante);
        log(QStringLiteral("salvar_Nota_de_Credito_en_DB: no se genera la nota de crédito: ") + resultado.error + QLatin1Char('.'), "E");
        return resultado;
    }
    if (!factura.notas_apartadas.isEmpty()) {
        resultado.error = motivo_nota_apartada(factura.notas_apartadas);
        log(QStringLiteral("salvar_Nota_de_Credito_en_DB: no se genera la nota de crédito: ") + resultado.error + QLatin1Char('.'), "E");
        return resultado;
    }
    if (const QString exceso = motivo_exceso(lleno, mitad, factura, iva); !exceso.isEmpty()) {
        resultado.error = exceso;
        log(QStringLiteral("salvar_Nota_de_Credito_en_DB: no se genera la nota de crédito: ") + exceso + QLatin1Char('.'), "E");
        return resultado;
    }
    try {
        const std::optional<qint32> id = solicitar_y_guardar_venta(
            cabecera_nota_credito(lleno, mitad, factura, NotaAutorizada{}, iva), items_nota_credito(lleno, mitad, factura, descripcion, iva), {},
            [&](DatosCabecera& c) {
                // The request splits the amounts by the same reading as the rows stored.
                if (!autorizar(factura, resultado.nota)) return false;
                log(QStringLiteral("salvar_Nota_de_Credito_en_DB: se calcularon los importes, se procede a salvar los datos en la cabecera. "));
                c.FE_CAE_numero = resultado.nota.cae;
                c.FE_CAE_fechaVencimiento = resultado.nota.vencimiento;
                c.FE_CAE_ID = QString::number(resultado.nota.numero);
                return true;
            },
            &resultado.autorizada, &resultado.informada);
        if (!id) return resultado;
        resultado.id = *id;
    } catch (const ErrorBrisolvek& e) {
        // The user reads the cause in the program's words; the engine's text goes to the log.
        resultado.error = motivo(e);
        resultado.pendiente = resultado.autorizada && en_archivo_pendiente(resultado.nota.cae);
        log(QStringLiteral("salvar_Nota_de_Credito_en_DB: no se pudo guardar la nota de crédito con CAE '") + resultado.nota.cae +
                QStringLiteral("': ") + e.descripcion(),
            "E");
        return resultado;
    }
    log(QStringLiteral("salvar_Nota_de_Credito_en_DB: Se inserto un record en la tabla factura cabecera. Se procede a salvar los datos "
                       "en la factura items. "));
    log(QStringLiteral("salvar_Nota_de_Credito_en_DB: Se salvo la nota de crédito con ID en la tabla de encabezados factura = ") +
        QString::number(resultado.id) + QStringLiteral(". "));
    return resultado;
}

}  // namespace Facturacion
