/*
 * Takes the program from launch to its main window, or ends it with a message. ejecutar runs the
 * steps in a fixed order: writable folder and log, lock of the working folder, repair of
 * interrupted work, lists import, configuration, database files and their checks, schema upgrade,
 * version notices and finally the window. A fatal problem returns Terminar, mostly through detener
 * and its variants, while lesser failures are swallowed by sin_detener. The lock comes before any
 * repair, and the customer database is checked before the upgrade writes to it. How deeply it is
 * checked is gathered in revision_ along the way, starting from the mark that cerrar_limpio left
 * at the last close.
 */
#include "shell/secuencia_inicio.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>
#include <array>
#include <cerrno>
#include <optional>

#include "core/actualizacion.h"
#include "core/archivo_con_base.h"
#include "core/bloqueo_carpeta.h"
#include "core/carpetas.h"
#include "core/componentes.h"
#include "core/db_functions.h"
#include "core/db_revision.h"
#include "core/errores.h"
#include "core/escritura_archivos.h"
#include "core/esquema_clientes.h"
#include "core/indicadores.h"
#include "core/ini.h"
#include "core/internet.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/sistema.h"
#include "core/texto.h"
#include "platform/dialogos.h"
#include "platform/impresora_fiscal_simulada.h"
#include "shell/configuracion_defecto.h"
#include "shell/importacion_listas.h"

namespace {

using General_Functions::escribir_log;

const QString kSeparador = QStringLiteral("---------------------------------");
using General_Functions::kCrLf;
const QString kSeCerrara = QStringLiteral("La aplicación se cerrará.");

// The tables each database file holds from its install copy on.
const QStringList kTablasListas = {QStringLiteral("xls_listas"), QStringLiteral("xls_parametros")};
// Tables that the schema upgrade adds later, such as Brisolvek_Pagos, do not belong here:
// revisar_base runs before paso_esquema, and a file that has not been upgraded yet would be
// refused as incomplete.
const QStringList kTablasClientes = {QStringLiteral("Brisolvek_facturas"), QStringLiteral("Brisolvek_factura_items"),
                                     QStringLiteral("Brisolvek_clientes"), QStringLiteral("Brisolvek_descuentos")};

// What the user can do about a file or folder that cannot be written.
QString consejo_escritura(int error) {
    // The error is an errno value. A full disk, an exhausted quota and a file over the size limit
    // share the advice to free space; every other code is answered with the advice about
    // permissions.
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return QStringLiteral("Libere espacio en el disco e inicie Brisolvek nuevamente.");
    default: return QStringLiteral("Verifique los permisos de la carpeta e inicie Brisolvek nuevamente.");
    }
}

// What the user can do about a database file that cannot be used; the file itself is never
// touched but for rolling back, with its own journal, a change a kill cut short
// (`diarioAplicado`).
QString consejo_base(DB_Functions::FallaBase falla, const QString& ruta, bool diarioAplicado) {
    using DB_Functions::FallaBase;
    // The journal takes the whole file name, extension included: clientes.zvqa gives
    // clientes.zvqa-journal.
    const QString diario = QFileInfo(ruta).fileName() + QStringLiteral("-journal");
    // The first four failures mean that the content itself cannot be used, so the advice is to
    // replace the file. The other named ones lie around the file (a foreign journal, a lock,
    // permissions, space) and are cured without replacing it.
    switch (falla) {
    case FallaBase::Vacia:
    case FallaBase::NoEsBase:
    case FallaBase::Danada:
    case FallaBase::Incompleta:
        // A journal left beside a replaced file would be played into the copy put back.
        return (diarioAplicado ? QStringLiteral("El archivo solo cambió al deshacer, con su diario de cambios, una modificación que había quedado a medias")
                               : QStringLiteral("El archivo no fue modificado")) +
               QStringLiteral(": puede reemplazarlo por una copia de seguridad o enviarlo para pedir ayuda. Si lo reemplaza, "
                              "saque también de la carpeta el archivo \"") + diario + QStringLiteral("\" si lo hay: es de este archivo y "
                                                                                        "no de la copia.");
    case FallaBase::DiarioAjeno:
        return QStringLiteral("Mueva el archivo \"") + diario + QStringLiteral("\" a otra carpeta e inicie Brisolvek nuevamente.");
    case FallaBase::Bloqueada: return QStringLiteral("Cierre el programa que lo está usando e inicie Brisolvek nuevamente.");
    case FallaBase::SoloLectura:
    case FallaBase::SinPermiso: return QStringLiteral("Verifique los permisos del archivo y de su carpeta e inicie Brisolvek nuevamente.");
    case FallaBase::SinEspacio: return QStringLiteral("Libere espacio en el disco e inicie Brisolvek nuevamente.");
    default: return QStringLiteral("Por favor pongase en contacto con nosotros para solucionar el problema.");
    }
}

// Neither helper catches anything, so a call that must not break the start has to sit inside
// sin_detener, directly or through the step that contains it.
void log_i(const QString& m) { escribir_log(m, QStringLiteral("I")); }
void log_a(const QString& m) { escribir_log(m, QStringLiteral("A")); }

// Runs one action of a step; a failure is skipped and the sequence goes on.
template <typename F>
void sin_detener(F&& accion) {
    // An exception leaves the rest of the action undone, but what it had already assigned stays.
    // Callers therefore give their variables a starting value that means failure or nothing to do.
    // Only exceptions derived from std::exception are held back; others pass through.
    try {
        accion();
    } catch (const std::exception&) {
    }
}

// The check and added lines the start-up writes around each schema step, by step number.
struct LineasEsquema {
    const char* verificacion;  // nullptr: the step has none
    const char* agregado;
};
// The position is the step number less one: step 9, the update.bat one, is element 8. A new schema
// step needs its entry in the same position and a larger array size, or the lines of the steps
// after it shift.
constexpr std::array<LineasEsquema, 27> kLineasEsquema = {{
    {"Verifica de la existencia de la tabla de pedidos", "Tabla de pedidos creada"},
    {nullptr, "Campo de articulos agregado a la tabla Brisolvek_Descuentos"},
    {"Verifica de la existencia de la tabla de unidades por articulo", "Tabla de unidades por articulo creada"},
    {"Verifica de la existencia de la tabla de articulos testigo", "Tabla de articulos testigo creada"},
    {"Verifica de la existencia de la tabla de articulos viejos", "Tabla de articulos viejos testigo creada"},
    {"Verifica de la existencia del campo \"descripcion\" en la tabla articulos testigo",
     "Campo de 'descripcion' agregado a la tabla Brisolvek_articulos_testigo"},
    {nullptr, "Campo de 'Tipo' agregado a la tabla Brisolvek_clientes"},
    {nullptr, "Tabla Brisolvek_listas_custom creada"},
    {"Verifica de la existencia del archivo \"update.bat\" ", "Archivo \"update.bat\" creado"},
    {"Verifica de la existencia del campo \"nro_referencia\" (para los pedidos) en la tabla de facturas",
     "Campo de 'nro_referencia' agregado a la tabla Brisolvek_facturas"},
    {"Verifica de la existencia del campo \"Provincia\" en la tabla de facturas",
     "Campo de 'Provincia' agregado a la tabla Brisolvek_facturas"},
    {"Verifica de la existencia de los campos necesarios para la factura electrónica",
     "se agregaron los campos necesarios para la factura electrónica en la tabla Brisolvek_facturas"},
    {"Verifica de la existencia de la tabla DUAL", "Tabla DUAL creada"},
    {"Verifica de la existencia del campo TIPO_DOC en la tabla Brisolvek_facturas",
     "se agrego el campo TIPO_DOC en la tabla Brisolvek_facturas."},
    {"Verifica de la existencia del campo TIPO_DOC en la tabla Brisolvek_clientes",
     "se agrego el campo TIPO_DOC en la tabla Brisolvek_clientes."},
    {"Verifica de la existencia del campo TIPO_RECORD en la tabla Brisolvek_clientes",
     "se agrego el campo TIPO_RECORD en la tabla Brisolvek_clientes."},
    {"Verifica de la existencia del campo EMAIL en la tabla Brisolvek_clientes", "se agrego el campo EMAIL en la tabla Brisolvek_clientes."},
    {"Verifica de la existencia del campo BORRABLE en la tabla Brisolvek_clientes",
     "se agrego el campo BORRABLE en la tabla Brisolvek_clientes."},
    {"Verifica de la existencia del campo TELEFONO en la tabla Brisolvek_clientes",
     "se agrego el campo TELEFONO en la tabla Brisolvek_clientes."},
    {"Verifica de la existencia de la tabla Brisolvek_FormasDePago", "se agrego la tabla Brisolvek_FormasDePago."},
    {"Verifica de la existencia del campo NOTAS en la tabla Brisolvek_facturas", "se agrego el campo NOTAS en la tabla Brisolvek_facturas."},
    {"Verifica de la existencia del campo FDP_CC en la tabla Brisolvek_facturas", "se agrego el campo FDP_CC en la tabla Brisolvek_facturas."},
    {"Verifica de la existencia de la tabla Brisolvek_DestinosDePago", "se agrego la tabla Brisolvek_DestinosDePago."},
    {"Verifica de la existencia de la tabla Brisolvek_Pagos", "se agrego la tabla Brisolvek_Pagos."},
    {"Verifica de la existencia de los campos Recargo y Unidades_por_precio de las ventas",
     "se agregaron los campos Recargo y Unidades_por_precio de las ventas."},
    {"Verifica de la existencia del campo Simulado en la tabla Brisolvek_facturas",
     "se agrego el campo Simulado en la tabla Brisolvek_facturas."},
    {"Verifica de la existencia del campo Sin_detalle en la tabla Brisolvek_facturas",
     "se agrego el campo Sin_detalle en la tabla Brisolvek_facturas."},
}};

// What the splash shows while a step after the numbered ones goes over the stored sales.
struct PasoSobreVentas {
    const char* paso;
    const char* progreso;
};
// Matched by the text of the step name that the schema upgrade reports. A step whose name is not
// listed here leaves the splash text as it was, so renaming a step means changing it here too.
constexpr PasoSobreVentas kPasosSobreVentas[] = {
    {"agregar_campos_acredita_facturas", "Validando notas de crédito de las ventas guardadas"},
    {"crear_indices_faltantes", "Validando índices de las ventas guardadas"},
    {"crear_referencia_unica_carritos", "Validando referencias de los carritos guardados"},
    {"crear_comprobantes_unicos", "Validando comprobantes de las ventas guardadas"},
};

// Turns the callbacks of the schema upgrade into log lines and splash texts. It keeps no record of
// the steps it has seen: each callback looks its text up in the tables above.
class LineasDelInicio : public Esquema_Clientes::ObservadorEsquema {
public:
    // The callback is the update_bar hook and may be empty; the loop over the sales steps tests it
    // before calling.
    explicit LineasDelInicio(std::function<void(const QString&)> progreso) : progreso_(std::move(progreso)) {}
    void antes_de_recorrer_ventas(const char* paso) override {
        for (const PasoSobreVentas& p : kPasosSobreVentas)
            if (qstrcmp(p.paso, paso) == 0 && progreso_) progreso_(QString::fromUtf8(p.progreso));
    }
    void antes_de_verificar(const Esquema_Clientes::PasoEsquema& paso) override {
        // Steps 2, 7 and 8 have no check line, so for them nothing is written before the step.
        if (const char* linea = lineas(paso).verificacion) log_i(QString::fromUtf8(linea));
    }
    void despues_de_ejecutar(const Esquema_Clientes::PasoEsquema& paso) override {
        // Needs no null test, because each entry of the table has an added line.
        log_a(QString::fromUtf8(lineas(paso).agregado));
    }

private:
    // Step numbers count from 1. With at(), a number outside 1 to 27 throws std::out_of_range
    // instead of reading past the table; number 0 also throws, since -1 becomes a huge index.
    static const LineasEsquema& lineas(const Esquema_Clientes::PasoEsquema& paso) { return kLineasEsquema.at(paso.numero - 1); }
    std::function<void(const QString&)> progreso_;
};

}  // namespace

// The list is created on first use, so code elsewhere can add to it through the reference whatever
// the order of static initialisation. ejecutar runs the entries in the order they were added, once
// the lock is held. They share one guarded block, so an entry that throws skips those after it and
// the remaining repairs of that block.
QList<std::function<void()>>& SecuenciaInicio::recuperaciones() {
    static QList<std::function<void()>> lista;
    return lista;
}

// Each entry pairs a file name with the function that creates it. The functions start empty and
// can be filled in through the reference; until then step 7 only logs its check for that file and
// creates nothing.
QList<SecuenciaInicio::Plantilla>& SecuenciaInicio::plantillas() {
    static QList<Plantilla> lista = {
        {QStringLiteral("wefe_dummy.xml"), {}},      {QStringLiteral("wsaa_cae.xml"), {}},
        {QStringLiteral("wsfe_cae_fact_request.xml"), {}}, {QStringLiteral("wsaa_token.xml"), {}},
        {QStringLiteral("wsaa_token_pers.xml"), {}},
    };
    return lista;
}

SecuenciaInicio::SecuenciaInicio(Ganchos ganchos) : ganchos_(std::move(ganchos)) {}

SecuenciaInicio::~SecuenciaInicio() = default;

// On true the lock is held and names this computer. On false the members tell why:
// bloqueo_no_es_archivo_ when the path is no ordinary file, bloqueo_ajeno_ when the lock was
// obtained but names another computer, neither when it could not be obtained for another reason. A
// second call while the lock is held changes nothing and returns true.
bool SecuenciaInicio::tomar_instancia_unica() {
    if (bloqueo_) return true;
    // Both reasons are cleared before a new attempt, so that the caller does not read the outcome
    // of an earlier one. This also gives up a foreign lock still kept from that attempt, before
    // the same file is tried again.
    bloqueo_ajeno_.reset();
    bloqueo_no_es_archivo_ = false;
    auto bloqueo = std::make_unique<Bloqueo_Carpeta::Bloqueo>();
    const auto estado = bloqueo->tomar(Carpetas::ruta_programa(QStringLiteral("Brisolvek.lock")));
    if (estado != Bloqueo_Carpeta::Bloqueo::Estado::Tomado) {
        bloqueo_no_es_archivo_ = estado == Bloqueo_Carpeta::Bloqueo::Estado::NoEsArchivo;
        return false;
    }
    // No process of this computer holds it; one that names another computer may be held there.
    const Bloqueo_Carpeta::Dueno& anterior = bloqueo->dueno_anterior();
    // A lock file without a computer name, or with this computer's name, is taken without asking.
    // If it names CAJA2 and this computer is CAJA1, the decision is left to tomar_bloqueo_ajeno.
    if (!anterior.equipo.isEmpty() && anterior.equipo != QSysInfo::machineHostName()) {
        // The lock stays held while the user decides, but its owner is not rewritten yet: on a
        // refusal the file must still name the other computer.
        bloqueo_ajeno_ = std::move(bloqueo);
        return false;
    }
    bloqueo->escribir_dueno();
    // What habia() reports is kept as the sign that the previous run did not close normally.
    // ejecutar turns it into a complete reading of the customer database.
    bloqueo_abandonado_ = bloqueo->habia();
    bloqueo_ = std::move(bloqueo);
    return true;
}

// Leaves the mark that lets the next start skip the complete reading of the customer database. It
// belongs at the very end, after the last write to that file, because the next start counts on the
// file not having changed since.
void SecuenciaInicio::cerrar_limpio() {
    // An instance that was turned away holds no lock and must leave no mark: it would vouch for a
    // file that the other instance may still be writing.
    if (!bloqueo_) return;
    const QString base = DB_Functions::cadena_conexion_clientes();
    // A start that ended before step 9 may have no customer database yet, so there is nothing to
    // mark.
    if (!QFileInfo::exists(base)) return;
    // Zero means that the mark was left. A failure is only logged, since its whole cost is a
    // longer check at the next start.
    if (const int error = Marca_Cierre::dejar(base, Internet_functions::version_programa()))
        sin_detener([&] {
            escribir_log(QStringLiteral("No se pudo dejar la marca de cierre de los datos del cliente: ") + Escritura_Archivos::causa(error) +
                             QStringLiteral(". El próximo inicio revisará el archivo completo."),
                         QStringLiteral("E"));
        });
}

// Has three answers: no value when no foreign lock is waiting, false when the user declines, true
// when the lock now belongs to this computer. It relies on tomar_instancia_unica having just
// returned false.
std::optional<bool> SecuenciaInicio::tomar_bloqueo_ajeno() {
    if (!bloqueo_ajeno_) return std::nullopt;
    // A copy, not a reference: the log line at the end still needs the former owner after
    // escribir_dueno has replaced it in the file and the lock object has been moved.
    const Bloqueo_Carpeta::Dueno anterior = bloqueo_ajeno_->dueno_anterior();
    // The time of the lock file stands for the moment it was taken, so it is read before
    // escribir_dueno writes the file again.
    const QDateTime desde = QFileInfo(Carpetas::ruta_programa(QStringLiteral("Brisolvek.lock"))).lastModified();
    const QString texto =
        QStringLiteral("La carpeta de trabajo de Brisolvek está bloqueada por otro equipo.\r\n\r\n"
                       "Equipo: %1\r\nPrograma: %2 (proceso %3)\r\nDesde: %4\r\n\r\n"
                       "Si Brisolvek no está abierto en ese equipo (la carpeta se copió de otra computadora o el equipo "
                       "cambió de nombre), puede tomar el bloqueo. Si está abierto allí, tomarlo puede dañar los datos.\r\n\r\n"
                       "¿Desea tomar el bloqueo y abrir Brisolvek en este equipo?")
            .arg(anterior.equipo, anterior.programa.isEmpty() ? QStringLiteral("desconocido") : anterior.programa,
                 QString::number(anterior.pid),
                 desde.isValid() ? desde.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QStringLiteral("desconocido"));
    // Only an explicit Si takes the lock. Any other outcome of the dialog counts as a refusal,
    // because opening the folder from two computers can damage the data.
    if (Dialogos::instancia().mensaje(texto, Dialogos::Botones::SiNo, Dialogos::Icono::Exclamacion, QStringLiteral("Brisolvek"),
                                      Dialogos::Respuesta::No) != Dialogos::Respuesta::Si) {
        // Let go as it was: its file still names that computer.
        bloqueo_ajeno_.reset();
        return false;
    }
    bloqueo_ajeno_->escribir_dueno();
    // How the run on the other computer ended is unknown, so it is treated as one that did not
    // close normally and the customer database will be read whole.
    bloqueo_abandonado_ = true;
    bloqueo_ = std::move(bloqueo_ajeno_);
    sin_detener([&] {
        log_a(QStringLiteral("se tomó el bloqueo de la carpeta de trabajo del equipo %1 (proceso %2)")
                  .arg(anterior.equipo, QString::number(anterior.pid)));
    });
    return true;
}

// Common ending of the fatal cases: it shows the message, logs the cause and puts the cursor back.
// It returns Terminar so that a caller can write "return detener(...)". An empty log text means
// that nothing is logged.
SecuenciaInicio::Resultado SecuenciaInicio::detener(const QString& texto, const QString& log, const QString& titulo,
                                                   bool informacion) {
    Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar,
                                  informacion ? Dialogos::Icono::Informacion : Dialogos::Icono::Critico, titulo);
    if (!log.isEmpty()) sin_detener([&] { escribir_log(log, QStringLiteral("E")); });
    // Qt stacks override cursors. ejecutar pushed one, and each path that leaves it has to pop it;
    // the test covers starts where none was set.
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    return Resultado::Terminar;
}

// Terminar means that the program must not go on. Continuar is returned after the abrir_programa
// hook has had its turn, either at the end of all steps or early when the first two threw. The
// command line is only used to find a lists file to import.
SecuenciaInicio::Resultado SecuenciaInicio::ejecutar(const QString& lineaComandos) {
    // The hooks are optional. This wrapper lets the steps announce themselves without testing for
    // the splash each time.
    auto progreso = [this](const QString& texto) {
        if (ganchos_.update_bar) ganchos_.update_bar(texto);
    };

    // Steps 1 and 2: one handler covers both.
    QString falla;
    // Kept apart from falla because the two lead to different endings: a folder that cannot be
    // written ends the start, while an exception in these steps still opens the main window.
    int errorCarpeta = 0;
    try {
        if (ganchos_.preparar_splash) ganchos_.preparar_splash();
        // An override cursor needs a graphical application, so it is left out when the running
        // application object is not a QApplication.
        if (qobject_cast<QApplication*>(qApp)) QApplication::setOverrideCursor(Qt::WaitCursor);
        // Everything from the log on writes into the working folder: one that takes nothing
        // (no permission, a full disk) ends the start with one message before anything else.
        errorCarpeta = Escritura_Archivos::probar_carpeta(Carpetas::carpeta_programa());
        // With an unusable folder not even the log is begun. The code is carried out of the try
        // block and answered by detener_por_carpeta.
        if (errorCarpeta == 0) {
            General_Functions::iniciar_log(QStringLiteral("Inicio de la aplicación Brisolvek"), QStringLiteral("I"));
            log_i(kSeparador);
            log_i(QStringLiteral("Version: ") + Internet_functions::version_programa());
            log_i(QStringLiteral("Carpeta: ") + Carpetas::carpeta_programa());
            log_i(QStringLiteral("Usuario: ") + General_Functions::usuario_y_permisos());
            log_i(QStringLiteral("OS     : ") + General_Functions::nombre_sistema_operativo());
            log_i(kSeparador);
        }
    } catch (const ErrorBrisolvek& e) {
        falla = QString::number(e.numero()) + QStringLiteral(" - ") + e.descripcion();
    } catch (const std::exception& e) {
        // Exceptions without a number of their own get 0, which keeps the "number - description"
        // form that the log line below takes apart.
        falla = QStringLiteral("0 - ") + QString::fromLocal8Bit(e.what());
    }
    if (errorCarpeta != 0) return detener_por_carpeta(errorCarpeta);
    // falla starts as a null string and both handlers give it a text, so a non-null value tells
    // that one of them ran.
    if (!falla.isNull()) {
        Dialogos::instancia().mensaje(
            QStringLiteral("ER SPLASH: Se produjo un error al intenar abrir Brisolvek (probablemente por falta de registración de DLL u "
                           "OCxs). Vea el log para mas detalle. ") + falla,
            Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error al intentar cargar las Grillas."));
        // The separator inside falla becomes a space, on a copy, since the message has already
        // used the original. For example "13 - Sin acceso" is logged as "ER GR001 - 13 Sin acceso
        // 0 Brisolvek".
        sin_detener([&] { escribir_log(QStringLiteral("ER GR001 - ") + QString(falla).replace(QStringLiteral(" - "), QStringLiteral(" ")) +
                                           QStringLiteral(" 0 Brisolvek"), QStringLiteral("E")); });
        General_Functions::modo_ocupado(false);
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        // The window opens here without steps 3 to 16. The lock is not requested on this path
        // either, so cerrar_limpio has nothing to vouch for unless the lock had been taken
        // beforehand.
        if (ganchos_.abrir_programa) ganchos_.abrir_programa();
        return Resultado::Continuar;
    }

    // Step 3: components.
    sin_detener([&] { paso_componentes(); });

    // Step 4: single instance.
    progreso(QStringLiteral("Verifica otras instancias de Brisolvek"));
    sin_detener([&] { log_i(QStringLiteral("Verifica otras instancias abiertas")); });
    if (!tomar_instancia_unica()) {
        // No answer: a process of this computer holds the lock; false: the user kept another computer's.
        if (bloqueo_no_es_archivo_) {
            // This case has to be settled first: no foreign lock is kept for it, so
            // tomar_bloqueo_ajeno would answer with no value and the user would be told that the
            // program is already open.
            const QString ruta = Carpetas::ruta_programa(QStringLiteral("Brisolvek.lock"));
            const QString primera = QStringLiteral("El archivo de bloqueo de la carpeta de trabajo (") + ruta +
                                    QStringLiteral(") no es un archivo común.");
            return detener(primera + kCrLf + QStringLiteral("Muévalo a otra carpeta e inicie Brisolvek nuevamente.") + kCrLf + kSeCerrara,
                           primera);
        }
        const std::optional<bool> ajeno = tomar_bloqueo_ajeno();
        // An empty optional also differs from true, so both no value and false end the start here.
        // Only the first gets a message, as in the second the user has just answered the question.
        if (ajeno != true) {
            if (!ajeno) {
                Dialogos::instancia().mensaje(QStringLiteral("La aplicación Brisolvek esta ya abierta."), Dialogos::Botones::Aceptar,
                                              Dialogos::Icono::Critico, QStringLiteral("Brisolvek"));
                sin_detener([&] { log_a(QStringLiteral("la aplicación ya esta abierta (hay más de una instancia en ejecución)")); });
            }
            if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
            return Resultado::Terminar;
        }
    }

    // Whether the customer database must be read whole before anything writes to it: decided
    // now, from what the last run left, before anything of this one touches the file.
    revision_ = Marca_Cierre::tomar(DB_Functions::cadena_conexion_clientes(), Internet_functions::version_programa());
    // An abandoned lock outweighs a good mark from an earlier close. When the mark already asked
    // for a complete reading its reason is kept, so the log names the first cause found; the later
    // additions to revision_ follow the same rule.
    if (bloqueo_abandonado_ && !revision_.completa())
        revision_ = {Marca_Cierre::Motivo::CierreIncompleto, QStringLiteral("el programa no se cerró normalmente la última vez")};

    // A journal a kill left beside a database file that was then replaced by another copy
    // (yesterday's, a backup) is set aside before anything opens the file: played into it,
    // it would mix pages of two files.
    sin_detener([&] {
        for (const auto& [ruta, contenido] : {std::pair{DB_Functions::cadena_conexion_clientes(), QStringLiteral("los datos del cliente")},
                                              std::pair{DB_Functions::cadena_conexion_listas(), QStringLiteral("las Listas de precios")}})
            avisar_diario_apartado(ruta, contenido, DB_Functions::apartar_diario_ajeno(ruta));
    });

    // What a kill interrupted is finished or undone while no other instance can be at work.
    sin_detener([&] {
        // Temporary files of writes a kill cut short (the files they were for are intact).
        Escritura_Archivos::borrar_temporales(Carpetas::carpeta_programa());
        Escritura_Archivos::borrar_temporales(Carpetas::ruta_programa(ImpresoraFiscalSimulada::kCarpeta));
        // Those of backups, spreadsheets and documents, in the folders they were written to.
        Escritura_Archivos::borrar_temporales_recordados();
        for (const std::function<void()>& recuperar : std::as_const(recuperaciones())) recuperar();
        // Where an earlier version made a restored configuration.
        QFile::remove(INI_Functions::ruta_configuracion() + QStringLiteral(".restaurar"));
        Importacion_Listas::completar_interrumpida();
        // A restore that involves both the configuration and the customer database is settled
        // here, before the next step judges the configuration and before step 10 examines the
        // database.
        if (Archivo_Con_Base::resolver(INI_Functions::ruta_configuracion(), DB_Functions::cadena_conexion_clientes()))
            log_a(QStringLiteral("Se completó la restauración de la configuración que había quedado interrumpida"));
    });

    // A configuration that does not read as one (zeros, noise, empty, no [PARAMETROS]) would
    // start on factory values without a word and lose the printer, counters and keys at the
    // first setting saved: it is kept aside, the user told, and step 6 makes a new one.
    if (paso_configuracion_danada() == Resultado::Terminar) return Resultado::Terminar;

    // Step 5: import of a new lists file.
    progreso(QStringLiteral("Importando Archivo"));
    sin_detener([&] { log_i(QStringLiteral("Verifico si se necesita improtar archivo")); });
    // Remembers across steps 6 to 11 that the suppliers of the imported lists are still to be
    // added: they go into the customer database, which may only be created in step 9.
    bool proveedoresPendientes = false;
    // Without a file to import the whole block is skipped, so an ordinary start does not ask for a
    // complete reading of the customer database.
    if (!Importacion_Listas::archivo_a_importar(lineaComandos).isEmpty()) {
        auto importacion = Importacion_Listas::Resultado::Seguir;
        // If the import throws, importacion keeps Seguir and the start goes on. The complete
        // reading is still requested below, since the import may have written part of its
        // suppliers before failing.
        sin_detener([&] { importacion = Importacion_Listas::importar(lineaComandos); });
        if (importacion == Importacion_Listas::Resultado::Terminar) {
            if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
            return Resultado::Terminar;
        }
        proveedoresPendientes = importacion == Importacion_Listas::Resultado::SeguirYAgregarProveedores;
        // The import writes the suppliers of the new lists into the customer database.
        if (!revision_.completa()) revision_ = {Marca_Cierre::Motivo::Pedido, QStringLiteral("se importó un archivo de listas")};
    }

    // Step 6: configuration file.
    progreso(QStringLiteral("Validando Existencia INI"));
    sin_detener([&] {
        log_i(QStringLiteral("Verifica de la existencia del archivo INI"));
        // The file is also missing when paso_configuracion_danada has just moved a damaged one
        // aside, so this line makes the factory configuration that its message announced.
        if (!QFile::exists(INI_Functions::ruta_configuracion())) {
            Configuracion_Defecto::crear_configuracion_defecto(Internet_functions::version_programa());
            log_i(QStringLiteral("Archivo INI no encontrado, se creo uno nuevo"));
        }
        // Runs for existing files as well as for the one just created. It is skipped when the
        // creation throws, because both share one guarded action.
        Configuracion_Defecto::actualizar_limites_consumidor_final();
    });

    // Step 7: request templates.
    for (const Plantilla& plantilla : plantillas()) {
        sin_detener([&] {
            log_i(QStringLiteral("Verifica de la existencia del archivo ") + plantilla.first);
            // A file already in place is left alone, and an entry without a creating function is
            // only logged.
            if (!QFile::exists(Carpetas::ruta_programa(plantilla.first)) && plantilla.second) plantilla.second();
        });
    }

    // Steps 8 and 9: the database files, from their install copies when missing.
    progreso(QStringLiteral("Validando Existencia Listas"));
    sin_detener([&] { log_i(QStringLiteral("Verifica de la existencia del archivo de las listas")); });
    if (const int copia = paso_archivo_desde_instalacion(QStringLiteral("Brisolvek.zvqadb"), QStringLiteral("Brisolvek.install")); copia > 0)
        return detener_por_copia(QStringLiteral("Brisolvek.install"), QStringLiteral("Brisolvek.zvqadb"), copia);
    else if (copia < 0)
        return detener(QStringLiteral("El archivo que contiene las Listas de precios no existe.") + kCrLf +
                           QStringLiteral("Por Favor copie el archivo Brisolvek.zvqadb en el directorio ") + Carpetas::carpeta_programa() +
                           QStringLiteral(".") + kCrLf + QStringLiteral("La aplicación se cerrará."),
                       QStringLiteral("El archivo de las listas no existe"));
    progreso(QStringLiteral("Validando Existencia archivo cliente"));
    sin_detener([&] { log_i(QStringLiteral("Verifica la existencia del archivo con datos del cliente")); });
    // Before the customer database, so a first start cut short here copies them next time.
    carpeta_nueva_ = !QFileInfo::exists(Carpetas::ruta_programa(QStringLiteral("clientes.zvqa")));
    // carpeta_nueva_ has to be worked out before the copy below creates clientes.zvqa. In later
    // starts the templates are not copied, so one that the user deletes does not come back.
    if (carpeta_nueva_) sin_detener([&] { paso_templates_documentos(); });
    if (const int copia = paso_archivo_desde_instalacion(QStringLiteral("clientes.zvqa"), QStringLiteral("clientes.install")); copia > 0)
        return detener_por_copia(QStringLiteral("clientes.install"), QStringLiteral("clientes.zvqa"), copia);
    else if (copia < 0)
        return detener(QStringLiteral("El archivo que contiene los datos del cliente no existe.") + kCrLf +
                           QStringLiteral("Por Favor instale Brisolvek nuevamente.") + Carpetas::carpeta_programa() + QStringLiteral(".") +
                           kCrLf + QStringLiteral("La aplicación se cerrará."),
                       QStringLiteral("El archivo con datos del cliente no existe"));

    // Step 10: connection test.
    progreso(QStringLiteral("Validando Conectividad con la base de datos"));
    sin_detener([&] { log_i(QStringLiteral("Verifica la conectividad con la base de datos")); });
    // A file that is no database, damaged, without its tables or locked is named with its
    // cause; the connection test below then only meets a missing database engine.
    const QString rutaListas = DB_Functions::cadena_conexion_listas();
    // Asked before revisar_base opens the file, because a journal of its own may be rolled back at
    // that moment and be gone afterwards. consejo_base uses the answer to tell whether the file
    // was changed.
    const bool diarioListas = DB_Functions::pertenencia_diario(rutaListas) == DB_Functions::PertenenciaDiario::Propio;
    // The lists are checked for their tables but not read for integrity; that costlier reading is
    // kept for the customer database.
    if (const auto revision = DB_Functions::revisar_base(rutaListas, {kTablasListas, DB_Functions::Integridad::Ninguna, false, {}});
        !revision.correcta())
        return detener_por_base(QStringLiteral("las Listas de precios"), rutaListas, revision, diarioListas);
    QString conexion;
    sin_detener([&] { conexion = DB_Functions::probar_conexion_db(); });
    // conexion starts empty, so a test that throws counts as a failed connection just as a
    // returned error text does.
    if (conexion != QLatin1String("OK")) {
        // Stays empty if the system name cannot be obtained; the message is then shown without it
        // rather than not at all.
        QString sistema;
        sin_detener([&] { sistema = General_Functions::nombre_sistema_operativo(); });
        const QString primera = QStringLiteral(
                                    "Brisolvek no puede conectarse a la base de datos. Esto puede deberse a que no existe un driver "
                                    "compatible instalado en ") + sistema + QStringLiteral(".");
        return detener(primera + kCrLf + QStringLiteral("Por favor pongase en contacton con nosotros para solucionar el problema.") +
                           kCrLf + QStringLiteral("La aplicación se cerrará."),
                       primera);
    }

    // The customer database, before the upgrade writes to it: with its tables, free of another
    // writer's lock (waited for a few seconds) and able to take a change; read whole where it
    // can have been damaged since the last clean close (Marca_Cierre), a cost that grows with
    // the stored sales.
    const QString rutaClientes = DB_Functions::cadena_conexion_clientes();
    const bool diarioClientes = DB_Functions::pertenencia_diario(rutaClientes) == DB_Functions::PertenenciaDiario::Propio;
    // A journal of a change cut short is a run that did not end cleanly, whatever was left.
    if (diarioClientes && !revision_.completa())
        revision_ = {Marca_Cierre::Motivo::CierreIncompleto, QStringLiteral("un cambio quedó a medias")};
    // Logs the decision with its reason before the reading starts, so a start that is cut off
    // during a long reading has already recorded why it was reading.
    sin_detener([&] {
        log_i(revision_.completa() ? QStringLiteral("Revisa el archivo completo de los datos del cliente: ") + revision_.porque
                                   : QStringLiteral("No revisa el archivo completo de los datos del cliente: el programa se cerró "
                                                    "normalmente y el archivo no cambió desde entonces"));
    });
    // Starts with the cheap scope, without an integrity reading. Only when revision_ asks for it
    // are the quick integrity reading and its progress callback added.
    DB_Functions::AlcanceRevision alcanceClientes{kTablasClientes, DB_Functions::Integridad::Ninguna, true, {}};
    if (revision_.completa()) {
        alcanceClientes.integridad = DB_Functions::Integridad::Rapida;
        // Seconds to minutes on a file of years: the splash says what it does, and the time
        // gone shows it moving.
        alcanceClientes.espera = [this](qint64 milisegundos) {
            // Integer division drops the fraction: 12500 milliseconds are shown as "(12 s)".
            if (ganchos_.avance)
                ganchos_.avance(QStringLiteral("Revisando el archivo completo de los datos del cliente (") +
                                QString::number(milisegundos / 1000) + QStringLiteral(" s)"));
        };
    }
    // The barrier before the upgrade: a file that fails the check is reported and left, so neither
    // paso_esquema nor the pending suppliers write to it.
    if (const auto revision = DB_Functions::revisar_base(rutaClientes, alcanceClientes); !revision.correcta())
        return detener_por_base(QStringLiteral("los datos del cliente"), rutaClientes, revision, diarioClientes);

    // Step 11: schema of the customer database.
    progreso(QStringLiteral("Validando Existencia de viejos Pedidos"));
    // An exception from the upgrade does not end the start; the steps after it still run.
    sin_detener([&] { paso_esquema(); });
    // A lists file imported before there was a customer database adds its suppliers now.
    if (proveedoresPendientes) sin_detener([] { Importacion_Listas::agregar_proveedores(); });

    // Step 12: lists parameters; a named shop loads the main window now.
    QString cliente, version;
    // The two queries share one action: when the first throws, the second is not made and both
    // values stay empty. The next action still hands the empty name to the poner_cliente hook.
    sin_detener([&] {
        cliente = DB_Functions::obtener_valor(QStringLiteral("SELECT VALOR FROM xls_parametros WHERE CLAVE = 'CLIENTE'"),
                                              DB_Functions::kSelectorListas);
        version = DB_Functions::obtener_valor(QStringLiteral("SELECT VALOR FROM xls_parametros WHERE CLAVE = 'VERSION'"),
                                              DB_Functions::kSelectorListas);
    });
    sin_detener([&] {
        log_i(QStringLiteral("Nombre Ciente: ") + cliente);
        if (ganchos_.poner_cliente) ganchos_.poner_cliente(cliente);
    });

    // Step 13: version of the lists database.
    progreso(QStringLiteral("Validando Versión de la DB"));
    sin_detener([&] { log_i(QStringLiteral("Validando la versión del DB")); });
    // Ends the start only when the major version of the lists is ahead of the program's. Smaller
    // differences just show a notice and let it go on.
    if (paso_version_listas(version) == Resultado::Terminar) return Resultado::Terminar;

    // Step 14: online update check.
    progreso(QStringLiteral("Buscando Actualizaciones"));
    sin_detener([&] { paso_actualizaciones(); });

    // Step 15: invoice template.
    progreso(QStringLiteral("Validando Existencia Facturas"));
    sin_detener([&] { log_i(QStringLiteral("Verifica de la existencia del archivo de las facturas")); });
    if (const int copia = paso_archivo_desde_instalacion(QStringLiteral("factura.html"), QStringLiteral("factura.install")); copia > 0)
        return detener_por_copia(QStringLiteral("factura.install"), QStringLiteral("factura.html"), copia);
    else if (copia < 0)
        return detener(QStringLiteral("El archivo que contiene el html de la factura no existe.") + kCrLf +
                           QStringLiteral("La aplicación se cerrará."),
                       QString());

    // Step 16: the main window.
    progreso(QStringLiteral("Abriendo el Programa"));
    sin_detener([&] { log_i(QStringLiteral("Abriendo programa principal")); });
    // The wait cursor covers the whole application, so it is removed before the main window is
    // opened.
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    if (ganchos_.abrir_programa) ganchos_.abrir_programa();
    return Resultado::Continuar;
}

void SecuenciaInicio::paso_componentes() {
    // Only leaves a record in the log: a missing component changes neither the result of the start
    // nor the steps that follow.
    for (const Internet_functions::ComponenteEjecucion& c : Internet_functions::componentes_ejecucion()) {
        if (c.disponible) {
            log_i(QStringLiteral("Validación OCX: ") + c.nombre + QStringLiteral(" presente y registrada"));
        } else {
            // A library of the system cannot be fetched from the maker's server: it comes
            // with the system's packages, and the connection test stops the start without it.
            log_i(QStringLiteral("Validación OCX: ") + c.nombre + QStringLiteral(" NO PRESENTE O MAL REGISTRADA..."));
        }
    }
    log_i(kSeparador);
}

// Returns 0 when the file is in place, whether it was there or has just been copied, -1 when there
// is no install copy to take it from, and a positive error code when the copy fails. Callers give
// the last two different messages, because only a failed copy has a cause to name.
int SecuenciaInicio::paso_archivo_desde_instalacion(const QString& archivo, const QString& instalacion) {
    const QString destino = Carpetas::ruta_programa(archivo);
    // An existing file is left as it is, whatever its content, since it may hold the user's data.
    // Whether a database can be used is decided later by revisar_base.
    if (QFileInfo::exists(destino)) return 0;
    const QString origen = Carpetas::ruta_instalacion(instalacion);
    if (!QFileInfo::exists(origen)) return -1;
    // Written whole under a temporary name, writable by its owner even when the shipped copy is not.
    const int error = Escritura_Archivos::copiar(origen, destino);
    // The log line has its own guard so that a failure to write it does not turn a finished copy
    // into an error.
    if (error == 0) sin_detener([&] { log_a(QStringLiteral("Se copio el archivo ") + instalacion + QStringLiteral(" como ") + archivo); });
    return error;
}

// Copies each .docx of the install folder into the working folder. A template that cannot be
// copied is logged and the next one is tried, since the program can start without it.
void SecuenciaInicio::paso_templates_documentos() {
    const QStringList templates = QDir(Carpetas::carpeta_instalacion()).entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Name);
    for (const QString& nombre : templates) {
        const QString destino = Carpetas::ruta_programa(nombre);
        // A template of the same name already in the folder is kept, so changes the user made to
        // it are not overwritten.
        if (QFileInfo::exists(destino)) continue;
        const int error = Escritura_Archivos::copiar(Carpetas::ruta_instalacion(nombre), destino);
        if (error == 0)
            log_a(QStringLiteral("Se copio el template ") + nombre);
        else
            escribir_log(QStringLiteral("No se pudo copiar el template ") + Carpetas::ruta_instalacion(nombre) + QStringLiteral(": ") +
                             Escritura_Archivos::causa(error) + QStringLiteral("."),
                         QStringLiteral("E"));
    }
}

SecuenciaInicio::Resultado SecuenciaInicio::detener_por_carpeta(int error) {
    const QString carpeta = Carpetas::carpeta_programa();
    // A folder that does not exist gets its own wording, because the text of the error code would
    // not tell that it could not be created.
    const QString causa = QFileInfo(carpeta).isDir() ? Escritura_Archivos::causa(error) : QStringLiteral("no existe y no se pudo crear");
    const QString primera = QStringLiteral("Brisolvek no puede escribir en su carpeta de trabajo ") + carpeta + QStringLiteral(": ") +
                            causa + QStringLiteral(".");
    // The first sentence serves twice, as the opening of the message and as the log line. The
    // advice and the closing notice are only for the user.
    return detener(primera + kCrLf + consejo_escritura(error) + kCrLf + kSeCerrara, primera);
}

// The install copy comes first and the working file second, the reverse of
// paso_archivo_desde_instalacion. Both are strings, so the compiler does not notice a swap.
SecuenciaInicio::Resultado SecuenciaInicio::detener_por_copia(const QString& instalacion, const QString& archivo, int error) {
    const QString primera = QStringLiteral("No se pudo copiar el archivo ") + Carpetas::ruta_instalacion(instalacion) +
                            QStringLiteral(" como ") + Carpetas::ruta_programa(archivo) + QStringLiteral(": ") +
                            Escritura_Archivos::causa(error) + QStringLiteral(".");
    return detener(primera + kCrLf + consejo_escritura(error) + kCrLf + kSeCerrara, primera);
}

// diarioAplicado has to be the answer obtained before the check opened the file. The user sees the
// cause and the advice; the technical detail, when there is one, goes only to the log.
SecuenciaInicio::Resultado SecuenciaInicio::detener_por_base(const QString& contenido, const QString& ruta,
                                                            const DB_Functions::RevisionBase& revision, bool diarioAplicado) {
    const QString primera =
        QStringLiteral("El archivo que contiene ") + contenido + QStringLiteral(" (") + ruta + QStringLiteral(") ") + revision.causa +
        QStringLiteral(".");
    return detener(primera + kCrLf + consejo_base(revision.falla, ruta, diarioAplicado) + kCrLf + kSeCerrara,
                   primera + (revision.detalle.isEmpty() ? QString() : QStringLiteral(" ") + revision.detalle));
}

void SecuenciaInicio::avisar_diario_apartado(const QString& ruta, const QString& contenido, const QString& apartado) {
    // apartar_diario_ajeno gives an empty name when it set nothing aside, and then there is
    // nothing to tell. This lets the caller pass its result straight on.
    if (apartado.isEmpty()) return;
    const QString diario = QFileInfo(ruta).fileName() + QStringLiteral("-journal");
    const QString primera = QStringLiteral("Junto al archivo que contiene ") + contenido + QStringLiteral(" (") + ruta +
                            QStringLiteral(") había un diario de cambios (") + diario +
                            QStringLiteral(") que no corresponde a ese archivo: quedó de otra copia de él, cuyo cambio se interrumpió.");
    const QString texto = primera + kCrLf + QStringLiteral("No se aplicó, para no mezclar datos de dos copias: se guardó aparte como \"") +
                          QFileInfo(apartado).fileName() + QStringLiteral("\" y el archivo no fue modificado.");
    // Logged before the message is shown, so the record exists even if the program is ended while
    // the dialog is open.
    sin_detener([&] { log_a(primera + QStringLiteral(" Se guardó aparte como ") + apartado); });
    Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Brisolvek"));
}

// Terminar is returned only when a damaged file could not be set aside. In the other cases the
// start goes on: with the file as it is, or without it, so that step 6 makes a new one.
SecuenciaInicio::Resultado SecuenciaInicio::paso_configuracion_danada() {
    const QString ruta = INI_Functions::ruta_configuracion();
    QFile archivo(ruta);
    // A missing file is left to step 6. One that exists but cannot be opened is not judged, since
    // nothing is known about its content.
    if (!archivo.exists() || !archivo.open(QIODevice::ReadOnly)) return Resultado::Continuar;
    const QString dano = INI_Functions::dano_archivo_configuracion(archivo.readAll());
    // Closed before the rename below, because some systems refuse to rename a file that is still
    // open.
    archivo.close();
    if (dano.isEmpty()) return Resultado::Continuar;
    // The time to the second keeps files set aside on different occasions apart. A name that is
    // already taken is refused rather than overwritten.
    const QString apartado = ruta + QStringLiteral(".dañado-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString primera = QStringLiteral("El archivo de configuración (") + ruta + QStringLiteral(") ") + dano + QStringLiteral(".");
    const auto no_se_aparto = [&] {
        // Replaced by factory values while it stays, it would be lost: the start ends.
        return detener(primera + kCrLf + QStringLiteral("No se pudo guardar aparte. Reemplácelo por el de una copia de seguridad o muévalo a "
                                                        "otra carpeta e inicie Brisolvek nuevamente.") +
                           kCrLf + kSeCerrara,
                       primera + QStringLiteral(" No se pudo guardar aparte como ") + apartado);
    };
    // Tested before the message, which promises that exact name to the user.
    if (QFile::exists(apartado)) return no_se_aparto();
    // The clerk is told before the file is moved: a start ended while the message is open
    // (closed from outside, a power cut) leaves the file where the next start finds it and
    // tells again.
    Dialogos::instancia().mensaje(
        primera + kCrLf + QStringLiteral("Se guarda aparte como \"") + QFileInfo(apartado).fileName() +
            QStringLiteral("\" y Brisolvek empieza con la configuración de fábrica: la impresora fiscal, sus numeradores, los datos de "
                           "la factura electrónica y las demás opciones vuelven a sus valores iniciales. Revíselos en \"Configuración\" "
                           "o recupere la configuración de un backup con \"Importar Backup\"."),
        Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Brisolvek"));
    // Tested again because the dialog may have stayed open for a long time and the name may have
    // been taken meanwhile. If the rename fails, the damaged file stays where it was and the start
    // ends before step 6 can put factory values in use.
    if (QFile::exists(apartado) || !QFile::rename(ruta, apartado)) return no_se_aparto();
    // The new name is an entry of the folder rather than part of the file, so it is the folder
    // that gets synchronised.
    Escritura_Archivos::sincronizar_carpeta(QFileInfo(ruta).absolutePath());
    // Written after the move, when what it says has become true. By now the file is already aside,
    // so a failure to log changes nothing.
    sin_detener([&] { escribir_log(primera + QStringLiteral(" Se guardó aparte como ") + apartado, QStringLiteral("E")); });
    return Resultado::Continuar;
}

// The observer lives on the stack and is passed by address, so it is valid only during this call.
// It works without an update_bar hook, in which case only the log lines are written.
void SecuenciaInicio::paso_esquema() {
    LineasDelInicio lineas(ganchos_.update_bar);
    Esquema_Clientes::actualizar_esquema(&lineas);
}

// With a program at 5.1.9, lists at 6.0.0 end the start, 5.2.0 and 5.1.10 show a recommendation,
// and 5.1.9 or 4.9.9 say nothing. The parts are compared as numbers, so 10 is above 9.
SecuenciaInicio::Resultado SecuenciaInicio::paso_version_listas(const QString& version) {
    const auto listas = Internet_functions::leer_version(version);
    const auto programa = Internet_functions::leer_version(Internet_functions::version_programa());
    // A lists file without a well-formed three-part version is not compared.
    if (!listas || !programa || listas->size() != 3 || programa->size() != 3) return Resultado::Continuar;
    const QString web = Internet_functions::direccion_servidor();
    const QString primera = QString::number(listas->at(0));
    const QString titulo = QStringLiteral("Nueva Version del programa");
    const QString encabezado = QStringLiteral("Existe una version más reciente del programa.");
    const QString descarga = QStringLiteral("Puede descargarla gratuitamente de ") + web;
    // Compared as a version, major first: an older lists file asks for nothing.
    if (listas->at(0) > programa->at(0))
        return detener(encabezado + kCrLf +
                           QStringLiteral("Dado que los cambios incluyen novedades importantes, nuevas funcionalidades y nuevos datos, para "
                                          "continuar deberá descargar la última versión: ") + primera + QStringLiteral(".") + kCrLf +
                           descarga,
                       QStringLiteral("Versión del DB muy Antigua - No compatible con el programa"), titulo, true);
    // Must come before the minor parts are compared: lists at 4.9.0 would otherwise look newer
    // than a program at 5.1.0, because 9 is greater than 1.
    if (listas->at(0) < programa->at(0)) return Resultado::Continuar;
    QString texto;
    if (listas->at(1) > programa->at(1)) {
        texto = encabezado + kCrLf + QStringLiteral("Le recomendamos actualizar Brisolvek a la nueva version (") + primera +
                QStringLiteral(") ya que contiene nuevos datos y nuevas funcionalidades que le permitirán realizar todas las operaciones de "
                               "una forma mas cómoda y eficiente.") + kCrLf + descarga;
    } else if (listas->at(1) == programa->at(1) && listas->at(2) > programa->at(2)) {
        texto = encabezado + kCrLf + QStringLiteral("Le recomendamos actualizar Brisolvek a la nueva version (") + primera +
                QStringLiteral(") ya que contiene nuevas y útiles funcionalidades.") + kCrLf + descarga;
    }
    // An empty text means that the lists are not ahead of the program. Otherwise the notice is
    // shown and the start continues.
    if (!texto.isEmpty()) {
        Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, titulo);
        sin_detener([] { log_i(QStringLiteral("Existe una versión de la Base de Datos más actualizada")); });
    }
    return Resultado::Continuar;
}

void SecuenciaInicio::paso_actualizaciones() {
    const QString valor = INI_Functions::leer_parametro_ini(QStringLiteral("actualizar_online"));
    // The check is on by default: a value that is not a number counts as yes, and only a number
    // other than 1 turns it off. So "1" and "si" search, while "0" does not.
    const bool buscar = !Numeros::es_numerico(valor) || Numeros::a_numero(valor) == 1.0;
    if (!buscar) {
        log_i(QStringLiteral("No busco actualizaciones porque no esta configurado para eso"));
        return;
    }
    // Asked after the setting, so a program told not to look for updates does not try the network
    // here.
    if (!Internet_functions::hay_conexion_internet()) {
        log_i(QStringLiteral("No busco actualizaciones porque no hay internet"));
        return;
    }
    // A short limit: a server that accepts and does not answer must not hold the splash.
    const std::optional<QString> pagina = Internet_functions::leer_pagina(
        Internet_functions::url_servidor(Internet_functions::consulta_info(
            QStringLiteral("GET_VERSION"), {{QStringLiteral("key"), Internet_functions::id_instalacion()},
                                            {QStringLiteral("curr_ver"), Internet_functions::version_programa()}})),
        Internet_functions::kLimiteConsultaInicioMs);
    if (!pagina) {
        // The fetch logged its error; without an answer nothing is known about newer versions.
        log_i(QStringLiteral("No se pudo verificar si hay una versión más reciente de Brisolvek"));
        return;
    }
    const QString respuesta = *pagina;
    // Versions compare part by part as numbers, major first.
    const auto comparacion = Internet_functions::comparar_versiones(respuesta, Internet_functions::version_programa());
    // A positive result means that the server's version is newer: 3.10.0 against 3.9.2 is positive
    // because 10 is above 9. An answer that cannot be compared as a version also ends here without
    // disturbing the user.
    if (!comparacion || *comparacion <= 0) {
        log_i(QStringLiteral("La versión de Brisolvek instalada es la mas reciente"));
        return;
    }
    // Only tells the user where to download it. Nothing is fetched at this point and the start
    // goes on with the installed version.
    Dialogos::instancia().mensaje(QStringLiteral("Hay una versión más reciente de Brisolvek para descargar (Versión ") + respuesta +
                                      QStringLiteral("). Si desea descargarla puede hacerlo de la solapa de configuración."),
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Nueva versión de Brisolvek"));
    log_i(QStringLiteral("Hay una versión más reciente de Brisolvek para descargar: ") + respuesta);
}
