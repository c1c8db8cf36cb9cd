#include "settings/restauracion_backup.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "core/archivo_con_base.h"
#include "core/db_archivo.h"
#include "core/db_functions.h"
#include "core/db_revision.h"
#include "core/escritura_archivos.h"
#include "core/esquema_clientes.h"
#include "core/identidad_registros.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/marca_cierre.h"
#include "core/texto.h"
#include "settings/archivo_backup.h"

namespace Restauracion_Backup {
namespace {

const QString kEsquema = QStringLiteral("bvk_backup");
const QString kMarcas = QStringLiteral("Brisolvek_articulos_testigo");
const QString kFacturas = QStringLiteral("Brisolvek_facturas");
const QString kItems = QStringLiteral("Brisolvek_factura_items");
const QString kPagos = QStringLiteral("Brisolvek_Pagos");
const QString kCustom = QStringLiteral("Brisolvek_listas_custom");

QStringList lista(std::initializer_list<const char*> nombres) {
    QStringList l;
    for (const char* n : nombres) l << QString::fromLatin1(n);
    return l;
}

// The columns each table's copy reads: those the statements name, and those copied only
// when both files have them (columns later layouts added).
struct Columnas {
    QStringList requeridas;
    QStringList opcionales;
};

const QHash<QString, Columnas>& columnas_tablas() {
    static const QHash<QString, Columnas> tabla = {
        {kMarcas, {lista({"codigo", "proveedor", "descripcion", "tipo", "ID_testigo"}), {}}},
        {QStringLiteral("Brisolvek_clientes"),
         {lista({"Nombre", "Direccion", "CUIT", "Provincia", "Descuento", "TIPO", "TIPO_DOC"}),
          lista({"TIPO_RECORD", "EMAIL", "TELEFONO", "BORRABLE"})}},
        {QStringLiteral("Brisolvek_pedidos"),
         {lista({"Codigo", "Marca", "Descripcion", "Grupo", "Precio", "Proveedor", "Fecha", "Estado", "Descuento", "Cantidad",
                 "unidaddemedida"}),
          {}}},
        {QStringLiteral("Brisolvek_unidades_articulo"), {lista({"codigo", "proveedor", "unidades"}), {}}},
        {QStringLiteral("Brisolvek_descuentos"), {lista({"Proveedor", "Grupo", "Ganancia", "Descuento", "Borrable", "Articulo"}), {}}},
        {QStringLiteral("Brisolvek_FormasDePago"),
         {lista({"Forma_de_Pago", "Descripcion", "cantidad_cuotas", "Recargo", "ReadOnly", "Tipo"}), {}}},
        {QStringLiteral("Brisolvek_DestinosDePago"), {lista({"Destino_de_Pago", "Descripcion", "Requiere_proveedor", "ReadOnly"}), {}}},
        {kPagos,
         {lista({"TIPO", "Proveedor", "Medio_de_pago", "Destino_de_pago", "pagado", "notas", "total_Pago", "ID_Factura_Pagos", "Fecha",
                 "Factura_neto", "Factura_IVA", "factura_descuentos", "Factura_otrosimpuestos", "factura_letra", "factura_sucursal",
                 "factura_numero", "proximo_vencimiento", "Medio_de_pago_origen"}),
          {}}},
        {kFacturas,
         {lista({"fecha", "letra", "PuntoVenta", "Tipo", "Cliente", "Codigo", "CUIT", "razon_social", "Domicilio", "Total_facturado",
                 "Descuentos", "IVA", "Total", "Descuento_habitual", "total_neto", "total_iva", "forma_de_pago", "carro", "maquina",
                 "insert_timestamp", "nro_ticket", "nro_referencia", "Provincia", "FE_CAE_numero", "FE_CAE_fechaEmision",
                 "FE_CAE_fechaVencimiento", "FE_CAE_ID", "TIPO_DOC"}),
          lista({"NOTAS", "FDP_CC", "Recargo", "Simulado", "Sin_detalle", "FE_alicuotas", "acredita_tipo", "acredita_letra",
                 "acredita_punto_venta", "acredita_numero", "FE_homologacion", "reemplaza_referencia"})}},
        {kItems,
         {lista({"offset", "proveedor", "codigo", "descripcion", "costo_Siva", "cantidad", "iva", "precio_final", "descripcion_nueva",
                 "ganancia", "descuento"}),
          lista({"venta_siva", "Unidades_por_precio", "Precio_final_exacto"})}},
        {kCustom,
         {lista({"Proveedor", "FechaLista", "Grupo", "Codigo", "Descripcion", "Marca", "UnidaddeMedida", "Precio", "Moneda",
                 "Observaciones"}),
          {}}},
    };
    return tabla;
}

// The backup tables a restore name reads.
QStringList tablas_de(const QString& nombre) {
    if (nombre == QLatin1String("ini")) return {Backup_Brisolvek::kTablaIni};
    if (nombre == QLatin1String("facturas")) return {kFacturas, kItems};
    if (nombre == QLatin1String("Brisolvek_articulos_favorito")) return {kMarcas};
    if (nombre == QLatin1String("Brisolvek_custom")) return {kCustom};
    return {nombre};
}

QString titulo_de(const QString& nombre) {
    for (const Categoria& c : categorias())
        if (nombre == QLatin1String(c.nombre)) return QString::fromUtf8(c.titulo);
    return nombre;
}

// The quick check of a file, remembered while the file stays the same; with `espera`, on a
// thread of its own while the caller shows the wait.
bool pasa_control(const QString& archivo, const std::function<void(qint64)>& espera = {}) {
    static QHash<QString, std::pair<QDateTime, qint64>> aprobados;
    const QFileInfo info(archivo);
    const auto sello = std::make_pair(info.lastModified(), info.size());
    const QString clave = info.absoluteFilePath();
    if (aprobados.value(clave) == sello) return true;
    if (!DB_Functions::revisar_integridad_archivo(archivo, DB_Functions::Integridad::Rapida, espera).correcta()) return false;
    aprobados.insert(clave, sello);
    return true;
}

// Opens a backup read-only by its path; throws when it is no database.
void abrir_backup(DB_Functions::Conexion& conexion, const QString& archivo) { conexion.abrir_archivo_listas(archivo); }

QStringList columnas_en(DB_Functions::Conexion& conexion, const QString& esquema, const QString& tabla) {
    DB_Functions::Consulta consulta;
    consulta.abrir(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"), conexion, {tabla, esquema});
    QStringList nombres;
    for (; !consulta.eof(); consulta.mover_siguiente()) nombres << consulta.valor(0).toString().toLower();
    return nombres;
}

// The configuration text of a backup as its bytes. Throws when it would not read back as
// the settings it holds: a NUL byte (no configuration file holds one; restored, the next
// start would not find the settings), bytes that are no UTF-8 text (the backup writes it
// so), or no "PARAMETROS".
QByteArray configuracion_del_backup(DB_Functions::Conexion& conexion) {
    const auto error = [](const QString& motivo) { return ErrorBrisolvek(ErrorBrisolvek::kArchivo, motivo, QStringLiteral("Backup")); };
    if (!DB_Functions::es_tabla(conexion, Backup_Brisolvek::kTablaIni))
        throw error(QStringLiteral("la configuración del backup no es una configuración válida de Brisolvek"));
    const bool conResumen = columnas_en(conexion, QStringLiteral("main"), Backup_Brisolvek::kTablaIni)
                                .contains(Backup_Brisolvek::kColumnaResumenIni.toLower());
    DB_Functions::Consulta consulta;
    consulta.abrir(conResumen ? QStringLiteral("SELECT CAST(INI AS BLOB), ") + Backup_Brisolvek::kColumnaResumenIni +
                                    QStringLiteral(" FROM Brisolvek_INI")
                              : QStringLiteral("SELECT CAST(INI AS BLOB), NULL FROM Brisolvek_INI"),
                   conexion);
    const QByteArray texto = consulta.eof() ? QByteArray() : consulta.valor(0).toByteArray();
    const QString resumen = consulta.eof() ? QString() : DB_Functions::texto_o_vacio(consulta.valor(1));
    const QString danada =
        QStringLiteral("la configuración guardada en el backup está dañada (no se lee como la configuración que se guardó)");
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)utf8.decode(texto);
    if (texto.contains('\0') || utf8.hasError()) throw error(danada);
    if (!INI_Functions::dano_configuracion(texto).isEmpty())
        throw error(QStringLiteral("la configuración del backup no es una configuración válida de Brisolvek"));
    // A backup with the summary's column writes a summary with every text: without one it
    // cannot tell a text cut at a line end from the one it saved.
    if (conResumen && resumen.trimmed().isEmpty())
        throw error(QStringLiteral("la configuración guardada en el backup está dañada (falta la suma de control con que se guardó)"));
    // The backup keeps a summary of the text it saved: a text cut short or changed since
    // would restore with part of the settings at their factory values.
    if (!resumen.isEmpty() && resumen != Backup_Brisolvek::resumen_configuracion(texto))
        throw error(QStringLiteral("la configuración guardada en el backup está cortada o alterada (no es la que se guardó)"));
    // Earlier backups keep none: the program, as the earlier versions, ends every line of the
    // file, so a text that does not end on a line end was cut.
    if (resumen.isEmpty() && !texto.endsWith('\n'))
        throw error(QStringLiteral("la configuración guardada en el backup está cortada (no termina en un fin de línea)"));
    // A configuration cut before its backup was made matches its summary: a last line cut in
    // two tells at least that.
    if (!Backup_Brisolvek::termina_entera(texto))
        throw error(QStringLiteral("la configuración guardada en el backup está cortada (su última línea está incompleta)"));
    return texto;
}

// The amount columns of the stored sales' headers in the backup that hold a text.
QStringList importes_que_no_son_numeros(DB_Functions::Conexion& conexion) {
    QStringList malos;
    for (const char* columna : {"Total_facturado", "Descuentos", "IVA", "Total", "Descuento_habitual", "total_neto", "total_iva"}) {
        DB_Functions::Consulta consulta;
        consulta.abrir(QStringLiteral("SELECT 1 FROM Brisolvek_facturas WHERE typeof(%1) IN ('text', 'blob') LIMIT 1")
                           .arg(QString::fromLatin1(columna)),
                       conexion);
        if (!consulta.eof()) malos << kFacturas + QLatin1Char('.') + QString::fromLatin1(columna);
    }
    return malos;
}

// --- The restore statements ---

class Restauracion {
public:
    Restauracion(DB_Functions::Conexion& conexion, DB_Functions::Transaccion& tx) : conexion_(conexion), tx_(tx) {}

    void ejecutar(const Pedido& p) {
        const bool sobre = p.modo == Modo::Sobreescribir;
        if (p.nombre == QLatin1String("facturas")) return facturas(sobre);
        if (p.nombre == QLatin1String("Brisolvek_articulos_favorito")) return marcas(true, sobre);
        if (p.nombre == kMarcas) return marcas(false, sobre);
        if (p.nombre == QLatin1String("Brisolvek_custom")) {
            const QString filtro = sobre ? QString()
                                         : QStringLiteral("NOT EXISTS (SELECT 1 FROM main.Brisolvek_listas_custom c WHERE c.Proveedor IS "
                                                          "ext.Proveedor AND c.Codigo IS ext.Codigo)");
            return plana(kCustom, sobre, filtro);
        }
        if (p.nombre == QLatin1String("Brisolvek_clientes")) {
            // A client with a CUIT is known by it; one without, by its name, or whenever any
            // current client has none either.
            const QString filtro = QStringLiteral(
                "CASE WHEN IFNULL(ext.CUIT, '') <> '' THEN NOT EXISTS (SELECT 1 FROM main.Brisolvek_clientes c WHERE c.CUIT = ext.CUIT) "
                "ELSE NOT EXISTS (SELECT 1 FROM main.Brisolvek_clientes c WHERE c.CUIT IS NULL OR c.CUIT = '') "
                "AND NOT EXISTS (SELECT 1 FROM main.Brisolvek_clientes c WHERE c.Nombre IS ext.Nombre) END");
            if (!sobre) omitir_clientes();
            return plana(p.nombre, sobre, sobre ? QString() : filtro);
        }
        if (p.nombre == QLatin1String("Brisolvek_pedidos")) return pedidos(sobre);
        if (p.nombre == QLatin1String("Brisolvek_unidades_articulo")) {
            const QString filtro = QStringLiteral(
                "NOT EXISTS (SELECT 1 FROM main.Brisolvek_unidades_articulo m WHERE m.Codigo IS ext.Codigo AND m.Proveedor IS "
                "ext.Proveedor)");
            return plana(p.nombre, sobre, sobre ? QString() : filtro);
        }
        if (p.nombre == kPagos) return pagos(sobre);
        // The catalogues have no append rule: they are always overwritten.
        if (sobre && columnas_tablas().contains(p.nombre)) plana(p.nombre, true, QString());
    }

    // The indexes the append rules of `tablas` look rows up by; only those: building one over
    // a table the restore does not touch (the stored sales above all) is work for nothing.
    void indices(const QStringList& tablas) {
        static const std::pair<const char*, const char*> kIndices[] = {
            {"Brisolvek_articulos_testigo", "CREATE INDEX IF NOT EXISTS idx_restaurar_testigo ON Brisolvek_articulos_testigo (Codigo, Proveedor)"},
            {"Brisolvek_clientes", "CREATE INDEX IF NOT EXISTS idx_restaurar_clientes_cuit ON Brisolvek_clientes (CUIT)"},
            {"Brisolvek_clientes", "CREATE INDEX IF NOT EXISTS idx_restaurar_clientes_nombre ON Brisolvek_clientes (Nombre)"},
            {"Brisolvek_pedidos", "CREATE INDEX IF NOT EXISTS idx_restaurar_pedidos ON Brisolvek_pedidos (Codigo, Proveedor)"},
            {"Brisolvek_unidades_articulo",
             "CREATE INDEX IF NOT EXISTS idx_restaurar_unidades ON Brisolvek_unidades_articulo (Codigo, Proveedor)"},
            {"Brisolvek_facturas", "CREATE INDEX IF NOT EXISTS idx_restaurar_facturas ON Brisolvek_facturas (fecha, letra, PuntoVenta, CUIT, "
                                   "carro, maquina, nro_ticket)"},
        };
        for (const auto& [tabla, sql] : kIndices)
            if (tablas.contains(QString::fromLatin1(tabla))) tx_.ejecutar(QString::fromLatin1(sql));
    }

    const QList<Omitidas>& omitidas() const { return omitidas_; }

private:
    // The columns of a table's copy: the required ones and the optional ones both files have.
    QStringList columnas(const QString& tabla) {
        const Columnas& c = columnas_tablas()[tabla];
        QStringList resultado = c.requeridas;
        if (!c.opcionales.isEmpty()) {
            const QStringList enBackup = columnas_en(conexion_, kEsquema, tabla);
            const QStringList enBase = columnas_en(conexion_, QStringLiteral("main"), tabla);
            for (const QString& o : c.opcionales)
                if (enBackup.contains(o.toLower()) && enBase.contains(o.toLower())) resultado << o;
        }
        return resultado;
    }

    qint64 maximo_id(const QString& tabla) {
        const QList<QVariantList> filas = tx_.filas(QStringLiteral("SELECT IFNULL(MAX(ID), 0) FROM main.") + tabla);
        return filas.isEmpty() ? 0 : filas.first().value(0).toLongLong();
    }

    // Copies the backup rows of `tabla` that pass `filtro` in their ID order, and keeps in
    // temp.bvk_mapa each copied row's backup ID beside its new ID.
    void copiar(const QString& tabla, const QString& filtro, const QStringList& cols, const QString& destinoExtra = QString(),
                const QString& origenExtra = QString()) {
        tx_.ejecutar(QStringLiteral("DROP TABLE IF EXISTS temp.bvk_mapa"));
        tx_.ejecutar(QStringLiteral("CREATE TEMP TABLE bvk_mapa (pos INTEGER PRIMARY KEY, viejo INTEGER UNIQUE, nuevo INTEGER)"));
        tx_.ejecutar(QStringLiteral("INSERT INTO temp.bvk_mapa (viejo) SELECT ext.ID FROM ") + kEsquema + QLatin1Char('.') + tabla +
                     QStringLiteral(" ext") + (filtro.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filtro) +
                     QStringLiteral(" ORDER BY ext.ID"));
        base_ = maximo_id(tabla);
        QStringList origen;
        for (const QString& c : cols) origen << QStringLiteral("ext.") + c;
        tx_.ejecutar(QStringLiteral("INSERT INTO main.") + tabla + QStringLiteral(" (") + destinoExtra + cols.join(QStringLiteral(", ")) +
                     QStringLiteral(") SELECT ") + origenExtra + origen.join(QStringLiteral(", ")) +
                     QStringLiteral(" FROM temp.bvk_mapa x JOIN ") + kEsquema + QLatin1Char('.') + tabla +
                     QStringLiteral(" ext ON ext.ID = x.viejo ORDER BY x.pos"));
        // The new rows took increasing IDs in the same order.
        tx_.ejecutar(QStringLiteral("DROP TABLE IF EXISTS temp.bvk_nuevos"));
        tx_.ejecutar(QStringLiteral("CREATE TEMP TABLE bvk_nuevos (pos INTEGER PRIMARY KEY, nuevo INTEGER)"));
        tx_.ejecutar(QStringLiteral("INSERT INTO temp.bvk_nuevos (nuevo) SELECT ID FROM main.") + tabla + QStringLiteral(" WHERE ID > ? ORDER BY ID"),
                     {base_});
        tx_.ejecutar(QStringLiteral("UPDATE temp.bvk_mapa SET nuevo = (SELECT n.nuevo FROM temp.bvk_nuevos n WHERE n.pos = bvk_mapa.pos)"));
    }

    void plana(const QString& tabla, bool sobre, const QString& filtro) {
        if (sobre) tx_.ejecutar(QStringLiteral("DELETE FROM main.") + tabla);
        copiar(tabla, filtro, columnas(tabla));
    }

    // Points `columna` of the rows just copied at the row that now stands for the linked one:
    // the copy made now, else (with `identidad`) the current row of the same identity.
    void repuntar(const QString& tabla, const QString& columna, const QString& identidad) {
        QString otro = QStringLiteral("NULL");
        if (!identidad.isEmpty())
            otro = QStringLiteral("(SELECT max(m2.ID) FROM ") + kEsquema + QLatin1Char('.') + tabla + QStringLiteral(" b JOIN main.") + tabla +
                   QStringLiteral(" m2 ON ") + identidad + QStringLiteral(" WHERE b.ID = ") + tabla + QLatin1Char('.') + columna +
                   QLatin1Char(')');
        repuntar_o(tabla, columna, otro);
    }

    // The same with `otro`, an expression over the copied row, for a link the copy did not make.
    void repuntar_o(const QString& tabla, const QString& columna, const QString& otro) {
        tx_.ejecutar(QStringLiteral("UPDATE main.") + tabla + QStringLiteral(" SET ") + columna +
                         QStringLiteral(" = COALESCE((SELECT x.nuevo FROM temp.bvk_mapa x WHERE x.viejo = ") + tabla + QLatin1Char('.') +
                         columna + QStringLiteral("), ") + otro + QStringLiteral(") WHERE ID > ? AND ") + columna +
                         QStringLiteral(" IS NOT NULL AND ") + columna + QStringLiteral(" <> 0"),
                     {base_});
    }

    void marcas(bool favoritos, bool sobre) {
        const QString clase = favoritos ? QStringLiteral("= 'F'") : QStringLiteral("<> 'F'");
        if (sobre) tx_.ejecutar(QStringLiteral("DELETE FROM main.Brisolvek_articulos_testigo WHERE Tipo ") + clase);
        QString filtro = QStringLiteral("ext.Tipo ") + clase;
        if (!sobre)
            filtro += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM main.Brisolvek_articulos_testigo m WHERE m.Codigo IS ext.Codigo AND "
                                     "m.Proveedor IS ext.Proveedor AND m.Tipo ") +
                      clase + QLatin1Char(')');
        copiar(kMarcas, filtro, columnas(kMarcas));
        // A witness follows its sentinel: copied now, or the current mark it matched.
        repuntar(kMarcas, QStringLiteral("ID_testigo"),
                 QStringLiteral("m2.Codigo IS b.Codigo AND m2.Proveedor IS b.Proveedor AND (m2.Tipo = 'F') IS (b.Tipo = 'F')"));
    }

    void facturas(bool sobre) {
        if (sobre) {
            tx_.ejecutar(QStringLiteral("DELETE FROM main.Brisolvek_facturas"));
            tx_.ejecutar(QStringLiteral("DELETE FROM main.Brisolvek_factura_items"));
        }
        // Appended, a sale the shop holds is not copied again, nor a saved document whose
        // reference the shop holds (saved again since, or sold).
        const QString filtro = sobre ? QString()
                                     : QStringLiteral("NOT EXISTS (SELECT 1 FROM main.Brisolvek_facturas in_f WHERE ") +
                                           Identidad_Registros::sql_misma_venta(QStringLiteral("in_f"), QStringLiteral("ext")) +
                                           QStringLiteral(") AND NOT (") +
                                           Identidad_Registros::sql_reemplazable_ya_tenido(QStringLiteral("ext"), QStringLiteral("main.Brisolvek_facturas"),
                                                                                           con_reemplazo()) +
                                           QLatin1Char(')');
        copiar(kFacturas, filtro, columnas(kFacturas));
        const qint64 yaEstaban = sobre ? 0 : cantidad(kEsquema + QLatin1Char('.') + kFacturas) - cantidad(QStringLiteral("temp.bvk_mapa"));
        // Only the headers this restore inserted get lines, each under its new header.
        tx_.ejecutar(QStringLiteral("DROP TABLE IF EXISTS temp.bvk_mapa_facturas"));
        tx_.ejecutar(QStringLiteral("CREATE TEMP TABLE bvk_mapa_facturas AS SELECT viejo, nuevo FROM temp.bvk_mapa"));
        tx_.ejecutar(QStringLiteral("CREATE INDEX temp.idx_bvk_mapa_facturas ON bvk_mapa_facturas (viejo)"));
        const QStringList cols = columnas(kItems);
        QStringList origen;
        for (const QString& c : cols) origen << QStringLiteral("exi.") + c;
        tx_.ejecutar(QStringLiteral("INSERT INTO main.Brisolvek_factura_items (Factura_Id, ") + cols.join(QStringLiteral(", ")) +
                     QStringLiteral(") SELECT m.nuevo, ") + origen.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + kEsquema +
                     QStringLiteral(".Brisolvek_factura_items exi JOIN temp.bvk_mapa_facturas m ON m.viejo = exi.Factura_Id ORDER BY exi.ID"));
        tx_.ejecutar(QStringLiteral("DROP TABLE temp.bvk_mapa_facturas"));
        dar_ambiente();
        repuntar_notas();
        omitir(QStringLiteral("facturas"), yaEstaban, 0, 0, quitar_vendidos());
    }

    // A saved document beside the sale that sold it (the sale copied now, the document the
    // shop's or copied with it) was sold: it goes with its lines, so it is never sold again.
    qint64 quitar_vendidos() {
        const bool reemplazo = con_reemplazo();
        const QString vendedoras = QStringLiteral(" FROM main.Brisolvek_facturas v WHERE v.ID > ? AND v.tipo = '") + Identidad_Registros::kTipoQueVende +
                                   QStringLiteral("' AND IFNULL(v.");
        tx_.ejecutar(QStringLiteral("DROP TABLE IF EXISTS temp.bvk_vendidos"));
        tx_.ejecutar(QStringLiteral("CREATE TEMP TABLE bvk_vendidos AS SELECT f.ID AS id, f.tipo AS tipo, f.nro_referencia AS referencia FROM "
                                    "main.Brisolvek_facturas f WHERE f.nro_referencia IN (SELECT v.nro_referencia") +
                         vendedoras + QStringLiteral("nro_referencia, '') <> ''") +
                         (reemplazo ? QStringLiteral(" UNION SELECT v.") + Esquema_Clientes::kColumnaReemplaza + vendedoras +
                                          Esquema_Clientes::kColumnaReemplaza + QStringLiteral(", '') <> ''")
                                    : QString()) +
                         QStringLiteral(") AND ") +
                         Identidad_Registros::sql_reemplazable_vendido(QStringLiteral("f"), QStringLiteral("main.Brisolvek_facturas"), reemplazo),
                     reemplazo ? QVariantList{base_, base_} : QVariantList{base_});
        const QList<QVariantList> vendidos = tx_.filas(QStringLiteral("SELECT id, tipo, referencia FROM temp.bvk_vendidos ORDER BY id"));
        if (!vendidos.isEmpty()) {
            tx_.ejecutar(QStringLiteral("DELETE FROM main.Brisolvek_factura_items WHERE Factura_Id IN (SELECT id FROM temp.bvk_vendidos)"));
            tx_.ejecutar(QStringLiteral("DELETE FROM main.Brisolvek_facturas WHERE ID IN (SELECT id FROM temp.bvk_vendidos)"));
            for (const QVariantList& v : vendidos)
                General_Functions::escribir_log(QStringLiteral("importar_datos_agregar - Se quitó el documento \"") + v.value(1).toString() +
                                                    QStringLiteral("\" con ID ") + v.value(0).toString() + QStringLiteral(" de la referencia ") +
                                                    v.value(2).toString() + QStringLiteral(": una factura guardada lo vendió"),
                                                QStringLiteral("A"));
        }
        tx_.ejecutar(QStringLiteral("DROP TABLE temp.bvk_vendidos"));
        return vendidos.size();
    }

    // Whether the shop's sales keep the reference a sale known by another replaced.
    bool con_reemplazo() {
        return columnas_en(conexion_, QStringLiteral("main"), kFacturas).contains(Esquema_Clientes::kColumnaReemplaza.toLower());
    }

    // Appended, a backup's pending order line of an article the shop has an order of (in any
    // state or quantity now) is not copied again; only pending lines are appended at all.
    void pedidos(bool sobre) {
        const QString tabla = QStringLiteral("Brisolvek_pedidos");
        if (sobre) return plana(tabla, true, QString());
        const QString pendiente = QStringLiteral("ext.Estado = 'Pedido Pendiente'");
        plana(tabla, false,
              pendiente + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM main.Brisolvek_pedidos m WHERE ") +
                  Identidad_Registros::sql_mismo_articulo_pedido(QStringLiteral("m"), QStringLiteral("ext")) + QLatin1Char(')'));
        const QList<QVariantList> pendientes =
            tx_.filas(QStringLiteral("SELECT count(*) FROM ") + kEsquema + QStringLiteral(".Brisolvek_pedidos ext WHERE ") + pendiente);
        omitir(tabla, pendientes.value(0).value(0).toLongLong() - cantidad(QStringLiteral("temp.bvk_mapa")));
    }

    // A backup of before the environment's column says nothing of which one authorised its
    // vouchers: those copied take the environment configured now, as the start's upgrade gives
    // the shop's own.
    void dar_ambiente() {
        const QString columna = Esquema_Clientes::kColumnaHomologacion.toLower();
        if (columnas_en(conexion_, QStringLiteral("main"), kFacturas).contains(columna) &&
            !columnas_en(conexion_, kEsquema, kFacturas).contains(columna))
            tx_.ejecutar(Esquema_Clientes::sql_llenar_homologacion(QStringLiteral(" AND ID > ?")), {base_});
    }

    // A credit note credits a voucher: a note copied from a backup of before the voucher's
    // columns credits the invoice its reference names in that backup. Then every note of a
    // voucher, copied now or before, refers to the row that stands for the voucher now (the one
    // rule of Esquema_Clientes), or to none while the sales hold no such invoice: appended
    // later, the invoice is found again by its voucher. A note copied now that names no voucher
    // follows its invoice's copy, or (appended) the oldest of the shop's sales the invoice
    // matched, or none rather than whichever row took that number.
    void repuntar_notas() {
        using namespace Esquema_Clientes;
        const QString numero = kColumnaAcreditaNumero.toLower();
        const bool conComprobante = columnas_en(conexion_, QStringLiteral("main"), kFacturas).contains(numero);
        // A backup with the voucher's columns brought each note's own with it (a note there
        // without one credits no electronic invoice): only an older backup's notes are read by
        // their reference, which over a million sales is seconds of work for nothing.
        if (conComprobante && !columnas_en(conexion_, kEsquema, kFacturas).contains(numero))
            tx_.ejecutar(QStringLiteral("UPDATE main.Brisolvek_facturas SET ") + sql_llenar_acredita_desde_referencia(kEsquema + QStringLiteral(".Brisolvek_facturas")) +
                             QStringLiteral(" WHERE ID > ? AND tipo = 'Nota de Crédito' AND ") + kColumnaAcreditaNumero + QStringLiteral(" IS NULL"),
                         {base_});
        const QString referencia = QStringLiteral("CAST(trim(main.Brisolvek_facturas.nro_referencia) AS INTEGER)");
        tx_.ejecutar(
            QStringLiteral("UPDATE main.Brisolvek_facturas SET nro_referencia = COALESCE("
                           "(SELECT x.nuevo FROM temp.bvk_mapa x WHERE x.viejo = ") +
                referencia +
                QStringLiteral("), (SELECT min(m2.ID) FROM ") + kEsquema + QStringLiteral(".Brisolvek_facturas b JOIN main.Brisolvek_facturas m2 ON ") +
                Identidad_Registros::sql_misma_venta(QStringLiteral("m2"), QStringLiteral("b")) + QStringLiteral(" AND m2.ID <= ? WHERE b.ID = ") +
                referencia + QStringLiteral(")) WHERE ID > ? AND tipo = 'Nota de Crédito' AND IFNULL(trim(nro_referencia), '') <> ''") +
                (conComprobante ? QStringLiteral(" AND ") + kColumnaAcreditaNumero + QStringLiteral(" IS NULL") : QString()),
            {base_, base_});
        if (!conComprobante) return;
        const QString fila = QStringLiteral("IFNULL(CAST(") +
                             sql_factura_del_comprobante(QStringLiteral("Brisolvek_facturas.") + kColumnaAcreditaTipo,
                                                         QStringLiteral("Brisolvek_facturas.") + kColumnaAcreditaLetra,
                                                         QStringLiteral("Brisolvek_facturas.") + kColumnaAcreditaPunto,
                                                         QStringLiteral("Brisolvek_facturas.") + kColumnaAcreditaNumero,
                                                         sql_homologacion_de(QStringLiteral("Brisolvek_facturas"))) +
                             QStringLiteral(" AS TEXT), '')");
        tx_.ejecutar(QStringLiteral("UPDATE main.Brisolvek_facturas SET nro_referencia = ") + fila + QStringLiteral(" WHERE tipo = 'Nota de Crédito' AND ") +
                     kColumnaAcreditaNumero + QStringLiteral(" IS NOT NULL AND IFNULL(nro_referencia, '') IS NOT ") + fila);
    }

    qint64 cantidad(const QString& tabla) {
        const QList<QVariantList> filas = tx_.filas(QStringLiteral("SELECT count(*) FROM ") + tabla);
        return filas.isEmpty() ? 0 : filas.first().value(0).toLongLong();
    }

    void omitir(const QString& nombre, qint64 ya_estaban, qint64 sin_cuit = 0, qint64 distintas = 0, qint64 vendidos = 0) {
        if (ya_estaban > 0 || sin_cuit > 0 || vendidos > 0) omitidas_.append({nombre, ya_estaban, sin_cuit, distintas, vendidos});
    }

    // Counted before the append, by its rule: a client already there (by CUIT, or without one
    // by name), and one without CUIT left out only because the shop holds clients without one.
    void omitir_clientes() {
        const QList<QVariantList> filas = tx_.filas(
            QStringLiteral("SELECT IFNULL(sum(ya), 0), IFNULL(sum(NOT ya AND sin_cuit AND EXISTS (SELECT 1 FROM main.Brisolvek_clientes c "
                           "WHERE c.CUIT IS NULL OR c.CUIT = '')), 0) FROM (SELECT IFNULL(ext.CUIT, '') = '' AS sin_cuit, "
                           "CASE WHEN IFNULL(ext.CUIT, '') <> '' THEN EXISTS (SELECT 1 FROM main.Brisolvek_clientes c WHERE c.CUIT = ext.CUIT) "
                           "ELSE EXISTS (SELECT 1 FROM main.Brisolvek_clientes c WHERE c.Nombre IS ext.Nombre) END AS ya FROM ") +
            kEsquema + QStringLiteral(".Brisolvek_clientes ext)"));
        if (!filas.isEmpty())
            omitir(QStringLiteral("Brisolvek_clientes"), filas.first().value(0).toLongLong(), filas.first().value(1).toLongLong());
    }

    // An outgoing row's columns as one text, but the link and the next due date (a payment
    // moves its entry's).
    static QString columnas_pago(const QString& fila) {
        QStringList partes;
        for (const QString& c : columnas_tablas()[kPagos].requeridas) {
            if (c == QLatin1String("ID_Factura_Pagos") || c == QLatin1String("proximo_vencimiento")) continue;
            partes << QStringLiteral("quote(CAST(%1.%2 AS TEXT))").arg(fila, c);
        }
        return partes.join(QStringLiteral(" || ',' || "));
    }

    // An outgoing row as what it is: a supplier's invoice by its number ("F:" before it);
    // any other row by its columns and the row it links to (a payment's entry, a transfer's
    // twin) as what that one is, so that two like payments of two invoices are two records
    // and a payment stays its invoice's however the invoice was corrected since.
    static QString clave_pago(const QString& fila, const QString& enlazada) {
        const QString factura = Identidad_Registros::sql_factura_de_proveedor(fila);
        const QString otra = Identidad_Registros::sql_factura_de_proveedor(enlazada);
        return QStringLiteral("COALESCE('F:' || ") + factura + QStringLiteral(", ") + columnas_pago(fila) + QStringLiteral(" || '>' || COALESCE('F:' || ") +
               otra + QStringLiteral(", ") + columnas_pago(enlazada) + QStringLiteral("))");
    }

    // The outgoings appended: a backup row that is a record the shop holds is not copied again
    // (a supplier's invoice the shop holds under its number, whatever was corrected in it
    // since; of other alike rows the n-th stands for the n-th the shop holds, so repeated
    // expenses of one day stay as many), and a link to it goes to the shop's row.
    void pagos(bool sobre) {
        if (sobre) {
            plana(kPagos, true, QString());
            // A payment's link to another outgoing follows that row to its new ID.
            return repuntar(kPagos, QStringLiteral("ID_Factura_Pagos"), QString());
        }
        const QString clave = clave_pago(QStringLiteral("p"), QStringLiteral("e"));
        for (const auto& [esquema, numeradas] : {std::pair{kEsquema, QStringLiteral("bvk_pagos_backup")},
                                                  std::pair{QStringLiteral("main"), QStringLiteral("bvk_pagos_actuales")}}) {
            tx_.ejecutar(QStringLiteral("DROP TABLE IF EXISTS temp.") + numeradas);
            tx_.ejecutar(QStringLiteral("CREATE TEMP TABLE ") + numeradas +
                         QStringLiteral(" AS SELECT id, clave, propia, row_number() OVER (PARTITION BY clave ORDER BY id) AS n FROM (SELECT p.ID AS id, ") +
                         clave + QStringLiteral(" AS clave, ") + columnas_pago(QStringLiteral("p")) + QStringLiteral(" AS propia FROM ") + esquema +
                         QStringLiteral(".Brisolvek_Pagos p LEFT JOIN ") + esquema + QStringLiteral(".Brisolvek_Pagos e ON e.ID = p.ID_Factura_Pagos)"));
        }
        tx_.ejecutar(QStringLiteral("CREATE INDEX temp.idx_bvk_pagos_actuales ON bvk_pagos_actuales (clave, n)"));
        tx_.ejecutar(QStringLiteral("DROP TABLE IF EXISTS temp.bvk_pagos_iguales"));
        tx_.ejecutar(QStringLiteral("CREATE TEMP TABLE bvk_pagos_iguales (viejo INTEGER PRIMARY KEY, actual INTEGER, distinta INTEGER)"));
        // Every backup row of an invoice stands for the shop's first row of that invoice.
        tx_.ejecutar(QStringLiteral("INSERT INTO temp.bvk_pagos_iguales SELECT b.id, a.id, b.propia IS NOT a.propia FROM temp.bvk_pagos_backup b JOIN "
                                    "temp.bvk_pagos_actuales a ON a.clave = b.clave AND a.n = CASE WHEN substr(b.clave, 1, 2) = 'F:' THEN 1 "
                                    "ELSE b.n END"));
        copiar(kPagos, QStringLiteral("NOT EXISTS (SELECT 1 FROM temp.bvk_pagos_iguales i WHERE i.viejo = ext.ID)"), columnas(kPagos));
        repuntar_o(kPagos, QStringLiteral("ID_Factura_Pagos"),
                   QStringLiteral("(SELECT i.actual FROM temp.bvk_pagos_iguales i WHERE i.viejo = Brisolvek_Pagos.ID_Factura_Pagos)"));
        const QList<QVariantList> distintas = tx_.filas(QStringLiteral("SELECT IFNULL(sum(distinta), 0) FROM temp.bvk_pagos_iguales"));
        omitir(kPagos, cantidad(QStringLiteral("temp.bvk_pagos_iguales")), 0, distintas.value(0).value(0).toLongLong());
        for (const char* t : {"bvk_pagos_backup", "bvk_pagos_actuales", "bvk_pagos_iguales"})
            tx_.ejecutar(QStringLiteral("DROP TABLE temp.") + QLatin1String(t));
    }

    DB_Functions::Conexion& conexion_;
    DB_Functions::Transaccion& tx_;
    qint64 base_ = 0;
    QList<Omitidas> omitidas_;
};

}  // namespace

const std::array<Categoria, kCategorias>& categorias() {
    static const std::array<Categoria, kCategorias> tabla = {{
        {"Check_ini", "Parametros generales", "Brisolvek_INI", nullptr, nullptr, "ini", 2, 1},
        {"Check_ganancia", "Datos de Ganancia / Descuento", "Brisolvek_descuentos", nullptr, nullptr, "Brisolvek_descuentos", 4, 3},
        {"Check_controlprecios", "Artículos en Control de Precios", "Brisolvek_articulos_testigo", "Combo_controlprecios",
         "Agregar,Sobreescribir", "Brisolvek_articulos_testigo", 6, 5},
        {"Check_facturacion", "Datos de Facturacíon", "Brisolvek_facturas", "Combo_facturacion", "Agregar,Sobreescribir", "facturas", 8, 7},
        {"Check_unidades", "Datos de Unidades por Artículo", "Brisolvek_unidades_articulo", "Combo_unidades", "Sobreescribir,Agregar",
         "Brisolvek_unidades_articulo", 10, 9},
        {"Check_favoritos", "Datos de artículos Favoritos", "Brisolvek_articulos_testigo", "Combo_favoritos", "Sobreescribir,Agregar",
         "Brisolvek_articulos_favorito", 12, 11},
        {"Check_pedidos", "Datos de Pedidos", "Brisolvek_pedidos", "Combo_pedidos", "Agregar,Sobreescribir", "Brisolvek_pedidos", 14, 13},
        {"Check_clientes", "Datos de Clientes", "Brisolvek_clientes", "Combo_clientes", "Agregar,Sobreescribir", "Brisolvek_clientes", 16, 15},
        {"Check_custom", "Artículos propios", "Brisolvek_listas_custom", "Combo_custom", "Sobreescribir,Agregar", "Brisolvek_custom", 18, 17},
        {"Check_Egresos", "Egresos", "Brisolvek_Pagos", "Combo_egresos", "Sobreescribir,Agregar", "Brisolvek_Pagos", 20, 19},
        {"Check_destinos", "Destinos de Dinero", "Brisolvek_DestinosDePago", nullptr, nullptr, "Brisolvek_DestinosDePago", 22, 21},
        {"Check_medios", "Medios de Pago", "Brisolvek_FormasDePago", nullptr, nullptr, "Brisolvek_FormasDePago", 22, 21},
    }};
    return tabla;
}

const QStringList& claves_conservadas() {
    static const QStringList claves = lista({"IF_FE_Certificado", "IF_FE_Modo_Operacion", "FE_generationTime", "FE_expirationTime",
                                              "FE_token", "FE_sign", "IF_CUIT", "IF_FE_Password", "IF_FE_OPENSSL", "Text_FE_Certificado",
                                              "IF_PuntoDeVenta", "carpetas_temporales"});
    return claves;
}

QString valor_de_backup(const QString& sql, const QString& archivo) {
    try {
        DB_Functions::Conexion conexion;
        abrir_backup(conexion, archivo);
        if (!pasa_control(archivo)) {
            General_Functions::escribir_log(QStringLiteral("ER EXECQEXT1 - El archivo ") + archivo +
                                                QStringLiteral(" no pasó la verificación de integridad"),
                                            QStringLiteral("E"));
            return QString();
        }
        DB_Functions::Consulta consulta;
        consulta.abrir(sql, conexion);
        if (consulta.eof() || consulta.cantidad_campos() == 0) return QString();
        return DB_Functions::texto_o_vacio(consulta.valor(0));
    } catch (const ErrorBrisolvek& error) {
        General_Functions::escribir_log(QStringLiteral("ER EXECQEXT1 - ") + DB_Functions::detalle_error(error), QStringLiteral("E"));
        return QString();
    }
}

bool Check_Existing_table_backup(const QString& tabla, const QString& archivo) {
    // Table names come from the dialog's own list; quoted as an identifier all the same.
    QString nombre = tabla;
    // Only a table is read: a view of that name would run a query of the file's own.
    if (valor_de_backup(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '") +
                            DB_Functions::escapar_comillas(tabla) + QStringLiteral("' COLLATE NOCASE"),
                        archivo) != QLatin1String("1"))
        return false;
    nombre.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return valor_de_backup(QStringLiteral("SELECT 1 FROM \"") + nombre + QStringLiteral("\" LIMIT 1"), archivo) == QLatin1String("1");
}

namespace {

// "<tabla> es una vista y no una tabla" when the backup has that name as something other than
// a table; "" when it is a table or not there.
QString no_es_tabla(const QString& tabla, const QString& archivo) {
    // Tables, views, indexes and triggers share one set of names in a file.
    const QString tipo = valor_de_backup(QStringLiteral("SELECT type FROM sqlite_master WHERE name = '") +
                                             DB_Functions::escapar_comillas(tabla) + QStringLiteral("' COLLATE NOCASE"),
                                         archivo);
    if (tipo.isEmpty() || tipo == QLatin1String("table")) return {};
    return tabla + (tipo == QLatin1String("view") ? QStringLiteral(" es una vista y no una tabla") : QStringLiteral(" no es una tabla"));
}

}  // namespace

QString datos_fuera(const QString& archivo) {
    QStringList partes;
    for (const Categoria& c : categorias()) {
        const QString porque = no_es_tabla(QString::fromLatin1(c.tabla), archivo);
        if (porque.isEmpty()) continue;
        partes << QStringLiteral("los datos de \"") + QString::fromUtf8(c.titulo) + QStringLiteral("\": en el archivo, ") + porque;
    }
    if (partes.isEmpty()) return {};
    return QStringLiteral("No se pueden importar de este backup ") + partes.join(QStringLiteral("; ")) + QLatin1Char('.');
}

QString causa_ilegible(const QString& archivo) {
    const QByteArray ruta = QFile::encodeName(archivo);
    const int fd = ::open(ruta.constData(), O_RDONLY | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        // The header's page: a disk that is gone refuses the read even where the open passed.
        char pagina[512];
        if (::read(fd, pagina, sizeof pagina) < 0) error = errno;
        ::close(fd);
    }
    if (error == 0) return QString();
    return error == ENOENT || error == ENOTDIR || error == ENODEV || error == ENXIO ? QStringLiteral("ya no está en su lugar")
                                                                                    : Escritura_Archivos::causa(error);
}

QString causa_del_fallo(const ErrorBrisolvek& error) {
    const QString causa = DB_Functions::causa_para_usuario(error);
    return causa.isEmpty() ? error.descripcion() : causa;
}

QString verificar_backup(const QString& archivo, const QStringList& nombres, const std::function<void(qint64)>& espera) {
    // A file that fails the engine's own check is named damaged; any other file that cannot
    // be read as a backup (no database, another database) is no backup.
    const auto noValido = [&archivo, &espera] {
        const DB_Functions::RevisionBase revision = DB_Functions::revisar_base(
            archivo, {{Backup_Brisolvek::kTablaIni}, DB_Functions::Integridad::Rapida, false, {}, espera});
        if (revision.falla == DB_Functions::FallaBase::Danada) {
            General_Functions::escribir_log(QStringLiteral("ER EXECQEXT1 - El archivo ") + archivo + QStringLiteral(" está dañado: ") +
                                                revision.detalle,
                                            QStringLiteral("E"));
            return QStringLiteral("El Archivo que esta intentando importar (") + archivo +
                   QStringLiteral(") está dañado y no se puede leer. No se importó ningún dato.");
        }
        return QStringLiteral("El Archivo que esta intentando importar (") + archivo +
               QStringLiteral(") no es un archivo de backup válido de Brisolvek.");
    };
    // A file chosen and then gone (a pen drive pulled out) is no other kind of file.
    if (const QString causa = causa_ilegible(archivo); !causa.isEmpty())
        return QStringLiteral("El archivo de backup (") + archivo + QStringLiteral(") ya no se puede leer: ") + causa +
               QStringLiteral(". Si estaba en un pen drive o un disco externo, vuelva a conectarlo y elija el archivo de nuevo. No se importó "
                              "ningún dato.");
    // The current database is read for its columns: a failure there is that database's
    // (another program holds it, a full disk), said in its own words.
    QHash<QString, QStringList> actuales;
    try {
        DB_Functions::Conexion actual;
        actual.abrir(QStringLiteral("internal"));
        for (const QString& nombre : nombres)
            for (const QString& tabla : tablas_de(nombre))
                if (tabla != Backup_Brisolvek::kTablaIni) actuales.insert(tabla, columnas_en(actual, QStringLiteral("main"), tabla));
    } catch (const ErrorBrisolvek& error) {
        General_Functions::escribir_log(QStringLiteral("ER EXECQEXT1 - ") + DB_Functions::detalle_error(error), QStringLiteral("E"));
        return QStringLiteral("No se pudieron importar los datos del backup: ") + causa_del_fallo(error) +
               QStringLiteral(". No se importó ningún dato.");
    }
    try {
        DB_Functions::Conexion conexion;
        abrir_backup(conexion, archivo);
        if (!pasa_control(archivo, espera)) return noValido();
        DB_Functions::Consulta consulta;
        if (!DB_Functions::es_tabla(conexion, Backup_Brisolvek::kTablaIni)) {
            // Said with why when the name is there as something else: a view would run a query
            // of the file's own at every read.
            const QString porque = no_es_tabla(Backup_Brisolvek::kTablaIni, archivo);
            return porque.isEmpty() ? noValido() : noValido().chopped(1) + QStringLiteral(": en el archivo, ") + porque + QLatin1Char('.');
        }
        consulta.abrir(QStringLiteral("SELECT count(*), max(length(INI)) FROM Brisolvek_INI"), conexion);
        if (consulta.eof() || consulta.valor(0).toLongLong() != 1 || consulta.valor(1).toLongLong() <= 0) return noValido();
        consulta.cerrar();
        for (const QString& nombre : nombres) {
            for (const QString& tabla : tablas_de(nombre)) {
                const QStringList presentes = columnas_en(conexion, QStringLiteral("main"), tabla);
                QStringList faltan;
                if (presentes.isEmpty() || !DB_Functions::es_tabla(conexion, tabla)) {
                    faltan << tabla;
                } else {
                    QStringList requeridas = columnas_tablas().value(tabla).requeridas;
                    requeridas << (tabla == Backup_Brisolvek::kTablaIni ? QStringLiteral("INI") : QStringLiteral("ID"));
                    if (tabla == kItems) requeridas << QStringLiteral("Factura_Id");
                    for (const QString& c : requeridas)
                        if (!presentes.contains(c.toLower())) faltan << tabla + QLatin1Char('.') + c;
                }
                if (!faltan.isEmpty())
                    return QStringLiteral("El archivo de backup (") + archivo + QStringLiteral(") no tiene los datos de \"") + titulo_de(nombre) +
                           QStringLiteral("\" en el formato esperado (falta ") + faltan.join(QStringLiteral(", ")) +
                           QStringLiteral("). No se importó ningún dato.");
                if (tabla == Backup_Brisolvek::kTablaIni) {
                    try {
                        configuracion_del_backup(conexion);
                    } catch (const ErrorBrisolvek& error) {
                        return QStringLiteral("El archivo de backup (") + archivo + QStringLiteral(") no se puede importar: ") +
                               error.descripcion() + QStringLiteral(". No se importó ningún dato.");
                    }
                    continue;
                }
                // The amounts of the stored sales are numbers; a text there would be restored as a text.
                if (tabla == kFacturas) {
                    const QStringList malos = importes_que_no_son_numeros(conexion);
                    if (!malos.isEmpty())
                        return QStringLiteral("El archivo de backup (") + archivo + QStringLiteral(") tiene en los datos de \"") +
                               titulo_de(nombre) + QStringLiteral("\" importes que no son números (") + malos.join(QStringLiteral(", ")) +
                               QStringLiteral("). No se importó ningún dato.");
                }
                // A later version's columns would be dropped by the copy: such a backup is refused whole.
                const QStringList& enBase = actuales[tabla];
                QStringList nuevas;
                for (const QString& c : presentes)
                    if (!enBase.contains(c)) nuevas << tabla + QLatin1Char('.') + c;
                if (!enBase.isEmpty() && !nuevas.isEmpty())
                    return QStringLiteral("El archivo de backup (") + archivo +
                           QStringLiteral(") fue hecho con una versión más nueva de Brisolvek: los datos de \"") + titulo_de(nombre) +
                           QStringLiteral("\" tienen columnas que esta versión no conoce (") + nuevas.join(QStringLiteral(", ")) +
                           QStringLiteral("). Actualice Brisolvek para importarlo. No se importó ningún dato.");
            }
        }
    } catch (const ErrorBrisolvek& error) {
        General_Functions::escribir_log(QStringLiteral("ER EXECQEXT1 - ") + DB_Functions::detalle_error(error), QStringLiteral("E"));
        return noValido();
    }
    return QString();
}

QList<Omitidas> restaurar_tablas(const QString& archivo, const QList<Pedido>& pedidos, const std::function<void(int)>& despues) {
    if (pedidos.isEmpty()) return {};
    QList<Omitidas> omitidas;
    // Whatever becomes of it, the restore rewrote much of the file: the next start reads it whole.
    Marca_Cierre::pedir_revision(QStringLiteral("se importó un backup"));
    QStringList tablas;
    for (const Pedido& p : pedidos) tablas << tablas_de(p.nombre);
    const bool ventas = tablas.contains(kFacturas);
    DB_Functions::Conexion conexion;
    conexion.abrir(QStringLiteral("internal"));
    conexion.adjuntar_solo_lectura(kEsquema, archivo);
    try {
        DB_Functions::Transaccion tx(conexion);
        Restauracion restauracion(conexion, tx);
        restauracion.indices(tablas);
        if (ventas) {
            // The backup may hold carts under references the file holds too (or, from before
            // the rule, under one reference): the index goes while they are copied, and comes
            // back with each repeated cart under a reference of its own.
            tx.ejecutar(QStringLiteral("DROP INDEX IF EXISTS ") + Esquema_Clientes::kIndiceReferenciaCarritos);
            // So may it hold sales under vouchers the file holds too: those indexes come back
            // over what the copy leaves, each repeated voucher's older sale held by them.
            tx.ejecutar(QStringLiteral("DROP INDEX IF EXISTS ") + Esquema_Clientes::kIndiceTicketUnico);
            tx.ejecutar(QStringLiteral("DROP INDEX IF EXISTS ") + Esquema_Clientes::kIndiceComprobanteAfipUnico);
        }
        int hechos = 0;
        for (const Pedido& p : pedidos) {
            restauracion.ejecutar(p);
            // The last category is done only when the whole restore is kept (below).
            if (despues && ++hechos < pedidos.size()) despues(hechos);
        }
        tx.ejecutar(QStringLiteral("DROP TABLE IF EXISTS temp.bvk_mapa"));
        tx.ejecutar(QStringLiteral("DROP TABLE IF EXISTS temp.bvk_nuevos"));
        if (ventas) {
            Esquema_Clientes::referencias_unicas_carritos(tx);
            Esquema_Clientes::comprobantes_unicos(tx);
        }
        tx.confirmar();
        omitidas = restauracion.omitidas();
    } catch (...) {
        conexion.separar(kEsquema);
        throw;
    }
    conexion.separar(kEsquema);
    if (despues) despues(int(pedidos.size()));
    return omitidas;
}

QString texto_omitidas(const QList<Omitidas>& omitidas) {
    // How many of what, as the clerk counts them: "1 egreso ya estaba", "4 egresos ya estaban".
    const auto cuantos = [](qint64 n, const char* uno, const char* varios) {
        return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? uno : varios);
    };
    QStringList lineas;
    for (const Omitidas& o : omitidas) {
        const bool clientes = o.nombre == QLatin1String("Brisolvek_clientes");
        const bool pagos = o.nombre == kPagos;
        const bool pedidos = o.nombre == QLatin1String("Brisolvek_pedidos");
        const bool ventas = o.nombre == QLatin1String("facturas");
        QStringList partes;
        if (o.ya_estaban > 0)
            partes << cuantos(o.ya_estaban, clientes ? "cliente" : pagos ? "egreso" : ventas ? "venta" : pedidos ? "línea de pedido" : "registro",
                              clientes ? "clientes" : pagos ? "egresos" : ventas ? "ventas" : pedidos ? "líneas de pedido" : "registros") +
                          (o.ya_estaban == 1 ? QStringLiteral(" ya estaba y no se agregó de nuevo") : QStringLiteral(" ya estaban y no se agregaron de nuevo")) +
                          (pedidos ? QStringLiteral(" (la tienda ya tiene el pedido de ese artículo, en el estado y la cantidad de hoy)") : QString());
        if (o.distintas > 0)
            partes << cuantos(o.distintas, "factura de proveedor de esas está", "facturas de proveedor de esas están") +
                          QStringLiteral(" en la tienda con otros datos (corregidos después del backup): quedaron como las tiene la tienda, con sus pagos");
        if (o.vendidos > 0)
            partes << cuantos(o.vendidos, "carrito guardado o factura a emitir ya vendido se quitó", "carritos guardados o facturas a emitir ya vendidos se quitaron") +
                          QStringLiteral(": una factura guardada tiene su referencia");
        if (o.sin_cuit > 0)
            partes << cuantos(o.sin_cuit, "cliente sin CUIT no se agregó", "clientes sin CUIT no se agregaron") +
                          QStringLiteral(" porque ya hay clientes sin CUIT cargados (al agregar, los clientes sin CUIT del backup sólo se suman "
                                         "cuando no hay ninguno); si los necesita, cárguelos en \"Clientes / Prov.\"");
        if (!partes.isEmpty()) lineas << QLatin1Char('"') + titulo_de(o.nombre) + QStringLiteral("\": ") + partes.join(QStringLiteral("; ")) + QLatin1Char('.');
    }
    return lineas.join(General_Functions::kCrLf);
}

namespace {

ErrorBrisolvek error_configuracion(const QString& texto) { return ErrorBrisolvek(ErrorBrisolvek::kArchivo, texto, QStringLiteral("Backup")); }

// The backup's configuration text with the kept keys at their current values. Throws
// before anything changes when the backup holds no configuration of this program.
QByteArray configuracion_restaurada(const QString& archivo) {
    QList<QPair<QString, QString>> valores;
    for (const QString& clave : claves_conservadas()) valores.append({clave, INI_Functions::leer_parametro_ini(clave)});
    General_Functions::escribir_log(
        QStringLiteral("importar_datos_ini - Se salvaron los parametros de la facturacion electronica para NO ser sobraescritos"),
        QStringLiteral("I"));
    QByteArray texto;
    {
        DB_Functions::Conexion conexion;
        abrir_backup(conexion, archivo);
        if (!pasa_control(archivo))
            throw error_configuracion(QStringLiteral("el archivo de backup no pasó la verificación de integridad"));
        texto = configuracion_del_backup(conexion) + "\r\n";
    }
    return INI_Functions::texto_con_valores(texto, QStringLiteral("PARAMETROS"), valores);
}

void registrar_configuracion(const QString& archivo) {
    General_Functions::escribir_log(QStringLiteral("importar_datos_ini - Se creo el archivo de configuracion"), QStringLiteral("I"));
    General_Functions::escribir_log(QStringLiteral("importar_datos_ini - Se restablecieron los valores originales de la factura electronica"),
                                    QStringLiteral("I"));
    General_Functions::escribir_log(QStringLiteral("importar_datos_ini - Se sobreescribio el archivo INI con los datos del backup: ") + archivo,
                                    QStringLiteral("A"));
}

}  // namespace

void importar_datos_ini(const QString& archivo) { restaurar(archivo, {}, true); }

void restaurar(const QString& archivo, const QList<Pedido>& pedidos, bool ini, const std::function<void(int)>& despues, Hecho* hecho) {
    Hecho propio;
    Hecho& h = hecho ? *hecho : propio;
    h = Hecho();
    if (!ini) {
        h.omitidas = restaurar_tablas(archivo, pedidos, despues);
        h.tablas = !pedidos.isEmpty();
        return;
    }
    const QByteArray texto = configuracion_restaurada(archivo);
    const QString destino = INI_Functions::ruta_configuracion();
    if (pedidos.isEmpty()) {
        // The configuration holds access tickets: its owner's alone.
        if (const int error = Escritura_Archivos::escribir(destino, texto, 0600))
            throw error_configuracion(QStringLiteral("No se pudo escribir el archivo de configuración: ") + Escritura_Archivos::causa(error));
        h.configuracion = true;
        registrar_configuracion(archivo);
        if (despues) despues(1);
        return;
    }
    // Tables and configuration as one step: the new configuration waits, whole, beside the
    // current one until the tables are committed; a start after a kill completes or undoes it.
    if (const int error = Archivo_Con_Base::preparar(destino, texto, DB_Functions::cadena_conexion_clientes()))
        throw error_configuracion(QStringLiteral("No se pudo escribir el archivo de configuración: ") + Escritura_Archivos::causa(error));
    // The configuration counts first; the last table only once the configuration is in place.
    const int total = int(pedidos.size()) + 1;
    if (despues) despues(1);
    try {
        h.omitidas = restaurar_tablas(archivo, pedidos, [&](int hechos) {
            if (despues && hechos + 1 < total) despues(hechos + 1);
        });
    } catch (...) {
        Archivo_Con_Base::descartar(destino);
        throw;
    }
    h.tablas = true;
    if (const int error = Archivo_Con_Base::completar(destino))
        throw error_configuracion(QStringLiteral("No se pudo reemplazar el archivo de configuración: ") + Escritura_Archivos::causa(error));
    h.configuracion = true;
    registrar_configuracion(archivo);
    if (despues) despues(total);
}

QString linea_log(const Pedido& pedido, const QString& archivo) {
    if (pedido.nombre == QLatin1String("facturas"))
        return QStringLiteral("importar_datos_agregar - Se agregaron datos a la tabla Brisolvek_facturas y Brisolvek_factura_items con el "
                              "contenido del archivo") +
               archivo;
    if (pedido.modo == Modo::Sobreescribir)
        return QStringLiteral("importar_datos_sobreescribir - Se sobreescribió la tabla ") + pedido.nombre +
               QStringLiteral(" con el contenido del archivo") + archivo;
    return QStringLiteral("importar_datos_agregar - Se agregaron datos a la tabla ") + pedido.nombre +
           QStringLiteral(" con el contenido del archivo") + archivo;
}

}  // namespace Restauracion_Backup
