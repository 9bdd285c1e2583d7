// Fuzz target over what a program reads from another: message frames taken
// off a buffer, frames read from a stream, and the property lists inside.
#include "services/MessageHandler.h"
#include "support/PropertyList.h"
#include "support/QDError.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const QVariant direct = PropertyList::parse(bytes);
    if (direct.isValid())
        PropertyList::serialize(direct, PropertyList::Format::Binary);

    QByteArray buffer = bytes;
    for (;;) {
        QDError error;
        const QVariant list = MessageHandler::dequeueNextPropertyListFromInputData(buffer, &error);
        if (!list.isValid() && (error.isNull() || error.code() == MessageHandler::PayloadTooLong))
            break;
    }

    // Small enough for a pipe's buffer, so the whole input is written before
    // the reader starts.
    int fds[2];
    if (::pipe(fds) != 0)
        return 0;
    const size_t length = std::min<size_t>(size, 60000);
    if (::write(fds[1], data, length) != ssize_t(length))
        abort();
    ::close(fds[1]);
    MessageHandler handler(fds[0]);
    for (;;) {
        QDError error;
        const QVariant list = handler.receivePropertyList(&error);
        if (!list.isValid() && error.code() != MessageHandler::UnexpectedType
            && error.code() != MessageHandler::NotAPropertyList)
            break;
    }
    ::close(fds[0]);
    return 0;
}
