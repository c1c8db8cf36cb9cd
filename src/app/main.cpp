// The program's entry: the one place that knows every subsystem and wires them together.
#include <QApplication>

#include "app/aplicacion.h"
#include "core/indicadores.h"
#include "core/log.h"
#include "shell/frmmain.h"

int main(int argc, char** argv) {
    AplicacionBrisolvek app(argc, argv);
    General_Functions::iniciar_log(QStringLiteral("Inicio de Brisolvek ") + QStringLiteral(BRISOLVEK_VERSION), QStringLiteral("I"));
    frmMain ventana;
    General_Functions::icono_estado(QString());
    ventana.show();
    return app.exec();
}
