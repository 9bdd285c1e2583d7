#pragma once

#include "records/CorvanPerson.h"
#include "ui/SharedHost.h"

#include <QList>
#include <QString>
#include <QVariantMap>

class QWidget;

#include <optional>

// What the patient search list needs of the program around it: the
// application delegate, the logged-in user's preferences, the practice
// record and the sample-data mode. The shell implements it and installs it
// (setShared); screens never include the shell. Until one is installed the
// defaults below answer: no saved search, no practice, the sample-data mode
// off, and nothing happens on the delegate's side.
class PersonSearchHost : public SharedHost<PersonSearchHost>
{
public:
    virtual ~PersonSearchHost();

    // The user preference "PersonSearchTableViewControllerSearchSettings";
    // empty when unset. Later changes reach the list through its
    // setPersonSearchTableViewControllerSearchSettings.
    virtual QVariantMap personSearchTableViewControllerSearchSettings() const { return {}; }
    // The user preference "LastCurrentPersonRowID".
    virtual std::optional<qint64> lastCurrentPersonRowID() const { return std::nullopt; }
    // The UUID of the connected database, from the practice record.
    virtual std::optional<QString> practiceDatabaseUUID() const { return std::nullopt; }
    virtual bool isDemo() const { return false; }
    // The office default "KEY_DEFAULT_BIRTHDAY_DAY_RANGE_INDICATOR_PREFERENCE".
    virtual quint64 defaultBirthdayDayRangeIndicator() const { return 10; }
    // The office default "enableUSInsurance".
    virtual bool enableUSInsurancePreference() const { return false; }
    // The office default "KEY_AUTOMATICALLY_FORMAT_PHONE_NUMBERS_PREFERENCE"
    // (on until the office turns it off): the contact screens show phone
    // numbers formatted.
    virtual bool automaticallyFormatPhoneNumbersPreference() const { return true; }

    // The application delegate: select that person in the search list and
    // make him the current search person (none: nothing is selected).
    virtual void updateMainViewPersonSelectionTo(const std::optional<CorvanPerson> &person)
    {
        Q_UNUSED(person);
    }
    // Opens the contact-data export for these persons (never empty).
    virtual void exportContactDataForCorvanPersons(const QList<CorvanPerson> &persons) { Q_UNUSED(persons); }
    // The patient's insurance settings window as a sheet on that window.
    virtual void runInsuranceSettingsSheet(QWidget *window, const CorvanPerson &person)
    {
        Q_UNUSED(window);
        Q_UNUSED(person);
    }
};
