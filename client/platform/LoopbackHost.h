#pragma once

#include <QString>

// Whether a host name or address stands for this machine ("localhost" in
// any case, 127.0.0.0/8, ::1): a server there is reached without the
// network, and plain HTTP to it does not leave the machine.
bool isLoopbackHost(const QString &host);
