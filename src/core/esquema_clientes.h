#pragma once
// Brings the customer database "clientes.zvqa" up to the current layout at every start:
// a fixed list of steps, each guarded by a test for what it adds (table, columns, seed
// rows, file).
// A fresh copy of "clientes.install" is completed step by step; a current file passes
// every test without change.
#include <QString>
#include <array>

namespace DB_Functions {
class Transaccion;
}

namespace Esquema_Clientes {

// The widest text the customer database's text columns take, as the original database
// refused longer ones: what a sale, a client or a cart line may hold in one of them.
inline constexpr int kAnchoTexto = 255;

// One step: what the start-up tests and, when missing, runs.
struct PasoEsquema {
    int numero;          // 1 to 27, the order in which they run
    const char* nombre;  // the step's procedure
    bool (*falta)();     // true when anything the step adds (table, columns, seed rows, file) is missing;
                         // a database that cannot be opened throws
    void (*ejecutar)();  // the step: its statements, seed rows and action line
};

// The steps in their order.
const std::array<PasoEsquema, 27>& pasos();

// What the start-up writes around the steps (its check and added lines).
class ObservadorEsquema {
public:
    virtual ~ObservadorEsquema() = default;
    virtual void antes_de_verificar(const PasoEsquema&) {}
    virtual void despues_de_ejecutar(const PasoEsquema&) {}  // the step ran and all it adds is there
    virtual void paso_incompleto(const PasoEsquema&) {}      // the step ran and failed
    // A step after the numbered ones (named by its procedure) is about to go over every
    // stored sale: on a shop's file that takes a while, and the start says what it is on.
    virtual void antes_de_recorrer_ventas(const char* /*paso*/) {}
};

// Runs every step whose guard finds something of it missing, in order. Each step is one
// change of the database: cut short, it leaves nothing and the next start runs it again;
// a step that fails never stops the sequence. A guard that cannot open the database throws.
void actualizar_esquema(ObservadorEsquema* observador = nullptr);

// The steps one by one (each writes its own action line, kind "A", where it has one).
void crear_tabla_pedidos();
void agregar_campo_articulo_descuentos();
void crear_tabla_unidades_articulo();
void crear_tabla_articulos_testigo();
void crear_tabla_listas_viejos();
void agregar_campo_descripcion_testigo();
void agregar_campo_tipo_clientes();
void crear_tabla_listas_custom();
void agregar_campo_nro_referencia();
void agregar_campo_provincia_facturas();
void agregar_campos_factura_electronica();
void crear_tabla_dual();
void agregar_campo_tipo_doc_facturas();
void agregar_campo_tipo_doc_clientes();
void agregar_campo_tipo_record_clientes();
void agregar_campo_email_clientes();
void agregar_campo_borrable_clientes();
void agregar_campo_telefono_clientes();
void crear_tabla_formas_de_pago();
void agregar_campo_notas_facturas();
void agregar_campo_fdp_cc_facturas();
void crear_tabla_destinos_de_pago();
void crear_tabla_pagos();
// The surcharge percentage of a sale's header and the units per price of its items.
void agregar_campos_precio_venta();

// The indexes of the stored sales by their electronic voucher's CAE and by their day (the
// day key of Funciones_Jet::clave_dia_sql over `fecha`), which files of the previous
// release lack.
inline const QString kIndiceFacturasCae = QStringLiteral("idx_facturas_fe_cae_numero");
inline const QString kIndiceFacturasDia = QStringLiteral("idx_facturas_dia");
// The index of a printer's series by its tickets' numbers, which files of the previous
// release lack too.
inline const QString kIndiceSerieTicket = QStringLiteral("idx_facturas_serie_ticket");

// After the steps: the indexes that the stored-sale look-ups (by reference, by the
// buyer's document number, by CAE, by day) and the look-ups of an article's marks, orders
// and units rely on, each made when missing. Before one over the stored sales is made, the
// observer is told (it goes over every sale). A failure is logged.
void crear_indices_faltantes(ObservadorEsquema* observador = nullptr);

// After the steps: the column that keeps with each electronic voucher the tax authority's VAT
// split as it authorised it (FE_alicuotas on Brisolvek_facturas), added when missing; older
// rows keep it empty. A failure is logged.
void agregar_campo_alicuotas_facturas();

// After the steps: the column that keeps with a sale the reference of the saved document it
// replaced when the sale is known by another (a printer's number), so that the document reads
// as sold through a restore (reemplaza_referencia on Brisolvek_facturas), added when missing;
// older rows keep it empty. A failure is logged.
inline const QString kColumnaReemplaza = QStringLiteral("reemplaza_referencia");
void agregar_campo_reemplaza_facturas();

// The exact text of an item's Precio_final (a decimal point, every decimal the line amount
// carries), kept beside the number column, whose double holds fifteen digits: a line of 16 or
// more significant digits reads back as it was formed. Older rows keep it empty and are read
// by the number column.
inline const QString kColumnaPrecioFinalExacto = QStringLiteral("Precio_final_exacto");

// After the steps: that column on Brisolvek_factura_items, added when missing. A failure is logged.
void agregar_campo_precio_final_exacto();

// A credit note credits a voucher, never a row: the invoice's voucher as the tax authority holds
// it for the note (its associated voucher: kind, letter, point of sale, number), kept in columns
// of the note's row, which survive a restore, a purge and an older file. An invoice's row
// stands for the voucher it holds; where an older file holds one voucher on two rows, the
// oldest stands for it (the one the rule of the voucher indexes holds).
inline const QString kColumnaAcreditaTipo = QStringLiteral("acredita_tipo");
inline const QString kColumnaAcreditaLetra = QStringLiteral("acredita_letra");
inline const QString kColumnaAcreditaPunto = QStringLiteral("acredita_punto_venta");
inline const QString kColumnaAcreditaNumero = QStringLiteral("acredita_numero");
// The voucher of an invoice row as SQL over the row's alias ("" for the table's own columns), in the form the note's columns
// keep it (the letter in capitals, the point of sale and number as whole numbers), and the
// condition that the row holds an electronic voucher at all.
QString sql_letra_de(const QString& fila);
QString sql_punto_de(const QString& fila);
QString sql_numero_afip_de(const QString& fila);
QString sql_es_factura_electronica(const QString& fila);
// The ID of the invoice row that stands for a voucher given as four SQL expressions (kind,
// letter, point of sale, number: bound parameters or a note's columns), through the number's
// index; Null when the sales hold none. The one place that decides which row that is.
// `homologacion` is the environment the voucher was authorised in (an SQL expression, 1 or 0, as
// sql_homologacion_de gives it): a testing voucher never stands for a production one.
QString sql_factura_del_comprobante(const QString& tipo, const QString& letra, const QString& punto, const QString& numero,
                                    const QString& homologacion);
// The assignment that fills a note's voucher columns from the invoice row its reference names
// (an ID) in `facturas` (a table name, schema-qualified when it is another file's); a note
// whose reference names no electronic invoice there keeps them Null. Used as
// "UPDATE main.Brisolvek_facturas SET " + this + " WHERE …".
QString sql_llenar_acredita_desde_referencia(const QString& facturas);

// After the steps: the credited voucher's columns on Brisolvek_facturas, each older note's
// filled from the invoice row its reference names now, in one change, when the columns are
// missing (crear_indices_faltantes then makes the indexes the notes of a voucher and an
// invoice's voucher are read through: idx_facturas_acredita, idx_facturas_numero_afip). Before
// the notes are filled the observer is told (it goes over every sale). A failure is logged.
void agregar_campos_acredita_facturas(ObservadorEsquema* observador = nullptr);

// The tax authority numbers its two environments apart: a voucher is known by the environment
// that authorised it too. FE_homologacion on Brisolvek_facturas holds 1 for a voucher of the
// testing environment ("Homologación", no fiscal value) and 0 for one of production. A row that
// does not say (Null: no CAE, or written by other means than the program's stores) is read as of
// the environment configured now, except by the voucher rule's index, which holds it with
// production's.
inline const QString kColumnaHomologacion = QStringLiteral("FE_homologacion");
// The environment of the row `fila` ("" for the table's own columns) as 1 or 0; a row that does
// not say reads as `si_no_dice` (an SQL expression; "": the environment configured now).
QString sql_homologacion_de(const QString& fila, const QString& si_no_dice = QString());

// After the steps: the environment's column, added when missing, in one change with its filling
// and with the drop of the voucher rule's index (crear_comprobantes_unicos makes it again with the
// environment in its key). The rows that hold a CAE take the environment configured now
// (IF_FE_Modo_Operacion): a file written by an earlier release never said which one authorised
// them, and the environment in use is the one its vouchers came from, unless the shop switched
// since (its earlier test sales then stay among production's, as they always were). A failure is
// logged.
void agregar_campo_homologacion_facturas();
// The statement that gives the environment configured now to the rows of `main` that hold a CAE
// and no environment (a restore of a backup of before the column passes "AND ID > ?" in
// `y_ademas` for the rows it copied).
QString sql_llenar_homologacion(const QString& y_ademas = QString());

// The name of the index that keeps the references of saved carts unique.
inline const QString kIndiceReferenciaCarritos = QStringLiteral("idx_facturas_referencia_carrito");

// After the steps: the database keeps saved carts' references unique, whoever saves at the
// same instant (two tills on one folder); carts stored without one are left as they are. Carts stored under one reference before keep the
// oldest under it; each other one takes the reference with "-2", "-3"… after it (a form the
// clock never gives), logged. All in one transaction; a failure is logged.
void crear_referencia_unica_carritos(ObservadorEsquema* observador = nullptr);
// The same inside a change of the caller's (a restore drops the index, copies the backup's
// carts, and calls this before it commits).
void referencias_unicas_carritos(DB_Functions::Transaccion& t);

// The names of the indexes that keep each fiscal voucher under one stored sale: a printer's
// ticket (kind of printer, simulated or real; kind of voucher, letter, point of sale and the
// printer's number) and a voucher of the tax authority (kind, letter, point of sale and its
// number).
inline const QString kIndiceTicketUnico = QStringLiteral("idx_facturas_ticket_unico");
inline const QString kIndiceComprobanteAfipUnico = QStringLiteral("idx_facturas_comprobante_afip_unico");

// After the steps: the database refuses a second sale under a voucher one holds already,
// whichever path stores it. Sales stored under one voucher before the rule stay as they are:
// the oldest of them is held by the rule, the others are left out of it (logged). Each index
// is made when missing and its columns are there, in one transaction; a failure is logged.
// The repeated vouchers are found in one pass over the sales per rule.
void crear_comprobantes_unicos(ObservadorEsquema* observador = nullptr);
// The same inside a change of the caller's (a restore drops both indexes, copies the backup's
// sales, and calls this before it commits).
void comprobantes_unicos(DB_Functions::Transaccion& t);

}  // namespace Esquema_Clientes
