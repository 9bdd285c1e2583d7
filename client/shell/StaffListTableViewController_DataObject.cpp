/*
 * Answers what a staff list shows, sorts, filters or exports about one row, reading the list's
 * query result anew on each call. The staff and person accessors turn a missing result into null,
 * and the label, flag and colour methods build on them, so a row without a result yields none,
 * false or a fallback. valueForKey offers the same values by name and leaves other names to the
 * base class.
 */
#include "shell/StaffListTableViewController_DataObject.h"

#include "records/CorvanPerson.h"
#include "records/CorvanStaff.h"
#include "text/LocalizedStrings.h"
#include "uiimages/CorvanColors.h"
#include "uiimages/ImageResources.h"
#include "uistrings/CorvanStringAdditions.h"

std::optional<qint64>
StaffListTableViewController_DataObject::rowIDForResult(const CorvanStaffListTableViewDataResult &result)
{
    // The row ID is optional in the record, so it is tested before it is dereferenced; a result
    // without one gives none.
    if (!result.staff.rowID)
        return std::nullopt;
    return *result.staff.rowID;
}

const CorvanStaff *StaffListTableViewController_DataObject::staff() const
{
    return result() ? &result()->staff : nullptr;
}

const CorvanPerson *StaffListTableViewController_DataObject::person() const
{
    // The person is joined: a staff row without one brings an empty record.
    return result() && result()->person.rowID ? &result()->person : nullptr;
}

std::optional<bool> StaffListTableViewController_DataObject::isDoctor() const
{
    return staff() ? staff()->isDoctor : std::nullopt;
}

bool StaffListTableViewController_DataObject::isActive() const
{
    // A missing staff row and an unset flag both count as not active. isInactive is then true, so
    // such a row also gets the inactive label colour.
    return staff() && staff()->isActive.value_or(false);
}

std::optional<QString> StaffListTableViewController_DataObject::labelString() const
{
    const CorvanStaff *row = staff();
    if (!row)
        return std::nullopt;
    // An empty text is treated like an unset one: with the label "" and the user name "mk" the
    // result is "mk", and with both empty it is the placeholder.
    if (row->label && !row->label->isEmpty())
        return row->label;
    if (row->userName && !row->userName->isEmpty())
        return row->userName;
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->nameNotSet() : QStringLiteral("name not set");
}

std::optional<QString> StaffListTableViewController_DataObject::unaccentedLabel() const
{
    // Starting from labelString carries its fallbacks over, so a row without a label is sorted and
    // matched by its user name.
    return CorvanStringAdditions::corvanUnaccentedStringFromString(labelString());
}

std::optional<QString> StaffListTableViewController_DataObject::usernameString() const
{
    return staff() ? staff()->userName : std::nullopt;
}

bool StaffListTableViewController_DataObject::isAdministrator() const
{
    // The flag is a number here: none and 0 mean no, any other value means yes.
    return result() && result()->isAdministrator.value_or(0) != 0;
}

QColor StaffListTableViewController_DataObject::staffLabelColor() const
{
    return isActive() ? QColor() : CorvanColors::corvanInactiveChartLabelColor();
}

QString StaffListTableViewController_DataObject::staffImageName() const
{
    // The crown is drawn from whichever file the program has of it (a
    // drawing or a picture): asking for one kind alone would hide it.
    const QString king = QStringLiteral("king_template");
    if (isAdministrator() && !ImageResources::imageNamed(king).isNull())
        return king;
    return QStringLiteral("vCard_image");
}

QImage StaffListTableViewController_DataObject::staffImage() const
{
    return ImageResources::imageNamed(staffImageName());
}

std::optional<QStringList> StaffListTableViewController_DataObject::csvFriendlyStringData() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    QStringList fields;
    // Four fields are appended whatever the row holds, so the columns stay aligned between rows.
    // Without the localized strings the inactive and doctor fields stay empty.
    fields << prefixedRowIDString().value_or(QString()) << labelString().value_or(QString());
    fields << (isInactive() && strings ? strings->inactive() : QString());
    fields << (isDoctor().value_or(false) && strings ? strings->doctorLabel() : QString());
    return fields;
}

QVariant StaffListTableViewController_DataObject::valueForKey(const QString &key) const
{
    // None becomes an invalid QVariant, which keeps it distinct from a text that is present but
    // empty.
    const auto optional = [](const std::optional<QString> &text) {
        return text ? QVariant(*text) : QVariant();
    };
    if (key == QLatin1String("labelString"))
        return optional(labelString());
    if (key == QLatin1String("unaccentedLabel"))
        return optional(unaccentedLabel());
    if (key == QLatin1String("usernameString"))
        return optional(usernameString());
    if (key == QLatin1String("isDoctor")) {
        // Three outcomes are kept apart: a stored false gives a valid QVariant holding false, an
        // unset flag an invalid one.
        const std::optional<bool> doctor = isDoctor();
        return doctor ? QVariant(*doctor) : QVariant();
    }
    if (key == QLatin1String("isActive"))
        return isActive();
    if (key == QLatin1String("isInactive"))
        return isInactive();
    if (key == QLatin1String("isAdministrator"))
        return isAdministrator();
    if (key == QLatin1String("staffImageName"))
        return staffImageName();
    return KRDataObject::valueForKey(key);
}
