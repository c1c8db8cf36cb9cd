/*
 * Looks for a newer program version on the server, downloads it and starts its installation.
 * buscar_actualizacion is the way in, and the text of the update button chooses the step:
 * "Instalar" installs the waiting download, otherwise the server is asked and a download offered.
 * Between the two steps the state lives in the downloaded file and in two settings, its size and
 * its version. The size is stored only after the file matched the one the server announced, and it
 * is compared again before installing. The installation itself is done by a shell script that
 * waits for this program to end.
 */
#include "core/actualizacion.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <cstdlib>

#include "core/carpetas.h"
#include "core/errores.h"
#include "core/escritura_archivos.h"
#include "core/indicadores.h"
#include "core/ini.h"
#include "core/internet.h"
#include "core/log.h"
#include "platform/dialogos.h"

namespace Internet_functions {
namespace {

// The install scripts below repeat this name as literal text, so a change here must be made there
// too.
const QString kDescarga = QStringLiteral("prg_download.tmp");
// More than a caption: buscar_actualizacion compares the button's text with it to know that a
// download is waiting.
const QString kInstalar = QStringLiteral("Instalar");
const QString kTituloActualizado = QStringLiteral("Brisolvek está actualizado");
const QString kTituloErrorDescarga = QStringLiteral("Error al descargar el archivo");

// Replacements for the steps that reach outside the program. An empty function means the real
// action is taken.
struct Ganchos {
    bool permitirHttp = false;
    std::function<bool(const QString&, const QStringList&, const QString&)> iniciar;
    std::function<void()> terminar;
};

Ganchos& ganchos() {
    static Ganchos g;
    return g;
}

Dialogos::Respuesta mensaje(const QString& texto, Dialogos::Botones botones, Dialogos::Icono icono, const QString& titulo) {
    return Dialogos::instancia().mensaje(texto, botones, icono, titulo);
}

// In the program folder, because the install script is started there and names the file without a
// path.
QString ruta_descarga() { return Carpetas::ruta_programa(kDescarga); }

// The running version goes along as curr_ver, so the server can answer in relation to it.
QString consulta_version(const QString& accion) {
    return url_servidor(consulta_info(accion, {{QStringLiteral("curr_ver"), version_programa()}}));
}

// The update area as it is when no download waits.
void area_en_reposo() {
    // There may be no update area; the search then goes on with messages and log lines alone.
    AreaActualizacion* area = area_actualizacion();
    if (!area) return;
    area->mostrar_progreso(false);
    area->etiqueta(0, QStringLiteral("Verificar actualizaciones de Brisolvek en Internet"));
    area->mostrar_etiqueta(0, true);
    area->mostrar_etiqueta(1, false);
    area->boton(QStringLiteral("Actualizar"), true);
}

// A download that is not (or no longer) verified is removed, so it is never offered.
void descartar_descarga() {
    // The outcome of the removal is not checked. Clearing the stored size is enough to stop an
    // installation, since descarga_lista_para_instalar refuses an empty one even if the file is
    // still there.
    QFile::remove(ruta_descarga());
    INI_Functions::grabar_parametro_ini(kClaveTamanoDescarga, QString());
    INI_Functions::grabar_parametro_ini(kClaveVersionDescarga, QString());
}

// The size the server announces for the program file, when the answer is a number.
std::optional<qint64> tamano_anunciado() {
    // At most 15 digits, which fit a qint64 with room to spare, so the conversion below cannot
    // overflow. An empty answer or an error page does not match and gives no size.
    static const QRegularExpression soloDigitos(QStringLiteral("^[0-9]{1,15}$"));
    const QString respuesta = get_url_text(url_servidor(consulta_info(QStringLiteral("GET_FILE_SIZE"))));
    if (!soloDigitos.match(respuesta).hasMatch()) return std::nullopt;
    return respuesta.toLongLong();
}

// Success is judged by the file's size and not by download_file returning: a failed download is
// logged, and the comparison below then decides. The button stays disabled while the download runs
// and both outcomes enable it again.
void descargar_version(const QString& nueva) {
    if (AreaActualizacion* area = area_actualizacion()) {
        area->boton(QStringLiteral("Descargando..."), false);
        area->mostrar_etiqueta(0, false);
        area->progreso(0);
        area->mostrar_progreso(true);
    }
    General_Functions::escribir_log(QStringLiteral("Descargando la nueva version de Brisolvek (") + nueva + QLatin1Char(')'), "A");
    // Removes what an earlier download left, file and settings, before the new one starts, so old
    // settings cannot vouch for a new file.
    descartar_descarga();
    try {
        download_file(url_servidor(QStringLiteral("/Descargas/Brisolvekv2.exe")), ruta_descarga());
    } catch (const ErrorBrisolvek& e) {
        General_Functions::escribir_log(QStringLiteral("No se pudo descargar la nueva versión de Brisolvek: ") + e.descripcion(), "E");
    }
    const std::optional<qint64> anunciado = tamano_anunciado();
    const QFileInfo archivo(ruta_descarga());
    // All three must hold: a numeric answer, a file, and equal sizes. If the server announces
    // 5000000 and 4999999 bytes arrived, the file is discarded; it is discarded too when no size
    // could be had.
    if (anunciado && archivo.exists() && archivo.size() == *anunciado) {
        // This stored text is what descarga_lista_para_instalar later compares with the file, so
        // it must stay the plain decimal form of QString::number.
        INI_Functions::grabar_parametro_ini(kClaveTamanoDescarga, QString::number(*anunciado));
        INI_Functions::grabar_parametro_ini(kClaveVersionDescarga, nueva);
        if (AreaActualizacion* area = area_actualizacion()) {
            area->mostrar_progreso(false);
            area->etiqueta(0, QStringLiteral("La versión ") + nueva + QStringLiteral(" esta lista para instalarse"));
            area->mostrar_etiqueta(0, true);
            area->mostrar_etiqueta(1, false);
            // With this caption the next press of the button leads to instalar instead of a new
            // search.
            area->boton(kInstalar, true);
        }
        mensaje(QStringLiteral("Se descargo correctamente la ultima versión de Brisolvek. Presione el botón \"Instalar\" "
                               "de la solapa \"Configuración\" para finalizar el proceso."),
                Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Descarga completa"));
        General_Functions::escribir_log(QStringLiteral("Se descargó con éxito la nueva versión de Brisolvek (") + nueva + QLatin1Char(')'), "I");
        return;
    }
    // Removes the file and its settings and brings the area back to its resting state, so that the
    // user can search again.
    descartar_descarga();
    area_en_reposo();
    General_Functions::escribir_log(QStringLiteral("La descarga de la nueva versión de Brisolvek (") + nueva +
            QStringLiteral(") no coincide con el tamaño anunciado por el servidor y fue descartada"),
        "E");
    mensaje(QStringLiteral("Se presento un problema al descargar la actualización, por favor intentelo nuevamente."),
            Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, kTituloErrorDescarga);
}

// Checks in order: connection, readable version, newer version that may be installed
// automatically, scheme of the download address. Only when all pass is the user asked, and only a
// yes changes anything on disk beyond the log.
void verificar_y_ofrecer() {
    General_Functions::escribir_log(QStringLiteral("Se verifica si hay una nueva versión de Brisolvek en internet."), "A");
    if (!hay_conexion_internet()) {
        mensaje(QStringLiteral("Brisolvek no puede conectarse a Internet ni verificar si existen actualizaciones "
                               "disponibles. Por favor conéctese a internet e inténtelo nuevamente"),
                Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error al conectarse a Internet"));
        General_Functions::escribir_log(QStringLiteral("No se puede conectar a Internet"), "E");
        return;
    }
    const QString nueva = get_url_text(consulta_version(QStringLiteral("GET_VERSION")));
    const QString limpia = get_url_text(consulta_version(QStringLiteral("NEED_CLEAN_INSTALL")));
    if (!leer_version(nueva)) {
        // No answer, an error or garbage: say so instead of naming a version.
        General_Functions::escribir_log(QStringLiteral("No se pudo obtener la última versión de Brisolvek del servidor"), "E");
        mensaje(QStringLiteral("No se pudo consultar la última versión de Brisolvek. Por favor inténtelo nuevamente más tarde."),
                Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error al buscar actualizaciones"));
        return;
    }
    // `nueva` has already been read as a version, so an empty result here can only come from the
    // running program's own version text; it is treated like having nothing to install.
    const std::optional<int> orden = comparar_versiones(nueva, version_programa());
    // An answer of "SI" to NEED_CLEAN_INSTALL keeps even a newer version from being downloaded
    // here.
    if (!orden || *orden <= 0 || limpia == QLatin1String("SI")) {
        if (limpia != QLatin1String("NO"))
            mensaje(QStringLiteral("La versión ") + nueva +
                        QStringLiteral(" de Brisolvek está disponible, pero no puede ser instalada automaticamente. Por "
                                       "favor descarguela de ") +
                        direccion_servidor(),
                    Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, kTituloActualizado);
        else
            mensaje(QStringLiteral("Ya posee la versión más reciente de Brisolvek"), Dialogos::Botones::Aceptar,
                    Dialogos::Icono::Informacion, kTituloActualizado);
        General_Functions::escribir_log(QStringLiteral("No hay versiones nuevas de Brisolvek (") + nueva + QLatin1Char(')'), "I");
        return;
    }
    const QString urlPrograma = url_servidor(QStringLiteral("/Descargas/Brisolvekv2.exe"));
    // Tested before the question, so that the user is not offered a download that would then be
    // refused.
    if (!descarga_segura(urlPrograma)) {
        General_Functions::escribir_log(QStringLiteral("La actualización solo se descarga por una conexión segura (https): ") + urlPrograma, "E");
        mensaje(QStringLiteral("Brisolvek solo descarga actualizaciones por una conexión segura (https). Revise la "
                               "dirección del servidor en la configuración."),
                Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, kTituloErrorDescarga);
        return;
    }
    QString mejoras = QStringLiteral("      ") + get_url_text(consulta_version(QStringLiteral("GET_MEJORAS")));
    // The server sends the improvements as one text parted by semicolons; each semicolon becomes a
    // line break and an indent, so "A;B" shows as two lines.
    mejoras.replace(QLatin1Char(';'), QStringLiteral("\r\n     "));
    const Dialogos::Respuesta respuesta =
        mensaje(QStringLiteral("Está disponible la versión ") + nueva +
                    QStringLiteral(" de Brisolvek. Esta versión trae importantes mejoras como: \r\n") + mejoras +
                    QStringLiteral("\r\n\r\n¿Desea Descargarla ahora? "),
                Dialogos::Botones::SiNo, Dialogos::Icono::Ninguno, QStringLiteral("Nueva versión de Brisolvek disponible"));
    if (respuesta != Dialogos::Respuesta::Si) return;
    descargar_version(nueva);
}

// Detached, because the script has to outlive this program: it replaces the program file only
// after the process is gone.
bool iniciar_proceso(const QString& programa, const QStringList& argumentos, const QString& carpeta) {
    if (ganchos().iniciar) return ganchos().iniciar(programa, argumentos, carpeta);
    return QProcess::startDetached(programa, argumentos, carpeta);
}

// std::_Exit runs no destructors of static objects and no exit handlers, so whatever must be kept
// has to be written before this call. With a replacement set, control comes back to the caller
// instead.
void terminar_programa() {
    if (ganchos().terminar) {
        ganchos().terminar();
        return;
    }
    // At once: no exit question, no backup reminder, no closing report.
    std::_Exit(0);
}

// The file is checked again here because it may have been changed or removed since the download. A
// file that fails is discarded, and the user has to search anew. After a yes, the script is
// written and started and the program ends; if either of the first two fails, the program goes on
// running and the download stays for another try.
void instalar() {
    if (!descarga_lista_para_instalar()) {
        General_Functions::escribir_log(QStringLiteral("La actualización descargada no fue verificada y se descarta"), "E");
        descartar_descarga();
        area_en_reposo();
        mensaje(QStringLiteral("La actualización descargada no es válida y fue descartada. Por favor busque "
                               "actualizaciones nuevamente."),
                Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error al instalar la actualización"));
        return;
    }
    const Dialogos::Respuesta respuesta =
        mensaje(QStringLiteral("La nueva versión de Brisolvek se descargó con éxito. ¿Desea Instalarla ahora y reiniciar "
                               "Brisolvek?"),
                Dialogos::Botones::SiNo, Dialogos::Icono::Ninguno, QStringLiteral("Nueva versión de Brisolvek lista para instalar"));
    if (respuesta != Dialogos::Respuesta::Si) return;

    General_Functions::escribir_log(QStringLiteral("Instalando la nueva versión de Brisolvek (") +
            INI_Functions::leer_parametro_ini(kClaveVersionDescarga) + QLatin1Char(')'),
        "A");
    const QString script = Carpetas::ruta_programa(QStringLiteral("update.sh"));
    // Owner-only, as every file of the working folder; /bin/sh reads it.
    const bool escrito = Escritura_Archivos::escribir(script, texto_script_instalacion()) == 0;
    // The script is started only if it was written completely. Its $1 is the path of the running
    // program file and its $2 this process's id; the working folder must be the program folder,
    // since the script finds the download by its bare name.
    const bool iniciado =
        escrito && iniciar_proceso(QStringLiteral("/bin/sh"),
                                   {script, QCoreApplication::applicationFilePath(),
                                    QString::number(QCoreApplication::applicationPid())},
                                   Carpetas::carpeta_programa());
    if (!iniciado) {
        General_Functions::escribir_log(QStringLiteral("No se pudo iniciar la instalación de la nueva versión de Brisolvek"), "E");
        mensaje(QStringLiteral("No se pudo iniciar la instalación de la nueva versión de Brisolvek."),
                Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error al instalar la actualización"));
        return;
    }
    QThread::msleep(100);
    // Ending is part of the installation: the script waits for this process id to vanish and gives
    // up after about a minute.
    terminar_programa();
}

}  // namespace

// Ready means a regular file whose size, written as text, equals the stored one. An empty setting,
// which is the state after descartar_descarga, is never ready.
bool descarga_lista_para_instalar() {
    const QFileInfo archivo(ruta_descarga());
    const QString verificado = INI_Functions::leer_parametro_ini(kClaveTamanoDescarga);
    return archivo.isFile() && !verificado.isEmpty() && QString::number(archivo.size()) == verificado;
}

// `ocupado` lives until the function returns, so it spans the whole step, questions to the user
// included. Without an update area there is no button to read and the path is always the search.
void buscar_actualizacion() {
    General_Functions::ModoOcupado ocupado;
    AreaActualizacion* area = area_actualizacion();
    if (area && area->texto_boton() == kInstalar) instalar();
    else verificar_y_ofrecer();
}

// Windows cannot delete a program file while it runs, so the batch retries the deletion until the
// file is gone, then renames the download and starts it. The pings serve as pauses, with time
// limits of 500 ms before the first try and 100 ms between tries.
QByteArray texto_update_bat() {
    static const char* const kLineas[] = {
        "@ECHO OFF",
        "ping 1.0.0.0 -n 1 -w 500 >NUL",
        "goto :foo2",
        ": foo",
        "    ping 1.0.0.0 -n 1 -w 100 >NUL",
        ": foo2",
        "del Brisolvekv2.exe > NUL",
        "if exist Brisolvekv2.exe (",
        "     goto :foo",
        ") else (",
        "    rename prg_download.tmp Brisolvekv2.exe",
        ") ",
        "Brisolvekv2.exe",
        "exit 0",
    };
    QByteArray texto;
    // Batch files take Windows line ends, hence the explicit CR and LF after each line.
    for (const char* linea : kLineas) texto += QByteArray(linea) + "\r\n";
    return texto;
}

// `kill -0` sends no signal and only tests whether the process still exists. The first loop allows
// 600 waits of 0.1 s, about 60 s, and leaves the program file untouched if the process is still
// there; the second allows 100, about 10 s, for the file to disappear. The mark for execution is
// set after the move because a downloaded file need not carry it, and exec lets the new program
// take the shell's place.
QByteArray texto_script_instalacion() {
    return "#!/bin/sh\n"
           "# Installs the downloaded program: started from the working folder with the\n"
           "# program file ($1) and the id of the running program ($2).\n"
           "programa=\"$1\"\n"
           "proceso=\"$2\"\n"
           "sleep 0.5\n"
           "intentos=0\n"
           "while kill -0 \"$proceso\" 2>/dev/null; do\n"
           "    intentos=$((intentos + 1))\n"
           "    [ \"$intentos\" -gt 600 ] && exit 1\n"
           "    sleep 0.1\n"
           "done\n"
           "rm -f -- \"$programa\"\n"
           "intentos=0\n"
           "while [ -e \"$programa\" ]; do\n"
           "    intentos=$((intentos + 1))\n"
           "    [ \"$intentos\" -gt 100 ] && exit 1\n"
           "    sleep 0.1\n"
           "    rm -f -- \"$programa\"\n"
           "done\n"
           "mv -- prg_download.tmp \"$programa\" || exit 1\n"
           "chmod +x -- \"$programa\"\n"
           "exec \"$programa\"\n";
}

// A failed write is raised as an ErrorBrisolvek of kind kArchivo, so the caller must be ready to
// catch it.
void crear_update_bat() {
    const QString ruta = Carpetas::ruta_programa(QStringLiteral("update.bat"));
    if (Escritura_Archivos::escribir(ruta, texto_update_bat()) != 0)
        throw ErrorBrisolvek(ErrorBrisolvek::kArchivo, QStringLiteral("No se pudo escribir ") + ruta,
                             QStringLiteral("crear_update_bat"));
}

// Takes groups of digits parted by single dots, with blanks allowed around the whole: "2.10.3"
// gives 2, 10 and 3. Empty text, "2..1" or "2.1b" give nothing. Nine digits per group keep every
// conversion within range.
std::optional<QList<qint64>> leer_version(const QString& texto) {
    static const QRegularExpression forma(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9})*$"));
    const QString limpio = texto.trimmed();
    if (!forma.match(limpio).hasMatch()) return std::nullopt;
    QList<qint64> partes;
    for (const QString& parte : limpio.split(QLatin1Char('.'))) partes.append(parte.toLongLong());
    return partes;
}

// Returns -1, 0 or 1, or nothing when either text is no version. Groups are compared as numbers
// from the left, so "2.10" is above "2.9", which a text comparison would reverse.
std::optional<int> comparar_versiones(const QString& a, const QString& b) {
    const auto va = leer_version(a);
    const auto vb = leer_version(b);
    if (!va || !vb) return std::nullopt;
    for (qsizetype i = 0; i < std::max(va->size(), vb->size()); ++i) {
        // A missing group counts as 0, which makes "2.1" and "2.1.0" equal.
        const qint64 x = va->value(i, 0);
        const qint64 y = vb->value(i, 0);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// Looks at the address's scheme alone: https passes, and http passes only while the test switch is
// on. An address without a scheme is refused.
bool descarga_segura(const QString& url) {
    const QString esquema = QUrl(url).scheme().toLower();
    return esquema == QLatin1String("https") || (ganchos().permitirHttp && esquema == QLatin1String("http"));
}

namespace pruebas {
void permitir_descargas_http(bool permitir) { ganchos().permitirHttp = permitir; }
// Passing an empty function brings back the real process start; the same holds for the program end
// below.
void fijar_inicio_proceso(std::function<bool(const QString&, const QStringList&, const QString&)> iniciar) {
    ganchos().iniciar = std::move(iniciar);
}
void fijar_fin_programa(std::function<void()> terminar) { ganchos().terminar = std::move(terminar); }
}  // namespace pruebas

}  // namespace Internet_functions
