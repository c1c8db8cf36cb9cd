/*
 * Moves the window's existing rule controls onto the configuration page and loads what they show.
 * ubicar_cuadro_reglas does the layout once; Inicializar_cuadro_reglas does the load, setting up
 * the grid and the supplier list and giving the optional warning about unused discounts. Both take
 * the controls from the window and keep no state of their own; the behaviour of the box comes from
 * CuadroReglas.
 */
#include "pricelists/ubicacion_cuadro_reglas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/db_functions.h"
#include "core/errores.h"
#include "core/ini.h"
#include "core/numeros.h"
#include "grid/listgrid.h"
#include "pricelists/cuadro_reglas.h"
#include "pricelists/frmconfiguracionbusqueda.h"
#include "shell/frmmain.h"

namespace Tab_Listas {
namespace {

// The add and delete buttons' pictures: a green plus, a red cross.
QIcon dibujar_boton(bool agregar) {
    QPixmap imagen(20, 20);
    // A new pixmap holds undefined pixels until it is filled.
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    // The round caps add half the pen width, 1.75, at both ends: the plus drawn from 3 to 17
    // covers 1.25 to 18.75 and so fits the 20 pixel picture.
    p.setPen(QPen(agregar ? QColor(30, 140, 50) : QColor(190, 40, 40), 3.5, Qt::SolidLine, Qt::RoundCap));
    if (agregar) {
        p.drawLine(QPointF(10, 3), QPointF(10, 17));
        p.drawLine(QPointF(3, 10), QPointF(17, 10));
    } else {
        p.drawLine(QPointF(4, 4), QPointF(16, 16));
        p.drawLine(QPointF(16, 4), QPointF(4, 16));
    }
    return QIcon(imagen);
}

// Rounds before comparing, so 0.8 and 1.4 count as 1 while 1.6 gives 2 and does not. Text that is
// not a number counts as no.
bool vale_uno(const QString& valor) { return Numeros::es_numerico(valor) && std::nearbyint(Numeros::a_numero(valor)) == 1; }

}  // namespace

void ubicar_cuadro_reglas(frmMain& ventana) {
    QWidget* pagina = ventana.pagina_SSTab1(frmMain::kConfiguracion);
    // The layout set near the end of this function marks the page as done, so a second call stops
    // here and moves nothing twice.
    if (pagina->layout()) return;

    auto* agregar = new QGroupBox(QStringLiteral("Agregar "), pagina);
    agregar->setObjectName(QStringLiteral("form_Operaciones_5"));
    auto* filas = new QGridLayout(agregar);
    const QStringList rotulos = {QStringLiteral("Proveedor"), QStringLiteral("Grupo"), QStringLiteral("Artículo"),
                                 QStringLiteral("Descuento"), QStringLiteral("Ganancia")};
    // Same order as rotulos: the loop pairs label and control by index.
    QWidget* const controles[] = {ventana.Combo_proveedor(), ventana.Combo_grupo(), ventana.Combo_articulo(),
                                  ventana.agregar_Descuento(), ventana.agregar_ganancia()};
    for (int i = 0; i < rotulos.size(); ++i) {
        filas->addWidget(new QLabel(rotulos.at(i), agregar), 0, i);
        filas->addWidget(controles[i], 1, i);
        // A layout does not show a control that was hidden explicitly, so each one is shown here.
        controles[i]->show();
    }
    // The width follows these 18 characters and not the longest entry, so a long article name
    // cannot stretch the row.
    for (QComboBox* combo : {ventana.Combo_proveedor(), ventana.Combo_grupo(), ventana.Combo_articulo()}) {
        combo->setMinimumContentsLength(18);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    filas->setColumnStretch(2, 2);
    filas->setColumnStretch(1, 1);
    filas->setColumnStretch(0, 1);
    ventana.agregar_Descuento()->setMaximumWidth(110);
    ventana.agregar_ganancia()->setMaximumWidth(110);
    QPushButton* botones[] = {ventana.Command_agregar_provedor(), ventana.Command_borrar_provedor()};
    const QString ayudas[] = {QStringLiteral("Agregar"), QStringLiteral("Eliminar")};
    for (int b = 0; b < 2; ++b) {
        botones[b]->setIcon(dibujar_boton(b == 0));
        botones[b]->setIconSize(QSize(20, 20));
        botones[b]->setToolTip(ayudas[b]);
        filas->addWidget(botones[b], 1, 5 + b);
        botones[b]->show();
    }

    auto* marco = new QGroupBox(QStringLiteral("Descuentos y ganancias por proveedor"), pagina);
    auto* dentro = new QVBoxLayout(marco);
    dentro->addWidget(ventana.DataGridViewProveedores());
    ventana.DataGridViewProveedores()->show();

    auto* busqueda = new QPushButton(QStringLiteral("Configurar Búsqueda"), pagina);
    busqueda->setObjectName(QStringLiteral("Command_configurarBusqueda"));
    QObject::connect(busqueda, &QPushButton::clicked, &ventana, [&ventana] { FrmConfiguracionBusqueda::mostrar(&ventana); });
    auto* pie = new QHBoxLayout;
    pie->addWidget(busqueda);
    pie->addStretch(1);

    auto* disposicion = new QVBoxLayout(pagina);
    disposicion->addWidget(agregar);
    disposicion->addWidget(marco, 1);
    disposicion->addLayout(pie);

    CuadroReglas::de(ventana);
}

void Inicializar_cuadro_reglas(frmMain& ventana) {
    // When the page already had a layout, ubicar_cuadro_reglas returned before its own call to
    // this, so the load asks for the box itself.
    CuadroReglas::de(ventana);
    Inicializar_grilla_reglas(*ventana.DataGridViewProveedores());
    DB_Functions::llenar_combo(QStringLiteral("SELECT DISTINCT Proveedor FROM xls_proveedores ORDER BY Proveedor"), ventana.Combo_proveedor(),
                               QString(), DB_Functions::kSelectorListas);
    // Only the setting and the warning are covered: a failure in the grid or the supplier list
    // above still reaches the caller.
    try {
        if (vale_uno(INI_Functions::leer_parametro_ini(QStringLiteral("advertencia_descuentos_no_utilizados")))) advertir_descuentos_sin_grupo();
    } catch (const std::exception&) {
        // The warning is a courtesy of the load: its failure ends it without a message.
    }
}

}  // namespace Tab_Listas
