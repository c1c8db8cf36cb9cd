// A ticket the fiscal printer printed under another letter than the one the shop's
// configuration gives the sale, and a printer whose last-number answers lag behind its close.
// Sold from the invoicing dialog, the clerk answering the real decision box: the sale is
// stored once, under the letter and number of the ticket the printer printed, never under a
// number from before the print; the clerk is told; the printer goes on printing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "carts/carritos_prueba.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/epson_intermedia_prueba.h"
#include "fiscal/impresora_prueba.h"
#include "fiscal/reglas_conf_impresora.h"
#include "fiscal/servicios_venta.h"
#include "invoicing/frmfacturar.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/venta_prueba.h"
#include "invoicing/ventas_pendientes.h"
#include "invoicing/veredictos_dispositivo.h"
#include "platform/biblioteca_epson_enlazada.h"
#include "support/bases_demo.h"
#include "support/limites_prueba.h"

namespace CF = Configuracion_Fiscal;
using CarritosPrueba::ajustes;
using CarritosPrueba::t;

namespace {

const QString kSustituta = QStringLiteral(BRISOLVEK_SUSTITUTAS) + QStringLiteral("/completa");
const QString kInscripto = t("I - IVA RESPONSABLE INSCRIPTO");
const QString kComercioMonotributo = t("M - RESPONSABLE MONOTRIBUTO");

// One of the stand-in's own calls for tests.
template <class F>
F llamada_sustituta(const char* funcion) {
    QLibrary l(QDir(kSustituta).filePath(BibliotecaEpsonEnlazada::kArchivo));
    return reinterpret_cast<F>(l.resolve(funcion));
}

// AFIP's voucher codes of the Tique Factura letters.
int codigo_afip(const QString& letra) { return letra == QLatin1String("A") ? 81 : letra == QLatin1String("B") ? 82 : 111; }
QString letra_afip(const QString& codigo) {
    return codigo == QLatin1String("81") ? t("A") : codigo == QLatin1String("82") ? t("B") : codigo == QLatin1String("111") ? t("C") : codigo;
}

// Epson's stand-in library between the program and its binding, telling the test of each
// call once it answered; the next call of `perder` acts and its answer is lost (the port's
// timeout, 0x0100000B).
class EpsonAvisa : public EpsonIntermedia {
public:
    using EpsonIntermedia::EpsonIntermedia;
    std::function<void(const QString&)> tras_llamada;
    QString perder;

private:
    qint32 llamar(const QString& funcion, const std::function<qint32()>& hacer, const std::function<qint32()>&) override {
        qint32 r = hacer();
        if (funcion == perder) {
            perder.clear();
            r = 0x0100000B;
        }
        if (tras_llamada) tras_llamada(funcion);
        return r;
    }
};

// The cart every sale here sells: 2 × Tornillo at 121, 21 % VAT.
struct CarritoDeTornillos : CarritosPrueba::CarritoSuelto {
    CarritoDeTornillos() : CarritoSuelto(1) { agregar({"2", "Tornillo", "121", "242", "21"}); }
};

// The buyer as the clerk types it into the invoicing dialog.
struct CompradorTipeado {
    const char* condicion;
    const char* nombre;
    const char* documento;
};
const CompradorTipeado kConsumidorFinal{"F - CONSUMIDOR FINAL", "Juan Pérez", "28123456"};
const CompradorTipeado kEmpresaInscripta{"I - IVA RESPONSABLE INSCRIPTO", "Obras SA", "30712345671"};

// A shop selling 2 × Tornillo at 121 from the invoicing dialog on one printer model: the
// program's simulated printer behind the model, or (`sustituta`) Epson's library as its
// stand-in answers, for the TM-T900FA.
class Mostrador {
public:
    Mostrador(const QString& modelo, const QString& condicion, bool con_sustituta = false) : p(modelo), sustituta_(con_sustituta) {
        CarritosPrueba::ajustes_base();
        ajustes({{"impresora_fiscal", "1"}, {"IF_max_efectivo", "100000"}, {"IF_max_tarjeta", "50000"}});
        // The settings go into the working folder of the demo databases.
        ImpresoraPrueba::configurar(modelo, t("COM2"), t("9600"));
        CF::grabar(CF::kTipoIva, condicion);
        if (sustituta_) {
            CF::grabar(CF::kCarpetaEpson, kSustituta);
            enlazada_ = std::make_unique<BibliotecaEpsonEnlazada>([] { return CF::leer(CF::kCarpetaEpson); }, vacia_.path());
            avisa_ = std::make_unique<EpsonAvisa>(*enlazada_);
            Impresora_Fiscal::dispositivos() = {avisa_.get(), nullptr, nullptr, false};
            llamada_sustituta<void (*)(int)>("SustitutaMonotributo")(0);
        }
        Impresora_Fiscal::enlazar_servicios_venta();
        Facturacion::espera_consulta_dispositivo() = [](int) {};
    }
    ~Mostrador() {
        Facturacion::servicios_fiscales() = previos_;
        Facturacion::espera_consulta_dispositivo() = espera_;
    }

    // From now on the printer gives every voucher with a letter this one ("": as asked).
    void letra_de_la_impresora(const QString& letra) {
        if (sustituta_) llamada_sustituta<void (*)(int)>("SustitutaTipoPropio")(letra.isEmpty() ? 0 : codigo_afip(letra));
        else p.sim().letra_propia = letra;
    }
    // The next `veces` last-number queries answer the number from before the last close.
    void numeros_atrasados(int veces) {
        if (sustituta_) llamada_sustituta<void (*)(int)>("SustitutaNumerosAtrasados")(veces);
        else p.sim().consultas_atrasadas = veces;
    }
    // The next call of `funcion` to the stand-in acts and its answer is lost.
    void perder_respuesta(const QString& funcion) { avisa_->perder = funcion; }
    // Called with each device call's name once it answered.
    void tras_llamada(std::function<void(const QString&)> f) {
        if (sustituta_) avisa_->tras_llamada = std::move(f);
        else p.sim().tras_llamada = std::move(f);
    }

    // Presses "Imprimir" for the cart of `carrito` sold to `c`; the dialog's reference after it.
    QString vender(const CompradorTipeado& c, CarritosPrueba::CarritoSuelto& carrito) {
        frmFacturar d([&carrito](int n) -> ListGrid* { return n == 1 ? &carrito.grilla : nullptr; });
        d.carrito = 1;
        d.vaciar_carrito = [this](int) { ++vaciados; };
        d.Form_Load();
        d.findChild<QComboBox*>(t("Combo_iva"))->setCurrentText(t(c.condicion));
        d.findChild<QLineEdit*>(t("Text_rz"))->setText(t(c.nombre));
        d.findChild<QLineEdit*>(t("Text_cuit"))->setText(t(c.documento));
        d.findChild<QLineEdit*>(t("Text_dom"))->setText(t("Mitre 10"));
        d.findChild<QPushButton*>(t("Command_imprimir"))->click();
        return d.findChild<QLineEdit*>(t("Text_referenciaExterna"))->text();
    }
    QString vender(const CompradorTipeado& c) {
        CarritoDeTornillos carrito;
        return vender(c, carrito);
    }

    // The vouchers the printer printed, "letter number", as it keeps them: the stand-in's list of
    // AFIP codes in order, the simulated printer's ticket files sorted.
    QStringList impresos() {
        QStringList lista;
        if (sustituta_) {
            const QString emitidos = QString::fromLatin1(llamada_sustituta<const char* (*)()>("SustitutaEmitidos")());
            for (const QString& e : emitidos.split(QLatin1Char(','), Qt::SkipEmptyParts))
                lista << letra_afip(e.section(QLatin1Char(':'), 0, 0)) + QLatin1Char(' ') + e.section(QLatin1Char(':'), 1);
            return lista;
        }
        static const QRegularExpression nombre(QStringLiteral("Factura ([ABC]) \\d+-0*(\\d+)\\.txt$"));
        const QDir carpeta(p.carpeta_impresora());
        for (const QString& archivo : carpeta.entryList({t("*.txt")}, QDir::Files))
            if (const auto m = nombre.match(archivo); m.hasMatch()) lista << m.captured(1) + QLatin1Char(' ') + m.captured(2);
        lista.sort();
        return lista;
    }
    // The sales stored, "letter ticket-number" in order.
    static QStringList guardadas() {
        return filas_clientes(t("SELECT letra || ' ' || nro_ticket FROM Brisolvek_facturas WHERE tipo = 'Factura' ORDER BY id"));
    }
    // The decision boxes shown since the dialogs were last cleared.
    QList<DialogosGuion::Llamada> decisiones() const {
        QList<DialogosGuion::Llamada> lista;
        for (const auto& l : p.dialogos.llamadas)
            if (l.titulo == t("Comprobante sin decidir")) lista << l;
        return lista;
    }
    std::string cajas() const { return p.dialogos.mensajes().join(t("\n|")).toStdString(); }

    ImpresoraPrueba p;
    BasesDemo bases;
    int vaciados = 0;

private:
    bool sustituta_;
    QTemporaryDir vacia_;
    std::unique_ptr<BibliotecaEpsonEnlazada> enlazada_;
    std::unique_ptr<EpsonAvisa> avisa_;
    Facturacion::Servicios_Fiscales previos_ = Facturacion::servicios_fiscales();
    std::function<void(int)> espera_ = Facturacion::espera_consulta_dispositivo();
};


// The message the clerk reads of a ticket printed under another letter.
QString aviso(const QString& pedida, const QString& impresa, const QString& numero) {
    return t("La impresora fiscal imprimió el ticket con la letra ") + impresa + t(" (número ") + numero + t("), no con la letra ") + pedida +
           t(" que da la configuración del comercio: la venta se guardó como el ticket ") + impresa + QLatin1Char(' ') + numero +
           t(" que imprimió.");
}

}  // namespace

// The TM-T900FA reports the type of the voucher it opened: a consumer's sale the printer opens
// as A (a printer set up to), or a monotributo shop whose printer is registered for VAT and
// issues B to a consumer and A to a registered buyer. Each ticket is one sale stored under the
// printed letter and number, nothing under the letter asked, the clerk told each time, and no
// box to decide: the printer prints the next sale at once.
TEST(LetraImpresa, ElTicketDeOtraLetraSeGuardaConSuLetraYNumero) {
    const struct {
        const char* caso;
        bool sustituta;
        QString comercio;
        CompradorTipeado comprador;
        QString letra_impresora;  // "" : as the printer's rules give it
        QString pedida, impresa;
    } casos[] = {
        {"consumidor final impreso como A, impresora simulada", false, kInscripto, kConsumidorFinal, t("A"), t("B"), t("A")},
        {"consumidor final impreso como A, sustituta de Epson", true, kInscripto, kConsumidorFinal, t("A"), t("B"), t("A")},
        {"comercio monotributo con impresora inscripta, consumidor final", false, kComercioMonotributo, kConsumidorFinal, t(""), t("C"), t("B")},
        {"comercio monotributo con impresora inscripta, empresa inscripta", true, kComercioMonotributo, kEmpresaInscripta, t(""), t("C"), t("A")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Mostrador m(t("Epson TM-T900FA"), caso.comercio, caso.sustituta);
        m.letra_de_la_impresora(caso.letra_impresora);
        for (const char* numero : {"1", "2"}) {
            SCOPED_TRACE(numero);
            m.p.dialogos.llamadas.clear();
            m.vender(caso.comprador);
            EXPECT_TRUE(m.decisiones().isEmpty()) << m.cajas();
            EXPECT_EQ(m.p.dialogos.mensajes().size(), 2) << m.cajas();
            EXPECT_TRUE(m.p.dialogos.mensajes().value(0).startsWith(aviso(caso.pedida, caso.impresa, t(numero)))) << m.cajas();
            EXPECT_TRUE(m.p.dialogos.mensajes().value(1).startsWith(t("Se imprimió el Ticket Factura ") + caso.impresa + t(" ") + t(numero))) << m.cajas();
        }
        EXPECT_EQ(m.impresos(), QStringList({caso.impresa + t(" 1"), caso.impresa + t(" 2")}));
        EXPECT_EQ(Mostrador::guardadas(), m.impresos());
        EXPECT_EQ(filas_clientes(t("SELECT nro_referencia FROM Brisolvek_facturas ORDER BY id")), QStringList({t("1"), t("2")}));
        EXPECT_EQ(m.vaciados, 2);
        EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
    }
}

// The program dies once the close printed an A ticket for a sale asked as B, before the sale
// is stored: the record the print left behind holds what the printer reported, and the start
// stores that ticket's sale under A 1, once (not "never printed" because B did not move).
TEST(LetraImpresa, ElTicketDeOtraLetraSeGuardaAlVolverAEmpezar) {
    Mostrador m(t("Epson TM-T900FA"), kInscripto);
    m.letra_de_la_impresora(t("A"));
    QByteArray registro;
    m.tras_llamada([&](const QString& funcion) {
        // The record as the print leaves it: the last one seen while it exists.
        const QStringList archivos = Facturacion::archivos_ventas_pendientes();
        if (funcion != QLatin1String("Desconectar") || archivos.size() != 1) return;
        QFile f(archivos.first());
        if (f.open(QIODevice::ReadOnly)) registro = f.readAll();
    });
    m.vender(kConsumidorFinal);
    ASSERT_FALSE(registro.isEmpty());
    ASSERT_EQ(Mostrador::guardadas(), QStringList{t("A 1")});
    // As if the store had never come: the record back, the sale not in the database.
    ASSERT_TRUE(DB_Functions::ejecutar_sql(t("DELETE FROM Brisolvek_factura_items"), t("internal")));
    ASSERT_TRUE(DB_Functions::ejecutar_sql(t("DELETE FROM Brisolvek_facturas"), t("internal")));
    QFile f(QDir(Facturacion::carpeta_ventas_pendientes()).filePath(t("reinicio.venta")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(registro);
    f.close();
    m.p.reiniciar();
    m.p.dialogos.llamadas.clear();

    Facturacion::guardar_ventas_pendientes();
    EXPECT_EQ(Mostrador::guardadas(), QStringList{t("A 1")});
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
    EXPECT_TRUE(m.decisiones().isEmpty()) << m.cajas();
    EXPECT_TRUE(m.p.dialogos.mensajes().join(t("|")).contains(t("comprobante A 1"))) << m.cajas();
}

// The ticket's record cannot take the other letter the printer opened the voucher with (its
// folder refuses that one write, from the printer's type answer to the query of the letter
// asked that comes with the cancel): that voucher is cancelled, not closed, and nothing is
// printed or stored. The next press prints the sale as A 1, once.
TEST(LetraImpresa, SinAnotarLaOtraLetraNoSeImprime) {
    Mostrador m(t("Epson TM-T900FA"), kInscripto);
    m.letra_de_la_impresora(t("A"));
    std::unique_ptr<SinPrivilegiosDeArchivos> sin_privilegios;
    const QString carpeta = Facturacion::carpeta_ventas_pendientes();
    int consultas = 0;
    m.tras_llamada([&](const QString& funcion) {
        if (funcion == QLatin1String("ConsultarTipoComprobanteActual") && !sin_privilegios) {
            sin_privilegios = std::make_unique<SinPrivilegiosDeArchivos>();
            QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        } else if (funcion == QLatin1String("ConsultarNumeroComprobanteUltimo") && sin_privilegios && ++consultas == 2) {
            QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            sin_privilegios.reset();
        }
    });
    CarritoDeTornillos carrito;
    m.vender(kConsumidorFinal, carrito);
    m.tras_llamada(nullptr);
    ASSERT_EQ(consultas, 2);
    EXPECT_TRUE(m.impresos().isEmpty()) << m.cajas();
    EXPECT_FALSE(m.p.sim().comprobante_abierto());
    EXPECT_TRUE(Mostrador::guardadas().isEmpty());
    EXPECT_TRUE(m.decisiones().isEmpty()) << m.cajas();
    EXPECT_EQ(m.vaciados, 0);

    m.p.dialogos.llamadas.clear();
    m.vender(kConsumidorFinal, carrito);
    EXPECT_EQ(m.impresos(), QStringList{t("A 1")}) << m.cajas();
    EXPECT_EQ(Mostrador::guardadas(), m.impresos());
    EXPECT_TRUE(m.p.dialogos.mensajes().value(0).startsWith(aviso(t("B"), t("A"), t("1")))) << m.cajas();
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
    EXPECT_EQ(m.vaciados, 1);
}

// The printer opens the voucher as A and refuses its close; the program cancels it, and this
// printer closes a cancelled voucher under the next number (Epson's documentation leaves that
// open): A's number moves with no sale behind it, and nothing is stored. The next press
// prints the sale as A 2, once.
TEST(LetraImpresa, ElComprobanteCanceladoDeOtraLetraNoSeGuarda) {
    Mostrador m(t("Epson TM-T900FA"), kInscripto, true);
    m.letra_de_la_impresora(t("A"));
    const auto cancelar_numera = llamada_sustituta<void (*)(int)>("SustitutaCancelarNumera");
    cancelar_numera(1);
    llamada_sustituta<void (*)(const char*, int)>("SustitutaRechazar")("CerrarComprobante", 0x05000003);
    CarritoDeTornillos carrito;
    m.vender(kConsumidorFinal, carrito);
    llamada_sustituta<void (*)()>("SustitutaQuitarRechazos")();
    EXPECT_EQ(QString::fromLatin1(llamada_sustituta<const char* (*)()>("SustitutaCancelados")()), t("81:1"));
    EXPECT_TRUE(m.impresos().isEmpty());
    EXPECT_TRUE(Mostrador::guardadas().isEmpty()) << m.cajas();
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());

    m.vender(kConsumidorFinal, carrito);
    cancelar_numera(0);
    EXPECT_EQ(m.impresos(), QStringList{t("A 2")});
    EXPECT_EQ(Mostrador::guardadas(), m.impresos()) << m.cajas();
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
}

// The close of a voucher the printer opened as A acts and its answer is lost: A's number moved,
// so the program does not cancel what may be a printed ticket, and stores it as A 1, once.
TEST(LetraImpresa, ElCierreDeOtraLetraSinRespuestaGuardaElTicket) {
    Mostrador m(t("Epson TM-T900FA"), kInscripto, true);
    m.letra_de_la_impresora(t("A"));
    m.perder_respuesta(t("CerrarComprobante"));
    m.vender(kConsumidorFinal);
    EXPECT_EQ(m.impresos(), QStringList{t("A 1")});
    EXPECT_EQ(Mostrador::guardadas(), m.impresos()) << m.cajas();
    EXPECT_TRUE(m.decisiones().isEmpty()) << m.cajas();
    EXPECT_TRUE(m.p.dialogos.mensajes().join(t("|")).contains(aviso(t("B"), t("A"), t("1")))) << m.cajas();
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
}

// After each close the printer's answers to "which is your last number" lag behind by one
// ticket, on every model that decides tickets by that number, whether B 1 (the number before
// the print) is a stored sale's or no sale's of this database (restored from before it). The
// box never offers to store the sale under the number from before the print: only to release
// it or to leave it for later. Left for later, the sale is stored under the printer's number
// once it answers it.
TEST(LetraImpresa, UnNumeroAtrasadoNoGuardaLaVentaConElNumeroDeAntes) {
    const QStringList modelos = modelos_con_numero();
    ASSERT_FALSE(modelos.isEmpty());
    for (const QString& modelo : modelos) {
        for (const bool guardada : {true, false}) {
            SCOPED_TRACE(modelo.toStdString() + (guardada ? ", B 1 guardada" : ", B 1 de ninguna venta guardada"));
            Mostrador m(modelo, kInscripto);
            m.vender(kConsumidorFinal);
            ASSERT_EQ(Mostrador::guardadas(), QStringList{t("B 1")}) << m.cajas();
            if (!guardada) {
                ASSERT_TRUE(DB_Functions::ejecutar_sql(t("DELETE FROM Brisolvek_facturas"), t("internal")));
            }
            const QStringList antes = Mostrador::guardadas();

            // Every query from the close on answers 1 until the printer catches up.
            m.tras_llamada([&](const QString& funcion) {
                if (funcion == QLatin1String("CerrarComprobante")) m.numeros_atrasados(1000);
            });
            m.p.dialogos.llamadas.clear();
            m.p.dialogos.respuestas = {Dialogos::Respuesta::Cancelar};
            CarritoDeTornillos carrito;
            m.vender(kConsumidorFinal, carrito);
            m.tras_llamada(nullptr);
            EXPECT_EQ(m.impresos(), QStringList({t("B 1"), t("B 2")}));
            ASSERT_EQ(m.decisiones().size(), 1) << m.cajas();
            const DialogosGuion::Llamada pregunta = m.decisiones().first();
            EXPECT_EQ(pregunta.botones, Dialogos::Botones::AceptarCancelar) << pregunta.texto.toStdString();
            EXPECT_FALSE(pregunta.texto.contains(t("Sí: es esta venta"))) << pregunta.texto.toStdString();
            EXPECT_TRUE(pregunta.texto.contains(t("el número 1 es el que la impresora ya tenía antes de imprimir, y un ticket impreso después "
                                                  "no puede tenerlo. Si imprimió el ticket, elija Cancelar: la venta se guardará con el número "
                                                  "que la impresora informe.\nAceptar: no es esta venta.")))
                << pregunta.texto.toStdString();
            EXPECT_EQ(Mostrador::guardadas(), antes);
            EXPECT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1);

            // The printer answers its number again: the next press stores that sale under B 2.
            m.numeros_atrasados(0);
            m.p.dialogos.llamadas.clear();
            m.vender(kConsumidorFinal, carrito);
            EXPECT_TRUE(m.decisiones().isEmpty()) << m.cajas();
            EXPECT_EQ(Mostrador::guardadas(), antes + QStringList{t("B 2")}) << m.cajas();
            EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
        }
    }
}

// The TM-T900FA's close reads the ticket's own number (2) while the number asked after it
// still answers 1: the sale is stored at once under 2, the number the close reported.
TEST(LetraImpresa, ElNumeroQueInformoElCierreGuardaLaVenta) {
    for (const bool sustituta : {false, true}) {
        SCOPED_TRACE(sustituta ? "sustituta de Epson" : "impresora simulada");
        Mostrador m(t("Epson TM-T900FA"), kInscripto, sustituta);
        m.vender(kConsumidorFinal);
        ASSERT_EQ(Mostrador::guardadas(), QStringList{t("B 1")}) << m.cajas();
        // The close's own query answers; every one after it lags behind.
        bool cerrado = false;
        m.tras_llamada([&](const QString& funcion) {
            if (funcion == QLatin1String("CerrarComprobante")) cerrado = true;
            else if (cerrado && funcion == QLatin1String("ConsultarNumeroComprobanteUltimo")) {
                cerrado = false;
                m.numeros_atrasados(1000);
            }
        });
        m.p.dialogos.llamadas.clear();
        m.vender(kConsumidorFinal);
        m.tras_llamada(nullptr);
        m.numeros_atrasados(0);
        EXPECT_TRUE(m.decisiones().isEmpty()) << m.cajas();
        EXPECT_EQ(m.impresos(), QStringList({t("B 1"), t("B 2")}));
        EXPECT_EQ(Mostrador::guardadas(), m.impresos());
        EXPECT_EQ(m.p.dialogos.mensajes().value(0).left(33), t("Se imprimió el Ticket Factura B 2")) << m.cajas();
        EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
    }
}

// The TM-T900FA's answer to "which type is the voucher open" gets lost before the close, and the
// printer opened the voucher as A for a sale asked as B. Lost once, the question is asked again
// and the ticket is stored as the A 1 it printed; never answered, the voucher is not closed
// (no letter is known, so no number could tell the ticket): nothing prints, nothing is
// stored, no box waits for a number that never moves, and the next press prints A 1.
TEST(LetraImpresa, SinSaberLaLetraNoSeCierraElComprobante) {
    const struct {
        const char* caso;
        bool siempre;
    } casos[] = {{"la pregunta del tipo sin respuesta una vez", false}, {"la pregunta del tipo nunca respondida", true}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Mostrador m(t("Epson TM-T900FA"), kInscripto, true);
        m.letra_de_la_impresora(t("A"));
        // The open asks it first (is a voucher open?): the close's questions come after.
        int preguntas = 0;
        m.tras_llamada([&](const QString& funcion) {
            if (funcion == QLatin1String("ConsultarTipoComprobanteActual") && (++preguntas == 1 || caso.siempre)) m.perder_respuesta(funcion);
        });
        CarritoDeTornillos carrito;
        m.vender(kConsumidorFinal, carrito);
        m.tras_llamada(nullptr);
        m.perder_respuesta(QString());
        EXPECT_EQ(preguntas, caso.siempre ? 4 : 3);
        EXPECT_TRUE(m.decisiones().isEmpty()) << m.cajas();
        EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty()) << m.cajas();
        if (caso.siempre) {
            EXPECT_TRUE(m.impresos().isEmpty()) << m.cajas();
            EXPECT_TRUE(Mostrador::guardadas().isEmpty()) << m.cajas();
            EXPECT_EQ(m.vaciados, 0);
            m.p.dialogos.llamadas.clear();
            m.vender(kConsumidorFinal, carrito);
        }
        EXPECT_EQ(m.impresos(), QStringList{t("A 1")}) << m.cajas();
        EXPECT_EQ(Mostrador::guardadas(), m.impresos()) << m.cajas();
        EXPECT_TRUE(m.p.dialogos.mensajes().join(t("|")).contains(aviso(t("B"), t("A"), t("1")))) << m.cajas();
        EXPECT_EQ(m.vaciados, 1);
    }
}

// The first ticket of the letter B prints while every answer of the printer's number since the
// close still says it holds none. The box says so, with the advice to choose Cancelar when it
// printed; meanwhile the printer catches up, and "Aceptar" (release) does not lose the printed
// B 1: asked once more, the printer's next number stores the sale under it, once.
TEST(LetraImpresa, ElPrimerTicketDeLaLetraNoSePierdeAlAceptar) {
    const QStringList modelos = modelos_con_numero();
    ASSERT_FALSE(modelos.isEmpty());
    for (const QString& modelo : modelos) {
        SCOPED_TRACE(modelo.toStdString());
        Mostrador m(modelo, kInscripto);
        m.tras_llamada([&](const QString& funcion) {
            if (funcion == QLatin1String("CerrarComprobante")) m.numeros_atrasados(1000);
        });
        m.p.dialogos.al_mostrar = [&](const QString& texto) {
            if (texto.startsWith(t("No se sabe si la impresora fiscal imprimió el ticket"))) m.numeros_atrasados(0);
        };
        m.p.dialogos.respuestas = {Dialogos::Respuesta::Aceptar};
        m.vender(kConsumidorFinal);
        m.tras_llamada(nullptr);
        m.p.dialogos.al_mostrar = nullptr;
        ASSERT_EQ(m.decisiones().size(), 1) << m.cajas();
        const QString texto = m.decisiones().first().texto;
        EXPECT_TRUE(texto.contains(t("no tiene ningún comprobante de la letra B"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(t("Si imprimió el ticket, elija Cancelar: la venta se guardará con el número que la impresora informe")))
            << texto.toStdString();
        EXPECT_EQ(m.impresos(), QStringList{t("B 1")});
        EXPECT_EQ(Mostrador::guardadas(), m.impresos()) << m.cajas();
        EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
        EXPECT_EQ(m.vaciados, 1);
    }
}

// A ticket left undecided on one printer (its number lagging at the close, left for later by
// the clerk) while the configuration then names another model or port for what is the same
// printer, and later perhaps the first again. The start, and then every sale, prints nothing
// until the clerk says whether the printer configured now is that one: yes, its number decides
// the ticket there and then; no, it waits for that printer, named. Either way every ticket
// printed is stored once under its own number, and none is lost.
TEST(LetraImpresa, UnTicketSinDecidirBloqueaSuImpresoraConCualquierModeloOPuerto) {
    const struct {
        const char* caso;
        const char* modelo;
        const char* otro_modelo;
        const char* otro_puerto;
        bool misma_al_iniciar;  // the clerk's answer at the start: the printer configured now is that one
        bool misma_al_vender;   // and at the next sale, when the start was answered no
    } casos[] = {
        {"Hasar, luego Epson: es la misma, dicho al iniciar", "Hasar", "Epson", "COM2", true, false},
        {"Hasar, luego Epson: no es la misma, y vuelve la Hasar", "Hasar", "Epson", "COM2", false, false},
        {"TM-T900FA en otro puerto: es la misma, dicho al iniciar", "Epson TM-T900FA", "Epson TM-T900FA", "COM3", true, false},
        {"TM-T900FA en otro puerto: es la misma, dicho al vender", "Epson TM-T900FA", "Epson TM-T900FA", "COM3", false, true},
        {"TM-T900FA en otro puerto: no es la misma, y vuelve el puerto", "Epson TM-T900FA", "Epson TM-T900FA", "COM3", false, false},
    };
    const auto respuesta = [](bool si) { return si ? Dialogos::Respuesta::Si : Dialogos::Respuesta::No; };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Mostrador m(t(caso.modelo), kInscripto);
        m.tras_llamada([&](const QString& funcion) {
            if (funcion == QLatin1String("CerrarComprobante")) m.numeros_atrasados(1000);
        });
        m.p.dialogos.respuestas = {Dialogos::Respuesta::Cancelar};
        CarritoDeTornillos primero;
        m.vender(kConsumidorFinal, primero);
        m.tras_llamada(nullptr);
        m.numeros_atrasados(0);
        ASSERT_EQ(m.impresos(), QStringList{t("B 1")});
        ASSERT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1) << m.cajas();

        // The same printer under another model or port; the program starts.
        CF::grabar(CF::kModelo, t(caso.otro_modelo));
        CF::grabar(CF::kPuerto, t(caso.otro_puerto));
        const auto preguntado = [&] {
            ASSERT_FALSE(m.p.dialogos.llamadas.isEmpty());
            EXPECT_EQ(m.p.dialogos.llamadas.first().botones, Dialogos::Botones::SiNo) << m.cajas();
            EXPECT_TRUE(m.p.dialogos.llamadas.first().texto.contains(t("quedó sin decidir en la impresora fiscal «") + t(caso.modelo) +
                                                                     t("» en el puerto «COM2»")))
                << m.cajas();
        };
        m.p.dialogos.llamadas.clear();
        m.p.dialogos.respuestas = {respuesta(caso.misma_al_iniciar)};
        Facturacion::guardar_ventas_pendientes(true);
        preguntado();
        EXPECT_EQ(m.impresos(), QStringList{t("B 1")}) << m.cajas();
        EXPECT_EQ(Mostrador::guardadas(), caso.misma_al_iniciar ? QStringList{t("B 1")} : QStringList()) << m.cajas();
        CarritoDeTornillos segundo;
        if (!caso.misma_al_iniciar) {
            // Still waiting, named.
            EXPECT_TRUE(m.p.dialogos.mensajes().join(t("|")).contains(t("en la impresora fiscal «") + t(caso.modelo) +
                                                                      t("» en el puerto «COM2»): ahora está configurada otra")))
                << m.cajas();
            m.p.dialogos.llamadas.clear();
            // Not the same one: asked then whether that printer printed it, the clerk leaves it for later.
            m.p.dialogos.respuestas = {respuesta(caso.misma_al_vender), Dialogos::Respuesta::Cancelar};
            m.vender(kConsumidorFinal, segundo);
            preguntado();
            // Nothing printed in this press: the earlier ticket stored (yes), or still waiting (no).
            EXPECT_EQ(m.impresos(), QStringList{t("B 1")}) << m.cajas();
            EXPECT_EQ(Mostrador::guardadas(), caso.misma_al_vender ? QStringList{t("B 1")} : QStringList()) << m.cajas();
            if (!caso.misma_al_vender) {
                // That printer configured again: the next press stores its ticket.
                CF::grabar(CF::kModelo, t(caso.modelo));
                CF::grabar(CF::kPuerto, t("COM2"));
                m.vender(kConsumidorFinal, segundo);
                EXPECT_EQ(Mostrador::guardadas(), QStringList{t("B 1")}) << m.cajas();
            }
        }
        EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty()) << m.cajas();
        // The next press prints the second sale.
        m.p.dialogos.llamadas.clear();
        m.vender(kConsumidorFinal, segundo);
        EXPECT_EQ(m.impresos(), QStringList({t("B 1"), t("B 2")})) << m.cajas();
        EXPECT_EQ(Mostrador::guardadas(), m.impresos()) << m.cajas();
        EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
    }
}

// A ticket left undecided on one printer while the configuration names a device that cannot
// be that one: a TM-T900FA for the simulated printer's controls or the other way round, or no
// printer at all. Neither the start nor a sale asks whether they are one printer; every box
// says how the block ends (that printer configured again) and promises no question; nothing
// prints or is stored until then.
TEST(LetraImpresa, UnTicketSinDecidirEnUnaImpresoraQueNoPuedeSerLaConfiguradaNoSePregunta) {
    const struct {
        const char* modelo;
        const char* otro_modelo;
    } casos[] = {{"Hasar", "Epson TM-T900FA"}, {"Epson", "Epson TM-T900FA"}, {"Epson TM-T900FA", "Epson"}, {"Hasar", "Sin impresora"},
                 {"Epson TM-T900FA", "NCR"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.modelo) + " → " + caso.otro_modelo);
        Mostrador m(t(caso.modelo), kInscripto);
        m.tras_llamada([&](const QString& funcion) {
            if (funcion == QLatin1String("CerrarComprobante")) m.numeros_atrasados(1000);
        });
        m.p.dialogos.respuestas = {Dialogos::Respuesta::Cancelar};
        m.vender(kConsumidorFinal);
        m.tras_llamada(nullptr);
        m.numeros_atrasados(0);
        ASSERT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1) << m.cajas();
        CF::grabar(CF::kModelo, t(caso.otro_modelo));
        const auto sin_pregunta = [&](const char* cuando) {
            for (const auto& l : m.p.dialogos.llamadas) {
                EXPECT_NE(l.botones, Dialogos::Botones::SiNo) << cuando << ": " << l.texto.toStdString();
                EXPECT_FALSE(l.texto.contains(t("se le preguntará"))) << cuando << ": " << l.texto.toStdString();
            }
            EXPECT_TRUE(m.p.dialogos.mensajes().join(t("|")).contains(t("«Configuración Impresora Fiscal»"))) << cuando << ": " << m.cajas();
        };
        m.p.dialogos.llamadas.clear();
        Facturacion::guardar_ventas_pendientes(true);
        sin_pregunta("al iniciar");
        // At the sale the clerk is asked whether that printer printed it, and leaves it for later.
        m.p.dialogos.llamadas.clear();
        m.p.dialogos.respuestas = {Dialogos::Respuesta::Cancelar};
        m.vender(kConsumidorFinal);
        sin_pregunta("al vender");
        EXPECT_TRUE(m.p.dialogos.mensajes().last().startsWith(t("No se imprimió esta venta"))) << m.cajas();
        EXPECT_EQ(Mostrador::guardadas(), QStringList()) << m.cajas();
        // That printer configured again: the next press stores its ticket.
        CF::grabar(CF::kModelo, t(caso.modelo));
        m.vender(kConsumidorFinal);
        EXPECT_EQ(Mostrador::guardadas(), QStringList{t("B 1")}) << m.cajas();
        EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty()) << m.cajas();
    }
}

// "Imprimir Ticket" with a model that drives no fiscal device says so, and stores nothing.
TEST(LetraImpresa, ImprimirConUnModeloSinImpresoraLoDice) {
    for (const char* modelo : {"Sin impresora", "NCR", "NCR 3140", "Samsung Bixolon", "Olivetti"}) {
        SCOPED_TRACE(modelo);
        Mostrador m(t(modelo), kInscripto);
        m.vender(kConsumidorFinal);
        ASSERT_EQ(m.p.dialogos.llamadas.size(), 1) << m.cajas();
        EXPECT_TRUE(m.p.dialogos.llamadas[0].texto.startsWith(t("No se imprimió ni se guardó nada: el modelo de impresora fiscal configurado («") +
                                                              t(modelo) + t("») no imprime tickets.")))
            << m.cajas();
        EXPECT_EQ(Mostrador::guardadas(), QStringList());
        EXPECT_EQ(m.vaciados, 0);
    }
}

// The clerk says the printer configured now is the one an undecided ticket waited on, and that
// printer's number says it never printed it: the clerk is told the sale was not stored.
TEST(LetraImpresa, LaMismaImpresoraDiceQueNoImprimioElTicketYSeDice) {
    for (const bool al_iniciar : {true, false}) {
        SCOPED_TRACE(al_iniciar ? "al iniciar" : "al vender");
        Mostrador m(t("Hasar"), kInscripto);
        // The close never reaches the printer and its number goes unanswered: undecided.
        m.tras_llamada([&](const QString& funcion) {
            if (funcion == QLatin1String("ImprimirItem")) {
                m.p.sim().fallar(t("CerrarComprobante"), ImpresoraFiscalSimulada::kNoConectada);
                m.p.sim().fallar(t("UltimoComprobante"), ImpresoraFiscalSimulada::kNoConectada);
            }
        });
        m.p.dialogos.respuestas = {Dialogos::Respuesta::Cancelar};
        m.vender(kConsumidorFinal);
        m.tras_llamada(nullptr);
        m.p.sim().quitar_fallas();
        ASSERT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1) << m.cajas();
        ASSERT_EQ(m.impresos(), QStringList()) << m.cajas();
        CF::grabar(CF::kModelo, t("Epson"));
        m.p.dialogos.llamadas.clear();
        m.p.dialogos.respuestas = {Dialogos::Respuesta::Si};
        CarritoDeTornillos otro;
        if (al_iniciar) Facturacion::guardar_ventas_pendientes(true);
        else m.vender(kConsumidorFinal, otro);
        EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty()) << m.cajas();
        EXPECT_TRUE(m.p.dialogos.mensajes().join(t("|")).contains(t("dice que no imprimió el ticket de una venta anterior"))) << m.cajas();
    }
}

// A voucher left open by a program killed before its close, and the printer's answer to its
// last number one close behind (B 0 after B 1) when the next sale cancels that voucher: an
// answer behind the number from before is no answer, asked again; once it says B 1 the open
// voucher is cancelled (the clerk told so), and the next press prints the sale as B 2. Never
// stored under a number that went back, never a ticket printed over the open voucher.
TEST(LetraImpresa, UnNumeroAtrasadoAlCancelarSePreguntaDeNuevo) {
    Mostrador m(t("Epson TM-T900FA"), kInscripto, true);
    m.vender(kConsumidorFinal);
    ASSERT_EQ(Mostrador::guardadas(), QStringList{t("B 1")}) << m.cajas();
    ASSERT_EQ(llamada_sustituta<int (*)()>("Conectar")(), 0);
    ASSERT_EQ(llamada_sustituta<int (*)(int)>("AbrirComprobante")(2), 0);
    int consultas = 0;
    m.tras_llamada([&](const QString& funcion) {
        // The number before the print answers; the one asked before the cancel lags behind.
        if (funcion == QLatin1String("ConsultarNumeroComprobanteUltimo") && ++consultas == 1) m.numeros_atrasados(1);
    });
    m.p.dialogos.llamadas.clear();
    m.vender(kConsumidorFinal);
    m.tras_llamada(nullptr);
    EXPECT_GE(consultas, 3);
    EXPECT_TRUE(m.p.dialogos.mensajes().join(t("|")).contains(t("de una venta que no se emitió, y se canceló"))) << m.cajas();
    EXPECT_EQ(m.impresos(), QStringList{t("B 1")}) << m.cajas();
    EXPECT_EQ(Mostrador::guardadas(), m.impresos()) << m.cajas();
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
    // Pressed again, the sale prints as B 2.
    m.vender(kConsumidorFinal);
    EXPECT_EQ(m.impresos(), QStringList({t("B 1"), t("B 2")})) << m.cajas();
    EXPECT_EQ(Mostrador::guardadas(), m.impresos()) << m.cajas();
    EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
}

// A ticket left undecided on a printer that is gone (the configuration names a device that cannot
// be that one, or the clerk says the one configured is another): at the sale the clerk, with that
// printer's paper at hand, says whether it printed the ticket. Yes: the sale is stored once under
// that printer's next number, at its point of sale, and the next press prints. No: the sale is
// released, the box having said what that leaves out of the books. Never the printer configured
// now's number, and never "es la misma impresora" as the only way on.
TEST(LetraImpresa, UnTicketEnUnaImpresoraQueYaNoEstaTieneUnaSalidaVerdadera) {
    const struct {
        const char* modelo;
        const char* otro_modelo;
        bool preguntable;  // the clerk is asked first whether the printer configured now is that one
        Dialogos::Respuesta respuesta;
        QStringList guardadas;  // after the press: released, the press goes on and prints on the one configured now
    } casos[] = {{"Hasar", "Epson TM-T900FA", false, Dialogos::Respuesta::Si, {t("B 1"), t("B 2")}},
                 {"Epson TM-T900FA", "Sin impresora", false, Dialogos::Respuesta::No, {t("B 1")}},
                 {"Hasar", "Sin impresora", false, Dialogos::Respuesta::Si, {t("B 1"), t("B 2")}},
                 {"Hasar", "Epson", true, Dialogos::Respuesta::Si, {t("B 1"), t("B 2")}},
                 {"Epson", "Hasar", true, Dialogos::Respuesta::No, {t("B 1"), t("B 3")}}};
    for (const auto& caso : casos) {
        const bool si = caso.respuesta == Dialogos::Respuesta::Si;
        SCOPED_TRACE(std::string(caso.modelo) + " → " + caso.otro_modelo + (si ? ": la imprimió" : ": no la imprimió"));
        Mostrador m(t(caso.modelo), kInscripto);
        m.vender(kConsumidorFinal);
        ASSERT_EQ(Mostrador::guardadas(), QStringList{t("B 1")}) << m.cajas();
        // The second sale's number lags from the close on; the clerk leaves it for later.
        m.tras_llamada([&](const QString& funcion) {
            if (funcion == QLatin1String("CerrarComprobante")) m.numeros_atrasados(1000);
        });
        m.p.dialogos.respuestas = {Dialogos::Respuesta::Cancelar};
        CarritoDeTornillos carrito;
        m.vender(kConsumidorFinal, carrito);
        m.tras_llamada(nullptr);
        m.numeros_atrasados(0);
        ASSERT_EQ(m.impresos(), QStringList({t("B 1"), t("B 2")}));
        ASSERT_EQ(Facturacion::archivos_ventas_pendientes().size(), 1) << m.cajas();

        // That printer is gone.
        CF::grabar(CF::kModelo, t(caso.otro_modelo));
        m.p.dialogos.llamadas.clear();
        m.p.dialogos.respuestas.clear();
        if (caso.preguntable) m.p.dialogos.respuestas << Dialogos::Respuesta::No;
        m.p.dialogos.respuestas << caso.respuesta;
        CarritoDeTornillos otro;
        m.vender(kConsumidorFinal, otro);
        const DialogosGuion::Llamada* pregunta = nullptr;
        for (const auto& l : m.p.dialogos.llamadas)
            if (l.texto.contains(t("que ya no es la configurada"))) pregunta = &l;
        ASSERT_NE(pregunta, nullptr) << m.cajas();
        EXPECT_EQ(pregunta->botones, Dialogos::Botones::SiNoCancelar) << pregunta->texto.toStdString();
        EXPECT_EQ(pregunta->porDefecto, Dialogos::Respuesta::Cancelar);
        for (const QString& parte : {t("Si aquella impresora lo imprimió, es su ticket B 2 del punto de venta"),
                                     t("Sí: es esa venta. Se guarda una sola vez con el ticket B 2"), t("El ticket de la venta (referencia "),
                                     t("Si aquella impresora lo hubiera impreso, ese ticket quedaría fuera de los libros"),
                                     t("Cancelar: decidirlo más tarde")})
            EXPECT_TRUE(pregunta->texto.contains(parte)) << parte.toStdString() << "\n" << pregunta->texto.toStdString();
        EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty()) << m.cajas();
        EXPECT_EQ(Mostrador::guardadas(), caso.guardadas) << m.cajas();
    }
}
