#pragma once
// The fiscal devices the facade drives: Epson's library and the Epson and Hasar controls.
// The program registers them at start-up (the simulated printer on this platform); tests
// register their own. A device that is not registered raises an error when called, as a
// missing component would.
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
};

// The devices in use (one set per process).
Dispositivos& dispositivos();

// The registered device, or ErrorBrisolvek when none is.
BibliotecaEpsonFiscal& biblioteca();
ControlEpson& control_epson();
ControlHasar& control_hasar();

}  // namespace Impresora_Fiscal
