#include "fiscal/facsimil_impresion.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <limits>
#include <qrcodegen/qrcodegen.hpp>
#include <system_error>
#include <zint.h>

#include "core/escritura_archivos.h"
#include "core/texto.h"

namespace Impresora_Fiscal {
namespace {

QString etiqueta_imagen(const QString& nombre, int ancho, int alto) {
    return QStringLiteral("<img src=\"") + nombre + QStringLiteral("\" width=\"") + QString::number(ancho) + QStringLiteral("\" height=\"") +
           QString::number(alto) + QStringLiteral("\">");
}

// The resolution the document's own lengths are in, as QTextDocument's layout and print
// take it.
int resolucion_documento() {
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi)) return 96;
    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) return qRound(pantalla->logicalDotsPerInchY());
    return 100;
}

// The first text block of a table cell and its last.
QRectF caja_primera(const QAbstractTextDocumentLayout& diseno, const QTextTableCell& celda) {
    return diseno.blockBoundingRect(celda.firstCursorPosition().block());
}
QRectF caja_ultima(const QAbstractTextDocumentLayout& diseno, const QTextTableCell& celda) {
    return diseno.blockBoundingRect(celda.lastCursorPosition().block());
}

// The first table with head rows and `filas` rows in all, depth first.
QTextTable* tabla_con_cabecera(const QTextFrame& marco, int filas) {
    for (QTextFrame* hijo : marco.childFrames()) {
        auto* tabla = qobject_cast<QTextTable*>(hijo);
        if (tabla && tabla->format().headerRowCount() > 0 && tabla->rows() == filas) return tabla;
        if (QTextTable* dentro = tabla_con_cabecera(*hijo, filas)) return dentro;
    }
    return nullptr;
}

// A stretch of the laid-out document, top to bottom.
struct Tramo {
    qreal desde = 0;
    qreal hasta = 0;
};

// The tables of the laid-out copy: those with head rows run on over pages and show the
// strip from above their head down to their first body row (`cabecera`) again on each one
// that still has some of their body (up to `fin`); any other that fits on a page is not cut,
// and neither is a row that holds no table of its own (the bar code with its digits).
struct Tablas {
    struct Con_Cabecera {
        Tramo cabecera;
        qreal fin = 0;
    };
    QList<Con_Cabecera> con_cabecera;
    QList<Tramo> enteras;
    QList<Tramo> filas;
};

void reunir_filas(const QAbstractTextDocumentLayout& diseno, const QTextTable& tabla, Tablas& tablas) {
    QList<bool> con_tabla(tabla.rows(), false);
    for (const QTextFrame* hijo : tabla.childFrames())
        if (const QTextTableCell celda = tabla.cellAt(hijo->firstPosition()); celda.isValid() && qobject_cast<const QTextTable*>(hijo))
            con_tabla[celda.row()] = true;
    for (int fila = 0; fila < tabla.rows(); ++fila) {
        if (con_tabla[fila]) continue;
        Tramo t{std::numeric_limits<qreal>::max(), std::numeric_limits<qreal>::lowest()};
        for (int columna = 0; columna < tabla.columns(); ++columna) {
            const QTextTableCell celda = tabla.cellAt(fila, columna);
            if (!celda.isValid()) continue;
            t.desde = std::min(t.desde, caja_primera(diseno, celda).top());
            t.hasta = std::max(t.hasta, caja_ultima(diseno, celda).bottom());
        }
        if (t.desde < t.hasta) tablas.filas.append(t);
    }
}

void reunir_tablas(const QAbstractTextDocumentLayout& diseno, const QTextFrame& marco, qreal escala, Tablas& tablas) {
    for (QTextFrame* hijo : marco.childFrames()) {
        const QRectF caja = diseno.frameBoundingRect(hijo);
        const auto* tabla = qobject_cast<const QTextTable*>(hijo);
        const int filas_cabecera = tabla ? tabla->format().headerRowCount() : 0;
        if (filas_cabecera > 0 && filas_cabecera < tabla->rows()) {
            qreal primera = caja.bottom(), ultima = caja.top();
            for (int columna = 0; columna < tabla->columns(); ++columna) {
                const QTextTableCell celda = tabla->cellAt(filas_cabecera, columna);
                if (celda.isValid()) primera = std::min(primera, caja_primera(diseno, celda).top());
                const QTextTableCell ultima_celda = tabla->cellAt(tabla->rows() - 1, columna);
                if (ultima_celda.isValid()) ultima = std::max(ultima, caja_ultima(diseno, ultima_celda).bottom());
            }
            // The head keeps the space its cell leaves above it.
            qreal relleno = 0;
            if (const auto* padre = qobject_cast<const QTextTable*>(&marco)) {
                const QTextTableCellFormat formato = padre->cellAt(hijo->firstPosition()).format().toTableCellFormat();
                relleno = formato.hasProperty(QTextFormat::TableCellTopPadding) ? formato.topPadding() : padre->format().cellPadding();
            }
            tablas.con_cabecera.append({{caja.top() - relleno * escala, primera}, ultima});
        } else if (tabla) {
            tablas.enteras.append({caja.top(), caja.bottom()});
        }
        if (tabla) reunir_filas(diseno, *tabla, tablas);
        reunir_tablas(diseno, *hijo, escala, tablas);
    }
}

// The template read as the print copy's layout will meet it: the markup walked as QTextDocument's
// HTML reader walks it (a tag may open after blanks, "< table"; a quoted attribute value is
// text, even "</table>"; a close tag closes only an element still open, and with it every element
// opened inside; a row or a cell out of place closes what holds it, and one outside any table
// opens a table of its own; a comment left open hides the rest), leaving out what the copy
// leaves out (scripts, empty rows, a row closed twice). One pass, each character read a bounded
// number of times.
class Lectura_Plantilla {
public:
    explicit Lectura_Plantilla(QStringView texto) : t_(texto) {}

    std::optional<Problema_Plantilla> revisar() {
        for (i_ = t_.indexOf(u'<'); i_ >= 0 && i_ < t_.size(); i_ = t_.indexOf(u'<', i_)) {
            const qsizetype inicio = i_;
            ++i_;
            saltar_blancos();
            if (i_ >= t_.size()) break;
            if (t_[i_] == u'!') {
                if (t_.sliced(i_).startsWith(u"!--")) {
                    const qsizetype fin = t_.indexOf(u"-->", i_ + 3);
                    if (fin < 0) break;  // the rest is inside the comment
                    i_ = fin + 3;
                } else {
                    saltar_tras(u'>');
                }
            } else if (t_[i_] == u'/') {
                ++i_;
                const QString nombre = palabra().toLower();
                saltar_tras(u'>');
                cerrar(nombre, inicio);
            } else if (const std::optional<Problema_Plantilla> problema = abrir(inicio)) {
                return problema;
            }
        }
        return std::nullopt;
    }

private:
    static bool es(QStringView texto, QStringView nombre) { return texto.compare(nombre, Qt::CaseInsensitive) == 0; }
    bool hay(qsizetype en, QStringView texto) const { return es(t_.mid(en, texto.size()), texto); }

    void saltar_blancos() {
        while (i_ < t_.size() && t_[i_].isSpace()) ++i_;
    }
    void saltar_tras(QChar c) {
        const qsizetype fin = t_.indexOf(c, i_);
        i_ = fin < 0 ? t_.size() : fin + 1;
    }
    // A name or a value: quoted (to its closing quote, or the end), or up to a blank, "<", "=",
    // ">" or "/>".
    QString palabra() {
        if (i_ < t_.size() && (t_[i_] == u'"' || t_[i_] == u'\'')) {
            const QChar comilla = t_[i_];
            const qsizetype fin = t_.indexOf(comilla, i_ + 1);
            const QString dentro = t_.mid(i_ + 1, fin < 0 ? -1 : fin - i_ - 1).toString();
            i_ = fin < 0 ? t_.size() : fin + 1;
            return dentro;
        }
        const qsizetype desde = i_;
        for (; i_ < t_.size(); ++i_) {
            const QChar c = t_[i_];
            if (c == u'>' || c == u'<' || c == u'=' || c.isSpace() || (c == u'/' && i_ + 1 < t_.size() && t_[i_ + 1] == u'>')) break;
        }
        return t_.sliced(desde, i_ - desde).toString();
    }
    // The attributes and the tag's end; whether the tag closes itself ("/" before its ">").
    bool resto_de_etiqueta() {
        if (i_ < t_.size() && t_[i_].isSpace()) {
            while (i_ < t_.size()) {
                saltar_blancos();
                if (i_ >= t_.size() || t_[i_] == u'>' || t_[i_] == u'/') break;
                if (palabra().isEmpty()) break;
                saltar_blancos();
                if (i_ < t_.size() && t_[i_] == u'=') {
                    ++i_;
                    saltar_blancos();
                    palabra();
                }
            }
        }
        bool cerrada = false;
        for (; i_ < t_.size() && t_[i_] != u'>'; ++i_) cerrada = cerrada || t_[i_] == u'/';
        ++i_;
        return cerrada;
    }

    int linea(qsizetype en) {
        lineas_ += t_.sliced(contado_, en - contado_).count(u'\n');
        contado_ = en;
        return lineas_ + 1;
    }
    int cuantas(const QString& nombre) const { return abiertos_.value(nombre); }
    void meter(const QString& nombre) {
        pila_.push_back(nombre);
        ++abiertos_[nombre];
    }
    void sacar() {
        --abiertos_[pila_.back()];
        pila_.pop_back();
    }
    // The row's closes that follow one (blanks between), which the copy makes one.
    void saltar_cierres_de_fila() {
        for (qsizetype j = i_;;) {
            while (j < t_.size() && t_[j].isSpace()) ++j;
            if (!hay(j, u"</tr>")) break;
            i_ = j = j + 5;
        }
    }
    void cerrar(const QString& nombre, qsizetype inicio) {
        if (nombre.isEmpty() || cuantas(nombre) == 0) return;
        // A row closed again right after (blanks between) is one close in the copy.
        if (nombre == u"tr" && hay(inicio, u"</tr>")) saltar_cierres_de_fila();
        while (pila_.back() != nombre) sacar();
        sacar();
    }
    std::optional<Problema_Plantilla> tabla(qsizetype inicio) {
        meter(QStringLiteral("table"));
        if (cuantas(QStringLiteral("table")) <= kTablasAnidadas) return std::nullopt;
        const int en = linea(inicio);
        return Problema_Plantilla{QStringLiteral("en la línea %1 empieza una tabla que queda dentro de otras %2, y el facsímil "
                                                 "admite hasta %2 tablas una dentro de otra")
                                      .arg(en)
                                      .arg(kTablasAnidadas),
                                  en};
    }
    std::optional<Problema_Plantilla> abrir(qsizetype inicio) {
        // A script the copy leaves out, with all it holds.
        if (hay(inicio, u"<script") && (inicio + 7 >= t_.size() || !(t_[inicio + 7].isLetterOrNumber() || t_[inicio + 7] == u'_'))) {
            const qsizetype fin = sin_fin_guion_ ? -1 : t_.indexOf(u"</script>", inicio + 7, Qt::CaseInsensitive);
            sin_fin_guion_ = fin < 0;
            if (fin >= 0) {
                i_ = fin + 9;
                return std::nullopt;
            }
        }
        // So is a row with nothing in it.
        if (hay(inicio, u"<tr>")) {
            qsizetype j = inicio + 4;
            while (j < t_.size() && t_[j].isSpace()) ++j;
            if (hay(j, u"</tr>")) {
                i_ = j + 5;
                saltar_cierres_de_fila();
                return std::nullopt;
            }
        }
        const QString nombre = palabra().toLower();
        const bool cerrada = resto_de_etiqueta();
        if (nombre.isEmpty()) return std::nullopt;
        const auto arriba_hasta = [&](std::initializer_list<QStringView> admitidos) {
            while (!pila_.empty() && std::none_of(admitidos.begin(), admitidos.end(), [&](QStringView a) { return pila_.back() == a; }))
                sacar();
        };
        if (nombre == u"td" || nombre == u"th") {
            if (cuantas(QStringLiteral("tr")) == 0) {
                if (auto problema = tabla(inicio)) return problema;
                meter(QStringLiteral("tr"));
            }
            arriba_hasta({u"tr"});
        } else if (nombre == u"tr") {
            if (cuantas(QStringLiteral("table")) == 0) {
                if (auto problema = tabla(inicio)) return problema;
            }
            arriba_hasta({u"table", u"thead", u"tbody", u"tfoot"});
        } else if (nombre == u"thead" || nombre == u"tbody" || nombre == u"tfoot" || nombre == u"caption") {
            arriba_hasta({u"table"});
        } else if ((nombre == u"p" || nombre == u"li") && !pila_.empty() && pila_.back() == nombre) {
            sacar();
        }
        if (cerrada || nombre == u"img" || nombre == u"br" || nombre == u"hr" || nombre == u"meta") return std::nullopt;
        if (nombre == u"table") return tabla(inicio);
        meter(nombre);
        return std::nullopt;
    }

    QStringView t_;
    qsizetype i_ = 0;
    std::vector<QString> pila_;         // the elements open, outermost first
    QHash<QString, int> abiertos_;      // how many of each name
    bool sin_fin_guion_ = false;        // once an end is looked for in vain, none lies further on
    qsizetype contado_ = 0;
    int lineas_ = 0;
};

}  // namespace

std::optional<Problema_Plantilla> revisar_plantilla(const QString& pagina) { return Lectura_Plantilla(pagina).revisar(); }

QImage imagen_codigo_barras(const QString& digitos) {
    if (!General_Functions::son_digitos(digitos) || digitos.size() % 2 != 0) return QImage();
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
    // A line cell's style says what QTextDocument draws anyway (sizes it ignores, white
    // ground, black text) but its alignment; parsing that style in every cell is most of the
    // time spent reading a long sale's copy.
    static const QRegularExpression celda(QStringLiteral("<td style=\"width: ?\\d+px ?;height: ?\\d+px;background: ?#FFFFFF;color: ?#000000; "
                                                         "?text-align: ?(left|center|right);\">"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression fila(QStringLiteral("<tr style=\"height: ?\\d+px;\">"), QRegularExpression::CaseInsensitiveOption);
    copia.replace(celda, QStringLiteral("<td align=\"\\1\">"));
    copia.replace(fila, QStringLiteral("<tr>"));
    return copia;
}

void preparar_documento(QTextDocument& documento, const QString& pagina, const QString& digitos, const QString& direccion_qr) {
    const QImage barras = imagen_codigo_barras(digitos);
    const QImage qr = imagen_qr(direccion_qr);
    if (!barras.isNull()) documento.addResource(QTextDocument::ImageResource, QUrl(kImagenCodigoBarras), barras);
    if (!qr.isNull()) documento.addResource(QTextDocument::ImageResource, QUrl(kImagenQr), qr);
    documento.setHtml(copia_impresion(pagina, !barras.isNull(), !qr.isNull()));
}

Copia_Paginada::Copia_Paginada(const QString& pagina, const QString& lineas, const QString& digitos, const QString& direccion_qr,
                               QPaintDevice& dispositivo)
    : cuerpo_(dispositivo.width(), dispositivo.height()) {
    // The page with its first line only, and the lines table alone.
    const qsizetype en = lineas.isEmpty() ? -1 : pagina.indexOf(lineas);
    const qsizetype fin_primera = en < 0 ? -1 : lineas.indexOf(QStringLiteral("</tr>"), lineas.indexOf(QStringLiteral("<td")));
    const qsizetype tabla = en < 0 ? -1 : pagina.lastIndexOf(QStringLiteral("<table"), en);
    const qsizetype fin_tabla = en < 0 ? -1 : pagina.indexOf(QStringLiteral("</table>"), en + lineas.size());
    const qsizetype cuerpo = pagina.indexOf(QStringLiteral("<body"));
    const qsizetype fin_cuerpo = cuerpo < 0 ? -1 : pagina.indexOf(QLatin1Char('>'), cuerpo);
    aparte_ = fin_primera > 0 && fin_primera + 5 < lineas.size() && tabla >= 0 && fin_tabla > 0 && fin_cuerpo > 0 && fin_cuerpo < tabla &&
              pagina.indexOf(QStringLiteral("</table"), tabla) == fin_tabla;
    if (aparte_) {
        preparar_documento(documento_, pagina.left(en) + lineas.left(fin_primera + 5) + pagina.mid(en + lineas.size()), digitos, direccion_qr);
        lineas_.setHtml(copia_impresion(pagina.left(fin_cuerpo + 1) + pagina.mid(tabla, fin_tabla + 8 - tabla) + QStringLiteral("</body></html>"),
                                        false, false));
    } else {
        preparar_documento(documento_, pagina, digitos, direccion_qr);
    }
    // The sheet as wide as the printable area, as the page draws it for A4: no margin of the
    // copy's own inside the printer's.
    const int resolucion = resolucion_documento();
    const auto disponer = [&] {
        documento_.documentLayout()->setPaintDevice(&dispositivo);
        QTextFrameFormat formato = documento_.rootFrame()->frameFormat();
        formato.setMargin(0);
        documento_.rootFrame()->setFrameFormat(formato);
        documento_.setTextWidth(cuerpo_.width());
    };
    disponer();
    const qreal escala_y = dispositivo.logicalDpiY() / qreal(resolucion);
    // The number of a page of several stands at its foot, under a gap of 5 points.
    const QFontMetricsF medidas(documento_.defaultFont(), &dispositivo);
    const qreal reserva = medidas.height() + 5 * dispositivo.logicalDpiY() / 72.0;
    numero_ = QPointF(cuerpo_.width(), cuerpo_.height() - medidas.descent());
    if (aparte_) {
        lineas_.documentLayout()->setPaintDevice(&dispositivo);
        // No margin, and no ground that would cover the sheet's sides drawn before.
        QTextFrameFormat sin_margen = lineas_.rootFrame()->frameFormat();
        sin_margen.setMargin(0);
        sin_margen.clearBackground();
        lineas_.rootFrame()->setFrameFormat(sin_margen);
        if (!separar_lineas(escala_y)) {
            // Not laid out as the page's own: the whole page, nested table and all.
            aparte_ = false;
            lineas_.clear();
            preparar_documento(documento_, pagina, digitos, direccion_qr);
            disponer();
        }
    }
    const QAbstractTextDocumentLayout& diseno = *documento_.documentLayout();

    const auto arriba = [this](qreal y) { return aparte_ && y >= corte_ ? y + largo_ : y; };
    const auto abajo = [this](qreal y) { return aparte_ && y > corte_ ? y + largo_ : y; };
    const qreal alto_util = cuerpo_.height() - reserva;
    Tablas tablas;
    reunir_tablas(diseno, *documento_.rootFrame(), escala_y, tablas);
    // The stretches that hold text or a table or row kept whole, overlapping ones joined: a
    // page may end only between two.
    QList<Tramo> texto;
    for (const QList<Tramo>* enteros : {&tablas.enteras, &tablas.filas})
        for (const Tramo& t : *enteros)
            if (abajo(t.hasta) - arriba(t.desde) < alto_util) texto.append({arriba(t.desde), abajo(t.hasta)});
    for (const Bloque& b : bloques()) texto.append({b.desde, b.hasta});
    std::sort(texto.begin(), texto.end(), [](const Tramo& a, const Tramo& b) { return a.desde < b.desde; });
    QList<Tramo> llenos;
    for (const Tramo& t : texto) {
        if (!llenos.isEmpty() && t.desde < llenos.last().hasta) llenos.last().hasta = std::max(llenos.last().hasta, t.hasta);
        else llenos.append(t);
    }
    const qreal ultimo_texto = llenos.isEmpty() ? 0 : llenos.last().hasta;
    qreal fin = ultimo_texto;
    for (QTextFrame* marco : documento_.rootFrame()->childFrames()) fin = std::max(fin, abajo(diseno.frameBoundingRect(marco).bottom()));
    // A copy that fits one page is one page, without a number; one of several keeps the foot
    // of each page for its number.
    numeradas_ = fin > cuerpo_.height();
    const qreal pie = numeradas_ ? reserva : 0;
    qreal desde = 0;
    for (;;) {
        Pagina p;
        p.desde = desde;
        qreal tope = 0;
        if (!paginas_.isEmpty()) {
            // The innermost table whose body runs on over the page break shows its head again.
            for (const Tablas::Con_Cabecera& t : std::as_const(tablas.con_cabecera))
                if (t.cabecera.hasta <= desde && desde < arriba(t.fin) && t.cabecera.desde >= p.cabecera_desde) {
                    p.cabecera_desde = t.cabecera.desde;
                    p.cabecera_hasta = t.cabecera.hasta;
                }
            tope = p.cabecera_hasta - p.cabecera_desde;
        }
        const qreal limite = desde + cuerpo_.height() - pie - tope;
        // Below the last text only the sheet's closing border is left: it may reach into the
        // gap above the number rather than make a page of its own.
        if (limite >= fin || (ultimo_texto <= limite && fin <= limite + pie)) {
            p.hasta = fin;
            paginas_.append(p);
            break;
        }
        // Right after the last stretch that fits, so that the borders and spacing before the
        // next one go with it; a stretch taller than a page is cut where the page ends.
        const auto sigue = std::upper_bound(llenos.cbegin(), llenos.cend(), limite, [](qreal y, const Tramo& t) { return y < t.hasta; });
        p.hasta = sigue != llenos.cbegin() && std::prev(sigue)->hasta > desde ? std::prev(sigue)->hasta : limite;
        paginas_.append(p);
        desde = p.hasta;
    }
}

bool Copia_Paginada::separar_lineas(qreal escala) {
    const QAbstractTextDocumentLayout& diseno = *documento_.documentLayout();
    const QAbstractTextDocumentLayout& diseno_lineas = *lineas_.documentLayout();
    const QList<QTextFrame*> marcos = lineas_.rootFrame()->childFrames();
    const auto* suelta = marcos.isEmpty() ? nullptr : qobject_cast<const QTextTable*>(marcos.first());
    if (!suelta) return false;
    const int fila = suelta->format().headerRowCount();  // the first line's row in both tables
    QTextTable* propia = tabla_con_cabecera(*documento_.rootFrame(), fila + 1);
    if (fila == 0 || suelta->rows() <= fila + 1 || !propia || propia->columns() != suelta->columns()) return false;
    lineas_.setTextWidth(diseno.frameBoundingRect(propia).width());
    // The first line must come out the same in both, cell by cell.
    const QRectF a0 = caja_primera(diseno, propia->cellAt(fila, 0));
    const QRectF b0 = caja_primera(diseno_lineas, suelta->cellAt(fila, 0));
    desplazamiento_ = a0.topLeft() - b0.topLeft();
    corte_ = 0;
    desde_lineas_ = 0;
    for (int columna = 0; columna < propia->columns(); ++columna) {
        const QRectF a = caja_primera(diseno, propia->cellAt(fila, columna));
        const QRectF b = caja_primera(diseno_lineas, suelta->cellAt(fila, columna));
        if (std::abs(a.left() - b.left() - desplazamiento_.x()) > 1 || std::abs(a.top() - b.top() - desplazamiento_.y()) > 1 ||
            std::abs(a.width() - b.width()) > 1)
            return false;
        corte_ = std::max(corte_, caja_ultima(diseno, propia->cellAt(fila, columna)).bottom());
        desde_lineas_ = std::max(desde_lineas_, caja_ultima(diseno_lineas, suelta->cellAt(fila, columna)).bottom());
    }
    if (std::abs(corte_ - desde_lineas_ - desplazamiento_.y()) > 1) return false;
    qreal ultima = desde_lineas_;
    for (int columna = 0; columna < suelta->columns(); ++columna)
        ultima = std::max(ultima, caja_ultima(diseno_lineas, suelta->cellAt(suelta->rows() - 1, columna)).bottom());
    largo_ = ultima - desde_lineas_;
    // Below the first line's text, its cell's own padding holds nothing but the sheet's sides.
    const QTextTableCellFormat celda = propia->cellAt(fila, 0).format().toTableCellFormat();
    borde_ = (celda.hasProperty(QTextFormat::TableCellBottomPadding) ? celda.bottomPadding() : propia->format().cellPadding()) * escala / 2;
    return borde_ > 0;
}

QList<Copia_Paginada::Bloque> Copia_Paginada::bloques() const {
    QList<Bloque> lista;
    const QAbstractTextDocumentLayout& diseno = *documento_.documentLayout();
    for (QTextBlock b = documento_.begin(); b.isValid(); b = b.next()) {
        if (b.length() <= 1) continue;  // an empty block, such as the one before a table in a cell, shows nothing
        const QRectF caja = diseno.blockBoundingRect(b);
        if (caja.height() <= 0) continue;
        if (aparte_ && caja.top() >= corte_) lista.append({caja.top() + largo_, caja.bottom() + largo_, b.text()});
        else lista.append({caja.top(), caja.bottom(), b.text()});
    }
    if (!aparte_) return lista;
    // The lines after the first.
    const QAbstractTextDocumentLayout& diseno_lineas = *lineas_.documentLayout();
    for (QTextBlock b = lineas_.begin(); b.isValid(); b = b.next()) {
        if (b.length() <= 1) continue;
        const QRectF caja = diseno_lineas.blockBoundingRect(b);
        if (caja.height() <= 0 || caja.top() < desde_lineas_) continue;
        lista.append({caja.top() + desplazamiento_.y(), caja.bottom() + desplazamiento_.y(), b.text()});
    }
    return lista;
}

QStringList Copia_Paginada::textos(qsizetype indice, int& cortados) const {
    const Pagina& p = paginas_.at(indice);
    QList<Bloque> lista = bloques();
    std::stable_sort(lista.begin(), lista.end(), [](const Bloque& a, const Bloque& b) { return a.desde < b.desde; });
    QStringList cabecera, cuerpo;
    cortados = 0;
    for (const Bloque& b : std::as_const(lista)) {
        if (b.desde >= p.cabecera_desde && b.hasta <= p.cabecera_hasta && p.cabecera_hasta > p.cabecera_desde) cabecera << b.texto;
        if (b.desde >= p.desde && b.hasta <= p.hasta) cuerpo << b.texto;
        else if (b.desde < p.hasta && b.hasta > p.desde) ++cortados;
    }
    return cabecera + cuerpo;
}

void Copia_Paginada::pintar_tramo(QPainter& pintor, qreal desde, qreal hasta, qreal en) const {
    // [desde, hasta) of `documento` drawn from `en` down, moved right by `x`.
    const auto trozo = [&](const QTextDocument& documento, qreal x, qreal d, qreal h, qreal y) {
        pintor.save();
        pintor.translate(x, y - d);
        const QRectF vista(-x, d, cuerpo_.width(), h - d);
        pintor.setClipRect(vista);
        QAbstractTextDocumentLayout::PaintContext contexto;
        // The layout draws every line the clip touches, and the painter's clip hides only its
        // ink, not its text: a line that ends where the stretch begins (or begins where it
        // ends) would be written again, once per stretch, into the PDF's text.
        const qreal roce = std::min<qreal>(1, (h - d) / 4);
        contexto.clip = vista.adjusted(0, roce, 0, -roce);
        contexto.palette.setColor(QPalette::Text, Qt::black);
        documento.documentLayout()->draw(&pintor, contexto);
        pintor.restore();
    };
    const qreal fin_propio = aparte_ ? std::min(hasta, corte_) : hasta;
    if (desde < fin_propio) trozo(documento_, 0, desde, fin_propio, en);
    if (!aparte_) return;
    const qreal d = std::max(desde, corte_), h = std::min(hasta, corte_ + largo_);
    if (d < h) {
        // The sheet's sides (and its white ground): the strip under the first line, stretched.
        pintor.save();
        pintor.translate(0, en + d - desde);
        pintor.scale(1, (h - d) / borde_);
        trozo(documento_, 0, corte_, corte_ + borde_, 0);
        pintor.restore();
        trozo(lineas_, desplazamiento_.x(), d - desplazamiento_.y(), h - desplazamiento_.y(), en + d - desde);
    }
    const qreal resto = std::max(desde, corte_ + largo_);
    if (resto < hasta) trozo(documento_, 0, resto - largo_, hasta - largo_, en + resto - desde);
}

void Copia_Paginada::pintar(QPainter& pintor, qsizetype indice) const {
    const Pagina& p = paginas_.at(indice);
    qreal arriba = 0;
    if (p.cabecera_hasta > p.cabecera_desde) {
        pintar_tramo(pintor, p.cabecera_desde, p.cabecera_hasta, arriba);
        arriba += p.cabecera_hasta - p.cabecera_desde;
    }
    pintar_tramo(pintor, p.desde, p.hasta, arriba);
    if (!numeradas_) return;
    pintor.save();
    pintor.setFont(documento_.defaultFont());
    const QString numero = QString::number(indice + 1);
    const QFontMetrics medidas(documento_.defaultFont(), documento_.documentLayout()->paintDevice());
    pintor.drawText(qRound(numero_.x() - medidas.horizontalAdvance(numero)), qRound(numero_.y()), numero);
    pintor.restore();
}

bool pdf_completo(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly) || archivo.size() <= 0) return false;
    archivo.seek(std::max<qint64>(0, archivo.size() - 64));
    return archivo.readAll().trimmed().endsWith("%%EOF");
}

bool imprimir_pdf(const QString& pagina, const QString& lineas, const QString& digitos, const QString& direccion_qr, const QString& ruta) {
    const QString temporal = ruta + kSufijoPdfParcial;
    // Made owner-only before the PDF engine writes into it: the engine keeps the mode of a
    // file that is there, and would make a new one readable by everyone.
    QFile::remove(temporal);
    if (QFile hueco(temporal); !hueco.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    {
        QPrinter impresora(QPrinter::HighResolution);
        impresora.setOutputFormat(QPrinter::PdfFormat);
        impresora.setPageSize(QPageSize(QPageSize::A4));
        impresora.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        impresora.setOutputFileName(temporal);
        const Copia_Paginada copia(pagina, lineas, digitos, direccion_qr, impresora);
        QPainter pintor;
        bool escrito = pintor.begin(&impresora);
        for (qsizetype i = 0; escrito && i < copia.paginas().size(); ++i) {
            if (i > 0) escrito = impresora.newPage();
            if (escrito) copia.pintar(pintor, i);
        }
        if (pintor.isActive()) pintor.end();
        if (!escrito || impresora.printerState() == QPrinter::Error) {
            QFile::remove(temporal);
            return false;
        }
    }
    // A full disk may cut the file without the printer noticing: a whole PDF ends with its
    // end-of-file marker, and nothing less goes under the final name. Its bytes reach the
    // disk before the name does, and the name outlasts a power cut.
    if (!pdf_completo(temporal) || Escritura_Archivos::sincronizar_archivo(temporal) != 0) {
        QFile::remove(temporal);
        return false;
    }
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(temporal).toStdString(), QFile::encodeName(ruta).toStdString(), error);
    if (error) {
        QFile::remove(temporal);
        return false;
    }
    Escritura_Archivos::sincronizar_carpeta(QFileInfo(ruta).absolutePath());
    return true;
}

QStringList pdf_interrumpidos(const QString& carpeta) {
    QStringList faltan;
    const QDir dir(carpeta);
    bool borrado = false;
    for (const QString& nombre : dir.entryList({QStringLiteral("*.pdf") + kSufijoPdfParcial}, QDir::Files | QDir::Hidden)) {
        const QString pdf = nombre.chopped(kSufijoPdfParcial.size());
        // A copy written whole before (the same invoice printed again) is still there: nothing
        // is missing, and the cut write goes without a word.
        if (!dir.exists(pdf)) faltan << pdf;
        else if (QFile::remove(dir.filePath(nombre))) borrado = true;
    }
    if (borrado) Escritura_Archivos::sincronizar_carpeta(carpeta);
    return faltan;
}

void olvidar_pdf_interrumpidos(const QString& carpeta, const QStringList& pdfs) {
    const QDir dir(carpeta);
    bool borrado = false;
    for (const QString& pdf : pdfs)
        if (QFile::remove(dir.filePath(pdf + kSufijoPdfParcial))) borrado = true;
    if (borrado) Escritura_Archivos::sincronizar_carpeta(carpeta);
}

}  // namespace Impresora_Fiscal
