#pragma once

// The fixture of the media store's tests: the suite's database on the test
// server published as the connection (a data layer and a blob manager with a
// cache of their own in a temporary folder), a transfer facade and a media
// manager of the test's own over it, the alerts answered by script, and a
// few helpers to make files and read rows.

#include "MediaTestHost.h"
#include "OneColourPicture.h"
#include "OtherWorkstation.h"
#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "ScriptedAlertPresenter.h"
#include "access/CorvanQueries.h"
#include "blobs/Blob.h"
#include "blobs/BlobManager.h"
#include "media/KRBlobManager.h"
#include "media/KRMetablobManager.h"
#include "media/MediaPreferences.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace MediaTest {

inline QByteArray randomBytes(qsizetype size, quint32 seed = 1)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed + quint32(size));
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(generator.generate());
    return bytes;
}

inline QByteArray png(int width, int height, QColor color = Qt::darkCyan)
{
    return oneColourPng(width, height, color);
}

} // namespace MediaTest

class MediaStoreTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        // The tests count the rows of the media tables.
        renewDatabaseWhenUsed();
        ScreenTest::SetUp();
        ASSERT_TRUE(m_folder.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_folder.filePath("cache")));
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        configureCache(source().blobManagerInstance(), QStringLiteral("com.corvan.WorkstationA"));
        MediaPreferences::setShared(&preferences);
        facade = create<KRBlobManager>();
        manager = create<KRMetablobManager>(facade);
    }

    void TearDown() override
    {
        delete manager;
        delete facade;
        MediaPreferences::setShared(nullptr);
        ScreenTest::TearDown();
    }

    static void configureCache(BlobManager *blobManager, const QString &identifier)
    {
        ASSERT_NE(blobManager, nullptr);
        blobManager->setCacheIdentifier(identifier, QStringLiteral("I-1"), QStringLiteral("D-1"));
    }

    // A new connection to the same server, as the login manager makes one
    // after a lost connection (or, with another address, to another server).
    void reconnect(const QString &serverAndPort = QString())
    {
        CorvanQueries *queries = source().connectQueries();
        ASSERT_NE(queries, nullptr);
        BlobManager *blobManager = source().createBlobManager(queries);
        configureCache(blobManager, QStringLiteral("com.corvan.WorkstationA"));
        source().publish(queries, blobManager,
                         serverAndPort.isEmpty() ? source().testServer() : serverAndPort);
    }

    CorvanQueries &queries() { return *source().queriesInstance(); }

    // A file of the test's own folder with the bytes.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_folder.filePath(QStringLiteral("files/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    QString folder(const QString &name)
    {
        const QString path = m_folder.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    QString scalar(const QString &sql) { return database().scalar(sql); }
    // Every row of the tables, in key order, as one text: "the tables are as
    // before" compares two of these.
    QString digest(const QStringList &tables)
    {
        QStringList parts;
        for (const QString &table : tables)
            parts << scalar(
                QStringLiteral("SELECT md5(coalesce(string_agg(t::text, '|' ORDER BY row_id), '')) "
                               "FROM %1 t")
                    .arg(table));
        return parts.join(u',');
    }

    InMemoryMediaPreferences preferences;
    // The logged-in staff member's rights: none until a test grants some.
    MediaTestHost media;
    ScriptedAlertPresenter alerts;
    KRBlobManager *facade = nullptr;
    KRMetablobManager *manager = nullptr;

private:
    QTemporaryDir m_folder;
};
