// The online update: "update.bat", the install script, version comparison, and the
// whole update flow against a local server (nothing really starts or exits).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>

#include "core/actualizacion.h"
#include "core/componentes.h"
#include "core/ini.h"
#include "core/internet.h"
#include "support/area_actualizacion_falsa.h"
#include "support/cliente_web_prueba.h"

using namespace Internet_functions;

namespace {

// The tests cover the update from its pieces to the whole flow: the Windows batch file, version
// comparison, the install script run for real, and buscar_actualizacion against a local server.
// That one function does both halves: it searches, asks, downloads and checks the size, and once a
// checked download waits, its next call offers to install it. The Actualizacion fixture replaces
// process start and program exit with recorders, and Instalacion begins where a successful
// download ends. The later tests fetch single missing components under the same connection and
// HTTPS conditions, and check that the Qt plugins are present.
TEST(CrearUpdateBat, EscribeLasCatorceLineasFijas) {
    CarpetaTemporal carpeta;
    carpeta.escribir(QStringLiteral("update.bat"), QByteArray(5000, 'x'));  // a longer old file is replaced whole
    crear_update_bat();
    // Compared byte for byte, so the CRLF endings and the space after the last bracket count. The
    // script deletes the program and, while the file still exists because Windows holds a running
    // executable, pauses with a ping and tries again; then it renames the download and starts it.
    // The first goto skips the loop's own pause.
    const QByteArray esperado =
        "@ECHO OFF\r\n"
        "ping 1.0.0.0 -n 1 -w 500 >NUL\r\n"
        "goto :foo2\r\n"
        ": foo\r\n"
        "    ping 1.0.0.0 -n 1 -w 100 >NUL\r\n"
        ": foo2\r\n"
        "del Brisolvekv2.exe > NUL\r\n"
        "if exist Brisolvekv2.exe (\r\n"
        "     goto :foo\r\n"
        ") else (\r\n"
        "    rename prg_download.tmp Brisolvekv2.exe\r\n"
        ") \r\n"
        "Brisolvekv2.exe\r\n"
        "exit 0\r\n";
    EXPECT_EQ(carpeta.leer(QStringLiteral("update.bat")), esperado);
}

TEST(Versiones, SeComparanParteAParteComoNumeros) {
    // orden is the expected sign, or nullopt when either text is not a version. Parts are compared
    // from the left: 2.6.0 against 2.5.13 is decided by 6 > 5, and 2.5.9 against 2.5.13 by 9 < 13.
    // A missing part counts as 0, and surrounding blanks are ignored.
    const struct {
        const char* a;
        const char* b;
        std::optional<int> orden;
    } casos[] = {
        {"2.6.0", "2.5.13", 1},  // read as 260 against 2513 it would look older
        {"2.5.14", "2.5.13", 1},
        {"2.5.13", "2.5.13", 0},
        {"2.5.9", "2.5.13", -1},
        {"3.0.0", "2.99.99", 1},
        {"2.6", "2.6.0", 0},
        {"10.0.0", "9.9.9", 1},
        {"2.5.40000", "2.5.13", 1},  // beyond 16 bits still compares
        {" 2.6.0\n", "2.6.0", 0},
        {"", "2.5.13", std::nullopt},
        {"<html>", "2.5.13", std::nullopt},
        {"2..6", "2.5.13", std::nullopt},
        {"2.6.", "2.5.13", std::nullopt},
        {"-2.6", "2.5.13", std::nullopt},
        {"2.6.0", "v2", std::nullopt},
    };
    for (const auto& c : casos) {
        const auto orden = comparar_versiones(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Fatal on purpose: past this point both optionals are filled or both are empty, so
        // reading c.orden below is valid.
        ASSERT_EQ(orden.has_value(), c.orden.has_value()) << c.a << " vs " << c.b;
        if (orden) {
            // Reduced to -1, 0 or 1, because just the sign of the result matters here, not its
            // size.
            EXPECT_EQ(*orden > 0 ? 1 : (*orden < 0 ? -1 : 0), *c.orden) << c.a << " vs " << c.b;
        }
    }
}

TEST(ScriptInstalacion, ReemplazaElProgramaYLoInicia) {
    // The script itself, run for real in a temporary folder with a stand-in program.
    CarpetaTemporal carpeta;
    const QString programa = carpeta.archivo(QStringLiteral("programa_viejo"));
    carpeta.escribir(QStringLiteral("programa_viejo"), "viejo");
    carpeta.escribir(QStringLiteral("prg_download.tmp"), "#!/bin/sh\necho iniciado > marca.txt\n");
    carpeta.escribir(QStringLiteral("update.sh"), texto_script_instalacion());
    QProcess terminado;  // a process that has already ended stands for the closed program
    terminado.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(terminado.waitForFinished());
    QProcess script;
    // The script is given full paths for itself and the program, but the download and the marker
    // are looked for in this folder.
    script.setWorkingDirectory(carpeta.ruta());
    // The script takes the program to replace and the id of the process to wait for. QProcess
    // reports id 0 once its process has ended, so the fallback 999999 is what gets passed.
    script.start(QStringLiteral("/bin/sh"), {carpeta.archivo(QStringLiteral("update.sh")), programa,
                                             QString::number(terminado.processId() > 0 ? terminado.processId() : 999999)});
    // The limit of 30 seconds turns a script that waits without end into a failed test.
    ASSERT_TRUE(script.waitForFinished(30000));
    EXPECT_EQ(script.exitCode(), 0);
    // The download must be moved, not copied: a file left behind could be taken for a waiting
    // update.
    EXPECT_FALSE(QFileInfo::exists(carpeta.archivo(QStringLiteral("prg_download.tmp"))));
    EXPECT_EQ(carpeta.leer(QStringLiteral("programa_viejo")), QByteArray("#!/bin/sh\necho iniciado > marca.txt\n"));
    // Read as soon as the script has ended, so the new program must have done its work by then.
    EXPECT_EQ(carpeta.leer(QStringLiteral("marca.txt")), QByteArray("iniciado\n"));
}

// The server side of the update: answers per action of get_info.php and the program file.
class Actualizacion : public ::testing::Test {
protected:
    void SetUp() override {
        // The test server speaks plain HTTP, which the download refuses unless this is switched
        // on.
        pruebas::permitir_descargas_http(true);
        // Records what would have been started and reports success or failure as inicio_funciona
        // says at that moment. The lambda holds this, so TearDown has to remove it before the
        // fixture is destroyed.
        pruebas::fijar_inicio_proceso([this](const QString& programa, const QStringList& argumentos, const QString& carpeta) {
            iniciado = {programa, argumentos, carpeta};
            return inicio_funciona;
        });
        // Counts the requests to exit instead of ending the test process.
        pruebas::fijar_fin_programa([this] { ++salidas; });
        // The program file is served by its path and the queries by the value of their first
        // parameter. The answers are looked up when a request arrives, so a test can change them
        // between two calls; whatever has no answer gets a 500.
        web.servidor.responder_con([this](const PeticionHttp& p) -> RespuestaPrueba {
            if (p.ruta == "/Descargas/Brisolvekv2.exe") return {200, programa, {}, false, false};
            const QByteArray accion = p.pares_consulta().value(0).second;
            if (p.ruta == "/get_info.php" && respuestas.contains(accion)) return {200, respuestas.value(accion), {}, false, false};
            return {500, "error", {}, false, false};
        });
    }
    // Undoes the three process-wide switches; the two callbacks would otherwise point to a fixture
    // that no longer exists.
    void TearDown() override {
        pruebas::permitir_descargas_http(false);
        pruebas::fijar_inicio_proceso({});
        pruebas::fijar_fin_programa({});
    }
    // Replaces the whole set of answers. tamano is the raw text of the size reply, so a test can
    // also send something that is not a number.
    void servidor_con(const QByteArray& version, const QByteArray& limpia, const QByteArray& tamano) {
        respuestas = {{"GET_VERSION", version}, {"NEED_CLEAN_INSTALL", limpia}, {"GET_MEJORAS", "Mejora A;Mejora B"},
                      {"GET_FILE_SIZE", tamano}};
    }
    // Gives the requests in order of arrival, files by path and queries by action. Comparing the
    // full list proves the order and also that nothing else was asked.
    QList<QByteArray> acciones() const {
        QList<QByteArray> lista;
        for (const PeticionHttp& p : web.servidor.peticiones())
            lista << (p.ruta == "/get_info.php" ? p.pares_consulta().value(0).second : p.ruta);
        return lista;
    }
    bool descarga_presente() const { return QFileInfo::exists(web.carpeta.archivo(QStringLiteral("prg_download.tmp"))); }

    ClienteWebPrueba web;
    AreaActualizacionFalsa area;
    QMap<QByteArray, QByteArray> respuestas;
    // Its 5000 bytes are what the "5000" in the size replies has to match.
    QByteArray programa = QByteArray(5000, 'P');
    // An empty programa means that no process was started.
    struct Inicio {
        QString programa;
        QStringList argumentos;
        QString carpeta;
    } iniciado;
    bool inicio_funciona = true;
    int salidas = 0;
};

TEST_F(Actualizacion, AlDia) {
    // The server offers the very version that is running, so the test holds whatever the program's
    // number is.
    servidor_con(version_programa().toLatin1(), "NO", "");
    buscar_actualizacion();
    // The clean install question is sent even when the versions are equal, but the improvements
    // are not asked for.
    EXPECT_EQ(acciones(), (QList<QByteArray>{"GET_VERSION", "NEED_CLEAN_INSTALL"}));
    // The second parameter of both queries carries the running version.
    for (const PeticionHttp& p : web.servidor.peticiones())
        EXPECT_EQ(p.pares_consulta().value(1), (QPair<QByteArray, QByteArray>{"curr_ver", version_programa().toLatin1()}));
    ASSERT_EQ(web.dialogos.llamadas.size(), 1);
    EXPECT_EQ(web.dialogos.llamadas[0].texto, QStringLiteral("Ya posee la versión más reciente de Brisolvek"));
    EXPECT_EQ(web.dialogos.llamadas[0].titulo, QStringLiteral("Brisolvek está actualizado"));
    EXPECT_TRUE(web.log().contains(QStringLiteral("Se verifica si hay una nueva versión de Brisolvek en internet.")));
    EXPECT_TRUE(web.log().contains(QStringLiteral("No hay versiones nuevas de Brisolvek (") + version_programa() + QLatin1Char(')')));
    EXPECT_FALSE(descarga_presente());
}

TEST_F(Actualizacion, NuevaConInstalacionLimpiaSoloSeAvisa) {
    servidor_con("99.0.0", "SI", "5000");
    buscar_actualizacion();
    // With "SI" the flow stops after the notice: no list of improvements, no question and no
    // download, although a newer version exists.
    EXPECT_EQ(acciones(), (QList<QByteArray>{"GET_VERSION", "NEED_CLEAN_INSTALL"}));
    ASSERT_EQ(web.dialogos.llamadas.size(), 1);
    EXPECT_EQ(web.dialogos.llamadas[0].texto,
              QStringLiteral("La versión 99.0.0 de Brisolvek está disponible, pero no puede ser instalada automaticamente. "
                             "Por favor descarguela de ") +
                  web.servidor.url());
    EXPECT_EQ(web.dialogos.llamadas[0].icono, Dialogos::Icono::Informacion);
}

TEST_F(Actualizacion, NuevaRechazadaNoDescarga) {
    servidor_con("99.0.0", "NO", "5000");
    web.dialogos.respuestas = {Dialogos::Respuesta::No};
    buscar_actualizacion();
    // The improvements are fetched before the question because its text lists them.
    EXPECT_EQ(acciones(), (QList<QByteArray>{"GET_VERSION", "NEED_CLEAN_INSTALL", "GET_MEJORAS"}));
    ASSERT_EQ(web.dialogos.llamadas.size(), 1);
    // The reply "Mejora A;Mejora B" becomes one line per part. The first is indented by six spaces
    // and the second by five, and the comparison is exact, so the spacing has to be kept.
    EXPECT_EQ(web.dialogos.llamadas[0].texto,
              QStringLiteral("Está disponible la versión 99.0.0 de Brisolvek. Esta versión trae importantes mejoras como: "
                             "\r\n      Mejora A\r\n     Mejora B\r\n\r\n¿Desea Descargarla ahora? "));
    EXPECT_EQ(web.dialogos.llamadas[0].titulo, QStringLiteral("Nueva versión de Brisolvek disponible"));
    EXPECT_EQ(web.dialogos.llamadas[0].botones, Dialogos::Botones::SiNo);
    EXPECT_FALSE(descarga_presente());
    // The button text tells which half comes next: "Actualizar" searches, "Instalar" means that a
    // checked download waits.
    EXPECT_EQ(area.boton_texto, QStringLiteral("Actualizar"));
}

TEST_F(Actualizacion, NuevaAceptadaQuedaListaParaInstalar) {
    servidor_con("99.0.0", "NO", "5000");
    web.dialogos.respuestas = {Dialogos::Respuesta::Si};
    buscar_actualizacion();
    // The size is asked for after the file has arrived, then compared with what was received.
    // Until that passes the download is not offered.
    EXPECT_EQ(acciones(), (QList<QByteArray>{"GET_VERSION", "NEED_CLEAN_INSTALL", "GET_MEJORAS",
                                             "/Descargas/Brisolvekv2.exe", "GET_FILE_SIZE"}));
    EXPECT_EQ(web.carpeta.leer(QStringLiteral("prg_download.tmp")), programa);
    EXPECT_EQ(area.boton_texto, QStringLiteral("Instalar"));
    EXPECT_TRUE(area.boton_habilitado);
    EXPECT_FALSE(area.progreso_visible);
    EXPECT_EQ(area.progresos.value(0), 0);
    EXPECT_EQ(area.progresos.last(), 100);
    EXPECT_EQ(area.etiqueta0, QStringLiteral("La versión 99.0.0 esta lista para instalarse"));
    EXPECT_TRUE(area.etiqueta0_visible);
    EXPECT_FALSE(area.etiqueta1_visible);
    // The question before the download and the notice after it.
    ASSERT_EQ(web.dialogos.llamadas.size(), 2);
    EXPECT_EQ(web.dialogos.llamadas[1].titulo, QStringLiteral("Descarga completa"));
    EXPECT_TRUE(web.log().contains(QStringLiteral("Descargando la nueva version de Brisolvek (99.0.0)")));
    EXPECT_TRUE(web.log().contains(QStringLiteral("Se descargó con éxito la nueva versión de Brisolvek (99.0.0)")));
    EXPECT_EQ(salidas, 0);
    EXPECT_TRUE(iniciado.programa.isEmpty());  // nothing starts before the user agrees to install
    EXPECT_TRUE(descarga_lista_para_instalar());
}

TEST_F(Actualizacion, TamanoDistintoNoSeOfrece) {
    // The file has 5000 bytes: one size is off by one, one is empty and one is not a number. A
    // size that cannot be read is treated like a wrong one, so the check is not skipped.
    for (const QByteArray& tamano : {QByteArray("5001"), QByteArray(""), QByteArray("cinco mil")}) {
        servidor_con("99.0.0", "NO", tamano);
        // Calls pile up and answers are queued, so both are set afresh on each pass. The button is
        // back to "Actualizar" after a failure, which makes the next pass search again instead of
        // trying to install.
        web.dialogos.llamadas.clear();
        web.dialogos.respuestas = {Dialogos::Respuesta::Si};
        buscar_actualizacion();
        EXPECT_FALSE(descarga_presente()) << tamano.constData();
        EXPECT_EQ(area.boton_texto, QStringLiteral("Actualizar")) << tamano.constData();
        EXPECT_TRUE(area.boton_habilitado);
        EXPECT_FALSE(area.progreso_visible);
        // The first call is the question, the second the error.
        ASSERT_EQ(web.dialogos.llamadas.size(), 2) << tamano.constData();
        EXPECT_EQ(web.dialogos.llamadas[1].texto,
                  QStringLiteral("Se presento un problema al descargar la actualización, por favor intentelo nuevamente."));
        EXPECT_EQ(web.dialogos.llamadas[1].titulo, QStringLiteral("Error al descargar el archivo"));
        EXPECT_EQ(web.dialogos.llamadas[1].icono, Dialogos::Icono::Critico);
    }
}

TEST_F(Actualizacion, SinConexionNoPregunta) {
    // The connection is tested before the first query, so nothing reaches the server and the
    // single dialog is the error.
    pruebas::fijar_conexion(0);
    servidor_con("99.0.0", "NO", "5000");
    buscar_actualizacion();
    EXPECT_TRUE(web.servidor.peticiones().isEmpty());
    ASSERT_EQ(web.dialogos.llamadas.size(), 1);
    EXPECT_EQ(web.dialogos.llamadas[0].titulo, QStringLiteral("Error al conectarse a Internet"));
    EXPECT_TRUE(web.log().contains(QStringLiteral("No se puede conectar a Internet")));
}

TEST_F(Actualizacion, ServidorConErrorNoNombraVersiones) {
    respuestas.clear();  // every query answers 500
    buscar_actualizacion();
    ASSERT_EQ(web.dialogos.llamadas.size(), 1);
    EXPECT_EQ(web.dialogos.llamadas[0].titulo, QStringLiteral("Error al buscar actualizaciones"));
    // A failed query must not be read as a version: the message may not claim that one is
    // available.
    EXPECT_FALSE(web.dialogos.llamadas[0].texto.contains(QStringLiteral("está disponible")));
}

TEST_F(Actualizacion, ElProgramaSoloSeDescargaPorHttps) {
    pruebas::permitir_descargas_http(false);
    // The answers describe a valid update, so the plain HTTP address is the sole reason for
    // refusing it.
    servidor_con("99.0.0", "NO", "5000");
    web.dialogos.respuestas = {Dialogos::Respuesta::Si};
    buscar_actualizacion();
    EXPECT_FALSE(acciones().contains("/Descargas/Brisolvekv2.exe"));
    EXPECT_FALSE(descarga_presente());
    // One dialog although "Si" was queued: the address is rejected before the user is asked, so
    // nobody agrees to a download that cannot happen.
    ASSERT_EQ(web.dialogos.llamadas.size(), 1);
    EXPECT_EQ(web.dialogos.llamadas[0].titulo, QStringLiteral("Error al descargar el archivo"));
    EXPECT_TRUE(descarga_segura(QStringLiteral("https://www.example.com/x")));
    EXPECT_FALSE(descarga_segura(QStringLiteral("http://www.example.com/x")));
    EXPECT_FALSE(descarga_segura(QStringLiteral("ftp://www.example.com/x")));
}

class Instalacion : public Actualizacion {
protected:
    void SetUp() override {
        // Runs first because the search below needs the recorders and the server answers it
        // installs.
        Actualizacion::SetUp();
        servidor_con("99.0.0", "NO", "5000");
        web.dialogos.respuestas = {Dialogos::Respuesta::Si};
        buscar_actualizacion();  // a verified download now waits
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // waiting download.
        ASSERT_EQ(area.boton_texto, QStringLiteral("Instalar"));
        // Drops the dialogs of the download, so the tests below count from zero.
        web.dialogos.llamadas.clear();
        // Takes away the update answers; the install half has to work from what was kept locally.
        web.servidor.responder_con({});
    }
};

TEST_F(Instalacion, RechazadaNoIniciaNada) {
    const int antes = web.servidor.peticiones().size();
    web.dialogos.respuestas = {Dialogos::Respuesta::No};
    // The same call as for searching: with a checked download waiting, it goes straight to the
    // install question.
    buscar_actualizacion();
    ASSERT_EQ(web.dialogos.llamadas.size(), 1);
    EXPECT_EQ(web.dialogos.llamadas[0].texto,
              QStringLiteral("La nueva versión de Brisolvek se descargó con éxito. ¿Desea Instalarla ahora y reiniciar Brisolvek?"));
    EXPECT_EQ(web.dialogos.llamadas[0].titulo, QStringLiteral("Nueva versión de Brisolvek lista para instalar"));
    EXPECT_TRUE(iniciado.programa.isEmpty());
    EXPECT_EQ(salidas, 0);
    // Refusing keeps the file, so the update can be offered again without another download.
    EXPECT_TRUE(descarga_presente());
    EXPECT_EQ(web.servidor.peticiones().size(), antes);  // the install asks the server nothing
}

TEST_F(Instalacion, AceptadaIniciaElScriptYTermina) {
    const int antes = web.servidor.peticiones().size();
    web.dialogos.respuestas = {Dialogos::Respuesta::Si};
    buscar_actualizacion();
    EXPECT_EQ(web.servidor.peticiones().size(), antes);
    EXPECT_EQ(iniciado.programa, QStringLiteral("/bin/sh"));
    const QString script = web.carpeta.archivo(QStringLiteral("update.sh"));
    // The same order that the script test uses: the script, the program to replace and the process
    // id to wait for. Here they are the real path and id of the running test.
    EXPECT_EQ(iniciado.argumentos,
              (QStringList{script, QCoreApplication::applicationFilePath(), QString::number(QCoreApplication::applicationPid())}));
    // Canonical paths are compared because a temporary folder may be reached through a symbolic
    // link, which gives one folder two spellings.
    EXPECT_EQ(QFileInfo(iniciado.carpeta).canonicalFilePath(), QFileInfo(web.carpeta.ruta()).canonicalFilePath());
    // The script must be on disk before it is started, since the shell receives just its path.
    EXPECT_EQ(web.carpeta.leer(QStringLiteral("update.sh")), texto_script_instalacion());
    EXPECT_EQ(salidas, 1);
    // No request was made in this call, so the version number comes from the earlier search.
    EXPECT_TRUE(web.log().contains(QStringLiteral("Instalando la nueva versión de Brisolvek (99.0.0)")));
}

TEST_F(Instalacion, SiNoSePuedeIniciarElProgramaSigue) {
    // The start reports failure. The program must then stay open, as no script is there to restart
    // it, and the user sees an error after the question.
    inicio_funciona = false;
    web.dialogos.respuestas = {Dialogos::Respuesta::Si};
    buscar_actualizacion();
    EXPECT_EQ(salidas, 0);
    ASSERT_EQ(web.dialogos.llamadas.size(), 2);
    EXPECT_EQ(web.dialogos.llamadas[1].titulo, QStringLiteral("Error al instalar la actualización"));
}

TEST_F(Instalacion, UnaDescargaAlteradaNoSeOfrece) {
    // Nine bytes now stand where 5000 were checked. The file is examined again before the
    // question, so the single dialog is the error, the file is removed and the button returns to
    // "Actualizar".
    web.carpeta.escribir(QStringLiteral("prg_download.tmp"), "otra cosa");
    buscar_actualizacion();
    EXPECT_TRUE(iniciado.programa.isEmpty());
    EXPECT_EQ(salidas, 0);
    EXPECT_FALSE(descarga_presente());
    ASSERT_EQ(web.dialogos.llamadas.size(), 1);
    EXPECT_EQ(web.dialogos.llamadas[0].titulo, QStringLiteral("Error al instalar la actualización"));
    EXPECT_EQ(area.boton_texto, QStringLiteral("Actualizar"));
}

TEST_F(Instalacion, UnaDescargaSinVerificarNoSeOfrece) {
    // A file left by an earlier run that never passed the size check.
    INI_Functions::grabar_parametro_ini(kClaveTamanoDescarga, QString());
    EXPECT_FALSE(descarga_lista_para_instalar());
    buscar_actualizacion();
    EXPECT_TRUE(iniciado.programa.isEmpty());
    EXPECT_FALSE(descarga_presente());
}

class Componentes : public ::testing::Test {
protected:
    // The local server has no HTTPS, so plain downloads are allowed here and forbidden again in
    // TearDown for the tests that follow.
    void SetUp() override { pruebas::permitir_descargas_http(true); }
    void TearDown() override { pruebas::permitir_descargas_http(false); }
    ClienteWebPrueba web;
};

TEST_F(Componentes, PresenteNoSeDescarga) {
    // Two arbitrary bytes are enough: the name in the folder decides, and the content is not
    // judged.
    web.carpeta.escribir(QStringLiteral("RMChart.ocx"), "xx");
    descargar_dll(QStringLiteral("RMChart.ocx"));
    EXPECT_TRUE(web.servidor.peticiones().isEmpty());
    EXPECT_TRUE(web.log().contains(QStringLiteral("RMChart.ocx No me bajo la DLL 'RMChart.ocx' porque ya se encuentra presente en el directorio ")));
}

TEST_F(Componentes, FaltanteSeDescarga) {
    // The component's own name is the last part of the address and also the name of the saved
    // file.
    web.servidor.responder(QStringLiteral("/brisolvek_dll/msinet.ocx"), {200, "MZ-contenido", {}, false, false});
    descargar_dll(QStringLiteral("msinet.ocx"));
    EXPECT_EQ(web.carpeta.leer(QStringLiteral("msinet.ocx")), QByteArray("MZ-contenido"));
    EXPECT_TRUE(web.log().contains(QStringLiteral("Intento descargar la dll de: ") + web.servidor.url(QStringLiteral("/brisolvek_dll/msinet.ocx"))));
    EXPECT_TRUE(web.log().contains(QStringLiteral("Brisolvek descargó la DLL: msinet.ocx en el directorio: ")));
}

TEST_F(Componentes, DescargaFallidaOCortaNoCuenta) {
    // Two kinds of failure: an error status whose body must not be saved as the component, and a
    // success status with a single byte. Both lead to the same log line.
    web.servidor.responder(QStringLiteral("/brisolvek_dll/a.ocx"), {404, "pagina de error", {}, false, false});
    web.servidor.responder(QStringLiteral("/brisolvek_dll/b.ocx"), {200, "M", {}, false, false});
    for (const char* nombre : {"a.ocx", "b.ocx"}) {
        descargar_dll(QString::fromLatin1(nombre));
        EXPECT_TRUE(web.log().contains(QStringLiteral("Brisolvek no puede se conecto a Internet para descargar la DLL:") +
                                       QString::fromLatin1(nombre) + QStringLiteral(" pero algo salio mal")))
            << nombre;
    }
    EXPECT_FALSE(QFileInfo::exists(web.carpeta.archivo(QStringLiteral("a.ocx"))));
    // Checked after both downloads, so neither may have logged success.
    EXPECT_FALSE(web.log().contains(QStringLiteral("Brisolvek descargó la DLL")));
}

TEST_F(Componentes, SinConexionOSinHttpsNoSeDescarga) {
    // Two conditions are tried in turn: first no connection, then a connection but no permission
    // for plain HTTP. Each must stop the download by itself.
    pruebas::fijar_conexion(0);
    descargar_dll(QStringLiteral("c.ocx"));
    EXPECT_TRUE(web.log().contains(QStringLiteral("Brisolvek no puede contectarse a Internet para descargar la DLL:c.ocx")));
    pruebas::fijar_conexion(1);
    pruebas::permitir_descargas_http(false);
    descargar_dll(QStringLiteral("c.ocx"));
    // Counts both attempts, so neither sent a request.
    EXPECT_TRUE(web.servidor.peticiones().isEmpty());
}

TEST(ComponentesQt, ElControladorSqliteYLaPlataformaEstan) {
    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    const QList<ComponenteEjecucion> componentes = componentes_ejecucion();
    // Fatal, because the two entries are read by position below.
    ASSERT_EQ(componentes.size(), 2);
    EXPECT_EQ(componentes[0].nombre, QStringLiteral("QSQLITE"));
    // The name follows the Qt platform in use, so this expects the tests to run with the offscreen
    // one.
    EXPECT_EQ(componentes[1].nombre, QStringLiteral("platforms/offscreen"));
    for (const ComponenteEjecucion& c : componentes) EXPECT_TRUE(c.disponible) << c.nombre.toStdString();
    // With both components present the check must stay silent.
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

}  // namespace
