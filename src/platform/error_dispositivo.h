#pragma once
// The error a fiscal device raises to its caller: number, description and the component
// that raised it. The fiscal facade catches it in its error frame.
#include <QString>
#include <stdexcept>

class ErrorDispositivo : public std::runtime_error {
public:
    ErrorDispositivo(long numero, const QString& descripcion, const QString& origen)
        : std::runtime_error(descripcion.toStdString()), numero_(numero), descripcion_(descripcion), origen_(origen) {}

    long numero() const { return numero_; }
    const QString& descripcion() const { return descripcion_; }
    const QString& origen() const { return origen_; }

    // A library file that cannot be found or loaded.
    static constexpr long kBibliotecaNoCargada = 53;

private:
    long numero_;
    QString descripcion_;
    QString origen_;
};
