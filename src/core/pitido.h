#pragma once
// The system beep with which a refused keystroke is answered.
#include <functional>

namespace General_Functions {

// Sounds the beep (QApplication::beep), or calls the sound a test installed.
void sonar_pitido();

// Installs what sonar_pitido does instead of the beep (tests count beeps);
// an empty function restores the system beep.
void fijar_pitido(std::function<void()> pitido);

}  // namespace General_Functions
