#pragma once
// A window's array of six pictures: element 0 the everyday picture, 1 to 5 the seasonal
// ones (1 Christmas, 2 Easter, 3 national days, 4 spring, 5 celebration). One shows at a
// time, in the same place. A click on any of them is reported with its element.
#include <QLabel>
#include <QSize>
#include <QWidget>
#include <array>

class ArregloPicture1 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kElementos = 6;

    // The widget is named "Picture1", its elements "Picture1_0" to "Picture1_5".
    ArregloPicture1(const QSize& tamano, QWidget* parent = nullptr);

    QLabel* elemento(int n) const { return (n >= 0 && n < kElementos) ? elementos_[n] : nullptr; }
    // Hides the everyday picture and shows seasonal picture `n` (1 to 5).
    void mostrar_estacional(int n);
    // The element on show.
    int visible() const;

Q_SIGNALS:
    void pulsada(int elemento);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::array<QLabel*, kElementos> elementos_{};
};
