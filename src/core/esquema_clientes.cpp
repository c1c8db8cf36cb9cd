#include "core/esquema_clientes.h"

#include <QFileInfo>
#include <QStringList>
#include <functional>

#include "core/actualizacion.h"
#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/funciones_jet.h"
#include "core/log.h"
#include "core/servicios_afip.h"
#include "platform/dialogos.h"

namespace Esquema_Clientes {
namespace {

using DB_Functions::existe_campo;
using DB_Functions::existe_tabla;
using DB_Functions::obtener_valor;

const QString kInternal = QStringLiteral("internal");

// Column types as SQLite writes them: texts compare without regard to case, and the
// counter never hands out a number twice.
const QString kId = QStringLiteral("[ID] INTEGER PRIMARY KEY AUTOINCREMENT");
const QString kTexto = QStringLiteral(" TEXT(%1) COLLATE NOCASE").arg(kAnchoTexto);
const QString kVarchar = QStringLiteral(" VARCHAR(%1) COLLATE NOCASE").arg(kAnchoTexto);

QString crear(const QString& tabla, const QStringList& columnas) {
    return QStringLiteral("CREATE TABLE [") + tabla + QStringLiteral("] (") + kId + QStringLiteral(", ") +
           columnas.join(QStringLiteral(", ")) + QStringLiteral(")");
}

QString texto(const QString& columna) { return QLatin1Char('[') + columna + QLatin1Char(']') + kTexto; }

QString agregar(const QString& tabla, const QString& columna, const QString& tipo = kVarchar) {
    return QStringLiteral("ALTER TABLE ") + tabla + QStringLiteral(" ADD COLUMN ") + columna + tipo;
}

void accion(const QString& linea) { General_Functions::escribir_log(linea, QStringLiteral("A")); }

// The layout of the lists table, every value a text.
QStringList columnas_listas() {
    QStringList columnas;
    for (const char* c : {"Proveedor", "FechaLista", "Grupo", "Codigo", "Descripcion", "Marca", "UnidaddeMedida", "Precio", "Moneda",
                          "Observaciones"})
        columnas << texto(QString::fromLatin1(c));
    return columnas;
}

// One statement of a step, with the helper whose failure report it gets: the message box
// of a change, or the log line of a value read.
enum class Via { Cambio, Valor };
struct Orden {
    QString sql;
    Via via;
};
using Ordenes = QList<Orden>;

// A step's statements as one change on the customer database, so that a step cut short
// (a kill, a full disk) leaves nothing of itself and the next start runs it whole. A
// failing statement is reported as its helper reports it, and the step stops there.
// True when the change is in the file.
bool aplicar(const Ordenes& ordenes) {
    if (ordenes.isEmpty()) return true;
    DB_Functions::Conexion conexion;
    conexion.abrir(kInternal);  // a file that cannot be opened is the caller's
    const Orden* actual = &ordenes.first();
    try {
        DB_Functions::Transaccion transaccion(conexion);
        for (const Orden& orden : ordenes) {
            actual = &orden;
            transaccion.ejecutar(orden.sql);
        }
        transaccion.confirmar();
        return true;
    } catch (const ErrorBrisolvek& error) {
        if (actual->via == Via::Cambio) DB_Functions::informar_error_ejecutar(error);
        else DB_Functions::informar_error_valor(error);
        return false;
    }
}

void aplicar(const Ordenes& ordenes, const QString& lineaAccion) {
    if (aplicar(ordenes)) accion(lineaAccion);
}

bool falta_tabla(const QString& tabla) { return !existe_tabla(tabla, kInternal); }

bool falta_indice(DB_Functions::Transaccion& t, const QString& indice) {
    return t.filas(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"), {indice}).isEmpty();
}

QStringList campos_faltantes(const QString& tabla, const QStringList& campos) {
    QStringList lista;
    for (const QString& campo : campos)
        if (!existe_campo(tabla, campo)) lista << campo;
    return lista;
}

bool faltan(const QString& tabla, const QStringList& campos) { return !campos_faltantes(tabla, campos).isEmpty(); }

// The columns of a step that are still missing, each added by its own statement; a file
// that an earlier version left with some of them gets the rest.
Ordenes agregar_faltantes(const QString& tabla, const QStringList& campos, Via via, const QString& tipo = kVarchar) {
    Ordenes ordenes;
    for (const QString& campo : campos_faltantes(tabla, campos)) ordenes << Orden{agregar(tabla, campo, tipo), via};
    return ordenes;
}

// A column that is filled on the rows already there, in the same change that adds it.
Ordenes agregar_y_llenar(const QString& tabla, const QString& campo, const QString& llenado, Via via) {
    Ordenes ordenes = agregar_faltantes(tabla, {campo}, via);
    if (!ordenes.isEmpty()) ordenes << Orden{llenado, via};
    return ordenes;
}

// A catalogue: the rows its table receives when the step creates it, in order.
struct FilaCatalogo {
    const char* nombre;  // the first column, which names the row
    const char* resto;   // the other values, as they follow it in the statement
};
struct Catalogo {
    QString tabla;
    QString insertar;  // "INSERT INTO [table] (columns) VALUES "
    QString columnaNombre;
    QList<FilaCatalogo> filas;
};

const Catalogo& catalogo_dual() {
    static const Catalogo c{QStringLiteral("dual"), QStringLiteral("INSERT INTO [dual] (dummy) VALUES "), QStringLiteral("dummy"),
                            {{"0", ""}}};
    return c;
}

const Catalogo& catalogo_formas_de_pago() {
    static const Catalogo c{
        QStringLiteral("Brisolvek_FormasDePago"),
        QStringLiteral(
            "INSERT INTO [Brisolvek_FormasDePago] (Forma_de_Pago, Descripcion, cantidad_cuotas, Recargo, ReadOnly, Tipo) VALUES "),
        QStringLiteral("Forma_de_Pago"),
        {
            {"Efectivo", "'Efectivo', 1, 0, 1, 'Cobro y Pago'"},
            {"Tarjeta de Débito", "'Tarjeta de Débito', 1, 0, 1, 'Cobro y Pago'"},
            {"Tarjeta de Crédito", "'Tarjeta de Crédito', 1, 0, 1, 'Cobro y Pago'"},
            {"MercadoPago", "'MercadoPago', 1, 0, 0, 'Cobro y Pago'"},
            {"Cheques y valores", "'Cheques, pagarés, etc.', 1, 0, 0, 'Cobro y Pago'"},
            {"Banco", "'Transferencias bancarias', 1, 0, 0, 'Cobro y Pago'"},
            {"Ajustes", "'Ajustes de saldos en Brisolvek', 1, 0, 1, 'Solo Pago'"},
        }};
    return c;
}

const Catalogo& catalogo_destinos_de_pago() {
    static const Catalogo c{
        QStringLiteral("Brisolvek_DestinosDePago"),
        QStringLiteral("INSERT INTO [Brisolvek_DestinosDePago] (Destino_de_Pago, Descripcion, Requiere_proveedor, ReadOnly) VALUES "),
        QStringLiteral("Destino_de_Pago"),
        {
            {"Compra de mercadería", "'Compra de mercadería', 'Si', 1"},
            {"Gastos Varios", "'Extraccion para gastos varios', 'No', 0"},
            {"Retiro de utilidades", "'Retiro de utilidades', 'No', 0"},
            {"Honorarios", "'Honorarios profesionales', 'Si', 0"},
            {"Sueldos y Jornales", "'Sueldo y adelantos del personal', 'No', 0"},
            {"Alquileres", "'Alquileres', 'No', 0"},
            {"Servicios", "'Luz, Gas, Teléfono, Internet', 'No', 0"},
            {"Impuestos varios", "'IIBB, Monotributo, IVA, etc.', 'No', 0"},
            {"Otros", "'Destino de pago no categorizado', 'No', 0"},
        }};
    return c;
}

QString insertar_fila(const Catalogo& c, const FilaCatalogo& fila) {
    const QString resto = QString::fromUtf8(fila.resto);
    return c.insertar + QStringLiteral("('") + QString::fromUtf8(fila.nombre) + QLatin1Char('\'') +
           (resto.isEmpty() ? QString() : QStringLiteral(", ") + resto) + QLatin1Char(')');
}

// Whether the catalogue's rows were cut short in an earlier start: the table holds fewer
// rows than the catalogue while its counter has handed out no more numbers than it holds
// rows, so no row was ever deleted. A catalogue the user has pruned stays as it is.
bool siembra_cortada(const Catalogo& c) {
    DB_Functions::Conexion conexion;
    conexion.abrir(kInternal);
    try {
        DB_Functions::Consulta consulta;
        consulta.abrir(QStringLiteral("SELECT (SELECT count(*) FROM [") + c.tabla +
                           QStringLiteral("]), (SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE)"),
                       conexion, {c.tabla});
        const qint64 filas = consulta.valor(0).toLongLong();
        const qint64 contador = consulta.valor(1).toLongLong();  // Null (nothing handed out) reads 0
        return filas < c.filas.size() && filas == contador;
    } catch (const ErrorBrisolvek&) {
        return false;  // no counter at all: a table of another origin, left alone
    }
}

bool falta_catalogo(const Catalogo& c) { return falta_tabla(c.tabla) || siembra_cortada(c); }

// The catalogue's rows that the table lacks (all of them for a table just created), in order.
Ordenes sembrar(const Catalogo& c, bool tablaNueva) {
    QStringList presentes;
    if (!tablaNueva) {
        const DB_Functions::Filas filas =
            DB_Functions::obtener_filas(QStringLiteral("SELECT [") + c.columnaNombre + QStringLiteral("] FROM [") + c.tabla +
                                            QLatin1Char(']'),
                                        kInternal);
        for (int f = 0; f < filas.cantidad_filas(); ++f) presentes << filas.valor(0, f).toString();
    }
    Ordenes ordenes;
    for (const FilaCatalogo& fila : c.filas)
        if (!presentes.contains(QString::fromUtf8(fila.nombre), Qt::CaseInsensitive))
            ordenes << Orden{insertar_fila(c, fila), Via::Cambio};
    return ordenes;
}

// A catalogue's table with its rows: created when missing, completed when cut short.
Ordenes crear_catalogo(const Catalogo& c, const QString& crearTabla, Via viaCrear) {
    const bool nueva = falta_tabla(c.tabla);
    Ordenes ordenes;
    if (nueva) ordenes << Orden{crearTabla, viaCrear};
    return ordenes + sembrar(c, nueva);
}

void crear_update_bat() { Internet_functions::crear_update_bat(); }

const QStringList kCamposFacturaElectronica = {QStringLiteral("FE_CAE_numero"), QStringLiteral("FE_CAE_fechaEmision"),
                                               QStringLiteral("FE_CAE_fechaVencimiento"), QStringLiteral("FE_CAE_ID")};

}  // namespace

void crear_tabla_pedidos() {
    aplicar({{crear(QStringLiteral("Brisolvek_pedidos"),
                    {texto(QStringLiteral("Codigo")), texto(QStringLiteral("Marca")), texto(QStringLiteral("Descripcion")),
                     texto(QStringLiteral("Grupo")), QStringLiteral("[Precio] DOUBLE"), texto(QStringLiteral("Proveedor")),
                     texto(QStringLiteral("Fecha")), QStringLiteral("[Estado] TEXT(100) COLLATE NOCASE"),
                     QStringLiteral("[Descuento] DOUBLE"), QStringLiteral("[Cantidad] INTEGER"), texto(QStringLiteral("unidaddemedida"))}),
              Via::Valor}},
            QStringLiteral("Se creó la tabla de [Brisolvek_pedidos] "));
}

void agregar_campo_articulo_descuentos() {
    const QString llenado = QStringLiteral("UPDATE Brisolvek_descuentos SET Articulo='") +
                            QStringLiteral("Todos los articulos del grupo") + QStringLiteral("' WHERE Grupo <> '") +
                            QStringLiteral("General para la lista") + QStringLiteral("'");
    aplicar(agregar_y_llenar(QStringLiteral("Brisolvek_descuentos"), QStringLiteral("Articulo"), llenado, Via::Cambio),
            QStringLiteral("Se creó agrego un campo a la tabla de [Brisolvek_descuentos] "));
}

void crear_tabla_unidades_articulo() {
    aplicar({{crear(QStringLiteral("Brisolvek_unidades_articulo"),
                    {texto(QStringLiteral("Codigo")), texto(QStringLiteral("Proveedor")), QStringLiteral("[Unidades] DOUBLE")}),
              Via::Valor}},
            QStringLiteral("Se creó la tabla de [Brisolvek_unidades_articulo] "));
}

void crear_tabla_articulos_testigo() {
    aplicar({{crear(QStringLiteral("Brisolvek_articulos_testigo"),
                    {texto(QStringLiteral("Codigo")), texto(QStringLiteral("Proveedor")), texto(QStringLiteral("Descripcion")),
                     QStringLiteral("[Tipo] TEXT(1) COLLATE NOCASE"), QStringLiteral("[ID_Testigo] DOUBLE")}),
              Via::Valor}},
            QStringLiteral("Se creó la tabla de [Brisolvek_articulos_testigo] "));
}

// The lists database is read-only here, so this can only succeed on a file opened for
// writing; its line is written only when the table is there afterwards.
void crear_tabla_listas_viejos() {
    obtener_valor(crear(QStringLiteral("xls_listas_viejos"), columnas_listas()), DB_Functions::kSelectorListas);
    if (existe_tabla(QStringLiteral("xls_listas_viejos"), DB_Functions::kSelectorListas))
        accion(QStringLiteral("Se creó la tabla de [xls_listas_viejos] "));
}

void agregar_campo_descripcion_testigo() {
    aplicar(agregar_faltantes(QStringLiteral("Brisolvek_articulos_testigo"), {QStringLiteral("descripcion")}, Via::Valor));
}

void agregar_campo_tipo_clientes() {
    aplicar(agregar_y_llenar(QStringLiteral("Brisolvek_clientes"), QStringLiteral("tipo"),
                             QStringLiteral("UPDATE Brisolvek_clientes SET tipo='F - CONSUMIDOR FINAL'"), Via::Cambio),
            QStringLiteral("Se creó agrego el campo TIPO a la tabla de [Brisolvek_clientes] "));
}

void crear_tabla_listas_custom() {
    aplicar({{crear(QStringLiteral("Brisolvek_listas_custom"), columnas_listas()), Via::Valor}},
            QStringLiteral("Se creó la tabla de [Brisolvek_listas_custom] "));
}

void agregar_campo_nro_referencia() {
    aplicar(agregar_faltantes(QStringLiteral("Brisolvek_facturas"), {QStringLiteral("nro_referencia")}, Via::Cambio),
            QStringLiteral("Se creó agrego el campo nro_referencia a la tabla de [Brisolvek_facturas] "));
}

void agregar_campo_provincia_facturas() {
    aplicar(agregar_faltantes(QStringLiteral("Brisolvek_facturas"), {QStringLiteral("Provincia")}, Via::Valor),
            QStringLiteral("Se creó el campo [Provincia] en la tabla de [Brisolvek_facturas] "));
}

void agregar_campos_factura_electronica() {
    aplicar(agregar_faltantes(QStringLiteral("Brisolvek_facturas"), kCamposFacturaElectronica, Via::Valor),
            QStringLiteral("Se crearon los campos necesarios para la factura electrónica en la tabla [Brisolvek_facturas] "));
}

void crear_tabla_dual() {
    aplicar(crear_catalogo(catalogo_dual(),
                           QStringLiteral("CREATE TABLE [dual] (") + kId + QStringLiteral(", ") + texto(QStringLiteral("dummy")) +
                               QStringLiteral(")"),
                           Via::Valor),
            QStringLiteral("Se creó la tabla de [DUAL] "));
}

void agregar_campo_tipo_doc_facturas() {
    aplicar(agregar_y_llenar(QStringLiteral("Brisolvek_facturas"), QStringLiteral("TIPO_DOC"),
                             QStringLiteral("UPDATE Brisolvek_facturas SET TIPO_DOC='CUIT'"), Via::Valor),
            QStringLiteral("Se agrego el campo TIPO_DOC a la tabla Brisolvek_facturas."));
}

void agregar_campo_tipo_doc_clientes() {
    aplicar(agregar_y_llenar(QStringLiteral("Brisolvek_clientes"), QStringLiteral("TIPO_DOC"),
                             QStringLiteral("UPDATE Brisolvek_clientes SET TIPO_DOC='CUIT'"), Via::Valor),
            QStringLiteral("Se agrego el campo TIPO_DOC a la tabla Brisolvek_clientes."));
}

void agregar_campo_tipo_record_clientes() {
    aplicar(agregar_y_llenar(QStringLiteral("Brisolvek_clientes"), QStringLiteral("TIPO_RECORD"),
                             QStringLiteral("UPDATE Brisolvek_clientes SET TIPO_RECORD='Cliente'"), Via::Valor),
            QStringLiteral("Se agrego el campo TIPO_RECORD a la tabla Brisolvek_clientes."));
}

void agregar_campo_email_clientes() {
    aplicar(agregar_faltantes(QStringLiteral("Brisolvek_clientes"), {QStringLiteral("EMAIL")}, Via::Valor),
            QStringLiteral("Se agrego el campo EMAIL a la tabla Brisolvek_clientes."));
}

void agregar_campo_borrable_clientes() {
    aplicar(agregar_faltantes(QStringLiteral("Brisolvek_clientes"), {QStringLiteral("BORRABLE")}, Via::Valor,
                              QStringLiteral(" VARCHAR(2) COLLATE NOCASE")),
            QStringLiteral("Se agrego el campo BORRABLE a la tabla Brisolvek_clientes."));
}

void agregar_campo_telefono_clientes() {
    aplicar(agregar_faltantes(QStringLiteral("Brisolvek_clientes"), {QStringLiteral("TELEFONO")}, Via::Valor),
            QStringLiteral("Se agrego el campo TELEFONO a la tabla Brisolvek_clientes."));
}

void crear_tabla_formas_de_pago() {
    aplicar(crear_catalogo(catalogo_formas_de_pago(),
                           crear(QStringLiteral("Brisolvek_FormasDePago"),
                                 {texto(QStringLiteral("Forma_de_Pago")), texto(QStringLiteral("Descripcion")),
                                  QStringLiteral("[cantidad_cuotas] INTEGER"), QStringLiteral("[Recargo] DOUBLE"),
                                  QStringLiteral("[ReadOnly] BIT"), texto(QStringLiteral("Tipo"))}),
                           Via::Cambio));
}

void agregar_campo_notas_facturas() {
    aplicar(agregar_faltantes(QStringLiteral("Brisolvek_facturas"), {QStringLiteral("NOTAS")}, Via::Valor),
            QStringLiteral("Se agrego el campo NOTAS a la tabla Brisolvek_facturas."));
}

void agregar_campo_fdp_cc_facturas() {
    aplicar(agregar_faltantes(QStringLiteral("Brisolvek_facturas"), {QStringLiteral("FDP_CC")}, Via::Valor),
            QStringLiteral("Se agrego el campo FDP_CC a la tabla Brisolvek_facturas."));
}

void crear_tabla_destinos_de_pago() {
    aplicar(crear_catalogo(catalogo_destinos_de_pago(),
                           crear(QStringLiteral("Brisolvek_DestinosDePago"),
                                 {texto(QStringLiteral("Destino_de_Pago")), texto(QStringLiteral("Descripcion")),
                                  texto(QStringLiteral("Requiere_proveedor")), QStringLiteral("[ReadOnly] BIT")}),
                           Via::Cambio));
}

void agregar_campos_precio_venta() {
    aplicar(agregar_faltantes(QStringLiteral("Brisolvek_facturas"), {QStringLiteral("Recargo")}, Via::Valor, QStringLiteral(" DOUBLE")) +
                agregar_faltantes(QStringLiteral("Brisolvek_factura_items"), {QStringLiteral("Unidades_por_precio")}, Via::Valor,
                                  QStringLiteral(" DOUBLE")),
            QStringLiteral("Se agregaron los campos Recargo y Unidades_por_precio a las tablas Brisolvek_facturas y "
                           "Brisolvek_factura_items."));
}

void agregar_campo_simulado_facturas() {
    aplicar(agregar_faltantes(QStringLiteral("Brisolvek_facturas"), {QStringLiteral("Simulado")}, Via::Valor, QStringLiteral(" INTEGER")),
            QStringLiteral("Se agrego el campo Simulado a la tabla Brisolvek_facturas."));
}

void agregar_campo_sin_detalle_facturas() {
    aplicar(agregar_faltantes(QStringLiteral("Brisolvek_facturas"), {QStringLiteral("Sin_detalle")}, Via::Valor, QStringLiteral(" INTEGER")),
            QStringLiteral("Se agrego el campo Sin_detalle a la tabla Brisolvek_facturas."));
}

void crear_tabla_pagos() {
    QStringList columnas;
    for (const char* c : {"TIPO", "Proveedor", "Medio_de_pago", "Destino_de_pago", "Pagado", "Notas", "Total_Pago"})
        columnas << texto(QString::fromLatin1(c));
    columnas << QStringLiteral("[ID_Factura_pagos] INTEGER") << QStringLiteral("[Fecha] DATE") << QStringLiteral("[Factura_neto] INTEGER")
             << QStringLiteral("[Factura_iva] INTEGER") << QStringLiteral("[Factura_Descuentos] INTEGER")
             << QStringLiteral("[Factura_otrosImpuestos] INTEGER");
    for (const char* c : {"factura_letra", "Factura_sucursal", "factura_numero"}) columnas << texto(QString::fromLatin1(c));
    columnas << QStringLiteral("[proximo_vencimiento] DATE") << texto(QStringLiteral("Medio_de_pago_origen"));
    aplicar({{crear(QStringLiteral("Brisolvek_Pagos"), columnas), Via::Cambio}}, QStringLiteral("Se creó la tabla de [Brisolvek_Pagos]."));
}

const std::array<PasoEsquema, 27>& pasos() {
    static const std::array<PasoEsquema, 27> lista = {{
        {1, "crear_tabla_pedidos", [] { return falta_tabla(QStringLiteral("Brisolvek_pedidos")); }, crear_tabla_pedidos},
        {2, "agregar_campo_articulo_descuentos",
         [] { return faltan(QStringLiteral("Brisolvek_descuentos"), {QStringLiteral("articulo")}); }, agregar_campo_articulo_descuentos},
        {3, "crear_tabla_unidades_articulo", [] { return falta_tabla(QStringLiteral("Brisolvek_unidades_articulo")); },
         crear_tabla_unidades_articulo},
        {4, "crear_tabla_articulos_testigo", [] { return falta_tabla(QStringLiteral("Brisolvek_articulos_testigo")); },
         crear_tabla_articulos_testigo},
        // The old list rows live in the lists database, as the maker delivers it.
        {5, "crear_tabla_listas_viejos",
         [] { return !existe_tabla(QStringLiteral("xls_listas_viejos"), DB_Functions::kSelectorListas); }, crear_tabla_listas_viejos},
        {6, "agregar_campo_descripcion_testigo",
         [] { return faltan(QStringLiteral("Brisolvek_articulos_testigo"), {QStringLiteral("descripcion")}); },
         agregar_campo_descripcion_testigo},
        {7, "agregar_campo_tipo_clientes", [] { return faltan(QStringLiteral("Brisolvek_clientes"), {QStringLiteral("tipo")}); },
         agregar_campo_tipo_clientes},
        {8, "crear_tabla_listas_custom", [] { return falta_tabla(QStringLiteral("Brisolvek_listas_custom")); }, crear_tabla_listas_custom},
        {9, "crear_update_bat", [] { return !QFileInfo::exists(Carpetas::ruta_programa(QStringLiteral("update.bat"))); },
         crear_update_bat},
        {10, "agregar_campo_nro_referencia",
         [] { return faltan(QStringLiteral("Brisolvek_facturas"), {QStringLiteral("nro_referencia")}); }, agregar_campo_nro_referencia},
        {11, "agregar_campo_provincia_facturas",
         [] { return faltan(QStringLiteral("Brisolvek_facturas"), {QStringLiteral("Provincia")}); }, agregar_campo_provincia_facturas},
        {12, "agregar_campos_factura_electronica", [] { return faltan(QStringLiteral("Brisolvek_facturas"), kCamposFacturaElectronica); },
         agregar_campos_factura_electronica},
        {13, "crear_tabla_dual", [] { return falta_catalogo(catalogo_dual()); }, crear_tabla_dual},
        {14, "agregar_campo_tipo_doc_facturas",
         [] { return faltan(QStringLiteral("Brisolvek_facturas"), {QStringLiteral("TIPO_DOC")}); }, agregar_campo_tipo_doc_facturas},
        {15, "agregar_campo_tipo_doc_clientes",
         [] { return faltan(QStringLiteral("Brisolvek_clientes"), {QStringLiteral("TIPO_DOC")}); }, agregar_campo_tipo_doc_clientes},
        {16, "agregar_campo_tipo_record_clientes",
         [] { return faltan(QStringLiteral("Brisolvek_clientes"), {QStringLiteral("Tipo_record")}); },
         agregar_campo_tipo_record_clientes},
        {17, "agregar_campo_email_clientes", [] { return faltan(QStringLiteral("Brisolvek_clientes"), {QStringLiteral("email")}); },
         agregar_campo_email_clientes},
        {18, "agregar_campo_borrable_clientes",
         [] { return faltan(QStringLiteral("Brisolvek_clientes"), {QStringLiteral("borrable")}); }, agregar_campo_borrable_clientes},
        {19, "agregar_campo_telefono_clientes",
         [] { return faltan(QStringLiteral("Brisolvek_clientes"), {QStringLiteral("telefono")}); }, agregar_campo_telefono_clientes},
        {20, "crear_tabla_formas_de_pago", [] { return falta_catalogo(catalogo_formas_de_pago()); }, crear_tabla_formas_de_pago},
        {21, "agregar_campo_notas_facturas", [] { return faltan(QStringLiteral("Brisolvek_facturas"), {QStringLiteral("NOTAS")}); },
         agregar_campo_notas_facturas},
        {22, "agregar_campo_fdp_cc_facturas", [] { return faltan(QStringLiteral("Brisolvek_facturas"), {QStringLiteral("FDP_CC")}); },
         agregar_campo_fdp_cc_facturas},
        {23, "crear_tabla_destinos_de_pago", [] { return falta_catalogo(catalogo_destinos_de_pago()); }, crear_tabla_destinos_de_pago},
        {24, "crear_tabla_pagos", [] { return falta_tabla(QStringLiteral("Brisolvek_Pagos")); }, crear_tabla_pagos},
        // What a sale was priced with, so that a reloaded sale is priced the same; older
        // rows keep both empty.
        {25, "agregar_campos_precio_venta",
         [] {
             return faltan(QStringLiteral("Brisolvek_facturas"), {QStringLiteral("Recargo")}) ||
                    faltan(QStringLiteral("Brisolvek_factura_items"), {QStringLiteral("Unidades_por_precio")});
         },
         agregar_campos_precio_venta},
        // Whether a ticket came from the simulated printer, so no report takes it for a
        // fiscal voucher; older rows keep it empty.
        {26, "agregar_campo_simulado_facturas",
         [] { return faltan(QStringLiteral("Brisolvek_facturas"), {QStringLiteral("Simulado")}); }, agregar_campo_simulado_facturas},
        // Whether a voucher was issued as one "Varios" line, so that its facsimile is made
        // again as issued; older rows keep it empty (issued with their lines).
        {27, "agregar_campo_sin_detalle_facturas",
         [] { return faltan(QStringLiteral("Brisolvek_facturas"), {QStringLiteral("Sin_detalle")}); }, agregar_campo_sin_detalle_facturas},
    }};
    return lista;
}

void actualizar_esquema(ObservadorEsquema* observador) {
    for (const PasoEsquema& paso : pasos()) {
        if (observador) observador->antes_de_verificar(paso);
        if (!paso.falta()) continue;
        try {
            paso.ejecutar();
        } catch (const ErrorBrisolvek& error) {
            General_Functions::escribir_log(QString::fromLatin1(paso.nombre) + QStringLiteral(" - ") + DB_Functions::detalle_error(error),
                                            QStringLiteral("E"));
        }
        // The guard again: only a step whose objects are now there counts as done.
        const bool hecho = !paso.falta();
        if (!observador) continue;
        if (hecho) observador->despues_de_ejecutar(paso);
        else observador->paso_incompleto(paso);
    }
    agregar_campo_alicuotas_facturas();
    agregar_campo_reemplaza_facturas();
    agregar_campo_precio_final_exacto();
    agregar_campos_acredita_facturas(observador);
    agregar_campo_homologacion_facturas();
    crear_indices_faltantes(observador);
    crear_referencia_unica_carritos(observador);
    crear_comprobantes_unicos(observador);
}

namespace {
// A column added after the numbered steps, when its table is there and lacks it (a damaged
// file without the table has nothing to add it to); a failure is logged under the step's name.
void agregar_columna_tardia(const QString& tabla, const QString& columna, const char* paso) {
    try {
        if (falta_tabla(tabla) || !faltan(tabla, {columna})) return;
        aplicar(agregar_faltantes(tabla, {columna}, Via::Valor),
                QStringLiteral("Se agrego el campo ") + columna + QStringLiteral(" a la tabla ") + tabla + QLatin1Char('.'));
    } catch (const ErrorBrisolvek& error) {
        General_Functions::escribir_log(QString::fromLatin1(paso) + QStringLiteral(" - ") + DB_Functions::detalle_error(error),
                                        QStringLiteral("E"));
    }
}
}  // namespace

void agregar_campo_alicuotas_facturas() {
    agregar_columna_tardia(QStringLiteral("Brisolvek_facturas"), QStringLiteral("FE_alicuotas"), "agregar_campo_alicuotas_facturas");
}

void agregar_campo_precio_final_exacto() {
    agregar_columna_tardia(QStringLiteral("Brisolvek_factura_items"), kColumnaPrecioFinalExacto, "agregar_campo_precio_final_exacto");
}

void agregar_campo_reemplaza_facturas() {
    agregar_columna_tardia(QStringLiteral("Brisolvek_facturas"), kColumnaReemplaza, "agregar_campo_reemplaza_facturas");
}

namespace {
// A column of the row `fila` ("" for the table's own, as an index names it).
QString de(const QString& fila, const char* columna) {
    return (fila.isEmpty() ? QString() : fila + QLatin1Char('.')) + QString::fromLatin1(columna);
}
}  // namespace

QString sql_letra_de(const QString& fila) { return QStringLiteral("upper(trim(IFNULL(%1, '')))").arg(de(fila, "letra")); }
QString sql_punto_de(const QString& fila) { return QStringLiteral("CAST(TRIM(IFNULL(%1, '')) AS INTEGER)").arg(de(fila, "Puntoventa")); }
// The expression of the number's index, written the same way wherever the index is to serve.
QString sql_numero_afip_de(const QString& fila) { return QStringLiteral("CAST(TRIM(IFNULL(%1, '')) AS INTEGER)").arg(de(fila, "FE_CAE_ID")); }
QString sql_es_factura_electronica(const QString& fila) {
    return QStringLiteral("%1.tipo = 'Factura' AND IFNULL(%1.FE_CAE_numero, '') <> '' AND ").arg(fila) + sql_numero_afip_de(fila) +
           QStringLiteral(" > 0");
}

QString sql_homologacion_de(const QString& fila, const QString& si_no_dice) {
    const QString defecto = !si_no_dice.isEmpty() ? si_no_dice : Internet_functions::modo_produccion() ? QStringLiteral("0") : QStringLiteral("1");
    return QStringLiteral("IFNULL(%1, %2)").arg(de(fila, "FE_homologacion"), defecto);
}

QString sql_factura_del_comprobante(const QString& tipo, const QString& letra, const QString& punto, const QString& numero,
                                    const QString& homologacion) {
    // The kind is the invoice's own ("Factura"): a row of another kind holds no voucher a note credits.
    return QStringLiteral("(SELECT MIN(cf.ID) FROM main.Brisolvek_facturas cf WHERE ") + sql_numero_afip_de(QStringLiteral("cf")) +
           QStringLiteral(" = ") + numero + QStringLiteral(" AND ") + sql_es_factura_electronica(QStringLiteral("cf")) +
           QStringLiteral(" AND cf.tipo = ") + tipo + QStringLiteral(" AND ") + sql_letra_de(QStringLiteral("cf")) + QStringLiteral(" = ") + letra +
           QStringLiteral(" AND ") + sql_punto_de(QStringLiteral("cf")) + QStringLiteral(" = ") + punto + QStringLiteral(" AND ") +
           sql_homologacion_de(QStringLiteral("cf"), homologacion) + QStringLiteral(" = ") + homologacion + QLatin1Char(')');
}

QString sql_llenar_homologacion(const QString& y_ademas) {
    return QStringLiteral("UPDATE main.Brisolvek_facturas SET ") + kColumnaHomologacion +
           (Internet_functions::modo_produccion() ? QStringLiteral(" = 0") : QStringLiteral(" = 1")) + QStringLiteral(" WHERE ") +
           kColumnaHomologacion + QStringLiteral(" IS NULL AND IFNULL(FE_CAE_numero, '') <> ''") + y_ademas;
}

void agregar_campo_homologacion_facturas() {
    const QString tabla = QStringLiteral("Brisolvek_facturas");
    try {
        if (falta_tabla(tabla) || faltan(tabla, {QStringLiteral("FE_CAE_numero")}) || !faltan(tabla, {kColumnaHomologacion})) return;
        const bool produccion = Internet_functions::modo_produccion();
        Ordenes ordenes = agregar_faltantes(tabla, {kColumnaHomologacion}, Via::Valor, QStringLiteral(" INTEGER"));
        ordenes << Orden{sql_llenar_homologacion(), Via::Valor};
        // The rule of one sale per voucher is made again with the environment in its key.
        ordenes << Orden{QStringLiteral("DROP INDEX IF EXISTS ") + kIndiceComprobanteAfipUnico, Via::Valor};
        if (!aplicar(ordenes)) return;
        accion(QStringLiteral("Se agrego el campo FE_homologacion a la tabla Brisolvek_facturas: los comprobantes electrónicos ya guardados "
                              "quedan como del ambiente de ") +
               (produccion ? QStringLiteral("Producción") : QStringLiteral("Homologación")) + QStringLiteral(" (el configurado ahora)."));
    } catch (const ErrorBrisolvek& error) {
        General_Functions::escribir_log(QStringLiteral("agregar_campo_homologacion_facturas - ") + DB_Functions::detalle_error(error),
                                        QStringLiteral("E"));
    }
}

QString sql_llenar_acredita_desde_referencia(const QString& facturas) {
    return QStringLiteral("(") + QStringList{kColumnaAcreditaTipo, kColumnaAcreditaLetra, kColumnaAcreditaPunto, kColumnaAcreditaNumero}.join(
                                     QStringLiteral(", ")) +
           QStringLiteral(") = (SELECT rf.tipo, ") + sql_letra_de(QStringLiteral("rf")) + QStringLiteral(", ") + sql_punto_de(QStringLiteral("rf")) +
           QStringLiteral(", ") + sql_numero_afip_de(QStringLiteral("rf")) + QStringLiteral(" FROM ") + facturas +
           // Found by the row's key, and named exactly: "42!" or "4 2" names no row.
           QStringLiteral(" rf WHERE rf.ID = CAST(trim(IFNULL(Brisolvek_facturas.nro_referencia, '')) AS INTEGER) AND CAST(rf.ID AS TEXT) = "
                          "trim(IFNULL(Brisolvek_facturas.nro_referencia, '')) AND ") +
           sql_es_factura_electronica(QStringLiteral("rf")) + QLatin1Char(')');
}

void agregar_campos_acredita_facturas(ObservadorEsquema* observador) {
    const QString tabla = QStringLiteral("Brisolvek_facturas");
    try {
        if (falta_tabla(tabla) || faltan(tabla, {QStringLiteral("FE_CAE_ID"), QStringLiteral("FE_CAE_numero"), QStringLiteral("nro_referencia")}) ||
            !faltan(tabla, {kColumnaAcreditaTipo, kColumnaAcreditaLetra, kColumnaAcreditaPunto, kColumnaAcreditaNumero}))
            return;
        if (observador) observador->antes_de_recorrer_ventas("agregar_campos_acredita_facturas");
        Ordenes ordenes = agregar_faltantes(tabla, {kColumnaAcreditaTipo, kColumnaAcreditaLetra}, Via::Valor);
        ordenes << agregar_faltantes(tabla, {kColumnaAcreditaPunto, kColumnaAcreditaNumero}, Via::Valor, QStringLiteral(" INTEGER"));
        // Each older note credits the invoice its reference names today.
        ordenes << Orden{QStringLiteral("UPDATE Brisolvek_facturas SET ") + sql_llenar_acredita_desde_referencia(QStringLiteral("main.Brisolvek_facturas")) +
                             QStringLiteral(" WHERE tipo = 'Nota de Crédito'"),
                         Via::Valor};
        if (!aplicar(ordenes)) return;
        accion(QStringLiteral("Se agregaron los campos del comprobante que acredita cada nota de crédito a la tabla Brisolvek_facturas."));
        const QString sinFactura = obtener_valor(
            QStringLiteral("SELECT count(*) FROM Brisolvek_facturas WHERE tipo = 'Nota de Crédito' AND ") + kColumnaAcreditaNumero +
                QStringLiteral(" IS NULL"),
            kInternal);
        if (sinFactura.toLongLong() > 0)
            accion(sinFactura + QStringLiteral(" nota(s) de crédito guardada(s) no nombran una factura electrónica guardada: quedan sin "
                                               "comprobante acreditado"));
    } catch (const ErrorBrisolvek& error) {
        General_Functions::escribir_log(QStringLiteral("agregar_campos_acredita_facturas - ") + DB_Functions::detalle_error(error),
                                        QStringLiteral("E"));
    }
}

void crear_indices_faltantes(ObservadorEsquema* observador) {
    // The sales by reference and by CUIT, and every look-up of an article's marks, orders
    // and units by supplier and code (the article panel asks on each row shown).
    // A sale's electronic voucher by its CAE, and the sales of a period by their day. A
    // printer's series by its tickets' numbers: the highest one a point of sale holds of each
    // letter and kind is one seek, whatever the number of sales.
    struct Indice {
        QString nombre;
        const char* tabla;
        QString columnas;
        const char* campo;  // a column added by a schema step: the index waits for it
        const char* donde = nullptr;  // the rows it holds, when not all
    };
    static const Indice indices[] = {
        {QStringLiteral("idx_facturas_nro_referencia"), "Brisolvek_facturas", QStringLiteral("nro_referencia"), "nro_referencia"},
        {QStringLiteral("idx_facturas_cuit"), "Brisolvek_facturas", QStringLiteral("cuit"), "cuit"},
        {QStringLiteral("idx_articulos_testigo_articulo"), "Brisolvek_articulos_testigo", QStringLiteral("Proveedor, Codigo, Tipo"), "Tipo"},
        {QStringLiteral("idx_pedidos_articulo"), "Brisolvek_pedidos", QStringLiteral("Proveedor, Codigo"), "Codigo"},
        {QStringLiteral("idx_unidades_articulo_articulo"), "Brisolvek_unidades_articulo", QStringLiteral("Proveedor, Codigo"), "Codigo"},
        {kIndiceFacturasCae, "Brisolvek_facturas", QStringLiteral("FE_CAE_numero"), "FE_CAE_numero"},
        {kIndiceFacturasDia, "Brisolvek_facturas", Funciones_Jet::clave_dia_sql(QStringLiteral("fecha")), "fecha"},
        {kIndiceSerieTicket, "Brisolvek_facturas",
         QStringLiteral("IFNULL(Simulado, 0), tipo, letra, CAST(TRIM(IFNULL(Puntoventa, '')) AS INTEGER), CAST(TRIM(nro_ticket) AS INTEGER)"),
         "Simulado", "IFNULL(FE_CAE_numero, '') = ''"},
        // The notes of a voucher, and an invoice by its voucher's number.
        {QStringLiteral("idx_facturas_acredita"), "Brisolvek_facturas",
         kColumnaAcreditaNumero + QStringLiteral(", ") + kColumnaAcreditaPunto + QStringLiteral(", ") + kColumnaAcreditaLetra +
             QStringLiteral(", ") + kColumnaAcreditaTipo,
         "acredita_numero"},
        {QStringLiteral("idx_facturas_numero_afip"), "Brisolvek_facturas", sql_numero_afip_de(QString()), "FE_CAE_ID"},
        // The sales by the saved document they replaced under another reference.
        {QStringLiteral("idx_facturas_reemplaza"), "Brisolvek_facturas", kColumnaReemplaza, "reemplaza_referencia",
         "reemplaza_referencia IS NOT NULL"},
    };
    bool avisado = false;
    for (const Indice& indice : indices) {
        try {
            if (!existe_campo(QString::fromLatin1(indice.tabla), QString::fromLatin1(indice.campo))) continue;
            // Building one over the stored sales reads every sale: said once, only when it happens.
            if (observador && !avisado && qstrcmp(indice.tabla, "Brisolvek_facturas") == 0 &&
                DB_Functions::obtener_valor(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"), kInternal,
                                            {indice.nombre})
                    .isEmpty()) {
                observador->antes_de_recorrer_ventas("crear_indices_faltantes");
                avisado = true;
            }
            DB_Functions::Conexion conexion;
            conexion.abrir(kInternal);
            conexion.ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + indice.nombre + QStringLiteral(" ON ") +
                              QString::fromLatin1(indice.tabla) + QStringLiteral(" (") + indice.columnas + QLatin1Char(')') +
                              (indice.donde ? QStringLiteral(" WHERE ") + QString::fromLatin1(indice.donde) : QString()));
        } catch (const ErrorBrisolvek& error) {
            // The program works without it, only slower: the log says why, and the start goes on.
            const QString causa = DB_Functions::causa_para_usuario(error);
            General_Functions::escribir_log(QStringLiteral("crear_indices_faltantes - ") + DB_Functions::detalle_error(error) +
                                                (causa.isEmpty() ? QString() : QStringLiteral(" (") + causa + QLatin1Char(')')),
                                            QStringLiteral("E"));
        }
    }
}

void crear_referencia_unica_carritos(ObservadorEsquema* observador) {
    try {
        if (!existe_campo(QStringLiteral("Brisolvek_facturas"), QStringLiteral("nro_referencia"))) return;
        DB_Functions::Transaccion t(kInternal);
        if (!falta_indice(t, kIndiceReferenciaCarritos)) return;
        if (observador) observador->antes_de_recorrer_ventas("crear_referencia_unica_carritos");
        referencias_unicas_carritos(t);
        t.confirmar();
    } catch (const ErrorBrisolvek& error) {
        General_Functions::escribir_log(QStringLiteral("crear_referencia_unica_carritos - ") + DB_Functions::detalle_error(error),
                                        QStringLiteral("E"));
    }
}

void referencias_unicas_carritos(DB_Functions::Transaccion& t) {
    const QList<QVariantList> repetidos =
        t.filas(QStringLiteral("SELECT ID, nro_referencia FROM Brisolvek_facturas WHERE tipo = 'Carrito' AND nro_referencia <> '' AND nro_referencia IN "
                               "(SELECT nro_referencia FROM Brisolvek_facturas WHERE tipo = 'Carrito' GROUP BY nro_referencia "
                               "HAVING count(*) > 1) ORDER BY nro_referencia, ID"));
    QString anterior;
    for (const QVariantList& fila : repetidos) {
        const QString referencia = fila[1].toString();
        if (referencia != anterior) {
            anterior = referencia;  // the oldest keeps it
            continue;
        }
        QString nueva;
        for (int n = 2;; ++n) {
            nueva = referencia + QStringLiteral("-%1").arg(n);
            if (t.filas(QStringLiteral("SELECT 1 FROM Brisolvek_facturas WHERE tipo = 'Carrito' AND nro_referencia = ?"), {nueva})
                    .isEmpty())
                break;
        }
        t.ejecutar(QStringLiteral("UPDATE Brisolvek_facturas SET nro_referencia = ? WHERE ID = ?"), {nueva, fila[0]});
        accion(QStringLiteral("El carrito guardado con ID ") + fila[0].toString() + QStringLiteral(" repetía el número de referencia ") +
               referencia + QStringLiteral(" de otro carrito: pasa a tener el número ") + nueva);
    }
    t.ejecutar(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ") + kIndiceReferenciaCarritos +
               QStringLiteral(" ON Brisolvek_facturas (nro_referencia) WHERE tipo = 'Carrito' AND nro_referencia <> ''"));
}

namespace {

// One voucher's rule: the rows it holds and the key that names the voucher (its expressions
// joined by "|").
struct ComprobanteUnico {
    const QString& indice;
    const char* filas;
    const char* clave;
    QStringList campos;  // columns added by schema steps: the rule waits for them
};

const QList<ComprobanteUnico>& comprobantes() {
    // A ticket is a printed invoice or credit note without a CAE; a voucher of the tax authority
    // one with a CAE. Each with its number (a row without one names no voucher); the point of
    // sale and the numbers compare by value, as a sale keeps them in the form they were typed or sent.
    static const QList<ComprobanteUnico> lista = {
        {kIndiceTicketUnico, "tipo IN ('Factura', 'Nota de Crédito') AND IFNULL(FE_CAE_numero, '') = '' AND CAST(nro_ticket AS INTEGER) > 0",
         "IFNULL(Simulado, 0)|tipo|letra|CAST(TRIM(IFNULL(Puntoventa, '')) AS INTEGER)|CAST(nro_ticket AS INTEGER)",
         {QStringLiteral("Simulado"), QStringLiteral("FE_CAE_numero")}},
        // The tax authority numbers its environments apart: a testing voucher holds no production number.
        {kIndiceComprobanteAfipUnico, "IFNULL(FE_CAE_numero, '') <> '' AND CAST(TRIM(IFNULL(FE_CAE_ID, '')) AS INTEGER) > 0",
         "IFNULL(FE_homologacion, 0)|tipo|letra|CAST(TRIM(IFNULL(Puntoventa, '')) AS INTEGER)|CAST(TRIM(IFNULL(FE_CAE_ID, '')) AS INTEGER)",
         {QStringLiteral("FE_CAE_numero"), QStringLiteral("FE_CAE_ID"), kColumnaHomologacion}},
    };
    return lista;
}

// The rows a rule leaves out as repeating an older row's voucher, each as the clerk reads it
// ("Factura B 00003-00000042, venta con ID 57"), into `repetidas_legibles` when given.
void comprobante_unico(DB_Functions::Transaccion& t, const ComprobanteUnico& c, QStringList* repetidas_legibles = nullptr) {
    if (!falta_indice(t, c.indice)) return;
    // The rows stored under a voucher an older row holds: each stays, out of the rule. One
    // pass numbers the rows of each voucher in their order, grouped as the index compares
    // them (the texts without regard to case, as their columns); a key with a Null part
    // names no voucher, as the index holds Nulls apart.
    const QStringList claves = QString::fromUtf8(c.clave).split(QLatin1Char('|'));
    QStringList presentes;
    for (const QString& clave : claves) presentes << clave + QStringLiteral(" IS NOT NULL");
    // The voucher's kind, letter, point of sale and number, as the clerk reads it: those parts of the key.
    const auto parte = [&claves](const std::function<bool(const QString&)>& es) {
        for (const QString& clave : claves)
            if (es(clave)) return clave;
        return QStringLiteral("NULL");
    };
    const QStringList partes = {
        parte([](const QString& c) { return c == QLatin1String("tipo"); }), parte([](const QString& c) { return c == QLatin1String("letra"); }),
        parte([](const QString& c) { return c.contains(QLatin1String("Puntoventa")); }),
        parte([](const QString& c) { return c.contains(QLatin1String("FE_CAE_ID")) || c.contains(QLatin1String("nro_ticket")); })};
    QStringList comprobante;
    for (const QString& p : partes) comprobante << p + QStringLiteral(" AS c") + QString::number(comprobante.size());
    const QList<QVariantList> repetidas =
        t.filas(QStringLiteral("SELECT * FROM (SELECT ID, ") + comprobante.join(QStringLiteral(", ")) +
                QStringLiteral(", row_number() OVER (PARTITION BY ") + claves.join(QStringLiteral(", ")) +
                QStringLiteral(" ORDER BY ID) AS orden FROM Brisolvek_facturas WHERE ") + QString::fromUtf8(c.filas) +
                QStringLiteral(" AND ") + presentes.join(QStringLiteral(" AND ")) + QStringLiteral(") WHERE orden > 1 ORDER BY ID"));
    QStringList fuera;
    for (const QVariantList& fila : repetidas) {
        fuera << QString::number(fila.value(0).toLongLong());
        if (repetidas_legibles)
            *repetidas_legibles << DB_Functions::texto_o_vacio(fila.value(1)) + QLatin1Char(' ') + DB_Functions::texto_o_vacio(fila.value(2)).toUpper() +
                                       QLatin1Char(' ') + QString::number(fila.value(3).toLongLong()).rightJustified(5, QLatin1Char('0')) +
                                       QLatin1Char('-') + QString::number(fila.value(4).toLongLong()).rightJustified(8, QLatin1Char('0')) +
                                       QStringLiteral(", venta con ID ") + fuera.last();
    }
    t.ejecutar(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ") + c.indice + QStringLiteral(" ON Brisolvek_facturas (") +
               claves.join(QStringLiteral(", ")) + QStringLiteral(") WHERE ") + QString::fromUtf8(c.filas) +
               (fuera.isEmpty() ? QString() : QStringLiteral(" AND ID NOT IN (") + fuera.join(QStringLiteral(", ")) + QLatin1Char(')')));
    if (!fuera.isEmpty())
        accion(QStringLiteral("Las ventas guardadas con ID ") + fuera.join(QStringLiteral(", ")) +
               QStringLiteral(" repiten el comprobante de una venta guardada antes: quedan como estaban, y ninguna otra venta puede "
                              "guardarse con un comprobante que ya tenga otra"));
}

}  // namespace

void comprobantes_unicos(DB_Functions::Transaccion& t) {
    for (const ComprobanteUnico& c : comprobantes()) comprobante_unico(t, c);
}

void crear_comprobantes_unicos(ObservadorEsquema* observador) {
    try {
        for (const ComprobanteUnico& c : comprobantes())
            for (const QString& campo : c.campos)
                if (!existe_campo(QStringLiteral("Brisolvek_facturas"), campo)) return;
        DB_Functions::Transaccion t(kInternal);
        bool falta = false;
        for (const ComprobanteUnico& c : comprobantes()) falta = falta || falta_indice(t, c.indice);
        if (!falta) return;
        if (observador) observador->antes_de_recorrer_ventas("crear_comprobantes_unicos");
        QStringList repetidas;
        for (const ComprobanteUnico& c : comprobantes()) comprobante_unico(t, c, &repetidas);
        t.confirmar();
        // The clerk is told too: those sales hold a voucher another one holds, which the books
        // count once.
        if (!repetidas.isEmpty())
            Dialogos::instancia().mensaje(
                QStringLiteral("La base de clientes es de una versión anterior y tiene ventas guardadas que repiten el comprobante de una "
                               "venta guardada antes:\n- ") +
                    repetidas.join(QStringLiteral("\n- ")) +
                    QStringLiteral("\n\nQuedan como estaban, y ninguna otra venta puede guardarse con un comprobante que ya tenga otra. "
                                   "Revíselas en \"Búsqueda de Comprobantes\" y consulte al soporte técnico."),
                Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Comprobantes repetidos"));
    } catch (const ErrorBrisolvek& error) {
        General_Functions::escribir_log(QStringLiteral("crear_comprobantes_unicos - ") + DB_Functions::detalle_error(error),
                                        QStringLiteral("E"));
    }
}

}  // namespace Esquema_Clientes
