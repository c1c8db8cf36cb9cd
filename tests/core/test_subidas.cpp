// The uploads of the log and of an invoice facsimile, byte for byte, and their outcomes.
#include <gtest/gtest.h>

#include <QDir>

#include "core/ini.h"
#include "core/internet.h"
#include "core/subidas.h"
#include "support/base_listas_prueba.h"
#include "support/cliente_web_prueba.h"

using namespace Internet_functions;

namespace {

// Both kinds of separator count, whichever comes last: "a/b\c.txt" gives "c.txt", not "b\c.txt". A
// path without separators comes back whole, and one that ends in a separator gives an empty name.
TEST(NombreParaSubida, LoQueSigueAlUltimoSeparador) {
    const struct {
        const char* ruta;
        const char* nombre;
    } casos[] = {
        {"/home/u/Brisolvek/Brisolvek.log", "Brisolvek.log"},
        {"C:\\Brisolvek\\Facturas\\F-0001.html", "F-0001.html"},
        {"a/b\\c.txt", "c.txt"},
        {"sin_separador.txt", "sin_separador.txt"},
        {"carpeta/", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(nombre_para_subida(QString::fromLatin1(c.ruta)), QString::fromLatin1(c.nombre)) << c.ruta;
}

// Each test gets a fresh fixture, so the counts of requests, dialogs and log lines start from
// zero. The web member is built before SetUp runs, which is why SetUp can already use its folder.
class Subidas : public ::testing::Test {
protected:
    void SetUp() override {
        // The client name holds a blank, an accented letter and an ampersand on purpose: the
        // invoice upload sends it in its query, where all three need escaping.
        crear_base_listas({QStringLiteral("CREATE TABLE xls_parametros (clave TEXT, valor TEXT)"),
                           QStringLiteral("INSERT INTO xls_parametros VALUES ('CLIENTE', 'Casa López & Hijos')")});
        QDir(web.carpeta.ruta()).mkpath(QStringLiteral("Facturas"));
    }
    ClienteWebPrueba web;
};

TEST_F(Subidas, LogCuerpoExactoYExito) {
    const QByteArray contenido = "[01/02/2024 10:00:00] [INF] - Inicio.\r\n\xC3\xB1\x00\xFF";
    web.carpeta.escribir(QStringLiteral("Brisolvek.log"), contenido);
    web.servidor.responder(QStringLiteral("/upload_errors.php"), {200, "", {}, false, false});

    upload_log_file();

    // A fatal check, because the next line takes the first request by index; it also proves that
    // the upload is posted once.
    ASSERT_EQ(web.servidor.peticiones().size(), 1);
    const PeticionHttp& p = web.servidor.peticiones()[0];
    EXPECT_EQ(p.metodo, "POST");
    EXPECT_EQ(p.ruta, "/upload_errors.php");
    ASSERT_EQ(p.pares_consulta().size(), 1);
    EXPECT_EQ(p.pares_consulta()[0].first, "id");
    EXPECT_EQ(p.pares_consulta()[0].second, id_instalacion().toLatin1());
    EXPECT_EQ(p.encabezado("Content-Type"), "multipart/form-data; boundary=3fbd04f5-b1ed-4060-99b9-fca7ff59c113");
    // The log line of the success is written after the file left, so the body holds the file as it was.
    const QByteArray esperado =
        "--3fbd04f5-b1ed-4060-99b9-fca7ff59c113\r\n"
        "Content-Disposition: multipart/form-data; name=\"uploadfile\"; filename=\"Brisolvek.log\"\r\n"
        "Content-Type: application/octet-stream\r\n"
        "\r\n" +
        contenido +
        "\r\n"
        "--3fbd04f5-b1ed-4060-99b9-fca7ff59c113--";
    // The comparison covers the whole body, down to the closing boundary, which has no line break
    // after it here, while the invoice's body does end with one.
    EXPECT_EQ(p.cuerpo, esperado);
    EXPECT_TRUE(web.log().contains(QStringLiteral("Se subio el log")));
    ASSERT_EQ(web.dialogos.llamadas.size(), 1);
    EXPECT_EQ(web.dialogos.llamadas[0].titulo, QStringLiteral("Información de log enviada"));
    EXPECT_EQ(web.dialogos.llamadas[0].icono, Dialogos::Icono::Informacion);
}

TEST_F(Subidas, ArchivoVacioLlevaSoloElFinDeLinea) {
    web.carpeta.escribir(QStringLiteral("vacio.txt"), QByteArray());
    web.servidor.responder(QStringLiteral("/u"), {200, "", {}, false, false});
    EXPECT_TRUE(upload_file_multipart(web.servidor.url(QStringLiteral("/u")), web.carpeta.archivo(QStringLiteral("vacio.txt"))));
    // Three line breaks in a row: the first ends the header line, the second is the blank line
    // that closes the headers, and the third comes after the zero bytes of content, just before
    // the boundary.
    EXPECT_TRUE(web.servidor.peticiones()[0].cuerpo.contains("octet-stream\r\n\r\n\r\n--3fbd04f5"));
}

TEST_F(Subidas, LogRechazadoNoSeDaPorEnviado) {
    web.carpeta.escribir(QStringLiteral("Brisolvek.log"), "x");
    // The server does answer here, so this covers a refusal by status and not a lost connection.
    web.servidor.responder(QStringLiteral("/upload_errors.php"), {500, "fallo", {}, false, false});

    upload_log_file();

    EXPECT_FALSE(web.log().contains(QStringLiteral("Se subio el log")));
    EXPECT_TRUE(web.log().contains(QStringLiteral("upload_log_file error: No se pudo cargar el log al FTP")));
    ASSERT_EQ(web.dialogos.llamadas.size(), 1);
    EXPECT_EQ(web.dialogos.llamadas[0].titulo, QStringLiteral("Información de log no enviada"));
    EXPECT_EQ(web.dialogos.llamadas[0].icono, Dialogos::Icono::Critico);
    EXPECT_TRUE(web.dialogos.llamadas[0].texto.startsWith(
        QStringLiteral("Se produjo un error y no se pudo enviar la información del log de errores. ")));
    // The status code reaches the user inside the dialog's text, after the fixed opening sentence.
    EXPECT_TRUE(web.dialogos.llamadas[0].texto.contains(QStringLiteral("500")));
}

TEST_F(Subidas, SinConexionNadaSeEnvia) {
    Internet_functions::pruebas::fijar_conexion(0);
    // The invoice exists, so the "ERROR" below can't come from a missing file.
    web.carpeta.escribir(QStringLiteral("Facturas/F1.html"), "<html/>");
    upload_log_file();
    EXPECT_EQ(upload_factura(QStringLiteral("F1.html")), QStringLiteral("ERROR"));
    EXPECT_TRUE(web.servidor.peticiones().isEmpty());
    ASSERT_EQ(web.dialogos.llamadas.size(), 2);
    for (const auto& llamada : web.dialogos.llamadas) {
        EXPECT_EQ(llamada.texto, QStringLiteral("Brisolvek no puede conectarse a Internet. Por favor conéctese a internet e "
                                                "inténtelo nuevamente"));
        EXPECT_EQ(llamada.titulo, QStringLiteral("Error al conectarse a Internet"));
    }
    // One line for each of the two uploads, just as each one showed its own dialog.
    EXPECT_EQ(web.log().count(QStringLiteral("No se puede conectar a Internet")), 2);
}

TEST_F(Subidas, FacturaCuerpoExactoYEnlace) {
    const QByteArray html = "<html><body>Factura \xC3\xA1</body></html>";
    web.carpeta.escribir(QStringLiteral("Facturas/F-0001.html"), html);
    web.servidor.responder(QStringLiteral("/upload_factura.php"), {200, "https://s.example/f/F-0001.html", {}, false, false});

    // The body of the server's answer is returned unchanged as the link.
    EXPECT_EQ(upload_factura(QStringLiteral("F-0001.html")), QStringLiteral("https://s.example/f/F-0001.html"));

    ASSERT_EQ(web.servidor.peticiones().size(), 1);
    const PeticionHttp& p = web.servidor.peticiones()[0];
    EXPECT_EQ(p.metodo, "POST");
    // The blank becomes %20 and the ampersand %26, since a bare one would start another parameter.
    // The accented letter travels as its single Latin-1 byte, %F3; in UTF-8 it would be %C3%B3.
    EXPECT_EQ(p.destino, "/upload_factura.php?cliente=Casa%20L%F3pez%20%26%20Hijos");
    EXPECT_EQ(p.encabezado("Content-Type"), "multipart/form-data; boundary=AaB03x");
    EXPECT_EQ(p.cuerpo, "--AaB03x\r\n"
                        "Content-Disposition: form-data; name=\"uploadfile\"; filename=\"F-0001.html\"\r\n"
                        "Content-Type: text/xml\r\n"
                        "\r\n" +
                            html +
                            "\r\n"
                            "--AaB03x--\r\n");
    EXPECT_TRUE(web.log().contains(QStringLiteral("Se subio el archivo F-0001.html a la URL https://s.example/f/F-0001.html")));
    // A successful invoice upload shows no dialog, unlike the log upload, which announces its
    // success.
    EXPECT_TRUE(web.dialogos.llamadas.isEmpty());
}

TEST_F(Subidas, FacturaRespuestaVaciaEsUnEnlaceVacio) {
    web.carpeta.escribir(QStringLiteral("Facturas/F.html"), "x");
    web.servidor.responder(QStringLiteral("/upload_factura.php"), {200, "", {}, false, false});
    // An empty answer with status 200 is still a success, so callers must tell an empty link from
    // the text "ERROR".
    EXPECT_EQ(upload_factura(QStringLiteral("F.html")), QString());
    EXPECT_TRUE(web.dialogos.llamadas.isEmpty());
}

TEST_F(Subidas, FacturaFallidaDaError) {
    web.carpeta.escribir(QStringLiteral("Facturas/F.html"), "x");
    // The body looks like a link on purpose: with status 500 it must not be returned as one.
    web.servidor.responder(QStringLiteral("/upload_factura.php"), {500, "https://parece/un/enlace", {}, false, false});
    web.servidor.responder(QStringLiteral("/mudo/upload_factura.php"), {200, "", {}, false, true});

    EXPECT_EQ(upload_factura(QStringLiteral("F.html")), QStringLiteral("ERROR"));      // error status
    EXPECT_EQ(upload_factura(QStringLiteral("no_existe.html")), QStringLiteral("ERROR"));  // unreadable file
    // From here the upload asks for /mudo/upload_factura.php. The change has to follow the first
    // call, which needs the path that answers 500.
    INI_Functions::grabar_parametro_ini(kClaveServidor, web.servidor.url(QStringLiteral("/mudo")));
    // The short limit keeps the test from waiting the normal time for an answer that doesn't come.
    Internet_functions::pruebas::fijar_tiempo_limite(300);
    EXPECT_EQ(upload_factura(QStringLiteral("F.html")), QStringLiteral("ERROR"));  // no answer in time

    // The three failures, by status, by file and by time, look the same to the user: one critical
    // dialog each, with the same title and opening sentence.
    ASSERT_EQ(web.dialogos.llamadas.size(), 3);
    for (const auto& llamada : web.dialogos.llamadas) {
        EXPECT_TRUE(llamada.texto.startsWith(QStringLiteral("Se produjo un error y no se pudo enviar la información al servidor. ")));
        EXPECT_EQ(llamada.titulo, QStringLiteral("Información no enviada"));
        EXPECT_EQ(llamada.icono, Dialogos::Icono::Critico);
    }
    EXPECT_EQ(web.log().count(QStringLiteral("upload_factura error: No se pudo cargar el archio al FTP ")), 3);
}

}  // namespace
