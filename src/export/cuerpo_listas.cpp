// The article-search export: the search's own condition over the whole lists table, joined
// with the shop's marks, comment and orders, one worksheet row per article.
#include <sqlite3.h>

#include <array>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/db_functions.h"
#include "core/errores.h"
#include "core/ini.h"
#include "core/sentencia_sqlite.h"
#include "core/texto.h"
#include "export/celdas_excel.h"
#include "export/consulta_excel.h"
#include "export/cuerpos_excel.h"
#include "export/libro_excel.h"
#include "pricelists/busqueda_articulos.h"
#include "pricelists/indice_busqueda.h"

namespace Export_Excel {

namespace {

// Query positions.
enum : int {
    kProveedor = 1,
    kGrupo = 3,
    kCodigo = 4,
    kPrecio = 8,
    kMoneda = 9,
    kComentario = 16,
    kPosiciones = 19,
};
// The computed prices and percentages of the catalogue.
constexpr int kPrimeraPrecio = 106, kUltimaPrecio = 115;

QString origen_listas(const QString& condicion) {
    return QStringLiteral(" FROM xls_Listas l LEFT JOIN  xls_Proveedores p on (p.Proveedor = l.Proveedor)  WHERE ") + condicion;
}

QString consulta_listas(const QString& condicion) {
    const QString marcas = DB_Functions::tabla_articulos_testigo_externa();
    const QString pedidos = DB_Functions::tabla_pedidos_externa();
    const auto marca = [&](const char* tipo, const char* alias) {
        return QStringLiteral(" (SELECT iif(count(*)=0,'','Si')    FROM ") + marcas +
               QStringLiteral(" t WHERE (l.proveedor = t.proveedor AND l.codigo <> '' AND l.codigo = t.codigo and t.tipo = '%1')) as %2, ")
                   .arg(QLatin1String(tipo), QLatin1String(alias));
    };
    const auto pedido = [&](const char* estado, const char* alias) {
        return QStringLiteral(" (SELECT iif(count(*)=0,'','Si')    FROM ") + pedidos +
               QStringLiteral("  p WHERE (l.proveedor = p.proveedor AND l.codigo <> '' AND l.codigo = p.codigo AND p.Estado = '%1')) as %2")
                   .arg(QLatin1String(estado), QLatin1String(alias));
    };
    return QStringLiteral(
               "SELECT  l.Id as Lista_Id,  l.Proveedor as Lista_Proveedor,  l.FechaLista as Lista_Fecha,  l.Grupo as Lista_Grupo, "
               " l.Codigo as Lista_Codigo,  l.Descripcion as Lista_Descripcion,  l.Marca as Lista_Marca, "
               " l.UnidaddeMedida as Lista_U_de_Medida,  l.Precio as Lista_Precio, "
               " iif(l.Moneda='1' or l.Moneda='101','Pesos',iif(l.Moneda='2' or l.Moneda='102','Dolares',l.Moneda)) as Lista_Moneda, "
               " l.Observaciones as Lista_Observaciones,  p.codigo_interno as Proveedor_codigo_interno, "
               " p.ult_actualizacion as Proveedor_ultima_actualizacion, ") +
           marca("F", "favorito") + marca("C", "centinela") + marca("T", "testigo") +
           QStringLiteral(" (SELECT descripcion                FROM ") + marcas +
           QStringLiteral(" t WHERE (l.proveedor = t.proveedor AND l.codigo <> '' AND l.codigo = t.codigo and t.tipo = 'U')) as comentario, ") +
           pedido("Pedido Pendiente", "Pedido_Pendiente") + QStringLiteral(", ") + pedido("Pedido", "Pedido ") + origen_listas(condicion);
}

// The markers of the comment parts, for columns 116 to 123.
QString marcador(int numero) {
    static const std::array<QString, 4> kMarcadores = {QStringLiteral("%%"), QStringLiteral("**"), QStringLiteral("@@"),
                                                       QStringLiteral("##")};
    return kMarcadores[size_t((numero - 116) % 4)];
}

// The texts of a query position that repeat from row to row (a supplier, a group), each
// made a Qt string once, as the engine gives it, and found again by the engine's bytes.
class TextosRepetidos {
public:
    // The current row's text at the position, which holds a text.
    const QString& texto(sqlite3_stmt* s, int posicion) {
        const QByteArrayView bytes = DB_Functions::utf8_columna(s, posicion);
        clave_.assign(bytes.data(), size_t(bytes.size()));
        const auto [texto, nuevo] = textos_.try_emplace(clave_);
        if (nuevo) texto->second = DB_Functions::texto_columna(s, posicion);
        return texto->second;
    }

private:
    std::string clave_;
    std::unordered_map<std::string, QString> textos_;
};

// One result row and what its computed columns share, worked out once per row.
class FilaListas {
public:
    FilaListas(const ConsultaAdelante& consulta, const EntradaListas& entrada, const Tab_Listas::ReglasPrecio& reglas,
               const RedondeoExportacion& precios, TextosRepetidos& proveedores, TextosRepetidos& grupos)
        : consulta_(consulta), entrada_(entrada), reglas_(reglas), precios_(precios), proveedores_(proveedores), grupos_(grupos) {}

    // The text of a query position as the engine holds it (UTF-8, ending with a NUL); null
    // for a value that is no text. (Asking the engine for the text in another form would
    // free these bytes.)
    QByteArrayView texto_tal_cual(int posicion) const {
        if (sqlite3_column_type(consulta_.s(), posicion) != SQLITE_TEXT) return {};
        return DB_Functions::utf8_columna(consulta_.s(), posicion);
    }

    // The text of a query position as texto_celda gives it: a text straight from the engine.
    QString texto(int posicion) const {
        switch (sqlite3_column_type(consulta_.s(), posicion)) {
        case SQLITE_NULL: return QString();
        case SQLITE_TEXT: return DB_Functions::texto_columna(consulta_.s(), posicion);
        default: return texto_celda(valor(posicion));
        }
    }

    // The value of the item's cell: a stored figure rounded like a price, the text of a
    // computed text column, a computed figure. Throws when it cannot be computed.
    QVariant celda(int numero) {
        if (numero < kPosiciones) return precios_.campo(valor(numero));
        switch (numero) {
        case 101: return formulas().ganancia;
        case 102: return formulas().descuento;
        case 103: return entrada_.cajas.tarjeta.texto();
        case 104: return entrada_.cajas.dolar.texto();
        case 105: return entrada_.cajas.iva.texto();
        case 124: return comentario();
        case 999: return QString();
        default: break;
        }
        if (numero >= 116 && numero <= 123) return General_Functions::texto_entre_separadores(comentario(), marcador(numero));
        return precios_.redondear(valor_calculado(Catalogo::Listas, numero, terminos()));
    }

    // The number of the item's cell, when it is worked out from the engine's own values: a
    // computed price, or a stored number rounded like a price; nothing for any other cell
    // (celda gives it). Throws when it cannot be computed.
    std::optional<double> numero_celda(int numero) {
        if (numero >= kPrimeraPrecio && numero <= kUltimaPrecio)
            return precios_.redondear(valor_calculado(Catalogo::Listas, numero, terminos()));
        if (numero >= kPosiciones) return std::nullopt;
        const int tipo = sqlite3_column_type(consulta_.s(), numero);
        if (tipo != SQLITE_FLOAT && tipo != SQLITE_INTEGER) return std::nullopt;
        return precios_.redondear(DB_Functions::numero_columna(consulta_.s(), numero));
    }

private:
    QVariant valor(int posicion) const { return consulta_.valor(posicion); }
    // The same for a position whose texts repeat from row to row.
    QString texto(int posicion, TextosRepetidos& repetidos) const {
        if (sqlite3_column_type(consulta_.s(), posicion) != SQLITE_TEXT) return texto(posicion);
        return repetidos.texto(consulta_.s(), posicion);
    }
    const Tab_Listas::FormulasArticulo& formulas() {
        if (!formulas_)
            formulas_ = reglas_.buscar(texto(kProveedor, proveedores_), texto(kGrupo, grupos_), texto(kCodigo));
        return *formulas_;
    }
    QString comentario() const { return texto(kComentario); }
    // The terms of the computed prices, shared by the row's price columns.
    const TerminosFila& terminos() {
        if (!terminos_) {
            TerminosFila t;
            t.precio = valor_numerico(valor(kPrecio));
            t.ganancia = formulas().porcentaje_ganancia;
            t.descuento = formulas().porcentaje_descuento;
            t.dolares = texto(kMoneda) == QLatin1String("Dolares");
            t.cajas = &entrada_.cajas;
            terminos_ = t;
        }
        return *terminos_;
    }

    const ConsultaAdelante& consulta_;
    const EntradaListas& entrada_;
    const Tab_Listas::ReglasPrecio& reglas_;
    const RedondeoExportacion& precios_;
    TextosRepetidos& proveedores_;
    TextosRepetidos& grupos_;
    std::optional<Tab_Listas::FormulasArticulo> formulas_;
    std::optional<TerminosFila> terminos_;
};

}  // namespace

CajasConfiguracion cajas_configuracion(const QString& iva, const QString& tarjeta, const QString& dolar) {
    return {CajaNumero(QStringLiteral("I.V.A."), iva), CajaNumero(QStringLiteral("Recargo con tarjeta"), tarjeta),
            CajaNumero(QStringLiteral("Cotización Dolar"), dolar)};
}

namespace {
// The search's own condition under the search settings as they stand now; on `base` (the
// lists connection that reads it), narrowed by the search index as the search narrows it
// when the index can (the plain all-words condition on the listed fields, the index
// current): the same rows in the same order, read through the index instead of every
// article.
Tab_Listas::Condicion condicion_exportacion(const EntradaListas& entrada, sqlite3* base) {
    const Tab_Listas::AjustesBusqueda ajustes = Tab_Listas::AjustesBusqueda::leer();
    Tab_Listas::Condicion condicion =
        Tab_Listas::condicion_de(entrada.busqueda, ajustes, Tab_Listas::termino_comentario(ajustes.buscar_en_comentarios));
    // The index holds the listed fields alone: a spelling variant or a comment may match
    // where it has no trigram.
    if (!base || ajustes.ortografia || ajustes.buscar_en_comentarios) return condicion;
    QStringList patrones;
    for (const QVariant& v : condicion.valores) patrones << v.toString();
    const Tab_Listas::Condicion filtro = Tab_Listas::Indice_Busqueda::filtro(base, patrones);
    if (filtro.sql.isEmpty()) return condicion;
    return {QLatin1Char('(') + condicion.sql + QStringLiteral(") AND ") + filtro.sql, condicion.valores + filtro.valores};
}

// The lists connection an export reads on (the thread's kept one), with the search index
// let go from it when the export ends, whichever way.
class ConexionListas {
public:
    ConexionListas() {
        DB_Functions::abrir_conexion(conexion_, DB_Functions::kSelectorListas);
        base_ = DB_Functions::manejador_sqlite(conexion_.base());
    }
    ~ConexionListas() {
        if (base_) Tab_Listas::Indice_Busqueda::soltar(base_);
    }
    ConexionListas(const ConexionListas&) = delete;
    ConexionListas& operator=(const ConexionListas&) = delete;
    sqlite3* base() const { return base_; }
    DB_Functions::Conexion& conexion() { return conexion_; }

private:
    DB_Functions::Conexion conexion_;
    sqlite3* base_ = nullptr;
};
}  // namespace

DB_Functions::Sentencia consulta_exportacion_listas(const EntradaListas& entrada, sqlite3* base) {
    const Tab_Listas::Condicion condicion = condicion_exportacion(entrada, base);
    return {consulta_listas(condicion.sql), condicion.valores};
}

void escribir_listas(LibroExcel& libro, const EntradaListas& entrada) {
    const QList<int> columnas = lista_columnas(INI_Functions::leer_parametro_ini(QStringLiteral("excel_campos_listas")),
                                               QStringLiteral("1,2,3,4,5,6,7,8,9,10"), kPosiciones);
    ConexionListas listas;
    Tab_Listas::Condicion condicion = condicion_exportacion(entrada, listas.base());

    // The rows are counted first: a result that does not fit the worksheet is refused
    // before anything is written.
    qint64 filas = 0;
    try {
        filas = contar_filas(listas.conexion(), QStringLiteral("SELECT l.Id") + origen_listas(condicion.sql), condicion.valores);
    } catch (const ErrorBrisolvek&) {
        // The narrowing failed, not the export: a damaged index goes aside, to be built
        // again, and every article is read instead.
        const Tab_Listas::Condicion plena = condicion_exportacion(entrada, nullptr);
        if (plena.sql == condicion.sql) throw;
        Tab_Listas::Indice_Busqueda::soltar(listas.base());
        Tab_Listas::Indice_Busqueda::apartar();
        Tab_Listas::Indice_Busqueda::actualizar_en_segundo_plano();
        condicion = plena;
        filas = contar_filas(listas.conexion(), QStringLiteral("SELECT l.Id") + origen_listas(condicion.sql), condicion.valores);
    }
    revisar_filas(filas);
    const int cantidad = int(columnas.size());
    libro.html_excel_bloque_titulo(cantidad, QStringLiteral("Lista generada"), QStringLiteral("Proveedores Varios."));

    ConsultaAdelante consulta(listas.conexion(), consulta_listas(condicion.sql), condicion.valores);
    const Tab_Listas::ReglasPrecio reglas(entrada.reglas);
    const RedondeoExportacion precios;
    TextosRepetidos proveedores, grupos;
    bool primera = true;
    while (consulta.siguiente()) {
        if (primera) {
            for (int n : columnas)
                if (const std::optional<QString> titulo = titulo_columna(Catalogo::Listas, n)) libro.html_excel_celda_titulo(*titulo);
            libro.fin_fila();
        }
        FilaListas fila(consulta, entrada, reglas, precios, proveedores, grupos);
        for (int n : columnas) {
            if (!da_celda(Catalogo::Listas, n)) continue;
            const bool cifra = es_cifra(Catalogo::Listas, n);
            if (!cifra && n < kPosiciones) {
                // A stored text is written as it is; most from the engine's own bytes,
                // without a Qt string.
                const QByteArrayView texto = fila.texto_tal_cual(n);
                if (texto.isNull() || !libro.html_excel_celda_utf8(texto.data(), texto.size())) libro.html_excel_celda(fila.texto(n));
                continue;
            }
            QVariant valor;
            std::optional<double> numero;
            try {
                if (cifra) numero = fila.numero_celda(n);
                if (!numero) valor = fila.celda(n);
            } catch (const ErrorBrisolvek&) {
                // Until the first row is complete a cell that cannot be computed ends the
                // export; later it stays empty, so the row keeps its columns.
                if (primera) throw;
            }
            if (numero) libro.html_excel_celda_numero(*numero);
            else if (cifra) libro.html_excel_celda_cifra(valor);
            else libro.html_excel_celda(texto_celda(valor));
        }
        libro.fin_fila();
        if (primera) libro.terminar_sin_avisos();
        primera = false;
    }
    libro.terminar_sin_avisos();
    libro.html_excel_pie(cantidad);
}

}  // namespace Export_Excel
