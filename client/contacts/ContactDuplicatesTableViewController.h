#pragma once

#include "uilists/KRTableViewController.h"

#include <memory>

class ContactInfoPopoverController;
class CorvanContact;
class KRSortTypeAndOrderPopUpButton;
class QLineEdit;

// The stored contacts of all five kinds whose names resemble one given
// contact (usually one about to be stored): both first and last name
// contained in the stored ones, or, for a contact named by its company
// alone, the company contained in the stored company name; case and accents
// ignored, the office's own chart never matched by company. Five live
// queries, one per kind, feed one list.
class ContactDuplicatesTableViewController : public KRTableViewController
{
    Q_OBJECT

public:
    explicit ContactDuplicatesTableViewController(QObject *parent = nullptr);
    ~ContactDuplicatesTableViewController() override;

    const std::shared_ptr<const CorvanContact> &currentContact() const { return m_currentContact; }
    // Keeps a copy of the contact (null for none) and queries its duplicates.
    void setCurrentContact(const CorvanContact *contact);
    // Empties the list and builds the five queries of the current contact.
    void updateDuplicatesQuery();

    void queryDidUpdate(const std::shared_ptr<QDQuery> &query) override;
    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;
    std::shared_ptr<KRDataObject> dataObjectInstance() const override;

    // The contact of the selected row; the same only when it is a person.
    std::shared_ptr<const CorvanContact> selectedContact() const;
    std::shared_ptr<const CorvanContact> selectedPerson() const;

    // The five queries, in the order persons, locations, insurance
    // companies, referrers, suppliers; null without a contact.
    const QList<std::shared_ptr<QDQuery>> &duplicatesQueries() const { return m_queries; }

    // A click on the info symbol of a row's kind: that row's contact in a
    // popover below rect (of the table's viewport). The popover is made on
    // first use and kept.
    void showContactInfoPopover(const std::shared_ptr<KRDataObject> &row, const QRect &rect);
    ContactInfoPopoverController *contactInfoPopoverController() const;

signals:
    void selectedContactChanged();

protected:
    void loadView() override;

private:
    std::shared_ptr<const CorvanContact> m_currentContact;
    QList<std::shared_ptr<QDQuery>> m_queries;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QLineEdit *m_searchField = nullptr;
    ContactInfoPopoverController *m_contactInfoPopoverController = nullptr;
};
