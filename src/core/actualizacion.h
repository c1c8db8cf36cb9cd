#pragma once
// The online update of the program.
//
// The update button `Command_actualizar` carries the state: "Instalar" means a verified
// download waits in "prg_download.tmp"; any other caption means the next press checks
// the server. Downloaded code is fetched only over https (certificate checks on), is
// kept only when its length matches the size the server announces, and is started only
// after the user agreed to install it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace Internet_functions {

// Pressing the update button: checks for a newer version, offers its download, or
// (button "Instalar") installs the waiting one and ends the program.
void buscar_actualizacion();

// Whether "prg_download.tmp" is a download that passed the size check (and has not
// changed since): the only kind the update button may offer to install.
bool descarga_lista_para_instalar();

// Writes (or overwrites) "update.bat" in the working folder: the batch file that waits
// for the program to end, replaces "Brisolvekv2.exe" with "prg_download.tmp" and starts
// it. Its fourteen lines are fixed. A file that cannot be written throws ErrorBrisolvek.
void crear_update_bat();

// The fixed text of "update.bat", every line ended by CR LF.
QByteArray texto_update_bat();

// The script that installs here, in the same steps: wait for the program (process id
// $2) to end, remove the program file $1, move "prg_download.tmp" of the working folder
// in its place and start it. Written as "update.sh" beside "update.bat".
QByteArray texto_script_instalacion();

// A version text as its numbers, major first ("2.6.0" → 2, 6, 0); nullopt unless it is
// one or more groups of digits separated by single dots.
std::optional<QList<qint64>> leer_version(const QString& texto);
// Compares two versions part by part as numbers (missing parts count as 0): negative,
// 0 or positive as a is older, the same or newer than b; nullopt when either is not a version.
std::optional<int> comparar_versiones(const QString& a, const QString& b);

// Settings of "PARAMETROS" that remember the verified download: its size and version.
inline const QString kClaveTamanoDescarga = QStringLiteral("actualizacion_tamano");
inline const QString kClaveVersionDescarga = QStringLiteral("actualizacion_version");

// Switches for tests only; nothing in the program or its settings calls them.
namespace pruebas {
// Lets program and component downloads use plain http (the local test server).
void permitir_descargas_http(bool permitir);
// Replaces the start of the install script (programa, argumentos, carpeta) → started.
void fijar_inicio_proceso(std::function<bool(const QString&, const QStringList&, const QString&)> iniciar);
// Replaces the immediate end of the program after the install script has started.
void fijar_fin_programa(std::function<void()> terminar);
}  // namespace pruebas

// Whether downloaded code may come from url (https, unless a test allowed http).
bool descarga_segura(const QString& url);

}  // namespace Internet_functions
