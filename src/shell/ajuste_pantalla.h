#pragma once
// Where a window goes on a screen that may be smaller than the window was designed for.
#include <QMargins>
#include <QRect>
#include <QSize>

namespace Ajuste_Pantalla {

// The geometry (without the frame) of a window of `deseado` size whose frame adds `marco`,
// on a screen whose free area (without panels and task bars) is `disponible`: the wanted
// size where it fits, cut down to the free area where it does not, never below `minimo`;
// the whole window, frame included, centred in the free area.
QRect geometria(const QSize& deseado, const QSize& minimo, const QMargins& marco, const QRect& disponible);

}  // namespace Ajuste_Pantalla
