#pragma once
// The search index: a derived file of the working folder holding the trigrams of every
// lists row's searched text, stamped with the lists file it came from. It only narrows
// the rows the search's own condition then decides on, so a search gives the same rows
// with or without it. Built off the window thread into a temporary file and moved into
// place whole; the lists file itself is never written.
#include <QString>
#include <QStringList>

#include "pricelists/busqueda_articulos.h"

namespace DB_Functions {
class Conexion;
}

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

// The FTS query that pre-selects the rows the LIKE patterns can match: the trigrams of
// every plain run of three or more characters of every pattern; "" when no pattern has
// one (words too short, only wildcards or sets, or characters the index folds otherwise).
QString consulta_trigramas(const QStringList& patrones);

// The narrowing for a search on `conexion` (the lists database): the index attached and
// current, and the patterns giving trigrams. An empty condition when the index cannot
// narrow (then a stale or unreadable index is set for rebuilding).
Condicion filtro(DB_Functions::Conexion& conexion, const QStringList& patrones);

}  // namespace Tab_Listas::Indice_Busqueda
