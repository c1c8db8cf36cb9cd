/*
 * Fills a list grid of a window, found by its object name, and gives it the frame that goes with
 * it: busy state, query log, suspended painting, font and column fit, first row selected. The
 * public entry picks one routine by grid name and hands it a Carga, which decides what an
 * exception does. Until skipping starts, a failure travels up to the entry's handlers, which
 * report it and end the busy state; afterwards, steps run through the Carga drop theirs and the
 * load carries on. The price-control rows come from a function kept in a static slot, so it has to
 * be registered before that grid is loaded.
 */
#include "pricelists/cargar_grilla.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <QWidget>

#include "core/errores.h"
#include "core/sentencia_sqlite.h"
#include "core/indicadores.h"
#include "core/log.h"
#include "grid/letra_grilla.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "pricelists/reglas_precio.h"

namespace Tab_Listas {
namespace {

using DB_Functions::Conexion;
using DB_Functions::Consulta;
using DB_Functions::Filas;
using DB_Functions::texto_o_vacio;

const QString kNivelAlto = QStringLiteral("High");
const QString kClientes = QStringLiteral("internal");
const QChar kTab = QLatin1Char('\t');

// Colours as the grid takes them (red in the low byte).
constexpr int rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr int kRojo = rgb(255, 0, 0);
// Blue sits in the high byte: rgb(0, 0, 255) is 255 << 16, or 0xFF0000, which the usual RRGGBB
// order would read as red.
constexpr int kAzul = rgb(0, 0, 255);
constexpr int kVerde = rgb(0, 255, 0);

// The one slot for the price control's fill function, returned by reference so that the same call
// serves to set it and to read it. Being a local static it is built on first use, so registering
// works however early it happens; until then it holds an empty function, which tests false.
LlenadoControl& llenado_control() {
    static LlenadoControl llenado;
    return llenado;
}

bool nivel_alto() { return DB_Functions::nivel_log() == kNivelAlto; }

// Logs the statement as written: bound values do not appear, only their placeholders.
void registrar_consulta(const QString& sql) {
    if (nivel_alto()) General_Functions::escribir_log(sql, QStringLiteral("Q"));
}

// Null, invalid and unreadable values all count as 0, so a quantity such as "abc" leaves its order
// unticked instead of failing the load.
double numero(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull()) return 0;
    bool ok = false;
    const double n = valor.toDouble(&ok);
    return ok ? n : 0;
}

// One load: once skipping has started, a failing step is passed over and the load goes on.
class Carga {
public:
    // One way only: nothing switches skipping off again, and each call of the loader starts with a
    // fresh Carga.
    void empezar_a_saltar() { saltando_ = true; }

    // Runs one step under the current rule. A skipped step is abandoned at the point where it
    // threw, and what it had already done stays. What goes into one step therefore decides how
    // much is lost with a failure.
    template <typename Paso>
    void paso(Paso&& hacer) {
        if (!saltando_) {
            hacer();
            return;
        }
        try {
            hacer();
        } catch (const std::exception&) {
        }
    }

private:
    bool saltando_ = false;
};

// The start of the news, orders and sentinel loads: painting off, current cell to the
// top, every row gone.
void vaciar(ListGrid& grilla) {
    grilla.SetRedraw(false);
    if (grilla.Rows() > 0) grilla.RowColSet(0, 0);
    grilla.Clear();
}

// The end of the same loads: the grid-font rule, the columns fitted, repainted.
void terminar(ListGrid& grilla) {
    // The callers run this as a single step, so a failure in the font rule also passes over the
    // fit and the repaint.
    General_Functions::aplicar_tamanio_letra_grilla(grilla);
    grilla.ColForceFit();
    grilla.Refresh();
}

// Starts skipping even when the grid has no rows: from here on the data is in, and trouble with
// selection, focus or the final layout no longer turns the load into an error.
void seleccionar_primera(ListGrid& grilla, Carga& carga) {
    carga.empezar_a_saltar();
    if (grilla.Rows() > 0) {
        carga.paso([&] { grilla.SetRowSelected(0, true); });
        carga.paso([&] { grilla.setFocus(); });
    }
}

void cargar_novedades(ListGrid& grilla, const QString& sql, const DB_Functions::Parametros& valores, Carga& carga) {
    vaciar(grilla);
    if (!sql.isEmpty()) {
        const qint64 inicio = QDateTime::currentSecsSinceEpoch();
        registrar_consulta(sql);
        Conexion conexion;
        DB_Functions::abrir_conexion(conexion, DB_Functions::kSelectorListas);
        conexion.preparar(sql);
        {
            // Read once, forward, straight from the engine: the news can be hundreds of
            // thousands of rows, and each row's text is put together without a copy of
            // every value on the way.
            DB_Functions::SentenciaSqlite consulta(DB_Functions::manejador_sqlite(conexion.base()), sql, valores);
            // The first row is fetched before skipping starts, so a query that fails at once is
            // reported. The time logged below covers opening, preparing and reaching this row, in
            // whole seconds.
            bool hayFila = consulta.fila();
            if (nivel_alto())
                General_Functions::escribir_log(QStringLiteral("Tiempo de ejecución de la query: ") +
                                                    QString::number(QDateTime::currentSecsSinceEpoch() - inicio),
                                                QStringLiteral("Q"));
            if (hayFila) {
                carga.empezar_a_saltar();
                // A query with fewer than seven columns still gives seven cells; the ones beyond
                // its last column stay empty.
                const int campos = std::min(7, sqlite3_column_count(consulta.s()));
                do {
                    carga.paso([&] {
                        // The row's cells end where each value ends: a TAB inside one stays in it.
                        TextoFila fila;
                        for (int c = 0; c < 7; ++c) {
                            if (c < campos) DB_Functions::agregar_texto_columna(consulta.s(), c, fila.bloque);
                            // The cut is noted before the TAB goes in, so it marks the end of the
                            // value itself. With "15" and "Acme" as the first two values the block
                            // reads "15", TAB, "Acme", TAB and the cuts are 2 and 7.
                            fila.cortes.agregar(static_cast<std::int32_t>(fila.bloque.size()));
                            fila.bloque += kTab;
                        }
                        fila.bloque += QLatin1Char('+');
                        fila.cortes.todas = true;
                        grilla.AddRow(std::move(fila));
                    });
                    // Kept outside the skipped steps: if a failure here were swallowed, hayFila
                    // would stay true and the loop would lose its end condition.
                    hayFila = consulta.fila();
                } while (hayFila);
            }
        }
        grilla.SetRedraw(true);
        // The statement went out of scope with the block above, so it no longer exists when its
        // connection is closed.
        conexion.cerrar();
        seleccionar_primera(grilla, carga);
    }
    carga.paso([&] { terminar(grilla); });
}

// Whole-list rules for the suppliers of the lists that have none yet.
void agregar_proveedores_sin_regla(Carga& carga) {
    const QString sql = QStringLiteral("SELECT DISTINCT Proveedor FROM xls_Proveedores WHERE proveedor not in (select DISTINCT proveedor from ") +
                        DB_Functions::tabla_descuentos_externa() + QLatin1Char(')');
    // The names are gathered in full and the query objects leave scope before the first insert, so
    // the rules table is not written while the select that reads it is still open.
    QStringList faltantes;
    {
        Conexion conexion;
        Consulta consulta;
        DB_Functions::abrir_conexion(conexion, DB_Functions::kSelectorListas);
        DB_Functions::abrir_consulta(consulta, sql, conexion);
        for (consulta.mover_primero(); !consulta.eof(); consulta.mover_siguiente()) faltantes << texto_o_vacio(consulta.valor(0));
    }
    for (const QString& proveedor : faltantes) {
        // The caller goes on with this same Carga, so one missing supplier is enough for the later
        // steps of the rules load to be skipped on failure too.
        carga.empezar_a_saltar();
        // The supplier is bound: a name with an apostrophe is stored like any other.
        carga.paso([&] {
            DB_Functions::ejecutar_sql(QStringLiteral("INSERT INTO Brisolvek_descuentos (Proveedor, Grupo,articulo, borrable) VALUES (?,?,?,'false')"),
                                       kClientes, {proveedor, kGrupoGeneral, kTodosLosArticulos});
        });
        carga.paso([&] {
            // The log gets a readable copy with the values written in, the supplier's quotes
            // doubled, because the statement really run shows only question marks.
            registrar_consulta(QStringLiteral("INSERT INTO Brisolvek_descuentos (Proveedor, Grupo,articulo, borrable) VALUES ('") +
                               DB_Functions::escapar_comillas(proveedor) + QStringLiteral("','") + kGrupoGeneral +
                               QStringLiteral("','") + kTodosLosArticulos + QStringLiteral("','false')"));
        });
        carga.paso([&] {
            General_Functions::escribir_log(QStringLiteral("Se agrego el proveedor '") + proveedor + QStringLiteral("' con grupo generico '") +
                                                kGrupoGeneral +
                                                QStringLiteral("' por que se determino que esta en el archivo zvqadb y no en el la grilla de descuentos y ganancias."),
                                            QStringLiteral("I"));
        });
    }
}

// The rules grid's query: per supplier the whole-list row, then rows without a group,
// then each group with its group-wide row before its article rows. The sort keys carry
// the case-blind comparison that their columns have.
QString consulta_reglas() {
    // The first key puts a digit before the group: '1' for the whole-list row, '2' for an empty
    // group, '3' for the others, so "Bulones" sorts as "3Bulones" and a null group as a bare "3".
    // In the second key the all-articles row gets leading blanks, which place it ahead of ordinary
    // codes. ORDER BY names both keys by position, so they must remain the first two columns. The
    // inner join leaves out rules whose supplier is not in the lists.
    return QStringLiteral("SELECT iif(Grupo='") + kGrupoGeneral +
           QStringLiteral("','1' || IFNULL(Grupo,''),iif(Grupo='','2' || IFNULL(Grupo,''),'3' || IFNULL(Grupo,''))) COLLATE NOCASE, iif(articulo='") +
           kTodosLosArticulos + QStringLiteral("','           ' || IFNULL(articulo,''),articulo) COLLATE NOCASE,  a.Proveedor, Grupo, articulo, Descuento, Ganancia FROM ") +
           DB_Functions::tabla_descuentos_externa() +
           QStringLiteral(" a INNER JOIN xls_proveedores b on (a.Proveedor = b.Proveedor) ORDER BY a.Proveedor, 1, 2 asc");
}

void cargar_reglas(ListGrid& grilla, const QString& sql, Carga& carga) {
    // Has to come before the grid's query, so that the rules just added are among the rows it
    // reads.
    if (sql.isEmpty()) agregar_proveedores_sin_regla(carga);
    const QString consultaGrilla = consulta_reglas();
    General_Functions::modo_ocupado(true);
    Conexion conexion;
    Consulta consulta;
    carga.paso([&] {
        DB_Functions::abrir_conexion(conexion, DB_Functions::kSelectorListas);
        DB_Functions::abrir_consulta(consulta, consultaGrilla, conexion);
    });
    carga.paso([&] { registrar_consulta(consultaGrilla); });
    carga.paso([&] { grilla.Clear(); });
    if (DB_Functions::cantidad_registros(consulta) > 0) {
        carga.empezar_a_saltar();
        carga.paso([&] { grilla.SetRedraw(false); });
        carga.paso([&] { consulta.mover_primero(); });
        while (!consulta.eof()) {
            carga.paso([&] {
                QStringList celdas;
                // Columns 0 and 1 are the sort keys and are not shown; supplier, group, article,
                // discount and margin become cells 0 to 4.
                for (int c = 2; c <= 6; ++c) celdas << texto_o_vacio(consulta.valor(c));
                const int fila = grilla.AddRow(celdas);
                if (celdas.at(1) == kGrupoGeneral) {
                    grilla.SetCellFontBold(fila, 0, true);
                    grilla.SetCellFontBold(fila, 1, true);
                }
                if (celdas.at(2) == kTodosLosArticulos) grilla.SetCellFontBold(fila, 2, true);
            });
            // A failed move may be skipped silently. If the position has not changed, the loop
            // stops here, since it would otherwise add the same row for ever.
            const int antes = consulta.posicion();
            carga.paso([&] { consulta.mover_siguiente(); });
            if (consulta.posicion() == antes) break;
        }
        carga.paso([&] { grilla.SetRedraw(true); });
    }
    carga.empezar_a_saltar();
    carga.paso([&] { General_Functions::aplicar_tamanio_letra_grilla(grilla); });
    carga.paso([&] { grilla.ColForceFit(); });
}

// Skipping starts only after the last row is in, so a row that fails here ends the load with the
// error message.
void cargar_pedidos(ListGrid& grilla, const QString& sql, Carga& carga) {
    vaciar(grilla);
    if (!sql.isEmpty()) {
        registrar_consulta(sql);
        const Filas filas = DB_Functions::obtener_filas(sql, kClientes);
        if (filas.es_tabla()) {
            // Field number for each cell, left to right. The unit of measure (12) follows the
            // description, the ID (0) goes to the last cell, and the discount (7) is not shown.
            // Changing this order also moves the state, which is coloured below as cell 10.
            static const int kCampos[] = {1, 2, 3, 4, 12, 5, 6, 8, 9, 10, 11, 0};
            for (int i = 0; i < filas.cantidad_filas(); ++i) {
                QStringList celdas;
                for (int campo : kCampos) celdas << (campo < filas.cantidad_columnas() ? texto_o_vacio(filas.valor(campo, i)) : QString());
                const int fila = grilla.AddRow(celdas);
                // Field 11 of the query lands in cell 10. The text must match exactly; any other
                // state keeps the grid's own colour.
                const QString estado = texto_o_vacio(filas.valor(11, i));
                if (estado == QLatin1String("Pedido Pendiente")) grilla.SetCellForeColor(fila, 10, kRojo);
                if (estado == QLatin1String("Pedido")) grilla.SetCellForeColor(fila, 10, kAzul);
                if (estado == QLatin1String("Entregado")) grilla.SetCellForeColor(fila, 10, kVerde);
                if (numero(filas.valor(8, i)) > 0) grilla.SetRowChecked(fila, true);
            }
        }
        grilla.SetRedraw(true);
        seleccionar_primera(grilla, carga);
    }
    carga.paso([&] { terminar(grilla); });
}

void cargar_control(ListGrid& grilla, const QString& sql, const DB_Functions::Parametros& valores, Carga& carga) {
    vaciar(grilla);
    // Held back until the grid is finished and repainted, so the message about repeated codes
    // appears over the complete list.
    QString duplicados;
    if (!sql.isEmpty()) {
        registrar_consulta(sql);
        const Filas filas = DB_Functions::obtener_filas(sql, kClientes, valores);
        if (filas.es_tabla() && llenado_control()) duplicados = llenado_control()(grilla, filas);
        grilla.SetRedraw(true);
        grilla.setToolTip(kLeyendaControl);
        seleccionar_primera(grilla, carga);
    }
    carga.paso([&] { terminar(grilla); });
    if (!duplicados.isEmpty()) {
        const QString crlf = QStringLiteral("\r\n");
        Dialogos::instancia().mensaje(
            QStringLiteral("Se dectaron artículos con códigos repetidos. Se omitiran los siguientes resultados en la grilla: ") + crlf + crlf +
                duplicados + crlf + QStringLiteral("Comuníquese con sus proveedores para resolver los códigos repetidos."),
            Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Se Detectaron códigos duplicados"));
    }
}

// The user sees a fixed text, and the detail goes only to the log. The busy state is ended here
// because the handlers return straight after this call and do not reach the loader's normal end.
void informar_falla(const QString& detalle) {
    Dialogos::instancia().mensaje(kMensajeErrorGrillas, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, kTituloErrorGrillas);
    General_Functions::escribir_log(QStringLiteral("ER GR001 - ") + detalle, QStringLiteral("E"));
    General_Functions::modo_ocupado(false);
}

}  // namespace

// A later registration replaces the earlier one, and an empty function takes it away again.
void registrar_llenado_control(LlenadoControl llenado) { llenado_control() = std::move(llenado); }

void cargar_grilla(QWidget& ventana, const QString& sql, const QString& nombre_grilla) { cargar_grilla(ventana, sql, nombre_grilla, {}); }

void cargar_grilla(QWidget& ventana, const QString& sql, const QString& nombre_grilla, const DB_Functions::Parametros& valores) {
    General_Functions::modo_ocupado(true);
    Carga carga;
    try {
        // The search covers nested children as well. A null result is not an error: the load is
        // then just skipped.
        ListGrid* grilla = ventana.findChild<ListGrid*>(nombre_grilla);
        if (grilla) {
            if (nombre_grilla == kGrillaListas) {
                grilla->Clear();
                grilla->SetRedraw(false);
            } else if (nombre_grilla == kGrillaNovedades) {
                cargar_novedades(*grilla, sql, valores, carga);
            } else if (nombre_grilla == kGrillaProveedores) {
                cargar_reglas(*grilla, sql, carga);
            } else if (nombre_grilla == kGrillaPedidos) {
                // The bound values are not passed on here, so the orders query must come without
                // placeholders.
                cargar_pedidos(*grilla, sql, carga);
            } else if (nombre_grilla == kGrillaControl) {
                cargar_control(*grilla, sql, valores, carga);
            }
        }
    } catch (const ErrorBrisolvek& error) {
        informar_falla(DB_Functions::detalle_error(error));
        return;
    } catch (const std::exception& error) {
        // Gives a plain exception a detail with zeros around its text: "disk full" is logged as
        // "ER GR001 - 0 disk full 0 cargar_grilla".
        informar_falla(QStringLiteral("0 ") + QString::fromLocal8Bit(error.what()) + QStringLiteral(" 0 cargar_grilla"));
        return;
    }
    General_Functions::modo_ocupado(false);
}

}  // namespace Tab_Listas
