/*
 * Filters what the user types or pastes into a line edit, so that the box holds only text a
 * caller's rule accepts or a number or formula that can be read. Each key reaches eventFilter,
 * which handles text boxes itself and sends the characters, Backspace and Enter of an editable
 * number box to tecla_numero. Changes to a number box belong to an entry: empezar_entrada
 * remembers the text before the change, and terminar_entrada turns the result into the number it
 * means or restores that text. After a refusal the box takes no more characters until Backspace,
 * Delete or a change of focus.
 */
#include "core/filtro_caja_texto.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <memory>

#include "core/ansi.h"
#include "core/decimales.h"
#include "core/filtros_teclado.h"
#include "core/numeros.h"
#include "core/pitido.h"
#include "platform/dialogos.h"

namespace General_Functions {

// Gives the key's ANSI code, or 0 for keys that produce no single character and are left to the
// box. A character outside the ANSI set counts as '?', so the filters still judge it instead of
// letting it through unseen.
int codigo_tecla(const QKeyEvent& evento) {
    switch (evento.key()) {
        case Qt::Key_Backspace: return kTeclaBorrar;
        case Qt::Key_Return:
        case Qt::Key_Enter: return kTeclaEnter;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_Delete: return 0;
        default: break;
    }
    const QString texto = evento.text();
    if (texto.size() != 1) return 0;
    const int codigo = codigo_ansi(texto.at(0));
    return codigo < 0 ? '?' : codigo;
}

namespace {

// A key with Ctrl (not AltGr's Ctrl+Alt), or a control character other than backspace and
// Enter: a shortcut of the box, not typing.
bool es_atajo(const QKeyEvent& tecla, int codigo) {
    if (codigo == kTeclaBorrar || codigo == kTeclaEnter) return false;
    const Qt::KeyboardModifiers m = tecla.modifiers();
    // AltGr arrives as Ctrl+Alt on some platforms, so Alt being down keeps characters such as "@"
    // from being taken for shortcuts. Code 0 is not a control character here.
    return (codigo > 0 && codigo < 32) || ((m & (Qt::ControlModifier | Qt::MetaModifier)) && !(m & Qt::AltModifier));
}

// The keypad's decimal key, whatever character the keyboard layout gives it.
bool es_decimal_del_teclado(const QKeyEvent& tecla) {
    return (tecla.modifiers() & Qt::KeypadModifier) && (tecla.key() == Qt::Key_Period || tecla.key() == Qt::Key_Comma);
}

QString aviso_decimales(int decimales) {
    return decimales == 0 ? QStringLiteral("Aquí van solo números enteros.")
           : decimales == 1 ? QStringLiteral("Aquí se admite como máximo un decimal.")
                            : QStringLiteral("Aquí se admiten como máximo %1 decimales.").arg(decimales);
}

// The digits after the last decimal separator of texto.
int decimales_de(const QString& texto) {
    const int separador = texto.lastIndexOf(separador_decimal());
    if (separador < 0) return 0;
    int cantidad = 0;
    // Counting stops at the first character that is not a digit, so with a comma as separator
    // "1,25+3" has two decimals.
    for (int i = separador + 1; i < texto.size() && texto.at(i).isDigit(); ++i) ++cantidad;
    return cantidad;
}

// The box's text with its selection replaced by `nuevo`, and where the cursor ends.
QString con_insercion(const QLineEdit& caja, const QString& nuevo) {
    QString texto = caja.text();
    const int desde = caja.hasSelectedText() ? caja.selectionStart() : caja.cursorPosition();
    if (caja.hasSelectedText()) texto.remove(desde, caja.selectedText().size());
    return texto.insert(desde, nuevo);
}

}  // namespace

// The box is the filter's parent: it destroys the filter with itself, and filtro_de finds the
// filter among its direct children.
FiltroCajaTexto::FiltroCajaTexto(QLineEdit* caja, FiltroTecla filtro) : QObject(caja), caja_(caja), filtro_(std::move(filtro)) {
    caja_->installEventFilter(this);
}

bool FiltroCajaTexto::eventFilter(QObject* objeto, QEvent* evento) {
    // While an entry is open the filter also watches the application, ahead of the checks
    // that run when the focus is about to leave (a click elsewhere in the window, Tab): they
    // find the number the entry means, not the text on its way.
    if (en_entrada_ && objeto != caja_ && (evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseButtonDblClick)) {
        const auto* w = qobject_cast<QWidget*>(objeto);
        // A click reaches the native window object before the widget under it, so both are
        // accepted here. The click is never swallowed, even when the entry is refused.
        if (objeto->isWindowType() || (w && w->window() == caja_->window())) terminar_entrada();
        return false;
    }
    // A key that escribir_en_su_lugar sends again has been judged already; without this flag it
    // would be filtered a second time. During an entry the box's own events can pass here twice,
    // first through the application and then through the box, so the branches that return false
    // must stand being repeated.
    if (objeto != caja_ || reenviando_) return false;
    if (en_entrada_ && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab) {
            // Tab closes the entry before the focus moves, and goes on to do its work whatever the
            // outcome.
            terminar_entrada();
            return false;
        }
    }
    if (evento->type() == QEvent::ContextMenu) return menu_contextual(static_cast<QContextMenuEvent*>(evento)->globalPos());
    if (numero_ != kTexto && evento->type() == QEvent::FocusIn) {
        en_entrada_ = rechazada_ = false;
        // A new focus starts with no entry and no refusal, so a watch on the application left from
        // before is dropped too.
        QCoreApplication::instance()->removeEventFilter(this);
        return false;
    }
    if (numero_ != kTexto && evento->type() == QEvent::FocusOut) {
        terminar_entrada();
        rechazada_ = false;
        return false;
    }
    if (evento->type() != QEvent::KeyPress) return false;
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    if (tecla->matches(QKeySequence::Paste)) {
        if (!caja_->isReadOnly()) pegar(QGuiApplication::clipboard()->text());
        // The key is consumed even in a read-only box, so the box's built-in paste never bypasses
        // the filter.
        return true;
    }
    const int tecleado = codigo_tecla(*tecla);
    if (numero_ != kTexto && !caja_->isReadOnly()) {
        if (tecla->key() == Qt::Key_Delete && tecla->modifiers() == Qt::NoModifier) {
            // The entry opens before the box deletes anything, so that the text to go back to is
            // the one from before the deletion.
            empezar_entrada();
            rechazada_ = false;
            return false;
        }
        if (tecleado != 0 && !es_atajo(*tecla, tecleado)) return tecla_numero(*tecla, tecleado);
    }
    if (tecleado == 0 || es_atajo(*tecla, tecleado)) return false;
    int codigo = es_decimal_del_teclado(*tecla) ? separador_decimal().at(0).unicode() : tecleado;
    // The filter sees the text as it is before the key and answers by changing the code: 0
    // discards the key, another value replaces it, and the same value lets it through.
    filtro_(caja_->text(), codigo);
    // A negative limit means none. With a limit of 2 and a comma as separator, typing "3" at the
    // end of "1,25" would give "1,253", three decimals, and is refused.
    if (codigo != 0 && codigo != kTeclaBorrar && codigo != kTeclaEnter && decimales_ >= 0 &&
        decimales_de(con_insercion(*caja_, QString(caracter_ansi(codigo)))) > decimales_) {
        sonar_pitido();
        Dialogos::instancia().aviso(aviso_decimales(decimales_), caja_);
        return true;
    }
    // The comparison is with the typed code, not the converted one, so a keypad point turned into
    // a comma counts as a replacement and is written by escribir_en_su_lugar.
    if (codigo == tecleado) return false;
    if (codigo != 0) escribir_en_su_lugar(codigo);
    return true;
}

// Despite its name this governs typing as well as pasting: any mode other than kTexto sends keys
// to tecla_numero. A non-empty type is what marks the box as a formula, so an empty one would be
// treated as a plain number.
void FiltroCajaTexto::pegar_como_formula(const QString& tipo, std::function<void()> al_rechazar) {
    tipo_formula_ = tipo;
    al_rechazar_ = std::move(al_rechazar);
    numero_ = tipo == QLatin1String("enteros") ? kEntero : kConDecimales;
}

// Returns true when the key has been dealt with and false when the box must still process it, as
// with Backspace and an accepted Enter.
bool FiltroCajaTexto::tecla_numero(const QKeyEvent& tecla, int tecleado) {
    if (tecleado == kTeclaEnter) {
        if (avisar_si_rechazada() || !terminar_entrada()) return tras_rechazo();
        if (tipo_formula_.isEmpty()) return false;
        // In a formula the filter has the last word on Enter, once the entry has become its final
        // text; a code of 0 refuses it.
        int codigo = kTeclaEnter;
        filtro_(caja_->text(), codigo);
        return codigo == 0 ? tras_rechazo() : false;
    }
    if (tecleado == kTeclaBorrar) {
        empezar_entrada();
        rechazada_ = false;
        return false;
    }
    if (avisar_si_rechazada()) return tras_rechazo();
    empezar_entrada();
    const int desde = caja_->hasSelectedText() ? caja_->selectionStart() : caja_->cursorPosition();
    const int largo = caja_->hasSelectedText() ? int(caja_->selectedText().size()) : 0;
    const TeclaEnNumero juicio =
        tipo_formula_.isEmpty() ? juzgar_tecla_numero(caja_->text(), desde, largo, tecleado, es_decimal_del_teclado(tecla),
                                                      {numero_ == kEntero, decimales_, descarta_menos_})
                                : juzgar_tecla_formula(caja_->text(), desde, largo, tecleado, es_decimal_del_teclado(tecla), tipo_formula_);
    if (juicio.juicio == TeclaEnNumero::Descarta) {
        sonar_pitido();
        Dialogos::instancia().aviso(juicio.motivo, caja_);
        return tras_rechazo();
    }
    if (juicio.juicio == TeclaEnNumero::RechazaEntrada) {
        rechazar_entrada(juicio.motivo);
        return tras_rechazo();
    }
    // When the judged text is just the typed character in place of the selection, insert keeps the
    // box's undo history, which setText would clear. For "12" with the cursor after the 1, a "5"
    // judged as "152" is inserted; a judged text that differs in anything else is set whole, with
    // its own cursor position.
    if (QString(caja_->text()).replace(desde, largo, juicio.texto.at(desde)) == juicio.texto) {
        caja_->insert(juicio.texto.at(desde));
    } else {
        caja_->setText(juicio.texto);
        caja_->setCursorPosition(juicio.cursor);
    }
    return true;
}

// Always returns true, so that a caller can return it directly to consume the refused key.
bool FiltroCajaTexto::tras_rechazo() {
    if (al_rechazar_) al_rechazar_();
    return true;
}

void FiltroCajaTexto::empezar_entrada() {
    // Only the first change of an entry records the starting text; later keys must not overwrite
    // it, or a refusal would go back to a half-typed number.
    if (en_entrada_) return;
    en_entrada_ = true;
    inicio_ = caja_->text();
    QCoreApplication::instance()->installEventFilter(this);
}

// The entry ends: a text with the other separator becomes the number it means, or the box
// goes back to what it had. False when the entry was refused.
bool FiltroCajaTexto::terminar_entrada() {
    if (!en_entrada_) return true;
    // The separator that is not the decimal one. A plain number without it is left as typed; with
    // a comma as decimal separator, "12.5" is read again and "12,5" is not.
    const QChar otro = separador_decimal().at(0) == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    const QString texto = caja_->text();
    // A formula is read whole: what the clerk deleted may have left a chain that starts with "-".
    if (texto.contains(otro) || !tipo_formula_.isEmpty()) {
        const Numeros::NumeroEscrito numero = tipo_formula_.isEmpty() ? Numeros::leer_numero_escrito(texto, numero_ == kEntero, decimales_)
                                                                      : leer_formula_escrita(texto, tipo_formula_, false);
        if (!numero.valido()) {
            rechazar_entrada(QStringLiteral("El número \"") + texto + QStringLiteral("\" ") + numero.error + QLatin1Char('.'));
            return false;
        }
        // Setting the text only when it differs spares the cursor and the undo history.
        if (numero.texto != texto) caja_->setText(numero.texto);
    }
    en_entrada_ = false;
    QCoreApplication::instance()->removeEventFilter(this);
    return true;
}

void FiltroCajaTexto::rechazar_entrada(const QString& motivo) {
    // The old text goes back first because the notice below quotes what the box is left with. The
    // entry is closed before the notice is shown, so a focus change it may cause finds nothing
    // left to end.
    if (en_entrada_) caja_->setText(inicio_);
    en_entrada_ = false;
    QCoreApplication::instance()->removeEventFilter(this);
    rechazada_ = true;
    aviso_rechazo_ = motivo + QStringLiteral(" No se tomó lo escrito") +
                     (caja_->text().isEmpty() ? QStringLiteral(": la casilla queda vacía.")
                                              : QStringLiteral("; queda ") + caja_->text() + QLatin1Char('.')) +
                     QStringLiteral(" Para escribir otro número, borre con Retroceso.");
    sonar_pitido();
    Dialogos::instancia().aviso(aviso_rechazo_, caja_);
}

// While an entry stays refused, a character beeps and repeats why.
bool FiltroCajaTexto::avisar_si_rechazada() {
    if (!rechazada_) return false;
    sonar_pitido();
    Dialogos::instancia().aviso(aviso_rechazo_, caja_);
    return true;
}

void FiltroCajaTexto::pegar(const QString& texto) {
    if (numero_ != kTexto) {
        if (avisar_si_rechazada()) return;
        empezar_entrada();
        pegar_numero(texto);
        return;
    }
    // Each character is judged against the text as the paste has built it so far.
    const int desde = caja_->hasSelectedText() ? caja_->selectionStart() : caja_->cursorPosition();
    // Inserting an empty string gives the text without its selection, the base on which the paste
    // is built.
    QString resultado = con_insercion(*caja_, QString());
    QString aceptado;
    for (const QChar c : texto) {
        const int ansi = codigo_ansi(c);
        int codigo = ansi < 0 ? '?' : ansi;
        if (codigo < 32) continue;  // line breaks and tabs of a copied cell
        filtro_(resultado, codigo);
        if (codigo < 32) continue;
        // Accepted characters go one after another from the insertion point: pasting "xy" into
        // "ab" after the "a" tries "axb" and then "axyb".
        const QString siguiente = QString(resultado).insert(desde + aceptado.size(), caracter_ansi(codigo));
        if (decimales_ >= 0 && decimales_de(siguiente) > decimales_) {
            sonar_pitido();
            continue;
        }
        resultado = siguiente;
        aceptado += caracter_ansi(codigo);
    }
    // One insert replaces the selection in a single step; if no character was accepted, the box
    // and its selection stay untouched.
    if (!aceptado.isEmpty()) caja_->insert(aceptado);
}

// A number box takes a paste whole or not at all: what it would hold must still be one number.
void FiltroCajaTexto::pegar_numero(const QString& texto) {
    const bool enteros = numero_ == kEntero;
    const auto leer = [&](const QString& t, bool entero) {
        return tipo_formula_.isEmpty() ? Numeros::leer_numero_escrito(t, enteros, decimales_) : leer_formula_escrita(t, tipo_formula_, entero);
    };
    // The pasted text must be valid alone first, and then together with what the box keeps. With a
    // comma as separator, "3" pasted after "1,25" is judged again as "1,253".
    const Numeros::NumeroEscrito pegado = leer(texto, true);
    QString motivo = pegado.error;
    if (pegado.valido()) {
        // Into a formula the paste may start or end a chain the clerk goes on typing.
        const Numeros::NumeroEscrito queda = leer(con_insercion(*caja_, pegado.texto), false);
        if (queda.valido()) {
            caja_->insert(pegado.texto);
            return;
        }
        motivo = QStringLiteral("junto con lo que ya tiene el campo, el número ") + queda.error;
    }
    sonar_pitido();
    QString mostrado = texto.trimmed();
    if (mostrado.size() > 40) mostrado = mostrado.left(40) + QStringLiteral("…");
    Dialogos::instancia().mensaje(QStringLiteral("No se pegó \"") + mostrado + QStringLiteral("\": ") + motivo + QLatin1Char('.'),
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Número no válido"));
}

// The box's own menu, its "Paste" going through the filter.
bool FiltroCajaTexto::menu_contextual(const QPoint& donde) {
    // The caller owns the menu Qt creates here, so it is destroyed on leaving.
    std::unique_ptr<QMenu> menu(caja_->createStandardContextMenu());
    auto* accion = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
    if (!accion) return false;
    // Without this the built-in paste would also run, inserting the text unfiltered. If the action
    // is not found, the box shows its usual menu instead.
    QObject::disconnect(accion, &QAction::triggered, nullptr, nullptr);
    connect(accion, &QAction::triggered, this, [this] { pegar(QGuiApplication::clipboard()->text()); });
    menu->exec(donde);
    return true;
}

void FiltroCajaTexto::escribir_en_su_lugar(int codigo) {
    const Qt::Key tecla = codigo == kTeclaBorrar ? Qt::Key_Backspace : codigo == kTeclaEnter ? Qt::Key_Return : Qt::Key_unknown;
    // The event carries the replacement character as its text, which is what the box inserts.
    // sendEvent delivers it before returning, so the event can live on the stack and the flag
    // covers exactly its handling.
    QKeyEvent sustituto(QEvent::KeyPress, tecla, Qt::NoModifier, QString(caracter_ansi(codigo)));
    reenviando_ = true;
    QCoreApplication::sendEvent(caja_, &sustituto);
    reenviando_ = false;
}

FiltroCajaTexto* instalar_filtro_teclas(QLineEdit* caja, FiltroTecla filtro) { return new FiltroCajaTexto(caja, std::move(filtro)); }

FiltroCajaTexto* instalar_filtro_numerico(QLineEdit* caja, const QString& tipo, int decimales, Menos menos) {
    // The type is captured by copy because the filter outlives this call.
    auto* filtro = instalar_filtro_teclas(caja, [tipo](const QString& texto, int& codigo) { filtrar_tecla_numerica(texto, codigo, tipo); });
    filtro->limitar_decimales(decimales);
    filtro->pegar_como_numero(tipo == QLatin1String("real"));
    filtro->descartar_menos(menos == Menos::SeDescarta);
    return filtro;
}

FiltroCajaTexto* instalar_filtro_formula(QLineEdit* caja, const QString& tipo, std::function<void()> al_rechazar) {
    auto* filtro = instalar_filtro_teclas(caja, [tipo](const QString& texto, int& codigo) { filtrar_tecla_formula(texto, codigo, tipo); });
    filtro->pegar_como_formula(tipo, std::move(al_rechazar));
    return filtro;
}

// Returns null for a null box or one without a filter.
FiltroCajaTexto* filtro_de(const QLineEdit* caja) {
    return caja ? caja->findChild<FiltroCajaTexto*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Detaches a window's handlers without destroying anything: the window and its non-widget
// descendants stop filtering the application and every descendant, whose signals then stay
// blocked. Child widgets acting as filters are not removed. Removing a filter that was never
// installed does nothing, so each pair can be tried blindly.
void soltar_manejadores(QWidget& ventana) {
    const QList<QObject*> partes = ventana.findChildren<QObject*>();
    QList<QObject*> filtros{&ventana};
    for (QObject* parte : partes)
        if (!parte->isWidgetType()) filtros << parte;
    for (QObject* filtro : filtros) QCoreApplication::instance()->removeEventFilter(filtro);
    // ~QObject unblocks a part's signals to say it is destroyed, so whoever watches that still hears it.
    for (QObject* parte : partes) {
        parte->blockSignals(true);
        for (QObject* filtro : filtros) parte->removeEventFilter(filtro);
    }
}

}  // namespace General_Functions

#include "moc_filtro_caja_texto.cpp"
