#pragma once
// The purge of old stored sales and orders ("Depurar datos"): one change of the customer
// database, all or nothing. Widget-free.
#include <QDateTime>
#include <QString>

namespace Tab_Configuracion {

// The purge date as the statements compare it: 14 characters "yyyyMMddHHmmss".
QString texto_depuracion(const QDateTime& hasta);

// Deletes the stored sales stamped up to `hasta` (except those paid on current account),
// every item left without its header, and every order dated up to `hasta`, in one
// transaction. False when the engine refused (reported as ejecutar_sql does; nothing deleted).
bool depurar_datos(const QDateTime& hasta);

}  // namespace Tab_Configuracion
