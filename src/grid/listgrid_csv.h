#pragma once
// What ListGrid::ExportGrid and the saved column layout use of the platform: the user's
// desktop folder, opening a file with its program, and the per-user settings store.
#include <QString>
#include <QStringView>

class QSettings;

namespace ListGridCsv {

// The current user's desktop folder (created when missing); on failure the message
// "Unknown error" and the empty text.
QString GetDesktopFolder();
// Tests only: the folder GetDesktopFolder answers instead of the desktop ("" restores it).
void fijar_carpeta_escritorio_pruebas(const QString& carpeta);

// Opens the file with the program registered for its type; "Unable to open target file."
// when that fails.
void OpenWithShell(const QString& ruta);

// A cell as one field of the export's line: its commas and line breaks, which would end the
// field or the line, written as spaces.
QString texto_campo(QStringView celda);

// The single-precision text of a number as the settings store keeps widths: up to 7
// significant digits, the regional decimal separator.
QString texto_simple(double valor);

}  // namespace ListGridCsv
