// The finishing buttons of the invoicing dialog driven as the counter staff use them, from a
// filled cart to the stored rows: the consumer limits, the credit's usual-discount answers,
// references of new and reloaded carts, stores that fail, the sale note, the printer's
// voucher number, and the electronic invoice's completed dialog with its facsimile.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QDateTime>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <thread>

#include "carts/carrito_guardado.h"
#include "carts/carritos_prueba.h"
#include "carts/frmcomentarioreport.h"
#include "core/db_functions.h"
#include "invoicing/frmfacturar.h"
#include "invoicing/frmfacturar_completado.h"
#include "invoicing/ventas_pendientes.h"
#include "platform/comprobacion_salida.h"
#include "support/bases_demo.h"
#include "support/cliente_web_prueba.h"
#include "support/descuentos_prueba.h"
#include "support/dialogos_guion.h"
#include "support/proceso_hijo.h"
#include "fachada_grabada.h"
#include "caja_prueba.h"
#include "venta_prueba.h"

using namespace CarritosPrueba;

namespace {

// Cart 1 of 300 (100 + 2 × 100 at 21 %) in a dialog over the demo databases.
class FinalizarBotones : public ::testing::Test {
protected:
    // Members are built before this body runs, so the demo databases exist when the settings are
    // written and the cart is filled. Only the first of the four carts gets lines; a test that
    // wants another one fills it itself and opens it by its number.
    FinalizarBotones() {
        CajaPrueba::ajustes_sin_impresora();
        CajaPrueba::carrito_de_300(carritos[0]);
    }
    // Cart numbers count from 1 while the array counts from 0, so number n looks up `carritos[n -
    // 1]`, and a number outside 1 to 4, such as the 0 of the test without a cart, yields null. The
    // lambdas capture the fixture, so a dialog must not outlive it; the tests keep theirs in local
    // variables.
    std::unique_ptr<frmFacturar> abierto(int carrito = 1) {
        auto d = std::make_unique<frmFacturar>([this](int n) -> ListGrid* {
            return n >= 1 && n <= 4 ? &carritos[n - 1].grilla : nullptr;
        });
        // The cart number and both callbacks are set before `Form_Load`, because loading already
        // depends on the cart: the reference of a reloaded cart is read from its grid and is on
        // screen when this helper returns.
        d->carrito = carrito;
        d->vaciar_carrito = [this](int n) { vaciados << n; };
        d->nombre_carrito = [](int n) { return QStringLiteral("Carrito %1").arg(n); };
        d->Form_Load();
        // Only `accepted` is counted, so `cerrados` tells a finished sale from a dialog that
        // stayed open or was dismissed.
        QObject::connect(d.get(), &QDialog::accepted, [this] { ++cerrados; });
        return d;
    }
    template <class T>
    static T* c(const frmFacturar& d, const char* nombre) {
        // Widgets are found by object name, so renaming one in the dialog breaks the tests at run
        // time and not when compiling. The check is an EXPECT because gtest's ASSERT macros cannot
        // be used in a function that returns a value; the callers use the pointer at once, so the
        // name printed here is the clue to a crash that follows.
        T* w = d.findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }
    // Fills the boxes from code, which does not count as editing and leaving them. A test that
    // needs the check made on leaving a box calls `ComprobacionSalida::comprobar` or moves the
    // focus itself.
    static void cliente(const frmFacturar& d, const char* condicion, const char* nombre, const char* cuit, const char* domicilio) {
        c<QComboBox>(d, "Combo_iva")->setCurrentText(t(condicion));
        c<QLineEdit>(d, "Text_rz")->setText(t(nombre));
        c<QLineEdit>(d, "Text_cuit")->setText(t(cuit));
        c<QLineEdit>(d, "Text_dom")->setText(t(domicilio));
    }
    // Counts the stored documents of one kind. The tests compare it before and after a click,
    // since rows of earlier cases stay in the same database for the whole test.
    static int ventas(const QString& tipo) {
        return valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_facturas WHERE tipo = ?"), {tipo}).toInt();
    }
    // Ordered by id, so `last()` is the document stored most recently and `first()` the oldest
    // one. Several tests rely on this to find the row that the last click made.
    static QStringList referencias(const QString& tipo) {
        return filas_clientes(QStringLiteral("SELECT nro_referencia FROM Brisolvek_facturas WHERE tipo = ? ORDER BY id"), {tipo});
    }
    // A stored document of that kind under the reference; answers its ID.
    static qint64 guardado(const QString& referencia, const QString& tipo) {
        // Stores straight through the invoicing functions, with no dialog, so no question is asked
        // and no message is recorded. The document has one item, which is why tests later expect
        // "1" item for a kept document and "0" for a replaced one.
        return Facturacion::guardar_venta(Facturacion::armar_venta(cabecera_prueba(referencia, tipo), items_prueba(1)));
    }

    // Declared first so that it is built before the other members and destroyed after them;
    // whatever they do on the way in or out still finds the databases.
    BasesDemo bases;
    DialogosGuion dialogos;
    CarritoSuelto carritos[4] = {CarritoSuelto(1), CarritoSuelto(2), CarritoSuelto(3), CarritoSuelto(4)};
    // The callback only notes which cart the dialog asked to empty and leaves the grid as it was.
    // This is what lets a loop sell the same cart of 300 again and again without refilling it.
    QList<int> vaciados;
    int cerrados = 0;
};

const char* const kTituloFaltan = "Faltan los datos del cliente";

}  // namespace

// The cart is worth 300, so a limit of 300 is reached and one of 301 is not: the rule is "reaches
// or exceeds". Each case gives the limit that should not matter a value that would turn the result
// round, such as cash 1 beside card 301, so using the wrong limit shows up. Current account goes
// by the cash limit even with a card picked: 300 against 300 refuses although the card limit is
// 1000.
TEST_F(FinalizarBotones, LimitesDelConsumidorEnElBotonImprimir) {
    struct Caso {
        const char* nombre;
        const char* efectivo;
        const char* tarjeta;
        const char* fdp;
        bool cc;
        const char* condicion;
        const char* rz;
        const char* cuit;
        const char* dom;
        const char* faltan;  // nullptr: the sale is stored
    } casos[] = {
        {"efectivo en el límite", "300", "1000", "Efectivo", false, "F - CONSUMIDOR FINAL", "", "", "",
         "Falta llenar los datos de: Razón Social, Número de documento, Domicilio."},
        {"efectivo bajo el límite", "301", "1", "Efectivo", false, "F - CONSUMIDOR FINAL", "", "", "", nullptr},
        {"tarjeta en su límite", "1000", "300", "Tarjeta de Débito", false, "F - CONSUMIDOR FINAL", "", "", "",
         "Falta llenar los datos de: Razón Social, Número de documento, Domicilio."},
        {"tarjeta bajo su límite", "1", "301", "Tarjeta de Débito", false, "F - CONSUMIDOR FINAL", "", "", "", nullptr},
        {"cuenta corriente por el límite de efectivo", "300", "1000", "Tarjeta de Débito", true, "F - CONSUMIDOR FINAL", "", "", "",
         "Falta llenar los datos de: Razón Social, Número de documento, Domicilio."},
        {"solo falta el domicilio", "300", "300", "Efectivo", false, "F - CONSUMIDOR FINAL", "Juan Pérez", "20123456786", "",
         "Falta llenar los datos de: Domicilio."},
        {"datos completos", "300", "300", "Efectivo", false, "F - CONSUMIDOR FINAL", "Juan Pérez", "20123456786", "Mitre 10", nullptr},
        {"inscripto sin domicilio", "1", "1", "Efectivo", false, "I - IVA RESPONSABLE INSCRIPTO", "Obras SA", "30712345671", "", nullptr},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Settings are written before the dialog is opened, so the case holds whether a limit is
        // read on loading or on the click.
        ajustes({{"IF_max_efectivo", caso.efectivo}, {"IF_max_tarjeta", caso.tarjeta}});
        dialogos.llamadas.clear();
        vaciados.clear();
        auto d = abierto();
        c<QLineEdit>(*d, "Text_referenciaExterna")->setText(QString::fromUtf8(caso.nombre));  // one sale each
        cliente(*d, caso.condicion, caso.rz, caso.cuit, caso.dom);
        c<QComboBox>(*d, "Combo_FdP")->setCurrentText(t(caso.fdp));
        c<QCheckBox>(*d, "Check_CC")->setChecked(caso.cc);
        // Counted just before the click, as sales stored by earlier cases are still there; a
        // stored case must add exactly one.
        const int antes = ventas(t("Factura a emitir"));
        QPushButton* imprimir = c<QPushButton>(*d, "Command_imprimir");
        imprimir->click();
        if (!caso.faltan) {
            EXPECT_EQ(ventas(t("Factura a emitir")), antes + 1);
            continue;
        }
        EXPECT_EQ(ventas(t("Factura a emitir")), antes);
        ASSERT_EQ(dialogos.llamadas.size(), 1);
        EXPECT_EQ(dialogos.llamadas[0].titulo, t(kTituloFaltan));
        EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Exclamacion);
        EXPECT_TRUE(dialogos.llamadas[0].texto.endsWith(t(caso.faltan))) << dialogos.llamadas[0].texto.toStdString();
        // After a refusal the button has to work again and the cart must stay, so the clerk can
        // fill in the missing boxes and press it once more.
        EXPECT_TRUE(imprimir->isEnabled());
        EXPECT_TRUE(vaciados.isEmpty());
    }
    // The list is emptied at the start of each case, so this counts what the last one said: a
    // registered client without an address is stored with limits of 1, and the clerk sees a single
    // message.
    EXPECT_EQ(dialogos.llamadas.size(), 1);
    // The whole text of the consumer rule.
    ajustes({{"IF_max_efectivo", "300"}, {"IF_max_tarjeta", "1000"}});
    // The cases above compare only the end of the text. Here it is compared whole, so the two
    // amounts are checked too: each limit appears in its own place and with two decimals, 300 as
    // $300,00 and 1000 as $1000,00.
    dialogos.llamadas.clear();
    auto d = abierto();
    cliente(*d, "F - CONSUMIDOR FINAL", "", "", "");
    c<QPushButton>(*d, "Command_imprimir")->click();
    EXPECT_EQ(dialogos.mensajes(),
              QStringList{t("Los datos del consumidor final son obligatorios cuando el importe a facturar alcanza o supera los $300,00 en "
                            "efectivo o $1000,00 con medios eletrónicos. Falta llenar los datos de: Razón Social, Número de documento, Domicilio.")});
    // The refusal also leaves an INF line in the log, apart from the message on screen.
    EXPECT_TRUE(lineas_log(t("INF")).join('\n').contains(
        t("Se intento guardar una factura a consumidor final de importe mayor al permitido sin cargar los datos del consumidor final.")));
}

// Blanks alone count as an empty box, and the address is not asked for here, unlike in the
// consumer limits. Both outcomes give exactly one message with the same title, so the icon, the
// text and the stored row tell a refusal from a success.
TEST_F(FinalizarBotones, CreditoEnCuentaCorrienteSoloConCliente) {
    // A credit goes on the account of the client named in the dialog: without a name and a
    // document number nothing is stored and the dialog stays open.
    struct Caso {
        const char* nombre;
        const char* rz;
        const char* cuit;
        const char* faltan;  // nullptr: the credit is stored
    } casos[] = {
        {"sin cliente", "", "", "Falta llenar los datos de: Razón Social, Número de documento."},
        {"solo blancos", "   ", " ", "Falta llenar los datos de: Razón Social, Número de documento."},
        {"sin documento", "Juan Pérez", "", "Falta llenar los datos de: Número de documento."},
        {"sin nombre", "", "20123456786", "Falta llenar los datos de: Razón Social."},
        {"cliente completo, sin domicilio", "Juan Pérez", "20123456786", nullptr},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        dialogos.llamadas.clear();
        vaciados.clear();
        cerrados = 0;
        auto d = abierto();
        c<QLineEdit>(*d, "Text_referenciaExterna")->setText(QString::fromUtf8(caso.nombre));
        cliente(*d, "F - CONSUMIDOR FINAL", caso.rz, caso.cuit, "");
        // The credit button belongs to the current account: the box is ticked before the button is
        // looked for. `isVisibleTo` answers whether it would show if the dialog did, which works
        // here although the dialog itself is never put on screen.
        c<QCheckBox>(*d, "Check_CC")->setChecked(true);
        QPushButton* credito = c<QPushButton>(*d, "Command_nota_credito");
        ASSERT_TRUE(credito->isVisibleTo(d.get()));
        const int antes = ventas(t("Crédito"));
        credito->click();
        ASSERT_EQ(dialogos.llamadas.size(), 1);
        EXPECT_EQ(dialogos.llamadas[0].titulo, t("Crédito en cuenta corriente"));
        if (caso.faltan) {
            EXPECT_EQ(ventas(t("Crédito")), antes);
            EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Exclamacion);
            EXPECT_TRUE(dialogos.llamadas[0].texto.startsWith(t("Un crédito se registra en la cuenta corriente de un cliente")));
            EXPECT_TRUE(dialogos.llamadas[0].texto.endsWith(t(caso.faltan))) << dialogos.llamadas[0].texto.toStdString();
            EXPECT_EQ(cerrados, 0);
            EXPECT_TRUE(vaciados.isEmpty());
            continue;
        }
        EXPECT_EQ(ventas(t("Crédito")), antes + 1);
        EXPECT_EQ(dialogos.llamadas[0].texto, t("Se registró un crédito de $ 300,00 en la cuenta corriente de Juan Pérez (20123456786)."));
        // No order or filter by reference is needed because the four refused cases stored nothing,
        // so this is the one credit in the table. A credit is stored with a negative total, -300,
        // while the message gives the clerk the positive 300,00.
        EXPECT_EQ(filas_clientes(t("SELECT razon_social, cuit, Total FROM Brisolvek_facturas WHERE tipo = 'Crédito'")),
                  QStringList{t("Juan Pérez|20123456786|-300")});
        EXPECT_EQ(cerrados, 1);
        EXPECT_EQ(vaciados, QList<int>{1});
    }
}

// The mark needs both things at once: a ticket that was printed and a facade that says it is
// simulated. The third case has the simulated facade but no fiscal printer set, so the sale is
// stored as "Factura a emitir" with mark 0.
TEST_F(FinalizarBotones, LaVentaGuardaSiSuTicketFueDeLaImpresoraSimulada) {
    // Only a ticket the simulated printer printed is marked; a sale kept without printing and
    // a real printer's ticket are not.
    struct Caso {
        const char* nombre;
        const char* impresora_fiscal;
        const char* modelo;
        bool simulada;
        const char* tipo;
        const char* marca;
    } casos[] = {
        {"ticket de la simulada", "1", "Epson TM-T900FA", true, "Factura", "1"},
        {"ticket de una impresora real", "1", "Epson TM-T900FA", false, "Factura", "0"},
        {"venta sin imprimir", "0", "Epson TM-T900FA", true, "Factura a emitir", "0"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        FachadaGrabada fachada;
        // The facade is told what it is before the dialog opens and the sale is made. Each case
        // has its own facade, so nothing recorded or set in one carries over to the next.
        fachada.simulada = caso.simulada;
        ajustes({{"impresora_fiscal", caso.impresora_fiscal}, {"IF_Modelo", caso.modelo}});
        auto d = abierto();
        c<QLineEdit>(*d, "Text_referenciaExterna")->setText(QString::fromUtf8(caso.nombre));
        cliente(*d, "F - CONSUMIDOR FINAL", "Juan Pérez", "20123456786", "Mitre 10");
        c<QPushButton>(*d, "Command_imprimir")->click();
        // Newest id first, and the value read is that of the first row, so the check looks at the
        // sale just made and not at those of earlier cases. Kind and mark are joined into one
        // text, "Factura|1" for the first case.
        EXPECT_EQ(valor_clientes(t("SELECT tipo || '|' || Simulado FROM Brisolvek_facturas ORDER BY id DESC")),
                  t(caso.tipo) + t("|") + t(caso.marca));
    }
}

// In electronic invoicing the limit holds for a registered client as well. The same client without
// an address is stored with limits of 1 in the test of the consumer limits; here, with 300 against
// a limit of 300, the sale is refused and the text speaks of electronic invoicing instead of cash
// and cards.
TEST_F(FinalizarBotones, FacturaElectronicaPideDatosAUnInscriptoSobreElLimite) {
    FachadaGrabada fachada;
    ajustes({{"impresora_fiscal", "1"}, {"IF_Modelo", "Factura Electronica A.F.I.P."}, {"IF_max_efectivo", "300"}});
    auto d = abierto();
    // The button's caption proves that the settings put the dialog in electronic mode; without
    // this check a refusal could come from the ordinary rule.
    ASSERT_EQ(c<QPushButton>(*d, "Command_imprimir")->text(), t("Factura Electrónica"));
    cliente(*d, "I - IVA RESPONSABLE INSCRIPTO", "Obras SA", "30712345671", "");
    c<QPushButton>(*d, "Command_imprimir")->click();
    EXPECT_EQ(dialogos.mensajes(),
              QStringList{t("Los datos del consumidor final son obligatorios cuando el importe a facturar alcanza o supera los $300,00 para la "
                            "facturación electrónica. Falta llenar los datos de: Domicilio.")});
    // The data are checked before the fiscal service is called. A refusal after that call would
    // leave an authorised document with no sale behind it.
    EXPECT_TRUE(fachada.llamadas.isEmpty());
    EXPECT_EQ(ventas(t("Factura")), 0);
}

// The cart of 300 has a usual discount of 10 %, so the dialog shows 300 × 0,90 = 270. Yes credits
// 270 and stores the discount of 10, No credits the full 300 and stores a discount of 0, and
// Cancel stores nothing and leaves the boxes as they were.
TEST_F(FinalizarBotones, CreditoConDescuentoHabitualSegunLaRespuesta) {
    struct Caso {
        Dialogos::Respuesta respuesta;
        bool guarda;
        double total;
        double descuento_habitual;
    } casos[] = {
        {Dialogos::Respuesta::Si, true, -270, 10},
        {Dialogos::Respuesta::No, true, -300, 0},
        {Dialogos::Respuesta::Cancelar, false, 0, 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(int(caso.respuesta));
        dialogos.llamadas.clear();
        vaciados.clear();
        cerrados = 0;
        auto d = abierto();
        c<QLineEdit>(*d, "Text_referenciaExterna")->setText(QStringLiteral("credito-%1").arg(int(caso.respuesta)));
        cliente(*d, "F - CONSUMIDOR FINAL", "Juan Pérez", "20123456786", "Mitre 10");
        c<QComboBox>(*d, "Combo_FdP")->setCurrentText(t("Tarjeta de Débito"));
        c<QCheckBox>(*d, "Check_CC")->setChecked(true);
        QLineEdit* dh = c<QLineEdit>(*d, "Text_dh");
        dh->setText(t("10"));
        // Setting the text from code does not apply the discount; this runs the check made on
        // leaving the box. The label then reads 270,00, which the rest of the case starts from.
        ComprobacionSalida::comprobar(dh);
        ASSERT_EQ(c<QLabel>(*d, "Label_total")->text(), t("270,00"));
        const int antes = ventas(t("Crédito"));
        // The answer is queued before the click, because the question is asked and answered inside
        // the call to the button's handler.
        dialogos.respuestas = {caso.respuesta};
        d->Command_nota_credito_Click();
        ASSERT_FALSE(dialogos.llamadas.isEmpty());
        EXPECT_EQ(dialogos.llamadas[0].titulo, t("Nota de crédito con descuento habitual"));
        EXPECT_EQ(dialogos.llamadas[0].botones, Dialogos::Botones::SiNoCancelar);
        EXPECT_TRUE(dialogos.llamadas[0].texto.contains(t("configurado del 10%. \r\n\r\n    Importe con Descuento: $ 270,00\r\n    Importe sin "
                                                           "Descuento: $ 300,00\r\n")))
            << dialogos.llamadas[0].texto.toStdString();
        if (!caso.guarda) {
            EXPECT_EQ(ventas(t("Crédito")), antes);
            EXPECT_EQ(dh->text(), t("10"));
            // On Cancel the total must still read 270,00: neither the sum without discount nor the
            // minus sign of a credit may stay on screen after the credit is given up.
            EXPECT_EQ(c<QLabel>(*d, "Label_total")->text(), t("270,00"));
            EXPECT_EQ(cerrados, 0);
            continue;
        }
        ASSERT_EQ(ventas(t("Crédito")), antes + 1);
        const QStringList campos = filas_clientes(t("SELECT Total, Descuento_habitual, FDP_CC, forma_de_pago, total_neto FROM "
                                                    "Brisolvek_facturas WHERE tipo = 'Crédito' ORDER BY id DESC"))
                                       .value(0)
                                       .split(QLatin1Char('|'));
        // The query joins its columns with "|". The size is asserted first because the lines below
        // index the list directly.
        ASSERT_EQ(campos.size(), 5);
        EXPECT_DOUBLE_EQ(campos[0].toDouble(), caso.total);
        EXPECT_DOUBLE_EQ(campos[1].toDouble(), caso.descuento_habitual);
        // A sale on account keeps two payment values: `forma_de_pago` says it went on the account,
        // and `FDP_CC` keeps the means of payment picked in the dialog.
        EXPECT_EQ(campos[2], t("Tarjeta de Débito"));
        EXPECT_EQ(campos[3], t("Cuenta Corriente"));
        // The whole cart is taxed at 21 %, so the net is the total divided by 1,21: -270 gives
        // -223,14 and -300 gives -247,93. Half a cent of tolerance accepts the rounding to cents
        // and nothing beyond it.
        EXPECT_NEAR(campos[4].toDouble(), caso.total / 1.21, 0.005);  // the net to the cent
        EXPECT_TRUE(dialogos.mensajes().contains(
            t("Se registró un crédito de $ %1,00 en la cuenta corriente de Juan Pérez (20123456786).").arg(-caso.total)))
            << dialogos.mensajes().join(t(" | ")).toStdString();
        EXPECT_EQ(vaciados, QList<int>{1});
    }
}

// A usual discount above 100, typed or pasted: refused on leaving the box (the total keeps
// its figure) and by every button that would store the sale, a credit or the client, each
// click with one message; nothing is stored.
TEST_F(FinalizarBotones, UnDescuentoHabitualSobreCienNoGuardaNada) {
    using namespace DescuentosPrueba;
    const QString mensaje = t("El valor del descuento habitual tiene que ser positivo y menor de 100.");
    // A table name cannot be bound as a parameter, so it is joined into the SQL. The counts stay
    // as text, since they are only compared with each other.
    const auto filas = [](const char* tabla) { return valor_clientes(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(tabla)); };
    const QString ventasAntes = filas("Brisolvek_facturas");
    const QString clientesAntes = filas("Brisolvek_clientes");
    cada_descuento([&](const QString& texto, Entrada entrada) {
        dialogos.llamadas.clear();
        auto d = abierto();
        // The check on leaving the box depends on real focus changes, so the dialog has to be the
        // active window before any click; otherwise `hasFocus` below would say nothing.
        ASSERT_TRUE(activar(*d));
        cliente(*d, "I - IVA RESPONSABLE INSCRIPTO", "Obras SA", "30712345671", "Mitre 10");
        QLineEdit* dh = c<QLineEdit>(*d, "Text_dh");
        poner(dh, texto, entrada);
        // Clicking another box is the attempt to leave. The refusal must bring the focus back,
        // give its one message and leave the total at 300,00, without applying any part of the bad
        // discount.
        clic(c<QLineEdit>(*d, "Text_email"));
        EXPECT_TRUE(dh->hasFocus());
        EXPECT_EQ(dialogos.mensajes(), QStringList{mensaje});
        EXPECT_EQ(c<QLabel>(*d, "Label_total")->text(), t("300,00"));
        // One message is already there from leaving the box, so after the first button there must
        // be 2, and after the fifth 6. The print button comes twice to show that a refusal does
        // not disable it.
        int clics = 0;
        for (const char* boton :
             {"Command_imprimir", "Command_registrar_pedido", "Command_agregarrs", "Command_imprimir", "Command_nota_credito"}) {
            // Ticked only for the credit, so the other buttons are tried without current account.
            // Ticking from code must not bring up a message of its own, or the count below would
            // be one too high.
            if (QLatin1String(boton) == QLatin1String("Command_nota_credito")) c<QCheckBox>(*d, "Check_CC")->setChecked(true);
            clic(c<QPushButton>(*d, boton));
            EXPECT_EQ(dialogos.mensajes().size(), 2 + clics++) << boton;
        }
        // Every message is the same text, so no button got as far as another check or a
        // confirmation.
        EXPECT_EQ(dialogos.mensajes().count(mensaje), dialogos.mensajes().size());
        EXPECT_EQ(cerrados, 0);
        EXPECT_EQ(filas("Brisolvek_facturas"), ventasAntes);
        EXPECT_EQ(filas("Brisolvek_clientes"), clientesAntes);
    });
}

TEST_F(FinalizarBotones, CarritoNuevoYRecargadoAlGuardarlo) {
    // A new cart takes a reference made when it is saved.
    auto d = abierto();
    // The typed reference lies outside what the clock can give, so seeing it in the table would
    // mean that the box was stored as it stood.
    c<QLineEdit>(*d, "Text_referenciaExterna")->setText(t("999999-999999"));
    d->Command_registrar_pedido_Click();
    ASSERT_EQ(referencias(t("Carrito")).size(), 1);
    const QString nueva = referencias(t("Carrito")).first();
    EXPECT_NE(nueva, t("999999-999999"));
    EXPECT_EQ(dialogos.mensajes().last(), t("Se guardaron los datos del carrito correctamente con número de referencia: ") + nueva);
    EXPECT_EQ(vaciados, QList<int>{1});

    // Reloaded from a saved cart: Yes replaces it under its reference, No keeps it and
    // stores the cart again under a fresh one.
    struct Caso {
        Dialogos::Respuesta respuesta;
        int carritos_con_referencia;
        int carritos_mas;
    } casos[] = {{Dialogos::Respuesta::Si, 1, 0}, {Dialogos::Respuesta::No, 1, 1}};
    int n = 0;
    for (const Caso& caso : casos) {
        // The reference takes the form the program uses, date and time with a hyphen:
        // 250305-100001 for the first case and 250305-100002 for the second. Each case therefore
        // has a stored cart of its own.
        const QString ref = QStringLiteral("250305-10000%1").arg(++n);
        const qint64 viejo = guardado(ref, t("Carrito"));
        // The caption in the totals line is the only link between a grid and the stored cart it
        // came from. The dialog reads it while loading, so it is set before `abierto`.
        carritos[0].grilla.SetTotalsLineCaption(Carritos::kColArticulo, t("Carrito guardado: ") + ref);
        dialogos.llamadas.clear();
        // Counted after the old cart is stored, so Yes adds nothing (one goes, one comes) and No
        // adds one.
        const int antes = ventas(t("Carrito"));
        auto r = abierto();
        ASSERT_EQ(c<QLineEdit>(*r, "Text_referenciaExterna")->text(), ref);
        dialogos.respuestas = {caso.respuesta};
        r->Command_registrar_pedido_Click();
        // At least two calls: the question comes first and the confirmation with the reference
        // comes last.
        ASSERT_GE(dialogos.llamadas.size(), 2);
        EXPECT_EQ(dialogos.llamadas[0].titulo, t("Sobreescribir carrito"));
        EXPECT_EQ(referencias(t("Carrito")).count(ref), caso.carritos_con_referencia);
        EXPECT_EQ(ventas(t("Carrito")), antes + caso.carritos_mas);
        // The row is looked up by id because the reference cannot tell the two apart: after Yes a
        // cart with that same reference exists, but it is a new row and the old id is gone.
        const bool sigue_el_viejo =
            valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_facturas WHERE id = ?"), {viejo}) == QLatin1String("1");
        EXPECT_EQ(sigue_el_viejo, caso.respuesta == Dialogos::Respuesta::No);
        // The items must follow their header: the old cart's one item stays when it is kept and
        // goes when it is replaced, so no items are left without a sale.
        EXPECT_EQ(valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_factura_items WHERE factura_id = ?"), {viejo}),
                  sigue_el_viejo ? t("1") : t("0"));
        const QString guardada = referencias(t("Carrito")).last();
        EXPECT_EQ(guardada == ref, caso.respuesta == Dialogos::Respuesta::Si);
        EXPECT_TRUE(dialogos.mensajes().last().endsWith(guardada));
    }
}

// Printing a reloaded cart turns it into a sale, so the stored cart and its items disappear
// without the overwrite question that saving it again asks. The reference moves from the cart to
// the ticket.
TEST_F(FinalizarBotones, CarritoRecargadoImpresoYReferenciaDeUnaFactura) {
    FachadaGrabada fachada;
    ajustes({{"impresora_fiscal", "1"}, {"IF_Modelo", "Epson TM-T900FA"}});
    // The saved cart goes without a question and the ticket takes its reference.
    const QString ref = t("250305-110000");
    const qint64 viejo = guardado(ref, t("Carrito"));
    carritos[0].grilla.SetTotalsLineCaption(Carritos::kColArticulo, t("Carrito guardado: ") + ref);
    auto d = abierto();
    cliente(*d, "F - CONSUMIDOR FINAL", "", "", "");
    c<QPushButton>(*d, "Command_imprimir")->click();
    EXPECT_EQ(referencias(t("Carrito")), QStringList());
    EXPECT_EQ(referencias(t("Factura")), QStringList{ref});
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_factura_items WHERE factura_id = ?"), {viejo}), t("0"));
    for (const auto& l : dialogos.llamadas) EXPECT_NE(l.titulo, t("Sobreescribir carrito"));

    // A reference typed over that of a printed ticket never replaces it.
    ajustes({{"impresora_fiscal", "0"}});
    // This cart's caption still names the same reference, but the document stored under it is now
    // a printed ticket. Both the caption and the typed text point at it, and the new sale must
    // still get a reference of its own.
    auto g = abierto();
    c<QLineEdit>(*g, "Text_referenciaExterna")->setText(ref);
    c<QPushButton>(*g, "Command_imprimir")->click();
    EXPECT_EQ(referencias(t("Factura")), QStringList{ref});
    ASSERT_EQ(referencias(t("Factura a emitir")).size(), 1);
    EXPECT_NE(referencias(t("Factura a emitir")).first(), ref);
}

TEST_F(FinalizarBotones, VentasDelMismoSegundoQuedanTodas) {
    // Dialogs opened in the same second share the reference of the clock; each finishing
    // button stores its own sale, and none of them replaces another.
    FachadaGrabada fachada;
    // All five dialogs stay open together, as a vector of owners, because the case is about
    // dialogs that took their reference before any of them stored a sale.
    std::vector<std::unique_ptr<frmFacturar>> dialogos_abiertos;
    for (const char* impresora : {"0", "0", "0", "0", "1"}) {
        // The settings are written before each dialog opens, and the last one leaves the fiscal
        // printer on. The first four are clicked with that setting in force and must still store
        // without printing, so each dialog goes by the mode it was opened in.
        ajustes({{"impresora_fiscal", impresora}, {"IF_Modelo", "Epson TM-T900FA"}});
        dialogos_abiertos.push_back(abierto());
    }
    const QString mismo = c<QLineEdit>(*dialogos_abiertos[0], "Text_referenciaExterna")->text();
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^\\d{6}-\\d{6}$")).match(mismo).hasMatch()) << mismo.toStdString();
    for (auto& d : dialogos_abiertos) {
        // Opening five dialogs may run past the end of a second, so the first one's reference is
        // written into all of them and the clash does not depend on timing.
        c<QLineEdit>(*d, "Text_referenciaExterna")->setText(mismo);
        cliente(*d, "F - CONSUMIDOR FINAL", "Juan Pérez", "20123456786", "Mitre 10");
    }
    c<QPushButton>(*dialogos_abiertos[0], "Command_imprimir")->click();      // Guardar Venta
    c<QCheckBox>(*dialogos_abiertos[1], "Check_CC")->setChecked(true);
    c<QPushButton>(*dialogos_abiertos[1], "Command_nota_credito")->click();  // Registrar Crédito
    c<QPushButton>(*dialogos_abiertos[2], "Command_registrar_pedido")->click();
    c<QPushButton>(*dialogos_abiertos[3], "Command_registrar_pedido")->click();
    ASSERT_EQ(c<QPushButton>(*dialogos_abiertos[4], "Command_imprimir")->text(), t("Imprimir Ticket"));
    c<QPushButton>(*dialogos_abiertos[4], "Command_imprimir")->click();
    EXPECT_EQ(cerrados, 5);
    for (const auto& l : dialogos.llamadas) EXPECT_NE(l.titulo, t("Sobreescribir carrito"));

    EXPECT_EQ(ventas(t("Factura a emitir")), 1);
    EXPECT_EQ(ventas(t("Crédito")), 1);
    EXPECT_EQ(ventas(t("Carrito")), 2);
    EXPECT_EQ(ventas(t("Factura")), 1);
    const QStringList todas = filas_clientes(QStringLiteral("SELECT nro_referencia FROM Brisolvek_facturas ORDER BY id"));
    ASSERT_EQ(todas.size(), 5);
    // The first sale finds its reference free and keeps it; each later one has to move to another.
    // The set of five distinct values and the pattern below show that the new ones are unique and
    // still have the form of a date and time.
    EXPECT_EQ(todas.first(), mismo);
    EXPECT_EQ(QSet<QString>(todas.begin(), todas.end()).size(), 5) << todas.join(' ').toStdString();
    for (const QString& r : todas) EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{6}-\\d{6}$")).match(r).hasMatch()) << r.toStdString();
    // The cart has two lines, 100 and 2 × 100, so five sales make ten items. A replaced sale or
    // lost items would give fewer.
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_factura_items")), t("10"));
    EXPECT_EQ(dialogos.mensajes().count(t("Se guardó la venta correctamente.")), 1);
}

// A reference some printed sale keeps as the cart it sold is taken: a cart or a sale stored
// under it would pass for sold, and a restore or an append would then drop it.
TEST_F(FinalizarBotones, LaReferenciaDeUnCarritoYaVendidoNoSeVuelveATomar) {
    // A new reference is looked for from the clock onwards, so the current second and the five
    // after it are all taken. The search must step over a run of taken references and not just try
    // the next one.
    const QDateTime ahora = QDateTime::currentDateTime();
    QStringList vendidas;
    for (int s = 0; s <= 5; ++s) {
        vendidas << ahora.addSecs(s).toString(t("yyMMdd-HHmmss"));
        // The sold reference goes into `reemplaza_referencia`, while each ticket's own reference
        // is a plain number from 20 to 25. A search that looked only at `nro_referencia` would
        // find these seconds free.
        DB_Functions::ejecutar_sql(t("INSERT INTO Brisolvek_facturas (tipo, letra, Puntoventa, nro_referencia, nro_ticket, reemplaza_referencia) "
                                     "VALUES ('Factura', 'B', '1', ?, ?, ?)"),
                                   DB_Functions::kSelectorClientes, {QString::number(20 + s), 20 + s, vendidas.last()});
    }
    struct Caso {
        const char* boton;
        const char* tipo;
    } const casos[] = {{"Command_registrar_pedido", "Carrito"}, {"Command_imprimir", "Factura a emitir"}, {"Command_nota_credito", "Crédito"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tipo);
        auto d = abierto();
        c<QLineEdit>(*d, "Text_referenciaExterna")->setText(vendidas.first());
        cliente(*d, "F - CONSUMIDOR FINAL", "Juan Pérez", "20123456786", "Mitre 10");
        if (QString::fromUtf8(caso.tipo) == t("Crédito")) c<QCheckBox>(*d, "Check_CC")->setChecked(true);
        c<QPushButton>(*d, caso.boton)->click();
        const QStringList refs = referencias(t(caso.tipo));
        // Each case stores a different kind, so exactly one row of its kind is expected, with no
        // need to filter by case.
        ASSERT_EQ(refs.size(), 1);
        EXPECT_FALSE(vendidas.contains(refs.first())) << refs.first().toStdString();
    }
}

// A sale still to be invoiced and a saved cart are provisional and give way to the new sale, which
// takes their reference. A credit and an invoice are final: the new sale is stored beside them
// under another reference.
TEST_F(FinalizarBotones, SoloSeReemplazaLaVentaDeLaQueVieneElCarrito) {
    struct Caso {
        const char* tipo;
        bool reemplazada;
    } casos[] = {{"Factura a emitir", true}, {"Carrito", true}, {"Crédito", false}, {"Factura", false}};
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tipo);
        const QString ref = QStringLiteral("250305-13000%1").arg(++n);
        const qint64 cargada = guardado(ref, t(caso.tipo));
        // Another stored sale under a reference typed over the loaded one is never touched.
        const QString otra = QStringLiteral("250305-14000%1").arg(n);
        // This sale is of a kind that may be replaced, so only its origin protects it: the cart in
        // the grid did not come from it.
        const qint64 ajena = guardado(otra, t("Factura a emitir"));
        carritos[0].grilla.SetTotalsLineCaption(Carritos::kColArticulo, t("Carrito guardado: ") + ref);
        auto d = abierto();
        ASSERT_EQ(c<QLineEdit>(*d, "Text_referenciaExterna")->text(), ref);
        c<QPushButton>(*d, "Command_imprimir")->click();
        // Looks for the row by id, as a sale that replaces another carries the same reference and
        // would hide that the first one is gone.
        const auto existe = [](qint64 id) {
            return valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_facturas WHERE id = ?"), {id}) == QLatin1String("1");
        };
        EXPECT_EQ(existe(cargada), !caso.reemplazada);
        EXPECT_EQ(referencias(t("Factura a emitir")).contains(ref), caso.reemplazada);

        // The grid's caption and the typed reference can now disagree. What may be replaced is
        // decided by where the cart came from, never by what is typed, so the other sale must
        // survive.
        auto e = abierto();
        c<QLineEdit>(*e, "Text_referenciaExterna")->setText(otra);
        c<QPushButton>(*e, "Command_imprimir")->click();
        EXPECT_TRUE(existe(ajena));
        carritos[0].grilla.SetTotalsLineCaption(Carritos::kColArticulo, QString());
    }
}

TEST_F(FinalizarBotones, RecargarYGuardarConservaLosDatosDelCliente) {
    ASSERT_TRUE(DB_Functions::ejecutar_sql(
        t("INSERT INTO Brisolvek_clientes (NOMBRE, CUIT, DIRECCION, PROVINCIA, DESCUENTO, TIPO, TIPO_DOC, TIPO_RECORD, EMAIL, TELEFONO) "
          "VALUES ('Obras SA', '30712345671', 'Mitre 10', 'Salta', 5, 'I - IVA RESPONSABLE INSCRIPTO', 'CUIT', 'Cliente', "
          "'obras@correo.com', '387-555')"),
        t("Internal")));
    // Returns the client's columns joined with "|" in the order of the SELECT, so one comparison
    // covers all seven and a single lost field shows in its place.
    const auto registro = [] {
        return valor_clientes(t("SELECT CUIT, DIRECCION, PROVINCIA, DESCUENTO, TIPO, EMAIL, TELEFONO FROM Brisolvek_clientes "
                                "WHERE NOMBRE = 'Obras SA'"));
    };
    const QString completo = t("30712345671|Mitre 10|Salta|5|I - IVA RESPONSABLE INSCRIPTO|obras@correo.com|387-555");

    // Typed by name and number, without a pick: what the dialog did not show stays.
    auto d = abierto();
    cliente(*d, "I - IVA RESPONSABLE INSCRIPTO", "Obras SA", "30712345671", "Mitre 10");
    // Saving the cart also writes the client to the register. The email, the telephone, the
    // province and the discount were not shown in this dialog, so its empty boxes must not
    // overwrite them.
    c<QPushButton>(*d, "Command_registrar_pedido")->click();
    ASSERT_EQ(referencias(t("Carrito")).size(), 1);
    EXPECT_EQ(registro(), completo);
    const QString ref = referencias(t("Carrito")).first();

    // Reloaded, saved over itself and reloaded again: every field comes back, none is lost.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        SCOPED_TRACE(vuelta);
        carritos[0].grilla.SetTotalsLineCaption(Carritos::kColArticulo, t("Carrito guardado: ") + ref);
        auto r = abierto();
        EXPECT_EQ(c<QLineEdit>(*r, "Text_cuit")->text(), t("30712345671"));
        EXPECT_EQ(c<QLineEdit>(*r, "Text_rz")->text(), t("Obras SA"));
        EXPECT_EQ(c<QLineEdit>(*r, "Text_dom")->text(), t("Mitre 10"));
        EXPECT_EQ(c<QLineEdit>(*r, "Text_loc")->text(), t("Salta"));
        EXPECT_EQ(c<QLineEdit>(*r, "Text_email")->text(), t("obras@correo.com"));
        EXPECT_EQ(c<QLineEdit>(*r, "Text_telefono")->text(), t("387-555"));
        EXPECT_EQ(c<QComboBox>(*r, "Combo_iva")->currentText(), t("I - IVA RESPONSABLE INSCRIPTO"));
        dialogos.respuestas = {Dialogos::Respuesta::Si};
        c<QPushButton>(*r, "Command_registrar_pedido")->click();
        EXPECT_EQ(referencias(t("Carrito")), QStringList{ref});
        EXPECT_EQ(registro(), completo);
    }
    EXPECT_EQ(valor_clientes(t("SELECT cuit FROM Brisolvek_facturas WHERE nro_referencia = ?"), {ref}), t("30712345671"));

    // A field emptied by hand is emptied in the register.
    carritos[0].grilla.SetTotalsLineCaption(Carritos::kColArticulo, t("Carrito guardado: ") + ref);
    auto e = abierto();
    // The empty box now means something else than before: the reload had filled it, so clearing it
    // is the clerk's decision and reaches the register. The expected text ends in "|" because the
    // telephone is the last column.
    c<QLineEdit>(*e, "Text_telefono")->clear();
    EXPECT_TRUE(e->salvar_cliente());
    EXPECT_EQ(registro(), t("30712345671|Mitre 10|Salta|5|I - IVA RESPONSABLE INSCRIPTO|obras@correo.com|"));
}

// A sale keeps the surcharge it was priced with through reload and save, on current account
// too, and when the catalogue changes it afterwards; a sale stored before the surcharge was
// kept reloads as it always did.
TEST_F(FinalizarBotones, RecargoDelPagoNoCreceAlRecargarYGuardar) {
    const struct {
        const char* nombre;
        bool cc;                      // stored by "Guardar Venta" on current account, else by "Guardar Carrito"
        const char* recargo_despues;  // the catalogue's surcharge after the first save
        bool venta_anterior;          // the stored surcharge taken away, as an older sale has none
    } casos[] = {
        {"carrito con tarjeta", false, "10", false},
        {"carrito con tarjeta, el catálogo cambia después", false, "25", false},
        {"venta en cuenta corriente con tarjeta, el catálogo cambia después", true, "25", false},
        {"carrito guardado antes de guardar su recargo", false, "10", true},
    };
    // The surcharge is joined into the SQL as text; it comes from the table of cases. An ASSERT
    // inside a lambda leaves only the lambda, so a failed update is reported but does not stop the
    // test.
    const auto recargo_catalogo = [](const char* recargo) {
        ASSERT_TRUE(DB_Functions::ejecutar_sql(
            t("UPDATE Brisolvek_FormasDePago SET Recargo = ") + t(recargo) + t(" WHERE Forma_de_pago = 'Tarjeta de Crédito'"), t("Internal")));
    };
    const QString conRecargo = t("Tarjeta de Crédito (Con recargo del 10%)");
    CarritoSuelto& carrito = carritos[1];
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The table is emptied for each case, which lets the queries below read "the" sale without
        // a WHERE.
        ASSERT_TRUE(DB_Functions::ejecutar_sql(t("DELETE FROM Brisolvek_facturas"), t("Internal")));
        // Reset before the dialog opens, as the previous case may have left 25 in the catalogue.
        // The combo's entry carries the percentage in its text, and the one picked below exists
        // only with 10.
        recargo_catalogo("10");
        carrito.grilla.Clear();
        carrito.grilla.SetTotalsLineCaption(Carritos::kColArticulo, QString());
        carrito.agregar({"1", "Cinta métrica", "819,36", "819,36", "21"});
        auto d = abierto(2);
        c<QComboBox>(*d, "Combo_FdP")->setCurrentText(conRecargo);
        c<QCheckBox>(*d, "Check_CC")->setChecked(caso.cc);
        // 819,36 × 1,10 = 901,296, shown as 901,30. Charging the surcharge again on a reloaded
        // total would give about 991,43, and the catalogue's later 25 % would give 1024,20, so
        // both errors are easy to tell apart.
        ASSERT_EQ(c<QLabel>(*d, "Label_total")->text(), t("901,30"));
        const char* boton = caso.cc ? "Command_imprimir" : "Command_registrar_pedido";
        c<QPushButton>(*d, boton)->click();
        const auto venta = [](const char* columna) {
            return valor_clientes(t("SELECT ifnull(") + t(columna) + t(", '') FROM Brisolvek_facturas"));
        };
        ASSERT_EQ(venta("Total"), t("901.3"));
        recargo_catalogo(caso.recargo_despues);
        if (caso.venta_anterior) {
            // NULL stands for "not recorded", not for a surcharge of zero. The reload then has to
            // take the percentage from the catalogue, which in this case still says 10.
            ASSERT_TRUE(DB_Functions::ejecutar_sql(t("UPDATE Brisolvek_facturas SET Recargo = NULL"), t("Internal")));
        }
        for (int vuelta = 0; vuelta < 3; ++vuelta) {
            SCOPED_TRACE(vuelta);
            // The sale is read by the id of its present row, since each round replaces it and the
            // earlier id is gone. The lines come back at 819,36, without the surcharge, which the
            // dialog adds again from the payment.
            Carritos::cargar_carrito_guardado(venta("id"), carrito.carrito);
            EXPECT_EQ(carrito.columna(Carritos::kColPrecio), QStringList{t("819,36")});
            EXPECT_EQ(carrito.columna(Carritos::kColImporte), QStringList{t("819,36")});
            auto r = abierto(2);
            EXPECT_EQ(c<QCheckBox>(*r, "Check_CC")->isChecked(), caso.cc);
            EXPECT_EQ(c<QComboBox>(*r, "Combo_FdP")->currentText(), conRecargo);
            EXPECT_EQ(c<QLabel>(*r, "Label_total")->text(), t("901,30"));
            // Only a saved cart asks before it is overwritten; a sale on current account is
            // replaced without a question, so an answer queued for it would be left over for a
            // later one.
            if (!caso.cc) dialogos.respuestas = {Dialogos::Respuesta::Si};  // "Sobreescribir carrito"
            c<QPushButton>(*r, boton)->click();
            EXPECT_EQ(valor_clientes(t("SELECT count(*) FROM Brisolvek_facturas")), t("1"));
            EXPECT_EQ(venta("Total"), t("901.3"));
            // After the first save in each round the surcharge is recorded, also for the older
            // sale that had none, so later reloads no longer depend on the catalogue.
            EXPECT_EQ(venta("Recargo"), t("10"));
            EXPECT_EQ(venta("forma_de_pago"), caso.cc ? t("Cuenta Corriente") : t("Tarjeta de Crédito"));
            EXPECT_EQ(venta("FDP_CC"), caso.cc ? t("Tarjeta de Crédito") : QString());
        }
    }
}

// A line of 14 significant digits, 0,3333 × 4000000,617 = 1333200,2056461, beside
// 0,3333 × 49,383 = 16,4593539: the cart totals 1333216,665, an exact half cent, so 1333216,67.
// Saved with a usual discount of 15 % (its lines stored × 0,85, to 15 digits: 1133234,16525
// charged as 1133234,17), it comes back with every digit of its lines and charges the same.
TEST_F(FinalizarBotones, CarritoConUnaLineaDeCatorceCifrasVuelveConSuTotal) {
    CarritoSuelto& carrito = carritos[1];
    carrito.agregar({"0,3333", "Chapa", "4000000,617", "1333200,2056461", "21"});
    carrito.agregar({"0,3333", "Cable", "49,383", "16,4593539", "21"});
    {
        // The inner block destroys the dialog once the cart is saved, so the reload below starts
        // from the database and from an empty grid, with no open dialog holding the old figures.
        auto d = abierto(2);
        ASSERT_EQ(c<QLabel>(*d, "Label_total")->text(), t("1333216,67"));
        QLineEdit* descuento = c<QLineEdit>(*d, "Text_dh");
        descuento->setText(t("15"));
        ComprobacionSalida::comprobar(descuento);
        // The discount applies to the exact sum and not to the rounded one: 1333216,665 × 0,85 =
        // 1133234,16525, charged as 1133234,17. Half cents such as ,665 have no exact binary form,
        // which is why rounding is worth testing at this size.
        ASSERT_EQ(c<QLabel>(*d, "Label_total")->text(), t("1133234,17"));
        c<QPushButton>(*d, "Command_registrar_pedido")->click();
    }
    const QString id = valor_clientes(t("SELECT id FROM Brisolvek_facturas WHERE tipo = 'Carrito'"));
    // The save reports its errors through messages, so they are printed here; without an id there
    // is nothing to reload.
    ASSERT_FALSE(id.isEmpty()) << dialogos.mensajes().join(t(" | ")).toStdString();
    carrito.grilla.Clear();
    Carritos::cargar_carrito_guardado(id, carrito.carrito);
    // The lines were stored with the discount in them, and the reload has to take it out again.
    // Any digit lost between dividing and multiplying by 0,85 would appear in these texts.
    EXPECT_EQ(carrito.columna(Carritos::kColImporte), (QStringList{t("1333200,2056461"), t("16,4593539")}));
    EXPECT_EQ(carrito.columna(Carritos::kColPrecio), (QStringList{t("4000000,617"), t("49,383")}));
    EXPECT_EQ(carrito.total.text(), t("1333216,67"));
    auto r = abierto(2);
    QLineEdit* descuento = c<QLineEdit>(*r, "Text_dh");
    // The reload also brings the discount of 15 back. Setting it to 0 and running the check on
    // leaving the box must return to the first total, 1333216,67, so the half cent is still exact
    // after the round trip.
    descuento->setText(t("0"));
    ComprobacionSalida::comprobar(descuento);
    EXPECT_EQ(c<QLabel>(*r, "Label_total")->text(), t("1333216,67"));
}

// A line sold per unit is stored with its units per price and comes back with them, so a
// later re-pricing keeps it per unit.
TEST_F(FinalizarBotones, LineaPorUnidadSeGuardaYVuelvePorUnidad) {
    CarritoSuelto& carrito = carritos[2];
    // The last value is the units per price, 12: the article is priced by the dozen at 163,35 and
    // sold loose at 163,35 / 12 = 13,61. Its amount is 24 × 13,61 = 326,64. The second line leaves
    // the column out.
    carrito.agregar({"24", "Pinza suelta", "13,61", "326,64", "21", "0", "", "", "", "", "", "", "", "12"});
    carrito.agregar({"1", "Pinza", "163,35", "163,35", "21"});
    auto d = abierto(3);
    c<QPushButton>(*d, "Command_registrar_pedido")->click();
    const QString id = valor_clientes(t("SELECT id FROM Brisolvek_facturas WHERE tipo = 'Carrito'"));
    // A line that says nothing about its units is stored as 1, and on reload that 1 becomes an
    // empty cell again, so an ordinary line does not turn into one sold per unit.
    EXPECT_EQ(filas_clientes(t("SELECT Unidades_por_precio FROM Brisolvek_factura_items WHERE Factura_Id = ? ORDER BY Offset"), {id}),
              (QStringList{t("12"), t("1")}));
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        SCOPED_TRACE(vuelta);
        // The id is asked for on each round because saving over the cart makes a new row. The
        // total checked below is 326,64 + 163,35 = 489,99.
        Carritos::cargar_carrito_guardado(valor_clientes(t("SELECT id FROM Brisolvek_facturas WHERE tipo = 'Carrito'")), carrito.carrito);
        EXPECT_EQ(carrito.columna(Carritos::kColUnidadesPorPrecio), (QStringList{t("12"), QString()}));
        EXPECT_EQ(carrito.columna(Carritos::kColPrecio), (QStringList{t("13,61"), t("163,35")}));
        EXPECT_EQ(carrito.columna(Carritos::kColImporte), (QStringList{t("326,64"), t("163,35")}));
        auto r = abierto(3);
        EXPECT_EQ(c<QLabel>(*r, "Label_total")->text(), t("489,99"));
        dialogos.respuestas = {Dialogos::Respuesta::Si};
        c<QPushButton>(*r, "Command_registrar_pedido")->click();
    }
    EXPECT_EQ(valor_clientes(t("SELECT count(*) FROM Brisolvek_facturas")), t("1"));
}

TEST_F(FinalizarBotones, ElNumeroDelCierreQuedaEnEstaVenta) {
    FachadaGrabada fachada;
    ajustes({{"impresora_fiscal", "1"}, {"IF_Modelo", "Epson TM-T900FA"}});
    const qint64 anterior = guardado(t("250305-120000"), t("Factura"));
    // The number given on closing the ticket becomes the sale's reference. The earlier invoice is
    // stored first so that writing it to the wrong row, or to all of them, would be noticed below.
    fachada.numero_cerrado = t("00000816");
    auto d = abierto();
    cliente(*d, "F - CONSUMIDOR FINAL", "", "", "");
    c<QPushButton>(*d, "Command_imprimir")->click();
    EXPECT_EQ(referencias(t("Factura")), (QStringList{t("250305-120000"), t("00000816")}));
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT nro_referencia FROM Brisolvek_facturas WHERE id = ?"), {anterior}), t("250305-120000"));
    // The message names the number the printer reports.
    EXPECT_TRUE(dialogos.mensajes().contains(t("Se imprimió el Ticket Factura B 815")));
}

TEST_F(FinalizarBotones, SinCarritoCadaBotonSeNiega) {
    FachadaGrabada fachada;
    ajustes({{"impresora_fiscal", "1"}, {"IF_Modelo", "Epson TM-T900FA"}});
    // With cart 0 the lookup gives no grid. The client's data are complete, so the missing cart is
    // the only reason left to refuse.
    auto d = abierto(0);
    cliente(*d, "F - CONSUMIDOR FINAL", "Juan Pérez", "20123456786", "Mitre 10");
    // The handlers are called directly, which reaches the credit although its button is not
    // offered without current account. Each must refuse with the same text before touching the
    // facade or the database.
    d->Command_imprimir_Click();
    d->Command_nota_credito_Click();
    d->Command_registrar_pedido_Click();
    const QString negativa = t("No hay un carrito para facturar. Abra la facturación desde el botón 'Emitir comprobante' de un carrito.");
    EXPECT_EQ(dialogos.mensajes(), (QStringList{negativa, negativa, negativa}));
    EXPECT_TRUE(fachada.llamadas.isEmpty());
    EXPECT_EQ(valor_clientes(t("SELECT COUNT(*) FROM Brisolvek_facturas")), t("0"));
    EXPECT_EQ(cerrados, 0);
    EXPECT_TRUE(c<QPushButton>(*d, "Command_imprimir")->isEnabled());
}

TEST_F(FinalizarBotones, GuardadoFallidoSinDocumentoFiscalDejaTodoComoEstaba) {
    // The trigger makes each insert of an item fail. In SQLite, ABORT undoes only the statement
    // that failed, so a header inserted earlier would remain unless the whole transaction is
    // rolled back; the count of 0 below checks for that.
    ASSERT_TRUE(DB_Functions::ejecutar_sql(t("CREATE TRIGGER falla_items BEFORE INSERT ON Brisolvek_factura_items "
                                             "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"),
                                           t("Internal")));
    const struct {
        const char* boton;
        const char* tipo;
    } casos[] = {{"Command_imprimir", "Factura a emitir"}, {"Command_nota_credito", "Crédito"}, {"Command_registrar_pedido", "Carrito"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.boton);
        dialogos.llamadas.clear();
        auto d = abierto();
        // The names are compared as QByteArray, by content; comparing the two `const char*` would
        // compare addresses. The box is set in each case so that only the credit goes on account.
        c<QCheckBox>(*d, "Check_CC")->setChecked(QByteArray(caso.boton) == "Command_nota_credito");
        cliente(*d, "F - CONSUMIDOR FINAL", "Juan Pérez", "20123456786", "Mitre 10");
        // Kept to compare after the failure: a store that had already moved to another reference
        // must not leave it in the box.
        const QString referencia = c<QLineEdit>(*d, "Text_referenciaExterna")->text();
        QMetaObject::invokeMethod(c<QPushButton>(*d, caso.boton), "click");
        EXPECT_EQ(ventas(t(caso.tipo)), 0);
        ASSERT_EQ(dialogos.llamadas.size(), 1);
        EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Critico);
        EXPECT_TRUE(dialogos.llamadas[0].texto.contains(t("disco lleno"))) << dialogos.llamadas[0].texto.toStdString();
        EXPECT_EQ(c<QLabel>(*d, "Label_total")->text(), t("300,00"));  // no "-" left by the credit
        EXPECT_EQ(c<QLineEdit>(*d, "Text_referenciaExterna")->text(), referencia);
        EXPECT_TRUE(d->isEnabled());
        EXPECT_TRUE(c<QPushButton>(*d, "Command_imprimir")->isEnabled());
        EXPECT_TRUE(vaciados.isEmpty());
        EXPECT_EQ(cerrados, 0);
    }
    // The clerk's message is not the only trace; the failure is also in the log as an error.
    EXPECT_TRUE(lineas_log(t("ERR")).join('\n').contains(t("No se pudo guardar la venta")));
}

// Unlike a failure with no fiscal document, here the authorisation has been given and cannot be
// taken back. The sale is therefore written to a pending file, and the clerk is told the CAE and
// that it will be stored later.
TEST_F(FinalizarBotones, GuardadoFallidoTrasElCaeQuedaPendienteYSeGuardaUnaVez) {
    FachadaGrabada fachada;
    ajustes({{"impresora_fiscal", "1"}, {"IF_Modelo", "Factura Electronica A.F.I.P."}});
    ASSERT_TRUE(DB_Functions::ejecutar_sql(t("CREATE TRIGGER falla_items BEFORE INSERT ON Brisolvek_factura_items "
                                             "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"),
                                           t("Internal")));
    auto d = abierto();
    cliente(*d, "F - CONSUMIDOR FINAL", "", "", "");
    c<QPushButton>(*d, "Command_imprimir")->click();
    EXPECT_EQ(ventas(t("Factura")), 0);
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Critico);
    EXPECT_TRUE(dialogos.llamadas[0].texto.contains(t("el CAE 71234567890123")));
    EXPECT_TRUE(dialogos.llamadas[0].texto.contains(t("La venta queda pendiente y se guardará")));
    EXPECT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);
    // The document exists: the cart goes and the dialog closes, with no completed dialog.
    EXPECT_EQ(vaciados, QList<int>{1});
    EXPECT_EQ(cerrados, 1);
    EXPECT_TRUE(fachada.facsimiles.isEmpty());

    ASSERT_TRUE(DB_Functions::ejecutar_sql(t("DROP TRIGGER falla_items"), t("Internal")));
    // Run twice on purpose: the first call stores the sale and removes its file, and the second
    // must find nothing to do. One row with that CAE shows that it was not stored again.
    Facturacion::guardar_ventas_pendientes();
    Facturacion::guardar_ventas_pendientes();
    EXPECT_EQ(valor_clientes(t("SELECT COUNT(*) FROM Brisolvek_facturas WHERE FE_CAE_numero = '71234567890123'")), t("1"));
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
}

// A ticket printed whose sale cannot be stored: the clerk is told the printer's number of the
// ticket, not the sale's reference, and the sale waits in its pending file.
TEST_F(FinalizarBotones, GuardadoFallidoTrasElTicketDaElNumeroDeLaImpresora) {
    FachadaGrabada fachada;
    ajustes({{"impresora_fiscal", "1"}, {"IF_Modelo", "Hasar"}, {"IF_ticket_B", "3"}});
    ASSERT_TRUE(DB_Functions::ejecutar_sql(t("CREATE TRIGGER falla_items BEFORE INSERT ON Brisolvek_factura_items "
                                             "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"),
                                           t("Internal")));
    auto d = abierto();
    cliente(*d, "F - CONSUMIDOR FINAL", "", "", "");
    const QString referencia = c<QLineEdit>(*d, "Text_referenciaExterna")->text();
    c<QPushButton>(*d, "Command_imprimir")->click();
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    const QString texto = dialogos.llamadas[0].texto;
    EXPECT_TRUE(texto.startsWith(t("Se emitió el ticket número 815 pero no se pudo guardar la venta"))) << texto.toStdString();
    // A text always contains the empty text, so without this condition the check would fail
    // whenever the box is empty.
    if (!referencia.isEmpty()) {
        EXPECT_FALSE(texto.contains(referencia)) << texto.toStdString();
    }
    EXPECT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);
    EXPECT_EQ(vaciados, QList<int>{1});
}

TEST_F(FinalizarBotones, NotaDeVentaHechaONoYSinElla) {
    struct Caso {
        bool tildada;
        bool vuelve;  // the note's "Guardar y no Imprimir" button
        const char* mensaje;
    } casos[] = {
        {true, true, "Se guardó la venta correctamente y NO se imprimió la nota de venta a pedido del usuario."},
        // Confirmed without a cart on a main window, the note makes no document: none is reported.
        {true, false, "Se guardó la venta correctamente. No se generó la nota de venta."},
        {false, false, "Se guardó la venta correctamente."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensaje);
        dialogos.llamadas.clear();
        // An earlier round leaves its own reference in the caption, as checked further down.
        // Without clearing it, the next round would count as a reloaded sale and replace the one
        // before.
        carritos[0].grilla.SetTotalsLineCaption(Carritos::kColArticulo, QString());
        auto d = abierto();
        cliente(*d, "F - CONSUMIDOR FINAL", "Juan Pérez", "20123456786", "Mitre 10");
        c<QCheckBox>(*d, "Check_NDV")->setChecked(caso.tildada);
        QString modo, razon;
        bool mostrada = false;
        // Queued before the click because the note is modal: the click does not return until it is
        // closed. The timer fires inside the note's own event loop, reads what it shows and
        // presses one of its buttons.
        QTimer::singleShot(0, [&] {
            frmComentarioReport& nota = frmComentarioReport::instancia();
            mostrada = nota.isVisible();
            modo = nota.whocalls;
            razon = nota.razonSocial;
            if (caso.vuelve) nota.cmd_volver_Click();
            else nota.cmd_next_Click();
        });
        c<QPushButton>(*d, "Command_imprimir")->click();
        EXPECT_EQ(dialogos.mensajes().last(), t(caso.mensaje));
        EXPECT_EQ(cerrados, 1);
        // Reset here so that the check for exactly one close holds on the next round.
        cerrados = 0;
        if (caso.tildada) {
            EXPECT_TRUE(mostrada);
            EXPECT_EQ(modo, t("NOTADEVENTA"));
            EXPECT_EQ(razon, t("Juan Pérez"));
            // The sale's own reference (a sale of the same second before it moved it on).
            EXPECT_EQ(carritos[0].grilla.TotalsLineCaption(Carritos::kColArticulo),
                      t("Carrito guardado: ") + referencias(t("Factura a emitir")).last());
        } else {
            // With no note there was no inner event loop, so the timer is still waiting. It has to
            // run now: its lambda holds references to locals of this round, which are gone in the
            // next.
            QCoreApplication::processEvents();  // the timer finds no note on screen
            EXPECT_FALSE(mostrada);
        }
    }
}

namespace {

// An electronic invoice finished through the fake facade, its completed dialog answered
// by the test, the facsimile recorded and the upload answered by a local server.
class FinalizarFacturaElectronica : public ::testing::Test {
protected:
    // The limits are far above the cart of 100, so the consumer rule does not interfere with these
    // tests. The two services are set to simple functions with a predictable result, through a
    // reference to the shared set that the invoicing code uses.
    FinalizarFacturaElectronica() {
        ajustes_base();
        ajustes({{"impresora_fiscal", "1"}, {"IF_Modelo", "Factura Electronica A.F.I.P."}, {"IF_max_efectivo", "100000"},
                 {"IF_max_tarjeta", "50000"}});
        carrito.agregar({"1", "Pintura", "100", "100", "21"});
        auto& s = Facturacion::servicios_fiscales();
        s.armar_QR_AFIP = [](const QString& cae) { return t("{\"codAut\":") + cae + t("}"); };
        s.encode_base64 = [](const QString& texto) { return QString::fromLatin1(texto.toLatin1().toBase64()); };
    }
    // Finishes the sale; `responder` runs while the completed dialog is on screen.
    void vender(const std::function<void(FrmFacturar_Completado&)>& responder) {
        // The dialog is local and the click blocks until the completed dialog is answered, so the
        // references held by the timer's lambda are valid when it runs.
        frmFacturar d([this](int n) -> ListGrid* { return n == 1 ? &carrito.grilla : nullptr; });
        d.carrito = 1;
        d.vaciar_carrito = [this](int n) { vaciados << n; };
        d.Form_Load();
        d.findChild<QComboBox*>(t("Combo_iva"))->setCurrentText(t("F - CONSUMIDOR FINAL"));
        d.findChild<QLineEdit*>(t("Text_rz"))->setText(t("Juan Pérez"));
        d.findChild<QLineEdit*>(t("Text_cuit"))->setText(t("20123456786"));
        d.findChild<QLineEdit*>(t("Text_email"))->setText(t("juan@example.com"));
        d.findChild<QLineEdit*>(t("Text_telefono"))->setText(t("1155550000"));
        // Posted before the click, as the completed dialog runs its own event loop inside it. What
        // that dialog shows is copied first, because the responder may close it.
        QTimer::singleShot(0, [&] {
            FrmFacturar_Completado& completado = FrmFacturar_Completado::instancia();
            visto = completado.isVisible();
            cae_mostrado = completado.findChild<QLabel*>(t("Label_CAE"))->text();
            email_mostrado = completado.findChild<QLineEdit*>(t("Text_email"))->text();
            responder(completado);
        });
        d.findChild<QPushButton*>(t("Command_imprimir"))->click();
        // Read only after the click returns, so a responder cannot use `id` for its own sale. The
        // fake facade gives the same CAE every time, hence the highest id to find the latest one.
        id = valor_clientes(t("SELECT MAX(id) FROM Brisolvek_facturas WHERE FE_CAE_numero = '71234567890123'"));
    }

    FachadaGrabada fachada;
    // The databases are handed over to the web client helper, which owns them from here on. The
    // cart is declared later, so it is destroyed before them.
    ClienteWebPrueba web{3000, std::make_unique<BasesDemo>()};
    CarritoSuelto carrito{1};
    QList<int> vaciados;
    bool visto = false;
    QString cae_mostrado, email_mostrado, id;
};

}  // namespace

TEST_F(FinalizarFacturaElectronica, FacsimilEnPantallaSinSubir) {
    vender([](FrmFacturar_Completado& c) { c.Command_facsimil_Click(); });
    EXPECT_TRUE(visto);
    EXPECT_EQ(cae_mostrado, t("CAE: 71234567890123"));
    EXPECT_EQ(email_mostrado, t("juan@example.com"));
    ASSERT_FALSE(id.isEmpty());
    // Opened, no surcharge, no usual discount, one summary item, the document kind.
    EXPECT_EQ(fachada.facsimiles, QStringList{id + t(" 1 1 0 0 CUIT")});
    // Showing the facsimile on screen is purely local; nothing may be uploaded for it.
    EXPECT_TRUE(web.servidor.peticiones().isEmpty());
    EXPECT_EQ(vaciados, QList<int>{1});
    EXPECT_FALSE(web.dialogos.mensajes().contains(t("La AFIP guardo la venta correctamente con el número de CAE '71234567890123.")));
}

// Both ways upload the facsimile first and then open a link that carries the address returned by
// the server. The mail address travels percent-encoded, with its @ as %40, and the telephone
// 1155550000 gets 54 in front.
TEST_F(FinalizarFacturaElectronica, MailOWhatsappSubenYEnvian) {
    web.servidor.responder(t("/upload_factura.php"), {200, "https://s.example/f/F-1.pdf", {}, false, false});
    const struct {
        bool mail;
        const char* destino;
    } casos[] = {{true, "juan%40example.com"}, {false, "541155550000"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.destino);
        web.dialogos.llamadas.clear();
        fachada.facsimiles.clear();
        vender([&](FrmFacturar_Completado& c) {
            if (caso.mail) c.Command_mail_Click();
            else c.Command_whatsapp_Click();
        });
        EXPECT_EQ(fachada.facsimiles.size(), 1);
        // The first flag is 0 here and 1 when the facsimile is shown: the document is made to be
        // uploaded, without opening it for the clerk.
        EXPECT_TRUE(fachada.facsimiles.value(0).startsWith(id + t(" 0 ")));
        ASSERT_EQ(web.dialogos.llamadas.size(), 1);
        EXPECT_EQ(web.dialogos.llamadas[0].tipo, t("abrir_documento"));
        EXPECT_TRUE(web.dialogos.llamadas[0].texto.contains(t(caso.destino))) << web.dialogos.llamadas[0].texto.toStdString();
        EXPECT_TRUE(web.dialogos.llamadas[0].texto.contains(t("s.example")));
    }
    // The server's list is never cleared, so two requests mean one upload for each way of sending.
    EXPECT_EQ(web.servidor.peticiones().size(), 2);
}

TEST_F(FinalizarFacturaElectronica, SubidaFallidaOCierreNoEnvianNada) {
    web.servidor.responder(t("/upload_factura.php"), {500, "ERROR", {}, false, false});
    vender([](FrmFacturar_Completado& c) { c.Command_mail_Click(); });
    // With the upload refused there is no address to send. The single call recorded is the notice
    // itself, so no mail was opened with an empty or wrong link.
    ASSERT_EQ(web.dialogos.llamadas.size(), 1);
    EXPECT_EQ(web.dialogos.llamadas[0].titulo, t("Información no enviada"));

    // The close box answered Yes: the facsimile is kept, nothing is published.
    web.dialogos.llamadas.clear();
    fachada.facsimiles.clear();
    web.dialogos.respuestas = {Dialogos::Respuesta::Si};
    vender([](FrmFacturar_Completado& c) { c.close(); });
    EXPECT_EQ(web.dialogos.llamadas.size(), 1);
    EXPECT_EQ(web.dialogos.llamadas.value(0).titulo, t("Cerrar ventana"));
    EXPECT_EQ(fachada.facsimiles.size(), 1);
    EXPECT_TRUE(fachada.facsimiles.value(0).startsWith(id + t(" 0 ")));
    EXPECT_EQ(web.servidor.peticiones().size(), 1);  // only the failed one before
    // The list runs over both sales: neither a failed upload nor closing the dialog undoes a
    // finished invoice, so the cart was emptied each time.
    EXPECT_EQ(vaciados, (QList<int>{1, 1}));
}

namespace {

const QString kDesdeCaja = QStringLiteral("BRISOLVEK_CAJA_DESDE");
const QString kHastaCaja = QStringLiteral("BRISOLVEK_CAJA_HASTA");

// The references the clerk of a till was told its saved carts are stored under, one
// "GUARDADO <referencia>" line each.
QStringList referencias_anunciadas(const QString& salida) {
    // The child's output also holds the test framework's own lines, so only those with the agreed
    // prefix count. The prefix has 9 characters with its space, which is where `mid(9)` starts;
    // `trimmed` drops a carriage return at the end of the line.
    QStringList r;
    for (const QString& linea : salida.split(QLatin1Char('\n')))
        if (linea.startsWith(t("GUARDADO "))) r << linea.mid(9).trimmed();
    return r;
}

}  // namespace

// One till of two on the same working folder: from the instant given it saves cart 1 as a
// saved cart, again and again, until the end given, and prints what the clerk was told.
TEST(DosCajas, DISABLED_Hijo) {
    // The name keeps it out of an ordinary run; the test below starts it in two processes. Without
    // the two variables both instants read as 0, so the loop's condition fails at once and nothing
    // is saved.
    DialogosGuion dialogos;
    CarritoSuelto carrito(1);
    carrito.agregar({"1", "Pintura", "100", "100", "21"});
    const qint64 desde = qEnvironmentVariable(kDesdeCaja.toLatin1().constData()).toLongLong();
    const qint64 hasta = qEnvironmentVariable(kHastaCaja.toLatin1().constData()).toLongLong();
    // The slow part of starting up is done before the wait, so both processes leave the loop below
    // within about a millisecond of each other and their first saves really compete.
    Proceso_Hijo::empezar();
    while (QDateTime::currentMSecsSinceEpoch() < desde) QThread::msleep(1);
    const QString aviso = t("Se guardaron los datos del carrito correctamente con número de referencia: ");
    // A commit of the other till held longer than the wait for it is refused, said, and
    // nothing of the cart is stored: the clerk saves it again.
    const QString ocupada = t("No se pudo guardar la venta: la base de datos está en uso por otro programa.");
    // A till that came up late on a loaded machine still saves twice, within a bound.
    int guardados = 0;
    // Runs until the end given, and past it only while fewer than two carts are saved, for at most
    // 30 seconds more. The parent needs at least two from each till.
    for (qint64 ahora = QDateTime::currentMSecsSinceEpoch(); ahora < hasta || (guardados < 2 && ahora < hasta + 30000);
         ahora = QDateTime::currentMSecsSinceEpoch()) {
        const auto d = CajaPrueba::facturar(carrito);
        // Emptied after the dialog is made and before the save, so the loop below sees only the
        // messages of this save.
        dialogos.llamadas.clear();
        d->Command_registrar_pedido_Click();
        for (const QString& m : dialogos.mensajes())
            if (m.startsWith(aviso)) {
                std::printf("GUARDADO %s\n", qPrintable(m.mid(aviso.size())));
                ++guardados;
            } else if (!m.startsWith(ocupada)) {
                // Any message other than the confirmation or the busy database fails the test: a
                // collision of references has to be solved by the program and never shown to the
                // clerk.
                ADD_FAILURE() << m.toStdString();
            }
    }
    // Output to a pipe is held in a buffer, and the parent counts these lines; they are written
    // out before the process is told to end.
    std::fflush(stdout);
    Proceso_Hijo::terminar();
}

TEST(DosCajas, CarritosGuardadosAlMismoTiempoNoRepitenReferencia) {
    BasesDemo bases;
    CajaPrueba::ajustes_sin_impresora();
    // This process opened the databases to prepare them. Its connections are closed before the
    // children start, so only the two tills compete for the files.
    DB_Functions::cerrar_conexiones_del_hilo();
    // Both tills start saving at the same instant, once both programs are up.
    const qint64 desde = QDateTime::currentMSecsSinceEpoch() + 4000;
    // The start lies 4 seconds ahead to give both programs time to come up, and they save for 4
    // seconds. Absolute times are passed because the two processes share a clock but not the
    // moment they started.
    const QMap<QString, QString> entorno = {{kDesdeCaja, QString::number(desde)}, {kHastaCaja, QString::number(desde + 4000)}};
    QString salidas[2];
    bool terminadas[2] = {false, false};
    {
        // Running a child blocks its caller, so the second one needs a thread. Each writes to its
        // own place in the arrays, so no lock is needed, and the join comes before any ASSERT,
        // since leaving the block with the thread still running would end the program.
        std::thread otra([&] { terminadas[1] = Proceso_Hijo::ejecutar(t("DosCajas.DISABLED_Hijo"), entorno, -1, &salidas[1]); });
        terminadas[0] = Proceso_Hijo::ejecutar(t("DosCajas.DISABLED_Hijo"), entorno, -1, &salidas[0]);
        otra.join();
    }
    ASSERT_TRUE(terminadas[0] && terminadas[1]) << salidas[0].toStdString() << salidas[1].toStdString();
    const QStringList anunciadas = referencias_anunciadas(salidas[0]) + referencias_anunciadas(salidas[1]);
    // With one save or none from either till, the checks below could pass without the two ever
    // having competed.
    ASSERT_GT(referencias_anunciadas(salidas[0]).size(), 1);
    ASSERT_GT(referencias_anunciadas(salidas[1]).size(), 1);
    // Every cart the clerks were told of is stored, each under its own reference.
    const QStringList guardadas = filas_clientes(t("SELECT nro_referencia FROM Brisolvek_facturas WHERE tipo = 'Carrito' ORDER BY ID"));
    // The set drops repeats, so equal sizes mean that every stored reference is unique. The next
    // two checks compare with what the clerks were told: nothing announced is missing, nothing was
    // stored in silence, and no reference was announced twice.
    EXPECT_EQ(QSet<QString>(guardadas.begin(), guardadas.end()).size(), guardadas.size()) << guardadas.join(t(" ")).toStdString();
    EXPECT_EQ(QSet<QString>(anunciadas.begin(), anunciadas.end()), QSet<QString>(guardadas.begin(), guardadas.end()));
    EXPECT_EQ(anunciadas.size(), guardadas.size());
}

// The other till takes, at the same instant, every reference this one would take from the
// clock: the database refuses each reference not yet in the future, as it refuses one
// another till stored a moment before (a constraint). The cart is stored once, under a free
// reference a few seconds on, and the clerk is told that one.
TEST(DosCajas, UnaReferenciaTomadaEnElMismoInstantePasaAOtraLibre) {
    BasesDemo bases;
    CajaPrueba::ajustes_sin_impresora();
    // The trigger compares texts, which works because the references have a fixed width:
    // 20250305-140000 without its first two digits is 250305-140000. It uses local time, as the
    // references do, and its error has the wording of SQLite's own unique constraint, which is
    // what the program has to recognise.
    DB_Functions::ejecutar_sql(t("CREATE TRIGGER otra_caja BEFORE INSERT ON Brisolvek_facturas "
                                 "WHEN NEW.tipo = 'Carrito' AND NEW.nro_referencia <= substr(strftime('%Y%m%d-%H%M%S', 'now', 'localtime'), 3) "
                                 "BEGIN SELECT RAISE(ABORT, 'UNIQUE constraint failed: Brisolvek_facturas.nro_referencia'); END"),
                               DB_Functions::kSelectorClientes);
    DialogosGuion dialogos;
    CarritoSuelto carrito(1);
    carrito.agregar({"1", "Pintura", "100", "100", "21"});
    // The temporary dialog lives until the end of this statement, which is enough as the save
    // finishes inside the call.
    CajaPrueba::facturar(carrito)->Command_registrar_pedido_Click();
    const QString aviso = t("Se guardaron los datos del carrito correctamente con número de referencia: ");
    // One message in all: the refused attempts are retried without telling the clerk.
    ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(t(" | ")).toStdString();
    ASSERT_TRUE(dialogos.mensajes().first().startsWith(aviso)) << dialogos.mensajes().first().toStdString();
    // Comparing the whole list checks two things at once: only one cart is stored, and it carries
    // the announced reference and not the one first tried.
    EXPECT_EQ(filas_clientes(t("SELECT nro_referencia FROM Brisolvek_facturas WHERE tipo = 'Carrito'")),
              QStringList{dialogos.mensajes().first().mid(aviso.size())});
}
