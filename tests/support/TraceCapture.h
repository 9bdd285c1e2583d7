/*
 * Sends file descriptor 2 to a temporary file and collects Qt messages in a string until finish()
 * puts both back and returns the text. The handler captures nothing and finds its string through a
 * static pointer, so one capture must end before the next begins.
 */
#pragma once

#include <QString>
#include <QTemporaryFile>
#include <QtGlobal>

#include <cstdio>

#include <unistd.h>

// Everything the process writes to standard error and through Qt's message
// handler while it lives.
class TraceCapture
{
public:
    TraceCapture()
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        m_file.open();
        ::dup2(m_file.handle(), STDERR_FILENO);
        s_messages = &m_messages;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            *s_messages += text + QLatin1Char('\n');
        });
    }
    ~TraceCapture() { finish(); }
    QString finish()
    {
        if (m_saved >= 0) {
            qInstallMessageHandler(m_previous);
            // Text still buffered has to go out while descriptor 2 is the temporary file.
            std::fflush(stderr);
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            // Makes a second finish(), such as the destructor's, return the text without restoring
            // twice.
            m_saved = -1;
            m_file.seek(0);
            // Handler messages come first, then the raw text, whatever order they were written in.
            m_messages += QString::fromUtf8(m_file.readAll());
        }
        return m_messages;
    }

private:
    static inline QString *s_messages = nullptr;
    int m_saved = -1;
    QTemporaryFile m_file;
    QString m_messages;
    QtMessageHandler m_previous = nullptr;
};
