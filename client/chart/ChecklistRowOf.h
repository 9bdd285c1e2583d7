#pragma once

#include "chart/ChecklistRowDelegate.h"
#include "chart/OptionalRowValues.h"
#include "uilists/KRDataObject.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// A row of a check list: one catalogue entry (the result's Entry member)
// with the number of media items tagged with it, and its check. Derived
// names the keys its list's columns and search read the entry's name under
// (NameKey, UnaccentedNameKey).
template<class Derived, class R, class Entry, Entry R::*EntryMember>
class ChecklistRowOf : public KRDataObjectOf<Derived, R>
{
public:
    static std::optional<qint64> rowIDForResult(const R &result)
    {
        return OptionalRowValues::optionalRowID((result.*EntryMember).rowID);
    }
    std::optional<Entry> entry() const
    {
        return this->result() ? std::optional<Entry>(this->result()->*EntryMember) : std::nullopt;
    }
    std::optional<QString> entryName() const
    {
        return this->result() ? (this->result()->*EntryMember).name : std::nullopt;
    }
    std::optional<QString> unaccentedEntryName() const
    {
        return CorvanStringAdditions::corvanUnaccentedStringFromString(entryName());
    }
    std::optional<qint64> count() const { return this->result() ? this->result()->count : std::nullopt; }

    // The name, its unaccented form, count and checkboxSelected.
    QVariant valueForKey(const QString &key) const override
    {
        using namespace OptionalRowValues;
        if (key == Derived::NameKey)
            return optionalText(entryName());
        if (key == Derived::UnaccentedNameKey)
            return optionalText(unaccentedEntryName());
        if (key == QLatin1String("count"))
            return optionalNumber(count());
        if (key == QLatin1String("checkboxSelected"))
            return checkboxSelected();
        return KRDataObject::valueForKey(key);
    }
    std::optional<QStringList> csvFriendlyStringData() const override
    {
        return QStringList {this->prefixedRowIDString().value_or(QString()), entryName().value_or(QString()),
                            count() ? QString::number(*count()) : QString()};
    }

    bool checkboxSelected() const { return m_checkboxSelected; }
    // Stores the check and tells the delegate.
    void setCheckboxSelected(bool selected)
    {
        const bool changed = m_checkboxSelected != selected;
        m_checkboxSelected = selected;
        // The list sorts and filters by the check: it must see the row anew.
        if (changed)
            this->announce(KRDataObjectObserver::Change::DataResult);
        if (m_delegate)
            m_delegate->dataObjectDidUpdate(this);
    }
    ChecklistRowDelegate *delegate() const { return m_delegate; }
    void setDelegate(ChecklistRowDelegate *delegate) { m_delegate = delegate; }

private:
    bool m_checkboxSelected = false;
    ChecklistRowDelegate *m_delegate = nullptr;
};
