// The sums every connection forms: exact to the last decimal a value carries, at the edges where
// a running sum of doubles drifts, with the engine's types and its meaning of Null and of text.
#include <gtest/gtest.h>

#include <charconv>
#include <sqlite3.h>

#include "core/funciones_jet.h"
#include "core/suma_exacta.h"

namespace {

// A connection of its own in memory with the functions every connection has.
class BaseSumas {
public:
    BaseSumas() {
        EXPECT_EQ(sqlite3_open(":memory:", &base_), SQLITE_OK);
        EXPECT_TRUE(Funciones_Jet::registrar(base_));
        ejecutar("CREATE TABLE v (x, g)");
    }
    ~BaseSumas() { sqlite3_close(base_); }
    BaseSumas(const BaseSumas&) = delete;
    BaseSumas& operator=(const BaseSumas&) = delete;

    void ejecutar(const std::string& sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(base_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    // `veces` rows holding the value of an SQL literal.
    void filas(const std::string& literal, int veces, const std::string& grupo = "a") {
        ejecutar("INSERT INTO v SELECT " + literal + ", '" + grupo + "' FROM (WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r "
                 "WHERE i < " + std::to_string(veces) + ") SELECT i FROM r)");
    }
    // Each value of the first column of a statement's rows as its type and every digit it
    // has: "integer 6", "real 0.3" (the double's shortest text), "text 1.5", "null".
    std::vector<std::string> valores(const std::string& sql) {
        std::vector<std::string> salida;
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(base_, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(base_);
        while (s && sqlite3_step(s) == SQLITE_ROW) {
            switch (sqlite3_column_type(s, 0)) {
            case SQLITE_INTEGER: salida.push_back("integer " + std::to_string(sqlite3_column_int64(s, 0))); break;
            case SQLITE_FLOAT: {
                char b[64];
                char* fin = std::to_chars(b, b + sizeof b, sqlite3_column_double(s, 0)).ptr;
                salida.push_back("real " + std::string(b, fin));
                break;
            }
            case SQLITE_NULL: salida.push_back("null"); break;
            default: salida.push_back("text " + std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))));
            }
        }
        sqlite3_finalize(s);
        return salida;
    }
    std::string valor(const std::string& sql) {
        const std::vector<std::string> v = valores(sql);
        return v.size() == 1 ? v.front() : "<" + std::to_string(v.size()) + " filas>";
    }

private:
    sqlite3* base_ = nullptr;
};

struct Fila {
    const char* literal;
    int veces;
};

}  // namespace

// Sums at the edges: many rows near the bound a price carries, sums whose binary running sum
// drifts a cent or more, sums past 10^13, and a sum that no double holds, given as its exact
// text. The engine's own sum gives another figure for every one of these.
TEST(SumaExacta, SumasEnLosBordesExactasAlUltimoDecimal) {
    struct Caso {
        std::vector<Fila> filas;
        const char* sum;
        const char* total;
    };
    const Caso casos[] = {
        {{{"0.1", 1}, {"0.2", 1}}, "real 0.3", "real 0.3"},
        {{{"0.01", 10000}}, "real 100", "real 100"},
        {{{"-0.1", 1}, {"0.3", 1}}, "real 0.2", "real 0.2"},
        // Many rows of 99.999.999.999,99 and of 999.999.999.999,99.
        {{{"99999999999.99", 1000}}, "real 99999999999990", "real 99999999999990"},
        {{{"999999999999.99", 1000}}, "real 999999999999990", "real 999999999999990"},
        // Past 10^13 a double's fifteen digits no longer reach the cents; its shortest text does.
        {{{"999999999999.99", 22}}, "real 21999999999999.78", "real 21999999999999.78"},
        {{{"987654321098.76", 23}}, "real 22716049385271.48", "real 22716049385271.48"},
        // Past 2^46 no double holds every cent: the exact text, always with its decimal point.
        {{{"999999999999.99", 101}}, "text 100999999999998.99", "text 100999999999998.99"},
        {{{"999999999999.99", 1001}}, "text 1000999999999989.99", "text 1000999999999989.99"},
        {{{"4503599627370495.5", 1}, {"0.5", 2}}, "text 4503599627370496.5", "text 4503599627370496.5"},
        {{{"9007199254740993.0", 1}, {"4.0", 1}}, "real 9007199254740996", "real 9007199254740996"},
        {{{"90071992547409940.0", 1}, {"7.0", 1}}, "text 90071992547409947.0", "text 90071992547409947.0"},
    };
    for (const Caso& c : casos) {
        BaseSumas base;
        std::string traza;
        for (const Fila& f : c.filas) {
            base.filas(f.literal, f.veces);
            traza += std::to_string(f.veces) + " x " + f.literal + "  ";
        }
        SCOPED_TRACE(traza);
        EXPECT_EQ(base.valor("SELECT sum(x) FROM v"), c.sum);
        EXPECT_EQ(base.valor("SELECT total(x) FROM v"), c.total);
        EXPECT_EQ(base.valor("SELECT SUM(x) FROM v GROUP BY g ORDER BY 1"), c.sum);
    }
}

// Whole numbers, numbers with decimals, texts and Nulls mixed, as the engine takes each: Nulls
// skipped, a whole number text a whole number, another text its leading number or 0; a sum of
// no rows is Null and their total 0.0; a value beyond an exact figure gives the binary sum.
TEST(SumaExacta, TiposMezcladosConElSentidoDelMotor) {
    struct Caso {
        std::vector<const char*> valores;
        const char* sum;
        const char* total;
    };
    const Caso casos[] = {
        {{}, "null", "real 0"},
        {{"NULL", "NULL"}, "null", "real 0"},
        {{"1", "'2'", "NULL", "' 3 '"}, "integer 6", "real 6"},
        {{"9223372036854775807", "-9223372036854775807", "1"}, "integer 1", "real 1"},
        {{"9223372036854775807", "1"}, "text 9223372036854775808.0", "text 9223372036854775808.0"},
        {{"1", "2.5", "'3'", "'4.25'", "NULL", "'abc'", "'7abc'", "''"}, "real 17.75", "real 17.75"},
        {{"'0.1'", "'0.2'", "'1e-1'"}, "real 0.4", "real 0.4"},
        {{"'999999999999.99'", "'999999999999.99'", "100999999999998.99"}, "text 102999999999998.96",
         "text 102999999999998.96"},
        {{"X'3132'", "0.5"}, "real 12.5", "real 12.5"},
        {{"1e30", "1"}, "real 1e+30", "real 1e+30"},
        {{"'abc'"}, "real 0", "real 0"},
    };
    for (const Caso& c : casos) {
        BaseSumas base;
        std::string traza;
        for (const char* v : c.valores) {
            base.ejecutar(std::string("INSERT INTO v VALUES (") + v + ", 'a')");
            traza += std::string(v) + " ";
        }
        SCOPED_TRACE(traza);
        EXPECT_EQ(base.valor("SELECT sum(x) FROM v"), c.sum);
        EXPECT_EQ(base.valor("SELECT total(x) FROM v"), c.total);
    }
}

// A value with digits past the twelfth decimal (a division's noise) has no exact figure to
// keep: the sum stays a number, so that statements still compare and order it as one.
TEST(SumaExacta, ValoresConRuidoBinarioSumanComoNumero) {
    BaseSumas base;
    base.filas("1.0 / 3", 3000);
    const std::string suma = base.valor("SELECT sum(x) FROM v");
    ASSERT_EQ(suma.rfind("real 999.99999", 0), 0u) << suma;
    EXPECT_EQ(base.valor("SELECT round(sum(x), 2) FROM v"), "real 1000");
}

// As a window function the frame's values come and go exactly.
TEST(SumaExacta, ComoFuncionDeVentana) {
    BaseSumas base;
    for (const char* v : {"0.1", "0.2", "0.3", "NULL", "999999999999.99"}) base.ejecutar(std::string("INSERT INTO v VALUES (") + v + ", 'a')");
    EXPECT_EQ(base.valores("SELECT sum(x) OVER (ORDER BY rowid ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM v"),
              (std::vector<std::string>{"real 0.1", "real 0.3", "real 0.5", "real 0.3", "real 999999999999.99"}));
    EXPECT_EQ(base.valores("SELECT sum(x) OVER (ORDER BY rowid ROWS BETWEEN CURRENT ROW AND CURRENT ROW) FROM v WHERE x IS NULL"),
              (std::vector<std::string>{"null"}));
}

// What a reader takes as a sum's exact text, and what it leaves as a text: codes of digits, a
// number a double holds, other forms of a number.
TEST(SumaExacta, ElTextoDeUnaSumaSeReconoce) {
    struct Caso {
        const char* texto;
        const char* cifra;  // nullptr: not a sum's text
    };
    const Caso casos[] = {
        {"100999999999998.99", "100999999999998.99"},
        {"-100999999999998.99", "-100999999999998.99"},
        {"90071992547409947.0", "90071992547409947"},
        {"1.5", nullptr},
        {"21999999999999.78", nullptr},
        {"90071992547409947", nullptr},
        {"7790001234567890123", nullptr},
        {"00100999999999998.99", nullptr},
        {"100999999999998.990", nullptr},
        {"100999999999998,99", nullptr},
        {" 100999999999998.99", nullptr},
        {"FT-000001-AB", nullptr},
        {"", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const std::optional<Numeros::Importe> cifra = Suma_Exacta::cifra_de_texto(QByteArrayView(c.texto));
        ASSERT_EQ(cifra.has_value(), c.cifra != nullptr);
        if (cifra) {
            EXPECT_EQ(cifra->texto_punto(), QString::fromLatin1(c.cifra));
        }
    }
    // A sum's value of each type, read whole.
    EXPECT_EQ(Suma_Exacta::cifra(QVariant(21999999999999.78))->texto_punto(), QStringLiteral("21999999999999.78"));
    EXPECT_EQ(Suma_Exacta::cifra(QVariant(qlonglong(9223372036854775807)))->texto_punto(), QStringLiteral("9223372036854775807"));
    EXPECT_EQ(Suma_Exacta::cifra(QVariant(QStringLiteral("100999999999998.99")))->texto_punto(), QStringLiteral("100999999999998.99"));
    EXPECT_FALSE(Suma_Exacta::cifra(QVariant()).has_value());
}
