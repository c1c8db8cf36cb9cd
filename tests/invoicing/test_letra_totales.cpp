// The invoice letter and the plain total of a cart grid.
#include <gtest/gtest.h>

#include "core/ini.h"
#include "core/numeros.h"
#include "invoicing/letra_totales.h"
#include "support/carpeta_temporal.h"
#include "support/grilla_prueba.h"

using Facturacion::calcular_totales_carrito;
using Facturacion::letra_factura;

// Covers two independent rules with a table of cases each. The letter depends on two inputs that
// arrive by different ways: the shop's condition from the saved settings and the buyer's as an
// argument. A shop under monotributo gets C in the cases here, and otherwise the buyer decides
// between A and B. The cart total is the sum of one grid column, rounded to the cent after adding.
TEST(LetraFactura, PorCondicionDelComercioYDelComprador) {
    const CarpetaTemporal carpeta;
    struct Caso {
        const char* comercio;
        const char* comprador;
        const char* letra;
    };
    const Caso casos[] = {
        {"M - RESPONSABLE MONOTRIBUTO", "I - IVA RESPONSABLE INSCRIPTO", "C"},
        {"M - RESPONSABLE MONOTRIBUTO", "F - CONSUMIDOR FINAL", "C"},
        {"I - IVA RESPONSABLE INSCRIPTO", "M - RESPONSABLE MONOTRIBUTO", "A"},
        {"I - IVA RESPONSABLE INSCRIPTO", "I - IVA RESPONSABLE INSCRIPTO", "A"},
        {"I - IVA RESPONSABLE INSCRIPTO", "A - IVA NO ALCANZADO", "B"},
        {"I - IVA RESPONSABLE INSCRIPTO", "E - IVA EXENTO", "B"},
        {"", "F - CONSUMIDOR FINAL", "B"},
        {"", "I - IVA RESPONSABLE INSCRIPTO", "A"},
        {"m - monotributo", "F - CONSUMIDOR FINAL", "B"},  // compared with case
        {"I - IVA RESPONSABLE INSCRIPTO", "i - inscripto", "B"},
        {"I - IVA RESPONSABLE INSCRIPTO", "", "B"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.comercio) + " / " + caso.comprador);
        // Saved before the call because letra_factura receives the buyer alone.
        INI_Functions::grabar_parametro_ini(QStringLiteral("IF_tipo_IVA"), QString::fromUtf8(caso.comercio));
        EXPECT_EQ(letra_factura(QString::fromUtf8(caso.comprador)), QString::fromLatin1(caso.letra));
    }
}

TEST(TotalesCarrito, SumaExactaDeLaColumnaDeTotales) {
    struct Caso {
        const char* nombre;
        QStringList totales;  // column 3 of each line, regional form
        std::int64_t centavos;
    };
    // Rounding happens once, on the sum: 0,001 + 0,004 + 3,33 = 3,335 gives 334 cents, where
    // rounding each cell first would give 333. A cell that is not a number adds nothing, so 10 and
    // abc total 1000 cents.
    const Caso casos[] = {
        {"vacío", {}, 0},
        {"medio centavo sube", {QStringLiteral("10,125")}, 1013},
        {"varias líneas", {QStringLiteral("100"), QStringLiteral("0,5"), QStringLiteral("-20,25")}, 8025},
        {"décimas de centavo que suman medio", {QStringLiteral("0,001"), QStringLiteral("0,004"), QStringLiteral("3,33")}, 334},
        {"celda que no es número", {QStringLiteral("10"), QStringLiteral("abc")}, 1000},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        GrillaPrueba grilla;
        QStringList filas;
        for (const QString& total : caso.totales) filas << QStringLiteral("1\tArtículo\t0\t") + total;
        // With no lines the grid has columns but no rows, and the total must be zero.
        grilla.llenar({0, 0, 0, 0}, filas);
        EXPECT_EQ(calcular_totales_carrito(grilla).centavos(), caso.centavos);
    }
}
