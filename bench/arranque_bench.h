#pragma once
// What the benchmarks of the program's start share: a working folder on a million-article
// lists database where the program has started once (customer database copied, settings
// written), and one start as the program's main runs it, the splash without its pauses.
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "app/enlaces.h"
#include "core/ini.h"
#include "core/internet.h"
#include "entorno_bench.h"
#include "shell/frmmain.h"
#include "shell/frmsplash.h"
#include "shell/secuencia_inicio.h"

struct EntornoArranque {
    static constexpr qint64 kArticulos = 1000000;

    QTemporaryDir temporal;
    QDir carpeta{carpeta_de_trabajo(temporal)};
    DialogosMudos dialogos;
    bool listo = false;

    EntornoArranque() {
        qputenv("BRISOLVEK_HOME", carpeta.path().toUtf8());
        Dialogos::instalar(&dialogos);
        if (!listas_en_carpeta(carpeta, kArticulos)) return;
        // No network: the update check and the usage report are not the program's own work.
        Internet_functions::pruebas::fijar_conexion(0);
        frmSplash::fijar_pausa(0);
        enlazar_subsistemas();
        // The first start copies the customer database and writes the configuration.
        std::unique_ptr<frmMain> ventana;
        listo = arrancar(ventana) == SecuenciaInicio::Resultado::Continuar && ventana && ventana->isVisible();
        INI_Functions::grabar_parametro_ini(QStringLiteral("actualizar_online"), QStringLiteral("0"));
        // The generated lists carry fixed dates that age: the warning about old lists would
        // wait on the clerk's click in the program's own process, which no start here gives.
        INI_Functions::grabar_parametro_ini(QStringLiteral("advertencia_precio_antiguo"), QStringLiteral("0"));
    }
    ~EntornoArranque() { Dialogos::instalar(nullptr); }
    EntornoArranque(const EntornoArranque&) = delete;
    EntornoArranque& operator=(const EntornoArranque&) = delete;

    // The one environment of the run.
    static EntornoArranque& de_la_corrida() {
        static EntornoArranque e;
        return e;
    }

    // One start as the program's main runs it, until the window's first paint; `pasos`
    // counts the splash's steps (each one a pause in a real start). The start then leaves the
    // mark of a clean close, as the program does when it ends, so that the next one is a
    // later start of a program closed normally.
    static SecuenciaInicio::Resultado arrancar(std::unique_ptr<frmMain>& ventana, int* pasos = nullptr) {
        frmSplash splash;
        auto principal = [&ventana] {
            if (!ventana) ventana = std::make_unique<frmMain>();
            return ventana.get();
        };
        SecuenciaInicio::Ganchos g;
        g.preparar_splash = [&splash] { splash.preparar(); };
        g.update_bar = [&splash, pasos](const QString& texto) {
            if (pasos) ++*pasos;
            splash.update_bar(texto);
        };
        g.poner_cliente = [&principal](const QString& cliente) {
            if (cliente.isEmpty()) return;
            frmMain* v = principal();
            v->poner_cliente(cliente);
            v->cargar_al_mostrar();
        };
        g.abrir_programa = [&principal, &splash] {
            frmMain* v = principal();
            v->cargar_al_mostrar();
            v->show();
            splash.close();
        };
        SecuenciaInicio secuencia(g);
        const SecuenciaInicio::Resultado r = secuencia.ejecutar(QString());
        // The window's first paint.
        if (ventana) ventana->repaint();
        secuencia.cerrar_limpio();
        return r;
    }
};
