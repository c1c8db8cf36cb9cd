// The margin and discount rules box on the main window's controls, over the demo databases.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/db_functions.h"
#include "core/log.h"
#include "grid/listgrid.h"
#include "pricelists/cargar_grilla.h"
#include "pricelists/cuadro_reglas.h"
#include "pricelists/reglas_descuento.h"
#include "pricelists/ubicacion_cuadro_reglas.h"
#include "shell/frmmain.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/pitidos_contados.h"

namespace {

using Tab_Listas::kGrupoGeneral;
using Tab_Listas::kTodosLosArticulos;

// The demo lists already hold this supplier with the groups Cables, Iluminación and Térmicas y
// disyuntores, so tests can add rules for it without inserting articles first.
const QString kDistribuidora = QStringLiteral("Distribuidora Eléctrica Sur");
const QString kErrorFormula = QStringLiteral("Hay un error en la formula del descuento. Por favor corríjala e intente nuevamente");
const QString kErrorGanancia = QStringLiteral("Hay un error en la formula de la ganancia. Por favor corríjala e intente nuevamente");

// Returns void because ASSERT_TRUE needs that. A failed statement ends this helper and is
// reported, but the calling test carries on.
void sql_clientes(const QString& sql, const DB_Functions::Parametros& parametros = {}) {
    ASSERT_TRUE(DB_Functions::ejecutar_sql(sql, QStringLiteral("internal"), parametros)) << sql.toStdString();
}

// The permit is created before the statement and lives until the helper returns, so it covers this
// one write and nothing after it.
void sql_listas(const QString& sql, const DB_Functions::Parametros& parametros = {}) {
    DB_Functions::PermisoEscrituraListas permiso;
    ASSERT_TRUE(DB_Functions::ejecutar_sql(sql, DB_Functions::kSelectorListas, parametros)) << sql.toStdString();
}

// Writes a rule straight into the table, past the rules box and its checks. Called before
// iniciar(), the rule is picked up when the grid loads; called after it, the table holds a rule
// that the grid does not show yet. The margin is left empty and the rule is marked as deletable.
void regla_en_tabla(const QString& proveedor, const QString& grupo, const QString& articulo, const QString& descuento = QString()) {
    sql_clientes(QStringLiteral("INSERT INTO Brisolvek_descuentos (Proveedor, Grupo, Articulo, Descuento, Ganancia, borrable) "
                               "VALUES (?,?,?,?,'','true')"),
                {proveedor, grupo, articulo, descuento});
}

// The count comes back as text, so callers compare it with "1" or "0" strings. The condition is
// joined to the SQL as it stands; values with apostrophes, such as D'Amico, must go through
// parametros and a question mark.
QString contar_reglas(const QString& condicion, const DB_Functions::Parametros& parametros = {}) {
    return DB_Functions::obtener_valor(QStringLiteral("SELECT count(*) FROM Brisolvek_descuentos WHERE ") + condicion,
                                       QStringLiteral("internal"), parametros);
}

// Keeps the order of the combo, so comparing the result with a list checks the sequence of the
// entries as well as their presence.
QStringList items(const QComboBox* combo) {
    QStringList lista;
    for (int i = 0; i < combo->count(); ++i) lista << combo->itemText(i);
    return lista;
}

// The main window's rules box as the configuration tab sets it up: the grid's columns, the
// supplier list (its first supplier chosen), then the grid loaded.
class CuadroReglasTest : public ::testing::Test {
protected:
    // The member databases already exist when this body runs, so the rows go into them. The
    // window's hooks are static and outlive any one test, hence the reset here and again in the
    // destructor. The supplier, its group and one article carry apostrophes, and one article has
    // no code, to give the later tests their awkward names.
    CuadroReglasTest() {
        frmMain::enganches() = {};
        sql_listas(QStringLiteral("INSERT INTO xls_Proveedores (Proveedor, codigo_interno) VALUES (?, 'DA07')"), {QStringLiteral("D'Amico")});
        for (const QStringList& a : {QStringList{"DA-1", "Llave 'inglesa'"}, QStringList{"DA-2", "Pinza"}, QStringList{"", "Sin código"}})
            sql_listas(QStringLiteral("INSERT INTO xls_listas (Proveedor, Grupo, Codigo, Descripcion, Precio, Moneda) VALUES (?,?,?,?,10,'1')"),
                      {QStringLiteral("D'Amico"), QStringLiteral("Bulonería O'Hara"), a.at(0), a.at(1)});
    }
    ~CuadroReglasTest() override { frmMain::enganches() = {}; }

    // Kept apart from the constructor so that a test can first put rules in the table and have the
    // grid load them. Everything that uses ventana, cuadro or grilla() needs this call before it.
    void iniciar() {
        ventana = std::make_unique<frmMain>();
        Tab_Listas::Inicializar_cuadro_reglas(*ventana);
        Tab_Listas::cargar_grilla(*ventana, QString(), Tab_Listas::kGrillaProveedores);
        cuadro = Tab_Listas::CuadroReglas::de(*ventana);
        ASSERT_NE(cuadro, nullptr);
        // Messages raised while starting up are dropped, so the tests can count from zero the ones
        // their own actions cause.
        dialogos.llamadas.clear();
    }
    ListGrid& grilla() { return *ventana->DataGridViewProveedores(); }
    // Looks a rule up by the three columns that identify it: supplier, group and article, compared
    // exactly. Returns -1 when the grid has no such row. An index is good only until rows are
    // added, deleted or reloaded, so look it up again after such a change.
    int fila_de(const QString& proveedor, const QString& grupo, const QString& articulo) {
        for (int i = 0; i < grilla().Rows(); ++i)
            if (grilla().CellText(i, 0) == proveedor && grilla().CellText(i, 1) == grupo && grilla().CellText(i, 2) == articulo) return i;
        return -1;
    }
    // The order matters: choosing the supplier refills the groups and the articles, and the
    // articles offered depend on the group. Setting a text that a non-editable combo does not
    // contain leaves its choice unchanged, so the final check catches an article that was not on
    // offer.
    void elegir(const QString& proveedor, const QString& grupo, const QString& articulo) {
        ventana->Combo_proveedor()->setCurrentText(proveedor);
        ventana->Combo_grupo()->setCurrentText(grupo);
        ventana->Combo_articulo()->setCurrentText(articulo);
        ASSERT_EQ(ventana->Combo_articulo()->currentText(), articulo);
    }
    // Goes through the real button. click() runs the connected slots before it returns, so the
    // table, the grid and the recorded messages can be read straight afterwards. A message that
    // needs an answer must have it queued beforehand.
    void agregar(const QString& descuento, const QString& ganancia) {
        ventana->agregar_Descuento()->setText(descuento);
        ventana->agregar_ganancia()->setText(ganancia);
        ventana->Command_agregar_provedor()->click();
    }

    // Members are destroyed in reverse order: the window goes first, while the scripted dialogs
    // and the databases it may use are still there. Keep the databases and dialogs declared above
    // the window.
    BasesDemo bases;
    DialogosGuion dialogos;
    std::unique_ptr<frmMain> ventana;
    // Obtained from the window in iniciar() and not deleted here; null until then.
    Tab_Listas::CuadroReglas* cuadro = nullptr;
};

TEST_F(CuadroReglasTest, ElegirUnProveedorLlenaSusGruposYLosArticulosSinReglaPropia) {
    iniciar();
    EXPECT_EQ(ventana->Combo_proveedor()->currentText(), QStringLiteral("D'Amico"));
    EXPECT_EQ(items(ventana->Combo_grupo()), QStringList{QStringLiteral("Bulonería O'Hara")});
    // An entry is the code, " - " and the description, so the article without a code starts with a
    // space and a dash. The choice for all articles comes before them.
    EXPECT_EQ(items(ventana->Combo_articulo()),
              (QStringList{kTodosLosArticulos, QStringLiteral(" - Sin código"), QStringLiteral("DA-1 - Llave 'inglesa'"),
                           QStringLiteral("DA-2 - Pinza")}));

    ventana->Combo_proveedor()->setCurrentText(kDistribuidora);
    EXPECT_EQ(items(ventana->Combo_grupo()),
              (QStringList{QStringLiteral("Cables"), QStringLiteral("Iluminación"), QStringLiteral("Térmicas y disyuntores")}));
    EXPECT_EQ(ventana->Combo_articulo()->currentText(), kTodosLosArticulos);
    // Entry 0 is the choice for all articles, so this leaves at least two real articles: one to
    // take a rule below and one to remain.
    EXPECT_GT(ventana->Combo_articulo()->count(), 2);
    EXPECT_EQ(ventana->Combo_proveedor()->toolTip(), kDistribuidora);

    // An article that gets its own rule is no longer offered for that group.
    const QString articulo = ventana->Combo_articulo()->itemText(1);
    elegir(kDistribuidora, QStringLiteral("Cables"), articulo);
    agregar(QStringLiteral("10"), QStringLiteral("20"));
    // Adding keeps the chosen group, but the article list is filled again without the article just
    // used and goes back to the all-articles entry.
    EXPECT_EQ(ventana->Combo_grupo()->currentText(), QStringLiteral("Cables"));
    EXPECT_FALSE(items(ventana->Combo_articulo()).contains(articulo));
    EXPECT_EQ(ventana->Combo_articulo()->currentText(), kTodosLosArticulos);
}

TEST_F(CuadroReglasTest, UnaReglaAgregadaLlegaALaTablaALaGrillaYALaBusquedaDePrecios) {
    iniciar();
    elegir(kDistribuidora, QStringLiteral("Iluminación"), kTodosLosArticulos);
    agregar(QStringLiteral("10+5"), QStringLiteral("30"));
    // A rule for all articles is stored without a word; a rule for a single article is announced,
    // as the apostrophes test shows.
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
    EXPECT_EQ(contar_reglas(QStringLiteral("Proveedor = ? AND Grupo = ? AND Articulo = ? AND Descuento = '10+5' AND Ganancia = '30' AND borrable = 'true'"),
                     {kDistribuidora, QStringLiteral("Iluminación"), kTodosLosArticulos}),
              QStringLiteral("1"));
    const int fila = fila_de(kDistribuidora, QStringLiteral("Iluminación"), kTodosLosArticulos);
    ASSERT_GE(fila, 0);
    const auto filas = Tab_Listas::filas_reglas(grilla());
    // DES-1 has no rule of its own, so the lookup reaches the discount of its group, 10+5, just
    // added for all articles.
    EXPECT_EQ(Tab_Listas::obtener_descuento_proveedor(filas, kDistribuidora, QStringLiteral("Iluminación"), QStringLiteral("DES-1")),
              QStringLiteral("10+5"));

    // An edit of the discount is seen by the next lookup and stored.
    QString valor = QStringLiteral("12");
    bool cancelar = false;
    // The handler is called directly, as the grid would after an edit in column 3, the discount.
    // It may change valor and sets cancelar to refuse the edit.
    cuadro->DataGridViewProveedores_AfterEdit(fila, 3, valor, cancelar);
    // With no real cell editor involved, the test itself puts the accepted text in the cell. The
    // lookup reads the grid rows and not the table, so without this it would still find 10+5.
    grilla().SetCellText(fila, 3, valor);
    EXPECT_FALSE(cancelar);
    EXPECT_EQ(Tab_Listas::obtener_descuento_proveedor(Tab_Listas::filas_reglas(grilla()), kDistribuidora, QStringLiteral("Iluminación"),
                                                      QStringLiteral("DES-1")),
              QStringLiteral("12"));
    EXPECT_EQ(contar_reglas(QStringLiteral("Grupo = 'Iluminación' AND Descuento = '12'")), QStringLiteral("1"));
}

// One refused add: what is typed in the two boxes, and the message and title expected for it.
struct CasoRechazo {
    const char* nombre;
    QString descuento;
    QString ganancia;
    QString texto;  // the start of the message
    QString titulo;
};

// Six adds are refused here for different reasons: three bad formulas, two rules that already
// exist and one article without a code. Each must show one message, and the table must end with
// the number of rules it began with.
TEST_F(CuadroReglasTest, LosAgregadosRechazadosMuestranSuMensajeYNoEscribenNada) {
    regla_en_tabla(kDistribuidora, QStringLiteral("Cables"), kTodosLosArticulos);  // the grid shows it
    iniciar();
    regla_en_tabla(kDistribuidora, QStringLiteral("Iluminación"), kTodosLosArticulos);  // only the table holds it
    // Counted after loading, because the load itself adds whole-list rules, and after both rules
    // placed by hand. A count taken earlier would not match at the end even if no add wrote
    // anything.
    const QString total = contar_reglas(QStringLiteral("1=1"));
    // With both formulas wrong, the discount's message is the one shown and the margin's does not
    // follow it: one add gives one message.
    for (const CasoRechazo& c : {CasoRechazo{"descuento", "10+", "5", kErrorFormula, QStringLiteral("Error en el descuento")},
                                 CasoRechazo{"ganancia", "5", "(", kErrorGanancia, QStringLiteral("Error en la ganancia")},
                                 CasoRechazo{"los dos", "(", "(", kErrorFormula, QStringLiteral("Error en el descuento")}}) {
        dialogos.llamadas.clear();
        // This group has no rule in the grid or the table, so a refusal here can come only from
        // the formulas and not from a duplicate.
        elegir(kDistribuidora, QStringLiteral("Térmicas y disyuntores"), kTodosLosArticulos);
        agregar(c.descuento, c.ganancia);
        ASSERT_EQ(dialogos.llamadas.size(), 1) << c.nombre;
        EXPECT_EQ(dialogos.llamadas.at(0).texto, c.texto) << c.nombre;
        EXPECT_EQ(dialogos.llamadas.at(0).titulo, c.titulo) << c.nombre;
    }

    // A rule the grid shows, and one only the table holds: the grid is then reloaded.
    const QString duplicado = QStringLiteral("Los valores de descuento y ganancia para el proveedor \"") + kDistribuidora +
                              QStringLiteral("\" y el grupo \"%1\" ya estan definidos.");
    // Cables is found in the grid already loaded. Iluminación was inserted after the load, so the
    // grid alone would let it through and the table has to be consulted too. The formulas 1 and 2
    // are valid, which leaves the duplicate as the reason for the refusal.
    for (const QString& grupo : {QStringLiteral("Cables"), QStringLiteral("Iluminación")}) {
        dialogos.llamadas.clear();
        elegir(kDistribuidora, grupo, kTodosLosArticulos);
        agregar(QStringLiteral("1"), QStringLiteral("2"));
        ASSERT_EQ(dialogos.llamadas.size(), 1);
        EXPECT_TRUE(dialogos.llamadas.at(0).texto.startsWith(duplicado.arg(grupo))) << dialogos.llamadas.at(0).texto.toStdString();
        EXPECT_EQ(dialogos.llamadas.at(0).titulo, QStringLiteral("Error en los datos"));
    }
    EXPECT_GE(fila_de(kDistribuidora, QStringLiteral("Iluminación"), kTodosLosArticulos), 0) << "the grid was reloaded";

    // An article without a code.
    dialogos.llamadas.clear();
    elegir(QStringLiteral("D'Amico"), QStringLiteral("Bulonería O'Hara"), QStringLiteral(" - Sin código"));
    agregar(QStringLiteral("1"), QStringLiteral("2"));
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    // The double space is expected: the label of an article without a code begins with a space of
    // its own.
    EXPECT_TRUE(dialogos.llamadas.at(0).texto.startsWith(QStringLiteral("El artículo  - Sin código no posse un código")));
    EXPECT_EQ(contar_reglas(QStringLiteral("1=1")), total);
}

// Takes one rule whose supplier, group and article all contain apostrophes through adding,
// exclusion from the article list, the duplicate check and deletion. A step that pasted these
// values into its SQL without escaping them would fail or miss the row.
TEST_F(CuadroReglasTest, ConApostrofesSeAgregaSeExcluyeYSeBorraComoCualquierOtra) {
    iniciar();
    const QString prov = QStringLiteral("D'Amico");
    const QString grupo = QStringLiteral("Bulonería O'Hara");
    const QString articulo = QStringLiteral("DA-1 - Llave 'inglesa'");
    elegir(prov, grupo, articulo);
    agregar(QStringLiteral("5"), QStringLiteral("40"));
    // The article rule is announced, then stored.
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas.at(0).titulo, QStringLiteral("Artículo con ganancia y descuento específicos"));
    EXPECT_TRUE(dialogos.llamadas.at(0).texto.contains(QStringLiteral("el proveedor D'Amico mantendrá el código DA-1 para el artículo ") + articulo));
    EXPECT_EQ(contar_reglas(QStringLiteral("Proveedor = ? AND Grupo = ? AND Articulo = ?"), {prov, grupo, articulo}), QStringLiteral("1"));
    EXPECT_FALSE(items(ventana->Combo_articulo()).contains(articulo));
    EXPECT_TRUE(items(ventana->Combo_articulo()).contains(QStringLiteral("DA-2 - Pinza")));

    // The same article again: found in the grid.
    dialogos.llamadas.clear();
    // After the add the combo is back on all articles, and this group has no rule for all of them,
    // so nothing is found for the current choice.
    EXPECT_TRUE(cuadro->existe_configuracion_descuento() == false);
    // The article now has a rule and is no longer offered, so it must be put back by hand before
    // it can be chosen again. Only the article changes, and with it the answer turns to true.
    ventana->Combo_articulo()->addItem(articulo);
    ventana->Combo_articulo()->setCurrentText(articulo);
    EXPECT_TRUE(cuadro->existe_configuracion_descuento());

    const int fila = fila_de(prov, grupo, articulo);
    ASSERT_GE(fila, 0);
    // Deletion works on the selected row, so the row is made current and also selected; without a
    // selection the button only asks for one.
    grilla().RowColSet(fila, 0);
    grilla().SetRowSelected(fila, true);
    // The question is asked inside the click, so its answer has to be waiting before the button is
    // pressed.
    dialogos.respuestas = {Dialogos::Respuesta::Si};
    ventana->Command_borrar_provedor()->click();
    EXPECT_EQ(contar_reglas(QStringLiteral("Articulo = ?"), {articulo}), QStringLiteral("0"));
    EXPECT_EQ(fila_de(prov, grupo, articulo), -1);
}

// Covers the button with nothing selected, with the whole-list rule, and with a group rule
// answered first No and then Yes. After each attempt on a row the table and the grid must agree on
// whether the rule is still there.
TEST_F(CuadroReglasTest, BorrarPreguntaYRespetaLaRespuestaYNuncaBorraLaReglaGeneral) {
    regla_en_tabla(kDistribuidora, QStringLiteral("Cables"), kTodosLosArticulos, QStringLiteral("3"));
    iniciar();
    // Nothing selected.
    grilla().SelectedClearAll();
    ventana->Command_borrar_provedor()->click();
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas.at(0).texto, QStringLiteral("Antes de eliminar, debe seleccionar una fila en el cuadro de los proveedores."));

    // D'Amico's whole-list row was added by the load; Distribuidora has only its group rule.
    struct Caso {
        QString proveedor;
        QString grupo;
        Dialogos::Respuesta respuesta;
        QString queda;  // rows of that supplier and group left in the table
        bool pregunta;
    };
    // The order of the cases counts: No must leave the Cables rule in place for the Yes that
    // follows it. The whole-list rule is refused before any question, although a Yes is waiting.
    for (const Caso& c : {Caso{"D'Amico", kGrupoGeneral, Dialogos::Respuesta::Si, "1", false},
                          Caso{kDistribuidora, "Cables", Dialogos::Respuesta::No, "1", true},
                          Caso{kDistribuidora, "Cables", Dialogos::Respuesta::Si, "0", true}}) {
        dialogos.llamadas.clear();
        const int fila = fila_de(c.proveedor, c.grupo, kTodosLosArticulos);
        ASSERT_GE(fila, 0);
        grilla().RowColSet(fila, 0);
        grilla().SetRowSelected(fila, true);
        // The queue is replaced, not added to. The Yes that the whole-list case does not use would
        // otherwise answer the next question, where No is meant.
        dialogos.respuestas = {c.respuesta};
        ventana->Command_borrar_provedor()->click();
        ASSERT_EQ(dialogos.llamadas.size(), 1);
        if (c.pregunta) {
            EXPECT_EQ(dialogos.llamadas.at(0).texto,
                      QStringLiteral("¿Está seguro que desea borrar la configuración del grupo \"Cables\" y el proveedor \"") + kDistribuidora +
                          QStringLiteral("\"?"));
            EXPECT_EQ(dialogos.llamadas.at(0).botones, Dialogos::Botones::SiNo);
        } else {
            EXPECT_TRUE(dialogos.llamadas.at(0).texto.startsWith(QStringLiteral("El valor 'General para la lista' no puede ser eliminado")));
        }
        EXPECT_EQ(contar_reglas(QStringLiteral("Proveedor = ? AND Grupo = ?"), {c.proveedor, c.grupo}), c.queda);
        // The grid must show the row exactly when the table still holds it, so a refused or
        // declined deletion may not remove it from view.
        EXPECT_EQ(fila_de(c.proveedor, c.grupo, kTodosLosArticulos) >= 0, c.queda == QLatin1String("1"));
    }
    QFile log(General_Functions::ruta_log());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Three deletions were tried on rows and one was confirmed; the refused and the declined one
    // must leave no such line in the log.
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(QStringLiteral("Configuración - se borro un proveedor/grupo de la grilla de descuento/ganancia")), 1);
}

// The cases run in sequence on one row, so a refused edit is checked against the value an earlier
// case stored: "3+" in the margin must leave the 35 saved just before.
TEST_F(CuadroReglasTest, EditarEnLaGrillaGuardaSoloFormulasValidasDeDescuentoYGanancia) {
    iniciar();
    const int fila = fila_de(kDistribuidora, kGrupoGeneral, kTodosLosArticulos);
    ASSERT_GE(fila, 0);
    struct Caso {
        int columna;
        QString valor;
        bool cancelado;
        QString condicion;  // holds on the whole-list row afterwards
    };
    // Columns 3 and 4 are the discount and the margin. For the group and article columns the
    // handler neither cancels nor stores: "3+" in column 2 is no formula error, and "Otro grupo"
    // does not reach the table.
    for (const Caso& c : {Caso{3, "10+5", false, "Descuento = '10+5'"}, Caso{4, "35", false, "Ganancia = '35'"},
                          Caso{4, "3+", true, "Ganancia = '35'"}, Caso{3, "(", true, "Descuento = '10+5'"},
                          Caso{1, "Otro grupo", false, "Grupo = 'General para la lista'"}, Caso{2, "3+", false, "Ganancia = '35'"}}) {
        dialogos.llamadas.clear();
        QString valor = c.valor;
        bool cancelar = false;
        cuadro->DataGridViewProveedores_AfterEdit(fila, c.columna, valor, cancelar);
        EXPECT_EQ(cancelar, c.cancelado) << c.columna << " " << c.valor.toStdString();
        ASSERT_EQ(dialogos.llamadas.size(), c.cancelado ? 1 : 0);
        if (c.cancelado) {
            EXPECT_EQ(dialogos.llamadas.at(0).texto, c.columna == 4 ? kErrorGanancia : kErrorFormula);
        }
        // For the columns that are not stored, the condition names a value that must still be in
        // place, so it also catches an edit written to the wrong field.
        EXPECT_EQ(contar_reglas(QStringLiteral("Proveedor = ? AND ") + c.condicion, {kDistribuidora}), QStringLiteral("1")) << c.condicion.toStdString();
    }
}

// A rule's cell takes a percentage as the rules box does: "12.5" is 12,5; a negative, a
// discount above 100 or a number no price carries is refused saying what is wrong, and the
// stored rule stays.
TEST_F(CuadroReglasTest, UnaCeldaDeReglaGuardaElPorcentajeEscritoOLoRechazaDiciendoPorQue) {
    iniciar();
    const int fila = fila_de(kDistribuidora, kGrupoGeneral, kTodosLosArticulos);
    ASSERT_GE(fila, 0);
    // A dot followed by three digits and a comma is a thousands separator, so "1.234,56" is read
    // as 1234.56 and refused as above 100, while the dot in "12.5" is a decimal point. A margin of
    // 150 is accepted where a discount of 150 is not. The thirty-digit number is refused for its
    // digits in both columns, even in the discount, where it is also above 100.
    const struct {
        int columna;
        const char* escrito;
        const char* guardado;  // nullptr: refused
        const char* motivo;
    } casos[] = {
        {3, "12.5", "12,5", nullptr},
        {3, "1.234,56", nullptr, "entre 0 y 100"},
        {3, "150", nullptr, "entre 0 y 100"},
        {3, "-5", nullptr, "negativo"},
        {3, "0", "0", nullptr},
        {4, "12.5", "12,5", nullptr},
        {4, "150", "150", nullptr},
        {4, "-5", nullptr, "negativo"},
        {4, "123456789012345678901234567890", nullptr, "cifras"},
        {3, "123456789012345678901234567890", nullptr, "cifras"},
    };
    // The last accepted text of each column, indexed by column number, hence five places although
    // just 3 and 4 are used. After the discounts "12,5" and "0", a refused discount must find "0"
    // still stored.
    QString antes[5];
    for (const auto& c : casos) {
        const QString campo = c.columna == 3 ? QStringLiteral("Descuento") : QStringLiteral("Ganancia");
        dialogos.llamadas.clear();
        QString valor = QString::fromUtf8(c.escrito);
        bool cancelar = false;
        cuadro->DataGridViewProveedores_AfterEdit(fila, c.columna, valor, cancelar);
        EXPECT_EQ(cancelar, c.guardado == nullptr) << c.escrito;
        const QString guardado = c.guardado ? QString::fromUtf8(c.guardado) : antes[c.columna];
        if (c.guardado) {
            // valor works both ways: the handler rewrites the typed "12.5" as "12,5", the same
            // text that goes to the table.
            EXPECT_EQ(valor, guardado) << c.escrito;
            EXPECT_TRUE(dialogos.llamadas.isEmpty()) << c.escrito;
            antes[c.columna] = guardado;
        } else {
            ASSERT_EQ(dialogos.llamadas.size(), 1) << c.escrito;
            EXPECT_TRUE(dialogos.llamadas.at(0).texto.contains(QString::fromUtf8(c.motivo))) << dialogos.llamadas.at(0).texto.toStdString();
            // The refusal must quote what was typed, besides giving the reason.
            EXPECT_TRUE(dialogos.llamadas.at(0).texto.contains(QString::fromUtf8(c.escrito))) << c.escrito;
        }
        // Runs after accepted and refused edits alike. There is nothing to compare until the
        // column has had one accepted value.
        if (!antes[c.columna].isEmpty()) {
            EXPECT_EQ(contar_reglas(QStringLiteral("Proveedor = ? AND Grupo = ? AND ") + campo + QStringLiteral(" = ?"),
                                    {kDistribuidora, kGrupoGeneral, antes[c.columna]}),
                      QStringLiteral("1"))
                << c.escrito;
        }
    }
}

// Unlike the tests that call AfterEdit themselves, this one drives the grid with mouse and keys,
// so it also checks that a click opens the editor and that Enter reaches the handler that stores
// the rule.
TEST_F(CuadroReglasTest, UnClicEnLaGananciaDeUnaFilaLaEditaYEnterLaGuarda) {
    iniciar();
    const int fila = fila_de(kDistribuidora, kGrupoGeneral, kTodosLosArticulos);
    ASSERT_GE(fila, 0);
    // The grid shown on its own, in pixels and without its column headers, so that a row's
    // cells lie at the sums of the row heights and column widths.
    ListGrid& g = grilla();
    // Without a parent the grid becomes a window of its own and can be shown without showing the
    // main window.
    g.setParent(nullptr);
    g.SetScaleUnits(3);
    g.SetColumnHeaders(false);
    g.resize(900, 400);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    // Aims at the middle of the margin cell: half of its own size plus the columns and rows before
    // it. With four columns of 100 and a margin column of 80, x would be 4 * 100 + 40 = 440.
    double x = g.ColWidth(4) / 2, y = g.RowHeight(fila) / 2;
    for (int c = 0; c < 4; ++c) x += g.ColWidth(c);
    for (int f = 0; f < fila; ++f) y += g.RowHeight(f);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(int(x), int(y)));
    ASSERT_EQ(g.row(), fila);
    // findChild gives null when the grid has no editor, so the pointer is tested before its
    // visibility.
    QLineEdit* editor = g.findChild<QLineEdit*>();
    ASSERT_TRUE(editor && editor->isVisible()) << "a click on the margin cell does not start its edit";
    QTest::keyClicks(editor, QStringLiteral("30+10"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(contar_reglas(QStringLiteral("Proveedor = ? AND Grupo = ? AND Ganancia = '30+10'"), {kDistribuidora, kGrupoGeneral}),
              QStringLiteral("1"));
    EXPECT_EQ(g.CellText(fila, 4), QStringLiteral("30+10"));
    // A click on the supplier's name edits no name: the supplier, group and article columns are locked.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(int(g.ColWidth(0) / 2), int(y)));
    // The click falls on the same row, in column 0. The current cell must not move to a locked
    // column, and the name must be unchanged after the keys that follow.
    EXPECT_NE(g.Col(), 0);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(g.CellText(fila, 0), kDistribuidora);
    g.hide();
    // Gives the grid back to the window, which deletes its children when it is destroyed.
    g.setParent(ventana.get());
}

TEST_F(CuadroReglasTest, LasTeclasDeLasCajasDeFormulaFiltranYEnterRevisaLaFormula) {
    iniciar();
    PitidosContados pitidos;
    QLineEdit* descuento = ventana->agregar_Descuento();
    QTest::keyClicks(descuento, QStringLiteral("10a-5"));
    EXPECT_EQ(descuento->text(), QStringLiteral("10-5"));
    // Only the letter is rejected, with one beep. The minus stays, because a discount formula may
    // subtract.
    EXPECT_EQ(pitidos.cantidad, 1);
    QTest::keyClick(descuento, Qt::Key_Return);
    EXPECT_EQ(pitidos.cantidad, 2);
    EXPECT_TRUE(dialogos.llamadas.isEmpty()) << "a valid formula only beeps";

    // A minus in a margin refuses what was typed, and says so: no "10+" is left of "10-+".
    QLineEdit* ganancia = ventana->agregar_ganancia();
    QTest::keyClicks(ganancia, QStringLiteral("10-+"));
    EXPECT_EQ(ganancia->text(), QString());
    // This notice is recorded in avisos and not in llamadas, so it does not add to the single
    // message expected after Enter below.
    ASSERT_FALSE(dialogos.avisos.isEmpty());
    EXPECT_TRUE(dialogos.avisos.last().startsWith(QStringLiteral("Aquí no se admiten números negativos."))) << dialogos.avisos.last().toStdString();
    QTest::keyClick(ganancia, Qt::Key_Backspace);
    QTest::keyClicks(ganancia, QStringLiteral("10+"));
    QTest::keyClick(ganancia, Qt::Key_Return);
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas.at(0).texto, kErrorGanancia);
    // The wrong formula stays in the box to be corrected.
    EXPECT_EQ(ganancia->text(), QStringLiteral("10+"));

    // The decimal point types the number meant: "12.5" is 12,5, not 125.
    descuento->selectAll();
    QTest::keyClicks(descuento, QStringLiteral("12.5"));
    QTest::keyClick(descuento, Qt::Key_Return);
    EXPECT_EQ(descuento->text(), QStringLiteral("12,5"));
}

TEST_F(CuadroReglasTest, LaAdvertenciaNombraSoloLasReglasDeGruposQueLasListasYaNoTienen) {
    iniciar();
    // The load has already left whole-list rules in the table; these belong to no group of the
    // lists and must not be reported.
    Tab_Listas::advertir_descuentos_sin_grupo();
    EXPECT_TRUE(dialogos.llamadas.isEmpty()) << "silent without group rules";

    regla_en_tabla(kDistribuidora, QStringLiteral("Cables"), kTodosLosArticulos);
    regla_en_tabla(kDistribuidora, QStringLiteral("Grupo Viejo"), kTodosLosArticulos);
    regla_en_tabla(QStringLiteral("D'Amico"), QStringLiteral("bulonería o'hara"), kTodosLosArticulos);  // case does not count
    // The supplier itself is missing from the lists, and its rule is not named: the warning covers
    // groups that a supplier still in the lists no longer has.
    regla_en_tabla(QStringLiteral("Proveedor Ausente"), QStringLiteral("Otro"), kTodosLosArticulos);
    // A rule for one article counts like a rule for the whole group. The warning has one line for
    // each rule, so Grupo Viejo is expected twice below.
    regla_en_tabla(kDistribuidora, QStringLiteral("Grupo Viejo"), QStringLiteral("X-1 - Artículo"));
    Tab_Listas::advertir_descuentos_sin_grupo();
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    const QString linea = QStringLiteral("    Proveedor: ") + kDistribuidora + QStringLiteral(" y Grupo: Grupo Viejo\r\n");
    // The whole text is compared, so a line for Cables, for the lower-case group or for the absent
    // supplier would make this fail.
    EXPECT_EQ(dialogos.llamadas.at(0).texto,
              QStringLiteral("Hay descuentos configurados para grupos y proveedores que no se encuentran en la lista de precios: \r\n\r\n") +
                  linea + linea);
    EXPECT_EQ(dialogos.llamadas.at(0).titulo, QStringLiteral("Hay descuentos sobre grupos que no presentes en el sistema."));
    EXPECT_EQ(dialogos.llamadas.at(0).icono, Dialogos::Icono::Informacion);
}

}  // namespace
