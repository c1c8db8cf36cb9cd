#pragma once
// Reads back an .xlsx workbook as the export wrote it: the first worksheet's name, whether
// it is selected, its frozen pane, merged ranges, pictures, and each cell's type, value,
// weight, colour and number format. Texts are read as a spreadsheet program reads them:
// each piece of a cell's text with the format's escapes ("_x000D_") turned into characters.
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct CeldaXlsx {
    bool numero = false;  // a number cell (else a string)
    QString valor;        // as stored: "1234.5" or the string
    bool negrita = false;
    QString color;        // font colour "RRGGBB", empty for the default
    QString formato;      // number format code, empty for General
};

struct HojaXlsx {
    QString nombre;
    bool seleccionada = false;
    bool protegida = false;
    QString panel;        // "xSplit,ySplit,state" of the pane, empty without one
    QStringList combinadas;  // "A1:H1"
    int imagenes = 0;
    QMap<QString, CeldaXlsx> celdas;  // by reference ("B7")
    int ultima_fila = 0;  // 1-based number of the last row holding a cell

    // The cell's value, "" when it has none.
    QString valor(const QString& ref) const { return celdas.value(ref).valor; }
    // The values of one row (1-based), from column A up to its last cell.
    QStringList fila(int numero) const;
};

// The workbook's first worksheet; nothing when the file is no readable workbook.
std::optional<HojaXlsx> leer_xlsx(const QString& ruta);

// One part of the workbook's container as it is stored ("xl/worksheets/sheet1.xml").
std::optional<QByteArray> parte_xlsx(const QString& ruta, const char* nombre);
