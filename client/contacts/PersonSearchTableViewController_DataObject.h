#pragma once

#include "records/CorvanPerson.h"
#include "support/Decimal.h"
#include "uilists/KRDataObject.h"

#include <QColor>
#include <QDate>
#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>

// One person of the patient search list: it wraps one row of a person
// search (any of the search row classes; they share their property names)
// and derives what the row shows: the name in the list's order, the date of
// birth, age and chart lines, the flag and balance images, the colour of
// staff members and of charts without data, the sort keys without accents
// and the export fields.
//
// The row's picture is not loaded here: the list loads the pictures of the
// rows it paints (PersonPictureLoader) and hands them to contactImage.
class PersonSearchTableViewController_DataObject : public KRDataObject
{
public:
    PersonSearchTableViewController_DataObject();
    ~PersonSearchTableViewController_DataObject() override;

    // Any result class is taken; the values are read from the search row
    // classes, and a result without them logs and answers none.
    void setDataResult(std::shared_ptr<const QDResult> result) override;
    bool acceptsDataResult(const QDResult &result) const override;
    QString requiredDataResultClassName() const override;

    // The person of the row (none without a result or one without a person).
    const CorvanPerson *person() const;
    std::optional<Decimal> balance() const;
    std::optional<qint64> rowID() const override;
    // The row's picture: none (the person has no picture) or its media item.
    std::optional<qint32> imageMetablobID() const;

    // The birthday falls within the office's range of days of today, this
    // year, last year or next year (29 February counts as 1 March in a
    // common year).
    bool hasNearbyBirthday() const;
    static bool isBirthdayWithinDays(const QDate &dateOfBirth, qint64 days, const QDate &today);
    // The office's range of days around a birthday (10 until the list says).
    static quint64 birthdayDayRange();
    static void setBirthdayDayRange(quint64 days);

    // The birthday picture with a nearby birthday, else the person's loaded
    // picture (null while it loads), else the default picture of the
    // contact's kind.
    QImage contactImage(const QImage &loadedPicture) const;
    QUrl contactImageFile() const;

    bool showLastNameFirstName() const { return m_showLastNameFirstName; }
    // Announces the row when the order changes.
    void setShowLastNameFirstName(bool show);
    QString bigNameString() const;
    // Date of birth, age and chart number (or the row ID), one per line.
    std::optional<QString> infoString() const;
    QImage flagTypeImage() const;
    QImage balanceImage() const;
    std::optional<QString> unaccentedNameLast() const;
    std::optional<QString> unaccentedNameFirst() const;
    std::optional<QString> unaccentedNameCompany() const;
    // A result without a chart count counts as having chart data.
    bool hasChartData() const;
    bool isStaff() const;
    // The staff colour, the inactive colour, or invalid for the text's own.
    QColor hasChartDataColor() const;

    // What the row's texts depend on beside the row: the language and the
    // moment (the age line changes with the day). A list's filter reads it
    // once for a pass over its rows, not once per row.
    struct TextMoment
    {
        QString languageCode;
        qint64 msecsSinceEpoch = 0;
        static TextMoment current();
    };
    // Whether the name or the information lines contain the text, both
    // folded for case (Predicate::foldedText); what the list's filter
    // templates find for a text without wildcards.
    bool containsFoldedText(const QString &foldedText, const TextMoment &moment) const;
    // Works out the texts now, so that the first filter keystroke finds them.
    void prepareTexts() const { texts(TextMoment::current()); }

    std::optional<QStringList> csvFriendlyStringData() const override;
    QVariant valueForKey(const QString &key) const override;

    // The values of a search row, read once per result.
    struct SearchValues
    {
        const CorvanPerson *person = nullptr;
        const std::optional<Decimal> *balance = nullptr;
        const std::optional<qint64> *chartInfoTotalCount = nullptr;
        const std::optional<bool> *isStaff = nullptr;
    };

private:
    // The texts derived from the person, kept until the result, the name
    // order, the language or the day changes (the list's filter reads them
    // for every row on every keystroke).
    struct TextCache
    {
        bool valid = false;
        QString languageCode;
        qint64 validUntilMSecs = 0;
        QString bigName;
        std::optional<QString> info;
        QString foldedBigName;
        QString foldedInfo;
        std::optional<QString> unaccentedNameLast;
        std::optional<QString> unaccentedNameFirst;
        std::optional<QString> unaccentedNameCompany;
    };
    const TextCache &texts(const TextMoment &moment) const;
    const TextCache &texts() const { return texts(TextMoment::current()); }

    SearchValues m_values;
    bool m_showLastNameFirstName = true;
    mutable TextCache m_texts;
};
