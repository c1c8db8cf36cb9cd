// An electronic sale finished from the invoicing dialog, through the real fiscal facade and
// the fake tax-authority service: what the service would refuse stops at the counter with a
// clear message, nothing sent, nothing stored and the cart kept; a sale it accepts is stored
// with its CAE.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <memory>

#include "carts/carritos_prueba.h"
#include "core/carpetas.h"
#include "core/internet.h"
#include "fiscal/al_mostrarse_completado.h"
#include "fiscal/comprobante_afip.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/fachada_real_prueba.h"
#include "fiscal/enlace_facturacion.h"
#include "fiscal/facsimil_fe.h"
#include "fiscal/factura_electronica_venta.h"
#include "fiscal/impresora_fiscal.h"
#include "fiscal/plantillas_afip.h"
#include "invoicing/finalizar_venta.h"
#include "invoicing/frmfacturar.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/ventas_pendientes.h"
#include "invoicing/venta_prueba.h"
#include "support/bases_demo.h"
#include "support/cliente_web_prueba.h"
#include "support/servidor_afip_prueba.h"

namespace CF = Configuracion_Fiscal;
using namespace CarritosPrueba;

namespace {

class VentaElectronicaDialogo : public ::testing::Test {
protected:
    using Forma = ServidorAfipPrueba::GuionWsfe::Forma;
    using Perdida = ServidorAfipPrueba::GuionWsfe::Perdida;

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
    static QString guardado(const char* columnas) {
        return valor_clientes(QStringLiteral("SELECT ") + QString::fromLatin1(columnas) +
                              QStringLiteral(" FROM Brisolvek_facturas WHERE tipo = 'Factura' ORDER BY id DESC"));
    }
    // The CAE the fake service granted last.
    QString ultimo_cae() const {
        for (qsizetype i = afip.llamadasWsfe.size() - 1; i >= 0; --i)
            if (!afip.llamadasWsfe.at(i).cae.isEmpty()) return afip.llamadasWsfe.at(i).cae;
        return QString();
    }
    int llamadas(const QString& operacion) const { return afip.llamadas(operacion); }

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

// An invoice issued without detail ("Factura con detalle" unticked) hands the buyer one
// "Varios" line of 242,00; the facsimile made again from the stored sale, as the search's
// "Recuperar Facsímil" makes it, is that same page. With detail, both show the lines.
TEST_F(VentaElectronicaDialogo, FacsimilRecuperadoEsElEmitido) {
    QFile::copy(Carpetas::ruta_instalacion(QStringLiteral("factura.install")), Carpetas::ruta_programa(QStringLiteral("factura.html")));
    Facturacion::servicios_fiscales().imprimir_facsimil_FE = [](ListGrid* grilla, qint32 id, bool abrir, double recargo, double descuento,
                                                                bool detallado, bool desde_base, const QString& tipo_doc,
                                                                const QString& referencia) {
        Impresora_Fiscal::imprimir_facsimil_FE(grilla, id, abrir, recargo, descuento, detallado, desde_base, tipo_doc, referencia);
    };
    QDir facturas(Carpetas::carpeta_programa() + QStringLiteral("/Facturas"));
    const auto pagina = [&facturas] {
        const QStringList paginas = facturas.entryList({QStringLiteral("*.html")}, QDir::Files);
        EXPECT_EQ(paginas.size(), 1) << paginas.join(QLatin1Char(' ')).toStdString();
        QFile f(facturas.filePath(paginas.value(0)));
        const QString texto = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        f.close();
        facturas.removeRecursively();
        return texto;
    };
    for (const bool detalle : {false, true}) {
        SCOPED_TRACE(detalle ? "con detalle" : "sin detalle");
        carrito.grilla.Clear();
        carrito.agregar({"2", "Pincel", "100", "200", "21"});
        carrito.agregar({"1", "Cinta", "42", "42", "21"});
        auto d = abierto();
        d->findChild<QCheckBox*>(QStringLiteral("Check_resumido"))->setChecked(detalle);
        AlMostrarseCompletado facsimil([](FrmFacturar_Completado& completado) { completado.Command_facsimil_Click(); });
        d->imprimir_y_guardar(true, true, false, false);
        ASSERT_FALSE(ultimo_cae().isEmpty()) << web.dialogos.mensajes().join('\n').toStdString();
        EXPECT_EQ(guardado("Sin_detalle"), detalle ? QStringLiteral("0") : QStringLiteral("1"));
        const QString emitida = pagina();
        Impresora_Fiscal::imprimir_facsimil_FE(nullptr, guardado("id").toInt(), false, 0, 0, false, true, QStringLiteral("CUIT"), QString());
        const QString recuperada = pagina();
        for (const QString& p : {emitida, recuperada}) {
            EXPECT_EQ(p.contains(QStringLiteral(">Varios</td>")), !detalle);
            EXPECT_EQ(p.contains(QStringLiteral("Pincel  (IVA 21%)")), detalle);
            EXPECT_TRUE(p.contains(QStringLiteral("Total: 242,00")));
        }
        if (!detalle) {
            EXPECT_TRUE(emitida.contains(QStringLiteral(">242,00</td><td")));
            EXPECT_EQ(recuperada, emitida);
        }
    }
}

// A quantity with four decimals: no printer takes part and the service receives amounts,
// so the sale is authorised at its total (1,2345 × 100 = 123,45; at 21 % a net of
// 123,45 / 1,21 = 102,02 and VAT 21,43) without a printer's refusal.
TEST_F(VentaElectronicaDialogo, CantidadConCuatroDecimalesSeAutoriza) {
    carrito.agregar({"1,2345", "Cable", "100", "123,45", "21"});
    auto d = abierto();
    const int antes = facturas();
    AlMostrarseCompletado cerrar([](FrmFacturar_Completado& completado) { completado.Command_aceptar_Click(); });
    d->imprimir_y_guardar(true, true, false, false);
    EXPECT_TRUE(web.dialogos.mensajes().isEmpty()) << web.dialogos.mensajes().join('\n').toStdString();
    ASSERT_EQ(llamadas(QStringLiteral("FECAESolicitar")), 1);
    const auto& solicitud = afip.llamadasWsfe.last();
    EXPECT_FALSE(solicitud.cae.isEmpty()) << solicitud.rechazo.toStdString();
    for (const char* importe : {"ImpTotal>123.45<", "ImpNeto>102.02<", "ImpIVA>21.43<"})
        EXPECT_TRUE(solicitud.cuerpo.contains(QString::fromLatin1(importe))) << importe << "\n" << solicitud.cuerpo.toStdString();
    EXPECT_EQ(facturas(), antes + 1);
    EXPECT_EQ(vaciados, QList<int>{1});
}

// The service authorises the voucher and its answer is lost on the way (withheld, cut, a
// gateway's 502): the sale is settled by the service's record, stored once with that CAE, the
// cart goes, and neither a restart nor anything else asks for another voucher.
TEST_F(VentaElectronicaDialogo, RespuestaPerdidaTrasAutorizarGuardaLaVentaUnaVez) {
    carrito.agregar({"1", "Pintura", "121", "121", "21"});
    const struct {
        const char* nombre;
        Perdida perdida;
    } casos[] = {{"retenida", Perdida::Retenida}, {"cortada", Perdida::Cortada}, {"502", Perdida::Http502}};
    int numero = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto d = abierto();
        web.dialogos.llamadas.clear();
        vaciados.clear();
        const int antes = facturas();
        afip.guionWsfe = {{}, {Forma::Normal, {}, c.perdida}};
        d->imprimir_y_guardar(true, true, false, false);
        ++numero;
        EXPECT_EQ(afip.autorizados.size(), numero);
        EXPECT_EQ(facturas(), antes + 1);
        EXPECT_EQ(guardado("FE_CAE_numero"), ultimo_cae());
        EXPECT_EQ(guardado("FE_CAE_ID"), QString::number(numero));
        EXPECT_EQ(guardado("FE_CAE_fechaVencimiento"), QDate::currentDate().addDays(10).toString(QStringLiteral("yyyyMMdd")));
        ASSERT_EQ(web.dialogos.mensajes().size(), 1) << web.dialogos.mensajes().join('\n').toStdString();
        EXPECT_TRUE(web.dialogos.mensajes().first().contains(QStringLiteral("AFIP autorizó el comprobante 00003-%1; la venta se guardó")
                                                                .arg(numero, 8, 10, QLatin1Char('0'))))
            << web.dialogos.mensajes().first().toStdString();
        EXPECT_EQ(vaciados, QList<int>{1});
        EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
        // A restart finds nothing left to decide.
        Facturacion::guardar_ventas_pendientes();
        EXPECT_EQ(facturas(), antes + 1);
    }
    EXPECT_EQ(llamadas(QStringLiteral("FECAESolicitar")), 3);
    EXPECT_EQ(llamadas(QStringLiteral("FECompConsultar")), 3);
}

// The answer is lost and so is the question that would settle it: the sale waits in its
// pending file with the cart kept. A second press asks the service's record first, finds the
// voucher and stores the sale without asking for another; a restart then has nothing to do.
TEST_F(VentaElectronicaDialogo, SinSaberSiSeAutorizoLaSegundaPulsacionNoPideOtro) {
    carrito.agregar({"1", "Pintura", "121", "121", "21"});
    auto d = abierto();
    const int antes = facturas();
    afip.guionWsfe = {{}, {Forma::Normal, {}, Perdida::Cortada}, {Forma::Normal, {}, Perdida::Http502}};
    d->imprimir_y_guardar(true, true, false, false);
    EXPECT_EQ(afip.autorizados.size(), 1);
    EXPECT_EQ(facturas(), antes);
    EXPECT_TRUE(vaciados.isEmpty());
    EXPECT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);
    ASSERT_EQ(web.dialogos.mensajes().size(), 1);
    EXPECT_TRUE(web.dialogos.mensajes().first().contains(QStringLiteral("Queda pendiente"))) << web.dialogos.mensajes().first().toStdString();

    d->imprimir_y_guardar(true, true, false, false);
    EXPECT_EQ(llamadas(QStringLiteral("FECAESolicitar")), 1);
    EXPECT_EQ(afip.autorizados.size(), 1);
    EXPECT_EQ(facturas(), antes + 1);
    EXPECT_EQ(guardado("FE_CAE_numero"), ultimo_cae());
    EXPECT_TRUE(web.dialogos.mensajes().last().contains(QStringLiteral("AFIP autorizó el comprobante 00003-00000001; la venta se guardó")))
        << web.dialogos.mensajes().last().toStdString();
    EXPECT_EQ(vaciados, QList<int>{1});
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
    Facturacion::guardar_ventas_pendientes();
    EXPECT_EQ(facturas(), antes + 1);
    EXPECT_EQ(afip.autorizados.size(), 1);
}

// Undecided when the program closes: the next start asks the service's record and stores
// the sale with its CAE, or, for a voucher the service does not hold, drops it and says so.
TEST_F(VentaElectronicaDialogo, SinSaberAlCerrarSeDecideAlAbrir) {
    carrito.agregar({"1", "Pintura", "121", "121", "21"});
    const struct {
        const char* nombre;
        Forma forma;  // what the voucher request met
        bool autorizada;
        const char* mensaje;
    } casos[] = {
        {"autorizada", Forma::Normal, true, "AFIP autorizó el comprobante 00003-00000001; la venta se guardó"},
        {"no registrada", Forma::Falla, false, "AFIP no las registró"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const int antes = facturas();
        afip.ultimos.clear();
        afip.autorizados.clear();
        auto d = abierto();
        web.dialogos.llamadas.clear();
        afip.guionWsfe = {{}, {c.forma, QStringLiteral("Server was unable to process request."), Perdida::Cortada},
                          {Forma::Normal, {}, Perdida::Retenida}};
        d->imprimir_y_guardar(true, true, false, false);
        EXPECT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);
        EXPECT_EQ(facturas(), antes);
        EXPECT_EQ(afip.autorizados.size(), c.autorizada ? 1 : 0);
        const int solicitudes = llamadas(QStringLiteral("FECAESolicitar"));
        d.reset();

        web.dialogos.llamadas.clear();
        Facturacion::guardar_ventas_pendientes();
        EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
        EXPECT_EQ(facturas(), antes + (c.autorizada ? 1 : 0));
        ASSERT_EQ(web.dialogos.mensajes().size(), 1);
        EXPECT_TRUE(web.dialogos.mensajes().first().contains(QString::fromUtf8(c.mensaje))) << web.dialogos.mensajes().first().toStdString();
        EXPECT_EQ(llamadas(QStringLiteral("FECAESolicitar")), solicitudes);  // the start asks for no voucher
    }
}

// An answer that does not tell (a fault) for a voucher the service did not authorise: its
// record says so, the clerk may try again, and the next press gets the voucher.
TEST_F(VentaElectronicaDialogo, NoRegistradoSePuedeIntentarDeNuevo) {
    carrito.agregar({"1", "Pintura", "121", "121", "21"});
    auto d = abierto();
    const int antes = facturas();
    afip.guionWsfe = {{}, {Forma::Falla, QStringLiteral("Server was unable to process request.")}};
    d->imprimir_y_guardar(true, true, false, false);
    EXPECT_TRUE(afip.autorizados.isEmpty());
    EXPECT_EQ(facturas(), antes);
    EXPECT_TRUE(vaciados.isEmpty());
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
    ASSERT_EQ(web.dialogos.mensajes().size(), 1);
    const QString caja = web.dialogos.mensajes().first();
    EXPECT_TRUE(caja.startsWith(QStringLiteral("La AFIP respondió con una falla de su servicio: Server was unable to process request")))
        << caja.toStdString();
    EXPECT_TRUE(caja.contains(QStringLiteral("AFIP no lo registró; puede intentar de nuevo."))) << caja.toStdString();

    AlMostrarseCompletado cerrar([](FrmFacturar_Completado& completado) { completado.Command_aceptar_Click(); });
    d->imprimir_y_guardar(true, true, false, false);
    EXPECT_EQ(afip.autorizados.size(), 1);
    EXPECT_EQ(facturas(), antes + 1);
    EXPECT_EQ(vaciados, QList<int>{1});
}

// A CAE granted without its due date (missing or empty) is not taken as it stands: the
// service's record gives the voucher's due date, which is stored.
TEST_F(VentaElectronicaDialogo, CaeSinVencimientoSeCompletaConElRegistro) {
    carrito.agregar({"1", "Pintura", "121", "121", "21"});
    for (const Forma forma : {Forma::SinVencimiento, Forma::VencimientoVacio}) {
        auto d = abierto();
        const int antes = facturas();
        afip.guionWsfe = {{}, {forma, {}}};
        d->imprimir_y_guardar(true, true, false, false);
        EXPECT_EQ(facturas(), antes + 1);
        EXPECT_EQ(guardado("FE_CAE_numero"), ultimo_cae());
        EXPECT_EQ(guardado("FE_CAE_fechaVencimiento"), QDate::currentDate().addDays(10).toString(QStringLiteral("yyyyMMdd")));
    }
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
