// The appointment box loaded against the test server: from a summary row of
// the calendar's query and from a bare appointment, emptied by a connection
// to another server, and its contact card for the preview.

#include "GridFixture.h"
#include "Screenshots.h"

#include "CalendarServerTest.h"
#include "access/CorvanQueries.h"
#include "database/QDTypedQuery.h"
#include "support/NotificationCenter.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRDataObject.h"
#include "uipreview/PreviewPanel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class GridBoxLoad : public CalendarServerTest
{
protected:
    void SetUp() override
    {
        CalendarServerTest::SetUp();
        if (HasFatalFailure())
            return;
        insertStaff("0.5, 0.25, 1");
        if (HasFatalFailure())
            return;
        appointmentID =
            insert(QStringLiteral("INSERT INTO appointment (patient_id, staff_id, date, start_time, "
                                  "duration, reason, notes, status) VALUES (%1, %2, '2031-03-12', "
                                  "600, 45, '<b>Checkup</b>', 'Bring x-rays', 2) RETURNING row_id")
                       .arg(patientID)
                       .arg(staffID));
    }
    int appointmentID = 0;
};

} // namespace

TEST_F(GridBoxLoad, FromASummaryRowAndFromABareAppointment)
{
    CorvanQueries *queries = source().queriesInstance();
    const auto rows = queries->typedSummarizedAppointmentRowWithAppointmentRowID(appointmentID).execute();
    ASSERT_TRUE(rows && rows->size() == 1);

    GridObject fromRow;
    fromRow.loadWithSummarizedAppointmentRowResult(*rows->first());
    // A bare appointment with a row ID fetches its summary row; one without
    // (unsaved) fetches its staff member and patient.
    GridObject fromAppointment;
    CorvanAppointment bare;
    bare.rowID = appointmentID;
    fromAppointment.loadWithAppointment(bare);
    GridObject unsaved;
    CorvanAppointment fresh;
    fresh.patientID = patientID;
    fresh.staffID = staffID;
    fresh.startTime = 660;
    fresh.duration = 30;
    unsaved.loadWithAppointment(fresh);

    for (GridObject *box : {&fromRow, &fromAppointment}) {
        ASSERT_TRUE(box->summarizedAppointmentRowResult());
        EXPECT_EQ(box->appointment()->reason, QStringLiteral("<b>Checkup</b>"));
        EXPECT_EQ(box->patientName(), QStringLiteral("Mara Quist"));
        EXPECT_EQ(box->staffColor(), QColor::fromRgbF(0.5f, 0.25f, 1));
        EXPECT_EQ(box->statusString(), QStringLiteral("Confirmed"));
        EXPECT_TRUE(box->totalActivityCount());
    }
    EXPECT_FALSE(unsaved.summarizedAppointmentRowResult());
    EXPECT_EQ(unsaved.patientName(), QStringLiteral("Mara Quist"));
    EXPECT_EQ(unsaved.totalActivityCount(), 0); // nothing in the chart yet
    EXPECT_FALSE(unsaved.patientIsActive());
    EXPECT_FALSE(unsaved.canSendEmail());

    // The reason is drawn as it is written, never as markup: "<b>" shows.
    GridView grid;
    grid.setShowsPatientNames(true);
    const auto drawn = [&grid](const CorvanSummarizedAppointmentRowResult &row) {
        GridObject box;
        box.loadWithSummarizedAppointmentRowResult(row);
        box.setStartTime(600);
        box.setDuration(45);
        box.willDrawInGridView(&grid);
        QImage image(240, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            box.drawWithFrame(painter, QRectF(0, 0, 240, 120));
        }
        return image;
    };
    CorvanSummarizedAppointmentRowResult bold = *rows->first();
    bold.appointment.reason = QStringLiteral("Checkup");
    const QImage plain = drawn(*rows->first());
    const QImage other = drawn(bold);
    EXPECT_NE(plain, other);

    // A connection to another server empties every box; one to the same
    // server reloads it from its appointment.
    NotificationCenter::defaultCenter().post(KRDataObject::LoginManagerDidReconnectToSameServerNotification,
                                             nullptr);
    EXPECT_EQ(fromAppointment.patientName(), QStringLiteral("Mara Quist"));
    NotificationCenter::defaultCenter().post(
        KRDataObject::LoginManagerDidReconnectToDifferentServerNotification, nullptr);
    for (GridObject *box : {&fromRow, &fromAppointment, &unsaved}) {
        EXPECT_FALSE(box->appointment());
        EXPECT_FALSE(box->patient());
        EXPECT_FALSE(box->staff());
        EXPECT_FALSE(box->summarizedAppointmentRowResult());
    }
}

TEST_F(GridBoxLoad, ContactCardPreviewInAPrivateFolder)
{
    GridObject box;
    CorvanAppointment bare;
    bare.rowID = appointmentID;
    box.loadWithAppointment(bare);
    QString path;
    {
        const std::shared_ptr<PreviewItem> item = box.previewItem();
        EXPECT_EQ(item->previewItemTitle(), QStringLiteral("Mara Quist"));
        const QUrl url = item->previewItemURL();
        ASSERT_TRUE(url.isLocalFile());
        path = url.toLocalFile();
        EXPECT_EQ(item->previewItemURL(), url); // written once per preview
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("Quist"));
        const QFileInfo folder(QFileInfo(path).absolutePath());
        EXPECT_EQ(folder.permissions()
                      & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                         | QFile::WriteOther | QFile::ExeOther),
                  QFile::Permissions());
        EXPECT_NE(folder.absoluteFilePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        // Two previews never share a file.
        const QUrl second = box.previewItem()->previewItemURL();
        EXPECT_NE(second, url);
    }
    EXPECT_FALSE(QFile::exists(path)); // gone with the closed preview

    // Without a patient: no card, and the title says so.
    GridObject empty;
    const std::shared_ptr<PreviewItem> none = empty.previewItem();
    EXPECT_TRUE(none->previewItemURL().isEmpty());
    EXPECT_EQ(none->previewItemTitle(), LocalizedStrings::sharedInstance()->vCardCouldNotBeCreatedAlert());
}

// The space bar on a box shows its patient as a contact card (the name, each
// phone under its label), not as a file of an unknown kind.
TEST_F(GridBoxLoad, TheSpaceBarShowsThePatientsContactCard)
{
    ASSERT_TRUE(database().exec(
        QStringLiteral("INSERT INTO person_phone (person_id, type, number) VALUES (%1, 1, '555-0101')")
            .arg(patientID)));
    GridFixture f({1});
    f.grid.resize(600, 500);
    f.grid.show();
    std::shared_ptr<GridObject> box = f.add(f.columns[0][0], 600, 45, 0);
    CorvanAppointment bare;
    bare.rowID = appointmentID;
    box->loadWithAppointment(bare);
    f.grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.grid));
    f.grid.setFocus();
    f.grid.setSelectedObject(box.get());
    QTest::keyClick(&f.grid, Qt::Key_Space);
    PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->contentKind(), PreviewPanel::ContentKind::ItemView);
    EXPECT_EQ(panel->window()->windowTitle(), QStringLiteral("Mara Quist"));
    auto *name = panel->window()->findChild<QLabel *>(QStringLiteral("contactCardName"));
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(name->text(), QStringLiteral("Mara Quist"));
    QStringList shown;
    for (const QLabel *label : panel->window()->findChildren<QLabel *>())
        if (label->isVisible())
            shown.append(label->text());
    EXPECT_TRUE(shown.contains(QStringLiteral("555-0101"))) << shown.join(u'|').toStdString();
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("grid-box-contact-card"));
    // A window manager may leave the keys with the grid: Escape there
    // closes the preview too.
    QTest::keyClick(&f.grid, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    panel->orderOut();
}
