#pragma once

#include "ScreenTest.h"
#include "SharedServices.h"
#include "quotes/QuoteScreensHost.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"

#include <gtest/gtest.h>

#include <QStringList>

// Rights and settings a test sets, asked by the quote screens where they
// write; the price-list window it was asked to open, counted.
class ScriptedQuoteScreensHost : public QuoteScreensHost
{
public:
    Rights rights() const override { return granted; }
    qint64 defaultQuoteExpiryMonthsInterval() const override { return months; }
    Rights granted;
    qint64 months = 3;
};

// The quote screens against the test server: English texts, this test's
// source as the login and published, a user who may change charges and
// delete quotes (a test takes rights away through host.granted), one
// patient (patientID) whose doctor is a staff member (doctorID) and one
// product (productID). database() is the second workstation.
class QuoteScreensServerTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        // Each test adds the same doctor, patient and product.
        renewDatabaseWhenUsed();
        ScreenTest::SetUp();
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        Globals::sharedInstance().setLoginManager(&source());
        host.granted.modifyBilling = true;
        host.granted.accessPatientQuoteView = true;
        host.showPriceListPanel = [this] { ++priceListPanelsShown; };
        QuoteScreensHost::setShared(&host);
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        followTestSource(source());
        doctorID = qint32(insert(QStringLiteral(
            "INSERT INTO person (name_first, name_last) VALUES ('Bo', 'Berg') RETURNING row_id")));
        ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO staff (row_id, user_name, label, is_active, "
                                                   "is_doctor) VALUES (%1, 'bo', 'Dr Berg', true, true)")
                                        .arg(doctorID)));
        patientID =
            qint32(insert(QStringLiteral("INSERT INTO person (name_first, name_last, doctor_id) VALUES "
                                         "('Ada', 'Lind', %1) RETURNING row_id")
                              .arg(doctorID)));
        productID = qint32(
            insert(QStringLiteral("INSERT INTO product (name, type) VALUES ('Crown', 1) RETURNING row_id")));
    }
    void TearDown() override
    {
        QuoteScreensHost::setShared(nullptr);
        Globals::sharedInstance().setLoginManager(nullptr);
        ScreenTest::TearDown();
    }

    qint64 insert(const QString &sql) { return database().scalar(sql).toLongLong(); }
    qint64 count(const QString &sql) { return database().scalar(sql).toLongLong(); }

    // A quote of the patient; its row ID.
    qint32 quote()
    {
        return qint32(insert(QStringLiteral("INSERT INTO quote (patient_id, staff_id) VALUES (%1, %2) "
                                            "RETURNING row_id")
                                 .arg(patientID)
                                 .arg(doctorID)));
    }
    // A charge of the quote from "unit_charge, unit_rebate, tax1_rate,
    // tax2_rate, units, duration, to_collect, transaction_type, comment".
    qint32 charge(qint32 quoteID, const QString &values)
    {
        return qint32(insert(QStringLiteral("INSERT INTO quote_charge (quote_id, product_id, unit_charge, "
                                            "unit_rebate, tax1_rate, tax2_rate, units, duration, to_collect, "
                                            "transaction_type, comment) VALUES (%1, %2, %3) RETURNING row_id")
                                 .arg(quoteID)
                                 .arg(productID)
                                 .arg(values)));
    }
    // From now on the server refuses to insert (or delete) a quote charge
    // whose comment is "refused": a failure at one charge of many.
    void refuseChargesCommented(const char *operation)
    {
        ASSERT_TRUE(database().exec(
            QStringLiteral(
                "CREATE OR REPLACE FUNCTION refuse_charge() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "IF %1.comment = 'refused' THEN RAISE EXCEPTION 'refused charge'; END IF; RETURN %1; END $$")
                .arg(QLatin1String(qstrcmp(operation, "DELETE") == 0 ? "OLD" : "NEW"))));
        ASSERT_TRUE(
            database().exec(QStringLiteral("CREATE TRIGGER refuse_charge BEFORE %1 ON quote_charge FOR "
                                           "EACH ROW EXECUTE FUNCTION refuse_charge()")
                                .arg(QLatin1String(operation))));
    }

    ScriptedQuoteScreensHost host;
    int priceListPanelsShown = 0;
    qint32 patientID = 0;
    qint32 doctorID = 0;
    qint32 productID = 0;
};
