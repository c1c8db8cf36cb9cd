#pragma once
// A small window for a wait of seconds in the middle of the clerk's work (a backup written, a
// backup file read whole): what is being done, a bar of how far it is, painted as it moves.
// It takes no input and the program's other windows take none while it waits (the busy
// state); it closes when the object ends.
#include <QString>
#include <memory>

class QDialog;
class QLabel;
class QProgressBar;

class VentanaAvance {
public:
    // Shown at once, centred over the active window, with `texto` and the bar at 0.
    explicit VentanaAvance(const QString& texto);
    ~VentanaAvance();
    VentanaAvance(const VentanaAvance&) = delete;
    VentanaAvance& operator=(const VentanaAvance&) = delete;

    // What is being done now, and how far (`hecho` of `total`; a total of 0 shows a bar at
    // work with no count).
    // Painted at once: the pending events of painting run, the clerk's input waits.
    void avance(const QString& texto, qint64 hecho, qint64 total);

private:
    std::unique_ptr<QDialog> ventana_;
    QLabel* texto_ = nullptr;
    QProgressBar* barra_ = nullptr;
};
