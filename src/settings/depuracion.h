#pragma once
// The purge of old stored sales and orders ("Depurar datos"), one change of the customer
// database, all or nothing; and the fiscal closings the same tab starts. Widget-free.
#include <QDateTime>
#include <QString>

class QWidget;

namespace Tab_Configuracion {

// The purge date as the statements compare it: 14 characters "yyyyMMddHHmmss".
QString texto_depuracion(const QDateTime& hasta);

// Deletes the stored sales stamped up to `hasta` (except those paid on current account),
// every item left without its header, and every order dated up to `hasta`, in one
// transaction. False when the engine refused (reported as ejecutar_sql does; nothing deleted).
bool depurar_datos(const QDateTime& hasta);

// "Depurar": asks, purges up to the start of `fecha`, logs and tells the user the outcome.
void depurar(const QDate& fecha);

// The closing of the fiscal device (true: the daily Z, false: the X of the shift) with
// `ventana` disabled meanwhile and enabled again on every path, and its outcome told. The Z
// closing, which cannot be undone, asks first; Enter answers No.
void cierre_fiscal(QWidget& ventana, bool diario);

}  // namespace Tab_Configuracion
