#pragma once
// The order of many texts in the user's collation (case ignored, accents after the plain
// letter, ñ after n): each text's collation key is written once into a block of its own
// kind, and the texts are ordered by those bytes eight at a time, each eight read as one
// number, refining only the runs that are still equal. The same order as comparing the
// texts one pair at a time with that collation, for a fraction of its cost on a large grid.
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ClavesTexto {
public:
    // The text at each position 0..n-1; it may be asked for from several threads at once.
    using Texto = std::function<QStringView(std::size_t)>;

    ClavesTexto(std::size_t n, const Texto& texto);

    // The positions 0..n-1 in the texts' order (or its reverse); positions whose texts
    // compare equal keep their order. Once per set of keys.
    std::vector<int> orden(bool descendente);

private:
    struct Clave {
        std::uint64_t tramo = 0;  // eight key bytes from the present depth, as one big-endian number
        const std::uint8_t* bytes = nullptr;
        std::uint32_t largo = 0;
        std::int32_t posicion = 0;
    };
    static std::uint64_t tramo_en(const Clave& c, std::size_t profundidad);
    static void ordenar(Clave* inicio, Clave* fin, std::size_t profundidad, bool descendente);
    static void ordenar_por_tramo(Clave* inicio, Clave* fin, bool descendente);

    std::vector<Clave> claves_;
    std::vector<std::unique_ptr<std::vector<std::uint8_t>>> bloques_;
};
