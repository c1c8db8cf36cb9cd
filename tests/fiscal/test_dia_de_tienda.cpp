// A shop's day generated from a seed: from the invoicing dialog, sales to consumers and to
// registered buyers (tickets B and A) on whichever printer model and port is configured, and
// electronic invoices and credit notes against the fake tax authority, with the faults a shop
// meets between them: a printer that refuses an item, a printer that prints and then does not
// say its number, a number answered from before the last close, the tax authority's answer
// cut after it authorised or refused outright, the program killed right after the printer
// closed a ticket, restarts, Z closings, and changes of the printer's model and port. After
// every step the books are checked against every voucher the printer printed and the tax
// authority authorised (VerificadorLibros); a sale whose voucher is still undecided may wait in
// its pending file, and none may be lost.
//
// A day may start from a shop's year instead of a fresh shop: its sales stored by the previous
// release, a few vouchers twice, brought up to date by the program's start; the books keep the
// year as it was, and the day's vouchers one to one.
//
// BRISOLVEK_SEMILLA repeats another day; the day of the suite has a fixed seed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <array>
#include <memory>
#include <random>

#include "carts/agregar_articulo.h"
#include "carts/carrito_guardado.h"
#include "carts/carritos.h"
#include "carts/carritos_prueba.h"
#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/numeros.h"
#include "fiscal/al_mostrarse_completado.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/enlace_facturacion.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "fiscal/impresora_fiscal.h"
#include "fiscal/qr_afip.h"
#include "fiscal/servicios_venta.h"
#include "invoicing/archivo_venta_pendiente.h"
#include "invoicing/frmfacturar.h"
#include "invoicing/frmfacturar_completado.h"
#include "invoicing/frmnotadecredito.h"
#include "invoicing/letra_totales.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/ventas_pendientes.h"
#include "app/enlaces.h"
#include "platform/impresora_fiscal_simulada.h"
#include "cliente_facturar_prueba.h"
#include "support/bases_demo.h"
#include "support/certificados_prueba.h"
#include "support/cliente_web_prueba.h"
#include "support/limites_prueba.h"
#include "support/servidor_afip_prueba.h"
#include "support/tienda_afip_prueba.h"
#include "support/verificador_libros.h"
#include "core/ini.h"
#include "core/esquema_clientes.h"
#include "generador_ventas.h"
#include "accounts/tab_pagos_almacen.h"
#include "support/egresos_prueba.h"
#include "settings/archivo_backup.h"
#include "settings/depuracion.h"
#include "settings/exportacion_backup.h"
#include "settings/restauracion_backup.h"

namespace dia_de_tienda {

namespace CFE = Configuracion_Fiscal;
using CarritosPrueba::t;
using FormaWsfe = ServidorAfipPrueba::GuionWsfe::Forma;
using PerdidaWsfe = ServidorAfipPrueba::GuionWsfe::Perdida;

const QString kAfip = QStringLiteral("Factura Electronica A.F.I.P.");
const QString kInscripto = QStringLiteral("I - IVA RESPONSABLE INSCRIPTO");
const QString kMonotributo = QStringLiteral("M - RESPONSABLE MONOTRIBUTO");

// What the day may do beyond the sales, refusals, lost and stale answers, kills, restarts and
// Z closings every day has.
struct Opciones {
    // The models the day configures in turn, all on the one simulated printer. The Epson and
    // Hasar controls share its numbers; Epson's library numbers its own tickets ("Tique
    // Factura"), so a change between the two is a change to another printer, whose numbers
    // the books cannot tell apart from the first one's.
    QStringList modelos;
    // The printer's model or port changes while a sale waits for the printer's answer (else
    // only while none waits).
    bool cambios_con_venta_pendiente = false;
    // The printer answers its last number from before the last close now and then.
    bool numeros_atrasados = true;
    // The clerk issues each credit note for what the window proposes (else for part of what
    // is left of the invoice, rate by rate).
    bool notas_propuestas = false;
    // The shop is under the monotributo for part of the day (letter C).
    bool monotributo = false;
    // Sales whose ticket is printed while the program cannot learn its number (the number
    // not said, the program killed after the close): they wait, and are stored later.
    bool ventas_pendientes = true;
    // The question of the voucher in progress, asked before the close on Epson's library, goes
    // unanswered once now and then.
    bool tipo_sin_respuesta = true;
    // The day's seed (0: BRISOLVEK_SEMILLA, else the suite's).
    unsigned semilla = 0;
    // The sales of the shop's year the day starts from (0: a fresh shop).
    qint64 historia = 0;
};

// The program killed when the printer has closed a ticket: from then on nothing it commits to
// its database lasts (every commit is rolled back, as it never reached the disk), its pending
// files take no write, and what it shows never reaches the clerk.
class Muerte {
public:
    Muerte() {
        actual() = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&vigilar));
        DB_Functions::Conexion c;
        c.abrir(QStringLiteral("internal"));
        if (sqlite3* h = DB_Functions::manejador_sqlite(c.base())) vigilar(h, nullptr, nullptr);
    }
    ~Muerte() {
        revivir();
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&vigilar));
        actual() = nullptr;
    }
    Muerte(const Muerte&) = delete;
    Muerte& operator=(const Muerte&) = delete;

    bool muerta() const { return muerta_; }
    void morir() {
        if (muerta_) return;
        muerta_ = true;
        sinPrivilegios_ = std::make_unique<SinPrivilegiosDeArchivos>();
        const QString dir = Facturacion::carpeta_ventas_pendientes();
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    void revivir() {
        if (!muerta_) return;
        QFile::setPermissions(Facturacion::carpeta_ventas_pendientes(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        sinPrivilegios_.reset();
        muerta_ = false;
    }

private:
    static Muerte*& actual() {
        static Muerte* m = nullptr;
        return m;
    }
    static int vigilar(sqlite3* base, char**, const sqlite3_api_routines*) {
        sqlite3_commit_hook(base, &confirmar, nullptr);
        return SQLITE_OK;
    }
    static int confirmar(void*) {
        const Muerte* m = actual();
        return m && m->muerta_ ? 1 : 0;
    }
    bool muerta_ = false;
    std::unique_ptr<SinPrivilegiosDeArchivos> sinPrivilegios_;
};

// One shop for the day: the demo databases, the simulated printer behind every model the
// facade drives, the fake tax authority, the invoicing points bound as the program binds them.
class Tienda {
public:
    Tienda(unsigned semilla, const QString& modelo) : rng(semilla) {
        CarritosPrueba::ajustes_base();
        CarritosPrueba::ajustes({{"impresora_fiscal", "1"}, {"IF_max_efectivo", "10000000"}, {"IF_max_tarjeta", "10000000"}, {"iva", "21"}});
        preparar_tienda_afip();
        CarritosPrueba::ajustes({{"IF_PuntoDeVenta", "3"}});
        CFE::grabar(CFE::kTipoIva, kInscripto);
        afip.emitir_ticket();
        CFE::grabar(CFE::kModelo, modelo);
        CFE::grabar(CFE::kPuerto, QStringLiteral("COM2"));
        CFE::grabar(CFE::kVelocidad, QStringLiteral("9600"));
        // The printer and the sale sequence as the program wires them; the program's printer
        // outlives a day, so nothing of an earlier one's faults stays.
        impresora.quitar_fallas();
        impresora.tras_llamada = nullptr;
        impresora.letra_propia.clear();
        enlazar_dispositivos_fiscales();
        // Epson's library is the simulated printer's (one bound by name in this process stays bound).
        Impresora_Fiscal::dispositivos().elegir_biblioteca = nullptr;
        Impresora_Fiscal::dispositivos().problema_biblioteca = nullptr;
        Impresora_Fiscal::dispositivos().biblioteca = &impresora.biblioteca();
        Impresora_Fiscal::dispositivos().simulada = true;
        Impresora_Fiscal::estado() = Impresora_Fiscal::Estado{};
        auto& s = Facturacion::servicios_fiscales();
        s.armar_QR_AFIP = &Impresora_Fiscal::armar_QR_AFIP;
        s.encode_base64 = &Impresora_Fiscal::encode_base64;
        Factura_Electronica::enlazar_solicitudes_afip(s);
        s.imprimir_facsimil_FE = [](ListGrid*, qint32, bool, double, double, bool, bool, const QString&, const QString&) {};
        Facturacion::espera_consulta_dispositivo() = [](int) {};
        // A printer is known in the books by its point of sale: a new one numbers from 1 again.
        libros.tickets_por_punto = true;
        // A careful clerk: a box that cannot tell whether the printer printed is left for later,
        // as it advises when the ticket may be printed; every other box takes its first answer.
        web.dialogos.al_mostrar = [this](const QString& texto) {
            if (texto.contains(QStringLiteral("Cancelar: decidirlo más tarde"))) web.dialogos.respuestas.prepend(Dialogos::Respuesta::Cancelar);
        };
    }
    ~Tienda() {
        impresora.tras_llamada = nullptr;
        Impresora_Fiscal::dispositivos() = {};
        Impresora_Fiscal::estado() = Impresora_Fiscal::Estado{};
        Facturacion::servicios_fiscales() = previos_;
    }

    ClienteWebPrueba web{3000, std::make_unique<BasesDemo>()};
    ServidorAfipPrueba afip;
    ImpresoraFiscalSimulada& impresora = impresora_simulada();
    Muerte muerte;
    VerificadorLibros libros;
    std::mt19937 rng;

    int azar(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

    // A cart of one to three lines at 21 % and 10,5 %, each price one every model prints
    // exactly (its net a whole number of cents times ten).
    QList<std::array<QByteArray, 5>> carro() {
        QList<std::array<QByteArray, 5>> lineas;
        const int n = 1 + azar(3);
        for (int i = 0; i < n; ++i) {
            const bool general = azar(3) != 0;
            const int m = 1 + azar(400);
            const qint64 precio = general ? 1210LL * m / 10 : 1105LL * m / 10;  // cents: 12,10 × m or 11,05 × m
            const int cantidad = 1 + azar(3);
            const auto dinero = [](qint64 c) { return QByteArray::number(c / 100) + ',' + QByteArray::number(c % 100).rightJustified(2, '0'); };
            lineas << std::array<QByteArray, 5>{QByteArray::number(cantidad), "Artículo " + QByteArray::number(i), dinero(precio),
                                                dinero(precio * cantidad), general ? "21" : "10,5"};
        }
        return lineas;
    }

    // The invoicing button on a cart from the dialog, to a registered buyer (letter A) or a
    // consumer; the completed dialog of an electronic invoice is closed.
    void vender(bool inscripto) {
        CarritosPrueba::CarritoSuelto carrito{1};
        llenar(carrito);
        vender_carrito(carrito, inscripto);
    }
    void llenar(CarritosPrueba::CarritoSuelto& carrito) {
        for (const auto& l : carro())
            carrito.agregar({l[0].constData(), l[1].constData(), l[2].constData(), l[3].constData(), l[4].constData()});
    }
    // The invoicing dialog on that cart: its button `boton` ("Command_imprimir" sells,
    // "Command_registrar_pedido" saves the cart).
    void vender_carrito(CarritosPrueba::CarritoSuelto& carrito, bool inscripto, const char* boton = "Command_imprimir") {
        frmFacturar d([&carrito](int n) -> ListGrid* { return n == 1 ? &carrito.grilla : nullptr; });
        d.carrito = 1;
        d.vaciar_carrito = [](int) {};
        d.Form_Load();
        d.findChild<QCheckBox*>(t("Check_resumido"))->setChecked(true);
        ClienteFacturarPrueba::escribir(d, inscripto);
        const AlMostrarseCompletado cerrar([](FrmFacturar_Completado& c) { c.Command_aceptar_Click(); });
        d.findChild<QPushButton*>(QString::fromLatin1(boton))->click();
    }

    // A credit note of a stored electronic invoice, from its window: for what it proposes, or
    // for part of what is left of each rate.
    void acreditar(bool propuesta, const QString& letras = QStringLiteral("'A', 'B'")) {
        const QStringList facturas = filas(QStringLiteral("SELECT id FROM Brisolvek_facturas WHERE tipo = 'Factura' AND FE_CAE_numero <> '' "
                                                         "AND letra IN (") + letras + QLatin1Char(')'));
        if (facturas.isEmpty()) return;
        acreditar_la(facturas[azar(static_cast<int>(facturas.size()))], propuesta);
    }

    // A credit note of that invoice, from its window; whether the window closed.
    bool acreditar_la(const QString& factura, bool propuesta) {
        FrmNotadeCredito d;
        d.ID_Factura = factura.toInt();
        if (!d.Form_Load()) return false;
        if (!propuesta) {
            // What is left at a rate: what the invoice's lines charged there less the notes of its voucher before.
            const auto queda = [&](const char* condicion) {
                // In cents as a whole number: the value comes back as text in the regional form.
                const QString sql = QStringLiteral("SELECT CAST(ROUND(COALESCE(SUM(Precio_final), 0) * 100) AS INTEGER) FROM Brisolvek_factura_items i "
                                                   "JOIN Brisolvek_facturas f "
                                                   "ON f.id = i.Factura_Id JOIN Brisolvek_facturas v ON v.id = ? WHERE (f.id = v.id OR (f.tipo = 'Nota de Crédito' AND "
                                                   "f.acredita_numero = CAST(trim(v.FE_CAE_ID) AS INTEGER) AND f.acredita_letra = v.letra AND "
                                                   "f.acredita_punto_venta = CAST(trim(v.Puntoventa) AS INTEGER))) "
                                                   "AND ") +
                                    QString::fromLatin1(condicion);
                return DB_Functions::obtener_valor(sql, QStringLiteral("internal"), {factura}).toLongLong();
            };
            const qint64 lleno = queda("CAST(i.iva AS REAL) = 21"), mitad = queda("CAST(i.iva AS REAL) <> 21");
            const auto parte = [this](qint64 c) {
                const qint64 p = c <= 0 ? 0 : c * (1 + azar(100)) / 100;
                return QString::number(p / 100) + QLatin1Char(',') + QStringLiteral("%1").arg(p % 100, 2, 10, QLatin1Char('0'));
            };
            d.findChild<QLineEdit*>(t("Text_iva_lleno"))->setText(parte(lleno));
            d.findChild<QLineEdit*>(t("Text_iva_mitad"))->setText(parte(mitad));
        }
        web.dialogos.respuestas = {Dialogos::Respuesta::Si, Dialogos::Respuesta::No};
        d.findChild<QPushButton*>(t("Command_notadecredito"))->click();
        // The clerk does what the box says: a press that settled an earlier note asks to press again.
        if (d.result() != QDialog::Accepted && !web.dialogos.mensajes().isEmpty() &&
            web.dialogos.mensajes().last().contains(QStringLiteral("presione otra vez"))) {
            web.dialogos.respuestas = {Dialogos::Respuesta::Si, Dialogos::Respuesta::No};
            d.findChild<QPushButton*>(t("Command_notadecredito"))->click();
        }
        web.dialogos.respuestas.clear();
        return d.result() == QDialog::Accepted;
    }

    // The program starts again: nothing of the last one's memory, its pending sales decided.
    void reiniciar() {
        Impresora_Fiscal::estado() = Impresora_Fiscal::Estado{};
        Facturacion::guardar_ventas_pendientes(true);
    }

    static QStringList filas(const QString& sql) {
        const DB_Functions::Filas f = DB_Functions::obtener_filas(sql, QStringLiteral("internal"));
        QStringList lista;
        for (int i = 0; f.es_tabla() && i < f.cantidad_filas(); ++i) lista << f.valor(0, i).toString();
        return lista;
    }

    // The point of sale the printer in place is known by in the books, and the printers replaced
    // during the day: the folder their paper was kept in, and their point of sale.
    int punto = 3;
    QList<std::pair<QString, int>> anteriores;
    // A copy of the books taken earlier in the day ("" while none), and how many credit notes the
    // tax authority had authorised then.
    QString copia;
    qsizetype notas_al_copiar = 0;

    // Every ticket every printer of the day printed, each under its point of sale.
    VerificadorLibros::Impreso impreso() {
        VerificadorLibros::Impreso todo;
        for (const auto& [carpeta, punto_anterior] : anteriores) {
            const VerificadorLibros::Impreso i = libros.impresora_simulada(carpeta, punto_anterior);
            todo.comprobantes << i.comprobantes;
            todo.cierres << i.cierres;
        }
        const VerificadorLibros::Impreso i = libros.impresora_simulada(impresora.carpeta(), punto);
        todo.comprobantes << i.comprobantes;
        todo.cierres << i.cierres;
        return todo;
    }

    // The books against the printers' tickets and the authority's vouchers; a voucher still
    // undecided may wait in its pending file.
    QStringList revisar() {
        libros.pendientes = Facturacion::archivos_ventas_pendientes().size();
        return libros.revisar(impreso(), VerificadorLibros::autorizados(afip));
    }

private:
    Facturacion::Servicios_Fiscales previos_ = Facturacion::servicios_fiscales();
};

enum class Paso {
    VentaB, VentaA, VentaRechazada, CierreSinNumero, NumeroAtrasado, TipoSinRespuesta, Muerte, Reinicio, CierreZ, Modelo, Puerto,
    Electronica, ElectronicaCortada, ElectronicaRechazada, NotaDeCredito, NotaCortada, Condicion, CondicionAntigua, NotaDeFacturaC,
    Respaldo, SegundaNota, SinImpresora, OtraImpresora, CodigoRepetido, CarritoVendidoTrasRestaurar, Medianoche, RespaldoAnterior,
    ImpresoraNueva, Depuracion, RespaldoSinFactura, ComprobanteEnDosFilas, NotaDeVersionAnterior, Agregados, CierreSinRespuesta,
    AperturaRechazadaAtrasada, ReemplazoConVentaEsperando
};

const char* nombre(Paso p) {
    switch (p) {
        case Paso::VentaB: return "venta a un consumidor";
        case Paso::VentaA: return "venta a un inscripto";
        case Paso::VentaRechazada: return "venta con un artículo rechazado";
        case Paso::CierreSinNumero: return "venta cuyo número la impresora no dice";
        case Paso::NumeroAtrasado: return "venta con el número contestado de antes";
        case Paso::TipoSinRespuesta: return "venta con la consulta del comprobante en curso sin respuesta";
        case Paso::Muerte: return "programa muerto tras el cierre del ticket";
        case Paso::Reinicio: return "reinicio";
        case Paso::CierreZ: return "cierre Z";
        case Paso::Modelo: return "cambio de modelo";
        case Paso::Puerto: return "cambio de puerto";
        case Paso::Electronica: return "factura electrónica";
        case Paso::ElectronicaCortada: return "factura electrónica con la respuesta cortada";
        case Paso::ElectronicaRechazada: return "factura electrónica rechazada";
        case Paso::NotaDeCredito: return "nota de crédito";
        case Paso::NotaCortada: return "nota de crédito con la respuesta cortada";
        case Paso::Condicion: return "cambio de condición frente al IVA";
        case Paso::CondicionAntigua: return "condición frente al IVA escrita por una configuración anterior";
        case Paso::NotaDeFacturaC: return "nota de crédito de una factura C";
        case Paso::Respaldo: return "backup y restauración de las ventas, y sus egresos y clientes agregados dos veces";
        case Paso::SegundaNota: return "nota de crédito con la respuesta cortada y otra de la misma factura";
        case Paso::SinImpresora: return "venta y reinicio con el modelo \"Sin impresora\"";
        case Paso::OtraImpresora: return "venta y reinicio entre la impresora simulada y la TM-T900FA";
        case Paso::CodigoRepetido: return "venta recargada de un artículo de código repetido";
        case Paso::CarritoVendidoTrasRestaurar: return "carrito guardado vendido, en espera durante una restauración sobreescribiendo";
        case Paso::Medianoche: return "venta que espera con números atrasados, y la medianoche";
        case Paso::RespaldoAnterior: return "copia de las ventas, o restauración de una copia anterior sobreescribiendo";
        case Paso::ImpresoraNueva: return "impresora reemplazada por una nueva";
        case Paso::Depuracion: return "depuración entre una factura y su nota, y un backup anterior agregado";
        case Paso::RespaldoSinFactura: return "backup sin una factura restaurado, y la factura traída de vuelta";
        case Paso::ComprobanteEnDosFilas: return "archivo anterior con una factura en dos filas";
        case Paso::NotaDeVersionAnterior: return "nota de crédito en espera en un archivo de la versión anterior, y un backup sobreescrito";
        case Paso::Agregados:
            return "backups anterior y nuevo agregados con todo marcado, tras vender un carrito guardado, corregir un egreso y avanzar un pedido";
        case Paso::CierreSinRespuesta: return "venta cuyo cierre se pierde o responde un error, impreso o no, con números atrasados";
        case Paso::AperturaRechazadaAtrasada: return "venta con la apertura rechazada y el número de antes atrasado";
        case Paso::ReemplazoConVentaEsperando: return "impresora reemplazada con un ticket esperando";
    }
    return "";
}

// Each step, as often as a shop meets it.
const QList<std::pair<Paso, int>> kPesos = {
    {Paso::VentaB, 6}, {Paso::VentaA, 4}, {Paso::VentaRechazada, 2}, {Paso::CierreSinNumero, 2}, {Paso::NumeroAtrasado, 2}, {Paso::TipoSinRespuesta, 2},
    {Paso::Muerte, 2}, {Paso::Reinicio, 2}, {Paso::CierreZ, 1}, {Paso::Modelo, 2}, {Paso::Puerto, 2}, {Paso::Electronica, 2},
    {Paso::ElectronicaCortada, 1}, {Paso::ElectronicaRechazada, 1}, {Paso::NotaDeCredito, 2}, {Paso::NotaCortada, 1},
    {Paso::Condicion, 1}, {Paso::CondicionAntigua, 1}, {Paso::NotaDeFacturaC, 1}, {Paso::Respaldo, 1}, {Paso::SegundaNota, 1},
    {Paso::SinImpresora, 1}, {Paso::OtraImpresora, 1}, {Paso::CodigoRepetido, 1}, {Paso::CarritoVendidoTrasRestaurar, 1},
    {Paso::Medianoche, 1}, {Paso::RespaldoAnterior, 1}, {Paso::ImpresoraNueva, 1}, {Paso::Depuracion, 1}, {Paso::RespaldoSinFactura, 1},
    {Paso::ComprobanteEnDosFilas, 1}, {Paso::NotaDeVersionAnterior, 1}, {Paso::Agregados, 1}, {Paso::CierreSinRespuesta, 2},
    {Paso::AperturaRechazadaAtrasada, 2}, {Paso::ReemplazoConVentaEsperando, 1}};

// The shop's VAT condition as an older or restored configuration wrote it: a letter alone, or
// a text that begins with the class's letter but is not the list's; either class.
QString condicion_antigua(Tienda& t) {
    static const QStringList escritas = {QStringLiteral("M"), QStringLiteral("M - Monotributo"), QStringLiteral("Monotributista"),
                                         QStringLiteral("I"), QStringLiteral("I - RESPONSABLE INSCRIPTO"), QStringLiteral("Inscripto")};
    const QString condicion = escritas[t.azar(static_cast<int>(escritas.size()))];
    CFE::grabar(CFE::kTipoIva, condicion);
    return QLatin1Char('"') + condicion + QLatin1Char('"');
}

// The outgoings and clients a shop keeps beside its sales: a supplier invoice with a payment, an
// expense, a transfer between two payment methods, a client with CUIT and one without.
void anotar_egresos_y_clientes() {
    using namespace Tab_Pagos;
    const QDate dia = QDate::currentDate();
    // Each invoice of the supplier under a number of its own, as its paper says.
    const qint64 numero = 1234 + Tienda::filas(QStringLiteral("SELECT count(*) FROM Brisolvek_Pagos WHERE TIPO = 'FACTURA'")).value(0).toLongLong();
    const DatosFactura f = factura_de_proveedor(dia, QStringLiteral("Distribuidora del Sur"), 50000, 10500, QStringLiteral("0002"),
                                                QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0')));
    QDate vence = dia.addDays(30);
    const qint64 factura = agregar_factura(f).toLongLong();
    agregar_pago(factura, dia, QString(), f.proveedor, QStringLiteral("Efectivo"), QString(), Decimal::de_enteros(20000), vence);
    agregar_gasto(dia, QString(), QStringLiteral("Luz"), QStringLiteral("Efectivo"), QString(), Decimal::de_enteros(8000), dia, QStringLiteral("No"));
    agregar_transferencia(dia, QStringLiteral("Banco"), QStringLiteral("Efectivo"), Decimal::de_enteros(3000), QStringLiteral("depósito"));
    for (const char* sql : {"INSERT INTO Brisolvek_clientes (Nombre, CUIT) VALUES ('Ferretería Norte', '30-71234567-1')",
                            "INSERT INTO Brisolvek_clientes (Nombre, CUIT) VALUES ('Vecino sin CUIT', '')"})
        DB_Functions::ejecutar_sql(QString::fromLatin1(sql), QStringLiteral("internal"));
}

// The outgoings and clients of the shop's own backup appended twice: every row is a record the
// shop holds, so the ledger (each row beside the row it points at, by what they are), what each
// entry still owes and the clients stay as they were.
QStringList egresos_y_clientes_dos_veces(const QString& backup) {
    const QString libro = QStringLiteral(
        "SELECT p.TIPO || '|' || IFNULL(p.Proveedor, '') || '|' || IFNULL(p.factura_numero, '') || '|' || p.Total_Pago || '|' || "
        "IFNULL(p.Medio_de_pago, '') || ' > ' || IFNULL(e.TIPO || '/' || IFNULL(e.factura_numero, '') || '/' || IFNULL(e.Medio_de_pago, ''), '') || "
        "' debe ' || (CAST(p.Total_Pago AS REAL) + IFNULL((SELECT sum(CAST(x.Total_Pago AS REAL)) FROM Brisolvek_Pagos x WHERE "
        "x.ID_Factura_Pagos = p.ID), 0)) FROM Brisolvek_Pagos p LEFT JOIN Brisolvek_Pagos e ON e.ID = p.ID_Factura_Pagos ORDER BY 1");
    const QString clientes = QStringLiteral("SELECT Nombre || '|' || IFNULL(CUIT, '') FROM Brisolvek_clientes ORDER BY 1");
    const QStringList antes = Tienda::filas(libro) + Tienda::filas(clientes);
    QStringList faltas;
    for (const int vez : {1, 2}) {
        Restauracion_Backup::restaurar(backup, {{QStringLiteral("Brisolvek_Pagos"), Restauracion_Backup::Modo::Agregar},
                                                {QStringLiteral("Brisolvek_clientes"), Restauracion_Backup::Modo::Agregar}},
                                       false);
        const QStringList despues = Tienda::filas(libro) + Tienda::filas(clientes);
        if (despues != antes)
            faltas << QStringLiteral("los egresos y clientes agregados por %1.ª vez desde el backup de la tienda cambiaron:\nantes\n").arg(vez) +
                          antes.join(QLatin1Char('\n')) + QStringLiteral("\ndespués\n") + despues.join(QLatin1Char('\n'));
    }
    return faltas;
}

// A backup of the shop's sales through the configuration tab's export, under its own name.
QString exportar_copia(Tienda& t, const QString& nombre) {
    const QString carpeta = Carpetas::ruta_programa(QStringLiteral("copias"));
    QDir().mkpath(carpeta);
    t.web.dialogos.textos = {carpeta};
    Tab_Configuracion::exportar_backup(QDateTime::currentDateTime());
    t.web.dialogos.textos.clear();
    const QString hecho = QDir(carpeta).filePath(Backup_Brisolvek::nombre_backup(QDate::currentDate()));
    const QString copia = QDir(carpeta).filePath(nombre);
    QFile::remove(copia);
    QFile::rename(hecho, copia);
    return copia;
}

// A statement on a backup file, as another program would change it.
void cambiar_copia(const QString& copia, const QString& sql) {
    sqlite3* base = nullptr;
    if (sqlite3_open(copia.toUtf8().constData(), &base) == SQLITE_OK) sqlite3_exec(base, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(base);
}

// A backup through the configuration tab's export, and its sales restored through the
// restore's own functions: overwriting the shop's, or appended to a folder that holds only
// part of them (some invoices with their notes, some notes alone, gone since). The detail
// names which. Then its outgoings and clients appended twice (`faltas` what that changed).
QString respaldar_y_restaurar(Tienda& t, int forma, QStringList& faltas) {
    anotar_egresos_y_clientes();
    const QString backup = exportar_copia(t, QStringLiteral("del día.bvkbackup"));
    if (forma > 0) {
        // The folder's own sales: without some of the backup's.
        const auto borrar = [](const QString& cual) {
            DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_factura_items WHERE Factura_Id IN (SELECT ID FROM Brisolvek_facturas "
                                                      "WHERE ") + cual + QLatin1Char(')'),
                                       QStringLiteral("internal"));
            DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_facturas WHERE ") + cual, QStringLiteral("internal"));
        };
        if (forma == 2) {
            const QString sorteo = QString::number(t.rng());
            borrar(QStringLiteral("tipo = 'Nota de Crédito' AND CAST(trim(nro_referencia) AS INTEGER) IN (SELECT ID FROM Brisolvek_facturas "
                                  "WHERE tipo = 'Factura' AND (ID + ") + sorteo + QStringLiteral(") % 3 = 0)"));
            borrar(QStringLiteral("tipo = 'Factura' AND (ID + ") + sorteo + QStringLiteral(") % 3 = 0"));
        }
        borrar(QStringLiteral("tipo = 'Nota de Crédito' AND (ID + %1) % 2 = 0").arg(t.rng() % 2));
    }
    Restauracion_Backup::restaurar(backup, {{QStringLiteral("facturas"), forma == 0 ? Restauracion_Backup::Modo::Sobreescribir
                                                                                      : Restauracion_Backup::Modo::Agregar}},
                                   false);
    faltas << egresos_y_clientes_dos_veces(backup);
    return forma == 0 ? QStringLiteral("sobreescribiendo") : forma == 1 ? QStringLiteral("agregando, sin algunas notas")
                                                                         : QStringLiteral("agregando, sin algunas facturas y notas");
}

// The tax authority authorises the next voucher and its answer is cut, and its record is not
// answered either for a while: the voucher waits.
void sin_respuesta_tras_autorizar(Tienda& t) {
    t.afip.guionWsfe = {{}, {FormaWsfe::Normal, {}, PerdidaWsfe::Cortada}};
    for (int i = 0; i < 8; ++i) t.afip.guionWsfe << ServidorAfipPrueba::GuionWsfe{FormaWsfe::Falla, QStringLiteral("sin servicio"), PerdidaWsfe::Ninguna};
}

// An electronic invoice A or B with a note stored against it, as letter|point|number (""
// when there is none).
QString factura_con_nota(Tienda& t) {
    const QStringList facturas = Tienda::filas(QStringLiteral(
        "SELECT DISTINCT acredita_letra || '|' || acredita_punto_venta || '|' || acredita_numero FROM Brisolvek_facturas WHERE tipo = "
        "'Nota de Crédito' AND acredita_numero IS NOT NULL AND acredita_letra IN ('A', 'B') ORDER BY 1"));
    return facturas.isEmpty() ? QString() : facturas[t.azar(static_cast<int>(facturas.size()))];
}

// The row that stands for that invoice's voucher now ("" when the sales hold none).
QString fila_de(const QString& comprobante) {
    const QStringList partes = comprobante.split(QLatin1Char('|'));
    return DB_Functions::obtener_valor(QStringLiteral("SELECT MIN(ID) FROM Brisolvek_facturas WHERE tipo = 'Factura' AND letra = ? AND "
                                                      "CAST(trim(Puntoventa) AS INTEGER) = ? AND CAST(trim(FE_CAE_ID) AS INTEGER) = ? AND "
                                                      "IFNULL(FE_CAE_numero, '') <> ''"),
                                       QStringLiteral("internal"), {partes.value(0), partes.value(1).toLongLong(), partes.value(2).toLongLong()});
}

// The clerk opens the window of that invoice's voucher and issues what it proposes: only what
// is left of it, if anything.
void acreditar_lo_que_queda(Tienda& t, const QString& comprobante) {
    if (const QString fila = fila_de(comprobante); !fila.isEmpty()) {
        CFE::grabar(CFE::kModelo, kAfip);
        t.acreditar_la(fila, true);
    }
}

// The purge ("Eliminar Datos históricos") up to a day between an invoice and its note (the
// invoice stamped a year before), then an earlier backup, which holds it, appended: the invoice
// comes back under another row, its note still credits it.
QString depurar_entre_factura_y_nota(Tienda& t) {
    const QString comprobante = factura_con_nota(t);
    if (comprobante.isEmpty()) return QString();
    DB_Functions::ejecutar_sql(QStringLiteral("UPDATE Brisolvek_facturas SET insert_timestamp = '202001010000' WHERE ID = ?"),
                               QStringLiteral("internal"), {fila_de(comprobante)});
    const QString copia = exportar_copia(t, QStringLiteral("antes de depurar.bvkbackup"));
    Tab_Configuracion::depurar_datos(QDateTime(QDate(2020, 1, 2), QTime(0, 0)));
    Restauracion_Backup::restaurar(copia, {{QStringLiteral("facturas"), Restauracion_Backup::Modo::Agregar}}, false);
    acreditar_lo_que_queda(t, comprobante);
    return comprobante;
}

// A backup without an invoice that has notes, restored over the shop's sales (its notes stay
// without their invoice); then the whole backup appended brings the invoice back.
QString respaldo_sin_factura(Tienda& t) {
    const QString comprobante = factura_con_nota(t);
    if (comprobante.isEmpty()) return QString();
    const QString entera = exportar_copia(t, QStringLiteral("entera.bvkbackup"));
    const QString sin = QDir(QFileInfo(entera).path()).filePath(QStringLiteral("sin la factura.bvkbackup"));
    QFile::remove(sin);
    QFile::copy(entera, sin);
    const QStringList partes = comprobante.split(QLatin1Char('|'));
    cambiar_copia(sin, QStringLiteral("DELETE FROM Brisolvek_facturas WHERE tipo = 'Factura' AND letra = '%1' AND CAST(trim(Puntoventa) AS INTEGER) "
                                      "= %2 AND CAST(trim(FE_CAE_ID) AS INTEGER) = %3")
                           .arg(partes[0])
                           .arg(partes[1].toLongLong())
                           .arg(partes[2].toLongLong()));
    Restauracion_Backup::restaurar(sin, {{QStringLiteral("facturas"), Restauracion_Backup::Modo::Sobreescribir}}, false);
    acreditar_lo_que_queda(t, comprobante);
    Restauracion_Backup::restaurar(entera, {{QStringLiteral("facturas"), Restauracion_Backup::Modo::Agregar}}, false);
    acreditar_lo_que_queda(t, comprobante);
    return comprobante;
}

// An older file holds an electronic invoice on two rows (the upgrade keeps them, and logs
// them): the later row's window proposes only what is left of the voucher.
QString comprobante_en_dos_filas(Tienda& t) {
    const QString comprobante = factura_con_nota(t);
    if (comprobante.isEmpty()) return QString();
    const QString fila = fila_de(comprobante);
    DB_Functions::ejecutar_en_transaccion(
        {{QStringLiteral("DROP INDEX ") + Esquema_Clientes::kIndiceComprobanteAfipUnico, {}},
         {QStringLiteral("INSERT INTO Brisolvek_facturas (nro_ticket, fecha, letra, Puntoventa, tipo, cliente, codigo, cuit, razon_social, "
                         "Domicilio, Total_facturado, Descuentos, Iva, Total, Descuento_habitual, total_neto, Total_iva, forma_de_pago, carro, "
                         "maquina, insert_timestamp, nro_referencia, Provincia, FE_CAE_numero, FE_CAE_fechaEmision, FE_CAE_fechaVencimiento, "
                         "FE_CAE_ID, TIPO_DOC) SELECT nro_ticket, fecha, letra, Puntoventa, tipo, cliente, codigo, cuit, razon_social, "
                         "Domicilio, Total_facturado, Descuentos, Iva, Total, Descuento_habitual, total_neto, Total_iva, forma_de_pago, carro, "
                         "'archivo anterior', insert_timestamp, nro_referencia, Provincia, FE_CAE_numero, FE_CAE_fechaEmision, "
                         "FE_CAE_fechaVencimiento, FE_CAE_ID, TIPO_DOC FROM Brisolvek_facturas WHERE ID = ?"),
          {fila}},
         {QStringLiteral("INSERT INTO Brisolvek_factura_items (Factura_Id, Offset, Proveedor, Codigo, Descripcion, Costo_siva, venta_siva, "
                         "cantidad, iva, Precio_final, descripcion_nueva, ganancia, descuento) SELECT (SELECT MAX(ID) FROM Brisolvek_facturas), "
                         "Offset, Proveedor, Codigo, Descripcion, Costo_siva, venta_siva, cantidad, iva, Precio_final, descripcion_nueva, "
                         "ganancia, descuento FROM Brisolvek_factura_items WHERE Factura_Id = ?"),
          {fila}}},
        QStringLiteral("internal"));
    const QString copia = DB_Functions::obtener_valor(QStringLiteral("SELECT MAX(ID) FROM Brisolvek_facturas"), QStringLiteral("internal"));
    // The older file's second row (another till's, as its machine says) is no voucher of the
    // day's: the books judge the first, through every restore.
    t.libros.alcance = QStringLiteral("IFNULL(maquina, '') <> 'archivo anterior'");
    Esquema_Clientes::actualizar_esquema();
    CFE::grabar(CFE::kModelo, kAfip);
    t.acreditar_la(copia, true);
    return comprobante;
}

// A note whose answer is cut after the tax authority authorised it and whose query does not
// answer, so that it waits; its file then in the previous release's form (its invoice by row
// only), the shop's sales overwritten by a backup (the rows renumbered), and the program
// started: the tax authority's record of the note says which invoice it credits.
QString nota_de_version_anterior(Tienda& t) {
    const QStringList facturas = Tienda::filas(QStringLiteral(
        "SELECT f.id FROM Brisolvek_facturas f WHERE f.tipo = 'Factura' AND f.FE_CAE_numero <> '' AND f.letra IN ('A', 'B') AND f.Total + "
        "IFNULL((SELECT SUM(n.Total) FROM Brisolvek_facturas n WHERE n.tipo = 'Nota de Crédito' AND n.acredita_numero = CAST(trim(f.FE_CAE_ID) AS "
        "INTEGER) AND n.acredita_letra = f.letra AND n.acredita_punto_venta = CAST(trim(f.Puntoventa) AS INTEGER)), 0) > 1"));
    if (facturas.isEmpty() || !Facturacion::archivos_ventas_pendientes().isEmpty()) return QString();
    const QString factura = facturas[t.azar(static_cast<int>(facturas.size()))];
    const QString comprobante = DB_Functions::obtener_valor(
        QStringLiteral("SELECT letra || '|' || CAST(trim(Puntoventa) AS INTEGER) || '|' || CAST(trim(FE_CAE_ID) AS INTEGER) FROM Brisolvek_facturas "
                       "WHERE ID = ?"),
        QStringLiteral("internal"), {factura});
    CFE::grabar(CFE::kModelo, kAfip);
    sin_respuesta_tras_autorizar(t);
    t.acreditar_la(factura, true);
    t.afip.guionWsfe.clear();
    for (const QString& ruta : Facturacion::archivos_ventas_pendientes()) {
        QFile archivo(ruta);
        if (!archivo.open(QIODevice::ReadOnly)) continue;
        QJsonObject objeto = QJsonDocument::fromJson(archivo.readAll()).object();
        archivo.close();
        objeto.remove(QStringLiteral("acredita"));
        Facturacion::En_Vuelo::escribir_en(ruta, objeto);
    }
    Restauracion_Backup::restaurar(exportar_copia(t, QStringLiteral("con la nota en espera.bvkbackup")),
                                   {{QStringLiteral("facturas"), Restauracion_Backup::Modo::Sobreescribir}}, false);
    t.reiniciar();
    acreditar_lo_que_queda(t, comprobante);
    return comprobante;
}

// A credit note whose answer is cut after the tax authority authorised it, and whose query
// does not answer either, so that it waits; then another note of the same invoice, from a new
// window, with the tax authority answering again. A window that closes has had its own note
// authorised: what the clerk asked never stays behind a message about the earlier one.
QString segunda_nota(Tienda& t, bool propuesta) {
    // An invoice with something left to credit, so that both notes are asked.
    const QStringList facturas = Tienda::filas(QStringLiteral(
        "SELECT f.id FROM Brisolvek_facturas f WHERE f.tipo = 'Factura' AND f.FE_CAE_numero <> '' AND f.letra IN ('A', 'B') AND f.Total + "
        "IFNULL((SELECT SUM(n.Total) FROM Brisolvek_facturas n WHERE n.tipo = 'Nota de Crédito' AND n.nro_referencia = CAST(f.id AS TEXT)), 0) > 1"));
    if (facturas.isEmpty()) return QString();
    const QString factura = facturas[t.azar(static_cast<int>(facturas.size()))];
    sin_respuesta_tras_autorizar(t);
    t.acreditar_la(factura, false);
    t.afip.guionWsfe.clear();
    const auto notas = [&t] {
        qsizetype n = 0;
        for (const VerificadorLibros::Comprobante& c : VerificadorLibros::autorizados(t.afip)) n += c.nota;
        return n;
    };
    const qsizetype antes = notas();
    const bool pendiente = !Facturacion::archivos_ventas_pendientes().isEmpty();
    // The totals the clerk confirmed, press by press: a second note for the very amounts of the
    // one that waited is that same note asked again, which the settled one answers.
    const auto confirmados = [&t] {
        const QString pregunta = QStringLiteral("¿Está seguro de generar una Nota de Crédito por un total de $ ");
        QStringList totales;
        for (const QString& caja : t.web.dialogos.mensajes())
            if (caja.startsWith(pregunta)) totales << caja.mid(pregunta.size()).section(QLatin1Char(' '), 0, 0);
        return totales;
    };
    const qsizetype preguntas = confirmados().size();
    if (t.acreditar_la(factura, propuesta) && pendiente && notas() <= antes) {
        const QStringList totales = confirmados();
        const bool la_misma = preguntas >= 1 && totales.size() > preguntas && totales[preguntas - 1] == totales.last();
        if (!la_misma) return QStringLiteral("la ventana de la segunda nota de crédito se cerró sin que se pidiera a la AFIP");
    }
    return QString();
}

// The shop's year before the day: its sales stored by the previous release's layout, a few
// vouchers stored twice, and the program's start over them, which must keep every sale. The
// year becomes the books' past, and the printer and the tax authority go on numbering after
// the year's last numbers, as the shop's own devices would. What went wrong, one line each.
QStringList empezar_con_historia(Tienda& t, qint64 ventas) {
    Generador_Ventas::Opciones anio;
    anio.cantidad = ventas;
    anio.repetidos = 6;
    anio.formato_anterior = true;
    Generador_Ventas::generar_ventas(anio);
    const auto contar = [](const QString& sql, const QVariantList& valores = {}) {
        return DB_Functions::obtener_valor(sql, QStringLiteral("internal"), valores).toLongLong();
    };
    const QString ventasGuardadas = QStringLiteral("SELECT count(*) FROM Brisolvek_facturas");
    const qint64 antes = contar(ventasGuardadas);
    const QString indices = QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN (?, ?)");
    const QVariantList indicesNuevos = {Esquema_Clientes::kIndiceFacturasDia, Esquema_Clientes::kIndiceFacturasCae};
    QStringList faltas;
    if (contar(indices, indicesNuevos) != 0) faltas << QStringLiteral("el año no quedó sin los índices de día y CAE, como antes");
    Esquema_Clientes::actualizar_esquema();
    if (const qint64 despues = contar(ventasGuardadas); despues != antes)
        faltas << QStringLiteral("el inicio dejó %1 ventas de las %2 del año").arg(despues).arg(antes);
    for (const QString& indice : {Esquema_Clientes::kIndiceTicketUnico, Esquema_Clientes::kIndiceComprobanteAfipUnico})
        if (contar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"), {indice}) != 1)
            faltas << QStringLiteral("el inicio no puso la regla ") + indice;
    if (contar(indices, indicesNuevos) != 2) faltas << QStringLiteral("el inicio no hizo los índices de día y CAE");
    if (!DB_Functions::existe_campo(QStringLiteral("Brisolvek_facturas"), QStringLiteral("FE_alicuotas")))
        faltas << QStringLiteral("el inicio no agregó FE_alicuotas");
    // The start names each sale it leaves out of the rules, every repeated one (the log writes a
    // comma as ";;").
    static const QRegularExpression nombradas(QStringLiteral("Las ventas guardadas con ID ([\\d;, ]+) repiten el comprobante"));
    qsizetype repetidas = 0;
    for (auto m = nombradas.globalMatch(QString::fromUtf8(t.web.carpeta.leer(QStringLiteral("Brisolvek.log")))); m.hasNext();)
        repetidas += m.next().captured(1).split(QStringLiteral(";;")).size();
    if (repetidas != anio.repetidos)
        faltas << QStringLiteral("el inicio nombró %1 ventas repetidas de las %2 del año").arg(repetidas).arg(anio.repetidos);
    t.libros.tomar_historia();

    // The printer's every count past the year's tickets.
    QJsonObject numeros;
    const qint64 ticket = t.libros.ultimo_ticket_historia();
    for (const char* letra : {"A", "B", "C"})
        for (const char* clase : {"Factura ", "Nota de Crédito ", "Tique Factura "})
            numeros[ImpresoraFiscalSimulada::numeracion(QString::fromUtf8(clase) + QLatin1String(letra))] = ticket;
    numeros[QStringLiteral("Tique")] = ticket;
    QDir().mkpath(t.impresora.carpeta());
    QFile contadores(QDir(t.impresora.carpeta()).filePath(QStringLiteral("contadores.json")));
    if (!contadores.open(QIODevice::WriteOnly) || contadores.write(QJsonDocument(QJsonObject{{QStringLiteral("numeros"), numeros}}).toJson()) < 0)
        faltas << QStringLiteral("no se pudieron escribir los números de la impresora");
    contadores.close();
    // The tax authority's point of sale 3, by its codes of each letter's invoice and note.
    const QList<std::tuple<const char*, bool, const char*>> codigos = {{"A", false, "1"},  {"A", true, "3"},  {"B", false, "6"},
                                                                       {"B", true, "8"},   {"C", false, "11"}, {"C", true, "13"}};
    for (const auto& [letra, nota, codigo] : codigos)
        t.afip.ultimos[ServidorAfipPrueba::clave(QStringLiteral("3"), QLatin1String(codigo))] =
            static_cast<qint32>(t.libros.ultimo_afip_historia(3, nota, QLatin1String(letra)));
    return faltas;
}

// The printer's queries of its last number, by the library's and the controls' names.
const QStringList kConsultas = {QStringLiteral("ConsultarNumeroComprobanteUltimo"), QStringLiteral("UltimoComprobante")};

// A sale left waiting for the printer's number, unless one waits already (and where the day
// lets sales wait): the close's number goes unsaid.
// Whether a printer's ticket waits (a voucher of the tax authority may wait beside it: it blocks
// only its own point of sale).
bool ticket_esperando() {
    for (const QString& archivo : Facturacion::archivos_ventas_pendientes())
        if (!Facturacion::En_Vuelo::leer_pendiente(archivo).afip) return true;
    return false;
}

// From the close on, until the faults end, the printer does not say its number.
void sin_numero_desde_el_cierre(Tienda& t) {
    t.impresora.tras_llamada = [&t](const QString& funcion) {
        if (funcion != QLatin1String("CerrarComprobante")) return;
        for (const QString& c : kConsultas) t.impresora.fallar(c, ImpresoraFiscalSimulada::kCampoInvalido);
    };
}

void dejar_venta_esperando(Tienda& t, const Opciones& o) {
    if (ticket_esperando() || !o.ventas_pendientes) return;
    sin_numero_desde_el_cierre(t);
    t.vender(t.azar(2) == 0);
    t.impresora.tras_llamada = nullptr;
    t.impresora.quitar_fallas();
}

// The boxes shown since `desde`.
QStringList cajas_desde(const Tienda& t, qsizetype desde) { return t.web.dialogos.mensajes().mid(desde); }

// What the clerk must read after a press or a start on a printer that cannot be the one a
// sale waits on: something was said, the printer that could be that one was never asked about,
// and no box promises a question that will not come.
QStringList cajas_sin_promesas(const QStringList& cajas, const QString& cuando) {
    QStringList faltas;
    for (const QString& caja : cajas) {
        // Asking whether that printer printed the ticket is the true way out; asking whether it is
        // the same printer is not.
        if (caja.contains(QStringLiteral("\nSí: es la misma impresora")))
            faltas << cuando + QStringLiteral(": se preguntó si es la misma impresora una que no puede serlo:\n") + caja;
        if (caja.contains(QStringLiteral("se le preguntará si")))
            faltas << cuando + QStringLiteral(": se promete una pregunta que no llegará:\n") + caja;
    }
    return faltas;
}

// A value of the customer database with its parameters bound.
qint64 contar(const QString& sql, const QVariantList& valores) {
    return DB_Functions::obtener_valor(sql, QStringLiteral("internal"), valores).toLongLong();
}

// A sale on the printer of an article whose code the lists repeat (the demo lists repeat one
// every 500 articles of a supplier), never the first article of its code; the sale reloaded
// into a cart and sold again. The reloaded line is the article sold (its row, description and
// cost), and so is the second sale's line. Nothing is sold while a ticket waits.
QStringList paso_codigo_repetido(Tienda& t, QString& detalle) {
    if (ticket_esperando()) t.reiniciar();
    if (ticket_esperando()) {
        detalle = QStringLiteral("(no se vendió: espera un ticket)");
        return {};
    }
    const DB_Functions::Filas codigos = DB_Functions::obtener_filas(
        QStringLiteral("SELECT Proveedor, Codigo FROM xls_listas GROUP BY Proveedor, Codigo HAVING count(*) > 1 ORDER BY Proveedor, Codigo"),
        QStringLiteral("external"));
    if (!codigos.es_tabla() || codigos.cantidad_filas() == 0) return {QStringLiteral("las listas de la demo no repiten ningún código")};
    const int elegido = t.azar(codigos.cantidad_filas());
    const QString proveedor = codigos.valor(0, elegido).toString(), codigo = codigos.valor(1, elegido).toString();
    const DB_Functions::Filas articulos = DB_Functions::obtener_filas(
        QStringLiteral("SELECT ID, Descripcion, Precio, Grupo FROM xls_listas WHERE Proveedor = ? AND Codigo = ? ORDER BY ID"),
        QStringLiteral("external"), {proveedor, codigo});
    const int a = 1 + t.azar(articulos.cantidad_filas() - 1);
    Carritos::ArticuloAgregar articulo;
    articulo.id = articulos.valor(0, a).toString();
    articulo.descripcion = articulos.valor(1, a).toString();
    articulo.costo = Numeros::texto_numero(articulos.valor(2, a).toDouble());
    articulo.grupo = articulos.valor(3, a).toString();
    articulo.proveedor = proveedor;
    articulo.codigo = codigo;
    articulo.precio = QStringLiteral("121");  // 100 net at 21 %, which every model prints exactly
    articulo.unidades = articulo.agregar = QStringLiteral("1");
    articulo.ganancia = articulo.descuento = articulo.descuento_cliente = QStringLiteral("0");
    articulo.iva = 21;
    detalle = QStringLiteral("\"") + articulo.descripcion + QStringLiteral("\" (") + proveedor + QStringLiteral(", código ") + codigo +
              QStringLiteral(", ID ") + articulo.id + QLatin1Char(')');
    // The printer's tickets stored with a line of the article, by its description and cost.
    const auto ventas = [&] {
        const DB_Functions::Filas f = DB_Functions::obtener_filas(
            QStringLiteral("SELECT f.id FROM Brisolvek_facturas f WHERE f.tipo = 'Factura' AND EXISTS (SELECT 1 FROM Brisolvek_factura_items i "
                           "WHERE i.Factura_Id = f.id AND i.Proveedor = ? AND i.Codigo = ? AND i.Descripcion = ? AND abs(i.Costo_siva - ?) < 0.005) "
                           "ORDER BY f.id"),
            QStringLiteral("internal"), {proveedor, codigo, articulo.descripcion, articulos.valor(2, a).toDouble()});
        QStringList ids;
        for (int i = 0; f.es_tabla() && i < f.cantidad_filas(); ++i) ids << f.valor(0, i).toString();
        return ids;
    };
    const QStringList antes = ventas();
    CarritosPrueba::CarritoSuelto carrito{1};
    Carritos::agregar_articulo_en_carrito(carrito.carrito, articulo);
    t.vender_carrito(carrito, t.azar(2) == 0);
    const QStringList vendidas = ventas();
    if (vendidas.size() != antes.size() + 1) return {QStringLiteral("la venta del artículo no se guardó con su descripción y costo")};

    CarritosPrueba::CarritoSuelto recargado{1};
    Carritos::cargar_carrito_guardado(vendidas.last(), recargado.carrito);
    QStringList faltas;
    const QStringList linea = {recargado.grilla.CellText(0, Carritos::kColCodigo), recargado.grilla.CellText(0, Carritos::kColArticulo),
                               recargado.grilla.CellText(0, Carritos::kColCosto)};
    if (recargado.grilla.Rows() != 1 || linea != QStringList{articulo.id, articulo.descripcion, articulo.costo})
        faltas << QStringLiteral("la venta recargada es ") + linea.join(QStringLiteral(" | ")) + QStringLiteral(", no el artículo vendido");
    t.vender_carrito(recargado, t.azar(2) == 0);
    if (ventas().size() != vendidas.size() + 1) faltas << QStringLiteral("la venta recargada no se vendió otra vez como el artículo vendido");
    return faltas;
}

// A cart of the day saved with "Guardar carrito": its row's ID and its reference ("" both, with
// `falta` saying why, when the button saved other than one cart).
struct CarritoGuardado {
    QString id, referencia;
};
CarritoGuardado guardar_carrito(Tienda& t, bool inscripto, QString& falta) {
    const qint64 ultimo = contar(QStringLiteral("SELECT IFNULL(MAX(id), 0) FROM Brisolvek_facturas"), {});
    CarritosPrueba::CarritoSuelto carrito{1};
    t.llenar(carrito);
    t.vender_carrito(carrito, inscripto, "Command_registrar_pedido");
    const QStringList guardado =
        Tienda::filas(QStringLiteral("SELECT id || ' ' || nro_referencia FROM Brisolvek_facturas WHERE tipo = 'Carrito' AND id > %1").arg(ultimo));
    if (guardado.size() != 1) {
        falta = QStringLiteral("\"Guardar carrito\" guardó %1 carritos").arg(guardado.size());
        return {};
    }
    return {guardado.first().section(QLatin1Char(' '), 0, 0), guardado.first().section(QLatin1Char(' '), 1)};
}

// A saved cart, reloaded and sold on the printer, the sale left waiting for the printer's
// number (where the day lets sales wait); meanwhile a backup restored over the shop's sales
// gives every row another ID; the start then stores the sale. The saved cart it sold is the
// one removed, and every other record stays as it was.
QStringList paso_carrito_vendido_tras_restaurar(Tienda& t, const Opciones& o, QString& detalle) {
    if (ticket_esperando()) t.reiniciar();
    if (ticket_esperando()) {
        detalle = QStringLiteral("(no se vendió: espera un ticket)");
        return {};
    }
    const bool inscripto = t.azar(2) == 0;
    QString falta;
    const CarritoGuardado guardado = guardar_carrito(t, inscripto, falta);
    if (!falta.isEmpty()) return {falta};
    const QString referencia = guardado.referencia;
    CarritosPrueba::CarritoSuelto cargado{1};
    Carritos::cargar_carrito_guardado(guardado.id, cargado.carrito);

    // Every record as a restore keeps it (a note's reference is its invoice's ID, which the
    // restore renumbers), with its number of lines; the cart apart.
    const QString registros = QStringLiteral(
        "SELECT tipo || '|' || CASE WHEN tipo = 'Nota de Crédito' THEN '' ELSE IFNULL(nro_referencia, '') END || '|' || IFNULL(fecha, '') || '|' || "
        "IFNULL(nro_ticket, '') || '|' || IFNULL(FE_CAE_numero, '') || '|' || IFNULL(Total, '') || '|' || "
        "(SELECT count(*) FROM Brisolvek_factura_items i WHERE i.Factura_Id = f.id) FROM Brisolvek_facturas f ORDER BY 1");
    const QString elCarrito = QStringLiteral("Carrito|") + referencia + QLatin1Char('|');
    QStringList antes = Tienda::filas(registros);
    antes.erase(std::remove_if(antes.begin(), antes.end(), [&](const QString& r) { return r.startsWith(elCarrito); }), antes.end());

    if (o.ventas_pendientes)
        t.impresora.tras_llamada = [&t](const QString& funcion) {
            if (funcion != QLatin1String("CerrarComprobante")) return;
            for (const QString& c : kConsultas) t.impresora.fallar(c, ImpresoraFiscalSimulada::kCampoInvalido);
        };
    t.vender_carrito(cargado, inscripto);
    t.impresora.tras_llamada = nullptr;
    t.impresora.quitar_fallas();
    QStringList faltas;
    detalle = referencia + (ticket_esperando() ? QStringLiteral(", la venta en espera, ") : QStringLiteral(", ")) + respaldar_y_restaurar(t, 0, faltas);
    t.reiniciar();

    QStringList despues = Tienda::filas(registros);
    for (const QString& r : std::as_const(antes))
        if (!despues.removeOne(r)) faltas << QStringLiteral("no quedó el registro ") + r;
    // What is new: the sale of the cart, a printer's ticket (no CAE), and what the start stored.
    const bool vendido = std::any_of(despues.begin(), despues.end(), [](const QString& r) {
        return r.startsWith(QStringLiteral("Factura|")) && r.section(QLatin1Char('|'), 4, 4).isEmpty();
    });
    const qint64 carritos =
        contar(QStringLiteral("SELECT count(*) FROM Brisolvek_facturas WHERE tipo = 'Carrito' AND nro_referencia = ?"), {referencia});
    if (vendido && carritos != 0) faltas << QStringLiteral("el carrito guardado ") + referencia + QStringLiteral(" se vendió y sigue guardado");
    if (!vendido && !ticket_esperando() && carritos != 1)
        faltas << QStringLiteral("el carrito guardado ") + referencia + QStringLiteral(" no se vendió y no quedó guardado");
    return faltas;
}

// What an append must leave as the shop holds it, beside the vouchers: what each supplier
// invoice still owes, the saved carts and the order lines, each as a sorted list.
struct Tenido {
    QStringList adeudado, carritos, pedidos;
    static Tenido leer() {
        QStringList adeudado = Tienda::filas(
            QStringLiteral("SELECT e.Proveedor || ' ' || e.factura_letra || ' ' || e.factura_sucursal || '-' || e.factura_numero || ' debe ' || "
                           "(CAST(e.Total_Pago AS REAL) + IFNULL((SELECT sum(CAST(p.Total_Pago AS REAL)) FROM Brisolvek_Pagos p WHERE "
                           "p.ID_Factura_Pagos = e.ID), 0)) FROM Brisolvek_Pagos e WHERE e.TIPO = 'FACTURA'"));
        QStringList carritos = Tienda::filas(QStringLiteral("SELECT tipo || ' ' || nro_referencia FROM Brisolvek_facturas WHERE tipo IN ('Carrito', "
                                                            "'Factura a emitir')"));
        QStringList pedidos = Tienda::filas(QStringLiteral("SELECT Proveedor || '|' || Codigo || '|' || Estado || '|' || Cantidad FROM Brisolvek_pedidos"));
        for (QStringList* l : {&adeudado, &carritos, &pedidos}) l->sort();
        return {adeudado, carritos, pedidos};
    }
};

// The books' rules an append must keep: no document both sold (a fiscal document holds its
// reference, as its own or as the one it replaced) and saved, no supplier invoice twice, no article's order line twice; and what
// each invoice owes, the saved carts and the orders as before it.
QStringList revisar_agregado(const Tenido& antes, const QString& cual) {
    QStringList faltas;
    const auto unas = [&](const QString& que, const QString& sql) {
        if (const QStringList f = Tienda::filas(sql); !f.isEmpty()) faltas << cual + QStringLiteral(": ") + que + QStringLiteral(": ") + f.join(QStringLiteral(", "));
    };
    unas(QStringLiteral("documentos vendidos y guardados a la vez"),
         QStringLiteral("SELECT f.tipo || ' ' || f.nro_referencia FROM Brisolvek_facturas f WHERE f.tipo IN ('Carrito', 'Factura a emitir') AND "
                        "IFNULL(f.nro_referencia, '') <> '' AND EXISTS (SELECT 1 FROM Brisolvek_facturas v WHERE v.tipo = 'Factura' AND "
                        "(v.nro_referencia = f.nro_referencia OR v.reemplaza_referencia = f.nro_referencia))"));
    unas(QStringLiteral("facturas de proveedor repetidas"),
         QStringLiteral("SELECT Proveedor || ' ' || factura_letra || ' ' || factura_sucursal || '-' || factura_numero || ' x' || count(*) FROM "
                        "Brisolvek_Pagos WHERE TIPO = 'FACTURA' GROUP BY upper(Proveedor), upper(factura_letra), CAST(factura_sucursal AS INTEGER), "
                        "CAST(factura_numero AS INTEGER) HAVING count(*) > 1"));
    unas(QStringLiteral("pedidos repetidos"), QStringLiteral("SELECT Codigo || ' x' || count(*) FROM Brisolvek_pedidos GROUP BY Proveedor, Codigo, "
                                                             "Descripcion HAVING count(*) > 1"));
    const Tenido despues = Tenido::leer();
    const auto igual = [&](const QString& que, const QStringList& a, const QStringList& d) {
        if (a != d) faltas << cual + QStringLiteral(": ") + que + QStringLiteral(" cambió:\nantes\n") + a.join(QLatin1Char('\n')) +
                                  QStringLiteral("\ndespués\n") + d.join(QLatin1Char('\n'));
    };
    igual(QStringLiteral("lo que se debe"), antes.adeudado, despues.adeudado);
    igual(QStringLiteral("lo guardado sin vender"), antes.carritos, despues.carritos);
    igual(QStringLiteral("los pedidos"), antes.pedidos, despues.pedidos);
    return faltas;
}

// A backup appended with every category ticked, each in "Agregar" where it can be, the
// configuration with it.
void agregar_todo(const QString& backup) {
    QList<Restauracion_Backup::Pedido> pedidos;
    for (const Restauracion_Backup::Categoria& c : Restauracion_Backup::categorias()) {
        const QString nombre = QString::fromLatin1(c.nombre);
        if (nombre == QLatin1String("ini")) continue;
        pedidos.append({nombre, c.modos ? Restauracion_Backup::Modo::Agregar : Restauracion_Backup::Modo::Sobreescribir});
    }
    Restauracion_Backup::restaurar(backup, pedidos, true);
}

// The shop's own backups appended, older and newer in either order and every category ticked,
// after it sold a saved cart (an electronic invoice keeps the cart's reference), corrected a
// supplier invoice (its notes or its net) and moved an order on (ordered, delivered, or its
// quantity changed). After each append the books keep each record once and owe what they did.
QStringList paso_agregados(Tienda& t, const QString& modelo, QString& detalle) {
    if (ticket_esperando()) t.reiniciar();
    if (ticket_esperando()) {
        detalle = QStringLiteral("(no: espera un ticket)");
        return {};
    }
    using namespace Tab_Pagos;
    const bool inscripto = t.azar(2) == 0;
    // A saved cart, a supplier invoice with a payment, a pending order of an article.
    QString falta;
    const CarritoGuardado guardado = guardar_carrito(t, inscripto, falta);
    if (!falta.isEmpty()) return {falta};
    const QString referencia = guardado.referencia;
    const QDate dia = QDate::currentDate();
    const qint64 numero = 9000 + contar(QStringLiteral("SELECT count(*) FROM Brisolvek_Pagos WHERE TIPO = 'FACTURA'"), {});
    DatosFactura f = factura_de_proveedor(dia, QStringLiteral("Mayorista Oeste"), 100000, 21000, QStringLiteral("0001"),
                                          QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0')));
    f.notas = QStringLiteral("F1");
    const qint64 factura = agregar_factura(f).toLongLong();
    QDate vence = dia.addDays(30);
    agregar_pago(factura, dia, QString(), f.proveedor, QStringLiteral("Efectivo"), QString(), Decimal::de_enteros(40000), vence);
    const QString codigo = QStringLiteral("P%1").arg(numero);
    DB_Functions::ejecutar_sql(QStringLiteral("INSERT INTO Brisolvek_pedidos (Codigo, Marca, Descripcion, Precio, Proveedor, Cantidad, unidaddemedida, "
                                              "Estado, Fecha) VALUES (?, 'M', 'Tornillo', 1.5, 'Mayorista Oeste', 5, 'u', 'Pedido Pendiente', ?)"),
                               QStringLiteral("internal"), {codigo, dia.toString(QStringLiteral("dd/MM/yyyy"))});
    const QString anterior = exportar_copia(t, QStringLiteral("anterior.bvkbackup"));

    // The cart loaded and sold, with an electronic invoice or on the printer (the printer's number
    // becomes the sale's reference); the invoice corrected; the order moved on.
    CarritosPrueba::CarritoSuelto cargado{1};
    Carritos::cargar_carrito_guardado(guardado.id, cargado.carrito);
    const bool electronica = t.azar(2) == 0;
    if (electronica) CFE::grabar(CFE::kModelo, kAfip);
    t.vender_carrito(cargado, inscripto);
    CFE::grabar(CFE::kModelo, modelo);
    const bool vendido = contar(QStringLiteral("SELECT count(*) FROM Brisolvek_facturas WHERE tipo = 'Factura' AND (nro_referencia = ? OR "
                                               "reemplaza_referencia = ?)"),
                                {referencia, referencia}) > 0;
    const bool notas = t.azar(2) == 0;
    if (notas) f.notas = QStringLiteral("F1 (remito 4455)");
    else f.neto = Decimal::de_enteros(90000);
    modificar_factura(factura, f);
    static const char* const avances[] = {"Estado = 'Pedido'", "Estado = 'Entregado'", "Cantidad = 8"};
    const char* avance = avances[t.azar(3)];
    DB_Functions::ejecutar_sql(QStringLiteral("UPDATE Brisolvek_pedidos SET %1 WHERE Codigo = ?").arg(QString::fromLatin1(avance)),
                               QStringLiteral("internal"), {codigo});
    const QString nuevo = exportar_copia(t, QStringLiteral("nuevo.bvkbackup"));

    const bool anteriorPrimero = t.azar(2) == 0;
    detalle = referencia + (vendido ? QStringLiteral(" vendido") : QStringLiteral(" sin vender")) +
              (electronica ? QStringLiteral(" con factura electrónica") : QStringLiteral(" en la impresora")) +
              (notas ? QStringLiteral(", notas corregidas, ") : QStringLiteral(", neto corregido, ")) + QString::fromLatin1(avance) +
              (anteriorPrimero ? QStringLiteral(", el anterior y luego el nuevo") : QStringLiteral(", el nuevo y luego el anterior"));
    QStringList faltas;
    const Tenido antes = Tenido::leer();
    for (const bool esAnterior : {anteriorPrimero, !anteriorPrimero}) {
        agregar_todo(esAnterior ? anterior : nuevo);
        const QString cual = esAnterior ? QStringLiteral("agregado el backup anterior") : QStringLiteral("agregado el backup nuevo");
        faltas << revisar_agregado(antes, cual);
        for (const QString& f : t.revisar()) faltas << cual + QStringLiteral(": ") + f;
        if (!faltas.isEmpty()) break;
    }
    QFile::remove(anterior);
    QFile::remove(nuevo);
    return faltas;
}

// The model changed to "Sin impresora", a sale waiting or not: the press says why nothing was
// printed or stored, the start says what to do instead of promising a question, and the model
// goes back.
QStringList paso_sin_impresora(Tienda& t, const Opciones& o, const QString& modelo) {
    dejar_venta_esperando(t, o);
    CFE::grabar(CFE::kModelo, QStringLiteral("Sin impresora"));
    const qsizetype antes = t.web.dialogos.mensajes().size();
    const qint64 ventas = Tienda::filas(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_facturas")).value(0).toLongLong();
    t.vender(t.azar(2) == 0);
    QStringList faltas;
    const QStringList alVender = cajas_desde(t, antes);
    if (alVender.isEmpty()) faltas << QStringLiteral("\"Imprimir Ticket\" con \"Sin impresora\" no dijo nada");
    if (Tienda::filas(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_facturas")).value(0).toLongLong() != ventas)
        faltas << QStringLiteral("\"Imprimir Ticket\" con \"Sin impresora\" guardó una venta");
    faltas << cajas_sin_promesas(alVender, QStringLiteral("al vender"));
    const qsizetype alReiniciar = t.web.dialogos.mensajes().size();
    t.reiniciar();
    faltas << cajas_sin_promesas(cajas_desde(t, alReiniciar), QStringLiteral("al reiniciar"));
    CFE::grabar(CFE::kModelo, modelo);
    return faltas;
}

// The model changed between the simulated printer's controls and the TM-T900FA with a sale
// waiting: neither the press nor the start asks whether they are one printer, the press says
// how the block ends, and the model goes back. With no sale waiting nothing is sold on the
// other one, whose numbers the books cannot tell from the first one's.
QStringList paso_otra_impresora(Tienda& t, const Opciones& o, const QString& modelo) {
    dejar_venta_esperando(t, o);
    CFE::grabar(CFE::kModelo, modelo == Impresora_Fiscal::kModeloTM900 ? Impresora_Fiscal::kModeloEpson : Impresora_Fiscal::kModeloTM900);
    QStringList faltas;
    if (ticket_esperando()) {
        const qsizetype antes = t.web.dialogos.mensajes().size();
        t.vender(t.azar(2) == 0);
        const QStringList alVender = cajas_desde(t, antes);
        faltas << cajas_sin_promesas(alVender, QStringLiteral("al vender"));
        // A cart this printer cannot print exactly is refused before the block is met.
        const QString dichas = alVender.join(QString());
        if (!dichas.contains(QStringLiteral("«Configuración Impresora Fiscal»")) && !dichas.contains(QStringLiteral("No se imprimió ni se guardó nada")))
            faltas << QStringLiteral("al vender no se dijo cómo se sale del bloqueo:\n") + alVender.join(QStringLiteral("\n---\n"));
        const qsizetype alReiniciar = t.web.dialogos.mensajes().size();
        t.reiniciar();
        faltas << cajas_sin_promesas(cajas_desde(t, alReiniciar), QStringLiteral("al reiniciar"));
    }
    CFE::grabar(CFE::kModelo, modelo);
    return faltas;
}

// A sale whose ticket waits (the printer's answers from the close on lag behind, the clerk leaves
// it for later), sometimes after a change of the shop's class on a shared series; then midnight
// passes: what the books hold is yesterday's. The printer's answers still lag at the next
// steps' presses, which must never store the waiting sale under a number from before.
QString pasar_la_medianoche(Tienda& t, const Opciones& o) {
    QString detalle;
    if (o.monotributo && t.azar(2) == 0) {
        const QString condicion = CFE::leer(CFE::kTipoIva) == kMonotributo ? kInscripto : kMonotributo;
        CFE::grabar(CFE::kTipoIva, condicion);
        detalle = condicion + QStringLiteral(", ");
    }
    if (o.ventas_pendientes) {
        t.impresora.tras_llamada = [&t](const QString& funcion) {
            if (funcion == QLatin1String("CerrarComprobante")) t.impresora.consultas_atrasadas = 1000;
        };
        t.vender(t.azar(2) == 0);
        t.impresora.tras_llamada = nullptr;
        detalle += Facturacion::archivos_ventas_pendientes().isEmpty() ? QStringLiteral("sin venta pendiente") : QStringLiteral("con venta pendiente");
    }
    // The clock past midnight: every sale stored so far is yesterday's.
    const QDate hoy = QDate::currentDate();
    DB_Functions::ejecutar_sql(QStringLiteral("UPDATE Brisolvek_facturas SET fecha = ? || substr(fecha, 11) WHERE substr(fecha, 1, 10) = ?"),
                               QStringLiteral("internal"),
                               {hoy.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")), hoy.toString(QStringLiteral("dd/MM/yyyy"))});
    // The next press's answers lag behind too, now and then once more.
    t.impresora.consultas_atrasadas = 1 + t.azar(3);
    t.vender(t.azar(2) == 0);
    return detalle;
}

// A copy of the shop's sales taken now; or, once one was, that earlier copy restored over the
// books ("Sobreescribir"): what was stored since is gone from them, and what waits stays waiting.
QString copiar_o_restaurar_anterior(Tienda& t) {
    // The tax authority's credit notes since the copy would be gone from the books while it still
    // holds them, and the books would credit their invoices again: a copy from before one is not
    // restored, a new one is taken.
    const auto notas = [&t] {
        qsizetype n = 0;
        for (const VerificadorLibros::Comprobante& c : VerificadorLibros::autorizados(t.afip)) n += c.nota;
        return n;
    };
    if (t.copia.isEmpty() || notas() > t.notas_al_copiar) {
        t.notas_al_copiar = notas();
        const QString carpeta = Carpetas::ruta_programa(QStringLiteral("copia anterior"));
        QDir().mkpath(carpeta);
        t.web.dialogos.textos = {carpeta};
        Tab_Configuracion::exportar_backup(QDateTime::currentDateTime());
        t.web.dialogos.textos.clear();
        t.copia = QDir(carpeta).filePath(Backup_Brisolvek::nombre_backup(QDate::currentDate()));
        return QStringLiteral("copia");
    }
    Restauracion_Backup::restaurar(t.copia, {{QStringLiteral("facturas"), Restauracion_Backup::Modo::Sobreescribir}}, false);
    t.copia.clear();
    t.libros.perder_los_que_faltan(t.impreso(), VerificadorLibros::autorizados(t.afip));
    return QStringLiteral("restauración");
}

// The printer's paper kept apart and a new printer in its place, whose numbers start at 1 (the
// simulated printer keeps its counters in its folder); the point of sale the old one's tickets
// are known by in the books. "" when the paper could not be kept apart.
QString apartar_impresora(Tienda& t) {
    const QString carpeta = t.impresora.carpeta();
    const QString guardada = carpeta + QStringLiteral(" reemplazada %1").arg(t.anteriores.size() + 1);
    if (!QDir().rename(carpeta, guardada)) return QString();
    t.anteriores << std::pair{guardada, t.punto};
    return guardada;
}

// The clerk sets the point of sale `punto` in «Configuración Impresora Fiscal».
void poner_punto(Tienda& t, int punto) {
    CarritosPrueba::ajustes({{"IF_PuntoDeVenta", QByteArray::number(punto).constData()}});
    t.punto = punto;
}

// Whether the books hold a printer's ticket of the series of `letra` at the point of sale
// `punto`. The Epson and Hasar controls number B and C on one count, the TM-T900FA each letter apart.
bool serie_usada(int punto, const QString& letra) {
    const QString letras = letra == QLatin1String("A") || CFE::leer(CFE::kModelo) == Impresora_Fiscal::kModeloTM900
                               ? QLatin1Char('\'') + letra + QLatin1Char('\'')
                               : QStringLiteral("'B', 'C'");
    return Tienda::filas(QStringLiteral("SELECT 1 FROM Brisolvek_facturas WHERE tipo = 'Factura' AND IFNULL(FE_CAE_numero, '') = '' "
                                        "AND CAST(TRIM(Puntoventa) AS INTEGER) = %1 AND letra IN (%2) LIMIT 1")
                             .arg(punto)
                             .arg(letras))
               .size() == 1;
}

// The close prints the ticket and its answer is lost on the port (a timeout), or the printer answers
// the close with an error, having printed the ticket or not; meanwhile its answers to its number lag
// behind the close for a few queries. The sale is stored under the ticket once the number moves, or
// waits; the clerk, asked with the printer's paper at hand, releases one that did not print. The
// clerk is never told to try again.
QStringList cierre_sin_respuesta(Tienda& t, bool inscripto, QString& detalle) {
    const QString cierre = QStringLiteral("CerrarComprobante");
    // A close that printed nothing closed no voucher: the printer's status has nothing to lag behind.
    bool impreso = true;
    switch (t.azar(3)) {
        case 0:
            t.impresora.perder_respuesta(cierre);
            detalle = QStringLiteral("respuesta perdida");
            break;
        case 1:
            t.impresora.fallar_tras_hacer(cierre, ImpresoraFiscalSimulada::kSinEspacio);
            detalle = QStringLiteral("impreso y con error");
            break;
        default:
            t.impresora.fallar(cierre, ImpresoraFiscalSimulada::kSinEspacio);
            detalle = QStringLiteral("con error, sin imprimir");
            impreso = false;
    }
    // Only once this sale's close was asked is a box about its ticket (one before it is about a
    // sale that waited from before, left for later).
    bool cierre_pedido = false;
    t.impresora.tras_llamada = [&t, &cierre_pedido, impreso](const QString& funcion) {
        if (funcion != QLatin1String("CerrarComprobante")) return;
        if (impreso) t.impresora.consultas_atrasadas = 1 + t.azar(4);
        cierre_pedido = true;
    };
    const qsizetype papel = t.libros.impresora_simulada(t.impresora.carpeta()).comprobantes.size();
    const auto antes = t.web.dialogos.al_mostrar;
    t.web.dialogos.al_mostrar = [&](const QString& texto) {
        if (!cierre_pedido || !texto.startsWith(QStringLiteral("No se sabe si la impresora fiscal imprimió el ticket de esta venta:"))) return antes(texto);
        // The paper shows whether it printed: one that did waits for its number, one that did not goes.
        if (t.libros.impresora_simulada(t.impresora.carpeta()).comprobantes.size() > papel)
            t.web.dialogos.respuestas.prepend(Dialogos::Respuesta::Cancelar);
        else
            t.web.dialogos.respuestas.prepend(texto.contains(QStringLiteral("\nSí: es ")) ? Dialogos::Respuesta::No : Dialogos::Respuesta::Aceptar);
    };
    const qsizetype desde = t.web.dialogos.mensajes().size();
    t.vender(inscripto);
    t.impresora.tras_llamada = nullptr;
    t.web.dialogos.al_mostrar = antes;
    QStringList faltas;
    for (const QString& caja : cajas_desde(t, desde))
        if (caja.contains(QStringLiteral("Intente nuevamente")))
            faltas << QStringLiteral("tras un cierre sin respuesta o con un error se pidió intentar de nuevo:\n") + caja;
    return faltas;
}

// The printer refuses to open the ticket while its answer to the number before the print lags one
// close behind: nothing printed, nothing stored, and no box says the ticket printed.
QStringList apertura_rechazada_atrasada(Tienda& t, bool inscripto) {
    t.impresora.consultas_atrasadas = 1;
    t.impresora.fallar(QStringLiteral("AbrirComprobante"), ImpresoraFiscalSimulada::kCampoInvalido);
    const qsizetype desde = t.web.dialogos.mensajes().size();
    t.vender(inscripto);
    QStringList faltas;
    for (const QString& caja : cajas_desde(t, desde))
        if (caja.contains(QStringLiteral("pero imprimió el ticket de esta venta")) || caja.startsWith(QStringLiteral("La impresora fiscal imprimió el ticket")))
            faltas << QStringLiteral("tras una apertura rechazada se dijo que el ticket se imprimió:\n") + caja;
    return faltas;
}

// A sale waits for the printer's answer (its number answered one close behind and kept, or not said
// at all) when the printer is replaced by a new one and the new one's point of sale is set. The
// new printer's answer says nothing of that ticket: at the start the clerk is asked, with the old
// printer's paper at hand, whether it printed it, and answers by that paper. The ticket goes under
// the old printer's point of sale, never the new one's.
QStringList reemplazar_con_venta_esperando(Tienda& t, QString& detalle) {
    if (!Facturacion::archivos_ventas_pendientes().isEmpty()) {
        detalle = QStringLiteral("(no: hay una venta pendiente)");
        return {};
    }
    // Answered one close behind before the print, after it and asked once more: the number after
    // is the ticket before, which the books hold (or, once a copy of the books taken earlier was
    // restored, the printers' record), and the sale waits with it kept.
    const bool atrasada = t.azar(2) == 0;
    if (atrasada) {
        t.impresora.consultas_atrasadas = 3;
    } else {
        sin_numero_desde_el_cierre(t);
    }
    t.vender(t.azar(2) == 0);
    t.impresora.tras_llamada = nullptr;
    t.impresora.quitar_fallas();
    if (!ticket_esperando()) {
        detalle = QStringLiteral("(no quedó ninguna venta esperando)");
        return {};
    }
    detalle = atrasada ? QStringLiteral("con una respuesta atrasada guardada") : QStringLiteral("sin respuesta");
    // The old printer's day closed by its Z before it goes, its waiting ticket in it.
    Impresora_Fiscal::IF_Cierre_Z();
    const int viejo = t.punto;
    const QString papel = apartar_impresora(t);
    if (papel.isEmpty()) return {QStringLiteral("no se pudo apartar el papel de la impresora reemplazada")};
    poner_punto(t, viejo + 1);
    // The clerk reads the old printer's paper: the ticket the box names is on it, or not.
    QStringList preguntas;
    const auto antes = t.web.dialogos.al_mostrar;
    t.web.dialogos.al_mostrar = [&](const QString& texto) {
        static const QRegularExpression ticket(QStringLiteral("es su ticket ([ABC]) (\\d+) del punto de venta (\\d+)"));
        const QRegularExpressionMatch m = ticket.match(texto);
        if (!texto.contains(QStringLiteral("que ya no es la configurada")) || !m.hasMatch()) return antes(texto);
        preguntas << texto;
        bool impreso = false;
        for (const auto& c : t.libros.impresora_simulada(papel, viejo).comprobantes)
            impreso = impreso || (!c.nota && c.letra == m.captured(1) && c.numero == m.captured(2).toLongLong());
        t.web.dialogos.respuestas.prepend(impreso ? Dialogos::Respuesta::Si : Dialogos::Respuesta::No);
    };
    t.reiniciar();
    t.web.dialogos.al_mostrar = antes;
    QStringList faltas;
    if (preguntas.isEmpty()) faltas << QStringLiteral("no se preguntó con el papel de la impresora reemplazada por el ticket que esperaba");
    for (const QString& p : preguntas)
        if (!p.contains(QStringLiteral(" del punto de venta %1").arg(viejo)))
            faltas << QStringLiteral("la pregunta no nombra el punto de venta de la impresora reemplazada:\n") + p;
    if (ticket_esperando()) faltas << QStringLiteral("el ticket de la impresora reemplazada sigue esperando tras decidirlo con su papel");
    return faltas;
}

// The printer replaced by a new one, whose numbers start at 1, while nothing waits: the old one's
// day closed by its Z, its paper kept apart. With its point of sale set at once, the next sale
// prints on it; without, the first ticket's number is one the old printer's series already used,
// and the clerk is told it is most likely a new printer whose point of sale is missing (its answers
// may lag from its first close on, so that its number moves only at a start before the point of
// sale is set); a point of sale an earlier printer used keeps it waiting, the clerk told so; once
// its own is set, that ticket is stored under it. What the steps found besides the books, one line each.
QStringList reemplazar_impresora(Tienda& t, QString& detalle) {
    QStringList faltas;
    if (!Facturacion::archivos_ventas_pendientes().isEmpty()) {
        detalle = QStringLiteral("(no: hay una venta pendiente)");
        return faltas;
    }
    Impresora_Fiscal::IF_Cierre_Z();
    faltas << t.revisar();
    if (!faltas.isEmpty()) return faltas;
    if (apartar_impresora(t).isEmpty()) return {QStringLiteral("no se pudo apartar el papel de la impresora reemplazada")};
    const int nuevo = t.punto + 1;
    // Whether the old printer's series of the sale's letter holds a ticket at its point of sale: the
    // new printer's 1 was used there.
    const bool monotributo = Facturacion::comercio_monotributo();
    const bool aInscripto = !monotributo && t.azar(2) == 0;
    const QString letra = monotributo ? QStringLiteral("C") : aInscripto ? QStringLiteral("A") : QStringLiteral("B");
    const bool usada = serie_usada(t.punto, letra);
    const bool sinPunto = t.azar(2) == 0 && usada;
    if (!sinPunto) {
        poner_punto(t, nuevo);
        detalle = QStringLiteral("con su punto de venta %1").arg(nuevo);
        t.vender(aInscripto);
        return faltas;
    }
    detalle = QStringLiteral("sin su punto de venta");
    // Now and then its answers lag one close behind from its first close on: at the press its number
    // has not moved (the clerk leaves the ticket for later), and it moves before its point of sale
    // is set, at a start.
    const bool atrasada = t.azar(3) == 0;
    if (atrasada) {
        detalle += QStringLiteral(", su número atrasado hasta un reinicio");
        t.impresora.tras_llamada = [&t](const QString& funcion) {
            if (funcion == QLatin1String("CerrarComprobante")) t.impresora.consultas_atrasadas = 1000;
        };
    }
    QString dichas;
    qsizetype desde = 0;
    for (int intento = 0; intento < 5; ++intento) {
        desde = t.web.dialogos.mensajes().size();
        t.vender(aInscripto);
        dichas = t.web.dialogos.mensajes().mid(desde).join(QStringLiteral("\n---\n"));
        // A cart the printer cannot print exactly is refused before anything prints: another cart.
        if (!dichas.contains(QStringLiteral("No se imprimió ni se guardó nada"))) break;
    }
    t.impresora.tras_llamada = nullptr;
    if (atrasada) {
        t.impresora.consultas_atrasadas = 0;
        const qsizetype al_reiniciar = t.web.dialogos.mensajes().size();
        t.reiniciar();
        dichas += QStringLiteral("\n---\n") + t.web.dialogos.mensajes().mid(al_reiniciar).join(QStringLiteral("\n---\n"));
    }
    if (Facturacion::archivos_ventas_pendientes().size() != 1)
        faltas << QStringLiteral("el primer ticket de la impresora nueva no quedó esperando su punto de venta:\n") + dichas;
    if (!dichas.contains(QStringLiteral("impresora nueva")) || !dichas.contains(QStringLiteral("configure su punto de venta")))
        faltas << QStringLiteral("no se dijo que puede ser una impresora nueva sin su punto de venta:\n") + dichas;
    if (dichas.contains(QStringLiteral("no informó su número")))
        faltas << QStringLiteral("se dijo que la impresora no informó el número que informó:\n") + dichas;
    // Now and then the clerk first sets the point of sale of an earlier printer, whose series holds
    // that number too: the ticket still waits, and the clerk reads that point of sale is taken.
    if (t.anteriores.size() > 1 && t.azar(2) == 0) {
        const int usado = t.anteriores.first().second;
        const int propio = t.punto;
        if (usado != propio && serie_usada(usado, letra)) {
            poner_punto(t, usado);
            QFile log(Carpetas::ruta_programa(QStringLiteral("Brisolvek.log")));
            const qint64 leido = log.size();
            t.reiniciar();
            QString dicho;
            if (log.open(QIODevice::ReadOnly) && log.seek(leido)) dicho = QString::fromUtf8(log.readAll());
            if (Facturacion::archivos_ventas_pendientes().size() != 1)
                faltas << QStringLiteral("el ticket de la impresora nueva se guardó en el punto de venta %1 de otra impresora").arg(usado);
            else if (!dicho.contains(QStringLiteral("configurado ahora también los tiene")))
                faltas << QStringLiteral("no se dijo que el punto de venta %1 ya lo usó otra impresora:\n").arg(usado) + dicho;
            t.punto = propio;
        }
    }
    // The clerk sets the new printer's point of sale; the program starts again.
    poner_punto(t, nuevo);
    t.reiniciar();
    if (!Facturacion::archivos_ventas_pendientes().isEmpty())
        faltas << QStringLiteral("con el punto de venta de la impresora nueva, su primer ticket siguió esperando:\n") +
                      t.web.dialogos.mensajes().mid(desde).join(QStringLiteral("\n---\n"));
    return faltas;
}

void dia(const Opciones& o, int pasos) {
    const unsigned semilla = o.semilla                                      ? o.semilla
                             : qEnvironmentVariableIsSet("BRISOLVEK_SEMILLA") ? qEnvironmentVariable("BRISOLVEK_SEMILLA").toUInt()
                                                                              : 105u;
    std::printf("semilla %u (BRISOLVEK_SEMILLA repite otro día)\n", semilla);
    Tienda t(semilla, o.modelos.first());
    QList<Paso> bolsa;
    for (const auto& [p, peso] : kPesos)
        for (int i = 0; i < peso; ++i) bolsa << p;
    const QStringList& modelos = o.modelos;
    QStringList hechos;
    const QStringList inicio = o.historia > 0 ? empezar_con_historia(t, o.historia) : QStringList();
    const auto informar = [&](const QString& cuando, const QStringList& faltas) {
        const QStringList cajas = t.web.dialogos.mensajes();
        ADD_FAILURE() << "semilla " << semilla << ", " << cuando.toStdString() << ":\n" << faltas.join(QLatin1Char('\n')).toStdString()
                      << "\n\nlos pasos:\n" << hechos.join(QLatin1Char('\n')).toStdString() << "\n\nlas últimas cajas:\n"
                      << cajas.mid(std::max<qsizetype>(0, cajas.size() - 6)).join(QStringLiteral("\n---\n")).toStdString()
                      << "\n\nlos libros:\n"
                      << Tienda::filas(QStringLiteral("SELECT id || ' ' || tipo || ' ' || letra || ' ' || nro_ticket || ' ' || IFNULL(FE_CAE_ID, '') || ' ' || "
                                                      "nro_referencia || ' ' || Total FROM Brisolvek_facturas ORDER BY id"))
                             .join(QLatin1Char('\n'))
                             .toStdString();
    };
    if (!inicio.isEmpty()) return informar(QStringLiteral("al empezar con el año"), inicio);
    for (int n = 1; n <= pasos; ++n) {
        Paso paso = bolsa[t.azar(static_cast<int>(bolsa.size()))];
        if ((paso == Paso::Condicion || paso == Paso::CondicionAntigua || paso == Paso::NotaDeFacturaC) && !o.monotributo) paso = Paso::VentaB;
        if (paso == Paso::NumeroAtrasado && !o.numeros_atrasados) paso = Paso::VentaA;
        if (paso == Paso::TipoSinRespuesta && !o.tipo_sin_respuesta) paso = Paso::VentaB;
        if ((paso == Paso::CierreSinNumero || paso == Paso::Muerte) && !o.ventas_pendientes) paso = Paso::VentaB;
        const bool pendiente = !Facturacion::archivos_ventas_pendientes().isEmpty();
        if ((paso == Paso::Modelo || paso == Paso::Puerto) && pendiente && !o.cambios_con_venta_pendiente) paso = Paso::Reinicio;
        // A sale waiting: half the time the model or the port changes before anything else.
        if (pendiente && o.cambios_con_venta_pendiente && t.azar(2) == 0) paso = t.azar(2) ? Paso::Modelo : Paso::Puerto;
        // A Z closing takes the day as the books hold it: once nothing waits.
        if (paso == Paso::CierreZ && pendiente) paso = Paso::Reinicio;
        // A shop with a year of sales restores a backup that holds it now and then.
        if (o.historia > 0 && n % 20 == 0) paso = Paso::Respaldo;
        const bool electronica = paso == Paso::Electronica || paso == Paso::ElectronicaCortada || paso == Paso::ElectronicaRechazada;
        const bool afipSola = electronica || paso == Paso::NotaDeCredito || paso == Paso::NotaCortada || paso == Paso::NotaDeFacturaC ||
                              paso == Paso::SegundaNota;
        const QString modelo = CFE::leer(CFE::kModelo);
        QString detalle, falta;
        QStringList propias;  // what a step of its own found besides the books
        t.impresora.quitar_fallas();
        t.impresora.tras_llamada = nullptr;
        t.impresora.consultas_atrasadas = 0;
        t.afip.guionWsfe.clear();
        const bool inscripto = paso == Paso::VentaA || (paso != Paso::VentaB && t.azar(2) == 0);
        switch (paso) {
            case Paso::VentaB:
            case Paso::VentaA: t.vender(inscripto); break;
            case Paso::VentaRechazada:
                t.impresora.fallar(t.azar(2) ? QStringLiteral("ImprimirItem") : QStringLiteral("AbrirComprobante"), ImpresoraFiscalSimulada::kCampoInvalido);
                t.vender(inscripto);
                break;
            case Paso::CierreSinNumero:
                sin_numero_desde_el_cierre(t);
                t.vender(inscripto);
                break;
            case Paso::NumeroAtrasado:
                t.impresora.consultas_atrasadas = 1 + t.azar(2);
                t.vender(inscripto);
                break;
            case Paso::TipoSinRespuesta: {
                const QString tipo = QStringLiteral("ConsultarTipoComprobanteActual");
                t.impresora.fallar(tipo, ImpresoraFiscalSimulada::kCampoInvalido);
                t.impresora.tras_llamada = [&t, tipo](const QString& funcion) {
                    if (funcion == tipo) t.impresora.quitar_fallas();
                };
                t.vender(inscripto);
                break;
            }
            case Paso::Muerte: {
                const qsizetype mensajes = t.web.dialogos.llamadas.size();
                qsizetype alMorir = -1;
                t.impresora.tras_llamada = [&](const QString& funcion) {
                    if (funcion != QLatin1String("CerrarComprobante") || t.muerte.muerta()) return;
                    alMorir = t.web.dialogos.llamadas.size();
                    t.muerte.morir();
                };
                t.vender(inscripto);
                t.impresora.tras_llamada = nullptr;
                if (t.muerte.muerta()) t.web.dialogos.llamadas.resize(std::max(mensajes, alMorir));
                t.muerte.revivir();
                t.reiniciar();
                break;
            }
            case Paso::Reinicio: t.reiniciar(); break;
            case Paso::CierreZ: Impresora_Fiscal::IF_Cierre_Z(); break;
            case Paso::Modelo: {
                QString otro = modelos[t.azar(static_cast<int>(modelos.size()))];
                CFE::grabar(CFE::kModelo, otro);
                detalle = otro;
                break;
            }
            case Paso::Puerto: {
                const QString puerto = QStringLiteral("COM%1").arg(1 + t.azar(3));
                CFE::grabar(CFE::kPuerto, puerto);
                detalle = puerto;
                break;
            }
            case Paso::Electronica:
            case Paso::ElectronicaCortada:
            case Paso::ElectronicaRechazada:
                if (paso == Paso::ElectronicaCortada) t.afip.guionWsfe = {{}, {FormaWsfe::Normal, {}, PerdidaWsfe::Cortada}};
                if (paso == Paso::ElectronicaRechazada)
                    t.afip.guionWsfe = {{}, {FormaWsfe::Errores, QStringLiteral("El campo  DocNro es invalido."), PerdidaWsfe::Ninguna}};
                break;
            case Paso::NotaDeCredito:
            case Paso::NotaCortada:
                if (paso == Paso::NotaCortada) t.afip.guionWsfe = {{}, {FormaWsfe::Normal, {}, PerdidaWsfe::Cortada}};
                break;
            case Paso::Condicion: {
                const QString condicion = CFE::leer(CFE::kTipoIva) == kMonotributo ? kInscripto : kMonotributo;
                CFE::grabar(CFE::kTipoIva, condicion);
                detalle = condicion;
                break;
            }
            case Paso::CondicionAntigua: detalle = condicion_antigua(t); break;
            case Paso::NotaDeFacturaC: break;
            case Paso::Respaldo: detalle = respaldar_y_restaurar(t, t.azar(3), propias); break;
            case Paso::CodigoRepetido: propias = paso_codigo_repetido(t, detalle); break;
            case Paso::CarritoVendidoTrasRestaurar: propias = paso_carrito_vendido_tras_restaurar(t, o, detalle); break;
            case Paso::SegundaNota: break;
            case Paso::SinImpresora: propias = paso_sin_impresora(t, o, modelo); break;
            case Paso::OtraImpresora: propias = paso_otra_impresora(t, o, modelo); break;
            case Paso::Medianoche: detalle = pasar_la_medianoche(t, o); break;
            case Paso::RespaldoAnterior: detalle = copiar_o_restaurar_anterior(t); break;
            case Paso::ImpresoraNueva: propias = reemplazar_impresora(t, detalle); break;
            case Paso::Depuracion: detalle = depurar_entre_factura_y_nota(t); break;
            case Paso::RespaldoSinFactura: detalle = respaldo_sin_factura(t); break;
            case Paso::ComprobanteEnDosFilas: detalle = comprobante_en_dos_filas(t); break;
            case Paso::NotaDeVersionAnterior: detalle = nota_de_version_anterior(t); break;
            case Paso::Agregados: propias = paso_agregados(t, modelo, detalle); break;
            case Paso::CierreSinRespuesta: propias = cierre_sin_respuesta(t, inscripto, detalle); break;
            case Paso::AperturaRechazadaAtrasada: propias = apertura_rechazada_atrasada(t, inscripto); break;
            case Paso::ReemplazoConVentaEsperando: propias = reemplazar_con_venta_esperando(t, detalle); break;
        }
        // The steps of the books' links leave the printer configured as they found it.
        if (paso == Paso::Depuracion || paso == Paso::RespaldoSinFactura || paso == Paso::ComprobanteEnDosFilas ||
            paso == Paso::NotaDeVersionAnterior)
            CFE::grabar(CFE::kModelo, modelo);
        if (afipSola) {
            // Electronic vouchers with the model set to the tax authority's, the printer's back after.
            CFE::grabar(CFE::kModelo, kAfip);
            if (electronica) t.vender(inscripto);
            else if (paso == Paso::NotaDeFacturaC) t.acreditar(o.notas_propuestas, QStringLiteral("'C'"));
            else if (paso == Paso::SegundaNota) falta = segunda_nota(t, o.notas_propuestas);
            else t.acreditar(o.notas_propuestas);
            CFE::grabar(CFE::kModelo, modelo);
        }
        hechos << QStringLiteral("%1. %2%3 (%4)").arg(n).arg(QString::fromUtf8(nombre(paso)), detalle.isEmpty() ? QString() : QStringLiteral(" ") + detalle,
                                                         afipSola ? kAfip : modelo);
        QStringList faltas = propias + t.revisar();
        if (!falta.isEmpty()) faltas << falta;
        if (!faltas.isEmpty()) return informar(QStringLiteral("tras el paso %1").arg(n), faltas);
    }
    // The day ends: the faults gone, the program started once more, nothing waits and the
    // books hold every voucher.
    t.impresora.quitar_fallas();
    t.impresora.tras_llamada = nullptr;
    t.afip.guionWsfe.clear();
    // A number that only an answer behind its time made undecidable waits for the clerk: with
    // the printer's paper at hand, the clerk says which ticket is the sale's, and that the
    // printer configured now is the one a waiting sale's ticket was asked of (every model
    // and port of the day drives the one printer).
    t.web.dialogos.al_mostrar = [&t](const QString& texto) {
        if (texto.contains(QStringLiteral("\nSí: es "))) t.web.dialogos.respuestas.prepend(Dialogos::Respuesta::Si);
        else if (texto.contains(QStringLiteral("Cancelar: decidirlo más tarde"))) t.web.dialogos.respuestas.prepend(Dialogos::Respuesta::Cancelar);
    };
    t.reiniciar();
    t.libros.pendientes = 0;
    QStringList faltas = t.libros.revisar(t.impreso(), VerificadorLibros::autorizados(t.afip));
    for (const QString& archivo : Facturacion::archivos_ventas_pendientes()) faltas << QStringLiteral("queda pendiente ") + archivo;
    if (!faltas.isEmpty()) return informar(QStringLiteral("al terminar el día"), faltas);
    std::printf("%d pasos, %lld tickets, %lld comprobantes de la AFIP\n", pasos,
                static_cast<long long>(t.libros.impresora_simulada(t.impresora.carpeta()).comprobantes.size()),
                static_cast<long long>(t.afip.autorizados.size()));
}

constexpr int kPasos = 120;

const QStringList kControles = {Impresora_Fiscal::kModeloEpson, Impresora_Fiscal::kModeloHasar};
const QStringList kBiblioteca = {Impresora_Fiscal::kModeloTM900};

Opciones con(const QStringList& modelos) {
    Opciones o;
    o.modelos = modelos;
    return o;
}

}  // namespace dia_de_tienda

// Every fault the program settles today: changes of model and port only while nothing waits,
// credit notes for part of what is left, a registered shop; on the Epson and Hasar controls,
// and on the TM-T900FA through Epson's library.
TEST(DiaDeTienda, LosLibrosGuardanCadaComprobanteUnaVez) {
    dia_de_tienda::dia(dia_de_tienda::con(dia_de_tienda::kControles), dia_de_tienda::kPasos);
    // On the TM-T900FA, without sales left waiting (see below).
    dia_de_tienda::Opciones o = dia_de_tienda::con(dia_de_tienda::kBiblioteca);
    o.ventas_pendientes = false;
    dia_de_tienda::dia(o, dia_de_tienda::kPasos);
}

// Sales left waiting on the TM-T900FA, and numbers answered from before the last close up to
// the day's last step.
TEST(DiaDeTienda, VentasPendientesEnLaTMT900FA) {
    dia_de_tienda::dia(dia_de_tienda::con(dia_de_tienda::kBiblioteca), dia_de_tienda::kPasos);
}

// A sale waiting for the printer's answer while the model (Epson and Hasar, which share the
// printer's numbers) or the port changes and changes back. A sale that waits on a printer
// configured otherwise when the day ends is decided at the start, where the clerk says the
// printer configured now is the same one.
TEST(DiaDeTienda, CambiosDeImpresoraConUnaVentaPendiente) {
    dia_de_tienda::Opciones o = dia_de_tienda::con(dia_de_tienda::kControles);
    o.cambios_con_venta_pendiente = true;
    dia_de_tienda::dia(o, dia_de_tienda::kPasos);
}

// Credit notes for what the window proposes, again and again against the same invoices.
TEST(DiaDeTienda, NotasDeCreditoPorLoPropuesto) {
    dia_de_tienda::Opciones o = dia_de_tienda::con(dia_de_tienda::kControles);
    o.notas_propuestas = true;
    dia_de_tienda::dia(o, dia_de_tienda::kPasos);
}

// The shop under the monotributo for part of the day: tickets and invoices C.
TEST(DiaDeTienda, ConMonotributo) {
    for (const QStringList& modelos : {dia_de_tienda::kControles, dia_de_tienda::kBiblioteca}) {
        dia_de_tienda::Opciones o = dia_de_tienda::con(modelos);
        o.monotributo = true;
        o.ventas_pendientes = modelos != dia_de_tienda::kBiblioteca;
        dia_de_tienda::dia(o, dia_de_tienda::kPasos);
    }
}

// The shop's day under the monotributo for part of it, on both kinds of printer, from other
// seeds: each a case of its own, side by side.
class DiaDeTiendaPorSemilla : public ::testing::TestWithParam<unsigned> {};

TEST_P(DiaDeTiendaPorSemilla, ConMonotributo) {
    for (const QStringList& modelos : {dia_de_tienda::kControles, dia_de_tienda::kBiblioteca}) {
        dia_de_tienda::Opciones o = dia_de_tienda::con(modelos);
        o.monotributo = true;
        o.ventas_pendientes = modelos != dia_de_tienda::kBiblioteca;
        o.semilla = GetParam();
        dia_de_tienda::dia(o, dia_de_tienda::kPasos);
    }
}

INSTANTIATE_TEST_SUITE_P(Semillas, DiaDeTiendaPorSemilla, ::testing::Values(2008u, 2011u, 10u, 31u));

// The day starting from a shop's year: its sales stored by the previous release, a few vouchers
// twice, brought up to date by the start; credit notes of the year's invoices for what is left
// of them, and restores of backups that hold the year, among the day's steps.
TEST(DiaDeTienda, ConUnAnioDeVentas) {
    dia_de_tienda::Opciones o = dia_de_tienda::con(dia_de_tienda::kControles);
    o.monotributo = true;
    o.notas_propuestas = true;
    o.historia = 1500;
    dia_de_tienda::dia(o, dia_de_tienda::kPasos);
}

// The README's path: test sales in "Homologación", then production sales of the same letters,
// then notes. The tax authority numbers its environments apart, so production's first B is
// 00003-00000001 again: every voucher it authorised in either environment is stored once, under
// that environment, and a note credits only its own environment's invoice.
TEST(AmbientesAfip, VentasDePruebaYDespuesDeProduccion) {
    namespace CFE = Configuracion_Fiscal;
    dia_de_tienda::Tienda tienda(7, dia_de_tienda::kAfip);
    const auto contar = [](const QString& sql, const QVariantList& valores = {}) {
        return DB_Functions::obtener_valor(sql, QStringLiteral("internal"), valores).toLongLong();
    };
    const auto id_de = [](const QString& letra, qint64 numero, int homologacion) {
        return DB_Functions::obtener_valor(QStringLiteral("SELECT id FROM Brisolvek_facturas WHERE tipo = 'Factura' AND letra = ? AND "
                                                          "CAST(FE_CAE_ID AS INTEGER) = ? AND IFNULL(FE_homologacion, 0) = ?"),
                                           QStringLiteral("internal"), {letra, numero, homologacion});
    };

    // The shop's certificate: the program logs in to each environment itself, and keeps each one's ticket.
    QTemporaryDir claves;
    const auto escribir = [&](const QString& nombre, const QByteArray& datos) {
        QFile f(claves.filePath(nombre));
        f.open(QIODevice::WriteOnly);
        f.write(datos);
        return f.fileName();
    };
    General_Functions::crear_wsaa_token_xml();
    CFE::grabar(CFE::kCertificado, escribir(QStringLiteral("comercio.crt"), CertificadosPrueba::certificado(0, -86400, 365 * 86400LL)));
    CFE::grabar(CFE::kLlave, escribir(QStringLiteral("comercio.key"), CertificadosPrueba::llave(0)));
    tienda.afip.vencer_tickets();
    CFE::grabar(CFE::kToken, QString());

    CFE::grabar(CFE::kModoOperacion, QStringLiteral("Homologación"));
    for (bool inscripto : {false, false, true}) tienda.vender(inscripto);
    CFE::grabar(CFE::kModoOperacion, QStringLiteral("Producción"));
    for (bool inscripto : {false, true}) tienda.vender(inscripto);
    ASSERT_EQ(tienda.afip.autorizados.size(), 3);
    ASSERT_EQ(tienda.afip.autorizadosProduccion.size(), 2) << tienda.web.dialogos.mensajes().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tienda.afip.ultimosProduccion.value(ServidorAfipPrueba::clave(QStringLiteral("3"), QStringLiteral("6"))), 1);

    // Production's B 00003-00000001 is stored beside the test one of that number, each once.
    const QString pruebaB1 = id_de(QStringLiteral("B"), 1, 1), produccionB1 = id_de(QStringLiteral("B"), 1, 0);
    ASSERT_FALSE(pruebaB1.isEmpty());
    ASSERT_FALSE(produccionB1.isEmpty()) << tienda.web.dialogos.mensajes().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());

    // The test invoice's note is asked of the testing environment only: in production its window refuses, naming both.
    EXPECT_FALSE(tienda.acreditar_la(pruebaB1, true));
    ASSERT_FALSE(tienda.web.dialogos.mensajes().isEmpty());
    EXPECT_TRUE(tienda.web.dialogos.mensajes().last().contains(QStringLiteral("se emitió en Homologación")))
        << tienda.web.dialogos.mensajes().last().toStdString();
    EXPECT_TRUE(tienda.afip.asociadosProduccion.isEmpty());

    CFE::grabar(CFE::kModoOperacion, QStringLiteral("Homologación"));
    ASSERT_TRUE(tienda.acreditar_la(pruebaB1, true)) << tienda.web.dialogos.mensajes().join(QLatin1Char('\n')).toStdString();
    // Back in production, its invoice of that number proposes its whole total: the test note is not its.
    CFE::grabar(CFE::kModoOperacion, QStringLiteral("Producción"));
    {
        Facturacion::FacturaAcreditada f = Facturacion::leer_factura_acreditada(produccionB1.toInt());
        Facturacion::calcular_maximos(f, Facturacion::leer_iva_nota_credito());
        EXPECT_TRUE(f.acreditado.isEmpty()) << Facturacion::texto_acreditado(f).toStdString();
    }
    ASSERT_TRUE(tienda.acreditar_la(produccionB1, true));
    // Each note is its environment's, and names its own environment's invoice.
    EXPECT_EQ(tienda.afip.asociados.values(), QStringList{QStringLiteral("3/006/1")});
    EXPECT_EQ(tienda.afip.asociadosProduccion.values(), QStringList{QStringLiteral("3/006/1")});
    for (const auto& [homologacion, factura] : {std::pair{1, pruebaB1}, std::pair{0, produccionB1}}) {
        SCOPED_TRACE(homologacion);
        EXPECT_EQ(contar(QStringLiteral("SELECT count(*) FROM Brisolvek_facturas WHERE tipo = 'Nota de Crédito' AND acredita_numero = 1 AND "
                                        "acredita_letra = 'B' AND IFNULL(FE_homologacion, 0) = ? AND nro_referencia = ?"),
                         {homologacion, factura}),
                  1);
        // The invoice's whole total was credited once, by its own note.
        Facturacion::FacturaAcreditada f = Facturacion::leer_factura_acreditada(factura.toInt());
        Facturacion::calcular_maximos(f, Facturacion::leer_iva_nota_credito());
        EXPECT_EQ(f.maximo_lleno + f.maximo_mitad, 0);
        std::int64_t acreditado = 0, cobrado = 0;
        for (const auto& t : f.acreditado) acreditado += t.centavos;
        for (const auto& t : f.por_tasa) cobrado += t.centavos;
        EXPECT_EQ(acreditado, cobrado);
    }

    // Every voucher each environment authorised is stored once, under that environment.
    for (const auto& [homologacion, autorizados] :
         {std::pair{1, &tienda.afip.autorizados}, std::pair{0, &tienda.afip.autorizadosProduccion}}) {
        for (auto it = autorizados->cbegin(); it != autorizados->cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            const QStringList partes = it.key().split(QLatin1Char('/'));  // point of sale, type, number
            EXPECT_EQ(contar(QStringLiteral("SELECT count(*) FROM Brisolvek_facturas WHERE FE_CAE_numero = ? AND CAST(Puntoventa AS INTEGER) = ? "
                                            "AND CAST(FE_CAE_ID AS INTEGER) = ? AND IFNULL(FE_homologacion, 0) = ?"),
                             {it.value().cae, partes[0].toLongLong(), partes[2].toLongLong(), homologacion}),
                      1);
        }
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT count(*) FROM Brisolvek_facturas WHERE IFNULL(FE_CAE_numero, '') <> ''")),
              tienda.afip.autorizados.size() + tienda.afip.autorizadosProduccion.size());

    // Production's note goes from the books (an older copy put back): the next press finds it among
    // production's notes, which the test note of that number does not hide, and asks no other.
    const QString notaProduccion = DB_Functions::obtener_valor(
        QStringLiteral("SELECT id FROM Brisolvek_facturas WHERE tipo = 'Nota de Crédito' AND IFNULL(FE_homologacion, 0) = 0"), QStringLiteral("internal"));
    ASSERT_FALSE(notaProduccion.isEmpty());
    DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_factura_items WHERE Factura_Id = ") + notaProduccion, QStringLiteral("internal"));
    DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_facturas WHERE id = ") + notaProduccion, QStringLiteral("internal"));
    tienda.acreditar_la(produccionB1, true);
    EXPECT_EQ(tienda.afip.asociadosProduccion.size(), 1) << tienda.web.dialogos.mensajes().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT count(*) FROM Brisolvek_facturas WHERE tipo = 'Nota de Crédito' AND IFNULL(FE_homologacion, 0) = 0 "
                                    "AND nro_referencia = ?"),
                     {produccionB1}),
              1);
}
