#pragma once
// The program's top-level windows, shown or hidden, as QApplication::topLevelWidgets()
// lists them. Qt finds them by looking at every widget of the program, each a cold read of
// memory: some 60 µs with every tab loaded, twice for every search. Here they are kept in
// a list as they come and go, seen from the events Qt sends every widget when it is made
// (Create) and when its parent or window flags change (ParentChange).
#include <QList>

class QWidget;

namespace General_Functions {

// Empty without a QApplication; from a thread other than its own, Qt's walk.
QList<QWidget*> ventanas_cargadas();

}  // namespace General_Functions
