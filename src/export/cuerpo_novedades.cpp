// The news export: the news query of the Novedades tab run again under its two filters, with
// every field, one worksheet row per change.
#include <array>
#include <optional>

#include "core/db_functions.h"
#include "core/ini.h"
#include "export/celdas_excel.h"
#include "export/consulta_excel.h"
#include "export/cuerpos_excel.h"
#include "export/libro_excel.h"
#include "pricelists/novedades.h"

namespace Export_Excel {

namespace {

// Query positions.
enum : int {
    kProveedorNovedad = 1,
    kCodigoNovedad = 3,
    kGrupoNovedad = 4,
    kPrecioAnterior = 8,
    kPrecioNuevo = 9,
    // Splits the column numbers: 0 to 20 are positions in the query's row, and from 21 on a number
    // stands for a box text, a formula text or a computed figure. It is also the size of the row
    // array, so the query must give at least 21 fields.
    kPosicionesNovedad = 21,
};

// The value of a cell: a stored figure rounded like a price, a stored text as it is, a
// formula's text, a box's text or a computed figure.
QVariant celda_novedad(int numero, const std::array<QVariant, kPosicionesNovedad>& valores, const EntradaListas& entrada,
                       const Tab_Listas::ReglasPrecio& reglas, const RedondeoExportacion& precios) {
    if (numero < kPosicionesNovedad)
        return es_cifra(Catalogo::Novedades, numero) ? precios.campo(valores[size_t(numero)]) : valores[size_t(numero)];
    // These cases return before the rules are searched, as they depend on neither the article nor
    // its prices.
    switch (numero) {
    case 103: return entrada.cajas.tarjeta.texto();
    case 104: return entrada.cajas.dolar.texto();
    case 105: return entrada.cajas.iva.texto();
    case 999: return QString();
    default: break;
    }
    // The search takes supplier, group, code, though the code (3) comes before the group (4) in
    // the query. It runs again for each cell that gets this far; nothing is kept between the cells
    // of a row.
    const Tab_Listas::FormulasArticulo f =
        reglas.buscar(texto_celda(valores[kProveedorNovedad]), texto_celda(valores[kGrupoNovedad]), texto_celda(valores[kCodigoNovedad]));
    if (numero == 101) return f.ganancia;
    if (numero == 102) return f.descuento;
    TerminosFila t;
    t.precio = valor_numerico(valores[kPrecioNuevo]);
    t.precio_anterior = valor_numerico(valores[kPrecioAnterior]);
    t.ganancia = f.porcentaje_ganancia;
    t.descuento = f.porcentaje_descuento;
    t.cajas = &entrada.cajas;
    return precios.redondear(valor_calculado(Catalogo::Novedades, numero, t));
}

}  // namespace

void escribir_novedades(LibroExcel& libro, const EntradaListas& entrada) {
    const Tab_Novedades::FiltroNovedades filtro = Tab_Novedades::filtro_novedades(entrada.proveedor, entrada.tipo);
    const QList<int> columnas = lista_columnas(INI_Functions::leer_parametro_ini(QStringLiteral("excel_campos_novedades")),
                                               QStringLiteral("2,3,4,5,6,7"), kPosicionesNovedad);
    const QString sql = Tab_Novedades::consulta_novedades_completa(filtro.condicion_sql);
    const int cantidad = int(columnas.size());
    // Counted with the same statement and values that are read below, and before the first write,
    // so a result too long for the worksheet is refused while the workbook is still empty.
    const qint64 filas = contar_filas(DB_Functions::kSelectorListas, sql, filtro.valores);
    revisar_filas(filas);
    if (filas > 0) {
        libro.html_excel_bloque_titulo(cantidad, QStringLiteral("Novedades generadas"), QStringLiteral("Proveedores Varios."));
        // A number without a title gets no heading, and the row loop skips one for which da_celda
        // says no; the two must agree or the cells shift under the wrong headings.
        for (int n : columnas)
            if (const std::optional<QString> titulo = titulo_columna(Catalogo::Novedades, n)) libro.html_excel_celda_titulo(*titulo);
        libro.fin_fila();

        ConsultaAdelante consulta(DB_Functions::kSelectorListas, sql, filtro.valores);
        const Tab_Listas::ReglasPrecio reglas(entrada.reglas);
        const RedondeoExportacion precios;
        std::array<QVariant, kPosicionesNovedad> valores;
        while (consulta.siguiente()) {
            // The whole row is copied, not just the chosen columns: a computed column needs the
            // supplier, group, code and both prices even when those are not exported. All 21
            // places are overwritten, so nothing remains from the previous row.
            for (int i = 0; i < kPosicionesNovedad; ++i) valores[size_t(i)] = consulta.valor(i);
            for (int n : columnas) {
                if (!da_celda(Catalogo::Novedades, n)) continue;
                // An error here is not caught, whichever row it comes from: it leaves through
                // exportar, which removes the temporary file and leaves the destination as it was.
                const QVariant valor = celda_novedad(n, valores, entrada, reglas, precios);
                if (es_cifra(Catalogo::Novedades, n)) libro.html_excel_celda_cifra(valor);
                else libro.html_excel_celda(texto_celda(valor));
            }
            libro.fin_fila();
        }
    }
    libro.html_excel_pie(cantidad);
}

}  // namespace Export_Excel
