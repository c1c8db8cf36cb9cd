#include "invoicing/clientes_venta.h"

#include <sqlite3.h>

#include <QScopeGuard>
#include <array>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/archivos.h"
#include "core/comparacion_texto.h"
#include "core/db_functions.h"
#include "core/sentencia_sqlite.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/regional.h"
#include "invoicing/venta_guardada.h"
#include "platform/dialogos.h"

namespace Facturacion {

namespace {


QString texto_celda(const DB_Functions::Filas& filas, int columna, int fila) {
    return DB_Functions::texto_o_vacio(filas.valor(columna, fila));
}

// The discount as text joins the search like the other fields: a whole number without
// decimals, others with the regional separator (as the register shows them).
const QString kDescuentoComoTexto = QStringLiteral(
    "CASE WHEN typeof(descuento) IN ('integer','real') THEN "
    "(CASE WHEN descuento = CAST(descuento AS INTEGER) THEN CAST(CAST(descuento AS INTEGER) AS TEXT) "
    "ELSE REPLACE(CAST(descuento AS TEXT), '.', ?) END) ELSE ifnull(descuento,'') END");

// The columns of a found customer, in ClienteVenta's order.
constexpr int kCamposCliente = 9;
const char* const kColumnasCliente[kCamposCliente] = {"nombre",   "CUIT",     "direccion", "provincia", "descuento",
                                                      "TIPO",     "TIPO_DOC", "EMAIL",     "TELEFONO"};

// The columns of a found customer and the text the search matches: the fields joined.
const QString kColumnasBuscadas = QStringLiteral("nombre, CUIT, direccion, provincia, descuento, TIPO, TIPO_DOC, EMAIL, TELEFONO");
const QString kTextoBuscado =
    QStringLiteral("(ifnull(nombre,'') || ifnull(CUIT,'') || ifnull(direccion,'') || ifnull(provincia,'') || ") + kDescuentoComoTexto +
    QStringLiteral(")");

// --- The search's own connection ---

DB_Functions::ErrorBaseDatos error_de(sqlite3* base) { return DB_Functions::error_sqlite(base); }

using Sentencia = DB_Functions::SentenciaSqlite;

// For each column of a found customer, whether it compares without regard to case
// (NOCASE) rather than byte by byte (BINARY); nothing when any compares otherwise.
std::optional<std::array<bool, kCamposCliente>> campos_sin_mayusculas(sqlite3* base) {
    std::array<bool, kCamposCliente> sinMayusculas{};
    for (int i = 0; i < kCamposCliente; ++i) {
        const char* coleccion = nullptr;
        if (sqlite3_table_column_metadata(base, "main", "Brisolvek_clientes", kColumnasCliente[i], nullptr, &coleccion, nullptr, nullptr,
                                          nullptr) != SQLITE_OK ||
            coleccion == nullptr)
            return std::nullopt;
        if (qstricmp(coleccion, "NOCASE") == 0) sinMayusculas[size_t(i)] = true;
        else if (qstricmp(coleccion, "BINARY") != 0) return std::nullopt;
    }
    return sinMayusculas;
}

// A key equal for two rows exactly when the engine's DISTINCT takes them for one:
// missing values equal each other, numbers compare by value whether whole or not,
// texts by the column's comparison (NOCASE: their folded form), blobs by their bytes;
// values of different kinds never equal.
void clave_distinta(sqlite3_stmt* s, const std::array<bool, kCamposCliente>& sinMayusculas, std::u32string& clave) {
    clave.clear();
    for (int c = 0; c < kCamposCliente; ++c) {
        const int tipo = sqlite3_column_type(s, c);
        switch (tipo) {
        case SQLITE_NULL: clave.push_back(U'N'); break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            // A whole value by its integer (exact beyond a double's precision), others
            // by the double's bits.
            quint64 bits = 0;
            if (tipo == SQLITE_INTEGER) {
                clave.push_back(U'I');
                bits = quint64(sqlite3_column_int64(s, c));
            } else if (const double d = sqlite3_column_double(s, c); d >= -9.2e18 && d <= 9.2e18 && double(qint64(d)) == d) {
                clave.push_back(U'I');
                bits = quint64(qint64(d));
            } else {
                clave.push_back(U'F');
                std::memcpy(&bits, &d, sizeof bits);
            }
            clave.push_back(char32_t(bits & 0xFFFFFFFFu));
            clave.push_back(char32_t(bits >> 32));
            break;
        }
        case SQLITE_BLOB: {
            clave.push_back(U'B');
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(s, c));
            const int n = sqlite3_column_bytes(s, c);
            clave.push_back(char32_t(n));
            for (int i = 0; i < n; ++i) clave.push_back(bytes[i]);
            break;
        }
        default: {
            const auto* datos = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            const QByteArrayView texto(datos, sqlite3_column_bytes(s, c));
            clave.push_back(U'T');
            const size_t inicio = clave.size();
            clave.push_back(0);  // the length, set below
            if (sinMayusculas[size_t(c)]) {
                Comparacion_Texto::plegar_en(texto, clave);
            } else {
                for (const char b : texto) clave.push_back(char32_t(static_cast<unsigned char>(b)));
            }
            clave[inicio] = char32_t(clave.size() - inicio - 1);
        }
        }
    }
}

ClienteVenta cliente_de(sqlite3_stmt* s) {
    const auto v = [&](int c) { return DB_Functions::texto_columna(s, c); };
    return {v(0), v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8)};
}

// One client row of the register as the search needs it.
struct FilaCliente {
    ClienteVenta cliente;
    QByteArray texto;         // the searched fields joined, as the engine joins them (UTF-8)
    std::u32string plegado;   // the same folded, as like() compares it
    std::u32string clave;     // equal for rows DISTINCT takes for one
    bool buscable = true;     // false when the joined text is missing (like() gives Null)
};

QString huella_archivo(const QString& ruta) { return ruta + QLatin1Char('|') + General_Functions::tamanio_y_hora(ruta); }

// The customer database kept open between keys while its file stays the same (its path,
// size and time; any change written moves them), with the client rows read once and read
// again only after the engine tells that something changed them, or the decimal
// separator the discount is joined with changed.
class ConexionClientes {
public:
    DB_Functions::Conexion conexion;

    // Opens the connection again when the file changed. Throws.
    void abrir() {
        const QString actual = huella_archivo(DB_Functions::cadena_conexion_clientes());
        if (conexion.abierta() && huella_ == actual) return;
        conexion.cerrar();
        filas_.clear();
        leidas_ = false;
        huella_.clear();
        conexion.abrir_propia(DB_Functions::kSelectorClientes);
        huella_ = actual;
    }

    // The client rows in the order the engine reads them. Throws.
    const std::vector<FilaCliente>& filas(const std::array<bool, kCamposCliente>& sinMayusculas) {
        sqlite3* base = DB_Functions::manejador_sqlite(conexion.base());
        const QString separador(Regional::separador_decimal());
        // One read transaction: the version and the rows read are of the same state.
        if (sqlite3_exec(base, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) throw error_de(base);
        const auto terminar = qScopeGuard([base] { sqlite3_exec(base, "COMMIT", nullptr, nullptr, nullptr); });
        qint64 version = -1;
        {
            Sentencia v(base, QStringLiteral("PRAGMA data_version"), {});
            if (v.fila()) version = sqlite3_column_int64(v.s(), 0);
        }
        if (leidas_ && version == version_ && separador == separador_ && sinMayusculas == sinMayusculas_) return filas_;
        leidas_ = false;
        filas_.clear();
        Sentencia s(base,
                    QStringLiteral("SELECT ") + kColumnasBuscadas + QStringLiteral(", ") + kTextoBuscado +
                        QStringLiteral(" FROM Brisolvek_clientes WHERE TIPO_RECORD='Cliente'"),
                    {separador});
        while (s.fila()) {
            FilaCliente f;
            f.cliente = cliente_de(s.s());
            clave_distinta(s.s(), sinMayusculas, f.clave);
            f.buscable = sqlite3_column_type(s.s(), kCamposCliente) != SQLITE_NULL;
            if (f.buscable) {
                const auto* datos = reinterpret_cast<const char*>(sqlite3_column_text(s.s(), kCamposCliente));
                f.texto = QByteArray(datos, sqlite3_column_bytes(s.s(), kCamposCliente));
                Comparacion_Texto::plegar_en(f.texto, f.plegado);
            }
            filas_.push_back(std::move(f));
        }
        leidas_ = true;
        version_ = version;
        separador_ = separador;
        sinMayusculas_ = sinMayusculas;
        return filas_;
    }

private:
    QString huella_;
    bool leidas_ = false;
    qint64 version_ = -1;
    QString separador_;
    std::array<bool, kCamposCliente> sinMayusculas_{};
    std::vector<FilaCliente> filas_;
};

// The open connection of the search. Throws.
ConexionClientes& conexion_clientes() {
    // Never destroyed: it may still be open when the program ends.
    static ConexionClientes* c = new ConexionClientes;
    c->abrir();
    return *c;
}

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

bool admite_dni(const QString& condicion) {
    return condicion == kConsumidorFinal || condicion == QLatin1String("A - IVA NO ALCANZADO");
}

QString condicion_para_lista(const QString& condicion) {
    if (condicion.isEmpty()) return kConsumidorFinal;
    if (condiciones_iva().contains(condicion)) return condicion;
    for (const QString& entrada : condiciones_iva())
        if (entrada.at(0) == condicion.at(0)) return entrada;
    return kConsumidorFinal;
}

QStringList ClienteVenta::celdas_grilla() const {
    return {nombre, cuit, direccion, provincia, descuento, tipo, tipo_doc, email, telefono};
}

QList<ClienteVenta> buscar_clientes(const QString& filtro) {
    QList<ClienteVenta> clientes;
    if (filtro.isEmpty()) return clientes;
    const QString patron = QStringLiteral("%") + filtro + QStringLiteral("%");
    ConexionClientes& c = conexion_clientes();
    sqlite3* base = DB_Functions::manejador_sqlite(c.conexion.base());
    const std::optional<std::array<bool, kCamposCliente>> sinMayusculas = campos_sin_mayusculas(base);
    if (!sinMayusculas) {
        // Columns compared some other way: the engine keeps one row of each.
        Sentencia s(base, QStringLiteral("SELECT distinct ") + kColumnasBuscadas + QStringLiteral(" FROM Brisolvek_clientes WHERE ") +
                              kTextoBuscado + QStringLiteral(" like ? AND TIPO_RECORD='Cliente'"),
                    {QString(Regional::separador_decimal()), patron});
        while (s.fila()) clientes.append(cliente_de(s.s()));
        return clientes;
    }
    const std::vector<FilaCliente>& filas = c.filas(*sinMayusculas);
    // The rows in the order the engine reads them, the first of each kind that its
    // DISTINCT takes for one.
    const Comparacion_Texto::PatronLike like(QByteArrayView(patron.toUtf8()));
    std::unordered_set<std::u32string_view> vistos;
    for (const FilaCliente& f : filas) {
        if (!f.buscable || !like.puede_coincidir(f.texto) || !like.coincide_plegado(f.plegado)) continue;
        if (vistos.insert(f.clave).second) clientes.append(f.cliente);
    }
    return clientes;
}

QString ultima_forma_de_pago(const QString& cuit) {
    return DB_Functions::obtener_valor(
        QStringLiteral("SELECT Forma_de_pago FROM Brisolvek_facturas WHERE cuit = ? AND ID = "
                       "(SELECT max(ID) FROM Brisolvek_facturas WHERE cuit = ?)"),
        DB_Functions::kSelectorClientes, {cuit, cuit});
}

QString nombre_con_documento(const QString& cuit) {
    return DB_Functions::obtener_valor(QStringLiteral("SELECT nombre FROM Brisolvek_clientes WHERE cuit = ?"), DB_Functions::kSelectorClientes, {cuit});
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

bool salvar_cliente(const ClienteVenta& c, int posicion_iva, unsigned sin_cargar) {
    General_Functions::escribir_log(
        QStringLiteral("Es necesario guardar los datos del cliente. Procedo a borrarlo e insertarlo nuevamente."),
        QStringLiteral("I"));
    const QString detalle = QStringLiteral("\"%1\" con nombre: %2[Brisolvek_clientes] ").arg(posicion_iva).arg(c.nombre);
    // A client is kept only with texts a sale to it would store.
    const std::pair<const char*, const QString*> textos[] = {
        {"NOMBRE", &c.nombre}, {"CUIT", &c.cuit},         {"DIRECCION", &c.direccion}, {"PROVINCIA", &c.provincia},
        {"TIPO", &c.tipo},     {"TIPO_DOC", &c.tipo_doc}, {"EMAIL", &c.email},         {"TELEFONO", &c.telefono}};
    for (const auto& [columna, valor] : textos)
        if (const QString motivo = motivo_ancho(QString::fromLatin1(columna), *valor); !motivo.isEmpty()) {
            Dialogos::instancia().mensaje(QStringLiteral("No se guardaron los datos del cliente: ") + motivo, Dialogos::Botones::Aceptar,
                                          Dialogos::Icono::Exclamacion, QStringLiteral("Error en los datos"));
            General_Functions::escribir_log(QStringLiteral("Error al crear el cliente ") + detalle + motivo, QStringLiteral("E"));
            return false;
        }
    try {
        DB_Functions::Transaccion cambio(DB_Functions::kSelectorClientes);
        const DB_Functions::Parametros clave = {c.nombre, c.cuit};
        const QList<QVariantList> previas = cambio.filas(
            QStringLiteral("SELECT BORRABLE, DIRECCION, PROVINCIA, DESCUENTO, TIPO, EMAIL, TELEFONO FROM Brisolvek_clientes "
                           "WHERE nombre = ? AND CUIT = ? AND TIPO_RECORD = 'Cliente'"),
            clave);
        QVariant borrable;
        for (const QVariantList& fila : previas)
            if (!fila.isEmpty() && !fila.first().isNull()) {
                borrable = fila.first();
                if (fila.first().toString() == QLatin1String("N")) break;
            }
        QVariantList valores = {c.direccion, c.provincia, Numeros::a_numero_o_cero(c.descuento), c.tipo, c.email,
                                c.telefono};
        // A field the dialog never showed keeps the value the register holds.
        if (!previas.isEmpty())
            for (int i = 0; i < valores.size(); ++i)
                if (sin_cargar & (1u << i)) valores[i] = previas.first().value(i + 1);
        cambio.ejecutar(
            QStringLiteral("DELETE FROM Brisolvek_clientes WHERE nombre = ? AND CUIT = ? AND TIPO_RECORD = 'Cliente'"), clave);
        cambio.ejecutar(QStringLiteral("INSERT INTO Brisolvek_clientes (NOMBRE, DIRECCION, CUIT, PROVINCIA, DESCUENTO, TIPO, "
                                       "TIPO_DOC, TIPO_RECORD, EMAIL, TELEFONO, BORRABLE) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, 'Cliente', ?, ?, ?)"),
                        {c.nombre, valores[0], c.cuit, valores[1], valores[2], valores[3], c.tipo_doc, valores[4],
                         valores[5], borrable});
        cambio.confirmar();
    } catch (const ErrorBrisolvek& error) {
        DB_Functions::informar_error_ejecutar(error);
        General_Functions::escribir_log(QStringLiteral("Error al crear el cliente ") + detalle, QStringLiteral("E"));
        return false;
    }
    General_Functions::escribir_log(QStringLiteral("Se creó un cliente ") + detalle, QStringLiteral("A"));
    return true;
}

std::optional<ClienteVenta> cliente_registrado(const QString& nombre, const QString& cuit) {
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(
        QStringLiteral("SELECT ") + kColumnasBuscadas +
            QStringLiteral(" FROM Brisolvek_clientes WHERE nombre = ? AND ifnull(CUIT, '') = ? AND TIPO_RECORD = 'Cliente' "
                           "ORDER BY rowid LIMIT 1"),
        DB_Functions::kSelectorClientes, {nombre, cuit});
    if (!filas.es_tabla() || filas.cantidad_filas() == 0) return std::nullopt;
    return ClienteVenta{texto_celda(filas, 0, 0), texto_celda(filas, 1, 0), texto_celda(filas, 2, 0), texto_celda(filas, 3, 0), texto_celda(filas, 4, 0),
                        texto_celda(filas, 5, 0), texto_celda(filas, 6, 0), texto_celda(filas, 7, 0), texto_celda(filas, 8, 0)};
}

std::optional<CabeceraGuardada> leer_cabecera_guardada(const QString& referencia) {
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(
        QStringLiteral("SELECT cliente, cuit, razon_social, domicilio, Descuento_habitual, Provincia, Notas, TIPO_DOC, "
                       "forma_de_pago, FDP_CC, Recargo FROM Brisolvek_Facturas WHERE nro_referencia = ? ORDER BY ID LIMIT 1"),
        DB_Functions::kSelectorClientes, {referencia});
    if (!filas.es_tabla() || filas.cantidad_filas() == 0) return std::nullopt;
    return CabeceraGuardada{texto_celda(filas, 0, 0), texto_celda(filas, 1, 0), texto_celda(filas, 2, 0), texto_celda(filas, 3, 0), texto_celda(filas, 4, 0),
                            texto_celda(filas, 5, 0), texto_celda(filas, 6, 0), texto_celda(filas, 7, 0), texto_celda(filas, 8, 0),
                            texto_celda(filas, 9, 0), texto_celda(filas, 10, 0)};
}

}  // namespace Facturacion
