#pragma once
// Fault tests kill a program in the middle of its work: the program is the test program
// itself run again, told by its environment what to do, in a disabled test of its own
// (the child) that prints "HIJO EMPIEZA" when its work starts and "HIJO LISTO <ms>" when
// it ends. Whatever the child writes to its standard error is read: a sanitizer's report
// there, or an end the test did not ask for (a crash, a failed child test), fails the test.
#include <QByteArray>
#include <QMap>
#include <QString>

namespace Proceso_Hijo {

// Runs this test program's disabled test `prueba` ("Suite.DISABLED_Hijo") with the extra
// environment `entorno`; with `demora` >= 0 it is killed with SIGKILL that many
// milliseconds after its work began. True when it finished its work by itself. A child
// that ends by itself and not cleanly (a signal, a non-zero exit), or whose standard error
// holds a sanitizer's report, fails the calling test (killed or not).
bool ejecutar(const QString& prueba, const QMap<QString, QString>& entorno, int demora, QString* salida = nullptr);

// The report a sanitizer (AddressSanitizer, UndefinedBehaviorSanitizer, …) left in a
// process's output, from its first line on; empty when there is none.
QString informe_sanitizador(const QByteArray& salida);
// Fails the calling test when `salida`, the output of a program it started (`programa`),
// holds a sanitizer's report, quoting it.
void revisar_salida(const QString& programa, const QByteArray& salida);

// For the child: the markers around its work.
void empezar();
void terminar();

// How long the child's work took, as it reported.
int milisegundos(const QString& salida);

// The random seed of a fault test: BRISOLVEK_SEMILLA when set (to repeat a run), printed.
unsigned semilla();

}  // namespace Proceso_Hijo
