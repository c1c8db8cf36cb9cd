/*
 * Runs the clients and providers tab: a search fills the grid, the row chosen in it fills the
 * panel, and the panel is saved or deleted from there. enganchar places these functions in the
 * main window's hook table, and each gets its controls from the window it is given. The grid holds
 * just part of a record, so its first column, the ID, is the link by which the full record is
 * read, changed or removed. That ID is taken from the grid again on each action and checked before
 * use. The save and delete buttons are switched here to follow what the panel holds.
 */
#include "accounts/tab_clipro.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "accounts/frmagregarcliente.h"
#include "accounts/registro_clipro.h"
#include "core/errores.h"
#include "core/indicadores.h"
#include "accounts/controles.h"
#include "core/numeros.h"
#include "core/validaciones.h"
#include "grid/letra_grilla.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "shell/frmmain.h"

namespace tab_clipro {
namespace {

using Registro_Clipro::Registro;

using Controles::log;

// Takes the title second and supplies an information icon and a single accept button by default.
// It cannot set a default answer, so a question that needs one calls Dialogos directly.
Dialogos::Respuesta mensaje(const QString& texto, const QString& titulo, Dialogos::Icono icono = Dialogos::Icono::Informacion,
                            Dialogos::Botones botones = Dialogos::Botones::Aceptar) {
    return Dialogos::instancia().mensaje(texto, botones, icono, titulo);
}

const QString kTituloEliminar = QStringLiteral("Eliminar Cliente / Proveedor");
const QString kTituloSalvar = QStringLiteral("Salvar Cliente / Proveedor");
const QString kNoEncontrado = QStringLiteral("No se pudo encontrar el Cliente/Proveedor seleccionado.");
const QString kTituloNoEncontrado = QStringLiteral("Error en la búsqueda de un Cliente o un Proveedor");

// The user sees the same message for each cause; the log line given by the caller is what tells
// them apart.
void no_encontrado(const QString& lineaLog) {
    mensaje(kNoEncontrado, kTituloNoEncontrado, Dialogos::Icono::Critico);
    log(lineaLog, "E");
}

// The grid's current row: the first one while none is current (after a search).
int fila_actual(const ListGrid& g) { return g.row() >= 0 ? g.row() : 0; }
// Column 0 holds the ID. The text may not be a usable ID, so callers pass it through es_id before
// converting it.
QString id_actual(const ControlesClipro& c) { return c.ListGrid_clipro->CellText(fila_actual(*c.ListGrid_clipro), 0); }

// Both tests must pass: the conversion refuses an empty text, decimals and numbers beyond 64 bits,
// such as 99999999999999999999. After a true result, toLongLong on the same text cannot fail.
bool es_id(const QString& id) {
    bool ok = false;
    id.toLongLong(&ok);
    return ok && Numeros::es_numerico(id);
}

// The document-kind rule: only a final consumer chooses between CUIT and DNI.
void regla_tipo_doc(const ControlesClipro& c) {
    if (Registro_Clipro::tipo_doc_elegible(c.Combo_tipoivaCliente->currentText())) {
        c.Combo_tipodocCliente->setEnabled(true);
    } else {
        // Set before the combo is disabled, because registro_del_panel reads the combo even then:
        // a "DNI" left behind would be saved with a condition that does not allow it.
        c.Combo_tipodocCliente->setCurrentText(Registro_Clipro::kCuit);
        c.Combo_tipodocCliente->setEnabled(false);
    }
}

// id and borrable stay empty on purpose of use: modificar takes the ID as its own argument and
// does not write BORRABLE. A box added to the panel has to be copied here to be saved.
Registro registro_del_panel(const ControlesClipro& c) {
    Registro r;
    r.tipo_record = c.Text_tipocliente->text();
    r.nombre = c.Text_razonsocialcliente->text();
    r.tipo_doc = c.Combo_tipodocCliente->currentText();
    r.cuit = c.TextBox_doccliente->text();
    r.tipo = c.Combo_tipoivaCliente->currentText();
    r.direccion = c.TextBox_domicilioCliente->text();
    r.provincia = c.TextBox_localidadCliente->text();
    r.descuento = c.TextBox_descuentoCliente->text();
    r.email = c.TextBox_emailCliente->text();
    r.telefono = c.TextBox_telefono->text();
    return r;
}

// Why the panel's discount is refused; a box that is not a number is saved as 0.
QString motivo_descuento(const ControlesClipro& c) {
    return General_Functions::descuento_fuera_de_rango(c.TextBox_descuentoCliente->text(), QStringLiteral("cliente"));
}

// The text in inicio must end with an opening quote, which is closed here right after the name.
// The name and document come from the panel as it stands, edits included, and not from the grid.
QString pregunta(const QString& inicio, const ControlesClipro& c) {
    return inicio + c.Text_razonsocialcliente->text() + QStringLiteral("' con ") + c.Combo_tipodocCliente->currentText() +
           QStringLiteral(" '") + c.TextBox_doccliente->text() +
           QStringLiteral("'? Los datos asociados a las facturas ya cargadas al sistema no se veran impactados.");
}

}  // namespace

// populate_ListGrid_clipro and vaciar_Controles_clipro are not put in the table; other functions
// here call them directly.
void enganchar(Enganches_frmMain& e) {
    e.Inicializar_ListGrid_clipro = &Inicializar_ListGrid_clipro;
    e.Inicializar_controles_clipro = &Inicializar_controles_clipro;
    e.buscar_clipro = &buscar_clipro;
    e.ListGrid_clipro_selection_changed = &ListGrid_clipro_selection_changed;
    e.habilitar_salvar_clipro = &habilitar_salvar_clipro;
    e.Combo_tipoivaCliente_Click = &Combo_tipoivaCliente_Click;
    e.TextBox_descuentoCliente_Validate = &TextBox_descuentoCliente_Validate;
    e.TextBox_doccliente_Validate = &TextBox_doccliente_Validate;
    e.eliminar_clipro = &eliminar_clipro;
    e.modificar_clipro = &modificar_clipro;
    e.Command_addClipro_Click = &Command_addClipro_Click;
}

void Inicializar_ListGrid_clipro(frmMain& ventana) {
    log(QStringLiteral("Se Inicializan las columnas de la grilla 'ListGrid_clipro'"), "I");
    ListGrid& g = *ventana.clipro().ListGrid_clipro;
    g.ClearAll();
    // The columns follow the SELECT order of kConsultaBusqueda, because rows are added cell by
    // cell in that order. The first two have width 0: the ID, which id_actual reads, and under the
    // heading "TIPO" the Borrable mark. Moving a column means moving it in the statement too, and
    // the ID must stay at 0.
    g.AddColumn(QStringLiteral("ID"), 0, 6, 1);
    g.AddColumn(QStringLiteral("TIPO"), 0, 6, 0);
    // The headers take two lines, and each column the room its longest word needs at the
    // narrowest window (1024×768): no header is cut.
    g.AddColumn(QStringLiteral("Razón Social"), 2350, 4, 0);
    g.AddColumn(QStringLiteral("Tipo Documento"), 1650, 4, 0);
    g.AddColumn(QStringLiteral("Número de Documento"), 1650, 4, 0);
    g.AddColumn(QStringLiteral("Condición frente al IVA "), 1950, 4, 0);
    g.AddColumn(QStringLiteral("Domicilio"), 1300, 4, 0);
    g.AddColumn(QStringLiteral("Localidad"), 1300, 4, 0);
    g.SetColumnHeaderLines(2);
    g.SetRedraw(true);
    g.ColForceFit();
    log(QStringLiteral("Se inicializaron las columnas de la grilla 'ListGrid_clipro'"), "I");
}

void Inicializar_controles_clipro(frmMain& ventana) {
    const ControlesClipro& c = ventana.clipro();
    log(QStringLiteral("Inicializando los controles del tab Cli/pro"), "I");
    // Each combo is emptied before it is filled, so that running this again does not double its
    // entries.
    c.Combo_clienteoproveedor->clear();
    c.Combo_clienteoproveedor->addItems(Registro_Clipro::tipos_registro());
    c.Combo_clienteoproveedor->setCurrentText(Registro_Clipro::kCliente);
    c.Combo_tipodocCliente->clear();
    c.Combo_tipodocCliente->addItems(Registro_Clipro::tipos_documento());
    c.Combo_tipodocCliente->setCurrentText(Registro_Clipro::kCuit);
    // The conditions come from the joined text of fixed entries, with an empty statement, and not
    // from a table.
    DB_Functions::llenar_combo(QString(), c.Combo_tipoivaCliente, Registro_Clipro::condiciones_iva_texto(), QStringLiteral("Internal"));
    c.Combo_tipoivaCliente->setCurrentText(Registro_Clipro::kConsumidorFinal);
    for (QLineEdit* caja : {c.Text_tipocliente, c.Text_clienteproveedorbuscar, c.Text_razonsocialcliente, c.TextBox_doccliente,
                            c.TextBox_domicilioCliente, c.TextBox_localidadCliente, c.TextBox_descuentoCliente, c.TextBox_emailCliente,
                            c.TextBox_telefono})
        caja->clear();
    log(QStringLiteral("Se terminaron de inicializar los controles del tab Cli/pro"), "I");
}

// Called with the code of the key pressed; 13 is Enter, and other keys return without searching.
void buscar_clipro(frmMain& ventana, int& KeyAscii) {
    if (KeyAscii != 13) return;
    const ControlesClipro& c = ventana.clipro();
    const QString tipo = c.Combo_clienteoproveedor->currentText();
    const QString texto = c.Text_clienteproveedorbuscar->text();
    // The kind only picks the log line here. The three provider kinds all contain "PROVEEDOR" once
    // in capitals, while the search itself uses the exact entry chosen.
    log(tipo.toUpper().contains(QStringLiteral("PROVEEDOR")) ? QStringLiteral("Se realiza una busqueda de tipo 'PROVEEDOR'")
                                                           : QStringLiteral("Se realiza una busqueda de tipo 'CLIENTE'"),
        "I");
    populate_ListGrid_clipro(ventana, Registro_Clipro::kConsultaBusqueda, Registro_Clipro::parametros_busqueda(tipo, texto));
    log(QStringLiteral("Clipro - se busco el término: ") + texto, "A");
}

// Replaces the grid's rows with those of the statement and loads the first into the panel. The
// statement has to return the columns in the grid's order, with the ID first. There are three ways
// out, and each one must turn drawing back on and end the busy state begun here.
void populate_ListGrid_clipro(frmMain& ventana, const QString& sql, const DB_Functions::Parametros& parametros) {
    const ControlesClipro& c = ventana.clipro();
    ListGrid& g = *c.ListGrid_clipro;
    General_Functions::modo_ocupado(true);
    g.Clear();
    g.SetRedraw(false);
    // Logs the statement with its "?" marks; the bound values are not part of this line.
    if (DB_Functions::nivel_log() == QLatin1String("High")) log(sql, "Q");
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(sql, QStringLiteral("Internal"), parametros);
    // Done before the result is examined, so a failed or empty search does not leave the previous
    // record in the panel with its buttons on.
    vaciar_Controles_clipro(ventana);
    if (filas.resultado() == DB_Functions::Filas::Resultado::Nada) {
        // The statement failed (the row reader logged why): an empty grid and panel.
        g.SetRedraw(true);
        mensaje(QStringLiteral("ER CLIPRO01: Se produjo un error al cargar la información en la Grilla de Clientes / Proveedores. "
                               "Cierre Brisolvek e intente nuevamente."),
                QStringLiteral("Error al intentar cargar las Grillas."), Dialogos::Icono::Critico);
        log(QStringLiteral("ER CLIPRO01 - ") + DB_Functions::detalle_error(ErrorBrisolvek(ErrorBrisolvek::kBaseDeDatos,
                                                                                           QStringLiteral("No se pudieron leer las filas"),
                                                                                           QStringLiteral("populate_ListGrid_clipro"))),
            "E");
        General_Functions::modo_ocupado(false);
        return;
    }
    for (int f = 0; f < filas.cantidad_filas(); ++f) {
        QStringList celdas;
        for (int col = 0; col < filas.cantidad_columnas(); ++col) {
            const QVariant& v = filas.valor(col, f);
            // Null becomes an empty cell, which keeps the later cells of the row in their columns.
            celdas << (v.isNull() ? QString() : DB_Functions::texto_valor(v));
        }
        g.AddRow(celdas, -1, false, true);
    }
    g.SetRedraw(true);
    // Without rows there is nothing to select, and the selection handler would report a record not
    // found. Leaving here makes an empty search end quietly with an empty panel.
    if (g.Rows() == 0) {
        General_Functions::modo_ocupado(false);
        return;
    }
    General_Functions::aplicar_tamanio_letra_grilla(g);
    g.ColForceFit();
    g.Refresh();
    g.setFocus();
    // Cleared first so that row 0 ends as the one selected row. It is also the row that
    // fila_actual falls back on while none is current, so selection and ID agree.
    g.SelectedClearAll();
    g.SetRowSelected(0, true);
    // The handler needs a selected row, hence its place after the selection.
    ListGrid_clipro_selection_changed(ventana);
    General_Functions::modo_ocupado(false);
}

// Loads the panel from the database by the ID of the current row. The checks go from cheap to
// costly: a selection, a usable ID, then a record that exists; failing one shows a message and
// leaves the panel as it was.
void ListGrid_clipro_selection_changed(frmMain& ventana) {
    const ControlesClipro& c = ventana.clipro();
    ListGrid& g = *c.ListGrid_clipro;
    if (g.SelectedCount() == 0) {
        no_encontrado(QStringLiteral("Se busco una fila pero la grilla no tiene filas seleccionadas."));
        return;
    }
    log(QStringLiteral("Clipro - se selecciono la fila de la grilla: ") + QString::number(fila_actual(g)), "A");
    const QString id = id_actual(c);
    if (!es_id(id)) {
        no_encontrado(QStringLiteral("El ID de la fila seleccionada no es numerico, no se puede buscar."));
        return;
    }
    // The record is read again because the grid lacks its kind, email, discount and telephone, and
    // because it may have changed since the search.
    const DB_Functions::Filas filas = Registro_Clipro::leer_filas(id.toLongLong());
    // Covers both a failed read and an ID that no longer has a record.
    if (!filas.es_tabla()) {
        no_encontrado(QStringLiteral("El ID a buscar no existe. Esta situacion es muy extraña."));
        return;
    }
    const Registro r = Registro_Clipro::registro_de(filas);
    c.Text_tipocliente->setText(r.tipo_record);
    // The kind is for display, yet modificar_clipro still writes it back from this box.
    c.Text_tipocliente->setEnabled(false);
    c.Text_razonsocialcliente->setText(r.nombre);
    c.Combo_tipodocCliente->setCurrentText(Registro_Clipro::tipo_doc_mostrado(r.tipo_doc));
    c.TextBox_doccliente->setText(r.cuit);
    c.Combo_tipoivaCliente->setCurrentText(Registro_Clipro::condicion_mostrada(r.tipo));
    // Also when the condition shown stayed the same: a stored "DNI" beside a condition that
    // does not allow it shows "CUIT".
    regla_tipo_doc(c);
    c.TextBox_domicilioCliente->setText(r.direccion);
    c.TextBox_localidadCliente->setText(r.provincia);
    c.TextBox_descuentoCliente->setText(r.descuento);
    c.TextBox_emailCliente->setText(r.email);
    c.TextBox_telefono->setText(r.telefono);
    // Decided from the kind just shown. For "Proveedor Mercadería" the box and its label are
    // disabled, and the box is emptied below so that a stored discount is not shown or saved
    // again.
    const bool descuento = Registro_Clipro::lleva_descuento(c.Text_tipocliente->text());
    c.TextBox_descuentoCliente->setEnabled(descuento);
    c.Label_descuentoCliente->setEnabled(descuento);
    if (!descuento) c.TextBox_descuentoCliente->clear();
    // Comes after the boxes are filled, so that a change notice raised by filling them and leading
    // to habilitar_salvar_clipro does not leave the button on.
    c.Command_clipro_salvar->setEnabled(false);
    c.Command_clipro_borrar->setEnabled(Registro_Clipro::es_borrable(r.borrable));
}

// Does not compare with the stored record: typing a value and undoing it still leaves the button
// on.
void habilitar_salvar_clipro(frmMain& ventana) { ventana.clipro().Command_clipro_salvar->setEnabled(true); }

// Leaves the search box and the combos alone, so the user can repeat or adjust the last search.
// Both buttons go off after the boxes are emptied, since there is no record left to save or
// delete.
void vaciar_Controles_clipro(frmMain& ventana) {
    const ControlesClipro& c = ventana.clipro();
    for (QLineEdit* caja : {c.Text_tipocliente, c.Text_razonsocialcliente, c.TextBox_doccliente, c.TextBox_domicilioCliente,
                            c.TextBox_localidadCliente, c.TextBox_descuentoCliente, c.TextBox_emailCliente, c.TextBox_telefono})
        caja->clear();
    c.Command_clipro_salvar->setEnabled(false);
    c.Command_clipro_borrar->setEnabled(false);
}

// Deletes the record of the current row once the ID is checked and the user agrees. Panel and grid
// are touched only after the statement succeeds, so a failure leaves both as they were.
void eliminar_clipro(frmMain& ventana) {
    const ControlesClipro& c = ventana.clipro();
    const QString id = id_actual(c);
    log(QStringLiteral("Se esta por proceder a eliminar el cliente con ID: ") + id, "I");
    if (!es_id(id)) {
        log(QStringLiteral("Se quiso borrar un cliente o proveedor sin selecciononarlo antes"), "I");
        mensaje(QStringLiteral("Seleccione un cliente / proveedor a eliminar."), kTituloEliminar);
        return;
    }
    // Goes past mensaje to make No the default answer, so that a hasty Enter does not delete.
    const auto respuesta =
        Dialogos::instancia().mensaje(pregunta(QStringLiteral("¿Está seguro que desea eliminar los datos de '"), c), Dialogos::Botones::SiNo,
                                      Dialogos::Icono::Ninguno, kTituloEliminar, Dialogos::Respuesta::No);
    if (respuesta != Dialogos::Respuesta::Si) {
        log(QStringLiteral("El usuario cancelo la eliminacion del registro seleccionado."), "A");
        return;
    }
    log(QStringLiteral("El usuario quiere seguir adelante con la eliminacion del registro seleccionado."), "A");
    if (Registro_Clipro::eliminar(id.toLongLong())) {
        log(QStringLiteral("se elimino el ID '") + id + QStringLiteral("' de la tabla de clientes ."), "A");
        vaciar_Controles_clipro(ventana);
        // The row whose record went, also when no row is current yet (the grid's own
        // removal of the selection needs a current row).
        c.ListGrid_clipro->RemoveRow(fila_actual(*c.ListGrid_clipro));
        mensaje(QStringLiteral("Se eliminaron los datos seleccionados."), kTituloEliminar);
    } else {
        log(QStringLiteral("La query para borrar el cliente / Proveedor con ID '") + id + QStringLiteral("' no funciono correctamente."), "E");
        mensaje(QStringLiteral("No se pudo borrar el cliente / Proveedor seleccionado. Por favor realice una nueva busqueda e intente "
                               "nuevamente."),
                kTituloEliminar);
    }
}

// Saves the panel over the record of the current row. The discount is checked before the question,
// so the user is not asked to confirm something that would then be refused.
void modificar_clipro(frmMain& ventana) {
    const ControlesClipro& c = ventana.clipro();
    const QString id = id_actual(c);
    log(QStringLiteral("Se esta por proceder a modificar el cliente con ID: ") + id, "I");
    if (!es_id(id)) {
        log(QStringLiteral("Se quiso modificar un cliente o proveedor sin selecciononarlo antes"), "I");
        mensaje(QStringLiteral("Seleccione un cliente / proveedor a modificar."), kTituloSalvar);
        return;
    }
    // A discount refused on leaving its box may still be there: nothing is saved with it.
    if (const QString motivo = motivo_descuento(c); !motivo.isEmpty()) {
        log(QStringLiteral("No se modifica el cliente con ID ") + id + QStringLiteral(": ") + motivo, "A");
        mensaje(motivo, kTituloSalvar, Dialogos::Icono::Exclamacion);
        return;
    }
    const auto respuesta = mensaje(pregunta(QStringLiteral("¿Está seguro que modificar los datos de '"), c), kTituloSalvar,
                                   Dialogos::Icono::Ninguno, Dialogos::Botones::SiNo);
    if (respuesta != Dialogos::Respuesta::Si) {
        log(QStringLiteral("El usuario cancelo la modificacion del registro seleccionado."), "A");
        return;
    }
    // Runs after the confirmation, so answering No keeps the box as typed. The box then shows the
    // 0 that is stored: "abc" or an empty text becomes "0".
    if (!Numeros::es_numerico(c.TextBox_descuentoCliente->text())) c.TextBox_descuentoCliente->setText(QStringLiteral("0"));
    if (Registro_Clipro::modificar(id.toLongLong(), registro_del_panel(c))) {
        log(QStringLiteral("se modifico el ID '") + id + QStringLiteral("' de la tabla de clientes ."), "A");
        mensaje(QStringLiteral("Se modificaron los datos seleccionados."), kTituloSalvar);
        // Off until the next edit turns it on; after a failure it is left as it is, so the user
        // can try again.
        c.Command_clipro_salvar->setEnabled(false);
    } else {
        log(QStringLiteral("La query para modificar el cliente / Proveedor con ID '") + id +
                QStringLiteral("' no funciono correctamente."),
            "E");
        mensaje(QStringLiteral("No se pudo modificar el cliente / Proveedor seleccionado. Por favor realice una nueva busqueda e intente "
                               "nuevamente."),
                kTituloSalvar);
    }
}

// Applies the document-kind rule first, as the new condition may force "CUIT", and then counts the
// choice as an edit to save.
void Combo_tipoivaCliente_Click(frmMain& ventana) {
    regla_tipo_doc(ventana.clipro());
    habilitar_salvar_clipro(ventana);
}

// Gives false without a message for a text that is not a number, and false with one for a number
// out of range. Saving judges the first case differently: modificar_clipro turns it into 0 and
// goes on.
bool TextBox_descuentoCliente_Validate(frmMain& ventana) {
    const ControlesClipro& c = ventana.clipro();
    if (!Numeros::es_numerico(c.TextBox_descuentoCliente->text())) return false;
    if (const QString motivo = motivo_descuento(c); !motivo.isEmpty()) {
        mensaje(motivo, kTituloSalvar, Dialogos::Icono::Exclamacion);
        return false;
    }
    return true;
}

// The result is true in either case; a document judged unfit is dealt with by emptying its box.
bool TextBox_doccliente_Validate(frmMain& ventana) {
    const ControlesClipro& c = ventana.clipro();
    if (General_Functions::comprobar_documento(c.Combo_tipodocCliente->currentText(), c.TextBox_doccliente->text()) ==
        General_Functions::Documento::Vaciar)
        c.TextBox_doccliente->clear();
    return true;
}

// Hands over the kind chosen for searching, not the kind of the record shown in the panel.
void Command_addClipro_Click(frmMain& ventana) { FrmAgregarCliente::mostrar(ventana.clipro().Combo_clienteoproveedor->currentText()); }

}  // namespace tab_clipro
