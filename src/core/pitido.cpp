/*
 * Keeps one replaceable sound in a function-local static shared by both calls; while it is empty,
 * QApplication gives the beep.
 */
#include "core/pitido.h"

#include <QApplication>

namespace General_Functions {
namespace {

std::function<void()>& pitido_instalado() {
    static std::function<void()> pitido;
    return pitido;
}

}  // namespace

void sonar_pitido() {
    if (pitido_instalado()) pitido_instalado()();
    else QApplication::beep();
}

void fijar_pitido(std::function<void()> pitido) { pitido_instalado() = std::move(pitido); }

}  // namespace General_Functions
