#pragma once
// The error frame every facade operation that reports errors ends in, and the capture of
// the run-time errors that lead to it.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "fiscal/parametros_impresora_fiscal.h"

class BibliotecaEpsonFiscal;

namespace Impresora_Fiscal {

// A run-time error caught by an operation: what the frame logs of it.
struct Falla {
    long numero = 0;
    QString descripcion;
    QString origen;
    // Raised by a device (a control or the library), which described its own error.
    bool dispositivo = false;
    // The log refused a line: the program's own fault, neither the printer's nor the port's.
    bool del_log = false;
};

// Runs the step; the error it raised (ErrorBrisolvek or a device's error), or nothing.
std::optional<Falla> capturar(const std::function<void()>& paso);

// Runs the step; an error it raised passes on as ErrorBrisolvek, whatever raised it.
void pasar_error(const std::function<void()>& paso);

// One operation's part of the error frame.
struct MarcoError {
    QString codigo;   // "CONN001", "OPE001", ...
    // The message box's text; for a code the Epson library answered, mensaje_con_codigo's.
    QString mensaje;
    // False when the operation has already told the user why (the tax authority's refusal):
    // the frame then logs without a box.
    bool caja = true;
    // The result of the operation's last library call that returns one (0 when none).
    qint32 codigo_biblioteca = 0;
    // The operation itself refused, for the reason its text gives (nothing was sent): the
    // box is not titled as a fault of the connection.
    bool rechazo_propio = false;
    bool linea_ticket_abierto = false;
    // The closings write none of the detail lines (model, port, ..., message).
    bool lineas_detalle = true;
    QStringList lineas_E;  // the operation's own "E" lines
    QStringList detalle;   // the operation's own "P" detail lines
    // The operation's own clean-up on the library (Epson TM models), given the library's
    // description of the code.
    std::function<void(BibliotecaEpsonFiscal&, const QString& descripcion)> limpieza;
    // The operation's own resets of the state.
    std::function<void()> reinicio;
};

// What the clerk reads of a code the Epson library answered: the frame's code, the
// library's own description and the code in hexadecimal ("ERR OPE001: La impresora fiscal
// rechazó la operación: <description> (código 0x05000003). Intente nuevamente."); a port
// error (0x010000xx) is said to be one of the connection.
QString mensaje_con_codigo(const QString& codigo_marco, qint32 codigo, const QString& descripcion);
// Whether a code of the Epson library is one of the port (0x010000xx: the printer's answer did
// not arrive), not the printer's own refusal.
bool es_codigo_de_puerto(qint32 codigo);

// Cancels the voucher a printer holds open (`cancelar` answers the failure, nullopt when the
// printer accepted), `impresora` naming it in the log. A sale's ticket in flight hears of the
// cancel first and may forbid it (its close may have printed, or the printer's number is not
// known), and takes the number the cancel leaves as its own. True when cancelled; a refusal
// or an error is logged. Never raises.
bool cancelar_comprobante_en_curso(const QString& impresora, const std::function<std::optional<Falla>()>& cancelar);

// Ends the voucher the Hasar printer holds open after a refusal, so that no later close
// prints it. An error of the cancel is logged; never raises. True when the printer accepted
// the cancel.
bool cancelar_comprobante_hasar();

// The same for the model's control (Epson or Hasar): a later sale must never print into the
// voucher a refusal left open. False for a model without a control.
bool cancelar_comprobante_control(const QString& modelo);

// The error frame: for the Epson TM models the library's description of the code first;
// the message box (with that description and the code when the library answered one),
// "E" lines, the detail lines and the clean-up, the resets, the printer indicator back.
// An error a control raised is shown with its own description instead of the frame's
// text. Only a fault of the connection is titled as one. Returns false, the operation's
// result.
bool marco_error(const MarcoError& marco, const Falla& falla = {});

// The end of a sentence that says a printer refused a command, with the reason its status
// gave: " (Ya hay un comprobante abierto)", or " sin decir por qué" when it gave none.
QString por_que_rechazo(const QString& motivo);

}  // namespace Impresora_Fiscal
