// The invoice letter and the plain total of a cart grid.
#include <gtest/gtest.h>

#include "core/ini.h"
#include "core/numeros.h"
#include "invoicing/letra_totales.h"
#include "support/carpeta_temporal.h"
#include "support/grilla_prueba.h"

using Facturacion::calcular_totales_carrito;
using Facturacion::letra_factura;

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
        INI_Functions::grabar_parametro_ini(QStringLiteral("IF_tipo_IVA"), QString::fromUtf8(caso.comercio));
        EXPECT_EQ(letra_factura(QString::fromUtf8(caso.comprador)), QString::fromLatin1(caso.letra));
    }
}

TEST(TotalesCarrito, SumaLaColumnaDeTotalesDesdeUnaFraccion) {
    struct Caso {
        const char* nombre;
        QStringList totales;  // column 3 of each line, regional form
        double suma;
        const char* redondeado;
    };
    const Caso casos[] = {
        {"vacío", {}, 1e-11, "0"},
        {"medio centavo sube", {QStringLiteral("10,125")}, 10.125 + 1e-11, "10,13"},
        {"varias líneas", {QStringLiteral("100"), QStringLiteral("0,5"), QStringLiteral("-20,25")}, 100 + 0.5 - 20.25 + 1e-11, "80,25"},
        {"celda que no es número", {QStringLiteral("10"), QStringLiteral("abc")}, 10 + 1e-11, "10"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        GrillaPrueba grilla;
        QStringList filas;
        for (const QString& total : caso.totales) filas << QStringLiteral("1\tArtículo\t0\t") + total;
        grilla.llenar({0, 0, 0, 0}, filas);
        const double suma = calcular_totales_carrito(grilla);
        EXPECT_DOUBLE_EQ(suma, caso.suma);
        EXPECT_EQ(Numeros::texto_numero(Numeros::redondear(suma, 2)), QString::fromLatin1(caso.redondeado));
    }
}
