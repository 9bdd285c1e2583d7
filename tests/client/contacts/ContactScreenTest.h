#pragma once

#include "ContactsTestHost.h"
#include "DarkPalette.h"
#include "OtherWorkstation.h"
#include "ScreenTest.h"
#include "ScriptedAlertPresenter.h"

#include <QPalette>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QObject;

// The fixture of the contact screens: the suite's database emptied of
// contacts (the office's own chart and staff row stay), a data layer
// published, an administrator's rights, scripted alerts, another
// workstation, and a window to open sheets on. The shared panels follow
// this test's source.
class ContactScreenTest : public ScreenTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The shared object, and the connection-aware objects it owns, follow
    // this test's source.
    void follow(QObject *object);
    // A scalar of the test database as a number (-1 when it is none).
    long long count(const QString &sql);
    // Runs SQL on the other workstation; fails the test when refused.
    void otherWorkstationDoes(const QString &sql);
    // The row ID of a contact the other workstation stores (a row of the
    // table with the given name columns).
    qint32 store(const QString &table, const QString &first, const QString &last,
                 const QString &company = QString());
    // Runs the step the next time a modal panel or loop is entered.
    static void whenModal(std::function<void()> step);

    std::unique_ptr<ScriptedAlertPresenter> alerts;
    std::unique_ptr<OtherWorkstation> other;
    std::unique_ptr<QWidget> host;
    // The logged-in staff member's rights: everything, unless a test says
    // otherwise.
    ContactsTestHost contactsHost;
};
