// The two catalogue dialogs offscreen, through their named controls and the scripted
// dialog service: the seed rows and their pictures, adding, the box checks, deleting and
// the in-grid edits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "accounts/frmdestinosdepago.h"
#include "accounts/frmmediosdepago.h"
#include "core/db_functions.h"
#include "grid/listgrid.h"
#include "platform/comprobacion_salida.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/ayudas_prueba.h"

namespace {

using Respuesta = Dialogos::Respuesta;

// The grid row showing `nombre` in column 2, -1 when none does.
int fila_de(const ListGrid& g, const QString& nombre) {
    // The first match wins, so with a repeated name the later rows cannot be reached through this
    // function.
    for (int f = 0; f < g.Rows(); ++f)
        if (g.CellText(f, 2) == nombre) return f;
    return -1;
}

// Raises the grid's click event directly, without mouse or focus, so the handler runs before this
// returns.
void clic(ListGrid& g, int fila, int col) {
    int shift = 0;
    g.eventos.CellClick(fila, col, shift);
}

// One fixture serves both catalogue dialogs because they use the same control names for the grid,
// the name box and the add button. The members are public because the free function
// cerrar_con_escape, further down, also works through them.
template <class Dialogo>
class CatalogoTest : public ::testing::Test {
public:
    // The dialog is the last member, so the databases and the scripted answers exist before it is
    // built and outlive it.
    CatalogoTest() { dialogo.Form_Load(); }
    template <class T>
    T* hijo(const char* nombre) {
        // The word template is needed because the type of dialogo depends on the template
        // parameter; without it the compiler reads the < as a comparison.
        auto* c = dialogo.template findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    ListGrid& grilla() { return *hijo<ListGrid>("DataGridViewFdP"); }
    void agregar() { hijo<QPushButton>("Command_clipro_salvar")->click(); }

    BasesDemo bases;
    DialogosGuion dialogos;
    Dialogo dialogo;
};

using MediosDePagoTest = CatalogoTest<frmMediosDePago>;
using DestinosDePagoTest = CatalogoTest<FrmDestinosDePago>;

// Counts the rows in the database and not in the grid, so a test can tell a stored change from one
// that is only displayed.
const QString kCuentaMedios = QStringLiteral("SELECT count(*) FROM Brisolvek_FormasDePago");

// Column 1 says whether a row is fixed, and everything else follows from it: a fixed row shows
// picture 2 in column 7 and refuses editing, the others show picture 1 and accept it.
TEST_F(MediosDePagoTest, LasFilasSembradasMuestranSuImagenYLasFijasNoSeEditanNiBorran) {
    ListGrid& g = grilla();
    ASSERT_EQ(g.Rows(), 7);
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Medios de Pago y Cobro"));
    for (const char* nombre : {"Efectivo", "Tarjeta de Débito", "Tarjeta de Crédito", "Ajustes", "MercadoPago", "Banco", "Cheques y valores"}) {
        const int f = fila_de(g, QString::fromUtf8(nombre));
        ASSERT_GE(f, 0) << nombre;
        const bool fija = g.CellText(f, 1) == QLatin1String("True");
        EXPECT_EQ(g.CellImage(f, 7).toInt(), fija ? 2 : 1) << nombre;
        bool cancelar = false;
        // The handler answers through cancelar, which starts as false, so an untouched flag means
        // that the edit may go on.
        g.eventos.BeforeEdit(f, 5, cancelar);
        EXPECT_EQ(cancelar, fija) << nombre;
    }
    // A click in the picture column of a fixed row does not even ask; the row count below confirms
    // that nothing was deleted.
    clic(g, fila_de(g, QStringLiteral("Efectivo")), 7);
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
    EXPECT_EQ(valor_interno(kCuentaMedios), QStringLiteral("7"));
}

TEST_F(MediosDePagoTest, AgregarConNombreVacioAvisaYNoGuarda) {
    agregar();
    // The single call is the warning: with an empty name the save is refused before the
    // confirmation question is asked.
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].texto, QStringLiteral("No se pueden insertar los datos con el Nombre del medio vacío."));
    EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Exclamacion);
    EXPECT_EQ(valor_interno(kCuentaMedios), QStringLiteral("7"));
}

// Follows one name with an apostrophe through the duplicate check, the question, the insert, the
// grid and the duplicate check again.
TEST_F(MediosDePagoTest, UnNombreExistenteSeRechazaAlSalirYUnoConComillaSeCompruebaYSeGuarda) {
    auto* nombre = hijo<QLineEdit>("Text_mediodepago");
    nombre->setText(QStringLiteral("Banco"));
    EXPECT_FALSE(ComprobacionSalida::comprobar(nombre));
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Existe ya un medio de Pago y cobro con el nombre 'Banco'.")});

    dialogos.llamadas.clear();
    nombre->setText(QStringLiteral("D'Angelo Cta. Cte."));
    EXPECT_TRUE(ComprobacionSalida::comprobar(nombre));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());

    hijo<QComboBox>("Combo_tipo_de_medio")->setCurrentText(QStringLiteral("Solo Pago"));
    // Scripted answers have to be set before the click, because the question is answered while the
    // click is being handled.
    dialogos.respuestas = {Respuesta::Si};
    agregar();
    // First the confirmation, then the result. The texts below are read by index, so the count is
    // asserted before them.
    ASSERT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_EQ(dialogos.llamadas[0].texto, QStringLiteral("¿Desea salvar el medio de Solo Pago 'D'Angelo Cta. Cte.'?"));
    EXPECT_EQ(dialogos.llamadas[1].texto, QStringLiteral("Se registro correctamente el Solo Pago 'D'Angelo Cta. Cte.'."));
    // The new row gets ReadOnly 0, which joins with the use to 'Solo Pago0'. It is therefore a
    // deletable row, and its picture below is 1.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT Tipo || ReadOnly FROM Brisolvek_FormasDePago WHERE Forma_de_Pago = ?"), {"D'Angelo Cta. Cte."}),
              QStringLiteral("Solo Pago0"));
    const int f = fila_de(grilla(), QStringLiteral("D'Angelo Cta. Cte."));
    ASSERT_GE(f, 0);
    EXPECT_EQ(grilla().CellImage(f, 7).toInt(), 1);
    // The boxes are emptied for the next one, the use back to "Cobro y Pago".
    EXPECT_TRUE(nombre->text().isEmpty());
    EXPECT_EQ(hijo<QComboBox>("Combo_tipo_de_medio")->currentText(), QStringLiteral("Cobro y Pago"));

    dialogos.llamadas.clear();
    nombre->setText(QStringLiteral("D'Angelo Cta. Cte."));
    // The same name passed before it was stored. Its refusal now shows that the lookup finds a
    // name containing an apostrophe.
    EXPECT_FALSE(ComprobacionSalida::comprobar(nombre));
}

TEST_F(MediosDePagoTest, LasCuotasRechazadasAvisanYVuelvenAUno) {
    auto* cuotas = hijo<QLineEdit>("Text_cuotas");
    struct Caso {
        const char* texto;
        const char* mensaje;
    };
    // Only digits count as a number here, so the point in 2.5 already fails as not numeric. 03 and
    // 40000 get past that and are refused as integers, one for its leading zero and the other for
    // its size.
    const Caso casos[] = {
        {"2", nullptr},
        {"2.5", "El campo Cantidad de Cuotas tiene que ser un valor numerico."},
        {"03", "El campo Cantidad de Cuotas tiene que ser un valor entero."},
        {"abc", "El campo Cantidad de Cuotas tiene que ser un valor numerico."},
        {"40000", "El campo Cantidad de Cuotas tiene que ser un valor entero."},
    };
    for (const Caso& c : casos) {
        dialogos.llamadas.clear();
        cuotas->setText(QString::fromUtf8(c.texto));
        EXPECT_EQ(ComprobacionSalida::comprobar(cuotas), c.mensaje == nullptr) << c.texto;
        EXPECT_EQ(dialogos.mensajes(), c.mensaje ? QStringList{QString::fromUtf8(c.mensaje)} : QStringList()) << c.texto;
        // A refused count is replaced by 1, so the box is valid again after the message; an
        // accepted one stays as written.
        EXPECT_EQ(cuotas->text(), c.mensaje ? QStringLiteral("1") : QString::fromUtf8(c.texto)) << c.texto;
    }
    auto* recargo = hijo<QLineEdit>("Text_recargo");
    recargo->setText(QStringLiteral("abc"));
    EXPECT_FALSE(ComprobacionSalida::comprobar(recargo));
    // The surcharge box falls back to 0, where the instalments fall back to 1.
    EXPECT_EQ(recargo->text(), QStringLiteral("0"));
}

// Follows the decimal comma both ways: 2,5 in the box is stored as the number 2.5 and shown in the
// grid as 2,5 again.
TEST_F(MediosDePagoTest, UnRecargoConComaDecimalSeGuardaComoNumero) {
    hijo<QLineEdit>("Text_mediodepago")->setText(QStringLiteral("Cuenta DNI"));
    hijo<QLineEdit>("Text_cuotas")->setText(QStringLiteral("3"));
    hijo<QLineEdit>("Text_recargo")->setText(QStringLiteral("2,5"));
    dialogos.respuestas = {Respuesta::Si};
    agregar();
    // typeof tells a stored number from a text that merely looks like one; a surcharge kept as the
    // text 2,5 would report text here.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT typeof(Recargo) || ' ' || Recargo || ' ' || cantidad_cuotas FROM Brisolvek_FormasDePago "
                                   "WHERE Forma_de_Pago = 'Cuenta DNI'")),
              QStringLiteral("real 2.5 3"));
    const int f = fila_de(grilla(), QStringLiteral("Cuenta DNI"));
    ASSERT_GE(f, 0);
    EXPECT_EQ(grilla().CellText(f, 5), QStringLiteral("2,5"));
}

// Deletes only after a Yes. With No the question is the sole call and both the table and the grid
// keep their seven rows.
TEST_F(MediosDePagoTest, EliminarPreguntaYSoloConSiBorra) {
    ListGrid& g = grilla();
    dialogos.respuestas = {Respuesta::No};
    clic(g, fila_de(g, QStringLiteral("Banco")), 7);
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].titulo, QStringLiteral("Eliminar Medio de Pago y Cobro"));
    EXPECT_EQ(valor_interno(kCuentaMedios), QStringLiteral("7"));
    EXPECT_GE(fila_de(g, QStringLiteral("Banco")), 0);

    dialogos.llamadas.clear();
    dialogos.respuestas = {Respuesta::Si};
    clic(g, fila_de(g, QStringLiteral("Banco")), 7);
    // Index 0 holds the question and index 1 the confirmation of the deletion.
    EXPECT_EQ(dialogos.mensajes().value(1), QStringLiteral("Se elimino correctamente el medio de Pago / Cobro 'Banco'."));
    EXPECT_EQ(valor_interno(kCuentaMedios), QStringLiteral("6"));
    EXPECT_EQ(fila_de(g, QStringLiteral("Banco")), -1);
    EXPECT_EQ(g.Rows(), 6);

    // A click on another column of a deletable row does nothing.
    dialogos.llamadas.clear();
    // Only the picture column deletes. The row is one that could be deleted, so the column alone
    // explains why nothing is asked.
    clic(g, fila_de(g, QStringLiteral("MercadoPago")), 2);
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

// Calls the handler that runs when a cell edit ends. It receives the new text and the cancel flag
// by reference: it stores the value and may rewrite the text, or sets the flag and leaves the row
// as it was.
TEST_F(MediosDePagoTest, LasEdicionesDeLaGrillaGuardanORechazan) {
    ListGrid& g = grilla();
    const int f = fila_de(g, QStringLiteral("MercadoPago"));
    // Column 0 holds the row's ID, which the queries below use to read the stored value.
    const QString id = g.CellText(f, 0);
    bool cancelar = false;
    QString nuevo = QStringLiteral("3");
    g.eventos.AfterEdit(f, 5, nuevo, cancelar);
    EXPECT_FALSE(cancelar);
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT Recargo FROM Brisolvek_FormasDePago WHERE ID = ?"), {id}), QStringLiteral("3"));

    nuevo = QStringLiteral("x");
    g.eventos.AfterEdit(f, 5, nuevo, cancelar);
    EXPECT_TRUE(cancelar);
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Critico);
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT Recargo FROM Brisolvek_FormasDePago WHERE ID = ?"), {id}), QStringLiteral("3"));

    // The surcharge cell stores the number typed, in the cell's form, or refuses it saying why.
    const struct {
        const char* texto;
        const char* celda;     // nullptr: refused
        const char* guardado;  // the stored surcharge after it
    } casos[] = {
        {"12.5", "12,5", "12,5"}, {"1.234,56", "1234,56", "1234,56"}, {"-5", nullptr, "1234,56"},
        {"1e3", nullptr, "1234,56"}, {"123456789012345678901234567890", nullptr, "1234,56"}, {"0", "0", "0"},
    };
    for (const auto& c : casos) {
        dialogos.llamadas.clear();
        cancelar = false;
        nuevo = QString::fromUtf8(c.texto);
        g.eventos.AfterEdit(f, 5, nuevo, cancelar);
        EXPECT_EQ(cancelar, c.celda == nullptr) << c.texto;
        // On a refusal the text left in the cell is not checked, only that the edit was cancelled
        // and the stored value kept.
        if (c.celda) {
            EXPECT_EQ(nuevo, QString::fromUtf8(c.celda)) << c.texto;
        }
        EXPECT_EQ(dialogos.llamadas.size(), c.celda ? 0 : 1) << c.texto;
        EXPECT_EQ(valor_interno(QStringLiteral("SELECT Recargo FROM Brisolvek_FormasDePago WHERE ID = ?"), {id}), QString::fromUtf8(c.guardado))
            << c.texto;
    }
}

TEST_F(MediosDePagoTest, LaEntradaVaciaDelTipoNoCambiaElUsoYSeAgregaUnaSolaVez) {
    auto* editor = hijo<QComboBox>("Combo_tipo_medio_edit");
    // Filling the grid twice must not add the empty entry to the editor list twice: three uses and
    // one empty entry make 4, with the empty one last at index 3.
    dialogo.Inicializar_DataGridViewFdP();
    dialogo.Inicializar_DataGridViewFdP();
    EXPECT_EQ(editor->count(), 4);
    EXPECT_EQ(editor->findText(QString()), 3);

    ListGrid& g = grilla();
    const int f = fila_de(g, QStringLiteral("Banco"));
    const QString id = g.CellText(f, 0);
    editor->setCurrentIndex(editor->findText(QString()));
    bool cancelar = false;
    QString nuevo;
    // For column 6 the new value comes from the editor list and not from the text passed in: nuevo
    // is empty in both calls, and after the accepted one it holds the use chosen in the list.
    g.eventos.AfterEdit(f, 6, nuevo, cancelar);
    EXPECT_TRUE(cancelar);
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT Tipo FROM Brisolvek_FormasDePago WHERE ID = ?"), {id}), QStringLiteral("Cobro y Pago"));

    editor->setCurrentText(QStringLiteral("Solo Cobro"));
    cancelar = false;
    g.eventos.AfterEdit(f, 6, nuevo, cancelar);
    EXPECT_FALSE(cancelar);
    EXPECT_EQ(nuevo, QStringLiteral("Solo Cobro"));
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT Tipo FROM Brisolvek_FormasDePago WHERE ID = ?"), {id}), QStringLiteral("Solo Cobro"));
}

// --- Destinations ---

const QString kCuentaDestinos = QStringLiteral("SELECT count(*) FROM Brisolvek_DestinosDePago");

TEST_F(DestinosDePagoTest, LaFilaFijaNoSeBorraYLasDemasSiTrasLaPregunta) {
    ListGrid& g = grilla();
    ASSERT_EQ(g.Rows(), 9);
    const int compra = fila_de(g, QStringLiteral("Compra de mercadería"));
    // In this catalogue the picture that deletes is in column 5, not in column 7 as in the payment
    // methods; picture 2 again marks the fixed row.
    EXPECT_EQ(g.CellImage(compra, 5).toInt(), 2);
    clic(g, compra, 5);
    EXPECT_TRUE(dialogos.llamadas.isEmpty());

    dialogos.respuestas = {Respuesta::Si};
    clic(g, fila_de(g, QStringLiteral("Alquileres")), 5);
    EXPECT_EQ(dialogos.mensajes().value(0),
              QStringLiteral("¿Quiere eliminar el destino de pago 'Alquileres'? Las operaciones registradas no se veran afectados."));
    EXPECT_EQ(dialogos.mensajes().value(1), QStringLiteral("Se elimino correctamente el destino de Pago 'Alquileres'."));
    EXPECT_EQ(valor_interno(kCuentaDestinos), QStringLiteral("8"));
    EXPECT_EQ(g.Rows(), 8);
}

// Unlike the payment methods, destinations may share a name: 'Alquileres' is a seed row already
// and the second one is stored too.
TEST_F(DestinosDePagoTest, AgregarGuardaAunUnNombreRepetidoYConservaLaEleccionDeProveedor) {
    auto* proveedor = hijo<QComboBox>("Combo_proveedor");
    EXPECT_EQ(proveedor->currentText(), QStringLiteral("Si"));
    agregar();
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("No se pueden insertar los datos con el Nombre del destino de pago vacío.")});
    EXPECT_EQ(valor_interno(kCuentaDestinos), QStringLiteral("9"));

    dialogos.llamadas.clear();
    hijo<QLineEdit>("Text_mediodepago")->setText(QStringLiteral("Alquileres"));
    hijo<QLineEdit>("Text_descripcion")->setText(QStringLiteral("Depósito 'B'"));
    proveedor->setCurrentText(QStringLiteral("No"));
    dialogos.respuestas = {Respuesta::Si};
    agregar();
    // The refused attempt above asked no question, and its message was cleared, so index 0 is the
    // confirmation of this attempt.
    EXPECT_EQ(dialogos.mensajes().value(0), QStringLiteral("¿Desea salvar el destino de Pago Alquileres'?"));
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT count(*) FROM Brisolvek_DestinosDePago WHERE Destino_de_Pago = 'Alquileres'")), QStringLiteral("2"));
    // The description is bound as a parameter because it contains apostrophes; it also picks the
    // new row among the two with the same name.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT Requiere_proveedor || ReadOnly FROM Brisolvek_DestinosDePago WHERE Descripcion = ?"),
                    {"Depósito 'B'"}),
              QStringLiteral("No0"));
    // After adding, the name box is emptied for the next entry but the provider choice stays as it
    // was, whereas the payment methods return their list to its first use.
    EXPECT_EQ(proveedor->currentText(), QStringLiteral("No"));
    EXPECT_TRUE(hijo<QLineEdit>("Text_mediodepago")->text().isEmpty());
    EXPECT_EQ(grilla().Rows(), 10);
}

}  // namespace

// Escape and "Volver" close a catalogue, also from its grid; typed text that was not added
// makes Escape and the title bar's close ask first, "No" on Enter keeping the dialog open.
template <class Dialogo>
void cerrar_con_escape(CatalogoTest<Dialogo>& prueba, Dialogo& dialogo, DialogosGuion& dialogos) {
    // The dialog is closed and shown again several times, and each time it has to be active before
    // keys and focus reach its controls.
    const auto mostrar = [&] {
        dialogo.show();
        QApplication::setActiveWindow(&dialogo);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialogo));
    };
    mostrar();
    // The grid gets the focus first because it could keep Escape for itself; the key must still
    // close the dialog.
    prueba.grilla().setFocus();
    QTest::keyClick(&prueba.grilla(), Qt::Key_Escape);
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(dialogo.result(), QDialog::Rejected);

    mostrar();
    prueba.template hijo<QPushButton>("Command_volver")->click();
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_TRUE(dialogos.llamadas.isEmpty());

    mostrar();
    auto* nombre = prueba.template hijo<QLineEdit>("Text_mediodepago");
    nombre->setFocus();
    QTest::keyClicks(nombre, QStringLiteral("Cuenta DNI"));
    // One answer for each attempt to close: No for Escape, which keeps the dialog open, then Yes
    // for the window's close.
    dialogos.respuestas = {Respuesta::No, Respuesta::Si};
    QTest::keyClick(nombre, Qt::Key_Escape);
    EXPECT_TRUE(dialogo.isVisible());
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].texto,
              QStringLiteral("Lo que escribió en esta ventana no se guardó y se perderá. ¿Desea cerrarla igual?"));
    EXPECT_EQ(dialogos.llamadas[0].botones, Dialogos::Botones::SiNo);
    // With No as the default button, pressing Enter by reflex does not throw away what was typed.
    EXPECT_EQ(dialogos.llamadas[0].porDefecto, Respuesta::No);
    dialogo.windowHandle()->close();  // as the title bar's close button does
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(dialogos.llamadas.size(), 2);
    // Closing does not clear the boxes; the typed name is still there after the Yes.
    EXPECT_EQ(nombre->text(), QStringLiteral("Cuenta DNI"));
}

TEST_F(MediosDePagoTest, EscapeYVolverCierranYLoEscritoPreguntaAntes) { cerrar_con_escape(*this, dialogo, dialogos); }
TEST_F(DestinosDePagoTest, EscapeYVolverCierranYLoEscritoPreguntaAntes) { cerrar_con_escape(*this, dialogo, dialogos); }
