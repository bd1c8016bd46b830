#pragma once

#include <QString>

namespace reports::CupsQueue {

// The dots per inch the print queue `queue` prints at, as the print system says, on the
// server its clients are sent to (CUPS_SERVER, a socket's path or host:port, or the
// client's configuration): the queue's Resolution option as the user saved it (lpoptions)
// or as its driver sets it by default, else the driver's DefaultResolution (a driver
// without the option: a label printer's, a driverless queue's); for a queue without a
// driver file, its IPP printer-resolution-default. 0 when none says it, or the queue
// cannot be reached.
int resolution(const QString &queue);

} // namespace reports::CupsQueue
