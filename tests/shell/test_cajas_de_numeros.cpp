// Every number and formula box of the program, found by walking the windows: the main window
// as the program wires and loads it (every tab), and the dialogs. Each box that has a key
// filter is typed with real keys and pasted with what a shop writes under es_AR, then left
// with Tab; it holds the number typed, by its kind's rule as the README gives it ("." groups
// thousands where it can and is the decimal comma elsewhere: "12.5" is 12,5), or refuses it
// visibly. None drops a character without a word, and none takes a number no price carries.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <vector>

#include "accounts/frmagregarcliente.h"
#include "accounts/frmmediosdepago.h"
#include "accounts/frmpagos.h"
#include "accounts/frmpagostransferencias.h"
#include "app/enlaces.h"
#include "carts/carritos.h"
#include "carts/frm_agregar_articulo.h"
#include "carts/frm_agregar_udem.h"
#include "carts/frmcomentarioreport.h"
#include "core/filtro_caja_texto.h"
#include "core/ini.h"
#include "core/numeros.h"
#include "fiscal/frmconfimpresora.h"
#include "invoicing/frmfacturar.h"
#include "invoicing/frmnotadecredito.h"
#include "settings/tab_configuracion.h"
#include "shell/enganches_main.h"
#include "shell/frmmain.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"

using General_Functions::FiltroCajaTexto;

namespace {

// What a shop types and pastes, and what no box must take: a minus, an exponent, nothing, and a
// number of 30 digits (more than any price carries).
const char* const kEntradas[] = {"12.5", "12,5", "150", "-5", "1.234,56", "0", "", "1e3", "123456789012345678901234567890"};
constexpr int kCasos = int(std::size(kEntradas));
constexpr int kVacia = 6;

// What a box of one kind does with each of kEntradas: typed (before leaving, and after), and
// pasted. nullptr: refused, the box keeps what it had and says why. Typing "" empties the box;
// typing "1e3" drops the letter with a notice; the 13th digit refuses the entry.
struct Reglas {
    const char* tecleado[kCasos];
    const char* al_salir[kCasos];
    const char* pegado[kCasos];
};
// An amount, a quantity, a rate; a margin or discount formula alike: a minus refuses the entry.
const Reglas kReal{{"12.5", "12,5", "150", nullptr, "1.234,56", "0", "", "13", nullptr},
                   {"12,5", "12,5", "150", nullptr, "1234,56", "0", "", "13", nullptr},
                   {"12,5", "12,5", "150", nullptr, "1234,56", "0", nullptr, nullptr, nullptr}};
// An amount that is always positive: a typed minus is dropped with a notice, a pasted one refused.
const Reglas kPositivo{{"12.5", "12,5", "150", "5", "1.234,56", "0", "", "13", nullptr},
                       {"12,5", "12,5", "150", "5", "1234,56", "0", "", "13", nullptr},
                       {"12,5", "12,5", "150", nullptr, "1234,56", "0", nullptr, nullptr, nullptr}};
// Whole numbers: a decimal in any form is refused.
const Reglas kEntero{{"12.5", nullptr, "150", nullptr, nullptr, "0", "", "13", nullptr},
                     {nullptr, nullptr, "150", nullptr, nullptr, "0", "", "13", nullptr},
                     {nullptr, nullptr, "150", nullptr, nullptr, "0", nullptr, nullptr, nullptr}};

// Boxes that hold a number though they may load empty, named for what they take.
const char* const kCajasDeNumeros[] = {"Text_recargo", "Text_cuotas", "Text_maximo_efectivo", "Text_maximo_tarjeta",
                                       "Text_factura_sucursal_factura", "Text_numero_factura_Factura", "Text_dolar", "Tex_tarjeta",
                                       "Text_IVA", "TextBox_Ganancia", "TextBox_Descuento", "agregar_Descuento", "agregar_ganancia"};

const Reglas* reglas_de(const FiltroCajaTexto& f) {
    switch (f.clase()) {
    case FiltroCajaTexto::Clase::Texto: return nullptr;
    case FiltroCajaTexto::Clase::Formula:
        return f.tipo_formula() == QLatin1String("enteros") ? &kEntero : &kReal;
    case FiltroCajaTexto::Clase::Numero:
        if (!f.con_decimales()) return &kEntero;
        // Two decimals (money) is the tightest limit these entries need.
        EXPECT_TRUE(f.decimales() < 0 || f.decimales() >= 2) << "a box of " << f.decimales() << " decimals needs rules of its own";
        return f.descarta_menos() ? &kPositivo : &kReal;
    }
    return nullptr;
}

// The box made reachable as the clerk reaches it: its tab or page in front, its frame shown.
void alcanzar(QLineEdit* caja) {
    for (QWidget* w = caja; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto* pila = qobject_cast<QStackedWidget*>(w->parentWidget())) pila->setCurrentWidget(w);
        if (w->isHidden()) w->show();
    }
    caja->setEnabled(true);
    caja->setReadOnly(false);
    QWidget* ventana = caja->window();
    if (!ventana->isVisible()) ventana->show();
    QApplication::setActiveWindow(ventana);
    caja->setFocus(Qt::OtherFocusReason);
}

// The figure a box holds once its entry has ended (no grouping by then), for comparing.
double cifra(const QString& texto) {
    bool ok = false;
    const double valor = QString(texto).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? valor : -1e300;
}

class CajasDeNumeros : public ::testing::Test {
protected:
    CajasDeNumeros() {
        INI_Functions::grabar_parametro_ini(QStringLiteral("iva"), QStringLiteral("21"));
        enlazar_subsistemas();
        // Nothing reaches beyond this machine: no connection test, no handshake, no port opened.
        Enganches_frmMain& e = frmMain::enganches();
        e.hay_conexion_internet = [] { return false; };
        e.handshake_backend = {};
        e.IF_Configurar_Puerto = {};
    }
    ~CajasDeNumeros() override {
        ventanas.clear();
        ventana.reset();
        frmMain::enganches() = {};
        Carritos::enganches() = {};
        Tab_configuracion::enganches() = {};
    }

    // Every box under `raiz` that holds a number, found by what it takes: the number it shows
    // once its window has loaded, or its name among kCajasDeNumeros, or the number or formula
    // filter it has. Each must take numbers as a number box does: one without such a filter
    // fails here.
    static std::vector<QLineEdit*> cajas_de(QWidget& raiz) {
        std::vector<QLineEdit*> cajas;
        for (QLineEdit* caja : raiz.findChildren<QLineEdit*>()) {
            const FiltroCajaTexto* f = General_Functions::filtro_de(caja);
            const bool filtrada = f && f->clase() != FiltroCajaTexto::Clase::Texto;
            const QString texto = caja->text().trimmed();
            bool nombrada = false;
            for (const char* nombre : kCajasDeNumeros) nombrada |= caja->objectName() == QLatin1String(nombre);
            const bool muestra_numero = !caja->isReadOnly() && !texto.isEmpty() && Numeros::leer_numero_escrito(texto).valido();
            if (!filtrada && !nombrada && !muestra_numero) continue;
            EXPECT_TRUE(filtrada) << (raiz.objectName() + QLatin1Char('/') + caja->objectName()).toStdString()
                                  << " holds a number (\"" << texto.toStdString() << "\") with no number filter";
            if (filtrada) cajas.push_back(caja);
        }
        return cajas;
    }

    // Types or pastes `entrada` over the box's text and leaves the box with Tab.
    void probar(QLineEdit* caja, const Reglas& r, int i, bool pegar) {
        const QString donde = caja->window()->objectName() + QLatin1Char('/') + caja->objectName();
        SCOPED_TRACE(donde.toStdString() + (pegar ? " pegado \"" : " tecleado \"") + kEntradas[i] + "\"");
        alcanzar(caja);
        caja->selectAll();
        const QString antes = caja->text();
        const qsizetype avisos = dialogos.avisos.size(), mensajes = dialogos.llamadas.size();
        if (pegar) {
            QApplication::clipboard()->setText(QString::fromLatin1(kEntradas[i]));
            QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
        } else if (i == kVacia) {
            QTest::keyClick(caja, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(caja, QString::fromLatin1(kEntradas[i]));
        }
        const bool dicho = dialogos.avisos.size() > avisos || dialogos.llamadas.size() > mensajes;
        const char* esperado = pegar ? r.pegado[i] : r.tecleado[i];
        // A quantity box never stands empty: emptied, it shows its least quantity at once.
        if (!pegar && i == kVacia && caja->text() == QLatin1String("1") && caja->objectName().startsWith(QLatin1String("cant_"))) return;
        if (esperado) {
            EXPECT_EQ(caja->text(), QString::fromLatin1(esperado));
            // A minus dropped from a positive amount is dropped with a word.
            if (!pegar && i != kVacia && QString::fromLatin1(kEntradas[i]).size() != caja->text().size()) {
                EXPECT_TRUE(dicho) << "a character dropped without a word";
            }
        } else {
            EXPECT_EQ(caja->text(), antes) << "refused";
            EXPECT_TRUE(dicho) << "refused without a word";
        }
        const qsizetype antesDeSalir = dialogos.llamadas.size();
        QTest::keyClick(caja, Qt::Key_Tab);
        const char* queda = pegar ? r.pegado[i] : r.al_salir[i];
        // The window's own rule may refuse what the box took (a discount above 100), with its message.
        if (dialogos.llamadas.size() > antesDeSalir) return;
        if (queda) {
            // A money box shows what it took with its two decimals ("150,00").
            EXPECT_EQ(cifra(caja->text()), cifra(QString::fromLatin1(queda))) << caja->text().toStdString();
        } else {
            EXPECT_EQ(caja->text(), antes) << "refused on leaving";
            EXPECT_TRUE(dialogos.avisos.size() > avisos || dialogos.llamadas.size() > mensajes) << "refused without a word";
        }
    }

    void probar_ventana(QWidget& raiz) {
        for (QLineEdit* caja : cajas_de(raiz)) {
            const Reglas* r = reglas_de(*General_Functions::filtro_de(caja));
            ASSERT_NE(r, nullptr);
            ++probadas;
            if (General_Functions::filtro_de(caja)->clase() == FiltroCajaTexto::Clase::Formula) ++formulas;
            for (int i = 0; i < kCasos; ++i)
                for (const bool pegar : {false, true}) probar(caja, *r, i, pegar);
        }
    }

    BasesDemo bases;
    DialogosGuion dialogos;
    std::unique_ptr<frmMain> ventana;
    std::vector<std::unique_ptr<QWidget>> ventanas;
    int probadas = 0;
    int formulas = 0;
};

TEST_F(CajasDeNumeros, CadaCajaTomaElNumeroEscritoOLoRechazaDiciendolo) {
    ventana = std::make_unique<frmMain>();
    ventana->resize(1024, 768);
    ventana->show();
    ventana->cargar();
    // The dialogs the windows open, each as it opens; two are kept by the program for its life.
    const std::vector<std::function<QWidget*()>> dialogos_del_programa = {
        [&] { return new Carritos::frmAgregarArticulo(*ventana); },
        [&] { return new Carritos::frmAgregarUdeM(*ventana); },
        [] { return new FrmAgregarCliente(QStringLiteral("Cliente")); },
        [] { return new frmMediosDePago(); },
        [] { return new FrmPagos(); },
        [] { return new FrmPagosTransferencias(); },
        [] { return new FrmNotadeCredito(); },
        [&] {
            return new frmFacturar([&](int n) -> ListGrid* {
                const Carritos::Carrito* c = Carritos::CarritosVentana::de(*ventana)->carrito(n);
                return c ? c->grilla : nullptr;
            });
        },
    };
    probar_ventana(*ventana);
    const int enLaPrincipal = probadas;
    for (const auto& crear : dialogos_del_programa) {
        ventanas.emplace_back(crear());
        probar_ventana(*ventanas.back());
        ventanas.back()->hide();
    }
    for (QWidget* propio : {static_cast<QWidget*>(&frmComentarioReport::instancia()), static_cast<QWidget*>(&frmConfImpresora::instancia())}) {
        probar_ventana(*propio);
        propio->hide();
    }
    // The walk found the article panel's formulas and the boxes of the dialogs.
    EXPECT_GE(formulas, 3);
    EXPECT_GT(enLaPrincipal, formulas);
    EXPECT_GT(probadas, enLaPrincipal);
}

}  // namespace
