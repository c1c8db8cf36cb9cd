#pragma once
// Status indicators (four pictures on the main window's status bar) and the busy state.
// Core knows the main window only through PanelesEstado, which the window registers.
#include <QString>

// What the status indicators need of the main window: show picture `imagen` of its
// image list (numbered from 1) on status-bar panel `panel` (numbered from 1).
class PanelesEstado {
public:
    virtual ~PanelesEstado() = default;
    virtual void mostrar_imagen_panel(int panel, int imagen) = 0;
};

namespace General_Functions {

// Shows the named indicator ("impresora_on", "bug_off", …; "" for the start state).
// Names are compared with case; an unknown name does nothing.
void icono_estado(const QString& icono);

// true: hourglass, every loaded window disabled, "ocupado_on" — unless the setting
// disable_while_processing holds any text. The windows are disabled when the event loop
// next turns, before it hands out any input or paints them. While a message the operation
// opens waits for its answer (an application-modal window), the disabled windows look as
// they did before and the pointer is an arrow; they are disabled again when it closes.
// false: every window enabled, "ocupado_off", pointer back.
void modo_ocupado(bool ocupado);

// Whether the busy state is on (set by modo_ocupado(true) and not yet ended).
bool en_modo_ocupado();

// The busy state for one scope: on when made, off when it ends, on every path out. A
// step run inside a busy caller leaves the state to that caller, so that the windows are
// not enabled and disabled again halfway through its work.
class ModoOcupado {
public:
    ModoOcupado() : propio_(!en_modo_ocupado()) {
        if (propio_) modo_ocupado(true);
    }
    ~ModoOcupado() {
        if (propio_) modo_ocupado(false);
    }
    ModoOcupado(const ModoOcupado&) = delete;
    ModoOcupado& operator=(const ModoOcupado&) = delete;

private:
    bool propio_;
};

// The main window registers itself once it exists; pictures asked for before that
// are kept and shown on registration. nullptr unregisters (the window is closing).
void registrar_paneles_estado(PanelesEstado* paneles);

// The picture each panel shows now (0 when never set), for the window and for tests.
int imagen_panel_estado(int panel);

}  // namespace General_Functions
