#pragma once
// Links: percent-encoding as the maker's server and the mail and chat pages receive it
// (Windows-1252 byte values), and the share links that send a customer the link to an
// uploaded invoice facsimile by web mail or by WhatsApp.
#include <QString>

namespace General_Functions {

// Keeps the characters of "0-9 A-Z Ñ a-z áéíóúñ : / . ? = _ - $ ( ) { } ~ &"; every other
// character becomes "%" and the two upper-case hex digits of its Windows-1252 code
// (a blank %20, CR LF %0D%0A, "É" %C9; a character outside the code page "?", %3F).
QString codificar_url(const QString& texto);

}  // namespace General_Functions

namespace Internet_functions {

inline const QString kPaginaCorreo = QStringLiteral("https://mail.google.com/mail/u/0/");
inline const QString kPaginaWhatsapp = QStringLiteral("https://api.whatsapp.com/send");

enum class MedioEnvio { Correo, Whatsapp };

// A value placed in a link's query: codificar_url, and also "&" and "=", so that no
// value can add or cut the link's parameters.
QString codificar_valor_enlace(const QString& valor);

// The message to the customer (CR LF between lines, none after the last).
QString mensaje_factura(const QString& link, const QString& cliente, const QString& comercio, MedioEnvio medio);

// The web-mail compose page for destino, with the shop's subject and the message.
QString enlace_correo(const QString& destino, const QString& comercio, const QString& mensaje);
// The click-to-chat page for telefono with the message.
QString enlace_whatsapp(const QString& telefono, const QString& mensaje);

// Open the compose or chat page, with the shop name of the lists database, through
// the dialog service; nothing is logged and a page that cannot be opened is not reported.
void enviar_factura_por_mail(const QString& link, const QString& cliente, const QString& destino);
void enviar_factura_por_whatsapp(const QString& link, const QString& cliente, const QString& telefono);

}  // namespace Internet_functions
