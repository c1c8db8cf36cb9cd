#pragma once
// The log file "Brisolvek.log" of the working folder: one line per event,
// "[" date " " time "] [" tag "] - " message ".", opened and closed for every line.
#include <QString>
#include <QStringList>

#include "core/errores.h"

namespace General_Functions {

// The log file could not be written; descripcion() names the file and the cause in words.
class ErrorLog : public ErrorBrisolvek {
public:
    explicit ErrorLog(const QString& descripcion) : ErrorBrisolvek(kArchivo, descripcion, QStringLiteral("escribir_log")) {}
};

// What the user reads of a log that cannot take a line (descripcion: ErrorLog's): the file
// and the cause, and that what was being done stopped there.
QString texto_error_log(const QString& descripcion);
// Tells it in a box (no log line).
void avisar_error_log(const ErrorLog& error);

// Appends one line. An empty message writes nothing. Kind "E" lights the error
// indicator first and then ignores every failure; for the other kinds a file that
// cannot be written throws ErrorLog.
void escribir_log(const QString& mensaje, const QString& tipo);
// The same with the kind as a letter ("I", "E", "A"), as most callers write it.
inline void escribir_log(const QString& mensaje, const char* tipo) { escribir_log(mensaje, QString::fromLatin1(tipo)); }

// Once per run, before any other line: restarts the file (copy to "Brisolvek.old")
// when it has reached 100000 bytes, then writes the start line. Never fails.
void iniciar_log(const QString& mensaje, const QString& tipo);

// The tag a kind letter is written with ("I" → "INF", "T" → empty, unknown kinds as given).
QString etiqueta_log(const QString& tipo);

// Secrets never reach the log: every registered value is replaced by its mask.
inline const QString kMascaraSecreto = QStringLiteral("[PASSWORD_BRISOLVEK]");
void registrar_secreto(const QString& valor, const QString& mascara = kMascaraSecreto);
void olvidar_secreto(const QString& valor);
// The message as escribir_log writes it: secrets masked, then CR LF pairs removed twice,
// "," → ";;", and a line break left written as "\r" or "\n" (one event, one line).
QString preparar_mensaje_log(const QString& mensaje);

inline constexpr qint64 kTamanoMaximoLog = 100000;
QString ruta_log();
QString ruta_log_anterior();

}  // namespace General_Functions
