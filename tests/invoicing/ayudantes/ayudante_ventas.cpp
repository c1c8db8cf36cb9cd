// Stores sales in an endless loop until it is killed, for the test of interrupted stores.
// Arguments: a seed and a round number (which makes its references and CAEs unique).
// Some sales replace an earlier one by reference; some carry a simulated CAE, announced
// as "CAE <cae>" once the sale's pending file is written. Each committed sale is announced
// as "COMMIT <reference> <id> <lines>". The header's cart name records its line count.
// "LISTO" says the customer database is open and the first sale is about to be stored.
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "core/db_functions.h"
#include "core/decimal_exacto.h"
#include "invoicing/venta_guardada.h"
#include "invoicing/ventas_pendientes.h"

using namespace Facturacion;

namespace {

void anunciar(const QString& linea) {
    std::fputs((linea + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

DatosItem item(std::mt19937& rng, int i) {
    DatosItem item;
    const bool aMano = rng() % 4 == 0;
    item.Proveedor = aMano ? QString() : QStringLiteral("Proveedor %1").arg(rng() % 7);
    item.Codigo = aMano ? QStringLiteral("X") : QStringLiteral("C-%1").arg(rng() % 1000);
    item.Descripcion = item.descripcion_nueva = QStringLiteral("Artículo %1 de d'Elía").arg(i);
    item.Costo_siva = QString::number((rng() % 100000) / 100.0);
    item.venta_siva = QString::number((rng() % 100000) / 100.0);
    item.cantidad = QString::number(1 + rng() % 5);
    item.iva = rng() % 2 ? QStringLiteral("21") : QStringLiteral("10.5");
    item.Precio_final = QString::number((rng() % 200000) / 100.0);
    item.ganancia = QStringLiteral("30");
    item.descuento = QStringLiteral("0");
    return item;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    std::mt19937 rng(static_cast<std::mt19937::result_type>(std::strtoul(argv[1], nullptr, 10)));
    const QString ronda = QString::fromLatin1(argv[2]);
    const char* const tipos[] = {"Factura", "Factura a emitir", "Carrito", "Nota de Crédito", "Crédito"};
    DB_Functions::obtener_filas(QStringLiteral("SELECT count(*) FROM Brisolvek_facturas"), QStringLiteral("internal"));
    anunciar(QStringLiteral("LISTO"));
    for (int k = 0;; ++k) {
        const int lineas = 1 + static_cast<int>(rng() % 20);
        DatosCabecera c;
        c.fecha = QDateTime::currentDateTime();
        c.tipo = QString::fromUtf8(tipos[rng() % std::size(tipos)]);
        c.letra = QString(QLatin1Char(static_cast<char>('A' + rng() % 3)));
        c.cliente = QStringLiteral("F - CONSUMIDOR FINAL");
        c.razon_social = QStringLiteral("O'Higgins SRL");
        c.carro = QStringLiteral("lineas=%1").arg(lineas);
        c.nro_referencia = QStringLiteral("R%1-%2").arg(ronda).arg(k);
        VentaReemplazada reemplaza;
        if (rng() % 3 == 0) {
            // An earlier sale without a CAE that is not a voucher or a credit: those are never
            // replaced (the store keeps them whatever a sale names).
            const DB_Functions::Filas filas = DB_Functions::obtener_filas(
                QStringLiteral("SELECT nro_referencia FROM Brisolvek_facturas WHERE IFNULL(FE_CAE_numero, '') = '' "
                               "AND tipo NOT IN ('Factura', 'Nota de Crédito', 'Crédito') ORDER BY id"),
                QStringLiteral("internal"));
            if (filas.cantidad_filas() > 0) {
                c.nro_referencia = filas.valor(0, static_cast<int>(rng() % filas.cantidad_filas())).toString();
                reemplaza = VentaReemplazada{c.nro_referencia};
            }
        }
        const bool conCae = rng() % 3 == 0;
        if (conCae) c.FE_CAE_numero = QStringLiteral("CAE%1-%2").arg(ronda).arg(k);
        QList<DatosItem> items;
        for (int i = 0; i < lineas; ++i) items << item(rng, i);
        // The total the items add up to, as every stored sale's.
        Numeros::Importe total;
        for (const DatosItem& i : items) total += *Numeros::Importe::leer_punto(i.Precio_final);
        c.Total = c.Total_facturado = Numeros::texto_centavos(total.centavos());
        try {
            const VentaArmada venta = armar_venta(c, items, reemplaza);
            qint32 id = 0;
            if (conCae) {
                const QString ruta = escribir_venta_pendiente(venta);
                anunciar(QStringLiteral("CAE ") + c.FE_CAE_numero);
                id = guardar_venta(venta);
                QFile::remove(ruta);
            } else {
                id = guardar_venta(venta);
            }
            anunciar(QStringLiteral("COMMIT %1 %2 %3").arg(c.nro_referencia).arg(id).arg(lineas));
        } catch (const ErrorBrisolvek& e) {
            anunciar(QStringLiteral("ERROR ") + e.descripcion());
            return 1;
        }
    }
}
