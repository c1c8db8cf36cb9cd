#include "generador_ventas.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/db_functions.h"
#include "core/esquema_clientes.h"
#include "core/validaciones.h"
#include "invoicing/venta_guardada.h"

namespace Generador_Ventas {
namespace {

using namespace Facturacion;

QString dos(double valor) { return QString::number(valor, 'f', 2); }

// The buyers: 5000 of them, each with a document number of its own.
constexpr quint64 kClientes = 5000;

// Where a fiscal voucher comes from: the shop's fiscal printer or AFIP's web service.
enum Dispositivo { kImpresora = 0, kAfip = 1 };
const char* const kPuntoDeVenta[] = {"2", "3"};

void quitar_reglas_de_comprobante(DB_Functions::Transaccion& t) {
    for (const QString& indice : {Esquema_Clientes::kIndiceTicketUnico, Esquema_Clientes::kIndiceComprobanteAfipUnico})
        t.ejecutar(QStringLiteral("DROP INDEX IF EXISTS ") + indice);
}

}  // namespace

QString cuit_cliente(quint64 cliente) {
    // A prefix whose check digit would be 1 is passed over: there the remainder may be 1, which
    // gives no digit, and the tax authority takes no such CUIT.
    QString cuit;
    for (const char* prefijo : {"20", "27", "23", "24", "30"}) {
        const QString diez = QLatin1String(prefijo) + QString::number(10000000 + cliente);
        const int digito = General_Functions::digito_verificador_cuit(diez);
        cuit = diez + QString::number(digito);
        if (digito != 1) break;
    }
    return cuit;
}

void generar_ventas(const Opciones& opciones) {
    Esquema_Clientes::actualizar_esquema();
    const qint64 articulos =
        DB_Functions::obtener_valor(QStringLiteral("SELECT max(id) FROM xls_listas"), DB_Functions::kSelectorListas).toLongLong();
    DB_Functions::Conexion listas;
    listas.abrir(DB_Functions::kSelectorListas);

    std::mt19937_64 rng(20250305);
    // The vouchers draw from their own sequence, so the rest of each sale stays as it was.
    std::mt19937_64 rngComprobantes(20261217);
    const char* const tipos[] = {"Factura", "Factura a emitir", "Carrito", "Nota de Crédito", "Crédito"};
    const char* const condiciones[] = {"F - CONSUMIDOR FINAL", "I - IVA RESPONSABLE INSCRIPTO", "M - RESPONSABLE MONOTRIBUTO"};
    const QDateTime inicio(QDate(2023, 1, 2), QTime(9, 0, 0));
    // The last number given, by device, kind (invoice, credit note) and letter.
    qlonglong numeros[2][2][3] = {};
    // The invoices stored so far with something left to credit, by device and letter: what a
    // credit note credits; and what is left of each, in cents.
    std::vector<qint32> facturas[2][3];
    QHash<qint32, qint64> quedan;
    int repetidos = 0;

    DB_Functions::Transaccion transaccion(QStringLiteral("internal"));
    if (opciones.repetidos > 0 || opciones.formato_anterior) quitar_reglas_de_comprobante(transaccion);
    // The previous release had no index of the sales by day or by CAE, nor of a printer's
    // series by its tickets' numbers.
    if (opciones.formato_anterior)
        for (const QString& indice : {Esquema_Clientes::kIndiceFacturasDia, Esquema_Clientes::kIndiceFacturasCae,
                                      Esquema_Clientes::kIndiceSerieTicket})
            transaccion.ejecutar(QStringLiteral("DROP INDEX IF EXISTS ") + indice);
    for (qint64 n = 0; n < opciones.cantidad; ++n) {
        QString tipo = QString::fromUtf8(tipos[rng() % std::size(tipos)]);
        const int letra = static_cast<int>(rng() % 3);
        const auto dispositivo = static_cast<Dispositivo>(rngComprobantes() % 2);
        const qint64 sorteo = static_cast<qint64>(rngComprobantes() >> 1);
        // A credit note before any invoice of its letter and device is that invoice.
        if (tipo == QStringLiteral("Nota de Crédito") && facturas[dispositivo][letra].empty()) tipo = QStringLiteral("Factura");
        const bool credito = tipo.startsWith(QStringLiteral("Cr")) || tipo.startsWith(QStringLiteral("Nota"));
        DatosCabecera c;
        c.fecha = inicio.addSecs(n * 300);
        c.letra = QString(QLatin1Char(static_cast<char>('A' + letra)));
        c.Puntoventa = QStringLiteral("3");
        c.tipo = tipo;
        c.cliente = QString::fromLatin1(condiciones[rng() % std::size(condiciones)]);
        const quint64 cliente = rng() % kClientes;
        c.cuit = cuit_cliente(cliente);
        c.razon_social = QStringLiteral("Cliente %1").arg(cliente);
        c.Domicilio = QStringLiteral("Calle %1").arg(rng() % 900 + 100);
        c.Provincia = QStringLiteral("Córdoba");
        c.Iva = QStringLiteral("21");
        c.Descuento_habitual = QStringLiteral("0");
        c.forma_de_pago = QStringLiteral("Efectivo");
        c.carro = QStringLiteral("Carrito %1").arg(rng() % 4 + 1);
        c.nro_referencia = c.fecha.toString(QStringLiteral("yyMMdd-hhmmss"));
        c.TIPO_DOC = QStringLiteral("CUIT");
        const int clase = tipo == QLatin1String("Factura") ? 0 : tipo == QStringLiteral("Nota de Crédito") ? 1 : -1;
        qlonglong numero = 1;
        qint32 acreditada = 0;
        if (clase >= 0) {
            qlonglong& ultimo = numeros[dispositivo][clase][letra];
            // A repeated voucher takes the number its letter gave last, device and kind alike;
            // the repeated ones spread evenly over the sales.
            const bool repetir = repetidos < opciones.repetidos && ultimo > 0 &&
                                 n >= (repetidos + 1) * opciones.cantidad / (opciones.repetidos + 1);
            if (repetir) ++repetidos;
            else ++ultimo;
            numero = ultimo;
            c.Puntoventa = QString::fromLatin1(kPuntoDeVenta[dispositivo]);
            c.Simulado = QStringLiteral("0");
            c.Sin_detalle = QStringLiteral("0");
            if (dispositivo == kAfip) {
                // The CAE of a voucher stored again is the one AFIP gave it.
                c.FE_CAE_numero = QString::number(75000000000000LL + (dispositivo * 3 + letra) * 1000000000LL + clase * 500000000LL + numero);
                c.FE_CAE_fechaVencimiento = c.fecha.addDays(10).toString(QStringLiteral("yyyyMMdd"));
                c.FE_CAE_ID = QString::number(numero);
            }
            if (clase == 1) {
                const std::vector<qint32>& previas = facturas[dispositivo][letra];
                acreditada = previas[static_cast<std::size_t>(sorteo) % previas.size()];
                c.nro_referencia = QString::number(acreditada);
            }
        }
        QList<DatosItem> items;
        QList<std::pair<double, int>> precios;  // each line's price with VAT and its units
        const int lineas = 1 + static_cast<int>(rng() % 20);
        for (int i = 0; i < lineas; ++i) {
            DatosItem item;
            const qint64 id = static_cast<qint64>(rng() % static_cast<quint64>(qMax<qint64>(articulos, 1))) + 1;
            DB_Functions::Consulta consulta;
            consulta.abrir(QStringLiteral("SELECT proveedor, codigo, descripcion, precio FROM xls_listas WHERE id = ?"), listas, {id});
            if (!consulta.eof()) {
                item.Proveedor = consulta.valor(0).toString();
                item.Codigo = consulta.valor(1).toString();
                item.Descripcion = consulta.valor(2).toString();
                item.Costo_siva = consulta.valor(3).toString();
            } else {
                item.Codigo = QStringLiteral("X");
                item.Descripcion = QStringLiteral("Art. S/D");
                item.Costo_siva = QStringLiteral("0");
            }
            const double unitario = double(rng() % 100000) / 100 + 1;
            const int unidades = 1 + static_cast<int>(rng() % 5);
            precios << std::pair{unitario, unidades};
            item.cantidad = QString::number(unidades);
            item.iva = QStringLiteral("21");
            item.descripcion_nueva = item.Descripcion;
            item.ganancia = QStringLiteral("30");
            item.descuento = QStringLiteral("10");
            items << item;
        }
        // A credit note never credits more than is left of its invoice: its lines shrink to fit,
        // each to the cent below.
        double escala = 1;
        if (acreditada != 0) {
            double pedido = 0;
            for (const auto& [unitario, unidades] : precios) pedido += unitario * unidades;
            escala = std::min(1.0, static_cast<double>(quedan.value(acreditada)) / 100 / pedido);
        }
        double total = 0;
        for (int i = 0; i < items.size(); ++i) {
            const auto [unitario, unidades] = precios[i];
            const double linea = acreditada != 0 ? std::floor(unitario * unidades * escala * 100) / 100 : unitario * unidades;
            total += (credito ? -1 : 1) * linea;
            items[i].venta_siva = dos(linea / unidades / 1.21);
            items[i].Precio_final = dos((credito ? -1 : 1) * linea);
        }
        c.Total = c.Total_facturado = dos(total);
        c.total_neto = dos(total / 1.21);
        c.Total_iva = dos(total - total / 1.21);
        c.Descuentos = dos(total * 0.6);
        VentaArmada venta = armar_venta_numerada(c, items, numero);
        // The same bytes on every computer and at every hour.
        venta.cabecera[20] = QStringLiteral("DEMO");
        venta.cabecera[21] = c.fecha.toString(QStringLiteral("yyyyMMddhhmm"));
        const qint32 id = salvar_Factura_en_DB(transaccion, venta.cabecera);
        for (int i = 0; i < venta.items.size(); ++i) salvar_items_Factura_en_DB(transaccion, id, i, venta.items[i]);
        if (clase == 0) {
            facturas[dispositivo][letra].push_back(id);
            quedan.insert(id, std::llround(total * 100));
        }
        if (acreditada != 0) {
            // The note credits its invoice's voucher, as the program's store keeps it.
            transaccion.ejecutar(QStringLiteral("UPDATE Brisolvek_facturas SET ") +
                                     Esquema_Clientes::sql_llenar_acredita_desde_referencia(QStringLiteral("main.Brisolvek_facturas")) +
                                     QStringLiteral(" WHERE ID = ?"),
                                 {id});
            // An invoice credited in full (but for cents) takes no further note.
            qint64& queda = quedan[acreditada];
            queda += std::llround(total * 100);
            std::vector<qint32>& previas = facturas[dispositivo][letra];
            if (queda < 100) previas.erase(std::find(previas.begin(), previas.end(), acreditada));
        }
    }
    if (opciones.formato_anterior)
        for (const char* sql : {"ALTER TABLE Brisolvek_facturas DROP COLUMN FE_alicuotas", "DROP INDEX IF EXISTS idx_facturas_acredita",
                                "DROP INDEX IF EXISTS idx_facturas_numero_afip", "ALTER TABLE Brisolvek_facturas DROP COLUMN acredita_tipo",
                                "ALTER TABLE Brisolvek_facturas DROP COLUMN acredita_letra",
                                "ALTER TABLE Brisolvek_facturas DROP COLUMN acredita_punto_venta",
                                "ALTER TABLE Brisolvek_facturas DROP COLUMN acredita_numero"})
            transaccion.ejecutar(QString::fromLatin1(sql));
    transaccion.confirmar();
    // The rules come back over the sales, each repeated voucher's older sale held by them.
    if (!opciones.formato_anterior) Esquema_Clientes::crear_comprobantes_unicos();
}

}  // namespace Generador_Ventas
