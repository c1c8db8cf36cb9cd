// One figure at every stage of a sale: a table of carts whose figures were worked by hand
// (exact decimals, half a cent away from zero), each cart made at the counter and finished
// through the real invoicing dialog. The stages: the article panel (sale price, "Pago con
// tarjeta", price without VAT), the add-article dialog's preview, the cart (its cells, total
// label, totals line and what it charges), the dialog's total, the stored sale (header,
// items, VAT), the ticket of each simulated printer with its day total and Z closing, the
// electronic voucher's request and QR, the sale note, the credit on a current account and
// the shipped sales report. A failure names its stage.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "carts/carrito_guardado.h"
#include "carts/carritos.h"
#include "carts/carritos_prueba.h"
#include "carts/documento_word_prueba.h"
#include "carts/frm_agregar_articulo.h"
#include "carts/frmcomentarioreport.h"
#include "carts/grilla_carrito.h"
#include "carts/mostrador_prueba.h"
#include "carts/tab_carritos.h"
#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/decimal_exacto.h"
#include "core/funciones_jet.h"
#include "core/servicios_afip.h"
#include "fiscal/al_mostrarse_completado.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "fiscal/facsimil_fe.h"
#include "fiscal/impresora_prueba.h"
#include "fiscal/plantillas_afip.h"
#include "fiscal/qr_afip.h"
#include "fiscal/servicios_venta.h"
#include "fiscal/tienda_electronica_prueba.h"
#include "invoicing/frmfacturar.h"
#include "invoicing/frmfacturar_completado.h"
#include "invoicing/servicios_fiscales.h"
#include "platform/comprobacion_salida.h"
#include "reports/tab_reportes.h"
#include "shell/frmmain.h"
#include "support/bases_demo.h"
#include "support/cliente_web_prueba.h"
#include "support/dialogos_guion.h"
#include "support/servidor_afip_prueba.h"

namespace {

namespace UnImporte {

using CarritosPrueba::ajustes;
using CarritosPrueba::t;
using MostradorPrueba::ArticuloLista;

// The articles of the lists, all of a supplier without rules: the sale price is the list
// price with VAT (21 %, half of it for currency "101"), rounded by the row's settings. Each
// list price was chosen so that the rounding lands on the figure the row works with.
const std::vector<ArticuloLista>& articulos() {
    static const std::vector<ArticuloLista> a = {
        {1, "Taladro", "1198.099"},  {2, "Pincel", "82.6859"}, {3, "Cinta", "27.5454"},     {4, "Lija", "82.6446"},
        {5, "Cable", "1020.3"},      {6, "Alambre", "8.2727"}, {7, "Clavo", "8.5"},      {8, "Escalera", "677.157"},
        {9, "Tornillo", "100"},      {10, "Arandela", "100", "101"},                        {11, "Rodillo", "82.6446"},
        {12, "Chapa", "6932.57"},    {13, "Pintura", "100"},     {14, "Libro", "90.516", "101"},
        // Figures at the edge of what a price carries: twelve digits before the cents.
        {15, "Grupo electrógeno", "160583994096.6612"},  {16, "Galpón", "330475167027.0248"},
        {17, "Tractor", "302559217760.1448", "101"},  {18, "Cosechadora", "44844867057.6632"},
    };
    return a;
}

// The shop's settings of a row: price rounding (decimals, "1" nearest or "2" up), the
// general VAT rate and the card surcharge (the panel's setting and the catalogue's "Tarjeta
// de Crédito", one figure).
struct Ajustes {
    const char *decimales, *redondeo, *iva, *recargo;
};
const Ajustes kCentavos{"2", "1", "21", "10"};
const Ajustes kDecenas{"-1", "1", "21", "10"};
const Ajustes kArriba{"2", "2", "21", "10"};
const Ajustes kTodos{"3", "1", "21", "10"};  // prices unrounded ("Todos"): shown with three decimals
const Ajustes kRecargoConDecimales{"2", "1", "21", "10,5"};
const Ajustes kIvaGeneralReducido{"2", "1", "10,5", "10"};

// A line of a cart: the article and the quantity typed, and what the counter shows of it.
struct Linea {
    int articulo;
    const char* cantidad;
    const char *precio, *tarjeta, *sin_iva;    // the panel: sale price, "Pago con tarjeta", without VAT
    const char* vista;                         // the add-article dialog's preview
    const char *celda_precio, *importe, *iva;  // the cart's cells
};

const char* const kEfectivo = "Efectivo";
const char* const kTarjeta = "Tarjeta de Crédito";
const char* const kConsumidor = "F - CONSUMIDOR FINAL";
const char* const kInscripto = "I - IVA RESPONSABLE INSCRIPTO";

// Figures worked by hand from the lines (Python's decimal, half away from zero): the
// amount charged and the VAT it contains (per rate, the base is the rate's amount over
// 1 + rate rounded to cents); the credit on a current account answering "No" to the usual
// discount: the cart with its surcharge, without the discount, and its VAT.
struct Caso {
    const char* nombre;
    Ajustes ajustes;
    std::vector<Linea> lineas;
    const char* carrito;     // the cart's total label and totals line
    const char* pago;
    const char* descuento;   // the usual discount typed
    const char* comprador;   // the buyer's VAT condition
    const char* total;       // as the dialog and the sales report show it
    qint64 centavos, iva;    // the total and its VAT, in cents
    qint64 credito, iva_credito;
    bool control_epson = true;  // the Epson control can print it to the cent
    bool aviso_costo = false;   // the panel warns that the rounded price is below cost
    bool ticket = true;         // a fiscal printer's fields carry its figures
};

const Linea kTaladro{1, "1", "1449,70", "1594,67", "1198,10", "1449,70", "1449,7", "1449,7", "21"};
const Linea kGalpon{16, "1", "399874952102,70", "439862447312,97", "330475167027,02", "399874952102,70", "399874952102,7",
                    "399874952102,7", "21"};
const Linea kCinta{3, "3", "33,33", "36,66", "27,55", "99,99", "33,33", "99,99", "21"};

const std::vector<Caso>& casos() {
    static const std::vector<Caso> c = {
        {"1 x 1449,70 con 15 % de descuento: 1232,245", kCentavos, {kTaladro}, "1449,70", kEfectivo, "15", kConsumidor, "1232,25",
         123225, 21386, 144970, 25160},
        {"1 x 100,05 con 50 % de descuento: 50,025", kCentavos,
         {{2, "1", "100,05", "110,06", "82,69", "100,05", "100,05", "100,05", "21"}}, "100,05", kEfectivo, "50", kConsumidor, "50,03",
         5003, 868, 10005, 1736},
        {"3 x 33,33 con tarjeta (+10 %): 109,989", kCentavos, {kCinta}, "99,99", kTarjeta, "0", kConsumidor, "109,99", 10999, 1909,
         10999, 1909},
        {"10 x 100 a un responsable inscripto", kCentavos, {{4, "10", "100,00", "110,00", "82,64", "1000,00", "100", "1000", "21"}},
         "1000,00", kEfectivo, "0", kInscripto, "1000,00", 100000, 17355, 100000, 17355},
        // 1234,563 to tens is 1230, below its cost; the card pays 1230 × 1,1, not 1234,563 × 1,1.
        {"1,5 m x 1230 (a decenas)", kDecenas, {{5, "1,5", "1230", "1353,00", "1016,53", "1845,00", "1230", "1845", "21"}}, "1845,00",
         kEfectivo, "0", kConsumidor, "1845,00", 184500, 32021, 184500, 32021, true, true},
        // 10,009967 up to 10,01; the line 3,33333 charges 3,33, not 3,34.
        {"0,333 x 10,01 (hacia arriba): 3,33333", kArriba, {{6, "0,333", "10,01", "11,01", "8,27", "3,33", "10,01", "3,33333", "21"}},
         "3,33", kEfectivo, "0", kConsumidor, "3,33", 333, 58, 333, 58},
        // Unrounded ("Todos"): 8,5 × 1,21 is 10,285, held and charged whole, half a cent up.
        {"medio centavo exacto: 10,285", kTodos, {{7, "1", "10,285", "11,31", "8,50", "10,29", "10,285", "10,285", "21"}}, "10,29",
         kEfectivo, "0", kConsumidor, "10,29", 1029, 179, 1029, 179},
        {"2 x 819,36 con tarjeta y 5 % de descuento: 1712,4624", kCentavos,
         {{8, "2", "819,36", "901,30", "677,16", "1638,72", "819,36", "1638,72", "21"}}, "1638,72", kTarjeta, "5", kConsumidor,
         "1712,46", 171246, 29720, 180259, 31285},
        {"IVA 21 y 10,5 con 15 % de descuento: 299,625", kCentavos,
         {{9, "2", "121,00", "133,10", "100,00", "242,00", "121", "242", "21"},
          {10, "1", "110,50", "121,55", "100,00", "110,50", "110,5", "110,5", "10,5"}},
         "352,50", kEfectivo, "15", kConsumidor, "299,63", 29963, 4463, 35250, 5250},
        // With prices without VAT and two decimals, 100 at 21 % prints 99,99 or 100,01.
        {"1 x 100 a un responsable inscripto", kCentavos, {{11, "1", "100,00", "110,00", "82,64", "100,00", "100", "100", "21"}},
         "100,00", kEfectivo, "0", kInscripto, "100,00", 10000, 1736, 10000, 1736, false},
        {"1 x 1449,70 con tarjeta y 15 % de descuento: 1355,4695", kCentavos, {kTaladro}, "1449,70", kTarjeta, "15", kConsumidor,
         "1355,47", 135547, 23525, 159467, 27676},
        {"3 x 33,33 con tarjeta y 10 % de descuento: 98,9901", kCentavos, {kCinta}, "99,99", kTarjeta, "10", kConsumidor, "98,99",
         9899, 1718, 10999, 1909},
        // 12,5 × 8388,41 = 104855,125: an exact half goes up; the card: 8388,41 × 1,105 = 9269,19305.
        {"12,5 x 8388,41: 104855,125", kRecargoConDecimales,
         {{12, "12,5", "8388,41", "9269,19", "6932,57", "104855,13", "8388,41", "104855,125", "21"}}, "104855,13", kEfectivo, "0",
         kConsumidor, "104855,13", 10485513, 1819800, 10485513, 1819800},
        // 1449,70 at 21 % and 100,02 at 10,5 % by card: 1549,72 × 1,1 = 1704,692, charged 1704,69,
        // shared 1594,67 and 110,02; VAT per rate 1594,67 − 1317,91 = 276,76 and 110,02 − 99,57 =
        // 10,45: 287,21 (the items' VAT rounded once, 276,7609 + 10,4544, would be 287,22).
        {"IVA 21 y 10,5 con tarjeta: el IVA por alícuota", kCentavos,
         {kTaladro, {14, "1", "100,02", "110,02", "90,52", "100,02", "100,02", "100,02", "10,5"}}, "1549,72", kTarjeta, "0",
         kConsumidor, "1704,69", 170469, 28721, 170469, 28721},
        // A general VAT of 10,5 stays 10,5: 100 × 1,105 = 110,5.
        {"IVA general de 10,5: 3 x 110,50", kIvaGeneralReducido,
         {{13, "3", "110,50", "121,55", "100,00", "331,50", "110,5", "331,5", "10,5"}}, "331,50", kEfectivo, "0", kConsumidor, "331,50",
         33150, 3150, 33150, 3150},
        // Figures at the edge (no printer's field carries them; every other stage does, to the
        // cent). A line of 16 significant digits: 1,005 × 194306632856,96 = 195278166021,2448,
        // stored, reloaded and charged as it was formed (never ,25 through a double).
        {"1,005 x 194306632856,96: una línea de 16 cifras", kCentavos,
         {{15, "1,005", "194306632856,96", "213737296142,66", "160583994096,66", "195278166021,24", "194306632856,96",
           "195278166021,2448", "21"}},
         "195278166021,24", kEfectivo, "0", kConsumidor, "195278166021,24", 19527816602124, 3389125195410, 19527816602124, 3389125195410,
         false, false, false},
        // Twelve digits at 21 %: the base is 399874952102,70 / 1,21 = 330475167027,0248…, so
        // 330475167027,02 and 69399785075,68 of VAT in the books, the facsimile and AFIP's request.
        {"12 cifras a una alícuota: 399874952102,70", kCentavos, {kGalpon}, "399874952102,70", kEfectivo, "0", kConsumidor,
         "399874952102,70", 39987495210270, 6939978507568, 39987495210270, 6939978507568, false, false, false},
        {"12 cifras a dos alícuotas: 734202887727,66", kCentavos,
         {kGalpon, {17, "1", "334327935624,96", "367760729187,46", "302559217760,14", "334327935624,96", "334327935624,96",
                    "334327935624,96", "10,5"}},
         "734202887727,66", kEfectivo, "0", kConsumidor, "734202887727,66", 73420288772766, 10116850294050, 73420288772766,
         10116850294050, false, false, false},
        // Unrounded: 44844867057,6632 × 1,21 = 54262289139,772472 is held and charged with every
        // decimal and shown with three rounded once (,772, never ,773 through fifteen digits).
        {"Todos los decimales: 54262289139,772472", kTodos,
         {{18, "1", "54262289139,772", "59688518053,75", "44844867057,66", "54262289139,77", "54262289139,772472",
           "54262289139,772472", "21"}},
         "54262289139,77", kEfectivo, "0", kConsumidor, "54262289139,77", 5426228913977, 941742208211, 5426228913977, 941742208211,
         false, false, false},
    };
    return c;
}

const ArticuloLista& articulo(int id) {
    for (const ArticuloLista& a : articulos())
        if (a.id == id) return a;
    throw std::out_of_range("articulo");
}

// The row's settings over the shop's usual ones.
void ajustar(const Caso& caso) {
    CarritosPrueba::ajustes_base();
    const Ajustes& a = caso.ajustes;
    ajustes({{"decimales", a.decimales}, {"redondeo", a.redondeo}, {"iva", a.iva}, {"recargo_tarjeta", a.recargo}});
}

const char* const kAvisoCosto =
    "Atención: El precio final sin IVA es menor al costo del artículo. Por favor verifique los datos ingresados.";

// The row's cart made at the counter: each article searched and shown in the panel, added
// with its quantity through the add-article dialog; then the cart's cells and totals. The
// lines as the cart holds them (every cell), for the later stages.
QStringList armar_en_el_mostrador(const Caso& caso) {
    MostradorPrueba::ListasPropias bases(articulos());
    DialogosGuion dialogos;
    ajustar(caso);
    MostradorPrueba::Mostrador mostrador;
    const ListGrid& g = *mostrador.carrito().grilla;
    for (const Linea& l : caso.lineas) {
        const ArticuloLista& a = articulo(l.articulo);
        SCOPED_TRACE(a.descripcion);
        mostrador.elegir(t(a.descripcion), QString::number(a.id));
        const Tab_Listas::PanelArticulo& panel = mostrador.panel();
        EXPECT_EQ(panel.lPrecioSolo->text(), t(l.precio)) << "etapa: panel (precio de venta)";
        EXPECT_EQ(panel.lPrecioSolotarjeta->text(), t(l.tarjeta)) << "etapa: panel (Pago con tarjeta)";
        EXPECT_EQ(panel.TextBox_PTotal->text(), t(l.sin_iva)) << "etapa: panel (sin IVA)";
        const int antes = g.Rows();
        auto d = mostrador.dialogo(t(l.cantidad));
        EXPECT_EQ(d->total_por_articulos->text(), t(l.vista)) << "etapa: agregar artículo (vista previa)";
        d->Command1->click();
        EXPECT_EQ(g.Rows(), antes + 1) << "etapa: carrito (la línea no se agregó)";
        if (g.Rows() != antes + 1) continue;
        EXPECT_EQ(g.CellText(antes, Carritos::kColCantidad), t(l.cantidad)) << "etapa: carrito (cantidad)";
        EXPECT_EQ(g.CellText(antes, Carritos::kColPrecio), t(l.celda_precio)) << "etapa: carrito (precio)";
        EXPECT_EQ(g.CellText(antes, Carritos::kColImporte), t(l.importe)) << "etapa: carrito (importe de la línea)";
        EXPECT_EQ(g.CellText(antes, Carritos::kColIva), t(l.iva)) << "etapa: carrito (IVA)";
    }
    EXPECT_EQ(mostrador.carrito().total->text(), t(caso.carrito)) << "etapa: carrito (total)";
    EXPECT_EQ(mostrador.linea_de_totales(), t(caso.carrito)) << "etapa: carrito (línea de totales)";
    EXPECT_EQ(Carritos::total_carrito(g).texto_dinero(), t(caso.carrito)) << "etapa: carrito (lo que cobra)";
    EXPECT_EQ(dialogos.mensajes(), caso.aviso_costo ? QStringList{t(kAvisoCosto)} : QStringList()) << "etapa: panel (avisos)";
    QStringList lineas;
    for (int r = 0; r < g.Rows(); ++r) {
        QStringList celdas;
        for (int c = 0; c < Carritos::kColumnas; ++c) celdas << g.CellText(r, c);
        lineas << celdas.join(QLatin1Char('\t'));
    }
    return lineas;
}

// The row's cart, made at the counter once per run of the test program; every later stage
// invoices these lines. Call it before the stage's working folder exists.
const QStringList& carrito_de(const Caso& caso) {
    static std::map<std::string, QStringList> hechos;
    auto hecho = hechos.find(caso.nombre);
    if (hecho == hechos.end()) hecho = hechos.emplace(caso.nombre, armar_en_el_mostrador(caso)).first;
    return hecho->second;
}

void llenar(ListGrid& grilla, const QStringList& lineas) {
    for (const QString& l : lineas) grilla.AddItem(l);
}

QString valor(const QString& sql) { return DB_Functions::obtener_valor(sql, QStringLiteral("internal")); }

// A stored amount ("1232.25" or "1232,25") in cents; -1 when it is not a number.
qint64 centavos(const QString& texto) {
    const auto v = Numeros::Importe::leer_punto(QString(texto).replace(QLatin1Char(','), QLatin1Char('.')));
    return v ? v->centavos() : -1;
}

// The sum of the stored items' final prices (kept unrounded and exact for a reload), in cents.
qint64 suma_items(const QString& id) {
    Numeros::Importe suma;
    const auto filas = DB_Functions::obtener_filas(t("SELECT Precio_final, Precio_final_exacto FROM Brisolvek_factura_items WHERE factura_id = ?"),
                                                  t("internal"), {id});
    for (int i = 0; i < filas.cantidad_filas(); ++i) suma += Numeros::importe_guardado(filas.valor(0, i), filas.valor(1, i)).value_or(Numeros::Importe());
    return suma.centavos();
}

// The invoicing dialog on a cart of the row's lines, its sale points bound as the program
// binds them, the row's settings and the lists the lines came from.
struct Caja {
    Facturacion::Servicios_Fiscales previos = Facturacion::servicios_fiscales();
    CarritosPrueba::CarritoSuelto carrito{1};
    ListGrid* grilla = &carrito.grilla;  // the cart the dialog invoices
    int cerrados = 0;

    Caja(const Caso& caso, const QStringList& lineas) {
        ajustar(caso);
        ajustes({{"impresora_fiscal", "1"}, {"IF_max_efectivo", "1000000"}, {"IF_max_tarjeta", "1000000"},
                 {"IF_tipo_IVA", "I - IVA RESPONSABLE INSCRIPTO"}});
        EXPECT_TRUE(DB_Functions::ejecutar_sql(t("UPDATE Brisolvek_FormasDePago SET Recargo = ? WHERE Forma_de_pago = ?"),
                                               t("Internal"), {Numeros::a_numero(t(caso.ajustes.recargo)), t(kTarjeta)}));
        MostradorPrueba::escribir_listas(articulos());
        Impresora_Fiscal::enlazar_servicios_venta();
        auto& s = Facturacion::servicios_fiscales();
        s.armar_QR_AFIP = &Impresora_Fiscal::armar_QR_AFIP;
        s.encode_base64 = &Impresora_Fiscal::encode_base64;
        s.imprimir_facsimil_FE = [](ListGrid*, qint32, bool, double, double, bool, bool, const QString&, const QString&) {};
        llenar(carrito.grilla, lineas);
    }
    ~Caja() { Facturacion::servicios_fiscales() = previos; }

    // The dialog with the row's buyer, payment and usual discount, as the clerk fills them.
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
        } else if (caso.centavos >= 100000000) {
            // From the shop's limit on, a consumer is named.
            d->findChild<QLineEdit*>(t("Text_rz"))->setText(t("Juan Pérez"));
            d->findChild<QLineEdit*>(t("Text_cuit"))->setText(t("20123456786"));
            d->findChild<QLineEdit*>(t("Text_dom"))->setText(t("Mitre 10"));
        }
        const QString pago = t(caso.pago);
        d->findChild<QComboBox*>(t("Combo_FdP"))
            ->setCurrentText(pago == t(kTarjeta) ? pago + t(" (Con recargo del ") + t(caso.ajustes.recargo) + t("%)") : pago);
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

// The amount after `rotulo` in a printer's file, as the buyer reads it ("TOTAL 109,99"), in
// cents; -1 when there is none in that form.
qint64 importe_tras(const QString& texto, const QString& rotulo) {
    const QRegularExpressionMatch m = QRegularExpression(QRegularExpression::escape(rotulo) + t("(-?[0-9]+,[0-9]{2})\\b")).match(texto);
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
            if (!caso.ticket) continue;
            SCOPED_TRACE(std::string(modelo) + " / " + caso.nombre);
            const QStringList& lineas = carrito_de(caso);
            ImpresoraPrueba p(t(modelo));
            BasesDemo bases;
            ImpresoraPrueba::configurar(t(modelo), t("COM2"), t("9600"));
            Caja caja(caso, lineas);
            auto d = caja.abrir(caso);
            ASSERT_EQ(Caja::total(*d), t(caso.total)) << "etapa: diálogo";
            ASSERT_EQ(d->findChild<QPushButton*>(t("Command_imprimir"))->text(), t("Imprimir Ticket"));
            d->findChild<QPushButton*>(t("Command_imprimir"))->click();
            if (QString(t(modelo)) == t("Epson") && !caso.control_epson) {
                // Refused before anything is printed or stored, with the reason.
                EXPECT_EQ(caja.cerrados, 0) << "etapa: ticket (debía rechazarse)";
                EXPECT_TRUE(ticket(p).isEmpty()) << "etapa: ticket (se imprimió)";
                EXPECT_EQ(valor(t("SELECT COUNT(*) FROM Brisolvek_facturas")), t("0")) << "etapa: venta guardada";
                ASSERT_FALSE(p.dialogos.llamadas.isEmpty());
                EXPECT_EQ(p.dialogos.llamadas.last().titulo, t("El ticket no se puede imprimir")) << "etapa: ticket";
                continue;
            }
            ASSERT_EQ(caja.cerrados, 1) << "etapa: ticket (" << p.dialogos.mensajes().join(t(" | ")).toStdString() << ")";
            const QString impreso = ticket(p);
            EXPECT_EQ(importe_tras(impreso, t("TOTAL ")), caso.centavos) << "etapa: ticket\n" << impreso.toStdString();
            // The VAT the TM-T900FA's B ticket prints is the stored sale's.
            if (QString(t(modelo)) == t("Epson TM-T900FA") && QString(t(caso.comprador)) != t(kInscripto)) {
                EXPECT_EQ(importe_tras(impreso, t("IVA Contenido:")), caso.iva) << "etapa: ticket (IVA contenido)\n" << impreso.toStdString();
            }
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
        const QStringList& lineas = carrito_de(caso);
        TiendaElectronicaPrueba tienda;
        Caja caja(caso, lineas);
        auto d = caja.abrir(caso);
        ASSERT_EQ(Caja::total(*d), t(caso.total)) << "etapa: diálogo";
        QString qr;
        AlMostrarseCompletado responder([&](FrmFacturar_Completado& completado) {
            qr = completado.texto_qr();
            completado.Command_aceptar_Click();
        });
        d->findChild<QPushButton*>(t("Command_imprimir"))->click();
        ASSERT_EQ(caja.cerrados, 1) << "etapa: AFIP (" << tienda.web.dialogos.mensajes().join(t(" | ")).toStdString() << ")";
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
        // The facsimile made again from the stored sale has the lines of the one issued from the cart.
        const qint32 id = valor(t("SELECT id FROM Brisolvek_facturas WHERE tipo = 'Factura' ORDER BY id DESC")).toInt();
        QFile::copy(Carpetas::ruta_instalacion(t("factura.install")), Carpetas::ruta_programa(t("factura.html")));
        // Line by line, so that each line's figures are compared.
        ASSERT_TRUE(DB_Functions::ejecutar_sql(t("UPDATE Brisolvek_facturas SET Sin_detalle = 0 WHERE id = ?"), t("Internal"), {id}));
        const auto emitido = Impresora_Fiscal::armar_facsimil_FE(caja.grilla, id, 1, 0, true, false, t("DNI"), QString());
        const auto rehecho = Impresora_Fiscal::armar_facsimil_FE(nullptr, id, 1, 0, true, true, t("DNI"), QString());
        ASSERT_TRUE(emitido && rehecho) << "etapa: facsímil";
        EXPECT_EQ(rehecho->lineas.toStdString(), emitido->lineas.toStdString()) << "etapa: facsímil rehecho de la venta guardada";
        ASSERT_TRUE(qr.startsWith(Internet_functions::kUrlPaginaQr)) << "etapa: QR";
        const QString datos = QString::fromLatin1(QByteArray::fromBase64(qr.mid(Internet_functions::kUrlPaginaQr.size()).toLatin1()));
        const QRegularExpressionMatch importe = QRegularExpression(t("\"importe\":([0-9.]+)")).match(datos);
        EXPECT_EQ(importe.hasMatch() ? centavos(importe.captured(1)) : -1, caso.centavos) << "etapa: QR\n" << datos.toStdString();
    }
}

// The shipped report "Ventas por día" on the day of the stored sale: its one row and the
// day's total show the sale's total as money.
void revisar_reporte_de_ventas(const Caso& caso) {
    const QString fecha = valor(t("SELECT fecha FROM Brisolvek_facturas ORDER BY id DESC"));
    const QDate dia = QDateTime::fromString(fecha, t("dd/MM/yyyy hh:mm:ss")).date();
    ASSERT_TRUE(dia.isValid()) << "etapa: reporte de ventas (fecha '" << fecha.toStdString() << "')";
    Funciones_Jet::fijar_hoy([dia] { return dia; });
    frmMain::enganches() = {};
    frmMain::enganches().cargar_combo_reportes = [](frmMain& v) { TabReportes::cargar_combo_reportes(v); };
    auto ventana = std::make_unique<frmMain>();
    ventana->cargar();
    TabReportes& tab = *TabReportes::de(*ventana);
    const int elegido = tab.Combo_reportes()->findText(t("Ventas por día"));
    EXPECT_GE(elegido, 0) << "etapa: reporte de ventas (no está)";
    tab.Combo_reportes()->setCurrentIndex(elegido);
    const ListGrid& g = *tab.ListGrid_reportes();
    EXPECT_EQ(g.Rows(), 1) << "etapa: reporte de ventas (filas)";
    if (g.Rows() > 0) {
        EXPECT_EQ(g.CellText(0, 3), t(caso.total)) << "etapa: reporte de ventas (la venta)";
    }
    EXPECT_EQ(Numeros::texto_dinero(g.TotalsCol(3)), t(caso.total)) << "etapa: reporte de ventas (total)";
    ventana.reset();
    frmMain::enganches() = {};
    Funciones_Jet::fijar_hoy(nullptr);
}

TEST(UnImporteEnCadaEtapa, NotaDeVentaYReporteConElTotalDeLaVenta) {
    for (const Caso& caso : casos()) {
        SCOPED_TRACE(caso.nombre);
        const QStringList& lineas = carrito_de(caso);
        DialogosGuion dialogos;
        BasesDemo bases;
        Caja caja(caso, {});
        ajustes({{"impresora_fiscal", "0"}, {"IF_NOTA_DE_VENTA", "Si"}, {"IF_IDFiscal", "Ferretería Sur"}});
        // The sale note reads the cart from the main window, as the program has it.
        frmMain::enganches() = {};
        Carritos::enganches() = {};
        auto ventana = std::make_unique<frmMain>();
        Carritos::TabCarritos::Inicializar_ListGrid_carritos(*ventana);
        caja.grilla = Carritos::CarritosVentana::de(*ventana)->carrito(1)->grilla;
        llenar(*caja.grilla, lineas);
        const auto partes = DocumentoWordPrueba::partes(DocumentoWordPrueba::documento(
            DocumentoWordPrueba::parrafo(t("Total %BVK_CARRITO_TOTAL%")) + DocumentoWordPrueba::parrafo(t("%BVK_CARRITO_TABLA%"))));
        ASSERT_TRUE(DocumentoWordPrueba::escribir_zip(Carpetas::carpeta_programa() + t("/Nota de venta modelo.docx"), partes));
        auto d = caja.abrir(caso);
        ASSERT_EQ(Caja::total(*d), t(caso.total)) << "etapa: diálogo";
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
        EXPECT_EQ(importe_tras(total, t("Total ")), caso.centavos)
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
        revisar_reporte_de_ventas(caso);
    }
}

TEST(UnImporteEnCadaEtapa, CreditoEnCuentaCorriente) {
    // A row with a usual discount is asked about it; answering "No", the credit is the cart
    // with its payment's surcharge and without the discount, in the header, the items and
    // the VAT. Without a discount the credit is the sale's total.
    for (const Caso& caso : casos()) {
        SCOPED_TRACE(caso.nombre);
        const QStringList& lineas = carrito_de(caso);
        DialogosGuion dialogos;
        BasesDemo bases;
        Caja caja(caso, lineas);
        auto d = caja.abrir(caso);
        d->findChild<QLineEdit*>(t("Text_rz"))->setText(t("Juan Pérez"));
        d->findChild<QLineEdit*>(t("Text_cuit"))->setText(t("20123456786"));
        d->findChild<QLineEdit*>(t("Text_dom"))->setText(t("Mitre 10"));
        d->findChild<QCheckBox*>(t("Check_CC"))->setChecked(true);
        ASSERT_EQ(Caja::total(*d), t(caso.total)) << "etapa: diálogo";
        const bool pregunta = QString(t(caso.descuento)) != t("0");
        if (pregunta) dialogos.respuestas = {Dialogos::Respuesta::No};
        d->findChild<QPushButton*>(t("Command_nota_credito"))->click();
        ASSERT_FALSE(dialogos.llamadas.isEmpty());
        if (pregunta) {
            EXPECT_TRUE(dialogos.llamadas[0].texto.contains(t("Importe sin Descuento: $ ") +
                                                              Numeros::Decimal::de_diezmilesimos(caso.credito * 100).texto_dinero()))
                << "etapa: pregunta del crédito\n" << dialogos.llamadas[0].texto.toStdString();
        }
        const QString id = valor(t("SELECT id FROM Brisolvek_facturas WHERE tipo = 'Crédito'"));
        ASSERT_FALSE(id.isEmpty()) << "etapa: crédito guardado (" << dialogos.mensajes().join(t(" | ")).toStdString() << ")";
        const QString cond = t(" FROM Brisolvek_facturas WHERE id = ") + id;
        EXPECT_EQ(centavos(valor(t("SELECT Total") + cond)), -caso.credito) << "etapa: crédito (encabezado)";
        EXPECT_EQ(suma_items(id), -caso.credito) << "etapa: crédito (ítems)";
        EXPECT_EQ(centavos(valor(t("SELECT Total_iva") + cond)), -caso.iva_credito) << "etapa: crédito (IVA)";
    }
}

// The row's cart saved from the dialog ("Guardar Carrito", with the row's payment and usual
// discount) and loaded again at the row's rounding setting: every line comes back with the
// counter's own price and amount, the cart shows its total, and the dialog charges the row's
// total again.
TEST(UnImporteEnCadaEtapa, CarritoGuardadoYRecargado) {
    for (const Caso& caso : casos()) {
        SCOPED_TRACE(caso.nombre);
        const QStringList& lineas = carrito_de(caso);
        DialogosGuion dialogos;
        BasesDemo bases;
        Caja caja(caso, lineas);
        {
            auto d = caja.abrir(caso);
            ASSERT_EQ(Caja::total(*d), t(caso.total)) << "etapa: diálogo";
            d->findChild<QPushButton*>(t("Command_registrar_pedido"))->click();
        }
        const QString id = valor(t("SELECT id FROM Brisolvek_facturas WHERE tipo = 'Carrito' ORDER BY id DESC"));
        ASSERT_FALSE(id.isEmpty()) << "etapa: carrito guardado (" << dialogos.mensajes().join(t(" | ")).toStdString() << ")";
        CarritosPrueba::CarritoSuelto recargado(1);
        Carritos::cargar_carrito_guardado(id, recargado.carrito);
        const ListGrid& g = recargado.grilla;
        ASSERT_EQ(g.Rows(), int(caso.lineas.size())) << "etapa: carrito recargado (líneas)";
        for (int r = 0; r < g.Rows(); ++r) {
            const Linea& l = caso.lineas[size_t(r)];
            EXPECT_EQ(g.CellText(r, Carritos::kColCantidad), t(l.cantidad)) << "etapa: carrito recargado (cantidad)";
            EXPECT_EQ(g.CellText(r, Carritos::kColPrecio), t(l.celda_precio)) << "etapa: carrito recargado (precio)";
            EXPECT_EQ(g.CellText(r, Carritos::kColImporte), t(l.importe)) << "etapa: carrito recargado (importe de la línea)";
        }
        EXPECT_EQ(recargado.total.text(), t(caso.carrito)) << "etapa: carrito recargado (total)";
        caja.grilla = &recargado.grilla;
        auto d = caja.abrir(caso);
        EXPECT_EQ(Caja::total(*d), t(caso.total)) << "etapa: diálogo del carrito recargado";
    }
}

// A pack and single units of one article at the counter ("Pintura": 100 + 21 % = 121,00;
// its pack of 12 prices a unit 121 / 12 = 10,0833 → 10,08): one unit, then 12 units of the
// pack (another price: a line of its own, 12 × 10,08 = 120,96), then 12 more of the pack,
// which join them (24 × 10,08 = 241,92). The sale charges 121 + 241,92 = 362,92.
TEST(UnImporteEnCadaEtapa, PaqueteYUnidadesSueltas) {
    const Caso& caso = casos().front();
    QStringList lineas;
    {
        MostradorPrueba::ListasPropias bases(articulos());
        DialogosGuion dialogos;
        ajustar(caso);
        MostradorPrueba::Mostrador mostrador;
        const ListGrid& g = *mostrador.carrito().grilla;
        mostrador.elegir(t("Pintura"), t("13"));
        struct Agregado {
            const char *unidades, *cantidad, *vista;
        };
        for (const Agregado& a : {Agregado{"1", "1", "121,00"}, Agregado{"12", "12", "120,96"}, Agregado{"12", "12", "120,96"}}) {
            auto d = mostrador.dialogo(t(a.cantidad));
            d->cant_unidades->setFocus();
            d->cant_unidades->selectAll();
            QTest::keyClicks(d->cant_unidades, t(a.unidades));
            EXPECT_EQ(d->total_por_articulos->text(), t(a.vista)) << "etapa: agregar artículo (vista previa)";
            d->Command1->click();
        }
        EXPECT_EQ(dialogos.mensajes(),
                  (QStringList{t("El artículo está presente en el carrito con un precio de venta distinto. Se agrega al carrito como un nuevo "
                                 "artículo."),
                               t("El artículo está presente en el carrito. Se incrementa la cantidad anterior.")}))
            << "etapa: carrito (avisos)";
        ASSERT_EQ(g.Rows(), 2) << "etapa: carrito (líneas)";
        EXPECT_EQ(g.CellText(0, Carritos::kColPrecio), t("121")) << "etapa: carrito (precio)";
        EXPECT_EQ(g.CellText(0, Carritos::kColImporte), t("121")) << "etapa: carrito (importe)";
        EXPECT_EQ(g.CellText(1, Carritos::kColCantidad), t("24")) << "etapa: carrito (cantidad del paquete)";
        EXPECT_EQ(g.CellText(1, Carritos::kColPrecio), t("10,08")) << "etapa: carrito (precio del paquete)";
        EXPECT_EQ(g.CellText(1, Carritos::kColImporte), t("241,92")) << "etapa: carrito (importe del paquete)";
        EXPECT_EQ(mostrador.carrito().total->text(), t("362,92")) << "etapa: carrito (total)";
        for (int r = 0; r < g.Rows(); ++r) {
            QStringList celdas;
            for (int c = 0; c < Carritos::kColumnas; ++c) celdas << g.CellText(r, c);
            lineas << celdas.join(QLatin1Char('\t'));
        }
    }
    DialogosGuion dialogos;
    BasesDemo bases;
    Caja caja(caso, lineas);
    Caso efectivo = caso;
    efectivo.descuento = "0";
    auto d = caja.abrir(efectivo);
    EXPECT_EQ(Caja::total(*d), t("362,92")) << "etapa: diálogo";
    d->findChild<QPushButton*>(t("Command_registrar_pedido"))->click();
    const QString id = valor(t("SELECT id FROM Brisolvek_facturas WHERE tipo = 'Carrito' ORDER BY id DESC"));
    EXPECT_EQ(centavos(valor(t("SELECT Total FROM Brisolvek_facturas WHERE id = ") + id)), 36292) << "etapa: carrito guardado";
}

TEST(UnImporteEnCadaEtapa, PanelAgregarArticuloYCarrito) {
    for (const Caso& caso : casos()) {
        SCOPED_TRACE(caso.nombre);
        armar_en_el_mostrador(caso);
    }
}

}  // namespace UnImporte
}  // namespace
