// The program's entry: the one place that knows every subsystem and wires them together.
#include <QApplication>

#include "app/aplicacion.h"
#include "app/enlaces.h"
#include "core/log.h"
#include "shell/frmmain.h"

int main(int argc, char** argv) {
    AplicacionBrisolvek app(argc, argv);
    General_Functions::iniciar_log(QStringLiteral("Inicio de Brisolvek ") + QStringLiteral(BRISOLVEK_VERSION), QStringLiteral("I"));
    enlazar_subsistemas();
    frmMain ventana;
    ventana.show();  // showing it runs its load
    return app.exec();
}
