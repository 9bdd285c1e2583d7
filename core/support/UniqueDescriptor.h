#pragma once

#include <QString>

// An open file descriptor, closed when the object goes.
class UniqueDescriptor
{
public:
    UniqueDescriptor() = default;
    explicit UniqueDescriptor(int fd)
        : m_fd(fd)
    { }
    UniqueDescriptor(UniqueDescriptor &&other) noexcept
        : m_fd(other.release())
    { }
    UniqueDescriptor &operator=(UniqueDescriptor &&other) noexcept;
    UniqueDescriptor(const UniqueDescriptor &) = delete;
    UniqueDescriptor &operator=(const UniqueDescriptor &) = delete;
    ~UniqueDescriptor();

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    int release();

    // A path by which this process, or a program it starts now, opens
    // exactly the open file, whatever has become of its names since (for
    // readers that only take a path); empty without a descriptor.
    QString path() const { return pathOf(m_fd); }
    static QString pathOf(int fd);

private:
    int m_fd = -1;
};
