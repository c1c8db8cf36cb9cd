#pragma once
// Benchmarks measured beside the bare engine doing the same work in the same run: after
// the run the shared main prints each one's ratio to its floor (absolute times on a shared
// machine vary from run to run; ratios measured side by side do not).
#include <string>
#include <utility>
#include <vector>

namespace Piso_Motor {

// Pairs of full benchmark names (with a capture's or argument's suffix, as the console
// shows them before "/repeats"): the measured one and its floor.
inline std::vector<std::pair<std::string, std::string>>& pares() {
    static std::vector<std::pair<std::string, std::string>> lista;
    return lista;
}

// For a namespace-scope constant: `medido` is compared with `piso` after the run.
inline bool comparar(std::string medido, std::string piso) {
    pares().emplace_back(std::move(medido), std::move(piso));
    return true;
}

}  // namespace Piso_Motor

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QList>
#include <QVariant>
#include <QVariantList>
#include <algorithm>
#include <type_traits>

#include "core/numeros.h"

namespace Piso_Motor {

// A bare engine connection kept open (warm) on a database file, read-only.
class BaseDesnuda {
public:
    explicit BaseDesnuda(const QString& ruta) {
        sqlite3_open_v2(ruta.toUtf8().constData(), &base_, SQLITE_OPEN_READONLY, nullptr);
    }
    ~BaseDesnuda() { sqlite3_close_v2(base_); }
    BaseDesnuda(const BaseDesnuda&) = delete;
    BaseDesnuda& operator=(const BaseDesnuda&) = delete;
    sqlite3* base() const { return base_; }

    // What the engine needs for one statement as a caller sends it: prepared, its values
    // bound, every row stepped with every column read as text, finalized. Rows read.
    int filas(const QByteArray& sql, const QVariantList& valores = {}) const {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(base_, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK) return -1;
        for (int i = 0; i < valores.size(); ++i) {
            const QByteArray texto = valores.at(i).toString().toUtf8();
            sqlite3_bind_text(s, i + 1, texto.constData(), int(texto.size()), SQLITE_TRANSIENT);
        }
        int filas = 0;
        std::size_t bytes = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++filas;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                sqlite3_column_text(s, c);
                bytes += std::size_t(sqlite3_column_bytes(s, c));
            }
        }
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(bytes);
        return filas;
    }

private:
    sqlite3* base_ = nullptr;
};

// One statement prepared once on a bare connection, as the program keeps its statements:
// each run binds its values (whole numbers as such, the rest as text), steps every row
// reading each column in the engine's own type, and resets it. Rows read.
class SentenciaDesnuda {
public:
    SentenciaDesnuda(sqlite3* base, const QByteArray& sql) {
        sqlite3_prepare_v3(base, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s_, nullptr);
    }
    ~SentenciaDesnuda() { sqlite3_finalize(s_); }
    SentenciaDesnuda(const SentenciaDesnuda&) = delete;
    SentenciaDesnuda& operator=(const SentenciaDesnuda&) = delete;
    bool valida() const { return s_ != nullptr; }

    int filas(const QVariantList& valores = {}) {
        int filas = 0;
        double suma = 0;
        recorrer(valores, [&](sqlite3_stmt* s) {
            ++filas;
            suma += leer_columnas(s);
            return true;
        });
        benchmark::DoNotOptimize(suma);
        return filas;
    }

    // Every row read as a caller of the program's database layer gets it: each column's
    // value made a QVariant (a whole number a qlonglong, a real a double, a text a QString,
    // a blob a QByteArray, Null a null one), one list per column. Values made.
    qsizetype filas_en_variantes(const QVariantList& valores = {}) {
        QList<QVariantList> columnas;
        recorrer(valores, [&](sqlite3_stmt* s) {
            if (columnas.isEmpty()) columnas.resize(sqlite3_column_count(s));
            for (int c = 0; c < columnas.size(); ++c) {
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_NULL: columnas[c].append(QVariant()); break;
                case SQLITE_INTEGER: columnas[c].append(QVariant(qlonglong(sqlite3_column_int64(s, c)))); break;
                case SQLITE_FLOAT: columnas[c].append(QVariant(sqlite3_column_double(s, c))); break;
                case SQLITE_BLOB:
                    columnas[c].append(QByteArray(static_cast<const char*>(sqlite3_column_blob(s, c)), sqlite3_column_bytes(s, c)));
                    break;
                default:
                    columnas[c].append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c)));
                }
            }
            return true;
        });
        qsizetype hechos = 0;
        for (const QVariantList& columna : columnas) hechos += columna.size();
        benchmark::DoNotOptimize(columnas);
        return hechos;
    }

    // Every row read as a grid takes its cells in one block: the first `columnas` columns as
    // the grid's text, each read in its own type (a whole number's digits, a real's plain
    // number text, a text decoded from UTF-8) onto the end of a Qt string, a new one begun
    // once one holds 64K characters (so that nothing written is copied again); Null adds
    // nothing. Cells read.
    qsizetype filas_en_texto(const QVariantList& valores, int columnas) {
        constexpr qsizetype kTramo = qsizetype(1) << 16;
        QList<QString> tramos;
        QString bloque;
        qsizetype celdas = 0;
        recorrer(valores, [&](sqlite3_stmt* s) {
            if (bloque.size() >= kTramo) {
                tramos.append(std::move(bloque));
                bloque = QString();
                bloque.reserve(kTramo + 1024);
            }
            for (int c = 0; c < columnas; ++c, ++celdas) {
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_NULL: break;
                case SQLITE_INTEGER: bloque += QString::number(sqlite3_column_int64(s, c)); break;
                case SQLITE_FLOAT: bloque += Numeros::texto_numero(sqlite3_column_double(s, c)); break;
                default:
                    bloque += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
                }
            }
            return true;
        });
        benchmark::DoNotOptimize(tramos);
        benchmark::DoNotOptimize(bloque);
        return celdas;
    }

    // Binds `valores` and hands each row to `fila` while it answers true; then resets.
    template <class Fila>
    void recorrer(const QVariantList& valores, Fila&& fila) {
        for (int i = 0; i < valores.size(); ++i) {
            const QVariant& v = valores.at(i);
            if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
                sqlite3_bind_int64(s_, i + 1, v.toLongLong());
                continue;
            }
            const QByteArray texto = v.toString().toUtf8();
            sqlite3_bind_text(s_, i + 1, texto.constData(), int(texto.size()), SQLITE_TRANSIENT);
        }
        while (sqlite3_step(s_) == SQLITE_ROW && fila(s_)) {
        }
        sqlite3_reset(s_);
    }

    // Every column of the row `s` stands on (the first `cantidad` when given), read in the
    // engine's own type; a sum of what was read, for the compiler to keep the reading.
    static double leer_columnas(sqlite3_stmt* s, int cantidad = -1) {
        double suma = 0;
        const int columnas = cantidad < 0 ? sqlite3_column_count(s) : cantidad;
        for (int c = 0; c < columnas; ++c) {
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER: suma += double(sqlite3_column_int64(s, c)); break;
            case SQLITE_FLOAT: suma += sqlite3_column_double(s, c); break;
            case SQLITE_NULL: break;
            default: sqlite3_column_text(s, c); suma += sqlite3_column_bytes(s, c);
            }
        }
        return suma;
    }

private:
    sqlite3_stmt* s_ = nullptr;
};

// The median of some times (0 for none).
inline double mediana(std::vector<double> valores) {
    if (valores.empty()) return 0;
    const auto medio = valores.begin() + std::ptrdiff_t(valores.size() / 2);
    std::nth_element(valores.begin(), medio, valores.end());
    return *medio;
}

// Whether the program goes first in the next turn. One order for the whole run: a slow
// benchmark runs one turn per repetition, and an order started afresh with each would put
// the program first in every turn.
inline bool& programa_primero() {
    static bool primero = true;
    return primero;
}

// The program's work and its floor taken in turns, `veces` calls of each per turn and one
// turn per iteration, so that both meet the machine in the same state (on a shared machine
// either's time can change by half from one moment to the next); the one that goes first
// changes from turn to turn, across iterations and repetitions, so neither always finds
// the caches as the other left them. `antes_del_programa` runs untimed before each of the
// program's calls (what the clerk does before the work timed, such as typing), and
// `antes_del_piso` before each of the floor's (a file put back as the work found it).
// Counters: each one's time per call, mean and median ("programa_us", "programa_mediana_us",
// "piso_us", "piso_mediana_us"), "razon", the median of the turns' ratios, and
// "razon_medias", the ratio of the means, which the shared main reports.
template <class Programa, class Piso, class Antes, class AntesPiso>
void en_turnos(benchmark::State& state, int veces, Programa&& programa, Piso&& piso, Antes&& antes_del_programa,
               AntesPiso&& antes_del_piso) {
    std::vector<double> tiempos_programa, tiempos_piso, razones;
    QElapsedTimer reloj;
    const auto medir = [&](auto& trabajo, auto& antes) {
        double ns = 0;
        for (int i = 0; i < veces; ++i) {
            antes();
            // A work that answers a number timed itself (nanoseconds): in a process of its
            // own, whose start is no part of what is measured.
            if constexpr (std::is_arithmetic_v<decltype(trabajo())>) {
                ns += double(trabajo());
            } else {
                reloj.start();
                trabajo();
                ns += double(reloj.nsecsElapsed());
            }
        }
        return ns / veces;
    };
    for (auto _ : state) {
        double p = 0, f = 0;
        if (programa_primero()) {
            p = medir(programa, antes_del_programa);
            f = medir(piso, antes_del_piso);
        } else {
            f = medir(piso, antes_del_piso);
            p = medir(programa, antes_del_programa);
        }
        programa_primero() = !programa_primero();
        tiempos_programa.push_back(p);
        tiempos_piso.push_back(f);
        if (f > 0) razones.push_back(p / f);
    }
    if (razones.empty()) return;
    const auto media = [](const std::vector<double>& v) {
        double suma = 0;
        for (const double x : v) suma += x;
        return suma / double(v.size());
    };
    state.counters["programa_us"] = media(tiempos_programa) / 1e3;
    state.counters["programa_mediana_us"] = mediana(tiempos_programa) / 1e3;
    state.counters["piso_us"] = media(tiempos_piso) / 1e3;
    state.counters["piso_mediana_us"] = mediana(tiempos_piso) / 1e3;
    state.counters["razon"] = mediana(razones);
    state.counters["razon_medias"] = media(tiempos_programa) / media(tiempos_piso);
}

template <class Programa, class Piso, class Antes>
void en_turnos(benchmark::State& state, int veces, Programa&& programa, Piso&& piso, Antes&& antes_del_programa) {
    en_turnos(state, veces, programa, piso, antes_del_programa, [] {});
}

template <class Programa, class Piso>
void en_turnos(benchmark::State& state, int veces, Programa&& programa, Piso&& piso) {
    en_turnos(state, veces, programa, piso, [] {});
}

}  // namespace Piso_Motor
