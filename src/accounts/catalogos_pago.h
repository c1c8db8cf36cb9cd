#pragma once
// The two catalogues of the outgoings: payment methods (Brisolvek_FormasDePago) and payment
// destinations (Brisolvek_DestinosDePago) of the customer database. Reading, the checks of
// the entry boxes, and the statements of the catalogue dialogs; every value is bound.
#include <QString>
#include <QStringList>
#include <optional>

#include "core/db_functions.h"

namespace Catalogos_Pago {

// The uses of a payment method, in list order.
inline const QString kSoloCobro = QStringLiteral("Solo Cobro");
inline const QString kSoloPago = QStringLiteral("Solo Pago");
inline const QString kCobroYPago = QStringLiteral("Cobro y Pago");
QStringList usos_medio();

// The methods that the outgoings dialogs offer: every one whose use is not "Solo Cobro".
inline const QString kConsultaMediosEgresos = QStringLiteral(
    "SELECT forma_de_pago   FROM Brisolvek_FormasDePago  WHERE tipo <> 'Solo Cobro'     ORDER by forma_de_pago  ");

// A fixed row shows "True" in its READONLY cell, any other "False" (the dialogs delete only
// rows whose cell begins with "F").
inline const QString kVerdadero = QStringLiteral("True");
inline const QString kFalso = QStringLiteral("False");
bool es_borrable(const QString& readonly);

// ---- Payment methods ----

// Every method as the grid lists it, ordered by name: ID, READONLY ("True"/"False"),
// name, description, instalments, surcharge (numbers in the regional format), use.
struct FilaMedio {
    qint64 id = 0;
    QString readonly, nombre, descripcion, cuotas, recargo, tipo;
};
// nullopt when the table cannot be read (the failure is logged).
std::optional<QList<FilaMedio>> leer_medios();

// Whether a method with that name exists; a failed count answers true (refused as existing).
bool existe_medio(const QString& nombre);

// The checks of the entry boxes. Each answers the message to show ("" when the text
// passes) and, when refused, the text the box returns to.
struct Rechazo {
    QString mensaje;
    QString correccion;
    QString numero;  // passed: the number in the box's form ("12.5" is "12,5")
    bool rechazado() const { return !mensaje.isEmpty(); }
};
inline const QString kCuotasNoNumerico = QStringLiteral("El campo Cantidad de Cuotas tiene que ser un valor numerico.");
inline const QString kCuotasNoEntero = QStringLiteral("El campo Cantidad de Cuotas tiene que ser un valor entero.");
inline const QString kRecargoNoNumerico = QStringLiteral("El campo Porcentaje de recargo tiene que ser un valor numerico.");
// Instalments: a regional number that is written exactly as its 16-bit whole value.
Rechazo comprobar_cuotas(const QString& texto);
// Surcharge: a percentage typed as in any number box ("12.5" is 12,5, "1.234,5" is 1234,5);
// a minus, an exponent or more digits than a price carries are refused with what is wrong.
Rechazo comprobar_recargo(const QString& texto);
QString mensaje_medio_existente(const QString& nombre);

// Adds a method (never fixed); instalments and surcharge are texts that passed their checks.
bool insertar_medio(const QString& nombre, const QString& descripcion, const QString& cuotas, const QString& recargo,
                    const QString& tipo);
bool eliminar_medio(qint64 id);
// In-grid edits: the instalments or surcharge from a regional number text, or the use.
bool actualizar_cuotas(qint64 id, const QString& valor);
bool actualizar_recargo(qint64 id, const QString& valor);
bool actualizar_tipo(qint64 id, const QString& tipo);

// ---- Payment destinations ----

struct FilaDestino {
    qint64 id = 0;
    QString readonly, nombre, descripcion, requiere_proveedor;
};
std::optional<QList<FilaDestino>> leer_destinos();
bool insertar_destino(const QString& nombre, const QString& descripcion, const QString& requiereProveedor);
bool eliminar_destino(qint64 id);

}  // namespace Catalogos_Pago
