/*
 * Sets up a new database with one patient and a connected, published source, then lets a test
 * write rows by plain SQL and look at them through real list controllers. The row helpers return
 * the new row's id, which is how a claim is tied to its charges, batches and patient transactions.
 * Lists made by open() belong to the fixture and share its manual clock where they take one.
 * TearDown destroys them before it undoes the global state that SetUp changed.
 */
#pragma once

// The fixture of the claim list tests: a patient on a new database, claims,
// charges, batches and links written as another workstation would, and the
// lists opened on them as real widgets with a clock of the test's own.

#include "InstalledHost.h"
#include "ManualClock.h"
#include "OtherWorkstation.h"
#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "SharedServices.h"
#include "blobs/BlobManager.h"

#include "chart/ChartPanelsHost.h"
#include "contacts/PersonSearchHost.h"
#include "insurance/InsuranceClaimAttachmentViewController.h"
#include "insurance/InsuranceClaimChargeTableViewController_DataObject.h"
#include "insurance/InsuranceHost.h"
#include "insurance/InsurancePolicyTableViewController.h"
#include "insurance/InsuranceSettingsPanelController.h"
#include "insurance/OfficeUSInsuranceViewController.h"
#include "insurance/PatientInsurancePolicyPanelController.h"
#include "insurance/PatientUSInsuranceViewController.h"
#include "insurance/USInsuranceBatchExportPanelController.h"
#include "insurance/USInsuranceBatchTableViewController.h"
#include "insurance/USInsuranceChargeSummaryTableViewController.h"
#include "insurance/USInsuranceClaimBatching.h"
#include "insurance/USInsuranceClaimTableViewController.h"
#include "insurance/USInsuranceClaimThumbnailTableViewController.h"
#include "insurance/USInsuranceFatClaimTableViewController.h"
#include "insurance/USInsuranceTableCellView.h"
#include "media/MetablobDataObject.h"
#include "media/OpenPanelPresenter.h"
#include "mediabrowser/MetablobPickerPanelController.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/Globals.h"
#include "uicontrols/KRDatePicker.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRTableView.h"
#include "uipreview/PreviewPanel.h"

#include <QApplication>
#include <QCborMap>
#include <QCborValue>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <QUuid>

#include <thread>

#include <algorithm>

using CorvanTest::waitFor;

// The text must be a valid number, since the parsed result is dereferenced without a check.
inline Decimal amount(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

class ClaimLists : public ScreenTest
{
protected:
    void SetUp() override
    {
        // The tests total whole lists of claims and batches.
        renewDatabaseWhenUsed();
        // The request for a new database comes first, so that it is already in place when the base
        // class sets up.
        ScreenTest::SetUp();
        // Fixes the language, so that localized texts don't depend on what was current before.
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        Globals::sharedInstance().setLoginManager(&source());
        QString error;
        // A failed assertion leaves SetUp at once; gtest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        followTestSource(source());
        // Printouts go up through the blob cache, named as the login names
        // it. Each test's database is a new one, so its cache takes a
        // database identity of its own, as a login takes the database's.
        static QTemporaryDir cacheFolder;
        // The folder is static, so one folder serves the whole process and goes away at its end.
        // Tests share it and are kept apart by the random identifier passed below.
        ASSERT_TRUE(cacheFolder.isValid());
        cacheHome = qgetenv("XDG_CACHE_HOME");
        // Set before the cache identifier is given, so that a cache path worked out from the
        // environment falls inside the temporary folder and not in the user's own cache.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheFolder.filePath(QStringLiteral("cache"))));
        source().blobManagerInstance()->setCacheIdentifier(
            QStringLiteral("com.corvan.WorkstationA"), QStringLiteral("I-1"),
            QUuid::createUuid().toString(QUuid::WithoutBraces));
        // Claims dated by the test, not by the server's clock.
        ASSERT_TRUE(database().exec("ALTER TABLE insurance_claim DISABLE TRIGGER fill_server_columns"));
        patient =
            insert("INSERT INTO person (name_first, name_last) VALUES ('Ada', 'Quill') RETURNING row_id");
    }
    void TearDown() override
    {
        // The lists go first, while the clock, the login manager and the database they were opened
        // on are still there.
        lists.clear();
        // A disabled trigger is part of the table's stored state and outlasts the connection, so
        // it has to be switched back on explicitly.
        database().exec("ALTER TABLE insurance_claim ENABLE TRIGGER fill_server_columns");
        Globals::sharedInstance().setLoginManager(nullptr);
        ScreenTest::TearDown();
        // qgetenv gives an empty array for a variable that isn't set, so empty here means remove
        // it again.
        if (cacheHome.isEmpty())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", cacheHome);
    }

    QByteArray cacheHome;

    // The statement has to end in RETURNING row_id, because the id is read from the scalar result.
    qint32 insert(const QString &sql) { return database().scalar(sql).toInt(); }
    qint32 insert(const char *sql) { return insert(QString::fromLatin1(sql)); }

    // A claim created on the day, printed when asked.
    qint32 claim(const QDate &created, bool printed = false, qint32 person = 0)
    {
        // A printed claim points to an otherwise empty metablob row; an unprinted one gets the
        // bare word NULL, which goes into the SQL unquoted.
        const QString printout =
            printed ? QString::number(insert("INSERT INTO metablob DEFAULT VALUES RETURNING row_id"))
                    : QStringLiteral("NULL");
        // Person 0 stands for the fixture's patient. With patient 5 and 17 June 2026, unprinted,
        // the values become (5, '2026-06-17 10:00', NULL).
        return insert(
            QStringLiteral("INSERT INTO insurance_claim (patient_id, date_created, "
                           "cms_1500_printout_metablob_id) VALUES (%1, '%2 10:00', %3) RETURNING row_id")
                .arg(person ? person : patient)
                .arg(created.toString(Qt::ISODate), printout));
    }
    // Dated by the test clock's day but always at 10:00, which is an hour later than the clock's
    // starting time.
    qint32 claim(bool printed = false) { return claim(today(), printed); }
    // Amounts are passed as text and pasted in as SQL number literals, so they never go through
    // binary floating point. charge(7, "12.50", 2) inserts (7, 12.50, 2, 0, 0).
    qint32 charge(qint32 claimID, const char *unitCharge, int units, const char *paid = "0",
                  const char *adjustment = "0")
    {
        return insert(
            QStringLiteral("INSERT INTO insurance_claim_charge (insurance_claim_id, charge, days_units, "
                           "amount_paid, adjustment) VALUES (%1, %2, %3, %4, %5) RETURNING row_id")
                .arg(claimID)
                .arg(QString::fromLatin1(unitCharge))
                .arg(units)
                .arg(QString::fromLatin1(paid), QString::fromLatin1(adjustment)));
    }
    // Always booked on the fixture's patient, even when the charge belongs to another person's
    // claim. The date is the server's now(), not the test clock.
    void transfer(qint32 chargeID, const char *unitAmount, int units)
    {
        insert(
            QStringLiteral("INSERT INTO patient_transaction (patient_id, date, amount, tax1, tax2, units, "
                           "insurance_claim_charge_id) VALUES (%1, now(), %2, 0, 0, %3, %4) RETURNING row_id")
                .arg(patient)
                .arg(QString::fromLatin1(unitAmount))
                .arg(units)
                .arg(chargeID));
    }
    qint32 batch() { return insert("INSERT INTO batch DEFAULT VALUES RETURNING row_id"); }
    void link(qint32 batchID, qint32 claimID)
    {
        insert(
            QStringLiteral("INSERT INTO batch_insurance_claim (batch_id, insurance_claim_id) VALUES (%1, %2) "
                           "RETURNING row_id")
                .arg(batchID)
                .arg(claimID));
    }
    // The condition is pasted in after WHERE; the default counts the links of all batches
    // together, while "batch_id = 3" counts those of one.
    int links(const QString &where = QStringLiteral("true"))
    {
        return database()
            .scalar(QStringLiteral("SELECT count(*) FROM batch_insurance_claim WHERE ") + where)
            .toInt();
    }
    QDate today() const { return clock.now().date(); }

    // The returned pointer is not the caller's to delete: the fixture owns the list until
    // TearDown. The mode matters only for USInsuranceClaimTableViewController and is ignored for
    // other types.
    template<class List> List *open(quint32 mode = 0)
    {
        auto *list = create<List>();
        lists.emplace_back(list);
        if constexpr (std::is_same_v<List, USInsuranceClaimTableViewController>) {
            // The clock is set before view() is first called, so that nothing done while the view
            // is built can ask for the time without it. The mode follows once the view exists.
            list->setClock(&clock);
            list->view();
            list->setControllerMode(mode);
        } else {
            list->view();
        }
        follow(list);
        list->refreshInterface();
        return list;
    }
    // The patient's insurance tab, shown, with the module still off.
    std::unique_ptr<PatientUSInsuranceViewController> patientTab()
    {
        // Unlike the lists from open(), the tab belongs to the caller, and no patient is set on it
        // here.
        std::unique_ptr<PatientUSInsuranceViewController> tab(create<PatientUSInsuranceViewController>());
        follow(tab.get());
        tab->view()->resize(900, 640);
        tab->view()->show();
        return tab;
    }
    // Only the row id is filled in; the other fields keep their defaults.
    CorvanPerson patientPerson() const
    {
        CorvanPerson person;
        person.rowID = patient;
        return person;
    }
    USInsuranceClaimTableViewController *officeList()
    {
        USInsuranceClaimTableViewController *list =
            open<USInsuranceClaimTableViewController>(USInsuranceClaimTableViewController::DateRangeClaims);
        // The range is set last, when open() has already given the list its clock and the date
        // range mode.
        list->setToThisMonth();
        return list;
    }

    template<class Row> static std::shared_ptr<Row> row(KRTableViewController *list, qint64 id)
    {
        // Looks through items(), not the arranged objects that shownIDs() reads. The cast is
        // unchecked, so Row must be the list's real row type. An unknown id gives nullptr.
        for (const auto &object : list->items())
            if (object->rowID() == id)
                return std::static_pointer_cast<Row>(object);
        return nullptr;
    }
    // The picture the list draws beside a claim's number.
    static QImage statusPicture(KRTableViewController *list, qint64 id)
    {
        const QAbstractItemModel *model = list->tableView()->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            // Relies on model row r showing arranged object r; the picture is column 0's
            // decoration. An id that isn't shown gives a null image.
            if (list->controllerArrangedObjects().at(r)->rowID() == id)
                return model->data(model->index(r, 0), Qt::DecorationRole).value<QImage>();
        }
        return QImage();
    }
    // Sorted by id, so that a comparison doesn't depend on the list's own order: rows shown as 9,
    // 4, 7 come back as 4, 7, 9. A row without an id counts as 0.
    static QList<qint64> shownIDs(KRTableViewController *list)
    {
        QList<qint64> ids;
        for (const auto &object : list->controllerArrangedObjects())
            ids << object->rowID().value_or(0);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Starts mid-month, so claims dated a few days either way still fall in June. Lists keep this
    // object's address, so it is declared before them and destroyed after them.
    ManualClock clock {QDateTime(QDate(2026, 6, 17), QTime(9, 0))};
    ScriptedAlertPresenter alerts;
    qint32 patient = 0;
    std::vector<std::unique_ptr<KRTableViewController>> lists;
};

using ClaimRow = USInsuranceClaimTableViewController_DataObject;
using BatchRow = USInsuranceBatchTableViewController_DataObject;
