#pragma once
// What the start log and the sales record say about the computer, its operating
// system and the user.
#include <QString>

namespace General_Functions {

// The computer's name (at most 255 characters).
QString obtener_nombre_equipo();

// The operating system's name, two blanks and its kernel version
// ("Debian GNU/Linux 12 (bookworm)  6.1.0-18-amd64").
QString nombre_sistema_operativo();

// The user's name followed by " (Administrador)" when the program runs as root,
// else by " (NO ADMINISTRADOR)".
QString usuario_y_permisos();

}  // namespace General_Functions
