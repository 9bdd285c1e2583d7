#include "support/IPAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace {

bool parses(int family, const QString &text)
{
    // The parser stops at a NUL, so "192.168.0.1\0anything" would pass.
    if (text.contains(QChar(0)))
        return false;
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(family, text.toUtf8().constData(), address) == 1;
}

} // namespace

namespace IPAddress {

bool isValidIPv4Address(const QString &text)
{
    return parses(AF_INET, text);
}

bool isValidIPv6Address(const QString &text)
{
    return parses(AF_INET6, text);
}

bool isValidIPAddress(const QString &text)
{
    return isValidIPv4Address(text) || isValidIPv6Address(text);
}

} // namespace IPAddress
