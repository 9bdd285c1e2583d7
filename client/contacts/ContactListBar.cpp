/*
 * Builds the strip of controls above a contact list's table and wires it to the list. The controls
 * are created as children of the bar, then the search field is handed to the list controller and
 * the sort button to the sort binding, so later typing and sorting reach the list without passing
 * through here. The returned struct holds plain pointers into that widget tree, and a caller can
 * pass it back to have the same widgets laid out anew in wrapping lines.
 */
#include "contacts/ContactListBar.h"

#include "ui/WrappingRowLayout.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewController.h"
#include "uilists/SortButtonBinding.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace ContactListBar {

Bar install(KRTableViewController *list, bool withAddButton, bool withRemoveButton)
{
    QWidget *view = list->view();
    auto *bar = new QWidget(view);
    bar->setObjectName(QStringLiteral("contactListBar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 6, 6, 6);
    barLayout->setSpacing(6);
    Bar built;
    built.searchField = new QLineEdit(bar);
    built.searchField->setClearButtonEnabled(true);
    built.sortButton = new KRSortTypeAndOrderPopUpButton(bar);
    barLayout->addWidget(built.searchField, 1);
    barLayout->addWidget(built.sortButton);
    if (withAddButton) {
        built.addButton = new QToolButton(bar);
        built.addButton->setText(QStringLiteral("+"));
        built.addButton->setAutoRaise(true);
        barLayout->addWidget(built.addButton);
    }
    if (withRemoveButton) {
        built.removeButton = new QToolButton(bar);
        built.removeButton->setText(QStringLiteral("−"));
        built.removeButton->setAutoRaise(true);
        barLayout->addWidget(built.removeButton);
    }
    // The view must already have its layout, and it must be a QVBoxLayout, since the cast is
    // unchecked. Index 0 puts the bar above whatever the list has laid out so far.
    static_cast<QVBoxLayout *>(view->layout())->insertWidget(0, bar);
    list->setSearchField(built.searchField);
    SortButtonBinding::bind(list, built.sortButton);
    list->tableView()->horizontalHeader()->setStretchLastSection(true);
    return built;
}

void putControlsFirst(const Bar &bar, const QList<QWidget *> &controls)
{
    // The bar widget is found through the search field, so a default-constructed Bar leaves
    // everything as it was.
    QWidget *barView = bar.searchField ? bar.searchField->parentWidget() : nullptr;
    if (!barView || !barView->layout())
        return;
    const QMargins margins = barView->layout()->contentsMargins();
    QList<QWidget *> trailing;
    // This order is the order on screen. Buttons the list did not ask for are null and are
    // skipped.
    for (QWidget *each : {static_cast<QWidget *>(bar.searchField), static_cast<QWidget *>(bar.sortButton),
                          static_cast<QWidget *>(bar.addButton), static_cast<QWidget *>(bar.removeButton)}) {
        if (each)
            trailing << each;
    }
    // The widgets stay children of the bar; only their arrangement changes.
    delete barView->layout();
    // A widget takes a new layout only once its old one is gone, which is also why the margins
    // were read before the deletion.
    auto *wrapping = new WrappingRowLayout(barView);
    wrapping->setContentsMargins(margins);
    for (QWidget *each : controls)
        wrapping->addWidget(each);
    wrapping->addStretch();
    for (QWidget *each : trailing)
        wrapping->addWidget(each);
    barView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void fill(KRTableViewController *list, KRSortTypeAndOrderPopUpButton *button,
          const QList<KRSortingTitleAndKey> &choices)
{
    SortButtonBinding::fill(list, button, choices);
}

QList<Predicate> searchTemplates(std::initializer_list<const char *> keyPaths)
{
    QStringList paths;
    for (const char *keyPath : keyPaths)
        paths << QString::fromLatin1(keyPath);
    return searchTemplates(paths);
}

QList<Predicate> searchTemplates(const QStringList &keyPaths)
{
    QList<Predicate> templates;
    // VALUE stays a variable in each template, so the list can be built once and used for any
    // search text.
    for (const QString &keyPath : keyPaths)
        templates << Predicate::comparison(Predicate::Expression::keyPath(keyPath), Predicate::Like,
                                           Predicate::Expression::variable(QStringLiteral("VALUE")),
                                           Predicate::CaseInsensitive);
    return templates;
}

} // namespace ContactListBar
