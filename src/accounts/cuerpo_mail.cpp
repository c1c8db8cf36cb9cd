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

// A grid text in its column of the table: one line of the mail whatever the text holds.
QString campo(const QString& texto, int ancho) { return columna_en_una_linea(texto, ancho, false); }

QString tabla_pedidos(const ListGrid& g) {
    QString texto = QStringLiteral("Estimados ") + texto_en_una_linea(g.CellText(0, 0)) + QStringLiteral(",") + kCrLf + kCrLf +
                    QStringLiteral("Solicitamos los siguientes artículos ") + kCrLf + kCrLf;
    texto += kTab + campo(QStringLiteral("Código"), 13) + campo(QStringLiteral("Artículo"), 50) + QStringLiteral("Cantidad") + kCrLf;
    for (int r = 0; r < g.Rows(); ++r) {
        if (!g.RowChecked(r)) continue;
        texto += kTab + campo(g.CellText(r, 2) + QStringLiteral(" "), 13) + campo(g.CellText(r, 3), 50) + texto_en_una_linea(g.CellText(r, 7)) +
                 kCrLf;
    }
    return texto;
}

QString tabla_pagos(const ListGrid& g) {
    static const int kAnchos[] = {20, 25, 25, 45, 10, 10, 10, 15};
    static const char* const kTitulos[] = {"Fecha", "Movimiento", "Razón Social", "Operación", "Monto", "Adeudato", "Pagada", "Vencimiento"};
    QString texto = QStringLiteral("Buenos días, ") + kCrLf + kCrLf + kTab;
    for (int c = 0; c < 8; ++c) texto += campo(QString::fromUtf8(kTitulos[c]), kAnchos[c]);
    texto += kCrLf;
    for (int r = 0; r < g.Rows(); ++r) {
        texto += kTab;
        for (int c = 0; c < 8; ++c) texto += campo(g.CellText(r, c + 1), kAnchos[c]);
        texto += kCrLf;
    }
    return texto;
}

}  // namespace

QString armar_cuerpo_mail(const QString& nombre_grilla, const ListGrid* grilla, const QString& comercio) {
    const bool pedidos = nombre_grilla == kGrillaMailPedidos;
    if (!pedidos && nombre_grilla != kGrillaMailPagos) return QString();
    QString texto;
    if (grilla && grilla->Rows() > 0) texto = pedidos ? tabla_pedidos(*grilla) : tabla_pagos(*grilla);
    // The shop's name goes in as it is, but for the two characters that would end the body,
    // in one line.
    QString nombre = texto_en_una_linea(comercio);
    nombre.replace(QLatin1Char('&'), QStringLiteral("%26")).replace(QLatin1Char('='), QStringLiteral("%3D"));
    return Internet_functions::codificar_valor_enlace(texto) + QStringLiteral("%0D%0AMuchas gracias.%0D%0A%0D%0AAtte,%0D%0A%0D%0A") + nombre +
           QStringLiteral("%0D%0A%0D%0A correo generado con Brisolvek");
}

QString armar_cuerpo_mail(const QString& nombre_grilla) {
    if (nombre_grilla != kGrillaMailPedidos && nombre_grilla != kGrillaMailPagos) return QString();
    frmMain* ventana = frmMain::principal();
    const ListGrid* grilla = ventana ? ventana->findChild<ListGrid*>(nombre_grilla) : nullptr;
    const QString comercio =
        DB_Functions::obtener_valor(QStringLiteral("SELECT valor as total1 FROM xls_parametros WHERE clave = 'CLIENTE'"), DB_Functions::kSelectorListas);
    return armar_cuerpo_mail(nombre_grilla, grilla, comercio);
}

}  // namespace General_Functions
