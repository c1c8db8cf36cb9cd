#include "shell/frmlog_filas.h"

#include <algorithm>

namespace FrmLogFilas {
namespace {

// Every message starts at this character of its entry (counted from 1), whatever the
// real width of the date and time before it.
constexpr int kInicioMensaje = 30;
// The "]" that ends the date is searched from this character on (counted from 1).
constexpr int kInicioBusquedaFecha = 8;

}  // namespace

const std::array<Clase, kClases>& clases() {
    static const std::array<Clase, kClases> tabla = {{
        // The kind column speaks the clerk's language; the log file keeps its tags.
        {"Información", "[INF] -", "Información", 0x000000, 3},
        {"Errores", "[ERR] -", "Error", 0x0000FF, 2},
        {"Acciones", "[ACT] -", "Acción", 0xFF0000, 1},
        {"Queries", "[SQL] -", "SQL", 0xFF00FF, 5},
        {"Impresion", "[PRN] -", "Impresión", 0x00FF00, 4},
        {"xml", "[XML] -", "XML", 0xFFFF00, 6},
    }};
    return tabla;
}

QStringList entradas(const QString& contenido) {
    QStringList lista;
    QString actual;
    for (qsizetype i = 0; i < contenido.size(); ++i) {
        const QChar c = contenido[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char(',')) {
            lista << actual;
            actual.clear();
            // CR LF is one line end.
            if (c == QLatin1Char('\r') && i + 1 < contenido.size() && contenido[i + 1] == QLatin1Char('\n')) ++i;
        } else {
            actual += c;
        }
    }
    if (!actual.isEmpty()) lista << actual;
    return lista;
}

std::optional<Fila> fila(const QString& entrada, const std::array<bool, kClases>& marcadas) {
    if (entrada.isEmpty()) return std::nullopt;
    const qsizetype cierre = entrada.indexOf(QLatin1Char(']'), kInicioBusquedaFecha - 1);
    if (cierre < 0) return std::nullopt;
    if (entrada.size() < cierre + 5) return std::nullopt;  // nothing at the "]"'s place + 4
    // The entry's kind is the tag the writer put after the date: a message (which may carry
    // outside text) naming another tag does not change it.
    const QStringView cabecera = QStringView(entrada).sliced(cierre + 1);
    const qsizetype fin_etiqueta = cabecera.startsWith(u" [") ? cabecera.indexOf(u']') : -1;
    if (fin_etiqueta < 0) return std::nullopt;
    const QStringView etiqueta = cabecera.sliced(1, fin_etiqueta + 2 < cabecera.size() ? fin_etiqueta + 2 : cabecera.size() - 1);
    for (int k = 0; k < kClases; ++k) {
        const Clase& clase = clases()[static_cast<std::size_t>(k)];
        if (!marcadas[static_cast<std::size_t>(k)] || etiqueta.compare(QString::fromUtf8(clase.etiqueta), Qt::CaseInsensitive) != 0)
            continue;
        const QString mensaje = entrada.mid(kInicioMensaje - 1).replace(QStringLiteral(";;"), QStringLiteral(","));
        return Fila{{entrada.mid(1, cierre - 1), QString::fromUtf8(clase.tipo), mensaje}, clase.color, clase.imagen};
    }
    return std::nullopt;
}

Anchos anchos_columnas(int visible, int fecha, int tipo, int margen) {
    Anchos anchos{};
    anchos.fecha = fecha + 2 * margen;
    anchos.tipo = tipo + 2 * margen;
    anchos.mensaje = std::max(anchos.fecha, visible - anchos.fecha - anchos.tipo);
    return anchos;
}

QString detalle_xml(const QString& mensaje) {
    QString texto = mensaje;
    texto.replace(QStringLiteral("><"), QStringLiteral(">\r\n<"));
    for (int vez = 0; vez < 6; ++vez) texto.replace(QStringLiteral("  "), QStringLiteral(" "));
    texto.replace(QStringLiteral("> <"), QStringLiteral(">\r\n<"));
    return texto;
}

}  // namespace FrmLogFilas
