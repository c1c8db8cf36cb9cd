/*
 * Builds the body of a mailto link out of a grid. The one-argument armar_cuerpo_mail looks up the
 * grid in the main window and the shop's name in the database, then hands both to the
 * three-argument one, which picks the table builder by the grid's name. The builders return raw
 * text with tabs and line breaks. That text is encoded once, as a whole, while the closing lines
 * are written already encoded and must not go through the encoder again.
 */
#include "accounts/cuerpo_mail.h"

#include "core/db_functions.h"
#include "core/enlaces.h"
#include "core/texto.h"
#include "grid/listgrid.h"
#include "shell/frmmain.h"

namespace General_Functions {
namespace {

using General_Functions::kCrLf;
const QString kTab = QStringLiteral("\t");

// The table's lines, each after a tab and ending with the line break.
QString lineas_tabla(const std::vector<ColumnaTabla>& columnas, const QStringList& encabezado, const std::vector<QStringList>& filas) {
    QString texto;
    for (const QString& linea : tabla_texto(columnas, encabezado, filas)) texto += kTab + linea + kCrLf;
    return texto;
}

// Needs at least one row, which the caller checks: the greeting takes its name from the first row,
// whether that row is checked or not.
QString tabla_pedidos(const ListGrid& g) {
    QString texto = QStringLiteral("Estimados ") + texto_en_una_linea(g.CellText(0, 0)) + QStringLiteral(",") + kCrLf + kCrLf +
                    QStringLiteral("Solicitamos los siguientes artículos ") + kCrLf + kCrLf;
    std::vector<QStringList> filas;
    for (int r = 0; r < g.Rows(); ++r)
        if (g.RowChecked(r)) filas.push_back({g.CellText(r, 2) + QStringLiteral(" "), g.CellText(r, 3), g.CellText(r, 7)});
    return texto + lineas_tabla({{13}, {50}, {0}}, {QStringLiteral("Código"), QStringLiteral("Artículo"), QStringLiteral("Cantidad")}, filas);
}

QString tabla_pagos(const ListGrid& g) {
    // Widths and titles run in parallel, so a new column needs an entry in both and a higher bound
    // in the two column loops.
    static const int kAnchos[] = {20, 25, 25, 45, 10, 10, 10, 15};
    static const char* const kTitulos[] = {"Fecha", "Movimiento", "Razón Social", "Operación", "Monto", "Adeudato", "Pagada", "Vencimiento"};
    std::vector<ColumnaTabla> columnas;
    QStringList encabezado;
    for (int c = 0; c < 8; ++c) {
        columnas.push_back({kAnchos[c]});
        encabezado << QString::fromUtf8(kTitulos[c]);
    }
    std::vector<QStringList> filas;
    for (int r = 0; r < g.Rows(); ++r) {
        QStringList fila;
        // Grid column 0 is left out: "Fecha" takes its text from grid column 1 and "Vencimiento"
        // from column 8.
        for (int c = 0; c < 8; ++c) fila << g.CellText(r, c + 1);
        filas.push_back(fila);
    }
    return QStringLiteral("Buenos días, ") + kCrLf + kCrLf + lineas_tabla(columnas, encabezado, filas);
}

}  // namespace

QString armar_cuerpo_mail(const QString& nombre_grilla, const ListGrid* grilla, const QString& comercio) {
    const bool pedidos = nombre_grilla == kGrillaMailPedidos;
    if (!pedidos && nombre_grilla != kGrillaMailPagos) return QString();
    QString texto;
    // Without a grid or rows the table stays empty, and the body is just the thanks, the shop's
    // name and the footer.
    if (grilla && grilla->Rows() > 0) texto = pedidos ? tabla_pedidos(*grilla) : tabla_pagos(*grilla);
    // The shop's name goes in as it is, but for the two characters that would end the body,
    // in one line.
    QString nombre = texto_en_una_linea(comercio);
    nombre.replace(QLatin1Char('&'), QStringLiteral("%26")).replace(QLatin1Char('='), QStringLiteral("%3D"));
    return Internet_functions::codificar_valor_enlace(texto) + QStringLiteral("%0D%0AMuchas gracias.%0D%0A%0D%0AAtte,%0D%0A%0D%0A") + nombre +
           QStringLiteral("%0D%0A%0D%0A correo generado con Brisolvek");
}

QString armar_cuerpo_mail(const QString& nombre_grilla) {
    // Any other name leaves here, before the window search and the query.
    if (nombre_grilla != kGrillaMailPedidos && nombre_grilla != kGrillaMailPagos) return QString();
    frmMain* ventana = frmMain::principal();
    const ListGrid* grilla = ventana ? ventana->findChild<ListGrid*>(nombre_grilla) : nullptr;
    const QString comercio =
        DB_Functions::obtener_valor(QStringLiteral("SELECT valor as total1 FROM xls_parametros WHERE clave = 'CLIENTE'"), DB_Functions::kSelectorListas);
    return armar_cuerpo_mail(nombre_grilla, grilla, comercio);
}

}  // namespace General_Functions
