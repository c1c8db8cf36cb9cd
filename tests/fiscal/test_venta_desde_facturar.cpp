// A sale finished from the invoicing dialog through the real facade: a ticket on the
// simulated printer, a refusing printer, and an electronic invoice against the fake tax
// authority up to its completed dialog with the QR of the stored invoice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <utility>

#include "carts/carritos_prueba.h"
#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/indicadores.h"
#include "core/numeros.h"
#include "core/validaciones.h"
#include "core/servicios_afip.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "fiscal/impresora_prueba.h"
#include "fiscal/plantillas_afip.h"
#include "fiscal/qr_afip.h"
#include "fiscal/servicios_venta.h"
#include "fiscal/tienda_electronica_prueba.h"
#include "invoicing/frmfacturar.h"
#include "fiscal/al_mostrarse_completado.h"
#include "invoicing/frmfacturar_completado.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/venta_prueba.h"
#include "invoicing/ventas_pendientes.h"
#include "platform/impresora_fiscal_simulada.h"
#include "support/bases_demo.h"
#include "support/cliente_web_prueba.h"
#include "support/dialogos_guion.h"
#include "support/limites_prueba.h"
#include "support/servidor_afip_prueba.h"

namespace CF = Configuracion_Fiscal;
using CarritosPrueba::ajustes;
using CarritosPrueba::t;

namespace {

QString valor(const QString& sql) { return DB_Functions::obtener_valor(sql, QStringLiteral("internal")); }

// The invoicing dialog on cart 1, its sale points bound to the facade as the program binds
// them; the facsimile is only recorded.
struct Caja {
    Facturacion::Servicios_Fiscales previos = Facturacion::servicios_fiscales();
    CarritosPrueba::CarritoSuelto carrito{1};
    QList<int> vaciados;
    QStringList facsimiles;
    int cerrados = 0;

    Caja() {
        CarritosPrueba::ajustes_base();
        ajustes({{"impresora_fiscal", "1"}, {"IF_max_efectivo", "100000"}, {"IF_max_tarjeta", "50000"}});
        Impresora_Fiscal::enlazar_servicios_venta();
        auto& s = Facturacion::servicios_fiscales();
        s.armar_QR_AFIP = &Impresora_Fiscal::armar_QR_AFIP;
        s.encode_base64 = &Impresora_Fiscal::encode_base64;
        s.imprimir_facsimil_FE = [this](ListGrid*, qint32 id, bool abrir, double, double, bool, bool, const QString&, const QString&) {
            facsimiles << QStringLiteral("%1 %2").arg(id).arg(abrir);
        };
        carrito.agregar({"2", "Tornillo", "121", "242", "21"});
        carrito.agregar({"1", "Arandela", "110,5", "110,5", "10,5"});
    }
    ~Caja() { Facturacion::servicios_fiscales() = previos; }

    // The dialog as it opens, then with a customer typed.
    std::unique_ptr<frmFacturar> abrir_sin_cliente() {
        auto d = std::make_unique<frmFacturar>([this](int n) -> ListGrid* { return n == 1 ? &carrito.grilla : nullptr; });
        d->carrito = 1;
        d->vaciar_carrito = [this](int n) { vaciados << n; };
        d->Form_Load();
        QObject::connect(d.get(), &QDialog::accepted, [this] { ++cerrados; });
        return d;
    }
    std::unique_ptr<frmFacturar> abrir() {
        auto d = abrir_sin_cliente();
        d->findChild<QComboBox*>(t("Combo_iva"))->setCurrentText(t("F - CONSUMIDOR FINAL"));
        d->findChild<QLineEdit*>(t("Text_rz"))->setText(t("Juan Pérez"));
        d->findChild<QLineEdit*>(t("Text_cuit"))->setText(t("28123456"));
        d->findChild<QComboBox*>(t("Combo_tipo_doc"))->setCurrentText(t("DNI"));
        return d;
    }
};

// A shop with an Epson printer, simulated (the TM-T900FA unless told), and the demo databases.
struct TiendaEpson {
    ImpresoraPrueba p;
    BasesDemo bases;
    explicit TiendaEpson(const char* modelo = "Epson TM-T900FA") : p(t(modelo)) {
        ImpresoraPrueba::configurar(t(modelo), t("COM2"), t("9600"));
        ajustes({{"IF_Modelo", modelo}});
    }
};

// The printer's number asked again without the pauses between, while it lives.
struct SinPausas {
    std::function<void(int)> espera = Facturacion::espera_consulta_dispositivo();
    SinPausas() { Facturacion::espera_consulta_dispositivo() = [](int) {}; }
    ~SinPausas() { Facturacion::espera_consulta_dispositivo() = espera; }
};

QString leer_archivo(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

TEST(VentaDesdeFacturar, TicketEnLaImpresoraSimulada) {
    TiendaEpson tienda;
    ImpresoraPrueba& p = tienda.p;
    Caja caja;
    auto d = caja.abrir();
    QPushButton* imprimir = d->findChild<QPushButton*>(t("Command_imprimir"));
    ASSERT_EQ(imprimir->text(), t("Imprimir Ticket"));
    imprimir->click();

    const QString ticket = leer_archivo(QDir(p.carpeta_impresora()).filePath(t("Tique Factura B 0001-00000001.txt")));
    EXPECT_TRUE(ticket.contains(t("Tornillo"))) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains(t("Arandela"))) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains(t("TOTAL 352,50"))) << ticket.toStdString();
    // Stored once, under the number the printer gave the ticket, with both lines.
    EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas WHERE tipo = 'Factura'")), t("1"));
    const QString id = valor(t("SELECT id FROM Brisolvek_facturas WHERE tipo = 'Factura' AND nro_referencia = '1'"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_factura_items WHERE factura_id = ") + id), t("2"));
    EXPECT_TRUE(p.dialogos.mensajes().contains(t("Se imprimió el Ticket Factura B 1")));
    EXPECT_EQ(caja.vaciados, QList<int>{1});
    EXPECT_EQ(caja.cerrados, 1);
    EXPECT_TRUE(caja.facsimiles.isEmpty());
}

TEST(VentaDesdeFacturar, TicketConLaCondicionComoAbreCobraLoQueSeGuarda) {
    TiendaEpson tienda;
    ImpresoraPrueba& p = tienda.p;
    Caja caja;
    auto d = caja.abrir_sin_cliente();
    EXPECT_EQ(d->findChild<QComboBox*>(t("Combo_iva"))->currentText(), t("F - CONSUMIDOR FINAL"));
    EXPECT_TRUE(d->findChild<QComboBox*>(t("Combo_tipo_doc"))->isEnabled());
    d->findChild<QPushButton*>(t("Command_imprimir"))->click();

    const QString ticket = leer_archivo(QDir(p.carpeta_impresora()).filePath(t("Tique Factura B 0001-00000001.txt")));
    EXPECT_TRUE(ticket.contains(t("TOTAL 352,50"))) << ticket.toStdString();
    EXPECT_EQ(valor(t("SELECT Total FROM Brisolvek_facturas WHERE tipo = 'Factura'")), t("352,5"));
    EXPECT_EQ(valor(t("SELECT cliente FROM Brisolvek_facturas WHERE tipo = 'Factura'")), t("F - CONSUMIDOR FINAL"));

    // Over the cash limit the consumer's data are asked for, as the condition says.
    ajustes({{"IF_max_efectivo", "300"}});
    auto e = caja.abrir_sin_cliente();
    p.dialogos.llamadas.clear();
    e->findChild<QPushButton*>(t("Command_imprimir"))->click();
    EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas WHERE tipo = 'Factura'")), t("1"));
    ASSERT_FALSE(p.dialogos.llamadas.isEmpty());
    EXPECT_EQ(p.dialogos.llamadas.first().titulo, t("Faltan los datos del cliente"));
}

TEST(VentaDesdeFacturar, TicketDelControlEpsonCobraLoQueSeGuardaSeaCualSeaLaCondicion) {
    // The control adds the VAT to the prices of an A receipt only: the receipt's letter, not
    // the buyer's condition, says which prices go.
    const struct {
        const char* comercio;
        const char* comprador;
        const char* clase;
    } casos[] = {
        {"I - IVA RESPONSABLE INSCRIPTO", "F - CONSUMIDOR FINAL", "Factura B"},
        {"I - IVA RESPONSABLE INSCRIPTO", "I - IVA RESPONSABLE INSCRIPTO", "Factura A"},
        {"I - IVA RESPONSABLE INSCRIPTO", "M - RESPONSABLE MONOTRIBUTO", "Factura A"},
        {"I - IVA RESPONSABLE INSCRIPTO", "E - IVA EXENTO", "Factura B"},
        {"I - IVA RESPONSABLE INSCRIPTO", "S - SUJETO NO CATEGORIZADO", "Factura B"},
        {"I - IVA RESPONSABLE INSCRIPTO", "A - IVA NO ALCANZADO", "Factura B"},
        {"M - RESPONSABLE MONOTRIBUTO", "F - CONSUMIDOR FINAL", "Factura C"},
        {"M - RESPONSABLE MONOTRIBUTO", "I - IVA RESPONSABLE INSCRIPTO", "Factura C"},
        {"M - RESPONSABLE MONOTRIBUTO", "M - RESPONSABLE MONOTRIBUTO", "Factura C"},
        {"M - RESPONSABLE MONOTRIBUTO", "A - IVA NO ALCANZADO", "Factura C"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.comercio) + " / " + caso.comprador);
        TiendaEpson tienda("Epson");
        ImpresoraPrueba& p = tienda.p;
        Caja caja;
        ajustes({{"IF_tipo_IVA", caso.comercio}});
        auto d = caja.abrir_sin_cliente();
        d->findChild<QComboBox*>(t("Combo_iva"))->setCurrentText(t(caso.comprador));
        d->findChild<QLineEdit*>(t("Text_rz"))->setText(t("Obras SA"));
        d->findChild<QLineEdit*>(t("Text_cuit"))->setText(t("30712345671"));
        d->findChild<QLineEdit*>(t("Text_dom"))->setText(t("Mitre 10"));
        d->findChild<QPushButton*>(t("Command_imprimir"))->click();

        ASSERT_EQ(p.sim().ultimo_numero(t(caso.clase)), 1) << p.dialogos.mensajes().join(t("|")).toStdString();
        EXPECT_EQ(valor(t("SELECT Total FROM Brisolvek_facturas WHERE tipo = 'Factura'")).toStdString(), "352,5");
        EXPECT_EQ(Numeros::texto_numero(p.sim().total_del_dia()).toStdString(), "352,5");
    }
}

TEST(VentaDesdeFacturar, ImpresoraQueNoRespondeNoGuardaNada) {
    TiendaEpson tienda;
    ImpresoraPrueba& p = tienda.p;
    p.sim().fallar(t("Conectar"), 1);
    Caja caja;
    auto d = caja.abrir();
    QPushButton* imprimir = d->findChild<QPushButton*>(t("Command_imprimir"));
    imprimir->click();
    EXPECT_FALSE(p.dialogos.mensajes().isEmpty());  // the facade's own message
    EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas")), t("0"));
    EXPECT_TRUE(caja.vaciados.isEmpty());
    EXPECT_EQ(caja.cerrados, 0);
    EXPECT_TRUE(d->isEnabled());
    EXPECT_TRUE(imprimir->isEnabled());
    EXPECT_EQ(p.sim().ultimo_numero(t("Tique Factura B")), 0);
    // Once the printer answers, the same dialog prints and stores the sale.
    p.sim().quitar_fallas();
    imprimir->click();
    EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas WHERE tipo = 'Factura'")), t("1"));
}

// The TM-T900FA's number is the last voucher it CLOSED: two sales store the numbers printed.
TEST(VentaDesdeFacturar, CadaVentaGuardaElNumeroQueImprimio) {
    TiendaEpson tienda;
    ImpresoraPrueba& p = tienda.p;
    Caja caja;
    for (const char* numero : {"1", "2"}) {
        auto d = caja.abrir();
        d->findChild<QPushButton*>(t("Command_imprimir"))->click();
        EXPECT_EQ(p.dialogos.mensajes().value(0), t("Se imprimió el Ticket Factura B ") + t(numero));
        EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas WHERE tipo = 'Factura' AND nro_referencia = '") + t(numero) + t("'")),
                  t("1"));
        EXPECT_TRUE(QFile::exists(QDir(p.carpeta_impresora()).filePath(t("Tique Factura B 0001-0000000") + t(numero) + t(".txt"))));
        p.dialogos.llamadas.clear();
    }
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
}

namespace {

// The press's box once the clerk left the printer's undecided ticket for later.
const QString kParaMasTarde = t(
    "La impresora fiscal dijo que cerró el ticket de esta venta, pero su último comprobante no cambió. Como indicó, queda sin decidir si es "
    "el de esta venta: se le volverá a preguntar al volver a facturar y al abrir el programa, y mientras tanto no se imprime otro ticket en "
    "esta impresora. No guarde este carrito de otra forma: la venta quedaría guardada dos veces.");

// The boxes of the clerk's decision on an undecided voucher.
QList<DialogosGuion::Llamada> preguntas_decision(const DialogosGuion& dialogos) {
    QList<DialogosGuion::Llamada> lista;
    for (const auto& l : dialogos.llamadas)
        if (l.titulo == t("Comprobante sin decidir")) lista << l;
    return lista;
}

// A first B ticket (sale a) is printed as B 1; then the printer answers the close of sale b's
// ticket without printing it (a switch-off then drops the receipt it held open), so its last B
// number stays 1. A ticket printed after B 1 is never B 1: the box, shown the number before
// and now, offers only to release sale b or to leave it for later. Asked at the print, the
// clerk leaves it for later, and at the next sale's press releases it; the printer then prints
// that sale's ticket, number 2. When sale a is still stored under B 1 (`guardada`), the
// box says so: a voucher is stored once.
struct TicketSinDecidir {
    const char* caso;
    bool guardada;
};

void ticket_sin_decidir(const TicketSinDecidir& caso) {
    SCOPED_TRACE(caso.caso);
    TiendaEpson tienda("Epson");
    ImpresoraPrueba& p = tienda.p;
    Caja caja;
    auto a = caja.abrir();
    a->findChild<QPushButton*>(t("Command_imprimir"))->click();
    const QString primera = a->findChild<QLineEdit*>(t("Text_referenciaExterna"))->text();
    ASSERT_EQ(p.sim().ultimo_numero(t("Factura B")), 1) << p.dialogos.mensajes().join(t("|")).toStdString();
    ASSERT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas WHERE letra = 'B' AND nro_ticket = 1")), t("1"));
    // Otherwise the printer's B 1 is no sale of this database (one restored from before it).
    if (!caso.guardada) {
        ASSERT_TRUE(DB_Functions::ejecutar_sql(t("DELETE FROM Brisolvek_facturas WHERE letra = 'B'"), t("internal")));
    }

    auto& servicios = Facturacion::servicios_fiscales();
    const auto cerrar = servicios.IF_Close;
    servicios.IF_Close = [](const QString&, const QString&, const QString&, bool, double, double) { return true; };
    p.dialogos.llamadas.clear();
    p.dialogos.respuestas = {Dialogos::Respuesta::Cancelar};
    auto b = caja.abrir();
    b->findChild<QPushButton*>(t("Command_imprimir"))->click();
    servicios.IF_Close = cerrar;
    p.reiniciar();
    const QString referencia = b->findChild<QLineEdit*>(t("Text_referenciaExterna"))->text();
    ASSERT_EQ(p.sim().ultimo_numero(t("Factura B")), 1);
    ASSERT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1) << p.dialogos.mensajes().join(t("|")).toStdString();
    ASSERT_EQ(preguntas_decision(p.dialogos).size(), 1) << p.dialogos.mensajes().join(t("|")).toStdString();
    const DialogosGuion::Llamada pregunta = preguntas_decision(p.dialogos).first();
    EXPECT_EQ(pregunta.botones, Dialogos::Botones::AceptarCancelar);
    EXPECT_EQ(pregunta.porDefecto, Dialogos::Respuesta::Cancelar);
    QStringList partes{t("letra B"), t("era el 1\n"), t("de la letra B el 1."), t("2 x Tornillo"), t("referencia ") + referencia};
    if (caso.guardada) partes << t("el número 1 de la impresora ya es el de la venta guardada (referencia ") + primera;
    else partes << t("el número 1 es el que la impresora ya tenía antes de imprimir, y un ticket impreso después no puede tenerlo");
    for (const QString& parte : partes)
        EXPECT_TRUE(pregunta.texto.contains(parte)) << parte.toStdString() << "\n" << pregunta.texto.toStdString();
    EXPECT_FALSE(pregunta.texto.contains(t("Sí: es esta venta"))) << pregunta.texto.toStdString();
    EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas WHERE letra = 'B'")), caso.guardada ? t("1") : t("0"));
    // Left for later, the press says so and keeps the cart as that sale: not known printed.
    EXPECT_EQ(p.dialogos.mensajes().mid(1), QStringList{kParaMasTarde}) << p.dialogos.mensajes().join(t("|")).toStdString();
    EXPECT_EQ(caja.vaciados, QList<int>{1});  // sale a's only
    // The next sale's press asks the clerk again before anything is printed.
    p.dialogos.llamadas.clear();
    p.dialogos.respuestas = {Dialogos::Respuesta::Aceptar};
    auto c = caja.abrir();
    QPushButton* imprimir = c->findChild<QPushButton*>(t("Command_imprimir"));
    imprimir->click();
    EXPECT_EQ(preguntas_decision(p.dialogos).size(), 1) << p.dialogos.mensajes().join(t("|")).toStdString();
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
    const QString registro = leer_archivo(Carpetas::ruta_programa(t("Brisolvek.log")));
    EXPECT_TRUE(registro.contains(t("no es el de esa venta: se libera"))) << registro.toStdString();
    EXPECT_TRUE(registro.contains(t("No se ofrece guardar el ticket 1 de la impresora fiscal (referencia ") + referencia))
        << registro.toStdString();
    EXPECT_EQ(p.sim().ultimo_numero(t("Factura B")), 2);
    const QString siguiente = c->findChild<QLineEdit*>(t("Text_referenciaExterna"))->text();
    QStringList esperadas{t("2|") + siguiente};
    if (caso.guardada) esperadas.prepend(t("1|") + primera);
    EXPECT_EQ(filas_clientes(t("SELECT nro_ticket || '|' || nro_referencia FROM Brisolvek_facturas WHERE letra = 'B' ORDER BY nro_ticket")),
              esperadas);
}

}  // namespace

TEST(VentaDesdeFacturar, TicketSinDecidirConElNumeroDeAntesSoloSeLibera) {
    for (const TicketSinDecidir& caso : {TicketSinDecidir{"B 1 de ninguna venta guardada", false}, TicketSinDecidir{"B 1 ya guardado", true}})
        ticket_sin_decidir(caso);
}

// The printer answers the close of the shop's first B ticket as done without printing it: it
// holds no B ticket at all, so there is no number to store the sale under (a ticket 0 does not
// exist). The clerk is shown that, and may only release the sale or leave it for later; left
// for later, the cart stays that sale. Pressed again and released, the same press prints it as
// B 1.
TEST(VentaDesdeFacturar, TicketSinDecidirSinNingunTicketDeLaLetraNoSeOfreceGuardar) {
    TiendaEpson tienda("Epson");
    ImpresoraPrueba& p = tienda.p;
    Caja caja;
    auto& servicios = Facturacion::servicios_fiscales();
    const auto cerrar = servicios.IF_Close;
    servicios.IF_Close = [](const QString&, const QString&, const QString&, bool, double, double) { return true; };
    p.dialogos.respuestas = {Dialogos::Respuesta::Cancelar};
    auto d = caja.abrir();
    QPushButton* imprimir = d->findChild<QPushButton*>(t("Command_imprimir"));
    imprimir->click();
    servicios.IF_Close = cerrar;
    p.reiniciar();
    const QString referencia = d->findChild<QLineEdit*>(t("Text_referenciaExterna"))->text();
    ASSERT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1) << p.dialogos.mensajes().join(t("|")).toStdString();
    const QString fecha = Facturacion::leer_venta_pendiente(Facturacion::archivos_ventas_pendientes().first()).fecha();
    ASSERT_EQ(preguntas_decision(p.dialogos).size(), 1) << p.dialogos.mensajes().join(t("|")).toStdString();
    const DialogosGuion::Llamada pregunta = preguntas_decision(p.dialogos).first();
    EXPECT_EQ(pregunta.botones, Dialogos::Botones::AceptarCancelar);
    EXPECT_EQ(pregunta.porDefecto, Dialogos::Respuesta::Cancelar);
    EXPECT_EQ(pregunta.texto,
              t("No se sabe si la impresora fiscal imprimió el ticket de esta venta: la impresora fiscal dijo que cerró el ticket pero no tiene "
                "ningún comprobante de la letra B.\n\nSe pidió:\n    el ticket (letra B) de la venta referencia ") +
                  referencia + t(" del ") + fecha +
                  t(", total $ 352,50\n    2 x Tornillo\n    1 x Arandela\n    cuando la impresora no tenía ningún comprobante de esa letra\n\n"
                    "La impresora fiscal no tiene ningún comprobante de la letra B.\n\nNo puede guardarse como esta venta: sin ningún ticket de "
                    "la letra B en la impresora no hay un número con que guardarla. Si imprimió el ticket, elija Cancelar: la venta se guardará con "
                    "el número que la impresora informe.\nAceptar: no es esta venta. Se libera el pedido: la venta "
                    "no se guarda, y su carrito, si sigue abierto, puede facturarse de nuevo.\nCancelar: decidirlo más tarde. Mientras tanto no se imprime otro "
                    "ticket en esta impresora."));
    EXPECT_EQ(p.dialogos.mensajes().mid(1), QStringList{kParaMasTarde});
    EXPECT_TRUE(caja.vaciados.isEmpty());
    EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas")), t("0"));
    EXPECT_TRUE(leer_archivo(Carpetas::ruta_programa(t("Brisolvek.log")))
                    .contains(t("No se ofrece guardar el ticket que la impresora fiscal dijo cerrar (referencia ") + referencia));

    // The same cart pressed again: asked again, released, and printed in that press.
    p.dialogos.llamadas.clear();
    p.dialogos.respuestas = {Dialogos::Respuesta::Aceptar};
    imprimir->click();
    EXPECT_EQ(preguntas_decision(p.dialogos).size(), 1) << p.dialogos.mensajes().join(t("|")).toStdString();
    EXPECT_EQ(p.dialogos.mensajes().mid(1), QStringList{t("Se imprimió el Ticket Factura B 1")});
    EXPECT_TRUE(leer_archivo(Carpetas::ruta_programa(t("Brisolvek.log")))
                    .contains(t("El usuario indicó que el ticket que la impresora fiscal dijo cerrar (referencia ") + referencia +
                              t(" del ") + fecha + t(";; total $ 352;;50) no es el de esa venta: se libera sin guardarla")));
    EXPECT_EQ(filas_clientes(t("SELECT nro_ticket || '|' || letra FROM Brisolvek_facturas")), QStringList{t("1|B")});
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
    EXPECT_EQ(caja.vaciados, QList<int>{1});
}

// A refused open, item or payment cancels the voucher in progress: the clerk's second try
// prints exactly one ticket, for the one sale stored, and the printer's day holds it once.
// The Hasar, whose control reports a refusal, cancels as the Epson library does: no ticket
// of TOTAL 0,00 for a stored sale, no second cart on the first one's ticket. A refused close
// may have printed all the same: the clerk is asked, with the printer's paper at hand, and
// releasing it (the box's first answer) cancels the voucher the printer still holds.
TEST(VentaDesdeFacturar, RechazoYSegundoIntentoImprimenUnSoloTicket) {
    const SinPausas sin_pausas;
    const char* cierre = "No se sabe si la impresora fiscal imprimió el ticket de esta venta: la impresora fiscal no confirmó que cerró el ticket";
    const struct {
        const char* modelo;
        const char* funcion;
        const char* tipo;     // the ticket's voucher type, as its file is named
        const char* rechazo;  // what the clerk reads of the refusal
    } casos[] = {
        {"Epson TM-T900FA", "ImprimirItem", "Tique Factura B", "Un campo no tiene el formato que la impresora espera (código 0x02000004)"},
        {"Epson TM-T900FA", "CargarPago", "Tique Factura B", "Un campo no tiene el formato que la impresora espera (código 0x02000004)"},
        {"Epson TM-T900FA", "CerrarComprobante", "Tique Factura B", cierre},
        {"Hasar", "ImprimirItem", "Factura B", "Un campo no tiene el formato que la impresora espera (código 33554436)"},
        {"Hasar", "CerrarComprobante", "Factura B", cierre},
        // The Epson control answers a refusal with false, and says no more.
        {"Epson", "AbrirComprobante", "Factura B", "ERR OPE001"},
        {"Epson", "ImprimirItem", "Factura B", "ERR ADD001"},
        {"Epson", "CerrarComprobante", "Factura B", cierre},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.modelo) + " " + c.funcion);
        TiendaEpson tienda(c.modelo);
        ImpresoraPrueba& p = tienda.p;
        Caja caja;
        auto d = caja.abrir();
        d->findChild<QComboBox*>(t("Combo_FdP"))->setCurrentText(t("Tarjeta de Débito"));
        QPushButton* imprimir = d->findChild<QPushButton*>(t("Command_imprimir"));
        p.sim().fallar(t(c.funcion), ImpresoraFiscalSimulada::kCampoInvalido);
        QTest::mouseClick(imprimir, Qt::LeftButton);
        ASSERT_EQ(p.dialogos.mensajes().size(), 1) << ImpresoraPrueba::texto(p.dialogos.mensajes());
        EXPECT_TRUE(p.dialogos.mensajes()[0].contains(t(c.rechazo))) << p.dialogos.mensajes()[0].toStdString();
        EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas")), t("0"));
        EXPECT_FALSE(p.sim().comprobante_abierto());
        EXPECT_TRUE(QDir(p.carpeta_impresora()).entryList({t("*Factura*")}, QDir::Files).isEmpty());
        EXPECT_TRUE(caja.vaciados.isEmpty());
        EXPECT_TRUE(imprimir->isEnabled());

        p.sim().quitar_fallas();
        p.dialogos.llamadas.clear();
        QTest::mouseClick(imprimir, Qt::LeftButton);
        EXPECT_EQ(p.dialogos.mensajes(), QStringList({t("Se imprimió el Ticket Factura B 1")}));
        const QString archivo = t(c.tipo) + t(" 0001-00000001.txt");
        EXPECT_EQ(QDir(p.carpeta_impresora()).entryList({t("*Factura*")}, QDir::Files), QStringList({archivo}));
        const QString ticket = leer_archivo(QDir(p.carpeta_impresora()).filePath(archivo));
        EXPECT_EQ(ticket.count(t("Tornillo")), 1) << ticket.toStdString();
        EXPECT_TRUE(ticket.contains(t("TOTAL 352,50"))) << ticket.toStdString();
        EXPECT_EQ(p.sim().comprobantes_del_dia(), 1);
        EXPECT_EQ(Numeros::texto_numero(p.sim().total_del_dia()).toStdString(), "352,5");
        // The TM-T900FA's number is the sale's reference.
        if (QLatin1String(c.modelo) == QLatin1String("Epson TM-T900FA")) {
            EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas WHERE tipo = 'Factura' AND nro_referencia = '1'")), t("1"));
        }
        EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas WHERE tipo = 'Factura'")), t("1"));
        EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas")), t("1"));
        EXPECT_EQ(valor(t("SELECT Total FROM Brisolvek_facturas")), t("352,5"));
        EXPECT_EQ(caja.vaciados, QList<int>{1});
        EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
    }
}

// The printer prints the ticket and answers its close with an error, and its number lags one
// close behind until the fault is over: the clerk is never told to try again. Asked with the
// paper at hand, the clerk leaves it for later; once the printer answers its number, the next
// press stores the sale under that ticket, once, and nothing prints twice. On every model.
TEST(VentaDesdeFacturar, UnCierreConErrorQueImprimioNoSeVuelveAImprimir) {
    const SinPausas sin_pausas;
    // Every model whose tickets the printer's number decides.
    ASSERT_GE(modelos_con_numero().size(), 3) << modelos_con_numero().join(QLatin1Char(',')).toStdString();
    for (const QString& nombre : modelos_con_numero()) {
        SCOPED_TRACE(nombre.toStdString());
        const QByteArray modelo = nombre.toUtf8();
        TiendaEpson tienda(modelo.constData());
        ImpresoraPrueba& p = tienda.p;
        Caja caja;
        auto d = caja.abrir();
        QPushButton* imprimir = d->findChild<QPushButton*>(t("Command_imprimir"));
        p.sim().fallar_tras_hacer(t("CerrarComprobante"), ImpresoraFiscalSimulada::kCampoInvalido);
        p.sim().tras_llamada = [&p](const QString& funcion) {
            if (funcion == QLatin1String("CerrarComprobante")) p.sim().consultas_atrasadas = 1000;
        };
        p.dialogos.respuestas = {Dialogos::Respuesta::Cancelar};
        QTest::mouseClick(imprimir, Qt::LeftButton);
        p.sim().tras_llamada = nullptr;
        ASSERT_FALSE(p.dialogos.mensajes().isEmpty());
        EXPECT_TRUE(p.dialogos.mensajes()[0].startsWith(t("No se sabe si la impresora fiscal imprimió el ticket de esta venta")))
            << ImpresoraPrueba::texto(p.dialogos.mensajes());
        for (const QString& m : p.dialogos.mensajes()) EXPECT_FALSE(m.contains(t("Intente nuevamente"))) << m.toStdString();
        EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas")), t("0"));
        EXPECT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);

        // The printer answers again: the next press stores the ticket it printed, and stops there.
        p.sim().quitar_fallas();
        p.dialogos.llamadas.clear();
        QTest::mouseClick(imprimir, Qt::LeftButton);
        for (const QString& m : p.dialogos.mensajes()) EXPECT_FALSE(m.contains(t("Intente nuevamente"))) << m.toStdString();
        EXPECT_EQ(filas_clientes(t("SELECT nro_ticket || '|' || letra || '|' || Total FROM Brisolvek_facturas")), QStringList{t("1|B|352.5")});
        EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
        EXPECT_EQ(QDir(p.carpeta_impresora()).entryList({t("*Factura*")}, QDir::Files).size(), 1);
        EXPECT_EQ(p.sim().comprobantes_del_dia(), 1);
    }
}

// A buyer "IVA NO ALCANZADO" has no code in Epson's library. Such a buyer may be identified
// by a DNI, as a final consumer is: the document box takes it without a word, and the sale is
// refused once, naming the condition, as with a CUIT: never a ticket to an anonymous final
// consumer in its place.
TEST(VentaDesdeFacturar, CompradorIvaNoAlcanzadoConDniSeRechaza) {
    TiendaEpson tienda;
    ImpresoraPrueba& p = tienda.p;
    Caja caja;
    auto d = caja.abrir_sin_cliente();
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    QComboBox* iva = d->findChild<QComboBox*>(t("Combo_iva"));
    iva->setFocus();
    QTest::keyClick(iva, Qt::Key_A);
    ASSERT_EQ(iva->currentText(), t("A - IVA NO ALCANZADO"));
    QLineEdit* nombre = d->findChild<QLineEdit*>(t("Text_rz"));
    QTest::mouseClick(nombre, Qt::LeftButton);
    QTest::keyClicks(nombre, t("Juan Perez"));
    QComboBox* tipo = d->findChild<QComboBox*>(t("Combo_tipo_doc"));
    ASSERT_TRUE(tipo->isEnabled());
    tipo->setFocus();
    QTest::keyClick(tipo, Qt::Key_D);
    ASSERT_EQ(tipo->currentText(), t("DNI"));
    QLineEdit* cuit = d->findChild<QLineEdit*>(t("Text_cuit"));
    QTest::mouseClick(cuit, Qt::LeftButton);
    QTest::keyClicks(cuit, t("28123456"));
    QTest::keyClick(cuit, Qt::Key_Tab);  // leaving the box: its check
    EXPECT_EQ(p.dialogos.mensajes(), QStringList());
    EXPECT_EQ(cuit->text(), t("28123456"));
    p.dialogos.llamadas.clear();
    QPushButton* imprimir = d->findChild<QPushButton*>(t("Command_imprimir"));

    QTest::mouseClick(imprimir, Qt::LeftButton);
    EXPECT_EQ(p.dialogos.mensajes(),
              QStringList({t("ERR OPE001: No se puede abrir el ticket: la biblioteca de Epson no tiene un código para la condición de IVA "
                             "del comprador (A - IVA NO ALCANZADO). No se imprimió nada.")}));
    EXPECT_TRUE(p.argumentos("CargarDatosCliente").isEmpty());
    EXPECT_TRUE(p.argumentos("AbrirComprobante").isEmpty());
    EXPECT_TRUE(QDir(p.carpeta_impresora()).entryList({t("Tique*")}, QDir::Files).isEmpty());
    EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas")), t("0"));
    EXPECT_TRUE(caja.vaciados.isEmpty());
    EXPECT_TRUE(imprimir->isEnabled());
    EXPECT_TRUE(d->isEnabled());
}

// At 0 KB free the log refuses the press's first line: the press stops there, says why once,
// and the dialog comes back usable (its buttons, its window, no wait cursor); once the disk
// has room, the same press sells.
TEST(VentaDesdeFacturar, SinEspacioParaElLogElDialogoVuelveAUsarse) {
    for (const char* boton : {"Command_imprimir", "Command_registrar_pedido"}) {
        SCOPED_TRACE(boton);
        TiendaEpson tienda;
        ImpresoraPrueba& p = tienda.p;
        Caja caja;
        auto d = caja.abrir();
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        QPushButton* pulsado = d->findChild<QPushButton*>(t(boton));
        {
            LimiteTamanoArchivos lleno(0);
            QTest::mouseClick(pulsado, Qt::LeftButton);
        }
        ASSERT_EQ(p.dialogos.mensajes().size(), 1) << ImpresoraPrueba::texto(p.dialogos.mensajes());
        EXPECT_TRUE(p.dialogos.mensajes()[0].endsWith(t(". La operación en curso se interrumpió; corrija la causa y vuelva a intentarla.")))
            << p.dialogos.mensajes()[0].toStdString();
        EXPECT_TRUE(pulsado->isEnabled());
        EXPECT_TRUE(d->findChild<QPushButton*>(t("Command_imprimir"))->isEnabled());
        EXPECT_TRUE(d->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(General_Functions::en_modo_ocupado());
        EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas")), t("0"));
        EXPECT_EQ(p.sim().ultimo_numero(t("Tique Factura B")), 0);

        p.dialogos.llamadas.clear();
        QTest::mouseClick(pulsado, Qt::LeftButton);
        EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas")), t("1"));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

namespace {

// Scripted dialogs that free the disk once the clerk reads the first message.
struct DialogosQueLiberan : DialogosGuion {
    std::function<void()> al_mostrar;
    Respuesta mensaje(const QString& texto, Botones botones, Icono icono, const QString& titulo,
                      std::optional<Respuesta> porDefecto) override {
        if (al_mostrar) std::exchange(al_mostrar, nullptr)();
        return DialogosGuion::mensaje(texto, botones, icono, titulo, porDefecto);
    }
};

}  // namespace

// The disk fills right after the printer closed the ticket: the printed ticket is not a failed
// close. The clerk is told it was printed and the sale waits in its pending file, stored under
// the printed number at the next start; the cart goes, so it is not printed twice.
TEST(VentaDesdeFacturar, DiscoLlenoTrasElCierreGuardaLaVentaAlVolverAEmpezar) {
    TiendaEpson tienda;
    ImpresoraPrueba& p = tienda.p;
    Caja caja;
    auto d = caja.abrir();
    DialogosQueLiberan dialogos;
    std::optional<LimiteTamanoArchivos> lleno;
    p.sim().tras_llamada = [&](const QString& funcion) {
        if (funcion == t("CerrarComprobante") && !lleno) lleno.emplace(0);
    };
    dialogos.al_mostrar = [&] { lleno.reset(); };
    d->findChild<QPushButton*>(t("Command_imprimir"))->click();
    p.sim().tras_llamada = nullptr;
    lleno.reset();

    ASSERT_EQ(dialogos.mensajes().size(), 1) << ImpresoraPrueba::texto(dialogos.mensajes());
    const QString aviso = dialogos.mensajes()[0];
    EXPECT_TRUE(aviso.startsWith(t("Se emitió el ticket número 1 pero no se pudo guardar la venta: "))) << aviso.toStdString();
    EXPECT_TRUE(aviso.endsWith(t("La venta queda pendiente y se guardará al volver a facturar."))) << aviso.toStdString();
    EXPECT_FALSE(aviso.contains(t("conexión"))) << aviso.toStdString();
    EXPECT_EQ(QDir(p.carpeta_impresora()).entryList({t("Tique*")}, QDir::Files), QStringList({t("Tique Factura B 0001-00000001.txt")}));
    EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas")), t("0"));
    ASSERT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);
    EXPECT_EQ(caja.vaciados, QList<int>{1});
    EXPECT_EQ(caja.cerrados, 1);

    // The next start stores it under the number printed, once.
    p.reiniciar();
    dialogos.llamadas.clear();
    EXPECT_EQ(Facturacion::guardar_ventas_pendientes().size(), 1);
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
    EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas WHERE tipo = 'Factura' AND nro_referencia = '1'")), t("1"));
    EXPECT_EQ(valor(t("SELECT Total FROM Brisolvek_facturas")), t("352,5"));
    const QString id = valor(t("SELECT id FROM Brisolvek_facturas"));
    EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_factura_items WHERE factura_id = ") + id), t("2"));
    EXPECT_EQ(Facturacion::guardar_ventas_pendientes().size(), 0);
    EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas")), t("1"));
}

TEST(VentaDesdeFacturar, FacturaElectronicaHastaElDialogoCompletado) {
    TiendaElectronicaPrueba tienda;
    Caja caja;
    auto d = caja.abrir();
    QPushButton* imprimir = d->findChild<QPushButton*>(t("Command_imprimir"));
    ASSERT_EQ(imprimir->text(), t("Factura Electrónica"));
    QString cae_mostrado, qr;
    AlMostrarseCompletado responder([&](FrmFacturar_Completado& completado) {
        cae_mostrado = completado.findChild<QLabel*>(t("Label_CAE"))->text();
        qr = completado.texto_qr();
        completado.Command_facsimil_Click();
    });
    imprimir->click();

    ASSERT_FALSE(tienda.afip.llamadasWsfe.isEmpty());
    const QString cae = tienda.afip.llamadasWsfe.last().cae;
    ASSERT_EQ(cae.size(), 14);
    const QString id = valor(t("SELECT id FROM Brisolvek_facturas WHERE tipo = 'Factura' AND FE_CAE_numero = '") + cae + t("'"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(cae_mostrado, t("CAE: ") + cae);
    // The QR carries the stored invoice's data.
    ASSERT_TRUE(qr.startsWith(Internet_functions::kUrlPaginaQr)) << qr.toStdString();
    const QString datos = QString::fromLatin1(QByteArray::fromBase64(qr.mid(Internet_functions::kUrlPaginaQr.size()).toLatin1()));
    EXPECT_TRUE(datos.contains(t("\"codAut\":") + cae)) << datos.toStdString();
    EXPECT_EQ(caja.facsimiles, QStringList{id + t(" 1")});
    EXPECT_EQ(caja.vaciados, QList<int>{1});
    EXPECT_EQ(caja.cerrados, 1);
}

TEST(VentaDesdeFacturar, AfipQueRechazaDejaElDialogoAbierto) {
    TiendaElectronicaPrueba tienda;
    tienda.afip.guionWsfe = {{}, {ServidorAfipPrueba::GuionWsfe::Forma::Errores, t("Error interno de la aplicacion")}};
    Caja caja;
    auto d = caja.abrir();
    QPushButton* imprimir = d->findChild<QPushButton*>(t("Command_imprimir"));
    bool completado_visto = false;
    AlMostrarseCompletado responder([&](FrmFacturar_Completado& completado) {
        completado_visto = true;
        completado.Command_aceptar_Click();
    });
    imprimir->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(completado_visto);
    EXPECT_FALSE(tienda.web.dialogos.mensajes().isEmpty());
    EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas")), t("0"));
    EXPECT_TRUE(caja.vaciados.isEmpty());
    EXPECT_EQ(caja.cerrados, 0);
    EXPECT_TRUE(d->isEnabled());
    EXPECT_TRUE(imprimir->isEnabled());
}
