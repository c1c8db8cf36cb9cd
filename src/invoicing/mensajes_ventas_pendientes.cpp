/*
 * Words, in the clerk's Spanish, what became of vouchers and fiscal tickets whose outcome was left
 * open, and shows those texts through Dialogos. The upper functions name a sale or a requested
 * voucher, texto_decision turns a Resolucion into sentences built on those names, and the rest put
 * texts into boxes with a title and an icon. Nothing is stored, asked of AFIP or printed here:
 * callers pass in what they already found out, and the two questions only return the clerk's
 * answer.
 */
#include "invoicing/mensajes_ventas_pendientes.h"

#include <cmath>

#include "core/db_functions.h"
#include "core/numeros.h"
#include "core/soap.h"

namespace Facturacion {
namespace En_Vuelo {

namespace {

// The invoice a credit note credits, by its voucher ("B 00003-00000042"); "" when its file
// names none (written before notes named one: the row ID it holds may be another's since).
QString factura_de_la_nota(const VentaArmada& nota) { return nota.acredita.valida() ? nota.acredita.texto() : QString(); }

}  // namespace

// Gives a fragment that starts in lower case and has no full stop, because callers set it inside
// sentences, parentheses and lists. A sale is named by its reference and date. The CAE is added
// only when the record has one, so its absence leaves no dangling comma.
QString descripcion(const VentaArmada& venta) {
    // A credit note's reference is its invoice's row: the clerk reads the invoice's voucher.
    if (es_nota_de_credito(columna(venta, "tipo").toString())) {
        // With the invoice known, the text runs "de la factura B 00003-00000042 del " and the
        // date; without it, it starts at "del ", so the clerk is never shown an invoice that may
        // be the wrong one.
        const QString factura = factura_de_la_nota(venta);
        QString texto = (factura.isEmpty() ? QString() : QStringLiteral("de la factura ") + factura + QLatin1Char(' ')) +
                        QStringLiteral("del ") + venta.fecha();
        if (!venta.cae().isEmpty()) texto += QStringLiteral(", CAE ") + venta.cae();
        return texto;
    }
    QString texto = QStringLiteral("referencia ") + venta.nro_referencia() + QStringLiteral(" del ") + venta.fecha();
    if (!venta.cae().isEmpty()) texto += QStringLiteral(", CAE ") + venta.cae();
    return texto;
}

QString total_de(const VentaArmada& venta, bool con_miles) {
    // The sign is dropped: a credit whose Total is -1500 is told as an amount of 1500, since the
    // words around it already say that it is a credit note.
    const double total = std::fabs(columna(venta, "Total").toDouble());
    return QStringLiteral("$ ") + (con_miles ? Numeros::texto_dinero_con_miles(total) : Numeros::texto_dinero(total));
}

// Total first, then one indented line per item with its quantity and description.
QString detalle_venta(const VentaArmada& venta, bool con_miles) {
    QString texto = QStringLiteral("total ") + total_de(venta, con_miles);
    // A row of venta.items lacks the first two columns that columnas_items() lists, so every
    // position shifts by two: a column at index 5 of the list is at index 3 of the row. Changing
    // those leading columns means changing this 2 here and in the next line. A position outside
    // the row reads as 0 or as empty text.
    const qsizetype cantidad = columnas_items().indexOf(QLatin1String("cantidad")) - 2;
    const qsizetype descripcion = columnas_items().indexOf(QLatin1String("descripcion_nueva")) - 2;
    for (const QVariantList& item : venta.items)
        texto += QStringLiteral("\n    ") + Numeros::texto_numero(item.value(cantidad).toDouble()) + QStringLiteral(" x ") + item.value(descripcion).toString();
    return texto;
}

// Credit notes are types 3, 8 and 13, for the letters A, B and C. A type that is not a number
// converts to 0 and so counts as no credit note.
bool es_nota_de_credito(const ComprobanteSolicitado& c) {
    const int tipo = c.tipo.toInt();
    return tipo == 3 || tipo == 8 || tipo == 13;
}

namespace {

// A credit note as the clerk knows it: its letter (by the voucher type) before its number.
QString nota_con_letra(const ComprobanteSolicitado& c) {
    // Whatever is neither 3 nor 8 gets the letter C, so this may only be called after
    // es_nota_de_credito said yes, as the three functions below do.
    const int tipo = c.tipo.toInt();
    const QString letra = tipo == 3 ? QStringLiteral("A ") : tipo == 8 ? QStringLiteral("B ") : QStringLiteral("C ");
    return QStringLiteral("nota de crédito ") + letra + c.nombre();
}

}  // namespace

// A credit note goes by the number requested for it, a sale by its own reference and date.
QString nombre_pedido(const VentaArmada& venta, const ComprobanteSolicitado& c) {
    return es_nota_de_credito(c) ? nota_con_letra(c) : descripcion(venta);
}

// The article comes with the name because the two nouns differ in gender ("la nota", "el
// comprobante"). Callers place the result in mid-sentence and must not add an article.
// texto_consultado also searches for this exact text.
QString el_comprobante(const ComprobanteSolicitado& c) {
    return es_nota_de_credito(c) ? QStringLiteral("la ") + nota_con_letra(c) : QStringLiteral("el comprobante ") + c.nombre();
}

// Kept apart from el_comprobante because "de" and "el" contract to "del" while "de la" does not,
// so putting "de " before the other text would give wrong Spanish.
QString del_comprobante(const ComprobanteSolicitado& c) {
    return es_nota_de_credito(c) ? QStringLiteral("de la ") + nota_con_letra(c) : QStringLiteral("del comprobante ") + c.nombre();
}

QString titulo_afip(const ComprobanteSolicitado& c) {
    return es_nota_de_credito(c) ? QStringLiteral("Nota de crédito electrónica") : QStringLiteral("Factura electrónica");
}

// One text per outcome, each with a wording for a sale and one for a credit note, as a note has no
// cart to invoice again. `pedido` must be the voucher the resolution is about: its type picks the
// wording and its number is the one the clerk reads.
QString texto_decision(const Resolucion& r, const ComprobanteSolicitado& pedido) {
    // The space belongs to the cart's sentence, so a resolution without one leaves no stray blank.
    // The texts for an unknown outcome do not use it.
    const QString carrito = r.carrito.isEmpty() ? QString() : QLatin1Char(' ') + r.carrito;
    // A credit note is what was stored; an invoice's is the sale.
    const bool nota = es_nota_de_credito(pedido);
    // Decisions that return here have a known outcome. The one that breaks out, SinSaber, is
    // worded after the switch, where the clerk is told to wait and not to issue again.
    switch (r.decision) {
        case Decision::Guardada:
        case Decision::YaGuardada:
            // Settled this way the sale got no document: the search of stored sales makes it.
            return QStringLiteral("AFIP autorizó ") + el_comprobante(pedido) +
                   (nota ? QStringLiteral(" y se guardó con el CAE ") : QStringLiteral("; la venta se guardó con el CAE ")) + r.cae + QLatin1Char('.') +
                   carrito +
                   QStringLiteral(" Para imprimir o enviar el comprobante búsquelo en \"Búsqueda de Comprobantes\" y use \"Recuperar "
                                  "Facsímil\".");
        case Decision::NoRegistrada:
            // Here the clerk, not AFIP, said that the voucher is not this one. The text therefore
            // says "como indicó" and does not claim that AFIP has no record of it.
            if (r.por_el_usuario)
                return (nota ? QStringLiteral("Como indicó, no es el comprobante de esta nota de crédito: se liberó el pedido y la nota de crédito "
                                              "no se guardó; puede emitirla de nuevo.")
                             : QStringLiteral("Como indicó, no es el comprobante de esta venta: se liberó el pedido y la venta no se guardó; puede "
                                              "facturarla de nuevo.")) +
                       carrito;
            // The sale's wording says just "lo", without the voucher's number; texto_consultado
            // notices that and adds the name itself.
            return (nota ? QStringLiteral("AFIP no registró ") + el_comprobante(pedido) + QStringLiteral("; puede intentar de nuevo.")
                                               : QStringLiteral("AFIP no lo registró; puede intentar de nuevo.")) +
                   carrito;
        // Authorised but not stored: the voucher exists, so the text gives its CAE and says it
        // will be stored later, not that it can be issued again. No full stop is added after
        // r.causa, so the cause has to bring its own. In the unknown outcome the cause stands
        // inside parentheses instead.
        case Decision::NoGuardada:
            return QStringLiteral("AFIP autorizó ") + el_comprobante(pedido) + QStringLiteral(" con el CAE ") + r.cae +
                   (nota ? QStringLiteral(", pero no se pudo guardar: ") : QStringLiteral(", pero no se pudo guardar la venta: ")) + r.causa +
                   QStringLiteral(" Queda pendiente y se guardará al volver a facturar.") + carrito;
        case Decision::SinSaber:
            break;
    }
    // A note has no cart and no sale: the clerk is told not to issue it again.
    if (nota)
        return QStringLiteral("No se sabe si la AFIP autorizó ") + el_comprobante(pedido) + QStringLiteral(" (") + r.causa +
               QStringLiteral("). Queda pendiente: no vuelva a emitir esa nota de crédito; se consultará a la AFIP antes de pedir otro "
                              "comprobante en ese punto de venta y al abrir el programa.");
    // Only a sale gets the closing advice of kVenderSinFactura; the credit note's text above ends
    // without it.
    return QStringLiteral("No se sabe si la AFIP autorizó ") + el_comprobante(pedido) + QStringLiteral(" (") + r.causa +
           QStringLiteral("). Queda pendiente: no vuelva a facturar esa venta; se consultará a la AFIP antes de pedir otro comprobante en "
                          "ese punto de venta y al abrir el programa. ") +
           kVenderSinFactura;
}

// Puts the reason for the query before its result: `motivo` comes without a full stop, because one
// is added here.
QString texto_consultado(const QString& motivo, const Resolucion& r, const ComprobanteSolicitado& pedido) {
    const QString decision = texto_decision(r, pedido);
    const QString cual = el_comprobante(pedido);
    // The voucher is named once. "AFIP autorizó el comprobante ..." already holds the name, so the
    // short link is used; "AFIP no lo registró" does not, so the link becomes "por el comprobante
    // ...". The test compares text, so texto_decision has to go on building its names with
    // el_comprobante.
    return motivo + (decision.contains(cual) ? QStringLiteral(". Se consultó a la AFIP: ") : QStringLiteral(". Se consultó a la AFIP por ") + cual + QStringLiteral(": ")) +
           decision;
}

void informar(const QString& texto, Dialogos::Icono icono, const QString& titulo) {
    Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, icono, titulo);
}

// Information only when the sale or note is in the database. NoGuardada gets the warning icon
// although AFIP authorised the voucher, because something is still pending.
Dialogos::Icono icono_decision(Decision d) {
    return d == Decision::Guardada || d == Decision::YaGuardada ? Dialogos::Icono::Informacion : Dialogos::Icono::Exclamacion;
}

// Asks before a query that can block the program for minutes. Each list adds its own paragraph and
// an empty one adds nothing; `ventas` adds the advice for selling meanwhile. True only when the
// clerk answers Sí; on any other reply the caller must leave the vouchers pending.
bool preguntar_consulta_afip(const QStringList& esperan, bool ventas, const QStringList& sin_factura) {
    // Each question may first wait for a login, then for its own answer.
    const QString texto =
        (esperan.isEmpty() ? QString()
                           : QStringLiteral("Estos comprobantes se pidieron a la AFIP y no se sabe si los autorizó, porque su respuesta no llegó:\n- ") +
                                 esperan.join(QStringLiteral("\n- ")) + QStringLiteral("\n\n")) +
        (sin_factura.isEmpty() ? QString()
                               : QStringLiteral("De estas notas de crédito guardadas no se sabe qué factura acreditan; lo dice la AFIP:\n- ") +
                                     sin_factura.join(QStringLiteral("\n- ")) + QStringLiteral("\n\n")) +
        QStringLiteral("Para saberlo hay que consultar a la AFIP; si no responde, la consulta puede tardar hasta ") +
        QString::number(2 * Internet_functions::kLimiteSoapMs / 60000) +
        QStringLiteral(" minutos por comprobante, y el programa espera sin poder usarse.\n\n¿Consultar a la AFIP ahora?\n\nSi "
                       "responde No, se consultará al volver a facturar; no se pedirá otro comprobante en ese punto de venta hasta saberlo.") +
        (ventas ? QLatin1Char(' ') + kVenderSinFactura : QString());
    return Dialogos::instancia().mensaje(texto, Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta,
                                         QStringLiteral("Comprobantes sin respuesta de la AFIP"), Dialogos::Respuesta::Si) ==
           Dialogos::Respuesta::Si;
}

namespace {

// The vouchers of a list of `total` of which `notas` are credit notes: "ventas", "notas de
// crédito" or both.
QString ventas_o_notas(qsizetype total, qsizetype notas) {
    // For a list of 3: no notes gives "ventas", 3 give "notas de crédito", and 1 or 2 give both.
    // `notas` must be counted over the same list as `total`, or the heading will not match the
    // entries below it.
    if (notas <= 0) return QStringLiteral("ventas");
    return notas >= total ? QStringLiteral("notas de crédito") : QStringLiteral("ventas y notas de crédito");
}

}  // namespace

// Shows up to four boxes, one after another, each only when its list has entries: stored, not
// registered, unanswered by AFIP, undecided by the printer. Each notas_ count says how many
// entries of the matching list are credit notes and affects only the wording. The printer's list
// has no count because its entries are always worded as sales.
void informar_ventas_pendientes(const QStringList& guardadas, const QStringList& no_registradas, const QStringList& sin_respuesta,
                                const QStringList& tickets_sin_saber, qsizetype notas_guardadas, qsizetype notas_no_registradas,
                                qsizetype notas_sin_respuesta) {
    if (!guardadas.isEmpty())
        Dialogos::instancia().mensaje(QStringLiteral("Se guardaron las ") + ventas_o_notas(guardadas.size(), notas_guardadas) +
                                          QStringLiteral(" que habían quedado pendientes:\n") + guardadas.join(QLatin1Char('\n')),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Ventas pendientes"));
    if (!no_registradas.isEmpty()) {
        // These choose the verb: of 3 entries, 1 note gives "facturarlas o emitirlas", 3 notes
        // "emitirlas" and none "facturarlas".
        const bool ventas = notas_no_registradas < no_registradas.size(), notas = notas_no_registradas > 0;
        Dialogos::instancia().mensaje(QStringLiteral("Estas ") + ventas_o_notas(no_registradas.size(), notas_no_registradas) +
                                          QStringLiteral(" habían quedado esperando la respuesta de la AFIP. AFIP no las registró, así que no se "
                                                         "guardaron; puede ") +
                                          (ventas && notas ? QStringLiteral("facturarlas o emitirlas") : notas ? QStringLiteral("emitirlas") : QStringLiteral("facturarlas")) +
                                          QStringLiteral(" de nuevo:\n") + no_registradas.join(QLatin1Char('\n')),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Ventas pendientes"));
    }
    // With 2 entries of which 1 is a note, 1 < 2 adds the advice for sales; with 2 of 2 the
    // closing line is about credit notes.
    if (!sin_respuesta.isEmpty())
        Dialogos::instancia().mensaje(QStringLiteral("La AFIP no respondió la consulta por estos comprobantes:\n") + sin_respuesta.join(QLatin1Char('\n')) +
                                          QStringLiteral("\n\nQuedan pendientes: se consultará a la AFIP antes de pedir otro comprobante.") +
                                          // Advice on selling meanwhile only where a sale waits.
                                          (notas_sin_respuesta < sin_respuesta.size() ? QLatin1Char(' ') + kVenderSinFactura
                                                                                       : QStringLiteral(" No vuelva a emitir esas notas de crédito.")),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Ventas pendientes"));
    // Here the fiscal printer, not AFIP, holds the answer, so the text points to the printer and
    // tells the clerk not to invoice these sales again meanwhile.
    if (!tickets_sin_saber.isEmpty())
        Dialogos::instancia().mensaje(QStringLiteral("La impresora fiscal no dijo si imprimió el ticket de estas ventas:\n") + tickets_sin_saber.join(QLatin1Char('\n')) +
                                          QStringLiteral("\n\nQuedan pendientes: no las vuelva a facturar; se consultará a la impresora antes de imprimir otro "
                                                         "ticket."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Ventas pendientes"));
}

// The name of a voucher that is already issued and waits to be stored. A credit note is read from
// its own row, letter included, whereas nota_con_letra works the letter out from the type.
QString comprobante_guardable(const VentaArmada& venta) {
    if (!es_nota_de_credito(columna(venta, "tipo").toString())) return descripcion(venta);
    const auto texto = [&](const char* nombre) { return columna(venta, nombre).toString().trimmed(); };
    // Point of sale 3 and number 42 give "00003-00000042". Values are trimmed first so that blanks
    // do not count towards the width, and a number longer than its width is kept whole.
    return QStringLiteral("nota de crédito ") + texto("letra") + QLatin1Char(' ') + texto("Puntoventa").rightJustified(5, QLatin1Char('0')) +
           QLatin1Char('-') + texto("FE_CAE_ID").rightJustified(8, QLatin1Char('0'));
}

// These vouchers exist already and only the storing failed, hence the critical icon and the order
// not to issue them again. Each entry is a line of its own, so a caller can add the cause to it.
void informar_no_guardadas(const QStringList& no_guardadas, qsizetype notas) {
    if (no_guardadas.isEmpty()) return;
    const QString cuales = ventas_o_notas(no_guardadas.size(), notas);
    Dialogos::instancia().mensaje(
        QStringLiteral("Estas ") + cuales + QStringLiteral(" ya tienen su comprobante emitido, pero no se pudieron guardar:\n- ") +
            no_guardadas.join(QStringLiteral("\n- ")) +
            QStringLiteral("\n\nSus archivos quedan en la carpeta \"Ventas pendientes\" y se guardarán al abrir el programa o al volver a "
                           "facturar. Libere espacio en el disco si está lleno (o corrija la causa indicada) y vuelva a abrir el programa. No "
                           "las vuelva a emitir: ya están emitidas."),
        Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Ventas pendientes"));
}

// For files that cannot be read back as the voucher they name. Since such a voucher may have been
// issued, the text tells the clerk to check with AFIP or the printer before invoicing again.
// `segun_afip`, when not empty, becomes a last paragraph.
void informar_apartados(const QStringList& apartados, const QString& segun_afip) {
    if (apartados.isEmpty()) return;
    Dialogos::instancia().mensaje(
        QStringLiteral("Estos comprobantes esperaban guardarse, pero su archivo no se puede leer como el comprobante que nombra, así que no se "
                       "guardaron:\n- ") +
            apartados.join(QStringLiteral("\n- ")) +
            QStringLiteral("\n\nCada archivo se apartó sin cambios en la carpeta \"Ventas pendientes\" con el nombre indicado. El comprobante "
                           "puede estar emitido: no lo vuelva a emitir ni facture de nuevo esa venta sin antes consultarlo en la AFIP o en la "
                           "impresora fiscal, y consulte al soporte técnico con ese archivo para cargarlo.") +
            (segun_afip.isEmpty() ? QString() : QStringLiteral("\n\n") + segun_afip),
        Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Ventas pendientes"));
}

void informar_impresora(const QString& texto, Dialogos::Icono icono) { informar(texto, icono, QStringLiteral("Impresora fiscal")); }

// For a press that stored an earlier sale instead of printing. Only the clerk can tell whether the
// cart on screen is that same sale, so the text gives both courses: leave it, or press again to
// print. The entries are joined by commas after "del ticket", so they must be short names such as
// numbers.
void informar_ticket_tras_guardadas(const QStringList& guardadas) {
    informar_impresora(QStringLiteral("No se imprimió todavía el ticket de esta venta: antes se guardó la venta del ticket ") +
                           guardadas.join(QStringLiteral(", ")) +
                           QStringLiteral(", como se indicó. Si esta venta es la misma, no la facture de nuevo; si es otra, presione otra vez "
                                          "para imprimir su ticket."),
                       Dialogos::Icono::Exclamacion);
}

// An undecided earlier ticket holds back the new one, and the text says that pressing again
// repeats the question to the printer. Entries go one per line.
void informar_ticket_tras_sin_decidir(const QStringList& sin_decidir) {
    informar_impresora(QStringLiteral("No se imprimió esta venta: la impresora fiscal todavía no dijo si imprimió el ticket de una venta "
                                      "anterior:\n- ") +
                           sin_decidir.join(QStringLiteral("\n- ")) +
                           QStringLiteral("\n\nNo vuelva a facturar ese carrito: puede que su ticket esté impreso. Revise la impresora (encendida, "
                                          "conectada, con papel) y presione de nuevo: se le volverá a preguntar antes de imprimir."),
                       Dialogos::Icono::Exclamacion);
}

// Splits the stored device text at its first bar: "X|COM1" reads «X» en el puerto «COM1». Anything
// after that bar, further bars included, belongs to the port; with no port or a blank one only the
// model is named.
QString impresora_legible(const QString& dispositivo) {
    const QString modelo = dispositivo.section(QLatin1Char('|'), 0, 0), puerto = dispositivo.section(QLatin1Char('|'), 1);
    return QStringLiteral("«") + modelo + QStringLiteral("»") +
           (puerto.trimmed().isEmpty() ? QString() : QStringLiteral(" en el puerto «") + puerto.trimmed() + QStringLiteral("»"));
}

// Asks whether the printer configured now is the one that was sent the ticket. True only on Sí,
// after which its last voucher can be taken as the answer. A wrong yes would judge the ticket by
// another printer's numbers, so any other reply counts as a different printer.
bool preguntar_misma_impresora(const QString& venta, const QString& antes, const QString& ahora) {
    const QString texto =
        QStringLiteral("El ticket de una venta anterior quedó sin decidir en la impresora fiscal ") + impresora_legible(antes) +
        QStringLiteral(", y ahora está configurada la impresora ") + impresora_legible(ahora) + QStringLiteral(":\n    ") + venta +
        QStringLiteral("\n\nSólo el último comprobante de la impresora en que se imprimió dice si ese ticket existe, y mientras tanto no se imprime "
                       "otro ticket. No vuelva a facturar ese carrito.\nSí: es la misma impresora (se cambió su modelo o su puerto en la "
                       "configuración). Se le pregunta ahora su último comprobante.\nNo: es otra impresora. Se le pregunta después si aquella "
                       "imprimió el ticket.");
    return Dialogos::instancia().mensaje(texto, Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta, QStringLiteral("Impresora fiscal"),
                                         Dialogos::Respuesta::No) == Dialogos::Respuesta::Si;
}

void informar_tickets_de_otra_impresora(const QStringList& tickets) {
    if (tickets.isEmpty()) return;
    informar_impresora(QStringLiteral("Estas ventas tienen su ticket sin decidir en una impresora fiscal que ya no es la configurada:\n- ") +
                           tickets.join(QStringLiteral("\n- ")) +
                           QStringLiteral("\n\nNo se imprime otro ticket mientras quede alguna sin decidir. No vuelva a facturar esos carritos."),
                       Dialogos::Icono::Exclamacion);
}

// A fragment without capital or full stop, to be set inside a longer line. `preguntable` means
// that the configured printer could be the earlier one under another model or port. Otherwise the
// clerk must configure the earlier printer again or state whether it printed.
QString estado_ticket_de_otra(bool preguntable) {
    return preguntable ? QStringLiteral("al facturar se le preguntará si la impresora configurada ahora es la misma")
                       : QStringLiteral("la impresora configurada ahora no puede ser aquella; vuelva a configurar aquella impresora en "
                                        "«Configuración Impresora Fiscal» para que diga si imprimió el ticket, o, si ya no la tiene, al "
                                        "facturar diga usted si lo imprimió");
}

// The hint about answering «Sí» is added only when `preguntable`, as only then can the clerk
// expect the question of preguntar_misma_impresora on the next press.
void informar_ticket_tras_otra_impresora(const QStringList& tickets, bool preguntable) {
    informar_impresora(QStringLiteral("No se imprimió esta venta: el ticket de una venta anterior quedó sin decidir en otra impresora fiscal:\n- ") +
                           tickets.join(QStringLiteral("\n- ")) +
                           QStringLiteral("\n\nNo vuelva a facturar ese carrito: puede que su ticket esté impreso. Sólo aquella impresora dice si lo "
                                          "imprimió: vuelva a configurarla en «Configuración Impresora Fiscal» y presione de nuevo.") +
                           (preguntable ? QStringLiteral(" Si la impresora configurada ahora es aquella misma (se cambió su modelo o su puerto), "
                                                         "presione de nuevo y responda «Sí» cuando se le pregunte.")
                                        : QString()),
                       Dialogos::Icono::Exclamacion);
}

// The printer denied the ticket, so this is a case where invoicing the cart again is right.
// `carrito`, a sentence on what became of that cart, may be empty.
void informar_ticket_no_impreso(const QString& venta, const QString& carrito) {
    informar_impresora(QStringLiteral("La impresora fiscal dice que no imprimió el ticket de una venta anterior que había quedado sin decidir:\n    ") +
                           venta +
                           QStringLiteral("\n\nEsa venta no se guardó. Si todavía hay que cobrarla, facture ese carrito de nuevo.") +
                           (carrito.isEmpty() ? QString() : QLatin1Char(' ') + carrito),
                       Dialogos::Icono::Exclamacion);
}

// A blank model is shown as "ninguno" so that the quotation marks are not left empty. The text
// also offers another way of issuing, because nothing has been printed or stored at this point.
void informar_modelo_sin_dispositivo(const QString& modelo) {
    informar_impresora(QStringLiteral("No se imprimió ni se guardó nada: el modelo de impresora fiscal configurado («") +
                           (modelo.trimmed().isEmpty() ? QStringLiteral("ninguno") : modelo) +
                           QStringLiteral("») no imprime tickets. Elija el modelo de su impresora fiscal en «Configuración Impresora Fiscal» y "
                                          "presione de nuevo, o emita el comprobante de otro modo."),
                       Dialogos::Icono::Exclamacion);
}

// For a ticket found to be printed after its sale had been left undecided. `antes` is the record
// as it waited, which gives the description and the letter asked for; `venta` gives the total and
// items listed at the end. `de_este_carrito` tells the clerk whether the cart on screen is the one
// already sold.
void informar_ticket_recuperado(const Resolucion& r, const VentaArmada& antes, const VentaArmada& venta, bool de_este_carrito) {
    // Anything but NoGuardada is told as stored, so call this only with the outcome settled.
    const bool guardada = r.decision != Decision::NoGuardada;
    const QString texto =
        QStringLiteral("La impresora fiscal había impreso el ticket ") + r.numero +
        (de_este_carrito ? QStringLiteral(" de este carrito (") + descripcion(antes) + QStringLiteral(") sin que se guardara la venta. ")
                         : QStringLiteral(" de una venta anterior (") + descripcion(antes) + QStringLiteral(") sin que se guardara. ")) +
        (guardada ? QStringLiteral("Se guardó ahora con ese número.")
                  : QStringLiteral("No se pudo guardar todavía: ") + r.causa + QStringLiteral(" Queda pendiente y se guardará al volver a facturar.")) +
        (r.letra.isEmpty() || !guardada ? QString() : QStringLiteral("\n\n") + aviso_otra_letra(columna(antes, "letra").toString(), r.letra, r.numero)) +
        QStringLiteral("\n\nLa venta: ") + detalle_venta(venta) + (r.carrito.isEmpty() ? QString() : QStringLiteral("\n\n") + r.carrito);
    informar(texto, guardada ? Dialogos::Icono::Informacion : Dialogos::Icono::Exclamacion, QStringLiteral("Ventas pendientes"));
}

// The undecided ticket is this very cart's, so the clerk is warned against invoicing it in another
// way, which could charge the sale twice. `causa` goes inside parentheses and needs no full stop.
void informar_ticket_propio_sin_decidir(const QString& causa) {
    informar_impresora(QStringLiteral("No se imprimió otro ticket: la impresora fiscal todavía no dijo si imprimió el ticket de este carrito (") +
                           causa +
                           QStringLiteral("). No lo facture de otra forma: puede que su ticket esté impreso. Revise la impresora (encendida, "
                                          "conectada, con papel) y presione de nuevo: se le volverá a preguntar antes de imprimir."),
                       Dialogos::Icono::Exclamacion);
}

void informar_impresora_sin_numero() {
    informar_impresora(QStringLiteral("No se imprimió el ticket: la impresora fiscal no respondió al consultar su último comprobante. No se "
                                      "emitió nada y el carrito queda como estaba; revise la impresora y presione de nuevo."),
                       Dialogos::Icono::Exclamacion);
}

// Three texts, from the most certain to the least: not issued, printed with a number but not yet
// stored, and waiting for the number. `ok` is whether printing ended without a fault.
// MensajesRetenidos::cierre_pedido answers true outside a press, and that value leads away from
// the text that says nothing was issued.
void informar_ticket_sin_saber(bool ok, bool cierre_pedido, const QString& causa, bool numero_informado) {
    // A ticket is issued only by its close: one never asked to close was not issued, though the
    // record stays until the printer's number says so.
    if (!ok && !cierre_pedido && !numero_informado) {
        informar_impresora(QStringLiteral("La impresora fiscal dejó de responder antes de que se le pidiera cerrar el ticket de esta venta (") + causa +
                               QStringLiteral("), así que el ticket no se emitió. Revise la impresora (encendida, conectada, con papel) y presione de "
                                              "nuevo: antes de imprimir se confirmará con la impresora."),
                           Dialogos::Icono::Exclamacion);
        return;
    }
    // The printer told a number its series holds already: the cause names it and what it most
    // likely is; whether it is the ticket's, a later answer or the new point of sale tells.
    if (numero_informado) {
        informar_impresora(QStringLiteral("La impresora fiscal imprimió el ticket de esta venta, pero la venta no se guardó todavía: ") + causa +
                               QStringLiteral(". La venta queda pendiente y se guardará con el número de su ticket al volver a facturar o al abrir "
                                              "el programa. No vuelva a facturar este carrito."),
                           Dialogos::Icono::Exclamacion);
        return;
    }
    // With `ok` the ticket is told as printed and only its number is missing; without it, a close
    // was asked for and even the printing is in doubt. Both end with the same order not to invoice
    // the cart again.
    informar_impresora((ok ? QStringLiteral("La impresora fiscal imprimió el ticket de esta venta pero no informó su número (")
                           : QStringLiteral("No se sabe si la impresora fiscal imprimió el ticket de esta venta (")) +
                           causa +
                           QStringLiteral("). La venta queda pendiente y se guardará con el número que la impresora informe, al volver a facturar "
                                          "o al abrir el programa. No vuelva a facturar este carrito."),
                       Dialogos::Icono::Exclamacion);
}

void informar_ticket_para_mas_tarde(const QString& causa) {
    // The number stayed where it was after a close the printer answered as done; or it moved past
    // the next one, or stayed after a close whose answer did not arrive.
    const QString que_paso = causa.startsWith(QStringLiteral("la impresora fiscal dijo que cerró"))
                                 ? QStringLiteral("La impresora fiscal dijo que cerró el ticket de esta venta, pero su último comprobante no cambió.")
                                 : QStringLiteral("No se sabe si la impresora fiscal imprimió el ticket de esta venta: ") + causa + QStringLiteral(".");
    // The clerk put off the decision, so the sale stays pending. The text warns against storing
    // the cart in another way because the pending record may still be stored later, giving the
    // same sale twice.
    informar_impresora(que_paso + QStringLiteral(" Como indicó, queda sin decidir si es el de esta venta: se le volverá a preguntar al volver a "
                                                 "facturar y al abrir el programa, y mientras tanto no se imprime otro ticket en esta impresora. "
                                                 "No guarde este carrito de otra forma: la venta quedaría guardada dos veces."),
                       Dialogos::Icono::Exclamacion);
}

// Corrects the impression left by a printer error: the ticket exists and its sale is stored, hence
// the information icon and the number.
void informar_ticket_con_error(const QString& numero) {
    informar_impresora(QStringLiteral("La impresora fiscal informó un error, pero imprimió el ticket de esta venta: la venta se guardó con el "
                                      "comprobante ") +
                           numero + QLatin1Char('.'),
                       Dialogos::Icono::Informacion);
}

// Returns the text without showing it, because informar_ticket_recuperado sets it inside a longer
// message and informar_ticket_otra_letra shows it alone. With B asked for and C printed, it says
// that the sale was stored as ticket C, so it should be used only once the sale is stored.
QString aviso_otra_letra(const QString& pedida, const QString& letra, const QString& numero) {
    return QStringLiteral("La impresora fiscal imprimió el ticket con la letra ") + letra + QStringLiteral(" (número ") + numero +
           QStringLiteral("), no con la letra ") + pedida +
           QStringLiteral(" que da la configuración del comercio: la venta se guardó como el ticket ") + letra + QLatin1Char(' ') + numero +
           QStringLiteral(" que imprimió. Revise que la condición frente al IVA configurada del comercio sea la de la impresora fiscal.");
}

void informar_ticket_otra_letra(const QString& pedida, const QString& letra, const QString& numero) {
    informar_impresora(aviso_otra_letra(pedida, letra, numero), Dialogos::Icono::Exclamacion);
}

}  // namespace En_Vuelo
}  // namespace Facturacion
