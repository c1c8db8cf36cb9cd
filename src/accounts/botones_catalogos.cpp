/*
 * Adds two buttons to the configuration page, each opening its catalogue window. The row that
 * already holds the search-settings button is looked for first, and the new buttons go at its end;
 * the page's own layout serves when no such row turns up.
 */
#include "accounts/botones_catalogos.h"

#include <QBoxLayout>
#include <QPushButton>

#include "accounts/frmdestinosdepago.h"
#include "accounts/frmmediosdepago.h"
#include "shell/frmmain.h"

namespace Botones_Catalogos {

namespace {

// The row of buttons under the rules box, or the page's own layout when it has no such row.
QBoxLayout* fila_de_botones(QWidget& pagina) {
    if (auto* busqueda = pagina.findChild<QPushButton*>(QStringLiteral("Command_configurarBusqueda"))) {
        // indexOf sees only a layout's direct items, so the match is the innermost row holding the
        // button, not a layout around it.
        for (QBoxLayout* fila : pagina.findChildren<QBoxLayout*>())
            if (fila->indexOf(busqueda) >= 0) return fila;
    }
    if (!pagina.layout()) new QVBoxLayout(&pagina);
    // Null when the page's layout is not a box layout (a grid, for instance); ubicar then adds
    // nothing.
    return qobject_cast<QBoxLayout*>(pagina.layout());
}

}  // namespace

void ubicar(frmMain& ventana) {
    QWidget* pagina = ventana.pagina_SSTab1(frmMain::kConfiguracion);
    // The object name set below marks the work as done, so a second call adds no duplicates.
    if (pagina->findChild<QPushButton*>(QStringLiteral("Command_configurarmediosdepago"))) return;
    QBoxLayout* fila = fila_de_botones(*pagina);
    if (!fila) return;

    auto* medios = new QPushButton(QStringLiteral("Configurar Medios de Pago"), pagina);
    medios->setObjectName(QStringLiteral("Command_configurarmediosdepago"));
    QObject::connect(medios, &QPushButton::clicked, &ventana, [&ventana] { frmMediosDePago::mostrar(&ventana); });
    auto* destinos = new QPushButton(QStringLiteral("Configurar Destinos de Dinero"), pagina);
    destinos->setObjectName(QStringLiteral("Command_destinos_pago"));
    QObject::connect(destinos, &QPushButton::clicked, &ventana, [&ventana] { FrmDestinosDePago::mostrar(&ventana); });

    // Before the row's closing stretch, when it has one.
    int posicion = fila->count();
    // With four items, the last a stretch, the position drops from 4 to 3: the buttons take 3 and
    // 4 and the stretch moves to 5.
    if (posicion > 0 && fila->itemAt(posicion - 1)->spacerItem()) --posicion;
    fila->insertWidget(posicion, medios);
    fila->insertWidget(posicion + 1, destinos);
}

}  // namespace Botones_Catalogos
