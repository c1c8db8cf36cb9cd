// A cart's invoice button on the main window: the refusal of an empty cart, a new dialog on
// the cart with its total, and the pending sales stored before the dialog loads.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "carts/carritos.h"
#include "carts/carritos_prueba.h"
#include "carts/tab_carritos.h"
#include "invoicing/apertura_facturar.h"
#include "invoicing/frmfacturar.h"
#include "invoicing/ventas_pendientes.h"
#include "shell/frmmain.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "venta_prueba.h"

using namespace CarritosPrueba;

namespace {

class AperturaFacturar : public ::testing::Test {
protected:
    AperturaFacturar() {
        frmMain::enganches() = {};
        Carritos::enganches() = {};
        Carritos::enganches().facturar = &Facturacion::facturar_carrito;
        ajustes_base();
        ajustes({{"impresora_fiscal", "0"}, {"IF_max_efectivo", "100000"}, {"IF_max_tarjeta", "50000"}});
        ventana = std::make_unique<frmMain>();
        Carritos::TabCarritos::Inicializar_ListGrid_carritos(*ventana);
    }
    ~AperturaFacturar() override {
        ventana.reset();
        frmMain::enganches() = {};
        Carritos::enganches() = {};
    }
    QPushButton* boton(const char* nombre) const { return ventana->findChild<QPushButton*>(t(nombre)); }
    ListGrid* grilla(int n) const { return Carritos::CarritosVentana::de(*ventana)->carrito(n)->grilla; }

    // Presses the button; the dialog that opens is read and closed. Answers its total ("" when none opened).
    QString pulsar_y_leer_total(const char* nombre) {
        QString total;
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<frmFacturar*>(QApplication::activeModalWidget())) {
                total = d->findChild<QLabel*>(t("Label_total"))->text();
                carritoDelDialogo = d->carrito;
                d->reject();
            }
        });
        boton(nombre)->click();
        QApplication::processEvents();
        return total;
    }

    BasesDemo bases;
    DialogosGuion dialogos;
    std::unique_ptr<frmMain> ventana;
    int carritoDelDialogo = 0;
};

}  // namespace

TEST_F(AperturaFacturar, BotonDelCarritoAbreElDialogoOLoRechaza) {
    ASSERT_TRUE(boton("c2_facturar")->isEnabled());
    EXPECT_EQ(pulsar_y_leer_total("c2_facturar"), QString());
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Carrito de Compras Vacío"));

    // A sale left pending by an earlier run is stored before the dialog loads.
    Facturacion::escribir_venta_pendiente(Facturacion::armar_venta(cabecera_prueba(t("250101-120000"), t("Factura")), items_prueba(1)));
    ASSERT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);
    grilla(2)->AddItem(linea({"2", "Pintura", "150,25", "300,5", "21"}));
    EXPECT_EQ(pulsar_y_leer_total("c2_facturar"), t("300,50"));
    EXPECT_EQ(carritoDelDialogo, 2);
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
    EXPECT_EQ(valor_clientes(t("SELECT count(*) FROM Brisolvek_facturas WHERE nro_referencia = '250101-120000'")), t("1"));
    // Nothing happens to the cart when the dialog is closed.
    EXPECT_EQ(grilla(2)->Rows(), 1);
}
