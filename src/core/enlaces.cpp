/*
 * Builds the web-mail and WhatsApp links that carry an invoice link to a customer, and hands them
 * to the dialog service to be opened. The two sending functions take the shop name, compose the
 * message with it, and pass message and recipient to the matching link builder. Recipient, shop
 * name and message go through codificar_valor_enlace, which adds two escapes to those of
 * codificar_url.
 */
#include "core/enlaces.h"

#include <QStringList>

#include "core/ansi.h"
#include "core/consultas_web.h"
#include "core/texto.h"
#include "platform/dialogos.h"

namespace General_Functions {

QString codificar_url(const QString& texto) {
    static const QString kConservados =
        QStringLiteral("1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZÑabcdefghijklmnopqrstuvwxyzáéíóúñ:/.?=_-$(){}~&");
    QString codificado;
    for (const QChar c : texto) {
        if (kConservados.contains(c, Qt::CaseSensitive)) {
            codificado += c;
            continue;
        }
        // A negative code falls back to "?", 63, written %3F. The padding matters for codes below
        // 16: a line feed is 10, in hex "A", and must come out as %0A.
        const int codigo = codigo_ansi(c);
        codificado += QLatin1Char('%') + QString::number(codigo < 0 ? '?' : codigo, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return codificado;
}

}  // namespace General_Functions

namespace Internet_functions {
QString codificar_valor_enlace(const QString& valor) {
    // The order matters: codificar_url turns "%" into %25, so escaping "&" and "=" before it would
    // give %2526 and %253D. "a&b=c" ends as "a%26b%3Dc".
    return General_Functions::codificar_url(valor).replace(QLatin1Char('&'), QStringLiteral("%26")).replace(QLatin1Char('='), QStringLiteral("%3D"));
}

QString mensaje_factura(const QString& link, const QString& cliente, const QString& comercio, MedioEnvio medio) {
    // Each empty entry becomes a blank line once joined; medio changes only the footer line.
    const QStringList lineas = {
        QStringLiteral("Estimados ") + General_Functions::texto_en_una_linea(cliente) + QLatin1Char(','),
        QString(),
        QStringLiteral("Le enviamos un link que contiene la imagen de la factura electrónica AFIP realizada en el día de la fecha en "
                       "nuestro comercio."),
        QString(),
        link,
        QString(),
        QStringLiteral("La imagen permanecerá disponible por 30 días. "),
        medio == MedioEnvio::Correo ? QStringLiteral("Correo electrónico generado automáticamente por Brisolvek.")
                                    : QStringLiteral("Mensaje generado automáticamente por Brisolvek."),
        QStringLiteral("Brisolvek no se responsabiliza por los datos ingresados en el detalle de la operación."),
        QString(),
        QStringLiteral("Atte. ") + General_Functions::texto_en_una_linea(comercio),
    };
    return lineas.join(QStringLiteral("\r\n"));
}

QString enlace_correo(const QString& destino, const QString& comercio, const QString& mensaje) {
    return kPaginaCorreo + QStringLiteral("?view=cm&fs=1&tf=1&to=") + codificar_valor_enlace(destino) + QStringLiteral("&su=") +
           codificar_valor_enlace(General_Functions::texto_en_una_linea(comercio)) + QStringLiteral(" - Factura electrónica AFIP - POR FAVOR NO RESPONDA A ESTE MENSAJE") +
           QStringLiteral("&body=") + codificar_valor_enlace(mensaje);
}

QString enlace_whatsapp(const QString& telefono, const QString& mensaje) {
    return kPaginaWhatsapp + QStringLiteral("?phone=") + codificar_valor_enlace(telefono) + QStringLiteral("&text=") +
           codificar_valor_enlace(mensaje);
}

void enviar_factura_por_mail(const QString& link, const QString& cliente, const QString& destino) {
    // Read once, so that the subject and the closing of the message carry the same name.
    const QString comercio = nombre_comercio_listas();
    Dialogos::instancia().abrir_documento(enlace_correo(destino, comercio, mensaje_factura(link, cliente, comercio, MedioEnvio::Correo)));
}

void enviar_factura_por_whatsapp(const QString& link, const QString& cliente, const QString& telefono) {
    // The name goes only into the closing of the message here, as enlace_whatsapp adds no subject.
    const QString comercio = nombre_comercio_listas();
    Dialogos::instancia().abrir_documento(enlace_whatsapp(telefono, mensaje_factura(link, cliente, comercio, MedioEnvio::Whatsapp)));
}

}  // namespace Internet_functions
