// A fiscal printer's series: which letters share a count on each model (the makers' status
// reports: the Epson and Hasar controls count B and C together, letter A apart; the TM-T900FA
// numbers each voucher type apart), and the highest number a point of sale's series holds,
// whatever the date of its tickets, read through the series' index.
#include <gtest/gtest.h>

#include "core/db_functions.h"
#include "core/ini.h"
#include "invoicing/comprobante_en_vuelo.h"
#include "invoicing/serie_impresora.h"
#include "invoicing/venta_guardada.h"
#include "invoicing/veredictos_dispositivo.h"
#include "support/bases_demo.h"
#include "venta_prueba.h"

namespace {

using Facturacion::En_Vuelo::poner_columna;

// A printed ticket stored as the program stores one: its letter, point of sale and number, a CAE
// for a voucher of the tax authority, its date.
void guardar_ticket(const QString& letra, const QString& punto, qlonglong numero, const QString& fecha, const QString& cae = QString()) {
    Facturacion::DatosCabecera c = cabecera_prueba(QStringLiteral("ref-%1-%2-%3").arg(letra, punto).arg(numero), QStringLiteral("Factura"));
    c.letra = letra;
    c.Puntoventa = punto;
    Facturacion::VentaArmada venta = Facturacion::armar_venta_numerada(c, items_prueba(2), numero, {});
    poner_columna(venta, "fecha", fecha);
    if (!cae.isEmpty()) poner_columna(venta, "FE_CAE_numero", cae);
    Facturacion::guardar_venta(venta);
}

// A sale of that letter at that point of sale, not stored.
Facturacion::VentaArmada venta(const QString& letra, const QString& punto) {
    Facturacion::DatosCabecera c = cabecera_prueba(QStringLiteral("nueva"), QStringLiteral("Factura"));
    c.letra = letra;
    c.Puntoventa = punto;
    return Facturacion::armar_venta_numerada(c, items_prueba(2), 0, {});
}

}  // namespace

TEST(SerieImpresora, LasLetrasQueCadaModeloNumeraJuntas) {
    const struct {
        const char* modelo;
        const char* letra;
        QStringList letras;
    } casos[] = {
        {"Epson", "B", {QStringLiteral("B"), QStringLiteral("C")}}, {"Hasar", "C", {QStringLiteral("B"), QStringLiteral("C")}},
        {"Epson", "A", {QStringLiteral("A")}},                      {"Epson TM-T900FA", "B", {QStringLiteral("B")}},
        {"Epson TM-T900FA", "C", {QStringLiteral("C")}},            {"Hasar", "c", {QStringLiteral("B"), QStringLiteral("C")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.modelo) + " " + c.letra);
        EXPECT_EQ(Facturacion::letras_de_serie(QString::fromUtf8(c.letra), QString::fromUtf8(c.modelo)), c.letras);
    }
}

// The tickets of the point of sale 3 from last year and today, another point of sale's, and a
// voucher of the tax authority with a higher number: each series' highest is its own, whatever
// the date, and the question is one seek of the index.
TEST(SerieImpresora, ElMayorNumeroDeLaSerieEnSuPuntoDeVenta) {
    BasesDemo bases;
    guardar_ticket(QStringLiteral("B"), QStringLiteral("3"), 5, QStringLiteral("31/12/2025 23:59:47"));
    guardar_ticket(QStringLiteral("C"), QStringLiteral("0003"), 7, QStringLiteral("01/01/2026 00:00:12"));
    guardar_ticket(QStringLiteral("A"), QStringLiteral("3"), 2, QStringLiteral("01/01/2026 00:00:20"));
    guardar_ticket(QStringLiteral("B"), QStringLiteral("4"), 9, QStringLiteral("01/01/2026 00:00:30"));
    guardar_ticket(QStringLiteral("B"), QStringLiteral("3"), 40, QStringLiteral("01/01/2026 00:00:40"), QStringLiteral("71234567890123"));
    const struct {
        const char* modelo;
        const char* letra;
        const char* punto;
        qlonglong mayor;
    } casos[] = {
        {"Hasar", "B", "3", 7},           {"Epson", "C", "3", 7},           {"Epson", "A", "3", 2},
        {"Epson TM-T900FA", "B", "3", 5}, {"Epson TM-T900FA", "C", "3", 7}, {"Hasar", "B", " 0004", 9},
        {"Hasar", "B", "5", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.modelo) + " " + c.letra + " en " + c.punto);
        INI_Functions::grabar_parametro_ini(QStringLiteral("IF_Modelo"), QString::fromUtf8(c.modelo));
        EXPECT_EQ(Facturacion::mayor_guardado_de_serie(venta(QString::fromUtf8(c.letra), QString::fromUtf8(c.punto))), c.mayor);
    }
    const DB_Functions::Filas plan = DB_Functions::obtener_filas(
        QStringLiteral("EXPLAIN QUERY PLAN SELECT MAX(CAST(TRIM(nro_ticket) AS INTEGER)) FROM Brisolvek_facturas WHERE IFNULL(Simulado, 0) = ? "
                       "AND tipo = ? AND letra = ? AND CAST(TRIM(IFNULL(Puntoventa, '')) AS INTEGER) = CAST(TRIM(?) AS INTEGER) "
                       "AND IFNULL(FE_CAE_numero, '') = '' AND IFNULL(nro_referencia, '') <> ?"),
        QStringLiteral("internal"), {0, QStringLiteral("Factura"), QStringLiteral("B"), QStringLiteral("3"), QStringLiteral("x")});
    QString texto;
    for (int i = 0; plan.es_tabla() && i < plan.cantidad_filas(); ++i) texto += plan.valor(3, i).toString() + QLatin1Char('\n');
    EXPECT_TRUE(texto.contains(QStringLiteral("USING INDEX idx_facturas_serie_ticket"))) << texto.toStdString();
}

// The number a ticket printed after another takes: the next one of the series (1 after none),
// whatever the texts hold; past the highest number there is no next one.
TEST(SerieImpresora, ElNumeroSiguienteDeLaSerie) {
    using Facturacion::En_Vuelo::es_el_siguiente;
    const struct {
        const char *ahora, *antes;
        bool siguiente;
    } casos[] = {
        {"1", "", true},
        {"1", "0", true},
        {" 43 ", "42", true},
        {"44", "42", false},
        {"42", "42", false},
        {"41", "42", false},
        {"", "0", false},
        {"43", "x", false},
        {"9223372036854775807", "9223372036854775806", true},
        {"-9223372036854775808", "9223372036854775807", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(es_el_siguiente(QString::fromLatin1(c.ahora), QString::fromLatin1(c.antes)), c.siguiente) << c.ahora << " tras " << c.antes;
}
