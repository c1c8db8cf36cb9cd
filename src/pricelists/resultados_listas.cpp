#include "pricelists/resultados_listas.h"

#include <QDateTime>

#include "core/db_functions.h"
#include "core/log.h"
#include "core/numeros.h"
#include "pricelists/indice_busqueda.h"

namespace Tab_Listas {
namespace {

QString celda(const QVariant& valor) { return valor.isNull() ? QString() : DB_Functions::texto_valor(valor); }

// A count column: whether it equals 1.
bool es_uno(const QVariant& valor) { return !valor.isNull() && valor.toLongLong() == 1; }

// The query log of the raised level around the search's query.
class RegistroQuery {
public:
    explicit RegistroQuery(const QString& sql) : activo_(DB_Functions::nivel_log() == QLatin1String("High")) {
        if (!activo_) return;
        General_Functions::escribir_log(sql, QStringLiteral("Q"));
        inicio_ = QDateTime::currentSecsSinceEpoch();
    }
    void terminar() const {
        if (activo_)
            General_Functions::escribir_log(QStringLiteral("Tiempo de ejecución de la query: ") +
                                                QString::number(QDateTime::currentSecsSinceEpoch() - inicio_),
                                            QStringLiteral("Q"));
    }

private:
    bool activo_;
    qint64 inicio_ = 0;
};

// Closes the shared result set and connection on every way out.
struct CierreCompartido {
    ~CierreCompartido() {
        DB_Functions::consulta_compartida().cerrar();
        DB_Functions::conexion_compartida().cerrar();
    }
};

void abrir(DB_Functions::Consulta& resultado, const QString& sql, DB_Functions::Conexion& conexion, const QVariantList& valores) {
    DB_Functions::abrir_consulta(resultado, sql, conexion, DB_Functions::kCursorEstatico, DB_Functions::kBloqueoOptimista, -1, valores);
}

// Copies of the marks and orders in the connection's own temporary schema, indexed by
// supplier and code and with the columns' comparison (case ignored), so that the marks of
// every hit are looked up instead of counted over whole tables. Nothing when the copy
// cannot be made: the query then reads the customer database.
TablasMarcas copiar_marcas(DB_Functions::Conexion& conexion) {
    try {
        conexion.ejecutar(QStringLiteral("DROP TABLE IF EXISTS temp.bvk_marcas"));
        conexion.ejecutar(QStringLiteral("DROP TABLE IF EXISTS temp.bvk_pedidos"));
        conexion.ejecutar(QStringLiteral("CREATE TEMP TABLE bvk_marcas (proveedor TEXT COLLATE NOCASE, codigo TEXT COLLATE NOCASE, "
                                         "tipo TEXT COLLATE NOCASE, descripcion TEXT COLLATE NOCASE)"));
        conexion.ejecutar(QStringLiteral("INSERT INTO temp.bvk_marcas SELECT proveedor, codigo, tipo, descripcion FROM ") +
                          DB_Functions::tabla_articulos_testigo_externa());
        conexion.ejecutar(QStringLiteral("CREATE INDEX temp.bvk_marcas_pc ON bvk_marcas (proveedor, codigo)"));
        conexion.ejecutar(QStringLiteral("CREATE TEMP TABLE bvk_pedidos (proveedor TEXT COLLATE NOCASE, codigo TEXT COLLATE NOCASE, "
                                         "descripcion TEXT COLLATE NOCASE, grupo TEXT COLLATE NOCASE, Estado TEXT COLLATE NOCASE)"));
        conexion.ejecutar(QStringLiteral("INSERT INTO temp.bvk_pedidos SELECT proveedor, codigo, descripcion, grupo, Estado FROM ") +
                          DB_Functions::tabla_pedidos_externa());
        conexion.ejecutar(QStringLiteral("CREATE INDEX temp.bvk_pedidos_pc ON bvk_pedidos (proveedor, codigo)"));
        return {QStringLiteral("temp.bvk_marcas"), QStringLiteral("temp.bvk_pedidos")};
    } catch (const ErrorBrisolvek&) {
        return {};
    }
}

}  // namespace

QString texto_fila(const DB_Functions::Consulta& consulta) {
    QString texto;
    for (int c = 0; c < 6; ++c) texto += celda(consulta.valor(c)) + QLatin1Char('\t');
    const QVariant precio = consulta.valor(6);
    if (!precio.isNull()) texto += Numeros::texto_numero(Numeros::redondear(precio.toDouble(), 2));
    return texto + QStringLiteral("\t+");
}

int imagen_fila(bool favorito, int centinela, int testigo, int pendiente, int pedido) {
    const bool marcado = centinela == 1 || testigo == 1 || pendiente == 1 || pedido == 1;
    if (favorito) return marcado ? kImagenFavoritoMarcado : kImagenFavorito;
    return marcado ? kImagenMarcado : 0;
}

ResultadoListas recorrer_resultado(DB_Functions::Consulta& consulta, qint32 registros, qint32 limite) {
    ResultadoListas r;
    qint32 contador = 0;
    while (!consulta.eof()) {
        const bool favorito = es_uno(consulta.valor(8));
        const int marcas[4] = {es_uno(consulta.valor(9)), es_uno(consulta.valor(10)), es_uno(consulta.valor(11)),
                               es_uno(consulta.valor(12))};
        if (favorito) {
            r.filas << FilaResultado{texto_fila(consulta), imagen_fila(true, marcas[0], marcas[1], marcas[2], marcas[3]), true};
        } else if (limite > contador) {
            r.filas << FilaResultado{texto_fila(consulta), imagen_fila(false, marcas[0], marcas[1], marcas[2], marcas[3]), false};
        } else {
            break;
        }
        ++contador;
        consulta.mover_siguiente();
    }
    r.mas_resultados = limite < registros;
    return r;
}

ResultadoListas consultar_resultados(const ConsultaBusqueda& consulta, bool usar_indice, bool* con_indice) {
    DB_Functions::Conexion& conexion = DB_Functions::conexion_compartida();
    DB_Functions::Consulta& resultado = DB_Functions::consulta_compartida();
    const CierreCompartido cierre;
    if (con_indice) *con_indice = false;
    RegistroQuery registro(consulta.sql);
    DB_Functions::abrir_conexion(conexion, DB_Functions::kSelectorListas);
    bool abierta = false;
    const Condicion filtro = usar_indice ? Indice_Busqueda::filtro(conexion, consulta.patrones) : Condicion{};
    TablasMarcas tablas = copiar_marcas(conexion);
    if (!filtro.sql.isEmpty()) {
        const ConsultaBusqueda estrecha = con_filtro(consulta, filtro, tablas);
        try {
            abrir(resultado, estrecha.sql, conexion, estrecha.valores);
            abierta = true;
        } catch (const ErrorBrisolvek&) {
            // The narrowing failed, not the search: a damaged index goes aside.
            resultado.cerrar();
            Indice_Busqueda::apartar();
            Indice_Busqueda::actualizar_en_segundo_plano();
            // A fresh connection, without the index.
            DB_Functions::abrir_conexion(conexion, DB_Functions::kSelectorListas);
            tablas = copiar_marcas(conexion);
        }
    }
    if (!abierta) {
        const ConsultaBusqueda plena = tablas.marcas.isEmpty() ? consulta : con_filtro(consulta, {}, tablas);
        abrir(resultado, plena.sql, conexion, plena.valores);
    }
    if (con_indice) *con_indice = abierta;
    registro.terminar();

    const qint32 registros = DB_Functions::cantidad_registros(resultado);
    if (registros == 0) return {};
    resultado.mover_primero();
    return recorrer_resultado(resultado, registros, consulta.limite);
}

}  // namespace Tab_Listas
