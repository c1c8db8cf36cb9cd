#pragma once
// The one dialog service: message boxes, input boxes, file and folder dialogs, and
// opening a file or link with the system's program. Tests install a scripted double.
//
// Every text it shows is shown as written, as plain text: a message often carries text from
// outside (a lists file, a backup, a setting, AFIP's or the update server's answer, the log),
// and one that starts like markup would otherwise be laid out as rich text, losing what looks
// like a tag and taking time that grows with its nesting.
#include <optional>

#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

class Dialogos {
public:
    enum class Botones { Aceptar, AceptarCancelar, SiNo, SiNoCancelar, ReintentarCancelar, AbortarReintentarIgnorar };
    enum class Icono { Ninguno, Informacion, Exclamacion, Critico, Pregunta };
    enum class Respuesta { Aceptar, Cancelar, Si, No, Reintentar, Abortar, Ignorar };

    static inline const QString kTitulo = QStringLiteral("Brisolvek");

    virtual ~Dialogos() = default;

    // A message box; the title defaults to the application's. Enter answers porDefecto, or the
    // first button when none is given: a question before a destructive action passes Respuesta::No.
    virtual Respuesta mensaje(const QString& texto, Botones botones = Botones::Aceptar, Icono icono = Icono::Ninguno,
                              const QString& titulo = kTitulo, std::optional<Respuesta> porDefecto = std::nullopt) = 0;
    // An input box: the typed text, or "" when cancelled.
    virtual QString entrada(const QString& texto, const QString& titulo = kTitulo, const QString& defecto = QString()) = 0;
    // File dialogs: the chosen path, or "" when cancelled. filtro in Qt's form ("Excel File (*.xls)").
    virtual QString abrir_archivo(const QString& titulo, const QString& filtro, const QString& carpeta = QString()) = 0;
    virtual QString guardar_archivo(const QString& titulo, const QString& filtro, const QString& sugerido = QString()) = 0;
    // The save dialog without its own overwrite question, for callers that ask their own;
    // a double that does not tell the two apart answers as guardar_archivo.
    virtual QString guardar_archivo_sin_confirmar(const QString& titulo, const QString& filtro,
                                                  const QString& sugerido = QString()) {
        return guardar_archivo(titulo, filtro, sugerido);
    }
    virtual QString elegir_carpeta(const QString& titulo, const QString& carpeta = QString()) = 0;
    // Opens a file, folder, web or mailto: link with the system's program.
    virtual bool abrir_documento(const QString& rutaOUrl) = 0;
    // A short notice beside `junto_a` (the control with the focus when none is given) that
    // goes away by itself: why a keystroke was refused. It waits for no answer.
    virtual void aviso(const QString& texto, QWidget* junto_a = nullptr) = 0;

    // A label that shows text from outside shows it as written: plain text, whatever it
    // holds. Labels whose text can come from outside are filled only through here.
    static void texto_plano(QLabel& etiqueta, const QString& texto);
    // The same for a control's tool tip, which has no format of its own: a text it would take
    // for markup is set as escaped paragraphs; any other as it stands.
    static void ayuda_plana(QWidget& control, const QString& texto);
    // The text a tool tip shows texto with, as written.
    static QString texto_ayuda(const QString& texto);

    // The service in use (the real one unless a test installed another).
    static Dialogos& instancia();
    // Installs a service (the caller keeps ownership); nullptr restores the real one.
    static void instalar(Dialogos* dialogos);
};

// The real service over QMessageBox, QInputDialog, QFileDialog and QDesktopServices.
class DialogosQt : public Dialogos {
public:
    Respuesta mensaje(const QString& texto, Botones botones, Icono icono, const QString& titulo,
                      std::optional<Respuesta> porDefecto) override;
    QString entrada(const QString& texto, const QString& titulo, const QString& defecto) override;
    QString abrir_archivo(const QString& titulo, const QString& filtro, const QString& carpeta) override;
    QString guardar_archivo(const QString& titulo, const QString& filtro, const QString& sugerido) override;
    QString guardar_archivo_sin_confirmar(const QString& titulo, const QString& filtro, const QString& sugerido) override;
    QString elegir_carpeta(const QString& titulo, const QString& carpeta) override;
    bool abrir_documento(const QString& rutaOUrl) override;
    void aviso(const QString& texto, QWidget* junto_a) override;

private:
    static QWidget* ventana_activa();
};
