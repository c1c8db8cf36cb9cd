#pragma once
// A fixed application palette for the life of the object, so that the system colours a
// grid reads (0x800000nn) have known values: button face 0xD8E9EC, window white, window
// text black, highlight 0xC56A31, highlight text white, application workspace 0xABABAB,
// 3D dark shadow 0x404040 (values as 0xBBGGRR).
#include <QApplication>
#include <QPalette>

class PaletaFija {
public:
    PaletaFija() : anterior_(QApplication::palette()) {
        QPalette p;
        p.setColor(QPalette::Button, QColor(0xEC, 0xE9, 0xD8));
        p.setColor(QPalette::Window, QColor(0xEC, 0xE9, 0xD8));
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        p.setColor(QPalette::WindowText, Qt::black);
        p.setColor(QPalette::ButtonText, Qt::black);
        p.setColor(QPalette::Highlight, QColor(0x31, 0x6A, 0xC5));
        p.setColor(QPalette::HighlightedText, Qt::white);
        p.setColor(QPalette::Mid, QColor(0xAB, 0xAB, 0xAB));
        p.setColor(QPalette::Dark, QColor(0xAC, 0xA8, 0x99));
        p.setColor(QPalette::Shadow, QColor(0x40, 0x40, 0x40));
        p.setColor(QPalette::Light, Qt::white);
        p.setColor(QPalette::Midlight, QColor(0xF1, 0xEF, 0xE2));
        QApplication::setPalette(p);
    }
    ~PaletaFija() { QApplication::setPalette(anterior_); }
    PaletaFija(const PaletaFija&) = delete;
    PaletaFija& operator=(const PaletaFija&) = delete;

private:
    QPalette anterior_;
};
