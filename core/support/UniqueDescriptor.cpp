#include "support/UniqueDescriptor.h"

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

QString UniqueDescriptor::pathOf(int fd)
{
    return fd >= 0 ? QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(fd) : QString();
}

int UniqueDescriptor::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}
