// The spreadsheet export: each workbook is written through the real library and read back
// from its zip container.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>
#include <optional>

#include "core/db_functions.h"
#include "core/errores.h"
#include "core/escritura_archivos.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/regional.h"
#include "export/celdas_excel.h"
#include "export/export_excel.h"
#include "export/libro_excel.h"
#include "support/base_tomada.h"
#include "support/bases_demo.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"
#include "support/grilla_prueba.h"
#include "support/limites_prueba.h"
#include "support/lector_xlsx.h"

using namespace Export_Excel;

namespace {

const QString kFormatoEsperado = QStringLiteral("#,##0.00_ ;[Red]-#,##0.00 ");

// A body writing a small table with a header row and one data row.
Cuerpo cuerpo_simple(const QVariantList& valores) {
    return [valores](LibroExcel& libro) {
        libro.html_excel_bloque_titulo(static_cast<int>(valores.size()), QStringLiteral("Reporte generado"), QStringLiteral("Prueba"));
        for (int i = 0; i < valores.size(); ++i) libro.html_excel_celda_titulo(QStringLiteral("C%1").arg(i));
        libro.fin_fila();
        for (const QVariant& v : valores) libro.html_excel_celda(v);
        libro.fin_fila();
        libro.html_excel_pie(static_cast<int>(valores.size()));
        return true;
    };
}

QString ultimas_lineas_log() {
    QFile log(General_Functions::ruta_log());
    if (!log.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(log.readAll());
}

}  // namespace

TEST(ExcelCeldas, NumerosContraTextos) {
    struct Caso {
        QVariant valor;
        std::optional<double> numero;
    };
    const QList<Caso> casos = {
        {1234.5, 1234.5},
        {QStringLiteral("12,50"), 12.5},
        {QStringLiteral("007"), 7.0},
        {QStringLiteral("-3"), -3.0},
        {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("12a"), std::nullopt},
        {QString(), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const Caso& c : casos) EXPECT_EQ(valor_numerico(c.valor), c.numero) << c.valor.toString().toStdString();
    EXPECT_EQ(texto_celda(QVariant()), QString());
    // By its type, a text is no number whatever it looks like.
    EXPECT_EQ(numero_de_tipo(QVariant(qlonglong(12))), 12.0);
    EXPECT_EQ(numero_de_tipo(QVariant(-2.5)), -2.5);
    for (const QVariant& v : {QVariant(QStringLiteral("007")), QVariant(QStringLiteral("1E5")), QVariant(), QVariant(QString())})
        EXPECT_EQ(numero_de_tipo(v), std::nullopt) << v.toString().toStdString();
}

// A data cell is written as what its value is, not as what it looks like: a text that reads
// as a number stays that text (no digit lost, no red minus); a figure column's text that
// reads as one is a number.
TEST(ExcelCeldas, UnTextoQueParecenNumeroSigueSiendoTexto) {
    CarpetaTemporal carpeta;
    const QString ruta = carpeta.archivo(QStringLiteral("celdas.xlsx"));
    const QStringList textos = {QStringLiteral("00123"), QStringLiteral("1E5"), QStringLiteral("-5"), QStringLiteral("12345678901234567890"),
                                QStringLiteral("12,50")};
    {
        LibroExcel libro(ruta);
        for (const QString& texto : textos) libro.html_excel_celda(texto);
        libro.fin_fila();
        for (const QString& texto : textos) libro.html_excel_celda_cifra(texto);
        libro.html_excel_celda_cifra(QStringLiteral("sin dato"));
        libro.fin_fila();
        libro.html_excel_celda(qlonglong(42));
        libro.html_excel_celda(-5.25);
        libro.fin_fila();
        libro.cerrar();
    }
    const std::optional<HojaXlsx> hoja = leer_xlsx(ruta);
    ASSERT_TRUE(hoja);
    EXPECT_EQ(hoja->fila(1), textos);
    for (int c = 0; c < textos.size(); ++c) EXPECT_FALSE(hoja->celdas[QString(QChar('A' + c)) + QStringLiteral("1")].numero) << c;
    for (int c = 0; c < textos.size(); ++c) EXPECT_TRUE(hoja->celdas[QString(QChar('A' + c)) + QStringLiteral("2")].numero) << c;
    for (const auto& [ref, valor] : {std::pair{"A2", "123"}, {"B2", "100000"}, {"C2", "-5"}, {"E2", "12.5"}, {"F2", "sin dato"}})
        EXPECT_EQ(hoja->valor(QString::fromLatin1(ref)), QString::fromLatin1(valor)) << ref;
    EXPECT_FALSE(hoja->celdas[QStringLiteral("F2")].numero);
    EXPECT_EQ(hoja->fila(3), (QStringList{"42", "-5.25"}));
    EXPECT_TRUE(hoja->celdas[QStringLiteral("A3")].numero && hoja->celdas[QStringLiteral("B3")].numero);
}

// A text longer than a cell holds is written cut, ending in "…", the workbook whole; the log
// names the cell. A character beyond the basic plane at the cut is kept whole or left out.
TEST(ExcelCeldas, TextoMasLargoQueUnaCeldaSeCortaYSeMarca) {
    const QString sonrisa = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString justo(kMaximoCelda, QLatin1Char('a'));
    EXPECT_EQ(a_medida_de_celda(justo), justo);
    EXPECT_EQ(a_medida_de_celda(justo + QLatin1Char('b')), justo.left(kMaximoCelda - 1) + kMarcaCorte);
    // The pair at the cut would be split: the cut comes before it.
    const QString conPar = QString(kMaximoCelda - 2, QLatin1Char('a')) + sonrisa + QStringLiteral("zz");
    EXPECT_EQ(a_medida_de_celda(conPar), QString(kMaximoCelda - 2, QLatin1Char('a')) + kMarcaCorte);
    EXPECT_EQ(a_medida_de_celda(QString()), QString());

    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    const QString ruta = carpeta.archivo(QStringLiteral("largo.xlsx"));
    dialogos.textos = {ruta};
    QString largo;
    while (largo.size() < 40000) largo += QStringLiteral("Cable 10m ñ ") + sonrisa;
    EXPECT_EQ(exportar([&largo](LibroExcel& libro) {
                  libro.html_excel_bloque_titulo(3, QStringLiteral("Reporte generado"), largo);
                  libro.html_excel_celda_titulo(QStringLiteral("Código"));
                  libro.html_excel_celda_titulo(QStringLiteral("Descripción"));
                  libro.html_excel_celda_titulo(QStringLiteral("Precio"));
                  libro.fin_fila();
                  libro.html_excel_celda(QStringLiteral("A1"));
                  libro.html_excel_celda(largo);
                  libro.html_excel_celda(10.5);
                  libro.fin_fila();
                  const QByteArray utf8 = largo.toUtf8();
                  libro.html_excel_celda(QStringLiteral("A2"));
                  EXPECT_FALSE(libro.html_excel_celda_utf8(utf8.constData(), utf8.size()));
                  libro.html_excel_celda(largo);
                  libro.fin_fila();
                  libro.html_excel_pie(3);
                  return true;
              }),
              ruta);
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Se termino de exportar a Excel.")});
    const std::optional<HojaXlsx> hoja = leer_xlsx(ruta);
    ASSERT_TRUE(hoja);
    const QString cortado = a_medida_de_celda(largo);
    ASSERT_EQ(cortado.size(), kMaximoCelda);
    EXPECT_TRUE(largo.startsWith(cortado.chopped(1)));
    EXPECT_EQ(hoja->valor(QStringLiteral("A3")), cortado);  // the title spanning the block
    EXPECT_EQ(hoja->fila(6), (QStringList{QStringLiteral("A1"), cortado, QStringLiteral("10.5")}));
    EXPECT_EQ(hoja->fila(7), (QStringList{QStringLiteral("A2"), cortado}));
    const QString log = ultimas_lineas_log();
    for (const char* celda : {"A3", "B6", "B7"})
        EXPECT_TRUE(log.contains(QStringLiteral("Exportar a Excel - La celda %1 tiene %2 caracteres").arg(QLatin1String(celda)).arg(largo.size())))
            << celda;
}

// A text cell written from the engine's UTF-8 bytes gives the same worksheet as the same
// text written through a Qt string: the cell, its wrap and the column's width (counted in
// the string's characters, two for one beyond the basic plane); a carriage return, a NUL
// (which would end the cell's text) or bytes that are no UTF-8 are left to the general path.
TEST(ExcelCeldas, TextoUtf8ComoElTextoDeQt) {
    CarpetaTemporal carpeta;
    struct Caso {
        QByteArray texto;
        bool directo;
    };
    const Caso casos[] = {
        {"Caño de cobre", true},     {"línea uno\nla línea dos, más larga", true}, {"\xF0\x9F\x98\x80 sonrisa", true},
        {"", true},                  {"ΑΒΓ € ñ", true},                          {"uno\r\ndos", false},
        {"mal \xFF byte", false},   {"corto \xC3", false},                     {"sustituto \xED\xA0\x80", false},
        {QByteArray("a\0b", 3), false},
    };
    const QString directo = carpeta.archivo(QStringLiteral("directo.xlsx"));
    const QString qt = carpeta.archivo(QStringLiteral("qt.xlsx"));
    {
        LibroExcel a(directo), b(qt);
        for (const Caso& c : casos) {
            const bool escrito = a.html_excel_celda_utf8(c.texto.constData(), c.texto.size());
            EXPECT_EQ(escrito, c.directo) << c.texto.constData();
            if (!escrito) a.html_excel_celda(QString::fromUtf8(c.texto));
            b.html_excel_celda(QString::fromUtf8(c.texto));
            a.fin_fila();
            b.fin_fila();
        }
        a.cerrar();
        b.cerrar();
    }
    for (const char* parte : {"xl/worksheets/sheet1.xml", "xl/styles.xml"}) {
        const std::optional<QByteArray> x = parte_xlsx(directo, parte), y = parte_xlsx(qt, parte);
        ASSERT_TRUE(x && y) << parte;
        EXPECT_EQ(*x, *y) << parte;
    }
}

TEST(ExcelCeldas, EstiloDeLaFilaYNumerosDelReporte) {
    EXPECT_EQ(estilo_fila_grilla(true, 5), (Estilo{QStringLiteral("Blue"), QStringLiteral("Yes")}));
    EXPECT_EQ(estilo_fila_grilla(true, 0), (Estilo{QString(), QStringLiteral("Yes")}));
    EXPECT_EQ(estilo_fila_grilla(true, -1), (Estilo{QString(), QStringLiteral("Yes")}));
    EXPECT_EQ(estilo_fila_grilla(false, -1), (Estilo{QStringLiteral("Blue"), QString()}));
    EXPECT_EQ(estilo_fila_grilla(false, 0), Estilo{});

    EXPECT_EQ(numero_reporte(QString()), 0.0);
    EXPECT_EQ(numero_reporte(QStringLiteral("12,5")), 12.5);
    EXPECT_EQ(numero_reporte(QStringLiteral("0,125")), 0.12);
    EXPECT_EQ(numero_reporte(QStringLiteral("Zapatilla")), std::nullopt);
    EXPECT_EQ(lineas_tienda(QStringLiteral("Tienda|CUIT 20|Calle 1")), QStringLiteral("Tienda\nCUIT 20\nCalle 1"));
}

// The file dialog cancelled: no error message (the clerk typed nothing wrong) and no file.
TEST(ExcelMarco, CancelarElDialogoNoEscribeNiAvisa) {
    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    EXPECT_EQ(exportar(cuerpo_simple({1})), QString());
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join('\n').toStdString();
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].tipo, QStringLiteral("guardar_archivo"));
}

TEST(ExcelMarco, EscribeAbreYRegistra) {
    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    dialogos.textos = {carpeta.archivo(QStringLiteral("salida"))};  // without extension
    const QString ruta = exportar(cuerpo_simple({1234.5, QStringLiteral("12,50"), QStringLiteral("007"), QStringLiteral("Caja"), QString()}));
    EXPECT_EQ(ruta, carpeta.archivo(QStringLiteral("salida.xlsx")));
    ASSERT_EQ(dialogos.llamadas.size(), 3);
    EXPECT_EQ(dialogos.llamadas[0].tipo, QStringLiteral("guardar_archivo"));
    EXPECT_EQ(dialogos.llamadas[0].extra, QStringLiteral("Archivo de Excel (*.xlsx)"));
    EXPECT_EQ(dialogos.llamadas[1].texto, QStringLiteral("Se termino de exportar a Excel."));
    EXPECT_EQ(dialogos.llamadas[1].titulo, QStringLiteral("Información correctamente exportada."));
    EXPECT_EQ(dialogos.llamadas[2].tipo, QStringLiteral("abrir_documento"));
    EXPECT_EQ(dialogos.llamadas[2].texto, ruta);
    EXPECT_TRUE(ultimas_lineas_log().contains(QStringLiteral("Se termino de exportar a Excel")));
    // Only the workbook is left in the folder.
    EXPECT_EQ(QDir(carpeta.ruta()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(carpeta.ruta()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // The folder is remembered: what a kill would leave there goes at the next start.
    carpeta.escribir(QStringLiteral(".salida.xlsx.4242.tmp"), "cortado");
    EXPECT_EQ(Escritura_Archivos::borrar_temporales_recordados(), 1);
    EXPECT_TRUE(QFile::exists(ruta));

    const std::optional<HojaXlsx> hoja = leer_xlsx(ruta);
    ASSERT_TRUE(hoja);
    EXPECT_EQ(hoja->nombre, QStringLiteral("Brisolvek"));
    EXPECT_TRUE(hoja->seleccionada);
    EXPECT_FALSE(hoja->protegida);
    EXPECT_EQ(hoja->panel, QStringLiteral("1,1,frozen"));
    // No shop identification: generation row, blank, title row, blank, header, data.
    EXPECT_EQ(hoja->valor(QStringLiteral("A1")),
              QStringLiteral("Reporte generado automáticamente con Brisolvek el ") + Regional::fecha_corta(QDate::currentDate()) + ".");
    EXPECT_EQ(hoja->valor(QStringLiteral("A3")), QStringLiteral("Prueba"));
    EXPECT_TRUE(hoja->combinadas.contains(QStringLiteral("A1:E1")));
    EXPECT_TRUE(hoja->combinadas.contains(QStringLiteral("A3:E3")));
    EXPECT_EQ(hoja->fila(5), (QStringList{"C0", "C1", "C2", "C3", "C4"}));
    EXPECT_TRUE(hoja->celdas[QStringLiteral("A5")].negrita);
    struct Esperado {
        const char* ref;
        bool numero;
        const char* valor;
    };
    // A number is a number; a text, whatever it looks like, is that text.
    for (const Esperado& e : {Esperado{"A6", true, "1234.5"}, Esperado{"B6", false, "12,50"}, Esperado{"C6", false, "007"},
                              Esperado{"D6", false, "Caja"}, Esperado{"E6", false, ""}}) {
        const CeldaXlsx celda = hoja->celdas.value(QString::fromLatin1(e.ref));
        EXPECT_EQ(celda.numero, e.numero) << e.ref;
        EXPECT_EQ(celda.valor, QString::fromUtf8(e.valor)) << e.ref;
        EXPECT_EQ(celda.formato, e.numero ? kFormatoEsperado : QString()) << e.ref;
    }
    EXPECT_TRUE(hoja->valor(QStringLiteral("A8")).startsWith(QStringLiteral("Puede descargar Brisolvek gratis desde https://")));
    EXPECT_TRUE(hoja->combinadas.contains(QStringLiteral("A8:E8")));
}

TEST(ExcelMarco, TiendaConLogoEnLaPrimeraFila) {
    CarpetaTemporal carpeta;
    INI_Functions::grabar_parametro_ini(QStringLiteral("IF_IDFiscal"), QStringLiteral("Tienda Uno|CUIT 20-1|Calle 1"));
    QImage logo(300, 100, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(carpeta.archivo(QStringLiteral("logo.jpg")), "JPG"));
    DialogosGuion dialogos;
    dialogos.textos = {carpeta.archivo(QStringLiteral("t.xlsx"))};
    const QString ruta = exportar([](LibroExcel& libro) {
        libro.html_excel_bloque_titulo(8, QStringLiteral("Presupuesto"), QStringLiteral("no se ve"));
        return false;  // the frame writes its footer
    });
    const std::optional<HojaXlsx> hoja = leer_xlsx(ruta);
    ASSERT_TRUE(hoja);
    EXPECT_EQ(hoja->imagenes, 1);
    EXPECT_EQ(hoja->valor(QStringLiteral("B1")), QStringLiteral("Tienda Uno\nCUIT 20-1\nCalle 1"));
    EXPECT_TRUE(hoja->combinadas.contains(QStringLiteral("B1:H1")));
    EXPECT_TRUE(hoja->combinadas.contains(QStringLiteral("A2:H2")));
    EXPECT_TRUE(hoja->valor(QStringLiteral("A2")).startsWith(QStringLiteral("Presupuesto automáticamente")));
    // "Presupuesto" has no title row: the footer follows after one blank.
    for (const QString& celda : hoja->celdas.keys()) EXPECT_NE(hoja->valor(celda), QStringLiteral("no se ve"));
    EXPECT_TRUE(hoja->valor(QStringLiteral("A5")).startsWith(QStringLiteral("Puede descargar")));
}

TEST(ExcelMarco, ArchivoExistente) {
    CarpetaTemporal carpeta;
    const QString ruta = carpeta.archivo(QStringLiteral("viejo.xlsx"));
    carpeta.escribir(QStringLiteral("viejo.xlsx"), "contenido anterior");
    {
        DialogosGuion dialogos;
        dialogos.textos = {ruta};
        dialogos.respuestas = {Dialogos::Respuesta::No};
        EXPECT_EQ(exportar(cuerpo_simple({1})), QString());
        EXPECT_EQ(dialogos.llamadas.last().texto, QStringLiteral("El archivo existe. Desea sobreescribirlo?"));
        EXPECT_EQ(dialogos.llamadas.last().titulo, ruta);
        EXPECT_EQ(carpeta.leer(QStringLiteral("viejo.xlsx")), QByteArray("contenido anterior"));
    }
    {
        // A body that fails keeps the old file and leaves no temporary one.
        DialogosGuion dialogos;
        dialogos.textos = {ruta};
        dialogos.respuestas = {Dialogos::Respuesta::Si};
        EXPECT_EQ(exportar([](LibroExcel& libro) -> bool {
                      libro.html_excel_celda(QStringLiteral("a"));
                      throw ErrorBrisolvek(3000, QStringLiteral("consulta rechazada"));
                  }),
                  QString());
        EXPECT_EQ(dialogos.mensajes().last(), QStringLiteral("consulta rechazada"));
        EXPECT_EQ(carpeta.leer(QStringLiteral("viejo.xlsx")), QByteArray("contenido anterior"));
        EXPECT_EQ(QDir(carpeta.ruta()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden), QStringList());
        EXPECT_TRUE(ultimas_lineas_log().contains(QStringLiteral("ER EX001 - 3000 consulta rechazada")));
    }
    {
        DialogosGuion dialogos;
        dialogos.textos = {ruta};
        dialogos.respuestas = {Dialogos::Respuesta::Si};
        EXPECT_EQ(exportar(cuerpo_simple({1})), ruta);
        EXPECT_TRUE(leer_xlsx(ruta));
    }
}

TEST(ExcelMarco, ProgramaDePlanillasAusente) {
    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    dialogos.textos = {carpeta.archivo(QStringLiteral("a.xlsx"))};
    dialogos.abrir_resultado = false;
    const QString ruta = exportar(cuerpo_simple({1}));
    EXPECT_TRUE(leer_xlsx(ruta));
    const QStringList mensajes = dialogos.mensajes();
    ASSERT_EQ(mensajes.size(), 2);
    EXPECT_EQ(mensajes[0], QStringLiteral("Se termino de exportar a Excel."));
    EXPECT_TRUE(mensajes[1].startsWith(QStringLiteral("No se pudo abrir el archivo")));
    const QString log = ultimas_lineas_log();
    EXPECT_TRUE(log.contains(QStringLiteral("ER EX001 - ")));
    EXPECT_FALSE(log.contains(QStringLiteral("Se termino de exportar a Excel")));
}

TEST(ExcelMarco, CarpetaQueNoSePuedeEscribir) {
    CarpetaTemporal carpeta;
    // A folder under a plain file cannot exist, whoever runs the test.
    carpeta.escribir(QStringLiteral("archivo"), "x");
    const QString ruta = carpeta.archivo(QStringLiteral("archivo/x.xlsx"));
    DialogosGuion dialogos;
    dialogos.textos = {ruta};
    EXPECT_EQ(exportar(cuerpo_simple({1})), QString());
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.mensajes()[0].contains(QStringLiteral("No se pudo")));
    EXPECT_FALSE(QFile::exists(ruta));
    EXPECT_TRUE(ultimas_lineas_log().contains(QStringLiteral("ER EX001 - ")));
}

TEST(ExcelMarco, DiscoLlenoNombraLaCausaYNoDejaNada) {
    CarpetaTemporal carpeta;
    const QString ruta = carpeta.archivo(QStringLiteral("a.xlsx"));
    DialogosGuion dialogos;
    dialogos.textos = {ruta};
    {
        // No file may grow beyond 1 KB, as on a full disk (the system's cause differs).
        LimiteTamanoArchivos limite(1024);
        EXPECT_EQ(exportar(cuerpo_simple({1})), QString());
    }
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.mensajes()[0].contains(QStringLiteral("el archivo supera el tamaño máximo permitido"))) << dialogos.mensajes()[0].toStdString();
    // Neither the workbook nor its temporary is left.
    EXPECT_EQ(QDir(carpeta.ruta()).entryList({QStringLiteral("*a.xlsx*")}, QDir::Files | QDir::Hidden), QStringList{});
}

namespace {

// A long export: rows of text and numbers whose sheet, as the library writes it to its
// temporary files, is some megabytes, and whose compressed workbook is far smaller. The
// last data row says "fin".
constexpr int kFilasLargas = 12000;
Cuerpo cuerpo_largo(std::function<void()> antes_de_cerrar = {}) {
    return [antes_de_cerrar](LibroExcel& libro) {
        libro.html_excel_bloque_titulo(6, QStringLiteral("Reporte generado"), QStringLiteral("Largo"));
        for (int c = 0; c < 6; ++c) libro.html_excel_celda_titulo(QStringLiteral("C%1").arg(c));
        libro.fin_fila();
        for (int i = 0; i < kFilasLargas; ++i) {
            libro.html_excel_celda(QStringLiteral("Artículo %1 de la lista").arg(i));
            libro.html_excel_celda(i * 1.25);
            libro.html_excel_celda(QStringLiteral("Proveedor %1").arg(i % 97));
            libro.html_excel_celda(QStringLiteral("Grupo %1").arg(i % 13));
            libro.html_excel_celda(i);
            libro.html_excel_celda(QStringLiteral("Observación"));
            libro.fin_fila();
        }
        libro.html_excel_celda(QStringLiteral("fin"));
        libro.fin_fila();
        libro.html_excel_pie(6);
        if (antes_de_cerrar) antes_de_cerrar();
        return true;
    };
}

// The export over an older file, under `cuerpo`: either the whole workbook with its last row,
// told as done, or a refusal that names `causa` and keeps the older file; nothing else is left
// in the folder. Answers whether the workbook was written.
bool exportar_sobre_viejo(const Cuerpo& cuerpo, const QString& causa) {
    CarpetaTemporal carpeta;
    // A folder of its own: the working folder holds the log and the configuration too.
    EXPECT_TRUE(QDir(carpeta.ruta()).mkdir(QStringLiteral("planillas")));
    const QString ruta = carpeta.archivo(QStringLiteral("planillas/listas.xlsx"));
    carpeta.escribir(QStringLiteral("planillas/listas.xlsx"), "la planilla anterior");
    DialogosGuion dialogos;
    dialogos.textos = {ruta};
    dialogos.respuestas = {Dialogos::Respuesta::Si};
    const QString escrita = exportar(cuerpo);
    const QStringList mensajes = dialogos.mensajes();
    EXPECT_EQ(QDir(carpeta.archivo(QStringLiteral("planillas"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join('|'),
              QStringLiteral("listas.xlsx"));
    if (escrita.isEmpty()) {
        EXPECT_EQ(carpeta.leer(QStringLiteral("planillas/listas.xlsx")), QByteArray("la planilla anterior"));
        EXPECT_EQ(mensajes.size(), 2);
        EXPECT_TRUE(mensajes.last().startsWith(QStringLiteral("No se pudo"))) << mensajes.last().toStdString();
        EXPECT_TRUE(mensajes.last().contains(causa)) << mensajes.last().toStdString();
        EXPECT_FALSE(mensajes.contains(QStringLiteral("Se termino de exportar a Excel.")));
        return false;
    }
    EXPECT_TRUE(mensajes.contains(QStringLiteral("Se termino de exportar a Excel.")));
    const std::optional<HojaXlsx> hoja = leer_xlsx(ruta);
    EXPECT_TRUE(hoja);
    if (!hoja) return true;
    // Title, blank, title row, blank, header, the rows, "fin", blank, footer.
    EXPECT_EQ(hoja->valor(QStringLiteral("A%1").arg(5 + kFilasLargas + 1)), QStringLiteral("fin"));
    EXPECT_EQ(hoja->valor(QStringLiteral("A%1").arg(5 + kFilasLargas)), QStringLiteral("Artículo %1 de la lista").arg(kFilasLargas - 1));
    return true;
}

}  // namespace

TEST(ExcelMarco, DiscoLlenoEnCadaTamanioDejaLaPlanillaEnteraOLaAnterior) {
    // No file of the process may grow beyond the limit, as a disk with that room left: the
    // library's temporary file of the rows is the first to reach it.
    struct Caso {
        rlim_t limite;
        std::optional<bool> escrita;  // what must happen; nothing: whole or refused
    };
    for (const Caso& c : {Caso{64 * 1024, false}, Caso{512 * 1024, std::nullopt}, Caso{1536 * 1024, std::nullopt},
                          Caso{3 * 1024 * 1024, std::nullopt}, Caso{8 * 1024 * 1024, std::nullopt}, Caso{256 * 1024 * 1024, true}}) {
        SCOPED_TRACE(c.limite);
        bool escrita = false;
        {
            LimiteTamanoArchivos limite(c.limite);
            escrita = exportar_sobre_viejo(cuerpo_largo(), QStringLiteral("el archivo supera el tamaño máximo permitido"));
        }
        if (c.escrita) {
            EXPECT_EQ(escrita, *c.escrita);
        }
    }
}

TEST(ExcelMarco, HojaCortadaAlCerrarSeRechaza) {
    // The rows were written whole; the disk fills while the library puts the sheet together
    // at its close, which reports no error: the workbook read back shows the cut.
    std::optional<LimiteTamanoArchivos> limite;
    EXPECT_FALSE(exportar_sobre_viejo(cuerpo_largo([&] { limite.emplace(1024 * 1024); }),
                                      QStringLiteral("el archivo supera el tamaño máximo permitido")));
    limite.reset();
}

TEST(ExcelMarco, LaLecturaDeVueltaCuentaLasFilasDondeQuieraQueCaigan) {
    // The finished sheet is read back in blocks of some hundred kilobytes: rows of one length
    // after a first row of every length up to theirs put a row's start across a block's end.
    CarpetaTemporal carpeta;
    for (int relleno = 1; relleno <= 72; ++relleno) {
        SCOPED_TRACE(relleno);
        LibroExcel libro(carpeta.archivo(QStringLiteral("filas%1.xlsx").arg(relleno)));
        libro.html_excel_celda(QString(relleno, QLatin1Char('x')));
        libro.fin_fila();
        for (int i = 0; i < 6000; ++i) {
            libro.html_excel_celda(7);
            libro.fin_fila();
        }
        EXPECT_NO_THROW(libro.cerrar());
    }
}

// The report grid as the price-control reports lay it out: texts left-aligned, figures
// sorted as numbers or right-aligned. A code that reads as a number stays its text.
TEST(ExcelCuerpos, GrillaDeReporte) {
    CarpetaTemporal carpeta;
    GrillaPrueba grilla;
    grilla.AddColumn(QStringLiteral("Artículo"), 1000, 4, 0);
    grilla.AddColumn(QStringLiteral("Código"), 1000, 4, 0);
    grilla.AddColumn(QStringLiteral("Costo"), 1000, 6, 1);
    grilla.AddColumn(QStringLiteral("Puntaje"), 1000, 6, 0);
    grilla.AddItem(QStringLiteral("Arroz\t00123\t12,5\t"));
    grilla.AddItem(QStringLiteral("Fideos\t1E5\t0,125\tsin dato"));
    grilla.SetCellFontBold(1, 1, true);
    DialogosGuion dialogos;
    dialogos.textos = {carpeta.archivo(QStringLiteral("r.xlsx"))};
    const QString ruta = exportar([&grilla](LibroExcel& libro) {
        escribir_grilla_reporte(libro, grilla);
        return true;
    });
    const std::optional<HojaXlsx> hoja = leer_xlsx(ruta);
    ASSERT_TRUE(hoja);
    EXPECT_EQ(hoja->valor(QStringLiteral("A3")), QStringLiteral("Proveedores Varios."));
    EXPECT_EQ(hoja->valor(QStringLiteral("A5")), QStringLiteral("Artículo"));
    EXPECT_EQ(hoja->fila(6), (QStringList{"Arroz", "00123", "12.5", "0"}));
    for (const char* ref : {"C6", "D6", "C7"}) {
        EXPECT_TRUE(hoja->celdas[QString::fromLatin1(ref)].numero) << ref;
        EXPECT_EQ(hoja->celdas[QString::fromLatin1(ref)].formato, kFormatoEsperado) << ref;
    }
    EXPECT_EQ(hoja->fila(7), (QStringList{"Fideos", "1E5", "0.12", "sin dato"}));
    for (const char* ref : {"A6", "B6", "B7", "D7"}) EXPECT_FALSE(hoja->celdas[QString::fromLatin1(ref)].numero) << ref;
    // Rows the grid did not colour keep the sheet's black text.
    EXPECT_TRUE(hoja->celdas[QStringLiteral("A6")].color.isEmpty()) << hoja->celdas[QStringLiteral("A6")].color.toStdString();
    EXPECT_TRUE(hoja->celdas[QStringLiteral("A7")].color.isEmpty()) << hoja->celdas[QStringLiteral("A7")].color.toStdString();
    // Row 2's column 1 is bold: its text cells are bold, its numbers plain.
    EXPECT_TRUE(hoja->celdas[QStringLiteral("A7")].negrita);
    EXPECT_TRUE(hoja->celdas[QStringLiteral("B7")].negrita);
    EXPECT_TRUE(hoja->celdas[QStringLiteral("D7")].negrita);
    EXPECT_FALSE(hoja->celdas[QStringLiteral("C7")].negrita);
    EXPECT_TRUE(hoja->combinadas.contains(QStringLiteral("A9:D9")));
}

TEST(ExcelCuerpos, CarritoComoPresupuesto) {
    CarpetaTemporal carpeta;
    GrillaPrueba grilla;
    grilla.llenar(QList<int>(13, 1), {QStringLiteral("2\tTornillo\t10,5\t21\t21\tx\tx\tx\tx\tx\tx\tx\tx"),
                                      QStringLiteral("1\t12345\t7\t7\t10,5\tx\tx\tx\tx\tx\tx\tx\tx")});
    grilla.SetCellFontBold(0, 1, true);
    grilla.SetCellForeColor(0, 1, 255);
    DialogosGuion dialogos;
    dialogos.textos = {carpeta.archivo(QStringLiteral("c.xlsx"))};
    const QString ruta = exportar([&grilla](LibroExcel& libro) {
        escribir_carrito(libro, grilla, QStringLiteral("Entrega el lunes"), QStringLiteral("Juan Pérez\r\nDNI 1\r\nCalle 2"));
        return true;
    });
    const std::optional<HojaXlsx> hoja = leer_xlsx(ruta);
    ASSERT_TRUE(hoja);
    EXPECT_TRUE(hoja->combinadas.contains(QStringLiteral("A1:M1")));
    EXPECT_EQ(hoja->valor(QStringLiteral("A3")), QStringLiteral("Juan Pérez\nDNI 1\nCalle 2"));
    EXPECT_TRUE(hoja->celdas[QStringLiteral("A3")].negrita);
    EXPECT_TRUE(hoja->combinadas.contains(QStringLiteral("A3:E3")));
    EXPECT_EQ(hoja->valor(QStringLiteral("A4")), QStringLiteral("Entrega el lunes"));
    EXPECT_EQ(hoja->fila(6), (QStringList{"2", "Tornillo", "10.5", "21", "21"}));
    EXPECT_EQ(hoja->celdas[QStringLiteral("B6")].color, QStringLiteral("0000FF"));
    EXPECT_TRUE(hoja->celdas[QStringLiteral("B6")].negrita);
    EXPECT_FALSE(hoja->celdas[QStringLiteral("A6")].negrita);
    // A description of digits only stays the article's text; quantity, prices and VAT are numbers.
    EXPECT_EQ(hoja->fila(7), (QStringList{"1", "12345", "7", "7", "10.5"}));
    EXPECT_FALSE(hoja->celdas[QStringLiteral("B7")].numero);
    for (const char* ref : {"A7", "C7", "D7", "E7"}) EXPECT_TRUE(hoja->celdas[QString::fromLatin1(ref)].numero) << ref;
    EXPECT_TRUE(hoja->combinadas.contains(QStringLiteral("A9:M9")));
}

TEST(ExcelCuerpos, ReporteDeConsulta) {
    BasesDemo bases;
    DialogosGuion dialogos;
    dialogos.textos = {bases.archivo(QStringLiteral("rep.xlsx"))};
    const Traduccion_Jet::Sentencia sentencia{QStringLiteral("SELECT ? AS Nombre, 2.5 AS Monto, NULL AS Nada, '00123' AS Codigo, 7 AS Cantidad"),
                                              {QStringLiteral("O'Brien")}};
    const QString ruta = exportar([&sentencia](LibroExcel& libro) {
        escribir_reporte(libro, QStringLiteral("Ventas"), QStringLiteral("external"), sentencia);
        return true;
    });
    const std::optional<HojaXlsx> hoja = leer_xlsx(ruta);
    ASSERT_TRUE(hoja);
    EXPECT_EQ(hoja->valor(QStringLiteral("A3")), QStringLiteral("Ventas"));
    EXPECT_EQ(hoja->fila(5), (QStringList{"Nombre", "Monto", "Nada", "Codigo", "Cantidad"}));
    EXPECT_EQ(hoja->fila(6), (QStringList{"O'Brien", "2.5", "", "00123", "7"}));
    // What the engine holds decides: its numbers are numbers, its texts texts.
    EXPECT_TRUE(hoja->celdas[QStringLiteral("B6")].numero);
    EXPECT_TRUE(hoja->celdas[QStringLiteral("E6")].numero);
    EXPECT_FALSE(hoja->celdas[QStringLiteral("D6")].numero);
}

TEST(ExcelCuerpos, ReporteQueEscribeORechazaNoDejaArchivo) {
    BasesDemo bases;
    for (const QString& sql : {QStringLiteral("DELETE FROM xls_reportes"), QStringLiteral("SELECT * FROM tabla_que_no_existe"), QString()}) {
        DialogosGuion dialogos;
        const QString ruta = bases.archivo(QStringLiteral("rep.xlsx"));
        dialogos.textos = {ruta};
        EXPECT_EQ(exportar([&sql](LibroExcel& libro) {
                      escribir_reporte(libro, QStringLiteral("X"), QStringLiteral("external"), {sql, {}});
                      return true;
                  }),
                  QString())
            << sql.toStdString();
        EXPECT_FALSE(QFile::exists(ruta)) << sql.toStdString();
        EXPECT_EQ(dialogos.mensajes().size(), 1) << sql.toStdString();
    }
    EXPECT_NE(DB_Functions::obtener_valor(QStringLiteral("SELECT COUNT(*) FROM xls_reportes"), QStringLiteral("external")), QStringLiteral("0"));
}

TEST(ExcelCuerpos, ReporteConLaBaseTomadaPorOtroProgramaLoDiceEnEspanol) {
    BasesDemo bases;
    DialogosGuion dialogos;
    const QString ruta = bases.archivo(QStringLiteral("rep.xlsx"));
    dialogos.textos = {ruta};
    {
        BaseTomadaPorOtroPrograma otro;
        ASSERT_TRUE(otro.tomada());
        EXPECT_EQ(exportar([](LibroExcel& libro) {
                      escribir_reporte(libro, QStringLiteral("Pedidos"), QStringLiteral("internal"),
                                       {QStringLiteral("SELECT count(*) FROM sqlite_master"), {}});
                      return true;
                  }),
                  QString());
    }
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_EQ(dialogos.mensajes()[0], QStringLiteral("No se pudo exportar a Excel: la base de datos está en uso por otro programa."));
    EXPECT_FALSE(QFile::exists(ruta));
    // The engine's own words stay in the log.
    EXPECT_TRUE(ultimas_lineas_log().contains(QStringLiteral("ER EX001 - ")));
}
