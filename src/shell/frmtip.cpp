/*
 * Shows usage tips in a modeless dialog that loads its own list while it is being built.
 * LoadTips() fills the list and draws a first tip; the next button draws again through
 * PickRandomTip(), which sets the 1-based index and hands over to DisplayCurrentTip(). Closing
 * deletes the window, and its destructor reports this to VentanaUnica, through which mostrar() and
 * instancia() reach the single instance.
 */
#include "shell/frmtip.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/carpetas.h"
#include "core/log.h"
#include "platform/dialogos.h"
#include "shell/tips.h"
#include "shell/ventana_unica.h"

namespace {

// The window's picture: a lit bulb.
QPixmap bombilla() {
    QPixmap p(48, 48);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QRadialGradient luz(QPointF(22, 16), 18);
    luz.setColorAt(0, QColor(255, 250, 200));
    luz.setColorAt(1, QColor(250, 205, 40));
    g.setPen(QPen(QColor(170, 120, 10), 1.5));
    g.setBrush(luz);
    g.drawEllipse(QRectF(10, 3, 28, 28));
    g.setBrush(QColor(160, 160, 170));
    g.drawRoundedRect(QRectF(17, 30, 14, 10), 2, 2);
    g.setPen(QPen(QColor(110, 110, 120), 1.5));
    for (double y : {33.5, 36.5}) g.drawLine(QPointF(17, y), QPointF(31, y));
    g.setBrush(QColor(90, 90, 100));
    g.drawRoundedRect(QRectF(20, 40, 8, 4), 2, 2);
    return p;
}

}  // namespace

frmTip::frmTip(QWidget* dueno) : QDialog(dueno) {
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("Sabía que..."));
    // Closing deletes the object, so a frmTip has to be created with new, and a pointer to it must
    // not be kept after the window closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(440, 230);

    auto* Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(bombilla());
    Picture1->setAlignment(Qt::AlignTop);
    auto* Label1 = new QLabel(QStringLiteral("Sabía usted que..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titulo = Label1->font();
    titulo.setBold(true);
    titulo.setPointSizeF(titulo.pointSizeF() * 1.3);
    Label1->setFont(titulo);
    lblTipText_ = new QLabel(this);
    lblTipText_->setObjectName(QStringLiteral("lblTipText"));
    lblTipText_->setWordWrap(true);
    lblTipText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdNextTip_ = new QPushButton(QStringLiteral("&Siguiente"), this);
    cmdNextTip_->setObjectName(QStringLiteral("cmdNextTip"));
    cmdOK_ = new QPushButton(QStringLiteral("Cerrar"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    // Enter closes the window unless the focus is on the other button.
    cmdOK_->setDefault(true);

    auto* texto = new QVBoxLayout;
    texto->addWidget(Label1);
    texto->addWidget(lblTipText_, 1);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(Picture1);
    arriba->addLayout(texto, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cmdNextTip_);
    botones->addWidget(cmdOK_);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba, 1);
    todo->addLayout(botones);

    connect(cmdNextTip_, &QPushButton::clicked, this, &frmTip::PickRandomTip);
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::close);

    // The load.
    azar_.seed(static_cast<std::mt19937::result_type>(QDateTime::currentMSecsSinceEpoch()));
    // This comes last in the constructor: LoadTips() already draws a tip, so it needs the seeded
    // generator and the finished label.
    if (!LoadTips(Carpetas::ruta_instalacion(QStringLiteral("tips.txt"))))
        General_Functions::escribir_log(QStringLiteral("ER TIP001 - No se encontro el archivo de los tips del usuario. "),
                                        QStringLiteral("E"));
}

frmTip::~frmTip() {
    VentanaUnica<frmTip>::olvidar(this);
}

frmTip* frmTip::instancia() { return VentanaUnica<frmTip>::cargada(); }

frmTip* frmTip::mostrar(QWidget* dueno) { return VentanaUnica<frmTip>::mostrar(dueno); }

bool frmTip::LoadTips(const QString& archivo) {
    const Tips::Origen origen = Tips::leer_tips(archivo, QStringLiteral(BRISOLVEK_VERSION));
    // With neither a table nor loaded tips the list and the label stay as they were. A table that
    // gave no tips goes on, but still ends in false, so the constructor logs it too.
    if (!origen.hayTabla && !origen.cargados) return false;
    // The tips are appended, so a second call adds to the list instead of replacing it.
    TipList_ << origen.tips;
    PickRandomTip();
    return origen.cargados;
}

void frmTip::PickRandomTip() {
    std::uniform_real_distribution<double> uniforme(0.0, 1.0);
    // The draw lies from 0 up to 1, so with 5 tips a draw of 0.5 gives 3.5, cut to tip 3, and 0.99
    // gives 5.95, cut to 5. Draws are independent: the same tip can come twice running.
    TipIndex_ = static_cast<int>(uniforme(azar_) * TipList_.size() + 1);
    // Catches a draw that rounds up to 1.0: with 5 tips, 6 becomes 5. With an empty list the index
    // stays at 1, and DisplayCurrentTip() then leaves the label alone.
    if (TipIndex_ > TipList_.size()) TipIndex_ = std::max(1, static_cast<int>(TipList_.size()));
    DisplayCurrentTip();
}

void frmTip::DisplayCurrentTip() {
    if (!TipList_.isEmpty() && TipIndex_ >= 1 && TipIndex_ <= TipList_.size()) Dialogos::texto_plano(*lblTipText_, TipList_.at(TipIndex_ - 1));
}

#include "moc_frmtip.cpp"
