#pragma once
// The fiscal devices the facade drives: Epson's library and the Epson and Hasar controls.
// The program registers them at start-up (Epson's own library when it is installed, the
// simulated printer for the rest); tests register their own. A device that is not
// registered raises an error when called, as a missing component would.
#include <QString>
#include <functional>
#include <utility>

class BibliotecaEpsonFiscal;
class ControlEpson;
class ControlHasar;

namespace Impresora_Fiscal {

struct Dispositivos {
    BibliotecaEpsonFiscal* biblioteca = nullptr;
    ControlEpson* epson = nullptr;
    ControlHasar* hasar = nullptr;
    // The devices are the simulated printer: the user's messages say so instead of naming
    // a port and a speed it does not use.
    bool simulada = false;
    // When set, asked at each use of the library in place of `biblioteca` and `simulada`:
    // the library to use now and whether it is the simulated printer's.
    std::function<std::pair<BibliotecaEpsonFiscal*, bool>()> elegir_biblioteca = nullptr;
    // Why Epson's own library, installed, cannot be used now ("no se pudo cargar …: otra
    // arquitectura"); "" when it loads or is not installed. Unset: never a reason.
    std::function<QString()> problema_biblioteca = nullptr;
};

// Why the Epson TM models cannot use Epson's library now ("" when they can or use the
// simulated printer).
QString problema_biblioteca();

// The devices in use (one set per process).
Dispositivos& dispositivos();

// Whether the device the model drives is the simulated printer (false for a model that
// drives none).
bool es_simulada(const QString& modelo);

// The registered device, or ErrorBrisolvek when none is.
BibliotecaEpsonFiscal& biblioteca();
ControlEpson& control_epson();
ControlHasar& control_hasar();

}  // namespace Impresora_Fiscal
