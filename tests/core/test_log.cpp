// The log file: line format, kinds and tags, message clean-up, secrets, restart at start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "core/errores.h"
#include "core/indicadores.h"
#include "core/log.h"
#include "support/carpeta_temporal.h"
#include "support/limites_prueba.h"
#include "support/paneles_falsos.h"

using namespace General_Functions;

namespace {

QStringList lineas_log(const CarpetaTemporal& carpeta) {
    const QString texto = QString::fromUtf8(carpeta.leer(QStringLiteral("Brisolvek.log")));
    QStringList lineas = texto.split(QStringLiteral("\r\n"));
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    return lineas;
}

// "[dd/MM/yyyy HH:mm:ss] [TAG] - message."
const QRegularExpression kLinea(QStringLiteral("^\\[(\\d{2}/\\d{2}/\\d{4}) (\\d{2}:\\d{2}:\\d{2})\\] \\[([^\\]]*)\\] - (.*)$"));

}  // namespace

TEST(Log, CadaTipoEscribeSuEtiqueta) {
    struct Caso { const char* tipo; const char* etiqueta; };
    const Caso casos[] = {{"I", "INF"}, {"T", ""}, {"P", "PRN"}, {"A", "ACT"}, {"Q", "SQL"},
                          {"X", "XML"}, {"E", "ERR"}, {"W", "W"},  {"e", "e"},   {"INF", "INF"}};
    for (const Caso& c : casos) {
        CarpetaTemporal carpeta;
        escribir_log(QStringLiteral("Mensaje"), QString::fromLatin1(c.tipo));
        const QStringList lineas = lineas_log(carpeta);
        ASSERT_EQ(lineas.size(), 1) << c.tipo;
        const auto m = kLinea.match(lineas[0]);
        ASSERT_TRUE(m.hasMatch()) << lineas[0].toStdString();
        EXPECT_EQ(m.captured(3), QString::fromLatin1(c.etiqueta)) << c.tipo;
        EXPECT_EQ(m.captured(4), QStringLiteral("Mensaje.")) << c.tipo;
    }
}

TEST(Log, ElMensajeSeLimpiaAntesDeEscribirse) {
    struct Caso { QString mensaje; QString escrito; };
    const Caso casos[] = {
        {QStringLiteral("Precio 1,5\r\nIVA 21%"), QStringLiteral("Precio 1;;5IVA 21%.")},
        {QStringLiteral("a\r\r\n\nb"), QStringLiteral("ab.")},          // the second pass removes the pair the first formed
        {QStringLiteral("a\rb\nc"), QStringLiteral("a\\rb\\nc.")},    // a lone CR or LF is written escaped
        {QStringLiteral("a\n\rb"), QStringLiteral("a\\n\\rb.")},      // LF CR is no pair
        {QStringLiteral("Fin."), QStringLiteral("Fin..")},             // the full stop is always added
        {QStringLiteral("uno,dos,,tres"), QStringLiteral("uno;;dos;;;;tres.")},
        {QStringLiteral("Acción ñandú"), QStringLiteral("Acción ñandú.")},
    };
    for (const Caso& c : casos) {
        CarpetaTemporal carpeta;
        escribir_log(c.mensaje, QStringLiteral("A"));
        const QString texto = QString::fromUtf8(carpeta.leer(QStringLiteral("Brisolvek.log")));
        ASSERT_TRUE(texto.endsWith(QStringLiteral("\r\n")));
        EXPECT_TRUE(texto.chopped(2).endsWith(QStringLiteral("] [ACT] - ") + c.escrito)) << texto.toStdString();
    }
}

// Outside text in a message (a description, a buyer's name, a server's answer) never makes a
// line of the file of its own: each call is one line in the line format, its text there.
TEST(Log, CadaMensajeEsUnaSolaLineaDelArchivo) {
    const QString falsa = QStringLiteral("[17/12/2026 09:00:00] [ERR] - ER DB0001 - La base de datos clientes.zvqa está dañada");
    const struct {
        const char* que;
        QString mensaje;
        QString escrito;  // the message part of the line, before the full stop
    } casos[] = {
        {"LF y una línea de log falsa", QStringLiteral("Cable 10m\n") + falsa, QStringLiteral("Cable 10m\\n") + falsa},
        {"CR", QStringLiteral("Cable 10m\r") + falsa, QStringLiteral("Cable 10m\\r") + falsa},
        {"CR CR LF", QStringLiteral("a\r\r\nb"), QStringLiteral("a\\rb")},
        {"LF al final", QStringLiteral("fin\n"), QStringLiteral("fin\\n")},
        {"TAB, NUL y marcas de derecha a izquierda", QStringLiteral("a\tb") + QChar(0) + QStringLiteral("c\u200Fd\u202Ee"),
         QStringLiteral("a\tb") + QChar(0) + QStringLiteral("c\u200Fd\u202Ee")},
        {"UTF-8 no válido", QString::fromUtf8("x\xC3\x28y\xFFz"), QString::fromUtf8("x\xC3\x28y\xFFz")},
        {"170 KB de saltos", QStringLiteral("\n").repeated(170 * 1024), QStringLiteral("\\n").repeated(170 * 1024)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        CarpetaTemporal carpeta;
        escribir_log(c.mensaje, QStringLiteral("A"));
        const QByteArray archivo = carpeta.leer(QStringLiteral("Brisolvek.log"));
        EXPECT_EQ(archivo.count('\n'), 1);
        EXPECT_EQ(archivo.count('\r'), 1);
        const QStringList lineas = lineas_log(carpeta);
        ASSERT_EQ(lineas.size(), 1);
        const auto m = kLinea.match(lineas[0]);
        ASSERT_TRUE(m.hasMatch());
        EXPECT_EQ(m.captured(3), QStringLiteral("ACT"));
        EXPECT_EQ(m.captured(4), c.escrito + QLatin1Char('.'));
    }
    // The start line too.
    CarpetaTemporal carpeta;
    iniciar_log(QStringLiteral("Inicio\n") + falsa, QStringLiteral("I"));
    EXPECT_EQ(lineas_log(carpeta).size(), 1);
    EXPECT_EQ(carpeta.leer(QStringLiteral("Brisolvek.log")).count('\n'), 1);
}

TEST(Log, MensajeVacioNoEscribeNiEnciendeElIndicador) {
    CarpetaTemporal carpeta;
    PanelesFalsos paneles;
    icono_estado(QStringLiteral("bug_off"));
    escribir_log(QString(), QStringLiteral("E"));
    EXPECT_FALSE(QFile::exists(carpeta.archivo(QStringLiteral("Brisolvek.log"))));
    EXPECT_EQ(paneles.imagenes.value(4), 19);

    escribir_log(QStringLiteral("falla"), QStringLiteral("E"));
    EXPECT_EQ(paneles.imagenes.value(4), 20);
    icono_estado(QStringLiteral("bug_off"));
    escribir_log(QStringLiteral("minúscula"), QStringLiteral("e"));
    EXPECT_EQ(paneles.imagenes.value(4), 19);
}

TEST(Log, LosSecretosRegistradosNuncaLleganAlArchivo) {
    CarpetaTemporal carpeta;
    registrar_secreto(QStringLiteral("TOKEN123"));
    escribir_log(QStringLiteral("token=TOKEN123 otro=token123"), QStringLiteral("X"));
    iniciar_log(QStringLiteral("inicio TOKEN123"), QStringLiteral("I"));
    olvidar_secreto(QStringLiteral("TOKEN123"));
    const QString texto = QString::fromUtf8(carpeta.leer(QStringLiteral("Brisolvek.log")));
    EXPECT_FALSE(texto.contains(QStringLiteral("TOKEN123")));
    EXPECT_TRUE(texto.contains(QStringLiteral("token=[PASSWORD_BRISOLVEK] otro=token123.")));  // matched with case
    EXPECT_TRUE(texto.contains(QStringLiteral("inicio [PASSWORD_BRISOLVEK].")));
}

TEST(Log, SecretosConComasOSaltosSeEnmascaranAntesDeReescribir) {
    CarpetaTemporal carpeta;
    const QString conComa = QStringLiteral("AB,CD");
    const QString conSalto = QStringLiteral("MIIB\r\nQUJD");
    registrar_secreto(conComa);
    registrar_secreto(conSalto);
    const QString preparado = preparar_mensaje_log(QStringLiteral("sign=AB,CD; firma=MIIB\r\nQUJD, fin"));
    olvidar_secreto(conComa);
    olvidar_secreto(conSalto);
    EXPECT_EQ(preparado, QStringLiteral("sign=[PASSWORD_BRISOLVEK]; firma=[PASSWORD_BRISOLVEK];; fin"));
}

TEST(Log, UnArchivoQueNoSePuedeEscribirPasaElErrorSalvoEnErrores) {
    CarpetaTemporal carpeta;
    // A folder where the file should be makes every open fail.
    ASSERT_TRUE(QDir(carpeta.ruta()).mkdir(QStringLiteral("Brisolvek.log")));
    EXPECT_THROW(escribir_log(QStringLiteral("x"), QStringLiteral("I")), ErrorBrisolvek);
    EXPECT_NO_THROW(escribir_log(QStringLiteral("x"), QStringLiteral("E")));
    EXPECT_NO_THROW(iniciar_log(QStringLiteral("x"), QStringLiteral("I")));
}

// A file that can grow no more (a full disk refuses the write the same way) is named with
// the cause in words, and keeps every line it had.
// Whether no byte of the line fits or only its start does, the file keeps its lines as
// they were, with no piece of a line for the next one to go on after.
TEST(Log, UnArchivoQueNoPuedeCrecerNombraLaCausa) {
    for (const rlim_t sobra : {rlim_t(0), rlim_t(10)}) {
        CarpetaTemporal carpeta;
        escribir_log(QStringLiteral("antes"), QStringLiteral("I"));
        const QByteArray antes = carpeta.leer(QStringLiteral("Brisolvek.log"));
        QString mensaje;
        {
            const LimiteTamanoArchivos limite(static_cast<rlim_t>(antes.size()) + sobra);
            try {
                escribir_log(QStringLiteral("después"), QStringLiteral("I"));
            } catch (const ErrorBrisolvek& e) {
                mensaje = e.descripcion();
            }
        }
        EXPECT_TRUE(mensaje.startsWith(QStringLiteral("No se puede escribir el archivo de log "))) << mensaje.toStdString();
        EXPECT_TRUE(mensaje.endsWith(QStringLiteral("(el archivo supera el tamaño máximo permitido)"))) << mensaje.toStdString();
        EXPECT_EQ(carpeta.leer(QStringLiteral("Brisolvek.log")), antes) << sobra;
    }
}

// Each line goes to the file the log's path names when it is written: after the log viewer
// removed it, another program replaced it or wrote to it, and never to the one moved away.
TEST(Log, CadaLineaVaAlArchivoQueLaRutaNombraAhora) {
    CarpetaTemporal carpeta;
    const QString ruta = carpeta.archivo(QStringLiteral("Brisolvek.log"));
    const auto ultimas = [&] {
        QStringList mensajes;
        for (const QString& l : lineas_log(carpeta)) mensajes << kLinea.match(l).captured(4);
        return mensajes;
    };
    escribir_log(QStringLiteral("uno"), QStringLiteral("I"));
    ASSERT_TRUE(QFile::remove(ruta));
    escribir_log(QStringLiteral("dos"), QStringLiteral("I"));
    EXPECT_EQ(ultimas(), (QStringList{QStringLiteral("dos.")}));
    EXPECT_EQ(QFile::permissions(ruta) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    ASSERT_TRUE(QFile::rename(ruta, carpeta.archivo(QStringLiteral("movido.log"))));
    carpeta.escribir(QStringLiteral("Brisolvek.log"), "otro\r\n");
    escribir_log(QStringLiteral("tres"), QStringLiteral("I"));
    {
        QFile otro(ruta);
        ASSERT_TRUE(otro.open(QIODevice::WriteOnly | QIODevice::Append));
        otro.write("de otro programa\r\n");
    }
    escribir_log(QStringLiteral("cuatro"), QStringLiteral("I"));
    EXPECT_EQ(carpeta.leer(QStringLiteral("Brisolvek.log")).count('\n'), 4);
    EXPECT_EQ(lineas_log(carpeta).at(2), QStringLiteral("de otro programa"));
    EXPECT_EQ(ultimas().last(), QStringLiteral("cuatro."));
    EXPECT_EQ(carpeta.leer(QStringLiteral("movido.log")).count('\n'), 1);
}

TEST(Log, ReinicioAlArrancarDesdeCienMilBytes) {
    struct Caso { qint64 tamano; bool reinicia; };
    for (const Caso c : {Caso{0, false}, Caso{99999, false}, Caso{100000, true}, Caso{150000, true}}) {
        CarpetaTemporal carpeta;
        const QByteArray previo(c.tamano, 'x');
        if (c.tamano > 0) carpeta.escribir(QStringLiteral("Brisolvek.log"), previo);
        carpeta.escribir(QStringLiteral("Brisolvek.old"), "viejo");
        iniciar_log(QStringLiteral("Inicio, de Brisolvek"), QStringLiteral("I"));
        const QByteArray log = carpeta.leer(QStringLiteral("Brisolvek.log"));
        const QString ultima = lineas_log(carpeta).last();
        EXPECT_TRUE(ultima.endsWith(QStringLiteral("] [INF] - Inicio, de Brisolvek."))) << ultima.toStdString();  // unchanged text
        if (c.reinicia) {
            EXPECT_EQ(carpeta.leer(QStringLiteral("Brisolvek.old")), previo) << c.tamano;
            EXPECT_EQ(lineas_log(carpeta).size(), 1) << c.tamano;
        } else {
            EXPECT_EQ(carpeta.leer(QStringLiteral("Brisolvek.old")), QByteArray("viejo")) << c.tamano;
            EXPECT_TRUE(log.startsWith(previo)) << c.tamano;
            const QByteArray agregado = log.mid(previo.size());
            EXPECT_TRUE(agregado.startsWith('[') && agregado.endsWith("] [INF] - Inicio, de Brisolvek.\r\n")) << c.tamano;
            EXPECT_EQ(agregado.count('\n'), 1) << c.tamano;
        }
    }
}

TEST(Log, InicioConTiposSinMapearYMensajeVacio) {
    {
        CarpetaTemporal carpeta;
        iniciar_log(QStringLiteral("x"), QStringLiteral("T"));  // "T" and "X" stay as given at start
        iniciar_log(QStringLiteral("y"), QStringLiteral("X"));
        const QStringList lineas = lineas_log(carpeta);
        ASSERT_EQ(lineas.size(), 2);
        EXPECT_TRUE(lineas[0].contains(QStringLiteral("] [T] - x.")));
        EXPECT_TRUE(lineas[1].contains(QStringLiteral("] [X] - y.")));
    }
    {
        CarpetaTemporal carpeta;
        iniciar_log(QString(), QStringLiteral("I"));
        EXPECT_FALSE(QFile::exists(carpeta.archivo(QStringLiteral("Brisolvek.log"))));
        carpeta.escribir(QStringLiteral("Brisolvek.log"), QByteArray(100000, 'x'));
        iniciar_log(QString(), QStringLiteral("I"));  // a restart with no text leaves one empty line
        EXPECT_EQ(carpeta.leer(QStringLiteral("Brisolvek.log")), QByteArray("\r\n"));
    }
}
