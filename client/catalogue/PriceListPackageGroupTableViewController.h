#pragma once

#include "catalogue/PriceListPackageGroupEditorPopoverController.h"
#include "catalogue/PriceListPackageGroupTableViewController_DataObject.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QPointer>

#include <optional>

class KRSortTypeAndOrderPopUpButton;
class QDError;
class QToolButton;

// The package groups, live: searched by name, sorted by name without
// accents or by row ID. Groups are made, renamed and deleted here (the
// buttons show while showAddButton is set); a deleted group leaves its
// packages without a group.
class PriceListPackageGroupTableViewController
    : public KRTableViewControllerOf<PriceListPackageGroupTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit PriceListPackageGroupTableViewController(QObject *parent = nullptr);
    ~PriceListPackageGroupTableViewController() override;

    // The group of the selected row; none without a selection.
    std::optional<CorvanPriceListPackageGroup> selectedPriceListPackageGroup() const;

    void refreshInterface() override;
    // Another server's data layer: a new query there, as on a refresh.
    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    // The shared insert sheet, reset, as a sheet on the list's window.
    void showPriceListPackageGroupInsertPanel();
    void showPriceListPackageGroupEditorPopover(QWidget *sender);
    bool deletePriceListPackageGroup(const CorvanPriceListPackageGroup &group, QDError *error = nullptr);
    // Asks, then deletes the selected group; a refusal is shown.
    void deleteSelectedPriceListPackageGroup();
    void updateButtons();

    QToolButton *addButton() const { return m_addButton; }
    QToolButton *editButton() const { return m_editButton; }
    QToolButton *deleteButton() const { return m_deleteButton; }
    PriceListPackageGroupEditorPopoverController *priceListPackageGroupEditorPopoverController() const
    {
        return m_editor;
    }

signals:
    void selectedPriceListPackageGroupChanged();

protected:
    void loadView() override;

private:
    // A new view query on the current data layer.
    void followRows();
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_editButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
    QPointer<PriceListPackageGroupEditorPopoverController> m_editor;
};
