// generar_ventas CARPETA CANTIDAD
//     adds CANTIDAD stored sales to the customer database "clientes.zvqa" of the working
//     folder CARPETA (which also holds the lists database the schema upgrade reads): every
//     kind, 1 to 20 lines each, articles of the lists, the same sales for the same arguments.
//     Sale n (from 0) is dated 2 January 2023 09:00 plus n times five minutes, and carries that
//     moment as its reference ("yyMMdd-hhmmss"); its buyer's CUIT is "20", 10000000 plus the
//     buyer's number (0 to 4999) and that number's last digit.
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <random>

#include "core/db_functions.h"
#include "core/esquema_clientes.h"
#include "invoicing/venta_guardada.h"

using namespace Facturacion;

namespace {

int uso() {
    std::fputs("uso: generar_ventas CARPETA CANTIDAD\n", stderr);
    return 2;
}

QString dos(double valor) { return QString::number(valor, 'f', 2); }

// The buyers: 5000 of them, each with a document number of its own.
constexpr quint64 kClientes = 5000;
QString cuit_demo(quint64 cliente) { return QStringLiteral("20%1%2").arg(10000000 + cliente).arg(cliente % 10); }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    bool ok = false;
    const qint64 cantidad = args.size() == 2 ? args[1].toLongLong(&ok) : 0;
    if (!ok || cantidad < 0) return uso();
    qputenv("BRISOLVEK_HOME", QDir(args[0]).absolutePath().toUtf8());
    try {
        Esquema_Clientes::actualizar_esquema();
        const qint64 articulos =
            DB_Functions::obtener_valor(QStringLiteral("SELECT max(id) FROM xls_listas"), DB_Functions::kSelectorListas).toLongLong();
        DB_Functions::Conexion listas;
        listas.abrir(DB_Functions::kSelectorListas);

        std::mt19937_64 rng(20250305);
        const char* const tipos[] = {"Factura", "Factura a emitir", "Carrito", "Nota de Crédito", "Crédito"};
        const char* const condiciones[] = {"F - CONSUMIDOR FINAL", "I - IVA RESPONSABLE INSCRIPTO", "M - RESPONSABLE MONOTRIBUTO"};
        const QDateTime inicio(QDate(2023, 1, 2), QTime(9, 0, 0));
        qlonglong numeros[2][3] = {{1, 1, 1}, {1, 1, 1}};
        DB_Functions::Transaccion transaccion(QStringLiteral("internal"));
        for (qint64 n = 0; n < cantidad; ++n) {
            const QString tipo = QString::fromUtf8(tipos[rng() % std::size(tipos)]);
            const bool credito = tipo.startsWith(QStringLiteral("Cr")) || tipo.startsWith(QStringLiteral("Nota"));
            const int letra = static_cast<int>(rng() % 3);
            DatosCabecera c;
            c.fecha = inicio.addSecs(n * 300);
            c.letra = QString(QLatin1Char(static_cast<char>('A' + letra)));
            c.Puntoventa = QStringLiteral("3");
            c.tipo = tipo;
            c.cliente = QString::fromLatin1(condiciones[rng() % std::size(condiciones)]);
            const quint64 cliente = rng() % kClientes;
            c.cuit = cuit_demo(cliente);
            c.razon_social = QStringLiteral("Cliente %1").arg(cliente);
            c.Domicilio = QStringLiteral("Calle %1").arg(rng() % 900 + 100);
            c.Provincia = QStringLiteral("Córdoba");
            c.Iva = QStringLiteral("21");
            c.Descuento_habitual = QStringLiteral("0");
            c.forma_de_pago = QStringLiteral("Efectivo");
            c.carro = QStringLiteral("Carrito %1").arg(rng() % 4 + 1);
            c.nro_referencia = c.fecha.toString(QStringLiteral("yyMMdd-hhmmss"));
            c.TIPO_DOC = QStringLiteral("CUIT");
            if (tipo == QLatin1String("Factura") || tipo == QStringLiteral("Nota de Crédito")) {
                c.FE_CAE_numero = QString::number(75000000000000LL + n);
                c.FE_CAE_fechaVencimiento = c.fecha.addDays(10).toString(QStringLiteral("yyyyMMdd"));
                c.FE_CAE_ID = QString::number(n + 1);
            }
            QList<DatosItem> items;
            double total = 0;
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
                const double linea = (credito ? -1 : 1) * unitario * unidades;
                total += linea;
                item.venta_siva = dos(unitario / 1.21);
                item.cantidad = QString::number(unidades);
                item.iva = QStringLiteral("21");
                item.Precio_final = dos(linea);
                item.descripcion_nueva = item.Descripcion;
                item.ganancia = QStringLiteral("30");
                item.descuento = QStringLiteral("10");
                items << item;
            }
            c.Total = c.Total_facturado = dos(total);
            c.total_neto = dos(total / 1.21);
            c.Total_iva = dos(total - total / 1.21);
            c.Descuentos = dos(total * 0.6);
            const int clase = tipo == QLatin1String("Factura") ? 0 : tipo == QStringLiteral("Nota de Crédito") ? 1 : -1;
            const qlonglong numero = clase < 0 ? 1 : numeros[clase][letra]++;
            VentaArmada venta = armar_venta_numerada(c, items, numero);
            // The same bytes on every computer and at every hour.
            venta.cabecera[20] = QStringLiteral("DEMO");
            venta.cabecera[21] = c.fecha.toString(QStringLiteral("yyyyMMddhhmm"));
            const qint32 id = salvar_Factura_en_DB(transaccion, venta.cabecera);
            for (int i = 0; i < venta.items.size(); ++i) salvar_items_Factura_en_DB(transaccion, id, i, venta.items[i]);
        }
        transaccion.confirmar();
        return 0;
    } catch (const ErrorBrisolvek& e) {
        std::fprintf(stderr, "generar_ventas: %s\n", e.descripcion().toUtf8().constData());
        return 1;
    }
}
