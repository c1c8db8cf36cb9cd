#pragma once
// Answers the invoice-completed dialog of a sale driven from the invoicing dialog in a test.
#include <QTimer>
#include <functional>

#include "invoicing/frmfacturar_completado.h"

// Runs `accion` once the completed dialog is on screen, for as long as the object lives
// (the web requests before it run event loops of their own, so a plain zero timer would
// fire too early).
class AlMostrarseCompletado {
public:
    explicit AlMostrarseCompletado(std::function<void(FrmFacturar_Completado&)> accion) : accion_(std::move(accion)) {
        QObject::connect(&espera_, &QTimer::timeout, [this] {
            FrmFacturar_Completado& completado = FrmFacturar_Completado::instancia();
            if (!completado.isVisible()) return;
            espera_.stop();
            accion_(completado);
        });
        espera_.start(10);
    }

private:
    std::function<void(FrmFacturar_Completado&)> accion_;
    QTimer espera_;
};
