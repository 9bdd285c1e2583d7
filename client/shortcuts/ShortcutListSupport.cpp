#include "shortcuts/ShortcutListSupport.h"

#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/ResizingPopover.h"
#include "ui/SimpleNamePanelController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableViewController.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>

namespace ShortcutListSupport {

ListControls addListControls(KRTableViewController *list)
{
    QWidget *view = list->view();
    auto *layout = qobject_cast<QVBoxLayout *>(view->layout());
    ListControls controls;

    auto *top = new QHBoxLayout;
    top->setContentsMargins(6, 6, 6, 6);
    controls.searchField = new QLineEdit(view);
    controls.searchField->setClearButtonEnabled(true);
    controls.sortButton = new KRSortTypeAndOrderPopUpButton(view, list->sharedLocalizedStrings());
    top->addWidget(controls.searchField, 1);
    top->addWidget(controls.sortButton);
    layout->insertLayout(0, top);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 4, 6, 6);
    bottom->setSpacing(2);
    controls.addButton = new QPushButton(QStringLiteral("+"), view);
    controls.deleteButton = new QPushButton(QStringLiteral("\u2212"), view);
    for (QPushButton *button : {controls.addButton, controls.deleteButton}) {
        button->setFixedSize(28, 24);
        button->setFocusPolicy(Qt::NoFocus);
        bottom->addWidget(button);
    }
    bottom->addStretch(1);
    layout->addLayout(bottom);
    controls.buttonBar = bottom;

    list->setSearchField(controls.searchField);
    QPointer<QPushButton> deleteButton = controls.deleteButton;
    deleteButton->setEnabled(list->hasSelectedRows());
    QObject::connect(list, &KRTableViewController::selectedDataObjectsChanged, deleteButton,
                     [list, deleteButton] { deleteButton->setEnabled(list->hasSelectedRows()); });
    return controls;
}

void fillSortButton(KRTableViewController *list, KRSortTypeAndOrderPopUpButton *button,
                    const QList<SortChoice> &choices)
{
    if (!button)
        return;
    QObject::disconnect(button, &KRSortTypeAndOrderPopUpButton::sortDescriptorsChanged, list, nullptr);
    button->removeAllItems();
    for (const SortChoice &choice : choices)
        button->addItemWithTitle(text(list, choice.titleKey), QString::fromLatin1(choice.key),
                                 choice.localizedStandard ? KRSortDescriptor::Comparison::LocalizedStandard
                                                          : KRSortDescriptor::Comparison::Default);
    button->setShowGroupItem(false);
    const auto follow = [list, button] {
        if (const std::optional<QList<KRSortDescriptor>> descriptors = button->sortDescriptors())
            list->setSortDescriptors(*descriptors);
    };
    QObject::connect(button, &KRSortTypeAndOrderPopUpButton::sortDescriptorsChanged, list, follow);
    follow();
}

bool selectInsertedRowOnceListed(KRTableViewController *list, qint64 rowID)
{
    const auto isInserted = [rowID](const std::shared_ptr<KRDataObject> &row) {
        return row->rowID() == rowID;
    };
    if (std::none_of(list->items().cbegin(), list->items().cend(), isInserted))
        return false;
    const KRDataObjectList &arranged = list->controllerArrangedObjects();
    const auto shown = std::find_if(arranged.cbegin(), arranged.cend(), isInserted);
    if (shown != arranged.cend()) {
        list->selectItemsWithRowIDs({rowID}, false);
        list->scrollToDataObject(*shown);
    }
    return true;
}

QString text(const KRTableViewController *list, const char *key)
{
    const QString property = QString::fromLatin1(key);
    LocalizedStrings *strings = list->sharedLocalizedStrings();
    return strings ? strings->localizedStringForProperty(property, list->currentLanguageCode()) : property;
}

QString text(const KRDataObject &row, const char *key)
{
    const QString property = QString::fromLatin1(key);
    LocalizedStrings *strings = row.sharedLocalizedStrings();
    return strings ? strings->localizedStringForProperty(property, strings->currentLanguageCode()) : property;
}

namespace {

// A list may be shown in a popover (the group picker's list). A popup stays
// above every other window and keeps the keyboard: while the list asks
// something, the popover steps aside, or the question would open under it.
int runAlertAside(const KRTableViewController *list, const AlertPresenter::Alert &alert)
{
    const ResizingPopover::Aside aside(list->view());
    const auto back = qScopeGuard([&aside] { aside.resume(); });
    return AlertPresenter::shared().runModal(alert);
}

} // namespace

void askForName(KRTableViewController *list, const char *presetKey,
                std::function<void(const QString &)> block)
{
    SimpleNamePanelController *panel = KRWindowController::sharedInstance<SimpleNamePanelController>();
    panel->resetPanel();
    panel->setNameString(text(list, presetKey));
    const ResizingPopover::Aside aside(list->view());
    panel->runSheetForWindow(aside.window(), [panel, aside, block = std::move(block)](int code) {
        aside.resume();
        if (code != 0)
            block(panel->nameString());
    });
}

bool confirmDeleteSelection(const KRTableViewController *list)
{
    AlertPresenter::Alert alert;
    alert.messageText = text(list, "deleteSelectionTitle");
    alert.informativeText = text(list, "deleteSelectionConfirmation");
    alert.buttonTitles = {text(list, "cancel"), text(list, "ok")};
    return runAlertAside(list, alert) != AlertPresenter::FirstButtonReturn;
}

void showExecutionError(const KRTableViewController *list)
{
    runAlertAside(list, {text(list, "executionErrorTitle"), text(list, "commandCouldNotBeCompleted"), {}});
}

} // namespace ShortcutListSupport
