#include "fiscal/facsimil_impresion.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>
#include <exception>
#include <filesystem>
#include <qrcodegen/qrcodegen.hpp>
#include <system_error>
#include <zint.h>

namespace Impresora_Fiscal {
namespace {

bool solo_digitos(const QString& texto) {
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return !texto.isEmpty();
}

QString etiqueta_imagen(const QString& nombre, int ancho, int alto) {
    return QStringLiteral("<img src=\"") + nombre + QStringLiteral("\" width=\"") + QString::number(ancho) + QStringLiteral("\" height=\"") +
           QString::number(alto) + QStringLiteral("\">");
}

}  // namespace

QImage imagen_codigo_barras(const QString& digitos) {
    if (!solo_digitos(digitos) || digitos.size() % 2 != 0) return QImage();
    zint_symbol* simbolo = ZBarcode_Create();
    if (!simbolo) return QImage();
    simbolo->symbology = BARCODE_C25INTER;
    simbolo->option_2 = 0;  // the digits already end with the voucher's check digit
    simbolo->show_hrt = 0;
    simbolo->height = 40;
    simbolo->scale = 1;
    const QByteArray datos = digitos.toLatin1();
    QImage imagen;
    if (ZBarcode_Encode(simbolo, reinterpret_cast<const unsigned char*>(datos.constData()), static_cast<int>(datos.size())) < ZINT_ERROR &&
        ZBarcode_Buffer(simbolo, 0) < ZINT_ERROR && simbolo->bitmap) {
        imagen = QImage(simbolo->bitmap_width, simbolo->bitmap_height, QImage::Format_RGB32);
        const unsigned char* p = simbolo->bitmap;
        for (int y = 0; y < simbolo->bitmap_height; ++y)
            for (int x = 0; x < simbolo->bitmap_width; ++x, p += 3) imagen.setPixel(x, y, qRgb(p[0], p[1], p[2]));
    }
    ZBarcode_Delete(simbolo);
    return imagen;
}

QImage imagen_qr(const QString& texto) {
    if (texto.isEmpty()) return QImage();
    try {
        const qrcodegen::QrCode qr = qrcodegen::QrCode::encodeText(texto.toUtf8().constData(), qrcodegen::QrCode::Ecc::MEDIUM);
        constexpr int kBorde = 4;
        constexpr int kEscala = 4;
        const int lado = (qr.getSize() + 2 * kBorde) * kEscala;
        QImage imagen(lado, lado, QImage::Format_RGB32);
        imagen.fill(Qt::white);
        QPainter pintor(&imagen);
        for (int y = 0; y < qr.getSize(); ++y)
            for (int x = 0; x < qr.getSize(); ++x)
                if (qr.getModule(x, y)) pintor.fillRect((x + kBorde) * kEscala, (y + kBorde) * kEscala, kEscala, kEscala, Qt::black);
        return imagen;
    } catch (const std::exception&) {
        return QImage();  // too long for a QR code
    }
}

QString copia_impresion(const QString& pagina, bool con_codigo_barras, bool con_qr) {
    static const QRegularExpression dibujo(QStringLiteral("<svg\\b[^>]*\\bid=\"codigo-barras\"[^>]*>.*?</svg>"),
                                           QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression datos_qr(QStringLiteral("<script\\b[^>]*\\bid=\"datos-qr\"[^>]*>.*?</script>"),
                                             QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression guion(QStringLiteral("<script\\b.*?</script>"),
                                          QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    QString copia = pagina;
    copia.replace(dibujo, con_codigo_barras ? etiqueta_imagen(kImagenCodigoBarras, 420, 50) : QString());
    copia.replace(datos_qr, con_qr ? QStringLiteral("<br>") + etiqueta_imagen(kImagenQr, 110, 110) : QString());
    copia.remove(guion);
    // Each line row of the page begins by closing the row before, which a browser ignores
    // twice over; QTextDocument would end the table there.
    static const QRegularExpression cierres(QStringLiteral("</tr>(\\s*</tr>)+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression fila_vacia(QStringLiteral("<tr>\\s*</tr>"), QRegularExpression::CaseInsensitiveOption);
    copia.replace(cierres, QStringLiteral("</tr>"));
    copia.remove(fila_vacia);
    return copia;
}

void preparar_documento(QTextDocument& documento, const QString& pagina, const QString& digitos, const QString& direccion_qr) {
    const QImage barras = imagen_codigo_barras(digitos);
    const QImage qr = imagen_qr(direccion_qr);
    if (!barras.isNull()) documento.addResource(QTextDocument::ImageResource, QUrl(kImagenCodigoBarras), barras);
    if (!qr.isNull()) documento.addResource(QTextDocument::ImageResource, QUrl(kImagenQr), qr);
    documento.setHtml(copia_impresion(pagina, !barras.isNull(), !qr.isNull()));
}

bool imprimir_pdf(const QString& pagina, const QString& digitos, const QString& direccion_qr, const QString& ruta) {
    const QString temporal = ruta + QStringLiteral(".parcial");
    {
        QPrinter impresora(QPrinter::HighResolution);
        impresora.setOutputFormat(QPrinter::PdfFormat);
        impresora.setPageSize(QPageSize(QPageSize::A4));
        impresora.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        impresora.setOutputFileName(temporal);
        QTextDocument documento;
        preparar_documento(documento, pagina, digitos, direccion_qr);
        documento.print(&impresora);
        if (impresora.printerState() == QPrinter::Error) {
            QFile::remove(temporal);
            return false;
        }
    }
    if (QFileInfo(temporal).size() <= 0) {
        QFile::remove(temporal);
        return false;
    }
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(temporal).toStdString(), QFile::encodeName(ruta).toStdString(), error);
    if (error) {
        QFile::remove(temporal);
        return false;
    }
    return true;
}

}  // namespace Impresora_Fiscal
