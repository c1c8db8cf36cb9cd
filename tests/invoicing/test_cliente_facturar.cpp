// The customer block of the invoicing dialog over the demo customer database: the search
// on every key, the pick with its last payment, the field checks and the save rules.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "carts/carritos_prueba.h"
#include "core/db_functions.h"
#include "core/validaciones.h"
#include "grid/listgrid.h"
#include "invoicing/clientes_venta.h"
#include "invoicing/frmfacturar.h"
#include "platform/comprobacion_salida.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "venta_prueba.h"

using namespace CarritosPrueba;

namespace {

// One row for the customer register. An empty `borrable` stands for a row without the mark:
// `insertar` stores it as NULL, not as an empty text.
struct Registro {
    const char *nombre, *cuit, *direccion, *provincia;
    double descuento;
    const char *tipo, *tipo_doc, *record, *borrable;
};

// Starts each test with four records in the register, a cart of 1000 and a loaded dialog over it.
// The tests then type, pick and save through the dialog's own widgets, found by object name, and
// read the outcome from the grid, the recorded messages or the table.
class ClienteFacturar : public ::testing::Test {
protected:
    ClienteFacturar() {
        ajustes_base();
        ajustes({{"impresora_fiscal", "0"}, {"IF_max_efectivo", "100000"}, {"IF_max_tarjeta", "50000"}});
        // The rows are chosen to collide or to be awkward. Three names begin with "Gar", one of
        // them a provider's, Gardel has no tax condition, and O'Brien has both an apostrophe in
        // the name and a condition that is not an entry of the list.
        for (const Registro& r : {
                 Registro{"García Hnos", "20-12345678-6", "San Martín 10", "Mendoza", 10, "I - IVA RESPONSABLE INSCRIPTO", "CUIT", "Cliente", ""},
                 Registro{"Gardel Carlos", "30111222", "Corrientes 348", "CABA", 7.5, "", "DNI", "Cliente", ""},
                 Registro{"O'Brien", "27-22333444-5", "Mitre 5", "Salta", 0, "Monotributista social", "CUIT", "Cliente", ""},
                 Registro{"Garbarino SA", "30-70000000-7", "Florida 1", "CABA", 0, "I - IVA RESPONSABLE INSCRIPTO", "CUIT",
                          "Proveedor Mercadería", "N"},
             })
            insertar(r);
        // A round 1000 lets a client's discount be read straight off the total: 10 % gives 900,00
        // and 7,5 % gives 925,00.
        carrito.agregar({"1", "Pintura", "1000", "1000", "21"});
        // Only cart 1 exists here; another number gets a null grid. The grid belongs to the
        // fixture, so the dialog must not outlive `carrito`.
        d = std::make_unique<frmFacturar>([this](int n) -> ListGrid* { return n == 1 ? &carrito.grilla : nullptr; });
        d->carrito = 1;
        d->Form_Load();
        grilla = d->findChild<ListGrid*>(t("DataGridViewClientes"));
        buscar = campo("Text_buscar");
    }

    // Values are bound, not pasted into the statement, so the apostrophe of O'Brien needs no
    // escaping. The e-mail and telephone are the same for all rows; a test that checks them proves
    // that they were copied, not whose they are.
    static void insertar(const Registro& r) {
        DB_Functions::ejecutar_sql(
            t("INSERT INTO Brisolvek_clientes (NOMBRE, CUIT, DIRECCION, PROVINCIA, DESCUENTO, TIPO, TIPO_DOC, TIPO_RECORD, "
              "EMAIL, TELEFONO, BORRABLE) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
            t("Internal"),
            {t(r.nombre), t(r.cuit), t(r.direccion), t(r.provincia), r.descuento, t(r.tipo), t(r.tipo_doc), t(r.record),
             t("ventas@ejemplo.com"), t("261-4000000"), *r.borrable ? QVariant(t(r.borrable)) : QVariant()});
    }
    QLineEdit* campo(const char* nombre) const { return d->findChild<QLineEdit*>(QString::fromLatin1(nombre)); }
    QComboBox* combo(const char* nombre) const { return d->findChild<QComboBox*>(QString::fromLatin1(nombre)); }
    // The names are sorted, so the expectations do not depend on the order in which the search
    // returns its rows.
    QStringList nombres() const {
        QStringList s;
        for (int r = 0; r < grilla->Rows(); ++r) s << grilla->CellText(r, 0);
        s.sort();
        return s;
    }
    // Picks the first row whose name matches exactly. A missing name is recorded as a failure
    // without stopping the test, so the expectations after it still run and may fail as well.
    void elegir(const QString& nombre) {
        for (int r = 0; r < grilla->Rows(); ++r)
            if (grilla->CellText(r, 0) == nombre) {
                // The current cell is set before the event is raised, because `Click` carries no
                // row of its own.
                grilla->RowColSet(r, 0);
                grilla->eventos.Click();
                return;
            }
        ADD_FAILURE() << "no row " << nombre.toStdString();
    }
    // Typed keys are added to what the box already holds, so it is emptied first; otherwise a
    // second pick in the same test would search for both texts run together.
    void buscar_y_elegir(const char* texto, const char* nombre) {
        buscar->clear();
        QTest::keyClicks(buscar, t(texto));
        elegir(t(nombre));
    }
    // Gives the stored rows of that name as texts joined by "|", oldest ID first. A NULL mark
    // reads as empty, so a row without one ends in a bare "|". Clients and providers both come
    // back, told apart by TIPO_RECORD.
    QStringList registro(const char* nombre) const {
        return filas_clientes(t("SELECT NOMBRE, CUIT, DIRECCION, DESCUENTO, TIPO, TIPO_DOC, TIPO_RECORD, IFNULL(BORRABLE,'') "
                                "FROM Brisolvek_clientes WHERE NOMBRE = ? ORDER BY ID"),
                              {t(nombre)});
    }

    // The order of declaration matters: members are destroyed from last to first, so the dialog
    // goes before the cart it reads, and the demo databases go last. `grilla` and `buscar` are
    // only borrowed from the dialog and are null until the constructor finds them.
    BasesDemo bases;
    DialogosGuion dialogos;
    CarritoSuelto carrito{1};
    std::unique_ptr<frmFacturar> d;
    ListGrid* grilla = nullptr;
    QLineEdit* buscar = nullptr;
};

}  // namespace

TEST_F(ClienteFacturar, BusquedaEnCadaTecla) {
    buscar->setFocus();
    QTest::keyClicks(buscar, t("ga"));
    EXPECT_EQ(nombres(), (QStringList{t("García Hnos"), t("Gardel Carlos")}));  // never the provider
    QTest::keyClick(buscar, 'r');
    EXPECT_EQ(nombres(), (QStringList{t("García Hnos"), t("Gardel Carlos")}));
    // The text is now "garc", which leaves Gardel out; the Backspace after it returns to "gar" and
    // must bring him back.
    QTest::keyClicks(buscar, t("c"));
    EXPECT_EQ(nombres(), QStringList{t("García Hnos")});
    QTest::keyClick(buscar, Qt::Key_Backspace);
    EXPECT_EQ(buscar->text(), t("gar"));
    EXPECT_EQ(nombres().size(), 2);
    QTest::keyClick(buscar, Qt::Key_Return);
    EXPECT_EQ(nombres().size(), 2);
    EXPECT_TRUE(d->isVisible() == false);  // Enter searches and does not close the dialog
    // An apostrophe is a plain character.
    buscar->clear();
    QTest::keyClicks(buscar, t("o'b"));
    EXPECT_EQ(nombres(), QStringList{t("O'Brien")});
    // Backspace down to nothing empties the grid.
    buscar->clear();
    // One typed character and one Backspace leave the box empty through a key press, the path a
    // clerk takes, where `clear()` sends no key at all.
    QTest::keyClick(buscar, '\'');
    EXPECT_EQ(nombres(), QStringList{t("O'Brien")});
    QTest::keyClick(buscar, Qt::Key_Backspace);
    EXPECT_EQ(grilla->Rows(), 0);
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
    // Without a fiscal device the sale-note box keeps its place; the detail box stays hidden.
    EXPECT_TRUE(d->findChild<QCheckBox*>(t("Check_NDV"))->isVisibleTo(d.get()));
    EXPECT_FALSE(d->findChild<QCheckBox*>(t("Check_resumido"))->isVisibleTo(d.get()));
}

TEST_F(ClienteFacturar, BusquedaSobreLosCamposUnidos) {
    // The filter is matched against name, number, address, province and discount joined without
    // separators. García's row ends in "San Martín 10" + "Mendoza" + "10", so "Mendoza10" finds it
    // although no single column holds that text, while "Mendoza10.0" does not, since a whole
    // discount is written without decimals.
    struct Caso {
        const char* filtro;
        QStringList esperados;
    } casos[] = {
        {"Mendoza10", {t("García Hnos")}},        // province and discount run together
        {"CABA7,5", {t("Gardel Carlos")}},        // the discount in its plain regional form
        {"Mendoza10.0", {}},
        {"g%l", {t("Gardel Carlos")}},             // "%" stays a wildcard
        {"o_b", {t("O'Brien")}},                  // "_" too
        {"SAN MARTÍN", {t("García Hnos")}},
        {"30-70000000-7", {}},
    };
    for (const Caso& c : casos) {
        // The search is called directly, so these cases test the matching alone and not the key
        // handling. "SAN MARTÍN" also requires that Í and í count as the same letter.
        d->populate_grilla_clientes(t(c.filtro));
        EXPECT_EQ(nombres(), c.esperados) << c.filtro;
    }
    const QList<Facturacion::ClienteVenta> gardel = Facturacion::buscar_clientes(t("Gardel"));
    ASSERT_EQ(gardel.size(), 1);
    EXPECT_EQ(gardel[0].descuento, t("7,5"));
    // An empty filter gives no clients. Put between two wildcards it would match the whole
    // register, so it has to be treated apart.
    EXPECT_TRUE(Facturacion::buscar_clientes(QString()).isEmpty());
}

TEST_F(ClienteFacturar, ElegirCopiaElClienteYSuUltimoPago) {
    // Two sales are stored under García's CUIT, first in cash and then on current account. The
    // second is the later one both by order of saving and by reference, so it is the last payment
    // by either measure.
    Facturacion::DatosCabecera cc = cabecera_prueba(t("250301-100000"), t("Factura a emitir"));
    cc.cuit = t("20-12345678-6");
    cc.forma_de_pago = t("Efectivo");
    Facturacion::guardar_venta(Facturacion::armar_venta(cc, items_prueba(1)));
    cc.nro_referencia = t("250302-100000");
    cc.forma_de_pago = t("Cuenta Corriente");
    Facturacion::guardar_venta(Facturacion::armar_venta(cc, items_prueba(1)));

    buscar_y_elegir("garc", "García Hnos");
    EXPECT_EQ(campo("Text_rz")->text(), t("García Hnos"));
    EXPECT_EQ(campo("Text_cuit")->text(), t("20-12345678-6"));
    EXPECT_EQ(campo("Text_dom")->text(), t("San Martín 10"));
    EXPECT_EQ(campo("Text_loc")->text(), t("Mendoza"));
    EXPECT_EQ(campo("Text_dh")->text(), t("10"));
    EXPECT_EQ(campo("Text_email")->text(), t("ventas@ejemplo.com"));
    EXPECT_EQ(campo("Text_telefono")->text(), t("261-4000000"));
    EXPECT_EQ(combo("Combo_iva")->currentText(), t("I - IVA RESPONSABLE INSCRIPTO"));
    EXPECT_EQ(combo("Combo_tipo_doc")->currentText(), t("CUIT"));
    // A registered taxpayer is identified by CUIT, so the kind of document is locked; for the
    // consumer picked further down it opens again.
    EXPECT_FALSE(combo("Combo_tipo_doc")->isEnabled());
    // Last sale on current account: ticked, credit button in place, total with the discount, notice.
    EXPECT_TRUE(d->es_venta_en_CC());
    EXPECT_TRUE(d->findChild<QPushButton*>(t("Command_nota_credito"))->isVisibleTo(d.get()));
    EXPECT_EQ(d->findChild<QLabel*>(t("Label_total"))->text(), t("900,00"));
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Pago en Cuenta Corriente"));
    EXPECT_EQ(dialogos.llamadas[0].texto, t("Confirmar si corresponde registro en Cuenta Corriente para el cliente García Hnos"));

    // Another client: "Efectivo" again, unticked; an empty condition is a consumer with a
    // selectable document kind, and its discount reaches the total.
    combo("Combo_FdP")->setCurrentIndex(combo("Combo_FdP")->findText(t("Tarjeta de Crédito (Con recargo del 10%)")));
    // The card with its 10 % surcharge was chosen just before, so finding "Efectivo" afterwards
    // proves that the pick resets the payment and does not merely leave it alone.
    buscar_y_elegir("gard", "Gardel Carlos");
    EXPECT_FALSE(d->es_venta_en_CC());
    EXPECT_EQ(combo("Combo_FdP")->currentText(), t("Efectivo"));
    EXPECT_EQ(combo("Combo_iva")->currentText(), t("F - CONSUMIDOR FINAL"));
    EXPECT_TRUE(combo("Combo_tipo_doc")->isEnabled());
    EXPECT_EQ(combo("Combo_tipo_doc")->currentText(), t("DNI"));
    EXPECT_EQ(campo("Text_cuit")->text(), t("30111222"));
    // 1000 less 7,5 % is 925. With the card surcharge still applied it would be 1017,50, so this
    // also shows that the total follows the reset payment.
    EXPECT_EQ(d->findChild<QLabel*>(t("Label_total"))->text(), t("925,00"));
    // The count is still one, the notice of García's pick: a client without a sale on current
    // account raises none.
    EXPECT_EQ(dialogos.llamadas.size(), 1);

    // A condition that is none of the six: the entry with its first letter.
    buscar_y_elegir("o'b", "O'Brien");
    EXPECT_EQ(combo("Combo_iva")->currentText(), t("M - RESPONSABLE MONOTRIBUTO"));
    EXPECT_EQ(campo("Text_cuit")->text(), t("27-22333444-5"));
    // The first letter alone decides: "Z" begins no entry and falls back to the consumer, while a
    // bare "E" is enough to find its entry.
    EXPECT_EQ(Facturacion::condicion_para_lista(t("Z - OTRA")), t("F - CONSUMIDOR FINAL"));
    EXPECT_EQ(Facturacion::condicion_para_lista(t("E")), t("E - IVA EXENTO"));
}

TEST_F(ClienteFacturar, ComprobacionDeDocumentoYCorreo) {
    QLineEdit* cuit = campo("Text_cuit");
    // A text that does not have the shape of a CUIT is wiped as well as refused, unlike the wrong
    // check digit below, which stays in the box.
    cuit->setText(t("20-1"));
    EXPECT_FALSE(ComprobacionSalida::comprobar(cuit));
    EXPECT_EQ(cuit->text(), QString());
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    cuit->setText(t("20-12345678-6"));
    EXPECT_TRUE(ComprobacionSalida::comprobar(cuit));
    EXPECT_EQ(cuit->text(), t("20-12345678-6"));
    dialogos.llamadas.clear();
    // The first ten digits weighted 5, 4, 3, 2, 7, 6, 5, 4, 3, 2 add up to 148. That leaves 5 when
    // divided by 11, and 11 - 5 = 6, so a final 6 is right and a final 5 is not.
    cuit->setText(t("20-12345678-5"));  // a slip in the check digit is kept to mend
    EXPECT_FALSE(ComprobacionSalida::comprobar(cuit));
    EXPECT_EQ(cuit->text(), t("20-12345678-5"));
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].texto, General_Functions::kMensajeCuitDigito);
    dialogos.llamadas.clear();
    cuit->clear();  // an empty box is not judged
    EXPECT_TRUE(ComprobacionSalida::comprobar(cuit));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
    cuit->setText(t("20-12345678-6"));
    combo("Combo_iva")->setCurrentIndex(0);
    // No check is called here: changing the kind of document is enough to judge the number again
    // and clear it.
    combo("Combo_tipo_doc")->setCurrentText(t("DNI"));  // a CUIT does not stand as a DNI
    EXPECT_EQ(cuit->text(), QString());
    // Eight characters, as many as a DNI may have, but one is a letter.
    cuit->setText(t("1234567a"));
    EXPECT_FALSE(ComprobacionSalida::comprobar(cuit));
    EXPECT_EQ(cuit->text(), QString());

    QLineEdit* mail = campo("Text_email");
    dialogos.llamadas.clear();
    mail->setText(t("ventas.ejemplo.com"));
    EXPECT_FALSE(ComprobacionSalida::comprobar(mail));
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].texto, t("El contenido del campo 'Email' no parece ser válido."));
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Brisolvek"));
    mail->clear();
    EXPECT_TRUE(ComprobacionSalida::comprobar(mail));
}

TEST_F(ClienteFacturar, ReglasDeGuardado) {
    // The messages pile up from step to step in this test, which is why the later expectations
    // look at the last one.
    QPushButton* agregar = d->findChild<QPushButton*>(t("Command_agregarrs"));
    // A number the register already has (a provider's): refused with its name.
    combo("Combo_iva")->setCurrentIndex(1);
    campo("Text_rz")->setText(t("Nuevo"));
    campo("Text_cuit")->setText(t("30-70000000-7"));
    campo("Text_dom")->setText(t("Calle 1"));
    agregar->click();
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Error en los datos"));
    EXPECT_EQ(dialogos.llamadas[0].texto, t("No se guarda el nuevo cliente porque existe \"Garbarino SA\" con el mismo CUIT 30-70000000-7"));
    EXPECT_TRUE(registro("Nuevo").isEmpty());
    // A registered taxpayer without an address.
    campo("Text_cuit")->setText(t("20-22222222-3"));
    // The number just entered is well formed and not in the register, its check digit included, so
    // the missing address is the only ground left for refusing.
    campo("Text_dom")->clear();
    agregar->click();
    EXPECT_EQ(dialogos.llamadas.last().texto, t("Complete todos los datos para poder guardar un cliente.Nuevo"));
    EXPECT_TRUE(registro("Nuevo").isEmpty());
    // A consumer needs only a name; without one it is refused.
    combo("Combo_iva")->setCurrentIndex(0);
    campo("Text_cuit")->clear();
    campo("Text_rz")->clear();
    agregar->click();
    EXPECT_EQ(dialogos.llamadas.last().texto, t("No se puede guardar un Consumidor Final sin nombre (razón social)."));
    campo("Text_rz")->setText(t("Mostrador Pérez"));
    // The discount is typed with a decimal comma and must reach the table as the number 2.5, as
    // the stored row below shows.
    campo("Text_dh")->setText(t("2,5"));
    agregar->click();
    EXPECT_EQ(dialogos.llamadas.last().titulo, t("Datos Guardados"));
    EXPECT_EQ(dialogos.llamadas.last().texto, t("Se guardaron los datos del cliente: Mostrador Pérez"));
    EXPECT_EQ(registro("Mostrador Pérez"), QStringList{t("Mostrador Pérez|||2.5|F - CONSUMIDOR FINAL|CUIT|Cliente|")});
}

TEST_F(ClienteFacturar, ReemplazoConservaLaMarcaYLosProveedores) {
    // A client with the same name and number as the provider. The three addresses tell the rows
    // apart: "Florida 1" is the provider's, "Vieja 1" the client's before the save and "Nueva 2"
    // the one after it.
    insertar({"Garbarino SA", "30-70000000-7", "Vieja 1", "CABA", 0, "I - IVA RESPONSABLE INSCRIPTO", "CUIT", "Cliente", "N"});
    campo("Text_rz")->setText(t("Garbarino SA"));
    campo("Text_cuit")->setText(t("30-70000000-7"));
    campo("Text_dom")->setText(t("Nueva 2"));
    combo("Combo_iva")->setCurrentIndex(1);
    EXPECT_TRUE(d->salvar_cliente());
    // Two rows, not three: the old client row is gone, its "N" mark has passed to the new one, and
    // the provider's row is untouched.
    EXPECT_EQ(registro("Garbarino SA"),
              (QStringList{t("Garbarino SA|30-70000000-7|Florida 1|0|I - IVA RESPONSABLE INSCRIPTO|CUIT|Proveedor Mercadería|N"),
                           t("Garbarino SA|30-70000000-7|Nueva 2|0|I - IVA RESPONSABLE INSCRIPTO|CUIT|Cliente|N")}));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());  // the save itself tells nothing
}

TEST_F(ClienteFacturar, UnGuardadoFallidoDejaLaFilaAnterior) {
    insertar({"Mostrador", "", "Vieja 1", "", 0, "F - CONSUMIDOR FINAL", "CUIT", "Cliente", ""});
    // The trigger stops inserts but not deletes. If the save removes the old row before adding the
    // new one, the failed insert must bring the removal back too, or the client would be lost.
    DB_Functions::ejecutar_sql(t("CREATE TRIGGER sin_altas BEFORE INSERT ON Brisolvek_clientes BEGIN SELECT RAISE(ABORT, 'alta rechazada'); END"),
                               t("Internal"));
    combo("Combo_iva")->setCurrentIndex(0);
    campo("Text_rz")->setText(t("Mostrador"));
    campo("Text_dom")->setText(t("Nueva 2"));
    d->findChild<QPushButton*>(t("Command_agregarrs"))->click();
    EXPECT_EQ(registro("Mostrador"), QStringList{t("Mostrador||Vieja 1|0|F - CONSUMIDOR FINAL|CUIT|Cliente|")});
    ASSERT_FALSE(dialogos.llamadas.isEmpty());
    // A failed save must not be followed by the message that the data were stored.
    for (const auto& l : dialogos.llamadas) EXPECT_NE(l.titulo, t("Datos Guardados"));
    // The database layer's own report of a failed statement, then the save's error line.
    EXPECT_EQ(dialogos.llamadas.last().texto, t("Se produjo un error al intentar ejecutar una query en la base de datos (no un Select)"));
    const QString errores = lineas_log(t("ERR")).join(QLatin1Char(10));
    EXPECT_TRUE(errores.contains(t("alta rechazada"))) << errores.toStdString();
    EXPECT_TRUE(errores.contains(t("Error al crear el cliente \"0\" con nombre: Mostrador"))) << errores.toStdString();
}

// A client is saved exactly when a sale would store the same texts: one rule for both.
TEST_F(ClienteFacturar, UnTextoQueLaVentaRechazaNoSeGuardaEnElCliente) {
    // 255 characters is the longest text the column takes, so 255 and 256 stand on either side of
    // the limit, and 32767 shows that a far longer text is refused in the same way, not cut.
    struct Caso {
        const char* campo;
        qsizetype largo;
        bool guarda;
    } casos[] = {
        {"nombre", 255, true},   {"nombre", 256, false},  {"nombre", 32767, false},
        {"direccion", 256, false}, {"email", 256, false},  {"telefono", 255, true},
    };
    for (const Caso& c : casos) {
        dialogos.llamadas.clear();
        // Every field starts short and valid, so a refusal can only come from the one field the
        // case lengthens.
        Facturacion::ClienteVenta cliente{t("Largo"), t("20-5"), t("Calle 1"), t("Mendoza"), t("0"),
                                          Facturacion::kConsumidorFinal, t("CUIT"), QString(), QString()};
        const QString texto(c.largo, QLatin1Char('n'));
        const QString campo = t(c.campo);
        // Points into `cliente` itself, so when the name is the field under test, the count below
        // looks for the long name. A field name not listed here would fall through to the
        // telephone.
        QString* destino = campo == t("nombre") ? &cliente.nombre : campo == t("direccion") ? &cliente.direccion
                           : campo == t("email")  ? &cliente.email
                                                  : &cliente.telefono;
        *destino = texto;
        EXPECT_EQ(Facturacion::salvar_cliente(cliente, 0), c.guarda) << c.campo << c.largo;
        const QStringList guardado =
            filas_clientes(t("SELECT count(*) FROM Brisolvek_clientes WHERE CUIT = '20-5' AND NOMBRE = ?"), {cliente.nombre});
        EXPECT_EQ(guardado, QStringList{c.guarda ? t("1") : t("0")}) << c.campo << c.largo;
        if (c.guarda) {
            EXPECT_TRUE(dialogos.llamadas.isEmpty());
        } else {
            ASSERT_EQ(dialogos.llamadas.size(), 1) << c.campo;
            EXPECT_EQ(dialogos.llamadas[0].titulo, t("Error en los datos"));
            EXPECT_EQ(dialogos.llamadas[0].texto, t("No se guardaron los datos del cliente: El texto de ") + campo.toUpper() +
                                                      t(" tiene ") + QString::number(c.largo) +
                                                      t(" caracteres y la columna admite hasta 255."));
        }
        // All the cases use the number 20-5; a row left behind would share it with the next case's
        // client.
        DB_Functions::ejecutar_sql(t("DELETE FROM Brisolvek_clientes WHERE CUIT = '20-5'"), t("Internal"));
        // The sale to a customer of that name or address takes it or refuses it alike.
        if (campo == t("nombre") || campo == t("direccion")) {
            Facturacion::DatosCabecera cabecera = cabecera_prueba(t("R-largo"));
            (campo == t("nombre") ? cabecera.razon_social : cabecera.Domicilio) = texto;
            // `verificar_venta` reports a refusal by throwing, so the sale counts as accepted
            // unless `ErrorVenta` arrives. Another kind of exception is not caught and fails the
            // test.
            bool vendida = true;
            try {
                Facturacion::verificar_venta(cabecera, items_prueba(1));
            } catch (const Facturacion::ErrorVenta&) {
                vendida = false;
            }
            EXPECT_EQ(vendida, c.guarda) << c.campo << c.largo;
        }
    }
}
