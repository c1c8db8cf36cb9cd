// The tips window: tips from the lists database filtered by version, or from the tips file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include "shell/frmtip.h"
#include "shell/tips.h"
#include "support/base_listas_prueba.h"
#include "support/bases_demo.h"
#include "support/carpeta_temporal.h"

namespace {

// The shipped folder of the test: tips.txt is read from there.
class CarpetaInstalacion {
public:
    // The old value is read in the initialiser, before the body overwrites the variable, so the
    // destructor can put it back for the tests that follow. The body may use dir_ because members
    // are built before it runs.
    CarpetaInstalacion() : anterior_(qgetenv("BRISOLVEK_SHIPPED")) { qputenv("BRISOLVEK_SHIPPED", dir_.path().toUtf8()); }
    ~CarpetaInstalacion() { qputenv("BRISOLVEK_SHIPPED", anterior_); }
    QString archivo(const QString& nombre) const { return dir_.filePath(nombre); }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this function,
    // not the test that called it. The file closes when f goes out of scope, so the bytes are on
    // disk before the code under test reads them.
    void escribir(const QString& nombre, const QByteArray& datos) const {
        QFile f(archivo(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
    }

private:
    QTemporaryDir dir_;
    QByteArray anterior_;
};

class FrmTipTest : public ::testing::Test {
protected:
    // Deletes a window a test left open. A destructor's body runs before the members are
    // destroyed, so both folders still exist while the window goes.
    ~FrmTipTest() override {
        if (frmTip* tip = frmTip::instancia()) delete tip;
    }
    // Widgets are found by object name; findChild answers null for an unknown one, so renaming
    // lblTipText in the window crashes the tests here.
    QString texto_mostrado(frmTip& v) const { return v.findChild<QLabel*>(QStringLiteral("lblTipText"))->text(); }
    void siguiente(frmTip& v) const {
        QTest::mouseClick(v.findChild<QPushButton*>(QStringLiteral("cmdNextTip")), Qt::LeftButton);
    }
    bool error_tip001() const {
        return QString::fromUtf8(carpeta.leer(QStringLiteral("Brisolvek.log")))
            .contains(QStringLiteral("[ERR] - ER TIP001 - No se encontro el archivo de los tips del usuario. ."));
    }
    CarpetaTemporal carpeta;
    CarpetaInstalacion instalacion;
};

// Each row is pasted as it stands between the parentheses of VALUES, so texts carry their own
// quotes and NULL can be given: "'futuro', '9.0.0'" becomes VALUES ('futuro', '9.0.0').
void crear_tabla_tips(const QStringList& filas) {
    QStringList sentencias = {"CREATE TABLE xls_tips (tip TEXT COLLATE NOCASE, version TEXT COLLATE NOCASE)"};
    for (const QString& fila : filas) sentencias << QStringLiteral("INSERT INTO xls_tips VALUES (") + fila + ")";
    crear_base_listas(sentencias);
}

TEST_F(FrmTipTest, LaTablaDeTipsSeFiltraPorVersionComoTexto) {
    // Versions compare as text, character by character: against '2.3.17', '2.10.0' is lower
    // because '1' comes before '3', while '2.3.2' is higher because '2' comes after '1'. So 2.3.2
    // is left out and 2.10.0 stays.
    crear_tabla_tips({"'de 2.3.17', '2.3.17'", "'de 2.3.2', '2.3.2'", "'de 2.10.0', '2.10.0'", "'de 3.0.0', '3.0.0'",
                      "NULL, '1.0.0'", "'', '2.0.0'"});
    instalacion.escribir(QStringLiteral("tips.txt"), "del archivo\n");
    const Tips::Origen origen = Tips::leer_tips(instalacion.archivo(QStringLiteral("tips.txt")), QStringLiteral("2.3.17"));
    EXPECT_TRUE(origen.hayTabla);
    EXPECT_TRUE(origen.cargados);
    // A Null tip is skipped; an empty one is a tip.
    EXPECT_EQ(QSet<QString>(origen.tips.begin(), origen.tips.end()), QSet<QString>({"de 2.3.17", "de 2.10.0", ""}));
    // The set above ignores order and hides repeats; the size shows that no tip came twice.
    EXPECT_EQ(origen.tips.size(), 3);
}

TEST_F(FrmTipTest, UnaTablaSinTipsParaEstaVersionNoCargaNadaYSeRegistra) {
    crear_tabla_tips({"'futuro', '9.0.0'"});
    // The file is there to show that it is no fallback: once the table exists, the tips stay empty
    // even when no row fits the version.
    instalacion.escribir(QStringLiteral("tips.txt"), "del archivo\n");
    const Tips::Origen origen = Tips::leer_tips(instalacion.archivo(QStringLiteral("tips.txt")), QStringLiteral("2.0.0"));
    EXPECT_TRUE(origen.hayTabla);
    EXPECT_FALSE(origen.cargados);
    EXPECT_TRUE(origen.tips.isEmpty());

    frmTip ventana;
    EXPECT_TRUE(error_tip001());
    EXPECT_EQ(texto_mostrado(ventana), QString());
}

TEST_F(FrmTipTest, SinTablaLosTipsSalenDelArchivoLineaPorLinea) {
    // Five lines give five tips: the blank third line is kept as an empty tip, the \r is removed,
    // and the final line end adds no sixth.
    instalacion.escribir(QStringLiteral("tips.txt"), "Primero\r\nSegundo\r\n\r\nCuarto con ñ\r\nQuinto\r\n");
    frmTip ventana;
    const QStringList esperadas = {"Primero", "Segundo", "", "Cuarto con ñ", "Quinto"};
    EXPECT_EQ(ventana.TipList(), esperadas);
    EXPECT_FALSE(error_tip001());
    EXPECT_EQ(ventana.windowTitle(), QStringLiteral("Sabía que..."));
    for (int i = 0; i < 40; ++i) {
        EXPECT_GE(ventana.TipIndex(), 1);
        EXPECT_LE(ventana.TipIndex(), 5);
        // TipIndex counts from 1 and the list from 0, so index 5 reads esperadas.at(4). The order
        // of the tips is not checked, only that index and text agree after each click.
        EXPECT_EQ(texto_mostrado(ventana), esperadas.at(ventana.TipIndex() - 1));
        siguiente(ventana);
    }
}

TEST_F(FrmTipTest, UnSoloTipSeMuestraSiempre) {
    // Without a line end, the last line must still count as a tip.
    instalacion.escribir(QStringLiteral("tips.txt"), "El único");
    frmTip ventana;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(texto_mostrado(ventana), QStringLiteral("El único"));
        siguiente(ventana);
    }
}

TEST_F(FrmTipTest, SinTablaNiArchivoSeRegistraElErrorYSiguienteNoCambiaNada) {
    frmTip ventana;
    EXPECT_TRUE(error_tip001());
    EXPECT_TRUE(ventana.TipList().isEmpty());
    siguiente(ventana);
    EXPECT_EQ(texto_mostrado(ventana), QString());
    EXPECT_FALSE(ventana.LoadTips(QString()));
}

TEST_F(FrmTipTest, CerrarDescargaLaVentanaYVolverAAbrirlaCargaOtraVez) {
    instalacion.escribir(QStringLiteral("tips.txt"), "Uno\nDos\n");
    frmTip* primera = frmTip::mostrar();
    EXPECT_TRUE(primera->isVisible());
    EXPECT_EQ(frmTip::mostrar(), primera);  // shown again, not loaded again
    EXPECT_EQ(primera->TipList().size(), 2);

    QTest::mouseClick(primera->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    // The click only posts the window's deletion. No event loop runs here, so the deferred delete
    // is delivered by hand; from then on primera must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmTip::instancia(), nullptr);

    // As the parent, dueno deletes segunda when the test ends.
    QWidget dueno;
    frmTip* segunda = frmTip::mostrar(&dueno);
    EXPECT_EQ(segunda->parentWidget(), &dueno);
    EXPECT_EQ(segunda->TipList().size(), 2);
}

}  // namespace

// The lists database shipped for the demo brings its own tips: the window shows one of
// them and logs no error.
TEST(TipsDeLaBaseDemo, LaVentanaMuestraUnTipDeLaTablaSinRegistrarError) {
    BasesDemo bases(BasesDemo::Clientes::Semilla);
    // With an empty path there is no file to read, so these tips can only come from the table.
    const Tips::Origen origen = Tips::leer_tips(QString(), QStringLiteral(BRISOLVEK_VERSION));
    ASSERT_TRUE(origen.hayTabla);
    EXPECT_TRUE(origen.cargados);
    EXPECT_GE(origen.tips.size(), 12);
    for (const QString& tip : origen.tips) EXPECT_GT(tip.trimmed().size(), 20) << tip.toStdString();

    frmTip* v = frmTip::mostrar(nullptr);
    // The text is copied out before the window is deleted. Which tip appears is not fixed, so the
    // check below only asks that it be one of the table's.
    const QString mostrado = v->findChild<QLabel*>(QStringLiteral("lblTipText"))->text();
    delete v;
    EXPECT_TRUE(origen.tips.contains(mostrado)) << mostrado.toStdString();
    EXPECT_FALSE(QString::fromUtf8(bases.leer(QStringLiteral("Brisolvek.log"))).contains(QStringLiteral("TIP001")));
}
