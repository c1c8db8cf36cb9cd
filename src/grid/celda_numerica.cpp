#include "grid/celda_numerica.h"

#include <QLineEdit>
#include <QPoint>
#include <QVariant>

#include "core/pitido.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"

namespace General_Functions {

namespace {

// The cell whose entry was refused: its keys wait for a deletion there.
const char* const kCeldaRechazada = "celda_numero_rechazada";

}  // namespace

void filtrar_tecla_celda_numerica(ListGrid& grilla, int& KeyAscii, const ReglasNumero& reglas) {
    const QPoint celda(grilla.row(), grilla.Col());
    const QVariant rechazada = grilla.property(kCeldaRechazada);
    if (rechazada.isValid() && (rechazada.toPoint() != celda || KeyAscii == kTeclaBorrar)) grilla.setProperty(kCeldaRechazada, QVariant());
    if (KeyAscii < 32) return;  // backspace, Enter, Tab and the keys a caller refused
    QLineEdit* caja = grilla.EditBox();
    if (grilla.property(kCeldaRechazada).isValid()) {
        KeyAscii = 0;
        if (grilla.EditPending()) grilla.CancelEdit();
        sonar_pitido();
        Dialogos::instancia().aviso(QStringLiteral("No se tomó lo escrito en la celda, que queda como estaba. "
                                                   "Para escribir otro número, borre con Retroceso."),
                                    &grilla);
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
    sonar_pitido();
    if (juicio.juicio == TeclaEnNumero::Descarta) {
        Dialogos::instancia().aviso(juicio.motivo, caja);
        return;
    }
    if (grilla.EditPending()) grilla.CancelEdit();
    grilla.setProperty(kCeldaRechazada, celda);
    Dialogos::instancia().aviso(juicio.motivo + QStringLiteral(" No se tomó lo escrito: la celda queda como estaba. "
                                                               "Para escribir otro número, borre con Retroceso."),
                                &grilla);
}

}  // namespace General_Functions
