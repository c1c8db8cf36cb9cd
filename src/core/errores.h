#pragma once
// The error a procedure passes to its caller: number, description and source, as callers log them.
#include <QString>
#include <stdexcept>

class ErrorBrisolvek : public std::runtime_error {
public:
    ErrorBrisolvek(long numero, const QString& descripcion, const QString& origen = QStringLiteral("Brisolvek"))
        : std::runtime_error(descripcion.toStdString()), numero_(numero), descripcion_(descripcion), origen_(origen) {}

    long numero() const { return numero_; }
    const QString& descripcion() const { return descripcion_; }
    const QString& origen() const { return origen_; }

    // Numbers used across the program.
    static constexpr long kConversion = 13;      // a text that is not a number
    static constexpr long kArchivo = 75;         // a file or folder that cannot be reached
    static constexpr long kBaseDeDatos = 3000;   // the database engine refused a statement

private:
    long numero_;
    QString descripcion_;
    QString origen_;
};
