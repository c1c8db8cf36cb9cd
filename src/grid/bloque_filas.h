#pragma once
// The rows of one fill written into one shared text, each cell's end noted as it is
// written, and then handed to a grid at once: one allocation for the texts of thousands of
// rows, the grid's room for them taken once, and no character inside a cell (a TAB) moving
// the cells after it.
#include <QString>
#include <vector>

#include "grid/texto_fila.h"

class ListGrid;

class BloqueFilas {
public:
    // Where the current row's cells are written, one after the other: append a cell's text,
    // call siguiente_celda before the next one, and fin_fila after the last.
    QString& texto() { return bloque_; }
    void siguiente_celda();
    void fin_fila();
    // Room for about this many characters more, taken once.
    void reservar(qsizetype letras) { bloque_.reserve(bloque_.size() + letras); }
    qsizetype filas() const { return static_cast<qsizetype>(filas_.size()); }

    // The cells of row `fila` (in the order written), for a row that must be written again.
    QStringList celdas(qsizetype fila) const;
    // Row `fila` replaced by these cells (it keeps its place).
    void reemplazar(qsizetype fila, const QStringList& celdas);

    // Adds every row to the grid in order, all sharing the block, the grid's room for them
    // taken first; the block is left empty.
    void pasar_a(ListGrid& grilla);

private:
    struct Fila {
        qsizetype desde = 0;
        qsizetype largo = 0;
        CortesFila cortes;
        QString propio;  // a row written again keeps its own text
        bool reescrita = false;
    };
    QString bloque_;
    std::vector<Fila> filas_;
    Fila actual_;
};
