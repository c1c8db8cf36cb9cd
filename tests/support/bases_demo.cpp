/*
 * Fills the working folder that its CarpetaTemporal base has already put in place: both seeds are
 * copied in, then the schema upgrade runs on the customer file, which must be there first.
 */
#include "support/bases_demo.h"

#include <QFile>
#include <stdexcept>

#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/esquema_clientes.h"

namespace {
void copiar(const QString& origen, const QString& destino) {
    if (!QFile::copy(origen, destino)) throw std::runtime_error(("No se pudo copiar " + origen).toStdString());
    // QFile::copy carries permissions over, so a read-only seed would leave an unwritable
    // database.
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
}
}  // namespace

BasesDemo::BasesDemo(Clientes clientes) {
    copiar(semilla_listas(), archivo(DB_Functions::kArchivoListas));
    copiar(semilla_clientes(), archivo(DB_Functions::kArchivoClientes));
    if (clientes == Clientes::Actualizada) Esquema_Clientes::actualizar_esquema();
}

QString BasesDemo::semilla_listas() { return Carpetas::ruta_instalacion(QStringLiteral("Brisolvek.install")); }
QString BasesDemo::semilla_clientes() { return Carpetas::ruta_instalacion(QStringLiteral("clientes.install")); }
