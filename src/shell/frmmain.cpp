#include "shell/frmmain.h"

#include "shell/imagelist_tabs.h"

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Brisolvek"));
    resize(1024, 700);
    setCentralWidget(new QWidget(this));

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(statusBar_);
    for (int i = 0; i < 5; ++i) {
        auto* etiqueta = new QLabel(statusBar_);
        etiqueta->setObjectName(QStringLiteral("StatusBar_panel%1").arg(i + 1));
        if (i == 0) {
            statusBar_->addWidget(etiqueta, 1);
        } else {
            etiqueta->setFixedSize(ImageList_tabs::kLado + 8, ImageList_tabs::kLado + 4);
            etiqueta->setAlignment(Qt::AlignCenter);
            statusBar_->addPermanentWidget(etiqueta);
        }
        paneles_[i] = etiqueta;
    }
    General_Functions::registrar_paneles_estado(this);
}

frmMain::~frmMain() { General_Functions::registrar_paneles_estado(nullptr); }

QLabel* frmMain::panel(int n) const { return (n >= 1 && n <= 5) ? paneles_[n - 1] : nullptr; }

void frmMain::mostrar_imagen_panel(int n, int imagen) {
    if (QLabel* p = panel(n)) p->setPixmap(ImageList_tabs::imagen(imagen));
}
