#pragma once
// The start-up sequence, step by step: log header, component check, single instance,
// import of a new lists file, default configuration, request templates, database files,
// connection test, schema upgrade, lists parameters, version and update checks, invoice
// template, main window. It runs without the splash window: what it shows and where the
// program ends go through the hooks below.
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/marca_cierre.h"

namespace Bloqueo_Carpeta {
class Bloqueo;
}
namespace DB_Functions {
struct RevisionBase;
}

class SecuenciaInicio {
public:
    struct Ganchos {
        // Step 1: seasonal picture, show the splash window, version label.
        std::function<void()> preparar_splash;
        // One step shown on the splash window (its labels and bar).
        std::function<void(const QString& texto)> update_bar;
        // How far a long step is: the current step's line replaced by `texto`.
        std::function<void(const QString& texto)> avance;
        // Step 12: the lists were prepared for `cliente`; a non-empty name creates and
        // loads the main window with its caption.
        std::function<void(const QString& cliente)> poner_cliente;
        // Step 16 (and the early end of steps 1–2): shows the main window, closes the splash.
        std::function<void()> abrir_programa;
    };

    // A request-template writer: file name and the procedure that writes it.
    using Plantilla = QPair<QString, std::function<void()>>;
    // The five request templates, in order; the fiscal subsystem registers them.
    static QList<Plantilla>& plantillas();
    // What later subsystems clear of a write a kill cut short, run with the start's own
    // clearing while no other instance can be at work; each tells what it found.
    static QList<std::function<void()>>& recuperaciones();

    enum class Resultado { Continuar, Terminar };

    explicit SecuenciaInicio(Ganchos ganchos);
    ~SecuenciaInicio();

    // Runs the whole sequence once. Terminar: the program must end now (a stop message
    // was shown, another copy runs, or the user declined an import).
    Resultado ejecutar(const QString& lineaComandos);

    // The lock that marks this copy as the running one; kept until the object ends. False
    // when a live process holds it, or while it names another computer (tomar_bloqueo_ajeno
    // asks the user).
    bool tomar_instancia_unica();

    // This run made the working folder's customer database from its install copy.
    bool carpeta_nueva() const { return carpeta_nueva_; }

    // Whether this start read the customer database whole, and why (Marca_Cierre).
    const Marca_Cierre::Revision& revision_clientes() const { return revision_; }

    // The program ends cleanly: after its last write to the customer database, the mark
    // that tells the next start it need not read that file whole. Only while this copy holds
    // the working folder's lock.
    void cerrar_limpio();

private:
    // A lock no process holds that names another computer (a copied working folder, a renamed
    // PC, a folder shared over a network that keeps no locks): the user is told whose it is
    // and may take it over. No answer when the lock is not another computer's (a live process
    // holds it); otherwise whether it was taken.
    std::optional<bool> tomar_bloqueo_ajeno();
    void paso_componentes();
    // 0: the file is there (copied from its install copy when it was missing); -1: neither
    // is there; otherwise the system's error number of the failed copy (nothing left behind).
    int paso_archivo_desde_instalacion(const QString& archivo, const QString& instalacion);
    // A new working folder (no customer database yet) receives the document templates of the
    // shipped folder that it lacks; one that cannot be copied is logged and skipped.
    void paso_templates_documentos();
    Resultado paso_version_listas(const QString& version);
    void paso_actualizaciones();
    void paso_esquema();
    // A configuration file that does not read as one is kept aside and the user told.
    Resultado paso_configuracion_danada();
    // The stops this program adds for a working folder, a copy or a database file that
    // cannot be used: one message naming it and its cause, nothing changed.
    Resultado detener_por_carpeta(int error);
    Resultado detener_por_copia(const QString& instalacion, const QString& archivo, int error);
    // `diarioAplicado`: the file's own journal was there, and the check rolled it back.
    Resultado detener_por_base(const QString& contenido, const QString& ruta, const DB_Functions::RevisionBase& revision,
                               bool diarioAplicado);
    // Tells the user that the journal beside `ruta` was of another copy of the file and was
    // set aside as `apartado` (nothing when empty).
    static void avisar_diario_apartado(const QString& ruta, const QString& contenido, const QString& apartado);
    Resultado detener(const QString& texto, const QString& log, const QString& titulo = QStringLiteral("Brisolvek"),
                      bool informacion = false);

    Ganchos ganchos_;
    std::unique_ptr<Bloqueo_Carpeta::Bloqueo> bloqueo_;
    // Held while the user is asked about another computer's lock; its file left as it was.
    std::unique_ptr<Bloqueo_Carpeta::Bloqueo> bloqueo_ajeno_;
    // Something other than a file stands under the lock's name (tomar_instancia_unica).
    bool bloqueo_no_es_archivo_ = false;
    // The lock was there when this copy took it: the run that made it did not end cleanly.
    bool bloqueo_abandonado_ = false;
    bool carpeta_nueva_ = false;
    Marca_Cierre::Revision revision_;
};
