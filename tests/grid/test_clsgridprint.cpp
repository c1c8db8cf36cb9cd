// The grid print report: the HTML page, what each kind of document prints, and the
// temporary page gone once the report object ends.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>

#include "core/ini.h"
#include "core/regional.h"
#include "grid/clsgridprint.h"
#include "support/carpeta_temporal.h"
#include "support/grilla_prueba.h"

using namespace ListGridCodigos;

namespace {

// Fixture that sends the report's temporary page to a private folder and copies what is shown at
// the moment of showing. By the time a test can look, the report object has ended and the page
// file is gone, so the copies are the only evidence.
class Informe : public ::testing::Test {
protected:
    // The old TMPDIR is read in the initializer list, before the body replaces it; Qt looks up
    // this variable for its temporary folder on Unix.
    Informe() : tmpAnterior_(qgetenv("TMPDIR")) {
        temporal = carpeta.archivo(QStringLiteral("tmp"));
        QDir().mkpath(temporal);
        qputenv("TMPDIR", temporal.toUtf8());
        // Stands in for the preview window, so nothing waits for a user. It captures this and is
        // stored statically, which is why the destructor has to take it out.
        clsGridPrint::fijar_mostrador([this](QTextDocument& pagina, int tipo) {
            ++mostradas;
            tipoVista = tipo;
            titulo = pagina.metaInformation(QTextDocument::DocumentTitle);
            textoVisible = pagina.toPlainText();
            // The only point at which the file can be seen, as it is deleted when the report
            // object ends. A test that prints several times finds the last page in html.
            archivosAlMostrar = QDir(temporal).entryList(QDir::Files);
            if (!archivosAlMostrar.isEmpty()) {
                QFile f(QDir(temporal).filePath(archivosAlMostrar.first()));
                if (f.open(QIODevice::ReadOnly)) html = QString::fromUtf8(f.readAll());
            }
        });
    }
    ~Informe() override {
        clsGridPrint::fijar_mostrador({});
        // Resets the hooks as a whole. Tests register lambdas that refer to their own local
        // variables, and those must not be reachable from the next test.
        clsGridPrint::enganches() = Enganches_clsGridPrint{};
        qputenv("TMPDIR", tmpAnterior_);
    }

    // Prints the grid as `kind` with a fresh report object, released right after.
    void imprimir(ListGrid& grilla, const QString& kind, const QString& comentario = QString(), QTextBrowser* vista = nullptr) {
        // A local object on purpose: leaving this method ends the report and deletes its page. The
        // path is copied out before that.
        clsGridPrint informe;
        informe.SetDocTitle(QStringLiteral("Generado con: Brisolvek"));
        informe.SetGrilla(kind);
        informe.PrintListGrid(grilla, vista, 0, QString(), comentario);
        rutaInforme = informe.ReportFile();
    }

    // Expected heading row. Unlike the data cells, headings are centred, bold and without the
    // pre-wrap span. The text goes in unescaped, so use it only for titles without markup.
    static QString celdas_encabezado(const QStringList& titulos) {
        QString t = QStringLiteral("<tr>\r\n");
        for (const QString& x : titulos)
            t += QStringLiteral("   <td align=\"center\" bgcolor=\"#2989A2\"><b>&nbsp;&nbsp;") + x +
                 QStringLiteral("&nbsp;&nbsp;</b></td>\r\n");
        return t + QStringLiteral("</tr>\r\n");
    }
    // Expected data row, also used for the totals line, which is printed with the same cell
    // format. The pre-wrap span is what keeps runs of spaces and line ends. Texts go in unescaped
    // here too.
    static QString fila(const QStringList& celdas) {
        QString t = QStringLiteral("<tr>\r\n");
        for (const QString& x : celdas)
            t += QStringLiteral("   <td align=\"left\" bgcolor=\"#999999\">&nbsp;&nbsp;<span style=\"white-space: pre-wrap\">") + x +
                 QStringLiteral("</span>&nbsp;&nbsp;</td>\r\n");
        return t + QStringLiteral("</tr>\r\n");
    }
    static QString hoy() { return Regional::fecha_corta(QDate::currentDate()); }

    CarpetaTemporal carpeta;
    QString temporal;
    int mostradas = 0;
    int tipoVista = -1;
    QString titulo;
    QString textoVisible;
    QStringList archivosAlMostrar;
    QString html;
    QString rutaInforme;

private:
    QByteArray tmpAnterior_;
};

}  // namespace

TEST_F(Informe, PaginaDeUnaListaPequenaYArchivoBorradoAlTerminar) {
    // The bar in the stored value separates lines: the page shows "Ferretería Sur", a line break
    // and "CUIT 20-1".
    INI_Functions::grabar_parametro_ini(QStringLiteral("IF_IDFiscal"), QStringLiteral("Ferretería Sur|CUIT 20-1"));
    GrillaPrueba g;
    g.AddColumn(QStringLiteral("ID"));
    g.AddColumn(QStringLiteral("Descripción"));
    g.AddColumn(QStringLiteral("Precio"), 900, 4, kTipoNumero);
    g.AddColumn(QStringLiteral("Oculta"));
    g.AddColumn(QStringLiteral("Angosta"));
    // Three of the five columns must not reach the page: this one is hidden, "Angosta" has zero
    // width, and "ID" is left out because the kind is "listas". Other kinds, such as "reporte",
    // print their first column.
    g.SetColVisible(3, false);
    g.SetColWidth(4, 0);
    g.AddItem(QStringLiteral("7\tTornillo\t10,5\tx\ty"));
    g.AddItem(QStringLiteral("8\tTuerca\t4\tx\ty"));

    // Each line of the comment becomes a paragraph of its own, so the CR LF turns into the
    // boundary between two p elements.
    imprimir(g, QStringLiteral("listas"), QStringLiteral("línea uno\r\nlínea dos"));

    EXPECT_EQ(mostradas, 1);
    EXPECT_EQ(tipoVista, 0);
    EXPECT_EQ(titulo, QStringLiteral("Generado con: Brisolvek"));
    ASSERT_EQ(archivosAlMostrar.size(), 1);
    // The page is named with a GUID in capitals, without braces, so two reports do not share a
    // file.
    EXPECT_TRUE(archivosAlMostrar.first().contains(
        QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.html$"))))
        << archivosAlMostrar.first().toStdString();
    EXPECT_EQ(rutaInforme, QDir(temporal).filePath(archivosAlMostrar.first()));
    const QString esperado =
        QStringLiteral("<html><head>\r\n<title>Generado con: Brisolvek</title>\r\n"
                       "<table border = 0 width=\"100%\"><tr><td><center><font size=\"5\">Ferretería Sur<br/>CUIT 20-1"
                       "</center></font></td></tr></table><br>"
                       "<center>LISTADO DE PRECIOS GENERADO EL ") +
        hoy() +
        QStringLiteral("</center><br>"
                       "<br><br><br><p>línea uno</p><p>línea dos</p><br><br>"
                       "<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\">\r\n") +
        celdas_encabezado({QStringLiteral("Descripción"), QStringLiteral("Precio")}) +
        fila({QStringLiteral("Tornillo"), QStringLiteral("10,5")}) + fila({QStringLiteral("Tuerca"), QStringLiteral("4")}) +
        QStringLiteral("</table><br><table></table></head></html>");
    // Compared whole, so any change in the markup, the spacing or the order of the blocks shows up
    // here; the later tests look only at fragments.
    EXPECT_EQ(html, esperado);
    // The preview shows the page's content, although the page keeps it inside its head.
    EXPECT_TRUE(textoVisible.contains(QStringLiteral("Tornillo"))) << textoVisible.toStdString();
    EXPECT_TRUE(textoVisible.contains(QStringLiteral("línea dos")));

    // The folder held one file while the page was shown and holds none now, after imprimir
    // released the report.
    EXPECT_TRUE(QDir(temporal).entryList(QDir::Files).isEmpty());
}

TEST_F(Informe, LineaDeTituloPorClaseDeDocumento) {
    // Supplies the name printed on the title line of the "reporte" kind.
    clsGridPrint::enganches().texto_combo_reportes = [] { return QStringLiteral("Ventas del mes"); };
    const std::pair<const char*, QString> casos[] = {
        {"carrito", QStringLiteral("<center>PRESUPUESTO - NO VALIDO COMO FACTURA - ") + hoy() + QStringLiteral("</center><br>")},
        {"novedades", QStringLiteral("<center>LISTADO DE NOVEDADES GENERADO EL ") + hoy() + QStringLiteral("</center><br>")},
        {"reporte", QStringLiteral("<center>Reporte: Ventas del mes Generado el ") + hoy() + QStringLiteral("</center><br>")},
        {"Pagos", QString()},
        {"Listas", QString()},  // kinds are compared with case
    };
    for (const auto& [clase, linea] : casos) {
        GrillaPrueba g;
        g.llenar({0}, {"x"});
        imprimir(g, QString::fromLatin1(clase));
        // Takes the text between the first and second "</table><br>": the title line followed by
        // the data table. Cutting it at the breaks before that table leaves only the title line,
        // which is empty for "Pagos".
        const QString cabeza = html.section(QStringLiteral("</table><br>"), 1, 1);  // after the identification block
        EXPECT_EQ(cabeza.left(cabeza.indexOf(QStringLiteral("<br><br><br><table"))).toStdString(), linea.toStdString()) << clase;
        // With no fiscal identification stored, the heading falls back to the program's name.
        EXPECT_TRUE(html.contains(QStringLiteral("<font size=\"5\">Brisolvek</center>"))) << clase;  // no IF_IDFiscal
    }
}

TEST_F(Informe, PedidoSoloFilasMarcadasSinSusColumnasInternasYConProveedor) {
    GrillaPrueba pedidos;
    pedidos.llenar({0}, {"Proveedor Uno"});
    // With a single supplier, the name on the page is read from this grid. The hook hands out a
    // pointer to a local, so the grid must live as long as the prints below.
    clsGridPrint::enganches().DataGridViewPedidos = [&pedidos]() -> ListGrid* { return &pedidos; };
    int proveedores = 1;
    // Captured by reference, so changing the variable later switches the case without registering
    // the hook again.
    clsGridPrint::enganches().cantidad_proveedores_pedidos = [&proveedores] { return proveedores; };
    // The content is no image, and still the page carries the img tag: the file being there is
    // enough to choose the heading with a logo.
    carpeta.escribir(QStringLiteral("logo.jpg"), QByteArray("no es una imagen"));

    GrillaPrueba g;
    g.llenar({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {});
    for (int c = 0; c < g.Cols(); ++c) g.SetColHeading(c, QStringLiteral("C%1").arg(c));
    QStringList textos;
    for (int c = 0; c < g.Cols(); ++c) textos << QStringLiteral("v%1").arg(c);
    // The third argument marks the row, and a "pedido" prints marked rows only. Each cell is named
    // after its column, so the expected row shows which columns survive.
    g.AddItem(textos.join(QLatin1Char('\t')), -1, true);
    g.AddItem(QStringLiteral("no marcada"));

    imprimir(g, QStringLiteral("pedido"));
    EXPECT_TRUE(html.contains(QStringLiteral("<img width=\"150\" title=\"Brisolvek\" alt=\"Brisolvek\" src=\"") + carpeta.ruta() +
                              QStringLiteral("/logo.jpg\" /></td><td><center><font size=\"5\">Brisolvek</center>")));
    EXPECT_TRUE(html.contains(QStringLiteral("GENERADO EL ") + hoy() + QStringLiteral("</center><br><center>Proveedor Uno</center><br>")));
    // Of the 13 columns, 0, 6 and 8 to 11 are left out for this kind, which leaves seven. Headings
    // and cells must skip the same ones.
    EXPECT_TRUE(html.contains(celdas_encabezado({"C1", "C2", "C3", "C4", "C5", "C7", "C12"})));
    // The row is pinned between the end of the heading row and the end of the table, so the
    // unmarked row cannot have been printed on either side.
    EXPECT_TRUE(html.contains(QStringLiteral("</tr>\r\n") + fila({"v1", "v2", "v3", "v4", "v5", "v7", "v12"}) +
                              QStringLiteral("</table>")));

    // More than one supplier: a fixed text replaces the name.
    proveedores = 2;
    imprimir(g, QStringLiteral("pedido"));
    EXPECT_TRUE(html.contains(QStringLiteral("<center>Proveedores varios.</center><br>")));
}

TEST_F(Informe, LineaDeTotalesYGrillaVacia) {
    GrillaPrueba g;
    g.AddColumn(QStringLiteral("Art"));
    g.AddColumn(QStringLiteral("Importe"), 900, 4, kTipoNumero);
    g.AddItem(QStringLiteral("a\t1,25"));
    g.AddItem(QStringLiteral("b\t2"));
    g.SetTotalsLineCaption(1, QStringLiteral("Total"));
    g.SetTotalsLineShow(true);
    imprimir(g, QStringLiteral("carrito"));
    // The totals line comes right after the last row: 1,25 + 2 = 3,25, with the caption and a
    // space in front. A column without a caption gets an empty cell.
    EXPECT_TRUE(html.contains(fila({"b", "2"}) + fila({"", "Total 3,25"}) + QStringLiteral("</table>")));

    GrillaPrueba vacia;
    vacia.llenar({0, 0}, {});
    vacia.SetColHeading(0, QStringLiteral("A"));
    vacia.SetColHeading(1, QStringLiteral("B"));
    imprimir(vacia, QStringLiteral("Pagos"));
    // A grid without rows still prints its headings and one row of blank cells.
    EXPECT_TRUE(html.contains(celdas_encabezado({"A", "B"}) + fila({"", ""}) + QStringLiteral("</table><br><table>")));
}

TEST_F(Informe, SumasDeUnReporteSeImprimenSinRuidoYSeExportanComoEstan) {
    // Cells as a report's SQL sums leave them.
    GrillaPrueba g;
    g.AddColumn(QStringLiteral("Vendedor"));
    g.AddColumn(QStringLiteral("Importe"), 900, 6, kTipoNumero);
    // The tail in the tenth decimal is the kind of residue floating-point sums leave. The page
    // shows 74831,55, and the total is 74831,55 + 0,1 = 74831,65.
    g.AddItem(QStringLiteral("Ana\t74831,5500000001"));
    g.AddItem(QStringLiteral("Luis\t0,1"));
    g.SetTotalsLineCaption(1, QStringLiteral("Total:"));
    g.SetTotalsLineShow(true);
    imprimir(g, QStringLiteral("reporte"));
    EXPECT_TRUE(html.contains(fila({"Ana", "74831,55"}) + fila({"Luis", "0,1"}) + fila({"", "Total: 74831,65"})))
        << html.toStdString();
    // The rounding belongs to the printing alone; the grid keeps the cell's text.
    EXPECT_EQ(g.CellText(0, 1), QStringLiteral("74831,5500000001"));

    const QString archivo = carpeta.archivo(QStringLiteral("reporte.csv"));
    clsGridPrint informe;
    // The export needs no title or kind set beforehand. With an empty title and no headings the
    // file starts with the first row, and the cell is written with all its digits.
    informe.ListGridExportToCSV(g, archivo, QString(), false, false);
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("\"Ana\",\"74831,5500000001\"\r\n"));
}

// The printed "Total:" of a money column is the exact sum of its rows, cents included, past
// the digits a double carries.
TEST_F(Informe, TotalDeVentasGrandesConSusCentavos) {
    GrillaPrueba g;
    g.AddColumn(QStringLiteral("Cliente"));
    g.AddColumn(QStringLiteral("Total"), 900, 6, kTipoNumero, QStringLiteral("0.00"));
    g.AddRow({QStringLiteral("Ana"), QStringLiteral("999999999999,99")});
    g.AddRow({QStringLiteral("Luis"), QStringLiteral("999999999999,99")});
    g.AddRow({QStringLiteral("Eva"), QStringLiteral("123456789012,34")});
    g.SetTotalsLineCaption(1, QStringLiteral("Total:"));
    g.SetTotalsLineShow(true);
    imprimir(g, QStringLiteral("reporte"));
    // Ana and Luis add up to 1999999999999,98; Eva's 123456789012,34 brings it to
    // 2123456789012,32, with the cents carrying into the units.
    EXPECT_TRUE(html.contains(fila({"", "Total: 2123456789012,32"}))) << html.toStdString();
}

// A cell prints as written: its runs of spaces, its line ends (one break each, a CR LF too),
// its markup and TABs as text.
TEST_F(Informe, CeldaImpresaComoSeEscribio) {
    GrillaPrueba g;
    g.AddColumn(QStringLiteral("Descripción"));
    g.AddColumn(QStringLiteral("Marca"));
    // AddRow takes one text per cell, so the TAB stays inside the cell; AddItem would split the
    // text there.
    g.AddRow({QStringLiteral("Cable   10m\r\nrollo \"x\""), QStringLiteral("<b>Acindar</b>\t&amp;")});
    imprimir(g, QStringLiteral("reporte"));
    // Checked on the rendered text, not on the HTML: the three spaces survive and the CR LF counts
    // as one break.
    EXPECT_TRUE(textoVisible.contains(QStringLiteral("Cable   10m\nrollo \"x\""))) << textoVisible.toStdString();
    // The markup and the "&amp;" read exactly as typed, so the cell was escaped before going into
    // the page.
    EXPECT_TRUE(textoVisible.contains(QStringLiteral("<b>Acindar</b>\t&amp;"))) << textoVisible.toStdString();
}

TEST_F(Informe, LaPaginaSeMuestraEnLaVistaDada) {
    QTextBrowser vista;
    GrillaPrueba g;
    g.llenar({0}, {"contenido de la celda"});
    imprimir(g, QStringLiteral("reporte"), QString(), &vista);
    EXPECT_EQ(titulo, QStringLiteral("Generado con: Brisolvek"));
    // The view given by the caller holds the page's content after the report has ended and its
    // file is gone; the viewer hook was called as well, as the title shows.
    EXPECT_TRUE(vista.toPlainText().contains(QStringLiteral("contenido de la celda")));
    EXPECT_TRUE(html.contains(QStringLiteral("<center>Reporte:  Generado el ")));  // no report chooser registered
    EXPECT_TRUE(QDir(temporal).entryList(QDir::Files).isEmpty());
}

TEST_F(Informe, ExportacionCsvEntreComillas) {
    GrillaPrueba g;
    g.llenar({0, 0}, {"a\tb\"c", "d\te"});
    g.SetColHeading(0, QStringLiteral("Uno"));
    g.SetColHeading(1, QStringLiteral("Dos"));
    // Hiding "Dos" separates the two cases: the first exports every column with headings, the
    // second only the visible ones without them. The title line is written in both.
    g.SetColVisible(1, false);
    const QString archivo = carpeta.archivo(QStringLiteral("salida.csv"));
    const struct {
        bool encabezados;
        bool visibles;
        const char* esperado;
    } casos[] = {
        {true, false, "\"Título\"\r\n\"Uno\",\"Dos\"\r\n\"a\",\"b\"c\"\r\n\"d\",\"e\"\r\n"},
        {false, true, "\"Título\"\r\n\"a\"\r\n\"d\"\r\n"},
    };
    // Both cases write to the same path, so the shorter second file also shows that the earlier
    // content is replaced.
    for (const auto& c : casos) {
        clsGridPrint informe;
        informe.ListGridExportToCSV(g, archivo, QStringLiteral("Título"), c.encabezados, c.visibles);
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Compared as bytes, which pins the UTF-8 encoding of the title and the CR LF after every
        // line, the last included.
        EXPECT_EQ(f.readAll(), QByteArray(c.esperado));
    }
}
