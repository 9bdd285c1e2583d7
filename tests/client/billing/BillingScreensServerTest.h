#pragma once

#include "ScreenTest.h"
#include "SharedServices.h"
#include "billing/screens/BillingScreensHost.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

// Rights a test sets, asked by the billing screens where they write.
class ScriptedBillingScreensHost : public BillingScreensHost
{
public:
    Rights rights() const override { return granted; }
    bool usInsuranceModuleEnabled() const override { return usInsurance; }
    void observeUSInsuranceModule(QObject *context, std::function<void()> changed) const override
    {
        observers.append({QPointer<QObject>(context), std::move(changed)});
    }
    // Switches the module, as the office's preference does.
    void setUSInsurance(bool on)
    {
        usInsurance = on;
        for (const auto &[context, changed] : std::as_const(observers))
            if (context)
                changed();
    }
    Rights granted;
    bool usInsurance = false;
    mutable QList<std::pair<QPointer<QObject>, std::function<void()>>> observers;
};

// The billing screens against the test server: English texts, this test's
// source as the login and published, a user who may change ledger rows and
// tick them (a test takes rights away through host.granted), and one
// patient (patientID) with a doctor (doctorID). database() is the second
// workstation.
class BillingScreensServerTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        // Each test adds the same doctor and patient.
        renewDatabaseWhenUsed();
        ScreenTest::SetUp();
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        Globals::sharedInstance().setLoginManager(&source());
        host.granted.deleteBillingRows = true;
        host.granted.accessOfficeBillingView = true;
        host.granted.modifyBilling = true;
        host.granted.accessPatientBillingView = true;
        host.granted.reimburseBillingRows = true;
        BillingScreensHost::setShared(&host);
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        followTestSource(source());
        patientID = qint32(insert(QStringLiteral(
            "INSERT INTO person (name_first, name_last) VALUES ('Ada', 'Lind') RETURNING row_id")));
        doctorID = qint32(insert(QStringLiteral(
            "INSERT INTO person (name_first, name_last) VALUES ('Bo', 'Berg') RETURNING row_id")));
        ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO staff (row_id, user_name, label, is_active, "
                                                   "is_doctor) VALUES (%1, 'bo', 'Dr Berg', true, true)")
                                        .arg(doctorID)));
    }
    void TearDown() override
    {
        BillingScreensHost::setShared(nullptr);
        Globals::sharedInstance().setLoginManager(nullptr);
        ScreenTest::TearDown();
    }

    // The first column of the statement's first row, run on the second
    // workstation's connection.
    qint64 insert(const QString &sql) { return database().scalar(sql).toLongLong(); }

    // A transaction of the patient; its row ID.
    qint32 transaction(const QString &values)
    {
        return qint32(
            insert(QStringLiteral("INSERT INTO patient_transaction (patient_id, doctor_id, date, amount, "
                                  "tax1, tax2, units, transaction_type, product_id, product_original_name, "
                                  "reimburses_id, comment) VALUES (%1, %2, %3) RETURNING row_id")
                       .arg(patientID)
                       .arg(doctorID)
                       .arg(values)));
    }

    // The file names of the transaction's attachments, in the server's
    // order of names, separated by commas.
    QString attachedNames(qint32 id)
    {
        return database().scalar(
            QStringLiteral(
                "SELECT coalesce(string_agg(b.file_name, ',' ORDER BY b.file_name), '') "
                "FROM patient_transaction_attachment a JOIN metablob m ON m.row_id = a.metablob_id "
                "JOIN blob b ON b.row_id = m.file_data_blob_id WHERE a.patient_transaction_id = %1")
                .arg(id));
    }

    ScriptedBillingScreensHost host;
    qint32 patientID = 0;
    qint32 doctorID = 0;
};
