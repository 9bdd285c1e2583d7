/*
 * Replaces or closes the held descriptor, deleting its notifier first so that it never watches a
 * closed one.
 */
#include "platform/ReadableDescriptor.h"

#include <unistd.h>

void ReadableDescriptor::reset(int descriptor)
{
    close();
    m_descriptor = descriptor < 0 ? -1 : descriptor;
}

void ReadableDescriptor::close()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}
