#pragma once
// A fresh working folder for one test: BRISOLVEK_HOME points at it while the object lives.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class CarpetaTemporal {
public:
    CarpetaTemporal();
    ~CarpetaTemporal();
    QString ruta() const { return dir_.path(); }
    QString archivo(const QString& nombre) const { return dir_.filePath(nombre); }
    // Writes a file of the working folder (bytes as given).
    void escribir(const QString& nombre, const QByteArray& contenido) const;
    QByteArray leer(const QString& nombre) const;

private:
    QTemporaryDir dir_;
    QByteArray anterior_;
    bool habiaAnterior_;
};
