// A workbook exported while the C library's number form is the shop's (es_AR: a decimal
// comma) is read back by a spreadsheet reader that is not ours (openpyxl, run by python3).
#include <gtest/gtest.h>

#include <QJsonObject>
#include <functional>
#include <vector>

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

// Outside texts reach every kind of cell as given, for a reader that turns the format's escapes
// ("_x000D_") into characters as a spreadsheet program does (ours, piece by piece) and for one
// that takes the stored text as it is (openpyxl): a description holding an escape, texts that
// look like numbers, codes of 13 to 20 characters, amounts of ten characters and more.
TEST(ExcelTextosDeAfuera, CadaLectorLeeElTextoDado) {
    const QStringList textos = {
        QStringLiteral("Tubo_x000D_ 5 Codo"), QStringLiteral("AB_x0041_CD"), QStringLiteral("_x005F_"), QStringLiteral("x_x005F_x0041_y"),
        QStringLiteral("_x00e9__x00E9_"), QStringLiteral("_x0041"), QStringLiteral("0,10"), QStringLiteral("1.234,56"), QStringLiteral("&H1F"),
        QStringLiteral("00123"), QStringLiteral("1E5"), QStringLiteral("7790001234567"), QStringLiteral("FT-000001-ABCD-20XYZ"),
        QStringLiteral("12.345.678.901,23"), QStringLiteral("Tubo_x000D_\r\n5"),
    };
    // Every way a body writes a text, each in a column of its own. A figure's or a count's
    // column takes a text that reads as a number as that number: there the text is a remark.
    struct Manera {
        const char* nombre;
        std::function<void(LibroExcel&, const QString&)> escribir;
        QString antes;  // what the column's text starts with
    };
    const std::vector<Manera> maneras = {
        {"celda", [](LibroExcel& l, const QString& v) { l.html_excel_celda(v); }, {}},
        {"celda en negrita azul", [](LibroExcel& l, const QString& v) { l.html_excel_celda(v, QStringLiteral("Blue"), QStringLiteral("Yes")); }, {}},
        {"celda de cifras", [](LibroExcel& l, const QString& v) { l.html_excel_celda_cifra(v); }, QStringLiteral("Ref. ")},
        {"celda de cantidad", [](LibroExcel& l, const QString& v) { l.html_excel_celda_cantidad(v); }, QStringLiteral("Ref. ")},
        {"celda UTF-8",
         [](LibroExcel& l, const QString& v) {
             const QByteArray bytes = v.toUtf8();
             if (!l.html_excel_celda_utf8(bytes.constData(), bytes.size())) l.html_excel_celda(v);
         },
         {}},
        {"título", [](LibroExcel& l, const QString& v) { l.html_excel_celda_titulo(v); }, {}},
    };
    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    dialogos.textos = {carpeta.archivo(QStringLiteral("textos.xlsx"))};
    const QString ruta = exportar([&](LibroExcel& libro) {
        libro.html_excel_bloque_titulo(int(maneras.size()), QStringLiteral("Reporte generado"), QStringLiteral("Lista AB_x0041_CD"));
        for (const QString& texto : textos) {
            for (const Manera& m : maneras) m.escribir(libro, m.antes + texto);
            libro.fin_fila();
        }
        // A text over merged cells.
        libro.html_excel_celda(QStringLiteral("Sobre _x0041_ dos"), QString(), QString(), 2);
        libro.fin_fila();
        libro.html_excel_pie(int(maneras.size()));
        return true;
    });
    ASSERT_FALSE(ruta.isEmpty()) << dialogos.mensajes().join(QLatin1Char('\n')).toStdString();
    const std::optional<HojaXlsx> hoja = leer_xlsx(ruta);
    ASSERT_TRUE(hoja);
    QString motivo;
    const QJsonObject otro = leida_por_openpyxl(ruta, motivo);
    ASSERT_FALSE(otro.isEmpty()) << motivo.toStdString();
    const QJsonObject celdas = otro[QStringLiteral("celdas")].toObject();
    const auto ambos = [&](const QString& ref, const QString& texto) {
        EXPECT_EQ(hoja->valor(ref), texto) << ref.toStdString();
        EXPECT_FALSE(hoja->celdas.value(ref).numero) << ref.toStdString();
        const QJsonObject celda = celdas[ref].toObject();
        EXPECT_EQ(celda[QStringLiteral("valor")].toString(), texto) << ref.toStdString();
        EXPECT_EQ(celda[QStringLiteral("tipo")].toString(), QStringLiteral("s")) << ref.toStdString();
    };
    ambos(QStringLiteral("A3"), QStringLiteral("Lista AB_x0041_CD"));
    int fila = 5;
    for (const QString& texto : textos) {
        SCOPED_TRACE(texto.toStdString());
        for (std::size_t m = 0; m < maneras.size(); ++m) {
            SCOPED_TRACE(maneras[m].nombre);
            ambos(QStringLiteral("%1%2").arg(QChar(u'A' + int(m))).arg(fila), QString(maneras[m].antes + texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        }
        // The cell's own font, for the pieces too.
        EXPECT_TRUE(hoja->celdas.value(QStringLiteral("B%1").arg(fila)).negrita);
        EXPECT_EQ(hoja->celdas.value(QStringLiteral("B%1").arg(fila)).color, QStringLiteral("0000FF"));
        ++fila;
    }
    ambos(QStringLiteral("A%1").arg(fila), QStringLiteral("Sobre _x0041_ dos"));
    EXPECT_TRUE(hoja->combinadas.contains(QStringLiteral("A%1:B%1").arg(fila)));
}
