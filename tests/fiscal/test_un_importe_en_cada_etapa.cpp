// One figure from the invoicing dialog to every later stage: a table of carts whose totals
// were worked by hand (exact decimals, half a cent away from zero), each finished through
// the real dialog: the total shown, the stored sale (header, items, VAT), the ticket of each
// simulated printer with its day total and Z closing, the electronic voucher's request and
// QR, the sale note and the credit on a current account. A failure names its stage.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <memory>
#include <vector>

#include "carts/carritos_prueba.h"
#include "carts/documento_word_prueba.h"
#include "carts/carritos.h"
#include "carts/frmcomentarioreport.h"
#include "carts/tab_carritos.h"
#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/decimal_exacto.h"
#include "core/servicios_afip.h"
#include "fiscal/al_mostrarse_completado.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "fiscal/impresora_prueba.h"
#include "fiscal/plantillas_afip.h"
#include "fiscal/qr_afip.h"
#include "fiscal/servicios_venta.h"
#include "fiscal/tienda_electronica_prueba.h"
#include "invoicing/frmfacturar.h"
#include "invoicing/frmfacturar_completado.h"
#include "invoicing/servicios_fiscales.h"
#include "platform/comprobacion_salida.h"
#include "shell/frmmain.h"
#include "support/bases_demo.h"
#include "support/cliente_web_prueba.h"
#include "support/servidor_afip_prueba.h"

namespace {

namespace UnImporte {

using CarritosPrueba::ajustes;
using CarritosPrueba::t;

// A cart line as the cart holds it: quantity, article, unit price, line total, VAT rate.
struct Linea {
    const char *cantidad, *articulo, *precio, *importe, *iva;
};

const char* const kEfectivo = "Efectivo";
const char* const kTarjeta = "Tarjeta de Crédito (Con recargo del 10%)";
const char* const kConsumidor = "F - CONSUMIDOR FINAL";
const char* const kInscripto = "I - IVA RESPONSABLE INSCRIPTO";

// Totals worked by hand from the lines (Python's decimal, half away from zero): the
// amount charged, and the VAT it contains (per rate, the base is the rate's amount over
// 1 + rate rounded to cents).
struct Caso {
    const char* nombre;
    std::vector<Linea> lineas;
    const char* pago;
    const char* descuento;   // the usual discount typed
    const char* comprador;   // the buyer's VAT condition
    const char* total;       // as the dialog shows it
    qint64 centavos, iva;    // the total and its VAT, in cents
    bool control_epson = true;  // the Epson control can print it to the cent
};

const std::vector<Caso>& casos() {
    static const std::vector<Caso> c = {
        {"1 x 1449,70 con 15 % de descuento: 1232,245", {{"1", "Taladro", "1449,7", "1449,7", "21"}}, kEfectivo, "15", kConsumidor,
         "1232,25", 123225, 21386},
        {"1 x 100,05 con 50 % de descuento: 50,025", {{"1", "Pincel", "100,05", "100,05", "21"}}, kEfectivo, "50", kConsumidor, "50,03",
         5003, 868},
        {"3 x 33,33 con tarjeta (+10 %): 109,989", {{"3", "Cinta", "33,33", "99,99", "21"}}, kTarjeta, "0", kConsumidor, "109,99",
         10999, 1909},
        {"10 x 100 a un responsable inscripto", {{"10", "Lija", "100", "1000", "21"}}, kEfectivo, "0", kInscripto, "1000,00", 100000,
         17355},
        {"1,5 m x 1230", {{"1,5", "Cable", "1230", "1845", "21"}}, kEfectivo, "0", kConsumidor, "1845,00", 184500, 32021},
        {"0,333 x 10,01: 3,33333", {{"0,333", "Alambre", "10,01", "3,33333", "21"}}, kEfectivo, "0", kConsumidor, "3,33", 333, 58},
        {"medio centavo exacto: 10,125", {{"1", "Clavo", "10,125", "10,125", "21"}}, kEfectivo, "0", kConsumidor, "10,13", 1013, 176},
        {"2 x 819,36 con tarjeta y 5 % de descuento: 1712,4624", {{"2", "Escalera", "819,36", "1638,72", "21"}}, kTarjeta, "5",
         kConsumidor, "1712,46", 171246, 29720},
        {"IVA 21 y 10,5 con 15 % de descuento: 299,625",
         {{"2", "Tornillo", "121", "242", "21"}, {"1", "Arandela", "110,5", "110,5", "10,5"}}, kEfectivo, "15", kConsumidor, "299,63",
         29963, 4463},
        // With prices without VAT and two decimals, 100 at 21 % prints 99,99 or 100,01.
        {"1 x 100 a un responsable inscripto", {{"1", "Rodillo", "100", "100", "21"}}, kEfectivo, "0", kInscripto, "100,00", 10000, 1736,
         false},
    };
    return c;
}

QString valor(const QString& sql) { return DB_Functions::obtener_valor(sql, QStringLiteral("internal")); }

// A stored amount ("1232.25" or "1232,25") in cents; -1 when it is not a number.
qint64 centavos(const QString& texto) {
    const auto v = Numeros::ImporteExacto::leer_punto(QString(texto).replace(QLatin1Char(','), QLatin1Char('.')));
    return v ? v->centavos() : -1;
}

// The sum of the stored items' final prices (kept unrounded for a reload), in cents.
qint64 suma_items(const QString& id) {
    Numeros::ImporteExacto suma;
    const auto filas = DB_Functions::obtener_filas(t("SELECT Precio_final FROM Brisolvek_factura_items WHERE factura_id = ?"),
                                                  t("internal"), {id});
    for (int i = 0; i < filas.cantidad_filas(); ++i)
        suma += Numeros::ImporteExacto::leer_punto(DB_Functions::texto_o_vacio(filas.valor(0, i)).replace(QLatin1Char(','), QLatin1Char('.')))
                    .value_or(Numeros::ImporteExacto());
    return suma.centavos();
}

// The invoicing dialog on a cart of the case's lines, its sale points bound as the program
// binds them; the payment's surcharge in the catalogue is 10 %.
struct Mostrador {
    Facturacion::Servicios_Fiscales previos = Facturacion::servicios_fiscales();
    CarritosPrueba::CarritoSuelto carrito{1};
    ListGrid* grilla = &carrito.grilla;  // the cart the dialog invoices
    int cerrados = 0;

    explicit Mostrador(const Caso& caso) {
        CarritosPrueba::ajustes_base();
        ajustes({{"impresora_fiscal", "1"}, {"IF_max_efectivo", "1000000"}, {"IF_max_tarjeta", "1000000"},
                 {"IF_tipo_IVA", "I - IVA RESPONSABLE INSCRIPTO"}});
        EXPECT_TRUE(DB_Functions::ejecutar_sql(t("UPDATE Brisolvek_FormasDePago SET Recargo = 10 WHERE Forma_de_pago = 'Tarjeta de Crédito'"),
                                               t("Internal")));
        Impresora_Fiscal::enlazar_servicios_venta();
        auto& s = Facturacion::servicios_fiscales();
        s.armar_QR_AFIP = &Impresora_Fiscal::armar_QR_AFIP;
        s.encode_base64 = &Impresora_Fiscal::encode_base64;
        s.imprimir_facsimil_FE = [](ListGrid*, qint32, bool, double, double, bool, bool, const QString&, const QString&) {};
        for (const Linea& l : caso.lineas) carrito.agregar({l.cantidad, l.articulo, l.precio, l.importe, l.iva});
    }
    ~Mostrador() { Facturacion::servicios_fiscales() = previos; }

    // The dialog with the case's buyer, payment and usual discount, as the clerk fills them.
    std::unique_ptr<frmFacturar> abrir(const Caso& caso) {
        auto d = std::make_unique<frmFacturar>([this](int n) -> ListGrid* { return n == 1 ? grilla : nullptr; });
        d->carrito = 1;
        d->vaciar_carrito = [](int) {};
        d->Form_Load();
        QObject::connect(d.get(), &QDialog::accepted, [this] { ++cerrados; });
        d->findChild<QComboBox*>(t("Combo_iva"))->setCurrentText(t(caso.comprador));
        if (QString(t(caso.comprador)) == t(kInscripto)) {
            d->findChild<QLineEdit*>(t("Text_rz"))->setText(t("Obras SA"));
            d->findChild<QLineEdit*>(t("Text_cuit"))->setText(t("30712345671"));
            d->findChild<QLineEdit*>(t("Text_dom"))->setText(t("Mitre 10"));
        }
        d->findChild<QComboBox*>(t("Combo_FdP"))->setCurrentText(t(caso.pago));
        QLineEdit* dh = d->findChild<QLineEdit*>(t("Text_dh"));
        dh->setText(t(caso.descuento));
        ComprobacionSalida::comprobar(dh);
        return d;
    }
    static QString total(const frmFacturar& d) { return d.findChild<QLabel*>(t("Label_total"))->text(); }
};

// The stored sale of a type: its header total, its items' sum and its VAT, net + VAT.
void revisar_venta_guardada(const Caso& caso, const char* tipo, qint64 total) {
    const QString id = valor(t("SELECT id FROM Brisolvek_facturas WHERE tipo = '") + t(tipo) + t("' ORDER BY id DESC"));
    ASSERT_FALSE(id.isEmpty()) << "etapa: venta guardada (no se guardó)";
    const QString cond = t(" FROM Brisolvek_facturas WHERE id = ") + id;
    EXPECT_EQ(centavos(valor(t("SELECT Total") + cond)), total) << "etapa: venta guardada (total)";
    EXPECT_EQ(suma_items(id), total) << "etapa: venta guardada (ítems)";
    const qint64 iva = centavos(valor(t("SELECT Total_iva") + cond));
    if (total == caso.centavos) {
        EXPECT_EQ(iva, caso.iva) << "etapa: venta guardada (IVA)";
    }
    EXPECT_EQ(iva + centavos(valor(t("SELECT total_neto") + cond)), total) << "etapa: venta guardada (neto + IVA)";
}

QString leer_texto(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The amount after `rotulo` in a printer's file ("TOTAL 109.99"), in cents.
qint64 importe_tras(const QString& texto, const QString& rotulo) {
    const QRegularExpressionMatch m = QRegularExpression(QRegularExpression::escape(rotulo) + t("(-?[0-9.]+)")).match(texto);
    return m.hasMatch() ? centavos(m.captured(1)) : -1;
}

// The one ticket in the simulated printer's folder.
QString ticket(const ImpresoraPrueba& p) {
    for (const QString& n : QDir(p.carpeta_impresora()).entryList(QDir::Files))
        if (n.startsWith(t("Factura")) || n.startsWith(t("Tique"))) return leer_texto(QDir(p.carpeta_impresora()).filePath(n));
    return QString();
}

// The Z closing, as each interface of the printer makes it.
void cierre_z(ImpresoraPrueba& p, const char* modelo) {
    const QString m = t(modelo);
    if (m == t("Epson")) {
        EXPECT_TRUE(p.sim().control_epson().CierreFiscal({t("Z")}));
    } else if (m == t("Hasar")) {
        p.sim().control_hasar().CierreZ();
    } else {
        p.sim().biblioteca().ConfigurarPuerto("2");
        p.sim().biblioteca().Conectar();
        EXPECT_EQ(p.sim().biblioteca().ImprimirCierreZ(), 0);
    }
}

TEST(UnImporteEnCadaEtapa, TicketDeCadaImpresoraYCierreDelDia) {
    for (const char* modelo : {"Epson", "Hasar", "Epson TM-T900FA"}) {
        for (const Caso& caso : casos()) {
            SCOPED_TRACE(std::string(modelo) + " / " + caso.nombre);
            ImpresoraPrueba p(t(modelo));
            BasesDemo bases;
            ImpresoraPrueba::configurar(t(modelo), t("COM2"), t("9600"));
            Mostrador mostrador(caso);
            auto d = mostrador.abrir(caso);
            ASSERT_EQ(Mostrador::total(*d), t(caso.total)) << "etapa: diálogo";
            ASSERT_EQ(d->findChild<QPushButton*>(t("Command_imprimir"))->text(), t("Imprimir Ticket"));
            d->findChild<QPushButton*>(t("Command_imprimir"))->click();
            if (QString(t(modelo)) == t("Epson") && !caso.control_epson) {
                // Refused before anything is printed or stored, with the reason.
                EXPECT_EQ(mostrador.cerrados, 0) << "etapa: ticket (debía rechazarse)";
                EXPECT_TRUE(ticket(p).isEmpty()) << "etapa: ticket (se imprimió)";
                EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas")), t("0")) << "etapa: venta guardada";
                ASSERT_FALSE(p.dialogos.llamadas.isEmpty());
                EXPECT_EQ(p.dialogos.llamadas.last().titulo, t("El ticket no suma el total de la venta")) << "etapa: ticket";
                continue;
            }
            ASSERT_EQ(mostrador.cerrados, 1) << "etapa: ticket (" << p.dialogos.mensajes().join(t(" | ")).toStdString() << ")";
            const QString impreso = ticket(p);
            EXPECT_EQ(importe_tras(impreso, t("TOTAL ")), caso.centavos) << "etapa: ticket\n" << impreso.toStdString();
            EXPECT_EQ(Numeros::centavos(p.sim().total_del_dia()), caso.centavos) << "etapa: total del día";
            revisar_venta_guardada(caso, "Factura", caso.centavos);
            cierre_z(p, modelo);
            const QString z = leer_texto(QDir(p.carpeta_impresora()).filePath(t("Cierre Z 0001.txt")));
            EXPECT_EQ(importe_tras(z, t("Total: ")), caso.centavos) << "etapa: cierre Z\n" << z.toStdString();
        }
    }
}

TEST(UnImporteEnCadaEtapa, FacturaElectronicaYSuQr) {
    for (const Caso& caso : casos()) {
        SCOPED_TRACE(caso.nombre);
        TiendaElectronicaPrueba tienda;
        Mostrador mostrador(caso);
        auto d = mostrador.abrir(caso);
        ASSERT_EQ(Mostrador::total(*d), t(caso.total)) << "etapa: diálogo";
        QString qr;
        AlMostrarseCompletado responder([&](FrmFacturar_Completado& completado) {
            qr = completado.texto_qr();
            completado.Command_aceptar_Click();
        });
        d->findChild<QPushButton*>(t("Command_imprimir"))->click();
        ASSERT_EQ(mostrador.cerrados, 1) << "etapa: AFIP (" << tienda.web.dialogos.mensajes().join(t(" | ")).toStdString() << ")";
        QString pedido;
        for (const auto& l : tienda.afip.llamadasWsfe)
            if (l.operacion == t("FECAESolicitar")) pedido = l.cuerpo;
        const auto etiqueta = [&](const char* nombre) {
            const QRegularExpressionMatch m =
                QRegularExpression(t("<(?:\\w+:)?") + t(nombre) + t(">([^<]*)<")).match(pedido);
            return m.hasMatch() ? centavos(m.captured(1)) : -1;
        };
        EXPECT_EQ(etiqueta("ImpTotal"), caso.centavos) << "etapa: pedido a la AFIP (ImpTotal)";
        EXPECT_EQ(etiqueta("ImpIVA"), caso.iva) << "etapa: pedido a la AFIP (ImpIVA)";
        EXPECT_EQ(etiqueta("ImpNeto") + etiqueta("ImpIVA"), caso.centavos) << "etapa: pedido a la AFIP (neto + IVA)";
        revisar_venta_guardada(caso, "Factura", caso.centavos);
        ASSERT_TRUE(qr.startsWith(Internet_functions::kUrlPaginaQr)) << "etapa: QR";
        const QString datos = QString::fromLatin1(QByteArray::fromBase64(qr.mid(Internet_functions::kUrlPaginaQr.size()).toLatin1()));
        const QRegularExpressionMatch importe = QRegularExpression(t("\"importe\":([0-9.]+)")).match(datos);
        EXPECT_EQ(importe.hasMatch() ? centavos(importe.captured(1)) : -1, caso.centavos) << "etapa: QR\n" << datos.toStdString();
    }
}

TEST(UnImporteEnCadaEtapa, NotaDeVentaConElTotalDeLaVenta) {
    for (const Caso& caso : casos()) {
        SCOPED_TRACE(caso.nombre);
        DialogosGuion dialogos;
        BasesDemo bases;
        Mostrador mostrador(caso);
        ajustes({{"impresora_fiscal", "0"}, {"IF_NOTA_DE_VENTA", "Si"}, {"IF_IDFiscal", "Ferretería Sur"}});
        // The sale note reads the cart from the main window, as the program has it.
        frmMain::enganches() = {};
        Carritos::enganches() = {};
        auto ventana = std::make_unique<frmMain>();
        Carritos::TabCarritos::Inicializar_ListGrid_carritos(*ventana);
        mostrador.grilla = Carritos::CarritosVentana::de(*ventana)->carrito(1)->grilla;
        for (const Linea& l : caso.lineas)
            mostrador.grilla->AddItem(CarritosPrueba::linea({l.cantidad, l.articulo, l.precio, l.importe, l.iva}));
        const auto partes = DocumentoWordPrueba::partes(DocumentoWordPrueba::documento(
            DocumentoWordPrueba::parrafo(t("Total %BVK_CARRITO_TOTAL%")) + DocumentoWordPrueba::parrafo(t("%BVK_CARRITO_TABLA%"))));
        ASSERT_TRUE(DocumentoWordPrueba::escribir_zip(Carpetas::carpeta_programa() + t("/Nota de venta modelo.docx"), partes));
        auto d = mostrador.abrir(caso);
        ASSERT_EQ(Mostrador::total(*d), t(caso.total)) << "etapa: diálogo";
        ASSERT_TRUE(d->findChild<QCheckBox*>(t("Check_NDV"))->isChecked());
        QTimer::singleShot(0, [] {
            frmComentarioReport& nota = frmComentarioReport::instancia();
            nota.findChild<QLineEdit*>(t("Text_rz"))->setText(t("Juan Perez"));
            nota.findChild<QPushButton*>(t("cmd_next"))->click();
            if (nota.isVisible()) nota.hide();
        });
        d->findChild<QPushButton*>(t("Command_imprimir"))->click();
        revisar_venta_guardada(caso, "Factura a emitir", caso.centavos);
        const QDir carpeta(Carpetas::carpeta_programa() + t("/Notas de venta"));
        const QStringList hechos = carpeta.entryList(QDir::Files);
        ASSERT_EQ(hechos.size(), 1) << "etapa: nota de venta (" << dialogos.mensajes().join(t(" | ")).toStdString() << ")";
        const auto contenido =
            DocumentoWordPrueba::contenido(DocumentoWordPrueba::leer_zip(carpeta.filePath(hechos[0])).value(t("word/document.xml")));
        const QString total = contenido.parrafos.join(t("\n"));
        EXPECT_EQ(importe_tras(QString(total).replace(QLatin1Char(','), QLatin1Char('.')), t("Total ")), caso.centavos)
            << "etapa: nota de venta\n" << total.toStdString();
        // The table's amounts add up to the total shown.
        ASSERT_EQ(contenido.tablas.size(), 1u);
        qint64 suma = 0;
        for (size_t f = 1; f < contenido.tablas[0].filas.size(); ++f) suma += centavos(contenido.tablas[0].filas[f].value(4));
        EXPECT_EQ(suma, caso.centavos) << "etapa: nota de venta (tabla)";
        d.reset();
        ventana.reset();
        Carritos::enganches() = {};
        frmMain::enganches() = {};
    }
}

TEST(UnImporteEnCadaEtapa, CreditoSinElDescuentoHabitualConservaElRecargo) {
    // Answering "No" to the usual-discount question: the credit is the cart with its
    // payment's surcharge and without the discount, in the header, the items and the VAT.
    const struct {
        Caso caso;
        qint64 sin_descuento, iva;  // worked by hand: the lines × 1,1, rounded once
    } creditos[] = {
        {{"1 x 1449,70 con tarjeta y 15 %", {{"1", "Taladro", "1449,7", "1449,7", "21"}}, kTarjeta, "15", kConsumidor, "1355,47",
          135547, 0},
         159467, 27676},
        {{"3 x 33,33 con tarjeta y 10 %", {{"3", "Cinta", "33,33", "99,99", "21"}}, kTarjeta, "10", kConsumidor, "98,99", 9899, 0},
         10999, 1909},
    };
    for (const auto& credito : creditos) {
        const Caso& caso = credito.caso;
        SCOPED_TRACE(caso.nombre);
        DialogosGuion dialogos;
        BasesDemo bases;
        Mostrador mostrador(caso);
        auto d = mostrador.abrir(caso);
        d->findChild<QLineEdit*>(t("Text_rz"))->setText(t("Juan Pérez"));
        d->findChild<QLineEdit*>(t("Text_cuit"))->setText(t("20123456786"));
        d->findChild<QLineEdit*>(t("Text_dom"))->setText(t("Mitre 10"));
        d->findChild<QCheckBox*>(t("Check_CC"))->setChecked(true);
        ASSERT_EQ(Mostrador::total(*d), t(caso.total)) << "etapa: diálogo";
        dialogos.respuestas = {Dialogos::Respuesta::No};
        d->findChild<QPushButton*>(t("Command_nota_credito"))->click();
        ASSERT_FALSE(dialogos.llamadas.isEmpty());
        EXPECT_TRUE(dialogos.llamadas[0].texto.contains(t("Importe sin Descuento: $ ") +
                                                          Numeros::Decimal::de_diezmilesimos(credito.sin_descuento * 100).texto_dinero()))
            << "etapa: pregunta del crédito\n" << dialogos.llamadas[0].texto.toStdString();
        const QString id = valor(t("SELECT id FROM Brisolvek_facturas WHERE tipo = 'Crédito'"));
        ASSERT_FALSE(id.isEmpty()) << "etapa: crédito guardado";
        const QString cond = t(" FROM Brisolvek_facturas WHERE id = ") + id;
        EXPECT_EQ(centavos(valor(t("SELECT Total") + cond)), -credito.sin_descuento) << "etapa: crédito (encabezado)";
        EXPECT_EQ(suma_items(id), -credito.sin_descuento) << "etapa: crédito (ítems)";
        EXPECT_EQ(centavos(valor(t("SELECT Total_iva") + cond)), -credito.iva) << "etapa: crédito (IVA)";
    }
}

}  // namespace UnImporte
}  // namespace
