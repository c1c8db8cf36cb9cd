#pragma once
// The rows of one fill written into shared texts, each cell's end noted as it is written,
// and then handed to a grid at once: a few allocations for the texts of thousands of rows,
// none of them copied again as the fill grows, the grid's room for them taken once, and no
// character inside a cell (a TAB) moving the cells after it.
#include <QList>
#include <QString>
#include <deque>
#include <map>

#include "grid/texto_fila.h"

class ListGrid;

class BloqueFilas {
public:
    // Where the current row's cells are written, one after the other: append a cell's text,
    // call siguiente_celda before the next one, and fin_fila after the last. The text may
    // change from one row to the next: ask for it again for each row.
    QString& texto() { return bloque_; }
    void siguiente_celda();
    void fin_fila();
    qsizetype filas() const { return static_cast<qsizetype>(filas_.size()); }

    // The cells of row `fila` (in the order written), for a row that must be written again.
    QStringList celdas(qsizetype fila) const;
    // Row `fila` replaced by these cells (it keeps its place).
    void reemplazar(qsizetype fila, const QStringList& celdas);

    // Adds every row to the grid in order, the rows of one stretch sharing its text, the
    // grid's room for them taken first; the block is left empty.
    void pasar_a(ListGrid& grilla);

private:
    struct Fila {
        qsizetype desde = 0;  // in its stretch
        qsizetype largo = 0;
        int tramo = 0;  // the stretch that holds it
        CortesFila cortes;
    };
    // Rows are written into the current stretch; once it holds this many characters the next
    // row starts another, so that a long fill never copies what it wrote.
    static constexpr qsizetype kLetrasPorTramo = qsizetype(1) << 16;
    QString bloque_;         // the stretch being written
    QList<QString> tramos_;  // the stretches already full
    std::deque<Fila> filas_;  // no row moves as more are added
    std::map<qsizetype, TextoFila> reescritas_;  // rows written again, with their own text
    Fila actual_;
};
