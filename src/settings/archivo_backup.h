#pragma once
// The backup file "Backup_Brisolvek_yyyyMMdd.zvqabup": a consistent copy of the customer
// database plus the table Brisolvek_INI holding the configuration text. It is written under
// a temporary name in the chosen folder, checked, and only then renamed over its final name,
// so the final name is either absent or a complete backup. Widget-free.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

#include "core/errores.h"

namespace Backup_Brisolvek {

inline const QString kMarcaNombre = QStringLiteral("Backup_Brisolvek");
inline const QString kTablaIni = QStringLiteral("Brisolvek_INI");
inline const QString kClaveUltimoBackup = QStringLiteral("ultimo_backup");

// The column of Brisolvek_INI with the summary of the configuration text saved (SHA-256 of
// its UTF-8 bytes, in hexadecimal): a restore compares it. Backups of earlier versions lack it.
inline const QString kColumnaResumenIni = QStringLiteral("INI_SHA256");
QString resumen_configuracion(const QByteArray& texto);

// Whether a configuration text ends on a whole line: a line end, or a last line that is a
// section, a comment or a key with "=". A text cut at a random byte seldom does.
bool termina_entera(const QByteArray& texto);

// "Backup_Brisolvek_" + fecha as yyyyMMdd + ".zvqabup".
QString nombre_backup(const QDate& fecha);

// A backup that could not be written; descripcion() is the reason in the user's words.
class ErrorBackup : public ErrorBrisolvek {
public:
    explicit ErrorBackup(const QString& motivo) : ErrorBrisolvek(kArchivo, motivo, QStringLiteral("Backup")) {}
};

// The configuration text of a file as it is stored (UTF-8, or Windows-1252 as earlier
// versions wrote it), without the tax authority's access ticket (FE_token and FE_sign kept
// empty). Throws ErrorBackup when the file cannot be read.
QString texto_configuracion(const QString& ruta);

// Writes the backup of `base_clientes` and the configuration text `texto_ini` as `destino`:
// a consistent copy through the engine's online backup, then Brisolvek_INI with one row,
// with the text's summary, the whole file checked (quick_check, the row equal to the text),
// then renamed into place.
// Throws ErrorBackup; after a failure nothing is left but what stood under `destino` before.
// A copy that fails its check because `base_clientes` itself is damaged says so, and what
// to do. `avance`, when given, hears what is being done and how far (`hecho` of `total`)
// at most every few tenths of a second.
using Avance = std::function<void(const QString& paso, qint64 hecho, qint64 total)>;
void escribir_backup(const QString& base_clientes, const QString& texto_ini, const QString& destino, const Avance& avance = {});

// Date and time in the regional general form (short date, blank, long time), as
// ultimo_backup is stored, and read back from that form or another stored date form.
QString texto_fecha_hora(const QDateTime& momento);
std::optional<QDateTime> leer_fecha_hora(const QString& texto);

// The reminder for the stored ultimo_backup at `ahora`: its message, or "" when none is due.
QString mensaje_recordatorio(const QString& ultimo_backup, const QDateTime& ahora);

}  // namespace Backup_Brisolvek
