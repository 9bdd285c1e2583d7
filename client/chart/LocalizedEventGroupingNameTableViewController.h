/*
 * Puts event grouping names on the interface of the shared list template. The accessors forward to
 * the base, which keeps the current owner, so there is no second copy of it here. Control comes
 * back the other way through announceCurrentOwner, which the base declares and this class turns
 * into a Qt signal.
 */
#pragma once

#include "chart/LocalizedEventGroupingNameTableViewController_DataObject.h"
#include "chart/LocalizedNameListOf.h"

// The per-language names of one event grouping.
class LocalizedEventGroupingNameTableViewController
    : public LocalizedNameListOf<LocalizedEventGroupingNameKind,
                                 LocalizedEventGroupingNameTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit LocalizedEventGroupingNameTableViewController(QObject *parent = nullptr);
    ~LocalizedEventGroupingNameTableViewController() override;

    // Refers to the base's own member, so the value seen through it changes with the next owner;
    // copy it to keep the earlier grouping.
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
    // The base is a template without Q_OBJECT and cannot declare the signal, so it reports through
    // this override.
    void announceCurrentOwner() override { emit currentEventGroupingChanged(); }
};
