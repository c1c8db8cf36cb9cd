#pragma once
// The rules of the configuration tab that need no window: how each stored option is shown
// by the tab's load, what each option control writes back, and the text of the warning
// about price lists that have not been updated for too long.
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/numeros.h"

namespace Tab_Configuracion {

// Entries of the tab's fixed lists, in order.
inline const QString kDiasPrecioAntiguo = QStringLiteral("7,15,30,45,60,90");
inline const QString kDigitosSignificativos = QStringLiteral("Todos,Dos decimales,Un decimal,Sin decimales,Decenas,Centenas");
inline const QString kModosRedondeo = QStringLiteral("Abajo,Standard,Arriba");
inline const QString kTiposRedondeo = QStringLiteral("De 10 en 10,De 5 en 5");

// A setting read as a number; nothing when it holds no number (the caller then takes the
// value that the option gives to any other value).
std::optional<double> como_numero(const QString& valor);
// A setting read as a whole number; nothing when it holds no whole number.
std::optional<int> como_entero(const QString& valor);
// Ticked unless the value is exactly "0" (the empty value ticks).
bool marcada_salvo_cero(const QString& valor);
// Ticked only for a number equal to 1.
bool es_numero_uno(const QString& valor);

// `advertencia_precio_antiguo_dias` → the position of the entry of the days list that the
// load selects (-1: none).
int posicion_dias(const QString& valor);
// `advertencia_precio_antiguo_dias` → the age limit in days: "0" 7, "1" 15, "2" 30,
// "3" 45, "4" 60, any other value 90.
int limite_dias(const QString& valor);

// `decimales` → the entry the load shows ("Todos" for every other value).
QString texto_decimales(const QString& valor);
// The shown entry → the value written; empty for any other text (nothing written).
QString valor_decimales(const QString& texto);
// Whether the shown entry lets the rounding mode be chosen ("Todos", "Dos decimales",
// "Un decimal"); the others round to whole tens or hundreds by the step list.
bool decimales_con_modo(const QString& texto);

// `redondeo` → the shown entry: "0" "Abajo", "2" "Arriba", anything else "Standard".
QString texto_redondeo(const QString& valor);
// The shown entry → the value written; empty for any other text (nothing written).
QString valor_redondeo(const QString& texto);

// A number box of the tab ("iva", "Valor_Dolar", "recargo_tarjeta") as typed: the value to
// store (in the box's form) or why it is refused. The VAT rate goes from 0 to 100, the
// dollar rate is above 0, the card surcharge is not negative.
Numeros::NumeroEscrito leer_numero_opcion(const QString& clave, const QString& texto);
// The message of a refused number box: what was typed, where, why, and what stays.
QString mensaje_numero_rechazado(const QString& rotulo, const QString& texto, const QString& motivo, const QString& guardado);

// One supplier list as the lists database keeps it.
struct ListaProveedor {
    QString proveedor;
    QString ult_actualizacion;  // "yyyy-mm-dd hh:mm:ss" (the date part alone also read)
};

// Whole calendar days from the list's last update to `hoy`; nothing when the date cannot be read.
std::optional<qint64> dias_desde(const QString& ult_actualizacion, const QDate& hoy);

// The warning lines for the lists older than `limite` days (strictly), in the order given:
// the first five named, then one closing line when there are more. Empty when none is old.
QString texto_listas_desactualizadas(const QList<ListaProveedor>& listas, int limite, const QDate& hoy);
// The whole message of the warning box around those lines.
QString mensaje_listas_desactualizadas(const QString& lineas);

// Today's date for the tab (the stale-list age); tests may fix it.
QDate fecha_actual();
namespace pruebas {
void fijar_fecha_actual(std::function<QDate()> hoy);  // an empty function: the system clock
}

}  // namespace Tab_Configuracion
