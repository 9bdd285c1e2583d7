#pragma once

// The fixture of the template manager's tests: a fresh practice database on
// the test server published as the connection (a data layer and a blob
// manager with a cache of their own in a temporary folder), a media store of
// the test's own, scripted alerts, and helpers that write catalogues and
// template files the way the maker's server and another workstation would.

#include "OneColourPicture.h"
#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "ScriptedAlertPresenter.h"
#include "WebServerStub.h"
#include "access/CorvanOfficeFileNodeResult.h"
#include "access/CorvanQueries.h"
#include "blobs/Blob.h"
#include "blobs/BlobManager.h"
#include "database/QDTypedQuery.h"
#include "media/KRBlobManager.h"
#include "media/KRMetablobManager.h"
#include "media/MediaPreferences.h"
#include "officefiles/OfficeFilesTemplatesManager.h"
#include "support/PropertyList.h"
#include "text/LocalizedStrings.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace TemplatesTest {

// One catalogue entry; empty texts are left out.
inline QVariantMap entry(const QString &uuid, const QString &minimum, const QString &maximum = QString(),
                         const QString &replacement = QString(), const QString &url = QString(),
                         const QString &folder = QStringLiteral("$Person_Templates$"),
                         const QString &language = QString())
{
    QVariantMap map {{QStringLiteral("template_uuid"), uuid},
                     {QStringLiteral("template_label"), uuid},
                     {QStringLiteral("parent_directory_node_label"), folder}};
    const auto put = [&map](const char *key, const QString &value) {
        if (!value.isNull())
            map.insert(QString::fromLatin1(key), value);
    };
    put("min_application_version", minimum);
    put("max_application_version", maximum);
    put("replacement_template_uuid", replacement);
    put("template_url", url);
    put("language_code", language);
    return map;
}

// "templates.plist" as the maker's server serves it (XML).
inline QByteArray catalogue(const QString &defaultMaximum, const QVariantList &templates)
{
    QVariantMap root {{QStringLiteral("templates"), templates}};
    if (!defaultMaximum.isNull())
        root.insert(QStringLiteral("default_max_application_version"), defaultMaximum);
    return PropertyList::serialize(root, PropertyList::Format::Xml).value_or(QByteArray());
}

inline QStringList uuidsOf(const QVariantList &templates)
{
    QStringList uuids;
    for (const QVariant &each : templates)
        uuids << each.toMap().value(QStringLiteral("template_uuid")).toString();
    return uuids;
}

// The titles of the menu's items in order; a separator reads "-".
inline QStringList titlesOf(const QMenu *menu)
{
    QStringList titles;
    for (const QAction *item : menu->actions())
        titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return titles;
}

inline QAction *itemTitled(const QMenu *menu, const QString &title)
{
    for (QAction *item : menu->actions())
        if (item->text() == title)
            return item;
    return nullptr;
}

} // namespace TemplatesTest

class TemplatesTestBase : public ScreenTest
{
protected:
    void SetUp() override
    {
        // The tests read the practice record and the template folders whole.
        renewDatabaseWhenUsed();
        ScreenTest::SetUp();
        ASSERT_TRUE(m_folder.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_folder.filePath(QStringLiteral("cache"))));
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        source().blobManagerInstance()->setCacheIdentifier(QStringLiteral("com.corvan.WorkstationA"),
                                                           QStringLiteral("I-1"), QStringLiteral("D-1"));
        MediaPreferences::setShared(&preferences);
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        facade = create<KRBlobManager>();
        media = create<KRMetablobManager>(facade);
    }

    void TearDown() override
    {
        OfficeFilesTemplatesManager::setEditTemplateFilesCommand(nullptr, {});
        OfficeFilesTemplatesManager::setDownloadTemplateFilesCommand(nullptr, {});
        managers.clear();
        delete media;
        delete facade;
        MediaPreferences::setShared(nullptr);
        ScreenTest::TearDown();
    }

    // A manager of the test's own, at client version 7.2.0, on the current
    // shared source; it fetches the catalogue from the server given (none:
    // it fetches nothing).
    OfficeFilesTemplatesManager *makeManager(const QUrl &server = QUrl(),
                                             KRMetablobManager *mediaManager = nullptr)
    {
        auto *manager = new OfficeFilesTemplatesManager(mediaManager ? mediaManager : media);
        manager->setTemplateServerURL(server);
        manager->setClientVersion(QStringLiteral("7.2.0"));
        manager->setUp();
        managers.emplace_back(manager);
        return manager;
    }

    CorvanQueries &queries() { return *source().queriesInstance(); }
    QString scalar(const QString &sql) { return database().scalar(sql); }
    void exec(const QString &sql)
    {
        QString error;
        ASSERT_TRUE(database().exec(sql, &error)) << error.toStdString();
    }

    // Another workstation stored the catalogue: the practice record points
    // at it. Waits until the manager reads it.
    void storeCatalogue(OfficeFilesTemplatesManager *manager, const QByteArray &plist)
    {
        const qint32 blobID = storedBlob(plist, QStringLiteral("templates.plist"));
        exec(QStringLiteral("UPDATE practice_data SET templates_plist_blob_id = %1").arg(blobID));
        CORVAN_TRY_VERIFY(manager->practiceDataPListBlob()
                          && manager->practiceDataPListBlob()->blobID() == blobID
                          && !manager->currentPListURL().isEmpty());
    }

    qint32 folderID(const QString &label)
    {
        return scalar(QStringLiteral("SELECT row_id FROM office_file_node WHERE system_flag AND label = '%1'")
                          .arg(label))
            .toInt();
    }
    // A file node in the folder, as another workstation imports one: a blob
    // with the name (none: a media item without file), its media item and
    // the node.
    qint32 fileNode(qint32 parentID, const QString &fileName, const QString &uuid = QString(),
                    const QString &language = QString(),
                    const QByteArray &bytes = QByteArrayLiteral("template"))
    {
        const QString blob =
            fileName.isNull() ? QStringLiteral("NULL") : QString::number(storedBlob(bytes, fileName));
        const QString metablob = scalar(
            QStringLiteral("INSERT INTO metablob (file_data_blob_id, language_code) VALUES (%1, %2) "
                           "RETURNING row_id")
                .arg(blob, language.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + language + '\''));
        return scalar(QStringLiteral("INSERT INTO office_file_node (node_type, parent_node_id, metablob_id, "
                                     "template_uuid) VALUES (2, %1, %2, %3) RETURNING row_id")
                          .arg(parentID)
                          .arg(metablob,
                               uuid.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + uuid + '\''))
            .toInt();
    }
    qint32 folderNode(qint32 parentID, const QString &label)
    {
        return scalar(QStringLiteral("INSERT INTO office_file_node (node_type, parent_node_id, label) "
                                     "VALUES (1, %1, '%2') RETURNING row_id")
                          .arg(parentID)
                          .arg(label))
            .toInt();
    }
    CorvanOfficeFileNode node(qint32 rowID)
    {
        return *queries().typedOfficeFileNodeWithRowID(rowID, false).execute()->last()->record();
    }

    InMemoryMediaPreferences preferences;
    ScriptedAlertPresenter alerts;
    KRBlobManager *facade = nullptr;
    KRMetablobManager *media = nullptr;
    std::vector<std::unique_ptr<OfficeFilesTemplatesManager>> managers;

private:
    QTemporaryDir m_folder;
};
