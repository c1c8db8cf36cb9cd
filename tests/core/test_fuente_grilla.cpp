// The grid-font rule: the size each setting gives, and the log line outside the main
// window's load.
#include <gtest/gtest.h>

#include "core/fuente_grilla.h"
#include "core/ini.h"
#include "support/carpeta_temporal.h"

using namespace General_Functions;

namespace {

// Records each size it is given instead of drawing anything, so a test can check both the value
// and how many times it was applied.
class GrillaFalsa : public GrillaConLetra {
public:
    void fijar_tamanio_letra(double puntos) override { tamanios.append(puntos); }
    QString titulo_grilla() const override { return QStringLiteral("Listas de precios"); }
    QList<double> tamanios;
};

class FuenteGrilla : public ::testing::Test {
protected:
    CarpetaTemporal carpeta;
    GrillaFalsa grilla;
    // Runs even when a fatal assertion ends the test early, so the flag set there cannot silence
    // the log in later tests.
    void TearDown() override { fijar_dontlogcheckchanges(false); }
    // Skipping empty parts drops the piece after the final CR LF, so the list's size is the number
    // of entries.
    QStringList lineas_log() const {
        return QString::fromUtf8(carpeta.leer(QStringLiteral("Brisolvek.log"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

TEST_F(FuenteGrilla, SoloUnoExactoDaLetraGrande) {
    // The match is on text, not number: "01" and "1.0" both equal one yet give 8.25.
    const std::pair<const char*, double> casos[] = {{"1", 12.0}, {"0", 8.25}, {"", 8.25}, {"01", 8.25}, {"1.0", 8.25}, {"si", 8.25}};
    for (const auto& [valor, puntos] : casos) {
        INI_Functions::grabar_parametro_ini(QStringLiteral("letraGrande"), QString::fromUtf8(valor));
        EXPECT_EQ(tamanio_letra_grilla(), puntos) << valor;
        aplicar_tamanio_letra_grilla(grilla);
        EXPECT_EQ(grilla.tamanios.last(), puntos) << valor;
    }
}

TEST_F(FuenteGrilla, SinLineaDeLogMientrasCargaLaVentanaPrincipal) {
    INI_Functions::grabar_parametro_ini(QStringLiteral("letraGrande"), QStringLiteral("1"));
    fijar_dontlogcheckchanges(true);
    aplicar_tamanio_letra_grilla(grilla);
    EXPECT_TRUE(lineas_log().isEmpty());
    fijar_dontlogcheckchanges(false);
    aplicar_tamanio_letra_grilla(grilla);
    // Repeating an unchanged size still logs, hence two lines below.
    aplicar_tamanio_letra_grilla(grilla);
    const QStringList lineas = lineas_log();
    ASSERT_EQ(lineas.size(), 2);
    EXPECT_TRUE(lineas[0].endsWith(QStringLiteral("[ACT] - Configuración - Se modifico el tamaño de la letra en la grilla Listas de precios.")))
        << lineas[0].toStdString();
    // Three sizes against two log lines: the flag silences the log but the size is still applied.
    EXPECT_EQ(grilla.tamanios, (QList<double>{12.0, 12.0, 12.0}));
}

}  // namespace
