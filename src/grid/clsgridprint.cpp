/*
 * Copies a grid's cells into column lists and turns them into an HTML page that is previewed or
 * printed, or into a CSV file. A print runs in a fixed order: choose the page's path, copy the
 * cells, write the page, read it back and show it; each step uses the members the step before it
 * filled. The CSV export shares the copying step, so either call replaces the previous copy. The
 * kind of document held in m_Grilla decides the title line, which rows are copied and which
 * columns the page shows. A file that cannot be written, or a page that cannot be read back, ends
 * in ErrorBrisolvek.
 */
#include "grid/clsgridprint.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QUuid>

#include "core/carpetas.h"
#include "core/errores.h"
#include "core/escritura_archivos.h"
#include "core/ini.h"
#include "core/numeros.h"
#include "core/regional.h"
#include "core/texto.h"
#include "grid/listgrid.h"
#include "grid/listgrid_formato.h"

namespace {

using General_Functions::kCrLf;
using General_Functions::texto_html;

void vista_previa(QTextDocument& pagina, int PreviewType) {
    if (PreviewType == 0) {
        QPrinter impresora(QPrinter::HighResolution);
        QPrintPreviewDialog dialogo(&impresora, QApplication::activeWindow());
        // The dialog asks for the pages again whenever the printer or page setup changes, so
        // printing is a callback. Holding the document by reference works because exec() returns
        // only once the dialog is closed.
        QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, [&pagina](QPrinter* destino) { pagina.print(destino); });
        dialogo.exec();
    } else if (PreviewType == 1) {
        QPrinter impresora(QPrinter::HighResolution);
        pagina.print(&impresora);
    }
}

clsGridPrint::Mostrador& mostrador() {
    // Built on first use and shared by the whole program; a replacement stays in force for every
    // later report.
    static clsGridPrint::Mostrador actual = vista_previa;
    return actual;
}

// The report holds the shop's data and lies in the shared temporary folder: its owner's alone.
void escribir_texto(const QString& ruta, const QString& texto) {
    // Stored as UTF-8, which ShowReport relies on when it decodes the page. Any result other than
    // 0 becomes an exception, so callers need not test for failure.
    if (Escritura_Archivos::escribir(ruta, texto.toUtf8()) != 0)
        throw ErrorBrisolvek(ErrorBrisolvek::kArchivo, QStringLiteral("Error de acceso a la ruta o el archivo"),
                             QStringLiteral("clsGridPrint"));
}

// The page keeps everything after its title inside the head, which browsers show as the
// page; the rich-text engine shows nothing of a head, so the preview gets the same page
// with that part as its body.
QString pagina_para_vista(QString html) {
    const qsizetype titulo = html.indexOf(QStringLiteral("</title>"));
    // The 8 is the length of "</title>", so the head closes and the body opens right after the
    // title.
    if (titulo >= 0) html.insert(titulo + 8, QStringLiteral("</head><body>"));
    const qsizetype cierre = html.lastIndexOf(QStringLiteral("</head></html>"));
    // The 14 covers "</head></html>" whole. Both searches must match the tags WriteReportFile
    // writes; where one finds nothing, that part of the page stays as it was.
    if (cierre >= 0) html.replace(cierre, 14, QStringLiteral("</body></html>"));
    return html;
}

// A cell's line ends as the page keeps them, one line feed each: a CR LF would print as two
// line breaks.
QString una_linea_por_salto(QString texto) {
    if (!texto.contains(QLatin1Char('\r'))) return texto;
    // CR LF pairs go first: "a\r\nb" becomes "a\nb". Turning each CR into LF beforehand would give
    // "a\n\nb", a blank line too many.
    return texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString entre_comillas(const QString& texto) { return QLatin1Char('"') + texto + QLatin1Char('"'); }

}  // namespace

clsGridPrint::~clsGridPrint() {
    // The path is empty when the object only exported CSV, and the exported file is never recorded
    // here, so it stays on disk.
    if (!m_ReportFile.isEmpty()) QFile::remove(m_ReportFile);
}

Enganches_clsGridPrint& clsGridPrint::enganches() {
    static Enganches_clsGridPrint enganches;
    return enganches;
}

// An empty function is swapped for vista_previa, so the stored one can always be called;
// ShowReport calls it without a check.
void clsGridPrint::fijar_mostrador(Mostrador nuevo) { mostrador() = nuevo ? std::move(nuevo) : Mostrador(vista_previa); }

void clsGridPrint::PrintListGrid(ListGrid& ListGrid1, QTextBrowser* WebPreview, int PreviewType, const QString& name,
                                 const QString& comment) {
    m_VisibleOnly = true;
    // The path is set before anything is written, so the destructor also removes a page left
    // behind when a later step throws. The new GUID gives each print its own file.
    m_ReportFile = TempFolderPath() + NewGuidText() + QStringLiteral(".html");
    m_Name = name;
    CopyGridData(ListGrid1, m_VisibleOnly);
    WriteReportFile(comment);
    ShowReport(WebPreview, PreviewType);
}

QString clsGridPrint::TempFolderPath() {
    QString carpeta = QDir::tempPath().trimmed();
    // "/tmp" becomes "/tmp/", so the file name can simply be appended.
    if (!carpeta.endsWith(QLatin1Char('/'))) carpeta += QLatin1Char('/');
    return carpeta;
}

QString clsGridPrint::NewGuidText() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// First lists the grid columns to take, then stores everything by position in that list. With four
// columns and column 1 hidden, columnas is {0, 2, 3}, so position 1 holds grid column 2.
// PosicionImpresa and both writers count in these positions.
void clsGridPrint::CopyGridData(ListGrid& ListGrid1, bool visibleOnly) {
    std::vector<int> columnas;
    for (int c = 0; c < ListGrid1.Cols(); ++c)
        if (!visibleOnly || (ListGrid1.ColVisible(c) && ListGrid1.ColWidth(c) > 0)) columnas.push_back(c);

    m_Headers.clear();
    m_Formatos.clear();
    // One empty list per taken column; starting afresh keeps a second call from adding to the
    // first one's rows.
    m_Cells.assign(columnas.size(), QStringList());
    for (const int c : columnas) {
        m_Headers << ListGrid1.ColHeading(c);
        m_Formatos << ListGrid1.ColFormat(c);
    }

    m_Filas = 0;
    for (int r = 0; r < ListGrid1.ItemCount(); ++r) {
        // Orders take just the checked rows, and the host's filter is asked after that. Both tests
        // act on the CSV export too.
        if (m_Grilla == QLatin1String("pedido") && !ListGrid1.RowChecked(r)) continue;
        if (m_FilaImpresa && !m_FilaImpresa(ListGrid1, r)) continue;
        for (std::size_t k = 0; k < columnas.size(); ++k) m_Cells[k] << ListGrid1.CellText(r, columnas[k]);
        ++m_Filas;
    }

    // The last row: the totals line when the grid shows one; otherwise it is only kept
    // when no row was copied.
    if (ListGrid1.TotalsLineShow()) {
        for (std::size_t k = 0; k < columnas.size(); ++k) {
            const QString titulo = ListGrid1.TotalsLineCaption(columnas[k]);
            // A column without a caption still gets an empty text, so that all columns keep the
            // same number of rows.
            m_Cells[k] << (titulo.isEmpty() ? QString()
                                            : titulo + QLatin1Char(' ') + ListGrid1.TotalsLineText(columnas[k]));
        }
        // m_Filas must equal the length of every column list, because the writers index each
        // column up to it without checking.
        ++m_Filas;
    } else if (m_Filas == 0) {
        // With no rows and no totals line, one blank row is kept, so the table still has a line
        // under its headings.
        for (QStringList& columna : m_Cells) columna << QString();
        m_Filas = 1;
    }
}

// Works on copied positions, not grid columns: a hidden column shifts those after it. For "pedido"
// with twelve copied columns, positions 1, 2, 3, 4, 5 and 7 are printed. The CSV export does not
// ask it.
bool clsGridPrint::PosicionImpresa(int posicion) const {
    if (m_Grilla == QLatin1String("listas") || m_Grilla == QLatin1String("novedades")) return posicion != 0;
    if (m_Grilla == QLatin1String("pedido")) {
        static const QList<int> fuera = {0, 6, 8, 9, 10, 11};
        return !fuera.contains(posicion);
    }
    return true;
}

// Every text that goes into the page from the grid, the settings or the clerk goes through
// texto_html: printed as written, never read as markup.
QString clsGridPrint::BuildReportHead(const QString& comment) const {
    QString identificacion = texto_html(INI_Functions::leer_parametro_ini(QStringLiteral("IF_IDFiscal")));
    // The breaks go in after texto_html, which would otherwise turn them into visible text. "A|B"
    // prints on two lines.
    identificacion.replace(QLatin1Char('|'), QStringLiteral("<br/>"));
    if (identificacion.isEmpty()) identificacion = QStringLiteral("Brisolvek");

    QString cabeza = QStringLiteral("<table border = 0 width=\"100%\"><tr><td>");
    // The cell separator comes with the picture, so without a logo the heading table has a single
    // cell.
    if (QFile::exists(Carpetas::ruta_programa(QStringLiteral("logo.jpg"))))
        cabeza += QStringLiteral("<img width=\"150\" title=\"Brisolvek\" alt=\"Brisolvek\" src=\"") + Carpetas::carpeta_programa() +
                  QStringLiteral("/logo.jpg\" /></td><td>");
    cabeza += QStringLiteral("<center><font size=\"5\">") + identificacion + QStringLiteral("</center></font></td></tr></table><br>");

    const QString fecha = Regional::fecha_corta(QDate::currentDate());
    auto centrada = [](const QString& texto) { return QStringLiteral("<center>") + texto + QStringLiteral("</center><br>"); };
    if (m_Grilla == QLatin1String("listas")) {
        cabeza += centrada(QStringLiteral("LISTADO DE PRECIOS GENERADO EL ") + fecha);
    } else if (m_Grilla == QLatin1String("carrito")) {
        cabeza += centrada(QStringLiteral("PRESUPUESTO - NO VALIDO COMO FACTURA - ") + fecha);
    } else if (m_Grilla == QLatin1String("novedades")) {
        cabeza += centrada(QStringLiteral("LISTADO DE NOVEDADES GENERADO EL ") + fecha);
    } else if (m_Grilla == QLatin1String("reporte")) {
        // A hook not registered is an empty function; it is tested before the call and read as an
        // empty name.
        const auto& combo = enganches().texto_combo_reportes;
        cabeza += centrada(QStringLiteral("Reporte: ") + texto_html(combo ? combo() : QString()) + QStringLiteral(" Generado el ") + fecha);
    } else if (m_Grilla == QLatin1String("pedido")) {
        cabeza += centrada(QStringLiteral("PEDIDO DE ARTICULOS GENERADO EL ") + fecha);
        const auto& cantidad = enganches().cantidad_proveedores_pedidos;
        const auto& pedidos = enganches().DataGridViewPedidos;
        ListGrid* grilla = pedidos ? pedidos() : nullptr;
        // The first cell of the orders grid is shown only when both hooks are registered, the
        // count is exactly 1 and a grid is returned. Every other case, a count of 0 included,
        // prints the general text.
        if (cantidad && cantidad() == 1 && grilla) cabeza += centrada(texto_html(grilla->CellText(0, 0)));
        else cabeza += centrada(QStringLiteral("Proveedores varios."));
    }

    if (comment.isEmpty()) return cabeza + QStringLiteral("<br><br><br>");
    // Each line of the comment is a paragraph (lines typed here end in LF alone).
    QString parrafos = texto_html(comment);
    // Pairs before single line feeds: the other order would leave a stray CR before each paragraph
    // break.
    parrafos.replace(kCrLf, QStringLiteral("</p><p>"));
    parrafos.replace(QLatin1Char('\n'), QStringLiteral("</p><p>"));
    return cabeza + QStringLiteral("<br><br><br><p>") + parrafos + QStringLiteral("</p><br><br>");
}

void clsGridPrint::WriteReportFile(const QString& comment) {
    QString pagina = QStringLiteral("<html><head>") + kCrLf;
    pagina += QStringLiteral("<title>") + texto_html(m_DocTitle) + QStringLiteral("</title>") + kCrLf;
    pagina += BuildReportHead(comment);
    pagina += QStringLiteral("<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\">") + kCrLf;
    pagina += QStringLiteral("<tr>") + kCrLf;
    // Headings and cells put the same positions to PosicionImpresa, which keeps each heading over
    // its own column.
    for (int k = 0; k < m_Headers.size(); ++k)
        if (PosicionImpresa(k))
            pagina += QStringLiteral("   <td align=\"center\" bgcolor=\"#2989A2\"><b>&nbsp;&nbsp;") + texto_html(m_Headers[k]) +
                      QStringLiteral("&nbsp;&nbsp;</b></td>") + kCrLf;
    pagina += QStringLiteral("</tr>") + kCrLf;
    for (int r = 0; r < m_Filas; ++r) {
        pagina += QStringLiteral("<tr>") + kCrLf;
        for (std::size_t k = 0; k < m_Cells.size(); ++k)
            if (PosicionImpresa(static_cast<int>(k)))
                // Printed as the grid shows it, by the column's format (money with its cents), its
                // spaces and line breaks kept as written; the CSV export keeps the cell texts.
                pagina += QStringLiteral("   <td align=\"left\" bgcolor=\"#999999\">&nbsp;&nbsp;<span style=\"white-space: pre-wrap\">") +
                          texto_html(una_linea_por_salto(ListGridFormato::formatear(m_Cells[k][r], m_Formatos.value(static_cast<qsizetype>(k))))) +
                          QStringLiteral("</span>&nbsp;&nbsp;</td>") + kCrLf;
        pagina += QStringLiteral("</tr>") + kCrLf;
    }
    // The page must end with exactly these two closing tags, since pagina_para_vista looks for
    // them. BuildReportTail returns an empty text, so the second table has no rows.
    pagina += QStringLiteral("</table><br><table>") + BuildReportTail() + QStringLiteral("</table></head></html>");
    escribir_texto(m_ReportFile, pagina);
}

void clsGridPrint::ShowReport(QTextBrowser* WebPreview, int PreviewType) {
    QFile archivo(m_ReportFile);
    if (!archivo.open(QIODevice::ReadOnly))
        throw ErrorBrisolvek(ErrorBrisolvek::kArchivo, QStringLiteral("Error de acceso a la ruta o el archivo"),
                             QStringLiteral("clsGridPrint"));
    QTextDocument propia;
    // Without a WebPreview the document is local and ends with this function, so a display
    // function must finish with it before returning.
    QTextDocument& pagina = WebPreview ? *WebPreview->document() : propia;
    // Set before the HTML, so that relative addresses are resolved from the report's folder while
    // it loads.
    pagina.setBaseUrl(QUrl::fromLocalFile(m_ReportFile));
    pagina.setHtml(pagina_para_vista(QString::fromUtf8(archivo.readAll())));
    mostrador()(pagina, PreviewType);
}

void clsGridPrint::ListGridExportToCSV(ListGrid& ListGrid1, const QString& filePath, const QString& strHeader,
                                       bool exportColHeaders, bool VisibleColumnsOnly) {
    CopyGridData(ListGrid1, VisibleColumnsOnly);
    QString texto;
    if (!strHeader.isEmpty()) texto += entre_comillas(strHeader) + kCrLf;
    auto linea = [](const QStringList& valores) {
        QStringList citados;
        for (const QString& v : valores) citados << entre_comillas(v);
        // The values a and b become "a","b" followed by CR LF.
        return citados.join(QLatin1Char(',')) + kCrLf;
    };
    if (exportColHeaders) texto += linea(m_Headers);
    for (int r = 0; r < m_Filas; ++r) {
        QStringList fila;
        // Cells are stored by column, so a line gathers entry r of each one; the totals or blank
        // row comes out as the last line.
        for (const QStringList& columna : m_Cells) fila << columna[r];
        texto += linea(fila);
    }
    escribir_texto(filePath, texto);
}
