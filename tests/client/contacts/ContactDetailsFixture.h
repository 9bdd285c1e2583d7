#pragma once

// What the tests of the contact detail table, editors and flag panel share:
// the suite's database with a published data layer, another workstation, a
// person of the test's own, and the permission rule granting everything
// unless a test says otherwise.

#include "ContactsTestHost.h"
#include "OtherWorkstation.h"
#include "ScreenTest.h"
#include "ScriptedAlertPresenter.h"

#include "contacts/ContactPermissions.h"
#include "records/CorvanPerson.h"
#include "text/LocalizedStrings.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

#include <memory>

class ContactDetailsTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_TRUE(database().exec(QStringLiteral(
            "DELETE FROM person_phone; DELETE FROM person_address; DELETE FROM person_email; "
            "DELETE FROM person_website; DELETE FROM location_phone; DELETE FROM location_website;")));
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        workstation = std::make_unique<OtherWorkstation>(database());
        ASSERT_TRUE(workstation->isConnected()) << workstation->errorMessage().toStdString();
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        grantEverything();
        personID =
            database()
                .scalar(QStringLiteral("INSERT INTO person (name_first, name_last) VALUES ('Ann', 'Lee') "
                                       "RETURNING row_id"))
                .toInt();
        ASSERT_GT(personID, 1);
        person.rowID = personID;
        person.nameFirst = QStringLiteral("Ann");
        person.nameLast = QStringLiteral("Lee");
    }
    void TearDown() override
    {
        contactsHost.granted = ContactPermissions::Rights {};
        workstation.reset();
        ScreenTest::TearDown();
    }

    void grantEverything() { contactsHost.granted = ContactPermissions::Rights {true, true, true}; }

    ContactsTestHost contactsHost;

    int count(const QString &sql) { return database().scalar(sql).toInt(); }

    // A dark palette for the pictures of the dark appearance; the light one
    // back when the object goes.
    struct DarkPalette
    {
        DarkPalette()
            : light(QApplication::palette())
        {
            QPalette dark;
            dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
            dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
            dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
            dark.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
            dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
            dark.setColor(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
            dark.setColor(QPalette::Link, QColor(0x6c, 0xb4, 0xff));
            dark.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
            QApplication::setPalette(dark);
        }
        ~DarkPalette() { QApplication::setPalette(light); }
        QPalette light;
    };

    std::unique_ptr<OtherWorkstation> workstation;
    int personID = 0;
    CorvanPerson person;
};
