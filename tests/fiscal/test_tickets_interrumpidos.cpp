// A program killed at any moment while it sells tickets on the fiscal printer, and right
// after the printer printed one: once the pending sales are recovered, every ticket the
// printer printed is a stored sale under its number, exactly once, and no sale is stored
// whose ticket was not printed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <csignal>
#include <random>

#include "core/carpetas.h"
#include "core/ini.h"
#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/impresora_prueba.h"
#include "fiscal/servicios_venta.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/venta_prueba.h"
#include "invoicing/ventas_pendientes.h"
#include "platform/impresora_fiscal_simulada.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/proceso_hijo.h"
#include "support/verificador_libros.h"

namespace {

// This process reads the printer the helper prints on, as the next start of the program does.
struct MismaImpresora {
    Facturacion::Servicios_Fiscales previos = Facturacion::servicios_fiscales();
    ImpresoraFiscalSimulada impresora{Carpetas::ruta_programa(ImpresoraFiscalSimulada::kCarpeta)};
    explicit MismaImpresora(const QString& modelo) {
        ImpresoraPrueba::configurar(modelo, QStringLiteral("COM2"), QStringLiteral("9600"));
        Impresora_Fiscal::dispositivos() = {&impresora.biblioteca(), &impresora.control_epson(), &impresora.control_hasar(), true};
        Impresora_Fiscal::enlazar_servicios_venta();
    }
    ~MismaImpresora() {
        Impresora_Fiscal::dispositivos() = {};
        Facturacion::servicios_fiscales() = previos;
    }
    // The printer's last ticket B, the letter the helper sells.
    int ultimo() const {
        return Facturacion::servicios_fiscales().consultar_ultimo_impresora(QStringLiteral("B"), false).value_or(QString()).toInt();
    }
};

// The helper sells on the model's control and is killed; after each recovery the stored
// ticket numbers are exactly the printer's. A printer that does not number the sale itself
// (the Hasar) has its ticket counter follow the printer's number.
void cortes_al_imprimir(const QString& modelo) {
    const BasesDemo bases;
    DialogosGuion dialogos;
    const MismaImpresora impresora(modelo);
    const unsigned semilla = Proceso_Hijo::semilla();
    std::mt19937 rng(semilla);
    const QString ayudante = QCoreApplication::applicationDirPath() + QStringLiteral("/ayudante_tickets");

    // The helper stores each sale's total alone, without its net and VAT.
    VerificadorLibros libros;
    libros.cabeceras_sin_reparto = true;
    QStringList impresos;
    int recuperadas = 0;
    constexpr int kRondas = 24;
    for (int ronda = 0; ronda < kRondas; ++ronda) {
        SCOPED_TRACE("ronda " + std::to_string(ronda) + ", semilla " + std::to_string(semilla));
        // Every other round the helper dies right after the printer printed a ticket.
        const int corte = ronda % 2 ? 1 + static_cast<int>(rng() % 4) : 0;
        QProcess proceso;
        proceso.start(ayudante, {QString::number(rng()), QString::number(ronda), QString::number(corte)});
        ASSERT_TRUE(proceso.waitForStarted());
        if (corte == 0) {
            ASSERT_FALSE(proceso.waitForFinished(50 + static_cast<int>(rng() % 600))) << proceso.readAllStandardOutput().toStdString();
            ::kill(static_cast<pid_t>(proceso.processId()), SIGKILL);
        }
        ASSERT_TRUE(proceso.waitForFinished(30000));
        Proceso_Hijo::revisar_salida(ayudante, proceso.readAllStandardError());
        EXPECT_EQ(proceso.exitStatus(), QProcess::CrashExit);
        for (const QString& linea : QString::fromUtf8(proceso.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList partes = linea.split(QLatin1Char(' '));
            ASSERT_NE(partes[0], QStringLiteral("ERROR")) << linea.toStdString();
            if (partes[0] == QLatin1String("IMPRESO")) impresos << partes[1];
        }

        recuperadas += static_cast<int>(Facturacion::guardar_ventas_pendientes().size());

        EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
        // The printer's numbers 1..n are its printed tickets: each one stored once, nothing else.
        QStringList esperados;
        for (int n = 1; n <= impresora.ultimo(); ++n) esperados << QString::number(n);
        EXPECT_EQ(filas_clientes(QStringLiteral("SELECT nro_ticket FROM Brisolvek_facturas WHERE tipo = 'Factura' ORDER BY CAST(nro_ticket AS INTEGER)"))
                      .join(QLatin1Char(' '))
                      .toStdString(),
                  esperados.join(QLatin1Char(' ')).toStdString());
        for (const QString& numero : std::as_const(impresos)) EXPECT_TRUE(esperados.contains(numero)) << numero.toStdString();
        if (modelo == QLatin1String("Hasar") && impresora.ultimo() > 0) {
            EXPECT_EQ(INI_Functions::leer_parametro_ini(QStringLiteral("IF_ticket_B")), QString::number(impresora.ultimo() + 1));
        }
        EXPECT_TRUE(filas_clientes(QStringLiteral("SELECT id FROM Brisolvek_facturas WHERE id NOT IN (SELECT Factura_Id FROM Brisolvek_factura_items)"))
                        .isEmpty());
        EXPECT_EQ(libros.revisar_texto(libros.impresora_simulada(impresora.impresora.carpeta())).toStdString(), "");
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_FALSE(impresos.isEmpty());
    EXPECT_GT(recuperadas, 0);
    std::printf("%s: %lld tickets anunciados, %d ventas recuperadas al volver a empezar\n", qPrintable(modelo),
                static_cast<long long>(impresos.size()), recuperadas);
}

}  // namespace

TEST(TicketsInterrumpidos, UnCorteAlImprimirNoPierdeNiInventaVentas) { cortes_al_imprimir(QStringLiteral("Epson")); }

TEST(TicketsInterrumpidos, HasarGuardaElNumeroQueImprimio) { cortes_al_imprimir(QStringLiteral("Hasar")); }
