// The invoicing dialog over the demo databases: its load (lists, layout, the cart's total
// and reference, a saved cart's header, limits), the amount to charge as payment and
// discount change, and the opening from a cart.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include "carts/carritos_prueba.h"
#include "core/db_functions.h"
#include "invoicing/apertura_facturar.h"
#include "invoicing/frmfacturar.h"
#include "platform/comprobacion_salida.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "venta_prueba.h"

using namespace CarritosPrueba;

namespace {

class FrmFacturarPrueba : public ::testing::Test {
protected:
    FrmFacturarPrueba() {
        ajustes_base();
        ajustes({{"impresora_fiscal", "0"}, {"IF_max_efectivo", "100000"}, {"IF_max_tarjeta", "50000"}});
        DB_Functions::ejecutar_sql(t("UPDATE Brisolvek_FormasDePago SET Recargo = 10 WHERE Forma_de_Pago = 'Tarjeta de Crédito'"),
                                   t("Internal"));
    }

    // A dialog on the test's carts (cart n is carritos[n-1]).
    std::unique_ptr<frmFacturar> dialogo(int carrito) {
        auto d = std::make_unique<frmFacturar>([this](int n) -> ListGrid* {
            return n >= 1 && n <= 4 ? &carritos[n - 1].grilla : nullptr;
        });
        d->carrito = carrito;
        return d;
    }
    std::unique_ptr<frmFacturar> abierto(int carrito) {
        auto d = dialogo(carrito);
        d->Form_Load();
        return d;
    }
    template <class T>
    static T* c(const frmFacturar& d, const char* nombre) {
        T* w = d.findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }
    static QString total(const frmFacturar& d) { return c<QLabel>(d, "Label_total")->text(); }

    // Cart 1: three lines of 100 at 21 %, or mixed VAT when asked.
    void llenar_carrito1(bool distintos_iva = false) {
        carritos[0].agregar({"1", "Pintura", "100", "100", "21"});
        carritos[0].agregar({"2", "Rodillo", "100", "200", distintos_iva ? "10,5" : "21"});
    }

    BasesDemo bases;
    DialogosGuion dialogos;
    CarritoSuelto carritos[4] = {CarritoSuelto(1), CarritoSuelto(2), CarritoSuelto(3), CarritoSuelto(4)};
};

}  // namespace

TEST_F(FrmFacturarPrueba, CargaListasTotalYReferencia) {
    llenar_carrito1();
    const QDateTime antes = QDateTime::currentDateTime();
    auto d = abierto(1);
    const QDateTime despues = QDateTime::currentDateTime();
    EXPECT_EQ(d->windowTitle(), t("Imprimir Ticket"));
    EXPECT_EQ(c<QComboBox>(*d, "Combo_iva")->count(), 6);
    // A sale starts as one to a final consumer, whose document kind may be chosen.
    EXPECT_EQ(c<QComboBox>(*d, "Combo_iva")->currentText(), t("F - CONSUMIDOR FINAL"));
    EXPECT_EQ(c<QComboBox>(*d, "Combo_tipo_doc")->currentText(), t("CUIT"));
    EXPECT_TRUE(c<QComboBox>(*d, "Combo_tipo_doc")->isEnabled());
    QComboBox* fdp = c<QComboBox>(*d, "Combo_FdP");
    EXPECT_EQ(fdp->currentText(), t("Efectivo"));
    EXPECT_GE(fdp->findText(t("Tarjeta de Crédito (Con recargo del 10%)")), 0);
    EXPECT_GE(fdp->findText(t("Tarjeta de Débito")), 0);
    // The articles are the sum of the quantities, as the cart's "Cant. Art.:": 1 + 2.
    EXPECT_EQ(c<QLabel>(*d, "Label_articulos")->text(), t("3"));
    EXPECT_EQ(total(*d), t("300,00"));
    const QString ref = c<QLineEdit>(*d, "Text_referenciaExterna")->text();
    EXPECT_TRUE(ref == antes.toString(t("yyMMdd-HHmmss")) || ref == despues.toString(t("yyMMdd-HHmmss"))) << ref.toStdString();
    EXPECT_EQ(c<QLineEdit>(*d, "Text_dh")->text(), t("0"));
    EXPECT_EQ(d->max_efectivo(), 100000);
    EXPECT_EQ(d->max_tarjeta(), 50000);
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    EXPECT_EQ(d->findChild<ListGrid*>(t("DataGridViewClientes"))->Cols(), 9);
}

TEST_F(FrmFacturarPrueba, FormaDePagoYDescuentoCambianElTotal) {
    carritos[0].agregar({"1", "Pintura", "1000", "1000", "21"});
    auto d = abierto(1);
    QComboBox* fdp = c<QComboBox>(*d, "Combo_FdP");
    fdp->setCurrentIndex(fdp->findText(t("Tarjeta de Crédito (Con recargo del 10%)")));
    EXPECT_EQ(total(*d), t("1100,00"));
    EXPECT_EQ(d->recargo_forma_de_pago(), t("10"));
    // The discount counts when the box is left.
    QLineEdit* dh = c<QLineEdit>(*d, "Text_dh");
    dh->setText(t("5"));
    EXPECT_EQ(total(*d), t("1100,00"));
    EXPECT_TRUE(ComprobacionSalida::comprobar(dh));
    EXPECT_EQ(total(*d), t("1045,00"));
    // Letters pasted in count as 0 and the box shows it.
    dh->setText(t("abc"));
    EXPECT_TRUE(ComprobacionSalida::comprobar(dh));
    EXPECT_EQ(dh->text(), t("0"));
    EXPECT_EQ(total(*d), t("1100,00"));
    // Current account: the sale's method becomes "Cuenta Corriente", the surcharge stays.
    QCheckBox* cc = c<QCheckBox>(*d, "Check_CC");
    cc->setChecked(true);
    EXPECT_TRUE(d->es_venta_en_CC());
    EXPECT_EQ(d->obtener_forma_de_pago(), t("Cuenta Corriente"));
    EXPECT_EQ(d->forma_de_pago_CC(), t("Tarjeta de Crédito"));
    EXPECT_TRUE(c<QPushButton>(*d, "Command_nota_credito")->isVisibleTo(d.get()));
    EXPECT_FALSE(c<QPushButton>(*d, "Command_registrar_pedido")->isVisibleTo(d.get()));
    cc->setChecked(false);
    EXPECT_EQ(d->obtener_forma_de_pago(), t("Tarjeta de Crédito"));
    EXPECT_EQ(d->forma_de_pago_CC(), QString());
    EXPECT_FALSE(c<QPushButton>(*d, "Command_nota_credito")->isVisibleTo(d.get()));
    EXPECT_TRUE(c<QPushButton>(*d, "Command_registrar_pedido")->isVisibleTo(d.get()));
    // Only digits and one comma reach the discount box: a letter is dropped; a second comma or
    // a minus (a surcharge, not a discount) refuses what was typed and the box keeps its value.
    dh->setText(t("5"));
    dh->setFocus();
    dh->selectAll();
    QTest::keyClicks(dh, t("1a,5"));
    EXPECT_EQ(dh->text(), t("1,5"));
    QTest::keyClick(dh, ',');
    EXPECT_EQ(dh->text(), t("5"));
    QTest::keyClick(dh, Qt::Key_Backspace);  // takes the box again
    QTest::keyClicks(dh, t("-3"));
    EXPECT_EQ(dh->text(), t("5"));
}

// Every payment method reads whole in its list, surcharge included ("Tarjeta de Crédito (Con
// recargo del 10%)"), and the list, its frame and the buttons stay inside the window.
TEST_F(FrmFacturarPrueba, LasFormasDePagoSeLeenEnteras) {
    llenar_carrito1();
    auto d = abierto(1);
    QComboBox* fdp = c<QComboBox>(*d, "Combo_FdP");
    QStyleOptionComboBox opcion;
    opcion.initFrom(fdp);
    opcion.rect = fdp->rect();
    const QRect campo = fdp->style()->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField, fdp);
    ASSERT_GE(fdp->count(), 2);
    for (int i = 0; i < fdp->count(); ++i)
        EXPECT_LE(fdp->fontMetrics().horizontalAdvance(fdp->itemText(i)), campo.width()) << fdp->itemText(i).toStdString();
    const QWidget* marco = fdp->parentWidget();
    EXPECT_LE(fdp->geometry().right(), marco->width());
    for (const QWidget* w : std::initializer_list<const QWidget*>{marco, c<QWidget>(*d, "Frame_notas"), c<QWidget>(*d, "Frame_totales"),
                                                                   c<QWidget>(*d, "Command2")})
        EXPECT_LE(w->geometry().right(), d->width()) << w->objectName().toStdString();
}

TEST_F(FrmFacturarPrueba, DisposicionEnElDialogo) {
    llenar_carrito1(true);
    ajustes({{"impresora_fiscal", "1"}, {"IF_Modelo", "Epson TM-T900FA"}, {"IF_DetalleFactura", "Agrupada"}});
    auto d = abierto(1);
    EXPECT_EQ(c<QPushButton>(*d, "Command_imprimir")->text(), t("Imprimir Ticket"));
    EXPECT_FALSE(c<QPushButton>(*d, "Command_recuperar_datos_CUIT")->isVisibleTo(d.get()));
    EXPECT_TRUE(c<QCheckBox>(*d, "Check_Imprimir")->isChecked());
    QCheckBox* resumido = c<QCheckBox>(*d, "Check_resumido");
    EXPECT_TRUE(resumido->isChecked());  // mixed VAT
    EXPECT_FALSE(c<QCheckBox>(*d, "Check_NDV")->isVisibleTo(d.get()));
    // Mixed VAT cannot be grouped: the tick comes back with a warning.
    resumido->setChecked(false);
    EXPECT_TRUE(resumido->isChecked());
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Advertencia"));
    EXPECT_EQ(dialogos.llamadas[0].texto, t("El ticket no puede ser agrupado porque hay productos con diferente tasa de IVA"));
    // Unticking print turns the button into a plain save.
    c<QCheckBox>(*d, "Check_Imprimir")->setChecked(false);
    EXPECT_EQ(c<QPushButton>(*d, "Command_imprimir")->text(), t("Guardar Venta"));
    EXPECT_FALSE(resumido->isVisibleTo(d.get()));

    ajustes({{"impresora_fiscal", "0"}, {"IF_NOTA_DE_VENTA", "Si"}});
    d = abierto(1);
    EXPECT_EQ(c<QPushButton>(*d, "Command_imprimir")->text(), t("Guardar Venta"));
    EXPECT_FALSE(c<QCheckBox>(*d, "Check_Imprimir")->isVisibleTo(d.get()));
    EXPECT_FALSE(c<QCheckBox>(*d, "Check_resumido")->isVisibleTo(d.get()));
    EXPECT_TRUE(c<QCheckBox>(*d, "Check_NDV")->isVisibleTo(d.get()));
    EXPECT_TRUE(c<QCheckBox>(*d, "Check_NDV")->isChecked());
    // The print box does nothing while the print path is off.
    c<QCheckBox>(*d, "Check_Imprimir")->setChecked(true);
    EXPECT_EQ(c<QPushButton>(*d, "Command_imprimir")->text(), t("Guardar Venta"));

    ajustes({{"impresora_fiscal", "1"}, {"IF_Modelo", "Factura Electronica A.F.I.P."}});
    d = abierto(1);
    EXPECT_EQ(c<QPushButton>(*d, "Command_imprimir")->text(), t("Factura Electrónica"));
    EXPECT_TRUE(c<QPushButton>(*d, "Command_recuperar_datos_CUIT")->isVisibleTo(d.get()));
    const int ancho = c<QLineEdit>(*d, "Text_cuit")->width();
    ajustes({{"IF_Modelo", "Hasar"}});
    d = abierto(1);
    EXPECT_GT(c<QLineEdit>(*d, "Text_cuit")->width(), ancho);  // takes the hidden button's place
}

TEST_F(FrmFacturarPrueba, LimitesQueNoSonNumeros) {
    llenar_carrito1();
    struct Caso {
        const char* efectivo;
        const char* tarjeta;
        int avisos;
    } casos[] = {{"100000", "20000;", 1}, {"0", "abc", 2}, {"", "50000", 1}, {"1000", "2000", 0}};
    for (const Caso& caso : casos) {
        ajustes({{"IF_max_efectivo", caso.efectivo}, {"IF_max_tarjeta", caso.tarjeta}});
        dialogos.llamadas.clear();
        auto d = abierto(1);
        ASSERT_EQ(dialogos.llamadas.size(), caso.avisos) << caso.efectivo << "/" << caso.tarjeta;
        for (const auto& l : dialogos.llamadas) EXPECT_EQ(l.titulo, t("Attención"));
        EXPECT_EQ(d->isEnabled(), true);
    }
    const QStringList errores = lineas_log(t("ERR"));
    EXPECT_TRUE(errores.join('\n').contains(t("El valor del parametro IF_max_tarjeta (20000;) no es numerico")));
}

TEST_F(FrmFacturarPrueba, LasCajasTomanLoQueSuColumnaGuarda) {
    llenar_carrito1();
    auto d = abierto(1);
    const QString largo(32767, QLatin1Char('W'));
    for (const char* nombre : {"Text_rz", "Text_dom", "Text_loc", "Text_email", "Text_telefono", "Text_Notas", "Text_referenciaExterna"}) {
        QLineEdit* caja = c<QLineEdit>(*d, nombre);
        caja->clear();
        caja->insert(largo);  // as a paste does
        EXPECT_EQ(caja->text(), largo.left(255)) << nombre;
    }
}

TEST_F(FrmFacturarPrueba, SinCarritoMuestraLasLineasDelPrimero) {
    llenar_carrito1();
    auto d = abierto(0);
    EXPECT_EQ(c<QLabel>(*d, "Label_articulos")->text(), t("3"));
    EXPECT_EQ(total(*d), t("TOTAL"));
    EXPECT_EQ(c<QLineEdit>(*d, "Text_referenciaExterna")->text(), QString());
    d->recalcular_carrito(0, 10);
    EXPECT_EQ(total(*d), t("TOTAL"));
}

TEST_F(FrmFacturarPrueba, CarritoVacioOEnCeroNoSeFactura) {
    EXPECT_FALSE(Facturacion::carrito_facturable(carritos[0].grilla, 1));
    EXPECT_FALSE(Facturacion::carrito_facturable(carritos[1].grilla, 2));
    ASSERT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Carrito de Compras Vacío"));
    EXPECT_EQ(dialogos.llamadas[0].texto,
              t("El carrito de compras está vacío o el total es cero. Agregue un artículo antes de intentar facturarlo."));
    EXPECT_EQ(dialogos.llamadas[1].texto, t("El carrito de compras está vacío o el total del mismo es cero. Agregue un "
                                            "artículo antes de intentar facturarlo."));
    carritos[2].agregar({"1", "Pintura", "100", "100", "21"});
    EXPECT_TRUE(Facturacion::carrito_facturable(carritos[2].grilla, 3));
    EXPECT_EQ(dialogos.llamadas.size(), 2);
}

// A surcharge that makes the total a figure no price carries is refused when the payment
// method is chosen: the method taken before stays, and so does the total.
TEST_F(FrmFacturarPrueba, UnRecargoQuePasaElLimiteDeUnPrecioNoSeToma) {
    carritos[0].agregar({"1", "Grúa", "950000000000", "950000000000", "21"});
    auto d = abierto(1);
    QComboBox* fdp = c<QComboBox>(*d, "Combo_FdP");
    fdp->setCurrentIndex(fdp->findText(t("Efectivo")));
    const int efectivo = fdp->currentIndex();
    EXPECT_EQ(total(*d), t("950000000000,00"));
    dialogos.llamadas.clear();
    fdp->setCurrentIndex(fdp->findText(t("Tarjeta de Crédito (Con recargo del 10%)")));
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].texto,
              t("No se tomó la forma de pago 'Tarjeta de Crédito (Con recargo del 10%)': el total con su recargo (1045000000000,00) tiene más "
                "de 12 cifras antes de la coma: ningún precio lleva un número tan grande. Elija otra forma de pago o quite artículos del "
                "carrito."));
    EXPECT_EQ(fdp->currentIndex(), efectivo);
    EXPECT_EQ(total(*d), t("950000000000,00"));
    EXPECT_EQ(d->recargo_forma_de_pago(), t("0"));
}

// A cart with lines that cannot be sold is not called empty: the message names the line and
// what is wrong with it.
TEST_F(FrmFacturarPrueba, UnaLineaQueNoSeVendeSeNombraConLoQueTiene) {
#define TREINTA "123456789012345678901234567890"
    const struct {
        std::initializer_list<const char*> primera;
        std::initializer_list<const char*> segunda;
        const char* dice;
    } casos[] = {
        {{"1", "Regalo", "0", "0", "21"}, {}, "La línea 1 del carrito (\"Regalo\") tiene precio 0"},
        {{"1", "Pintura", "100", "100", "21"}, {TREINTA, "Tornillo", "1", TREINTA, "21"},
         "La línea 2 del carrito (\"Tornillo\") tiene una cantidad de \"" TREINTA "\", más grande que cualquier precio"},
        {{"1", "Pintura", "100", "100", "21"}, {"1", "Grifo", TREINTA, TREINTA, "21"},
         "La línea 2 del carrito (\"Grifo\") tiene un precio de \"" TREINTA "\", más grande que cualquier precio"},
        {{"1", "Pintura", "100", "100", "21"}, {"2", "Caño", "1", "1000000000000", "21"},
         "La línea 2 del carrito (\"Caño\") tiene un importe de \"1000000000000\", más grande que cualquier precio"},
    };
#undef TREINTA
    for (const auto& caso : casos) {
        CarritoSuelto carrito(1);
        carrito.agregar(caso.primera);
        if (caso.segunda.size()) carrito.agregar(caso.segunda);
        dialogos.llamadas.clear();
        EXPECT_FALSE(Facturacion::carrito_facturable(carrito.grilla, 1));
        ASSERT_EQ(dialogos.llamadas.size(), 1);
        EXPECT_EQ(dialogos.llamadas[0].titulo, t("Línea del carrito no válida"));
        EXPECT_TRUE(dialogos.llamadas[0].texto.startsWith(QString::fromUtf8(caso.dice))) << dialogos.llamadas[0].texto.toStdString();
    }
    // A line of price 0 beside others is sold as before.
    CarritoSuelto carrito(1);
    carrito.agregar({"1", "Regalo", "0", "0", "21"});
    carrito.agregar({"1", "Pintura", "100", "100", "21"});
    dialogos.llamadas.clear();
    EXPECT_TRUE(Facturacion::carrito_facturable(carrito.grilla, 1));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

// A VAT condition that asks for a CUIT sets the document kind to "CUIT": a valid CUIT typed
// without hyphens stays, written with them; a number that is no CUIT is emptied.
TEST_F(FrmFacturarPrueba, CondicionIvaConservaUnCuitValidoSinGuiones) {
    llenar_carrito1();
    const struct {
        const char* tipo;
        const char* tecleado;
        const char* queda;
    } casos[] = {
        {"DNI", "20123456786", "20-12345678-6"},
        {"DNI", "30712345671", "30-71234567-1"},
        {"DNI", "20123456785", ""},  // the check digit does not match
        {"DNI", "12345678", ""},     // a DNI is no CUIT
        {"CUIT", "20-12345678-6", "20-12345678-6"},
    };
    for (const auto& caso : casos) {
        auto d = abierto(1);
        QComboBox* tipo = c<QComboBox>(*d, "Combo_tipo_doc");
        QComboBox* iva = c<QComboBox>(*d, "Combo_iva");
        QLineEdit* cuit = c<QLineEdit>(*d, "Text_cuit");
        tipo->setCurrentIndex(tipo->findText(t(caso.tipo)));
        cuit->clear();
        QTest::keyClicks(cuit, t(caso.tecleado));
        iva->setCurrentIndex(iva->findText(t("I - IVA RESPONSABLE INSCRIPTO")));
        EXPECT_EQ(tipo->currentText(), t("CUIT")) << caso.tecleado;
        EXPECT_EQ(cuit->text(), t(caso.queda)) << caso.tecleado;
    }
    // The other way, a CUIT is no DNI.
    auto d = abierto(1);
    c<QLineEdit>(*d, "Text_cuit")->setText(t("20-12345678-6"));
    c<QComboBox>(*d, "Combo_tipo_doc")->setCurrentIndex(1);
    EXPECT_EQ(c<QLineEdit>(*d, "Text_cuit")->text(), QString());
}

TEST_F(FrmFacturarPrueba, CarritoGuardadoRecuperaSuCabecera) {
    struct Caso {
        const char* forma;
        const char* tipo_doc;
        bool guardado;
        const char* fdp;
        bool cc;
        const char* tipoEsperado;
        const char* total;  // the reloaded method recomputes with the reloaded discount of 5
    } casos[] = {
        {"Tarjeta de Crédito", "DNI", true, "Tarjeta de Crédito (Con recargo del 10%)", false, "DNI", "1045,00"},
        {"Cuenta Corriente", "CUIT", true, "Efectivo", true, "CUIT", "1000,00"},
        {"Efectivo", "", true, "Efectivo", false, "CUIT", "950,00"},
        {"", "", false, "Efectivo", false, "CUIT", "1000,00"},
    };
    int n = 0;
    for (const Caso& caso : casos) {
        const QString ref = QStringLiteral("250305-0907%1").arg(++n, 2, 10, QLatin1Char('0'));
        if (caso.guardado) {
            Facturacion::DatosCabecera cab = cabecera_prueba(ref, t("Carrito"));
            cab.cuit = caso.tipo_doc == std::string("DNI") ? t("30111222") : t("20-12345678-6");
            cab.forma_de_pago = t(caso.forma);
            cab.TIPO_DOC = t(caso.tipo_doc);
            cab.Domicilio = t("Belgrano 12");
            cab.NOTAS = t("Entregar el lunes");
            cab.Descuento_habitual = t("5");
            Facturacion::guardar_venta(Facturacion::armar_venta(cab, items_prueba(1)));
        }
        CarritoSuelto& carrito = carritos[1];
        carrito.grilla.Clear();
        carrito.agregar({"1", "Pintura", "1000", "1000", "21"});
        carrito.grilla.SetTotalsLineCaption(Carritos::kColArticulo, t("Carrito guardado: ") + ref);
        auto d = abierto(2);
        EXPECT_EQ(c<QLineEdit>(*d, "Text_referenciaExterna")->text(), ref);
        EXPECT_EQ(c<QComboBox>(*d, "Combo_FdP")->currentText(), t(caso.fdp)) << n;
        EXPECT_EQ(c<QCheckBox>(*d, "Check_CC")->isChecked(), caso.cc) << n;
        EXPECT_EQ(c<QComboBox>(*d, "Combo_tipo_doc")->currentText(), t(caso.tipoEsperado)) << n;
        if (caso.guardado) {
            EXPECT_EQ(c<QLineEdit>(*d, "Text_rz")->text(), t("Juan Pérez")) << n;
            EXPECT_EQ(c<QComboBox>(*d, "Combo_iva")->currentText(), t("F - CONSUMIDOR FINAL")) << n;
            EXPECT_EQ(c<QLineEdit>(*d, "Text_dom")->text(), t("Belgrano 12")) << n;
            EXPECT_EQ(c<QLineEdit>(*d, "Text_Notas")->text(), t("Entregar el lunes")) << n;
            EXPECT_EQ(c<QLineEdit>(*d, "Text_dh")->text(), t("5")) << n;
        } else {
            EXPECT_EQ(c<QLineEdit>(*d, "Text_rz")->text(), QString());
            EXPECT_EQ(c<QComboBox>(*d, "Combo_iva")->currentText(), t("F - CONSUMIDOR FINAL"));
        }
        EXPECT_EQ(total(*d), t(caso.total)) << n;
        // Exactly one of the two buttons that share their place.
        EXPECT_EQ(c<QPushButton>(*d, "Command_nota_credito")->isVisibleTo(d.get()), caso.cc) << n;
        EXPECT_EQ(c<QPushButton>(*d, "Command_registrar_pedido")->isVisibleTo(d.get()), !caso.cc) << n;
    }
    // A mark that leaves no reference: error line, nothing reloaded.
    carritos[1].grilla.SetTotalsLineCaption(Carritos::kColArticulo, t("Carrito guardado: "));
    auto d = abierto(2);
    EXPECT_EQ(c<QLineEdit>(*d, "Text_referenciaExterna")->text(), QString());
    EXPECT_TRUE(lineas_log(t("ERR")).join(QLatin1Char(10)).contains(t("Se intento recuperar un carrito pero el ID carrito esta vacio")))
        << lineas_log(t("ERR")).join(QLatin1Char(10)).toStdString();
}
