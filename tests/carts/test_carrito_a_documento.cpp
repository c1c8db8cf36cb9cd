// A cart made into a document from its print button: the main window's carts, the cart
// document dialog shown modally (offscreen, driven from inside its own event loop), the
// template filled on real files of the working folder, and the print report afterwards.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <functional>
#include <memory>

#include "carritos_prueba.h"
#include "carts/frmcomentarioreport.h"
#include "carts/impresion_carrito.h"
#include "carts/tab_carritos.h"
#include "core/log.h"
#include "documento_word_prueba.h"
#include "grid/clsgridprint.h"
#include "grid/listgrid.h"
#include "shell/frmmain.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"

using namespace CarritosPrueba;

namespace {

// Drives the print button of a cart through the document dialog, with real template files in a
// temporary folder. A test adds lines to a cart, registers with al_mostrarse what the user will
// do, and clicks the button. The click returns only when the dialog has closed, so the results are
// checked right after it: documents in their folders, printed pages in paginas, messages in
// dialogos, and the log. The dialog is a single instance reached through instancia(), and its
// public fields are read after it closes.
class CarritoADocumento : public ::testing::Test {
protected:
    CarritoADocumento() {
        // The hooks are reached through static functions and outlast a fixture, so they are
        // emptied before this test sets its own.
        frmMain::enganches() = {};
        Carritos::enganches() = {};
        // Connects the print button with the real printing code, and the next line connects that
        // code with the real dialog. Both have to be in place before a test clicks.
        Carritos::enganches().imprimir = &Impresion_Carrito::imprimir_carrito;
        Impresion_Carrito::enganches().mostrar_dialogo_documento = &Impresion_Carrito::mostrar_frmComentarioReport;
        ajustes_base();
        ajustes({{"IF_IDFiscal", "Ferretería Sur"}, {"Descuento_Adicional", ""}});
        // Keeps the plain text of each page instead of showing it. The lambda holds this, so the
        // destructor has to remove it.
        clsGridPrint::fijar_mostrador([this](QTextDocument& pagina, int) { paginas << pagina.toPlainText(); });
        // The tests read the paragraphs by position: customer, cart, total with comments. The last
        // placeholder becomes the table of lines.
        const QString cuerpo = DocumentoWordPrueba::parrafo(t("%BVK_CLIENTE_NOMBRE% %BVK_TIPO_DOC% %BVK_CLIENTE_CUIT%")) +
                               DocumentoWordPrueba::parrafo(t("Solapa %BVK_CARRITO_NOMBRE% Nro %BVK_CARRITO_NUMERO%")) +
                               DocumentoWordPrueba::parrafo(t("Total %BVK_CARRITO_TOTAL% %BVK_COMENTARIOS%")) +
                               DocumentoWordPrueba::parrafo(t("%BVK_CARRITO_TABLA%"));
        const auto partes = DocumentoWordPrueba::partes(DocumentoWordPrueba::documento(cuerpo));
        // The three templates have the same content and differ only in name, and it is the name
        // that decides the kind of document and its folder.
        DocumentoWordPrueba::escribir_zip(carpeta.archivo(t("Presupuesto modelo.docx")), partes);
        DocumentoWordPrueba::escribir_zip(carpeta.archivo(t("Remito modelo.docx")), partes);
        DocumentoWordPrueba::escribir_zip(carpeta.archivo(t("Nota de venta modelo.docx")), partes);
        // Has the right extension but is not a zip, for the damaged template case. It makes four
        // .docx files in the folder, a number checked later.
        carpeta.escribir(t("Presupuesto roto.docx"), "no es un documento");
        ventana = std::make_unique<frmMain>();
        Carritos::TabCarritos::Inicializar_ListGrid_carritos(*ventana);
        carritos = Carritos::CarritosVentana::de(*ventana);
    }
    ~CarritoADocumento() override {
        // The window goes first, while the hooks, the page catcher and the temporary folder still
        // exist.
        ventana.reset();
        clsGridPrint::fijar_mostrador({});
        Impresion_Carrito::enganches() = {};
        Carritos::enganches() = {};
        frmMain::enganches() = {};
    }

    ListGrid& grilla(int n) { return *carritos->carrito(n)->grilla; }
    void dos_lineas(int n) {
        // The values begin with quantity, article, unit price and line total, and end with the
        // code: 2 x 10,5 = 21. With the 3 of the next line the cart adds up to 24.
        grilla(n).AddItem(linea({"2", "Tornillo", "10,5", "21", "21", "0", "", "", "", "", "T-6"}));
        grilla(n).AddItem(linea({"1", "Tuerca", "3", "3", "21", "0", "", "", "", "", "N-1"}));
    }

    template <typename T>
    static T* control(const char* nombre) {
        // findChild gives null when no child has that name and type, and the callers use the
        // result directly, so the names must match those of the dialog exactly.
        return frmComentarioReport::instancia().findChild<T*>(QString::fromLatin1(nombre));
    }
    // What the user does once the dialog is up; it must close the dialog.
    void al_mostrarse(std::function<void(frmComentarioReport&)> paso) {
        // A timer of 0 fires as soon as an event loop runs, and the next one is that of the modal
        // dialog. So this has to be called before the click or mostrar that opens it. The step is
        // captured by value because this method returns before it runs.
        QTimer::singleShot(0, [paso] {
            frmComentarioReport& d = frmComentarioReport::instancia();
            if (!d.isVisible()) {
                ADD_FAILURE() << "the dialog was not shown";
                return;
            }
            paso(d);
            // Without closing it here, the loop of the modal dialog would not end and the test
            // would hang instead of failing.
            if (d.isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                d.done(0);
            }
        });
    }
    // Chooses the template output and the template named, fills the customer, confirms.
    static void confirmar_con_template(const char* plantilla, const char* cliente = "Pérez Hnos") {
        // Does not check that the dialog closed: when the document cannot be made it stays open,
        // and the tests of that case go on from there.
        control<QRadioButton>("Option_exp_template")->click();
        control<QComboBox>("Combo_templates")->setCurrentText(t(plantilla));
        control<QLineEdit>("Text_rz")->setText(t(cliente));
        control<QComboBox>("Combo_tipo_doc")->setEditText(t("CUIT"));
        control<QLineEdit>("Text_cuit")->setText(t("20-12345678-6"));
        control<QPlainTextEdit>("t_comentarios")->setPlainText(t("Entrega inmediata"));
        control<QPushButton>("cmd_next")->click();
    }
    QStringList documentos(const char* sub) const {
        // Hidden files are listed too, so a hidden leftover would also be counted. A folder that
        // does not exist gives an empty list, which is how the tests see that nothing was made.
        return QDir(carpeta.archivo(t(sub))).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    DocumentoWordPrueba::Contenido leer_documento(const char* sub) const {
        const QStringList hechos = documentos(sub);
        // Gives an empty content unless there is exactly one document, so the checks on its tables
        // or paragraphs then fail.
        if (hechos.size() != 1) return {};
        // word/document.xml is the part of a .docx that holds its text.
        return DocumentoWordPrueba::contenido(
            DocumentoWordPrueba::leer_zip(carpeta.archivo(t(sub) + QLatin1Char('/') + hechos[0])).value(t("word/document.xml")));
    }
    QString log() const { return QString::fromUtf8(carpeta.leer(t("Brisolvek.log"))); }

    // Declared first, so it is destroyed last, after the members that follow it.
    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    std::unique_ptr<frmMain> ventana;
    // A plain pointer taken from the window; the fixture never deletes it, and it must not be used
    // once ventana is reset.
    Carritos::CarritosVentana* carritos = nullptr;
    QStringList paginas;
};

TEST_F(CarritoADocumento, PresupuestoDelCarrito1ConSusLineas) {
    dos_lineas(1);
    // The document takes the cart number from this caption: only 261214-101010, the part after the
    // colon, appears in it.
    grilla(1).SetTotalsLineCaption(Carritos::kColArticulo, t("Carrito guardado: 261214-101010"));
    ventana->TabChangos()->setCurrentIndex(1);
    QString titulo;
    bool plantillaHabilitada = false;
    // Capturing local variables by reference works because the step runs during the click, before
    // the test goes on.
    al_mostrarse([&](frmComentarioReport& d) {
        titulo = d.windowTitle();
        plantillaHabilitada = control<QRadioButton>("Option_exp_template")->isEnabled();
        confirmar_con_template("Presupuesto modelo.docx");
    });
    carritos->carrito(1)->imprimir->click();

    EXPECT_EQ(titulo, t("Imprimir Presupuesto"));
    EXPECT_TRUE(plantillaHabilitada);
    const QStringList hechos = documentos("Presupuestos");
    ASSERT_EQ(hechos.size(), 1);
    EXPECT_TRUE(hechos[0].startsWith(t("Presupuesto_")));
    EXPECT_TRUE(hechos[0].endsWith(t("_Pérez Hnos.docx"))) << hechos[0].toStdString();
    const auto c = leer_documento("Presupuestos");
    ASSERT_TRUE(c.error.isEmpty()) << c.error.toStdString();
    EXPECT_EQ(c.parrafos.value(0), t("Pérez Hnos CUIT 20-12345678-6"));
    EXPECT_EQ(c.parrafos.value(1), t("Solapa 1 Nro 261214-101010"));
    // 21 + 3 = 24,00, followed by the comment typed in the dialog.
    EXPECT_EQ(c.parrafos.value(2), t("Total 24,00 Entrega inmediata"));
    ASSERT_EQ(c.tablas.size(), 1u);
    // A heading row and the two lines of the cart; the ASSERT guards the indexing that follows.
    ASSERT_EQ(c.tablas[0].filas.size(), 3u);
    // The order is quantity, code, article, unit price and total. The amounts get two decimals:
    // 10,5 becomes 10,50.
    EXPECT_EQ(c.tablas[0].filas[1], (QStringList{t("2"), t("T-6"), t("Tornillo"), t("10,50"), t("21,00")}));
    EXPECT_EQ(c.tablas[0].filas[2], (QStringList{t("1"), t("N-1"), t("Tuerca"), t("3,00"), t("3,00")}));

    // The completion message, and no print report for cart 1 after a document.
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_EQ(dialogos.llamadas.last().titulo, t("Información correctamente exportada."));
    EXPECT_TRUE(paginas.isEmpty());
    const frmComentarioReport& d = frmComentarioReport::instancia();
    EXPECT_FALSE(d.Cancel);
    // The comment went into the document and is not left in the field.
    EXPECT_EQ(d.comentario, QString());
    EXPECT_EQ(d.carrito, 1);
    EXPECT_TRUE(log().contains(t("Reportes - Se exporto a word usando el template: ")));
    // The template stays as it was.
    EXPECT_TRUE(DocumentoWordPrueba::leer_zip(carpeta.archivo(t("Presupuesto modelo.docx")))
                    .value(t("word/document.xml"))
                    .contains("%BVK_CARRITO_TABLA%"));
}

TEST_F(CarritoADocumento, CadaCarritoExportaSuGrillaYLosOtrosImprimenDespues) {
    // Cart 3 holds other lines: the document takes cart 3's, with the discount typed in the
    // dialog, and the cart is printed after it.
    dos_lineas(1);
    grilla(3).AddItem(linea({"4", "Arandela", "2,5", "10", "21", "0", "", "", "", "", "A-4"}));
    ventana->TabChangos()->setCurrentIndex(3);
    al_mostrarse([](frmComentarioReport&) {
        // Typed before confirming, so the export sees it.
        control<QLineEdit>("Text_descuento")->setText(t("10"));
        confirmar_con_template("Presupuesto modelo.docx");
    });
    carritos->carrito(3)->imprimir->click();
    const auto c = leer_documento("Presupuestos");
    ASSERT_EQ(c.tablas.size(), 1u);
    ASSERT_EQ(c.tablas[0].filas.size(), 2u);
    // 10 % off 2,5 is 2,25, and 4 x 2,25 = 9,00.
    EXPECT_EQ(c.tablas[0].filas[1], (QStringList{t("4"), t("A-4"), t("Arandela"), t("2,25"), t("9,00")}));
    // No caption was set for this cart, so the number is empty and the blank before it stays.
    EXPECT_EQ(c.parrafos.value(1), t("Solapa 3 Nro "));
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].contains(t("Arandela")));
}

TEST_F(CarritoADocumento, RemitoEnSuCarpetaSinImpresion) {
    dos_lineas(1);
    // The empty customer leaves nothing between the last underscore and the extension in the file
    // name.
    al_mostrarse([](frmComentarioReport&) { confirmar_con_template("Remito modelo.docx", ""); });
    carritos->carrito(1)->imprimir->click();
    ASSERT_EQ(documentos("Remitos").size(), 1);
    EXPECT_TRUE(documentos("Remitos")[0].endsWith(t("_.docx")));
    EXPECT_TRUE(documentos("Presupuestos").isEmpty());
    // The name of the template switched the dialog to delivery notes, although it was opened from
    // the same print button as a quotation.
    EXPECT_EQ(frmComentarioReport::instancia().whocalls, t("REMITOS"));
    EXPECT_TRUE(paginas.isEmpty());
}

TEST_F(CarritoADocumento, SinDocumentoElDialogoQuedaAbierto) {
    dos_lineas(2);
    // Three ways to end without a document: a template that cannot be read, none chosen, and a
    // customer whose name cannot be part of a file name.
    const struct {
        const char* caso;
        const char* plantilla;
        const char* cliente;
        bool mensaje_guardar;  // the save-error message
    } fallas[] = {
        {"plantilla dañada", "Presupuesto roto.docx", "Cliente", false},
        {"ninguna plantilla", "Ninguno", "Cliente", false},
        {"nombre que no es de archivo", "Presupuesto modelo.docx", "../fuera", true},
    };
    for (const auto& f : fallas) {
        SCOPED_TRACE(f.caso);
        dialogos.llamadas.clear();
        // Starts each case with no log, so the lines looked for below belong to this attempt.
        QFile::remove(General_Functions::ruta_log());
        bool abierto = false;
        al_mostrarse([&](frmComentarioReport& d) {
            confirmar_con_template(f.plantilla, f.cliente);
            // Kept in a variable because the dialog is closed by the time the click returns.
            abierto = d.isVisible();
            // Everything typed is still there to mend.
            EXPECT_EQ(control<QLineEdit>("Text_rz")->text(), t(f.cliente));
            EXPECT_EQ(control<QPlainTextEdit>("t_comentarios")->toPlainText(), t("Entrega inmediata"));
            control<QPushButton>("cmd_volver")->click();
        });
        carritos->carrito(2)->imprimir->click();
        EXPECT_TRUE(abierto);
        // The three good templates and the broken one: no document was left beside them.
        EXPECT_TRUE(QDir(carpeta.ruta()).entryList({t("*.docx")}, QDir::Files).size() == 4);
        EXPECT_TRUE(documentos("Presupuestos").isEmpty());
        EXPECT_FALSE(QFile::exists(carpeta.archivo(t("fuera.docx"))));
        EXPECT_TRUE(log().contains(t("ER TEMPLATEEXPORT001 - ")));
        // A successful export logs a line with this prefix, so it must be missing here.
        EXPECT_FALSE(log().contains(t("Reportes - ")));
        // One message: the save error, or the template's own fault with its name.
        ASSERT_EQ(dialogos.mensajes().size(), 1);
        EXPECT_TRUE(dialogos.mensajes().first().startsWith(f.mensaje_guardar ? t("error al salvar el archivo: ")
                                                                             : t("No se pudo generar el documento con el template \"") +
                                                                                   t(f.plantilla) + t("\": ")))
            << dialogos.mensajes().first().toStdString();
        // Left through the back button: nothing printed.
        EXPECT_TRUE(frmComentarioReport::instancia().Cancel);
        EXPECT_TRUE(paginas.isEmpty());
    }
}

TEST_F(CarritoADocumento, UnRemitoFallidoNoQuedaElegidoParaElSiguienteIntento) {
    // A delivery-note template that cannot be read, then a quotation template: the
    // document is a quotation.
    DocumentoWordPrueba::escribir_zip(carpeta.archivo(t("Remito roto.docx")), {{t("otra.xml"), "<x/>"}});
    dos_lineas(1);
    al_mostrarse([](frmComentarioReport& d) {
        // A valid zip without word/document.xml, so the failure comes when the template is read,
        // after its name has already set whocalls to REMITOS.
        confirmar_con_template("Remito roto.docx");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.whocalls, t("REMITOS"));
        control<QComboBox>("Combo_templates")->setCurrentText(t("Presupuesto modelo.docx"));
        control<QPushButton>("cmd_next")->click();
    });
    carritos->carrito(1)->imprimir->click();
    EXPECT_TRUE(documentos("Remitos").isEmpty());
    EXPECT_EQ(documentos("Presupuestos").size(), 1);
    // Empty again: the second choice replaced the delivery note left by the failed attempt, and so
    // the document went to the quotations folder.
    EXPECT_EQ(frmComentarioReport::instancia().whocalls, QString());
}

TEST_F(CarritoADocumento, CerrarLaVentanaDelDialogoSegunElModo) {
    dos_lineas(1);
    frmComentarioReport& d = frmComentarioReport::instancia();
    // Quotation: the close box counts as a confirmation of the option chosen.
    al_mostrarse([](frmComentarioReport& dialogo) {
        // Typed but not confirmed with the button, to see what the close box does with it.
        control<QPlainTextEdit>("t_comentarios")->setPlainText(t("no se imprime"));
        dialogo.close();
    });
    carritos->carrito(1)->imprimir->click();
    EXPECT_FALSE(d.Cancel);
    ASSERT_EQ(paginas.size(), 1);
    // The cart is printed, but the comment is not taken along.
    EXPECT_FALSE(paginas[0].contains(t("no se imprime")));

    // Sale note: the close box saves without printing, as its back button says.
    d.carrito = 1;
    d.whocalls = t("NOTADEVENTA");
    d.comentario.clear();
    d.Cancel = false;
    d.razonSocial = t("García Inés");
    d.tipodoc = t("DNI");
    d.nrodoc = t("30111222");
    d.Domicilio = t("Mitre 10");
    QString plantilla;
    al_mostrarse([&](frmComentarioReport& dialogo) {
        // Read while the dialog is up: the sale note mode has already picked its template without
        // a choice by the user.
        plantilla = control<QComboBox>("Combo_templates")->currentText();
        dialogo.close();
    });
    // Opened directly, with the fields a sale note needs filled by hand above; it returns when the
    // dialog closes.
    d.mostrar(ventana.get());
    EXPECT_EQ(plantilla, t("Nota de venta modelo.docx"));
    EXPECT_TRUE(d.Cancel);
    // Closing clears the customer, so the fields have to be filled again before the next showing.
    EXPECT_EQ(d.razonSocial, QString());
    EXPECT_TRUE(documentos("Notas de venta").isEmpty());
    EXPECT_EQ(d.documento, QString());

    // Confirmed, the sale note is made in its folder without a completion message.
    d.whocalls = t("NOTADEVENTA");
    d.Cancel = false;
    d.razonSocial = t("García Inés");
    d.tipodoc = t("DNI");
    al_mostrarse([](frmComentarioReport&) { control<QPushButton>("cmd_next")->click(); });
    d.mostrar(ventana.get());
    EXPECT_FALSE(d.Cancel);
    ASSERT_EQ(documentos("Notas de venta").size(), 1);
    EXPECT_TRUE(documentos("Notas de venta")[0].endsWith(t("_García Inés.docx")));
    // The caller learns where it is, to say so.
    EXPECT_EQ(QFileInfo(d.documento).canonicalFilePath(),
              QFileInfo(carpeta.archivo(t("Notas de venta/") + documentos("Notas de venta")[0])).canonicalFilePath());
    // The document number was not filled again for this showing, so the paragraph ends in the
    // blank after DNI.
    EXPECT_EQ(leer_documento("Notas de venta").parrafos.value(0), t("García Inés DNI "));
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

// A sale note's showing for a known customer, closed with its close box, leaves "Volver" the
// dialog's default button. At the next quotation Enter from a box still prints ("Imprimir"
// is the default again), and never goes back as "Volver" would.
TEST_F(CarritoADocumento, EnterImprimeTrasUnaNotaDeVenta) {
    dos_lineas(1);
    frmComentarioReport& d = frmComentarioReport::instancia();
    // A first showing as a quotation, so that the sale note is not the first use of the dialog.
    // The close box prints a page, which is why paginas is cleared later.
    al_mostrarse([](frmComentarioReport& dialogo) { dialogo.close(); });
    carritos->carrito(1)->imprimir->click();
    d.carrito = 1;
    d.whocalls = t("NOTADEVENTA");
    d.razonSocial = t("García Inés");
    d.tipodoc = t("DNI");
    d.nrodoc = t("30111222");
    al_mostrarse([](frmComentarioReport& dialogo) { dialogo.close(); });
    d.mostrar(ventana.get());

    paginas.clear();
    d.Cancel = false;
    bool imprimirPorDefecto = false;
    al_mostrarse([&imprimirPorDefecto](frmComentarioReport&) {
        // Both buttons are checked while the dialog is open.
        imprimirPorDefecto = control<QPushButton>("cmd_next")->isDefault() && !control<QPushButton>("cmd_volver")->isDefault();
        QLineEdit* caja = control<QLineEdit>("Text_rz");
        // Return has to come from a text box, from where it passes to the default button of the
        // dialog.
        caja->setFocus();
        QTest::keyClick(caja, Qt::Key_Return);
    });
    carritos->carrito(1)->imprimir->click();
    EXPECT_TRUE(imprimirPorDefecto);
    EXPECT_FALSE(d.Cancel);
    EXPECT_EQ(paginas.size(), 1);
}

TEST_F(CarritoADocumento, NumeroDeCarritoSinGrillaNoExportaNada) {
    dos_lineas(1);
    frmComentarioReport& d = frmComentarioReport::instancia();
    for (int numero : {0, 7}) {
        SCOPED_TRACE(numero);
        // Removes what the round before made, so the count belongs to this number alone.
        QDir(carpeta.archivo(t("Presupuestos"))).removeRecursively();
        d.carrito = numero;
        d.whocalls = t("Printer");
        // Starts as cancelled, so finding false afterwards shows that the confirmation changed it.
        // That holds for 7 too, where no document is made.
        d.Cancel = true;
        al_mostrarse([](frmComentarioReport&) { confirmar_con_template("Presupuesto modelo.docx"); });
        d.mostrar(ventana.get());
        EXPECT_FALSE(d.Cancel);
        // 0 stands for cart 1; 7 names no cart.
        EXPECT_EQ(documentos("Presupuestos").size(), numero == 0 ? 1 : 0);
    }
}

}  // namespace
