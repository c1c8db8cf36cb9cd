// The facsimile of stored electronic vouchers: what the page shows for each letter, layout
// and source of lines, the file's name, what markup in the sale becomes, the missing
// template, a folder that takes no file, and the PDF print copy with its two images.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QPrinter>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <functional>
#include <limits>

#include "core/carpetas.h"
#include "core/errores.h"
#include "core/servicios_afip.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "fiscal/facsimil_fe.h"
#include "fiscal/facsimil_impresion.h"
#include "fiscal/qr_afip.h"
#include "grid/listgrid.h"
#include "support/ayudas_prueba.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "venta_electronica_prueba.h"

namespace CF = Configuracion_Fiscal;
using namespace Impresora_Fiscal;

namespace {

class Facsimil_FE : public ::testing::Test {
protected:
    BasesDemo bases;
    DialogosGuion dialogos;

    void SetUp() override {
        comercio_electronico();
        QFile::copy(Carpetas::ruta_instalacion(QStringLiteral("factura.install")), Carpetas::ruta_programa(QStringLiteral("factura.html")));
    }
    QString log() const { return QString::fromUtf8(bases.leer(QStringLiteral("Brisolvek.log"))); }
    static QString carpeta_facturas() { return Carpetas::carpeta_programa() + QStringLiteral("/Facturas"); }
    static QStringList archivos_facturas() { return QDir(carpeta_facturas()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    static QString leer(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The facsimile page of a stored sale built with its stored lines.
    static Facsimil pagina(qint32 id, const QString& origen = QString()) {
        const std::optional<Facsimil> f = armar_facsimil_FE(nullptr, id, 0, 0, false, true, QStringLiteral("CUIT"), origen);
        EXPECT_TRUE(f.has_value());
        return f.value_or(Facsimil{});
    }
    // The page as the program lays it out, with its bar code and QR.
    static void preparar(QTextDocument& documento, const Facsimil& f) {
        preparar_documento(documento, f.pagina, f.codigo_barras, Internet_functions::kUrlPaginaQr + f.qr_base64);
    }
    // The same laid out for an A4 sheet of `impresora` (10 mm margins), the document's own
    // margin `margen` pixels, as wide as the printable area.
    static void preparar_en_a4(QTextDocument& documento, const Facsimil& f, QPrinter& impresora, qreal margen) {
        impresora.setPageSize(QPageSize(QPageSize::A4));
        impresora.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        preparar(documento, f);
        documento.documentLayout()->setPaintDevice(&impresora);
        QTextFrameFormat marco = documento.rootFrame()->frameFormat();
        marco.setMargin(margen);
        documento.rootFrame()->setFrameFormat(marco);
        documento.setTextWidth(impresora.width());
    }
};

// A 13-column cart with the given rows (quantity, description, unit price, line total, rate, …, code, group).
struct Carrito {
    ListGrid grilla;
    explicit Carrito(const QStringList& filas) {
        for (int i = 0; i < 13; ++i) grilla.AddColumn(QString(), 500, 4, 0);
        for (const QString& fila : filas) grilla.AddItem(fila);
    }
};

QString fila_carrito(const QString& cantidad, const QString& descripcion, const QString& unitario, const QString& total, const QString& tasa,
                     const QString& codigo = QString(), const QString& grupo = QString()) {
    QStringList celdas(13);
    celdas[0] = cantidad;
    celdas[1] = descripcion;
    celdas[2] = unitario;
    celdas[3] = total;
    celdas[4] = tasa;
    celdas[10] = codigo;
    celdas[11] = grupo;
    return celdas.join(QLatin1Char('\t'));
}

// A stored voucher with its own total, net and VAT (worked by hand) and its lines.
qint32 venta_con_cifras(const char* letra, const char* cae, const char* total, const char* neto, const char* iva,
                        const QList<LineaPrueba>& lineas = {}) {
    Facturacion::DatosCabecera c = cabecera_electronica(QString::fromLatin1(letra), QStringLiteral("Factura"), QString::fromLatin1(cae));
    c.Total = c.Total_facturado = QString::fromLatin1(total);
    c.total_neto = QString::fromLatin1(neto);
    c.Total_iva = QString::fromLatin1(iva);
    return guardar_electronica(c, lineas);
}

// A page of A4's printable area at 96 dpi, as a PDF's page keeps what is drawn on it: the
// text of every run of text drawn, in order (what a PDF's text layer holds), and nothing else.
class TextoDibujado : public QPaintDevice {
public:
    QStringList textos;
    QPaintEngine* paintEngine() const override { return &motor_; }

protected:
    int metric(PaintDeviceMetric medida) const override {
        switch (medida) {
            case PdmWidth: return qRound(190 / 25.4 * 96);
            case PdmHeight: return qRound(277 / 25.4 * 96);
            case PdmWidthMM: return 190;
            case PdmHeightMM: return 277;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmNumColors: return std::numeric_limits<int>::max();
            case PdmDepth: return 32;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return qRound(devicePixelRatioFScale());
            default: return 0;
        }
    }

private:
    class Motor : public QPaintEngine {
    public:
        explicit Motor(QStringList& textos) : QPaintEngine(AllFeatures), textos_(textos) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& texto) override { textos_ << texto.text(); }
        Type type() const override { return User; }

    private:
        QStringList& textos_;
    };
    mutable Motor motor_{textos};
};

// An A4 page's printable area at 96 dpi, `alto` pixels high.
QImage hoja_a4(int alto = qRound(277 / 25.4 * 96)) {
    QImage hoja(qRound(190 / 25.4 * 96), alto, QImage::Format_RGB32);
    hoja.setDotsPerMeterX(qRound(96 / 0.0254));
    hoja.setDotsPerMeterY(qRound(96 / 0.0254));
    return hoja;
}

// A partial credit note of a shop that names itself in full, its two lines (one per rate) with
// the clerk's long description.
qint32 nota_parcial_de_comercio() {
    CF::grabar_id_fiscal(QStringLiteral("Pinturería Ñandú S.R.L.\r\nAv. Rivadavia 1234\r\nC.A.B.A. (1406)\r\n"
                                        "Sucursal Belgrano: Av. Cabildo 2345, C.A.B.A. (1428)\r\nTel: 4567-8901\r\n"
                                        "Ingresos Brutos: 901-234567-8\r\nInicio de Actividades: 01/03/2015"));
    Facturacion::DatosCabecera c = cabecera_electronica(QStringLiteral("B"), QStringLiteral("Nota de Crédito"), QStringLiteral("75123456789050"));
    c.razon_social = QStringLiteral("Consorcio de Propietarios Edificio Libertador");
    c.Domicilio = QStringLiteral("Av. del Libertador 12345, Piso 3, Departamento B, Barrio Parque Aguirre, Acassuso");
    c.Total = c.Total_facturado = QStringLiteral("-60");
    c.total_neto = QStringLiteral("-51,15");
    c.Total_iva = QStringLiteral("-8,85");
    const QString descripcion =
        QStringLiteral("Crédito parcial de la factura B00003-00000041: devolución de dos latas de látex interior mate de 20 litros, "
                       "lote 4471, con fallas de fábrica, y bonificación acordada con el cliente por la demora en la entrega del pedido");
    return guardar_electronica(c, {{QStringLiteral("1"), descripcion, QStringLiteral("-33,06"), QStringLiteral("21"), QStringLiteral("-40"),
                                    QStringLiteral("X")},
                                   {QStringLiteral("1"), descripcion, QStringLiteral("-18,10"), QStringLiteral("10,5"), QStringLiteral("-20"),
                                    QStringLiteral("X")}});
}

// A stored line: quantity, description, unit price, rate and amount.
LineaPrueba linea_facsimil(const char* cantidad, const char* descripcion, const char* unitario, const char* tasa, const char* importe) {
    return {QString::fromLatin1(cantidad), QString::fromLatin1(descripcion), QString::fromLatin1(unitario), QString::fromLatin1(tasa),
            QString::fromLatin1(importe), QString()};
}

}  // namespace

TEST_F(Facsimil_FE, FacturaBGuardadaEscritaComoPaginaYPdf) {
    const qint32 id = guardar_electronica(cabecera_electronica(QStringLiteral("B"), QStringLiteral("Factura"), QStringLiteral("75123456789012")),
                                          {{QStringLiteral("2"), QStringLiteral("Látex blanco"), QStringLiteral("100"), QStringLiteral("21"),
                                            QStringLiteral("242"), QString()}});
    imprimir_facsimil_FE(nullptr, id, true, 0, 0, false, true, QStringLiteral("CUIT"), QString());

    const QString ruta = carpeta_facturas() + QStringLiteral("/Factura_Electronica_") + QString::number(id) + QStringLiteral("_0000042_Juan_Perez.html");
    const QString pdf = ruta.left(ruta.size() - 5) + QStringLiteral(".pdf");
    EXPECT_EQ(archivos_facturas(), QStringList({QFileInfo(ruta).fileName(), QFileInfo(pdf).fileName()}));
    // Owner-only, as every file and folder the program makes.
    EXPECT_EQ(modo_archivo(pdf), 0600);
    EXPECT_EQ(modo_archivo(ruta), 0600);
    EXPECT_EQ(modo_archivo(carpeta_facturas()), 0700);
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = archivo.readAll();
    EXPECT_TRUE(bytes.endsWith("</html>\r\n"));
    const QString p = QString::fromUtf8(bytes);

    // Every placeholder replaced; testing mode marks the kind.
    EXPECT_FALSE(p.contains(QRegularExpression(QStringLiteral("%[A-Z0-9_]+( [A-Z0-9_]+)?%")))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("<p class=\"titulo\">FACTURA SIN VALOR FISCAL</p>")));
    EXPECT_TRUE(p.contains(QStringLiteral("00003-00000042")));
    EXPECT_TRUE(p.contains(QStringLiteral("COD. 006")));
    EXPECT_TRUE(p.contains(QStringLiteral("05/03/2025")));
    EXPECT_TRUE(p.contains(QStringLiteral("Juan P&eacute;rez")));
    EXPECT_TRUE(p.contains(QStringLiteral("C&oacute;rdoba")));
    EXPECT_TRUE(p.contains(QStringLiteral("</span> CONSUMIDOR FINAL</td>")));
    EXPECT_TRUE(p.contains(QStringLiteral("<span class=\"etiqueta\">DNI:</span> 28123456")));
    // The line, the VAT contained in place of the sum received, and the total.
    EXPECT_TRUE(p.contains(QStringLiteral("<tr>") + QStringLiteral("</tr><tr style=\"height: 25px;\"><td style=\"width: 79px ;height: 20px;"
                                                                   "background:#FFFFFF;color: #000000; text-align: center;\">2</td>")));
    EXPECT_TRUE(p.contains(QStringLiteral("L&aacute;tex blanco  (IVA 21%)</td>")));
    EXPECT_TRUE(p.contains(QStringLiteral("text-align: right;\">121,00</td>")));
    EXPECT_TRUE(p.contains(QStringLiteral("text-align: right;\">242,00</td></tr>")));
    EXPECT_TRUE(p.contains(QStringLiteral("R&eacute;gimen de Transparencia Fiscal al Consumidor (Ley 27.743)</span> IVA Contenido: $ 42,00</p>")));
    EXPECT_TRUE(p.contains(QStringLiteral("class=\"total\">Total: 242,00</td>")));
    EXPECT_FALSE(p.contains(QStringLiteral("Sujeta a Retenci")));
    // CAE, bar code, QR data.
    EXPECT_TRUE(p.contains(QStringLiteral("</span> 75123456789012</p>")));
    // The CAE's due date as a date is read; the bar code keeps the service's digits.
    EXPECT_TRUE(p.contains(QStringLiteral("Fecha de Vto. de CAE:</span> 15/03/2025</p>")));
    const QString digitos = QStringLiteral("20123456786") + QStringLiteral("006") + QStringLiteral("00003") + QStringLiteral("75123456789012") +
                            QStringLiteral("20250315");
    EXPECT_TRUE(p.contains(QStringLiteral("id=\"codigo-barras-digitos\">") + digitos));
    const QString json = armar_QR_AFIP(QStringLiteral("75123456789012"));
    EXPECT_TRUE(p.contains(QStringLiteral("id=\"datos-qr\">") + json + QStringLiteral("</script>")));
    EXPECT_TRUE(p.contains(QStringLiteral("?p=") + encode_base64(json) + QStringLiteral("\"")));
    // The authority's new name, the logo hidden.
    EXPECT_TRUE(p.contains(QStringLiteral("ARCA<img id=\"logo\" style=\"width: 0px;\"")));
    EXPECT_TRUE(p.contains(QStringLiteral("Comprobante autorizado por la Agencia")));

    // The print copy: written first, opened, with both images.
    EXPECT_LE(QFileInfo(pdf).lastModified(), QFileInfo(ruta).lastModified());
    QFile impreso(pdf);
    ASSERT_TRUE(impreso.open(QIODevice::ReadOnly));
    const QByteArray bytesPdf = impreso.readAll();
    EXPECT_TRUE(bytesPdf.startsWith("%PDF"));
    EXPECT_GE(bytesPdf.count("/Subtype /Image"), 2);
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas.first().tipo, QStringLiteral("abrir_documento"));
    EXPECT_EQ(dialogos.llamadas.first().texto, pdf);
    const QString l = log();
    EXPECT_TRUE(l.contains(QStringLiteral("imprimir_facsimil_FE - se salvo a factura: ") + ruta));
    EXPECT_TRUE(l.contains(QStringLiteral("imprimir_facsimil_FE - armo el html del cuerpo de la factura ('1' elementos)")));
}

// The issuer as the printed form of an electronic voucher names it, from the shop's
// identification lines and CUIT: its name, commercial address and VAT condition (the one the
// letter was issued under), its CUIT, and the telephone, gross-income number and start of
// activities only where the shop has them, each in its own line; on the page and on its print
// copy.
TEST_F(Facsimil_FE, LaFacturaNombraAlComercio) {
    CF::grabar_id_fiscal(QStringLiteral("Pinturería Ñandú S.R.L.\r\nAv. Rivadavia 1234\r\nTel. 4567-8901\r\nC.A.B.A. (1406)\r\n"
                                        "IVA Responsable Inscripto\r\nIngresos Brutos: 901-234567-8\r\nInicio de Actividades: 01/03/2015"));
    const QString nombre = QStringLiteral("Pinturer&iacute;a &Ntilde;and&uacute; S.R.L.");
    const struct {
        const char* letra;
        const char* cae;
        const char* condicion;
    } casos[] = {{"B", "75123456789021", "IVA RESPONSABLE INSCRIPTO"}, {"C", "75123456789022", "RESPONSABLE MONOTRIBUTO"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.letra);
        const qint32 id = guardar_electronica(
            con_total(cabecera_electronica(QString::fromLatin1(c.letra), QStringLiteral("Factura"), QString::fromLatin1(c.cae)), QStringLiteral("121")),
            {{QStringLiteral("1"), QStringLiteral("Pincel"), QStringLiteral("100"), QStringLiteral("21"), QStringLiteral("121"), QString()}});
        const Facsimil f = pagina(id);
        const QString& p = f.pagina;
        EXPECT_FALSE(p.contains(QRegularExpression(QStringLiteral("%[A-Z0-9_]+( [A-Z0-9_]+)?%")))) << p.toStdString();
        for (const QString& linea :
             {QStringLiteral("<p class=\"emisor\">") + nombre + QStringLiteral("</p>"),
              QStringLiteral("Raz&oacute;n Social:</span> ") + nombre + QStringLiteral("</p>"),
              QStringLiteral("Domicilio Comercial:</span> Av. Rivadavia 1234 - C.A.B.A. (1406)</p>"),
              QStringLiteral("Tel&eacute;fono:</span> 4567-8901</p>"),
              QStringLiteral("Condici&oacute;n frente al IVA:</span> ") + QString::fromLatin1(c.condicion) + QStringLiteral("</p>"),
              QStringLiteral("C.U.I.T.:</span> 20-12345678-6</p>"), QStringLiteral("Ingresos Brutos:</span> 901-234567-8</p>"),
              QStringLiteral("Fecha de Inicio de Actividades:</span> 01/03/2015</p>")})
            EXPECT_EQ(p.count(linea), 1) << linea.toStdString();
        // The shop's own line of its condition is not printed beside the voucher's.
        EXPECT_FALSE(p.contains(QStringLiteral("IVA Responsable Inscripto")));
        QTextDocument copia;
        preparar_documento(copia, p, f.codigo_barras, Internet_functions::kUrlPaginaQr + f.qr_base64);
        const QString texto = copia.toPlainText();
        for (const char* linea : {"Pinturería Ñandú S.R.L.", "Domicilio Comercial: Av. Rivadavia 1234 - C.A.B.A. (1406)", "Teléfono: 4567-8901",
                                  "C.U.I.T.: 20-12345678-6", "Ingresos Brutos: 901-234567-8", "Fecha de Inicio de Actividades: 01/03/2015"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(linea))) << linea;
    }

    // A shop without those two: their lines are left out whole, the others stay.
    CF::grabar_id_fiscal(QStringLiteral("Ferretería Sur\r\nMitre 10"));
    const qint32 id = guardar_electronica(cabecera_electronica(QStringLiteral("B"), QStringLiteral("Factura"), QStringLiteral("75123456789023")), {});
    const QString p = pagina(id).pagina;
    EXPECT_FALSE(p.contains(QStringLiteral("Ingresos Brutos")));
    EXPECT_FALSE(p.contains(QStringLiteral("Inicio de Actividades")));
    EXPECT_FALSE(p.contains(QStringLiteral("Tel&eacute;fono")));
    EXPECT_TRUE(p.contains(QStringLiteral("C.U.I.T.:</span> 20-12345678-6</p>\n    <p class=\"origen\">"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("Domicilio Comercial:</span> Mitre 10</p>")));
}

// The heads of the lines table, laid out on an A4 page inside the printer's margins and 2 cm
// narrower on each side than the print copy's sheet (a head that is whole there is whole in
// the copy): no word is cut.
TEST_F(Facsimil_FE, LosTitulosDeLasLineasNoSeCortanEnLaCopiaDeImpresion) {
    const qint32 id = guardar_electronica(con_total(cabecera_electronica(QStringLiteral("B"), QStringLiteral("Factura"), QStringLiteral("75123456789025")),
                                                    QStringLiteral("363")),
                                          {{QStringLiteral("3"), QStringLiteral("Pincel"), QStringLiteral("100"), QStringLiteral("21"),
                                            QStringLiteral("363"), QString()}});
    const Facsimil f = pagina(id);
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    QTextDocument copia;
    preparar_en_a4(copia, f, impresora, 2 / 2.54 * 96);
    QStringList titulos;
    for (QTextBlock b = copia.begin(); b.isValid(); b = b.next()) {
        const QTextTable* tabla = QTextCursor(b).currentTable();
        if (!tabla || tabla->format().headerRowCount() == 0 || tabla->cellAt(b.position()).row() != 0) continue;
        titulos << b.text();
        // A line of the head may end only after a blank.
        for (int i = 0; i + 1 < b.layout()->lineCount(); ++i) {
            const QTextLine linea = b.layout()->lineAt(i);
            EXPECT_EQ(b.text().at(linea.textStart() + linea.textLength() - 1), QLatin1Char(' '))
                << b.text().toStdString() << " cortado tras " << b.text().left(linea.textStart() + linea.textLength()).toStdString();
        }
    }
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Cantidad"), QStringLiteral("Descripción"), QStringLiteral("Precio Unit."),
                                    QStringLiteral("Importe")}));
}

// A template the shop edited before the issuer's lines existed is filled as it always was:
// its own text stays, nothing is added.
TEST_F(Facsimil_FE, UnaPlantillaAnteriorQuedaComoEra) {
    CF::grabar_id_fiscal(QStringLiteral("Pinturería Ñandú S.R.L.\r\nAv. Rivadavia 1234\r\nIngresos Brutos: 901-234567-8"));
    bases.escribir(QStringLiteral("factura.html"),
                   "<p class=\"original\">ORIGINAL</p>\n"
                   "<!-- Nombre, domicilio y condici&oacute;n frente al IVA del comercio: se pueden agregar en este bloque. -->\n"
                   "<p>Mi Comercio de Siempre - Mitre 10 - IIBB 123</p>\n"
                   "<p><span class=\"etiqueta\">C.U.I.T.:</span> %NRO_CUIT%</p>\n"
                   "<p><span class=\"etiqueta\">Punto de Venta:</span> %NRO_PTO_VENTA%</p>\n"
                   "<p>%T_DOC% N&ordm; %NRO_PTO_VENTA%-%NRO_FACTURA%</p>");
    const qint32 id = guardar_electronica(cabecera_electronica(QStringLiteral("B"), QStringLiteral("Factura"), QStringLiteral("75123456789024")), {});
    EXPECT_EQ(pagina(id).pagina,
              QStringLiteral("<p class=\"original\">ORIGINAL</p>\n"
                             "<!-- Nombre, domicilio y condici&oacute;n frente al IVA del comercio: se pueden agregar en este bloque. -->\n"
                             "<p>Mi Comercio de Siempre - Mitre 10 - IIBB 123</p>\n"
                             "<p><span class=\"etiqueta\">C.U.I.T.:</span> 20-12345678-6</p>\n"
                             "<p><span class=\"etiqueta\">Punto de Venta:</span> 00003</p>\n"
                             "<p>FACTURA SIN VALOR FISCAL N&ordm; 00003-00000042</p>"));
}

TEST_F(Facsimil_FE, CopiaDeImpresionConSusDosImagenes) {
    const LineaPrueba linea{QStringLiteral("1"), QStringLiteral("Pincel"), QStringLiteral("100"), QStringLiteral("21"), QStringLiteral("121"), QString()};
    const qint32 id = guardar_electronica(con_total(cabecera_electronica(QStringLiteral("B"), QStringLiteral("Factura"), QStringLiteral("75123456789012")),
                                                    QStringLiteral("363")),
                                          {linea, linea, linea});
    const Facsimil f = pagina(id);
    ASSERT_EQ(f.codigo_barras.size(), 42);
    ASSERT_TRUE(f.pagina.contains(QStringLiteral("</tr></tr>")));
    QTextDocument documento;
    preparar(documento, f);
    const QImage barras = documento.resource(QTextDocument::ImageResource, QUrl(kImagenCodigoBarras)).value<QImage>();
    const QImage qr = documento.resource(QTextDocument::ImageResource, QUrl(kImagenQr)).value<QImage>();
    ASSERT_FALSE(barras.isNull());
    ASSERT_FALSE(qr.isNull());
    EXPECT_GT(barras.width(), 42 * 7);  // 21 pairs of 2 × (3 wide + 2 narrow) bars and spaces
    EXPECT_EQ(qr.width(), qr.height());
    const QString copia = copia_impresion(f.pagina, true, true);
    EXPECT_FALSE(copia.contains(QStringLiteral("<script")));
    EXPECT_FALSE(copia.contains(QStringLiteral("<svg")));
    EXPECT_EQ(copia.count(QStringLiteral("<img src=\"") + kImagenCodigoBarras), 1);
    EXPECT_EQ(copia.count(QStringLiteral("<img src=\"") + kImagenQr), 1);
    // The rows the page closes twice are closed once: every line stays inside the table.
    EXPECT_FALSE(copia.contains(QStringLiteral("</tr></tr>")));
    EXPECT_FALSE(copia.contains(QStringLiteral("<tr></tr>")));
    QTextTable* tabla_lineas = nullptr;
    int lineas = 0;
    for (QTextBlock b = documento.begin(); b.isValid(); b = b.next()) {
        if (!b.text().contains(QStringLiteral("Pincel"))) continue;
        ++lineas;
        QTextTable* tabla = QTextCursor(b).currentTable();
        EXPECT_NE(tabla, nullptr);
        if (!tabla_lineas) tabla_lineas = tabla;
        EXPECT_EQ(tabla, tabla_lineas);
    }
    EXPECT_EQ(lineas, 3);
    // No bars for an odd count or anything but digits.
    EXPECT_TRUE(imagen_codigo_barras(f.codigo_barras.left(41)).isNull());
    EXPECT_TRUE(imagen_codigo_barras(QStringLiteral("12 4")).isNull());
    EXPECT_TRUE(imagen_codigo_barras(QString()).isNull());
}

// A sale of many lines, some wrapping: cut into pages, each line shows once and whole, the
// lines' head again on every page that continues them, the sheet's start on the first page
// and its end on the last; the same when the lines are not found in the page and the
// whole page is laid out as one document.
TEST_F(Facsimil_FE, CopiaDeImpresionEnPaginasSinCortarLineas) {
    constexpr int kLineas = 120;
    QList<LineaPrueba> lineas;
    for (int i = 0; i < kLineas; ++i)
        lineas << LineaPrueba{QStringLiteral("1"),
                              QStringLiteral("Pincel %1").arg(i) + (i % 10 == 3 ? QStringLiteral(" de cerda natural, mango de madera lustrada y virola "
                                                                                                 "de bronce, para esmaltes sintéticos y barnices")
                                                                                 : QString()),
                              QStringLiteral("100"), QStringLiteral("21"), QStringLiteral("121"), QString()};
    const qint32 id = guardar_electronica(cabecera_electronica(QStringLiteral("B"), QStringLiteral("Factura"), QStringLiteral("75123456789012")), lineas);
    const Facsimil f = pagina(id);
    ASSERT_TRUE(f.pagina.contains(f.lineas));
    // An A4 page's printable area at 96 dpi.
    QImage hoja(qRound(190 / 25.4 * 96), qRound(277 / 25.4 * 96), QImage::Format_RGB32);
    hoja.setDotsPerMeterX(qRound(96 / 0.0254));
    hoja.setDotsPerMeterY(qRound(96 / 0.0254));
    static const QRegularExpression linea(QStringLiteral("^Pincel (\\d+)\\b"));
    for (const bool aparte : {true, false}) {
        SCOPED_TRACE(aparte);
        const Copia_Paginada copia(f.pagina, aparte ? f.lineas : QString(), f.codigo_barras, Internet_functions::kUrlPaginaQr + f.qr_base64, hoja);
        EXPECT_EQ(copia.lineas_aparte(), aparte);
        const qsizetype paginas = copia.paginas().size();
        ASSERT_GE(paginas, 3);
        QList<int> vistas(kLineas, 0);
        for (qsizetype i = 0; i < paginas; ++i) {
            SCOPED_TRACE(i);
            int cortados = -1;
            const QStringList textos = copia.textos(i, cortados);
            EXPECT_EQ(cortados, 0);
            bool con_lineas = false;
            for (const QString& t : textos)
                if (const QRegularExpressionMatch m = linea.match(t); m.hasMatch()) {
                    ++vistas[m.captured(1).toInt()];
                    con_lineas = true;
                }
            if (i > 0 && con_lineas) {
                EXPECT_EQ(textos.mid(0, 4), QStringList({QStringLiteral("Cantidad"), QStringLiteral("Descripción"), QStringLiteral("Precio Unit."),
                                                         QStringLiteral("Importe")}));
            }
            if (i == 0) {
                EXPECT_EQ(textos.value(0).trimmed(), QStringLiteral("ORIGINAL"));
            }
            if (i == paginas - 1) {
                EXPECT_EQ(textos.value(textos.size() - 1).trimmed(), f.codigo_barras);  // the sheet's last line
            }
        }
        EXPECT_EQ(vistas, QList<int>(kLineas, 1));
    }
}

TEST_F(Facsimil_FE, FacturaAConLasDosFormasDelIvaDiscriminado) {
    Facturacion::DatosCabecera c = cabecera_electronica(QStringLiteral("A"), QStringLiteral("Factura"), QStringLiteral("75123456789013"));
    c.cliente = QStringLiteral("M - RESPONSABLE MONOTRIBUTO");
    c.TIPO_DOC = QStringLiteral("CUIT");
    c.cuit = QStringLiteral("20-28123456-3");
    c.Total = c.Total_facturado = QStringLiteral("352,5");
    c.total_neto = QStringLiteral("300");
    c.Total_iva = QStringLiteral("52,5");
    const qint32 id = guardar_electronica(c, {{QStringLiteral("2"), QStringLiteral("Rodillo"), QStringLiteral("100"), QStringLiteral("21"),
                                               QStringLiteral("242"), QStringLiteral("R-9")},
                                              {QStringLiteral("1"), QStringLiteral("Lija"), QStringLiteral("100"), QStringLiteral("10,5"),
                                               QStringLiteral("110,5"), QStringLiteral("L-2")}});
    for (const bool comandera : {false, true}) {
        SCOPED_TRACE(comandera);
        CF::grabar(CF::kComandera, comandera ? QStringLiteral("sI") : QStringLiteral("No"));
        CF::grabar(CF::kDescripcionArticulo, QStringLiteral("Código"));
        const QString p = pagina(id).pagina;
        EXPECT_EQ(p.contains(QStringLiteral("cellspacing=\"10\" cellpadding=\"7\" ><tbody><tr><td style=\"width: 124px;\">&nbsp;SubTotal (I)</td>")),
                  !comandera);
        EXPECT_EQ(p.contains(QStringLiteral("SubTotal (I): 300,00</br>Impuesto (II): 0,00</br>Subtotal (I+II): 300,00<br>"
                                            "IVA 10,5%: 10,50</br>IVA 21,0: 42,00</br>IVA Total:52,50</p>")),
                  comandera);
        if (!comandera) {
            EXPECT_TRUE(p.contains(QStringLiteral(">300,00&nbsp;</td><td style=\"width: 124px;border-radius: 10px;border: 1px solid #F4F4F4;"
                                                  "background:#FFFFFF;text-align: center;\">0,00&nbsp;</td>")));
            EXPECT_TRUE(p.contains(QStringLiteral(">10,50&nbsp;</td><td") ));
            EXPECT_TRUE(p.contains(QStringLiteral(">42,00&nbsp;</td><td")));
            EXPECT_TRUE(p.contains(QStringLiteral(">52,50&nbsp;</td></tr></tbody></table>")));
            EXPECT_TRUE(p.contains(QStringLiteral(">R-9  (IVA 21%)</td>")));
        } else {
            EXPECT_TRUE(p.contains(QStringLiteral(">2 x 100,00<br>R-9  (IVA 21%)</td>")));
        }
        // Letter A keeps the sum received and the total, and says so about withholding.
        EXPECT_TRUE(p.contains(QStringLiteral("Recibi(mos) la suma de:</span> Efectivo: $ 352,50</p>")));
        EXPECT_TRUE(p.contains(QStringLiteral("Operaci&oacute;n Sujeta a Retenci&oacute;n")));
        EXPECT_TRUE(p.contains(QStringLiteral("<span class=\"etiqueta\">CUIT:</span> 20-28123456-3")));
        // A monotributo buyer: the two rows of the Ley 27.618 text after the lines.
        const qsizetype ley = p.indexOf(QStringLiteral("Ley Nro. 27.618.</td></tr>"));
        EXPECT_GT(ley, p.indexOf(QStringLiteral("L-2  (IVA 10,5%)")));
        EXPECT_LT(ley, p.indexOf(QStringLiteral("</tbody>"), p.indexOf(QStringLiteral("<tbody>"))) + 10000);
    }
}

TEST_F(Facsimil_FE, NotaDeCreditoConImportesPositivos) {
    Facturacion::DatosCabecera c = cabecera_electronica(QStringLiteral("B"), QStringLiteral("Nota de Crédito"), QStringLiteral("75123456789014"));
    c.Total = c.Total_facturado = QStringLiteral("-121");
    c.total_neto = QStringLiteral("-100");
    c.Total_iva = QStringLiteral("-21");
    const qint32 id = guardar_electronica(c, {{QStringLiteral("-1"), QStringLiteral("Devolución"), QStringLiteral("-100"),
                                               QStringLiteral("21"), QStringLiteral("-121"), QString()}});
    const QString p = pagina(id, QStringLiteral("FACT. B00003-00000041")).pagina;
    EXPECT_TRUE(p.contains(QStringLiteral("NOTA DE CR&Eacute;DITO SIN VALOR FISCAL")));
    EXPECT_TRUE(p.contains(QStringLiteral("COD. 008")));
    EXPECT_TRUE(p.contains(QStringLiteral("<p class=\"origen\">FACT. B00003-00000041</p>")));
    EXPECT_TRUE(p.contains(QStringLiteral("text-align: right;\">121,00</td><td style=\"width: 109px")));
    EXPECT_TRUE(p.contains(QStringLiteral("IVA Contenido: $ 21,00")));
    EXPECT_TRUE(p.contains(QStringLiteral("Total: 121,00")));
    EXPECT_FALSE(p.contains(QStringLiteral(">-1")) && p.contains(QStringLiteral("-121,00")));
    EXPECT_FALSE(p.contains(QStringLiteral("-21,00")));

    // In production a production voucher's kind is shown as stored; the test voucher still has no fiscal value.
    CF::grabar(CF::kModoOperacion, QStringLiteral("Producción"));
    EXPECT_TRUE(pagina(id).pagina.contains(QStringLiteral("NOTA DE CR&Eacute;DITO SIN VALOR FISCAL")));
    c.FE_homologacion = QStringLiteral("0");
    c.FE_CAE_numero = QStringLiteral("75123456789099");
    c.nro_referencia = QStringLiteral("ref-produccion");
    const qint32 produccion = guardar_electronica(c, {{QStringLiteral("-1"), QStringLiteral("Devolución"), QStringLiteral("-100"),
                                                       QStringLiteral("21"), QStringLiteral("-121"), QString()}});
    EXPECT_TRUE(pagina(produccion).pagina.contains(QStringLiteral("<p class=\"titulo\">Nota de Cr&eacute;dito</p>")));
    // Back in testing, production's voucher is still fiscal.
    CF::grabar(CF::kModoOperacion, QStringLiteral("Homologación"));
    EXPECT_TRUE(pagina(produccion).pagina.contains(QStringLiteral("<p class=\"titulo\">Nota de Cr&eacute;dito</p>")));
}

TEST_F(Facsimil_FE, NombreDelArchivo) {
    EXPECT_EQ(nombre_archivo_facsimil(QStringLiteral("José Ñandú - Hijos: \"Sur\"/#1'")), QStringLiteral("Jose_Nandu___Hijos__Sur1"));
    EXPECT_EQ(nombre_archivo_facsimil(QStringLiteral("Müller\\Cía*?")), QStringLiteral("MullerCia__"));
    Facturacion::DatosCabecera c = cabecera_electronica(QStringLiteral("B"), QStringLiteral("Factura"), QStringLiteral("75123456789015"));
    c.razon_social = QStringLiteral("Peña - Hnos");
    c.FE_CAE_ID = QStringLiteral("123");
    const qint32 id = guardar_electronica(c, {});
    const Facsimil f = pagina(id);
    EXPECT_EQ(f.ruta, carpeta_facturas() + QStringLiteral("/Factura_Electronica_") + QString::number(id) + QStringLiteral("_0000123_Pena___Hnos.html"));
    EXPECT_TRUE(f.pagina.contains(QStringLiteral("-00000123</p>")));
}

TEST_F(Facsimil_FE, MarcadoEnLosDatosNoLlegaALaPagina) {
    Facturacion::DatosCabecera c = cabecera_electronica(QStringLiteral("B"), QStringLiteral("Factura"), QStringLiteral("75123456789016"));
    c.razon_social = QStringLiteral("<script>alert(1)</script> & \"Co\"");
    c.Domicilio = QStringLiteral("<img src=x onerror=alert(2)>");
    c.cuit = QStringLiteral("</script><b>");
    c.forma_de_pago = QStringLiteral("<i>Tarjeta</i>");
    const qint32 id = guardar_electronica(c, {{QStringLiteral("1"), QStringLiteral("<b>negrita</b>"), QStringLiteral("100"),
                                               QStringLiteral("21"), QStringLiteral("121"), QString()}});
    const QString p = pagina(id).pagina;
    EXPECT_TRUE(p.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;Co&quot;")));
    EXPECT_FALSE(p.contains(QStringLiteral("<script>alert")));
    EXPECT_FALSE(p.contains(QStringLiteral("<img src=x")));
    EXPECT_FALSE(p.contains(QStringLiteral("<b>")));
    EXPECT_FALSE(p.contains(QStringLiteral("<i>")));
    // Inside the QR data element no "<" can close it.
    EXPECT_TRUE(p.contains(QStringLiteral("\"nroDocRec\":\\u003c/script>\\u003cb>")));
    EXPECT_EQ(p.count(QStringLiteral("</script>")), 2);  // the data element's and the bar-code drawing's
}

TEST_F(Facsimil_FE, MarcadorReemplazadoSoloUnaVez) {
    bases.escribir(QStringLiteral("factura.html"),
                   "<p>%SUBTOTAL_DISCRIMINANDO_IVA%</p><p>%SUBTOTAL_DISCRIMINANDO_IVA%</p><p>%T_FAC% %T_FAC%</p>"
                   "<p>Recibi(mos) la suma de: Recibi(mos) la suma de:</p>");
    const qint32 id = guardar_electronica(cabecera_electronica(QStringLiteral("A"), QStringLiteral("Factura"), QStringLiteral("75123456789017")), {});
    const QString p = pagina(id).pagina;
    EXPECT_EQ(p.count(QStringLiteral("%SUBTOTAL_DISCRIMINANDO_IVA%")), 1);
    EXPECT_TRUE(p.startsWith(QStringLiteral("<p><table style=")));
    EXPECT_TRUE(p.contains(QStringLiteral("<p>A A</p>")));
    // For letter B the sum-received phrase is changed at its first occurrence only.
    const qint32 id_b = guardar_electronica(cabecera_electronica(QStringLiteral("B"), QStringLiteral("Factura"), QStringLiteral("75123456789018")), {});
    const QString b = pagina(id_b).pagina;
    EXPECT_TRUE(b.contains(QStringLiteral("<p>R&eacute;gimen de Transparencia Fiscal al Consumidor (Ley 27.743) Recibi(mos) la suma de:</p>")));
    EXPECT_TRUE(b.startsWith(QStringLiteral("<p></p><p>%SUBTOTAL_DISCRIMINANDO_IVA%</p>")));
}

TEST_F(Facsimil_FE, SinPlantillaNadaSeEscribe) {
    const qint32 id = guardar_electronica(cabecera_electronica(QStringLiteral("B"), QStringLiteral("Factura"), QStringLiteral("75123456789019")), {});
    for (const bool existe : {false, true}) {
        DialogosGuion caja;
        QFile::remove(Carpetas::ruta_programa(QStringLiteral("factura.html")));
        if (existe) bases.escribir(QStringLiteral("factura.html"), QByteArray());
        imprimir_facsimil_FE(nullptr, id, true, 0, 0, false, true, QStringLiteral("CUIT"), QString());
        ASSERT_EQ(caja.llamadas.size(), 1);
        EXPECT_EQ(caja.llamadas.first().titulo, QStringLiteral("Error al generar la factura"));
        EXPECT_EQ(caja.llamadas.first().texto,
                  QStringLiteral("Brisolvek no puede encontrar el archivo de template de factura. El archivo no se encuentra en la ruta esperada: ") +
                      Carpetas::carpeta_programa() + QStringLiteral(". Por favor pongase en contacto con Brisolvek para ayudarlo."));
        EXPECT_TRUE(archivos_facturas().isEmpty());
    }
    EXPECT_TRUE(log().contains(QStringLiteral("imprimir_facsimil_FE - NO SE ENCONTRO EL TEMPLATE DE LA FACTURA")));
}

// The shipped template inside `envolturas` tables, each opened on a line of its own.
QString envuelta(int envolturas) {
    QFile f(Carpetas::ruta_instalacion(QStringLiteral("factura.install")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QStringLiteral("<table><tr><td>\n").repeated(envolturas) + QString::fromUtf8(f.readAll()) +
           QStringLiteral("</td></tr></table>\n").repeated(envolturas);
}

// A template of tables nested deeper than the print copy's layout carries in reasonable time
// (each level takes it about twice as long: the shipped one wrapped a dozen deep took
// minutes, after the CAE was stored) is refused as it is read: the clerk is told why and which
// line to fix, and nothing is written, not even a part of the PDF.
TEST_F(Facsimil_FE, PlantillaDeTablasDemasiadoAnidadasSeRechazaAlLeerla) {
    const qint32 id = guardar_electronica(cabecera_electronica(QStringLiteral("B"), QStringLiteral("Factura"), QStringLiteral("75123456789031")), {});
    // The shipped template has its sheet and, on its line 35, a table inside it: wrapped in
    // one table less than the limit, that inner one is the first too deep.
    ASSERT_EQ(kTablasAnidadas, 6);
    bases.escribir(QStringLiteral("factura.html"), envuelta(kTablasAnidadas - 1).toUtf8());
    imprimir_facsimil_FE(nullptr, id, true, 0, 0, false, true, QStringLiteral("CUIT"), QString());
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas.first().titulo, QStringLiteral("Error al generar la factura"));
    EXPECT_EQ(dialogos.llamadas.first().icono, Dialogos::Icono::Critico);
    const QString motivo = QStringLiteral("en la línea 40 empieza una tabla que queda dentro de otras 6, y el facsímil admite hasta 6 tablas "
                                          "una dentro de otra");
    EXPECT_EQ(dialogos.llamadas.first().texto,
              QStringLiteral("La plantilla de factura ") + Carpetas::carpeta_programa() + QStringLiteral("/factura.html no se puede usar: ") + motivo +
                  QStringLiteral(".\n\nCorrija la línea 40 de la plantilla. La factura está guardada; su facsímil puede imprimirse otra vez "
                                 "desde la Búsqueda de Facturas."));
    // (The log writes each comma as ";;".)
    EXPECT_TRUE(log().contains(QStringLiteral("[ERR] - imprimir_facsimil_FE - La plantilla ") + Carpetas::carpeta_programa() +
                               QStringLiteral("/factura.html no se puede usar: ") + QString(motivo).replace(QLatin1Char(','), QStringLiteral(";;"))));
    EXPECT_TRUE(archivos_facturas().isEmpty());
    // One table less and the copy is made, within the limit.
    dialogos.llamadas.clear();
    bases.escribir(QStringLiteral("factura.html"), envuelta(kTablasAnidadas - 2).toUtf8());
    imprimir_facsimil_FE(nullptr, id, true, 0, 0, false, true, QStringLiteral("CUIT"), QString());
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas.first().tipo, QStringLiteral("abrir_documento"));
    EXPECT_EQ(archivos_facturas().filter(QStringLiteral(".pdf")).size(), 1);
    EXPECT_TRUE(archivos_facturas().filter(kSufijoPdfParcial).isEmpty());
}

// The same for tables the layout nests although their markup reads otherwise: opened after a
// blank, or with a "</table>" inside an attribute's value.
TEST_F(Facsimil_FE, PlantillaDeTablasAnidadasEscritasDeOtroModoSeRechaza) {
    const qint32 id = guardar_electronica(cabecera_electronica(QStringLiteral("B"), QStringLiteral("Factura"), QStringLiteral("75123456789032")), {});
    QFile f(Carpetas::ruta_instalacion(QStringLiteral("factura.install")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString instalada = QString::fromUtf8(f.readAll());
    for (const QString& abre : {QStringLiteral("< table><tr><td>\n"), QStringLiteral("<table><tr><td title=\"</table>\">\n")}) {
        SCOPED_TRACE(abre.toStdString());
        dialogos.llamadas.clear();
        bases.escribir(QStringLiteral("factura.html"), (abre.repeated(12) + instalada + QStringLiteral("</td></tr></table>\n").repeated(12)).toUtf8());
        imprimir_facsimil_FE(nullptr, id, true, 0, 0, false, true, QStringLiteral("CUIT"), QString());
        ASSERT_EQ(dialogos.llamadas.size(), 1);
        EXPECT_EQ(dialogos.llamadas.first().titulo, QStringLiteral("Error al generar la factura"));
        EXPECT_TRUE(dialogos.llamadas.first().texto.contains(QStringLiteral("en la línea 7 empieza una tabla que queda dentro de otras 6")))
            << dialogos.llamadas.first().texto.toStdString();
        EXPECT_TRUE(archivos_facturas().isEmpty());
    }
}

TEST_F(Facsimil_FE, VentaInexistenteEsUnErrorSinArchivo) {
    EXPECT_THROW(imprimir_facsimil_FE(nullptr, 4242, true, 0, 0, false, true, QStringLiteral("CUIT"), QString()), ErrorBrisolvek);
    EXPECT_TRUE(archivos_facturas().isEmpty());
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(Facsimil_FE, CarpetaQueNoAceptaArchivos) {
    const qint32 id = guardar_electronica(cabecera_electronica(QStringLiteral("B"), QStringLiteral("Factura"), QStringLiteral("75123456789020")), {});
    bases.escribir(QStringLiteral("Facturas"), "no es una carpeta");
    // Stored lines: the steps go on, the failure is logged, the copy is still handed to be opened.
    imprimir_facsimil_FE(nullptr, id, true, 0, 0, false, true, QStringLiteral("CUIT"), QString());
    EXPECT_TRUE(log().contains(QStringLiteral("[ERR] - imprimir_facsimil_FE - no se pudo escribir")));
    EXPECT_TRUE(log().contains(QStringLiteral("imprimir_facsimil_FE - Abro el internet explorer o el chrome.")));
    EXPECT_EQ(dialogos.llamadas.size(), 1);
    // Cart lines: the failure reaches the caller.
    Carrito carrito({fila_carrito(QStringLiteral("1"), QStringLiteral("Pincel"), QStringLiteral("121"), QStringLiteral("121"), QStringLiteral("21"))});
    EXPECT_THROW(imprimir_facsimil_FE(&carrito.grilla, id, false, 1, 0, true, false, QStringLiteral("DNI"), QString()), ErrorBrisolvek);
    EXPECT_EQ(QDir(Carpetas::carpeta_programa()).entryList({QStringLiteral("*.parcial"), QStringLiteral("*.pdf"), QStringLiteral("*.html")},
                                                           QDir::Files),
              QStringList{QStringLiteral("factura.html")});
}

TEST_F(Facsimil_FE, LineasDelCarrito) {
    const auto armar = [](const Carrito& c, qint32 id, double recargo, double descuento, bool detalle) {
        return armar_facsimil_FE(&c.grilla, id, recargo, descuento, detalle, false, QStringLiteral("DNI"), QString()).value().pagina;
    };
    {
        // Letter B summary, all at 21 %, 121.00: one "Varios" row and 21.00 of VAT contained.
        Carrito c({fila_carrito(QStringLiteral("1"), QStringLiteral("Pincel"), QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("21")),
                   fila_carrito(QStringLiteral("1"), QStringLiteral("Cinta"), QStringLiteral("21"), QStringLiteral("21"), QStringLiteral("21"))});
        const QString p = armar(c, venta_con_cifras("B", "75123456789021", "121", "100", "21"), 0, 0, false);
        EXPECT_TRUE(p.contains(QStringLiteral("text-align: center;\"></td><td style=\"width: 490px;height: 20px;background:#FFFFFF;color: #000000; "
                                              "text-align: left;\">Varios</td>")));
        EXPECT_EQ(p.count(QStringLiteral(">121,00</td>")), 2);
        EXPECT_TRUE(p.contains(QStringLiteral("IVA Contenido: $ 21,00")));
    }
    {
        // Letter A summary of lines at 21 % and 10.5 %: the net of each rate, 121 / 1,21 + 110,5 / 1,105.
        Carrito c({fila_carrito(QStringLiteral("1"), QStringLiteral("Pincel"), QStringLiteral("121"), QStringLiteral("121"), QStringLiteral("21")),
                   fila_carrito(QStringLiteral("1"), QStringLiteral("Lija"), QStringLiteral("110,5"), QStringLiteral("110,5"), QStringLiteral("10,5"))});
        const QString p = armar(c, venta_con_cifras("A", "75123456789022", "231,5", "200", "31,5"), 0, 0, false);
        EXPECT_EQ(p.count(QStringLiteral(">200,00</td>")), 2);
        EXPECT_TRUE(p.contains(QStringLiteral(">10,50&nbsp;</td><td")));
        EXPECT_TRUE(p.contains(QStringLiteral(">21,00&nbsp;</td><td")));
        EXPECT_TRUE(p.contains(QStringLiteral(">31,50&nbsp;</td></tr></tbody></table>")));
        EXPECT_TRUE(p.contains(QStringLiteral("Al&iacute;cuota general de IVA: 10,5% y 21%")));
    }
    {
        // Detail with surcharge and discount: 2 × 100 × 1,1 × 0,9 = 198 and 49,5, stored 247,5;
        // VAT 198 − 163,64 + 49,5 − 44,80 = 39,06 (not the 39,07 of unrounded bases).
        CF::grabar(CF::kDescripcionArticulo, QStringLiteral("Código + Grupo + Descripción"));
        Carrito c({fila_carrito(QStringLiteral("2"), QStringLiteral("Pincel"), QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("21"),
                                QStringLiteral("P-1"), QStringLiteral("Pinceles")),
                   fila_carrito(QStringLiteral("1"), QStringLiteral(" 0 "), QStringLiteral("50"), QStringLiteral("50"), QStringLiteral("10,5"))});
        CF::grabar(CF::kDescripcionArticulo, QStringLiteral("Código"));
        const QString p = armar(c, venta_con_cifras("B", "75123456789023", "247,5", "208,44", "39,06"), 1.1, 10, true);
        EXPECT_TRUE(p.contains(QStringLiteral(">P-1  (IVA 21%)</td>")));
        EXPECT_TRUE(p.contains(QStringLiteral(">Art. S/D  (IVA 10,5%)</td>")));
        EXPECT_TRUE(p.contains(QStringLiteral(">99,00</td>")));   // 100 × 1.1 × 0.9
        EXPECT_TRUE(p.contains(QStringLiteral(">198,00</td>")));
        EXPECT_TRUE(p.contains(QStringLiteral(">49,50</td>")));
        EXPECT_TRUE(p.contains(QStringLiteral("IVA Contenido: $ 39,06")));
    }
    {
        Carrito c({fila_carrito(QStringLiteral("uno"), QStringLiteral("Pincel"), QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("21"))});
        EXPECT_THROW(armar(c, venta_con_cifras("B", "75123456789024", "100", "82,64", "17,36"), 1, 0, true), ErrorBrisolvek);
    }
}

// A voucher issued without detail showed one "Varios" line, made from the cart: made again
// from the stored sale it is the same page, for each letter and layout (letter A: the net,
// 200 + 42 = 242 at 21 %). A sale stored before this was kept shows its lines, as before.
TEST_F(Facsimil_FE, SinDetalleSeRehaceComoSeEmitio) {
    const Carrito carrito({fila_carrito(QStringLiteral("2"), QStringLiteral("Pincel"), QStringLiteral("100"), QStringLiteral("200"),
                                        QStringLiteral("21")),
                           fila_carrito(QStringLiteral("1"), QStringLiteral("Cinta"), QStringLiteral("42"), QStringLiteral("42"),
                                        QStringLiteral("21"))});
    const QList<LineaPrueba> lineas = {linea_facsimil("2", "Pincel", "82,64", "21", "200"), linea_facsimil("1", "Cinta", "34,71", "21", "42")};
    const struct {
        const char* letra;
        const char* cae;
        bool comandera;
        const char* varios;  // the one line as the page shows it
    } casos[] = {
        {"B", "75123456789041", false, ">Varios</td><td style=\"width: 114px;height: 20px;background:#FFFFFF;color: #000000; text-align: right;\">242,00</td>"},
        {"B", "75123456789042", true, ">1 x 242,00<br>Varios</td>"},
        {"A", "75123456789043", false, ">Varios</td><td style=\"width: 114px;height: 20px;background:#FFFFFF;color: #000000; text-align: right;\">200,00</td>"},
        {"A", "75123456789044", true, ">1 x 200,00<br>Varios</td>"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.cae);
        CF::grabar(CF::kComandera, caso.comandera ? QStringLiteral("Si") : QStringLiteral("No"));
        Facturacion::DatosCabecera c = cabecera_electronica(QString::fromLatin1(caso.letra), QStringLiteral("Factura"), QString::fromLatin1(caso.cae));
        c.Sin_detalle = QStringLiteral("1");
        const qint32 id = guardar_electronica(c, lineas);
        const Facsimil emitido = armar_facsimil_FE(&carrito.grilla, id, 0, 0, false, false, QStringLiteral("DNI"), QString()).value();
        const Facsimil recuperado = pagina(id);
        EXPECT_TRUE(recuperado.lineas.contains(QString::fromLatin1(caso.varios))) << recuperado.lineas.toStdString();
        EXPECT_FALSE(recuperado.lineas.contains(QStringLiteral("Pincel")));
        EXPECT_EQ(recuperado.lineas, emitido.lineas);
        EXPECT_EQ(recuperado.pagina, emitido.pagina);
    }
    CF::grabar(CF::kComandera, QStringLiteral("No"));
    Facturacion::DatosCabecera anterior = cabecera_electronica(QStringLiteral("B"), QStringLiteral("Factura"), QStringLiteral("75123456789045"));
    const Facsimil detallado = pagina(guardar_electronica(anterior, lineas));
    EXPECT_TRUE(detallado.lineas.contains(QStringLiteral(">Pincel  (IVA 21%)</td>")));
    EXPECT_FALSE(detallado.lineas.contains(QStringLiteral("Varios")));
}

// The stored and authorised figures, worked by hand: the lines share the stored total to the
// cent, each unit price times its quantity gives its line, and the VAT of each rate is the
// rate's amount less its base (the amount over 1 + rate, to the cent).
TEST_F(Facsimil_FE, CifrasGuardadasPorAlicuota) {
    {
        // Two lines of 0,125 charge 0,25: 0,13 + 0,12, not 0,13 + 0,13.
        const QString p = pagina(venta_con_cifras("B", "75123456789031", "0,25", "0,21", "0,04",
                                                  {linea_facsimil("1", "Arandela", "0,125", "21", "0,125"), linea_facsimil("1", "Tuerca", "0,125", "21", "0,125")}))
                              .pagina;
        EXPECT_EQ(p.count(QStringLiteral(">0,13</td>")), 2);
        EXPECT_EQ(p.count(QStringLiteral(">0,12</td>")), 2);
        EXPECT_TRUE(p.contains(QStringLiteral("Total: 0,25")));
    }
    {
        // 3 × 33,33 with a 10 % surcharge stored 109,989, charged 109,99: 3 × 36,663 = 109,989.
        const QString p =
            pagina(venta_con_cifras("B", "75123456789032", "109,99", "90,9", "19,09", {linea_facsimil("3", "Cinta", "36,663", "21", "109,989")})).pagina;
        EXPECT_TRUE(p.contains(QStringLiteral(">36,663</td>")));
        EXPECT_TRUE(p.contains(QStringLiteral(">109,99</td>")));
        EXPECT_TRUE(p.contains(QStringLiteral("IVA Contenido: $ 19,09")));
    }
    {
        // Stored as the tax authority split it (10644,70 at 21 %: 8797,30 + 1847,40, where the
        // sale's own working gives 8797,27 + 1847,43): the copy states the authorised figures,
        // its rate's line and its net line included.
        const qint32 id = venta_con_cifras("A", "75123456789035", "10644,7", "8797,3", "1847,4", {linea_facsimil("1", "Taladro", "10644,7", "21", "10644,7")});
        CF::grabar(CF::kComandera, QStringLiteral("Si"));
        const QString p = pagina(id).pagina;
        CF::grabar(CF::kComandera, QStringLiteral("No"));
        EXPECT_TRUE(p.contains(QStringLiteral("SubTotal (I): 8797,30</br>Impuesto (II): 0,00</br>Subtotal (I+II): 8797,30<br>"
                                              "IVA 10,5%: 0,00</br>IVA 21,0: 1847,40</br>IVA Total:1847,40</p>")))
            << p.toStdString();
        EXPECT_TRUE(p.contains(QStringLiteral(">1 x 8797,30<br>Taladro  (IVA 21%)</td>"))) << p.toStdString();
        EXPECT_FALSE(p.contains(QStringLiteral("8797,27")));
        EXPECT_FALSE(p.contains(QStringLiteral("1847,43")));
    }
    {
        // A sale at 0 %: no VAT contained, and its own rate named.
        const QString p =
            pagina(venta_con_cifras("B", "75123456789033", "105,84", "105,84", "0", {linea_facsimil("1", "Libro", "105,84", "0", "105,84")})).pagina;
        EXPECT_TRUE(p.contains(QStringLiteral("IVA Contenido: $ 0,00")));
        EXPECT_TRUE(p.contains(QStringLiteral("Al&iacute;cuota general de IVA: 0%")));
        EXPECT_FALSE(p.contains(QStringLiteral("21%")));
    }
    {
        // Letter A at 27, 0 and 21 %: 127 → 100 + 27; 50 → 50 + 0; 121 → 100 + 21.
        const qint32 id = venta_con_cifras("A", "75123456789034", "298", "250", "48",
                                           {linea_facsimil("1", "Vino", "100", "27", "127"), linea_facsimil("2", "Pan", "25", "0", "50"),
                                            linea_facsimil("1", "Lija", "100", "21", "121")});
        CF::grabar(CF::kComandera, QStringLiteral("Si"));
        const QString comandera = pagina(id).pagina;
        EXPECT_TRUE(comandera.contains(QStringLiteral("SubTotal (I): 250,00</br>Impuesto (II): 0,00</br>Subtotal (I+II): 250,00<br>"
                                                      "IVA 10,5%: 0,00</br>IVA 21,0: 21,00</br>IVA 0%: 0,00</br>IVA 27%: 27,00</br>"
                                                      "IVA Total:48,00</p>")))
            << comandera.toStdString();
        EXPECT_TRUE(comandera.contains(QStringLiteral(">2 x 25,00<br>Pan  (IVA 0%)</td>")));
        EXPECT_TRUE(comandera.contains(QStringLiteral("Al&iacute;cuota general de IVA: 0%, 21% y 27%")));
        CF::grabar(CF::kComandera, QStringLiteral("No"));
        const QString tabla = pagina(id).pagina;
        EXPECT_TRUE(tabla.contains(QStringLiteral("&nbsp; IVA 0%&nbsp;</td><td style=\"width: 125px;\">&nbsp; IVA 27%&nbsp;</td>")));
        EXPECT_TRUE(tabla.contains(QStringLiteral(">0,00&nbsp;</td><td style=\"width: 125px;border-radius: 10px;border: 1px solid #F4F4F4;"
                                                  "background:#FFFFFF;text-align: center;\">27,00&nbsp;</td>")));
        EXPECT_TRUE(tabla.contains(QStringLiteral(">48,00&nbsp;</td></tr></tbody></table>")));
    }
}

// A voucher of two rates settled against the tax authority's record keeps the split it
// authorised, and the copy prints that split: the lines (net for letter A) add up to the
// SubTotal, the rates to "IVA Total", and both are the service's figures. 121 at 21 % and
// 110,50 at 10,5 % worked from the lines would give 100 + 21 and 100 + 10,50.
TEST_F(Facsimil_FE, VariasAlicuotasComoLasAutorizoLaAfip) {
    const struct {
        const char* nombre;
        const char* alicuotas;  // as kept with the voucher
        const char *neto, *iva;  // the stored header, as the service holds it
        const char *linea21, *linea105, *iva21, *iva105;
    } casos[] = {
        {"el mismo neto, otro reparto", "4|100.01|10.49;5|99.99|21.01", "200", "31,5", "99,99", "100,01", "21,01", "10,49"},
        {"otro neto y otro IVA total", "4|100|10.5;5|99.99|21.01", "199,99", "31,51", "99,99", "100,00", "21,01", "10,50"},
    };
    int numero = 80;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Facturacion::DatosCabecera c =
            cabecera_electronica(QStringLiteral("A"), QStringLiteral("Factura"), QStringLiteral("751234567890") + QString::number(++numero));
        c.Total = c.Total_facturado = QStringLiteral("231,5");
        c.total_neto = QString::fromLatin1(caso.neto);
        c.Total_iva = QString::fromLatin1(caso.iva);
        c.FE_alicuotas = QString::fromLatin1(caso.alicuotas);
        const qint32 id = guardar_electronica(c, {linea_facsimil("1", "Lija", "100", "21", "121"), linea_facsimil("1", "Pan", "100", "10,5", "110,5")});
        CF::grabar(CF::kComandera, QStringLiteral("Si"));
        const QString p = pagina(id).pagina;
        CF::grabar(CF::kComandera, QStringLiteral("No"));
        const QString neto = QString::fromLatin1(caso.neto).contains(QLatin1Char(',')) ? QString::fromLatin1(caso.neto)
                                                                                       : QString::fromLatin1(caso.neto) + QStringLiteral(",00");
        const QString iva = QString::fromLatin1(caso.iva) + (QString::fromLatin1(caso.iva).section(QLatin1Char(','), 1).size() == 1 ? "0" : "");
        EXPECT_TRUE(p.contains(QStringLiteral("SubTotal (I): ") + neto + QStringLiteral("</br>Impuesto (II): 0,00</br>Subtotal (I+II): ") + neto +
                               QStringLiteral("<br>IVA 10,5%: ") + QString::fromLatin1(caso.iva105) + QStringLiteral("</br>IVA 21,0: ") +
                               QString::fromLatin1(caso.iva21) + QStringLiteral("</br>IVA Total:") + iva + QStringLiteral("</p>")))
            << p.toStdString();
        EXPECT_TRUE(p.contains(QStringLiteral(">1 x ") + QString::fromLatin1(caso.linea21) + QStringLiteral("<br>Lija  (IVA 21%)</td>")))
            << p.toStdString();
        EXPECT_TRUE(p.contains(QStringLiteral(">1 x ") + QString::fromLatin1(caso.linea105) + QStringLiteral("<br>Pan  (IVA 10,5%)</td>")))
            << p.toStdString();
    }
    // A split that does not name the lines' rates is not theirs: the copy works them from the lines.
    Facturacion::DatosCabecera c = cabecera_electronica(QStringLiteral("A"), QStringLiteral("Factura"), QStringLiteral("75123456789099"));
    c.Total = c.Total_facturado = QStringLiteral("231,5");
    c.total_neto = QStringLiteral("200");
    c.Total_iva = QStringLiteral("31,5");
    c.FE_alicuotas = QStringLiteral("5|191.32|40.18");
    CF::grabar(CF::kComandera, QStringLiteral("Si"));
    const QString p = pagina(guardar_electronica(c, {linea_facsimil("1", "Lija", "100", "21", "121"), linea_facsimil("1", "Pan", "100", "10,5", "110,5")})).pagina;
    CF::grabar(CF::kComandera, QStringLiteral("No"));
    EXPECT_TRUE(p.contains(QStringLiteral("IVA 10,5%: 10,50</br>IVA 21,0: 21,00</br>IVA Total:31,50</p>"))) << p.toStdString();
}

namespace {

// The clerk never answers: the start ends while its message is open (closed from outside,
// a power cut).
struct DialogosQueCortan : DialogosGuion {
    struct Corte {};
    Respuesta mensaje(const QString& texto, Botones botones, Icono icono, const QString& titulo,
                      std::optional<Respuesta> porDefecto) override {
        DialogosGuion::mensaje(texto, botones, icono, titulo, porDefecto);
        throw Corte{};
    }
};

}  // namespace

TEST_F(Facsimil_FE, PdfQueUnCorteDejoAMediasSeBorraAlIniciarYSeAvisa) {
    QDir().mkpath(carpeta_facturas());
    const auto escribir = [](const QString& nombre, const QByteArray& datos) {
        QFile f(carpeta_facturas() + QLatin1Char('/') + nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
    };
    // A kill while the PDF was written: an empty temporary and no PDF.
    escribir(t("Factura_Electronica_7_0000042_Juan_Perez.pdf.parcial"), QByteArray());
    // A facsimile printed again and cut: the earlier whole copy stays, and nothing is missing.
    escribir(t("Factura_Electronica_8_0000043_Ana.pdf"), "%PDF-1.4\n%%EOF\n");
    escribir(t("Factura_Electronica_8_0000043_Ana.pdf.parcial"), "%PDF-1.4\n");
    // Files of others are no business of the start.
    escribir(t("notas.parcial"), "x");
    escribir(t("Factura_Electronica_9_0000044_Luis.html"), "<html>");

    // A start that ends while its message is open forgets nothing the clerk has not seen.
    {
        DialogosQueCortan cortan;
        EXPECT_THROW(avisar_facsimiles_interrumpidos(), DialogosQueCortan::Corte);
        EXPECT_EQ(cortan.mensajes().size(), 1);
        EXPECT_TRUE(archivos_facturas().contains(t("Factura_Electronica_7_0000042_Juan_Perez.pdf.parcial")));
    }
    Dialogos::instalar(&dialogos);
    avisar_facsimiles_interrumpidos();

    EXPECT_EQ(archivos_facturas(), (QStringList{t("Factura_Electronica_8_0000043_Ana.pdf"), t("Factura_Electronica_9_0000044_Luis.html"),
                                                t("notas.parcial")}));
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_EQ(dialogos.mensajes()[0],
              t("Se interrumpió la escritura del facsímil de esta factura guardada, que quedó sin él:\n"
                "- Factura_Electronica_7_0000042_Juan_Perez.pdf\n\n"
                "La factura está guardada; su facsímil puede imprimirse otra vez desde la Búsqueda de Facturas."));
    EXPECT_TRUE(log().contains(t("Falta el facsímil Factura_Electronica_7_0000042_Juan_Perez.pdf de una factura guardada: su escritura se "
                                 "interrumpió")));
    // Nothing left: the next start says nothing.
    dialogos.llamadas.clear();
    avisar_facsimiles_interrumpidos();
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}


// A cut facsimile of a credit note is told as the note it is, by its letter, point of sale and
// number; several vouchers of both kinds are told as vouchers.
TEST_F(Facsimil_FE, PdfCortadoDeUnaNotaDeCreditoSeNombraComoNota) {
    QDir().mkpath(carpeta_facturas());
    Facturacion::DatosCabecera c = cabecera_electronica(t("A"), t("Nota de Crédito"), t("75123456789071"));
    c.Total_facturado = c.Total = t("-242");
    c.total_neto = t("-200");
    c.Total_iva = t("-42");
    c.FE_CAE_ID = t("7");
    const qint32 nota = guardar_electronica(c, {linea_facsimil("1", "Devolución", "-200", "21", "-242")});
    const qint32 factura = guardar_electronica(cabecera_electronica(t("A"), t("Factura"), t("75123456789072")),
                                               {linea_facsimil("1", "Pincel", "200", "21", "242")});
    const auto cortar = [](qint32 id, const char* resto) {
        QFile f(carpeta_facturas() + QStringLiteral("/Factura_Electronica_") + QString::number(id) + QString::fromLatin1(resto));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    const QString pdf_nota = t("Factura_Electronica_") + QString::number(nota) + t("_0000007_Juan_Perez.pdf");
    const QString pdf_factura = t("Factura_Electronica_") + QString::number(factura) + t("_0000042_Juan_Perez.pdf");
    Dialogos::instalar(&dialogos);
    cortar(nota, "_0000007_Juan_Perez.pdf.parcial");
    avisar_facsimiles_interrumpidos();
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_EQ(dialogos.mensajes()[0], t("Se interrumpió la escritura del facsímil de esta nota de crédito guardada, que quedó sin él:\n- ") +
                                          pdf_nota +
                                          t(" (nota de crédito A 00003-00000007)\n\nLa nota de crédito está guardada; su facsímil puede "
                                            "imprimirse otra vez desde la Búsqueda de Facturas."));
    EXPECT_TRUE(log().contains(t("Falta el facsímil ") + pdf_nota + t(" de la nota de crédito A 00003-00000007 guardada")));

    dialogos.llamadas.clear();
    cortar(nota, "_0000007_Juan_Perez.pdf.parcial");
    cortar(factura, "_0000042_Juan_Perez.pdf.parcial");
    avisar_facsimiles_interrumpidos();
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.mensajes()[0].startsWith(t("Se interrumpió la escritura del facsímil de estos comprobantes guardados")));
    EXPECT_TRUE(dialogos.mensajes()[0].contains(pdf_factura + t("\n")) || dialogos.mensajes()[0].contains(pdf_factura + t("\n\n")));
    EXPECT_TRUE(dialogos.mensajes()[0].endsWith(t("Los comprobantes están guardados; sus facsímiles pueden imprimirse otra vez desde la "
                                                  "Búsqueda de Facturas.")));
}

// A letter-C voucher (a monotributo shop's) states no VAT: neither the consumer's VAT contained
// nor the law that asks for it, nor a rate on its lines or below them; it says what was
// received, as letter A does. Letter B states them. From the stored sale and from the cart,
// in both layouts.
TEST_F(Facsimil_FE, FacturaCNoDeclaraIva) {
    const Carrito carrito({fila_carrito(QStringLiteral("1"), QStringLiteral("Pincel"), QStringLiteral("181,5"), QStringLiteral("181,5"),
                                        QStringLiteral("21"))});
    const QList<LineaPrueba> lineas = {linea_facsimil("1", "Pincel", "150", "21", "181,5")};
    const char* const del_iva[] = {"IVA Contenido", "27.743", "(IVA 21%)", "Al&iacute;cuota general de IVA", "31,50"};
    int numero = 60;
    for (const char* letra : {"B", "C"})
        for (const bool comandera : {false, true})
            for (const bool desde_base : {true, false}) {
                SCOPED_TRACE(std::string(letra) + (comandera ? " comandera" : " tabla") + (desde_base ? " guardada" : " carrito"));
                CF::grabar(CF::kComandera, comandera ? QStringLiteral("Si") : QStringLiteral("No"));
                const qint32 id = venta_con_cifras(letra, QByteArray("751234567890") + QByteArray::number(++numero), "181,5", "150", "31,5", lineas);
                const QString p = armar_facsimil_FE(desde_base ? nullptr : &carrito.grilla, id, 1, 0, true, desde_base, QStringLiteral("DNI"),
                                                    QString())
                                      .value()
                                      .pagina;
                const bool letra_b = QLatin1String(letra) == QLatin1String("B");
                for (const char* texto : del_iva) EXPECT_EQ(p.contains(QString::fromUtf8(texto)), letra_b) << texto;
                EXPECT_TRUE(p.contains(QStringLiteral(">181,50</td>")));
                if (!comandera) {
                    EXPECT_EQ(p.contains(QStringLiteral("Recibi(mos) la suma de:</span> Efectivo: $ 181,50</p>")), !letra_b);
                }
                EXPECT_FALSE(p.contains(QStringLiteral("Sujeta a Retenci")));
                EXPECT_FALSE(p.contains(QRegularExpression(QStringLiteral("%[A-Z0-9_]+( [A-Z0-9_]+)?%")))) << p.toStdString();
            }
}

// The buyer's document as the voucher names it: a CUIT with its dashes however it was stored,
// a DNI as stored; a consumer the voucher does not identify has no document line, not an
// empty label.
TEST_F(Facsimil_FE, DocumentoDelComprador) {
    const struct {
        const char* tipo;
        const char* numero;
        const char* linea;  // the page's; nullptr: none
    } casos[] = {
        {"CUIT", "30712345671", "<span class=\"etiqueta\">CUIT:</span> 30-71234567-1</td>"},
        {"CUIT", "30-71234567-1", "<span class=\"etiqueta\">CUIT:</span> 30-71234567-1</td>"},
        {"DNI", "28123456", "<span class=\"etiqueta\">DNI:</span> 28123456</td>"},
        {"CUIT", "", nullptr},
        {"", "0", nullptr},
    };
    int numero = 70;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.numero);
        Facturacion::DatosCabecera cabecera =
            cabecera_electronica(QStringLiteral("B"), QStringLiteral("Factura"), QStringLiteral("751234567890%1").arg(++numero));
        cabecera.TIPO_DOC = QString::fromLatin1(c.tipo);
        cabecera.cuit = QString::fromLatin1(c.numero);
        const Facsimil f = pagina(guardar_electronica(cabecera, {linea_facsimil("1", "Pincel", "100", "21", "121")}));
        QTextDocument copia;
        preparar(copia, f);
        const QString texto = copia.toPlainText();
        if (c.linea) {
            EXPECT_TRUE(f.pagina.contains(QString::fromLatin1(c.linea))) << f.pagina.toStdString();
        } else {
            EXPECT_FALSE(texto.contains(QRegularExpression(QStringLiteral("\\b(CUIT|DNI):")))) << texto.toStdString();
            // The row keeps the buyer's VAT condition in its place.
            EXPECT_TRUE(f.pagina.contains(QStringLiteral("<td width=\"50%\"></td>\n  <td width=\"50%\"><span class=\"etiqueta\">Condici&oacute;n "
                                                         "frente al IVA:</span> CONSUMIDOR FINAL</td>")))
                << f.pagina.toStdString();
        }
    }
}

// A partial credit note whose page fits one A4 page, printed as a shop prints it: one page,
// with its bar code and the digits under it, and every line of text once in the PDF's text.
TEST_F(Facsimil_FE, NotaDeCreditoParcialEnUnaPagina) {
    const qint32 id = nota_parcial_de_comercio();
    const Facsimil f = pagina(id, QStringLiteral("FACT. B00003-00000041"));
    // The page laid out as it is drawn for A4, the sheet as wide as the printable area.
    QPrinter impresora(QPrinter::HighResolution);
    QTextDocument original;
    preparar_en_a4(original, f, impresora, 0);
    ASSERT_LT(original.size().height(), impresora.height());

    imprimir_facsimil_FE(nullptr, id, false, 0, 0, false, true, QStringLiteral("CUIT"), QStringLiteral("FACT. B00003-00000041"));
    QFile pdf(f.ruta.chopped(5) + QStringLiteral(".pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll().count("/Type /Page\n"), 1);

    TextoDibujado dibujado;
    const Copia_Paginada copia(f.pagina, f.lineas, f.codigo_barras, Internet_functions::kUrlPaginaQr + f.qr_base64, dibujado);
    ASSERT_TRUE(copia.lineas_aparte());
    ASSERT_EQ(copia.paginas().size(), 1);
    int cortados = -1;
    const QStringList textos = copia.textos(0, cortados);
    EXPECT_EQ(cortados, 0);
    ASSERT_GE(textos.size(), 2);
    EXPECT_EQ(textos.at(textos.size() - 2).trimmed(), QString(QChar::ObjectReplacementCharacter));
    EXPECT_EQ(textos.last(), f.codigo_barras);
    {
        QPainter pintor(&dibujado);
        copia.pintar(pintor, 0);
    }
    const QString capa = dibujado.textos.join(QLatin1Char('\n'));
    const struct {
        const char* texto;
        int veces;
    } veces[] = {{"ORIGINAL", 1}, {"(IVA 21%)", 1}, {"(IVA 10,5%)", 1}, {"40,00", 2}, {"20,00", 2}, {"lote 4471", 2}};
    for (const auto& v : veces) EXPECT_EQ(capa.count(QString::fromUtf8(v.texto)), v.veces) << v.texto << "\n" << capa.toStdString();
    // No page number on a copy of one page.
    EXPECT_NE(dibujado.textos.value(dibujado.textos.size() - 1), QStringLiteral("1"));
}

// Wherever a page ends, the bar code is not parted from its digits: pages of every height
// around the copy's end.
TEST_F(Facsimil_FE, ElCodigoDeBarrasNoSeSeparaDeSusDigitos) {
    const Facsimil f = pagina(nota_parcial_de_comercio(), QStringLiteral("FACT. B00003-00000041"));
    const QString qr = Internet_functions::kUrlPaginaQr + f.qr_base64;
    QImage alta = hoja_a4(3000);
    const qreal fin = Copia_Paginada(f.pagina, f.lineas, f.codigo_barras, qr, alta).paginas().constFirst().hasta;
    for (int alto = qRound(fin) - 120; alto < qRound(fin); alto += 6) {
        SCOPED_TRACE(alto);
        QImage hoja = hoja_a4(alto);
        const Copia_Paginada copia(f.pagina, f.lineas, f.codigo_barras, qr, hoja);
        ASSERT_GE(copia.paginas().size(), 2);
        for (qsizetype i = 0; i < copia.paginas().size(); ++i) {
            int cortados = -1;
            const QStringList textos = copia.textos(i, cortados);
            EXPECT_EQ(cortados, 0);
            const qsizetype digitos = textos.indexOf(f.codigo_barras);
            if (digitos >= 0) {
                EXPECT_EQ(textos.value(digitos - 1).trimmed(), QString(QChar::ObjectReplacementCharacter)) << "página " << i;
            }
        }
    }
}

// How deep the template's tables go, counted in one pass as the markup opens and closes them.
TEST(RevisarPlantilla, TablasUnaDentroDeOtra) {
    const auto tablas = [](int n) {
        return QStringLiteral("<table><tr><td>\n").repeated(n) + QStringLiteral("x") + QStringLiteral("</td></tr></table>\n").repeated(n);
    };
    const int limite = kTablasAnidadas;
    const struct {
        const char* que;
        QString pagina;
        int linea;  // 0: accepted
    } casos[] = {
        {"sin tablas", QStringLiteral("<p>hola</p>"), 0},
        {"hasta el límite", tablas(limite), 0},
        {"una de más", tablas(limite + 1), limite + 1},
        {"miles de más", tablas(5000), limite + 1},
        {"seguidas, no anidadas", tablas(limite).repeated(3), 0},
        {"sin cerrar", QStringLiteral("<TABLE>\n").repeated(limite + 1), limite + 1},
        {"cerradas de más antes", QStringLiteral("</table>").repeated(10) + tablas(limite), 0},
        {"en un comentario", QStringLiteral("<!--\n") + tablas(limite + 1) + QStringLiteral("-->") + tablas(limite), 0},
        {"en un guion", QStringLiteral("<script>\n") + tablas(limite + 1) + QStringLiteral("</SCRIPT>") + tablas(limite), 0},
        {"comentario sin cerrar", QStringLiteral("<!--\n") + tablas(limite + 1), 0},  // it hides the rest
        {"guion sin cerrar", QStringLiteral("<script>") + tablas(limite + 1), limite + 1},
        {"otros nombres", QStringLiteral("<tablero><tablex>\n").repeated(limite + 1) + QStringLiteral("<table/>"), 0},
        {"atributos en otra línea", QStringLiteral("<table\nborder=1>").repeated(limite + 1), limite + 1},
        {"abiertas tras blancos", QStringLiteral("< table><tr><td>\n").repeated(limite + 1), limite + 1},
        {"cierre dentro de un atributo", QStringLiteral("<table><tr><td title=\"</table>\">\n").repeated(limite + 1), limite + 1},
        {"cierre entre comillas simples", QStringLiteral("<table><tr><td title='</TABLE>'>\n").repeated(limite + 1), limite + 1},
        {"cierre tras un blanco, que no cierra", QStringLiteral("<table><tr><td>\n</ table>").repeated(limite + 1), limite + 1},
        {"cierre con blancos antes de la barra", QStringLiteral("<table><tr><td>\n< /table>").repeated(limite + 1), 0},
        {"celdas sin tabla", QStringLiteral("<td>\n<table><tr><td>\n").repeated(limite), 2 * limite},  // the first opens one
        {"filas vacías y cerradas dos veces", (QStringLiteral("<table><tr><td>\n") + QStringLiteral("<tr> </tr></tr>\n</tr>")).repeated(limite + 1),
         2 * limite + 1},
        {"cierre de lo que no está abierto", QStringLiteral("<table><tr><td>\n</div></p>").repeated(limite + 1), limite + 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        const std::optional<Problema_Plantilla> problema = revisar_plantilla(c.pagina);
        EXPECT_EQ(problema ? problema->linea : 0, c.linea);
        if (problema) {
            EXPECT_TRUE(problema->motivo.startsWith(QStringLiteral("en la línea %1 ").arg(c.linea))) << problema->motivo.toStdString();
        }
    }
    // The shipped template is well within it.
    QFile instalada(Carpetas::ruta_instalacion(QStringLiteral("factura.install")));
    ASSERT_TRUE(instalada.open(QIODevice::ReadOnly));
    EXPECT_FALSE(revisar_plantilla(QString::fromUtf8(instalada.readAll())).has_value());
}

// The nesting the check reads is the one QTextDocument builds from the print copy: for each way of
// writing a table inside another (and the shipped template inside such tables), one level more
// than the limit is refused exactly when the layout would meet it.
TEST(RevisarPlantilla, LeeLasTablasComoLasArmaLaCopia) {
    QFile f(Carpetas::ruta_instalacion(QStringLiteral("factura.install")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString instalada = QString::fromUtf8(f.readAll());
    const auto profundidad = [](const QString& pagina) {
        QTextDocument documento;
        documento.setHtml(copia_impresion(pagina, false, false));
        std::function<int(const QTextFrame*)> honda = [&](const QTextFrame* marco) {
            int mas = 0;
            for (const QTextFrame* hijo : marco->childFrames()) mas = std::max(mas, honda(hijo) + (qobject_cast<const QTextTable*>(hijo) ? 1 : 0));
            return mas;
        };
        return honda(documento.rootFrame());
    };
    const struct {
        const char* que;
        QString abre, cierra;
    } formas[] = {
        {"tablas", QStringLiteral("<table><tr><td>\n"), QStringLiteral("</td></tr></table>\n")},
        {"abiertas tras blancos", QStringLiteral("< table ><tr><td>\n"), QStringLiteral("</td></tr></ table>\n")},
        {"un cierre en un atributo", QStringLiteral("<table><tr><td title=\"</table>\">\n"), QStringLiteral("</td></tr></table>\n")},
        {"mayúsculas y atributos", QStringLiteral("<TABLE\nborder=1 class='a'><TR><TD>\n"), QStringLiteral("</TD></TR></TABLE>\n")},
        {"filas vacías", QStringLiteral("<table><tr> </tr><tr><td>\n"), QStringLiteral("</td></tr></tr></table>\n")},
        {"cuerpo de tabla", QStringLiteral("<table><tbody><tr><td>\n"), QStringLiteral("</td></tr></tbody></table>\n")},
    };
    const int limite = kTablasAnidadas;
    for (const auto& forma : formas) {
        for (const QString& dentro : {QStringLiteral("x"), instalada}) {
            const int en_la_plantilla = instalada == dentro ? 2 : 0;  // the sheet and a table inside it
            for (int n : {limite - en_la_plantilla, limite - en_la_plantilla + 1}) {
                const QString pagina = forma.abre.repeated(n) + dentro + forma.cierra.repeated(n);
                SCOPED_TRACE(std::string(forma.que) + " " + std::to_string(n) + (en_la_plantilla ? " con la plantilla" : ""));
                const int honda = profundidad(pagina);
                EXPECT_EQ(honda, n + en_la_plantilla);
                EXPECT_EQ(revisar_plantilla(pagina).has_value(), honda > limite);
            }
        }
    }
}

// A line of the issuer without a value: its paragraph goes whole (with the blanks before it
// and its own line end), or only the placeholder where no paragraph of its own holds it.
TEST(LineaOpcional, QueSeQuitaDeLaPagina) {
    const QString m = QStringLiteral("%EMISOR_IIBB%");
    const struct {
        QString pagina;
        QString valor;
        QString queda;
    } casos[] = {
        {QStringLiteral("<p>IIBB: %EMISOR_IIBB%</p><p>%EMISOR_IIBB%</p>"), QStringLiteral("901"), QStringLiteral("<p>IIBB: 901</p><p>901</p>")},
        {QStringLiteral("a\r\n  \t<p class=\"e\">IIBB: %EMISOR_IIBB%</p>\r\n<p>b</p>"), QString(), QStringLiteral("a\r\n<p>b</p>")},
        {QStringLiteral("<P>%EMISOR_IIBB% y %EMISOR_IIBB%</P>\nz"), QString(), QStringLiteral("z")},
        {QStringLiteral("<p>%EMISOR_IIBB%</p>\n%EMISOR_IIBB%<p>x</p>"), QString(), QStringLiteral("<p>x</p>")},
        {QStringLiteral("<div>%EMISOR_IIBB%</div>"), QString(), QStringLiteral("<div></div>")},
        {QStringLiteral("<pre>%EMISOR_IIBB%</pre>"), QString(), QStringLiteral("<pre></pre>")},
        {QStringLiteral("<p>a</p>%EMISOR_IIBB%<p>b</p>"), QString(), QStringLiteral("<p>a</p><p>b</p>")},
        {QStringLiteral("<p>%EMISOR_IIBB%"), QString(), QStringLiteral("<p>")},
        {QStringLiteral("sin marcador"), QString(), QStringLiteral("sin marcador")},
    };
    for (const auto& c : casos) {
        QString pagina = c.pagina;
        Impresora_Fiscal::linea_opcional(pagina, m, c.valor);
        EXPECT_EQ(pagina, c.queda) << c.pagina.toStdString();
    }
}

// Outside text where the page shows it (the buyer's name, address and province, the payment
// form, a line's description) prints as written, for each letter: a placeholder of the
// template, the authority's old name, markup or an entity inside it is neither filled, renamed
// nor read as markup.
TEST_F(Facsimil_FE, TextoDeAfueraSeImprimeComoSeEscribio) {
    QFile instalada(Carpetas::ruta_instalacion(QStringLiteral("factura.install")));
    ASSERT_TRUE(instalada.open(QIODevice::ReadOnly));
    QStringList marcadores;
    for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("%[A-Z0-9_]+( [A-Z0-9_]+)?%")).globalMatch(QString::fromUtf8(instalada.readAll())))
        if (!marcadores.contains(m.captured())) marcadores << m.captured();
    ASSERT_GE(marcadores.size(), 30);
    // Each placeholder, one right after the other, in one of three fields.
    const qsizetype tercio = (marcadores.size() + 2) / 3;
    const QString nombre = QStringLiteral("Bazar 50%VTA_TOTAL% ") + marcadores.mid(0, tercio).join(QString());
    const QString domicilio = QStringLiteral("Administración Federal de Ingresos Públicos, Administraci&oacute;n Federal 12 ") +
                              marcadores.mid(tercio, tercio).join(QString());
    const QString provincia = QStringLiteral("<b>Salta</b> &amp; * Total: $ %VTA_TOTAL% ") + marcadores.mid(2 * tercio).join(QString());
    const QString pago = QStringLiteral("Recibi(mos) la suma de: <!-- CAE --> <!-- IVA otras tasas --> %FORMA_DE_PAGO%");
    const QString descripcion = QStringLiteral("Cable %TABLA_ARTICULOS% %JSON% Administración Federal <i>x</i>");
    const char* const ceros = "75123456789040";
    int n = 0;
    for (const char* letra : {"A", "B", "C"}) {
        SCOPED_TRACE(letra);
        Facturacion::DatosCabecera c = cabecera_electronica(QString::fromLatin1(letra), QStringLiteral("Factura"),
                                                            QString::fromLatin1(ceros).left(13) + QString::number(n++));
        c.razon_social = nombre;
        c.Domicilio = domicilio;
        c.Provincia = provincia;
        c.forma_de_pago = pago;
        const qint32 id = guardar_electronica(c, {{QStringLiteral("1"), descripcion, QStringLiteral("100"), QStringLiteral("21"),
                                                   QStringLiteral("121"), QString()}});
        const Facsimil f = pagina(id);
        QTextDocument documento;
        preparar(documento, f);
        QString impreso = documento.toPlainText();
        for (const QString& texto : {nombre, domicilio, provincia, pago, descripcion}) {
            EXPECT_TRUE(impreso.contains(texto)) << texto.toStdString() << "\n" << impreso.toStdString();
            impreso.remove(texto);
        }
        // The template's own placeholders are all filled all the same.
        EXPECT_FALSE(impreso.contains(QRegularExpression(QStringLiteral("%[A-Z0-9_]+( [A-Z0-9_]+)?%")))) << impreso.toStdString();
        EXPECT_TRUE(impreso.contains(QStringLiteral("Comprobante autorizado por la Agencia")));
    }
}
