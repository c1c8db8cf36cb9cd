/*
 * Tries program names in order and starts the first one that buscar finds. buscar and lanzar each
 * consult a replaceable function and fall back on Qt when it is empty. Both functions are static,
 * so a replacement stays in force until another is set.
 */
#include "platform/calculadora.h"

#include <QProcess>
#include <QStandardPaths>

namespace Calculadora {
namespace {

Lanzador& lanzador() {
    static Lanzador l;
    return l;
}

Buscador& buscador() {
    static Buscador b;
    return b;
}

QString buscar(const QString& programa) {
    if (buscador()) return buscador()(programa);
    return QStandardPaths::findExecutable(programa);
}

bool lanzar(const QString& ruta) {
    if (lanzador()) return lanzador()(ruta);
    return QProcess::startDetached(ruta, {});
}

}  // namespace

QStringList programas() {
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("mate-calc"), QStringLiteral("galculator"),
            QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
}

bool iniciar() {
    for (const QString& programa : programas()) {
        const QString ruta = buscar(programa);
        // The first program found decides the result: if it fails to start, later names are not
        // tried.
        if (!ruta.isEmpty()) return lanzar(ruta);
    }
    return false;
}

void fijar_lanzador(Lanzador l) { lanzador() = std::move(l); }
void fijar_buscador(Buscador b) { buscador() = std::move(b); }

}  // namespace Calculadora
