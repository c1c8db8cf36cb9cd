#include "core/dias_de_ventas.h"

#include <algorithm>

#include "core/db_functions.h"
#include "core/funciones_jet.h"

namespace Dias_De_Ventas {

bool pocas_entre(const QDate& inicio, const QDate& fin) {
    // The share of the period is the share of its days (a shop sells about as much each day).
    // Fetching a sale through the index costs some three times the table's own reading of it:
    // past a quarter of the sales one pass over the table is cheaper.
    const QString dia = Funciones_Jet::clave_dia_sql(QStringLiteral("fecha"));
    const DB_Functions::Filas extremos =
        DB_Functions::obtener_filas(QStringLiteral("SELECT (SELECT min(") + dia + QStringLiteral(") FROM Brisolvek_facturas WHERE ") + dia +
                                        QStringLiteral(" IS NOT NULL), (SELECT max(") + dia + QStringLiteral(") FROM Brisolvek_facturas)"),
                                    DB_Functions::kSelectorClientes);
    if (!extremos.es_tabla() || extremos.cantidad_columnas() < 2) return false;
    const auto fecha = [](const QVariant& clave) {
        const qint64 k = clave.toLongLong();
        return QDate(int(k / 10000), int(k / 100 % 100), int(k % 100));
    };
    const QDate primero = fecha(extremos.valor(0, 0)), ultimo = fecha(extremos.valor(1, 0));
    if (!primero.isValid() || !ultimo.isValid()) return false;
    const QDate desde = inicio.isValid() ? std::max(inicio, primero) : primero;
    const QDate hasta = fin.isValid() ? std::min(fin, ultimo) : ultimo;
    if (desde > hasta) return true;
    return desde.daysTo(hasta) * 4 <= primero.daysTo(ultimo);
}

}  // namespace Dias_De_Ventas
