#pragma once
// Records the pictures the status indicators put on each panel.
#include <QMap>

#include "core/indicadores.h"

class PanelesFalsos : public PanelesEstado {
public:
    PanelesFalsos() { General_Functions::registrar_paneles_estado(this); }
    ~PanelesFalsos() override { General_Functions::registrar_paneles_estado(nullptr); }
    void mostrar_imagen_panel(int panel, int imagen) override { imagenes[panel] = imagen; ++cambios; }
    QMap<int, int> imagenes;
    int cambios = 0;
};
