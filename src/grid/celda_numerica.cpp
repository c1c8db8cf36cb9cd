#include "grid/celda_numerica.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPoint>
#include <QVariant>

#include "core/numeros.h"
#include "core/pitido.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"

namespace General_Functions {

namespace {

// The cell whose entry was refused: its keys wait for a deletion there.
const char* const kCeldaRechazada = "celda_numero_rechazada";
const QString kFinDelRechazo = QStringLiteral("fin_del_rechazo");

const QString kBorrarParaEscribir = QStringLiteral(" Para escribir otro número, borre con Retroceso.");

// Ends a cell's refusal as soon as the clerk does anything but go on typing on it: a click
// or double click in the grid, F2 or Enter (they open a new edit), or the focus leaving the
// grid. Lives from the refusal to that moment.
class FinDelRechazo : public QObject {
public:
    explicit FinDelRechazo(ListGrid& grilla) : QObject(&grilla), grilla_(grilla) {
        setObjectName(kFinDelRechazo);
        grilla.installEventFilter(this);
        grilla.viewport()->installEventFilter(this);
        grilla.EditBox()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        switch (evento->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick: terminar(); break;
            case QEvent::KeyPress: {
                const int tecla = static_cast<QKeyEvent*>(evento)->key();
                if (tecla == Qt::Key_F2 || tecla == Qt::Key_Return || tecla == Qt::Key_Enter) terminar();
                break;
            }
            case QEvent::FocusOut: {
                // The grid hands the focus to its edit box and back; a window switch is no leaving.
                const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
                const QWidget* nuevo = QApplication::focusWidget();
                if (objeto == &grilla_ && razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason &&
                    nuevo != &grilla_ && !grilla_.isAncestorOf(nuevo))
                    terminar();
                break;
            }
            default: break;
        }
        return false;
    }

private:
    void terminar() {
        grilla_.setProperty(kCeldaRechazada, QVariant());
        // Out of the way at once: a new refusal before this goes gets its own.
        for (QObject* o : {static_cast<QObject*>(&grilla_), static_cast<QObject*>(grilla_.viewport()), static_cast<QObject*>(grilla_.EditBox())})
            o->removeEventFilter(this);
        setObjectName(QString());
        deleteLater();
    }
    ListGrid& grilla_;
};

void rechazar_celda(ListGrid& grilla, const QString& motivo) {
    grilla.setProperty(kCeldaRechazada, QPoint(grilla.row(), grilla.Col()));
    if (!grilla.findChild<QObject*>(kFinDelRechazo, Qt::FindDirectChildrenOnly)) new FinDelRechazo(grilla);
    sonar_pitido();
    Dialogos::instancia().aviso(motivo + QStringLiteral(" No se tomó lo escrito: la celda queda como estaba.") + kBorrarParaEscribir, &grilla);
}

}  // namespace

void filtrar_tecla_celda_numerica(ListGrid& grilla, int& KeyAscii, const ReglasNumero& reglas) {
    const QPoint celda(grilla.row(), grilla.Col());
    const QVariant rechazada = grilla.property(kCeldaRechazada);
    if (rechazada.isValid() && (rechazada.toPoint() != celda || KeyAscii == kTeclaBorrar)) grilla.setProperty(kCeldaRechazada, QVariant());
    if (KeyAscii == 0) {
        // The column's own filter refused a character that is no part of a number ("$"): it is
        // told as any such key is.
        sonar_pitido();
        Dialogos::instancia().aviso(motivo_no_es_numero(reglas), grilla.EditBox());
        return;
    }
    if (KeyAscii < 32) return;  // backspace, Enter, Tab
    QLineEdit* caja = grilla.EditBox();
    if (grilla.property(kCeldaRechazada).isValid()) {
        KeyAscii = 0;
        if (grilla.EditPending()) grilla.CancelEdit();
        sonar_pitido();
        Dialogos::instancia().aviso(QStringLiteral("No se tomó lo escrito en la celda, que queda como estaba.") + kBorrarParaEscribir, &grilla);
        return;
    }
    const QString texto = caja->text();
    const int desde = caja->hasSelectedText() ? caja->selectionStart() : caja->cursorPosition();
    const int largo = caja->hasSelectedText() ? int(caja->selectedText().size()) : 0;
    const TeclaEnNumero juicio = juzgar_tecla_numero(texto, desde, largo, KeyAscii, false, reglas);
    if (juicio.juicio == TeclaEnNumero::Escribe) {
        KeyAscii = juicio.texto.at(desde).unicode();
        return;
    }
    KeyAscii = 0;
    if (juicio.juicio == TeclaEnNumero::Descarta) {
        sonar_pitido();
        Dialogos::instancia().aviso(juicio.motivo, caja);
        return;
    }
    if (grilla.EditPending()) grilla.CancelEdit();
    rechazar_celda(grilla, juicio.motivo);
}

bool tomar_numero_celda(ListGrid& grilla, QString& texto, const ReglasNumero& reglas) {
    const Numeros::NumeroEscrito numero = Numeros::leer_numero_escrito(texto, reglas.enteros, reglas.decimales);
    if (numero.valido()) {
        texto = numero.texto;
        return true;
    }
    rechazar_celda(grilla, texto.trimmed().isEmpty() ? QStringLiteral("La celda no puede quedar vacía.")
                                                     : QStringLiteral("El número \"") + texto + QStringLiteral("\" ") + numero.error + QLatin1Char('.'));
    return false;
}

}  // namespace General_Functions
