// The text content of an HTML page: markup left out, entities decoded, hidden content dropped,
// blanks and line ends as a browser shows them; outside text (an answer of the maker's
// server) given as written, whatever it holds.
#include <gtest/gtest.h>

#include <QString>

#include "core/texto_pagina.h"

using Internet_functions::texto_de_pagina;

// Block boundaries next to each other collapse into one line break, while each br adds its own:
// "</div></div>f" puts f on the next line, but "f<br/><br>g" leaves an empty line before g. Inside
// pre, line ends and blanks stay. A "<" followed by a blank or a digit is text, so "<10m>"
// survives, whereas a tag or comment left open swallows the rest. An entity needs its ";" to be
// decoded, and a numeric reference to 0, a surrogate or a code beyond Unicode becomes U+FFFD.
TEST(TextoDePagina, LoQueLaPaginaMuestra) {
    const struct {
        const char* que;
        // QString rather than a C string, because one case holds a NUL, where a C string would
        // end.
        QString pagina;
        QString texto;
    } casos[] = {
        {"marcas y entidades", QStringLiteral("<html><body><p>Mejora &amp; <b>1</b>;Cable <10m></p></body></html>"),
         QStringLiteral("Mejora & 1;Cable <10m>")},
        {"texto sin marcas", QStringLiteral("  2.5.14\r\n"), QStringLiteral("2.5.14")},
        {"cabecera, título, estilo y guion", QStringLiteral("<head><title>T</title><style>p{}</style></head><body>a<script>if (a<b) x='</p>';"
                                                            "</script >b<SCRIPT>y</SCRIPT>c</body>"),
         QStringLiteral("abc")},
        {"bloques y saltos", QStringLiteral("<p>a</p><p>b<br>c</p>\n<div>d<div>e</div></div>f<br/><br>g"), QStringLiteral("a\nb\nc\nd\ne\nf\n\ng")},
        {"filas y celdas", QStringLiteral("<table><tr><td>1</td><td> 2 </td></tr>\n<tr><th>3</th></tr></table>"), QStringLiteral("1\t2\n3")},
        {"blancos juntos y pre", QStringLiteral("a \n\t b<pre>c\n  d</pre>e"), QStringLiteral("a b\nc\n  d\ne")},
        {"entidades", QStringLiteral("&lt;b&gt; &quot;x&quot; &#65;&#x42;&#X43; &aacute;&Ntilde; &unknown; & &amp &#;"),
         QStringLiteral("<b> \"x\" ABC áÑ &unknown; & &amp &#;")},
        {"referencias no válidas", QStringLiteral("a&#0;b&#xD800;c&#99999999;d"), QStringLiteral("a\uFFFDb\uFFFDc\uFFFDd")},
        {"comentarios", QStringLiteral("a<!-- <p>b</p> -->c<!x>d<?php e ?>f</ g>h"), QStringLiteral("acdfh")},
        {"comentario sin cerrar", QStringLiteral("a<!-- <p>b</p>"), QStringLiteral("a")},
        {"\">\" en un atributo", QStringLiteral("<a title=\"x>y\" href='<p>'>z</a>"), QStringLiteral("z")},
        {"atributo sin cerrar", QStringLiteral("a<b title=\"x>y"), QStringLiteral("a")},
        {"\"<\" que no abre una etiqueta", QStringLiteral("1 < 2 y 3<4, <> </>"), QStringLiteral("1 < 2 y 3<4, <>")},
        {"NUL, TAB, marcas de derecha a izquierda", QStringLiteral("a") + QChar(0) + QStringLiteral("b\tc\u200Fd\u202Ee"),
         QStringLiteral("a\uFFFDb c\u200Fd\u202Ee")},
        {"marcadores y asteriscos", QStringLiteral("<p>%VTA_TOTAL% * %COMP_RS%</p>"), QStringLiteral("%VTA_TOTAL% * %COMP_RS%")},
    };
    for (const auto& c : casos) EXPECT_EQ(texto_de_pagina(c.pagina), c.texto) << c.que;
}

TEST(TextoDePagina, UnaPaginaGrandeDaTodoSuTexto) {
    // The row is 51 characters, so the whole division 174080 / 51 repeats it 3413 times, and the
    // page comes to 174104 characters with its outer tags.
    const QString fila = QStringLiteral("<tr><td>Cable &amp; 10m</td><td>1.234,50</td></tr>\n");
    const QString pagina = QStringLiteral("<html><body><table>") + fila.repeated(170 * 1024 / fila.size()) + QStringLiteral("</table></body></html>");
    ASSERT_GE(pagina.size(), 170 * 1000);
    const QString texto = texto_de_pagina(pagina);
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    // One line per row: the line end in the source after "</tr>" must not add a second break, nor
    // leave an empty line at the end.
    EXPECT_EQ(lineas.size(), 170 * 1024 / fila.size());
    EXPECT_EQ(lineas.first(), QStringLiteral("Cable & 10m\t1.234,50"));
    EXPECT_EQ(lineas.last(), QStringLiteral("Cable & 10m\t1.234,50"));
}

TEST(TextoDePagina, JuegoDeCaracteresQueLaPaginaNombra) {
    using Internet_functions::juego_de_caracteres_de_pagina;
    // Tag and attribute match in any case, and the name comes back in lower case.
    EXPECT_EQ(juego_de_caracteres_de_pagina(u"<html><head><META CHARSET=\"Windows-1252\">"), QStringLiteral("windows-1252"));
    EXPECT_EQ(juego_de_caracteres_de_pagina(u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"),
              QStringLiteral("iso-8859-1"));
    // Neither a meta without a charset nor "charset=" in the body text counts. A null and an empty
    // QString compare equal, so either passes.
    EXPECT_EQ(juego_de_caracteres_de_pagina(u"<meta name=\"x\"><p>charset=utf-8</p>"), QString());
    // A declaration after 2000 blanks is too far into the page to be found; the exact limit is not
    // fixed here.
    EXPECT_EQ(juego_de_caracteres_de_pagina(QString(2000, QLatin1Char(' ')) + QStringLiteral("<meta charset=utf-8>")), QString());
}
