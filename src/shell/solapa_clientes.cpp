/*
 * Builds the clients and suppliers tab and ties it to calls registered elsewhere. crear makes the
 * widgets under the page and hands back their pointers, and enlazar later reads them through
 * ventana.clipro(), so the window must hold them by then. Signals go to small handlers that look
 * up the registered call in frmMain::enganches() when they fire and do nothing if it is empty.
 * Whether the search and add controls are enabled, however, is decided once, when enlazar runs.
 */
#include "shell/solapa_clientes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/filtro_caja_texto.h"
#include "grid/listgrid.h"
#include "platform/comprobacion_salida.h"
#include "shell/frmmain.h"

namespace Solapa_Clientes {
namespace {

// The parent owns the new control, so the pointers gathered in ControlesClipro must not be deleted
// by hand. The object name repeats the member's name, which lets Qt lookups by name find the
// control.
template <class T>
T* crear_control(QWidget* padre, const char* nombre) {
    auto* control = new T(padre);
    control->setObjectName(QString::fromLatin1(nombre));
    return control;
}

// Without a text the button shows only its icon, which is why crear gives such buttons a tooltip.
QPushButton* boton(QWidget* padre, const char* nombre, QStyle::StandardPixmap imagen, const QString& texto = QString()) {
    auto* b = crear_control<QPushButton>(padre, nombre);
    b->setIcon(padre->style()->standardIcon(imagen));
    if (!texto.isEmpty()) b->setText(texto);
    return b;
}

}  // namespace

// Qt's default tab order follows the order in which the controls are created, so moving a block
// here also changes how the keyboard walks through the tab.
ControlesClipro crear(QWidget* pagina) {
    ControlesClipro c;
    auto* disposicion = new QHBoxLayout(pagina);

    auto* listado = new QGroupBox(QStringLiteral("Listado de Clientes y Proveedores"), pagina);
    auto* columna = new QVBoxLayout(listado);
    auto* busqueda = new QHBoxLayout;
    c.Command_addClipro = boton(listado, "Command_addClipro", QStyle::SP_FileDialogNewFolder);
    c.Command_addClipro->setToolTip(QStringLiteral("Agregar Cliente / Proveedor"));
    c.Combo_clienteoproveedor = crear_control<QComboBox>(listado, "Combo_clienteoproveedor");
    c.Combo_clienteoproveedor->setMinimumContentsLength(20);
    c.Text_clienteproveedorbuscar = crear_control<QLineEdit>(listado, "Text_clienteproveedorbuscar");
    c.Command_buscarClipro = crear_control<QPushButton>(listado, "Command_buscarClipro");
    c.Command_buscarClipro->setText(QStringLiteral("Buscar"));
    c.Command_buscarClipro->setToolTip(QStringLiteral("Buscar artículo"));
    busqueda->addWidget(c.Command_addClipro);
    busqueda->addWidget(c.Combo_clienteoproveedor);
    // The only stretch in this row: the text box takes the spare width and its neighbours keep
    // their own.
    busqueda->addWidget(c.Text_clienteproveedorbuscar, 1);
    busqueda->addWidget(c.Command_buscarClipro);
    columna->addLayout(busqueda);
    c.ListGrid_clipro = crear_control<ListGrid>(listado, "ListGrid_clipro");
    columna->addWidget(c.ListGrid_clipro, 1);
    // Together with the 2 given to the panel below, this shares the width 3 to 2: about 600 and
    // 400 of 1000 pixels, as far as minimum sizes allow.
    disposicion->addWidget(listado, 3);

    auto* panel = new QGroupBox(QStringLiteral("Cliente / Proveedor"), pagina);
    auto* rejilla = new QGridLayout(panel);
    int fila = 0;
    // Adds one label and control pair and moves on to the next row, as fila is captured by
    // reference. The control spans columns 1 and 2 so that its edges line up with the document
    // row, which fills those columns with two controls. The label's pointer is handed back only
    // when etiqueta is given.
    const auto renglon = [&](const QString& rotulo, QWidget* control, QLabel** etiqueta = nullptr) {
        auto* l = new QLabel(rotulo, panel);
        l->setBuddy(control);
        if (etiqueta) *etiqueta = l;
        rejilla->addWidget(l, fila, 0);
        rejilla->addWidget(control, fila, 1, 1, 2);
        ++fila;
    };
    c.Text_tipocliente = crear_control<QLineEdit>(panel, "Text_tipocliente");
    // Read-only stops typing, but text set by code still emits textChanged, which enlazar connects
    // for this box too.
    c.Text_tipocliente->setReadOnly(true);
    renglon(QStringLiteral("Tipo"), c.Text_tipocliente);
    c.Text_razonsocialcliente = crear_control<QLineEdit>(panel, "Text_razonsocialcliente");
    renglon(QStringLiteral("Razón Social"), c.Text_razonsocialcliente);
    c.Combo_tipodocCliente = crear_control<QComboBox>(panel, "Combo_tipodocCliente");
    c.TextBox_doccliente = crear_control<QLineEdit>(panel, "TextBox_doccliente");
    // Laid out by hand because renglon takes a single control; fila must then be advanced here, or
    // the next row would land on top of this one.
    auto* rotuloDoc = new QLabel(QStringLiteral("Tipo y nro Doc"), panel);
    rotuloDoc->setBuddy(c.Combo_tipodocCliente);
    rejilla->addWidget(rotuloDoc, fila, 0);
    rejilla->addWidget(c.Combo_tipodocCliente, fila, 1);
    rejilla->addWidget(c.TextBox_doccliente, fila, 2);
    ++fila;
    c.Combo_tipoivaCliente = crear_control<QComboBox>(panel, "Combo_tipoivaCliente");
    renglon(QStringLiteral("Posicion frente al IVA"), c.Combo_tipoivaCliente);
    c.TextBox_domicilioCliente = crear_control<QLineEdit>(panel, "TextBox_domicilioCliente");
    renglon(QStringLiteral("Domicilio"), c.TextBox_domicilioCliente);
    c.TextBox_localidadCliente = crear_control<QLineEdit>(panel, "TextBox_localidadCliente");
    renglon(QStringLiteral("Localidad"), c.TextBox_localidadCliente);
    c.TextBox_descuentoCliente = crear_control<QLineEdit>(panel, "TextBox_descuentoCliente");
    renglon(QStringLiteral("Descuento"), c.TextBox_descuentoCliente, &c.Label_descuentoCliente);
    c.Label_descuentoCliente->setObjectName(QStringLiteral("Label_descuentoCliente"));
    c.TextBox_emailCliente = crear_control<QLineEdit>(panel, "TextBox_emailCliente");
    renglon(QStringLiteral("Email"), c.TextBox_emailCliente);
    c.TextBox_telefono = crear_control<QLineEdit>(panel, "TextBox_telefono");
    renglon(QStringLiteral("Teléfono"), c.TextBox_telefono);

    auto* botones = new QHBoxLayout;
    c.Command_clipro_salvar = boton(panel, "Command_clipro_salvar", QStyle::SP_DialogSaveButton);
    c.Command_clipro_salvar->setToolTip(QStringLiteral("Salvar Cliente / Proveedor"));
    c.Command_clipro_borrar = boton(panel, "Command_clipro_borrar", QStyle::SP_TrashIcon);
    c.Command_clipro_borrar->setToolTip(QStringLiteral("Eliminar Cliente / Proveedor"));
    // enlazar leaves these two disabled even when their calls are registered; enabling them is up
    // to the tab's registered calls.
    c.Command_clipro_salvar->setEnabled(false);
    c.Command_clipro_borrar->setEnabled(false);
    botones->addStretch(1);
    botones->addWidget(c.Command_clipro_salvar);
    botones->addWidget(c.Command_clipro_borrar);
    // Nine rows stand above, 0 to 8, so the buttons go in row 9 and the increment leaves fila at
    // 10. That empty row takes the spare height and keeps the fields together at the top.
    rejilla->addLayout(botones, fila++, 0, 1, 3);
    rejilla->setRowStretch(fila, 1);
    rejilla->setColumnStretch(2, 1);
    disposicion->addWidget(panel, 2);

    // Until the tab's calls are registered nothing on it acts.
    for (QWidget* w : {static_cast<QWidget*>(c.Command_addClipro), static_cast<QWidget*>(c.Command_buscarClipro),
                       static_cast<QWidget*>(c.Text_clienteproveedorbuscar)})
        w->setEnabled(false);
    return c;
}

// Run this after the calls are registered, since the enabled state is read only here, and once per
// window: a second run would connect the signals again and each click would act twice.
void enlazar(frmMain& ventana) {
    const ControlesClipro& c = ventana.clipro();
    Enganches_frmMain& e = frmMain::enganches();
    frmMain* v = &ventana;
    // Makes a handler that keeps the window and which member to call, not the function itself. A
    // call registered or replaced after linking is therefore the one that runs.
    const auto paso = [v](Enganches_frmMain::Paso Enganches_frmMain::*miembro) {
        return [v, miembro] {
            const Enganches_frmMain::Paso& p = frmMain::enganches().*miembro;
            if (p) p(*v);
        };
    };

    const bool busca = static_cast<bool>(e.buscar_clipro);
    c.Command_buscarClipro->setEnabled(busca);
    c.Text_clienteproveedorbuscar->setEnabled(busca);
    c.Command_addClipro->setEnabled(static_cast<bool>(e.Command_addClipro_Click));

    // The key code is passed on by reference, so a change buscar_clipro makes to it reaches the
    // filter.
    General_Functions::instalar_filtro_teclas(c.Text_clienteproveedorbuscar, [v](const QString&, int& codigo) {
        if (frmMain::enganches().buscar_clipro) frmMain::enganches().buscar_clipro(*v, codigo);
    });
    QObject::connect(c.Command_buscarClipro, &QPushButton::clicked, v, [v] {
        // 13 is the carriage return code: a click searches as if Enter had been pressed in the
        // text box.
        int enter = 13;
        if (frmMain::enganches().buscar_clipro) frmMain::enganches().buscar_clipro(*v, enter);
    });
    QObject::connect(c.Command_addClipro, &QPushButton::clicked, v, paso(&Enganches_frmMain::Command_addClipro_Click));
    QObject::connect(c.Command_clipro_borrar, &QPushButton::clicked, v, paso(&Enganches_frmMain::eliminar_clipro));
    QObject::connect(c.Command_clipro_salvar, &QPushButton::clicked, v, paso(&Enganches_frmMain::modificar_clipro));
    // An assignment rather than a connection: it replaces a handler set on the list before.
    c.ListGrid_clipro->eventos.SelectionChanged = paso(&Enganches_frmMain::ListGrid_clipro_selection_changed);

    // textChanged also fires when code fills a box, not just on typing, so loading a record runs
    // this call as well, once for each box whose text changes.
    const auto habilitar = paso(&Enganches_frmMain::habilitar_salvar_clipro);
    for (QLineEdit* caja : {c.Text_tipocliente, c.Text_razonsocialcliente, c.TextBox_doccliente, c.TextBox_domicilioCliente,
                            c.TextBox_localidadCliente, c.TextBox_descuentoCliente, c.TextBox_emailCliente, c.TextBox_telefono})
        QObject::connect(caja, &QLineEdit::textChanged, v, habilitar);
    // This signal also fires when code changes the selection, including when the first item added
    // to an empty combo becomes the current one.
    QObject::connect(c.Combo_tipodocCliente, &QComboBox::currentIndexChanged, v, habilitar);
    // The VAT combo has its own call, so a change here does not run habilitar_salvar_clipro by
    // itself.
    QObject::connect(c.Combo_tipoivaCliente, &QComboBox::currentIndexChanged, v, paso(&Enganches_frmMain::Combo_tipoivaCliente_Click));

    using Comprobar = std::function<bool(frmMain&)> Enganches_frmMain::*;
    // Wraps a check that answers yes or no; with none registered the answer is true, so a missing
    // check does not object to the value.
    const auto al_salir = [v](QWidget* caja, Comprobar miembro) {
        ComprobacionSalida::instalar(caja, [v, miembro] {
            const auto& comprobar = frmMain::enganches().*miembro;
            return comprobar ? comprobar(*v) : true;
        });
    };
    General_Functions::instalar_filtro_numerico(c.TextBox_descuentoCliente, QStringLiteral("real"));
    al_salir(c.TextBox_descuentoCliente, &Enganches_frmMain::TextBox_descuentoCliente_Validate);
    al_salir(c.TextBox_doccliente, &Enganches_frmMain::TextBox_doccliente_Validate);
}

}  // namespace Solapa_Clientes
