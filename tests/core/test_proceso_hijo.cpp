// The fault tests' child processes: what goes wrong in a child reaches the test that
// started it. A sanitizer's finding in a child is only written to the child's standard
// error, and a child that dies by itself looks, from outside, like one the test killed.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "support/proceso_hijo.h"

namespace {

const char* const kModoHijo = "BRISOLVEK_MODO_HIJO";

QString hijo() { return QStringLiteral("ProcesoHijo.DISABLED_Hijo"); }

QMap<QString, QString> modo(const char* m) { return {{QString::fromLatin1(kModoHijo), QString::fromLatin1(m)}}; }

}  // namespace

// The child: ends cleanly, leaves a finding as UndefinedBehaviorSanitizer writes one and
// ends cleanly, or stops in the middle of its work with a failure's exit code (as a
// sanitizer stops a program), as its environment says.
TEST(ProcesoHijo, DISABLED_Hijo) {
    const QByteArray m = qgetenv(kModoHijo);
    Proceso_Hijo::empezar();
    if (m == "informe") {
        std::fprintf(stderr, "src/settings/algo.cpp:474:20: runtime error: member call on address 0x6120001 which does not point "
                             "to an object of type 'frmMain'\n");
        std::fflush(stderr);
    } else if (m == "se_corta") {
        std::_Exit(1);
    }
    Proceso_Hijo::terminar();
}

TEST(ProcesoHijo, UnHijoQueTerminaBienNoFallaLaPrueba) {
    QString salida;
    EXPECT_TRUE(Proceso_Hijo::ejecutar(hijo(), modo("bien"), -1, &salida)) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("HIJO LISTO")));
}

// A child that ends by itself before the moment it was to be killed is not killed: with no
// child left, a kill would go to this process's whole group. The test runs in a group of its
// own, so that such a kill ends this test (a crash) and not the runner with it.
TEST(ProcesoHijo, UnHijoQueTerminaAntesDeSuMuerteNoMataANadieMas) {
    ASSERT_EQ(::setpgid(0, 0), 0);
    QString salida;
    EXPECT_TRUE(Proceso_Hijo::ejecutar(hijo(), modo("bien"), 60000, &salida)) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("HIJO LISTO")));
}

TEST(ProcesoHijo, UnInformeDeSanitizadorEnElHijoFallaLaPrueba) {
    EXPECT_NONFATAL_FAILURE(Proceso_Hijo::ejecutar(hijo(), modo("informe"), -1), "runtime error: member call on address");
}

TEST(ProcesoHijo, UnHijoQueSeCortaPorSiSoloFallaLaPrueba) {
    EXPECT_NONFATAL_FAILURE(Proceso_Hijo::ejecutar(hijo(), modo("se_corta"), -1), "terminó mal (código 1)");
}

TEST(ProcesoHijo, ElInformeSeReconoceEnLaSalidaDeUnPrograma) {
    EXPECT_TRUE(Proceso_Hijo::informe_sanitizador("todo bien\nHIJO LISTO 12\n").isEmpty());
    EXPECT_TRUE(Proceso_Hijo::informe_sanitizador("El registro dice: runtime error en la fila 3\n").isEmpty());
    const QString asan = Proceso_Hijo::informe_sanitizador(
        "antes\n=================================================================\n==4242==ERROR: AddressSanitizer: heap-use-after-free on "
        "address 0x602000000010\n    #0 0x4f in main\n");
    EXPECT_TRUE(asan.startsWith(QStringLiteral("==4242==ERROR: AddressSanitizer: heap-use-after-free"))) << asan.toStdString();
    EXPECT_TRUE(asan.contains(QStringLiteral("#0 0x4f in main")));
    EXPECT_FALSE(Proceso_Hijo::informe_sanitizador("SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior a.cpp:1:2 in \n").isEmpty());
}
