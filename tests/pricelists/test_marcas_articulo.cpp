// The shop's marks on articles: the favourite and price-control buttons of the article
// panel with the row's icon, sentinels taking their witnesses, the refusals for repeated
// codes, the own comment's paths and log lines, and a failing statement.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/db_functions.h"
#include "core/ini.h"
#include "grid/listgrid.h"
#include "listas_busqueda_prueba.h"
#include "pricelists/acciones_listas.h"
#include "pricelists/articulo_panel.h"
#include "pricelists/detalle_articulo.h"
#include "pricelists/marcas_articulo.h"
#include "pricelists/tab_listas_busqueda.h"
#include "shell/frmmain.h"
#include "support/dialogos_guion.h"
#include "support/ayudas_prueba.h"

using namespace Tab_Listas;

namespace {

// Database argument of the direct queries below, including the DROP TABLE in the last test.
const QString kClientes = QStringLiteral("internal");

// The condition goes into the SQL as written, so it must be a literal from the test; text with
// apostrophes or quotes goes through a "?" and valores. The count comes back as text, hence
// comparisons with t("3"), and "1=1" counts the whole table.
QString contar_marcas(const QString& condicion, const DB_Functions::Parametros& valores = {}) {
    return DB_Functions::obtener_valor(QStringLiteral("SELECT count(*) FROM Brisolvek_articulos_testigo WHERE ") + condicion, kClientes, valores);
}

// Reads the log afresh at each call and counts occurrences of the text wherever they stand, so a
// test can compare the figure before and after one action.
int lineas_log(const BasesDemo& bases, const QString& comienzo) {
    const QString log = QString::fromUtf8(bases.leer(t("Brisolvek.log")));
    return int(log.count(comienzo));
}

// Inside the tests the bare name MarcasArticulo means this fixture, so the struct returned by
// leer_marcas has to be written Tab_Listas::MarcasArticulo. The databases are declared first and
// so outlive the scripted dialogs.
class MarcasArticulo : public ::testing::Test {
protected:
    ListasBusquedaPrueba bases;
    DialogosGuion dialogos;
};

TEST_F(MarcasArticulo, CodigoDeIconoDeLasImagenes) {
    struct Caso {
        std::array<bool, 5> imagenes;
        int codigo;
    };
    // The first flag is worth 1 and the others add 8 once, however many are set: first and fourth
    // give 1 + 8 = 9, and all five still give 9.
    const Caso casos[] = {{{false, false, false, false, false}, 0}, {{true, false, false, false, false}, 1},
                          {{true, false, false, true, false}, 9},   {{false, true, false, false, false}, 8},
                          {{false, false, false, false, true}, 8},  {{true, true, true, true, true}, 9}};
    for (const Caso& c : casos) EXPECT_EQ(estado_iconos_testigo(c.imagenes), c.codigo);
}

TEST_F(MarcasArticulo, CentinelaSeLlevaSusTestigosEnUnaSentencia) {
    ASSERT_TRUE(agregar_marca_articulo(t("Ñandú SA"), t("A1"), kMarcaCentinela, 0, t("Caño")));
    // The witnesses point to their sentinel by its row ID, which the insert does not hand back, so
    // it is read here and passed on as a number.
    const QString id = DB_Functions::obtener_valor(QStringLiteral("SELECT ID FROM Brisolvek_articulos_testigo WHERE codigo='A1'"), kClientes);
    for (const char* codigo : {"C1", "C2", "C4"}) ASSERT_TRUE(agregar_marca_articulo(t("Luz"), t(codigo), kMarcaTestigo, id.toDouble(), QString()));
    ASSERT_TRUE(agregar_marca_articulo(t("Luz"), t("C5"), kMarcaTestigo, 999, QString()));  // of another sentinel
    EXPECT_EQ(contar_marcas(QStringLiteral("ID_Testigo=?"), {id.toDouble()}), t("3"));
    const QString antes = contar_marcas(QStringLiteral("1=1"));

    // The level is raised just around the deletion, so that its SQL statement reaches the log and
    // can be counted below.
    DB_Functions::establecer_nivel_log(t("High"));
    ASSERT_TRUE(eliminar_marca_articulo(t("Ñandú SA"), t("A1"), kMarcaCentinela));
    DB_Functions::establecer_nivel_log(QString());
    // Four rows go: the sentinel of A1 and its witnesses C1, C2 and C4. C5 hangs from 999 and has
    // to stay.
    EXPECT_EQ(contar_marcas(QStringLiteral("1=1")).toInt(), antes.toInt() - 4);
    // One logged DELETE for four rows shows that sentinel and witnesses leave together; with two
    // statements, a failure between them could leave witnesses without their sentinel.
    EXPECT_EQ(lineas_log(bases, t("DELETE FROM Brisolvek_articulos_testigo")), 1);
    EXPECT_EQ(contar_marcas(QStringLiteral("codigo='C5' AND tipo='T'")), t("1"));

    // An article without a sentinel row: no witness goes, and nothing fails.
    ASSERT_TRUE(eliminar_marca_articulo(t("Luz"), t("C1"), kMarcaCentinela));
    EXPECT_EQ(contar_marcas(QStringLiteral("codigo='C5' AND tipo='T'")), t("1"));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(MarcasArticulo, ApostrofesSeGuardanYSeEncuentran) {
    ASSERT_TRUE(agregar_marca_articulo(t("D'Angelo"), t("X'1"), kMarcaFavorito, 0, QString()));
    // Same supplier and code as the favourite above but another kind of mark, so the two rows live
    // side by side and removing one must not touch the other.
    ASSERT_TRUE(agregar_marca_articulo(t("D'Angelo"), t("X'1"), kMarcaCentinela, 0, t("Llave 'francesa'")));
    const Tab_Listas::MarcasArticulo m = leer_marcas(t("X'1"), t("D'Angelo"), t("Llave 'francesa'"));
    EXPECT_EQ(m.favorito, 1);
    EXPECT_EQ(m.centinela, 1);
    // The favourite was stored with an empty description, so the one match is the sentinel's row.
    EXPECT_EQ(contar_marcas(QStringLiteral("descripcion=?"), {t("Llave 'francesa'")}), t("1"));
    ASSERT_TRUE(eliminar_marca_articulo(t("D'Angelo"), t("X'1"), kMarcaFavorito));
    EXPECT_EQ(leer_marcas(t("X'1"), t("D'Angelo"), QString()).favorito, 0);
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(MarcasArticulo, CodigoRepetidoOAusente) {
    // The function answers true for two rows and for none: a mark needs exactly one article behind
    // the code, and callers can refuse both cases with one test.
    EXPECT_TRUE(codigo_no_unico_en_lista(t("Ferro"), t("B1")));   // twice
    EXPECT_TRUE(codigo_no_unico_en_lista(t("Ferro"), t("ZZ")));   // absent
    EXPECT_FALSE(codigo_no_unico_en_lista(t("Ñandú SA"), t("A1")));
}

TEST_F(MarcasArticulo, CaminosDelComentario) {
    // The first text is logged at each confirmed save, the second in addition when an existing
    // comment is changed or deleted. The counts below follow from that.
    const QString n = t("Artículo - Se guardo la descripción personalizada para el artículo: ");
    const QString m = t("Notas Artículo - Se modificaron los datos el artículo: ");
    // The apostrophes and the percent sign are there to show that the comment reaches the table
    // unaltered.
    ComentarioArticulo c{t("A1"), t("Caño de cobre"), t("Ñandú SA"), t("Precio con 'descuento' del 10%")};

    // Locked: refused whatever the answer would have been.
    EXPECT_FALSE(salvar_comentario_articulo(c, true));
    // A single dialog means that the lock is tested before the confirmation is asked. The recorded
    // calls pile up through the test, so the question that follows is number 1.
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("No se pueden guardar los Comentarios"));
    EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Informacion);
    // Not confirmed.
    dialogos.respuestas = {Dialogos::Respuesta::No};
    EXPECT_FALSE(salvar_comentario_articulo(c, false));
    EXPECT_EQ(dialogos.llamadas[1].texto, t("¿Está seguro de guardar los comentarios en el artículo: A1 - Caño de cobre?"));
    EXPECT_EQ(lineas_log(bases, n), 0);

    // New: inserted intact, one log line.
    dialogos.respuestas = {Dialogos::Respuesta::Si};
    EXPECT_TRUE(salvar_comentario_articulo(c, false));
    EXPECT_EQ(leer_marcas(t("A1"), t("Ñandú SA"), t("Caño de cobre")).comentario.toString(), c.comentario);
    EXPECT_EQ(lineas_log(bases, n), 1);
    EXPECT_EQ(lineas_log(bases, m), 0);
    // Changed: updated, two lines.
    c.comentario = t("otro 'texto'");
    dialogos.respuestas = {Dialogos::Respuesta::Si};
    EXPECT_TRUE(salvar_comentario_articulo(c, false));
    EXPECT_EQ(leer_marcas(t("A1"), t("Ñandú SA"), t("Caño de cobre")).comentario.toString(), c.comentario);
    // Still one row of kind U: the second save updated the comment instead of adding another
    // beside it.
    EXPECT_EQ(contar_marcas(QStringLiteral("tipo='U' AND codigo='A1'")), t("1"));
    EXPECT_EQ(lineas_log(bases, m), 1);
    // Emptied: deleted.
    c.comentario.clear();
    dialogos.respuestas = {Dialogos::Respuesta::Si};
    EXPECT_TRUE(salvar_comentario_articulo(c, false));
    EXPECT_EQ(contar_marcas(QStringLiteral("tipo='U' AND codigo='A1'")), t("0"));
    EXPECT_EQ(lineas_log(bases, m), 2);
    // Empty and no row: nothing written, the line still logged.
    dialogos.respuestas = {Dialogos::Respuesta::Si};
    // Confirmed, yet false: the result tells whether something was written, not what the clerk
    // answered.
    EXPECT_FALSE(salvar_comentario_articulo(c, false));
    EXPECT_EQ(contar_marcas(QStringLiteral("tipo='U' AND codigo='A1'")), t("0"));
    // Four confirmed saves, four lines: insert, update, delete and the one with nothing to write.
    EXPECT_EQ(lineas_log(bases, n), 4);
}

// The panel's buttons on the main window.
class MarcasPanel : public MarcasArticulo {
protected:
    // The order matters: hooks left by another test are cleared and the VAT setting is stored
    // before the window exists, and the tab must be initialised before de() can find it.
    MarcasPanel() {
        frmMain::enganches() = {};
        INI_Functions::grabar_parametro_ini(t("iva"), t("21"));
        ventana = std::make_unique<frmMain>();
        ListasBusqueda::Inicializar_ListGrid_listas(*ventana);
        listas = ListasBusqueda::de(*ventana);
        panel = listas->panel();
    }
    // The window goes while the databases and dialogs of the base fixture are still alive. The
    // pointers listas and panel are borrowed from it and are not deleted here.
    ~MarcasPanel() override { ventana.reset(); }
    // Searches through the box's key handler, as a clerk would, so that the grid and the article
    // panel are filled by the real path.
    void buscar(const char* texto) {
        ventana->TextBox_Buscar()->setText(t(texto));
        int tecla = 13;
        listas->TextBox_Buscar_KeyPress(tecla);
    }
    // Image of the current row in column 1. A cell without a number also reads as 0, the code for
    // no marks.
    int icono() const { return listas->DataGridViewListas()->CellImage(listas->DataGridViewListas()->row(), 1).toInt(); }
    QString caption(int i) const { return panel->Command_testigo[i]->text(); }

    std::unique_ptr<frmMain> ventana;
    ListasBusqueda* listas = nullptr;
    PanelArticulo* panel = nullptr;
};

TEST_F(MarcasPanel, FavoritoYControlCambianIconoYCaptions) {
    buscar("cobre");
    ASSERT_EQ(panel->TextBox_ID->text(), t("1"));
    EXPECT_EQ(icono(), 0);
    struct Paso {
        int boton;
        int icono;
        const char* favorito;
        const char* control;
    };
    // The two buttons are toggles and the icon is the sum: favourite on 1, control on 1 + 8 = 9,
    // favourite off 8, control off 0. A caption names what the next click will do.
    const Paso pasos[] = {{0, 1, "Eliminar de favoritos", "Controlar Precio"},
                          {1, 9, "Eliminar de favoritos", "No Controlar Precio"},
                          {0, 8, "Agregar a favoritos", "No Controlar Precio"},
                          {1, 0, "Agregar a favoritos", "Controlar Precio"}};
    for (const Paso& p : pasos) {
        panel->Command_testigo[p.boton]->click();
        EXPECT_EQ(icono(), p.icono);
        EXPECT_EQ(caption(0), t(p.favorito));
        EXPECT_EQ(caption(1), t(p.control));
        // The picture shows while the mark is set, which is when the caption no longer offers to
        // add it.
        EXPECT_EQ(panel->Picture_testigo[0]->isHidden(), caption(0) == t("Agregar a favoritos"));
        EXPECT_EQ(panel->Picture_testigo[1]->isHidden(), caption(1) == t("Controlar Precio"));
    }
    // The sentinel stored the description of the results row.
    panel->Command_testigo[1]->click();
    EXPECT_EQ(contar_marcas(QStringLiteral("tipo='C' AND codigo='A1' AND descripcion=?"), {t("Caño de cobre 1/2\"")}), t("1"));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(MarcasPanel, CodigoRepetidoSeRechazaSinEscribir) {
    buscar("llave repetida");
    const QString antes = contar_marcas(QStringLiteral("1=1"));
    // Qt ignores click() on a disabled button, so both are enabled by hand to reach the refusal
    // inside the handlers.
    panel->Command_testigo[1]->setEnabled(true);
    panel->Command_testigo[1]->click();
    panel->Command_user_comments->setEnabled(true);
    panel->Command_user_comments->click();
    EXPECT_EQ(dialogos.mensajes(), (QStringList{t("El artículo no puede agregarse al control de precios por que su código está repetido"),
                                                t("El artículo no puede tener comentarios por que su código está repetido")}));
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Error al agregar a control de precios"));
    EXPECT_EQ(dialogos.llamadas[1].titulo, t("Error al agregar comentario"));
    EXPECT_EQ(contar_marcas(QStringLiteral("1=1")), antes);
}

TEST_F(MarcasPanel, ComentarioBloqueadoPorLaConfiguracion) {
    buscar("cobre");
    // An edited text gives the button something to save, so the refusal can come from the lock
    // alone.
    panel->TextBox_articulo[9]->setText(t("nuevo"));
    ventana->Check_password()->setChecked(true);
    panel->Command_user_comments->click();
    EXPECT_EQ(dialogos.mensajes(),
              QStringList{t("No se puede guardar el comentario ya que la configuración se encuentra bloqueada por el administrador de Brisolvek.")});
    EXPECT_EQ(contar_marcas(QStringLiteral("tipo='U'")), t("1"));  // only the fixture's
}

TEST_F(MarcasPanel, SentenciaFallidaDejaLosCaptionsComoEstaban) {
    buscar("cobre");
    // Dropped after the search, so the panel loads normally and the first statement to fail is the
    // one behind the click.
    DB_Functions::ejecutar_sql(QStringLiteral("DROP TABLE Brisolvek_articulos_testigo"), kClientes);
    panel->Command_testigo[0]->click();
    EXPECT_EQ(caption(0), t("Agregar a favoritos"));
    EXPECT_TRUE(panel->Picture_testigo[0]->isHidden());
    EXPECT_EQ(icono(), 0);
    // A single dialog: the button's handler must not add a second message to the one for the
    // failed statement.
    EXPECT_EQ(dialogos.llamadas.size(), 1);  // the layer's message
}

}  // namespace
