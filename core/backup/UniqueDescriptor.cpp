/*
 * Moves and closes an owned descriptor; release gives it up and leaves -1, so the destructor then
 * closes nothing.
 */
#include "backup/UniqueDescriptor.h"

#include <unistd.h>

UniqueDescriptor &UniqueDescriptor::operator=(UniqueDescriptor &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

UniqueDescriptor::~UniqueDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int UniqueDescriptor::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}
