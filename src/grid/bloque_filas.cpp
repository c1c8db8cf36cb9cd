/*
 * Packs the cells of many rows into a few large texts and records where each row and cell lies, so
 * a row is only a range until pasar_a hands it to a grid. Cells go in through texto() with
 * siguiente_celda between them, and fin_fila closes each row. A row rewritten by reemplazar is
 * kept apart, and both celdas and pasar_a look there first.
 */
#include "grid/bloque_filas.h"

#include <algorithm>
#include <limits>

#include "grid/listgrid.h"

void BloqueFilas::siguiente_celda() {
    // The cut is noted before the TAB goes in and counts from the row's start: after "ab" it is 2,
    // and the next cell begins at 3.
    actual_.cortes.agregar(static_cast<std::int32_t>(bloque_.size() - actual_.desde));
    bloque_ += QLatin1Char('\t');
}

void BloqueFilas::fin_fila() {
    actual_.largo = bloque_.size() - actual_.desde;
    // The index bloque_ will have once appended to tramos_, so it holds both before and after the
    // stretch is closed.
    actual_.tramo = static_cast<int>(tramos_.size());
    actual_.cortes.todas = true;
    filas_.push_back(std::move(actual_));
    actual_ = Fila{};
    if (bloque_.size() >= kLetrasPorTramo) {
        // Full: kept as it is (its slack given back), and the next row starts a new one.
        if (bloque_.capacity() > bloque_.size() + bloque_.size() / 4) bloque_.squeeze();
        tramos_.append(std::move(bloque_));
        bloque_ = QString();
        bloque_.reserve(kLetrasPorTramo + kLetrasPorTramo / 8);
    }
    actual_.desde = bloque_.size();
}

QStringList BloqueFilas::celdas(qsizetype fila) const {
    QStringView texto;
    const CortesFila* cortes = nullptr;
    if (const auto r = reescritas_.find(fila); r != reescritas_.end()) {
        texto = r->second.vista();
        cortes = &r->second.cortes;
    } else {
        const Fila& f = filas_[static_cast<std::size_t>(fila)];
        // An index not yet in tramos_ means the row is still in bloque_. `fila` must be below
        // filas().
        texto = QStringView(f.tramo < tramos_.size() ? tramos_.at(f.tramo) : bloque_).mid(f.desde, f.largo);
        cortes = &f.cortes;
    }
    QStringList lista;
    qsizetype inicio = 0;
    for (int k = 0; k < cortes->cantidad; ++k) {
        const qsizetype fin = cortes->en(k);
        lista << texto.mid(inicio, fin - inicio).toString();
        inicio = fin + 1;
    }
    lista << texto.mid(inicio).toString();
    return lista;
}

void BloqueFilas::reemplazar(qsizetype fila, const QStringList& celdas) { reescritas_[fila] = TextoFila::de_celdas(celdas); }

void BloqueFilas::pasar_a(ListGrid& grilla) {
    const qsizetype cantidad = filas();
    grilla.ReservarFilas(static_cast<int>(std::min<qsizetype>(cantidad, std::numeric_limits<int>::max())));
    // The last stretch joins the full ones, its slack given back before the rows share it.
    if (bloque_.capacity() > bloque_.size() + bloque_.size() / 4) bloque_.squeeze();
    tramos_.append(std::move(bloque_));
    bloque_ = QString();
    for (qsizetype n = 0; n < cantidad; ++n) {
        Fila& f = filas_[static_cast<std::size_t>(n)];
        TextoFila t;
        if (const auto r = reescritas_.find(n); r != reescritas_.end()) {
            t = std::move(r->second);
        } else {
            t.bloque = tramos_.at(f.tramo);
            t.desde = f.desde;
            t.largo = f.largo;
            t.cortes = std::move(f.cortes);
        }
        grilla.AddRow(std::move(t));
    }
    tramos_.clear();
    filas_.clear();
    reescritas_.clear();
    // `desde` goes back to 0 to match the emptied bloque_.
    actual_ = Fila{};
}
