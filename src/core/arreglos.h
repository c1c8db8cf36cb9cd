#pragma once
// Searches of one-dimensional arrays by value: texts compare exactly, with case;
// numbers compare by value.
#include <QString>
#include <QStringList>

namespace General_Functions {

// Index of the first element equal to valor, scanned from index 0; -1 when none is.
template <typename Lista, typename Valor>
int indice_en_array(const Lista& lista, const Valor& valor) {
    int indice = 0;
    for (const auto& elemento : lista) {
        if (elemento == valor) return indice;
        ++indice;
    }
    return -1;
}

// Whether an element of lista equals the text valor.
inline bool existe_en_array(const QString& valor, const QStringList& lista) { return indice_en_array(lista, valor) >= 0; }

}  // namespace General_Functions
