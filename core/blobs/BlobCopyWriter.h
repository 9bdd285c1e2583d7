#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct evp_md_ctx_st;

// Writes a new file on a thread of its own from buffers the caller fills, in
// the order they are handed over, so that the caller's loop never waits for
// the disk (an upload keeps the cache's copy of a file this way while the
// same bytes travel). A few buffers go round: the caller takes a free one,
// fills it and hands it over; once written it is free again. While all are
// queued the caller waits for one, so the memory stays at those buffers.
//
// Used by one caller thread; the writing thread is internal.
class BlobCopyWriter
{
public:
    explicit BlobCopyWriter(size_t bufferSize, size_t bufferCount = 4);
    ~BlobCopyWriter();
    BlobCopyWriter(const BlobCopyWriter &) = delete;
    BlobCopyWriter &operator=(const BlobCopyWriter &) = delete;

    // Creates the file (it must not exist yet; mode 0600) and starts the
    // writing thread.
    bool open(const QString &path);
    size_t bufferSize() const { return m_bufferSize; }
    // A digest the writing thread feeds with every byte it writes, in
    // order, before the file gets it; set before the first write, and read
    // by the caller only after finish().
    void setDigest(evp_md_ctx_st *digest) { m_digest = digest; }
    // A free buffer of bufferSize() bytes, waiting while every buffer is
    // queued; null once a write failed or the file is not open.
    char *takeBuffer();
    // Queues the first `length` bytes of a buffer from takeBuffer() to be
    // written after those queued before.
    void write(char *buffer, size_t length);
    // A buffer from takeBuffer() that holds nothing to write.
    void giveBack(char *buffer);
    // Waits until every queued byte is written and closes the file: true
    // when all of them are in it.
    bool finish();
    // Drops what is still queued, waits for the write under way and closes
    // the file (which the caller removes).
    void cancel();

private:
    struct Pending
    {
        char *buffer;
        size_t length;
    };
    void run();
    bool stop(bool dropQueued);

    const size_t m_bufferSize;
    std::vector<std::unique_ptr<char[]>> m_buffers;
    int m_fd = -1;
    evp_md_ctx_st *m_digest = nullptr;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<char *> m_free;
    std::deque<Pending> m_queue;
    bool m_closing = false;
    bool m_failed = false;
};
