// Key filters: the accept/refuse decision on key codes, and the same filters wired
// to line edits and fed by simulated keystrokes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/filtro_caja_texto.h"
#include "core/filtros_teclado.h"
#include "support/dialogos_guion.h"
#include "support/pitidos_contados.h"

using namespace General_Functions;

namespace {

struct CasoTecla {
    const char* texto;
    int codigo;
    const char* tipo;
    int esperado;  // the code after the filter; 0 = refused (with a beep)
    const char* aviso = nullptr;  // a numeric refusal says why, beside the box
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
    {"12", 13, "real", 13},     // Enter acts as in any box
    {"", 13, "integer", 13},
    {"", ',', "real", ','},
    {"", '.', "real", ','},     // the point types the decimal separator
    {"3,5+2", ',', "real", ','},
    {"3,5-", '.', "real", ','},
    {"3,5", ',', "real", 0, "El número ya tiene la coma decimal."},
    {"3,5", '.', "real", 0, "El número ya tiene la coma decimal."},
    {"3+2,5", ',', "real", 0, "El número ya tiene la coma decimal."},
    {"", ',', "integer", 0, "Aquí van solo números enteros, sin decimales ni separador de miles."},
    {"1", '.', "integer", 0, "Aquí van solo números enteros, sin decimales ni separador de miles."},
    {"", ',', "Real", 0, "Aquí van solo números enteros, sin decimales ni separador de miles."},  // the kind is compared with case
    {"", '-', "real", 0, "Aquí no se admiten números negativos."},
    {"", '+', "real", 0, "Aquí se escriben solo dígitos y la coma decimal."},
    {"1", 'e', "real", 0, "Aquí se escriben solo dígitos y la coma decimal."},
    {"", ' ', "integer", 0, "Aquí se escriben solo dígitos."},
    {"", 22, "real", 0, "Aquí se escriben solo dígitos y la coma decimal."},  // Ctrl+V reaching the filter
    {"", 0, "real", 0},         // a key a caller already refused still beeps, and says nothing more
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

TEST_P(FiltroNumerico, AceptaORechazaConPitidoYAviso) {
    const CasoTecla& c = GetParam();
    PitidosContados pitidos;
    DialogosGuion dialogos;
    int codigo = c.codigo;
    filtrar_tecla_numerica(QString::fromUtf8(c.texto), codigo, QString::fromUtf8(c.tipo));
    EXPECT_EQ(codigo, c.esperado);
    EXPECT_EQ(pitidos.cantidad, c.esperado == 0 ? 1 : 0);
    EXPECT_EQ(dialogos.avisos, c.aviso ? QStringList{QString::fromUtf8(c.aviso)} : QStringList());
    EXPECT_TRUE(dialogos.llamadas.isEmpty());  // a notice waits for nothing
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
        // A point that may group thousands stays until the comma shows it cannot: the entry is
        // refused and nothing typed after it goes in.
        {false, "real", "12.,5,3a", "", 5},
        {false, "real", "1,5+2,5-", "", 4},  // "+" only dropped; the second "," refuses the entry
        {false, "integer", "1,2-3", "", 4},
        {false, "real", "1,5+2", "1,52", 1},
        // A formula's numbers follow the same rules: a second comma in one of them, a minus in a
        // margin or a comma in whole numbers refuses the entry instead of being dropped.
        {true, "descuento", "10,5+-3,,2", "", 2},
        {true, "ganancia", "10,5+-3", "", 2},
        {true, "enteros", "1,5", "", 2},
        {true, "descuento", "10,5+-3,2", "10,5+-3,2", 0},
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

TEST_F(CajaFiltrada, LoSeleccionadoSeReemplaza) {
    instalar_filtro_numerico(&caja, QStringLiteral("real"));
    caja.setText(QStringLiteral("3,5"));
    caja.selectAll();
    QTest::keyClick(&caja, ',');
    EXPECT_EQ(caja.text(), QStringLiteral(","));
    caja.setText(QStringLiteral("3,5"));
    caja.setSelection(1, 1);
    QTest::keyClick(&caja, ',');  // a comma over the comma: still one decimal separator
    EXPECT_EQ(caja.text(), QStringLiteral("3,5"));
    EXPECT_EQ(pitidos.cantidad, 0);
}

// Enter in a number box does what it does in the dialog's other boxes: the default button acts.
TEST(CajaConFiltro, EnterActuaComoEnLasOtrasCajas) {
    PitidosContados pitidos;
    QDialog dialogo;
    auto* capa = new QVBoxLayout(&dialogo);
    auto* numero = new QLineEdit(&dialogo);
    auto* texto = new QLineEdit(&dialogo);
    auto* aceptar = new QPushButton(QStringLiteral("Aceptar"), &dialogo);
    for (QWidget* w : {static_cast<QWidget*>(numero), static_cast<QWidget*>(texto), static_cast<QWidget*>(aceptar)}) capa->addWidget(w);
    aceptar->setDefault(true);
    instalar_filtro_numerico(numero, QStringLiteral("real"));
    QSignalSpy pulsado(aceptar, &QPushButton::clicked);
    dialogo.show();
    for (QLineEdit* caja : {texto, numero, numero}) {
        caja->setFocus();
        QTest::keyClick(caja, caja == texto ? Qt::Key_Return : Qt::Key_Enter, caja == texto ? Qt::NoModifier : Qt::KeypadModifier);
    }
    EXPECT_EQ(pulsado.count(), 3);
    EXPECT_EQ(pitidos.cantidad, 0);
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

TEST_F(CajaFiltrada, ElLimiteDeDecimalesRechazaLoEscrito) {
    DialogosGuion dialogos;
    instalar_filtro_numerico(&caja, QStringLiteral("real"), 2);
    caja.setText(QStringLiteral("10"));
    caja.selectAll();
    QTest::keyClicks(&caja, QStringLiteral("123,45"));
    QTest::keyClick(&caja, '7');  // a third decimal: 123,457 cannot be stored
    EXPECT_EQ(caja.text(), QStringLiteral("10"));
    ASSERT_EQ(dialogos.avisos.size(), 1);
    EXPECT_EQ(dialogos.avisos[0], QStringLiteral("El número tiene más de 2 decimales. No se tomó lo escrito; queda 10. "
                                                 "Para escribir otro número, borre con Retroceso."));
    QTest::keyClick(&caja, Qt::Key_Backspace);  // the clerk takes the box again
    QTest::keyClick(&caja, Qt::Key_Home);
    QTest::keyClicks(&caja, QStringLiteral("8,2"));
    EXPECT_EQ(caja.text(), QStringLiteral("8,21"));
    QTest::keyClick(&caja, Qt::Key_Return);
    caja.setText(QStringLiteral("12345"));
    caja.setCursorPosition(2);
    QTest::keyClick(&caja, ',');  // a separator that would leave three decimals
    EXPECT_EQ(caja.text(), QStringLiteral("12345"));
    EXPECT_EQ(pitidos.cantidad, 2);
}

// Each kind of number box, fed by real keys (the keypad's included) and pastes, then Enter:
// what the box holds (what its dialog stores), whether Enter reached the dialog, and what
// the clerk was told. Every box starts holding `inicial`, all selected, as a box the clerk
// types over; a refused entry leaves `inicial`.
// The notice beside the box (`aviso`) and the message box (`mensaje`) a case expects, each
// found by a part of its text; none where the case gives none.
void comprobar_avisos(const DialogosGuion& dialogos, const char* aviso, const char* mensaje) {
    if (aviso) {
        ASSERT_FALSE(dialogos.avisos.isEmpty());
        EXPECT_TRUE(dialogos.avisos[0].contains(QString::fromUtf8(aviso))) << dialogos.avisos[0].toStdString();
    } else {
        EXPECT_EQ(dialogos.avisos, QStringList());
    }
    if (mensaje) {
        ASSERT_EQ(dialogos.mensajes().size(), 1);
        EXPECT_TRUE(dialogos.mensajes()[0].contains(QString::fromUtf8(mensaje))) << dialogos.mensajes()[0].toStdString();
    } else {
        EXPECT_TRUE(dialogos.llamadas.isEmpty());
    }
}

TEST(CajaConFiltro, CadaClaseDeCajaTomaElNumeroOLoRechazaDiciendoPorQue) {
    struct Clase {
        const char* nombre;
        const char* tipo;
        int decimales;
        Menos menos;
        const char* inicial;
    };
    const Clase importe{"importe de un gasto", "real", 2, Menos::SeDescarta, "7"},
        cantidad{"cantidad", "real", -1, Menos::RechazaEntrada, "1"}, unidades{"unidades", "integer", -1, Menos::RechazaEntrada, "1"},
        porcentaje{"recargo", "real", -1, Menos::RechazaEntrada, "5"}, cotizacion{"cotización", "real", -1, Menos::RechazaEntrada, "1"};
    // In `teclas`: "K" is the keypad's decimal key, "#" then a digit a keypad digit, "<" Backspace.
    struct Caso {
        const Clase& clase;
        const char* teclas;
        const char* pegado;  // pasted after the keys
        const char* tecleado;  // what the box shows before Enter
        const char* queda;     // after Enter
        bool enter;            // Enter reached the dialog
        int pitidos;
        const char* aviso;    // part of the first notice
        const char* mensaje;  // part of the message of a refused paste
    };
    const char* rechazo = "No se tomó lo escrito";
    const Caso casos[] = {
        {importe, "1.234,56", nullptr, "1.234,56", "1234,56", true, 0, nullptr, nullptr},
        {importe, "12.5", nullptr, "12.5", "12,5", true, 0, nullptr, nullptr},
        {importe, "1.234", nullptr, "1.234", "1234", true, 0, nullptr, nullptr},
        {importe, "0.5", nullptr, "0,5", "0,5", true, 0, nullptr, nullptr},  // no group starts with 0: the decimal point
        {importe, "12K5", nullptr, "12,5", "12,5", true, 0, nullptr, nullptr},
        {importe, "#1#2K#5", nullptr, "12,5", "12,5", true, 0, nullptr, nullptr},
        {importe, "-5", nullptr, "5", "5", true, 1, "Aquí no se admiten números negativos.", nullptr},  // an expense is never negative
        {importe, "1e20", nullptr, "120", "120", true, 1, "Aquí se escriben solo dígitos y la coma decimal.", nullptr},
        {importe, "2,5,5", nullptr, "7", "7", false, 3, "El número tiene más de una coma decimal. No se tomó lo escrito; queda 7.", nullptr},
        {importe, "12,345", nullptr, "7", "7", false, 2, "tiene más de 2 decimales", nullptr},
        {importe, "1,5.", nullptr, "7", "7", false, 2, "tiene \".\" después de la coma decimal", nullptr},
        {importe, "1.23,4", nullptr, "7", "7", false, 3, "separadores de miles", nullptr},
        {importe, "1.234.5", nullptr, "1.234.5", "7", false, 1, "El número \"1.234.5\" tiene los separadores de miles", nullptr},
        {importe, "2,,<9", nullptr, "9", "9", true, 1, rechazo, nullptr},  // Backspace takes the box again
        {importe, "", "1.234,56", "1234,56", "1234,56", true, 0, nullptr, nullptr},
        {importe, "", "1.234", "1234", "1234", true, 0, nullptr, nullptr},
        {importe, "", " 12.5 ", "12,5", "12,5", true, 0, nullptr, nullptr},
        {importe, "", "1,234.56", "7", "7", true, 1, nullptr, "No se pegó \"1,234.56\": tiene \".\" después de la coma decimal."},
        {importe, "", "$ 1.2a3,456", "7", "7", true, 1, nullptr, "\"$\", que no es parte de un número"},
        {importe, "", "-5", "7", "7", true, 1, nullptr, "es un número negativo"},
        {importe, "", "2,5,5", "7", "7", true, 1, nullptr, "tiene más de una coma decimal"},
        {importe, "", "1,234", "7", "7", true, 1, nullptr, "tiene más de 2 decimales"},
        {cantidad, "1.234,56", nullptr, "1.234,56", "1234,56", true, 0, nullptr, nullptr},
        {cantidad, "12.5", nullptr, "12.5", "12,5", true, 0, nullptr, nullptr},
        {cantidad, "1.2345", nullptr, "1,2345", "1,2345", true, 0, nullptr, nullptr},  // four figures: no group
        {cantidad, "-5", nullptr, "1", "1", false, 3, "Aquí no se admiten números negativos. No se tomó lo escrito; queda 1.", nullptr},
        {cantidad, "2,5,5", nullptr, "1", "1", false, 3, "más de una coma decimal", nullptr},
        {cantidad, "#3K#7#5", nullptr, "3,75", "3,75", true, 0, nullptr, nullptr},
        {cantidad, "", "1.000", "1000", "1000", true, 0, nullptr, nullptr},
        {cantidad, "", "0.250", "0,25", "0,25", true, 0, nullptr, nullptr},
        {cantidad, "", "1e3", "1", "1", true, 1, nullptr, "\"e\""},
        {unidades, "12.5", nullptr, "12.5", "1", false, 1, "tiene decimales, y aquí van solo números enteros", nullptr},
        {unidades, "1.500", nullptr, "1.500", "1500", true, 0, nullptr, nullptr},
        {unidades, "12,5", nullptr, "1", "1", false, 3, "Aquí van solo números enteros, sin decimales (los miles se separan con \".\": 1.234).", nullptr},
        {unidades, "3K", nullptr, "1", "1", false, 2, "Aquí van solo números enteros", nullptr},
        {unidades, "-5", nullptr, "1", "1", false, 3, "Aquí no se admiten números negativos.", nullptr},
        {unidades, "", "1.234.567", "1234567", "1234567", true, 0, nullptr, nullptr},
        {unidades, "", "2,5", "1", "1", true, 1, nullptr, "tiene decimales, y aquí van solo números enteros"},
        {porcentaje, "10.5", nullptr, "10.5", "10,5", true, 0, nullptr, nullptr},
        {porcentaje, "-5", nullptr, "5", "5", false, 3, "Aquí no se admiten números negativos.", nullptr},  // a discount is no surcharge
        {porcentaje, "10%", nullptr, "10", "10", true, 1, "Aquí se escriben solo dígitos y la coma decimal.", nullptr},
        {porcentaje, "", "21 %", "5", "5", true, 1, nullptr, "\" \", que no es parte de un número"},
        {porcentaje, "", "-5", "5", "5", true, 1, nullptr, "es un número negativo"},
        {cotizacion, "1.234,56", nullptr, "1.234,56", "1234,56", true, 0, nullptr, nullptr},
        {cotizacion, "1450.75", nullptr, "1450,75", "1450,75", true, 0, nullptr, nullptr},
        {cotizacion, "", "1.450,75", "1450,75", "1450,75", true, 0, nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.clase.nombre) + " \"" + c.teclas + "\" " + (c.pegado ? c.pegado : ""));
        QLineEdit caja;
        PitidosContados pitidos;
        DialogosGuion dialogos;
        instalar_filtro_numerico(&caja, QString::fromUtf8(c.clase.tipo), c.clase.decimales, c.clase.menos);
        QSignalSpy enter(&caja, &QLineEdit::returnPressed);
        caja.setText(QString::fromUtf8(c.clase.inicial));
        caja.selectAll();
        const QString teclas = QString::fromUtf8(c.teclas);
        for (qsizetype i = 0; i < teclas.size(); ++i) {
            const QChar t = teclas.at(i);
            if (t == QLatin1Char('K')) QTest::keyClick(&caja, Qt::Key_Period, Qt::KeypadModifier);
            else if (t == QLatin1Char('#')) QTest::keyClick(&caja, Qt::Key(Qt::Key_0 + teclas.at(++i).digitValue()), Qt::KeypadModifier);
            else if (t == QLatin1Char('<')) QTest::keyClick(&caja, Qt::Key_Backspace);
            else QTest::keyClick(&caja, t.toLatin1());
        }
        if (c.pegado) {
            QApplication::clipboard()->setText(QString::fromUtf8(c.pegado));
            QTest::keyClick(&caja, Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(caja.text(), QString::fromUtf8(c.tecleado));
        QTest::keyClick(&caja, Qt::Key_Return);
        EXPECT_EQ(caja.text(), QString::fromUtf8(c.queda));
        EXPECT_EQ(enter.count(), c.enter ? 1 : 0);
        EXPECT_EQ(pitidos.cantidad, c.pitidos);
        comprobar_avisos(dialogos, c.aviso, c.mensaje);
        if (c.mensaje && !dialogos.llamadas.isEmpty()) {
            EXPECT_EQ(dialogos.llamadas[0].titulo, QStringLiteral("Número no válido"));
        }
    }
}

// A formula box, typed with real keys or pasted, then Enter: each number of the chain is
// read as in a number box ("12.5" is 12,5 and "1.234,56" is 1234,56 under es_AR), a sign the
// kind has not refuses the entry; nothing is dropped without a word. The box's own action
// (the prices worked out) follows Enter and every key the box does not take.
TEST(CajaConFiltro, UnaCajaDeFormulaTomaCadaNumeroDeLaCadenaOLaRechaza) {
    struct Caso {
        const char* tipo;
        const char* teclas;
        const char* pegado;
        const char* tecleado;  // before Enter
        const char* queda;     // after Enter
        int acciones;          // times the box's action ran
        const char* aviso;     // part of the first notice
        const char* mensaje;   // part of the message of a refused paste
    };
    const Caso casos[] = {
        {"descuento", "12.5", nullptr, "12.5", "12,5", 1, nullptr, nullptr},
        {"descuento", "12,5", nullptr, "12,5", "12,5", 1, nullptr, nullptr},
        {"descuento", "150", nullptr, "150", "150", 1, nullptr, nullptr},
        {"descuento", "-5", nullptr, "", "", 3, "Aquí no se admiten números negativos. No se tomó lo escrito", nullptr},
        {"descuento", "+10-5", nullptr, "+10-5", "+10-5", 1, nullptr, nullptr},
        {"descuento", "1.234,56", nullptr, "1.234,56", "1234,56", 1, nullptr, nullptr},
        {"descuento", "10+5.5-1.234", nullptr, "10+5.5-1.234", "10+5,5-1234", 1, nullptr, nullptr},
        {"descuento", "12.5%", nullptr, "12.5", "12,5", 2, "Aquí se escriben solo dígitos, la coma decimal y los signos + y -.", nullptr},
        {"descuento", "12,5,5", nullptr, "", "", 3, "El número tiene más de una coma decimal. No se tomó lo escrito", nullptr},
        {"descuento", "1.234.5", nullptr, "1.234.5", "", 1, "El número \"1.234.5\" tiene los separadores de miles", nullptr},
        {"descuento", "", "12.5", "12,5", "12,5", 1, nullptr, nullptr},
        {"descuento", "", "1.234,56", "1234,56", "1234,56", 1, nullptr, nullptr},
        {"descuento", "", "30+10.5", "30+10,5", "30+10,5", 1, nullptr, nullptr},
        {"descuento", "", "-5", "", "", 1, nullptr, "No se pegó \"-5\": es un número negativo."},
        {"descuento", "", "12 %", "", "", 1, nullptr, "No se pegó \"12 %\": tiene \" \", que no es parte de un número."},
        {"descuento", "", "10+", "", "", 1, nullptr, "no tiene ningún número"},
        {"ganancia", "12.5", nullptr, "12.5", "12,5", 1, nullptr, nullptr},
        {"ganancia", "150", nullptr, "150", "150", 1, nullptr, nullptr},
        {"ganancia", "-5", nullptr, "", "", 3, "Aquí no se admiten números negativos. No se tomó lo escrito", nullptr},
        {"ganancia", "30+10.5", nullptr, "30+10.5", "30+10,5", 1, nullptr, nullptr},
        {"ganancia", "", "-5", "", "", 1, nullptr, "es un número negativo"},
        {"ganancia", "", "12,5", "12,5", "12,5", 1, nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " \"" + c.teclas + "\" " + (c.pegado ? c.pegado : ""));
        QLineEdit caja;
        PitidosContados pitidos;
        DialogosGuion dialogos;
        int acciones = 0;
        instalar_filtro_formula(&caja, QString::fromLatin1(c.tipo), [&acciones] { ++acciones; });
        QTest::keyClicks(&caja, QString::fromLatin1(c.teclas));
        if (c.pegado) {
            QApplication::clipboard()->setText(QString::fromLatin1(c.pegado));
            QTest::keyClick(&caja, Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(caja.text(), QString::fromUtf8(c.tecleado));
        QTest::keyClick(&caja, Qt::Key_Return);
        EXPECT_EQ(caja.text(), QString::fromUtf8(c.queda));
        EXPECT_EQ(acciones, c.acciones);
        comprobar_avisos(dialogos, c.aviso, c.mensaje);
    }
}

// Leaving the box ends the entry as Enter does: the number meant, or the value it had.
TEST(CajaConFiltro, AlSalirDeLaCajaQuedaElNumeroQueSignifica) {
    PitidosContados pitidos;
    DialogosGuion dialogos;
    QDialog dialogo;
    auto* capa = new QVBoxLayout(&dialogo);
    auto* numero = new QLineEdit(&dialogo);
    auto* otra = new QLineEdit(&dialogo);
    capa->addWidget(numero);
    capa->addWidget(otra);
    instalar_filtro_numerico(numero, QStringLiteral("real"));
    dialogo.show();
    QApplication::setActiveWindow(&dialogo);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogo));
    const struct {
        const char* teclas;
        const char* queda;
    } casos[] = {{"1.234,56", "1234,56"}, {"12.5", "12,5"}, {"1.234.5", "12,5"}, {"3", "3"}, {"2.", "2"}};
    for (const auto& c : casos) {
        numero->setFocus();
        QTest::keyClick(numero, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(numero, QString::fromLatin1(c.teclas));
        QTest::keyClick(numero, Qt::Key_Tab);
        EXPECT_TRUE(otra->hasFocus()) << c.teclas;
        EXPECT_EQ(numero->text(), QString::fromLatin1(c.queda)) << c.teclas;
    }
    ASSERT_EQ(dialogos.avisos.size(), 1);
    EXPECT_TRUE(dialogos.avisos[0].contains(QStringLiteral("queda 12,5"))) << dialogos.avisos[0].toStdString();
}


// A window whose box has the kinds of handler the program's windows have: editingFinished,
// textChanged and a number filter. They note into a list outside the window, so that what
// runs after the window's own part is gone can be seen without touching it.
class VentanaQueAnota : public QDialog {
public:
    VentanaQueAnota(QStringList& anotado, bool soltar) : soltar_(soltar) {
        auto* capa = new QVBoxLayout(this);
        caja = new QLineEdit(this);
        capa->addWidget(caja);
        capa->addWidget(new QLineEdit(this));
        instalar_filtro_numerico(caja, QStringLiteral("real"));
        connect(caja, &QLineEdit::editingFinished, this, [&anotado] { anotado << QStringLiteral("editingFinished"); });
        connect(caja, &QLineEdit::textChanged, this, [&anotado] { anotado << QStringLiteral("textChanged"); });
    }
    ~VentanaQueAnota() override {
        if (soltar_) soltar_manejadores(*this);
    }
    QLineEdit* caja = nullptr;

private:
    bool soltar_;
};

// Closing a window with the focus in a box, halfway through a number or with one refused:
// once the window is being destroyed, none of its handlers runs and nobody is asked anything.
TEST(CajaConFiltro, UnaVentanaQueSeDestruyeNoCorreSusManejadores) {
    for (const char* teclas : {"12.5", "1.234.5", "7"}) {
        for (const bool soltar : {false, true}) {
            DialogosGuion dialogos;
            QStringList anotado;
            auto* ventana = new VentanaQueAnota(anotado, soltar);
            ventana->show();
            QApplication::setActiveWindow(ventana);
            ASSERT_TRUE(QTest::qWaitForWindowActive(ventana));
            ventana->caja->setFocus();
            QTest::keyClicks(ventana->caja, QString::fromLatin1(teclas));
            anotado.clear();
            const qsizetype antes = dialogos.avisos.size() + dialogos.llamadas.size();
            delete ventana;
            if (soltar) {
                EXPECT_EQ(anotado, QStringList()) << teclas;
                EXPECT_EQ(dialogos.avisos.size() + dialogos.llamadas.size(), antes) << teclas;
            } else {
                // Without it, Qt's own destructor reaches them, and refuses "1.234.5" in a notice.
                EXPECT_TRUE(anotado.contains(QStringLiteral("editingFinished"))) << teclas;
            }
        }
    }
}

}  // namespace
