// A printer day on each model, as a shop lives it: from the invoicing dialog, tickets of the
// letters the shop issues alternate (A and B for a registered shop, C under the monotributo),
// then the Z closing. A fiscal printer numbers each letter apart, so the first B ticket after
// an A one is B number 1. Checked: every ticket printed is one sale stored under the printer's
// number of its letter, the clerk reads that number, nothing is left pending, and the Z
// closing counts those tickets and totals the books' amount.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <memory>

#include "carts/carritos_prueba.h"
#include "core/carpetas.h"
#include "core/db_functions.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/impresora_fiscal.h"
#include "fiscal/impresora_prueba.h"
#include "fiscal/parametros_impresora_fiscal.h"
#include "fiscal/servicios_venta.h"
#include "invoicing/frmfacturar.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/ventas_pendientes.h"
#include "app/enlaces.h"
#include "platform/biblioteca_epson_enlazada.h"
#include "platform/impresora_fiscal_simulada.h"
#include "cliente_facturar_prueba.h"
#include "support/bases_demo.h"
#include "support/verificador_libros.h"

namespace dia_de_impresora {

namespace CFE = Configuracion_Fiscal;
using CarritosPrueba::ajustes;
using CarritosPrueba::t;

const QString kMonotributo = QStringLiteral("M - RESPONSABLE MONOTRIBUTO");
const QString kInscripto = QStringLiteral("I - IVA RESPONSABLE INSCRIPTO");
const QString kCompletaSustituta = QStringLiteral(BRISOLVEK_SUSTITUTAS) + QStringLiteral("/completa");
// The books hold a monotributo shop's ticket C as printed: net = total and VAT 0.
constexpr bool kClaseCSinIva = true;

// The printer behind the model: the simulated printer (its library or its controls), or
// Epson's library as the stand-in built by the tests, bound by name like the real one.
enum class Dispositivo { Simulada, BibliotecaSustituta };

// Every model the facade drives on the simulated printer, and the models on Epson's library
// once more on the stand-in.
QList<std::pair<QString, Dispositivo>> impresoras() {
    QList<std::pair<QString, Dispositivo>> lista;
    for (const QString& modelo : Impresora_Fiscal::modelos_de_impresora()) {
        lista << std::pair{modelo, Dispositivo::Simulada};
        if (Impresora_Fiscal::es_modelo_TM(modelo)) lista << std::pair{modelo, Dispositivo::BibliotecaSustituta};
    }
    return lista;
}

// The stand-in's own call that registers its printer as a monotributo issuer's.
void sustituta_monotributo(bool monotributo) {
    QLibrary l(QDir(kCompletaSustituta).filePath(BibliotecaEpsonEnlazada::kArchivo));
    const auto fijar = reinterpret_cast<void (*)(int)>(l.resolve("SustitutaMonotributo"));
    ASSERT_NE(fijar, nullptr);
    fijar(monotributo ? 1 : 0);
}

// One shop for the day: the printer of the case, the demo databases, the shop's VAT condition,
// the fiscal devices and sale points wired as the program wires them (its simulated printer, and
// Epson's library when the stand-in is installed in the folder the settings name).
struct Comercio {
    Facturacion::Servicios_Fiscales previos = Facturacion::servicios_fiscales();
    ImpresoraPrueba p;
    BasesDemo bases;
    QTemporaryDir vacia;
    std::unique_ptr<BibliotecaEpsonEnlazada> enlazada;
    Dispositivo dispositivo;

    Comercio(const QString& modelo, Dispositivo d, const QString& condicion) : p(modelo), dispositivo(d) {
        ImpresoraPrueba::configurar(modelo, t("COM2"), t("9600"));
        CarritosPrueba::ajustes_base();
        const QByteArray m = modelo.toUtf8(), iva = condicion.toUtf8();
        ajustes({{"IF_Modelo", m.constData()},
                 {"impresora_fiscal", "1"},
                 {"IF_max_efectivo", "100000"},
                 {"IF_max_tarjeta", "50000"},
                 {"IF_tipo_IVA", iva.constData()}});
        // The program's printer outlives a case: nothing of an earlier one's faults stays.
        sim().quitar_fallas();
        sim().tras_llamada = nullptr;
        sim().letra_propia.clear();
        enlazar_dispositivos_fiscales();
        // Epson's library as the case names it: the stand-in, bound by name from its folder, or
        // the simulated printer's (a library bound once stays bound for the process).
        Impresora_Fiscal::Dispositivos& dispositivos = Impresora_Fiscal::dispositivos();
        dispositivos.elegir_biblioteca = nullptr;
        dispositivos.problema_biblioteca = nullptr;
        dispositivos.biblioteca = &sim().biblioteca();
        dispositivos.simulada = true;
        if (d == Dispositivo::BibliotecaSustituta) {
            CFE::grabar(CFE::kCarpetaEpson, kCompletaSustituta);
            enlazada = std::make_unique<BibliotecaEpsonEnlazada>([] { return CFE::leer(CFE::kCarpetaEpson); }, vacia.path());
            dispositivos.biblioteca = enlazada.get();
            dispositivos.simulada = false;
            sustituta_monotributo(condicion == kMonotributo);
        }
        Facturacion::espera_consulta_dispositivo() = [](int) {};
    }
    ~Comercio() {
        if (dispositivo == Dispositivo::BibliotecaSustituta) sustituta_monotributo(false);
        sim().tras_llamada = nullptr;
        sim().quitar_fallas();
        Facturacion::servicios_fiscales() = previos;
    }

    // The program's simulated printer.
    static ImpresoraFiscalSimulada& sim() { return impresora_simulada(); }

    // What the printer printed, each document by its name: the simulated printer's files, the
    // stand-in's paper (each document's first line its title).
    QMap<QString, QString> papel() const {
        QMap<QString, QString> documentos;
        if (dispositivo == Dispositivo::BibliotecaSustituta) {
            QLibrary l(QDir(kCompletaSustituta).filePath(BibliotecaEpsonEnlazada::kArchivo));
            const auto leer = reinterpret_cast<const char* (*)()>(l.resolve("SustitutaPapel"));
            EXPECT_NE(leer, nullptr);
            if (leer)
                for (const QString& d : QString::fromLatin1(leer()).split(QLatin1Char('\f'), Qt::SkipEmptyParts))
                    documentos[d.section(QLatin1Char('\n'), 0, 0) + t(".txt")] = d;
            return documentos;
        }
        const QDir dir(sim().carpeta());
        for (const QString& archivo : dir.entryList(QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(archivo));
            documentos[archivo] = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        }
        return documentos;
    }

    // One sale from the invoicing dialog: `tornillos` screws and a washer, to a registered
    // company or to a consumer. Answers the last message the clerk read.
    QString vender(int tornillos, bool a_inscripto) {
        return vender({{QByteArray::number(tornillos), "Tornillo", "121", QByteArray::number(121 * tornillos), "21"},
                       {"1", "Arandela", "110,5", "110,5", "10,5"}},
                      a_inscripto);
    }
    // A sale of these cart lines (quantity, article, price, amount, VAT rate); with `detalle`,
    // each line an item of the ticket.
    QString vender(const QList<std::array<QByteArray, 5>>& lineas, bool a_inscripto, bool detalle = false) {
        CarritosPrueba::CarritoSuelto carrito{1};
        for (const auto& l : lineas)
            carrito.agregar({l[0].constData(), l[1].constData(), l[2].constData(), l[3].constData(), l[4].constData()});
        frmFacturar d([&carrito](int n) -> ListGrid* { return n == 1 ? &carrito.grilla : nullptr; });
        d.carrito = 1;
        d.vaciar_carrito = [](int) {};
        d.Form_Load();
        if (detalle) d.findChild<QCheckBox*>(t("Check_resumido"))->setChecked(true);
        ClienteFacturarPrueba::escribir(d, a_inscripto);
        p.dialogos.llamadas.clear();
        d.findChild<QPushButton*>(t("Command_imprimir"))->click();
        return p.dialogos.mensajes().join(t(" | "));
    }

    // The tickets the printer wrote, each as "letter number cents", sorted.
    QStringList tickets_impresos() const {
        static const QRegularExpression nombre(t("^(?:Tique )?Factura ([ABC]) \\d+-(\\d+)\\.txt$"));
        static const QRegularExpression total(t("^TOTAL (-?\\d+),(\\d\\d)$"), QRegularExpression::MultilineOption);
        QStringList lista;
        const QMap<QString, QString> documentos = papel();
        for (auto it = documentos.cbegin(); it != documentos.cend(); ++it) {
            const auto m = nombre.match(it.key());
            if (!m.hasMatch()) continue;
            const auto importe = total.match(it.value());
            lista << m.captured(1) + QLatin1Char(' ') + QString::number(m.captured(2).toLongLong()) + QLatin1Char(' ') +
                         QString::number(importe.captured(1).toLongLong() * 100 + importe.captured(2).toLongLong());
        }
        lista.sort();
        return lista;
    }

    // The stored printed sales, each as "letter number cents", sorted.
    static QStringList ventas_guardadas() {
        const DB_Functions::Filas filas = DB_Functions::obtener_filas(
            t("SELECT letra, nro_ticket, Total FROM Brisolvek_facturas WHERE tipo = 'Factura'"), t("internal"), {});
        QStringList lista;
        for (int i = 0; filas.es_tabla() && i < filas.cantidad_filas(); ++i)
            lista << DB_Functions::texto_o_vacio(filas.valor(0, i)) + QLatin1Char(' ') + QString::number(filas.valor(1, i).toLongLong()) +
                         QLatin1Char(' ') + QString::number(std::llround(filas.valor(2, i).toDouble() * 100));
        lista.sort();
        return lista;
    }

    // The books against every ticket the printer printed and its Z closings (VerificadorLibros):
    // the breaches, "" when none.
    std::string libros() {
        verificador.clase_c_sin_iva = kClaseCSinIva;
        const VerificadorLibros::Impreso impreso =
            dispositivo == Dispositivo::BibliotecaSustituta ? VerificadorLibros::papel_sustituta(sustituta_papel())
                                                             : verificador.impresora_simulada(sim().carpeta());
        return verificador.revisar_texto(impreso).toStdString();
    }
    VerificadorLibros verificador;
    static QString sustituta_papel() {
        QLibrary l(QDir(kCompletaSustituta).filePath(BibliotecaEpsonEnlazada::kArchivo));
        const auto leer = reinterpret_cast<const char* (*)()>(l.resolve("SustitutaPapel"));
        return leer ? QString::fromLatin1(leer()) : QString();
    }

    // A line of the day's Z closing report ("Comprobantes", "Total").
    QString linea_cierre_z(const QString& clave) const {
        const QMap<QString, QString> documentos = papel();
        if (!documentos.contains(t("Cierre Z 0001.txt"))) return t("sin cierre Z");
        for (const QString& linea : documentos.value(t("Cierre Z 0001.txt")).split(QLatin1Char('\n')))
            if (linea.startsWith(clave + t(": "))) return linea.mid(clave.size() + 2);
        return QString();
    }
};

}  // namespace dia_de_impresora

TEST(DiaDeImpresora, CadaLetraConSuNumeroHastaElCierreZ) {
    namespace dia = dia_de_impresora;
    using dia::Dispositivo;
    using CarritosPrueba::t;
    // The day's buyers in order (a registered company, or a consumer), and the letter and
    // number of each ticket as the printer numbers its letters: a registered shop's A and B
    // apart, a monotributo shop's all C. The A ticket comes first: the first B is number 1.
    const bool compradores[] = {true, false, false, true, false};
    const struct {
        QString condicion;
        QStringList esperados;
    } comercios[] = {
        {dia::kInscripto, {t("A 1"), t("B 1"), t("B 2"), t("A 2"), t("B 3")}},
        {dia::kMonotributo, {t("C 1"), t("C 2"), t("C 3"), t("C 4"), t("C 5")}},
    };
    for (const auto& [modelo, dispositivo] : dia::impresoras()) {
        for (const auto& comercio : comercios) {
            SCOPED_TRACE(modelo.toStdString() + (dispositivo == Dispositivo::BibliotecaSustituta ? " (sustituta)" : "") + " / " +
                         comercio.condicion.toStdString());
            dia::Comercio c(modelo, dispositivo, comercio.condicion);
            qint64 total = 0;
            for (int i = 0; i < static_cast<int>(std::size(compradores)); ++i) {
                const QString mensajes = c.vender(i + 1, compradores[i]);
                EXPECT_TRUE(mensajes.startsWith(t("Se imprimió el Ticket Factura ") + comercio.esperados[i]))
                    << "venta " << i + 1 << ": " << mensajes.toStdString();
                // 121 a screw and 110,50 the washer, VAT included.
                total += 12100 * (i + 1) + 11050;
            }
            const QStringList impresos = c.tickets_impresos();
            QStringList esperados;
            for (int i = 0; i < static_cast<int>(std::size(compradores)); ++i)
                esperados << comercio.esperados[i] + QLatin1Char(' ') + QString::number(12100 * (i + 1) + 11050);
            esperados.sort();
            EXPECT_EQ(impresos.join(t(", ")).toStdString(), esperados.join(t(", ")).toStdString());
            EXPECT_EQ(dia::Comercio::ventas_guardadas().join(t(", ")).toStdString(), impresos.join(t(", ")).toStdString());
            EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());

            EXPECT_EQ(c.libros(), "");
            ASSERT_TRUE(Impresora_Fiscal::IF_Cierre_Z());
            EXPECT_EQ(c.libros(), "");
            EXPECT_EQ(c.linea_cierre_z(t("Comprobantes")).toStdString(), std::to_string(std::size(compradores)));
            EXPECT_EQ(c.linea_cierre_z(t("Total")).toStdString(),
                      (QString::number(total / 100) + QLatin1Char(',') + QString::number(total % 100).rightJustified(2, QLatin1Char('0'))).toStdString());
        }
    }
}

// After the printer refused an item of a sale, on every model the facade drives (the simulated
// printer behind each): the refused sale's voucher is cancelled, so each later sale prints on a
// ticket of its own with its own buyer and lines and is stored as printed; the refused cart,
// pressed again, prints its lines once; the Z closing counts those tickets and totals the books.
TEST(DiaDeImpresora, TrasUnArticuloRechazadoCadaVentaEnSuPropioTicket) {
    namespace dia = dia_de_impresora;
    using CarritosPrueba::t;
    const QList<std::array<QByteArray, 5>> rechazada = {{"1", "Tornillo", "121", "121", "21"}, {"1", "Tuerca", "242", "242", "21"}};
    const QList<std::array<QByteArray, 5>> consumidor = {{"1", "Pintura", "605", "605", "21"}};
    const QList<std::array<QByteArray, 5>> inscripto = {{"1", "Cable", "484", "484", "21"}};
    const struct {
        QString condicion;
        QStringList esperados;  // the consumer's, the registered buyer's, the refused cart's once accepted
    } comercios[] = {
        {dia::kInscripto, {t("B 1 60500"), t("A 1 48400"), t("B 2 36300")}},
        {dia::kMonotributo, {t("C 1 60500"), t("C 2 48400"), t("C 3 36300")}},
    };
    for (const QString& modelo : Impresora_Fiscal::modelos_de_impresora()) {
        for (const auto& comercio : comercios) {
            SCOPED_TRACE(modelo.toStdString() + " / " + comercio.condicion.toStdString());
            // Every model on the simulated printer, whose files are its paper.
            dia::Comercio c(modelo, dia::Dispositivo::Simulada, comercio.condicion);
            ImpresoraFiscalSimulada& sim = c.sim();
            // The printer takes the first item of the cart and refuses the second.
            const auto rechazar_segundo = [&] {
                int items = 0;
                sim.tras_llamada = [&sim, items](const QString& funcion) mutable {
                    if (funcion == QLatin1String("ImprimirItem") && ++items == 1)
                        sim.fallar(QStringLiteral("ImprimirItem"), ImpresoraFiscalSimulada::kCampoInvalido);
                };
                c.vender(rechazada, false, true);
                sim.tras_llamada = nullptr;
                sim.quitar_fallas();
                EXPECT_FALSE(sim.comprobante_abierto()) << "el comprobante del artículo rechazado quedó abierto";
            };
            rechazar_segundo();
            c.vender(consumidor, false, true);
            rechazar_segundo();
            c.vender(inscripto, true, true);
            c.vender(rechazada, false, true);

            QStringList esperados = comercio.esperados;
            esperados.sort();
            const QStringList impresos = c.tickets_impresos();
            EXPECT_EQ(impresos.join(t(", ")).toStdString(), esperados.join(t(", ")).toStdString());
            EXPECT_EQ(dia::Comercio::ventas_guardadas().join(t(", ")).toStdString(), impresos.join(t(", ")).toStdString());
            EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
            // The registered buyer's ticket names that buyer, never an earlier sale's.
            const QString letra = comercio.esperados[1].section(QLatin1Char(' '), 0, 0);
            const QMap<QString, QString> papel = c.papel();
            for (auto it = papel.cbegin(); it != papel.cend(); ++it) {
                if (!it.key().contains(QStringLiteral("Factura ") + letra + QStringLiteral(" ")) || !it.value().contains(t("TOTAL 484,00")))
                    continue;
                EXPECT_TRUE(it.value().contains(t("Obras SA"))) << it.value().toStdString();
                EXPECT_TRUE(it.value().contains(t("30712345671"))) << it.value().toStdString();
                EXPECT_FALSE(it.value().contains(t("CONSUMIDOR FINAL"))) << it.value().toStdString();
            }

            EXPECT_EQ(c.libros(), "");
            ASSERT_TRUE(Impresora_Fiscal::IF_Cierre_Z());
            EXPECT_EQ(c.libros(), "");
            EXPECT_EQ(c.linea_cierre_z(t("Comprobantes")).toStdString(), "3");
            EXPECT_EQ(c.linea_cierre_z(t("Total")).toStdString(), "1452,00");
        }
    }
}

// The printer refuses the query of its last number, on every model the facade drives: the
// program hears no answer, never "no ticket of that letter", though the printer holds B 1
// and B 2; answered again, it tells B 2.
TEST(DiaDeImpresora, UnaConsultaRechazadaDelUltimoNoEsNingunTicket) {
    namespace dia = dia_de_impresora;
    using CarritosPrueba::t;
    for (const auto& [modelo, dispositivo] : dia::impresoras()) {
        if (dispositivo != dia::Dispositivo::Simulada) continue;
        SCOPED_TRACE(modelo.toStdString());
        dia::Comercio c(modelo, dispositivo, dia::kInscripto);
        c.vender(1, false);
        c.vender(2, false);
        const auto ultimo = [] { return Facturacion::servicios_fiscales().consultar_ultimo_impresora(t("B"), false); };
        ASSERT_EQ(ultimo(), std::optional<QString>(t("2")));
        // The query by the library's name and by the controls' name.
        c.sim().fallar(t("ConsultarNumeroComprobanteUltimo"), ImpresoraFiscalSimulada::kCampoInvalido);
        c.sim().fallar(t("UltimoComprobante"), ImpresoraFiscalSimulada::kCampoInvalido);
        EXPECT_EQ(ultimo(), std::nullopt);
        c.sim().quitar_fallas();
        EXPECT_EQ(ultimo(), std::optional<QString>(t("2")));
    }
}
