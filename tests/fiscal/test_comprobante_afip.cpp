// The pieces of an authorisation request that the invoice and the credit note share: the
// rounding the service asks for, the VAT blocks and amounts, the receiver's VAT condition,
// the buyer's document and the place of the associated voucher.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "core/soap.h"
#include "fiscal/comprobante_afip.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/plantillas_afip.h"
#include "support/carpeta_temporal.h"
#include "support/ayudas_prueba.h"

namespace FE = Factura_Electronica;

namespace {


// "Id/BaseImp/Importe" of each block, in order.
QStringList bloques(const FE::ImportesComprobante& i) {
    QStringList texto;
    for (const FE::AlicuotaIva& a : i.alicuotas)
        texto << QString::number(a.id) + QLatin1Char('/') + FE::FE_texto_centavos(a.base) + QLatin1Char('/') + FE::FE_texto_centavos(a.importe);
    return texto;
}

}  // namespace

TEST(RedondeoAfip, DosDecimalesConMitadesLejosDelCero) {
    // The rule of every money total of the sale: a half cent goes away from zero, as the
    // dialog and the stored sale take it.
    const struct {
        double valor;
        qint64 centavos;
    } casos[] = {
        {0.125, 13},   {0.135, 14},   {0.105, 11},  {0.115, 12},  // exact halves
        {1.015, 102},  {1.005, 101},  {2.675, 268},               // halves written in decimal, not exact in binary
        {1449.7 * 0.85, 123225},      {100.05 * 0.5, 5003},       // 1232,245 and 50,025 from binary products
        {0.1049, 10},  {0.1051, 11},  {0.0, 0},     {100.0 / 1.21, 8264},
        {-0.125, -13}, {-0.135, -14}, {-1.2345, -123},
    };
    for (const auto& c : casos) EXPECT_EQ(FE::FE_centavos(c.valor), c.centavos) << c.valor;

    const struct {
        qint64 centavos;
        const char* texto;
    } textos[] = {{12150, "121.5"}, {0, "0"}, {7, "0.07"}, {-307, "-3.07"}, {10000, "100"}, {123456789, "1234567.89"}};
    for (const auto& t : textos) EXPECT_EQ(FE::FE_texto_centavos(t.centavos), QString::fromLatin1(t.texto));
}

TEST(ImportesAfip, UnBloquePorCadaAlicuotaDelServicio) {
    const struct {
        const char* nombre;
        QMap<double, double> brutos;
        QStringList bloques;
        const char* neto;
        const char* iva;
        const char* total;
    } casos[] = {
        {"0 %", {{0, 50}}, {"3/50/0"}, "50", "0", "50"},
        {"2,5 %", {{2.5, 102.5}}, {"9/100/2.5"}, "100", "2.5", "102.5"},
        {"5 %", {{5, 105}}, {"8/100/5"}, "100", "5", "105"},
        {"10,5 %", {{10.5, 110.5}}, {"4/100/10.5"}, "100", "10.5", "110.5"},
        {"21 %", {{21, 121}}, {"5/100/21"}, "100", "21", "121"},
        {"27 %", {{27, 127}}, {"6/100/27"}, "100", "27", "127"},
        {"todas", {{21, 242}, {10.5, 110.5}, {27, 127}, {5, 105}, {2.5, 102.5}, {0, 10}},
         {"3/10/0", "4/100/10.5", "5/200/42", "6/100/27", "8/100/5", "9/100/2.5"}, "610", "87", "697"},
        // A credit note with both rates, as its F and H arrive.
        {"nota de credito", {{21, 1210}, {10.5, 221}}, {"4/200/21", "5/1000/210"}, "1200", "231", "1431"},
        // One peso at each rate: the VAT is what the base leaves of the peso, never a cent lost.
        {"un peso", {{21, 1}, {10.5, 1}}, {"4/0.9/0.1", "5/0.83/0.17"}, "1.73", "0.27", "2"},
        // $100 at 21 %: the base rounds to 82.64, so the VAT is 17.36 (not 82.64 × 21 % = 17.35).
        {"cien pesos", {{21, 100}}, {"5/82.64/17.36"}, "82.64", "17.36", "100"},
        // Two rates whose amounts round apart: the cent goes where the rounding left it.
        {"mezcla", {{21, 10.004}, {10.5, 20.003}}, {"4/18.1/1.9", "5/8.27/1.74"}, "26.37", "3.64", "30.01"},
        // 0.605 is half a cent: the total goes up, away from zero, as the sale's does.
        {"mitad", {{21, 0.605}}, {"5/0.5/0.11"}, "0.5", "0.11", "0.61"},
        // Twelve digits: each base is the amount over 1 + rate in exact decimals, as the books
        // and the facsimile have it (399874952102,70 / 1,21 = 330475167027,0248…, not ,03).
        {"doce cifras", {{21, 399874952102.70}}, {"5/330475167027.02/69399785075.68"}, "330475167027.02", "69399785075.68",
         "399874952102.7"},
        {"doce cifras a dos alicuotas", {{21, 399874952102.70}, {10.5, 334327935624.96}},
         {"4/302559217760.14/31768717864.82", "5/330475167027.02/69399785075.68"}, "633034384787.16", "101168502940.5",
         "734202887727.66"},
        // A rate whose lines add up to nothing gets no block.
        {"sin importe", {{21, 121}, {10.5, 0}}, {"5/100/21"}, "100", "21", "121"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const FE::ImportesComprobante i = FE::FE_calcular_importes(importes_por_tasa(c.brutos), false);
        EXPECT_TRUE(i.rechazo.isEmpty());
        EXPECT_EQ(bloques(i), c.bloques);
        EXPECT_EQ(FE::FE_texto_centavos(i.neto), QString::fromLatin1(c.neto));
        EXPECT_EQ(FE::FE_texto_centavos(i.iva), QString::fromLatin1(c.iva));
        EXPECT_EQ(FE::FE_texto_centavos(i.total), QString::fromLatin1(c.total));
        // What the service checks: the bases add up to the net, the amounts to the VAT.
        qint64 bases = 0, importes = 0;
        for (const FE::AlicuotaIva& a : i.alicuotas) bases += a.base, importes += a.importe;
        EXPECT_EQ(bases, i.neto);
        EXPECT_EQ(importes, i.iva);
        EXPECT_EQ(i.neto + i.iva, i.total);
    }
}

// The sale's total is what the service authorises: for every price at every rate, and for
// mixes, ImpTotal is the rounded sum of the amounts and each block keeps within the cent the
// service allows between its VAT and the base times the rate (10051).
TEST(ImportesAfip, ElTotalAutorizadoEsElDeLaVenta) {
    const double tasas[] = {21, 10.5, 27, 2.5, 5, 0};
    const auto revisar = [](const QMap<double, double>& brutos, const QString& caso) {
        // The amounts as the exact figures the request receives, and their exact sum.
        const QMap<double, Numeros::Importe> exactos = importes_por_tasa(brutos);
        Numeros::Importe suma;
        for (const Numeros::Importe& b : exactos) suma += b;
        const FE::ImportesComprobante i = FE::FE_calcular_importes(exactos, false);
        ASSERT_TRUE(i.rechazo.isEmpty()) << caso.toStdString();
        ASSERT_EQ(i.total, suma.centavos()) << caso.toStdString();
        qint64 bases = 0, importes = 0;
        for (const FE::AlicuotaIva& a : i.alicuotas) {
            const qint64 esperado = std::llround(static_cast<double>(a.base) * a.tasa / 100.0);
            ASSERT_LE(std::llabs(a.importe - esperado), 1) << caso.toStdString() << " tasa " << a.tasa;
            bases += a.base;
            importes += a.importe;
        }
        ASSERT_EQ(bases, i.neto) << caso.toStdString();
        ASSERT_EQ(importes, i.iva) << caso.toStdString();
    };
    // Every price from one cent to $300 at each rate.
    for (const double tasa : tasas)
        for (int centavos = 1; centavos <= 30000; ++centavos)
            revisar({{tasa, centavos / 100.0}}, QStringLiteral("%1 a %2 %").arg(centavos).arg(tasa));
    // Mixes: quantities and surcharged prices that leave fractions of a cent at each rate.
    for (int k = 1; k <= 3000; ++k) {
        QMap<double, double> brutos;
        for (int t = 0; t < 6; ++t)
            if ((k >> t) % 3 != 0) brutos[tasas[t]] += (k * 7 + t * 13) % 977 / 100.0 * 1.1 * ((k + t) % 4 + 1) / 3.0;
        revisar(brutos, QStringLiteral("mezcla %1").arg(k));
    }
}

TEST(ImportesAfip, AlicuotaDesconocidaYMonotributo) {
    const FE::ImportesComprobante rechazado = FE::FE_calcular_importes(importes_por_tasa({{21, 121}, {12, 112}}), false);
    EXPECT_TRUE(rechazado.rechazo.contains(QStringLiteral("12 %"))) << rechazado.rechazo.toStdString();
    EXPECT_TRUE(rechazado.alicuotas.isEmpty());
    EXPECT_EQ(rechazado.total, 0);
    EXPECT_EQ(FE::FE_id_alicuota(10.5), 4);
    EXPECT_EQ(FE::FE_id_alicuota(19), 0);

    // No VAT under monotributo, whatever the rates.
    const FE::ImportesComprobante mono = FE::FE_calcular_importes(importes_por_tasa({{21, 100.004}, {12, 21.5}}), true);
    EXPECT_TRUE(mono.rechazo.isEmpty());
    EXPECT_TRUE(mono.alicuotas.isEmpty());
    EXPECT_EQ(mono.neto, 12150);
    EXPECT_EQ(mono.iva, 0);
    EXPECT_EQ(mono.total, 12150);
}

TEST(ImportesAfip, LaPlantillaNuncaLlevaUnIvaVacio) {
    QString con_iva = General_Functions::texto_wsaa_cae_xml();
    FE::FE_completar_importes(con_iva, FE::FE_calcular_importes(importes_por_tasa({{21, 242}, {27, 127}}), false));
    EXPECT_EQ(con_iva.count(QStringLiteral("<AlicIva>")), 2);
    EXPECT_TRUE(con_iva.contains(QStringLiteral("<ImpNeto>300</ImpNeto>")));
    EXPECT_TRUE(con_iva.contains(QStringLiteral("<ImpIVA>69</ImpIVA>")));
    EXPECT_TRUE(con_iva.contains(QStringLiteral("<ImpTotal>369</ImpTotal>")));
    EXPECT_TRUE(con_iva.contains(QStringLiteral("<Iva>") + kCrLf + QString(27, QLatin1Char(' ')) + QStringLiteral("<AlicIva>") + kCrLf +
                                 QString(31, QLatin1Char(' ')) + QStringLiteral("<Id>5</Id>")));
    EXPECT_FALSE(con_iva.contains(QStringLiteral("%IVA")));

    QString sin_iva = General_Functions::texto_wsaa_cae_xml();
    FE::FE_completar_importes(sin_iva, FE::FE_calcular_importes(importes_por_tasa({{21, 121}}), true));
    EXPECT_FALSE(sin_iva.contains(QStringLiteral("<Iva>")));
    EXPECT_FALSE(sin_iva.contains(QStringLiteral("</Iva>")));
    EXPECT_TRUE(sin_iva.contains(QStringLiteral("<ImpIVA>0</ImpIVA>")));
}

TEST(CondicionReceptor, CadaLetraDeLaCondicion) {
    const struct {
        const char* letra;
        bool aceptada;
    } casos[] = {{"F", true}, {"I", true}, {"M", true}, {"E", true}, {"S", true}, {"A", true}, {"N", false}, {"", false}, {"X", false}};
    for (const auto& c : casos) {
        const QString mensaje = FE::FE_revisar_condicion_IVA(QString::fromLatin1(c.letra));
        EXPECT_EQ(mensaje.isEmpty(), c.aceptada) << c.letra;
        if (!c.aceptada) {
            EXPECT_TRUE(mensaje.contains(QStringLiteral("No se envió nada a la AFIP"))) << c.letra;
        }
    }
    for (const char* codigo : {"1", "4", "5", "6", "7", "8", "9", "10", "13", "15", "16"})
        EXPECT_TRUE(FE::FE_condicion_IVA_valida(QString::fromLatin1(codigo))) << codigo;
    for (const char* codigo : {"", "0", "2", "3", "11", "12", "14", "17"})
        EXPECT_FALSE(FE::FE_condicion_IVA_valida(QString::fromLatin1(codigo))) << codigo;
}

TEST(CondicionReceptor, RevisionAntesDePedirNada) {
    CarpetaTemporal carpeta;
    namespace CF = Configuracion_Fiscal;
    const QString b = QStringLiteral("B"), c = QStringLiteral("C");
    EXPECT_TRUE(FE::FE_revisar_comprobante(b, QStringLiteral("F"), {21, 10.5, 0}).isEmpty());
    EXPECT_FALSE(FE::FE_revisar_comprobante(b, QStringLiteral("N"), {21}).isEmpty());
    const QString tasa = FE::FE_revisar_comprobante(b, QStringLiteral("F"), {21, 12, 12});
    EXPECT_EQ(tasa.count(QStringLiteral("12 %")), 1) << tasa.toStdString();
    // A C reports no rates, whatever the shop's condition now; the receiver's condition still is.
    CF::grabar(CF::kTipoIva, QStringLiteral("I - RESPONSABLE INSCRIPTO"));
    EXPECT_TRUE(FE::FE_revisar_comprobante(c, QStringLiteral("F"), {12}).isEmpty());
    EXPECT_FALSE(FE::FE_revisar_comprobante(c, QStringLiteral("N"), {21}).isEmpty());
    CF::grabar(CF::kTipoIva, QStringLiteral("M - RESPONSABLE MONOTRIBUTO"));
    EXPECT_FALSE(FE::FE_revisar_comprobante(b, QStringLiteral("F"), {12}).isEmpty());
}

TEST(DocumentoComprador, ConsumidorSinIdentificarYDocumentos) {
    const auto lineas = [](const char* tipo, const char* numero) {
        const QString s(15, QLatin1Char(' '));
        return s + QStringLiteral("<DocTipo>") + QString::fromLatin1(tipo) + QStringLiteral("</DocTipo>") + kCrLf + s +
               QStringLiteral("<DocNro>") + QString::fromLatin1(numero) + QStringLiteral("</DocNro>");
    };
    const struct {
        const char* tipo;
        const char* numero;
        QString bloque;
        const char* legible;  // the block read back as the clerk is shown it
    } casos[] = {
        {"CUIT", "", lineas("99", "0"), "consumidor final sin identificar"},
        {"DNI", "0", lineas("99", "0"), "consumidor final sin identificar"},
        {"CUIT", " 0 ", lineas("99", "0"), "consumidor final sin identificar"},
        {"DNI", "28123456", lineas("96", "28123456"), "DNI 28123456"},
        {"CUIT", "30-71234567-1", lineas("80", "30712345671"), "CUIT 30-71234567-1"},
        {"CUIT", "20123456786", lineas("80", "20123456786"), "CUIT 20-12345678-6"},
    };
    for (const auto& c : casos) {
        const QString bloque = FE::FE_bloque_documento(QString::fromLatin1(c.tipo), QString::fromLatin1(c.numero));
        EXPECT_EQ(bloque, c.bloque) << c.numero;
        EXPECT_EQ(FE::FE_documento_legible(Internet_functions::leer_tag_xml(QStringLiteral("DocTipo"), bloque),
                                           Internet_functions::leer_tag_xml(QStringLiteral("DocNro"), bloque)),
                  QString::fromUtf8(c.legible))
            << c.numero;
    }
    // A type the requests never carry is named by its code.
    EXPECT_EQ(FE::FE_documento_legible(QStringLiteral("86"), QStringLiteral("20123456786")), QStringLiteral("documento tipo 86 número 20123456786"));
}

// The service's VAT Ids as its manual lists them, both ways; an Id it gives no rate has none here.
TEST(ImportesAfip, IdYTasaDeCadaAlicuota) {
    const struct {
        int id;
        double tasa;
    } casos[] = {{3, 0}, {4, 10.5}, {5, 21}, {6, 27}, {8, 5}, {9, 2.5}};
    for (const auto& c : casos) {
        EXPECT_EQ(FE::FE_id_alicuota(c.tasa), c.id);
        EXPECT_EQ(FE::FE_tasa_alicuota(c.id), c.tasa) << c.id;
    }
    for (const int id : {0, 1, 2, 7, 10}) EXPECT_FALSE(FE::FE_tasa_alicuota(id).has_value()) << id;
}

TEST(ComprobanteAsociado, DespuesDeLaCondicionDelReceptor) {
    const QString asociado = QStringLiteral("<CbtesAsoc><CbteAsoc><Tipo>1</Tipo></CbteAsoc></CbtesAsoc>");
    // The template as written now: after the receiver's condition, which follows MonCotiz.
    const QString pedido = FE::FE_poner_comprobante_asociado(General_Functions::texto_wsaa_cae_xml(), asociado);
    EXPECT_TRUE(pedido.contains(QStringLiteral("%CONDICIONIVARECEPTOR%</CondicionIVAReceptorId>") + asociado));
    EXPECT_LT(pedido.indexOf(QStringLiteral("</MonCotiz>")), pedido.indexOf(QStringLiteral("<CondicionIVAReceptorId>")));
    EXPECT_EQ(pedido.count(QStringLiteral("</MonCotiz>")), 1);

    // A template written before the condition was asked for gets it, then the voucher.
    QString viejo = QStringLiteral("<MonId>PES</MonId><MonCotiz>1</MonCotiz><Iva></Iva>");
    FE::FE_asegurar_condicion_receptor(viejo);
    EXPECT_EQ(FE::FE_poner_comprobante_asociado(viejo, asociado),
              QStringLiteral("<MonId>PES</MonId><MonCotiz>1</MonCotiz><CondicionIVAReceptorId>%CONDICIONIVARECEPTOR%"
                             "</CondicionIVAReceptorId>") +
                  asociado + QStringLiteral("<Iva></Iva>"));
    // Written once, whatever the number of calls.
    FE::FE_asegurar_condicion_receptor(viejo);
    EXPECT_EQ(viejo.count(QStringLiteral("<CondicionIVAReceptorId>")), 1);
    // Without either place the request is left as it is.
    EXPECT_EQ(FE::FE_poner_comprobante_asociado(QStringLiteral("<x/>"), asociado), QStringLiteral("<x/>"));
}
