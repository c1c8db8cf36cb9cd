// The fiscal settings dialog, offscreen: what its load shows and stores, each handler's
// key, value and log line, the layouts, the pickers, the logo and the device test.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QWheelEvent>

#include "core/carpetas.h"
#include "fiscal/frmconfimpresora.h"
#include "fiscal/impresora_prueba.h"
#include "fiscal/reglas_conf_impresora.h"
#include "fiscal/servicios_venta.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/venta_prueba.h"
#include "invoicing/ventas_pendientes.h"
#include "support/pitidos_contados.h"

namespace CF = Configuracion_Fiscal;

namespace {

// Tests append the key and the value to this text, as in "IF_Port a: COM5", so its last space is
// part of the expected log line.
const QString kLineaModificado = QStringLiteral("se modificó el valor del parametro de configuración ");

// The dialog over a test printer; settings given before the load.
class ConfImpresora {
public:
    // The settings are written before instancia() is called because the dialog reads them as it
    // loads. The test printer is a member built before this body runs, so the model is already in
    // place by then.
    explicit ConfImpresora(const QString& modelo, const QList<std::pair<QString, QString>>& ajustes = {}) : p(modelo) {
        for (const auto& [clave, valor] : ajustes) CF::grabar(clave, valor);
        d = &frmConfImpresora::instancia();
    }
    // Deletes whatever dialog is loaded at this point and not the pointer d, since a test may have
    // destroyed the dialog itself; cargado() is then null and deleting null does nothing. It has
    // to go so that the next fixture loads a dialog from its own settings, and it goes before the
    // printer p.
    ~ConfImpresora() { delete frmConfImpresora::cargado(); }

    // Finds a control by its type and object name. A missing one is reported by name with
    // EXPECT_NE, because the ASSERT macros need a function that returns void; the null pointer is
    // still returned to the caller.
    template <typename T>
    T* c(const char* nombre) const {
        T* control = d->findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(control, nullptr) << nombre;
        return control;
    }
    QLineEdit* caja(const char* nombre) const { return c<QLineEdit>(nombre); }
    QComboBox* combo(const char* nombre) const { return c<QComboBox>(nombre); }
    // Hands the control a focus-out event directly, so its handler runs even if the window was
    // never shown and the focus never moved. sendEvent() works synchronously and does not take the
    // event over, so a local variable is enough.
    void perder_foco(QWidget* control) const {
        QFocusEvent evento(QEvent::FocusOut);
        QCoreApplication::sendEvent(control, &evento);
    }
    // Reads the stored setting, not the text in the box, so a test can tell a value that is only
    // shown from one that was saved.
    QString ajuste(const QString& clave) const { return CF::leer(clave); }
    // The dialog's own "A" lines (the port set-up of the device logs its own).
    QStringList cambios() const { return t_filtrar(p.log("ACT")); }
    static QStringList t_filtrar(const QStringList& lineas) {
        QStringList l;
        for (const QString& linea : lineas)
            if (!linea.startsWith(QLatin1String("FACTURA - "))) l << linea;
        return l;
    }

    ImpresoraPrueba p;
    frmConfImpresora* d = nullptr;
};

// The load treats a bad value and an absent one differently from one it can show. "mucho" is no
// number and becomes 10000000, "si" becomes "Si", and the missing VAT class and mode get a
// default; these are written back. The rest appears in its boxes without being rewritten.
TEST(FrmConfImpresoraCarga, GuardaSoloLoQueCorrige) {
    ConfImpresora t(QStringLiteral("Epson TM-T900FA"), {{CF::kMaximoTarjeta, "mucho"},
                                                        {CF::kMaximoEfectivo, "5000"},
                                                        {CF::kNotaDeVenta, "si"},
                                                        {CF::kIdFiscal, "Casa Pérez|Calle 1|IVA RI"},
                                                        {CF::kTicketA, "12"},
                                                        {CF::kCuit, "20-1-3"}});
    EXPECT_EQ(t.d->windowTitle(), QStringLiteral("Configuración Impresora Fiscal"));
    // Corrected and stored by the load.
    EXPECT_EQ(t.caja("Text_maximo_tarjeta")->text(), QStringLiteral("10000000"));
    EXPECT_EQ(t.ajuste(CF::kMaximoTarjeta), QStringLiteral("10000000"));
    EXPECT_EQ(t.ajuste(CF::kTipoIva), QStringLiteral("I - IVA RESPONSABLE INSCRIPTO"));
    EXPECT_EQ(t.ajuste(CF::kNotaDeVenta), QStringLiteral("Si"));
    EXPECT_EQ(t.ajuste(CF::kModoOperacion), QStringLiteral("Homologación"));
    EXPECT_EQ(t.combo("Combo_FE_opracion")->currentText(), QStringLiteral("Homologación"));
    // One line in all, although the VAT class, the sales note and the mode were stored too: of
    // these corrections, only the maximum is logged.
    EXPECT_EQ(t.p.log("INF"), QStringList{kLineaModificado + "IF_max_tarjeta a 10000000"});
    // Shown only.
    EXPECT_EQ(t.caja("Text_maximo_efectivo")->text(), QStringLiteral("5000"));
    EXPECT_TRUE(t.c<QRadioButton>("FA_NDV_1")->isChecked());
    EXPECT_TRUE(t.c<QRadioButton>("FA_detalle_1")->isChecked());
    // The second option is marked because something has to be, but the setting stays empty, so
    // showing a default does not count as choosing it.
    EXPECT_EQ(t.ajuste(CF::kDetalleFactura), QString());
    // The stored "|" becomes a plain line feed in the box, while identificacion_fiscal() hands the
    // same lines out with a carriage return and a line feed.
    EXPECT_EQ(t.c<QPlainTextEdit>("identificacion_fiscal")->toPlainText(), QStringLiteral("Casa Pérez\nCalle 1\nIVA RI"));
    EXPECT_EQ(t.d->identificacion_fiscal(), QStringLiteral("Casa Pérez\r\nCalle 1\r\nIVA RI"));
    EXPECT_EQ(t.caja("t_ticket_A")->text(), QStringLiteral("12"));
    // A malformed CUIT is shown as it is. The load neither corrects it nor complains.
    EXPECT_EQ(t.caja("Text_cuit")->text(), QStringLiteral("20-1-3"));
    EXPECT_EQ(t.combo("Combo_modelo_Impresora")->currentText(), QStringLiteral("Epson TM-T900FA"));
    // Counters of A and B open for a registered shop, those of C closed.
    EXPECT_TRUE(t.caja("t_ticket_A")->isEnabled());
    EXPECT_TRUE(t.caja("T_nc_b")->isEnabled());
    EXPECT_FALSE(t.caja("T_ticket_C")->isEnabled());
    EXPECT_TRUE(t.caja("T_nc_c")->isReadOnly());
    // The values the load put into the boxes were not handled as changes.
    EXPECT_TRUE(t.p.log("ACT").isEmpty());
    EXPECT_EQ(t.ajuste(CF::kTicketA), QStringLiteral("12"));
    EXPECT_TRUE(t.p.dialogos.llamadas.isEmpty());
    // Every model but electronic invoicing loads reduced.
    EXPECT_EQ(t.d->estado, QStringLiteral("chico"));
    // isHidden() tells whether the frame itself was hidden. isVisible() would be false for both
    // frames here, because the dialog is never shown.
    EXPECT_TRUE(t.c<QGroupBox>("Frame1")->isHidden());
    EXPECT_TRUE(t.c<QGroupBox>("Frame_FE")->isHidden());
}

// The opposite of the previous load: a monotributo shop opens the C counters and closes A, and
// electronic invoicing opens enlarged, with its own frame in place of the counters frame.
TEST(FrmConfImpresoraCarga, MonotributoYFacturaElectronica) {
    ConfImpresora t(QStringLiteral("Factura Electronica A.F.I.P."),
                    {{CF::kTipoIva, "M - RESPONSABLE MONOTRIBUTO"}, {CF::kModoOperacion, "Producción"}});
    // The stored class heads the list. For a registered shop the order is the reverse, which is
    // why a later test picks monotributo at index 1.
    EXPECT_EQ(t.combo("Combo_iva")->itemText(0), QStringLiteral("M - RESPONSABLE MONOTRIBUTO"));
    EXPECT_FALSE(t.caja("t_ticket_A")->isEnabled());
    EXPECT_TRUE(t.caja("T_nc_c")->isEnabled());
    EXPECT_EQ(t.combo("Combo_FE_opracion")->currentText(), QStringLiteral("Producción"));
    EXPECT_EQ(t.d->estado, QStringLiteral("grande"));
    EXPECT_FALSE(t.c<QGroupBox>("Frame_FE")->isHidden());
    EXPECT_TRUE(t.c<QGroupBox>("Frame1")->isHidden());
    // Leaving the model box keeps the layout.
    const int alto = t.d->height();
    // The model has not changed, so leaving the box must not apply the layout a second time;
    // another shift would add to the height measured just before.
    t.perder_foco(t.combo("Combo_modelo_Impresora"));
    EXPECT_EQ(t.d->height(), alto);
    EXPECT_FALSE(t.c<QGroupBox>("Frame_FE")->isHidden());
}

// The log names are written out because they do not follow one pattern: "IF_nc_b" has a small
// letter beside "IF_nc_A" and "IF_nc_C", and the box Text_FE_Contrasena logs as "IF_FE_Password".
TEST(FrmConfImpresoraManejadores, CadaCajaGuardaYRegistra) {
    const struct {
        const char* control;
        QString clave;
        QString clave_log;
    } casos[] = {
        {"punto_de_venta", CF::kPuntoDeVenta, "IF_PuntoDeVenta"}, {"IF_mensaje", CF::kMensaje, "IF_Mensaje"},
        {"Text_cuit", CF::kCuit, "IF_CUIT"},                       {"t_ticket_A", CF::kTicketA, "IF_ticket_A"},
        {"T_ticket_B", CF::kTicketB, "IF_ticket_B"},               {"T_ticket_C", CF::kTicketC, "IF_ticket_C"},
        {"T_nc_A", CF::kNotaCreditoA, "IF_nc_A"},                  {"T_nc_b", CF::kNotaCreditoB, "IF_nc_b"},
        {"T_nc_c", CF::kNotaCreditoC, "IF_nc_C"},                  {"Text_FE_Certificado", CF::kCertificado, "IF_FE_Certificado"},
        {"Text_FE_Contrasena", CF::kLlave, "IF_FE_Password"},      {"Text_FE_OPENSSL", CF::kCarpetaOpenssl, "IF_FE_OPENSSL"},
    };
    for (const auto& c : casos) {
        // A new dialog for each box keeps the log to one line, so the whole list can be compared.
        ConfImpresora t(QStringLiteral("Epson"));
        // setText() changes the text once, hence one stored value and one line. It also works on a
        // disabled box, which lets the C counters be tried in a shop where the clerk finds them
        // closed.
        t.caja(c.control)->setText(QStringLiteral("4321"));
        EXPECT_EQ(t.ajuste(c.clave), QStringLiteral("4321")) << c.control;
        EXPECT_EQ(t.p.log("ACT"), QStringList{kLineaModificado + c.clave_log + " a: 4321"}) << c.control;
    }
}

TEST(FrmConfImpresoraManejadores, ListasOpcionesYCasilla) {
    ConfImpresora t(QStringLiteral("Epson"));
    // Puts the cursor at the end without selecting, so the letter is added to the text and does
    // not replace it. The result is "X" alone, so the box was empty.
    t.combo("Combo_desc_art")->lineEdit()->end(false);
    QTest::keyClicks(t.combo("Combo_desc_art")->lineEdit(), QStringLiteral("X"));
    EXPECT_EQ(t.ajuste(CF::kDescripcionArticulo), QStringLiteral("X"));
    // A change made from code does not count as the user's pick, so the setting stays at COM2
    // until the box loses the focus.
    t.combo("Combo_port")->setCurrentText(QStringLiteral("COM5"));
    EXPECT_EQ(t.ajuste(CF::kPuerto), QStringLiteral("COM2"));  // picked, not yet stored
    t.perder_foco(t.combo("Combo_port"));
    EXPECT_EQ(t.ajuste(CF::kPuerto), QStringLiteral("COM5"));
    t.combo("Combo_vel")->setCurrentText(QStringLiteral("19200"));
    t.perder_foco(t.combo("Combo_vel"));
    EXPECT_EQ(t.ajuste(CF::kVelocidad), QStringLiteral("19200"));

    t.c<QRadioButton>("FA_detalle_0")->click();
    EXPECT_EQ(t.ajuste(CF::kDetalleFactura), QStringLiteral("Detallada"));
    t.c<QRadioButton>("FA_NDV_1")->click();
    EXPECT_EQ(t.ajuste(CF::kNotaDeVenta), QStringLiteral("Si"));
    t.c<QCheckBox>("Check_factura_simplificada")->click();
    EXPECT_EQ(t.ajuste(CF::kComandera), QStringLiteral("Si"));
    // Clearing the box stores an explicit "No"; the setting is not removed.
    t.c<QCheckBox>("Check_factura_simplificada")->click();
    EXPECT_EQ(t.ajuste(CF::kComandera), QStringLiteral("No"));
    // Four lines for the seven changes above: the sales note and the two clicks on the check box
    // are stored without being logged.
    EXPECT_EQ(t.cambios(), (QStringList{kLineaModificado + "IF_desc_art a: X", kLineaModificado + "IF_Port a: COM5",
                                           kLineaModificado + "IF_velocidad a: 19200",
                                           kLineaModificado + "IF_DetalleFactura a: Detallada"}));

    // Identification lines are stored joined by "|".
    t.c<QPlainTextEdit>("identificacion_fiscal")->setPlainText(QStringLiteral("Uno\nDos\nTres"));
    EXPECT_EQ(t.ajuste(CF::kIdFiscal), QStringLiteral("Uno|Dos|Tres"));

    // Picking the other VAT condition, confirmed, turns the counters round.
    QComboBox* iva = t.combo("Combo_iva");
    // Setting the index from code does not emit activated(), which Qt keeps for the user's own
    // choice, so the test emits it by hand. The answer is queued before that because the question
    // is asked inside the handler.
    iva->setCurrentIndex(1);
    t.p.dialogos.respuestas = {Dialogos::Respuesta::Si};
    Q_EMIT iva->activated(1);
    EXPECT_EQ(t.ajuste(CF::kTipoIva), QStringLiteral("M - RESPONSABLE MONOTRIBUTO"));
    EXPECT_FALSE(t.caja("t_ticket_A")->isEnabled());
    EXPECT_TRUE(t.caja("T_ticket_C")->isEnabled());
}

// Tabbing through the whole dialog with real keys changes nothing the clerk did not change:
// the configuration file keeps its lines as they were written ("IF_velocidad = 9600").
TEST(FrmConfImpresoraManejadores, RecorrerConTabNoReescribeNada) {
    ConfImpresora t(QStringLiteral("Epson"), {{CF::kIdFiscal, "Casa Pérez|Calle 1"}});
    QFile archivo(Carpetas::ruta_programa(QStringLiteral("Config.zvqa")));
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    // Read after the load, so what the load itself corrects is already in the file and cannot be
    // mistaken for an effect of the Tab key.
    QByteArray escrito = archivo.readAll();
    archivo.close();
    // Spaces are put around the equals sign of five keys as a marker. The program writes
    // "IF_velocidad=9600", so a line it stored again, even with the same value, would lose them
    // and show up in the comparison.
    for (const char* clave : {"IF_Modelo", "IF_Port", "IF_velocidad", "IF_desc_art", "IF_tipo_IVA"})
        escrito.replace(QByteArray(clave) + '=', QByteArray(clave) + " = ");
    // Makes sure the marker really went in. If the key had been missing, the replacement would
    // have done nothing and the test would prove little.
    ASSERT_TRUE(escrito.contains("IF_velocidad = 9600"));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    archivo.write(escrito);
    archivo.close();

    t.d->show();
    QApplication::setActiveWindow(t.d);
    // Tab moves the focus only inside an active window, so the test waits for it before sending
    // keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.d));
    t.combo("Combo_modelo_Impresora")->setFocus(Qt::TabFocusReason);
    QSet<QWidget*> visitados;
    // The widgets reached are collected, and the checks after the loop require three of them to be
    // there. Without that, forty keys that went nowhere would also leave the file unchanged.
    for (int i = 0; i < 40; ++i) {
        visitados << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_TRUE(visitados.contains(t.combo("Combo_vel")));
    EXPECT_TRUE(visitados.contains(t.c<QPlainTextEdit>("identificacion_fiscal")));
    EXPECT_TRUE(visitados.contains(t.caja("IF_mensaje")));
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    // Compared as lists of lines, so a failure points at the line that differs and not at two
    // whole files.
    EXPECT_EQ(QString::fromUtf8(archivo.readAll()).split(QStringLiteral("\r\n")), QString::fromUtf8(escrito).split(QStringLiteral("\r\n")));
    EXPECT_EQ(t.cambios(), QStringList());
}

// A maximum is stored once its number is complete, as typed or pasted, or refused saying why
// with the stored one shown again: never the digits after a separator alone ("12.5" is not 5).
TEST(FrmConfImpresoraManejadores, UnMaximoGuardaElNumeroEscritoOLoRechaza) {
    // A single dot is a decimal mark, so "12.5" becomes "12,5"; with a comma after it the dot
    // marks thousands, so "1.234,56" becomes "1234,56". Two dots, an exponent, a minus sign and a
    // number of thirty digits are refused. Zero is a valid maximum.
    const struct {
        const char* entrada;
        bool pegar;
        const char* guardado;  // nullptr: refused, "5000" stays
    } casos[] = {
        {"12.5", false, "12,5"}, {"12.5", true, "12,5"},     {"1.234,56", false, "1234,56"}, {"1.234,56", true, "1234,56"},
        {"150", false, "150"},   {"0", false, "0"},          {"1.234.5", false, nullptr},   {"1e3", true, nullptr},
        {"-5", true, nullptr},   {"123456789012345678901234567890", false, nullptr},
        {"123456789012345678901234567890", true, nullptr},
    };
    for (const auto& c : casos) {
        for (const char* nombre : {"Text_maximo_efectivo", "Text_maximo_tarjeta"}) {
            const QString clave = QString::fromLatin1(nombre) == QLatin1String("Text_maximo_efectivo") ? CF::kMaximoEfectivo : CF::kMaximoTarjeta;
            ConfImpresora t(QStringLiteral("Epson"));
            QLineEdit* caja = t.caja(nombre);
            t.d->show();
            QApplication::setActiveWindow(t.d);
            caja->setText(QStringLiteral("5000"));
            // The box and the setting start from the same 5000, so after a refusal both have a
            // known value to return to, and a stray write in between would be noticed.
            CF::grabar(clave, QStringLiteral("5000"));
            caja->setFocus();
            // With the old text selected, what is typed or pasted replaces it. Otherwise "12.5"
            // would be added to 5000.
            caja->selectAll();
            if (c.pegar) {
                QApplication::clipboard()->setText(QString::fromLatin1(c.entrada));
                QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(caja, QString::fromLatin1(c.entrada));
            }
            // Half typed, nothing is stored yet.
            EXPECT_EQ(t.ajuste(clave), QStringLiteral("5000")) << c.entrada;
            // Return completes the number. Up to here the setting must still read 5000, which the
            // check above confirms for typed and pasted text alike.
            QTest::keyClick(caja, Qt::Key_Return);
            const QString esperado = QString::fromLatin1(c.guardado ? c.guardado : "5000");
            EXPECT_EQ(t.ajuste(clave), esperado) << nombre << " " << c.entrada;
            EXPECT_EQ(caja->text(), esperado) << nombre << " " << c.entrada;
            if (!c.guardado) {
                // The reason may come as a dialog or as a notice, so this fails only when both
                // lists are empty.
                EXPECT_FALSE(t.p.dialogos.llamadas.isEmpty() && t.p.dialogos.avisos.isEmpty()) << "refused without a word: " << c.entrada;
            }
        }
    }
}

// Closed with the focus in a maximum box, halfway through a number or with one refused: the
// window being destroyed stores nothing and asks nothing.
TEST(FrmConfImpresoraManejadores, CerrarConElFocoEnUnMaximoNoGuardaNiPregunta) {
    // One number with a decimal part, one that would be refused and one that is whole: none of the
    // three may be stored or asked about when the window is destroyed.
    for (const char* entrada : {"12.5", "1.234.5", "777"}) {
        SCOPED_TRACE(entrada);
        ConfImpresora t(QStringLiteral("Epson"));
        QLineEdit* caja = t.caja("Text_maximo_efectivo");
        t.d->show();
        QApplication::setActiveWindow(t.d);
        // The box has to hold the real focus, since destroying a focused box is what may set off
        // its focus-out handling.
        ASSERT_TRUE(QTest::qWaitForWindowActive(t.d));
        CF::grabar(CF::kMaximoEfectivo, QStringLiteral("5000"));
        caja->setText(QStringLiteral("5000"));
        caja->setFocus();
        caja->selectAll();
        QTest::keyClicks(caja, QString::fromLatin1(entrada));
        // Counted just before the deletion, so messages from the steps above do not matter, only
        // new ones.
        const qsizetype antes = t.p.dialogos.llamadas.size() + t.p.dialogos.avisos.size();
        // The dialog is destroyed directly, which leaves t.d pointing at nothing usable. The
        // checks below go through cargado() and the settings, and the fixture's destructor finds
        // no dialog left to delete.
        delete t.d;
        EXPECT_EQ(frmConfImpresora::cargado(), nullptr);
        EXPECT_EQ(t.ajuste(CF::kMaximoEfectivo), QStringLiteral("5000"));
        EXPECT_EQ(t.p.dialogos.llamadas.size() + t.p.dialogos.avisos.size(), antes);
    }
}

// Typing "1a2" leaves "12": the letter is dropped with one beep, and what gets stored is the
// filtered text.
TEST(FrmConfImpresoraManejadores, CajasNumericasFiltranTeclas) {
    ConfImpresora t(QStringLiteral("Epson"));
    PitidosContados pitidos;
    QLineEdit* punto = t.caja("punto_de_venta");
    punto->clear();
    QTest::keyClicks(punto, QStringLiteral("1a2"));
    EXPECT_EQ(punto->text(), QStringLiteral("12"));
    EXPECT_EQ(pitidos.cantidad, 1);
    EXPECT_EQ(t.ajuste(CF::kPuntoDeVenta), QStringLiteral("12"));
}

// Typing a model and picking one take different paths. Typed text is stored and logged as it is
// written and enlarges the dialog for a model outside the known ones; a choice from the list waits
// for the focus to leave and is stored without a line.
TEST(FrmConfImpresoraModelo, EscritoYElegido) {
    ConfImpresora t(QStringLiteral("Epson"));
    QPushButton* test = t.c<QPushButton>("cmd_test");
    // Position and height are measured in the reduced layout, so the later checks are about the
    // shift and not about fixed coordinates.
    const int y_chico = test->y();
    const int alto_chico = t.d->height();
    ASSERT_EQ(t.d->estado, QStringLiteral("chico"));

    // Typed: stored and logged, the counters frame shown enlarged.
    QComboBox* modelo = t.combo("Combo_modelo_Impresora");
    modelo->lineEdit()->clear();
    QTest::keyClicks(modelo->lineEdit(), QStringLiteral("NCR"));
    EXPECT_EQ(t.ajuste(CF::kModelo), QStringLiteral("NCR"));
    EXPECT_EQ(t.cambios().last(), kLineaModificado + "IF_Modelo a: NCR");
    EXPECT_EQ(t.d->estado, QStringLiteral("grande"));
    // Three keys were typed and the button moved by one shift, so applying the enlarged layout
    // again while already enlarged adds nothing.
    EXPECT_EQ(test->y(), y_chico + Conf_Impresora::kDesplazamiento);
    EXPECT_EQ(t.d->height(), alto_chico + Conf_Impresora::kDesplazamiento);
    EXPECT_FALSE(t.c<QGroupBox>("Frame1")->isHidden());

    // Picked: stored without a line when the box loses the focus; reduced again.
    const int lineas = t.cambios().size();
    modelo->setCurrentText(QStringLiteral("Hasar"));
    EXPECT_EQ(t.ajuste(CF::kModelo), QStringLiteral("NCR"));
    t.perder_foco(modelo);
    EXPECT_EQ(t.ajuste(CF::kModelo), QStringLiteral("Hasar"));
    EXPECT_EQ(t.cambios().size(), lineas);
    EXPECT_EQ(t.d->estado, QStringLiteral("chico"));
    // Back at the exact starting position: reducing takes off the same shift that enlarging added,
    // with no drift between the two.
    EXPECT_EQ(test->y(), y_chico);
    EXPECT_EQ(t.d->height(), alto_chico);
    EXPECT_TRUE(t.c<QGroupBox>("Frame1")->isHidden());

    modelo->setCurrentText(QStringLiteral("Factura Electronica A.F.I.P."));
    t.perder_foco(modelo);
    EXPECT_FALSE(t.c<QGroupBox>("Frame_FE")->isHidden());
    EXPECT_TRUE(t.c<QGroupBox>("Frame1")->isHidden());
    EXPECT_EQ(t.d->height(), alto_chico + Conf_Impresora::kDesplazamiento);
}

// activated() alone, with no loss of focus, must store the model and open the electronic invoicing
// frame, so the clerk can go on to the certificate at once.
TEST(FrmConfImpresoraModelo, ElegidoDeLaListaMuestraLaFacturaElectronicaEnSeguida) {
    ConfImpresora t(QStringLiteral("Epson"));
    QComboBox* modelo = t.combo("Combo_modelo_Impresora");
    const int i = modelo->findText(QStringLiteral("Factura Electronica A.F.I.P."));
    ASSERT_GE(i, 0);
    // The user's pick from the list, without leaving the box.
    modelo->setCurrentIndex(i);
    Q_EMIT modelo->activated(i);
    EXPECT_EQ(t.ajuste(CF::kModelo), QStringLiteral("Factura Electronica A.F.I.P."));
    EXPECT_FALSE(t.c<QGroupBox>("Frame_FE")->isHidden());
    QLineEdit* certificado = t.caja("Text_FE_Certificado");
    EXPECT_TRUE(certificado->isEnabled());
    certificado->setText(QStringLiteral("mio.crt"));
    EXPECT_EQ(t.ajuste(CF::kCertificado), QStringLiteral("mio.crt"));
}

// The dialog says "simulada" for a model that runs on the simulated printer, and only then;
// the Epson TM models follow whether Epson's own library is in use.
TEST(FrmConfImpresoraModelo, DiceSimuladaDondeLoEs) {
    ConfImpresora t(QStringLiteral("Hasar"));
    bool biblioteca_real = false;
    Impresora_Fiscal::dispositivos().simulada = true;
    // The choice of library is replaced by a function that reads biblioteca_real when it is
    // called, so the loop can switch the answer case by case. The second value of the pair says
    // whether the library is the simulated one, hence the negation.
    Impresora_Fiscal::dispositivos().elegir_biblioteca = [&]() -> std::pair<BibliotecaEpsonFiscal*, bool> {
        return {&t.p.sim().biblioteca(), !biblioteca_real};
    };
    QComboBox* modelo = t.combo("Combo_modelo_Impresora");
    QLabel* aviso = t.c<QLabel>("Label_simulada");
    const struct {
        const char* modelo;
        bool real;
        bool simulada;
    } casos[] = {{"Hasar", false, true},           {"Epson", true, true},        {"Epson TM-T900FA", false, true},
                 {"Epson TM-U220AFII", true, false}, {"Sin impresora", false, false}, {"Factura Electronica A.F.I.P.", false, false}};
    for (const auto& c : casos) {
        // Set before the model is picked, because the notice is worked out while activated() is
        // handled. "Epson" stays simulated even with the real library, while "Epson TM-U220AFII"
        // does not.
        biblioteca_real = c.real;
        const int i = modelo->findText(QString::fromLatin1(c.modelo));
        ASSERT_GE(i, 0) << c.modelo;
        modelo->setCurrentIndex(i);
        Q_EMIT modelo->activated(i);
        EXPECT_EQ(!aviso->isHidden(), c.simulada) << c.modelo;
        if (c.simulada) {
            // Only the beginning is compared, since the rest depends on the model; the text for
            // the TM-U220AFII is checked in full further down.
            EXPECT_TRUE(aviso->text().startsWith("Impresora fiscal simulada: el modelo '" + QString::fromLatin1(c.modelo) + "'"));
        }
    }
    // The simulated TM-U220AFII says what it does: no tickets (a sale is refused), its Z
    // closing as a file; never that tickets are kept.
    biblioteca_real = false;
    const int tm220 = modelo->findText(QStringLiteral("Epson TM-U220AFII"));
    modelo->setCurrentIndex(tm220);
    Q_EMIT modelo->activated(tm220);
    EXPECT_EQ(aviso->text(), QStringLiteral("Impresora fiscal simulada: el modelo 'Epson TM-U220AFII' no imprime tickets desde Brisolvek, "
                                            "así que las ventas con impresión se rechazan; su cierre Z queda como archivo en la carpeta "
                                            "\"Impresora fiscal simulada\" y no es un cierre fiscal."));
    // Its port list offers the Windows names first, Epson's USB port, then this computer's devices.
    QComboBox* puertos = t.combo("Combo_port");
    const int com7 = puertos->findText(QStringLiteral("COM7"));
    ASSERT_GE(com7, 0);
    // The port after COM7 must be USB, and whatever follows it depends on the computer running the
    // test. With no such devices the loop below has nothing to check and the test still passes.
    EXPECT_EQ(puertos->itemText(com7 + 1), QStringLiteral("USB"));
    for (int i = com7 + 2; i < puertos->count(); ++i)
        EXPECT_TRUE(puertos->itemText(i).startsWith("/dev/tty") || puertos->itemText(i).startsWith("/dev/usb/lp"))
            << puertos->itemText(i).toStdString();
}

// An Epson library that is installed but cannot be loaded: the red line says why, for the
// TM models only.
TEST(FrmConfImpresoraModelo, BibliotecaQueNoCargaDiceElMotivo) {
    ConfImpresora t(QStringLiteral("Epson TM-T900FA"));
    const QString motivo = QStringLiteral("no se pudo cargar /usr/local/lib/libEpsonFiscalInterface.so: otra arquitectura");
    // The pair says the library is not simulated, and problema_biblioteca adds why it cannot be
    // used. The notice must then give that reason and not speak of a simulated printer.
    Impresora_Fiscal::dispositivos().elegir_biblioteca = [&]() -> std::pair<BibliotecaEpsonFiscal*, bool> {
        return {&t.p.sim().biblioteca(), false};
    };
    Impresora_Fiscal::dispositivos().problema_biblioteca = [&] { return motivo; };
    QComboBox* modelo = t.combo("Combo_modelo_Impresora");
    QLabel* aviso = t.c<QLabel>("Label_simulada");
    // "Sin impresora" is the control case: the library has the same problem, but this model does
    // not use it, so the notice stays hidden.
    for (const char* m : {"Epson TM-T900FA", "Epson TM-U220AFII", "Sin impresora"}) {
        const int i = modelo->findText(QString::fromLatin1(m));
        ASSERT_GE(i, 0) << m;
        modelo->setCurrentIndex(i);
        Q_EMIT modelo->activated(i);
        const bool tm = QString::fromLatin1(m).startsWith(QLatin1String("Epson TM"));
        EXPECT_EQ(!aviso->isHidden(), tm) << m;
        if (tm) {
            EXPECT_EQ(aviso->text(), "Biblioteca de Epson: " + motivo + ". Las ventas y los cierres con el modelo '" + QString::fromLatin1(m) +
                                         "' dan error hasta que se instale la biblioteca para esta computadora.");
        }
    }
}

// Both pickers go through a cancelled choice, a path that does not exist and a file with a space
// in its name. The key's picker logs "Text_FE_Contrasena", while typing in its box logs
// "IF_FE_Password", so the expected name is part of the table.
TEST(FrmConfImpresoraSelectores, CertificadoYLlave) {
    const struct {
        const char* boton;
        const char* caja;
        QString clave;
        QString nombre_log;
        QString filtro;
        QString linea_espacios;
    } casos[] = {
        {"FE_Cert_abrir", "Text_FE_Certificado", CF::kCertificado, "IF_FE_Certificado", "Certificados (*.crt)",
         "El nombre del certificado contiene espacios;; eso puede traer problemas a Brisolvek. renombre el certificado sin espacios y "
         "carguelo nuevament. "},
        {"Command_key_abrir", "Text_FE_Contrasena", CF::kLlave, "Text_FE_Contrasena", "Llave de Cifrado (*.key)",
         "El nombre de la llave de cifrado contiene espacios;; eso puede traer problemas a Brisolvek. renombre el certificado sin "
         "espacios y carguelo nuevament. "},
    };
    for (const auto& c : casos) {
        ConfImpresora t(QStringLiteral("Factura Electronica A.F.I.P."), {{c.clave, "/antes"}});
        QPushButton* boton = t.c<QPushButton>(c.boton);
        auto& dialogos = t.p.dialogos;

        boton->click();  // cancelled
        // Two calls: the picker itself, whose filter is checked, and the message that follows when
        // nothing was chosen.
        ASSERT_EQ(dialogos.llamadas.size(), 2) << c.boton;
        EXPECT_EQ(dialogos.llamadas[0].extra, c.filtro);
        EXPECT_EQ(dialogos.llamadas[1].titulo, QStringLiteral("Error al Abrir Certificado"));
        EXPECT_EQ(t.ajuste(c.clave), QStringLiteral("/antes"));

        dialogos.textos << t.p.carpeta.archivo(QStringLiteral("no-existe.crt"));
        boton->click();
        EXPECT_EQ(t.ajuste(c.clave), QStringLiteral("/antes"));
        // The log has one line after two failed picks.
        EXPECT_EQ(t.p.log("ACT"), QStringList{"no se modificó el valor del parametro de configuración " + c.nombre_log +
                                              " dado que el usuario no selecciono ningún archivo valido"});

        const QString ruta = t.p.carpeta.archivo(QStringLiteral("mi clave.crt"));
        // The file has to exist for the pick to be accepted, but its content does not matter: a
        // single "x" is enough. The key's picker is given the same .crt name and takes it too.
        t.p.carpeta.escribir(QStringLiteral("mi clave.crt"), "x");
        dialogos.textos << ruta;
        boton->click();
        // The space in the name brings a warning and an error line, but the path is stored and
        // shown all the same.
        EXPECT_EQ(t.ajuste(c.clave), ruta);
        EXPECT_EQ(t.caja(c.caja)->text(), ruta);
        EXPECT_EQ(t.p.log("ACT").last(), kLineaModificado + c.nombre_log + " a: " + ruta);
        EXPECT_EQ(dialogos.llamadas.last().titulo, QStringLiteral("Error en el certificado"));
        EXPECT_EQ(dialogos.llamadas.last().icono, Dialogos::Icono::Exclamacion);
        EXPECT_TRUE(dialogos.llamadas.last().texto.contains(ruta));
        EXPECT_EQ(t.p.log("ERR"), QStringList{c.linea_espacios}) << t.p.log("ERR").join('|').toStdString();
    }
}

// Picks a folder, not a file. A cancelled choice ends in a message and leaves "/antes" in place.
TEST(FrmConfImpresoraSelectores, CarpetaOpenssl) {
    ConfImpresora t(QStringLiteral("Factura Electronica A.F.I.P."), {{CF::kCarpetaOpenssl, "/antes"}});
    QPushButton* boton = t.c<QPushButton>("Command_ssl_abrir");
    boton->click();
    ASSERT_EQ(t.p.dialogos.llamadas.size(), 2);
    EXPECT_EQ(t.p.dialogos.llamadas[0].tipo, QStringLiteral("elegir_carpeta"));
    EXPECT_EQ(t.p.dialogos.llamadas[1].titulo, QStringLiteral("Error al Abrir directorio"));
    EXPECT_EQ(t.ajuste(CF::kCarpetaOpenssl), QStringLiteral("/antes"));
    t.p.dialogos.textos << QStringLiteral("/usr/bin");
    boton->click();
    EXPECT_EQ(t.ajuste(CF::kCarpetaOpenssl), QStringLiteral("/usr/bin"));
    // One line for the two clicks: the cancelled one logs nothing, and filling the box after the
    // good one does not log the change twice.
    EXPECT_EQ(t.p.log("ACT"), QStringList{kLineaModificado + "IF_FE_OPENSSL a: /usr/bin"});
}

// Clicking the picture starts the choice of a logo. The test goes through a cancelled pick, a real
// image and a file that is no image, and the chosen file ends up as logo.jpg in the program's
// folder.
TEST(FrmConfImpresoraLogo, CadaResultado) {
    ConfImpresora t(QStringLiteral("Epson"));
    QLabel* logo = t.c<QLabel>("Picture_logo");
    auto& dialogos = t.p.dialogos;
    QTest::mouseClick(logo, Qt::LeftButton);
    ASSERT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_EQ(dialogos.llamadas[1].titulo, QStringLiteral("Error en los datos ingresados"));

    QImage imagen(40, 20, QImage::Format_RGB32);
    imagen.fill(Qt::red);
    const QString png = t.p.carpeta.archivo(QStringLiteral("mi logo.png"));
    ASSERT_TRUE(imagen.save(png, "PNG"));
    dialogos.textos << png;
    QTest::mouseClick(logo, Qt::LeftButton);
    // A PNG is now stored under a .jpg name. QImage still reads it, because with no format given
    // it looks at the content.
    EXPECT_EQ(QImage(t.p.carpeta.archivo(QStringLiteral("logo.jpg"))).size(), QSize(40, 20));
    EXPECT_FALSE(logo->pixmap().isNull());
    EXPECT_TRUE(logo->hasScaledContents());
    EXPECT_EQ(t.p.log("ACT"), QStringList{"El usuario cambio el logo del negocio a: " + png});

    // Not a picture: the error path, the copy stays.
    t.p.carpeta.escribir(QStringLiteral("texto.txt"), "no soy una imagen");
    dialogos.textos << t.p.carpeta.archivo(QStringLiteral("texto.txt"));
    QTest::mouseClick(logo, Qt::LeftButton);
    EXPECT_EQ(dialogos.llamadas.last().titulo, QStringLiteral("Error al intentar cargar logo."));
    // The file is copied before it is tried as a picture, so after the error logo.jpg holds the
    // text and no longer the previous image.
    EXPECT_EQ(t.p.carpeta.leer(QStringLiteral("logo.jpg")), QByteArray("no soy una imagen"));
    ASSERT_EQ(t.p.log("ERR").size(), 1);
    EXPECT_TRUE(t.p.log("ERR")[0].startsWith(QStringLiteral("ER IM008 - ")));
}

// The table counts the "Estado" calls the test button makes: two when the printer answers, one
// when the first fails, since the test stops there, and none for the TM-U220AFII, which ends with
// no result title either.
TEST(FrmConfImpresoraPrueba, ExitoYFalla) {
    const struct {
        QString modelo;
        bool falla;
        QString titulo;
        int estados;
        QString linea;
    } casos[] = {
        {"Epson", false, "Conexión Exitosa.", 2, "Conexión con la impresora 'Epson' en el puerto 'COM2' con velocidad '9600' dio resultado = 'True'"},
        {"Hasar", false, "Conexión Exitosa.", 2, "Conexión con la impresora con la impresora 'Hasar';; modelo '"},
        {"Epson", true, "Error de conexión con la Impresora.", 1, QString()},
        {"Epson TM-U220AFII", false, QString(), 0, QString()},
    };
    for (const auto& c : casos) {
        ConfImpresora t(c.modelo);
        const std::string m = c.modelo.toStdString();
        if (c.falla) t.p.sim().fallar(QStringLiteral("Estado"), 1);
        // Drops whatever was said while the dialog loaded, so the titles gathered below come from
        // the button alone.
        t.p.dialogos.llamadas.clear();
        t.c<QPushButton>("cmd_test")->click();
        // Leaves out the general messages and those of the connection layer, which may accompany a
        // result, so that the list holds just the title with which the test ended.
        const QStringList titulos = [&] {
            QStringList l;
            for (const auto& llamada : t.p.dialogos.llamadas)
                if (llamada.titulo != QLatin1String("Brisolvek") && !llamada.titulo.startsWith(QLatin1String("Error en la conexión"))) l << llamada.titulo;
            return l;
        }();
        EXPECT_EQ(titulos, c.titulo.isEmpty() ? QStringList{} : QStringList{c.titulo}) << m;
        EXPECT_EQ(t.p.sim().funciones().count(QStringLiteral("Estado")), c.estados) << m;
        if (!c.linea.isEmpty()) {
            ASSERT_FALSE(t.p.log("ACT").isEmpty()) << m;
            EXPECT_TRUE(t.p.log("ACT").last().startsWith(c.linea)) << t.p.log("ACT").last().toStdString();
        }
        if (c.modelo == QLatin1String("Hasar") && !t.p.dialogos.llamadas.isEmpty()) {
            EXPECT_TRUE(t.p.dialogos.llamadas.last().texto.contains(QStringLiteral("', modelo '"))) << m;
        }
        EXPECT_EQ(t.p.paneles.imagenes.value(5), 26) << m;  // busy state off
    }
}

}  // namespace

// A ticket left undecided on the printer configured: a change of its port or model tells the
// clerk which sale waits on which printer, and that nothing prints until the next sale asks
// whether the printer configured now is that one. Put back as it was, nothing is said.
TEST(FrmConfImpresoraModelo, CambiarModeloOPuertoConUnTicketSinDecidirLoAvisa) {
    ConfImpresora t(QStringLiteral("Hasar"));
    // The services are shared by the whole program, so a copy is kept here and put back at the
    // end; otherwise later tests would run with the ones linked below.
    const Facturacion::Servicios_Fiscales previos = Facturacion::servicios_fiscales();
    Impresora_Fiscal::enlazar_servicios_venta();
    // The sale is noted as printing while the configuration still says Hasar on COM2, and that is
    // the printer the notices must name later on.
    Facturacion::anotar_venta_imprimiendo(
        Facturacion::armar_venta_numerada(cabecera_prueba(QStringLiteral("R7"), QStringLiteral("Factura")), items_prueba(1), 0), QString());
    // Returns the notices about the undecided ticket and then clears the recorded calls, so each
    // use sees only what was said since the previous one.
    const auto avisos = [&] {
        QStringList lista;
        for (const QString& m : t.p.dialogos.mensajes())
            if (m.contains(QStringLiteral("sin decidir en una impresora fiscal que ya no es la configurada"))) lista << m;
        t.p.dialogos.llamadas.clear();
        return lista;
    };
    QComboBox* puerto = t.combo("Combo_port");
    puerto->setCurrentText(QStringLiteral("COM5"));
    t.perder_foco(puerto);
    const QStringList aviso = avisos();
    ASSERT_EQ(aviso.size(), 1);
    EXPECT_TRUE(aviso.first().contains(QStringLiteral("referencia R7"))) << aviso.first().toStdString();
    // The notice names the printer where the ticket was left, Hasar on COM2, although COM5 is
    // already the one configured.
    EXPECT_TRUE(aviso.first().contains(QStringLiteral("(en la impresora fiscal «Hasar» en el puerto «COM2»)"))) << aviso.first().toStdString();
    puerto->setCurrentText(QStringLiteral("COM2"));
    t.perder_foco(puerto);
    EXPECT_TRUE(avisos().isEmpty());

    QComboBox* modelo = t.combo("Combo_modelo_Impresora");
    const int epson = modelo->findText(QStringLiteral("Epson"));
    ASSERT_GE(epson, 0);
    // The port is back at COM2, so this notice comes from the model alone: a change in either of
    // the two is enough.
    modelo->setCurrentIndex(epson);
    Q_EMIT modelo->activated(epson);
    EXPECT_EQ(avisos().size(), 1);
    Facturacion::servicios_fiscales() = previos;
}

// The shop's VAT class decides every voucher's letter: a condition an older configuration wrote
// opens as its class, and a change is asked before it is stored; a wheel turned over the list
// on the way elsewhere changes nothing.
TEST(FrmConfImpresoraCondicionIva, LaClaseNoCambiaSinPreguntar) {
    const QString monotributo = QStringLiteral("M - RESPONSABLE MONOTRIBUTO"), inscripto = QStringLiteral("I - IVA RESPONSABLE INSCRIPTO");
    const QString titulo = QStringLiteral("Condición frente al IVA del comercio");
    // What was stored may be a letter, a word or the full text. "M" and "Monotributista" open as
    // monotributo; "I", "Inscripto" and an empty setting open as a registered shop.
    const struct {
        const char* guardada;
        QString abre;
    } cargas[] = {{"M", monotributo}, {"Monotributista", monotributo}, {"M - RESPONSABLE MONOTRIBUTO", monotributo},
                  {"I", inscripto},   {"", inscripto},                {"Inscripto", inscripto}};
    for (const auto& c : cargas) {
        SCOPED_TRACE(c.guardada);
        ConfImpresora t(QStringLiteral("Hasar"), {{CF::kTipoIva, c.guardada}});
        EXPECT_EQ(t.combo("Combo_iva")->currentText(), c.abre);
        // The load also stores the full text in place of the short one. It does so without asking,
        // because the class stays the same and only its spelling changes.
        EXPECT_EQ(t.ajuste(CF::kTipoIva), c.abre);
        EXPECT_TRUE(t.p.dialogos.llamadas.isEmpty());
    }

    ConfImpresora t(QStringLiteral("Hasar"), {{CF::kTipoIva, "M - RESPONSABLE MONOTRIBUTO"}});
    t.d->show();
    QComboBox* iva = t.combo("Combo_iva");
    QLineEdit* otra = t.caja("IF_mensaje");
    otra->setFocus();
    // A wheel notch over the list while another box has the focus.
    QWheelEvent rueda(QPointF(5, 5), iva->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // The event is one notch downwards, which on an ordinary QComboBox selects the next entry.
    // Monotributo is first in the list, so there is a next one and the unchanged text means the
    // notch was ignored.
    QApplication::sendEvent(iva, &rueda);
    EXPECT_EQ(iva->currentText(), monotributo);
    EXPECT_EQ(t.ajuste(CF::kTipoIva), monotributo);
    EXPECT_TRUE(t.p.dialogos.llamadas.isEmpty());

    // The Down arrow on the list: asked; No leaves the shop as it was, Yes stores the change.
    for (const auto respuesta : {Dialogos::Respuesta::No, Dialogos::Respuesta::Si}) {
        t.p.dialogos.llamadas.clear();
        t.p.dialogos.respuestas = {respuesta};
        iva->setFocus();
        QTest::keyClick(iva, Qt::Key_Down);
        ASSERT_EQ(t.p.dialogos.llamadas.size(), 1);
        EXPECT_EQ(t.p.dialogos.llamadas[0].titulo, titulo);
        // No is the default answer, so pressing Return without reading does not change the class.
        EXPECT_EQ(t.p.dialogos.llamadas[0].porDefecto, Dialogos::Respuesta::No);
        EXPECT_TRUE(t.p.dialogos.llamadas[0].texto.contains(QStringLiteral("con las letras A o B, con IVA")));
        const QString ahora = respuesta == Dialogos::Respuesta::Si ? inscripto : monotributo;
        EXPECT_EQ(iva->currentText(), ahora);
        EXPECT_EQ(t.ajuste(CF::kTipoIva), ahora);
        // The counters follow the class that was kept, not the one that was tried: after the No
        // those of C are still open, and after the Yes they close.
        EXPECT_EQ(t.caja("T_ticket_C")->isEnabled(), ahora == monotributo);
    }
}
