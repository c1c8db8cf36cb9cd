#pragma once
// The usage report: when the main window has loaded ("inicio") and when it closes, one
// GET of get_info.php tells the maker's server the program is in use, with a few figures.
#include <QDateTime>
#include <QString>
#include <functional>

namespace Internet_functions {

// What the report needs of the main window: `frmMain.usuario` (the shop the lists were
// prepared for) and the text of `text_uactualizacion` (the lists' date as it shows it).
struct DatosVentanaPrincipal {
    QString usuario;
    QString text_uactualizacion;
};
// The main window registers how to read them; until then both are "".
void registrar_datos_ventana_principal(std::function<DatosVentanaPrincipal()> lector);

// tipo "inicio" sends KEEP_ALIVE with the feature counts; any other text sends
// KEEP_ALIVE_CLOSE with the period of use from inicio_sesion to now. The answer is not used,
// and is awaited a few seconds at most (less at exit).
void handshake_backend(const QString& tipo, const QDateTime& inicio_sesion);

// "Pedidos: 12 - Unidades: 0 - … - " from the customer database's counts.
QString get_funcionalidades_usadas();

// The length of use: days, " día y " or " días y ", then h:m:s without leading zeros.
QString texto_horas_uso(const QDateTime& inicio, const QDateTime& fin);

// The query of the report, as sent (values percent-encoded).
QString consulta_handshake(const QString& tipo, const QDateTime& inicio_sesion, const QDateTime& ahora);

}  // namespace Internet_functions
