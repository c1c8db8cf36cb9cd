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
// wrong. The keypad's decimal key types the regional decimal separator. A box may also
// limit its decimals: a digit that would give more decimals after the separator than the
// box stores is refused, with a notice.
#include <QObject>
#include <QString>
#include <functional>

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
    // A box for one number: a paste is read as a whole number, with decimals or without.
    void pegar_como_numero(bool con_decimales) { numero_ = con_decimales ? kConDecimales : kEntero; }

    // Pastes `texto` at the cursor as typing it would.
    void pegar(const QString& texto);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void escribir_en_su_lugar(int codigo);
    void pegar_numero(const QString& texto);
    int filtrar(const QString& texto, int codigo, const QString& resultado_sin_caracter, int posicion);
    bool menu_contextual(const QPoint& donde);

    QLineEdit* caja_;
    FiltroTecla filtro_;
    int decimales_ = -1;
    enum { kTexto, kEntero, kConDecimales } numero_ = kTexto;
    bool reenviando_ = false;
};

// Any filter: callers that handle a key themselves (Enter starting a search) wrap
// the shared filters in their own function.
FiltroCajaTexto* instalar_filtro_teclas(QLineEdit* caja, FiltroTecla filtro);
// filtrar_tecla_numerica with the box's text and tipo ("real" or "integer"); a "real" box
// may limit its decimals to what it stores (-1: no limit).
FiltroCajaTexto* instalar_filtro_numerico(QLineEdit* caja, const QString& tipo, int decimales = -1);
// filtrar_tecla_formula with tipo ("ganancia", "descuento", "enteros", "reales").
FiltroCajaTexto* instalar_filtro_formula(QLineEdit* caja, const QString& tipo);

}  // namespace General_Functions
