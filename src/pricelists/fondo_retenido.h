#pragma once
// Boxes that paint under themselves what their ancestors paint there, kept from the last
// time it was drawn. Qt then takes them for opaque and stops at them: a box whose text
// changes no longer has every ancestor under it paint again (the window's background, each
// tab strip's pane, a group box's frame and title), which cost more than the box itself.
// For boxes in a layout (no sibling under them), whose ancestors' look there follows their
// geometry, palette, enabled and active state and style: a change of any of these draws
// it again.
// A line edit's own panel (its frame and base) is kept too, drawn over what lies under it:
// the style's frame, drawn with smoothed round corners, costs more than the box's text.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <vector>

class QPainter;
class QStyle;
class QStyleOption;
class QWidget;

class FondoRetenido : public QObject {
    Q_OBJECT
public:
    explicit FondoRetenido(QObject* parent = nullptr) : QObject(parent) {}
    // The boxes are left as they were: Qt paints their ancestors under them again.
    ~FondoRetenido() override;
    FondoRetenido(const FondoRetenido&) = delete;
    FondoRetenido& operator=(const FondoRetenido&) = delete;

    void agregar(QWidget* caja);

    // Whether a kept background is being drawn now: the ancestors' paint events then paint
    // into it, not on screen.
    static bool dibujando();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    class EstiloCaja;

    // What the ancestors' look under a box follows: the box's place, and each ancestor's up
    // to the window with its palette, style and enabled state.
    struct Ancestro {
        QRect geometria;
        qint64 paleta = 0;
        const void* estilo = nullptr;
        bool habilitado = true;
        bool operator==(const Ancestro&) const = default;
    };
    struct Huella {
        QRect geometria;
        std::vector<Ancestro> ancestros;
        bool activa = false;
        qreal escala = 1;
        bool operator==(const Huella&) const = default;
    };
    // What a line edit's panel follows: the style's option for it and what lies under it.
    struct ClavePanel {
        QRect rect;
        int estado = 0, direccion = 0, grosor = 0, grosorMedio = 0, rasgos = 0, forma = 0;
        qint64 paleta = 0, fondo = 0;
        bool operator==(const ClavePanel&) const = default;
    };
    struct Caja {
        QPointer<QWidget> widget;
        Huella huella;
        QImage fondo;  // null until first painted
        QImage panel;  // the background with the panel drawn over it; null until drawn
        ClavePanel clavePanel;
    };
    static Huella huella_de(const QWidget& caja);
    static QImage dibujar_fondo(QWidget& caja);
    // Draws a line edit's panel from the kept one, drawn again when what it follows changed;
    // false when it is not to be drawn from it (the style then draws it).
    bool dibujar_panel(const QStyleOption& opcion, QPainter* pintor, const QWidget* caja, const QStyle& base);

    std::vector<Caja> cajas_;
    EstiloCaja* estilo_ = nullptr;  // the line edits' style, made with the first of them
};
