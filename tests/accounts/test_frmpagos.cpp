// The outgoing entry dialog offscreen: each mode's frames, captions and disabled controls,
// a stored invoice loaded with its payments, the field rules as the user leaves each box,
// and what each mode stores (or, on a failure, reports without a success message).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include "accounts/frmpagos.h"
#include "accounts/tab_pagos_almacen.h"
#include "core/db_functions.h"
#include "platform/comprobacion_salida.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/pitidos_contados.h"
#include "support/ayudas_prueba.h"

namespace {

using Numeros::Decimal;

// Each test starts with one invoice and one expense, both partly paid and both owing 500: 1000 -
// 300 - 200 and 800 - 300. The refusals and proposed amounts in the tests below follow from these
// figures.
class FrmPagosTest : public ::testing::Test {
protected:
    FrmPagosTest() {
        // The doubled quote is SQL's way of writing one apostrophe, so the stored name is
        // Distribuidora O'Brien. The name exercises the quoting in each query that uses the
        // provider.
        DB_Functions::ejecutar_sql(QStringLiteral("INSERT INTO Brisolvek_clientes (NOMBRE, TIPO_RECORD) VALUES ('Distribuidora O''Brien', "
                                                  "'Proveedor Mercadería'), ('Luz del Sur', 'Proveedor Servicios')"),
                                   kConexionClientes);
        // An invoice of 1000 (A-00001-00000123) with 300 and 200 paid, and an expense of 800 with 300 paid.
        const Tab_Pagos::DatosFactura f = factura_a("00000123", "1000", QDate(2024, 3, 5));
        // The IDs of both records are kept because the payments refer to them and the dialogs are
        // opened with them.
        factura = Tab_Pagos::agregar_factura(f).toInt();
        for (const char* parte : {"300", "200"}) {
            QDate vence(2024, 4, 20);
            Tab_Pagos::agregar_pago(factura, QDate(2024, 3, 10), f.destino_de_pago, f.proveedor, QStringLiteral("Efectivo"), QString(),
                                    dec(parte), vence);
        }
        gasto = Tab_Pagos::agregar_gasto(QDate(2024, 3, 1), QStringLiteral("Servicios"), QStringLiteral("Luz del Sur"), QString(),
                                         QStringLiteral("luz"), dec("800"), QDate(2024, 5, 15), QStringLiteral("No"))
                    .toInt();
        QDate vence(2024, 5, 15);
        Tab_Pagos::agregar_pago(gasto, QDate(2024, 3, 2), QStringLiteral("Servicios"), QStringLiteral("Luz del Sur"),
                                QStringLiteral("Efectivo"), QString(), dec("300"), vence);
    }

    // An invoice A-00001-`numero` of Distribuidora O'Brien's goods, due a month after `fecha`.
    static Tab_Pagos::DatosFactura factura_a(const char* numero, const char* neto, QDate fecha) {
        // Only the net amount is set, so the total equals it, and the letter and point of sale are
        // fixed. Two calls with the same number therefore describe the same invoice of the same
        // provider. addMonths falls back to the last day of a shorter month, so January 31 would
        // be due at the end of February.
        Tab_Pagos::DatosFactura f;
        f.fecha = fecha;
        f.proveedor = QStringLiteral("Distribuidora O'Brien");
        f.neto = dec(neto);
        f.letra = QStringLiteral("A");
        f.sucursal = QStringLiteral("00001");
        f.numero = QString::fromLatin1(numero);
        f.destino_de_pago = QStringLiteral("Compra de mercadería");
        f.proximo_vencimiento = fecha.addMonths(1);
        return f;
    }

    std::unique_ptr<FrmPagos> abrir(const QString& modo, qint32 id = -1, const QString& destino = QString(),
                                    const QString& proveedor = QString()) {
        // The mode, the ID and the defaults are plain fields that Form_Load reads, so they have to
        // be set before it. Calls recorded while loading are cleared, and the tests see only what
        // their own actions cause.
        auto d = std::make_unique<FrmPagos>();
        d->TIPO_FORM = modo;
        d->RECUPERAR_ID = id;
        d->DEFAULT_DESTINO = destino;
        d->DEFAULT_PROVEEDOR = proveedor;
        d->Form_Load();
        dialogos.llamadas.clear();
        return d;
    }
    template <class T>
    static T* hijo(const FrmPagos& d, const QString& nombre) {
        auto* c = d.findChild<T*>(nombre);
        EXPECT_NE(c, nullptr) << nombre.toStdString();
        return c;
    }
    // The three short forms below differ in the type they look for. control accepts any widget,
    // which suits labels, frames and checks that only ask whether something is enabled.
    static QLineEdit* caja(const FrmPagos& d, const char* nombre) { return hijo<QLineEdit>(d, QString::fromLatin1(nombre)); }
    static QComboBox* lista(const FrmPagos& d, const char* nombre) { return hijo<QComboBox>(d, QString::fromLatin1(nombre)); }
    static QWidget* control(const FrmPagos& d, const char* nombre) { return hijo<QWidget>(d, QString::fromLatin1(nombre)); }
    // The window is usually not shown, so isVisible would be false for all the frames. isVisibleTo
    // tells whether a frame would appear if the dialog were shown. The names come out in this
    // fixed order, which lets the tests compare whole lists.
    static QStringList marcos(const FrmPagos& d) {
        QStringList visibles;
        for (const char* m : {"Frame_Datos", "Frame_datos_factura", "Frame_datos_Economicos", "Frame_pagos_parciales", "Frame_Pagos", "Frame_Notas"})
            if (control(d, m)->isVisibleTo(&d)) visibles << QString::fromLatin1(m);
        return visibles;
    }
    // Invoices, expenses and payments are rows of the same table, so a paid expense adds two.
    // Tests compare this count before and after an action instead of relying on an absolute
    // number.
    int filas() { return valor_interno(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_Pagos")).toInt(); }

    BasesDemo bases;
    DialogosGuion dialogos;
    // IDs of the two stored records; the constructor fills them in.
    qint32 factura = 0, gasto = 0;
};

// Opens the dialog once in each mode and compares frames, captions and disabled controls. Paying
// an invoice and paying an expense are the same mode and differ only in the record that the ID
// points to.
TEST_F(FrmPagosTest, CadaModoMuestraSusMarcosYTitulos) {
    struct Caso {
        QString modo;
        qint32 id;
        QStringList marcos;
        QString ventana, agregar, cancelar;
        // Controls that must be disabled. The list is not exhaustive: an enabled control that
        // should be disabled goes unnoticed unless it is named here.
        QStringList deshabilitados;
    };
    // Payment cases disable the boxes of the record being paid, and the due-date picker as well,
    // because the proposed payment covers the whole debt. An expense being edited keeps its amount
    // open but not its paid state or method.
    const Caso casos[] = {
        {"AGREGAR_GASTO", -1, {"Frame_Datos", "Frame_Notas"}, "Agregar Gasto", "Agregar Gasto", "Cancelar",
         // The first destination in name order ("Alquileres") needs no provider; the expense starts unpaid.
         {"ComboBox_Proveedores_gasto", "Combo_mediosdePago_Gasto", "Standard_label_8", "DTPicker_proximo_vencimiento"}},
        {"AGREGAR_FACTURA", -1, {"Frame_datos_factura", "Frame_datos_Economicos", "Frame_Notas"}, "Agregar Factura", "Agregar Factura",
         "Cancelar", {"Combo_mediosdePago_factura"}},
        {"AGREGAR_PAGO", factura, {"Frame_datos_factura", "Frame_datos_Economicos", "Frame_pagos_parciales", "Frame_Pagos", "Frame_Notas"},
         "Agregar Pago", "Agregar Pago", "Cancelar",
         {"DTPicker_fecha_factura", "ComboBox_Proveedores_factura", "Combo_letra_factura_factura", "Text_factura_sucursal_factura",
          "Text_numero_factura_Factura", "Combo_pagada_factura", "Text_neto", "Text_IVA", "Text_total", "Standard_label_2",
          "Standard_label_20", "DTPicker_proximo_vencimiento"}},
        {"AGREGAR_PAGO", gasto, {"Frame_Datos", "Frame_pagos_parciales", "Frame_Pagos", "Frame_Notas"}, "Agregar Pago", "Agregar Pago",
         "Cancelar", {"Frame_Datos", "Text_Total_Gasto", "ComboBox_Proveedores_gasto", "Standard_label_13", "DTPicker_proximo_vencimiento"}},
        {"MODIFICAR_GASTO", gasto, {"Frame_Datos", "Frame_pagos_parciales", "Frame_Notas"}, "Editar Gasto", "Modificar Datos", "Volver",
         {"Combo_pagada_pago", "Combo_mediosdePago_Gasto"}},
        {"MODIFICAR_FACTURA", factura, {"Frame_datos_factura", "Frame_datos_Economicos", "Frame_pagos_parciales", "Frame_Notas"},
         "Editar Factura", "Modificar Datos", "Volver", {}},
        // A mode in other letters is unknown: the design layout, every frame shown.
        {"agregar_gasto", -1,
         {"Frame_Datos", "Frame_datos_factura", "Frame_datos_Economicos", "Frame_pagos_parciales", "Frame_Pagos", "Frame_Notas"}, "Pagos",
         "", "Volver", {}},
    };
    // Set by the expense case and compared with the later ones, so that case has to stay first in
    // the table.
    int altoGasto = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modo.toStdString() + " " + std::to_string(c.id));
        auto d = abrir(c.modo, c.id);
        EXPECT_EQ(marcos(*d), c.marcos);
        EXPECT_EQ(d->windowTitle(), c.ventana);
        EXPECT_EQ(hijo<QPushButton>(*d, QStringLiteral("Command_Agregar"))->text(), c.agregar);
        EXPECT_EQ(hijo<QPushButton>(*d, QStringLiteral("Command_cancelar"))->text(), c.cancelar);
        for (const QString& n : c.deshabilitados) EXPECT_FALSE(hijo<QWidget>(*d, n)->isEnabled()) << n.toStdString();
        if (c.modo == QLatin1String("AGREGAR_GASTO")) altoGasto = d->height();
        // The window is shrunk to the frames shown.
        if (c.marcos.size() > 2) {
            EXPECT_GT(d->height(), altoGasto);
        }
    }
    // Defaults of a new expense: the provider list stands at its blank entry, which is a single
    // space and not an empty text, and all three method lists stand at Efectivo, including those
    // in hidden frames.
    auto gastoNuevo = abrir(QStringLiteral("AGREGAR_GASTO"));
    EXPECT_EQ(lista(*gastoNuevo, "ComboBox_Proveedores_gasto")->currentText(), QStringLiteral(" "));
    for (const char* medio : {"Combo_mediosdePago_Gasto", "Combo_mediosdePago_Pago", "Combo_mediosdePago_factura"})
        EXPECT_EQ(lista(*gastoNuevo, medio)->currentText(), QStringLiteral("Efectivo")) << medio;
    EXPECT_EQ(hijo<QDateEdit>(*gastoNuevo, QStringLiteral("DTPicker_fecha_pago"))->date(), QDate::currentDate());
    // A due date before today cannot be picked for a new invoice.
    EXPECT_EQ(hijo<QDateEdit>(*gastoNuevo, QStringLiteral("DTPicker_factura_prox_vto"))->minimumDate(), QDate::currentDate());
    auto editar = abrir(QStringLiteral("MODIFICAR_FACTURA"), factura);
    // When a record is edited the frame title shows its ID, so the clerk can tell which row the
    // figures belong to.
    EXPECT_EQ(hijo<QGroupBox>(*editar, QStringLiteral("Frame_datos_Economicos"))->title(),
              QStringLiteral("Datos Económicos de la factura ID='%1'").arg(factura));
}

// Loading an invoice adds up its payments and proposes the rest as the next one: 300 + 200 gives
// 500,00 paid, and 1000 - 500 leaves 500,00 to pay.
TEST_F(FrmPagosTest, UnaFacturaSeCargaConSusPagos) {
    auto d = abrir(QStringLiteral("AGREGAR_PAGO"), factura);
    EXPECT_EQ(caja(*d, "Text_pagos_anteriores")->text(), QStringLiteral("500,00"));
    EXPECT_EQ(caja(*d, "Text_total_pago")->text(), QStringLiteral("500,00"));
    // The paid state is worked out between the extremes: something has been paid, but less than
    // the total.
    EXPECT_EQ(lista(*d, "Combo_pagada_factura")->currentText(), QStringLiteral("Parcialmente"));
    EXPECT_EQ(lista(*d, "ComboBox_Proveedores_factura")->currentText(), QStringLiteral("Distribuidora O'Brien"));
    EXPECT_EQ(caja(*d, "Text_total")->text(), QStringLiteral("1000,00"));
    EXPECT_EQ(caja(*d, "Text_factura_sucursal_factura")->text(), QStringLiteral("00001"));
    EXPECT_EQ(hijo<QDateEdit>(*d, QStringLiteral("DTPicker_fecha_factura"))->date(), QDate(2024, 3, 5));

    auto g = abrir(QStringLiteral("MODIFICAR_GASTO"), gasto);
    // Editing the expense shows its full amount of 800,00, not the 500 still owed, with the 300,00
    // already paid beside it.
    EXPECT_EQ(caja(*g, "Text_Total_Gasto")->text(), QStringLiteral("800,00"));
    EXPECT_EQ(caja(*g, "Text_pagos_anteriores")->text(), QStringLiteral("300,00"));
    EXPECT_EQ(hijo<QPlainTextEdit>(*g, QStringLiteral("Text_Notas"))->toPlainText(), QStringLiteral("luz"));
}

// One table for the checks made on leaving each box. Every case opens a new dialog, so no text or
// state passes from one case to the next.
TEST_F(FrmPagosTest, ReglasDeLosCampos) {
    struct Caso {
        const char* nombre;
        QString modo;
        qint32 id;
        // Optional set-up run before the text is put in the box, for checks that depend on other
        // fields.
        std::function<void(FrmPagos&)> preparar;
        const char* caja;
        // Null when the control is not a text box, as for the letter list; the set-up has then
        // already made the choice.
        const char* texto;
        // Whether the box may be left after the check.
        bool aceptado;
        QStringList mensajes;
        std::function<void(FrmPagos&)> comprobar;
    };
    const QString noNumerico = QStringLiteral("El valor del campo 'Total Pago' no es numérico, por favor intente nuevamente.");
    // Builds the message for a third decimal; only the caption of the field changes between the
    // boxes.
    const auto decimales = [](const char* campo) {
        return QStringLiteral("El valor del campo '") + QString::fromUtf8(campo) +
               QStringLiteral("' tiene más de dos decimales: los importes se registran en pesos y centavos. Por favor corríjalo e intente "
                              "nuevamente.");
    };
    const QString duplicada =
        QStringLiteral("Existe ya una factura con número 'A-00001-00000123' asociada al proveedor 'Distribuidora O'Brien'.");
    // Fills in all of the stored invoice's identity but the point of sale. Leaving that box with 1
    // pads it to 00001, which completes A-00001-00000123 and only then makes it a duplicate.
    const auto factura_igual = [](FrmPagos& d) {
        lista(d, "ComboBox_Proveedores_factura")->setCurrentText(QStringLiteral("Distribuidora O'Brien"));
        caja(d, "Text_numero_factura_Factura")->setText(QStringLiteral("00000123"));
    };
    const Caso casos[] = {
        {"padding del punto de venta", "AGREGAR_FACTURA", -1, {}, "Text_factura_sucursal_factura", "12", true, {},
         [](FrmPagos& d) { EXPECT_EQ(caja(d, "Text_factura_sucursal_factura")->text(), QStringLiteral("00012")); }},
        {"padding del número", "AGREGAR_FACTURA", -1, {}, "Text_numero_factura_Factura", "345", true, {},
         [](FrmPagos& d) { EXPECT_EQ(caja(d, "Text_numero_factura_Factura")->text(), QStringLiteral("00000345")); }},
        {"nueve dígitos quedan", "AGREGAR_FACTURA", -1, {}, "Text_numero_factura_Factura", "123456789", true, {},
         [](FrmPagos& d) { EXPECT_EQ(caja(d, "Text_numero_factura_Factura")->text(), QStringLiteral("123456789")); }},
        {"punto de venta no numérico", "AGREGAR_FACTURA", -1, {}, "Text_factura_sucursal_factura", "ab", false,
         {"El punto de venta de la factura tiene que ser un valor numérico"},
         [](FrmPagos& d) { EXPECT_EQ(caja(d, "Text_factura_sucursal_factura")->text(), QStringLiteral("ab")); }},
        // What reads as a number elsewhere is no point of sale nor invoice number: only digits.
        {"punto de venta con exponente", "AGREGAR_FACTURA", -1, {}, "Text_factura_sucursal_factura", "1e3", false,
         {"El punto de venta de la factura tiene que ser un valor numérico"}, {}},
        {"punto de venta negativo", "AGREGAR_FACTURA", -1, {}, "Text_factura_sucursal_factura", "-5", false,
         {"El punto de venta de la factura tiene que ser un valor numérico"}, {}},
        {"número con decimales", "AGREGAR_FACTURA", -1, {}, "Text_numero_factura_Factura", "12,5", false,
         {"El número de la factura tiene que ser un valor numérico"},
         [](FrmPagos& d) { EXPECT_EQ(caja(d, "Text_numero_factura_Factura")->text(), QStringLiteral("12,5")); }},
        {"número con punto", "AGREGAR_FACTURA", -1, {}, "Text_numero_factura_Factura", "12.5", false,
         {"El número de la factura tiene que ser un valor numérico"}, {}},
        {"IVA vacío", "AGREGAR_FACTURA", -1, {}, "Text_IVA", "", false,
         {"El campo 'IVA' está vacío: escriba el importe, por favor intente nuevamente."}, {}},
        {"total de la factura", "AGREGAR_FACTURA", -1,
         [](FrmPagos& d) {
             // The total is net plus VAT minus discounts: 1000 + 210 - 10,50 = 1199,50. Leaving
             // the discount box is enough to bring it up to date.
             caja(d, "Text_neto")->setText(QStringLiteral("1000"));
             caja(d, "Text_IVA")->setText(QStringLiteral("210"));
         },
         "Text_descuentos", "10,5", true, {}, [](FrmPagos& d) { EXPECT_EQ(caja(d, "Text_total")->text(), QStringLiteral("1199,50")); }},
        {"letra B", "AGREGAR_FACTURA", -1,
         [](FrmPagos& d) {
             // With letter B the VAT is set to 0,00 and its box and label are disabled. The 210
             // entered before no longer counts, so the total is 1000 - 100 = 900,00.
             caja(d, "Text_neto")->setText(QStringLiteral("1000"));
             caja(d, "Text_IVA")->setText(QStringLiteral("210"));
             caja(d, "Text_descuentos")->setText(QStringLiteral("100"));
             lista(d, "Combo_letra_factura_factura")->setCurrentText(QStringLiteral("B"));
         },
         "Combo_letra_factura_factura", nullptr, true, {},
         [](FrmPagos& d) {
             EXPECT_EQ(caja(d, "Text_IVA")->text(), QStringLiteral("0,00"));
             EXPECT_FALSE(caja(d, "Text_IVA")->isEnabled());
             EXPECT_FALSE(control(d, "Standard_label_4")->isEnabled());
             EXPECT_EQ(caja(d, "Text_total")->text(), QStringLiteral("900,00"));
         }},
        {"pago mayor que lo adeudado", "AGREGAR_PAGO", factura, {}, "Text_total_pago", "700", false,
         {"El total del pago supera al importe adeudado ($ 500,00), por favor intente nuevamente."}, {}},
        {"pago igual a lo adeudado", "AGREGAR_PAGO", factura, {}, "Text_total_pago", "500", true, {},
         [](FrmPagos& d) { EXPECT_FALSE(control(d, "DTPicker_proximo_vencimiento")->isEnabled()); }},
        {"pago parcial", "AGREGAR_PAGO", factura, {}, "Text_total_pago", "250,5", true, {},
         [](FrmPagos& d) {
             // 250,50 of the 500 owed leaves 249,50 open, so the next due date can be picked. A
             // payment of the full 500 leaves nothing to fall due, and the picker stays disabled.
             EXPECT_TRUE(control(d, "DTPicker_proximo_vencimiento")->isEnabled());
             EXPECT_TRUE(control(d, "Standard_label_20")->isEnabled());
         }},
        {"pago con letras", "AGREGAR_PAGO", factura, {}, "Text_total_pago", "abc", false, {noNumerico}, {}},
        // Money has cents: a third decimal is refused, zeros after the cents are not one.
        {"neto con milésimos", "AGREGAR_FACTURA", -1, {}, "Text_neto", "150000,505", false, {decimales("Importe Neto")}, {}},
        {"neto con ceros de más", "AGREGAR_FACTURA", -1, {}, "Text_neto", "150000,500", true, {}, {}},
        {"pago con milésimos", "AGREGAR_PAGO", factura, {}, "Text_total_pago", "250,505", false, {decimales("Total Pago")}, {}},
        {"gasto con milésimos", "MODIFICAR_GASTO", gasto, {}, "Text_Total_Gasto", "150000,505", false, {decimales("Total Gasto")}, {}},
        {"el piso de los pagos hechos", "MODIFICAR_GASTO", gasto, {}, "Text_Total_Gasto", "299,99", false,
         {"El valor del campo 'Total Gasto' es inferior a los pagos ya realizados. Si desea modificar el total del gasto a este valor, "
          "primero elimine los pagos existentes."},
         {}},
        {"el total igual a los pagos hechos", "MODIFICAR_GASTO", gasto, {}, "Text_Total_Gasto", "300", true, {}, {}},
        {"factura repetida", "AGREGAR_FACTURA", -1, factura_igual, "Text_factura_sucursal_factura", "1", false, {duplicada}, {}},
        {"otro proveedor no se repite", "AGREGAR_FACTURA", -1,
         [](FrmPagos& d) {
             // A duplicate is the same number from the same provider; another provider may well
             // use the same one.
             lista(d, "ComboBox_Proveedores_factura")->setCurrentText(QStringLiteral("Luz del Sur"));
             caja(d, "Text_numero_factura_Factura")->setText(QStringLiteral("00000123"));
         },
         "Text_factura_sucursal_factura", "1", true, {}, {}},
        // The invoice being edited does not count itself; it would never let its boxes be left.
        {"la factura editada no se cuenta", "MODIFICAR_FACTURA", factura, {}, "Text_numero_factura_Factura", "123", true, {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto d = abrir(c.modo, c.id);
        if (c.preparar) c.preparar(*d);
        // Looked up as a plain widget because the case may name a text box or a list.
        QWidget* w = control(*d, c.caja);
        if (c.texto) qobject_cast<QLineEdit*>(w)->setText(QString::fromUtf8(c.texto));
        // The set-up may have caused messages of its own; only those of the check below are to
        // count.
        dialogos.llamadas.clear();
        EXPECT_EQ(ComprobacionSalida::comprobar(w), c.aceptado);
        // An accepted value has an empty list here, so it must pass without a message.
        EXPECT_EQ(dialogos.mensajes(), c.mensajes);
        if (c.comprobar) c.comprobar(*d);
    }
}

TEST_F(FrmPagosTest, LasCajasDeImporteFiltranLasTeclas) {
    // Counts the beeps given for refused keys from here on.
    PitidosContados pitidos;
    auto d = abrir(QStringLiteral("AGREGAR_FACTURA"));
    QTest::keyClicks(caja(*d, "Text_neto"), QStringLiteral("12,5-a"));  // an amount is never negative: the minus is dropped
    EXPECT_EQ(caja(*d, "Text_neto")->text(), QStringLiteral("12,5"));
    // The minus and the letter are each dropped with one beep, which leaves 12,5 as typed.
    EXPECT_EQ(pitidos.cantidad, 2);
}

// The total of "Agregar Gasto" typed with the main keys and the keypad: the number typed is
// the number stored; a pasted text that is no number is refused and says why.
TEST_F(FrmPagosTest, ElTotalTecleadoEsElGuardado) {
    // The entry comes either from keys or from the clipboard. A case with a message ends in a
    // refusal, and nothing is stored for it.
    struct Caso {
        const char* teclas;  // "K" is the keypad's decimal key
        const char* pegado;
        const char* guardado;
        const char* mensaje;  // part of the paste's refusal
    };
    // A point followed by one or two digits is read as the decimal sign, so 12.5 is twelve and a
    // half, but in 1.234 it separates thousands and 1234 is stored. The minus is dropped, so -5
    // becomes 5. The pasted 1,234.56 has a point after the comma and is refused.
    const Caso casos[] = {
        {"12.5", nullptr, "12.5", nullptr},
        {"1.234,56", nullptr, "1234.56", nullptr},
        {"1.234", nullptr, "1234", nullptr},
        {"1250K75", nullptr, "1250.75", nullptr},
        {"-5", nullptr, "5", nullptr},
        {"", "1.234,56", "1234.56", nullptr},
        {"", "1,234.56", nullptr, "tiene \".\" después de la coma decimal"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.teclas) + (c.pegado ? c.pegado : ""));
        auto d = abrir(QStringLiteral("AGREGAR_GASTO"));
        QLineEdit* total = caja(*d, "Text_Total_Gasto");
        for (const char* k = c.teclas; *k; ++k) {
            // The keypad modifier is what tells this key from the ordinary point: here it always
            // stands for the decimal comma, so 1250K75 is 1250,75 and no thousands separator.
            if (*k == 'K') QTest::keyClick(total, Qt::Key_Period, Qt::KeypadModifier);
            else QTest::keyClick(total, *k);
        }
        if (c.pegado) {
            // Goes through the real clipboard and Ctrl+V, because setText would bypass the
            // handling of pasted text.
            QApplication::clipboard()->setText(QString::fromUtf8(c.pegado));
            QTest::keyClick(total, Qt::Key_V, Qt::ControlModifier);
        }
        if (c.mensaje) {
            ASSERT_EQ(dialogos.mensajes().size(), 1);
            EXPECT_TRUE(dialogos.mensajes()[0].contains(QString::fromUtf8(c.mensaje))) << dialogos.mensajes()[0].toStdString();
            // A refused paste leaves the box empty; no part of the text gets in.
            EXPECT_EQ(total->text(), QString());
            continue;
        }
        // The click on the button takes the focus from the box first: its entry ends there.
        QFocusEvent sale(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(total, &sale);
        hijo<QPushButton>(*d, QStringLiteral("Command_Agregar"))->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Se agrego un Gasto correctamente")});
        // The newest row of type GASTO is the expense just added, since IDs grow with each insert.
        // The type keeps payment rows out of the search.
        EXPECT_EQ(valor_interno(QStringLiteral("SELECT Total_Pago FROM Brisolvek_Pagos WHERE ID = (SELECT MAX(ID) FROM Brisolvek_Pagos "
                                               "WHERE TIPO = 'GASTO')")),
                  QString::fromUtf8(c.guardado));
    }
}

// The window shown and active, as the clerk has it; clicks as the window system delivers them.
class FrmPagosEnPantallaTest : public FrmPagosTest {
protected:
    // Focus and the checks that hang on it need an active window, so these tests show the dialog
    // instead of only loading it as the base fixture does.
    std::unique_ptr<FrmPagos> mostrar(const QString& modo, qint32 id = -1) {
        auto d = abrir(modo, id);
        d->show();
        QApplication::setActiveWindow(d.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
        return d;
    }
    static void clic(FrmPagos& d, QWidget* control) {
        // The click is given to the window at the control's position, and Qt then finds the widget
        // under it. The press moves the focus as a user's click would, so the box being left runs
        // its check before the button acts.
        QTest::mouseClick(d.windowHandle(), Qt::LeftButton, {}, control->mapTo(&d, control->rect().center()));
        // Lets events that were queued by the click run before the test looks at the focus or the
        // messages.
        QApplication::processEvents();
    }
};

// A figure refused when its box is left is refused again by the save the next click asks
// for, whatever the clicks before: nothing of it is stored.
TEST_F(FrmPagosEnPantallaTest, UnImporteRechazadoNoSeGuardaAlSegundoClic) {
    const QString decimalesGasto = QStringLiteral(
        "El valor del campo 'Total Gasto' tiene más de dos decimales: los importes se registran en pesos y centavos. Por favor corríjalo "
        "e intente nuevamente.");
    struct Caso {
        const char* nombre;
        QString modo;
        qint32 id;
        const char* caja;
        const char* tecleado;  // typed with the keys
        // Used for figures with more than two decimals, since the keyboard handling does not let
        // them be typed; the check on leaving has to catch them.
        const char* puesto;    // or put in the box by other means than typing
        QString mensaje;
    };
    // Each case gives a figure that its mode must refuse: too many decimals, more than is owed, or
    // less than has already been paid.
    const Caso casos[] = {
        {"gasto con diezmilésimos", "AGREGAR_GASTO", -1, "Text_Total_Gasto", nullptr, "1,2345", decimalesGasto},
        // 1000 invoiced, 500 paid.
        {"pago mayor que lo adeudado", "AGREGAR_PAGO", factura, "Text_total_pago", "700", nullptr,
         QStringLiteral("El total del pago supera al importe adeudado ($ 500,00), por favor intente nuevamente.")},
        {"pago con diezmilésimos", "AGREGAR_PAGO", factura, "Text_total_pago", nullptr, "100,0005",
         QStringLiteral("El valor del campo 'Total Pago' tiene más de dos decimales: los importes se registran en pesos y centavos. Por "
                        "favor corríjalo e intente nuevamente.")},
        // 800 spent, 300 paid.
        {"gasto por debajo de lo pagado", "MODIFICAR_GASTO", gasto, "Text_Total_Gasto", "299,99", nullptr,
         QStringLiteral("El valor del campo 'Total Gasto' es inferior a los pagos ya realizados. Si desea modificar el total del gasto a "
                        "este valor, primero elimine los pagos existentes.")},
    };
    // Row count and sum of the amounts together: a row added, removed or changed in amount alters
    // this text, so equality before and after means that nothing of the figure was stored.
    const auto estado = [] {
        return valor_interno(QStringLiteral("SELECT COUNT(*) || '|' || SUM(Total_Pago) FROM Brisolvek_Pagos"));
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString antes = estado();
        auto d = mostrar(c.modo, c.id);
        QLineEdit* importe = caja(*d, c.caja);
        clic(*d, importe);
        ASSERT_TRUE(importe->hasFocus());
        // Without the selection the typed figure would be mixed into the amount already in the
        // box.
        importe->selectAll();
        if (c.tecleado) QTest::keyClicks(importe, QString::fromLatin1(c.tecleado));
        else importe->setText(QString::fromLatin1(c.puesto));
        auto* agregar = hijo<QPushButton>(*d, QStringLiteral("Command_Agregar"));
        // The first click leaves the box and is refused there. The second and third start from a
        // box that was refused already, and must be refused again with exactly one message instead
        // of slipping through to the save.
        for (int vez = 1; vez <= 3; ++vez) {
            SCOPED_TRACE(vez);
            dialogos.llamadas.clear();
            clic(*d, agregar);
            EXPECT_EQ(dialogos.mensajes(), QStringList{c.mensaje});
            // The focus returns to the amount each time, so the clerk is at the figure to mend and
            // the next click leaves the box again.
            EXPECT_TRUE(importe->hasFocus());
        }
        EXPECT_EQ(estado(), antes);
        EXPECT_NE(d->result(), int(QDialog::Accepted));
    }
}

// Money as the clerk reads it, with two decimals: a stored invoice of 1000,5 + 210,1 and an
// expense of 1234,5 opened to pay them, and amounts typed and left with a click elsewhere.
TEST_F(FrmPagosEnPantallaTest, ImportesConDosDecimales) {
    // Neither record has payments, so the amount proposed for each must equal its total: 1000,50 +
    // 210,10 = 1210,60 for the invoice and 1234,50 for the expense.
    Tab_Pagos::DatosFactura f = factura_a("00000124", "1000.5", QDate(2024, 3, 6));
    f.iva = dec("210.1");
    const qint32 otra = Tab_Pagos::agregar_factura(f).toInt();
    const qint32 luz = Tab_Pagos::agregar_gasto(QDate(2024, 3, 1), QStringLiteral("Servicios"), QStringLiteral("Luz del Sur"), QString(),
                                                QString(), dec("1234.5"), QDate(2024, 5, 15), QStringLiteral("No"))
                           .toInt();
    {
        auto d = mostrar(QStringLiteral("AGREGAR_PAGO"), otra);
        EXPECT_EQ(caja(*d, "Text_neto")->text(), QStringLiteral("1000,50"));
        EXPECT_EQ(caja(*d, "Text_IVA")->text(), QStringLiteral("210,10"));
        // Never set in the invoice, and still shown with two decimals as zero.
        EXPECT_EQ(caja(*d, "Text_OtrosImpuestos")->text(), QStringLiteral("0,00"));
        EXPECT_EQ(caja(*d, "Text_total")->text(), QStringLiteral("1210,60"));
        EXPECT_EQ(caja(*d, "Text_total_pago")->text(), QStringLiteral("1210,60"));
    }
    {
        auto d = mostrar(QStringLiteral("AGREGAR_PAGO"), luz);
        EXPECT_EQ(caja(*d, "Text_Total_Gasto")->text(), QStringLiteral("1234,50"));
        EXPECT_EQ(caja(*d, "Text_total_pago")->text(), QStringLiteral("1234,50"));
        QLineEdit* pago = caja(*d, "Text_total_pago");
        clic(*d, pago);
        pago->selectAll();
        // Typed with one decimal; the second is added on leaving the box, not while typing.
        QTest::keyClicks(pago, QStringLiteral("600,5"));
        clic(*d, hijo<QPlainTextEdit>(*d, QStringLiteral("Text_Notas")));
        EXPECT_EQ(pago->text(), QStringLiteral("600,50"));
    }
    {
        auto d = mostrar(QStringLiteral("AGREGAR_FACTURA"));
        // The first entry names std::tuple and the others take their type from it. In the
        // discount, 1.000 means one thousand, so it is shown as 1000,00.
        for (const auto& [nombre, tecleado, mostrado] :
             {std::tuple{"Text_neto", "1000,5", "1000,50"}, {"Text_IVA", "210,1", "210,10"}, {"Text_descuentos", "1.000", "1000,00"}}) {
            QLineEdit* importe = caja(*d, nombre);
            clic(*d, importe);
            importe->selectAll();
            QTest::keyClicks(importe, QString::fromLatin1(tecleado));
            clic(*d, hijo<QPlainTextEdit>(*d, QStringLiteral("Text_Notas")));
            EXPECT_EQ(importe->text(), QString::fromLatin1(mostrado)) << nombre;
        }
        // 1000,50 + 210,10 - 1000,00 = 210,60. Had 1.000 been read as one, the total would be
        // 1209,60.
        EXPECT_EQ(caja(*d, "Text_total")->text(), QStringLiteral("210,60"));
    }
    // Formatting an amount is not a correction the clerk has to hear about, so none of the steps
    // above may show a message.
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(QLatin1Char('|')).toStdString();
}

// Typed, the money boxes take cents and no more: a decimal past the cents refuses what was
// typed, with a notice; Enter saves through the default button.
TEST_F(FrmPagosEnPantallaTest, ElGastoTomaCentavosYEnterLoAgrega) {
    auto d = mostrar(QStringLiteral("AGREGAR_GASTO"));
    QLineEdit* total = caja(*d, "Text_Total_Gasto");
    clic(*d, total);
    ASSERT_TRUE(total->hasFocus());
    const QString antes = total->text();
    // The third decimal, the 7, refuses the entire entry: the box returns to the text it had
    // before typing, and the 8 that follows is not taken as the start of a new number.
    QTest::keyClicks(total, QStringLiteral("1234,5678"));
    EXPECT_EQ(total->text(), antes);
    ASSERT_FALSE(dialogos.avisos.isEmpty());
    EXPECT_TRUE(dialogos.avisos.last().contains(QStringLiteral("más de 2 decimales"))) << dialogos.avisos.last().toStdString();
    QTest::keyClick(total, Qt::Key_Backspace);
    QTest::keyClicks(total, QStringLiteral("1234,56"));
    EXPECT_EQ(total->text(), QStringLiteral("1234,56"));
    // Enter in a text box presses the dialog's default button, which is why the key press below
    // saves.
    EXPECT_TRUE(hijo<QPushButton>(*d, QStringLiteral("Command_Agregar"))->isDefault());
    dialogos.llamadas.clear();
    QTest::keyClick(total, Qt::Key_Return);
    // Waits up to one second in steps of 10 ms and stops as soon as a message arrives.
    for (int espera = 0; espera < 100 && dialogos.mensajes().isEmpty(); ++espera) QTest::qWait(10);  // the button's click is animated
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Se agrego un Gasto correctamente")});
    EXPECT_EQ(d->result(), int(QDialog::Accepted));
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT Total_Pago FROM Brisolvek_Pagos WHERE ID = (SELECT MAX(ID) FROM Brisolvek_Pagos WHERE "
                                           "TIPO = 'GASTO')")),
              QStringLiteral("1234.56"));
}

// Each block opens its own dialog on the same database, so later blocks see what earlier ones
// stored. The expense, for instance, is already 850,50 when the due-date block opens it.
TEST_F(FrmPagosTest, GuardarEnCadaModo) {
    const int antes = filas();
    {
        // A paid expense for a destination without provider: the expense and its payment.
        auto d = abrir(QStringLiteral("AGREGAR_GASTO"));
        // The amount is set without running the leave check; the save itself reads and stores it.
        caja(*d, "Text_Total_Gasto")->setText(QStringLiteral("1500"));
        lista(*d, "Combo_pagada_pago")->setCurrentText(QStringLiteral("Si"));
        hijo<QPlainTextEdit>(*d, QStringLiteral("Text_Notas"))->setPlainText(QStringLiteral("alquiler 'marzo'"));
        hijo<QPushButton>(*d, QStringLiteral("Command_Agregar"))->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Se agrego un Gasto correctamente")});
        const QString id = valor_interno(QStringLiteral("SELECT MAX(ID) FROM Brisolvek_Pagos WHERE TIPO = 'GASTO'"));
        // The expense row keeps no method even though it is paid: the method belongs to the
        // payment row. The provider is the single space of the list's blank entry.
        EXPECT_EQ(valor_interno(QStringLiteral("SELECT Proveedor || '|' || Pagado || '|' || IFNULL(Medio_de_pago,'') || '|' || Total_Pago || '|' || "
                                       "Notas FROM Brisolvek_Pagos WHERE ID = ?"),
                        {id}),
                  QStringLiteral(" |Si||1500|alquiler 'marzo'"));
        // A payment is stored as a negative amount and points to its expense through
        // ID_Factura_pagos, so the two rows add up to zero when all is paid.
        EXPECT_EQ(valor_interno(QStringLiteral("SELECT Medio_de_pago || '|' || Total_Pago FROM Brisolvek_Pagos WHERE ID_Factura_pagos = ?"), {id}),
                  QStringLiteral("Efectivo|-1500"));
        // One row for the expense and one for its payment.
        EXPECT_EQ(filas(), antes + 2);
    }
    {
        // An unpaid invoice keeps the due date picked; no method.
        auto d = abrir(QStringLiteral("AGREGAR_FACTURA"));
        lista(*d, "ComboBox_Proveedores_factura")->setCurrentText(QStringLiteral("Luz del Sur"));
        caja(*d, "Text_factura_sucursal_factura")->setText(QStringLiteral("00002"));
        caja(*d, "Text_numero_factura_Factura")->setText(QStringLiteral("00000077"));
        caja(*d, "Text_neto")->setText(QStringLiteral("100,25"));
        // Running the check brings the invoice total up to date from the net amount, as leaving
        // the box would.
        ASSERT_TRUE(ComprobacionSalida::comprobar(caja(*d, "Text_neto")));
        const QDate vence = QDate::currentDate().addDays(20);
        hijo<QDateEdit>(*d, QStringLiteral("DTPicker_factura_prox_vto"))->setDate(vence);
        hijo<QPushButton>(*d, QStringLiteral("Command_Agregar"))->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Se agrego una Factura correctamente")});
        // The date is stored as ISO text, so the picked date is compared in the same form. The
        // empty middle part shows that an unpaid invoice has no method.
        EXPECT_EQ(valor_interno(QStringLiteral("SELECT Total_Pago || '|' || IFNULL(Medio_de_pago,'') || '|' || Proximo_Vencimiento FROM "
                                       "Brisolvek_Pagos WHERE Factura_numero = '00000077'")),
                  QStringLiteral("100.25||") + vence.toString(Qt::ISODate));
    }
    {
        // A partial payment moves the invoice's due date to the one picked.
        auto d = abrir(QStringLiteral("AGREGAR_PAGO"), factura);
        caja(*d, "Text_total_pago")->setText(QStringLiteral("200"));
        // This check has to come before the date is set: it finds that 200 is less than the 500
        // owed and enables the due-date picker.
        ASSERT_TRUE(ComprobacionSalida::comprobar(caja(*d, "Text_total_pago")));
        const QDate vence = QDate::currentDate().addDays(30);
        hijo<QDateEdit>(*d, QStringLiteral("DTPicker_proximo_vencimiento"))->setDate(vence);
        lista(*d, "Combo_mediosdePago_Pago")->setCurrentText(QStringLiteral("Banco"));
        hijo<QPushButton>(*d, QStringLiteral("Command_Agregar"))->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Se agrego un Pago correctamente")});
        // The fixture already stored two payments for this invoice, so the newest one is picked by
        // ID. Its provider was not entered here but comes from the invoice.
        EXPECT_EQ(valor_interno(QStringLiteral("SELECT Medio_de_pago || '|' || Total_Pago || '|' || Proveedor FROM Brisolvek_Pagos WHERE "
                                       "ID_Factura_pagos = ? ORDER BY ID DESC LIMIT 1"),
                        {factura}),
                  QStringLiteral("Banco|-200|Distribuidora O'Brien"));
        EXPECT_EQ(valor_interno(QStringLiteral("SELECT Proximo_Vencimiento FROM Brisolvek_Pagos WHERE ID = ?"), {factura}), vence.toString(Qt::ISODate));
    }
    {
        // An edit keeps the stored due date; the amount and notes change.
        auto d = abrir(QStringLiteral("MODIFICAR_GASTO"), gasto);
        // Above the 300 already paid, so the edit is allowed; a total below that is refused.
        caja(*d, "Text_Total_Gasto")->setText(QStringLiteral("850,5"));
        hijo<QPushButton>(*d, QStringLiteral("Command_Agregar"))->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Se modificaron los datos correctamente")});
        EXPECT_EQ(valor_interno(QStringLiteral("SELECT Total_Pago || '|' || Proximo_Vencimiento || '|' || Pagado FROM Brisolvek_Pagos WHERE ID = ?"), {gasto}),
                  QStringLiteral("850.5|2024-05-15|No"));
    }
    {
        // A payment deleted from the history while the edit is open moved the due date back;
        // the edit keeps the date as it now stands.
        auto d = abrir(QStringLiteral("MODIFICAR_GASTO"), gasto);
        QDate junio(2024, 6, 1), julio(2024, 7, 1);
        // The first payment moves the due date to June 1 and the second to July 1. Deleting the
        // second brings it back to June 1, and this is the date that must survive the save, not
        // the one loaded when the dialog was opened.
        Tab_Pagos::agregar_pago(gasto, QDate(2024, 3, 3), QString(), QString(), QStringLiteral("Efectivo"), QString(), dec("10"), junio);
        Tab_Pagos::agregar_pago(gasto, QDate(2024, 3, 4), QString(), QString(), QStringLiteral("Efectivo"), QString(), dec("10"), julio);
        // IDs grow with each insert, so the highest one is the payment due in July.
        const qint64 ultimo = valor_interno(QStringLiteral("SELECT MAX(ID) FROM Brisolvek_Pagos")).toLongLong();
        ASSERT_TRUE(Tab_Pagos::eliminar_pago(ultimo, gasto));
        hijo<QPushButton>(*d, QStringLiteral("Command_Agregar"))->click();
        EXPECT_EQ(valor_interno(QStringLiteral("SELECT Proximo_Vencimiento FROM Brisolvek_Pagos WHERE ID = ?"), {gasto}), QStringLiteral("2024-06-01"));
    }
    {
        auto d = abrir(QStringLiteral("MODIFICAR_FACTURA"), factura);
        caja(*d, "Text_neto")->setText(QStringLiteral("1200"));
        ASSERT_TRUE(ComprobacionSalida::comprobar(caja(*d, "Text_neto")));
        hijo<QPushButton>(*d, QStringLiteral("Command_Agregar"))->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Se modificaron los datos correctamente")});
        // The invoice has no VAT or discounts, so the new net amount is also the new total; the
        // number stays as stored.
        EXPECT_EQ(valor_interno(QStringLiteral("SELECT Total_Pago || '|' || Factura_numero FROM Brisolvek_Pagos WHERE ID = ?"), {factura}),
                  QStringLiteral("1200|00000123"));
    }
}

// A supplier invoice's total is the sum of its boxes: a box that makes it a figure no price
// carries is refused where it is typed, and the invoice is not stored.
TEST_F(FrmPagosTest, UnTotalDeTreceCifrasNoSeGuarda) {
    auto d = abrir(QStringLiteral("AGREGAR_FACTURA"));
    lista(*d, "ComboBox_Proveedores_factura")->setCurrentText(QStringLiteral("Luz del Sur"));
    caja(*d, "Text_factura_sucursal_factura")->setText(QStringLiteral("00002"));
    caja(*d, "Text_numero_factura_Factura")->setText(QStringLiteral("00000099"));
    // Twelve digits are the most a price may carry, so the net amount passes by itself. Adding
    // 209999999999,79 gives 1209999999998,79, with thirteen digits before the comma.
    caja(*d, "Text_neto")->setText(QStringLiteral("999999999999"));
    ASSERT_TRUE(ComprobacionSalida::comprobar(caja(*d, "Text_neto")));
    caja(*d, "Text_IVA")->setText(QStringLiteral("209999999999,79"));
    // The result is not looked at; the message, which names the total and the box that caused it,
    // is what counts.
    ComprobacionSalida::comprobar(caja(*d, "Text_IVA"));
    const QString esperado = QStringLiteral("El total de la factura con este importe (1209999999998,79) tiene más de 12 cifras antes de la coma: "
                                            "ningún precio lleva un número tan grande. Revise el campo 'IVA'.");
    ASSERT_FALSE(dialogos.mensajes().isEmpty());
    EXPECT_EQ(dialogos.mensajes().last(), esperado);
    dialogos.llamadas.clear();
    hijo<QPushButton>(*d, QStringLiteral("Command_Agregar"))->click();
    // The earlier messages were cleared, so this concerns the save alone. The query below confirms
    // that no row was stored.
    EXPECT_FALSE(dialogos.mensajes().contains(QStringLiteral("Se agrego una Factura correctamente")));
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_Pagos WHERE Factura_numero = '00000099'")), QStringLiteral("0"));
}

TEST_F(FrmPagosTest, FacturaDesdePedidosYFacturaPagada) {
    // From the orders tab: the supplier (missing from the provider list) and the destination
    // are preselected, and the invoice's provider box stays enabled.
    auto d = abrir(QStringLiteral("AGREGAR_FACTURA"), 0, QStringLiteral("Compra de mercadería"), QStringLiteral("Mayorista Ñandú"));
    EXPECT_EQ(lista(*d, "ComboBox_Proveedores_factura")->currentText(), QStringLiteral("Mayorista Ñandú"));
    EXPECT_TRUE(lista(*d, "ComboBox_Proveedores_factura")->isEnabled());
    EXPECT_EQ(lista(*d, "Combo_destinosdepago_factura")->currentText(), QStringLiteral("Compra de mercadería"));

    // Marked paid: the method box replaces the due-date picker, and the invoice is stored with
    // a payment of its whole total on its own date; the payment gives it today's due date.
    lista(*d, "Combo_pagada_factura")->setCurrentText(QStringLiteral("Si"));
    EXPECT_EQ(hijo<QLabel>(*d, QStringLiteral("Standard_label_19"))->text(), QStringLiteral("Medio de Pago"));
    // Asked relative to the dialog because the window itself is not shown.
    EXPECT_TRUE(lista(*d, "Combo_mediosdePago_factura")->isVisibleTo(d.get()));
    EXPECT_FALSE(control(*d, "DTPicker_factura_prox_vto")->isVisibleTo(d.get()));
    lista(*d, "Combo_mediosdePago_factura")->setCurrentText(QStringLiteral("Banco"));
    caja(*d, "Text_factura_sucursal_factura")->setText(QStringLiteral("00003"));
    caja(*d, "Text_numero_factura_Factura")->setText(QStringLiteral("00000245"));
    // The parts give the stored total: 1000,50 + 210,11 - 10,00 = 1200,61. Each box is checked
    // after it is filled, so the total follows step by step.
    for (const auto& [nombre, texto] : {std::pair{"Text_neto", "1000,5"}, {"Text_IVA", "210,11"}, {"Text_descuentos", "10"}}) {
        caja(*d, nombre)->setText(QString::fromLatin1(texto));
        ASSERT_TRUE(ComprobacionSalida::comprobar(caja(*d, nombre))) << nombre;
    }
    // A date in the past, different from today, so the queries below can tell the invoice's own
    // date from the current one.
    hijo<QDateEdit>(*d, QStringLiteral("DTPicker_fecha_factura"))->setDate(QDate(2024, 3, 7));
    hijo<QPushButton>(*d, QStringLiteral("Command_Agregar"))->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Se agrego una Factura correctamente")});
    const QString id = valor_interno(QStringLiteral("SELECT ID FROM Brisolvek_Pagos WHERE Factura_numero = '00000245'"));
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT Total_Pago || '|' || Medio_de_pago || '|' || IFNULL(Proximo_Vencimiento, 'NULL') || '|' || Proveedor "
                                   "FROM Brisolvek_Pagos WHERE ID = ?"),
                    {id}),
              QStringLiteral("1200.61|Banco|%1|Mayorista Ñandú").arg(QDate::currentDate().toString(Qt::ISODate)));
    // The payment has the invoice's date and method and the same amount with the opposite sign, so
    // nothing remains owed.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT Total_Pago || '|' || Fecha || '|' || Medio_de_pago FROM Brisolvek_Pagos WHERE ID_Factura_pagos = ?"),
                    {id}),
              QStringLiteral("-1200.61|2024-03-07|Banco"));
}

// Each case leaves out one thing the save requires and expects one message about it, with nothing
// stored.
TEST_F(FrmPagosTest, LosControlesAntesDeGuardar) {
    struct Caso {
        QString modo;
        std::function<void(FrmPagos&)> preparar;
        QString mensaje;
    };
    // The second case changes nothing: the first destination needs no provider, so the provider
    // check passes and the empty total is what gets reported. The last two differ in whether the
    // number is filled: if only the point of sale is missing the message asks for that, otherwise
    // for both.
    const Caso casos[] = {
        {"AGREGAR_GASTO",
         [](FrmPagos& d) {
             // This destination requires a provider, and the list still stands at its blank entry;
             // the amount is valid so that it cannot be the cause.
             lista(d, "Combo_destinosdepago_gasto")->setCurrentText(QStringLiteral("Honorarios"));
             caja(d, "Text_Total_Gasto")->setText(QStringLiteral("10"));
         },
         "Por favor seleccione un proveedor antes de continuar."},
        {"AGREGAR_GASTO", [](FrmPagos&) {}, "El total tiene que ser mayor que cero."},
        {"AGREGAR_FACTURA",
         [](FrmPagos& d) {
             lista(d, "ComboBox_Proveedores_factura")->setCurrentText(QStringLiteral("Luz del Sur"));
             caja(d, "Text_numero_factura_Factura")->setText(QStringLiteral("1"));
         },
         "Por favor seleccione un punto de venta válido para el número de factura."},
        {"AGREGAR_FACTURA",
         [](FrmPagos& d) { lista(d, "ComboBox_Proveedores_factura")->setCurrentText(QStringLiteral("Luz del Sur")); },
         "Por complete el punto de venta y el número de fa."},
    };
    const int antes = filas();
    for (const Caso& c : casos) {
        auto d = abrir(c.modo);
        c.preparar(*d);
        hijo<QPushButton>(*d, QStringLiteral("Command_Agregar"))->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{c.mensaje}) << c.mensaje.toStdString();
        // Zero is the result of a dialog that has not been accepted.
        EXPECT_EQ(d->result(), 0);
    }
    EXPECT_EQ(filas(), antes);
}

// Locks the database from a second connection, tries to save, and then saves again from the same
// window after the lock is gone.
TEST_F(FrmPagosTest, ConLaBaseOcupadaSeNombraLaCausaYLaVentanaQuedaConLoEscrito) {
    const int antes = filas();
    auto d = abrir(QStringLiteral("AGREGAR_GASTO"));
    caja(*d, "Text_Total_Gasto")->setText(QStringLiteral("1500"));
    hijo<QPlainTextEdit>(*d, QStringLiteral("Text_Notas"))->setPlainText(QStringLiteral("alquiler"));
    {
        // Another program holds the customer database for itself.
        const QString nombre = QStringLiteral("otro programa");
        {
            // The connection and its query live in an inner block because removeDatabase needs
            // them destroyed first; Qt warns that the connection is still in use otherwise.
            QSqlDatabase otro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
            otro.setDatabaseName(bases.archivo(QStringLiteral("clientes.zvqa")));
            ASSERT_TRUE(otro.open());
            QSqlQuery bloqueo(otro);
            // An exclusive transaction in SQLite keeps other connections from writing to the file
            // until it ends, so the click on the next line meets a busy database.
            ASSERT_TRUE(bloqueo.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            hijo<QPushButton>(*d, QStringLiteral("Command_Agregar"))->click();
            // Ends the transaction and with it the lock; the later save depends on this.
            otro.rollback();
        }
        QSqlDatabase::removeDatabase(nombre);
    }
    // One message, naming the cause.
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("No se pudieron guardar los datos: la base de datos está en uso por otro programa.")});
    EXPECT_FALSE(dialogos.mensajes().contains(QStringLiteral("Se agrego un Gasto correctamente")));
    EXPECT_NE(d->result(), QDialog::Accepted);
    // The amount is kept and now shown with two decimals.
    EXPECT_EQ(caja(*d, "Text_Total_Gasto")->text(), QStringLiteral("1500,00"));
    EXPECT_EQ(filas(), antes);
    // Once the other program lets go, the same window saves what it kept.
    dialogos.llamadas.clear();
    hijo<QPushButton>(*d, QStringLiteral("Command_Agregar"))->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Se agrego un Gasto correctamente")});
    // One row only: the expense was not marked as paid, so there is no payment.
    EXPECT_EQ(filas(), antes + 1);
}

TEST_F(FrmPagosTest, UnFalloNoSeInformaComoExito) {
    // Every new payment row fails: the paid expense leaves nothing behind.
    ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("CREATE TRIGGER falla_pago BEFORE INSERT ON Brisolvek_Pagos WHEN NEW.TIPO = 'PAGO' "
                                                          "BEGIN SELECT RAISE(ABORT, 'pago rechazado'); END"),
                                           kConexionClientes));
    const int antes = filas();
    auto d = abrir(QStringLiteral("AGREGAR_GASTO"));
    caja(*d, "Text_Total_Gasto")->setText(QStringLiteral("1500"));
    lista(*d, "Combo_pagada_pago")->setCurrentText(QStringLiteral("Si"));
    hijo<QPushButton>(*d, QStringLiteral("Command_Agregar"))->click();
    const QStringList mensajes = dialogos.mensajes();
    ASSERT_FALSE(mensajes.isEmpty());
    // Only the last message is compared, as others may come before it.
    EXPECT_EQ(mensajes.last(), QStringLiteral("Atención, se produjeron errores al intentar agregar el gasto. consulte el log"));
    EXPECT_EQ(dialogos.llamadas.last().titulo, QStringLiteral("ERROR"));
    EXPECT_EQ(dialogos.llamadas.last().icono, Dialogos::Icono::Critico);
    EXPECT_FALSE(mensajes.contains(QStringLiteral("Se agrego un Gasto correctamente")));
    // The same count as before the click: the expense inserted ahead of the failed payment is gone
    // too.
    EXPECT_EQ(filas(), antes);

    // The same trigger in payment mode, where the failing row is the only one to be added. The
    // amount is below the 500 owed, so the refusal cannot come from the field rules.
    auto p = abrir(QStringLiteral("AGREGAR_PAGO"), gasto);
    caja(*p, "Text_total_pago")->setText(QStringLiteral("100"));
    hijo<QPushButton>(*p, QStringLiteral("Command_Agregar"))->click();
    EXPECT_EQ(dialogos.mensajes().last(), QStringLiteral("Atención, se produjeron errores al intentar agregar el pago. consulte el log"));
    EXPECT_EQ(filas(), antes);
}

}  // namespace
