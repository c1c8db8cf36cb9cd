// CSV export of a grid and the saved column order and widths.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>

#include "grid/listgrid_csv.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"
#include "support/grilla_prueba.h"

using namespace ListGridCodigos;
using R = Dialogos::Respuesta;

namespace {

// Fixture that keeps exports and saved settings inside a temporary folder, away from the user's
// desktop and configuration, and answers the dialogs from a script. Each dialog is logged in
// dialogos.llamadas, so tests check both the file and what the user was told.
class Exportacion : public ::testing::Test {
protected:
    Exportacion() {
        escritorio = carpeta.archivo(QStringLiteral("Escritorio"));
        ListGridCsv::fijar_carpeta_escritorio_pruebas(escritorio);
        // QSettings::setPath affects only objects created afterwards, so it has to run before a
        // test saves or loads anything.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, carpeta.archivo(QStringLiteral("ajustes")));
    }
    // The desktop override is static; left in place, it would point later tests at this test's
    // folder.
    ~Exportacion() override { ListGridCsv::fijar_carpeta_escritorio_pruebas(QString()); }

    QString ruta(const QString& nombre) const { return escritorio + QLatin1Char('/') + nombre; }
    // The marker text tells a missing file from an empty one when a comparison fails.
    QByteArray leer(const QString& nombre) const {
        QFile f(ruta(nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin archivo>");
    }

    // "Código" | "Desc, larga" | "Oculta" (hidden) | "Precio" (number), two rows and a totals line.
    void llenar_precios(GrillaPrueba& g, const QString& titulo = QStringLiteral("Precios, marzo")) {
        if (!titulo.isEmpty()) g.SetCaption(titulo);
        g.AddColumn(QStringLiteral("Código"), 800);
        g.AddColumn(QStringLiteral("Desc, larga"), 2000);
        g.AddColumn(QStringLiteral("Oculta"), 500);
        g.AddColumn(QStringLiteral("Precio"), 900, 4, kTipoNumero);
        g.SetColVisible(2, false);
        // A description as a supplier's file brings it: a comma, a line break, a TAB.
        g.AddRow({QStringLiteral("A1"), QStringLiteral("Tornillo, chico\r\n8*40\tMM"), QStringLiteral("x"), QStringLiteral("10,5")});
        // AddItem splits its text at the TABs into cells. The row above has a TAB inside a
        // description, so it goes in through AddRow.
        g.AddItem(QStringLiteral("B2\tTuerca\ty\t4,5"));
        g.SetTotalsLineCaption(0, QStringLiteral("Fin, de lista"));
        g.SetTotalsLineCaption(3, QStringLiteral("Total"));
        g.SetTotalsLineShow(true);
    }

    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    QString escritorio;
};

}  // namespace

// With columns but no rows, the export stops at a notice and creates no file.
TEST_F(Exportacion, UnaGrillaSinFilasNoEscribeArchivo) {
    GrillaPrueba g;
    g.AddColumn(QStringLiteral("A"));
    g.ExportGrid(QStringLiteral("vacia"));
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].texto, QStringLiteral("No grid rows to export."));
    EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Informacion);
    EXPECT_EQ(dialogos.llamadas[0].titulo, QStringLiteral("Brisolvek"));
    EXPECT_FALSE(QFile::exists(ruta(QStringLiteral("vacia.csv"))));
}

TEST_F(Exportacion, GrillaLlenaComasReemplazadasYTotalesSinFinDeLinea) {
    GrillaPrueba g;
    llenar_precios(g);
    QDir().mkpath(escritorio);
    // An older and longer file under the same name: if the export did not truncate it, its tail
    // would remain after the new content.
    QFile viejo(ruta(QStringLiteral("precios.csv")));
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("contenido anterior que es mas largo que el nuevo archivo exportado, mucho mas largo, de verdad");
    viejo.close();
    dialogos.respuestas = {R::No};

    g.ExportGrid(QStringLiteral("precios"));

    // Every line after the title starts with an empty field. In headings and cells a comma, a CR
    // and an LF each become one space, so "10,5" gives "10 5" and the CR LF gives two spaces,
    // while the TAB stays. The title and the totals caption keep their commas. The total is 10,5 +
    // 4,5 = 15.
    EXPECT_EQ(leer(QStringLiteral("precios.csv")),
              QStringLiteral("Precios, marzo\r\n"
                             ",Código,Desc  larga,Precio\r\n"
                             ",A1,Tornillo  chico  8*40\tMM,10 5\r\n"
                             ",B2,Tuerca,4 5\r\n"
                             ",Fin, de lista,,Total 15")
                  .toUtf8());
    // Answering No ends it: the question is the only dialog and nothing is opened.
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].texto,
              QStringLiteral("File precios.csv was saved to your desktop.\r\nDo you want to open it?"));
    EXPECT_EQ(dialogos.llamadas[0].botones, Dialogos::Botones::SiNo);
    EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Pregunta);
}

TEST_F(Exportacion, ColumnasOcultasFilasOcultasYPromedio) {
    GrillaPrueba g;
    llenar_precios(g, QString());
    g.AddItem(QStringLiteral("C3\tArandela\tz\t1"));
    // The hidden row leaves an empty line in the file, and its 4,5 still counts: (10,5 + 4,5 + 1)
    // / 3 is written with 15 significant digits.
    g.SetRowVisible(1, false);
    g.SetTotalsLineColAvg(3, true);

    g.ExportGrid(QStringLiteral("todas"), false, true);
    EXPECT_EQ(leer(QStringLiteral("todas.csv")).toStdString(), std::string(",Código,Desc  larga,Oculta,Precio\r\n"
                                                             ",A1,Tornillo  chico  8*40\tMM,x,10 5\r\n"
                                                             "\r\n"
                                                             ",C3,Arandela,z,1\r\n"
                                                             ",Fin, de lista,,,Total 5,33333333333333"));  // 16 over all three rows
}

TEST_F(Exportacion, AbrirElArchivoExportado) {
    GrillaPrueba g;
    g.llenar({0}, {"x"});
    dialogos.respuestas = {R::Si};
    g.ExportGrid(QStringLiteral("abrir"));
    ASSERT_EQ(dialogos.llamadas.size(), 2);
    // The second call is the opening itself, with the full path; the question before it showed
    // just the file name.
    EXPECT_EQ(dialogos.llamadas[1].tipo, QStringLiteral("abrir_documento"));
    EXPECT_EQ(dialogos.llamadas[1].texto, ruta(QStringLiteral("abrir.csv")));
    // The column has no heading, so its line holds only the leading comma. Without a totals line
    // the file ends in a CR LF.
    EXPECT_EQ(leer(QStringLiteral("abrir.csv")), QByteArray(",\r\n,x\r\n"));

    dialogos.llamadas.clear();
    dialogos.respuestas = {R::Si};
    // Makes the scripted opening fail, which must end in a message to the user.
    dialogos.abrir_resultado = false;
    g.ExportGrid(QStringLiteral("abrir"));
    EXPECT_EQ(dialogos.mensajes().last(), QStringLiteral("Unable to open target file."));
}

TEST_F(Exportacion, CasillasComoNumero) {
    struct Caso {
        bool comoTexto;
        bool soloVisibles;
        const char* esperado;
    };
    // As text, checkbox cells go out as they were stored. As numbers, "Verdadero" becomes -1 and
    // both "0" and "Falso" become 0. The last case also brings in the hidden column, whose plain
    // text is not converted.
    const Caso casos[] = {
        {true, true, ",A\r\n,Verdadero\r\n,0\r\n,Falso\r\n"},
        {false, true, ",A\r\n,-1\r\n,0\r\n,0\r\n"},
        {false, false, ",A,B\r\n,-1,1\r\n,0,2\r\n,0,3\r\n"},
    };
    for (const Caso& c : casos) {
        GrillaPrueba g;
        g.AddColumn(QStringLiteral("A"), 500, 4, kTipoCasilla);
        g.AddColumn(QStringLiteral("B"));
        g.SetColVisible(1, false);
        for (const char* fila : {"Verdadero\t1", "0\t2", "Falso\t3"}) g.AddItem(QString::fromUtf8(fila));
        g.ExportGrid(QStringLiteral("casillas"), c.soloVisibles, false, c.comoTexto);
        EXPECT_EQ(leer(QStringLiteral("casillas.csv")), QByteArray(c.esperado)) << c.comoTexto << c.soloVisibles;
    }
}

TEST_F(Exportacion, UnaCasillaIlegibleCortaLaExportacionConSuError) {
    GrillaPrueba g;
    g.AddColumn(QStringLiteral("A"), 500, 4, kTipoCasilla);
    g.AddItem(QStringLiteral("-1"));
    // An empty text cannot be turned into a number, so this second row raises the type mismatch
    // when checkboxes are exported as numbers.
    g.AddItem(QString());
    g.ExportGrid(QStringLiteral("mal"), true, false, false);
    // The error is the only dialog: the question about opening the file never appears after a
    // failed export.
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].texto, QStringLiteral("Error# 13\r\nNo coinciden los tipos"));
    EXPECT_EQ(dialogos.llamadas[0].titulo, QStringLiteral("ListGrid.Export"));
    EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Critico);
    EXPECT_EQ(leer(QStringLiteral("mal.csv")), QByteArray(",A\r\n,-1\r\n"));  // the part written stays
}

// ---- Saved column order and widths ----

TEST_F(Exportacion, OrdenDeColumnasGuardadoYRecuperado) {
    GrillaPrueba a;
    a.AddColumn(QStringLiteral("A"));
    a.AddColumn(QStringLiteral("B"));
    a.AddColumn(QStringLiteral("C"), 500, 4, 0, QString(), QString(), 4, false, 1);  // shown second
    // The table goes from display position to column: C, column 2, was added at position 1, which
    // pushes B to the end.
    ASSERT_EQ(a.ColOrderTabla(), (std::vector<int>{0, 2, 1}));
    a.ColOrderSave(QStringLiteral("grilla_x"));

    int avisos = 0;
    GrillaPrueba b;
    // A change of the whole order is announced once, with 0 and 0, not with one event per moved
    // column.
    b.eventos.ColumnOrderChanged = [&](int to, int from) {
        ++avisos;
        EXPECT_EQ(to, 0);
        EXPECT_EQ(from, 0);
    };
    b.llenar({0, 0, 0}, {});
    b.ColOrderLoad(QStringLiteral("grilla_x"));
    // The new grid started as 0, 1, 2, so this order can only come from the settings.
    EXPECT_EQ(b.ColOrderTabla(), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(avisos, 1);

    b.ColOrderRestore();
    // Restoring goes back to the order in which the columns were added and announces it like a
    // load.
    EXPECT_EQ(b.ColOrderTabla(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(avisos, 2);

    // A grid with another number of columns, and a stored order that names a column twice,
    // are left as they are.
    GrillaPrueba c;
    c.llenar({0, 0, 0, 0}, {});
    c.ColOrderLoad(QStringLiteral("grilla_x"));
    EXPECT_EQ(c.ColOrderTabla(), (std::vector<int>{0, 1, 2, 3}));
    {
        // The inner block ends this object before the load below, and its destructor writes the
        // change out.
        QSettings ajustes(QStringLiteral("Brisolvek"), QStringLiteral("Brisolvek"));
        ajustes.setValue(QStringLiteral("grilla_x/2"), QStringLiteral("0"));
    }
    b.ColOrderLoad(QStringLiteral("grilla_x"));
    EXPECT_EQ(b.ColOrderTabla(), (std::vector<int>{0, 1, 2}));
    // A rejected order is dropped whole and raises no event.
    EXPECT_EQ(avisos, 2);
}

TEST_F(Exportacion, RestaurarUnaSolaColumnaNoHaceNada) {
    int avisos = 0;
    GrillaPrueba g;
    g.eventos.ColumnOrderChanged = [&](int, int) { ++avisos; };
    g.llenar({0}, {"x"});
    // One column has no other order to return to, so the host gets no event.
    g.ColOrderRestore();
    EXPECT_EQ(avisos, 0);
}

TEST_F(Exportacion, AnchosGuardadosComoTextoRegional) {
    GrillaPrueba a;
    a.llenar({0, 0}, {});
    a.SetColWidth(0, 1234.5);
    a.SetColWidth(1, 800);
    a.ColWidthsSave(QStringLiteral("anchos"));
    {
        QSettings ajustes(QStringLiteral("Brisolvek"), QStringLiteral("Brisolvek"));
        // Widths are stored as text with a decimal comma, so the load has to read them back by the
        // same rule to get 1234.5 again.
        EXPECT_EQ(ajustes.value(QStringLiteral("anchos/W0")).toString(), QStringLiteral("1234,5"));
        EXPECT_EQ(ajustes.value(QStringLiteral("anchos/W1")).toString(), QStringLiteral("800"));
    }

    GrillaPrueba b;
    // One column more than was saved. Unlike the order, which needs the same number of columns,
    // widths are applied column by column.
    b.llenar({0, 0, 0}, {});
    b.ColWidthsLoad(QStringLiteral("anchos"));
    EXPECT_DOUBLE_EQ(b.ColWidth(0), 1234.5);
    EXPECT_DOUBLE_EQ(b.ColWidth(1), 800);
    EXPECT_DOUBLE_EQ(b.ColWidth(2), 1001);  // no saved width: kept

    // A name with nothing stored leaves the current widths alone, including those just loaded.
    b.ColWidthsLoad(QStringLiteral("nunca_guardada"));
    EXPECT_DOUBLE_EQ(b.ColWidth(0), 1234.5);
}
