// ListGrid: colour themes. A theme writes the header colour pair and seven colour
// properties; ThemeStyle chooses how headers, caption bar and totals line are drawn.
#include <array>

#include "grid/listgrid.h"

using namespace ListGridCodigos;

namespace {

struct Esquema {
    int desde;
    int hasta;
    int backColorBkg;
    int backColorSel;
    int foreColorSel;
    int focusRectColor;
};

// Blue, Silver, Olive, grey-green and gold.
constexpr std::array<Esquema, 5> kEsquemas{{
    {0xFCE1CB, 0xE0A57D, ole(0x8000000C), 0xC56A31, 0xFFFFFF, 0x96FFFE},
    {0xFBF4F4, 0x928282, ole(0x8000000C), 0xBFB4B2, 0x000000, 0x433D39},
    {0xE1F9F7, 0x69A18B, ole(0x8000000C), 0x70A093, 0xFFFFFF, 0x96FFFE},
    {0xF2F8F8, 0x7C9F96, 0x6A7D6A, 0x778A77, 0xE1F9F7, 0x96FFFE},
    {0xA5EFFF, 0x4986A0, 0x0F4C66, 0x37748E, 0xE1EEF9, 0x96FFFE},
}};

constexpr int kTemaPropio = 5;
constexpr int kTemaAutomatico = 6;

}  // namespace

void ListGrid::SetThemeColor(int valor) {
    if (valor == m_ThemeColor) return;
    m_ThemeColor = valor;
    Notificar("ThemeColor");
    ApplyTheme();
    DrawGrid(m_RedrawOn);
}

void ListGrid::SetThemeStyle(int valor) {
    m_ThemeStyle = valor;
    Notificar("ThemeStyle");
    DrawGrid(m_RedrawOn);
}

// The pair holds plain colours: a system colour is stored as its value at the time of setting.
void ListGrid::SetThemeCustomColorFrom(int valor) {
    const int rgb = TranslateColor(valor);
    Notificar("ThemeColorFrom");
    if (m_ThemeColor == kTemaPropio) m_ThemeCustomColorFrom = rgb;
    Refresh();
}

void ListGrid::SetThemeCustomColorTo(int valor) {
    const int rgb = TranslateColor(valor);
    Notificar("ThemeColorTo");
    if (m_ThemeColor == kTemaPropio) m_ThemeCustomColorTo = rgb;
    Refresh();
}

void ListGrid::ApplyTheme() {
    if (m_ThemeColor != kTemaAutomatico) SetDefaultThemeColor(m_ThemeColor);
    else DetectThemeColor();
}

void ListGrid::DetectThemeColor() {
    GetThemeSchemeName();
    int indice = kTemaPropio;
    if (IsAppThemed()) {
        if (m_Pintura.ThemeSchemeName == QLatin1String("Metallic")) indice = 1;
        else if (m_Pintura.ThemeSchemeName == QLatin1String("HomeStead")) indice = 2;
        else indice = 0;
    }
    SetDefaultThemeColor(indice);
}

// There are no named colour schemes on this window system.
void ListGrid::GetThemeSchemeName() { m_Pintura.ThemeSchemeName = QStringLiteral("Classic"); }

bool ListGrid::IsAppThemed() const { return false; }

void ListGrid::SetDefaultThemeColor(int index) {
    if (index < 0 || index >= static_cast<int>(kEsquemas.size())) return;
    const Esquema& e = kEsquemas[static_cast<std::size_t>(index)];
    m_ThemeCustomColorFrom = e.desde;
    m_ThemeCustomColorTo = e.hasta;
    m_BackColorBkg = e.backColorBkg;
    m_BackColor = ole(0x80000005);
    m_ForeColor = ole(0x80000008);
    m_BackColorSel = e.backColorSel;
    m_ForeColorSel = e.foreColorSel;
    m_FocusRectColor = e.focusRectColor;
    m_GridColor = AdjustColor(m_ThemeCustomColorTo, 25);
    if (m_FocusRowHighlightStyle != 0) m_ForeColorSel = ole(0x80000008);
}
