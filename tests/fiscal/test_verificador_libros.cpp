// The check of the books the fault tables and the generated day rely on: on a small day whose
// books hold every voucher as issued it finds nothing, and each breach spoiled into it, one at
// a time, is named.
#include <gtest/gtest.h>

#include <functional>

#include "core/db_functions.h"
#include "core/esquema_clientes.h"
#include "support/bases_demo.h"
#include "support/ventas_guardadas_prueba.h"
#include "support/verificador_libros.h"

namespace verificador_libros {

using VGP = VentasGuardadasPrueba::Cabecera;
using Comprobante = VerificadorLibros::Comprobante;

// A ticket or an authorised voucher as its device tells it.
Comprobante ticket(const char* letra, qint64 numero, qint64 total, QMap<qint64, qint64> por_tasa = {}) {
    Comprobante c;
    c.letra = QString::fromLatin1(letra);
    c.numero = numero;
    c.total = total;
    c.por_tasa = por_tasa.isEmpty() ? QMap<qint64, qint64>{{2100, total}} : por_tasa;
    return c;
}
Comprobante autorizado(bool nota, qint64 numero, qint64 total, qint64 neto, qint64 iva) {
    Comprobante c = ticket("B", numero, total);
    c.afip = true;
    c.nota = nota;
    c.punto = 3;
    c.neto = neto;
    c.iva = iva;
    return c;
}

// A stored record: its header's amounts in cents and one item per (rate, amount).
struct Guardado {
    QString tipo = QStringLiteral("Factura");
    QString letra = QStringLiteral("B");
    qint64 numero = 1;
    qint64 total = 12100, neto = 10000, iva = 2100;
    QList<std::pair<double, qint64>> items = {{21, 12100}};
    bool afip = false;
    QString referencia;
};
qint64 guardar(const Guardado& g) {
    VGP c;
    c.tipo = g.tipo;
    c.letra = g.letra;
    c.nro_ticket = g.numero;
    c.Total = c.Total_facturado = g.total / 100.0;
    c.total_neto = g.neto / 100.0;
    c.Total_iva = g.iva / 100.0;
    if (g.afip) {
        c.FE_CAE_numero = QStringLiteral("7%1").arg(g.numero, 13, 10, QLatin1Char('0'));
        c.FE_CAE_ID = QString::number(g.numero);
    }
    c.nro_referencia = g.referencia;
    const qint64 id = VentasGuardadasPrueba::guardar(c);
    qint64 offset = 0;
    for (const auto& [tasa, importe] : g.items) {
        VentasGuardadasPrueba::Item i;
        i.Offset = offset++;
        i.iva = tasa;
        i.Precio_final = importe / 100.0;
        VentasGuardadasPrueba::guardar(id, i);
    }
    return id;
}

// The day: tickets B 1 (121,00 at 21 %) and A 1 (121,00 at 21 % and 110,50 at 10,5 %), the Z
// closing of both, an authorised invoice B 00003-00000001 of 121,00 and a credit note of 60,50
// against it; the books hold each as issued.
struct Dia {
    VerificadorLibros::Impreso impreso;
    QList<Comprobante> autorizados;
    QList<Guardado> libros;
};
Dia dia_en_orden() {
    Dia d;
    d.impreso.comprobantes = {ticket("B", 1, 12100), ticket("A", 1, 23150, {{2100, 12100}, {1050, 11050}})};
    d.impreso.cierres = {VerificadorLibros::CierreZ{1, 2, 35250}};
    d.autorizados = {autorizado(false, 1, 12100, 10000, 2100), autorizado(true, 1, 6050, 5000, 1050)};
    Guardado a;
    a.letra = QStringLiteral("A");
    a.total = 23150;
    a.neto = 20000;
    a.iva = 3150;
    a.items = {{21, 12100}, {10.5, 11050}};
    Guardado factura;
    factura.afip = true;
    Guardado nota;
    nota.afip = true;
    nota.tipo = QStringLiteral("Nota de Crédito");
    nota.total = -6050;
    nota.neto = -5000;
    nota.iva = -1050;
    nota.items = {{21, -6050}};
    d.libros = {Guardado{}, a, factura, nota};
    return d;
}

}  // namespace verificador_libros

TEST(VerificadorLibros, NombraCadaFaltaDeLosLibros) {
    namespace vl = verificador_libros;
    const struct {
        const char* caso;
        std::function<void(vl::Dia&)> estropear;
        QString falta;  // what the breach says ("" for none)
    } casos[] = {
        {"todo en orden", [](vl::Dia&) {}, QString()},
        {"un ticket sin guardar", [](vl::Dia& d) { d.libros.removeFirst(); }, QStringLiteral("ticket Factura B 1 (121,00) no está en los libros")},
        // As an older file may hold them: its repeated vouchers stay out of the file's own rule.
        {"un ticket guardado dos veces",
         [](vl::Dia& d) {
             ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("DROP INDEX ") + Esquema_Clientes::kIndiceTicketUnico, QStringLiteral("internal")));
             d.libros << d.libros.first();
         },
         QStringLiteral("un comprobante guardado 2 veces")},
        {"un ticket guardado con otro total", [](vl::Dia& d) { d.libros.first().total = 12000; },
         QStringLiteral("ticket Factura B 1 por 121,00 está guardado como Factura B 1")},
        {"una venta guardada sin ticket", [](vl::Dia& d) { d.libros.first().numero = 2; },
         QStringLiteral("Factura B 2 (ID 1) está en los libros sin que se emitiera")},
        {"otro reparto por tasa", [](vl::Dia& d) { d.libros[1].items = {{21, 23150}}; },
         QStringLiteral("ticket Factura A 1 por tasa: 10.5 %: 110,50, 21 %: 121,00; en los libros: 21 %: 231,50")},
        {"neto e IVA que no suman el total", [](vl::Dia& d) { d.libros.first().iva = 2000; },
         QStringLiteral("Factura B 1 (ID 1): neto 100,00 más IVA 20,00 no es el total 121,00")},
        {"una factura C con IVA",
         [](vl::Dia& d) {
             d.impreso.comprobantes.first().letra = QStringLiteral("C");
             d.libros.first().letra = QStringLiteral("C");
         },
         QStringLiteral("Factura C 1 (ID 1) es de clase C y tiene neto 100,00 e IVA 21,00 por un total de 121,00")},
        {"un comprobante autorizado con otro neto", [](vl::Dia& d) { d.autorizados.first().neto = 9999; },
         QStringLiteral("AFIP Factura B 00003-00000001 tiene neto 99,99 y los libros 100,00")},
        {"notas que acreditan más que la factura",
         [](vl::Dia& d) {
             vl::Guardado otra = d.libros.last();
             otra.numero = 2;
             otra.total = -7000;
             otra.neto = -5785;
             otra.iva = -1215;
             otra.items = {{21, -7000}};
             d.libros << otra;
             d.autorizados << vl::autorizado(true, 2, 7000, 5785, 1215);
         },
         QStringLiteral("las notas de crédito contra Factura B 00003-00000001 (ID 3) acreditan 21 %: 130,50 y la factura cobró 21 %: 121,00")},
        {"un cierre Z que no es lo guardado", [](vl::Dia& d) { d.impreso.cierres.first().total = 35000; },
         QStringLiteral("el cierre Z suma 350,00 y los libros de su día 352,50")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const BasesDemo bases;
        vl::Dia d = vl::dia_en_orden();
        c.estropear(d);
        for (vl::Guardado& g : d.libros) {
            // A note refers to the invoice it credits by its ID (the third record of the day).
            if (g.tipo != QLatin1String("Factura")) g.referencia = QStringLiteral("3");
            vl::guardar(g);
        }
        VerificadorLibros verificador;
        const QStringList faltas = verificador.revisar(d.impreso, d.autorizados);
        if (c.falta.isEmpty()) {
            EXPECT_EQ(faltas.join(QLatin1Char('\n')).toStdString(), "");
            continue;
        }
        bool dicha = false;
        for (const QString& f : faltas) dicha = dicha || f.startsWith(c.falta);
        EXPECT_TRUE(dicha) << faltas.join(QLatin1Char('\n')).toStdString();
    }
}

// A ticket counted by an earlier Z closing is not counted again by the next one.
TEST(VerificadorLibros, CadaCierreZTomaLosTicketsDeSuDia) {
    namespace vl = verificador_libros;
    const BasesDemo bases;
    vl::guardar(vl::Guardado{});
    VerificadorLibros verificador;
    VerificadorLibros::Impreso impreso;
    impreso.comprobantes = {vl::ticket("B", 1, 12100)};
    impreso.cierres = {VerificadorLibros::CierreZ{1, 1, 12100}};
    EXPECT_EQ(verificador.revisar_texto(impreso).toStdString(), "");
    vl::Guardado segundo;
    segundo.numero = 2;
    segundo.total = 24200;
    segundo.neto = 20000;
    segundo.iva = 4200;
    segundo.items = {{21, 24200}};
    vl::guardar(segundo);
    impreso.comprobantes << vl::ticket("B", 2, 24200);
    impreso.cierres << VerificadorLibros::CierreZ{2, 1, 24200};
    EXPECT_EQ(verificador.revisar_texto(impreso).toStdString(), "");
}
