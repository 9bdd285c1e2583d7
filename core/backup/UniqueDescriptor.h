/*
 * Owns one file descriptor, move-only so that no copy closes the same number again; -1 means none.
 * get() lends the descriptor, while release() hands the closing over to the caller.
 */
#pragma once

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

private:
    int m_fd = -1;
};
