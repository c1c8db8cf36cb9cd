// The program's entry: the one place that knows every subsystem and wires them together.
#include <QApplication>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <memory>

#include "app/aplicacion.h"
#include "app/enlaces.h"
#include "core/db_functions.h"
#include "core/memoria.h"
#include "shell/frmmain.h"
#include "shell/frmsplash.h"
#include "shell/pantalla_grafica.h"
#include "shell/secuencia_inicio.h"

int main(int argc, char** argv) {
    // A file-size limit then refuses the write (EFBIG), which every writer reports with its
    // cause and the old file kept, instead of ending the program with nothing said.
    std::signal(SIGXFSZ, SIG_IGN);
    Memoria::conservar_liberada();
    // Without a display Qt would end the process on its own, with no word of ours.
    if (!Pantalla_Grafica::hay_pantalla(argc, argv)) {
        std::fprintf(stderr, "%s\n", Pantalla_Grafica::kMensajeSinPantalla.toLocal8Bit().constData());
        return 1;
    }
    AplicacionBrisolvek app(argc, argv);
    enlazar_subsistemas();

    // The command line as one text, as a file opened with the program passes it.
    const QString lineaComandos = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));

    frmSplash splash;
    std::unique_ptr<frmMain> ventana;
    auto principal = [&ventana]() {
        if (!ventana) ventana = std::make_unique<frmMain>();
        return ventana.get();
    };

    SecuenciaInicio::Ganchos ganchos;
    ganchos.preparar_splash = [&splash] { splash.preparar(); };
    ganchos.update_bar = [&splash](const QString& texto) { splash.update_bar(texto); };
    ganchos.avance = [&splash](const QString& texto) { splash.mostrar_avance(texto); };
    ganchos.poner_cliente = [&principal](const QString& cliente) {
        if (cliente.isEmpty()) return;  // the window then loads when it is shown
        frmMain* v = principal();
        v->poner_cliente(cliente);
        v->cargar_al_mostrar();
    };
    ganchos.abrir_programa = [&principal, &splash] {
        frmMain* v = principal();
        v->cargar_al_mostrar();  // when no shop name has loaded it yet
        v->show();
        splash.close();
    };

    SecuenciaInicio secuencia(ganchos);
    if (secuencia.ejecutar(lineaComandos) == SecuenciaInicio::Resultado::Terminar) return 0;
    if (ventana) ventana->carpeta_nueva = secuencia.carpeta_nueva();
    const int resultado = app.exec();
    // The windows have closed; the usage report now waits a couple of seconds at most.
    enviar_informe_salida();
    DB_Functions::cerrar_conexiones_del_hilo();
    // The last write to the customer database is done: the next start need not read it whole.
    secuencia.cerrar_limpio();
    return resultado;
}
