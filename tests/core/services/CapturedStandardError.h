#pragma once

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <unistd.h>

// Sends this process's standard error to a file for as long as it lives.
class CapturedStandardError
{
public:
    CapturedStandardError()
    {
        EXPECT_TRUE(m_file.open());
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~CapturedStandardError() { restore(); }

    // What was written, once standard error is back where it was.
    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            m_saved = -1;
        }
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};
