/*
 * Regenerates the facsimile of a stored sale, then either shows it or uploads it and shares the
 * link. recuperar_facsimil gathers the customer's data and the credited invoice from the database,
 * passes them to the factura_completada hook and acts on its answer through imprimir_facsimil.
 * Both hooks live in the one object behind enganches_busqueda, so they must be filled before a
 * facsimile is asked for. The upload takes the newest file of the "Facturas" folder, so the
 * facsimile has to be made first.
 */
#include "carts/documentos_busqueda.h"

#include "core/archivos.h"
#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/enlaces.h"
#include "core/indicadores.h"
#include "core/log.h"
#include "core/subidas.h"

namespace Carritos {

namespace {


// A value of the customer registered with the document number of stored sale `id`.
QString del_cliente(const QString& campo, qint64 id) {
    // A column name cannot be a bound parameter, so `campo` is joined into the statement as text
    // and must be a column written in the code; only the id is bound.
    return DB_Functions::obtener_valor(QStringLiteral("SELECT ") + campo +
                                           QStringLiteral(" FROM Brisolvek_Clientes c WHERE c.CUIT = (SELECT CUIT FROM Brisolvek_facturas f "
                                                          "WHERE f.ID = ?)"),
                                       DB_Functions::kSelectorClientes, {id});
}

}  // namespace

Enganches_busqueda_facturas& enganches_busqueda() {
    // One instance, built on the first call and handed out by reference, so hooks assigned by one
    // caller are seen by the others.
    static Enganches_busqueda_facturas enganches;
    return enganches;
}

QString factura_asociada(const QString& id, const QString& tipo) {
    if (tipo != QStringLiteral("Nota de Crédito")) return QString();
    const QString acreditada =
        DB_Functions::obtener_valor(QStringLiteral("SELECT nro_referencia FROM Brisolvek_facturas WHERE ID = ?"), DB_Functions::kSelectorClientes, {id.toLongLong()});
    bool es_numero = false;
    // The reference is read as the row ID of the credited invoice; an empty or non-numeric one
    // ends in "".
    const qint64 id_factura = acreditada.trimmed().toLongLong(&es_numero);
    if (!es_numero) return QString();
    // Zeros are put in front and the last 5 and 8 characters kept: letter A, point of sale 3 and
    // number 123 give "A 00003-00000123", and the result is "Fac. A00003-00000123". Each ifnull
    // keeps one null column from making the whole text null.
    QString numero = DB_Functions::obtener_valor(
        QStringLiteral("SELECT ifnull(letra,'') || ' ' || substr('00000' || ifnull(puntoventa,''),-5) || '-' || "
                       "substr('0000000' || trim(ifnull(FE_CAE_ID,'')),-8) FROM Brisolvek_facturas WHERE ID = ?"),
        DB_Functions::kSelectorClientes, {id_factura});
    if (numero.isEmpty()) return QString();
    numero.remove(QLatin1Char(' '));
    return QStringLiteral("Fac. ") + numero;
}

void recuperar_facsimil(QWidget* duenio, const FilaFacsimil& fila) {
    const Enganches_busqueda_facturas& e = enganches_busqueda();
    if (!e.imprimir_facsimil) return;
    General_Functions::escribir_log(QStringLiteral("hay una fila seleccionada... se procede a imprimir el facsimil."), "I");
    General_Functions::escribir_log(QStringLiteral("el ID de factura a recuperar es: ") + fila.id, "I");
    const qint64 id = fila.id.toLongLong();
    const QString asociada = factura_asociada(fila.id, fila.tipo);

    DatosCompletado datos;
    datos.Cliente_mail = del_cliente(QStringLiteral("EMAIL"), id);
    datos.Cliente_Telefono = del_cliente(QStringLiteral("TELEFONO"), id);
    datos.Cliente_ID = del_cliente(QStringLiteral("c.ID"), id).toLongLong();
    datos.CAE = fila.cae;
    General_Functions::modo_ocupado(false);
    datos.Tipo_formulario = QStringLiteral("AFIP");
    datos.texto = QStringLiteral("Comprobante recuperado.");

    ResultadoCompletado r;
    r.print_facsimil = true;  // without the dialog the facsimile is shown
    if (e.factura_completada) r = e.factura_completada(duenio, datos);

    if (r.print_facsimil) {
        General_Functions::escribir_log(QStringLiteral("Se procede a generar el facsimil de la factura y mostrarlo."), "I");
        e.imprimir_facsimil(qint32(id), true, asociada);
        return;
    }
    // Only a chosen sending uploads the document: a dialog just closed leaves it unpublished.
    if (!r.sendbymail && !r.sendbywhatsapp) return;
    General_Functions::escribir_log(QStringLiteral("Se procede a generar el facsimil de la factura y salvarlo (sin mostrarlo)."), "I");
    e.imprimir_facsimil(qint32(id), false, asociada);
    // The file is found only by being the newest, so imprimir_facsimil must have finished writing
    // it when it returns.
    const QString archivo = General_Functions::archivo_mas_reciente(Carpetas::ruta_programa(QStringLiteral("Facturas")));
    General_Functions::escribir_log(QStringLiteral("El archivo a cargar en el sitio es: ") + archivo, "I");
    const QString link = Internet_functions::upload_factura(archivo);
    General_Functions::escribir_log(QStringLiteral("se cargo la factura al sitio en el link: ") + link, "I");
    if (link == QLatin1String("ERROR") || link.isEmpty()) return;
    // The generic final-consumer name is not a person's, so the message goes out with an empty
    // name.
    const QString nombre = fila.nombre == QLatin1String("F - CONSUMIDOR FINAL") ? QString() : fila.nombre;
    // Mail wins when both sendings are set. The address or phone used is the one the dialog gave
    // back, not the one looked up above.
    if (r.sendbymail) {
        General_Functions::escribir_log(QStringLiteral("pidieron mandar por mail la factura."), "I");
        Internet_functions::enviar_factura_por_mail(link, nombre, r.Cliente_mail);
    } else {
        General_Functions::escribir_log(QStringLiteral("pidieron mandar por whatsapp la factura."), "I");
        Internet_functions::enviar_factura_por_whatsapp(link, nombre, r.Cliente_Telefono);
    }
}

}  // namespace Carritos
