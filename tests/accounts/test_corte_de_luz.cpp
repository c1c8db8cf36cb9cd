// A power cut after the clerk is told that something is stored: at every point from the
// telling to the end of the action, what the disk would keep is put back as the next start
// finds it, and the told record must be there.
#include <gtest/gtest.h>

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>

#include "accounts/tab_pagos_almacen.h"
#include "core/db_functions.h"
#include "core/db_revision.h"
#include "core/decimal_exacto.h"
#include "invoicing/caja_prueba.h"
#include "invoicing/venta_prueba.h"
#include "support/bases_demo.h"
#include "support/corte_de_luz.h"
#include "support/dialogos_guion.h"

using CarritosPrueba::CarritoSuelto;

namespace {

class CorteTrasElAviso : public ::testing::Test {
protected:
    CorteTrasElAviso() {
        CajaPrueba::ajustes_sin_impresora();
        CajaPrueba::carrito_de_300(carrito);
    }
    // The connections opened through the cutting layer close while it is there.
    ~CorteTrasElAviso() override { DB_Functions::cerrar_conexiones_del_hilo(); }

    // Runs `accion` over the cutting file layer. `avisado(texto)` tells the message that
    // says the record is stored; `accion` may also say it by calling `dicho()`. Answers what
    // a cut would leave at the telling and before each change after it, up to the end.
    QList<CorteDeLuz::Foto> cortes(const std::function<bool(const QString&)>& avisado,
                                   const std::function<void(const std::function<void()>& dicho)>& accion) {
        QList<CorteDeLuz::Foto> fotos;
        // Every connection from here on opens through the cutting layer, which stays until
        // the last of them is closed.
        DB_Functions::cerrar_conexiones_del_hilo();
        corte_ = std::make_unique<CorteDeLuz>();
        {
            CorteDeLuz& corte = *corte_;
            bool contado = false;
            const auto dicho = [&] {
                contado = true;
                fotos << corte.foto();
            };
            dialogos.al_mostrar = [&](const QString& texto) {
                if (avisado(texto)) dicho();
            };
            corte.antes_de_cada_cambio = [&] {
                if (contado) fotos << corte.foto();
            };
            accion(dicho);
            EXPECT_TRUE(contado) << "el empleado no fue avisado: " << dialogos.mensajes().join(QStringLiteral(" | ")).toStdString();
            fotos << corte.foto();
            dialogos.al_mostrar = nullptr;
            corte.antes_de_cada_cambio = nullptr;
        }
        return fotos;
    }

    // Each cut as the next start finds it: the count that `sql` gives.
    static QStringList tras_cada_corte(const QList<CorteDeLuz::Foto>& fotos, const QString& sql, const DB_Functions::Parametros& valores) {
        QStringList cuentas;
        for (const CorteDeLuz::Foto& foto : fotos) {
            DB_Functions::cerrar_conexiones_del_hilo();
            CorteDeLuz::dejar(foto);
            // The start's check of the file, which plays a journal left beside it.
            EXPECT_TRUE(DB_Functions::revisar_base(DB_Functions::cadena_conexion_clientes(), {}).correcta());
            cuentas << valor_clientes(sql, valores);
        }
        DB_Functions::cerrar_conexiones_del_hilo();
        return cuentas;
    }

    std::unique_ptr<CorteDeLuz> corte_;
    BasesDemo bases;
    DialogosGuion dialogos;
    CarritoSuelto carrito{1};
};

}  // namespace

TEST_F(CorteTrasElAviso, LaVentaGuardadaSigueAhi) {
    const int antes = valor_clientes(t("SELECT count(*) FROM Brisolvek_facturas WHERE tipo = 'Factura a emitir'")).toInt();
    auto d = CajaPrueba::facturar(carrito);
    const QList<CorteDeLuz::Foto> fotos = cortes([](const QString& texto) { return texto.startsWith(t("Se guardó la venta correctamente")); },
                                                 [&](const auto&) { d->findChild<QPushButton*>(t("Command_imprimir"))->click(); });
    d.reset();
    ASSERT_FALSE(fotos.isEmpty());
    const QStringList cuentas =
        tras_cada_corte(fotos, t("SELECT count(*) FROM Brisolvek_facturas WHERE tipo = 'Factura a emitir'"), {});
    EXPECT_EQ(cuentas, QStringList(QList<QString>(fotos.size(), QString::number(antes + 1))));
}

TEST_F(CorteTrasElAviso, ElCarritoGuardadoSigueAhi) {
    const QString aviso = t("Se guardaron los datos del carrito correctamente con número de referencia: ");
    auto d = CajaPrueba::facturar(carrito);
    const QList<CorteDeLuz::Foto> fotos = cortes([&](const QString& texto) { return texto.startsWith(aviso); },
                                                 [&](const auto&) { d->Command_registrar_pedido_Click(); });
    d.reset();
    QString referencia;
    for (const QString& m : dialogos.mensajes())
        if (m.startsWith(aviso)) referencia = m.mid(aviso.size());
    ASSERT_FALSE(referencia.isEmpty());
    const QStringList cuentas =
        tras_cada_corte(fotos, t("SELECT count(*) FROM Brisolvek_facturas WHERE tipo = 'Carrito' AND nro_referencia = ?"), {referencia});
    EXPECT_EQ(cuentas, QStringList(QList<QString>(fotos.size(), t("1"))));
}

TEST_F(CorteTrasElAviso, ElGastoAnotadoSigueAhi) {
    // The ledger tells the clerk by the new row's number, which the window shows in its grid.
    QString id;
    const QList<CorteDeLuz::Foto> fotos = cortes([](const QString&) { return false; }, [&](const std::function<void()>& dicho) {
        id = Tab_Pagos::agregar_gasto(QDate(2024, 3, 1), t("Servicios"), t("Luz del Sur"), QString(), QString(),
                                      Numeros::Decimal::de_enteros(1500), QDate(), t("No"));
        if (id != t("0")) dicho();
    });
    ASSERT_NE(id, t("0"));
    const QStringList cuentas = tras_cada_corte(fotos, t("SELECT count(*) FROM Brisolvek_Pagos WHERE ID = ?"), {id});
    EXPECT_EQ(cuentas, QStringList(QList<QString>(fotos.size(), t("1"))));
}
