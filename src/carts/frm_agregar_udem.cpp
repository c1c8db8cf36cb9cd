/*
 * Lets the user set how many units the price of the current article covers, and shows the price
 * per unit while the number is typed. Each showing loads the fields again through cargar(); from
 * then on textChanged drives recalcular(), and saving hands the text to guardar_unidades(),
 * refreshes the panel and accepts. The dialog runs either as a local modal object or as one
 * modeless child per main window, which is found again by its object name.
 */
#include "carts/frm_agregar_udem.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "carts/agregar_articulo.h"
#include "core/decimales.h"
#include "core/filtro_caja_texto.h"
#include "core/numeros.h"
#include "platform/dialogos.h"
#include "shell/frmmain.h"

namespace Carritos {

frmAgregarUdeM::frmAgregarUdeM(frmMain& ventana, QWidget* parent) : DialogoArticulo(ventana, parent) {
    setObjectName(QStringLiteral("frmAgregarUdeM"));
    setWindowTitle(QString::fromUtf8("Establecer Cantidad de Unidades por Precio para un Artículo"));
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(crear_marco());
    auto* fila_unidades = new QHBoxLayout;
    fila_unidades->addWidget(new QLabel(QStringLiteral("Cantidad de Unidades por Precio:"), this));
    fila_unidades->addWidget(cant_unidades);
    fila_unidades->addWidget(ud_cant_unidades);
    fila_unidades->addWidget(Text_cantxprecio);
    capa->addLayout(fila_unidades);
    auto* botones = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("Guardar"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("Volver"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    botones->addStretch();
    botones->addWidget(Command1);
    botones->addWidget(Command2);
    capa->addLayout(botones);

    General_Functions::instalar_filtro_numerico(cant_unidades, QStringLiteral("real"));
    connect(cant_unidades, &QLineEdit::textChanged, this, [this] { recalcular(); });
    connect(Command1, &QPushButton::clicked, this, &frmAgregarUdeM::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

frmAgregarUdeM::~frmAgregarUdeM() { General_Functions::soltar_manejadores(*this); }

void frmAgregarUdeM::showEvent(QShowEvent* evento) {
    // Restored from the task bar it keeps what it shows.
    if (!evento->spontaneous()) cargar();
    DialogoArticulo::showEvent(evento);
}

// The box starts at 1 and keeps it when nothing is saved. Saved units have their dot replaced by
// the local decimal separator before the numeric check, so with a comma "2.5" is tested as "2,5";
// a text that is still no number is shown as it stands.
void frmAgregarUdeM::cargar() {
    cargar_marco();
    cant_unidades->setText(QStringLiteral("1"));
    aviso_dolar();
    QString guardadas = buscar_unidades_guardadas();
    color_texto(cant_unidades, palette().color(QPalette::Text));
    if (guardadas.isEmpty()) {
        cant_unidades->setText(QStringLiteral("1"));
        return;
    }
    guardadas.replace(QLatin1Char('.'), General_Functions::separador_decimal());
    cant_unidades->setText(Numeros::es_numerico(guardadas) ? Numeros::texto_numero(Numeros::a_numero(guardadas)) : guardadas);
}

void frmAgregarUdeM::recalcular() {
    const QString unidades = cant_unidades->text();
    if (const std::optional<PrecioUnidad> p = precio_por_unidad(Text_pventa->text(), unidades)) {
        Text_cantxprecio->setText(p->redondeado + QStringLiteral(" c/u"));
        Text_cantxprecio->setToolTip(p->ayuda);
    }
    // setText() emits textChanged, so this method runs again with "1"; setting a text the box
    // already holds emits nothing, which ends the chain.
    if (debe_volver_a_uno(unidades)) cant_unidades->setText(QStringLiteral("1"));
}

void frmAgregarUdeM::Command1_Click() {
    const QString unidades = cant_unidades->text();
    if (!(Numeros::es_numerico(unidades) && Numeros::a_numero(unidades) > 0)) {
        Dialogos::instancia().mensaje(QStringLiteral("El valor del campo \"Cantidad de Unidades por Precio\" no puede ser cero o menor que cero."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Error en los datos ingresados"));
        return;
    }
    // The text itself is handed over, not the number parsed for the check above.
    guardar_unidades(VarianteGuardado::Unidades, articulo, unidades, Text_artdesc->text());
    refrescar_panel();
    accept();
}

frmAgregarUdeM& frmAgregarUdeM::compartido(frmMain& ventana) {
    // One per main window; it dies with the window.
    auto* dialogo = ventana.findChild<frmAgregarUdeM*>(QStringLiteral("frmAgregarUdeM_compartido"), Qt::FindDirectChildrenOnly);
    if (!dialogo) {
        dialogo = new frmAgregarUdeM(ventana, &ventana);
        // Replaces the name given by the constructor: a modal instance has the same parent but the
        // plain name, so findChild() cannot take it for the shared one.
        dialogo->setObjectName(QStringLiteral("frmAgregarUdeM_compartido"));
        dialogo->setWindowFlag(Qt::Window);
    }
    return *dialogo;
}

void abrir_unidades_articulo(frmMain& ventana, bool modal) {
    if (modal) {
        frmAgregarUdeM dialogo(ventana, &ventana);
        dialogo.exec();
        return;
    }
    frmAgregarUdeM& dialogo = frmAgregarUdeM::compartido(ventana);
    // An open dialog is brought forward without a reload, so what was typed in it stays; a closed
    // one loads again in showEvent().
    if (dialogo.isVisible()) {
        dialogo.raise();
        dialogo.activateWindow();
        return;
    }
    dialogo.setModal(false);
    dialogo.show();
}

}  // namespace Carritos

#include "moc_frm_agregar_udem.cpp"
