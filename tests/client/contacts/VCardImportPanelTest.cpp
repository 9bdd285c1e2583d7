// The vCard import panel against the real server: dropped data read into
// rows in card order with progress, the name rule per kind, the live
// duplicate count, and the import in one transaction that the summary keeps
// or undoes, with the chosen doctor and the caller's own transaction left
// alone.

#include "ContactScreenTest.h"
#include "Screenshots.h"
#include "access/CorvanQueries.h"
#include "contacts/ContactDuplicatesTableViewController.h"
#include "contacts/VCardImportPanelController.h"
#include "contacts/VCardTableViewController.h"
#include "database/QDTransactionScope.h"
#include "interchange/VCardCodec.h"
#include "ui/Window.h"
#include "uilists/KRTableView.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

using CorvanTest::waitFor;

QByteArray vCardOf(const QString &first, const QString &last, const QString &company = QString())
{
    QString card =
        QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:%1;%2;;;\r\nFN:%2 %1\r\n").arg(last, first);
    if (!company.isEmpty())
        card += QStringLiteral("ORG:%1\r\n").arg(company);
    card += QStringLiteral("TEL;TYPE=WORK:555-0100\r\nEND:VCARD\r\n");
    return card.toUtf8();
}

class VCardImportPanelTest : public ContactScreenTest
{
protected:
    void SetUp() override
    {
        ContactScreenTest::SetUp();
        panel = create<VCardImportPanelController>();
        panel->setUp();
        follow(panel);
        follow(panel->vCardTableViewController());
        follow(panel->contactDuplicatesTableViewController());
        QObject::connect(panel, &VCardImportPanelController::progressChanged, panel, [this] {
            if (!panel->progressMessage().isEmpty())
                progress << panel->progressMessage();
        });
    }
    void TearDown() override
    {
        delete panel;
        ContactScreenTest::TearDown();
    }

    // Reads the data as the kind and waits for the list.
    void read(const QList<QByteArray> &data, quint32 type)
    {
        progress.clear();
        panel->window()->show();
        panel->updatePanelWithVCardArray(data, type);
        ASSERT_TRUE(waitFor([&] { return panel->isProcessing(); }));
        ASSERT_TRUE(waitFor([&] { return !panel->isProcessing(); }));
    }
    QList<VCardTableViewController_DataObject *> rows() const
    {
        QList<VCardTableViewController_DataObject *> list;
        for (const auto &row : panel->vCardTableViewController()->controllerArrangedObjects())
            list << static_cast<VCardTableViewController_DataObject *>(row.get());
        return list;
    }
    void importAnswering(int answer)
    {
        alerts->answerNext(answer);
        bool finished = false;
        const auto connection = QObject::connect(panel, &VCardImportPanelController::importFinished, panel,
                                                 [&] { finished = true; });
        panel->startImporting();
        EXPECT_TRUE(waitFor([&] { return finished; }));
        QObject::disconnect(connection);
    }
    QString patients()
    {
        return other->scalar(QStringLiteral("SELECT coalesce(string_agg(name_last || ':' || "
                                            "coalesce(doctor_id::text, '-'), ',' ORDER BY name_last), '') "
                                            "FROM person WHERE row_id <> 1"));
    }

    VCardImportPanelController *panel = nullptr;
    QStringList progress;
};

TEST_F(VCardImportPanelTest, CardsOfEveryDroppedItemAreListedInOrderWithProgress)
{
    QByteArray three = vCardOf("Ann", "Adams") + vCardOf("Ben", "Brown") + vCardOf("Cid", "Clark");
    read({three, vCardOf("Dee", "Dunn")}, 1);
    QStringList names;
    for (const auto *row : rows())
        names << row->bigNameString();
    EXPECT_EQ(names, (QStringList {"Adams, Ann", "Brown, Ben", "Clark, Cid", "Dunn, Dee"}));
    EXPECT_EQ(panel->progressMaxValue(), 5);
    EXPECT_EQ(progress, (QStringList {"1/5 Processing 'Ann Adams'...", "2/5 Processing 'Ben Brown'...",
                                      "3/5 Processing 'Cid Clark'...", "4/5 Processing 'Dee Dunn'..."}));
    EXPECT_EQ(panel->importContactTypeMessage(), QStringLiteral("Import vCards to Patient Contacts"));
    EXPECT_TRUE(panel->canImport());

    // The delete key takes a row off the list only.
    panel->vCardTableViewController()->selectFirstRow();
    emit panel->vCardTableViewController()->controllerTableViewDeleteKeyPressed(
        panel->vCardTableViewController());
    EXPECT_EQ(rows().size(), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM person")), 1);

    // Nothing readable: an alert, and an empty list.
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    read({QByteArray("not a card at all")}, 1);
    EXPECT_TRUE(rows().isEmpty());
    ASSERT_FALSE(alerts->alerts().isEmpty());
    EXPECT_EQ(
        alerts->alerts().last().informativeText,
        QStringLiteral("No valid contacts were found during processing. Please review them before trying to "
                       "import them."));
}

TEST_F(VCardImportPanelTest, NameRuleAndDuplicateCountDecideTheStatus)
{
    // A company-only card is no patient, but a valid supplier or referrer.
    const struct
    {
        quint32 type;
        bool valid;
    } kinds[] = {{1, false}, {2, true}, {3, true}, {4, true}, {5, true}};
    for (const auto &kind : kinds) {
        read({vCardOf(QString(), QString(), "Smile Lab")}, kind.type);
        ASSERT_EQ(rows().size(), 1) << kind.type;
        EXPECT_EQ(rows().first()->hasValidName(), kind.valid) << kind.type;
        if (!kind.valid) {
            EXPECT_EQ(rows().first()->alertString(), QStringLiteral("INVALID NAME FOR TYPE: PATIENT"));
        }
        EXPECT_EQ(panel->canImport(), kind.valid) << kind.type;
    }

    // A stored referrer whose names contain the card's counts as a
    // duplicate, whatever kind is imported, and that row sorts first.
    store(QStringLiteral("referrer"), QStringLiteral("Annabel"), QStringLiteral("Zander-Smith"));
    read({vCardOf("Bob", "Young") + vCardOf("Ann", "Zander")}, 1);
    ASSERT_TRUE(waitFor([&] { return rows().size() == 2 && rows().first()->hasDuplicates(); }));
    EXPECT_EQ(rows().first()->bigNameString(), QStringLiteral("Zander, Ann"));
    EXPECT_EQ(rows().first()->alertString(), QStringLiteral("DUPLICATES"));
    EXPECT_FALSE(rows().first()->importOutcomeImage().isNull());
    EXPECT_EQ(rows().last()->alertString(), std::nullopt);

    // Selecting the card shows the resembling stored contacts.
    panel->vCardTableViewController()->selectFirstRow();
    EXPECT_TRUE(waitFor([&] { return panel->contactDuplicatesTableViewController()->items().size() == 1; }));
    Screenshots::save(panel->window(), "vcard_import_panel");
}

TEST_F(VCardImportPanelTest, TheSummaryKeepsOrUndoesTheWholeImport)
{
    const QList<QByteArray> cards {vCardOf("Ann", "Adams"), vCardOf(QString(), QString(), "Lab One"),
                                   vCardOf("Ben", "Brown"), vCardOf(QString(), QString(), "Lab Two"),
                                   vCardOf("Cid", "Clark")};
    read(cards, 1);
    ASSERT_EQ(rows().size(), 5);
    panel->vCardTableViewController()->setSortDescriptors({{QStringLiteral("self.contact.nameLast")}});

    // Cancel in the summary: nothing stays, every row stays listed, the
    // imported ones marked.
    importAnswering(AlertPresenter::FirstButtonReturn);
    // Below the counts, the two company cards that no patient can be.
    EXPECT_TRUE(alerts->alerts().last().informativeText.startsWith(
        QStringLiteral("A total of 3 out of 5 vCards were imported. Do you wish to keep this import?\n\n")));
    EXPECT_EQ(alerts->alerts().last().informativeText.count(QStringLiteral("is the card of a company")), 2);
    EXPECT_EQ(patients(), QString());
    EXPECT_EQ(rows().size(), 5);
    int succeeded = 0;
    for (const auto *row : rows())
        succeeded += row->processed() && row->importSucceeded();
    EXPECT_EQ(succeeded, 3);
    EXPECT_FALSE(source().queriesInstance()->transactionInProgress());

    // Yes, with a doctor chosen: the three are kept with their doctor, the
    // two others stay listed.
    CorvanStaff doctor;
    doctor.rowID = 1;
    doctor.label = QStringLiteral("Dr. Office");
    panel->setCurrentStaff(doctor);
    EXPECT_EQ(panel->staffButtonTitle(), QStringLiteral("Dr. Office"));
    importAnswering(AlertPresenter::FirstButtonReturn + 1);
    EXPECT_EQ(patients(), QStringLiteral("Adams:1,Brown:1,Clark:1"));
    EXPECT_EQ(rows().size(), 2);
    EXPECT_FALSE(panel->canImport());
    EXPECT_TRUE(panel->window()->isVisible());

    // Every card kept: the list is left empty with nothing to import, and
    // the panel stays open for the person to close or drop more cards on.
    read({vCardOf("Dee", "Dunn")}, 1);
    importAnswering(AlertPresenter::FirstButtonReturn + 1);
    EXPECT_EQ(patients(), QStringLiteral("Adams:1,Brown:1,Clark:1,Dunn:-"));
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_EQ(rows().size(), 0);
    EXPECT_FALSE(panel->canImport());
}

// Cards of the vCard standards and of other address books: a card named
// by FN alone and a company's card with an empty N are stored as suppliers
// with what they hold; the summary names the card the database refused
// and why, and what of the stored cards no field holds.
TEST_F(VCardImportPanelTest, TheSummaryNamesTheCardsNotStoredAndTheValuesNotKept)
{
    const QByteArray dawson =
        "BEGIN:vCard\r\nVERSION:3.0\r\nFN:Frank Dawson\r\nORG:Lotus Development Corporation\r\n"
        "ADR;TYPE=WORK,POSTAL,PARCEL:;;6544 Battleford Drive\r\n ;Raleigh;NC;27613-3502;U.S.A.\r\n"
        "TEL;TYPE=VOICE,MSG,WORK:+1-919-676-9515\r\nEND:vCard\r\n";
    const QByteArray company = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:ABC\\, Inc.\r\n"
                               "ORG:ABC\\, Inc.;North American Division\r\nTITLE:Director\r\n"
                               "item1.TEL;VALUE=uri:tel:+1-418-656-9254;ext=102\r\nitem1.X-ABLabel:Clinic\r\n"
                               "ADR;TYPE=work:;Suite D2-630;2875 Laurier;Quebec;QC;G1V 2M2;Canada\r\n"
                               "END:VCARD\r\n";
    // A supplier needs its company name: the database side refuses this one.
    const QByteArray noCompany = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann Adams\r\nGENDER:F\r\nEND:VCARD\r\n";
    read({dawson + company, noCompany}, 4);
    ASSERT_EQ(rows().size(), 3);
    for (const auto *row : rows())
        EXPECT_TRUE(row->canImportCard()) << row->bigNameString().toStdString();

    importAnswering(AlertPresenter::FirstButtonReturn + 1);
    Screenshots::saveLightAndDark(panel->window(), "vcard_import_panel_refused_card");
    // The card left in the list says why in its status's tool tip.
    const QAbstractItemModel *model = panel->vCardTableViewController()->tableView()->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_TRUE(model->index(0, 0)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral("Adams, Ann was not imported: ")));
    const QString summary = alerts->alerts().last().informativeText;
    EXPECT_TRUE(summary.startsWith(
        QStringLiteral("A total of 2 out of 3 vCards were imported. Do you wish to keep this import?\n\n")))
        << summary.toStdString();
    const QStringList lines = summary.section(QStringLiteral("\n\n"), 1).split(u'\n');
    EXPECT_EQ(lines.size(), 2) << summary.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "\u2022 ABC, Inc. was imported without: Department: North American Division; Job Title: Director")))
        << summary.toStdString();
    EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
        return line.startsWith(QStringLiteral("\u2022 Adams, Ann was not imported: ")) && line.size() > 32;
    })) << summary.toStdString();

    EXPECT_EQ(other->scalar(QStringLiteral(
                  "SELECT string_agg(coalesce(name_last, '-') || '/' || coalesce(name_first, '-') || '/' || "
                  "name_company || '/' || type, ',' ORDER BY name_company) FROM supplier")),
              QStringLiteral("-/-/ABC, Inc./1,Dawson/Frank/Lotus Development Corporation/0"));
    EXPECT_EQ(other->scalar(QStringLiteral(
                  "SELECT string_agg(number || '/' || type || '/' || coalesce(type_custom_name, '-'), ',' "
                  "ORDER BY number) FROM supplier_phone")),
              QStringLiteral("+1-418-656-9254 ext. 102/9/Clinic,+1-919-676-9515/1/-"));
    EXPECT_EQ(other->scalar(QStringLiteral(
                  "SELECT string_agg(street || '/' || city, ',' ORDER BY street) FROM supplier_address")),
              QStringLiteral("2875 Laurier\nSuite D2-630/Quebec,6544 Battleford Drive/Raleigh"));
}

TEST_F(VCardImportPanelTest, ACompanysCardAsAPatientAndAnOversizedCardAreExplained)
{
    // A card past any real card's size is refused unread, and the alert
    // says so; the other cards are listed.
    QByteArray huge = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ng;Zoe;;;\r\n";
    for (int i = 0; i < 20000; ++i)
        huge += "NOTE:Allergic to latex\r\n";
    huge += "END:VCARD\r\n";
    const int before = int(alerts->alerts().size());
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    read({vCardOf(QString(), QString(), "Smile Lab") + huge + vCardOf("Ann", "Adams")}, 1);
    ASSERT_TRUE(waitFor([&] { return int(alerts->alerts().size()) == before + 1; }));
    EXPECT_EQ(alerts->alerts().last().informativeText,
              QStringLiteral("\u2022 ") + VCardCodec::tooLargeCardText());
    ASSERT_EQ(rows().size(), 2);

    // The company's card, which no patient can be, tells what to do in its
    // status and in the summary.
    const QString hint = QStringLiteral(
        "Smile Lab is the card of a company, and a patient needs a first and a last name. Import it as a "
        "supplier, location, insurance company or referrer.");
    const QAbstractItemModel *model = panel->vCardTableViewController()->tableView()->model();
    QStringList tips;
    for (int row = 0; row < model->rowCount(); ++row)
        tips << model->index(row, 0).data(Qt::ToolTipRole).toString();
    EXPECT_TRUE(tips.contains(hint)) << tips.join(u'|').toStdString();
    importAnswering(AlertPresenter::FirstButtonReturn + 1);
    const QString summary = alerts->alerts().last().informativeText;
    EXPECT_TRUE(summary.endsWith(QStringLiteral("\n\n\u2022 ") + hint)) << summary.toStdString();
    EXPECT_EQ(patients(), QStringLiteral("Adams:-"));

    // Alone, the refused card is named under the alert that nothing was read.
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    read({huge}, 1);
    ASSERT_TRUE(waitFor(
        [&] { return alerts->alerts().last().informativeText.endsWith(VCardCodec::tooLargeCardText()); }));
    EXPECT_TRUE(alerts->alerts().last().informativeText.startsWith(
        QStringLiteral("No valid contacts were found during processing.")));
}

TEST_F(VCardImportPanelTest, TheCallersTransactionAndACancelledImportAreRespected)
{
    read({vCardOf("Ann", "Adams"), vCardOf("Ben", "Brown")}, 1);

    // Inside a transaction that was open already, neither answer ends it.
    {
        QDTransactionScope caller(*source().queriesInstance());
        ASSERT_TRUE(caller.isActive());
        importAnswering(AlertPresenter::FirstButtonReturn);
        EXPECT_TRUE(source().queriesInstance()->transactionInProgress());
        caller.rollback();
    }
    EXPECT_EQ(patients(), QString());

    // Cancel while importing, by the button or by Escape: the panel's
    // transaction is undone, the panel closes and empties.
    const std::function<void()> cancels[] = {[&] { panel->cancelButton()->click(); },
                                             [&] { QTest::keyClick(panel->window(), Qt::Key_Escape); }};
    for (const std::function<void()> &cancel : cancels) {
        read({vCardOf("Ann", "Adams"), vCardOf("Ben", "Brown")}, 1);
        bool finished = false;
        const QMetaObject::Connection heard = QObject::connect(
            panel, &VCardImportPanelController::importFinished, panel, [&] { finished = true; });
        panel->startImporting();
        cancel();
        ASSERT_TRUE(waitFor([&] { return finished; }));
        QObject::disconnect(heard);
        EXPECT_EQ(patients(), QString());
        EXPECT_TRUE(rows().isEmpty());
        EXPECT_FALSE(source().queriesInstance()->transactionInProgress());
    }
}

} // namespace
