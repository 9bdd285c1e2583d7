#pragma once

#include "quotes/QuoteChargeListController.h"

class QPushButton;

// The charges of a quote being written, before it is stored: rows in
// memory only, in the order they were added, their units stepped and their
// values edited in the editor's popover, searched by product, charges and
// comment. The quote entry panel reads them when it stores the quote and
// empties the list afterwards.
class QuoteChargeEntryTableViewController : public QuoteChargeListController
{
    Q_OBJECT

public:
    explicit QuoteChargeEntryTableViewController(QObject *parent = nullptr);
    ~QuoteChargeEntryTableViewController() override;

    std::shared_ptr<KRDataObject> dataObjectInstance() const override;
    QList<std::shared_ptr<EntryRow>> chargeRows() const;
    // Empties the list (after the quote is stored, or for a new one).
    void removeAllCharges();

    void showQuoteChargeEditorPopover(QWidget *sender);
    void stepUnitsUpButtonPressed(QWidget *sender);
    void stepUnitsDownButtonPressed(QWidget *sender);
    // Removes the selected rows at once: nothing is stored yet.
    void tableViewDeleteKeyPressed();

    QList<Predicate> predicateTemplates() const override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    QPushButton *editButton() const { return m_editButton; }
    QPushButton *stepUpButton() const { return m_stepUpButton; }
    QPushButton *stepDownButton() const { return m_stepDownButton; }
    QPushButton *rebateButton() const { return m_rebateButton; }

protected:
    void loadView() override;
    bool takeNewCharges(const QList<std::shared_ptr<EntryRow>> &rows) override;
    const char *grandTotalPrefixKey() const override { return "total"; }

private:
    std::shared_ptr<EntryRow> entryRowOfSender(QWidget *sender) const;
    // The editor of the row, over the sender.
    void editCharge(const std::shared_ptr<EntryRow> &row, QWidget *sender);
    void updateButtons();

    QPushButton *m_editButton = nullptr;
    QPushButton *m_stepUpButton = nullptr;
    QPushButton *m_stepDownButton = nullptr;
    QPushButton *m_rebateButton = nullptr;
};
