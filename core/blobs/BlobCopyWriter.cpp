/*
 * Moves a fixed set of buffers between a free list and a queue, both guarded by one mutex, while a
 * thread writes the queued ones to a new file. After open, the caller repeats takeBuffer, then
 * write or giveBack, and ends with finish or cancel; both go through stop, which joins the thread
 * and closes the file.
 */
#include "blobs/BlobCopyWriter.h"

#include "blobs/BlobItems.h"

#include <QFile>

#include <openssl/evp.h>

#include <fcntl.h>
#include <unistd.h>

BlobCopyWriter::BlobCopyWriter(size_t bufferSize, size_t bufferCount)
    : m_bufferSize(bufferSize)
{
    for (size_t i = 0; i < bufferCount; ++i) {
        m_buffers.push_back(std::make_unique_for_overwrite<char[]>(bufferSize));
        m_free.push_back(m_buffers.back().get());
    }
}

BlobCopyWriter::~BlobCopyWriter()
{
    cancel();
}

bool BlobCopyWriter::open(const QString &path)
{
    if (m_fd >= 0 || m_thread.joinable())
        return false;
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return false;
    m_closing = false;
    m_failed = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

char *BlobCopyWriter::takeBuffer()
{
    std::unique_lock lock(m_mutex);
    // With all four default buffers queued, a fifth take sleeps here until one is written or a
    // write fails.
    m_changed.wait(lock, [this] { return !m_free.empty() || m_failed || !m_thread.joinable(); });
    if (m_failed || !m_thread.joinable() || m_free.empty())
        return nullptr;
    char *buffer = m_free.back();
    m_free.pop_back();
    return buffer;
}

void BlobCopyWriter::write(char *buffer, size_t length)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back({buffer, length});
    }
    m_changed.notify_all();
}

void BlobCopyWriter::giveBack(char *buffer)
{
    if (!buffer)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_free.push_back(buffer);
    }
    m_changed.notify_all();
}

bool BlobCopyWriter::finish()
{
    return stop(false);
}

void BlobCopyWriter::cancel()
{
    stop(true);
}

bool BlobCopyWriter::stop(bool dropQueued)
{
    {
        std::lock_guard lock(m_mutex);
        if (dropQueued) {
            // Dropped buffers go back to the free list, so that none is lost to later use.
            for (const Pending &pending : m_queue)
                m_free.push_back(pending.buffer);
            m_queue.clear();
        }
        m_closing = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // After the join the writing thread no longer touches m_failed, so it is read without the
    // lock. A close error also makes the result false, as does a file that was not open.
    bool written = !m_failed;
    if (m_fd >= 0) {
        written = ::close(m_fd) == 0 && written;
        m_fd = -1;
    } else {
        written = false;
    }
    return written;
}

void BlobCopyWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Closing ends the loop only once the queue is empty, so finish still gets everything
        // written.
        m_changed.wait(lock, [this] { return !m_queue.empty() || m_closing; });
        if (m_queue.empty())
            return;
        const Pending pending = m_queue.front();
        m_queue.pop_front();
        // The lock is open during digest and disk work, so the caller can go on queuing.
        lock.unlock();
        const bool ok = (!m_digest || EVP_DigestUpdate(m_digest, pending.buffer, pending.length) == 1)
                        && BlobItems::writeAll(m_fd, pending.buffer, qint64(pending.length));
        lock.lock();
        m_free.push_back(pending.buffer);
        if (!ok) {
            // Nothing after a gap is worth writing.
            m_failed = true;
            for (const Pending &dropped : m_queue)
                m_free.push_back(dropped.buffer);
            m_queue.clear();
        }
        m_changed.notify_all();
        if (m_failed)
            return;
    }
}
