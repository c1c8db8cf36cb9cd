#pragma once
// The check a box runs when the user leaves it. A check that refuses has shown its own
// message; the focus then stays in the box once, and the click that was taking the focus
// away (a button of the same window, another box) is swallowed. The user has been told:
// the next attempt to leave with the same content goes through without a second message,
// so a refused value never traps the user nor eats more than one click. The check may
// correct the box itself (empty it, set "0").
//
// The user leaves a box by clicking another control of its window, by Tab / Shift+Tab, or
// when the program moves the focus. Focus lost to another window (a message box, a
// drop-down list's popup) is not leaving. Coming back to the box anew checks it again on
// the next leave.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class ComprobacionSalida : public QObject {
    Q_OBJECT
public:
    // true: the box may be left.
    using Comprobar = std::function<bool()>;

    // Checks `caja` for as long as it lives (the box owns the check).
    static ComprobacionSalida* instalar(QWidget* caja, Comprobar comprobar);

    // Runs the box's check now, as leaving it would (true when it passes or has none).
    static bool comprobar(QWidget* caja);

    // Going to `control` (a "Cancelar" or "Volver" button) does not check the box left:
    // the user may always give up.
    static void sin_comprobacion(QWidget* control);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    ComprobacionSalida(QWidget* caja, Comprobar comprobar);
    bool tiene_foco() const;
    QWidget* control_bajo(QObject* ventana, QEvent* evento) const;
    bool clic_que_sale(QWidget* w) const;
    QString contenido() const;
    bool ejecutar();
    bool salir();
    void retener_foco();

    QPointer<QWidget> caja_;
    Comprobar comprobar_;
    bool enCurso_ = false;
    bool reteniendo_ = false;        // the focus comes back because a leave was refused
    bool tragarSoltar_ = false;      // the release of a refused press
    std::optional<QString> visto_;   // the content the check last judged on a leave
};
