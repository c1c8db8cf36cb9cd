#pragma once
// The configuration store "Config.zvqa" of the working folder, with the rules of a
// private-profile file: section and key matched without regard to case, blanks around
// keys and values ignored, missing reads as "", at most 1023 characters returned. A line
// ends at CR LF, LF or a CR alone, and a write keeps each line's own end.
// Every read goes to the file (but within a PasoDeLectura), every write reaches it at once.
// A file that is not valid UTF-8 (as earlier Windows versions wrote it) reads as
// Windows-1252; a write keeps the file's encoding and every line it does not replace.
#include <QList>
#include <QPair>
#include <QString>

namespace INI_Functions {

inline constexpr int kLargoMaximoValor = 1023;

QString leer_ini(const QString& seccion, const QString& clave);
void escribir_ini(const QString& seccion, const QString& clave, const QString& valor);
QString leer_parametro_ini(const QString& clave);
void grabar_parametro_ini(const QString& clave, const QString& valor);

// The same rules on any file (the backup and tests use them).
QString leer_ini_archivo(const QString& archivo, const QString& seccion, const QString& clave);
// Writes through a temporary file and a rename, so a crash or a full disk never
// leaves a truncated file behind; the file is its owner's alone. Returns false when the
// file could not be written (the old one is kept), with the system's error number in
// `error` when given. escribir_ini logs such a failure and tells the user its cause.
bool escribir_ini_archivo(const QString& archivo, const QString& seccion, const QString& clave, const QString& valor,
                          int* error = nullptr);

// A configuration text with the keys of `seccion` set as a write would set them, every
// other line kept; in the text's own encoding.
QByteArray texto_con_valores(const QByteArray& texto, const QString& seccion, const QList<QPair<QString, QString>>& valores);
// Whether the text holds the section (a configuration of this program holds "PARAMETROS").
bool tiene_seccion(const QByteArray& texto, const QString& seccion);

// Why a configuration text would not read as the settings of this program: empty, a NUL
// byte (no text file holds one: zeros or binary noise), or no [PARAMETROS] section; ""
// when it reads.
QString dano_configuracion(const QByteArray& texto);
// The same for the file "Config.zvqa" itself, and a last line without its line end: every
// write of the file ends each line, so such a file was cut short (and every setting after
// the cut would read as its factory value).
QString dano_archivo_configuracion(const QByteArray& bytes);

QString ruta_configuracion();

// One step of the program that reads several settings at once (a search with its article
// and prices): its first read looks at the file, and its later reads answer from what the
// file held then, without looking at it again. A write within the step reaches the file and
// is read back. A step begun within a step is part of it. Outside a step every read looks at
// the file.
class PasoDeLectura {
public:
    PasoDeLectura();
    ~PasoDeLectura();
    PasoDeLectura(const PasoDeLectura&) = delete;
    PasoDeLectura& operator=(const PasoDeLectura&) = delete;
};

// Switches for tests only; nothing in the program or its settings calls them.
namespace pruebas {
// Judges whether a file's stamp has settled by a clock this many seconds ahead of the
// system's: a file written just now counts as written that long ago (0 gives the real clock
// back).
void adelantar_reloj(int segundos);
}  // namespace pruebas

}  // namespace INI_Functions
