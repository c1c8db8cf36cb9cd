#pragma once
// A modeless window the program loads once: mostrar shows it, loading it first (with the
// given owner) when it is not loaded; it is forgotten when it is destroyed.
#include <QPointer>
#include <QWidget>

template <typename Ventana>
class VentanaUnica {
public:
    static Ventana* cargada() { return puntero(); }

    static Ventana* mostrar(QWidget* dueno) {
        if (!puntero()) puntero() = new Ventana(dueno);
        Ventana* ventana = puntero();
        ventana->show();
        ventana->raise();
        ventana->activateWindow();
        return ventana;
    }

    static void olvidar(const Ventana* ventana) {
        if (puntero() == ventana) puntero() = nullptr;
    }

private:
    static QPointer<Ventana>& puntero() {
        static QPointer<Ventana> ventana;
        return ventana;
    }
};
