#include "export/libro_excel.h"

#include <cerrno>
#include <cstdio>

#include <QColor>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <xlsxwriter.h>
#include <zip.h>

#include "core/carpetas.h"
#include "core/errores.h"
#include "core/escritura_archivos.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/numeros_c.h"
#include "core/regional.h"
#include "export/celdas_excel.h"

namespace Export_Excel {

namespace {
constexpr lxw_color_t kBanda = 0x2989A2;
constexpr lxw_color_t kEncabezado = 0xCFD2D8;
constexpr int kLogoPixeles = 150;

// The text as the cell holds it: every CR LF, and a CR alone, a line break.
QString saltos(const QString& texto) {
    if (!texto.contains(QLatin1Char('\r'))) return texto;
    QString limpio = texto;
    return limpio.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The pieces of a cell's text as the library takes them (tramos_sin_escape). A NUL would end
// the library's text there, and the rest of the cell with it: it is a piece of its own, in the
// escape the library writes every other control character in.
std::vector<QByteArray> piezas_biblioteca(const QString& celda) {
    std::vector<QByteArray> piezas;
    for (const QString& tramo : tramos_sin_escape(celda)) {
        if (!tramo.contains(QChar(0))) {
            piezas.push_back(tramo.toUtf8());
            continue;
        }
        const QStringList partes = tramo.split(QChar(0));
        for (qsizetype i = 0; i < partes.size(); ++i) {
            if (i > 0) piezas.push_back(QByteArrayLiteral("_x0000_"));
            if (!partes[i].isEmpty()) piezas.push_back(partes[i].toUtf8());
        }
    }
    return piezas;
}

// The double nearest to the value at 15 significant digits, all that a spreadsheet keeps:
// the binary noise of a sum goes (5638635.899999999 is written 5638635.9).
double quince_cifras(double valor) {
    if (!std::isfinite(valor)) return valor;
    // The double a division gives for a whole number of hundredths below 10^15, as a rounded
    // price is, is the one nearest to that decimal of at most 15 digits.
    if (std::fabs(valor) < 1e13 && std::nearbyint(valor * 100) / 100 == valor) return valor;
    char buffer[64];
    // A value whose shortest digits that read back as it are at most 15 is its own value at
    // 15 digits (two decimals of 15 digits lie farther apart than neighbouring doubles of
    // normal size): a rounded price, most numbers of a workbook, is told by these cheaper
    // digits alone.
    if (std::fabs(valor) >= std::numeric_limits<double>::min()) {
        const char* const corto = std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::scientific).ptr;
        int cifras = 0;
        for (const char* c = buffer; c < corto && *c != 'e'; ++c) cifras += *c >= '0' && *c <= '9';
        if (cifras <= 15) return valor;
    }
    const auto fin = std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::scientific, 14).ptr;
    double guardado = valor;
    std::from_chars(buffer, fin, guardado);
    return guardado;
}

void bordes(lxw_format* f) {
    format_set_border(f, LXW_BORDER_THIN);
}

// The system's errors of a write that did not reach the disk; any other errno left over
// from an earlier call says nothing about the write.
bool error_de_escritura(int numero) { return numero == ENOSPC || numero == EDQUOT || numero == EFBIG || numero == EIO; }

ErrorBrisolvek error_escritura(int sistema, const QString& detalle) {
    return ErrorBrisolvek(ErrorBrisolvek::kArchivo,
                          QStringLiteral("No se pudo escribir la planilla: ") +
                              (error_de_escritura(sistema) ? Escritura_Archivos::causa(sistema) : detalle) + QLatin1Char('.'),
                          QStringLiteral("export_excel"));
}

// What is wrong with the finished workbook at `ruta`, "" when it is whole: every part reads
// back with its checksum, and the worksheet holds `filas` rows and its end. (The container's
// own consistency check is not asked for: the library's zip64 headers fail it when whole.)
QString falta_en_libro(const QString& ruta, qint64 filas) {
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY, &codigo);
    if (!z) return QStringLiteral("el archivo escrito no se lee como planilla");
    const std::unique_ptr<zip_t, void (*)(zip_t*)> cerrarZip(z, [](zip_t* p) { zip_discard(p); });
    const zip_int64_t partes = zip_get_num_entries(z, 0);
    bool conHoja = false;
    QByteArray bloque(256 * 1024, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < partes; ++i) {
        const char* nombre = zip_get_name(z, zip_uint64_t(i), 0);
        if (!nombre) return QStringLiteral("el archivo escrito no se lee como planilla");
        const bool hoja = qstrcmp(nombre, "xl/worksheets/sheet1.xml") == 0;
        conHoja = conHoja || hoja;
        zip_file_t* parte = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (!parte) return QStringLiteral("una parte del archivo escrito no se lee");
        static constexpr std::string_view kFila("<row ");
        constexpr size_t kParte = kFila.size() - 1;
        std::string cola;  // the last bytes read, for the sheet's end
        qint64 contadas = 0;
        zip_int64_t leidos = 0;
        while ((leidos = zip_fread(parte, bloque.data(), zip_uint64_t(bloque.size()))) > 0) {
            if (!hoja) continue;
            const char* const inicio = bloque.constData();
            const char* const fin = inicio + leidos;
            // A "<row " across two reads lies in the last bytes of one and the first of the next.
            const std::string borde =
                cola.substr(cola.size() - std::min(cola.size(), kParte)) + std::string(inicio, std::min(size_t(leidos), kParte));
            contadas += borde.find(kFila) != std::string::npos;
            const auto siguiente = [&](const char* desde) {
                return static_cast<const char*>(memmem(desde, size_t(fin - desde), kFila.data(), kFila.size()));
            };
            for (const char* p = siguiente(inicio); p; p = siguiente(p + kFila.size())) ++contadas;
            cola.append(leidos > 32 ? fin - 32 : inicio, fin);
            if (cola.size() > 32) cola.erase(0, cola.size() - 32);
        }
        zip_fclose(parte);
        // A part cut or changed fails its checksum at its end.
        if (leidos < 0) return QStringLiteral("una parte del archivo escrito está dañada");
        if (!hoja) continue;
        if (!QByteArrayView(cola.data(), qsizetype(cola.size())).trimmed().endsWith("</worksheet>"))
            return QStringLiteral("la hoja escrita está cortada");
        if (contadas != filas) return QStringLiteral("la hoja escrita tiene %1 filas de %2").arg(contadas).arg(filas);
    }
    return conHoja ? QString() : QStringLiteral("el archivo escrito no tiene la hoja");
}
}  // namespace

QString a_medida_de_celda(const QString& texto) {
    if (texto.size() <= kMaximoCelda) return texto;
    qsizetype largo = kMaximoCelda - kMarcaCorte.size();
    if (texto.at(largo - 1).isHighSurrogate()) --largo;
    return texto.left(largo) + kMarcaCorte;
}

void revisar_filas(qint64 filas) {
    // The rows a body adds around its data: shop, generation, title, blanks, header, footer.
    constexpr qint64 kFilasFijas = 12;
    if (filas + kFilasFijas > kMaximoFilas)
        throw ErrorBrisolvek(ErrorBrisolvek::kArchivo,
                             QStringLiteral("El resultado tiene %1 filas y una hoja de Excel admite hasta %2. "
                                            "Acote la búsqueda e intente exportar nuevamente.")
                                 .arg(filas)
                                 .arg(kMaximoFilas - kFilasFijas),
                             QStringLiteral("export_excel"));
}

// Every call into the library runs under the "C" number form: it writes the numbers of the
// XML (cell values, widths, heights, scales) with printf, which would follow the process's
// LC_NUMERIC (a comma under es_AR) and give a file no spreadsheet program reads.

LibroExcel::LibroExcel(const QString& ruta) : ruta_(ruta) {
    const Numeros_C::Ambito numerosC;
    // The library's own temporary files ("tmp." and ten letters) go into a folder of ours
    // beside the workbook, named with our prefix: a start after a kill removes that folder,
    // never a file of that common name that another program left there.
    temporales_ = std::make_unique<QTemporaryDir>(Escritura_Archivos::carpeta_temporal_para(ruta));
    const QByteArray carpeta = temporales_->isValid() ? QFile::encodeName(temporales_->path()) : QByteArray();
    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    opciones.tmpdir = carpeta.isEmpty() ? nullptr : const_cast<char*>(carpeta.constData());
    opciones.use_zip64 = LXW_TRUE;
    errno = 0;
    libro_ = workbook_new_opt(ruta.toUtf8().constData(), &opciones);
    if (libro_) hoja_ = workbook_add_worksheet(libro_, "Brisolvek");
    // The worksheet's rows go to a temporary file made here: a full disk refuses it.
    if (!libro_ || !hoja_) {
        const int sistema = errno;
        throw ErrorBrisolvek(ErrorBrisolvek::kArchivo,
                             QStringLiteral("No se pudo crear el archivo ") + ruta +
                                 (error_de_escritura(sistema) ? QStringLiteral(": ") + Escritura_Archivos::causa(sistema) : QString()) +
                                 QLatin1Char('.'),
                             QStringLiteral("export_excel"));
    }
    worksheet_select(hoja_);
    worksheet_activate(hoja_);
    worksheet_freeze_panes(hoja_, 1, 1);

    f_banda_ = workbook_add_format(libro_);
    format_set_bg_color(f_banda_, kBanda);
    format_set_font_color(f_banda_, LXW_COLOR_WHITE);
    format_set_bold(f_banda_);
    format_set_text_wrap(f_banda_);
    format_set_align(f_banda_, LXW_ALIGN_VERTICAL_TOP);

    f_banda_centro_ = workbook_add_format(libro_);
    format_set_bg_color(f_banda_centro_, kBanda);
    format_set_font_color(f_banda_centro_, LXW_COLOR_WHITE);
    format_set_bold(f_banda_centro_);
    format_set_align(f_banda_centro_, LXW_ALIGN_CENTER);

    f_tienda_ = workbook_add_format(libro_);
    format_set_bg_color(f_tienda_, kBanda);
    format_set_font_color(f_tienda_, LXW_COLOR_WHITE);
    format_set_bold(f_tienda_);
    format_set_font_size(f_tienda_, 10);
    format_set_text_wrap(f_tienda_);
    format_set_align(f_tienda_, LXW_ALIGN_CENTER);
    format_set_align(f_tienda_, LXW_ALIGN_VERTICAL_CENTER);

    f_titulo_ = workbook_add_format(libro_);
    format_set_bg_color(f_titulo_, kEncabezado);
    format_set_bold(f_titulo_);
    format_set_align(f_titulo_, LXW_ALIGN_CENTER);
    bordes(f_titulo_);

    f_pie_ = workbook_add_format(libro_);
    format_set_bg_color(f_pie_, kBanda);
    format_set_font_color(f_pie_, LXW_COLOR_WHITE);
}

LibroExcel::~LibroExcel() {
    // An export that failed still closes the library's files; the caller removes the result.
    const Numeros_C::Ambito numerosC;
    if (libro_) workbook_close(libro_);
}

void LibroExcel::revisar(int error, const char* paso) {
    // A cell that starts a row writes the previous row to the library's temporary file,
    // whose failed writes only the file's error flag keeps.
    if (FILE* filas = hoja_ ? hoja_->optimize_tmpfile : nullptr; filas && std::ferror(filas))
        throw error_escritura(errno, QStringLiteral("no se pudo escribir su archivo temporal"));
    if (error == LXW_NO_ERROR) return;
    throw ErrorBrisolvek(ErrorBrisolvek::kArchivo,
                         QStringLiteral("No se pudo escribir la planilla (%1): %2")
                             .arg(QString::fromLatin1(paso), QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error)))),
                         QStringLiteral("export_excel"));
}

lxw_format* LibroExcel::formato(const QString& color, bool negrita, bool numero, bool ajustar, bool cantidad) {
    const int indice = (cantidad ? 8 : 0) | (negrita ? 4 : 0) | (numero ? 2 : 0) | (ajustar ? 1 : 0);
    const QString clave = color.isEmpty() ? QString() : QStringLiteral("%1|%2").arg(color).arg(indice);
    if (color.isEmpty()) {
        if (sin_color_[indice]) return sin_color_[indice];
    } else if (lxw_format* f = formatos_.value(clave)) {
        return f;
    }
    lxw_format* f = workbook_add_format(libro_);
    format_set_bg_color(f, LXW_COLOR_WHITE);
    bordes(f);
    format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
    if (!color.isEmpty()) {
        const QColor c = QColor::fromString(color);
        if (c.isValid()) format_set_font_color(f, static_cast<lxw_color_t>(c.rgb() & 0xFFFFFF));
    }
    if (negrita) format_set_bold(f);
    if (numero) format_set_num_format(f, (cantidad ? kFormatoCantidad : kFormatoNumero).toUtf8().constData());
    if (ajustar) format_set_text_wrap(f);
    if (color.isEmpty()) sin_color_[indice] = f;
    else formatos_.insert(clave, f);
    return f;
}

void LibroExcel::medir(int columna, const QString& valor) {
    int largo = int(valor.size());
    if (valor.contains(QLatin1Char('\n'))) {
        largo = 0;
        for (const QStringView linea : QStringView(valor).split(QLatin1Char('\n'))) largo = std::max<int>(largo, linea.size());
    }
    medir_largo(columna, largo);
}

// `largo`: the characters of the longest line, counted as Qt's strings count them.
void LibroExcel::medir_largo(int columna, int largo) {
    if (columna < 0) return;
    if (static_cast<size_t>(columna) >= anchos_.size()) anchos_.resize(columna + 1, 0);
    anchos_[columna] = std::max(anchos_[columna], largo);
}

void LibroExcel::medir_numero(int columna, double numero) {
    // As the number format shows it: the whole digits with their group marks, two decimals,
    // the sign or the trailing blank.
    const auto ancho = [](int digitos) { return digitos + (digitos - 1) / 3 + 4; };
    const double entero = std::fabs(numero);
    const bool medida = columna >= 0 && static_cast<size_t>(columna) < anchos_.size();
    // Most numbers fit the width the column has: told by comparisons, with room for the
    // logarithm's rounding just below a power of ten, before the logarithm is taken.
    static constexpr double kCasi[] = {0, 9.99999999, 99.9999999, 999.999999, 9999.99999, 99999.9999, 999999.999, 9999999.99,
                                       99999999.9, 999999999.0, 9999999990.0, 99999999900.0, 999999999000.0};
    if (medida && entero < kCasi[std::size(kCasi) - 1]) {
        int cota = 1;
        while (entero >= kCasi[cota]) ++cota;
        if (anchos_[columna] >= ancho(cota)) return;
    }
    const int digitos = entero < 10 ? 1 : int(std::floor(std::log10(entero))) + 1;
    if (medida && anchos_[columna] >= ancho(digitos)) return;
    medir(columna, QString(ancho(digitos), QLatin1Char('0')));
}

// A text longer than a cell holds would cost the whole workbook: it is written cut and
// marked, and the log says which cell.
std::vector<QByteArray> LibroExcel::texto_de_celda(int fila, int columna, const QString& valor) {
    const QString completo = saltos(valor);
    const QString celda = a_medida_de_celda(completo);
    if (celda.size() != completo.size()) {
        char nombre[LXW_MAX_CELL_NAME_LENGTH];
        lxw_rowcol_to_cell(nombre, static_cast<lxw_row_t>(fila), static_cast<lxw_col_t>(columna));
        General_Functions::escribir_log(QStringLiteral("Exportar a Excel - La celda %1 tiene %2 caracteres y una celda admite %3: se "
                                                       "escribió cortada, terminada en \"%4\"")
                                            .arg(QString::fromLatin1(nombre))
                                            .arg(completo.size())
                                            .arg(kMaximoCelda)
                                            .arg(kMarcaCorte),
                                        QStringLiteral("I"));
    }
    return piezas_biblioteca(celda);
}

// A text of several pieces, each in the cell's own font: one text for every reader.
void LibroExcel::piezas(int fila, int columna, const std::vector<QByteArray>& trozos, lxw_format* f) {
    std::vector<lxw_rich_string_tuple> tramos(trozos.size());
    std::vector<lxw_rich_string_tuple*> lista;
    for (std::size_t i = 0; i < trozos.size(); ++i) {
        tramos[i] = {f, const_cast<char*>(trozos[i].constData())};
        lista.push_back(&tramos[i]);
    }
    lista.push_back(nullptr);
    revisar(worksheet_write_rich_string(hoja_, fila, static_cast<lxw_col_t>(columna), lista.data(), f), "celda");
}

void LibroExcel::texto(int fila, int columna, const QString& valor, lxw_format* f) {
    escrita(fila);
    const std::vector<QByteArray> escrito = texto_de_celda(fila, columna, valor);
    if (escrito.size() > 1) return piezas(fila, columna, escrito, f);
    revisar(worksheet_write_string(hoja_, fila, static_cast<lxw_col_t>(columna), escrito.front().constData(), f), "celda");
}

void LibroExcel::rango(int fila, int primera, int ultima, const QString& valor, lxw_format* f) {
    if (ultima <= primera) {
        texto(fila, primera, valor, f);
        return;
    }
    escrita(fila);
    const std::vector<QByteArray> escrito = texto_de_celda(fila, primera, valor);
    revisar(worksheet_merge_range(hoja_, fila, static_cast<lxw_col_t>(primera), fila, static_cast<lxw_col_t>(ultima),
                                  escrito.size() > 1 ? "" : escrito.front().constData(), f),
            "rango");
    // The range's first cell holds its text.
    if (escrito.size() > 1) piezas(fila, primera, escrito, f);
}

void LibroExcel::html_excel_bloque_titulo(int columnas, const QString& generado, const QString& titulo) {
    const Numeros_C::Ambito numerosC;
    const int ultima = std::max(columnas, 1) - 1;
    const QString tienda = INI_Functions::leer_parametro_ini(QStringLiteral("IF_IDFiscal"));
    if (!tienda.isEmpty()) {
        const QString logo = Carpetas::ruta_programa(QStringLiteral("logo.jpg"));
        const QImage imagen(logo);
        revisar(worksheet_set_column_pixels(hoja_, 0, 0, kLogoPixeles, nullptr), "columna del logo");
        logo_ = true;
        if (!imagen.isNull() && imagen.width() > 0) {
            const double escala = double(kLogoPixeles) / imagen.width();
            revisar(worksheet_set_row_pixels(hoja_, fila_, static_cast<uint32_t>(std::max(20.0, imagen.height() * escala)), nullptr),
                    "fila del logo");
            lxw_image_options opciones{};
            opciones.x_scale = escala;
            opciones.y_scale = escala;
            opciones.object_position = LXW_OBJECT_MOVE_DONT_SIZE;
            QByteArray descripcion("Brisolvek");
            opciones.description = descripcion.data();
            revisar(worksheet_insert_image_opt(hoja_, fila_, 0, logo.toUtf8().constData(), &opciones), "logo");
        }
        texto(fila_, 0, QString(), f_banda_);
        if (ultima >= 1) rango(fila_, 1, ultima, lineas_tienda(tienda), f_tienda_);
        fin_fila();
    }
    rango(fila_, 0, ultima,
          generado + QStringLiteral(" automáticamente con Brisolvek el ") + Regional::fecha_corta(QDate::currentDate()) + QLatin1Char('.'),
          f_banda_);
    fin_fila();
    fin_fila();
    if (generado == QStringLiteral("Presupuesto")) return;
    rango(fila_, 0, ultima, titulo, f_banda_centro_);
    fin_fila();
    fin_fila();
}

void LibroExcel::html_excel_celda_titulo(const QString& titulo) {
    const Numeros_C::Ambito numerosC;
    texto(fila_, columna_, titulo, f_titulo_);
    medir(columna_, titulo);
    ++columna_;
}

void LibroExcel::html_excel_celda(const QVariant& valor, const QString& color, const QString& negrita, int columnas) {
    celda(numero_de_tipo(valor), valor, color, negrita, columnas);
}

void LibroExcel::html_excel_celda_cifra(const QVariant& valor, const QString& color, const QString& negrita, int columnas) {
    celda(valor_numerico(valor), valor, color, negrita, columnas);
}

// `numero`: what the value is written as when it is written as a number.
void LibroExcel::celda(std::optional<double> numero, const QVariant& valor, const QString& color, const QString& negrita, int columnas) {
    const Numeros_C::Ambito numerosC;
    // A number as a spreadsheet keeps it, without the noise of the sums that made it.
    if (numero) numero = quince_cifras(*numero);
    const QString t = numero ? QString() : saltos(texto_celda(valor));
    const bool ajustar = t.contains(QLatin1Char('\n'));
    lxw_format* f = formato(color, !negrita.isEmpty(), numero.has_value(), ajustar);
    const int ultima = columna_ + std::max(columnas, 1) - 1;
    if (ultima > columna_) rango(fila_, columna_, ultima, numero ? QString() : t, f);
    if (numero) {
        celda_numero(*numero, f);
    } else {
        if (ultima == columna_) texto(fila_, columna_, t, f);
        if (ultima == columna_) medir(columna_, t);
    }
    columna_ = ultima + 1;
}

void LibroExcel::html_excel_celda_numero(double numero) {
    const Numeros_C::Ambito numerosC;
    celda_numero(quince_cifras(numero), formato(QString(), false, true, false));
    ++columna_;
}

// A number in the current row's current column.
void LibroExcel::celda_numero(double valor, lxw_format* f) {
    escrita(fila_);
    revisar(worksheet_write_number(hoja_, fila_, static_cast<lxw_col_t>(columna_), valor, f), "número");
    medir_numero(columna_, valor);
}

void LibroExcel::html_excel_celda_cantidad(const QVariant& valor) {
    const Numeros_C::Ambito numerosC;
    const std::optional<double> numero = valor_numerico(valor);
    if (!numero) return html_excel_celda(valor);
    celda_numero(*numero, formato(QString(), false, true, false, true));
    ++columna_;
}

bool LibroExcel::html_excel_celda_utf8(const char* texto, qsizetype largo) {
    // The longest line in UTF-16 units, checking the bytes on the way: one unit for each
    // character, two for one beyond the basic plane.
    const auto* p = reinterpret_cast<const unsigned char*>(texto);
    int linea = 0, mayor = 0;
    bool salto = false;
    // Bytes within what a cell holds are characters within it; a longer text is cut there.
    if (largo > kMaximoCelda) return false;
    for (qsizetype i = 0; i < largo;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            // A NUL would end the library's text there: the general path writes its escape. The
            // format's own escape is written in pieces by the general path too.
            if (c == '\r' || c == 0) return false;
            if (c == '_' && i + 1 < largo && p[i + 1] == 'x') return false;
            if (c == '\n') {
                salto = true;
                mayor = std::max(mayor, linea);
                linea = 0;
            } else {
                ++linea;
            }
            ++i;
            continue;
        }
        int siguen = 0;
        unsigned char minimo = 0x80, maximo = 0xBF;  // the second byte's range
        if (c >= 0xC2 && c <= 0xDF) siguen = 1;
        else if (c >= 0xE0 && c <= 0xEF) {
            siguen = 2;
            if (c == 0xE0) minimo = 0xA0;
            if (c == 0xED) maximo = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            siguen = 3;
            if (c == 0xF0) minimo = 0x90;
            if (c == 0xF4) maximo = 0x8F;
        } else {
            return false;
        }
        if (i + siguen >= largo) return false;
        if (p[i + 1] < minimo || p[i + 1] > maximo) return false;
        for (int k = 2; k <= siguen; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        linea += siguen == 3 ? 2 : 1;
        i += siguen + 1;
    }
    mayor = std::max(mayor, linea);
    const Numeros_C::Ambito numerosC;  // a new row writes out the one before, its numbers included
    escrita(fila_);
    revisar(worksheet_write_string(hoja_, fila_, static_cast<lxw_col_t>(columna_), texto, formato(QString(), false, false, salto)), "celda");
    medir_largo(columna_, mayor);
    ++columna_;
    return true;
}

void LibroExcel::fin_fila() {
    ++fila_;
    columna_ = 0;
}

void LibroExcel::html_excel_pie(int columnas) {
    const Numeros_C::Ambito numerosC;
    if (columna_ > 0) fin_fila();
    fin_fila();
    rango(fila_, 0, std::max(columnas, 1) - 1, linea_invitacion(), f_pie_);
    fin_fila();
}

void LibroExcel::cerrar() {
    const Numeros_C::Ambito numerosC;
    // The rows still in the temporary file's buffer: a failure to write them shows here, with
    // its cause. The close then writes what the file holds once more, beside it.
    qint64 bytesFilas = 0;
    if (FILE* filas = hoja_->optimize_tmpfile) {
        errno = 0;
        if (std::fflush(filas) != 0 || std::ferror(filas)) throw error_escritura(errno, QStringLiteral("no se pudo escribir su archivo temporal"));
        bytesFilas = std::max<qint64>(0, std::ftell(filas));
    }
    for (size_t c = 0; c < anchos_.size(); ++c) {
        if (c == 0 && logo_) continue;
        if (anchos_[c] == 0) continue;
        revisar(worksheet_set_column(hoja_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                     std::min(anchos_[c] + 2, kAnchoMaximo), nullptr),
                "ancho de columna");
    }
    lxw_workbook* libro = libro_;
    libro_ = nullptr;
    hoja_ = nullptr;  // the close frees it
    // The file is written here; the library answers only its own code, the system's cause
    // (a full disk) stays in errno.
    errno = 0;
    const int error = workbook_close(libro);
    const int sistema = errno;
    if (error != LXW_NO_ERROR && sistema != 0)
        throw ErrorBrisolvek(ErrorBrisolvek::kArchivo,
                             QStringLiteral("No se pudo escribir la planilla: ") + Escritura_Archivos::causa(sistema) + QLatin1Char('.'),
                             QStringLiteral("export_excel"));
    revisar(error, "cierre");
    if (const QString falta = falta_en_libro(ruta_, filas_escritas_); !falta.isEmpty()) {
        // The library's failed write left its cause in errno, unless a later call replaced
        // it: a probe of the folder as large as the rows and their copy tells a disk without
        // room for both.
        const int causa = error_de_escritura(sistema)
                              ? sistema
                              : Escritura_Archivos::probar_carpeta(QFileInfo(ruta_).absolutePath(), 2 * bytesFilas);
        throw error_escritura(causa, falta);
    }
    if (const int alDisco = Escritura_Archivos::sincronizar_archivo(ruta_)) throw error_escritura(alDisco, Escritura_Archivos::causa(alDisco));
}

}  // namespace Export_Excel
