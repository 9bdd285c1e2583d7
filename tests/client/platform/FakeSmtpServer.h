#pragma once

#include "ThrowawayCertificates.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A local SMTP server for the mail tests (fake_smtp_server.py on aiosmtpd):
// STARTTLS with a certificate of a throwaway authority, a login, recipients
// that begin with "refused" turned away; or a server without STARTTLS, or
// one that never speaks. What it accepts lands as .eml files, read back by
// Python's own mail parser.
class FakeSmtpServer
{
public:
    enum class Mode { StartTls, Plain, Silent };

    static constexpr const char *UserName = "office";
    static constexpr const char *Password = "Pa55-w0rd\"secret";

    explicit FakeSmtpServer(Mode mode = Mode::StartTls)
    {
        m_inbox = m_folder.filePath(QStringLiteral("inbox"));
        QDir().mkpath(m_inbox);
        if (!makeCertificates())
            return;
        const char *modes[] = {"starttls", "plain", "silent"};
        m_process.setProgram(QStringLiteral(CORVAN_SYSTEM_PYTHON3));
        m_process.setArguments({QStringLiteral(CORVAN_FAKE_SMTP_SERVER), QStringLiteral("serve"),
                                QLatin1String(modes[static_cast<int>(mode)]), m_inbox, certificate(),
                                m_folder.filePath(QStringLiteral("server.key")), QLatin1String(UserName),
                                QLatin1String(Password)});
        m_process.setStandardErrorFile(m_folder.filePath(QStringLiteral("server.log")));
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return;
        while (m_port == 0 && m_process.state() == QProcess::Running) {
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(15000))
                break;
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("PORT "))
                m_port = line.mid(5).toUShort();
        }
    }

    ~FakeSmtpServer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    bool isRunning() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // The authority that signed the server's certificate.
    QString caFile() const { return m_folder.filePath(QStringLiteral("ca.pem")); }
    QString certificate() const { return m_folder.filePath(QStringLiteral("server.pem")); }

    QStringList messageFiles() const
    {
        QStringList files;
        const QDir inbox(m_inbox);
        for (const QString &name : inbox.entryList({QStringLiteral("*.eml")}, QDir::Files))
            files << inbox.filePath(name);
        std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
            return QFileInfo(a).baseName().toInt() < QFileInfo(b).baseName().toInt();
        });
        return files;
    }
    int messageCount() const { return int(messageFiles().size()); }

    // How many connections delivered messages.
    int connections() const
    {
        QFile file(QDir(m_inbox).filePath(QStringLiteral("sessions")));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
    }

    // The message as Python's parser reads it: headers, defects, parts.
    static QJsonObject inspect(const QString &file)
    {
        QProcess reader;
        reader.start(QStringLiteral(CORVAN_SYSTEM_PYTHON3),
                     {QStringLiteral(CORVAN_FAKE_SMTP_SERVER), QStringLiteral("inspect"), file});
        reader.waitForFinished(20000);
        return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    }

private:
    bool makeCertificates() { return makeThrowawayCertificates(m_folder.path()); }

    QTemporaryDir m_folder;
    QString m_inbox;
    QProcess m_process;
    quint16 m_port = 0;
};
