#pragma once
// Uploads to the maker's web server: the log file for support, and an invoice facsimile
// whose public link the share links send on. Each is one multipart/form-data POST with
// one file part named "uploadfile"; each endpoint receives the layout of its own form.
#include <QByteArray>
#include <QString>

namespace Internet_functions {

// Sends "Brisolvek.log" to "/upload_errors.php?id=" + the installation identifier and
// tells the user the outcome. Success only when the server accepted it (2xx).
void upload_log_file();

// Sends the file archivo of the "Facturas" folder to "/upload_factura.php?cliente=" +
// the shop name; the server's link, or "ERROR" (after a message) when it failed.
QString upload_factura(const QString& archivo);

// POSTs the file at ruta in the log's layout. True when the server answered 2xx;
// otherwise false, with the reason in detalle when given.
bool upload_file_multipart(const QString& url, const QString& ruta, QString* detalle = nullptr);

// POSTs the file at ruta in the facsimile's layout: the body of a 200 answer, "ERROR"
// for any other status. A failed exchange or an unreadable file throws ErrorBrisolvek.
QString upload_file_winhttp(const QString& url, const QString& ruta);

// The whole file as text (throws ErrorBrisolvek when it cannot be read).
QString leer_archivo_completo(const QString& ruta);

// The two bodies, byte for byte.
QByteArray cuerpo_multipart_log(const QString& ruta, const QByteArray& contenido);
QByteArray cuerpo_multipart_factura(const QString& ruta, const QByteArray& contenido);
// The part of a path after its last "/" or "\" (the whole path when it has neither).
QString nombre_para_subida(const QString& ruta);

inline const QByteArray kLimiteLog = "3fbd04f5-b1ed-4060-99b9-fca7ff59c113";
inline const QByteArray kLimiteFactura = "AaB03x";

}  // namespace Internet_functions
