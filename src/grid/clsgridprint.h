#pragma once
// clsGridPrint: a grid's content as a temporary HTML page (the shop's logo and
// identification, a title line chosen by the kind of document, an optional comment, the
// grid as a table) in the temporary folder, shown in a print preview from which the user
// prints. The page is deleted when the object ends. One object per print:
//     clsGridPrint informe;
//     informe.SetDocTitle("Generado con: Brisolvek");
//     informe.SetGrilla("listas");
//     informe.PrintListGrid(grilla, frmMain.WebPreview(), 0, QString(), comentario);
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class ListGrid;
class QTextBrowser;
class QTextDocument;

// What the report reads of later subsystems, registered by the program's wiring. While
// one is not registered it reads as empty: no report name, no suppliers, no orders grid.
struct Enganches_clsGridPrint {
    std::function<QString()> texto_combo_reportes;        // the text of Combo_reportes
    std::function<int()> cantidad_proveedores_pedidos;    // distinct suppliers of the orders grid
    std::function<ListGrid*()> DataGridViewPedidos;       // the orders grid
};

class clsGridPrint {
public:
    clsGridPrint() = default;
    ~clsGridPrint();
    clsGridPrint(const clsGridPrint&) = delete;
    clsGridPrint& operator=(const clsGridPrint&) = delete;

    // Copies the grid's visible columns, writes the page and shows it: PreviewType 0 the
    // print preview, 1 printed without a dialog, any other value not shown. The page is
    // shown through WebPreview when one is given. A page that cannot be written throws
    // ErrorBrisolvek to the caller.
    void PrintListGrid(ListGrid& ListGrid1, QTextBrowser* WebPreview, int PreviewType, const QString& name,
                       const QString& comment);
    void SetDocTitle(const QString& valor) { m_DocTitle = valor; }
    QString DocTitle() const { return m_DocTitle; }
    // The kind of document: "listas", "carrito", "novedades", "reporte", "pedido" or any
    // other text (no title line); compared with case.
    void SetGrilla(const QString& valor) { m_Grilla = valor; }
    // Which rows are printed (every row while none is set): a host leaves out rows that
    // are no data, such as a row the clerk presses for more.
    void SetFilaImpresa(std::function<bool(const ListGrid&, int)> filtro) { m_FilaImpresa = std::move(filtro); }
    // The grid's copied cells as a CSV file, every value between double quotes.
    void ListGridExportToCSV(ListGrid& ListGrid1, const QString& filePath, const QString& strHeader, bool exportColHeaders,
                             bool VisibleColumnsOnly);

    // The page's path (empty before PrintListGrid).
    const QString& ReportFile() const { return m_ReportFile; }

    static Enganches_clsGridPrint& enganches();
    // How the page is shown or printed; tests put their own in place ({} restores the
    // print preview).
    using Mostrador = std::function<void(QTextDocument& pagina, int PreviewType)>;
    static void fijar_mostrador(Mostrador mostrador);

private:
    void WriteReportFile(const QString& comment);
    void CopyGridData(ListGrid& ListGrid1, bool visibleOnly);
    void ShowReport(QTextBrowser* WebPreview, int PreviewType);
    static QString NewGuidText();
    static QString TempFolderPath();
    QString BuildReportHead(const QString& comment) const;
    static QString BuildReportTail() { return QString(); }
    // Whether the kind prints copied column `posicion`.
    bool PosicionImpresa(int posicion) const;

    QString m_ReportFile;
    QString m_DocTitle;
    QStringList m_Headers;
    QStringList m_Formatos;  // each copied column's display format
    std::vector<QStringList> m_Cells;  // [column][row]
    int m_Filas = 0;                   // rows of m_Cells
    QString m_Name;
    bool m_VisibleOnly = false;
    QString m_Grilla;
    std::function<bool(const ListGrid&, int)> m_FilaImpresa;
};
