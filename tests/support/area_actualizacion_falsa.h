#pragma once
// Stands in for the configuration tab's update area: keeps what the web client shows
// there and every progress value, in order. Registers itself while it lives.
#include <QList>
#include <QString>

#include "core/internet.h"

class AreaActualizacionFalsa : public AreaActualizacion {
public:
    AreaActualizacionFalsa() { Internet_functions::registrar_area_actualizacion(this); }
    ~AreaActualizacionFalsa() override { Internet_functions::registrar_area_actualizacion(nullptr); }

    void progreso(int valor) override { progresos.append(valor); }
    void mostrar_progreso(bool visible) override { progreso_visible = visible; }
    void etiqueta(int indice, const QString& texto) override { (indice == 0 ? etiqueta0 : etiqueta1) = texto; }
    void mostrar_etiqueta(int indice, bool visible) override { (indice == 0 ? etiqueta0_visible : etiqueta1_visible) = visible; }
    QString texto_boton() const override { return boton_texto; }
    void boton(const QString& texto, bool habilitado) override {
        boton_texto = texto;
        boton_habilitado = habilitado;
    }

    QList<int> progresos;
    bool progreso_visible = false;
    QString etiqueta0, etiqueta1;
    bool etiqueta0_visible = true, etiqueta1_visible = true;
    QString boton_texto = QStringLiteral("Actualizar");
    bool boton_habilitado = true;
};
