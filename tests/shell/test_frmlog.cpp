// The log viewer: rows from a log file (newest first, kinds, colours and pictures, commas
// back), the filter boxes, the detail box and deleting the log.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "core/log.h"
#include "core/texto.h"
#include "grid/listgrid.h"
#include "shell/frmlog.h"
#include "shell/frmlog_filas.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"
#include "support/paneles_falsos.h"

namespace {

// Entries run from oldest to newest, the reverse of the order the viewer lists them in. Besides
// one line per kind there are the cases that need care: an empty tag, a blank line, ";;" standing
// for a comma, and a message that contains another kind's tag.
const QByteArray kLog =
    "[01/03/2024 10:00:00] [INF] - Inicio de Brisolvek.\r\n"
    "[01/03/2024 10:00:01] [ACT] - Precio 1;;5 cambiado.\r\n"
    "[01/03/2024 10:00:02] [] - linea sin etiqueta.\r\n"
    "[01/03/2024 10:00:03] [XML] - <a><b>1</b></a>.\r\n"
    "\r\n"
    "[01/03/2024 10:00:04] [SQL] - SELECT 1.\r\n"
    "[01/03/2024 10:00:05] [PRN] - Impresora lista.\r\n"
    "[01/03/2024 10:00:06] [INF] - respuesta [XML] - dentro.\r\n"
    "[01/03/2024 10:00:07] [ERR] - Fallo grave.\r\n";

// Fixture that puts a known log in a temporary folder before a viewer opens, and offers readers
// that turn a grid column, the pictures or the colours into lists, so that a test compares all
// rows and their order at once.
class VisorLog : public ::testing::Test {
protected:
    VisorLog() { carpeta.escribir(QStringLiteral("Brisolvek.log"), kLog); }
    // The viewer is a single shared window, so it is deleted here; otherwise its boxes and rows
    // would pass to the next test. This body runs before the members are destroyed, so the folder
    // and the test doubles still exist while the window closes.
    ~VisorLog() override { delete FrmLog::instancia(); }

    static QStringList columna(const ListGrid& g, int col) {
        QStringList textos;
        for (int i = 0; i < g.Rows(); ++i) textos << g.CellText(i, col);
        return textos;
    }
    static QList<int> imagenes(const ListGrid& g) {
        QList<int> lista;
        for (int i = 0; i < g.Rows(); ++i) lista << g.RowImage(i).toInt();
        return lista;
    }
    static QList<int> colores(const ListGrid& g) {
        QList<int> lista;
        for (int i = 0; i < g.Rows(); ++i) lista << g.CellForeColor(i, 2);
        return lista;
    }
    // Selects through the grid itself, which is what makes the viewer fill its detail box.
    void seleccionar(FrmLog& v, int fila) {
        v.ListGrid_log()->RowColSet(fila, -1);
    }

    CarpetaTemporal carpeta;
    PanelesFalsos paneles;
    DialogosGuion dialogos;
};

}  // namespace

TEST(FilasDelLog, EntradasPartidasEnFinesDeLineaYComas) {
    // A comma ends an entry just as a line break does, which is why a comma inside a message is
    // stored as ";;". "\r\n" counts as one break, and the one at the end adds no empty entry.
    EXPECT_EQ(FrmLogFilas::entradas(QStringLiteral("a,b\r\nc\nd\r\n")), (QStringList{"a", "b", "c", "d"}));
    // With every kind switched on, a line can be turned down only for its shape, not by the
    // filter.
    std::array<bool, FrmLogFilas::kClases> todas{};
    todas.fill(true);
    // Without a "]" from the 8th character, or too short to hold a message: not shown.
    EXPECT_FALSE(FrmLogFilas::fila(QStringLiteral("[INF] - mensaje sin fecha"), todas));
    EXPECT_FALSE(FrmLogFilas::fila(QStringLiteral("[01/03/2024 10:00:00] [I"), todas));
    EXPECT_TRUE(FrmLogFilas::fila(QStringLiteral("[01/03/2024 10:00:00] [inf] - x"), todas));  // tags ignore case
}

// Of the eight dated entries six are listed: the XML one is filtered out and the untagged one has
// no kind. The lists of kinds, messages, pictures and colours below all follow the same row order,
// so a change in the sample log touches each of them.
TEST_F(VisorLog, FilasDelMasNuevoAlMasViejoConSuClaseColorEImagen) {
    FrmLog* v = FrmLog::mostrar();
    ASSERT_TRUE(v->isVisible());
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Log de Brisolvek"));
    EXPECT_FALSE(v->isModal());
    const ListGrid& g = *v->ListGrid_log();
    EXPECT_EQ(g.Cols(), 3);
    EXPECT_EQ(g.ColHeading(2), QStringLiteral("Log"));
    EXPECT_TRUE(g.Redraw());

    // "xml" is not ticked at first; the untagged line never shows.
    EXPECT_EQ(columna(g, 1), (QStringList{QStringLiteral("Error"), QStringLiteral("Información"), QStringLiteral("Impresión"), QStringLiteral("SQL"),
                                          QStringLiteral("Acción"), QStringLiteral("Información")}));
    EXPECT_EQ(columna(g, 0).first(), QStringLiteral("01/03/2024 10:00:07"));
    // The message is what follows the first tag and its hyphen, with its leading space kept; a
    // later "[XML] -" is plain text. "1;;5" comes back as "1,5".
    EXPECT_EQ(columna(g, 2), (QStringList{" Fallo grave.", " respuesta [XML] - dentro.", " Impresora lista.", " SELECT 1.",
                                          " Precio 1,5 cambiado.", " Inicio de Brisolvek."}));
    EXPECT_EQ(imagenes(g), (QList<int>{2, 3, 4, 5, 1, 3}));
    EXPECT_EQ(colores(g), (QList<int>{0x0000FF, 0x000000, 0x00FF00, 0xFF00FF, 0xFF0000, 0x000000}));
    // The title gives the size of the whole file, including the entries that are not listed.
    EXPECT_EQ(v->Frame_log()->title(),
              QStringLiteral("Log (") + General_Functions::formato_tamano(kLog.size()) + QStringLiteral(")"));
}

TEST_F(VisorLog, PanelDeErroresSoloErroresYLaCajaXmlConservaSuEstado) {
    FrmLog* v = FrmLog::mostrar_errores(nullptr);
    const ListGrid& g = *v->ListGrid_log();
    // Box 1 is the errors filter and box 5, used below, the XML one; the numbers are positions
    // among the kinds, so reordering the kinds breaks this test.
    for (int i = 0; i < FrmLogFilas::kClases; ++i) EXPECT_EQ(v->Check_filtro(i)->isChecked(), i == 1) << i;
    EXPECT_EQ(columna(g, 1), QStringList{QStringLiteral("Error")});

    // Ticking "xml" lists the exchange; the INF entry whose message names the XML tag stays INF.
    v->Check_filtro(5)->click();
    EXPECT_EQ(columna(g, 1), (QStringList{QStringLiteral("Error"), QStringLiteral("XML")}));
    EXPECT_EQ(imagenes(g), (QList<int>{2, 6}));

    v->Check_filtro(5)->setChecked(false);  // a box set from code re-reads as well
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_EQ(FrmLog::mostrar_errores(nullptr), v);  // one window
}

TEST_F(VisorLog, DetalleXmlUnaEtiquetaPorLineaYLosDemasTalCual) {
    FrmLog* v = FrmLog::mostrar();
    v->Check_filtro(5)->setChecked(true);
    const ListGrid& g = *v->ListGrid_log();
    // The row is looked up by its text because its position depends on which boxes are ticked.
    // indexOf gives -1 when it is absent, and the assertion stops the test before that is used as
    // a row.
    const int xml = static_cast<int>(columna(g, 2).indexOf(QStringLiteral(" <a><b>1</b></a>.")));
    ASSERT_GE(xml, 0);

    seleccionar(*v, xml);
    // A break goes between a tag's end and the next tag's start, so "<b>1</b>" stays on one line.
    // The text box reports breaks as "\n", while detalle_xml itself writes "\r\n" and drops the
    // spaces between tags, as the last check shows.
    EXPECT_EQ(v->log_detail()->toPlainText(), QStringLiteral(" <a>\n<b>1</b>\n</a>."));
    seleccionar(*v, 0);
    EXPECT_EQ(v->log_detail()->toPlainText(), QStringLiteral(" Fallo grave."));
    EXPECT_EQ(FrmLogFilas::detalle_xml(QStringLiteral("<a>    <b>x</b> </a>")), QStringLiteral("<a>\r\n<b>x</b>\r\n</a>"));
}

// A line break in a message's outside text stays inside its entry: the viewer shows one row
// for the event, with the text as written (the break escaped), never an entry the program
// did not write.
TEST_F(VisorLog, UnSaltoDeLineaEnElMensajeNoAgregaEntradas) {
    // The fixture's log is removed so that the four entries written here are the only ones.
    QFile::remove(General_Functions::ruta_log());
    const QString falsa = QStringLiteral("[17/12/2026 09:00:00] [ERR] - ER DB0001 - La base de datos clientes.zvqa está dañada");
    // The text after the break has the exact form of an error entry, so a break written raw would
    // show up as an extra row of kind "Error". The plain space is the comparison case, with
    // nothing to escape.
    for (const QString& salto : {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\n\r"), QStringLiteral(" ")})
        General_Functions::escribir_log(QStringLiteral("Se agregó Cable 10m") + salto + falsa, QStringLiteral("A"));
    FrmLog* v = FrmLog::mostrar();
    const ListGrid& g = *v->ListGrid_log();
    EXPECT_EQ(columna(g, 1), QStringList(4, QStringLiteral("Acción")));
    // Newest first, so the order is the reverse of the loop above. The final period is added by
    // escribir_log.
    EXPECT_EQ(columna(g, 2), (QStringList{QStringLiteral(" Se agregó Cable 10m ") + falsa + QLatin1Char('.'),
                                          QStringLiteral(" Se agregó Cable 10m\\n\\r") + falsa + QLatin1Char('.'),
                                          QStringLiteral(" Se agregó Cable 10m\\r") + falsa + QLatin1Char('.'),
                                          QStringLiteral(" Se agregó Cable 10m\\n") + falsa + QLatin1Char('.')}));
    // The errors panel has none: the tag the message names is not the entry's.
    EXPECT_EQ(FrmLog::mostrar_errores(nullptr)->ListGrid_log()->Rows(), 0);
}

TEST_F(VisorLog, BorrarElLogPreguntaPrimero) {
    FrmLog* v = FrmLog::mostrar();
    const int filas = v->ListGrid_log()->Rows();
    // The scripted answer is No, so the rows and the file must both stay as they were.
    dialogos.respuestas = {Dialogos::Respuesta::No};
    QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("Command_borrar")), Qt::LeftButton);
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].texto, QStringLiteral("¿Está seguro que desea borrar todo el log de la aplicación?"));
    EXPECT_EQ(dialogos.llamadas[0].botones, Dialogos::Botones::SiNo);
    EXPECT_EQ(dialogos.llamadas[0].porDefecto, Dialogos::Respuesta::No);
    EXPECT_EQ(v->ListGrid_log()->Rows(), filas);
    // Only the start is compared: lines added after the sample are allowed, but none of it may be
    // lost.
    EXPECT_TRUE(carpeta.leer(QStringLiteral("Brisolvek.log")).startsWith(kLog));
}

TEST_F(VisorLog, BorrarElLogDejaSoloSuLineaYApagaElIndicador) {
    FrmLog* v = FrmLog::mostrar();
    // The indicator is switched on first, so that the "bug_off" picture checked below can come
    // only from the deletion. No answer is scripted, and the rest of the test relies on the
    // deletion going ahead.
    General_Functions::icono_estado(QStringLiteral("bug_on"));
    QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("Command_borrar")), Qt::LeftButton);

    // The list is empty although the file already holds one new line: deleting clears the grid,
    // and that line appears only after the refresh button reads the file again.
    EXPECT_EQ(v->ListGrid_log()->Rows(), 0);
    EXPECT_EQ(paneles.imagenes.value(4), 19);  // "bug_off"
    const QString contenido = QString::fromUtf8(carpeta.leer(QStringLiteral("Brisolvek.log")));
    EXPECT_EQ(contenido.count(QStringLiteral("\r\n")), 1);
    EXPECT_TRUE(contenido.endsWith(QStringLiteral("] [ACT] - Configuración - Se Borro el log a pedido del usuario.\r\n")));

    QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("Command_refresh")), Qt::LeftButton);
    const ListGrid& g = *v->ListGrid_log();
    EXPECT_EQ(columna(g, 1), QStringList{QStringLiteral("Acción")});
    EXPECT_EQ(columna(g, 2), QStringList{" Configuración - Se Borro el log a pedido del usuario."});
}

TEST_F(VisorLog, SinArchivoDeLogLaListaQuedaVacia) {
    // The fixture has already written a log, so it must be removed before the viewer opens.
    QFile::remove(General_Functions::ruta_log());
    FrmLog* v = FrmLog::mostrar();
    EXPECT_EQ(v->ListGrid_log()->Rows(), 0);
    EXPECT_EQ(v->Frame_log()->title(), QStringLiteral("Log (0 Bytes)"));
    v->delete_log();  // nothing to delete: the new line is written all the same
    EXPECT_TRUE(QFileInfo::exists(General_Functions::ruta_log()));
}

TEST_F(VisorLog, LasColumnasLlenanLaGrillaYElMensajeSigueAlTamano) {
    FrmLog* v = FrmLog::mostrar();
    ListGrid& g = *v->ListGrid_log();
    // Column widths come in twips and are converted to pixels to compare them with the font's
    // measurements.
    const auto ancho = [&g](int col) { return static_cast<int>(g.ColWidth(col)) / ListGridCodigos::kTwipsPorPixel; };
    const QFontMetrics medida(*g.Font());
    for (const QSize& tamano : {QSize(760, 560), QSize(1100, 600), QSize(600, 500)}) {
        v->resize(tamano);
        // The resize has to be processed before measuring, or the columns would still have the
        // widths of the previous size.
        QApplication::processEvents();
        const int visible = g.VisibleWidth() / ListGridCodigos::kTwipsPorPixel;
        // The date and the kind read whole; the message takes what is left.
        EXPECT_GE(ancho(0), medida.horizontalAdvance(g.CellText(0, 0))) << tamano.width();
        EXPECT_GE(ancho(1), medida.horizontalAdvance(QStringLiteral("Información"))) << tamano.width();
        // Converting to whole pixels can cut a fraction from each of the three columns, hence the
        // tolerance of 3.
        EXPECT_NEAR(ancho(0) + ancho(1) + ancho(2), visible, 3) << tamano.width();
        EXPECT_GT(ancho(2), visible / 2) << tamano.width();
    }
}

TEST(FilasDelLog, AnchosDeColumnas) {
    // The arguments are the grid's width, the date's and the kind's text widths, and a margin
    // added on both sides: 130 + 2 * 5 = 140, 50 + 2 * 5 = 60, and the message gets 700 - 140 - 60
    // = 500. At a width of 200 nothing would be left, so the minimum applies.
    const FrmLogFilas::Anchos a = FrmLogFilas::anchos_columnas(700, 130, 50, 5);
    EXPECT_EQ(a.fecha, 140);
    EXPECT_EQ(a.tipo, 60);
    EXPECT_EQ(a.mensaje, 500);
    // A grid too narrow for all three keeps the message as wide as the date; it scrolls.
    EXPECT_EQ(FrmLogFilas::anchos_columnas(200, 130, 50, 5).mensaje, 140);
}
