#pragma once

// The fixture of the media browser's tests: the suite's database on the test
// server published as the connection, with a blob cache of its own; the
// program's shared media store and panels following it; alerts answered by
// script; another workstation; a window to open sheets on; and helpers that
// make charts, groupings and media the way the program does.

#include "ContactsTestHost.h"
#include "MediaTestHost.h"
#include "OtherWorkstation.h"
#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "ScriptedAlertPresenter.h"
#include "media/MediaPreferences.h"
#include "media/OpenPanelPresenter.h"
#include "records/CorvanMetablob.h"
#include "records/CorvanPerson.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <optional>

class MediaBrowserTest : public ScreenTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The shared object, and the connection-aware objects it owns, follow
    // this test's source.
    void follow(QObject *object);

    // A new chart (a person row) stored by the other workstation.
    CorvanPerson storePerson(const QString &first, const QString &last);
    // A media grouping of the chart (none: a system grouping).
    qint32 storeGrouping(const QString &name, std::optional<qint32> patientID);
    // A file of the chart's media, imported through the media store; its
    // media item's row ID (0 when the import failed).
    qint32 importMedia(const CorvanPerson &person, const QString &fileName, const QByteArray &bytes);
    // Sends the chart's entry of the media item to the trash.
    void trash(qint32 metablobID);

    static QByteArray png(const QImage &image);
    // A picture of four coloured quarters (red, green / blue, yellow), so
    // that turns and crops can be told apart.
    static QImage quarters(int width, int height);
    // A file of the bytes in the test's own folder, as another program
    // would hand it over; its path (empty when it could not be written).
    QString writeFile(const QString &name, const QByteArray &bytes);
    // A PDF of one page with a line of text.
    static QByteArray onePagePdf();

    QString scalar(const QString &sql);
    long long number(const QString &sql);
    // Every row of the tables, in key order, as one text.
    QString digest(const QStringList &tables);
    // The media entries and their grouping links as they are, and how many
    // media items there are (their thumbnails may still be on their way).
    QString mediaState()
    {
        return digest({"patient_media", "patient_media_grouping"}) + u'/'
               + scalar(QStringLiteral("SELECT count(*) FROM metablob"));
    }

    std::unique_ptr<ScriptedAlertPresenter> alerts;
    std::unique_ptr<OtherWorkstation> other;
    std::unique_ptr<QWidget> host;
    InMemoryMediaPreferences preferences;
    // The logged-in staff member's rights: an administrator's.
    MediaTestHost media;
    ContactsTestHost contacts;

private:
    QTemporaryDir m_folder;
};

// Answers the file chooser with the paths given, and keeps the titles it
// was opened with; installed while it lives.
class ChosenFilesPresenter : public OpenPanelPresenter
{
public:
    ChosenFilesPresenter() { setShared(this); }
    ~ChosenFilesPresenter() override { setShared(nullptr); }
    QStringList runModal(const Request &request, QWidget *) override
    {
        titles << request.title;
        return paths;
    }
    QStringList paths;
    QStringList titles;
};
