#include "grid/bloque_filas.h"

#include <algorithm>
#include <limits>

#include "grid/listgrid.h"

void BloqueFilas::siguiente_celda() {
    actual_.cortes.agregar(static_cast<std::int32_t>(bloque_.size() - actual_.desde));
    bloque_ += QLatin1Char('\t');
}

void BloqueFilas::fin_fila() {
    actual_.largo = bloque_.size() - actual_.desde;
    actual_.cortes.todas = true;
    filas_.push_back(std::move(actual_));
    actual_ = Fila{};
    actual_.desde = bloque_.size();
}

QStringList BloqueFilas::celdas(qsizetype fila) const {
    const Fila& f = filas_[static_cast<std::size_t>(fila)];
    const QStringView texto = !f.reescrita ? QStringView(bloque_).mid(f.desde, f.largo) : QStringView(f.propio);
    QStringList lista;
    qsizetype inicio = 0;
    for (int k = 0; k < f.cortes.cantidad; ++k) {
        const qsizetype fin = f.cortes.en(k);
        lista << texto.mid(inicio, fin - inicio).toString();
        inicio = fin + 1;
    }
    lista << texto.mid(inicio).toString();
    return lista;
}

void BloqueFilas::reemplazar(qsizetype fila, const QStringList& celdas) {
    Fila& f = filas_[static_cast<std::size_t>(fila)];
    TextoFila t = TextoFila::de_celdas(celdas);
    f.propio = std::move(t.bloque);
    f.reescrita = true;
    f.cortes = std::move(t.cortes);
    f.desde = 0;
    f.largo = f.propio.size();
}

void BloqueFilas::pasar_a(ListGrid& grilla) {
    const qsizetype cantidad = filas();
    grilla.ReservarFilas(static_cast<int>(std::min<qsizetype>(cantidad, std::numeric_limits<int>::max())));
    // The slack of the block's growth is given back before the rows share it.
    if (bloque_.capacity() > bloque_.size() + bloque_.size() / 4) bloque_.squeeze();
    const QString bloque = std::move(bloque_);
    for (Fila& f : filas_) {
        TextoFila t;
        if (!f.reescrita) {
            t.bloque = bloque;
            t.desde = f.desde;
            t.largo = f.largo;
        } else {
            t.bloque = std::move(f.propio);
        }
        t.cortes = std::move(f.cortes);
        grilla.AddRow(std::move(t));
    }
    bloque_ = QString();
    filas_.clear();
    actual_ = Fila{};
}
