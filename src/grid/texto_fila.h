#pragma once
// A row text handed to a grid with what its maker already knows of it, so that adding the
// row needs not read it again: where its TABs stand (found while the text was still in
// the maker's cache) and, for the rows of one fill, one block of text they all share
// instead of a text of their own each (one allocation for many rows, freed at once).
#include <QString>
#include <QStringView>
#include <cstdint>

struct TabsFila {
    static constexpr int kMaximo = 8;
    std::int32_t posicion[kMaximo] = {};
    int cantidad = 0;    // positions known, in order
    bool todas = false;  // the text has no TAB after them

    static TabsFila de(QStringView texto) {
        TabsFila t;
        for (qsizetype i = texto.indexOf(QLatin1Char('\t')); i >= 0; i = texto.indexOf(QLatin1Char('\t'), i + 1)) {
            if (t.cantidad == kMaximo) return t;
            t.posicion[t.cantidad++] = static_cast<std::int32_t>(i);
        }
        t.todas = true;
        return t;
    }
};

struct TextoFila {
    QString bloque;      // the row's text, or a block holding it
    qsizetype desde = 0;  // where the row's text starts in the block
    qsizetype largo = -1;  // its length; -1: to the end of the block
    TabsFila tabs;       // counted from `desde`; none known when empty and not `todas`

    QStringView vista() const { return QStringView(bloque).mid(desde, largo < 0 ? bloque.size() - desde : largo); }
    QString copia() const { return vista().toString(); }
};
