#pragma once

#include "uilists/KRDataObject.h"

#include <QColor>
#include <QStringList>

#include <optional>

// A row of the colour lists: a record whose colour is the value of the
// row's colour well; setting it writes the record at once, guarded by the
// values read, and reports nothing (a refused write leaves the stored
// colour, which the well shows again).
template<class Derived, class R> class ColorRowOf : public KRDataObjectOf<Derived, R>
{
public:
    using Record = typename R::Record;

    static std::optional<qint64> rowIDForResult(const R &result)
    {
        const std::optional<Record> &record = result.record();
        return record && record->rowID ? std::optional<qint64>(*record->rowID) : std::nullopt;
    }
    std::optional<Record> colorRecord() const
    {
        return this->result() ? this->result()->record() : std::nullopt;
    }
    // None: a transparent well.
    std::optional<QColor> color() const;
    void setColor(const std::optional<QColor> &color);
    // The row's name as shown, and without accents.
    virtual QString displayString() const = 0;
    std::optional<QString> unaccentedDisplayString() const;

    QVariant valueForKey(const QString &key) const override;
    // Record number, name, colour.
    std::optional<QStringList> csvFriendlyStringData() const override;

protected:
    // The table's guarded update.
    virtual void update(const Record &old, const Record &colored) const = 0;
};
