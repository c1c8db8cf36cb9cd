#pragma once
// The register of clients and providers (Brisolvek_clientes of the customer database): its
// value sets, the search of the "Clientes / Prov." tab, reading, changing, deleting and
// adding one record, the duplicate look-ups and the field rules. Every value is bound.
#include <QString>
#include <QStringList>

#include "core/db_functions.h"

namespace Registro_Clipro {

// Record kinds (TIPO_RECORD), in list order.
inline const QString kCliente = QStringLiteral("Cliente");
inline const QString kProveedorMercaderia = QStringLiteral("Proveedor Mercadería");
QStringList tipos_registro();

// VAT conditions (TIPO): the tab offers all seven, the add dialog the first six.
inline const QString kConsumidorFinal = QStringLiteral("F - CONSUMIDOR FINAL");
QStringList condiciones_iva();
QStringList condiciones_iva_alta();
// The same lists as the fixed entries of llenar_combo (joined by ",").
QString condiciones_iva_texto();
QString condiciones_iva_alta_texto();

// Document kinds (TIPO_DOC).
inline const QString kCuit = QStringLiteral("CUIT");
inline const QString kDni = QStringLiteral("DNI");
QStringList tipos_documento();

// Document-kind rule: only a final consumer may choose the kind (CUIT or DNI); any other
// condition goes with "CUIT".
bool tipo_doc_elegible(const QString& condicion);
// What the panel shows for stored values: "DNI" or else "CUIT"; an empty condition as a
// final consumer.
QString tipo_doc_mostrado(const QString& guardado);
QString condicion_mostrada(const QString& guardada);
// A goods provider carries no discount.
bool lleva_descuento(const QString& tipoRegistro);
// "N" marks a record that the tab does not delete.
bool es_borrable(const QString& borrable);

// One record; numbers as regional texts, Null as "".
struct Registro {
    QString id, tipo_record, nombre, tipo_doc, cuit, tipo, direccion, provincia, email, descuento, borrable, telefono;
};

// The search of the tab: records of `tipo` (contained in their kind) whose name, number
// and address joined by blanks contain `texto` ("%" and "_" act as patterns). Columns:
// ID, BORRABLE, NOMBRE, TIPO_DOC, CUIT, TIPO, DIRECCION, PROVINCIA, ordered by name.
inline const QString kConsultaBusqueda = QStringLiteral(
    "SELECT ID, Borrable, nombre, tipo_doc, cuit, tipo, Direccion, Provincia From Brisolvek_clientes "
    "Where Tipo_record LIKE '%'||IFNULL(?,'')||'%' AND "
    "(IFNULL(Nombre,'')||' '||IFNULL(CUIT,'')||' '||IFNULL(direccion,'')) LIKE '%'||IFNULL(?,'')||'%' ORDER By Nombre");
DB_Functions::Parametros parametros_busqueda(const QString& tipo, const QString& texto);

// The record with that ID: Filas with one row (ID, Tipo_record, nombre, tipo_doc, cuit, tipo,
// Direccion, Provincia, email, Descuento, borrable, telefono), the empty text, or nothing.
DB_Functions::Filas leer_filas(qint64 id);
Registro registro_de(const DB_Functions::Filas& filas, int fila = 0);

// The discount to store: the regional number typed, 0 when empty or not a number.
double descuento_a_guardar(const QString& texto);

// Writes the panel over record `id` (BORRABLE untouched) / deletes it / adds a new record
// (TELEFONO left empty, BORRABLE ""). Failures are reported by the statement runner.
bool modificar(qint64 id, const Registro& r);
bool eliminar(qint64 id);
bool insertar(const Registro& r);

// Add dialog look-ups. The highest number among the records whose name contains `nombre`
// ("" when none or on failure); the count of records with that number and document kind,
// as text ("" on failure).
QString cuit_por_nombre(const QString& nombre);
QString cantidad_con_documento(const QString& cuit, const QString& tipoDoc);

// The add dialog's checks: the message to show, "" when the text passes.
QString comprobar_descuento_alta(const QString& texto);
QString comprobar_email(const QString& texto);
QString mensaje_nombre_existente(const QString& nombre, const QString& cuit);
QString mensaje_documento_existente(const QString& tipoDoc, const QString& cuit);

}  // namespace Registro_Clipro
