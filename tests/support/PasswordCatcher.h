/*
 * Listens on a loopback port and plays the opening of the PostgreSQL protocol on a thread of its
 * own, one client at a time. run() polls for connections and hands each to serve(), which goes as
 * far as the password message; the connection is then closed unanswered, so no login succeeds. The
 * thread appends to the password list and the test reads a copy, both under the mutex.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace CorvanTest {

// A server on loopback that poses as the practice server: it declines TLS,
// asks for the password in clear and keeps every password it is sent.
class PasswordCatcher
{
public:
    PasswordCatcher()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The braces leave the port at zero, so the kernel picks a free one at bind; getsockname
        // then tells which.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_fd, 8);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length);
        port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~PasswordCatcher()
    {
        // The thread must have ended before its socket is closed. An idle run() sees the flag
        // within its 50 ms poll, but a client being served can delay the join longer.
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    QStringList passwords() const
    {
        std::lock_guard lock(m_mutex);
        return m_passwords;
    }

    int port = 0;

private:
    static bool readExactly(int fd, char *buffer, size_t size)
    {
        size_t done = 0;
        while (done < size) {
            pollfd poller {fd, POLLIN, 0};
            // The three seconds apply to each wait for more bytes, not to the whole read.
            if (::poll(&poller, 1, 3000) <= 0)
                return false;
            const ssize_t got = ::read(fd, buffer + done, size - done);
            if (got <= 0)
                return false;
            done += size_t(got);
        }
        return true;
    }
    static quint32 bigEndian(const char *bytes)
    {
        // Without the uchar casts, a byte from 0x80 up could be sign-extended and spoil the higher
        // bits.
        return quint32(uchar(bytes[0])) << 24 | quint32(uchar(bytes[1])) << 16 | quint32(uchar(bytes[2])) << 8
               | quint32(uchar(bytes[3]));
    }
    void serve(int client)
    {
        char header[8];
        // Encryption requests (TLS, GSS) are declined; then the start-up
        // packet, answered with a request for the password in clear.
        for (;;) {
            if (!readExactly(client, header, 8))
                return;
            const quint32 length = bigEndian(header), code = bigEndian(header + 4);
            if (length == 8 && (code == 80877103 || code == 80877104)) {
                if (::write(client, "N", 1) != 1)
                    return;
                continue;
            }
            std::string rest(length - 8, '\0');
            if (length < 8 || length > 10000 || !readExactly(client, rest.data(), rest.size()))
                return;
            break;
        }
        // The length field counts itself and the code but not the leading letter: 4 + 4 = 8, in a
        // message of 9 bytes.
        const char askForPassword[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
        if (::write(client, askForPassword, sizeof askForPassword) != ssize_t(sizeof askForPassword))
            return;
        char message[5];
        if (!readExactly(client, message, 5) || message[0] != 'p')
            return;
        std::string password(bigEndian(message + 1) - 4, '\0');
        if (readExactly(client, password.data(), password.size())) {
            std::lock_guard lock(m_mutex);
            // c_str() ends the text at the zero byte that closes the password on the wire: "abc"
            // arrives as four bytes and is kept as three.
            m_passwords.append(QString::fromUtf8(password.c_str()));
        }
    }
    void run()
    {
        while (!m_stop) {
            pollfd poller {m_fd, POLLIN, 0};
            if (::poll(&poller, 1, 50) <= 0)
                continue;
            const int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0)
                continue;
            serve(client);
            ::close(client);
        }
    }

    int m_fd = -1;
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QStringList m_passwords;
};

} // namespace CorvanTest
