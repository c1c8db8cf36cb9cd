/*
 * Stores the shop's marks as rows of one table, each found by supplier, code and kind. Marks are
 * inserted and deleted at once, and the returned bool tells the caller the outcome. The own
 * comment takes a longer path: lock test, confirmation, a count of the rows there, then one write
 * chosen from that count and the text. Witnesses are tied to a sentinel by its row ID, so deleting
 * a sentinel starts by reading that ID.
 */
#include "pricelists/marcas_articulo.h"

#include "core/db_functions.h"
#include "core/log.h"
#include "core/numeros.h"
#include "platform/dialogos.h"

namespace Tab_Listas {
namespace {


// A text bound as a value: an empty text is '' (never Null), as the boxes hold it.
using DB_Functions::valor_o_vacio;

void log_accion(const QString& mensaje) { General_Functions::escribir_log(mensaje, QStringLiteral("A")); }

}  // namespace

bool agregar_marca_articulo(const QString& proveedor, const QString& codigo, const QString& tipo, double id_testigo,
                            const QString& descripcion) {
    // With 0 the column is left out of the statement, so the row takes the table's own default
    // instead of a stored 0.
    if (id_testigo == 0) {
        return DB_Functions::ejecutar_sql(
            QStringLiteral("INSERT INTO Brisolvek_articulos_testigo (proveedor, codigo, tipo, descripcion) VALUES (?,?,?,?)"), DB_Functions::kSelectorClientes,
            {valor_o_vacio(proveedor), valor_o_vacio(codigo), valor_o_vacio(tipo), valor_o_vacio(descripcion)});
    }
    return DB_Functions::ejecutar_sql(
        QStringLiteral("INSERT INTO Brisolvek_articulos_testigo (proveedor, codigo, tipo,ID_Testigo, descripcion) VALUES (?,?,?,?,?)"),
        DB_Functions::kSelectorClientes, {valor_o_vacio(proveedor), valor_o_vacio(codigo), valor_o_vacio(tipo), id_testigo, valor_o_vacio(descripcion)});
}

bool eliminar_marca_articulo(const QString& proveedor, const QString& codigo, const QString& tipo) {
    // Read before the delete, because the witnesses point at their sentinel by this ID and its row
    // goes in the same statement.
    const QString id = DB_Functions::obtener_valor(
        QStringLiteral("SELECT ID FROM Brisolvek_articulos_testigo where proveedor=? and codigo=? and Tipo=?"), DB_Functions::kSelectorClientes,
        {valor_o_vacio(proveedor), valor_o_vacio(codigo), valor_o_vacio(tipo)});
    // Without a sentinel ID the ID_Testigo condition must not run: own comments are stored with
    // ID_Testigo 0, and an empty ID taken as 0 would match them. With ID 12, the last statement
    // deletes the sentinel and each row whose ID_Testigo is 12.
    if (tipo != kMarcaCentinela || id.isEmpty()) {
        return DB_Functions::ejecutar_sql(
            QStringLiteral("DELETE FROM Brisolvek_articulos_testigo where (proveedor=? and codigo=? and Tipo=?)"), DB_Functions::kSelectorClientes,
            {valor_o_vacio(proveedor), valor_o_vacio(codigo), valor_o_vacio(tipo)});
    }
    // The sentinel and every witness compared with it go together, in one statement.
    return DB_Functions::ejecutar_sql(
        QStringLiteral("DELETE FROM Brisolvek_articulos_testigo where (proveedor=? and codigo=? and Tipo='C') or (ID_Testigo=?)"), DB_Functions::kSelectorClientes,
        {valor_o_vacio(proveedor), valor_o_vacio(codigo), Numeros::val(id)});
}

bool codigo_no_unico_en_lista(const QString& proveedor, const QString& codigo) {
    const QString n = DB_Functions::obtener_valor(QStringLiteral("SELECT count(*) FROM xls_listas where proveedor=? and codigo=?"),
                                                  DB_Functions::kSelectorListas, {valor_o_vacio(proveedor), valor_o_vacio(codigo)});
    // The count is compared as text, so 0 rows, 2 rows and the empty text of a failed query each
    // answer true.
    return n != QLatin1String("1");
}

int estado_iconos_testigo(const std::array<bool, 5>& imagenes) {
    const bool otra = imagenes[1] || imagenes[2] || imagenes[3] || imagenes[4];
    // Favourite and witness together give 9; the witness without the favourite gives 8.
    if (imagenes[0]) return otra ? 9 : 1;
    return otra ? 8 : 0;
}

bool salvar_comentario_articulo(const ComentarioArticulo& a, bool configuracion_bloqueada) {
    Dialogos& dialogos = Dialogos::instancia();
    if (configuracion_bloqueada) {
        dialogos.mensaje(
            QStringLiteral("No se puede guardar el comentario ya que la configuración se encuentra bloqueada por el administrador de Brisolvek."),
            Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("No se pueden guardar los Comentarios"));
        return false;
    }
    const QString articulo = a.codigo + QStringLiteral(" - ") + a.descripcion;
    if (dialogos.mensaje(QStringLiteral("¿Está seguro de guardar los comentarios en el artículo: ") + articulo + QLatin1Char('?'),
                         Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta, QString()) != Dialogos::Respuesta::Si)
        return false;

    // Code comes before supplier here, the reverse of the functions above, because the
    // placeholders of the WHERE below stand in that order.
    const DB_Functions::Parametros clave{valor_o_vacio(a.codigo), valor_o_vacio(a.proveedor)};
    const QString donde = QStringLiteral(" WHERE codigo=? AND Proveedor = ? AND tipo ='U'");
    const QString cuenta = DB_Functions::obtener_valor(QStringLiteral("SELECT count(*) FROM Brisolvek_articulos_testigo") + donde,
                                                       QStringLiteral("internal"), clave);
    const bool existe = Numeros::val(cuenta) > 0;
    // Stays false when there is neither a row nor a text, as no statement runs then.
    bool escrito = false;
    if (existe) {
        if (!a.comentario.isEmpty()) {
            // The new text goes in front of the key values since the SET placeholder precedes
            // those of the WHERE.
            escrito = DB_Functions::ejecutar_sql(QStringLiteral("UPDATE Brisolvek_articulos_testigo SET Descripcion = ?") + donde,
                                                 QStringLiteral("internal"), DB_Functions::Parametros{a.comentario} + clave);
        } else {
            // An emptied comment removes the row, so this function never stores a "U" row without
            // text.
            escrito = DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_articulos_testigo") + donde, QStringLiteral("internal"),
                                                 clave);
        }
        log_accion(QStringLiteral("Notas Artículo - Se modificaron los datos el artículo: ") + articulo);
    } else if (!a.comentario.isEmpty()) {
        escrito = DB_Functions::ejecutar_sql(
            QStringLiteral("INSERT INTO Brisolvek_articulos_testigo ( Codigo, Proveedor,Descripcion, Tipo, ID_Testigo ) VALUES ( ?, ?,?,'U',0)"),
            QStringLiteral("internal"), {valor_o_vacio(a.codigo), valor_o_vacio(a.proveedor), a.comentario});
    }
    log_accion(QStringLiteral("Artículo - Se guardo la descripción personalizada para el artículo: ") + articulo);
    return escrito;
}

}  // namespace Tab_Listas
