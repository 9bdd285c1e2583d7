#pragma once

#include "records/CorvanPerson.h"
#include "results/CorvanSearchViewDataResult.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class ContactFlagPanelController;
class ContactInfoPopoverController;
class PersonPictureLoader;

// One row of the person picker: a person found by a last-name search, with
// the chart count and staff mark of the search row.
class PersonPickerTableViewController_DataObject
    : public KRDataObjectOf<PersonPickerTableViewController_DataObject, CorvanSearchViewDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanSearchViewDataResult &result);

    const CorvanSearchViewDataResult *corvanSearchViewDataResult() const { return result(); }
    // The row's person; none while the row is empty.
    const CorvanPerson *corvanPerson() const;

    // The media item of the person's picture; none without one.
    std::optional<qint32> imageMetablobID() const;
    // The person's picture as loaded (null until it has arrived); the
    // default thumbnail of the contact only when the person has no picture.
    QImage contactImage(const QImage &loadedPicture = QImage()) const;
    QString fullNameString() const;
    // "DOB: <date>" in the current language; none without a birth date.
    std::optional<QString> dobString() const;
    // Up to three lines: the full name and the company (the company first
    // for a company), then dobString.
    QString infoString() const;
    // The flag of the person's flag type, the white flag also without one.
    QImage flagTypeImage() const;
    // True while the chart count is unknown, else whether it is not 0.
    bool hasChartData() const;
    // The staff colour for staff members, the inactive-chart colour for an
    // empty chart, else none.
    std::optional<QColor> hasChartDataColor() const;

    // contactImage, fullNameString, dobString, infoString, flagTypeImage,
    // hasChartData, hasChartDataColor, corvanContact.* and the sort keys;
    // other keys as the base reads them.
    QVariant valueForKey(const QString &key) const override;
    // Record number, full name, date of birth.
    std::optional<QStringList> csvFriendlyStringData() const override;
};
