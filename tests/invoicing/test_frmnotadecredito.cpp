// The credit-note dialog over stored electronic invoices: what it shows for each invoice,
// the limits of its amounts, its checks in order, and the credit note authorised by the
// fake tax-authority server and stored (or kept pending when the store fails).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <optional>

#include "core/internet.h"
#include "core/log.h"
#include "invoicing/archivo_venta_pendiente.h"
#include "invoicing/comprobante_en_vuelo.h"
#include "invoicing/frmnotadecredito.h"
#include "invoicing/notas_segun_afip.h"
#include "invoicing/ventas_pendientes.h"
#include "invoicing/ventas_pendientes_al_salir.h"
#include "platform/comprobacion_salida.h"
#include "afip_nota_credito_prueba.h"
#include "support/base_tomada.h"
#include "support/limites_prueba.h"
#include "support/verificador_libros.h"
#include <sqlite3.h>
#include "venta_prueba.h"

using namespace Facturacion;
using Respuesta = Dialogos::Respuesta;
using Forma = ServidorAfipPrueba::GuionWsfe::Forma;

namespace {

struct FacsimilPedido {
    qint32 id = 0;
    bool abrir = false, desde_base = false;
    QString tipo_doc, referencia;
};

class NotaDeCredito : public ::testing::Test {
protected:
    TiendaNotaCredito t;
    QList<FacsimilPedido> facsimiles;
    // After each test, once the program starts again, the credit notes in the books are the ones
    // the service authorised, each once with its own amounts, none beyond its invoice at any
    // rate (the invoices are the tests' own, stored without a service). A test that stores a
    // note of its own says so.
    bool notas_propias = false;
    void TearDown() override {
        if (notas_propias) return;
        guardar_ventas_pendientes();
        VerificadorLibros libros;
        libros.alcance = QStringLiteral("tipo = 'Nota de Crédito'");
        EXPECT_EQ(libros.revisar_texto({}, VerificadorLibros::autorizados(t.afip)).toStdString(), "");
    }

    NotaDeCredito() {
        servicios_fiscales().imprimir_facsimil_FE = [this](ListGrid* grilla, qint32 id, bool abrir, double recargo, double descuento, bool,
                                                           bool desde_base, const QString& tipo_doc, const QString& referencia) {
            EXPECT_EQ(grilla, nullptr);
            EXPECT_EQ(recargo, 0);
            EXPECT_EQ(descuento, 0);
            facsimiles.append({id, abrir, desde_base, tipo_doc, referencia});
        };
    }

    static std::unique_ptr<FrmNotadeCredito> abrir(qint32 id) {
        auto d = std::make_unique<FrmNotadeCredito>();
        d->ID_Factura = id;
        d->Form_Load();
        return d;
    }
    template <class T>
    static T* hijo(FrmNotadeCredito& d, const char* nombre) {
        T* w = d.findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }
    static QString texto(FrmNotadeCredito& d, const char* nombre) { return hijo<QLineEdit>(d, nombre)->text(); }
    static QString rotulo(FrmNotadeCredito& d, const char* nombre) { return hijo<QLabel>(d, nombre)->text(); }
    static void emitir(FrmNotadeCredito& d, const QString& lleno, const QString& mitad) {
        hijo<QLineEdit>(d, "Text_iva_lleno")->setText(lleno);
        hijo<QLineEdit>(d, "Text_iva_mitad")->setText(mitad);
        hijo<QPushButton>(d, "Command_notadecredito")->click();
    }
    // The service authorises the note and both its answer and the query's are lost: the note
    // waits in its pending file.
    void emitir_sin_respuesta(FrmNotadeCredito& d, const QString& lleno, const QString& mitad = QStringLiteral("0")) {
        using Perdida = ServidorAfipPrueba::GuionWsfe::Perdida;
        t.afip.guionWsfe = {{}, {Forma::Normal, {}, Perdida::Cortada}, {Forma::Normal, {}, Perdida::Cortada}};
        t.web.dialogos.respuestas = {Respuesta::Si};
        emitir(d, lleno, mitad);
        t.afip.guionWsfe.clear();
    }
    // What the notes the service authorised against the invoice B 00003-00000042 credit, in cents.
    std::int64_t acreditado_en_afip() const {
        std::int64_t centavos = 0;
        for (auto it = t.afip.asociados.cbegin(); it != t.afip.asociados.cend(); ++it) {
            const QStringList factura = it.value().split(QLatin1Char('/'));
            if (factura.size() == 3 && factura[0].toLongLong() == 3 && factura[1].toLongLong() == 6 && factura[2].toLongLong() == 42)
                centavos += std::llround(t.afip.autorizados.value(it.key()).impTotal.toDouble() * 100);
        }
        return centavos;
    }
    // The one pending file, rewritten with `cambio` made to its contents; its path ("" when
    // there is not one file).
    QString cambiar_pendiente(const std::function<void(QJsonObject&)>& cambio) {
        const QStringList archivos = archivos_ventas_pendientes();
        if (archivos.size() != 1) {
            ADD_FAILURE() << archivos.size() << " archivos pendientes; " << t.cajas().join(QLatin1Char('|')).toStdString();
            return QString();
        }
        QFile archivo(archivos.first());
        if (!archivo.open(QIODevice::ReadOnly)) return QString();
        QJsonObject objeto = QJsonDocument::fromJson(archivo.readAll()).object();
        archivo.close();
        cambio(objeto);
        En_Vuelo::escribir_en(archivos.first(), objeto);
        return archivos.first();
    }
    static QStringList notas_guardadas() {
        return filas_clientes(QStringLiteral("SELECT id FROM Brisolvek_facturas WHERE tipo = 'Nota de Crédito'"));
    }
};

}  // namespace

TEST_F(NotaDeCredito, TipoYCodigoPorLetra) {
    const struct {
        const char* letra;
        const char* tipo;
    } casos[] = {{"A", "Nota de Crédito A (003)"}, {"B", "Nota de Crédito B (008)"}, {"C", "Nota de Crédito C (013)"}, {"M", "ERROR (ERROR)"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.letra);
        auto d = abrir(factura_electronica(QString::fromLatin1(c.letra), {{21, 121}}));
        EXPECT_EQ(texto(*d, "Text_tipoNDC"), QString::fromUtf8(c.tipo));
        const QString numero = QString::fromLatin1(c.letra) + QStringLiteral("00003-00000042");
        EXPECT_EQ(hijo<QGroupBox>(*d, "Frame_ndc")->title(), QStringLiteral("Anulación de la factura ") + numero);
        EXPECT_EQ(hijo<QPlainTextEdit>(*d, "Text_descripcion")->toPlainText(), QStringLiteral("Anulación de la factura ") + numero);
        EXPECT_EQ(texto(*d, "Text_Cliente"), QStringLiteral("Juan Pérez (28123456)"));
    }
}

TEST_F(NotaDeCredito, MaximosPorTasa) {
    const qint32 id = factura_electronica(QStringLiteral("B"), {{21, 121}, {10.5, 110.5}, {21, 242}, {10.5, 55.25}});
    auto d = abrir(id);
    EXPECT_EQ(rotulo(*d, "Label_IVA_lleno"), QStringLiteral("Total a acreditar con IVA al  21 % incluido:"));
    EXPECT_EQ(rotulo(*d, "Label_IVA_Mitad"), QStringLiteral("Total a acreditar con IVA al  10,5 % incluido"));
    EXPECT_EQ(rotulo(*d, "Label_de_IVA_LLENO"), QStringLiteral("de $363,00"));
    EXPECT_EQ(rotulo(*d, "Label_de_IVA_MITAD"), QStringLiteral("de $165,75"));
    EXPECT_EQ(texto(*d, "Text_iva_lleno"), QStringLiteral("363,00"));
    EXPECT_EQ(texto(*d, "Text_iva_mitad"), QStringLiteral("165,75"));
    EXPECT_TRUE(t.log().contains(QStringLiteral("El valor del del iva completo maximo para la nota de venta es  (363).")));

    // The setting written with a comma is the same rate; one that is no number leaves every
    // line at the other rate, shown as the store computes it.
    INI_Functions::grabar_parametro_ini(QStringLiteral("iva"), QStringLiteral("21,0"));
    EXPECT_EQ(texto(*abrir(id), "Text_iva_lleno"), QStringLiteral("363,00"));
    INI_Functions::grabar_parametro_ini(QStringLiteral("iva"), QStringLiteral("veintiuno"));
    auto sin_tasa = abrir(id);
    EXPECT_EQ(texto(*sin_tasa, "Text_iva_lleno"), QStringLiteral("0,00"));
    EXPECT_EQ(rotulo(*sin_tasa, "Label_de_IVA_LLENO"), QStringLiteral("de $0,00"));
    EXPECT_EQ(texto(*sin_tasa, "Text_iva_mitad"), QStringLiteral("528,75"));
    EXPECT_EQ(rotulo(*sin_tasa, "Label_IVA_Mitad"), QStringLiteral("Total a acreditar con IVA al  10,5 y 21 % incluido"));
    EXPECT_TRUE(t.log().contains(QStringLiteral("El valor del parametro de la configuracion IVA no es numerico (veintiuno).")));
}

// The invoice charged 171,125 → 171,13: its line at 21 % took 121,13 of it (the half cent
// goes to it), the other 50.
TEST_F(NotaDeCredito, UnImporteSobreSuMaximoVuelveAlMaximo) {
    auto d = abrir(factura_electronica(QStringLiteral("B"), {{21, 121.125}, {10.5, 50}}));
    EXPECT_EQ(rotulo(*d, "Label_de_IVA_LLENO"), QStringLiteral("de $121,13"));
    QLineEdit* lleno = hijo<QLineEdit>(*d, "Text_iva_lleno");
    QLineEdit* mitad = hijo<QLineEdit>(*d, "Text_iva_mitad");
    lleno->setText(QStringLiteral("500"));
    EXPECT_TRUE(ComprobacionSalida::comprobar(lleno));
    EXPECT_EQ(lleno->text(), QStringLiteral("121,13"));
    mitad->setText(QStringLiteral("50,01"));
    EXPECT_TRUE(ComprobacionSalida::comprobar(mitad));
    EXPECT_EQ(mitad->text(), QStringLiteral("50"));
    EXPECT_EQ(t.cajas(), (QStringList{QStringLiteral("El total de la nota de crédito para el IVA COMPLETO no puede superar los $ 121,13"),
                                      QStringLiteral("El total de la nota de crédito para el MEDIO IVA no puede superar los $ 50")}));
    // Within the maximum, empty or not a number: left alone.
    for (const QString& valor : {QStringLiteral("20"), QString(), QStringLiteral("abc")}) {
        lleno->setText(valor);
        EXPECT_TRUE(ComprobacionSalida::comprobar(lleno));
        EXPECT_EQ(lleno->text(), valor);
    }
    EXPECT_EQ(t.cajas().size(), 2);
}

TEST_F(NotaDeCredito, LosImportesSoloTomanNumeros) {
    auto d = abrir(factura_electronica(QStringLiteral("B"), {{21, 121}, {10.5, 110.5}}));
    for (const char* nombre : {"Text_iva_lleno", "Text_iva_mitad"}) {
        QLineEdit* caja = hijo<QLineEdit>(*d, nombre);
        caja->clear();
        QTest::keyClicks(caja, QStringLiteral("1a2-,5x3"));  // letters and a minus dropped: an amount is never negative
        EXPECT_EQ(caja->text(), QStringLiteral("12,53")) << nombre;
        QTest::keyClick(caja, ',');  // a second comma: what was typed is not taken
        EXPECT_EQ(caja->text(), QString()) << nombre;
    }
}

TEST_F(NotaDeCredito, ControlesDelBotonEnOrden) {
    const struct {
        const char* lleno;
        const char* mitad;
        const char* descripcion;
        const char* mensaje;
    } casos[] = {
        {"abc", "x", "", "El Total de la Nota de Crédito con IVA COMPLETO no es un campo numerico."},
        {"", "0", "d", "El Total de la Nota de Crédito con IVA COMPLETO no es un campo numerico."},
        {"10", "", "", "El Total de la Nota de Crédito con MEDIO IVA no es un campo numerico."},
        {"0", "0", "", "El total de la Nota de Crédito es 0."},
        {"10", "-10", "d", "El total de la Nota de Crédito es 0."},
        {"10", "0", "", "La descripción esta vacía."},
    };
    auto d = abrir(factura_electronica(QStringLiteral("B"), {{21, 121}, {10.5, 110.5}}));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensaje);
        t.web.dialogos.llamadas.clear();
        hijo<QPlainTextEdit>(*d, "Text_descripcion")->setPlainText(QString::fromLatin1(c.descripcion));
        emitir(*d, QString::fromLatin1(c.lleno), QString::fromLatin1(c.mitad));
        EXPECT_EQ(t.cajas(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(t.web.dialogos.llamadas.first().titulo, Dialogos::kTitulo);
    }
    EXPECT_TRUE(t.afip.llamadasWsfe.isEmpty());
    EXPECT_NE(d->result(), QDialog::Accepted);
}

TEST_F(NotaDeCredito, LosBotonesMuestranSuTextoEntero) {
    auto d = abrir(factura_electronica(QStringLiteral("B"), {{21, 121}}));
    QPushButton* volver = hijo<QPushButton>(*d, "Command_cerrar");
    QPushButton* emitir = hijo<QPushButton>(*d, "Command_notadecredito");
    for (QPushButton* b : {volver, emitir}) {
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        EXPECT_TRUE(d->rect().contains(b->geometry())) << b->text().toStdString();
    }
    EXPECT_FALSE(volver->geometry().intersects(emitir->geometry()));
}

TEST_F(NotaDeCredito, NoEnLaConfirmacionNoPideNada) {
    auto d = abrir(factura_electronica(QStringLiteral("B"), {{21, 121}, {10.5, 110.5}}));
    t.web.dialogos.respuestas = {Respuesta::No};
    emitir(*d, QStringLiteral("100"), QStringLiteral("10,5"));
    ASSERT_EQ(t.web.dialogos.llamadas.size(), 1);
    EXPECT_EQ(t.web.dialogos.llamadas.first().titulo, QStringLiteral("Generar Nota de Crédito"));
    EXPECT_EQ(t.cajas().first(), QStringLiteral("¿Está seguro de generar una Nota de Crédito por un total de $ 110,50 a favor del cliente "
                                                "'Juan Pérez (28123456)' por la factura B 00003-00000042?"));
    EXPECT_TRUE(t.log().contains(General_Functions::preparar_mensaje_log(
        QStringLiteral("El usuario interrumpio la generacion de la Nota de Crédito por un total de $ 110,50 a favor del "
                       "cliente 'Juan Pérez (28123456)' por la factura B 00003-00000042."))));
    EXPECT_TRUE(t.afip.llamadasWsfe.isEmpty());
    EXPECT_TRUE(notas_guardadas().isEmpty());
}

// An invoice to a consumer it did not identify: the question names no empty client, no "()".
TEST_F(NotaDeCredito, ConsumidorSinNombreNiDocumentoNoSeNombraVacio) {
    const qint32 id = factura_electronica(QStringLiteral("B"), {{21, 121}}, QStringLiteral("DNI"), QString());
    DB_Functions::ejecutar_sql(QStringLiteral("UPDATE Brisolvek_facturas SET razon_social = '' WHERE ID = ") + QString::number(id),
                               QStringLiteral("internal"));
    auto d = abrir(id);
    EXPECT_EQ(hijo<QLineEdit>(*d, "Text_Cliente")->text(), QString());
    t.web.dialogos.respuestas = {Respuesta::No};
    emitir(*d, QStringLiteral("121"), QStringLiteral("0"));
    ASSERT_FALSE(t.cajas().isEmpty());
    EXPECT_EQ(t.cajas().first(), QStringLiteral("¿Está seguro de generar una Nota de Crédito por un total de $ 121,00 a favor de un "
                                                "consumidor final no identificado por la factura B 00003-00000042?"));
}

TEST_F(NotaDeCredito, EmiteYGuardaLaCabeceraYUnaFilaPorTasa) {
    const struct {
        const char* lleno;
        const char* mitad;
        QString cabecera;  // Total_facturado|Total|total_neto|Total_iva|Iva|FE_alicuotas (the split the request carried)
        QStringList items; // Offset|Codigo|Descripcion|venta_siva|cantidad|iva|Precio_final|Costo_siva|ganancia|descuento
        bool facsimil;
    } casos[] = {
        {"121", "0", QStringLiteral("-121|-121|-100|-21|21|5|100|21"), {QStringLiteral("0|X|Devolución|-100|1|21|-121|0|0|0")}, true},
        {"0", "110,5", QStringLiteral("-110.5|-110.5|-100|-10.5|21|4|100|10.5"), {QStringLiteral("0|X|Devolución|-100|1|10.5|-110.5|0|0|0")}, false},
        {"121",
         "55,25",
         QStringLiteral("-176.25|-176.25|-150|-26.25|21|4|50|5.25;5|100|21"),
         {QStringLiteral("0|X|Devolución|-100|1|21|-121|0|0|0"), QStringLiteral("1|X|Devolución|-50|1|10.5|-55.25|0|0|0")},
         true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.lleno) + " + " + c.mitad);
        t.web.dialogos.llamadas.clear();
        facsimiles.clear();
        const qint32 factura = factura_electronica(QStringLiteral("B"), {{21, 121}, {10.5, 110.5}});
        auto d = abrir(factura);
        hijo<QPlainTextEdit>(*d, "Text_descripcion")->setPlainText(QStringLiteral("Devolución"));
        t.web.dialogos.respuestas = {Respuesta::Si, c.facsimil ? Respuesta::Si : Respuesta::No};
        emitir(*d, QString::fromLatin1(c.lleno), QString::fromLatin1(c.mitad));
        ASSERT_EQ(d->result(), QDialog::Accepted) << t.cajas().join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(t.cajas().size(), 2);
        // The note's own number at the shop's point of sale, and its CAE.
        EXPECT_EQ(t.cajas().last(), QStringLiteral("La AFIP autorizó la nota de crédito B 00003-") +
                                        QString::number(d->nota().numero).rightJustified(8, QLatin1Char('0')) + QStringLiteral(" con el CAE ") +
                                        d->nota().cae + QStringLiteral(".\n\n¿Desea imprimir un facsímil del documento?"));
        EXPECT_FALSE(d->nota().cae.isEmpty());

        const QString id = valor_clientes(QStringLiteral("SELECT max(id) FROM Brisolvek_facturas WHERE tipo = 'Nota de Crédito'"));
        EXPECT_EQ(valor_clientes(QStringLiteral("SELECT Total_facturado, Total, total_neto, Total_iva, Iva, FE_alicuotas FROM Brisolvek_facturas WHERE id = ?"),
                                 {id}),
                  c.cabecera);
        EXPECT_EQ(valor_clientes(QStringLiteral("SELECT letra, Puntoventa, cliente, codigo, cuit, razon_social, Domicilio, Provincia, "
                                                "Descuentos, Descuento_habitual, forma_de_pago, carro, nro_referencia, FE_CAE_numero, "
                                                "FE_CAE_ID, TIPO_DOC, NOTAS, FDP_CC FROM Brisolvek_facturas WHERE id = ?"),
                                 {id}),
                  QStringLiteral("B|3|F - CONSUMIDOR FINAL||28123456|Juan Pérez|Mitre 10|Córdoba|0|0|Efectivo||") + QString::number(factura) +
                      QLatin1Char('|') + d->nota().cae + QLatin1Char('|') + QString::number(d->nota().numero) + QStringLiteral("|DNI||"));
        EXPECT_EQ(valor_clientes(QStringLiteral("SELECT FE_CAE_fechaVencimiento FROM Brisolvek_facturas WHERE id = ?"), {id}), d->nota().vencimiento);
        EXPECT_EQ(filas_clientes(QStringLiteral("SELECT Offset, Codigo, Descripcion, venta_siva, cantidad, iva, Precio_final, Costo_siva, "
                                                "ganancia, descuento FROM Brisolvek_factura_items WHERE Factura_Id = ? ORDER BY Offset"),
                                 {id}),
                  c.items);
        EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
        const QString log = t.log();
        EXPECT_TRUE(log.contains(QStringLiteral("Se salvo la factura ID = '") + id + QStringLiteral("' en la base de datos como una Nota de Crédito.")));
        if (c.facsimil) {
            ASSERT_EQ(facsimiles.size(), 1);
            EXPECT_EQ(QString::number(facsimiles.first().id), id);
            EXPECT_TRUE(facsimiles.first().abrir);
            EXPECT_TRUE(facsimiles.first().desde_base);
            EXPECT_EQ(facsimiles.first().tipo_doc, QStringLiteral("CUIT"));
            EXPECT_EQ(facsimiles.first().referencia, QStringLiteral("FACT. B00003-00000042"));
        } else {
            EXPECT_TRUE(facsimiles.isEmpty());
            EXPECT_TRUE(log.contains(QStringLiteral("El usuario NO quiere imprimir un facsimil de la Nota de Crédito.")));
        }
    }
}

// An invoice AFIP authorised at 13 digits is credited whole: the note repeats figures already
// issued, which the bound on a new price does not touch.
TEST_F(NotaDeCredito, UnaFacturaDeTreceCifrasSeAcredita) {
    // Stored before the bound on a new sale's total was kept: its figures set straight in the file.
    const qint32 factura = factura_electronica(QStringLiteral("B"), {{21, 121}});
    ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("UPDATE Brisolvek_facturas SET Total = 1234567890123.45, Total_facturado = "
                                                          "1234567890123.45 WHERE id = ?"),
                                           QStringLiteral("internal"), {factura}));
    ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("UPDATE Brisolvek_factura_items SET Precio_final = 1234567890123.45, venta_siva = "
                                                          "1020303834812.77 WHERE Factura_Id = ?"),
                                           QStringLiteral("internal"), {factura}));
    auto d = abrir(factura);
    hijo<QPlainTextEdit>(*d, "Text_descripcion")->setPlainText(QStringLiteral("Anulación"));
    t.web.dialogos.respuestas = {Respuesta::Si, Respuesta::No};
    emitir(*d, QStringLiteral("1234567890123,45"), QStringLiteral("0"));
    ASSERT_EQ(d->result(), QDialog::Accepted) << t.cajas().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(t.cajas().join(QLatin1Char('|')).contains(QStringLiteral("lleva un precio")));
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT Total FROM Brisolvek_facturas WHERE tipo = 'Nota de Crédito'")),
              QStringLiteral("-1234567890123.45"));
}

// The description the dialog proposes says what the note is: the whole invoice credited is
// its annulment, less is a partial credit; it follows the amounts until the clerk writes
// another, and the note's lines carry it.
TEST_F(NotaDeCredito, LaDescripcionPropuestaDiceSiLaNotaEsParcial) {
    const qint32 factura = factura_electronica(QStringLiteral("B"), {{21, 121}, {10.5, 110.5}});
    auto d = abrir(factura);
    QPlainTextEdit* descripcion = hijo<QPlainTextEdit>(*d, "Text_descripcion");
    QLineEdit* lleno = hijo<QLineEdit>(*d, "Text_iva_lleno");
    QLineEdit* mitad = hijo<QLineEdit>(*d, "Text_iva_mitad");
    const QString anulacion = QStringLiteral("Anulación de la factura B00003-00000042");
    const QString parcial = QStringLiteral("Crédito parcial de la factura B00003-00000042");
    const struct {
        const char* lleno;
        const char* mitad;
        bool toda;
    } casos[] = {{"60", "110,50", false}, {"121", "110,5", true}, {"121", "0", false}, {"", "110,50", false}, {"121,00", "110,50", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.lleno) + " + " + c.mitad);
        lleno->setText(QString::fromLatin1(c.lleno));
        mitad->setText(QString::fromLatin1(c.mitad));
        EXPECT_EQ(descripcion->toPlainText(), c.toda ? anulacion : parcial);
    }
    // Issued in part, the note's lines read so.
    t.web.dialogos.respuestas = {Respuesta::Si, Respuesta::No};
    emitir(*d, QStringLiteral("60,50"), QStringLiteral("0"));
    ASSERT_EQ(d->result(), QDialog::Accepted) << t.cajas().join(QLatin1Char('|')).toStdString();
    const QString id = valor_clientes(QStringLiteral("SELECT max(id) FROM Brisolvek_facturas WHERE tipo = 'Nota de Crédito'"));
    EXPECT_EQ(filas_clientes(QStringLiteral("SELECT Descripcion FROM Brisolvek_factura_items WHERE Factura_Id = ?"), {id}), QStringList{parcial});

    // What the clerk wrote is not replaced.
    auto otra = abrir(factura);
    hijo<QPlainTextEdit>(*otra, "Text_descripcion")->setPlainText(QStringLiteral("Devolución de una lata"));
    hijo<QLineEdit>(*otra, "Text_iva_lleno")->setText(QStringLiteral("30"));
    EXPECT_EQ(hijo<QPlainTextEdit>(*otra, "Text_descripcion")->toPlainText(), QStringLiteral("Devolución de una lata"));
}

// The whole invoice credited: the note carries the invoice's own total and its own VAT per
// rate (each rate's base the amount over 1 + rate, to the cent), in the request and in the
// store. Figures worked by hand.
TEST_F(NotaDeCredito, AcreditaElTotalYElIvaDeCadaTasaDeLaFactura) {
    const struct {
        const char* nombre;
        QList<LineaFactura> lineas;
        const char *lleno, *mitad, *otras;  // the boxes as proposed (money, two decimals), the other box's rates
        const char* cabecera;               // Total|total_neto|Total_iva as stored
        const char *neto, *iva, *total;     // the request
        QStringList alicuotas;              // Id|BaseImp|Importe per block
    } casos[] = {
        {"al 0 %", {{0, 105.84}}, "0,00", "105,84", "0", "-105.84|-105.84|0", "105.84", "0", "105.84", {QStringLiteral("3|105.84|0")}},
        {"al 27 %", {{27, 63.5}}, "0,00", "63,50", "27", "-63.5|-50|-13.5", "50", "13.5", "63.5", {QStringLiteral("6|50|13.5")}},
        {"al 10,5 %", {{10.5, 110.5}}, "0,00", "110,50", "10,5", "-110.5|-100|-10.5", "100", "10.5", "110.5", {QStringLiteral("4|100|10.5")}},
        // An invoice of 12,345 charged 12,35 (not 12,34): base 12,35 / 1,21 = 10,2066 → 10,21, VAT 2,14.
        {"al 21 % sobre medio centavo", {{21, 12.345}}, "12,35", "0,00", "10,5", "-12.35|-10.21|-2.14", "10.21", "2.14", "12.35",
         {QStringLiteral("5|10.21|2.14")}},
        // 121 → 100 + 21; 127 → 100 + 27; 50 at 0 %.
        {"21, 27 y 0 %", {{21, 121}, {27, 127}, {0, 50}}, "121,00", "177,00", "0 y 27", "-298|-250|-48", "250", "48", "298",
         {QStringLiteral("3|50|0"), QStringLiteral("5|100|21"), QStringLiteral("6|100|27")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        t.web.dialogos.llamadas.clear();
        t.afip.llamadasWsfe.clear();
        auto d = abrir(factura_electronica(QStringLiteral("B"), c.lineas));
        EXPECT_EQ(texto(*d, "Text_iva_lleno"), QString::fromLatin1(c.lleno));
        EXPECT_EQ(texto(*d, "Text_iva_mitad"), QString::fromLatin1(c.mitad));
        EXPECT_EQ(rotulo(*d, "Label_IVA_Mitad"), QStringLiteral("Total a acreditar con IVA al  ") + QString::fromLatin1(c.otras) +
                                                     QStringLiteral(" % incluido"));
        t.web.dialogos.respuestas = {Respuesta::Si, Respuesta::No};
        hijo<QPushButton>(*d, "Command_notadecredito")->click();
        ASSERT_EQ(d->result(), QDialog::Accepted) << t.cajas().join(QLatin1Char('|')).toStdString();
        const QString id = valor_clientes(QStringLiteral("SELECT max(id) FROM Brisolvek_facturas WHERE tipo = 'Nota de Crédito'"));
        EXPECT_EQ(valor_clientes(QStringLiteral("SELECT Total, total_neto, Total_iva FROM Brisolvek_facturas WHERE id = ?"), {id}),
                  QString::fromLatin1(c.cabecera));
        QString pedido;
        for (const auto& l : t.afip.llamadasWsfe)
            if (l.operacion == QStringLiteral("FECAESolicitar")) pedido = l.cuerpo;
        const auto etiqueta = [&](const char* nombre) {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("<(?:\\w+:)?") + QString::fromLatin1(nombre) + QStringLiteral(">([^<]*)<")).match(pedido);
            return m.hasMatch() ? m.captured(1) : QStringLiteral("(no está)");
        };
        EXPECT_EQ(etiqueta("ImpNeto"), QString::fromLatin1(c.neto));
        EXPECT_EQ(etiqueta("ImpIVA"), QString::fromLatin1(c.iva));
        EXPECT_EQ(etiqueta("ImpTotal"), QString::fromLatin1(c.total));
        QStringList bloques;
        QRegularExpressionMatchIterator it =
            QRegularExpression(QStringLiteral("<Id>(\\d+)</Id>\\s*<BaseImp>([^<]*)</BaseImp>\\s*<Importe>([^<]*)</Importe>")).globalMatch(pedido);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            bloques << m.captured(1) + QLatin1Char('|') + m.captured(2) + QLatin1Char('|') + m.captured(3);
        }
        EXPECT_EQ(bloques, c.alicuotas) << pedido.toStdString();
    }
}

TEST_F(NotaDeCredito, AutorizadaPeroNoGuardadaQuedaPendienteYSeGuardaUnaVez) {
    const qint32 factura = factura_electronica(QStringLiteral("B"), {{21, 121}});
    auto d = abrir(factura);
    DB_Functions::ejecutar_sql(QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON Brisolvek_factura_items "
                                              "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"),
                               QStringLiteral("internal"));
    t.web.dialogos.respuestas = {Respuesta::Si};
    emitir(*d, QStringLiteral("121"), QStringLiteral("0"));
    const QString cae = d->nota().cae;
    ASSERT_FALSE(cae.isEmpty());
    // No facsimile question: the dialog closes so the note is not asked for again.
    ASSERT_EQ(t.cajas().size(), 2);
    EXPECT_EQ(t.web.dialogos.llamadas.last().icono, Dialogos::Icono::Critico);
    EXPECT_TRUE(t.cajas().last().contains(cae));
    EXPECT_TRUE(t.cajas().last().contains(QStringLiteral("número 1 ")));
    EXPECT_TRUE(t.cajas().last().contains(QStringLiteral("queda guardada como pendiente")));
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(facsimiles.isEmpty());
    EXPECT_TRUE(t.log().contains(QStringLiteral("Se generó un Error al intantar salvar la factura en la base de datos.")));
    EXPECT_TRUE(notas_guardadas().isEmpty());
    EXPECT_EQ(archivos_ventas_pendientes().size(), 1);
    // Leaving now, the exit question names the note by its voucher, not as a sale.
    EXPECT_EQ(ventas_pendientes_al_salir(),
              QStringList{QStringLiteral("nota de crédito B 00003-00000001, autorizada por la AFIP, todavía sin guardar")});
    // Waiting in its file, the note counts against its invoice: nothing is left to credit.
    auto otra = abrir(factura);
    EXPECT_EQ(texto(*otra, "Text_iva_lleno"), QStringLiteral("0,00"));
    EXPECT_EQ(hijo<QLabel>(*otra, "Label_acreditado")->text(),
              QStringLiteral("Notas de crédito anteriores de esta factura: $ 121,00 con IVA al 21 %."));

    DB_Functions::ejecutar_sql(QStringLiteral("DROP TRIGGER rechazo"), QStringLiteral("internal"));
    guardar_ventas_pendientes();
    guardar_ventas_pendientes();
    EXPECT_EQ(filas_clientes(QStringLiteral("SELECT tipo, Total FROM Brisolvek_facturas WHERE FE_CAE_numero = ?"), {cae}),
              QStringList{QStringLiteral("Nota de Crédito|-121")});
    EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
}

// The service authorises the credit note and its answer is lost (withheld, cut, a 502): the
// note is settled by the service's record and stored once with that CAE, the dialog closes,
// and a restart finds nothing left to do.
TEST_F(NotaDeCredito, RespuestaPerdidaTrasAutorizarGuardaLaNotaUnaVez) {
    using Perdida = ServidorAfipPrueba::GuionWsfe::Perdida;
    int numero = 0;
    const struct {
        Perdida perdida;
        const char* motivo;  // the box's first sentence: how the answer was lost
    } casos[] = {
        {Perdida::Retenida, "No llegó la respuesta de la AFIP: la AFIP no respondió a tiempo."},
        {Perdida::Cortada, "La respuesta de la AFIP llegó cortada o no es una respuesta de su servicio."},
        {Perdida::Http502, "En lugar de la respuesta de la AFIP llegó una página de error (502 Bad Gateway)."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.motivo);
        t.web.dialogos.llamadas.clear();
        auto d = abrir(factura_electronica(QStringLiteral("B"), {{21, 121}}));
        const int antes = notas_guardadas().size();
        t.afip.guionWsfe = {{}, {Forma::Normal, {}, caso.perdida}};
        t.web.dialogos.respuestas = {Respuesta::Si};
        emitir(*d, QStringLiteral("121"), QStringLiteral("0"));
        ++numero;
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(t.afip.autorizados.size(), numero);
        ASSERT_EQ(notas_guardadas().size(), antes + 1);
        // The note stored is the voucher the service holds: its CAE, number and due date.
        const ServidorAfipPrueba::Autorizado autorizado = t.afip.autorizados.last();
        EXPECT_EQ(valor_clientes(QStringLiteral("SELECT FE_CAE_numero, FE_CAE_ID, FE_CAE_fechaVencimiento, Total FROM Brisolvek_facturas "
                                                "WHERE id = ?"),
                                 {notas_guardadas().last()}),
                  autorizado.cae + QLatin1Char('|') + QString::number(numero) + QLatin1Char('|') + autorizado.vencimiento + QStringLiteral("|-121"));
        EXPECT_FALSE(autorizado.cae.isEmpty());
        ASSERT_EQ(t.cajas().size(), 2) << t.cajas().join(QLatin1Char('|')).toStdString();
        // The note is named as such, once, under its own title: never read as the invoice of its number.
        EXPECT_EQ(t.cajas().last(), QString::fromUtf8(caso.motivo) + QStringLiteral(" Se consultó a la AFIP: AFIP autorizó la nota de crédito B 00003-%1 "
                                                                               "y se guardó con el CAE %2. Para imprimir o enviar el "
                                                                               "comprobante búsquelo en \"Búsqueda de Comprobantes\" y use "
                                                                               "\"Recuperar Facsímil\".")
                                                                    .arg(numero, 8, 10, QLatin1Char('0'))
                                                                    .arg(autorizado.cae));
        EXPECT_EQ(t.web.dialogos.llamadas.last().titulo, QStringLiteral("Nota de crédito electrónica"));
        EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
        guardar_ventas_pendientes();
        EXPECT_EQ(notas_guardadas().size(), antes + 1);
    }
    EXPECT_EQ(t.llamadas(QStringLiteral("FECAESolicitar")), 3);
}

// A credit note whose answer was lost, and the press's own query of it too, waits for the
// start. Every box of the start names it by its voucher ("nota de crédito B 00003-…"), as the
// clerk knows it: the question before asking, and what was stored, what the service does not
// hold, or what stays unanswered; never a sale, nor the internal reference it was stored under.
TEST_F(NotaDeCredito, AlIniciarLaNotaPendienteSeNombraPorSuComprobante) {
    using Perdida = ServidorAfipPrueba::GuionWsfe::Perdida;
    const struct {
        const char* caso;
        bool registrada;  // the service holds the note
        bool responde;    // and answers the start's query
        const char* caja;  // the start's box after the question, up to the note's number
    } casos[] = {
        {"guardada", true, true,
         "Se guardaron las notas de crédito que habían quedado pendientes:\n- AFIP autorizó la nota de crédito B 00003-%1 y se guardó con el CAE "},
        {"sin respuesta", true, false, "La AFIP no respondió la consulta por estos comprobantes:\n- nota de crédito B 00003-%1 ("},
        {"no registrada", false, true,
         "Estas notas de crédito habían quedado esperando la respuesta de la AFIP. AFIP no las registró, así que no se guardaron; puede "
         "emitirlas de nuevo:\n- nota de crédito B 00003-%1"},
    };
    int numero = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        auto d = abrir(factura_electronica(QStringLiteral("B"), {{21, 121}}));
        const QStringList antes = t.afip.autorizados.keys();
        t.afip.guionWsfe = {{}, {Forma::Normal, {}, Perdida::Cortada}, {Forma::Normal, {}, Perdida::Cortada}};
        t.web.dialogos.respuestas = {Respuesta::Si};
        emitir(*d, QStringLiteral("121"), QStringLiteral("0"));
        const QString nombre = QStringLiteral("%1").arg(++numero, 8, 10, QLatin1Char('0'));
        ASSERT_EQ(archivos_ventas_pendientes().size(), 1) << t.cajas().join(QLatin1Char('|')).toStdString();
        if (!caso.registrada)
            for (const QString& clave : t.afip.autorizados.keys())
                if (!antes.contains(clave)) t.afip.autorizados.remove(clave);
        t.afip.guionWsfe.clear();
        if (!caso.responde) t.afip.guionWsfe = {{Forma::Normal, {}, Perdida::Cortada}};
        t.web.dialogos.llamadas.clear();
        t.web.dialogos.respuestas = {Respuesta::Si};
        guardar_ventas_pendientes(true);
        const QStringList cajas = t.cajas();
        ASSERT_EQ(cajas.size(), 2) << cajas.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(cajas[0].contains(QStringLiteral(":\n- nota de crédito B 00003-") + nombre + QStringLiteral(" (total $ 121,00)\n")))
            << cajas[0].toStdString();
        EXPECT_TRUE(cajas[1].startsWith(QString::fromUtf8(caso.caja).arg(nombre))) << cajas[1].toStdString();
        // Only credit notes wait: no advice about a waiting sale.
        for (const QString& caja : cajas) {
            EXPECT_FALSE(caja.contains(QStringLiteral("referencia"))) << caja.toStdString();
            EXPECT_FALSE(caja.contains(QStringLiteral("La venta que espera"))) << caja.toStdString();
        }
        // Unanswered, it waits for the next start, which stores it.
        if (!caso.responde) {
            EXPECT_EQ(archivos_ventas_pendientes().size(), 1);
            t.afip.guionWsfe.clear();
            guardar_ventas_pendientes();
        }
        EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
        EXPECT_EQ(notas_guardadas().size(), caso.registrada ? numero : numero - 1);
    }
}

// Whatever a waiting file or an upgrade left of a first note the service authorised (60,50 and
// 55,25 of an invoice of 121,00 and 110,50), the clerk's press for the whole invoice never takes
// the service's notes past it: the press first stores or links the note the service holds and
// stops, the window lowers its boxes to what is left, and the next press credits just that.
// Waiting files the start cannot read: cut short, emptied, all zeros, of the previous release's
// form without one of its keys, or set aside in vain (every name it could take is taken). Stored
// notes without their invoice: an upgrade after a purge, or after an append that left the note's
// reference on another invoice's row.
TEST_F(NotaDeCredito, LasNotasDeLaAfipNuncaPasanLaFactura) {
    const auto contenido = [](const QString& ruta, const std::function<QByteArray(const QByteArray&)>& cambio) {
        QFile archivo(ruta);
        ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
        const QByteArray nuevo = cambio(archivo.readAll());
        archivo.close();
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        archivo.write(nuevo);
    };
    const auto anterior_sin = [](const char* clave) {
        return [clave](QJsonObject& o) {
            o.remove(QStringLiteral("acredita"));
            o.remove(QString::fromLatin1(clave));
        };
    };
    const auto sin_factura = [](bool otra_fila) {
        return [otra_fila](qint32 factura) {
            const QString fila = otra_fila ? QString::number(factura_electronica(QStringLiteral("A"), {{21, 10}})) : QString();
            ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("UPDATE Brisolvek_facturas SET acredita_tipo = NULL, acredita_letra = NULL, "
                                                                  "acredita_punto_venta = NULL, acredita_numero = NULL, nro_referencia = ? "
                                                                  "WHERE tipo = 'Nota de Crédito' AND nro_referencia = ?"),
                                                   QStringLiteral("internal"), {fila, QString::number(factura)}));
        };
    };
    const struct {
        const char* caso;
        std::function<void(const QString&)> archivo;  // the waiting file made unreadable
        std::function<void(QJsonObject&)> objeto;     // or its contents changed
        std::function<void(qint32)> guardada;         // or the note stored, and then left without its invoice
    } casos[] = {
        {"cortado", [&](const QString& r) { contenido(r, [](const QByteArray& b) { return b.left(b.size() / 2); }); }, {}, {}},
        {"vacío", [&](const QString& r) { contenido(r, [](const QByteArray&) { return QByteArray(); }); }, {}, {}},
        {"ceros", [&](const QString& r) { contenido(r, [](const QByteArray& b) { return QByteArray(b.size(), '\0'); }); }, {}, {}},
        {"anterior sin artículos", {}, anterior_sin("items"), {}},
        {"anterior sin su comprobante", {}, anterior_sin("comprobante_afip"), {}},
        {"anterior sin su cabecera", {}, anterior_sin("cabecera"), {}},
        {"anterior sin su versión", {}, anterior_sin("version"), {}},
        {"no se pudo apartar",
         [&](const QString& r) {
             contenido(r, [](const QByteArray& b) { return QByteArray(b.size(), '\0'); });
             for (int n = 1; n < 100; ++n) {
                 QFile ocupado(r + QStringLiteral(".apartado") + (n == 1 ? QString() : QLatin1Char('.') + QString::number(n)));
                 ASSERT_TRUE(ocupado.open(QIODevice::WriteOnly));
             }
         },
         {}, {}},
        {"guardada tras una purga", {}, {}, sin_factura(false)},
        {"guardada tras anexar", {}, {}, sin_factura(true)},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        const qint32 factura = factura_electronica(QStringLiteral("B"), {{21, 121}, {10.5, 110.5}});
        auto primera = abrir(factura);
        if (caso.guardada) {
            t.web.dialogos.respuestas = {Respuesta::Si, Respuesta::No};
            emitir(*primera, QStringLiteral("60,50"), QStringLiteral("55,25"));
            ASSERT_EQ(primera->result(), QDialog::Accepted) << t.cajas().join(QLatin1Char('|')).toStdString();
            caso.guardada(factura);
        } else {
            emitir_sin_respuesta(*primera, QStringLiteral("60,50"), QStringLiteral("55,25"));
            const QStringList archivos = archivos_ventas_pendientes();
            ASSERT_EQ(archivos.size(), 1) << t.cajas().join(QLatin1Char('|')).toStdString();
            if (caso.archivo) caso.archivo(archivos.first());
            else ASSERT_FALSE(cambiar_pendiente(caso.objeto).isEmpty());
            // The start keeps it aside (or tries to) and stores nothing of it.
            t.web.dialogos.respuestas = {Respuesta::Si};
            guardar_ventas_pendientes(true);
        }
        ASSERT_EQ(acreditado_en_afip(), 6050 + 5525);

        // The whole invoice, as the window proposed it before.
        auto d = abrir(factura);
        const int pedidas = t.llamadas(QStringLiteral("FECAESolicitar"));
        t.web.dialogos.llamadas.clear();
        t.web.dialogos.respuestas = {Respuesta::Si};
        emitir(*d, QStringLiteral("121"), QStringLiteral("110,50"));
        EXPECT_EQ(t.llamadas(QStringLiteral("FECAESolicitar")), pedidas) << t.cajas().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(acreditado_en_afip(), 6050 + 5525);
        EXPECT_NE(d->result(), QDialog::Accepted);
        ASSERT_FALSE(t.cajas().isEmpty());
        EXPECT_TRUE(t.cajas().last().contains(QStringLiteral("nota de crédito B 00003-"))) << t.cajas().last().toStdString();
        EXPECT_TRUE(t.cajas().last().contains(QStringLiteral("factura B 00003-00000042"))) << t.cajas().last().toStdString();
        EXPECT_EQ(t.web.dialogos.llamadas.last().titulo, QStringLiteral("Generar Nota de Crédito"));
        // What is left, and no more, is what the next press asks.
        EXPECT_EQ(texto(*d, "Text_iva_lleno"), QStringLiteral("60,50"));
        EXPECT_EQ(texto(*d, "Text_iva_mitad"), QStringLiteral("55,25"));
        t.web.dialogos.respuestas = {Respuesta::Si, Respuesta::No};
        hijo<QPushButton>(*d, "Command_notadecredito")->click();
        EXPECT_EQ(d->result(), QDialog::Accepted) << t.cajas().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(acreditado_en_afip(), 12100 + 11050);
        // Every note the service holds is in the books once (the window's last reading of them says so).
        EXPECT_EQ(texto(*abrir(factura), "Text_iva_lleno"), QStringLiteral("0,00"));
        for (const QFileInfo& resto : QDir(carpeta_ventas_pendientes()).entryInfoList(QDir::Files)) QFile::remove(resto.absoluteFilePath());
    }
}

// At the start of a shop that invoices electronically, what the tax authority holds settles
// what a file or an upgrade could not: a waiting note whose file is emptied is set aside, and
// the box that says so names the note the service holds and the invoice it credits (stored
// now from its record); a stored note without its invoice takes the one the record names, and
// the clerk reads which. Either way the invoice's window proposes only what is left.
TEST_F(NotaDeCredito, AlIniciarLaAfipNombraLasNotasQueLosLibrosNoTienen) {
    INI_Functions::grabar_parametro_ini(QStringLiteral("IF_Modelo"), En_Vuelo::kModeloElectronico);
    for (const bool guardada : {false, true}) {
        SCOPED_TRACE(guardada ? "guardada sin su factura" : "archivo vacío");
        const qint32 factura = factura_electronica(QStringLiteral("B"), {{21, 121}, {10.5, 110.5}});
        auto d = abrir(factura);
        if (guardada) {
            t.web.dialogos.respuestas = {Respuesta::Si, Respuesta::No};
            emitir(*d, QStringLiteral("60,50"), QStringLiteral("55,25"));
            ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("UPDATE Brisolvek_facturas SET acredita_tipo = NULL, acredita_letra = NULL, "
                                                                  "acredita_punto_venta = NULL, acredita_numero = NULL WHERE tipo = "
                                                                  "'Nota de Crédito' AND nro_referencia = ?"),
                                                   QStringLiteral("internal"), {QString::number(factura)}));
        } else {
            emitir_sin_respuesta(*d, QStringLiteral("60,50"), QStringLiteral("55,25"));
            const QStringList archivos = archivos_ventas_pendientes();
            ASSERT_EQ(archivos.size(), 1);
            QFile vacio(archivos.first());
            ASSERT_TRUE(vacio.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        const QString nota = QStringLiteral("nota de crédito B 00003-") + QString::number(t.afip.autorizados.size()).rightJustified(8, QLatin1Char('0'));
        t.web.dialogos.llamadas.clear();
        t.web.dialogos.respuestas = {Respuesta::Si};
        guardar_ventas_pendientes(true);
        // Asking the service may take long: the clerk is asked first where the start knows it will.
        ASSERT_EQ(t.cajas().size(), guardada ? 2 : 1) << t.cajas().join(QLatin1Char('|')).toStdString();
        if (guardada) {
            EXPECT_TRUE(t.cajas().first().startsWith(QStringLiteral("De estas notas de crédito guardadas no se sabe qué factura acreditan; lo dice "
                                                                    "la AFIP:\n- la ") + nota + QStringLiteral(", guardada sin su factura\n\n")))
                << t.cajas().first().toStdString();
        }
        const QString caja = t.cajas().last();
        EXPECT_TRUE(caja.contains(QStringLiteral("Se consultó a la AFIP por sus notas de crédito:\n- la ") + nota +
                                  (guardada ? QStringLiteral(", guardada sin su factura: según la AFIP acredita la factura B 00003-00000042.")
                                            : QStringLiteral(" de la factura B 00003-00000042, que la AFIP autorizó con el CAE "))))
            << caja.toStdString();
        if (!guardada) {
            EXPECT_TRUE(caja.startsWith(QStringLiteral("Estos comprobantes esperaban guardarse"))) << caja.toStdString();
        }
        auto despues = abrir(factura);
        EXPECT_EQ(texto(*despues, "Text_iva_lleno"), QStringLiteral("60,50"));
        EXPECT_EQ(texto(*despues, "Text_iva_mitad"), QStringLiteral("55,25"));
        // Settled, a later start has nothing more to ask.
        t.web.dialogos.llamadas.clear();
        guardar_ventas_pendientes(true);
        EXPECT_TRUE(t.cajas().isEmpty()) << t.cajas().join(QLatin1Char('|')).toStdString();
        for (const QFileInfo& resto : QDir(carpeta_ventas_pendientes()).entryInfoList(QDir::Files)) QFile::remove(resto.absoluteFilePath());
    }
}

// The books' highest note of a letter may read as the highest number there is (a stored number
// of more digits than a number holds): the service has no note above it to look for, and none
// is asked.
TEST_F(NotaDeCredito, UnNumeroGuardadoDeMasCifrasNoHaceBuscarNotas) {
    const qint32 factura = factura_electronica(QStringLiteral("B"), {{21, 121}});
    auto d = abrir(factura);
    t.web.dialogos.respuestas = {Respuesta::Si, Respuesta::No};
    emitir(*d, QStringLiteral("60,50"), QStringLiteral("0"));
    ASSERT_EQ(d->result(), QDialog::Accepted) << t.cajas().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(DB_Functions::ejecutar_sql(
        QStringLiteral("UPDATE Brisolvek_facturas SET FE_CAE_ID = '99999999999999999999' WHERE tipo = 'Nota de Crédito'"), QStringLiteral("internal")));
    notas_propias = true;  // its number changed by hand
    const int consultas = t.llamadas(QStringLiteral("FECompConsultar"));
    const NotasSegunAfip notas = asentar_notas_no_guardadas(QStringLiteral("3"), QStringLiteral("B"), t.afip.autorizados.size());
    EXPECT_TRUE(notas.vacio()) << texto_notas_al_iniciar(notas).toStdString();
    EXPECT_EQ(t.llamadas(QStringLiteral("FECompConsultar")), consultas);
    EXPECT_EQ(notas_guardadas().size(), 1);
}

// A note waiting in a file of the previous release's form, which names its invoice by a row ID
// only (here one a restore has since given to nothing): whether it waits for its answer or was
// authorised and not stored, it credits no invoice while the tax authority has not said which.
// Until then the window proposes nothing and says it must first ask the service; its press, or
// the start, asks the service's record of it, whose associated voucher is its invoice: stored
// against it, and nothing else asked in that press, the invoice's window proposes only what
// is left.
TEST_F(NotaDeCredito, UnaNotaDeUnArchivoAnteriorSeAsientaPorSuComprobanteAsociado) {
    for (const bool terminada : {false, true})
        for (const bool por_la_ventana : {true, false}) {
            SCOPED_TRACE(terminada ? "autorizada y sin guardar" : "sin respuesta");
            SCOPED_TRACE(por_la_ventana ? "al presionar" : "al iniciar");
            const qint32 factura = factura_electronica(QStringLiteral("B"), {{21, 121}, {10.5, 110.5}});
            auto d = abrir(factura);
            if (terminada) {
                // Authorised, and the store refused: the note waits finished.
                std::optional<BaseTomadaPorOtroPrograma> otro;
                t.afip.alRecibirWsfe = [&](const QString& operacion) {
                    if (operacion == QLatin1String("FECAESolicitar")) otro.emplace();
                };
                t.web.dialogos.respuestas = {Respuesta::Si};
                emitir(*d, QStringLiteral("60,50"), QStringLiteral("0"));
                t.afip.alRecibirWsfe = nullptr;
                otro.reset();
            } else {
                emitir_sin_respuesta(*d, QStringLiteral("60,50"));
            }
            ASSERT_FALSE(cambiar_pendiente([](QJsonObject& objeto) {
                             objeto.remove(QStringLiteral("acredita"));
                             QJsonArray cabecera = objeto.value(QStringLiteral("cabecera")).toArray();
                             cabecera[columnas_cabecera().indexOf(QStringLiteral("nro_referencia"))] = QStringLiteral("999999");
                             objeto[QStringLiteral("cabecera")] = cabecera;
                         }).isEmpty());
            FacturaAcreditada f = leer_factura_acreditada(factura);
            leer_acreditado(f);
            EXPECT_TRUE(f.acreditado.isEmpty());
            EXPECT_EQ(f.notas_sin_comprobante.size(), terminada ? 1 : 0);
            const QString numero = QString::number(t.afip.autorizados.size()).rightJustified(8, QLatin1Char('0'));
            const int pedidas = t.llamadas(QStringLiteral("FECAESolicitar"));
            auto otra = abrir(factura);
            // What it will not issue is not proposed.
            EXPECT_EQ(texto(*otra, "Text_iva_lleno"), QString());
            EXPECT_EQ(texto(*otra, "Text_iva_mitad"), QString());
            EXPECT_EQ(rotulo(*otra, "Label_acreditado"),
                      QStringLiteral("Antes hay que consultar a la AFIP la nota de crédito B 00003-") + numero + QStringLiteral(": presione Emitir."));
            t.web.dialogos.llamadas.clear();
            t.web.dialogos.respuestas = {Respuesta::Si};
            if (por_la_ventana) {
                hijo<QPushButton>(*otra, "Command_notadecredito")->click();
                EXPECT_NE(otra->result(), QDialog::Accepted);
                ASSERT_EQ(t.cajas().size(), 1) << t.cajas().join(QLatin1Char('|')).toStdString();
                EXPECT_TRUE(t.cajas().first().startsWith(QStringLiteral("No se pidió todavía esta nota de crédito: antes se consultó a la AFIP")))
                    << t.cajas().first().toStdString();
                EXPECT_TRUE(t.cajas().first().contains(QStringLiteral("nota de crédito B 00003-") + numero)) << t.cajas().first().toStdString();
                EXPECT_EQ(t.web.dialogos.llamadas.first().titulo, QStringLiteral("Generar Nota de Crédito"));
                // Now known, what is left is proposed.
                EXPECT_EQ(texto(*otra, "Text_iva_lleno"), QStringLiteral("60,50"));
                EXPECT_EQ(texto(*otra, "Text_iva_mitad"), QStringLiteral("110,50"));
            } else {
                guardar_ventas_pendientes(true);
            }
            EXPECT_EQ(t.llamadas(QStringLiteral("FECAESolicitar")), pedidas);
            EXPECT_TRUE(archivos_ventas_pendientes().isEmpty()) << t.cajas().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(valor_clientes(QStringLiteral("SELECT nro_referencia, acredita_tipo, acredita_letra, acredita_punto_venta, acredita_numero FROM "
                                                    "Brisolvek_facturas WHERE tipo = 'Nota de Crédito' ORDER BY id DESC LIMIT 1")),
                      QString::number(factura) + QStringLiteral("|Factura|B|3|42"));
            auto despues = abrir(factura);
            EXPECT_EQ(texto(*despues, "Text_iva_lleno"), QStringLiteral("60,50"));
            EXPECT_EQ(texto(*despues, "Text_iva_mitad"), QStringLiteral("110,50"));
        }
}

// A note the tax authority authorised while its answer was lost waits in its file, which is then
// damaged: the start keeps it aside and it is counted no more. While the kept-aside file names
// the invoice's voucher, however else it is damaged, the window asks no other note of that
// invoice and says why; another invoice's notes go on. Once the file is gone (the clerk has
// resolved it), the invoice's notes go on too, after the note the service holds is stored.
TEST_F(NotaDeCredito, UnaNotaApartadaDetieneLasNotasDeSuFactura) {
    const qsizetype precio = columnas_items().indexOf(QStringLiteral("Precio_final")) - 2;
    const struct {
        const char* caso;
        std::function<void(QJsonObject&)> danar;
    } casos[] = {
        {"un texto donde va un número",
         [&](QJsonObject& o) {
             QJsonArray items = o.value(QStringLiteral("items")).toArray();
             QJsonArray linea = items[0].toArray();
             linea[precio] = QStringLiteral("sesenta");
             items[0] = linea;
             o[QStringLiteral("items")] = items;
         }},
        {"sin artículos", [](QJsonObject& o) { o.remove(QStringLiteral("items")); }},
        {"la cabecera incompleta", [](QJsonObject& o) { o[QStringLiteral("cabecera")] = QJsonArray{1, 2}; }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        const qint32 factura = factura_electronica(QStringLiteral("B"), {{21, 121}});
        auto d = abrir(factura);
        emitir_sin_respuesta(*d, QStringLiteral("60,50"));
        const QString ruta = cambiar_pendiente(caso.danar);
        ASSERT_FALSE(ruta.isEmpty());
        guardar_ventas_pendientes();
        const QString apartado = ruta + QStringLiteral(".apartado");
        ASSERT_TRUE(QFile::exists(apartado));

        const int pedidas = t.llamadas(QStringLiteral("FECAESolicitar"));
        auto otra = abrir(factura);
        t.web.dialogos.llamadas.clear();
        t.web.dialogos.respuestas = {Respuesta::Si};
        emitir(*otra, QStringLiteral("10"), QStringLiteral("0"));
        EXPECT_NE(otra->result(), QDialog::Accepted);
        EXPECT_EQ(t.llamadas(QStringLiteral("FECAESolicitar")), pedidas);
        ASSERT_FALSE(t.cajas().isEmpty());
        EXPECT_EQ(t.cajas().last(), QStringLiteral("No se pudo generar la Nota de Crédito: una nota de crédito de esta factura pudo quedar "
                                                   "emitida y su archivo se apartó por defectuoso (") +
                                        QFileInfo(apartado).fileName() +
                                        QStringLiteral(", en la carpeta \"Ventas pendientes\"): consúltela en la AFIP y al soporte técnico "
                                                       "con ese archivo; mientras siga allí no se emite otra nota de crédito de esta "
                                                       "factura. No se envió nada a la AFIP."));

        // Another invoice's voucher is not the one the file names.
        auto de_otra = abrir(factura_electronica(QStringLiteral("C"), {{21, 121}}));
        t.web.dialogos.respuestas = {Respuesta::Si, Respuesta::No};
        emitir(*de_otra, QStringLiteral("10"), QStringLiteral("0"));
        EXPECT_EQ(de_otra->result(), QDialog::Accepted) << t.cajas().join(QLatin1Char('|')).toStdString();

        // Gone, the file stops nothing: the service's last note number tells the note it held,
        // whose record is stored before any other note of its letter is asked.
        ASSERT_TRUE(QFile::remove(apartado));
        auto resuelta = abrir(factura);
        const int antes = t.llamadas(QStringLiteral("FECAESolicitar"));
        t.web.dialogos.llamadas.clear();
        t.web.dialogos.respuestas = {Respuesta::Si};
        emitir(*resuelta, QStringLiteral("100"), QStringLiteral("0"));
        EXPECT_EQ(t.llamadas(QStringLiteral("FECAESolicitar")), antes);
        EXPECT_NE(resuelta->result(), QDialog::Accepted);
        ASSERT_EQ(t.cajas().size(), 2);
        EXPECT_TRUE(t.cajas().last().contains(QStringLiteral("de la factura B 00003-00000042, que la AFIP autorizó con el CAE ")))
            << t.cajas().last().toStdString();
        EXPECT_EQ(texto(*resuelta, "Text_iva_lleno"), QStringLiteral("60,50"));
        t.web.dialogos.respuestas = {Respuesta::Si, Respuesta::No};
        emitir(*resuelta, QStringLiteral("10"), QStringLiteral("0"));
        EXPECT_EQ(resuelta->result(), QDialog::Accepted) << t.cajas().join(QLatin1Char('|')).toStdString();
    }
}

// A note whose answer was lost waits; another note of the same invoice, from a new window,
// first settles it (stored, and said), asks nothing in that press, and shows what is left; the
// clerk's next press issues it against what is left. The exit question names a waiting note by
// its own voucher and its invoice's.
TEST_F(NotaDeCredito, OtraNotaDeLaMismaFacturaMientrasLaAnteriorEspera) {
    using Perdida = ServidorAfipPrueba::GuionWsfe::Perdida;
    const qint32 factura = factura_electronica(QStringLiteral("B"), {{21, 121}, {10.5, 110.5}});
    auto primera = abrir(factura);
    t.afip.guionWsfe = {{}, {Forma::Normal, {}, Perdida::Cortada}, {Forma::Normal, {}, Perdida::Cortada}};
    t.web.dialogos.respuestas = {Respuesta::Si};
    emitir(*primera, QStringLiteral("60,50"), QStringLiteral("0"));
    ASSERT_EQ(archivos_ventas_pendientes().size(), 1) << t.cajas().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(t.afip.autorizados.size(), 1);
    t.afip.guionWsfe.clear();
    const QStringList alSalir = ventas_pendientes_al_salir();
    ASSERT_EQ(alSalir.size(), 1);
    EXPECT_TRUE(alSalir.first().startsWith(QStringLiteral("nota de crédito B 00003-00000001 (de la factura B 00003-"))) << alSalir.first().toStdString();
    EXPECT_FALSE(alSalir.first().contains(QStringLiteral("referencia"))) << alSalir.first().toStdString();

    auto segunda = abrir(factura);
    EXPECT_EQ(texto(*segunda, "Text_iva_lleno"), QStringLiteral("60,50"));
    EXPECT_EQ(texto(*segunda, "Text_iva_mitad"), QStringLiteral("110,50"));
    t.web.dialogos.llamadas.clear();
    t.web.dialogos.respuestas = {Respuesta::Si};
    hijo<QPushButton>(*segunda, "Command_notadecredito")->click();
    EXPECT_NE(segunda->result(), QDialog::Accepted);
    EXPECT_EQ(t.afip.autorizados.size(), 1);
    EXPECT_EQ(notas_guardadas().size(), 1);
    EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
    ASSERT_FALSE(t.cajas().isEmpty());
    EXPECT_EQ(t.cajas().last(), QStringLiteral("No se pidió todavía esta nota de crédito: antes se guardó la nota de crédito B 00003-00000001, "
                                               "como se indicó. Revise lo que queda por acreditar de la factura y presione otra vez para "
                                               "pedirla; si es la misma nota de crédito que se guardó, no la pida de nuevo."));
    // Said by the credit note's window, not by the invoice's.
    EXPECT_EQ(t.web.dialogos.llamadas.last().titulo, QStringLiteral("Generar Nota de Crédito"));
    EXPECT_EQ(rotulo(*segunda, "Label_de_IVA_LLENO"), QStringLiteral("de $60,50"));

    t.web.dialogos.respuestas = {Respuesta::Si, Respuesta::No};
    hijo<QPushButton>(*segunda, "Command_notadecredito")->click();
    ASSERT_EQ(segunda->result(), QDialog::Accepted) << t.cajas().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(t.afip.autorizados.size(), 2);
    EXPECT_EQ(notas_guardadas().size(), 2);
    EXPECT_EQ(texto(*abrir(factura), "Text_iva_lleno"), QStringLiteral("0,00"));
}

// Three rates in the other-rates box, and the clerk types again the very amounts of the note
// that waits, which the service holds. What is left at each rate now counts that note, so the
// box splits 1,00 a cent apart (0,30, 0,33 and 0,37 at 0 %, 10,5 % and 27 % then; 0,29, 0,33
// and 0,38 now): still the clerk's one request, answered by settling the note that waited. A
// cent more is another request, asked with the next press.
TEST_F(NotaDeCredito, LaMismaNotaPedidaOtraVezAunqueSuRepartoCambie) {
    using Perdida = ServidorAfipPrueba::GuionWsfe::Perdida;
    const struct {
        const char* nombre;
        const char* otra_vez;  // the second box, typed again
        int notas;             // notes the service authorised in the end
    } casos[] = {{"los mismos importes", "1,00", 1}, {"un centavo más", "1,01", 2}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const qint32 factura = factura_electronica(QStringLiteral("B"), {{21, 121}, {0, 100}, {10.5, 110.5}, {27, 127}});
        const qsizetype antes = t.afip.autorizados.size();
        const qsizetype guardadas = notas_guardadas().size();
        auto primera = abrir(factura);
        t.afip.guionWsfe = {{}, {Forma::Normal, {}, Perdida::Cortada}, {Forma::Normal, {}, Perdida::Cortada}};
        t.web.dialogos.respuestas = {Respuesta::Si};
        emitir(*primera, QStringLiteral("0"), QStringLiteral("1,00"));
        ASSERT_EQ(archivos_ventas_pendientes().size(), 1) << t.cajas().join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(t.afip.autorizados.size(), antes + 1);
        t.afip.guionWsfe.clear();

        auto segunda = abrir(factura);
        t.web.dialogos.respuestas = {Respuesta::Si, Respuesta::No};
        emitir(*segunda, QStringLiteral("0"), QString::fromLatin1(caso.otra_vez));
        EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
        EXPECT_EQ(t.afip.autorizados.size(), antes + 1);
        EXPECT_EQ(notas_guardadas().size(), guardadas + 1);
        // The clerk does what the box says: pressed again only when told to.
        const bool otra_vez = !t.cajas().isEmpty() && t.cajas().last().contains(QStringLiteral("presione otra vez"));
        EXPECT_EQ(otra_vez, caso.notas == 2) << t.cajas().join(QLatin1Char('|')).toStdString();
        if (otra_vez) {
            t.web.dialogos.respuestas = {Respuesta::Si, Respuesta::No};
            hijo<QPushButton>(*segunda, "Command_notadecredito")->click();
            EXPECT_EQ(segunda->result(), QDialog::Accepted) << t.cajas().join(QLatin1Char('|')).toStdString();
        }
        EXPECT_EQ(t.afip.autorizados.size(), antes + caso.notas) << t.cajas().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(notas_guardadas().size(), guardadas + caso.notas);
    }
}

// A window opened while an earlier note of the invoice waited (so what it proposes at the
// other rates leaves that note out) presses once: the earlier note, which the service does not
// hold, is released, and the request fails before it is sent. The next press asks for the
// amounts split as the rows stored are, by what is left of the invoice now: 10,5 % and 27 %
// of 33,06 split by 22,10 and 12,70 are 21,00 and 12,06 (split by what was left with the
// earlier note, 20,99 and 12,07). The books' check after the test compares them.
TEST_F(NotaDeCredito, UnaNotaSeRepartePorLaMismaLecturaQueSeGuarda) {
    using Perdida = ServidorAfipPrueba::GuionWsfe::Perdida;
    const qint32 factura = factura_electronica(QStringLiteral("B"), {{10.5, 22.10}, {27, 12.70}});
    auto primera = abrir(factura);
    const QStringList antes = t.afip.autorizados.keys();
    t.afip.guionWsfe = {{}, {Forma::Normal, {}, Perdida::Cortada}, {Forma::Normal, {}, Perdida::Cortada}};
    t.web.dialogos.respuestas = {Respuesta::Si};
    emitir(*primera, QStringLiteral("0"), QStringLiteral("1,74"));
    ASSERT_EQ(archivos_ventas_pendientes().size(), 1) << t.cajas().join(QLatin1Char('|')).toStdString();
    for (const QString& clave : t.afip.autorizados.keys())
        if (!antes.contains(clave)) t.afip.autorizados.remove(clave);

    auto segunda = abrir(factura);
    ASSERT_EQ(texto(*segunda, "Text_iva_mitad"), QStringLiteral("33,06"));
    t.afip.guionWsfe = {{}, {Forma::Falla, QStringLiteral("Servicio no disponible")}};
    t.web.dialogos.respuestas = {Respuesta::Si};
    hijo<QPushButton>(*segunda, "Command_notadecredito")->click();
    ASSERT_TRUE(archivos_ventas_pendientes().isEmpty()) << t.cajas().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(t.afip.autorizados.isEmpty());
    t.afip.guionWsfe.clear();
    t.web.dialogos.respuestas = {Respuesta::Si, Respuesta::No};
    hijo<QPushButton>(*segunda, "Command_notadecredito")->click();
    ASSERT_EQ(segunda->result(), QDialog::Accepted) << t.cajas().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(filas_clientes(QStringLiteral("SELECT i.iva || ':' || printf('%.2f', -i.Precio_final) FROM Brisolvek_factura_items i JOIN "
                                            "Brisolvek_facturas f ON f.id = i.Factura_Id WHERE f.tipo = 'Nota de Crédito' ORDER BY i.iva")),
              (QStringList{QStringLiteral("10.5:21.00"), QStringLiteral("27.0:12.06")}));
}

// A window opened before another till stored a note of the invoice at 10,5 % alone presses for
// what is left at the other rates: the store reads the invoice again, and the tax authority is
// asked for that very split, rate by rate, as the note's rows store it. Split by the window's
// older reading (22,10 and 12,70), 24,80 would be asked as 15,75 and 9,05; what is left is 12,10
// and 12,70.
TEST_F(NotaDeCredito, LaAfipRecibeElRepartoDeLaLecturaQueSeGuarda) {
    notas_propias = true;  // the other till's note, stored without the service
    const qint32 factura = factura_electronica(QStringLiteral("B"), {{10.5, 22.10}, {27, 12.70}});
    auto vieja = abrir(factura);
    ASSERT_EQ(texto(*vieja, "Text_iva_mitad"), QStringLiteral("34,80"));
    {
        FacturaAcreditada f = leer_factura_acreditada(factura);
        const IvaNotaCredito iva = leer_iva_nota_credito();
        calcular_maximos(f, iva);
        DatosCabecera c = cabecera_nota_credito(0, 10, f, NotaAutorizada{QStringLiteral("76000000000001"), QStringLiteral("20250320"), 90, true}, iva);
        DatosItem i = items_nota_credito(0, 10, f, QStringLiteral("Otra caja"), iva).value(0);
        i.iva = QStringLiteral("10.5");
        i.venta_siva = QStringLiteral("-9.05");
        i.Precio_final = QStringLiteral("-10");
        c.Total = c.Total_facturado = QStringLiteral("-10");
        c.total_neto = QStringLiteral("-9.05");
        c.Total_iva = QStringLiteral("-0.95");
        guardar_venta(armar_venta_numerada(c, {i}, 90));
    }
    t.web.dialogos.respuestas = {Respuesta::Si, Respuesta::No};
    emitir(*vieja, QStringLiteral("0"), QStringLiteral("24,80"));
    ASSERT_EQ(vieja->result(), QDialog::Accepted) << t.cajas().join(QLatin1Char('|')).toStdString();
    // Per the service's rate code: base and VAT in cents, as asked and as stored.
    const auto centavos = [](const QString& texto) { return std::llround(texto.toDouble() * 100); };
    QMap<int, std::pair<qint64, qint64>> pedido, guardado;
    for (const QString& bloque : alicuotas_de(Internet_functions::sin_comentarios_xml(t.enviado(QStringLiteral("FECAESolicitar"))))) {
        const QStringList partes = bloque.split(QLatin1Char('|'));
        pedido[partes[0].toInt()] = {centavos(partes[1]), centavos(partes[2])};
    }
    const QString nota = valor_clientes(QStringLiteral("SELECT max(id) FROM Brisolvek_facturas WHERE tipo = 'Nota de Crédito'"));
    for (const QString& fila : filas_clientes(QStringLiteral("SELECT iva || '|' || venta_siva || '|' || Precio_final FROM Brisolvek_factura_items "
                                                             "WHERE Factura_Id = ?"),
                                              {nota})) {
        const QStringList partes = fila.split(QLatin1Char('|'));
        const int codigo = partes[0].toDouble() == 27 ? 6 : partes[0].toDouble() == 10.5 ? 4 : 5;
        const qint64 base = -centavos(partes[1]), total = -centavos(partes[2]);
        guardado[codigo] = {base, total - base};
    }
    EXPECT_EQ(pedido, guardado);
    EXPECT_EQ(pedido.size(), 2);
}

// The answer is lost after the service authorised the note, and the service holds it with the
// same buyer, date and total but the VAT split otherwise: net 8797,30 and VAT 1847,40 where the
// note asked 10644,70 / 1,21 = 8797,27 and the rest, 1847,43. The clerk is asked in words of a
// credit note, shown both sides as money, rates and buyers read. Taken as this note it is stored
// as the service holds it; while a stored note already holds that number, in whatever form it
// keeps its point of sale and number, it is not offered (each box's first answer is taken) and
// the voucher is never stored twice.
TEST_F(NotaDeCredito, ComprobanteConOtroRepartoSeDecideComoNotaDeCredito) {
    notas_propias = true;  // notes stored straight into the books, holding the service's numbers
    using Perdida = ServidorAfipPrueba::GuionWsfe::Perdida;
    t.afip.alRecibirWsfe = [this](const QString& operacion) {
        if (operacion != QLatin1String("FECompConsultar")) return;
        for (auto& a : t.afip.autorizados)
            if (a.impNeto == QLatin1String("8797.27")) ServidorAfipPrueba::repartir_de_otro_modo(a, QStringLiteral("8797.3"), QStringLiteral("1847.4"), 5);
    };
    const struct {
        const char* nombre;
        const char* punto;   // a stored note that holds the number: its point of sale (nullptr: none)
        const char* numero;  // and its number, "%1" the note's
    } casos[] = {
        {"ninguna otra la tiene", nullptr, nullptr},
        {"otra con el punto de venta 0003", "0003", "%1"},
        {"otra con el número con ceros", "3", "0000000%1"},
        {"otra con el número con un blanco", "3", " %1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        t.web.dialogos.llamadas.clear();
        const int numero = static_cast<int>(t.afip.autorizados.size()) + 1;
        const QString otra = QStringLiteral("OTRA-%1").arg(numero);
        if (c.punto) {
            ASSERT_TRUE(DB_Functions::ejecutar_sql(
                QStringLiteral("INSERT INTO Brisolvek_facturas (nro_ticket, fecha, letra, Puntoventa, tipo, nro_referencia, FE_CAE_numero, "
                               "FE_CAE_ID, Total, acredita_tipo, acredita_letra, acredita_punto_venta, acredita_numero) VALUES (9, '20260101', "
                               "'B', ?, 'Nota de Crédito', ?, '70000000000001', ?, -10644.7, 'Factura', 'B', 3, 99999)"),
                QStringLiteral("internal"), {QString::fromLatin1(c.punto), otra, QString::fromLatin1(c.numero).arg(numero)}));
        }
        auto d = abrir(factura_electronica(QStringLiteral("B"), {{21, 10644.70}}));
        t.afip.guionWsfe = {{}, {Forma::Normal, {}, Perdida::Cortada}};
        t.web.dialogos.respuestas = {Respuesta::Si};
        emitir(*d, QStringLiteral("10644,70"), QStringLiteral("0"));

        QList<DialogosGuion::Llamada> preguntas;
        for (const auto& l : t.web.dialogos.llamadas)
            if (l.titulo == QStringLiteral("Comprobante sin decidir")) preguntas << l;
        ASSERT_EQ(preguntas.size(), 1) << t.cajas().join(QStringLiteral("\n---\n")).toStdString();
        const QString texto = preguntas.first().texto;
        const qsizetype afip_tiene = texto.indexOf(QStringLiteral("La AFIP tiene"));
        ASSERT_GT(afip_tiene, 0) << texto.toStdString();
        const QString cual = QStringLiteral("Nota de Crédito B 00003-%1").arg(numero, 8, 10, QLatin1Char('0'));
        for (const QString& parte : {cual, QStringLiteral("total $ 10.644,70, neto $ 8.797,27, IVA $ 1.847,43\n"),
                                     QStringLiteral("IVA 21 %: base $ 8.797,27, IVA $ 1.847,43\n"), QStringLiteral("comprador: DNI 28123456")})
            EXPECT_TRUE(texto.left(afip_tiene).contains(parte)) << parte.toStdString() << "\n" << texto.toStdString();
        for (const QString& parte : {cual, QStringLiteral("total $ 10.644,70, neto $ 8.797,30, IVA $ 1.847,40\n"),
                                     QStringLiteral("IVA 21 %: base $ 8.797,30, IVA $ 1.847,40\n"), QStringLiteral("comprador: DNI 28123456")})
            EXPECT_TRUE(texto.mid(afip_tiene).contains(parte)) << parte.toStdString() << "\n" << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("es el de esta nota de crédito"))) << texto.toStdString();
        // A credit note has no sale and no cart (the point of sale is the voucher's).
        const QString sin_punto = QString(texto).remove(QStringLiteral("punto de venta"));
        EXPECT_FALSE(sin_punto.contains(QStringLiteral("venta"), Qt::CaseInsensitive)) << texto.toStdString();
        EXPECT_FALSE(sin_punto.contains(QStringLiteral("carrito"), Qt::CaseInsensitive)) << texto.toStdString();

        // The notes stored under that number at point of sale 3, by value.
        const QStringList con_el_numero =
            filas_clientes(QStringLiteral("SELECT nro_referencia || '|' || Total || '|' || IFNULL(total_neto, '') || '|' || IFNULL(Total_iva, '') || '|' || "
                                          "IFNULL(FE_alicuotas, '') FROM Brisolvek_facturas "
                                          "WHERE tipo = 'Nota de Crédito' AND CAST(TRIM(Puntoventa) AS INTEGER) = 3 AND "
                                          "CAST(TRIM(FE_CAE_ID) AS INTEGER) = ?"),
                           {numero});
        if (!c.punto) {
            EXPECT_EQ(preguntas.first().botones, Dialogos::Botones::SiNoCancelar);
            EXPECT_TRUE(texto.contains(QStringLiteral("Sí: es esta nota de crédito."))) << texto.toStdString();
            EXPECT_EQ(d->result(), QDialog::Accepted);
            EXPECT_EQ(con_el_numero, QStringList{QString::number(d->ID_Factura) + QStringLiteral("|-10644.7|-8797.3|-1847.4|5|8797.3|1847.4")});
        } else {
            EXPECT_EQ(preguntas.first().botones, Dialogos::Botones::AceptarCancelar);
            EXPECT_TRUE(texto.contains(QStringLiteral("ya es el de la nota de crédito guardada (referencia ") + otra)) << texto.toStdString();
            EXPECT_EQ(con_el_numero, QStringList{otra + QStringLiteral("|-10644.7|||")});
            EXPECT_TRUE(t.cajas().last().contains(QStringLiteral("no es el comprobante de esta nota de crédito"))) << t.cajas().last().toStdString();
        }
        EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
    }
    t.afip.alRecibirWsfe = nullptr;
}

// A note C (a monotributo shop's) is stored as the voucher the service holds: no VAT, its
// net its total, as the request carried it.
TEST_F(NotaDeCredito, UnaNotaCSeGuardaSinIvaComoLaPidio) {
    Configuracion_Fiscal::grabar(Configuracion_Fiscal::kTipoIva, QStringLiteral("M - RESPONSABLE MONOTRIBUTO"));
    auto d = abrir(factura_electronica(QStringLiteral("C"), {{21, 121}, {10.5, 110.5}}));
    // A voucher C states no VAT: its window speaks of none.
    for (const char* r : {"Label_IVA_lleno", "Label_IVA_Mitad"}) EXPECT_FALSE(rotulo(*d, r).contains(QStringLiteral("IVA al"))) << r;
    t.web.dialogos.respuestas = {Respuesta::Si, Respuesta::No};
    hijo<QPushButton>(*d, "Command_notadecredito")->click();
    ASSERT_EQ(d->result(), QDialog::Accepted) << t.cajas().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(t.valor(QStringLiteral("ImpTotal")), QStringLiteral("231.5"));
    EXPECT_EQ(t.valor(QStringLiteral("ImpNeto")), QStringLiteral("231.5"));
    EXPECT_EQ(t.valor(QStringLiteral("ImpIVA")), QStringLiteral("0"));
    const QString id = valor_clientes(QStringLiteral("SELECT max(id) FROM Brisolvek_facturas WHERE tipo = 'Nota de Crédito'"));
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT letra, Total, total_neto, Total_iva FROM Brisolvek_facturas WHERE id = ?"), {id}),
              QStringLiteral("C|-231.5|-231.5|0"));
}

// A C states no VAT: no message or line of its window names a VAT or a rate, while an A or B
// keeps its words (the other tests).
TEST_F(NotaDeCredito, LaVentanaDeUnaCNoHablaDeIva) {
    Configuracion_Fiscal::grabar(Configuracion_Fiscal::kTipoIva, QStringLiteral("M - RESPONSABLE MONOTRIBUTO"));
    const qint32 factura = factura_electronica(QStringLiteral("C"), {{21, 121}, {10.5, 110.5}});
    {
        auto d = abrir(factura);
        for (const auto& [nombre, importe] : {std::pair{"Text_iva_lleno", "500"}, std::pair{"Text_iva_mitad", "500"}}) {
            QLineEdit* caja = hijo<QLineEdit>(*d, nombre);
            caja->setText(QString::fromLatin1(importe));
            EXPECT_TRUE(ComprobacionSalida::comprobar(caja));
        }
        hijo<QPlainTextEdit>(*d, "Text_descripcion")->setPlainText(QStringLiteral("d"));
        emitir(*d, QStringLiteral("abc"), QStringLiteral("0"));
        emitir(*d, QStringLiteral("10"), QString());
        t.web.dialogos.respuestas = {Respuesta::Si, Respuesta::No};
        emitir(*d, QStringLiteral("100"), QStringLiteral("0"));
        ASSERT_EQ(d->result(), QDialog::Accepted) << t.cajas().join(QLatin1Char('|')).toStdString();
    }
    auto d = abrir(factura);
    emitir(*d, QStringLiteral("121"), QStringLiteral("0"));
    const QStringList cajas = t.cajas();
    EXPECT_EQ(cajas.mid(0, 4), (QStringList{QStringLiteral("El total de la nota de crédito no puede superar los $ 121"),
                                            QStringLiteral("El total de la nota de crédito del resto de la factura no puede superar los $ 110,5"),
                                            QStringLiteral("El Total de la Nota de Crédito no es un campo numerico."),
                                            QStringLiteral("El Total de la Nota de Crédito del resto de la factura no es un campo numerico.")}));
    EXPECT_EQ(rotulo(*d, "Label_acreditado"), QStringLiteral("Notas de crédito anteriores de esta factura: $ 100,00."));
    EXPECT_EQ(cajas.last(), QStringLiteral("No se puede generar la Nota de Crédito: la nota de crédito acredita $ 121,00 del primer total y de "
                                           "la factura C 00003-00000042 quedan por acreditar $ 21,00 de esa parte (las notas de crédito "
                                           "anteriores acreditaron $ 100,00)."));
    QStringList textos = cajas;
    for (QLabel* rotulo : d->findChildren<QLabel*>()) textos << rotulo->text();
    for (const QString& texto : textos) {
        EXPECT_FALSE(texto.contains(QStringLiteral("IVA al")) || texto.contains(QStringLiteral("IVA COMPLETO")) ||
                     texto.contains(QStringLiteral("MEDIO IVA")) || texto.contains(QLatin1Char('%')))
            << texto.toStdString();
    }
}

// Per rate, the notes against one invoice never credit more than it charged. An A of 17625
// (12100 at 21 %, 5525 at 10,5 %) credited 1210,50 at 21 % and 1000 at 10,5 %: the window
// proposes what is left (10889,50 and 4525,00) and says what was credited; issued, nothing
// is left and a further note is refused.
TEST_F(NotaDeCredito, LasNotasNoAcreditanMasQueLaFacturaPorTasa) {
    const qint32 factura = factura_electronica(QStringLiteral("A"), {{21, 12100}, {10.5, 5525}}, QStringLiteral("CUIT"),
                                               QStringLiteral("30712345671"));
    const FacturaAcreditada antes_de_las_notas = [&] {
        FacturaAcreditada f = leer_factura_acreditada(factura);
        calcular_maximos(f, leer_iva_nota_credito());
        return f;
    }();
    for (const auto& [lleno, mitad] : {std::pair{"1210,50", "0"}, std::pair{"0", "1000"}}) {
        auto d = abrir(factura);
        t.web.dialogos.respuestas = {Respuesta::Si, Respuesta::No};
        emitir(*d, QString::fromLatin1(lleno), QString::fromLatin1(mitad));
        ASSERT_EQ(d->result(), QDialog::Accepted) << t.cajas().join(QLatin1Char('|')).toStdString();
    }
    auto d = abrir(factura);
    EXPECT_EQ(texto(*d, "Text_iva_lleno"), QStringLiteral("10889,50"));
    EXPECT_EQ(texto(*d, "Text_iva_mitad"), QStringLiteral("4525,00"));
    EXPECT_EQ(rotulo(*d, "Label_de_IVA_LLENO"), QStringLiteral("de $10889,50"));
    QLabel* acreditado = hijo<QLabel>(*d, "Label_acreditado");
    EXPECT_FALSE(acreditado->isHidden());
    EXPECT_EQ(acreditado->text(), QStringLiteral("Notas de crédito anteriores de esta factura: $ 1000,00 con IVA al 10,5 % y $ 1210,50 con "
                                                 "IVA al 21 %."));
    EXPECT_EQ(hijo<QPlainTextEdit>(*d, "Text_descripcion")->toPlainText(), QStringLiteral("Crédito parcial de la factura A00003-00000042"));
    // One cent over what is left is refused before anything is asked.
    t.web.dialogos.llamadas.clear();
    t.afip.llamadasWsfe.clear();
    emitir(*d, QStringLiteral("10889,50"), QStringLiteral("4525,01"));
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_EQ(t.llamadas(QStringLiteral("FECAESolicitar")), 0);
    ASSERT_EQ(t.cajas().size(), 1);
    EXPECT_EQ(t.cajas().first(), QStringLiteral("No se puede generar la Nota de Crédito: la nota de crédito acredita $ 4525,01 con IVA al "
                                                "10,5 % y de la factura A 00003-00000042 quedan por acreditar $ 4525,00 con ese IVA (las "
                                                "notas de crédito anteriores acreditaron $ 1000,00 con IVA al 10,5 % y $ 1210,50 con IVA "
                                                "al 21 %)."));
    // What is left is issued; then nothing is left at either rate.
    t.web.dialogos.respuestas = {Respuesta::Si, Respuesta::No};
    emitir(*d, QStringLiteral("10889,50"), QStringLiteral("4525"));
    ASSERT_EQ(d->result(), QDialog::Accepted) << t.cajas().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(filas_clientes(QStringLiteral("SELECT i.iva || ':' || printf('%.2f', -sum(i.Precio_final)) FROM Brisolvek_factura_items i JOIN "
                                            "Brisolvek_facturas f ON f.id = i.Factura_Id WHERE f.tipo = 'Nota de Crédito' AND "
                                            "f.nro_referencia = ? GROUP BY i.iva ORDER BY i.iva"),
                             {QString::number(factura)}),
              (QStringList{QStringLiteral("10.5:5525.00"), QStringLiteral("21.0:12100.00")}));
    auto ultima = abrir(factura);
    EXPECT_EQ(texto(*ultima, "Text_iva_lleno"), QStringLiteral("0,00"));
    EXPECT_EQ(texto(*ultima, "Text_iva_mitad"), QStringLiteral("0,00"));

    // The module itself refuses, whatever the caller read before: a window opened before the
    // notes proposes the whole invoice, and the issue asks nothing of the tax authority.
    const struct {
        double lleno, mitad;
        const char* motivo;
    } casos[] = {
        {12100, 5525, "la nota de crédito acredita $ 12100,00 con IVA al 21 % y de la factura A 00003-00000042 no queda nada "
                           "por acreditar con ese IVA"},
        {0.01, 0, "la nota de crédito acredita $ 0,01 con IVA al 21 %"},
        {0, 0.01, "la nota de crédito acredita $ 0,01 con IVA al 10,5 %"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.motivo);
        bool pedida = false;
        const NotaGuardada guardada = Facturacion::salvar_Nota_de_Credito_en_DB(c.lleno, c.mitad, antes_de_las_notas, QStringLiteral("Otra"),
                                                                                [&](const FacturaAcreditada&, NotaAutorizada&) { return pedida = true; });
        EXPECT_FALSE(pedida);
        EXPECT_FALSE(guardada.autorizada);
        EXPECT_EQ(guardada.id, 0);
        EXPECT_TRUE(guardada.error.startsWith(QString::fromUtf8(c.motivo))) << guardada.error.toStdString();
    }
    EXPECT_EQ(notas_guardadas().size(), 3);
}

TEST_F(NotaDeCredito, FacturaInexistente) {
    auto d = abrir(987654);
    EXPECT_EQ(texto(*d, "Text_iva_lleno"), QStringLiteral("0,00"));
    EXPECT_EQ(texto(*d, "Text_iva_mitad"), QStringLiteral("0,00"));
    EXPECT_EQ(rotulo(*d, "Label_de_IVA_LLENO"), QStringLiteral("de $0,00"));
    EXPECT_EQ(hijo<QGroupBox>(*d, "Frame_ndc")->title(), QStringLiteral("Anulación de la factura "));
    EXPECT_TRUE(t.log().contains(QStringLiteral("El numero de factura pasado como parametro al formulario no produjo resultados (987654).")));
    hijo<QPushButton>(*d, "Command_notadecredito")->click();
    EXPECT_EQ(t.cajas(), QStringList{QStringLiteral("El total de la Nota de Crédito es 0.")});
    EXPECT_TRUE(t.afip.llamadasWsfe.isEmpty());
}

TEST_F(NotaDeCredito, RechazoDeLaAfipDejaElDialogoAbierto) {
    auto d = abrir(factura_electronica(QStringLiteral("B"), {{21, 121}, {10.5, 110.5}}));
    hijo<QPlainTextEdit>(*d, "Text_descripcion")->setPlainText(QStringLiteral("Devolución parcial"));
    t.afip.guionWsfe = {{Forma::Normal, {}}, {Forma::Observaciones, QStringLiteral("(10040) Comprobante asociado inexistente.")}};
    t.web.dialogos.respuestas = {Respuesta::Si};
    emitir(*d, QStringLiteral("60"), QStringLiteral("10"));
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_EQ(t.titulos(), (QStringList{QStringLiteral("Generar Nota de Crédito"), QStringLiteral("Error en los datos de la facturación"),
                                         QStringLiteral("Error en la AFIP")}));
    EXPECT_EQ(t.cajas().last(), QStringLiteral("Se produjo un error al intentar generar la Nota de Crédito en los servidores de la AFIP. "
                                               "Consulte el LOG para más información."));
    EXPECT_EQ(texto(*d, "Text_iva_lleno"), QStringLiteral("60"));
    EXPECT_EQ(texto(*d, "Text_iva_mitad"), QStringLiteral("10"));
    EXPECT_EQ(hijo<QPlainTextEdit>(*d, "Text_descripcion")->toPlainText(), QStringLiteral("Devolución parcial"));
    EXPECT_TRUE(notas_guardadas().isEmpty());
    EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());

    // Issuing again asks for a new number and stores the note.
    t.web.dialogos.respuestas = {Respuesta::Si, Respuesta::No};
    hijo<QPushButton>(*d, "Command_notadecredito")->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(notas_guardadas().size(), 1);
}

TEST_F(NotaDeCredito, ElControlDelGuardadoVaAntesDeLaAfip) {
    auto d = abrir(factura_electronica(QStringLiteral("B"), {{21, 121}}));
    INI_Functions::grabar_parametro_ini(QStringLiteral("IF_nc_B"), QStringLiteral("doce"));
    t.web.dialogos.respuestas = {Respuesta::Si};
    emitir(*d, QStringLiteral("121"), QStringLiteral("0"));
    EXPECT_TRUE(t.afip.llamadasWsfe.isEmpty());
    ASSERT_EQ(t.cajas().size(), 2);
    EXPECT_TRUE(t.cajas().last().contains(QStringLiteral("IF_nc_B")));
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_TRUE(notas_guardadas().isEmpty());
}

// Opened while another program holds the database: the cause is told and the dialog is not
// shown, instead of an invoice "ERROR (ERROR)" and a total of 0.
TEST_F(NotaDeCredito, AbiertoConLaBaseOcupadaDiceLaCausa) {
    const qint32 id = factura_electronica(QStringLiteral("B"), {{21, 121}});
    BaseTomadaPorOtroPrograma otro;
    ASSERT_TRUE(otro.tomada());
    FrmNotadeCredito d;
    d.ID_Factura = id;
    EXPECT_FALSE(d.Form_Load());
    EXPECT_EQ(t.cajas(), QStringList{QStringLiteral("No se puede generar la Nota de Crédito: no se pudo leer la factura en la base de datos "
                                                    "(la base de datos está en uso por otro programa). Intente nuevamente en unos momentos.")});
    EXPECT_EQ(t.web.dialogos.llamadas.last().icono, Dialogos::Icono::Critico);
}

// The note cannot be written down before the request (its folder cannot be made, as on a
// full disk): the cause, that nothing went to AFIP, and no word of a fiscal printer or of
// AFIP's servers.
TEST_F(NotaDeCredito, SinPoderAnotarlaNoSeEnviaNadaYSeDiceAsi) {
    auto d = abrir(factura_electronica(QStringLiteral("B"), {{21, 121}}));
    QDir(carpeta_ventas_pendientes()).removeRecursively();
    {
        QFile ocupa(carpeta_ventas_pendientes());
        ASSERT_TRUE(ocupa.open(QIODevice::WriteOnly));
    }
    t.web.dialogos.respuestas = {Respuesta::Si};
    emitir(*d, QStringLiteral("121"), QStringLiteral("0"));
    QFile::remove(carpeta_ventas_pendientes());
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_EQ(t.llamadas(QStringLiteral("FECAESolicitar")), 0);
    const QStringList cajas = t.cajas();
    ASSERT_EQ(cajas.size(), 2) << cajas.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(cajas.last().endsWith(QStringLiteral("No se envió nada a la AFIP."))) << cajas.last().toStdString();
    for (const QString& caja : cajas) {
        EXPECT_FALSE(caja.contains(QStringLiteral("Impresora Fiscal"))) << caja.toStdString();
        EXPECT_FALSE(caja.contains(QStringLiteral("servidores de la AFIP"))) << caja.toStdString();
    }
    EXPECT_TRUE(notas_guardadas().isEmpty());
}

// Authorised, then the database is held by another program: the clerk reads the cause in
// Spanish with the CAE, and the note waits pending.
TEST_F(NotaDeCredito, BaseOcupadaTrasAutorizarEnCastellano) {
    auto d = abrir(factura_electronica(QStringLiteral("B"), {{21, 121}}));
    t.web.dialogos.respuestas = {Respuesta::Si};
    // Taken while the dialog waits for AFIP's answers (the requests are on their way).
    std::optional<BaseTomadaPorOtroPrograma> otro;
    QTimer::singleShot(0, [&] { otro.emplace(); });
    emitir(*d, QStringLiteral("121"), QStringLiteral("0"));
    otro.reset();
    const QString cae = d->nota().cae;
    ASSERT_FALSE(cae.isEmpty()) << t.cajas().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(t.cajas().last().contains(QStringLiteral("pero no se pudo guardar en la base de datos: la base de datos está en uso por otro "
                                                         "programa")))
        << t.cajas().last().toStdString();
    EXPECT_FALSE(t.cajas().last().contains(QStringLiteral("database is locked")));
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(archivos_ventas_pendientes().size(), 1);
}

// The log runs out of room at two moments of an authorised note (the database, smaller, still
// stores): right after the answer, or once the note is committed. Either way the note is
// stored once, and a press of the clerk after the log takes lines again issues no second one.
TEST_F(NotaDeCredito, LogSinLugarTrasAutorizarNoEmiteOtraNota) {
    const QString log = General_Functions::ruta_log();
    for (const bool trasGuardar : {false, true}) {
        SCOPED_TRACE(trasGuardar ? "tras guardar" : "tras la respuesta");
        t.web.dialogos.llamadas.clear();
        auto d = abrir(factura_electronica(QStringLiteral("B"), {{21, 121}}));
        const qsizetype antes = notas_guardadas().size();
        const int pedidas = t.llamadas(QStringLiteral("FECAESolicitar"));
        // A log longer than the database and its journal can grow to: limited to its own size,
        // only the log refuses.
        {
            QFile archivo(log);
            ASSERT_TRUE(archivo.open(QIODevice::Append));
            const qint64 base = QFileInfo(DB_Functions::cadena_conexion_clientes()).size();
            const QByteArray linea(1000, 'x');
            while (archivo.size() < 2 * base + 4000000) archivo.write(linea + '\n');
        }
        std::unique_ptr<LimiteTamanoArchivos> lleno;
        const auto llenar = [&] {
            if (!lleno) lleno = std::make_unique<LimiteTamanoArchivos>(QFileInfo(log).size());
        };
        auto& servicios = servicios_fiscales();
        const auto enviar = servicios.FE_enviar_wsfe;
        servicios.FE_enviar_wsfe = [&](const QString& url, const QString& operacion, const QString& pedido) {
            const QString respuesta = enviar(url, operacion, pedido);
            if (!trasGuardar && operacion == QLatin1String("FECAESolicitar")) llenar();
            return respuesta;
        };
        // The kept connection, which the store uses once this one lets it go.
        sqlite3* manejador = nullptr;
        {
            DB_Functions::Conexion conexion;
            conexion.abrir(QStringLiteral("internal"));
            manejador = DB_Functions::manejador_sqlite(conexion.base());
        }
        std::function<void()> alConfirmar = [&] {
            if (trasGuardar) llenar();
        };
        sqlite3_commit_hook(
            manejador, [](void* f) { return (*static_cast<std::function<void()>*>(f))(), 0; }, &alConfirmar);
        t.web.dialogos.respuestas = {Respuesta::Si, Respuesta::No};
        // The button clicked on the dialog shown; a log error that left the click would reach
        // the application, which says so.
        d->show();
        hijo<QLineEdit>(*d, "Text_iva_lleno")->setText(QStringLiteral("121"));
        hijo<QLineEdit>(*d, "Text_iva_mitad")->setText(QStringLiteral("0"));
        try {
            QTest::mouseClick(hijo<QPushButton>(*d, "Command_notadecredito"), Qt::LeftButton);
        } catch (const General_Functions::ErrorLog& e) {
            General_Functions::avisar_error_log(e);
        }
        sqlite3_commit_hook(manejador, nullptr, nullptr);
        lleno.reset();
        servicios.FE_enviar_wsfe = enviar;
        ASSERT_EQ(t.llamadas(QStringLiteral("FECAESolicitar")), pedidas + 1);
        // The note exists: nothing tells the clerk to try again.
        for (const QString& caja : t.cajas()) EXPECT_FALSE(caja.contains(QStringLiteral("vuelva a intentar"))) << caja.toStdString();
        // The clerk presses again while the dialog is still there.
        if (d->result() != QDialog::Accepted) {
            t.web.dialogos.respuestas = {Respuesta::Si, Respuesta::No};
            emitir(*d, QStringLiteral("121"), QStringLiteral("0"));
        }
        guardar_ventas_pendientes();
        EXPECT_EQ(t.llamadas(QStringLiteral("FECAESolicitar")), pedidas + 1);
        EXPECT_EQ(notas_guardadas().size(), antes + 1);
    }
}

// The most each box may credit reads whole beside it, on one line, for an invoice of millions.
TEST_F(NotaDeCredito, ElMaximoDeCadaCajaSeLeeEntero) {
    auto d = abrir(factura_electronica(QStringLiteral("B"), {{21, 9876543.21}, {10.5, 1234567.89}}));
    for (const char* nombre : {"Label_de_IVA_LLENO", "Label_de_IVA_MITAD"}) {
        SCOPED_TRACE(nombre);
        const QLabel* maximo = hijo<QLabel>(*d, nombre);
        EXPECT_TRUE(maximo->text().startsWith(QStringLiteral("de $"))) << maximo->text().toStdString();
        EXPECT_FALSE(maximo->wordWrap());
        EXPECT_LE(maximo->fontMetrics().horizontalAdvance(maximo->text()), maximo->width()) << maximo->text().toStdString();
    }
}
