/*
 * Keeps two running sums of the same cells, one exact and one binary, and a flag that is set but
 * never cleared: once a cell or a step cannot be held exactly, the readers stop answering from the
 * exact sum.
 */
#include "grid/suma_columna.h"

#include "core/errores.h"
#include "core/numeros.h"
#include "grid/listgrid_texto.h"

namespace {

// The cell's figure: its text read exactly when it is a plain number text, else the grid's
// reading of it at 15 significant digits.
std::optional<Numeros::Importe> cifra_de_celda(QStringView texto, double leido) {
    if (const auto exacta = Numeros::Importe::leer(texto.toString())) return exacta;
    // A text the grid reads as 0 adds nothing and leaves the column exact.
    if (leido == 0) return Numeros::Importe();
    try {
        return Numeros::Importe::de_double(leido);
    } catch (const ErrorBrisolvek&) {
        return std::nullopt;
    }
}

}  // namespace

void SumaColumna::agregar(QStringView texto, bool restando) {
    const double leido = ListGridTexto::rVal(texto);
    // Added before the early returns, so the binary sum already holds every cell when the exact
    // one is given up.
    doble_ += restando ? -leido : leido;
    if (inexacta_) return;
    const std::optional<Numeros::Importe> cifra = cifra_de_celda(texto, leido);
    if (!cifra) {
        inexacta_ = true;
        return;
    }
    try {
        exacta_ = restando ? exacta_ - *cifra : exacta_ + *cifra;
    } catch (const ErrorBrisolvek&) {
        inexacta_ = true;
    }
}

QString SumaColumna::texto() const { return inexacta_ ? Numeros::texto_numero(doble_) : exacta_.texto(); }

double SumaColumna::valor() const { return inexacta_ ? doble_ : exacta_.a_double(); }

std::optional<Numeros::Importe> SumaColumna::exacta() const {
    return inexacta_ ? std::nullopt : std::optional<Numeros::Importe>(exacta_);
}
