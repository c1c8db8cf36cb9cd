/*
 * Builds the payments tab and ties it to calls registered elsewhere. crear lays out the search
 * row, ten action buttons and the list, with the search box and the buttons disabled. enlazar then
 * reads the controls through ventana.pagos(), enables those that can act at once and connects
 * them. A button's index is the link between its icon, its object name and its registered call.
 */
#include "shell/solapa_egresos.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/filtro_caja_texto.h"
#include "core/regional.h"
#include "grid/listgrid.h"
#include "shell/frmmain.h"

namespace Solapa_Egresos {
namespace {

// Takes a QString because the action buttons' names are put together at run time from their index.
template <class T>
T* crear_control(QWidget* padre, const QString& nombre) {
    auto* control = new T(padre);
    control->setObjectName(nombre);
    return control;
}

// The short date format is read once, when the control is made; a later change of the regional
// formats does not reach it.
QDateEdit* selector_fecha(QWidget* padre, const char* nombre) {
    auto* d = crear_control<QDateEdit>(padre, QString::fromLatin1(nombre));
    d->setCalendarPopup(true);
    d->setDisplayFormat(Regional::formatos().fecha_corta);
    return d;
}

}  // namespace

ControlesPagos crear(QWidget* pagina) {
    ControlesPagos c;
    auto* disposicion = new QVBoxLayout(pagina);

    auto* buscar = new QGroupBox(QStringLiteral(" Buscar"), pagina);
    auto* fila = new QHBoxLayout(buscar);
    c.Text_Pagos_buscar = crear_control<QLineEdit>(buscar, QStringLiteral("Text_Pagos_buscar"));
    c.Check_Pagos_solo_Impagos = crear_control<QCheckBox>(buscar, QStringLiteral("Check_Pagos_solo_Impagos"));
    c.Check_Pagos_solo_Impagos->setText(QStringLiteral("Sólo Impagos"));
    c.DTPicker_Pagos_desde = selector_fecha(buscar, "DTPicker_Pagos_desde");
    c.DTPicker_Pagos_hasta = selector_fecha(buscar, "DTPicker_Pagos_hasta");
    fila->addWidget(c.Text_Pagos_buscar, 1);
    fila->addWidget(c.Check_Pagos_solo_Impagos);
    fila->addWidget(new QLabel(QStringLiteral("Desde"), buscar));
    fila->addWidget(c.DTPicker_Pagos_desde);
    fila->addWidget(new QLabel(QStringLiteral("Hasta"), buscar));
    fila->addWidget(c.DTPicker_Pagos_hasta);

    auto* acciones = new QGroupBox(QStringLiteral(" Acciones "), pagina);
    auto* botones = new QHBoxLayout(acciones);
    const QStyle* estilo = pagina->style();
    struct Boton {
        QStyle::StandardPixmap imagen;
        const char* texto;
        const char* ayuda;
    };
    // The position in this table is the button's identity: entry 8, "Agregar Pago", becomes
    // Pagos_Acciones_8 and runs call 8. Reordering entries would also mean changing the registered
    // calls and the indexes singled out in enlazar.
    const std::array<Boton, 10> disenio = {{
        {QStyle::SP_FileDialogDetailedView, "", "Imprimir"},
        {QStyle::SP_DialogSaveButton, "", "Exportar"},
        {QStyle::SP_MessageBoxInformation, "", "Enviar por mail"},
        {QStyle::SP_TrashIcon, "", "Eliminar Gasto o Factura"},
        {QStyle::SP_FileDialogContentsView, "Buscar", ""},
        {QStyle::SP_FileDialogNewFolder, "", "Agregar un Gasto"},
        {QStyle::SP_FileDialogInfoView, "", "Modificar Gasto o Factura"},
        {QStyle::SP_FileIcon, "", "Agregar una Factura"},
        {QStyle::SP_DialogApplyButton, "", "Agregar Pago"},
        {QStyle::SP_BrowserReload, "", "Agregar Transferencia"},
    }};
    for (int i = 0; i < 10; ++i) {
        QPushButton* b = crear_control<QPushButton>(acciones, QStringLiteral("Pagos_Acciones_%1").arg(i));
        b->setIcon(estilo->standardIcon(disenio[i].imagen));
        // Entry 4 has a text and no tooltip, the others a tooltip and no text; an empty string
        // leaves that part blank.
        b->setText(QString::fromUtf8(disenio[i].texto));
        b->setToolTip(QString::fromUtf8(disenio[i].ayuda));
        b->setEnabled(false);  // until its call is registered
        botones->addWidget(b);
        c.Pagos_Acciones[i] = b;
    }
    botones->addStretch(1);

    auto* egresos = new QGroupBox(QStringLiteral(" Egresos"), pagina);
    auto* columna = new QVBoxLayout(egresos);
    c.DataGridViewPagos = crear_control<ListGrid>(egresos, QStringLiteral("DataGridViewPagos"));
    columna->addWidget(c.DataGridViewPagos);

    disposicion->addWidget(buscar);
    disposicion->addWidget(acciones);
    // The list takes the spare height, while the two groups above keep theirs.
    disposicion->addWidget(egresos, 1);
    c.Text_Pagos_buscar->setEnabled(false);
    return c;
}

// Needs the calls registered beforehand, as it reads the enabled state once, and should run once
// per window, or each click would act twice.
void enlazar(frmMain& ventana) {
    const ControlesPagos& c = ventana.pagos();
    const Enganches_frmMain& e = frmMain::enganches();
    frmMain* v = &ventana;

    c.Text_Pagos_buscar->setEnabled(static_cast<bool>(e.buscar_pagos));
    // buscar_pagos is looked up at each key and gets the code by reference, so it can change it
    // for the filter.
    General_Functions::instalar_filtro_teclas(c.Text_Pagos_buscar, [v](const QString&, int& codigo) {
        if (frmMain::enganches().buscar_pagos) frmMain::enganches().buscar_pagos(*v, codigo);
    });
    for (int i = 0; i < 10; ++i) {
        // 3, 6 and 8 act on the selected row: the list's selection enables them.
        const bool conFila = i == 3 || i == 6 || i == 8;
        // With every call registered, button 5 is enabled here but button 3 stays disabled, since
        // no row has been chosen yet.
        c.Pagos_Acciones[i]->setEnabled(!conFila && static_cast<bool>(e.Pagos_Acciones[i]));
        // The index is captured by value, so each button keeps its own; a reference to the loop
        // variable would dangle once the loop ends.
        QObject::connect(c.Pagos_Acciones[i], &QPushButton::clicked, v, [v, i] {
            const Enganches_frmMain::Paso& paso = frmMain::enganches().Pagos_Acciones[i];
            if (paso) paso(*v);
        });
    }
    // The registered call has to switch buttons 3, 6 and 8 on and off with the selection, as
    // nothing else in this function enables them.
    c.DataGridViewPagos->eventos.SelectionChanged = [v] {
        if (frmMain::enganches().DataGridViewPagos_SelectionChanged) frmMain::enganches().DataGridViewPagos_SelectionChanged(*v);
    };
}

}  // namespace Solapa_Egresos
