#pragma once
// One export workbook being written: a single worksheet "Brisolvek", selected, frozen below
// its first row and right of its first column, filled row by row (rows stream to disk, so
// a row once finished cannot be changed). The builders add the fixed parts of every export:
// title block, header cells, data cells and footer. What a cell is written as is decided by
// what its column holds, never by the look of its value: a text column's "00123", "1E5" or
// "-5" stays that text; numbers, with the export's number format, come only from figures.
// A text longer than a cell holds is written cut, ending in "…", and logged. A text holding
// the format's own escape ("_x0041_") is written so that every reader gets it as given.
#include <QHash>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace Export_Excel {

// The rows a worksheet holds.
inline constexpr qint64 kMaximoFilas = 1048576;
// The number format of numeric cells.
inline const QString kFormatoNumero = QStringLiteral("#,##0.00_ ;[Red]-#,##0.00 ");
// The number format of a count (an order's quantity): no decimals, not money.
inline const QString kFormatoCantidad = QStringLiteral("#,##0");
// The widest column (in characters) that the fitting gives.
inline constexpr int kAnchoMaximo = 60;
// The most characters a cell holds.
inline constexpr qsizetype kMaximoCelda = 32767;
// The mark that ends a text cut to what a cell holds.
inline const QString kMarcaCorte = QStringLiteral("…");

// The text as a cell holds it: itself when it fits, else its first characters (a character
// beyond the basic plane kept whole) and kMarcaCorte, kMaximoCelda characters in all.
QString a_medida_de_celda(const QString& texto);

// Refuses, with a clear message and before anything is written, a body of `filas` data
// rows that would not fit on the worksheet with its fixed rows. Throws ErrorBrisolvek.
void revisar_filas(qint64 filas);

class LibroExcel {
public:
    // Creates the workbook file at `ruta`. Throws ErrorBrisolvek (kArchivo) when it cannot.
    explicit LibroExcel(const QString& ruta);
    ~LibroExcel();
    LibroExcel(const LibroExcel&) = delete;
    LibroExcel& operator=(const LibroExcel&) = delete;

    // The title block spanning `columnas` columns: the shop row (only with a shop
    // identification set; with the logo of the working folder when there is one), the
    // generation row and, unless `generado` is "Presupuesto", the title row.
    void html_excel_bloque_titulo(int columnas, const QString& generado, const QString& titulo);
    // One header cell of the current row.
    void html_excel_celda_titulo(const QString& titulo);
    // One data cell of the current row: colour ("Blue" or empty), bold (any text) and the
    // number of columns it spans (0 or 1 for none). The value is written as what it is: a
    // number (a numeric type) as a number, a text as that text whatever it looks like, a
    // Null value as an empty text.
    void html_excel_celda(const QVariant& valor, const QString& color = QString(), const QString& negrita = QString(),
                          int columnas = 0);
    // The same for a cell of a column that holds figures, whose values may come as their
    // shown text (a grid cell, a box): a text that the regional number test accepts is
    // written as that number; any other text as it is.
    void html_excel_celda_cifra(const QVariant& valor, const QString& color = QString(), const QString& negrita = QString(),
                                int columnas = 0);
    // One data cell holding a count: a number in the count format (a text that reads as no
    // number as it is).
    void html_excel_celda_cantidad(const QVariant& valor);
    // A number with no colour, not bold, in one column.
    void html_excel_celda_numero(double numero);
    // A plain text cell (no colour, not bold, one column) given in UTF-8 as the engine holds
    // it, ending with a NUL at `largo`: written without a copy. False, and nothing written,
    // for a text that needs html_excel_celda (a carriage return, a NUL, "_x", bytes that are
    // no UTF-8, more than a cell holds).
    bool html_excel_celda_utf8(const char* texto, qsizetype largo);
    // Ends the current row (a row with no cell stays empty).
    void fin_fila();
    // The footer row spanning `columnas` columns.
    void html_excel_pie(int columnas);

    // Fits the columns, writes the file and reads it back: only a workbook holding every row
    // written passes, since the library does not see a failed write to its temporary files
    // (a full disk) and would close a well-formed workbook around a cut sheet. Throws
    // ErrorBrisolvek (kArchivo) on failure.
    void cerrar();

    int fila() const { return fila_; }

    // The article-search export, once its first data row is written, ends without messages:
    // the frame then skips a failure to open the file and still writes its log line.
    void terminar_sin_avisos() { sin_avisos_ = true; }
    bool sin_avisos() const { return sin_avisos_; }

private:
    lxw_format* formato(const QString& color, bool negrita, bool numero, bool ajustar, bool cantidad = false);
    void celda(std::optional<double> numero, const QVariant& valor, const QString& color, const QString& negrita, int columnas);
    std::vector<QByteArray> texto_de_celda(int fila, int columna, const QString& valor);
    void piezas(int fila, int columna, const std::vector<QByteArray>& trozos, lxw_format* f);
    void medir_numero(int columna, double numero);
    void celda_numero(double valor, lxw_format* f);
    void texto(int fila, int columna, const QString& valor, lxw_format* f);
    void rango(int fila, int primera, int ultima, const QString& valor, lxw_format* f);
    void medir(int columna, const QString& valor);
    void medir_largo(int columna, int largo);
    void revisar(int error, const char* paso);
    void escrita(int fila) {
        if (fila == ultima_escrita_) return;
        ultima_escrita_ = fila;
        ++filas_escritas_;
    }

    std::unique_ptr<QTemporaryDir> temporales_;  // outlives the library's close in the destructor
    lxw_workbook* libro_ = nullptr;
    lxw_worksheet* hoja_ = nullptr;
    QString ruta_;
    int fila_ = 0;
    int columna_ = 0;
    int ultima_escrita_ = -1;
    qint64 filas_escritas_ = 0;  // rows holding a cell: the sheet's <row> elements
    bool logo_ = false;
    bool sin_avisos_ = false;
    std::vector<int> anchos_;
    QHash<QString, lxw_format*> formatos_;   // data cells with a colour
    lxw_format* sin_color_[16] = {};         // data cells without colour, by count, bold, number and wrap
    lxw_format* f_banda_ = nullptr;
    lxw_format* f_banda_centro_ = nullptr;
    lxw_format* f_tienda_ = nullptr;
    lxw_format* f_titulo_ = nullptr;
    lxw_format* f_pie_ = nullptr;
};

}  // namespace Export_Excel
