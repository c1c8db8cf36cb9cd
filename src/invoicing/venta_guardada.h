#pragma once
// The stored sale: one header row of Brisolvek_facturas and its item rows of
// Brisolvek_factura_items in the customer database, written only here.
//
// A sale is built completely first (armar_venta: its document number taken, every value
// in its column's form, every check passed) and then stored by guardar_venta in one
// transaction: the documents it replaces removed (both tables), the header inserted, the
// items inserted in cart order under the header's own new ID. Any failure leaves the
// database as it was.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "core/db_functions.h"
#include "core/errores.h"
#include "core/esquema_clientes.h"

namespace Facturacion {

// An invoice's voucher, what a credit note credits (the tax authority's associated voucher),
// which survives a restore, a purge and an older file where its rows' IDs do not: letter, point
// of sale and number as stored, and its CAE where known (which names no other voucher). Its kind
// is always an invoice's ("Factura"). Empty for none.
struct ClaveComprobante {
    QString letra, punto_venta, numero, cae;
    bool vacia() const { return letra.isEmpty() && numero.isEmpty() && cae.isEmpty(); }
    // Whether it names a voucher at all: a letter and a number above 0.
    bool valida() const { return !letra.trimmed().isEmpty() && numero.trimmed().toLongLong() > 0; }
    // The same voucher: letter, point of sale and number compared by value ("0003" is 3).
    bool operator==(const ClaveComprobante& o) const {
        return letra.trimmed().toUpper() == o.letra.trimmed().toUpper() && punto_venta.trimmed().toLongLong() == o.punto_venta.trimmed().toLongLong() &&
               numero.trimmed().toLongLong() == o.numero.trimmed().toLongLong();
    }
    // "B 00003-00000042", as the clerk reads an invoice.
    QString texto() const;
};
// The kind of voucher a credit note credits.
inline const QString kTipoAcreditado = QStringLiteral("Factura");

// What a sale replaces: the stored documents under the reference of the saved cart (or of the
// sale stored without a fiscal document) that its cart was loaded from, those a sale may
// replace. Named by that reference, which a restore keeps while it gives the rows other IDs,
// and read when the sale is stored. Empty: none.
struct VentaReemplazada {
    QString referencia;
    bool vacia() const { return referencia.isEmpty(); }
};

// The 27 values the header insert receives, as the caller has them (texts as typed,
// numbers in the regional form).
struct DatosCabecera {
    QDateTime fecha;
    QString letra, Puntoventa, tipo, cliente, codigo, cuit, razon_social, Domicilio, Provincia;
    QString Total_facturado, Descuentos, Iva, Total, Descuento_habitual, total_neto, Total_iva;
    QString forma_de_pago, carro, nro_referencia, FE_CAE_numero, FE_CAE_fechaVencimiento, FE_CAE_ID, TIPO_DOC, NOTAS, FDP_CC;
    QString Recargo;  // the payment surcharge (a percentage) the prices carry; empty: not known, stored as Null
    QString Simulado;  // "1" a ticket of the simulated printer, "0" any other document; empty: not known (Null)
    QString Sin_detalle;  // "1" issued as one "Varios" line, "0" line by line; empty: not known (Null)
    // The tax authority's VAT split of the voucher as it authorised it: one "Id|BaseImp|Importe"
    // per rate (decimal points), joined by ";"; empty when none is known (stored as Null).
    QString FE_alicuotas;
    // "1" a voucher of the tax authority's testing environment, "0" of production; empty: not
    // known (Null), which a sale with a CAE takes from the environment configured when stored.
    QString FE_homologacion;
    // No column: the invoice a credit note credits, which its pending file names by this key
    // beside the reference (the invoice's ID), so that the note keeps its invoice through a
    // restore while it waits.
    ClaveComprobante acredita;
};

// One cart line's item columns 3 to 14 (the header's ID and the line's place are the writer's).
struct DatosItem {
    QString Proveedor, Codigo, Descripcion, Costo_siva, venta_siva, cantidad, iva, Precio_final, descripcion_nueva, ganancia,
        descuento;
    QString Unidades_por_precio;  // units the list price covers; empty: not known, stored as Null
};

// A sale ready to store: the bound values of every row, in column order, and what it replaces.
struct VentaArmada {
    QVariantList cabecera;     // the 34 header columns, nro_ticket to FE_homologacion
    QList<QVariantList> items; // per line, the 13 item columns Proveedor to Precio_final_exacto
    VentaReemplazada reemplaza;
    ClaveComprobante acredita;  // a credit note's invoice (DatosCabecera::acredita)

    // What names the sale: reference, date text, machine and CAE as stored.
    QString nro_referencia() const;
    QString fecha() const;
    QString maquina() const;
    QString cae() const;
};

// A sale that cannot be built or stored; the description says what failed.
class ErrorVenta : public ErrorBrisolvek {
public:
    using ErrorBrisolvek::ErrorBrisolvek;
};

// Column names of the two inserts, in order.
const QStringList& columnas_cabecera();
const QStringList& columnas_items();
// How many of those columns, at the end of each list, a sale written down before they
// existed lacks (Recargo, Simulado, Sin_detalle, FE_alicuotas and FE_homologacion;
// Unidades_por_precio and Precio_final_exacto, the line amount's exact text): such a sale
// stores them as Null.
inline constexpr int kCabeceraAgregadas = 5;
inline constexpr int kItemsAgregadas = 2;
// The widest text a text column takes.
inline constexpr int kAnchoTexto = Esquema_Clientes::kAnchoTexto;

// Why a text does not fit its column ("El texto de <columna> tiene … caracteres y la
// columna admite hasta 255."); "" when it fits. The sale and the client register refuse
// by this one rule.
QString motivo_ancho(const QString& columna, const QString& texto);

// Why a sale read back from a file cannot be stored as it stands: a value not of its column's
// form (a text or a list where a number goes, a number or a list where a text goes, an empty
// value in a column that takes none), named by its column and line; "" when each is of its form.
QString motivo_forma(const VentaArmada& venta);

// The document number (the Epson printer's last voucher for any kind, the Hasar printer's
// for a printed ticket, then the counters IF_ticket_* and IF_nc_* by letter and kind, else
// "1"). A counter is advanced when its number is taken; with the Hasar the ticket counter
// follows the printer's number. A counter or printer number that is not a whole number,
// or a counter that cannot be written back, throws ErrorVenta and changes nothing.
QString obtener_nro_ticket(const QString& letra, const QString& tipo);
// The same with the printer's number already read (a sale recovered after its print).
QString tomar_nro_impresora(const QString& letra, const QString& tipo, const QString& impresora);

// Everything armar_venta checks, without taking a number: the counter (or the printer's
// number), every text's width, every number's form. Callers run it before they print or
// authorise, so such errors come before a fiscal document. Throws ErrorVenta.
void verificar_venta(const DatosCabecera& cabecera, const QList<DatosItem>& items);

// Builds the sale (checks first, then takes the number). Throws ErrorVenta.
VentaArmada armar_venta(const DatosCabecera& cabecera, const QList<DatosItem>& items, const VentaReemplazada& reemplaza = {});

// The same under a number the caller gives (no counter read or moved): for tools that
// fill a database with sales.
VentaArmada armar_venta_numerada(const DatosCabecera& cabecera, const QList<DatosItem>& items, qlonglong nro_ticket,
                                 const VentaReemplazada& reemplaza = {});

// The ID of the stored electronic invoice that stands for that voucher (where an older file
// holds it on two rows, the one Esquema_Clientes::sql_factura_del_comprobante picks); nullopt
// when none. Throws ErrorBrisolvek when the sales cannot be read.
// `homologacion`: the environment the voucher was authorised in (a testing voucher never stands
// for a production one of the same number).
std::optional<qint64> id_de_comprobante(const ClaveComprobante& clave, bool homologacion);
// Whether a sale's voucher is of the tax authority's testing environment: its FE_homologacion,
// or for a sale that does not say (Null), the environment configured now.
bool de_homologacion(const VentaArmada& venta);

// The IDs of the stored documents a sale replaces: those under its reference that a sale may
// replace (no fiscal voucher, no credit), inside a running transaction.
QList<qint64> documentos_reemplazados(DB_Functions::Transaccion& transaccion, const VentaReemplazada& reemplaza);

// The two inserts, inside a running transaction. The header answers its new row's own ID;
// an item answers its Offset.
qint32 salvar_Factura_en_DB(DB_Functions::Transaccion& transaccion, const QVariantList& cabecera);
qint32 salvar_items_Factura_en_DB(DB_Functions::Transaccion& transaccion, qint32 factura_id, qint32 offset,
                                  const QVariantList& item);

// Whether a sale is stored already: the same CAE, or the same reference, date, machine, kind,
// letter and number (the documents it replaces excepted).
std::optional<qint32> venta_ya_guardada(DB_Functions::Transaccion& transaccion, const VentaArmada& venta);

// Stores the sale in one transaction and answers the header's ID. A sale with a CAE that does not
// say its environment (FE_homologacion Null) is stored as of the one configured now. A credit note keeps the
// voucher it credits (`acredita`) in its row, and its reference is the row that stands for
// that voucher then (id_de_comprobante), or none while the sales hold none. With `ya_guardada`, a
// sale found stored already (venta_ya_guardada) is left alone, its ID answered and the flag
// set. A failure is rolled back, logged (kind "E") and thrown as ErrorVenta naming what
// failed with the database's text.
qint32 guardar_venta(const VentaArmada& venta, bool* ya_guardada = nullptr);

// What a stored credit note credits, settled by the tax authority's record of it: its row takes
// the voucher `clave` and refers to the row that stands for it now (none while the sales hold
// none); with an empty `clave` (the service names no invoice, or holds no such note) its row is
// marked so, kSinFacturaSegunAfip in its kind's column, and is not asked again. Throws
// ErrorBrisolvek when it cannot be written.
inline const QString kSinFacturaSegunAfip = QStringLiteral("Ninguna");
void acreditar_nota_guardada(qint64 id, const ClaveComprobante& clave);

}  // namespace Facturacion
