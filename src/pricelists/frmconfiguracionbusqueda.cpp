/*
 * Builds a dialog from the option and list tables and keeps it in step with the stored settings.
 * Position i in the option table also indexes the boxes, picture labels and shown picture numbers,
 * and position l in the list table indexes the combos, so these must be filled in table order. The
 * constructor connects the signals first and loads the settings last: loading then refreshes
 * pictures and combos through the same handlers a click uses, while cargando_ keeps those handlers
 * from writing.
 */
#include "pricelists/frmconfiguracionbusqueda.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "core/db_functions.h"
#include "core/ini.h"
#include "grid/lista_imagenes.h"
#include "pricelists/imagenes_busqueda.h"
#include "pricelists/opciones_busqueda.h"

using Opciones_Busqueda::listas;
using Opciones_Busqueda::opciones;

FrmConfiguracionBusqueda::FrmConfiguracionBusqueda(QWidget* parent) : QDialog(parent), ImageList1_(Imagenes_Busqueda::crear()) {
    setObjectName(QStringLiteral("FrmConfiguracionBusqueda"));
    setWindowTitle(QStringLiteral("Parámetros de configuración de la Búsqueda"));
    setModal(true);

    // The combos come before the options because an option refers to its combo by position; a
    // negative position means it has none.
    for (const auto& lista : listas()) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QString::fromLatin1(lista.nombre));
        listas_.append(combo);
    }

    auto* rejilla = new QGridLayout;
    rejilla->setHorizontalSpacing(10);
    for (int i = 0; i < opciones().size(); ++i) {
        const auto& opcion = opciones().at(i);
        auto* imagen = new QLabel(this);
        imagen->setObjectName(QString::fromLatin1(opcion.imagen));
        imagen->setFixedSize(Imagenes_Busqueda::kLado, Imagenes_Busqueda::kLado);
        auto* casilla = new QCheckBox(opcion.titulo, this);
        casilla->setObjectName(QString::fromLatin1(opcion.casilla));
        rejilla->addWidget(imagen, i, 0);
        rejilla->addWidget(casilla, i, 1);
        imagenes_.append(imagen);
        // Holds the place that mostrar_imagen overwrites below; the entry must exist before that
        // call.
        mostradas_.append(0);
        casillas_.append(casilla);
        if (opcion.lista >= 0) {
            QComboBox* combo = listas_.at(opcion.lista);
            // A run of two blanks inside the caption marks the gap for the combo. Without one, or
            // with the blanks at the very start, the combo goes to the third column.
            const int blancos = opcion.titulo.indexOf(QStringLiteral("  "));
            if (blancos > 0) {
                // Placed over the blanks of the caption, after its first words.
                combo->setParent(casilla);
                QStyleOptionButton estilo;
                estilo.initFrom(casilla);
                const int indicador = casilla->style()->pixelMetric(QStyle::PM_IndicatorWidth, &estilo, casilla) +
                                      casilla->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &estilo, casilla);
                // The x position adds the indicator, its spacing, the caption's first words and 8
                // pixels: with 16, 6 and 100 it is 16 + 6 + 100 + 8 = 130.
                combo->move(indicador + casilla->fontMetrics().horizontalAdvance(opcion.titulo.left(blancos)) + 8, 0);
                combo->setFixedWidth(casilla->fontMetrics().horizontalAdvance(QStringLiteral("10000")) + 44);
                // The combo is now a child of the box and is clipped to it, so the box must be at
                // least as tall.
                casilla->setMinimumHeight(combo->sizeHint().height());
                // Changing a widget's parent hides it, so it has to be shown again.
                combo->show();
            } else {
                rejilla->addWidget(combo, i, 2);
            }
            // This and the unticked picture below match a new, unticked box. Loading an unticked
            // state emits no toggled signal, so nothing else would set them.
            combo->setEnabled(false);
        }
        mostrar_imagen(i, opcion.imagen_sin_marcar);
        connect(casilla, &QCheckBox::toggled, this, [this, i](bool) { Check_Click(i); });
    }
    rejilla->setColumnStretch(1, 1);
    for (int l = 0; l < listas().size(); ++l) {
        // The other lists are stored only when their option is ticked, in Check_Click.
        if (listas().at(l).guarda_al_elegir)
            connect(listas_.at(l), &QComboBox::currentIndexChanged, this, [this, l](int) { Combo_Click(l); });
    }

    auto* volver = new QPushButton(QStringLiteral("Volver"), this);
    volver->setObjectName(QStringLiteral("cmd_volver"));
    connect(volver, &QPushButton::clicked, this, &QDialog::accept);
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(volver);

    auto* disposicion = new QVBoxLayout(this);
    disposicion->addLayout(rejilla);
    disposicion->addSpacing(8);
    disposicion->addLayout(pie);

    Form_Load();
}

FrmConfiguracionBusqueda::~FrmConfiguracionBusqueda() = default;

void FrmConfiguracionBusqueda::mostrar(QWidget* dueno) {
    // The dialog lives only for this call, so each opening reads the stored settings afresh.
    FrmConfiguracionBusqueda dialogo(dueno);
    dialogo.exec();
}

void FrmConfiguracionBusqueda::Form_Load() {
    // Filling the combos and ticking the boxes emits the same signals as the user does; the flag
    // keeps those from being written back as changes.
    cargando_ = true;
    for (int l = 0; l < listas().size(); ++l) {
        const auto& lista = listas().at(l);
        DB_Functions::llenar_combo(QString(), listas_.at(l), QString::fromLatin1(lista.items_fijos), DB_Functions::kSelectorListas);
        listas_.at(l)->setCurrentText(INI_Functions::leer_parametro_ini(QString::fromLatin1(lista.clave)));
    }
    for (int i = 0; i < opciones().size(); ++i) {
        // A value that is not a state a box can take leaves the box as it is.
        const auto estado = Opciones_Busqueda::estado_guardado(INI_Functions::leer_parametro_ini(QString::fromLatin1(opciones().at(i).clave)));
        // If this changes the box, toggled runs Check_Click, which sets the picture and enables
        // the combo.
        if (estado) casillas_.at(i)->setChecked(*estado);
    }
    cargando_ = false;
}

void FrmConfiguracionBusqueda::Check_Click(int i) {
    const auto& opcion = opciones().at(i);
    const bool marcada = casillas_.at(i)->isChecked();
    if (!cargando_) INI_Functions::grabar_parametro_ini(QString::fromLatin1(opcion.clave), marcada ? QStringLiteral("1") : QStringLiteral("0"));
    mostrar_imagen(i, marcada ? opcion.imagen_marcada : opcion.imagen_sin_marcar);
    if (opcion.lista < 0) return;
    QComboBox* combo = listas_.at(opcion.lista);
    combo->setEnabled(marcada);
    // Ticking also stores the list's current text, so the setting matches what the combo shows
    // even if the user never touches it. Unticking leaves the stored list value alone.
    if (marcada && !cargando_) INI_Functions::grabar_parametro_ini(QString::fromLatin1(listas().at(opcion.lista).clave), combo->currentText());
}

void FrmConfiguracionBusqueda::Combo_Click(int l) {
    if (cargando_) return;
    INI_Functions::grabar_parametro_ini(QString::fromLatin1(listas().at(l).clave), listas_.at(l)->currentText());
}

void FrmConfiguracionBusqueda::mostrar_imagen(int i, int imagen) {
    // Recorded along with the pixmap so that imagen_mostrada reports what the label shows.
    mostradas_[i] = imagen;
    imagenes_.at(i)->setPixmap(ImageList1_->imagen(imagen));
}

#include "moc_frmconfiguracionbusqueda.cpp"
