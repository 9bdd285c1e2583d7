#pragma once

#include "chart/GroupingRowDisplay.h"
#include "uilists/KRDataObject.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// One row of a grouping list, over one row of the kind's summary query.
template<class Derived, class Kind>
class GroupingRowOf : public KRDataObjectOf<Derived, typename Kind::SummaryResult>, public GroupingRowDisplay
{
public:
    static std::optional<qint64> rowIDForResult(const typename Kind::SummaryResult &result);

    // The grouping; none without a result.
    std::optional<typename Kind::Record> groupingRecord() const;
    std::optional<qint64> rowID() const override;
    QString name() const override;
    std::optional<QString> unaccentedName() const;
    QString localizedNamesString() const override;
    std::optional<QString> unaccentedLocalizedNamesString() const;
    std::optional<qint64> groupingRowID() const override { return rowID(); }

    // Record number, name.
    std::optional<QStringList> csvFriendlyStringData() const override;
    // name, unaccentedName, the per-language names under the kind's key and
    // its unaccented form, bestHeight and the two flags.
    QVariant valueForKey(const QString &key) const override;
};
