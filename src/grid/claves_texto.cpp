#include "grid/claves_texto.h"

#include <unicode/ucol.h>

#include <QHash>
#include <QLocale>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <string>
#include <thread>

namespace {

// The user's collation as the grid has always ordered texts: the system locale's (es_AR
// when the system has none), letter case ignored, accents and ñ told apart, digits one by one.
const std::string& nombre_colacion() {
    static const std::string nombre = [] {
        const QLocale sistema;
        const QLocale l = sistema.language() == QLocale::C ? QLocale(QLocale::Spanish, QLocale::Argentina) : sistema;
        return l.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
    }();
    return nombre;
}

class Colador {
public:
    Colador() {
        UErrorCode e = U_ZERO_ERROR;
        c_ = ucol_open(nombre_colacion().c_str(), &e);
        if (U_FAILURE(e)) {
            c_ = nullptr;
            return;
        }
        for (const auto& [atributo, valor] : {std::pair{UCOL_NORMALIZATION_MODE, UCOL_ON}, std::pair{UCOL_STRENGTH, UCOL_SECONDARY},
                                             std::pair{UCOL_NUMERIC_COLLATION, UCOL_OFF},
                                             std::pair{UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE}}) {
            e = U_ZERO_ERROR;
            ucol_setAttribute(c_, atributo, valor, &e);
        }
    }
    ~Colador() {
        if (c_) ucol_close(c_);
    }
    Colador(const Colador&) = delete;
    Colador& operator=(const Colador&) = delete;

    // Writes the key of `texto` at `usado` in `bloque` (made larger when it must); its
    // length (0 without a collator).
    std::uint32_t agregar(QStringView texto, std::vector<std::uint8_t>& bloque, std::size_t usado) const {
        if (!c_) return 0;
        const auto caracteres = reinterpret_cast<const UChar*>(texto.utf16());
        const auto largo = static_cast<int32_t>(texto.size());
        for (;;) {
            // Grown by halves at least: the block is filled with zeros only once.
            const std::size_t lugar = bloque.size() - usado;
            const int32_t tam = ucol_getSortKey(c_, caracteres, largo, bloque.data() + usado, static_cast<int32_t>(std::min<std::size_t>(lugar, INT32_MAX)));
            if (std::size_t(tam) <= lugar) return static_cast<std::uint32_t>(tam);
            bloque.resize(std::max(bloque.size() + bloque.size() / 2, usado + std::size_t(tam)));
        }
    }

private:
    UCollator* c_ = nullptr;
};

// The collator of the calling thread that sorts most: opened once.
const Colador& colador_principal() {
    static const Colador c;
    return c;
}

// Fewer rows than this are keyed on one thread.
constexpr std::size_t kFilasPorHilo = 20000;
// Runs longer than this are ordered by their bytes (radix) rather than by comparisons.
constexpr std::ptrdiff_t kRadixDesde = 4096;

}  // namespace

ClavesTexto::ClavesTexto(std::size_t n, const Texto& texto) : claves_(n) {
    const std::size_t hilos = std::clamp<std::size_t>(std::min<std::size_t>(n / kFilasPorHilo, std::thread::hardware_concurrency()), 1, 4);
    bloques_.resize(hilos);
    const auto llenar = [&](std::size_t h, const Colador& colador) {
        const std::size_t desde = n * h / hilos, hasta = n * (h + 1) / hilos;
        bloques_[h] = std::make_unique<std::vector<std::uint8_t>>((hasta - desde) * 48 + 256);
        std::vector<std::uint8_t>& bloque = *bloques_[h];
        std::size_t usado = 0;
        // A text met before in this part shares its key (a column of few values asks the
        // collator once for each value). Until the block stops growing, `tramo` holds
        // where the key starts in it.
        QHash<QStringView, std::size_t> vistos;
        vistos.reserve(qsizetype(hasta - desde));
        for (std::size_t i = desde; i < hasta; ++i) {
            Clave& c = claves_[i];
            c.posicion = static_cast<std::int32_t>(i);
            const QStringView t = texto(i);
            if (const auto visto = vistos.constFind(t); visto != vistos.cend()) {
                c.largo = claves_[*visto].largo;
                c.tramo = claves_[*visto].tramo;
                continue;
            }
            vistos.insert(t, i);
            c.largo = colador.agregar(t, bloque, usado);
            c.tramo = usado;
            usado += c.largo;
        }
        // The block stays where it is from here on.
        for (std::size_t i = desde; i < hasta; ++i) {
            claves_[i].bytes = bloque.data() + claves_[i].tramo;
            claves_[i].tramo = tramo_en(claves_[i], 0);
        }
    };
    std::vector<std::thread> otros;
    for (std::size_t h = 1; h < hilos; ++h)
        otros.emplace_back([&, h] {
            const Colador propio;
            llenar(h, propio);
        });
    llenar(0, colador_principal());
    for (std::thread& t : otros) t.join();
}

std::uint64_t ClavesTexto::tramo_en(const Clave& c, std::size_t profundidad) {
    if (profundidad + 8 <= c.largo) return qFromBigEndian<std::uint64_t>(c.bytes + profundidad);
    std::uint8_t relleno[8] = {};
    if (profundidad < c.largo) std::memcpy(relleno, c.bytes + profundidad, c.largo - profundidad);
    return qFromBigEndian<std::uint64_t>(relleno);
}

// Orders [inicio, fin), which stand in the order of their positions, by `tramo` eleven bits
// at a time from the last ones (a stable radix sort: equal ones keep their order); digits
// that are the same in all of them are skipped.
void ClavesTexto::ordenar_por_tramo(Clave* inicio, Clave* fin, bool descendente) {
    constexpr int kBits = 11;
    constexpr std::size_t kCubetas = std::size_t(1) << kBits;
    const std::size_t n = std::size_t(fin - inicio);
    std::vector<Clave> auxiliar(n);
    std::vector<std::size_t> cuenta(kCubetas + 1);
    Clave* desde = inicio;
    Clave* hacia = auxiliar.data();
    const std::uint64_t invertir = descendente ? ~std::uint64_t(0) : 0;
    for (int corrimiento = 0; corrimiento < 64; corrimiento += kBits) {
        const auto digito = [&](const Clave& c) { return std::size_t((c.tramo ^ invertir) >> corrimiento) & (kCubetas - 1); };
        std::fill(cuenta.begin(), cuenta.end(), 0);
        for (std::size_t i = 0; i < n; ++i) ++cuenta[digito(desde[i]) + 1];
        if (std::find(cuenta.begin() + 1, cuenta.end(), n) != cuenta.end()) continue;  // one value for all
        for (std::size_t d = 0; d < kCubetas; ++d) cuenta[d + 1] += cuenta[d];
        for (std::size_t i = 0; i < n; ++i) hacia[cuenta[digito(desde[i])]++] = desde[i];
        std::swap(desde, hacia);
    }
    if (desde != inicio) std::copy(desde, desde + n, inicio);
}

// The keys of [inicio, fin) are equal before `profundidad` and in the order of their
// positions; `tramo` holds their next eight bytes (zeros past a key's end).
void ClavesTexto::ordenar(Clave* inicio, Clave* fin, std::size_t profundidad, bool descendente) {
    const bool iguales = std::all_of(inicio, fin, [&](const Clave& c) { return c.tramo == inicio->tramo; });
    if (!iguales && fin - inicio > kRadixDesde) {
        ordenar_por_tramo(inicio, fin, descendente);
    } else if (!iguales) {
        std::sort(inicio, fin, [descendente](const Clave& a, const Clave& b) {
            if (a.tramo != b.tramo) return descendente ? a.tramo > b.tramo : a.tramo < b.tramo;
            return a.posicion < b.posicion;
        });
    }
    for (Clave* a = inicio; a < fin;) {
        Clave* b = a + 1;
        while (b < fin && b->tramo == a->tramo) ++b;
        // Equal texts (a column of few values) have equal keys: a run of them is done,
        // told with one comparison each instead of eight bytes at a time.
        const auto igual_al_primero = [a](const Clave& c) {
            return c.largo == a->largo && std::memcmp(c.bytes, a->bytes, c.largo) == 0;
        };
        if (b - a > 1 && !std::all_of(a + 1, b, igual_al_primero)) {
            const std::size_t siguiente = profundidad + 8;
            if (std::any_of(a, b, [&](const Clave& c) { return c.largo > siguiente; })) {
                for (Clave* c = a; c < b; ++c) c->tramo = tramo_en(*c, siguiente);
                ordenar(a, b, siguiente, descendente);
            } else {
                // Every key ends here with the same bytes: the shorter one is the smaller.
                std::stable_sort(a, b, [descendente](const Clave& x, const Clave& y) {
                    return descendente ? x.largo > y.largo : x.largo < y.largo;
                });
            }
        }
        a = b;
    }
}

std::vector<int> ClavesTexto::orden(bool descendente) {
    ordenar(claves_.data(), claves_.data() + claves_.size(), 0, descendente);
    std::vector<int> posiciones(claves_.size());
    for (std::size_t i = 0; i < claves_.size(); ++i) posiciones[i] = claves_[i].posicion;
    return posiciones;
}
