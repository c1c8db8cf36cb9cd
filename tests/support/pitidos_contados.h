#pragma once
// Counts the beeps sounded while the object lives, instead of sounding them.
#include "core/pitido.h"

class PitidosContados {
public:
    PitidosContados() { General_Functions::fijar_pitido([this] { ++cantidad; }); }
    ~PitidosContados() { General_Functions::fijar_pitido({}); }
    PitidosContados(const PitidosContados&) = delete;
    PitidosContados& operator=(const PitidosContados&) = delete;
    int cantidad = 0;
};
