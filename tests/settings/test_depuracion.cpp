// The purge of old sales and orders (its boundary, its exceptions, all or nothing) and the
// fiscal closings started from the configuration tab, on the simulated printer.
#include <gtest/gtest.h>

#include <QWidget>

#include "core/db_functions.h"
#include "fiscal/impresora_prueba.h"
#include "settings/depuracion.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/ayudas_prueba.h"

namespace {

// A failed ASSERT returns from this helper alone: the caller goes on, with the failure already
// recorded against the test. The helper is void because ASSERT_TRUE needs that, and it lets the
// fixture's constructor check its statements, where an ASSERT of its own could not be written.
void sql(const QString& sentencia) {
    ASSERT_TRUE(DB_Functions::ejecutar_sql(sentencia, t("internal"))) << sentencia.toStdString();
}

// Reads the first column of the result and sorts it, so the expected lists below are written in
// alphabetical order and do not depend on the order in which SQLite returns the rows.
QStringList columna(const QString& consulta) {
    const DB_Functions::Filas f = DB_Functions::obtener_filas(consulta, t("internal"));
    QStringList valores;
    // valor takes the column first and the row second.
    for (int i = 0; i < f.cantidad_filas(); ++i) valores << DB_Functions::texto_o_vacio(f.valor(0, i));
    std::sort(valores.begin(), valores.end());
    return valores;
}

// Fills sales, sale items and orders with rows on both sides of 15/01/2025, the date the first
// test purges by. Rows are told apart by a readable label (maquina for a sale, Codigo for an item
// or an order), so a failed comparison names the row that was wrongly kept or lost.
class Depuracion : public ::testing::Test {
protected:
    Depuracion() {
        // The demo rows go first, because the tests compare the whole content of the three tables
        // and not just the rows added here.
        sql(t("DELETE FROM Brisolvek_facturas"));
        sql(t("DELETE FROM Brisolvek_factura_items"));
        sql(t("DELETE FROM Brisolvek_pedidos"));
        const struct {
            const char* ticket;
            const char* sello;
            const char* pago;
            const char* tipo;
        } ventas[] = {
            {"medianoche", "202501150000", "Efectivo", "Factura B"},            // 00:00 of the day: purged
            {"un_minuto", "202501150001", "Efectivo", "Factura B"},             // later that day: stays
            {"cuenta", "202501101200", "Cuenta Corriente", "Factura B"},        // current account: stays
            {"carrito", "202412011200", "Efectivo", "Carrito Guardado"},        // any kind of sale
            {"credito", "202501141159", "Tarjeta", "Nota de Crédito B"},
        };
        // The item finds its sale's ID through maquina and takes the same text as its Codigo. The
        // labels must therefore stay unique: two sales with one label would each get an item from
        // both inserts.
        for (const auto& v : ventas) {
            sql(QStringLiteral("INSERT INTO Brisolvek_facturas (maquina, insert_timestamp, forma_de_pago, Tipo) VALUES ('%1', '%2', '%3', '%4')")
                    .arg(t(v.ticket), t(v.sello), t(v.pago), t(v.tipo)));
            sql(QStringLiteral("INSERT INTO Brisolvek_factura_items (Factura_Id, Offset, Codigo) SELECT ID, 0, '%1' FROM Brisolvek_facturas "
                               "WHERE maquina = '%1'")
                    .arg(t(v.ticket)));
        }
        // An item whose sale does not exist. The purge test expects it gone too, since its list of
        // remaining items has just those of the two sales that stay.
        sql(t("INSERT INTO Brisolvek_factura_items (Factura_Id, Offset, Codigo) VALUES (999999, 0, 'huerfano')"));
        const struct {
            const char* codigo;
            const char* fecha;
            const char* estado;
        } pedidos[] = {
            {"p_pendiente", "15/01/2025", "Pedido Pendiente"}, {"p_pedido", "15/01/2025", "Pedido"},
            {"p_entregado", "01/12/2024", "Entregado"},       {"p_despues", "16/01/2025", "Pedido Pendiente"},
            {"p_iso", "2025-01-14", "Pedido"},
        };
        // Fecha is text, day first in four rows and year first in p_iso. A purge that compared the
        // raw text would misplace some of them: "01/12/2024" and "2025-01-14" do not sort by date.
        for (const auto& p : pedidos)
            sql(QStringLiteral("INSERT INTO Brisolvek_pedidos (Codigo, Fecha, Estado) VALUES ('%1', '%2', '%3')").arg(t(p.codigo), t(p.fecha), t(p.estado)));
        // Drops any box recorded during the setup, so the counts in the tests start at zero.
        dialogos.llamadas.clear();
    }
    QStringList ventas() const { return columna(t("SELECT maquina FROM Brisolvek_facturas")); }
    // As an item carries its sale's label, this list equals ventas() when sales and items were
    // purged together.
    QStringList items() const { return columna(t("SELECT Codigo FROM Brisolvek_factura_items")); }
    QStringList pedidos() const { return columna(t("SELECT Codigo FROM Brisolvek_pedidos")); }
    QString log() const { return QString::fromUtf8(bases.leer(t("Brisolvek.log"))); }

    BasesDemo bases;
    DialogosGuion dialogos;
};

// The two tables have different boundaries for the same chosen day. Sales go up to its first
// minute: 202501150000 is deleted and 202501150001 stays. Orders go for the whole day: both of
// 15/01/2025 are deleted and the one of 16/01/2025 stays, whatever their Estado. The sale of
// 10/01/2025 stays for its form of payment alone.
TEST_F(Depuracion, BorraHastaElDiaElegidoSalvoLaCuentaCorriente) {
    // The answer is queued before the call, because depurar asks its question and gets the reply
    // while it runs.
    dialogos.respuestas << Dialogos::Respuesta::Si;
    Tab_Configuracion::depurar(QDate(2025, 1, 15));
    EXPECT_EQ(ventas(), QStringList({"cuenta", "un_minuto"}));
    EXPECT_EQ(items(), QStringList({"cuenta", "un_minuto"}));
    EXPECT_EQ(pedidos(), QStringList({"p_despues"}));

    // The question, then the result; a further box would break the count.
    ASSERT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Eliminar Datos historicos"));
    EXPECT_EQ(dialogos.llamadas[0].botones, Dialogos::Botones::SiNo);
    // No is the default button, so a careless Enter deletes nothing.
    EXPECT_EQ(dialogos.llamadas[0].porDefecto, Dialogos::Respuesta::No);
    EXPECT_TRUE(dialogos.llamadas[0].texto.startsWith(t("Está seguro de eliminar los datos de facturación y pedidos anteriores al 15/01/2025? ")));
    EXPECT_EQ(dialogos.llamadas[1].titulo, t("Infromación eliminada correctamente"));
    EXPECT_TRUE(log().contains(t("Depurar - Se borraron todas las facturas anteriores al 15/01/2025 de la tabla Brisolvek_facturas")));
    EXPECT_TRUE(log().contains(t("Depurar - Se borraron todos los pedidos anteriores al 15/01/2025 de la tabla Brisolvek_pedidos")));
}

TEST_F(Depuracion, NoNoCambiaNada) {
    const QStringList antes = ventas() + items() + pedidos();
    dialogos.respuestas << Dialogos::Respuesta::No;
    // With a Yes, 31/01/2025 would take all the orders and every sale but the current account one,
    // so the unchanged lists show that the answer stopped the purge.
    Tab_Configuracion::depurar(QDate(2025, 1, 31));
    EXPECT_EQ(ventas() + items() + pedidos(), antes);
    EXPECT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_FALSE(log().contains(t("Depurar")));
}

// The orders' delete fails after the sales' one ran: everything stays, and no success is told.
TEST_F(Depuracion, UnaFallaNoBorraNada) {
    // The trigger runs for each row to be deleted, so it needs an order within the range;
    // 31/01/2025 covers them all. RAISE(ABORT) undoes the failing statement but not the earlier
    // ones of an open transaction, so the sales come back only if the purge itself rolls back.
    sql(t("CREATE TRIGGER no_borrar BEFORE DELETE ON Brisolvek_pedidos BEGIN SELECT RAISE(ABORT, 'bloqueado'); END"));
    const QStringList antes = ventas() + items() + pedidos();
    dialogos.llamadas.clear();
    dialogos.respuestas << Dialogos::Respuesta::Si;
    Tab_Configuracion::depurar(QDate(2025, 1, 31));
    EXPECT_EQ(ventas() + items() + pedidos(), antes);
    ASSERT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_EQ(dialogos.llamadas[1].titulo, t("Error al acceder a la base de datos"));
    // This prefix is shared by the log lines for sales and for orders, so neither may have been
    // written.
    EXPECT_FALSE(log().contains(t("Depurar - Se borraron")));
}

// Runs each closing against a printer model and compares all the boxes in order, plus the title of
// the last one. Since the whole list must match, a failure told twice or a success added after an
// error fails the case.
TEST(CierresFiscales, ResultadoYVentanaHabilitada) {
    // diario picks the Z closing over the X one; lanzar makes the simulated device fail.
    struct Caso {
        const char* modelo;
        bool diario;
        bool lanzar;
        QStringList mensajes;
        QString titulo;
    };
    // The Z closing asks first (the scripted box answers "Sí").
    const QString pregunta = t("¿Desea realizar el cierre Z (diario)? El cierre Z cierra la jornada fiscal de la impresora y no se puede "
                               "deshacer.");
    const Caso casos[] = {
        {"Hasar", false, false, {t("Cierre X (Turno) Realizado con éxito.")}, t("Cierre X")},
        {"Hasar", true, false, {pregunta, t("Cierre Z (Diario) Realizado con éxito.")}, t("Cierre Z")},
        {"Sin impresora", false, false, {t("Error al realizar el cierre X")}, t("Error al realizar el cierre X")},
        {"Sin impresora", true, false, {pregunta, t("Error al realizar el cierre Z")}, t("Error al realizar el cierre Z")},
        // A failure the device has explained in its own box is said once; never a success.
        {"Hasar", false, true, {t("ERR CLO00X: La impresora fiscal respondió con un error: Puerto ocupado (código 5).")},
         t("Error de la Impresora Fiscal")},
        {"Epson TM-U220AFII", false, false,
         {t("La impresora fiscal Epson TM-U220AFII no hace el cierre X desde Brisolvek: con este modelo el programa solo hace el "
            "cierre Z.")},
         t("Cierre X no disponible")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.modelo) + (c.diario ? " Z" : " X") + (c.lanzar ? " falla" : ""));
        // A new printer and dialog script for each case, so no box or injected failure carries
        // over to the next.
        ImpresoraPrueba p(t(c.modelo));
        // The number and text given here come back in the expected message as "Puerto ocupado
        // (código 5)".
        if (c.lanzar) p.sim().lanzar(t("CierreX"), 5, t("Puerto ocupado"));
        QWidget ventana;
        Tab_Configuracion::cierre_fiscal(ventana, c.diario);
        // The window must end enabled on every path, failures and the unavailable X closing
        // included; otherwise the user would be left with a dead tab.
        EXPECT_TRUE(ventana.isEnabled());
        EXPECT_EQ(p.dialogos.mensajes(), c.mensajes);
        EXPECT_EQ(p.dialogos.llamadas.last().titulo, c.titulo);
    }
    // A closing of the simulated printer says it is not a fiscal one, the Z question too.
    ImpresoraPrueba p(t("Hasar"));
    // Set after the printer is built and before the closing runs. The cases above did not set it,
    // so their texts carry no notice about a simulated printer.
    Impresora_Fiscal::dispositivos().simulada = true;
    QWidget ventana;
    Tab_Configuracion::cierre_fiscal(ventana, false);
    EXPECT_EQ(p.dialogos.mensajes(),
              QStringList({t("Cierre X (Turno) Realizado con éxito. Lo hizo la impresora fiscal simulada: no es un cierre fiscal.")}));
    // Leaves just the boxes of the Z closing for the next comparison.
    p.dialogos.llamadas.clear();
    Tab_Configuracion::cierre_fiscal(ventana, true);
    EXPECT_EQ(p.dialogos.mensajes(),
              QStringList({t("¿Desea realizar el cierre Z (diario) en la impresora fiscal simulada? Lo hace la impresora simulada: no es "
                             "un cierre fiscal, y su contador de cierres Z no se puede deshacer."),
                           t("Cierre Z (Diario) Realizado con éxito. Lo hizo la impresora fiscal simulada: no es un cierre fiscal.")}));
}

// The simulated Hasar with its disk full makes no Z report: one failure box, no success.
TEST(CierresFiscales, CierreQueLaImpresoraNoHizoNoSeAnuncia) {
    ImpresoraPrueba p(t("Hasar"));
    Impresora_Fiscal::dispositivos().simulada = true;
    // A plain file is put where the printer's folder should be, so nothing can be saved inside it.
    // This gives the effect of a full disk without filling one.
    QFile lleno(p.carpeta_impresora());
    ASSERT_TRUE(lleno.open(QIODevice::WriteOnly));
    lleno.close();
    QWidget ventana;
    Tab_Configuracion::cierre_fiscal(ventana, true);
    const QStringList mensajes = p.dialogos.mensajes();
    ASSERT_EQ(mensajes.size(), 2);  // the question, then the failure once
    // The printer's cause, not a connection error.
    EXPECT_EQ(mensajes[1], t("ERR CLO00Z: La impresora fiscal respondió con un error: La impresora no pudo guardar el comprobante "
                             "(código 33554438)."));
    // The counter must not move when the report could not be saved.
    EXPECT_EQ(p.sim().cierres_z(), 0);
    EXPECT_TRUE(ventana.isEnabled());
}

}  // namespace
