// The payment catalogues without windows: the seed rows as the grids read them, the
// checks of the entry boxes, and the bound statements (quotes, regional numbers).
#include <gtest/gtest.h>

#include "accounts/catalogos_pago.h"
#include "core/db_functions.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/ayudas_prueba.h"

namespace {

using namespace Catalogos_Pago;

// Exercises the payment catalogue functions against the demo databases, with no window built.
// Seeded rows are read first, then the entry checks are fed good and bad texts, and finally rows
// are inserted or edited and read back through SQL. Numbers enter as regional text with a decimal
// comma, and the tests compare that form with what the table holds. Each test has its own fixture
// members, and DialogosGuion records any message shown.
class CatalogosPagoTest : public ::testing::Test {
protected:
    BasesDemo bases;
    DialogosGuion dialogos;
};

TEST_F(CatalogosPagoTest, LosMediosSembradosLeenFijosComoTrueYLosDemasComoFalse) {
    const auto medios = leer_medios();
    ASSERT_TRUE(medios.has_value());
    QStringList fijos, borrables;
    // Splits the rows by their flag while keeping the order read, so the two comparisons below
    // also fix the order within each group.
    for (const FilaMedio& m : *medios) (m.readonly == kVerdadero ? fijos : borrables) << m.nombre;
    EXPECT_EQ(fijos, (QStringList{"Ajustes", "Efectivo", "Tarjeta de Crédito", "Tarjeta de Débito"}));
    EXPECT_EQ(borrables, (QStringList{"Banco", "Cheques y valores", "MercadoPago"}));
    // Ties the deletion rule to the flag: a row may be deleted exactly when its flag reads kFalso.
    for (const FilaMedio& m : *medios) EXPECT_EQ(es_borrable(m.readonly), m.readonly == kFalso) << m.nombre.toStdString();
}

TEST_F(CatalogosPagoTest, LosDestinosSembradosTienenUnoSoloFijo) {
    const auto destinos = leer_destinos();
    ASSERT_TRUE(destinos.has_value());
    ASSERT_EQ(destinos->size(), 9);
    for (const FilaDestino& d : *destinos)
        EXPECT_EQ(d.readonly, d.nombre == QStringLiteral("Compra de mercadería") ? kVerdadero : kFalso) << d.nombre.toStdString();
}

TEST_F(CatalogosPagoTest, CuotasYRecargoSeCompruebanComoNumerosRegionales) {
    struct Caso {
        const char* texto;
        QString mensaje;
    };
    // Two different refusals: "2.5" does not count as a number here, while "2,5" does but is not
    // whole. "03" is refused for its leading zero, and the upper limit lies from 32767, accepted,
    // to below 40000, refused.
    const Caso cuotas[] = {
        {"2", QString()},          {"2.5", kCuotasNoNumerico}, {"2,5", kCuotasNoEntero}, {"03", kCuotasNoEntero},
        {"abc", kCuotasNoNumerico}, {"40000", kCuotasNoEntero}, {"", kCuotasNoNumerico},  {"32767", QString()},
    };
    for (const Caso& c : cuotas) {
        const Rechazo r = comprobar_cuotas(QString::fromUtf8(c.texto));
        EXPECT_EQ(r.mensaje, c.mensaje) << c.texto;
        // A refusal carries the text to put back, "1" for instalments; an accepted entry carries
        // none.
        EXPECT_EQ(r.correccion, c.mensaje.isEmpty() ? QString() : QStringLiteral("1")) << c.texto;
    }
}

// The surcharge takes a percentage as every number box takes it, and names what is wrong with
// anything else: "12.5" is 12,5 (not refused back to 0), a minus or an exponent is no
// surcharge (never 1000 % for "1e3"), and no number no price can carry.
TEST_F(CatalogosPagoTest, ElRecargoTomaElNumeroEscritoODiceQueTieneDeMas) {
    // The dot is read by context: in "12.5" it becomes the decimal comma, in "1.234,56" it is a
    // thousands separator and disappears. A null numero selects the refusal branch below.
    const struct {
        const char* texto;
        const char* numero;   // nullptr: refused
        const char* motivo;   // a part of the message
    } casos[] = {
        {"12.5", "12,5", nullptr},
        {"12,5", "12,5", nullptr},
        {"1.234,56", "1234,56", nullptr},
        {"150", "150", nullptr},
        {"0", "0", nullptr},
        {"-5", nullptr, "es un número negativo"},
        {"1e3", nullptr, "\"e\""},
        {"", nullptr, "no tiene ningún número"},
        {"abc", nullptr, "\"a\""},
        {"123456789012345678901234567890", nullptr, "más de 12 cifras"},
    };
    for (const auto& c : casos) {
        const Rechazo r = comprobar_recargo(QString::fromUtf8(c.texto));
        if (c.numero) {
            EXPECT_FALSE(r.rechazado()) << c.texto;
            EXPECT_EQ(r.numero, QString::fromUtf8(c.numero)) << c.texto;
        } else {
            // Every refusal opens with the same general text and then adds its particular motive,
            // so the two parts are checked separately.
            EXPECT_TRUE(r.mensaje.startsWith(kRecargoNoNumerico)) << c.texto;
            EXPECT_TRUE(r.mensaje.contains(QString::fromUtf8(c.motivo))) << c.texto << ": " << r.mensaje.toStdString();
            EXPECT_EQ(r.correccion, QStringLiteral("0")) << c.texto;
        }
    }
}

TEST_F(CatalogosPagoTest, UnNombreConComillaSeBuscaYSeGuardaComoSeEscribio) {
    const QString nombre = QStringLiteral("Tarjeta 'Naranja' ñandú");
    // Absent beforehand, so the later true can only come from the insert.
    EXPECT_FALSE(existe_medio(nombre));
    ASSERT_TRUE(insertar_medio(nombre, QStringLiteral("d'escripción"), QStringLiteral("3"), QStringLiteral("2,5"), kSoloCobro));
    EXPECT_TRUE(existe_medio(nombre));
    EXPECT_TRUE(existe_medio(QStringLiteral("efectivo")));  // names compare without case
    // valor_interno hands a numeric column back as regional text, with a comma.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT Recargo FROM Brisolvek_FormasDePago WHERE Forma_de_Pago = ?"), {nombre}),
              QStringLiteral("2,5"));
    // Joining inside SQL shows the stored form instead: "2,5" went in as the real 2.5, not as
    // text, with 3 instalments and ReadOnly 0, so a new method is not a fixed one.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT typeof(Recargo) || ' ' || Recargo || ' ' || cantidad_cuotas || ' ' || ReadOnly "
                                   "FROM Brisolvek_FormasDePago WHERE Forma_de_Pago = ?"),
                    {nombre}),
              QStringLiteral("real 2.5 3 0"));
    // No message was shown along the way, so the quotes caused no reported database error.
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(CatalogosPagoTest, LosEgresosNoOfrecenMediosSoloCobro) {
    // One method of each restricted use: the outgoings query must drop the collection-only one,
    // keep the payment-only one and still offer the seeded Efectivo.
    ASSERT_TRUE(insertar_medio(QStringLiteral("Vale"), QString(), QStringLiteral("1"), QStringLiteral("0"), kSoloCobro));
    ASSERT_TRUE(insertar_medio(QStringLiteral("Giro"), QString(), QStringLiteral("1"), QStringLiteral("0"), kSoloPago));
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(kConsultaMediosEgresos, QStringLiteral("Internal"));
    ASSERT_TRUE(filas.es_tabla());
    QStringList nombres;
    // valor takes the column first and then the row; column 0 holds the method's name.
    for (int f = 0; f < filas.cantidad_filas(); ++f) nombres << filas.valor(0, f).toString();
    EXPECT_FALSE(nombres.contains(QStringLiteral("Vale")));
    EXPECT_TRUE(nombres.contains(QStringLiteral("Giro")));
    EXPECT_TRUE(nombres.contains(QStringLiteral("Efectivo")));
}

TEST_F(CatalogosPagoTest, LasEdicionesGuardanNumerosRegionalesYElUso) {
    // The edits find their row by ID, so it is looked up by name first.
    const qint64 id = valor_interno(QStringLiteral("SELECT ID FROM Brisolvek_FormasDePago WHERE Forma_de_Pago = 'MercadoPago'")).toLongLong();
    ASSERT_TRUE(actualizar_recargo(id, QStringLiteral("3,75")));
    ASSERT_TRUE(actualizar_cuotas(id, QStringLiteral("6")));
    ASSERT_TRUE(actualizar_tipo(id, kSoloPago));
    // Read in one joined string, which shows "3,75" stored with a decimal point and that each of
    // the three updates left the others' columns intact.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT Recargo || ' ' || cantidad_cuotas || ' ' || Tipo FROM Brisolvek_FormasDePago WHERE ID = ?"), {id}),
              QStringLiteral("3.75 6 Solo Pago"));
}

}  // namespace
