// A workbook exported while the C library's number form is the shop's (es_AR: a decimal
// comma) is read back by a spreadsheet reader that is not ours (openpyxl, run by python3).
#include <gtest/gtest.h>

#include <QJsonObject>

#include "export/export_excel.h"
#include "export/libro_excel.h"
#include "lector_openpyxl.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"
#include "support/lector_xlsx.h"
#include "support/numeros_locale.h"

using namespace Export_Excel;

TEST(ExcelEnEsAR, OtroLectorLeeNumerosAnchosYTextos) {
    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    dialogos.textos = {carpeta.archivo(QStringLiteral("ventas.xlsx"))};
    QString ruta;
    {
        NumerosEsAR esAR;
        ASSERT_TRUE(esAR.activo()) << "falta el idioma es_AR.UTF-8 (tools/setup.sh lo genera)";
        ASSERT_EQ(NumerosEsAR::punto_decimal(), ',');
        ruta = exportar([](LibroExcel& libro) {
            libro.html_excel_bloque_titulo(5, QStringLiteral("Reporte generado"), QStringLiteral("Ventas del mes"));
            for (const char* titulo : {"Total", "Suma", "Texto regional", "Negativo", "Artículo con descripción larga"})
                libro.html_excel_celda_titulo(QString::fromUtf8(titulo));
            libro.fin_fila();
            libro.html_excel_celda(10821672.58);
            libro.html_excel_celda(5638635.899999999);  // a sum's binary noise
            libro.html_excel_celda_cifra(QStringLiteral("1234,5"));
            libro.html_excel_celda(-0.5);
            libro.html_excel_celda(QStringLiteral("Cinta métrica 5 m, 19 mm"));
            libro.fin_fila();
            libro.html_excel_pie(5);
            return true;
        });
        ASSERT_FALSE(ruta.isEmpty()) << dialogos.mensajes().join(QLatin1Char('\n')).toStdString();
    }

    QString motivo;
    const QJsonObject leida = leida_por_openpyxl(ruta, motivo);
    ASSERT_FALSE(leida.isEmpty()) << motivo.toStdString();
    EXPECT_EQ(leida[QStringLiteral("hoja")].toString(), QStringLiteral("Brisolvek"));
    const QJsonObject celdas = leida[QStringLiteral("celdas")].toObject();
    struct Numero {
        const char* ref;
        double valor;
    };
    for (const Numero& n : {Numero{"A6", 10821672.58}, Numero{"B6", 5638635.9}, Numero{"C6", 1234.5}, Numero{"D6", -0.5}}) {
        const QJsonObject celda = celdas[QString::fromLatin1(n.ref)].toObject();
        EXPECT_EQ(celda[QStringLiteral("tipo")].toString(), QStringLiteral("n")) << n.ref;
        EXPECT_EQ(celda[QStringLiteral("valor")].toDouble(), n.valor) << n.ref;
        EXPECT_EQ(celda[QStringLiteral("formato")].toString(), kFormatoNumero) << n.ref;
    }
    const QJsonObject texto = celdas[QStringLiteral("E6")].toObject();
    EXPECT_EQ(texto[QStringLiteral("tipo")].toString(), QStringLiteral("s"));
    EXPECT_EQ(texto[QStringLiteral("valor")].toString(), QStringLiteral("Cinta métrica 5 m, 19 mm"));
    EXPECT_EQ(celdas[QStringLiteral("A5")].toObject()[QStringLiteral("valor")].toString(), QStringLiteral("Total"));
    // The widths fitted to the longest text of each column, as numbers the reader took.
    const QJsonObject anchos = leida[QStringLiteral("anchos")].toObject();
    EXPECT_GT(anchos[QStringLiteral("E")].toDouble(), anchos[QStringLiteral("D")].toDouble());
    EXPECT_GT(anchos[QStringLiteral("D")].toDouble(), 0.0);

    // As stored: a point before the decimals and no digit beyond those of the sum.
    const std::optional<HojaXlsx> hoja = leer_xlsx(ruta);
    ASSERT_TRUE(hoja);
    EXPECT_EQ(hoja->valor(QStringLiteral("A6")), QStringLiteral("10821672.58"));
    EXPECT_EQ(hoja->valor(QStringLiteral("B6")), QStringLiteral("5638635.9"));
}
