#pragma once
// The setting for a web test: a fresh working folder whose server address points at a
// local test server, connectivity reported as present, a short time limit on requests,
// and scripted dialogs. Everything is put back when the object goes away.
// A test that needs a prepared working folder (the demo databases, say) hands it in.
#include <QString>
#include <memory>

#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"
#include "support/servidor_http_prueba.h"

// A test's wait for the network: longer under the sanitizers, which run every step a few times
// slower (a busy machine then stretches a 3 s exchange past its limit).
#ifndef BRISOLVEK_FACTOR_ESPERA_PRUEBA
#define BRISOLVEK_FACTOR_ESPERA_PRUEBA 1
#endif
constexpr int espera_prueba(int milisegundos) { return milisegundos * BRISOLVEK_FACTOR_ESPERA_PRUEBA; }

class ClienteWebPrueba {
public:
    explicit ClienteWebPrueba(int limiteMs = 3000, std::unique_ptr<CarpetaTemporal> carpetaPreparada = nullptr);
    ~ClienteWebPrueba();

    // The text of the log file written so far.
    QString log() const;

private:
    std::unique_ptr<CarpetaTemporal> carpeta_;

public:
    CarpetaTemporal& carpeta;
    ServidorHttpPrueba servidor;
    DialogosGuion dialogos;
};
