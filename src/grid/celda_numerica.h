#pragma once
// Number cells typed in a grid's edit box: each key judged as in a number box
// (General_Functions::juzgar_tecla_numero) against what the edit box holds. A key that
// would change the meaning of the number ends the edit with the cell as it was, and says
// why; a letter is dropped with a notice.
#include "core/filtros_teclado.h"

class ListGrid;

namespace General_Functions {

// For a grid's EditKeyPress handler (it sees the edit box before the key goes in, also when
// the key opens the edit): KeyAscii is left, changed into the character the edit box types,
// or set to 0. After a refusal the cell takes no character until Backspace or another cell.
void filtrar_tecla_celda_numerica(ListGrid& grilla, int& KeyAscii, const ReglasNumero& reglas);

}  // namespace General_Functions
