#pragma once
// The "Inicio" tab: the program's end-user licence agreement and the date of the lists.
#include <QString>

class frmMain;

namespace Contrato {

// The whole agreement as Label1 shows it: the title line, then each paragraph after
// one or two line breaks.
QString texto_contrato();

}  // namespace Contrato

// Label1 gets the agreement; text_uactualizacion the lists' "FECHA" parameter exactly as
// stored ("" when the lists lack it or cannot be read).
void cargar_contrato_y_fecha(frmMain& ventana);
