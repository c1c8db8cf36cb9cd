#include "platform/pregunta_al_cerrar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

#include "platform/dialogos.h"

namespace {

const char* const kSinPregunta = "brisolvek_sin_pregunta_al_cerrar";

QString texto_de(const QWidget* caja) {
    if (auto* t = qobject_cast<const QLineEdit*>(caja)) return t->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(caja)) return e->toPlainText();
    if (auto* e = qobject_cast<const QTextEdit*>(caja)) return e->toPlainText();
    return QString();
}

bool editable(const QWidget* caja) {
    if (auto* t = qobject_cast<const QLineEdit*>(caja)) return !t->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(caja)) return !e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(caja)) return !e->isReadOnly();
    return false;
}

// A key that changes a box's text: a character, Backspace, Delete, or a paste or cut.
bool escribe(const QKeyEvent& tecla) {
    if (tecla.matches(QKeySequence::Paste) || tecla.matches(QKeySequence::Cut)) return true;
    if (tecla.key() == Qt::Key_Backspace || tecla.key() == Qt::Key_Delete) return true;
    const QString texto = tecla.text();
    return !texto.isEmpty() && texto.at(0).unicode() >= 32 && texto.at(0).unicode() != 127;
}

}  // namespace

PreguntaAlCerrar::PreguntaAlCerrar(QDialog* dialogo) : QObject(dialogo), dialogo_(dialogo) {
    // On the application: the dialog's boxes are seen before they take a key, and the
    // dialog itself when a key nobody used comes up to it.
    qApp->installEventFilter(this);
}

PreguntaAlCerrar* PreguntaAlCerrar::instalar(QDialog* dialogo) { return new PreguntaAlCerrar(dialogo); }

void PreguntaAlCerrar::sin_pregunta(QWidget* caja) { caja->setProperty(kSinPregunta, true); }

void PreguntaAlCerrar::guardado(QDialog* dialogo) {
    if (auto* p = dialogo->findChild<PreguntaAlCerrar*>(QString(), Qt::FindDirectChildrenOnly)) p->antes_.clear();
}

bool PreguntaAlCerrar::hay_texto_escrito() const {
    for (const auto& [caja, antes] : antes_) {
        if (!caja || !caja->isEnabled() || !editable(caja) || caja->property(kSinPregunta).toBool()) continue;
        const QString ahora = texto_de(caja);
        if (!ahora.trimmed().isEmpty() && ahora != antes) return true;
    }
    return false;
}

bool PreguntaAlCerrar::es_caja_del_dialogo(QObject* objeto) const {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w || w->window() != dialogo_) return false;
    // The text part of a rich or plain text edit is its viewport.
    for (QWidget* x = w; x && x != dialogo_; x = x->parentWidget())
        if (editable(x)) return true;
    return false;
}

bool PreguntaAlCerrar::puede_cerrar() {
    if (!hay_texto_escrito()) return true;
    const QString titulo = dialogo_->windowTitle().isEmpty() ? Dialogos::kTitulo : dialogo_->windowTitle();
    return Dialogos::instancia().mensaje(QStringLiteral("Lo que escribió en esta ventana no se guardó y se perderá. ¿Desea cerrarla igual?"),
                                         Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta, titulo,
                                         Dialogos::Respuesta::No) == Dialogos::Respuesta::Si;
}

bool PreguntaAlCerrar::eventFilter(QObject* objeto, QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    // Every way out (Escape, the title bar, a "Cancelar" button, close()) closes the dialog's
    // window; an accepted dialog has kept what it had to.
    if (tipo == QEvent::Close && objeto->isWindowType() && objeto == dialogo_->windowHandle() && dialogo_->isVisible() &&
        dialogo_->result() != QDialog::Accepted) {
        if (puede_cerrar()) return false;
        evento->ignore();
        return true;
    }
    if (objeto == dialogo_) {
        if (tipo == QEvent::Show) antes_.clear();  // a dialog shown again starts afresh
        return false;
    }
    if (tipo == QEvent::KeyPress && escribe(*static_cast<QKeyEvent*>(evento)) && es_caja_del_dialogo(objeto)) {
        QWidget* caja = static_cast<QWidget*>(objeto);
        while (caja->parentWidget() && !editable(caja)) caja = caja->parentWidget();
        if (!antes_.contains(caja)) antes_.insert(caja, {caja, texto_de(caja)});
    }
    return false;
}

#include "moc_pregunta_al_cerrar.cpp"
