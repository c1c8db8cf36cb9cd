/*
 * Holds the table of awkward texts that tests share and has a lists database generated with them.
 * The table is built once, on first use, and handed out by reference. generar_listas_hostiles()
 * passes it to a separate generator process through a temporary file and waits for that process to
 * end.
 */
#include "support/textos_hostiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace TextosHostiles {

namespace {

// About 170 KB of text, far past what any box, cell or page line holds.
QByteArray texto_grande() {
    QByteArray texto = "Cable";
    // The piece is 32 bytes and is added whole, so the text never ends inside the two bytes of its
    // last letter. From the 5 bytes of "Cable", 5440 pieces give 174085 bytes, just past the limit
    // of 174080.
    const QByteArray pieza = " TORNILLO 8*40 MM Cable   10m \xC3\xB1";
    while (texto.size() < 170 * 1024) texto += pieza;
    return texto;
}

}  // namespace

const std::vector<TextoHostil>& tabla() {
    // The NUL entry states its length because a plain literal would end at the zero byte. The
    // right-to-left entry is split into two literals because "abc" are hexadecimal digits and
    // would be read as part of the escape before them.
    static const std::vector<TextoHostil> textos = {
        {"TAB de una planilla", " \t…\tAcindar"},
        {"salto de línea", "\nsegunda línea"},
        {"retorno de carro", "\r\n\rCR"},
        {"asterisco de medida", " TORNILLO 8*40 MM"},
        {"comodines de documentos", " %VTA_TOTAL% %BVK_CARRITO_TOTAL% %BVK_CLIENTE_NOMBRE% %BVK_CARRITO_TABLA%"},
        {"comodines de consultas y registros", " #CLIENTE# #FECHA_INICIO# ;; | , '\" [E] "},
        {"marcado", " <b>negrita</b> <br/> <script>x</script>"},
        {"entidad", " &amp; &lt;td&gt; &#9;"},
        {"tablas anidadas", " <table><tr><td><table><tr><td>adentro</td></tr></table></td></tr></table>"},
        {"espacios seguidos", " Cable   10m  "},
        {"muy largo", texto_grande()},
        {"NUL", QByteArray(" a\0b", 4)},
        {"UTF-8 inválido", " \xC3\x28 \xFF\xFE \xE2\x82"},
        {"derecha a izquierda", " \xE2\x80\xAE" "abc\xE2\x80\xAC \xE2\x80\x8F\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
        {"control", " \x01\x1B[31m\x7F"},
        {"escapes de planilla", " Tubo_x000D_ 5 Codo AB_x0041_CD _x005F_ x_x005F_x0041_y"},
    };
    return textos;
}

// Bytes that are not valid UTF-8 become replacement characters, so the result cannot always be
// turned back into the same bytes.
QString leido(const TextoHostil& texto) { return QString::fromUtf8(texto.bytes); }

bool generar_listas_hostiles(const QString& ruta, int articulos) {
    QTemporaryDir carpeta;
    const QString textos = carpeta.filePath(QStringLiteral("textos"));
    QFile archivo(textos);
    if (!archivo.open(QIODevice::WriteOnly)) return false;
    // Written in hexadecimal, one text per line, because the texts themselves hold line breaks, a
    // NUL and invalid UTF-8.
    for (const TextoHostil& t : tabla()) archivo.write(t.bytes.toHex() + '\n');
    // Closing flushes the file before the other process reads it.
    archivo.close();
    QFile::remove(ruta);
    // execute() waits for the generator, so the temporary folder outlives its use. A generator
    // that cannot start or crashes gives a negative code, which counts as failure like any other
    // nonzero one.
    return QProcess::execute(QCoreApplication::applicationDirPath() + QStringLiteral("/generar_semillas"),
                             {QStringLiteral("--listas"), ruta, QStringLiteral("--articulos"), QString::number(articulos),
                              QStringLiteral("--textos"), textos}) == 0;
}

}  // namespace TextosHostiles
