#pragma once
// The serial ports of this computer, as a fiscal printer is plugged in: /dev/ttyS* that a
// serial port stands behind, /dev/ttyUSB* (USB adapters) and /dev/ttyACM* (USB printers).
#include <QString>
#include <QStringList>

namespace Puertos_Serie {

// The device paths, in natural order ("/dev/ttyS2" before "/dev/ttyS10"). A /dev/ttyS*
// counts only when the system reports a port type for it (the kernel makes nodes for
// ports the board does not have). The folders are parameters for tests.
QStringList puertos(const QString& dev = QStringLiteral("/dev"), const QString& clases_tty = QStringLiteral("/sys/class/tty"));

// The port as Epson's library takes it: "COM2" gives "2" (every "COM" removed, other case
// kept), a device path "/dev/ttyUSB0" gives "serial:/dev/ttyUSB0".
QString para_biblioteca(const QString& puerto);

}  // namespace Puertos_Serie
