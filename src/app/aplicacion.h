#pragma once
// The application object. An error that escapes an event handler is logged and shown
// instead of ending the program.
#include <QApplication>

class AplicacionBrisolvek : public QApplication {
public:
    AplicacionBrisolvek(int& argc, char** argv);
    bool notify(QObject* receptor, QEvent* evento) override;
};
