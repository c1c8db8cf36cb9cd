#include "shell/ventana_avance.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "platform/dialogos.h"

VentanaAvance::VentanaAvance(const QString& texto) {
    // A window of its own, not a child of the windows the busy state disables: it must not look disabled.
    ventana_ = std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ventana_->setObjectName(QStringLiteral("frmAvance"));
    ventana_->setWindowTitle(QStringLiteral("Brisolvek"));
    auto* columna = new QVBoxLayout(ventana_.get());
    texto_ = new QLabel(ventana_.get());
    texto_->setObjectName(QStringLiteral("Label_avance"));
    texto_->setMinimumWidth(380);
    columna->addWidget(texto_);
    barra_ = new QProgressBar(ventana_.get());
    barra_->setObjectName(QStringLiteral("ProgressBar_avance"));
    columna->addWidget(barra_);
    ventana_->adjustSize();
    if (const QWidget* sobre = QApplication::activeWindow())
        ventana_->move(sobre->geometry().center() - QPoint(ventana_->width() / 2, ventana_->height() / 2));
    ventana_->show();
    avance(texto, 0, 0);
}

VentanaAvance::~VentanaAvance() { ventana_->close(); }

void VentanaAvance::avance(const QString& texto, qint64 hecho, qint64 total) {
    Dialogos::texto_plano(*texto_, texto);
    // With no count, a bar at work that moves while the wait is painted.
    barra_->setRange(0, total > 0 ? 100 : 0);
    barra_->setValue(total > 0 ? int(qBound(qint64(0), hecho * 100 / total, qint64(100))) : 0);
    ventana_->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
