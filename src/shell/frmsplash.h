#pragma once
// The splash window: version, the current step and the two before it, a progress bar
// and the splash picture (seasonal when one applies). It shows the start-up sequence.
#include <QWidget>

class QLabel;
class QProgressBar;
class ArregloPicture1;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // One step: the older texts move one label on, the bar grows by 9 up to its maximum.
    // The window is painted at once (its pending events of painting run; no input).
    void update_bar(const QString& texto);
    // A long step tells how far it is: the current line's text replaced, painted at once.
    void mostrar_avance(const QString& texto);
    // Seasonal picture, shown and repainted, version label, bar at its minimum.
    void preparar();

    // Pause after each step so the steps can be read; tests set it to 0.
    static void fijar_pausa(int milisegundos);

    QLabel* text_pb() const { return text_pb_; }
    QLabel* text_pbm1() const { return text_pbm1_; }
    QLabel* text_pbm2() const { return text_pbm2_; }
    QProgressBar* splash_pb() const { return splash_pb_; }

private:
    QLabel* lblVersion_;
    QLabel* lblPlatform_;
    QLabel* text_pb_;
    QLabel* text_pbm1_;
    QLabel* text_pbm2_;
    QProgressBar* splash_pb_;
    ArregloPicture1* Picture1_;
};
