#pragma once

#include "access/CorvanLocalizedEventGroupingNameResult.h"
#include "access/CorvanLocalizedGroupingNameResult.h"
#include "chart/LocalizedNameListOf.h"
#include "chart/LocalizedNamePanelOf.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanEventGrouping.h"
#include "records/CorvanGrouping.h"
#include "records/CorvanLocalizedEventGroupingName.h"
#include "records/CorvanLocalizedGroupingName.h"

#include <optional>

class CorvanQueries;
class KRPopoverController;
class QDError;

// Whether a new per-language name of a grouping is proposed as a machine
// translation of the grouping's name. Grouping names can reveal a patient's
// condition, so the name leaves the office only when the office has turned
// this on; otherwise the untranslated name is proposed. The program reads
// the office's setting (ChartHost); until it is installed, it is off.
namespace GroupingNameTranslation {
bool officeAllowsTranslation();
} // namespace GroupingNameTranslation

// The two kinds of per-language grouping names: their records and writes
// (see LocalizedNameListOf.h). Anyone who may open a grouping list may
// name its groupings.
struct LocalizedEventGroupingNameKind
{
    using Owner = CorvanEventGrouping;
    using Name = CorvanLocalizedEventGroupingName;
    using NameResult = CorvanLocalizedEventGroupingNameResult;
    static constexpr const char *selectOwnerTitleKey = "selectGroupingTitle";
    static constexpr const char *panelTitleKey = "localizedEventGroupingNamePanelTitle";

    static bool mayEdit() { return true; }
    static bool mayTranslate() { return GroupingNameTranslation::officeAllowsTranslation(); }
    static QDTypedQuery<NameResult> namesQuery(CorvanQueries &queries, qint32 ownerID);
    static std::optional<Name> insert(CorvanQueries &queries, const Name &name, QDError *error);
    static std::optional<Name> update(CorvanQueries &queries, const Name &old, const Name &changed,
                                      QDError *error);
    static bool deleteRow(CorvanQueries &queries, const Name &name, QDError *error);
    static void setOwnerID(Name &name, std::optional<qint32> ownerID) { name.eventGroupingID = ownerID; }
    static KRPopoverController *makePicker(QObject *parent);
    static std::optional<Owner> pickedOwner(const KRPopoverController &picker);
};

struct LocalizedGroupingNameKind
{
    using Owner = CorvanGrouping;
    using Name = CorvanLocalizedGroupingName;
    using NameResult = CorvanLocalizedGroupingNameResult;
    static constexpr const char *selectOwnerTitleKey = "selectGroupingTitle";
    static constexpr const char *panelTitleKey = "localizedGroupingNamePanelTitle";

    static bool mayEdit() { return true; }
    static bool mayTranslate() { return GroupingNameTranslation::officeAllowsTranslation(); }
    static QDTypedQuery<NameResult> namesQuery(CorvanQueries &queries, qint32 ownerID);
    static std::optional<Name> insert(CorvanQueries &queries, const Name &name, QDError *error);
    static std::optional<Name> update(CorvanQueries &queries, const Name &old, const Name &changed,
                                      QDError *error);
    static bool deleteRow(CorvanQueries &queries, const Name &name, QDError *error);
    static void setOwnerID(Name &name, std::optional<qint32> ownerID) { name.groupingID = ownerID; }
    static KRPopoverController *makePicker(QObject *parent);
    static std::optional<Owner> pickedOwner(const KRPopoverController &picker);
};

class LocalizedEventGroupingNameTableViewController_DataObject
    : public LocalizedNameRowOf<LocalizedEventGroupingNameTableViewController_DataObject,
                                LocalizedEventGroupingNameKind>
{
public:
    const CorvanLocalizedEventGroupingNameResult *localizedEventGroupingNameResult() const
    {
        return result();
    }
    std::optional<CorvanLocalizedEventGroupingName> localizedEventGroupingName() const
    {
        return localizedNameRecord();
    }
};

class LocalizedGroupingNameTableViewController_DataObject
    : public LocalizedNameRowOf<LocalizedGroupingNameTableViewController_DataObject,
                                LocalizedGroupingNameKind>
{
public:
    const CorvanLocalizedGroupingNameResult *localizedGroupingNameResult() const { return result(); }
    std::optional<CorvanLocalizedGroupingName> localizedGroupingName() const { return localizedNameRecord(); }
};

// The per-language names of one event grouping.
class LocalizedEventGroupingNameTableViewController
    : public LocalizedNameListOf<LocalizedEventGroupingNameKind,
                                 LocalizedEventGroupingNameTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit LocalizedEventGroupingNameTableViewController(QObject *parent = nullptr);
    ~LocalizedEventGroupingNameTableViewController() override;

    const std::optional<CorvanEventGrouping> &currentEventGrouping() const { return currentOwner(); }
    void setCurrentEventGrouping(const std::optional<CorvanEventGrouping> &grouping)
    {
        setCurrentOwner(grouping);
    }
    QString eventGroupingButtonTitle() const { return ownerButtonTitle(); }
    void showEventGroupingPickerPopover(QWidget *sender) { showOwnerPickerPopover(sender); }
    std::optional<CorvanLocalizedEventGroupingName> selectedLocalizedEventGroupingName() const
    {
        return selectedLocalizedNameRecord();
    }
    void showLocalizedEventGroupingNameEditorPopover(QWidget *sender)
    {
        showLocalizedNameEditorPopover(sender);
    }

signals:
    void currentEventGroupingChanged();

protected:
    void announceCurrentOwner() override { emit currentEventGroupingChanged(); }
};

// The per-language names of one media grouping.
class LocalizedGroupingNameTableViewController
    : public LocalizedNameListOf<LocalizedGroupingNameKind,
                                 LocalizedGroupingNameTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit LocalizedGroupingNameTableViewController(QObject *parent = nullptr);
    ~LocalizedGroupingNameTableViewController() override;

    const std::optional<CorvanGrouping> &currentGrouping() const { return currentOwner(); }
    void setCurrentGrouping(const std::optional<CorvanGrouping> &grouping) { setCurrentOwner(grouping); }
    std::optional<CorvanLocalizedGroupingName> selectedLocalizedGroupingName() const
    {
        return selectedLocalizedNameRecord();
    }
    void showLocalizedGroupingNameEditorPopover(QWidget *sender) { showLocalizedNameEditorPopover(sender); }

signals:
    void currentGroupingChanged();

protected:
    void announceCurrentOwner() override { emit currentGroupingChanged(); }
};

// The window of the per-language names of one event grouping.
class LocalizedEventGroupingNamePanelController
    : public LocalizedNamePanelOf<LocalizedEventGroupingNameTableViewController>
{
    Q_OBJECT

public:
    explicit LocalizedEventGroupingNamePanelController(QObject *parent = nullptr);
    ~LocalizedEventGroupingNamePanelController() override;

    LocalizedEventGroupingNameTableViewController *localizedEventGroupingNameTableViewController() const
    {
        return nameList();
    }
};

// The window of the per-language names of one media grouping.
class LocalizedGroupingNamePanelController
    : public LocalizedNamePanelOf<LocalizedGroupingNameTableViewController>
{
    Q_OBJECT

public:
    explicit LocalizedGroupingNamePanelController(QObject *parent = nullptr);
    ~LocalizedGroupingNamePanelController() override;

    LocalizedGroupingNameTableViewController *localizedGroupingNameTableViewController() const
    {
        return nameList();
    }
};
