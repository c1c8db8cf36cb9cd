#pragma once
// Number cells typed in a grid's edit box: each key judged as in a number box
// (General_Functions::juzgar_tecla_numero) against what the edit box holds. A key that
// would change the meaning of the number ends the edit with the cell as it was, and says
// why; a letter is dropped with a notice. The edit ends as a number box's entry does: the
// text becomes the number it means, or it is refused the same way.
#include "core/filtros_teclado.h"

class ListGrid;

namespace General_Functions {

// For a grid's EditKeyPress handler (it sees the edit box before the key goes in, also when
// the key opens the edit): KeyAscii is left, changed into the character the edit box types,
// or set to 0. After a refusal the cell takes no character until Backspace, another cell or
// a new edit (a click, a double click, F2, Enter) or the focus leaves the grid.
void filtrar_tecla_celda_numerica(ListGrid& grilla, int& KeyAscii, const ReglasNumero& reglas);

// For the AfterEdit handler of the current cell: true with `texto` made the number it means
// in the cell's form ("1.234" is 1234, "12.5" is 12,5); false when it is no number the cell
// takes ("12.5" in a cell of whole numbers): the cell is refused as after a refused key and
// the caller keeps its old text.
bool tomar_numero_celda(ListGrid& grilla, QString& texto, const ReglasNumero& reglas);

}  // namespace General_Functions
