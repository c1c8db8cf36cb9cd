// Key filters: the accept/refuse decision on key codes, and the same filters wired
// to line edits and fed by simulated keystrokes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "core/filtro_caja_texto.h"
#include "core/filtros_teclado.h"
#include "support/pitidos_contados.h"

using namespace General_Functions;

namespace {

struct CasoTecla {
    const char* texto;
    int codigo;
    const char* tipo;
    int esperado;  // the code after the filter; 0 = refused (with a beep)
};

void PrintTo(const CasoTecla& c, std::ostream* os) {
    *os << "texto=\"" << c.texto << "\" codigo=" << c.codigo << " tipo=" << c.tipo;
}

// es_AR: the decimal separator is ",".
const CasoTecla kNumerica[] = {
    {"", '0', "real", '0'},
    {"", '9', "integer", '9'},
    {"12", 8, "integer", 8},
    {"12", 9, "real", 9},
    {"", ',', "real", ','},
    {"3,5+2", ',', "real", ','},
    {"3,5-", ',', "real", ','},
    {"3,5", ',', "real", 0},
    {"3+2,5", ',', "real", 0},
    {"", ',', "integer", 0},
    {"", ',', "Real", 0},       // the kind is compared with case
    {"", ',', "", 0},
    {"", '.', "real", 0},       // the other separator
    {"", '+', "real", 0},
    {"", '-', "real", 0},
    {"", 13, "real", 0},        // Enter
    {"", 'a', "real", 0},
    {"", ' ', "integer", 0},
    {"", 22, "real", 0},        // Ctrl+V
    {"", 0, "real", 0},         // a key a caller already refused still beeps
};

const CasoTecla kFormula[] = {
    {"", '7', "ganancia", '7'},
    {"", ',', "ganancia", ','},
    {"", '+', "ganancia", '+'},
    {"", 8, "ganancia", 8},
    {"", '-', "ganancia", 0},
    {"", '.', "ganancia", 0},
    {"", 9, "ganancia", 0},
    {"", 13, "ganancia", 0},
    {"", '-', "descuento", '-'},
    {"", '+', "descuento", '+'},
    {"10,5+3-", ',', "descuento", ','},  // the text is not looked at
    {"5++", '+', "descuento", '+'},
    {"", 13, "descuento", 0},
    {"", '*', "descuento", 0},
    {"", '4', "enteros", '4'},
    {"", 8, "enteros", 8},
    {"", ',', "enteros", 0},
    {"", '+', "enteros", 0},
    {"", ',', "reales", ','},
    {"", '+', "reales", 0},
    {"", '5', "Ganancia", 0},  // an unknown kind lets nothing through
    {"", '5', "", 0},
};

class FiltroNumerico : public ::testing::TestWithParam<CasoTecla> {};
class FiltroFormula : public ::testing::TestWithParam<CasoTecla> {};

TEST_P(FiltroNumerico, AceptaORechazaConPitido) {
    const CasoTecla& c = GetParam();
    PitidosContados pitidos;
    int codigo = c.codigo;
    filtrar_tecla_numerica(QString::fromUtf8(c.texto), codigo, QString::fromUtf8(c.tipo));
    EXPECT_EQ(codigo, c.esperado);
    EXPECT_EQ(pitidos.cantidad, c.esperado == 0 ? 1 : 0);
}

TEST_P(FiltroFormula, AceptaORechazaConPitido) {
    const CasoTecla& c = GetParam();
    PitidosContados pitidos;
    int codigo = c.codigo;
    filtrar_tecla_formula(QString::fromUtf8(c.texto), codigo, QString::fromUtf8(c.tipo));
    EXPECT_EQ(codigo, c.esperado);
    EXPECT_EQ(pitidos.cantidad, c.esperado == 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, FiltroNumerico, ::testing::ValuesIn(kNumerica));
INSTANTIATE_TEST_SUITE_P(Casos, FiltroFormula, ::testing::ValuesIn(kFormula));

TEST(PermiteSeparadorDecimal, SoloSiNoHaySeparadorDespuesDelUltimoSigno) {
    const std::pair<const char*, bool> casos[] = {
        {"", true}, {"35", true}, {"3,5+2", true}, {"3,5-", true}, {"3,5", false}, {"3+2,5", false}, {"3.5", true},
    };
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(permite_separador_decimal(QString::fromUtf8(texto)), esperado) << texto;
}

TEST(CodigoTecla, ElCodigoQueLaTeclaEscribe) {
    struct Caso {
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        QString texto;
        int esperado;
    };
    const Caso casos[] = {
        {Qt::Key_5, Qt::NoModifier, QStringLiteral("5"), '5'},
        {Qt::Key_Comma, Qt::NoModifier, QStringLiteral(","), ','},
        {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), 13},
        {Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), 13},
        {Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), 8},
        {Qt::Key_Backspace, Qt::NoModifier, QString(), 8},
        {Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("é"), 233},
        {Qt::Key_unknown, Qt::NoModifier, QStringLiteral("€"), 128},
        {Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ł"), '?'},  // outside the code page
        {Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"), 22},
        {Qt::Key_Left, Qt::NoModifier, QString(), 0},
        {Qt::Key_Home, Qt::NoModifier, QString(), 0},
        {Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"), 0},
        {Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), 0},
        {Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"), 0},
        {Qt::Key_Shift, Qt::ShiftModifier, QString(), 0},
    };
    for (const Caso& c : casos) {
        const QKeyEvent evento(QEvent::KeyPress, c.tecla, c.modificadores, c.texto);
        EXPECT_EQ(codigo_tecla(evento), c.esperado) << c.texto.toStdString() << " tecla " << c.tecla;
    }
}

// A line edit with a filter, fed by simulated keystrokes.
class CajaFiltrada : public ::testing::Test {
protected:
    QLineEdit caja;
    PitidosContados pitidos;
};

TEST(CajaConFiltro, LoTecleadoQuedaSegunElFiltro) {
    struct Caso {
        bool formula;
        const char* tipo;
        const char* tecleado;
        const char* queda;
        int pitidos;
    };
    const Caso casos[] = {
        {false, "real", "12.,5,3a", "12,53", 3},
        {false, "real", "1,5+2,5-", "1,525", 3},  // signs refused, so the second "," too
        {false, "integer", "1,2-3", "123", 2},
        {true, "descuento", "10,5+-3,,2", "10,5+-3,,2", 0},
        {true, "ganancia", "10,5+-3", "10,5+3", 1},
        {true, "enteros", "1,5", "15", 1},
    };
    for (const Caso& c : casos) {
        QLineEdit caja;
        PitidosContados pitidos;
        if (c.formula) instalar_filtro_formula(&caja, QString::fromUtf8(c.tipo));
        else instalar_filtro_numerico(&caja, QString::fromUtf8(c.tipo));
        QTest::keyClicks(&caja, QString::fromUtf8(c.tecleado));
        EXPECT_EQ(caja.text(), QString::fromUtf8(c.queda)) << c.tipo << " " << c.tecleado;
        EXPECT_EQ(pitidos.cantidad, c.pitidos) << c.tipo << " " << c.tecleado;
    }
}

TEST_F(CajaFiltrada, SeparadorSeleccionadoCuentaComoPresente) {
    instalar_filtro_numerico(&caja, QStringLiteral("real"));
    caja.setText(QStringLiteral("3,5"));
    caja.selectAll();
    QTest::keyClick(&caja, ',');
    EXPECT_EQ(caja.text(), QStringLiteral("3,5"));
    EXPECT_EQ(pitidos.cantidad, 1);
}

TEST_F(CajaFiltrada, EnterSeTragaConPitido) {
    instalar_filtro_numerico(&caja, QStringLiteral("real"));
    QSignalSpy enter(&caja, &QLineEdit::returnPressed);
    QTest::keyClick(&caja, Qt::Key_Return);
    QTest::keyClick(&caja, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(enter.count(), 0);
    EXPECT_EQ(pitidos.cantidad, 2);
}

TEST_F(CajaFiltrada, TeclasSinCaracterNoPasanPorElFiltro) {
    instalar_filtro_numerico(&caja, QStringLiteral("integer"));
    caja.setText(QStringLiteral("1234"));
    QTest::keyClick(&caja, Qt::Key_Backspace);  // 8 passes the filter
    QTest::keyClick(&caja, Qt::Key_Home);
    QTest::keyClick(&caja, Qt::Key_Delete);
    QTest::keyClick(&caja, Qt::Key_End);
    QTest::keyClick(&caja, Qt::Key_Left);
    QTest::keyClick(&caja, '9');
    EXPECT_EQ(caja.text(), QStringLiteral("293"));
    EXPECT_EQ(pitidos.cantidad, 0);
}

TEST_F(CajaFiltrada, UnFiltroPuedeCambiarElCaracter) {
    instalar_filtro_teclas(&caja, [](const QString&, int& codigo) {
        if (codigo == '.') codigo = ',';
    });
    QTest::keyClicks(&caja, QStringLiteral("1.5"));
    EXPECT_EQ(caja.text(), QStringLiteral("1,5"));
}

TEST_F(CajaFiltrada, ElFiltroRecibeElTextoCompletoDeLaCaja) {
    QStringList vistos;
    instalar_filtro_teclas(&caja, [&vistos](const QString& texto, int&) { vistos << texto; });
    caja.setText(QStringLiteral("ab"));
    caja.setCursorPosition(1);
    QTest::keyClicks(&caja, QStringLiteral("xy"));
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("ab"), QStringLiteral("axb")}));
}

// A number box is still a text box: its shortcuts act, typing replaces a selection, and
// a paste goes through the same filter as typing.
TEST_F(CajaFiltrada, LosAtajosDeUnaCajaDeTextoActuan) {
    instalar_filtro_numerico(&caja, QStringLiteral("real"));
    QTest::keyClicks(&caja, QStringLiteral("100"));
    QTest::keyClick(&caja, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&caja, QStringLiteral("250"));
    EXPECT_EQ(caja.text(), QStringLiteral("250"));

    QTest::keyClick(&caja, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&caja, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(caja.text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("250"));
    QTest::keyClick(&caja, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(caja.text(), QStringLiteral("250"));

    QTest::keyClick(&caja, Qt::Key_Home);
    QTest::keyClick(&caja, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&caja, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("2"));
    QTest::keyClick(&caja, Qt::Key_End);
    QTest::keyClick(&caja, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(caja.text(), QStringLiteral("2502"));
    EXPECT_EQ(pitidos.cantidad, 0);
}

TEST_F(CajaFiltrada, LoPegadoPasaPorElFiltroYElLimiteDeDecimales) {
    instalar_filtro_numerico(&caja, QStringLiteral("real"), 2);
    caja.setText(QStringLiteral("99"));
    caja.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("$ 1.2a3,456"));
    QTest::keyClick(&caja, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(caja.text(), QStringLiteral("123,45"));  // the selection replaced; the third decimal refused
    EXPECT_EQ(pitidos.cantidad, 5);

    QTest::keyClick(&caja, '7');  // a third decimal typed
    EXPECT_EQ(caja.text(), QStringLiteral("123,45"));
    QTest::keyClick(&caja, Qt::Key_Home);
    QTest::keyClick(&caja, '8');  // before the separator: no limit
    EXPECT_EQ(caja.text(), QStringLiteral("8123,45"));
    caja.clear();
    QTest::keyClicks(&caja, QStringLiteral("12345"));
    caja.setCursorPosition(2);
    QTest::keyClick(&caja, ',');  // a separator that would leave three decimals
    EXPECT_EQ(caja.text(), QStringLiteral("12345"));
    caja.setCursorPosition(3);
    QTest::keyClick(&caja, ',');
    EXPECT_EQ(caja.text(), QStringLiteral("123,45"));
}

}  // namespace
