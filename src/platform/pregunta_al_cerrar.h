#pragma once
// Closing a dialog without accepting it (Escape, its title bar's close button, "Cancelar" or
// "Volver") while it holds text the user typed and has not saved: the dialog asks first,
// "No" being the answer of Enter, and stays open on "No". A box counts as typed into when
// the user typed or pasted into it (a line edit, a plain or rich text edit of the dialog)
// and it now holds a text that is not empty and not the one it had before. An accepted
// dialog never asks.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QDialog;
class QWidget;

class PreguntaAlCerrar : public QObject {
    Q_OBJECT
public:
    // Watches `dialogo` for as long as it lives (the dialog owns the watch).
    static PreguntaAlCerrar* instalar(QDialog* dialogo);
    // The dialog's boxes as they are now hold nothing unsaved (after a save that keeps the
    // dialog open).
    static void guardado(QDialog* dialogo);

    // What is typed into `caja` (a search box) is not data to keep: it never makes the dialog ask.
    static void sin_pregunta(QWidget* caja);

    // Whether closing now would lose typed text.
    bool hay_texto_escrito() const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    explicit PreguntaAlCerrar(QDialog* dialogo);
    bool es_caja_del_dialogo(QObject* objeto) const;
    bool puede_cerrar();

    QDialog* dialogo_;
    QHash<QObject*, QPair<QPointer<QWidget>, QString>> antes_;  // each box typed into, and its text before
};
