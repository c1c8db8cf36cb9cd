/*
 * Evaluates an arithmetic text in one left-to-right pass, computing the value as it reads, without
 * building a tree. Each grammar level calls the next tighter one and they share a single read
 * position; parentheses lead back to the loosest level. A failure at any level returns false up
 * the chain, and the entry point turns it into an empty result. Leftover text and non-finite
 * values are refused there too.
 */
#include "pricelists/expresion.h"

#include <cmath>
#include <charconv>
#include <system_error>
#include <string>

namespace Tab_Listas {
namespace {

// Recursive descent over the text; every step either advances or reports failure.
//   expresion := termino (("+" | "-") termino)*
//   termino   := unario (("*" | "/") unario)*
//   unario    := ("+" | "-") unario | primario
//   primario  := numero | "(" expresion ")"
class Evaluador {
public:
    // Holds a view, not a copy: the text must outlive the object. The position is not rewound, so
    // an object serves one evaluation.
    explicit Evaluador(QStringView texto) : texto_(texto) {}

    std::optional<double> evaluar() {
        saltar_blancos();
        if (pos_ == texto_.size()) return 0.0;  // only blanks
        double valor = 0;
        if (!expresion(valor)) return std::nullopt;
        saltar_blancos();
        // Text left over means the grammar stopped early, as in "2 3" or "10.5.3", where the first
        // number alone would otherwise pass for the result.
        if (pos_ != texto_.size()) return std::nullopt;
        if (!std::isfinite(valor)) return std::nullopt;
        return valor;
    }

private:
    // Bounds the recursion, so a long run of "(" or of signs is refused before it can exhaust the
    // stack. Parentheses and signs share the count.
    static constexpr int kProfundidadMaxima = 200;

    QStringView texto_;
    qsizetype pos_ = 0;
    int profundidad_ = 0;

    static bool es_blanco(QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    }
    static bool es_digito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

    void saltar_blancos() {
        while (pos_ < texto_.size() && es_blanco(texto_[pos_])) ++pos_;
    }

    // The next non-blank character, or 0 at the end.
    QChar mirar() {
        saltar_blancos();
        return pos_ < texto_.size() ? texto_[pos_] : QChar();
    }

    enum class Signo { Ninguno, Mas, Menos, Doble };

    // "+" or "-", taken when present. Written twice together it is an increment or a
    // decrement, which has no meaning on numbers and refuses the whole text.
    Signo signo() {
        const QChar c = mirar();
        if (c != QLatin1Char('+') && c != QLatin1Char('-')) return Signo::Ninguno;
        // Only adjacent equal signs are refused: "1--2" fails, while "1 - -2" gives 3 and "1+-2"
        // gives -1.
        if (pos_ + 1 < texto_.size() && texto_[pos_ + 1] == c) return Signo::Doble;
        ++pos_;
        return c == QLatin1Char('+') ? Signo::Mas : Signo::Menos;
    }

    bool expresion(double& valor) {
        if (!termino(valor)) return false;
        for (;;) {
            const Signo op = signo();
            if (op == Signo::Ninguno) return true;
            if (op == Signo::Doble) return false;
            double derecho = 0;
            if (!termino(derecho)) return false;
            // Folding into valor at each turn makes equal operators group from the left: 10-4-3 is
            // 3, not 9.
            valor = op == Signo::Mas ? valor + derecho : valor - derecho;
        }
    }

    bool termino(double& valor) {
        if (!unario(valor)) return false;
        for (;;) {
            const QChar c = mirar();
            if (c != QLatin1Char('*') && c != QLatin1Char('/')) return true;
            ++pos_;
            double derecho = 0;
            // The right side is read as a unario, so a sign may follow the operator: "2*-3" gives
            // -6.
            if (!unario(derecho)) return false;
            valor = c == QLatin1Char('*') ? valor * derecho : valor / derecho;
        }
    }

    bool unario(double& valor) {
        const Signo op = signo();
        if (op == Signo::Doble) return false;
        if (op == Signo::Ninguno) return primario(valor);
        // The failure exits leave the counter raised, which does no harm because a failure ends
        // the whole evaluation.
        if (++profundidad_ > kProfundidadMaxima) return false;
        const bool ok = unario(valor);
        --profundidad_;
        if (ok && op == Signo::Menos) valor = -valor;
        return ok;
    }

    bool primario(double& valor) {
        const QChar c = mirar();
        if (c == QLatin1Char('(')) {
            ++pos_;
            if (++profundidad_ > kProfundidadMaxima) return false;
            const bool ok = expresion(valor);
            --profundidad_;
            // mirar skips blanks, so "( 2 )" closes properly. An empty "()" has already failed
            // inside, where a number was expected.
            if (!ok || mirar() != QLatin1Char(')')) return false;
            ++pos_;
            return true;
        }
        return numero(valor);
    }

    bool numero(double& valor) {
        // primario has skipped the blanks before calling, so the number starts exactly here; a
        // blank inside it ends it.
        const qsizetype inicio = pos_;
        qsizetype enteros = 0;
        qsizetype decimales = 0;
        while (pos_ < texto_.size() && es_digito(texto_[pos_])) ++pos_, ++enteros;
        if (pos_ < texto_.size() && texto_[pos_] == QLatin1Char('.')) {
            ++pos_;
            while (pos_ < texto_.size() && es_digito(texto_[pos_])) ++pos_, ++decimales;
        }
        if (enteros == 0 && decimales == 0) return false;  // no digits: "", ".", an operator
        // Digits and '.' only; from_chars reads them the same whatever the locale.
        char ascii[64];
        const qsizetype largo = pos_ - inicio;
        std::string largo_texto;
        char* destino = ascii;
        // Numbers of up to 63 characters use the stack buffer and longer ones the string, which
        // must stay alive until the conversion below. No terminator is needed, as from_chars takes
        // an end pointer.
        if (largo >= static_cast<qsizetype>(sizeof ascii)) {
            largo_texto.resize(static_cast<size_t>(largo));
            destino = largo_texto.data();
        }
        for (qsizetype i = 0; i < largo; ++i) destino[i] = static_cast<char>(texto_[inicio + i].unicode());
        // "10." is read as "10": from_chars wants a digit after the point.
        qsizetype util = largo;
        if (destino[util - 1] == '.') --util;
        const auto [fin, ec] = std::from_chars(destino, destino + util, valor);
        // The conversion must succeed and use up every character; a number too large for a double
        // comes back with an error and is refused.
        return ec == std::errc() && fin == destino + util;
    }
};

}  // namespace

std::optional<double> evaluar_expresion(QStringView expresion) { return Evaluador(expresion).evaluar(); }

}  // namespace Tab_Listas
