/*
 * Computes the texts, images and label colour shown for one person found by a search. Nothing is
 * cached: each accessor reads the row's current result when called, and most reach it through
 * corvanPerson, whose null for an empty row becomes an empty value or none. Pictures are not
 * loaded here; the caller hands in the decoded one. valueForKey offers the same values by name,
 * and csvFriendlyStringData gathers three of them for export.
 */
#include "contacts/PersonPickerTableViewController_DataObject.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactFlagPanelController.h"
#include "contacts/ContactInfoPopoverController.h"
#include "contacts/ContactTexts.h"
#include "contacts/PersonPickerTableViewController.h"
#include "contacts/PersonPictureLoader.h"
#include "shortcuts/ShortcutListSupport.h"
#include "text/LocalizedStrings.h"
#include "uiimages/CorvanColors.h"
#include "uiimages/KRDataToImage.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableRowView.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"
#include "uistrings/KRDataToString.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

// --- PickerRow --------------------------------------------------------------------

std::optional<qint64>
PersonPickerTableViewController_DataObject::rowIDForResult(const CorvanSearchViewDataResult &result)
{
    // A person without a row ID gives the row no identity, rather than a made-up one such as 0.
    if (!result.person.rowID)
        return std::nullopt;
    return *result.person.rowID;
}

const CorvanPerson *PersonPickerTableViewController_DataObject::corvanPerson() const
{
    // Points into the row's own result, so use it at once and do not keep it across an update.
    return result() ? &result()->person : nullptr;
}

std::optional<qint32> PersonPickerTableViewController_DataObject::imageMetablobID() const
{
    const CorvanPerson *person = corvanPerson();
    // A stored 0 counts as no picture, just like an absent value, so contactImage falls back to
    // the default thumbnail for both.
    if (!person || !person->imageMetablobID || *person->imageMetablobID == 0)
        return std::nullopt;
    return person->imageMetablobID;
}

QImage PersonPickerTableViewController_DataObject::contactImage(const QImage &loadedPicture) const
{
    const CorvanPerson *person = corvanPerson();
    if (!person)
        return QImage();
    // Returned even while null, so a person whose picture is still loading is not shown with the
    // default thumbnail first.
    if (imageMetablobID())
        return loadedPicture;
    return KRDataToImage::defaultThumbnailForCorvanContact(person);
}

QString PersonPickerTableViewController_DataObject::fullNameString() const
{
    const CorvanPerson *person = corvanPerson();
    return person ? KRDataToString::fullNameStringForCorvanContact(*person) : QString();
}

std::optional<QString> PersonPickerTableViewController_DataObject::dobString() const
{
    const CorvanPerson *person = corvanPerson();
    if (!person)
        return std::nullopt;
    const LocalizedStrings *strings = sharedLocalizedStrings();
    return KRDataToString::dateOfBirthStringForCorvanContact(*person, strings ? strings->currentLanguageCode()
                                                                              : QString());
}

QString PersonPickerTableViewController_DataObject::infoString() const
{
    const CorvanPerson *person = corvanPerson();
    if (!person)
        return QString();
    const QString fullName = fullNameString();
    const QString company = person->nameCompany.value_or(QString());
    QStringList lines;
    // Any type other than 0, and not a missing type, puts the company first.
    if (person->type && *person->type != 0)
        lines << company << fullName;
    else
        lines << fullName << company;
    lines << dobString().value_or(QString());
    // Drops the parts that are missing so that no blank lines appear: a person of type 0 without a
    // company gives the name, then the date of birth.
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

QImage PersonPickerTableViewController_DataObject::flagTypeImage() const
{
    return KRDataToImage::flagTypeImageForCorvanContact(corvanPerson(), true);
}

bool PersonPickerTableViewController_DataObject::hasChartData() const
{
    const CorvanSearchViewDataResult *row = result();
    // An unknown count answers true, so a row is not coloured as inactive before its count is
    // known.
    return !row || !row->chartInfoTotalCount || *row->chartInfoTotalCount != 0;
}

std::optional<QColor> PersonPickerTableViewController_DataObject::hasChartDataColor() const
{
    const CorvanSearchViewDataResult *row = result();
    // Tested before the chart count: a staff member with 0 chart entries gets the staff colour.
    if (row && row->isStaff.value_or(false))
        return CorvanColors::corvanStaffLabelColor();
    if (!hasChartData())
        return CorvanColors::corvanInactiveChartLabelColor();
    return std::nullopt;
}

QVariant PersonPickerTableViewController_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("fullNameString"))
        return fullNameString();
    if (key == QLatin1String("dobString")) {
        const std::optional<QString> dob = dobString();
        // None becomes an invalid QVariant, which a reader can tell from an empty text.
        return dob ? QVariant(*dob) : QVariant();
    }
    if (key == QLatin1String("infoString"))
        return infoString();
    if (key == QLatin1String("contactImage"))
        return contactImage();
    if (key == QLatin1String("flagTypeImage"))
        return flagTypeImage();
    if (key == QLatin1String("hasChartData"))
        return hasChartData();
    if (key == QLatin1String("hasChartDataColor")) {
        const std::optional<QColor> color = hasChartDataColor();
        return color ? QVariant(*color) : QVariant();
    }
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> PersonPickerTableViewController_DataObject::csvFriendlyStringData() const
{
    // Missing values become empty texts, which keeps the list at three columns in a fixed order.
    return QStringList {prefixedRowIDString().value_or(QString()), fullNameString(),
                        dobString().value_or(QString())};
}
