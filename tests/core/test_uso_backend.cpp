// The usage report: its query keys in order, encoded values, counts and length of use.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>

#include "core/internet.h"
#include "core/uso_backend.h"
#include "core/db_functions.h"
#include "support/bases_demo.h"
#include "support/cliente_web_prueba.h"

using namespace Internet_functions;

namespace {

// Builds times in one fixed month, March 2024, so a case states just its day and hour; minutes and
// seconds default to zero.
QDateTime momento(int dia, int hora, int minuto = 0, int segundo = 0) {
    return QDateTime(QDate(2024, 3, dia), QTime(hora, minuto, segundo));
}

TEST(HorasUso, DiasYHorasSinCerosALaIzquierda) {
    // Days are whole 24-hour spans, not calendar dates: from the 1st at 23 to the 2nd at 1
    // midnight is crossed, yet the text says 0 days and 2 hours. Only a count of one takes the
    // singular "día".
    const struct {
        QDateTime inicio, fin;
        const char16_t* texto;
    } casos[] = {
        {momento(1, 23), momento(2, 1), u"0 días y 2:0:0"},
        {momento(1, 10), momento(2, 10), u"1 día y 0:0:0"},
        {momento(1, 10), momento(3, 12), u"2 días y 2:0:0"},
        {momento(1, 10), momento(1, 12, 5, 9), u"0 días y 2:5:9"},
        {momento(1, 10), momento(2, 10, 30), u"1 día y 0:30:0"},
        {momento(1, 10), momento(1, 10), u"0 días y 0:0:0"},
    };
    for (const auto& c : casos) EXPECT_EQ(texto_horas_uso(c.inicio, c.fin), QString::fromUtf16(c.texto));
}

// Runs each report against a local test server with known rows in the customer database, so the
// query string and the log can be compared exactly.
class Handshake : public ::testing::Test {
protected:
    // A statement that fails here is a fatal failure, so the test body is not run over wrong
    // counts.
    void SetUp() override {
        // The demo customer database, emptied of what is counted, then known rows.
        for (const char* sql : {"DELETE FROM Brisolvek_pedidos", "DELETE FROM Brisolvek_unidades_articulo",
                                "DELETE FROM Brisolvek_facturas", "DELETE FROM Brisolvek_descuentos",
                                "DELETE FROM Brisolvek_clientes", "DELETE FROM Brisolvek_articulos_testigo",
                                "INSERT INTO Brisolvek_pedidos (Codigo) VALUES ('a'), ('b')",
                                "INSERT INTO Brisolvek_facturas (TIPO_DOC) VALUES ('CUIT'), ('CUIT'), ('DNI')",
                                "INSERT INTO Brisolvek_articulos_testigo (Tipo) VALUES ('C'), ('F'), ('f'), ('T'), ('X')"})
            ASSERT_TRUE(DB_Functions::ejecutar_sql(QString::fromLatin1(sql), QStringLiteral("internal"))) << sql;
        web.servidor.responder(QStringLiteral("/get_info.php"), {200, "OK", {}, false, false});
        // The report takes the user name and the database date from this callback, so no main
        // window has to exist.
        registrar_datos_ventana_principal(
            [] { return DatosVentanaPrincipal{QStringLiteral("Ferretería El Tornillo"), QStringLiteral("01/03/2024")}; });
    }
    // The registration outlives the fixture object; an empty callback keeps these values out of
    // later tests.
    void TearDown() override { registrar_datos_ventana_principal({}); }

    // Keeps the order and any repeated key, so comparing the whole list also catches a moved,
    // extra or doubled key.
    QList<QByteArray> claves(const PeticionHttp& p) const {
        QList<QByteArray> lista;
        for (const auto& par : p.pares_consulta()) lista << par.first;
        return lista;
    }
    // Gives the value still percent-encoded, as it was sent. The marker for an absent key tells it
    // apart from a key sent empty.
    QByteArray valor(const PeticionHttp& p, const QByteArray& clave) const {
        for (const auto& par : p.pares_consulta())
            if (par.first == clave) return par.second;
        return "(falta)";
    }

    // Members are built before SetUp runs, so the demo databases are in place when its statements
    // execute.
    ClienteWebPrueba web{3000, std::make_unique<BasesDemo>()};
};

// Marks are counted by type without regard to case: of C, F, f, T and X, one is a Centinela, two
// are Favoritos and one a Testigo, while X adds to none. Headings with no rows still appear as 0.
TEST_F(Handshake, CuentaLasFuncionalidadesEnElEsquemaReal) {
    EXPECT_EQ(get_funcionalidades_usadas(),
              QStringLiteral("Pedidos: 2 - Unidades: 0 - Facturas: 3 - Descuentos: 0 - Clientes: 0 - Centinelas: 1 - "
                             "Favoritos: 2 - Comentarios: 0 - Testigos: 1 - "));
}

TEST_F(Handshake, InicioEnviaKeepAlive) {
    handshake_backend(QStringLiteral("inicio"), QDateTime());
    ASSERT_EQ(web.servidor.peticiones().size(), 1);
    const PeticionHttp& p = web.servidor.peticiones()[0];
    EXPECT_EQ(p.metodo, "GET");
    EXPECT_EQ(claves(p), (QList<QByteArray>{"action", "curr_ver", "db_size", "db_date", "user_name", "func_usadas"}));
    EXPECT_EQ(valor(p, "action"), "KEEP_ALIVE");
    EXPECT_EQ(valor(p, "curr_ver"), version_programa().toLatin1());
    // Measured after the report has gone out, so it matches only while the report leaves the
    // file's size unchanged.
    EXPECT_EQ(valor(p, "db_size"), QByteArray::number(QFileInfo(web.carpeta.archivo(QStringLiteral("clientes.zvqa"))).size()));
    EXPECT_EQ(valor(p, "db_date"), "01%2F03%2F2024");
    // The í travels as the single Latin-1 byte ED, where UTF-8 would give C3 AD, and a space as
    // %20, not as a plus sign.
    EXPECT_EQ(valor(p, "user_name"), "Ferreter%EDa%20El%20Tornillo");
    EXPECT_TRUE(valor(p, "func_usadas").startsWith("Pedidos%3A%202%20-%20Unidades%3A%200%20-%20"));
    EXPECT_TRUE(web.log().contains(QStringLiteral("Handshake de tipo \"inicio\" efectuado con éxito")));
}

TEST_F(Handshake, SalidaEnviaKeepAliveClose) {
    // Two hours and five seconds ago: the text should begin at 2:0:5, and the seconds are left out
    // of the check below because the clock runs on meanwhile.
    const QDateTime inicio = QDateTime::currentDateTime().addSecs(-(2 * 3600 + 5));
    handshake_backend(QStringLiteral("salida"), inicio);
    ASSERT_EQ(web.servidor.peticiones().size(), 1);
    const PeticionHttp& p = web.servidor.peticiones()[0];
    EXPECT_EQ(claves(p), (QList<QByteArray>{"action", "curr_ver", "db_size", "db_date", "user_name", "horas_uso",
                                            "inicio_sesion", "fin_sesion"}));
    EXPECT_EQ(valor(p, "action"), "KEEP_ALIVE_CLOSE");
    EXPECT_TRUE(valor(p, "horas_uso").startsWith("0%20d%EDas%20y%202%3A0%3A")) << valor(p, "horas_uso").constData();
    EXPECT_EQ(QByteArray::fromPercentEncoding(valor(p, "inicio_sesion")),
              inicio.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")).toLatin1());
    EXPECT_TRUE(web.log().contains(QStringLiteral("Handshake de tipo \"salida\" efectuado con éxito")));
}

TEST_F(Handshake, SinConexionNoEnvia) {
    Internet_functions::pruebas::fijar_conexion(0);
    handshake_backend(QStringLiteral("inicio"), QDateTime());
    EXPECT_TRUE(web.servidor.peticiones().isEmpty());
    EXPECT_TRUE(web.log().contains(QStringLiteral("Salteando Handshake con el Backend por falta de conectividad")));
}

TEST_F(Handshake, UnaFallaNoSeRegistraComoExito) {
    // Replaces the good answer set up for the same path; the request is sent, but its status must
    // end in the error line.
    web.servidor.responder(QStringLiteral("/get_info.php"), {503, "", {}, false, false});
    handshake_backend(QStringLiteral("inicio"), QDateTime());
    EXPECT_FALSE(web.log().contains(QStringLiteral("efectuado con éxito")));
    EXPECT_TRUE(web.log().contains(QStringLiteral("ER IEXPLORER001 - ")));
}

// A server that accepts the connection and never answers: neither report holds the
// program up, although other requests wait half a minute for an answer.
TEST(HandshakeSinRespuesta, CadaInformeTerminaEnPocosSegundos) {
    ClienteWebPrueba web{0, std::make_unique<BasesDemo>()};
    // The last flag, false in the other answers, makes the server hold the request without
    // replying.
    web.servidor.responder(QStringLiteral("/get_info.php"), {200, "", {}, false, true});
    for (const QString& tipo : {QStringLiteral("inicio"), QStringLiteral("salida")}) {
        QElapsedTimer reloj;
        reloj.start();
        handshake_backend(tipo, QDateTime::currentDateTime());
        // Set well below the general wait, so a report that fell back to it would fail here.
        EXPECT_LT(reloj.elapsed(), 10000) << tipo.toStdString();
    }
    // Both requests did arrive, so the quick return comes from giving up on the answer and not
    // from skipping the report; each leaves one error line.
    EXPECT_EQ(web.servidor.peticiones().size(), 2);
    EXPECT_FALSE(web.log().contains(QStringLiteral("efectuado con éxito")));
    EXPECT_EQ(web.log().count(QStringLiteral("ER IEXPLORER001 - ")), 2);
}

}  // namespace
