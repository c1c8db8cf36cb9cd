#pragma once
// The check a box runs when the user leaves it. A check that refuses has shown its own
// message; the focus then stays in the box, and a click that was taking the focus away
// (a button of the same window, another box) is swallowed, so the button does not act
// until the box passes. The check may correct the box itself (empty it, set "0").
//
// The user leaves a box by clicking another control of its window, by Tab / Shift+Tab, or
// when the program moves the focus. Focus lost to another window (a message box, a
// drop-down list's popup) is not leaving.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class ComprobacionSalida : public QObject {
    Q_OBJECT
public:
    // true: the box may be left.
    using Comprobar = std::function<bool()>;

    // Checks `caja` for as long as it lives (the box owns the check).
    static ComprobacionSalida* instalar(QWidget* caja, Comprobar comprobar);

    // Runs the box's check now, as leaving it would (true when it passes or has none).
    static bool comprobar(QWidget* caja);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    ComprobacionSalida(QWidget* caja, Comprobar comprobar);
    bool tiene_foco() const;
    QWidget* control_bajo(QObject* ventana, QEvent* evento) const;
    bool clic_que_sale(QWidget* w) const;
    bool ejecutar();
    void retener_foco();

    QPointer<QWidget> caja_;
    Comprobar comprobar_;
    bool enCurso_ = false;
    bool aprobada_ = false;      // passed for the click that is taking the focus away
    bool tragarSoltar_ = false;  // the release of a refused press
};
