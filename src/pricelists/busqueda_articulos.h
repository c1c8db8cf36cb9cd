#pragma once
// The article search of the "Listas" tab without windows: the text functions that turn
// the typed words into a condition, and the one query over the lists table with the
// shop's marks and orders. Typed text never enters the SQL: every word's LIKE pattern is
// a bound value, in the order of the "?" placeholders.
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace Tab_Listas {

// A WHERE condition with the values of its "?" placeholders, in order.
struct Condicion {
    QString sql;
    QVariantList valores;
};

// The first cell of the results grid's more-results row.
inline const QString kFilaMasResultados = QStringLiteral("...BRISOLVEK...");
inline const QString kCaptionBuscar = QStringLiteral("Buscar");
inline const QString kCaptionBuscarTodos = QStringLiteral("Buscar Todos");
// Rows of a search without limit, plus one.
inline constexpr qint32 kSinLimite = 100001;
// The most spelling forms tried for one word (the word itself included).
inline constexpr int kMaximoFormasOrtografia = 32;

// Quotes doubled; then every "[", "]" and "%" becomes the one-character set that matches
// it literally ("[[]", "[]]", "[%]"). "_" stays a wildcard.
QString escapar_texto_like(const QString& texto);
// Upper-cased; " DE ", " PARA ", " CON ", " / " and " \ " become one blank each.
QString quitar_preposiciones(const QString& texto);
// Rebuilt as a blank before every word; words longer than 3 characters lose a final
// "ES", else a final "S" (any case).
QString quitar_plurales(const QString& texto);
// Every word (split at blanks, empty ones skipped) anywhere in supplier, group,
// observations, description, brand and code joined with `campos` (an SQL text expression
// of the row; "''" for none). The word's pattern is bound, its doubled quotes made single.
Condicion armar_condicion_busqueda(const QString& texto, const QString& campos);
// The shop's own comment of the row `l` as a text term of a condition (`comentarios`), or
// the empty literal " '' ".
QString termino_comentario(bool comentarios);
// The same with the spelling variants of every word (S/C/Z, V/B, LL/Y), at most
// kMaximoFormasOrtografia forms a word; `comentarios` adds the shop's own comment.
Condicion armar_condicion_ortografia(const QString& texto, bool comentarios);
// The same, reading busqueda_buscar_en_comentarios.
Condicion armar_condicion_ortografia(const QString& texto);
// The spelling forms of one word, upper-cased, the word first.
QStringList formas_ortografia(const QString& palabra);

// The search settings, read at every search ("1" switches on).
struct AjustesBusqueda {
    bool limite_caracteres = false;
    QString limite_caracteres_combo;
    bool ignorar_preposiciones = false;
    bool terminos_similares = false;
    bool ortografia = false;
    bool cantidad_resultados = false;
    QString cantidad_resultados_combo;
    bool buscar_en_comentarios = false;
    bool solo_favoritos = false;

    static AjustesBusqueda leer();
};

// The refusal of a text before any search, or nothing.
struct Rechazo {
    QString texto;
    QString titulo;
};
// "Por favor ingrese al menos un término…" for an empty text; the too-short message when
// the minimum is on and the text is not longer than it. Empty texto when accepted.
Rechazo revisar_texto(const QString& texto, const AjustesBusqueda& ajustes);

// The shop's marks and orders tables as the query names them; empty names the customer
// database's own (through the reference helpers).
struct TablasMarcas {
    QString marcas;
    QString pedidos;
};

// The search's query, its limit and the button's next caption.
struct ConsultaBusqueda {
    QString sql;
    QVariantList valores;
    qint32 limite = kSinLimite - 1;  // article rows shown apart from favourites
    QString caption;                 // of Btn_BuscarListas after this run
    // The words' LIKE patterns when the condition is the plain all-words one on the
    // listed fields alone (what the search index can narrow); empty otherwise.
    QStringList patrones;
    // What the query was built from, to build it again narrowed.
    QString texto;
    AjustesBusqueda ajustes;
    QString caption_previo;
};

// The condition of the typed text under the settings (escaped, prepositions, plurals,
// spelling); `campos` is joined to the searched fields of the all-words condition (the
// spelling condition decides on the comment by itself).
Condicion condicion_de(const QString& texto, const AjustesBusqueda& ajustes, const QString& campos = QStringLiteral("''"));

// The article columns 0 to 7 of the query (ID, supplier, group, description, currency
// as "Pesos"/"Dolares"/the code, brand, price, code) of the lists row `l`.
QString columnas_articulo();

// The whole query for the typed text. `caption` is the button's caption now; `filtro`,
// when not empty, is an SQL condition on l.ID added to every branch that reads the
// lists by the condition (the search index's narrowing), with its own values; `tablas`
// names copies of the marks and orders to read instead of the customer database's.
ConsultaBusqueda armar_consulta(const QString& texto, const AjustesBusqueda& ajustes, const QString& caption,
                                const Condicion& filtro = {}, const TablasMarcas& tablas = {});
// The same query narrowed by `filtro` and reading `tablas`.
ConsultaBusqueda con_filtro(const ConsultaBusqueda& consulta, const Condicion& filtro, const TablasMarcas& tablas = {});

}  // namespace Tab_Listas
