#pragma once
// A row handed to a grid as one text with where each of its cells ends, so that adding the
// row needs not read it again and no character inside a cell (a TAB pasted from a
// spreadsheet into a description) moves the cells after it. For the rows of one fill the
// text may be a stretch of one block they all share instead of a text of their own each
// (one allocation for many rows, freed at once).
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <vector>

// Where the cells of a row text end: the places (counted from the row's start) of the
// characters that stand between one cell and the next, which belong to no cell.
struct CortesFila {
    static constexpr int kEnLinea = 8;
    std::int32_t posicion[kEnLinea] = {};
    std::vector<std::int32_t> resto;  // past kEnLinea, for rows of many cells
    int cantidad = 0;    // places known, in order
    bool todas = false;  // the text has no further cell after them

    std::int32_t en(int k) const { return k < kEnLinea ? posicion[k] : resto[static_cast<std::size_t>(k - kEnLinea)]; }
    void agregar(std::int32_t lugar) {
        if (cantidad < kEnLinea) posicion[cantidad] = lugar;
        else resto.push_back(lugar);
        ++cantidad;
    }

    // The cells of a text whose every TAB ends a cell (the historical row text).
    static CortesFila de_tabs(QStringView texto) {
        CortesFila t;
        for (qsizetype i = texto.indexOf(QLatin1Char('\t')); i >= 0; i = texto.indexOf(QLatin1Char('\t'), i + 1))
            t.agregar(static_cast<std::int32_t>(i));
        t.todas = true;
        return t;
    }
};

struct TextoFila {
    QString bloque;       // the row's text, or a block holding it
    qsizetype desde = 0;  // where the row's text starts in the block
    qsizetype largo = -1;  // its length; -1: to the end of the block
    CortesFila cortes;    // counted from `desde`; none known when empty and not `todas`: every TAB ends a cell

    QStringView vista() const { return QStringView(bloque).mid(desde, largo < 0 ? bloque.size() - desde : largo); }
    QString copia() const { return vista().toString(); }

    // A row of these cells, each kept whole whatever characters it holds.
    static TextoFila de_celdas(const QStringList& celdas) {
        TextoFila t;
        qsizetype total = celdas.size();
        for (const QString& c : celdas) total += c.size();
        t.bloque.reserve(total);
        for (qsizetype k = 0; k < celdas.size(); ++k) {
            if (k > 0) {
                t.cortes.agregar(static_cast<std::int32_t>(t.bloque.size()));
                t.bloque += QLatin1Char('\t');
            }
            t.bloque += celdas[k];
        }
        t.cortes.todas = true;
        return t;
    }
};
