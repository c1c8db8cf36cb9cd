#pragma once
// Word-processor documents as zip containers: the main text read from a template, and a
// new document written from the template with that part replaced. The template is only
// read. Failures throw ErrorBrisolvek with the reason in words.
#include <QByteArray>
#include <QString>

namespace Documento_Word {

inline const QString kParteDocumento = QStringLiteral("word/document.xml");

// The largest main text a template may hold, uncompressed.
inline constexpr qint64 kMaximoParteDocumento = 32 * 1024 * 1024;

// The part "word/document.xml" of the template. Fails for a file that cannot be read, an
// empty file, a binary document of the older format, a damaged container, one without that
// part or with one larger than kMaximoParteDocumento.
QByteArray leer_documento(const QString& plantilla);

// Writes `destino`: every part of the template copied unchanged except the main text,
// which becomes `documento`. A macro-enabled document or a template is saved as a plain
// document (its macros left out). The file is written under a temporary name in the
// destination's folder and renamed into place; after a failure nothing is left there.
// A file already under `destino` is never replaced: the document then takes the first free
// name of "<name> (2).docx", "<name> (3).docx"… Answers the full name it was saved under.
QString guardar_documento(const QString& plantilla, const QByteArray& documento, const QString& destino);

}  // namespace Documento_Word
