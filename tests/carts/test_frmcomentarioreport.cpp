// The document dialog of a print, offscreen: both modes at load, the output options, the
// two buttons, the customer search, picking and saving a customer.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "carts/frmcomentarioreport.h"
#include "core/db_functions.h"
#include "core/ini.h"
#include "grid/listgrid.h"
#include "support/bases_demo.h"
#include "support/descuentos_prueba.h"
#include "support/dialogos_guion.h"

namespace {

// The dialog is one shared instance, so whatever a test leaves in it would reach the next one. The
// constructor therefore puts its public fields back to a known state before each test, and the
// widgets themselves are refilled when a test calls Form_Load.
class FrmComentarioReportPrueba : public ::testing::Test {
protected:
    FrmComentarioReportPrueba() : d(frmComentarioReport::instancia()) {
        // The names exercise the template filter. Print mode lists "Presupuesto A.docx" and
        // "Remito B.doc", the sales note picks "Nota de venta C.docx", and the lower-case name and
        // the .txt stay out of the print list.
        for (const char* nombre : {"Presupuesto A.docx", "Remito B.doc", "Nota de venta C.docx", "presupuesto minúscula.docx",
                                   "Presupuesto.txt"})
            bases.escribir(QString::fromUtf8(nombre), "x");
        d.carrito = 1;
        // Mixed case on purpose: Form_Load has to turn it into "PRINTER", which the tests then
        // check.
        d.whocalls = QStringLiteral("Printer");
        d.comentario.clear();
        d.Cancel = false;
        // Form_Load copies these customer fields into the boxes, so a value left by an earlier
        // test would show up as a prefilled customer.
        d.razonSocial = d.tipodoc = d.nrodoc = d.Domicilio = d.Provincia = d.descuento = QString();
    }
    // A test that shows the one instance leaves it hidden, as every way out of it does.
    ~FrmComentarioReportPrueba() override { d.hide(); }
    // Finds a control by object name and type at each call. Both must match the dialog: findChild
    // gives null otherwise, and the callers use the result directly.
    template <typename T>
    T* c(const char* nombre) const {
        return d.findChild<T*>(QString::fromLatin1(nombre));
    }
    // Keeps the order of the combo, so comparing the list checks the sorting and the leading
    // "Ninguno" as well as which files were accepted.
    QStringList plantillas() const {
        QStringList t;
        for (int i = 0; i < c<QComboBox>("Combo_templates")->count(); ++i) t << c<QComboBox>("Combo_templates")->itemText(i);
        return t;
    }

    // Declared before d, and so built before it: the demo databases and the scripted dialogs are
    // in place when instancia() is called. They are also destroyed after the destructor body has
    // hidden the dialog.
    BasesDemo bases;
    DialogosGuion dialogos;
    frmComentarioReport& d;
};

TEST_F(FrmComentarioReportPrueba, ModoImpresion) {
    // Written before Form_Load because the load is what reads the setting into the discount box.
    INI_Functions::grabar_parametro_ini(QStringLiteral("Descuento_Adicional"), QStringLiteral("7,5"));
    d.Form_Load();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Imprimir Presupuesto"));
    EXPECT_EQ(d.whocalls, QStringLiteral("PRINTER"));
    EXPECT_TRUE(c<QRadioButton>("Option_exp_imp")->isChecked());
    EXPECT_FALSE(c<QGroupBox>("Frame3")->isEnabled());
    EXPECT_FALSE(c<QComboBox>("Combo_templates")->isEnabled());
    EXPECT_EQ(c<QPushButton>("cmd_next")->text(), QStringLiteral("Imprimir"));
    // The spreadsheet output waits for the program's spreadsheet export; the template
    // output is there.
    EXPECT_FALSE(c<QRadioButton>("Option_exp_excel")->isEnabled());
    EXPECT_TRUE(c<QRadioButton>("Option_exp_template")->isEnabled());
    EXPECT_EQ(plantillas(), (QStringList{"Ninguno", "Presupuesto A.docx", "Remito B.doc"}));
    EXPECT_EQ(c<QLineEdit>("Text_descuento")->text(), QStringLiteral("7,5"));
    EXPECT_EQ(c<QComboBox>("Combo_tipo_doc")->count(), 2);
    EXPECT_EQ(c<QComboBox>("Combo_tipo_doc")->currentText(), QString());
    EXPECT_EQ(d.findChild<ListGrid*>(QStringLiteral("DataGridViewClientes"))->Cols(), 7);

    // A setting that is no number gives an empty box. Since the same dialog showed "7,5" a moment
    // ago, this also proves that a reload does not keep the old text.
    INI_Functions::grabar_parametro_ini(QStringLiteral("Descuento_Adicional"), QStringLiteral("diez"));
    d.Form_Load();
    EXPECT_EQ(c<QLineEdit>("Text_descuento")->text(), QString());
}

TEST_F(FrmComentarioReportPrueba, ContinuarConComentarioOVolver) {
    d.Form_Load();
    c<QPlainTextEdit>("t_comentarios")->setPlainText(QStringLiteral("Precios válidos por 7 días"));
    // Continuing hands its result back through public fields: Cancel stays false and comentario
    // takes the text of the box.
    d.cmd_next_Click();
    EXPECT_FALSE(d.Cancel);
    EXPECT_EQ(d.comentario, QStringLiteral("Precios válidos por 7 días"));

    d.whocalls = QStringLiteral("printer");
    d.Form_Load();
    EXPECT_EQ(d.whocalls, QStringLiteral("PRINTER"));
    c<QPlainTextEdit>("t_comentarios")->setPlainText(QStringLiteral("no va"));
    // Going back must not hand over a comment: neither "no va" nor the text accepted in the first
    // half may remain in comentario.
    d.cmd_volver_Click();
    EXPECT_TRUE(d.Cancel);
    EXPECT_EQ(d.comentario, QString());

    // Escape goes back too.
    d.whocalls = QStringLiteral("Printer");
    // Cancel is still true from the step before. Without this reset the last check could pass even
    // if Escape did nothing.
    d.Cancel = false;
    d.Form_Load();
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.Cancel);
}

TEST_F(FrmComentarioReportPrueba, OpcionesElegidasPorElProgramaCorrenSuManejador) {
    d.Form_Load();
    // setChecked changes the option without a mouse click, so the handler has to follow the change
    // of state. It empties whocalls, enables the combo and moves the choice from "Ninguno" to a
    // real template.
    c<QRadioButton>("Option_exp_template")->setChecked(true);
    EXPECT_EQ(d.whocalls, QString());
    EXPECT_TRUE(c<QComboBox>("Combo_templates")->isEnabled());
    EXPECT_EQ(c<QComboBox>("Combo_templates")->currentText(), QStringLiteral("Presupuesto A.docx"));
    EXPECT_EQ(c<QPushButton>("cmd_next")->text(), QStringLiteral("Exportar con template"));
    c<QRadioButton>("Option_exp_imp")->setChecked(true);
    EXPECT_EQ(d.whocalls, QStringLiteral("PRINTER"));
    EXPECT_FALSE(c<QComboBox>("Combo_templates")->isEnabled());
    // A fresh load selects the print option again, running its handler, whatever was chosen.
    c<QRadioButton>("Option_exp_template")->setChecked(true);
    // Choosing the template option emptied whocalls, and Form_Load takes its mode from that field,
    // so it is set again as a caller would before showing the dialog.
    d.whocalls = QStringLiteral("Printer");
    d.Form_Load();
    EXPECT_TRUE(c<QRadioButton>("Option_exp_imp")->isChecked());
    EXPECT_EQ(d.whocalls, QStringLiteral("PRINTER"));
    EXPECT_FALSE(c<QComboBox>("Combo_templates")->isEnabled());
    // A template named for a delivery note turns the output into one, whatever the option.
    c<QRadioButton>("Option_exp_template")->setChecked(true);
    c<QComboBox>("Combo_templates")->setCurrentText(QStringLiteral("Remito B.doc"));
    // Back on the print option whocalls is "PRINTER" again, so the "REMITOS" found after
    // continuing can come only from the template's name. The combo keeps its selection while
    // disabled.
    c<QRadioButton>("Option_exp_imp")->setChecked(true);
    d.cmd_next_Click();
    EXPECT_EQ(d.whocalls, QStringLiteral("REMITOS"));
    EXPECT_FALSE(d.Cancel);
}

TEST_F(FrmComentarioReportPrueba, EnterDesdeElNumeroLoValidaAntesDeConfirmar) {
    d.Form_Load();
    // Made the active window as the other tests of the dialog make it: a test before may have
    // left the system's active window on it, so that showing it again activates nothing.
    ASSERT_TRUE(DescuentosPrueba::activar(d));
    // The kind decides how the number is judged: "20-1" is far too short for a CUIT, which has
    // eleven digits.
    c<QComboBox>("Combo_tipo_doc")->setEditText(QStringLiteral("CUIT"));
    QLineEdit* numero = c<QLineEdit>("Text_cuit");
    numero->setFocus();
    // Stops here if the box did not get the focus, since the key below would then not test leaving
    // a box that is being edited.
    ASSERT_TRUE(numero->hasFocus());
    numero->setText(QStringLiteral("20-1"));
    // Enter confirms from inside the box, so the number is validated on the way out. The bad
    // number is erased with a single message, and the confirmation still goes through and closes
    // the dialog.
    QTest::keyClick(numero, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(numero->text(), QString());
    ASSERT_EQ(dialogos.mensajes().size(), 1);  // the validation's own message, once
}

TEST_F(FrmComentarioReportPrueba, NotaDeVentaBloqueaElCliente) {
    // The mode and the customer fields are set before Form_Load, which reads them. In this mode
    // the load selects the template option and locks the customer boxes, and Provincia ends up in
    // Text_loc.
    d.whocalls = QStringLiteral("NOTADEVENTA");
    d.razonSocial = QStringLiteral("García Inés");
    d.tipodoc = QStringLiteral("DNI");
    d.nrodoc = QStringLiteral("30111222");
    d.Provincia = QStringLiteral("Rosario");
    d.Form_Load();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Imprimir nota de venta"));
    EXPECT_EQ(d.whocalls, QStringLiteral("NOTADEVENTA"));
    EXPECT_TRUE(c<QRadioButton>("Option_exp_template")->isChecked());
    EXPECT_FALSE(c<QGroupBox>("Frame2")->isEnabled());
    EXPECT_FALSE(c<QLineEdit>("Text_rz")->isEnabled());
    EXPECT_EQ(c<QPushButton>("cmd_volver")->text(), QStringLiteral("Guardar y no Imprimir"));
    EXPECT_EQ(c<QComboBox>("Combo_templates")->currentText(), QStringLiteral("Nota de venta C.docx"));
    EXPECT_EQ(c<QLineEdit>("Text_rz")->text(), QStringLiteral("García Inés"));
    EXPECT_EQ(c<QLineEdit>("Text_loc")->text(), QStringLiteral("Rosario"));
    // A locality alone is no customer to prefill.
    d.razonSocial = d.tipodoc = d.nrodoc = d.Domicilio = QString();
    // Provincia still holds "Rosario", as the line above clears the other four fields and not this
    // one. The empty Text_loc after the load therefore shows that it was ignored.
    d.whocalls = QStringLiteral("Printer");
    d.Form_Load();
    EXPECT_EQ(c<QLineEdit>("Text_loc")->text(), QString());
}

TEST_F(FrmComentarioReportPrueba, BuscarElegirYGuardarCliente) {
    // The doubled quote is SQL's way of writing O'Brien. That row has an empty TIPO_DOC, which
    // matters below: once picked, the client shows "CUIT" as its kind.
    ASSERT_TRUE(DB_Functions::ejecutar_sql(
        QStringLiteral("INSERT INTO Brisolvek_clientes (NOMBRE, CUIT, DIRECCION, PROVINCIA, TIPO_DOC) VALUES "
                       "('O''Brien Hnos', '20-12345678-6', 'Mitre 10', 'Salta', ''), ('Abril SA', '30-1', 'Belgrano 5', 'Jujuy', 'DNI')"),
        QStringLiteral("clientes")));
    d.Form_Load();
    ListGrid* g = d.findChild<ListGrid*>(QStringLiteral("DataGridViewClientes"));
    QLineEdit* buscar = c<QLineEdit>("Text_buscar");
    // Real key strokes, so the search runs as the text changes. "o'b" tests two things at once:
    // case is ignored, and a quote in the text does not break the query.
    QTest::keyClicks(buscar, QStringLiteral("o'b"));
    ASSERT_EQ(g->Rows(), 1);
    EXPECT_EQ(g->CellText(0, 0), QStringLiteral("O'Brien Hnos"));
    QTest::keyClick(buscar, Qt::Key_Backspace);
    QTest::keyClick(buscar, Qt::Key_Backspace);
    QTest::keyClick(buscar, Qt::Key_Backspace);
    EXPECT_EQ(g->Rows(), 0);  // the empty text leaves the grid empty

    // "Mitre" appears only in O'Brien's address, so a match shows that the search looks beyond the
    // name. The call goes straight to the loader, without the search box.
    d.cargar_clientes(QStringLiteral("Mitre"));
    ASSERT_EQ(g->Rows(), 1);
    d.DataGridViewClientes_Click();
    EXPECT_EQ(c<QLineEdit>("Text_rz")->text(), QStringLiteral("O'Brien Hnos"));
    EXPECT_EQ(c<QLineEdit>("Text_cuit")->text(), QStringLiteral("20-12345678-6"));
    EXPECT_EQ(c<QLineEdit>("Text_loc")->text(), QStringLiteral("Salta"));
    EXPECT_EQ(c<QComboBox>("Combo_tipo_doc")->currentText(), QStringLiteral("CUIT"));

    // The same number is refused; a new one with a quote in the name is saved.
    d.Command_agregarrs_Click();
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].texto,
              QStringLiteral("No se guarda el nuevo cliente porque existe \"O'Brien Hnos\" con el mismo CUIT 20-12345678-6"));
    // A number no stored client has gets past the duplicate check, so the next refusal is about
    // the empty name.
    c<QLineEdit>("Text_cuit")->setText(QStringLiteral("27-11111111-0"));
    c<QLineEdit>("Text_rz")->setText(QString());
    d.Command_agregarrs_Click();
    EXPECT_EQ(dialogos.llamadas.last().texto, QStringLiteral("No se puede guardar un Consumidor Final sin nombre (razón social)."));
    c<QLineEdit>("Text_rz")->setText(QStringLiteral("D'Angelo"));
    d.Command_agregarrs_Click();
    EXPECT_EQ(dialogos.llamadas.last().titulo, QStringLiteral("Datos Guardados"));
    // Reads the row back with the name as a bound parameter, so its quote needs no escaping. The
    // dialog was given no TIPO, and the new client is stored as a final consumer.
    EXPECT_EQ(DB_Functions::obtener_valor(QStringLiteral("SELECT TIPO FROM Brisolvek_clientes WHERE NOMBRE = ?"), QStringLiteral("clientes"),
                                          {QStringLiteral("D'Angelo")}),
              QStringLiteral("F - CONSUMIDOR FINAL"));

    // A wrong number is erased on leaving its box.
    c<QLineEdit>("Text_cuit")->setText(QStringLiteral("20-1"));
    // Called directly because setText moves no focus, so nothing would count as leaving the box.
    d.Text_cuit_Validate();
    EXPECT_EQ(c<QLineEdit>("Text_cuit")->text(), QString());
}

TEST_F(FrmComentarioReportPrueba, GuardarClienteRespetaProveedoresYFilasNoBorrables) {
    // A provider, a not-deletable client and a plain client, all under the name typed.
    ASSERT_TRUE(DB_Functions::ejecutar_sql(
        QStringLiteral("INSERT INTO Brisolvek_clientes (NOMBRE, CUIT, DIRECCION, PROVINCIA, TIPO, TIPO_DOC, TIPO_RECORD, EMAIL, TELEFONO, "
                       "BORRABLE) VALUES "
                       "('Obras SA', '30-71234567-1', 'Sarmiento 1', 'Salta', 'I - IVA RESPONSABLE INSCRIPTO', 'CUIT', 'Proveedor', "
                       "'ventas@obras.com', '387-1', 'N'), "
                       "('Obras SA', '20-1', 'Belgrano 2', 'Jujuy', 'E - IVA EXENTO', 'CUIT', 'Cliente', 'fija@obras.com', '387-2', 'N'), "
                       "('Obras SA', '', 'Vieja 3', 'Jujuy', '', 'DNI', 'Cliente', 'compras@obras.com', '387-3', NULL)"),
        QStringLiteral("clientes")));
    // Reads the table through its own connection, one "|"-joined string per row. The sorting fixes
    // the order: Proveedor before Cliente, then 'N' before NULL, which SQLite sorts as the
    // smallest value. ifnull makes that NULL an empty last field.
    const auto filas = [] {
        DB_Functions::Conexion conexion;
        conexion.abrir(QStringLiteral("clientes"));
        DB_Functions::Consulta q;
        q.abrir(QStringLiteral("SELECT CUIT, DIRECCION, TIPO, TIPO_RECORD, EMAIL, TELEFONO, ifnull(BORRABLE, '') FROM Brisolvek_clientes "
                               "WHERE NOMBRE = 'Obras SA' ORDER BY TIPO_RECORD DESC, BORRABLE DESC, CUIT"),
                conexion);
        QStringList r;
        for (; !q.eof(); q.mover_siguiente()) {
            QStringList campos;
            for (int i = 0; i < 7; ++i) campos << q.valor(i).toString();
            r << campos.join(QLatin1Char('|'));
        }
        return r;
    };
    d.Form_Load();
    c<QLineEdit>("Text_rz")->setText(QStringLiteral("Obras SA"));
    c<QLineEdit>("Text_dom")->setText(QStringLiteral("Nueva 4"));
    c<QLineEdit>("Text_loc")->setText(QStringLiteral("Tucumán"));
    d.Command_agregarrs_Click();
    EXPECT_EQ(dialogos.llamadas.last().titulo, QStringLiteral("Datos Guardados"));
    // Of three rows with the same name only the plain client changes. Its address becomes "Nueva
    // 4" and its empty TIPO is filled in, while its mail and telephone survive although the dialog
    // was not given them.
    EXPECT_EQ(filas(), (QStringList{
                           QStringLiteral("30-71234567-1|Sarmiento 1|I - IVA RESPONSABLE INSCRIPTO|Proveedor|ventas@obras.com|387-1|N"),
                           QStringLiteral("20-1|Belgrano 2|E - IVA EXENTO|Cliente|fija@obras.com|387-2|N"),
                           QStringLiteral("|Nueva 4|F - CONSUMIDOR FINAL|Cliente|compras@obras.com|387-3|"),
                       }));

    // A failing insert leaves every row as it was.
    const QStringList antes = filas();
    // The trigger makes inserts fail while deletes and updates still work, so a save that removes
    // the old row before inserting must undo that removal too.
    ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON Brisolvek_clientes BEGIN "
                                                          "SELECT RAISE(ABORT, 'disco lleno'); END"),
                                           QStringLiteral("clientes")));
    // The successful save above left its "Datos Guardados" in the list, and the loop at the end
    // would find it.
    dialogos.llamadas.clear();
    c<QLineEdit>("Text_dom")->setText(QStringLiteral("Otra 5"));
    d.Command_agregarrs_Click();
    EXPECT_EQ(filas(), antes);
    for (const auto& l : dialogos.llamadas) EXPECT_NE(l.titulo, QStringLiteral("Datos Guardados"));
}

// A client typed by name alone, as a clerk adds the customer of a quotation: the boxes left
// empty and what the dialog does not show keep the client's data; what is typed replaces it.
TEST_F(FrmComentarioReportPrueba, GuardarClienteConocidoConservaLoQueNoSeEscribio) {
    ASSERT_TRUE(DB_Functions::ejecutar_sql(
        QStringLiteral("INSERT INTO Brisolvek_clientes (NOMBRE, CUIT, DIRECCION, PROVINCIA, DESCUENTO, TIPO, TIPO_DOC, TIPO_RECORD, EMAIL, "
                       "TELEFONO) VALUES ('Obras del Norte SA', '30-71234567-1', 'Mitre 10', 'Salta', 5, 'I - IVA RESPONSABLE INSCRIPTO', "
                       "'CUIT', 'Cliente', 'obras@correo.com', '387-555')"),
        QStringLiteral("clientes")));
    // Joins the columns in SQL, where a single NULL would turn the whole text into NULL. The
    // discount inserted as 5 reads back as "5.0".
    const auto fila = [] {
        return DB_Functions::obtener_filas(QStringLiteral("SELECT CUIT || '|' || DIRECCION || '|' || PROVINCIA || '|' || DESCUENTO || '|' || "
                                                          "TIPO || '|' || TIPO_DOC || '|' || EMAIL || '|' || TELEFONO FROM Brisolvek_clientes "
                                                          "WHERE NOMBRE = 'Obras del Norte SA'"),
                                           QStringLiteral("clientes"))
            .valor(0, 0)
            .toString();
    };
    d.Form_Load();
    c<QLineEdit>("Text_rz")->setText(QStringLiteral("Obras del Norte SA"));
    c<QLineEdit>("Text_dom")->setText(QStringLiteral("Belgrano 5"));
    d.Command_agregarrs_Click();
    EXPECT_EQ(dialogos.llamadas.last().titulo, QStringLiteral("Datos Guardados"));
    // Only the address differs from the inserted row: "Mitre 10" became "Belgrano 5". The number,
    // locality and kind boxes were not filled in, so the stored values stay.
    EXPECT_EQ(fila(), QStringLiteral("30-71234567-1|Belgrano 5|Salta|5.0|I - IVA RESPONSABLE INSCRIPTO|CUIT|obras@correo.com|387-555"));

    // A new number and locality typed replace the stored ones, with the kind chosen.
    c<QComboBox>("Combo_tipo_doc")->setEditText(QStringLiteral("DNI"));
    c<QLineEdit>("Text_cuit")->setText(QStringLiteral("12345678"));
    c<QLineEdit>("Text_loc")->setText(QStringLiteral("Jujuy"));
    // The client is found by its name although the number typed is a different one, so the
    // existing row is updated and keeps its discount, TIPO, mail and telephone.
    d.Command_agregarrs_Click();
    EXPECT_EQ(fila(), QStringLiteral("12345678|Belgrano 5|Jujuy|5.0|I - IVA RESPONSABLE INSCRIPTO|DNI|obras@correo.com|387-555"));
}

}  // namespace

// A document's additional discount above 100, typed or pasted: refused on leaving its box and
// by every confirmation of the template output, each time with one message; the dialog stays.
TEST_F(FrmComentarioReportPrueba, UnDescuentoAdicionalSobreCienSeRechaza) {
    using namespace DescuentosPrueba;
    const QString mensaje = QStringLiteral("El valor del descuento adicional tiene que ser positivo y menor de 100.");
    // The body runs once per text and way of entering it, on the same dialog, so each pass starts
    // by clearing the messages and loading again. A failed ASSERT inside ends that pass, not the
    // whole test.
    cada_descuento([&](const QString& texto, Entrada entrada) {
        dialogos.llamadas.clear();
        d.Form_Load();
        ASSERT_TRUE(activar(d));
        c<QRadioButton>("Option_exp_template")->setChecked(true);
        auto* descuento = c<QLineEdit>("Text_descuento");
        poner(descuento, texto, entrada);
        // Clicking another box tries to take the focus away. The refusal has to bring it back to
        // the discount, with exactly one message.
        clic(c<QLineEdit>("Text_rz"));
        EXPECT_TRUE(descuento->hasFocus());
        EXPECT_EQ(dialogos.mensajes(), QStringList{mensaje});
        tres_clics_un_mensaje_cada_uno(c<QPushButton>("cmd_next"), dialogos, mensaje);
        EXPECT_TRUE(d.isVisible());
        // A refused confirmation leaves the dialog open, so it is hidden here for the next pass to
        // show it afresh.
        d.hide();
    });
}
