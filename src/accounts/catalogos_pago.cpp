/*
 * Reads, checks and writes the two payment catalogues, the payment methods and the payment
 * destinations. Reading turns each database row into a struct of display texts plus its numeric
 * ID, which the updates and deletions then use as their key. The checks on instalments and
 * surcharge work on the typed text alone and store nothing, so they have to run before the insert
 * or update that converts the same text. Values reach the SQL as bound parameters, listed in the
 * order of their question marks.
 */
#include "accounts/catalogos_pago.h"

#include <cmath>

#include "core/numeros.h"

namespace Catalogos_Pago {
namespace {

const QString kClientes = QStringLiteral("Internal");

// A field as the grids show it: a Null is the empty text, numbers in the regional format.
QString texto(const QVariant& valor) { return valor.isNull() ? QString() : DB_Functions::texto_valor(valor); }

// A text to store: an empty box is stored as an empty text, never as Null.
QVariant t(const QString& valor) { return valor.isNull() ? QVariant(QStringLiteral("")) : QVariant(valor); }

// The READONLY cell of a row, from the stored yes/no value.
const QString kReadonlyComoTexto = QStringLiteral("CASE WHEN ReadOnly <> 0 THEN 'True' ELSE 'False' END");

// The 16-bit whole number a regional number text stands for (halves go to the even
// neighbour); nullopt beyond that range.
std::optional<int> entero_16(const QString& texto) {
    // nearbyint in the default rounding mode gives 2 for 2.5 and 4 for 3.5. The range is tested
    // after rounding, so 32767.5 becomes 32768 and is refused, and before the cast, which is
    // undefined for a double outside int's range.
    const double redondeado = std::nearbyint(Numeros::a_numero(texto));
    if (redondeado < -32768.0 || redondeado > 32767.0) return std::nullopt;
    return static_cast<int>(redondeado);
}

// A checked regional number as the value to bind: whole values as integers.
QVariant numero(const QString& texto) {
    const double v = Numeros::a_numero(texto);
    // 12 is bound as an integer and 12.5 as a real. The limit lies just under 2^53 (about
    // 9.007e15), up to which a double holds every whole number exactly.
    if (v == std::floor(v) && std::fabs(v) < 9.0e15) return QVariant(static_cast<qint64>(v));
    return QVariant(v);
}

}  // namespace

QStringList usos_medio() { return {kSoloCobro, kSoloPago, kCobroYPago}; }

// Works on the text made by kReadonlyComoTexto: "False" can be deleted, "True" cannot, and neither
// can an empty text. A Null ReadOnly falls to the ELSE branch in SQL, so it reads as "False".
bool es_borrable(const QString& readonly) { return readonly.startsWith(QLatin1Char('F')); }

std::optional<QList<FilaMedio>> leer_medios() {
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(
        QStringLiteral("SELECT ID, ") + kReadonlyComoTexto +
            QStringLiteral(", forma_de_pago, descripcion, cantidad_cuotas, recargo, tipo FROM Brisolvek_FormasDePago ORDER by forma_de_pago"),
        kClientes);
    // nullopt is kept apart from an empty list, so the caller can tell a query that gave Nada from
    // a table without rows.
    if (filas.resultado() == DB_Functions::Filas::Resultado::Nada) return std::nullopt;
    QList<FilaMedio> medios;
    for (int f = 0; f < filas.cantidad_filas(); ++f) {
        FilaMedio m;
        // valor takes the column first and then the row. The column numbers follow the SELECT
        // list, so a change in its order must be repeated here.
        m.id = filas.valor(0, f).toLongLong();
        m.readonly = texto(filas.valor(1, f));
        m.nombre = texto(filas.valor(2, f));
        m.descripcion = texto(filas.valor(3, f));
        m.cuotas = texto(filas.valor(4, f));
        m.recargo = texto(filas.valor(5, f));
        m.tipo = texto(filas.valor(6, f));
        medios.append(m);
    }
    return medios;
}

// Any answer other than "0" counts as existing, an empty one included. The name goes through t()
// because a comparison with Null would match no row.
bool existe_medio(const QString& nombre) {
    return DB_Functions::obtener_valor(QStringLiteral("SELECT count(*) FROM Brisolvek_FormasDePago WHERE forma_de_pago = ?"),
                                       kClientes, {t(nombre)}) != QLatin1String("0");
}

QString mensaje_medio_existente(const QString& nombre) {
    return QStringLiteral("Existe ya un medio de Pago y cobro con el nombre '") + nombre + QStringLiteral("'.");
}

Rechazo comprobar_cuotas(const QString& texto) {
    if (!Numeros::es_numerico(texto)) return {kCuotasNoNumerico, QStringLiteral("1"), QString()};
    // The rounded number must print back as the very text typed: "3" passes, while "3,5" rounds to
    // 4 and "03" prints as "3", so both are refused. "40000" fails earlier, on the 16-bit range.
    const std::optional<int> entero = entero_16(texto);
    if (!entero || QString::number(*entero) != texto) return {kCuotasNoEntero, QStringLiteral("1"), QString()};
    return {};
}

// A refusal carries the message, with the typed text and the reader's own reason, and "0" in
// second place. An accepted text leaves those two empty and returns in third place the number's
// text as the reader gives it.
Rechazo comprobar_recargo(const QString& texto) {
    const Numeros::NumeroEscrito numero = Numeros::leer_numero_escrito(texto);
    if (!numero.valido())
        return {kRecargoNoNumerico + QStringLiteral(" \"") + texto + QStringLiteral("\" ") + numero.error + QLatin1Char('.'), QStringLiteral("0"), QString()};
    return {QString(), QString(), numero.texto};
}

// The numbers are converted without being checked again, so comprobar_cuotas and comprobar_recargo
// come first. ReadOnly is stored as 0, which makes the new row one that es_borrable accepts.
bool insertar_medio(const QString& nombre, const QString& descripcion, const QString& cuotas, const QString& recargo,
                    const QString& tipo) {
    return DB_Functions::ejecutar_sql(
        QStringLiteral("INSERT INTO Brisolvek_FormasDePago (Forma_de_Pago, Descripcion, cantidad_cuotas, Recargo, ReadOnly, Tipo) "
                       "VALUES (?, ?, ?, ?, 0, ?)"),
        kClientes, {t(nombre), t(descripcion), numero(cuotas), QVariant(Numeros::a_numero(recargo)), t(tipo)});
}

// Deletes by ID alone without looking at ReadOnly; that question belongs to es_borrable, asked
// beforehand.
bool eliminar_medio(qint64 id) {
    return DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_FormasDePago WHERE ID = ?"), kClientes, {id});
}

bool actualizar_cuotas(qint64 id, const QString& valor) {
    return DB_Functions::ejecutar_sql(QStringLiteral("UPDATE Brisolvek_FormasDePago SET cantidad_cuotas = ? WHERE ID = ?"), kClientes,
                                      {numero(valor), id});
}

// The surcharge is bound as a real even when whole, as in insertar_medio, unlike the instalments,
// which go through numero().
bool actualizar_recargo(qint64 id, const QString& valor) {
    return DB_Functions::ejecutar_sql(QStringLiteral("UPDATE Brisolvek_FormasDePago SET recargo = ? WHERE ID = ?"), kClientes,
                                      {QVariant(Numeros::a_numero(valor)), id});
}

bool actualizar_tipo(qint64 id, const QString& tipo) {
    return DB_Functions::ejecutar_sql(QStringLiteral("UPDATE Brisolvek_FormasDePago SET tipo = ? WHERE ID = ?"), kClientes, {t(tipo), id});
}

// Same pattern as leer_medios, with five columns; requiere_proveedor stays a text, just as
// insertar_destino binds it.
std::optional<QList<FilaDestino>> leer_destinos() {
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(
        QStringLiteral("SELECT ID, ") + kReadonlyComoTexto +
            QStringLiteral(", destino_de_pago, descripcion, requiere_proveedor FROM Brisolvek_DestinosDePago ORDER by destino_de_pago"),
        kClientes);
    if (filas.resultado() == DB_Functions::Filas::Resultado::Nada) return std::nullopt;
    QList<FilaDestino> destinos;
    for (int f = 0; f < filas.cantidad_filas(); ++f) {
        FilaDestino d;
        d.id = filas.valor(0, f).toLongLong();
        d.readonly = texto(filas.valor(1, f));
        d.nombre = texto(filas.valor(2, f));
        d.descripcion = texto(filas.valor(3, f));
        d.requiere_proveedor = texto(filas.valor(4, f));
        destinos.append(d);
    }
    return destinos;
}

bool insertar_destino(const QString& nombre, const QString& descripcion, const QString& requiereProveedor) {
    return DB_Functions::ejecutar_sql(
        QStringLiteral("INSERT INTO Brisolvek_DestinosDePago (Destino_de_Pago, Descripcion, requiere_proveedor, ReadOnly) VALUES (?, ?, ?, 0)"),
        kClientes, {t(nombre), t(descripcion), t(requiereProveedor)});
}

bool eliminar_destino(qint64 id) {
    return DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_DestinosDePago WHERE ID = ?"), kClientes, {id});
}

}  // namespace Catalogos_Pago
