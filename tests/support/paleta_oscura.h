#pragma once
// The application's palette made for a dark background (light text on dark windows, as a
// desktop with a dark theme has it) for the life of the object.
#include <QApplication>
#include <QPalette>

class PaletaOscura {
public:
    PaletaOscura() : anterior_(QApplication::palette()) {
        QPalette p = anterior_;
        for (const auto rol : {QPalette::Base, QPalette::Window, QPalette::Button, QPalette::AlternateBase})
            p.setColor(rol, QColor(0x28, 0x28, 0x28));
        for (const auto rol : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) p.setColor(rol, QColor(0xF0, 0xF0, 0xF0));
        QApplication::setPalette(p);
    }
    ~PaletaOscura() { QApplication::setPalette(anterior_); }
    PaletaOscura(const PaletaOscura&) = delete;
    PaletaOscura& operator=(const PaletaOscura&) = delete;

private:
    QPalette anterior_;
};
