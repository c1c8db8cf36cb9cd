#pragma once
// Key filters on line edits: each keystroke that types a character reaches the filter
// as its ANSI code, with the box's whole current text, before the box sees it. The
// filter may leave the code (the box types it), set it to 0 (the keystroke is
// swallowed) or change it (the box types the new character instead).
//
// The box's own shortcuts (Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+Z…) are not typing and reach it
// untouched. A paste (Ctrl+V, Shift+Insert, the context menu) goes through the filter
// character by character, as if typed; into a number box it must be one whole number
// (Numeros::leer_numero_escrito), else nothing of it goes in and a message says what was
// wrong. The keypad's decimal key types the regional decimal separator.
//
// A number box judges each key with juzgar_tecla_numero. A key that would change the
// meaning of what is being typed refuses the whole entry: the box goes back to the text it
// had before the typing began, says why, and takes no further character until the clerk
// deletes (Backspace, Delete) or leaves the box, so nothing typed after it joins the old
// number. Enter and leaving the box end the entry: a text still holding the other separator
// ("1.234,56", "12.5") is replaced by the number it means, or refused whole when it is none
// ("1.234.5"), and then Enter does not act.
#include <QObject>
#include <QString>
#include <functional>

class QWidget;

class QKeyEvent;
class QLineEdit;

namespace General_Functions {

// The code a keystroke types, as the filters receive it: 8 for backspace, 13 for
// Enter, the ANSI code of the typed character otherwise (63 for a character outside
// the code page, control characters such as Ctrl+V's 22 included). 0 for keys that
// type nothing: arrows, Home, End, Delete, function keys, and Tab and Escape, which
// move the focus or close the dialog before a box sees them.
int codigo_tecla(const QKeyEvent& evento);

using FiltroTecla = std::function<void(const QString& texto, int& codigo)>;

class FiltroCajaTexto : public QObject {
    Q_OBJECT
public:
    // Filters the keys of caja for as long as both live (caja owns the filter).
    FiltroCajaTexto(QLineEdit* caja, FiltroTecla filtro);

    // At most `decimales` digits after the last decimal separator (-1: no limit).
    void limitar_decimales(int decimales) { decimales_ = decimales; }
    // A box for one number, with decimals or without: typed and pasted as a number.
    void pegar_como_numero(bool con_decimales) { numero_ = con_decimales ? kConDecimales : kEntero; }
    // An amount that is always positive: a minus typed is only dropped.
    void descartar_menos(bool descartar) { descarta_menos_ = descartar; }
    // A formula box of kind tipo: typed and pasted as a chain of numbers (juzgar_tecla_formula);
    // the filter function then sees only Enter, after the entry has ended. al_rechazar runs
    // after every key the box does not take: Enter, a key dropped or refused with its notice.
    void pegar_como_formula(const QString& tipo, std::function<void()> al_rechazar = {});

    // What the box takes, so that every box of a kind can be treated alike.
    enum class Clase { Texto, Numero, Formula };
    Clase clase() const { return !tipo_formula_.isEmpty() ? Clase::Formula : numero_ == kTexto ? Clase::Texto : Clase::Numero; }
    bool con_decimales() const { return numero_ == kConDecimales; }
    int decimales() const { return decimales_; }
    bool descarta_menos() const { return descarta_menos_; }
    const QString& tipo_formula() const { return tipo_formula_; }

    // Pastes `texto` at the cursor as typing it would.
    void pegar(const QString& texto);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void escribir_en_su_lugar(int codigo);
    void pegar_numero(const QString& texto);
    bool menu_contextual(const QPoint& donde);
    // Number boxes: a key (true: handled here), the entry's start, its end and its refusal.
    bool tecla_numero(const QKeyEvent& tecla, int tecleado);
    // After a key the box does not take: the formula box's action; the key goes no further.
    bool tras_rechazo();
    void empezar_entrada();
    bool terminar_entrada();
    void rechazar_entrada(const QString& motivo);
    bool avisar_si_rechazada();

    QLineEdit* caja_;
    FiltroTecla filtro_;
    int decimales_ = -1;
    enum { kTexto, kEntero, kConDecimales } numero_ = kTexto;
    bool descarta_menos_ = false;
    QString tipo_formula_;
    std::function<void()> al_rechazar_;
    bool reenviando_ = false;
    bool en_entrada_ = false;   // typing has begun since the box took the focus or last ended an entry
    QString inicio_;            // the text before it began
    bool rechazada_ = false;    // an entry was refused: characters wait for a deletion
    QString aviso_rechazo_;
};

// Any filter: callers that handle a key themselves (Enter starting a search) wrap
// the shared filters in their own function.
FiltroCajaTexto* instalar_filtro_teclas(QLineEdit* caja, FiltroTecla filtro);
// A number box of tipo "real" or "integer" (filtrar_tecla_numerica's kinds, judged by
// juzgar_tecla_numero); a "real" box may limit its decimals to what it stores (-1: no limit).
// A minus refuses the entry unless the box holds an amount that is always positive.
enum class Menos { RechazaEntrada, SeDescarta };
FiltroCajaTexto* instalar_filtro_numerico(QLineEdit* caja, const QString& tipo, int decimales = -1, Menos menos = Menos::RechazaEntrada);
// A formula box of tipo ("ganancia", "descuento", "enteros", "reales"): its keys and pastes
// judged by juzgar_tecla_formula; Enter, once the entry has ended, goes through
// filtrar_tecla_formula. al_rechazar (when given) runs after every key the box does not take,
// Enter included (the box's own action: the prices worked out, the formula checked).
FiltroCajaTexto* instalar_filtro_formula(QLineEdit* caja, const QString& tipo, std::function<void()> al_rechazar = {});
// The key filter of caja, or null when it has none.
FiltroCajaTexto* filtro_de(const QLineEdit* caja);
// First thing in a window's destructor. Qt takes the focus from the box that holds it only
// inside ~QWidget, once the window's own part is gone: the box's editingFinished, its number
// filter and the window's focus-out handlers would then run on what is left, storing or
// asking about what the clerk left while closing. This cuts them all off beforehand.
void soltar_manejadores(QWidget& ventana);

}  // namespace General_Functions
