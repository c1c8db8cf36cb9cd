#include "core/esquema_clientes.h"

#include <QFileInfo>
#include <QStringList>

#include "core/actualizacion.h"
#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/log.h"

namespace Esquema_Clientes {
namespace {

using DB_Functions::ejecutar_sql;
using DB_Functions::existe_campo;
using DB_Functions::existe_tabla;
using DB_Functions::obtener_valor;

const QString kInternal = QStringLiteral("internal");
const QString kInternalMayuscula = QStringLiteral("Internal");

// Column types as SQLite writes them: texts compare without regard to case, and the
// counter never hands out a number twice.
const QString kId = QStringLiteral("[ID] INTEGER PRIMARY KEY AUTOINCREMENT");
const QString kTexto = QStringLiteral(" TEXT(255) COLLATE NOCASE");
const QString kVarchar = QStringLiteral(" VARCHAR(255) COLLATE NOCASE");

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

bool falta_tabla(const char* tabla) { return !existe_tabla(QString::fromLatin1(tabla), kInternal); }
bool falta_campo(const char* tabla, const char* campo) { return !existe_campo(QString::fromLatin1(tabla), QString::fromLatin1(campo)); }

void crear_update_bat() { Internet_functions::crear_update_bat(); }

}  // namespace

void crear_tabla_pedidos() {
    obtener_valor(crear(QStringLiteral("Brisolvek_pedidos"),
                        {texto(QStringLiteral("Codigo")), texto(QStringLiteral("Marca")), texto(QStringLiteral("Descripcion")),
                         texto(QStringLiteral("Grupo")), QStringLiteral("[Precio] DOUBLE"), texto(QStringLiteral("Proveedor")),
                         texto(QStringLiteral("Fecha")), QStringLiteral("[Estado] TEXT(100) COLLATE NOCASE"),
                         QStringLiteral("[Descuento] DOUBLE"), QStringLiteral("[Cantidad] INTEGER"), texto(QStringLiteral("unidaddemedida"))}),
                  kInternal);
    accion(QStringLiteral("Se creó la tabla de [Brisolvek_pedidos] "));
}

void agregar_campo_articulo_descuentos() {
    ejecutar_sql(agregar(QStringLiteral("Brisolvek_descuentos"), QStringLiteral("Articulo")), kInternal);
    ejecutar_sql(QStringLiteral("UPDATE Brisolvek_descuentos SET Articulo='") + QStringLiteral("Todos los articulos del grupo") +
                     QStringLiteral("' WHERE Grupo <> '") + QStringLiteral("General para la lista") + QStringLiteral("'"),
                 kInternal);
    accion(QStringLiteral("Se creó agrego un campo a la tabla de [Brisolvek_descuentos] "));
}

void crear_tabla_unidades_articulo() {
    obtener_valor(crear(QStringLiteral("Brisolvek_unidades_articulo"),
                        {texto(QStringLiteral("Codigo")), texto(QStringLiteral("Proveedor")), QStringLiteral("[Unidades] DOUBLE")}),
                  kInternal);
    accion(QStringLiteral("Se creó la tabla de [Brisolvek_unidades_articulo] "));
}

void crear_tabla_articulos_testigo() {
    obtener_valor(crear(QStringLiteral("Brisolvek_articulos_testigo"),
                        {texto(QStringLiteral("Codigo")), texto(QStringLiteral("Proveedor")), texto(QStringLiteral("Descripcion")),
                         QStringLiteral("[Tipo] TEXT(1) COLLATE NOCASE"), QStringLiteral("[ID_Testigo] DOUBLE")}),
                  kInternal);
    accion(QStringLiteral("Se creó la tabla de [Brisolvek_articulos_testigo] "));
}

// The lists database is read-only here, so this can only succeed on a file opened for
// writing; its line is written only when the table is there afterwards.
void crear_tabla_listas_viejos() {
    obtener_valor(crear(QStringLiteral("xls_listas_viejos"), columnas_listas()), DB_Functions::kSelectorListas);
    if (existe_tabla(QStringLiteral("xls_listas_viejos"), DB_Functions::kSelectorListas))
        accion(QStringLiteral("Se creó la tabla de [xls_listas_viejos] "));
}

void agregar_campo_descripcion_testigo() {
    obtener_valor(agregar(QStringLiteral("Brisolvek_articulos_testigo"), QStringLiteral("descripcion")), kInternal);
}

void agregar_campo_tipo_clientes() {
    ejecutar_sql(agregar(QStringLiteral("Brisolvek_clientes"), QStringLiteral("tipo")), kInternal);
    ejecutar_sql(QStringLiteral("UPDATE Brisolvek_clientes SET tipo='F - CONSUMIDOR FINAL'"), kInternal);
    accion(QStringLiteral("Se creó agrego el campo TIPO a la tabla de [Brisolvek_clientes] "));
}

void crear_tabla_listas_custom() {
    obtener_valor(crear(QStringLiteral("Brisolvek_listas_custom"), columnas_listas()), kInternalMayuscula);
    accion(QStringLiteral("Se creó la tabla de [Brisolvek_listas_custom] "));
}

void agregar_campo_nro_referencia() {
    ejecutar_sql(agregar(QStringLiteral("Brisolvek_facturas"), QStringLiteral("nro_referencia")), kInternal);
    accion(QStringLiteral("Se creó agrego el campo nro_referencia a la tabla de [Brisolvek_facturas] "));
}

void agregar_campo_provincia_facturas() {
    obtener_valor(agregar(QStringLiteral("Brisolvek_facturas"), QStringLiteral("Provincia")), kInternal);
    accion(QStringLiteral("Se creó el campo [Provincia] en la tabla de [Brisolvek_facturas] "));
}

void agregar_campos_factura_electronica() {
    for (const char* campo : {"FE_CAE_numero", "FE_CAE_fechaEmision", "FE_CAE_fechaVencimiento", "FE_CAE_ID"})
        obtener_valor(agregar(QStringLiteral("Brisolvek_facturas"), QString::fromLatin1(campo)), kInternal);
    accion(QStringLiteral("Se crearon los campos necesarios para la factura electrónica en la tabla [Brisolvek_facturas] "));
}

void crear_tabla_dual() {
    obtener_valor(QStringLiteral("CREATE TABLE [dual] (") + kId + QStringLiteral(", ") + texto(QStringLiteral("dummy")) +
                      QStringLiteral(")"),
                  kInternalMayuscula);
    ejecutar_sql(QStringLiteral("INSERT INTO [dual] (dummy) VALUES ('0')"), kInternalMayuscula);
    accion(QStringLiteral("Se creó la tabla de [DUAL] "));
}

void agregar_campo_tipo_doc_facturas() {
    obtener_valor(agregar(QStringLiteral("Brisolvek_facturas"), QStringLiteral("TIPO_DOC")), kInternal);
    obtener_valor(QStringLiteral("UPDATE Brisolvek_facturas SET TIPO_DOC='CUIT'"), kInternal);
    accion(QStringLiteral("Se agrego el campo TIPO_DOC a la tabla Brisolvek_facturas."));
}

void agregar_campo_tipo_doc_clientes() {
    obtener_valor(agregar(QStringLiteral("Brisolvek_clientes"), QStringLiteral("TIPO_DOC")), kInternal);
    obtener_valor(QStringLiteral("UPDATE Brisolvek_clientes SET TIPO_DOC='CUIT'"), kInternal);
    accion(QStringLiteral("Se agrego el campo TIPO_DOC a la tabla Brisolvek_clientes."));
}

void agregar_campo_tipo_record_clientes() {
    obtener_valor(agregar(QStringLiteral("Brisolvek_clientes"), QStringLiteral("TIPO_RECORD")), kInternal);
    obtener_valor(QStringLiteral("UPDATE Brisolvek_clientes SET TIPO_RECORD='Cliente'"), kInternal);
    accion(QStringLiteral("Se agrego el campo TIPO_RECORD a la tabla Brisolvek_clientes."));
}

void agregar_campo_email_clientes() {
    obtener_valor(agregar(QStringLiteral("Brisolvek_clientes"), QStringLiteral("EMAIL")), kInternal);
    accion(QStringLiteral("Se agrego el campo EMAIL a la tabla Brisolvek_clientes."));
}

void agregar_campo_borrable_clientes() {
    obtener_valor(agregar(QStringLiteral("Brisolvek_clientes"), QStringLiteral("BORRABLE"), QStringLiteral(" VARCHAR(2) COLLATE NOCASE")),
                  kInternal);
    accion(QStringLiteral("Se agrego el campo BORRABLE a la tabla Brisolvek_clientes."));
}

void agregar_campo_telefono_clientes() {
    obtener_valor(agregar(QStringLiteral("Brisolvek_clientes"), QStringLiteral("TELEFONO")), kInternal);
    accion(QStringLiteral("Se agrego el campo TELEFONO a la tabla Brisolvek_clientes."));
}

void crear_tabla_formas_de_pago() {
    ejecutar_sql(crear(QStringLiteral("Brisolvek_FormasDePago"),
                       {texto(QStringLiteral("Forma_de_Pago")), texto(QStringLiteral("Descripcion")),
                        QStringLiteral("[cantidad_cuotas] INTEGER"), QStringLiteral("[Recargo] DOUBLE"), QStringLiteral("[ReadOnly] BIT"),
                        texto(QStringLiteral("Tipo"))}),
                 kInternalMayuscula);
    const QString insertar = QStringLiteral(
        "INSERT INTO [Brisolvek_FormasDePago] (Forma_de_Pago, Descripcion, cantidad_cuotas, Recargo, ReadOnly, Tipo) VALUES ");
    const char* const filas[] = {
        "('Efectivo', 'Efectivo', 1, 0, 1, 'Cobro y Pago')",
        "('Tarjeta de Débito', 'Tarjeta de Débito', 1, 0, 1, 'Cobro y Pago')",
        "('Tarjeta de Crédito', 'Tarjeta de Crédito', 1, 0, 1, 'Cobro y Pago')",
        "('MercadoPago', 'MercadoPago', 1, 0, 0, 'Cobro y Pago')",
        "('Cheques y valores', 'Cheques, pagarés, etc.', 1, 0, 0, 'Cobro y Pago')",
        "('Banco', 'Transferencias bancarias', 1, 0, 0, 'Cobro y Pago')",
        "('Ajustes', 'Ajustes de saldos en Brisolvek', 1, 0, 1, 'Solo Pago')",
    };
    for (const char* fila : filas) ejecutar_sql(insertar + QString::fromUtf8(fila), kInternalMayuscula);
}

void agregar_campo_notas_facturas() {
    obtener_valor(agregar(QStringLiteral("Brisolvek_facturas"), QStringLiteral("NOTAS")), kInternal);
    accion(QStringLiteral("Se agrego el campo NOTAS a la tabla Brisolvek_facturas."));
}

void agregar_campo_fdp_cc_facturas() {
    obtener_valor(agregar(QStringLiteral("Brisolvek_facturas"), QStringLiteral("FDP_CC")), kInternal);
    accion(QStringLiteral("Se agrego el campo FDP_CC a la tabla Brisolvek_facturas."));
}

void crear_tabla_destinos_de_pago() {
    ejecutar_sql(crear(QStringLiteral("Brisolvek_DestinosDePago"),
                       {texto(QStringLiteral("Destino_de_Pago")), texto(QStringLiteral("Descripcion")),
                        texto(QStringLiteral("Requiere_proveedor")), QStringLiteral("[ReadOnly] BIT")}),
                 kInternalMayuscula);
    const QString insertar =
        QStringLiteral("INSERT INTO [Brisolvek_DestinosDePago] (Destino_de_Pago, Descripcion, Requiere_proveedor, ReadOnly) VALUES ");
    const char* const filas[] = {
        "('Compra de mercadería', 'Compra de mercadería', 'Si', 1)",
        "('Gastos Varios', 'Extraccion para gastos varios', 'No', 0)",
        "('Retiro de utilidades', 'Retiro de utilidades', 'No', 0)",
        "('Honorarios', 'Honorarios profesionales', 'Si', 0)",
        "('Sueldos y Jornales', 'Sueldo y adelantos del personal', 'No', 0)",
        "('Alquileres', 'Alquileres', 'No', 0)",
        "('Servicios', 'Luz, Gas, Teléfono, Internet', 'No', 0)",
        "('Impuestos varios', 'IIBB, Monotributo, IVA, etc.', 'No', 0)",
        "('Otros', 'Destino de pago no categorizado', 'No', 0)",
    };
    for (const char* fila : filas) ejecutar_sql(insertar + QString::fromUtf8(fila), kInternalMayuscula);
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
    ejecutar_sql(crear(QStringLiteral("Brisolvek_Pagos"), columnas), kInternalMayuscula);
    accion(QStringLiteral("Se creó la tabla de [Brisolvek_Pagos]."));
}

const std::array<PasoEsquema, 24>& pasos() {
    static const std::array<PasoEsquema, 24> lista = {{
        {1, "crear_tabla_pedidos", [] { return falta_tabla("Brisolvek_pedidos"); }, crear_tabla_pedidos},
        {2, "agregar_campo_articulo_descuentos", [] { return falta_campo("Brisolvek_descuentos", "articulo"); },
         agregar_campo_articulo_descuentos},
        {3, "crear_tabla_unidades_articulo", [] { return falta_tabla("Brisolvek_unidades_articulo"); }, crear_tabla_unidades_articulo},
        {4, "crear_tabla_articulos_testigo", [] { return falta_tabla("Brisolvek_articulos_testigo"); }, crear_tabla_articulos_testigo},
        // The old list rows live in the lists database, as the maker delivers it.
        {5, "crear_tabla_listas_viejos",
         [] { return !existe_tabla(QStringLiteral("xls_listas_viejos"), DB_Functions::kSelectorListas); }, crear_tabla_listas_viejos},
        {6, "agregar_campo_descripcion_testigo", [] { return falta_campo("Brisolvek_articulos_testigo", "descripcion"); },
         agregar_campo_descripcion_testigo},
        {7, "agregar_campo_tipo_clientes", [] { return falta_campo("Brisolvek_clientes", "tipo"); }, agregar_campo_tipo_clientes},
        {8, "crear_tabla_listas_custom", [] { return falta_tabla("Brisolvek_listas_custom"); }, crear_tabla_listas_custom},
        {9, "crear_update_bat", [] { return !QFileInfo::exists(Carpetas::ruta_programa(QStringLiteral("update.bat"))); },
         crear_update_bat},
        {10, "agregar_campo_nro_referencia", [] { return falta_campo("Brisolvek_facturas", "nro_referencia"); },
         agregar_campo_nro_referencia},
        {11, "agregar_campo_provincia_facturas", [] { return falta_campo("Brisolvek_facturas", "Provincia"); },
         agregar_campo_provincia_facturas},
        {12, "agregar_campos_factura_electronica", [] { return falta_campo("Brisolvek_facturas", "FE_CAE_numero"); },
         agregar_campos_factura_electronica},
        {13, "crear_tabla_dual", [] { return falta_tabla("dual"); }, crear_tabla_dual},
        {14, "agregar_campo_tipo_doc_facturas", [] { return falta_campo("Brisolvek_facturas", "TIPO_DOC"); },
         agregar_campo_tipo_doc_facturas},
        {15, "agregar_campo_tipo_doc_clientes", [] { return falta_campo("Brisolvek_clientes", "TIPO_DOC"); },
         agregar_campo_tipo_doc_clientes},
        {16, "agregar_campo_tipo_record_clientes", [] { return falta_campo("Brisolvek_clientes", "Tipo_record"); },
         agregar_campo_tipo_record_clientes},
        {17, "agregar_campo_email_clientes", [] { return falta_campo("Brisolvek_clientes", "email"); }, agregar_campo_email_clientes},
        {18, "agregar_campo_borrable_clientes", [] { return falta_campo("Brisolvek_clientes", "borrable"); },
         agregar_campo_borrable_clientes},
        {19, "agregar_campo_telefono_clientes", [] { return falta_campo("Brisolvek_clientes", "telefono"); },
         agregar_campo_telefono_clientes},
        {20, "crear_tabla_formas_de_pago", [] { return falta_tabla("Brisolvek_FormasDePago"); }, crear_tabla_formas_de_pago},
        {21, "agregar_campo_notas_facturas", [] { return falta_campo("Brisolvek_facturas", "NOTAS"); }, agregar_campo_notas_facturas},
        {22, "agregar_campo_fdp_cc_facturas", [] { return falta_campo("Brisolvek_facturas", "FDP_CC"); }, agregar_campo_fdp_cc_facturas},
        {23, "crear_tabla_destinos_de_pago", [] { return falta_tabla("Brisolvek_DestinosDePago"); }, crear_tabla_destinos_de_pago},
        {24, "crear_tabla_pagos", [] { return falta_tabla("Brisolvek_Pagos"); }, crear_tabla_pagos},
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
        if (observador) observador->despues_de_ejecutar(paso);
    }
    crear_indices_faltantes();
}

void crear_indices_faltantes() {
    static const char* const indices[][2] = {
        {"idx_facturas_nro_referencia", "nro_referencia"},
        {"idx_facturas_cuit", "cuit"},
    };
    for (const auto& indice : indices) {
        try {
            if (!existe_campo(QStringLiteral("Brisolvek_facturas"), QString::fromLatin1(indice[1]))) continue;
            DB_Functions::Conexion conexion;
            conexion.abrir(kInternal);
            conexion.ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + QString::fromLatin1(indice[0]) +
                              QStringLiteral(" ON Brisolvek_facturas (") + QString::fromLatin1(indice[1]) + QStringLiteral(")"));
        } catch (const ErrorBrisolvek& error) {
            General_Functions::escribir_log(QStringLiteral("crear_indices_faltantes - ") + DB_Functions::detalle_error(error),
                                            QStringLiteral("E"));
        }
    }
}

}  // namespace Esquema_Clientes
