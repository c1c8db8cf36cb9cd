// Sells tickets on the simulated printer of the working folder, on the configured model
// (the Epson or the Hasar control), in an endless loop
// until it is killed, for the test of interrupted ticket sales. Arguments: a seed, a round
// number (which makes its references unique) and n: the program kills itself right after
// the printer printed its n-th ticket (0: never). Some prints are refused by the printer.
// Each printed ticket is announced as "IMPRESO <number>", each stored sale as
// "COMMIT <reference> <id>".
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "core/carpetas.h"
#include "core/decimal_exacto.h"
#include "core/errores.h"
#include "core/ini.h"
#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/servicios_venta.h"
#include "invoicing/finalizar_venta.h"
#include "invoicing/venta_prueba.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/ventas_pendientes.h"
#include "platform/impresora_fiscal_simulada.h"
#include "support/dialogos_guion.h"

using namespace Facturacion;

namespace {

void anunciar(const QString& linea) {
    std::fputs((linea + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) return 2;
    std::mt19937 rng(static_cast<std::mt19937::result_type>(std::strtoul(argv[1], nullptr, 10)));
    const QString ronda = QString::fromLatin1(argv[2]);
    const int corte = std::atoi(argv[3]);
    // A refused print's message box answers by itself.
    DialogosGuion dialogos;

    ImpresoraFiscalSimulada impresora([] { return Carpetas::ruta_programa(ImpresoraFiscalSimulada::kCarpeta); });
    Impresora_Fiscal::dispositivos() = {&impresora.biblioteca(), &impresora.control_epson(), &impresora.control_hasar(), true};
    Impresora_Fiscal::enlazar_servicios_venta();

    int impresos = 0;
    for (int k = 0;; ++k) {
        const int cantidad = 1 + static_cast<int>(rng() % 8);
        QList<LineaVenta> lineas;
        QList<DatosItem> items;
        double total = 0;
        for (int i = 0; i < cantidad; ++i) {
            const int unidades = 1 + static_cast<int>(rng() % 3);
            const double precio = 1 + (rng() % 10000) / 100.0;
            total += unidades * precio;
            LineaVenta l;
            l.cantidad = QString::number(unidades);
            l.articulo = QStringLiteral("Artículo %1").arg(i);
            l.precio = QString::number(precio);
            l.importe = QString::number(unidades * precio);
            l.iva = QStringLiteral("21");
            lineas << l;
            items << item_de_linea(l);
        }
        DatosCabecera c;
        c.fecha = QDateTime::currentDateTime();
        c.tipo = QStringLiteral("Factura");
        c.letra = QStringLiteral("B");
        c.cliente = QStringLiteral("F - CONSUMIDOR FINAL");
        c.Total = c.Total_facturado = QString::number(total);
        c.nro_referencia = QStringLiteral("T%1-%2").arg(ronda).arg(k);

        Impresion im;
        im.cliente = cliente_fiscal(c.cliente, QString(), QString(), QString(), QString(), QStringLiteral("DNI"),
                                    INI_Functions::leer_parametro_ini(QStringLiteral("IF_tipo_IVA")));
        im.total = Numeros::centavos(total);
        im.forma_de_pago = QStringLiteral("Efectivo");
        if (!preparar_items(im, lineas).isEmpty()) {
            anunciar(QStringLiteral("ERROR el ticket no suma el total"));
            return 1;
        }
        const bool rechazo = rng() % 6 == 0;
        if (rechazo) impresora.fallar(QStringLiteral("AbrirComprobante"), ImpresoraFiscalSimulada::kCampoInvalido);
        try {
            const auto id = imprimir_y_guardar_venta(c, items, {}, [&](DatosCabecera&) {
                if (!imprimir_comprobante(im, lineas).ok) return false;
                anunciar(QStringLiteral("IMPRESO ") + servicios_fiscales().ultimo_comprobante_impresora());
                if (++impresos == corte) std::raise(SIGKILL);
                return true;
            });
            if (id) anunciar(QStringLiteral("COMMIT %1 %2").arg(c.nro_referencia).arg(*id));
        } catch (const ErrorBrisolvek& e) {
            anunciar(QStringLiteral("ERROR ") + e.descripcion());
            return 1;
        }
        if (rechazo) impresora.quitar_fallas();
    }
}
