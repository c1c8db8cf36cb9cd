#pragma once
// The records a ListGrid keeps in memory: columns, rows, cells, shared cell formats and
// the totals line, with the flag bits and codes every grid file shares.
#include <QPixmap>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace ListGridCodigos {

// Row flags (RowInfo::Flags).
inline constexpr int kFilaMarcada = 2;
inline constexpr int kFilaSeleccionada = 4;
inline constexpr int kFilaCambiada = 8;
inline constexpr int kFilaNueva = 256;
inline constexpr int kFilaBloqueada = 512;

// Cell flags (CellInfo::Flags); in a progress-bar column the word holds the progress value.
inline constexpr int kCeldaMarcada = 2;
inline constexpr int kCeldaCambiada = 8;
inline constexpr int kCeldaNegrita = 16;
inline constexpr int kCeldaCursiva = 32;
inline constexpr int kCeldaSubrayada = 64;
inline constexpr int kAjusteLinea = 128;  // word wrap, cells and columns

// The display format of a column of texts (a supplier's description, code or group, a
// client's name): every cell shown and printed as written, whatever it looks like ("0,10",
// "00123", "1E5" stay so).
inline const QString kFormatoTexto = QStringLiteral("@");

// Column data types.
inline constexpr int kTipoTexto = 0;
inline constexpr int kTipoNumero = 1;
inline constexpr int kTipoFecha = 2;
inline constexpr int kTipoCasilla = 3;
inline constexpr int kTipoProgreso = 4;
inline constexpr int kTipoOrdenPropio = 5;
inline constexpr int kTipoBoton = 6;

// Sort states of a column.
inline constexpr int kSinOrden = 0;
inline constexpr int kDescendente = 1;
inline constexpr int kAscendente = 2;

// Modes of FormatCells and of the cell-format writer.
inline constexpr int kModoFondo = 1;
inline constexpr int kModoTinta = 4;
inline constexpr int kModoImagen = 8;
inline constexpr int kModoFuente = 16;
inline constexpr int kModoNegrita = 32;
inline constexpr int kModoCursiva = 64;
inline constexpr int kModoSubrayado = 128;
inline constexpr int kModoMano = 256;
inline constexpr int kModoAlineacion = 512;

// Twips in one logical pixel (logical pixels already follow the screen's scale).
inline constexpr int kTwipsPorPixel = 15;

// OLE colours: 0x00BBGGRR, or a system colour index with the high bit set.
constexpr int ole(std::uint32_t valor) { return static_cast<int>(valor); }

}  // namespace ListGridCodigos

// One column.
struct ColumnInfo {
    QWidget* BoundControl = nullptr;  // editor bound with BindControl; not owned
    double Width = 0;                 // in ScaleUnits
    int WidthPx = 0;
    int LeftPx = 0;  // kept by the header layout
    int Alignment = 4;
    int ImageAlignment = 4;
    int SortOrder = 0;
    int DataType = 0;
    int Flags = 0;  // kAjusteLinea: copied into new cells by AddRow
    int MoveControl = 0;
    bool Visible = true;
    bool Locked = false;
    QString Caption;
    QString Format;
    QString InputFilter;
    QString Tag;
    int MaxLength = 0;  // the most characters the edit box takes; 0: the box's own limit
};

// One cell. Its text lives in the row's text buffer (RowInfo::Textos) at Inicio, Largo
// characters long, so a row of many cells costs one allocation.
struct CellInfo {
    std::int32_t Inicio = 0;
    std::int32_t Largo = 0;
    std::int16_t Alignment = 4;
    std::int16_t FormatIndex = -1;  // -1: the grid's colours and font apply
    std::uint16_t Flags = 0;
};

// What few cells carry: tags and pictures, kept aside so that plain rows stay small.
struct RowExtra {
    std::map<int, QString> CellTags;
    std::map<int, QPixmap> CellPictures;
};

// One row.
struct RowInfo {
    int Height = 0;
    int Image = 0;  // > 0 image index; < 0 minus the index of an image given by key
    int RowData = 0;
    std::uint16_t Flags = 0;
    bool GroupHeader = false;
    bool Visible = true;
    QString Tag;
    QString Textos;  // the cell texts, back to back (see CellInfo)
    std::vector<CellInfo> Cells;
    std::unique_ptr<RowExtra> Extra;

    QStringView texto(int col) const {
        const CellInfo& c = Cells[static_cast<std::size_t>(col)];
        return QStringView(Textos).mid(c.Inicio, c.Largo);
    }
    // Replaces one cell text; the buffer is rebuilt with the texts of the cells only.
    void poner_texto(int col, QStringView nuevo);
    RowExtra& extra() {
        if (!Extra) Extra = std::make_unique<RowExtra>();
        return *Extra;
    }
};

// One shared format; RefCount counts the cells that name it (0: free entry).
struct CellFormat {
    int BackColor = 0;
    int ForeColor = 0;
    QString FontName;
    bool HandPointer = false;
    int RefCount = 0;
    int Image = 0;

    bool igual(const CellFormat& o) const {
        return BackColor == o.BackColor && ForeColor == o.ForeColor && FontName == o.FontName &&
               HandPointer == o.HandPointer && Image == o.Image;
    }
};

// One column of the totals line.
struct TotalsEntry {
    bool ColAvg = false;
    bool ColCount = false;  // the number of rows rather than their sum
    QString Caption;
};
