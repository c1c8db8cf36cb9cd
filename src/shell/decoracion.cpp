/*
 * Works out Easter, looks a day up in a table of six dates of its own year, and passes the picture
 * number found to the top-level windows of the given name. A result of 0 means no picture and
 * stops the path before a window is touched.
 */
#include "shell/decoracion.h"

#include <QApplication>
#include <QWidget>
#include <array>
#include <cstdlib>

#include "shell/picture1.h"

namespace Decoracion {

QDate fecha_de_pascua(int anio) {
    if (anio <= 999 || anio >= 10000) return QDate(1899, 12, 30);
    // Meeus/Jones/Butcher: golden number, century, solar and lunar corrections, epact.
    const int a = anio % 19;
    const int b = anio / 100;
    const int c = anio % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // For 2024, h = 4, l = 5 and m = 0 give 123; 123 / 31 = 3 and 123 % 31 + 1 = 31, so 31 March.
    const int desde21Marzo = h + l - 7 * m + 114;
    return QDate(anio, desde21Marzo / 31, desde21Marzo % 31 + 1);
}

int imagen_por_fecha(const QDate& hoy) {
    if (!hoy.isValid()) return 0;
    const int anio = hoy.year();
    struct Fila {
        QDate fecha;
        int imagen;
    };
    const std::array<Fila, 6> tabla = {{
        {fecha_de_pascua(anio), 2},
        {QDate(anio, 5, 25), 3},
        {QDate(anio, 7, 9), 3},
        {QDate(anio, 9, 3), 5},
        {QDate(anio, 9, 21), 4},
        {QDate(anio, 12, 20), 1},
    }};
    // The distance is signed, hence the absolute value: 14 to 26 December give picture 1, the 27th
    // gives 0.
    for (const Fila& fila : tabla)
        if (std::llabs(hoy.daysTo(fila.fecha)) < 7) return fila.imagen;
    return 0;
}

void decoracion_por_fecha(const QString& ventana, const QDate& hoy) {
    if (ventana != QLatin1String("frmMain") && ventana != QLatin1String("frmSplash")) return;
    const int imagen = imagen_por_fecha(hoy);
    if (imagen == 0) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != ventana) continue;
        if (auto* arreglo = w->findChild<ArregloPicture1*>(QStringLiteral("Picture1"))) arreglo->mostrar_estacional(imagen);
    }
}

}  // namespace Decoracion
