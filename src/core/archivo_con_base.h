#pragma once
// A file replaced together with a change of a database, as one step: the new file is
// written whole beside its place and marked with the database's change counter before
// the change is committed; after the commit it is renamed into place. A kill between the
// two leaves both marks, and the next start decides by the database itself: committed
// (its counter moved on) puts the new file in place, not committed removes it. So the
// file and the database are both old or both new. Failures are the system's error
// numbers (Escritura_Archivos::causa words them).
#include <QByteArray>
#include <QString>

namespace Archivo_Con_Base {

// Before the database change begins: `datos` written whole as the pending `destino`, then
// the mark with the counter of the database file `base`. 0, or the error (nothing left).
int preparar(const QString& destino, const QByteArray& datos, const QString& base);
// After the commit: the pending file in place of `destino`, then the mark removed.
int completar(const QString& destino);
// The change failed: the pending file and its mark removed.
void descartar(const QString& destino);

// At the start, before anything reads `destino`: finishes or undoes a replacement a kill
// interrupted. Answers true when it put a pending file in place.
bool resolver(const QString& destino, const QString& base);

}  // namespace Archivo_Con_Base
