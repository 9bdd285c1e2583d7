#pragma once

#include <QString>

// Whether a text is an IP address as the system's address parser reads it:
// IPv4 in four dotted decimal parts, IPv6 in the text form of RFC 4291.
namespace IPAddress {

bool isValidIPv4Address(const QString &text);
bool isValidIPv6Address(const QString &text);
// Either of the two, IPv4 tried first.
bool isValidIPAddress(const QString &text);

} // namespace IPAddress
