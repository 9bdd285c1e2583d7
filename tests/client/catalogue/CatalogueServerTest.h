#pragma once

#include "ScreenTest.h"
#include "SharedServices.h"
#include "catalogue/CatalogueHost.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"

#include <QStringList>

#include <gtest/gtest.h>

// Rights a test sets, asked by the catalogue where it writes.
class ScriptedCatalogueHost : public CatalogueHost
{
public:
    Rights rights() const override { return granted; }
    // The office's tax names, when a test names them.
    QString taxName(int tax) const override
    {
        return taxNames.size() >= tax ? taxNames.at(tax - 1) : CatalogueHost::taxName(tax);
    }
    Rights granted;
    QStringList taxNames;
};

// The catalogue's screens against the test server: English texts, this
// test's source as the login and published, and a user who may edit the
// price lists and diagnoses (a test takes rights away through host.granted).
// database() is the second workstation.
class CatalogueServerTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        Globals::sharedInstance().setLoginManager(&source());
        host.granted.editOfficePriceList = true;
        host.granted.editOfficeDiagnosis = true;
        CatalogueHost::setShared(&host);
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        followTestSource(source());
    }
    void TearDown() override
    {
        CatalogueHost::setShared(nullptr);
        Globals::sharedInstance().setLoginManager(nullptr);
        ScreenTest::TearDown();
    }

    // The first column of the statement's first row, run on the second
    // workstation's connection.
    qint64 insert(const QString &sql) { return database().scalar(sql).toLongLong(); }

    ScriptedCatalogueHost host;
};
