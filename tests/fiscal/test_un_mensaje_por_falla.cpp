// One true message per fault: a sale pressed in the invoicing dialog on the simulated Epson
// TM-T900FA, a fault injected at one call of Epson's library (the call answers an error after
// or before acting, or the disk fills there), and the boxes the clerk reads, every one of them
// in order, beside what the printer issued and what was stored. Then the clerk's next step.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QMap>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "carts/carritos.h"
#include "carts/carritos_prueba.h"
#include "carts/operaciones_carrito.h"
#include "core/carpetas.h"
#include "core/db_functions.h"
#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/epson_intermedia_prueba.h"
#include "fiscal/impresora_prueba.h"
#include "fiscal/servicios_venta.h"
#include "invoicing/carrito_venta_pendiente.h"
#include "invoicing/frmfacturar.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/ventas_pendientes.h"
#include "invoicing/ventas_pendientes_al_salir.h"
#include "platform/impresora_fiscal_simulada.h"
#include "support/bases_demo.h"
#include "support/limites_prueba.h"

namespace {

using CarritosPrueba::ajustes;
using CarritosPrueba::t;

// What a call of the library does in a case.
enum class FallaLlamada {
    ActuaYNoResponde,  // the printer acts, its answer is lost (a port timeout)
    NoResponde,        // nothing reaches the printer (a port timeout)
    Rechaza,           // the printer refuses it (a field it does not take)
    DiscoLleno,        // the disk is full from this call on
    CierraSinImprimir, // the printer answers the close as done, then a switch-off drops the receipt it held
};

// The port's timeout, as Epson's library codes it.
constexpr qint32 kSinRespuestaPuerto = 0x0100000B;

// One fault: the named call fails its `vez`-th time as told; with `siempre`, every later
// call of it too.
struct FallaEnLlamada {
    QString funcion;
    FallaLlamada falla = FallaLlamada::Rechaza;
    int vez = 1;
    bool siempre = false;
};

// Epson's library between the program and the simulated printer, failing as told.
class EpsonConUnaFalla : public EpsonIntermedia {
public:
    explicit EpsonConUnaFalla(BibliotecaEpsonFiscal& b) : EpsonIntermedia(b), b_(b) {}

    QList<FallaEnLlamada> fallas;
    std::function<void()> llenar_disco;

private:
    qint32 llamar(const QString& funcion, const std::function<qint32()>& hacer, const std::function<qint32()>&) override {
        const int n = ++veces_[funcion];
        for (const FallaEnLlamada& f : std::as_const(fallas)) {
            if (f.funcion != funcion || n < f.vez || (n > f.vez && !f.siempre)) continue;
            switch (f.falla) {
                case FallaLlamada::ActuaYNoResponde: hacer(); return kSinRespuestaPuerto;
                case FallaLlamada::NoResponde: return kSinRespuestaPuerto;
                case FallaLlamada::Rechaza: return ImpresoraFiscalSimulada::kCampoInvalido;
                case FallaLlamada::DiscoLleno:
                    if (n == f.vez && llenar_disco) llenar_disco();
                    return hacer();
                case FallaLlamada::CierraSinImprimir: b_.Cancelar(); return 0;
            }
        }
        return hacer();
    }
    BibliotecaEpsonFiscal& b_;
    QMap<QString, int> veces_;
};

// The shop: the simulated TM-T900FA behind the faulty library, the demo databases and the
// invoicing dialog on cart 1 with a customer typed, as the clerk has it before the press.
class MostradorConFalla {
public:
    MostradorConFalla() {
        ImpresoraPrueba::configurar(t("Epson TM-T900FA"), t("COM2"), t("9600"));
        CarritosPrueba::ajustes_base();
        ajustes({{"impresora_fiscal", "1"}, {"IF_Modelo", "Epson TM-T900FA"}, {"IF_max_efectivo", "100000"}, {"IF_max_tarjeta", "50000"}});
        Impresora_Fiscal::dispositivos() = {&epson, &impresora.sim().control_epson(), &impresora.sim().control_hasar()};
        Impresora_Fiscal::enlazar_servicios_venta();
        Facturacion::espera_consulta_dispositivo() = [](int) {};
        epson.llenar_disco = [this] { disco.emplace(0); };
        carrito.agregar({"2", "Tornillo", "121", "242", "21"});
    }
    ~MostradorConFalla() {
        disco.reset();
        dialogo_.reset();
        Impresora_Fiscal::dispositivos() = {};
        Facturacion::servicios_fiscales() = previos;
    }

    // The dialog opened on the cart, as the clerk leaves it between presses.
    frmFacturar& dialogo() {
        if (!dialogo_) {
            dialogo_ = std::make_unique<frmFacturar>([this](int n) -> ListGrid* { return n == 1 ? &carrito.grilla : nullptr; });
            dialogo_->carrito = 1;
            dialogo_->vaciar_carrito = [this](int n) {
                vaciados << n;
                Carritos::operacion_carrito(carrito.carrito, t("vaciar"), t("1"), false);
            };
            dialogo_->Form_Load();
            dialogo_->findChild<QComboBox*>(t("Combo_iva"))->setCurrentText(t("F - CONSUMIDOR FINAL"));
            dialogo_->findChild<QLineEdit*>(t("Text_rz"))->setText(t("Juan Pérez"));
        }
        return *dialogo_;
    }
    // "Imprimir Ticket": the boxes it shows, in order.
    QStringList pulsar() {
        impresora.dialogos.llamadas.clear();
        dialogo().findChild<QPushButton*>(t("Command_imprimir"))->click();
        return impresora.dialogos.mensajes();
    }
    QString referencia() { return dialogo().findChild<QLineEdit*>(t("Text_referenciaExterna"))->text(); }
    // The printer closes the ticket and then tells nothing, not even its number.
    void cierre_sin_respuesta_ni_numero() {
        epson.fallas = {{t("CerrarComprobante"), FallaLlamada::ActuaYNoResponde},
                        {t("ConsultarNumeroComprobanteUltimo"), FallaLlamada::NoResponde, 2, true}};
    }
    // The one sale waiting, as the boxes name it: its reference and date.
    QString venta_pendiente() {
        const QStringList archivos = Facturacion::archivos_ventas_pendientes();
        return archivos.size() == 1 ? t("referencia ") + referencia() + t(" del ") + Facturacion::leer_venta_pendiente(archivos.first()).fecha()
                                    : QString();
    }
    int tickets() const { return QDir(impresora.carpeta_impresora()).entryList({t("Tique Factura B*")}, QDir::Files).size(); }
    QString guardadas() const {
        return DB_Functions::obtener_valor(t("SELECT COUNT(*) FROM Brisolvek_facturas WHERE tipo = 'Factura'"), t("internal"));
    }

    Facturacion::Servicios_Fiscales previos = Facturacion::servicios_fiscales();
    ImpresoraPrueba impresora{t("Epson TM-T900FA")};
    BasesDemo bases;
    EpsonConUnaFalla epson{impresora.sim().biblioteca()};
    CarritosPrueba::CarritoSuelto carrito{1};
    QList<int> vaciados;
    std::optional<LimiteTamanoArchivos> disco;

private:
    std::unique_ptr<frmFacturar> dialogo_;
};

// The carts' hooks on a voucher in flight, as the application connects them at its start.
struct EnganchesDelCarrito {
    EnganchesDelCarrito() {
        Carritos::enganches().venta_sin_decidir = &Facturacion::venta_sin_decidir_del_carrito;
        Carritos::enganches().carrito_vaciado = &Facturacion::carrito_vaciado;
    }
    ~EnganchesDelCarrito() { Carritos::enganches() = {}; }
};

}  // namespace

// Each fault and the one box the press gives, the ticket and the stored sale beside it; then the
// same press once the fault is over sells (a voucher the fault left open in the printer does
// not refuse it) and says so in its own single box.
TEST(UnMensajePorFalla, CadaFallaDaUnaSolaCajaVerdadera) {
    using F = FallaLlamada;
    const QString impreso_con_error =
        t("La impresora fiscal informó un error, pero imprimió el ticket de esta venta: la venta se guardó con el comprobante 1.");
    const struct {
        const char* caso;
        QList<FallaEnLlamada> fallas;
        QString caja;  // "%1": the log's path
        int tickets;
        const char* guardadas;
        bool abierto;  // the printer holds the voucher open after it
        QString siguiente;
        bool comienzo = false;  // the box begins with `caja` (it goes on with the sale and its lines)
    } casos[] = {
        // The printer closed the ticket and its answer was lost: its "try again" is untrue.
        {"cierre impreso sin respuesta", {{t("CerrarComprobante"), F::ActuaYNoResponde}}, impreso_con_error, 1, "1", false,
         t("Se imprimió el Ticket Factura B 2")},
        // It refused the close, which may have printed all the same: the clerk is asked with the
        // paper at hand, never told to try again; released (the box's first answer), the voucher
        // the printer still holds is cancelled, and the next press prints.
        {"cierre rechazado", {{t("CerrarComprobante"), F::Rechaza}},
         t("No se sabe si la impresora fiscal imprimió el ticket de esta venta: la impresora fiscal no confirmó que cerró el ticket (no "
           "respondió al pedido de cerrarlo, o respondió con un error) y no tiene ningún comprobante de la letra B.\n"),
         0, "0", false, t("Se imprimió el Ticket Factura B 1"), true},
        // The disk fills halfway through the ticket: the one cause, told once; the voucher the
        // program could not note as cancelled stays open until the next press cancels it.
        {"disco lleno en un artículo", {{t("ImprimirItem"), F::DiscoLleno}},
         t("No se puede escribir el archivo de log %1 (el archivo supera el tamaño máximo permitido). La operación en curso se "
           "interrumpió; corrija la causa y vuelva a intentarla."),
         0, "0", true, t("Se imprimió el Ticket Factura B 1")},
        {"disco lleno al abrir", {{t("AbrirComprobante"), F::DiscoLleno}},
         t("No se puede escribir el archivo de log %1 (el archivo supera el tamaño máximo permitido). La operación en curso se "
           "interrumpió; corrija la causa y vuelva a intentarla."),
         0, "0", true, t("Se imprimió el Ticket Factura B 1")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        MostradorConFalla m;
        m.epson.fallas = c.fallas;
        const QString log = Carpetas::ruta_programa(t("Brisolvek.log"));
        const QStringList cajas = m.pulsar();
        if (c.comienzo) {
            ASSERT_EQ(cajas.size(), 1) << ImpresoraPrueba::texto(cajas);
            EXPECT_TRUE(cajas[0].startsWith(c.caja)) << cajas[0].toStdString();
        } else {
            EXPECT_EQ(cajas, QStringList{c.caja.contains(t("%1")) ? c.caja.arg(log) : c.caja}) << ImpresoraPrueba::texto(cajas);
        }
        m.disco.reset();
        EXPECT_EQ(m.tickets(), c.tickets);
        EXPECT_EQ(m.guardadas(), t(c.guardadas));
        EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());

        m.epson.fallas.clear();
        m.carrito.agregar({"1", "Arandela", "110,5", "110,5", "10,5"});
        // The cart changed under the open dialog: its total follows, as opening it again shows.
        m.dialogo().recalcular_carrito(0, 0);
        // A voucher the fault left open is cancelled first, and that press says so.
        if (c.abierto) {
            const QStringList cancelado = m.pulsar();
            EXPECT_EQ(cancelado, QStringList{t("ERR OPE001: No se puede abrir el ticket: la impresora fiscal tenía abierto un comprobante "
                                               "(Tique Factura B) de una venta que no se emitió, y se canceló. No se imprimió nada de esta "
                                               "venta: presione de nuevo para imprimir su ticket.")})
                << ImpresoraPrueba::texto(cancelado);
            EXPECT_EQ(m.tickets(), c.tickets);
        }
        const QStringList despues = m.pulsar();
        EXPECT_EQ(despues, QStringList{c.siguiente}) << ImpresoraPrueba::texto(despues);
        EXPECT_EQ(m.tickets(), c.tickets + 1);
        EXPECT_FALSE(m.impresora.sim().comprobante_abierto());
    }
}

// The printer closed the ticket and then told nothing, not even its number: whether the ticket
// exists is not known, and the one box says so. Emptying that cart asks with the sale in view;
// once the printer answers, the sale is stored under its number and nothing is said of a cart
// the clerk emptied.
TEST(UnMensajePorFalla, CierreSinRespuestaNiNumeroYElCarritoVaciado) {
    MostradorConFalla m;
    const EnganchesDelCarrito enganches;
    m.cierre_sin_respuesta_ni_numero();
    EXPECT_EQ(m.pulsar(), QStringList{t("No se sabe si la impresora fiscal imprimió el ticket de esta venta (la impresora fiscal no "
                                        "informó su último comprobante). La venta queda pendiente y se guardará con el número que la "
                                        "impresora informe, al volver a facturar o al abrir el programa. No vuelva a facturar este "
                                        "carrito.")});
    EXPECT_EQ(m.tickets(), 1);
    EXPECT_EQ(m.guardadas(), t("0"));
    ASSERT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);
    const QString referencia = m.referencia();
    // Leaving the program now, the exit question names that sale.
    const QString fecha = Facturacion::leer_venta_pendiente(Facturacion::archivos_ventas_pendientes().first()).fecha();
    EXPECT_EQ(Facturacion::ventas_pendientes_al_salir(),
              QStringList{t("ticket de la referencia ") + referencia + t(" del ") + fecha + t(", total $ 242,00")});

    m.impresora.dialogos.llamadas.clear();
    m.impresora.dialogos.respuestas = {Dialogos::Respuesta::Si};
    Carritos::operacion_carrito(m.carrito.carrito, t("vaciar"), t("1"), true);
    EXPECT_EQ(m.impresora.dialogos.mensajes(),
              QStringList{t("La venta de este carrito (referencia ") + referencia +
                          t(") espera saber si se emitió su comprobante. Vaciar el carrito no la anula: si el comprobante se emitió, la "
                            "venta se guardará igual; no la vuelva a facturar.\n\n¿Está seguro de vaciar el carrito de compras?")});
    EXPECT_EQ(m.carrito.grilla.Rows(), 0);

    // The printer answers again; the program starts with the sale waiting.
    m.epson.fallas.clear();
    m.impresora.dialogos.llamadas.clear();
    EXPECT_EQ(Facturacion::guardar_ventas_pendientes(true).size(), 1);
    // The program did not close in between: the box says nothing of a closing, nor of a cart.
    const QStringList cajas = m.impresora.dialogos.mensajes();
    // Stored, the sale on this printer is known by the ticket's number.
    EXPECT_EQ(cajas, QStringList{t("Se guardaron las ventas que habían quedado pendientes:\n- referencia 1 del ") + fecha +
                                 t(" con el ticket que la impresora había impreso sin que se guardara la venta: comprobante B 1")})
        << ImpresoraPrueba::texto(cajas);
    EXPECT_EQ(m.guardadas(), t("1"));
    EXPECT_EQ(m.tickets(), 1);
}

// The printer stopped answering before the ticket's close was asked for: the ticket was not
// issued, and the one box says so, not that it may have printed. Once the printer answers, the
// press settles that sale as not printed, cancels the voucher left open (and says so), and the
// press after prints the ticket.
TEST(UnMensajePorFalla, SinRespuestaAntesDelCierreElTicketNoSeEmitio) {
    MostradorConFalla m;
    m.epson.fallas = {{t("ImprimirItem"), FallaLlamada::NoResponde},
                      {t("ConsultarNumeroComprobanteUltimo"), FallaLlamada::NoResponde, 2, true}};
    const QStringList cajas = m.pulsar();
    EXPECT_EQ(cajas, QStringList{t("La impresora fiscal dejó de responder antes de que se le pidiera cerrar el ticket de esta venta (la "
                                   "impresora fiscal no informó su último comprobante), así que el ticket no se emitió. Revise la impresora "
                                   "(encendida, conectada, con papel) y presione de nuevo: antes de imprimir se confirmará con la "
                                   "impresora.")})
        << ImpresoraPrueba::texto(cajas);
    EXPECT_EQ(m.tickets(), 0);
    EXPECT_EQ(m.guardadas(), t("0"));
    EXPECT_FALSE(m.impresora.sim().funciones().contains(t("CerrarComprobante")));

    m.epson.fallas.clear();
    const QStringList cancelado = m.pulsar();
    EXPECT_EQ(cancelado, QStringList{t("ERR OPE001: No se puede abrir el ticket: la impresora fiscal tenía abierto un comprobante (Tique "
                                       "Factura B) de una venta que no se emitió, y se canceló. No se imprimió nada de esta venta: presione "
                                       "de nuevo para imprimir su ticket.")})
        << ImpresoraPrueba::texto(cancelado);
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
    EXPECT_EQ(m.pulsar(), QStringList{t("Se imprimió el Ticket Factura B 1")});
    EXPECT_EQ(m.tickets(), 1);
    EXPECT_EQ(m.guardadas(), t("1"));
}

// A ticket the printer printed while the program did not learn it (the close answered nothing,
// nor did the number after it), found at the next press once the printer answers: pressed on
// the same cart, it is this cart's ticket and the box says so; on a cart emptied and filled
// with another sale, it is an earlier sale's. Either way it is stored once under its number.
TEST(UnMensajePorFalla, TicketRecuperadoDiceDeQueVentaEs) {
    const struct {
        const char* caso;
        bool otra_venta;
        QString ticket;  // "%1": the pending sale's reference and date; "%2": its lines
        QStringList despues;
        int tickets;
    } casos[] = {
        {"el mismo carrito, presionado otra vez", false,
         t("La impresora fiscal había impreso el ticket 1 de este carrito (%1) sin que se guardara la venta. Se guardó ahora con ese "
           "número.\n\nLa venta: %2"),
         {}, 1},
        {"otra venta en el carrito vaciado", true,
         t("La impresora fiscal había impreso el ticket 1 de una venta anterior (%1) sin que se guardara. Se guardó ahora con ese "
           "número.\n\nLa venta: %2"),
         {t("No se imprimió todavía el ticket de esta venta: antes se guardó la venta del ticket 1, como se indicó. Si esta venta es la "
            "misma, no la facture de nuevo; si es otra, presione otra vez para imprimir su ticket.")},
         1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        MostradorConFalla m;
        const EnganchesDelCarrito enganches;
        m.cierre_sin_respuesta_ni_numero();
        const QStringList primera = m.pulsar();
        ASSERT_EQ(primera.size(), 1);
        EXPECT_TRUE(primera.first().startsWith(t("No se sabe si la impresora fiscal imprimió el ticket de esta venta"))) << primera.first().toStdString();
        const QString pendiente = m.venta_pendiente();
        ASSERT_FALSE(pendiente.isEmpty());

        m.epson.fallas.clear();
        if (c.otra_venta) {
            Carritos::operacion_carrito(m.carrito.carrito, t("vaciar"), t("1"), false);
            m.carrito.agregar({"1", "Arandela", "110,5", "110,5", "10,5"});
            m.dialogo().recalcular_carrito(0, 0);
        }
        const QStringList cajas = m.pulsar();
        EXPECT_EQ(cajas, QStringList{c.ticket.arg(pendiente, t("total $ 242,00\n    2 x Tornillo"))} + c.despues) << ImpresoraPrueba::texto(cajas);
        EXPECT_EQ(m.tickets(), c.tickets);
        EXPECT_EQ(m.guardadas(), t("1"));
        EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
        // This cart's ticket finishes the cart; another sale's leaves this one to be printed.
        EXPECT_EQ(m.vaciados, c.otra_venta ? QList<int>{} : QList<int>{1});
    }
}

// The same cart pressed again while the printer still tells nothing of its ticket: the box
// speaks of this cart's ticket, not of an earlier sale's, and nothing is printed; once the
// printer answers, the next press stores that ticket's sale once.
TEST(UnMensajePorFalla, TicketDeEsteCarritoSinDecidirNoEsDeOtraVenta) {
    MostradorConFalla m;
    const EnganchesDelCarrito enganches;
    m.cierre_sin_respuesta_ni_numero();
    ASSERT_EQ(m.pulsar().size(), 1);
    const QString pendiente = m.venta_pendiente();
    ASSERT_FALSE(pendiente.isEmpty());

    const QStringList otra_vez = m.pulsar();
    EXPECT_EQ(otra_vez, QStringList{t("No se imprimió otro ticket: la impresora fiscal todavía no dijo si imprimió el ticket de este carrito (la "
                                      "impresora fiscal no informó su último comprobante). No lo facture de otra forma: puede que su ticket "
                                      "esté impreso. Revise la impresora (encendida, conectada, con papel) y presione de nuevo: se le "
                                      "volverá a preguntar antes de imprimir.")})
        << ImpresoraPrueba::texto(otra_vez);
    EXPECT_EQ(m.tickets(), 1);
    EXPECT_EQ(m.guardadas(), t("0"));
    EXPECT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);
    EXPECT_TRUE(m.vaciados.isEmpty());

    m.epson.fallas.clear();
    const QStringList cajas = m.pulsar();
    EXPECT_EQ(cajas, QStringList{t("La impresora fiscal había impreso el ticket 1 de este carrito (") + pendiente +
                                 t(") sin que se guardara la venta. Se guardó ahora con ese número.\n\nLa venta: total $ 242,00\n    2 x Tornillo")})
        << ImpresoraPrueba::texto(cajas);
    EXPECT_EQ(m.tickets(), 1);
    EXPECT_EQ(m.guardadas(), t("1"));
    EXPECT_EQ(m.vaciados, QList<int>{1});
}

// The printer answers the close of the shop's first B ticket as done and prints nothing: no B
// ticket exists, so the clerk may only release the sale or leave it for later. Left for later,
// the cart stays that very sale (under the reference its record was written with), so the next
// press asks about this cart's ticket again, never an earlier sale's; released, that press
// prints it, once.
TEST(UnMensajePorFalla, CierreSinImprimirElCarritoSigueSiendoEsaVenta) {
    MostradorConFalla m;
    const EnganchesDelCarrito enganches;
    const QString para_mas_tarde = t(
        "La impresora fiscal dijo que cerró el ticket de esta venta, pero su último comprobante no cambió. Como indicó, queda sin decidir si "
        "es el de esta venta: se le volverá a preguntar al volver a facturar y al abrir el programa, y mientras tanto no se imprime otro "
        "ticket en esta impresora. No guarde este carrito de otra forma: la venta quedaría guardada dos veces.");
    const auto decisiones = [&] {
        return std::count_if(m.impresora.dialogos.llamadas.cbegin(), m.impresora.dialogos.llamadas.cend(),
                             [](const DialogosGuion::Llamada& l) { return l.titulo == t("Comprobante sin decidir"); });
    };
    m.epson.fallas = {{t("CerrarComprobante"), FallaLlamada::CierraSinImprimir}};
    const QString referencia = m.referencia();
    const struct {
        const char* paso;
        Dialogos::Respuesta respuesta;
        QString caja;  // the press's own box after the question
    } pasos[] = {
        {"se deja para más tarde al imprimir", Dialogos::Respuesta::Cancelar, para_mas_tarde},
        {"se deja para más tarde otra vez", Dialogos::Respuesta::Cancelar, para_mas_tarde},
        {"no es esta venta: se imprime", Dialogos::Respuesta::Aceptar, t("Se imprimió el Ticket Factura B 1")},
    };
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.paso);
        m.impresora.dialogos.respuestas = {p.respuesta};
        const QStringList cajas = m.pulsar();
        m.epson.fallas.clear();
        EXPECT_EQ(decisiones(), 1);
        EXPECT_EQ(cajas.mid(1), QStringList{p.caja}) << ImpresoraPrueba::texto(cajas);
        // Undecided, the dialog keeps the sale's own reference.
        if (p.respuesta == Dialogos::Respuesta::Cancelar) {
            EXPECT_EQ(m.referencia(), referencia);
        }
    }
    EXPECT_EQ(m.tickets(), 1);
    EXPECT_EQ(m.guardadas(), t("1"));
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
    EXPECT_EQ(m.vaciados, QList<int>{1});
}
