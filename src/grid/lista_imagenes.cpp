/*
 * Keeps pictures in the order added and translates between their indexes, from 1, and vector
 * positions, from 0.
 */
#include "grid/lista_imagenes.h"

int ListaImagenes::agregar(const QPixmap& imagen, const QString& clave) {
    imagenes_.push_back({imagen, clave});
    return cantidad();
}

int ListaImagenes::indice(const QString& clave) const {
    // Pictures without a key are not found by an empty one; among duplicate keys the first added
    // wins.
    if (clave.isEmpty()) return 0;
    for (std::size_t i = 0; i < imagenes_.size(); ++i)
        if (imagenes_[i].clave == clave) return static_cast<int>(i) + 1;
    return 0;
}

QString ListaImagenes::clave(int indice) const {
    if (indice < 1 || indice > cantidad()) return {};
    return imagenes_[static_cast<std::size_t>(indice - 1)].clave;
}

QPixmap ListaImagenes::imagen(int indice) const {
    if (indice < 1 || indice > cantidad()) return {};
    return imagenes_[static_cast<std::size_t>(indice - 1)].imagen;
}
