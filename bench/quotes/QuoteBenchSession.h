#pragma once

#include "TestDataLayerSource.h"

#include "quotes/QuoteScreensHost.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"

#include <QString>

// The workstation of a quote benchmark: English texts, a user who may change
// charges and quotes, the data layer on the test database as the login
// manager, and a second connection standing in for another workstation.
// Everything is undone when the session ends, so the screens the benchmark
// made must go before it.
class QuoteBenchSession
{
public:
    explicit QuoteBenchSession(CorvanTest::TestDatabase &db)
        : m_source(db)
        , m_other(db.connect())
    {
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        Globals::sharedInstance().setLoginManager(&m_source);
        QuoteScreensHost::setShared(&m_rights);
    }
    ~QuoteBenchSession()
    {
        QuoteScreensHost::setShared(nullptr);
        Globals::sharedInstance().setLoginManager(nullptr);
    }
    QuoteBenchSession(const QuoteBenchSession &) = delete;
    QuoteBenchSession &operator=(const QuoteBenchSession &) = delete;

    // Publishes the data layer; false, with the reason, when it or the
    // second connection is missing.
    bool connect(QString *error)
    {
        if (!m_other) {
            *error = QStringLiteral("no second connection");
            return false;
        }
        return m_source.connectAndPublish(error);
    }
    TestDataLayerSource &source() { return m_source; }
    PGconn *other() const { return m_other.get(); }

private:
    class AllRights : public QuoteScreensHost
    {
    public:
        Rights rights() const override
        {
            Rights all;
            all.modifyBilling = true;
            all.accessPatientQuoteView = true;
            return all;
        }
        qint64 defaultQuoteExpiryMonthsInterval() const override { return 3; }
    };

    TestDataLayerSource m_source;
    CorvanTest::Connection m_other;
    AllRights m_rights;
};
