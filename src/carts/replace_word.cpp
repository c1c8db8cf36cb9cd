/*
 * Fills a Word template with a cart's lines and the client's data and saves the result as a new
 * document. The work has two stages, each with its own error handling: the first reads the
 * template, works out the figures, fills the document in memory and prepares the folder; the
 * second checks the name and writes the file. A failure in either is logged and shown, ends the
 * busy state and returns false. After a save, the path really used is handed back and the clerk is
 * told if it differs from the one asked for.
 */
#include "carts/replace_word.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "carts/carritos.h"
#include "carts/documento_word_xml.h"
#include "carts/documento_word_zip.h"
#include "carts/exportacion_word.h"
#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/errores.h"
#include "core/escritura_archivos.h"
#include "core/indicadores.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"

namespace Exportacion_Word {

namespace {

// Copies five cells of each cart line as the grid shows them. The values are matched to
// LineaCarrito by position, so their order must follow that struct's.
std::vector<LineaCarrito> lineas_de(const ListGrid& grilla) {
    std::vector<LineaCarrito> lineas;
    // A negative row count turned into size_t would become a huge number and make reserve throw;
    // the max turns it into 0.
    lineas.reserve(size_t(std::max(0, grilla.Rows())));
    for (int f = 0; f < grilla.Rows(); ++f)
        lineas.push_back({grilla.CellText(f, Carritos::kColCantidad), grilla.CellText(f, Carritos::kColCodigoProveedor),
                          grilla.CellText(f, Carritos::kColArticulo), grilla.CellText(f, Carritos::kColPrecio),
                          grilla.CellText(f, Carritos::kColImporte)});
    return lineas;
}

// Writes to the log only; the message on screen is left to each caller. The template's path goes
// in because the error alone need not name it.
void registrar_falla(const QString& plantilla, const ErrorBrisolvek& error) {
    General_Functions::escribir_log(QStringLiteral("ER TEMPLATEEXPORT001 - Se produjo un error al exportar usando el template '") +
                                        plantilla + QStringLiteral("'. El detalle es: ") + DB_Functions::detalle_error(error),
                                    QStringLiteral("E"));
}

}  // namespace

// usuario_bvk works both ways: when it comes in empty it is filled from the setting, and the
// caller sees the new value. guardado_en may be null.
bool replace_word(const QString& file_name_with_path, const ListGrid& carrito, const QString& cliente_nombre,
                  const QString& cliente_CUIT, const QString& cliente_direccion, const QString& cliente_partido,
                  QString& usuario_bvk, const QString& carrito_nombre, const QString& comentarios,
                  const DialogoDocumento& dialogo, QString* guardado_en) {
    // Cleared first and set only after a save, so an empty path after the call means no document
    // was made.
    if (guardado_en) guardado_en->clear();
    General_Functions::modo_ocupado(true);
    QByteArray documento;
    QString destino;
    TipoDocumento tipo;
    try {
        const QByteArray original = Documento_Word::leer_documento(file_name_with_path);
        if (usuario_bvk.isEmpty()) usuario_bvk = INI_Functions::leer_parametro_ini(QStringLiteral("IF_IDFiscal"));
        const double descuento = factor_descuento(dialogo.Text_descuento);
        General_Functions::escribir_log(
            QStringLiteral("Se establecio que el descuento es = ") + Numeros::texto_numero(descuento) + QLatin1Char('.'),
            QStringLiteral("I"));
        // A sale note shows what the sale charged: its surcharge on the prices, its total.
        const double factor = descuento * (1 + Numeros::a_numero_o_cero(dialogo.recargo) / 100);
        // The factor joins discount and surcharge by multiplying: a discount factor of 0.9 with a
        // surcharge of 10 gives 0.9 * 1.1 = 0.99. A surcharge text that is not a number counts as
        // 0 and leaves the discount alone.
        const Cifras cifras = calcular_cifras(lineas_de(carrito), factor, INI_Functions::leer_parametro_ini(QStringLiteral("iva")),
                                              dialogo.total_venta);
        // Filled by position, and most values are plain strings: two of them swapped would still
        // compile and print in each other's place.
        const DatosDocumento datos{QDate::currentDate(), comentarios,  cliente_nombre,
                                   cliente_CUIT,        cliente_direccion, cliente_partido,
                                   usuario_bvk,         carrito_nombre, dialogo.Combo_tipo_doc,
                                   carrito.TotalsLineCaption(Carritos::kColArticulo)};
        // The filled document exists only in memory until guardar_documento, so a failure up to
        // here leaves no file behind.
        documento = Documento_Word::rellenar_documento(original, reemplazos(datos, cifras), tablas(cifras));

        tipo = tipo_documento(dialogo.whocalls);
        const QString programa = Carpetas::carpeta_programa();
        destino = ruta_documento(programa, tipo, QDateTime::currentDateTime(), dialogo.Text_rz);
        // Only this one level is made, and only when nothing of that name is there.
        const QString carpeta = programa + QLatin1Char('/') + tipo.carpeta;
        // crear_carpeta answers 0 on success. Any other answer becomes an exception and takes the
        // same way out as an unreadable template.
        if (!QFileInfo::exists(carpeta) && Escritura_Archivos::crear_carpeta(carpeta) != 0)
            throw ErrorBrisolvek(ErrorBrisolvek::kArchivo,
                                 QStringLiteral("No se pudo crear la carpeta ") + QDir::toNativeSeparators(carpeta),
                                 QStringLiteral("replace_word"));
    } catch (const ErrorBrisolvek& e) {
        registrar_falla(file_name_with_path, e);
        // The busy state ends before the message, since the clerk has to answer it.
        General_Functions::modo_ocupado(false);
        Dialogos::instancia().mensaje(QStringLiteral("No se pudo generar el documento con el template \"") +
                                          QFileInfo(file_name_with_path).fileName() + QStringLiteral("\": ") + e.descripcion(),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion);
        return false;
    }

    // A flag instead of a return inside the catch, so that the event processing and the end of the
    // busy state below run after a success and a failure alike.
    bool guardado = false;
    QString pedido;  // the name the document was meant to take
    try {
        // An empty reason means the name is acceptable. A refused name is thrown, which gives it
        // the same message and log line as a failed write.
        const QString motivo = motivo_nombre_invalido(dialogo.Text_rz);
        if (!motivo.isEmpty()) throw ErrorBrisolvek(ErrorBrisolvek::kArchivo, motivo, QStringLiteral("replace_word"));
        pedido = destino;
        // The returned path replaces destino and can differ from the one asked for; pedido keeps
        // the first one for the comparison below.
        destino = Documento_Word::guardar_documento(file_name_with_path, documento, destino);
        guardado = true;
    } catch (const ErrorBrisolvek& e) {
        Dialogos::instancia().mensaje(QStringLiteral("error al salvar el archivo: ") + e.descripcion(),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion);
        registrar_falla(file_name_with_path, e);
    }
    QCoreApplication::processEvents();
    General_Functions::modo_ocupado(false);
    // A document that was not saved is not reported as made: the dialog stays open.
    if (!guardado) return false;
    if (guardado_en) *guardado_en = destino;

    // The clerk is told when the name was taken: the other document stays as it was.
    const QString otro_nombre =
        destino == pedido ? QString()
                          : QStringLiteral("Ya había un documento llamado \"") + QFileInfo(pedido).fileName() +
                                QStringLiteral("\", que no se reemplazó: este se guardó como \"") + QFileInfo(destino).fileName() +
                                QStringLiteral("\".");
    // Documents other than a sale note get the file's location, with the note about the changed
    // name added when there is one. A sale note is silent unless its name was changed.
    if (!tipo.nota_de_venta)
        Dialogos::instancia().mensaje(
            QStringLiteral("Se termino de exportar el carrito utilizando el template seleccionado. El archivo generado se "
                           "encuentra en: ") + destino + (otro_nombre.isEmpty() ? QString() : QStringLiteral("\n\n") + otro_nombre),
            Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Información correctamente exportada."));
    else if (!otro_nombre.isEmpty())
        Dialogos::instancia().mensaje(otro_nombre, Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion);
    if (!otro_nombre.isEmpty()) General_Functions::escribir_log(otro_nombre, QStringLiteral("I"));
    General_Functions::escribir_log(QStringLiteral("Reportes - Se exporto a word usando el template: ") + destino,
                                    QStringLiteral("A"));
    return true;
}

}  // namespace Exportacion_Word
