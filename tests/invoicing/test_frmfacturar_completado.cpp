// The invoice-completed dialog offscreen with scripted message boxes: its load (texts, QR
// picture, certificate warning, sending buttons), each button's choice, the field checks
// that hold the buttons, and the close box's question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "carts/carritos_prueba.h"
#include "core/simbolo_qr.h"
#include "invoicing/frmfacturar_completado.h"
#include "invoicing/servicios_fiscales.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"

using CarritosPrueba::ajustes;
using CarritosPrueba::t;

namespace {

class FrmFacturarCompletadoPrueba : public ::testing::Test {
protected:
    FrmFacturarCompletadoPrueba() {
        auto& s = Facturacion::servicios_fiscales();
        s.armar_QR_AFIP = [](const QString& cae) { return t("{\"ver\":1,\"codAut\":") + cae + t("}"); };
        s.encode_base64 = [](const QString& texto) { return QString::fromLatin1(texto.toLatin1().toBase64()); };
        datos.Tipo_formulario = t("AFIP");
        datos.CAE = t("71234567890123");
    }
    ~FrmFacturarCompletadoPrueba() override { Facturacion::servicios_fiscales() = previos; }

    FrmFacturar_Completado& d = FrmFacturar_Completado::instancia();
    template <class T>
    T* c(const char* nombre) const {
        T* w = d.findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }
    // A click as the window system delivers it: to the window, which moves the focus and
    // hands the press on.
    void clic(QWidget* control) {
        QTest::mouseClick(d.windowHandle(), Qt::LeftButton, {}, control->mapTo(&d, control->rect().center()));
        QApplication::processEvents();
    }
    int px(int twips) const { return qRound(twips * d.logicalDpiX() / 1440.0); }

    // Opens the dialog as a caller does and runs `mientras` while it is on screen; the
    // dialog is closed with its accept button afterwards when `mientras` left it open.
    Carritos::ResultadoCompletado abrir(const std::function<void()>& mientras) {
        bool corrio = false;
        QTimer::singleShot(0, [&] {
            corrio = true;
            mientras();
            if (d.isVisible()) {
                abierto_al_final = true;
                d.Command_aceptar_Click();
            }
        });
        const auto r = Facturacion::mostrar_factura_completada(nullptr, datos);
        EXPECT_TRUE(corrio);
        return r;
    }

    Facturacion::Servicios_Fiscales previos = Facturacion::servicios_fiscales();
    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    Carritos::DatosCompletado datos;
    bool abierto_al_final = false;
};

}  // namespace

TEST_F(FrmFacturarCompletadoPrueba, CargaTextosQrYBotonesDeEnvio) {
    abrir([&] {
        EXPECT_EQ(d.windowTitle(), t("Resumen del documento"));
        EXPECT_EQ(c<QLabel>("Label_text")->text(), t("Factura generada en AFIP con CAE 71234567890123"));
        EXPECT_EQ(c<QLabel>("Label_CAE")->text(), t("CAE: 71234567890123"));
        EXPECT_EQ(d.texto_qr(), t("https://www.afip.gob.ar/fe/qr/?p=eyJ2ZXIiOjEsImNvZEF1dCI6NzEyMzQ1Njc4OTAxMjN9"));
        // The picture at its natural size: (modules + 1) × 46 twips.
        const Simbolo_QR::SimboloQR simbolo = Simbolo_QR::crear_simbolo_QR(d.texto_qr());
        const QLabel* imagen = c<QLabel>("Image1");
        EXPECT_EQ(imagen->pixmap().size(), QSize(px(Simbolo_QR::lado_twips(simbolo)), px(Simbolo_QR::lado_twips(simbolo))));
        EXPECT_EQ(imagen->size(), imagen->pixmap().size());
        // No e-mail, no phone: nothing to send, the other two buttons work.
        EXPECT_FALSE(c<QPushButton>("Command_mail")->isEnabled());
        EXPECT_FALSE(c<QPushButton>("Command_whatsapp")->isEnabled());
        EXPECT_TRUE(c<QPushButton>("Command_aceptar")->isEnabled());
        EXPECT_TRUE(c<QPushButton>("Command_facsimil")->isEnabled());
        EXPECT_EQ(d.height(), px(5355));
        EXPECT_EQ(d.focusWidget(), c<QLineEdit>("Text_email"));
    });
    datos.Cliente_mail = t("obras@example.com");
    datos.Cliente_Telefono = t("1155550000");
    abrir([&] {
        EXPECT_EQ(c<QLineEdit>("Text_email")->text(), t("obras@example.com"));
        EXPECT_EQ(c<QLineEdit>("Text_telefono")->text(), t("1155550000"));
        EXPECT_TRUE(c<QPushButton>("Command_mail")->isEnabled());
        EXPECT_TRUE(c<QPushButton>("Command_whatsapp")->isEnabled());
    });
    // A CAE with no stored invoice: no picture, the dialog still works.
    Facturacion::servicios_fiscales().armar_QR_AFIP = [](const QString&) -> QString { return QString(); };
    const auto r = abrir([&] {
        EXPECT_TRUE(c<QLabel>("Image1")->pixmap().isNull());
        d.Command_facsimil_Click();
    });
    EXPECT_TRUE(r.print_facsimil);
}

TEST_F(FrmFacturarCompletadoPrueba, AvisoDelCertificadoPorElAjuste) {
    const struct {
        const char* vence;
        bool aviso;
    } casos[] = {{"false", true}, {"False", true}, {"True", false}, {"", false}};
    for (const auto& caso : casos) {
        ajustes({{"FE_cert_vence_en_30", caso.vence}, {"FE_cert_fcha_vto", "15/04/2025"}});
        abrir([&] {
            EXPECT_EQ(d.height(), px(caso.aviso ? 6570 : 5355)) << caso.vence;
            const QLabel* etiqueta = c<QLabel>("Label_certificado");
            EXPECT_EQ(etiqueta->text().contains(t("(Ultimo vencimiento 15/04/2025)")), caso.aviso) << caso.vence;
            // Seen whole or not at all: no strip of the template under the buttons.
            EXPECT_EQ(etiqueta->isVisible(), caso.aviso) << caso.vence;
            if (caso.aviso) {
                EXPECT_LE(etiqueta->geometry().bottom(), d.rect().bottom()) << caso.vence;
            }
        });
    }
}

TEST_F(FrmFacturarCompletadoPrueba, LasNotasDeEnvioSeLeenEnterasSinPisarse) {
    abrir([&] {
        const QLabel* ecologia = c<QLabel>("Label2");
        const QLabel* whatsapp = c<QLabel>("Label4");
        for (const QLabel* nota : {ecologia, whatsapp}) {
            // Every wrapped line inside its box and its frame.
            EXPECT_LE(nota->heightForWidth(nota->width()), nota->height()) << nota->objectName().toStdString();
            EXPECT_LE(nota->geometry().bottom(), nota->parentWidget()->rect().bottom()) << nota->objectName().toStdString();
            EXPECT_TRUE(nota->alignment() & Qt::AlignTop) << nota->objectName().toStdString();
        }
        // The first note's lines end above the second's.
        EXPECT_LE(ecologia->y() + ecologia->heightForWidth(ecologia->width()), whatsapp->y());
    });
}

TEST_F(FrmFacturarCompletadoPrueba, CadaBotonDejaSuEleccion) {
    datos.Cliente_mail = t("obras@example.com");
    datos.Cliente_Telefono = t("1155550000");
    const struct {
        const char* boton;
        bool facsimil, mail, whatsapp;
        const char* telefono;
    } casos[] = {
        {"Command_whatsapp", false, false, true, "+541155550000"},
        {"Command_aceptar", false, false, false, "1155550000"},
        {"Command_facsimil", true, false, false, "1155550000"},
        {"Command_mail", false, true, false, "1155550000"},
    };
    for (const auto& caso : casos) {
        const auto r = abrir([&] { QTest::mouseClick(c<QPushButton>(caso.boton), Qt::LeftButton); });
        SCOPED_TRACE(caso.boton);
        EXPECT_FALSE(abierto_al_final);
        EXPECT_EQ(r.print_facsimil, caso.facsimil);
        EXPECT_EQ(r.sendbymail, caso.mail);
        EXPECT_EQ(r.sendbywhatsapp, caso.whatsapp);
        EXPECT_EQ(r.Cliente_mail, t("obras@example.com"));
        EXPECT_EQ(r.Cliente_Telefono, t(caso.telefono));
    }
    // A phone that already carries 54 gets only the plus sign.
    datos.Cliente_Telefono = t("541155550000");
    EXPECT_EQ(abrir([&] { d.Command_whatsapp_Click(); }).Cliente_Telefono, t("+541155550000"));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(FrmFacturarCompletadoPrueba, UnEmailInvalidoRetieneLosBotones) {
    datos.Cliente_mail = t("obras.example.com");
    const auto r = abrir([&] {
        QLineEdit* email = c<QLineEdit>("Text_email");
        ASSERT_EQ(d.focusWidget(), email);
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QApplication::processEvents();
        ASSERT_TRUE(email->hasFocus());
        clic(c<QPushButton>("Command_facsimil"));
        EXPECT_TRUE(d.isVisible());  // the click was held by the check
        ASSERT_EQ(dialogos.mensajes(), QStringList{t("El contenido del campo 'Email' no parece ser válido.")});
        EXPECT_FALSE(c<QPushButton>("Command_mail")->isEnabled());
        EXPECT_EQ(d.focusWidget(), email);
        // Corrected: the mail button comes on when the field is left.
        email->setText(t("obras@example.com"));
        EXPECT_FALSE(c<QPushButton>("Command_mail")->isEnabled());
        QTest::keyClick(email, Qt::Key_Tab);
        EXPECT_TRUE(c<QPushButton>("Command_mail")->isEnabled());
        clic(c<QPushButton>("Command_mail"));
    });
    EXPECT_FALSE(abierto_al_final);
    EXPECT_TRUE(r.sendbymail);
    EXPECT_EQ(r.Cliente_mail, t("obras@example.com"));
    EXPECT_EQ(dialogos.mensajes().size(), 1);

    // A phone with letters: its own message, and WhatsApp stays off.
    datos.Cliente_mail.clear();
    dialogos.llamadas.clear();
    abrir([&] {
        QLineEdit* telefono = c<QLineEdit>("Text_telefono");
        telefono->setFocus();
        telefono->setText(t("11-5555"));
        QTest::keyClick(telefono, Qt::Key_Tab);
        EXPECT_EQ(dialogos.mensajes(), QStringList{t("Ingrese solo números en el campo del Teléfono")});
        EXPECT_FALSE(c<QPushButton>("Command_whatsapp")->isEnabled());
        EXPECT_EQ(d.Cliente_Telefono, t("11-5555"));  // copied even when refused
        EXPECT_EQ(d.focusWidget(), telefono);
        telefono->setText(QString());
    });
}

TEST_F(FrmFacturarCompletadoPrueba, LaCajaDeCierrePreguntaYNoDejaEleccion) {
    datos.Cliente_Telefono = t("1155550000");
    ASSERT_TRUE(abrir([&] { d.Command_whatsapp_Click(); }).sendbywhatsapp);
    const auto r = abrir([&] {
        dialogos.respuestas = {Dialogos::Respuesta::No};
        d.close();
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(dialogos.llamadas.size(), 1);
        EXPECT_EQ(dialogos.llamadas[0].titulo, t("Cerrar ventana"));
        EXPECT_EQ(dialogos.llamadas[0].botones, Dialogos::Botones::SiNo);
        EXPECT_EQ(dialogos.llamadas[0].texto,
                  t("La factura generada no será impresa ni enviada al cliente en este momento - Está de acuerdo?"));
        dialogos.respuestas = {Dialogos::Respuesta::Si};
        QTest::keyClick(&d, Qt::Key_Escape);  // Escape is the close box
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_FALSE(abierto_al_final);
    EXPECT_FALSE(r.print_facsimil);
    EXPECT_FALSE(r.sendbymail);
    EXPECT_FALSE(r.sendbywhatsapp);
    EXPECT_EQ(dialogos.llamadas.size(), 2);
}
