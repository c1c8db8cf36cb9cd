#pragma once
// The search index: a derived file of the working folder holding the trigrams of every
// lists row's searched text, stamped with the lists file it came from. It only narrows
// the rows the search's own condition then decides on, so a search gives the same rows
// with or without it. Built off the window thread into a temporary file and moved into
// place whole; the lists file itself is never written.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "pricelists/busqueda_articulos.h"

struct sqlite3;

namespace Tab_Listas::Indice_Busqueda {

inline const QString kArchivo = QStringLiteral("Brisolvek.indice");
// Schema name of the index attached to a search's connection.
inline const QString kEsquema = QStringLiteral("bvk_indice");

// The stamp of the lists file as it is now ("" when it is missing).
QString sello_listas();

// Builds the index for the lists file now, on the calling thread; false on failure (the
// index then stays as it was). Used by the background build and by tests.
bool construir();

// Starts a build on a thread of its own when the index is missing, stale or unreadable
// and no build is running. Answers at once.
void actualizar_en_segundo_plano();
// Waits for a running build to end (tests, shutdown).
void esperar();
// Moves a damaged index aside (it is rebuilt by the next actualizar_en_segundo_plano).
void apartar();

// The trigrams of every plain run of three or more characters of each LIKE pattern, lower
// case as the index keeps them, each once (at most 16 in all); an empty list for a
// pattern without any (word too short, only wildcards or sets, or characters the index
// folds otherwise).
QList<QStringList> trigramas_de(const QStringList& patrones);

// The FTS query of all those trigrams; "" when there is none.
QString consulta_trigramas(const QStringList& patrones);

// The FTS query that narrows best for its cost: each pattern's rarest trigram, joined
// from the rarest on while it is expected to rule out more rows than it adds entries to
// read. `filas` tells in how many of the `total` rows a trigram occurs. "" when no
// pattern has a trigram.
QString consulta_elegida(const QStringList& patrones, const std::function<qint64(const QString&)>& filas, qint64 total);

// The narrowing for a search on `base` (a connection to the lists database): the index
// attached as kEsquema and current, and the patterns giving trigrams. The index stays
// attached (for the next searches too, while its file stays the same) until soltar().
// An empty condition when the index cannot narrow (then a stale or unreadable index is
// set for rebuilding).
Condicion filtro(sqlite3* base, const QStringList& patrones);
// The same with the lists file's stamp the caller has just read (sello_listas()).
Condicion filtro(sqlite3* base, const QStringList& patrones, const QString& sello_listas);
// The statement reading `columnas` of the lists rows `l` a narrowing gives (its values bound
// as they are), in ID order as the index keeps its rows: the rows come one by one as they
// are stepped, so a reading that stops after a few rows reads only those, however many the
// narrowing holds (its `sql` as a condition gathers them all first).
QString lectura_ordenada(const QString& columnas);
// Detaches the index from `base` when it is attached.
void soltar(sqlite3* base);

}  // namespace Tab_Listas::Indice_Busqueda
