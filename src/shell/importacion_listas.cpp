#include "shell/importacion_listas.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstdio>

#include "core/carpetas.h"
#include "core/db_archivo.h"
#include "core/db_functions.h"
#include "core/db_revision.h"
#include "core/errores.h"
#include "core/escritura_archivos.h"
#include "core/log.h"
#include "core/texto.h"
#include "platform/dialogos.h"

namespace Importacion_Listas {

QString archivo_a_importar(const QString& lineaComandos) {
    // The quotes around a name with blanks go; a quote inside the name is part of it.
    const bool entreComillas =
        lineaComandos.size() >= 2 && lineaComandos.startsWith(QLatin1Char('"')) && lineaComandos.endsWith(QLatin1Char('"'));
    const QString ruta = entreComillas ? lineaComandos.mid(1, lineaComandos.size() - 2) : lineaComandos;
    if (!ruta.contains(QLatin1Char('.')) || ruta.section(QLatin1Char('.'), -1) != QLatin1String("zvqadb")) return {};
    return ruta;
}

bool CanAccessDir(const QString& carpeta) {
    QFile sonda(carpeta + QStringLiteral("/000.$000000000000000000000000000$"));
    if (!sonda.open(QIODevice::NewOnly | QIODevice::WriteOnly)) return false;
    sonda.close();
    return sonda.remove();
}

}  // namespace Importacion_Listas

namespace Importacion_Listas {
namespace {

using General_Functions::escribir_log;

using General_Functions::kCrLf;
const QString kListas = QStringLiteral("Brisolvek.zvqadb");
// The tables every lists file holds.
const QStringList kTablasListas = {QStringLiteral("xls_listas"), QStringLiteral("xls_parametros")};

// Why an import was refused: the message's words and the details for the log.
struct Rechazo {
    QString motivo;
    QString detalle;
    bool vacio() const { return motivo.isEmpty(); }
};

// The columns the searches, the price lists and the news read: a file without one of them
// would be taken and then fail every search.
const QStringList kSentenciasListas = {
    QStringLiteral("SELECT ID, Proveedor, FechaLista, Grupo, Codigo, Descripcion, Marca, UnidaddeMedida, Precio, Moneda, "
                   "Observaciones FROM xls_listas"),
    QStringLiteral("SELECT Proveedor FROM xls_Proveedores"),
    QStringLiteral("SELECT CLAVE, VALOR FROM xls_parametros"),
};

QString ruta_temporal() { return Carpetas::ruta_programa(kListas) + QStringLiteral(".importando"); }
// Where an earlier version kept the replaced lists for a moment.
QString ruta_anterior() { return Carpetas::ruta_programa(kListas) + QStringLiteral(".anterior"); }

bool hay_base_clientes() { return QFileInfo::exists(DB_Functions::cadena_conexion_clientes()); }

void borrar_temporal() {
    QFile::remove(ruta_temporal() + QStringLiteral("-journal"));
    QFile::remove(ruta_temporal());
}

// The new lists are made complete under a temporary name (copied, checked whole and able
// to answer the searches, the shop's own articles appended) and take the place of the
// current ones by one rename: a kill at any moment leaves either the old lists or the new
// ones, whole. The current lists stay in place on any failure.
Rechazo reemplazar_listas(const QString& nuevo) {
    const QString destino = Carpetas::ruta_programa(kListas);
    const QString temporal = ruta_temporal();
    const QString elArchivo = QStringLiteral("el archivo ") + nuevo + QLatin1Char(' ');
    DB_Functions::RevisionBase revision = DB_Functions::revisar_encabezado(nuevo);
    if (!revision.correcta()) return {elArchivo + revision.causa, revision.detalle};
    borrar_temporal();
    if (const int error = Escritura_Archivos::copiar(nuevo, temporal))
        return {QStringLiteral("no se pudo copiar ") + elArchivo + QStringLiteral("(") + Escritura_Archivos::causa(error) +
                    QStringLiteral(")"),
                {}};
    // What the file brings besides its data goes before anything else opens the copy.
    int codigos = 0;
    revision = DB_Functions::quitar_codigo(temporal, codigos);
    if (!revision.correcta()) {
        borrar_temporal();
        return {QStringLiteral("no se pudieron quitar sus disparadores y vistas: la copia de las listas ") + revision.causa,
                revision.detalle};
    }
    if (codigos > 0)
        escribir_log(QStringLiteral("Se quitaron ") + QString::number(codigos) +
                         QStringLiteral(" disparadores y vistas del archivo de listas importado: un archivo de listas solo trae datos"),
                     QStringLiteral("A"));
    revision = DB_Functions::revisar_base(temporal, {kTablasListas, DB_Functions::Integridad::Completa, false, kSentenciasListas});
    if (!revision.correcta()) {
        borrar_temporal();
        return {elArchivo + revision.causa, revision.detalle};
    }
    revision = DB_Functions::indexar_novedades(temporal);
    if (!revision.correcta()) {
        borrar_temporal();
        return {QStringLiteral("no se pudieron indexar sus novedades: la copia de las listas ") + revision.causa, revision.detalle};
    }
    // A new installation has no customer database yet, so no articles of its own.
    int propios = 0;
    if (hay_base_clientes()) {
        revision = DB_Functions::agregar_articulos_propios(temporal, DB_Functions::cadena_conexion_clientes(), propios);
        if (!revision.correcta()) {
            borrar_temporal();
            return {QStringLiteral("no se pudieron agregar los artículos propios: la copia de las listas ") + revision.causa,
                    revision.detalle};
        }
    }
    escribir_log(QStringLiteral("Se importaron ") + QString::number(propios) + QStringLiteral(" datos de la tabla Brisolvek_listas_custom."),
                 QStringLiteral("A"));
    if (std::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(destino).constData()) != 0) {
        const int error = errno;
        borrar_temporal();
        return {QStringLiteral("no se pudo reemplazar ") + destino + QStringLiteral(" (") + Escritura_Archivos::causa(error) +
                    QStringLiteral(")"),
                {}};
    }
    Escritura_Archivos::sincronizar_carpeta(Carpetas::carpeta_programa());
    return {};
}

}  // namespace

void agregar_proveedores() {
    escribir_log(QStringLiteral("Intento actualizar los proveedores de las listas en la tabla de clientes."), QStringLiteral("I"));
    const QString clientes = DB_Functions::tabla_clientes_externa();
    const QString sql = QStringLiteral("INSERT INTO ") + clientes +
                        QStringLiteral(" (Nombre, BORRABLE,TIPO_RECORD) SELECT distinct Proveedor, 'N', 'Proveedor Mercadería' FROM "
                                       "xls_Proveedores p WHERE p.proveedor not in (SELECT distinct nombre FROM ") +
                        clientes + QStringLiteral(")");
    try {
        // A write through an attached file: the statement runs on the lists connection and
        // changes only the customer file attached to it, whose commit is made durable by the
        // attachment itself (DB_Functions::adjuntar_archivo), as the main file's is.
        DB_Functions::PermisoEscrituraListas escritura;
        DB_Functions::Conexion conexion;
        conexion.abrir(DB_Functions::kSelectorListas);
        conexion.preparar(sql);
        conexion.ejecutar(sql);
        escribir_log(QStringLiteral("Se actualizo los proveedores de las listas en la tabla de clientes."), QStringLiteral("I"));
    } catch (const ErrorBrisolvek&) {
        escribir_log(QStringLiteral("Se produjo un error al intentar agregar los proveedores a la tabla de clientes."),
                     QStringLiteral("E"));
    }
}

Resultado importar(const QString& lineaComandos) {
    const QString archivo = archivo_a_importar(lineaComandos);
    escribir_log(QStringLiteral("Brisolvek se abrio en modo importación. El archivo a importar es: ") + lineaComandos,
                 QStringLiteral("I"));
    Dialogos& dialogos = Dialogos::instancia();
    if (!CanAccessDir(Carpetas::carpeta_programa())) {
        dialogos.mensaje(QStringLiteral("Brisolvek no tiene permisos para importar la nueva base de datos.") + kCrLf +
                             QStringLiteral(" Si usted no es un usuario administrador de su computadora, por favor cambie el usuario o "
                                            "eleve los permisos e inténtelo nuevamente.") + kCrLf + QStringLiteral(" El programa se cerrará.."),
                         Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error al Importar Datos"));
        escribir_log(QStringLiteral("Permisos insuficientes para improtar la base de datos"), QStringLiteral("E"));
        return Resultado::Terminar;
    }
    const QString cliente = DB_Functions::parametro_archivo_listas(archivo, QStringLiteral("CLIENTE"));
    const QString fecha = DB_Functions::parametro_archivo_listas(archivo, QStringLiteral("FECHA")).left(10);
    const bool conDatos = !cliente.isEmpty() && !fecha.isEmpty();
    QString pregunta =
        conDatos ? QStringLiteral("Está intentando importar una base de datos preparada especialmente para '") + cliente +
                       QStringLiteral("' con fecha '") + fecha +
                       QStringLiteral("'. ¿Está seguro que desea reemplazar los datos datos ya existentes?")
                 : QStringLiteral("Está intentando importar una nueva base de datos. ¿Está seguro que desea reemplazar los datos datos ya "
                                  "existentes?");
    // How many articles each file holds, so that an empty or short file is not taken for the lists.
    const auto articulos = [](const std::optional<qint64>& cantidad) {
        return *cantidad == 1 ? QStringLiteral("1 artículo") : QString::number(*cantidad) + QStringLiteral(" artículos");
    };
    const std::optional<qint64> nuevos = DB_Functions::articulos_archivo_listas(archivo);
    const std::optional<qint64> actuales = QFileInfo::exists(Carpetas::ruta_programa(kListas))
                                               ? DB_Functions::articulos_archivo_listas(Carpetas::ruta_programa(kListas))
                                               : std::nullopt;
    if (nuevos)
        pregunta += kCrLf + kCrLf + QStringLiteral("El archivo a importar tiene ") + articulos(nuevos) +
                    (actuales ? QStringLiteral("; las listas actuales tienen ") + articulos(actuales) : QString()) + QLatin1Char('.');
    if (dialogos.mensaje(pregunta, Dialogos::Botones::SiNo, Dialogos::Icono::Ninguno, QStringLiteral("Importar Datos"), Dialogos::Respuesta::No) !=
        Dialogos::Respuesta::Si)
        return Resultado::Terminar;

    const bool habiaListas = QFileInfo::exists(Carpetas::ruta_programa(kListas));
    const Rechazo rechazo = reemplazar_listas(archivo);
    if (!rechazo.vacio()) {
        dialogos.mensaje(QStringLiteral("No se pudo importar la nueva base de datos: ") + rechazo.motivo + QStringLiteral(".") +
                             (habiaListas ? kCrLf + QStringLiteral("Se conservan las listas de precios actuales.") : QString()),
                         Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error al Importar Datos"));
        escribir_log(QStringLiteral("No se pudo importar la lista de precios ") + lineaComandos + QStringLiteral(": ") + rechazo.motivo +
                         (rechazo.detalle.isEmpty() ? QString() : QStringLiteral(" - ") + rechazo.detalle),
                     QStringLiteral("E"));
        return Resultado::Seguir;
    }
    // Without a customer database the providers wait until the start-up has made it.
    const bool conClientes = hay_base_clientes();
    if (conClientes) agregar_proveedores();
    escribir_log(QStringLiteral("Se importó correctamente la lista de precios ") + lineaComandos +
                     (conDatos ? QStringLiteral(" preparada especialmente para '") + cliente + QStringLiteral("' con fecha '") + fecha +
                                     QStringLiteral("'")
                               : QString()),
                 QStringLiteral("A"));
    dialogos.mensaje(QStringLiteral("Se importaron los datos correctamente."), Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion,
                     QStringLiteral("Nueva Versión del programa"));
    return conClientes ? Resultado::Seguir : Resultado::SeguirYAgregarProveedores;
}

void completar_interrumpida() {
    // The rename is the import's last step: a temporary file is an import that never happened.
    if (QFileInfo::exists(ruta_temporal())) {
        borrar_temporal();
        escribir_log(QStringLiteral("Se descartó una importación de listas interrumpida: se conservan las listas actuales."),
                     QStringLiteral("A"));
    }
    // An earlier version moved the lists aside before putting the new ones in place.
    const QString destino = Carpetas::ruta_programa(kListas);
    if (!QFileInfo::exists(ruta_anterior())) return;
    if (QFileInfo::exists(destino)) {
        QFile::remove(ruta_anterior());
    } else if (QFile::rename(ruta_anterior(), destino)) {
        escribir_log(QStringLiteral("Se recuperaron las listas anteriores a una importación interrumpida."), QStringLiteral("A"));
    }
}

}  // namespace Importacion_Listas
