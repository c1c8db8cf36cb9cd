// The web client's primitives against a local server: page fetch, download with
// progress, time limits, the guard against nested requests, and query encoding.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

#include "core/errores.h"
#include "core/indicadores.h"
#include "core/ini.h"
#include "core/internet.h"
#include "support/area_actualizacion_falsa.h"
#include "support/cliente_web_prueba.h"
#include "support/proceso_hijo.h"

using namespace Internet_functions;

namespace {

// The answer set through fijar_conexion lives outside the test body, so hay_conexion_internet must
// follow the latest call: 0 makes it false, 1 makes it true. The last call sets -1, neither of
// these, so that no fixed yes or no is left for the tests that run after.
TEST(Conexion, LaRespuestaFijadaManda) {
    Internet_functions::pruebas::fijar_conexion(0);
    EXPECT_FALSE(hay_conexion_internet());
    Internet_functions::pruebas::fijar_conexion(1);
    EXPECT_TRUE(hay_conexion_internet());
    Internet_functions::pruebas::fijar_conexion(-1);
}

// The folder starts with no server configured, so the first call falls back to
// kServidorPorDefecto. The configured base ends in a slash and the path begins with one; the
// result must have a single slash where they meet.
TEST(ServidorWeb, DireccionDeLaConfiguracionOPorDefecto) {
    CarpetaTemporal carpeta;
    EXPECT_EQ(url_servidor(QStringLiteral("/get_info.php")), kServidorPorDefecto + QStringLiteral("/get_info.php"));
    INI_Functions::grabar_parametro_ini(kClaveServidor, QStringLiteral("http://10.0.0.5:8080/"));
    EXPECT_EQ(url_servidor(QStringLiteral("/x")), QStringLiteral("http://10.0.0.5:8080/x"));
}

// The first call creates the number and stores it under id_instalacion; the second must give the
// same one back. It has to read as a positive 64-bit integer, as toLongLong returns 0 for text
// that is not a number.
TEST(ServidorWeb, IdentificadorDeInstalacionEstable) {
    CarpetaTemporal carpeta;
    const QString id = id_instalacion();
    EXPECT_FALSE(id.isEmpty());
    EXPECT_GT(id.toLongLong(), 0);
    EXPECT_EQ(id_instalacion(), id);
    EXPECT_EQ(INI_Functions::leer_parametro_ini(QStringLiteral("id_instalacion")), id);
}

// Each character is turned into its Windows-1252 byte and then percent-encoded, so ó is the single
// byte %F3 and € is %80, where UTF-8 would give two and three bytes. A space becomes %20, not a
// plus sign. A character the code page lacks, such as 日, turns into a question mark, which is
// itself escaped as %3F.
TEST(Consulta, ValoresCodificadosEnWindows1252) {
    const struct {
        const char16_t* valor;
        const char* esperado;
    } casos[] = {
        {u"Casa López & Hijos", "Casa%20L%F3pez%20%26%20Hijos"},
        {u"a=b?c#d+e%", "a%3Db%3Fc%23d%2Be%25"},
        {u"AZaz09-._~", "AZaz09-._~"},
        {u"Ñandú €", "%D1and%FA%20%80"},
        {u"línea\r\notra", "l%EDnea%0D%0Aotra"},
        {u"日", "%3F"},
        {u"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(codificar_valor_consulta(QString::fromUtf16(c.valor)), QString::fromLatin1(c.esperado))
            << QString::fromUtf16(c.valor).toStdString();
}

// The action comes first and the pairs follow in the order given. The & and = inside a value must
// be escaped, or "A&B=C" would be read as a value "A" and a second key "B". With no pairs, nothing
// trails the action.
TEST(Consulta, ClavesEnSuOrden) {
    EXPECT_EQ(consulta_info(QStringLiteral("GET_VERSION"), {{QStringLiteral("curr_ver"), QStringLiteral("2.5.13")},
                                                            {QStringLiteral("user_name"), QStringLiteral("A&B=C")}}),
              QStringLiteral("/get_info.php?action=GET_VERSION&curr_ver=2.5.13&user_name=A%26B%3DC"));
    EXPECT_EQ(consulta_info(QStringLiteral("GET_FILE_SIZE")), QStringLiteral("/get_info.php?action=GET_FILE_SIZE"));
}

class Pagina : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, so the request list and the log counts
    // below start from nothing.
    ClienteWebPrueba web{400};
};

// The answer is registered under the bare path and still serves a request with a query, while the
// recorded target keeps the query whole.
TEST_F(Pagina, DevuelveElTextoSinBlancosAlrededor) {
    web.servidor.responder(QStringLiteral("/get_info.php"), {200, "  2.5.14\r\n", {}, false, false});
    EXPECT_EQ(get_url_text(web.servidor.url(QStringLiteral("/get_info.php?action=GET_VERSION"))), QStringLiteral("2.5.14"));
    ASSERT_EQ(web.servidor.peticiones().size(), 1);
    EXPECT_EQ(web.servidor.peticiones()[0].metodo, "GET");
    EXPECT_EQ(web.servidor.peticiones()[0].destino, "/get_info.php?action=GET_VERSION");
}

// An HTML page gives its text content (what a browser shows of it), any other answer the text
// itself; decoded by the charset the answer names, else the one the page names.
TEST_F(Pagina, LaRespuestaComoTextoEnSuJuegoDeCaracteres) {
    // "<10m>" is not a tag, because an HTML tag name must start with a letter, so it has to
    // survive as text when the real tags are dropped.
    const QByteArray marcado = "<html><body><p>Mejora &amp; <b>1</b>;Cable <10m></p></body></html>";
    struct Caso {
        const char* ruta;
        QByteArray cuerpo;
        QByteArray tipo;
        QString esperado;
    };
    // The cases cover a charset in the header (in any letter case, quoted or not), one found only
    // in the page's meta tag, and none at all, where the bytes C3 B3 are read as UTF-8. Without a
    // content type, a body that opens with a doctype after a line break still counts as HTML. The
    // title and script contents stay out of the text, and two paragraphs are parted by a line
    // feed.
    const Caso casos[] = {
        {"/html", marcado, "text/html; charset=UTF-8", QStringLiteral("Mejora & 1;Cable <10m>")},
        {"/html-latin", "<p>Versi\xF3n</p>", "TEXT/HTML; Charset=\"ISO-8859-1\"", QStringLiteral("Versión")},
        {"/html-meta", "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\"><title>t</title></head>"
                       "<body><p>Versi\xF3n</p><p>2.5.14</p></body></html>",
         "text/html", QStringLiteral("Versión\n2.5.14")},
        {"/html-sin-tipo", "\r\n<!DOCTYPE html><html><body><div>2.5.14</div><script>var v = '<p>9</p>';</script></body></html>", "",
         QStringLiteral("2.5.14")},
        {"/texto-con-marcas", marcado, "text/plain; charset=UTF-8", QString::fromUtf8(marcado)},
        {"/latin", "  Versi\xF3n\r\n", "text/plain; charset=ISO-8859-1", QStringLiteral("Versión")},
        {"/sin-tipo", "Versi\xC3\xB3n", "", QStringLiteral("Versión")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ruta);
        RespuestaPrueba r{200, c.cuerpo, {}, false, false};
        // An empty type stands for an answer with no Content-Type set, which is not the same as
        // one with an empty value.
        if (!c.tipo.isEmpty()) r.encabezados = {{"Content-Type", c.tipo}};
        web.servidor.responder(QString::fromLatin1(c.ruta), r);
        EXPECT_EQ(get_url_text(web.servidor.url(QString::fromLatin1(c.ruta))), c.esperado);
    }
}

TEST_F(Pagina, FallasDanTextoVacioYLineaDeError) {
    web.servidor.responder(QStringLiteral("/error"), {500, "Internal error page", {}, false, false});
    // The last flag makes the server accept the request and leave it unanswered, so only the
    // client's time limit ends the wait.
    web.servidor.responder(QStringLiteral("/mudo"), {200, "", {}, false, true});
    const QString urls[] = {web.servidor.url(QStringLiteral("/error")), web.servidor.url(QStringLiteral("/mudo"))};
    for (const QString& url : urls) {
        // get_url_text turns a failure into empty text; leer_pagina is the one that lets a caller
        // tell a failure from an empty page.
        EXPECT_EQ(get_url_text(url), QString()) << url.toStdString();
        EXPECT_FALSE(leer_pagina(url).has_value()) << url.toStdString();
    }
    // Two addresses, each asked through both functions, make 4 failed calls, with one error line
    // for each.
    EXPECT_EQ(web.log().count(QStringLiteral("ER IEXPLORER001 - ")), 4);
    EXPECT_TRUE(web.log().contains(QStringLiteral("500"))) << web.log().toStdString();
}

TEST_F(Pagina, ConexionRechazada) {
    QString url;
    {
        // A second server supplies an address that stops answering at the end of this block, while
        // web.servidor stays up for the later half of the test.
        ServidorHttpPrueba efimero;
        url = efimero.url(QStringLiteral("/get_info.php"));
    }  // nothing listens there any more
    // The indicator is set to online first, so that the image 23 below can only come from the
    // failed request.
    General_Functions::icono_estado(QStringLiteral("internet_on"));
    EXPECT_FALSE(leer_pagina(url).has_value());
    EXPECT_TRUE(web.log().contains(QStringLiteral("ER IEXPLORER001 - ")));
    EXPECT_EQ(General_Functions::imagen_panel_estado(2), 23);  // the globe says offline

    // A server that answers brings it back, with an error page too.
    web.servidor.responder(QStringLiteral("/error"), {500, "Internal error page", {}, false, false});
    EXPECT_FALSE(leer_pagina(web.servidor.url(QStringLiteral("/error"))).has_value());
    EXPECT_EQ(General_Functions::imagen_panel_estado(2), 24);
}

// A 200 with no body yields a value holding empty text and leaves no error line, unlike the
// failures above.
TEST_F(Pagina, UnaRespuestaVaciaNoEsUnaFalla) {
    web.servidor.responder(QStringLiteral("/vacia"), {200, "", {}, false, false});
    const auto texto = leer_pagina(web.servidor.url(QStringLiteral("/vacia")));
    ASSERT_TRUE(texto.has_value());
    EXPECT_EQ(*texto, QString());
    EXPECT_FALSE(web.log().contains(QStringLiteral("ER IEXPLORER001")));
}

TEST_F(Pagina, UnaPeticionAnidadaSeRechazaSinEsperar) {
    web.servidor.responder(QStringLiteral("/lenta"), {200, "", {}, false, true});
    web.servidor.responder(QStringLiteral("/rapida"), {200, "ok", {}, false, false});
    // It starts with a value, so finding it empty at the end proves that the timer ran and the
    // nested call was refused.
    std::optional<QString> anidada = QStringLiteral("sin llamar");
    // The timer fires inside the event loop that leer_pagina runs while it waits for /lenta, which
    // is how a second request can start before the first returns.
    QTimer::singleShot(20, [&] { anidada = leer_pagina(web.servidor.url(QStringLiteral("/rapida"))); });
    EXPECT_FALSE(leer_pagina(web.servidor.url(QStringLiteral("/lenta"))).has_value());
    EXPECT_FALSE(anidada.has_value());
    EXPECT_TRUE(web.log().contains(QStringLiteral("Ya hay una operación en Internet en curso")));
    // The refusal comes before anything is sent, so the server has seen no request for /rapida.
    // The call after it shows that the guard is released even when the first request fails.
    EXPECT_TRUE(web.servidor.peticiones_a(QStringLiteral("/rapida")).isEmpty());
    // Once the first has ended, the next one runs.
    EXPECT_EQ(get_url_text(web.servidor.url(QStringLiteral("/rapida"))), QStringLiteral("ok"));
}

class Descarga : public ::testing::Test {
protected:
    // Byte i is i * 7 + 3 cut to 8 bits: 3, 10, 17, up to 255 at i = 36, then 6. Neighbouring
    // bytes differ, so a shift of one byte shows up. The pattern repeats every 256 bytes, so a
    // missing 1024-byte chunk is noticed by the length alone.
    QByteArray datos(int largo) {
        QByteArray b(largo, '\0');
        for (int i = 0; i < largo; ++i) b[i] = static_cast<char>(i * 7 + 3);
        return b;
    }
    QString destino() const { return web.carpeta.archivo(QStringLiteral("prg_download.tmp")); }

    ClienteWebPrueba web{400};
    // download_file is not handed this object; it reaches it through shared state, so it must
    // exist before the download starts.
    AreaActualizacionFalsa area;
};

// The body is 1572864 bytes, which is 1.5 * 1048576 for the label and 1536 chunks of 1024 for the
// step count. Progress is a percentage, so many steps repeat the same number; the list must not go
// down and must end at 100.
TEST_F(Descarga, CopiaElCuerpoConAvanceYPideDesdeElByteCero) {
    const QByteArray cuerpo = datos(1572864);  // 1,50 MB
    web.servidor.responder(QStringLiteral("/Descargas/Brisolvekv2.exe"), {200, cuerpo, {}, false, false});
    download_file(web.servidor.url(QStringLiteral("/Descargas/Brisolvekv2.exe")), destino());
    EXPECT_EQ(web.carpeta.leer(QStringLiteral("prg_download.tmp")), cuerpo);
    ASSERT_FALSE(area.progresos.isEmpty());
    EXPECT_GE(area.progresos.size(), 1536);  // at least one step per 1024-byte chunk
    EXPECT_TRUE(std::is_sorted(area.progresos.begin(), area.progresos.end()));
    EXPECT_EQ(area.progresos.last(), 100);
    EXPECT_EQ(area.etiqueta1, QStringLiteral("1,50 MB/1,50 MB"));
    EXPECT_EQ(web.servidor.peticiones()[0].encabezado("Range"), "bytes=0-");
}

TEST_F(Descarga, SinLargoAnunciadoLaBarraNoSeMueve) {
    const QByteArray cuerpo = datos(3 * 1024);
    // The fourth flag makes the server leave out the body's length. With no total there is no
    // percentage to report, and the label shows the total as 0 Bytes.
    web.servidor.responder(QStringLiteral("/f"), {200, cuerpo, {}, true, false});
    download_file(web.servidor.url(QStringLiteral("/f")), destino());
    EXPECT_EQ(web.carpeta.leer(QStringLiteral("prg_download.tmp")), cuerpo);
    EXPECT_TRUE(area.progresos.isEmpty());
    EXPECT_EQ(area.etiqueta1, QStringLiteral("3,00 KB/0 Bytes"));
}

// None of the 10000 old bytes may remain after the 3 new ones.
TEST_F(Descarga, ReemplazaUnArchivoMasLargo) {
    web.carpeta.escribir(QStringLiteral("prg_download.tmp"), QByteArray(10000, 'x'));
    web.servidor.responder(QStringLiteral("/f"), {200, "abc", {}, false, false});
    download_file(web.servidor.url(QStringLiteral("/f")), destino());
    EXPECT_EQ(web.carpeta.leer(QStringLiteral("prg_download.tmp")), QByteArray("abc"));
}

// The old file must survive both an HTTP error and a silent server, so the target cannot be
// emptied before the download succeeds, nor may the 404 page's body land in it.
TEST_F(Descarga, UnaFallaLanzaYDejaElArchivoComoEstaba) {
    web.carpeta.escribir(QStringLiteral("prg_download.tmp"), "anterior");
    web.servidor.responder(QStringLiteral("/no"), {404, "Not found page", {}, false, false});
    web.servidor.responder(QStringLiteral("/mudo"), {200, "", {}, false, true});
    for (const char* ruta : {"/no", "/mudo"}) {
        try {
            download_file(web.servidor.url(QString::fromLatin1(ruta)), destino());
            ADD_FAILURE() << ruta;
        } catch (const ErrorBrisolvek& e) {
            // An answer with an error status and the lack of any answer carry different error
            // numbers, which lets callers tell them apart.
            EXPECT_EQ(e.numero(), QString::fromLatin1(ruta) == QLatin1String("/no") ? kRespuestaHttp : kRed) << ruta;
        }
        EXPECT_EQ(web.carpeta.leer(QStringLiteral("prg_download.tmp")), QByteArray("anterior")) << ruta;
    }
}

// The program ends while an exchange still waits for its answer. Qt's network thread lets go of
// what it kept for an exchange (the request, its connection to the server, the TLS session)
// through events, which the application delivers only until its object is torn down, and the
// thread's own end frees the TLS library's state for it, which the process's exit would leave
// behind: that thread must have left the process by the end of the application's clean-up
// routines. The child's own routine, added before the web client's, runs after it; in the
// sanitizer build the child's exit is checked for leaks too.
QStringList hilos_de_red() {
    QStringList ids;
    // On Linux this folder holds one entry per live thread of the process, named by thread id.
    const QDir tareas(QStringLiteral("/proc/self/task"));
    for (const QString& id : tareas.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A thread may end between the listing and this open, so an entry that cannot be opened is
        // skipped.
        QFile nombre(tareas.filePath(id + QStringLiteral("/comm")));
        // The manager's thread is named "QNetworkAccessManager thread", cut to 15 bytes.
        if (nombre.open(QIODevice::ReadOnly) && nombre.readAll().startsWith("QNetworkAccessM")) ids << id;
    }
    return ids;
}

// qAddPostRoutine takes a plain function pointer, so its lambda cannot capture anything; the ids
// reach it through this static list.
QStringList& hilos_del_intercambio() {
    static QStringList ids;
    return ids;
}

// The DISABLED_ prefix keeps this out of ordinary runs; the test below starts it by name in a
// process of its own.
TEST(CierreDelPrograma, DISABLED_Hijo) {
    qAddPostRoutine([] {
        bool vivo = false;
        // A thread's folder vanishes when it ends. An empty list would also leave vivo false,
        // which is why the test body checks that it found a thread.
        for (const QString& id : hilos_del_intercambio()) vivo |= QFileInfo::exists(QStringLiteral("/proc/self/task/") + id);
        std::printf("HILO DE RED AL CERRAR %s\n", vivo ? "vivo" : "terminado");
        std::fflush(stdout);
    });
    Proceso_Hijo::empezar();
    ClienteWebPrueba web;
    web.servidor.responder(QStringLiteral("/espera"), {200, "", {}, false, true});
    // The exit request arrives while enviar_post is waiting, so the call returns with estado 0,
    // meaning no HTTP status was received.
    QTimer::singleShot(espera_prueba(100), QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    EXPECT_EQ(enviar_post(web.servidor.url(QStringLiteral("/espera")), "text/plain", "x").estado, 0);
    // The ids are taken while the application still exists, when the network thread is sure to be
    // running.
    hilos_del_intercambio() = hilos_de_red();
    EXPECT_FALSE(hilos_del_intercambio().isEmpty());
    Proceso_Hijo::terminar();
}

// The child's clean-up routine runs after its test has finished, too late for an EXPECT there, so
// the verdict is read from the line it prints.
TEST(CierreDelPrograma, NadaQuedaDeUnIntercambioSinTerminar) {
    QString salida;
    ASSERT_TRUE(Proceso_Hijo::ejecutar(QStringLiteral("CierreDelPrograma.DISABLED_Hijo"), {}, -1, &salida)) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("HILO DE RED AL CERRAR terminado"))) << salida.toStdString();
}

}  // namespace
