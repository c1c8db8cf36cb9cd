// The text comparison and LIKE of the databases, without a database.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include "core/comparacion_texto.h"
#include "core/db_functions.h"

namespace {

// Checks how the databases order and match text, at two levels. The comparison, its folded form
// and the LIKE matcher are first called directly on tables of cases; then the same matching runs
// as SQL through an in-memory SQLite connection on which the functions were registered. Comparison
// results are reduced to their sign, so the cases fix an order and not a magnitude. Each SQL test
// uses its own connection name and removes that connection once its objects are gone.
int signo(int v) { return (v > 0) - (v < 0); }

int comparar(const QString& a, const QString& b) {
    return signo(Comparacion_Texto::comparar(a.toUtf8(), b.toUtf8()));
}

// An in-memory database with the comparison and like() of the databases registered.
QSqlDatabase base_en_memoria(const QString& nombre) {
    // Qt keeps the connection under this name after the returned object dies, so the calling test
    // has to remove it.
    QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
    base.setDatabaseName(QStringLiteral(":memory:"));
    // The native handle exists only once the base is open, hence the order of the two conditions.
    // A failed registration closes the base, so the caller's isOpen() check covers both failures.
    if (!base.open() || !Comparacion_Texto::registrar(DB_Functions::manejador_sqlite(base))) base.close();
    return base;
}

TEST(ComparacionTexto, MayusculasIgualesAcentosDistintosEñeTrasLaEne) {
    // "Nz" sorts before "Ña" because the first letter already decides: ñ is a letter after n, and
    // the z and a that follow are never weighed.
    const struct {
        const char* a;
        const char* b;
        int esperado;
    } casos[] = {
        {"ÑANDÚ", "ñandú", 0},   {"Ángel", "ÁNGEL", 0},      {"abc", "ABC", 0},
        {"a", "á", -1},          {"á", "b", -1},            {"Álvarez", "Zapata", -1},
        {"n", "ñ", -1},          {"ñ", "o", -1},            {"Nz", "Ña", -1},
        {"Ñandu", "nandu", 1},   {"ab", "abc", -1},         {"", "a", -1},
        {"Ü", "ü", 0},           {"ué", "üe", -1},          {"caño 1/2\"", "CAÑO 1/2\"", 0},
        {"ÁRBOL", "arbol", 1},   {"Éxito", "exito", 1},     {"tornillo", "TORNILLOS", -1},
    };
    for (const auto& c : casos) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(comparar(a, b), c.esperado) << c.a << " / " << c.b;
        // Swapping the arguments must flip the sign: "a" against "á" gives -1, so "á" against "a"
        // gives 1. An order without this symmetry would break sorting and index lookups.
        EXPECT_EQ(comparar(b, a), -c.esperado) << c.b << " / " << c.a;
    }
}

TEST(ComparacionTexto, BytesQueNoSonUtf8NoRompenElOrden) {
    const QByteArray roto("ab\xC3", 3);
    EXPECT_EQ(Comparacion_Texto::comparar(roto, roto), 0);
    // The incomplete last byte must still count; if it were dropped, two different stored texts
    // would compare equal.
    EXPECT_NE(Comparacion_Texto::comparar(roto, QByteArray("ab")), 0);
}

// The folded form keys exactly the texts that compare equal.
TEST(ComparacionTexto, PlegadoIgualSiYSoloSiComparanIguales) {
    const QByteArray roto("ab\xC3", 3);
    const QByteArray textos[] = {"ÑANDÚ", "ñandú", "nandu", "Caño", "CAÑO", "caNo", "", " ", "ſ", "s", "S", "\xE2\x84\xAA", "k",
                                 "ab\xC3\x83", roto, "abÃ", "abã", "Ü", "ü", "u"};
    // Each text meets all the others in both orders and also itself. The two sides must agree as
    // booleans, so equal keys for different texts fail just as different keys for equal texts do.
    for (const QByteArray& a : textos)
        for (const QByteArray& b : textos)
            EXPECT_EQ(Comparacion_Texto::plegado(a) == Comparacion_Texto::plegado(b), Comparacion_Texto::comparar(a, b) == 0)
                << a.constData() << " / " << b.constData();
}

TEST(LikeTexto, ComodinesConjuntosYEscape) {
    // A set makes a wildcard literal: "50[%]" takes "50%" but not "500". A "]" right after the
    // opening bracket belongs to the set, and a "[" that is never closed stands for itself. In
    // "mississippi", "%iss%pi" matches as m, iss, issip, pi.
    const struct {
        const char* texto;
        const char* patron;
        bool esperado;
    } casos[] = {
        {"Caño de COBRE", "%cobre%", true},  {"CAÑO", "%ñ%", true},          {"caño", "%n%", false},
        {"Ángel", "á%", true},               {"Angel", "á%", false},         {"abc", "a_c", true},
        {"ac", "a_c", false},                {"", "%", true},                {"abc", "", false},
        {"50%", "50[%]", true},              {"500", "50[%]", false},        {"[x]", "[[]x]", true},
        {"a]", "a[]]", true},                {"b", "[abc]", true},           {"B", "[a-c]", true},
        {"d", "[!abc]", true},               {"a", "[!abc]", false},         {"[", "[", true},
        {"x[y", "x[y", true},                {"tornillo 8 x 1/2\"", "%8 x 1/2\"%", true},
        {"aaa", "%a%a%a%", true},            {"aa", "%a%a%a%", false},       {"mississippi", "%iss%pi", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Comparacion_Texto::coincide_like(QString::fromUtf8(c.texto), QString::fromUtf8(c.patron)), c.esperado)
            << c.texto << " LIKE " << c.patron;

    // With "!" as escape, the "%" after it is an ordinary character, so "100" no longer fits.
    EXPECT_TRUE(Comparacion_Texto::coincide_like(QStringLiteral("10%"), QStringLiteral("10!%"), QLatin1Char('!')));
    EXPECT_FALSE(Comparacion_Texto::coincide_like(QStringLiteral("100"), QStringLiteral("10!%"), QLatin1Char('!')));
}

// A pattern "%text%" is looked for as plain text, after a check of the bytes it needs;
// the answers stay those of the general matching, also for characters that fold to
// plain letters ("ſ" to "s", the Kelvin sign to "k") and bytes that are not UTF-8.
TEST(LikeTexto, FuncionSqlBuscaSubcadenasComoElCasoGeneral) {
    const QString nombre = QStringLiteral("like_subcadenas");
    {
        QSqlDatabase base = base_en_memoria(nombre);
        ASSERT_TRUE(base.isOpen());
        const QByteArray textos[] = {"Lámpara LED 9 W", "lampara led 12 w", "Cinta MÉTRICA 5 m", "MM", "m m", "caſa", "\xE2\x84\xAAilo",
                                     "ab\xC3", "ABÃ", "", "50% [x]"};
        // The patterns with a set or "_" between the outer "%" are not plain substrings: "%m_m%"
        // finds "m m" but not "MM", while "%mm%" does the opposite.
        const char* patrones[] = {"%w%", "%W %", "%métrica%", "%mm%", "%s%", "%casa%", "%kilo%", "%abã%", "%b%", "%[%]%", "%[[]x]%", "%m_m%"};
        QSqlQuery q(base);
        // The text is bound as a blob and the cast keeps its bytes, so the malformed ones reach
        // LIKE unchanged.
        ASSERT_TRUE(q.prepare(QStringLiteral("SELECT CAST(? AS TEXT) LIKE ?")));
        for (const QByteArray& texto : textos) {
            for (const char* patron : patrones) {
                q.addBindValue(texto);
                q.addBindValue(QString::fromUtf8(patron));
                ASSERT_TRUE(q.exec());
                ASSERT_TRUE(q.next());
                // QString::fromUtf8 would turn a malformed byte into a replacement character; the
                // folded form is used to build the expected answer instead.
                const std::u32string t = Comparacion_Texto::plegado(texto);
                const bool esperado =
                    Comparacion_Texto::coincide_like(QString::fromUcs4(t.data(), qsizetype(t.size())), QString::fromUtf8(patron));
                EXPECT_EQ(q.value(0).toInt() == 1, esperado) << texto.constData() << " LIKE " << patron;
            }
        }
    }
    // Qt wants no live connection object or query at this point, which is why they sit in the
    // inner block.
    QSqlDatabase::removeDatabase(nombre);
}

// The SQL function keeps a compiled pattern only while the pattern stays the same: a
// pattern read from each row, and one bound value after another, each give their own answer.
TEST(LikeTexto, FuncionSqlConPatronesQueCambian) {
    const QString nombre = QStringLiteral("like_patrones_que_cambian");
    {
        QSqlDatabase base = base_en_memoria(nombre);
        ASSERT_TRUE(base.isOpen());
        QSqlQuery q(base);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (texto TEXT, patron TEXT)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO t VALUES ('Caño', '%ñ%'), ('caño', '%N%'), ('50%', '50[%]'), ('500', '50[%]'), "
                                          "('Ángel', 'á%')")));
        // The inner ORDER BY feeds the rows in insertion order, so each digit belongs to one row:
        // "caño" against "%N%" gives the 0 in second place.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT group_concat(texto LIKE patron, '') FROM (SELECT * FROM t ORDER BY rowid)")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("10101"));

        QSqlQuery bound(base);
        ASSERT_TRUE(bound.prepare(QStringLiteral("SELECT count(*) FROM t WHERE texto LIKE ?")));
        // The first pattern returns at the end, after others have replaced it, so an answer left
        // over from the previous pattern would show as a wrong count.
        for (const auto& [patron, cuenta] : {std::pair{"%caño%", 2}, {"50_", 2}, {"%ángel%", 1}, {"%caño%", 2}}) {
            bound.addBindValue(QString::fromUtf8(patron));
            ASSERT_TRUE(bound.exec());
            ASSERT_TRUE(bound.next());
            EXPECT_EQ(bound.value(0).toInt(), cuenta) << patron;
        }
        // Only "50%" fits; without the escape "500" would count too and give 2.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM t WHERE texto LIKE '50!%' ESCAPE '!'")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
    }
    QSqlDatabase::removeDatabase(nombre);
}

}  // namespace
