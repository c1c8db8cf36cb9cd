// Text helpers, decimal-point amounts and array searches.
#include <gtest/gtest.h>

#include <QList>

#include "core/arreglos.h"
#include "core/decimales.h"
#include "core/texto.h"
#include "support/carpeta_temporal.h"
#include "support/ayudas_prueba.h"

using namespace General_Functions;

namespace {

TEST(RellenarCeros, CerosDelanteSinCortarNunca) {
    struct Caso { const char* texto; int largo; const char* esperado; };
    const Caso casos[] = {
        {"123", 6, "000123"},
        {"1234567", 4, "1234567"},  // a number wider than the field is never cut
        {"1000000050", 9, "1000000050"},
        {"", 3, "000"},
        {"12", 0, "12"},
        {"12", 40, "00000000000000000000000000000000000000" "12"},
        {"12", 45, "00000000000000000000000000000000000000" "12"},  // never more than 38 zeros
    };
    for (const Caso& c : casos) EXPECT_EQ(rellenar_ceros(t(c.texto), c.largo), t(c.esperado)) << c.texto << " " << c.largo;
}

// A cause from elsewhere followed by what it means: one period between the two, never none
// and never two.
TEST(UnirOraciones, UnPuntoEntreLasDos) {
    struct Caso { const char* primera; const char* siguiente; const char* esperado; };
    const Caso casos[] = {
        {"No se pudo escribir: el disco está lleno", "No se envió nada a la AFIP.", "No se pudo escribir: el disco está lleno. No se envió nada a la AFIP."},
        {"No se pudo escribir: el disco está lleno.", "No se envió nada a la AFIP.", "No se pudo escribir: el disco está lleno. No se envió nada a la AFIP."},
        {"la base está en uso por otro programa  ", "Sigue.", "la base está en uso por otro programa. Sigue."},
        {"¿Otra vez?", "Sí.", "¿Otra vez? Sí."},
        {"Espere…", "Listo.", "Espere… Listo."},
        {"(no existe)", "Listo.", "(no existe). Listo."},
        {"", "Solo la segunda.", "Solo la segunda."},
        {"Solo la primera", "", "Solo la primera"},
    };
    for (const Caso& c : casos) EXPECT_EQ(unir_oraciones(t(c.primera), t(c.siguiente)), t(c.esperado)) << c.primera;
}

TEST(LimpiarTextoAscii, SoloCodigos32a127HastaElMaximo) {
    struct Caso { const char* texto; int maximo; const char* esperado; };
    const Caso casos[] = {
        {"Piñón 3/8\" n°5", 40, "Pin 3/8\" n5"},
        {"línea\r\nnueva\ttab", 40, "lneanuevatab"},
        {"Tornillo hexagonal galvanizado 1/2", 20, "Tornillo hexagonal g"},
        {"ñandú ñandú ñandú ñandú ñandú", 0, "and and and and and"},  // 0: no limit
        {"abc", -1, "abc"},
        {"€–", 10, ""},        // Windows-1252 codes 128 and 150
        {"a中b", 10, "ab"},   // a character outside the code page is not ASCII
        {"", 5, ""},
    };
    for (const Caso& c : casos) EXPECT_EQ(limpiar_texto_ascii(t(c.texto), c.maximo), t(c.esperado)) << c.texto;
}

// What goes into a bar code or a voucher number: the ten digits 0 to 9 and nothing else; other
// scripts' digits, superscripts and fractions count as digits to Unicode but not here.
TEST(SonDigitos, SoloLasCifrasDe0a9YNoVacio) {
    struct Caso { const char* texto; bool esperado; };
    const Caso casos[] = {
        {"0123456789", true},
        {"7", true},
        {"", false},
        {" 12", false},
        {"12 ", false},
        {"-12", false},
        {"+12", false},
        {"1,5", false},
        {"1.5", false},
        {"20-12345678-6", false},
        {"\u0661\u0662", false},  // Arabic-Indic digits
        {"\uff11\uff12", false},  // full-width digits
        {"\u00b2", false},         // superscript two
        {"\u00bd", false},         // one half
    };
    for (const Caso& c : casos) EXPECT_EQ(son_digitos(t(c.texto)), c.esperado) << c.texto;
}

TEST(TextoImpresoraFiscal, LetrasSinAcentoNadaPerdido) {
    struct Caso { const char* texto; int maximo; const char* esperado; };
    const Caso casos[] = {
        {"Juan Pérez", 20, "Juan Perez"},
        {"Güemes 1234, 2º B", 0, "Guemes 1234, 2o B"},
        {"ÑANDÚ Ñoño ÀÇÈ", 0, "NANDU Nono ACE"},
        {"Piñón 3/8\" n°5", 40, "Pinon 3/8\" no5"},
        {"Straße Æsir Øre", 0, "Strasse AEsir Ore"},
        {"«Don José» – ¿sí? ½ kg", 0, "\"Don Jose\" - ?si? 1/2 kg"},
        {"línea\r\nnueva\ttab", 40, "linea  nueva tab"},  // control characters as blanks
        {"a中b€", 10, "a?bEUR"},                             // no plain form: a question mark
        {"Tornillo hexagonal galvanizado ñ", 20, "Tornillo hexagonal g"},
        {"ñandú ñandú ñandú", 9, "nandu nan"},
        {"Straße", 5, "Stras"},                             // cut after turning letters
        {"", 5, ""},
    };
    for (const Caso& c : casos) EXPECT_EQ(texto_impresora_fiscal(t(c.texto), c.maximo), t(c.esperado)) << c.texto;
    // The empty-field marker stays itself.
    EXPECT_EQ(texto_impresora_fiscal(QString(QChar(127)), 20), QString(QChar(127)));
}

TEST(RellenarColumna, AnchosYAlineacion) {
    struct Caso { const char* texto; int ancho; const char* relleno; bool derecha; const char* esperado; };
    const Caso casos[] = {
        {"Pan", 10, " ", false, "Pan\t  "},
        {"Pan", 10, " ", true, "       Pan"},
        {"Pan", 3, " ", false, "Pan"},
        {"Panadería", 4, " ", false, "Pana"},
        {"Panadería", 4, " ", true, "Panadería"},  // right-aligned figures are never cut
        {"10000000,50", 8, " ", true, "10000000,50"},
        {"", 12, " ", false, "\t\t  "},
        {"A", 15, " ", false, "A\t\t    "},     // 14 blanks: two runs of five, four left
        {"A     B", 8, " ", false, "A\tB "},     // runs inside the text too
        {"7", 5, "0xx", true, "00007"},          // only the first fill character
        {"7", 5, "", true, "    7"},
        {"Pan", 0, " ", true, "Pan"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(rellenar_columna(t(c.texto), c.ancho, t(c.relleno), c.derecha), t(c.esperado))
            << c.texto << " " << c.ancho << " " << c.derecha;
}

// Outside text placed in one line: every break, tab and control character a blank (a CR LF
// pair one blank), everything else as it is, so a mail's line stays one line.
TEST(TextoEnUnaLinea, SaltosTabuladoresYControlesSonBlancos) {
    const std::pair<QString, QString> casos[] = {
        {t("Termotanque a gas"), t("Termotanque a gas")},
        {t("Cable 2x1\r\n5  Termotanque"), t("Cable 2x1 5  Termotanque")},
        {t("uno\ndos\rtres\r\r\n"), t("uno dos tres  ")},
        {t("A\tB"), t("A B")},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b\x01\x1B[31m\x7F"), t("a b  [31m ")},
        {QStringLiteral("x") + QChar(0x85) + QChar(0x2028) + QChar(0x2029) + QStringLiteral("y"), t("x   y")},
        {t("ñandú €  <b> &amp;"), t("ñandú €  <b> &amp;")},
        {QString(), QString()},
    };
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(texto_en_una_linea(texto), esperado) << texto.toStdString();
}

// A mail's table: the given widths while everything fits them (five blanks still one tab); a
// column grows to its widest cell or caption and one blank, so a figure, a code or a text is
// never cut and never glued to the next column. Cells are one line each.
TEST(TablaTexto, CadaColumnaTanAnchaComoLoQueTiene) {
    struct Caso {
        const char* nombre;
        std::vector<ColumnaTabla> columnas;
        QStringList encabezado;
        std::vector<QStringList> filas;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"todo entra", {{13}, {10}, {0}}, {t("Código"), t("Artículo"), t("Cantidad")}, {{t("A1 "), t("Caño\r\nPVC"), t("5")}},
         {t("Código\t  Artículo  Cantidad"), t("A1\t\t Caño PVC  5")}},
        // An EAN-13 code and the blank after it: the article no longer glued to it.
        {"código de 13", {{13}, {12}, {0}}, {t("Código"), t("Artículo"), t("Cantidad")},
         {{t("7790001234567 "), t("Articulo 2"), t("5")}, {t("A1 "), t("Otro"), t("1")}},
         {t("Código\t   Artículo    Cantidad"), t("7790001234567 Articulo 2  5"), t("A1\t\t  Otro\t   1")}},
        // Amounts of ten characters and more, from the left: whole, a blank between them.
        {"montos anchos", {{10}, {10}, {6}}, {t("Monto"), t("Adeudato"), t("Pagada")},
         {{t("12345678901,23"), t("9999999,99"), t("No")}, {t("1"), t("123456789,01"), t("Sí")}},
         {t("Monto\t\tAdeudato\tPagada "), t("12345678901,23 9999999,99   No\t"), t("1\t\t    123456789,01 Sí\t")}},
        // Figures from the right: a blank before the widest; the captions from the left.
        {"cifras a la derecha", {{4}, {8, true}, {8, true}}, {t("Cant"), t("P. Unit."), t("Importe")},
         {{t("1"), t("194306632856,96"), t("10")}, {t("2"), t("3"), t("6")}},
         {t("Cant P. Unit.\t   Importe "), t("1     194306632856,96      10"), t("2                   3       6")}},
        {"sin filas", {{6}, {0}}, {t("Código"), t("Cantidad")}, {}, {t("Código Cantidad")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QStringList lineas = tabla_texto(c.columnas, c.encabezado, c.filas);
        EXPECT_EQ(lineas, c.esperado) << lineas.join(t("|")).toStdString();
    }
}

TEST(TextoAntesDeGuion, PrimerSeparador) {
    const std::pair<const char*, const char*> casos[] = {
        {"A12 - Tornillo - 3/8", "A12"},
        {"A12-Tornillo", "A12-Tornillo"},
        {" - Tornillo", ""},
        {"", ""},
    };
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(texto_antes_de_guion(t(texto)), t(esperado)) << texto;
}

TEST(TextoEntreSeparadores, SegundaParte) {
    struct Caso { const char* texto; const char* separador; const char* esperado; };
    const Caso casos[] = {
        {"%%nota%%", "%%", "nota"},
        {"Caja x 12 %%K21%% ##fragil##", "%%", "K21"},
        {"Caja x 12 %%K21%% ##fragil##", "##", "fragil"},
        {"Caja x 12 %%K21%% ##fragil##", "**", ""},
        {"a%%b", "%%", ""},
        {"%%%%", "%%", ""},
        {"x%%a%%b%%c", "%%", "a"},
        {"xAyaya", "a", "y"},  // case-sensitive
        {"abc", "", ""},
        {"", "%%", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(texto_entre_separadores(t(c.texto), t(c.separador)), t(c.esperado)) << c.texto << " " << c.separador;
}

TEST(FormatoTamano, UmbralesYFallos) {
    const std::pair<QVariant, const char*> casos[] = {
        {QVariant(0), "0 Bytes"},
        {QVariant(1023), "1023 Bytes"},
        {QVariant(1023.9), "1023 Bytes"},
        {QVariant(1024), "1,00 KB"},
        {QVariant(1536.0), "1,50 KB"},
        {QVariant(1048575), "1024,00 KB"},
        {QVariant(1572864), "1,50 MB"},
        {QVariant(qint64(1073741824)), "1,00 GB"},
        {QVariant(qint64(5) * 1073741824 + 536870912), "5,50 GB"},
        {QVariant(QStringLiteral("2048")), "2,00 KB"},
        {QVariant(QStringLiteral("abc")), "0 Bytes"},
        {QVariant(), "0 Bytes"},
    };
    for (const auto& [bytes, esperado] : casos) EXPECT_EQ(formato_tamano(bytes), t(esperado)) << bytes.toString().toStdString();
}

TEST(ReplaceMore255, PrimeraOcurrenciaYLineaDeLog) {
    CarpetaTemporal carpeta;
    const QString largo(300, QLatin1Char('x'));
    EXPECT_EQ(replace_more255(QStringLiteral("<p>%NOMBRE% y %NOMBRE%</p>"), QStringLiteral("%NOMBRE%"), largo),
              QStringLiteral("<p>") + largo + QStringLiteral(" y %NOMBRE%</p>"));
    EXPECT_EQ(replace_more255(QStringLiteral("abc"), QStringLiteral("%nombre%"), QStringLiteral("z")), QStringLiteral("abc"));
    EXPECT_EQ(replace_more255(QStringLiteral("a%NOMBRE%"), QStringLiteral("%nombre%"), QStringLiteral("z")),
              QStringLiteral("a%NOMBRE%"));  // case-sensitive
    const QStringList lineas = QString::fromUtf8(carpeta.leer(QStringLiteral("Brisolvek.log"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 3);
    EXPECT_TRUE(lineas[0].endsWith(QStringLiteral("[INF] - replace_more255 - en la posicion '4' por largo '8'.."))) << lineas[0].toStdString();
    EXPECT_TRUE(lineas[1].endsWith(QStringLiteral("[INF] - replace_more255 - en la posicion '0' por largo '8'.."))) << lineas[1].toStdString();
}

TEST(Decimales, SeparadorYPuntoDecimal) {
    EXPECT_EQ(separador_decimal(), QStringLiteral(","));
    const std::pair<QVariant, const char*> casos[] = {
        {QVariant(), "0"},
        {QVariant(QString()), "0"},
        {QVariant(QStringLiteral("")), "0"},
        {QVariant(QStringLiteral("12,5")), "12.5"},
        {QVariant(QStringLiteral("1.234,5")), "1.234.5"},  // grouping points stay
        {QVariant(QStringLiteral("abc")), "abc"},
        {QVariant(12.5), "12.5"},
        {QVariant(-0.25), "-0.25"},
        {QVariant(3), "3"},
        {QVariant(0), "0"},
    };
    for (const auto& [valor, esperado] : casos) EXPECT_EQ(punto_decimal(valor), t(esperado)) << valor.toString().toStdString();
}

TEST(Arreglos, BusquedaExactaConMayusculas) {
    const QStringList lista = {QStringLiteral("Uno"), QStringLiteral("dos"), QStringLiteral("dos")};
    EXPECT_EQ(indice_en_array(lista, QStringLiteral("dos")), 1);
    EXPECT_EQ(indice_en_array(lista, QStringLiteral("uno")), -1);
    EXPECT_EQ(indice_en_array(QStringList(), QStringLiteral("x")), -1);
    EXPECT_EQ(indice_en_array(QList<int>{48, 57, 44, 8}, 44), 2);
    EXPECT_EQ(indice_en_array(QList<double>{1.5, 2.0}, 2), 1);  // numbers by value
    EXPECT_TRUE(existe_en_array(QStringLiteral("Uno"), lista));
    EXPECT_FALSE(existe_en_array(QStringLiteral("UNO"), lista));
    EXPECT_FALSE(existe_en_array(QString(), lista));
}

}  // namespace
