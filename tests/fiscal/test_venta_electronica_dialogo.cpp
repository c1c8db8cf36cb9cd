// An electronic sale finished from the invoicing dialog, through the real fiscal facade and
// the fake tax-authority service: what the service would refuse stops at the counter with a
// clear message, nothing sent, nothing stored and the cart kept; a sale it accepts is stored
// with its CAE.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <memory>

#include "carts/carritos_prueba.h"
#include "fiscal/al_mostrarse_completado.h"
#include "fiscal/comprobante_afip.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/factura_electronica_venta.h"
#include "fiscal/impresora_fiscal.h"
#include "fiscal/plantillas_afip.h"
#include "invoicing/finalizar_venta.h"
#include "invoicing/frmfacturar.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/venta_prueba.h"
#include "support/bases_demo.h"
#include "support/cliente_web_prueba.h"
#include "support/servidor_afip_prueba.h"

namespace CF = Configuracion_Fiscal;
using namespace CarritosPrueba;

namespace {

// The invoicing dialog's fiscal points filled as the program fills them, for the test's life.
struct FachadaReal {
    Facturacion::Servicios_Fiscales previos = Facturacion::servicios_fiscales();
    FachadaReal() {
        auto& s = Facturacion::servicios_fiscales();
        s.IF_Connect = &Impresora_Fiscal::IF_Connect;
        s.IF_Open = &Impresora_Fiscal::IF_Open;
        s.IF_ADD_ELEMENT = &Impresora_Fiscal::IF_ADD_ELEMENT;
        s.IF_Close = &Impresora_Fiscal::IF_Close;
        s.FE_get_CAE = &Factura_Electronica::FE_get_CAE;
        s.IF_Disconnect = &Impresora_Fiscal::IF_Disconnect;
        s.FE_revisar_comprobante = &Factura_Electronica::FE_revisar_comprobante;
        s.ultimo_comprobante_impresora = [] { return QString(); };
        s.numero_comprobante_cerrado = [] { return QString(); };
        s.imprimir_facsimil_FE = nullptr;
    }
    ~FachadaReal() { Facturacion::servicios_fiscales() = previos; }
};

class VentaElectronicaDialogo : public ::testing::Test {
protected:
    VentaElectronicaDialogo() {
        ajustes_base();
        ajustes({{"impresora_fiscal", "0"}, {"IF_max_efectivo", "100000"}, {"IF_max_tarjeta", "50000"},
                 {"IF_Modelo", "Factura Electronica A.F.I.P."}});
        General_Functions::crear_wsaa_cae_xml();
        General_Functions::crear_wsfe_cae_fact_request_xml();
        CF::grabar(CF::kCuit, QStringLiteral("20-12345678-6"));
        CF::grabar(CF::kPuntoDeVenta, QStringLiteral("3"));
        CF::grabar(CF::kTipoIva, QStringLiteral("I - RESPONSABLE INSCRIPTO"));
        afip.emitir_ticket();
    }
    std::unique_ptr<frmFacturar> abierto() {
        auto d = std::make_unique<frmFacturar>([this](int n) -> ListGrid* { return n == 1 ? &carrito.grilla : nullptr; });
        d->carrito = 1;
        d->vaciar_carrito = [this](int n) { vaciados << n; };
        d->nombre_carrito = [](int n) { return QStringLiteral("Carrito %1").arg(n); };
        d->Form_Load();
        d->findChild<QComboBox*>(QStringLiteral("Combo_iva"))->setCurrentText(t("F - CONSUMIDOR FINAL"));
        d->findChild<QCheckBox*>(QStringLiteral("Check_resumido"))->setChecked(true);  // items in detail
        return d;
    }
    static int facturas() { return valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_facturas WHERE tipo = 'Factura'")).toInt(); }
    int llamadas(const QString& operacion) const {
        int n = 0;
        for (const auto& l : afip.llamadasWsfe) n += l.operacion == operacion ? 1 : 0;
        return n;
    }

    ClienteWebPrueba web{3000, std::make_unique<BasesDemo>()};
    ServidorAfipPrueba afip;
    FachadaReal fachada;
    CarritoSuelto carrito{1};
    QList<int> vaciados;
};

}  // namespace

TEST_F(VentaElectronicaDialogo, AlicuotaQueLaAfipNoConoceNoSeEnviaNiSeGuarda) {
    carrito.agregar({"1", "Pintura", "121", "121", "21"});
    carrito.agregar({"2", "Pan", "112", "224", "12"});
    auto d = abierto();
    const int antes = facturas();
    d->imprimir_y_guardar(true, true, false, false);
    ASSERT_EQ(web.dialogos.mensajes().size(), 1) << web.dialogos.mensajes().join('\n').toStdString();
    EXPECT_TRUE(web.dialogos.mensajes().first().contains(QStringLiteral("12 %")));
    EXPECT_EQ(web.dialogos.llamadas.first().titulo, QStringLiteral("Error en los datos de la facturación"));
    EXPECT_TRUE(afip.llamadasWsfe.isEmpty());  // not even the last number was asked
    EXPECT_EQ(facturas(), antes);
    EXPECT_TRUE(vaciados.isEmpty());
    EXPECT_EQ(carrito.grilla.Rows(), 2);
    EXPECT_TRUE(d->isEnabled());
}

TEST_F(VentaElectronicaDialogo, VentaConDosAlicuotasQuedaGuardadaConSuCae) {
    carrito.agregar({"1", "Pintura", "1", "1", "21"});
    carrito.agregar({"1", "Libro", "1", "1", "10.5"});
    auto d = abierto();
    const int antes = facturas();
    AlMostrarseCompletado cerrar([](FrmFacturar_Completado& completado) { completado.Command_aceptar_Click(); });
    d->imprimir_y_guardar(true, true, false, false);
    ASSERT_EQ(llamadas(QStringLiteral("FECAESolicitar")), 1);
    const auto& solicitud = afip.llamadasWsfe.last();
    EXPECT_FALSE(solicitud.cae.isEmpty()) << solicitud.rechazo.toStdString();
    EXPECT_EQ(facturas(), antes + 1);
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT FE_CAE_numero FROM Brisolvek_facturas WHERE tipo = 'Factura' ORDER BY id DESC")),
              solicitud.cae);
    EXPECT_EQ(vaciados, QList<int>{1});
}

TEST(RevisionVentaElectronica, CondicionYAlicuotasComoSeEnviarian) {
    ClienteWebPrueba web;
    FachadaReal fachada;
    CF::grabar(CF::kTipoIva, QStringLiteral("I - RESPONSABLE INSCRIPTO"));
    const auto linea = [](const char* iva) {
        Facturacion::LineaVenta l;
        l.cantidad = l.precio = l.importe = t("1");
        l.articulo = t("Artículo");
        l.iva = t(iva);
        return l;
    };
    const QList<Facturacion::LineaVenta> lineas = {linea("12"), linea("21")};
    const struct {
        const char* nombre;
        const char* letra;
        bool electronica, detallado;
        const char* contiene;  // nullptr: nothing to refuse
    } casos[] = {
        // A stored condition the service has no code for ("N" gives 3).
        {"condicion N", "N", true, true, "('N')"},
        {"alicuota 12", "F", true, true, "12 %"},
        // Not detailed: one item at the last line's rate, which the service knows.
        {"resumido", "F", true, false, nullptr},
        // Another device: nothing of the service applies.
        {"impresora", "N", false, true, nullptr},
    };
    for (const auto& c : casos) {
        Facturacion::Impresion im;
        im.cliente.letra_iva_comprador = t(c.letra);
        im.electronica = c.electronica;
        im.detallado = c.detallado;
        const QString mensaje = Facturacion::revisar_comprobante_electronico(im, lineas);
        if (c.contiene) {
            EXPECT_TRUE(mensaje.contains(t(c.contiene))) << c.nombre << ": " << mensaje.toStdString();
        } else {
            EXPECT_TRUE(mensaje.isEmpty()) << c.nombre << ": " << mensaje.toStdString();
        }
    }
}
