// The C library's number form under a shop's locale, and the scope that gives the "C" form
// to a library writing a machine-read format.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/numeros_c.h"
#include "support/numeros_locale.h"

namespace {

std::string impreso_por_printf(double valor) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.16G", valor);
    return texto;
}

}  // namespace

TEST(NumerosC, ElAmbitoDaElPuntoYDevuelveLaFormaDelProceso) {
    NumerosEsAR esAR;
    ASSERT_TRUE(esAR.activo()) << "falta el idioma es_AR.UTF-8 (tools/setup.sh lo genera)";
    // The fault the scope mends: the shop's form reaches printf and strtod.
    ASSERT_EQ(impreso_por_printf(10821672.58), "10821672,58");
    {
        const Numeros_C::Ambito c;
        EXPECT_EQ(impreso_por_printf(10821672.58), "10821672.58");
        EXPECT_EQ(std::strtod("21.42578125", nullptr), 21.42578125);
        {
            const Numeros_C::Ambito anidado;
            EXPECT_EQ(impreso_por_printf(-0.5), "-0.5");
        }
        EXPECT_EQ(impreso_por_printf(1.25), "1.25");
        // Another thread keeps the process's form: the scope is this thread's alone.
        std::string enOtroHilo;
        std::thread hilo([&enOtroHilo] { enOtroHilo = impreso_por_printf(1.25); });
        hilo.join();
        EXPECT_EQ(enOtroHilo, "1,25");
    }
    EXPECT_EQ(impreso_por_printf(1.25), "1,25");
    // A worker thread has its own scope.
    std::string conAmbito;
    std::thread hilo([&conAmbito] {
        const Numeros_C::Ambito c;
        conAmbito = impreso_por_printf(1.25);
    });
    hilo.join();
    EXPECT_EQ(conAmbito, "1.25");
}
