// Filling a word-processor template: placeholders split over runs, repeated, with line
// breaks and markup characters; table placeholders turned into tables; the container
// copied part by part with only its main text changed; broken templates refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "carts/documento_word_xml.h"
#include "carts/documento_word_zip.h"
#include "core/errores.h"
#include "core/escritura_archivos.h"
#include "documento_word_prueba.h"
#include "support/carpeta_temporal.h"
#include "support/cliente_web_prueba.h"
#include "support/limites_prueba.h"
#include "support/ayudas_prueba.h"

using namespace Documento_Word;
using namespace DocumentoWordPrueba;

namespace {

// Split over three runs, with a proofing mark and a bookmark between the pieces.
const char* kFechaPartida =
    "<w:p><w:r><w:t xml:space=\"preserve\">Fecha: %BVK_</w:t></w:r><w:proofErr w:type=\"spellStart\"/>"
    "<w:r><w:rPr><w:b/></w:rPr><w:t>FEC</w:t></w:r><w:proofErr w:type=\"spellEnd\"/>"
    "<w:bookmarkStart w:id=\"0\" w:name=\"marca\"/><w:r><w:t xml:space=\"preserve\">HA% fin</w:t></w:r>"
    "<w:bookmarkEnd w:id=\"0\"/></w:p>";

QString cuerpo_fixture() {
    return t(kFechaPartida) + parrafo(t("%BVK_CLIENTE_NOMBRE% y otra vez %BVK_CLIENTE_NOMBRE%")) +
           parrafo(t("%BVK_CARRITO_TABLA%")) + parrafo(t("Sin precios:")) + parrafo(t("%BVK_CARRITO_TABLA_SP%")) +
           parrafo(t("%BVK_CARRITO_TABLA%")) + parrafo(t("Notas: %BVK_COMENTARIOS%"));
}

std::vector<Reemplazo> valores() {
    return {{t("%BVK_FECHA%"), t("05/03/2026")},
            {t("%BVK_COMENTARIOS%"), t("Primera línea\r\nSegunda <línea> & \"más\"")},
            {t("%BVK_CLIENTE_NOMBRE%"), t("Pérez & Hijos")}};
}

std::vector<TablaMarcador> tablas_fixture() {
    return {{t("%BVK_CARRITO_TABLA%"),
             {{t("Cantidad"), t("Código"), t("Artículo"), t("Precio"), t("Importe")},
              {t("2"), t("A-1"), t("Tornillo <6mm>"), t("10,5"), t("21")},
              {t("1"), QString(), t("Tuerca"), t("3"), t("3")}},
             5},
            {t("%BVK_CARRITO_TABLA_SP%"), {{t("Cantidad"), t("Código"), t("Artículo")}, {t("2"), t("A-1"), t("Tornillo")}}, 3}};
}

TEST(DocumentoWordXml, MarcadoresPartidosRepetidosYTablas) {
    const QByteArray salida = rellenar_documento(documento(cuerpo_fixture()), valores(), tablas_fixture());
    const Contenido c = contenido(salida);
    ASSERT_TRUE(c.error.isEmpty()) << c.error.toStdString();

    // The body's own paragraphs: the table placeholders' paragraphs stay, emptied, after their tables.
    const QStringList esperados = {t("Fecha: 05/03/2026 fin"), t("Pérez & Hijos y otra vez Pérez & Hijos"), QString(),
                                   t("Sin precios:"),           QString(),
                                   QString(),                  t("Notas: Primera línea\nSegunda <línea> & \"más\"")};
    EXPECT_EQ(c.parrafos, esperados);
    EXPECT_FALSE(salida.contains("%BVK_"));

    ASSERT_EQ(c.tablas.size(), 3u);  // the priced table twice, the unpriced once
    const int columnas[] = {5, 3, 5};
    for (size_t i = 0; i < c.tablas.size(); ++i) {
        const Tabla& tabla = c.tablas[i];
        EXPECT_EQ(tabla.columnas_grilla, columnas[i]) << i;
        EXPECT_TRUE(tabla.bordes) << i;
        EXPECT_EQ(tabla.celdas_sin_parrafo, 0) << i;
        for (const QStringList& fila : tabla.filas) EXPECT_EQ(fila.size(), columnas[i]) << i;
    }
    EXPECT_EQ(c.tablas[0].filas.size(), 3u);
    EXPECT_EQ(c.tablas[0].filas[1], (QStringList{t("2"), t("A-1"), t("Tornillo <6mm>"), t("10,5"), t("21")}));
    EXPECT_EQ(c.tablas[0].filas[2][1], QString());
    EXPECT_EQ(c.tablas[1].filas.size(), 2u);
    EXPECT_EQ(c.tablas[1].filas[0], (QStringList{t("Cantidad"), t("Código"), t("Artículo")}));
    EXPECT_EQ(c.despues_de_tabla, (QStringList{t("p"), t("p"), t("p")}));
}

TEST(DocumentoWordXml, ElValorTomaElRunDondeEmpiezaYLosDemasPierdenSuParte) {
    const QByteArray salida = rellenar_documento(documento(t(kFechaPartida)), {{t("%BVK_FECHA%"), t("HOY")}}, {});
    // The first run holds the value; the bold run loses all its text; the last keeps " fin".
    EXPECT_TRUE(salida.contains("<w:t xml:space=\"preserve\">Fecha: HOY</w:t>")) << salida.toStdString();
    EXPECT_TRUE(salida.contains("<w:b/>"));
    EXPECT_TRUE(salida.contains("<w:t xml:space=\"preserve\"> fin</w:t>")) << salida.toStdString();
    EXPECT_TRUE(salida.contains("<w:bookmarkStart w:id=\"0\" w:name=\"marca\"/>"));
}

TEST(DocumentoWordXml, VariosMarcadoresEnUnRunYUnoQueSigueEnElOtro) {
    // The second occurrence starts at the end of the first run: its value goes there and the
    // second run keeps only what follows it.
    const QByteArray salida = rellenar_documento(
        documento(t("<w:p><w:r><w:t xml:space=\"preserve\">%A% y %</w:t></w:r><w:r><w:t xml:space=\"preserve\">A% y %A%.</w:t></w:r></w:p>")),
        {{t("%A%"), t("x")}}, {});
    EXPECT_TRUE(salida.contains("<w:t xml:space=\"preserve\">x y x</w:t>")) << salida.toStdString();
    EXPECT_TRUE(salida.contains("<w:t xml:space=\"preserve\"> y x.</w:t>")) << salida.toStdString();
    EXPECT_EQ(contenido(salida).parrafos, QStringList{t("x y x y x.")});
}

TEST(DocumentoWordXml, LosComodinesSeTomanSoloDelTextoDeLaPlantilla) {
    // A value that holds a placeholder, later or earlier, or a table's, keeps it as text.
    const QByteArray salida = rellenar_documento(
        documento(parrafo(t("%BVK_FECHA% | %BVK_COMENTARIOS%")) + parrafo(t("%BVK_CARRITO_TABLA%"))),
        {{t("%BVK_FECHA%"), t("ver %BVK_COMENTARIOS%")}, {t("%BVK_COMENTARIOS%"), t("nota %BVK_FECHA% %BVK_CARRITO_TABLA%")}},
        {{t("%BVK_CARRITO_TABLA%"), {{t("1"), t("Cable %BVK_FECHA%")}}, 2}});
    const Contenido c = contenido(salida);
    EXPECT_EQ(c.parrafos.first(), t("ver %BVK_COMENTARIOS% | nota %BVK_FECHA% %BVK_CARRITO_TABLA%"));
    ASSERT_EQ(c.tablas.size(), 1u);
    EXPECT_TRUE(c.tablas[0].filas.back().contains(t("Cable %BVK_FECHA%")));
}

TEST(DocumentoWordXml, TextoSinMarcadoresQuedaIgualYUnaTablaVaciaTieneSoloSuTitulo) {
    const QString cuerpo = parrafo(t("Nada que cambiar")) + parrafo(t("%BVK_CARRITO_TABLA_SP%"));
    const Contenido c = contenido(rellenar_documento(
        documento(cuerpo), valores(), {{t("%BVK_CARRITO_TABLA_SP%"), {{t("Cantidad"), t("Código"), t("Artículo")}}, 3}}));
    EXPECT_EQ(c.parrafos, (QStringList{t("Nada que cambiar"), QString()}));
    ASSERT_EQ(c.tablas.size(), 1u);
    EXPECT_EQ(c.tablas[0].filas.size(), 1u);
}

TEST(DocumentoWordXml, TextoQueNoEsXmlSeRechaza) {
    EXPECT_THROW(rellenar_documento(QByteArray("<w:document><w:body>"), valores(), {}), ErrorBrisolvek);
}

// Block containers nested `niveles` deep in the body, a placeholder's paragraph innermost:
// the text has 5 + niveles levels (document, body, the containers, paragraph, run, text).
QByteArray anidado(int niveles) {
    return documento(QStringLiteral("<w:customXml>").repeated(niveles) + parrafo(t("%BVK_FECHA%")) +
                     QStringLiteral("</w:customXml>").repeated(niveles));
}

// A text nested deeper than any word processor writes is refused with its reason before
// it is built (walked level by level, it would exhaust the stack); up to the bound it fills.
TEST(DocumentoWordXml, UnTextoAnidadoSinFinSeRechazaConSuMotivo) {
    const Contenido lleno = contenido(rellenar_documento(anidado(995), valores(), {}));
    EXPECT_EQ(lleno.parrafos, QStringList{t("05/03/2026")}) << lleno.error.toStdString();
    for (const int niveles : {996, 50000}) {
        try {
            rellenar_documento(anidado(niveles), valores(), {});
            ADD_FAILURE() << niveles;
        } catch (const ErrorBrisolvek& e) {
            EXPECT_TRUE(e.descripcion().startsWith(
                t("El contenido del documento (word/document.xml) tiene más de 1000 elementos anidados uno dentro de otro (línea ")))
                << e.descripcion().toStdString();
            EXPECT_TRUE(e.descripcion().endsWith(t("elija otro template."))) << e.descripcion().toStdString();
        }
    }
}

class DocumentoWordZip : public ::testing::Test {
protected:
    QString ruta(const QString& nombre) const { return carpeta.archivo(nombre); }
    CarpetaTemporal carpeta;
};

TEST_F(DocumentoWordZip, SoloCambiaElTextoPrincipalYLaPlantillaQuedaIntacta) {
    const QString plantilla = ruta(t("Presupuesto modelo.docx"));
    const QMap<QString, QByteArray> originales = partes(documento(cuerpo_fixture()));
    ASSERT_TRUE(escribir_zip(plantilla, originales));
    QFile f(plantilla);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytesPlantilla = f.readAll();
    f.close();

    const QByteArray principal = rellenar_documento(leer_documento(plantilla), valores(), tablas_fixture());
    const QString destino = ruta(t("salida.docx"));
    guardar_documento(plantilla, principal, destino);

    const QMap<QString, QByteArray> guardadas = leer_zip(destino);
    ASSERT_EQ(guardadas.keys(), originales.keys());
    for (const QString& parte : originales.keys()) {
        if (parte == kParteDocumento) continue;
        EXPECT_EQ(guardadas[parte], originales[parte]) << parte.toStdString();
    }
    // The header is not main text: its placeholder stays.
    EXPECT_TRUE(guardadas[t("word/header1.xml")].contains("%BVK_FECHA%"));
    EXPECT_EQ(guardadas[kParteDocumento], principal);
    EXPECT_TRUE(contenido(guardadas[kParteDocumento]).error.isEmpty());

    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytesPlantilla);
    // Nothing but the template and the document in the folder (no temporary left over).
    const QStringList archivos = QDir(carpeta.ruta()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_TRUE(archivos.contains(t("salida.docx")));
    EXPECT_EQ(archivos.filter(t("salida.docx.")).size(), 0) << archivos.join(QLatin1Char(',')).toStdString();

    // The folder is remembered: what a kill would leave there goes at the next start.
    carpeta.escribir(t(".salida.docx.a1B2c3"), "cortado");
    EXPECT_EQ(Escritura_Archivos::borrar_temporales_recordados(), 1);
    EXPECT_FALSE(QFile::exists(ruta(t(".salida.docx.a1B2c3"))));
    EXPECT_TRUE(QFile::exists(destino));
}

TEST_F(DocumentoWordZip, UnDocumentoConMacrosSeGuardaComoDocumentoComun) {
    QMap<QString, QByteArray> p = partes(documento(parrafo(t("%BVK_FECHA%"))));
    p[t("[Content_Types].xml")].replace("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
                                        "application/vnd.ms-word.document.macroEnabled.main+xml");
    p[t("[Content_Types].xml")].replace("</Types>", "<Override PartName=\"/word/vbaProject.bin\" "
                                                    "ContentType=\"application/vnd.ms-office.vbaProject\"/></Types>");
    p[t("word/_rels/document.xml.rels")].replace(
        "</Relationships>", "<Relationship Id=\"rId9\" Type=\"http://schemas.microsoft.com/office/2006/relationships/vbaProject\" "
                            "Target=\"vbaProject.bin\"/></Relationships>");
    p[t("word/vbaProject.bin")] = QByteArray("\xD0\xCF\x11\xE0macros", 10);
    const QString plantilla = ruta(t("Presupuesto con macros.docm"));
    ASSERT_TRUE(escribir_zip(plantilla, p));

    const QString destino = ruta(t("limpio.docx"));
    guardar_documento(plantilla, leer_documento(plantilla), destino);
    const QMap<QString, QByteArray> g = leer_zip(destino);
    EXPECT_FALSE(g.contains(t("word/vbaProject.bin")));
    EXPECT_FALSE(g[t("[Content_Types].xml")].contains("macroEnabled"));
    EXPECT_FALSE(g[t("[Content_Types].xml")].contains("vbaProject"));
    EXPECT_TRUE(g[t("[Content_Types].xml")].contains("wordprocessingml.document.main+xml"));
    EXPECT_FALSE(g[t("word/_rels/document.xml.rels")].contains("vbaProject"));
    EXPECT_TRUE(g[t("word/_rels/document.xml.rels")].contains("header1.xml"));
}

// A 4.4 KB template whose relations hold 40,000 openings of a macro relation never closed:
// the part is read once (from every opening it took 50 s) and, nothing in it closing, kept
// as it is.
TEST_F(DocumentoWordZip, RelacionesSinCerrarSeLeenDeUnaVez) {
    QMap<QString, QByteArray> p = partes(documento(parrafo(t("Hola"))));
    p[t("word/_rels/document.xml.rels")].replace("</Relationships>",
                                                 QByteArray("<Relationship Target=\"vba").repeated(40000) + "</Relationships>");
    const QString plantilla = ruta(t("armada.docx"));
    ASSERT_TRUE(escribir_zip(plantilla, p));
    ASSERT_LT(QFileInfo(plantilla).size(), 8 * 1024);

    QElapsedTimer reloj;
    reloj.start();
    const QString destino = ruta(t("armada_guardada.docx"));
    guardar_documento(plantilla, leer_documento(plantilla), destino);
    EXPECT_LT(reloj.elapsed(), espera_prueba(5000));
    EXPECT_EQ(leer_zip(destino)[t("word/_rels/document.xml.rels")], p[t("word/_rels/document.xml.rels")]);
}

// Which elements of the macro parts go, and what stays as it stands.
TEST_F(DocumentoWordZip, SoloSeQuitanLasReferenciasCerradasALasMacros) {
    const QByteArray cabeza = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const struct {
        QByteArray relacion;
        bool queda;
    } casos[] = {
        {"<Relationship Id=\"rId9\" Target=\"vbaProject.bin\"/>", false},
        {"<relationship id=\"rId9\" target=\"VBAData.xml\" />", false},
        {"<Relationship Id=\"rId2\" Target=\"styles.xml\"/>", true},
        {"<Relationship Id=\"rId3\" Target=\"media/vba.png\"/>", true},
        // Not ended as an empty element, or its value never closed: not a relation to drop.
        {"<Relationship Id=\"rId9\" Target=\"vbaProject.bin\"></Relationship>", true},
        {"<Relationship Id=\"rId9\" Target=\"vbaProject.bin/>", true},
    };
    for (const auto& c : casos) {
        QMap<QString, QByteArray> p = partes(documento(parrafo(t("Hola"))));
        p[t("word/_rels/document.xml.rels")] = cabeza + c.relacion + "</Relationships>";
        const QString plantilla = ruta(t("relaciones.docx"));
        ASSERT_TRUE(escribir_zip(plantilla, p));
        const QString destino = guardar_documento(plantilla, leer_documento(plantilla), ruta(t("relaciones_guardada.docx")));
        EXPECT_EQ(leer_zip(destino)[t("word/_rels/document.xml.rels")],
                  cabeza + (c.queda ? c.relacion : QByteArray()) + "</Relationships>")
            << c.relacion.toStdString();
    }
}

TEST_F(DocumentoWordZip, PlantillasQueNoSirvenFallanConSuMotivo) {
    carpeta.escribir(t("viejo.doc"), QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(512, '\0'));
    carpeta.escribir(t("roto.docx"), QByteArray("PK\x03\x04 esto no es un zip completo"));
    carpeta.escribir(t("vacio.docx"), QByteArray());
    // A main text that inflates past the bound: refused from the size the container declares,
    // before any of it is read.
    ASSERT_TRUE(escribir_zip(ruta(t("enorme.docx")), partes(QByteArray(kMaximoParteDocumento + 1, ' '))));
    QMap<QString, QByteArray> sinPrincipal = partes(QByteArray());
    sinPrincipal.remove(kParteDocumento);
    ASSERT_TRUE(escribir_zip(ruta(t("sin_documento.docx")), sinPrincipal));
    // Under the template's name a folder, or a pipe (opened, it would wait for a writer).
    ASSERT_TRUE(QDir(carpeta.ruta()).mkdir(t("carpeta.docx")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(ruta(t("tuberia.docx"))).constData(), 0600), 0);

    const struct {
        const char* archivo;
        const char* motivo;
    } casos[] = {
        {"no_existe.docx", "No existe"},
        {"Ninguno", "No existe"},
        {"viejo.doc", "binario"},
        {"roto.docx", "no es un documento .docx"},
        {"sin_documento.docx", "word/document.xml"},
        {"vacio.docx", "vacío"},
        {"carpeta.docx", "El template no es un archivo de documento (es una carpeta): "},
        {"tuberia.docx", "El template no es un archivo de documento (es un archivo especial del sistema): "},
        // Both sizes in one unit; one byte over the bound never reads as the bound itself.
        {"enorme.docx", "demasiado grande: su texto (word/document.xml) ocupa 32,01 MB sin comprimir y se admiten hasta 32,00 MB"},
    };
    for (const auto& caso : casos) {
        try {
            leer_documento(ruta(t(caso.archivo)));
            ADD_FAILURE() << caso.archivo;
        } catch (const ErrorBrisolvek& e) {
            EXPECT_TRUE(e.descripcion().contains(t(caso.motivo))) << caso.archivo << ": " << e.descripcion().toStdString();
        }
    }
}

// A disk that refuses the document's bytes: the cause is said in the program's words, the
// document of that name stays as it was and no temporary is left beside it.
TEST_F(DocumentoWordZip, DiscoLlenoNombraLaCausaYNoDejaNada) {
    const QString plantilla = ruta(t("p.docx"));
    // Text that does not compress: the container cannot stay under the limit.
    QString texto;
    QRandomGenerator azar(7);
    for (int i = 0; i < 20000; ++i) texto += QChar(u'a' + azar.bounded(26));
    ASSERT_TRUE(escribir_zip(plantilla, partes(documento(parrafo(texto)))));
    const QByteArray principal = leer_documento(plantilla);
    const QString destino = ruta(t("Presupuesto_1.docx"));
    carpeta.escribir(t("Presupuesto_1.docx"), "el documento anterior");
    try {
        LimiteTamanoArchivos limite(1024);
        guardar_documento(plantilla, principal, destino);
        ADD_FAILURE() << "saved beyond the limit";
    } catch (const ErrorBrisolvek& e) {
        EXPECT_EQ(e.descripcion(), t("No se puede escribir el documento: el archivo supera el tamaño máximo permitido"));
    }
    EXPECT_EQ(carpeta.leer(t("Presupuesto_1.docx")), QByteArray("el documento anterior"));
    EXPECT_EQ(QDir(carpeta.ruta()).entryList({t("*Presupuesto_1.docx*")}, QDir::Files | QDir::Hidden), QStringList{t("Presupuesto_1.docx")});
}

// Names the clock runs together alike ("…16414…" for 16:04:14 and for 16:41:04) or that a
// number already took: every document keeps its own file, the later ones under the first free
// numbered name, and each answer says which.
TEST_F(DocumentoWordZip, UnNombreOcupadoNoSeReemplaza) {
    const QString plantilla = ruta(t("p.docx"));
    ASSERT_TRUE(escribir_zip(plantilla, partes(documento(parrafo(t("%BVK_FECHA%"))))));
    const QString nombre = t("Presupuesto_2026121716414_Cliente Prueba");
    carpeta.escribir(nombre + t(" (3).docx"), "puesto a mano");
    const struct {
        const char* texto;
        const char* guardado;
    } casos[] = {{"a las 16:04:14", ""}, {"a las 16:41:04", " (2)"}, {"otra vez", " (4)"}};
    for (const auto& c : casos) {
        const QByteArray principal = rellenar_documento(leer_documento(plantilla), {{t("%BVK_FECHA%"), t(c.texto)}}, {});
        EXPECT_EQ(guardar_documento(plantilla, principal, ruta(nombre + t(".docx"))), ruta(nombre + t(c.guardado) + t(".docx")));
    }
    for (const auto& c : casos)
        EXPECT_TRUE(leer_zip(ruta(nombre + t(c.guardado) + t(".docx"))).value(kParteDocumento).contains(QByteArray(c.texto)))
            << c.texto;
    EXPECT_EQ(carpeta.leer(nombre + t(" (3).docx")), QByteArray("puesto a mano"));
    EXPECT_EQ(QDir(carpeta.ruta()).entryList({t("*.docx*")}, QDir::Files | QDir::Hidden).size(), 5);
}

TEST_F(DocumentoWordZip, UnaCarpetaQueNoExisteNoDejaNada) {
    const QString plantilla = ruta(t("p.docx"));
    ASSERT_TRUE(escribir_zip(plantilla, partes(documento(parrafo(t("x"))))));
    carpeta.escribir(t("Presupuestos"), "un archivo en lugar de la carpeta");
    EXPECT_THROW(guardar_documento(plantilla, leer_documento(plantilla), ruta(t("Presupuestos/a.docx"))), ErrorBrisolvek);
    EXPECT_EQ(carpeta.leer(t("Presupuestos")), QByteArray("un archivo en lugar de la carpeta"));
}

}  // namespace
