/*
 * Paints a cross and a padlock on the blank canvas that ImageList_tabs gives and gathers them in
 * one list, which users index by constant. It also closes the load of a grid. There, drawing is
 * switched back on first, and the remaining steps run just when the grid has rows.
 */
#include "accounts/grilla_catalogo.h"

#include <QPainter>
#include <QPixmap>

#include "grid/letra_grilla.h"
#include "grid/lista_imagenes.h"
#include "grid/listgrid.h"
#include "shell/imagelist_tabs.h"

namespace Grilla_Catalogo {
namespace {

// A red cross: the row can be deleted.
QPixmap cruz() {
    QPixmap p = ImageList_tabs::lienzo();
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
    pintor.drawLine(QPointF(4, 4), QPointF(12, 12));
    pintor.drawLine(QPointF(12, 4), QPointF(4, 12));
    return p;
}

// A grey padlock: a fixed row.
QPixmap candado() {
    QPixmap p = ImageList_tabs::lienzo();
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(QColor(90, 90, 90), 1.6));
    pintor.setBrush(Qt::NoBrush);
    // Angles count in sixteenths of a degree, so 180 * 16 is half a turn: from (11, 6) over the
    // top to (5, 6), the points where the two side lines start.
    pintor.drawArc(QRectF(5, 2, 6, 8), 0, 180 * 16);
    pintor.drawLine(QPointF(5, 6), QPointF(5, 8));
    pintor.drawLine(QPointF(11, 6), QPointF(11, 8));
    pintor.setBrush(QColor(150, 150, 150));
    pintor.drawRoundedRect(QRectF(3.5, 7.5, 9, 7), 1.5, 1.5);
    return p;
}

}  // namespace

std::shared_ptr<ListaImagenes> crear_imagenes() {
    auto lista = std::make_shared<ListaImagenes>(QSize(ImageList_tabs::kLado, ImageList_tabs::kLado));
    // The order of adding has to agree with kImagenBorrable (1) and kImagenFija (2).
    lista->agregar(cruz(), QStringLiteral("borrable"));
    lista->agregar(candado(), QStringLiteral("fija"));
    return lista;
}

void terminar_carga(ListGrid& grilla) {
    // Stands before the empty check so that a grid without rows gets its drawing back too.
    grilla.SetRedraw(true);
    if (grilla.Rows() == 0) return;
    General_Functions::aplicar_tamanio_letra_grilla(grilla);
    grilla.ColForceFit();
    grilla.Refresh();
    grilla.setFocus();  // refused while the dialog is hidden, which is fine
    grilla.SelectedClearAll();
    grilla.SetRowSelected(0, true);
}

}  // namespace Grilla_Catalogo
