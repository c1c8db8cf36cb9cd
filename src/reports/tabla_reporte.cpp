#include "reports/tabla_reporte.h"

#include <sqlite3.h>

#include <QList>
#include <limits>
#include <vector>

#include "core/db_functions.h"
#include "core/numeros.h"
#include "core/sentencia_sqlite.h"
#include "core/suma_exacta.h"
#include "grid/bloque_filas.h"
#include "grid/listgrid.h"
#include "reports/definicion_reporte.h"

namespace Reportes {

namespace {

// A whole number read as such: shown as it is unless its column turns out to hold money.
struct Entero {
    qsizetype fila;
    int columna;
    qint64 valor;
};

// The rows as the grid shows them, read in one pass: which columns hold money is known
// only at the end, so the whole numbers are kept aside in case theirs does.
struct Lectura {
    BloqueFilas bloque;
    QList<bool> dinero;
    std::vector<Entero> enteros;
    QStringList nombres;
    bool primeroNulo = false;  // the first field of the first row
};

void leer(DB_Functions::SentenciaSqlite& sentencia, Lectura& l) {
    sqlite3_stmt* s = sentencia.s();
    bool hay = sentencia.fila();
    // The fields are counted after the first step: a kept statement whose tables changed is
    // prepared again by it.
    const int campos = sqlite3_column_count(s);
    l.dinero = QList<bool>(campos, false);
    for (int c = 0; c < campos; ++c) l.nombres << QString::fromUtf8(sqlite3_column_name(s, c));
    if (hay && campos > 0) l.primeroNulo = sqlite3_column_type(s, 0) == SQLITE_NULL;
    for (; hay; hay = sentencia.fila()) {
        QString& texto = l.bloque.texto();
        for (int c = 0; c < campos; ++c) {
            if (c > 0) l.bloque.siguiente_celda();
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_NULL: break;
            case SQLITE_INTEGER: {
                const qint64 valor = sqlite3_column_int64(s, c);
                l.enteros.push_back({l.bloque.filas(), c, valor});
                texto += QString::number(valor);
                break;
            }
            case SQLITE_FLOAT:
                l.dinero[c] = true;
                texto += texto_dinero_reporte(sqlite3_column_double(s, c));
                break;
            case SQLITE_TEXT:
                // A sum that no double holds comes as its exact decimal text: money too.
                if (const auto cifra = Suma_Exacta::cifra_de_texto(QByteArrayView(
                        reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c)))) {
                    l.dinero[c] = true;
                    texto += cifra->texto_fijo(2);
                    break;
                }
                DB_Functions::agregar_texto_columna(s, c, texto);
                break;
            default: DB_Functions::agregar_texto_columna(s, c, texto);
            }
        }
        l.bloque.fin_fila();
    }
}

// The whole numbers of the columns that hold money, written again as money.
void enteros_como_dinero(Lectura& l) {
    for (std::size_t i = 0; i < l.enteros.size();) {
        const qsizetype fila = l.enteros[i].fila;
        QStringList celdas;
        for (; i < l.enteros.size() && l.enteros[i].fila == fila; ++i) {
            const Entero& e = l.enteros[i];
            if (!l.dinero[e.columna]) continue;
            if (celdas.isEmpty()) celdas = l.bloque.celdas(fila);
            constexpr qint64 kMaximo = std::numeric_limits<qint64>::max() / 100;
            celdas[e.columna] = e.valor <= kMaximo && e.valor >= -kMaximo ? Numeros::texto_dinero_centavos(e.valor * 100)
                                                                          : Numeros::texto_dinero(double(e.valor));
        }
        if (!celdas.isEmpty()) l.bloque.reemplazar(fila, celdas);
    }
}

}  // namespace

int llenar_tabla(ListGrid& g, const QString& base, const Traduccion_Jet::Sentencia& consulta, const QString& totales) {
    DB_Functions::Conexion& conexion = DB_Functions::conexion_compartida();
    Lectura l;
    {
        const std::unique_ptr<DB_Functions::SentenciaSqlite> sentencia = Traduccion_Jet::leer_solo_lectura(conexion, base, consulta);
        leer(*sentencia, l);
    }
    g.ClearAll();
    g.Refresh();
    g.SetRedraw(false);
    g.Clear();
    g.SetColumnHeaderLines(1);
    // One row whose first field is Null is an aggregate over no rows: none.
    const bool ninguna = l.bloque.filas() == 1 && l.primeroNulo;
    if (ninguna) l.dinero.fill(false);
    for (int i = 0; i < l.nombres.size(); ++i) {
        const QString& nombre = l.nombres.at(i);
        if (es_columna_total(totales, nombre)) {
            g.AddColumn(nombre, 500, 6, 1, l.dinero[i] ? QStringLiteral("0.00") : QString());
            g.SetTotalsLineCaption(i, QStringLiteral("Total: "));
        } else {
            g.AddColumn(nombre, 500, 6);
        }
    }
    if (ninguna) return 0;
    enteros_como_dinero(l);
    const int filas = static_cast<int>(l.bloque.filas());
    l.bloque.pasar_a(g);
    return filas;
}

}  // namespace Reportes
