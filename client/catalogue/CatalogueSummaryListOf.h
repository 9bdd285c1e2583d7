#pragma once

#include "access/CorvanQueries.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "contacts/ContactListBar.h"
#include "database/QDTransactionScope.h"
#include "shortcuts/ShortcutListSupport.h"
#include "support/QDError.h"
#include "ui/AlertPresenter.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QHBoxLayout>
#include <QList>
#include <QPushButton>

#include <functional>
#include <memory>

class KRSortTypeAndOrderPopUpButton;

// What the lists that sum up one record's links share (a product's
// price-list items, an item's packages): lines that follow the record's
// live query or that a list hands in, Show, Edit and Delete for the
// selected line (a double click edits, the delete key deletes), and a
// deletion that asks first and removes the lines in one transaction for a
// user who may edit price lists.
template<class Row> class CatalogueSummaryListOf : public KRTableViewControllerOf<Row>
{
public:
    using KRTableViewControllerOf<Row>::KRTableViewControllerOf;

    QPushButton *showButton() const { return m_showButton; }
    QPushButton *editButton() const { return m_editButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }

    // A new connection follows the record again; a reset forgets it.
    void refreshInterface() override
    {
        KRTableViewControllerOf<Row>::refreshInterface();
        followRecord(true);
    }
    void resetPanel() override
    {
        KRTableViewControllerOf<Row>::resetPanel();
        followRecord(false);
    }
    void setCurrentLanguageCode(const QString &languageCode) override
    {
        KRTableViewControllerOf<Row>::setCurrentLanguageCode(languageCode);
        retitle();
    }
    // The lines are searched by one text of theirs.
    QList<Predicate> predicateTemplates() const override
    {
        return ContactListBar::searchTemplates({searchedKey()});
    }

protected:
    // Follows the stored record's lines again (keep), or forgets the record.
    virtual void followRecord(bool keep) = 0;
    // Titles, columns and the sort button in the current language.
    virtual void retitle() = 0;
    virtual const char *searchedKey() const = 0;

    // The line of the sender (a view inside a line), else the selected one.
    std::shared_ptr<Row> lineForSender(QWidget *sender) const
    {
        std::shared_ptr<KRDataObject> row =
            sender ? this->dataObjectRepresentingTableRowViewOrSubview(sender) : nullptr;
        if (!row)
            row = this->selectedDataObject();
        return row ? this->cast(row) : nullptr;
    }
    // Show for a line, Edit and Delete for a line the user may change.
    void enableLineButtons(bool hasLine)
    {
        const bool mayEdit = PriceListItemTableViewController::canEditOfficePriceList(false);
        m_showButton->setEnabled(hasLine);
        m_editButton->setEnabled(hasLine && mayEdit);
        m_deleteButton->setEnabled(hasLine && mayEdit);
    }

    struct LineActions
    {
        const char *showName;
        const char *editName;
        const char *deleteName;
        std::function<void(QWidget *sender)> show, edit, remove;
    };

    // The search and sort row and the bottom bar with the named buttons (the
    // add button hidden: lines are added elsewhere); answers the bar.
    QHBoxLayout *loadSummaryControls(const LineActions &actions)
    {
        const ShortcutListSupport::ListControls controls = ShortcutListSupport::addListControls(this);
        m_sortButton = controls.sortButton;
        m_deleteButton = controls.deleteButton;
        m_deleteButton->setObjectName(QString::fromLatin1(actions.deleteName));
        controls.addButton->hide();
        QLayout *bar = m_deleteButton->parentWidget()->layout();
        auto *bottom = qobject_cast<QHBoxLayout *>(bar->itemAt(bar->count() - 1)->layout());
        m_showButton = new QPushButton(this->view());
        m_showButton->setObjectName(QString::fromLatin1(actions.showName));
        m_editButton = new QPushButton(this->view());
        m_editButton->setObjectName(QString::fromLatin1(actions.editName));
        if (bottom) {
            bottom->insertWidget(2, m_showButton);
            bottom->insertWidget(3, m_editButton);
        }
        QObject::connect(m_showButton, &QPushButton::clicked, this,
                         [this, show = actions.show] { show(m_showButton); });
        QObject::connect(m_editButton, &QPushButton::clicked, this,
                         [this, edit = actions.edit] { edit(m_editButton); });
        QObject::connect(m_deleteButton, &QPushButton::clicked, this,
                         [this, remove = actions.remove] { remove(m_deleteButton); });
        QObject::connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
                         [this, remove = actions.remove] { remove(m_deleteButton); });
        QObject::connect(this, &KRTableViewController::controllerTableViewDoubleClicked, this,
                         [this, edit = actions.edit] { edit(m_editButton); });
        QObject::connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
                         [this] { updateButtons(); });
        QObject::connect(this, &KRTableViewController::visibleItemsChanged, this,
                         [this] { updateButtons(); });
        return bottom;
    }

    // Show and Edit follow the selected line; the subclass adds its own.
    virtual void updateButtons() = 0;

    // Lines handed in instead of a query, merged as if one had delivered
    // them; stored receives those kept.
    template<class Result>
    void handInResults(const QList<std::shared_ptr<const Result>> &results,
                       QList<std::shared_ptr<const Result>> &stored)
    {
        stored.clear();
        QDResultList list;
        for (const auto &result : results)
            if (result) {
                stored << result;
                list << std::const_pointer_cast<Result>(result);
            }
        this->queryDidUpdateWithResults(list);
    }

    // Asks, then deletes; a refusal is reported with its reason. True only
    // when the lines went.
    bool confirmAndDelete(const std::function<bool(QDError *error)> &deleteAll)
    {
        if (!PriceListItemTableViewController::canEditOfficePriceList(true))
            return false;
        AlertPresenter::Alert alert;
        alert.messageText = ShortcutListSupport::text(this, "irreversibleFileDeletion");
        alert.informativeText = ShortcutListSupport::text(this, "irreversibleFileDeletionAlert");
        alert.buttonTitles = {ShortcutListSupport::text(this, "cancel"),
                              ShortcutListSupport::text(this, "deleteString")};
        if (AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn)
            return false;
        QDError error;
        if (deleteAll(&error))
            return true;
        QString informative = ShortcutListSupport::text(this, "fileDeletionProblemAlert");
        if (!error.description().isEmpty())
            informative += QLatin1Char('\n') + error.description();
        AlertPresenter::shared().runModal(
            {ShortcutListSupport::text(this, "fileDeletionProblem"), informative, {}});
        return false;
    }

    // Deletes the records in order as one unit of work (inside a caller's
    // transaction, the caller commits); false at the first refusal, with its
    // reason, and nothing is deleted. The right is asked at the write
    // itself, whoever calls it.
    template<class Record, class Delete>
    bool deleteInOneTransaction(const QList<Record> &records, QDError *error, Delete deleteOne)
    {
        CorvanQueries *queries = this->queriesInstance();
        if (records.isEmpty() || !queries)
            return false;
        if (!PriceListItemTableViewController::canEditOfficePriceList(false)) {
            QDError::fail(error, QStringLiteral("CorvanCatalogue"), 2,
                          ShortcutListSupport::text(this, "invalidPermissionsToModifyPriceLists"));
            return false;
        }
        QDTransactionScope scope(*queries);
        for (const Record &record : records)
            if (!deleteOne(*queries, record, error))
                return false;
        return scope.commit(error);
    }

    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QPushButton *m_showButton = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
};
