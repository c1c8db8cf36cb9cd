/*
 * Turns the text typed in an article search into one SQL query over xls_listas, its marks and its
 * orders, without running it. The text is escaped, reduced as the settings ask and split into
 * words; each word becomes a LIKE test with its pattern bound, collected in a Condicion whose
 * values stand in the order of its question marks. armar_consulta puts that condition into a UNION
 * of marked favourites and general rows, and con_filtro builds the same query again with a
 * narrowing added. armar_consulta does not check the text itself, so revisar_texto has to come
 * before it.
 */
#include "pricelists/busqueda_articulos.h"

#include <QStringBuilder>
#include <cmath>
#include <optional>
#include <utility>

#include "core/db_functions.h"
#include "core/ini.h"
#include "core/numeros.h"
#include "core/texto.h"

namespace Tab_Listas {
namespace {

using General_Functions::kCrLf;

// Only the exact text "1" switches a setting on; an empty value or any other text counts as off.
bool es_uno(const QString& clave) { return INI_Functions::leer_parametro_ini(clave) == QLatin1String("1"); }

// The searched fields of a lists row joined by blanks, a missing value counting as empty,
// followed by `campos`.
QString campos_buscados(const QString& campos) {
    // One missing value would make the whole joined text NULL, and the row would match no word:
    // hence an IFNULL round each field. The blanks between fields keep a word of plain letters
    // from matching across the end of one field and the start of the next.
    return QStringLiteral("(IFNULL(l.Proveedor,'') || ' ' || IFNULL(l.Grupo,'') || ' ' || IFNULL(l.observaciones,'') || ' ' || "
                          "IFNULL(l.Descripcion,'') || ' ' || IFNULL(l.Marca,'') || ' ' || IFNULL(l.codigo,'') || ' ' || IFNULL(") +
           campos + QStringLiteral(",''))");
}

// A word of the escaped text as the bound pattern: the quotes doubled for the SQL text
// are single again in a value.
QString patron(const QString& palabra) {
    QString valor = palabra;
    valor.replace(QStringLiteral("''"), QStringLiteral("'"));
    return QLatin1Char('%') + valor + QLatin1Char('%');
}

// Empty parts are dropped, so the leading and doubled blanks that quitar_plurales leaves add no
// word. An empty word would become the pattern "%%", which matches everything.
QStringList palabras(const QString& texto) { return texto.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// A 16-bit whole number from a stored setting; nothing when it is not one.
std::optional<int> entero16(const QString& valor) {
    if (!Numeros::es_numerico(valor)) return std::nullopt;
    // A fraction is rounded, not refused: 10.4 counts as 10. The range is checked after rounding,
    // so 32767.6 gives nothing.
    const double n = std::nearbyint(Numeros::a_numero(valor));
    if (n < -32768 || n > 32767) return std::nullopt;
    return int(n);
}

}  // namespace

// A quote comes out doubled, so the result has to go through patron before it is bound:
// "O'HIGGINS" becomes "O''HIGGINS" here and has its single quote back in the pattern.
QString escapar_texto_like(const QString& texto) {
    QString salida;
    salida.reserve(texto.size() + 8);
    for (const QChar c : texto) {
        if (c == QLatin1Char('\'')) salida += QStringLiteral("''");
        else if (c == QLatin1Char('[')) salida += QStringLiteral("[[]");
        else if (c == QLatin1Char(']')) salida += QStringLiteral("[]]");
        else if (c == QLatin1Char('%')) salida += QStringLiteral("[%]");
        else salida += c;
    }
    return salida;
}

// Returns the text in capitals, as the words are compared in capitals. Each needs a blank on both
// sides, so one at the very start or end of the text stays: "cable de red" gives "CABLE RED", but
// "de red" gives "DE RED". One blank is put back so that the neighbours do not run together.
QString quitar_preposiciones(const QString& texto) {
    QString salida = texto.toUpper();
    for (const char* p : {" DE ", " PARA ", " CON ", " / ", " \\ "}) salida.replace(QLatin1String(p), QStringLiteral(" "));
    return salida;
}

// Cuts words to a stem that LIKE then finds inside both singular and plural: "TORNILLOS" gives
// "TORNILLO", and "CABLES" gives "CABL", which is in CABLE and CABLES alike. The result starts
// with a blank, which palabras skips.
QString quitar_plurales(const QString& texto) {
    QString salida;
    for (QString palabra : texto.split(QLatin1Char(' '))) {
        // Short words are kept whole: "GAS" stays, as "GA" would match far too much.
        if (palabra.size() > 3) {
            // ES is tried before S, since a word ending in ES also ends in S and would lose only
            // one letter.
            if (palabra.endsWith(QLatin1String("ES"), Qt::CaseInsensitive)) palabra.chop(2);
            else if (palabra.endsWith(QLatin1Char('S'), Qt::CaseInsensitive)) palabra.chop(1);
        }
        salida += QLatin1Char(' ') + palabra;
    }
    return salida;
}

// Every word must appear somewhere in the joined fields, in any order. `campos` goes into the SQL
// as it is, so it must be an SQL expression and never typed text.
Condicion armar_condicion_busqueda(const QString& texto, const QString& campos) {
    Condicion c;
    const QString campo = campos_buscados(campos);
    for (const QString& p : palabras(texto)) {
        c.sql += QLatin1Char('(') % campo % u" LIKE ? ) AND ";
        c.valores << patron(p);
    }
    // Closes the last AND. A text with no words leaves just "1", which is true for every row.
    c.sql += QStringLiteral("1");
    return c;
}

// Lists the word in capitals first, then its spellings with letters of similar sound exchanged.
// The list is walked while it grows, so changes combine: VACA gives VASA, VAZA and BACA, then VASA
// gives BASA and VAZA gives BAZA, as far as the maximum allows. Each exchange replaces all
// occurrences of the letter at once.
QStringList formas_ortografia(const QString& palabra) {
    static const std::pair<const char*, const char*> kPares[] = {{"S", "C"}, {"S", "Z"}, {"C", "S"}, {"C", "Z"},  {"Z", "S"},
                                                                 {"Z", "C"}, {"V", "B"}, {"B", "V"}, {"LL", "Y"}, {"Y", "LL"}};
    QStringList formas{palabra.toUpper()};
    for (qsizetype i = 0; i < formas.size() && formas.size() < kMaximoFormasOrtografia; ++i) {
        for (const auto& [de, a] : kPares) {
            // Taken as a copy: adding to `formas` below may move its contents, and a reference
            // into it would no longer hold.
            const QString entrada = formas.at(i);
            QString candidata = entrada;
            candidata.replace(QLatin1String(de), QLatin1String(a));
            if (candidata != entrada && !formas.contains(candidata)) {
                formas << candidata;
                // This leaves only the loop over the pairs; the outer loop's own condition then
                // ends the walk.
                if (formas.size() >= kMaximoFormasOrtografia) break;
            }
        }
    }
    return formas;
}

// An SQL expression to be used as `campos`, tied to the lists row through the alias l. An article
// without a comment gives NULL, which campos_buscados turns into an empty text.
QString termino_comentario(bool comentarios) {
    return comentarios ? QStringLiteral(" (SELECT descripcion FROM ") + DB_Functions::tabla_articulos_testigo_externa() +
                             QStringLiteral(" WHERE codigo=l.codigo AND Proveedor = l.Proveedor AND tipo ='U') ")
                       : QStringLiteral(" '' ");
}

// The words are joined by AND and the spellings of each word by OR, so one spelling of every word
// is enough. Each test adds one question mark and one value together, which keeps the two in step.
Condicion armar_condicion_ortografia(const QString& texto, bool comentarios) {
    const QString campo = campos_buscados(termino_comentario(comentarios)) + QStringLiteral(" LIKE ?");
    Condicion c;
    for (const QString& p : palabras(texto)) {
        c.sql += QLatin1Char('(') + campo + QStringLiteral(" OR ");
        c.valores << patron(p);
        const QStringList formas = formas_ortografia(p);
        // Starts at 1 because form 0 is the word itself, already bound above as it was given.
        for (qsizetype i = 1; i < formas.size(); ++i) {
            c.sql += campo + QStringLiteral(" OR ");
            c.valores << patron(formas.at(i));
        }
        // The 0 closes the last OR without making the group true by itself.
        c.sql += QStringLiteral(" 0) AND ");
    }
    c.sql += QStringLiteral("1");
    return c;
}

// For a caller without an AjustesBusqueda at hand: the comments setting is read at each call.
Condicion armar_condicion_ortografia(const QString& texto) {
    return armar_condicion_ortografia(texto, es_uno(QStringLiteral("busqueda_buscar_en_comentarios")));
}

// Reads the settings once into a value that travels with the query, so a rebuild through
// con_filtro works with the same ones. The two combo values stay as text and are turned into
// numbers where they are used.
AjustesBusqueda AjustesBusqueda::leer() {
    AjustesBusqueda a;
    a.limite_caracteres = es_uno(QStringLiteral("busqueda_limite_caracteres"));
    a.limite_caracteres_combo = INI_Functions::leer_parametro_ini(QStringLiteral("busqueda_limite_caracteres_combo"));
    a.ignorar_preposiciones = es_uno(QStringLiteral("busqueda_ignorarPreposiciones"));
    a.terminos_similares = es_uno(QStringLiteral("busqueda_terminos_similares"));
    a.ortografia = es_uno(QStringLiteral("busqueda_ortografia"));
    a.cantidad_resultados = es_uno(QStringLiteral("busqueda_cantidad_resultados"));
    a.cantidad_resultados_combo = INI_Functions::leer_parametro_ini(QStringLiteral("busqueda_cantidad_resultados_combo"));
    a.buscar_en_comentarios = es_uno(QStringLiteral("busqueda_buscar_en_comentarios"));
    a.solo_favoritos = es_uno(QStringLiteral("mostrar_solo_favoritos"));
    return a;
}

// An empty Rechazo means the text can be searched. The length is that of the text as typed, blanks
// included.
Rechazo revisar_texto(const QString& texto, const AjustesBusqueda& ajustes) {
    const QString titulo = QStringLiteral("Búsqueda de Artículos");
    if (texto.isEmpty()) return {QStringLiteral("Por favor ingrese al menos un término en la búsqueda."), titulo};
    if (ajustes.limite_caracteres) {
        // A minimum that is not a whole number is no minimum.
        const std::optional<int> minimo = entero16(ajustes.limite_caracteres_combo);
        // A length equal to the setting is refused too, in line with the message's "más de": with
        // 3, "abc" is too short and "abcd" passes.
        if (minimo && *minimo >= texto.size())
            return {QStringLiteral("El texto a buscar es muy corto. Por favor ingrese un texto de más de ") +
                        ajustes.limite_caracteres_combo + QStringLiteral(" caracteres."),
                    titulo};
    }
    return {};
}

// Prepositions go before plurals: quitar_plurales puts a blank in front of the text, which would
// make a leading "DE" removable as well. With the spelling search on, `campos` is not used; the
// comments setting decides the extra field.
Condicion condicion_de(const QString& texto, const AjustesBusqueda& ajustes, const QString& campos) {
    QString w = escapar_texto_like(texto);
    if (ajustes.ignorar_preposiciones) w = quitar_preposiciones(w);
    if (ajustes.terminos_similares) w = quitar_plurales(w);
    return ajustes.ortografia ? armar_condicion_ortografia(w, ajustes.buscar_en_comentarios)
                              : armar_condicion_busqueda(w, campos);
}

// The tables joined to this must name the lists row l. The branches of the UNION share these
// columns, so a change here reaches all of them alike.
QString columnas_articulo() {
    return QStringLiteral(" l.ID, l.Proveedor, l.Grupo, l.Descripcion, iif(l.Moneda='1' or l.Moneda='101','Pesos',"
                          "iif(l.Moneda='2' or l.Moneda='102','Dolares',l.Moneda)) as MonedaA, l.Marca, l.Precio, l.codigo");
}

ConsultaBusqueda armar_consulta(const QString& texto, const AjustesBusqueda& ajustes, const QString& caption,
                                const Condicion& filtro, const TablasMarcas& tablas) {
    ConsultaBusqueda consulta;
    consulta.texto = texto;
    consulta.ajustes = ajustes;
    consulta.caption_previo = caption;
    // Table names cannot be bound as values and are joined into the SQL, so TablasMarcas must
    // carry names the program made. An empty one falls back to the usual table.
    const QString marcas = tablas.marcas.isEmpty() ? DB_Functions::tabla_articulos_testigo_externa() : tablas.marcas;
    const QString pedidos = tablas.pedidos.isEmpty() ? DB_Functions::tabla_pedidos_externa() : tablas.pedidos;

    // Row limit: a limited search leaves the button offering all rows next time.
    qint32 n = kSinLimite;
    consulta.caption = caption;
    if (caption == kCaptionBuscar) {
        const std::optional<int> limite =
            ajustes.cantidad_resultados ? entero16(ajustes.cantidad_resultados_combo) : std::nullopt;
        if (limite) {
            // One row more than the limit is asked for: a setting of 50 gives LIMIT 51 in the SQL
            // and 50 in consulta.limite.
            n = *limite + 1;
            consulta.caption = kCaptionBuscarTodos;
        }
    } else {
        consulta.caption = kCaptionBuscar;
    }
    consulta.limite = n - 1;

    const Condicion cond = condicion_de(texto, ajustes);
    if (!ajustes.ortografia) {
        // The plain condition on the listed fields: what a narrowing can pre-select.
        for (const QVariant& v : cond.valores) consulta.patrones << v.toString();
    }

    // The text is some kilobytes made at every search: each part is joined in one piece
    // (`%`), not through a copy for every `+`.
    const QString columnas = columnas_articulo() % u", " % kCrLf;
    // With solo_favoritos the other four marks become constant zeros and their subqueries are
    // spared; the rows are not restricted by it here. The names and order must stay the same in
    // both forms, as a UNION matches columns by position.
    const QString listaMarcas =
        ajustes.solo_favoritos
            ? QStringLiteral(" 0 as centinela, 0 as testigo, 0 as Pedido_Pendiente, 0 as Pedido ")
            : kCrLf % u" (select count(*) from " % marcas %
                  u" t where (l.proveedor = t.proveedor AND l.codigo <> '' AND l.codigo = t.codigo and t.tipo = 'C')) as centinela, " %
                  kCrLf % u" (select count(*) from " % marcas %
                  u" t where (l.proveedor = t.proveedor AND l.codigo <> '' AND l.codigo = t.codigo and t.tipo = 'T')) as testigo, " %
                  kCrLf % u" (select count(*) from " % pedidos %
                  u"  p where (l.proveedor = p.proveedor AND l.codigo <> '' AND l.codigo = p.codigo AND l.descripcion = p.descripcion "
                  u"AND l.grupo = p.grupo AND p.Estado = 'Pedido Pendiente')) as Pedido_Pendiente, " %
                  kCrLf % u" (select count(*) from " % pedidos %
                  u"  p where (l.proveedor = p.proveedor AND l.codigo <> '' AND l.codigo = p.codigo AND l.descripcion = p.descripcion "
                  u"AND l.grupo = p.grupo AND p.Estado = 'Pedido')) as Pedido " %
                  kCrLf;
    const QString selectFavoritos = columnas % kCrLf % u" 1 as favorito," % listaMarcas;
    // The favourite mark is counted here and a constant 1 in selectFavoritos. An article with one
    // such mark gets 1 in both, so its two rows are equal and the UNION keeps one.
    const QString selectGeneral = columnas % kCrLf % u" (select count(*) from " % marcas %
                                  u" t where (l.proveedor = t.proveedor AND l.codigo <> '' AND l.codigo = t.codigo and t.tipo = 'F')) as favorito, " %
                                  listaMarcas;
    const QString origenFavoritos = u" FROM xls_listas AS l INNER JOIN " % marcas %
                                    u" AS atest ON (l.proveedor = atest.proveedor AND l.codigo <> '' AND l.codigo = atest.codigo and atest.tipo = 'F')" %
                                    kCrLf;
    const QString origenPlano = u" FROM xls_listas AS l" % kCrLf;

    // The condition of a branch that reads the lists by the words, narrowed when asked.
    QString where = cond.sql;
    QVariantList valoresWhere = cond.valores;
    if (!filtro.sql.isEmpty()) {
        where = QLatin1Char('(') % cond.sql % u") AND " % filtro.sql;
        // The filter's values go last, as its SQL stands after the condition's.
        valoresWhere += filtro.valores;
    }
    const QString limite = QString::number(n);

    QString& sql = consulta.sql;
    sql = u"SELECT " % selectFavoritos % kCrLf % origenFavoritos % kCrLf % u" WHERE " % kCrLf % where % kCrLf % u" UNION " % kCrLf;
    // Values are added in the order their question marks appear in the SQL: the favourites' branch
    // first, then the general one. `where` is used twice, so its values are bound twice.
    consulta.valores += valoresWhere;
    // The inner SELECT gives this branch an ORDER BY and LIMIT of its own, which a UNION takes
    // only at its end. The favourites' branch has no limit, so matching favourites are listed
    // however many there are.
    const QString general = u"SELECT * FROM (SELECT " % selectGeneral % kCrLf % origenPlano % kCrLf % u" WHERE " % kCrLf % where %
                            u" ORDER BY l.ID LIMIT " % limite % u")";
    if (!ajustes.buscar_en_comentarios) {
        sql += QLatin1Char(' ') % general;
        consulta.valores += valoresWhere;
    } else {
        const QString origenComentarioFavorito =
            u"   FROM ((xls_listas AS l INNER JOIN " % marcas %
            u" AS atest ON (l.proveedor = atest.proveedor AND l.codigo <> '' AND l.codigo = atest.codigo and atest.tipo = 'F') ) INNER JOIN " %
            marcas %
            u" AS ate ON ( ate.tipo ='U' AND ate.descripcion = atest.descripcion AND ate.codigo=atest.codigo AND ate.proveedor = atest.proveedor)) ";
        // Comments are matched against the whole text as one pattern, not word by word, and the
        // narrowing does not apply to this branch.
        const QString origenComentario =
            u" FROM   xls_listas AS l INNER JOIN " % marcas %
            u" AS ate ON ( ate.tipo ='U' AND ate.descripcion like ? AND ate.codigo=l.codigo AND ate.proveedor = l.proveedor)";
        // The general rows and those found by comment are limited once more together, so the two
        // give no more than one limit's worth of rows.
        sql += u"SELECT " % selectFavoritos % kCrLf % origenComentarioFavorito % kCrLf % u" UNION " % kCrLf %
               u" SELECT * FROM (SELECT * FROM (" % general % u" UNION " % kCrLf % u"SELECT " % selectGeneral % kCrLf % origenComentario %
               kCrLf % u" ) ORDER BY ID LIMIT " % limite % u")";
        consulta.valores += valoresWhere;
        // The comment's question mark comes last in the SQL. A plain two-word search without a
        // filter binds 2 + 2 + 1 = 5 values.
        consulta.valores << patron(escapar_texto_like(texto));
    }
    sql += u" ORDER BY favorito DESC, ID";
    return consulta;
}

// Passes the caption from before the search, not the new one. A limited search has already turned
// its caption to kCaptionBuscarTodos, and building from that would take the other path and lose
// the row limit.
ConsultaBusqueda con_filtro(const ConsultaBusqueda& consulta, const Condicion& filtro, const TablasMarcas& tablas) {
    return armar_consulta(consulta.texto, consulta.ajustes, consulta.caption_previo, filtro, tablas);
}

}  // namespace Tab_Listas
