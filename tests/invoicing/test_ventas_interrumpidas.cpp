// A program killed at any moment while storing sales never leaves half a sale: after the
// recovery of pending sales the database is whole, every sale complete, every announced
// commit and CAE present exactly once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <csignal>
#include <random>
#include <utility>

#include "core/db_functions.h"
#include "invoicing/ventas_pendientes.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/proceso_hijo.h"

namespace {

QStringList columna(const QString& sql) {
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(sql, QStringLiteral("internal"));
    QStringList valores;
    for (int f = 0; f < filas.cantidad_filas(); ++f) valores << filas.valor(0, f).toString();
    return valores;
}

// How many sales hold each value of `campo`, grouped as the column compares its values (case
// aside), by the value case-folded.
QHash<QString, int> cuentas(const QString& campo) {
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(
        QStringLiteral("SELECT %1, count(*) FROM Brisolvek_facturas WHERE %1 IS NOT NULL GROUP BY %1").arg(campo), QStringLiteral("internal"));
    QHash<QString, int> resultado;
    for (int f = 0; f < filas.cantidad_filas(); ++f) resultado.insert(filas.valor(0, f).toString().toCaseFolded(), filas.valor(1, f).toInt());
    return resultado;
}

QString integridad() {
    DB_Functions::Conexion conexion;
    conexion.abrir(QStringLiteral("internal"));
    DB_Functions::Consulta consulta;
    consulta.abrir(QStringLiteral("PRAGMA integrity_check"), conexion);
    return consulta.valor(0).toString();
}

}  // namespace

TEST(VentasInterrumpidas, UnCorteEnCualquierMomentoNoDejaMediaVenta) {
    const BasesDemo bases;
    DialogosGuion dialogos;
    const unsigned semilla = qEnvironmentVariableIsSet("BRISOLVEK_SEMILLA") ? qEnvironmentVariable("BRISOLVEK_SEMILLA").toUInt()
                                                                            : std::random_device{}();
    std::printf("semilla %u (BRISOLVEK_SEMILLA repite la corrida)\n", semilla);
    RecordProperty("semilla", static_cast<int>(semilla));
    std::mt19937 rng(semilla);
    const QString ayudante = QCoreApplication::applicationDirPath() + QStringLiteral("/ayudante_ventas");

    QStringList caes;
    QStringList referencias;
    constexpr int kRondas = 30;
    for (int ronda = 0; ronda < kRondas; ++ronda) {
        SCOPED_TRACE("ronda " + std::to_string(ronda) + ", semilla " + std::to_string(semilla));
        QProcess proceso;
        proceso.start(ayudante, {QString::number(rng()), QString::number(ronda)});
        ASSERT_TRUE(proceso.waitForStarted());
        // The cut falls at a moment counted from the helper's own progress, not from its start,
        // which a loaded machine delays: from its first store, or every third round from its
        // first committed sale, so that some rounds always leave sales to check.
        QByteArray salida;
        const QByteArray senal = ronda % 3 == 2 ? QByteArrayLiteral("COMMIT ") : QByteArrayLiteral("LISTO\n");
        while (!salida.contains(senal)) {
            ASSERT_NE(proceso.state(), QProcess::NotRunning) << salida.toStdString();
            proceso.waitForReadyRead(1000);
            salida += proceso.readAllStandardOutput();
        }
        const int demora = static_cast<int>(rng() % 450);
        ASSERT_FALSE(proceso.waitForFinished(demora)) << (salida + proceso.readAllStandardOutput()).toStdString();
        ::kill(static_cast<pid_t>(proceso.processId()), SIGKILL);
        proceso.waitForFinished();
        Proceso_Hijo::revisar_salida(ayudante, proceso.readAllStandardError());
        salida += proceso.readAllStandardOutput();
        for (const QString& linea : QString::fromUtf8(salida).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList partes = linea.split(QLatin1Char(' '));
            ASSERT_NE(partes[0], QStringLiteral("ERROR")) << linea.toStdString();
            if (partes[0] == QLatin1String("CAE")) caes << partes[1];
            if (partes[0] == QLatin1String("COMMIT")) referencias << partes[1];
        }

        Facturacion::guardar_ventas_pendientes();

        ASSERT_EQ(integridad(), QStringLiteral("ok"));
        EXPECT_TRUE(Facturacion::archivos_ventas_pendientes().isEmpty());
        EXPECT_TRUE(columna(QStringLiteral("SELECT Factura_Id FROM Brisolvek_factura_items WHERE Factura_Id NOT IN "
                                           "(SELECT id FROM Brisolvek_facturas)"))
                        .isEmpty());
        EXPECT_TRUE(columna(QStringLiteral("SELECT id FROM Brisolvek_facturas WHERE id NOT IN (SELECT Factura_Id FROM Brisolvek_factura_items)"))
                        .isEmpty());
        // Each header with the line count it was stored with (its cart name records it), at places 0 to n-1.
        EXPECT_TRUE(columna(QStringLiteral("SELECT f.id FROM Brisolvek_facturas f WHERE f.carro <> 'lineas=' || "
                                           "(SELECT count(*) FROM Brisolvek_factura_items i WHERE i.Factura_Id = f.id)"))
                        .isEmpty());
        EXPECT_TRUE(columna(QStringLiteral("SELECT Factura_Id FROM Brisolvek_factura_items GROUP BY Factura_Id HAVING min(Offset) <> 0 "
                                           "OR max(Offset) <> count(*) - 1 OR count(DISTINCT Offset) <> count(*)"))
                        .isEmpty());
        EXPECT_TRUE(columna(QStringLiteral("SELECT nro_referencia FROM Brisolvek_facturas GROUP BY nro_referencia HAVING count(*) > 1")).isEmpty());
        // Every announced commit and CAE stored exactly once.
        const QHash<QString, int> porReferencia = cuentas(QStringLiteral("nro_referencia"));
        for (const QString& referencia : std::as_const(referencias))
            EXPECT_EQ(porReferencia.value(referencia.toCaseFolded()), 1) << referencia.toStdString();
        const QHash<QString, int> porCae = cuentas(QStringLiteral("FE_CAE_numero"));
        for (const QString& cae : std::as_const(caes)) EXPECT_EQ(porCae.value(cae.toCaseFolded()), 1) << cae.toStdString();
        if (HasFailure()) break;
    }
    EXPECT_FALSE(referencias.isEmpty());
    std::printf("%lld ventas guardadas, %lld con CAE anunciado\n", static_cast<long long>(referencias.size()),
                static_cast<long long>(caes.size()));
}
