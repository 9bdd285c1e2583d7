// The attachments of the quote selected in the patient quote tab: a file
// dropped on the browser lands on that quote and follows another
// workstation's removal; without one selected quote nothing is taken. The
// tab's narrow list of the same quotes.

#include "QtTestWaits.h"
#include "QuoteScreensServerTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "blobs/BlobManager.h"
#include "mediabrowser/KRImageBrowserView.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/MetablobPickerPanelController.h"
#include "quotes/PatientQuoteTableViewController.h"
#include "quotes/PatientQuoteViewController.h"
#include "quotes/QuoteAttachmentViewController.h"
#include "quotes/QuoteThumbnailTableViewController.h"
#include "uistrings/KRDataToString.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace QuoteAttachmentsTests {

class QuoteAttachmentsTest : public QuoteScreensServerTest
{
protected:
    void SetUp() override
    {
        // Blobs of this process's database are cached in a folder of its
        // own: a cache of an earlier run would name blobs this one lacks.
        ASSERT_TRUE(cache.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        QuoteScreensServerTest::SetUp();
        source().blobManagerInstance()->setCacheIdentifier(QStringLiteral("com.corvan.QuoteAttachmentsTest"),
                                                           QStringLiteral("I-1"), QStringLiteral("D-1"));
        tab.reset(create<PatientQuoteViewController>());
        tab->view()->resize(980, 640);
        tab->view()->show();
        CorvanPerson patient;
        patient.rowID = patientID;
        tab->setCurrentPerson(patient);
    }
    void TearDown() override
    {
        tab.reset();
        QuoteScreensServerTest::TearDown();
    }

    QuoteAttachmentViewController *attachments() const { return tab->quoteAttachmentViewController(); }
    // Drops the file on the browser as a person would; whether it was taken.
    bool drop(const QString &path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QWidget *viewport = attachments()->browserViewController()->browserView()->viewport();
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QCoreApplication::sendEvent(viewport, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier,
                         QEvent::Drop);
        event.setAccepted(false);
        QCoreApplication::sendEvent(viewport, &event);
        return event.isAccepted();
    }
    qint64 attachedTo(qint32 quoteID)
    {
        return count(
            QStringLiteral("SELECT count(*) FROM quote_attachment WHERE quote_id = %1").arg(quoteID));
    }

    QTemporaryDir cache;
    QTemporaryDir folder;
    std::unique_ptr<PatientQuoteViewController> tab;
};

TEST_F(QuoteAttachmentsTest, aDroppedFileLandsOnTheSelectedQuoteOnly)
{
    const qint32 first = quote();
    const qint32 second = quote();
    const QString letter = folder.filePath(QStringLiteral("estimate.txt"));
    QFile out(letter);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("estimate");
    out.close();

    // No quote selected, then two: nothing to hang the file on.
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(tab->patientQuoteTableViewController()->items().size(), qsizetype(2),
                                    15000);
    EXPECT_FALSE(attachments()->addFilesButton()->isEnabled());
    EXPECT_FALSE(drop(letter));
    tab->patientQuoteTableViewController()->selectItemsWithRowIDs({first, second}, false);
    EXPECT_FALSE(drop(letter));

    tab->patientQuoteTableViewController()->selectItemsWithRowIDs({second}, false);
    CORVAN_TRY_VERIFY(attachments()->currentQuote() && attachments()->currentQuote()->rowID == second);
    EXPECT_TRUE(attachments()->addFromChartButton()->isEnabled());
    ASSERT_TRUE(drop(letter));
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(attachedTo(second), qint64(1), 20000);
    CORVAN_TRY_VERIFY(attachments()->hasFiles());
    EXPECT_EQ(attachedTo(first), 0);
    EXPECT_TRUE(QFile::exists(letter));
    Screenshots::saveLightAndDark(tab->view(), QStringLiteral("quotes-tab-attachments"));

    // Another workstation removes it: the browser follows.
    ASSERT_TRUE(
        database().exec(QStringLiteral("DELETE FROM quote_attachment WHERE quote_id = %1").arg(second)));
    CORVAN_TRY_VERIFY(!attachments()->hasFiles());
}

// The balance above the quotes: the patient's whole ledger, read live,
// zero without rows or without a patient, red only in credit.
TEST_F(QuoteAttachmentsTest, withoutOneChosenQuotePatientMediaOpensThePickerForNoPatient)
{
    const qint32 first = quote();
    const qint32 second = quote();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(tab->patientQuoteTableViewController()->items().size(), qsizetype(2),
                                    15000);
    auto *picker = KRWindowController::sharedInstance<MetablobPickerPanelController>();
    // Shared with the process's earlier tests, and made for one of them.
    follow(picker);
    follow(picker->metablobPickerViewController());
    for (const QList<qint64> &chosen : {QList<qint64>(), QList<qint64>({first, second})}) {
        SCOPED_TRACE(chosen.size());
        tab->patientQuoteTableViewController()->selectItemsWithRowIDs(chosen, false);
        CORVAN_TRY_VERIFY(!attachments()->currentQuote().has_value());
        ASSERT_TRUE(attachments()->addFromChartButton()->isEnabled());
        attachments()->addFromChartButton()->click();
        CORVAN_TRY_VERIFY(picker->window()->isVisible());
        // For no patient.
        EXPECT_FALSE(picker->currentPerson() && picker->currentPerson()->rowID);
        picker->acceptButton()->click();
        CORVAN_TRY_VERIFY(!picker->window()->isVisible());
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM quote_attachment")), 0);
    }
    // With one chosen quote it opens for its patient.
    tab->patientQuoteTableViewController()->selectItemsWithRowIDs({second}, false);
    CORVAN_TRY_VERIFY(attachments()->currentQuote() && attachments()->currentQuote()->rowID == second);
    attachments()->addFromChartButton()->click();
    CORVAN_TRY_VERIFY(picker->window()->isVisible());
    EXPECT_EQ(picker->currentPerson()->rowID, std::optional<qint32>(patientID));
    picker->cancelButton()->click();
    CORVAN_TRY_VERIFY(!picker->window()->isVisible());
}

TEST_F(QuoteAttachmentsTest, theTabShowsThePatientsLedgerBalanceLiveAndRedOnlyInCredit)
{
    const QString red =
        KRDataToString::sharedInstance().redMoneyTextAttributes().characterFormat.foreground().color().name();
    const auto ledgerRow = [this](const char *amount, const char *tax1, int units, int type) {
        ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO patient_transaction (patient_id, doctor_id, "
                                                   "amount, tax1, tax2, units, transaction_type) "
                                                   "VALUES (%1, %2, %3, %4, 0, %5, %6)")
                                        .arg(patientID)
                                        .arg(doctorID)
                                        .arg(QLatin1String(amount), QLatin1String(tax1))
                                        .arg(units)
                                        .arg(type)));
    };
    QLabel *shown = tab->receivablesBalanceLabel();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(tab->receivablesBalanceString(),
                                    QStringLiteral("Receivables Balance: $0.00"), 15000);
    // Each row counts with its taxes, once per unit.
    ledgerRow("20.00", "1.00", 2, 1);
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(tab->receivablesBalanceString(),
                                    QStringLiteral("Receivables Balance: $42.00"), 15000);
    EXPECT_FALSE(shown->text().contains(red));
    ledgerRow("-100.00", "0", 1, 3);
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(tab->receivablesBalanceString(),
                                    QStringLiteral("Receivables Balance: -$58.00"), 15000);
    EXPECT_TRUE(shown->text().contains(red)) << shown->text().toStdString();
    EXPECT_TRUE(shown->text().contains(QStringLiteral("-$58.00")));
    tab->setCurrentPerson(std::nullopt);
    EXPECT_EQ(tab->receivablesBalanceString(), QStringLiteral("Receivables Balance: $0.00"));
    EXPECT_FALSE(shown->text().contains(red));
}

// The narrow list beside the quotes: the quotes the list shows, in its
// order and under its search, one selection for both, and the delete key
// asking as the list does.
TEST_F(QuoteAttachmentsTest, theThumbnailsShowTheListsQuotesAndShareItsSelection)
{
    const qint32 first = quote();
    const qint32 second = quote();
    const qint32 third = quote();
    PatientQuoteTableViewController *list = tab->patientQuoteTableViewController();
    QuoteThumbnailTableViewController *thumbnails = tab->quoteThumbnailTableViewController();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(list->visibleItems().size(), qsizetype(3), 15000);
    CORVAN_TRY_VERIFY(thumbnails->visibleItems() == list->visibleItems());

    thumbnails->selectItemsWithRowIDs({second}, false);
    CORVAN_TRY_COMPARE(list->selectedRowIDs(), QList<qint64>({second}));
    CORVAN_TRY_VERIFY(attachments()->currentQuote() && attachments()->currentQuote()->rowID == second);
    list->selectItemsWithRowIDs({first, third}, false);
    CORVAN_TRY_COMPARE(thumbnails->selectedRowIDs().size(), qsizetype(2));

    // The list's search hides rows there too.
    list->setPredicateSearchString(QStringLiteral("Quote: %1").arg(third));
    CORVAN_TRY_COMPARE(thumbnails->visibleItems().size(), qsizetype(1));
    EXPECT_EQ(thumbnails->visibleItems().first()->rowID(), third);
    list->setPredicateSearchString(QString());
    CORVAN_TRY_COMPARE(thumbnails->visibleItems().size(), qsizetype(3));

    // The delete key here asks to delete what the list has selected.
    thumbnails->selectItemsWithRowIDs({first}, false);
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // Cancel
    emit thumbnails->controllerTableViewDeleteKeyPressed(thumbnails);
    ASSERT_EQ(alerts.alerts().size(), qsizetype(1));
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Irreversible File Deletion"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM quote")), 3);
    // Another workstation's new quote joins both.
    quote();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(thumbnails->visibleItems().size(), qsizetype(4), 15000);
    Screenshots::saveLightAndDark(tab->view(), QStringLiteral("quotes-tab-thumbnails"));
}

} // namespace QuoteAttachmentsTests
