// ListGrid: its saved settings. One table lists every saved property with its key, its
// kind, its default and its place in the order of writing; loading reads the table in its
// order straight into the fields (no setter runs, no change is reported) and then brings
// the grid into its loaded state; saving writes the table in the order of writing.
#include "grid/listgrid_persistencia.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalBlocker>
#include <algorithm>
#include <cstdlib>
#include <variant>
#include <vector>

#include "grid/listgrid.h"

// ---- The bag ----

BolsaPropiedades BolsaPropiedades::desde_texto(const QString& texto) {
    // A text that does not parse as a JSON object, an array for example, gives an empty bag, and
    // every ReadProperty on it answers with the default it is passed.
    BolsaPropiedades bolsa;
    const QJsonDocument documento = QJsonDocument::fromJson(texto.toUtf8());
    if (documento.isObject()) bolsa.valores_ = documento.object().toVariantMap();
    return bolsa;
}

QString BolsaPropiedades::a_texto() const {
    // The values lie in a map sorted by key, so the order of writing does not show in the text; it
    // decides only which of two writes under one key comes last.
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(valores_)).toJson(QJsonDocument::Compact));
}

QVariant BolsaPropiedades::ReadProperty(const QString& clave, const QVariant& defecto) const {
    return valores_.value(clave, defecto);
}

void BolsaPropiedades::WriteProperty(const QString& clave, const QVariant& valor, const QVariant& defecto) {
    // A value equal to its default is left out, so a missing key means the default.
    if (valor != defecto) valores_.insert(clave, valor);
}

void BolsaPropiedades::WriteProperty(const QString& clave, const QVariant& valor) { valores_.insert(clave, valor); }

// ---- The grid's entries ----

struct PersistenciaListGrid {
    // What an entry feeds: a field of the grid, or the window itself.
    enum class Destino { Campo, Apariencia, VentanaHabilitada, Teclado };
    // Largo is read as a 32-bit number and Entero as a 16-bit one, though both fill an int field.
    enum class Clase { Booleano, Largo, Entero, Texto };
    using Campo = std::variant<std::monostate, bool ListGrid::*, int ListGrid::*, QString ListGrid::*>;

    // The rows of tabla() fill these members by position, so a new member belongs at the end with
    // a default value, or the rows must change with it.
    struct Entrada {
        const char* clave;
        Clase clase;
        // Holds monostate where the value belongs to no field, as for Appearance; leer and
        // escribir must then handle the entry by its destino.
        Campo campo;
        // Serves twice: leer uses it for a missing or unfit value, and escribir leaves out a value
        // equal to it. Changing it therefore changes how settings saved without the key load.
        QVariant defecto;
        int escritura;              // place in the order of writing; 0: not written
        bool siempre = false;       // written without a default: always stored
        bool absoluto = false;      // the field takes the absolute value of what is read
        Destino destino = Destino::Campo;
    };

    static const std::vector<Entrada>& tabla();
    static QVariant convertir(const QVariant& leido, Clase clase, const QVariant& defecto);
    static QFont fuente_ambiente(const ListGrid& grilla);
    static QFont leer_fuente(const BolsaPropiedades& bolsa, const QString& clave, const QFont& defecto);
    static void leer(ListGrid& grilla, const BolsaPropiedades& bolsa);
    static void escribir(const ListGrid& grilla, BolsaPropiedades& bolsa);
};

namespace {

using E = PersistenciaListGrid::Entrada;
using C = PersistenciaListGrid::Clase;
using D = PersistenciaListGrid::Destino;

// The colour fields are signed ints, so a value with the top bit set turns negative: 0x80000005
// becomes -2147483643. The default then has the field's own type when WriteProperty compares the
// two.
QVariant color(std::uint32_t ole) { return QVariant(static_cast<int>(ole)); }

}  // namespace

// Built once, on the first call, and used by both leer and escribir, so one new row makes a field
// load and save. In the EditTrigger row the first 52 is the default and the second the place of
// writing. "Enabled" stands twice: loading gives the stored value to the window and to
// m_EnabledFlag; saving into an empty bag stores false if either is false, because a true equals
// the default and writes nothing over it.
const std::vector<PersistenciaListGrid::Entrada>& PersistenciaListGrid::tabla() {
    // In the order of reading; the fonts ("Font" twice, "FontHeader") come after these.
    static const std::vector<Entrada> entradas = {
        {"ApplySelectionToImages", C::Booleano, &ListGrid::m_ApplySelectionToImages, false, 3},
        {"BackColor", C::Largo, &ListGrid::m_BackColor, color(0x80000005), 4},
        {"BackColorBkg", C::Largo, &ListGrid::m_BackColorBkg, color(0x8000000C), 5},
        {"BackColorEdit", C::Largo, &ListGrid::m_BackColorEdit, color(0x80000018), 6},
        {"BackColorSel", C::Largo, &ListGrid::m_BackColorSel, color(0x8000000D), 7},
        {"ForeColor", C::Largo, &ListGrid::m_ForeColor, color(0x80000008), 8},
        {"ForeColorEdit", C::Largo, &ListGrid::m_ForeColorEdit, color(0x80000017), 9},
        {"ForeColorHdr", C::Largo, &ListGrid::m_ForeColorHdr, color(0x80000008), 10},
        {"ForeColorSel", C::Largo, &ListGrid::m_ForeColorSel, color(0x8000000E), 11},
        {"ShowColumnHeaders", C::Booleano, &ListGrid::m_ColumnHeaders, true, 28},
        {"CenterRowImage", C::Booleano, &ListGrid::m_CenterRowImage, true, 29},
        {"ScrollBars", C::Largo, &ListGrid::m_ScrollBars, 2, 30},
        {"MinVerticalOffset", C::Largo, &ListGrid::m_MinVerticalOffset, 2, 31},
        {"BackColorEvenRows", C::Largo, &ListGrid::m_BackColorEvenRows, color(0xEDEBE0), 12},
        {"BackColorEvenRowsEnabled", C::Booleano, &ListGrid::m_BackColorEvenRowsEnabled, true, 13},
        {"GridColor", C::Largo, &ListGrid::m_GridColor, color(0xC0C0C0), 16},
        {"ProgressBarColor", C::Largo, &ListGrid::m_CellProgressBarColor, color(0x8080FF), 17},
        {"AlphaBlendSelection", C::Booleano, &ListGrid::m_AlphaBlendSelection, false, 18},
        {"BorderStyle", C::Largo, &ListGrid::m_BorderStyle, 1, 19},
        {"DisplayEllipsis", C::Booleano, &ListGrid::m_DisplayEllipsis, true, 20},
        {"FocusRectColor", C::Largo, &ListGrid::m_FocusRectColor, color(0xFFFF), 22},
        {"FocusRectMode", C::Largo, &ListGrid::m_FocusRectMode, 0, 21},
        {"FocusRectStyle", C::Largo, &ListGrid::m_FocusRectStyle, 1, 23},
        {"GridLines", C::Largo, &ListGrid::m_GridLines, 1, 24, false, true},
        {"GridLineWidth", C::Largo, &ListGrid::m_GridLineWidth, 1, 25},
        {"ThemeColor", C::Largo, &ListGrid::m_ThemeColor, 6, 26},
        {"ThemeStyle", C::Largo, &ListGrid::m_ThemeStyle, 2, 27},
        {"ColumnHeaderSmall", C::Booleano, &ListGrid::m_ColumnHeaderSmall, false, 36, true},
        {"CustomColorFrom", C::Largo, &ListGrid::m_ThemeCustomColorFrom, color(0x404080), 14},
        {"CustomColorTo", C::Largo, &ListGrid::m_ThemeCustomColorTo, color(0xC0E0FF), 15},
        {"ColumnHeaderLines", C::Entero, &ListGrid::m_ColumnHeaderLines, 1, 32},
        {"Caption", C::Texto, &ListGrid::m_Caption, QString(), 33},
        {"CaptionAlignment", C::Largo, &ListGrid::m_CaptionAlignment, 5, 34},
        {"Appearance", C::Entero, std::monostate{}, 1, 35, false, false, D::Apariencia},
        {"ScrollBarStyle", C::Largo, &ListGrid::m_ScrollBarStyle, 0, 37},
        {"TotalsLineShow", C::Booleano, &ListGrid::m_TotalsLineShow, false, 38, true},
        {"FocusRowHighlightKeepTextForecolor", C::Booleano, &ListGrid::m_FocusRowHighlightKeepTextForecolor, false, 39, true},
        {"ShowRowNumbers", C::Booleano, &ListGrid::m_ShowRowNumbers, false, 40, true},
        {"ShowRowNumbersVary", C::Booleano, &ListGrid::m_ShowRowNumbersVary, true, 41, true},
        {"AllowColumnResizing", C::Booleano, &ListGrid::m_AllowColumnResizing, false, 42},
        {"AllowRowResizing", C::Booleano, &ListGrid::m_AllowRowResizing, false, 43},
        {"AllowWordWrap", C::Booleano, &ListGrid::m_AllowWordWrap, false, 44},
        {"Checkboxes", C::Booleano, &ListGrid::m_RowCheckBoxes, false, 45},
        {"ColumnDrag", C::Booleano, &ListGrid::m_AllowColumnDrag, false, 47},
        {"ColumnSwap", C::Booleano, &ListGrid::m_AllowColumnSwap, false, 46},
        {"ColumnSort", C::Booleano, &ListGrid::m_AllowColumnSort, false, 48},
        {"Editable", C::Booleano, &ListGrid::m_AllowEdit, false, 49},
        {"AllowDelete", C::Booleano, &ListGrid::m_AllowDelete, false, 50},
        {"AllowInsert", C::Booleano, &ListGrid::m_AllowInsert, false, 51},
        {"EditTrigger", C::Largo, &ListGrid::m_EditTrigger, 52, 52},
        {"EditMove", C::Largo, &ListGrid::m_EditMove, 0, 53},
        {"FullRowSelect", C::Booleano, &ListGrid::m_FocusRowHighlight, true, 54},
        {"FocusRowHighlightStyle", C::Largo, &ListGrid::m_FocusRowHighlightStyle, 0, 55},
        {"HideSelection", C::Booleano, &ListGrid::m_FocusRectHide, false, 56},
        {"HotHeaderTracking", C::Booleano, &ListGrid::m_AllowColumnHover, true, 57},
        {"MultiSelect", C::Largo, &ListGrid::m_MultiSelect, 0, 58, false, true},
        {"ScrollTrack", C::Booleano, &ListGrid::m_ScrollTrack, true, 59},
        {"AutoToolTips", C::Booleano, &ListGrid::m_AutoToolTips, true, 60},
        {"Enabled", C::Booleano, std::monostate{}, true, 61, false, false, D::VentanaHabilitada},
        {"FreezeAtCol", C::Largo, &ListGrid::m_FreezeAtCol, -1, 62},
        {"CacheIncrement", C::Largo, &ListGrid::m_CacheIncrement, 10, 63},
        {"Enabled", C::Booleano, &ListGrid::m_EnabledFlag, true, 64, false, false, D::Teclado},
        {"MaxLineCount", C::Largo, &ListGrid::m_MaxLineCount, 0, 65},
        {"ScaleUnits", C::Largo, &ListGrid::m_ScaleUnits, 1, 67},
        {"SearchColumn", C::Largo, &ListGrid::m_SearchColumn, 0, 68},
        {"MinRowHeight", C::Largo, &ListGrid::m_MinRowHeight, 0, 66},
    };
    return entradas;
}

// A stored value as the entry's kind. A value of another kind (a text under a number
// key, say) reads as the entry's default.
QVariant PersistenciaListGrid::convertir(const QVariant& leido, Clase clase, const QVariant& defecto) {
    const int tipo = leido.typeId();
    // A bag read from JSON holds its numbers as LongLong or Double, while one filled by
    // WriteProperty in memory holds Int, so all of these are accepted.
    const bool numerico = tipo == QMetaType::Int || tipo == QMetaType::LongLong || tipo == QMetaType::Double ||
                          tipo == QMetaType::UInt || tipo == QMetaType::ULongLong;
    switch (clase) {
    case Clase::Booleano:
        if (tipo == QMetaType::Bool) return leido.toBool();
        if (numerico) return leido.toDouble() != 0;
        return defecto;
    case Clase::Largo:
        // Keeping the low 32 bits lets a colour stored unsigned load as the signed field value:
        // 2147483653 gives -2147483643.
        if (numerico) return static_cast<int>(static_cast<std::int32_t>(leido.toLongLong()));
        return defecto;
    case Clase::Entero:
        // Only the low 16 bits are kept: 70000 loads as 4464.
        if (numerico) return static_cast<int>(static_cast<std::int16_t>(leido.toLongLong()));
        return defecto;
    case Clase::Texto:
        if (tipo == QMetaType::QString) return leido;
        return defecto;
    }
    return defecto;
}

// The parent's font, or the application's for a grid without a parent. leer and escribir both use
// it as the default, so a font equal to it is not stored, and the grid takes whatever the ambient
// font is at the next load.
QFont PersistenciaListGrid::fuente_ambiente(const ListGrid& grilla) {
    return grilla.parentWidget() ? grilla.parentWidget()->font() : QApplication::font();
}

QFont PersistenciaListGrid::leer_fuente(const BolsaPropiedades& bolsa, const QString& clave, const QFont& defecto) {
    QFont fuente;
    // An entry that is present but that QFont cannot parse counts as missing.
    if (bolsa.contiene(clave) && fuente.fromString(bolsa.ReadProperty(clave, QString()).toString())) return fuente;
    return defecto;
}

// The loop fills the fields first, because the calls after it work from them. The signal blocker
// lasts until the return, but it does not stop Qt events, such as the font change that setFont can
// cause.
void PersistenciaListGrid::leer(ListGrid& grilla, const BolsaPropiedades& bolsa) {
    // Loading reports no change to the host.
    const QSignalBlocker sinAvisos(&grilla);

    for (const Entrada& e : tabla()) {
        const QVariant valor = convertir(bolsa.ReadProperty(QString::fromLatin1(e.clave), e.defecto), e.clase, e.defecto);
        switch (e.destino) {
        // Appearance and the window's enabled state have no member pointer in the table, so they
        // go through their setters, in table order with the rest.
        case Destino::Apariencia: grilla.SetAppearance(valor.toInt()); continue;
        case Destino::VentanaHabilitada: grilla.setEnabled(valor.toBool()); continue;
        case Destino::Campo:
        case Destino::Teclado: break;
        }
        // The type of the member pointer picks the conversion. With absoluto set, a stored -1 for
        // GridLines loads as 1.
        if (auto campo = std::get_if<bool ListGrid::*>(&e.campo)) grilla.*(*campo) = valor.toBool();
        else if (auto entero = std::get_if<int ListGrid::*>(&e.campo))
            grilla.*(*entero) = e.absoluto ? std::abs(valor.toInt()) : valor.toInt();
        else if (auto texto = std::get_if<QString ListGrid::*>(&e.campo)) grilla.*(*texto) = valor.toString();
    }

    // Fonts: the grid font and the window's own font are two objects read from one entry;
    // without a saved header font the header shares the grid font's object.
    const QFont ambiente = fuente_ambiente(grilla);
    grilla.m_Font = std::make_shared<QFont>(leer_fuente(bolsa, QStringLiteral("Font"), ambiente));
    grilla.setFont(leer_fuente(bolsa, QStringLiteral("Font"), ambiente));
    // While the object is shared, a change made inside *m_Font shows in the header too. A
    // FontHeader entry that cannot be parsed still gives the header an object of its own, a copy
    // of the grid font.
    if (bolsa.contiene(QStringLiteral("FontHeader")))
        grilla.m_FontHeader = std::make_shared<QFont>(leer_fuente(bolsa, QStringLiteral("FontHeader"), *grilla.m_Font));
    else
        grilla.m_FontHeader = grilla.m_Font;

    // The scroll bars start from their loaded state.
    grilla.SetSBLargeChange(0, 5);
    grilla.SetSBLargeChange(1, 5);

    grilla.ApplyTheme();
    // The loop has written this field directly; passing its value back runs the setter that was
    // bypassed.
    grilla.SetBorderStyle(grilla.m_BorderStyle);
    grilla.Clear();
    grilla.UpdateMetrics();
    grilla.DrawCaption();
}

void PersistenciaListGrid::escribir(const ListGrid& grilla, BolsaPropiedades& bolsa) {
    const QString ambiente = fuente_ambiente(grilla).toString();
    bolsa.WriteProperty(QStringLiteral("Font"), grilla.m_Font->toString(), ambiente);
    // The comparison is with the ambient font, not the grid font: a header sharing a grid font
    // that differs from the ambient one is stored as well, and loads as a separate object.
    bolsa.WriteProperty(QStringLiteral("FontHeader"), grilla.m_FontHeader->toString(), ambiente);

    std::vector<const Entrada*> orden;
    for (const Entrada& e : tabla()) orden.push_back(&e);
    // Sorting pointers leaves the table in its order of reading. std::sort does not keep equal
    // items in order, so each row needs a place of its own.
    std::sort(orden.begin(), orden.end(), [](const Entrada* a, const Entrada* b) { return a->escritura < b->escritura; });
    for (const Entrada* e : orden) {
        QVariant valor;
        // The two special destinations are tested first because their campo is monostate: no
        // get_if below would match, and valor would stay empty.
        if (e->destino == Destino::Apariencia) valor = grilla.Appearance();
        else if (e->destino == Destino::VentanaHabilitada) valor = grilla.isEnabled();
        else if (auto campo = std::get_if<bool ListGrid::*>(&e->campo)) valor = grilla.*(*campo);
        else if (auto entero = std::get_if<int ListGrid::*>(&e->campo)) valor = grilla.*(*entero);
        else if (auto texto = std::get_if<QString ListGrid::*>(&e->campo)) valor = grilla.*(*texto);
        const QString clave = QString::fromLatin1(e->clave);
        // Rows marked siempre are stored even at their default. ShowRowNumbersVary, for one, is
        // written as true, so a later change of its default would not alter settings already
        // saved.
        if (e->siempre) bolsa.WriteProperty(clave, valor);
        else bolsa.WriteProperty(clave, valor, e->defecto);
    }
}

// ---- The grid's members ----

void ListGrid::UserControl_ReadProperties(const BolsaPropiedades& bolsa) { PersistenciaListGrid::leer(*this, bolsa); }

// Adds to the bag it is given. A property at its default writes nothing, so an older value under
// the same key would survive; an empty bag avoids that.
void ListGrid::UserControl_WriteProperties(BolsaPropiedades& bolsa) const { PersistenciaListGrid::escribir(*this, bolsa); }
