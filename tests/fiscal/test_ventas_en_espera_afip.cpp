// Sales whose voucher waits for the tax authority's decision, through the main window's
// carts, the real invoicing dialog and the fake service: each record belongs to its own
// sale, settling it finishes that sale's cart wherever it is settled, no other voucher is
// asked while one stays undecided, a facsimile that cannot be written never undoes an
// authorised and stored sale, and the waits are told before they start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <memory>

#include "carts/carritos.h"
#include "carts/carritos_prueba.h"
#include "carts/tab_carritos.h"
#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/esquema_clientes.h"
#include "core/internet.h"
#include "fiscal/al_mostrarse_completado.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/fachada_real_prueba.h"
#include "fiscal/facsimil_fe.h"
#include "fiscal/facsimil_impresion.h"
#include "fiscal/qr_afip.h"
#include "invoicing/apertura_facturar.h"
#include "invoicing/frmfacturar.h"
#include "invoicing/ventas_pendientes.h"
#include "invoicing/venta_prueba.h"
#include "shell/frmmain.h"
#include "support/bases_demo.h"
#include "support/cliente_web_prueba.h"
#include "support/dialogos_guion.h"
#include "support/esquema_anterior_prueba.h"
#include "support/servidor_afip_prueba.h"
#include "support/tienda_afip_prueba.h"
#include "venta_electronica_prueba.h"
#include "support/verificador_libros.h"

namespace CF = Configuracion_Fiscal;
using namespace CarritosPrueba;

namespace {

class EsperaAfip : public ::testing::Test {
protected:
    using Forma = ServidorAfipPrueba::GuionWsfe::Forma;
    using Perdida = ServidorAfipPrueba::GuionWsfe::Perdida;

    EsperaAfip() {
        frmMain::enganches() = {};
        Carritos::enganches() = {};
        Carritos::enganches().facturar = &Facturacion::facturar_carrito;
        ajustes_base();
        ajustes({{"impresora_fiscal", "1"}, {"IF_max_efectivo", "100000"}, {"IF_max_tarjeta", "50000"},
                 {"IF_Modelo", "Factura Electronica A.F.I.P."}});
        preparar_tienda_afip();
        afip.emitir_ticket();
        ventana = std::make_unique<frmMain>();
        Carritos::TabCarritos::Inicializar_ListGrid_carritos(*ventana);
    }
    // After each test the books hold every voucher the service authorised, once, with its own
    // amounts, unless its sale still waits in a pending file. A test that alters the service's
    // record of a voucher, or stores one of its own, says so.
    bool registro_alterado = false;
    void TearDown() override {
        if (registro_alterado) return;
        VerificadorLibros libros;
        libros.pendientes = Facturacion::archivos_ventas_pendientes().size();
        EXPECT_EQ(libros.revisar_texto({}, VerificadorLibros::autorizados(afip)).toStdString(), "");
    }
    ~EsperaAfip() override {
        ventana.reset();
        frmMain::enganches() = {};
        Carritos::enganches() = {};
    }

    ListGrid* grilla(int n) const { return Carritos::CarritosVentana::de(*ventana)->carrito(n)->grilla; }
    // The cart's name, as its stored sale keeps it.
    QString carro(int n) const { return ventana->TabChangos()->tabText(n); }

    // Presses cart n's invoice button; `en_dialogo` runs on the invoicing dialog once it is
    // up, which is then closed if still open. Answers whether the dialog opened; `cerrado`
    // tells whether it had closed by itself (a finished sale).
    bool facturar(int n, const std::function<void(frmFacturar&)>& en_dialogo, bool* cerrado = nullptr) {
        bool abierto = false;
        QTimer espera;
        // Polled: the waits before the dialog opens run event loops of their own.
        QObject::connect(&espera, &QTimer::timeout, [&] {
            auto* d = qobject_cast<frmFacturar*>(QApplication::activeModalWidget());
            if (!d) return;
            espera.stop();
            abierto = true;
            en_dialogo(*d);
            if (cerrado) *cerrado = !d->isVisible();
            if (d->isVisible()) d->reject();
        });
        espera.start(10);
        Carritos::CarritosVentana::de(*ventana)->carrito(n)->facturar->click();
        QApplication::processEvents();
        return abierto;
    }
    static void pulsar(frmFacturar& d) { d.findChild<QPushButton*>(QStringLiteral("Command_imprimir"))->click(); }

    static int facturas() { return valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_facturas WHERE tipo = 'Factura'")).toInt(); }
    int llamadas(const QString& operacion) const { return afip.llamadas(operacion); }

    // The service's record of the first voucher `cambio` changes (answering whether it did), by
    // the time it is asked for it; `cambiado` tells once it is.
    void cambiar_al_consultar(std::function<bool(ServidorAfipPrueba::Autorizado&)> cambio) {
        afip.alRecibirWsfe = [this, cambio](const QString& operacion) {
            if (cambiado || operacion != QLatin1String("FECompConsultar")) return;
            for (auto& a : afip.autorizados)
                if (cambio(a)) {
                    cambiado = true;
                    return;
                }
        };
    }
    // The service's record of the first voucher it holds, a cent apart in its VAT block.
    void iva_distinto_al_consultar() {
        cambiar_al_consultar([](ServidorAfipPrueba::Autorizado& a) {
            static const QRegularExpression importe(QStringLiteral("<Importe>([^<]*)</Importe>"));
            const auto m = importe.match(a.iva);
            if (!m.hasMatch()) return false;
            const double valor = QLocale::c().toDouble(m.captured(1)) - 0.01;
            a.iva.replace(m.capturedStart(1), m.capturedLength(1), QString::number(valor, 'f', 2));
            return true;
        });
    }
    // The boxes of the clerk's decision on an undecided voucher.
    QList<DialogosGuion::Llamada> preguntas_decision() const {
        QList<DialogosGuion::Llamada> lista;
        for (const auto& l : web.dialogos.llamadas)
            if (l.titulo == QStringLiteral("Comprobante sin decidir")) lista << l;
        return lista;
    }

    // Cart 1's sale is invoiced, its voucher authorised and the answer cut; the service then
    // holds it with other VAT amounts, and asked whether it is this sale's the clerk leaves it
    // for later. Whether the dialog opened and the record changed.
    bool comprobante_con_otro_iva_sin_decidir() {
        grilla(1)->AddItem(linea({"1", "Pintura", "121", "121", "21"}));
        afip.guionWsfe = {{}, {Forma::Normal, {}, Perdida::Cortada}};
        iva_distinto_al_consultar();
        web.dialogos.respuestas = {Dialogos::Respuesta::Cancelar};
        return facturar(1, pulsar) && cambiado;
    }
    // Sale 1's voucher is held with other VAT amounts; the clerk leaves it for later at the
    // press, then settles it with `respuesta` when cart 2 is invoiced, and cart 2's sale follows.
    void decidir_comprobante_con_otro_iva(Dialogos::Respuesta respuesta);
    bool cambiado = false;
    QString mensajes() const { return web.dialogos.mensajes().join(QStringLiteral("\n---\n")); }

    ClienteWebPrueba web{3000, std::make_unique<BasesDemo>()};
    ServidorAfipPrueba afip;
    FachadaReal fachada;
    std::unique_ptr<frmMain> ventana;
};

}  // namespace

// "Queda pendiente", the dialog closed and opened again on the same cart: while the service
// stays silent the reopened dialog is still that sale and asks for nothing new; once the
// service answers, the opening stores the sale, empties its cart and says so, and no second
// voucher is ever authorised.
TEST_F(EsperaAfip, ReabrirTrasQuedaPendienteTerminaLaVentaSinOtroComprobante) {
    grilla(1)->AddItem(linea({"1", "Pintura", "121", "121", "21"}));
    afip.guionWsfe = {{}, {Forma::Normal, {}, Perdida::Cortada}, {Forma::Normal, {}, Perdida::Retenida}};
    ASSERT_TRUE(facturar(1, pulsar));
    EXPECT_TRUE(mensajes().contains(QStringLiteral("Queda pendiente"))) << mensajes().toStdString();
    EXPECT_TRUE(mensajes().contains(QStringLiteral("\"Guardar Venta\""))) << mensajes().toStdString();
    EXPECT_EQ(afip.autorizados.size(), 1);
    EXPECT_EQ(facturas(), 0);
    EXPECT_EQ(grilla(1)->Rows(), 1);

    // Opened again with the service still silent: the clerk is told what is waited for; the
    // press asks the record again and no new voucher.
    web.dialogos.llamadas.clear();
    afip.guionWsfe = {{Forma::Normal, {}, Perdida::Retenida}, {Forma::Normal, {}, Perdida::Retenida}};
    ASSERT_TRUE(facturar(1, pulsar));
    ASSERT_FALSE(web.dialogos.llamadas.isEmpty());
    EXPECT_EQ(web.dialogos.llamadas.first().titulo, QStringLiteral("Comprobantes sin respuesta de la AFIP"));
    EXPECT_TRUE(web.dialogos.llamadas.first().texto.contains(QStringLiteral("00003-00000001"))) << mensajes().toStdString();
    EXPECT_EQ(llamadas(QStringLiteral("FECAESolicitar")), 1);
    EXPECT_EQ(llamadas(QStringLiteral("FECompUltimoAutorizado")), 1);
    EXPECT_EQ(grilla(1)->Rows(), 1);
    EXPECT_EQ(facturas(), 0);

    // The service answers: opening the cart again finishes its sale; no dialog opens.
    web.dialogos.llamadas.clear();
    EXPECT_FALSE(facturar(1, pulsar));
    EXPECT_EQ(grilla(1)->Rows(), 0);
    EXPECT_EQ(facturas(), 1);
    EXPECT_EQ(afip.autorizados.size(), 1);
    EXPECT_EQ(llamadas(QStringLiteral("FECAESolicitar")), 1);
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
    const QString dicho = mensajes();
    EXPECT_TRUE(dicho.contains(QStringLiteral("AFIP autorizó el comprobante 00003-00000001; la venta se guardó"))) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QStringLiteral("Se vació el carrito"))) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QStringLiteral("\"Recuperar Facsímil\""))) << dicho.toStdString();
}

// Customer 1's sale waits; customer 2's cart has the same lines and total. Customer 2's
// press settles customer 1's record for customer 1 (cart 1 emptied, cart 2 untouched) and
// stops there, saying what was stored; the next press gets customer 2's own voucher: two
// vouchers, two stored sales under their own references.
TEST_F(EsperaAfip, DosClientesConCarritosIgualesCadaUnoConSuComprobante) {
    for (int n : {1, 2}) grilla(n)->AddItem(linea({"2", "Pintura", "150,25", "300,5", "21"}));
    afip.guionWsfe = {{}, {Forma::Normal, {}, Perdida::Cortada}, {Forma::Normal, {}, Perdida::Retenida}};
    ASSERT_TRUE(facturar(1, pulsar));
    ASSERT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);

    web.dialogos.llamadas.clear();
    web.dialogos.respuestas = {Dialogos::Respuesta::No};  // the question at opening: later
    ASSERT_TRUE(facturar(2, pulsar));
    EXPECT_EQ(afip.autorizados.size(), 1);
    EXPECT_EQ(facturas(), 1);
    EXPECT_EQ(grilla(1)->Rows(), 0);
    EXPECT_EQ(grilla(2)->Rows(), 1);
    EXPECT_TRUE(mensajes().contains(QStringLiteral("Se vació el carrito"))) << mensajes().toStdString();
    EXPECT_TRUE(mensajes().contains(QStringLiteral("presione otra vez"))) << mensajes().toStdString();

    AlMostrarseCompletado cerrar([](FrmFacturar_Completado& completado) { completado.Command_aceptar_Click(); });
    bool cerrado = false;
    ASSERT_TRUE(facturar(2, pulsar, &cerrado));
    EXPECT_TRUE(cerrado);
    EXPECT_EQ(afip.autorizados.size(), 2);
    EXPECT_EQ(facturas(), 2);
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT COUNT(DISTINCT nro_referencia) FROM Brisolvek_facturas WHERE tipo = 'Factura'")),
              QStringLiteral("2"));
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT COUNT(DISTINCT FE_CAE_numero) FROM Brisolvek_facturas WHERE tipo = 'Factura'")),
              QStringLiteral("2"));
    EXPECT_EQ(grilla(2)->Rows(), 0);
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
}

// "Queda pendiente", then the clerk unticks "Imprimir factura" and presses "Guardar Venta":
// the cart is not stored another way while its voucher is undecided, and the clerk reads what
// to do. Once the service answers, the sale is stored once, with its CAE.
TEST_F(EsperaAfip, GuardarVentaConElComprobanteSinDecidirNoGuardaDosVeces) {
    grilla(1)->AddItem(linea({"1", "Pintura", "121", "121", "21"}));
    afip.guionWsfe = {{}, {Forma::Normal, {}, Perdida::Cortada}, {Forma::Normal, {}, Perdida::Retenida}};
    ASSERT_TRUE(facturar(1, pulsar));
    ASSERT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);

    web.dialogos.llamadas.clear();
    web.dialogos.respuestas = {Dialogos::Respuesta::No};
    ASSERT_TRUE(facturar(1, [](frmFacturar& d) {
        d.findChild<QCheckBox*>(QStringLiteral("Check_Imprimir"))->click();
        ASSERT_EQ(d.findChild<QPushButton*>(QStringLiteral("Command_imprimir"))->text(), QStringLiteral("Guardar Venta"));
        pulsar(d);
    }));
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_facturas")), QStringLiteral("0"));
    EXPECT_EQ(grilla(1)->Rows(), 1);
    EXPECT_TRUE(mensajes().contains(QStringLiteral("No se guardó de otra forma"))) << mensajes().toStdString();
    EXPECT_TRUE(mensajes().contains(QStringLiteral("tilde \"Imprimir factura\""))) << mensajes().toStdString();

    // The service answers: the sale is stored once, the cart emptied, no second voucher.
    web.dialogos.llamadas.clear();
    EXPECT_FALSE(facturar(1, pulsar));
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_facturas")), QStringLiteral("1"));
    EXPECT_EQ(facturas(), 1);
    EXPECT_EQ(afip.autorizados.size(), 1);
    EXPECT_EQ(grilla(1)->Rows(), 0);
    EXPECT_FALSE(mensajes().contains(QStringLiteral("cambió"))) << mensajes().toStdString();
}

// After a restart answered "No", the clerk types the same cart again, unticks "Imprimir
// factura" and presses "Guardar Venta", as the waiting message allows for other sales: the cart
// has the waiting sale's lines and total, so the first press stores nothing and says why and
// what to do; pressed again, it is another sale and is stored.
TEST_F(EsperaAfip, GuardarVentaDelMismoCarritoTrasReiniciarAvisaAntesDeGuardar) {
    grilla(1)->AddItem(linea({"1", "Pintura", "121", "121", "21"}));
    afip.guionWsfe = {{}, {Forma::Normal, {}, Perdida::Cortada}, {Forma::Normal, {}, Perdida::Retenida}};
    ASSERT_TRUE(facturar(1, pulsar));
    ASSERT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);
    // The waiting message offers "Guardar Venta" for the other carts only.
    EXPECT_TRUE(mensajes().contains(QStringLiteral("otros carritos"))) << mensajes().toStdString();
    EXPECT_TRUE(mensajes().contains(QStringLiteral("quedaría guardada dos veces"))) << mensajes().toStdString();
    web.dialogos.respuestas = {Dialogos::Respuesta::No};
    Facturacion::guardar_ventas_pendientes(true);
    grilla(1)->Clear();

    grilla(2)->AddItem(linea({"1", "Pintura", "121", "121", "21"}));
    web.dialogos.llamadas.clear();
    web.dialogos.respuestas = {Dialogos::Respuesta::No};  // the question at opening: later
    QString primera;
    int guardadas = -1;
    ASSERT_TRUE(facturar(2, [&](frmFacturar& d) {
        d.findChild<QCheckBox*>(QStringLiteral("Check_Imprimir"))->click();
        pulsar(d);
        guardadas = valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_facturas")).toInt();
        primera = web.dialogos.llamadas.isEmpty() ? QString() : web.dialogos.llamadas.last().texto;
        EXPECT_TRUE(d.isVisible());
        pulsar(d);
    }));
    EXPECT_EQ(guardadas, 0);
    EXPECT_TRUE(primera.contains(QStringLiteral("mismos artículos y total"))) << primera.toStdString();
    EXPECT_TRUE(primera.contains(QStringLiteral("00003-00000001"))) << primera.toStdString();
    EXPECT_TRUE(primera.contains(QStringLiteral("presione \"Guardar Venta\" otra vez"))) << primera.toStdString();
    // Pressed again: another sale, stored without a voucher; the waiting one still waits.
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_facturas WHERE tipo = 'Factura a emitir'")), QStringLiteral("1"));
    EXPECT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);
    EXPECT_EQ(llamadas(QStringLiteral("FECAESolicitar")), 1);

    // A cart saved with those lines is no second sale: saved without a word about the voucher.
    grilla(3)->AddItem(linea({"1", "Pintura", "121", "121", "21"}));
    web.dialogos.llamadas.clear();
    web.dialogos.respuestas = {Dialogos::Respuesta::No};
    ASSERT_TRUE(facturar(3, [](frmFacturar& d) { d.findChild<QPushButton*>(QStringLiteral("Command_registrar_pedido"))->click(); }));
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_facturas WHERE tipo = 'Carrito'")), QStringLiteral("1"));
    EXPECT_FALSE(mensajes().contains(QStringLiteral("mismos artículos"))) << mensajes().toStdString();
}

// After a restart answered "No", the clerk types the same cart again: the press settles the
// earlier voucher and stops there, showing what was stored (voucher, total, lines); no new
// voucher is asked until the clerk presses again.
TEST_F(EsperaAfip, LaPulsacionQueDecideUnComprobanteAnteriorSeDetiene) {
    grilla(1)->AddItem(linea({"1", "Pintura", "121", "121", "21"}));
    afip.guionWsfe = {{}, {Forma::Normal, {}, Perdida::Cortada}, {Forma::Normal, {}, Perdida::Retenida}};
    ASSERT_TRUE(facturar(1, pulsar));
    ASSERT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);
    // The program starts again; the question is answered "No".
    web.dialogos.respuestas = {Dialogos::Respuesta::No};
    Facturacion::guardar_ventas_pendientes(true);
    grilla(1)->Clear();

    grilla(2)->AddItem(linea({"1", "Pintura", "121", "121", "21"}));
    web.dialogos.llamadas.clear();
    web.dialogos.respuestas = {Dialogos::Respuesta::No};
    ASSERT_TRUE(facturar(2, pulsar));
    EXPECT_EQ(llamadas(QStringLiteral("FECAESolicitar")), 1);
    EXPECT_EQ(afip.autorizados.size(), 1);
    EXPECT_EQ(facturas(), 1);
    EXPECT_EQ(grilla(2)->Rows(), 1);
    const QString dicho = mensajes();
    EXPECT_TRUE(dicho.contains(QStringLiteral("00003-00000001"))) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QStringLiteral("total $ 121,00"))) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QStringLiteral("1 x Pintura"))) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QStringLiteral("presione otra vez"))) << dicho.toStdString();
}

// The service holds the voucher under the number asked, with the same document, date and
// total but VAT blocks a cent apart: never "not registered". The clerk reads how it differs,
// the record stays undecided and no second voucher is asked.
TEST_F(EsperaAfip, ComprobanteConOtroIvaQuedaSinDecidir) {
    // Asked whether the voucher is this sale's, the clerk leaves it for later each time.
    ASSERT_TRUE(comprobante_con_otro_iva_sin_decidir());
    const QString dicho = mensajes();
    EXPECT_FALSE(dicho.contains(QStringLiteral("no lo registró"))) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QStringLiteral("mismo documento, fecha y total"))) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QStringLiteral("IVA $ 20,99"))) << dicho.toStdString();
    EXPECT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);
    EXPECT_EQ(grilla(1)->Rows(), 1);

    web.dialogos.llamadas.clear();
    web.dialogos.respuestas = {Dialogos::Respuesta::Si, Dialogos::Respuesta::Cancelar, Dialogos::Respuesta::Aceptar,
                               Dialogos::Respuesta::Cancelar};
    ASSERT_TRUE(facturar(1, pulsar));
    EXPECT_EQ(preguntas_decision().size(), 2) << mensajes().toStdString();
    EXPECT_EQ(llamadas(QStringLiteral("FECAESolicitar")), 1);
    EXPECT_EQ(afip.autorizados.size(), 1);
    EXPECT_EQ(facturas(), 0);
    EXPECT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);
    afip.alRecibirWsfe = nullptr;
}

void EsperaAfip::decidir_comprobante_con_otro_iva(Dialogos::Respuesta respuesta) {
    registro_alterado = true;
    const bool es_esta = respuesta == Dialogos::Respuesta::Si;
    grilla(2)->AddItem(linea({"3", "Pincel", "50", "150", "21"}));
    ASSERT_TRUE(comprobante_con_otro_iva_sin_decidir());
    ASSERT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);
    const QString cae = afip.autorizados.value(ServidorAfipPrueba::comprobante(QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("1"))).cae;
    ASSERT_FALSE(cae.isEmpty());
    // Asked at once: the request beside the service's record, and what each answer does.
    ASSERT_EQ(preguntas_decision().size(), 1) << mensajes().toStdString();
    const DialogosGuion::Llamada pregunta = preguntas_decision().first();
    EXPECT_EQ(pregunta.botones, Dialogos::Botones::SiNoCancelar);
    EXPECT_EQ(pregunta.porDefecto, Dialogos::Respuesta::Cancelar);
    for (const QString& parte : {QStringLiteral("00003-00000001"), QStringLiteral("1 x Pintura"), QStringLiteral("IVA 21 %: base $ 100,00, IVA $ 21,00\n"),
                                 QStringLiteral("IVA 21 %: base $ 100,00, IVA $ 20,99\n"), QStringLiteral("CAE ") + cae, QStringLiteral("Sí: es esta venta"),
                                 QStringLiteral("No: no es esta venta")})
        EXPECT_TRUE(pregunta.texto.contains(parte)) << parte.toStdString() << "\n" << pregunta.texto.toStdString();
    EXPECT_LT(pregunta.texto.indexOf(QStringLiteral("IVA 21 %: base $ 100,00, IVA $ 21,00\n")), pregunta.texto.indexOf(QStringLiteral("IVA 21 %: base $ 100,00, IVA $ 20,99\n")));
    EXPECT_EQ(facturas(), 0);
    const QString ruta = Facturacion::archivos_ventas_pendientes().first();
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QByteArray pendiente = archivo.readAll();
    archivo.close();

    // Cart 2 is invoiced: at the opening the clerk is asked again and decides; cart 2's sale
    // then gets the next number of the point of sale.
    web.dialogos.llamadas.clear();
    web.dialogos.respuestas = {Dialogos::Respuesta::Si, respuesta};
    AlMostrarseCompletado cerrar([](FrmFacturar_Completado& completado) { completado.Command_aceptar_Click(); });
    bool cerrado = false;
    ASSERT_TRUE(facturar(2, pulsar, &cerrado));
    EXPECT_TRUE(cerrado) << mensajes().toStdString();
    EXPECT_EQ(preguntas_decision().size(), 1) << mensajes().toStdString();
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
    EXPECT_EQ(llamadas(QStringLiteral("FECAESolicitar")), 2);
    EXPECT_EQ(afip.autorizados.size(), 2);
    EXPECT_EQ(grilla(2)->Rows(), 0);
    EXPECT_EQ(grilla(1)->Rows(), es_esta ? 0 : 1);
    EXPECT_EQ(filas_clientes(QStringLiteral("SELECT FE_CAE_ID || '|' || FE_CAE_numero || '|' || carro FROM Brisolvek_facturas WHERE tipo = "
                                            "'Factura' ORDER BY CAST(FE_CAE_ID AS INTEGER)"))
                  .join(QLatin1Char(' ')),
              (es_esta ? QStringLiteral("1|") + cae + QLatin1Char('|') + carro(1) + QLatin1Char(' ') : QString()) + QStringLiteral("2|") +
                  afip.autorizados.value(ServidorAfipPrueba::comprobante(QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("2"))).cae +
                  QLatin1Char('|') + carro(2));
    EXPECT_FALSE(mensajes().contains(QStringLiteral("no lo registró"))) << mensajes().toStdString();
    const QString registro = QString::fromUtf8(web.carpeta.leer(QStringLiteral("Brisolvek.log")));
    EXPECT_TRUE(registro.contains(es_esta ? QStringLiteral("es el de esa venta: se guarda con el comprobante 00003-00000001")
                                          : QStringLiteral("no es el de esa venta: se libera")))
        << registro.toStdString();
    if (!es_esta) return;

    // Its record back, as if a cut had come before its removal, and settled again the same way:
    // the sale is stored already, so nothing is stored twice.
    {
        QFile otra_vez(ruta);
        ASSERT_TRUE(otra_vez.open(QIODevice::WriteOnly));
        otra_vez.write(pendiente);
    }
    web.dialogos.respuestas = {Dialogos::Respuesta::Si, Dialogos::Respuesta::Si};
    Facturacion::guardar_ventas_pendientes(true);
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
    EXPECT_EQ(facturas(), 2);
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_facturas WHERE FE_CAE_numero = '") + cae + QLatin1Char('\'')),
              QStringLiteral("1"));
}

// The service holds the voucher with the same document, date and total but other VAT amounts:
// the clerk says it is that sale. Stored once, under its number and the CAE the service holds,
// cart 1 emptied; cart 2 gets voucher 2.
TEST_F(EsperaAfip, ElUsuarioGuardaElComprobanteConOtroIvaComoEstaVenta) { decidir_comprobante_con_otro_iva(Dialogos::Respuesta::Si); }

// The same, and the clerk says it is not that sale: released, nothing stored for it, cart 1
// kept to invoice again; cart 2 gets voucher 2 all the same.
TEST_F(EsperaAfip, ElUsuarioLiberaElComprobanteConOtroIva) { decidir_comprobante_con_otro_iva(Dialogos::Respuesta::No); }

// The forms a stored sale may keep its point of sale and voucher number in: as the program
// stores them, a point of sale typed "0003" and kept so, a number as another program wrote it.
namespace {

struct FormaGuardada {
    const char* nombre;
    const char* punto;
    const char* numero;
};
void PrintTo(const FormaGuardada& forma, std::ostream* os) { *os << forma.nombre; }

class EsperaAfipGuardadaEnOtraForma : public EsperaAfip, public ::testing::WithParamInterface<FormaGuardada> {};

}  // namespace

// The same, while a stored sale under another reference already holds voucher 00003-00000001
// (another machine's, with its own CAE), in whatever form it keeps the point of sale and the
// number: a voucher is stored once, so "it is this sale" is not offered. The clerk, taking each
// box's first answer ("Sí" whenever offered), is told which sale holds it and releases the
// request; cart 2 gets voucher 2.
TEST_P(EsperaAfipGuardadaEnOtraForma, ComprobanteConOtroIvaYaGuardadoSoloSeLibera) {
    const FormaGuardada forma = GetParam();
    registro_alterado = true;
    grilla(2)->AddItem(linea({"3", "Pincel", "50", "150", "21"}));
    ASSERT_TRUE(comprobante_con_otro_iva_sin_decidir());
    ASSERT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);
    ASSERT_TRUE(DB_Functions::ejecutar_sql(
        QStringLiteral("INSERT INTO Brisolvek_facturas (nro_ticket, fecha, letra, Puntoventa, tipo, nro_referencia, FE_CAE_numero, FE_CAE_ID, Total) "
                       "VALUES (9, '20260101', 'B', ?, 'Factura', 'OTRA-1', '70000000000001', ?, 121)"),
        QStringLiteral("internal"), {QString::fromLatin1(forma.punto), QString::fromLatin1(forma.numero)}));
    // The invoices that hold a voucher number at point of sale 3, by value.
    const auto con_numero = [](int numero) {
        return filas_clientes(QStringLiteral("SELECT nro_referencia FROM Brisolvek_facturas WHERE tipo = 'Factura' AND "
                                             "CAST(TRIM(Puntoventa) AS INTEGER) = 3 AND CAST(TRIM(FE_CAE_ID) AS INTEGER) = ?"),
                              {numero});
    };

    web.dialogos.llamadas.clear();
    web.dialogos.respuestas = {Dialogos::Respuesta::Si};
    AlMostrarseCompletado cerrar([](FrmFacturar_Completado& completado) { completado.Command_aceptar_Click(); });
    bool cerrado = false;
    ASSERT_TRUE(facturar(2, pulsar, &cerrado));
    EXPECT_TRUE(cerrado) << mensajes().toStdString();
    ASSERT_EQ(preguntas_decision().size(), 1) << mensajes().toStdString();
    const DialogosGuion::Llamada pregunta = preguntas_decision().first();
    EXPECT_EQ(pregunta.botones, Dialogos::Botones::AceptarCancelar);
    EXPECT_EQ(pregunta.porDefecto, Dialogos::Respuesta::Cancelar);
    EXPECT_FALSE(pregunta.texto.contains(QStringLiteral("Sí: es esta venta"))) << pregunta.texto.toStdString();
    EXPECT_TRUE(pregunta.texto.contains(QStringLiteral("ya es el de la venta guardada (referencia OTRA-1 del 20260101, CAE 70000000000001")))
        << pregunta.texto.toStdString();
    EXPECT_EQ(con_numero(1), QStringList{QStringLiteral("OTRA-1")});
    EXPECT_EQ(con_numero(2).size(), 1);
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
    EXPECT_EQ(grilla(1)->Rows(), 1);
    EXPECT_EQ(grilla(2)->Rows(), 0);
    const QString registro = QString::fromUtf8(web.carpeta.leer(QStringLiteral("Brisolvek.log")));
    EXPECT_TRUE(registro.contains(QStringLiteral("No se ofrece guardar el comprobante 00003-00000001 de la AFIP"))) << registro.toStdString();
    EXPECT_TRUE(registro.contains(QStringLiteral("no es el de esa venta: se libera"))) << registro.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formas, EsperaAfipGuardadaEnOtraForma,
                         ::testing::Values(FormaGuardada{"ComoLaGuardaElPrograma", "3", "1"}, FormaGuardada{"PuntoConCeros", "0003", "1"},
                                           FormaGuardada{"NumeroConCeros", "3", "00000001"}, FormaGuardada{"NumeroConBlanco", "3", " 1"},
                                           FormaGuardada{"PuntoConBlancoYNumeroConCeros", " 3", "00000001"}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// The service holds the voucher asked with the same buyer, date and total but the VAT split
// otherwise: net 8797,30 and VAT 1847,40 where the sale asked 10644,70 / 1,21 = 8797,27 and the
// rest, 1847,43. The box shows both sides as the clerk reads money, rates and buyers; taken as
// this sale, the sale is stored as the voucher the service holds, once.
TEST_F(EsperaAfip, ComprobanteConOtroRepartoSeGuardaComoLoTieneLaAfip) {
    grilla(1)->AddItem(linea({"1", "Pintura", "10644,7", "10644,7", "21"}));
    afip.guionWsfe = {{}, {Forma::Normal, {}, Perdida::Cortada}};
    cambiar_al_consultar([](ServidorAfipPrueba::Autorizado& a) {
        ServidorAfipPrueba::repartir_de_otro_modo(a, QStringLiteral("8797.3"), QStringLiteral("1847.4"), 5);
        return true;
    });
    // Each box's first answer: "Sí: es esta venta".
    AlMostrarseCompletado cerrar([](FrmFacturar_Completado& completado) { completado.Command_aceptar_Click(); });
    bool cerrado = false;
    ASSERT_TRUE(facturar(1, pulsar, &cerrado));
    ASSERT_TRUE(cambiado);
    EXPECT_TRUE(cerrado) << mensajes().toStdString();
    ASSERT_EQ(preguntas_decision().size(), 1) << mensajes().toStdString();
    const QString texto = preguntas_decision().first().texto;
    const qsizetype afip_tiene = texto.indexOf(QStringLiteral("La AFIP tiene"));
    ASSERT_GT(afip_tiene, 0) << texto.toStdString();
    const QString pedido = texto.left(afip_tiene), tiene = texto.mid(afip_tiene);
    for (const QString& parte : {QStringLiteral("Factura B 00003-00000001"), QStringLiteral("total $ 10.644,70, neto $ 8.797,27, IVA $ 1.847,43\n"),
                                 QStringLiteral("IVA 21 %: base $ 8.797,27, IVA $ 1.847,43\n"), QStringLiteral("comprador: consumidor final sin identificar")})
        EXPECT_TRUE(pedido.contains(parte)) << parte.toStdString() << "\n" << texto.toStdString();
    for (const QString& parte : {QStringLiteral("Factura B 00003-00000001"), QStringLiteral("total $ 10.644,70, neto $ 8.797,30, IVA $ 1.847,40\n"),
                                 QStringLiteral("IVA 21 %: base $ 8.797,30, IVA $ 1.847,40\n"), QStringLiteral("comprador: consumidor final sin identificar")})
        EXPECT_TRUE(tiene.contains(parte)) << parte.toStdString() << "\n" << texto.toStdString();
    // Nothing in the service's own form.
    for (const QString& crudo : {QStringLiteral("10644.7"), QStringLiteral("8797.3"), QStringLiteral("código 5"), QStringLiteral("documento 99")})
        EXPECT_FALSE(texto.contains(crudo)) << crudo.toStdString() << "\n" << texto.toStdString();

    EXPECT_EQ(filas_clientes(QStringLiteral("SELECT FE_CAE_ID || '|' || Total || '|' || total_neto || '|' || Total_iva FROM Brisolvek_facturas")),
              QStringList{QStringLiteral("1|10644.7|8797.3|1847.4")});
    EXPECT_EQ(grilla(1)->Rows(), 0);
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
}

// Sale 1's request never reached the service and its record cannot be settled: sale 2 is
// not given a number meanwhile (it could be sale 1's). Once the service answers that it
// holds no voucher 1, sale 1's record goes with "AFIP no lo registró" and sale 2 gets
// number 1; cart 1 stays for a new try.
TEST_F(EsperaAfip, PendienteSinDecidirNoDejaPedirOtroNumero) {
    grilla(1)->AddItem(linea({"1", "Pintura", "121", "121", "21"}));
    grilla(2)->AddItem(linea({"3", "Pincel", "50", "150", "21"}));
    afip.guionWsfe = {{}, {Forma::Falla, QStringLiteral("Server was unable to process request.")}, {Forma::Normal, {}, Perdida::Retenida}};
    ASSERT_TRUE(facturar(1, pulsar));
    ASSERT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);
    EXPECT_TRUE(afip.autorizados.isEmpty());

    web.dialogos.llamadas.clear();
    web.dialogos.respuestas = {Dialogos::Respuesta::No};
    afip.guionWsfe = {{Forma::Normal, {}, Perdida::Retenida}};
    ASSERT_TRUE(facturar(2, pulsar));
    EXPECT_EQ(llamadas(QStringLiteral("FECAESolicitar")), 1);
    EXPECT_EQ(llamadas(QStringLiteral("FECompUltimoAutorizado")), 1);
    EXPECT_TRUE(mensajes().contains(QStringLiteral("No se pidió el comprobante de esta venta"))) << mensajes().toStdString();
    EXPECT_TRUE(mensajes().contains(QStringLiteral("\"Guardar Venta\""))) << mensajes().toStdString();
    EXPECT_EQ(grilla(2)->Rows(), 1);
    EXPECT_EQ(facturas(), 0);

    web.dialogos.llamadas.clear();
    web.dialogos.respuestas = {Dialogos::Respuesta::No};
    AlMostrarseCompletado cerrar([](FrmFacturar_Completado& completado) { completado.Command_aceptar_Click(); });
    ASSERT_TRUE(facturar(2, pulsar));
    EXPECT_TRUE(mensajes().contains(QStringLiteral("AFIP no lo registró; puede intentar de nuevo."))) << mensajes().toStdString();
    ASSERT_EQ(afip.autorizados.size(), 1);
    EXPECT_EQ(facturas(), 1);
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT FE_CAE_ID FROM Brisolvek_facturas WHERE tipo = 'Factura'")), QStringLiteral("1"));
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT Total FROM Brisolvek_facturas WHERE tipo = 'Factura'")).toDouble(), 150.0);
    EXPECT_EQ(grilla(1)->Rows(), 1);
    EXPECT_EQ(grilla(2)->Rows(), 0);
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
}

// A voucher undecided at point of sale 3 holds no number of point of sale 7: a sale there is
// asked and stored while the other stays waiting.
TEST_F(EsperaAfip, PendienteDeOtroPuntoDeVentaNoLoDetiene) {
    grilla(1)->AddItem(linea({"1", "Pintura", "121", "121", "21"}));
    grilla(2)->AddItem(linea({"3", "Pincel", "50", "150", "21"}));
    afip.guionWsfe = {{}, {Forma::Falla, QStringLiteral("Server was unable to process request.")}, {Forma::Normal, {}, Perdida::Retenida}};
    ASSERT_TRUE(facturar(1, pulsar));
    ASSERT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);

    CF::grabar(CF::kPuntoDeVenta, QStringLiteral("7"));
    web.dialogos.llamadas.clear();
    web.dialogos.respuestas = {Dialogos::Respuesta::No};
    afip.guionWsfe = {{Forma::Normal, {}, Perdida::Retenida}};
    AlMostrarseCompletado cerrar([](FrmFacturar_Completado& completado) { completado.Command_aceptar_Click(); });
    ASSERT_TRUE(facturar(2, pulsar));
    EXPECT_FALSE(mensajes().contains(QStringLiteral("podría ser el mismo"))) << mensajes().toStdString();
    EXPECT_EQ(llamadas(QStringLiteral("FECAESolicitar")), 2);
    EXPECT_EQ(facturas(), 1);
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT Puntoventa FROM Brisolvek_facturas WHERE tipo = 'Factura'")), QStringLiteral("7"));
    EXPECT_EQ(grilla(2)->Rows(), 0);
    EXPECT_EQ(grilla(1)->Rows(), 1);
    EXPECT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);
}

// The tax authority numbers its environments apart. A voucher the testing environment authorised
// and whose answer was lost waits: after the switch to "Producción" a production sale is asked and
// stored under production's own B 00003-00000001, and production's record, which holds no such test
// voucher, never settles it. Back in "Homologación" the testing record does, and the test sale is
// stored beside the production one of that number.
TEST_F(EsperaAfip, PendienteDeOtroAmbienteNoLoDetieneNiLoDecide) {
    registro_alterado = true;  // the books hold both environments' vouchers, checked here
    // The shop's ticket of the environment in force (as a ticket stored without its origin is taken).
    const auto ticket_del_ambiente = [this] {
        afip.emitir_ticket();
        CF::grabar(CF::kTicketOrigen, QString());
    };
    grilla(1)->AddItem(linea({"1", "Pintura", "121", "121", "21"}));
    grilla(2)->AddItem(linea({"3", "Pincel", "50", "150", "21"}));
    afip.guionWsfe = {{}, {Forma::Normal, {}, Perdida::Retenida}, {Forma::Falla, QStringLiteral("Server was unable to process request.")}};
    ASSERT_TRUE(facturar(1, pulsar));
    ASSERT_EQ(afip.autorizados.size(), 1);
    ASSERT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);

    CF::grabar(CF::kModoOperacion, QStringLiteral("Producción"));
    ticket_del_ambiente();
    web.dialogos.llamadas.clear();
    web.dialogos.respuestas = {Dialogos::Respuesta::No};
    {
        AlMostrarseCompletado cerrar([](FrmFacturar_Completado& completado) { completado.Command_aceptar_Click(); });
        ASSERT_TRUE(facturar(2, pulsar));
    }
    EXPECT_FALSE(mensajes().contains(QStringLiteral("podría ser el mismo"))) << mensajes().toStdString();
    EXPECT_EQ(afip.produccion.peticiones_a(Internet_functions::kRutaWsfe).size(), 2) << "only the new sale's number and CAE";
    ASSERT_EQ(afip.autorizadosProduccion.size(), 1);
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT FE_CAE_ID || '|' || FE_homologacion || '|' || CAST(Total AS INTEGER) FROM Brisolvek_facturas WHERE tipo = 'Factura'")),
              QStringLiteral("1|0|150"));
    EXPECT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);
    EXPECT_EQ(grilla(1)->Rows(), 1);

    CF::grabar(CF::kModoOperacion, QStringLiteral("Homologación"));
    ticket_del_ambiente();
    Facturacion::guardar_ventas_pendientes(true);
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
    EXPECT_EQ(filas_clientes(QStringLiteral("SELECT FE_CAE_ID || '|' || FE_homologacion || '|' || CAST(Total AS INTEGER) FROM Brisolvek_facturas WHERE tipo = "
                                            "'Factura' ORDER BY ID")),
              (QStringList{QStringLiteral("1|0|150"), QStringLiteral("1|1|121")}));
}

// Under an earlier release, which kept no environment, the test sales of "Homologación" held
// their numbers for production too: production's first B 00003-00000001 was authorised, its store
// refused by the voucher rule, and its finished sale waited. The upgrade under "Producción" takes
// the test sale as production's. Production's record of that number holds the waiting voucher's
// CAE, so the stored one is the test sale: marked as Homologación's (logged), the waiting one is
// stored once, and the books hold both. While production cannot be asked, nothing changes and
// the clerk reads which voucher waits and why.
TEST_F(EsperaAfip, ElComprobanteDeProduccionQueEsperabaReconoceLaVentaDePruebaDelMismoNumero) {
    registro_alterado = true;  // the books hold both environments' vouchers, checked here
    const QString facturasSql =
        QStringLiteral("SELECT FE_CAE_ID || '|' || IFNULL(FE_homologacion, 'Null') || '|' || CAST(Total AS INTEGER) FROM Brisolvek_facturas "
                       "WHERE tipo = 'Factura' ORDER BY ID");
    const auto cambio = [](const QString& sql) { ASSERT_TRUE(DB_Functions::ejecutar_sql(sql, QStringLiteral("internal"))) << sql.toStdString(); };
    grilla(1)->AddItem(linea({"1", "Pintura", "121", "121", "21"}));
    grilla(2)->AddItem(linea({"3", "Pincel", "50", "150", "21"}));
    const auto aceptar = [](FrmFacturar_Completado& completado) { completado.Command_aceptar_Click(); };
    {
        AlMostrarseCompletado cerrar(aceptar);
        ASSERT_TRUE(facturar(1, pulsar));
    }
    ASSERT_EQ(afip.autorizados.size(), 1);

    // Production authorises its own B 00003-00000001 and the store is refused, as the earlier
    // release's rule refused it.
    CF::grabar(CF::kModoOperacion, QStringLiteral("Producción"));
    afip.emitir_ticket();
    CF::grabar(CF::kTicketOrigen, QString());
    cambio(QStringLiteral("CREATE TRIGGER regla_anterior BEFORE INSERT ON Brisolvek_facturas WHEN IFNULL(NEW.FE_CAE_numero, '') <> '' "
                          "BEGIN SELECT RAISE(ABORT, 'UNIQUE constraint failed: index idx_facturas_comprobante_afip_unico'); END"));
    {
        AlMostrarseCompletado cerrar(aceptar);
        facturar(2, pulsar);
    }
    ASSERT_EQ(afip.autorizadosProduccion.size(), 1);
    const QString caeProduccion = afip.autorizadosProduccion.first().cae;
    ASSERT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);
    cambio(QStringLiteral("DROP TRIGGER regla_anterior"));

    // The earlier release's files: the customer file without the environment (its voucher rule
    // without it), the waiting sale's without its value.
    for (const QString& sentencia : sentencias_esquema_sin_ambiente()) cambio(sentencia);
    const QString ruta = Facturacion::archivos_ventas_pendientes().first();
    {
        QFile archivo(ruta);
        ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
        QJsonObject objeto = QJsonDocument::fromJson(archivo.readAll()).object();
        archivo.close();
        QJsonArray cabecera = objeto[QStringLiteral("cabecera")].toArray();
        ASSERT_EQ(cabecera.size(), Facturacion::columnas_cabecera().size()) << "the finished sale, with its CAE";
        cabecera.removeLast();
        objeto[QStringLiteral("cabecera")] = cabecera;
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        archivo.write(QJsonDocument(objeto).toJson());
    }
    Esquema_Clientes::actualizar_esquema();
    ASSERT_EQ(filas_clientes(facturasSql), QStringList{QStringLiteral("1|0|121")});

    // Production does not answer: nothing changes, and the clerk reads which voucher waits and why.
    web.dialogos.llamadas.clear();
    afip.guionWsfe = {{Forma::Normal, {}, Perdida::Retenida}};
    Facturacion::guardar_ventas_pendientes(true);
    EXPECT_EQ(filas_clientes(facturasSql), QStringList{QStringLiteral("1|0|121")});
    EXPECT_EQ(Facturacion::archivos_ventas_pendientes(), QStringList{ruta});
    for (const char* parte : {"no se pudieron guardar", "B 00003-00000001 de Producción", "figura ya en la venta guardada con referencia",
                              "no se pudo consultar a la AFIP"})
        EXPECT_TRUE(mensajes().contains(QString::fromUtf8(parte))) << parte << "\n" << mensajes().toStdString();
    EXPECT_TRUE(mensajes().contains(caeProduccion)) << mensajes().toStdString();

    // Production answers: the test sale is known for what it is, the waiting one stored once.
    web.dialogos.llamadas.clear();
    afip.guionWsfe.clear();
    Facturacion::guardar_ventas_pendientes(true);
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty()) << mensajes().toStdString();
    EXPECT_EQ(filas_clientes(facturasSql), (QStringList{QStringLiteral("1|1|121"), QStringLiteral("1|0|150")}));
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT FE_CAE_numero FROM Brisolvek_facturas WHERE tipo = 'Factura' AND FE_homologacion = 0")),
              caeProduccion);
    EXPECT_FALSE(lineas_log(QStringLiteral("INF")).filter(QStringLiteral("se marcó como del ambiente de Homologación")).isEmpty());
    Facturacion::guardar_ventas_pendientes(true);
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_facturas WHERE tipo = 'Factura'")), QStringLiteral("2"));
}

// The voucher is authorised and the sale stored, and the facsimile cannot be written (its
// folder is a file): the clerk reads that, and how to get the document later; the sale is
// finished (cart emptied, dialog closed), nothing half-written is left, and nothing is
// asked again.
TEST_F(EsperaAfip, FacsimilQueNoSeEscribeTrasAutorizarTerminaLaVenta) {
    Facturacion::servicios_fiscales().imprimir_facsimil_FE = &Impresora_Fiscal::imprimir_facsimil_FE;
    QFile::copy(Carpetas::ruta_instalacion(QStringLiteral("factura.install")), Carpetas::ruta_programa(QStringLiteral("factura.html")));
    {
        QFile facturas(Carpetas::ruta_programa(QStringLiteral("Facturas")));
        ASSERT_TRUE(facturas.open(QIODevice::WriteOnly));
        facturas.write("no es una carpeta");
    }
    grilla(1)->AddItem(linea({"1", "Pintura", "121", "121", "21"}));
    AlMostrarseCompletado cerrar([](FrmFacturar_Completado& completado) { completado.Command_aceptar_Click(); });
    bool cerrado = false;
    ASSERT_TRUE(facturar(1, pulsar, &cerrado));
    EXPECT_TRUE(cerrado);
    const QString dicho = mensajes();
    EXPECT_TRUE(dicho.contains(QStringLiteral("La factura está autorizada y guardada; no se pudo escribir el facsímil: no se pudo escribir ")))
        << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QStringLiteral("\"Recuperar Facsímil\""))) << dicho.toStdString();
    EXPECT_FALSE(dicho.contains(QStringLiteral("inesperado"))) << dicho.toStdString();
    EXPECT_EQ(grilla(1)->Rows(), 0);
    EXPECT_EQ(facturas(), 1);
    EXPECT_EQ(afip.autorizados.size(), 1);
    EXPECT_EQ(llamadas(QStringLiteral("FECAESolicitar")), 1);
    QStringList escritos;
    for (QDirIterator it(Carpetas::carpeta_programa(), {QStringLiteral("*.pdf"), QStringLiteral("*.parcial")}, QDir::Files | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        escritos << it.next();
    EXPECT_TRUE(escritos.isEmpty()) << escritos.join(' ').toStdString();
}

// At the start (and at each opening of the dialog) with a voucher undecided, the clerk is
// told what is waited for and how long it may take before anything is asked; "No" leaves it
// for later with nothing sent, "Yes" with the service silent keeps it waiting after the
// short limit, and both say that selling without invoice works meanwhile.
TEST_F(EsperaAfip, InicioConLaAfipCalladaDiceQueEsperaYDejaVender) {
    grilla(1)->AddItem(linea({"1", "Pintura", "121", "121", "21"}));
    afip.guionWsfe = {{}, {Forma::Normal, {}, Perdida::Cortada}, {Forma::Normal, {}, Perdida::Retenida}};
    ASSERT_TRUE(facturar(1, pulsar));
    ASSERT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);
    const qsizetype antes = afip.llamadasWsfe.size();

    web.dialogos.llamadas.clear();
    web.dialogos.respuestas = {Dialogos::Respuesta::No};
    EXPECT_TRUE(Facturacion::guardar_ventas_pendientes(true).isEmpty());
    ASSERT_EQ(web.dialogos.llamadas.size(), 1);
    const auto& pregunta = web.dialogos.llamadas.first();
    EXPECT_EQ(pregunta.botones, Dialogos::Botones::SiNo);
    EXPECT_TRUE(pregunta.texto.contains(QStringLiteral("00003-00000001"))) << pregunta.texto.toStdString();
    EXPECT_TRUE(pregunta.texto.contains(QStringLiteral("total $ 121,00"))) << pregunta.texto.toStdString();
    // A login and the query may each wait their whole limit.
    EXPECT_TRUE(pregunta.texto.contains(QStringLiteral("hasta 4 minutos"))) << pregunta.texto.toStdString();
    EXPECT_TRUE(pregunta.texto.contains(QStringLiteral("\"Guardar Venta\""))) << pregunta.texto.toStdString();
    EXPECT_EQ(afip.llamadasWsfe.size(), antes);
    EXPECT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);

    web.dialogos.llamadas.clear();
    afip.guionWsfe = {{Forma::Normal, {}, Perdida::Retenida}};
    EXPECT_TRUE(Facturacion::guardar_ventas_pendientes(true).isEmpty());
    EXPECT_EQ(afip.llamadasWsfe.size(), antes + 1);
    EXPECT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);
    EXPECT_EQ(facturas(), 0);
    // Without an answer the record waits for the next opening, and the clerk is told so.
    ASSERT_EQ(web.dialogos.llamadas.size(), 2);
    EXPECT_TRUE(web.dialogos.llamadas[1].texto.contains(QStringLiteral("La AFIP no respondió la consulta por estos comprobantes:\n- 00003-00000001")))
        << web.dialogos.llamadas[1].texto.toStdString();
    EXPECT_TRUE(web.dialogos.llamadas[1].texto.contains(QStringLiteral("\"Guardar Venta\""))) << web.dialogos.llamadas[1].texto.toStdString();
}

// What identifies a voucher beyond its totals: the date it was issued for and the amounts of
// each VAT rate, whatever order the service lists them in. Records written before those were
// kept are still matched by totals and document.
TEST(ComprobanteDeUnaVenta, FechaEImportesPorAlicuota) {
    Facturacion::ComprobanteSolicitado pedido;
    pedido.imp_total = QStringLiteral("331.00");
    pedido.imp_neto = QStringLiteral("290.00");
    pedido.imp_iva = QStringLiteral("41.00");
    pedido.doc_tipo = QStringLiteral("99");
    pedido.doc_nro = QStringLiteral("0");
    pedido.fecha = QStringLiteral("20261216");
    pedido.alicuotas = {QStringLiteral("5|100.00|21.00"), QStringLiteral("4|190.00|20.00")};
    const auto consultado = [&](const char* fecha, QStringList alicuotas) {
        Facturacion::ComprobanteConsultado c;
        c.estado = Facturacion::ComprobanteConsultado::Estado::Autorizado;
        c.imp_total = QStringLiteral("331");
        c.imp_neto = QStringLiteral("290");
        c.imp_iva = QStringLiteral("41");
        c.doc_tipo = QStringLiteral("99");
        c.doc_nro = QStringLiteral("0");
        c.fecha = QString::fromLatin1(fecha);
        c.alicuotas = std::move(alicuotas);
        return c;
    };
    const struct {
        const char* caso;
        Facturacion::ComprobanteConsultado c;
        bool mismo;
    } casos[] = {
        {"igual, otro orden", consultado("20261216", {t("4|190|20"), t("5|100|21")}), true},
        {"otra fecha", consultado("20261215", {t("5|100|21"), t("4|190|20")}), false},
        {"otro reparto por alicuota", consultado("20261216", {t("5|190|39.90"), t("4|100|1.10")}), false},
        {"una sola alicuota", consultado("20261216", {t("5|290|41")}), false},
        {"registro sin alicuotas", consultado("20261216", {}), true},
    };
    for (const auto& c : casos) EXPECT_EQ(Facturacion::mismo_comprobante(pedido, c.c), c.mismo) << c.caso;
    Facturacion::ComprobanteSolicitado antiguo = pedido;
    antiguo.fecha.clear();
    antiguo.alicuotas.clear();
    EXPECT_TRUE(Facturacion::mismo_comprobante(antiguo, consultado("20261215", {t("5|290|41")})));
    // A request's VAT blocks as the service reads them, prefixes and all.
    EXPECT_EQ(Facturacion::alicuotas_de(QStringLiteral("<ar:Iva><ar:AlicIva><ar:Id>5</ar:Id><ar:BaseImp>100.00</ar:BaseImp><ar:Importe>21.00</ar:Importe>"
                                                       "</ar:AlicIva><ar:AlicIva><ar:Id>4</ar:Id><ar:BaseImp>10</ar:BaseImp><ar:Importe>1.05</ar:Importe>"
                                                       "</ar:AlicIva></ar:Iva>")),
              (QStringList{QStringLiteral("5|100.00|21.00"), QStringLiteral("4|10|1.05")}));
}

// The facsimile and the QR of a stored voucher name the point of sale it was authorised at,
// not the one set now.
TEST(ComprobanteDeUnaVenta, FacsimilYQrConElPuntoDeVentaDelComprobante) {
    ClienteWebPrueba web{3000, std::make_unique<BasesDemo>()};
    comercio_electronico();
    QFile::copy(Carpetas::ruta_instalacion(QStringLiteral("factura.install")), Carpetas::ruta_programa(QStringLiteral("factura.html")));
    const QString cae = QStringLiteral("75123456789099");
    const qint32 id = guardar_electronica(cabecera_electronica(QStringLiteral("B"), QStringLiteral("Factura"), cae), {});
    CF::grabar(CF::kPuntoDeVenta, QStringLiteral("7"));
    const QString qr = Impresora_Fiscal::armar_QR_AFIP(cae);
    EXPECT_TRUE(qr.contains(QStringLiteral("\"ptoVta\":3,"))) << qr.toStdString();
    const std::optional<Impresora_Fiscal::Facsimil> f =
        Impresora_Fiscal::armar_facsimil_FE(nullptr, id, 0, 0, false, true, QStringLiteral("DNI"), QString());
    ASSERT_TRUE(f.has_value());
    EXPECT_TRUE(f->pagina.contains(QStringLiteral("00003"))) << "page without the voucher's point of sale";
    EXPECT_FALSE(f->pagina.contains(QStringLiteral("00007")));
}

// A PDF is whole only with its end-of-file marker: one cut short (a full disk) is refused.
TEST(ComprobanteDeUnaVenta, PdfCortadoNoEsUnPdfEntero) {
    ClienteWebPrueba web;
    const QString ruta = Carpetas::ruta_programa(QStringLiteral("copia.pdf"));
    ASSERT_TRUE(Impresora_Fiscal::imprimir_pdf(QStringLiteral("<html><body><p>Factura</p></body></html>"), QString(), QString(), QString(), ruta));
    EXPECT_TRUE(Impresora_Fiscal::pdf_completo(ruta));
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::ReadWrite));
    ASSERT_TRUE(archivo.resize(archivo.size() / 2));
    archivo.close();
    EXPECT_FALSE(Impresora_Fiscal::pdf_completo(ruta));
    EXPECT_FALSE(Impresora_Fiscal::pdf_completo(Carpetas::ruta_programa(QStringLiteral("no_existe.pdf"))));
}
