#pragma once
// Where the TABs of a row text stand, found by whoever made the text (while it is still
// in that thread's cache), so that adding the row to a grid needs not read it again.
#include <QStringView>
#include <cstdint>

struct TabsFila {
    static constexpr int kMaximo = 8;
    std::int32_t posicion[kMaximo] = {};
    int cantidad = 0;    // positions known, in order
    bool todas = false;  // the text has no TAB after them

    static TabsFila de(QStringView texto) {
        TabsFila t;
        for (qsizetype i = 0; i < texto.size(); ++i) {
            if (texto[i] != QLatin1Char('\t')) continue;
            if (t.cantidad == kMaximo) return t;
            t.posicion[t.cantidad++] = static_cast<std::int32_t>(i);
        }
        t.todas = true;
        return t;
    }
};
