#include "invoicing/clientes_venta.h"

#include "core/db_functions.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/regional.h"

namespace Facturacion {

namespace {

const QString kInterna = QStringLiteral("Internal");

QString texto(const DB_Functions::Filas& filas, int columna, int fila) {
    return DB_Functions::texto_o_vacio(filas.valor(columna, fila));
}

// The discount as text joins the search like the other fields: a whole number without
// decimals, others with the regional separator (as the register shows them).
const QString kDescuentoComoTexto = QStringLiteral(
    "CASE WHEN typeof(descuento) IN ('integer','real') THEN "
    "(CASE WHEN descuento = CAST(descuento AS INTEGER) THEN CAST(CAST(descuento AS INTEGER) AS TEXT) "
    "ELSE REPLACE(CAST(descuento AS TEXT), '.', ?) END) ELSE ifnull(descuento,'') END");

}  // namespace

const QStringList& condiciones_iva() {
    static const QStringList lista = {kConsumidorFinal,
                                      QStringLiteral("I - IVA RESPONSABLE INSCRIPTO"),
                                      QStringLiteral("E - IVA EXENTO"),
                                      QStringLiteral("M - RESPONSABLE MONOTRIBUTO"),
                                      QStringLiteral("S - SUJETO NO CATEGORIZADO"),
                                      QStringLiteral("A - IVA NO ALCANZADO")};
    return lista;
}

QString condicion_para_lista(const QString& condicion) {
    if (condicion.isEmpty()) return kConsumidorFinal;
    if (condiciones_iva().contains(condicion)) return condicion;
    for (const QString& entrada : condiciones_iva())
        if (entrada.at(0) == condicion.at(0)) return entrada;
    return kConsumidorFinal;
}

QString ClienteVenta::fila_grilla() const {
    return QStringList{nombre, cuit, direccion, provincia, descuento, tipo, tipo_doc, email, telefono}.join(QLatin1Char('\t'));
}

QList<ClienteVenta> buscar_clientes(const QString& filtro) {
    QList<ClienteVenta> clientes;
    if (filtro.isEmpty()) return clientes;
    const QString sql = QStringLiteral(
                            "SELECT distinct nombre, CUIT, direccion, provincia, descuento, TIPO, TIPO_DOC, EMAIL, TELEFONO "
                            "FROM Brisolvek_clientes WHERE (ifnull(nombre,'') || ifnull(CUIT,'') || ifnull(direccion,'') || "
                            "ifnull(provincia,'') || ") +
                        kDescuentoComoTexto + QStringLiteral(") like ? AND TIPO_RECORD='Cliente'");
    DB_Functions::Conexion conexion;
    DB_Functions::abrir_conexion(conexion, kInterna);
    DB_Functions::Consulta consulta;
    consulta.abrir(sql, conexion,
                   {QString(Regional::separador_decimal()), QStringLiteral("%") + filtro + QStringLiteral("%")});
    for (; !consulta.eof(); consulta.mover_siguiente()) {
        const auto v = [&](int i) { return DB_Functions::texto_o_vacio(consulta.valor(i)); };
        clientes.append({v(0), v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8)});
    }
    return clientes;
}

QString ultima_forma_de_pago(const QString& cuit) {
    return DB_Functions::obtener_valor(
        QStringLiteral("SELECT Forma_de_pago FROM Brisolvek_facturas WHERE cuit = ? AND ID = "
                       "(SELECT max(ID) FROM Brisolvek_facturas WHERE cuit = ?)"),
        kInterna, {cuit, cuit});
}

QString nombre_con_documento(const QString& cuit) {
    return DB_Functions::obtener_valor(QStringLiteral("SELECT nombre FROM Brisolvek_clientes WHERE cuit = ?"), kInterna, {cuit});
}

QString motivo_rechazo_cliente(const QString& condicion, const QString& nombre, const QString& cuit,
                               const QString& direccion) {
    if (condicion == kConsumidorFinal) {
        if (nombre.isEmpty()) return QStringLiteral("No se puede guardar un Consumidor Final sin nombre (razón social).");
        return QString();
    }
    if (nombre.isEmpty() || cuit.isEmpty() || direccion.isEmpty())
        return QStringLiteral("Complete todos los datos para poder guardar un cliente.") + nombre;
    return QString();
}

bool salvar_cliente(const ClienteVenta& c, int posicion_iva) {
    General_Functions::escribir_log(
        QStringLiteral("Es necesario guardar los datos del cliente. Procedo a borrarlo e insertarlo nuevamente."),
        QStringLiteral("I"));
    const QString detalle = QStringLiteral("\"%1\" con nombre: %2[Brisolvek_clientes] ").arg(posicion_iva).arg(c.nombre);
    try {
        DB_Functions::Transaccion cambio(kInterna);
        const DB_Functions::Parametros clave = {c.nombre, c.cuit};
        const QList<QVariantList> marcas = cambio.filas(
            QStringLiteral("SELECT BORRABLE FROM Brisolvek_clientes WHERE nombre = ? AND CUIT = ? AND TIPO_RECORD = 'Cliente'"),
            clave);
        QVariant borrable;
        for (const QVariantList& fila : marcas)
            if (!fila.isEmpty() && !fila.first().isNull()) {
                borrable = fila.first();
                if (fila.first().toString() == QLatin1String("N")) break;
            }
        cambio.ejecutar(
            QStringLiteral("DELETE FROM Brisolvek_clientes WHERE nombre = ? AND CUIT = ? AND TIPO_RECORD = 'Cliente'"), clave);
        cambio.ejecutar(QStringLiteral("INSERT INTO Brisolvek_clientes (NOMBRE, DIRECCION, CUIT, PROVINCIA, DESCUENTO, TIPO, "
                                       "TIPO_DOC, TIPO_RECORD, EMAIL, TELEFONO, BORRABLE) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, 'Cliente', ?, ?, ?)"),
                        {c.nombre, c.direccion, c.cuit, c.provincia, Numeros::a_numero_o_cero(c.descuento), c.tipo,
                         c.tipo_doc, c.email, c.telefono, borrable});
        cambio.confirmar();
    } catch (const ErrorBrisolvek& error) {
        DB_Functions::informar_error_ejecutar(error);
        General_Functions::escribir_log(QStringLiteral("Error al crear el cliente ") + detalle, QStringLiteral("E"));
        return false;
    }
    General_Functions::escribir_log(QStringLiteral("Se creó un cliente ") + detalle, QStringLiteral("A"));
    return true;
}

std::optional<CabeceraGuardada> leer_cabecera_guardada(const QString& referencia) {
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(
        QStringLiteral("SELECT cliente, cuit, razon_social, domicilio, Descuento_habitual, Provincia, Notas, TIPO_DOC, "
                       "forma_de_pago FROM Brisolvek_Facturas WHERE nro_referencia = ? ORDER BY ID LIMIT 1"),
        kInterna, {referencia});
    if (!filas.es_tabla() || filas.cantidad_filas() == 0) return std::nullopt;
    return CabeceraGuardada{texto(filas, 0, 0), texto(filas, 1, 0), texto(filas, 2, 0), texto(filas, 3, 0), texto(filas, 4, 0),
                            texto(filas, 5, 0), texto(filas, 6, 0), texto(filas, 7, 0), texto(filas, 8, 0)};
}

}  // namespace Facturacion
