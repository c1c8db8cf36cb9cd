/*
 * Keeps the rules and the statements of the client and provider register apart from the screens
 * that use them. Fixed lists and small predicates decide what a screen offers or shows. Reading
 * goes from leer_filas, which fixes a column order, to registro_de, which relies on it; writing
 * turns a Registro back into bound values. The look-ups and checks return texts, and the caller
 * decides whether to show them.
 */
#include "accounts/registro_clipro.h"

#include "core/numeros.h"
#include "core/validaciones.h"

namespace Registro_Clipro {
namespace {

const QString kClientes = QStringLiteral("Internal");

// Null becomes an empty text here, so a Registro does not tell Null from "".
QString texto(const QVariant& valor) { return valor.isNull() ? QString() : DB_Functions::texto_valor(valor); }

// A text to store: an empty box is stored as an empty text, never as Null.
QVariant t(const QString& valor) { return valor.isNull() ? QVariant(QStringLiteral("")) : QVariant(valor); }

}  // namespace

QStringList tipos_registro() {
    return {kCliente, kProveedorMercaderia, QStringLiteral("Proveedor Servicios"), QStringLiteral("Proveedor Varios")};
}

QStringList condiciones_iva_alta() {
    return {kConsumidorFinal,
            QStringLiteral("I - IVA RESPONSABLE INSCRIPTO"),
            QStringLiteral("N - IVA NO RESPONSABLE"),
            QStringLiteral("E - IVA EXENTO"),
            QStringLiteral("M - RESPONSABLE MONOTRIBUTO"),
            QStringLiteral("S - SUJETO NO CATEGORIZADO")};
}

// Built on the shorter list, so a condition added there shows up in both.
QStringList condiciones_iva() { return condiciones_iva_alta() << QStringLiteral("A - IVA NO ALCANZADO"); }

// The comma is the separator, so no condition may contain one.
QString condiciones_iva_texto() { return condiciones_iva().join(QLatin1Char(',')); }
QString condiciones_iva_alta_texto() { return condiciones_iva_alta().join(QLatin1Char(',')); }

QStringList tipos_documento() { return {kCuit, kDni}; }

bool tipo_doc_elegible(const QString& condicion) { return condicion == kConsumidorFinal; }
// Whatever is not exactly "DNI", an empty text included, is shown as "CUIT".
QString tipo_doc_mostrado(const QString& guardado) { return guardado == kDni ? kDni : kCuit; }
QString condicion_mostrada(const QString& guardada) { return guardada.isEmpty() ? kConsumidorFinal : guardada; }
bool lleva_descuento(const QString& tipoRegistro) { return tipoRegistro != kProveedorMercaderia; }
// An empty mark, as insertar writes it or as a Null is read, counts as deletable.
bool es_borrable(const QString& borrable) { return borrable != QLatin1String("N"); }

// Bound by position: the kind fills the first mark of kConsultaBusqueda and the text the second.
DB_Functions::Parametros parametros_busqueda(const QString& tipo, const QString& textoBuscado) { return {tipo, textoBuscado}; }

// The column order is a contract with registro_de, which fills its fields by position.
DB_Functions::Filas leer_filas(qint64 id) {
    return DB_Functions::obtener_filas(
        QStringLiteral("SELECT ID, Tipo_record, nombre, tipo_doc, cuit, tipo, Direccion, Provincia, email, Descuento, borrable, telefono "
                       "From Brisolvek_clientes Where ID = ?"),
        kClientes, {id});
}

Registro registro_de(const DB_Functions::Filas& filas, int fila) {
    Registro r;
    QString* campos[] = {&r.id,        &r.tipo_record, &r.nombre, &r.tipo_doc, &r.cuit,     &r.tipo,
                         &r.direccion, &r.provincia,   &r.email,  &r.descuento, &r.borrable, &r.telefono};
    // Stops at whichever ends first, the twelve fields or the columns read; fields beyond the
    // columns stay empty.
    for (int c = 0; c < 12 && c < filas.cantidad_columnas(); ++c) *campos[c] = texto(filas.valor(c, fila));
    return r;
}

double descuento_a_guardar(const QString& textoDescuento) { return Numeros::a_numero_o_cero(textoDescuento); }

// Values are bound by position, in the order of the SET list and with the ID last for the WHERE. A
// column added to one list needs its value at the same place in the other.
bool modificar(qint64 id, const Registro& r) {
    return DB_Functions::ejecutar_sql(
        QStringLiteral("UPDATE Brisolvek_clientes SET Nombre = ?, Direccion = ?, CUIT = ?, PROVINCIA = ?, DESCUENTO = ?, TIPO = ?, "
                       "TIPO_DOC = ?, TIPO_RECORD = ?, TELEFONO = ?, EMAIL = ? Where ID = ?"),
        kClientes,
        {t(r.nombre), t(r.direccion), t(r.cuit), t(r.provincia), descuento_a_guardar(r.descuento), t(r.tipo), t(r.tipo_doc),
         t(r.tipo_record), t(r.telefono), t(r.email), id});
}

bool eliminar(qint64 id) {
    return DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_clientes Where ID = ?"), kClientes, {id});
}

// The ninth mark takes the email; BORRABLE is a literal '' and so leaves the new record deletable.
bool insertar(const Registro& r) {
    return DB_Functions::ejecutar_sql(
        QStringLiteral("INSERT INTO Brisolvek_clientes (Nombre, Direccion, CUIT, PROVINCIA, DESCUENTO, TIPO, TIPO_DOC, TIPO_RECORD, EMAIL, "
                       "BORRABLE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
        kClientes,
        {t(r.nombre), t(r.direccion), t(r.cuit), t(r.provincia), descuento_a_guardar(r.descuento), t(r.tipo), t(r.tipo_doc),
         t(r.tipo_record), t(r.email)});
}

// The name sits between two "%" signs, so an empty name gives the pattern '%%' and matches each
// record whose name is not Null. "%" and "_" inside the name act as wildcards.
QString cuit_por_nombre(const QString& nombre) {
    return DB_Functions::obtener_valor(QStringLiteral("SELECT MAX(CUIT) FROM Brisolvek_clientes WHERE nombre like '%'||?||'%'"), kClientes,
                                       {t(nombre)});
}

// Both values must match exactly, so the same number under the other document kind is not counted.
QString cantidad_con_documento(const QString& cuit, const QString& tipoDoc) {
    return DB_Functions::obtener_valor(QStringLiteral("SELECT count(*) FROM Brisolvek_clientes WHERE CUIT = ? AND TIPO_DOC = ?"), kClientes,
                                       {t(cuit), t(tipoDoc)});
}

QString comprobar_descuento_alta(const QString& textoDescuento) {
    return General_Functions::motivo_descuento(textoDescuento, QStringLiteral("cliente"));
}

// An empty email passes, since the field is optional; otherwise the one demand is an "@" somewhere
// in the text.
QString comprobar_email(const QString& email) {
    if (!email.isEmpty() && !email.contains(QLatin1Char('@'))) return QStringLiteral("El contenido del campo 'Email' no parece ser válido.");
    return QString();
}

QString mensaje_nombre_existente(const QString& nombre, const QString& cuit) {
    return QStringLiteral("Existe ya un cliente con nombre '") + nombre + QStringLiteral("' y documento '") + cuit +
           QStringLiteral("'. Antes de insertarlo nuevamente, controle que no sea un duplicado.");
}

QString mensaje_documento_existente(const QString& tipoDoc, const QString& cuit) {
    return QStringLiteral("Existe ya un cliente con ") + tipoDoc + QLatin1Char(' ') + cuit + QLatin1Char('.');
}

}  // namespace Registro_Clipro
