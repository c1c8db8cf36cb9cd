/*
 * Supplies the texts and field checks of the dialog that follows an authorised invoice, then
 * carries out the delivery chosen there. The two texts built from a CAE depend on the fiscal
 * services or the clients database; an ErrorBrisolvek raised there is logged and a plainer text,
 * or none, is returned. eleccion_boton turns a button into flags and entregar_factura acts on
 * them. That last step relies on order: the facsimile is made first, because the upload picks the
 * newest file of the folder.
 */
#include "invoicing/factura_completada.h"

#include "core/archivos.h"
#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/enlaces.h"
#include "core/errores.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/servicios_afip.h"
#include "core/subidas.h"
#include "invoicing/log_facturacion.h"
#include "invoicing/servicios_fiscales.h"

namespace Facturacion {

QString texto_qr_factura(const QString& cae) {
    const Servicios_Fiscales& s = servicios_fiscales();
    if (!s.armar_QR_AFIP || !s.encode_base64) return QString();
    try {
        const QString datos = s.armar_QR_AFIP(cae);
        if (datos.isEmpty()) return QString();
        return Internet_functions::kUrlPaginaQr + s.encode_base64(datos);
    } catch (const ErrorBrisolvek& e) {
        log(QStringLiteral("No se pudo armar el código QR de la factura con CAE '") + cae + QStringLiteral("': ") + e.descripcion(), "E");
        return QString();
    }
}

QString texto_comprobante_generado(const QString& cae) {
    // This plain sentence answers every case but a stored credit note: a blank CAE, no row,
    // another type of voucher or a failed read.
    const QString factura = QStringLiteral("Factura generada en AFIP con CAE ") + cae;
    if (cae.trimmed().isEmpty()) return factura;
    try {
        // Should several rows share the CAE, the one with the lowest ID is taken.
        const DB_Functions::Filas filas = DB_Functions::obtener_filas(
            QStringLiteral("SELECT tipo, letra, Puntoventa, FE_CAE_ID FROM Brisolvek_facturas WHERE FE_CAE_numero = ? ORDER BY ID LIMIT 1"),
            DB_Functions::kSelectorClientes, {cae});
        if (!filas.es_tabla() || filas.cantidad_filas() == 0) return factura;
        const auto campo = [&](int c) { return DB_Functions::texto_o_vacio(filas.valor(c, 0)).trimmed(); };
        if (campo(0) != QStringLiteral("Nota de Crédito")) return factura;
        // Padding only lengthens: point of sale "3" and number "38" read 00003-00000038, while a
        // longer number is left whole.
        return QStringLiteral("Nota de crédito ") + campo(1) + QLatin1Char(' ') + campo(2).rightJustified(5, QLatin1Char('0')) +
               QLatin1Char('-') + campo(3).rightJustified(8, QLatin1Char('0')) + QStringLiteral(" generada en AFIP con CAE ") + cae;
    } catch (const ErrorBrisolvek& e) {
        log(QStringLiteral("No se pudo leer el comprobante con CAE '") + cae + QStringLiteral("': ") + e.descripcion(), "E");
        return factura;
    }
}

QString aviso_certificado(const QString& vence_en_30, const QString& fecha_vencimiento) {
    // Only the word FALSE raises the warning, so an empty or unexpected setting stays silent.
    if (vence_en_30.toUpper() != QLatin1String("FALSE")) return QString();
    QString aviso = kPlantillaAvisoCertificado;
    return aviso.replace(QStringLiteral("%VTO%"), fecha_vencimiento);
}

bool email_aceptable(const QString& email) { return email.isEmpty() || email.contains(QLatin1Char('@')); }

bool telefono_aceptable(const QString& telefono) { return telefono.isEmpty() || Numeros::es_numerico(telefono); }

QString telefono_con_prefijo(const QString& telefono) {
    // "5411" becomes "+5411" and "11" becomes "+5411". An empty text would come out as "+54", so
    // the caller has to deal with an empty phone first.
    return (telefono.startsWith(QLatin1String("54")) ? QStringLiteral("+") : QStringLiteral("+54")) + telefono;
}

// Every flag is compared with the same button, so no two can be set together, and Aceptar leaves
// all three false.
EleccionCompletado eleccion_boton(BotonCompletado boton) {
    EleccionCompletado e;
    e.print_facsimil = boton == BotonCompletado::Facsimil;
    e.sendbymail = boton == BotonCompletado::Mail;
    e.sendbywhatsapp = boton == BotonCompletado::Whatsapp;
    return e;
}

void entregar_factura(const EleccionCompletado& eleccion, const std::function<void(bool abrir)>& facsimil, const QString& nombre) {
    if (eleccion.print_facsimil) {
        log(QStringLiteral("Se procede a generar el facsimil de la factura y mostrarlo."));
        if (facsimil) facsimil(true);
        return;
    }
    log(QStringLiteral("Se procede a generar el facsimil de la factura y salvarlo (sin mostrarlo)."));
    // The file has to be written by the time this call returns, since the code below finds it only
    // by being the newest in "Facturas".
    if (facsimil) facsimil(false);
    // Only a chosen sending publishes the document.
    if (!eleccion.sendbymail && !eleccion.sendbywhatsapp) return;
    const QString archivo = General_Functions::archivo_mas_reciente(Carpetas::ruta_programa(QStringLiteral("Facturas")));
    log(QStringLiteral("El archivo a cargar en el sitio es: ") + archivo);
    const QString link = Internet_functions::upload_factura(archivo);
    log(QStringLiteral("se cargo la factura al sitio en el link: ") + link);
    // The upload has shown its own message; a link that is not one is never sent.
    if (link == QLatin1String("ERROR") || link.isEmpty()) return;
    // Mail takes precedence if both flags arrive set; the link goes out once.
    if (eleccion.sendbymail) {
        log(QStringLiteral("pidieron mandar por mail la factura."));
        Internet_functions::enviar_factura_por_mail(link, nombre, eleccion.Cliente_mail);
    } else {
        log(QStringLiteral("pidieron mandar por whatsapp la factura."));
        Internet_functions::enviar_factura_por_whatsapp(link, nombre, eleccion.Cliente_Telefono);
    }
}

}  // namespace Facturacion
