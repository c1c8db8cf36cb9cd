#pragma once
// The customer of a sale in the register Brisolvek_clientes: the search of the invoicing
// dialog, the last payment method of a number, the checks before a save and the save
// itself; and the header of a saved cart read back by its reference. No widgets here.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace Facturacion {

inline const QString kConsumidorFinal = QStringLiteral("F - CONSUMIDOR FINAL");

// Whether a buyer of this condition may be identified by a DNI: a final consumer and one
// not reached by VAT ("A - IVA NO ALCANZADO"); every other condition by its CUIT.
bool admite_dni(const QString& condicion);

// The six VAT conditions of the dialog, in their order.
const QStringList& condiciones_iva();
// The entry a stored condition selects: "F - CONSUMIDOR FINAL" for an empty one, the
// entry with the same text, else the entry with the same first letter, else
// "F - CONSUMIDOR FINAL".
QString condicion_para_lista(const QString& condicion);

// One customer as the grid and the fields hold it (texts as shown).
struct ClienteVenta {
    QString nombre, cuit, direccion, provincia, descuento, tipo, tipo_doc, email, telefono;
    // The nine cells of its grid row.
    QStringList celdas_grilla() const;
};

}  // namespace Facturacion

Q_DECLARE_TYPEINFO(Facturacion::ClienteVenta, Q_RELOCATABLE_TYPE);

namespace Facturacion {

// The clients (never providers) whose name, number, address, province and discount,
// joined into one text, hold `filtro` (a quote is a plain character, "%" and "_" are
// wildcards, case ignored). An empty filter gives nothing. A failing query throws
// ErrorBaseDatos.
QList<ClienteVenta> buscar_clientes(const QString& filtro);

// The payment method of the stored sale with the highest ID for this number ("" when none).
QString ultima_forma_de_pago(const QString& cuit);

// The name of a register row (client or provider) with this number; "" when none.
QString nombre_con_documento(const QString& cuit);

// Why the typed customer may not be saved, as the message says it; "" when it may.
// A consumer needs a name; any other condition (or none) name, number and address.
QString motivo_rechazo_cliente(const QString& condicion, const QString& nombre, const QString& cuit,
                               const QString& direccion);

// The fields of a customer that a dialog may have left as it opened (neither loaded nor
// typed), as a mask.
enum CampoCliente : unsigned {
    kCampoDireccion = 1u << 0,
    kCampoProvincia = 1u << 1,
    kCampoDescuento = 1u << 2,
    kCampoTipo = 1u << 3,
    kCampoEmail = 1u << 4,
    kCampoTelefono = 1u << 5,
};

// Replaces the client row with this name and number by the typed data in one change:
// provider rows are left alone, the replaced row's not-deletable mark is kept, and so is
// its value of every field in `sin_cargar` (the dialog never showed it). The discount is
// the regional text (empty or not a number: 0). `posicion_iva`: the VAT entry's position
// for the log. A text wider than a sale stores (motivo_ancho) is refused with that
// reason. On failure the message is shown, the error line logged and nothing changes;
// answers whether the save stood.
bool salvar_cliente(const ClienteVenta& cliente, int posicion_iva, unsigned sin_cargar = 0);

// The client row (never a provider) with this name and number, as the search gives it.
std::optional<ClienteVenta> cliente_registrado(const QString& nombre, const QString& cuit);

// The header of a saved cart (first row with that reference), as the dialog fills it.
struct CabeceraGuardada {
    QString cliente, cuit, razon_social, domicilio, descuento_habitual, provincia, notas, tipo_doc, forma_de_pago;
    QString fdp_cc;   // on current account: the method it was priced by
    QString recargo;  // the surcharge it was priced with; empty for a sale stored before that was kept
};
std::optional<CabeceraGuardada> leer_cabecera_guardada(const QString& referencia);

}  // namespace Facturacion
