/*
 * Shows the start-up window and moves its progress while the calling thread is busy, painting by
 * direct calls instead of waiting for the event loop. The constructor only builds the widgets;
 * preparar() comes before the first step, since it shows the window and sets the bar to its
 * minimum. From then on update_bar() passes each text to the next older label, pauses and advances
 * the bar, and mostrar_avance() rewrites the current line between steps. The pause is one value
 * shared by the whole program.
 */
#include "shell/frmsplash.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

#include "core/internet.h"
#include "platform/dialogos.h"
#include "shell/decoracion.h"
#include "shell/picture1.h"

namespace {
int g_pausa = 100;
constexpr int kPaso = 9;  // 100 / 11 steps, rounded

// A window just shown is painted only once the system has mapped it and the program has
// handled that; a step that then holds the thread would leave it blank. The clerk's input
// waits: the splash takes none.
void pintar_ahora() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
}  // namespace

void frmSplash::fijar_pausa(int milisegundos) { g_pausa = milisegundos; }

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Brisolvek"));
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(16, 16, 16, 12);

    Picture1_ = new ArregloPicture1(QSize(96, 96), this);
    disposicion->addWidget(Picture1_, 0, Qt::AlignHCenter);

    auto* titulo = new QLabel(QStringLiteral("Brisolvek"), this);
    QFont f = titulo->font();
    f.setPointSize(20);
    f.setBold(true);
    titulo->setFont(f);
    titulo->setAlignment(Qt::AlignCenter);
    disposicion->addWidget(titulo);

    lblPlatform_ = new QLabel(QStringLiteral("Administrador de Listas de Precios"), this);
    lblPlatform_->setObjectName(QStringLiteral("lblPlatform"));
    lblPlatform_->setAlignment(Qt::AlignCenter);
    disposicion->addWidget(lblPlatform_);

    lblVersion_ = new QLabel(this);
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    lblVersion_->setAlignment(Qt::AlignCenter);
    disposicion->addWidget(lblVersion_);

    auto nueva_linea = [&](const char* nombre, bool actual) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(nombre));
        if (!actual) l->setStyleSheet(QStringLiteral("color: gray;"));
        disposicion->addWidget(l);
        return l;
    };
    // The oldest line goes in first, so the texts climb as they age and the current one stays just
    // above the bar.
    text_pbm2_ = nueva_linea("text_pbm2", false);
    text_pbm1_ = nueva_linea("text_pbm1", false);
    text_pb_ = nueva_linea("text_pb", true);

    splash_pb_ = new QProgressBar(this);
    splash_pb_->setObjectName(QStringLiteral("splash_pb"));
    splash_pb_->setRange(0, 100);
    splash_pb_->setTextVisible(false);
    disposicion->addWidget(splash_pb_);
    setFixedSize(420, 330);
}

void frmSplash::preparar() {
    show();
    Decoracion::decoracion_por_fecha(QStringLiteral("frmSplash"));
    repaint();
    lblVersion_->setText(QStringLiteral("Versión: ") + Internet_functions::version_programa());
    // A new progress bar starts in its reset state, one below the minimum. Without this the first
    // step would give 8, not 9.
    splash_pb_->setValue(splash_pb_->minimum());
    text_pbm1_->clear();
    text_pbm2_->clear();
    text_pbm1_->repaint();
    text_pbm2_->repaint();
    pintar_ahora();
}

void frmSplash::update_bar(const QString& texto) {
    // The oldest label is filled first, so each text is copied on before its own label is
    // overwritten. The reverse order would leave the new text in all three.
    Dialogos::texto_plano(*text_pbm2_, text_pbm1_->text());
    Dialogos::texto_plano(*text_pbm1_, text_pb_->text());
    Dialogos::texto_plano(*text_pb_, texto + QStringLiteral("..."));
    text_pb_->repaint();
    text_pbm1_->repaint();
    text_pbm2_->repaint();
    // The texts are painted before the wait, so they can be read during it. The test also keeps a
    // negative pause from msleep(), which takes an unsigned number.
    if (g_pausa > 0) QThread::msleep(g_pausa);
    // Eleven steps from 0 reach 99; a twelfth would give 108 and is held at 100.
    splash_pb_->setValue(splash_pb_->value() + kPaso > splash_pb_->maximum() ? splash_pb_->maximum() : splash_pb_->value() + kPaso);
    splash_pb_->repaint();
    pintar_ahora();
}

void frmSplash::mostrar_avance(const QString& texto) {
    Dialogos::texto_plano(*text_pb_, texto);
    text_pb_->repaint();
    pintar_ahora();
}

#include "moc_frmsplash.cpp"
