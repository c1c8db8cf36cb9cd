#pragma once
// The ports of this computer a fiscal printer is plugged into: /dev/ttyS* that a serial
// port stands behind, /dev/ttyUSB* (USB serial adapters), /dev/ttyACM* (USB devices that
// present themselves as a serial port) and /dev/usb/lp* (USB printers, the usblp driver).
// Epson's library takes a serial device in the form "serial:<path>" and a USB printer as
// "0", its USB port, and finds the /dev/usb/lp device itself.
#include <QString>
#include <QStringList>

namespace Puertos_Serie {

// The port entry for a USB printer, as the settings list offers it.
inline const QString kUSB = QStringLiteral("USB");

// The device paths, in natural order ("/dev/ttyS2" before "/dev/ttyS10"), the USB
// printers last. A /dev/ttyS*
// counts only when the system reports a port type for it (the kernel makes nodes for
// ports the board does not have). The folders are parameters for tests.
QStringList puertos(const QString& dev = QStringLiteral("/dev"), const QString& clases_tty = QStringLiteral("/sys/class/tty"));

// The port as Epson's library takes it: "COM2" gives "2" (every "COM" removed, other case
// kept), a device path "/dev/ttyUSB0" gives "serial:/dev/ttyUSB0", "USB" and a USB printer
// "/dev/usb/lp0" give "0".
QString para_biblioteca(const QString& puerto);

}  // namespace Puertos_Serie
