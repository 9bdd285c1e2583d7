/*
 * Turns one summary-query result into the record, texts and flags that a grouping list shows or
 * exports. Kind knows how to pull the record and the per-language names out of a result, so the
 * same code serves event groupings and media groupings. A row without a result still answers: no
 * record, no id, the placeholder name and empty localized names. Outside readers can ask by string
 * key through valueForKey(), which hands keys it does not know to KRDataObject.
 */
#include "chart/GroupingRowOf.h"

#include "chart/EventGroupingTableViewController_DataObject.h"
#include "chart/GroupingTableViewController_DataObject.h"

#include "access/CorvanQueries.h"
#include "chart/LocalizedGroupingNameTableViewController.h"
#include "database/QDTransactionScope.h"
#include "media/MediaPermissions.h"
#include "results/CorvanSummarizedEventGroupingDataResult.h"
#include "results/CorvanSummarizedGroupingDataResult.h"
#include "shortcuts/ShortcutListSupport.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"
#include "ui/PlainLabels.h"
#include "ui/RowHeights.h"
#include "uicontrols/TextFieldPopoverController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableRowView.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace CorvanStringAdditions;

using namespace CorvanStringAdditions;

// Static, so an id can be read from a bare result without a row. The 32-bit record id is widened
// to 64 bits, and a record without an id stays without one instead of becoming 0.
template<class Derived, class Kind>
std::optional<qint64> GroupingRowOf<Derived, Kind>::rowIDForResult(const typename Kind::SummaryResult &result)
{
    const std::optional<qint32> &rowID = Kind::record(result).rowID;
    return rowID ? std::optional<qint64>(*rowID) : std::nullopt;
}

template<class Derived, class Kind>
std::optional<typename Kind::Record> GroupingRowOf<Derived, Kind>::groupingRecord() const
{
    // The this-> is required: result() comes from a base that depends on the template parameters,
    // and an unqualified call would not be looked up there.
    return this->result() ? std::optional<typename Kind::Record>(Kind::record(*this->result()))
                          : std::nullopt;
}

template<class Derived, class Kind> std::optional<qint64> GroupingRowOf<Derived, Kind>::rowID() const
{
    return this->result() ? rowIDForResult(*this->result()) : std::nullopt;
}

template<class Derived, class Kind> QString GroupingRowOf<Derived, Kind>::name() const
{
    const std::optional<typename Kind::Record> grouping = groupingRecord();
    // Only a missing name falls through to the placeholder; a stored empty string is returned as
    // it is.
    if (grouping && grouping->name)
        return *grouping->name;
    return ShortcutListSupport::text(*this, "nameNotSet");
}

template<class Derived, class Kind>
std::optional<QString> GroupingRowOf<Derived, Kind>::unaccentedName() const
{
    // Built on name(), so an unnamed row gives the unaccented form of the placeholder, not an
    // empty value.
    return corvanUnaccentedStringFromString(name().trimmed());
}

template<class Derived, class Kind> QString GroupingRowOf<Derived, Kind>::localizedNamesString() const
{
    return this->result() ? Kind::localizedNamesString(*this->result()).value_or(QString()) : QString();
}

template<class Derived, class Kind>
std::optional<QString> GroupingRowOf<Derived, Kind>::unaccentedLocalizedNamesString() const
{
    return corvanUnaccentedStringFromString(localizedNamesString());
}

template<class Derived, class Kind>
std::optional<QStringList> GroupingRowOf<Derived, Kind>::csvFriendlyStringData() const
{
    // A row without an id gets an empty first field, which keeps the name in the second column.
    return QStringList {this->prefixedRowIDString().value_or(QString()), name()};
}

template<class Derived, class Kind>
QVariant GroupingRowOf<Derived, Kind>::valueForKey(const QString &key) const
{
    const auto optionalText = [](const std::optional<QString> &text) {
        return text ? QVariant(*text) : QVariant();
    };
    if (key == QLatin1String("name"))
        return name();
    if (key == QLatin1String("unaccentedName"))
        return optionalText(unaccentedName());
    // The two key names come from Derived, so each list keeps its own; a media row answers to
    // "localizedGroupingString" here.
    if (key == QLatin1String(Derived::LocalizedNamesKey))
        return localizedNamesString();
    if (key == QLatin1String(Derived::UnaccentedLocalizedNamesKey))
        return optionalText(unaccentedLocalizedNamesString());
    if (key == QLatin1String("bestHeight"))
        return bestHeight();
    if (key == QLatin1String("showLocalizationButton"))
        return showLocalizationButton();
    if (key == QLatin1String("showLocalizationString"))
        return showLocalizationString();
    // The cell draws the whole row: its column has no text of its own.
    if (key == QLatin1String("groupingCell"))
        return QVariant();
    return KRDataObject::valueForKey(key);
}

// The member definitions live in this source file, so each Derived and Kind pair has to be
// instantiated here, with the row class complete. A further pair without such a line would fail to
// link.
template class GroupingRowOf<EventGroupingTableViewController_DataObject, EventGroupingKind>;
template class GroupingRowOf<GroupingTableViewController_DataObject, MediaGroupingKind>;
