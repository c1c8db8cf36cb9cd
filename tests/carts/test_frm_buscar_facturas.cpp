// The saved sales search as the counter staff use it: search, pick a row, take it into a
// cart; the document buttons; and the facsimile re-shared through fake invoicing points.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "carritos_prueba.h"
#include "carts/frm_buscar_facturas.h"
#include "grid/listgrid.h"
#include "support/bases_demo.h"
#include "support/cajas_reales.h"
#include "support/cliente_web_prueba.h"
#include "support/dialogos_guion.h"
#include "support/ventas_guardadas_prueba.h"

using namespace Carritos;
using CarritosPrueba::ajustes;
using CarritosPrueba::CarritoSuelto;
using CarritosPrueba::t;
using VentasGuardadasPrueba::Cabecera;

namespace {

// The search goes through the button, found by its object name, as a user would run it. Callers
// read the grid straight afterwards, so the search must finish within the click.
void buscar_en(FrmBuscarFacturas& d, const QString& texto) {
    d.Text_buscar()->setText(texto);
    d.findChild<QPushButton*>(QStringLiteral("Btn_BuscarListas"))->click();
}

// The row of stored sale `id` made current and the only one selected.
void elegir_en(FrmBuscarFacturas& d, qint64 id) {
    // The loop goes through all the rows without stopping at the match, because the others have to
    // be deselected. If the sale is not listed, nothing is left selected and no error is raised.
    ListGrid& g = *d.DataGridViewFacturas();
    for (int r = 0; r < g.Rows(); ++r) {
        const bool es = g.CellText(r, kBusId) == QString::number(id);
        g.SetRowSelected(r, es);
        if (es) g.RowColSet(r, kBusNombre);
    }
}

// Leaves the invoicing points empty again when the test ends.
struct PuntosVacios {
    // Emptied on entry as well as on exit, so a test does not depend on what ran before it. As a
    // member of a fixture, it also cleans up when an assertion ends the test early.
    PuntosVacios() { enganches_busqueda() = {}; }
    ~PuntosVacios() { enganches_busqueda() = {}; }
};

// Two sales of the same client, a saved cart for 100 and an electronic invoice for 250,50, are
// stored before the search window loads. The window is declared last, so it is built once the
// databases are ready and destroyed before the hooks are emptied.
class FrmBuscarFacturasUso : public ::testing::Test {
protected:
    FrmBuscarFacturasUso() {
        ajustes({{"impresora_fiscal", "1"}, {"IF_Modelo", "Factura Electronica A.F.I.P."}});
        Cabecera carrito;
        carrito.razon_social = t("Obras SA");
        // Dated today, so that both sales fall within the period the window offers by default,
        // which starts one month back.
        carrito.fecha = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + t(" 10:00:00");
        carrito.Total_facturado = 100.0;
        carrito.nro_referencia = t("250301-100000");
        id_carrito = VentasGuardadasPrueba::guardar(carrito);
        // Copied from the cart so that client and date are the same and "obras" finds both. Only
        // the type, the total and the electronic invoice data differ.
        Cabecera factura = carrito;
        factura.tipo = t("Factura");
        factura.Total_facturado = 250.5;
        factura.FE_CAE_numero = t("71234567890123");
        // This number ends up in the visible reference: 125 is padded to eight digits, as in "B
        // 00003-00000125".
        factura.FE_CAE_ID = t("125");
        id_factura = VentasGuardadasPrueba::guardar(factura);
        f.cargar();
    }
    // findChild returns null for a name that does not exist, so renaming a button in the window
    // breaks the tests that click it through here.
    QPushButton* boton(const char* nombre) const { return f.findChild<QPushButton*>(QString::fromLatin1(nombre)); }
    void buscar(const QString& texto) { buscar_en(f, texto); }
    void elegir(qint64 id) { elegir_en(f, id); }

    BasesDemo bases;
    DialogosGuion dialogos;
    PuntosVacios puntos;
    FrmBuscarFacturas f;
    qint64 id_carrito = 0, id_factura = 0;
};

TEST_F(FrmBuscarFacturasUso, CargaBuscaYTomaUnaFila) {
    EXPECT_EQ(f.windowTitle(), t("Búsqueda de Facturas"));
    EXPECT_EQ(f.Combo_referencia()->currentText(), t("Todos"));
    EXPECT_EQ(f.DTP_Inicio()->date(), QDate::currentDate().addMonths(-1));
    // Until a sale is taken, ID_Factura is "0" and cancelado is true, so closing the window in
    // whatever way counts as cancelled.
    EXPECT_EQ(f.ID_Factura, t("0"));
    EXPECT_TRUE(f.cancelado);
    EXPECT_EQ(f.DataGridViewFacturas()->Rows(), 0);

    // An empty term is refused with a message instead of listing all the sales.
    buscar(QString());
    EXPECT_EQ(dialogos.mensajes(), QStringList{t("Por favor ingrese al menos un término en la búsqueda.")});
    buscar(t("obras"));
    ASSERT_EQ(f.DataGridViewFacturas()->Rows(), 2);

    // Nothing is selected yet, which gives the first refusal. With two rows selected the second
    // one follows, since a cart can take only one sale.
    boton("Command_ponerenelcarrito")->click();
    EXPECT_EQ(dialogos.mensajes().last(), t("Por favor seleccione un resultado de la grilla."));
    ListGrid& g = *f.DataGridViewFacturas();
    g.SetRowSelected(0, true);
    g.SetRowSelected(1, true);
    boton("Command_ponerenelcarrito")->click();
    EXPECT_EQ(dialogos.mensajes().last(), t("Por favor seleccione SOLO un resultado de la grilla."));
    // Neither refusal touched the result fields.
    EXPECT_TRUE(f.cancelado);

    elegir(id_factura);
    // Cleared so that the size check below counts just the notice that comes with taking an
    // invoice.
    dialogos.llamadas.clear();
    boton("Command_ponerenelcarrito")->click();
    EXPECT_FALSE(f.cancelado);
    EXPECT_EQ(f.ID_Factura, QString::number(id_factura));
    EXPECT_EQ(f.nro_referencia, t("B 00003-00000125"));
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_TRUE(dialogos.llamadas[0].texto.startsWith(t("Se cargan los datos de la factura seleccionada en el carrito sin")));

    // Loading again resets the result fields.
    f.cargar();
    EXPECT_TRUE(f.cancelado);
    EXPECT_EQ(f.ID_Factura, t("0"));
}

// A sale taken into a cart that has lines, through the cart's open button and the real
// message boxes: Enter on the question keeps the cart (and the search stays open); "Sí"
// replaces its lines, and the notice names the cart the sale went to.
TEST_F(FrmBuscarFacturasUso, CargarEnUnCarritoConArticulosPreguntaYEnterLosConserva) {
    ajustes({{"decimales", "2"}, {"nombre_carrito_2", "Mostrador"}});
    // The invoice gets one line, so that what arrives in the cart can be told apart from the line
    // the cart already holds.
    VentasGuardadasPrueba::Item item;
    item.descripcion_nueva = t("Cable 2x1,5");
    item.cantidad = 2.0;
    item.Precio_final = 500.0;
    VentasGuardadasPrueba::guardar(id_factura, item);
    CarritoSuelto carrito(2);
    carrito.agregar({"1250,5", "Cable por metro", "10", "12505", "21", "0"});
    CajasReales cajas;
    // This is the shared window that abrir_carrito_guardado opens, not the fixture's f, so the
    // search and the clicks have to be done on this one.
    FrmBuscarFacturas& busqueda = FrmBuscarFacturas::instancia(nullptr);
    bool abiertaTrasNo = false;
    QStringList lineasTrasNo;
    // Queued first because abrir_carrito_guardado blocks while the search is open. The variables
    // captured by reference are still alive then, as the lambda runs inside that call.
    QTimer::singleShot(0, [&] {
        buscar_en(busqueda, t("obras"));
        elegir_en(busqueda, id_factura);
        QPushButton* cargar = busqueda.findChild<QPushButton*>(t("Command_ponerenelcarrito"));
        cargar->click();  // Enter: No
        abiertaTrasNo = busqueda.isVisible();
        // The cart's lines are copied now, between the two answers; by the time the call returns
        // they have been replaced.
        lineasTrasNo = carrito.columna(kColArticulo);
        // Names the button for the next box only. The notice after it has no scripted button and
        // is closed with Enter.
        cajas.botones = {t("Sí")};
        cargar->click();  // Sí, then Enter on the notice
    });
    abrir_carrito_guardado(nullptr, carrito.carrito);

    // Three boxes in order: the question answered No, the same question answered Sí, and the
    // notice. The first also shows that No is the default button, so a hurried Enter loses
    // nothing.
    ASSERT_EQ(cajas.cajas.size(), 3);
    EXPECT_EQ(cajas.cajas[0].texto, t("En el carrito \"Mostrador\" hay artículos cargados. ¿Desea reemplazarlos por los del comprobante "
                                      "seleccionado? Los artículos que tiene ahora se perderán."));
    EXPECT_EQ(cajas.cajas[0].porDefecto, t("No"));
    EXPECT_TRUE(abiertaTrasNo);
    EXPECT_EQ(lineasTrasNo, QStringList{t("Cable por metro")});
    EXPECT_EQ(cajas.cajas[1].texto, cajas.cajas[0].texto);
    EXPECT_TRUE(cajas.cajas[2].texto.startsWith(t("Se cargan los datos de la factura seleccionada en el carrito \"Mostrador\" sin")))
        << cajas.cajas[2].texto.toStdString();
    EXPECT_EQ(carrito.columna(kColArticulo), QStringList{t("Cable 2x1,5")});
    EXPECT_EQ(carrito.columna(kColCantidad), QStringList{t("2")});
    // The shared search window outlives this test's cart, so it must not keep pointing at it after
    // closing.
    EXPECT_EQ(busqueda.destino, nullptr);

    // An empty cart takes the sale without a question.
    CarritoSuelto vacio(1);
    cajas.cajas.clear();
    // The same steps for an empty cart and a saved cart instead of an invoice, which leaves no
    // reason for either the question or the notice.
    QTimer::singleShot(0, [&] {
        buscar_en(busqueda, t("obras"));
        elegir_en(busqueda, id_carrito);
        busqueda.findChild<QPushButton*>(t("Command_ponerenelcarrito"))->click();
    });
    abrir_carrito_guardado(nullptr, vacio.carrito);
    EXPECT_TRUE(cajas.cajas.isEmpty());  // a saved cart needs no notice either
    // The totals line names the saved cart by its reference. The expected value is read from the
    // table rather than written here, so it follows whatever was stored for that sale.
    EXPECT_EQ(vacio.grilla.TotalsLineCaption(kColArticulo), t("Carrito guardado: ") + VentasGuardadasPrueba::valor(
                                                                t("SELECT nro_referencia FROM Brisolvek_facturas WHERE ID = ?"), {id_carrito}));
}

TEST_F(FrmBuscarFacturasUso, BotonesDeDocumentosSegunPuntos) {
    buscar(t("obras"));
    elegir(id_factura);
    // isHidden() is used because f is never shown in this test: isVisible() would be false for the
    // buttons in either case and prove nothing.
    EXPECT_TRUE(f.Command_Factura_Electronica()->isHidden());
    EXPECT_TRUE(f.Command_notadecredito()->isHidden());

    // Hooks that do nothing are enough: the buttons depend on a hook being set, and the test never
    // presses them.
    enganches_busqueda().imprimir_facsimil = [](qint32, bool, const QString&) {};
    enganches_busqueda().nota_de_credito = [](QWidget*, qint32) {};
    // Choosing another row makes the window decide again about the buttons. With both hooks set, a
    // saved cart still offers no electronic invoice, so the hook alone is not enough.
    elegir(id_carrito);
    EXPECT_TRUE(f.Command_Factura_Electronica()->isHidden());
    elegir(id_factura);
    EXPECT_FALSE(f.Command_Factura_Electronica()->isHidden());
    EXPECT_FALSE(f.Command_notadecredito()->isHidden());
    // Moving to the row is enough to fill ID_Factura; no button has been pressed yet.
    EXPECT_EQ(f.ID_Factura, QString::number(id_factura));
}

TEST_F(FrmBuscarFacturasUso, TotalDeLaSeleccion) {
    // Before any search the total is money too, with its two decimals.
    EXPECT_EQ(f.Label_tot_sel()->text(), t("Total seleccionado: $ 0,00"));
    buscar(t("obras"));
    ListGrid& g = *f.DataGridViewFacturas();
    g.SetRowSelected(0, true);
    g.SetRowSelected(1, true);
    // The handler is checked before it is called, because calling an empty std::function would
    // throw instead of giving a readable failure.
    ASSERT_TRUE(g.eventos.SelectionChanged);
    // Called directly, so the total is worked out from the two rows marked above: 100 + 250,50 =
    // 350,50.
    g.eventos.SelectionChanged();
    EXPECT_EQ(f.Label_tot_sel()->text(), t("Total seleccionado: $ 350,50"));

    // A new search (as after a delete) leaves nothing selected, and the total says so.
    buscar(t("obras"));
    EXPECT_EQ(f.Label_tot_sel()->text(), t("Total seleccionado: $ 0,00"));
    // Opened again, the search starts empty.
    f.cargar();
    EXPECT_EQ(f.Text_buscar()->text(), QString());
}

TEST_F(FrmBuscarFacturasUso, EliminarRepiteLaBusquedaDeLaGrillaAunqueLaCajaEsteVacia) {
    // The box is left with the same term, with nothing, or with a term that finds no sale.
    // Searching again from the box would give the "enter a term" message in the second case and no
    // rows in the third.
    for (const QString& caja : {t("obras"), QString(), t("nada")}) {
        SCOPED_TRACE(caja.toStdString());
        Cabecera otro;
        otro.razon_social = t("Obras SA");
        otro.fecha = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + t(" 11:00:00");
        otro.Total_facturado = 40.0;
        // A new sale is stored in each round for the deletion, so the two from the fixture survive
        // and each round starts with the same rows.
        const qint64 id = VentasGuardadasPrueba::guardar(otro);
        buscar(t("obras"));
        ListGrid& g = *f.DataGridViewFacturas();
        // Counted with the new sale included, so after the deletion one row fewer is expected.
        const int filas = g.Rows();
        elegir(id);
        g.eventos.SelectionChanged();
        EXPECT_EQ(f.Label_tot_sel()->text(), t("Total seleccionado: $ 40,00"));

        // What the box holds after the search does not change what is searched again.
        f.Text_buscar()->setText(caja);
        dialogos.llamadas.clear();
        boton("Command_borrar")->click();
        // This is the only message, which also shows that the repeated search raised none of its
        // own.
        EXPECT_EQ(dialogos.mensajes(), QStringList{t("Se eliminó el comprobante seleccionado.")});
        // The sale must be gone from the table, not just from the grid.
        EXPECT_EQ(VentasGuardadasPrueba::valor(t("SELECT COUNT(*) FROM Brisolvek_facturas WHERE ID = ?"), {id}), t("0"));
        EXPECT_EQ(g.Rows(), filas - 1);
        for (int r = 0; r < g.Rows(); ++r) EXPECT_NE(g.CellText(r, kBusId), QString::number(id));
        EXPECT_EQ(f.Label_tot_sel()->text(), t("Total seleccionado: $ 0,00"));
    }
}

TEST_F(FrmBuscarFacturasUso, LaCajaDeBusquedaMuestraUnCuitEntero) {
    // Widths are only real once the layout has run, so the window is shown and its pending events
    // are processed before measuring.
    f.show();
    QApplication::processEvents();
    QLineEdit* caja = f.Text_buscar();
    // The text width is measured with the box's own font, plus 12 pixels to spare, so the check
    // holds whatever font the machine uses. The second limit keeps the window from growing past
    // 1024 pixels to make room.
    EXPECT_GE(caja->width(), caja->fontMetrics().horizontalAdvance(t("20-12345678-9")) + 12);
    EXPECT_LE(f.width(), 1024);
    f.hide();
}

TEST_F(FrmBuscarFacturasUso, DobleClicTomaLaFilaSinPreguntarLaSeleccion) {
    buscar(t("obras"));
    elegir(id_carrito);
    ASSERT_TRUE(f.DataGridViewFacturas()->eventos.DblClick);
    // The double click is raised through its handler. It takes the current row, ending in the same
    // result fields as the button.
    f.DataGridViewFacturas()->eventos.DblClick();
    EXPECT_FALSE(f.cancelado);
    EXPECT_EQ(f.ID_Factura, QString::number(id_carrito));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());  // a saved cart needs no notice
    f.cargar();
    // After loading again, Command2 leaves the window marked as cancelled, so the sale taken
    // before does not linger as a result.
    boton("Command2")->click();
    EXPECT_TRUE(f.cancelado);
}

// The facsimile of a stored electronic invoice, with fake facsimile and completed dialog.
class FrmBuscarFacturasFacsimil : public ::testing::Test {
protected:
    FrmBuscarFacturasFacsimil() {
        // The fake facsimile writes its files into this folder, so it has to exist beforehand.
        QDir(web.carpeta.ruta()).mkpath(t("Facturas"));
        Cabecera factura;
        factura.tipo = t("Factura");
        factura.razon_social = t("Obras SA");
        // The same CUIT as the client inserted below, and the same name, so the sale can be
        // matched to that client's mail and telephone.
        factura.cuit = t("30712345678");
        factura.FE_CAE_numero = t("71234567890123");
        factura.FE_CAE_ID = t("125");
        id = VentasGuardadasPrueba::guardar(factura);
        EXPECT_TRUE(DB_Functions::ejecutar_sql(t("INSERT INTO Brisolvek_clientes (ID, NOMBRE, CUIT, EMAIL, TELEFONO) VALUES (40000, 'Obras SA', "
                                                 "'30712345678', 'obras@example.com', '1155550000')"),
                                               t("cliente")));
        // Stands in for printing. It notes its three arguments as one text, such as "7 1 " for
        // sale 7, opened, with no associated invoice, and leaves a file behind. The files are
        // numbered by call, F-1, F-2, so a second facsimile does not overwrite the first.
        enganches_busqueda().imprimir_facsimil = [this](qint32 id_doc, bool abrir, const QString& asociada) {
            facsimiles << QStringLiteral("%1 %2 %3").arg(id_doc).arg(abrir).arg(asociada);
            web.carpeta.escribir(QStringLiteral("Facturas/F-%1.html").arg(facsimiles.size()), "<html/>");
        };
        // Stands in for the dialog where the user chooses what to do. It keeps the data it was
        // given, for the checks, and answers with respuesta, which a test must fill before calling
        // recuperar_facsimil.
        enganches_busqueda().factura_completada = [this](QWidget*, const DatosCompletado& d) {
            datos = d;
            return respuesta;
        };
    }
    FilaFacsimil fila() const { return {QString::number(id), t("Obras SA"), t("Factura"), t("71234567890123")}; }

    // The fake web client owns the demo databases and is declared first, so they are ready before
    // the constructor stores the invoice.
    ClienteWebPrueba web{3000, std::make_unique<BasesDemo>()};
    PuntosVacios puntos;
    qint64 id = 0;
    QStringList facsimiles;
    DatosCompletado datos;
    ResultadoCompletado respuesta;
};

TEST_F(FrmBuscarFacturasFacsimil, MostradoSinSubir) {
    respuesta.print_facsimil = true;
    recuperar_facsimil(nullptr, fila());
    // The 1 means the facsimile was asked to open, and the text ends in a space because an invoice
    // has no associated document.
    EXPECT_EQ(facsimiles, QStringList{QStringLiteral("%1 1 ").arg(id)});
    EXPECT_EQ(datos.Cliente_mail, t("obras@example.com"));
    EXPECT_EQ(datos.Cliente_Telefono, t("1155550000"));
    EXPECT_EQ(datos.Cliente_ID, 40000);  // beyond a 16-bit number
    EXPECT_EQ(datos.CAE, t("71234567890123"));
    EXPECT_EQ(datos.Tipo_formulario, t("AFIP"));
    // Showing the facsimile needs no upload, so the server received nothing.
    EXPECT_TRUE(web.servidor.peticiones().isEmpty());
}

TEST_F(FrmBuscarFacturasFacsimil, CerradoNoSubeNada) {
    // respuesta is left as built, with no option chosen, which is what a closed dialog gives: no
    // facsimile, no upload and no message.
    recuperar_facsimil(nullptr, fila());
    EXPECT_TRUE(facsimiles.isEmpty());
    EXPECT_TRUE(web.servidor.peticiones().isEmpty());
    EXPECT_TRUE(web.dialogos.llamadas.isEmpty());
}

TEST_F(FrmBuscarFacturasFacsimil, MailYWhatsappConElEnlaceSubido) {
    // The upload's reply is the link to share, so its host must appear later in the address that
    // is opened.
    web.servidor.responder(t("/upload_factura.php"), {200, "https://s.example/f/F-1.html", {}, false, false});
    struct Caso {
        bool mail, whatsapp;
        const char* destino;
    };
    // The mail address is expected with %40, the encoded form of @, since it travels inside a URL;
    // the telephone has only digits and stays as it is.
    for (const Caso& c : {Caso{true, false, "obras%40example.com"}, Caso{false, true, "1155550000"}}) {
        SCOPED_TRACE(c.destino);
        web.dialogos.llamadas.clear();
        // Reset so that the mail option of the first case is not still on in the second.
        respuesta = {};
        respuesta.sendbymail = c.mail;
        respuesta.sendbywhatsapp = c.whatsapp;
        respuesta.Cliente_mail = t("obras@example.com");
        respuesta.Cliente_Telefono = t("1155550000");
        recuperar_facsimil(nullptr, fila());
        ASSERT_EQ(web.dialogos.llamadas.size(), 1);
        // Both ways of sending end by opening one address, recorded here instead of being
        // launched.
        EXPECT_EQ(web.dialogos.llamadas[0].tipo, t("abrir_documento"));
        EXPECT_TRUE(web.dialogos.llamadas[0].texto.contains(t("s.example"))) << web.dialogos.llamadas[0].texto.toStdString();
        EXPECT_TRUE(web.dialogos.llamadas[0].texto.contains(t(c.destino))) << web.dialogos.llamadas[0].texto.toStdString();
    }
    EXPECT_EQ(facsimiles.size(), 2);
    // The 0 means the facsimile was produced without being opened, since here it is only made to
    // be uploaded.
    EXPECT_TRUE(facsimiles[0].startsWith(QStringLiteral("%1 0").arg(id)));
}

TEST_F(FrmBuscarFacturasFacsimil, SubidaFallidaNoEnviaError) {
    // The server answers with an error status and a body that is not a link. The body must not be
    // sent on as if it were one: the only call is a message, and no address is opened.
    web.servidor.responder(t("/upload_factura.php"), {500, "ERROR", {}, false, false});
    respuesta.sendbywhatsapp = true;
    respuesta.Cliente_Telefono = t("1155550000");
    recuperar_facsimil(nullptr, fila());
    ASSERT_EQ(web.dialogos.llamadas.size(), 1);
    EXPECT_EQ(web.dialogos.llamadas[0].tipo, t("mensaje"));
    EXPECT_EQ(web.dialogos.llamadas[0].titulo, t("Información no enviada"));
}

TEST_F(FrmBuscarFacturasFacsimil, FacturaAsociadaDeUnaNotaDeCredito) {
    // A credit note points to its invoice by keeping that sale's ID in nro_referencia, and the
    // associated invoice's number is looked up from there.
    Cabecera nota;
    nota.tipo = t("Nota de Crédito");
    nota.nro_referencia = QString::number(id);
    nota.FE_CAE_numero = t("71234567890999");
    const qint64 id_nota = VentasGuardadasPrueba::guardar(nota);
    // The text is built from the invoice's own number, 125, padded to eight digits. For a document
    // that is an invoice itself the result is empty, as the next check shows.
    EXPECT_EQ(factura_asociada(QString::number(id_nota), t("Nota de Crédito")), t("Fac. B00003-00000125"));
    EXPECT_EQ(factura_asociada(QString::number(id), t("Factura")), QString());
    respuesta.print_facsimil = true;
    recuperar_facsimil(nullptr, {QString::number(id_nota), t("Obras SA"), t("Nota de Crédito"), t("71234567890999")});
    // The same text reaches the facsimile as its third argument, after the credit note's own ID
    // and the 1 for opening it.
    EXPECT_EQ(facsimiles, QStringList{QStringLiteral("%1 1 Fac. B00003-00000125").arg(id_nota)});
}

}  // namespace
