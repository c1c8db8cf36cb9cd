/*
 * Holds the licence agreement as a table of paragraphs, glues it into one text, and fills two
 * controls of the main window with that text and the date of the lists. The spacing sits in the
 * table as a count beside each paragraph, so the code that joins them has no special case for
 * titles or headings. The table is built on first use and then shared read-only, while the date is
 * queried again on each load.
 */
#include "shell/contrato.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <vector>

#include "core/db_functions.h"
#include "shell/frmmain.h"

namespace Contrato {
namespace {

// One paragraph of the agreement and the line breaks written before it.
struct Parrafo {
    // Counted before the paragraph, so the finished text ends without a trailing break. 0 is for
    // the title, 1 starts the next line, and 2 leaves a blank line in between.
    int saltos;
    // Holds no line break of its own. In the table a long paragraph is written as adjacent
    // literals that the language joins with nothing between them, so each piece except the last
    // must end in a space or two words run together.
    QString texto;
};

// The static local is built the first time the function runs, not at program start, and lives
// until the program ends, so the returned reference stays valid for callers. The order of the rows
// is the order of the text; a new clause needs a heading row with 2 and a body row with 1.
const std::vector<Parrafo>& parrafos() {
    static const std::vector<Parrafo> texto = {
        {0, QStringLiteral("CONTRATO DE LICENCIA DE USO DEL PROGRAMA BRISOLVEK")},
        {2, QStringLiteral("Lea con atención este contrato antes de usar el programa. Al instalar, copiar o usar "
                           "Brisolvek usted acepta sus términos. Si no está de acuerdo con ellos, no use el programa.")},
        {2, QStringLiteral("1. LICENCIA")},
        {1, QStringLiteral("El autor le otorga una licencia de uso no exclusiva e intransferible del programa para "
                           "el comercio al que fueron preparadas las listas de precios que lo acompañan, en una "
                           "computadora por vez.")},
        {2, QStringLiteral("2. PROPIEDAD")},
        {1, QStringLiteral("El programa, su documentación y la base de datos de listas de precios son propiedad de "
                           "sus autores y de los proveedores que facilitaron las listas. Esta licencia no le "
                           "transfiere ningún derecho de propiedad sobre ellos.")},
        {2, QStringLiteral("3. RESTRICCIONES")},
        {1, QStringLiteral("a) No puede vender, alquilar, prestar ni distribuir el programa ni la base de datos de "
                           "listas a terceros.")},
        {1, QStringLiteral("b) No puede modificar, descompilar ni desensamblar el programa, salvo en la medida en "
                           "que la ley lo permita expresamente.")},
        {1, QStringLiteral("c) No puede extraer las listas de precios de la base de datos para usarlas fuera del "
                           "programa, salvo mediante las exportaciones que el propio programa ofrece.")},
        {2, QStringLiteral("4. PRECIOS Y LISTAS")},
        {1, QStringLiteral("Las listas de precios son las que cada proveedor entregó en la fecha indicada en esta "
                           "solapa. Los precios pueden haber cambiado desde entonces; verifíquelos con el proveedor "
                           "antes de confirmar una venta o un pedido. Los precios de venta que calcula el programa "
                           "dependen de las reglas de ganancia, descuento y redondeo que usted configura.")},
        {2, QStringLiteral("5. DATOS DEL COMERCIO")},
        {1, QStringLiteral("Los datos que usted carga (clientes, ventas, pedidos, egresos y configuración) quedan en "
                           "su computadora. Es su responsabilidad resguardarlos con regularidad mediante la copia de "
                           "seguridad de la solapa \"Configuración\".")},
        {2, QStringLiteral("6. FACTURACIÓN")},
        {1, QStringLiteral("El uso de impresoras fiscales y de la factura electrónica requiere que el comercio esté "
                           "habilitado ante AFIP y que los datos fiscales configurados sean correctos. El comercio es "
                           "el único responsable de los comprobantes que emite.")},
        {2, QStringLiteral("7. GARANTÍA")},
        {1, QStringLiteral("El programa se entrega \"tal como está\". Los autores no garantizan que esté libre de "
                           "errores ni que funcione sin interrupciones, y no responden por daños directos o "
                           "indirectos, pérdida de datos o lucro cesante derivados de su uso.")},
        {2, QStringLiteral("8. ACTUALIZACIONES")},
        {1, QStringLiteral("El programa puede consultar al servidor de sus autores si existe una versión más reciente "
                           "y enviar datos de uso (nombre del comercio, versión y fecha de las listas). Las "
                           "actualizaciones se rigen por este mismo contrato.")},
        {2, QStringLiteral("9. TERMINACIÓN")},
        {1, QStringLiteral("Esta licencia termina automáticamente si usted incumple cualquiera de sus términos. En "
                           "ese caso debe dejar de usar el programa y borrar todas sus copias.")},
        {2, QStringLiteral("10. LEY APLICABLE")},
        {1, QStringLiteral("Este contrato se rige por las leyes de la República Argentina.")},
    };
    return texto;
}

}  // namespace

QString texto_contrato() {
    QString texto;
    // A count of 0 makes an empty string, so the title starts the text directly. The heading "1.
    // LICENCIA" has 2 and comes after a blank line; its body has 1 and begins on the line right
    // below it.
    for (const Parrafo& p : parrafos()) texto += QString(p.saltos, QLatin1Char('\n')) + p.texto;
    return texto;
}

}  // namespace Contrato

// Needs the window's two controls to exist already, since both are used without a null check.
// Calling it again is harmless: each control's text is replaced, not added to.
void cargar_contrato_y_fecha(frmMain& ventana) {
    ventana.Label1()->setPlainText(Contrato::texto_contrato());
    // The selector sends the query to the lists database. The value goes into the box as text,
    // with no date parsing, so its format is whatever the lists carry.
    ventana.text_uactualizacion()->setText(
        DB_Functions::obtener_valor(QStringLiteral("SELECT valor FROM xls_parametros WHERE clave = 'FECHA'"),
                                    DB_Functions::kSelectorListas));
}
