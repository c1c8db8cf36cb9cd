/*
 * Turns the clicks, list changes and cell edits of the rules box into writes to the stored rules,
 * and keeps the grid, the lists and the article panel in step with them. A change of supplier
 * refills the groups, and a change of group refills the articles, leaving out those the grid
 * already has a rule for. Adding and editing follow one path: check the formula, store it, price
 * the panel again, and take the change back if it has just made a price too large. The grid's
 * rows, read through filas_reglas, are what the panel is priced with, so they must be current
 * before each repricing.
 */
#include "pricelists/cuadro_reglas.h"

#include <QPushButton>
#include <QComboBox>
#include <QLineEdit>
#include <QStringListModel>
#include <QWidget>

#include "core/db_functions.h"
#include "core/filtro_caja_texto.h"
#include "core/filtros_teclado.h"
#include "core/log.h"
#include "core/texto.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "pricelists/cargar_grilla.h"
#include "pricelists/formulas.h"
#include "pricelists/articulo_panel.h"
#include "pricelists/reglas_descuento.h"
#include "pricelists/tab_listas_busqueda.h"
#include "shell/frmmain.h"

namespace Tab_Listas {
namespace {

const QString kTituloErrorDatos = QStringLiteral("Error en los datos");
const QString kTituloErrorBorrar = QStringLiteral("Error al eliminar un dato.");
const QString kComillas = QStringLiteral("\"");

// A rejected formula, named for the box or column it was typed in.
void error_formula(bool ganancia) {
    const QString que = ganancia ? QStringLiteral("la ganancia") : QStringLiteral("el descuento");
    // Spanish contracts "de el" to "del", so the phrase after "formula" cannot be built from `que`
    // and is chosen whole.
    const QString de = ganancia ? QStringLiteral("de la ganancia") : QStringLiteral("del descuento");
    Dialogos::instancia().mensaje(QStringLiteral("Hay un error en la formula ") + de + QStringLiteral(". Por favor corríjala e intente nuevamente"),
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error en ") + que);
}

// A formula that reads but cannot be a rule: what was typed, where, and why.
void rechazar_regla(bool ganancia, const QString& texto, const QString& motivo) {
    const QString que = ganancia ? QStringLiteral("la ganancia") : QStringLiteral("el descuento");
    Dialogos::instancia().mensaje(QStringLiteral("No se guardó \"") + texto + QStringLiteral("\" como ") + (ganancia ? QStringLiteral("ganancia") : QStringLiteral("descuento")) +
                                      QStringLiteral(": ") + motivo + QLatin1Char('.'),
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error en ") + que);
}

// A formula typed for a rule, in the form it is stored ("12.5" is "12,5"), or false when it
// cannot be one, told: a text that is no formula as ever, a percentage out of its range or
// a number no price carries with what is wrong.
bool aceptar_formula(bool ganancia, QString& formula) {
    // The check works on a copy, so a refused formula stays as it was typed and the messages below
    // can quote it. The caller's text changes only on success, when it takes the form to be
    // stored.
    QString leida = formula;
    const QString motivo = motivo_formula_regla(leida, ganancia ? kTipoGanancia : kTipoDescuento);
    if (motivo.isEmpty()) {
        formula = leida;
        return true;
    }
    // Decides which message fits. When neither reader can make sense of the text it is a plain
    // formula error; when at least one can, the formula is readable and the user is told the
    // reason in `motivo` instead.
    if (!validar_formula(formula) && !General_Functions::leer_formula_escrita(formula, ganancia ? kTipoGanancia : kTipoDescuento, true).valido())
        error_formula(ganancia);
    else
        rechazar_regla(ganancia, formula, motivo);
    return false;
}

void informar(const QString& texto, const QString& titulo) {
    Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, titulo);
}

template <typename T>
T* control_cuadro(QWidget& ventana, const char* nombre) {
    // The search goes through all descendants and needs both the objectName and the type to match.
    // A control of another class under the same name gives nullptr, just as an absent one does.
    return ventana.findChild<T*>(QString::fromLatin1(nombre));
}

}  // namespace

// Columns 0 to 4 fill a FilaRegla in its field order, so the columns and the fields must change
// together. Item i of the result is grid row i, which the cell edit relies on to replace one
// formula in the copy.
QList<FilaRegla> filas_reglas(const ListGrid& grilla) {
    QList<FilaRegla> filas;
    filas.reserve(grilla.Rows());
    for (int i = 0; i < grilla.Rows(); ++i)
        filas.append({grilla.CellText(i, 0), grilla.CellText(i, 1), grilla.CellText(i, 2), grilla.CellText(i, 3), grilla.CellText(i, 4)});
    return filas;
}

void Inicializar_grilla_reglas(ListGrid& grilla) {
    grilla.ClearAll();
    grilla.SetRedraw(false);
    // The discount and margin cells are where the shop types its rules: a click edits them.
    grilla.SetAllowEdit(true);
    grilla.SetEditTrigger(14);
    // The three columns that identify a rule come first and take indexes 0 to 2, leaving 3 for the
    // discount and 4 for the margin. The rest of the code addresses cells by these numbers, so a
    // column inserted here would shift them all.
    for (const char* titulo : {"Proveedor", "Grupo", "Articulo"})
        grilla.AddColumn(QString::fromLatin1(titulo), 3050, 4, 0, QString(), QString(), 4, true, 0, true, true);
    grilla.AddColumn(QStringLiteral("Descuento"), 1000);
    grilla.AddColumn(QStringLiteral("Ganancia"), 1000);
    grilla.SetRedraw(true);
}

void advertir_descuentos_sin_grupo() {
    const QString informe = Reglas_Descuento::informe_descuentos_sin_grupo();
    if (informe.isEmpty()) return;
    informar(QStringLiteral("Hay descuentos configurados para grupos y proveedores que no se encuentran en la lista de precios: ") +
                 QStringLiteral("\r\n\r\n") + informe,
             QStringLiteral("Hay descuentos sobre grupos que no presentes en el sistema."));
}

CuadroReglas* CuadroReglas::de(QWidget& ventana) {
    // The constructor makes the window this object's parent, so a box made earlier is found among
    // the window's direct children. That keeps a second call from connecting every signal twice.
    if (auto* cuadro = ventana.findChild<CuadroReglas*>(QString(), Qt::FindDirectChildrenOnly)) return cuadro;
    Controles c;
    c.DataGridViewProveedores = control_cuadro<ListGrid>(ventana, "DataGridViewProveedores");
    c.Combo_proveedor = control_cuadro<QComboBox>(ventana, "Combo_proveedor");
    c.Combo_grupo = control_cuadro<QComboBox>(ventana, "Combo_grupo");
    c.Combo_articulo = control_cuadro<QComboBox>(ventana, "Combo_articulo");
    c.agregar_Descuento = control_cuadro<QLineEdit>(ventana, "agregar_Descuento");
    c.agregar_ganancia = control_cuadro<QLineEdit>(ventana, "agregar_ganancia");
    c.Command_agregar_provedor = control_cuadro<QPushButton>(ventana, "Command_agregar_provedor");
    c.Command_borrar_provedor = control_cuadro<QPushButton>(ventana, "Command_borrar_provedor");
    // Checked before anything is built, because the constructor and the methods use these pointers
    // without testing them again.
    if (!c.DataGridViewProveedores || !c.Combo_proveedor || !c.Combo_grupo || !c.Combo_articulo || !c.agregar_Descuento ||
        !c.agregar_ganancia || !c.Command_agregar_provedor || !c.Command_borrar_provedor)
        return nullptr;
    // Nobody deletes this object by hand: the window owns it as a child and destroys it along with
    // itself.
    return new CuadroReglas(ventana, c);
}

CuadroReglas::CuadroReglas(QWidget& ventana, const Controles& controles) : QObject(&ventana), ventana_(ventana), c_(controles) {
    setObjectName(QStringLiteral("CuadroReglas"));
    // The article list holds a whole group of a supplier (tens of thousands of articles on
    // large lists): as a plain list of texts it is filled in one step.
    c_.Combo_articulo->setModel(new QStringListModel(c_.Combo_articulo));
    // These signals also fire when code changes the index, not only when the user does. Filling
    // the group list can therefore run cargar_combo_articulos before the filling call has
    // returned, which cargar_combo_grupos allows for.
    connect(c_.Combo_proveedor, &QComboBox::currentIndexChanged, this, [this](int) { cargar_combo_grupos(); });
    connect(c_.Combo_grupo, &QComboBox::currentIndexChanged, this, [this](int) { cargar_combo_articulos(); });
    connect(c_.Combo_articulo, &QComboBox::currentIndexChanged, this,
            [this](int) { Dialogos::ayuda_plana(*c_.Combo_articulo, c_.Combo_articulo->currentText()); });
    connect(c_.Command_agregar_provedor, &QPushButton::clicked, this, [this] { Command_agregar_provedor_Click(); });
    connect(c_.Command_borrar_provedor, &QPushButton::clicked, this, [this] { borrar_configuracion_descuento(); });
    // One loop serves both boxes. The callback captures `caja` and `ganancia` by value because it
    // runs long after the loop variables are gone.
    for (QLineEdit* caja : {c_.agregar_Descuento, c_.agregar_ganancia}) {
        const bool ganancia = caja == c_.agregar_ganancia;
        General_Functions::instalar_filtro_formula(caja, ganancia ? kTipoGanancia : kTipoDescuento, [caja, ganancia] {
            if (!validar_formula(caja->text())) error_formula(ganancia);
        });
    }
    // The handler answers through its two references: `valor` may be rewritten into the stored
    // form, and `cancelar` set to true makes the grid keep its old text.
    c_.DataGridViewProveedores->eventos.AfterEdit = [this](int fila, int columna, QString& valor, bool& cancelar) {
        DataGridViewProveedores_AfterEdit(fila, columna, valor, cancelar);
    };
}

void CuadroReglas::recargar_grilla() { cargar_grilla(ventana_, QString(), kGrillaProveedores); }

// The search belongs to frmMain, so in any other window the cast fails and the result is nullptr.
// The callers take that to mean there is no panel to price, and the rules can still be edited.
ListasBusqueda* CuadroReglas::listas() const {
    const auto* v = qobject_cast<const frmMain*>(&ventana_);
    return v ? ListasBusqueda::de(*v) : nullptr;
}

void CuadroReglas::repreciar_panel(const QList<FilaRegla>& filas) {
    if (ListasBusqueda* l = listas()) l->aplicar_reglas_articulo(filas);
}

// An empty text covers three cases: no search, no panel, or a panel whose price did not overflow.
// Callers can thus test for an overflow with isEmpty alone.
QString CuadroReglas::desborde_panel() const {
    const ListasBusqueda* l = listas();
    return l && l->panel() ? l->panel()->precio().desborde : QString();
}

void CuadroReglas::cargar_combo_grupos() {
    const QString proveedor = c_.Combo_proveedor->currentText();
    // Remembers the count so that the last line can tell whether the signal already did the work.
    // If it was 4 and the group change filled the articles, it is now 5 and nothing more is done;
    // if it is still 4, the articles are filled directly.
    const int antes = articulosCargados_;
    DB_Functions::llenar_combo(Reglas_Descuento::consulta_grupos(), c_.Combo_grupo, QString(), DB_Functions::kSelectorListas,
                               {proveedor});
    Dialogos::ayuda_plana(*c_.Combo_proveedor, c_.Combo_proveedor->currentText());
    // Choosing the first group has just filled the article list for it, unless the
    // supplier has no group: filling it again would list the same articles.
    if (articulosCargados_ == antes) cargar_combo_articulos();
}

void CuadroReglas::cargar_combo_articulos() {
    const QString proveedor = c_.Combo_proveedor->currentText();
    const QString grupo = c_.Combo_grupo->currentText();
    // The exclusions come from the grid, not from the table, so the grid has to be reloaded before
    // this runs whenever a rule has been added or taken away.
    const QStringList excluidos = Reglas_Descuento::articulos_con_regla(filas_reglas(*c_.DataGridViewProveedores), proveedor, grupo);
    Dialogos::ayuda_plana(*c_.Combo_grupo, grupo);
    DB_Functions::Parametros parametros{proveedor, grupo};
    // The values follow the order of the statement: supplier, group, then one for each excluded
    // article. The statement is built for exactly that number of exclusions, so the two must be
    // made from the same list.
    for (const QString& articulo : excluidos) parametros << articulo;
    DB_Functions::llenar_combo(Reglas_Descuento::consulta_articulos(int(excluidos.size())), c_.Combo_articulo, kTodosLosArticulos,
                               DB_Functions::kSelectorListas, parametros);
    ++articulosCargados_;
    Dialogos::ayuda_plana(*c_.Combo_articulo, c_.Combo_articulo->currentText());
}

bool CuadroReglas::existe_configuracion_descuento() {
    const QString proveedor = c_.Combo_proveedor->currentText();
    const QString grupo = c_.Combo_grupo->currentText();
    const QString articulo = c_.Combo_articulo->currentText();
    const ListGrid& grilla = *c_.DataGridViewProveedores;
    // All three texts must match. A rule for the whole group and another for a single article of
    // it are different rules and can exist side by side.
    for (int i = 0; i < grilla.Rows(); ++i)
        if (grilla.CellText(i, 0) == proveedor && grilla.CellText(i, 1) == grupo && grilla.CellText(i, 2) == articulo) return true;
    if (Reglas_Descuento::existe_en_tabla(proveedor, grupo, articulo)) {
        recargar_grilla();
        return true;
    }
    return false;
}

void CuadroReglas::Command_agregar_provedor_Click() {
    QString descuento = c_.agregar_Descuento->text();
    QString ganancia = c_.agregar_ganancia->text();
    // The discount is checked first and the margin second, and the first refusal ends the click,
    // so the user sees one message at a time. The conditional passes the variable itself, which
    // lets aceptar_formula put the stored form into `descuento` or `ganancia`.
    for (const bool esGanancia : {false, true})
        if (!aceptar_formula(esGanancia, esGanancia ? ganancia : descuento)) return;
    const QString proveedor = c_.Combo_proveedor->currentText();
    const QString grupo = c_.Combo_grupo->currentText();
    if (existe_configuracion_descuento()) {
        informar(QStringLiteral("Los valores de descuento y ganancia para el proveedor ") + kComillas + proveedor + kComillas +
                     QStringLiteral(" y el grupo ") + kComillas + grupo + kComillas +
                     QStringLiteral(" ya estan definidos. Los porcentajes generales deben informarse directamente en el cuadro superior."),
                 kTituloErrorDatos);
        return;
    }
    const QString articulo = c_.Combo_articulo->currentText();
    const QString codigo = General_Functions::texto_antes_de_guion(articulo);
    // A rule for one article hangs on its code, so a choice with nothing, or just a space, before
    // the dash is turned away before anything is written.
    if (codigo.isEmpty() || codigo == QLatin1String(" ")) {
        informar(QStringLiteral("El artículo ") + articulo +
                     QStringLiteral(" no posse un código y por lo tanto no puede asignarse un descuento y ganancia a nivel de artículo. "
                                    "Intente a definir la ganancia y el descuento a nivel de grupo."),
                 kTituloErrorDatos);
        return;
    }
    // This is a notice, not a question: the rule is added after it is closed. Choosing the whole
    // group skips it, since no article code is involved.
    if (articulo != kTodosLosArticulos) {
        informar(QStringLiteral("Usted está por configurar los porcentajes de ganancia y descuento a nivel de artículo. Brisolvek no puede "
                                "garantizar que en el futuro, el proveedor ") +
                     proveedor + QStringLiteral(" mantendrá el código ") + codigo + QStringLiteral(" para el artículo ") + articulo +
                     QStringLiteral(" en el futuro. Úselo teniendo en cuenta esta salvedad y revise semanalmente, en la la solapa "
                                    "\"Novedades\", los \"Cambios de Descripción\" realizados po el proveedor."),
                 QStringLiteral("Artículo con ganancia y descuento específicos"));
    }
    // Taken before the change so that the new rule answers only for an overflow it caused. If the
    // panel was already over the limit, the rule is kept even when the price is still too large
    // afterwards.
    const bool yaDesbordaba = !desborde_panel().isEmpty();
    // Adding and undoing share these steps, and their order counts: the table is written, the grid
    // reloaded from it, the lists refilled against the new grid, and the panel priced last with
    // the new rows. Refilling can change what the lists have chosen, so the undo uses the
    // supplier, group and article texts copied earlier. It cannot remove an older rule, because an
    // existing one already ended the click above.
    const auto agregar_o_quitar = [&](bool agregar) {
        if (agregar) Reglas_Descuento::insertar(proveedor, grupo, articulo, descuento, ganancia);
        else Reglas_Descuento::borrar(proveedor, grupo, articulo);
        recargar_grilla();
        cargar_combo_grupos();
        cargar_combo_articulos();
        repreciar_panel(filas_reglas(*c_.DataGridViewProveedores));
    };
    agregar_o_quitar(true);
    // A margin that prices the panel's article beyond any price is refused where it was typed.
    if (const QString desborde = desborde_panel(); !yaDesbordaba && !desborde.isEmpty()) {
        agregar_o_quitar(false);
        rechazar_regla(true, ganancia, QStringLiteral("con esa ganancia ") + desborde);
    }
}

void CuadroReglas::DataGridViewProveedores_AfterEdit(int fila, int columna, QString& valor, bool& cancelar) {
    // The supplier, group and article columns identify the rule and are never stored from here.
    if (columna != 3 && columna != 4) return;
    // A cell takes what the rules box takes: "-5" or a discount above 100 is refused, saying why.
    if (!aceptar_formula(columna == 4, valor)) {
        cancelar = true;
        return;
    }
    const ListGrid& grilla = *c_.DataGridViewProveedores;
    const bool yaDesbordaba = !desborde_panel().isEmpty();
    // Used once to store the new formula and again to put the old one back. The rule is found by
    // the texts of columns 0 to 2 in the edited row.
    const auto guardar = [&](const QString& formula) {
        Reglas_Descuento::actualizar(columna, formula, grilla.CellText(fila, 0), grilla.CellText(fila, 1), grilla.CellText(fila, 2));
        // The grid takes the new value after this returns: the panel is priced with it already.
        QList<FilaRegla> filas = filas_reglas(grilla);
        // Only the copied list receives the formula, in the field that matches the column; the row
        // is checked against the list's size before it is indexed.
        if (fila >= 0 && fila < filas.size()) (columna == 3 ? filas[fila].descuento : filas[fila].ganancia) = formula;
        repreciar_panel(filas);
    };
    guardar(valor);
    if (const QString desborde = desborde_panel(); !yaDesbordaba && !desborde.isEmpty()) {
        // The grid has not taken the new text yet, so the cell still holds the former formula. If
        // a margin of "30" was being replaced, "30" goes back to the table and the panel is priced
        // with it again, while `cancelar` leaves the cell as it was.
        guardar(grilla.CellText(fila, columna));
        cancelar = true;
        rechazar_regla(columna == 4, valor, QStringLiteral("con esa fórmula ") + desborde);
    }
}

void CuadroReglas::borrar_configuracion_descuento() {
    ListGrid& grilla = *c_.DataGridViewProveedores;
    if (!grilla.RowSelected(-1)) {
        informar(QStringLiteral("Antes de eliminar, debe seleccionar una fila en el cuadro de los proveedores."), kTituloErrorBorrar);
        return;
    }
    // Row -1 stands for the selected row. The texts are copied now because the question, the
    // delete and the group check need them, and the row itself is gone after DeleteSelected.
    const QString proveedor = grilla.CellText(-1, 0);
    const QString grupo = grilla.CellText(-1, 1);
    const QString articulo = grilla.CellText(-1, 2);
    // The general row carries the percentages that apply to the whole list, so it can be edited
    // but not deleted.
    if (grupo == kGrupoGeneral) {
        informar(QStringLiteral("El valor 'General para la lista' no puede ser eliminado ya que se utiliza para calcular todos los "
                                "descuentos y ganancias a nivel global para la lista seleccionada."),
                 kTituloErrorBorrar);
        return;
    }
    const auto respuesta = Dialogos::instancia().mensaje(
        QStringLiteral("¿Está seguro que desea borrar la configuración del grupo ") + kComillas + grupo + kComillas +
            QStringLiteral(" y el proveedor ") + kComillas + proveedor + kComillas + QStringLiteral("?"),
        Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta, QStringLiteral("Borrar configuración del proveedor"), Dialogos::Respuesta::No);
    if (respuesta != Dialogos::Respuesta::Si) return;
    // The stored rule goes first, then its grid row. The panel is priced last, from the rows that
    // remain, so the deleted rule no longer counts.
    Reglas_Descuento::borrar(proveedor, grupo, articulo);
    grilla.DeleteSelected();
    repreciar_panel(filas_reglas(grilla));
    General_Functions::escribir_log(QStringLiteral("Configuración - se borro un proveedor/grupo de la grilla de descuento/ganancia"),
                                    QStringLiteral("A"));
}

}  // namespace Tab_Listas

#include "moc_cuadro_reglas.cpp"
