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
#include <QString>
#include <QVariantList>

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

}  // namespace Piso_Motor
