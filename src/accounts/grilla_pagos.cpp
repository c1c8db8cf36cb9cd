#include "accounts/grilla_pagos.h"

#include "grid/listgrid.h"
#include "shell/frmmain.h"

namespace Grilla_Pagos {
namespace {

// A colour written #RRGGBB as the grid keeps it (blue in the high byte).
constexpr int color(unsigned rgb) { return int(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF)); }

}  // namespace

void aplicar_disenio(ListGrid& grilla) {
    grilla.SetBackColorSel(color(0x316AC5));
    grilla.SetForeColorSel(color(0xFFFFFF));
    grilla.SetThemeCustomColorFrom(color(0xCBE1FC));
    grilla.SetThemeCustomColorTo(color(0x7DA5E0));
    grilla.SetGridColor(color(0x96BEF9));
    grilla.SetFocusRectColor(color(0xFEFF96));
    grilla.SetAppearance(0);
    if (frmMain* ventana = frmMain::principal()) grilla.SetImageList(ventana->ImageList());
}

}  // namespace Grilla_Pagos
