#pragma once

#include "uilists/KRDataObject.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class CorvanContact;

// One stored contact in the duplicates list: a copy of the record, of any
// kind, with the label of its kind and its name, company and date of birth.
// The rows are built by the list from the records of its five queries, not
// from one result each.
class ContactDuplicatesTableViewController_DataObject : public KRDataObject
{
public:
    ContactDuplicatesTableViewController_DataObject();
    ~ContactDuplicatesTableViewController_DataObject() override;

    const std::shared_ptr<const CorvanContact> &contact() const { return m_contact; }
    // Keeps a copy of the record.
    void setContact(const CorvanContact *contact);

    std::optional<qint64> rowID() const override;
    // "Patient", "Location", "Insurance Company", "Supplier" or "Referrer".
    QString contactClassString() const;
    // Last-first name or company, the company when it differs from it, and
    // the date of birth ("DOB: ..."), the present ones on lines of their own.
    QString contactInfoString() const;

    bool acceptsDataResult(const QDResult &result) const override;
    QString requiredDataResultClassName() const override;
    std::optional<QStringList> csvFriendlyStringData() const override;
    QVariant valueForKey(const QString &key) const override;
    QVariant valueForKeyPath(const QString &keyPath) const override;

private:
    std::shared_ptr<const CorvanContact> m_contact;
};
