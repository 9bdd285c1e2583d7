#pragma once

#include "uilists/KRDataObject.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class CorvanContact;

// One contact in the contact list: the record of a row of the list's query,
// whatever its kind (a person, location, insurance company, supplier or
// referrer row), with its primary and secondary names. Every value is read
// from the row's own result.
class ContactListTableViewController_DataObject : public KRDataObject
{
public:
    ContactListTableViewController_DataObject();
    ~ContactListTableViewController_DataObject() override;

    // Takes a row of any of the five kinds' row classes; a result of another
    // class gives a row without contact (logged).
    void setDataResult(std::shared_ptr<const QDResult> result) override;
    bool acceptsDataResult(const QDResult &result) const override;
    QString requiredDataResultClassName() const override;

    // The row's record; null without one.
    const std::shared_ptr<const CorvanContact> &contact() const { return m_contact; }
    std::optional<qint64> rowID() const override;

    // Last and first name, trimmed, the present ones joined by ", "; the
    // company name when both are empty; none when that is empty too.
    std::optional<QString> bigName() const;
    // bigName, or "name not set".
    QString bigNameString() const;
    // The company name when there is a primary name, a company name and they
    // differ; none otherwise.
    std::optional<QString> smallNameString() const;
    // The disabled-text colour when there is no primary name; invalid
    // (the list's own colour) otherwise.
    QColor bigNameFontColor() const;

    std::optional<QStringList> csvFriendlyStringData() const override;
    QVariant valueForKey(const QString &key) const override;

private:
    std::shared_ptr<const CorvanContact> m_contact;
};
