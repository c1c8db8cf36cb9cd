// The QR payload of a stored electronic sale and its Base64 text.
#include <gtest/gtest.h>

#include "core/errores.h"
#include "core/log.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "fiscal/qr_afip.h"
#include "support/bases_demo.h"
#include "venta_electronica_prueba.h"

namespace CF = Configuracion_Fiscal;
using namespace Impresora_Fiscal;

TEST(QrAfip, MiembrosDesdeLaVentaGuardada) {
    BasesDemo bases;
    comercio_electronico();
    struct Caso {
        const char* nombre;
        // Edits the default header before it is stored. Each case therefore states only how it
        // differs from a class B invoice, and the first one changes nothing.
        std::function<void(Facturacion::DatosCabecera&)> cambiar;
        QString esperado;
    };
    // The part that no case alters: version, date, issuer and point of sale. The rest of each
    // expected text starts at tipoCmp, where letter, voucher type, total and receiver begin to
    // matter.
    const QString inicio = QStringLiteral("{\"ver\":1,\"fecha\":\"2025-03-05\",\"cuit\":20123456786,\"ptoVta\":3,");
    const Caso casos[] = {
        {"dni", [](Facturacion::DatosCabecera&) {},
         inicio + QStringLiteral("\"tipoCmp\":6,\"nroCmp\":42,\"importe\":242.00,\"moneda\":\"PES\",\"ctz\":1,\"tipoDocRec\":96,\"nroDocRec\":28123456,"
                                 "\"tipoCodAut\":\"E\",\"codAut\":71000000000001}")},
        {"cuit con guiones",
         [](Facturacion::DatosCabecera& c) {
             // Letter A on an invoice gives tipoCmp 1, where the default B gives 6. The document
             // type CUIT gives 80, and the hyphens go: 30-71234567-1 becomes 30712345671, written
             // as a bare number.
             c.letra = QStringLiteral("A");
             c.TIPO_DOC = QStringLiteral("CUIT");
             c.cuit = QStringLiteral("30-71234567-1");
             // A decimal comma is read and the amount leaves with a point and two decimals, so
             // "1234,5" becomes 1234.50.
             c.Total = QStringLiteral("1234,5");
             // The voucher number comes from this field with its blanks trimmed: " 7 " is written
             // as 7, in place of the default 42.
             c.FE_CAE_ID = QStringLiteral(" 7 ");
         },
         inicio + QStringLiteral("\"tipoCmp\":1,\"nroCmp\":7,\"importe\":1234.50,\"moneda\":\"PES\",\"ctz\":1,\"tipoDocRec\":80,\"nroDocRec\":30712345671,"
                                 "\"tipoCodAut\":\"E\",\"codAut\":71000000000002}")},
        // Without a document the receiver is the unidentified consumer, as the request sent it.
        {"nota de credito sin documento",
         [](Facturacion::DatosCabecera& c) {
             // A credit note of class B gives tipoCmp 8. Its total is stored negative, and the
             // payload carries the amount without the sign: -121 becomes 121.00.
             c.tipo = QStringLiteral("Nota de Crédito");
             c.cuit.clear();
             c.TIPO_DOC.clear();
             c.Total = c.Total_facturado = QStringLiteral("-121");
         },
         inicio + QStringLiteral("\"tipoCmp\":8,\"nroCmp\":42,\"importe\":121.00,\"moneda\":\"PES\",\"ctz\":1,\"tipoDocRec\":99,\"nroDocRec\":0,"
                                 "\"tipoCodAut\":\"E\",\"codAut\":71000000000003}")},
        {"letra desconocida",
         [](Facturacion::DatosCabecera& c) { c.letra = QStringLiteral("X"); },
         inicio + QStringLiteral("\"tipoCmp\":N/A,\"nroCmp\":42,\"importe\":242.00,\"moneda\":\"PES\",\"ctz\":1,\"tipoDocRec\":96,\"nroDocRec\":28123456,"
                                 "\"tipoCodAut\":\"E\",\"codAut\":71000000000004}")},
    };
    int n = 0;
    for (const Caso& caso : casos) {
        // Every sale stays in the same database, so each needs a CAE of its own to be found by.
        // Thirteen digits plus the counter make fourteen: the first is 71000000000001, matching
        // the codAut its case expects. A tenth case would make fifteen.
        const QString cae = QStringLiteral("7100000000000") + QString::number(++n);
        Facturacion::DatosCabecera c = cabecera_electronica(QStringLiteral("B"), QStringLiteral("Factura"), cae);
        // The change must come between building the header and storing it, because armar_QR_AFIP
        // is given only the CAE and reads the rest from what was stored.
        caso.cambiar(c);
        guardar_electronica(c, {});
        EXPECT_EQ(armar_QR_AFIP(cae), caso.esperado) << caso.nombre;
    }
}

TEST(QrAfip, AjustesDelMomentoYFallas) {
    BasesDemo bases;
    comercio_electronico();
    // Stores a class B invoice that differs from the default only in its CAE and point of sale, so
    // the results below depend on those two and on the setting at the time of the call.
    const auto guardar_en = [](const char* cae, const char* punto) {
        Facturacion::DatosCabecera c = cabecera_electronica(QStringLiteral("B"), QStringLiteral("Factura"), QString::fromLatin1(cae));
        c.Puntoventa = QString::fromLatin1(punto);
        guardar_electronica(c, {});
    };
    // The voucher's own point of sale, as a 32-bit number (points above 32767 exist),
    // whatever the setting says now; the setting only for a sale stored without one.
    guardar_en("71000000000009", " 40001 ");
    // The setting is made unreadable as a number. The first sale still gives 40001, trimmed of its
    // blanks, which shows that its own point of sale wins and the setting is not needed.
    CF::grabar(CF::kPuntoDeVenta, QStringLiteral("tres"));
    EXPECT_TRUE(armar_QR_AFIP(QStringLiteral("71000000000009")).contains(QStringLiteral("\"ptoVta\":40001,")));
    // A stored point of sale that is not a number is an error, as is an empty one while the
    // setting it falls back on holds "tres".
    guardar_en("71000000000010", "tres");
    EXPECT_THROW(armar_QR_AFIP(QStringLiteral("71000000000010")), ErrorBrisolvek);
    guardar_en("71000000000011", "");
    EXPECT_THROW(armar_QR_AFIP(QStringLiteral("71000000000011")), ErrorBrisolvek);
    // The same stored sale that failed a moment ago now gives 5: the setting is read at each call,
    // not kept from the time of saving.
    CF::grabar(CF::kPuntoDeVenta, QStringLiteral("5"));
    EXPECT_TRUE(armar_QR_AFIP(QStringLiteral("71000000000011")).contains(QStringLiteral("\"ptoVta\":5,")));
    // With a usable setting back in place, the failures that follow can come only from the CAE.
    CF::grabar(CF::kPuntoDeVenta, QStringLiteral("3"));
    // A CAE no stored sale holds, or one written to change the statement.
    EXPECT_THROW(armar_QR_AFIP(QStringLiteral("71000000000008")), ErrorBrisolvek);
    // Were this text joined into the statement, its condition would hold for every row and some
    // sale would be found. The error shows that it is compared as a plain value.
    EXPECT_THROW(armar_QR_AFIP(QStringLiteral("x' OR '1'='1")), ErrorBrisolvek);
    const QString log = QString::fromUtf8(bases.leer(QStringLiteral("Brisolvek.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("armar_QR_AFIP - Recupero los datos de la factura encabezado asociada al CAE: 71000000000009")));
}

TEST(QrAfip, Base64ComoLatin1) {
    // A null base64 marks a text checked only for its length and for having no line breaks. The
    // empty text has "" instead, which is not null, so its result is compared.
    const struct {
        QString texto;
        const char* base64;
    } casos[] = {
        {QString(), ""},
        {QStringLiteral("f"), "Zg=="},
        {QStringLiteral("fo"), "Zm8="},
        {QStringLiteral("foo"), "Zm9v"},
        {QStringLiteral("é"), "6Q=="},          // one byte, 233
        {QStringLiteral("€"), "Pw=="},          // above 255: "?"
        {QStringLiteral("{\"ver\":1}"), "eyJ2ZXIiOjF9"},
        {QString(100, QLatin1Char('z')), nullptr},
    };
    for (const auto& c : casos) {
        const QString r = encode_base64(c.texto);
        if (c.base64) {
            EXPECT_EQ(r, QString::fromLatin1(c.base64));
        }
        // Every three bytes, or part of three, become four characters, and each character of these
        // texts counts as one byte. One hundred give 4 * ((100 + 2) / 3) = 4 * 34 = 136, long
        // enough to show whether the encoder would wrap its output.
        EXPECT_EQ(r.size(), 4 * ((c.texto.size() + 2) / 3));
        EXPECT_FALSE(r.contains(QLatin1Char('\n')));
    }
}

TEST(QrAfip, CotizacionSegunLaMoneda) {
    // The structure is filled by hand, so no database or settings are involved. Only currency and
    // rate change in the loop; the other fields keep these values from one case to the next.
    DatosQR d;
    d.fecha = QStringLiteral("2025-03-05");
    d.cuit = QStringLiteral("20123456786");
    d.ptoVta = 3;
    d.tipoCmp = QStringLiteral("6");
    d.nroCmp = QStringLiteral("42");
    d.importe = QStringLiteral("242.00");
    d.tipoDocRec = QStringLiteral("99");
    d.nroDocRec = QStringLiteral("0");
    d.codAut = QStringLiteral("71000000000001");
    // The rate loses its trailing zeros: "1.000000" is written as 1, while 1065.5 keeps its
    // decimal. Both are bare numbers, without quotes.
    const struct {
        const char* moneda;
        const char* cotizacion;
        const char* esperado;  // from "moneda" to "tipoDocRec"
    } casos[] = {
        {"PES", "1", "\"moneda\":\"PES\",\"ctz\":1,\"tipoDocRec\""},
        {"PES", "1.000000", "\"moneda\":\"PES\",\"ctz\":1,\"tipoDocRec\""},
        {"DOL", "1065.5", "\"moneda\":\"DOL\",\"ctz\":1065.5,\"tipoDocRec\""},
    };
    for (const auto& c : casos) {
        d.moneda = QString::fromLatin1(c.moneda);
        d.cotizacion = QString::fromLatin1(c.cotizacion);
        const QString texto = texto_QR_AFIP(d);
        EXPECT_TRUE(texto.contains(QString::fromLatin1(c.esperado))) << texto.toStdString();
        // The start and the end are checked as well, so a change of currency or rate must leave
        // the rest of the payload in place.
        EXPECT_TRUE(texto.startsWith(QStringLiteral("{\"ver\":1,\"fecha\":\"2025-03-05\",")));
        EXPECT_TRUE(texto.endsWith(QStringLiteral("\"tipoCodAut\":\"E\",\"codAut\":71000000000001}")));
    }
}

TEST(QrAfip, FechaDelComprobanteNoLaDelGuardado) {
    BasesDemo bases;
    comercio_electronico();
    // Authorised on 5 March (the CbteFch sent), stored after midnight.
    Estado& e = estado();
    e = Estado();
    // This must equal the CAE of the sale stored below. The request kept beside it is used for
    // that voucher only, as the second sale further down shows.
    e.FE_CAE = QStringLiteral("71000000000021");
    // The commented service date says 6 March and CbteFch says 5 March, so taking the first date
    // in the text would give the wrong day.
    e.FE_CAE_request = QStringLiteral("<!--FchServDesde>20250306</FchServDesde--><CbteFch>20250305</CbteFch><ImpTotal>241.99</ImpTotal>"
                                      "<MonId>PES</MonId><MonCotiz>1</MonCotiz>");
    Facturacion::DatosCabecera c = cabecera_electronica(QStringLiteral("B"), QStringLiteral("Factura"), QStringLiteral("71000000000021"));
    c.fecha = QDateTime(QDate(2025, 3, 6), QTime(0, 0, 5));
    guardar_electronica(c, {});
    // The insertion time is moved to 6 March too. With both stored dates on that day, 2025-03-05
    // can come only from the CbteFch of the request.
    DB_Functions::ejecutar_sql(QStringLiteral("UPDATE Brisolvek_facturas SET insert_timestamp = ? WHERE FE_CAE_numero = ?"),
                               QStringLiteral("internal"), {QStringLiteral("202503060000"), QStringLiteral("71000000000021")});
    const QString recien = armar_QR_AFIP(QStringLiteral("71000000000021"));
    EXPECT_TRUE(recien.contains(QStringLiteral("\"fecha\":\"2025-03-05\""))) << recien.toStdString();
    // The amount the service authorised, which may differ by a cent from the cart's total.
    EXPECT_TRUE(recien.contains(QStringLiteral("\"importe\":241.99,"))) << recien.toStdString();

    // Made again later from the database alone: the sale's own date.
    Facturacion::DatosCabecera otra = cabecera_electronica(QStringLiteral("B"), QStringLiteral("Factura"), QStringLiteral("71000000000022"));
    otra.fecha = QDateTime(QDate(2025, 2, 28), QTime(23, 59, 0));
    guardar_electronica(otra, {});
    const QString despues = armar_QR_AFIP(QStringLiteral("71000000000022"));
    EXPECT_TRUE(despues.contains(QStringLiteral("\"fecha\":\"2025-02-28\""))) << despues.toStdString();
    EXPECT_TRUE(despues.contains(QStringLiteral("\"importe\":242.00,"))) << despues.toStdString();
    // The state outlives this test, so it is emptied again for those that run after it in the same
    // process.
    e = Estado();
}
