#pragma once

#include "TestDataLayerSource.h"

#include "catalogue/CatalogueHost.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"

#include <QString>

// The workstation of a catalogue benchmark: English texts, a user with every
// right, the data layer on the test database as the login manager; connect
// publishes it. Everything is undone when the session ends, so the lists
// the benchmark made must go before it.
class CatalogueBenchSession
{
public:
    explicit CatalogueBenchSession(CorvanTest::TestDatabase &db)
        : m_source(db)
    {
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        Globals::sharedInstance().setLoginManager(&m_source);
        CatalogueHost::setShared(&m_rights);
    }
    ~CatalogueBenchSession()
    {
        CatalogueHost::setShared(nullptr);
        Globals::sharedInstance().setLoginManager(nullptr);
    }
    CatalogueBenchSession(const CatalogueBenchSession &) = delete;
    CatalogueBenchSession &operator=(const CatalogueBenchSession &) = delete;

    bool connect(QString *error) { return m_source.connectAndPublish(error); }
    TestDataLayerSource &source() { return m_source; }

private:
    class AllRights : public CatalogueHost
    {
    public:
        Rights rights() const override { return {true, true, true}; }
    };

    TestDataLayerSource m_source;
    AllRights m_rights;
};
