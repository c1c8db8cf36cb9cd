/*
 * Completes what is typed in a line edit from a sorted list of words, and can show the candidates
 * in a list under the box. An event filter on both widgets turns keys and focus changes into the
 * TB_ and DropDown_ handlers. A typed character either advances through the current suggestion or
 * starts a new search in Completar, which writes the whole word and leaves the untyped part
 * selected. m_Sugerencia carries the suggestion from one key to the next and is what the box
 * receives when it loses the focus.
 */
#include "grid/clsautocomplete.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include "core/db_functions.h"
#include "grid/listgrid_tipos.h"
#include "platform/dialogos.h"

namespace {

// The handlers take these codes, not Qt's: eventFilter translates Key_Down to the first, and both
// Return and Enter to the second.
constexpr int kTeclaAbajo = 40;
constexpr int kTeclaEnter = 13;
constexpr int kAltoLista = 300 / ListGridCodigos::kTwipsPorPixel;         // the list's height when set up
constexpr int kAltoListaSinLugar = 3000 / ListGridCodigos::kTwipsPorPixel;  // when it fits nowhere
constexpr int kMaximoFilas = 20;

QString sin_blancos_finales(const QString& texto) {
    qsizetype fin = texto.size();
    while (fin > 0 && texto[fin - 1] == QLatin1Char(' ')) --fin;
    return texto.left(fin);
}

}  // namespace

clsAutoComplete::clsAutoComplete() = default;

clsAutoComplete::~clsAutoComplete() {
    // The box is let go; a list that exists stays on its window.
    if (TB) TB->removeEventFilter(this);
}

// ---- Properties ----

void clsAutoComplete::SetUseDropDownList(bool valor) {
    m_UseDropDownList = valor;
    // Without a box yet this creates nothing; SetAutoCompleteTextbox makes the list when one
    // arrives.
    if (valor) CrearLista();
    else QuitarLista();
}

void clsAutoComplete::SetAutoCompleteTextbox(QLineEdit* caja) {
    // The list is a child of the old box's parent, so it can serve the new box only if both share
    // that parent. Otherwise it goes now, and CrearLista builds another where it is needed.
    if (TB && m_ListaCreada && (!caja || caja->parentWidget() != TB->parentWidget())) QuitarLista();
    if (TB) TB->removeEventFilter(this);
    TB = caja;
    if (!TB) return;
    TB->installEventFilter(this);
    m_Sugerencia.clear();
    SeleccionarTodo();
    if (m_UseDropDownList) CrearLista();
}

// ---- Words ----

void clsAutoComplete::AddItems(const QVariantList& valores) {
    for (const QVariant& valor : valores) AddItem(valor.toString());
}

void clsAutoComplete::AddItemsQuery(const QString& consulta) {
    // A failing query logs its own line inside and answers no rows.
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(consulta, DB_Functions::kSelectorListas);
    if (!filas.es_tabla()) return;
    for (int r = 0; r < filas.cantidad_filas(); ++r)
        for (int c = 0; c < filas.cantidad_columnas(); ++c) AddItem(filas.valor(c, r).toString());
}

// Each word is cut or padded with spaces to kLargoPalabra and inserted after those that sort
// before or equal to it, in case-sensitive order. Repeated words are therefore kept, side by side;
// an empty one is ignored.
void clsAutoComplete::AddItem(const QString& palabra) {
    if (palabra.isEmpty()) return;
    const QString ranura = palabra.left(kLargoPalabra).leftJustified(kLargoPalabra, QLatin1Char(' '));
    qsizetype i = 0;
    while (i < m_Palabras.size() && QString::compare(m_Palabras[i], ranura, Qt::CaseSensitive) <= 0) ++i;
    m_Palabras.insert(i, ranura);
}

void clsAutoComplete::Cleartems() { m_Palabras.clear(); }

QStringList clsAutoComplete::GetList() const {
    QStringList lista;
    for (const QString& palabra : m_Palabras) lista << sin_blancos_finales(palabra);
    return lista;
}

void clsAutoComplete::ShowList(const QString& mensajeAdicional) const {
    QString texto = mensajeAdicional + QStringLiteral("\r\n");
    for (const QString& palabra : m_Palabras) texto += QStringLiteral("\r\n") + palabra;
    Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion);
}

// ---- The drop-down list ----

void clsAutoComplete::CrearLista() {
    if (!TB) return;  // the list lives on the box's window
    QWidget* contenedor = TB->parentWidget();
    if (!m_DropDown) {
        m_DropDown = new QListWidget(contenedor);
        m_DropDown->setObjectName(QStringLiteral("lstDropDownAutoC1"));
        m_DropDown->hide();
        m_DropDown->installEventFilter(this);
        connect(m_DropDown, &QListWidget::itemClicked, this, [this] { DropDown_Click(); });
        connect(m_DropDown, &QListWidget::itemDoubleClicked, this, [this] { DropDown_DblClick(); });
    }
    // An existing list is placed and given its font again, since the box may have changed. It is a
    // sibling of the box and not a popup, hence the raise over the other widgets.
    m_DropDown->setGeometry(TB->x(), TB->y() + TB->height(), TB->width(), kAltoLista);
    m_DropDown->raise();
    m_DropDown->setFont(TB->font());
    m_AltoFila = QFontMetrics(TB->font()).boundingRect(QStringLiteral("atpPjkKyX")).height() + 30 / ListGridCodigos::kTwipsPorPixel;
    m_ListaCreada = true;
}

void clsAutoComplete::QuitarLista() {
    if (!m_DropDown) return;
    // The list stops reaching the filter before it goes: a widget being destroyed still
    // sends events, and it is no list any more by then.
    QListWidget* lista = m_DropDown.data();
    lista->removeEventFilter(this);
    lista->disconnect(this);
    // Forgotten before clear and delete, so a handler that runs during either finds no list.
    m_DropDown = nullptr;
    m_ListaCreada = false;
    lista->clear();
    delete lista;
}

// Fits the height to the rows, at most kMaximoFilas, and cuts it at the container's bottom edge: 5
// rows of 16 pixels ask for 80, but at y 250 in a container 300 high they get 50. The caller makes
// sure the list exists.
void clsAutoComplete::MedirLista() {
    const int filas = std::min(m_DropDown->count(), kMaximoFilas);
    int alto = filas * m_AltoFila;
    const QWidget* contenedor = m_DropDown->parentWidget();
    if (contenedor && m_DropDown->y() + alto > contenedor->height()) {
        alto = contenedor->height() - m_DropDown->y();
        if (alto <= 0) alto = kAltoListaSinLugar;
    }
    m_DropDown->resize(m_DropDown->width(), alto);
}

// ---- Completion ----

int clsAutoComplete::InicioSeleccion() const { return TB->hasSelectedText() ? TB->selectionStart() : TB->cursorPosition(); }

void clsAutoComplete::SeleccionarTodo() {
    if (!TB) return;
    TB->setCursorPosition(TB->text().size());
    // Selecting backwards from the end leaves the caret at the start of the selection.
    TB->cursorBackward(true, TB->text().size());
}

// The caret at `desde`, everything after it selected.
static void seleccionar_resto(QLineEdit* caja, int desde) {
    caja->setCursorPosition(caja->text().size());
    caja->cursorBackward(true, caja->text().size() - desde);
}

// Finds the words that begin with `prefijo`, whatever their case, and suggests the first. With
// "casa" in the list, "C" makes the text "Casa" with "asa" selected: the typed part keeps its case
// and the next key replaces the rest. False means no word matched and the box's text is untouched.
bool clsAutoComplete::Completar(const QString& prefijo) {
    int primero = -1;
    int ultimo = -1;
    for (int i = 0; i < m_Palabras.size(); ++i) {
        // The stored padding counts here: "sol " still matches the word "sol".
        if (!m_Palabras[i].startsWith(prefijo, Qt::CaseInsensitive)) continue;
        if (primero < 0) primero = i;
        ultimo = i;
    }
    if (primero >= 0) {
        m_Sugerencia = sin_blancos_finales(Palabra(primero));
        TB->setText(prefijo + m_Sugerencia.mid(prefijo.size()));
        seleccionar_resto(TB, static_cast<int>(prefijo.size()));
    }
    if (m_UseDropDownList && m_DropDown) {
        m_DropDown->clear();
        // A single candidate is already in the box, so the list is shown only from two up.
        const bool varias = primero >= 0 && ultimo > primero;
        if (varias) {
            for (int i = primero; i <= ultimo; ++i) m_DropDown->addItem(sin_blancos_finales(Palabra(i)));
            MedirLista();
        }
        m_DropDown->setVisible(varias);
    }
    return primero >= 0;
}

// ---- Events ----

void clsAutoComplete::TB_KeyPress(int& KeyAscii) {
    if (!TB) return;
    // Control characters such as Backspace drop the suggestion and go on to the box; otherwise the
    // deleted letters would be completed again at once.
    if (KeyAscii < 32) {
        m_Sugerencia.clear();
        if (m_DropDown) m_DropDown->hide();
        return;
    }
    const QString c(QChar(static_cast<char16_t>(KeyAscii)));
    const int inicio = InicioSeleccion();
    // The key is the suggestion's next letter: with "casa" shown and "asa" selected, "a" only
    // shrinks the selection to "sa". No new search is made, and the key is swallowed because its
    // letter is already in the text.
    if (!m_Sugerencia.isEmpty() && QString::compare(c, m_Sugerencia.mid(inicio, 1), Qt::CaseInsensitive) == 0) {
        seleccionar_resto(TB, inicio + 1);
        KeyAscii = 0;
        if (m_DropDown) {
            m_DropDown->show();
            const QString escrito = TB->text().left(inicio + 1);
            // Goes backwards so that removing a row does not shift those still to be checked. Row
            // 0 is the suggestion itself, which matches by now, so it is not tested.
            for (int i = m_DropDown->count() - 1; i >= 1; --i)
                if (!m_DropDown->item(i)->text().startsWith(escrito, Qt::CaseInsensitive)) delete m_DropDown->takeItem(i);
            const bool varias = m_DropDown->count() >= 2;
            if (varias) MedirLista();
            m_DropDown->setVisible(varias);
        }
        return;
    }
    // Only the text before the selection or caret counts as typed. When nothing matches, KeyAscii
    // stays as it is and the box inserts the character itself.
    if (Completar(TB->text().left(inicio) + c)) KeyAscii = 0;
    else m_Sugerencia.clear();
}

void clsAutoComplete::TB_KeyDown(int KeyCode) {
    if (!m_DropDown) return;
    m_DropDown->show();
    if (KeyCode != kTeclaAbajo) return;
    m_DropDown->setFocus();
    if (m_DropDown->count() > 0) m_DropDown->setCurrentRow(0);
}

void clsAutoComplete::TB_GotFocus() { SeleccionarTodo(); }

void clsAutoComplete::TB_LostFocus() {
    if (m_DropDown && QApplication::focusWidget() != m_DropDown) m_DropDown->hide();
}

void clsAutoComplete::TB_Validate() {
    if (!TB) return;
    // Leaving the box accepts the whole suggestion in the list's own spelling: "Ca" typed for
    // "casa" ends as "casa".
    if (!m_Sugerencia.isEmpty()) TB->setText(m_Sugerencia);
    if (m_DropDown) {
        m_DropDown->show();
        m_DropDown->clear();
    }
}

void clsAutoComplete::DropDown_Click() {
    if (TB && m_DropDown && m_DropDown->currentItem()) TB->setText(m_DropDown->currentItem()->text());
}

void clsAutoComplete::DropDown_KeyPress(int KeyAscii) {
    if (KeyAscii == kTeclaEnter) DropDown_DblClick();
}

void clsAutoComplete::DropDown_DblClick() {
    if (!TB) return;
    // The box takes the focus before the list is hidden, or Qt would pass it on to another widget
    // by itself.
    TB->setFocus();
    if (m_DropDown) m_DropDown->hide();
    SeleccionarTodo();
}

bool clsAutoComplete::eventFilter(QObject* objeto, QEvent* evento) {
    // A box or list being destroyed still sends events (its focus going) after its own
    // class has gone: it is no box or list any more then, and neither guarded pointer may
    // be cast to it. qobject_cast asks the object what it is now.
    QLineEdit* const caja = qobject_cast<QLineEdit*>(objeto);
    QListWidget* const lista = caja ? nullptr : qobject_cast<QListWidget*>(objeto);
    if (!caja && !lista) return QObject::eventFilter(objeto, evento);
    if (caja && caja == TB) {
        switch (evento->type()) {
        case QEvent::KeyPress: {
            auto* tecla = static_cast<QKeyEvent*>(evento);
            // Runs before TB_KeyPress, which has the last word on whether the list stays visible.
            TB_KeyDown(tecla->key() == Qt::Key_Down ? kTeclaAbajo : 0);
            if (tecla->text().isEmpty()) return false;
            int KeyAscii = tecla->text().at(0).unicode();
            TB_KeyPress(KeyAscii);
            // Zero means the text was already written here, so the box must not see the key.
            return KeyAscii == 0;
        }
        case QEvent::FocusIn:
            // The box takes the focus first (it sets its own selection), then the whole text is selected.
            static_cast<QObject*>(caja)->event(evento);
            TB_GotFocus();
            // The box has handled the event in the direct call above, which does not pass through
            // this filter; letting it continue would deliver it twice.
            return true;
        case QEvent::FocusOut:
            TB_Validate();
            // Must follow TB_Validate, which shows the list: this hides it again unless the focus
            // went to the list.
            TB_LostFocus();
            return false;
        default: return false;
        }
    }
    if (lista && lista == m_DropDown && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            DropDown_KeyPress(kTeclaEnter);
            return true;
        }
    }
    return QObject::eventFilter(objeto, evento);
}

#include "moc_clsautocomplete.cpp"
