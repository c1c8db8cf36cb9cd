#pragma once
// The setting for a web test: a fresh working folder whose server address points at a
// local test server, connectivity reported as present, a short time limit on requests,
// and scripted dialogs. Everything is put back when the object goes away.
#include <QString>

#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"
#include "support/servidor_http_prueba.h"

class ClienteWebPrueba {
public:
    explicit ClienteWebPrueba(int limiteMs = 3000);
    ~ClienteWebPrueba();

    // The text of the log file written so far.
    QString log() const;

    CarpetaTemporal carpeta;
    ServidorHttpPrueba servidor;
    DialogosGuion dialogos;
};
