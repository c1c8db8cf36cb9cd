// A cart made into a document from a template: the figures (discount, rounding per line,
// whole quantities, VAT captions, saved-cart mark), the kind and file name, and the whole
// export with its messages, log lines and failures; and the templates that ship with the
// program, filled by that export without a placeholder left.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "carritos_prueba.h"
#include "carts/exportacion_word.h"
#include "carts/replace_word.h"
#include "core/carpetas.h"
#include "core/errores.h"
#include "core/log.h"
#include "documento_word_prueba.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"

using namespace Exportacion_Word;
using namespace CarritosPrueba;
using Documento_Word::Reemplazo;

namespace {

// Builds a cart line from texts in the shop's notation, with a decimal comma. The code is fixed as
// "C1" and the article defaults to "Art", which is why the expected rows below repeat those two
// values.
LineaCarrito linea_c(const char* cantidad, const char* precio, const char* importe, const char* articulo = "Art") {
    return {t(cantidad), t("C1"), t(articulo), t(precio), t(importe)};
}

TEST(ExportacionWordCifras, FactorDeDescuento) {
    const struct {
        const char* texto;
        // The factor multiplies a price, so 12,5 % off gives 1 − 12,5 / 100 = 0,875. Empty or
        // unreadable text means no discount (1,0) rather than a failure, unlike the VAT and the
        // cart's own figures, which throw.
        double factor;
    } casos[] = {{"", 1.0}, {"abc", 1.0}, {"10", 0.9}, {"12,5", 0.875}, {"0", 1.0}};
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(factor_descuento(t(c.texto)), c.factor) << c.texto;
}

TEST(ExportacionWordCifras, ElTotalSeRedondeaUnaVezYLasLineasLoReparten) {
    // 0,125 + 0,125 is 0,25: one rounding of the total; the lines share it to the cent (the
    // first takes the cent left over); the article count adds the quantities as the cart's
    // "Cant. Art.:" does.
    const Cifras c = calcular_cifras({linea_c("2,5", "0,125", "0,125"), linea_c("3,5", "0,125", "0,125")}, 1.0, t("21"));
    EXPECT_DOUBLE_EQ(c.total, 0.25);
    EXPECT_DOUBLE_EQ(c.articulos, 6.0);  // 2,5 + 3,5
    // Fractions are added as they are, 0,5 + 2,25 = 2,75; rounding either quantity first would
    // give another count.
    EXPECT_DOUBLE_EQ(calcular_cifras({linea_c("0,5", "1", "0,5"), linea_c("2,25", "1", "2,25")}, 1.0, t("21")).articulos, 2.75);
    // Row 0 holds the column captions, so two cart lines make three rows and the first line is row
    // 1.
    ASSERT_EQ(c.tabla.size(), 3u);
    // Each printed price times its quantity gives the printed amount: 2,5 × 0,05 = 0,125 → 0,13;
    // 3,5 × 0,034 = 0,119 → 0,12 (0,03 would give 0,11).
    EXPECT_EQ(c.tabla[1], (QStringList{t("2,5"), t("C1"), t("Art"), t("0,05"), t("0,13")}));
    EXPECT_EQ(c.tabla[2], (QStringList{t("3,5"), t("C1"), t("Art"), t("0,034"), t("0,12")}));
    // The table without prices keeps the same row order and drops the last two columns, unit price
    // and amount.
    EXPECT_EQ(c.tabla_sp[2], (QStringList{t("3,5"), t("C1"), t("Art")}));
    // A sale note shows the stored sale's total, its surcharge on the prices.
    const Cifras venta = calcular_cifras({linea_c("3", "33,33", "99,99")}, 1.1, t("21"), 10999);
    // The fourth argument is the stored total in cents: 10999 is 109,99. The line's own figure,
    // 99,99 × 1,1 = 109,989, rounds to the same amount, so the single line has no cent to absorb.
    EXPECT_DOUBLE_EQ(venta.total, 109.99);
    // 33,33 × 1,1 = 36,663: 3 × 36,66 would print 109,98, so the price used is printed.
    EXPECT_EQ(venta.tabla[1], (QStringList{t("3"), t("C1"), t("Art"), t("36,663"), t("109,99")}));
}

// The printed unit price times the quantity is the printed amount, to the cent.
TEST(ExportacionWordCifras, PrecioPorCantidadEsElImporte) {
    // The inputs and the expected prints are texts, so the comparison also covers the comma, the
    // number of decimals and the trailing zeros, as in "85,00" or "5,887".
    struct Caso {
        const char *cantidad, *precio, *importe;
        double factor;
        const char *precio_impreso, *importe_impreso;
    };
    const Caso casos[] = {
        // 3 × 5,35 × 1,1 = 17,655 → 17,66; 5,885 → 5,89 would print 17,67; 3 × 5,887 = 17,661.
        {"3", "5,35", "16,05", 1.1, "5,887", "17,66"},
        // 10 × 100 × 0,85 = 850: the price to cents already gives it.
        {"10", "100", "1000", 0.85, "85,00", "850,00"},
        // 1,5 × 12,35 = 18,525 → 18,53; 1,5 × 12,35 = 18,525 rounds to it.
        {"1,5", "12,35", "18,525", 1.0, "12,35", "18,53"},
        // 7 × 1,99 × 0,9 = 12,537 → 12,54; 1,791 → 1,79 prints 12,53; 12,54 / 7 = 1,7914: 1,791 × 7 = 12,537.
        {"7", "1,99", "13,93", 0.9, "1,791", "12,54"},
        // Near the bound on a price: 100.000.000 × 9832,35, every figure exact.
        {"100000000", "9832,35", "983235000000", 1.0, "9832,35", "983235000000,00"},
        {"101704,25", "9832350", "999991782487,5", 1.0, "9832350,00", "999991782487,50"},
        // A line of sixteen digits: 1,005 × 194306632856,96 = 195278166021,2448 is quoted at ,24
        // (read through fifteen digits it would be ,245 and ,25).
        {"1,005", "194306632856,96", "195278166021,2448", 1.0, "194306632856,96", "195278166021,24"},
    };
    for (const Caso& caso : casos) {
        // The price is different in each case, so it is enough to tell which one failed.
        SCOPED_TRACE(caso.precio);
        const Cifras c = calcular_cifras({linea_c(caso.cantidad, caso.precio, caso.importe)}, caso.factor, t("21"));
        // Row 1 is the single cart line; column 3 is its unit price and column 4 its amount.
        EXPECT_EQ(c.tabla[1][3], t(caso.precio_impreso));
        EXPECT_EQ(c.tabla[1][4], t(caso.importe_impreso));
    }
}

TEST(ExportacionWordCifras, ElDescuentoSeAplicaACadaPrecio) {
    // The text "10" becomes the factor 0,9, so 10 × 0,9 = 9,00 per unit and 40000 × 9,00 =
    // 360000,00. The line's stored amount, 400000, is before the discount and must not be printed
    // as it is.
    const Cifras c = calcular_cifras({linea_c("40000", "10", "400000")}, factor_descuento(t("10")), t("21"));
    EXPECT_EQ(c.tabla[1][3], t("9,00"));  // money: two decimals
    EXPECT_EQ(c.tabla[1][4], t("360000,00"));
    EXPECT_DOUBLE_EQ(c.total, 360000.0);
    EXPECT_DOUBLE_EQ(c.articulos, 40000.0);  // no 16-bit limit
}

TEST(ExportacionWordCifras, LeyendasDelIvaYCarritoVacio) {
    // An empty cart is valid input: the table still has its caption row and both totals are zero.
    const Cifras sinIva = calcular_cifras({}, 1.0, t("0"));
    EXPECT_EQ(sinIva.tabla.size(), 1u);
    // A VAT of zero is written into both captions, while any reader of the 21 % case below sees
    // just "c/IVA". The space at the end of the unit price caption is part of the expected text.
    EXPECT_EQ(sinIva.tabla[0][3], t("Precio Unit. (c/IVA 0%) "));
    EXPECT_EQ(sinIva.tabla[0][4], t("Importe (c/IVA 0%)"));
    EXPECT_EQ(sinIva.total, 0.0);
    EXPECT_EQ(sinIva.articulos, 0.0);
    const Cifras conIva = calcular_cifras({}, 1.0, t("21"));
    EXPECT_EQ(conIva.tabla[0][3], t("Precio Unit. (c/IVA) "));
    EXPECT_EQ(conIva.tabla[0][4], t("Importe (c/IVA)"));
}

TEST(ExportacionWordCifras, TextosQueNoSonNumerosFallan) {
    // The VAT is read even when the cart has no lines, so an empty or non-numeric one throws
    // before there is anything to price.
    EXPECT_THROW(calcular_cifras({}, 1.0, QString()), ErrorBrisolvek);
    EXPECT_THROW(calcular_cifras({}, 1.0, t("veintiuno")), ErrorBrisolvek);
    // From here on the VAT is good and one of the line's three figures is not: the quantity, then
    // the price, then the amount. An empty price counts as unreadable and is not taken as zero.
    EXPECT_THROW(calcular_cifras({linea_c("dos", "1", "2")}, 1.0, t("21")), ErrorBrisolvek);
    EXPECT_THROW(calcular_cifras({linea_c("2", "", "2")}, 1.0, t("21")), ErrorBrisolvek);
    EXPECT_THROW(calcular_cifras({linea_c("2", "1", "x")}, 1.0, t("21")), ErrorBrisolvek);
}

TEST(ExportacionWordCifras, MarcadoresEnSuOrdenYMarcaDeCarritoGuardado) {
    DatosDocumento d;
    d.fecha = QDate(2026, 3, 5);
    d.tipo_doc = t("DNI");
    // The placeholder for the cart number takes just what follows "Carrito guardado: ", as the
    // last pair below shows.
    d.leyenda_carrito = t("Carrito guardado: 260305-101010");
    const auto r = reemplazos(d, calcular_cifras({linea_c("1", "12,5", "12,5")}, 1.0, t("21")));
    // The order of the pairs is checked by position, so adding or moving a placeholder means
    // updating the indexes used here.
    ASSERT_EQ(r.size(), 12u);
    // The printed date pads day and month to two digits, 05/03/2026, which the time stamp in the
    // file name does not do.
    EXPECT_EQ(r.front(), (Reemplazo{t("%BVK_FECHA%"), t("05/03/2026")}));
    EXPECT_EQ(r[8], (Reemplazo{t("%BVK_CARRITO_TOTAL%"), t("12,50")}));
    EXPECT_EQ(r[10], (Reemplazo{t("%BVK_TIPO_DOC%"), t("DNI")}));
    EXPECT_EQ(r.back(), (Reemplazo{t("%BVK_CARRITO_NUMERO%"), t("260305-101010")}));
    // Without the legend the pair must stay in the list with an empty value, so that the
    // placeholder is blanked in the document. If the pair were dropped, back() would be the "DNI"
    // pair and the check below would fail.
    d.leyenda_carrito.clear();
    EXPECT_EQ(reemplazos(d, Cifras{}).back().second, QString());
}

TEST(ExportacionWordNombres, TipoPorModoEnCualquierCaja) {
    const struct {
        const char* modo;
        const char* carpeta;
        bool nota;
    } casos[] = {{"NOTADEVENTA", "Notas de venta", true}, {"notaDeVenta", "Notas de venta", true}, {"REMITOS", "Remitos", false},
                 {"remitos", "Remitos", false},           {"PRINTER", "Presupuestos", false},  {"", "Presupuestos", false},
                 {"REMITO", "Presupuestos", false}};
    // The mode is compared whole and without regard to case. "REMITO", without its final S, is not
    // a known mode and falls back to a quotation, as "PRINTER" and the empty text do.
    for (const auto& c : casos) {
        const TipoDocumento tipo = tipo_documento(t(c.modo));
        EXPECT_EQ(tipo.carpeta, t(c.carpeta)) << c.modo;
        EXPECT_EQ(tipo.nota_de_venta, c.nota) << c.modo;
    }
}

TEST(ExportacionWordNombres, SelloYNombreDeArchivo) {
    const QDateTime momento(QDate(2026, 3, 5), QTime(9, 7, 2));
    // The parts are joined without padding: 2026, 3, 5, 9, 7, 2 give 202635972. Different moments
    // can therefore share a stamp: 11 January and 1 November 2026 both start with 2026111. The
    // stamp alone does not make a name unique.
    EXPECT_EQ(sello_tiempo(momento), t("202635972"));
    // The customer's name goes in unchanged, so one that ends in a full stop leaves two before
    // "docx". The folder is the plural "Remitos" and the file's prefix the singular "Remito".
    EXPECT_EQ(ruta_documento(t("/w"), tipo_documento(t("REMITOS")), momento, t("Pérez Hnos.")),
              t("/w/Remitos/Remito_202635972_Pérez Hnos..docx"));
    // An empty name keeps the underscore before it, so the file ends in "_.docx".
    EXPECT_EQ(ruta_documento(t("/w"), tipo_documento(QString()), momento, QString()), t("/w/Presupuestos/Presupuesto_202635972_.docx"));
    // A non-empty reason means the name is refused. The list covers both path separators, the
    // other characters Windows forbids in file names, and control characters such as tab and
    // newline.
    for (const char* malo : {"a/b", "a\\b", "..\\x", "a:b", "a<b", "a>b", "a\"b", "a|b", "a?b", "a*b", "a\tb", "a\nb"})
        EXPECT_FALSE(motivo_nombre_invalido(t(malo)).isEmpty()) << malo;
    // An empty name is allowed, and so is "..": it lands after the prefix and the stamp, inside a
    // longer file name, where it is not a step up to the parent folder.
    for (const char* bueno : {"", "Pérez & Hijos S.A.", "..", "O'Brien (sucursal 2)"})
        EXPECT_TRUE(motivo_nombre_invalido(t(bueno)).isEmpty()) << bueno;
}

// ---- The whole export on real files ----

class ReplaceWordExport : public ::testing::Test {
protected:
    // Prepares the settings, a cart of two lines marked as saved, and a template on disk.
    // GoogleTest builds a new fixture for each test, so files, cart and recorded messages do not
    // pass from one test to the next.
    ReplaceWordExport() {
        ajustes_base();
        ajustes({{"IF_IDFiscal", "Ferretería Sur|CUIT 20-12345678-6"}});
        // The first four values are quantity, article, price and amount, and the last is the code.
        // The lines come to 2 × 10,5 = 21 and 1 × 3 = 3, so the cart is worth 24 before any
        // discount and holds 3 articles.
        carrito.agregar({"2", "Tornillo", "10,5", "21", "21", "0", "", "", "", "", "T-6"});
        carrito.agregar({"1", "Tuerca", "3", "3", "21", "0", "", "", "", "", "N-1"});
        // The saved-cart mark is read from the grid's totals caption; this is where the number
        // 260305-101010 expected in the documents comes from.
        carrito.grilla.SetTotalsLineCaption(1, t("Carrito guardado: 260305-101010"));
        // Three paragraphs mix placeholders with plain text, and the table placeholder has a
        // paragraph to itself. The tests read the results back by paragraph position, so the order
        // matters.
        const QString cuerpo =
            DocumentoWordPrueba::parrafo(t("%BVK_CLIENTE_NOMBRE% %BVK_TIPO_DOC% %BVK_CLIENTE_CUIT%")) +
            DocumentoWordPrueba::parrafo(t("Total %BVK_CARRITO_TOTAL% Art %BVK_CARRITO_ARTICULOS% Nro %BVK_CARRITO_NUMERO%")) +
            DocumentoWordPrueba::parrafo(t("%BVK_REGISTRADO_A_NOMBRE_DE% / %BVK_CARRITO_NOMBRE%")) +
            DocumentoWordPrueba::parrafo(t("%BVK_CARRITO_TABLA%"));
        plantilla = carpeta.archivo(t("Presupuesto modelo.docx"));
        DocumentoWordPrueba::escribir_zip(plantilla, DocumentoWordPrueba::partes(DocumentoWordPrueba::documento(cuerpo)));
    }

    // Runs the export with fixed customer data, changing just the template, name, mode and
    // discount. The name is passed both directly and in the dialog's data, and the two must agree.
    // The fixture's `usuario` is handed over too, and the export may fill it in.
    bool exportar(const QString& plantillaUsada, const QString& nombre, const QString& whocalls, const QString& descuento = {}) {
        const DialogoDocumento dialogo{descuento, t("CUIT"), nombre, whocalls, {}, {}};
        return replace_word(plantillaUsada, carrito.grilla, nombre, t("20-12345678-6"), t("Calle 1"), t("Lanús"), usuario,
                            t("1"), t("Gracias"), dialogo);
    }
    // Hidden files are listed as well, so a hidden temporary left behind by an export would upset
    // the counts.
    QStringList archivos(const QString& sub) const {
        return QDir(carpeta.archivo(sub)).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // A log that cannot be opened reads as empty text, so a check that something is absent also
    // passes when nothing was logged.
    QString log() const {
        QFile f(General_Functions::ruta_log());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    CarritoSuelto carrito;
    QString plantilla;
    // Starts empty. The export then takes the holder from the IF_IDFiscal setting and leaves it
    // here; a value already present is kept.
    QString usuario;
};

TEST_F(ReplaceWordExport, PresupuestoCompleto) {
    ASSERT_TRUE(exportar(plantilla, t("Pérez & Hijos"), t("Printer"), t("10")));
    const QStringList hechos = archivos(t("Presupuestos"));
    ASSERT_EQ(hechos.size(), 1);
    EXPECT_TRUE(hechos[0].startsWith(t("Presupuesto_"))) << hechos[0].toStdString();
    EXPECT_TRUE(hechos[0].endsWith(t("_Pérez & Hijos.docx"))) << hechos[0].toStdString();
    const QString ruta = carpeta.archivo(t("Presupuestos/") + hechos[0]);

    // The result is opened as a zip and its main text parsed again, so the test sees what was
    // really written to disk.
    const auto c = DocumentoWordPrueba::contenido(DocumentoWordPrueba::leer_zip(ruta).value(t("word/document.xml")));
    ASSERT_TRUE(c.error.isEmpty());
    // 21 × 0,9 = 18,9 and 3 × 0,9 = 2,7.
    EXPECT_EQ(c.parrafos.value(0), t("Pérez & Hijos CUIT 20-12345678-6"));
    // 18,90 + 2,70 = 21,60 is the discounted total, and 2 + 1 = 3 the article count.
    EXPECT_EQ(c.parrafos.value(1), t("Total 21,60 Art 3 Nro 260305-101010"));
    EXPECT_EQ(c.parrafos.value(2), t("Ferretería Sur|CUIT 20-12345678-6 / 1"));
    ASSERT_EQ(c.tablas.size(), 1u);
    EXPECT_EQ(c.tablas[0].filas.size(), 3u);
    // 10,5 × 0,9 = 9,45, and 2 × 9,45 = 18,90, so two decimals are enough for this price.
    EXPECT_EQ(c.tablas[0].filas[1], (QStringList{t("2"), t("T-6"), t("Tornillo"), t("9,45"), t("18,90")}));
    EXPECT_EQ(usuario, t("Ferretería Sur|CUIT 20-12345678-6"));

    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Información correctamente exportada."));
    EXPECT_EQ(dialogos.llamadas[0].texto,
              t("Se termino de exportar el carrito utilizando el template seleccionado. El archivo generado se encuentra en: ") + ruta);
    // The expected text goes through the same preparation as the logged one, so the two can be
    // compared as they stand in the log.
    EXPECT_TRUE(log().contains(General_Functions::preparar_mensaje_log(t("Se establecio que el descuento es = 0,9."))));
    EXPECT_TRUE(log().contains(t("Reportes - Se exporto a word usando el template: ") + ruta));
}

TEST_F(ReplaceWordExport, NotaDeVentaSinMensajeYRemitoEnSuCarpeta) {
    // With a holder already set, the export must not replace it with the one from the settings.
    usuario = t("Otro titular");
    ASSERT_TRUE(exportar(plantilla, t("Cliente"), t("NotaDeVenta")));
    EXPECT_EQ(archivos(t("Notas de venta")).size(), 1);
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
    EXPECT_EQ(usuario, t("Otro titular"));
    // An empty customer name does not stop the export; it just leaves nothing between the last
    // underscore and the extension.
    ASSERT_TRUE(exportar(plantilla, QString(), t("REMITOS")));
    ASSERT_EQ(archivos(t("Remitos")).size(), 1);
    EXPECT_TRUE(archivos(t("Remitos"))[0].endsWith(t("_.docx")));
}

// A document whose name another one already has (written in the same second, or at a time the
// stamp runs together alike) keeps the other one and takes a numbered name; the clerk is told
// which, even for a sale note, which otherwise says nothing.
TEST_F(ReplaceWordExport, UnNombreTomadoNoSeReemplazaYSeDiceCual) {
    const struct {
        const char* modo;
        const char* carpeta;
        const char* prefijo;
    } casos[] = {{"Printer", "Presupuestos", "Presupuesto_"}, {"NotaDeVenta", "Notas de venta", "Nota de venta_"},
                 {"REMITOS", "Remitos", "Remito_"}};
    for (const auto& c : casos) {
        // The names of the next seconds are taken, so the export meets a taken name however
        // long it waits for the clock.
        ASSERT_TRUE(QDir(carpeta.ruta()).mkpath(t(c.carpeta)));
        // The clock is read before the names are made, so the 30 names start at or before the
        // second in which the export runs.
        const QDateTime ahora = QDateTime::currentDateTime();
        // Being a set, it counts distinct names, so the file count below would still be right if
        // two stamps came out the same.
        QSet<QString> previos;
        for (int s = 0; s < 30; ++s) {
            const QString nombre = QFileInfo(ruta_documento(carpeta.ruta(), tipo_documento(t(c.modo)), ahora.addSecs(s), t("Cliente Prueba"))).fileName();
            previos << nombre;
            carpeta.escribir(t(c.carpeta) + QLatin1Char('/') + nombre, "el documento anterior");
        }
        // Leaves just this mode's two messages to be counted further down.
        dialogos.llamadas.clear();
        ASSERT_TRUE(exportar(plantilla, t("Cliente Prueba"), t(c.modo))) << c.modo;
        // Within the same second, the second export finds both the plain name and "(2)" taken and
        // goes on to "(3)". If the second has changed, it gets "(2)" with another stamp. Both
        // endings are accepted below for that reason.
        ASSERT_TRUE(exportar(plantilla, t("Cliente Prueba"), t(c.modo))) << c.modo;
        const QStringList hechos = archivos(t(c.carpeta));
        // Two more files than before shows that neither export replaced an earlier one nor left
        // anything extra behind.
        ASSERT_EQ(hechos.size(), previos.size() + 2) << c.modo;
        for (const QString& previo : previos)
            EXPECT_EQ(carpeta.leer(t(c.carpeta) + QLatin1Char('/') + previo), QByteArray("el documento anterior")) << previo.toStdString();
        QStringList nuevos;
        for (const QString& hecho : hechos)
            if (!previos.contains(hecho)) nuevos << hecho;
        ASSERT_EQ(nuevos.size(), 2) << c.modo;
        for (const QString& nuevo : nuevos) {
            EXPECT_TRUE(nuevo.startsWith(t(c.prefijo))) << nuevo.toStdString();
            EXPECT_TRUE(nuevo.endsWith(t("_Cliente Prueba (2).docx")) || nuevo.endsWith(t("_Cliente Prueba (3).docx"))) << nuevo.toStdString();
            EXPECT_TRUE(DocumentoWordPrueba::leer_zip(carpeta.archivo(t(c.carpeta) + QLatin1Char('/') + nuevo)).contains(t("word/document.xml")));
        }
        // Each export said which name it took instead.
        ASSERT_EQ(dialogos.llamadas.size(), 2) << c.modo;
        // The folder is listed by name, which need not be the order of the exports: a stamp ending
        // in 10 sorts before one ending in 9. Each message may therefore name either of the two
        // new files.
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(dialogos.llamadas[i].texto.contains(t("que no se reemplazó: este se guardó como \"") + nuevos.value(i) + QLatin1Char('"')) ||
                        dialogos.llamadas[i].texto.contains(t("que no se reemplazó: este se guardó como \"") + nuevos.value(1 - i) + QLatin1Char('"')))
                << dialogos.llamadas[i].texto.toStdString();
        }
    }
}

TEST_F(ReplaceWordExport, FallasNoEscribenNadaYDejanElDialogoAbierto) {
    carpeta.escribir(t("texto.docx"), "no es un documento");
    carpeta.escribir(t("vacio.docx"), "");
    carpeta.escribir(t("viejo.docx"), QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(512, '\0'));
    // A well-formed zip with its usual parts except the main text, so opening it works and the
    // failure comes later, when that text is looked for.
    QMap<QString, QByteArray> sinPrincipal = DocumentoWordPrueba::partes(QByteArray());
    sinPrincipal.remove(t("word/document.xml"));
    // Checked because a template that was never written would also make the export fail, and the
    // case would pass for the wrong reason.
    ASSERT_TRUE(DocumentoWordPrueba::escribir_zip(carpeta.archivo(t("sin_documento.docx")), sinPrincipal));
    // 50.000 elements one inside the other: a few KB once compressed.
    ASSERT_TRUE(DocumentoWordPrueba::escribir_zip(
        carpeta.archivo(t("anidado.docx")),
        DocumentoWordPrueba::partes(DocumentoWordPrueba::documento(t("<w:sdt><w:sdtContent>").repeated(25000) + t("<w:p/>") +
                                                                   t("</w:sdtContent></w:sdt>").repeated(25000)))));
    // Each case breaks one thing and leaves the rest usable. They fall into two groups by message:
    // those that cannot produce the document, a bad VAT among them, and those that cannot save it,
    // because of the folder or the customer's name.
    const struct {
        const char* caso;
        const char* plantilla;  // empty: the fixture's
        const char* nombre;
        const char* iva;
        bool carpetaEsArchivo;
        bool mensajeGuardar;  // a failed save shows the save-error message
    } casos[] = {
        {"sin plantilla", "Ninguno", "Cliente", "21", false, false},
        {"no es docx", "texto.docx", "Cliente", "21", false, false},
        {"vacio", "vacio.docx", "Cliente", "21", false, false},
        {"doc viejo", "viejo.docx", "Cliente", "21", false, false},
        {"sin texto principal", "sin_documento.docx", "Cliente", "21", false, false},
        {"anidado sin fin", "anidado.docx", "Cliente", "21", false, false},
        {"iva no numerico", "", "Cliente", "veintiuno", false, false},
        {"carpeta ocupada por un archivo", "", "Cliente", "21", true, true},
        {"nombre con barra", "", "../../fuera", "21", false, true},
        {"nombre con dos puntos", "", "A:B", "21", false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        dialogos.llamadas.clear();
        // The log is removed so that the checks below read just this case's lines.
        QFile::remove(General_Functions::ruta_log());
        // The previous case may have left "Presupuestos" as a plain file or as a folder. This call
        // clears the first and the next one the second; otherwise the occupied-folder case would
        // spoil those after it.
        QFile::remove(carpeta.archivo(t("Presupuestos")));
        QDir(carpeta.archivo(t("Presupuestos"))).removeRecursively();
        // Set again for every case, since the setting would otherwise keep "veintiuno" from the
        // VAT case.
        ajustes({{"iva", c.iva}});
        // A file that already has the folder's name keeps the folder from being created, which
        // makes the save fail.
        if (c.carpetaEsArchivo) carpeta.escribir(t("Presupuestos"), "ocupado");
        const QString usada = *c.plantilla ? carpeta.archivo(t(c.plantilla)) : plantilla;

        EXPECT_FALSE(exportar(usada, t(c.nombre), t("PRINTER")));
        EXPECT_TRUE(archivos(t("Presupuestos")).isEmpty());
        EXPECT_FALSE(QFile::exists(carpeta.archivo(t("fuera.docx"))));
        const QString l = log();
        // The log line carries the template's full path, whereas the message on screen shows just
        // its file name.
        EXPECT_TRUE(l.contains(t("ER TEMPLATEEXPORT001 - Se produjo un error al exportar usando el template '") + usada)) << l.toStdString();
        // "Reportes - " starts the line logged by a successful export, so it must be absent here.
        EXPECT_FALSE(l.contains(t("Reportes - ")));
        // Every failure is told, with the template's name when the template is what failed.
        ASSERT_EQ(dialogos.llamadas.size(), 1);
        EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Exclamacion);
        const QString esperado = c.mensajeGuardar ? t("error al salvar el archivo: ")
                                                  : t("No se pudo generar el documento con el template \"") + QFileInfo(usada).fileName() +
                                                        t("\": ");
        EXPECT_TRUE(dialogos.llamadas[0].texto.startsWith(esperado)) << dialogos.llamadas[0].texto.toStdString();
    }
    // The template itself is never written.
    EXPECT_TRUE(DocumentoWordPrueba::leer_zip(plantilla).value(t("word/document.xml")).contains("%BVK_CARRITO_TABLA%"));
}

// ---- The templates that ship with the program ----

struct TemplateInstalado {
    const char* archivo;
    const char* whocalls;    // the mode the document dialog gives its kind
    const char* carpeta;     // where the filled document goes
    const char* tabla;       // the one table placeholder it carries
    // Five columns with unit price and amount, three for the delivery note, whose table leaves
    // both out.
    int columnas;
};

// The quotation has an empty mode because it is the kind an unrecognised mode falls back to. Each
// entry has its own folder, so a test can go through all of them and still find one document in
// each.
const TemplateInstalado kTemplatesInstalados[] = {
    {"Presupuesto.docx", "", "Presupuestos", "%BVK_CARRITO_TABLA%", 5},
    {"Remito.docx", "REMITOS", "Remitos", "%BVK_CARRITO_TABLA_SP%", 3},
    {"Nota de venta.docx", "NOTADEVENTA", "Notas de venta", "%BVK_CARRITO_TABLA%", 5},
};

// All the text of a main text: paragraphs and table cells.
QString texto_completo(const DocumentoWordPrueba::Contenido& c) {
    QStringList partes = c.parrafos;
    for (const auto& tabla : c.tablas)
        for (const QStringList& fila : tabla.filas) partes << fila;
    // The line break between pieces keeps the end of one cell and the start of the next from
    // reading as a placeholder that neither contains.
    return partes.join(QLatin1Char('\n'));
}

QSet<QString> marcadores_en(const QString& texto) {
    // Matches capitals and underscores between "%BVK_" and the closing percent sign. A placeholder
    // with a digit or a small letter would go unseen here, so a new name of that kind needs the
    // pattern widened.
    static const QRegularExpression patron(QStringLiteral("%BVK_[A-Z_]+%"));
    QSet<QString> encontrados;
    for (auto it = patron.globalMatch(texto); it.hasNext();) encontrados.insert(it.next().captured(0));
    return encontrados;
}

// Reads the main text of a document on disk. Callers check `error` before they rely on the
// paragraphs or tables.
DocumentoWordPrueba::Contenido contenido_de(const QString& ruta) {
    return DocumentoWordPrueba::contenido(DocumentoWordPrueba::leer_zip(ruta).value(QStringLiteral("word/document.xml")));
}

// Every placeholder the export fills: its text placeholders and its two tables.
QSet<QString> marcadores_de_la_exportacion() {
    // The set is taken from the export's own lists instead of being written out here, so a
    // placeholder added to the export is at once required of the shipped templates.
    QSet<QString> todos;
    // An empty cart is enough, since the names are wanted and not the values. The VAT still has to
    // be a number, or the call would throw.
    const Exportacion_Word::Cifras cifras = Exportacion_Word::calcular_cifras({}, 1.0, t("21"));
    for (const auto& [marcador, valor] : Exportacion_Word::reemplazos({}, cifras)) todos.insert(marcador);
    for (const auto& tabla : Exportacion_Word::tablas(cifras)) todos.insert(tabla.marcador);
    return todos;
}

TEST(TemplatesInstalados, EntreLosTresLlevanCadaMarcadorYCadaUnoTodosLosDeTexto) {
    const QSet<QString> exportacion = marcadores_de_la_exportacion();
    const QSet<QString> tablas = {t("%BVK_CARRITO_TABLA%"), t("%BVK_CARRITO_TABLA_SP%")};
    QSet<QString> usados;
    for (const TemplateInstalado& caso : kTemplatesInstalados) {
        SCOPED_TRACE(caso.archivo);
        const auto c = contenido_de(Carpetas::ruta_instalacion(t(caso.archivo)));
        ASSERT_TRUE(c.error.isEmpty()) << c.error.toStdString();
        const QSet<QString> propios = marcadores_en(texto_completo(c));
        // This is a subset test: everything the template carries must be something the export
        // fills, which also catches a misspelt placeholder.
        EXPECT_TRUE(exportacion.contains(propios)) << "a placeholder nobody fills";
        // Takes both tables out of the full set and puts back the one this template should have,
        // so a missing text placeholder or a second table fails.
        EXPECT_EQ(propios, (exportacion - tablas) | QSet<QString>{t(caso.tabla)});
        // A table placeholder stands alone in its paragraph.
        EXPECT_TRUE(c.parrafos.contains(t(caso.tabla)));
        usados |= propios;
    }
    // Together the three must use everything. The table without prices comes from the delivery
    // note alone, so that template is what completes the set.
    EXPECT_EQ(usados, exportacion);
}

TEST_F(ReplaceWordExport, LosTemplatesInstaladosSeLlenanSinDejarMarcadores) {
    for (const TemplateInstalado& caso : kTemplatesInstalados) {
        SCOPED_TRACE(caso.archivo);
        // The start-up copies them into the working folder, where the document dialog lists them.
        const QString plantilla = carpeta.archivo(t(caso.archivo));
        ASSERT_TRUE(QFile::copy(Carpetas::ruta_instalacion(t(caso.archivo)), plantilla));
        // The previous round filled this in. Clearing it makes each export take the holder from
        // the settings again.
        usuario.clear();
        // No discount is given, so the total is the plain 21 + 3 = 24 that the list below looks
        // for as "$ 24".
        ASSERT_TRUE(exportar(plantilla, t("Pérez & Hijos"), t(caso.whocalls)));
        const QStringList hechos = QDir(carpeta.archivo(t(caso.carpeta))).entryList(QDir::Files);
        ASSERT_EQ(hechos.size(), 1);
        const auto c = contenido_de(carpeta.archivo(t(caso.carpeta) + QLatin1Char('/') + hechos[0]));
        ASSERT_TRUE(c.error.isEmpty()) << c.error.toStdString();
        const QString texto = texto_completo(c);
        // The bare prefix is searched for, so a placeholder that the name pattern above would miss
        // is caught as well.
        EXPECT_FALSE(texto.contains(t("%BVK_"))) << texto.toStdString();
        for (const QString& valor : {Exportacion_Word::fecha_documento(QDate::currentDate()), t("Pérez & Hijos"), t("20-12345678-6"),
                                     t("Calle 1"), t("Lanús"), t("Ferretería Sur|CUIT 20-12345678-6"), t("260305-101010"),
                                     t("Gracias"), t("CUIT"), t("$ 24"), t(": 3")})
            EXPECT_TRUE(texto.contains(valor)) << valor.toStdString();
        ASSERT_EQ(c.tablas.size(), 1u);
        EXPECT_EQ(c.tablas[0].filas.size(), 3u);
        EXPECT_EQ(c.tablas[0].columnas_grilla, caso.columnas);
        // Row 2 is the second cart line, and column 2 is the article in both layouts, since the
        // columns without prices are the first three of the full table.
        EXPECT_EQ(c.tablas[0].filas[2].value(2), t("Tuerca"));
    }
}

}  // namespace
