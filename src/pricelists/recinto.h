#pragma once
// A widget that holds one other filling it, lays nothing out itself and asks for the size its
// contents ask for. A caption set or a picture shown inside asks every layout above for a new
// layout, up to the window: each lays out all it holds again, and a tab strip on the way paints
// itself whole again. Here the request stops, and goes on only when the contents' size hints
// changed as the layouts above can tell.
#include <QSize>
#include <QWidget>

class Recinto : public QWidget {
    Q_OBJECT
public:
    explicit Recinto(QWidget* parent = nullptr) : QWidget(parent) {}

    // `contenido` becomes the one child, filling this one, with its size policy.
    void contener(QWidget* contenido);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int ancho) const override;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void pasar_cambio_de_tamanio();

    QWidget* contenido_ = nullptr;
    QSize sugerido_, minimo_;  // the contents' size hints as last looked at
    bool sin_pasar_ = false;    // and not passed on to the layouts above
};
