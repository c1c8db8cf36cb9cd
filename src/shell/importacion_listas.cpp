#include "shell/importacion_listas.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "core/carpetas.h"
#include "core/db_archivo.h"
#include "core/db_functions.h"
#include "core/db_revision.h"
#include "core/errores.h"
#include "core/escritura_archivos.h"
#include "core/log.h"
#include "platform/dialogos.h"

namespace Importacion_Listas {

QString archivo_a_importar(const QString& lineaComandos) {
    const QStringList partes = lineaComandos.split(QLatin1Char('.'));
    if (partes.size() < 2) return {};
    QString ultima = partes.last();
    ultima.remove(QLatin1Char('"'));
    if (ultima != QLatin1String("zvqadb")) return {};
    QString ruta = lineaComandos;
    return ruta.remove(QLatin1Char('"'));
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

const QString kCrLf = QStringLiteral("\r\n");
const QString kListas = QStringLiteral("Brisolvek.zvqadb");
// The tables every lists file holds.
const QStringList kTablasListas = {QStringLiteral("xls_listas"), QStringLiteral("xls_parametros")};

// Why an import was refused: the message's words and the details for the log.
struct Rechazo {
    QString motivo;
    QString detalle;
    bool vacio() const { return motivo.isEmpty(); }
};

// Replaces the current lists with the new file only when its copy is whole and checked
// completely (every page, record and index); the current lists stay in place otherwise.
// A file that does not even start as a database is refused before anything is copied.
Rechazo reemplazar_listas(const QString& nuevo) {
    const QString destino = Carpetas::ruta_programa(kListas);
    const QString temporal = destino + QStringLiteral(".importando");
    const QString anterior = destino + QStringLiteral(".anterior");
    const QString elArchivo = QStringLiteral("el archivo ") + nuevo + QLatin1Char(' ');
    DB_Functions::RevisionBase revision = DB_Functions::revisar_encabezado(nuevo);
    if (!revision.correcta()) return {elArchivo + revision.causa, revision.detalle};
    QFile::remove(temporal);
    if (const int error = Escritura_Archivos::copiar(nuevo, temporal))
        return {QStringLiteral("no se pudo copiar ") + elArchivo + QStringLiteral("(") + Escritura_Archivos::causa(error) +
                    QStringLiteral(")"),
                {}};
    revision = DB_Functions::revisar_base(temporal, {kTablasListas, DB_Functions::Integridad::Completa, false});
    if (!revision.correcta()) {
        QFile::remove(temporal);
        return {elArchivo + revision.causa, revision.detalle};
    }
    QFile::remove(anterior);
    const bool habia = QFile::exists(destino);
    if (habia && !QFile::rename(destino, anterior)) {
        QFile::remove(temporal);
        return {QStringLiteral("no se pudo reemplazar ") + destino, {}};
    }
    if (!QFile::rename(temporal, destino)) {
        if (habia) QFile::rename(anterior, destino);
        QFile::remove(temporal);
        return {QStringLiteral("no se pudo reemplazar ") + destino, {}};
    }
    QFile::remove(anterior);
    return {};
}

bool hay_base_clientes() { return QFileInfo::exists(DB_Functions::cadena_conexion_clientes()); }

void agregar_articulos_propios() {
    // A new installation has no customer database yet, so no articles of its own.
    QString cantidad = QStringLiteral("0");
    if (hay_base_clientes()) {
        cantidad = DB_Functions::obtener_valor(QStringLiteral("SELECT count(*) FROM Brisolvek_listas_custom"), QStringLiteral("Internal"));
        DB_Functions::PermisoEscrituraListas escritura;
        DB_Functions::obtener_valor(
            QStringLiteral("INSERT INTO ") + DB_Functions::tabla_listas_externa() +
                QStringLiteral(" (Proveedor, FechaLista, Grupo, Codigo, Descripcion, Marca, Unidaddemedida, Precio, Moneda, Observaciones)") +
                QStringLiteral(" SELECT") +
                QStringLiteral(" Proveedor, FechaLista, Grupo, Codigo, Descripcion, Marca, Unidaddemedida, Precio, Moneda, Observaciones "
                               "FROM Brisolvek_listas_custom"),
            QStringLiteral("Internal"));
    }
    escribir_log(QStringLiteral("Se importaron ") + cantidad + QStringLiteral(" datos de la tabla Brisolvek_listas_custom."),
                 QStringLiteral("A"));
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
    const QString pregunta =
        conDatos ? QStringLiteral("Está intentando importar una base de datos preparada especialmente para '") + cliente +
                       QStringLiteral("' con fecha '") + fecha +
                       QStringLiteral("'. ¿Está seguro que desea reemplazar los datos datos ya existentes?")
                 : QStringLiteral("Está intentando importar una nueva base de datos. ¿Está seguro que desea reemplazar los datos datos ya "
                                  "existentes?");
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
    dialogos.mensaje(QStringLiteral("Se importaron los datos correctamente."), Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion,
                     QStringLiteral("Nueva Versión del programa"));
    escribir_log(QStringLiteral("Se importó correctamente la lista de precios ") + lineaComandos +
                     (conDatos ? QStringLiteral(" preparada especialmente para '") + cliente + QStringLiteral("' con fecha '") + fecha +
                                     QStringLiteral("'")
                               : QString()),
                 QStringLiteral("A"));
    agregar_articulos_propios();
    // Without a customer database the providers wait until the start-up has made it.
    if (!hay_base_clientes()) return Resultado::SeguirYAgregarProveedores;
    agregar_proveedores();
    return Resultado::Seguir;
}

}  // namespace Importacion_Listas
